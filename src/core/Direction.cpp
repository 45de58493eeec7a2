/*
 * Turns the eight facings into angles and grid steps, and angles back into facings. One table,
 * indexed by the enum value, holds each step and angle; the getters read it through a
 * range-checked lookup, while turning to a neighbour is arithmetic on the value itself. The cell
 * size set by setGridValues scales only getGridOffset.
 */
#include "core/Direction.h"

#include "core/MathUtil.h"
#include "core/Vector2.h"
#include "core/Vector3.h"

void setGridValues(float width, float height, float offset)
{
    gGridWidth = width;
    gGridHeight = height;
    gGridOffset = offset;
}

namespace {
struct DirectionInfo {
    int stepX;
    int stepY;
    float angle;
};

// Row order must match SimpleDirection, because the enum value is the index.
const DirectionInfo kDirections[NumSimpleDirections] = {
    {0, 1, 90.0f},     // North
    {1, 1, 45.0f},     // NorthEast
    {1, 0, 0.0f},      // East
    {1, -1, -45.0f},   // SouthEast
    {0, -1, -90.0f},   // South
    {-1, -1, -135.0f}, // SouthWest
    {-1, 0, 180.0f},   // West
    {-1, 1, 135.0f},   // NorthWest
};

const DirectionInfo kNoDirection = {0, 0, 0.0f};

// A value outside 0..7 gets a zero step and angle 0, so applyStep then moves nothing.
const DirectionInfo& info(int value)
{
    if (value < 0 || value >= NumSimpleDirections)
        return kNoDirection;
    return kDirections[value];
}

SimpleDirection wrapValue(int value)
{
    // Adding the count before the second remainder keeps negatives in range: -1 gives -1, then 7,
    // so North steps back to NorthWest.
    return static_cast<SimpleDirection>(((value % NumSimpleDirections) + NumSimpleDirections) %
                                        NumSimpleDirections);
}
} // namespace

float getDirectionAngle(int value)
{
    return info(value).angle;
}

Direction angleToDirection(float degrees)
{
    float a = wrapAngle360(degrees);
    // Brings the angle to the signed range the tests below expect: 315 becomes -45, which is
    // SouthEast.
    if (a > 180.0f)
        a -= 360.0f;
    // West straddles the seam at 180, so it needs both ends tested. Each later test relies on the
    // earlier ones having failed, and an exact lower bound belongs to its sector: 22.5 is
    // NorthEast.
    if (a >= 157.5f || a < -157.5f)
        return West;
    if (a >= 112.5f)
        return NorthWest;
    if (a >= 67.5f)
        return North;
    if (a >= 22.5f)
        return NorthEast;
    if (a >= -22.5f)
        return East;
    if (a >= -67.5f)
        return SouthEast;
    if (a >= -112.5f)
        return South;
    return SouthWest;
}

float Direction::getAngle() const
{
    return getDirectionAngle(value);
}

Vector2 Direction::getStep() const
{
    const DirectionInfo& d = info(value);
    return Vector2(static_cast<float>(d.stepX), static_cast<float>(d.stepY));
}

Vector3 Direction::getStep3() const
{
    const DirectionInfo& d = info(value);
    return Vector3(static_cast<float>(d.stepX), static_cast<float>(d.stepY), 0.0f);
}

Vector2 Direction::getGridOffset() const
{
    const DirectionInfo& d = info(value);
    return Vector2(d.stepX == 0 ? 0.0f : d.stepX * gGridWidth, d.stepY == 0 ? 0.0f : d.stepY * gGridHeight);
}

void Direction::applyStep(int& x, int& y) const
{
    const DirectionInfo& d = info(value);
    x += d.stepX;
    y += d.stepY;
}

Direction Direction::next() const
{
    return wrapValue(static_cast<int>(value) + 1);
}

Direction Direction::previous() const
{
    return wrapValue(static_cast<int>(value) - 1);
}
