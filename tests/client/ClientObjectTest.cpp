// The client object around its connection: the pause rule, the input
// chains and their handlers, the key-binding tests, the preview player, the
// queries that resolve entities, the slot texts, and saving and loading the
// character without ever writing over a file it could not read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "../support/RulesTestSystems.h"
#include "../support/ScopedValue.h"
#include "client/Client.h"
#include "client/ClientCamera.h"
#include "core/CommandSystem.h"
#include "core/MemoryStats.h"
#include "core/Stats.h"
#include "core/SystemInfo.h"
#include "core/UserVarSystem.h"
#include "core/VirtualKeys.h"
#include "platform/InputSystem.h"
#include "rules/CharacterClass.h"
#include "rules/GameRules.h"
#include "rules/StatNames.h"

namespace {

using Events = std::vector<String>;

// Whoever is offered an input event writes it down; `taker` names the one
// that takes it.
class RoutingHooks : public ClientHooks {
  public:
    bool hasGameClient() override { return withGameClient; }
    // The offers drop the press flag and the coordinates and keep just who was asked and the code.
    // A key and a mouse button with the same number therefore look alike in the list: "movie 1"
    // can be either.
    bool movieHandleKey(int key, bool) override { return offer("movie", key); }
    bool interfaceHandleKey(int key, bool, bool) override { return offer("interface", key); }
    bool levelEditorHandleKey(int key, bool, bool) override { return offer("editor", key); }
    bool movieHandleButton(int button, bool) override { return offer("movie", button); }
    bool interfaceHandleButton(int button, bool, int, int) override { return offer("interface", button); }
    bool worldMapHandleButton(int button, bool, int, int) override { return offer("worldMap", button); }
    bool levelEditorHandleButton(int button, bool, int, int) override { return offer("editor", button); }
    bool miniMapHandleButton(int button, bool, int, int) override { return offer("miniMap", button); }
    bool isFullScreenMenuVisible() override { return fullScreenMenu; }
    bool isWidgetShown(UIWidget*) override { return widgetShown; }
    bool widgetHandleButton(UIWidget*, int button, bool, int, int) override
    {
        return offer("widget", button);
    }
    void stopWidgetRepeat(UIWidget*) override { events.push_back("widget stopped"); }
    void playerClassChanged(int classIndex) override
    {
        events.push_back(formatString("class %d", classIndex));
    }
    void saveExploredMap(const String& name) override { events.push_back("map saved " + name); }
    void addTextMessage(const String& text, int x, int y, float, int kind, bool centred, bool) override
    {
        // The display time and the stacked flag are left out of the record, so an expected text
        // line says nothing about them.
        events.push_back(
            formatString("text \"%s\" %d %d kind %d%s", text.c_str(), x, y, kind, centred ? " centred" : ""));
    }
    bool isMoviePlaying() override { return moviePlaying; }
    void updateSound() override { events.push_back("sound"); }
    void drawFrame(float) override { events.push_back("draw"); }
    void finishFrame() override { events.push_back("finish"); }

    // The offer is written down before the answer is given, so the one that takes the event is
    // also the last name in the list. With taker "interface", key 30 leaves "movie 30" and
    // "interface 30".
    bool offer(const char* who, int code)
    {
        events.push_back(formatString("%s %d", who, code));
        return taker == who;
    }

    // This list is separate from the fixture's own events, which the player, the covenant and the
    // link share. A test that wants silence from everyone has to look at both lists.
    Events events;
    String taker;
    bool withGameClient = true;
    bool fullScreenMenu = false;
    bool widgetShown = true;
    bool moviePlaying = false;
};

// What the player's files would be: "chars/<name>.chr" in the user folder,
// beginning with the save version. A file with a version this program does
// not know, or too short to hold one, is refused as the character reader
// refuses it.
class FilePlayer : public ClientPlayer {
  public:
    // The events are held by reference, so the list must outlive every player made with it. The
    // tallies need their size set here because a test reads index 31.
    FilePlayer(String folder, Events& events) : folder(std::move(folder)), events(events)
    {
        stats.setSize(CharacterStatCount);
        tallies.setSize(44);
    }

    String pathOf(const String& name) const { return folder + "/chars/" + name + ".chr"; }

    // Three results are told apart: no file that can be opened is Missing, a short or unknown one
    // is Refused, and a readable one is Loaded. The name is taken over only when the file is
    // Loaded, so a refused file leaves the player unchanged.
    CharacterLoad loadCharacter(const String& loadName, ClientPlayerCovenant*, bool) override
    {
        std::ifstream in(pathOf(loadName).c_str(), std::ios::binary);
        if (!in)
            return CharacterLoad::Missing;
        unsigned char bytes[4] = {};
        if (!in.read(reinterpret_cast<char*>(bytes), 4))
            return CharacterLoad::Refused;
        // The version is put together from its lowest byte upward: the bytes 0x97, 0, 0, 0 give
        // 151. Zero, a negative number or anything above GameRules::saveVersion is refused.
        const int version = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | bytes[3] << 24;
        if (version <= 0 || version > GameRules::saveVersion)
            return CharacterLoad::Refused;
        name = loadName;
        return CharacterLoad::Loaded;
    }
    void saveCharacter(ClientPlayerCovenant*) override
    {
        // The event is recorded before the file is touched, so the list shows that a save was
        // asked for, while the file on disk shows what it wrote.
        events.push_back("character saved");
        // The folder is created first because an output stream creates a missing file but not a
        // missing folder. Creating one that already exists does no harm.
        std::filesystem::create_directories((folder + "/chars").c_str());
        std::ofstream out(pathOf(name).c_str(), std::ios::binary);
        // The local copy gives write an object whose address it can take. Its four bytes must come
        // first in the file, since loadCharacter reads the version from there.
        const int version = GameRules::saveVersion;
        out.write(reinterpret_cast<const char*>(&version), 4);
        out << name << '\0';
    }
    void saveSharedStash() override { events.push_back("stash saved"); }
    void exportCharacter() override { events.push_back("exported"); }
    void writeLogFile() override { events.push_back("log written"); }
    String getName() override { return name; }
    // The method is const but has to hand out stats that callers may change, so the const is cast
    // away here.
    Stats* getStats() const override { return const_cast<Stats*>(&stats); }
    Stats* getTallies() override { return &tallies; }
    void setClass(int classIndex) override { stats.set(StatClass, classIndex); }
    bool isChallengeCharacter() override { return hardcore; }
    bool handleThrusterKey(int key, bool, bool) override
    {
        events.push_back(formatString("player %d", key));
        // The player takes whatever reaches it, which makes it the end of the chain. Its entry
        // goes to the shared list and not to the one the hooks keep.
        return true;
    }
    bool handleMouseButton(int button, bool, int, int) override
    {
        events.push_back(formatString("player %d", button));
        return true;
    }
    void selectNextEnemy(EnemyChoice choice) override
    {
        events.push_back(formatString("next %d", int(choice)));
    }
    void selectPreviousEnemy(EnemyChoice choice) override
    {
        events.push_back(formatString("previous %d", int(choice)));
    }
    EntityClient* getEntity() override { return self; }
    // Without useLast there is no target and the result is -1. With it, the result is whatever the
    // test put in lastTarget.
    int getTargetIndex(bool useLast) override { return useLast ? lastTarget : -1; }

