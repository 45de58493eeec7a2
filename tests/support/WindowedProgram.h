#pragma once
// The program as main() binds it, in this process, with the log kept by the
// caller: ClientProgram on the backends given, WindowedProgram on a real
// window (SDL backends) for display tests and benchmarks of whole frames.
// One at a time.
//
//     TemporaryUserFolder user;
//     WindowedProgram program(user.path);
//     program.turnUntil([] { return gClient && gClient->isGameStarted(); }, 1200);
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/App.h"
#include "app/client/ClientSteps.h"
#include "app/engine/Backends.h"
#include "app/sdl/SdlBackends.h"
#include "core/DebugSystem.h"
#include "core/PlatformSystem.h"
#include "core/Systems.h"
#include "platform/Engine.h"
#include "platform/EventLoop.h"
#include "support/LogCapture.h"
#include "support/TestPaths.h"

class ClientProgram {
  public:
    ClientProgram(const std::string& userFolder, const Backends& backends)
    {
        bindEngine(backends, FolderSet::forAssets(VOIDWAKE_SOURCE_DATA, userFolder.c_str()));
        bindClientSteps(backends);
        bindEngineStep(EnginePhase::Create, "debugSystem", [this] { log = std::make_unique<LogCapture>(); });
        bindEngineStep(EnginePhase::Shutdown, "debugSystem", [this] {
            if (gDebugSystem)
                gDebugSystem->shutdown();
            log.reset();
        });
        started = initEngine(nullptr, 0);
    }
    ~ClientProgram()
    {
        shutdownEngine(false);
        clearEngineBindings();
    }
    ClientProgram(const ClientProgram&) = delete;
    ClientProgram& operator=(const ClientProgram&) = delete;

    bool started = false;
    std::unique_ptr<LogCapture> log;
};

class WindowedProgram : public ClientProgram {
  public:
    explicit WindowedProgram(const std::string& userFolder) : ClientProgram(userFolder, sdlBackends(true)) {}

    // One turn of the event loop; false once the program was asked to end.
    bool turn()
    {
        pumpEvents();
        if (!gPlatformSystem->keepRunning())
            return false;
        tickFrame();
        return gPlatformSystem->keepRunning();
    }
    bool turnUntil(const std::function<bool()>& done, int most)
    {
        for (int i = 0; i < most && !done(); ++i)
            if (!turn())
                break;
        return done();
    }

    // The warning and error lines of the log so far.
    std::string loud() const
    {
        std::string out;
        for (const LogCapture::Line& line : log->lines())
            if (line.first >= LogWarningLevel)
                out += line.second + "\n";
        return out;
    }
};

// A fresh user folder, removed with everything in it.
struct TemporaryUserFolder {
    TemporaryUserFolder()
    {
        char pattern[] = "/tmp/vwprogramXXXXXX";
        if (mkdtemp(pattern))
            path = pattern;
    }
    ~TemporaryUserFolder()
    {
        std::error_code error;
        if (!path.empty())
            std::filesystem::remove_all(path, error);
    }
    TemporaryUserFolder(const TemporaryUserFolder&) = delete;
    TemporaryUserFolder& operator=(const TemporaryUserFolder&) = delete;
    std::string path;
};
