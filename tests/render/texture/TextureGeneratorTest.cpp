// The shipped texture images are the generator's output: writing them again
// gives the same bytes, so the pack can always be rebuilt from the code.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "support/TestPaths.h"
#include "tools/TextureGenerator.h"

namespace texturegen {

std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST(TextureGeneratorTest, RegeneratesTheShippedImagesExactly)
{
    char pattern[] = "/tmp/vw_texturegen_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string root = pattern;
    TextureGenerator generator;
    ASSERT_TRUE(generator.writeAll(String(root)));
    std::set<std::string> generated;
    for (const TextureGenerator::Image& image : generator.generateAll()) {
        const std::string file = "/Textures/" + image.name + ".tga";
        generated.insert(image.name + ".tga");
        const std::string shipped = readBytes(std::string(VOIDWAKE_SOURCE_DATA) + file);
        EXPECT_FALSE(shipped.empty()) << file;
        EXPECT_TRUE(readBytes(root + file) == shipped) << file << " differs from the generator's output";
    }
    EXPECT_TRUE(generated.count("White.tga"));
    EXPECT_TRUE(generated.count("UIBlack.tga"));
    std::filesystem::remove_all(root);
}

TEST(TextureGeneratorTest, TgaHoldsBgrPixelsBottomRowFirst)
{
    TextureGenerator::Image image;
    image.name = "pair";
    image.width = 2;
    image.height = 1;
    image.components = 3;
    image.pixels = {10, 20, 30, 40, 50, 60};
    std::vector<unsigned char> bytes = TextureGenerator::encodeTga(image);
    ASSERT_EQ(bytes.size(), 18u + 6u);
    EXPECT_EQ(bytes[2], 2);
    EXPECT_EQ(bytes[12] | bytes[13] << 8, 2);
    EXPECT_EQ(bytes[14] | bytes[15] << 8, 1);
    EXPECT_EQ(bytes[16], 24);
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + 18, bytes.end()),
              (std::vector<unsigned char>{30, 20, 10, 60, 50, 40}));

    image.components = 4;
    image.width = 1;
    image.pixels = {1, 2, 3, 4};
    bytes = TextureGenerator::encodeTga(image);
    EXPECT_EQ(bytes[16], 32);
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + 18, bytes.end()), (std::vector<unsigned char>{3, 2, 1, 4}));
}

} // namespace texturegen
