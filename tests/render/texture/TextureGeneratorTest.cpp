// The shipped texture images are the generator's output: writing them again
// gives the same bytes, so the pack can always be rebuilt from the code.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "support/TestPaths.h"
#include "tools/TextureGenerator.h"

namespace texturegen {

// Binary mode keeps the bytes as they are. A missing file gives an empty string, just like an
// empty file, so a caller that has to tell a missing file must check for that.
std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST(TextureGeneratorTest, RegeneratesTheShippedImagesExactly)
{
    // An array and not a pointer to a literal, because mkdtemp writes the unique name over the six
    // X characters.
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
        // Without this check a file missing on both sides would compare as equal.
        EXPECT_FALSE(shipped.empty()) << file;
        // Compared inside EXPECT_TRUE, so a difference prints the file name and not two binary
        // images.
        EXPECT_TRUE(readBytes(root + file) == shipped) << file << " differs from the generator's output";
    }
    // Two fixed names make sure the loop ran over real images; an empty list would otherwise pass.
    EXPECT_TRUE(generated.count("White.tga"));
    EXPECT_TRUE(generated.count("UIBlack.tga"));
    std::filesystem::remove_all(root);
}

// Every shader the code loads by a written name is a shader a script of the
// pack defines or an image the pack ships (a shader of its own name), and
// every image a script names is shipped: a missing one is logged as an
// error each time it is asked for in play.
TEST(TextureGeneratorTest, EveryShaderTheCodeNamesIsDefinedOrShipped)
{
    const std::string data = VOIDWAKE_SOURCE_DATA;
    // Shader names are compared without case. The cast matters because tolower is undefined for
    // negative char values.
    auto lower = [](std::string text) {
        for (char& c : text)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        return text;
    };
    // Drops an extension, so "a/b.tga" and "a/b" name the same shader.
    auto bare = [](const std::string& name) { return std::filesystem::path(name).replace_extension().generic_string(); };
    std::set<std::string> defined;
    std::set<std::string> images;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(data)) {
        if (entry.path().extension() != ".sdr")
            continue;
        std::istringstream lines(readBytes(entry.path().string()));
        std::string line;
        int depth = 0;
        while (std::getline(lines, line)) {
            // Cuts off a comment. Without one, find gives npos and the whole line stays.
            std::istringstream words(line.substr(0, line.find("//")));
            std::string word;
            bool first = true;
            while (words >> word) {
                // Braces count when they stand as words of their own. At depth 0 the first word of
                // a line is a shader name; inside a block a line "texture a.tga" adds a.tga. The
                // second read replaces the word with the path, so the path is not looked at again.
                if (word == "{")
                    ++depth;
                else if (word == "}")
                    --depth;
                else if (depth == 0 && first)
                    defined.insert(lower(word));
                else if (first && word == "texture" && words >> word)
                    images.insert(word);
                first = false;
            }
        }
    }
    // Proves the scan found and parsed scripts. The name is in lower case because the set is.
    EXPECT_TRUE(defined.count("minimapmask"));
    for (const std::string& image : images)
        EXPECT_TRUE(std::filesystem::is_regular_file(data + "/" + image)) << "a shader names " << image;

    // Matches calls whose first argument is a literal followed by a comma, also across a line
    // break. From loadShader("SelectedTarget", ...) it takes SelectedTarget; a name held in a
    // variable is passed over.
    const std::regex loaded(R"re((?:loadShaderResource|loadShader|drawGroundDecal)\(\s*"([^"]+)"\s*,)re");
    std::set<std::string> named;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(std::filesystem::path(data + "/../src").lexically_normal())) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".cpp" && ext != ".h")
            continue;
        // Kept in a variable because the regex iterator points into the text.
        const std::string text = readBytes(entry.path().string());
        for (auto it = std::sregex_iterator(text.begin(), text.end(), loaded); it != std::sregex_iterator(); ++it)
            named.insert((*it)[1]);
    }
    EXPECT_TRUE(named.count("SelectedTarget"));
    // A script may define the name in any case, but the image file is looked up with the case as
    // written and ".tga" added.
    for (const std::string& name : named)
        EXPECT_TRUE(defined.count(lower(bare(name))) || std::filesystem::is_regular_file(data + "/" + bare(name) + ".tga"))
            << "the code loads the shader " << name << ", which is neither defined nor shipped";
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
    // Sides are stored low byte first; the shift binds tighter than the OR.
    EXPECT_EQ(bytes[12] | bytes[13] << 8, 2);
    EXPECT_EQ(bytes[14] | bytes[15] << 8, 1);
    EXPECT_EQ(bytes[16], 24);
    // The first and third byte of each pixel change places: 10, 20, 30 becomes 30, 20, 10.
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + 18, bytes.end()),
              (std::vector<unsigned char>{30, 20, 10, 60, 50, 40}));

    // The same image is reused with one RGBA pixel; its height stays 1. Alpha keeps its place at
    // the end: 1, 2, 3, 4 becomes 3, 2, 1, 4.
    image.components = 4;
    image.width = 1;
    image.pixels = {1, 2, 3, 4};
    bytes = TextureGenerator::encodeTga(image);
    EXPECT_EQ(bytes[16], 32);
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + 18, bytes.end()), (std::vector<unsigned char>{3, 2, 1, 4}));
}

} // namespace texturegen
