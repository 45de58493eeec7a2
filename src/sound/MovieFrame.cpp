/*
 * Converts a decoded movie picture from luma and chroma planes to RGBA bytes and works out where
 * it goes on the screen. allocate() must succeed before convert(), which checks the planes against
 * the buffer and then fills it row by row. The rectangle and power-of-two helpers keep no state.
 */
#include "sound/MovieFrame.h"

#include <algorithm>
#include <cstddef>

namespace {

inline unsigned char clampByte(int value)
{
    return static_cast<unsigned char>(value < 0 ? 0 : (value > 255 ? 255 : value));
}

// One picture row: xShift 1 when a chroma sample covers two pixels.
template <int xShift>
void convertRow(const unsigned char* y, const unsigned char* u, const unsigned char* v, int width,
                unsigned char* out)
{
    for (int x = 0; x < width; ++x) {
        const int c = x >> xShift;
        // Fixed point with 8 fractional bits; the shift rounds down. With both chroma samples at
        // 128 the three offsets are -4640 >> 8 = -19, so luma 235 gives 273 - 19 = 254, and luma
        // 16 gives 18 - 19 = -1, which clampByte() lifts to 0.
        const int r = (409 * v[c] - 56992) >> 8;
        const int g = (34784 - 100 * u[c] - 208 * v[c]) >> 8;
        const int b = (516 * u[c] - 70688) >> 8;
        const int luma = (298 * y[x]) >> 8;
        out[0] = clampByte(luma + r);
        out[1] = clampByte(luma + g);
        out[2] = clampByte(luma + b);
        out[3] = 255;
        out += 4;
    }
}

} // namespace

int moviePowerOfTwo(int side)
{
    // A side of 640 gives 1024, zero or less gives 1. The cap stops the shift before it overflows
    // int.
    int size = 1;
    while (size < side && size < (1 << 30))
        size <<= 1;
    return size;
}

bool MovieFrame::allocate(int size, int largest)
{
    // Released first, so a refused size leaves textureSize 0 and convert() then turns pictures
    // down.
    release();
    if (size < 1 || size > largest)
        return false;
    textureSize = size;
    rgba.assign(static_cast<size_t>(size) * static_cast<size_t>(size) * 4u, 0);
    return true;
}

void MovieFrame::release()
{
    // Swapping with an empty vector gives the memory back, which clear() would not.
    std::vector<unsigned char>().swap(rgba);
    textureSize = 0;
    width = 0;
    height = 0;
}

bool MovieFrame::convert(const MoviePlane planes[3], int pixelFormat)
{
    int xShift = 0;
    int yShift = 0;
    switch (pixelFormat) {
    case MovieChroma420:
        xShift = 1, yShift = 1;
        break;
    case MovieChroma422:
        xShift = 1;
        break;
    case MovieChroma444:
        break;
    default:
        return false;
    }
    const MoviePlane& luma = planes[0];
    if (!luma.data || luma.width < 1 || luma.height < 1 || luma.width > textureSize || luma.height > textureSize)
        return false;
    // Rounded up, since an odd last column still needs a chroma sample: 5 pixels at half width
    // need 3.
    const int chromaWidth = (luma.width + (1 << xShift) - 1) >> xShift;
    const int chromaHeight = (luma.height + (1 << yShift) - 1) >> yShift;
    for (int p = 1; p < 3; ++p)
        if (!planes[p].data || planes[p].width < chromaWidth || planes[p].height < chromaHeight)
            return false;
    // Set after the checks, so a refused picture leaves the former size and pixels in place.
    width = luma.width;
    height = luma.height;
    unsigned char* out = rgba.data();
    for (int row = 0; row < height; ++row) {
        const int chromaRow = row >> yShift;
        const unsigned char* y = luma.data + static_cast<std::ptrdiff_t>(row) * luma.stride;
        const unsigned char* u = planes[1].data + static_cast<std::ptrdiff_t>(chromaRow) * planes[1].stride;
        const unsigned char* v = planes[2].data + static_cast<std::ptrdiff_t>(chromaRow) * planes[2].stride;
        if (xShift)
            convertRow<1>(y, u, v, width, out);
        else
            convertRow<0>(y, u, v, width, out);
        out += static_cast<size_t>(width) * 4u;
    }
    return true;
}

MovieRect letterboxRect(int pictureWidth, int pictureHeight, int screenWidth, int screenHeight)
{
    MovieRect rect;
    if (pictureWidth <= 0 || pictureHeight <= 0 || screenWidth <= 0 || screenHeight <= 0)
        return rect;
    const double picture = static_cast<double>(pictureWidth) / pictureHeight;
    const double screen = static_cast<double>(screenWidth) / screenHeight;
    if (picture > screen) {
        // The band is in interface units, not screen pixels. A 1920 x 1080 picture on a 1024 x 768
        // screen is 576 pixels high, which is 360 of 480 units, so it spans y 60 to 420.
        const float band = static_cast<float>(480.0 * (static_cast<double>(pictureHeight) * screenWidth / pictureWidth) /
                                              screenHeight);
        rect.y1 = 240.0f - band * 0.5f;
        rect.y2 = 240.0f + band * 0.5f;
    } else if (picture < screen) {
        const float band = static_cast<float>(640.0 * (static_cast<double>(pictureWidth) * screenHeight / pictureHeight) /
                                              screenWidth);
        rect.x1 = 320.0f - band * 0.5f;
        rect.x2 = 320.0f + band * 0.5f;
    }
    return rect;
}
