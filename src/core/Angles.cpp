/*
 * Converts between direction vectors and angles in degrees, and turns or compares headings across
 * the seam at 0 and 360. Upward directions have a negated pitch, which anglesToVector undoes by
 * negating the sine.
 */
#include "core/Angles.h"

#include <cmath>

#include "core/MathUtil.h"

void vectorToAngles(const Vector3& v, Angles& angles)
{
    // A vertical vector has no heading, so yaw is set to 0. The zero vector also ends here, with
    // pitch -270.
    if (v.x == 0.0f && v.y == 0.0f) {
        angles.yaw = 0.0f;
        angles.pitch = v.z > 0.0f ? -90.0f : -270.0f;
        return;
    }
    float yaw = radiansToDegrees(std::atan2(v.y, v.x));
    if (yaw < 0.0f)
        yaw += 360.0f;
    float forward = std::sqrt(v.x * v.x + v.y * v.y);
    float pitch = radiansToDegrees(std::atan2(v.z, forward));
    // For (1, 0, -1) the -45 becomes 315 and is stored as -315, the same direction as 45.
    if (pitch < 0.0f)
        pitch += 360.0f;
    angles.yaw = yaw;
    angles.pitch = -pitch;
}

Angles vectorToAngles(const Vector3& v)
{
    Angles angles;
    vectorToAngles(v, angles);
    return angles;
}

Vector3 anglesToVector(const Angles& a)
{
    float yaw = degreesToRadians(a.yaw);
    float pitch = degreesToRadians(a.pitch);
    float cp = std::cos(pitch);
    return Vector3(std::cos(yaw) * cp, std::sin(yaw) * cp, -std::sin(pitch));
}

float turnToward(float current, float target, float maxStep)
{
    current = wrapAngle360(current);
    target = wrapAngle360(target);
    // From 350 to 10 the target becomes 370, so a step of 5 gives 355, and a step of 30 reaches
    // 370, wrapped to 10.
    if (target - current > 180.0f)
        target -= 360.0f;
    else if (current - target > 180.0f)
        target += 360.0f;

    float result;
    if (std::fabs(target - current) <= maxStep)
        result = target;
    else if (target > current)
        result = current + maxStep;
    else
        result = current - maxStep;
    return wrapAngle360(result);
}

void turnAnglesToward(Angles& a, const Angles& target, float maxStep)
{
    a.yaw = turnToward(a.yaw, target.yaw, maxStep);
    a.pitch = target.pitch;
    a.roll = target.roll;
}

float getAngleDifference(float a, float b)
{
    return std::fabs(getSignedAngleDifference(a, b));
}

float getSignedAngleDifference(float a, float b)
{
    float difference = wrapAngle360(b) - wrapAngle360(a);
    // From 350 to 10 the -340 becomes 20. Exactly half a turn keeps its sign: 0 to 180 gives 180,
    // 180 to 0 gives -180.
    if (difference > 180.0f)
        difference -= 360.0f;
    else if (difference < -180.0f)
        difference += 360.0f;
    return difference;
}
