// World generation from damaged or hostile content: sizes, counts and
// numbers that would size the layout grid, run a loop for ever, overflow an
// int or turn NaN into a level are refused with a line naming the entry, the
// work stays bounded, and an ordinary world still generates afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "shared/Level.h"
#include "shared/LevelContents.h"
#include "shared/World.h"

#include "../support/LogCapture.h"
#include "../support/WorldSettings.h"
#include "../support/WorldTestSystems.h"

namespace {

// One hostile world: its World entry's keys and what it must log.
struct HostileCase {
    // Names the entry written to the pack and is also what the test asks the world to create.
    const char* world;
    const char* keys;     // World entry keys besides Type
    const char* expected; // a part of one logged line; "" when nothing must be logged
};

// Presets and sections the rows use, added to the world-generation pack.
const char* hostileEntries = R"(
WorldSizeWide
{
    Type Info
    Name Standard
    Width 2147483647
    Height 10
    SectionLevelDepth 2
}
WorldSizeTall
{
    Type Info
    Name Standard
    Width 5
    Height 2147483647
    SectionLevelDepth 2
}
WorldSizeManyCells
{
    Type Info
    Name Standard
    Width 1000
    Height 1000
    SectionLevelDepth 2
}
WorldSizeNegative
{
    Type Info
    Name Standard
    Width -3
    Height 10
}
WorldSizeNanDepth
{
    Type Info
    Name Standard
    Width 5
    Height 10
    DepthMult nan
}
WorldSizeHugeSecrets
{
    Type Info
    Name Standard
    Width 5
    Height 10
    SectionLevelDepth 2
    NumSecretLevelsMult 1
}
SectionManyLevels
{
    Type Info
    StartArea AreaTown
    Area AreaSpace
    MinLevels 2147483647
}
SectionInfiniteLength
{
    Type Info
    StartArea AreaTown
    Area AreaSpace
    MonsterLevelsFromLength inf
    MonsterLevelsFromDepth 1e30
}
SectionDeepDungeon
{
    Type Info
    StartArea AreaTown
    Area AreaDeepEntry
    Dungeon AreaBottomless
}
SectionSelfChain
{
    Type Info
    StartArea AreaTown
    Area AreaSelfChain
}
SectionFarOffsets
{
    Type Info
    StartArea AreaTown
    Area AreaFarOffsets
}
AreaDeepEntry
{
    Type Area
    Name "$$AreaSpace$$"
    MinWidth 1
    MaxWidth 1
    MinHeight 1
    MaxHeight 1
    SpawnChance 1
    DungeonChance 1
}
AreaBottomless
{
    Type Area
    Name "$$AreaStation$$"
    MinDepth 2000000000
    MaxDepth 2000000000
    SpawnChance 1
}
AreaSelfChain
{
    Type Area
    Name "$$AreaSpace$$"
    MinWidth 1
    MaxWidth 1
    MinHeight 1
    MaxHeight 1
    SpawnChance 1
    AreaNorth AreaSelfChain
    AreaSouth AreaSelfChain
    AreaDown AreaSelfChain
    MinDepth 2
    MaxDepth 2
}
AreaFarOffsets
{
    Type Area
    Name "$$AreaSpace$$"
    MinWidth 1
    MaxWidth 1
    MinHeight 1
    MaxHeight 1
    SpawnChance 1
    MinMonsterLevelOffset 2147483647
    MaxMonsterLevelOffset 2147483647
    NumMonsterTypesToUse 2147483647
}
)";

// Each row is written as one World entry. Rows with a broken preset also list WorldSizeTiny, so
// generation has a usable size left once the first is refused. A limit on each side alone would
// not do: WorldSizeManyCells has sides of only 1000, but they make 1,000,000 cells.
const HostileCase hostileCases[] = {
    {"WideWorld", "WorldSize WorldSizeWide\nWorldSize WorldSizeTiny\nSection SectionHome", "WorldSizeWide"},
    {"TallWorld", "WorldSize WorldSizeTall\nWorldSize WorldSizeTiny\nSection SectionHome", "WorldSizeTall"},
    {"ManyCellsWorld", "WorldSize WorldSizeManyCells\nWorldSize WorldSizeTiny\nSection SectionHome",
     "WorldSizeManyCells"},
    {"NegativeWorld", "WorldSize WorldSizeNegative\nWorldSize WorldSizeTiny\nSection SectionHome",
     "WorldSizeNegative"},
    {"NanDepthWorld", "WorldSize WorldSizeNanDepth\nWorldSize WorldSizeTiny\nSection SectionHome",
     "WorldSizeNanDepth"},
    {"SecretsWorld",
     "WorldSize WorldSizeHugeSecrets\nSection SectionHome\nNumSecretLevels 2147483647\nSecret AreaHideout",
     "secret levels"},
    {"ManyLevelsWorld", "WorldSize WorldSizeTiny\nSection SectionManyLevels", "MinLevels"},
    {"InfiniteLengthWorld", "WorldSize WorldSizeTiny\nSection SectionInfiniteLength\nSection SectionHome",
     "MonsterLevelsFromLength"},
    {"NanGalaxyWorld", "WorldSize WorldSizeTiny\nSection SectionHome\nGalaxyWidth nan", "GalaxyWidth"},
    {"EndlessTriesWorld",
     "WorldSize WorldSizeTiny\nSection SectionHome\nGalaxyWidth 100\nMinDistanceBetweenSystems 1000000\n"
     "MaxSystemPositionTries 2147483647",
     "MaxSystemPositionTries"},
    {"DeepDungeonWorld", "WorldSize WorldSizeTiny\nSection SectionDeepDungeon", "AreaBottomless"},
    {"SelfChainWorld", "WorldSize WorldSizeTiny\nSection SectionSelfChain", "levels; the rest are left out"},
    {"FarOffsetsWorld", "WorldSize WorldSizeTiny\nSection SectionFarOffsets", ""},
};

