// Texture resources on a real window (Xvfb, Mesa): the levels and sizes GL
// holds after an upload, a generated image drawn from its ".tga", ".rtx" and
// ".ctx" files (golden crops, and the driver's block decoding against our
// own), and the context lock around an upload.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "assets/ResourceManager.h"
#include "core/UserVarSystem.h"
#include "render/GraphicsRenderer.h"
#include "render/TextureLoader.h"
#include "render/TextureResource.h"
#include "render/TextureUsage.h"
#include "render/texture/TextureCtx.h"
#include "render/texture/TextureFileImage.h"
#include "render/texture/TextureRtx.h"

#include "../support/AssetTestSystems.h"
#include "../support/DisplayTestSystems.h"
#include "../support/GoldenImage.h"

namespace texturedisplaytest {

using Bytes = std::vector<unsigned char>;

// A missing file gives an empty result rather than an error; callers notice it when the contents
// are decoded.
Bytes readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A shipped generated image: its pixels as RGB(A), bottom row first.
struct Picture {
    int width = 0;
    int height = 0;
    int components = 0;
    Bytes pixels;
};

// If the image cannot be read, the result keeps a width of 0, which the drawing test checks before
// it uses the pixels.
Picture shippedPicture(const String& name)
{
    Bytes file = readFile(std::string(shippedPack().c_str()) + "/Textures/" + name.c_str() + ".tga");
    Picture picture;
    TextureFileImage image;
    if (!TextureFileImage::readTga(name, file.data(), int(file.size()), image))
        return picture;
    picture.width = image.getWidth();
    picture.height = image.getHeight();
    // 24 bits give 3 components and 32 bits give 4.
    picture.components = image.header.bitsPerPixel / 8;
    // Copies the first level out, because both the file's bytes and the decoded image end with
    // this function.
    picture.pixels.assign(image.levels,
                          image.levels + size_t(picture.width) * picture.height * picture.components);
    return picture;
}

// The tests ask GL itself what it holds, so they need a live context and are skipped where there
// is no display.
class TextureDisplayTest : public testing::Test {
  protected:
    void SetUp() override
    {
        // Comes before the engine starts, as starting it would try to open a window. The skip also
        // returns from SetUp, leaving renderer null.
        if (!displaytest::hasDisplay())
            GTEST_SKIP() << "no display";
        // The size has to be set before start, which opens the window. The full-screen drawing and
        // the centre crop count on 640 by 480.
        displaytest::request() = {640, 480};
        ASSERT_TRUE(engine.start(TestSystem::Display | TestSystem::Resources | TestSystem::Log));
        renderer = graphicsRenderer();
        ASSERT_TRUE(renderer && renderer->getGLApi().live);
    }

