// The texture builds on a small pack: what is rebuilt and when, which
// source wins, the block format, images that give no compressed file, the
// cache beside an untouched asset folder, and the formula textures.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

#include "core/FileSystem.h"
#include "render/ImageFiles.h"
#include "render/TextureBuilder.h"
#include "render/texture/TextureCtx.h"
#include "render/texture/TextureRtx.h"
#include "support/TestEngine.h"

namespace texturebuildertest {

namespace fs = std::filesystem;

// A file that is missing or cannot be opened gives an empty vector, so callers that compare
// contents check first that something was read.
std::vector<unsigned char> readBytes(const String& path)
{
    std::ifstream in(path.c_str(), std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Creates the folders above the file and replaces a file that already exists.
void writeBytes(const String& path, const std::vector<unsigned char>& bytes)
{
    fs::create_directories(fs::path(path.c_str()).parent_path());
    // The stream is a temporary that closes at the end of this statement, so a setAge that follows
    // is not undone by a late write.
    std::ofstream(path.c_str(), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// RGB(A) pixels whose every component differs; seed tells two pictures apart.
std::vector<unsigned char> picture(int width, int height, int components, int seed)
{
    std::vector<unsigned char> pixels(size_t(width) * height * components);
    // Wraps at 256: seed 1 begins 101, 138, 175, 212, 249, 30. The shifted term changes every 16
    // components, so the steps are not even throughout.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<unsigned char>((i * 37 + size_t(seed) * 101 + (i >> 4) * 11) & 255);
    return pixels;
}

// Seconds from now; a negative age lies in the past.
void setAge(const String& path, int seconds)
{
    // The builder decides by comparing file times, and files written moments apart could be too
    // close to order. Explicit times settle the order without any waiting.
    fs::last_write_time(path.c_str(), fs::file_time_type::clock::now() + std::chrono::seconds(seconds));
}

// The sources lie in the engine's data folder and the results in a separate cache folder under its
// root, so a test can tell what was built from what was given.
class TextureBuilderTest : public testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(engine.start(TestSystem::FileSystem | TestSystem::Log | TestSystem::UserVars | TestSystem::Random));
        // Done after the engine has started, since the file system being changed belongs to it.
        // From here on, built files go to the cache folder.
        gFileSystem->setDirectory(DirAssetWritable, cacheFolder());
        builder.bindUserVars();
    }
    String cacheFolder() const { return engine.root() + "/cache"; }
    String data(const String& name) const { return engine.dataFolder() + "/" + name; }
    String cache(const String& name) const { return cacheFolder() + "/" + name; }

    // A TGA of the pack, written by the program's own writer, aged.
    void addTga(const String& name, int width, int height, int components, int seed, int age = -100)
    {
        const std::vector<unsigned char> pixels = picture(width, height, components, seed);
        writeBytes(data(name), encodeTga(pixels.data(), width, height, components));
        // Must follow the write, which stamps the file with the current time. The default of -100
        // makes a source older than anything built during the test.
        setAge(data(name), age);
    }
    // Writes a raw chain of a square RGB picture, aged like the images so that the two can be put
    // in order.
    void addRtx(const String& name, int side, int seed, int age = -100)
    {
        std::vector<unsigned char> pixels = picture(side, side, 3, seed);
        TextureRtx chain;
        chain.setImage(pixels.data(), side, side, 3, false);
        writeBytes(data(name), chain.encode());
        setAge(data(name), age);
    }
    // Writes a four-component compressed file directly into the pack. It keeps the current time,
    // so it is newer than an aged image beside it.
    void addCtx(const String& name, int side, int seed)
    {
        std::vector<unsigned char> pixels = picture(side, side, 4, seed);
        TextureRtx chain;
        chain.setImage(pixels.data(), side, side, 4, false);
        std::vector<unsigned char> bytes;
        TextureCtx compressor;
        // A failed assertion leaves only this helper; the test that called it runs on.
        ASSERT_TRUE(compressor.encode(chain.getChain(), side, side, 4, chain.getLevelCount(), bytes));
        writeBytes(data(name), bytes);
    }
    // The compressed file of a raw chain file, as the builder makes it.
    std::vector<unsigned char> compressedOf(const std::vector<unsigned char>& rtxFile)
    {
        RtxLayout layout;
        String why;
        // Fills layout from the header; the sizes and the level count handed to the compressor
        // below come from it.
        EXPECT_TRUE(TextureRtx::readHeader(rtxFile.data(), rtxFile.size(), layout, why));
        std::vector<unsigned char> bytes;
        TextureCtx compressor;
        // The levels start right behind the header, so the compressor is given the same bytes the
        // builder would find in the file.
        compressor.encode(rtxFile.data() + TextureRtx::HeaderBytes, layout.width, layout.height, layout.components,
                          layout.levelCount, bytes);
        return bytes;
    }
    // The log's lines since the last clearLog.
    std::vector<String> lines()
    {
        const std::vector<String> all = engine.log().texts();
        // The bound keeps the start inside the list should the log ever hold fewer lines than the
        // mark.
        return std::vector<String>(all.begin() + std::min(mark, all.size()), all.end());
    }
    std::vector<String> created()
    {
        std::vector<String> out;
        // Only a line that begins with the word counts, not one that merely contains it.
        for (const String& line : lines())
            if (line.find("Created") == 0)
                out.push_back(line);
        return out;
    }
    // Moves the mark and removes nothing, so checks made directly on engine.log(), such as the
    // error counts, still cover the whole test.
    void clearLog() { mark = engine.log().texts().size(); }
    size_t mark = 0;

    TestEngine engine;
    TextureBuilder builder;
};

TEST_F(TextureBuilderTest, CompressedFileIsRebuiltOnlyWhenItsSourceIsNewer)
{
    addTga("Textures/Sub/a.tga", 16, 16, 3, 1);
    builder.buildCtxs(DirAsset);
    EXPECT_EQ(created(), std::vector<String>{"Created compressed texture " + cache("Textures/Sub/a.ctx") + "\n"});
    const std::vector<unsigned char> first = readBytes(cache("Textures/Sub/a.ctx"));
    // Two missing files would also compare equal, so the checks below need contents to compare.
    ASSERT_FALSE(first.empty());

    // The cached file is newer: nothing to do.
    clearLog();
    builder.buildCtxs(DirAsset);
    EXPECT_TRUE(created().empty());
    EXPECT_EQ(readBytes(cache("Textures/Sub/a.ctx")), first);

    // The image changes after the build: it is compressed again.
    addTga("Textures/Sub/a.tga", 16, 16, 3, 2, 100);
    // The new image is dated 100 seconds ahead, which makes it newer than the file cached a moment
    // ago.
    builder.buildCtxs(DirAsset);
    EXPECT_EQ(created().size(), 1u);
    EXPECT_NE(readBytes(cache("Textures/Sub/a.ctx")), first);
    EXPECT_EQ(engine.log().count(LogErrorLevel), 0);
}

TEST_F(TextureBuilderTest, RawChainIsCompressedBeforeTheImage)
{
    addRtx("a.rtx", 8, 1);
    // The two sources hold different pictures, so the contents of the result show which one was
    // used. The image is also the older one, at -200 against -100.
    addTga("a.tga", 8, 8, 3, 2, -200);
    builder.buildCtxs(DirAsset);
    // The chain went first; the older image was then no newer than its result.
    EXPECT_EQ(created().size(), 1u);
    // One creation line alone would not tell the source; comparing with the chain compressed here
    // does.
    EXPECT_EQ(readBytes(cache("a.ctx")), compressedOf(readBytes(data("a.rtx"))));

    // An image newer than the compressed file replaces it.
    clearLog();
    // Only the time changes, not the picture: the date alone makes the image win over the existing
    // file.
    setAge(data("a.tga"), 100);
    builder.buildCtxs(DirAsset);
    EXPECT_EQ(created().size(), 1u);
    EXPECT_NE(readBytes(cache("a.ctx")), compressedOf(readBytes(data("a.rtx"))));
}

TEST_F(TextureBuilderTest, BlockFormatFollowsTheSourceDepth)
{
    addTga("rgb.tga", 8, 8, 3, 1);
    addTga("rgba.tga", 8, 8, 4, 1);
    builder.buildCtxs(DirAsset);
    // Three components give DXT1 and four give DXT5, although both pictures have the same size and
    // seed.
    for (const auto& expected : {std::make_pair("rgb.ctx", "DXT1"), std::make_pair("rgba.ctx", "DXT5")}) {
        SCOPED_TRACE(expected.first);
        const std::vector<unsigned char> file = readBytes(cache(expected.first));
        // The format's name is read from bytes 16 to 19, so at least 20 bytes must be there first.
        ASSERT_GE(file.size(), 20u);
        EXPECT_EQ(String(file.begin() + 16, file.begin() + 20), expected.second);
    }
}

TEST_F(TextureBuilderTest, ImageWithoutPowerOfTwoSidesGivesOnlyARawChain)
{
    // 100 is no power of two, which block compression refuses here, while the raw chain accepts
    // it.
    addTga("b.tga", 100, 100, 3, 1);
    builder.buildCtxs(DirAsset);
    EXPECT_EQ(engine.log().texts(LogErrorLevel),
              std::vector<String>{"Failed to compress/save texture " + cache("b.ctx") + "\n"});
    EXPECT_FALSE(fs::exists(cache("b.ctx").c_str()));

    builder.buildRtxs(DirAsset);
    // This line gives the relative name, unlike the line for a compressed file, which gives the
    // full path in the cache.
    EXPECT_EQ(created(), std::vector<String>{"Created compressed texture b.rtx\n"});
    TextureRtx chain;
    ASSERT_TRUE(chain.load(cache("b.rtx")));
    EXPECT_EQ(chain.getWidth(), 100);
    EXPECT_EQ(chain.getHeight(), 100);
    // The file's BGR became RGB: level 0 is the picture the image holds.
    const std::vector<unsigned char> pixels = picture(100, 100, 3, 1);
    // Compares the first 100 * 100 * 3 = 30000 bytes, which is level 0 alone; the smaller levels
    // that follow are not looked at.
    EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), chain.getChain()));
    // No temporary file may stay behind next to the finished one.
    EXPECT_FALSE(fs::exists(cache("b.rtx.tmp").c_str()));
}

