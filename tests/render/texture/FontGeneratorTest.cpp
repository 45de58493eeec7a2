// The shipped bitmap fonts are the font generator's output: a fresh run over
// the same face gives the same bytes, and every font of the game's list has
// the records the text drawing relies on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/TestPaths.h"
#include "tools/FontGenerator.h"

namespace fontgen {

std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST(FontGeneratorTest, RegeneratesTheShippedFontsExactly)
{
    if (!std::filesystem::exists(FontGenerator::defaultFacePath()))
        GTEST_SKIP() << "fonts-dejavu-core is not installed";
    const std::string data = VOIDWAKE_SOURCE_DATA;
    std::vector<FontGenerator::Output> fonts;
    ASSERT_TRUE(FontGenerator().generate(FontGenerator::defaultFacePath(),
                                         String(readBytes(data + "/Loc/English/codePageToUnicode.map")), fonts));
    ASSERT_EQ(fonts.size(), FontGenerator::standardFonts().size());
    for (const FontGenerator::Output& font : fonts) {
        const std::string name = font.name.c_str();
        EXPECT_TRUE(readBytes(data + "/Fonts/" + name + ".fnt") == std::string(font.fontText.c_str()))
            << name << ".fnt differs from the generator's output";
        EXPECT_TRUE(readBytes(data + "/Textures/Fonts/" + name + ".tga") ==
                    std::string(font.pageTga.begin(), font.pageTga.end()))
            << name << ".tga differs from the generator's output";
    }
    EXPECT_TRUE(std::filesystem::exists(data + "/Fonts/DejaVuFonts-LICENSE.txt"));
}

TEST(FontGeneratorTest, CodePageTakesTheListedCharactersAndLeavesTheRestOfTheBlockEmpty)
{
    const std::vector<int> page = FontGenerator::readCodePage("128 8364   // euro sign\n130 8218\n");
    ASSERT_EQ(page.size(), 256u);
    EXPECT_EQ(page[65], 65);
    EXPECT_EQ(page[233], 233);
    EXPECT_EQ(page[128], 8364);
    EXPECT_EQ(page[130], 8218);
    // Unlisted codes of the block have no character.
    EXPECT_EQ(page[129], -1);
}

} // namespace fontgen
