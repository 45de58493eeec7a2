/*
 * Runs the shell's commands through the command system, and in a few places calls shell functions
 * directly, then checks what reached the rest of the game. One FakeGame plays client, server,
 * menus and game data at once; tests read its journal of calls and the adventures started on it.
 * User variables are the commands' other input and output, so they are set before a line is run
 * and read after it. The command and variable systems must exist before the commands are
 * registered, and the services are global, so the fixture clears them between tests.
 */
#include "platform/ShellCommands.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/CommandSystem.h"
#include "core/DebugSystem.h"
#include "core/PlatformSystem.h"
#include "core/UserVarSystem.h"
#include "platform/posix/PosixPlatformSystem.h"

#include "../support/LogCapture.h"

namespace {

// The client, server, menus and game data in one, writing each call it gets
// into a journal.
class FakeGame : public ShellClient, public ShellServer, public ShellInterface, public ShellGameData {
  public:
    // One entry per action, in order, with its arguments behind the name and booleans as 0 or 1,
    // as in "loadCharacter 1". Plain questions such as isMultiplayer leave no entry, so an exact
    // comparison sees actions only.
    std::vector<String> calls;
    // The settings of each startNewGame call, kept even when the fake then reports that no game is
    // running.
    std::vector<AdventureSettings> games;

    // From here on come the answers the fake gives. The defaults describe a local single-player
    // game in which the character loads, the settings pass and the server starts, so a test
    // changes only what it is about.
    bool openingScreen = false;
    bool loadOk = true;
    bool joinedToRemote = false;
    bool multiplayerClient = false;
    bool savedPlayer = false;
    bool settingsValid = true;
    bool serverMultiplayer = false;
    bool gameRunning = false;
    bool startOk = true; // the server's game starts
    bool usesSaveGames = true;
    bool useUserDifficulty = false;
    // Differs from what the level-name lookups below can return (0, 2 or 3), so a 7 in the
    // settings can have come only from the user profile.
    int userDifficulty = 7;
    int bestLevel = 40;
    // Three different numbers, so the level that tryAutoStart stores tells which of them it
    // picked.
    int lowest = 3, average = 5, highest = 9;
    // A start is refused for a world missing from this list. "World" serves an empty shape name,
    // "WorldSpiral" the shape Spiral, and the last entry is the one the opening screen needs.
    std::vector<String> adventures = {"World", "WorldSpiral", "Valley", "WorldOpeningScreen"};

    // ShellClient
    bool isOpeningScreenRunning() override { return openingScreen; }
    bool loadCharacter(bool loaded) override
    {
        calls.push_back(formatString("loadCharacter %d", loaded));
        return loadOk;
    }
    void startConnection(bool networked, bool remote, bool opening) override
    {
        calls.push_back(formatString("startConnection %d %d %d", networked, remote, opening));
    }
    void clearResumeGame() override { calls.push_back("clearResumeGame"); }
    void updateResumeGameInfo() override { calls.push_back("updateResumeGameInfo"); }
    void showInvalidActionMessage(const String& text) override
    {
        calls.push_back("showInvalidActionMessage \"" + text + "\"");
    }
    // Reads the live variable, so a name that a command has just stored, as resumeGame does, is
    // what the shell gets back.
    String getPlayerName() override { return gUserVarSystem->getStringVar("PlayerName"); }
    bool isJoinedToRemote() override { return joinedToRemote; }
    bool isMultiplayerClient() override { return multiplayerClient; }
    bool hasSavedPlayer() override { return savedPlayer; }
    bool validateNewCharacterSettings() override
    {
        calls.push_back("validateNewCharacterSettings");
        return settingsValid;
    }
    // Appears as the player's name in a new game when PlayerName was never set.
    String getCurrentUserName() override { return "profile"; }
    int getCurrentUserDifficulty() override { return userDifficulty; }
    void saveAll(bool showPrompt) override { calls.push_back(formatString("saveAll %d", showPrompt)); }
    void setupNetwork(bool multi) override { calls.push_back(formatString("setupNetwork %d", multi)); }
    void connectLocal() override { calls.push_back("connectLocal"); }
    void disconnect(bool notify, bool flag) override { calls.push_back(formatString("disconnect %d %d", notify, flag)); }
    void leaveGame(bool notify) override { calls.push_back(formatString("leaveGame %d", notify)); }
    void resetPlayer() override { calls.push_back("resetPlayer"); }
    void clearAutoPause(bool force) override
    {
        calls.push_back(formatString("clearAutoPause %d", force));
        // The variable is cleared here as well as journalled, so a test can check the pause state
        // without caring which side reset it.
        gUserVarSystem->setVar("pausedAuto", "0");
    }

