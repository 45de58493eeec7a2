// The engine-core and platform systems at their places in the engine's
// start-up, frame and shutdown order. A start-up stopped early (a stop
// signal) still runs the whole shutdown, so every shutdown step checks that
// its system exists.
#include <memory>

#include "app/engine/EngineSteps.h"
#include "core/ClassInfo.h"
#include "core/Color.h"
#include "core/CommandSystem.h"
#include "core/DebugConsole.h"
#include "core/DebugSystem.h"
#include "core/EventSystem.h"
#include "core/FileSystem.h"
#include "core/Listener.h"
#include "core/LogSystem.h"
#include "core/MemoryStats.h"
#include "core/PackedDataObject.h"
#include "core/PlatformSystem.h"
#include "core/Profiler.h"
#include "core/RandomGenerator.h"
#include "core/SystemInfo.h"
#include "core/TimerSystem.h"
#include "core/UserVarSystem.h"
#include "core/VirtualKeys.h"
#include "platform/Engine.h"
#include "platform/EventLoop.h"
#include "platform/GraphicsSystem.h"
#include "platform/InputSystem.h"
#include "platform/ShellCommands.h"
#include "platform/posix/PosixFileSystem.h"
#include "platform/posix/PosixTimerSystem.h"

// Two things happen here at different times. The steps are only recorded and run later by phase,
// while the frame hooks further down are set at once. Backends and folders are captured by value,
// since the caller's objects may be gone when the steps run.
void bindCoreSteps(const Backends& backends, const FolderSet& folders)
{
    using P = EnginePhase;
    // The factory.
    bindEngineStep(P::Create, "platform", [backends] {
        setPlatformSystem(backends.platform());
        // The pump comes from the same backend set as the platform and is taken out again just
        // before the platform is destroyed.
        setEventPump(backends.eventPump);
    });
    bindEngineStep(P::Create, "fileSystem", [folders] { setFileSystem(new PosixFileSystem(folders)); });
    bindEngineStep(P::Create, "debugSystem", [] { createDebugSystem(); });
    bindEngineStep(P::Create, "logSystem", [] { setLogSystem(new LogSystem); });
    bindEngineStep(P::Create, "classRegistry", [] { createClassRegistry(); });
    bindEngineStep(P::Create, "eventSystem", [] { createEventSystem(); });
    bindEngineStep(P::Create, "commandSystem", [] { createCommandSystem(); });
    // Installing the user variables reads the configuration files at once, so
    // every later registration finds its stored value.
    bindEngineStep(P::Create, "userVarSystem", [] {
        auto* vars = new UserVarSystem;
        // The key lines must be attached before the instance is set, because setting it reads the
        // configuration files. The virtual keys therefore have to exist by this step.
        vars->setVirtualKeyLines(gVirtualKeys);
        UserVarSystemBase::setInstance(vars);
    });
    bindEngineStep(P::Create, "timerSystem", [] { setTimerSystem(new PosixTimerSystem); });
    bindEngineStep(P::Create, "profiler", [] { createProfiler(); });
    bindEngineStep(P::Create, "colors", [] { createPalette(); });
    bindEngineStep(P::Create, "randomGenerator", [] { createRandomGenerator(); });
    // The factory is called inside the step, not while binding, so the system comes into being at
    // its place in the order.
    bindEngineStep(P::Create, "graphicsSystem", [backends] { setGraphicsSystem(backends.graphics()); });
    bindEngineStep(P::Create, "systemInfo", [backends] { setSystemInfo(backends.systemInfo()); });

    // The systems that need no game data.
    bindEngineStep(P::SafeInit, "memoryStats", [] { gMemoryStats.registerCommands(); });
    // The start-up steps from here on use their systems without a test and so rely on every
    // creation step having run. Only the shutdown steps must allow for systems that were never
    // made.
    bindEngineStep(P::SafeInit, "fileSystem", [] { gFileSystem->init(); });
    bindEngineStep(P::SafeInit, "debugSystem", [] { gDebugSystem->init(); });
    bindEngineStep(P::SafeInit, "logSystem", [] { gLogSystem->init(); });
    bindEngineStep(P::SafeInit, "fileSystemFolders", [] { gFileSystem->logDirectories(); });
    bindEngineStep(P::SafeInit, "eventPool", [] { gEventSystem->preloadPool(); });
    bindEngineStep(P::SafeInit, "commandSystem", [] { gCommandSystem->registerOwnCommands(); });
    bindEngineStep(P::SafeInit, "userVarSystem", [] { gUserVarSystem->registerCommands(); });
    bindEngineStep(P::SafeInit, "profiler", [] { gProfiler->init(); });
    bindEngineStep(P::SafeInit, "platform", [] { gPlatformSystem->init(); });
    bindEngineStep(P::SafeInit, "graphicsCommands", [] { gGraphicsSystem->registerCommands(); });
    bindEngineStep(P::SafeInit, "inputSettings", [] { gInputSystem->registerSettings(); });
    bindEngineStep(P::SafeInit, "virtualKeys", [] { gVirtualKeys->init(); });

    // Without a display the game goes on windowless (a dedicated server).
    bindEngineStep(P::DataInit, "graphicsSystem", [] { gGraphicsSystem->init(gEngineStartArgs.mode); });
    bindEngineStep(P::DataInit, "systemInfoSettings", [] { gSystemInfo->readSettings(); });
    // This step hands back the result of init, which is why it is wrapped in EngineStepFn. The
    // graphics step above drops whatever its init returns, so a missing display does not end
    // start-up.
    bindEngineStep(P::DataInit, "inputSystem", EngineStepFn([] { return gInputSystem->init(gEngineStartArgs.window); }));
    bindEngineStep(P::DataInit, "consoleLateStart", [] {
        // The console gets its input source before it is initialized. The adapter is built from
        // gInputSystem and handed over by unique pointer, so nothing here has to free it.
        gDebugSystem->setConsoleInput(std::make_unique<ConsoleInputOf<InputSystem>>(gInputSystem));
        gDebugSystem->initConsole();
    });
    // Every listener class has registered by now; resolve the class chains.
    bindEngineStep(P::DataInit, "classRegistryFinal", [] {
        // Listener registers itself just ahead of the passes so that they cover it as well. A
        // class registered after them would miss this resolving.
        Listener::registerClass();
        runClassInfoPasses();
    });
    // From here on the log leaves flushing to the C library.
    bindEngineStep(P::DataInit, "startupComplete", [] { gDebugSystem->setStartupFinished(true); });

    // These are the starting values of the hooks. Whoever assigns one later replaces it, and must
    // copy the old one first if it should still run. The lambdas read the global systems on each
    // call, so binding them before those systems exist does no harm, as long as no frame runs
    // before then.
    FrameHooks& frame = frameHooks();
    frame.profilerBeginFrame = [] { gProfiler->startFrame(); };
    frame.profilerEndFrame = [] { gProfiler->endFrame(); };
    frame.frameWait = [] { return gGraphicsSystem->getFrameWait(); };
    // Until the client exists, its frame is only the input update; this
    // frame's presses are cleared after the console has seen them.
    frame.clientUpdate = [] { gInputSystem->update(); };
    frame.consoleUpdate = [](float dt) { gDebugSystem->update(dt); };
    frame.clientUpdateGame = [](float) { gInputSystem->clearFramePresses(); };

    // Bound ahead of all reports and teardown, since a save needs the game's state and the file
    // system still in place.
    bindEngineStep(P::Shutdown, "saveGame", [] { saveGame(false); });
    // This and the report steps after it only read from live systems, so each has to run before
    // the system it reports on is destroyed.
    bindEngineStep(P::Shutdown, "fileSystemStats", [] {
        if (gFileSystem)
            gFileSystem->printStats();
    });
    // The statistics are an object and not a pointer, so there is nothing to test for.
    bindEngineStep(P::Shutdown, "memoryStats", [] { gMemoryStats.report(); });
    bindEngineStep(P::Shutdown, "debugStats", [] {
        if (gDebugSystem)
            gDebugSystem->printStats();
    });
    bindEngineStep(P::Shutdown, "userVarStats", [] {
        if (gUserVarSystem)
            gUserVarSystem->printStats();
    });
    bindEngineStep(P::Shutdown, "profilerReport", [] {
        if (gProfiler)
            gProfiler->printOverall();
    });
    // Input ends in two steps: it is shut down here, but the object stays until the "inputSystem"
    // step. Code that runs in between can still hold a valid pointer to it.
    bindEngineStep(P::Shutdown, "inputShutdown", [] {
        if (gInputSystem)
            gInputSystem->shutdown();
    });
    bindEngineStep(P::Shutdown, "virtualKeys", [] { destroyVirtualKeys(); });
    bindEngineStep(P::Shutdown, "inputSystem", [backends] {
        // The events are disconnected before the system is destroyed, so that none is delivered to
        // a dead object. The function may be empty, as a backend without window events has nothing
        // to disconnect, and calling an empty std::function would throw.
        if (backends.releaseInput)
            backends.releaseInput();
        destroyInputSystem();
    });
    // Two stages as with input: shut down first, destroyed in the next step.
    bindEngineStep(P::Shutdown, "graphicsShutdown", [] {
        if (gGraphicsSystem)
            gGraphicsSystem->shutdown();
    });
    bindEngineStep(P::Shutdown, "graphicsSystem", [] { destroyGraphicsSystem(); });
    bindEngineStep(P::Shutdown, "packedDataPool", [] { PackedDataObject::deletePool(); });
    // The console history is saved here, while the user variables still exist.
    bindEngineStep(P::Shutdown, "consoleScrollBar", [] {
        if (gDebugSystem)
            gDebugSystem->shutdownConsole();
    });
    bindEngineStep(P::Shutdown, "systemInfo", [] { destroySystemInfo(); });
    bindEngineStep(P::Shutdown, "platform", [] {
        // An empty pump takes the place of the backend's, so no event is fetched through it once
        // the platform has gone.
        setEventPump(EventPump());
        destroyPlatformSystem();
    });
    // From here on the systems go in the reverse of their creation above, from the random
    // generator back to the file system. A start-up stopped early can arrive here with some of
    // them never made, so the destroy functions have to accept that.
    bindEngineStep(P::Shutdown, "randomGenerator", [] { destroyRandomGenerator(); });
    bindEngineStep(P::Shutdown, "colors", [] { destroyPalette(); });
    bindEngineStep(P::Shutdown, "profiler", [] { destroyProfiler(); });
    bindEngineStep(P::Shutdown, "timerSystem", [] { destroyTimerSystem(); });
    // Must stay behind the console's shutdown step, which still stores its history in the user
    // variables.
    bindEngineStep(P::Shutdown, "userVarSystem", [] { destroyUserVarSystem(); });
    bindEngineStep(P::Shutdown, "commandSystem", [] { destroyCommandSystem(); });
    bindEngineStep(P::Shutdown, "eventSystem", [] { destroyEventSystem(); });
    bindEngineStep(P::Shutdown, "classRegistry", [] { destroyClassRegistry(); });
    // Only the debug system and the file system are bound to go after the log, so nearly all of
    // the teardown happens while it still exists.
    bindEngineStep(P::Shutdown, "logSystem", [] { destroyLogSystem(); });
    bindEngineStep(P::Shutdown, "debugSystem", [] {
        // Shutdown and destruction share one step here, unlike input and graphics, so the test
        // guards only the call through the pointer.
        if (gDebugSystem)
            gDebugSystem->shutdown();
        destroyDebugSystem();
    });
    // Bound last, so that the systems above can still reach their files while they shut down.
    bindEngineStep(P::Shutdown, "fileSystem", [] { destroyFileSystem(); });
}
