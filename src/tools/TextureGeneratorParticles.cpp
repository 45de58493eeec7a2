// The particle images the shipped effects draw with: a soft glow, a spark
// with four rays, a puff of smoke, a rain streak and a snowflake. White
// (or grey) with the shape in alpha, so an effect's colour tints them.
// Integer formulas and square roots only, like the other images.
#include <algorithm>
#include <cmath>

#include "tools/TextureGenerator.h"

namespace texture_particles {

using Image = TextureGenerator::Image;

unsigned char clampTo(int value)
{
    return static_cast<unsigned char>(std::min(std::max(value, 0), 255));
}

// An RGBA image of one grey level whose alpha comes from the offset to the
// centre in half pixels (dx in -width+1 .. width-1, likewise dy).
template <class Alpha> Image shape(const String& name, int width, int height, int grey, Alpha alpha)
{
    Image image;
    image.name = "Effects/" + name;
    image.width = width;
    image.height = height;
    image.components = 4;
    image.pixels.assign(size_t(width) * size_t(height) * 4, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            unsigned char* p = &image.pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
            p[0] = p[1] = p[2] = clampTo(grey);
            p[3] = clampTo(alpha(2 * x - (width - 1), 2 * y - (height - 1)));
        }
    return image;
}

int distanceOf(int dx, int dy)
{
    return int(std::sqrt(double(dx * dx + dy * dy)));
}

// 255 at the centre falling to 0 at radius, squared so the edge is soft.
int falloff(int distance, int radius)
{
    const int left = std::max(0, radius - distance);
    return left * left * 255 / (radius * radius);
}

// A repeatable value in 0..63 from an integer hash.
int grain(int x, int y)
{
    unsigned h = unsigned(x) * 374761393u + unsigned(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return int((h ^ (h >> 16)) & 63);
}

} // namespace texture_particles

void TextureGenerator::addParticleImages(std::vector<Image>& out)
{
    using namespace texture_particles;
    out.push_back(shape("Glow", 32, 32, 255, [](int dx, int dy) { return falloff(distanceOf(dx, dy), 32); }));
    out.push_back(shape("Spark", 32, 32, 255, [](int dx, int dy) {
        const int core = falloff(distanceOf(dx, dy), 12);
        // Thin rays along both axes, fading towards the edge.
        const int ray =
            std::min(std::abs(dx), std::abs(dy)) <= 1 ? falloff(std::max(std::abs(dx), std::abs(dy)), 32) : 0;
        return std::max(core, ray);
    }));
    out.push_back(shape("Smoke", 32, 32, 200, [](int dx, int dy) {
        return falloff(distanceOf(dx, dy), 32) * (192 + grain(dx + 31, dy + 31)) / 255;
    }));
    out.push_back(shape("Raindrop", 4, 32, 255, [](int dx, int dy) {
        // Brighter towards the leading (lower) end of the streak.
        return (4 - std::abs(dx)) * 40 + (31 - dy) * 3;
    }));
    out.push_back(shape("Snowflake", 16, 16, 255, [](int dx, int dy) {
        const int distance = distanceOf(dx, dy);
        if (distance > 15)
            return 0;
        // Six arms: the three lines through the centre at 0, 60 and 120 degrees.
        const int a = std::abs(dy) * 2;
        const int b = std::abs(dy + dx * 173 / 100);
        const int c = std::abs(dy - dx * 173 / 100);
        const int nearest = std::min(a, std::min(b, c));
        return std::max(falloff(distance, 6), nearest <= 3 ? 255 - distance * 10 : 0);
    }));
}
