/*
 * Checks the debug system's three outputs against each other: the scroll-back held in memory, the
 * log file on disk and an attached scroll bar. Most tests share a fixture that builds the whole
 * engine stack on a temporary folder, prints through the global debug system, then reads the
 * scroll-back newest first and the log after closing it. User variables set in between change the
 * behaviour of the next print. The last tests do without the fixture, to cover a system that is
 * not initialised, a replaced one and none at all.
 */
#include "core/DebugSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "core/CommandSystem.h"
#include "core/FileSystem.h"
#include "core/LogSystem.h"
#include "core/UserVarSystem.h"

#include "../support/FolderFileSystem.h"

// Its own namespace: this file shares a compile unit with other tests.
namespace debug_system_test {

namespace {

// Records what the debug system tells its scroll bar. The flag is written through a pointer in the
// destructor, so it must outlive the bar; it lets a test see the deletion without touching the
// freed object.
class FakeScrollBar : public ConsoleScrollBar {
  public:
    explicit FakeScrollBar(bool* deleted) : deleted(deleted) {}
    ~FakeScrollBar() override { *deleted = true; }
    void setRange(int itemCount, int visibleCount) override
    {
        count = itemCount;
        visible = visibleCount;
    }
    void scrollBy(int lines) override { position += lines; }

    int count = 0;
    int visible = 0;
    // Sum of all scroll steps, not clamped to the range, so each step the debug system asks for
    // stays visible.
    int position = 0;
    bool* deleted;
};

class DebugSystemTest : public ::testing::Test {
  protected:
    // The order matters: init() registers user variables and opens the log, so the variable store,
    // command system and file system must exist before it. TearDown undoes the steps in reverse,
    // which keeps them alive while the debug system goes.
    void SetUp() override
    {
        // mkdtemp replaces the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/vw_debug_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        UserVarSystemBase::setInstance(new UserVarSystemBase);
        createCommandSystem();
        setFileSystem(new FolderFileSystem(folder));
        createDebugSystem();
        gDebugSystem->init();
    }

    void TearDown() override
    {
        destroyDebugSystem();
        destroyFileSystem();
        destroyCommandSystem();
        destroyUserVarSystem();
        std::filesystem::remove_all(folder.c_str());
    }

    String logPath() const { return folder + "/log.txt"; }

