#pragma once
// The maps' sources as the running game answers them: the world's levels
// and tiles (gWorld), the client game's fog and world-object map textures
// (gGameClient), the rules' out-of-level distance (gGameRules) and the
// textures' small levels.
#include "assets/Resource.h"
#include "ui/maps/MapSources.h"

class TextureResource;

class GameMapSources : public MapSources {
  public:
    int getLevelCount() override;
    void carryTile(int& level, int& column, int& row) override;
    bool isLevelLoaded(int level) override;
    bool isOutOfLevel(const Position& position) override;
    bool isRevealed(const Position& position) override;
    const uint8_t* getTileMip(int level, int column, int row, int side, bool& fromObject) override;
    void releaseCache() override { cachedTexture.clear(), cachedImage = nullptr; }

  private:
    ResourceHandle cachedTexture;
    const TextureResource* cachedImage = nullptr;
};
