/*
 * Combines rotations, converts them to and from 3x3 matrices, and blends between two of them. The
 * formulas expect unit length and nothing here normalises, so callers keep their inputs at length
 * one. A quaternion and its negation stand for the same rotation, which slerp uses to take the
 * nearer of the two.
 */
#include "core/Quaternion.h"

#include <cmath>

Quaternion Quaternion::multiply(const Quaternion& a, const Quaternion& b)
{
    return Quaternion(
        a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
        a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
}

Matrix3x3 Quaternion::toMatrix() const
{
    // An all-zero quaternion gives the identity matrix, as every product drops out.
    return Matrix3x3(
        Vector3(1.0f - 2.0f * y * y - 2.0f * z * z, 2.0f * x * y - 2.0f * z * w, 2.0f * x * z + 2.0f * y * w),
        Vector3(2.0f * x * y + 2.0f * z * w, 1.0f - 2.0f * x * x - 2.0f * z * z, 2.0f * y * z - 2.0f * x * w),
        Vector3(2.0f * x * z - 2.0f * y * w, 2.0f * y * z + 2.0f * x * w,
                1.0f - 2.0f * x * x - 2.0f * y * y));
}

void Quaternion::setFromMatrix(const Matrix3x3& m)
{
    float trace = m.trace();
    if (trace > 0.0f) {
        // For a rotation matrix trace + 1 is 4w², so s is 2w: the identity has trace 3, giving s =
        // 2 and w = 1.
        float s = std::sqrt(trace + 1.0f);
        w = s * 0.5f;
        s = 0.5f / s;
        x = (m.get(2, 1) - m.get(1, 2)) * s;
        y = (m.get(0, 2) - m.get(2, 0)) * s;
        z = (m.get(1, 0) - m.get(0, 1)) * s;
        return;
    }

    // Start from the largest diagonal element for a stable square root.
    static const int kNext[3] = {1, 2, 0};
    int i = 0;
    if (m.get(1, 1) > m.get(0, 0))
        i = 1;
    if (m.get(2, 2) > m.get(i, i))
        i = 2;
    // j and k follow i cyclically (i = 1 gives 2 and 0), which keeps the sign of w right.
    int j = kNext[i];
    int k = kNext[j];

    float q[3];
    float s = std::sqrt(m.get(i, i) - (m.get(j, j) + m.get(k, k)) + 1.0f);
    q[i] = s * 0.5f;
    if (s != 0.0f)
        s = 0.5f / s;
    w = (m.get(k, j) - m.get(j, k)) * s;
    q[j] = (m.get(j, i) + m.get(i, j)) * s;
    q[k] = (m.get(k, i) + m.get(i, k)) * s;
    x = q[0];
    y = q[1];
    z = q[2];
}

Quaternion Quaternion::slerp(const Quaternion& a, const Quaternion& b, float t)
{
    Quaternion to = b;
    float cosine = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    if (cosine < 0.0f) {
        cosine = -cosine;
        to = Quaternion(-b.x, -b.y, -b.z, -b.w);
    }

    float ka;
    float kb;
    // Near-parallel inputs bring the sine close to zero, so the weights turn linear instead of
    // dividing by it. A cosine rounded above 1 also goes there and never reaches acos.
    if (1.0f - cosine > 0.001f) {
        float angle = std::acos(cosine);
        float sine = std::sin(angle);
        ka = std::sin((1.0f - t) * angle) / sine;
        kb = std::sin(t * angle) / sine;
    } else {
        ka = 1.0f - t;
        kb = t;
    }
    return Quaternion(ka * a.x + kb * to.x, ka * a.y + kb * to.y, ka * a.z + kb * to.z, ka * a.w + kb * to.w);
}
