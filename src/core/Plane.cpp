/*
 * Builds planes from a cross product and tests boxes against them corner by corner.
 */
#include "core/Plane.h"

void Plane::buildFromVectors(const Vector3& a, const Vector3& b, const Vector3& point)
{
    normal = crossProduct(a, b);
    normal.normalize();
    distance = normal.dot(point);
}

void Plane::buildFromPoints(const Vector3& p0, const Vector3& p1, const Vector3& p2)
{
    // Exchanging p0 and p2 reverses the cross product and so swaps the positive and negative
    // sides.
    buildFromVectors(p0 - p1, p2 - p1, p1);
}

bool Plane::cullBox(const Vector3& min, const Vector3& max) const
{
    for (int corner = 0; corner < 8; ++corner) {
        // Bits 0, 1 and 2 of corner pick max for x, y and z: corner 5 is (max.x, min.y, max.z).
        const Vector3 p((corner & 1) ? max.x : min.x, (corner & 2) ? max.y : min.y, (corner & 4) ? max.z : min.z);
        if (normal.dot(p) - distance <= 0.0f)
            return false;
    }
    return true;
}
