#pragma once
// The UI system's input: the mouse, keyboard, joystick and wheel events the
// client hands it, offered to the visible menus topmost first; the held
// widget's drop; the widget under the mouse with its hover sound; the mouse
// button auto-repeat; the caret's blink. A part of the UI system.
//
// A handler may run a command that rebuilds the visible list (a click that
// pops a menu): every walk goes by position and reads the list's length
// again at each step.
#include "core/Containers.h"

class UIMenu;
class UISystem;
class UIWidget;
class Time;

class UIInputRouting {
  public:
    explicit UIInputRouting(UISystem& ui) : ui(ui) {}

    bool handleMouseButton(int button, bool pressed, int x, int y);
    bool handleKey(int key, bool pressed, bool repeated);
    bool handleJoystickButton(int button, bool pressed, bool repeated);
    bool handleMouseWheel(bool up);

    // The first widget any visible menu has at the mouse, topmost menu
    // first; with worldHighlight only widgets that hide the world's
    // highlight.
    UIWidget* getWidgetUnderMouse(bool worldHighlight);
    // The hover (its sound once per arrival), every visible menu's update,
    // one auto-repeat at most.
    void update(float elapsedSeconds);

    static bool isBlinkOn(float period, const Time& now);

    // The keyboard code of Escape.
    static constexpr int EscapeKey = 1;

  private:
    // The list with (true, true), rebuilt into the routing's own array.
    Array<UIMenu*>& inputMenus();
    void repeatMouseButton(float elapsedSeconds);

    UISystem& ui;
    Array<UIMenu*> menus;
};
