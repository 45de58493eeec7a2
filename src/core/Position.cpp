/*
 * Keeps positions meaningful across level borders. Movement adds an offset and then calls
 * normalize, which may hand the point to the adjoining level by changing the level and coordinates
 * together. Measurement works the other way: one operand is copied, toLevelFrame rewrites the
 * copy's coordinates as seen from the other's level, and the plain difference is taken. Both rest
 * on the neighbour codes and the level size from gLevelLayout, which is read anew on each call.
 * Position also consults grid places for levels that are not adjacent, while Position3 knows only
 * direct neighbours.
 */
#include "core/Position.h"

#include "core/MathUtil.h"
#include "core/SystemPointer.h"

void setLevelLayout(LevelLayout* layout) { gLevelLayout = layout; }

namespace {

const int kStepX[LevelNeighborCount] = {-1, 0, 1, 1, 1, 0, -1, -1};
const int kStepY[LevelNeighborCount] = {1, 1, 1, 0, -1, -1, -1, 0};
// Straight neighbours before diagonal ones, so that a level linked on two
// sides is related through the straight link.
const int kFrameSearchOrder[LevelNeighborCount] = {1, 5, 7, 3, 0, 2, 6, 4};

// Levels two conversions treat as unrelated are put this many level sizes
// apart, far beyond any range test.
const float kFarLevels = 50.0f;
const float kFarLevels3 = 5.0f;

float levelWidth()
{
    return gLevelLayout ? gLevelLayout->getLevelWidth() : 0.0f;
}

float levelHeight()
{
    return gLevelLayout ? gLevelLayout->getLevelHeight() : 0.0f;
}

// The side of its level a point has left, as a neighbour code; -1 inside.
// strictUpper lets a point exactly on the far edge stay inside.
int exitCode(float x, float y, bool strictUpper)
{
    float w = levelWidth();
    float h = levelHeight();
    bool left = x < 0.0f;
    bool right = strictUpper ? x > w : x >= w;
    bool below = y < 0.0f;
    bool above = strictUpper ? y > h : y >= h;
    // The x side is tested first and combined with y, so leaving through a corner gives a diagonal
    // code: x < 0 with y above the top is 0, not 7 or 1.
    if (left)
        return below ? 6 : above ? 0 : 7;
    if (right)
        return below ? 4 : above ? 2 : 3;
    if (below)
        return 5;
    if (above)
        return 1;
    return -1;
}

// Coordinates of a point in the level one step towards code, seen from that
// level.
void shiftByCode(int code, float& x, float& y)
{
    // With width 100, x = 103 leaving by code 3 becomes 3, and x = -4 leaving by code 7 becomes
    // 96.
    x -= static_cast<float>(kStepX[code]) * levelWidth();
    y -= static_cast<float>(kStepY[code]) * levelHeight();
}

void moveFar(float& x, float& y, float levels)
{
    x += levels * levelWidth();
    y -= levels * levelHeight();
}

// Changes level, x and y together and returns true, or leaves all three alone. One call crosses
// one border: with width 100, x = 250 becomes 150 in the next level, still outside it.
bool stepIntoNeighbor(bool allowed, int& level, float& x, float& y, bool strictUpper)
{
    if (!allowed || level < 0 || gLevelLayout == nullptr)
        return false;
    int code = exitCode(x, y, strictUpper);
    if (code < 0)
        return false;
    // Only the exact direction is asked for. A point leaving through a corner with no diagonal
    // neighbour stays where it is, even if a straight neighbour exists.
    int neighbor = gLevelLayout->getNeighborLevel(level, code);
    if (neighbor < 0)
        return false;
    level = neighbor;
    shiftByCode(code, x, y);
    return true;
}

// The code under which target is a neighbour of level; -1 when it is none.
// A missing neighbour is reported as -1 too, so target must be a level.
int neighborCodeOf(int level, int target)
{
    if (gLevelLayout == nullptr || level < 0 || target < 0)
        return -1;
    for (int code : kFrameSearchOrder)
        if (gLevelLayout->getNeighborLevel(level, code) == target)
            return code;
    return -1;
}

// Column and row steps from level to target when both lie in one grid
// plane; false when the grid does not relate them.
bool gridOffset(int level, int target, int& columns, int& rows)
{
    if (gLevelLayout == nullptr || gLevelLayout->hasStarLanes())
        return false;
    int column = 0, row = 0, depth = 0;
    int targetColumn = 0, targetRow = 0, targetDepth = 0;
    if (!gLevelLayout->getLevelGridPosition(level, column, row, depth) ||
        !gLevelLayout->getLevelGridPosition(target, targetColumn, targetRow, targetDepth))
        return false;
    // A column or row of -1 counts as having no place in the grid, and different depths are
    // different planes. From (2, 1) to (5, 0) the result is 3 columns and -1 rows.
    if (column == -1 || row == -1 || targetColumn == -1 || targetRow == -1 || depth != targetDepth)
        return false;
    columns = targetColumn - column;
    rows = targetRow - row;
    return true;
}

} // namespace

