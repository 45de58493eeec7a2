// The pictures the interface's widget kinds load by name: light greys and
// whites mostly, since the widgets tint them with their own colours.
#include "tools/PaintedImage.h"
#include "tools/TextureGenerator.h"

#include <algorithm>
#include <cstdlib>

namespace {

using Image = TextureGenerator::Image;
using painting::clampByte;
using painting::Rgba;

template <class Pixel> Image painted(const String& name, int width, int height, Pixel pixel)
{
    return painting::paintedImage(name, width, height, pixel);
}

// A button slice: a top-lit band with a light rim along its top and bottom,
// and a rounded end for the caps (side -1 left, 1 right, 0 middle).
Image buttonSlice(const String& name, int side, Rgba base)
{
    const int size = 32;
    return painted(name, size, size, [side, base, size](int x, int y) {
        const int shade = 40 - y * 3;
        Rgba c{base.r + shade, base.g + shade, base.b + shade, 255};
        const bool rim = y < 2 || y >= size - 2;
        int edge = size; // distance to the rounded end
        if (side != 0) {
            const int fromEnd = side < 0 ? x : size - 1 - x;
            const int dy = std::max(0, std::max(8 - y, y - (size - 9)));
            const int dx = std::max(0, 8 - fromEnd);
            const int d2 = dx * dx + dy * dy;
            if (d2 > 64)
                c.a = 0;
            edge = fromEnd;
            if (d2 > 36 && d2 <= 64)
                edge = 0;
        }
        if ((rim || edge < 2) && c.a != 0) {
            c.r = std::min(255, base.r + 110);
            c.g = std::min(255, base.g + 110);
            c.b = std::min(255, base.b + 110);
        }
        return c;
    });
}

// A frame piece 16 pixels square: a light line with a grey one inside it,
// along the sides the piece borders.
Image framePiece(const String& name, bool top, bool bottom, bool left, bool right)
{
    const int size = 16;
    return painted(name, size, size, [=](int x, int y) {
        const int fromEdge = std::min(
            {top ? y : size, bottom ? size - 1 - y : size, left ? x : size, right ? size - 1 - x : size});
        if (fromEdge < 5)
            return Rgba{235, 235, 235, 255};
        if (fromEdge < 9)
            return Rgba{150, 150, 150, 255};
        return Rgba{0, 0, 0, 0};
    });
}

// A divider piece: a light bar across the middle of the picture.
Image dividerPiece(const String& name, bool vertical)
{
    const int size = 16;
    return painted(name, size, size, [vertical, size](int x, int y) {
        const int across = vertical ? x : y;
        const int fromMiddle = std::abs(2 * across - (size - 1));
        return fromMiddle < 8 ? Rgba{220, 220, 220, 255} : Rgba{120, 120, 120, 255};
    });
}

// A scroll-bar arrow button: a dark square with a light rim and a light
// triangle pointing up, down, left or right.
Image arrowButton(const String& name, int dirX, int dirY)
{
    const int size = 16;
    return painted(name, size, size, [=](int x, int y) {
        if (x == 0 || y == 0 || x == size - 1 || y == size - 1)
            return Rgba{170, 180, 200, 255};
        // along: 0 at the base of the triangle, rising towards its point
        const int along = dirY < 0 ? 12 - y : dirY > 0 ? y - 3 : dirX < 0 ? 12 - x : x - 3;
        const int across = dirY != 0 ? std::abs(2 * x - (size - 1)) : std::abs(2 * y - (size - 1));
        if (along >= 0 && along <= 9 && across <= 2 * (9 - along))
            return Rgba{230, 235, 245, 255};
        return Rgba{30, 36, 52, 255};
    });
}

} // namespace

