#pragma once
// The program as main() binds it (the engine and the client's steps), in
// this process on the backends given, with the log kept by the caller. One
// at a time.
//
//     ClientProgram program(userFolder, nullBackends());
//     ASSERT_TRUE(program.started);
#include <memory>
#include <string>

#include "app/App.h"
#include "app/client/ClientSteps.h"
#include "app/engine/Backends.h"
#include "core/DebugSystem.h"
#include "platform/Engine.h"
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
