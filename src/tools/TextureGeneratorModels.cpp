// The images the shipped models' shaders draw with: hull plating, dark
// machinery, a glowing core, see-through crystal, flame and crate boards.
// Model texture coordinates run over 0..1 once per surface, so none needs
// to tile; the formulas are integer ones, like the other images.
#include <algorithm>
#include <cmath>

#include "tools/TextureGenerator.h"

namespace {

using Image = TextureGenerator::Image;

struct Shade {
    int r, g, b;
};

unsigned char clampTo(int value) { return static_cast<unsigned char>(std::min(std::max(value, 0), 255)); }

Image canvas(const String& name, int side, int components)
{
    Image image;
    image.name = "Models/" + name;
    image.width = side;
    image.height = side;
    image.components = components;
    image.pixels.assign(size_t(side) * size_t(side) * size_t(components), 0);
    return image;
}

void paint(Image& image, int x, int y, Shade c, int percent, int alpha = 255)
{
    unsigned char* p = &image.pixels[(size_t(y) * size_t(image.width) + size_t(x)) * size_t(image.components)];
    p[0] = clampTo(c.r * percent / 100);
    p[1] = clampTo(c.g * percent / 100);
    p[2] = clampTo(c.b * percent / 100);
    if (image.components == 4)
        p[3] = clampTo(alpha);
}

// 0..15 from a coordinate hash, for a little grain.
int grain(int x, int y, unsigned seed)
{
    unsigned h = unsigned(x) * 2654435761u ^ (unsigned(y) * 40503u + seed * 97u);
    h = (h ^ (h >> 15)) * 2246822519u;
    return int((h >> 13) & 15u);
}

// Panels with dark seams and bright rivets.
Image panels(const String& name, Shade base, int side, int panel, unsigned seed)
{
    Image image = canvas(name, side, 3);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const int px = x % panel, py = y % panel;
            int percent = 90 + grain(x, y, seed);
            if (px == 0 || py == 0)
                percent = 45;
            else if ((px == 2 || px == panel - 2) && (py == 2 || py == panel - 2))
                percent = 135;
            paint(image, x, y, base, percent);
        }
    return image;
}

// Bright at the centre, falling off to the edge.
Image glow(const String& name, Shade core, int side, int components, int edgeAlpha)
{
    Image image = canvas(name, side, components);
    const int half = side / 2;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const int d = int(std::sqrt(double((x - half) * (x - half) + (y - half) * (y - half))));
            const int percent = std::max(40, 130 - d * 90 / half);
            const int alpha = edgeAlpha + (255 - edgeAlpha) * std::max(0, half - d) / half;
            paint(image, x, y, core, percent, alpha);
        }
    return image;
}

// Vertical bands from hot yellow at the bottom row to red at the top.
Image flame(const String& name, int side)
{
    Image image = canvas(name, side, 4);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const int t = y * 255 / (side - 1);
            const Shade c = {255, 230 - t * 160 / 255, 90 - t * 90 / 255};
            paint(image, x, y, c, 90 + grain(x, y, 5), 255 - t / 2);
        }
    return image;
}

// Boards across, with darker gaps and grain along them.
Image boards(const String& name, Shade wood, int side)
{
    Image image = canvas(name, side, 3);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const int board = y % 8;
            int percent = 85 + grain(x / 4, y, 9) + ((x + 3 * (y / 8)) % 11 == 0 ? -15 : 0);
            if (board == 0)
                percent = 40;
            paint(image, x, y, wood, percent);
        }
    return image;
}

} // namespace

void TextureGenerator::addModelImages(std::vector<Image>& out)
{
    out.push_back(panels("Hull", {150, 158, 170}, 64, 16, 1));
    out.push_back(panels("Machinery", {78, 84, 96}, 32, 8, 2));
    out.push_back(glow("Glow", {150, 220, 255}, 32, 3, 255));
    out.push_back(glow("Crystal", {150, 200, 240}, 32, 4, 120));
    out.push_back(flame("Flame", 32));
    out.push_back(boards("Crate", {150, 105, 60}, 32));
}
