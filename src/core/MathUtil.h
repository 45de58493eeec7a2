#pragma once
// Angle conventions and small numeric helpers shared by the math types.
// Angles are degrees in every interface; pi is the single-precision value so
// every machine converts alike.

class Vector2;
class Vector3;

const float kPi = 3.1415927f;

inline float degreesToRadians(float degrees)
{
    return degrees * (kPi + kPi) / 360.0f;
}

inline float radiansToDegrees(float radians)
{
    return radians * 180.0f / kPi;
}

// Wraps into [0, 360) by truncating division, as the angle helpers expect.
float wrapAngle360(float degrees);

namespace Math {
// With clamp: limited to [min, max]. Without clamp only a range starting at
// 0 is supported: values outside wrap modulo max + 1; other ranges give 0.
int forceRange(int min, int max, bool clamp, int value);
// As the int form, but wrapping modulo max (not max + 1).
float forceRange(float min, float max, bool clamp, float value);
// Single-precision power rounded to the nearest integer; a result beyond the
// int range saturates.
int pow(int base, int exponent);
} // namespace Math

// Axis-aligned rectangles given by their corners; touching counts as overlap.
bool rectanglesOverlap(const Vector2& minA, const Vector2& maxA, const Vector2& minB, const Vector2& maxB);
// Distance from p to the segment a-b (a point segment when a equals b).
float distanceToSegment(const Vector2& a, const Vector2& b, const Vector2& p);

// Random geometry; each draws from the named stream.
Vector2 randomUnitVector2(int stream);
Vector3 randomUnitVector3(int stream);
Vector2 randomVector2InSquare(float halfSize, int stream);
int randomDirectionIndex(int stream);
// Uniform point inside the triangle a, b, c.
Vector2 randomPointInTriangle(const Vector2& a, const Vector2& b, const Vector2& c, int stream);
