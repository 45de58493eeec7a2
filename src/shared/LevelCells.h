#pragma once
// Movement and sight cells of a level. The per-cell bits are not stored in
// the block files: each block slot derives them the first time one of its
// cells is asked about, from the walls along the level's border, the
// collision masks of the models placed on its tiles and the flags of the
// tiles' ground shaders (Level::isCellBlocked and friends, LevelCells.cpp).
//
// Shaders belong to the renderer, which sits above this library; it answers
// what the cells need of them through LevelGraphics. Without one no ground
// shader blocks anything and the map has no fallback texture.
#include "assets/Resource.h"
#include "shared/Systems.h"

class LevelGraphics {
  public:
    virtual ~LevelGraphics() = default;
    // The shader script's "BlocksCollision" and "BlocksSight" flags.
    virtual bool shaderBlocksCollision(const ResourceHandle& shader) const = 0;
    virtual bool shaderBlocksSight(const ResourceHandle& shader) const = 0;
    // The graphics option: the map shows ground shaders, else the standard
    // texture of kind 1.
    virtual bool isMapTileShaderOn() const = 0;
    virtual ResourceHandle getStandardTexture(int kind) const = 0;
};

// Provided by the graphics layer and installed by the composition root
// (SharedHooks.h); not owned here. Null removes it.
void setLevelGraphics(LevelGraphics* graphics);

// The map's fallback texture kind.
const int LevelMapFallbackTexture = 1;