    String folder;
    Events& events;
    String name;
    Stats stats;
    Stats tallies;
    bool hardcore = false;
    EntityClient* self = nullptr;
    int lastTarget = -1;
};

// Covenant calls go into the same list as the player's, so a test can check the order between
// saving the covenant and saving the character.
class CovenantRecorder : public ClientPlayerCovenant {
  public:
    explicit CovenantRecorder(Events& events) : events(events) {}
    void saveFiles(const String& name) override { events.push_back("covenant saved " + name); }
    void setName(const String& name) override { events.push_back("covenant named " + name); }
    Events& events;
};

// Entities are only handed on, never looked into: stand-in addresses name
// the table's entries.
EntityClient* entityToken(int index)
{
    // Each index gives a distinct address within a 64-byte block, which is enough to compare
    // pointers. An index must be from 0 to 63, and the result must not be read as an entity.
    static char tokens[64];
    return reinterpret_cast<EntityClient*>(&tokens[index]);
}

// Stands in for the client game and makes the player and covenant objects that the client then
// owns. Both write to the list given here, so the link and that list must outlive them.
class PlayerMakingLink : public ClientGameLink {
  public:
    PlayerMakingLink(String folder, Events& events) : folder(std::move(folder)), events(events) {}
    // As a loaded character would be: in debt, hardcore or not.
    std::unique_ptr<ClientPlayer> makePlayer() override
    {
        auto made = std::make_unique<FilePlayer>(folder, events);
        // The flag is copied when the player is made. Changing hardcore on the link affects the
        // next character loaded, not the present one.
        made->hardcore = hardcore;
        // The two amounts differ so that a test can tell a debt left alone, 77, from one set to
        // the needed experience, 500.
        made->stats.set(StatXpNeeded, 500);
        made->stats.set(StatXpDebt, 77);
        return made;
    }
    std::unique_ptr<ClientPlayerCovenant> makePlayerCovenant() override
    {
        return std::make_unique<CovenantRecorder>(events);
    }
    bool isGamePaused() override { return clientGamePaused; }
    int getPlayerEntityIndex() override { return playerIndex; }
    EntityClient* getEntity(int index) override
    {
        // Indices outside 0 to 63 give null, which keeps entityToken inside its block and serves
        // as the answer for "no such entity".
        return index >= 0 && index < 64 ? entityToken(index) : nullptr;
    }

    String folder;
    Events& events;
    bool hardcore = false;
    bool clientGamePaused = false;
    int playerIndex = -1;
};

class FakeSystemInfo : public SystemInfo {
  public:
    // Left empty so that nothing from the machine is read here: the test decides by hand whether
    // the application counts as active.
    void readSettings() override {}
};

class ClientObjectTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // The order matters: the client registers its commands with the command system, so the
        // engine has to be running first, and keys and input are in place before the client is
        // made. The hooks and the link are handed over last, and the client keeps using them until
        // it is destroyed.
        ASSERT_TRUE(engine.start(TestSystem::Rules | TestSystem::Commands | TestSystem::UserVars |
                                     TestSystem::FileSystem | TestSystem::Log,
                                 shippedPack()));
        createVirtualKeys();
        setInputSystem(new InputSystem);
        client = std::make_unique<Client>();
        client->registerCommands();
        client->setHooks(&hooks);
        client->setGameLink(&link);
    }
    void TearDown() override
    {
        // The client goes first, while the input system and the virtual keys that were there when
        // it was made still exist.
        client.reset();
        destroyInputSystem();
        destroyVirtualKeys();
    }

    void run(const String& line) { ASSERT_TRUE(gCommandSystem->execute(line, true)) << line; }
    void setVar(const char* name, const char* value) { gUserVarSystem->setVar(name, value); }

    // A character of that name loaded (a new one when it has no file).
    void loadCharacter(const char* name)
    {
        setVar("PlayerName", name);
        ASSERT_TRUE(client->loadAll(false));
        // FilePlayer takes its name only from a file it could load. A new character has none yet,
        // so it is set here, because the path of the saved file is built from it.
        player()->name = name;
    }
    // The cast holds because PlayerMakingLink makes nothing but FilePlayer objects. A test that
    // installs a link making some other player must not use this.
    FilePlayer* player() { return static_cast<FilePlayer*>(client->getPlayer()); }
    // Must build the same path as FilePlayer::pathOf, or the tests would look at a file that the
    // player does not write.
    String characterPath(const char* name) const { return engine.userFolder() + "/chars/" + name + ".chr"; }

    TestEngine engine;
    Events events;
    RoutingHooks hooks;
    PlayerMakingLink link{engine.userFolder(), events};
    std::unique_ptr<Client> client;
};

