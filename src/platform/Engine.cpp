/*
 * Runs start-up and shutdown from fixed tables of step names, and the work of each frame from a
 * set of hooks. Functions are bound to the names first; initEngine then walks Create, SafeInit and
 * DataInit in order, tickFrame does one frame, and shutdownEngine walks the last table. They share
 * one EngineState, so a stop noticed in any start-up phase turns the later start-up steps into
 * no-ops, while shutdown steps still run.
 */
#include "platform/Engine.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>

#include "core/LogSystem.h"
#include "core/PlatformSystem.h"
#include "core/SystemInfo.h"
#include "core/TimerSystem.h"
#include "platform/StopSignals.h"

namespace {

// The fixed orders. Each name is one system's part of that phase.
const std::vector<const char*>& stepNames(EnginePhase phase)
{
    // The outer array is indexed by the EnginePhase value, so the lists must stay in the enum's
    // order. A name may stand in several phases: "platform" is in three, each with its own
    // binding.
    static const std::vector<const char*> names[static_cast<int>(EnginePhase::Count)] = {
        // createSystems: each system only uses the ones created before it.
        {"platform", "fileSystem", "debugSystem", "logSystem", "localization", "classRegistry",
         "eventSystem", "commandSystem", "virtualKeys", "userVarSystem", "timerSystem", "profiler",
         "colors", "nameGenerator", "randomGenerator", "resourceManager", "shaderManager",
         "graphicsSystem", "effectSystem", "lightingSystem", "worldMap", "miniMap", "moviePlayer",
         "modelRegistry", "database", "uiSystem", "systemInfo", "inputSystem", "soundSystem",
         "musicSystem", "networkSystem", "client", "server", "masterServerClient",
         "savedPlayerStats", "editor", "modelEditor"},
        // initSafeSystems: the systems that need no game data.
        {"memoryStats", "fileSystem", "debugSystem", "logSystem", "fileSystemFolders",
         "localization", "eventPool", "commandSystem", "userVarSystem", "profiler",
         "nameGenerator", "platform", "resourceManager", "shaderManager", "graphicsCommands",
         "modelExtensions", "inputSettings", "virtualKeys", "soundCommands", "musicSystem",
         "networkSystem", "client", "server", "masterServerClient", "savedPlayerStats"},
        // The rest of initEngine. "database" parses the text database, "gameRules"
        // creates, loads and version-checks the rules; the engine logs around them.
        {"database", "gameRulesHooks", "gameRules", "version", "lightingSystem", "graphicsSystem", "soundSystem",
         "effectExtensions", "world", "spawnSystem", "persistentWorlds", "gridValues",
         "areaLoader", "uiSystem", "worldMap", "miniMap", "movieCommands", "editorCommands",
         "modelEditorCommands", "systemInfoSettings", "inputSystem", "consoleLateStart",
         "frameClock", "serverCommands", "clientCommands", "collisionMap", "classRegistryFinal", "game",
         "shellCommands", "startupComplete", "branding", "openingScreen"},
        // shutdownEngine. The resource loader stops, and the resources it holds go,
        // before the sound, graphics and database systems those resources use.
        {"saveGame", "game", "collisionMap", "gameClient", "soundShutdown", "inputShutdown",
         "fileSystemStats", "memoryStats", "debugStats", "userVarStats", "profilerReport",
         "stopLoader", "resourceManager", "packedDataPool", "modelEditor", "editor",
         "moviePlayer", "miniMap", "worldMap", "savedPlayerStats", "client", "server",
         "masterServerClient", "networkSystem", "musicSystem", "soundSystem", "virtualKeys",
         "inputSystem", "uiSystem", "persistentWorlds", "database", "gameRules", "gameRulesHooks", "spawnSystem",
         "world", "modelRegistry", "lightingSystem", "effectSystem", "graphicsShutdown",
         "graphicsSystem", "systemInfo", "shaderManager", "consoleScrollBar", "platform",
         "randomGenerator", "nameGenerator", "colors", "profiler", "timerSystem",
         "userVarSystem", "commandSystem", "eventSystem", "classRegistry", "localization",
         "logSystem", "debugSystem", "fileSystem"},
    };
    return names[static_cast<int>(phase)];
}

// What the engine's functions keep between calls: the steps bound to each
// phase, the frame's hooks and whether start-up was stopped.
struct EngineState {
    std::map<std::string, EngineStepFn> bound[static_cast<int>(EnginePhase::Count)];
    FrameHooks frameHooks;
    std::function<bool()> startupStopCheck = takeStopRequest;
    bool startupStopped = false;
};

EngineState& engine()
{
    static EngineState state;
    return state;
}

std::map<std::string, EngineStepFn>& boundSteps(EnginePhase phase)
{
    return engine().bound[static_cast<int>(phase)];
}

const char* fatalMessageFor(EnginePhase phase, const char* name)
{
    // Only a failing inputSystem step in DataInit is fatal; for any other step the null answer
    // lets runStep carry on.
    if (phase != EnginePhase::DataInit)
        return nullptr;
    if (std::strcmp(name, "inputSystem") == 0)
        return "Input system failed to initialize!  See User/log.txt for more info.";
    return nullptr;
}

// True when start-up must not go on: stopped before, or asked to stop now.
bool stopStartup(EnginePhase phase)
{
    // Shutdown has to run after a stopped start-up too, so the flag is not looked at for it.
    if (phase == EnginePhase::Shutdown)
        return false;
    EngineState& state = engine();
    // Once the flag is set the check is not called again; the default check takes the pending
    // request, so its answer has to be kept here.
    if (!state.startupStopped && state.startupStopCheck && state.startupStopCheck()) {
        state.startupStopped = true;
        logPrint("Stop requested: start-up ends here\n");
    }
    return state.startupStopped;
}

// Runs one step when it is bound. A failing step with a fatal message ends the
// program there: nothing after it runs.
void runStep(EnginePhase phase, const char* name)
{
    if (stopStartup(phase))
        return;
    const std::map<std::string, EngineStepFn>& bound = boundSteps(phase);
    auto it = bound.find(name);
    // An unbound name, an empty function and a step that returns true all end here; a false result
    // goes on to the fatal message lookup.
    if (it == bound.end() || !it->second || it->second())
        return;
    if (const char* fatal = fatalMessageFor(phase, name))
        endWithFatalError(fatal);
}

void runPhase(EnginePhase phase)
{
    for (const char* name : stepNames(phase))
        runStep(phase, name);
}

template <class F, class... A>
void callHook(const F& hook, A&&... args)
{
    if (hook)
        hook(std::forward<A>(args)...);
}

bool askHook(const std::function<bool()>& hook) { return hook && hook(); }

} // namespace

