// Start-up, frame tick and shutdown: the fixed orders and the tick's clock and pacing.
#include "platform/Engine.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "core/PlatformSystem.h"
#include "core/SystemInfo.h"
#include "core/TimerSystem.h"
#include "platform/StopSignals.h"
#include "platform/posix/PosixPlatformSystem.h"

namespace {

using Names = std::vector<std::string>;

// The clock the tests move by hand: now() returns whatever was last stored in reading, so an
// elapsed time is the exact difference between two assignments.
class FakeTimer : public TimerSystem {
public:
    uint32_t reading = 0;
    uint32_t now() override { return reading; }
};

// Notes the requested waits instead of waiting, so a tick costs no real time and its pacing can be
// checked as a list of milliseconds.
class RecordingPlatform : public PosixPlatformSystem {
public:
    std::vector<int> sleeps;
    void sleep(int ms) override { sleeps.push_back(ms); }
};

// Overrides readSettings with nothing, so active and hidden hold just what a test writes into
// them.
class SimpleInfo : public SystemInfo {
public:
    void readSettings() override {}
};

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Steps and hooks are reached through free functions and so outlast a fixture. Recorders
        // left by another test would still refer to its dead local variables, so they go before
        // anything can run them.
        clearEngineBindings();
        platform = new RecordingPlatform;
        setPlatformSystem(platform);
        timer = new FakeTimer;
        setTimerSystem(timer);
        info = new SimpleInfo;
        setSystemInfo(info);
        // The frame clock is a global too. Without a new one, the first elapsed time could be
        // measured from a reading of the previous test.
        gFrameClock = FrameClock();
    }
    void TearDown() override
    {
        // The bindings go first, while the systems they might reach still exist. The fakes are not
        // deleted here: SetUp handed them over, and the destroy calls end their use.
        clearEngineBindings();
        destroySystemInfo();
        destroyTimerSystem();
        destroyPlatformSystem();
    }

    // Binds a recorder to every step of a phase.
    void recordPhase(EnginePhase phase, Names& into)
    {
        // The name is copied into the lambda as a string, while the list is held by reference. The
        // list must therefore stay alive until the phase has run or the bindings are cleared.
        for (const char* name : engineStepNames(phase))
            bindEngineStep(phase, name, [&into, n = std::string(name)]() { into.push_back(n); });
    }

    // Binds a recorder to every frame hook.
    void recordFrame(Names& into)
    {
        FrameHooks& h = frameHooks();
        h.profilerBeginFrame = [&] { into.push_back("profilerBegin"); };
        h.finishLevelLoads = [&] { into.push_back("finishLevelLoads"); };
        h.masterServerUpdate = [&](float dt) { into.push_back("master " + std::to_string(dt)); };
        // Fixed at true so that the pause state can be seen arriving in serverReceive, which adds
        // " paused" to its entry.
        h.isGamePaused = [] { return true; };
        // This hook takes the elapsed time in whole milliseconds, while the hooks with a float
        // take the time step in seconds. A long stall shows the difference, since just the step is
        // capped.
        h.serverReceive = [&](uint32_t e, bool p) {
            into.push_back("serverReceive " + std::to_string(e) + (p ? " paused" : ""));
        };
        h.clientUpdate = [&] { into.push_back("clientUpdate"); };
        h.clientSend = [&](float dt) { into.push_back("clientSend " + std::to_string(dt)); };
        h.serverUpdate = [&](float dt) { into.push_back("serverUpdate " + std::to_string(dt)); };
        h.consoleUpdate = [&](float dt) { into.push_back("console " + std::to_string(dt)); };
        h.clientUpdateGame = [&](float dt) { into.push_back("updateGame " + std::to_string(dt)); };
        h.serverSend = [&] { into.push_back("serverSend"); };
        h.profilerEndFrame = [&] { into.push_back("profilerEnd"); };
    }

    // Plain pointers to the fakes that SetUp installed, kept so a test can change the clock or the
    // window state and read the sleeps. They are valid until TearDown.
    RecordingPlatform* platform = nullptr;
    FakeTimer* timer = nullptr;
    SimpleInfo* info = nullptr;
};

