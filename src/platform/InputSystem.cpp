/*
 * Turns backend key, mouse and joystick events into state tables, typed text and console command
 * lines. An event handler first updates its table, then passes a line to the command system
 * through runLine, so handlers of that line can already query the new state. Once per frame,
 * update empties the typed text, polls the devices and sends repeats for the most recent key and
 * joystick button. Press flags stay set until clearFramePresses, while held flags last until the
 * release event. Mouse positions are converted to the 640x480 interface space before anything here
 * stores or reports them.
 */
#include "platform/InputSystem.h"

#include <cctype>
#include <cmath>
#include <cstring>

#include "core/CommandSystem.h"
#include "core/LogSystem.h"
#include "core/SystemInfo.h"
#include "core/SystemPointer.h"
#include "core/TimerSystem.h"
#include "platform/GraphicsSystem.h"

// The virtual keys are pointed at the new system after the replacement, because the destructor of
// the old one sets their input to null.
void setInputSystem(InputSystem* system)
{
    replaceSystem(gInputSystem, system);
    if (gVirtualKeys)
        gVirtualKeys->setInput(gInputSystem);
}

void destroyInputSystem()
{
    // Detached before the system goes, and only when the virtual keys still read from this one; an
    // input source set by someone else stays.
    if (gVirtualKeys && gVirtualKeys->getInput() == gInputSystem)
        gVirtualKeys->setInput(nullptr);
    destroySystem(gInputSystem);
}

namespace {

const char* const mouseButtonNames[InputSystem::mouseButtonCount] = {
    "LeftMouseButton", "RightMouseButton", "MouseButton3", "MouseButton4", "MouseButton5"};

// Defaults of SystemInfo when no record is installed.
float repeatDelay() { return gSystemInfo ? gSystemInfo->keyRepeatDelay : 0.5f; }
float repeatInterval() { return gSystemInfo ? gSystemInfo->keyRepeatInterval : 0.05f; }

} // namespace

InputSystem::InputSystem() { reset(); }

InputSystem::~InputSystem()
{
    // Covers destruction by any route. The comparison keeps a system that has already been
    // replaced from detaching its successor.
    if (gVirtualKeys && gVirtualKeys->getInput() == this)
        gVirtualKeys->setInput(nullptr);
}

// Shared by the constructor and restart. The four tables have no initialisers in the class, so
// this gives them their first values. The repeat times can stay stale, since -1 disarms both
// repeats. The language, the callbacks and the initialised flag are not touched and so survive a
// restart.
void InputSystem::reset()
{
    std::memset(keyHeld, 0, sizeof keyHeld);
    std::memset(keyPressed, 0, sizeof keyPressed);
    std::memset(mouseHeld, 0, sizeof mouseHeld);
    std::memset(mousePressed, 0, sizeof mousePressed);
    mouseX = 0;
    mouseY = 0;
    typedText.clear();
    repeatKey = -1;
    repeatJoystickButton = -1;
    joystickMoveTime = 0.0f;
}

// ---- Backend operations ----

bool InputSystem::getCursorPosition(int& x, int& y)
{
    (void)x;
    (void)y;
    return false;
}

void InputSystem::setCursorPosition(int x, int y)
{
    (void)x;
    (void)y;
}

// The last number of the command is 0 for a real event and 1 for a repeat from update. One button
// repeats at a time, the latest pressed: after pressing 3 then 5, releasing 3 leaves 5 repeating,
// and releasing 5 stops the repeat even if 3 is still down.
void InputSystem::onJoystickButton(int button, bool down)
{
    if (down) {
        runLine(formatString("joystickButtonPress %d 1 0", button));
        repeatJoystickButton = button;
        repeatJoystickTime = now() + repeatDelay();
    } else {
        runLine(formatString("joystickButtonPress %d 0 0", button));
        if (repeatJoystickButton == button)
            repeatJoystickButton = -1;
    }
}

void InputSystem::getJoystickPosition(float& x, float& y)
{
    x = 0.0f;
    y = 0.0f;
}