// Searches lines of every level for a part of the text, so the tests depend on the named entry or
// key and not on the full wording.
bool logged(const LogCapture& log, const String& needle)
{
    for (const String& text : log.texts())
        if (text.find(needle) != String::npos)
            return true;
    return false;
}

// The world-generation pack with the hostile entries added, written into
// the engine's temporary folder.
class HostileWorldTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // The engine's folder is already available before start, so the pack can be put together
        // there and the shared fixture stays unchanged.
        const std::filesystem::path pack = std::filesystem::path(engine.root().c_str()) / "hostile";
        std::filesystem::copy(fixturePack("worldgen").c_str(), pack,
                              std::filesystem::copy_options::recursive);
        // Append mode keeps the entries the fixture pack already has; a plain open would empty the
        // file.
        std::ofstream worlds(pack / "Database" / "Worlds.gdb", std::ios::app);
        worlds << hostileEntries;
        // The keys of a row are separated by line breaks, so each lands on its own line between
        // the braces.
        for (const HostileCase& c : hostileCases)
            worlds << "\n" << c.world << "\n{\n    Type Info\n" << c.keys << "\n}\n";
        // Closing flushes the buffered text to disk; the engine reads the file next and could
        // otherwise see a cut-off entry.
        worlds.close();
        ASSERT_TRUE(engine.start(TestSystem::World, String(pack.string())));
    }

    TestEngine engine;
};

TEST_F(HostileWorldTest, HostileValuesAreRefusedAndGenerationStaysBounded)
{
    // The rows share one engine and one world, so each hostile world is created over what the row
    // before it left behind.
    for (const HostileCase& c : hostileCases) {
        SCOPED_TRACE(c.world);
        {
            // The inner block ends this capture before the second one begins, so lines about the
            // hostile world do not count against the ordinary one.
            LogCapture log;
            // Creation itself must succeed: a bad value is refused or bounded, not the whole
            // world.
            ASSERT_TRUE(gWorld->create(worldsettings::of(c.world)));
            // Done before the log is searched, so a line from either call meets the row's
            // expectation.
            gWorld->setSecretSeed(11);
            // A row with an empty expectation skips the search and is judged by the bounds below
            // alone.
            if (c.expected[0] != '\0') {
                EXPECT_TRUE(logged(log, c.expected)) << "no line names " << c.expected;
            }
            EXPECT_GT(gWorld->getNumLevels(), 0);
            EXPECT_LE(gWorld->getNumLevels(), World::maxLevels);
            for (int i = 0; i < gWorld->getNumLevels(); ++i) {
                const Level* level = gWorld->getLevel(i);
                // An offset of 2147483647 overflows an int as soon as 1 is added; a sum that
                // wrapped round would be negative and fail here.
                EXPECT_GE(level->monsterLevel, 1) << "level " << i;
                // The limit is cast because size() is unsigned, and a mixed comparison would draw
                // a warning.
                EXPECT_LE(level->monsterTypes.size(), static_cast<size_t>(maxMonsterTypesToUse));
            }
        }

        // The pack stays usable: an ordinary world generates cleanly next.
        LogCapture log;
        // The same request follows every row, so a failure here points to something the hostile
        // world left behind.
        ASSERT_TRUE(gWorld->create(worldsettings::of("GalaxyWorld", 3u)));
        EXPECT_EQ(gWorld->getWorldSizeName(), "Standard");
        EXPECT_GT(gWorld->getNumLevels(), 6);
        // The message is evaluated only when the check fails, and then the log has at least one
        // line, so index 0 exists.
        EXPECT_TRUE(log.empty()) << log.texts()[0];
    }
}

TEST_F(HostileWorldTest, RefusedPresetLeavesTheOthersSelectable)
{
    LogCapture log;
    // WideWorld lists the refused preset first and Tiny second; asking for Tiny by name must still
    // find it.
    ASSERT_TRUE(gWorld->create(worldsettings::of("WideWorld", 5u, "Tiny")));
    EXPECT_EQ(gWorld->getWorldSizeName(), "Tiny");
    // The refused preset is gone, not selectable under its name.
    gWorld->selectWorldSize("Standard");
    // Asking for a name that is no longer there leaves the current choice as it was.
    EXPECT_EQ(gWorld->getWorldSizeName(), "Tiny");
}

} // namespace
