#pragma once
// One vertex as the 2D primitives and the swipe builder hand it over.
#include "core/Color.h"
#include "core/Vector3.h"

struct Vertex {
    Vector3 position;
    float u = 0.0f;
    float v = 0.0f;
    float alpha = 1.0f;
    Color color{1.0f, 1.0f, 1.0f};
};

struct TexCoords {
    float u = 0.0f;
    float v = 0.0f;
};

// A colour and an alpha as GL takes them: bytes R, G, B, A, each channel
// times 255 truncated and kept at most 255.
inline PackedRGBAColor packColor(const Color& color, float alpha)
{
    const uint32_t packed = color.packRGBA(alpha);
    PackedRGBAColor out;
    out.set(static_cast<uint8_t>(packed), static_cast<uint8_t>(packed >> 8), static_cast<uint8_t>(packed >> 16),
            static_cast<uint8_t>(packed >> 24));
    return out;
}
