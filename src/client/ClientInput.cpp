// Raw input as the platform reports it (console lines "keyPress",
// "buttonPress", "joystickButtonPress", "mouseScrollUp/Down"), offered in
// turn to whoever may take it, and the key-binding tests.
#include "client/Client.h"
#include "core/CommandSystem.h"
#include "core/DebugSystem.h"
#include "core/UserVarSystem.h"
#include "core/VirtualKeys.h"
#include "platform/InputSystem.h"

namespace {

// Each handler passes its event down a fixed chain and stops at the first taker, so the order of
// the tests decides who can hide input from whom; for keys and mouse buttons the player comes
// last. Joystick buttons bound to one of three virtual names are fed back into the input system as
// mouse or Escape events. The binding tests do not follow events but poll the input system's held
// state, starting from a name or a code and meeting in isBindingAtDown.
bool isHeld(int key)
{
    return gInputSystem && gInputSystem->isKeyDown(key, false);
}

// What ui_mouseWheelAction selects.
enum WheelAction { WheelZoom = 0, WheelEnemyInReach = 1, WheelRotateSlots = 2, WheelEnemyRevealed = 3 };

} // namespace

void Client::keyPress(int key, bool down, bool repeat)
{
    // Alt+Tab and Alt+Enter belong to the window; Ctrl+Esc to the desktop.
    if ((isHeld(keyLeftAlt) || isHeld(keyRightAlt)) && (key == keyTab || key == keyEnter))
        return;
    if ((isHeld(keyLeftControl) || isHeld(keyRightControl)) && key == keyEscape)
        return;
    // The handler sees a key before the interface does; returning false lets the key go on down
    // the chain.
    if (keyHandler && keyHandler(key, down, repeat))
        return;
    if (hooks->movieHandleKey(key, down) || hooks->interfaceHandleKey(key, down, repeat) ||
        hooks->levelEditorHandleKey(key, down, repeat))
        return;
    if (gVirtualKeys && gVirtualKeys->handleRawKey(key, down, repeat))
        return;
    if (player)
        player->handleThrusterKey(key, down, repeat);
}

void Client::buttonPress(int button, bool down, int x, int y)
{
    // Unlike keyHandler, this handler gives no answer, so while it is set it swallows both presses
    // and releases.
    if (mouseHandler) {
        mouseHandler(button, down, x, y);
        return;
    }
    // A shown repeat widget is asked first but may decline. A hidden one has its repeat stopped
    // and is forgotten, and the same event then goes on to the other takers.
    if (repeatWidget) {
        if (hooks->isWidgetShown(repeatWidget)) {
            if (hooks->widgetHandleButton(repeatWidget, button, down, x, y))
                return;
        } else {
            hooks->stopWidgetRepeat(repeatWidget);
            repeatWidget = nullptr;
        }
    }
    if (gDebugSystem && gDebugSystem->handleMouseButton(button, down, x, y))
        return;
    if (hooks->movieHandleButton(button, down) || hooks->interfaceHandleButton(button, down, x, y) ||
        hooks->worldMapHandleButton(button, down, x, y) || hooks->levelEditorHandleButton(button, down, x, y))
        return;
    // Even a click that no menu took stops here, so it cannot reach the mini map or the player
    // behind the menu.
    if (hooks->isFullScreenMenuVisible())
        return;
    if (hooks->miniMapHandleButton(button, down, x, y))
        return;
    if (player)
        player->handleMouseButton(button, down, x, y);
}

void Client::joystickButtonPress(int button, bool down, bool repeat)
{
    if (hooks->interfaceHandleJoystickButton(button, down, repeat))
        return;
    // Only the first press and the release are passed on; repeats would report the same button as
    // pressed again.
    if (repeat || !gVirtualKeys || !gInputSystem)
        return;
    const VirtualKeyMapping* binding =
        gVirtualKeys->getMapping(gVirtualKeys->findByJoystickButton(button, true));
    if (!binding)
        return;
    // Through the input system, so the held state follows as for the real
    // button or key.
    if (binding->name == "VirtualLeftMouse")
        gInputSystem->onMouseButton(0, down, true);
    else if (binding->name == "VirtualRightMouse")
        gInputSystem->onMouseButton(1, down, true);
    else if (binding->name == "VirtualEscape")
        down ? gInputSystem->onKeyDown(keyEscape) : gInputSystem->onKeyUp(keyEscape);
}

void Client::mouseScroll(bool up)
{
    if (gDebugSystem && gDebugSystem->handleMouseWheel(up))
        return;
    // The full-screen menu is asked last, so the interface and the world map can still scroll
    // while it blocks the camera, target and slot actions below.
    if (hooks->interfaceHandleScroll(up) || hooks->worldMapHandleScroll(up) ||
        hooks->isFullScreenMenuVisible())
        return;
    const int action = gUserVarSystem ? gUserVarSystem->getIntVar("ui_mouseWheelAction") : WheelZoom;
    switch (action) {
    case WheelZoom:
        up ? camera->zoomIn() : camera->zoomOut();
        break;
    case WheelEnemyInReach:
    case WheelEnemyRevealed: {
        if (!player)
            break;
        const EnemyChoice choice =
            action == WheelEnemyInReach ? EnemyChoice::InReach : EnemyChoice::RevealedNearby;
        up ? player->selectNextEnemy(choice) : player->selectPreviousEnemy(choice);
        break;
    }
    // Both directions run the same command, with its two arguments swapped.
    case WheelRotateSlots:
        if (gCommandSystem)
            gCommandSystem->execute(up ? "rotateUserSlots 20 22" : "rotateUserSlots 22 20", true);
        break;
    // Any other value of the variable, such as 7, leaves the wheel without effect here.
    default:
        break;
    }
}

// ---- Bindings ----

namespace {

// binding is a hot-key code (the binding's position plus 256).
bool isBindingAtDown(int binding, bool justPressed)
{
    // Both global systems are used unchecked from here on, so callers must have tested them first.
    const VirtualKeyMapping* mapping = gVirtualKeys->getMapping(binding);
    if (!mapping)
        return false;
    if (mapping->joystickButton >= 0 && gInputSystem->isJoystickButtonDown(mapping->joystickButton))
        return true;
    // The type decides whether keyCode is read as a keyboard key or as a mouse button number.
    switch (mapping->inputType) {
    case InputKeyboard:
        return gInputSystem->isKeyDown(mapping->keyCode, justPressed);
    case InputMouseButton:
        return gInputSystem->isMouseButtonDown(mapping->keyCode, justPressed);
    // For other types keyCode is not used; the binding's own name is looked up as a key name.
    default:
        return gInputSystem->isKeyDown(gInputSystem->getKeyFromName(mapping->name, false), justPressed);
    }
}

} // namespace

bool Client::isActionKeyDown(const String& name, bool justPressed) const
{
    if (!gInputSystem)
        return false;
    const int binding = gVirtualKeys ? gVirtualKeys->findByName(name, true) : -1;
    // A negative result covers both a missing binding system and an unknown name; the name is then
    // tried as a plain key.
    if (binding < 0)
        return gInputSystem->isKeyDown(gInputSystem->getKeyFromName(name, false), justPressed);
    return isBindingAtDown(binding, justPressed);
}

bool Client::isBindingDown(int code, bool justPressed) const
{
    if (!gInputSystem)
        return false;
    // Plain key codes and binding codes share one number range: 65 is tested as a key directly,
    // while 258 means the binding at position 2.
    if (code < firstVirtualKeyCode)
        return gInputSystem->isKeyDown(code, justPressed);
    return gVirtualKeys && isBindingAtDown(code, justPressed);
}