void TextureGenerator::addWidgetImages(std::vector<Image>& out)
{
    const struct {
        const char* suffix;
        Rgba base;
    } buttonSets[] = {
        {"", {40, 60, 100, 255}},          {"Highlighted", {60, 90, 150, 255}}, {"Down", {25, 40, 70, 255}},
        {"Important", {120, 90, 30, 255}}, {"Disabled", {70, 70, 70, 255}},
    };
    for (const auto& set : buttonSets) {
        out.push_back(buttonSlice(String("UI/buttonLeft") + set.suffix, -1, set.base));
        out.push_back(buttonSlice(String("UI/buttonMiddle") + set.suffix, 0, set.base));
        out.push_back(buttonSlice(String("UI/buttonRight") + set.suffix, 1, set.base));
    }

    out.push_back(framePiece("UI/Acorner_UpperLeft", true, false, true, false));
    out.push_back(framePiece("UI/Acorner_UpperRight", true, false, false, true));
    out.push_back(framePiece("UI/Acorner_LowerLeft", false, true, true, false));
    out.push_back(framePiece("UI/Acorner_LowerRight", false, true, false, true));
    out.push_back(framePiece("UI/ATop", true, false, false, false));
    out.push_back(framePiece("UI/ABottom", false, true, false, false));
    out.push_back(framePiece("UI/ALeft", false, false, true, false));
    out.push_back(framePiece("UI/ARight", false, false, false, true));
    out.push_back(dividerPiece("UI/AColumn", true));
    out.push_back(dividerPiece("UI/ATeeTop", true));
    out.push_back(dividerPiece("UI/ATeeBottom", true));
    out.push_back(dividerPiece("UI/ARow", false));
    out.push_back(dividerPiece("UI/ATeeLeft", false));
    out.push_back(dividerPiece("UI/ATeeRight", false));

    // Arrow strips run left to right along the arrow: the tip points right.
    out.push_back(painted("UI/Arrows/ArrowTip1", 16, 16, [](int x, int y) {
        const int across = std::abs(2 * y - 15);
        return across <= 2 * (15 - x) ? Rgba{255, 255, 255, 255} : Rgba{0, 0, 0, 0};
    }));
    out.push_back(painted("UI/Arrows/ArrowMiddle1", 16, 16, [](int x, int y) {
        (void)x;
        return std::abs(2 * y - 15) <= 7 ? Rgba{255, 255, 255, 255} : Rgba{0, 0, 0, 0};
    }));
    out.push_back(painted("UI/Arrows/ArrowEnd1", 16, 16, [](int x, int y) {
        return std::abs(2 * y - 15) <= 7 + x / 2 ? Rgba{255, 255, 255, 200} : Rgba{0, 0, 0, 0};
    }));

    out.push_back(arrowButton("UI/ScrollbarUp", 0, -1));
    out.push_back(arrowButton("UI/ScrollbarDown", 0, 1));
    out.push_back(arrowButton("UI/ScrollbarLeft", -1, 0));
    out.push_back(arrowButton("UI/ScrollbarRight", 1, 0));
    out.push_back(painted("UI/ScrollbarBackground", 16, 16, [](int x, int y) {
        (void)y;
        return x == 0 || x == 15 ? Rgba{60, 70, 90, 255} : Rgba{18, 22, 32, 255};
    }));
    out.push_back(painted("UI/ScrollbarBackgroundHoriz", 16, 16, [](int x, int y) {
        (void)x;
        return y == 0 || y == 15 ? Rgba{60, 70, 90, 255} : Rgba{18, 22, 32, 255};
    }));
    out.push_back(painted("UI/ScrollbarBar", 16, 16, [](int x, int y) {
        (void)y;
        return x < 2 || x > 13 ? Rgba{0, 0, 0, 0} : Rgba{150, 165, 195, 255};
    }));
    out.push_back(painted("UI/ScrollbarBarHoriz", 16, 16, [](int x, int y) {
        (void)x;
        return y < 2 || y > 13 ? Rgba{0, 0, 0, 0} : Rgba{150, 165, 195, 255};
    }));

    out.push_back(solid("black", 8, 0));
}
