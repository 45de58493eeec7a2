#pragma once
// Euler angles in degrees and the helpers that turn and compare headings.

#include "core/Vector3.h"

class Angles {
  public:
    Angles() = default;
    Angles(float yaw, float pitch, float roll) : yaw(yaw), pitch(pitch), roll(roll) {}

    float yaw = 0.0f;
    float pitch = 0.0f;
    float roll = 0.0f;
};

// Sets yaw and pitch of a vector's heading (both in [0, 360) before the
// pitch is negated); roll is left as it was.
void vectorToAngles(const Vector3& v, Angles& angles);
// As above, with roll 0.
Angles vectorToAngles(const Vector3& v);
Vector3 anglesToVector(const Angles& a);
// Moves current toward target the shorter way by at most maxStep; the
// result is in [0, 360).
float turnToward(float current, float target, float maxStep);
// Turns the yaw toward target's; pitch and roll are taken from target.
void turnAnglesToward(Angles& a, const Angles& target, float maxStep);
// 0 .. 180
float getAngleDifference(float a, float b);
// b - a along the shorter arc, -180 .. 180.
float getSignedAngleDifference(float a, float b);
