// Texture files as the texture loaders read them for upload: the TGA checks
// and where the pixels start, the small levels of square ".rtx" and ".ctx"
// files, and hostile files (cut short, or with a lying header) refused with
// an error line naming the file, never read past their end.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "render/texture/TextureCtx.h"
#include "render/texture/TextureFileImage.h"
#include "render/texture/TextureRtx.h"
#include "render/texture/TgaImage.h"
#include "support/TestEngine.h"

namespace texturefileimagetest {

using Bytes = std::vector<unsigned char>;

// Low byte first, over two bytes that must exist. Sides of 0x8000 and above are negative as signed
// 16-bit numbers: 0xFFC0 is stored as C0 FF and reads as -64.
void put16(Bytes& bytes, size_t at, int value)
{
    bytes[at] = static_cast<unsigned char>(value & 255);
    bytes[at + 1] = static_cast<unsigned char>((value >> 8) & 255);
}

// The same for the 32-bit header words of the raw and compressed files, again without growing the
// vector.
void put32(Bytes& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<unsigned char>(value >> (8 * i));
}

// A true-colour TGA file whose pixel i holds bytes (i, i + 1, i + 2[, i + 3])
// in file (BGR) order.
Bytes makeTga(int width, int height, int bits, int idLength = 0)
{
    // The 18 header bytes start at zero, so fields not set below, such as the colour map type, say
    // "none". The ID field sits between header and pixels.
    Bytes file(18 + size_t(idLength), 0);
    file[0] = static_cast<unsigned char>(idLength);
    // Type 2 is uncompressed true colour. The cases below turn it into other types to be refused.
    file[2] = 2;
    put16(file, 12, width);
    put16(file, 14, height);
    file[16] = static_cast<unsigned char>(bits);
    // The filler differs from the first pixels (0, 1, 2 and so on), so a reader that takes the ID
    // field for pixels gets wrong colours.
    for (int i = 0; i < idLength; ++i)
        file[18 + i] = 0xEE;
    const int components = bits / 8;
    for (int i = 0; i < width * height; ++i)
        for (int c = 0; c < components; ++c)
            file.push_back(static_cast<unsigned char>(i + c));
    return file;
}

// Depends on its arguments alone. That lets chainLevelAsRgba build the same picture again and know
// what rtxFile and ctxFile put into their files.
Bytes picture(int width, int height, int components)
{
    Bytes pixels(size_t(width) * height * components);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<unsigned char>(i * 29 + i / 3);
    return pixels;
}

Bytes rtxFile(int width, int height, int components)
{
    Bytes pixels = picture(width, height, components);
    TextureRtx rtx;
    rtx.setImage(pixels.data(), width, height, components, false);
    return rtx.encode();
}

// A negative level count stands for the full chain down to 1 x 1, 7 levels for a side of 64.
Bytes ctxFile(int side, int components, int levelCount = -1)
{
    Bytes pixels = picture(side, side, components);
    TextureRtx rtx;
    rtx.setImage(pixels.data(), side, side, components, false);
    TextureCtx ctx;
    Bytes file;
    ctx.encode(rtx.getChain(), side, side, components, levelCount < 0 ? rtx.getLevelCount() : levelCount,
               file);
    return file;
}

// The level of a chain as the small levels hold it: RGBA.
Bytes chainLevelAsRgba(int width, int height, int components, int level)
{
    Bytes pixels = picture(width, height, components);
    TextureRtx rtx;
    rtx.setImage(pixels.data(), width, height, components, false);
    // The byte count of the first levels is also the offset of the next one. For 4 x 4 x 4, level
    // 1 starts at byte 64 and level 2 at byte 80.
    const unsigned char* at = rtx.getChain() + TextureRtx::getChainBytes(width, height, components, level);
    // A side halves per level but stays at least 1, so 64 >> 5 gives 2 and a narrow picture does
    // not end up with a side of 0.
    const int w = std::max(width >> level, 1);
    const int h = std::max(height >> level, 1);
    Bytes rgba;
    for (int i = 0; i < w * h; ++i) {
        rgba.insert(rgba.end(), at + i * components, at + i * components + 3);
        // Pictures without alpha become opaque, as the small levels are RGBA whatever the file
        // holds.
        rgba.push_back(components == 4 ? at[i * components + 3] : 255);
    }
    return rgba;
}

class TextureFileImageTest : public testing::Test {
  protected:
    // The log is enough here: the readers are handed bytes in memory and a name for their
    // messages.
    void SetUp() override { ASSERT_TRUE(engine.start(TestSystem::Log)); }
    std::vector<String> errors() { return engine.log().texts(LogErrorLevel); }
    TestEngine engine;
};

// One edit of a good 64 x 64 x 32-bit file, with the exact lines it has to cause.
struct TgaCase {
    const char* what;
    std::function<void(Bytes&)> change;
    std::vector<const char*> messages; // every error line, in order; empty: accepted
};

TEST_F(TextureFileImageTest, TgaChecksReportEveryFailureWithTheFileName)
{
    const char* type = "Incorrect image type in file Textures/t.tga\n";
    const char* colorMap = "Incorrect color map type in file Textures/t.tga\n";
    const char* pixelSize = "Incorrect pixel size in file Textures/t.tga\n";
    const char* imageSize = "Incorrect image size in file Textures/t.tga\n";
    const char* notEnough = "Not enough pixel data in file Textures/t.tga\n";
    const char* header = "Incomplete header in file Textures/t.tga\n";
    // The good file has 18 + 16384 = 16402 bytes. Header faults are collected, so a wrong type and
    // a wrong colour map give two lines. A bad side gives no extra line about missing pixels. One
    // ID byte moves the end of the pixels to 16403, one too far. Sides of 32767 need 4,294,705,156
    // bytes, which would wrap to -262140 in a signed 32-bit product and seem to fit, so the size
    // must be worked out in a wider type.
    const TgaCase cases[] = {
        {"a plain 32-bit image", [](Bytes&) {}, {}},
        {"run-length encoded", [](Bytes& b) { b[2] = 10; }, {type}},
        {"colour-mapped with a map", [](Bytes& b) { b[1] = 1, b[2] = 1; }, {type, colorMap}},
        {"16 bits per pixel", [](Bytes& b) { b[16] = 16; }, {pixelSize}},
        {"16,000 bytes for 64 x 64 x 4", [](Bytes& b) { b.resize(16000); }, {notEnough}},
        {"one byte short", [](Bytes& b) { b.pop_back(); }, {notEnough}},
        {"the ID field pushes the pixels out", [](Bytes& b) { b[0] = 1; }, {notEnough}},
        {"shorter than its header", [](Bytes& b) { b.resize(17); }, {header}},
        {"empty", [](Bytes& b) { b.clear(); }, {header}},
        {"width 0", [](Bytes& b) { put16(b, 12, 0); }, {imageSize}},
        {"negative height", [](Bytes& b) { put16(b, 14, 0xFFC0); }, {imageSize}},
        {"negative width and a bad type",
         [](Bytes& b) { put16(b, 12, 0x8000), b[2] = 3; },
         {type, imageSize}},
        {"sides as large as they go",
         [](Bytes& b) { put16(b, 12, 0x7FFF), put16(b, 14, 0x7FFF); },
         {notEnough}},
    };
    for (const TgaCase& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes file = makeTga(64, 64, 32);
        c.change(file);
        engine.log().clear();
        TextureFileImage image;
        const bool read = TextureFileImage::readTga("Textures/t.tga", file.data(), int(file.size()), image);
        // The reader succeeds exactly when no message is expected.
        EXPECT_EQ(read, c.messages.empty());
        std::vector<String> expected(c.messages.begin(), c.messages.end());
        // Whole lists are compared, so a missing line, an extra one or a different order fails.
        EXPECT_EQ(errors(), expected);
    }
}

TEST_F(TextureFileImageTest, TgaPixelsFollowTheIdFieldAndTurnToRgbInPlace)
{
    struct Shape {
        int width, height, bits, idLength;
    };
    // A row of 3 pixels at 24 bits takes 9 bytes, so padding rows to 4 would show. 255 is the
    // longest ID field its one-byte length can give.
    const Shape shapes[] = {{3, 2, 24, 0}, {2, 2, 32, 0}, {3, 1, 24, 4}, {1, 3, 32, 255}};
    for (const Shape& s : shapes) {
        SCOPED_TRACE(testing::Message()
                     << s.width << " x " << s.height << " x " << s.bits << ", ID " << s.idLength);
        Bytes file = makeTga(s.width, s.height, s.bits, s.idLength);
        TextureFileImage image;
        // The file is passed as writable memory because its pixels are reordered where they lie.
        ASSERT_TRUE(TextureFileImage::readTga("t.tga", file.data(), int(file.size()), image));
        const int components = s.bits / 8;
        // The image points into the caller's buffer and holds no copy of the pixels, so the buffer
        // has to outlive it.
        ASSERT_EQ(image.levels, file.data() + 18 + s.idLength) << "pixels start after the ID field";
        EXPECT_EQ(image.format, components == 4 ? TextureLevelFormat::Rgba : TextureLevelFormat::Rgb);
        EXPECT_EQ(image.levelCount, 1);
        EXPECT_EQ(image.getWidth(), s.width);
        EXPECT_EQ(image.getHeight(), s.height);
        EXPECT_EQ(image.header.idLength, s.idLength);
        // Pixel 1 lies in the file as 1, 2, 3 (blue, green, red) and has to come out as 3, 2, 1.
        // Alpha, the fourth byte, stays in place.
        for (int i = 0; i < s.width * s.height; ++i) {
            const unsigned char* p = image.levels + i * components;
            EXPECT_EQ(p[0], (i + 2) & 255) << "red of pixel " << i;
            EXPECT_EQ(p[1], (i + 1) & 255) << "green of pixel " << i;
            EXPECT_EQ(p[2], i & 255) << "blue of pixel " << i;
            if (components == 4) {
                EXPECT_EQ(p[3], (i + 3) & 255) << "alpha of pixel " << i;
            }
        }
        // A TGA file has a single level, so there are no small levels to hand out.
        EXPECT_TRUE(image.level1x1.empty());
    }
    EXPECT_TRUE(errors().empty());
}

TEST_F(TextureFileImageTest, SquareRtxFilesGiveTheirSmallLevelsAsRgba)
{
    struct Case {
        int width, height, components;
        bool has4, has2, has1;
        int level4, level2, level1; // chain level of each small level
    };
    // For a side of 64 the levels 4, 5 and 6 measure 4, 2 and 1. The 128 x 64 picture is not
    // square and gives no small levels. Where a level is absent its index is an unused 0.
    const Case cases[] = {
        {4, 4, 4, true, true, true, 0, 1, 2},   {4, 4, 3, true, true, true, 0, 1, 2},
        {64, 64, 3, true, true, true, 4, 5, 6}, {128, 64, 4, false, false, false, 0, 0, 0},
        {2, 2, 4, false, true, true, 0, 0, 1},  {1, 1, 3, false, false, true, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " x " << c.components);
        Bytes file = rtxFile(c.width, c.height, c.components);
        TextureFileImage image;
        ASSERT_TRUE(TextureFileImage::readRtx("t.rtx", file.data(), int(file.size()), image));
        EXPECT_EQ(image.header.bitsPerPixel, c.components == 4 ? 32 : 24);
        // The expected count comes from the same chain rule the file was written with: 3 levels
        // for 4 x 4 and 8 for 128 x 64.
        EXPECT_EQ(image.levelCount, TextureRtx::getChainLength(c.width, c.height));
        // The levels are read in place, straight after the 16-byte header.
        EXPECT_EQ(image.levels, file.data() + 16);
        // An empty vector is how the image says that a small level does not exist. Presence is
        // checked first, and contents where there are some.
        EXPECT_EQ(!image.level4x4.empty(), c.has4);
        EXPECT_EQ(!image.level2x2.empty(), c.has2);
        EXPECT_EQ(!image.level1x1.empty(), c.has1);
        if (c.has4) {
            EXPECT_EQ(image.level4x4, chainLevelAsRgba(c.width, c.height, c.components, c.level4));
        }
        if (c.has2) {
            EXPECT_EQ(image.level2x2, chainLevelAsRgba(c.width, c.height, c.components, c.level2));
        }
        if (c.has1) {
            EXPECT_EQ(image.level1x1, chainLevelAsRgba(c.width, c.height, c.components, c.level1));
        }
    }
}

TEST_F(TextureFileImageTest, SquareCtxFilesGiveTheirSmallLevelsFromTheRawTail)
{
    struct Case {
        int side, components, levelCount;
        TextureLevelFormat format;
        bool has4, has2;
    };
    // The component count picks the format: 4 gives DXT5 and 3 gives DXT1. A side of 2 has no 4 x
    // 4 level, and a side of 1 has its 1 x 1 level alone.
    const Case cases[] = {
        {64, 4, 7, TextureLevelFormat::Dxt5, true, true},
        {64, 3, 7, TextureLevelFormat::Dxt1, true, true},
        {2, 4, 2, TextureLevelFormat::Dxt5, false, true},
        {1, 3, 1, TextureLevelFormat::Dxt1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.side << " x " << c.components);
        Bytes file = ctxFile(c.side, c.components);
        TextureFileImage image;
        ASSERT_TRUE(TextureFileImage::readCtx("t.ctx", file.data(), int(file.size()), image));
        EXPECT_EQ(image.format, c.format);
        EXPECT_EQ(image.levelCount, c.levelCount);
        // 32 bits even for three components, unlike the raw file, which reports 24 for them.
        EXPECT_EQ(image.header.bitsPerPixel, 32);
        EXPECT_EQ(image.levels, file.data() + 20);
        // The small levels are counted from the end of the chain. With 7 levels they are 4, 5 and
        // 6; with a side of 2 the last is 1 and the 2 x 2 level is level 0.
        const int last = c.levelCount - 1;
        EXPECT_EQ(!image.level4x4.empty(), c.has4);
        EXPECT_EQ(!image.level2x2.empty(), c.has2);
        if (c.has4) {
            // Exact equality holds because these texels come from the raw tail. Decoded DXT blocks
            // would only come close to the picture.
            EXPECT_EQ(image.level4x4, chainLevelAsRgba(c.side, c.side, c.components, last - 2));
        }
        if (c.has2) {
            EXPECT_EQ(image.level2x2, chainLevelAsRgba(c.side, c.side, c.components, last - 1));
        }
        // Checked without a condition, as all four square files reach 1 x 1.
        EXPECT_EQ(image.level1x1, chainLevelAsRgba(c.side, c.side, c.components, last));
    }
    // A non-square file has no tail.
    Bytes pixels = picture(64, 32, 3);
    TextureRtx rtx;
    rtx.setImage(pixels.data(), 64, 32, 3, false);
    TextureCtx ctx;
    Bytes file;
    // 64 x 32 still encodes and reads back, but its small levels stay empty.
    ASSERT_TRUE(ctx.encode(rtx.getChain(), 64, 32, 3, rtx.getLevelCount(), file));
    TextureFileImage image;
    ASSERT_TRUE(TextureFileImage::readCtx("t.ctx", file.data(), int(file.size()), image));
    EXPECT_TRUE(image.level1x1.empty());
}

TEST(TextureFileImageSizes, LevelBytesCountWholeBlocks)
{
    struct Case {
        TextureLevelFormat format;
        int w, h;
        size_t bytes;
    };
    // A block covers 4 x 4 texels and a part of one counts whole: 8 bytes in DXT1, 16 in DXT3 and
    // DXT5. So 2 x 2 in DXT1 takes 8 bytes, 8 x 4 in DXT3 two blocks or 32, and 64 x 64 in DXT1
    // 256 blocks or 2048. Uncompressed rows have no padding: 3 RGB texels are 9 bytes.
    const Case cases[] = {
        {TextureLevelFormat::Dxt1, 2, 2, 8},  {TextureLevelFormat::Dxt5, 1, 1, 16},
        {TextureLevelFormat::Dxt3, 8, 4, 32}, {TextureLevelFormat::Dxt1, 64, 64, 2048},
        {TextureLevelFormat::Rgb, 3, 1, 9},   {TextureLevelFormat::Rgba, 2, 2, 16},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextureFileImage::getLevelBytes(c.format, c.w, c.h), c.bytes)
            << int(c.format) << " " << c.w << " x " << c.h;
}

// Every shorter prefix of a good file, and headers that claim more than
// the file holds, are refused with one error line naming the file. Each
// file sits in a buffer of exactly its size, so a read past it is a read
// past the allocation (caught under AddressSanitizer).
TEST_F(TextureFileImageTest, CutAndLyingFilesAreRefusedWithOneLine)
{
    using Reader = std::function<bool(unsigned char*, int, TextureFileImage&)>;
    // One file format: a good file, its reader behind a common signature, and edits that make its
    // header lie.
    struct Kind {
        const char* name;
        Bytes good;
        Reader read;
        std::vector<std::function<void(Bytes&)>> lies;
    };
    // The TGA file has 18 + 2 + 45 = 65 bytes, while width 6 needs 74 and 32 bits need 80. The 8 x
    // 8 chains have 4 levels, so 5 and 9 are too many. Other lies give component counts that do
    // not exist, no level at all, or a side of 12, which is no power of two.
    const Kind kinds[] = {
        {"t.tga",
         makeTga(5, 3, 24, 2),
         [](unsigned char* d, int n, TextureFileImage& i) {
             return TextureFileImage::readTga("t.tga", d, n, i);
         },
         {[](Bytes& b) { put16(b, 12, 6); }, [](Bytes& b) { put16(b, 14, 300); },
          [](Bytes& b) { b[16] = 32; }}},
        {"t.rtx",
         rtxFile(8, 8, 4),
         [](unsigned char* d, int n, TextureFileImage& i) {
             return TextureFileImage::readRtx("t.rtx", d, n, i);
         },
         {[](Bytes& b) { put32(b, 0, 16); }, [](Bytes& b) { put32(b, 12, 5); },
          [](Bytes& b) { put32(b, 8, 2); }, [](Bytes& b) { put32(b, 12, 0); }}},
        {"t.ctx",
         ctxFile(8, 4),
         [](unsigned char* d, int n, TextureFileImage& i) {
             return TextureFileImage::readCtx("t.ctx", d, n, i);
         },
         {[](Bytes& b) { put32(b, 0, 32); }, [](Bytes& b) { put32(b, 4, 12); },
          [](Bytes& b) { put32(b, 12, 9); }, [](Bytes& b) { put32(b, 8, 7); }}},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        std::vector<Bytes> hostile;
        // Starts with the empty file and stops one byte before the good one.
        for (size_t length = 0; length < kind.good.size(); ++length)
            hostile.emplace_back(kind.good.begin(), kind.good.begin() + long(length));
        for (const auto& lie : kind.lies) {
            // The copy goes into the list first and is spoiled there, so the good file stays
            // intact for the last check.
            hostile.push_back(kind.good);
            lie(hostile.back());
        }
        for (const Bytes& file : hostile) {
            SCOPED_TRACE(testing::Message() << file.size() << " bytes");
            // A plain allocation has no spare capacity behind the data, as a vector may have. An
            // empty file still gets one byte.
            std::unique_ptr<unsigned char[]> exact(new unsigned char[file.size() + (file.empty() ? 1 : 0)]);
            std::copy(file.begin(), file.end(), exact.get());
            engine.log().clear();
            TextureFileImage image;
            EXPECT_FALSE(kind.read(exact.get(), int(file.size()), image));
            // Has to stop the test when there is no line, because the next line reads the first
            // one.
            ASSERT_EQ(errors().size(), 1u);
            EXPECT_NE(errors()[0].find(kind.name), String::npos) << errors()[0];
        }
        // The good file itself passes without a line.
        Bytes file = kind.good;
        engine.log().clear();
        TextureFileImage image;
        // Runs on a copy: the kind is const, and the TGA reader writes into the buffer it is
        // given.
        EXPECT_TRUE(kind.read(file.data(), int(file.size()), image));
        EXPECT_TRUE(errors().empty());
    }
}

// The maps read the small levels of the textures they paint, through the
// texture cache the program builds at start-up: a shipped map texture,
// compressed as the cache does and read back as the loader does, keeps
// opaque, coloured 4 x 4, 2 x 2 and 1 x 1 levels (the mini-map draws their
// alpha).
TEST(ShippedMapTextureTest, CachedLevelsAreOpaqueAndColoured)
{
    for (const char* name : {"planet", "star", "station", "crate", "debris", "bulkhead"}) {
        SCOPED_TRACE(name);
        TgaImage image;
        ASSERT_TRUE(image.load(shippedPack() + "/Textures/Maps/" + name + ".tga", true));
        TextureRtx chain;
        // True swaps red and blue while the chain is built, and it does so in the pixels of the
        // loaded image too.
        chain.setImage(image.getPixels(), image.getWidth(), image.getHeight(), image.getComponents(), true);
        Bytes ctx;
        TextureCtx compressor;
        ASSERT_TRUE(compressor.encode(chain.getChain(), chain.getWidth(), chain.getHeight(), chain.getComponents(),
                                      chain.getLevelCount(), ctx));
        TextureFileImage read;
        // The result keeps pointers into the compressed bytes, which live as long as it does in
        // this loop.
        ASSERT_TRUE(TextureFileImage::readCtx(name, ctx.data(), static_cast<int>(ctx.size()), read));
        for (const Bytes* level : {&read.level4x4, &read.level2x2, &read.level1x1}) {
            // An empty level would skip the loop below and pass unseen, so it ends the test here.
            ASSERT_FALSE(level->empty());
            for (size_t i = 0; i < level->size(); i += 4) {
                // Textures without alpha read back as 255 anyway, so this matters for those with
                // four components, where one clear texel in the picture can lower the mean of a
                // small level.
                EXPECT_EQ((*level)[i + 3], 255) << "texel " << i / 4 << " of a " << level->size() / 4 << "-texel level";
                // The sum is over 90 when red, green and blue average more than 30. The bytes are
                // added as ints, so nothing wraps.
                EXPECT_GT((*level)[i] + (*level)[i + 1] + (*level)[i + 2], 90) << "not near black";
            }
        }
    }
}

} // namespace texturefileimagetest
