#pragma once
// The shader manager for the client half's tests, made and started as the
// program makes it: with its hooks (models, skins and levels get their
// shaders from it; levels read the scripts' flags), the "sdr" processor and
// the pack's scripts. Start it once the test engine runs the resource
// manager, and stop it after the engine, as the program's shutdown does:
//
//     ASSERT_TRUE(engine.start(TestSystem::Resources | ...));
//     shaders.start();
//     ...
//     engine.stop();
//     shaders.stop();
#include "app/client/ShaderHooks.h"
#include "render/shader/ShaderManager.h"

class ShaderManagerScope {
  public:
    ShaderManagerScope() = default;
    ShaderManagerScope(const ShaderManagerScope&) = delete;
    ShaderManagerScope& operator=(const ShaderManagerScope&) = delete;
    ~ShaderManagerScope() { stop(); }

    void start()
    {
        createShaderManager();
        installShaderHooks();
        gShaderManager->init();
        started = true;
    }

    void stop()
    {
        if (!started)
            return;
        removeShaderHooks();
        destroyShaderManager();
        started = false;
    }

  private:
    bool started = false;
};