// ---- Position ----

Position::Position() = default;

Position::Position(int level, const Vector2& point) : level(level), x(point.x), y(point.y) {}

Position::Position(const Position& other) : level(other.level), x(other.x), y(other.y) {}

Position::Position(const Position3& other) : level(other.level), x(other.x), y(other.y) {}

// Needed because the public copy constructors leave the flag at its default of true, which would
// let a position barred from crossing do so after a copy.
Position::Position(const Position& other, bool flag)
    : level(other.level), x(other.x), y(other.y), neighborLevelFlag(flag)
{
}

Position& Position::operator+=(const Vector2& offset)
{
    x += offset.x;
    y += offset.y;
    // Runs once, after both coordinates have moved, so a diagonal move is judged by its end point
    // and not by x and y in turn.
    normalize();
    return *this;
}

Position& Position::operator-=(const Vector2& offset)
{
    x -= offset.x;
    y -= offset.y;
    normalize();
    return *this;
}

void Position::normalize()
{
    // The false makes the far edge exclusive: x equal to the width becomes 0 in the right-hand
    // neighbour.
    stepIntoNeighbor(neighborLevelFlag, level, x, y, false);
}

// Tries a direct link first, then the grid, and otherwise moves the point far away. As level keeps
// its old value, a second call with the same target would shift the coordinates again; the callers
// here therefore convert temporary copies.
void Position::toLevelFrame(int target)
{
    if (target == level)
        return;
    if (target < 0 || level < 0) {
        moveFar(x, y, kFarLevels);
        return;
    }
    int code = neighborCodeOf(level, target);
    if (code >= 0) {
        shiftByCode(code, x, y);
        return;
    }
    int columns = 0, rows = 0;
    if (!gridOffset(level, target, columns, rows)) {
        moveFar(x, y, kFarLevels);
        return;
    }
    // With width 100 and a target 3 columns to the right, x = 20 becomes -280.
    x -= static_cast<float>(columns) * levelWidth();
    y -= static_cast<float>(rows) * levelHeight();
}

void Position::snapToGrid()
{
    if (gLevelLayout && gLevelLayout->usesCollision())
        normalize();
}

void Position::clampToLevel()
{
    float w = levelWidth();
    float h = levelHeight();
    if (x < 0.0f)
        x = 0.0f;
    else if (x >= w)
        x = w - 1.0f;
    if (y < 0.0f)
        y = 0.0f;
    else if (y >= h)
        y = h - 1.0f;
}

float Position::getDistanceTo(const Position& other) const
{
    // The subtraction takes this position into other's frame, so a lookup starts from this level
    // towards other's.
    return (other - *this).length();
}

bool Position::isWithinSquare(const Position& other, float halfSize) const
{
    return isWithinBox(other, Vector2(halfSize, halfSize));
}

