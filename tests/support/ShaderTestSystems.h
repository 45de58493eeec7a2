#pragma once
// The shader manager of the test engine: TestSystem::Shaders makes it with
// its hooks (models, skins and levels get their shaders from it; levels read
// the scripts' flags), registers the "sdr" processor and reads the pack's
// scripts, as the program does. Only the client half's test programs
// include this header.
#include "app/client/ShaderHooks.h"
#include "render/shader/ShaderManager.h"

#include "TestEngine.h"

inline const bool testEngineShaderSystems = [] {
    using S = TestSystem;
    using P = TestEnginePhase;
    TestEngineRegistry& r = TestEngineRegistry::get();
    r.offer(S::Shaders, S::Resources | S::FileSystem | S::Commands | S::UserVars);
    r.step(P::Create, "shaderManager", S::Shaders, [] {
        createShaderManager();
        installShaderHooks();
    });
    r.step(P::Init, "shaderManager", S::Shaders, [] { gShaderManager->init(); });
    r.step(P::Stop, "shaderManager", S::Shaders, [] {
        removeShaderHooks();
        destroyShaderManager();
    });
    return true;
}();
