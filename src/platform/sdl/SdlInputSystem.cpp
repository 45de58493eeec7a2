/*
 * Turns SDL events into the engine's key, button, wheel and mouse-position calls. handleEvent
 * sorts the events; a key goes from its scancode through a lookup table and the language mapping
 * to a DirectInput code. Modifier keys take a separate path, since syncModifiers may already have
 * reported them when the window gained focus. reportedButton remembers what each mouse button was
 * reported as when pressed, so that its release matches.
 */
#include "platform/sdl/SdlInputSystem.h"

#include <array>
#include <cstdint>

#include "core/SystemInfo.h"

namespace {

// One row of the scancode mapping. In the table built from these rows 0 means no key, so no row
// may use 0 as its key.
struct ScancodeKey {
    SDL_Scancode scancode;
    uint8_t key;
};

// Physical position to DirectInput code. Keys absent here (media keys, the
// extra ISO key) have no name in the key-name files and are ignored.
const ScancodeKey scancodeKeys[] = {
    {SDL_SCANCODE_ESCAPE, 1},
    {SDL_SCANCODE_1, 2}, {SDL_SCANCODE_2, 3}, {SDL_SCANCODE_3, 4}, {SDL_SCANCODE_4, 5},
    {SDL_SCANCODE_5, 6}, {SDL_SCANCODE_6, 7}, {SDL_SCANCODE_7, 8}, {SDL_SCANCODE_8, 9},
    {SDL_SCANCODE_9, 10}, {SDL_SCANCODE_0, 11},
    {SDL_SCANCODE_MINUS, 12}, {SDL_SCANCODE_EQUALS, 13}, {SDL_SCANCODE_BACKSPACE, 14},
    {SDL_SCANCODE_TAB, 15},
    {SDL_SCANCODE_Q, 16}, {SDL_SCANCODE_W, 17}, {SDL_SCANCODE_E, 18}, {SDL_SCANCODE_R, 19},
    {SDL_SCANCODE_T, 20}, {SDL_SCANCODE_Y, 21}, {SDL_SCANCODE_U, 22}, {SDL_SCANCODE_I, 23},
    {SDL_SCANCODE_O, 24}, {SDL_SCANCODE_P, 25},
    {SDL_SCANCODE_LEFTBRACKET, 26}, {SDL_SCANCODE_RIGHTBRACKET, 27}, {SDL_SCANCODE_RETURN, 28},
    {SDL_SCANCODE_LCTRL, 29},
    {SDL_SCANCODE_A, 30}, {SDL_SCANCODE_S, 31}, {SDL_SCANCODE_D, 32}, {SDL_SCANCODE_F, 33},
    {SDL_SCANCODE_G, 34}, {SDL_SCANCODE_H, 35}, {SDL_SCANCODE_J, 36}, {SDL_SCANCODE_K, 37},
    {SDL_SCANCODE_L, 38},
    {SDL_SCANCODE_SEMICOLON, 39}, {SDL_SCANCODE_APOSTROPHE, 40}, {SDL_SCANCODE_GRAVE, 41},
    {SDL_SCANCODE_LSHIFT, 42}, {SDL_SCANCODE_BACKSLASH, 43}, {SDL_SCANCODE_NONUSHASH, 43},
    {SDL_SCANCODE_Z, 44}, {SDL_SCANCODE_X, 45}, {SDL_SCANCODE_C, 46}, {SDL_SCANCODE_V, 47},
    {SDL_SCANCODE_B, 48}, {SDL_SCANCODE_N, 49}, {SDL_SCANCODE_M, 50},
    {SDL_SCANCODE_COMMA, 51}, {SDL_SCANCODE_PERIOD, 52}, {SDL_SCANCODE_SLASH, 53},
    {SDL_SCANCODE_RSHIFT, 54}, {SDL_SCANCODE_KP_MULTIPLY, 55}, {SDL_SCANCODE_LALT, 56},
    {SDL_SCANCODE_SPACE, 57}, {SDL_SCANCODE_CAPSLOCK, 58},
    {SDL_SCANCODE_F1, 59}, {SDL_SCANCODE_F2, 60}, {SDL_SCANCODE_F3, 61}, {SDL_SCANCODE_F4, 62},
    {SDL_SCANCODE_F5, 63}, {SDL_SCANCODE_F6, 64}, {SDL_SCANCODE_F7, 65}, {SDL_SCANCODE_F8, 66},
    {SDL_SCANCODE_F9, 67}, {SDL_SCANCODE_F10, 68},
    {SDL_SCANCODE_NUMLOCKCLEAR, 69}, {SDL_SCANCODE_SCROLLLOCK, 70},
    {SDL_SCANCODE_KP_7, 71}, {SDL_SCANCODE_KP_8, 72}, {SDL_SCANCODE_KP_9, 73},
    {SDL_SCANCODE_KP_MINUS, 74},
    {SDL_SCANCODE_KP_4, 75}, {SDL_SCANCODE_KP_5, 76}, {SDL_SCANCODE_KP_6, 77},
    {SDL_SCANCODE_KP_PLUS, 78},
    {SDL_SCANCODE_KP_1, 79}, {SDL_SCANCODE_KP_2, 80}, {SDL_SCANCODE_KP_3, 81},
    {SDL_SCANCODE_KP_0, 82}, {SDL_SCANCODE_KP_PERIOD, 83},
    {SDL_SCANCODE_F11, 87}, {SDL_SCANCODE_F12, 88},
    {SDL_SCANCODE_F13, 100}, {SDL_SCANCODE_F14, 101}, {SDL_SCANCODE_F15, 102},
    {SDL_SCANCODE_KP_ENTER, 156}, {SDL_SCANCODE_RCTRL, 157}, {SDL_SCANCODE_KP_DIVIDE, 181},
    {SDL_SCANCODE_PRINTSCREEN, 183}, {SDL_SCANCODE_RALT, 184}, {SDL_SCANCODE_PAUSE, 197},
    {SDL_SCANCODE_HOME, 199}, {SDL_SCANCODE_UP, 200}, {SDL_SCANCODE_PAGEUP, 201},
    {SDL_SCANCODE_LEFT, 203}, {SDL_SCANCODE_RIGHT, 205}, {SDL_SCANCODE_END, 207},
    {SDL_SCANCODE_DOWN, 208}, {SDL_SCANCODE_PAGEDOWN, 209}, {SDL_SCANCODE_INSERT, 210},
    {SDL_SCANCODE_DELETE, 211},
    {SDL_SCANCODE_LGUI, SdlInputSystem::keyLeftWindows}, {SDL_SCANCODE_RGUI, SdlInputSystem::keyRightWindows},
    {SDL_SCANCODE_APPLICATION, 221},
};

const std::array<uint8_t, SDL_NUM_SCANCODES>& scancodeTable()
{
    // Built once, on first use, and indexed by scancode, so a lookup needs no search. Scancodes
    // without a row keep the 0 they start with.
    static const std::array<uint8_t, SDL_NUM_SCANCODES> table = [] {
        std::array<uint8_t, SDL_NUM_SCANCODES> built{};
        // Two scancodes may share a key: BACKSLASH and NONUSHASH both become 43. If one scancode
        // had two rows, the later would win.
        for (const ScancodeKey& entry : scancodeKeys)
            built[entry.scancode] = entry.key;
        return built;
    }();
    return table;
}

// The modifier keys, reported like the operating system's modifier changes:
// down only when up, up only when held.
bool isModifierKey(int key)
{
    // Keep this list in step with modifierKeys in syncModifiers. A key synced there but missing
    // here would be reported down a second time when its own event arrives.
    switch (key) {
    case InputSystem::keyLeftControl:
    case InputSystem::keyLeftShift:
    case InputSystem::keyRightShift:
    case InputSystem::keyLeftAlt:
    case 157: // right Control
    case 184: // right Alt
    case SdlInputSystem::keyLeftWindows:
    case SdlInputSystem::keyRightWindows:
        return true;
    default:
        return false;
    }
}

} // namespace

