// The form controls' pictures: the drop-down boxes' closed and open
// backings, their arrow and row separator, the check box's two states, the
// slider's bar and notch, and the frame a texture list draws round the
// picture under the mouse.
#include <algorithm>
#include <cstdlib>

#include "tools/PaintedImage.h"
#include "tools/TextureGenerator.h"

namespace {

using Image = TextureGenerator::Image;
using painting::Rgba;

template <class Pixel> Image painted(const String& name, int width, int height, Pixel pixel)
{
    return painting::paintedImage(name, width, height, pixel);
}

int distanceToEdge(int x, int y, int width, int height)
{
    return std::min(std::min(x, width - 1 - x), std::min(y, height - 1 - y));
}

// A dark panel with a light one-pixel rim; open is a shade lighter.
Image panel(const String& name, int shade)
{
    const int size = 32;
    return painted(name, size, size, [shade, size](int x, int y) {
        if (distanceToEdge(x, y, size, size) == 0)
            return Rgba{190, 190, 200, 255};
        const int lift = (size - y) / 4;
        return Rgba{shade + lift, shade + lift, shade + 8 + lift, 235};
    });
}

// A down-pointing light triangle on a dark square with a rim.
Image downArrow(const String& name)
{
    const int size = 16;
    return painted(name, size, size, [size](int x, int y) {
        if (distanceToEdge(x, y, size, size) == 0)
            return Rgba{200, 200, 210, 255};
        // Rows 5..10 narrow from 10 wide to 0.
        const int row = y - 5;
        const int half = 5 - row;
        if (row >= 0 && half >= 0 && std::abs(2 * x - (size - 1)) <= 2 * half)
            return Rgba{235, 235, 235, 255};
        return Rgba{40, 40, 50, 255};
    });
}

// A thin light line across the middle, fading to the ends.
Image rowSeparator(const String& name)
{
    const int width = 64, height = 4;
    return painted(name, width, height, [width](int x, int y) {
        const int fromEnd = std::min(x, width - 1 - x);
        const int alpha = std::min(255, 60 + fromEnd * 12);
        return y == 1 || y == 2 ? Rgba{200, 200, 210, alpha} : Rgba{0, 0, 0, 0};
    });
}

// The empty box: a rim round a dark well.
Image checkBoxEmpty(const String& name)
{
    const int size = 16;
    return painted(name, size, size, [size](int x, int y) {
        const int edge = distanceToEdge(x, y, size, size);
        if (edge == 0)
            return Rgba{210, 210, 210, 255};
        if (edge == 1)
            return Rgba{110, 110, 120, 255};
        return Rgba{25, 25, 35, 255};
    });
}

// The tick, drawn over the empty box: transparent but for a bright check
// mark from the lower middle up to the right.
Image checkMark(const String& name)
{
    const int size = 16;
    return painted(name, size, size, [](int x, int y) {
        // Short stroke down-right from (3, 8) to (6, 11), long one up-right
        // from (6, 11) to (12, 4).
        const bool shortStroke = x >= 3 && x <= 6 && std::abs((y - 8) - (x - 3)) <= 1;
        const bool longStroke = x >= 6 && x <= 12 && std::abs((11 - y) * 6 - (x - 6) * 7) <= 7;
        return shortStroke || longStroke ? Rgba{120, 235, 120, 255} : Rgba{0, 0, 0, 0};
    });
}

// The slider's groove: a dark band with light rims.
Image sliderBar(const String& name)
{
    const int width = 64, height = 8;
    return painted(name, width, height, [height](int, int y) {
        if (y == 0 || y == height - 1)
            return Rgba{170, 170, 180, 255};
        return Rgba{30 + y * 4, 30 + y * 4, 40 + y * 4, 255};
    });
}

// The slider's handle: a light, top-lit upright block (drawn 8 by 20; the
// picture's sides are powers of two so that it compresses).
Image sliderNotch(const String& name)
{
    const int width = 8, height = 32;
    return painted(name, width, height, [width, height](int x, int y) {
        if (distanceToEdge(x, y, width, height) == 0)
            return Rgba{90, 90, 100, 255};
        const int shade = 230 - y * 3;
        return Rgba{shade, shade, shade, 255};
    });
}

// A bright frame two pixels wide round a clear middle.
Image selectionFrame(const String& name)
{
    const int size = 64;
    return painted(name, size, size, [size](int x, int y) {
        const int edge = distanceToEdge(x, y, size, size);
        if (edge < 2)
            return Rgba{255, 220, 90, 255};
        if (edge < 4)
            return Rgba{255, 200, 60, 110};
        return Rgba{0, 0, 0, 0};
    });
}

} // namespace

void TextureGenerator::addFormControlImages(std::vector<Image>& out)
{
    out.push_back(downArrow("UI/scrollbar_downarrow"));
    out.push_back(panel("UI/dropdown_bg", 30));
    out.push_back(panel("UI/dropdown_menu", 45));
    out.push_back(rowSeparator("UI/rows01"));
    out.push_back(checkBoxEmpty("UI/checkbox_uncheck"));
    out.push_back(checkMark("UI/checkbox"));
    out.push_back(sliderBar("UI/slider_bar"));
    out.push_back(sliderNotch("UI/slider_notch"));
    out.push_back(selectionFrame("skillOutline"));
}
