// The walk-through's steps check what the program does, not what the menu
// files say: run on a copy of the pack whose main menu lost its New game
// button, the second step fails and leaves its screenshot.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "../support/TestPaths.h"
#include "Harness.h"

namespace probetest {

using namespace acceptance;
namespace fs = std::filesystem;

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The main menu without the button block named NewGame.
bool dropNewGameButton(const std::string& menuPath)
{
    const std::string menu = readAll(menuPath);
    const std::regex block("Button \\{\\s*internalName NewGame\\s[^}]*\\}\\n");
    const std::string without = std::regex_replace(menu, block, "", std::regex_constants::format_first_only);
    if (without == menu)
        return false;
    std::ofstream(menuPath, std::ios::binary | std::ios::trunc) << without;
    return true;
}

TEST(ProbeTest, AMainMenuWithoutItsNewGameButtonFailsTheSecondStepWithAScreenshot)
{
    const std::string output = freshOutputFolder("probe");
    const std::string pack = output + "/pack";
    fs::copy(shippedDataFolder(), pack, fs::copy_options::recursive);
    ASSERT_TRUE(dropNewGameButton(pack + "/UI/Main.mnu")) << "the shipped main menu has no NewGame button";

    // Where the buttons must be comes from the shipped pack.
    const MenuGeometry expected = readMenuGeometry(shippedDataFolder());
    ASSERT_TRUE(expected.has("Main::NewGame"));

    GameRun run("probe", output, pack, output + "/user");
    ASSERT_TRUE(run.startDisplay()) << "no virtual screen";
    ASSERT_TRUE(run.startGame());
    ASSERT_TRUE(run.waitForLog("Done initializing", 120));
    ASSERT_TRUE(run.waitFor("menu shown Main", 60));
    ASSERT_TRUE(run.waitFor("game started WorldOpeningScreen -?\\d+", 60));

    ASSERT_TRUE(run.waitForWidget(expected, "Main::Load", 60));

    // Step 2 clicks where the shipped pack has the button: nothing opens,
    // and the wait fails with the screen it saw.
    run.setMark();
    run.clickWidget(expected, "Main::NewGame");
    std::string report;
    {
        ::testing::TestPartResultArray failures;
        ::testing::ScopedFakeTestPartResultReporter intercept(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        EXPECT_FALSE(run.waitFor("menu shown NewCharacter", 10));
        ASSERT_EQ(failures.size(), 1);
        report = failures.GetTestPartResult(0).message();
    }
    std::smatch shot;
    ASSERT_TRUE(std::regex_search(report, shot, std::regex("screenshot: (\\S+\\.png)"))) << report;
    EXPECT_TRUE(fs::exists(shot[1].str())) << report;
}

} // namespace probetest