    // What is on disk now, without closing the log.
    String logOnDisk() const
    {
        // A separate stream sees only what has been flushed, which is how a test can tell a
        // buffered line from a written one.
        std::ifstream in(logPath().c_str(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Shuts the debug system down first so that buffered text is written out. Use it as the last
    // step of a test or before creating a new debug system.
    String closedLog()
    {
        gDebugSystem->shutdown();
        return logOnDisk();
    }

    // A reference to the live list, newest line at index 0. Every print shifts the indexes, so an
    // entry must be looked up again after printing.
    const std::deque<String>& lines() const { return gDebugSystem->getLines(); }

    String folder;
};

TEST_F(DebugSystemTest, LongLinesWrapAtEightyWithIndentedContinuations)
{
    struct Case {
        size_t length;
        std::vector<size_t> pieces; // oldest first, indent included
    };
    // Continuations spend two of their 80 columns on the indent and carry 78 characters. So 170
    // splits into 80, 78 and 12, stored as 80, 80 and 14, while 81 leaves one character, stored as
    // 3. Empty text still adds one empty line.
    const Case cases[] = {
        {79, {79}}, {80, {80}}, {81, {80, 3}}, {158, {80, 80}}, {170, {80, 80, 14}}, {0, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        gUserVarSystem->setVar("d_maxConsoleLines", "1000");
        String text;
        for (size_t i = 0; i < c.length; ++i)
            text += char('a' + i % 26);
        size_t before = lines().size();
        gDebugSystem->printPlain(text);

        ASSERT_EQ(lines().size() - before, c.pieces.size());
        String joined;
        for (size_t i = 0; i < c.pieces.size(); ++i) {
            // The pieces of one message are stored newest first, so the first piece has the
            // highest index among the new entries.
            const String& piece = lines()[c.pieces.size() - 1 - i];
            EXPECT_EQ(piece.size(), c.pieces[i]);
            if (i == 0) {
                joined += piece;
            } else {
                EXPECT_EQ(piece.substr(0, 2), "  ");
                joined += piece.substr(2);
            }
        }
        // Without the indents the pieces must give back the text exactly: nothing is lost or
        // doubled at a break.
        EXPECT_EQ(joined, text);
    }
}

TEST_F(DebugSystemTest, ColourCodesCountAsCharactersWhenWrapping)
{
    // 75 characters after the five-character warning code: 80 in all.
    gDebugSystem->printWarning(String(75, 'w'));
    ASSERT_EQ(lines().size(), 1u);
    // Five characters of code and 76 of text make 81, one too many, so the last "e" moves to an
    // indented continuation that does not repeat the colour code.
    gDebugSystem->printError(String(76, 'e'));
    ASSERT_EQ(lines().size(), 3u);
    EXPECT_EQ(lines()[1], "^c001" + String(75, 'e'));
    EXPECT_EQ(lines()[0], "  e");
}

TEST_F(DebugSystemTest, WarningAndErrorAreColouredOnScreenOnly)
{
    gDebugSystem->printWarning("careful\n");
    gDebugSystem->printError("broken\n");
    gDebugSystem->printPlain("plain\n");
    ASSERT_EQ(lines().size(), 3u);
    EXPECT_EQ(lines()[2], "^c005careful\n");
    EXPECT_EQ(lines()[1], "^c001broken\n");
    EXPECT_EQ(lines()[0], "plain\n");
    EXPECT_EQ(closedLog(), "careful\nbroken\nplain\n");
}

TEST_F(DebugSystemTest, MarkupInsideAMessageNeverReachesTheLog)
{
    // Both five-character codes are cut out wherever they stand in the text, while the scroll-back
    // keeps them for drawing.
    gDebugSystem->printPlain("^c010green^f001 font\n");
    EXPECT_EQ(lines()[0], "^c010green^f001 font\n");
    EXPECT_EQ(closedLog(), "green font\n");
}

TEST_F(DebugSystemTest, DeveloperZeroDropsDeveloperLinesEverywhere)
{
    gDebugSystem->printDeveloper("shown\n");
    // The variable is read at each print, so the change affects later lines and leaves the one
    // already shown.
    gUserVarSystem->setVar("developer", "0");
    gDebugSystem->printDeveloper("hidden\n");
    logDeveloper("hidden too\n");
    gDebugSystem->printPlain("plain\n");
    ASSERT_EQ(lines().size(), 2u);
    EXPECT_EQ(lines()[1], "shown\n");
    EXPECT_EQ(lines()[0], "plain\n");
    EXPECT_EQ(closedLog(), "shown\nplain\n");
}

// Each print call makes its own scroll-back entry, whereas the log takes the text as a plain
// stream and joins both calls into one line.
TEST_F(DebugSystemTest, MessageWithoutLineBreakRunsOnInTheLogOnly)
{
    gDebugSystem->printPlain("Loading... ");
    gDebugSystem->printPlain("done\n");
    ASSERT_EQ(lines().size(), 2u);
    EXPECT_EQ(lines()[1], "Loading... ");
    EXPECT_EQ(lines()[0], "done\n");
    EXPECT_EQ(closedLog(), "Loading... done\n");
}

TEST_F(DebugSystemTest, ScrollBackKeepsTheNewestLines)
{
    for (int i = 1; i <= 101; ++i)
        gDebugSystem->printPlain(formatString("line %d\n", i));
    ASSERT_EQ(lines().size(), 100u);
    EXPECT_EQ(lines().front(), "line 101\n");
    EXPECT_EQ(lines().back(), "line 2\n");
}

TEST_F(DebugSystemTest, ScrollBackHoldsAtLeastOneLine)
{
    // Zero and negative limits behave like 1. Without that floor the message just printed would be
    // dropped as well.
    for (const char* limit : {"0", "-5", "1"}) {
        SCOPED_TRACE(limit);
        gUserVarSystem->setVar("d_maxConsoleLines", limit);
        gDebugSystem->printPlain("older\n");
        gDebugSystem->printPlain("newest\n");
        ASSERT_EQ(lines().size(), 1u);
        EXPECT_EQ(lines()[0], "newest\n");
    }
    // A lowered limit trims at once; a raised one lets the list grow again.
    gUserVarSystem->setVar("d_maxConsoleLines", "3");
    for (int i = 0; i < 5; ++i)
        gDebugSystem->printPlain("x\n");
    EXPECT_EQ(lines().size(), 3u);
}

TEST_F(DebugSystemTest, ScrollBarFollowsTheNewestLineUntilLinesAreDropped)
{
    bool deleted = false;
    FakeScrollBar* bar = new FakeScrollBar(&deleted);
    // The debug system takes ownership here: shutdown() deletes the bar, after which the local
    // pointer must not be used.
    gDebugSystem->setScrollBar(bar);
    gUserVarSystem->setVar("d_maxConsoleLines", "3");
    for (int i = 0; i < 3; ++i)
        gDebugSystem->printPlain("x\n");
    EXPECT_EQ(bar->count, 3);
    EXPECT_EQ(bar->visible, 14);
    // One step for each line added. The fourth print adds a line and drops one, so the count stays
    // 3 and no step is sent.
    EXPECT_EQ(bar->position, 3);
    // The list is full: the oldest line goes and the view stays put.
    gDebugSystem->printPlain("y\n");
    EXPECT_EQ(bar->count, 3);
    EXPECT_EQ(bar->position, 3);

    gDebugSystem->shutdown();
    EXPECT_TRUE(deleted);
}

TEST_F(DebugSystemTest, LogIsFlushedPerLineOnlyWhileStartingOrWithLogfileTwo)
{
    struct Case {
        const char* logfile;
        bool startupFinished;
        bool onDiskAtOnce;
        bool onDiskAfterClose;
    };
    // With "1" a line is flushed at once only until startup has finished, then waits in the buffer
    // until the log closes. "2" flushes in both phases, and "0" writes nothing even at the close.
    const Case cases[] = {
        {"1", false, true, true}, {"1", true, false, true},   {"2", true, true, true},
        {"2", false, true, true}, {"0", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(formatString("logfile %s, started %d", c.logfile, c.startupFinished));
        createDebugSystem();
        // Opening the log empties it, so the message of the previous row cannot satisfy this one.
        gDebugSystem->init();
        gUserVarSystem->setVar("logfile", c.logfile);
        gDebugSystem->setStartupFinished(c.startupFinished);
        gDebugSystem->printPlain("message\n");
        EXPECT_EQ(logOnDisk() == "message\n", c.onDiskAtOnce);
        EXPECT_EQ(closedLog() == "message\n", c.onDiskAfterClose);
    }
}

TEST_F(DebugSystemTest, LogStartsEmptyAtEveryStart)
{
    gDebugSystem->printPlain("first run\n");
    gDebugSystem->shutdown();
    createDebugSystem();
    gDebugSystem->init();
    gDebugSystem->printPlain("second run\n");
    EXPECT_EQ(closedLog(), "second run\n");
}

TEST_F(DebugSystemTest, UnopenableLogLeavesTheScrollBack)
{
    // A regular file in the middle of the path makes it impossible to create the folder for the
    // log, so init() has to carry on without one.
    std::ofstream(folder + "/blocker") << "a file where a folder should be";
    gFileSystem->setDirectory(DirWritableUser, folder + "/blocker/user");
    createDebugSystem();
    gDebugSystem->init();
    gDebugSystem->printError("still shown\n");
    ASSERT_FALSE(lines().empty());
    EXPECT_EQ(lines()[0], "^c001still shown\n");
}

TEST_F(DebugSystemTest, RegistersItsUserVariablesWithDefaults)
{
    const std::pair<const char*, const char*> defaults[] = {{"developer", "1"},
                                                            {"logfile", "1"},
                                                            {"d_maxConsoleLines", "100"},
                                                            {"d_maxConsoleHistory", "100"},
                                                            {"debugTest", "0"}};
    for (const auto& var : defaults)
        EXPECT_EQ(gUserVarSystem->getStringVar(var.first), var.second) << var.first;
}

TEST_F(DebugSystemTest, HelpWithoutArgumentPointsToTheListsAndWithOneShowsUsage)
{
    ASSERT_TRUE(gCommandSystem->execute("help", false));
    ASSERT_EQ(lines().size(), 3u);
    EXPECT_EQ(lines()[2], "Type printcommands for a list of valid commands\n");
    EXPECT_EQ(lines()[1], "Type printvars for a list of valid user vars\n");
    EXPECT_EQ(lines()[0], "Type help <VarName> for help on a specific command\n");

    ASSERT_TRUE(gCommandSystem->execute("help help", false));
    // At 70 characters the usage text fits in one entry, so index 0 holds all of it.
    EXPECT_EQ(lines()[0], "help string commandName (opt) - Gives general help or help on commands");

    // The general help is developer output.
    gUserVarSystem->setVar("developer", "0");
    size_t before = lines().size();
    gCommandSystem->execute("help", false);
    EXPECT_EQ(lines().size(), before);
}

TEST_F(DebugSystemTest, PrintStatsWritesItsHeader)
{
    gDebugSystem->printStats();
    EXPECT_EQ(closedLog(), "\nDebug System Stats\n-----------------\n-----------------\n");
}

TEST_F(DebugSystemTest, TranslationHookAppliesOnceInstalled)
{
    gDebugSystem->printWarning("$$Greeting$$\n");
    EXPECT_EQ(lines()[0], "^c005$$Greeting$$\n");

    // The hook prints a warning of its own when it finds no key. That nested message is not passed
    // to the hook again, or it would recurse without end, and it lands before the line being
    // translated.
    gDebugSystem->setTranslateHook([](const String& line) {
        String out = line;
        size_t at = out.find("$$Greeting$$");
        if (at != String::npos)
            out.replace(at, 12, "Hello");
        else
            gDebugSystem->printWarning("no key\n"); // a translator that itself reports
        return out;
    });
    gDebugSystem->printWarning("$$Greeting$$\n");
    EXPECT_EQ(lines()[0], "^c005Hello\n");
    gDebugSystem->printPlain("plain\n");
    EXPECT_EQ(lines()[1], "^c005no key\n");
    EXPECT_EQ(lines()[0], "plain\n");
    EXPECT_EQ(closedLog(), "$$Greeting$$\nHello\nno key\nplain\n");
}

TEST_F(DebugSystemTest, SecretValuesAreMaskedInTheLog)
{
    gUserVarSystem->setVar("sv_password", "");
    gUserVarSystem->setSecret("sv_password", true);
    gUserVarSystem->setVar("name", "");
    // The name matches in any letter case, a quoted value with a space is masked as one, and a
    // lone dash before the value is kept. A bare name has nothing to mask, and in a message of
    // several lines only the matching line changes.
    const std::pair<const char*, const char*> cases[] = {
        {"sv_password hunter2\n", "sv_password ********\n"},
        {"setUserVar SV_PASSWORD \"hunter 2\"\n", "setUserVar SV_PASSWORD ********\n"},
        {"sv_password - hunter2\n", "sv_password - ********\n"},
        {"sv_password\n", "sv_password\n"},
        {"name hunter2\n", "name hunter2\n"},
        {"before\nsv_password hunter2\nafter\n", "before\nsv_password ********\nafter\n"},
    };
    String expected;
    for (const auto& c : cases) {
        gDebugSystem->printDeveloper(c.first);
        expected += c.second;
    }
    // Masking applies to the log alone; the scroll-back keeps the text as printed, here as a
    // single entry with its inner line breaks.
    EXPECT_EQ(lines()[0], cases[5].first);
    EXPECT_EQ(closedLog(), expected);
}

TEST_F(DebugSystemTest, LinesOfTwoThreadsNeverInterleave)
{
    // A small limit keeps both threads trimming the list during nearly all of the 10000 prints.
    gUserVarSystem->setVar("d_maxConsoleLines", "50");
    constexpr int perThread = 5000;
    auto work = [](char who) {
        for (int i = 0; i < perThread; ++i)
            gDebugSystem->printWarning(formatString("thread %c message %d of the loader test\n", who, i));
    };
    std::thread loader(work, 'L');
    work('M');
    // Joining first is required, since the list is read by reference below.
    loader.join();

    EXPECT_EQ(lines().size(), 50u);
    std::istringstream log(closedLog());
    std::set<String> seen;
    std::string line;
    while (std::getline(log, line)) {
        char who = 0;
        int index = -1;
        ASSERT_EQ(std::sscanf(line.c_str(), "thread %c message %d of the loader test", &who, &index), 2)
            << line;
        // sscanf returns 2 as soon as both values are read and ignores a damaged tail, so the line
        // is rebuilt from them and compared whole.
        EXPECT_EQ(line, formatString("thread %c message %d of the loader test", who, index));
        seen.insert(line);
    }
    EXPECT_EQ(seen.size(), size_t(2 * perThread));
}

TEST(DebugSystemBeforeInit, PrintsReachTheScrollBackOnly)
{
    DebugSystem debug;
    // Before init() a developer line counts as shown.
    debug.printDeveloper("early\n");
    debug.printWarning("early warning\n");
    ASSERT_EQ(debug.getLines().size(), 2u);
    EXPECT_EQ(debug.getLines()[0], "^c005early warning\n");
}

// Other systems' tests capture what they print by installing a subclass.
TEST(DebugSystemCapture, SubclassSeesEveryLevelThroughTheLogger)
{
    // Overriding the one virtual print() is enough, because the logger's methods and the free
    // functions all arrive there with their level, from 0 for plain to 3 for error.
    struct Capture : DebugSystem {
        void print(int level, const String& text) override
        {
            printed.push_back(formatString("%d:%s", level, text.c_str()));
        }
        std::vector<String> printed;
    };
    Capture* capture = new Capture;
    gDebugSystem = capture;
    setLogSystem(new LogSystem);
    gLogSystem->print("a");
    gLogSystem->printDeveloper("b");
    logWarning("c");
    logError("d");
    std::vector<String> expected = {"0:a", "1:b", "2:c", "3:d"};
    EXPECT_EQ(capture->printed, expected);
    // The logger prints through the debug system, so it goes first. With no logger left,
    // logPrint() drops its text.
    destroyLogSystem();
    destroyDebugSystem();
    EXPECT_EQ(gLogSystem, nullptr);
    logPrint("dropped safely");
}

// A message said once per run asks first; each key is remembered apart, by
// the debug system the shorthands print to, and a new one starts afresh.
TEST(DebugSystemFirstTime, EachKeyAnswersTrueOnceThenFalse)
{
    // Keys are compared whole and by letter case, so "xpneeded below 1" is new after "XpNeeded
    // below 1". The empty string is a key like the others.
    const struct {
        const char* key;
        bool first;
    } asks[] = {
        {"Hazard responses Database/a/x", true},  {"Hazard responses Database/a/x", false},
        {"Hazard responses Database/a/y", true},  {"Hazard responses Database/b/x", true},
        {"XpNeeded below 1", true},               {"xpneeded below 1", true},
        {"XpNeeded below 1", false},              {"", true},
        {"", false},
    };
    createDebugSystem();
    for (const auto& ask : asks)
        EXPECT_EQ(logFirstTime(ask.key), ask.first) << '"' << ask.key << '"';
    destroyDebugSystem();

    // Without a debug system nothing is shown, so nothing is remembered.
    EXPECT_TRUE(logFirstTime("XpNeeded below 1"));
    EXPECT_TRUE(logFirstTime("XpNeeded below 1"));
    createDebugSystem();
    EXPECT_TRUE(logFirstTime("XpNeeded below 1"));
    // The free function and the method share one memory, so a key asked through either is used up
    // for both.
    EXPECT_FALSE(gDebugSystem->firstTime("XpNeeded below 1"));
    destroyDebugSystem();
}

} // namespace

}  // namespace debug_system_test
