// Every text key the shipped menus, database entries and settings files name
// must have an English text: a key without one is shown to the player as its
// bare name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "assets/LocalizationSystem.h"

#include "../support/AssetTestSystems.h"
#include "../support/LogCapture.h"

namespace shipped_text_keys_test {

namespace {

namespace fs = std::filesystem;

// Key to the first file (relative to the pack) that names it.
using KeyUses = std::map<std::string, std::string>;

void collectKeys(const fs::path& file, const fs::path& pack, KeyUses& uses)
{
    std::ifstream in(file, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A plain token, or the key of a token with an argument block.
    static const std::regex token(R"(\$\$([A-Za-z][A-Za-z0-9_]*)(\$\$|~<))");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), token); it != std::sregex_iterator(); ++it)
        uses.emplace((*it)[1].str(), fs::relative(file, pack).string());
}

KeyUses shippedKeyUses(const fs::path& pack)
{
    KeyUses uses;
    for (const char* folder : {"UI", "Database"})
        for (const auto& entry : fs::recursive_directory_iterator(pack / folder))
            if (entry.is_regular_file())
                collectKeys(entry.path(), pack, uses);
    for (const auto& entry : fs::directory_iterator(pack))
        if (entry.is_regular_file() && entry.path().extension() == ".cfg")
            collectKeys(entry.path(), pack, uses);
    return uses;
}

class ShippedTextKeysTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(engine.start(TestSystem::FileSystem | TestSystem::Commands | TestSystem::UserVars,
                                 shippedPack()));
        createLocalizationSystem();
        gLocalizationSystem->init();
    }

    void TearDown() override
    {
        destroyLocalizationSystem();
        engine.stop();
    }

    LogCapture log{true};
    TestEngine engine;
};

TEST_F(ShippedTextKeysTest, EveryKeyOfTheShippedDataHasAnEnglishText)
{
    const KeyUses uses = shippedKeyUses(fs::path(shippedPack().c_str()));
    // The scan itself must have found the pack's keys.
    ASSERT_GT(uses.size(), 100u);
    ASSERT_EQ(uses.count("StartGameText"), 1u);

    for (const auto& [key, file] : uses)
        EXPECT_TRUE(gLocalizationSystem->hasTranslation(String(key.c_str())))
            << "$$" << key << "$$ (in " << file << ") has no English text";
}

TEST_F(ShippedTextKeysTest, StartTextTakesTheHomeLevelsName)
{
    String text;
    text.setFromUCString(gLocalizationSystem->translateText("$$StartGameText~<Vessa Prime@@>~$$"));
    EXPECT_NE(text.find("Vessa Prime"), String::npos) << text;
    EXPECT_EQ(text.find("##"), String::npos) << text;
    EXPECT_EQ(text.find("StartGameText"), String::npos) << text;
}

} // namespace

} // namespace shipped_text_keys_test
