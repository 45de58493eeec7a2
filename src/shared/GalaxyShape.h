#pragma once
// Galaxy shapes and system placement. In a galaxy world every level is a star
// system with a position on the galaxy map, centred on (0, 0). Each shape
// draws one position; placement draws positions for every level in index
// order, retrying until a position keeps the minimum distance to the systems
// placed before it.
//
// Draws are on random stream 1. The clusters, the ellipse and the line
// reseed stream 3 from the world seed on every call, so the choices made
// with it (cluster centres, orientation) are the same for every system of
// one world.
//
// SystemIndex buckets positions on a uniform grid so that "nearest system"
// and "too close" questions do not scan every level; the answers are the
// same as a full scan's (ties go to the lower index).
//
// Main thread only, during world generation.
#include <cstdint>
#include <functional>

#include "core/Containers.h"
#include "core/Vector2.h"

class Level;

// What the shapes and the placement read of the world.
struct GalaxySettings {
    int shape = 0;                          // WorldShape value
    float galaxyWidth = 0.0f;               // R, the galaxy radius
    float minDistanceBetweenSystems = 0.0f;
    int maxSystemPositionTries = 0;
    uint32_t seed = 0;                      // world seed (stream 3 restarts)
    bool startingLevelOnGalaxyEdge = false; // the rules' flag for level 0
};

namespace GalaxyShape {
// The shape's position for the world's shape value (unknown values give the
// disc).
Vector2 getSystemPosition(const GalaxySettings& settings, bool edge);

Vector2 getDiscPosition(float radius, bool edge);
Vector2 getRingPosition(float radius, bool edge);
// arms is 2, 4 or 8.
Vector2 getSpiralPosition(float radius, int arms, bool edge);
Vector2 getClusterPosition(float radius, uint32_t seed, bool edge);
Vector2 getEllipticalPosition(float radius, uint32_t seed, bool edge);
Vector2 getIrregularPosition(float radius, uint32_t seed, bool edge);
Vector2 getHourglassPosition(float radius, bool edge);
Vector2 getSinusoidPosition(float radius, bool edge);
Vector2 getCrossPosition(float radius, bool edge);
Vector2 getLinePosition(float radius, uint32_t seed, bool edge);
Vector2 getEightPosition(float radius, bool edge);
Vector2 getCartwheelPosition(float radius, bool edge);

// Gives every level its galaxyPosition, in index order. Nothing happens when
// galaxyWidth <= 0; with maxSystemPositionTries <= 0 no level moves. Null
// levels are skipped.
void placeSystems(const Array<Level*>& levels, const GalaxySettings& settings);
} // namespace GalaxyShape

// A uniform-grid index over a fixed set of positions; position i stands for
// level i.
class SystemIndex {
  public:
    SystemIndex() = default;
    explicit SystemIndex(const Array<Vector2>& positions) { build(positions); }

    void build(const Array<Vector2>& positions);
    // The levels' galaxy positions (a null level gets a position but should
    // be refused by the caller's filter).
    void buildFromLevels(const Array<Level*>& levels);

    int size() const { return static_cast<int>(points.size()); }
    // The accepted index with the smallest distance (Vector2 length of the
    // difference) to position; ties keep the lower index; -1 when none is
    // accepted. A null filter accepts every index.
    int findNearest(const Vector2& position, const std::function<bool(int)>& accept) const;

  private:
    int cellOf(float value, float origin, int cells) const;

    Array<Vector2> points;
    float minX = 0.0f, minY = 0.0f;
    float cellSize = 1.0f;
    int columns = 0, rows = 0;
    Array<Array<int>> cells; // point indices per cell, ascending
};
