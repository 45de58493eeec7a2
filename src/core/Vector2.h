#pragma once
// A 2D value of single-precision floats; the level plane is x, y.

#include "core/Direction.h"

class Vector2 {
  public:
    Vector2() = default;
    Vector2(float x, float y) : x(x), y(y) {}

    float length() const;
    // Scales to unit length and returns the old length; a zero vector stays.
    float normalize();
    // Degrees in (-180, 180]; 0 for the zero vector.
    float getAngle() const;
    void setFromAngle(float degrees);
    // Turns counter-clockwise by degrees, keeping the length.
    void rotate(float degrees);
    Vector2 getPerpendicular() const;
    Direction getDirection() const;
    float dot(const Vector2& other) const { return x * other.x + y * other.y; }

    Vector2 operator+(const Vector2& o) const { return Vector2(x + o.x, y + o.y); }
    Vector2 operator-(const Vector2& o) const { return Vector2(x - o.x, y - o.y); }
    Vector2 operator-() const { return Vector2(-x, -y); }
    Vector2 operator*(float s) const { return Vector2(x * s, y * s); }
    Vector2 operator/(float s) const { return Vector2(x / s, y / s); }
    Vector2& operator+=(const Vector2& o)
    {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vector2& operator-=(const Vector2& o)
    {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    Vector2& operator*=(float s)
    {
        x *= s;
        y *= s;
        return *this;
    }
    Vector2& operator/=(float s)
    {
        x /= s;
        y /= s;
        return *this;
    }
    bool operator==(const Vector2& o) const { return x == o.x && y == o.y; }
    bool operator!=(const Vector2& o) const { return !(*this == o); }

    float x = 0.0f;
    float y = 0.0f;
};

inline Vector2 operator*(float s, const Vector2& v)
{
    return v * s;
}
