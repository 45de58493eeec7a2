/*
 * Offers each input event to the visible menus in list order and stops at the first one that takes
 * it; the returned bool says whether the event was used. The list is a single member array, so a
 * nested getWidgetUnderMouse refills the very list its caller is walking. A mouse press also
 * settles the held widget and the interface mode, and a key passes the throw and fill modes and
 * the box being typed in before it reaches a menu.
 */
#include "ui/UIInputRouting.h"

#include <cmath>

#include "core/Systems.h"
#include "core/Time.h"
#include "core/TimerSystem.h"
#include "platform/GraphicsSystem.h"
#include "platform/InputSystem.h"
#include "platform/Systems.h"
#include "ui/UIHooks.h"
#include "ui/UIMenu.h"
#include "ui/UISystem.h"
#include "ui/UIWidget.h"

Array<UIMenu*>& UIInputRouting::inputMenus()
{
    ui.buildVisibleMenuList(true, true, menus);
    return menus;
}

// Without an input system the point (0, 0) is tested.
UIWidget* UIInputRouting::getWidgetUnderMouse(bool worldHighlight)
{
    int x = 0, y = 0;
    if (gInputSystem)
        gInputSystem->getMousePosition(x, y);
    Array<UIMenu*>& list = inputMenus();
    for (size_t i = 0; i < list.size(); ++i)
        if (UIWidget* widget = list[i]->getWidgetAt(x, y, worldHighlight))
            return widget;
    return nullptr;
}

bool UIInputRouting::handleMouseButton(int button, bool pressed, int x, int y)
{
    // Read before the dispatch: a press that itself turns a mode on finds Normal here, and so
    // doesn't end the mode it has just started.
    const bool endMode = pressed && ui.getUIMode() != UIMode::Normal;
    bool handled = false;
    Array<UIMenu*>& list = inputMenus();
    UIWidget* held = ui.getHeldWidget();
    // The held widget is offered the target first, which may be null. If it refuses, the press
    // goes on to the menus like any other.
    if (held && pressed && held->droppedOnWidget(getWidgetUnderMouse(false)))
        handled = true;
    if (!handled) {
        bool fullScreenMet = false;
        // getWidgetUnderMouse above refilled the same list.
        inputMenus();
        for (size_t i = 0; i < list.size(); ++i) {
            UIMenu* menu = list[i];
            if (menu->mouseButton(button, pressed, x, y)) {
                handled = true;
                break;
            }
            if (menu->isFullScreenVisible())
                fullScreenMet = true;
        }
        // A press outside every menu drops what the mouse holds, unless a
        // full-screen menu stands in the way.
        held = ui.getHeldWidget();
        // The held widget was read again because a menu's handler may have changed it. A release
        // drops nothing.
        if (!handled && !fullScreenMet && held && pressed) {
            held->dropHeldObject();
            handled = true;
        }
    }
    // After the dispatch, so that the skill slots still see the mode.
    if (endMode)
        ui.setUIMode(UIMode::Normal);
    return handled;
}

bool UIInputRouting::handleKey(int key, bool pressed, bool repeated)
{
    if (key == EscapeKey) {
        UIHooks& hooks = getUIHooks();
        // One Escape event ends one mode, the throw before the fill, and goes no further.
        if (hooks.isThrowModeOn()) {
            hooks.endThrowMode();
            return true;
        }
        if (hooks.isFillModeOn()) {
            hooks.endFillMode();
            return true;
        }
    }
    // A box being typed in takes its keys before any screen's hot key (a
    // chat line's letters would open screens); Escape leaves the box.
    UIWidget* typing = ui.focus.keyboardFocus;
    if (typing && typing->capturingKeyboardInput()) {
        // A box that has been hidden loses the focus, and the key goes on to the menus.
        if (!typing->isVisible(true)) {
            ui.focus.keyboardFocus = nullptr;
        } else if (key == EscapeKey) {
            // The event is used up here, so the press that leaves the box doesn't also reach a
            // menu.
            if (pressed)
                ui.focus.keyboardFocus = nullptr;
            return true;
        } else if (typing->keyButton(key, pressed, repeated)) {
            return true;
        }
    }
    Array<UIMenu*>& list = inputMenus();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]->keyPressed(key, pressed, repeated))
            return true;
    return false;
}

bool UIInputRouting::handleJoystickButton(int button, bool pressed, bool repeated)
{
    Array<UIMenu*>& list = inputMenus();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]->joystickButton(button, pressed, repeated))
            return true;
    return false;
}

bool UIInputRouting::handleMouseWheel(bool up)
{
    Array<UIMenu*>& list = inputMenus();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]->mouseWheel(up))
            return true;
    return false;
}

void UIInputRouting::update(float elapsedSeconds)
{
    UIWidget* under = getWidgetUnderMouse(false);
    // The sound belongs to a change of widget. Moving onto empty space is silent but clears the
    // highlight, so coming back to the same widget sounds again.
    if (under != ui.focus.highlightedWidget) {
        if (under)
            under->playHoverSound();
        ui.focus.highlightedWidget = under;
    }
    // Walks the list that getWidgetUnderMouse has just rebuilt, so that call has to stay ahead of
    // this one.
    Array<UIMenu*>& list = menus;
    for (size_t i = 0; i < list.size(); ++i)
        list[i]->update(elapsedSeconds);
    repeatMouseButton(elapsedSeconds);
    bool constrain = false;
    if (ui.variables.takeConstrainMouseChange(constrain) && gGraphicsSystem)
        gGraphicsSystem->platformHook(constrain);
}

void UIInputRouting::repeatMouseButton(float elapsedSeconds)
{
    UIWidgetFocus& focus = ui.focus;
    if (!focus.repeatWidget)
        return;
    focus.repeatTimer += elapsedSeconds;
    const float threshold = focus.repeatCount == 0 ? ui.settings.mouseFirstRepeatTime : ui.settings.mouseOtherRepeatTime;
    if (focus.repeatTimer > threshold) {
        focus.repeatWidget->clickAtCenter(focus.repeatButton, true);
        ++focus.repeatCount;
        // The threshold is subtracted so that the time left over counts towards the next repeat.
        // With 0.5 for the first and 0.1 for the others, a timer of 0.53 clicks and keeps 0.03.
        // After a long frame the surplus is worked off one click per update.
        focus.repeatTimer -= threshold;
    }
}

bool UIInputRouting::isBlinkOn(float period, const Time& now)
{
    // Written as a negation so that a NaN period is refused along with zero and negative ones.
    if (!(period > 0.0f))
        return false;
    const double t = now.totalSeconds();
    // On during even periods, off during odd ones. With a period of 0.5, 1.2 seconds falls in
    // period 2 and is on, 1.6 seconds in period 3 and is off.
    return static_cast<long long>(std::floor(t / period)) % 2 == 0;
}
