// The help topics' blinking button (an amber disc with a dark question
// mark) and the lists' picture under a selected row (a soft blue bar).
#include "tools/TextureGenerator.h"

#include <algorithm>
#include <cstdlib>

namespace {

using Image = TextureGenerator::Image;

struct Rgba {
    int r, g, b, a;
};

unsigned char toByte(int value)
{
    return static_cast<unsigned char>(std::min(std::max(value, 0), 255));
}

// An RGBA image whose pixel at (x, y), y counted from the top row, the
// formula gives.
template <class Pixel> Image paintedImage(const String& name, int width, int height, Pixel pixel)
{
    Image image;
    image.name = name;
    image.width = width;
    image.height = height;
    image.components = 4;
    image.pixels.resize(size_t(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Rgba c = pixel(x, y);
            unsigned char* p = &image.pixels[(size_t(height - 1 - y) * width + x) * 4];
            p[0] = toByte(c.r);
            p[1] = toByte(c.g);
            p[2] = toByte(c.b);
            p[3] = toByte(c.a);
        }
    return image;
}

// The question mark on a 32-unit grid: a hook of three strokes, a stem and
// a dot.
bool questionMark(int x, int y)
{
    const bool top = y >= 6 && y <= 8 && x >= 12 && x <= 19;
    const bool left = x >= 10 && x <= 12 && y >= 7 && y <= 10;
    const bool right = x >= 19 && x <= 21 && y >= 7 && y <= 13;
    const bool middle = y >= 12 && y <= 14 && x >= 15 && x <= 20;
    const bool stem = x >= 15 && x <= 17 && y >= 13 && y <= 19;
    const bool dot = x >= 15 && x <= 17 && y >= 22 && y <= 24;
    return top || right || middle || stem || dot || left;
}

} // namespace

void TextureGenerator::addHelpTopicImages(std::vector<Image>& out)
{
    out.push_back(paintedImage("Icons/questAvailable", 32, 32, [](int x, int y) {
        const int dx = 2 * x - 31;
        const int dy = 2 * y - 31;
        const int distance = dx * dx + dy * dy;
        if (distance > 30 * 30)
            return Rgba{0, 0, 0, 0};
        if (distance > 26 * 26)
            return Rgba{90, 50, 10, 255};
        if (questionMark(x, y))
            return Rgba{40, 25, 10, 255};
        // Lighter towards the top left, like a lit button.
        const int shade = (dx + dy) / 2;
        return Rgba{245 - shade, 190 - shade, 60 - shade / 2, 255};
    }));
    out.push_back(paintedImage("UI/ListSelected", 16, 16, [](int x, int y) {
        (void)x;
        const int edge = std::min(y, 15 - y);
        return Rgba{60, 110, 200, edge == 0 ? 220 : 140};
    }));
}
