// The statistic widgets' pictures: the bars' fills (a lit band that the
// widget's colour tints or that carries its own colour), the glow a bar
// shows while its glow condition holds, the experience marker, and the
// status-effect icons, one per family of effect.
#include <algorithm>

#include "tools/PaintedImage.h"
#include "tools/TextureGenerator.h"

namespace {

using Image = TextureGenerator::Image;

struct Rgb {
    int r, g, b;
};

// The pictures here fill four channels per pixel; the shared painter
// takes them as one colour.
template <class Pixel> Image painted(const String& name, int width, int height, Pixel pixel)
{
    return painting::paintedImage(name, width, height, [&pixel](int x, int y) {
        int rgba[4];
        pixel(x, y, rgba);
        return painting::Rgba{rgba[0], rgba[1], rgba[2], rgba[3]};
    });
}

// A horizontal band, brightest a third of the way down, darker at its rims.
Image barFill(const String& name, Rgb c)
{
    const int height = 16;
    return painted(name, 64, height, [c](int, int y, int* out) {
        const int lift = 60 - std::abs(y * 3 - 15) * 8;
        const bool rim = y == 0 || y == height - 1;
        out[0] = rim ? c.r / 2 : c.r + lift;
        out[1] = rim ? c.g / 2 : c.g + lift;
        out[2] = rim ? c.b / 2 : c.b + lift;
        out[3] = 255;
    });
}

// A downward triangle on a short stem: the experience marker.
Image marker()
{
    return painted("UI/StatMarker", 16, 16, [](int x, int y, int* out) {
        const int half = 7 - y / 2;
        const bool inside = y < 14 && x >= 8 - half - 1 && x <= 7 + half + 1 && half >= 0;
        out[0] = 240;
        out[1] = 220;
        out[2] = 120;
        out[3] = inside || (y >= 14 && (x == 7 || x == 8)) ? 255 : 0;
    });
}

// A round badge in the family's colour with a lighter ring and a sign in
// its middle: a cross for harm, a plus for boosts, a star for enhancements.
enum Sign { Cross, Plus, Star, Drop, Bolt, Flake, Dot };

Image icon(const String& name, Rgb c, Sign sign)
{
    return painted("UI/StatusIcons/" + name, 32, 32, [c, sign](int x, int y, int* out) {
        const int dx = x * 2 - 31;
        const int dy = y * 2 - 31;
        const int d2 = dx * dx + dy * dy;
        out[3] = d2 <= 30 * 30 ? 255 : 0;
        const bool ring = d2 > 25 * 25;
        int ax = dx < 0 ? -dx : dx;
        int ay = dy < 0 ? -dy : dy;
        bool mark = false;
        switch (sign) {
        case Cross:
            mark = (ax - ay < 5 && ay - ax < 5) && ax < 16;
            break;
        case Plus:
            mark = (ax < 4 && ay < 16) || (ay < 4 && ax < 16);
            break;
        case Star:
            mark = ax + ay < 18 && (ax < 4 || ay < 4 || (ax - ay < 4 && ay - ax < 4));
            break;
        case Drop:
            mark = dy > -16 && ax * ax * 3 < (dy + 16) * 20 && d2 < 16 * 16 + 200;
            break;
        case Bolt:
            mark = (dx + dy / 2 > -4 && dx + dy / 2 < 4 && ay < 18);
            break;
        case Flake:
            mark = (ax < 3 || ay < 3 || (ax - ay < 3 && ay - ax < 3)) && d2 < 18 * 18;
            break;
        case Dot:
            mark = d2 < 9 * 9;
            break;
        }
        const Rgb ink = mark ? Rgb{250, 250, 240} : ring ? Rgb{c.r + 70, c.g + 70, c.b + 70} : c;
        out[0] = ink.r;
        out[1] = ink.g;
        out[2] = ink.b;
    });
}

// A small square button with a plus or a minus: raise or lower an attribute.
Image stepButton(const String& name, bool plus)
{
    return painted(name, 16, 16, [plus](int x, int y, int* out) {
        const bool rim = x == 0 || y == 0 || x == 15 || y == 15;
        const bool bar = y >= 7 && y <= 8 && x >= 4 && x <= 11;
        const bool stem = plus && x >= 7 && x <= 8 && y >= 4 && y <= 11;
        const int shade = 90 - y * 3;
        out[0] = bar || stem ? 250 : rim ? 200 : shade;
        out[1] = bar || stem ? 250 : rim ? 200 : shade + 10;
        out[2] = bar || stem ? 240 : rim ? 210 : shade + 40;
        out[3] = 255;
    });
}

} // namespace

void TextureGenerator::addStatisticImages(std::vector<Image>& out)
{
    out.push_back(barFill("UI/gradiant_green", {40, 170, 60}));
    out.push_back(barFill("UI/StatBarStructure", {180, 50, 40}));
    out.push_back(barFill("UI/StatBarPower", {40, 90, 200}));
    out.push_back(barFill("UI/StatBarShields", {40, 170, 200}));
    out.push_back(barFill("UI/StatBarPlating", {140, 140, 150}));
    out.push_back(barFill("UI/StatBarLoad", {200, 160, 40}));
    out.push_back(barFill("UI/StatBarGlow", {230, 230, 200}));
    out.push_back(marker());
    out.push_back(stepButton("UI/StatIncrease", true));
    out.push_back(stepButton("UI/StatDecrease", false));
    out.push_back(icon("Physical", {120, 110, 100}, Cross));
    out.push_back(icon("Fire", {200, 80, 20}, Drop));
    out.push_back(icon("Cold", {60, 120, 200}, Flake));
    out.push_back(icon("Poison", {70, 150, 40}, Drop));
    out.push_back(icon("Lightning", {170, 150, 30}, Bolt));
    out.push_back(icon("Magic", {130, 60, 170}, Star));
    out.push_back(icon("Harm", {150, 30, 30}, Cross));
    out.push_back(icon("Boost", {40, 130, 70}, Plus));
    out.push_back(icon("Enhancement", {170, 120, 30}, Star));
    out.push_back(icon("Condition", {70, 80, 110}, Dot));
}
