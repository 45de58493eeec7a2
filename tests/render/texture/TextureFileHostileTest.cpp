// Texture files are outside input (a cache file cut short by a crash, a
// file dropped into the asset folder): a header that does not describe the
// bytes after it is refused with a log line, never read past.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <vector>

#include "core/FileSystem.h"
#include "render/texture/TextureCtx.h"
#include "render/texture/TextureRtx.h"
#include "support/TestEngine.h"

namespace texturehostile {

using Bytes = std::vector<unsigned char>;

// Stores the value low byte first over four bytes that must already exist, as the vector is not
// grown. 0xffff becomes ff ff 00 00. The lies below use it on the header words at offsets 0, 4, 8
// and 12.
void set32(Bytes& bytes, size_t offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<unsigned char>(value >> (8 * i));
}

// The bytes depend on the sizes alone, so a run can be repeated exactly. Values wrap at 256: byte
// 5 is 5 * 7 + 1 = 36.
Bytes picture(int side, int components)
{
    Bytes pixels(size_t(side) * side * components);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<unsigned char>(i * 7 + i / 5);
    return pixels;
}

// A 4 x 4 RGBA chain of 3 levels: 16 + 21 * 4 bytes.
Bytes validRtx()
{
    Bytes pixels = picture(4, 4);
    TextureRtx rtx;
    // The last argument, false, leaves red and blue where they are.
    rtx.setImage(pixels.data(), 4, 4, 4, false);
    return rtx.encode();
}

// An 8 x 8 chain of 4 levels in DXT5 (components 4) or DXT1 (3), with its tail.
Bytes validCtx(int components)
{
    Bytes pixels = picture(8, components);
    TextureRtx rtx;
    rtx.setImage(pixels.data(), 8, 8, components, false);
    TextureCtx ctx;
    Bytes file;
    // The file is compressed from the finished mip chain, so the raw chain has to be built first:
    // 8 x 8, 4 x 4, 2 x 2 and 1 x 1.
    ctx.encode(rtx.getChain(), 8, 8, components, rtx.getLevelCount(), file);
    return file;
}

// One way to spoil a good file: the change edits the bytes in place, and the text names the case
// when an expectation fails.
struct Lie {
    const char* what;
    std::function<void(Bytes&)> change;
};

class TextureFileHostileTest : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(engine.start(TestSystem::FileSystem | TestSystem::Log)); }
    // The name is relative to the user folder and has to lie in its Textures folder, the one
    // created here. The stream closes on return, so a load that follows sees all the bytes.
    void write(const String& name, const Bytes& bytes)
    {
        std::filesystem::create_directories((engine.userFolder() + "/Textures").c_str());
        std::ofstream out((engine.userFolder() + "/" + name).c_str(), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    TestEngine engine;
};

TEST_F(TextureFileHostileTest, LyingRtxHeadersAreRefused)
{
    Bytes valid = validRtx();
    // 16 + 4 + 1 = 21 texels of 4 bytes after a 16-byte header, 100 bytes in all. The lies are
    // built around this size.
    ASSERT_EQ(valid.size(), 16u + 21u * 4u);
    // Most lies spoil one header word. 0xffff and 0x8000 are negative when the low two bytes are
    // taken as a signed 16-bit number. Width 8 makes the three levels 8 x 4, 4 x 2 and 2 x 1: 42
    // texels or 168 bytes, where the file holds 84.
    const Lie lies[] = {
        {"shorter than the header", [](Bytes& b) { b.resize(10); }},
        {"zero width", [](Bytes& b) { set32(b, 0, 0); }},
        {"negative width", [](Bytes& b) { set32(b, 0, 0xffff); }},
        {"negative height", [](Bytes& b) { set32(b, 4, 0x8000); }},
        {"two components", [](Bytes& b) { set32(b, 8, 2); }},
        {"five components", [](Bytes& b) { set32(b, 8, 5); }},
        {"no level", [](Bytes& b) { set32(b, 12, 0); }},
        {"more levels than the chain", [](Bytes& b) { set32(b, 12, 4); }},
        {"huge level count", [](Bytes& b) { set32(b, 12, 0x80000000u); }},
        {"larger than its bytes", [](Bytes& b) { set32(b, 0, 8); }},
        {"last byte cut", [](Bytes& b) { b.pop_back(); }},
    };
    RtxLayout layout;
    String why;
    // The unchanged file has to pass first, or the refusals below would prove nothing about the
    // lies.
    ASSERT_TRUE(TextureRtx::readHeader(valid.data(), valid.size(), layout, why));
    for (const Lie& lie : lies) {
        SCOPED_TRACE(lie.what);
        // A new copy for each lie, so that lies do not add up.
        Bytes file = valid;
        lie.change(file);
        EXPECT_FALSE(TextureRtx::readHeader(file.data(), file.size(), layout, why));
        write("Textures/lie.rtx", file);
        // Cleared after the direct header check, so the counts below belong to the load alone.
        engine.log().clear();
        TextureRtx rtx;
        EXPECT_FALSE(rtx.load(engine.userFolder() + "/Textures/lie.rtx"));
        // A refused load leaves an empty object behind: no levels and a null chain.
        EXPECT_EQ(rtx.getLevelCount(), 0);
        EXPECT_EQ(rtx.getChain(), nullptr);
        EXPECT_EQ(engine.log().count(LogErrorLevel), 1);
        EXPECT_EQ(engine.log().countContaining("Textures/lie.rtx"), 1);
    }
}

TEST_F(TextureFileHostileTest, LyingCtxHeadersAreRefused)
{
    Bytes valid = validCtx(4);
    // Blocks per level are 4, 1, 1 and 1, since a level smaller than 4 x 4 still fills one block.
    // The tail repeats the 4 x 4, 2 x 2 and 1 x 1 levels uncompressed.
    ASSERT_EQ(valid.size(), 20u + 7u * 16u + 21u * 4u);
    // The height comes first here and the width second, the reverse of the raw file. A 6 x 8
    // picture takes no more blocks than 8 x 8, so width 6 is not refused for want of bytes. A 16 x
    // 16 one needs 16 + 4 + 1 + 1 = 22 blocks where the file has 7.
    const Lie lies[] = {
        {"shorter than the header", [](Bytes& b) { b.resize(19); }},
        {"zero height", [](Bytes& b) { set32(b, 0, 0); }},
        {"width 48", [](Bytes& b) { set32(b, 4, 48); }},
        {"width 6", [](Bytes& b) { set32(b, 4, 6); }},
        {"negative width", [](Bytes& b) { set32(b, 4, 0xffff); }},
        {"no components", [](Bytes& b) { set32(b, 8, 0); }},
        {"two components", [](Bytes& b) { set32(b, 8, 2); }},
        {"no level", [](Bytes& b) { set32(b, 12, 0); }},
        {"more levels than the chain", [](Bytes& b) { set32(b, 12, 5); }},
        {"larger than its bytes", [](Bytes& b) { set32(b, 0, 16), set32(b, 4, 16); }},
        {"tail cut", [](Bytes& b) { b.pop_back(); }},
        {"blocks cut", [](Bytes& b) { b.resize(20 + 6 * 16); }},
    };
    CtxLayout layout;
    String why;
    ASSERT_TRUE(TextureCtx::readHeader(valid.data(), valid.size(), layout, why));
    for (const Lie& lie : lies) {
        SCOPED_TRACE(lie.what);
        Bytes file = valid;
        lie.change(file);
        EXPECT_FALSE(TextureCtx::readHeader(file.data(), file.size(), layout, why));
        write("Textures/lie.ctx", file);
        engine.log().clear();
        TextureCtx ctx;
        // This loader takes a name and a directory, where the raw one above was given a full path.
        EXPECT_FALSE(ctx.load("Textures/lie.ctx", DirWritableUser));
        EXPECT_TRUE(ctx.getPixels().empty());
        EXPECT_EQ(engine.log().count(LogErrorLevel), 1);
        EXPECT_EQ(engine.log().countContaining("Textures/lie.ctx"), 1);
    }
}

TEST_F(TextureFileHostileTest, UnknownFourCCNeedsTheBytesOfDxt5)
{
    // A DXT1 file renamed to another variant claims twice its block bytes.
    Bytes file = validCtx(3);
    CtxLayout layout;
    String why;
    ASSERT_TRUE(TextureCtx::readHeader(file.data(), file.size(), layout, why));
    EXPECT_EQ(layout.variant, TextureCtx::VariantDxt1);
    // Byte 16 starts the FourCC. The file has 20 + 7 * 8 + 21 * 3 = 139 bytes, but with an unknown
    // code the blocks count 16 bytes each and 195 are needed.
    file[16] = 'A';
    EXPECT_FALSE(TextureCtx::readHeader(file.data(), file.size(), layout, why));
    // Zeros fill the file up to those 195 bytes. The header check now passes, and the unknown code
    // is taken as DXT5.
    file.resize(20 + 7 * 16 + 21 * 3);
    ASSERT_TRUE(TextureCtx::readHeader(file.data(), file.size(), layout, why));
    EXPECT_EQ(layout.variant, TextureCtx::VariantDxt5);
}

TEST(TextureFileTruncationTest, EveryCutFileIsRefused)
{
    // Each prefix in a buffer of its own size, so a read past it is a read
    // past the allocation (caught under AddressSanitizer).
    Bytes rtx = validRtx();
    // Stops one byte before the full size. At size 0 the data pointer may be null, so the reader
    // has to look at the size before the bytes.
    for (size_t size = 0; size < rtx.size(); ++size) {
        Bytes cut(rtx.begin(), rtx.begin() + size);
        RtxLayout layout;
        String why;
        EXPECT_FALSE(TextureRtx::readHeader(cut.data(), cut.size(), layout, why)) << size;
    }
    for (int components : {3, 4}) {
        Bytes ctx = validCtx(components);
        for (size_t size = 0; size < ctx.size(); ++size) {
            Bytes cut(ctx.begin(), ctx.begin() + size);
            TextureCtx codec;
            String why;
            EXPECT_FALSE(codec.decode(cut.data(), cut.size(), why)) << size;
        }
        // The uncut file has to decode, which shows that the cuts alone caused the refusals above.
        TextureCtx codec;
        String why;
        EXPECT_TRUE(codec.decode(ctx.data(), ctx.size(), why)) << why;
    }
}

} // namespace texturehostile
