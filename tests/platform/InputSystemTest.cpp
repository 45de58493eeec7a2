/*
 * Checks how key, mouse, wheel and joystick input turns into command lines, held and pressed
 * state, typed text and interface positions. The fixture feeds hand-made SDL events or direct
 * calls to a real SdlInputSystem, and recorders registered under the command names gather the
 * lines it runs. A test reads them with take(), which also empties the list, so each check sees
 * what happened since the one before. Time moves through frameAt, which sets the fake clock and
 * then runs one update, so repeats can be checked to the millisecond. The last test needs no
 * fixture and compares the scancode table with the shipped key names.
 */
#include "platform/InputSystem.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "core/CommandSystem.h"
#include "core/SystemInfo.h"
#include "core/TimerSystem.h"
#include "core/Tokenizer.h"
#include "platform/sdl/SdlInputSystem.h"

#include "../support/LogCapture.h"
#include "../support/TestPaths.h"

// Its own namespace: this file shares a compile unit with other tests.
namespace input_system_test {

namespace {

class FakeTimer : public TimerSystem {
  public:
    uint32_t now() override { return ms; }
    // Stores the new reading and then calls the base class's update(), so that what the timer
    // system keeps between frames follows the clock.
    void advanceTo(uint32_t to)
    {
        ms = to;
        update();
    }
    uint32_t ms = 0;
};

class FakeSystemInfo : public SystemInfo {
  public:
    void readSettings() override {}
};

// A few keys of the English key-name file; raw 21 and 44 swap as on a
// German keyboard.
class FakeKeyboard : public KeyboardLanguage {
  public:
    // Switches the swap in mapKey on. Names and characters do not depend on it.
    bool german = false;
    // With the German layout 21 becomes 44 and 44 becomes 21; other codes pass through unchanged,
    // as does everything when the flag is off.
    int mapKey(int raw) override { return !german ? raw : raw == 21 ? 44 : raw == 44 ? 21 : raw; }
    String getKeyName(int key) const override { return key == 35 ? "H" : key == 57 ? "Space" : ""; }
    // An unknown name gives key 2 when a fallback is wanted and -1 when it is not, so the two
    // outcomes can be told apart.
    int getKeyFromName(const String& name, bool fallback) const override
    {
        return name == "H" ? 35 : name == "Space" ? 57 : fallback ? 2 : -1;
    }
    // Characters are single bytes, which is why the accented letter is one code and not a UTF-8
    // pair. Zero means that the key types nothing.
    int getKeyChar(int key, bool shifted) const override
    {
        switch (key) {
        case 35: return shifted ? 'H' : 'h';
        case 2: return shifted ? '!' : '1';
        case 57: return ' ';
        case 3: return shifted ? 0xC9 : 0xE9; // é on the key of 2, as in French
        default: return 0;
        }
    }
    // The count and the names below must agree: the settings test expects one list entry for each
    // index.
    int getNumKeyboardTypes() const override { return 2; }
    String getKeyboardTypeName(int index) const override { return index == 0 ? "US" : "German"; }
};

// Everything but the type, the scancode and the repeat flag stays zero, so the input system has to
// work from the physical key and gets no help from SDL's key symbol.
SDL_Event keyEvent(SDL_Scancode scancode, bool down, bool repeat = false)
{
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.keysym.scancode = scancode;
    event.key.repeat = repeat ? 1 : 0;
    return event;
}

SDL_Event buttonEvent(int sdlButton, bool down, int x, int y)
{
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = static_cast<Uint8>(sdlButton);
    event.button.x = x;
    event.button.y = y;
    return event;
}

// SDL marks a wheel as flipped when its values have the opposite sign, so the same y must then
// scroll the other way.
SDL_Event wheelEvent(int y, bool flipped)
{
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.y = y;
    event.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    return event;
}

// Input with a fake clock, the default repeat timings (0.5 s, then every
// 0.05 s) and the command lines it runs recorded.
class InputSystemTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // Has to come before the registrations below, which go through gCommandSystem.
        createCommandSystem();
        for (const char* name : {"keyPress", "buttonPress", "joystickButtonPress", "mouseScrollUp", "mouseScrollDown"})
            gCommandSystem->registerCommand(
                name,
                [this, name](const CommandArgs& args) {
                    // Joins the name and its arguments with spaces, for example "keyPress 35 1 0".
                    // One recorder serves all five commands, from the scroll commands without
                    // arguments to buttonPress with four.
                    String line = name;
                    for (const String& arg : args)
                        line += " " + arg;
                    lines.push_back(line);
                },
                "", "", "", true, CommandUncheckedArgs);
        timer = new FakeTimer;
        setTimerSystem(timer);
        // Starts the clock at zero, so the times passed to frameAt can be read as milliseconds
        // since the test began.
        timer->advanceTo(0);
        setSystemInfo(new FakeSystemInfo);
        keyboard = new FakeKeyboard;
        // The input system takes ownership of the keyboard. The raw pointer is kept just to change
        // the layout during a test.
        input.setKeyboardLanguage(std::unique_ptr<KeyboardLanguage>(keyboard));
    }
    // Ends the command system while the fixture still exists, because its recorders hold this and
    // write to lines. The input member itself is destroyed later, after these systems.
    void TearDown() override
    {
        destroySystemInfo();
        destroyTimerSystem();
        destroyCommandSystem();
    }
    // The lines run since the last call.
    std::vector<String> take()
    {
        // Swapping with an empty list hands the lines out and clears them in one step.
        std::vector<String> out;
        out.swap(lines);
        return out;
    }
    void frameAt(uint32_t ms)
    {
        // The clock must move before the update, or the repeats would be judged by the time of the
        // previous frame.
        timer->advanceTo(ms);
        input.update();
    }