    // The stream closes when the function returns, so the file is complete before a resource
    // request reads it.
    void writeData(const String& name, const Bytes& bytes)
    {
        const std::filesystem::path path = std::filesystem::path(engine.dataFolder().c_str()) / name.c_str();
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    // The shipped image as ".tga" (a copy), ".rtx" and ".ctx" files of the
    // pack, built by the codecs.
    void writeAllForms(const String& name)
    {
        writeData("Textures/" + name + ".tga",
                  readFile(std::string(shippedPack().c_str()) + "/Textures/" + name.c_str() + ".tga"));
        Picture picture = shippedPicture(name);
        TextureRtx rtx;
        // Both built forms come from this one chain, so differences between them on screen stem
        // from the file format and not from different mip levels.
        rtx.setImage(picture.pixels.data(), picture.width, picture.height, picture.components, false);
        writeData("Textures/" + name + ".rtx", rtx.encode());
        TextureCtx ctx;
        Bytes file;
        // A failure returns from this helper only, and the later request for the ".ctx" file is
        // then what fails.
        ASSERT_TRUE(ctx.encode(rtx.getChain(), picture.width, picture.height, picture.components,
                               rtx.getLevelCount(), file));
        writeData("Textures/" + name + ".ctx", file);
    }

    // The caller owns the handle and reads the texture through it. The cast gives null when the
    // resource is absent or is no texture, so tests check the pointer first.
    TextureResource* request(const String& name, ResourceHandle& handle, int usage = 0)
    {
        gResourceSystem->requestResource(name, handle, usage);
        return dynamic_cast<TextureResource*>(gResourceSystem->getResource(handle));
    }

    // The texture over an interface rectangle, opaque, on black.
    void draw(int glName, float x0, float y0, float x1, float y1)
    {
        GLApi& gl = renderer->getGLApi();
        GLStateCache& cache = renderer->stateCache();
        InterfaceSpace& space = renderer->interfaceSpace();
        space.setClearColor(0, 0, 0, 1);
        space.clearBuffers();
        space.begin2D();
        space.set2DRenderState();
        // Set after the 2D state, so that whatever blending that leaves, the texture replaces the
        // black instead of mixing with it.
        cache.setBlend(false, GL_ONE, GL_ZERO);
        renderer->textureNames().bindTexture(glName);
        glEnable(GL_TEXTURE_2D);
        VertexBatch& batch = renderer->vertexBatch();
        batch.beginBatch(1);
        // White at full opacity leaves the texels as they are when they are multiplied by the
        // vertex colour, and the coordinates 0 to 1 show the whole texture once.
        batch.add2DTexturedRect(x0, y0, x1, y1, Color(1, 1, 1), 1.0f, 0, 0, 1, 1);
        cache.setVertexArray(true);
        cache.setColorArray(true);
        cache.setTexCoordArray(true);
        // These pointers lead into the batch's own vectors, so nothing may be added to the batch
        // before drawElements has read them.
        gl.vertexPointer(3, GL_FLOAT, sizeof(Vector3), batch.batchPositions.data());
        gl.texCoordPointer(2, GL_FLOAT, sizeof(TexCoords), batch.batchTexCoords.data());
        // Colours are four packed bytes per vertex, hence a stride of 0, while the other two
        // arrays step by the size of their structure.
        gl.colorPointer(4, GL_UNSIGNED_BYTE, 0, batch.batchVertexColors.data());
        gl.drawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.batchIndices.size()), GL_UNSIGNED_INT,
                        batch.batchIndices.data());
        glDisable(GL_TEXTURE_2D);
        // Leaves no texture bound, the same state the direct GL queries of these tests leave
        // behind.
        renderer->textureNames().bindTexture(0);
    }

    // Binds directly through GL and ends with name 0. A level that was never uploaded reports a
    // width of 0, which is how the quality test finds the end of the chain.
    static int levelParameter(int glName, int level, GLenum which)
    {
        glBindTexture(GL_TEXTURE_2D, GLuint(glName));
        GLint value = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, which, &value);
        glBindTexture(GL_TEXTURE_2D, 0);
        return value;
    }

    // The largest difference of any RGB channel between the screen's top
    // left picture-sized rectangle and pixels (bottom row first).
    static int worstDifference(const Bytes& pixels, int width, int height, int components)
    {
        Bytes screen = displaytest::readRgb(0, 0, width, height);
        int worst = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                for (int c = 0; c < 3; ++c) {
                    // The screen is read with three bytes per pixel whatever the picture has, so
                    // each side needs its own step.
                    const int drawn = screen[(size_t(y) * width + x) * 3 + c];
                    // The screen's rows run from the top and the picture's from the bottom: at a
                    // height of 64, screen row 0 is compared with picture row 63. A fourth
                    // component is stepped over.
                    const int source = pixels[(size_t(height - 1 - y) * width + x) * components + c];
                    worst = std::max(worst, std::abs(drawn - source));
                }
        return worst;
    }

    TestEngine engine;
    GraphicsRenderer* renderer = nullptr;
};

