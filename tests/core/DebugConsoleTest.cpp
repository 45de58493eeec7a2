/*
 * Drives the console without a window, keyboard or real clipboard, using small fakes for input,
 * scroll bar, drawing and pasting. Keys reach the console by two paths: update asks the input
 * source whether the grave key just went down and opens or closes the console, while handleKey
 * receives single key events for typing, completion, history and scrolling. The global systems are
 * rebuilt for each test around a temporary folder, which also holds the files console.his and
 * console.run. Several tests restart the debug system midway, because loading and saving the
 * history are tied to its start and shutdown.
 */
#include "core/DebugConsole.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "core/CommandSystem.h"
#include "core/DebugSystem.h"
#include "core/FileSystem.h"
#include "core/UserVarSystem.h"
#include "platform/posix/PosixPlatformSystem.h"

#include "../support/FolderFileSystem.h"
#include "../support/LogCapture.h"

namespace {

// Keys of a US keyboard in the scan-code numbering, and the state the
// console reads each frame.
const std::map<char, int> keyOf = {
    {'a', 30}, {'b', 48}, {'c', 46}, {'d', 32}, {'e', 18}, {'h', 35}, {'i', 23}, {'l', 38},
    {'m', 50}, {'n', 49}, {'o', 24}, {'p', 25}, {'q', 16}, {'r', 19}, {'s', 31}, {'t', 20},
    {'u', 22}, {'v', 47}, {'w', 17}, {'x', 45}, {'1', 2},  {'2', 3},  {'7', 8},  {' ', 57},
};
// While this key is in the held set, the fake keyboard gives capitals.
constexpr int keyLeftShift = 42;

// Shared by reference with the fake input, so a test can change what the console reads after the
// input has been handed over. The mouse starts at 100, 100, which lies inside the console area.
struct ConsoleState {
    std::set<int> pressedThisFrame;
    std::set<int> held;
    int mouseX = 100;
    int mouseY = 100;
};

class FakeInput : public ConsoleInput {
  public:
    // Keeps a reference only, so the state must outlive the input. The fixture ensures this by
    // destroying the debug system in TearDown, before its own members go.
    explicit FakeInput(ConsoleState& state) : state(state) {}
    bool isKeyDown(int key, bool justPressed) const override
    {
        // Two separate sets answer the two questions: a key pressed in this frame toggles
        // something once, a held key such as Control changes the meaning of others.
        return (justPressed ? state.pressedThisFrame : state.held).count(key) > 0;
    }
    int getKeyChar(int key) const override
    {
        // Searches the table backwards, from key code to character. Shift turns letters into
        // capitals and leaves digits alone, since toupper does not change them. A key that is not
        // in the table gives 0, which means no character.
        for (const auto& entry : keyOf)
            if (entry.second == key)
                return state.held.count(keyLeftShift) ? std::toupper(entry.first) : entry.first;
        return 0;
    }
    void getMousePosition(int& x, int& y) const override
    {
        x = state.mouseX;
        y = state.mouseY;
    }

  private:
    ConsoleState& state;
};

// Keeps its position inside 0 .. count - visible, as the widget does.
class FakeScrollBar : public ConsoleScrollBar {
  public:
    void setRange(int itemCount, int visibleCount) override
    {
        count = itemCount;
        visible = visibleCount;
        // Sets the old position again so that it is limited to the new range, which is why count
        // and visible are stored first.
        setPosition(position);
    }
    void scrollBy(int lines) override { setPosition(position + lines); }
    int getPosition() const override { return position; }
    // With 21 items and 14 visible the highest position is 7, and with fewer items than fit it is
    // 0. scrollToEnd relies on this: it passes the full count and lets it be cut down.
    void setPosition(int to) override { position = std::max(0, std::min(to, std::max(0, count - visible))); }
    void scrollToEnd() override { setPosition(count); }
    void update(float elapsed) override { updated = elapsed; }
    // Looks at x alone, so the bar also claims clicks below the console area, which a mouse test
    // depends on.
    bool handleMouseButton(int, bool, int x, int) override { return x >= 630; }
    void draw() override { ++draws; }

    int count = 0;
    int visible = 0;
    int position = 0;
    float updated = 0.0f;
    int draws = 0;
};

struct DrawnText {
    int x, y;
    String text;
};

// Stores the calls in the order they are made, so the index of an entry is also its place in the
// drawing order: background, input line, then the lines of the scroll-back.
class FakeDrawer : public ConsoleDrawer {
  public:
    explicit FakeDrawer(std::vector<DrawnText>& out) : out(out) {}
    void drawBackground(int x, int y, int width, int height) override
    {
        out.push_back({x, y, formatString("background %dx%d", width, height)});
    }
    void drawText(int x, int y, const String& text) override { out.push_back({x, y, text}); }
    // A visible mark, so the expected input line also shows where the cursor is put.
    String getCursorText() override { return "_"; }

