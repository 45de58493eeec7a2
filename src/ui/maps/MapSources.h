#pragma once
// What the maps' explored store reads of the game: the rules' sizes and
// greys (MapRules, read once at set-up) and the world's tiles, fog and
// level layout (MapSources). The world map installs the game's answers
// (GameMapSources); a test installs its own.
#include <cstdint>

#include "core/Position.h"

struct MapRules {
    float tileSize = 4.0f;
    int levelTileWidth = 64;
    int levelTileHeight = 64;
    int blockTileWidth = 16;
    int blockTileHeight = 16;
    // Grey levels 0..255.
    int unexploredGrey = 0;
    int outOfLevelGrey = 0;

    // Texels per side of a level image: every tile of a level has one.
    int gridSize() const { return levelTileWidth > levelTileHeight ? levelTileWidth : levelTileHeight; }
    float levelWidth() const { return static_cast<float>(levelTileWidth) * tileSize; }
    float levelHeight() const { return static_cast<float>(levelTileHeight) * tileSize; }
    // From the game rules; the defaults above without them.
    static MapRules fromGameRules();
};

class MapSources {
  public:
    virtual ~MapSources() = default;
    // Levels of the world; 0 without one.
    virtual int getLevelCount() = 0;
    // Carries a tile outside its level into the neighbour it reached
    // (level -1 when there is none).
    virtual void carryTile(int& level, int& column, int& row) = 0;
    virtual bool isLevelLoaded(int level) = 0;
    // Out of its level by the game rules' distance.
    virtual bool isOutOfLevel(const Position& position) = 0;
    // The fog of war has revealed it.
    virtual bool isRevealed(const Position& position) = 0;
    // The side x side RGBA level (4, 2 or 1) of the tile's map texture:
    // that of a world object standing on it (fromObject), else the
    // level's. Null when there is no texture or it has no such level.
    virtual const uint8_t* getTileMip(int level, int column, int row, int side, bool& fromObject) = 0;
    // The end of a refill or an exploration step: any image kept for the
    // next tile is let go.
    virtual void releaseCache() {}
};
