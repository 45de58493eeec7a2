#pragma once
// The calls the world, level and area code makes to its providers, in one
// place. The composition root installs each hook once its provider exists and
// removes it before the provider goes; nothing here is owned, and unset hooks
// give the neutral answers their headers describe.
#include "shared/Area.h"
#include "shared/LevelCells.h"
#include "shared/LevelPresentation.h"

class LevelWorldLink;

struct SharedHooks {
    // The world that owns the levels (Level.h).
    LevelWorldLink* levelWorldLink = nullptr;
    // Where levels take tiles past their edge from (LevelPresentation.h); the world.
    LevelTileShaderSource levelTileShaderSource = nullptr;
    // Shader facts for collision, sight and the map (LevelCells.h); the renderer.
    LevelGraphics* levelGraphics = nullptr;
    // Shader blend flags (LevelPresentation.h); the renderer.
    TileShaderBlendQuery tileShaderBlendQuery = nullptr;
    // The world modifiers' say on ambient objects (Area.h); the server world.
    AreaAmbientChanceHook areaAmbientChance = nullptr;
};

// Installs each hook set in hooks; the others stay as they are.
void installSharedHooks(const SharedHooks& hooks);
// Removes each hook set in hooks.
void removeSharedHooks(const SharedHooks& hooks);
