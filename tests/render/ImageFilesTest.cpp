// Screenshot files and the image writers and reader: names, types, the
// picture's rectangle, the bytes of each format, pictures kept upright, and
// damaged or refused files that leave the program running.
#include <gtest/gtest.h>

#include <csetjmp>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include <jpeglib.h>
#include <png.h>

#include "core/FileSystem.h"
#include "render/ImageFiles.h"
#include "render/Screenshots.h"
#include "support/TestEngine.h"

namespace imagefilestest {

// Reads the whole file in binary. A file that cannot be opened gives an empty vector rather than
// an error, so callers check the size before they index into the result.
std::vector<unsigned char> readBytes(const String& path)
{
    std::ifstream in(path.c_str(), std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Makes the parent folders first, because an output stream does not create them. An existing file
// is replaced.
void writeBytes(const String& path, const std::vector<unsigned char>& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path.c_str()).parent_path());
    std::ofstream(path.c_str(), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A buffer as OpenGL reads it back: the first row is the bottom of the
// screen. The top half is red, the bottom half blue.
std::vector<unsigned char> redOverBlue(int width, int height)
{
    // The vector starts zeroed, so green, which the loop never sets, stays 0. Widening to size_t
    // before multiplying keeps the product out of int.
    std::vector<unsigned char> pixels(size_t(width) * height * 3);
    for (int row = 0; row < height; ++row)
        for (int x = 0; x < width; ++x) {
            unsigned char* p = &pixels[(size_t(row) * width + x) * 3];
            // Row 0 is the bottom, so the higher rows are the top: with a height of 32, rows 16 to
            // 31 are red.
            const bool top = row >= height / 2;
            p[0] = top ? 255 : 0;
            p[2] = top ? 0 : 255;
        }
    return pixels;
}

// A picture with detail, so that the JPEG quality shows in the file's size.
std::vector<unsigned char> busyPicture(int width, int height)
{
    std::vector<unsigned char> pixels(size_t(width) * height * 3);
    // The products are taken before the exclusive or, and the cast keeps the low byte. For i = 32,
    // 253408 has the low byte 224, and 224 ^ 31 gives 255.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<unsigned char>((i * 7919u) ^ (i >> 5) * 31u);
    return pixels;
}

// The first (top) row of a PNG file, decoded by libpng itself.
std::vector<unsigned char> pngTopRow(const std::vector<unsigned char>& file, int& width, int& height)
{
    // libpng's simplified reader wants the structure zeroed and its version set before the first
    // call.
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size()))
        return {};
    // Set before the buffer is sized, since PNG_IMAGE_SIZE depends on the format. It also makes
    // libpng deliver three bytes a pixel whatever the file holds.
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
        return {};
    width = int(image.width);
    height = int(image.height);
    // With a row stride of 0 the rows lie packed from the top down, so the first width * 3 bytes
    // are the top row. On either failure above, width and height are left alone.
    return std::vector<unsigned char>(pixels.begin(), pixels.begin() + width * 3);
}

// The first scanline of a JPEG file, decoded straight with libjpeg.
struct JpegJump {
    // Must stay the first member: the error handler gets a pointer to this base and casts it to
    // the whole JpegJump.
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

// Decodes only one row, without the engine's reader, so the writer is checked independently. A
// file libjpeg rejects gives an empty vector.
std::vector<unsigned char> jpegTopRow(const std::vector<unsigned char>& file)
{
    JpegJump error;
    jpeg_decompress_struct info;
    info.err = jpeg_std_error(&error.base);
    // libjpeg's default handler ends the process, and the library does not expect this function to
    // return. Jumping out meets both needs.
    error.base.error_exit = [](j_common_ptr common) { std::longjmp(reinterpret_cast<JpegJump*>(common->err)->jump, 1); };
    // Declared before setjmp, so a jump does not cross its construction.
    std::vector<unsigned char> row;
    // Zero on the first pass; the handler's longjmp comes back here with 1, and the decoder is
    // released.
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return {};
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, const_cast<unsigned char*>(file.data()), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&info, TRUE);
    jpeg_start_decompress(&info);
    // The output size is only settled once jpeg_start_decompress has run. A picture 32 wide with
    // three components needs 96 bytes.
    row.resize(size_t(info.output_width) * info.output_components);
    JSAMPROW out = row.data();
    jpeg_read_scanlines(&info, &out, 1);
    // Rows are still unread, and jpeg_finish_decompress would treat that as an error, so the
    // decompression is aborted instead.
    jpeg_abort_decompress(&info);
    jpeg_destroy_decompress(&info);
    return row;
}

// JPEG is lossy, so a colour may be off by up to 8: 247 still passes for 255.
bool near(int value, int expected) { return std::abs(value - expected) <= 8; }

class ImageFilesTest : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(engine.start(TestSystem::FileSystem | TestSystem::Log)); }
    // The writers report names relative to the user folder; the standard file functions used here
    // need the full path.
    String user(const String& name) const { return engine.userFolder() + "/" + name; }
    // One byte is enough, as only the existence of the name counts.
    void touch(const String& name) { writeBytes(user(name), {1}); }

    TestEngine engine;
};

