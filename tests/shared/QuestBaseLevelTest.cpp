// Where a quest takes place: the level look-up by monster level and
// fraction, the quest's own levels and isInLevel, and the dungeon count
// multiplier, which needs a generated world.
#include <gtest/gtest.h>

#include "rules/QuestDefinition.h"
#include "shared/Level.h"
#include "shared/World.h"

#include "../support/WorldSettings.h"
#include "../support/WorldTestSystems.h"
#include "QuestTestQuests.h"

namespace {

// Each test starts the world system afresh with no generated levels, then either appends hand-made
// levels or generates a world, and asks quests or the world itself about a level index. Indices
// follow the order of appending, so a test that lists its levels knows their indices, while one
// that generates a world has to search for them. The quests run against the fixture's shared game
// object and read the levels through the global world.
class QuestBaseLevelTest : public QuestTestFixture {
  protected:
    void SetUp() override
    {
        const String pack = questTestPack();
        ASSERT_FALSE(pack.empty());
        ASSERT_TRUE(engine.start(TestSystem::World, pack));
    }

    // Levels without an Area: each holds exactly its own monster level.
    void addLevels(std::initializer_list<std::pair<int, bool>> levels)
    {
        // The order of the list matters: the first pair becomes level 0 in an empty world, and the
        // expected indices of the callers count on it.
        for (const auto& [monsterLevel, dungeon] : levels) {
            Level* level = new Level;
            level->monsterLevel = monsterLevel;
            level->isDungeon = dungeon;
            ASSERT_TRUE(gWorld->appendLevel(level));
        }
    }
};

struct LookupCase {
    const char* name;
    int monsterLevel;
    float fraction;
    bool aboveGroundOnly;
    int expected; // level index, -1 none
};

TEST_F(QuestBaseLevelTest, TheFractionPicksAmongTheLevelsOfThatMonsterLevel)
{
    // Monster level 5 stands at indices 1, 2 and 4, the last one a dungeon. The expected values
    // fit truncating the fraction times the number of candidates: 0.5 * 3 = 1.5 gives the second,
    // index 2, and 0.99 * 3 = 2.97 the third, index 4. Above ground only two candidates remain, so
    // 0.99 * 2 = 1.98 gives the second again.
    addLevels({{3, false}, {5, false}, {5, false}, {7, false}, {5, true}});
    const LookupCase cases[] = {
        {"first", 5, 0.0f, false, 1},
        {"middle", 5, 0.5f, false, 2},
        {"last", 5, 0.99f, false, 4},
        {"above ground only", 5, 0.99f, true, 2},
        {"single candidate", 7, 0.7f, false, 3},
        {"no level of it", 4, 0.5f, false, -1},
    };
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Level* level = gWorld->findLevelForQuest(c.monsterLevel, c.fraction, c.aboveGroundOnly, -1, 0);
        // A look-up without a result returns null, which is mapped to -1 so that the table can
        // hold it beside real indices.
        EXPECT_EQ(level ? level->index : -1, c.expected);
    }
}

TEST_F(QuestBaseLevelTest, IsInLevelByKind)
{
    // The town quests take place in level 0.
    struct Case {
        const char* definition;
        int level;
        bool expected;
    };
    const Case cases[] = {
        {"QtDelivery", 0, true},  {"QtDelivery", 5, true}, // its source level
        {"QtDelivery", 3, false}, {"QtTraps", 0, false},    {"QtVendor", 0, false},
        {"QtSiege", 1, true},     {"QtKillFive", 0, false}, // no world level
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.definition << " in " << c.level);
        ServerTestQuest q(&game);
        q.start(4, 5u, quest(c.definition), startTime, 0, nullptr);
        // Each case gets source level 5, but only the delivery counts it: the row for level 5 is
        // true while the one for level 3, neither source nor target, is false.
        q.setSourceLevel(5);
        EXPECT_EQ(q.isInLevel(c.level), c.expected);
    }
}

// The same delivery is in level 0 while it is open, as the test above shows, so the false answers
// here come from the closed state alone.
TEST_F(QuestBaseLevelTest, AClosedQuestIsInNoLevel)
{
    ServerTestQuest failed(&game);
    failed.start(4, 5u, quest("QtDelivery"), startTime, 0, nullptr);
    failed.fail(false);
    EXPECT_FALSE(failed.isInLevel(0));
    ServerTestQuest done(&game);
    done.start(4, 5u, quest("QtDelivery"), startTime, 0, nullptr);
    done.complete();
    EXPECT_FALSE(done.isInLevel(0));
}

