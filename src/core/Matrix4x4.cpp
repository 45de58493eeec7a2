/*
 * Compares, transposes, multiplies and inverts 4x4 matrices, and converts a 3x3 rotation into one.
 * Element access goes through Vector4's index operator, so the loops treat x, y, z and w as
 * columns 0 to 3. Products and the inverse are built in a local result and returned, leaving the
 * operands untouched; setIdentity, transpose and the assignment from a rotation change the matrix
 * in place.
 */
#include "core/Matrix4x4.h"

#include <cmath>

#include "core/Matrix3x3.h"

bool Matrix4x4::operator==(const Matrix4x4& o) const
{
    for (int i = 0; i < 4; ++i)
        if (!(rows[i] == o.rows[i]))
            return false;
    return true;
}

void Matrix4x4::setIdentity()
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            rows[i][j] = i == j ? 1.0f : 0.0f;
}

void Matrix4x4::transpose()
{
    // Starting j at i + 1 visits each pair across the diagonal once; a full loop would swap every
    // pair twice and leave the matrix as it was.
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j) {
            float t = rows[i][j];
            rows[i][j] = rows[j][i];
            rows[j][i] = t;
        }
}

Matrix4x4 Matrix4x4::multiply(const Matrix4x4& a, const Matrix4x4& b)
{
    Matrix4x4 result;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a.rows[i][k] * b.rows[k][j];
            result.rows[i][j] = sum;
        }
    return result;
}

Vector4 Matrix4x4::multiplyVectorTransposed(const Vector4& v) const
{
    // Each result element is v dotted with a column, so v acts as a row vector on the left. The
    // sums read v throughout, which is why they go into a separate vector.
    Vector4 result;
    for (int j = 0; j < 4; ++j) {
        float sum = 0.0f;
        for (int i = 0; i < 4; ++i)
            sum += v[i] * rows[i][j];
        result[j] = sum;
    }
    return result;
}

Matrix4x4 Matrix4x4::getInverse(float epsilon) const
{
    // The inverse is the adjugate divided by the determinant. Every 3x3 cofactor it needs is put
    // together from the twelve 2x2 minors below, so the minors are computed once and shared.
    const Vector4& r0 = rows[0];
    const Vector4& r1 = rows[1];
    const Vector4& r2 = rows[2];
    const Vector4& r3 = rows[3];

    // 2x2 minors of rows 0-1 and of rows 2-3.
    float s0 = r0.x * r1.y - r1.x * r0.y;
    float s1 = r0.x * r1.z - r1.x * r0.z;
    float s2 = r0.x * r1.w - r1.x * r0.w;
    float s3 = r0.y * r1.z - r1.y * r0.z;
    float s4 = r0.y * r1.w - r1.y * r0.w;
    float s5 = r0.z * r1.w - r1.z * r0.w;

    float c5 = r2.z * r3.w - r3.z * r2.w;
    float c4 = r2.y * r3.w - r3.y * r2.w;
    float c3 = r2.y * r3.z - r3.y * r2.z;
    float c2 = r2.x * r3.w - r3.x * r2.w;
    float c1 = r2.x * r3.z - r3.x * r2.z;
    float c0 = r2.x * r3.y - r3.x * r2.y;

    // Each minor of rows 0-1 is multiplied by the minor of rows 2-3 that uses the other two
    // columns, with alternating signs by column pair. For a diagonal of 2, 2, 2, 1, s0 is 4 and c5
    // is 2, so det is 8 and the first inverse element is 2 * 2 / 8 = 0.5.
    float det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    Matrix4x4 inv;
    // The test is absolute and so depends on scale: shrinking three axes to 0.1 already brings the
    // determinant to 0.001. Callers must choose epsilon with that in mind, and can recognise
    // failure by the zero matrix, which is no matrix's inverse.
    if (std::fabs(det) <= epsilon)
        return inv;

    inv.rows[0] =
        Vector4((r1.y * c5 - r1.z * c4 + r1.w * c3) / det, (-r0.y * c5 + r0.z * c4 - r0.w * c3) / det,
                (r3.y * s5 - r3.z * s4 + r3.w * s3) / det, (-r2.y * s5 + r2.z * s4 - r2.w * s3) / det);
    inv.rows[1] =
        Vector4((-r1.x * c5 + r1.z * c2 - r1.w * c1) / det, (r0.x * c5 - r0.z * c2 + r0.w * c1) / det,
                (-r3.x * s5 + r3.z * s2 - r3.w * s1) / det, (r2.x * s5 - r2.z * s2 + r2.w * s1) / det);
    inv.rows[2] =
        Vector4((r1.x * c4 - r1.y * c2 + r1.w * c0) / det, (-r0.x * c4 + r0.y * c2 - r0.w * c0) / det,
                (r3.x * s4 - r3.y * s2 + r3.w * s0) / det, (-r2.x * s4 + r2.y * s2 - r2.w * s0) / det);
    inv.rows[3] =
        Vector4((-r1.x * c3 + r1.y * c1 - r1.z * c0) / det, (r0.x * c3 - r0.y * c1 + r0.z * c0) / det,
                (-r3.x * s3 + r3.y * s1 - r3.z * s0) / det, (r2.x * s3 - r2.y * s1 + r2.z * s0) / det);
    return inv;
}

Matrix4x4& Matrix4x4::operator=(const Matrix3x3& rotation)
{
    for (int r = 0; r < 3; ++r) {
        // Swapping the indexes turns the rotation's rows into columns. As a result
        // multiplyVectorTransposed on this matrix gives, for x, y and z, what multiplyVector gives
        // on the rotation.
        for (int c = 0; c < 3; ++c)
            rows[r][c] = rotation.get(c, r);
        rows[r][3] = 0.0f;
    }
    rows[3] = Vector4(0.0f, 0.0f, 0.0f, 1.0f);
    return *this;
}
