#pragma once
// A plane as normal and distance. Building planes and culling boxes belong
// to the renderer; the core only holds the value.

#include "core/Vector3.h"

class Plane {
  public:
    Plane() = default;
    Plane(const Vector3& normal, float distance) : normal(normal), distance(distance) {}

    Vector3 normal;
    float distance = 0.0f;
};