void InputSystem::getJoystickRPosition(float& x, float& y)
{
    x = 0.0f;
    y = 0.0f;
}

// Builds a localization token, not readable text. Button 3 with shortName gives
// "$$JoystickButtonNameShort~<3@@>~$$"; 60 to 63 are directions with tokens of their own, and -1,
// no button, gives an empty string.
String InputSystem::getJoystickButtonName(int button, bool shortName) const
{
    const char* suffix = shortName ? "Short" : "";
    switch (button) {
    case -1:
        return String();
    case 60:
        return formatString("$$JoystickButtonPovRight%s$$", suffix);
    case 61:
        return formatString("$$JoystickButtonPovLeft%s$$", suffix);
    case 62:
        return formatString("$$JoystickButtonPovDown%s$$", suffix);
    case 63:
        return formatString("$$JoystickButtonPovUp%s$$", suffix);
    default:
        // A localization token with the number as its one argument.
        return formatString("$$JoystickButtonName%s~<%d@@>~$$", suffix, button);
    }
}

bool InputSystem::isJoystickButtonDown(int button)
{
    (void)button;
    return false;
}

bool InputSystem::platformInit(void* window)
{
    (void)window;
    return true;
}

// ---- State ----

bool InputSystem::isKeyDown(int key, bool justPressed) const
{
    if (key < 0 || key >= keyCount)
        return false;
    // A key that went down and up within one frame is no longer held but still counts as just
    // pressed.
    return justPressed ? keyPressed[key] : keyHeld[key];
}

// Uses up the press for the rest of the frame. The key stays held, and its repeat goes on.
void InputSystem::clearKeyPress(int key)
{
    if (key >= 0 && key < keyCount)
        keyPressed[key] = false;
}

bool InputSystem::isMouseButtonDown(int button, bool justPressed) const
{
    if (button < 0 || button >= mouseButtonCount)
        return false;
    return justPressed ? mousePressed[button] : mouseHeld[button];
}

void InputSystem::getMousePosition(int& x, int& y) const
{
    x = mouseX;
    y = mouseY;
}

// Both ends are inclusive. Positions outside can occur, because setMousePositionFromWindow does
// not clamp.
bool InputSystem::isMouseInScreen() const { return mouseX >= 0 && mouseX <= 639 && mouseY >= 0 && mouseY <= 479; }

// ---- Names ----

int InputSystem::getKeyChar(int key, bool shifted) const
{
    if (!language)
        return 0;
    // Either Shift key counts even when the caller passes false, which is how onKeyDown gets
    // capitals.
    bool shift = shifted || isKeyDown(keyLeftShift, false) || isKeyDown(keyRightShift, false);
    return language->getKeyChar(key, shift);
}

String InputSystem::getKeyName(int key) const { return language ? language->getKeyName(key) : String(); }

int InputSystem::getKeyFromName(const String& name, bool fallback) const
{
    if (!language)
        return fallback ? 2 : -1;
    return language->getKeyFromName(name, fallback);
}

String InputSystem::getMouseButtonName(int button) const
{
    if (button < 0 || button >= mouseButtonCount)
        return String();
    return mouseButtonNames[button];
}

// Ignores case. The fallback, 0, is the left button.
int InputSystem::getMouseButtonFromName(const String& name, bool fallback) const
{
    for (int i = 0; i < mouseButtonCount; ++i)
        if (name.compareNoCase(mouseButtonNames[i]) == 0)
            return i;
    return fallback ? 0 : -1;
}

// ---- Events ----

