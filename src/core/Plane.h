#pragma once
// A plane as normal and distance. A point x lies on the positive side when
// normal . x - distance > 0; the camera's view planes face inwards, so a box
// wholly on the positive side of one of them is out of view.

#include "core/Vector3.h"

class Plane {
  public:
    Plane() = default;
    Plane(const Vector3& normal, float distance) : normal(normal), distance(distance) {}

    // normal = a x b normalised (a zero cross product stays zero),
    // distance = normal . point.
    void buildFromVectors(const Vector3& a, const Vector3& b, const Vector3& point);
    // Through three points: the vectors p0 - p1 and p2 - p1 at p1.
    void buildFromPoints(const Vector3& p0, const Vector3& p1, const Vector3& p2);
    // True only when all eight corners of the box lie strictly on the
    // positive side; a corner on the plane keeps the box.
    bool cullBox(const Vector3& min, const Vector3& max) const;

    Vector3 normal;
    float distance = 0.0f;
};
