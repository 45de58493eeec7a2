// Routes between levels on small hand-linked worlds: jump distances and what
// the route cache keeps, route exits, the connector queries and the pick of
// a level for a monster level.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "shared/Area.h"

#include "PathTestWorld.h"

namespace {

// Fixture that adds levels to the world of PathTestWorld one at a time. Tests name levels by plain
// numbers, which works because indexes follow the order of the addLevel calls.
class WorldRoutesTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(world.start()); }
    void TearDown() override
    {
        // The world has to stop before the Areas are freed, since levels keep plain pointers to
        // them; world.stop() then ends the rest.
        engine().stop(TestSystem::World);
        areas.clear();
        world.stop();
    }

    TestEngine& engine() { return world.engine; }

    // count new levels, each linked to the next.
    static Array<Level*> chain(int count)
    {
        Array<Level*> levels;
        for (int i = 0; i < count; ++i) {
            levels.push_back(PathTestWorld::addLevel());
            // The link puts a connector at (20, 20) in the earlier level and one at (30, 30) in
            // the later; the route exit test recognises them by these numbers.
            if (i > 0)
                PathTestWorld::link(levels[i - 1], levels[i], Vector2(20.0f, 20.0f), Vector2(30.0f, 30.0f), 2,
                                    true);
        }
        return levels;
    }

    // A level of an Area with monsters whose range is its monster level
    // +- 2.
    Level* addMonsterLevel(int monsterLevel)
    {
        areas.push_back(std::make_unique<Area>());
        Area* area = areas.back().get();
        // Any chance above zero makes the Area one with monsters; the pick test sets it to zero to
        // rule a level out.
        area->monsterChancePerBlock = 1.0f;
        area->minMonsterLevelOffset = -2;
        area->maxMonsterLevelOffset = 2;
        Level* level = PathTestWorld::addLevel();
        level->area = area;
        level->monsterLevel = monsterLevel;
        return level;
    }

    PathTestWorld world;
    std::vector<std::unique_ptr<Area>> areas;
};

TEST_F(WorldRoutesTest, TwoLevelsJoinedByAGateAreOneJumpApart)
{
    Array<Level*> levels = chain(2);
    EXPECT_TRUE(gWorld->routeCache.empty());
    EXPECT_EQ(gWorld->getJumpDistance(0, 1), 1);
    // Asking for the distance has stored the route as a side effect, so the step can be read from
    // the cache without a search.
    EXPECT_EQ(gWorld->getCachedRouteStep(0, 1), 1);
    EXPECT_EQ(gWorld->getJumpDistance(1, 1), 0);
}

TEST_F(WorldRoutesTest, DungeonFourFloorsDeepCachesEveryStepBothWays)
{
    Array<Level*> levels = chain(5);
    PathTestWorld::addLevel(); // off the chain
    // One query from end to end has to fill all 20 ordered pairs of the five levels, for instance
    // step 2 for 1 to 3 and also for 3 to 1.
    EXPECT_EQ(gWorld->getJumpDistance(0, 4), 4);
    for (int from = 0; from <= 4; ++from) {
        for (int to = 0; to <= 4; ++to) {
            if (from == to)
                continue;
            SCOPED_TRACE(testing::Message() << from << " to " << to);
            EXPECT_EQ(gWorld->getCachedRouteStep(from, to), to > from ? from + 1 : from - 1);
        }
    }
    // The path finder's step counter stands still if no new search runs, which tells a cached
    // answer from one that was worked out again.
    const int searched = gPathFinder->getSteps();
    EXPECT_EQ(gWorld->getJumpDistance(4, 0), 4);
    EXPECT_EQ(gPathFinder->getSteps(), searched) << "the way back is answered from the cache";
}

TEST_F(WorldRoutesTest, UnreachableLevelsAreHundredJumpsAndCacheNothing)
{
    chain(2);
    PathTestWorld::addLevel();
    // The distance 100 stands for no route. Such a result is not stored, so a link added later can
    // still be found.
    EXPECT_EQ(gWorld->getJumpDistance(0, 2), 100);
    EXPECT_EQ(gWorld->getRouteStep(0, 2), -1);
    EXPECT_TRUE(gWorld->routeCache.empty());
    EXPECT_EQ(gWorld->getJumpDistance(0, 7), 100) << "no such level";
    EXPECT_EQ(gWorld->getJumpDistance(-1, 1), 100);
    EXPECT_TRUE(gWorld->routeCache.empty());
}

