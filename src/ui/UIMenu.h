#pragma once
// One screen or panel of the interface, read from one menu file: menu
// keywords (the table in UIMenu.cpp) and widget blocks. The menu owns its
// widgets and keeps them sorted by draw order: drawing walks them from the
// front of the list, input from the back (topmost first).
//
// A menu is visible through its visible flag or through being on the menu
// stack; the two are independent, and every change of either runs the show
// or hide sequence once. A menu may hold a row of sub-menus (tab pages), of
// which the current one is drawn, updated and given mouse and joystick
// input through it; a sub-menu sends all its command lines to its parent.
#include "assets/Resource.h"
#include "core/Containers.h"
#include "core/String.h"
#include "core/Vector2.h"

class Tokenizer;
class UIWidget;

class UIMenu {
  public:
    UIMenu() = default;
    virtual ~UIMenu();
    UIMenu(const UIMenu&) = delete;
    UIMenu& operator=(const UIMenu&) = delete;

    // ---- Virtual operations ----
    virtual void draw();
    virtual void update(float elapsedSeconds);
    virtual Vector2 getSize() const { return size; }
    virtual bool keyPressed(int key, bool pressed, bool repeated);
    virtual bool mouseButton(int button, bool pressed, int x, int y);
    virtual bool joystickButton(int button, bool pressed, bool repeated);
    virtual bool mouseWheel(bool up);
    // Derived menus hook the show and hide here.
    virtual void specificProcessShow(bool firstTime) { (void)firstTime; }
    virtual void specificProcessHide() {}
    virtual bool getHighlightInfo(int x, int y, String& text, String& secondText, Vector2& boxPosition,
                                  Vector2& boxSize, float& backgroundAlpha, float& wrapWidth);
    virtual bool getHelpIconTextures(int x, int y, ResourceHandle& first, ResourceHandle& second);
    virtual void parseKeyword(const String& keyword, Tokenizer& tokens);
    virtual void runCommands(const Array<String>& lines);
    virtual void runCommand(const String& line);
    // With worldHighlight, only widgets that hide the world's highlight.
    virtual UIWidget* getWidgetAt(int x, int y, bool worldHighlight);
    virtual String getMusicName() const { return music; }

    // ---- Reading and widgets ----
    // A menu file body: widget blocks and menu keywords until the end.
    void parse(Tokenizer& tokens);
    // Takes ownership; null is ignored.
    void addWidget(UIWidget* widget);
    // Before the first widget of a greater or equal draw order.
    void insertByDrawOrder(UIWidget* widget);
    void reorderWidget(UIWidget* widget);
    // By internal name, exactly; null when none.
    UIWidget* findWidget(const String& widgetName) const;
    const Array<UIWidget*>& getWidgets() const { return widgets; }
    void collectTabs();
    // Deletes the own widgets and adds a clone of each of source's.
    void copyWidgetsFrom(UIMenu* source);

    // ---- Sub-menus ----
    // Refused, with a log line, when the link would close a loop.
    void addSubMenu(UIMenu* subMenuToAdd);
    UIMenu* getSubMenu(int index) const;
    UIMenu* getCurrentSubMenu() const { return getSubMenu(currentSubMenu); }
    void selectSubMenu(int index);
    // Refused, with a log line, when the link would close a loop.
    void setParent(UIMenu* value);
    UIMenu* getParent() const { return parent; }
    // Whether other is this menu or lies below it in the sub-menu tree.
    bool subMenusReach(const UIMenu* other) const;
    // Whether other is this menu or one of its parents, grandparents ...
    bool parentsReach(const UIMenu* other) const;
    // A menu about to be deleted is no longer a sub-menu or the parent.
    void dropLinksTo(const UIMenu* gone);
    // The links as names; and the links that a deletion dropped found again
    // from such names (a name no menu has, or a link that would now loop,
    // stays out; nothing is shown).
    Array<String> getSubMenuNames() const;
    String getParentName() const { return parent ? parent->name : String(); }
    void relinkMenus(const Array<String>& subMenuNames, const String& parentName);

    // ---- Show and hide ----
    bool isVisible() const;
    bool isFullScreenVisible() const { return isVisible() && fullScreen; }
    void setVisible(bool value, bool skipHoverRefresh = false);
    void setOnStack(bool value);
    void close();
    void processShow();
    void processHide();

    // ---- Passing on ----
    void playerClassChanged(int classIndex);
    void playerChanged(bool force);
    void unselectAll();
    void refreshWidgets();
    bool usingEffects();
    bool isCapturingKeyboard();
    UIWidget* findSlotWidget(int inventory, int slotIndex);

    // ---- User-variable snapshots ----
    void saveUserVars();
    void applyUserVars();
    void restoreUserVars();
    void resetUserVarsToDefault();

    Vector2 getPosition() const { return position; }
    void setPosition(const Vector2& value) { position = value; }
    void setSize(const Vector2& value) { size = value; }
    bool hasMergeWith() const { return !mergeWith.empty(); }

    Vector2 position;
    Vector2 size;
    String name;
    String externalName;
    bool visible = false;
    bool onStack = false;
    bool hasBeenShown = false;
    bool fullScreen = false;
    bool alwaysOnTop = false;
    bool alwaysOnBottom = false;
    bool subMenu = false;
    String fileName;
    bool allowedToReload = true;
    bool inGameOnly = false;
    bool alwaysHandleInput = false;
    bool pausesGame = false;
    bool hideWhenPaused = false;
    int currentSubMenu = -1;
    Array<UIWidget*> tabs;
    Array<String> showStartCommands;
    Array<String> showEndCommands;
    Array<String> hideCommands;
    Array<String> playerChangedCommands;
    Array<String> savedVarNames;
    Array<String> savedVarValues;
    String music;
    ResourceHandle loopSound;
    String mergeWith;
    bool stopsLoadingScreen = false;

  private:
    void deleteWidgets();
    bool canTakeInput() const { return isVisible() || alwaysHandleInput; }

    // Owned; ascending draw order.
    Array<UIWidget*> widgets;
    // Not owned.
    Array<UIMenu*> subMenus;
    UIMenu* parent = nullptr;
};
