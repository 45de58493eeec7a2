// The raw texture file: the mip chain's shape and filter, and the file
// written and read back.
#include <gtest/gtest.h>

#include <vector>

#include "core/FileSystem.h"
#include "render/texture/TextureRtx.h"
#include "support/TestEngine.h"

namespace rtxtest {

// A picture whose every component differs, so a swapped or shifted byte shows.
std::vector<unsigned char> makePicture(int width, int height, int components)
{
    std::vector<unsigned char> pixels(size_t(width) * height * components);
    // Neighbouring components lie 71 apart, modulo 256. Pixel (1, 0) starts with 37 + 5 = 42,
    // followed by 113 and 184.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < components; ++c)
                pixels[(size_t(y) * width + x) * components + c] =
                    static_cast<unsigned char>((x * 37 + y * 11 + c * 71 + (x ^ y) * 5) & 255);
    return pixels;
}

// The size of all levels before this one is its offset: 0 for level 0, and 8 * 8 * 3 = 192 for
// level 1 of an 8 x 8 RGB picture. The pointer leads into the chain of the texture and owns
// nothing.
const unsigned char* levelPixels(const TextureRtx& rtx, int level)
{
    size_t offset = TextureRtx::getChainBytes(rtx.getWidth(), rtx.getHeight(), rtx.getComponents(), level);
    return rtx.getChain() + offset;
}

struct ChainShape {
    int width, height, components;
    std::vector<std::pair<int, int>> levels; // the side of each level
};

TEST(TextureRtxTest, ChainGoesDownToOnePixel)
{
    // Sides halve with the remainder dropped and stop at 1 separately, so 5 x 3 goes to 2 x 1 and
    // then 1 x 1. The chain ends when both are 1: 256 x 64 takes 9 levels, the last two after its
    // height has reached 1.
    const ChainShape shapes[] = {
        {1, 1, 3, {{1, 1}}},
        {256, 64, 3, {{256, 64}, {128, 32}, {64, 16}, {32, 8}, {16, 4}, {8, 2}, {4, 1}, {2, 1}, {1, 1}}},
        {5, 3, 4, {{5, 3}, {2, 1}, {1, 1}}},
        {1, 8, 4, {{1, 8}, {1, 4}, {1, 2}, {1, 1}}},
        {4, 4, 3, {{4, 4}, {2, 2}, {1, 1}}},
    };
    for (const ChainShape& shape : shapes) {
        SCOPED_TRACE(testing::Message() << shape.width << " x " << shape.height);
        std::vector<unsigned char> pixels = makePicture(shape.width, shape.height, shape.components);
        TextureRtx rtx;
        rtx.setImage(pixels.data(), shape.width, shape.height, shape.components, false);
        EXPECT_EQ(rtx.getLevelCount(), int(shape.levels.size()));
        size_t bytes = 0;
        // Levels follow each other without padding: 5 x 3 with 4 components takes (15 + 2 + 1) * 4
        // = 72 bytes.
        for (const auto& side : shape.levels)
            bytes += size_t(side.first) * side.second * shape.components;
        EXPECT_EQ(rtx.getChainSize(), bytes);
        // Level 0 is the picture itself.
        EXPECT_EQ(std::vector<unsigned char>(rtx.getChain(), rtx.getChain() + pixels.size()), pixels);
    }
}

TEST(TextureRtxTest, TwoByTwoFiltersToTheTruncatedMean)
{
    // Per component: 10 + 20 + 31 + 40 = 101 -> 25; 255 * 3 + 0 = 765 -> 191; 1 + 1 + 1 + 2 -> 1.
    std::vector<unsigned char> pixels = {10, 255, 1, 20, 255, 1, 31, 255, 1, 40, 0, 2};
    TextureRtx rtx;
    rtx.setImage(pixels.data(), 2, 2, 3, false);
    ASSERT_EQ(rtx.getLevelCount(), 2);
    // Level 1 is a single pixel, 12 bytes into the chain. The 25 shows that 25.25 is cut, and the
    // 191 that 191.25 is.
    const unsigned char* last = levelPixels(rtx, 1);
    EXPECT_EQ(last[0], 25);
    EXPECT_EQ(last[1], 191);
    EXPECT_EQ(last[2], 1);
}

TEST(TextureRtxTest, EdgeSamplesLeaveTheirWeightsOut)
{
    // Value 7x + 13y in every component of an 8 x 8 picture.
    std::vector<unsigned char> pixels(8 * 8 * 3);
    // The largest value is 7 * 7 + 13 * 7 = 140, so no byte wraps and the picture stays a plain
    // slope.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            for (int c = 0; c < 3; ++c)
                pixels[(y * 8 + x) * 3 + c] = static_cast<unsigned char>(7 * x + 13 * y);
    TextureRtx rtx;
    rtx.setImage(pixels.data(), 8, 8, 3, false);
    // The 4 x 4 level, so pixel (1, 1) starts at byte (1 * 4 + 1) * 3 = 15.
    const unsigned char* half = levelPixels(rtx, 1);
    // Corner (0, 0): columns and rows 0..2 weighted 2, 2, 1 (total 25):
    // (7 * 4 * 5 + 13 * 4 * 5) / 25 = 16. Clamping instead would give 13.
    EXPECT_EQ(half[0], 16);
    // Inner (1, 1): columns and rows 1..4 weighted 1, 2, 2, 1 (total 36):
    // (7 * 15 * 6 + 13 * 15 * 6) / 36 = 50.
    EXPECT_EQ(half[(1 * 4 + 1) * 3], 50);
}

TEST(TextureRtxTest, SwappingRedAndBlueChangesTheCallersPixels)
{
    std::vector<unsigned char> pixels = {1, 2, 3, 4, 5, 6, 7, 8};
    TextureRtx rtx;
    // With true as the last argument the swap is done in the buffer passed in, before or while
    // level 0 is filled. A caller that needs its old order has to keep a copy. Alpha (4 and 8)
    // does not move.
    rtx.setImage(pixels.data(), 2, 1, 4, true);
    EXPECT_EQ(pixels, (std::vector<unsigned char>{3, 2, 1, 4, 7, 6, 5, 8}));
    EXPECT_EQ(rtx.getChain()[0], 3);
    EXPECT_EQ(rtx.getChain()[4], 7);
}

TEST(TextureRtxTest, ImageWithoutPixelsBuildsNothing)
{
    std::vector<unsigned char> pixels(16, 9);
    TextureRtx rtx;
    // A real chain is built first, so the calls below have to clear old levels and not merely
    // start out empty.
    rtx.setImage(pixels.data(), 2, 2, 4, false);
    ASSERT_EQ(rtx.getLevelCount(), 2);
    rtx.setImage(pixels.data(), 0, 4, 4, false);
    EXPECT_EQ(rtx.getLevelCount(), 0);
    EXPECT_EQ(rtx.getChainSize(), 0u);
    // A negative side is treated like a zero one and gives no levels.
    rtx.setImage(pixels.data(), 4, -2, 1, false);
    EXPECT_EQ(rtx.getLevelCount(), 0);
}

class TextureRtxFileTest : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(engine.start(TestSystem::FileSystem | TestSystem::Log)); }
    // Load is given a full path while save takes a name and a directory; this makes both meet in
    // the same file of the user folder.
    String fullPath(const String& name) const { return engine.userFolder() + "/" + name; }
    TestEngine engine;
};

