// Texture resources without a display: what the upload hands GL (levels
// left out by textureQuality, compressed level sizes, filters, wrap,
// anisotropy, names), the placeholder, refused files, the usage estimate,
// and the three file processors through the resource manager. GL is a
// table of recording functions standing in for the driver.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

#include "assets/ResourceManager.h"
#include "core/UserVarSystem.h"
#include "platform/null/NullGraphicsSystem.h"
#include "render/GraphicsRenderer.h"
#include "render/TextureLoader.h"
#include "render/TextureResource.h"
#include "render/TextureUsage.h"
#include "render/texture/TextureCtx.h"
#include "render/texture/TextureRtx.h"

#include "../support/AssetTestSystems.h"

namespace textureloadertest {

using Bytes = std::vector<unsigned char>;

// One level handed to GL.
struct Level {
    // The recorders fill this struct by position, so a new or moved field has to be matched in
    // both push_back calls of FakeGL.
    int level = 0;
    int width = 0;
    int height = 0;
    int format = 0;
    int internalFormat = 0; // 0 for compressed levels
    int bytes = 0;          // compressed levels only
    // Only the address is kept. The tests compare it with offsets into their own buffer to see
    // where a level starts, which works only while that buffer is alive.
    const void* pixels = nullptr;
    int unpackAlignment = 0;
};

// What the driver was told, per texture name.
class FakeGL {
  public:
    // The recording lambdas capture nothing, so they find the fake's state through this static
    // pointer. It is returned by reference so that install and the destructor can assign to it.
    static FakeGL*& current()
    {
        static FakeGL* gl = nullptr;
        return gl;
    }

    // Fills the renderer's GL table and also one entry of the window, because compressed uploads
    // are called through the window and not through the table. Installing a second fake redirects
    // the lambdas of the first one too.
    void install(GLApi& api, GraphicsSystem& window)
    {
        current() = this;
        api.live = true;
        // The target is ignored: there is one bound name, and the parameter and level recorders
        // file what they get under it.
        api.bindTexture = [](GLenum, GLuint name) { current()->bound = int(name); };
        api.getError = []() -> GLenum { return GL_NO_ERROR; };
        api.texParameteri = [](GLenum, GLenum name, GLint value) {
            // Integer and float parameters land in one map as floats, so a test can read a value
            // back without knowing which entry point set it.
            current()->parameters[current()->bound][name] = float(value);
        };
        api.texParameterf = [](GLenum, GLenum name, GLfloat value) {
            current()->parameters[current()->bound][name] = value;
        };
        api.pixelStorei = [](GLenum name, GLint value) {
            if (name == GL_UNPACK_ALIGNMENT)
                current()->unpackAlignment = value;
        };
        api.texImage2D = [](GLenum, GLint level, GLint internalFormat, GLsizei w, GLsizei h, GLint,
                            GLenum format, GLenum, const GLvoid* pixels) {
            FakeGL& gl = *current();
            // Levels are appended under the bound name and deleteTextures doesn't remove them. A
            // name that is handed out again therefore piles up levels from both textures unless
            // the test clears the map first.
            gl.levels[gl.bound].push_back(
                {level, w, h, int(format), internalFormat, 0, pixels, gl.unpackAlignment});
        };
        api.deleteTextures = [](GLsizei count, const GLuint* names) {
            for (GLsizei i = 0; i < count; ++i)
                current()->deleted.push_back(int(names[i]));
        };
        // Sixteen is the upper end of the anisotropy range that the expected values below are
        // worked out from. Other queries leave the caller's value as it was.
        api.getFloatv = [](GLenum name, GLfloat* values) {
            if (name == GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT)
                values[0] = 16.0f;
        };
        // The internal format is recorded as 0, which is how a test tells that a level came
        // through here and not through texImage2D.
        window.glCompressedTexImage2D = [](unsigned, int level, unsigned format, int w, int h, int, int bytes,
                                           const void* pixels) {
            FakeGL& gl = *current();
            gl.levels[gl.bound].push_back({level, w, h, int(format), 0, bytes, pixels, gl.unpackAlignment});
        };
    }
    ~FakeGL()
    {
        // A later fake may have taken over, and its pointer must not be cleared by an older one
        // going away.
        if (current() == this)
            current() = nullptr;
    }

