/*
 * Supplies the 3D vector operations that are too long for the header, from length to a box-shaped
 * nearness test.
 */
#include "core/Vector3.h"

#include <cmath>

float Vector3::length() const
{
    return std::sqrt(x * x + y * y + z * z);
}

float Vector3::normalize()
{
    float len = length();
    if (len == 0.0f)
        return 0.0f;
    x /= len;
    y /= len;
    z /= len;
    return len;
}

Vector3 Vector3::lerp(const Vector3& a, const Vector3& b, float t)
{
    // t is not clamped: 0.25 between 0 and 8 gives 2, and 1.5 gives 12.
    return a * (1.0f - t) + b * t;
}

Vector3 crossProduct(const Vector3& a, const Vector3& b)
{
    return Vector3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

// With a tolerance of 0 even equal points fail.
bool isNearPoint(const Vector3& a, const Vector3& b, float tolerance)
{
    return b.x - tolerance < a.x && a.x < b.x + tolerance && b.y - tolerance < a.y && a.y < b.y + tolerance &&
           b.z - tolerance < a.z && a.z < b.z + tolerance;
}
