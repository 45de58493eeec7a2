#pragma once
// Every process-wide pointer of the render library, in one place: each system
// is made by the system factory and null before it is made and after it goes.
class EffectSystem;
class LightingSystem;
class ShaderManager;

// All of them live in one object, gRenderSystems; each name below is a fixed
// alias of its field (constant-initialised, so a read is one load, as it was
// for a variable of its own).
struct RenderSystems {
    EffectSystem* effectSystem = nullptr;
    LightingSystem* lightingSystem = nullptr;
    ShaderManager* shaderManager = nullptr;
};
extern RenderSystems gRenderSystems;

inline EffectSystem*& gEffectSystem = gRenderSystems.effectSystem;
inline LightingSystem*& gLightingSystem = gRenderSystems.lightingSystem;
inline ShaderManager*& gShaderManager = gRenderSystems.shaderManager;
