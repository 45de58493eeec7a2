#pragma once
// A 3D value of single-precision floats, used by models, rendering and
// effects.

class Vector3 {
  public:
    Vector3() = default;
    Vector3(float x, float y, float z) : x(x), y(y), z(z) {}

    float length() const;
    // Scales to unit length and returns the old length; a zero vector stays.
    float normalize();
    float dot(const Vector3& o) const { return x * o.x + y * o.y + z * o.z; }
    static Vector3 lerp(const Vector3& a, const Vector3& b, float t);

    Vector3 operator+(const Vector3& o) const { return Vector3(x + o.x, y + o.y, z + o.z); }
    Vector3 operator-(const Vector3& o) const { return Vector3(x - o.x, y - o.y, z - o.z); }
    Vector3 operator-() const { return Vector3(-x, -y, -z); }
    Vector3 operator*(float s) const { return Vector3(x * s, y * s, z * s); }
    Vector3 operator/(float s) const { return Vector3(x / s, y / s, z / s); }
    Vector3& operator+=(const Vector3& o)
    {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vector3& operator-=(const Vector3& o)
    {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    Vector3& operator*=(float s)
    {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    Vector3& operator/=(float s)
    {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }
    bool operator==(const Vector3& o) const { return x == o.x && y == o.y && z == o.z; }
    bool operator!=(const Vector3& o) const { return !(*this == o); }

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

inline Vector3 operator*(float s, const Vector3& v)
{
    return v * s;
}

Vector3 crossProduct(const Vector3& a, const Vector3& b);
// True when a lies strictly within tolerance of b on every axis.
bool isNearPoint(const Vector3& a, const Vector3& b, float tolerance);