    // A parameter never set is GL's own for a new texture.
    float parameter(int name, GLenum which)
    {
        static const std::map<GLenum, float> initial = {{GL_TEXTURE_MIN_FILTER, float(GL_NEAREST_MIPMAP_LINEAR)},
                                                         {GL_TEXTURE_MAG_FILTER, float(GL_LINEAR)},
                                                         {GL_TEXTURE_WRAP_S, float(GL_REPEAT)},
                                                         {GL_TEXTURE_WRAP_T, float(GL_REPEAT)}};
        auto& held = parameters[name];
        if (held.count(which) == 0 && initial.count(which) != 0)
            return initial.at(which);
        // Reached for a set parameter, or for one without an entry in the table above. In the
        // second case the lookup inserts 0, so an anisotropy that was never set reads as 0.
        return held[which];
    }

    int bound = 0;
    // Four is GL's own initial unpack alignment, so a test can check that an upload puts it back.
    int unpackAlignment = 4;
    std::map<int, std::vector<Level>> levels;
    std::map<int, std::map<GLenum, float>> parameters;
    std::vector<int> deleted;
};

// Gives the same bytes for the same size on every call, so a test can rebuild a file later and
// compare. The values wrap at 256 and neighbours differ: bytes 0, 1 and 2 are 0, 13 and 26, and
// byte 20 is 262 - 256 = 6.
Bytes picture(int width, int height, int components)
{
    Bytes pixels(size_t(width) * height * components);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<unsigned char>(i * 13 + i / 7);
    return pixels;
}

// Goes through the program's own encoder, so the loaders get a well-formed file with its whole
// chain of levels, which a test can then damage byte by byte.
Bytes rtxFile(int width, int height, int components)
{
    Bytes pixels = picture(width, height, components);
    TextureRtx rtx;
    rtx.setImage(pixels.data(), width, height, components, false);
    return rtx.encode();
}

// The raw chain is built by TextureRtx first, since the ctx encoder takes finished levels and
// their count, not a single picture. There is only one side because these textures are square.
Bytes ctxFile(int side, int components)
{
    Bytes pixels = picture(side, side, components);
    TextureRtx rtx;
    rtx.setImage(pixels.data(), side, side, components, false);
    TextureCtx ctx;
    Bytes file;
    ctx.encode(rtx.getChain(), side, side, components, rtx.getLevelCount(), file);
    return file;
}

// Builds an uncompressed true-colour TGA: an 18-byte header, zero except for the type, the size
// and the depth, then the pixels. Width and height are 16-bit with the low byte first, so a width
// of 300 is stored as 44, 1. A 64 x 64 x 32 file comes to 18 + 16,384 bytes.
Bytes tgaFile(int width, int height, int bits)
{
    Bytes file(18, 0);
    file[2] = 2;
    file[12] = static_cast<unsigned char>(width & 255);
    file[13] = static_cast<unsigned char>(width >> 8);
    file[14] = static_cast<unsigned char>(height & 255);
    file[15] = static_cast<unsigned char>(height >> 8);
    file[16] = static_cast<unsigned char>(bits);
    Bytes pixels = picture(width, height, bits / 8);
    file.insert(file.end(), pixels.begin(), pixels.end());
    return file;
}

const int Default = int(TextureUsage::Default);

// A renderer on a window without a display, as the program's graphics
// system, with the resource manager and the texture processors.
class TextureLoaderTest : public testing::Test {
  protected:
    // The order matters: the renderer is built on the graphics system, the fake needs the
    // renderer's GL table, and it has to be in place before a test uploads anything.
    void SetUp() override
    {
        // A fatal failure here makes gtest skip the test body, but TearDown still runs.
        ASSERT_TRUE(engine.start(TestSystem::Resources | TestSystem::Log));
        setGraphicsSystem(new NullGraphicsSystem);
        gGraphicsSystem->registerCommands();
        renderer = new GraphicsRenderer(*gGraphicsSystem);
        gGraphicsSystem->setRenderer(renderer);
        renderer->registerCommands();
        fake.install(renderer->getGLApi(), *gGraphicsSystem);
        registerTextureProcessors();
    }
    void TearDown() override
    {
        // The resources go first: their textures are deleted through the renderer.
        engine.stop();
        destroyGraphicsSystem();
    }
    TextureLoader& loader() { return renderer->textureLoader(); }
    void setVar(const char* name, const char* value) { gUserVarSystem->setVar(name, value); }
    // The stream closes when this returns, so the file is complete on disk before a test requests
    // it. Binary mode keeps bytes that look like line ends from being translated.
    void writeData(const String& name, const Bytes& bytes)
    {
        const std::filesystem::path path = std::filesystem::path(engine.dataFolder().c_str()) / name.c_str();
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    // The caller owns the handle and keeps it for as long as it uses the pointer. The result is
    // null if the name gave no resource or one that isn't a texture.
    TextureResource* request(const String& name, ResourceHandle& handle, int usage = Default)
    {
        gResourceSystem->requestResource(name, handle, usage);
        return dynamic_cast<TextureResource*>(gResourceSystem->getResource(handle));
    }
    // Holds every error since the log was last cleared, so tests with several cases clear it
    // before each one.
    std::vector<String> errors() { return engine.log().texts(LogErrorLevel); }

    TestEngine engine;
    GraphicsRenderer* renderer = nullptr;
    FakeGL fake;
};

// The last two fields follow from the levels left out: with n of them, firstSide is side >> n and
// uploaded is levelCount - n. For 256 with 9 levels at quality 2 that gives 64 and 7. At least one
// level has to remain, so 4 with 3 levels at quality 5 loses two, not five.
struct QualityCase {
    const char* what;
    int side;
    int levelCount;
    const char* quality;
    int usage;
    int firstSide; // side of the first level uploaded
    int uploaded;  // levels uploaded
};

TEST_F(TextureLoaderTest, TextureQualityLeavesOutTheLargestLevelsOutsideTheInterface)
{
    const QualityCase cases[] = {
        {"quality 2 on 9 levels", 256, 9, "2", Default, 64, 7},
        {"the same for the interface", 256, 9, "2", int(TextureUsage::Interface), 256, 9},
        {"tiled interface", 256, 9, "2", int(TextureUsage::InterfaceTiled), 256, 9},
        {"uncompressed interface", 256, 9, "2", int(TextureUsage::InterfaceUncompressed), 256, 9},
        {"quality 5 on 3 levels keeps the last", 4, 3, "5", Default, 1, 1},
        {"a negative quality counts as 0", 16, 5, "-2", Default, 16, 5},
        {"quality 0", 16, 5, "0", int(TextureUsage::LitSurface), 16, 5},
    };
    for (const QualityCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before the upload, because the levels to leave out are chosen while uploading.
        setVar("textureQuality", c.quality);
        Bytes chain(TextureRtx::getChainBytes(c.side, c.side, 4, c.levelCount));
        const int name = loader().uploadTexture(chain.data(), c.side, c.side, GL_RGBA, c.levelCount, c.usage);
        const std::vector<Level>& levels = fake.levels[name];
        ASSERT_EQ(int(levels.size()), c.uploaded);
        // The chain runs from the largest level down, so the levels left out are at its front. For
        // 256 at quality 2 they are 256 x 256 and 128 x 128 in RGBA: 262,144 + 65,536 = 327,680
        // bytes.
        const size_t skipped =
            chain.size() - TextureRtx::getChainBytes(c.firstSide, c.firstSide, 4, c.uploaded);
        for (int i = 0; i < c.uploaded; ++i) {
            // GL's numbering starts again at 0 for the first level kept. A texture without a level
            // 0 would be incomplete.
            EXPECT_EQ(levels[i].level, i);
            EXPECT_EQ(levels[i].width, std::max(c.firstSide >> i, 1));
            EXPECT_EQ(levels[i].internalFormat, GL_RGBA8);
            EXPECT_EQ(levels[i].format, GL_RGBA);
        }
        // The first uploaded level's pixels follow the skipped levels.
        EXPECT_EQ(levels[0].pixels, chain.data() + skipped);
    }
}

TEST_F(TextureLoaderTest, CompressedLevelsGoThroughTheCompressedEntryInWholeBlocks)
{
    struct Case {
        int format, width, height, levelCount;
        std::vector<int> bytes;
    };
    // A DXT1 block of 4 x 4 pixels takes 8 bytes, a DXT3 or DXT5 block 16, and a side shorter than
    // 4 still takes a whole block. So 16 x 16 in DXT1 is 4 * 4 * 8 = 128 bytes and its 2 x 2 level
    // is 8. In DXT3, 8 x 4 is two blocks, 32 bytes, and 4 x 2 is one.
    const Case cases[] = {
        {GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 2, 2, 2, {8, 8}},
        {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 1, 1, 1, {16}},
        {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 8, 4, 4, {32, 16, 16, 16}},
        {GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 16, 16, 5, {128, 32, 8, 8, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " format " << c.format);
        // One size for all cases; the largest chain here needs 128 + 32 + 8 + 8 + 8 = 184 bytes.
        Bytes blocks(1024);
        const int name =
            loader().uploadTexture(blocks.data(), c.width, c.height, c.format, c.levelCount, Default);
        const std::vector<Level>& levels = fake.levels[name];
        ASSERT_EQ(levels.size(), c.bytes.size());
        // Levels lie back to back, so each one starts where the block sizes before it add up to:
        // 0, 128, 160, 168 and 176 for the last case.
        size_t offset = 0;
        for (size_t i = 0; i < levels.size(); ++i) {
            EXPECT_EQ(levels[i].internalFormat, 0) << "level " << i << " went through glTexImage2D";
            EXPECT_EQ(levels[i].format, c.format);
            EXPECT_EQ(levels[i].bytes, c.bytes[i]) << "level " << i;
            EXPECT_EQ(levels[i].pixels, blocks.data() + offset);
            offset += size_t(c.bytes[i]);
        }
    }
}

TEST_F(TextureLoaderTest, RgbLevelsAreReadWithoutRowPadding)
{
    // Three RGB pixels make a row of 9 bytes. With GL's default alignment of 4 the driver would
    // step 12 bytes per row, shearing the picture and reading past its end.
    Bytes chain(TextureRtx::getChainBytes(3, 3, 3, 2));
    const int name = loader().uploadTexture(chain.data(), 3, 3, GL_RGB, 2, Default);
    for (const Level& level : fake.levels[name])
        EXPECT_EQ(level.unpackAlignment, 1) << "level " << level.level;
    EXPECT_EQ(fake.unpackAlignment, 4) << "the default alignment is back after the upload";
}

TEST_F(TextureLoaderTest, FilterFollowsFilteringQualityAndTheLevels)
{
    struct Case {
        const char* quality;
        int levelCount;
        int minFilter;
    };
    // Quality 0 ignores the smaller levels, and values above 2 count as 2. A texture with one
    // level gets GL_LINEAR whatever the quality, because with a mipmap filter GL would treat it as
    // incomplete.
    const Case cases[] = {
        {"0", 5, GL_LINEAR},
        {"1", 5, GL_LINEAR_MIPMAP_NEAREST},
        {"2", 5, GL_LINEAR_MIPMAP_LINEAR},
        {"7", 5, GL_LINEAR_MIPMAP_LINEAR},
        {"2", 1, GL_LINEAR},
        {"1", 1, GL_LINEAR},
    };
    // Holds all five levels; the cases with one level use only its front.
    Bytes chain(TextureRtx::getChainBytes(16, 16, 3, 5));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "filteringQuality " << c.quality << ", " << c.levelCount << " levels");
        setVar("filteringQuality", c.quality);
        const int name = loader().uploadTexture(chain.data(), 16, 16, GL_RGB, c.levelCount, Default);
        EXPECT_EQ(fake.parameter(name, GL_TEXTURE_MIN_FILTER), float(c.minFilter));
        EXPECT_EQ(fake.parameter(name, GL_TEXTURE_MAG_FILTER), float(GL_LINEAR));
        EXPECT_EQ(fake.parameter(name, GL_TEXTURE_WRAP_S), float(GL_REPEAT));
        EXPECT_EQ(fake.parameter(name, GL_TEXTURE_WRAP_T), float(GL_REPEAT));
        // Zero is the fake's answer for a parameter that was not set.
        EXPECT_EQ(fake.parameter(name, GL_TEXTURE_MAX_ANISOTROPY_EXT), 0.0f)
            << "no anisotropy without the extension";
        EXPECT_EQ(fake.bound, 0) << "nothing stays bound";
    }
}

TEST_F(TextureLoaderTest, AnisotropyIsSetOnNewTexturesWhenTheDriverHasIt)
{
    struct Case {
        const char* on;
        const char* value;
        float level; // 0: not set
    };
    // The level runs from 1 to the driver's 16 as the value goes from 0 to 1: 0.5 gives 1 + 0.5 *
    // 15 = 8.5. Values outside are clamped, so 2 gives 16 and -1 gives 1. When switched off, a new
    // texture is left alone.
    const Case cases[] = {{"1", "0.5", 8.5f}, {"1", "2", 16.0f}, {"1", "-1", 1.0f}, {"0", "0.5", 0.0f}};
    // Has to be set before checkAnisotropy, which takes the driver's support from this list.
    gGraphicsSystem->glExtensions = "GL_ARB_texture_compression GL_EXT_texture_filter_anisotropic";
    Bytes pixels(16 * 16 * 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "r_anisotropic " << c.on << ", value " << c.value);
        setVar("r_anisotropic", c.on);
        setVar("r_anisotropicValue", c.value);
        loader().checkAnisotropy();
        EXPECT_TRUE(loader().isAnisotropySupported());
        const int name = loader().uploadTexture(pixels.data(), 16, 16, GL_RGB, 1, Default);
        EXPECT_EQ(fake.parameter(name, GL_TEXTURE_MAX_ANISOTROPY_EXT), c.level);
    }
}

