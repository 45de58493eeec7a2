#pragma once
// The one object behind the data-driven interface: it owns every menu read
// from the menu files (its registry), the menu loader, the stacks, and the
// widgets that input singles out (held, keyboard focus, under the mouse,
// repeating). The operations are façades over those parts; callers that
// need one part include its header.
//
// One global pointer holds it (ui/Systems.h).
#include "core/Color.h"
#include "core/Containers.h"
#include "core/String.h"
#include "core/Time.h"
#include "core/Vector2.h"
#include "core/UserVarSystem.h"
#include "ui/MenuLoader.h"
#include "ui/MenuRegistry.h"
#include "ui/MenuStacks.h"
#include "ui/UIEnums.h"
#include "ui/UISettings.h"
#include "ui/UIVariables.h"
#include "assets/Resource.h"
#include "ui/UICursor.h"
#include "ui/UIInputRouting.h"

class UIMenu;
class UIWidget;

// The widgets that input singles out; none is owned.
struct UIWidgetFocus {
    UIWidget* heldWidget = nullptr;
    UIWidget* keyboardFocus = nullptr;
    UIWidget* highlightedWidget = nullptr;
    UIWidget* repeatWidget = nullptr;
    int repeatButton = -1;
    float repeatTimer = 0.0f;
    int repeatCount = 0;

    // Each reference to a widget of the list is cleared.
    void forget(const Array<UIWidget*>& widgets);
};

class UISystem {
  public:
    // ---- Lifetime: the one global object (gUISystem) ----
    static void create();
    static void destroy();

    UISystem();
    ~UISystem();
    UISystem(const UISystem&) = delete;
    UISystem& operator=(const UISystem&) = delete;

    // ---- Menu files and the factories ----
    void loadMenus(bool reload) { loader.loadMenus(reload); }
    // The client forgets its repeating widget first.
    void reloadMenus();
    UIMenu* createMenu(const String& typeName);
    UIWidget* createWidget(const String& typeName);
    UIWidget* cloneWidget(UIWidget* source);

    // ---- Finding ----
    UIMenu* findMenu(const String& name) const { return registry.findMenu(name); }
    UIMenu* findMenuByFile(const String& path) const { return registry.findMenuByFile(path); }
    UIWidget* findWidgetIn(const String& menuName, const String& widgetName) const
    {
        return registry.findWidgetIn(menuName, widgetName);
    }
    UIWidget* findWidget(const String& qualifiedName) const { return registry.findWidget(qualifiedName); }

    // ---- Commands ----
    // A menu line: only commands registered for the interface run.
    void executeCommand(const String& line);
    void executeCommandList(const Array<String>& lines);

    // ---- Menus and the stack ----
    void pushMenu(UIMenu* menu) { stacks.pushMenu(menu); }
    void popMenu(UIMenu* menu) { stacks.popMenu(menu); }
    void popTopMenu() { stacks.popTopMenu(); }
    // A name no menu has is ignored.
    void pushMenuByName(const String& name) { pushMenu(findMenu(name)); }
    void popMenuByName(const String& name) { popMenu(findMenu(name)); }
    void pushPopMenu(const String& name);
    void showMenu(const String& name, bool value);
    void toggleMenu(const String& name);
    bool isMenuVisible(const String& name) const;
    // Every menu but the sub-menus closed.
    void hideAllMenus();
    void returnToMainMenu();
    // Names of the game menus, shown in order when a game starts.
    void showGameMenus();
    void addSideStackMenu(UIMenu* menu);
    void removeSideStackMenu(UIMenu* menu);
    void layoutSideStack();
    // Topmost first; see VisibleMenus.h.
    void buildVisibleMenuList(bool stopAtFullScreen, bool withAlwaysHandleInput, Array<UIMenu*>& out) const;
    bool hasFullScreenMenu() const;
    bool isFullScreenMenuVisible();
    void notifyPlayerChanged(bool force);
    void notifyPlayerClassChanged(int classIndex);
    String getMenuMusic();
    bool isUsingEffects();
    bool isCapturingKeyboardInput();
    UIWidget* findSlotWidget(int inventory, int slotIndex);
    void showStoryText(const String& textFile, const String& menuName);
    void toggleStoryText(const String& textFile);
    const String& getStoryTextFile() const { return storyTextFile; }
    UIMode getUIMode() const { return uiMode; }
    void setUIMode(UIMode mode) { uiMode = mode; }