const std::vector<const char*>& engineStepNames(EnginePhase phase) { return stepNames(phase); }

// Checks the name against the phase's own table, so a name from another phase is refused:
// "saveGame" binds under Shutdown but not under Create. Binding a name again replaces its earlier
// function.
bool bindEngineStep(EnginePhase phase, const char* name, EngineStepFn fn)
{
    const std::vector<const char*>& names = stepNames(phase);
    auto known =
        std::find_if(names.begin(), names.end(), [name](const char* n) { return std::strcmp(n, name) == 0; });
    if (known == names.end()) {
        logError(formatString("Unknown engine step %s\n", name));
        return false;
    }
    boundSteps(phase)[name] = std::move(fn);
    return true;
}

void bindEngineStep(EnginePhase phase, const char* name, std::function<void()> fn)
{
    // The wrapper always reports success, so a void step never reaches the fatal message. The
    // explicit EngineStepFn picks the bool overload; the bare lambda would fit both and not
    // compile.
    bindEngineStep(phase, name, EngineStepFn([fn = std::move(fn)]() {
                       fn();
                       return true;
                   }));
}

void clearEngineBindings()
{
    EngineState& state = engine();
    for (auto& bound : state.bound)
        bound.clear();
    state.frameHooks = FrameHooks();
    state.startupStopCheck = takeStopRequest;
}

FrameHooks& frameHooks() { return engine().frameHooks; }

// The last wait is part of elapsed, so it is taken off to get the time spent working. With maxFps
// 50 the budget is 20 ms; elapsed 25 after a wait of 12 means 13 ms of work and a wait of 7. Work
// over the budget gives 0, and fractions are dropped.
int FrameRateCap::frameWait(int maxFps, uint32_t elapsed)
{
    if (maxFps <= 0) {
        lastWait = 0;
        return 0;
    }
    const float budget = 1000.0f / static_cast<float>(maxFps);
    // Subtracting as double lets a sleep that ended early give a small negative value; unsigned
    // arithmetic would wrap to a huge one.
    const float work = static_cast<float>(static_cast<double>(elapsed) - lastWait);
    lastWait = work > budget ? 0 : static_cast<int>(budget - work);
    return lastWait;
}