// Gives the position of the first match, or names.size() when the name is absent. A result equal
// to the size is therefore how a test shows that a step did not run.
size_t indexOf(const Names& names, const std::string& name)
{
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name)
            return i;
    return names.size();
}

// Calls createSystems directly, without the rest of start-up. The whole list is compared, so a
// step that is added, dropped or moved in the Create phase must be changed here as well.
TEST_F(EngineTest, FactoryCreatesSystemsInTheFixedOrder)
{
    Names created;
    recordPhase(EnginePhase::Create, created);
    createSystems();
    const Names expected = {
        "platform", "fileSystem", "debugSystem", "logSystem", "localization", "classRegistry",
        "eventSystem", "commandSystem", "virtualKeys", "userVarSystem", "timerSystem", "profiler",
        "colors", "nameGenerator", "randomGenerator", "resourceManager", "shaderManager",
        "graphicsSystem", "effectSystem", "lightingSystem", "worldMap", "miniMap", "moviePlayer",
        "modelRegistry", "database", "uiSystem", "systemInfo", "inputSystem", "soundSystem",
        "musicSystem", "networkSystem", "client", "server", "masterServerClient", "savedPlayerStats",
        "editor", "modelEditor"};
    EXPECT_EQ(created, expected);
}

TEST_F(EngineTest, StartUpRunsPhasesInOrderAndLeavesUnboundStepsOut)
{
    Names ran;
    // Bound out of order on purpose: userVarSystem before platform, and gameRules before database
    // further down. The expected list has them the other way round, which shows that the phase's
    // own table sets the order and not the order of binding.
    bindEngineStep(EnginePhase::Create, "userVarSystem", [&] { ran.push_back("create userVars"); });
    bindEngineStep(EnginePhase::Create, "platform", [&] { ran.push_back("create platform"); });
    bindEngineStep(EnginePhase::SafeInit, "memoryStats", [&] { ran.push_back("init memoryStats"); });
    bindEngineStep(EnginePhase::DataInit, "gameRules", [&] { ran.push_back("gameRules"); });
    bindEngineStep(EnginePhase::DataInit, "database", [&] { ran.push_back("database"); });
    bindEngineStep(EnginePhase::DataInit, "openingScreen", [&] { ran.push_back("openingScreen"); });
    initEngine(nullptr, 0);
    EXPECT_EQ(ran, (Names{"create platform", "create userVars", "init memoryStats", "database",
                          "gameRules", "openingScreen"}));
}

TEST_F(EngineTest, UnknownStepNameIsRefused)
{
    // A name that is not in the phase's table is reported by a false result, so a misspelt step
    // can be noticed where it is bound.
    EXPECT_FALSE(bindEngineStep(EnginePhase::Create, "noSuchSystem", EngineStepFn([] { return true; })));
}

