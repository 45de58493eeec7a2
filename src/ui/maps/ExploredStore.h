#pragma once
// ExploredStore: the player's explored data of one world, the part of the
// world map that the mini-map, the lighting and the explored-map file
// read. It holds the world's identity and a LevelMap per level with data,
// runs the exploration step around the player, reveals tiles and whole
// levels, answers how much of a tile is explored, and clears a level.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/Position.h"
#include "ui/maps/LevelMap.h"
#include "ui/maps/MapSources.h"

struct WorldIdentity {
    // The size preset's entry id; -1 while there are no data.
    int sizePreset = -1;
    uint32_t seed = 0;
    uint32_t creationNumber = 0;

    bool isSet() const { return sizePreset != -1; }
    bool operator==(const WorldIdentity& o) const
    {
        return sizePreset == o.sizePreset && seed == o.seed && creationNumber == o.creationNumber;
    }
    bool operator!=(const WorldIdentity& o) const { return !(*this == o); }
};

class ExploredStore {
  public:
    // sources is not owned; null: no world (nothing is carried, loaded or
    // revealed).
    explicit ExploredStore(const MapRules& rules, MapSources* sources = nullptr);

    const MapRules& getRules() const { return rules; }
    // The rules in force at set-up; every datum goes with the old sizes.
    void setRules(const MapRules& value);
    int getGridSize() const { return gridSize; }
    void setSources(MapSources* value) { sources = value; }
    MapSources* getSources() const { return sources; }

    // Identity -1, every LevelMap gone, no last explored place.
    void reset();
    WorldIdentity identity;

    // Null for a negative level; with create a missing one is made (the
    // list grows with empty entries).
    LevelMap* getLevelMap(int level, bool create);
    const LevelMap* findLevelMap(int level) const;
    bool hasLevelMap(int level) const { return findLevelMap(level) != nullptr; }
    // One past the last level with a list entry.
    int getLevelListSize() const { return static_cast<int>(levels.size()); }
    // Takes the other store's identity and levels; the other is left empty.
    void takeFrom(ExploredStore& other);

    // alpha / 255 of the texel; 0 without data. Unless resolved, a tile
    // outside its level is first carried into the neighbour.
    float getTileExplored(int level, int column, int row, bool resolved) const;
    // The tile smoothed with its neighbours: 0..1, 1 from 0.95 up.
    float getExploredAmount(int level, int column, int row, bool resolved) const;
    float getExploredAmountAt(const Position& position) const;
    // The texel's alpha is 254 (false without data).
    bool isOutOfLevelTile(int level, int column, int row, bool resolved) const;

    // The texel takes the tile's map colour and alpha m (254 when m is 255
    // and the colour is a world object's).
    void revealTile(int level, int column, int row, int alpha);
    // Once per tile the player enters: reveals the square 400 units round
    // the tile's centre. False when the tile is the last one explored.
    bool explore(const Position& player);
    void revealWholeLevel(int level);
    // The level's image becomes the blank one; the tiles of the gates in
    // keep (connectors explored at least a quarter) are revealed again.
    void clearLevel(int level, const std::vector<Position>& keep);

    // The image of an empty level: grey (U, alpha 0) inside the level's
    // disc, out-of-level grey (O, alpha 254) outside. Made once.
    const std::vector<uint8_t>& getBlankImage();

  private:
    void carry(int& level, int& column, int& row) const;
    float smoothedExplored(int level, int column, int row) const;

    MapRules rules;
    MapSources* sources;
    int gridSize;
    std::vector<std::unique_ptr<LevelMap>> levels;
    std::vector<uint8_t> blank;
    int lastLevel = -1, lastColumn = -1, lastRow = -1;
};
