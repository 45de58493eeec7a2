// Area entries from a hostile pack: the sizes and counts world generation
// loops over are bounded where the Area reads them, each with a line naming
// the entry and the key; ordinary values pass untouched.
#include "shared/Area.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "assets/Database.h"

#include "../support/LogCapture.h"
#include "../support/RulesTestSystems.h"

namespace {

const char* const hostileAreas = R"(
AreaHuge
{
    Type Area
    Name "Huge"
    MinWidth 2147483647
    MaxWidth 99999999999
    MinHeight -2147483648
    MaxHeight 3
    MaxDepth 2000000000
    MinBlocks 2147483647
    MaxMonstersPerBlock 2147483647
    MaxLevelFailures 2147483647
    MinMonsterLevelOffset -2147483648
    MaxMonsterLevelOffset 2147483647
    NumMonsterTypesToUse 2147483647
}
)";

class HostileAreaTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        const std::filesystem::path pack = std::filesystem::path(engine.root().c_str()) / "hostile";
        std::filesystem::copy(fixturePack("areas/pack").c_str(), pack, std::filesystem::copy_options::recursive);
        std::ofstream(pack / "Database" / "Areas.gdb", std::ios::app) << hostileAreas;
        ASSERT_TRUE(engine.start(TestSystem::Rules, String(pack.string())));
    }

    TestEngine engine;
};

TEST_F(HostileAreaTest, SizesAndCountsAreClampedWithALineNamingEntryAndKey)
{
    LogCapture log;
    Area area;
    area.load(gDatabase->findEntry("AreaHuge"));

    struct Case {
        const char* key;
        int value;
    };
    const Case cases[] = {
        {"MinWidth", area.minWidth},
        {"MaxWidth", area.maxWidth},
        {"MinHeight", area.minHeight},
        {"MaxDepth", area.maxDepth},
        {"MinBlocks", area.minBlocks},
        {"MaxMonstersPerBlock", area.maxMonstersPerBlock},
        {"MaxLevelFailures", area.maxLevelFailures},
        {"MinMonsterLevelOffset", area.minMonsterLevelOffset},
        {"MaxMonsterLevelOffset", area.maxMonsterLevelOffset},
        {"NumMonsterTypesToUse", area.numMonsterTypesToUse},
    };
    const auto warnings = log.texts(LogWarningLevel);
    EXPECT_EQ(warnings.size(), std::size(cases));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Bounded far below what would overflow or exhaust memory.
        EXPECT_LE(c.value, 10000);
        EXPECT_GE(c.value, -1000);
        int naming = 0;
        for (const String& text : warnings)
            naming += text.find(String("AreaHuge: ") + c.key + " ") != String::npos ? 1 : 0;
        EXPECT_EQ(naming, 1);
    }
    EXPECT_EQ(area.maxHeight, 3);
    EXPECT_EQ(area.name, "Huge");

    // An ordinary Area of the same pack reads its values as written.
    LogCapture quiet;
    Area full;
    full.load(gDatabase->findEntry("AreaFull"));
    EXPECT_EQ(full.maxWidth, 3);
    EXPECT_EQ(full.minBlocks, 4);
    EXPECT_EQ(quiet.count(LogWarningLevel), 0);
}

} // namespace