TEST_F(TextureRtxFileTest, ChainReadsBackAsWritten)
{
    struct Case {
        int width, height, components;
    };
    // Odd and narrow sides (3 x 5, 7 x 1) are included because their halves are rounded down.
    const Case cases[] = {{1, 1, 3}, {2, 2, 4}, {3, 5, 3}, {16, 16, 4}, {64, 32, 3}, {7, 1, 4}, {256, 256, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " x " << c.components);
        std::vector<unsigned char> pixels = makePicture(c.width, c.height, c.components);
        TextureRtx written;
        written.setImage(pixels.data(), c.width, c.height, c.components, false);
        // All cases write to the same name, so each save has to replace the longer or shorter file
        // before it completely.
        written.save("Textures/chain.rtx", DirWritableUser);

        std::vector<unsigned char> bytes = written.encode();
        ASSERT_GE(bytes.size(), 16u);
        // Four 32-bit words, low byte first, come before the chain: width, height, components and
        // level count.
        const int header[4] = {c.width, c.height, c.components, written.getLevelCount()};
        for (int word = 0; word < 4; ++word)
            EXPECT_EQ(bytes[word * 4] | bytes[word * 4 + 1] << 8 | bytes[word * 4 + 2] << 16 |
                          bytes[word * 4 + 3] << 24,
                      header[word]);

        TextureRtx read;
        // The extension is added when the name has none.
        ASSERT_TRUE(read.load(fullPath("Textures/chain")));
        EXPECT_EQ(read.getWidth(), c.width);
        EXPECT_EQ(read.getHeight(), c.height);
        EXPECT_EQ(read.getComponents(), c.components);
        EXPECT_EQ(read.getLevelCount(), written.getLevelCount());
        // Has to hold before the bytes are compared, as the sizes set the ranges read below.
        ASSERT_EQ(read.getChainSize(), written.getChainSize());
        EXPECT_EQ(std::vector<unsigned char>(read.getChain(), read.getChain() + read.getChainSize()),
                  std::vector<unsigned char>(written.getChain(), written.getChain() + written.getChainSize()));
    }
    // The log is not cleared between cases, so this covers all of them.
    EXPECT_EQ(engine.log().count(LogErrorLevel), 0);
}

TEST_F(TextureRtxFileTest, MissingFileIsNoError)
{
    TextureRtx rtx;
    // A missing file returns false just like a bad one, but without an error line. The caller can
    // use this to tell "not there" from "damaged" in the log.
    EXPECT_FALSE(rtx.load(fullPath("Textures/none.rtx")));
    EXPECT_EQ(rtx.getLevelCount(), 0);
    EXPECT_EQ(engine.log().count(LogErrorLevel), 0);
}

} // namespace rtxtest
