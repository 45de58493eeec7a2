#pragma once
// The shader manager as the lower layers' provider of shaders: models,
// skins, levels and the entity mirrors request their shaders through it
// (assets' model shader loader), and the level code reads the scripts'
// collision, sight and blending flags and the map's standard texture
// (shared's level graphics and tile blend query). Installed when the shader
// manager is made, removed before it goes.
void installShaderHooks();
void removeShaderHooks();
