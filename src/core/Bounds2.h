#pragma once
// An axis-aligned 2D rectangle.
#include "core/Vector2.h"

class Bounds2 {
  public:
    Bounds2() = default;
    Bounds2(float minX, float minY, float maxX, float maxY) : minX(minX), minY(minY), maxX(maxX), maxY(maxY)
    {
    }

    // Both corners at the point: a rectangle that later points grow from.
    void initBounds(const Vector2& point)
    {
        minX = maxX = point.x;
        minY = maxY = point.y;
    }

    // Touching rectangles intersect.
    bool intersects(const Bounds2& o) const
    {
        return !(minX > o.maxX || o.minX > maxX || minY > o.maxY || o.minY > maxY);
    }

    float minX = 0.0f;
    float minY = 0.0f;
    float maxX = 0.0f;
    float maxY = 0.0f;
};
