// The program's own start-up and its shell, headless: the composition root
// on the null backends and the shipped pack, its frames driven on a fixed
// 50 ms step. A fresh start is quiet and leaves nothing behind; the shell's
// start command refuses a bad class or a world that is no adventure, then
// starts the shipped world and the client reaches the game; the new-world
// menu's command makes the server start a new world, and the client sets
// the game up again from its first snapshot. The main menu's new game
// founds every computer-run covenant with its lifestone whole, and the
// first half minute of play sends no news of a lifestone in danger.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "../support/LogCapture.h"
#include "../support/TestPaths.h"
#include "app/App.h"
#include "app/engine/Backends.h"
#include "client/Client.h"
#include "client/game/GameClient.h"
#include "client/game/NewWorldScreen.h"
#include "core/CommandSystem.h"
#include "core/DebugSystem.h"
#include "core/UserVarSystem.h"
#include "platform/Engine.h"
#include "platform/posix/PosixFileSystem.h"
#include "server/covenants/Covenant.h"
#include "server/game/Game.h"
#include "server/net/Server.h"
#include "shared/World.h"

namespace program_start_test {

namespace {

const uint32_t frameMs = 50;

// The engine as the program binds it, on the null backends, with the log
// kept by the test.
class HeadlessProgram {
  public:
    explicit HeadlessProgram(const std::string& userFolder)
    {
        bindEngine(nullBackends(), FolderSet::forAssets(VOIDWAKE_SOURCE_DATA, userFolder.c_str()));
        bindEngineStep(EnginePhase::Create, "debugSystem", [this] { log = std::make_unique<LogCapture>(); });
        bindEngineStep(EnginePhase::Shutdown, "debugSystem", [this] {
            if (gDebugSystem)
                gDebugSystem->shutdown();
            log.reset();
        });
        started = initEngine(nullptr, 0);
    }
    ~HeadlessProgram()
    {
        shutdownEngine(false);
        clearEngineBindings();
    }

    // One frame as the engine's tick runs it, on the fixed step.
    void frame()
    {
        FrameHooks& h = frameHooks();
        gFrameClock.previousTime = gFrameClock.currentTime;
        gFrameClock.currentTime += frameMs;
        gFrameClock.elapsed = frameMs;
        const float dt = frameTimeStep(frameMs);
        if (h.finishLevelLoads)
            h.finishLevelLoads();
        h.serverReceive(frameMs, h.isGamePaused && h.isGamePaused());
        h.clientUpdate();
        h.clientSend(dt);
        h.serverUpdate(dt);
        if (h.consoleUpdate)
            h.consoleUpdate(dt);
        h.clientUpdateGame(dt);
        h.serverSend();
    }
    // Frames until done answers true; false when it never did.
    bool runUntil(const std::function<bool()>& done, int most)
    {
        for (int i = 0; i < most; ++i) {
            if (done())
                return true;
            frame();
        }
        return done();
    }
    void run(const String& line) { ASSERT_TRUE(gCommandSystem->execute(line, true)) << line; }
    void set(const char* name, const String& value) { gUserVarSystem->setVar(name, value); }
    String get(const char* name) const { return gUserVarSystem->getStringVar(name); }

    // Warnings and errors, one per line, for a failure's message.
    std::string loud() const
    {
        std::string out;
        for (const LogCapture::Line& line : log->lines())
            if (line.first >= LogWarningLevel)
                out += line.second + "\n";
        return out;
    }

