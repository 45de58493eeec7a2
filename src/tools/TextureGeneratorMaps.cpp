// The maps' pictures: the mini-map's round mask, the markers (stairs,
// mission marks, jump gate, star lane, wormhole, waypoint, the bodies of a
// system) and the galaxy view's starfield and stars.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

#include "tools/TextureGenerator.h"

namespace {

using Image = TextureGenerator::Image;

struct Rgba {
    int r, g, b, a;
};

unsigned char clampByte(int value)
{
    return static_cast<unsigned char>(std::min(std::max(value, 0), 255));
}

Image blank(const String& name, int side)
{
    Image image;
    image.name = name;
    image.width = image.height = side;
    image.components = 4;
    image.pixels.assign(size_t(side) * side * 4, 0);
    return image;
}

// (x, y) from the top-left corner; rows are stored bottom first.
void put(Image& image, int x, int y, Rgba c)
{
    unsigned char* p = &image.pixels[(size_t(image.height - 1 - y) * image.width + x) * 4];
    p[0] = clampByte(c.r), p[1] = clampByte(c.g), p[2] = clampByte(c.b), p[3] = clampByte(c.a);
}

// A 32 x 32 marker: what paint gives for each pixel centre, in units
// where the marker spans -1..1.
Image marker(const String& name, const std::function<Rgba(float x, float y)>& paint)
{
    Image image = blank(name, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            put(image, x, y, paint((x + 0.5f) / 16.0f - 1.0f, (y + 0.5f) / 16.0f - 1.0f));
    return image;
}

float radius(float x, float y)
{
    return std::sqrt(x * x + y * y);
}

const Rgba clear = {0, 0, 0, 0};

// A triangle pointing up (or down) with a dark rim.
Rgba stairs(float x, float y, bool up, Rgba fill)
{
    const float v = up ? y : -y;
    const float half = (v + 0.8f) * 0.5f;
    if (v < -0.8f || v > 0.8f || std::fabs(x) > half)
        return clear;
    const bool rim = v > 0.65f || v < -0.65f || std::fabs(x) > half - 0.15f;
    return rim ? Rgba{20, 20, 30, 255} : fill;
}

// A filled disc with a dark rim and a letter-like bar in the middle.
Rgba badge(float x, float y, Rgba fill, bool tick)
{
    const float r = radius(x, y);
    if (r > 0.85f)
        return clear;
    if (r > 0.7f)
        return {20, 20, 30, 255};
    const bool mark = tick ? std::fabs(y - 0.3f + x * 0.8f) < 0.12f && x > -0.45f && x < 0.45f
                           : std::fabs(x) < 0.12f && (y < 0.2f || (y > 0.35f && y < 0.5f));
    return mark ? Rgba{250, 250, 250, 255} : fill;
}

// A bright core fading out to a soft rim.
Rgba glow(float x, float y, Rgba tint)
{
    const float r = radius(x, y);
    if (r > 0.9f)
        return clear;
    const float f = r < 0.3f ? 1.0f : 1.0f - (r - 0.3f) / 0.6f;
    return {tint.r, tint.g, tint.b, static_cast<int>(255 * f)};
}

// A ring with four spokes.
Rgba station(float x, float y)
{
    const float r = radius(x, y);
    const bool ring = r > 0.6f && r < 0.8f;
    const bool spoke = r < 0.8f && (std::fabs(x) < 0.1f || std::fabs(y) < 0.1f);
    return ring || spoke ? Rgba{200, 210, 225, 255} : clear;
}

// A 16 x 16 map texture: a disc of fill on a darker ground.
Image mapTile(const String& name, Rgba fill, Rgba ground)
{
    Image image = blank(name, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            put(image, x, y, radius((x + 0.5f) / 8.0f - 1.0f, (y + 0.5f) / 8.0f - 1.0f) < 0.8f ? fill : ground);
    return image;
}

// Deterministic noise for the starfield.
uint32_t hash(uint32_t v)
{
    v ^= v >> 16;
    v *= 0x7feb352dU;
    v ^= v >> 15;
    v *= 0x846ca68bU;
    v ^= v >> 16;
    return v;
}

Image starfield()
{
    const int side = 256;
    Image image;
    image.name = "Backgrounds/starfield01";
    image.width = image.height = side;
    image.components = 3;
    image.pixels.assign(size_t(side) * side * 3, 0);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const float dx = (x - 128.0f) / 128.0f, dy = (y - 128.0f) / 128.0f;
            // A faint band of haze across the middle.
            const float band = std::exp(-std::pow((dx * 0.5f + dy) * 2.2f, 2.0f));
            int r = static_cast<int>(6 + 18 * band), g = static_cast<int>(8 + 14 * band),
                b = static_cast<int>(20 + 36 * band);
            const uint32_t h = hash(uint32_t(y * side + x) * 2654435761u + 17u);
            if (h % 97 == 0) {
                const int bright = 120 + static_cast<int>(h >> 24) % 136;
                r = g = b = bright;
            }
            unsigned char* p = &image.pixels[(size_t(side - 1 - y) * side + x) * 3];
            p[0] = clampByte(r), p[1] = clampByte(g), p[2] = clampByte(b);
        }
    return image;
}

} // namespace

void TextureGenerator::addMapImages(std::vector<Image>& out)
{
    // The mini-map's mask: a disc that leaves its stencil mark where the
    // alpha passes.
    Image mask = blank("UI/miniMapMask", 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const float r = radius((x + 0.5f) / 32.0f - 1.0f, (y + 0.5f) / 32.0f - 1.0f);
            put(mask, x, y, r <= 1.0f ? Rgba{255, 255, 255, 255} : clear);
        }
    out.push_back(std::move(mask));
    out.push_back(marker("UI/stairsUp", [](float x, float y) {
        return stairs(x, y, false, {90, 210, 120, 255});
    }));
    out.push_back(marker("UI/stairsDown", [](float x, float y) {
        return stairs(x, y, true, {220, 150, 70, 255});
    }));
    out.push_back(marker("UI/mapQuestAvailable", [](float x, float y) {
        return badge(x, y, {235, 190, 40, 255}, false);
    }));
    out.push_back(marker("UI/mapQuestCompleted", [](float x, float y) {
        return badge(x, y, {70, 190, 90, 255}, true);
    }));
    // A ring with a bright core.
    out.push_back(marker("Icons/Objects/jumpGate", [](float x, float y) {
        const float r = radius(x, y);
        if (r > 0.9f)
            return clear;
        if (r > 0.65f)
            return Rgba{120, 200, 255, 255};
        if (r < 0.25f)
            return Rgba{230, 245, 255, 255};
        return Rgba{20, 40, 80, 140};
    }));
    // Two chevrons.
    out.push_back(marker("Icons/Objects/starlane", [](float x, float y) {
        const float v = std::fabs(x) * 0.8f;
        const bool chevron = std::fabs(y + 0.35f - v) < 0.16f || std::fabs(y - 0.25f - v) < 0.16f;
        return chevron && std::fabs(x) < 0.8f ? Rgba{170, 150, 255, 255} : clear;
    }));
    // A spiral.
    out.push_back(marker("Icons/Objects/wormhole", [](float x, float y) {
        const float r = radius(x, y);
        if (r > 0.9f || r < 0.08f)
            return clear;
        const float turn = std::atan2(y, x) / 6.2831853f + r * 1.6f;
        const float f = turn - std::floor(turn);
        return f < 0.35f ? Rgba{230, 120, 255, 255} : clear;
    }));
    // A pin: a disc above a point, white so that the marker's colour tints it.
    out.push_back(marker("Icons/Objects/waypoint", [](float x, float y) {
        const float head = radius(x, y + 0.35f);
        if (head < 0.45f)
            return head > 0.33f ? Rgba{40, 40, 40, 255} : Rgba{255, 255, 255, 255};
        if (y > -0.1f && y < 0.85f && std::fabs(x) < (0.85f - y) * 0.35f)
            return Rgba{255, 255, 255, 255};
        return clear;
    }));
    // The bodies of a system as the maps mark them.
    out.push_back(marker("Icons/Objects/planet", [](float x, float y) {
        const float r = radius(x, y);
        if (r > 0.8f)
            return clear;
        if (r > 0.66f)
            return Rgba{20, 30, 40, 255};
        // Lit from the upper left.
        const int light = static_cast<int>(60 + 140 * std::max(0.0f, 0.6f - 0.5f * (x - y)));
        return Rgba{light / 2, light, light, 255};
    }));
    out.push_back(marker("Icons/Objects/star", [](float x, float y) { return glow(x, y, {255, 230, 140}); }));
    out.push_back(marker("Icons/Objects/station", [](float x, float y) { return station(x, y); }));
    // The galaxy view's stars, one per kind of system.
    out.push_back(marker("Icons/Galaxy/star", [](float x, float y) { return glow(x, y, {255, 240, 190}); }));
    out.push_back(marker("Icons/Galaxy/nebula", [](float x, float y) {
        const float r = radius(x * 0.8f, y * 1.2f);
        if (r > 0.95f)
            return clear;
        const float f = 1.0f - r / 0.95f;
        return Rgba{static_cast<int>(120 + 120 * f), 80, static_cast<int>(170 + 80 * f), static_cast<int>(255 * f)};
    }));
    out.push_back(marker("Icons/Galaxy/station", [](float x, float y) {
        const Rgba core = glow(x, y, {150, 220, 255});
        return core.a > 0 ? core : station(x, y);
    }));
    out.push_back(starfield());
    // What the maps paint under a body or a placed object: opaque, so every
    // small level keeps the colour. Square, so the cache keeps those levels.
    out.push_back(mapTile("Maps/planet", {70, 150, 170, 255}, {40, 90, 110, 255}));
    out.push_back(mapTile("Maps/star", {255, 220, 120, 255}, {230, 160, 60, 255}));
    out.push_back(mapTile("Maps/station", {170, 200, 230, 255}, {90, 110, 140, 255}));
    out.push_back(mapTile("Maps/crate", {170, 120, 60, 255}, {110, 75, 35, 255}));
    // The Areas' default map textures, for placed objects that name none
    // and for the solid hull around a deck's rooms: rock in open space,
    // rust-red hull plating on decks and in the town.
    out.push_back(mapTile("Maps/debris", {165, 145, 120, 255}, {105, 92, 78, 255}));
    out.push_back(mapTile("Maps/bulkhead", {205, 105, 80, 255}, {130, 60, 45, 255}));
}