  private:
    std::vector<DrawnText>& out;
};

// Replaces only the pasting; everything else is left to the platform class.
class ClipboardPlatform : public PosixPlatformSystem {
  public:
    void pasteFromClipboard(void*, String& text) override { text = clipboard; }
    String clipboard;
};

// Sets up the real global systems for a test, with fakes only at the edges. The console is
// switched on through ui_enableConsole but still closed, and initConsole has not been called, so
// no history file is read or written until a test asks for it.
class DebugConsoleTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // A writable array, because mkdtemp replaces the X characters in place.
        char pattern[] = "/tmp/vw_console_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        auto* vars = new UserVarSystemBase;
        UserVarSystemBase::setInstance(vars);
        vars->setReady(true);
        // The debug system is created last, after the variables, commands and files it works with.
        // TearDown goes the opposite way.
        createCommandSystem();
        setFileSystem(new FolderFileSystem(folder));
        gFileSystem->setupFolders("");
        startDebugSystem();
        gUserVarSystem->setVar("ui_enableConsole", "1");
    }

    void TearDown() override
    {
        // Has to come first: a console that was started writes its history when the debug system
        // is destroyed, and that needs the file system and the folder. The folder itself is
        // removed last.
        destroyDebugSystem();
        destroyFileSystem();
        destroyCommandSystem();
        destroyUserVarSystem();
        std::filesystem::remove_all(folder.c_str());
    }

    // Kept apart from SetUp so that a test can destroy the debug system and start another in the
    // same folder. Every new one gets its own input object over the same shared state.
    void startDebugSystem()
    {
        createDebugSystem();
        gDebugSystem->init();
        gDebugSystem->setConsoleInput(std::make_unique<FakeInput>(state));
    }

    // One frame in which key went down.
    void frameWithKey(int key)
    {
        // The key counts as just pressed for this one update. If it stayed in the set, the next
        // frame would see grave again and toggle the console back.
        state.pressedThisFrame = {key};
        gDebugSystem->update(0.016f);
        state.pressedThisFrame.clear();
    }

    void openConsole()
    {
        // Grave toggles, so pressing it while the console is open would close it.
        if (!gDebugSystem->isOpen())
            frameWithKey(ConsoleKey::grave);
        ASSERT_TRUE(gDebugSystem->isOpen());
    }

    void press(int key)
    {
        // The press is followed by the release, as from a real keyboard, so a test would notice if
        // a release typed something too.
        gDebugSystem->handleKey(key, true);
        gDebugSystem->handleKey(key, false);
    }

    void type(const String& text)
    {
        for (char c : text) {
            // Stops with the missing character's name, where the lookup below would throw.
            ASSERT_TRUE(keyOf.count(c)) << c;
            press(keyOf.at(c));
        }
    }

    void enter(const String& text)
    {
        type(text);
        press(ConsoleKey::enter);
    }

    void registerCommand(const String& name, bool hidden = false)
    {
        // The name is captured by value, because the handler runs long after this call has
        // returned. Both arguments are optional, so a line with none still runs.
        gCommandSystem->registerCommand(
            name,
            [this, name](const CommandArgs& args) {
                ran.push_back({name, args});
            },
            "SS", "a b", "test", hidden);
    }

    // Newest line first, and each entry still ends in its line break.
    std::vector<String> history() const
    {
        const auto& h = gDebugSystem->getHistory();
        return std::vector<String>(h.begin(), h.end());
    }

    String historyFile() const
    {
        // Opened as binary so line ends are compared as stored. A missing file reads as empty
        // text.
        std::ifstream in((folder + "/console.his").c_str(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    void writeHistoryFile(const String& text) const
    {
        std::ofstream out((folder + "/console.his").c_str(), std::ios::binary);
        out << text;
    }

    String folder;
    ConsoleState state;
    // Command runs in order, each with its registered name and arguments.
    std::vector<std::pair<String, CommandArgs>> ran;
};

// ---- Opening and closing ----

TEST_F(DebugConsoleTest, GraveTogglesOnlyWhileTheInterfaceAllowsOpeningButAlwaysCloses)
{
    struct Case {
        const char* name;
        bool startOpen;
        const char* enable; // null: the variable does not exist
        bool grave;
        bool expectOpen;
    };
    // The variable is consulted only for opening: with "0", or without the variable, grave leaves
    // a closed console closed, yet an open one still closes. Otherwise switching it off could trap
    // the player in an open console.
    const Case cases[] = {
        {"opens", false, "1", true, true},
        {"disabled stays closed", false, "0", true, false},
        {"no interface stays closed", false, nullptr, true, false},
        {"closes while disabled", true, "0", true, false},
        {"closes", true, "1", true, false},
        {"no key keeps it open", true, "1", false, true},
        {"no key keeps it closed", false, "1", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture has already set ui_enableConsole, but one case needs a store without it, so
        // both systems are replaced. The debug system goes first, as it uses the store.
        destroyDebugSystem();
        destroyUserVarSystem();
        UserVarSystemBase::setInstance(new UserVarSystemBase);
        gUserVarSystem->setReady(true);
        startDebugSystem();
        std::vector<bool> handlerCalls;
        gDebugSystem->setKeyHandlerProc([&](bool install) { handlerCalls.push_back(install); });
        if (c.startOpen) {
            // Opening requires the variable, so it is set to "1" here and changed to the value of
            // the case only once the console is open.
            gUserVarSystem->setVar("ui_enableConsole", "1");
            openConsole();
        }
        // Drops the call made by opening the console during preparation, leaving only what the
        // frame below causes.
        handlerCalls.clear();
        if (c.enable)
            gUserVarSystem->setVar("ui_enableConsole", c.enable);

        if (c.grave)
            frameWithKey(ConsoleKey::grave);
        else
            gDebugSystem->update(0.016f);

        EXPECT_EQ(gDebugSystem->isOpen(), c.expectOpen);
        std::vector<bool> expectCalls;
        // The handler hears only about a change: one call with true on opening, one with false on
        // closing, none when the state stays the same.
        if (c.expectOpen != c.startOpen)
            expectCalls.push_back(c.expectOpen);
        EXPECT_EQ(handlerCalls, expectCalls);
        // With false as its last argument findOrCreate only looks and gives null if there is
        // nothing. This shows that asking for a missing variable during the frame did not create
        // it.
        EXPECT_EQ(gUserVarSystem->findOrCreate("ui_enableConsole", "", false) != nullptr,
                  c.enable != nullptr);
    }
}

// Escape arrives through handleKey, while grave is read in update. Both ways out must take the key
// handler away, or keys would go on reaching a closed console.
TEST_F(DebugConsoleTest, EscapeClosesAndRemovesTheKeyHandler)
{
    std::vector<bool> handlerCalls;
    gDebugSystem->setKeyHandlerProc([&](bool install) { handlerCalls.push_back(install); });
    openConsole();
    EXPECT_TRUE(gDebugSystem->handleKey(ConsoleKey::escape, true));
    EXPECT_FALSE(gDebugSystem->isOpen());
    EXPECT_EQ(handlerCalls, (std::vector<bool>{true, false}));
}

TEST_F(DebugConsoleTest, WithoutAnInputSourceTheFrameDoesNothing)
{
    // Null is a valid input source, so update has to check for it before asking about the grave
    // key.
    gDebugSystem->setConsoleInput(nullptr);
    gDebugSystem->update(0.5f);
    EXPECT_FALSE(gDebugSystem->isOpen());
}

TEST_F(DebugConsoleTest, OpenConsoleSwallowsEveryKeyButPause)
{
    const int keys[] = {ConsoleKey::escape,
                        ConsoleKey::grave,
                        ConsoleKey::tab,
                        ConsoleKey::home,
                        ConsoleKey::up,
                        ConsoleKey::pause,
                        30,
                        255};
    for (int key : keys) {
        for (bool pressed : {false, true}) {
            SCOPED_TRACE(testing::Message() << "key " << key << " pressed " << pressed);
            // Repeated for every event, because the Escape in the list closes the console and
            // would spoil the keys after it. Only pause gives false, which leaves it for whoever
            // else handles keys.
            openConsole();
            EXPECT_EQ(gDebugSystem->handleKey(key, pressed), key != ConsoleKey::pause);
        }
    }
    gDebugSystem->handleKey(ConsoleKey::escape, true);
    ASSERT_FALSE(gDebugSystem->isOpen());
    // Once closed, the console must neither consume the key nor type it: 30 is the letter a, which
    // would show in the input.
    const String before = gDebugSystem->getInput();
    EXPECT_FALSE(gDebugSystem->handleKey(30, true));
    EXPECT_EQ(gDebugSystem->getInput(), before);
}

// Here grave comes through handleKey, where it is consumed without effect. Closing is left to
// update, and if both reacted, one key press could act twice.
TEST_F(DebugConsoleTest, GraveTypesNothingWhileOpen)
{
    openConsole();
    type("ab");
    press(ConsoleKey::grave);
    EXPECT_EQ(gDebugSystem->getInput(), "ab");
    EXPECT_TRUE(gDebugSystem->isOpen());
}

// ---- Editing and entering lines ----

TEST_F(DebugConsoleTest, TypedKeysEditTheInput)
{
    // Shift counts only while it is held, so just the c becomes a capital. Two backspaces take off
    // the x and the blank, turning "abC1 x" into "abC1".
    openConsole();
    type("ab");
    state.held.insert(keyLeftShift);
    type("c");
    state.held.clear();
    gDebugSystem->handleKey(keyLeftShift, true); // a key without a character adds nothing
    type("1 x");
    EXPECT_EQ(gDebugSystem->getInput(), "abC1 x");
    press(ConsoleKey::backspace);
    press(ConsoleKey::backspace);
    EXPECT_EQ(gDebugSystem->getInput(), "abC1");
    // Six presses for four characters: the last two meet an empty input and must do nothing.
    for (int i = 0; i < 6; ++i)
        press(ConsoleKey::backspace);
    EXPECT_EQ(gDebugSystem->getInput(), "");
}

TEST_F(DebugConsoleTest, TypedLineRunsTheCommandAndIsEchoedAtDeveloperLevel)
{
    registerCommand("echo");
    // The capture is a console in its own right: it gets its own input source, frame and keys
    // directly, not through the fixture's helpers, and what it prints can be read from it
    // afterwards.
    LogCapture log;
    log.setConsoleInput(std::make_unique<FakeInput>(state));
    gUserVarSystem->setVar("ui_enableConsole", "1");
    state.pressedThisFrame = {ConsoleKey::grave};
    log.update(0.016f);
    state.pressedThisFrame.clear();
    ASSERT_TRUE(log.isOpen());
    for (char c : String("echo hi"))
        log.handleKey(keyOf.at(c), true);
    log.handleKey(ConsoleKey::enter, true);

    ASSERT_EQ(ran.size(), 1u);
    EXPECT_EQ(ran[0].first, "echo");
    EXPECT_EQ(ran[0].second, (CommandArgs{"hi"}));
    EXPECT_EQ(log.texts(LogDeveloperLevel), (std::vector<String>{"echo hi\n"}));
    EXPECT_EQ(log.getInput(), "");
    // An index of -1 means that no history entry is selected, the state after each entered line.
    // The stored line keeps its line break, although the input field never showed one.
    EXPECT_EQ(log.getHistoryIndex(), -1);
    ASSERT_EQ(log.getHistory().size(), 1u);
    EXPECT_EQ(log.getHistory()[0], "echo hi\n");
}

TEST_F(DebugConsoleTest, LinesShowOrSetUserVariablesBeforeTryingCommands)
{
    registerCommand("echo");
    registerCommand("hiddenCmd", true);
    registerCommand("testVar"); // the variable of that name wins
    gUserVarSystem->setVar("testVar", "5");
    gUserVarSystem->setVar("password", "hunter2");
    gUserVarSystem->setSecret("password", true);
    struct Case {
        const char* line;
        std::vector<String> printed; // at the developer level
        const char* value;           // of testVar afterwards
        const char* command;         // that ran, or null
    };
    // A line is tried as a variable first. The name alone prints the name as typed with its value,
    // and asterisks for a secret. With an argument, the variable takes the first one, so "4 2" in
    // quotes goes in whole and "extra" is ignored. Only a name that is no variable goes on to the
    // commands, where a hidden command does not run and an unknown name stays silent.
    const Case cases[] = {
        {"testVar\n", {"testVar - 5\n"}, "5", nullptr},
        {"TESTVAR\n", {"TESTVAR - 5\n"}, "5", nullptr},
        {"testVar 7\n", {}, "7", nullptr},
        {"testVar \"4 2\" extra\n", {}, "4 2", nullptr},
        {"password\n", {"password - ********\n"}, "5", nullptr},
        {"noSuchName 3\n", {}, "5", nullptr},
        {"echo 1\n", {}, "5", "echo"},
        {"hiddenCmd\n", {}, "5", nullptr},
        {"\n", {}, "5", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Reset for each case, since some lines change the variable.
        gUserVarSystem->setVar("testVar", "5");
        ran.clear();
        LogCapture log;
        gDebugSystem->runConsoleLine(c.line);
        EXPECT_EQ(log.texts(LogDeveloperLevel), c.printed);
        EXPECT_TRUE(log.texts(LogWarningLevel).empty());
        EXPECT_TRUE(log.texts(LogErrorLevel).empty());
        EXPECT_EQ(gUserVarSystem->getStringVar("testVar"), c.value);
        if (c.command) {
            ASSERT_EQ(ran.size(), 1u);
            EXPECT_EQ(ran[0].first, c.command);
        } else {
            EXPECT_TRUE(ran.empty());
        }
    }
    // Giving an unknown name a value must not create a variable, or each typing mistake would
    // leave one behind.
    EXPECT_EQ(gUserVarSystem->findOrCreate("noSuchName", "", false), nullptr);
}

TEST_F(DebugConsoleTest, ControlVPastesOneLineAndPlainVTypes)
{
    auto* platform = new ClipboardPlatform;
    // The tab arrives as a blank and the line end is dropped, so pasting cannot enter the line by
    // itself. The quotes are kept.
    platform->clipboard = "say\t\"hi\"\r\n";
    setPlatformSystem(platform);
    openConsole();
    type("x ");
    // Either Control key works, and while one is held the v is not typed. The result is the pasted
    // text twice, followed by the plain v pressed after release.
    state.held = {ConsoleKey::rightControl};
    press(ConsoleKey::v);
    state.held = {ConsoleKey::leftControl};
    press(ConsoleKey::v);
    state.held.clear();
    press(ConsoleKey::v);
    EXPECT_EQ(gDebugSystem->getInput(), "x say \"hi\"say \"hi\"v");
    // The platform was installed by this test only, and TearDown does not remove it.
    destroyPlatformSystem();
}

// ---- Completion ----

TEST_F(DebugConsoleTest, TabWalksCommandsThenVariablesThenNothingThenStartsAgain)
{
    for (const char* name : {"printvars", "printcommands", "quit", "printmem"})
        registerCommand(name);
    registerCommand("prsecret", true); // hidden commands are never offered
    gUserVarSystem->setVar("profile", "0");
    gUserVarSystem->setVar("prVolume", "1");
    openConsole();
    type("pr");
    // Commands come first, then variables, both sorted without regard to case, so profile stands
    // before prVolume. The empty offer marks the end of the round, and the next Tab begins again
    // with the commands. The typed "pr" stays untouched throughout, because it is the text being
    // matched; an offer written into the input would narrow the next search.
    const std::vector<String> expected = {"printcommands", "printmem", "printvars",    "profile",
                                          "prVolume",      "",         "printcommands"};
    for (const String& offer : expected) {
        press(ConsoleKey::tab);
        EXPECT_EQ(gDebugSystem->getCompletion(), offer);
        EXPECT_EQ(gDebugSystem->getInput(), "pr");
    }
}

TEST_F(DebugConsoleTest, BackspaceDropsTheOfferAndOtherKeysAcceptIt)
{
    registerCommand("printmem");
    gUserVarSystem->setVar("profile", "0");
    openConsole();
    type("pr");
    press(ConsoleKey::tab);
    // printmem is the only matching command, so the second Tab moves on to the variables and
    // isCompletingCommands turns false.
    press(ConsoleKey::tab); // now offering the variable
    ASSERT_EQ(gDebugSystem->getCompletion(), "profile");
    ASSERT_FALSE(gDebugSystem->isCompletingCommands());
    // With an offer showing, backspace removes the offer and not a character, so "pr" stays. It
    // also sets the search back to commands, which is why the next Tab offers printmem again.
    press(ConsoleKey::backspace);
    EXPECT_EQ(gDebugSystem->getInput(), "pr");
    EXPECT_EQ(gDebugSystem->getCompletion(), "");
    EXPECT_TRUE(gDebugSystem->isCompletingCommands());

    press(ConsoleKey::tab);
    // The first character after an offer makes the offer the input and is then added, which gives
    // "printmem" and then "printmem 2".
    type(" 2");
    EXPECT_EQ(gDebugSystem->getInput(), "printmem 2");
    EXPECT_EQ(gDebugSystem->getCompletion(), "");
}

// Enter takes the offer as the line. The history therefore holds the completed name and not the
// typed "pr", and the offer is gone for the next line.
TEST_F(DebugConsoleTest, EnterRunsTheOfferedCompletion)
{
    registerCommand("printmem");
    openConsole();
    type("pr");
    press(ConsoleKey::tab);
    press(ConsoleKey::enter);
    ASSERT_EQ(ran.size(), 1u);
    EXPECT_EQ(ran[0].first, "printmem");
    EXPECT_EQ(history(), (std::vector<String>{"printmem\n"}));
    EXPECT_EQ(gDebugSystem->getCompletion(), "");
}

// ---- History ----

TEST_F(DebugConsoleTest, RepeatedLinesAreStoredOnce)
{
    struct Case {
        std::vector<String> entered;
        std::vector<String> stored; // newest first
    };
    // Only the newest entry is compared with the new line: "a", "d", "a" keeps both a lines
    // because d lies between them. The lines name neither a command nor a variable and are stored
    // all the same.
    const Case cases[] = {
        {{"a", "a"}, {"a\n"}},
        {{"a", "d", "a"}, {"a\n", "d\n", "a\n"}},
        {{"a", "d", "d", "d"}, {"d\n", "a\n"}},
    };
    for (const Case& c : cases) {
        // A new debug system starts with an empty history, as initConsole is not called and no
        // file is read.
        destroyDebugSystem();
        startDebugSystem();
        openConsole();
        for (const String& line : c.entered)
            enter(line);
        EXPECT_EQ(history(), c.stored);
    }
}

TEST_F(DebugConsoleTest, UpAndDownWalkTheHistoryWithinItsEnds)
{
    struct Step {
        int key;
        const char* input;
        int index;
    };
    // With nothing to recall, both keys leave the index at -1 and empty the input.
    const std::vector<Step> emptyHistory = {
        {ConsoleKey::up, "", -1},
        {ConsoleKey::down, "", -1},
    };
    // Index 0 is the newest line and 2 the oldest of three. A further Up at the oldest stays
    // there, and Down from the newest goes back to -1 with an empty input. The first step shows
    // that Down at -1 also clears the half-typed text. Recalled text comes without the line break
    // it is stored with.
    const std::vector<Step> threeLines = {
        {ConsoleKey::down, "", -1},   {ConsoleKey::up, "ccc", 0}, {ConsoleKey::up, "d", 1},
        {ConsoleKey::up, "aa", 2},    {ConsoleKey::up, "aa", 2},  {ConsoleKey::down, "d", 1},
        {ConsoleKey::down, "ccc", 0}, {ConsoleKey::down, "", -1}, {ConsoleKey::down, "", -1},
    };
    struct Case {
        std::vector<String> entered;
        std::vector<Step> steps;
    };
    const Case cases[] = {{{}, emptyHistory}, {{"aa", "d", "ccc"}, threeLines}};
    for (const Case& c : cases) {
        destroyDebugSystem();
        startDebugSystem();
        openConsole();
        for (const String& line : c.entered)
            enter(line);
        type("xx"); // a half-typed line is replaced
        for (size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(i);
            press(c.steps[i].key);
            EXPECT_EQ(gDebugSystem->getInput(), c.steps[i].input);
            EXPECT_EQ(gDebugSystem->getHistoryIndex(), c.steps[i].index);
        }
    }
}

// An offer belongs to the text it completes. Up replaces that text, so the offer must go too, or
// the next character typed would accept printmem in place of the recalled line.
TEST_F(DebugConsoleTest, RecallingDropsAnOffer)
{
    registerCommand("printmem");
    openConsole();
    enter("d");
    type("pr");
    press(ConsoleKey::tab);
    press(ConsoleKey::up);
    EXPECT_EQ(gDebugSystem->getInput(), "d");
    EXPECT_EQ(gDebugSystem->getCompletion(), "");
    EXPECT_TRUE(gDebugSystem->isCompletingCommands());
}

TEST_F(DebugConsoleTest, HistoryKeepsAtMostMaxConsoleHistoryLines)
{
    struct Case {
        const char* limit;
        int entered;
        std::vector<String> stored;
    };
    // Five lines with a limit of 3 leave the newest three. Zero and negative limits still keep one
    // line, so the line just entered can be recalled under any setting.
    const Case cases[] = {
        {"3", 5, {"l5\n", "l4\n", "l3\n"}}, {"1", 3, {"l3\n"}}, {"0", 2, {"l2\n"}}, {"-4", 2, {"l2\n"}},
        {"100", 2, {"l2\n", "l1\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        destroyDebugSystem();
        startDebugSystem();
        gUserVarSystem->setVar("d_maxConsoleHistory", c.limit);
        for (int i = 1; i <= c.entered; ++i)
            gDebugSystem->addHistory(formatString("l%d\n", i));
        EXPECT_EQ(history(), c.stored);
    }
}

TEST_F(DebugConsoleTest, LoweredLimitTrimsAtTheNextLine)
{
    for (int i = 1; i <= 5; ++i)
        gDebugSystem->addHistory(formatString("l%d\n", i));
    // Changing the variable alone removes nothing. The next addHistory does, and it must be able
    // to drop several lines at once: six become two.
    gUserVarSystem->setVar("d_maxConsoleHistory", "2");
    gDebugSystem->addHistory("l6\n");
    EXPECT_EQ(history(), (std::vector<String>{"l6\n", "l5\n"}));
}

// New lines go in at the front and push the selected entry back, so the index has to move with it.
// After the two Up presses the index is 1, at "a", and when x arrives "a" moves to 2. When y
// arrives the limit of 3 drops "a", and the index stays at 2, now the oldest line "d", which a
// further Up recalls.
TEST_F(DebugConsoleTest, ARecalledEntryStaysSelectedAsLinesArrive)
{
    gUserVarSystem->setVar("d_maxConsoleHistory", "3");
    openConsole();
    enter("a");
    enter("d");
    press(ConsoleKey::up);
    press(ConsoleKey::up);
    ASSERT_EQ(gDebugSystem->getHistoryIndex(), 1);
    gDebugSystem->addHistory("x\n");
    EXPECT_EQ(gDebugSystem->getHistoryIndex(), 2);
    gDebugSystem->addHistory("y\n"); // "a" is dropped: the index stays in range
    EXPECT_EQ(gDebugSystem->getHistoryIndex(), 2);
    press(ConsoleKey::up);
    EXPECT_EQ(gDebugSystem->getInput(), "d");
}

// ---- console.his ----

TEST_F(DebugConsoleTest, HistoryFileRoundTripsWithQuotesReduced)
{
    // Starting the console reads console.his, and also allows the debug system to write the file
    // when it ends, even if there was none before.
    gDebugSystem->initConsole();
    EXPECT_TRUE(gDebugSystem->getHistory().empty()); // no file yet
    for (const char* line : {"first\n", "say \"two words\" x\n", "a   b // note\n", "last\n"})
        gDebugSystem->addHistory(line);
    destroyDebugSystem();
    // The file is written oldest line first, the opposite of the order in memory, and with the
    // lines exactly as entered.
    EXPECT_EQ(historyFile(), "first\nsay \"two words\" x\na   b // note\nlast\n");

    startDebugSystem();
    gDebugSystem->initConsole();
    // Reading splits a line into words and joins them with single blanks, so quotes, extra blanks
    // and the comment are lost: "a   b // note" comes back as "a b". The second file therefore
    // differs from the first.
    EXPECT_EQ(history(), (std::vector<String>{"last\n", "a b\n", "say two words x\n", "first\n"}));
    destroyDebugSystem();
    EXPECT_EQ(historyFile(), "first\nsay two words x\na b\nlast\n");
    startDebugSystem();
}

TEST_F(DebugConsoleTest, HistoryFileKeepsTheLimitAndSkipsBlankLines)
{
    gUserVarSystem->setVar("d_maxConsoleHistory", "2");
    // The file runs from oldest to newest, so with a limit of 2 it is "one" that is dropped. Empty
    // and blank lines do not use up the limit, and the comment and carriage return around "two"
    // disappear.
    writeHistoryFile("one\n\n   \n/* c */ two\r\nthree\n");
    gDebugSystem->initConsole();
    EXPECT_EQ(history(), (std::vector<String>{"three\n", "two\n"}));
}

TEST_F(DebugConsoleTest, LinesThatSetASecretNeverReachTheHistoryOrItsFile)
{
    registerCommand("setUserVar");
    gUserVarSystem->setVar("password", "");
    // The mark is set before the history is loaded, because a line is recognised by whether the
    // variable it sets is secret.
    gUserVarSystem->setSecret("password", true);
    // A variable whose name is the beginning of the secret one. Its line must be kept, so names
    // have to match whole.
    gUserVarSystem->setVar("pa", "0");
    // The second line was saved with a value in it, so the filter has to work on loading as well
    // as on entering.
    writeHistoryFile("older\npassword fromAnOldFile\n");
    gDebugSystem->initConsole();
    openConsole();
    // The line takes effect as usual and is only kept out of the history. The same goes for
    // setting the variable through setUserVar, in any spelling of its case. The name alone shows
    // no value and is therefore stored.
    enter("password hunter");
    EXPECT_EQ(gUserVarSystem->getStringVar("password"), "hunter");
    enter("setuservar password hunter");
    enter("password");
    enter("pa 1");
    EXPECT_EQ(history(), (std::vector<String>{"pa 1\n", "password\n", "older\n"}));
    destroyDebugSystem();
    EXPECT_EQ(historyFile(), "older\npassword\npa 1\n");
    EXPECT_EQ(historyFile().find("hunter"), String::npos);
    startDebugSystem();
}

// ---- console.run ----

TEST_F(DebugConsoleTest, StartLinesRunAsTypedOnlyWhileTheConsoleIsEnabled)
{
    registerCommand("echo");
    struct Case {
        const char* what;
        const char* enabled;
        const char* file; // null: none
        std::vector<String> echoed;
        const char* value; // of testVar afterwards
    };
    // The first file mixes both kinds of line end, blank lines, a comment, trailing blanks and a
    // last line without an end; the two echo commands and the variable must still come through.
    // With the console off nothing in the file runs, not even the line that sets a variable.
    const Case cases[] = {
        {"every kind of line", "1", "echo one\r\n\n   \n// echo note\ntestVar 7  \necho \"two words\"", {"one", "two words"},
         "7"},
        {"console off", "0", "echo one\ntestVar 7\n", {}, "5"},
        {"no file", "1", nullptr, {}, "5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The file of the case before would otherwise still be there, and the last case needs it
        // to be missing.
        std::filesystem::remove((folder + "/console.run").c_str());
        if (c.file)
            std::ofstream((folder + "/console.run").c_str(), std::ios::binary) << c.file;
        gUserVarSystem->setVar("ui_enableConsole", c.enabled);
        gUserVarSystem->setVar("testVar", "5");
        ran.clear();
        gDebugSystem->runStartLines();
        std::vector<String> echoed;
        for (const auto& command : ran) {
            ASSERT_EQ(command.first, "echo");
            // One argument each, so the quoted "two words" stayed together.
            ASSERT_EQ(command.second.size(), 1u);
            echoed.push_back(command.second[0]);
        }
        EXPECT_EQ(echoed, c.echoed);
        EXPECT_EQ(gUserVarSystem->getStringVar("testVar"), c.value);
        // Lines the player did not type are not offered again.
        EXPECT_TRUE(history().empty());
    }
}

TEST_F(DebugConsoleTest, ADebugSystemThatNeverStartedTheConsoleLeavesTheFileAlone)
{
    writeHistoryFile("kept\n");
    // Gives the history something that would be written, so an unchanged file shows that saving
    // was skipped and not that there was nothing to save.
    gDebugSystem->addHistory("other\n");
    destroyDebugSystem();
    EXPECT_EQ(historyFile(), "kept\n");

    // And a started one writes once, at its own shutdown.
    startDebugSystem();
    gDebugSystem->initConsole();
    // The history is saved here. The destruction below must not save again, or it would overwrite
    // the text written in between.
    gDebugSystem->shutdown();
    writeHistoryFile("changed\n");
    destroyDebugSystem();
    EXPECT_EQ(historyFile(), "changed\n");
    startDebugSystem();
}

// ---- Start, scrolling, mouse, drawing ----

TEST_F(DebugConsoleTest, LateStartScrollsToTheEndAndAnnouncesItself)
{
    gUserVarSystem->setVar("developer", "0"); // the announcement is a plain line
    for (int i = 0; i < 20; ++i)
        gDebugSystem->printPlain(formatString("line %d\n", i));
    // The test keeps the pointer to read the bar's values and does not delete it.
    auto* bar = new FakeScrollBar;
    gDebugSystem->setScrollBar(bar);
    gDebugSystem->initConsole();
    EXPECT_EQ(gDebugSystem->getLines().front(), "Debug system started\n");
    // The twenty lines were printed before there was a bar, so the start has to hand over the full
    // count: 20 and the announcement make 21. With 14 visible, the end is at position 7. The
    // announcement is the newest line, and the newest stands at the front.
    EXPECT_EQ(bar->count, 21);
    EXPECT_EQ(bar->visible, 14);
    EXPECT_EQ(bar->position, 21 - 14);
}

TEST_F(DebugConsoleTest, KeysAndTheWheelScrollTheScrollBack)
{
    for (int i = 0; i < 40; ++i)
        gDebugSystem->printPlain(formatString("line %d\n", i));
    auto* bar = new FakeScrollBar;
    gDebugSystem->setScrollBar(bar);
    gDebugSystem->initConsole();
    openConsole();
    // Taken from the bar's own count, so the steps do not depend on how many lines the scroll-back
    // keeps.
    const int end = bar->count - 14;
    struct Step {
        const char* name;
        int key; // 0: the wheel
        bool wheelUp;
        int mouseX, mouseY;
        bool consumed;
        int position;
    };
    // Every step starts where the one before it stopped. A page moves 10 lines and one turn of the
    // wheel moves 1. The wheel counts only over the console: 639 and 239 are the last positions
    // inside, 640 and 240 the first outside, and there the event is not consumed.
    const Step steps[] = {
        {"page up", ConsoleKey::pageUp, false, 0, 0, true, end - 10},
        {"wheel up", 0, true, 639, 0, true, end - 11},
        {"wheel down", 0, false, 0, 239, true, end - 10},
        {"wheel below the console", 0, true, 100, 240, false, end - 10},
        {"wheel right of the console", 0, true, 640, 100, false, end - 10},
        {"home", ConsoleKey::home, false, 0, 0, true, 0},
        {"page down", ConsoleKey::pageDown, false, 0, 0, true, 10},
        {"end", ConsoleKey::end, false, 0, 0, true, end},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        state.mouseX = step.mouseX;
        state.mouseY = step.mouseY;
        if (step.key)
            EXPECT_TRUE(gDebugSystem->handleKey(step.key, true));
        else
            EXPECT_EQ(gDebugSystem->handleMouseWheel(step.wheelUp), step.consumed);
        EXPECT_EQ(bar->position, step.position);
    }
    // The frame time is passed on to the bar unchanged.
    gDebugSystem->update(0.25f);
    EXPECT_FLOAT_EQ(bar->updated, 0.25f);

    // A closed console leaves the wheel to others even with the mouse over its area, and its bar
    // does not move.
    gDebugSystem->handleKey(ConsoleKey::escape, true);
    state.mouseX = 10;
    state.mouseY = 10;
    EXPECT_FALSE(gDebugSystem->handleMouseWheel(true));
    EXPECT_EQ(bar->position, end);
}

TEST_F(DebugConsoleTest, MouseButtonsOverTheConsoleOrItsBarAreConsumed)
{
    gDebugSystem->setScrollBar(new FakeScrollBar); // takes clicks at x >= 630
    struct Case {
        bool open;
        int x, y;
        bool consumed;
    };
    // The area ends below y 239. The click at 635, 400 lies outside it but is claimed by the bar,
    // so the bar must be asked as well. A closed console consumes nothing, even where its area
    // would be.
    const Case cases[] = {
        {true, 10, 0, true},    {true, 10, 239, true},  {true, 10, 240, false},
        {true, 635, 400, true}, {false, 10, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.open << " " << c.x << "," << c.y);
        if (c.open)
            openConsole();
        else if (gDebugSystem->isOpen())
            gDebugSystem->handleKey(ConsoleKey::escape, true);
        EXPECT_EQ(gDebugSystem->handleMouseButton(0, true, c.x, c.y), c.consumed);
    }
}

TEST_F(DebugConsoleTest, DrawingShowsTheInputOfferAndTheLinesInView)
{
    // High enough that none of the lines printed here is dropped, as the expected texts count on
    // 31 of them.
    gUserVarSystem->setVar("d_maxConsoleLines", "1000");
    registerCommand("printmem");
    std::vector<DrawnText> drawn;
    gDebugSystem->setConsoleDrawer(std::make_unique<FakeDrawer>(drawn));
    gDebugSystem->draw();
    EXPECT_TRUE(drawn.empty()); // closed

    // Count lines as the scroll-back holds them: 30 printed, newest "l29".
    for (int i = 0; i < 30; ++i)
        gDebugSystem->printPlain(formatString("l%d", i));
    auto* bar = new FakeScrollBar;
    gDebugSystem->setScrollBar(bar);
    gDebugSystem->initConsole(); // adds "Debug system started\n" as the newest
    openConsole();
    type("pr");
    press(ConsoleKey::tab);

    struct Case {
        const char* name;
        int position;
        const char* firstShown; // drawn at y 202
    };
    // The end is at 31 - 14 = 17, and the distance from it gives the number of newest lines to
    // skip. At 14 three are skipped, the announcement, l29 and l28, so l27 comes first. At 0 the
    // count is 17, which leads to l13.
    const Case cases[] = {
        {"at the end", 31 - 14, "Debug system started\n"},
        {"three back", 31 - 14 - 3, "l27"},
        {"at the start", 0, "l13"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bar->setPosition(c.position);
        drawn.clear();
        gDebugSystem->draw();
        // The background, the input line and 12 lines of text, fewer than the 14 the bar counts as
        // visible.
        ASSERT_EQ(drawn.size(), 2u + 12u);
        EXPECT_EQ(drawn[0].text, "background 639x239");
        EXPECT_EQ(drawn[1].x, 5);
        EXPECT_EQ(drawn[1].y, 219);
        // The typed part, then ^c001 and the rest of the offer, with the cursor text at the very
        // end. Only the missing letters are added, so "pr" is not repeated.
        EXPECT_EQ(drawn[1].text, "pr^c001intmem_");
        EXPECT_EQ(drawn[2].text, c.firstShown);
        for (int i = 0; i < 12; ++i) {
            EXPECT_EQ(drawn[2 + i].x, 5);
            // The newest line shown is at the bottom, and older ones go up by 17 each, from 202 to
            // 15 for the twelfth.
            EXPECT_EQ(drawn[2 + i].y, 202 - 17 * i);
        }
    }
    // One call for each drawing of the open console. The first draw call, made while it was
    // closed, came before the bar was installed.
    EXPECT_EQ(bar->draws, 3);
}

// initConsole is not called, so there is no announcement and the scroll-back holds just two lines.
// Drawing has to stop after them, which gives four entries in all. A new bar with no range yet
// stands at position 0 and must not shift the view.
TEST_F(DebugConsoleTest, FewLinesDrawFromTheNewestWithOrWithoutABar)
{
    std::vector<DrawnText> drawn;
    gDebugSystem->setConsoleDrawer(std::make_unique<FakeDrawer>(drawn));
    gDebugSystem->printPlain("old");
    gDebugSystem->printPlain("new");
    openConsole();
    type("ab");
    for (bool withBar : {false, true}) {
        SCOPED_TRACE(withBar);
        if (withBar)
            gDebugSystem->setScrollBar(new FakeScrollBar);
        drawn.clear();
        gDebugSystem->draw();
        ASSERT_EQ(drawn.size(), 4u);
        EXPECT_EQ(drawn[1].text, "ab_");
        EXPECT_EQ(drawn[2].text, "new");
        EXPECT_EQ(drawn[2].y, 202);
        EXPECT_EQ(drawn[3].text, "old");
        EXPECT_EQ(drawn[3].y, 185);
    }
}

TEST_F(DebugConsoleTest, BeepGoesToTheInstalledSound)
{
    // Without a sound the call must return quietly, since the beep is optional.
    gDebugSystem->playBeep(); // nothing installed: nothing happens
    int beeps = 0;
    gDebugSystem->setBeepProc([&] { ++beeps; });
    gDebugSystem->playBeep();
    EXPECT_EQ(beeps, 1);
}

} // namespace