    // ShellServer
    void startNewGame(const AdventureSettings& settings) override
    {
        calls.push_back("startNewGame");
        games.push_back(settings);
        // Later isMultiplayer questions are answered from the game last started, not from what the
        // test set at the beginning.
        serverMultiplayer = settings.multiplayer;
        // With startOk false the request is recorded but no game runs; isGameRunning is how the
        // shell can learn that the start came to nothing.
        gameRunning = startOk;
    }
    bool isMultiplayer() override { return serverMultiplayer; }
    bool isGameRunning() override { return gameRunning; }
    void start(bool multi) override { calls.push_back(formatString("serverStart %d", multi)); }
    void stop() override { calls.push_back("serverStop"); }
    void endGame() override { calls.push_back("endGame"); }
    void saveWorld(const String& name) override { calls.push_back("saveWorld " + name); }
    void startHosting() override { calls.push_back("startHosting"); }
    void refreshHosting() override { calls.push_back("refreshHosting"); }

    // ShellInterface
    void setBusy(bool loadingScreen) override { calls.push_back(formatString("setBusy %d", loadingScreen)); }
    void returnToMainMenu() override { calls.push_back("returnToMainMenu"); }

    // ShellGameData
    bool gameRulesFlag(const String& flag) override
    {
        // Only these two rules exist in the fake; a question about another flag gets false.
        if (flag == "UsesSaveGames")
            return usesSaveGames;
        if (flag == "UseUserDifficulty")
            return useUserDifficulty;
        return false;
    }
    void listAdventureNames(std::vector<String>& out) override { out = adventures; }
    // One known name per lookup; other names, the empty one included, give 0.
    int worldDifficultyLevelNameToNum(const String& name) override { return name == "Hard" ? 2 : 0; }
    int covenantDifficultyLevelNameToNum(const String& name) override { return name == "Tough" ? 3 : 0; }
    // Shape 3 becomes "Shape3", so a random choice yields a world name such as "WorldShape3".
    String worldShapeName(int shape) override { return formatString("Shape%d", shape); }
    int bestSavedPlayerLevel() override { return bestLevel; }
    void getPlayerLevels(int& low, int& avg, int& high) override
    {
        low = lowest;
        avg = average;
        high = highest;
    }
    // The world's reset clears the menus' choice, as the real one does.
    void resetWorld() override
    {
        calls.push_back("resetWorld");
        gUserVarSystem->setVar("WorldName", "");
    }

    // Compares whole entries, arguments included: "startConnection" alone does not match
    // "startConnection 0 0 0".
    bool called(const String& call) const { return std::find(calls.begin(), calls.end(), call) != calls.end(); }
};

class ShellCommandsTest : public ::testing::Test {
  protected:
    // Starts with no services at all, so a test that never calls installFake sees the commands as
    // they behave without a game. Registration comes last because it needs the command system.
    void SetUp() override
    {
        createCommandSystem();
        UserVarSystemBase::setInstance(new UserVarSystemBase());
        setShellServices(ShellServices());
        registerShellCommands();
    }
    // The services go first, as they may point at the fixture's game member, which is destroyed
    // soon after. The platform system is there only in a test that installed one.
    void TearDown() override
    {
        setShellServices(ShellServices());
        destroyUserVarSystem();
        destroyCommandSystem();
        destroyPlatformSystem();
    }

    // The same object fills the four pointers, each seen through its own base class, so the
    // journal shows calls to different parts in one common order.
    void installFake() { setShellServices(ShellServices{&game, &game, &game, &game}); }
    void set(const char* name, const String& value) { gUserVarSystem->setVar(name, value); }
    String get(const char* name) { return gUserVarSystem->getStringVar(name); }
    // A failed ASSERT leaves only this helper; the test that called it carries on with its own
    // checks.
    void run(const String& line) { ASSERT_TRUE(gCommandSystem->execute(line, true)) << line; }