    using Lines = std::vector<String>;
    // Declared before the input system, so it is there first and goes last, covering the input
    // system's construction and destruction.
    LogCapture log;
    FakeTimer* timer = nullptr;
    FakeKeyboard* keyboard = nullptr;
    SdlInputSystem input;
    Lines lines;
};

TEST_F(InputSystemTest, HeldKeyRepeatsAfterTheDelayThenEveryIntervalUntilReleased)
{
    // The arguments are the key, whether it is down, and whether this is a repeat. The press at 0
    // ms is reported at once, with 0 as the last number.
    input.handleEvent(keyEvent(SDL_SCANCODE_H, true));
    EXPECT_EQ(take(), Lines{"keyPress 35 1 0"});
    // The system's own repeats are not used.
    input.handleEvent(keyEvent(SDL_SCANCODE_H, true, true));
    frameAt(490);
    EXPECT_EQ(take(), Lines{});
    // The delay of 500 ms has passed, so the first repeat comes here, marked by 1 as the last
    // number.
    frameAt(510);
    EXPECT_EQ(take(), Lines{"keyPress 35 1 1"});
    frameAt(540);
    EXPECT_EQ(take(), Lines{});
    // Another 50 ms are over at 570 and again at 630, while 580 is too soon after the repeat at
    // 570. Three frames therefore give two lines.
    frameAt(570);
    frameAt(580);
    frameAt(630);
    EXPECT_EQ(take(), (Lines{"keyPress 35 1 1", "keyPress 35 1 1"}));
    input.handleEvent(keyEvent(SDL_SCANCODE_H, false));
    EXPECT_EQ(take(), Lines{"keyPress 35 0 0"});
    // Long after the release no repeat may come: letting go of the key ends it.
    frameAt(2000);
    EXPECT_EQ(take(), Lines{});
    EXPECT_FALSE(input.isKeyDown(35, false));
}

TEST_F(InputSystemTest, SecondKeyTakesOverTheRepeat)
{
    // H goes down at 0 and would repeat at 500. The key 1 goes down at 300, so the repeat now
    // belongs to it and is due at 800; releasing H must not cancel it.
    input.handleEvent(keyEvent(SDL_SCANCODE_H, true));
    frameAt(300);
    input.handleEvent(keyEvent(SDL_SCANCODE_1, true));
    input.handleEvent(keyEvent(SDL_SCANCODE_H, false));
    take();
    frameAt(700); // H would have repeated by now; 1 not yet
    EXPECT_EQ(take(), Lines{});
    frameAt(810);
    EXPECT_EQ(take(), Lines{"keyPress 2 1 1"});
}

TEST_F(InputSystemTest, ModifiersChangedInTheBackgroundAreBroughtInLine)
{
    // Shift went down while the window was elsewhere: its release only.
    input.handleEvent(keyEvent(SDL_SCANCODE_LSHIFT, false));
    EXPECT_EQ(take(), Lines{});
    // Syncing twice with the same state runs one command, because only a difference from the
    // stored state counts as a press.
    input.syncModifiers(KMOD_LSHIFT);
    input.syncModifiers(KMOD_LSHIFT);
    EXPECT_TRUE(input.isKeyDown(42, false));
    EXPECT_EQ(take(), Lines{"keyPress 42 1 0"});
    // The sync reports the release, so neither the second sync nor the real key-up event that
    // follows may report it again.
    input.syncModifiers(KMOD_NONE);
    input.syncModifiers(KMOD_NONE);
    input.handleEvent(keyEvent(SDL_SCANCODE_LSHIFT, false));
    EXPECT_EQ(take(), Lines{"keyPress 42 0 0"});
    EXPECT_FALSE(input.isKeyDown(42, false));
}

