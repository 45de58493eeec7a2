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
#include "ui/MenuLoader.h"
#include "ui/MenuRegistry.h"
#include "ui/MenuStacks.h"
#include "ui/UIEnums.h"
#include "ui/UIVariables.h"
#include "assets/Resource.h"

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

    // ---- The stack ----
    void pushMenu(UIMenu* menu) { stacks.pushMenu(menu); }
    void popMenu(UIMenu* menu) { stacks.popMenu(menu); }
    void popTopMenu() { stacks.popTopMenu(); }

    // ---- Widgets singled out ----
    void setKeyboardFocus(UIWidget* widget) { focus.keyboardFocus = widget; }
    bool hasKeyboardFocus(const UIWidget* widget) const { return widget && focus.keyboardFocus == widget; }
    bool isHighlightedWidget(const UIWidget* widget) const
    {
        return widget && focus.highlightedWidget == widget;
    }
    void setHeldWidget(UIWidget* widget) { focus.heldWidget = widget; }
    void setHighlightedWidget(UIWidget* widget) { focus.highlightedWidget = widget; }
    void setMouseRepeatWidget(UIWidget* widget, int button);
    void clearMouseRepeatWidget(UIWidget* widget);
    // Menus call it when they show or hide; the widget under the mouse is
    // the input routing's, which comes with the UI system's update.
    void refreshHighlightedWidget() {}

    // ---- Screen ----
    // ui_centerWidescreenUI is set and the screen is wider than 4:3.
    bool isWidescreenCentered() const;
    // The screen's aspect over 4:3.
    float getWidescreenFactor() const;
    // The "UISystem" entry's DefaultHoverColor; its settings are read with
    // their own part.
    Color getDefaultHoverColor() const { return defaultHoverColor; }

    // A menu about to be deleted: the stacks and the singled-out widgets
    // forget it and its widgets, here and in the client.
    void forgetMenu(UIMenu* menu);
    // A menu a reload replaced lives on, reachable from nowhere, until the
    // frame is done with it: the click that ran "reloadMenus" may still be
    // in one of its widgets.
    void retireMenu(UIMenu* menu) { retired.push_back(menu); }
    // Between frames, when no widget's input handling is under way.
    void deleteRetiredMenus();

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

    MenuRegistry registry;
    MenuStacks stacks;
    MenuLoader loader;
    UIWidgetFocus focus;
    Color defaultHoverColor = Color(1.0f, 1.0f, 1.0f);
    UIMenu* helpBottomMenu = nullptr;
    UIMenu* helpTopMenu = nullptr;
    UIWidget* helpBottomWidget = nullptr;
    UIWidget* helpTopWidget = nullptr;

  private:
    Array<UIMenu*> retired;
};
