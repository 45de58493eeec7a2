// The help topics' blinking button (an amber disc with a dark question
// mark) and the lists' picture under a selected row (a soft blue bar).
#include "tools/PaintedImage.h"
#include "tools/TextureGenerator.h"

#include <algorithm>
#include <cstdlib>

namespace {

using Image = TextureGenerator::Image;
using painting::paintedImage;
using painting::Rgba;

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
