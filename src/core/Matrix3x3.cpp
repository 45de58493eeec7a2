/*
 * Builds 3x3 orientation matrices from angles, directions or a forward vector, and multiplies,
 * transposes and re-squares them. The rows are the stored form; columns are gathered on demand by
 * the column helper, which the products and transpose rely on. The setters for yaw and for a
 * direction reduce their input to angles and end in setFromAngles, whereas setFromForward works on
 * the vector itself and keeps its length.
 */
#include "core/Matrix3x3.h"

#include <cmath>

#include "core/Angles.h"
#include "core/MathUtil.h"
#include "core/Vector2.h"

namespace {
float& component(Vector3& v, int i)
{
    // Indexes other than 0 and 1 all select z, so a wrong index is not caught here.
    return i == 0 ? v.x : i == 1 ? v.y : v.z;
}

float component(const Vector3& v, int i)
{
    return i == 0 ? v.x : i == 1 ? v.y : v.z;
}

Vector3 column(const Matrix3x3& m, int j)
{
    return Vector3(component(m.rows[0], j), component(m.rows[1], j), component(m.rows[2], j));
}
} // namespace

float Matrix3x3::get(int row, int column) const
{
    return component(rows[row], column);
}

void Matrix3x3::set(int row, int column, float value)
{
    component(rows[row], column) = value;
}

void Matrix3x3::setIdentity()
{
    rows[0] = Vector3(1.0f, 0.0f, 0.0f);
    rows[1] = Vector3(0.0f, 1.0f, 0.0f);
    rows[2] = Vector3(0.0f, 0.0f, 1.0f);
}

void Matrix3x3::getVectors(Vector3* row0, Vector3* row1, Vector3* row2) const
{
    if (row0)
        *row0 = rows[0];
    if (row1)
        *row1 = rows[1];
    if (row2)
        *row2 = rows[2];
}

float Matrix3x3::trace() const
{
    return rows[0].x + rows[1].y + rows[2].z;
}

// The three columns are copied into a temporary before the assignment, so no row is overwritten
// while it is still needed.
void Matrix3x3::transpose()
{
    *this = Matrix3x3(column(*this, 0), column(*this, 1), column(*this, 2));
}

Matrix3x3 Matrix3x3::operator*(const Matrix3x3& b) const
{
    // A separate result lets either operand also be the target of the assignment, as in m = m * m.
    Matrix3x3 result;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            result.set(i, j, rows[i].dot(column(b, j)));
    return result;
}

Vector3 Matrix3x3::multiplyVector(const Vector3& v) const
{
    return Vector3(rows[0].dot(v), rows[1].dot(v), rows[2].dot(v));
}

Vector3 Matrix3x3::multiplyVectorTransposed(const Vector3& v) const
{
    return Vector3(v.dot(column(*this, 0)), v.dot(column(*this, 1)), v.dot(column(*this, 2)));
}

void Matrix3x3::setFromAngles(float yaw, float pitch, float roll)
{
    float y = degreesToRadians(yaw);
    float p = degreesToRadians(pitch);
    float r = degreesToRadians(roll);
    float cy = std::cos(y), sy = std::sin(y);
    float cp = std::cos(p), sp = std::sin(p);
    float cr = std::cos(r), sr = std::sin(r);
    // The rows are the rotated forward, side and up axes. Yaw 90 with no pitch or roll gives
    // (0,1,0), (-1,0,0) and (0,0,1); a positive pitch up to 180 turns the forward row towards
    // negative z.
    rows[0] = Vector3(cy * cp, sy * cp, -sp);
    rows[1] = Vector3(cy * sp * sr - sy * cr, sy * sp * sr + cy * cr, cp * sr);
    rows[2] = Vector3(cy * sp * cr + sy * sr, sy * sp * cr - sr * cy, cr * cp);
}

void Matrix3x3::setFromYaw(float yaw)
{
    *this = Matrix3x3();
    setFromAngles(yaw, 0.0f, 0.0f);
}

void Matrix3x3::setFromDirection(const Direction& direction)
{
    Angles angles = vectorToAngles(direction.getStep3());
    setFromAngles(angles.yaw, angles.pitch, 0.0f);
}

void Matrix3x3::setFromForward(const Vector3& forward)
{
    rows[0] = forward;
    // A vertical forward has no horizontal part, and the division below would be by zero, so a
    // fixed side axis is used. Otherwise the side is forward turned a quarter in the plane:
    // (3,4,0) gives (-0.8,0.6,0).
    if (forward.x == 0.0f && forward.y == 0.0f)
        rows[1] = Vector3(1.0f, 0.0f, 0.0f);
    else
        rows[1] =
            Vector3(-forward.y, forward.x, 0.0f) / std::sqrt(forward.x * forward.x + forward.y * forward.y);
    rows[2] = crossProduct(rows[0], rows[1]);
}

void Matrix3x3::orthonormalize()
{
    rows[0].normalize();
    rows[1].normalize();
    // Row 0 keeps its direction and the old row 2 is discarded. Row 2 is made perpendicular to
    // rows 0 and 1 first, and row 1 is then rebuilt from the two, which removes any lean it had
    // towards row 0.
    rows[2] = crossProduct(rows[0], rows[1]);
    rows[2].normalize();
    rows[1] = crossProduct(rows[2], rows[0]);
    rows[1].normalize();
}
