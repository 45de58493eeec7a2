// The client game's command table: the lines the server drives the client
// with, as the server may send them and as nobody else may; its one-time
// registration and the user variables it binds.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "../support/ScopedValue.h"
#include "ConnectionTestWorld.h"
#include "app/Hooks.h"
#include "client/Client.h"
#include "client/game/GameClient.h"
#include "client/game/GameClientCommands.h"
#include "client/game/GameClientLink.h"
#include "core/CommandSystem.h"
#include "core/UserVarSystem.h"
#include "platform/ShellCommands.h"

namespace game_client_commands_test {

// Feeds command lines to the client as a snapshot would and looks for the result in the command
// table, the log, the user variables and the client's queue. fromServer gives each line the next
// frame number and passes it to readServerCommands; the refused lines tested here leave their
// trace in the log. SetUp builds the world, the game with its hooks and the link, and registers
// the commands last. TearDown takes the link away before the game, because the link refers to it.
// serverRows is a second copy of the table that the registered one has to match.
class GameClientCommandsTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(w.make());
        w.useCapturingTransport();
        game = std::make_unique<GameClient>();
        installGameClientHooks(*game);
        // The link makes the client's players.
        link = std::make_unique<GameClientLink>(*game);
        w.client->setGameLink(link.get());
        registerGameClientCommands();
    }
    void TearDown() override
    {
        // The client was given a plain pointer to the link, so it is cleared before the link is
        // destroyed.
        w.client->setGameLink(nullptr);
        link.reset();
        removeGameClientHooks(*game);
        game.reset();
    }
    // The server's line, once, as a snapshot brings it.
    void fromServer(const String& line) { w.client->readServerCommands({{line, nextFrame++}}); }
    int logged(const String& text) { return w.world.log().countContaining(text); }

    // Declared first so that the world is destroyed last, after the game and the link.
    ConnectionTestWorld w;
    std::unique_ptr<GameClient> game;
    std::unique_ptr<GameClientLink> link;
    int nextFrame = 1;
};

struct Row {
    const char* name;
    const char* letters;
    const char* argNames;
    unsigned flags; // besides CommandFromServer
    const char* help;
};

// Stands apart from the table being registered, so a changed letter, name, flag or help text there
// fails until it is changed here too. The rows with empty letters carry CommandUncheckedArgs.
const Row serverRows[] = {
    {"msg", "dsdddd", "messageType message logMessage messageSpecificType covenantIndex1 covenantIndex2", 0,
     "Adds a message to the message queue"},
    {"dipRes", "dd", "responseIndex covenantIndex", 0, "Sets the diplomacy response string"},
    {"dmg", "is", "entityNum damage", 0, "Tells the client about a damage event"},
    {"kill", "d", "databaseIndex", 0, "Report of a kill"},
    {"death", "d", "databaseIndex", 0, "Report of a death"},
    {"timer", "ifi", "entityNum time timerType", 0, "Tells the client about a timer event"},
    {"warp", "dff", "level x y", 0, "Warps the player to the specified coordinates"},
    {"warpDir", "f", "direction", 0, "Warps the player to the specified direction"},
    {"usedSkill", "ddd", "skillTreeIndex skillIndex used", 0,
     "Tells the client that a skill was used (or not used)"},
    {"usedItem", "ddd", "groupIndex slotIndex used", CommandDeferred,
     "Tells the client that an item was used (or not used)"},
    {"itemReuseTime", "ddf", "groupIndex slotIndex time", CommandDeferred,
     "Tells the client that an item reuse time changed"},
    {"installItem", "dd", "groupIndex slotIndex", CommandDeferred, "Tells the client that an item was intalled"},
    {"itemTimer", "df", "itemTimerIndex time", 0, "Tells the client that a item timer needs to be started"},
    {"npcChat", "s", "chatText", 0, "Chat text from npc"},
    {"offerToPlayer", "", "", CommandUncheckedArgs, "Trade offer to the player covenant"},
    {"offerExpired", "i", "covenantIndex", 0, "Trade offer to the player covenant has expired"},
    {"updateTrade", "", "", CommandUncheckedArgs, "Update player trade"},
    {"wonGameText", "s", "text", 0, "Sets the won game text"},
    {"enemySearch", "ddff", "questIndex level x y", 0, "Gives the player the result of the enemy search"},
    {"covenantStatement", "ds", "covenantIndex statement", 0, "Covenant statement to player"},
    {"unlock", "s", "unlockName", CommandInterface, "Unlocks the specified thing"},
    {"shake", "ff", "strength time", 0, "Shakes the screen"},
    {"RelationCauses", "dddddddddd", "cause0 cause1 cause2 cause3 cause4 cause5 cause6 cause7 cause8 cause9", 0,
     "Relation causes from server"},
    {"PlanetStatus", "ddffffffff",
     "StorageFood StorageMinerals RateFood RateFoodNeeded RateMinerals RateTechnology RateMoney RatePopulation "
     "ShipTime",
     0, "Planet status from server"},
};