    FakeGame game;
};

TEST_F(ShellCommandsTest, RegistersTheTenCommandsInOrder)
{
    struct Expected {
        const char* name;
        const char* types;
        const char* argNames;
        const char* help;
    };
    // The order here is the order of registration. For "start" the type string "sii" has one
    // letter for each of the three argument names.
    const Expected expected[] = {
        {"quit", "", "", "Quits the game"},
        {"start", "sii", "startWhat loadedCharacter multiplayer", "Starts a game"},
        {"startFakeGame", "", "", "Starts a fake game"},
        {"resumeGame", "", "", "Resumes the last game"},
        {"saveAndExit", "", "", "Saves and exits game"},
        {"startServer", "", "", "Starts a server"},
        {"startInternetServer", "", "", "Starts an internet server"},
        {"disconnect", "", "", "Disconnects/Shuts down the server and/or client"},
        {"leaveGame", "", "", "Leaves the multiplayer game"},
        {"tryAutoStart", "", "", "Tries to auto start the world"},
    };
    const std::vector<String>& names = shellCommandNames();
    // Must stop the test on a mismatch, since the loop uses one index for both lists.
    ASSERT_EQ(names.size(), std::size(expected));
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(names[i], expected[i].name);
        const CommandInfo* info = gCommandSystem->findCommand(expected[i].name);
        // The checks below read through the pointer, so an unknown command has to end the test
        // here.
        ASSERT_NE(info, nullptr);
        EXPECT_TRUE(info->callback);
        EXPECT_EQ(info->argTypes, expected[i].types);
        EXPECT_EQ(info->argNames, expected[i].argNames);
        EXPECT_EQ(info->help, expected[i].help);
        EXPECT_FALSE(info->hidden);
        // The menus run them.
        EXPECT_EQ(info->flags, unsigned(CommandInterface));
    }
}

TEST_F(ShellCommandsTest, QuitEndsTheEventLoop)
{
    // The fixture installs no platform, so quit needs one here; TearDown destroys it.
    setPlatformSystem(new PosixPlatformSystem());
    ASSERT_TRUE(gPlatformSystem->keepRunning());
    run("quit");
    EXPECT_FALSE(gPlatformSystem->keepRunning());
}

TEST_F(ShellCommandsTest, QuitWithoutPlatformSystemLogs)
{
    // The capture must exist before the command runs. With no platform to stop, quit has to write
    // one line instead of using a null pointer.
    LogCapture log;
    run("quit");
    EXPECT_EQ(log.countContaining("quit"), 1);
}

TEST_F(ShellCommandsTest, CommandsWithoutTheirSubsystemsLogAndDoNothing)
{
    // Eight of the ten commands; quit and resumeGame react differently without their subsystems
    // and have tests of their own.
    const char* lines[] = {"start both 0 0", "startFakeGame", "saveAndExit",  "startServer",
                           "startInternetServer", "disconnect", "leaveGame", "tryAutoStart"};
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        set("PlayerName", "keep");
        set("paused", "1");
        LogCapture log;
        run(line);
        // One developer-level message and, by the total below, no other. The two variables then
        // show that the refusal came before any work: startFakeGame would have emptied PlayerName,
        // and tryAutoStart would have unpaused.
        EXPECT_EQ(log.count(LogDeveloperLevel), 1);
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log.texts()[0].back(), '\n'); // a whole line, not glued to the next
        EXPECT_EQ(get("PlayerName"), "keep");
        EXPECT_EQ(get("paused"), "1");
    }
}

TEST_F(ShellCommandsTest, PartialServicesStillRefuseWithoutTouchingWhatExists)
{
    // Only the client exists: a server start must not half-run on it.
    setShellServices(ShellServices{&game, nullptr, nullptr, nullptr});
    LogCapture log;
    // Both commands need the server as well. They have to check for it before the first call to
    // the client, otherwise the client would be left set up for a game that never comes.
    run("startServer");
    run("start both 0 0");
    EXPECT_TRUE(game.calls.empty());
    EXPECT_EQ(log.countContaining("game server"), 2);
}

TEST_F(ShellCommandsTest, ResumeGameWithoutCharacterDoesNothing)
{
    installFake();
    set("resumeGameChar", "");
    set("paused", "1");
    set("PlayerName", "old");
    // An empty resumeGameChar means there is nothing to resume, and the command returns before it
    // touches the pause or the player's name.
    run("resumeGame");
    EXPECT_TRUE(game.calls.empty());
    EXPECT_EQ(get("paused"), "1");
    EXPECT_EQ(get("PlayerName"), "old");
}

