/*
 * Wraps and clamps numbers, tests simple 2D shapes and draws random vectors and points. Both forms
 * of forceRange first let settleWithoutWrap deal with the cases that need no wrapping, and only
 * then apply their own modulus. The random functions keep no state here: each draws from the
 * stream it is given, so the number and order of draws are part of their behaviour.
 */
#include "core/MathUtil.h"

#include <climits>
#include <cmath>
#include <optional>

#include "core/RandomGenerator.h"
#include "core/Vector2.h"
#include "core/Vector3.h"

float wrapAngle360(float degrees)
{
    // Truncation keeps the sign of the input, so a negative angle needs one more turn: 725 loses
    // two turns and gives 5, while -30 loses none and becomes 330.
    float wrapped = degrees - 360.0f * std::trunc(degrees / 360.0f);
    if (wrapped < 0.0f)
        wrapped += 360.0f;
    return wrapped;
}

namespace Math {
namespace {

// What both forms of forceRange settle without wrapping: a clamp, a range
// that does not start at zero (0), a value already inside. Empty: wrap it.
template <class T> std::optional<T> settleWithoutWrap(T min, T max, bool clamp, T value)
{
    if (clamp) {
        if (value < min)
            return min;
        if (value > max)
            return max;
        return value;
    }
    // Returning 0 for an empty or negative range also protects the callers, which divide by max or
    // max + 1 afterwards.
    if (min != T(0) || max <= T(0))
        return T(0);
    if (value >= T(0) && value <= max)
        return value;
    return std::nullopt;
}

} // namespace

int forceRange(int min, int max, bool clamp, int value)
{
    if (std::optional<int> settled = settleWithoutWrap(min, max, clamp, value))
        return *settled;
    // Wide arithmetic: max + 1 and the product can leave the int range.
    long long period = static_cast<long long>(max) + 1;
    // Floor, unlike integer division, rounds towards minus infinity, so negative values wrap
    // upwards: with max 7 the period is 8, and -3 gives -1 turns and the result 5.
    long long turns =
        static_cast<long long>(std::floor(static_cast<float>(value) / static_cast<float>(period)));
    long long wrapped = value - period * turns;
    // The float division can be off by one turn for values near the int
    // limits; settle into range.
    if (wrapped < 0)
        wrapped += period;
    else if (wrapped > max)
        wrapped -= period;
    return static_cast<int>(wrapped);
}

float forceRange(float min, float max, bool clamp, float value)
{
    if (std::optional<float> settled = settleWithoutWrap(min, max, clamp, value))
        return *settled;
    // With max 8, 10 gives 2 and -3 gives 5. A value equal to max never gets here, since it counts
    // as inside the range and is returned unchanged.
    return value - max * std::floor(value / max);
}

int pow(int base, int exponent)
{
    // Adding a half before the floor rounds halves upwards: 2 to the power -1 is 0.5 and gives 1,
    // while -0.5 gives 0.
    float p = std::floor(std::pow(static_cast<float>(base), static_cast<float>(exponent)) + 0.5f);
    // Converting an out-of-range float to int is undefined: saturate.
    if (std::isnan(p))
        return 0;
    // The bound is 2^31, which a float holds exactly while INT_MAX it cannot, hence >= here. The
    // lower bound -2^31 is itself a valid int, hence the strict < below.
    if (p >= 2147483648.0f)
        return INT_MAX;
    if (p < -2147483648.0f)
        return INT_MIN;
    return static_cast<int>(p);
}
} // namespace Math

bool rectanglesOverlap(const Vector2& minA, const Vector2& maxA, const Vector2& minB, const Vector2& maxB)
{
    return !(minA.x > maxB.x || minB.x > maxA.x || minA.y > maxB.y || minB.y > maxA.y);
}

float distanceToSegment(const Vector2& a, const Vector2& b, const Vector2& p)
{
    Vector2 d = b - a;
    // After this d is the unit direction, so the dot product s is a distance along the segment,
    // comparable with its length. For a (0,0), b (10,0) and p (4,3), s is 4, the nearest point is
    // (4,0) and the result 3.
    float segmentLength = d.normalize();
    float s = d.dot(p - a);
    if (s < 0.0f)
        return (p - a).length();
    if (s > segmentLength)
        return (p - b).length();
    return (p - (a + d * s)).length();
}

Vector2 randomUnitVector2(int stream)
{
    Vector2 v;
    // Separate statements fix the order of the draws; as constructor arguments they could be
    // evaluated in any order, and the same stream could give another vector.
    v.x = randomRange(-1.0f, 1.0f, stream);
    v.y = randomRange(-1.0f, 1.0f, stream);
    v.normalize();
    return v;
}

Vector3 randomUnitVector3(int stream)
{
    Vector3 v;
    v.x = randomRange(-1.0f, 1.0f, stream);
    v.y = randomRange(-1.0f, 1.0f, stream);
    v.z = randomRange(-1.0f, 1.0f, stream);
    v.normalize();
    return v;
}

Vector2 randomVector2InSquare(float halfSize, int stream)
{
    Vector2 v;
    v.x = randomRange(-halfSize, halfSize, stream);
    v.y = randomRange(-halfSize, halfSize, stream);
    return v;
}

int randomDirectionIndex(int stream)
{
    return randomInt(8, stream);
}

Vector2 randomPointInTriangle(const Vector2& a, const Vector2& b, const Vector2& c, int stream)
{
    float u = randomFloat(1.0f, stream);
    float v = randomFloat(1.0f, stream);
    // u and v span a parallelogram of which the triangle is one half. A point in the other half is
    // mirrored back, (0.8, 0.7) becoming (0.2, 0.3), which keeps the spread even without drawing
    // again.
    if (u + v >= 1.0f) {
        u = 1.0f - u;
        v = 1.0f - v;
    }
    return a + (b - a) * u + (c - a) * v;
}
