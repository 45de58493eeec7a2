#pragma once
// A place in the game world: a level index and coordinates inside that
// level (Position3 adds a height for models and effects). Levels all have the
// same size and sit on a grid, so a position may step over an edge into the
// neighbouring level, and the difference of two positions on different
// levels is measured through the grid: movement, distances and range tests
// work across level borders.
//
// The level size and layout belong to the rules and the world, which live
// above the core; they reach Position through the LevelLayout seam. Without
// one, levels have size 0 and no neighbours, and positions on different
// levels count as far apart.
//
// The neighbour-level flag lets normalize move a position into the next
// level. Every constructor sets it, the copy constructors too (they do not
// copy it); only operator+ and operator- with a vector carry the source's
// flag over. Assignment copies every field, the flag included.
#include "core/Systems.h"
#include "core/Vector2.h"
#include "core/Vector3.h"

// Neighbour codes, as steps in the level grid:
// 0 (-1, +1), 1 (0, +1), 2 (+1, +1), 3 (+1, 0),
// 4 (+1, -1), 5 (0, -1), 6 (-1, -1), 7 (-1, 0).
const int LevelNeighborCount = 8;

// What positions need of the level geometry. The world provides it; the
// composition root installs it (CoreHooks.h). Not owned here.
class LevelLayout {
  public:
    virtual ~LevelLayout() = default;
    // The rules' levelWidth and levelHeight, in world units.
    virtual float getLevelWidth() const = 0;
    virtual float getLevelHeight() const = 0;
    // The rules' "UseCollision" option.
    virtual bool usesCollision() const = 0;
    // The level next to level in the direction of code; -1 when there is
    // none, the index is out of range, or no world is loaded.
    virtual int getNeighborLevel(int level, int code) const = 0;
    // Column, row and depth of the level in its grid (out of range: column
    // and row 0, depth untouched). False when no world is loaded.
    virtual bool getLevelGridPosition(int level, int& column, int& row, int& depth) const = 0;
    // The world's "AddStarLanes" setting.
    virtual bool hasStarLanes() const = 0;
};

// Null removes it.
void setLevelLayout(LevelLayout* layout);

class Position3;

class Position {
  public:
    Position();
    Position(int level, const Vector2& point);
    Position(const Position& other);
    Position(const Position3& other);
    Position& operator=(const Position& other) = default;

    Position& operator+=(const Vector2& offset);
    Position& operator-=(const Vector2& offset);

    // With the flag set, moves the position at most one level towards the
    // side it has left; it stays outside its level when there is no
    // neighbour there.
    void normalize();
    // Re-expresses the coordinates in the frame of level target; the level
    // field is not changed.
    void toLevelFrame(int target);
    // Normalises when the rules use collision; the coordinates are not
    // rounded.
    void snapToGrid();
    void clampToLevel();

    float getDistanceTo(const Position& other) const;
    // Inclusive: a difference of exactly halfSize passes.
    bool isWithinSquare(const Position& other, float halfSize) const;
    bool isWithinBox(const Position& other, const Vector2& halfExtents) const;
    // Distance from p to the segment a-b, measured in a's level frame.
    static float distanceToSegment(const Position& a, const Position& b, const Position& p);

    int level = -1;
    float x = 0.0f;
    float y = 0.0f;
    bool neighborLevelFlag = true;

  private:
    friend Position operator+(const Position& position, const Vector2& offset);
    // A copy that keeps the flag it is given. Returning a temporary built by
    // it keeps the flag even where a named copy would be copied again.
    Position(const Position& other, bool flag);
};

class Position3 {
  public:
    Position3(int level, const Vector3& point);
    Position3(const Position3& other);
    Position3(const Position& other);
    Position3& operator=(const Position3& other) = default;

    Position3& operator+=(const Vector3& offset);

    // As Position::normalize, except that a coordinate exactly at the level's
    // width or height stays in its level.
    void normalize();
    // Neighbours shift by one level; any other level counts as far apart.
    // z never changes.
    void toLevelFrame(int target);

    float getDistanceTo(const Position3& other) const;

    int level = -1;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    bool neighborLevelFlag = true;

  private:
    friend Position3 operator+(const Position3& position, const Vector3& offset);
    friend Position3 operator-(const Position3& position, const Vector3& offset);
    Position3(const Position3& other, bool flag);
};

// A copy with the source's flag, moved, then normalised.
Position operator+(const Position& position, const Vector2& offset);
Position3 operator+(const Position3& position, const Vector3& offset);
Position3 operator-(const Position3& position, const Vector3& offset);

// a - b, with b taken into a's level frame when the levels differ.
Vector2 operator-(const Position& a, const Position& b);
Vector3 operator-(const Position3& a, const Position3& b);

// Position::distanceToSegment(a, b, p) < limit.
bool isNearSegment(const Position& a, const Position& b, const Position& p, float limit);