TEST_F(ShellCommandsTest, ResumeGameUnpausesEvenWithoutServer)
{
    set("resumeGameChar", "hero");
    set("paused", "1");
    set("pausedAuto", "1");
    LogCapture log;
    // No services are installed. The name and both pause variables change all the same, because
    // they are dealt with before the start, which then logs its one refusal.
    run("resumeGame");
    EXPECT_EQ(get("PlayerName"), "hero");
    EXPECT_EQ(get("paused"), "0");
    EXPECT_EQ(get("pausedAuto"), "0");
    EXPECT_EQ(log.countContaining("start:"), 1);
}

TEST_F(ShellCommandsTest, ResumeGameContinuesTheSavedWorld)
{
    installFake();
    set("resumeGameChar", "hero");
    run("resumeGame");
    ASSERT_EQ(game.games.size(), 1u);
    const AdventureSettings& g = game.games[0];
    EXPECT_TRUE(g.loadSaved);
    EXPECT_EQ(g.playerName, "hero");
    // The five level and difficulty fields are all zero and the world name below is empty:
    // resuming asks for the saved world and brings no new-world choices along.
    EXPECT_EQ(g.covenantStartingLevel + g.covenantDifficulty + g.worldDifficulty + g.numCovenants +
                  g.monsterStartingLevel,
              0);
    EXPECT_EQ(g.worldName, "");
    EXPECT_FALSE(g.multiplayer);
    EXPECT_FALSE(g.openingScreen);
    EXPECT_TRUE(game.called("loadCharacter 1"));
    // Neither networked nor remote nor the opening screen: a resumed game is a local one.
    EXPECT_TRUE(game.called("startConnection 0 0 0"));
    EXPECT_TRUE(game.called("updateResumeGameInfo"));
    EXPECT_EQ(get("paused"), "0");
}