// Compares in both directions: each row must be registered exactly as written, and the commands
// marked CommandFromServer must be these rows plus hnd and no others.
TEST_F(GameClientCommandsTest, TheServerRowsAndHandlesAreEveryLineAServerMaySend)
{
    ASSERT_EQ(GameClientCommands::serverRows().size(), std::size(serverRows));
    std::vector<String> expected = {"hnd"};
    for (const Row& row : serverRows) {
        SCOPED_TRACE(row.name);
        expected.push_back(row.name);
        const CommandInfo* info = gCommandSystem->findCommand(row.name);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->argTypes, row.letters);
        EXPECT_EQ(info->argNames, row.argNames);
        EXPECT_EQ(info->help, row.help);
        EXPECT_TRUE(info->hidden);
        EXPECT_FALSE(info->needsPlayer);
        // Equality, not a bit test, so an extra flag on a command fails as well as a missing one.
        EXPECT_EQ(info->flags, row.flags | CommandFromServer);
        EXPECT_TRUE(info->callback);
        EXPECT_FALSE(info->serverCallback);
    }

    // Every other table of the program that a test world registers: none
    // may widen what the server can make the client run.
    registerShellCommands();
    std::vector<String> fromServer;
    gCommandSystem->listCommands(CommandFromServer, fromServer);
    // Both lists are sorted by the same rule, which keeps the order of registration out of the
    // comparison.
    auto noCase = [](const String& a, const String& b) { return a.compareNoCase(b) < 0; };
    std::sort(expected.begin(), expected.end(), noCase);
    std::sort(fromServer.begin(), fromServer.end(), noCase);
    EXPECT_EQ(fromServer, expected);
}

// SetUp has registered once already, so the call in the test is the second.
TEST_F(GameClientCommandsTest, RegisteringASecondTimeChangesNothing)
{
    std::vector<String> before;
    gCommandSystem->listCommands(0, before);
    // These two values differ from the defaults, 0 and 300.0, so a registration that reset the
    // bound variables would show.
    gUserVarSystem->setVar("ui_textIgnoreRace4", "1");
    gUserVarSystem->setVar("autoSaveTime", "60");
    const size_t lines = w.world.log().lines().size();

    registerGameClientCommands();
    std::vector<String> after;
    gCommandSystem->listCommands(0, after);
    EXPECT_EQ(after, before);
    EXPECT_EQ(gUserVarSystem->getIntVar("ui_textIgnoreRace4"), 1);
    EXPECT_EQ(gUserVarSystem->getStringVar("autoSaveTime"), "60");
    EXPECT_EQ(w.world.log().lines().size(), lines) << "no refused second registration";
}

