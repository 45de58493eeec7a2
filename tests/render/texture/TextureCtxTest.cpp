// The block-compressed texture file: its layout, the block encoder's
// choices, the three decoders, the single-colour tables, and round trips
// over generated pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "core/FileSystem.h"
#include "render/texture/TextureCtx.h"
#include "render/texture/TextureRtx.h"
#include "support/LogCapture.h"
#include "support/TestEngine.h"

namespace ctxtest {

using Bytes = std::vector<unsigned char>;

// Encodes generated pictures into the block-compressed format, decodes files built by hand, and
// checks both against known bytes or error bounds. The small helpers read and write little-endian
// numbers and build the 20-byte header. Pictures from makePicture() go through TextureRtx, which
// makes the chain of ever smaller levels, and then through TextureCtx, which turns that chain into
// header, blocks and, for square pictures, a raw tail. The round-trip tests walk the source chain
// and the decoded pixels with one shared offset, so both must hold the same levels in the same
// order.
uint32_t word(const Bytes& bytes, size_t offset)
{
    // Each byte is widened before its shift, since a byte of 128 or more moved up by 24 bits would
    // not fit a signed int.
    return uint32_t(bytes[offset]) | uint32_t(bytes[offset + 1]) << 8 | uint32_t(bytes[offset + 2]) << 16 |
           uint32_t(bytes[offset + 3]) << 24;
}

uint16_t half(const Bytes& bytes, size_t offset) { return uint16_t(bytes[offset] | bytes[offset + 1] << 8); }

// Appends the lowest byte first, the order in which word() reads it back.
void put32(Bytes& bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

void put16(Bytes& bytes, uint16_t value)
{
    bytes.push_back(static_cast<unsigned char>(value));
    bytes.push_back(static_cast<unsigned char>(value >> 8));
}

// Height comes before width, and the four characters are copied without a terminator, so fourCC
// must point to at least four of them. The block data starts at byte 20.
Bytes header(int height, int width, int components, int levels, const char* fourCC)
{
    Bytes bytes;
    put32(bytes, uint32_t(height));
    put32(bytes, uint32_t(width));
    put32(bytes, uint32_t(components));
    put32(bytes, uint32_t(levels));
    bytes.insert(bytes.end(), fourCC, fourCC + 4);
    return bytes;
}

// Smooth colour with a faint grain, and alpha falling across the picture.
Bytes makePicture(int width, int height, int components)
{
    Bytes pixels(size_t(width) * height * components);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            unsigned char* p = &pixels[(size_t(y) * width + x) * components];
            // The unsigned products wrap, and the shift keeps the top four bits, so the grain lies
            // between 0 and 15 and is the same on every run.
            int grain = int((unsigned(x) * 2654435761u ^ unsigned(y) * 40503u) >> 28);
            // The divisor is kept at 1 or more for pictures one pixel wide, and the sum is capped
            // because 255 plus grain would wrap in a byte.
            p[0] = static_cast<unsigned char>(std::min(255, x * 255 / std::max(width - 1, 1) + grain));
            p[1] = static_cast<unsigned char>(y * 255 / std::max(height - 1, 1));
            p[2] = static_cast<unsigned char>(std::min(255, 40 + (x + y) * 3 + grain));
            // Alpha runs from 255 in the top row to 0 in the bottom one; a picture of a single row
            // is fully opaque.
            if (components == 4)
                p[3] = static_cast<unsigned char>(255 - y * 255 / std::max(height - 1, 1));
        }
    return pixels;
}

Bytes encodeChain(const Bytes& picture, int width, int height, int components, int quality = 1)
{
    // The chain is built from a copy, so the caller's picture stays as it was for later
    // comparison.
    Bytes copy = picture;
    TextureRtx chain;
    chain.setImage(copy.data(), width, height, components, false);
    TextureCtx ctx;
    ctx.setCompressionQualityLevel(quality);
    Bytes file;
    // A fatal assertion returns without a value, which a function returning Bytes cannot do, so
    // this check only records the failure.
    EXPECT_TRUE(ctx.encode(chain.getChain(), width, height, components, chain.getLevelCount(), file));
    return file;
}

// ---- Layout ----

TEST(TextureCtxTest, RgbChainIsDxt1WithoutTailWhenNotSquare)
{
    Bytes file = encodeChain(makePicture(64, 32, 3), 64, 32, 3);
    ASSERT_GE(file.size(), 20u);
    // The sides differ, so a file that stored width before height would fail here.
    EXPECT_EQ(word(file, 0), 32u);
    EXPECT_EQ(word(file, 4), 64u);
    EXPECT_EQ(word(file, 8), 3u);
    // Both sides halve down to 1 and the shorter one stays there: 64 x 32, 32 x 16, 16 x 8, 8 x 4,
    // 4 x 2, 2 x 1, 1 x 1.
    EXPECT_EQ(word(file, 12), 7u);
    EXPECT_EQ(Bytes(file.begin() + 16, file.begin() + 20), (Bytes{'D', 'X', 'T', '1'}));
    // 128 + 32 + 8 + 2 + 1 + 1 + 1 blocks of 8 bytes, nothing after them.
    EXPECT_EQ(file.size(), 20u + 173u * 8u);
}

TEST(TextureCtxTest, SquareRgbaChainEndsWithItsSmallestLevelsRaw)
{
    Bytes picture = makePicture(64, 64, 4);
    TextureRtx chain;
    chain.setImage(picture.data(), 64, 64, 4, false);
    ASSERT_EQ(chain.getLevelCount(), 7);
    TextureCtx ctx;
    Bytes file;
    ASSERT_TRUE(ctx.encode(chain.getChain(), 64, 64, 4, 7, file));
    EXPECT_EQ(Bytes(file.begin() + 16, file.begin() + 20), (Bytes{'D', 'X', 'T', '5'}));
    // 256 + 64 + 16 + 4 + 1 + 1 + 1 blocks of 16 bytes, then 21 pixels.
    ASSERT_EQ(file.size(), 20u + 343u * 16u + 21u * 4u);
    const unsigned char* chainEnd = chain.getChain() + chain.getChainSize();
    // The 21 pixels are the 4 x 4, 2 x 2 and 1 x 1 levels (16 + 4 + 1). They close the source
    // chain in the same order, so the last 84 bytes of both must match.
    EXPECT_EQ(Bytes(file.end() - 84, file.end()), Bytes(chainEnd - 84, chainEnd));
}

TEST(TextureCtxTest, ShortSquareChainsKeepOneOrFivePixels)
{
    for (int side : {1, 2}) {
        SCOPED_TRACE(side);
        Bytes picture = makePicture(side, side, 3);
        TextureRtx chain;
        chain.setImage(picture.data(), side, side, 3, false);
        Bytes file;
        TextureCtx ctx;
        ASSERT_TRUE(ctx.encode(chain.getChain(), side, side, 3, chain.getLevelCount(), file));
        // Side 1 has one level and one pixel; side 2 has two levels and 4 + 1 pixels, giving 20 +
        // 2 * 8 + 5 * 3 = 51 bytes. The whole chain is the tail in both cases.
        size_t tail = side == 1 ? 1 : 5;
        ASSERT_EQ(file.size(), 20u + size_t(chain.getLevelCount()) * 8u + tail * 3u);
        EXPECT_EQ(Bytes(file.end() - tail * 3, file.end()), Bytes(chain.getChain(), chain.getChain() + tail * 3));
    }
}

class TextureCtxFileTest : public testing::Test {
  protected:
    // A fatal failure in SetUp() keeps the test body from running, so no test works without the
    // file system and log.
    void SetUp() override { ASSERT_TRUE(engine.start(TestSystem::FileSystem | TestSystem::Log)); }
    // Looks on the disk directly, not through the engine's file system, so the answer doesn't
    // depend on the code being tested.
    bool exists(const String& name) const { return std::filesystem::exists((engine.userFolder() + "/" + name).c_str()); }
    TestEngine engine;
};

TEST_F(TextureCtxFileTest, RefusedArgumentsWriteNothing)
{
    // Larger than any chain the cases describe, so an argument that was wrongly accepted would
    // still read inside the buffer.
    Bytes chain(256 * 256 * 4 * 2, 128);
    struct Case {
        const char* what;
        int width, height, components, levels;
    };
    // Each case breaks one rule: a side that is not a power of two, an empty side, an unsupported
    // component count, no levels, or an eighth level where 64 x 64 ends after seven.
    const Case cases[] = {
        {"width 48", 48, 64, 3, 7},      {"zero height", 64, 0, 3, 1},  {"two components", 64, 64, 2, 7},
        {"no level", 64, 64, 4, 0},      {"more levels than the chain", 64, 64, 4, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TextureCtx ctx;
        EXPECT_FALSE(ctx.save(chain.data(), c.width, c.height, c.components, c.levels, "Textures/bad.ctx",
                              DirWritableUser));
        EXPECT_FALSE(exists("Textures/bad.ctx"));
    }
}

TEST_F(TextureCtxFileTest, SavedFileLoadsThroughTheFileSystem)
{
    Bytes picture = makePicture(32, 32, 4);
    TextureRtx chain;
    chain.setImage(picture.data(), 32, 32, 4, false);
    TextureCtx writer;
    ASSERT_TRUE(writer.save(chain.getChain(), 32, 32, 4, chain.getLevelCount(), "Textures/saved.ctx",
                            DirWritableUser));
    Bytes expected;
    // The same chain is also encoded in memory, so the pixels read from disk can be compared with
    // a decode that never touched a file.
    ASSERT_TRUE(writer.encode(chain.getChain(), 32, 32, 4, chain.getLevelCount(), expected));

    TextureCtx reader;
    ASSERT_TRUE(reader.load("Textures/saved.ctx", DirWritableUser));
    EXPECT_EQ(reader.getWidth(), 32);
    EXPECT_EQ(reader.getHeight(), 32);
    EXPECT_EQ(reader.getComponents(), 4);
    EXPECT_EQ(reader.getLevelCount(), 6);
    EXPECT_EQ(reader.getBlockVariant(), TextureCtx::VariantDxt5);
    TextureCtx fromMemory;
    String why;
    ASSERT_TRUE(fromMemory.decode(expected.data(), expected.size(), why));
    EXPECT_EQ(reader.getPixels(), fromMemory.getPixels());

    // A missing file makes load() return false without logging an error; the count covers the
    // saving and loading above as well.
    EXPECT_FALSE(reader.load("Textures/missing.ctx", DirWritableUser));
    EXPECT_EQ(engine.log().count(LogErrorLevel), 0);
}

// ---- The encoder's choices ----

TEST(TextureCtxTest, OneColourBlockTakesTheTables)
{
    Bytes pixels;
    for (int i = 0; i < 16; ++i)
        pixels.insert(pixels.end(), {10, 20, 30});
    TextureCtx ctx;
    Bytes blocks;
    ctx.encodeLevel(pixels.data(), 4, 4, 3, TextureCtx::VariantDxt1, blocks);
    ASSERT_EQ(blocks.size(), 8u);
    // Tables: 10 -> (1, 2) and 30 -> (3, 5) in 5 bits, 20 -> (5, 5) in 6 bits;
    // the high ends come first so that the block has four colours.
    EXPECT_EQ(half(blocks, 0), (2 << 11) | (5 << 5) | 5);
    // An endpoint packs red into the top 5 bits, green into the middle 6 and blue into the low 5;
    // here the low ends are 1, 5 and 3.
    EXPECT_EQ(half(blocks, 2), (1 << 11) | (5 << 5) | 3);
    // With the larger endpoint first, index 3 means (c0 + 2 * c1) / 3. For red that is (16 + 2 *
    // 8) / 3 = 10, the source value.
    EXPECT_GE(half(blocks, 0), half(blocks, 2));
    // Every pixel takes the colour a third of the way from the low end.
    EXPECT_EQ(word(blocks, 4), 0xffffffffu);
}

TEST(TextureCtxTest, PixelBelowHalfAlphaMakesAThreeColourBlock)
{
    Bytes pixels;
    for (int i = 0; i < 16; ++i)
        pixels.insert(pixels.end(), {static_cast<unsigned char>(i * 16), 100, 50, 255});
    // Byte 23 is the alpha of pixel 5; 100 is below 128, while the other pixels stay at 255.
    pixels[5 * 4 + 3] = 100;
    TextureCtx ctx;
    Bytes blocks;
    ctx.encodeLevel(pixels.data(), 4, 4, 4, TextureCtx::VariantDxt1, blocks);
    ASSERT_EQ(blocks.size(), 8u);
    // A first endpoint no larger than the second selects the three-colour mode of DXT1, in which
    // index 3 is transparent.
    EXPECT_LE(half(blocks, 0), half(blocks, 2));
    uint32_t indices = word(blocks, 4);
    // Each pixel has two index bits, lowest first, so pixel 5 sits at bit 10. The opaque pixels
    // must avoid index 3 or they would vanish.
    EXPECT_EQ((indices >> 10) & 3, 3u);
    for (int p = 0; p < 16; ++p) {
        if (p != 5) {
            EXPECT_NE((indices >> (2 * p)) & 3, 3u) << p;
        }
    }
}

TEST(TextureCtxTest, OpaqueDxt5BlockHasOneAlpha)
{
    Bytes pixels;
    for (int i = 0; i < 16; ++i)
        pixels.insert(pixels.end(), {static_cast<unsigned char>(i * 9), 40, 200, 255});
    TextureCtx ctx;
    Bytes blocks;
    ctx.encodeLevel(pixels.data(), 4, 4, 4, TextureCtx::VariantDxt5, blocks);
    ASSERT_EQ(blocks.size(), 16u);
    EXPECT_EQ(blocks[0], 255);
    EXPECT_EQ(blocks[1], 255);
    // With both alpha ends at 255, index 0 already gives the right value, so the 48 index bits are
    // all zero.
    EXPECT_EQ(Bytes(blocks.begin() + 2, blocks.begin() + 8), Bytes(6, 0));
    // The colour part of a DXT5 block follows the 8 alpha bytes, with its endpoints at bytes 8 and
    // 10.
    EXPECT_GE(half(blocks, 8), half(blocks, 10));
}

TEST(TextureCtxTest, Dxt5AlphaIndicesPickTheNearestValue)
{
    // Alphas 0, 100 and 255: a0 = 0, a1 = 255; 100 is nearest (3 * 0 + 2 * 255 + 2) / 5 = 102 (index 3).
    Bytes pixels;
    for (int i = 0; i < 16; ++i)
        pixels.insert(pixels.end(), {50, 50, 50, static_cast<unsigned char>(i == 0 ? 0 : i == 1 ? 255 : 100)});
    TextureCtx ctx;
    Bytes blocks;
    ctx.encodeLevel(pixels.data(), 4, 4, 4, TextureCtx::VariantDxt5, blocks);
    // Storing 0 before 255 selects the six-value mode. The eight-value mode would offer 109 as its
    // nearest step to 100, which is further off than 102.
    EXPECT_EQ(blocks[0], 0);
    EXPECT_EQ(blocks[1], 255);
    uint64_t bits = 0;
    // Joins the six index bytes into one 48-bit number, lowest byte first, so pixel p has its
    // three bits at 3 * p.
    for (int i = 0; i < 6; ++i)
        bits |= uint64_t(blocks[2 + i]) << (8 * i);
    EXPECT_EQ(bits & 7, 0u);
    EXPECT_EQ((bits >> 3) & 7, 1u);
    for (int p = 2; p < 16; ++p)
        EXPECT_EQ((bits >> (3 * p)) & 7, 3u) << p;
}

// ---- Decoders ----

TEST(TextureCtxTest, EqualEndpointsDecodeAsThreeColoursAndTransparentBlack)
{
    Bytes file = header(4, 4, 4, 1, "DXT1");
    // Two equal endpoints of pure red: 31 in 5 bits, shifted up to 248. Equality is enough to
    // select the three-colour mode, so index 2 is their average and index 3 is transparent black.
    put16(file, 0xF800);
    put16(file, 0xF800);
    put32(file, 0xE4E4E4E4u); // indices 0, 1, 2, 3 in every row
    // The raw pixel that ends a one-level square file. Its values differ from those of the block,
    // from which the pixels expected below are taken.
    file.insert(file.end(), {1, 2, 3, 4});
    TextureCtx ctx;
    String why;
    ASSERT_TRUE(ctx.decode(file.data(), file.size(), why)) << why;
    const Bytes& pixels = ctx.getPixels();
    ASSERT_EQ(pixels.size(), 64u);
    EXPECT_EQ(Bytes(pixels.begin(), pixels.begin() + 16),
              (Bytes{248, 0, 0, 255, 248, 0, 0, 255, 248, 0, 0, 255, 0, 0, 0, 0}));
}

TEST(TextureCtxTest, DecodersExpandEveryVariant)
{
    struct Case {
        const char* what;
        const char* fourCC;
        int components;
        Bytes block;
        Bytes firstPixels; // pixels 0 to 3
    };
    // Each byte holds two 4-bit alphas, low half first: 0x10 gives 0 and 1, 0xF0 gives 0 and 15,
    // which become 0, 17, 0 and 255.
    Bytes dxt3 = {0x10, 0xF0, 0, 0, 0, 0, 0, 0};
    put16(dxt3, 0x001F);
    put16(dxt3, 0x0000);
    put32(dxt3, 0xE4E4E4E4u);
    Bytes dxt5 = {200, 100, 0x88, 0x06, 0, 0, 0, 0}; // indices 0, 1, 2, 3 for pixels 0..3
    put16(dxt5, 0x07E0);
    put16(dxt5, 0x0000);
    put32(dxt5, 0);
    // The bytes 0xF0, 0x03 form 0x03F0, whose lowest groups of three bits are 0, 6, 7 and 1; they
    // pick 100, 0, 255 and 200.
    Bytes dxt5Six = {100, 200, 0xF0, 0x03, 0, 0, 0, 0}; // indices 0, 6, 7, 1
    put16(dxt5Six, 0x0000);
    put16(dxt5Six, 0x0000);
    put32(dxt5Six, 0);
    Bytes dxt1 = {};
    put16(dxt1, 0xFFFF);
    put16(dxt1, 0x0000);
    put32(dxt1, 0xE4E4E4E4u);
    const Case cases[] = {
        // Four colours: c0, c1, (2 c0 + c1) / 3, (c0 + 2 c1) / 3 of the 5- and 6-bit values shifted up.
        {"four-colour DXT1 without alpha", "DXT1", 3, dxt1, {248, 252, 248, 0, 0, 0, 165, 168, 165, 82, 84, 82}},
        // 4-bit alpha times 17; colours always four.
        {"DXT3", "DXT3", 4, dxt3, {0, 0, 248, 0, 0, 0, 0, 17, 0, 0, 165, 0, 0, 0, 82, 255}},
        // a0 > a1: eight values, (6 a0 + a1 + 3) / 7 = 186 and (5 a0 + 2 a1 + 3) / 7 = 171.
        {"eight-value DXT5", "DXT5", 4, dxt5, {0, 252, 0, 200, 0, 252, 0, 100, 0, 252, 0, 186, 0, 252, 0, 171}},
        // a0 <= a1: six values, then 0 and 255.
        {"six-value DXT5", "DXT5", 4, dxt5Six, {0, 0, 0, 100, 0, 0, 0, 0, 0, 0, 0, 255, 0, 0, 0, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes file = header(4, 4, c.components, 1, c.fourCC);
        file.insert(file.end(), c.block.begin(), c.block.end());
        // A 4 x 4 file is square, so one raw pixel follows the block; zeros do, since only the
        // first row is compared.
        file.insert(file.end(), size_t(c.components), 0);
        TextureCtx ctx;
        String why;
        ASSERT_TRUE(ctx.decode(file.data(), file.size(), why)) << why;
        const Bytes& pixels = ctx.getPixels();
        ASSERT_EQ(pixels.size(), size_t(16 * c.components));
        // Three-component cases list 12 bytes and the others 16, so the compared range takes its
        // length from the case.
        EXPECT_EQ(Bytes(pixels.begin(), pixels.begin() + c.firstPixels.size()), c.firstPixels);
    }
}

// ---- The single-colour tables ----

TEST(TextureCtxTest, CompiledTablesFollowTheirRule)
{
    struct Example {
        int bits, value, low, high;
    };
    // Low and high are endpoint values before they are widened. In 5 bits, value 2 takes 0 and 1:
    // (2 * 0 + 8) / 3 = 2.
    const Example examples[] = {{5, 0, 0, 0},  {5, 2, 0, 1},  {5, 7, 1, 1},   {5, 255, 31, 31},
                                {6, 1, 0, 1},  {6, 4, 1, 1},  {6, 10, 1, 5},  {6, 250, 62, 63}};
    for (const Example& e : examples) {
        int low, high;
        TextureCtx::getSingleColorPair(e.value, e.bits, low, high);
        EXPECT_EQ(low, e.low) << e.bits << " bits, " << e.value;
        EXPECT_EQ(high, e.high) << e.bits << " bits, " << e.value;
    }
    for (int bits : {5, 6}) {
        for (int v = 0; v < 256; ++v) {
            int low, high, ruleLow, ruleHigh;
            TextureCtx::getSingleColorPair(v, bits, low, high);
            // The search takes the number of endpoint values, 32 or 64, where the table lookup
            // above takes the number of bits.
            TextureCtx::findSingleColorPair(v, 1 << bits, ruleLow, ruleHigh);
            EXPECT_EQ(low, ruleLow) << bits << " bits, " << v;
            EXPECT_EQ(high, ruleHigh) << bits << " bits, " << v;
        }
    }
}

TEST(TextureCtxTest, PrintedTablesListEveryValue)
{
    // The capture must exist before the tables are printed, or their lines would not be collected.
    LogCapture log;
    TextureCtx::printSingleColorTables();
    std::vector<String> lines = log.texts(LogPlain);
    ASSERT_EQ(lines.size(), 514u);
    // Each table is a heading and 256 lines, so value v is at 1 + v in the first table and at 258
    // + v in the second.
    EXPECT_EQ(lines[0], "5 bit table\n");
    EXPECT_EQ(lines[1 + 2], "\t0, 1,\n");
    EXPECT_EQ(lines[1 + 255], "\t31, 31,\n");
    EXPECT_EQ(lines[257], "6 bit table\n");
    EXPECT_EQ(lines[258 + 10], "\t1, 5,\n");
    // The total over all kinds of message equals the plain lines, so nothing else was logged.
    EXPECT_EQ(log.size(), 514u);
}

// ---- Round trips ----

// Every decoded channel stays within the range of its block's source
// values, widened by the 5- and 6-bit rounding; alpha within a tenth of the
// block's alpha range.
void expectWithinBlockBounds(const Bytes& source, const Bytes& decoded, int w, int h, int components)
{
    int failures = 0;
    for (int by = 0; by < h; by += 4)
        for (int bx = 0; bx < w; bx += 4)
            for (int c = 0; c < components; ++c) {
                // The range starts inside out, so the first pixel of the block sets both ends.
                int low = 255, high = 0;
                // Levels narrower or lower than a block have only part of one, so the loops stop
                // at the picture's edge.
                for (int y = by; y < std::min(by + 4, h); ++y)
                    for (int x = bx; x < std::min(bx + 4, w); ++x) {
                        low = std::min<int>(low, source[(size_t(y) * w + x) * components + c]);
                        high = std::max<int>(high, source[(size_t(y) * w + x) * components + c]);
                    }
                for (int y = by; y < std::min(by + 4, h); ++y)
                    for (int x = bx; x < std::min(bx + 4, w); ++x) {
                        size_t at = (size_t(y) * w + x) * components + c;
                        int value = decoded[at];
                        bool inside;
                        // Alpha is held to its own source pixel: with a block range of 100 it may
                        // be off by 11. Colours need only stay within the block's range widened by
                        // 8, one step of a 5-bit channel.
                        if (c == 3)
                            inside = std::abs(value - source[at]) <= (high - low) / 10 + 1;
                        else
                            inside = value >= low - 8 && value <= high + 8;
                        // The counter moves only for a value out of bounds, and reporting stops
                        // after five, so a broken codec doesn't flood the output.
                        if (!inside && ++failures <= 5)
                            ADD_FAILURE() << "pixel (" << x << ", " << y << ") component " << c << ": " << value
                                          << " from " << int(source[at]) << ", block range " << low << ".."
                                          << high;
                    }
            }
}

TEST(TextureCtxTest, RoundTripsStayWithinTheBlockBounds)
{
    struct Case {
        int width, height, components, quality;
    };
    // The sizes include sides shorter than a block, square and oblong chains, both component
    // counts, and the lowest quality level.
    const Case cases[] = {{1, 1, 3, 1},    {1, 1, 4, 1},  {2, 2, 3, 1},   {4, 4, 4, 1},   {8, 8, 3, 1},
                          {16, 16, 4, 1},  {64, 32, 3, 1}, {32, 64, 4, 1}, {1, 8, 3, 1},   {16, 2, 4, 1},
                          {256, 256, 4, 1}, {128, 128, 3, 1}, {64, 64, 3, 0}, {64, 64, 4, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " x " << c.components << " quality "
                                        << c.quality);
        Bytes picture = makePicture(c.width, c.height, c.components);
        TextureRtx chain;
        chain.setImage(picture.data(), c.width, c.height, c.components, false);
        Bytes file = encodeChain(picture, c.width, c.height, c.components, c.quality);
        TextureCtx ctx;
        String why;
        ASSERT_TRUE(ctx.decode(file.data(), file.size(), why)) << why;
        ASSERT_EQ(ctx.getLevelCount(), chain.getLevelCount());
        ASSERT_EQ(ctx.getPixels().size(), chain.getChainSize());
        // Each level against its own source level.
        int w = c.width, h = c.height;
        size_t offset = 0;
        for (int level = 0; level < chain.getLevelCount(); ++level) {
            SCOPED_TRACE(testing::Message() << "level " << level);
            size_t bytes = size_t(w) * h * c.components;
            Bytes source(chain.getChain() + offset, chain.getChain() + offset + bytes);
            // The decoded pixels follow the layout of the source chain, so one offset cuts the
            // same level out of both.
            Bytes decoded(ctx.getPixels().begin() + offset, ctx.getPixels().begin() + offset + bytes);
            expectWithinBlockBounds(source, decoded, w, h, c.components);
            offset += bytes;
            // The shorter side stays at 1 while the longer goes on halving; without the floor, the
            // last levels of an oblong chain would have no pixels.
            w = std::max(w / 2, 1);
            h = std::max(h / 2, 1);
        }
        // Square files keep their smallest levels exactly.
        if (c.width == c.height) {
            size_t tail = size_t(TextureCtx::getTailPixelCount(chain.getLevelCount())) * c.components;
            const unsigned char* end = chain.getChain() + chain.getChainSize();
            EXPECT_EQ(Bytes(file.end() - tail, file.end()), Bytes(end - tail, end));
        }
    }
}

TEST(TextureCtxTest, ALargeLevelEncodesAsItsStripsOneAfterAnother)
{
    // A large level is encoded in bands side by side; its blocks must be
    // those of the level's strips encoded one at a time, in order.
    for (int components : {3, 4}) {
        SCOPED_TRACE(components);
        // Sixteen rows are four whole rows of blocks, so cutting the level into 32 strips splits
        // no block.
        const int width = 512, height = 512, stripRows = 16;
        Bytes picture = makePicture(width, height, components);
        const int variant = components == 4 ? TextureCtx::VariantDxt5 : TextureCtx::VariantDxt1;
        TextureCtx codec;
        Bytes whole;
        codec.encodeLevel(picture.data(), width, height, components, variant, whole);
        Bytes strips;
        // encodeLevel() appends to its output, so the blocks of successive strips collect in one
        // array in picture order.
        for (int y = 0; y < height; y += stripRows)
            codec.encodeLevel(picture.data() + size_t(y) * width * components, width, stripRows, components, variant,
                              strips);
        ASSERT_EQ(whole.size(), size_t(width / 4) * (height / 4) * (components == 4 ? 16 : 8));
        EXPECT_TRUE(whole == strips);
    }
}

// Walks the length of a, so b must be at least as long. The bytes are subtracted as ints, so a
// negative difference squares correctly.
double squaredError(const Bytes& a, const Bytes& b)
{
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i)
        sum += double(int(a[i]) - int(b[i])) * double(int(a[i]) - int(b[i]));
    return sum;
}

TEST(TextureCtxTest, HigherQualityNeverLosesToTheSimplerSearch)
{
    Bytes picture = makePicture(64, 64, 3);
    double errors[3];
    for (int quality = 0; quality <= 2; ++quality) {
        TextureCtx ctx;
        ctx.setCompressionQualityLevel(quality);
        Bytes file;
        // A one-level chain is just the picture itself, so the errors compare the search on
        // full-size blocks without smaller levels adding to them.
        ASSERT_TRUE(ctx.encode(picture.data(), 64, 64, 3, 1, file));
        String why;
        ASSERT_TRUE(ctx.decode(file.data(), file.size(), why));
        errors[quality] = squaredError(picture, ctx.getPixels());
    }
    EXPECT_LE(errors[1], errors[0]);
    // Quality 1 may not exceed the error of quality 0 at all, but quality 2 is allowed one per
    // cent above quality 1.
    EXPECT_LE(errors[2], errors[1] * 1.01);
}

} // namespace ctxtest