TEST_F(ShellCommandsTest, NewWorldNameFromNameAndShape)
{
    struct Case {
        const char* worldName;
        const char* shape;
        const char* expected; // a prefix for random shapes
    };
    // A chosen world name wins over the shape. Without one the name is "World" plus the shape, so
    // Spiral gives "WorldSpiral" and an empty shape plain "World". RANDOM stands for one of the
    // numbered shapes, so just the beginning of the name is known.
    const Case cases[] = {
        {"", "Spiral", "WorldSpiral"},
        {"", "", "World"},
        {"Valley", "Spiral", "Valley"},
        {"", "RANDOM", "WorldShape"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        FakeGame fresh;
        // Resets the fake by assignment, which keeps its address, so services that already point
        // at it remain valid.
        game = fresh;
        // The random shape can be any of 0 to 13 and the name must be a listed adventure, so all
        // fourteen are added; with a gap the start would be refused now and then.
        for (int i = 0; i < 14; ++i)
            game.adventures.push_back(formatString("WorldShape%d", i));
        installFake();
        set("WorldName", c.worldName);
        set("WorldShapeName", c.shape);
        run("start both 0 0");
        ASSERT_EQ(game.games.size(), 1u);
        // Searching backwards from position 0 can match only at the very beginning, which makes
        // this a starts-with test.
        EXPECT_EQ(game.games[0].worldName.rfind(c.expected, 0), 0u) << game.games[0].worldName;
        if (String(c.shape) == "RANDOM") {
            // Skips the ten characters of "WorldShape", so "WorldShape12" reads as 12.
            int shape = std::atoi(game.games[0].worldName.c_str() + 10);
            EXPECT_GE(shape, 0);
            EXPECT_LT(shape, 14);
        }
    }
}

// The new-world screen's choices travel in the start value: the world reads
// no setting of its own.
TEST_F(ShellCommandsTest, NewWorldCarriesTheWorldScreenChoices)
{
    installFake();
    set("WorldName", "Valley");
    set("WorldSize", "4");
    set("WorldPace", "3");
    set("WorldNpcPace", "2");
    set("WorldTime", "1");
    set("WorldDangerousMonsters", "1");
    set("ZarvoInvolvement", "Heavy");
    set("PersistentWorldName", "Shared");
    set("WorldModifier_Stormy", "1");
    set("WorldModifier_Calm", "0");
    run("start both 0 0");
    ASSERT_EQ(game.games.size(), 1u);
    const AdventureSettings& g = game.games[0];
    EXPECT_EQ(g.worldSize, 4);
    EXPECT_EQ(g.worldPace, 3);
    EXPECT_EQ(g.npcPace, 2);
    EXPECT_EQ(g.worldTime, 1);
    EXPECT_TRUE(g.dangerousMonsters);
    EXPECT_EQ(g.involvement, "Heavy");
    EXPECT_EQ(g.persistentWorldName, "Shared");
    // The part of the variable's name after "WorldModifier_" becomes the entry. Stormy is set to 1
    // and listed; Calm is set to 0 and left out.
    EXPECT_EQ(g.extraModifiers, Array<String>{"Stormy"});
    // Nothing chose a seed, and the settings say so with empty optionals instead of a zero, which
    // could be mistaken for a seed.
    EXPECT_FALSE(g.seed.has_value());
    EXPECT_FALSE(g.worldSeeds.has_value());
}

TEST_F(ShellCommandsTest, NewWorldTakesTheMenuSettings)
{
    installFake();
    set("CovenantStartingLevel", "12");
    set("CovenantDifficultyLevel", "Tough");
    set("WorldDifficultyLevel", "Hard");
    set("NumCovenants", "4");
    set("MonsterStartingLevel", "8");
    set("WorldName", "Valley");
    set("InternetUIPath", "1");
    // The arguments ask for both client and server, a character that is not a loaded one, and
    // multiplayer.
    run("start both 0 1");
    ASSERT_EQ(game.games.size(), 1u);
    const AdventureSettings& g = game.games[0];
    EXPECT_FALSE(g.loadSaved);
    EXPECT_EQ(g.covenantStartingLevel, 12);
    // The menus store names, the settings carry numbers: "Tough" becomes 3 and, below, "Hard"
    // becomes 2 through the fake's lookups.
    EXPECT_EQ(g.covenantDifficulty, 3);
    EXPECT_EQ(g.worldDifficulty, 2);
    EXPECT_EQ(g.numCovenants, 4);
    EXPECT_EQ(g.worldName, "Valley");
    EXPECT_EQ(g.playerName, "profile");
    EXPECT_EQ(g.monsterStartingLevel, 8);
    EXPECT_TRUE(g.multiplayer);
    // Hosted through the internet menus: announced; networked: no resume info.
    EXPECT_TRUE(game.called("startHosting"));
    EXPECT_TRUE(game.called("refreshHosting"));
    EXPECT_FALSE(game.called("updateResumeGameInfo"));

    // The user profile's difficulty wins when the rules say so.
    game.games.clear();
    game.useUserDifficulty = true;
    run("start both 0 0");
    ASSERT_EQ(game.games.size(), 1u);
    EXPECT_EQ(game.games[0].worldDifficulty, 7);
}

TEST_F(ShellCommandsTest, StartRefusals)
{
    const char* const noGame = "start: the game could not start; nothing to join\n";
    // Each row stops the start at a different point. The first three end before the server is
    // asked for a game; the last two reach it and find no game running afterwards. The resume
    // information is dropped when the character or the game could not be had, and kept when only a
    // menu choice was wrong.
    struct Case {
        const char* name;
        const char* line;
        bool loadOk;
        bool settingsValid;
        const char* worldName;
        bool serverStarts;
        size_t serverGames; // asked of the server
        bool invalidMessage;
        bool resumeCleared;
        const char* logged; // a line the shell logs itself, or null
    };
    const Case cases[] = {
        {"character fails to load", "start both 0 0", false, true, "Valley", true, 0, true, true, nullptr},
        {"bad new-character settings", "start both 0 0", true, false, "Valley", true, 0, false, false, nullptr},
        {"world is no adventure", "start both 0 0", true, true, "Nowhere", true, 0, false, false,
         "start: \"Nowhere\" is no adventure; nothing starts\n"},
        {"new world cannot be made", "start both 0 0", true, true, "Valley", false, 1, false, true, noGame},
        {"saved world cannot be read", "start both 1 0", true, true, "Valley", false, 1, false, true, noGame},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeGame fresh;
        game = fresh;
        game.loadOk = c.loadOk;
        game.settingsValid = c.settingsValid;
        game.startOk = c.serverStarts;
        installFake();
        set("WorldName", c.worldName);
        LogCapture log;
        run(c.line);
        // Compares the complete list of plain log lines, so a row with null also demands that the
        // shell logged nothing of its own at that level.
        EXPECT_EQ(log.texts(LogPlain), c.logged ? std::vector<String>{c.logged} : std::vector<String>{});
        EXPECT_EQ(game.games.size(), c.serverGames);
        // Looks for the name at the start of each entry because the arguments do not matter: after
        // a refusal no connection of any kind may be opened.
        for (const String& call : game.calls)
            EXPECT_NE(call.rfind("startConnection", 0), 0u) << call;
        EXPECT_FALSE(game.called("updateResumeGameInfo"));
        EXPECT_FALSE(game.called("refreshHosting"));
        EXPECT_EQ(game.called("showInvalidActionMessage \"\""), c.invalidMessage);
        EXPECT_EQ(game.called("clearResumeGame"), c.resumeCleared);
    }
}

TEST_F(ShellCommandsTest, SavedPlayerSkipsNewCharacterCheck)
{
    installFake();
    game.savedPlayer = true;
    // Would refuse the start if it were asked for. A game that starts anyway confirms that a saved
    // player makes the check unnecessary.
    game.settingsValid = false;
    set("WorldName", "Valley");
    run("start both 0 0");
    EXPECT_FALSE(game.called("validateNewCharacterSettings"));
    EXPECT_EQ(game.games.size(), 1u);
}

TEST_F(ShellCommandsTest, JoinedToRemoteServerStartsNoServerGame)
{
    installFake();
    game.joinedToRemote = true;
    set("WorldName", "Nowhere"); // not checked: the remote server owns the world
    run("start both 0 0");
    EXPECT_TRUE(game.games.empty());
    // Networked and remote although the command line asked for no multiplayer: being joined to a
    // remote server decides the kind of connection.
    EXPECT_TRUE(game.called("startConnection 1 1 0"));
    EXPECT_FALSE(game.called("refreshHosting"));
}

TEST_F(ShellCommandsTest, StartClientAndOtherKinds)
{
    struct Case {
        const char* line;
        std::vector<String> calls;
    };
    // Whole journals, order included. A client start loads the character before connecting, always
    // as a networked remote connection, and with multiplayer set it leaves the resume information
    // alone. A kind that is neither "both" nor "client" loads no character and connects to
    // nothing.
    const Case cases[] = {
        {"start client 1 0", {"setBusy 0", "loadCharacter 1", "startConnection 1 1 0", "updateResumeGameInfo"}},
        {"start client 0 1", {"setBusy 0", "loadCharacter 0", "startConnection 1 1 0"}},
        {"start other 0 0", {"setBusy 1", "updateResumeGameInfo"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Without this the second row would be compared with the calls of both rows.
        game.calls.clear();
        installFake();
        run(c.line);
        EXPECT_EQ(game.calls, c.calls);
    }
}

TEST_F(ShellCommandsTest, StartTearsDownOpeningScreenButKeepsWorldName)
{
    installFake();
    game.openingScreen = true;
    set("WorldName", "Valley");
    run("start both 0 0");
    ASSERT_GE(game.calls.size(), 4u);
    // The old scene goes in a fixed order: player, game, world, and only then the menu. The size
    // check above keeps these four reads inside the journal.
    EXPECT_EQ(game.calls[0], "resetPlayer");
    EXPECT_EQ(game.calls[1], "endGame");
    EXPECT_EQ(game.calls[2], "resetWorld");
    EXPECT_EQ(game.calls[3], "returnToMainMenu");
    // The fake's resetWorld empties WorldName, so the value can be here only if the shell kept it
    // across the teardown. Otherwise the new game would start without the world the player chose.
    EXPECT_EQ(get("WorldName"), "Valley");
    ASSERT_EQ(game.games.size(), 1u);
    EXPECT_EQ(game.games[0].worldName, "Valley");
}

TEST_F(ShellCommandsTest, OpeningScreenStartsWithoutSavedCharacters)
{
    installFake();
    // No saved character means no level to go by; the opening screen must still find a level to
    // start at.
    game.bestLevel = 0;
    set("PlayerName", "someone");
    run("startFakeGame");
    // The opening screen plays without a named character, so the chosen name is emptied before the
    // settings are filled in, and their player name is empty too.
    EXPECT_EQ(get("PlayerName"), "");
    ASSERT_EQ(game.games.size(), 1u);
    const AdventureSettings& g = game.games[0];
    EXPECT_EQ(g.worldName, "WorldOpeningScreen");
    EXPECT_TRUE(g.openingScreen);
    EXPECT_FALSE(g.multiplayer);
    EXPECT_FALSE(g.loadSaved);
    EXPECT_EQ(g.playerName, "");
    EXPECT_EQ(g.covenantDifficulty, 1);
    EXPECT_EQ(g.worldDifficulty, 0);
    // The level itself can differ from one start to the next, so the test asks only that both
    // fields get the same one.
    EXPECT_EQ(g.covenantStartingLevel, g.monsterStartingLevel);
    EXPECT_TRUE(game.called("startConnection 0 0 1"));
    EXPECT_TRUE(game.called("clearAutoPause 1"));
}

TEST_F(ShellCommandsTest, OpeningScreenLevelIsCappedAndMatchesDifficulty)
{
    installFake();
    game.bestLevel = 500;
    // The level varies between starts, so many are made and each must keep the rules. A best level
    // of 500 would exceed the range if it were not capped at 100.
    for (int i = 0; i < 200; ++i)
        startOpeningScreen();
    ASSERT_EQ(game.games.size(), 200u);
    for (const AdventureSettings& g : game.games) {
        int level = g.monsterStartingLevel;
        ASSERT_GE(level, 1);
        ASSERT_LE(level, 100);
        // Levels 1 to 25 give difficulty 0, 26 to 50 give 1, 51 to 75 give 2 and 76 to 100 give 3.
        // Level 50 is not above 50 but is at least 26, so it gives 1.
        int expected = level > 75 ? 3 : level > 50 ? 2 : level >= 26 ? 1 : 0;
        EXPECT_EQ(g.worldDifficulty, expected) << level;
    }
}

TEST_F(ShellCommandsTest, OpeningScreenStopsEarly)
{
    installFake();
    // First way to stop: the character cannot be made, so the server is never asked for a game.
    game.loadOk = false;
    startOpeningScreen();
    EXPECT_TRUE(game.games.empty());

    // The opening-screen world is missing: no character is made for it and
    // the chosen name stays.
    game.loadOk = true;
    game.adventures = {"Valley"};
    // The first half may have journalled "loadCharacter 0", which would spoil the check that no
    // character is made this time.
    game.calls.clear();
    set("PlayerName", "Nova");
    startOpeningScreen();
    EXPECT_TRUE(game.games.empty());
    EXPECT_FALSE(game.called("loadCharacter 0"));
    EXPECT_FALSE(game.called("startConnection 0 0 1"));
    // The world is looked up before the name is emptied. In the other order a missing world would
    // cost the player the chosen name for nothing.
    EXPECT_EQ(get("PlayerName"), "Nova");
}

TEST_F(ShellCommandsTest, SaveAndExit)
{
    struct Case {
        const char* name;
        bool usesSaveGames;
        bool multiplayerClient;
        bool serverMultiplayer;
        bool saves;
        bool opensScreen;
    };
    // Whether anything is saved depends only on the rules, not on the kind of game. The opening
    // screen follows only when the session was neither a multiplayer client nor a multiplayer
    // server; the other two rows end at the main menu.
    const Case cases[] = {
        {"single player", true, false, false, true, true},
        {"multiplayer client", true, true, false, true, false},
        {"multiplayer server", true, false, true, true, false},
        {"rules without saves", false, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeGame fresh;
        game = fresh;
        game.usesSaveGames = c.usesSaveGames;
        game.multiplayerClient = c.multiplayerClient;
        game.serverMultiplayer = c.serverMultiplayer;
        installFake();
        set("PlayerName", "hero");
        run("saveAndExit");
        EXPECT_EQ(game.called("saveAll 0"), c.saves);
        // The world is saved under the player's name, here the PlayerName set above.
        EXPECT_EQ(game.called("saveWorld hero"), c.saves);
        EXPECT_TRUE(game.called("returnToMainMenu"));
        EXPECT_EQ(game.games.size(), c.opensScreen ? 1u : 0u);
        if (c.saves) { // saved before anything is torn down
            // Compares positions in the journal. resetPlayer begins the teardown, and a world
            // saved after it would no longer hold the game being left.
            EXPECT_LT(std::find(game.calls.begin(), game.calls.end(), "saveWorld hero") - game.calls.begin(),
                      std::find(game.calls.begin(), game.calls.end(), "resetPlayer") - game.calls.begin());
        }
    }
}

TEST_F(ShellCommandsTest, SaveGameWithoutServerSavesTheClientOnly)
{
    // Game data is supplied because it answers whether the rules use saves at all. With no server
    // there is no world to save, so the client's part is the whole job.
    setShellServices(ShellServices{&game, nullptr, nullptr, &game});
    saveGame(false);
    EXPECT_EQ(game.calls, std::vector<String>{"saveAll 0"});
}

TEST_F(ShellCommandsTest, ServerAndLeaveSequences)
{
    struct Case {
        const char* line;
        std::vector<String> prefix; // then, for the last two, the opening screen
    };
    // The internet server is the plain one plus the announcement at the end. disconnect stops the
    // server before the client lets go, while leaveGame only takes the client out; after that both
    // run the same teardown and go on to the opening screen.
    const Case cases[] = {
        {"startServer", {"serverStart 1", "setupNetwork 1", "connectLocal"}},
        {"startInternetServer", {"serverStart 1", "setupNetwork 1", "connectLocal", "startHosting"}},
        {"disconnect",
         {"serverStop", "disconnect 1 0", "resetPlayer", "endGame", "resetWorld", "returnToMainMenu",
          "loadCharacter 0", "startNewGame"}},
        {"leaveGame",
         {"leaveGame 1", "resetPlayer", "endGame", "resetWorld", "returnToMainMenu", "loadCharacter 0",
          "startNewGame"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        game.calls.clear();
        installFake();
        run(c.line);
        // The range built below would run past the end of a shorter journal.
        ASSERT_GE(game.calls.size(), c.prefix.size());
        EXPECT_EQ(std::vector<String>(game.calls.begin(), game.calls.begin() + c.prefix.size()), c.prefix);
    }
}

TEST_F(ShellCommandsTest, TryAutoStart)
{
    std::vector<String> ran;
    gCommandSystem->registerCommand(
        "hideMenu", [&](const CommandArgs& args) { ran.push_back("hideMenu " + args[0]); }, "s", "menu", "");
    gCommandSystem->registerCommand(
        "startNewWorld", [&](const CommandArgs&) { ran.push_back("startNewWorld"); }, "", "", "");

    struct Case {
        const char* name;
        bool running, multiplayer, autoStart, useMin, useMax;
        int expectedLevel; // -1: nothing happens
    };
    // The first three rows each fail one condition: a multiplayer game, a running one, and the
    // switch turned on. The others add the change of 2 to a level: with both flags set the minimum
    // wins (3 + 2), with only the maximum flag it is the highest (9 + 2), with neither the average
    // (5 + 2).
    const Case cases[] = {
        {"single player", true, false, true, false, false, -1},
        {"no game running", false, true, true, false, false, -1},
        {"switched off", true, true, false, false, false, -1},
        {"average", true, true, true, false, false, 5 + 2},
        {"lowest", true, true, true, true, true, 3 + 2},
        {"highest", true, true, true, false, true, 9 + 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ran.clear();
        game.gameRunning = c.running;
        game.serverMultiplayer = c.multiplayer;
        installFake();
        set("autoStartServer", c.autoStart ? "1" : "0");
        set("autoStartServerUseMin", c.useMin ? "1" : "0");
        set("autoStartServerUseMax", c.useMax ? "1" : "0");
        set("autoStartServerLevelChange", "2");
        set("MonsterStartingLevel", "-1");
        set("paused", "1");
        set("pausedAuto", "1");
        run("tryAutoStart");
        // The variable was set to -1 before the run, so reading -1 back means the command never
        // wrote it.
        EXPECT_EQ(gUserVarSystem->getIntVar("MonsterStartingLevel"), c.expectedLevel);
        if (c.expectedLevel < 0) {
            EXPECT_EQ(get("paused"), "1");
            EXPECT_TRUE(ran.empty());
        } else {
            EXPECT_EQ(get("paused"), "0");
            EXPECT_EQ(get("pausedAuto"), "0");
            // Both menus must be gone before the new world starts, so the order counts. The extra
            // parentheses keep the macro from splitting the list at its commas.
            EXPECT_EQ(ran, (std::vector<String>{"hideMenu SetupWorld", "hideMenu LoseGame", "startNewWorld"}));
        }
    }
}

} // namespace
