// The program's entry: reads the environment, picks the desktop backends,
// binds the systems to the engine's start-up order, starts, ticks until asked
// to stop, shuts down.
#include <cstdio>

#include "app/App.h"
#include "app/client/ClientSteps.h"
#include "app/client/TraceObserver.h"
#include "app/engine/Environment.h"
#include "app/sdl/SdlBackends.h"
#include "net/NetworkSystem.h"
#include "platform/Engine.h"
#include "platform/EventLoop.h"

int main()
{
    // From here on a first stop signal ends start-up at its next step or the
    // loop before its next frame; a second one ends the program at once.
    installStopSignals();
    const Backends backends = sdlBackends(displayNamedInEnvironment());
    const FolderSet folders = foldersFromEnvironment();
    bindEngine(backends, folders);
    bindClientSteps(backends);
    if (loopbackOnlyFromEnvironment())
        NetworkSystem::setLoopbackOnly(true);
    const String traceFile = traceFileFromEnvironment();
    if (!traceFile.empty() && !installTraceObserver(traceFile, folders.user)) {
        std::fprintf(stderr, "Cannot open the trace file %s\n", traceFile.c_str());
        return 1;
    }
    if (initEngine(nullptr, 0))
        runEventLoop();
    shutdownEngine(true);
    return 0;
}
