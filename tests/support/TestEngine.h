#pragma once
// The systems a test runs on. A test names the systems it needs; the engine
// adds what they need, starts them in the program's own order (all created,
// then initialised, then the data steps) on a data pack and a temporary user
// folder it makes, and stops them in reverse: the world, then the resource
// loader and its resources (as in the program), then the rest newest first.
// The folders are handed to the file system as values, and the program's
// upward hooks are installed with their providers.
//
//     TestEngine engine;
//     void SetUp() override { ASSERT_TRUE(engine.start(TestSystem::Rules, fixturePack("levels"))); }
//
// A failed start is a test failure naming the cause, and leaves nothing
// running. start may be called again to add systems; stop() (also run by the
// destructor) stops everything, and a later start begins afresh, on the same
// temporary folder.
//
// This header holds the core and platform systems. The systems of a higher
// layer come with its header (AssetTestSystems.h, RulesTestSystems.h,
// WorldTestSystems.h), so that each test program links only its own layers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/ClassInfo.h"
#include "core/CommandSystem.h"
#include "core/EventSystem.h"
#include "core/FileSystem.h"
#include "core/PlatformSystem.h"
#include "core/RandomGenerator.h"
#include "core/String.h"
#include "core/TimerSystem.h"
#include "core/UserVarSystem.h"
#include "platform/posix/PosixFileSystem.h"
#include "platform/posix/PosixPlatformSystem.h"
#include "platform/posix/PosixTimerSystem.h"

#include "LogCapture.h"
#include "TestPaths.h"

// One bit per system.
enum class TestSystem : unsigned {
    None = 0,
    Platform = 1u << 0,     // the POSIX platform system
    FileSystem = 1u << 1,   // over the pack and the temporary user folder
    Log = 1u << 2,          // a LogCapture as the debug system (TestEngine::log)
    Localization = 1u << 3, // created and initialised: the pack's languages
    Events = 1u << 4,       // class registry and event system
    Commands = 1u << 5,
    UserVars = 1u << 6, // without configuration files
    Timer = 1u << 7,
    NameGenerator = 1u << 8,
    Random = 1u << 9,
    Resources = 1u << 10,    // resource manager, loading on the caller's thread
    LoaderThread = 1u << 11, // the resource manager with its loader thread
    Models = 1u << 12,       // model file kinds, registered with the resources
    Database = 1u << 13,     // the pack's text database, loaded, with entry access
    Rules = 1u << 14,        // the game rules of the pack
    AreaFiles = 1u << 15,    // area block files as a resource kind
    World = 1u << 16,
    Game = 1u << 17, // the server world from the creation routine, on the generated world's pack
    Network = 1u << 18, // the transport, loopback only (NetTestSystems.h)
    Display = 1u << 19, // an SDL window with its GL context and the renderer (DisplayTestSystems.h)
};