bool Position::isWithinBox(const Position& other, const Vector2& halfExtents) const
{
    Vector2 d = *this - other;
    return -halfExtents.x <= d.x && d.x <= halfExtents.x && -halfExtents.y <= d.y && d.y <= halfExtents.y;
}

float Position::distanceToSegment(const Position& a, const Position& b, const Position& p)
{
    // Both are copies, so the caller's positions keep their own frames.
    Position end(b);
    Position point(p);
    if (end.level != a.level)
        end.toLevelFrame(a.level);
    if (point.level != a.level)
        point.toLevelFrame(a.level);
    return ::distanceToSegment(Vector2(a.x, a.y), Vector2(end.x, end.y), Vector2(point.x, point.y));
}

Position operator+(const Position& position, const Vector2& offset)
{
    Position moved(position, position.neighborLevelFlag);
    moved += offset;
    // Passes the flag on explicitly, because returning moved by name may use the public copy
    // constructor and reset it.
    return Position(moved, moved.neighborLevelFlag);
}

Vector2 operator-(const Position& a, const Position& b)
{
    // With width 100, a at x = 95 and b at x = 5 in the level to its right, b is seen at 105 and
    // the result is -10.
    Position other(b);
    if (other.level != a.level)
        other.toLevelFrame(a.level);
    return Vector2(a.x - other.x, a.y - other.y);
}

bool isNearSegment(const Position& a, const Position& b, const Position& p, float limit)
{
    return Position::distanceToSegment(a, b, p) < limit;
}

// ---- Position3 ----

Position3::Position3(int level, const Vector3& point) : level(level), x(point.x), y(point.y), z(point.z) {}

Position3::Position3(const Position3& other) : level(other.level), x(other.x), y(other.y), z(other.z) {}

// A flat position gets height 0, and the flag starts as true whatever other holds.
Position3::Position3(const Position& other) : level(other.level), x(other.x), y(other.y), z(0.0f) {}

Position3::Position3(const Position3& other, bool flag)
    : level(other.level), x(other.x), y(other.y), z(other.z), neighborLevelFlag(flag)
{
}

Position3& Position3::operator+=(const Vector3& offset)
{
    x += offset.x;
    y += offset.y;
    z += offset.z;
    normalize();
    return *this;
}

void Position3::normalize()
{
    stepIntoNeighbor(neighborLevelFlag, level, x, y, true);
}

// No grid lookup is made, so a level two columns away is not measured exactly as Position would;
// it gets the fixed far offset. Negative levels end there too, since neighborCodeOf returns -1 for
// them.
void Position3::toLevelFrame(int target)
{
    if (target == level)
        return;
    int code = neighborCodeOf(level, target);
    if (code >= 0)
        shiftByCode(code, x, y);
    else
        moveFar(x, y, kFarLevels3);
}

float Position3::getDistanceTo(const Position3& other) const
{
    return (other - *this).length();
}

Position3 operator+(const Position3& position, const Vector3& offset)
{
    Position3 moved(position, position.neighborLevelFlag);
    moved += offset;
    return Position3(moved, moved.neighborLevelFlag);
}

Position3 operator-(const Position3& position, const Vector3& offset)
{
    Position3 moved(position, position.neighborLevelFlag);
    // The fields are changed directly and normalised once at the end, as operator+= does for a
    // positive offset.
    moved.x -= offset.x;
    moved.y -= offset.y;
    moved.z -= offset.z;
    moved.normalize();
    return Position3(moved, moved.neighborLevelFlag);
}

Vector3 operator-(const Position3& a, const Position3& b)
{
    Position3 other(b);
    if (other.level != a.level)
        other.toLevelFrame(a.level);
    // Heights are compared as they stand; changing frame affects x and y alone.
    return Vector3(a.x - other.x, a.y - other.y, a.z - other.z);
}
