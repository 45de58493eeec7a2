#pragma once
// A 4x4 matrix stored row by row, with its row type Vector4.

#include "core/Vector3.h"

class Matrix3x3;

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
    Matrix4x4(const Vector4& row0, const Vector4& row1, const Vector4& row2, const Vector4& row3)
        : rows{row0, row1, row2, row3}
    {
    }
    // The rotation written transposed into the upper left, the rest of the
    // last row and column 0 and the corner 1: the form GL loads.
    Matrix4x4& operator=(const Matrix3x3& rotation);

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