int SdlInputSystem::keyFromScancode(SDL_Scancode scancode)
{
    // The check keeps the index inside the table. A scancode out of range gives the same 0 as an
    // unlisted key, so callers test for one value.
    if (scancode < 0 || scancode >= SDL_NUM_SCANCODES)
        return 0;
    return scancodeTable()[scancode];
}

int SdlInputSystem::mouseButtonFromSdl(int sdlButton)
{
    // SDL numbers left, middle and right 1, 2 and 3, while the result has right before middle, so
    // subtracting 1 would swap those two. Unknown buttons give -1, as 0 is the left button.
    switch (sdlButton) {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    case SDL_BUTTON_X1:
        return 3;
    case SDL_BUTTON_X2:
        return 4;
    default:
        return -1;
    }
}

bool SdlInputSystem::platformInit(void* nativeWindow)
{
    // The engine passes no window; events then come from whatever window
    // the graphics system opens.
    if (nativeWindow)
        window = static_cast<SDL_Window*>(nativeWindow);
    return true;
}

void SdlInputSystem::setCursorPosition(int x, int y)
{
    // With no window of our own, the one that has the mouse is used; if the mouse is over none of
    // the program's windows, the move is dropped.
    SDL_Window* target = window ? window : SDL_GetMouseFocus();
    if (target)
        SDL_WarpMouseInWindow(target, x, y);
}