float frameTimeStep(uint32_t elapsedMs)
{
    return static_cast<float>(std::min(1.0, static_cast<double>(elapsedMs) / 1000.0));
}

void createSystems() { runPhase(EnginePhase::Create); }

void initSafeSystems() { runPhase(EnginePhase::SafeInit); }

void setStartupStopCheck(std::function<bool()> check) { engine().startupStopCheck = std::move(check); }

bool startupStopped() { return engine().startupStopped; }

bool initEngine(void* window, int mode)
{
    // Cleared before the first step, or an earlier stopped start-up would make this one skip
    // everything.
    engine().startupStopped = false;
    gEngineStartArgs.window = window;
    gEngineStartArgs.mode = mode;
    createSystems();
    initSafeSystems();
    if (engine().startupStopped)
        return false;
    logPrint("Safe and dependant systems initialized\n");

    // The data phase logs between its steps.
    for (const char* name : stepNames(EnginePhase::DataInit)) {
        if (std::strcmp(name, "frameClock") == 0) {
            // The first tick measures from the end of start-up, not from program start.
            const uint32_t now = gTimerSystem ? gTimerSystem->now() : 0;
            gFrameClock.previousTime = now;
            gFrameClock.currentTime = now;
        }
        // Checked here as well as in runStep, so that the log line below is not written after a
        // stop.
        if (stopStartup(EnginePhase::DataInit))
            return false;
        if (std::strcmp(name, "branding") == 0)
            logPrint("Done initializing\n");
        runStep(EnginePhase::DataInit, name);
        if (std::strcmp(name, "database") == 0)
            logPrint("Database parsed\n");
    }
    // Catches a stop first seen by runStep at the last step, after the loop's own check had
    // passed.
    return !engine().startupStopped;
}

void tickFrame()
{
    FrameHooks& h = engine().frameHooks;
    callHook(h.profilerBeginFrame);

    // The old reading moves to previousTime before the new one is taken, so elapsed covers one
    // whole frame, including the sleep at its end.
    gFrameClock.previousTime = gFrameClock.currentTime;
    if (gTimerSystem) {
        gFrameClock.currentTime = gTimerSystem->now();
        gFrameClock.elapsed = gTimerSystem->elapsed(gFrameClock.previousTime, gFrameClock.currentTime);
        gTimerSystem->update();
    }

    callHook(h.finishLevelLoads);
    const float dt = frameTimeStep(gFrameClock.elapsed);
    callHook(h.masterServerUpdate, dt);
    // The server banks real time itself, so it gets elapsed uncapped.
    callHook(h.serverReceive, gFrameClock.elapsed, askHook(h.isGamePaused));
    callHook(h.clientUpdate);
    callHook(h.clientSend, dt);
    callHook(h.serverUpdate, dt);
    callHook(h.consoleUpdate, dt);
    callHook(h.clientUpdateGame, dt);
    callHook(h.serverSend);
    callHook(h.profilerEndFrame);

    // A hidden or inactive program sleeps a fixed 100 ms a frame, about ten frames a second at
    // most, unless a multiplayer server is running or a movie is playing; otherwise the wait comes
    // from the frameWait hook. Without gSystemInfo the program counts as in the foreground.
    const bool background = gSystemInfo && (!gSystemInfo->active || gSystemInfo->hidden);
    int wait;
    if (background && !askHook(h.multiplayerServerRunning) && !askHook(h.moviePlaying))
        wait = 100;
    else
        wait = h.frameWait ? h.frameWait() : 0;
    if (gPlatformSystem)
        gPlatformSystem->sleep(wait);
}

void shutdownEngine(bool save)
{
    for (const char* name : stepNames(EnginePhase::Shutdown)) {
        // The save comes first, before anything it needs is destroyed.
        if (!save && std::strcmp(name, "saveGame") == 0)
            continue;
        runStep(EnginePhase::Shutdown, name);
    }
}
