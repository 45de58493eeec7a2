#pragma once
// The program as main() binds it, in this process on a real window (SDL
// backends, which the including file brings), with the log kept by the
// caller: for display tests and benchmarks of whole frames. One at a time.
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
#include "core/DebugSystem.h"
#include "core/PlatformSystem.h"
#include "core/Systems.h"
#include "platform/Engine.h"
#include "platform/EventLoop.h"
#include "support/ClientProgram.h"
#include "support/LogCapture.h"
#include "support/TestPaths.h"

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
