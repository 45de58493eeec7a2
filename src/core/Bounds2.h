#pragma once
// An axis-aligned 2D rectangle.

class Bounds2 {
  public:
    Bounds2() = default;
    Bounds2(float minX, float minY, float maxX, float maxY) : minX(minX), minY(minY), maxX(maxX), maxY(maxY)
    {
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