TEST_F(EngineTest, ShutdownSavesFirstAndStopsTheLoaderBeforeItsSystemsGo)
{
    Names order;
    recordPhase(EnginePhase::Shutdown, order);
    shutdownEngine(true);
    // An assertion rather than an expectation, because front() on an empty list is undefined.
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order.front(), "saveGame");
    const size_t loader = indexOf(order, "stopLoader");
    const size_t resources = indexOf(order, "resourceManager");
    // The loader has to stop before the resource manager goes, and the resource manager goes
    // before the sound, graphics and database systems checked in the loop below.
    EXPECT_LT(loader, resources);
    for (const char* user : {"soundSystem", "graphicsShutdown", "graphicsSystem", "database"})
        EXPECT_LT(resources, indexOf(order, user)) << user;
    // The platform outlives every game system and goes before the core services.
    const Names tail = {"platform", "randomGenerator", "nameGenerator", "colors", "profiler",
                        "timerSystem", "userVarSystem", "commandSystem", "eventSystem",
                        "classRegistry", "localization", "logSystem", "debugSystem", "fileSystem"};
    // Compares the last 14 entries. After the platform they run in the reverse of the creation
    // order, from randomGenerator back to fileSystem; virtualKeys is the one system of that
    // stretch missing here, as it goes earlier with the input system.
    EXPECT_EQ(Names(order.end() - tail.size(), order.end()), tail);
    const Names destroyed = {"modelEditor", "editor", "moviePlayer", "miniMap", "worldMap",
                             "savedPlayerStats", "client", "server", "masterServerClient",
                             "networkSystem", "musicSystem", "soundSystem", "virtualKeys",
                             "inputSystem", "uiSystem", "persistentWorlds", "database",
                             "gameRules", "gameRulesHooks", "spawnSystem", "world", "modelRegistry",
                             "lightingSystem", "effectSystem"};
    const size_t first = indexOf(order, "modelEditor");
    // Guards the slice below. If modelEditor were missing, first would equal the size of the list,
    // and adding the 24 expected names would run past its end.
    ASSERT_LE(first + destroyed.size(), order.size());
    EXPECT_EQ(Names(order.begin() + first, order.begin() + first + destroyed.size()), destroyed);
}

// With false, the save is left out and shutdown begins at "game". The save step is bound here all
// the same, so its absence comes from the argument and not from a missing binding.
TEST_F(EngineTest, ShutdownWithoutSaveSkipsTheSave)
{
    Names order;
    recordPhase(EnginePhase::Shutdown, order);
    shutdownEngine(false);
    EXPECT_EQ(indexOf(order, "saveGame"), order.size());
    EXPECT_EQ(order.front(), "game");
}

TEST_F(EngineTest, TickRunsUpdatesInOrderWithCappedStep)
{
    Names calls;
    recordFrame(calls);
    // Start-up takes this reading as the start of the first frame. The tick at 2500 then sees 1500
    // ms, which serverReceive gets in full while the float hooks get a step capped at 1 second.
    timer->reading = 1000;
    initEngine(nullptr, 0);
    timer->reading = 2500;  // a 1.5 s stall
    tickFrame();
    // Built with the same std::to_string call as the recorders use, so both sides spell the step
    // as "1.000000".
    const std::string one = std::to_string(1.0f);
    EXPECT_EQ(calls, (Names{"profilerBegin", "finishLevelLoads", "master " + one,
                            "serverReceive 1500 paused", "clientUpdate", "clientSend " + one,
                            "serverUpdate " + one, "console " + one, "updateGame " + one,
                            "serverSend", "profilerEnd"}));
}

TEST_F(EngineTest, FirstTickMeasuresFromTheEndOfStartUp)
{
    // Start-up ends at 7000 and the tick reads 7016, so the frame lasts 16 ms. Measured from zero
    // it would be 7016 ms, and the first step would hit the cap.
    timer->reading = 7000;
    initEngine(nullptr, 0);
    timer->reading = 7016;
    tickFrame();
    EXPECT_EQ(gFrameClock.elapsed, 16u);
    EXPECT_FLOAT_EQ(frameTimeStep(gFrameClock.elapsed), 0.016f);
}

TEST_F(EngineTest, ElapsedTimeSurvivesTheClockWrap)
{
    // Start-up reads the clock just below the top of its 32-bit range, and the tick reads it after
    // it has started again from zero, so the later reading is the smaller number.
    timer->reading = 4294967295u - 5;
    initEngine(nullptr, 0);
    timer->reading = 5;
    tickFrame();
    EXPECT_EQ(gFrameClock.elapsed, 10u);
}

