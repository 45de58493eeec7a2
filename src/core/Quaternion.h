#pragma once
// Rotations of bones and animation keys.

#include "core/Matrix3x3.h"

class Quaternion {
  public:
    // All zero (not the identity rotation).
    Quaternion() = default;
    Quaternion(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}

    // Hamilton product a b.
    static Quaternion multiply(const Quaternion& a, const Quaternion& b);
    Matrix3x3 toMatrix() const;
    void setFromMatrix(const Matrix3x3& m);
    // Spherical interpolation along the shorter arc; not renormalised.
    static Quaternion slerp(const Quaternion& a, const Quaternion& b, float t);

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
};