TEST_F(QuestBaseLevelTest, WithoutAWorldTheDungeonCountWaitsForARebuild)
{
    ASSERT_FALSE(gWorld->isGenerated());
    ServerTestQuest q(&game);
    // The multiplier depends on whether the level is a dungeon, which nobody can tell before the
    // world is generated. The count stays at the plain 3, and the flag makes a later set-up run
    // although its facts are unchanged.
    q.start(4, 5u, quest("QtKillDungeon"), startTime, 0, nullptr);
    EXPECT_EQ(q.required, 3);
    EXPECT_TRUE(q.needsRebuild);
    // The next set-up from the same facts rolls again.
    EXPECT_TRUE(q.setUp(4, 5u, quest("QtKillDungeon"), startTime, 0));

    ServerTestQuest bare(&game);
    bare.start(4, 5u, quest("QtKillBare"), startTime, 0, nullptr);
    EXPECT_FALSE(bare.needsRebuild) << "no multiplier, nothing to wait for";
}

TEST_F(QuestBaseLevelTest, ADungeonMultipliesTheCountRoundingUp)
{
    ASSERT_TRUE(gWorld->create(worldsettings::of("World")));
    int dungeon = -1;
    int surface = -1;
    for (int i = 0; i < gWorld->getNumLevels(); ++i) {
        // The checks for -1 keep the first level of each kind.
        if (gWorld->isDungeonLevel(i) && dungeon == -1)
            dungeon = i;
        if (!gWorld->isDungeonLevel(i) && surface == -1)
            surface = i;
    }
    // A generated world need not hold a dungeon, so one is appended, and its index is the last
    // one.
    if (dungeon == -1) {
        addLevels({{4, true}});
        dungeon = gWorld->getNumLevels() - 1;
    }
    ASSERT_NE(surface, -1);
    struct Case {
        const char* definition;
        int level;
        int expected;
    };
    // Rounded up, the dungeon's 5 instead of 3 means a product above 4 and at most 5.
    const Case cases[] = {
        {"QtKillDungeon", dungeon, 5},
        {"QtKillDungeon", surface, 3},
        {"QtKillBare", dungeon, 2}, // no multiplier given: the count stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.definition << " in " << c.level);
        ServerTestQuest q(&game);
        q.setUp(4, 5u, quest(c.definition), startTime, 0);
        q.rollFromSeed(false);
        // The level is put in by hand between the roll and the goals: buildGoals picks the
        // multiplier by levelIndex, so the value has to be in place before it runs.
        q.levelIndex = c.level;
        q.buildGoals(false);
        EXPECT_EQ(q.required, c.expected);
        EXPECT_FALSE(q.needsRebuild);
    }
}

TEST_F(QuestBaseLevelTest, BothSidesPlaceAQuestInTheSameLevel)
{
    ASSERT_TRUE(gWorld->create(worldsettings::of("World")));
    QuestDefinition* definition = gGameRules->findQuestDefinition(quest("QtKillFive"));
    ASSERT_NE(definition, nullptr);
    // This definition has no world level of its own. The flag is set in the loaded rules before
    // either quest starts, so both sides roll with it.
    definition->hasWorldLevel = true;
    int placed = 0;
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        ServerTestQuest server(&game);
        ClientTestQuest client(&game);
        server.start(2, seed, quest("QtKillFive"), startTime, 0, nullptr);
        client.start(2, seed, quest("QtKillFive"), startTime, 0, nullptr);
        const int level = server.getLevelIndex(false);
        // Compared before the skip below, so that both sides also have to agree on finding no
        // level.
        EXPECT_EQ(client.getLevelIndex(false), level);
        if (level == -1)
            continue;
        ++placed;
        const Level* where = gWorld->getLevel(level);
        // A level covers a range of monster levels, and the quest's level 2 has to lie inside it,
        // ends included.
        EXPECT_LE(where->getMinMonsterLevel(), 2);
        EXPECT_GE(where->getMaxMonsterLevel(), 2);
        EXPECT_TRUE(server.isInLevel(level));
    }
    // Without this the test would pass even if every seed had been skipped.
    EXPECT_GT(placed, 0) << "the shipped world has levels of monster level 2";
}

} // namespace
