// The shipped worlds wired into the rules: at every difficulty each level
// whose Area has monsters draws monster types, and the rules' start position
// follows the generated level.
#include <gtest/gtest.h>

#include "rules/GameEnums.h"
#include "rules/GameRules.h"
#include "shared/Area.h"
#include "shared/Level.h"
#include "shared/World.h"

#include "../support/LogCapture.h"
#include "../support/WorldSettings.h"
#include "../support/WorldTestSystems.h"

namespace {

// The world system of the test engine installs the program's world hooks
// (the rules' world view and difficulty source among them), as start-up does.
class WorldMonsterTypesTest : public ::testing::Test {
  protected:
    // A fatal failure in SetUp skips the test body, so the tests can use gWorld and gGameRules
    // without checking them.
    void SetUp() override { ASSERT_TRUE(engine.start(TestSystem::World, shippedPack())); }

    TestEngine engine;
};

TEST_F(WorldMonsterTypesTest, EveryLevelWithMonstersGetsMonsterTypesAtEveryDifficulty)
{
    ASSERT_TRUE(gGameRules->useLevelStartPosition);
    for (int difficulty = 0; difficulty < WorldDifficultyLevelCount; ++difficulty) {
        for (uint32_t seed = 1; seed <= 20; ++seed) {
            // A capture per world ties a logged message to the one difficulty and seed named in
            // the failure text.
            LogCapture log;
            ASSERT_TRUE(gWorld->create(worldsettings::of("World", seed, String(), difficulty)));
            // Counting the levels that qualify keeps the test from passing on worlds where the
            // check below was never reached.
            int withMonsters = 0;
            for (int i = 0; i < gWorld->getNumLevels(); ++i) {
                const Level* level = gWorld->getLevel(i);
                // A level without an Area, or whose Area has no monsters, may keep an empty type
                // list, so it is left out rather than failed.
                if (!level->area || !level->area->hasMonsters())
                    continue;
                ++withMonsters;
                EXPECT_FALSE(level->monsterTypes.empty())
                    << "difficulty " << difficulty << " seed " << seed << " level " << i << " ("
                    << level->getAreaName() << ", monster level " << level->monsterLevel << ")";
            }
            EXPECT_GT(withMonsters, 0) << "difficulty " << difficulty << " seed " << seed;
            EXPECT_TRUE(log.empty()) << "difficulty " << difficulty << " seed " << seed << ": "
                                     << (log.empty() ? String() : log.texts()[0]);
        }
    }
}

TEST_F(WorldMonsterTypesTest, StartPositionFollowsTheTownLevel)
{
    ASSERT_TRUE(gWorld->create(worldsettings::of("World", 7u)));
    const Vector2 areaStart = gWorld->getLevel(0)->area->getStartPosition(String());
    // A start of (0, 0) is taken as none given; the comparison further down would then prove
    // nothing, so the test stops here.
    ASSERT_FALSE(areaStart.x == 0.0f && areaStart.y == 0.0f) << "the town Area names no start position";

    LogCapture log;
    const Position answer = gGameRules->getStartPosition();
    // The expected place goes through the same flag and grid snap as the fallback below, because
    // the raw Area coordinates may lie between grid points.
    Position expected(0, areaStart);
    expected.neighborLevelFlag = true;
    expected.snapToGrid();
    EXPECT_EQ(answer.level, 0);
    EXPECT_FLOAT_EQ(answer.x, expected.x);
    EXPECT_FLOAT_EQ(answer.y, expected.y);

    // This is the place the rules' start tile would give, with the row counted one lower. The
    // answer has to differ from it in at least one coordinate, otherwise a match with the Area's
    // start could not be told from the fixed tile.
    Position startTile(0, Vector2(gGameRules->startTileX * gGameRules->tileSize,
                                  (gGameRules->startTileY - 1) * gGameRules->tileSize));
    startTile.neighborLevelFlag = true;
    startTile.snapToGrid();
    EXPECT_FALSE(answer.x == startTile.x && answer.y == startTile.y);
    EXPECT_TRUE(log.empty()) << (log.empty() ? String() : log.texts()[0]);
}

} // namespace
