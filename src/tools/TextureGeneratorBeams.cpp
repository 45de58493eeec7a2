// The images of beams, trails and lens flares: a beam's bright core and a
// trail's soft band, both lying along the image's width so a strip
// stretches them from end to end, and the flares' glow and ring. White with
// the shape in alpha, so each file's colour tints them. Integer formulas
// and square roots only, like the other images.
#include <algorithm>
#include <cmath>

#include "tools/TextureGenerator.h"

namespace texture_beams {

using Image = TextureGenerator::Image;

// An RGBA white image whose alpha comes from the offset to the centre in
// half pixels (dx in -width+1 .. width-1, likewise dy).
template <class Alpha> Image whiteShape(const String& name, int width, int height, Alpha alpha)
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
            p[0] = p[1] = p[2] = 255;
            const int a = alpha(2 * x - (width - 1), 2 * y - (height - 1));
            p[3] = static_cast<unsigned char>(std::min(std::max(a, 0), 255));
        }
    return image;
}

// 255 at 0 falling to 0 at radius, squared so the edge is soft.
int soft(int distance, int radius)
{
    const int left = std::max(0, radius - distance);
    return left * left * 255 / (radius * radius);
}

} // namespace texture_beams

void TextureGenerator::addBeamImages(std::vector<Image>& out)
{
    using namespace texture_beams;
    // Across the strip: a hard white core in a soft halo.
    out.push_back(whiteShape("Beam", 16, 32, [](int, int dy) {
        return std::abs(dy) <= 6 ? 255 : soft(std::abs(dy) - 6, 26);
    }));
    // Softer and dimmer than a beam, for a ribbon that fades behind.
    out.push_back(whiteShape("Trail", 16, 32, [](int, int dy) { return soft(std::abs(dy), 32) * 3 / 4; }));
    out.push_back(whiteShape("FlareGlow", 32, 32, [](int dx, int dy) {
        return soft(int(std::sqrt(double(dx * dx + dy * dy))), 32);
    }));
    out.push_back(whiteShape("FlareRing", 32, 32, [](int dx, int dy) {
        const int distance = int(std::sqrt(double(dx * dx + dy * dy)));
        return soft(std::abs(distance - 24), 6) * 2 / 3;
    }));
}