void InputSystem::onKeyDown(int key)
{
    if (key < 0 || key >= keyCount)
        return;
    // Both flags are set before the command runs, so code reached through it sees the key as down.
    keyHeld[key] = true;
    keyPressed[key] = true;

    // Control codes such as 8 fail the first test below, so Backspace reaches the text through its
    // key code even if the language returns a character for it.
    int c = getKeyChar(key, false);
    // The code page's letters above 127 (é, ß, €) are text too; the C
    // classification functions know nothing of them.
    if ((c > 0 && c < 128 && (std::isalnum(c) || std::ispunct(c) || std::isspace(c))) || (c >= 128 && c < 256))
        typedText += static_cast<char>(c);
    else if (key == keyReturn)
        typedText += '\n';
    else if (key == keyBackspace)
        typedText += '\b';

    runLine(formatString("keyPress %d 1 0", key));
    // The newest key takes over the repeat from any key still held. Repeats only send commands;
    // they add nothing to the typed text.
    repeatKey = key;
    repeatTime = now() + repeatDelay();
}

// For callers that may report the same key twice: a key already held sends no second press and
// does not restart its repeat delay.
void InputSystem::onKeyDownIfUp(int key)
{
    if (key >= 0 && key < keyCount && !keyHeld[key])
        onKeyDown(key);
}

void InputSystem::onKeyUp(int key)
{
    if (key < 0 || key >= keyCount)
        return;
    // The press flag is left alone, so a quick tap is still seen this frame. Releasing a key other
    // than the repeating one does not stop the repeat.
    keyHeld[key] = false;
    runLine(formatString("keyPress %d 0 0", key));
    if (key == repeatKey)
        repeatKey = -1;
}

void InputSystem::onKeyUpIfHeld(int key)
{
    if (key >= 0 && key < keyCount && keyHeld[key])
        onKeyUp(key);
}

// The command is sent in every case; updateState false, or a button outside 0 to 4, only leaves
// the tables unchanged. The command carries the stored mouse position, so a backend must report a
// move before the click that follows it.
void InputSystem::onMouseButton(int button, bool down, bool updateState)
{
    bool tracked = button >= 0 && button < mouseButtonCount;
    if (down) {
        if (updateState && tracked) {
            mouseHeld[button] = true;
            mousePressed[button] = true;
        }
        runLine(formatString("buttonPress %d 1 %d %d", button, mouseX, mouseY));
    } else {
        if (updateState && tracked)
            mouseHeld[button] = false;
        runLine(formatString("buttonPress %d 0 %d %d", button, mouseX, mouseY));
    }
}

// The size of delta is ignored: one call gives one scroll line, and 0 counts as down.
void InputSystem::onMouseWheel(int delta) { runLine(delta <= 0 ? "mouseScrollDown" : "mouseScrollUp"); }

void InputSystem::setMousePositionFromWindow(int x, int y)
{
    InputScreenArea area = getScreenArea();
    // A window minimised to nothing has no interface to point into.
    if (area.width <= 0 || area.height <= 0)
        return;
    // Adding 0.5 and taking the floor rounds to the nearest unit on both sides of zero; a plain
    // cast would pull negative positions towards 0.
    mouseX = static_cast<int>(std::floor(static_cast<float>(x - area.x) / area.width * 640.0f + 0.5f));
    mouseY = static_cast<int>(std::floor(static_cast<float>(y - area.y) / area.height * 480.0f + 0.5f));
    // Stretches x about the centre, 320, by the window's aspect over 4:3. In a 1280x720 window at
    // (0, 0), x = 960 first maps to 480, then to 160 * 1.333 = 213 right of centre, so 533. The
    // left edge becomes -107, outside the interface.
    if (widescreenCenteredProc && widescreenCenteredProc()) {
        float aspect = static_cast<float>(area.width) / area.height;
        mouseX = static_cast<int>(std::floor((mouseX - 320) * aspect / 1.3333334f + 0.5f)) + 320;
    }
}

// ---- Frame ----

