// The shipped intro is the generator's output and the movie the game names.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>

#include "tools/MovieGenerator.h"
#include "support/TestPaths.h"

namespace moviegeneratortest {

// Loads files whole and unconverted, then holds the shipped intro against the generator's bytes
// and the game database's IntroMovie entry against the generator's name for it.
std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(MovieGeneratorTest, TheShippedIntroIsTheGeneratorsAndTheGameNamesIt)
{
    const std::vector<unsigned char> made = MovieGenerator::intro();
    // A file that can't be opened reads as an empty string, which would equal an empty movie.
    ASSERT_FALSE(made.empty());
    const std::string shipped = readBytes(std::string(VOIDWAKE_SOURCE_DATA) + "/" + MovieGenerator::introName());
    EXPECT_TRUE(shipped == std::string(made.begin(), made.end()))
        << MovieGenerator::introName() << " differs from the generator's output: run voidwake_generate_movie";

    const std::string game = readBytes(std::string(VOIDWAKE_SOURCE_DATA) + "/Database/GameSystem.gdb");
    // The name must follow a line break and blanks only, so a commented-out entry doesn't match.
    const std::regex intro(R"(\n\s*IntroMovie\s+(\S+))");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(game, match, intro));
    EXPECT_EQ(match[1].str(), MovieGenerator::introName());
}

} // namespace moviegeneratortest
