/*
 * Keeps one level's explored image, gate places and remembered objects, and saves or restores them
 * as one record. write() and read() must go through the fields in the same order: texels, jump
 * gate, gate places, objects. The grid size is not in the record, so both sides must use the same
 * one. Icons are not saved either; read() gets them again from the objects' entry names.
 */
#include "ui/maps/LevelMap.h"

#include <cstring>

namespace {

// A Position's three 4-byte values.
const int PositionBytes = 12;

} // namespace

void writeMapPosition(PackedData& data, const Position& position)
{
    // Level, x and y take four bytes each; the count checks in read() rely on that total of 12.
    data.writeInt(position.level, 32);
    data.writeFloat(position.x);
    data.writeFloat(position.y);
}

Position readMapPosition(PackedData& data)
{
    Position p;
    p.level = data.readInt(32);
    p.x = data.readFloat();
    p.y = data.readFloat();
    return p;
}

LevelMap::LevelMap(int gridSize, const std::vector<uint8_t>& blank) : gridSize(gridSize), texels(blank)
{
    // A blank that is too short is filled up with zeros, which means unexplored, and a longer one
    // is cut.
    texels.resize(static_cast<size_t>(gridSize) * static_cast<size_t>(gridSize) * 4u, 0);
}

LevelMap::~LevelMap()
{
    if (glTexture != -1 && deleteTexture)
        deleteTexture(glTexture);
}

uint8_t* LevelMap::texel(int column, int row)
{
    if (column < 0 || row < 0 || column >= gridSize || row >= gridSize || texels.empty())
        return nullptr;
    // With a grid of 64, column 3 of row 2 starts at byte (2 * 64 + 3) * 4 = 524.
    return &texels[(static_cast<size_t>(row) * static_cast<size_t>(gridSize) + static_cast<size_t>(column)) *
                   4u];
}

const uint8_t* LevelMap::texel(int column, int row) const
{
    return const_cast<LevelMap*>(this)->texel(column, row);
}

void LevelMap::storeObject(const Position& place, const String& name, const String& entryName,
                           const ResourceHandle& icon, float iconSize)
{
    for (StoredMapObject& object : objects)
        if (object.place.isWithinSquare(place, 0.5f)) {
            object.name = name;
            return;
        }
    StoredMapObject object;
    object.place = place;
    object.name = name;
    object.entryName = entryName;
    object.icon = icon;
    object.iconSize = iconSize;
    objects.push_back(object);
}

void LevelMap::learnConnectingGate(int connector, const Position& place)
{
    if (connector < 0)
        return;
    // The list grows to reach the connector: number 3 on an empty list makes four entries, of
    // which 0 to 2 stay unseen.
    while (static_cast<int>(gatePlaces.size()) <= connector)
        gatePlaces.push_back(Position());
    gatePlaces[static_cast<size_t>(connector)] = place;
}

void LevelMap::write(PackedData& data) const
{
    for (size_t i = 0; i + 3 < texels.size(); i += 4) {
        // The first byte goes lowest whatever the machine's byte order: 1, 2, 3, 255 is written as
        // 0xFF030201.
        const uint32_t value = static_cast<uint32_t>(texels[i]) | static_cast<uint32_t>(texels[i + 1]) << 8 |
                               static_cast<uint32_t>(texels[i + 2]) << 16 |
                               static_cast<uint32_t>(texels[i + 3]) << 24;
        data.writeUnsigned(value, 32);
    }
    writeMapPosition(data, jumpGatePlace);
    data.writeInt(static_cast<int>(gatePlaces.size()), 32);
    for (const Position& place : gatePlaces)
        writeMapPosition(data, place);
    data.writeInt(static_cast<int>(objects.size()), 32);
    for (const StoredMapObject& object : objects) {
        writeMapPosition(data, object.place);
        data.writeString(object.name);
        data.writeString(object.entryName);
    }
}

bool LevelMap::read(PackedData& data, const IconLookup& icons)
{
    const size_t texelBytes = static_cast<size_t>(gridSize) * static_cast<size_t>(gridSize) * 4u;
    // The sign is tested first, as a negative size cast to size_t would look huge and pass.
    if (data.getRemainingSize() < 0 || static_cast<size_t>(data.getRemainingSize()) < texelBytes) {
        data.markFailed();
        return false;
    }
    texels.assign(texelBytes, 0);
    for (size_t i = 0; i < texelBytes; i += 4) {
        const uint32_t value = data.readUnsigned(32);
        texels[i] = static_cast<uint8_t>(value & 0xFF);
        texels[i + 1] = static_cast<uint8_t>(value >> 8 & 0xFF);
        texels[i + 2] = static_cast<uint8_t>(value >> 16 & 0xFF);
        texels[i + 3] = static_cast<uint8_t>(value >> 24 & 0xFF);
    }
    jumpGatePlace = readMapPosition(data);
    const int gateCount = data.readInt(32);
    // The count is checked before the loop, so a damaged one cannot make the list grow wildly: 30
    // bytes left allow two places.
    if (data.hasFailed() || gateCount < 0 || gateCount > data.getRemainingSize() / PositionBytes) {
        data.markFailed();
        return false;
    }
    gatePlaces.clear();
    for (int i = 0; i < gateCount; ++i)
        gatePlaces.push_back(readMapPosition(data));
    const int objectCount = data.readInt(32);
    // Each object is at least its place and two empty strings.
    if (data.hasFailed() || objectCount < 0 || objectCount > data.getRemainingSize() / (PositionBytes + 2)) {
        data.markFailed();
        return false;
    }
    objects.clear();
    // Strings vary in length, so the count check alone does not prove there is enough data; the
    // loop stops at the first failure.
    for (int i = 0; i < objectCount && !data.hasFailed(); ++i) {
        StoredMapObject object;
        object.place = readMapPosition(data);
        object.name = data.readString();
        object.entryName = data.readString();
        if (icons && !object.entryName.empty())
            icons(object.entryName, object.icon, object.iconSize);
        objects.push_back(object);
    }
    return !data.hasFailed();
}