TEST_F(TextureBuilderTest, RefusedImagesProduceNothing)
{
    struct Case {
        const char* what;
        int offset;          // byte to change, -1 for none
        unsigned char value; // its new value
        size_t keep;         // bytes kept, 0 for all
        const char* line;    // what buildCtxs logs
    };
    // The offsets point into the 18-byte TGA header: 1 is the colour map type, 2 the image type,
    // 12 the low byte of the width and 16 the bits per pixel. A 0 at 12 turns the width of 8 into
    // 0. The cut file keeps 18 + 192 - 1 = 209 bytes, one too few for its pixels.
    const Case cases[] = {
        {"colour-mapped image", 2, 1, 0, "incorrect image type 1"},
        {"colour map present", 1, 1, 0, "incorrect color map type 1"},
        {"16-bit pixels", 16, 16, 0, "incorrect pixel size 16"},
        {"cut short", -1, 0, 18 + 8 * 8 * 3 - 1, "do not fit"},
        {"no pixels at all", 12, 0, 0, "do not fit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearLog();
        // Removes whatever an earlier row may have left, so the checks for absent files speak for
        // this row alone.
        fs::remove_all(cacheFolder().c_str());
        const std::vector<unsigned char> pixels = picture(8, 8, 3, 1);
        std::vector<unsigned char> bytes = encodeTga(pixels.data(), 8, 8, 3);
        if (c.offset >= 0)
            bytes[size_t(c.offset)] = c.value;
        if (c.keep)
            bytes.resize(c.keep);
        writeBytes(data("bad.tga"), bytes);
        builder.buildCtxs(DirAsset);
        builder.buildRtxs(DirAsset);
        const std::vector<String> logged = lines();
        ASSERT_FALSE(logged.empty());
        // Only the first line is examined, and it comes from the first builder that complains; the
        // second may add its own.
        EXPECT_EQ(logged[0].find("Couldn't load tga " + data("bad.tga")), 0u) << logged[0];
        EXPECT_NE(logged[0].find(c.line), String::npos) << logged[0];
        EXPECT_TRUE(created().empty());
        EXPECT_FALSE(fs::exists(cache("bad.ctx").c_str()));
        EXPECT_FALSE(fs::exists(cache("bad.rtx").c_str()));
        // A refused image is reported below the error level, unlike the failed compression of a
        // readable image.
        EXPECT_EQ(engine.log().count(LogErrorLevel), 0);
    }
}

TEST_F(TextureBuilderTest, ImagesAreMadeBackOnlyWhereNoneExists)
{
    addCtx("Textures/c.ctx", 8, 1);
    // Far older than the compressed file, yet it is not remade: for this direction the existence
    // of the image decides, not its age.
    addTga("Textures/c.tga", 4, 4, 3, 9, -100000);
    addCtx("Textures/d.ctx", 8, 2);
    builder.buildTgas();
    EXPECT_EQ(created(), std::vector<String>{"Created tga texture Textures/d.tga\n"});
    EXPECT_FALSE(fs::exists(cache("Textures/c.tga").c_str()));
    const std::vector<unsigned char> made = readBytes(cache("Textures/d.tga"));
    // A header of 18 bytes and one 8 by 8 level of four components make 274 bytes; the smaller
    // levels are not written to the image.
    ASSERT_EQ(made.size(), 18u + 8 * 8 * 4);
    // Byte 16 of a TGA header holds the bits per pixel: four components of 8 bits.
    EXPECT_EQ(made[16], 32);

    // The compressed files also give raw chains.
    builder.buildRtxs(DirAsset);
    TextureRtx chain;
    ASSERT_TRUE(chain.load(cache("Textures/d.rtx")));
    EXPECT_EQ(chain.getWidth(), 8);
    EXPECT_EQ(chain.getComponents(), 4);
}

TEST_F(TextureBuilderTest, CacheTakesTheBuiltFilesAndLeavesTheAssetsAlone)
{
    addTga("Textures/a.tga", 16, 16, 4, 1);
    addRtx("Textures/r.rtx", 8, 2);
    // Records the size and write time of every entry. Folders are entered with size 0, but their
    // times still reveal a file created or deleted inside them.
    std::map<std::string, std::pair<uintmax_t, fs::file_time_type>> before;
    for (const auto& entry : fs::recursive_directory_iterator(engine.dataFolder().c_str()))
        before[entry.path().string()] = {entry.is_regular_file() ? entry.file_size() : 0, entry.last_write_time()};

    builder.buildTextures(true);
    builder.buildRtxs(DirAsset);

    std::map<std::string, std::pair<uintmax_t, fs::file_time_type>> after;
    for (const auto& entry : fs::recursive_directory_iterator(engine.dataFolder().c_str()))
        after[entry.path().string()] = {entry.is_regular_file() ? entry.file_size() : 0, entry.last_write_time()};
    // Comparing whole maps catches added and removed paths as well as changed sizes and times.
    EXPECT_EQ(after, before);
    // One compressed file comes from an image, the other from a raw chain, and the raw chain comes
    // from the image.
    for (const char* name : {"Textures/a.ctx", "Textures/r.ctx", "Textures/a.rtx"})
        EXPECT_TRUE(fs::is_regular_file(cache(name).c_str())) << name;

    // An asset read finds the built file in the cache.
    unsigned char* buffer = nullptr;
    int length = 0;
    // The call allocates the buffer and the caller has to free it with delete[].
    ASSERT_TRUE(gFileSystem->readWholeFile("Textures/a.ctx", buffer, length, DirAsset));
    EXPECT_EQ(std::vector<unsigned char>(buffer, buffer + length), readBytes(cache("Textures/a.ctx")));
    delete[] buffer;

    // Without the cache the image is what there is.
    fs::remove_all(cacheFolder().c_str());
    // The built file existed only in the cache, so an asset lookup loses it at once, while the
    // source image is still found.
    EXPECT_FALSE(gFileSystem->fileExists("Textures/a.ctx", DirAsset));
    EXPECT_TRUE(gFileSystem->fileExists("Textures/a.tga", DirAsset));
    EXPECT_EQ(engine.log().count(LogErrorLevel), 0);
}

TEST_F(TextureBuilderTest, NothingIsBuiltWithoutACache)
{
    gFileSystem->setDirectory(DirAssetWritable, "");
    addTga("a.tga", 8, 8, 3, 1);
    builder.buildTextures(true);
    builder.buildTextures(false);
    builder.buildTgas();
    EXPECT_TRUE(created().empty());
    EXPECT_EQ(engine.log().count(LogErrorLevel), 0);
    // Counts the entries directly in the data folder: the one image put there and nothing beside
    // it.
    EXPECT_EQ(std::distance(fs::directory_iterator(engine.dataFolder().c_str()), fs::directory_iterator()), 1);
}

TEST_F(TextureBuilderTest, GeneratedTexturesFollowTheirFormulas)
{
    // These files are read back from the user folder below, not from the cache.
    builder.generateTextures();
    // Grey value at (row from the bottom, column) of a 3-component image.
    auto grey = [this](const char* name, int row, int column) {
        const std::vector<unsigned char> file = readBytes(engine.userFolder() + "/" + name);
        // The width is stored low byte first: 64 and 0 give 64. A file shorter than the header
        // gives 0 instead of a read past its end.
        const int width = file.size() >= 18 ? file[12] | file[13] << 8 : 0;
        // Rows follow the 18-byte header without padding. In an image 64 wide, row 1 and column 2
        // lie at 18 + 66 * 3 = 216.
        const size_t at = 18 + (size_t(row) * width + column) * 3;
        EXPECT_LT(at + 2, file.size()) << name;
        // EXPECT_LT only reports and runs on, so this return is what prevents the read past the
        // end. The -1 matches no expected value and fails the noise range too.
        if (at + 2 >= file.size())
            return -1;
        EXPECT_TRUE(file[at] == file[at + 1] && file[at + 1] == file[at + 2]) << name;
        return int(file[at]);
    };
    struct Case {
        const char* name;
        int row, column, value;
    };
    // The rows pick the ends of each formula, such as the first and last pixel of a swipe, or the
    // star's bright middle against its nearly black corner.
    const Case cases[] = {
        {"whiteSwipe.tga", 0, 0, 0},     {"whiteSwipe.tga", 63, 63, 179}, {"swipeSquare.tga", 63, 5, 255},
        {"swipeSquare.tga", 0, 40, 0},   {"whiteStar.tga", 8, 8, 255},    {"whiteStar.tga", 0, 0, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(grey(c.name, c.row, c.column), c.value) << c.name << " " << c.row << "," << c.column;
    // Samples eight points, i = 0 to 63, along the diagonal from one corner to the opposite one.
    // Only the range of the noise is checked, not single values.
    for (int i = 0; i < 64; i += 9) {
        const int value = grey("noise.tga", i, 63 - i);
        EXPECT_GE(value, 127);
        EXPECT_LE(value, 255);
    }
}

} // namespace texturebuildertest
