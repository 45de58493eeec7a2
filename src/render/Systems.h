#pragma once
// Every process-wide pointer of the render library, in one place: each system
// is made by the system factory and null before it is made and after it goes.
class EffectSystem;
class LightingSystem;
class ShaderManager;

extern EffectSystem* gEffectSystem;
extern LightingSystem* gLightingSystem;
extern ShaderManager* gShaderManager;