void SdlInputSystem::clearSpecific()
{
    // -1 means no press on record. A release that follows is reported by the plain button mapping.
    for (int& button : reportedButton)
        button = -1;
}

bool SdlInputSystem::handleEvent(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_KEYDOWN:
        onSdlKey(event.key, true);
        return true;
    case SDL_KEYUP:
        onSdlKey(event.key, false);
        return true;
    case SDL_MOUSEMOTION:
        setMouseFromSdl(event.motion.x, event.motion.y);
        return true;
    case SDL_MOUSEBUTTONDOWN:
        onSdlMouseButton(event.button, true);
        return true;
    case SDL_MOUSEBUTTONUP:
        onSdlMouseButton(event.button, false);
        return true;
    case SDL_MOUSEWHEEL: {
        // For flipped scrolling SDL reports the opposite sign, so it is turned back: a flipped y
        // of 1 becomes -1.
        int delta = event.wheel.y;
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
            delta = -delta;
        // A sideways scroll has no vertical part; it is no scroll down.
        if (delta != 0)
            onMouseWheel(delta);
        return true;
    }
    case SDL_WINDOWEVENT:
        // Modifiers may have been pressed or let go while another window had the keyboard, and
        // those events never arrived here, so the state is taken from SDL.
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
            syncModifiers(SDL_GetModState());
        return false;
    default:
        return false;
    }
}

void SdlInputSystem::syncModifiers(unsigned modifiers)
{
    static const struct {
        unsigned mask;
        int key;
    } modifierKeys[] = {
        {KMOD_LSHIFT, keyLeftShift}, {KMOD_RSHIFT, keyRightShift}, {KMOD_LCTRL, keyLeftControl},
        {KMOD_RCTRL, 157},           {KMOD_LALT, keyLeftAlt},      {KMOD_RALT, 184},
        {KMOD_LGUI, keyLeftWindows}, {KMOD_RGUI, keyRightWindows},
    };
    // Each mask covers one side of the keyboard, so left and right are told apart. With only
    // KMOD_LSHIFT set, left Shift goes down unless it already is, and the other seven go up if
    // held.
    for (const auto& modifier : modifierKeys) {
        if (modifiers & modifier.mask)
            onKeyDownIfUp(modifier.key);
        else
            onKeyUpIfHeld(modifier.key);
    }
}

void SdlInputSystem::onSdlKey(const SDL_KeyboardEvent& key, bool down)
{
    // The game repeats held keys itself.
    if (down && key.repeat)
        return;
    // A scancode names the key's position, whatever layout the system uses; the language mapping
    // below is what adapts it.
    int code = keyFromScancode(key.keysym.scancode);
    if (code == 0)
        return;
    if (language)
        code = language->mapKey(code);
    // Tested after the language mapping, so the mapped code decides whether the key is treated as
    // a modifier.
    if (isModifierKey(code)) {
        if (down)
            onKeyDownIfUp(code);
        else
            onKeyUpIfHeld(code);
    } else if (down) {
        onKeyDown(code);
    } else {
        onKeyUp(code);
    }
}

void SdlInputSystem::onSdlMouseButton(const SDL_MouseButtonEvent& button, bool down)
{
    int game = mouseButtonFromSdl(button.button);
    if (game < 0)
        return;
    // The position is updated first, so the button is reported at the place of the click even if
    // no motion event came before it.
    setMouseFromSdl(button.x, button.y);
    // The buttons that pass the test above are 1 to 5, so each has its own slot; the limit caps
    // the index at 7.
    int slot = button.button < 8 ? button.button : 0;
    if (down) {
        // A one-button mouse right-clicks with Command (the Windows key).
        if (game == 0 && (isKeyDown(keyLeftWindows, false) || isKeyDown(keyRightWindows, false)))
            game = 1;
        // Command may be let go before the button. A left press sent as 1 must also be released as
        // 1, or the right button would stay down.
        reportedButton[slot] = game;
        onMouseButton(game, true, true);
        if (gSystemInfo && !gSystemInfo->active) {
            // A click that arrives while the program is inactive raises the window it landed in.
            // The lookup gives null if that window no longer exists.
            if (SDL_Window* target = SDL_GetWindowFromID(button.windowID))
                SDL_RaiseWindow(target);
        }
    } else {
        if (reportedButton[slot] >= 0)
            game = reportedButton[slot];
        reportedButton[slot] = -1;
        onMouseButton(game, false, true);
    }
}

void SdlInputSystem::setMouseFromSdl(int x, int y)
{
    // SDL counts from the window's drawing area, so the area's origin is added before the position
    // is passed on: with an origin of 100, 50, a point at 10, 20 becomes 110, 70.
    InputScreenArea area = getScreenArea();
    setMousePositionFromWindow(x + area.x, y + area.y);
}
