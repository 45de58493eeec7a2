#pragma once
// LevelMap: what the player has explored of one level. An n x n image,
// one RGBA texel per tile (row = tile row): the colour is the tile's map
// colour, the alpha how much of it is explored (0 none, 255 all, 254 a
// tile that counts as outside the level). It also keeps where the level's
// jump gate and connecting gates were seen and the objects remembered on
// the map, and reads and writes its record of the explored-map file.
#include <cstdint>
#include <functional>
#include <vector>

#include "assets/Resource.h"
#include "core/Containers.h"
#include "core/PackedData.h"
#include "core/Position.h"
#include "core/String.h"
#include "ui/Systems.h"

struct StoredMapObject {
    Position place;
    // The tooltip text.
    String name;
    // The object's database entry ("" none).
    String entryName;
    ResourceHandle icon;
    // 0: the map's default.
    float iconSize = 0.0f;
};

class LevelMap {
  public:
    static constexpr uint8_t Explored = 255;
    static constexpr uint8_t OutsideLevel = 254;

    // The texels start as the blank image (gridSize^2 x 4 bytes).
    LevelMap(int gridSize, const std::vector<uint8_t>& blank);
    ~LevelMap();
    LevelMap(const LevelMap&) = delete;
    LevelMap& operator=(const LevelMap&) = delete;

    int getGridSize() const { return gridSize; }
    // Null outside the image.
    uint8_t* texel(int column, int row);
    const uint8_t* texel(int column, int row) const;
    std::vector<uint8_t>& getTexels() { return texels; }
    const std::vector<uint8_t>& getTexels() const { return texels; }
    bool hasTexels() const { return !texels.empty(); }

    Position jumpGatePlace;
    // Indexed by the level's connector; level -1 while not seen.
    Array<Position> gatePlaces;
    Array<StoredMapObject> objects;

    // An object within 0.5 of an existing one only renames it.
    void storeObject(const Position& place, const String& name, const String& entryName,
                     const ResourceHandle& icon, float iconSize);
    void learnConnectingGate(int connector, const Position& place);

    // One record of the explored-map file.
    void write(PackedData& data) const;
    // Counts and the texel block are checked against the bytes left; false
    // (and the stream marked failed) for a damaged record. icons fills an
    // object's icon and size from its entry name.
    using IconLookup = std::function<void(const String& entryName, ResourceHandle& icon, float& size)>;
    bool read(PackedData& data, const IconLookup& icons);

    // GL texture of the texels; -1 none. The world map uploads it; the
    // deleter it installs frees it with the LevelMap.
    int glTexture = -1;
    static inline void (*&deleteTexture)(int glTexture) = gUISystems.levelMapDeleteTexture;

  private:
    int gridSize;
    std::vector<uint8_t> texels;
};

void writeMapPosition(PackedData& data, const Position& position);
Position readMapPosition(PackedData& data);