// Reads the whole file as raw bytes, zeros included. A file that cannot be opened gives an empty
// vector, not an error.
std::vector<char> fileBytes(const String& path)
{
    std::ifstream in(path.c_str(), std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// ---- The pause rule ----

struct PauseCase {
    const char* name;
    bool started;
    int humans; // in a multiplayer game when above 0
    // The three pause settings are text because they are set as user variables, the way a menu or
    // the console would set them.
    const char* paused;
    const char* pausedAuto;
    bool openingScreen;
    bool clientGamePaused;
    bool appActive;
    const char* pauseWhenInactive;
    bool expected;
};

// Each row changes little from its neighbours, so a failure points at one step. A game that has
// not started is not paused whatever asks for it. Two humans override both pause variables, but
// one human does not. The opening screen overrides the player's own pause and leaves a pausing
// menu in force.
TEST_F(ClientObjectTest, ThePauseRuleTakesItsStepsInOrder)
{
    const PauseCase cases[] = {
        {"not started", false, 0, "1", "1", false, true, false, "1", false},
        {"nothing asks", true, 0, "0", "0", false, false, true, "1", false},
        {"the player's pause", true, 0, "1", "0", false, false, true, "1", true},
        {"a pausing menu", true, 0, "0", "1", false, false, true, "1", true},
        {"two humans ignore the player's pause", true, 2, "1", "0", false, false, true, "1", false},
        {"two humans ignore a pausing menu", true, 2, "0", "1", false, false, true, "1", false},
        {"one human may pause", true, 1, "1", "0", false, false, true, "1", true},
        {"opening screen ignores the player's pause", true, 0, "1", "0", true, false, true, "1", false},
        {"opening screen keeps a pausing menu", true, 0, "0", "1", true, false, true, "1", true},
        {"the client game pauses", true, 0, "0", "0", false, true, true, "1", true},
        {"inactive application", true, 0, "0", "0", false, false, false, "1", true},
        {"inactive but told not to pause", true, 0, "0", "0", false, false, false, "0", false},
    };
    // Declared before the ScopedValue on purpose: locals are destroyed in reverse order, so
    // gSystemInfo gets its old value back before this object goes.
    FakeSystemInfo systemInfo;
    ScopedValue<SystemInfo*> installed(gSystemInfo, &systemInfo);
    for (const PauseCase& c : cases) {
        SCOPED_TRACE(c.name);
        client->gameStarted = c.started;
        client->multiplayer = c.humans > 0;
        client->state = c.humans > 0 ? Client::InGame : Client::NotConnected;
        // The slots are sized to the number of humans and then given entity indices. With two
        // humans they hold 10 and 11, and with none the table is empty, which also clears what the
        // last case left.
        client->slotEntity.assign(c.humans, -1);
        for (int i = 0; i < c.humans; ++i)
            client->slotEntity[i] = 10 + i;
        // The opening-screen state is kept in two places, the client's active flag and the hooks.
        // Both are set together here and in the other tests that use it.
        client->active = c.openingScreen;
        hooks.setOpeningScreen(c.openingScreen);
        link.clientGamePaused = c.clientGamePaused;
        systemInfo.active = c.appActive;
        setVar("paused", c.paused);
        setVar("pausedAuto", c.pausedAuto);
        setVar("pauseWhenInactive", c.pauseWhenInactive);
        EXPECT_EQ(client->isGamePaused(), c.expected);
    }
}

TEST_F(ClientObjectTest, PausingMenusSetTheAutomaticPauseOnlyWhileTheGameRuns)
{
    client->setAutoPause();
    EXPECT_EQ(gUserVarSystem->getStringVar("pausedAuto"), "0");

    client->gameStarted = true;
    client->setAutoPause();
    EXPECT_EQ(gUserVarSystem->getStringVar("pausedAuto"), "1");

    client->gameStarted = false;
    client->clearAutoPause(false);
    // Before the game starts, an unforced clear changes nothing and the "1" stays. Passing true
    // clears the variable even then.
    EXPECT_EQ(gUserVarSystem->getStringVar("pausedAuto"), "1");
    client->clearAutoPause(true);
    EXPECT_EQ(gUserVarSystem->getStringVar("pausedAuto"), "0");
}

TEST_F(ClientObjectTest, APausedGameRunsOnlyThePausedUpdate)
{
    // Counts the two kinds of update and nothing else, so the test can see which one a call to the
    // client led to.
    class CountingLink : public ClientGameLink {
      public:
        void updatePaused(float) override { ++paused; }
        void updateGame(float, float) override { ++running; }
        int paused = 0;
        int running = 0;
    } counting;
    client->setGameLink(&counting);
    client->gameStarted = true;
    setVar("paused", "1");
    client->update(0.1f);
    EXPECT_EQ(counting.running, 0);
    // The paused step of 0.1 gives two paused updates and no running one. After the pause is
    // lifted, a step of 0.05 gives a single running update.
    EXPECT_EQ(counting.paused, 2);
    setVar("paused", "0");
    client->update(0.05f);
    EXPECT_EQ(counting.running, 1);
}

// ---- The per-frame pass ----

struct OverlayCase {
    const char* name;
    bool openingScreen;
    bool moviePlaying;
    Events expected;
};

TEST_F(ClientObjectTest, TheDrawingPassShowsPositionAndPauseThenDrawsUnlessAMoviePlays)
{
    // Inherits the constructors and the player making, and adds only a fixed position, so a
    // character can be loaded through it as usual.
    class PlacedLink : public PlayerMakingLink {
      public:
        using PlayerMakingLink::PlayerMakingLink;
        Position getPlayerPosition() override { return Position(2, Vector2(5.0f, 6.3f)); }
    } placed(engine.userFolder(), events);
    client->setGameLink(&placed);
    loadCharacter("Ann");
    client->gameStarted = true;
    setVar("showPlayerPosition", "1");
    setVar("paused", "0");
    setVar("pausedAuto", "1");
    // The position is written as the level, then x and y with one decimal: level 2 at 5.0, 6.3
    // gives "2 5.0 6.3".
    const String position = "text \"2 5.0 6.3\" 10 30 kind 3";
    const String pausedText = "text \"^f005$$Paused$$\" 320 50 kind 6 centred";
    // The automatic pause is on in all three rows. In the opening screen its text is left out
    // although a pausing menu still pauses there. A movie leaves out the sound and the drawing but
    // not the texts or the finish step.
    const OverlayCase cases[] = {
        {"a paused game", false, false, {position, pausedText, "sound", "draw", "finish"}},
        {"the opening-screen game", true, false, {position, "sound", "draw", "finish"}},
        {"a movie plays", false, true, {position, pausedText, "finish"}},
    };
    for (const OverlayCase& c : cases) {
        SCOPED_TRACE(c.name);
        client->active = c.openingScreen;
        hooks.setOpeningScreen(c.openingScreen);
        hooks.moviePlaying = c.moviePlaying;
        // A key is pressed afresh for each case so that there is a press to clear at the end of
        // the frame. The press itself is offered to the hooks, which is why their list is emptied
        // only afterwards.
        gInputSystem->onKeyDown(30);
        hooks.events.clear();
        client->drawOverlay(0.05f);
        EXPECT_EQ(hooks.events, c.expected);
        EXPECT_FALSE(gInputSystem->isKeyDown(30, true)) << "this frame's presses are cleared";
    }
}

TEST_F(ClientObjectTest, TheMemoryThresholdFollowsItsVariableUpTo2000Megabytes)
{
    // The limit belongs to a global object that outlives this test, so the old value is kept and
    // put back before the results are checked.
    const int64_t before = gMemoryStats.getMemoryLimit();
    setVar("m_maxThreshold", "300");
    client->drawOverlay(0.05f);
    const int64_t afterSmall = gMemoryStats.getMemoryLimit();
    setVar("m_maxThreshold", "5000");
    client->drawOverlay(0.05f);
    const int64_t afterLarge = gMemoryStats.getMemoryLimit();
    // The limit is read in bytes but set in megabytes, hence the division. By the same measure a
    // setting of 300 reads back as 314572800 bytes, and 5000 is held at 2000 megabytes.
    gMemoryStats.setMemoryLimit(static_cast<int>(before / (1024 * 1024)));
    EXPECT_EQ(afterSmall, 300LL * 1024 * 1024);
    EXPECT_EQ(afterLarge, 2000LL * 1024 * 1024);
}

// ---- Keys ----

struct SwallowCase {
    int held;
    int pressed;
};

TEST_F(ClientObjectTest, AltTabAltEnterAndCtrlEscapeReachNobody)
{
    loadCharacter("Ann");
    const SwallowCase cases[] = {
        {Client::keyLeftAlt, Client::keyEnter},      {Client::keyRightAlt, Client::keyEnter},
        {Client::keyLeftAlt, Client::keyTab},        {Client::keyRightAlt, Client::keyTab},
        {Client::keyLeftControl, Client::keyEscape}, {Client::keyRightControl, Client::keyEscape},
    };
    for (const SwallowCase& c : cases) {
        SCOPED_TRACE(formatString("%d + %d", c.held, c.pressed));
        // The modifier itself travels round the chain when it goes down, so both lists are emptied
        // after it and before the key under test.
        gInputSystem->onKeyDown(c.held);
        events.clear();
        hooks.events.clear();
        gInputSystem->onKeyDown(c.pressed);
        gInputSystem->onKeyUp(c.pressed);
        EXPECT_TRUE(hooks.events.empty());
        EXPECT_TRUE(events.empty());
        // Releasing the modifier here keeps it from counting as held in the next pair, and in the
        // check without a modifier after the loop.
        gInputSystem->onKeyUp(c.held);
    }
    // Without the modifier the same keys go round.
    hooks.events.clear();
    gInputSystem->onKeyDown(Client::keyEnter);
    EXPECT_EQ(hooks.events, (Events{"movie 28", "interface 28", "editor 28"}));
}

// This and the next handler take every key. They are separate functions because a handler is
// recognised by its function when it is cleared.
bool consoleTakes(int, bool, bool)
{
    return true;
}
bool mapTakes(int, bool, bool)
{
    return true;
}

struct KeyChainCase {
    const char* taker;
    bool handler;
    // What the hooks were offered and what the player saw are kept apart because they come from
    // two different lists.
    Events offered;
    Events playerSaw;
};

TEST_F(ClientObjectTest, AKeyGoesRoundUntilSomeoneTakesIt)
{
    loadCharacter("Ann");
    const KeyChainCase cases[] = {
        {"", true, {}, {}},
        {"movie", false, {"movie 30"}, {}},
        {"interface", false, {"movie 30", "interface 30"}, {}},
        {"editor", false, {"movie 30", "interface 30", "editor 30"}, {}},
        {"", false, {"movie 30", "interface 30", "editor 30"}, {"player 30"}},
    };
    for (const KeyChainCase& c : cases) {
        SCOPED_TRACE(c.taker);
        hooks.taker = c.taker;
        // Only the first case installs a handler. It comes before the whole chain, so not even the
        // movie is asked.
        if (c.handler)
            client->setKeyHandler(consoleTakes);
        hooks.events.clear();
        events.clear();
        // The arguments are the key code, whether it is down and whether it is a repeat, so this
        // is a fresh press of key 30.
        run("keyPress 30 1 0");
        EXPECT_EQ(hooks.events, c.offered);
        EXPECT_EQ(events, c.playerSaw);
        client->clearKeyHandler(consoleTakes);
    }
}

TEST_F(ClientObjectTest, ABoundKeyRunsItsLineInsteadOfReachingThePlayer)
{
    loadCharacter("Ann");
    // The command leaves its mark in the same list as the player's entries, so a single comparison
    // shows both that the line ran and that the player did not get the key.
    gCommandSystem->registerCommand(
        "testBound", [this](const CommandArgs&) { events.push_back("bound line"); }, "", "", "");
    gVirtualKeys->setRawKeyCommand(30, "testBound");
    events.clear();
    run("keyPress 30 1 0");
    EXPECT_EQ(events, Events{"bound line"});
    // A repeat runs no line: the player has it.
    events.clear();
    run("keyPress 30 1 1");
    EXPECT_EQ(events, Events{"player 30"});
}

TEST_F(ClientObjectTest, OnlyTheInstalledKeyHandlerIsCleared)
{
    client->setKeyHandler(consoleTakes);
    // Clearing with another function must leave the installed handler in place. Otherwise one
    // screen closing could remove the handler of a screen opened after it.
    client->clearKeyHandler(mapTakes);
    EXPECT_TRUE(client->hasKeyHandler());
    hooks.events.clear();
    run("keyPress 30 1 0");
    EXPECT_TRUE(hooks.events.empty());

    client->clearKeyHandler(consoleTakes);
    EXPECT_FALSE(client->hasKeyHandler());
}

// ---- Mouse buttons ----

bool mouseTakesNothing(int, bool, int, int)
{
    return false;
}

TEST_F(ClientObjectTest, AnInstalledMouseHandlerHasTheLastWord)
{
    loadCharacter("Ann");
    client->setMouseHandler(mouseTakesNothing);
    events.clear();
    // The arguments are the button, whether it is down, and the x and y position. The same line is
    // sent again once the handler is gone, and then the player gets it.
    run("buttonPress 0 1 320 300");
    EXPECT_TRUE(hooks.events.empty());
    EXPECT_TRUE(events.empty());
    client->clearMouseHandler();
    run("buttonPress 0 1 320 300");
    EXPECT_EQ(events, Events{"player 0"});
}

struct ButtonChainCase {
    const char* name;
    bool fullScreenMenu;
    const char* taker;
    Events offered;
    bool playerSees;
};

TEST_F(ClientObjectTest, AButtonGoesRoundUntilSomeoneTakesItOrAFullScreenMenuEndsIt)
{
    loadCharacter("Ann");
    // A full-screen menu ends the round after the editor: neither the mini-map nor the player
    // hears of the click, although nobody took it.
    const Events toEditor = {"movie 1", "interface 1", "worldMap 1", "editor 1"};
    const ButtonChainCase cases[] = {
        {"nobody takes it",
         false,
         "",
         {"movie 1", "interface 1", "worldMap 1", "editor 1", "miniMap 1"},
         true},
        {"the world map takes it", false, "worldMap", {"movie 1", "interface 1", "worldMap 1"}, false},
        {"the mini-map takes it",
         false,
         "miniMap",
         {"movie 1", "interface 1", "worldMap 1", "editor 1", "miniMap 1"},
         false},
        {"behind a full-screen menu", true, "", toEditor, false},
    };
    for (const ButtonChainCase& c : cases) {
        SCOPED_TRACE(c.name);
        hooks.fullScreenMenu = c.fullScreenMenu;
        hooks.taker = c.taker;
        hooks.events.clear();
        events.clear();
        client->buttonPress(1, true, 100, 300);
        EXPECT_EQ(hooks.events, c.offered);
        EXPECT_EQ(events, c.playerSees ? Events{"player 1"} : Events{});
    }
}

TEST_F(ClientObjectTest, AHiddenRepeatWidgetStopsRepeatingAndTheClickGoesOn)
{
    // The address only has to be non-null and recognisable. The hooks ignore the widget they are
    // given, so nothing reads it as a real widget.
    UIWidget* widget = reinterpret_cast<UIWidget*>(&hooks);
    client->setRepeatWidget(widget);
    hooks.taker = "widget";
    client->buttonPress(0, true, 10, 300);
    // A shown repeat widget is asked before the movie and the rest, and because it takes the click
    // they are not asked at all.
    EXPECT_EQ(hooks.events, Events{"widget 0"});

    hooks.widgetShown = false;
    hooks.events.clear();
    client->buttonPress(0, true, 10, 300);
    // A hidden widget is told to stop before anything else, then forgotten, and the same click
    // runs the ordinary round down to the mini-map.
    EXPECT_EQ(hooks.events.front(), "widget stopped");
    EXPECT_EQ(hooks.events.back(), "miniMap 0");
    EXPECT_EQ(client->repeatWidget, nullptr);
}

TEST_F(ClientObjectTest, ARepeatWidgetIsClearedWhenForcedOrWhenItIsTheCurrentOne)
{
    UIWidget* one = reinterpret_cast<UIWidget*>(&hooks);
    UIWidget* other = reinterpret_cast<UIWidget*>(&link);
    client->setRepeatWidget(one);
    // Another widget may not clear the current one unless the call is forced. This keeps a widget
    // that is going away from stopping a different one that is still held down.
    client->clearRepeatWidget(other, false);
    EXPECT_EQ(client->repeatWidget, one);
    client->clearRepeatWidget(other, true);
    EXPECT_EQ(client->repeatWidget, nullptr);
    client->setRepeatWidget(one);
    client->clearRepeatWidget(one, false);
    EXPECT_EQ(client->repeatWidget, nullptr);
}

// ---- Joystick and wheel ----

TEST_F(ClientObjectTest, AJoystickButtonBoundToEscapeActsAsTheEscapeKey)
{
    // The mappings are given their buttons directly: joystick button 4 stands for Escape and 5 for
    // the left mouse button.
    gVirtualKeys->findOrCreate("VirtualEscape", true)->joystickButton = 4;
    gVirtualKeys->findOrCreate("VirtualLeftMouse", true)->joystickButton = 5;
    run("joystickButtonPress 4 1 0");
    // The entries carry the code of the Escape key, 1, and not the joystick button 4. The input
    // system also reports the key as held, so code that asks for its state sees it too.
    EXPECT_EQ(hooks.events, (Events{"movie 1", "interface 1", "editor 1"}));
    EXPECT_TRUE(gInputSystem->isKeyDown(Client::keyEscape, false));

    hooks.events.clear();
    run("joystickButtonPress 4 1 1");
    run("joystickButtonPress 9 1 0");
    EXPECT_TRUE(hooks.events.empty()) << "a repeat or an unbound button does nothing";

    run("joystickButtonPress 5 1 0");
    // The 0 is now a mouse button, not a key: joystick button 5 went through the mouse chain and
    // is held as the left button.
    EXPECT_EQ(hooks.events.front(), "movie 0");
    EXPECT_TRUE(gInputSystem->isMouseButtonDown(0, false));
}

struct WheelCase {
    const char* action;
    const char* up;
    const char* down;
};

TEST_F(ClientObjectTest, TheWheelDoesWhatTheSettingSays)
{
    loadCharacter("Ann");
    // The number after "next" and "previous" is the enemy choice as an integer. Setting 1 gives
    // choice 0 and setting 3 gives choice 1.
    const WheelCase cases[] = {
        {"1", "next 0", "previous 0"},
        {"3", "next 1", "previous 1"},
    };
    for (const WheelCase& c : cases) {
        SCOPED_TRACE(c.action);
        setVar("ui_mouseWheelAction", c.action);
        hooks.events.clear();
        events.clear();
        run("mouseScrollUp");
        run("mouseScrollDown");
        // The hooks' list and the player's are joined, so an unexpected offer to the interface
        // would fail the comparison too.
        Events seen = hooks.events;
        seen.insert(seen.end(), events.begin(), events.end());
        EXPECT_EQ(seen, (Events{c.up, c.down}));
    }
    // 0: the camera zooms in with the wheel up and out with it down.
    setVar("ui_mouseWheelAction", "0");
    // Zoom is compared with a starting value read here, not with a fixed number: one step up takes
    // away zoomStep and one step down brings it back.
    const float zoom = client->getCamera().getZoom(true);
    run("mouseScrollUp");
    EXPECT_FLOAT_EQ(client->getCamera().getZoom(true), zoom - ClientCamera::zoomStep);
    run("mouseScrollDown");
    EXPECT_FLOAT_EQ(client->getCamera().getZoom(true), zoom);

    hooks.fullScreenMenu = true;
    hooks.events.clear();
    run("mouseScrollUp");
    EXPECT_TRUE(hooks.events.empty());
    EXPECT_FLOAT_EQ(client->getCamera().getZoom(true), zoom) << "a full-screen menu keeps the wheel";
}

// ---- Bindings ----

TEST_F(ClientObjectTest, ABindingIsTestedByItsKindAndAnUnboundNameAsAKey)
{
    VirtualKeyMapping* fire = gVirtualKeys->findOrCreate("VirtualFire", true);
    // The input type decides how keyCode is read: here 1 is a mouse button, while the 42 below is
    // a key.
    fire->inputType = InputMouseButton;
    fire->keyCode = 1;
    VirtualKeyMapping* stay = gVirtualKeys->findOrCreate("VirtualStayStill1", true);
    stay->inputType = InputKeyboard;
    stay->keyCode = 42;
    // Looks up the code of the binding itself, which isBindingDown accepts as well as a raw key
    // code.
    const int stayCode = gVirtualKeys->findByName("VirtualStayStill1", true);

    EXPECT_FALSE(client->isActionKeyDown("VirtualFire", false));
    gInputSystem->onMouseButton(1, true, true);
    EXPECT_TRUE(client->isActionKeyDown("VirtualFire", false));
    EXPECT_TRUE(client->isActionKeyDown("VirtualFire", true));
    // Ends the frame as far as presses are concerned. The button is still held, so asking for the
    // held state stays true while asking for a press in this frame turns false.
    gInputSystem->clearFramePresses();
    EXPECT_TRUE(client->isActionKeyDown("VirtualFire", false));
    EXPECT_FALSE(client->isActionKeyDown("VirtualFire", true));

    EXPECT_FALSE(client->isBindingDown(stayCode, false));
    gInputSystem->onKeyDown(42);
    EXPECT_TRUE(client->isBindingDown(stayCode, true));
    EXPECT_TRUE(client->isBindingDown(42, false)) << "a code below 256 is the raw key";
    EXPECT_FALSE(client->isActionKeyDown("NoSuchBinding", false));
}

// ---- Queries ----

TEST_F(ClientObjectTest, ThePlayersOwnIndexGivesThePlayerOnlyWhenAllowed)
{
    loadCharacter("Ann");
    // The player's own object gets an address other than that of table entry 7, so the test can
    // tell which of the two a query returned.
    EntityClient* playerItself = entityToken(63);
    player()->self = playerItself;
    link.playerIndex = 7;
    EXPECT_EQ(client->getEntity(7, true), playerItself);
    EXPECT_EQ(client->getEntity(7, false), entityToken(7));
    // Asking for the player's entity gives the table's entry, not the object that the player
    // itself returns.
    EXPECT_EQ(client->getPlayerEntity(), entityToken(7));
    EXPECT_EQ(client->getEntity(8, true), entityToken(8));
    EXPECT_EQ(client->getEntity(-1, true), nullptr);

    // The player answers -1 when the last target is not wanted, and that index leads to null. With
    // the last target allowed, index 12 leads to the table's entry.
    EXPECT_EQ(client->getPlayerTarget(false), nullptr);
    player()->lastTarget = 12;
    EXPECT_EQ(client->getPlayerTarget(true), entityToken(12));
}

TEST_F(ClientObjectTest, ThePlayerPositionIsInvalidBeforeTheGameStarts)
{
    class PlacedLink : public ClientGameLink {
      public:
        Position getPlayerPosition() override { return Position(2, Vector2(5.0f, 6.0f)); }
    } placed;
    client->setGameLink(&placed);
    // A level of -1 marks an invalid position. The link already has a position to give, so it is
    // the game not having started that holds it back.
    EXPECT_EQ(client->getPlayerPosition().level, -1);
    client->gameStarted = true;
    EXPECT_EQ(client->getPlayerPosition().level, 2);
}

TEST_F(ClientObjectTest, WidgetsHearOfAClassOnlyWhenItChanges)
{
    client->setPlayerClass(2);
    // Setting class 2 a second time must add no entry, so the three calls leave two.
    client->setPlayerClass(2);
    client->setPlayerClass(3);
    EXPECT_EQ(hooks.events, (Events{"class 2", "class 3"}));
    EXPECT_EQ(client->playerClass, 3);
}

// ---- The preview player ----

TEST_F(ClientObjectTest, ThePreviewPlayerHoldsTheFakeClassAndGoesWhenDeleted)
{
    run("buildFakePlayer");
    ASSERT_NE(player(), nullptr);
    // A preview player must not reach the disk, so saving is switched off on it from the start.
    EXPECT_TRUE(player()->savingDisabled);
    EXPECT_EQ(player()->stats.get(StatClass), gGameRules->findCharacterClass("ClassFake")->index);
    run("setFakePlayerClass ClassEngineer");
    EXPECT_EQ(player()->stats.get(StatClass), gGameRules->findCharacterClass("ClassEngineer")->index);
    run("deleteFakePlayer");
    EXPECT_EQ(client->getPlayer(), nullptr);
}

TEST_F(ClientObjectTest, DeletingThePreviewPlayerLeavesARealPlayerAlone)
{
    loadCharacter("Ann");
    ClientPlayer* real = client->getPlayer();
    // With a real character loaded, building the preview leaves that character in place and its
    // saving switched on, and the deletion that follows does not touch it.
    run("buildFakePlayer");
    run("deleteFakePlayer");
    EXPECT_EQ(client->getPlayer(), real);
    EXPECT_FALSE(real->savingDisabled);
}

// ---- Saving and loading ----

TEST_F(ClientObjectTest, SavingWritesTheCovenantTheCharacterItsStashLogAndMapInOrder)
{
    // Covenants have to be in use for this test, since the expected order begins with saving the
    // covenant.
    ScopedValue<bool> covenants(gGameRules->usingCovenants, true);
    loadCharacter("Ann");
    client->gameStarted = true;
    // Loading may record events of its own, such as the naming of the covenant, so the list is
    // emptied to leave only what saving does.
    events.clear();
    client->saveAll(true);
    EXPECT_EQ(events,
              (Events{"covenant saved Ann", "character saved", "stash saved", "exported", "log written"}));
    // The map is saved through the hooks and lands in their list, so its place among the other
    // five steps is not compared here.
    EXPECT_EQ(hooks.events, Events{"map saved Ann"});
    EXPECT_TRUE(std::filesystem::exists(characterPath("Ann").c_str()));
    EXPECT_EQ(gUserVarSystem->getStringVar("resumeGameChar"), "Ann");
}

struct NoSaveCase {
    const char* name;
    bool withPlayer;
    bool withGameClient;
    bool openingScreen;
};

TEST_F(ClientObjectTest, SavingWritesNothingWithoutAPlayerOrAClientGameOrInTheOpeningScreen)
{
    const NoSaveCase cases[] = {
        {"no player", false, true, false},
        {"no client game", true, false, false},
        {"the opening-screen game", true, true, true},
    };
    for (const NoSaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the player of the previous case, so that the case without a player really has none
        // and the others load a fresh one.
        client->releasePlayer();
        if (c.withPlayer)
            loadCharacter("Ann");
        hooks.withGameClient = c.withGameClient;
        hooks.setOpeningScreen(c.openingScreen);
        // Set after the character is loaded, because the point is that saving holds back even with
        // a complete player at hand.
        client->active = c.openingScreen;
        events.clear();
        hooks.events.clear();
        client->saveAll(false);
        EXPECT_TRUE(events.empty());
        EXPECT_TRUE(hooks.events.empty());
        EXPECT_FALSE(std::filesystem::exists(characterPath("Ann").c_str()));
    }
}

struct RefusedFileCase {
    const char* name;
    std::vector<char> bytes;
};

TEST_F(ClientObjectTest, ACharacterFileThatIsRefusedStopsTheStartAndStaysByteForByte)
{
    // Each file is refused for a different reason: 0x97 is version 151, above the save version;
    // two bytes cannot hold the four of a version; and 0 is below the lowest version accepted.
    const RefusedFileCase cases[] = {
        {"from a newer program", {'\x97', 0, 0, 0, 'B', 'o', 'b', 0, 1, 2, 3}},
        {"too short for a version", {'\x96', 0}},
        {"a version of 0", {0, 0, 0, 0, 'B', 'o', 'b', 0}},
    };
    std::filesystem::create_directories((engine.userFolder() + "/chars").c_str());
    for (const RefusedFileCase& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // The inner block closes the stream before the client opens the file, so all the bytes
            // are on disk by then.
            std::ofstream out(characterPath("Bob").c_str(), std::ios::binary);
            out.write(c.bytes.data(), static_cast<std::streamsize>(c.bytes.size()));
        }
        setVar("PlayerName", "Bob");
        EXPECT_FALSE(client->loadAll(true));
        // No player may be left behind after a refusal. One with that name could be saved later,
        // over the file that could not be read.
        EXPECT_EQ(client->getPlayer(), nullptr);
        EXPECT_EQ(client->getPlayerCovenant(), nullptr);
        client->gameStarted = true;
        // Saving is tried on purpose with the game marked as started. The comparison that follows
        // shows that not a single byte was changed or added.
        client->saveAll(false);
        EXPECT_EQ(fileBytes(characterPath("Bob")), c.bytes);
        EXPECT_GE(engine.log().count(LogErrorLevel), 1);
    }
}

TEST_F(ClientObjectTest, AMissingCharacterFileStartsANewCharacterOfThatName)
{
    ScopedValue<bool> covenants(gGameRules->usingCovenants, true);
    setVar("PlayerName", "Cid");
    setVar("CovenantName", "Cid's Own");
    // A missing file is not a refusal: the start succeeds with a new character that may be saved,
    // unlike the refused files in the test above.
    ASSERT_TRUE(client->loadAll(true));
    ASSERT_NE(player(), nullptr);
    EXPECT_FALSE(player()->savingDisabled);
    // The naming is the only entry, so starting a new character has not written anything through
    // the player or the covenant.
    EXPECT_EQ(events, Events{"covenant named Cid's Own"});
}

struct GiveUpCase {
    const char* name;
    // Stands for a saved world that is waiting to be resumed. Whether it counts as given up
    // depends on the resume flag as well.
    bool worldGivenUp;
    bool resume;
    bool hardcore;
    bool skipPenalty;
    int tally;
    int debt;
};

TEST_F(ClientObjectTest, GivingUpASavedWorldCountsItAndMayTakeTheExperienceDebt)
{
    ScopedValue<bool> persistent(gGameRules->persistentCharacters, true);
    loadCharacter("Dee");
    client->gameStarted = true;
    // Puts a readable file on disk, so that each load in the loop finds an existing character
    // instead of starting a new one.
    client->saveAll(false);
    // Only a waiting world that is not resumed adds to the tally. The debt starts at 77 and
    // becomes 500, the needed experience, when the character is hardcore or the skip rule is on.
    // In the last two rows those flags are set as well, yet both numbers stay as they were.
    const GiveUpCase cases[] = {
        {"a world given up", true, false, false, false, 1, 77},
        {"hardcore", true, false, true, false, 1, 500},
        {"the penalty skipped", true, false, false, true, 1, 500},
        {"no world given up", false, false, true, true, 0, 77},
        {"resumed", true, true, true, true, 0, 77},
    };
    for (const GiveUpCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedValue<bool> penalty(gGameRules->skipAbandonXpPenalty, c.skipPenalty);
        setVar("WorldAvailableToLoad", c.worldGivenUp ? "1" : "0");
        // Has to be set before the load, because the link copies it into the player it makes.
        link.hardcore = c.hardcore;
        ASSERT_TRUE(client->loadAll(c.resume));
        // Each load makes a new player with its own tallies, so the expected count is 0 or 1 and
        // does not grow from case to case.
        EXPECT_EQ(player()->tallies.get(31), c.tally);
        EXPECT_EQ(player()->stats.get(StatXpDebt), c.debt);
    }
}

// ---- Resume texts and slot texts ----

TEST_F(ClientObjectTest, TheResumeTextsNameTheCharacterItsLevelAndClass)
{
    loadCharacter("Eve");
    player()->stats.set(StatLevel, 12);
    player()->stats.set(StatClass, gGameRules->findCharacterClass("ClassEnvoy")->index);
    client->updateResumeInfo();
    EXPECT_EQ(gUserVarSystem->getStringVar("resumeGameChar"), "Eve");
    // The words between $$ signs are stored as they are, unresolved. The rest is the level and the
    // class name, here 12 and the name of ClassEnvoy.
    EXPECT_EQ(gUserVarSystem->getStringVar("resumeGameCharInfo"),
              "$$NextLine$$  $$level$$ 12 " + gGameRules->findCharacterClass("ClassEnvoy")->name);
    client->clearResumeInfo();
    EXPECT_EQ(gUserVarSystem->getStringVar("resumeGameChar"), "");
    EXPECT_EQ(gUserVarSystem->getStringVar("resumeGameCharInfo"), "");
}

TEST_F(ClientObjectTest, SlotTextsCoverOnlyHumanPlayersOfTheTable)
{
    client->multiplayer = true;
    client->state = Client::InGame;
    // The slot vectors run in step: slot 0 is entity 4, Ann, level 7, and slot 1 is entity 9, Bob,
    // level 30. They must have the same length, since one slot number is used for all of them.
    client->slotEntity = {4, 9};
    client->slotName = {"Ann", "Bob"};
    client->slotPosition = {Position(), Position()};
    client->slotLevel = {7, 30};
    client->slotTreeA = {-1, -1};
    client->slotTreeB = {-1, -1};
    const int envoy = gGameRules->findCharacterClass("ClassEnvoy")->index;
    const String envoyTitle = gGameRules->findCharacterClass("ClassEnvoy")->name;

    String text;
    // Entity 5 is in no slot, so the text stays as it was.
    client->appendSlotInfo(5, envoy, true, true, text);
    EXPECT_EQ(text, "");
    // With the last flag off the result is the name alone. With both flags on, as for entity 4
    // below, a dash, the level and the class title follow the name.
    client->appendSlotInfo(9, envoy, true, false, text);
    EXPECT_EQ(text, "Bob");
    text.clear();
    client->appendSlotInfo(4, envoy, true, true, text);
    EXPECT_EQ(text, "Ann - $$LevelAbrev$$ 7 " + envoyTitle);

    // Starts from a text that is not empty to show that the list is appended and does not replace
    // what was there.
    text = "x";
    client->appendPlayerList(text);
    EXPECT_EQ(text, "x\n\n$$ServerPlayers$$:\n  Ann\n  Bob\n");
    client->slotEntity.clear();
    client->slotName.clear();
    text.clear();
    client->appendPlayerList(text);
    // With no players left, the two line breaks are still added, but neither the heading nor any
    // names.
    EXPECT_EQ(text, "\n\n");
}

} // namespace