TEST_F(TextureLoaderTest, AnisotropyIsAppliedAgainToEveryLoadedTexture)
{
    writeData("Textures/A.tga", tgaFile(8, 8, 24));
    writeData("Textures/B.rtx", rtxFile(8, 8, 3));
    ResourceHandle first;
    ResourceHandle second;
    // Both textures are loaded while the extension is still unknown, so whatever anisotropy they
    // show later can only come from applyAnisotropy. The handles stay in scope to keep them
    // loaded.
    const int names[] = {request("Textures/A.tga", first)->glName, request("Textures/B.rtx", second)->glName};
    struct Case {
        const char* on;
        const char* value;
        float applied;
    };
    // The levels are those of a new texture except in the last case: a loaded texture may still
    // carry an earlier level, so switching off has to write 1 and can't just skip it.
    const Case cases[] = {{"1", "0.5", 8.5f}, {"1", "2", 16.0f}, {"1", "-1", 1.0f}, {"0", "0.5", 1.0f}};
    gGraphicsSystem->glExtensions = "GL_EXT_texture_filter_anisotropic";
    loader().checkAnisotropy();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "r_anisotropic " << c.on << ", value " << c.value);
        setVar("r_anisotropic", c.on);
        setVar("r_anisotropicValue", c.value);
        loader().applyAnisotropy();
        for (int name : names)
            EXPECT_EQ(fake.parameter(name, GL_TEXTURE_MAX_ANISOTROPY_EXT), c.applied);
    }
    // Without the driver's extension nothing is set.
    gGraphicsSystem->glExtensions = "GL_ARB_texture_compression";
    loader().checkAnisotropy();
    EXPECT_FALSE(loader().isAnisotropySupported());
    // These settings would give 16 if they were applied. The 1 expected below is what the last
    // case left behind.
    setVar("r_anisotropic", "1");
    setVar("r_anisotropicValue", "1");
    loader().applyAnisotropy();
    for (int name : names)
        EXPECT_EQ(fake.parameter(name, GL_TEXTURE_MAX_ANISOTROPY_EXT), 1.0f);
}