    bool started = false;
    std::unique_ptr<LogCapture> log;
};

struct TemporaryFolder {
    TemporaryFolder()
    {
        char pattern[] = "/tmp/vwheadlessXXXXXX";
        if (mkdtemp(pattern))
            path = pattern;
    }
    ~TemporaryFolder()
    {
        std::error_code error;
        if (!path.empty())
            std::filesystem::remove_all(path, error);
    }
    std::string path;
};

bool inGame()
{
    return gServer && gServer->isGameRunning() && gClient && gClient->getPlayer() && gGameClient &&
           gGameClient->gameStarted;
}

TEST(ProgramGameHeadless, StartsTheShippedWorldFromTheShellAndANewOneFromTheMenu)
{
    TemporaryFolder user;
    ASSERT_FALSE(user.path.empty());
    HeadlessProgram program(user.path);
    ASSERT_TRUE(program.started);
    ASSERT_NE(program.log, nullptr);

    // A fresh start: quiet, nothing running and no player made.
    EXPECT_EQ(program.loud(), "");
    ASSERT_NE(gClient, nullptr);
    ASSERT_NE(gServer, nullptr);
    ASSERT_NE(gGameClient, nullptr);
    EXPECT_EQ(gClient->getPlayer(), nullptr);
    EXPECT_FALSE(gServer->isGameRunning());

    program.set("PlayerName", "Nova");
    struct Refusal {
        const char* what;
        const char* playerClass;
        const char* worldName;
        const char* lastError;
    };
    const Refusal refusals[] = {
        {"an unknown class", "NoSuchClass", "", "$$ErrorInvalidClass$$"},
        {"a world that is no adventure", "ClassFighterPilotFemale", "Nowhere", "before"},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.what);
        program.set("PlayerClass", r.playerClass);
        program.set("WorldName", r.worldName);
        program.set("LastError", "before");
        program.run("start both 0 0");
        for (int i = 0; i < 20; ++i)
            program.frame();
        EXPECT_FALSE(gServer->isGameRunning());
        EXPECT_EQ(program.get("LastError"), r.lastError);
        EXPECT_EQ(program.log->countContaining("Server: a new adventure"), 0);
    }

    // A shipped class in one of its species and gender variants, and no
    // world named: the shipped "World".
    program.set("PlayerClass", "ClassFighterPilotFemale");
    program.set("WorldName", "");
    program.run("start both 0 0");
    ASSERT_TRUE(program.runUntil(inGame, 2400)) << program.loud();
    EXPECT_EQ(program.log->countContaining("Server: a new adventure in World "), 1);
    EXPECT_EQ(program.log->countContaining("Server: Nova is in the game at "), 1);

    // The new-world menu's command: the server lays out a new world for the
    // players it has, and the client's first snapshot of it sets the game
    // up again.
    const uint32_t firstSeed = gWorld->getSeed();
    game_client_commands::startNewWorld({});
    EXPECT_FALSE(gGameClient->gameStarted);
    ASSERT_TRUE(program.runUntil([&] { return gWorld->getSeed() != firstSeed && inGame(); }, 2400))
        << program.loud();
    EXPECT_EQ(program.log->countContaining("newWorld"), 0) << "the new world was not refused";
    // Snapshots of the old world still on their way are not read against the new one.
    EXPECT_EQ(program.log->countContaining(" state refused"), 0) << program.loud();
}


// The main menu's New Game, line for line: at the shipped world's lowest
// level a covenant's share of crew rounds to none, yet each still founds
// with its hero and a whole lifestone, so no player hears of one in danger.
TEST(ProgramGameHeadless, TheMenusNewGameFoundsEveryCovenantWithItsLifestoneWhole)
{
    TemporaryFolder user;
    ASSERT_FALSE(user.path.empty());
    HeadlessProgram program(user.path);
    ASSERT_TRUE(program.started);
    // Every line about a lifestone the server queues for the player, from
    // the start on.
    std::vector<String> news;
    const auto listen = [&news] {
        if (const ClientData* record = gServer->getClient(0))
            for (const SavedCommand& line : record->commands)
                if (line.command.find("CovenantsLifestone") != String::npos)
                    news.push_back(line.command);
    };
    for (const char* line : {"setUserVar PlayerName Pilot", "setUserVar PlayerClass ClassFighterPilot",
                             "clearUserVar WorldName", "start both 0 0"})
        program.run(line);
    ASSERT_TRUE(program.runUntil(
        [&listen] {
            listen();
            return inGame();
        },
        2400))
        << program.loud();

    int founded = 0;
    for (const Covenant* covenant : gGame->getCovenants()) {
        if (!covenant || covenant->destroyed || !covenant->isComputerRun())
            continue;
        SCOPED_TRACE(covenant->name.c_str());
        ++founded;
        EXPECT_GE(covenant->getNumRecruits(), 1) << "founded without its hero";
        EXPECT_GT(covenant->getMaxHealth(), 0);
        EXPECT_EQ(covenant->getHealth(), covenant->getMaxHealth());
    }
    EXPECT_GT(founded, 0);

    // Half a minute of play.
    const double began = gameClock()->getGameTime().totalSeconds();
    for (int frame = 0; frame < 600; ++frame) {
        program.frame();
        listen();
    }
    ASSERT_TRUE(inGame());
    EXPECT_GT(gameClock()->getGameTime().totalSeconds(), began + 20.0) << "the world ran";
    EXPECT_TRUE(news.empty()) << news.size() << " lines, the first: " << (news.empty() ? "" : news[0].c_str());
}

} // namespace

} // namespace program_start_test