    // ---- Input, per frame, the cursor ----
    bool handleMouseButton(int button, bool pressed, int x, int y)
    {
        return input.handleMouseButton(button, pressed, x, y);
    }
    bool handleKey(int key, bool pressed, bool repeated) { return input.handleKey(key, pressed, repeated); }
    bool handleJoystickButton(int button, bool pressed, bool repeated)
    {
        return input.handleJoystickButton(button, pressed, repeated);
    }
    bool handleMouseWheel(bool up) { return input.handleMouseWheel(up); }
    UIWidget* getWidgetUnderMouse(bool worldHighlight) { return input.getWidgetUnderMouse(worldHighlight); }
    void update(float elapsedSeconds);
    // update, then the menus drawn bottom first.
    void frame(float elapsedSeconds);
    // The help menus, each shown only while its own pass draws it.
    void drawHelpBottom(float elapsedSeconds) { drawHelpMenu(helpBottomMenu, elapsedSeconds); }
    void drawHelpTop(float elapsedSeconds) { drawHelpMenu(helpTopMenu, elapsedSeconds); }
    // The help panel's pop-up: from the world map, the menus or the entity under the mouse.
    void getToolTip(String& text, String& secondText, Vector2& boxPosition, Vector2& boxSize, float& backgroundAlpha, float& wrapWidth);
    void getToolTipImages(ResourceHandle& first, ResourceHandle& second);
    bool isShowingItems() const;
    int chooseCursor() { return cursor.chooseCursor(); }
    void drawCursor() { cursor.drawCursor(); }
    void setBusy(bool withLoadingScreen) { cursor.setBusy(withLoadingScreen); }
    bool isBusy() const { return cursor.isBusy(); }
    bool isDoubleClick(const Time& now, const Time& lastClick) const;
    bool isBlinkOn(float period) const;
    String getBlinkingCursorText() const { return isBlinkOn(0.5f) ? "_" : ""; }

    // ---- Widgets singled out ----
    void setKeyboardFocus(UIWidget* widget) { focus.keyboardFocus = widget; }
    bool hasKeyboardFocus(const UIWidget* widget) const { return widget && focus.keyboardFocus == widget; }
    bool isHighlightedWidget(const UIWidget* widget) const
    {
        return widget && focus.highlightedWidget == widget;
    }
    void setHeldWidget(UIWidget* widget) { focus.heldWidget = widget; }
    UIWidget* getHeldWidget() const { return focus.heldWidget; }
    void clearHeldWidget(UIWidget* widget)
    {
        if (!widget || widget == focus.heldWidget)
            focus.heldWidget = nullptr;
    }
    void setHighlightedWidget(UIWidget* widget) { focus.highlightedWidget = widget; }
    void setMouseRepeatWidget(UIWidget* widget, int button);
    void clearMouseRepeatWidget(UIWidget* widget);
    // Menus call it when they show or hide; nothing before init is done.
    void refreshHighlightedWidget();

    // ---- Screen ----
    // ui_centerWidescreenUI is set and the screen is wider than 4:3.
    bool isWidescreenCentered() const;
    // The screen's aspect over 4:3.
    float getWidescreenFactor() const;
    // The "UISystem" entry's DefaultHoverColor.
    Color getDefaultHoverColor() const { return settings.defaultHoverColor; }