TEST_F(TextureLoaderTest, DeletedNamesComeBackMostRecentFirst)
{
    Bytes pixels(4 * 4 * 3);
    std::vector<int> names;
    for (int i = 0; i < 8; ++i)
        names.push_back(loader().uploadTexture(pixels.data(), 4, 4, GL_RGB, 1, Default));
    // Pins where the counter stands, since the numbers below depend on it: the eight uploads took
    // 1024 to 1031, in order.
    ASSERT_EQ(names[6], 1030);
    ASSERT_EQ(names[7], 1031);
    // Freed names work as a stack: 1031 went in last and comes out first, then 1030. Only when the
    // stack is empty does the counter go on, with 1032.
    loader().deleteTexture(1030);
    loader().deleteTexture(1031);
    EXPECT_EQ(fake.deleted, (std::vector<int>{1030, 1031}));
    EXPECT_EQ(loader().uploadTexture(pixels.data(), 4, 4, GL_RGB, 1, Default), 1031);
    EXPECT_EQ(loader().uploadTexture(pixels.data(), 4, 4, GL_RGB, 1, Default), 1030);
    EXPECT_EQ(loader().uploadTexture(pixels.data(), 4, 4, GL_RGB, 1, Default), 1032);
}

TEST_F(TextureLoaderTest, PlaceholderIsWhiteCrossedByTwoRedDiagonals)
{
    // The test owns the placeholder. It is destroyed at the end of the body, before TearDown takes
    // the renderer its texture is deleted through.
    std::unique_ptr<TextureResource> missing(loader().createMissingTexture());
    EXPECT_EQ(missing->getWidth(), 16);
    EXPECT_EQ(missing->getHeight(), 16);
    EXPECT_EQ(missing->header.imageType, 2);
    EXPECT_EQ(missing->getBitsPerPixel(), 24);
    EXPECT_FALSE(missing->getKeepsFileData());
    const std::vector<Level>& levels = fake.levels[missing->glName];
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_EQ(levels[0].format, GL_RGB);
    EXPECT_EQ(levels[0].width, 16);
    // The pixels are gone after the upload; the fake keeps only where they were.
    // Read them again from a fresh placeholder while it uploads.
    static std::vector<unsigned char> seen;
    // Replaces the recorder for the rest of this test, so the second placeholder leaves nothing in
    // fake.levels. The vector is static because the lambda can't capture, and the bytes are copied
    // because the pointer doesn't outlast the call.
    renderer->getGLApi().texImage2D = [](GLenum, GLint, GLint, GLsizei w, GLsizei h, GLint, GLenum, GLenum,
                                         const GLvoid* pixels) {
        const auto* bytes = static_cast<const unsigned char*>(pixels);
        seen.assign(bytes, bytes + size_t(w) * h * 3);
    };
    std::unique_ptr<TextureResource> second(loader().createMissingTexture());
    ASSERT_EQ(seen.size(), 16u * 16u * 3u);
    // Three bytes per pixel and 16 pixels per row: row 7, column 9 starts at byte (7 * 16 + 9) * 3
    // = 363.
    auto pixel = [&](int row, int column) {
        const unsigned char* p = &seen[(size_t(row) * 16 + column) * 3];
        return std::vector<int>{p[0], p[1], p[2]};
    };
    const std::vector<int> red{255, 0, 0};
    const std::vector<int> white{255, 255, 255};
    // One diagonal is where row and column are equal, the other where they add up to 16. The
    // second thus misses the corner: (1, 15) is red, while (0, 15) and (7, 8) add up to 15 and
    // stay white.
    EXPECT_EQ(pixel(0, 0), red);
    EXPECT_EQ(pixel(1, 15), red);
    EXPECT_EQ(pixel(0, 15), white);
    EXPECT_EQ(pixel(7, 7), red);
    EXPECT_EQ(pixel(7, 9), red);
    EXPECT_EQ(pixel(7, 8), white);
}