TEST_F(ImageFilesTest, ScreenshotTypesPickTheirWriterAndQuality)
{
    struct Case {
        int type;
        const char* extension;
        int quality;
    };
    // Numbers outside the known types, here 7 and -1, give a JPEG at quality 100. The zeros for
    // png and tga are fillers, since quality is compared for jpg only.
    const Case cases[] = {{0, "jpg", 75}, {1, "png", 0},   {2, "tga", 0},    {3, "jpg", 25},
                          {4, "jpg", 100}, {7, "jpg", 100}, {-1, "jpg", 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const ScreenshotType type = Screenshots::typeOf(c.type);
        EXPECT_STREQ(type.extension, c.extension);
        if (String(c.extension) == "jpg") {
            EXPECT_EQ(type.quality, c.quality);
        }
    }

    // The quality reaches the file: the same picture is larger at 100 than at 25.
    const std::vector<unsigned char> picture = busyPicture(64, 48);
    String high, low;
    bool exhausted = false;
    // The larger picture is written first and takes number 0000; the second shares the extension
    // and gets 0001.
    ASSERT_TRUE(Screenshots::writeScreenshot(picture.data(), 64, 48, 4, high, exhausted));
    ASSERT_TRUE(Screenshots::writeScreenshot(picture.data(), 64, 48, 3, low, exhausted));
    EXPECT_EQ(high, "Screenshots/ss0000.jpg");
    EXPECT_EQ(low, "Screenshots/ss0001.jpg");
    EXPECT_GT(readBytes(user(high)).size(), readBytes(user(low)).size());
}

TEST_F(ImageFilesTest, ScreenshotTakesTheSmallestFreeNumber)
{
    const std::vector<unsigned char> picture = redOverBlue(4, 4);
    String name;
    bool exhausted = false;
    // An empty user folder: the folder is made and the first name taken.
    ASSERT_TRUE(Screenshots::writeScreenshot(picture.data(), 4, 4, 0, name, exhausted));
    EXPECT_EQ(name, "Screenshots/ss0000.jpg");
    EXPECT_TRUE(std::filesystem::is_regular_file(user(name).c_str()));

    // Leaves a gap at 0001, which tells the smallest free number apart from one past the highest.
    touch("Screenshots/ss0002.jpg");
    ASSERT_TRUE(Screenshots::writeScreenshot(picture.data(), 4, 4, 0, name, exhausted));
    EXPECT_EQ(name, "Screenshots/ss0001.jpg");
    // Each type counts its own extension.
    ASSERT_TRUE(Screenshots::writeScreenshot(picture.data(), 4, 4, 1, name, exhausted));
    EXPECT_EQ(name, "Screenshots/ss0000.png");
}

TEST_F(ImageFilesTest, FullSetOfNamesKeepsThePlayersLastScreenshot)
{
    std::filesystem::create_directories((engine.userFolder() + "/Screenshots").c_str());
    // Takes every four-digit number, 0000 to 9999. Each temporary stream closes its file at the
    // end of its statement.
    for (int i = 0; i < 10000; ++i)
        std::ofstream(user(formatString("Screenshots/ss%04d.tga", i)).c_str()) << "mine";
    const std::vector<unsigned char> picture = redOverBlue(4, 4);
    String name;
    bool exhausted = false;
    // With no number free the call fails and sets exhausted, yet still reports the last name. The
    // text read back below shows that the file was not overwritten.
    EXPECT_FALSE(Screenshots::writeScreenshot(picture.data(), 4, 4, 2, name, exhausted));
    EXPECT_TRUE(exhausted);
    EXPECT_EQ(name, "Screenshots/ss9999.tga");
    const std::vector<unsigned char> kept = readBytes(user(name));
    EXPECT_EQ(String(kept.begin(), kept.end()), "mine");
}

TEST_F(ImageFilesTest, PictureRectangleFollowsTheWindowKind)
{
    struct Case {
        const char* what;
        float w, h;
        bool fullScreen;
        int displayWidth, displayHeight;
        bool borderless;
        int width, height;
    };
    // A framed window loses two pixels each way, 1024x768 to 1022x766, and a borderless one loses
    // none. Full screen is capped at the display, and sizes are rounded: 639.5 gives 640 and 479.4
    // gives 479.
    const Case cases[] = {
        {"window with a frame", 1024.0f, 768.0f, false, 1024, 768, false, 1022, 766},
        {"borderless window", 1024.0f, 768.0f, false, 1024, 768, true, 1024, 768},
        {"full screen, viewport larger than the display", 1280.4f, 800.6f, true, 1024, 768, false, 1024, 768},
        {"full screen, rounded viewport", 639.5f, 479.4f, true, 1024, 768, false, 640, 479},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The position is the same for all cases and is rounded as well: 0.4 becomes 0 and 0.6
        // becomes 1.
        const ScreenshotRect rect =
            Screenshots::rectangleOf(0.4f, 0.6f, c.w, c.h, c.fullScreen, c.displayWidth, c.displayHeight, c.borderless);
        EXPECT_EQ(rect.x, 0);
        EXPECT_EQ(rect.y, 1);
        EXPECT_EQ(rect.width, c.width);
        EXPECT_EQ(rect.height, c.height);
    }
}

TEST_F(ImageFilesTest, TgaScreenshotIsBgrBottomRowFirst)
{
    const unsigned char pixels[] = {10, 20, 30, 40, 50, 60};
    String name;
    bool exhausted = false;
    ASSERT_TRUE(Screenshots::writeScreenshot(pixels, 2, 1, 2, name, exhausted));
    EXPECT_EQ(name, "Screenshots/ss0000.tga");
    const std::vector<unsigned char> file = readBytes(user(name));
    // An 18-byte header and two pixels of three bytes.
    ASSERT_EQ(file.size(), 24u);
    EXPECT_EQ(std::vector<unsigned char>(file.begin() + 18, file.end()),
              (std::vector<unsigned char>{30, 20, 10, 60, 50, 40}));
    // The TGA header fields: type 2 is uncompressed true colour, width and height are stored low
    // byte first, then come the bits per pixel. A descriptor of 0 puts the origin at the bottom
    // left, so the rows need no flipping.
    EXPECT_EQ(file[2], 2);
    EXPECT_EQ(file[12] | file[13] << 8, 2);
    EXPECT_EQ(file[14] | file[15] << 8, 1);
    EXPECT_EQ(file[16], 24);
    EXPECT_EQ(file[17], 0);

    // Four components keep their alpha; the caller's pixels stay as they were.
    const unsigned char rgba[] = {1, 2, 3, 4};
    ASSERT_TRUE(writeTgaFile(rgba, 1, 1, 4, "one.tga", DirWritableUser));
    const std::vector<unsigned char> four = readBytes(user("one.tga"));
    // 18 header bytes and one pixel of four. Red and blue change places while alpha stays last.
    ASSERT_EQ(four.size(), 22u);
    EXPECT_EQ(four[16], 32);
    EXPECT_EQ(std::vector<unsigned char>(four.begin() + 18, four.end()), (std::vector<unsigned char>{3, 2, 1, 4}));
    EXPECT_EQ(rgba[0], 1);
}

TEST_F(ImageFilesTest, PngAndJpegScreenshotsAreUpright)
{
    // Whole 16-row blocks of each colour, so that the JPEG keeps them apart.
    const std::vector<unsigned char> picture = redOverBlue(32, 32);
    String name;
    bool exhausted = false;
    ASSERT_TRUE(Screenshots::writeScreenshot(picture.data(), 32, 32, 1, name, exhausted));
    const std::vector<unsigned char> png = readBytes(user(name));
    int width = 0, height = 0;
    const std::vector<unsigned char> pngTop = pngTopRow(png, width, height);
    // 32 pixels of three bytes. The helper returns an empty row on failure, so this must hold
    // before the row is indexed.
    ASSERT_EQ(pngTop.size(), 96u);
    EXPECT_EQ(width, 32);
    EXPECT_EQ(height, 32);
    // Red was in the last rows of the buffer, so finding it in the first row of the file shows
    // that the writer turned the picture over.
    EXPECT_EQ(pngTop[0], 255);
    EXPECT_EQ(pngTop[2], 0);
    // Bit depth 8, colour type 2 (RGB) in the header chunk.
    ASSERT_GT(png.size(), 26u);
    // The PNG signature takes 8 bytes, the chunk's length and type another 8, and width and height
    // 8 more, which puts the bit depth at 24 and the colour type at 25.
    EXPECT_EQ(png[24], 8);
    EXPECT_EQ(png[25], 2);

    ASSERT_TRUE(Screenshots::writeScreenshot(picture.data(), 32, 32, 0, name, exhausted));
    const std::vector<unsigned char> jpegTop = jpegTopRow(readBytes(user(name)));
    ASSERT_EQ(jpegTop.size(), 96u);
    EXPECT_TRUE(near(jpegTop[0], 255)) << int(jpegTop[0]);
    EXPECT_TRUE(near(jpegTop[2], 0)) << int(jpegTop[2]);

    // The reader gives the buffer back bottom-up, as it was written.
    std::vector<unsigned char> read;
    int components = 0;
    ASSERT_TRUE(readJpegFile(name, DirWritableUser, read, width, height, &components));
    ASSERT_EQ(read.size(), picture.size());
    EXPECT_EQ(components, 3);
    EXPECT_TRUE(near(read[0], 0) && near(read[2], 255)); // bottom row: blue
    // The last three bytes are the final pixel of the top row: red at size - 3, blue at size - 1.
    EXPECT_TRUE(near(read[read.size() - 3], 255) && near(read[read.size() - 1], 0)); // top row: red
    EXPECT_EQ(engine.log().count(LogErrorLevel), 0);
}

TEST_F(ImageFilesTest, DamagedJpegIsRefusedAndTheProgramGoesOn)
{
    std::vector<unsigned char> good;
    String why;
    const std::vector<unsigned char> picture = busyPicture(16, 16);
    ASSERT_TRUE(encodeJpeg(picture.data(), 16, 16, 90, good, why));

    // A start-of-frame that claims 40000 x 40000 pixels.
    std::vector<unsigned char> huge = good;
    // FF C0 marks a baseline frame. After it come two length bytes and the precision, then the
    // height at i + 5 and the width at i + 7, high byte first; 0x9C40 is 40000. The loop bound
    // keeps i + 8 inside the file.
    for (size_t i = 0; i + 8 < huge.size(); ++i)
        if (huge[i] == 0xFF && huge[i + 1] == 0xC0) {
            huge[i + 5] = huge[i + 7] = 0x9C;
            huge[i + 6] = huge[i + 8] = 0x40;
            break;
        }
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
    };
    const Case cases[] = {
        {"not a JPEG", std::vector<unsigned char>(64, 0x5A)},
        {"cut after the header", std::vector<unsigned char>(good.begin(), good.begin() + good.size() / 3)},
        {"sides beyond the bound", huge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(user("splash.jpg"), c.bytes);
        // Marker values: a refused file must leave the buffer and all three numbers as the caller
        // had them.
        std::vector<unsigned char> pixels{7};
        int width = -5, height = -6, components = -7;
        const int errorsBefore = engine.log().count(LogErrorLevel);
        EXPECT_FALSE(readJpegFile("splash.jpg", DirWritableUser, pixels, width, height, &components));
        EXPECT_EQ(pixels, std::vector<unsigned char>{7});
        EXPECT_EQ(width, -5);
        EXPECT_EQ(height, -6);
        EXPECT_EQ(components, -7);
        // Exactly one error per file, counted from before the call because the log is shared by
        // the cases.
        EXPECT_EQ(engine.log().count(LogErrorLevel), errorsBefore + 1);
    }
    // A missing file is no error.
    std::vector<unsigned char> pixels;
    int width = 0, height = 0;
    const int errorsBefore = engine.log().count(LogErrorLevel);
    EXPECT_FALSE(readJpegFile("none.jpg", DirWritableUser, pixels, width, height));
    EXPECT_EQ(engine.log().count(LogErrorLevel), errorsBefore);
    // And the codec still works afterwards.
    EXPECT_TRUE(encodeJpeg(picture.data(), 16, 16, 50, good, why));
}

TEST_F(ImageFilesTest, WritersRefuseWhatTheyCannotWrite)
{
    const unsigned char pixel[] = {1, 2, 3, 4};
    std::vector<unsigned char> out;
    String why;
    EXPECT_FALSE(encodePng(pixel, 0, 1, out, why));
    // One past the limit. The array holds only four bytes, so the size has to be refused before
    // any pixel is read.
    EXPECT_FALSE(encodeJpeg(pixel, 1, MaxImageSide + 1, 90, out, why));
    // Two components is no supported layout; this encoder reports it with an empty result instead
    // of a reason.
    EXPECT_TRUE(encodeTga(pixel, 1, 1, 2).empty());
    // A file where a folder stands cannot be created: false, nothing written.
    std::filesystem::create_directories((engine.userFolder() + "/taken.png").c_str());
    EXPECT_FALSE(writePngFile(pixel, 1, 1, "taken.png"));
    EXPECT_TRUE(std::filesystem::is_directory((engine.userFolder() + "/taken.png").c_str()));
}

} // namespace imagefilestest