TEST_F(InputSystemTest, MouseButtonsReportPositionAndCommandClickIsTheSecondButton)
{
    // SDL numbers the buttons left 1, middle 2 and right 3, while the commands use left 0, right 1
    // and middle 2. The position follows the button and its state.
    input.handleEvent(buttonEvent(SDL_BUTTON_RIGHT, true, 100, 200));
    input.handleEvent(buttonEvent(SDL_BUTTON_RIGHT, false, 100, 200));
    input.handleEvent(buttonEvent(SDL_BUTTON_MIDDLE, true, 0, 0));
    EXPECT_EQ(take(), (Lines{"buttonPress 1 1 100 200", "buttonPress 1 0 100 200", "buttonPress 2 1 0 0"}));
    // With true the question is whether the button was pressed in this frame, with false whether
    // it is held. Clearing the frame's presses changes the first answer and leaves the second.
    EXPECT_TRUE(input.isMouseButtonDown(2, true));
    input.clearFramePresses();
    EXPECT_FALSE(input.isMouseButtonDown(2, true));
    EXPECT_TRUE(input.isMouseButtonDown(2, false));

    // With the Command key (219) held, a left click counts as button 1. The take() after it drops
    // the line of that key press, so the check below starts with the click.
    input.handleEvent(keyEvent(SDL_SCANCODE_LGUI, true));
    take();
    input.handleEvent(buttonEvent(SDL_BUTTON_LEFT, true, 50, 60));
    // Command let go before the button: the release still matches the press.
    input.handleEvent(keyEvent(SDL_SCANCODE_LGUI, false));
    // The release has to be reported as button 1 although Command is already up. Translated afresh
    // it would release button 0, and button 1 would stay down.
    input.handleEvent(buttonEvent(SDL_BUTTON_LEFT, false, 50, 60));
    EXPECT_EQ(take(), (Lines{"buttonPress 1 1 50 60", "keyPress 219 0 0", "buttonPress 1 0 50 60"}));
    EXPECT_FALSE(input.isMouseButtonDown(1, false));
}

TEST_F(InputSystemTest, OutOfRangeKeysAndButtonsAreNeverDown)
{
    input.onKeyDown(35);
    input.onMouseButton(0, true, true);
    // Numbers outside the tables, on either side, are answered with false. One key and one button
    // are down at this point, so the answer does not come from empty tables.
    EXPECT_FALSE(input.isKeyDown(300, false));
    EXPECT_FALSE(input.isKeyDown(-1, true));
    EXPECT_FALSE(input.isMouseButtonDown(5, true));
    EXPECT_FALSE(input.isMouseButtonDown(-1, false));
    input.onKeyDown(300); // ignored rather than written past the table
    EXPECT_TRUE(input.isKeyDown(35, true));
    // Takes back the press of this frame only; the key itself is still held.
    input.clearKeyPress(35);
    EXPECT_FALSE(input.isKeyDown(35, true));
    EXPECT_TRUE(input.isKeyDown(35, false));
}

TEST_F(InputSystemTest, WindowPositionsMapIntoTheInterfaceSpace)
{
    // The area has its origin at (100, 50) and twice the size of the 640 by 480 interface. The
    // point (740, 530) is (640, 480) from that origin, and half of it is (320, 240).
    input.setScreenAreaProc([] { return InputScreenArea{100, 50, 1280, 960}; });
    input.setMousePositionFromWindow(740, 530);
    int x = 0, y = 0;
    input.getMousePosition(x, y);
    EXPECT_EQ(x, 320);
    EXPECT_EQ(y, 240);
    EXPECT_TRUE(input.isMouseInScreen());

    // SDL reports the same point relative to the window.
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    // The motion event does not include the window's origin, so nothing is subtracted: (1280, 960)
    // is simply halved to (640, 480). That is one past the last position, so the mouse counts as
    // outside.
    motion.motion.x = 1280;
    motion.motion.y = 960;
    input.handleEvent(motion);
    input.getMousePosition(x, y);
    EXPECT_EQ(x, 640);
    EXPECT_EQ(y, 480);
    EXPECT_FALSE(input.isMouseInScreen());

    // Centred on a 16:9 screen the interface is narrower than the window.
    input.setScreenAreaProc([] { return InputScreenArea{0, 0, 1920, 1080}; });
    // The x position is now stretched around the middle by the ratio of the two aspects, 1.7778 to
    // 1.3333. The centre at 960 stays at 320, while 1440 scales to 480 first and is then moved out
    // to 533.
    input.setWidescreenCenteredProc([] { return true; });
    input.setMousePositionFromWindow(960, 540);
    input.getMousePosition(x, y);
    EXPECT_EQ(x, 320);
    input.setMousePositionFromWindow(1440, 540);
    input.getMousePosition(x, y);
    EXPECT_EQ(x, 533); // 480 -> (480 - 320) * 1.7778 / 1.3333 + 320
}