TEST_F(TextureLoaderTest, RefusedTgaFilesGiveThePlaceholderAfterTheirErrorLines)
{
    struct Case {
        const char* what;
        std::function<void(Bytes&)> change;
        std::vector<String> lines;
    };
    // Each case damages one good file, and the lines are expected in the order of the checks. A
    // wrong type doesn't stop the colour map check, so both are reported. In 16,000 bytes 15,982
    // are left for pixels where 16,384 are needed. The high bit in byte 15 makes the height
    // 0x8040, which is -32,704 as a signed 16-bit number.
    const Case cases[] = {
        {"run-length encoded",
         [](Bytes& b) { b[2] = 10; },
         {"Incorrect image type in file Textures/bad.tga\n"}},
        {"colour map and type 1",
         [](Bytes& b) { b[1] = 1, b[2] = 1; },
         {"Incorrect image type in file Textures/bad.tga\n",
          "Incorrect color map type in file Textures/bad.tga\n"}},
        {"64 x 64 x 32 in 16,000 bytes",
         [](Bytes& b) { b.resize(16000); },
         {"Not enough pixel data in file Textures/bad.tga\n"}},
        {"cut inside its header",
         [](Bytes& b) { b.resize(12); },
         {"Incomplete header in file Textures/bad.tga\n"}},
        {"a negative side",
         [](Bytes& b) { b[15] = 0x80; },
         {"Incorrect image size in file Textures/bad.tga\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Built afresh for each case, because the change is made in place.
        Bytes file = tgaFile(64, 64, 32);
        c.change(file);
        engine.log().clear();
        // The last case's placeholder gave its name back.
        fake.levels.clear();
        std::unique_ptr<TextureResource> texture(
            loader().loadTgaTexture("Textures/bad.tga", file.data(), int(file.size()), Default));
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(errors(), c.lines);
        // The file says 64, so a width of 16 can only be the placeholder's.
        EXPECT_EQ(texture->getWidth(), 16) << "the placeholder";
        EXPECT_NE(texture->glName, -1);
        ASSERT_EQ(fake.levels[texture->glName].size(), 1u);
        EXPECT_EQ(fake.levels[texture->glName][0].width, 16);
    }
}

TEST_F(TextureLoaderTest, HostileRtxAndCtxFilesGiveThePlaceholder)
{
    struct Case {
        const char* name;
        Bytes file;
    };
    // Both have 16 pixels a side and four components, so their chains have five levels: 16, 8, 4,
    // 2 and 1.
    Bytes rtx = rtxFile(16, 16, 4);
    Bytes ctx = ctxFile(16, 4);
    Bytes lyingRtx = rtx;
    lyingRtx[12] = 6; // one level more than the chain has
    Bytes lyingCtx = ctx;
    lyingCtx[4] = 24; // a side that is no power of two
    // Two files lack just their last byte and so pass any check of the header alone. The 19-byte
    // one stops a byte short of the ctx header, which is 20 bytes long.
    const Case cases[] = {
        {"Textures/cut.rtx", Bytes(rtx.begin(), rtx.end() - 1)},       {"Textures/lying.rtx", lyingRtx},
        {"Textures/cut.ctx", Bytes(ctx.begin(), ctx.end() - 1)},       {"Textures/lying.ctx", lyingCtx},
        {"Textures/header.ctx", Bytes(ctx.begin(), ctx.begin() + 19)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases are const, while the loaders get a pointer to a buffer that is the caller's
        // own.
        Bytes file = c.file;
        engine.log().clear();
        const bool compressed = FileSystem::getExtension(c.name) == "ctx";
        std::unique_ptr<TextureResource> texture(
            compressed ? loader().loadCtxTexture(c.name, file.data(), int(file.size()), Default)
                       : loader().loadRtxTexture(c.name, file.data(), int(file.size()), Default));
        ASSERT_NE(texture, nullptr);
        ASSERT_EQ(errors().size(), 1u);
        EXPECT_NE(errors()[0].find(c.name), String::npos) << errors()[0];
        // The files are 16 wide themselves, so the width alone proves nothing. The depth decides:
        // 24 bits for the placeholder, 32 for the files.
        EXPECT_EQ(texture->getWidth(), 16);
        EXPECT_EQ(texture->getBitsPerPixel(), 24) << "the placeholder, not the file";
        EXPECT_EQ(texture->getLevel1x1(), nullptr);
    }
}

TEST_F(TextureLoaderTest, LoadersKeepTheHeaderAndTheSmallLevels)
{
    Bytes rtx = rtxFile(8, 8, 3);
    std::unique_ptr<TextureResource> raw(
        loader().loadRtxTexture("a.rtx", rtx.data(), int(rtx.size()), Default));
    EXPECT_EQ(raw->getWidth(), 8);
    EXPECT_EQ(raw->getBitsPerPixel(), 24);
    EXPECT_FALSE(raw->getKeepsFileData());
    ASSERT_NE(raw->getLevel4x4(), nullptr);
    ASSERT_NE(raw->getLevel2x2(), nullptr);
    ASSERT_NE(raw->getLevel1x1(), nullptr);
    // The file has three components per pixel, yet the small levels have four bytes, so the fourth
    // has to be filled in.
    EXPECT_EQ(raw->getLevel1x1()[3], 255) << "RGB levels get an opaque alpha";
    EXPECT_EQ(fake.levels[raw->glName].size(), 4u);

    Bytes ctx = ctxFile(64, 4);
    std::unique_ptr<TextureResource> blocks(
        loader().loadCtxTexture("a.ctx", ctx.data(), int(ctx.size()), Default));
    EXPECT_EQ(blocks->getBitsPerPixel(), 32);
    ASSERT_NE(blocks->getLevel1x1(), nullptr);
    // The 1 x 1 level is the last thing in the file and is stored as four plain bytes, not as a
    // block, so it can be compared directly.
    const unsigned char* tail = ctx.data() + ctx.size() - 4;
    EXPECT_EQ(std::vector<unsigned char>(blocks->getLevel1x1(), blocks->getLevel1x1() + 4),
              std::vector<unsigned char>(tail, tail + 4));
    const std::vector<Level>& levels = fake.levels[blocks->glName];
    ASSERT_EQ(levels.size(), 7u);
    EXPECT_EQ(levels[0].format, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT);
    // The blocks are uploaded straight from the file buffer, after its 20-byte header, without a
    // copy. The file therefore has to stay in memory until the upload is over.
    EXPECT_EQ(levels[0].pixels, ctx.data() + 20);

    // Sides that are no powers of two are accepted for TGA, which has a single level and thus no
    // small ones to keep.
    Bytes tga = tgaFile(5, 3, 24);
    std::unique_ptr<TextureResource> image(
        loader().loadTgaTexture("a.tga", tga.data(), int(tga.size()), Default));
    EXPECT_EQ(image->getWidth(), 5);
    EXPECT_EQ(image->getHeight(), 3);
    EXPECT_EQ(image->getLevel1x1(), nullptr);
    EXPECT_FALSE(image->getKeepsFileData());
    ASSERT_EQ(fake.levels[image->glName].size(), 1u);
    EXPECT_EQ(fake.levels[image->glName][0].pixels, tga.data() + 18);
    EXPECT_TRUE(errors().empty());
}

TEST_F(TextureLoaderTest, ProcessorsFallBackToTheTgaFileAndKeepUncompressedInterfaceBytes)
{
    writeData("Textures/Plain.tga", tgaFile(8, 4, 24));
    writeData("Textures/Built.rtx", rtxFile(8, 8, 4));
    struct Case {
        const char* name;
        int usage;
        int width;
        bool keepsFile;
        int levels;
    };
    // No Plain.ctx or Plain.rtx was written, so the first two have to come from Plain.tga, and
    // their single level shows it. Built.rtx exists and brings its own four levels: 8, 4, 2 and 1.
    const Case cases[] = {
        {"Textures/Plain.ctx", Default, 8, false, 1},
        {"Textures/Plain.rtx", Default, 8, false, 1},
        {"Textures/Built.rtx", Default, 8, false, 4},
        {"Textures/Plain.tga", int(TextureUsage::InterfaceUncompressed), 8, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResourceHandle handle;
        TextureResource* texture = request(c.name, handle, c.usage);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->getWidth(), c.width);
        EXPECT_EQ(texture->getKeepsFileData(), c.keepsFile);
        EXPECT_EQ(int(fake.levels[texture->glName].size()), c.levels);
        if (c.keepsFile) {
            // The file's bytes, pixels turned to RGB.
            ASSERT_EQ(texture->getSize(), 18 + 8 * 4 * 3);
            Bytes original = tgaFile(8, 4, 24);
            // TGA stores blue first, so the first and third byte of a pixel trade places: the
            // first pixel, 0, 13, 26 in the file, becomes 26, 13, 0 after the header.
            EXPECT_EQ(texture->getData()[18], original[20]);
            EXPECT_EQ(texture->getData()[20], original[18]);
        }
    }
    // A texture missing under every extension is reported and gets the placeholder.
    engine.log().clear();
    ResourceHandle handle;
    TextureResource* missing = request("Textures/Nowhere.ctx", handle);
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->getWidth(), 16);
    // There is one line for the whole search, and it names the file that was asked for, not the
    // last one tried.
    EXPECT_EQ(errors(), std::vector<String>{"Couldn't find Textures/Nowhere.ctx\n"});
}

TEST_F(TextureLoaderTest, UsageEstimateCountsMipMapsCompressionAndThisFrame)
{
    writeData("Textures/A.ctx", ctxFile(64, 4));
    writeData("Textures/B.rtx", rtxFile(32, 32, 3));
    writeData("Textures/C.tga", tgaFile(16, 8, 24));
    ResourceHandle a, b, c;
    TextureResource* compressed = request("Textures/A.ctx", a);
    TextureResource* raw = request("Textures/B.rtx", b);
    ASSERT_NE(request("Textures/C.tga", c), nullptr);
    ASSERT_NE(compressed, nullptr);
    ASSERT_NE(raw, nullptr);
    // Only a texture last used in the current frame counts towards that frame. The compressed one
    // was used a frame earlier and so adds to the total alone.
    renderer->renderSettings().frameNumber = 12;
    raw->lastUsedFrame = 12;
    compressed->lastUsedFrame = 11;

    struct Case {
        const char* extension;
        bool compressed, mipMapped;
        int total, thisFrame;
    };
    // Mip maps add a third, taken as a factor of 1.33, compression divides by four, and the result
    // is cut to a whole number. For A.ctx that is 64 * 64 * 4 * 1.33 = 21,790.72, and a quarter of
    // it is 5,447. C.tga has neither: 16 * 8 * 3 = 384.
    const Case cases[] = {
        {"ctx", true, true, 5447, 0},
        {"rtx", false, true, 4085, 4085}, // 32 * 32 * 3 * 1.33
        {"tga", false, false, 384, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.extension);
        // Both sums start from zero for each case, so one extension's bytes can't show up in the
        // next.
        int thisFrame = 0;
        int total = 0;
        loader().addTextureUsage(k.extension, k.compressed, k.mipMapped, &thisFrame, &total);
        EXPECT_EQ(total, k.total);
        EXPECT_EQ(thisFrame, k.thisFrame);
    }
    // Without the compressed entry point a ".ctx" texture counts uncompressed.
    gGraphicsSystem->glCompressedTexImage2D = nullptr;
    int thisFrame = 0;
    int total = 0;
    // The same arguments as in the first case, but without the division by four.
    loader().addTextureUsage("ctx", true, true, &thisFrame, &total);
    EXPECT_EQ(total, 21790);
}

TEST_F(TextureLoaderTest, DestroyingATextureDeletesItsGLTexture)
{
    writeData("Textures/Gone.tga", tgaFile(4, 4, 32));
    int name = -1;
    {
        ResourceHandle handle;
        TextureResource* texture = request("Textures/Gone.tga", handle);
        ASSERT_NE(texture, nullptr);
        // Copied out first, because the texture object may not outlive the reload.
        name = texture->glName;
        gResourceSystem->reloadExtension("tga", true, -1);
    }
    // Compared before TearDown, so deletions at shutdown don't count. Exactly one is expected,
    // which also rules out the same name being deleted twice.
    EXPECT_EQ(fake.deleted, std::vector<int>{name});
}

} // namespace textureloadertest