TEST_F(WorldRoutesTest, RoutesLongerThanAHundredJumpsCountAsUnreachable)
{
    // Indexes run from 0 to 101. The longest distance told apart is 99; a true route of 100 jumps
    // gives the same answer as no route.
    chain(102);
    EXPECT_EQ(gWorld->getJumpDistance(0, 99), 99);
    EXPECT_EQ(gWorld->getJumpDistance(0, 100), 100);
    EXPECT_EQ(gWorld->getJumpDistance(0, 101), 100);
}

TEST_F(WorldRoutesTest, SecretLevelAddedAfterTheCacheWasFilled)
{
    Array<Level*> levels = chain(2);
    ASSERT_EQ(gWorld->getJumpDistance(0, 1), 1);
    // The new level gets index 2 after the pair 0 and 1 was cached. The longer route must be found
    // past the stored steps without throwing them away.
    Level* secret = PathTestWorld::addLevel();
    PathTestWorld::link(levels[1], secret);
    EXPECT_EQ(gWorld->getJumpDistance(0, secret->index), 2);
    EXPECT_EQ(gWorld->getJumpDistance(secret->index, 0), 2);
    EXPECT_EQ(gWorld->getCachedRouteStep(0, 1), 1) << "what the cache held is kept";
    EXPECT_EQ(gWorld->getCachedRouteStep(secret->index, 0), 1);
}

TEST_F(WorldRoutesTest, RouteExits)
{
    Array<Level*> levels = chain(3);
    PathTestWorld::addLevel();
    Position exit, entry;
    const Position here(0, Vector2(5.0f, 6.0f));
    // Within one level no connector is needed: the exit is the target itself and the entry has no
    // level.
    gWorld->getRouteExits(here, Position(0, Vector2(50.0f, 60.0f)), exit, entry);
    EXPECT_EQ(exit.level, 0);
    EXPECT_EQ(exit.x, 50.0f);
    EXPECT_EQ(entry.level, -1);

    // The target is two jumps away, but both answers concern the first jump only, from level 0 to
    // level 1.
    gWorld->getRouteExits(here, Position(2, Vector2(1.0f, 1.0f)), exit, entry);
    EXPECT_EQ(exit.level, 0);
    EXPECT_EQ(exit.x, 20.0f) << "level 0's connector towards level 1";
    EXPECT_EQ(entry.level, 1);
    EXPECT_EQ(entry.x, 30.0f) << "level 1's connector back to level 0";

    // Level 3 is linked to nothing, and both outputs lose the level that the previous call had
    // set.
    gWorld->getRouteExits(here, Position(3, Vector2()), exit, entry);
    EXPECT_EQ(exit.level, -1);
    EXPECT_EQ(entry.level, -1);
}

TEST_F(WorldRoutesTest, ConnectorQueries)
{
    Level* a = PathTestWorld::addLevel();
    Level* far = PathTestWorld::addLevel();
    Level* nearB = PathTestWorld::addLevel();
    Level* nearC = PathTestWorld::addLevel();
    PathTestWorld::link(a, far, Vector2(10.0f, 0.0f), Vector2(1.0f, 1.0f), 3);
    PathTestWorld::link(a, nearB, Vector2(5.0f, 0.0f), Vector2(2.0f, 2.0f), 4);
    PathTestWorld::link(a, nearC, Vector2(5.0f, 0.0f), Vector2(3.0f, 3.0f), 1);
    // A connector to no level is never chosen, however near.
    a->addConnector(Position(a->index, Vector2(1.0f, 0.0f)), 42, 0, false, 1);

    EXPECT_EQ(gWorld->getConnectorPosition(a->index, nearB->index).x, 5.0f);
    EXPECT_EQ(gWorld->getConnectorType(a->index, far->index), 3);
    // A level has no connector to itself, so the type is 0 and the position has no level.
    EXPECT_EQ(gWorld->getConnectorType(a->index, a->index), 0);
    EXPECT_EQ(gWorld->getConnectorPosition(a->index, a->index).level, -1);
    EXPECT_EQ(gWorld->getConnectorPosition(99, 0).level, -1);

    Position exit, arrival;
    // From (0, 0) the connector to level 42 is nearest at 1 but leads nowhere. The next two tie at
    // 5 and the one to far is at 10, so the first of the tie is taken.
    gWorld->findNearestConnector(Position(a->index, Vector2()), exit, arrival);
    EXPECT_EQ(exit.x, 5.0f);
    EXPECT_EQ(arrival.level, nearB->index) << "ties keep the earlier connector";
    EXPECT_EQ(arrival.x, 2.0f);
    gWorld->findNearestConnector(Position(nearC->index + 10, Vector2()), exit, arrival);
    EXPECT_EQ(exit.level, -1);
    EXPECT_EQ(arrival.level, -1);
}

