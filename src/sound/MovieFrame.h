#pragma once
// One decoded movie picture turned into RGBA, and where it goes on the
// screen. The decoder hands out a luma plane and two chroma planes; the
// chroma planes are half as wide and half as high as the luma (4:2:0),
// half as wide only (4:2:2) or full size (4:4:4), and each layout is read
// as it is. Rows are packed at the luma plane's width, top row first, in a
// buffer of the movie's square power-of-two texture.
#include <vector>

// One plane as the decoder lays it out: rows stride bytes apart.
struct MoviePlane {
    const unsigned char* data = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
};

// The Theora pixel formats the player accepts (1 is reserved).
enum MoviePixelFormat : int { MovieChroma420 = 0, MovieChroma422 = 2, MovieChroma444 = 3 };

class MovieFrame {
  public:
    // The buffer of a texture of side size, zeroed; false (nothing
    // allocated) for a side below 1 or above largest.
    bool allocate(int size, int largest);
    void release();
    // Converts the three planes into the buffer; false when the planes do
    // not match the layout or do not fit the buffer.
    bool convert(const MoviePlane planes[3], int pixelFormat);

    const unsigned char* pixels() const { return rgba.data(); }
    int getTextureSize() const { return textureSize; }
    // The size of the last converted picture (the luma plane's).
    int getWidth() const { return width; }
    int getHeight() const { return height; }

  private:
    std::vector<unsigned char> rgba;
    int textureSize = 0;
    int width = 0;
    int height = 0;
};

// The smallest power of two (from 1) not below side.
int moviePowerOfTwo(int side);

// The rectangle of the 640 x 480 interface space that shows a picture of
// pictureWidth x pictureHeight on a screen of screenWidth x screenHeight
// with its proportions kept: bars above and below a wider picture, left
// and right of a narrower one.
struct MovieRect {
    float x1 = 0.0f;
    float y1 = 0.0f;
    float x2 = 640.0f;
    float y2 = 480.0f;
};
MovieRect letterboxRect(int pictureWidth, int pictureHeight, int screenWidth, int screenHeight);