void InputSystem::update()
{
    // Cleared before polling, so that text typed during this poll lasts until the next update.
    typedText.clear();
    pollDevices();
    getJoystickState();
    getJoystickBuffer();

    // One time serves both repeats. Each sends at most one line per update and counts its next
    // interval from now, so a long frame causes no burst of missed repeats.
    Time time = now();
    if (repeatKey != -1 && time >= repeatTime) {
        runLine(formatString("keyPress %d 1 1", repeatKey));
        repeatTime = time + repeatInterval();
    }
    if (repeatJoystickButton != -1 && time >= repeatJoystickTime) {
        runLine(formatString("joystickButtonPress %d 1 1", repeatJoystickButton));
        repeatJoystickTime = time + repeatInterval();
    }

    // No backend moves the cursor with a stick: that needs both a joystick
    // and a cursor position the system reports.

    if (joystickEnabledVar.isValid(false) && joystickEnabledVar.hasChanged()) {
        // Drops the joystick's state when the setting is switched, once per change because the
        // changed mark is then cleared.
        clearJoystick();
        joystickEnabledVar.clearChanged();
    }
}

void InputSystem::clearFramePresses()
{
    std::memset(keyPressed, 0, sizeof keyPressed);
    std::memset(mousePressed, 0, sizeof mousePressed);
}

// ---- Life ----

bool InputSystem::init(void* window)
{
    // On failure the initialised flag keeps its value and nothing else runs.
    if (!platformInit(window))
        return false;
    clearSpecific();
    logPrint("Input initialized\n");
    initialised = true;
    return true;
}

void InputSystem::registerSettings()
{
    keyboardTypeVar.setup("loc_keyboardType", "0");
    debugVar.setup("i_debug", "0");
    joystickEnabledVar.setup("i_joystickEnabled", "1");
    joystickRumbleVar.setup("i_joystickRumbleEnabled", "1");
    joystickMouseMoveMultVar.setup("i_joystickMouseMoveMult", "0.5");
    joystickDeadZoneVar.setup("i_joystickDeadZoneMult", "1.0");
    if (!gCommandSystem)
        return;
    // The language is read at each request, so the list follows a later setKeyboardLanguage; with
    // none it is empty.
    gCommandSystem->registerInfoProc("getKeyboardTypes", [this](std::vector<Info>& out) {
        if (!language)
            return;
        for (int i = 0; i < language->getNumKeyboardTypes(); ++i) {
            Info info;
            info.text = language->getKeyboardTypeName(i);
            info.value = formatString("%d", i);
            out.push_back(info);
        }
    });
    // Looks up the global when the command runs, so it acts on whichever system is installed then.
    gCommandSystem->registerCommand(
        "resetJoystickDefaults",
        [](const CommandArgs&) {
            if (gInputSystem)
                gInputSystem->resetJoystickDefaults();
        },
        "", "", "Resets the joystick back to their defaults");
}

// The tables are emptied after the backend has shut down. reset itself sends no release commands
// for keys that were held.
void InputSystem::restart()
{
    shutdown();
    reset();
    init(nullptr);
}

// ---- Seams ----

void InputSystem::setKeyboardLanguage(std::unique_ptr<KeyboardLanguage> newLanguage)
{
    language = std::move(newLanguage);
}

void InputSystem::setScreenAreaProc(std::function<InputScreenArea()> proc) { screenAreaProc = std::move(proc); }

InputScreenArea InputSystem::getScreenArea() const
{
    // The callback wins over the graphics system. With neither, the default area makes the mouse
    // conversion leave positions as they are.
    if (screenAreaProc)
        return screenAreaProc();
    InputScreenArea area;
    if (gGraphicsSystem) {
        gGraphicsSystem->getWindowPosition(area.x, area.y);
        area.width = gGraphicsSystem->getScreenWidth();
        area.height = gGraphicsSystem->getScreenHeight();
    }
    return area;
}

void InputSystem::setWidescreenCenteredProc(std::function<bool()> proc) { widescreenCenteredProc = std::move(proc); }

// ---- Helpers ----

void InputSystem::runLine(const String& line) const
{
    // Without a command system the line is dropped, but the state tables still follow the events.
    if (gCommandSystem)
        gCommandSystem->execute(line, true);
}

// Without a timer the time stands still, so a positive repeat delay never runs out.
Time InputSystem::now() const { return gTimerSystem ? gTimerSystem->getTime() : Time(); }
