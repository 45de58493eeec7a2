/*
 * Converts between x, y components and a length with an angle in degrees, which is how rotate and
 * the direction lookup work.
 */
#include "core/Vector2.h"

#include <cmath>

#include "core/MathUtil.h"

float Vector2::length() const
{
    return std::sqrt(x * x + y * y);
}

float Vector2::normalize()
{
    float len = length();
    if (len == 0.0f)
        return 0.0f;
    x /= len;
    y /= len;
    return len;
}

float Vector2::getAngle() const
{
    if (x == 0.0f && y == 0.0f)
        return 0.0f;
    float angle = radiansToDegrees(std::atan2(y, x));
    // atan2 gives -pi for (-x, -0); keep the range half-open at -180.
    if (angle <= -180.0f)
        angle += 360.0f;
    else if (angle > 180.0f)
        angle -= 360.0f;
    return angle;
}

void Vector2::setFromAngle(float degrees)
{
    float radians = degreesToRadians(degrees);
    x = std::cos(radians);
    y = std::sin(radians);
}

void Vector2::rotate(float degrees)
{
    // Length and angle are taken before setFromAngle overwrites x and y with a unit vector. (0, 2)
    // turned by 90 has length 2 and angle 180, giving about (-2, 0); a zero vector stays zero.
    float len = length();
    float angle = getAngle() + degrees;
    setFromAngle(angle);
    x *= len;
    y *= len;
}

Vector2 Vector2::getPerpendicular() const
{
    Vector2 result = *this;
    result.rotate(90.0f);
    return result;
}

Direction Vector2::getDirection() const
{
    return angleToDirection(getAngle());
}
