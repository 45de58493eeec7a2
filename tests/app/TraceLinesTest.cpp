// The state trace's lines: what a walk-through waits for must come out
// once, in the shapes it parses, and only for real changes.
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

#include "app/TraceLines.h"

namespace {

// Fields left unset keep their defaults, so two of these with the same world and level differ by
// nothing but what a test adds afterwards.
TraceSnapshot inGame(const char* world, int level)
{
    TraceSnapshot s;
    s.inGame = true;
    s.world = world;
    s.level = level;
    return s;
}

std::vector<String> lines(std::initializer_list<const char*> texts)
{
    std::vector<String> out;
    for (const char* t : texts)
        out.emplace_back(t);
    return out;
}

} // namespace

// Expected lists are compared whole, so the order of the lines counts as well as their text: going
// from the main menu into a game gives hidden menus, then shown menus, then the start.
TEST(TraceLinesTest, MenusGameItemsQuestsAndKillsAreReportedOnceEach)
{
    struct Case {
        const char* what;
        TraceSnapshot before;
        TraceSnapshot after;
        std::vector<String> expected;
    };
    TraceSnapshot mainShown;
    mainShown.menus = {"Main", "Help"};
    TraceSnapshot hudShown = inGame("World", 2);
    // Help is open in both snapshots and must give no line; Main and HUD each differ and give one.
    hudShown.menus = {"HUD", "Help"};
    TraceSnapshot carrying = inGame("World", 2);
    carrying.items[{0, 3}] = "WeaponLaser";
    carrying.items[{1, 0}] = "HullPatch";
    TraceSnapshot swapped = inGame("World", 2);
    // Slot {0, 3} holds another item and slot {1, 0} is left empty, which the trace reports with
    // "-" in place of the item name.
    swapped.items[{0, 3}] = "WeaponPlasma";
    TraceSnapshot questActive = inGame("World", 2);
    questActive.quests[0] = {7, "active"};
    TraceSnapshot questDone = inGame("World", 2);
    questDone.quests[0] = {7, "complete"};
    TraceSnapshot raider = inGame("World", 2);
    raider.living[12] = {"Void Raider", "MonsterRaider"};
    raider.present = {12};
    TraceSnapshot raiderDead = inGame("World", 2);
    // Number 12 is still present but no longer living, which is what counts as a kill. In
    // raiderGone it is missing from both, so the creature merely went out of view and no line is
    // due.
    raiderDead.present = {12};
    TraceSnapshot raiderGone = inGame("World", 2);

    const Case cases[] = {
        {"nothing changed", mainShown, mainShown, {}},
        {"menus swap", mainShown, hudShown, lines({"menu hidden Main", "menu shown HUD", "game started World 2"})},
        {"a new level is a new start", inGame("World", 2), inGame("World", 3), lines({"game started World 3"})},
        {"leaving a game says nothing", inGame("World", 2), TraceSnapshot(), {}},
        {"items come", inGame("World", 2), carrying, lines({"item 0 3 WeaponLaser", "item 1 0 HullPatch"})},
        {"items change and go", carrying, swapped, lines({"item 0 3 WeaponPlasma", "item 1 0 -"})},
        {"a quest is taken", inGame("World", 2), questActive, lines({"quest 0 7 active"})},
        {"a quest is done", questActive, questDone, lines({"quest 0 7 complete"})},
        {"a quest goes", questDone, inGame("World", 2), lines({"quest 0 7 none"})},
        {"a creature dies", raider, raiderDead, lines({"killed Void_Raider MonsterRaider"})},
        {"a creature leaves the view", raider, raiderGone, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(traceDifferences(c.before, c.after), c.expected) << c.what;
}

TEST(TraceLinesTest, LineShapesKeepOneEventPerLine)
{
    // 1024.25 lies exactly between two one-decimal values and rounds to the even digit, 1024.2.
    // Spaces inside names become underscores in the lines below, so that a reader splitting on
    // spaces finds the same number of fields; a message comes last on its line and keeps its
    // spaces, losing just the line break.
    EXPECT_EQ(tracePlayerLine(3, 1024.25f, -8.0f, 120, 455, 90), "player 3 1024.2 -8.0 120 455 90");
    EXPECT_EQ(traceNearLine("17:Trader Ana", 12, 640, 300), "near 17:Trader_Ana 12 640 300");
    EXPECT_EQ(traceFrameLine(12.345), "frame 12.35");
    EXPECT_EQ(traceSavedLine("chars/Ana Lee.chr"), "saved chars/Ana_Lee.chr");
    EXPECT_EQ(traceMessageLine("You found\na crate"), "message You found a crate");
    EXPECT_EQ(traceBlipLine("31:Void Raider", "EntityBlip", 1180, 96), "blip 31:Void_Raider EntityBlip 1180 96");
    // An empty name is written as "-", otherwise the fields after it would move one place to the
    // left.
    EXPECT_EQ(traceBlipLine("", "JumpGate", -4, 700), "blip - JumpGate -4 700");
    EXPECT_EQ(traceLabelLine("40:Hull Patch", 612, 330, 88, 21), "label 40:Hull_Patch 612 330 88 21");
    EXPECT_EQ(traceWord(""), "-");
}

TEST(TraceLinesTest, TheLogAppendsNumberedFlushedLines)
{
    // mkstemp writes the chosen name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char path[] = "/tmp/trace-test-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    {
        // The inner block closes this stream, putting the old line on disk before the log opens
        // the same path; the log must then append and not truncate.
        std::ofstream earlier(path);
        earlier << "0 menu shown Main\n";
    }
    TraceLog log;
    ASSERT_TRUE(log.open(path));
    log.write(5, "frame 3.00");
    // Read while the log is still open: every line is on disk at once.
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "0 menu shown Main\n5 frame 3.00\n");
    std::remove(path);

    TraceLog closed;
    EXPECT_FALSE(closed.open("/nonexistent-folder/trace.txt"));
    // Writing after a failed open must be harmless, and must not open anything.
    closed.write(1, "frame 1.00");
    EXPECT_FALSE(closed.isOpen());
}
