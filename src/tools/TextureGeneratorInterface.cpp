// The interface's cursors (32 x 32, the pointer at the top-left corner but
// for the talk cursor, whose centre is the pointer) and the main menu's
// panel and buttons.
#include <algorithm>
#include <functional>

#include "tools/TextureGenerator.h"

namespace {

using Image = TextureGenerator::Image;

struct Rgb {
    int r;
    int g;
    int b;
};

Image blankImage(const String& name, int width, int height, int components)
{
    Image image;
    image.name = name;
    image.width = width;
    image.height = height;
    image.components = components;
    image.pixels.assign(size_t(width) * height * components, 0);
    return image;
}

unsigned char clampByte(int value) { return static_cast<unsigned char>(std::min(std::max(value, 0), 255)); }

// (x, y) from the top-left corner; rows are stored bottom first.
void setPixel(Image& image, int x, int y, Rgb c, int alpha)
{
    unsigned char* p = &image.pixels[(size_t(image.height - 1 - y) * image.width + x) * image.components];
    p[0] = clampByte(c.r);
    p[1] = clampByte(c.g);
    p[2] = clampByte(c.b);
    if (image.components == 4)
        p[3] = clampByte(alpha);
}

using Shape = std::function<bool(int x, int y)>;

// A 32 x 32 cursor: the shape filled, with a dark one-pixel outline.
Image cursor(const String& name, const Shape& inside, Rgb fill)
{
    Image image = blankImage("cursors/" + name, 32, 32, 4);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            if (!inside(x, y))
                continue;
            const bool edge = x == 0 || y == 0 || x == 31 || y == 31 || !inside(x - 1, y) || !inside(x + 1, y) ||
                              !inside(x, y - 1) || !inside(x, y + 1);
            setPixel(image, x, y, edge ? Rgb{10, 10, 20} : fill, 255);
        }
    return image;
}

// The arrow's tip is the top-left pixel.
bool arrow(int x, int y) { return x >= 0 && y >= 0 && y < 22 && 3 * x <= 2 * y + 1; }

bool ring(int x, int y, int cx, int cy, int outer, int inner)
{
    const int d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
    return d <= outer * outer && d >= inner * inner;
}

// A panel or button face: fill inside a lighter two-pixel frame.
Image face(const String& name, int width, int height, int components, Rgb fill, Rgb frame, int alpha)
{
    Image image = blankImage("UI/" + name, width, height, components);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool border = x < 2 || y < 2 || x >= width - 2 || y >= height - 2;
            // A soft vertical shade, lighter at the top.
            const int shade = (height - y) * 24 / height;
            const Rgb c = border ? frame : Rgb{fill.r + shade, fill.g + shade, fill.b + shade};
            setPixel(image, x, y, c, border ? 255 : alpha);
        }
    return image;
}

} // namespace

void TextureGenerator::addInterfaceImages(std::vector<Image>& out)
{
    out.push_back(cursor("normalCursor", arrow, {235, 235, 245}));
    out.push_back(cursor("attackCursor", arrow, {220, 50, 40}));
    out.push_back(cursor("lootCursor", arrow, {240, 200, 60}));
    out.push_back(cursor("useCursor", arrow, {70, 200, 90}));
    out.push_back(cursor("repairCursor", arrow, {240, 140, 40}));
    out.push_back(cursor("throwCursor", arrow, {170, 90, 230}));
    out.push_back(cursor("payingCrewCursor", arrow, {60, 200, 220}));
    // A closed hand: a disk below the pointer.
    out.push_back(cursor("grabbedCursor", [](int x, int y) { return ring(x, y, 12, 12, 11, 0); }, {200, 190, 170}));
    // A speech bubble around the centre.
    out.push_back(cursor("talkCursor",
                         [](int x, int y) {
                             const int dx = x - 16, dy = y - 14;
                             return 81 * dx * dx + 144 * dy * dy <= 11664 ||
                                    (y >= 20 && y < 28 && x >= 10 && x < 10 + (28 - y) / 2);
                         },
                         {240, 240, 250}));
    // The arrow with a ring beside it.
    out.push_back(cursor("busyCursor", [](int x, int y) { return arrow(x, y) || ring(x, y, 22, 22, 9, 5); },
                         {120, 170, 240}));

    out.push_back(face("MainMenuBackground", 128, 128, 4, {14, 20, 44}, {150, 170, 210}, 190));
    out.push_back(face("MainMenuButton", 128, 32, 3, {30, 48, 90}, {120, 150, 200}, 255));
    out.push_back(face("MainMenuButtonHover", 128, 32, 3, {60, 96, 160}, {220, 230, 255}, 255));
}