// Milliseconds become seconds up to a limit of 1. The last row has the top bit set: read as a
// signed number it would be negative, yet it must give the full capped step.
TEST(FrameTimeStep, ConvertsAndCaps)
{
    const struct {
        uint32_t elapsed;
        float dt;
    } cases[] = {{0, 0.0f}, {16, 0.016f}, {1000, 1.0f}, {1500, 1.0f}, {0x80000000u, 1.0f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(frameTimeStep(c.elapsed), c.dt) << c.elapsed;
}

TEST(FrameRateCap, WaitsForTheRestOfTheBudget)
{
    // Each row makes two calls. In the first row 6 ms of work leave 10 of the 16.67 ms budget; the
    // next frame's 20 ms contain that wait, so 10 ms were work and 6 remain. Fractions are
    // dropped, and a cap of zero or less means no wait.
    const struct {
        int maxFps;
        uint32_t firstElapsed;
        int firstWait;
        uint32_t elapsed;
        int wait;
    } cases[] = {
        {60, 6, 10, 20, 6},   // 20 ms of which 10 were the previous wait: work 10 of 16.67
        {60, 30, 0, 40, 0},   // over budget: no wait
        {0, 5, 0, 5, 0},      // no cap
        {-3, 5, 0, 5, 0},
    };
    for (const auto& c : cases) {
        // The cap remembers the wait it last gave, so each row needs a new one and the two calls
        // must stay in this order.
        FrameRateCap cap;
        EXPECT_EQ(cap.frameWait(c.maxFps, c.firstElapsed), c.firstWait) << c.maxFps;
        EXPECT_EQ(cap.frameWait(c.maxFps, c.elapsed), c.wait) << c.maxFps;
    }
}

TEST_F(EngineTest, BackgroundSleepsLongUnlessServingOrPlaying)
{
    const struct {
        bool active, hidden, multiplayer, movie;
        int sleep;
    } cases[] = {
        {true, false, false, false, 7},   // foreground: the frame-rate cap decides
        {false, false, false, false, 100},
        {true, true, false, false, 100},
        {false, true, true, false, 7},    // clients depend on a running multiplayer server
        {false, false, false, true, 7},   // movies keep playing
    };
    for (const auto& c : cases) {
        info->active = c.active;
        info->hidden = c.hidden;
        // These lambdas refer to the current row and are replaced for the next one. The last pair
        // outlives the loop, but TearDown clears it before another tick can call it.
        frameHooks().multiplayerServerRunning = [&] { return c.multiplayer; };
        frameHooks().moviePlaying = [&] { return c.movie; };
        // A value unlike the background sleep of 100, so the recorded number tells which of the
        // two rules chose it.
        frameHooks().frameWait = [] { return 7; };
        platform->sleeps.clear();
        tickFrame();
        // A tick sleeps exactly once. The assertion also protects the access to the first element
        // below.
        ASSERT_EQ(platform->sleeps.size(), 1u);
        EXPECT_EQ(platform->sleeps[0], c.sleep)
            << c.active << c.hidden << c.multiplayer << c.movie;
    }
}

TEST_F(EngineTest, FailingSoundStartGoesOnWithTheRest)
{
    // A player without a sound device still plays: the steps after the
    // sound system's start still run.
    Names ran;
    // EngineStepFn is the form of step that returns a result. Here it reports failure, and
    // initEngine must still return true and reach openingScreen.
    bindEngineStep(EnginePhase::DataInit, "soundSystem", EngineStepFn([] { return false; }));
    bindEngineStep(EnginePhase::DataInit, "openingScreen", [&ran] { ran.push_back("openingScreen"); });
    EXPECT_TRUE(initEngine(nullptr, 0));
    EXPECT_EQ(ran, Names{"openingScreen"});
}

// A stop signal during start-up ends it at the next step; the shutdown that
// follows runs in full. Signals raised inside a step, as a real one would
// arrive while a long step (the database, the world) runs.
TEST_F(EngineTest, StopSignalDuringStartUpSkipsTheRestAndShutdownStillRuns)
{
    // The stop check comes before each step and not after the last. A signal in openingScreen
    // therefore finds no check left: start-up completes, and the request stays pending.
    struct Case {
        EnginePhase phase;
        const char* step;
        int signal;
        const char* lastRun; // in start-up
        bool completes;      // the signal came after the last step's check
    } cases[] = {
        {EnginePhase::Create, "platform", SIGINT, "create platform", false},
        {EnginePhase::SafeInit, "memoryStats", SIGTERM, "init memoryStats", false},
        {EnginePhase::DataInit, "database", SIGINT, "database", false},
        {EnginePhase::DataInit, "openingScreen", SIGTERM, "openingScreen", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        // Drops the recorders of the previous row, which refer to a list that ended with that pass
        // of the loop.
        clearEngineBindings();
        installStopSignals();
        Names ran;
        auto record = [&ran](EnginePhase phase, const char* step, const std::string& label) {
            bindEngineStep(phase, step, [&ran, label] { ran.push_back(label); });
        };
        record(EnginePhase::Create, "platform", "create platform");
        record(EnginePhase::SafeInit, "memoryStats", "init memoryStats");
        record(EnginePhase::DataInit, "database", "database");
        record(EnginePhase::DataInit, "openingScreen", "openingScreen");
        record(EnginePhase::Shutdown, "saveGame", "shutdown saveGame");
        record(EnginePhase::Shutdown, "fileSystem", "shutdown fileSystem");
        // Binds the chosen step again, now with a signal in it. The entry is written first, and
        // std::raise returns after the handler has run, so the request is already set when the
        // step ends.
        bindEngineStep(c.phase, c.step, [&ran, &c] {
            ran.push_back(c.lastRun);
            std::raise(c.signal);
        });

        const bool completed = initEngine(nullptr, 0);
        shutdownEngine(true);

        // The step that saw the signal finished and was the last one run.
        EXPECT_EQ(completed, c.completes);
        EXPECT_EQ(startupStopped(), !c.completes);
        // The checks below need three entries: the last start-up step and the two recorded
        // shutdown steps.
        ASSERT_GE(ran.size(), 3u);
        EXPECT_EQ(ran[ran.size() - 3], c.lastRun);
        EXPECT_EQ(Names(ran.end() - 2, ran.end()), (Names{"shutdown saveGame", "shutdown fileSystem"}));
        // A stopped start-up used the request; after a completed one the loop
        // takes it before its first frame.
        EXPECT_EQ(takeStopRequest(), c.completes);
    }
    // Puts the default handling back, so that an interrupt during later tests ends the program in
    // the usual way.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
}

TEST_F(EngineTest, StartUpAsksTheStopCheckBeforeEveryStep)
{
    Names ran;
    recordPhase(EnginePhase::Create, ran);
    int asked = 0;
    // Answers no three times and yes at the fourth call. Three steps run, and the fourth,
    // logSystem, is never entered.
    setStartupStopCheck([&asked] { return ++asked > 3; });
    EXPECT_FALSE(initEngine(nullptr, 0));
    EXPECT_EQ(ran, (Names{"platform", "fileSystem", "debugSystem"}));
    EXPECT_EQ(asked, 4); // never asked again once it said stop

    // A check that never stops lets the whole start-up run.
    ran.clear();
    // Null takes the check away, and with it the lambda that refers to the local counter.
    setStartupStopCheck(nullptr);
    EXPECT_TRUE(initEngine(nullptr, 0));
    EXPECT_FALSE(startupStopped());
    EXPECT_EQ(ran.size(), engineStepNames(EnginePhase::Create).size());
}

TEST(StopSignals, SecondSignalEndsTheProgramAtOnce)
{
    // In this style the child process starts the test program afresh instead of going on from a
    // fork, which suits code that installs signal handlers.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        // The block runs in a child process, so the handlers and the exit leave the test program
        // alone. The expected codes are 130 for SIGINT and 143 for SIGTERM; 2 and 3 mark the two
        // ways to fail and cannot be mistaken for them.
        EXPECT_EXIT(
            {
                installStopSignals();
                std::raise(signal);
                if (!stopRequested())
                    std::_Exit(2); // the first one must only ask
                std::raise(signal);
                std::_Exit(3); // not reached
            },
            ::testing::ExitedWithCode(128 + signal), "Second stop signal");
    }
}

} // namespace
