#pragma once
// Images painted from a formula, shared by the texture generator's files.
#include <algorithm>
#include <cstddef>

#include "tools/TextureGenerator.h"

namespace painting {

struct Rgba {
    int r, g, b, a;
};

inline unsigned char clampByte(int value)
{
    return static_cast<unsigned char>(std::min(std::max(value, 0), 255));
}

// An RGBA image whose pixel at (x, y), y counted from the top row, the
// formula gives; stored bottom row first.
template <class Pixel>
TextureGenerator::Image paintedImage(const String& name, int width, int height, Pixel pixel)
{
    TextureGenerator::Image image;
    image.name = name;
    image.width = width;
    image.height = height;
    image.components = 4;
    image.pixels.resize(size_t(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Rgba c = pixel(x, y);
            unsigned char* p = &image.pixels[(size_t(height - 1 - y) * width + x) * 4];
            p[0] = clampByte(c.r);
            p[1] = clampByte(c.g);
            p[2] = clampByte(c.b);
            p[3] = clampByte(c.a);
        }
    return image;
}

} // namespace painting
