// A decoded picture's planes turned into RGBA as their layout says, the
// frame buffer's limits, and the letterbox that keeps a picture's
// proportions on any screen.
#include <gtest/gtest.h>

#include <vector>

#include "sound/MovieFrame.h"

namespace movieframetest {

// Builds small pictures by hand as separate luma and chroma planes, passes them through MovieFrame
// and compares the RGBA bytes with colours worked out beforehand. A frame is first given its
// texture side and the largest side permitted, and only then converts planes. Refused conversions,
// refused sizes, rounding to a power of two and the letterbox are checked from tables of cases.
// Each test makes its own frame, so no state passes between them.
struct Yuv {
    unsigned char y, u, v;
};
struct Rgb {
    int r, g, b;
};

// Studio-range samples of four plain colours and what they show as.
const Yuv red{81, 90, 240}, green{145, 54, 34}, blue{41, 240, 110}, white{235, 128, 128};
// Worked out with the BT.601 factors and clamped to 0..255. Red's first channel is 1.164 x (81 -
// 16) + 1.596 x (240 - 128) = 254.4, hence 254 and not 255.
const Rgb shownRed{254, 0, 0}, shownGreen{0, 255, 0}, shownBlue{0, 0, 255}, shownWhite{255, 255, 255};

// A 4 x 2 picture: rows of luma, chroma planes of the layout's size.
struct Layout {
    const char* name;
    int format;
    int chromaWidth;
    int chromaHeight;
    // Must hold chromaWidth x chromaHeight entries, as the filling loop indexes it unchecked.
    std::vector<Yuv> chroma; // chroma samples, row by row (their luma unused)
    // Only the luma of these is used; the colour has to come from the chroma planes.
    std::vector<Yuv> pixels; // what each of the 8 pixels is, row by row
    std::vector<Rgb> shown;
};

TEST(MovieFrameTest, EachChromaLayoutIsReadAsItIs)
{
    const Layout layouts[] = {
        {"4:2:0", MovieChroma420, 2, 1, {red, blue},
         {red, red, blue, blue, red, red, blue, blue},
         {shownRed, shownRed, shownBlue, shownBlue, shownRed, shownRed, shownBlue, shownBlue}},
        // A chroma row per picture row: the second row has colours of its own.
        {"4:2:2", MovieChroma422, 2, 2, {red, blue, white, green},
         {red, red, blue, blue, white, white, green, green},
         {shownRed, shownRed, shownBlue, shownBlue, shownWhite, shownWhite, shownGreen, shownGreen}},
        // A chroma sample per pixel: neighbours differ.
        {"4:4:4", MovieChroma444, 4, 2, {red, green, blue, white, white, blue, green, red},
         {red, green, blue, white, white, blue, green, red},
         {shownRed, shownGreen, shownBlue, shownWhite, shownWhite, shownBlue, shownGreen, shownRed}},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        // Strides wider than the rows, as the decoder's are.
        const int lumaStride = 7, chromaStride = 5;
        // The padding after each row stays 0. Taking the width for the stride would start the
        // second row at byte 4, in the padding, instead of at byte 7.
        std::vector<unsigned char> y(static_cast<size_t>(lumaStride) * 2, 0);
        std::vector<unsigned char> u(static_cast<size_t>(chromaStride) * layout.chromaHeight, 0);
        std::vector<unsigned char> v(u.size(), 0);
        for (int i = 0; i < 8; ++i)
            y[static_cast<size_t>((i / 4) * lumaStride + i % 4)] = layout.pixels[static_cast<size_t>(i)].y;
        for (int i = 0; i < layout.chromaWidth * layout.chromaHeight; ++i) {
            // Sample 3 of the 4:2:2 case is row 3 / 2 = 1, column 3 % 2 = 1, so it lands at 1 x 5
            // + 1 = 6.
            const size_t at = static_cast<size_t>((i / layout.chromaWidth) * chromaStride + i % layout.chromaWidth);
            u[at] = layout.chroma[static_cast<size_t>(i)].u;
            v[at] = layout.chroma[static_cast<size_t>(i)].v;
        }
        const MoviePlane planes[3] = {{y.data(), 4, 2, lumaStride},
                                      {u.data(), layout.chromaWidth, layout.chromaHeight, chromaStride},
                                      {v.data(), layout.chromaWidth, layout.chromaHeight, chromaStride}};
        MovieFrame frame;
        ASSERT_TRUE(frame.allocate(4, 16));
        ASSERT_TRUE(frame.convert(planes, layout.format));
        EXPECT_EQ(frame.getWidth(), 4);
        EXPECT_EQ(frame.getHeight(), 2);
        for (int i = 0; i < 8; ++i) {
            // The texture is exactly as wide as the picture, so rows follow without a gap: pixel
            // 5, the second of the lower row, starts at byte 20.
            const unsigned char* p = frame.pixels() + i * 4;
            const Rgb& want = layout.shown[static_cast<size_t>(i)];
            EXPECT_NEAR(p[0], want.r, 3) << "pixel " << i;
            EXPECT_NEAR(p[1], want.g, 3) << "pixel " << i;
            EXPECT_NEAR(p[2], want.b, 3) << "pixel " << i;
            EXPECT_EQ(p[3], 255) << "pixel " << i;
        }
    }
}

TEST(MovieFrameTest, PlanesThatDoNotMatchTheirLayoutOrTheBufferAreRefused)
{
    // Shared by all planes and larger than any of them needs, the biggest being 32 x 8 = 256
    // bytes. The contents don't matter, since no case may convert.
    std::vector<unsigned char> bytes(64 * 64, 128);
    MovieFrame frame;
    // The side is 16 though 64 is permitted, so the 32-wide picture is refused for the buffer it
    // has, not for the limit.
    ASSERT_TRUE(frame.allocate(16, 64));
    struct Case {
        const char* name;
        // For 8 x 8 luma, 4:2:2 needs 4 x 8 chroma and 4:4:4 needs 8 x 8; the first two cases fall
        // short in one direction each.
        MoviePlane planes[3];
        int format;
    } cases[] = {
        {"half-height chroma read as full height", {{bytes.data(), 8, 8, 8}, {bytes.data(), 4, 4, 4}, {bytes.data(), 4, 4, 4}},
         MovieChroma422},
        {"half-width chroma read as full width", {{bytes.data(), 8, 8, 8}, {bytes.data(), 4, 8, 4}, {bytes.data(), 4, 8, 4}},
         MovieChroma444},
        {"the reserved format", {{bytes.data(), 8, 8, 8}, {bytes.data(), 4, 4, 4}, {bytes.data(), 4, 4, 4}}, 1},
        {"a picture wider than the texture", {{bytes.data(), 32, 8, 32}, {bytes.data(), 16, 4, 16}, {bytes.data(), 16, 4, 16}},
         MovieChroma420},
        {"no chroma", {{bytes.data(), 8, 8, 8}, {nullptr, 4, 4, 4}, {bytes.data(), 4, 4, 4}}, MovieChroma420},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(frame.convert(c.planes, c.format)) << c.name;
}

TEST(MovieFrameTest, TheBufferIsRefusedBeyondTheLargestTexture)
{
    MovieFrame frame;
    // Four bytes a pixel would make this 65536 x 65536 x 4 bytes, 16 GiB, a size that doesn't fit
    // in 32 bits either.
    EXPECT_FALSE(frame.allocate(65536, 16384));
    EXPECT_EQ(frame.pixels(), nullptr);
    EXPECT_FALSE(frame.allocate(0, 16384));
    // The same frame must still accept a good size after two refusals.
    ASSERT_TRUE(frame.allocate(64, 64));
    EXPECT_EQ(frame.getTextureSize(), 64);
    // Zeroed: the border of the texture stays black.
    for (int i = 0; i < 64 * 64 * 4; ++i)
        ASSERT_EQ(frame.pixels()[i], 0) << i;

    // Rounds up to the next power of two and leaves exact powers alone: 64 stays 64, 65 becomes
    // 128. The largest texture plays no part here.
    const int sides[][2] = {{1, 1}, {2, 2}, {3, 4}, {64, 64}, {65, 128}, {400, 512}, {65536, 65536}};
    for (const auto& side : sides)
        EXPECT_EQ(moviePowerOfTwo(side[0]), side[1]) << side[0];
}

TEST(MovieFrameTest, TheLetterboxKeepsThePicturesProportions)
{
    struct Case {
        const char* name;
        int pictureWidth, pictureHeight, screenWidth, screenHeight;
        // Edges in a 640 x 480 space whatever the screen's size. For 4:3 on 16:10 the width is 640
        // x 1.3333 / 1.6 = 533.33, so each side lies 266.67 from the centre at 320.
        MovieRect rect;
    } cases[] = {
        {"4:3 on 16:10: bars left and right", 640, 480, 1280, 800, {320.0f - 266.6667f, 0.0f, 320.0f + 266.6667f, 480.0f}},
        {"2.35:1 on 4:3: bars above and below", 470, 200, 1024, 768, {0.0f, 240.0f - 136.1702f, 640.0f, 240.0f + 136.1702f}},
        {"16:9 on 16:9: the whole screen", 384, 216, 1280, 720, {0.0f, 0.0f, 640.0f, 480.0f}},
        {"an empty picture: the whole screen", 0, 0, 1280, 720, {0.0f, 0.0f, 640.0f, 480.0f}},
    };
    for (const Case& c : cases) {
        const MovieRect rect = letterboxRect(c.pictureWidth, c.pictureHeight, c.screenWidth, c.screenHeight);
        EXPECT_NEAR(rect.x1, c.rect.x1, 0.01f) << c.name;
        EXPECT_NEAR(rect.y1, c.rect.y1, 0.01f) << c.name;
        EXPECT_NEAR(rect.x2, c.rect.x2, 0.01f) << c.name;
        EXPECT_NEAR(rect.y2, c.rect.y2, 0.01f) << c.name;
    }
}

} // namespace movieframetest