TEST_F(InputSystemTest, TypedTextHoldsCharactersReturnAndBackspaceForOneFrame)
{
    for (SDL_Scancode key : {SDL_SCANCODE_H, SDL_SCANCODE_SPACE, SDL_SCANCODE_RETURN, SDL_SCANCODE_BACKSPACE,
                             SDL_SCANCODE_TAB}) {
        // Text is taken from the press, so each key adds at most one character although it is also
        // released. Tab is handled as well but adds nothing.
        input.handleEvent(keyEvent(key, true));
        input.handleEvent(keyEvent(key, false));
    }
    // Right Shift stays down for the next three keys, which must then give their shifted
    // characters.
    input.handleEvent(keyEvent(SDL_SCANCODE_RSHIFT, true));
    input.handleEvent(keyEvent(SDL_SCANCODE_H, true));
    input.handleEvent(keyEvent(SDL_SCANCODE_1, true));
    input.handleEvent(keyEvent(SDL_SCANCODE_2, true));
    EXPECT_EQ(input.getTypedText(), "h \n\bH!\xC9");
    // The update of the next frame empties the text, so it has to be read before that.
    frameAt(10);
    EXPECT_EQ(input.getTypedText(), "");
}

TEST_F(InputSystemTest, WheelScrollsByTheSignOfItsVerticalPart)
{
    // The rows show that the size of y does not matter: -2 runs one command, just as 1 does. A
    // flipped wheel reverses the direction, and zero runs nothing.
    struct Case {
        int y;
        bool flipped;
        Lines expected;
    };
    const Case cases[] = {
        {1, false, {"mouseScrollUp"}},
        {-2, false, {"mouseScrollDown"}},
        {1, true, {"mouseScrollDown"}},
        {0, false, {}}, // a sideways scroll
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        // The event counts as handled even when it scrolls nothing.
        EXPECT_TRUE(input.handleEvent(wheelEvent(c.y, c.flipped)));
        EXPECT_EQ(take(), c.expected);
    }
    // Called directly, zero scrolls down, since only a positive value means up. Sideways scrolls
    // must therefore be dropped before this call, in the event handling.
    input.onMouseWheel(0);
    EXPECT_EQ(take(), Lines{"mouseScrollDown"});
}

TEST_F(InputSystemTest, KeyboardLayoutMapsThePhysicalKey)
{
    keyboard->german = true;
    input.handleEvent(keyEvent(SDL_SCANCODE_Y, true)); // raw 21 is Z (44) on this layout
    EXPECT_EQ(take(), Lines{"keyPress 44 1 0"});
    // An event of type zero is none the input system knows, so it is reported as not handled.
    EXPECT_FALSE(input.handleEvent(SDL_Event{}));
}

TEST_F(InputSystemTest, JoystickButtonsRepeatLikeKeys)
{
    // The repeats fall at 510, 570 and 630, the delay and the interval being those of the keys.
    // After the release the frame at 700 adds nothing, so button 3 gives one press, three repeats
    // and one release.
    input.onJoystickButton(3, true);
    frameAt(510);
    frameAt(570);
    input.onJoystickButton(4, false); // another button's release leaves the repeat
    frameAt(630);
    input.onJoystickButton(3, false);
    frameAt(700);
    EXPECT_EQ(take(), (Lines{"joystickButtonPress 3 1 0", "joystickButtonPress 3 1 1", "joystickButtonPress 3 1 1",
                             "joystickButtonPress 4 0 0", "joystickButtonPress 3 1 1",
                             "joystickButtonPress 3 0 0"}));
}

