#pragma once
// A 4x4 matrix stored row by row, with its row type Vector4.

#include "core/Vector3.h"

class Vector4 {
  public:
    Vector4() = default;
    Vector4(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}
    // A point: w = 1.
    explicit Vector4(const Vector3& v) : x(v.x), y(v.y), z(v.z), w(1.0f) {}

    float& operator[](int i) { return i == 0 ? x : i == 1 ? y : i == 2 ? z : w; }
    float operator[](int i) const { return i == 0 ? x : i == 1 ? y : i == 2 ? z : w; }
    bool operator==(const Vector4& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
};

class Matrix4x4 {
  public:
    // All zero.
    Matrix4x4() = default;

    Vector4& operator[](int i) { return rows[i]; }
    const Vector4& operator[](int i) const { return rows[i]; }
    float get(int row, int column) const { return rows[row][column]; }
    void set(int row, int column, float value) { rows[row][column] = value; }
    bool operator==(const Matrix4x4& o) const;

    void setIdentity();
    void transpose();
    static Matrix4x4 multiply(const Matrix4x4& a, const Matrix4x4& b);
    // v M
    Vector4 multiplyVectorTransposed(const Vector4& v) const;
    // The zero matrix when |determinant| <= epsilon.
    Matrix4x4 getInverse(float epsilon) const;

    Vector4 rows[4];
};
