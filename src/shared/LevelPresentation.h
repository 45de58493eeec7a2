#pragma once
// What a client draws of a level, kept as data for the renderer: the blended
// ground of each tile, a once-drawn facing and scale per placed object, and
// the level's space backgrounds and screen layers. The Level members that
// build them are defined in LevelPresentation.cpp.
//
// Ground blending: a tile's ground is its own shader blended with those of
// its eight neighbours. The tile keeps the blended shader set and, for each
// of its four corners, one drawing alpha per entry of the set's shader list.
//
// The renderer's shader manager is not part of this library. Shaders and
// textures are requested through loadModelShader (assets/Skin.h); what the
// shader scripts say about blending comes through the blend-flag hook below,
// which the renderer installs.
#include "assets/Resource.h"
#include "core/Containers.h"
#include "core/String.h"

// The corners of a tile, in the order of Tile::cornerWeights.
enum TileCorner : int {
    TileCornerNorthWest = 0, // (-x, +y)
    TileCornerNorthEast = 1, // (+x, +y)
    TileCornerSouthEast = 2, // (+x, -y)
    TileCornerSouthWest = 3, // (-x, -y)
    TileCornerCount = 4
};

// The ground of one tile. A value: copies take their own reference to the
// shader set.
struct Tile {
    ResourceHandle shaderSet; // the blended ground shader; empty without one
    // Per corner, one drawing alpha per entry of the shader list.
    Array<unsigned char> cornerWeights[TileCornerCount];
    bool built = false;
};

// How a placed object looks wherever it is drawn or spawned; drawn once.
struct LevelObjectCache {
    int direction = 0;  // 8-way facing on the tile
    float scale = 1.0f;
    float fade = 1.0f;  // current opacity; the renderer moves it over time
    bool filled = false;
};

// What a shader's script says about blending. An empty blendGroup is no
// group: two shaders without one do not count as the same group.
struct TileShaderBlendFlags {
    String blendGroup;
    bool dontBlend = false;
};

// The renderer answers for a loaded shader; false when it has no such shader
// (it then blends like any other). Without a hook no shader has flags.
using TileShaderBlendQuery = bool (*)(const ResourceHandle& shader, TileShaderBlendFlags& flags);
void setTileShaderBlendQuery(TileShaderBlendQuery query);

// Where a level's tiles take their ground shaders from when they blend: the
// world installs its tile query, which follows a tile past the level's edge
// into the neighbouring level and gives off-world tiles the level's default
// shader when fallBack is set. Without one, a level reads its own blocks and
// gives every tile outside it its Area's "DefaultShader".
using LevelTileShaderSource = ResourceHandle (*)(int levelIndex, int tileColumn, int tileRow, bool fallBack);
void setLevelTileShaderSource(LevelTileShaderSource source);

// The name of the blended tile shader for a shader list ("BT 3 3 7").
String makeBlendedTileShaderName(const Array<int>& shaderIds);
// Turns the per-entry counts of one corner into drawing alphas (in place).
void convertCornerCountsToWeights(Array<unsigned char>& counts);