// The expected list has three parts: 6 single variables, 2 for each of 8 message categories and 2
// for each of 32 races, 86 in all.
TEST_F(GameClientCommandsTest, TheBoundVariablesStartWithTheirDefaults)
{
    struct Var {
        String name;
        const char* value;
    };
    std::vector<Var> vars = {
        {"autoSaveTime", "300.0"},
        {"ui_drawPlayerHelmet", "1"},
        {"ui_colorCodeEquipment", "1"},
        {"ui_canShakeScreen", "1"},
        {"ui_textImportantFriends", "1"},
        {"ui_textIgnoreEnemies", "0"},
    };
    const char* categories[] = {"Normal",       "Attack",         "Resource",       "Rumor",
                                "Colonized",    "TreatyChange",   "MonsterUpgrade", "AlwaysImportant"};
    for (const char* category : categories) {
        vars.push_back({String("ui_textImportant") + category, "1"});
        // AlwaysImportant is the one category whose ignore variable starts at 0.
        vars.push_back({String("ui_textIgnore") + category, String(category) == "AlwaysImportant" ? "0" : "1"});
    }
    for (int i = 0; i < 32; ++i) {
        vars.push_back({formatString("ui_textImportantRace%d", i), "0"});
        vars.push_back({formatString("ui_textIgnoreRace%d", i), "0"});
    }
    for (const Var& var : vars) {
        SCOPED_TRACE(var.name);
        // With false the lookup does not create the variable, so a null here means that
        // registration left it out.
        ASSERT_NE(gUserVarSystem->findOrCreate(var.name, String(), false), nullptr);
        EXPECT_EQ(gUserVarSystem->getStringVar(var.name), var.value);
    }
    EXPECT_EQ(game->messageFilters.typeImportant.size(), 8u);
    EXPECT_EQ(game->messageFilters.covenantIgnore.size(), 32u);
}

// There are two kinds of refusal. A command the server may send, but with wrong arguments, logs
// the format error and its usage; a command outside the server's table is reported as unknown with
// its whole line.
TEST_F(GameClientCommandsTest, ServerLinesOutsideTheTableOrItsFormatAreRefused)
{
    registerShellCommands();
    // shake takes two floats, so the third argument breaks the format.
    fromServer("shake 1 2 3");
    EXPECT_EQ(logged("Incorrect format"), 1);
    EXPECT_EQ(logged("Shakes the screen"), 1) << "the usage line";
    EXPECT_EQ(logged("shake 1 2 3"), 1);

    for (const char* line : {"quit", "exec autoexec.cfg", "setVar ClientPassword x", "exportHtml", "start World 0 0"}) {
        SCOPED_TRACE(line);
        fromServer(line);
        EXPECT_EQ(logged(String("Unknown command - ") + line), 1);
    }
    // The setVar line had no effect either: the variable still reads as empty.
    EXPECT_EQ(gUserVarSystem->getStringVar("ClientPassword"), "");
}

// execute returns true for a known command even when it does not run it, so the empty queue, not
// the result, shows that nothing happened.
TEST_F(GameClientCommandsTest, InternalCommandsRunOnlyFromTheServerAndMenus)
{
    ScopedValue<Client*> own(gClient, w.client.get());
    w.client->buildFakePlayer();
    ASSERT_NE(w.client->getPlayer(), nullptr);

    EXPECT_TRUE(gCommandSystem->execute("warp 2 10 20", false)) << "known, not run";
    EXPECT_TRUE(w.client->commandQueue.empty());
    fromServer("warp 2 10 20");
    ASSERT_EQ(w.client->commandQueue.size(), 1u);
    // The server's warp becomes a warpConfirm line in the queue, with both coordinates written as
    // decimals.
    EXPECT_EQ(w.client->commandQueue[0].command, "warpConfirm 2 10.0 20.0");

    // printcommands' list.
    gCommandSystem->registerCommand("testVisible", [](const CommandArgs&) {}, "", "", "A console command");
    gCommandSystem->printCommands();
    EXPECT_EQ(logged("A console command"), 1);
    // msg is registered as hidden, so its help text stays out of the printed list.
    EXPECT_EQ(logged("Adds a message to the message queue"), 0);
}

// The three true rows are the ones that carry CommandDeferred in serverRows. itemTimer concerns
// items as well but lacks the flag, so the flag decides and not the name.
TEST_F(GameClientCommandsTest, OnlyItemLinesWaitForTheSnapshot)
{
    struct Case {
        const char* line;
        bool deferred;
    } cases[] = {
        {"usedItem 1 2 1", true},     {"itemReuseTime 1 2 3.5", true}, {"installItem 1 2", true},
        {"usedSkill 0 1 1", false},   {"itemTimer 1 2.0", false},     {"msg 0 \"hi\" 0 0 0 0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(gCommandSystem->isDeferredCommand(c.line), c.deferred);
    }
}

} // namespace game_client_commands_test