TEST_F(TextureDisplayTest, TextureQualityShowsInTheLevelsGLHolds)
{
    Bytes pixels(256 * 256 * 4, 90);
    TextureRtx rtx;
    rtx.setImage(pixels.data(), 256, 256, 4, false);
    // Halving from 256 down to 1 gives nine levels, and the width lists below rely on that.
    ASSERT_EQ(rtx.getLevelCount(), 9);
    writeData("Textures/Big.rtx", rtx.encode());
    // The same bytes under a second name, so that each usage is loaded as a texture of its own.
    writeData("Textures/BigMenu.rtx", rtx.encode());
    // Has to be set before the requests. The value 2 leaves out the two largest levels, 256 and
    // 128, so GL's level 0 is 64 wide; the interface usage keeps the full chain.
    gUserVarSystem->setVar("textureQuality", "2");
    struct Case {
        const char* name;
        int usage;
        std::vector<int> widths; // of levels 0 to 9
    };
    const Case cases[] = {
        {"Textures/Big.rtx", 0, {64, 32, 16, 8, 4, 2, 1, 0, 0, 0}},
        {"Textures/BigMenu.rtx", int(TextureUsage::Interface), {256, 128, 64, 32, 16, 8, 4, 2, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResourceHandle handle;
        TextureResource* texture = request(c.name, handle, c.usage);
        ASSERT_NE(texture, nullptr);
        // The resource reports the size of the source even when GL holds only smaller levels, so
        // layout by texture size does not change with the quality.
        EXPECT_EQ(texture->getWidth(), 256);
        for (int level = 0; level < int(c.widths.size()); ++level)
            EXPECT_EQ(levelParameter(texture->glName, level, GL_TEXTURE_WIDTH), c.widths[level])
                << "level " << level;
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(TextureDisplayTest, DriverHoldsTheCompressedLevelsAndTheFilter)
{
    // Makes a compressed file with a full chain from an even grey: these checks look at sizes and
    // formats, not at colours.
    auto ctxOf = [](int side, int components) {
        Bytes pixels(size_t(side) * side * components, 200);
        TextureRtx rtx;
        rtx.setImage(pixels.data(), side, side, components, false);
        TextureCtx ctx;
        Bytes file;
        ctx.encode(rtx.getChain(), side, side, components, rtx.getLevelCount(), file);
        return file;
    };
    writeData("Textures/Dxt1.ctx", ctxOf(8, 3));
    // A side of 1 gives a single level, which the filter check below needs, and four components
    // select the other block format.
    writeData("Textures/Dxt5.ctx", ctxOf(1, 4));
    // Set before both requests, so that it is in force when the textures are created.
    gUserVarSystem->setVar("filteringQuality", "2");
    ResourceHandle dxt1, dxt5;
    TextureResource* blocks1 = request("Textures/Dxt1.ctx", dxt1);
    TextureResource* blocks5 = request("Textures/Dxt5.ctx", dxt5);
    ASSERT_NE(blocks1, nullptr);
    ASSERT_NE(blocks5, nullptr);
    // Levels of 8, 4, 2 and 1 pixels: one block of 8 bytes each from side 4 down.
    const int dxt1Bytes[] = {32, 8, 8, 8};
    // A DXT1 block covers 4 by 4 pixels in 8 bytes. Side 8 needs four blocks, or 32 bytes; sides
    // 4, 2 and 1 still take one whole block.
    for (int level = 0; level < 4; ++level) {
        EXPECT_EQ(levelParameter(blocks1->glName, level, GL_TEXTURE_COMPRESSED), GL_TRUE);
        EXPECT_EQ(levelParameter(blocks1->glName, level, GL_TEXTURE_COMPRESSED_IMAGE_SIZE), dxt1Bytes[level]);
    }
    // Even a single pixel fills a whole DXT5 block of 16 bytes.
    EXPECT_EQ(levelParameter(blocks5->glName, 0, GL_TEXTURE_COMPRESSED_IMAGE_SIZE), 16);
    EXPECT_EQ(levelParameter(blocks5->glName, 0, GL_TEXTURE_INTERNAL_FORMAT),
              GL_COMPRESSED_RGBA_S3TC_DXT5_EXT);

    // One level: linear whatever filteringQuality says; a chain: trilinear.
    auto minFilter = [](int glName) {
        glBindTexture(GL_TEXTURE_2D, GLuint(glName));
        GLint value = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &value);
        glBindTexture(GL_TEXTURE_2D, 0);
        return value;
    };
    EXPECT_EQ(minFilter(blocks5->glName), GL_LINEAR);
    EXPECT_EQ(minFilter(blocks1->glName), GL_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(TextureDisplayTest, OddWidthRgbImagesArriveUnsheared)
{
    // 5 pixels of 3 bytes: rows of 15 bytes, not a multiple of 4.
    Bytes file(18, 0);
    // The fields set here are the image type (2, uncompressed true colour), the width of 5, the
    // height of 3 and 24 bits per pixel. The rest of the header stays 0, including the high bytes
    // of both sizes.
    file[2] = 2;
    file[12] = 5;
    file[14] = 3;
    file[16] = 24;
    // The 45 values run from 1 to 221 without wrapping, so no two are equal and any shifted row or
    // swapped channel shows.
    for (int i = 0; i < 5 * 3 * 3; ++i)
        file.push_back(static_cast<unsigned char>(i * 5 + 1));
    writeData("Textures/Odd.tga", file);
    ResourceHandle handle;
    TextureResource* texture = request("Textures/Odd.tga", handle);
    ASSERT_NE(texture, nullptr);
    Bytes held(5 * 3 * 3);
    glBindTexture(GL_TEXTURE_2D, GLuint(texture->glName));
    // With GL's default alignment of 4, each row would start at a multiple of 16 bytes: the 47
    // bytes written would overrun the 45 held here.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, held.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    for (int pixel = 0; pixel < 15; ++pixel) {
        // The file stores blue, green, red, while GL was asked for red first, so the outer two are
        // compared crosswise.
        const unsigned char* inFile = &file[18 + pixel * 3];
        EXPECT_EQ(held[pixel * 3], inFile[2]) << "red of pixel " << pixel;
        EXPECT_EQ(held[pixel * 3 + 1], inFile[1]) << "green of pixel " << pixel;
        EXPECT_EQ(held[pixel * 3 + 2], inFile[0]) << "blue of pixel " << pixel;
    }
}

TEST_F(TextureDisplayTest, GeneratedImageDrawsAlikeFromEachFileForm)
{
    const char* const forms[] = {"tga", "rtx", "ctx"};
    const std::pair<const char*, const char*> images[] = {{"TestGradient", "gradient"},
                                                          {"TestRings", "rings"}};
    for (const auto& [image, goldenName] : images) {
        // Writes all three files before the first request, so each one is asked for by its own
        // extension.
        writeAllForms(image);
        const Picture picture = shippedPicture(image);
        ASSERT_GT(picture.width, 0);
        // The element is a std::string, not the array's char pointer, so the comparison with "ctx"
        // below compares text and not addresses.
        for (const std::string extension : forms) {
            SCOPED_TRACE(testing::Message() << image << "." << extension);
            ResourceHandle handle;
            TextureResource* texture = request(String("Textures/") + image + "." + extension, handle);
            ASSERT_NE(texture, nullptr);
            // A failed load could still hand back a usable texture, so the size is checked as well
            // as the pointer.
            ASSERT_EQ(texture->getWidth(), picture.width) << "not the placeholder";
            // One texel a pixel: the source itself, or for the blocks, our
            // own decoding but for the 5- and 6-bit expansion (ours does not
            // repeat the high bits).
            draw(texture->glName, 0, 0, float(picture.width), float(picture.height));
            if (extension != "ctx") {
                EXPECT_LE(worstDifference(picture.pixels, picture.width, picture.height, picture.components),
                          1);
            } else {
                // For a 5-bit channel at its maximum of 31, our decoding gives 31 * 8 = 248 and
                // one that repeats the high bits gives 255. That gap of 7 lies within the limit of
                // 8.
                TextureCtx ours;
                String why;
                Bytes file =
                    readFile(std::string(engine.dataFolder().c_str()) + "/Textures/" + image + ".ctx");
                ASSERT_TRUE(ours.decode(file.data(), file.size(), why)) << why;
                EXPECT_LE(
                    worstDifference(ours.getPixels(), picture.width, picture.height, ours.getComponents()),
                    8);
            }
            // Draws again, now stretched over the whole window, so the golden crop also covers
            // filtering between texels.
            draw(texture->glName, 0, 0, 640, 480);
            // The crop is the middle of the window: (640 - 64) / 2 = 288 and (480 - 64) / 2 = 208.
            // Each image and form has its own golden, such as "texture_gradient_tga_full_screen".
            goldenimage::expectMatches(std::string("texture_") + goldenName + "_" + extension +
                                           "_full_screen",
                                       goldenimage::Image{64, 64, displaytest::readRgb(288, 208, 64, 64)});
        }
    }
    EXPECT_EQ(engine.log().count(LogErrorLevel), 0);
}

// The loader thread's upload runs while the main thread has given up the
// context; the main thread's lockContext must wait until the upload ends.
TEST_F(TextureDisplayTest, UploadHoldsTheContextLock)
{
    // Static because the replacement below is stored in a plain function pointer: a lambda can
    // become one only without captures, so it cannot reach ordinary locals.
    static std::atomic<bool> insideUpload{false};
    static std::atomic<bool> uploadLeaving{false};
    static std::atomic<bool> heldDuringUpload{false};
    // Statics keep their values when the test is repeated in one process, and a leftover true
    // would end the wait below too early.
    insideUpload = false;
    uploadLeaving = false;
    heldDuringUpload = false;
    GLApi& gl = renderer->getGLApi();
    static void (*realTexImage2D)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum,
                                  const GLvoid*);
    realTexImage2D = gl.texImage2D;
    gl.texImage2D = [](GLenum target, GLint level, GLint internal, GLsizei w, GLsizei h, GLint border,
                       GLenum format, GLenum type, const GLvoid* pixels) {
        // Runs on the loader thread, so it asks whether that thread owns the context. It is stored
        // before insideUpload releases the main thread.
        heldDuringUpload = gGraphicsSystem->ownsContext();
        insideUpload = true;
        // Time for the main thread to ask for the lock; it must not get it.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        realTexImage2D(target, level, internal, w, h, border, format, type, pixels);
        // Set before the function returns, while the upload still holds the lock, so whoever gets
        // the lock afterwards must see it as true.
        uploadLeaving = true;
    };
    Bytes pixels(8 * 8 * 3, 128);
    ASSERT_TRUE(gGraphicsSystem->ownsContext());
    // The main thread has owned the context since the start. If it kept it, the loader could not
    // begin its upload and the wait below would never end.
    gGraphicsSystem->unlockContext();
    // Written by the loader and read only after join, so it needs no atomic.
    int name = -1;
    std::thread loader(
        [&] { name = renderer->textureLoader().uploadTexture(pixels.data(), 8, 8, GL_RGB, 1, 0); });
    // Waits until the loader is inside the upload. Asking for the lock earlier could win it before
    // the loader had it, and the test would prove nothing.
    while (!insideUpload)
        std::this_thread::yield();
    gGraphicsSystem->lockContext(false);
    // Read as soon as the lock is held and before join; after join it would be true whether or not
    // the lock had made this thread wait.
    const bool uploadWasOver = uploadLeaving;
    loader.join();
    // Restored only after join, since the loader calls through this pointer, and before anything
    // else can upload through the replacement.
    gl.texImage2D = realTexImage2D;
    EXPECT_TRUE(heldDuringUpload) << "the uploading thread held the lock";
    EXPECT_TRUE(uploadWasOver) << "the main thread got the lock while the upload ran";
    // The main thread owns the context again here, so it can ask GL about the texture the other
    // thread made.
    EXPECT_EQ(levelParameter(name, 0, GL_TEXTURE_WIDTH), 8);
    renderer->textureLoader().deleteTexture(name);
}

} // namespace texturedisplaytest