TEST_F(WorldRoutesTest, PickLevelForMonsterLevel)
{
    Level* a = addMonsterLevel(10);
    Level* b = addMonsterLevel(12);
    Level* c = addMonsterLevel(12);
    addMonsterLevel(20); // out of range
    addMonsterLevel(11)->area->secretLevel = true;
    Level* dungeon = addMonsterLevel(11);
    dungeon->isDungeon = true;
    addMonsterLevel(11)->area->monsterChancePerBlock = 0.0f;
    PathTestWorld::link(a, b);

    struct Case {
        int monsterLevel;
        float fraction;
        bool skipDungeons;
        int from, maxJumps;
        Level* expected;
    };
    // A level fits if the wanted value is within its range: 11 fits a (8 to 12) and b and c (10 to
    // 14). Exact monster levels, if present, replace the wider list. The fraction times the number
    // of candidates picks the entry: 0.99 * 3 is 2.97, entry 2, which is c; 1.5 would give 4 and
    // is cut to 2. A start of -1 sets no limit on jumps.
    const Case cases[] = {
        {11, 0.99f, true, -1, 0, c}, // three candidates, none exact: the third
        {11, 0.0f, true, -1, 0, a},
        {11, 0.99f, false, -1, 0, dungeon}, // the dungeon is the only exact one
        {12, 0.0f, true, -1, 0, b},         // exact matches narrow the list to b and c
        {12, 0.99f, true, -1, 0, c},
        {10, 0.99f, true, -1, 0, a},
        {11, 0.99f, true, a->index, 1, b}, // c is not reachable from a
        {11, 1.5f, true, -1, 0, c},        // a fraction past the end takes the last
        {30, 0.5f, true, -1, 0, nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.monsterLevel << " " << k.fraction << " " << k.from);
        EXPECT_EQ(
            gWorld->pickLevelForMonsterLevel(k.monsterLevel, k.fraction, k.skipDungeons, k.from, k.maxJumps),
            k.expected);
    }
}

// A galaxy larger than the cache's bound gets the answers of an unbounded
// cache while the cache stays within its two generations.
TEST_F(WorldRoutesTest, BoundedCacheGivesTheSameJumpDistances)
{
    const int count = 40;
    chain(count);
    // Answers are stored row by row, so entry count - 1 is the distance from level 0 to level 39,
    // which is 39 jumps.
    auto allPairs = [&] {
        std::vector<int> answers;
        for (int from = 0; from < count; ++from)
            for (int to = 0; to < count; ++to)
                answers.push_back(gWorld->getJumpDistance(from, to));
        return answers;
    };
    const std::vector<int> unbounded = allPairs();
    ASSERT_EQ(unbounded[count - 1], count - 1);
    // The bound tested below means something only if the full cache is far larger than it.
    ASSERT_GT(gWorld->routeCache.size(), 1000u);

    const size_t limit = 50;
    // Assigning a new cache also drops the stored routes, so the second round starts empty and has
    // to search again for what the bound pushes out.
    gWorld->routeCache = LevelRouteCache(limit);
    EXPECT_EQ(allPairs(), unbounded);
    // Each of the two generations may hold up to the limit, so the cache can reach 100 entries and
    // not just 50.
    EXPECT_LE(gWorld->routeCache.size(), 2 * limit);
}

} // namespace