TEST_F(InputSystemTest, NamesOfMouseAndJoystickButtons)
{
    EXPECT_EQ(input.getMouseButtonName(0), "LeftMouseButton");
    EXPECT_EQ(input.getMouseButtonName(4), "MouseButton5");
    EXPECT_EQ(input.getMouseButtonName(5), "");
    // The case of the name is ignored. An unknown name gives -1 without the fallback and button 0
    // with it.
    EXPECT_EQ(input.getMouseButtonFromName("rightmousebutton", false), 1);
    EXPECT_EQ(input.getMouseButtonFromName("Nothing", false), -1);
    EXPECT_EQ(input.getMouseButtonFromName("Nothing", true), 0);
    EXPECT_EQ(input.getKeyFromName("Space", false), 57);
    EXPECT_EQ(input.getKeyName(35), "H");

    // A negative index has no name. Buttons 60 and 63 have texts of their own, while 5 is put as a
    // number into a shared pattern; the second argument selects the short form.
    EXPECT_EQ(input.getJoystickButtonName(-1, false), "");
    EXPECT_EQ(input.getJoystickButtonName(60, false), "$$JoystickButtonPovRight$$");
    EXPECT_EQ(input.getJoystickButtonName(63, true), "$$JoystickButtonPovUpShort$$");
    EXPECT_EQ(input.getJoystickButtonName(5, false), "$$JoystickButtonName~<5@@>~$$");
    EXPECT_EQ(input.getJoystickButtonName(5, true), "$$JoystickButtonNameShort~<5@@>~$$");
}

TEST_F(InputSystemTest, SettingsRegisterAndRestartClearsTheTables)
{
    input.registerSettings();
    std::vector<Info> types;
    // The list is filled from the keyboard language: the text is the type's name and the value its
    // index, written as a string.
    gCommandSystem->getInfoList("getKeyboardTypes", types);
    ASSERT_EQ(types.size(), 2u);
    EXPECT_EQ(types[1].text, "German");
    EXPECT_EQ(types[1].value, "1");
    EXPECT_NE(gCommandSystem->findCommand("resetJoystickDefaults"), nullptr);

    EXPECT_TRUE(input.init(nullptr));
    EXPECT_TRUE(input.isInitialised());
    // The key is never released, so without the restart it would still count as held and would
    // repeat at 500 ms. The frame at 1000 shows that neither is left.
    input.onKeyDown(35);
    input.restart();
    EXPECT_FALSE(input.isKeyDown(35, false));
    take();
    frameAt(1000);
    EXPECT_EQ(take(), Lines{}); // the repeat went with the tables
}

// Every key the scancode table produces has a name in the shipped English
// key-name file, so every key a player presses can be bound and shown.
TEST(SdlScancodeTable, EveryKeyItProducesIsNamed)
{
    std::ifstream file(String(VOIDWAKE_SOURCE_DATA) + "/Loc/English/keyNames.loc", std::ios::binary);
    ASSERT_TRUE(file.good());
    std::stringstream bytes;
    bytes << file.rdbuf();
    // The tokenizer is given a pointer into this string, so the string must stay unchanged while
    // the loop below reads from it.
    std::string text = bytes.str();
    Tokenizer tokenizer;
    tokenizer.setBuffer(text.data(), static_cast<int>(text.size()), false);
    std::set<int> named;
    int code = 0;
    // An entry starts with the key's number. The inner loop skips the other tokens of the entry,
    // so that the next readInt finds a number again.
    while (tokenizer.readInt(code, true)) {
        named.insert(code);
        String rest;
        while (tokenizer.readToken(rest, false)) {
        }
    }
    // Makes sure the file was really read through; a loop that stopped early would leave too few
    // names for the comparison to mean anything.
    ASSERT_GT(named.size(), 90u);

    std::set<int> produced;
    for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode) {
        // Zero means that the scancode has no key here, and such scancodes are passed over.
        int key = SdlInputSystem::keyFromScancode(static_cast<SDL_Scancode>(scancode));
        if (key == 0)
            continue;
        produced.insert(key);
        EXPECT_TRUE(named.count(key)) << "scancode " << scancode << " gives unnamed key " << key;
    }
    EXPECT_EQ(produced, named); // and every named key can be typed

    // Comparing the sets cannot show two keys that have changed places, so some are checked one by
    // one. The last entry expects zero for a scancode without a key.
    const std::pair<SDL_Scancode, int> spots[] = {{SDL_SCANCODE_BACKSPACE, 14}, {SDL_SCANCODE_TAB, 15},
                                                  {SDL_SCANCODE_RETURN, 28},    {SDL_SCANCODE_LCTRL, 29},
                                                  {SDL_SCANCODE_H, 35},         {SDL_SCANCODE_GRAVE, 41},
                                                  {SDL_SCANCODE_M, 50},         {SDL_SCANCODE_KP_ENTER, 156},
                                                  {SDL_SCANCODE_UP, 200},       {SDL_SCANCODE_MUTE, 0}};
    for (const auto& spot : spots)
        EXPECT_EQ(SdlInputSystem::keyFromScancode(spot.first), spot.second) << spot.first;
}

} // namespace

}  // namespace input_system_test
