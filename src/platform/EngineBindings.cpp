/*
 * Connects the core systems to the engine's step tables and frame hooks; calling it runs none of
 * the steps. The table of a phase, not the order of the lines here, decides when a step runs.
 * Create steps make the systems, SafeInit and DataInit steps call into them, and Shutdown steps
 * first print reports and later destroy the systems.
 */
#include "platform/EngineBindings.h"

#include "core/Color.h"
#include "core/CommandSystem.h"
#include "core/DebugSystem.h"
#include "core/FileSystem.h"
#include "core/LogSystem.h"
#include "core/MemoryStats.h"
#include "core/PlatformSystem.h"
#include "core/Profiler.h"
#include "core/RandomGenerator.h"
#include "core/SystemInfo.h"
#include "core/TimerSystem.h"
#include "core/UserVarSystem.h"
#include "platform/Engine.h"
#include "platform/posix/PosixFileSystem.h"
#include "platform/posix/PosixPlatformSystem.h"
#include "platform/posix/PosixSystemInfo.h"
#include "platform/posix/PosixTimerSystem.h"

// Has to run before initEngine, since an unbound step is skipped without a message. The lambdas
// capture nothing and read the global pointers when they run, so they can be bound while those are
// still null.
void bindCoreEngineSteps()
{
    using P = EnginePhase;
    // The factory.
    bindEngineStep(P::Create, "platform", [] { setPlatformSystem(new PosixPlatformSystem); });
    bindEngineStep(P::Create, "fileSystem", [] { setFileSystem(new PosixFileSystem); });
    bindEngineStep(P::Create, "debugSystem", [] { createDebugSystem(); });
    bindEngineStep(P::Create, "logSystem", [] { setLogSystem(new LogSystem); });
    bindEngineStep(P::Create, "commandSystem", [] { createCommandSystem(); });
    // Installing the user variables reads the configuration files at once, so
    // every later registration finds its stored value.
    bindEngineStep(P::Create, "userVarSystem", [] { UserVarSystemBase::setInstance(new UserVarSystem); });
    bindEngineStep(P::Create, "timerSystem", [] { setTimerSystem(new PosixTimerSystem); });
    bindEngineStep(P::Create, "profiler", [] { createProfiler(); });
    bindEngineStep(P::Create, "colors", [] { createPalette(); });
    bindEngineStep(P::Create, "randomGenerator", [] { createRandomGenerator(); });
    bindEngineStep(P::Create, "systemInfo", [] { setSystemInfo(new PosixSystemInfo); });

    // The systems that need no game data.
    bindEngineStep(P::SafeInit, "memoryStats", [] { gMemoryStats.registerCommands(); });
    // From here on the pointers are used without a null check, so the Create step of each system
    // must have run first.
    bindEngineStep(P::SafeInit, "fileSystem", [] { gFileSystem->init(); });
    bindEngineStep(P::SafeInit, "debugSystem", [] { gDebugSystem->init(); });
    bindEngineStep(P::SafeInit, "logSystem", [] { gLogSystem->init(); });
    // A step of its own, because the table puts it after the log system's init, while fileSystem
    // runs before that.
    bindEngineStep(P::SafeInit, "fileSystemFolders", [] { gFileSystem->logDirectories(); });
    bindEngineStep(P::SafeInit, "commandSystem", [] { gCommandSystem->registerOwnCommands(); });
    bindEngineStep(P::SafeInit, "userVarSystem", [] { gUserVarSystem->registerCommands(); });
    bindEngineStep(P::SafeInit, "profiler", [] { gProfiler->init(); });
    bindEngineStep(P::SafeInit, "platform", [] { gPlatformSystem->init(); });

    bindEngineStep(P::DataInit, "systemInfoSettings", [] { gSystemInfo->readSettings(); });
    // From here on the log leaves flushing to the C library.
    bindEngineStep(P::DataInit, "startupComplete", [] { gDebugSystem->setStartupFinished(true); });

    // Only two fields are set, so hooks filled in by other code stay. tickFrame calls the second
    // before it sleeps, which keeps the wait out of the profiled span.
    FrameHooks& frame = frameHooks();
    frame.profilerBeginFrame = [] { gProfiler->startFrame(); };
    frame.profilerEndFrame = [] { gProfiler->endFrame(); };

    // The reports stand in the shutdown table ahead of the steps that destroy the log and the
    // systems they describe.
    bindEngineStep(P::Shutdown, "fileSystemStats", [] { gFileSystem->printStats(); });
    bindEngineStep(P::Shutdown, "memoryStats", [] { gMemoryStats.report(); });
    bindEngineStep(P::Shutdown, "debugStats", [] { gDebugSystem->printStats(); });
    bindEngineStep(P::Shutdown, "userVarStats", [] { gUserVarSystem->printStats(); });
    bindEngineStep(P::Shutdown, "profilerReport", [] { gProfiler->printOverall(); });
    bindEngineStep(P::Shutdown, "systemInfo", [] { destroySystemInfo(); });
    // Although created first, the platform system goes before the random generator, profiler,
    // timers and log, so their shutdown steps cannot rely on it.
    bindEngineStep(P::Shutdown, "platform", [] { destroyPlatformSystem(); });
    bindEngineStep(P::Shutdown, "randomGenerator", [] { destroyRandomGenerator(); });
    bindEngineStep(P::Shutdown, "colors", [] { destroyPalette(); });
    bindEngineStep(P::Shutdown, "profiler", [] { destroyProfiler(); });
    bindEngineStep(P::Shutdown, "timerSystem", [] { destroyTimerSystem(); });
    bindEngineStep(P::Shutdown, "userVarSystem", [] { destroyUserVarSystem(); });
    bindEngineStep(P::Shutdown, "commandSystem", [] { destroyCommandSystem(); });
    bindEngineStep(P::Shutdown, "logSystem", [] { destroyLogSystem(); });
    // The shutdown call needs the object, so it comes before the destroy.
    bindEngineStep(P::Shutdown, "debugSystem", [] {
        gDebugSystem->shutdown();
        destroyDebugSystem();
    });
    bindEngineStep(P::Shutdown, "fileSystem", [] { destroyFileSystem(); });
}