constexpr TestSystem operator|(TestSystem a, TestSystem b)
{
    return static_cast<TestSystem>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr TestSystem operator&(TestSystem a, TestSystem b)
{
    return static_cast<TestSystem>(static_cast<unsigned>(a) & static_cast<unsigned>(b));
}
constexpr TestSystem operator~(TestSystem a) { return static_cast<TestSystem>(~static_cast<unsigned>(a)); }
constexpr bool any(TestSystem a) { return a != TestSystem::None; }

// A folder of tests/fixtures, and the shipped data.
inline String fixturePack(const String& name) { return String(VOIDWAKE_FIXTURES) + "/" + name; }
inline String shippedPack() { return String(VOIDWAKE_SOURCE_DATA); }

class TestEngine;

enum class TestEnginePhase { Create, Init, Data, Stop, Count };

// One system's part of one phase; false when the start cannot go on (the step
// has reported why).
using TestEngineStepFn = std::function<bool(TestEngine&)>;

struct TestEngineStepInfo {
    TestSystem system;
    TestEngineStepFn run;
};

// What each layer offers: the systems it brings, what each needs, and its
// steps by engine step name.
struct TestEngineRegistry {
    TestSystem offered = TestSystem::None;
    std::map<TestSystem, TestSystem> needs;
    std::map<std::string, TestEngineStepInfo> steps[static_cast<int>(TestEnginePhase::Count)];

    static TestEngineRegistry& get()
    {
        static TestEngineRegistry registry;
        return registry;
    }

    void offer(TestSystem system, TestSystem needed)
    {
        offered = offered | system;
        needs[system] = needed;
    }
    void step(TestEnginePhase phase, const char* name, TestSystem system, TestEngineStepFn run)
    {
        steps[static_cast<int>(phase)][name] = {system, std::move(run)};
    }
    void step(TestEnginePhase phase, const char* name, TestSystem system, std::function<void()> run)
    {
        step(phase, name, system, TestEngineStepFn([run = std::move(run)](TestEngine&) {
                 run();
                 return true;
             }));
    }
};

// The order of each phase: the program's step names, those the test engine
// knows.
inline const std::vector<const char*>& testEngineOrder(TestEnginePhase phase)
{
    static const std::vector<const char*> orders[] = {
        {"platform", "fileSystem", "debugSystem", "localization", "classRegistry", "eventSystem",
         "commandSystem", "userVarSystem", "timerSystem", "nameGenerator", "randomGenerator",
         "resourceManager", "graphicsSystem", "modelRegistry", "database", "networkSystem"},
        {"fileSystem", "localization", "eventPool", "nameGenerator", "platform", "resourceManager",
         "graphicsCommands", "modelExtensions", "networkSystem"},
        {"database", "gameRulesHooks", "gameRules", "graphicsSystem", "world", "areaLoader", "game"},
        // The server world lives on the world; then the world's levels hold
        // resources, so it goes next; then the loader
        // and its resources, before the systems they use.
        {"game", "networkSystem", "world", "stopLoader", "resourceManager", "gameRules", "gameRulesHooks", "database", "modelRegistry",
         "graphicsSystem", "randomGenerator", "nameGenerator", "timerSystem", "userVarSystem", "commandSystem",
         "eventSystem", "classRegistry", "localization", "debugSystem", "fileSystem", "platform"},
    };
    return orders[static_cast<int>(phase)];
}

class TestEngine {
  public:
    TestEngine() { makeTempRoot(); }
    TestEngine(const TestEngine&) = delete;
    TestEngine& operator=(const TestEngine&) = delete;
    ~TestEngine()
    {
        stop();
        if (!tempRoot.empty())
            std::filesystem::remove_all(tempRoot.c_str());
    }

    // Starts systems and what they need. pack is the asset folder (a fixture
    // folder, the shipped data, or a folder the test wrote); empty means the
    // temporary "data" folder (dataFolder()). The pack only matters to the
    // start that brings up the file system.
    bool start(TestSystem systems, const String& pack = String())
    {
        TestEngineRegistry& registry = TestEngineRegistry::get();
        if (tempRoot.empty()) {
            ADD_FAILURE() << "The test engine has no temporary folder";
            return false;
        }
        TestSystem wanted = withNeeds(systems);
        TestSystem missing = wanted & ~registry.offered;
        if (any(missing)) {
            ADD_FAILURE() << "The test engine offers no system " << static_cast<unsigned>(missing)
                          << " here; include " << headerOf(missing);
            return false;
        }
        TestSystem added = wanted & ~running;
        if (!any(added))
            return true;
        if (any(added & TestSystem::FileSystem)) {
            assetFolder = pack.empty() ? dataFolder() : pack;
            if (!std::filesystem::is_directory(assetFolder.c_str())) {
                ADD_FAILURE() << "No pack folder " << assetFolder;
                return false;
            }
        } else if (!pack.empty() && pack != assetFolder) {
            ADD_FAILURE() << "The file system already runs on " << assetFolder << ", not " << pack;
            return false;
        }

        for (int phase = 0; phase < static_cast<int>(TestEnginePhase::Stop); ++phase) {
            for (const char* name : testEngineOrder(static_cast<TestEnginePhase>(phase))) {
                auto found = registry.steps[phase].find(name);
                if (found == registry.steps[phase].end() || !any(found->second.system & added))
                    continue;
                // A system counts as running from its first step, so a failure
                // stops what has been begun.
                running = running | (found->second.system & added);
                if (!found->second.run(*this)) {
                    stop();
                    return false;
                }
            }
        }
        return true;
    }

    // Stops every running system, newest first, and keeps the temporary folder.
    void stop() { stop(running); }

    // Stops those systems and every running one that needs them, for a test
    // that must let go of something between two of them.
    void stop(TestSystem systems)
    {
        TestSystem stopping = running & withUsers(systems);
        if (!any(stopping))
            return;
        TestEngineRegistry& registry = TestEngineRegistry::get();
        const int phase = static_cast<int>(TestEnginePhase::Stop);
        for (const char* name : testEngineOrder(TestEnginePhase::Stop)) {
            auto found = registry.steps[phase].find(name);
            if (found != registry.steps[phase].end() && any(found->second.system & stopping))
                found->second.run(*this);
        }
        running = running & ~stopping;
    }

    // Stops everything and starts the same systems on another pack.
    bool restart(const String& pack)
    {
        TestSystem systems = running;
        stop();
        return start(systems, pack);
    }

    bool isRunning(TestSystem system) const { return any(running & system); }

    // The temporary folder, made with the engine and removed with it; the
    // writable user folder and the default pack ("data", empty) lie in it.
    const String& root() const { return tempRoot; }
    String userFolder() const { return tempRoot + "/user"; }
    String dataFolder() const { return tempRoot + "/data"; }
    const String& pack() const { return assetFolder; }

    // Only with TestSystem::Log.
    LogCapture& log()
    {
        EXPECT_NE(capture, nullptr) << "the log capture was not started";
        return *capture;
    }

    // ---- For the step functions ----
    std::unique_ptr<LogCapture> capture;

  private:
    // Left empty when it cannot be made; start then fails.
    void makeTempRoot()
    {
        char pattern[] = "/tmp/vw_test_XXXXXX";
        if (!mkdtemp(pattern)) {
            ADD_FAILURE() << "Could not make a temporary folder";
            return;
        }
        String made = pattern;
        std::error_code error;
        if (!std::filesystem::create_directories((made + "/user").c_str(), error) ||
            !std::filesystem::create_directories((made + "/data").c_str(), error)) {
            ADD_FAILURE() << "Could not make the folders of " << made;
            std::filesystem::remove_all(made.c_str(), error);
            return;
        }
        tempRoot = made;
    }

    static TestSystem withNeeds(TestSystem systems)
    {
        const TestEngineRegistry& registry = TestEngineRegistry::get();
        TestSystem all = systems;
        for (bool grew = true; grew;) {
            grew = false;
            for (const auto& entry : registry.needs) {
                if (any(all & entry.first) && any(entry.second & ~all)) {
                    all = all | entry.second;
                    grew = true;
                }
            }
        }
        return all;
    }

    // The systems and every one that needs any of them.
    TestSystem withUsers(TestSystem systems) const
    {
        TestSystem all = systems;
        for (const auto& entry : TestEngineRegistry::get().needs)
            if (any(withNeeds(entry.first) & systems))
                all = all | entry.first;
        return all;
    }

    // The header of the layer a system not offered here belongs to.
    static const char* headerOf(TestSystem missing)
    {
        if (any(missing & TestSystem::Game))
            return "ServerTestWorld.h";
        if (any(missing & TestSystem::Network))
            return "NetTestSystems.h";
        if (any(missing & TestSystem::Display))
            return "DisplayTestSystems.h";
        if (any(missing & (TestSystem::World | TestSystem::AreaFiles)))
            return "WorldTestSystems.h";
        if (any(missing & TestSystem::Rules))
            return "RulesTestSystems.h";
        return "AssetTestSystems.h";
    }

    String tempRoot;
    String assetFolder;
    TestSystem running = TestSystem::None;
};

// ---- The core and platform systems ----

// The folders as values: the pack is the asset folder and, as shipped, the
// read-only user folder; the application folder holds it.
inline bool startTestFileSystem(TestEngine& engine)
{
    setFileSystem(new PosixFileSystem);
    const String pack = FileSystem::removeTrailingSlash(engine.pack());
    String application = FileSystem::getDirectoryPart(pack);
    if (application.empty())
        application = "/";
    gFileSystem->setDirectory(DirApplication, application);
    gFileSystem->setDirectory(DirAsset, pack);
    gFileSystem->setDirectory(DirReadOnlyUser, pack);
    gFileSystem->setDirectory(DirWritableUser, engine.userFolder());
    gFileSystem->setDirectory(DirExpansion, application + "/Expansions/Exp1/Assets");
    return true;
}

inline const bool testEngineCoreSystems = [] {
    using S = TestSystem;
    using P = TestEnginePhase;
    TestEngineRegistry& r = TestEngineRegistry::get();
    r.offer(S::Platform, S::None);
    r.offer(S::FileSystem, S::Platform);
    r.offer(S::Log, S::None);
    r.offer(S::Events, S::None);
    r.offer(S::Commands, S::None);
    r.offer(S::UserVars, S::None);
    r.offer(S::Timer, S::None);
    r.offer(S::Random, S::None);

    r.step(P::Create, "platform", S::Platform, [] { setPlatformSystem(new PosixPlatformSystem); });
    r.step(P::Create, "fileSystem", S::FileSystem, TestEngineStepFn(startTestFileSystem));
    r.step(P::Create, "debugSystem", S::Log, TestEngineStepFn([](TestEngine& engine) {
               engine.capture = std::make_unique<LogCapture>();
               return true;
           }));
    r.step(P::Create, "classRegistry", S::Events, [] { createClassRegistry(); });
    r.step(P::Create, "eventSystem", S::Events, [] { createEventSystem(); });
    r.step(P::Create, "commandSystem", S::Commands, [] { createCommandSystem(); });
    r.step(P::Create, "userVarSystem", S::UserVars, [] { UserVarSystemBase::setInstance(new UserVarSystemBase); });
    r.step(P::Create, "timerSystem", S::Timer, [] { setTimerSystem(new PosixTimerSystem); });
    r.step(P::Create, "randomGenerator", S::Random, [] { createRandomGenerator(); });

    r.step(P::Init, "fileSystem", S::FileSystem, [] { gFileSystem->init(); });
    r.step(P::Init, "eventPool", S::Events, [] { gEventSystem->preloadPool(); });
    r.step(P::Init, "platform", S::Platform, [] { gPlatformSystem->init(); });

    r.step(P::Stop, "randomGenerator", S::Random, [] { destroyRandomGenerator(); });
    r.step(P::Stop, "timerSystem", S::Timer, [] { destroyTimerSystem(); });
    r.step(P::Stop, "userVarSystem", S::UserVars, [] { destroyUserVarSystem(); });
    r.step(P::Stop, "commandSystem", S::Commands, [] { destroyCommandSystem(); });
    r.step(P::Stop, "eventSystem", S::Events, [] { destroyEventSystem(); });
    r.step(P::Stop, "classRegistry", S::Events, [] { destroyClassRegistry(); });
    r.step(P::Stop, "debugSystem", S::Log, TestEngineStepFn([](TestEngine& engine) {
               engine.capture.reset();
               return true;
           }));
    r.step(P::Stop, "fileSystem", S::FileSystem, [] { destroyFileSystem(); });
    r.step(P::Stop, "platform", S::Platform, [] { destroyPlatformSystem(); });
    return true;
}();