    // A menu about to be deleted: the stacks and the singled-out widgets
    // forget it and its widgets, here and in the client.
    void forgetMenu(UIMenu* menu);
    // A menu a reload replaced lives on, reachable from nowhere, until the
    // frame is done with it: the click that ran "reloadMenus" may still be
    // in one of its widgets.
    void retireMenu(UIMenu* menu) { retired.push_back(menu); }
    // Between frames, when no widget's input handling is under way.
    void deleteRetiredMenus();

    // ---- The "UISystem" entry (UISettings.h) ----
    // Read once by init, before the menus.
    void loadSettings();
    using Settings = UISettings;
    // Until read: nothing set, the hover colour white.
    Settings settings = [] {
        Settings made;
        made.defaultHoverColor = Color(1.0f, 1.0f, 1.0f);
        return made;
    }();
    // loadSettings has run: the widgets take their settings from here.
    bool settingsLoaded = false;

    // ---- Help topics and quick tips (UIHelpTopics.cpp) ----
    // The "HelpTopics" entry, read again after every load of the menus.
    void loadHelpTopics();
    int getNumHelpTopics() const { return static_cast<int>(helpTopics.size()); }
    // The first topic of that name, case ignored; -1 when none.
    int findHelpTopic(const String& name) const;
    // "" for a number outside the list.
    String getNextHelpTopic(int topic) const;
    const String& getStartHelpTopic() const { return startHelpTopic; }
    bool hasHelpTopicButton(int topic) const;
    // True when the button menu existed hidden and is shown now.
    bool showHelpTopicButton(int topic);
    // A new topic's button is made and announced; a hidden one shown again.
    void addHelpTopicButton(int topic);
    void addHelpTopicButtonMenu(UIMenu* menu);
    // The visible buttons in a row centred on HelpTopicBasePosition.
    void layoutHelpTopicButtons();
    String getRandomQuickTip() const;
    // In turn, wrapping to the first.
    String getNextQuickTip();
    // A palette index; 0 for a number outside the list.
    int getWayPointColor(int number) const;
    int getWayPointColorCount() const { return static_cast<int>(settings.wayPointColors.size()); }

    Array<String> helpTopics;
    Array<String> nextHelpTopics;
    String startHelpTopic;
    Array<String> quickTips;
    int quickTipIndex = -1;

    // ---- Start-up, the interface's variables and commands ----
    // Once, after the database and the game rules are loaded: the menus,
    // the variables, the main menu, the commands (UISystemInit.cpp).
    void init();
    // The "UISystem" entry's StartGameCommand lines, when a game starts.
    void runStartGameCommands();
    // The ui_ variables and drawUI (UIVariables.h).
    UIVariables variables;
    // Set by the command setUIMode; Normal again after the next mouse press.
    UIMode uiMode = UIMode::Normal;
    // The text file the story menus show.
    String storyTextFile;
    ResourceHandle newHelpTopicSound;
    bool initialised = false;

    // ---- The user variables the frame and the cursor read ----
    bool getDrawUI() const { return variables.getDrawUI(); }
    bool getHardwareCursor() const { return variables.getHardwareCursor(); }
    bool getConstrainMouse() const { return variables.getConstrainMouse(); }
    int getMaxTextEventsShown() const { return variables.getMaxTextEventsShown(); }
    float getEventTextAlpha() const { return variables.getEventTextAlpha(); }

    MenuRegistry registry;
    MenuStacks stacks;
    MenuLoader loader;
    UIWidgetFocus focus;
    UIInputRouting input{*this};
    UICursor cursor{*this};
    Time doubleClickTime;
    UIMenu* helpBottomMenu = nullptr;
    UIMenu* helpTopMenu = nullptr;
    UIWidget* helpBottomWidget = nullptr;
    UIWidget* helpTopWidget = nullptr;

  private:
    void drawHelpMenu(UIMenu* menu, float elapsedSeconds);

    Array<UIMenu*> retired;
    // Lists rebuilt by the queries; members so a frame allocates nothing.
    Array<UIMenu*> drawList;
    Array<UIMenu*> queryList;
    Array<UIMenu*> fullScreenList;
};
