#pragma once
// A 3x3 matrix stored row by row: orientation of models, bones and effects.
// Row 0 is the forward axis when built from angles.

#include "core/Direction.h"
#include "core/Vector3.h"

class Matrix3x3 {
  public:
    // All zero.
    Matrix3x3() = default;
    Matrix3x3(const Vector3& row0, const Vector3& row1, const Vector3& row2) : rows{row0, row1, row2} {}

    Vector3& operator[](int i) { return rows[i]; }
    const Vector3& operator[](int i) const { return rows[i]; }
    float get(int row, int column) const;
    void set(int row, int column, float value);

    void setIdentity();
    // Copies the rows into the outputs that are not null.
    void getVectors(Vector3* row0, Vector3* row1, Vector3* row2) const;
    float trace() const;
    void transpose();
    Matrix3x3 operator*(const Matrix3x3& b) const;
    // M v
    Vector3 multiplyVector(const Vector3& v) const;
    // v M, as bone and model transforms use it.
    Vector3 multiplyVectorTransposed(const Vector3& v) const;

    // Angles in degrees.
    void setFromAngles(float yaw, float pitch, float roll);
    void setFromYaw(float yaw);
    void setFromDirection(const Direction& direction);
    // Row 0 is the forward vector as given (not normalised).
    void setFromForward(const Vector3& forward);
    void orthonormalize();

    Vector3 rows[3];
};
