// The shipped block files are the generator's output: writing them again
// gives the same bytes, so the pack can always be rebuilt from the code.
#include "tools/AreaGenerator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include "../support/TestPaths.h"

namespace {

std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST(AreaGeneratorTest, RegeneratesTheShippedFilesExactly)
{
    char pattern[] = "/tmp/vw_areagen_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string root = pattern;
    ASSERT_TRUE(areagen::writeAreaFiles(String(root)));
    ASSERT_FALSE(areagen::getAreaFileNames().empty());
    for (const String& name : areagen::getAreaFileNames()) {
        const std::string file = "/Levels/" + name + ".ara";
        const std::string shipped = readBytes(std::string(VOIDWAKE_SOURCE_DATA) + file);
        EXPECT_FALSE(shipped.empty()) << file;
        EXPECT_EQ(readBytes(root + file), shipped) << file;
    }
    std::filesystem::remove_all(root);
}

} // namespace
