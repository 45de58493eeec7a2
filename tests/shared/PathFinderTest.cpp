// The path finder: the grid search around a mover on the collision map
// (goals, reach mode, the turn penalty, clearance, the corner rule), cell
// judging, the level search, and the clean failures where a path would not
// fit its buffer or the node pool runs out. The heap form of the open list
// is checked against the plain scan on random maps, and the early failure
// of a cut-off goal against the full search.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "core/RandomGenerator.h"

#include "PathTestWorld.h"

namespace {

// A wall along column x over the whole grid, open at the given rows.
void wallAtColumn(Level* level, int x, std::initializer_list<int> gaps)
{
    for (int row = 0; row < CollisionMap::side; ++row)
        PathTestWorld::setCell(level, x, row, std::find(gaps.begin(), gaps.end(), row) == gaps.end());
}

class PathFinderTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(world.start());
        level = PathTestWorld::addOpenLevel();
        mover.setRadius(0.4f);
        mover.placeAt(at(25, 25));
    }

    void TearDown() override { world.stop(); }

    Position at(int column, int row) const { return PathTestWorld::cellPosition(level, column, row); }

    bool find(int column, int row, EntityBase* target = nullptr, Array<int>* path = nullptr,
              Position* closest = nullptr)
    {
        return gPathFinder->findPath(&mover, mover.getPosition(), at(column, row), target,
                                     PathTestWorld::moverFlags, path, closest);
    }

    static int countTurns(const Array<int>& path)
    {
        int turns = 0;
        for (size_t i = 3; i < path.size(); ++i)
            turns += path[i] != path[i - 1] ? 1 : 0;
        return turns;
    }

    PathTestWorld world;
    Level* level = nullptr;
    PathTestMover mover;
};

struct GridCase {
    const char* name;
    float moverRadius;
    std::function<void(Level*)> arrange;
    int goalColumn, goalRow;
    // 0 none, 1 alive, 2 dead; radius 0.5, standing on the goal cell.
    int target;
    bool found;
    std::function<void(const Array<int>& path)> check;
};

TEST_F(PathFinderTest, GridSearchCases)
{
    const auto noWalls = [](Level*) {};
    const auto gapWall = [](Level* level) { wallAtColumn(level, 28, {25}); };
    const auto blockedCorner = [](Level* level) { PathTestWorld::setCell(level, 26, 26, true); };
    const std::vector<GridCase> cases = {
        {"goal in the mover's own cell", 0.4f, noWalls, 25, 25, 0, true,
         [](const Array<int>& path) {
             EXPECT_EQ(path, (Array<int>{0, 0}));
         }},
        {"goal 30 cells east", 0.4f, noWalls, 55, 25, 0, false, nullptr},
        {"goal inside a solid cell: reach mode", 0.4f,
         [](Level* level) { PathTestWorld::setCell(level, 32, 25, true); }, 32, 25, 0, true,
         [](const Array<int>& path) {
             int column = 0, row = 0;
             PathTestWorld::walk(path, column, row);
             EXPECT_LT(Vector2(column - 32.0f, row - 25.0f).length(), PathFinder::reachCells);
             EXPECT_NE(column, 32);
         }},
        {"equal lengths: the fewest turns", 0.4f, noWalls, 29, 27, 0, true,
         [](const Array<int>& path) {
             ASSERT_EQ(path[0], 4);
             EXPECT_EQ(countTurns(path), 1) << "path " << path[2] << path[3] << path[4] << path[5];
         }},
        {"radius 1.5 cells and a one-cell gap", 1.5f, gapWall, 31, 25, 0, false, nullptr},
        {"radius 0.4 cells and a one-cell gap", 0.4f, gapWall, 31, 25, 0, true,
         [](const Array<int>& path) {
             EXPECT_EQ(path, (Array<int>{6, 0, 2, 2, 2, 2, 2, 2}));
         }},
        {"live target two cells diagonally, corner free", 0.5f, noWalls, 27, 27, 1, true,
         [](const Array<int>& path) { EXPECT_EQ(path[0], 0); }},
        {"live target two cells diagonally, corner blocked", 0.5f, blockedCorner, 27, 27, 1, true,
         [](const Array<int>& path) {
             int column = 0, row = 0;
             PathTestWorld::walk(path, column, row);
             EXPECT_GT(path[0], 0);
             EXPECT_FALSE(std::abs(column - 27) == 2 && std::abs(row - 27) == 2);
         }},
        {"dead target: its exact cell", 0.5f, noWalls, 27, 27, 2, true,
         [](const Array<int>& path) {
             EXPECT_EQ(path, (Array<int>{2, 0, 1, 1}));
         }},
    };
    for (const GridCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::fill(level->loadedData->moveBlocked.begin(), level->loadedData->moveBlocked.end(), false);
        c.arrange(level);
        mover.setRadius(c.moverRadius);
        EntityBase target;
        target.setRadius(0.5f);
        target.setMaxHealth(10);
        target.setHealth(c.target == 2 ? 0 : 10);
        target.setPosition(at(c.goalColumn, c.goalRow));
        target.setPreviousPosition(at(c.goalColumn, c.goalRow));
        Array<int> path;
        EXPECT_EQ(find(c.goalColumn, c.goalRow, c.target ? &target : nullptr, &path), c.found);
        if (c.found && c.check)
            c.check(path);
        EXPECT_EQ(gPathFinder->getFreeNodeCount(), gPathFinder->getPoolSize());
    }
}

TEST_F(PathFinderTest, FarGoalFailsWithoutSearchingAndClearsTheClosestPlace)
{
    Position closest = at(1, 1);
    EXPECT_FALSE(find(55, 25, nullptr, nullptr, &closest));
    EXPECT_EQ(gPathFinder->getSteps(), 0);
    EXPECT_EQ(closest.level, -1);
}

TEST_F(PathFinderTest, UnreachableGoalGivesTheClosestPlaceSeen)
{
    // A closed ring around the goal: reach mode cannot get within 1.9 cells.
    PathTestWorld::paint(level, 34, 27, {"#####", "#   #", "#   #", "#   #", "#####"});
    PathTestWorld::setCell(level, 36, 25, true);
    Position closest;
    EXPECT_FALSE(find(36, 25, nullptr, nullptr, &closest));
    EXPECT_EQ(closest.level, level->index);
    EXPECT_FLOAT_EQ(closest.getDistanceTo(at(36, 25)), 3.0f);
    EXPECT_EQ(gPathFinder->getFreeNodeCount(), gPathFinder->getPoolSize());
}

TEST_F(PathFinderTest, FlagsZeroAndTheIgnoringFlagMeanNothingBlocks)
{
    wallAtColumn(level, 28, {});
    EXPECT_FALSE(find(31, 25));
    EXPECT_TRUE(gPathFinder->findPath(&mover, mover.getPosition(), at(31, 25), nullptr, 0, nullptr, nullptr));
    mover.setFlags(1u << EntityFlagBitIgnoresBlocking);
    EXPECT_TRUE(find(31, 25));
}

TEST_F(PathFinderTest, CanReachAsksTheSearchOnlyWhenTheRulesUsePathFinding)
{
    wallAtColumn(level, 28, {});
    EXPECT_FALSE(
        gPathFinder->canReach(&mover, mover.getPosition(), at(31, 25), nullptr, PathTestWorld::moverFlags));
    gGameRules->usePathfinding = false;
    EXPECT_TRUE(
        gPathFinder->canReach(&mover, mover.getPosition(), at(31, 25), nullptr, PathTestWorld::moverFlags));
}

// Corridors three cells apart force a path back and forth across the grid,
// far longer than the 250 steps a mover can hold.
void paintSerpentine(Level* level)
{
    for (int x = 2; x < CollisionMap::side; x += 3)
        for (int row = 0; row < CollisionMap::side; ++row) {
            const bool gapAtTop = (x / 3) % 2 == 0;
            const bool gap = gapAtTop ? row == CollisionMap::side - 1 : row == 0;
            PathTestWorld::setCell(level, x, row, !gap);
        }
}

TEST_F(PathFinderTest, PathLongerThanTheStepBufferFailsCleanly)
{
    paintSerpentine(level);
    Array<int> path;
    Position closest;
    EXPECT_TRUE(find(28, 25, nullptr, &path));
    EXPECT_LE(path[0], PathFinder::maxGridPathSteps);
    path = {7, 7, 7};
    EXPECT_FALSE(find(49, 25, nullptr, &path, &closest));
    EXPECT_EQ(path, (Array<int>{7, 7, 7})) << "a failed search leaves the buffer alone";
    EXPECT_EQ(closest.level, level->index);
    EXPECT_FALSE(find(49, 25)) << "the same without a buffer";
    EXPECT_EQ(gPathFinder->getFreeNodeCount(), gPathFinder->getPoolSize());
}

TEST_F(PathFinderTest, SearchNeedingMoreNodesThanThePoolFailsCleanly)
{
    PathFinder* full = gPathFinder;
    PathFinder small(24);
    gPathFinder = &small;
    Position closest;
    EXPECT_FALSE(find(45, 25, nullptr, nullptr, &closest));
    EXPECT_EQ(closest.level, level->index);
    EXPECT_GT(closest.x, at(25, 25).x);
    EXPECT_EQ(small.getFreeNodeCount(), 24);
    Array<int> path;
    EXPECT_TRUE(find(27, 25, nullptr, &path)) << "the pool is whole again";
    EXPECT_EQ(path, (Array<int>{2, 0, 2, 2}));
    gPathFinder = full;
}

struct CellCase {
    const char* name;
    float moverRadius;
    int column, row;
    bool blocked;
    int state;
};

TEST_F(PathFinderTest, CollisionMapJudgesCellsOnce)
{
    PathTestWorld::setCell(level, 30, 25, true);
    EntityBase obstacle;
    obstacle.setRadius(0.5f);
    obstacle.setPosition(at(20, 25));
    obstacle.setPreviousPosition(at(20, 25));
    mover.blockers.push_back(&obstacle);
    const CellCase cases[] = {
        {"the level blocks it", 0.4f, 30, 25, true, CollisionMap::CellSolid},
        {"next to an obstacle", 0.4f, 21, 25, true, CollisionMap::CellSolid},
        {"diagonal to an obstacle, out of reach", 0.4f, 21, 26, false, CollisionMap::CellFree},
        {"open", 0.4f, 26, 25, false, CollisionMap::CellFree},
        {"outside the grid", 0.4f, 51, 25, true, CollisionMap::CellUnjudged},
        {"a wide mover beside a wall", 1.5f, 29, 25, true, CollisionMap::CellClosed},
        {"a wide mover two cells from a wall", 1.5f, 28, 25, false, CollisionMap::CellFree},
        {"a wide mover diagonal to a wall, within its radius", 1.5f, 29, 26, true, CollisionMap::CellClosed},
        {"a mover just too narrow for the diagonal", 1.4f, 29, 26, false, CollisionMap::CellFree},
    };
    CollisionMap map;
    for (const CellCase& c : cases) {
        SCOPED_TRACE(c.name);
        mover.setRadius(c.moverRadius);
        map.setUp(&mover, PathTestWorld::moverFlags);
        EXPECT_EQ(map.getCellState(20, 25), CollisionMap::CellSolid) << "the obstacle's own cell";
        EXPECT_EQ(map.isBlocked(c.column, c.row, PathTestWorld::moverFlags, true), c.blocked);
        if (CollisionMap::isInside(c.column, c.row)) {
            EXPECT_EQ(map.getCellState(c.column, c.row), c.state);
        }
    }
}

TEST_F(PathFinderTest, CellsJudgedWithoutSurroundingsStayUnjudged)
{
    CollisionMap map;
    mover.setRadius(1.5f);
    PathTestWorld::setCell(level, 30, 25, true);
    map.setUp(&mover, PathTestWorld::moverFlags);
    EXPECT_FALSE(map.isBlocked(29, 25, PathTestWorld::moverFlags, false));
    EXPECT_EQ(map.getCellState(29, 25), CollisionMap::CellUnjudged);
    EXPECT_TRUE(map.isBlocked(29, 25, PathTestWorld::moverFlags, true));
}

TEST_F(PathFinderTest, CellsOnALevelThatIsNotLaidOutAreClosed)
{
    // The mover stands at the east edge; the level east of it has no layout.
    Level* east = PathTestWorld::addLevel();
    level->setNeighbor(3, east);
    east->setNeighbor(7, level);
    mover.placeAt(Position(level->index, Vector2(PathTestWorld::levelCells - 2.5f, 64.5f)));
    CollisionMap map;
    map.setUp(&mover, PathTestWorld::moverFlags);
    EXPECT_FALSE(map.isBlocked(27, 25, PathTestWorld::moverFlags, true));
    EXPECT_TRUE(map.isBlocked(28, 25, PathTestWorld::moverFlags, true));
    EXPECT_EQ(map.getCellState(28, 25), CollisionMap::CellClosed);
    // A goal over there is enclosed: the search stops short, on this level.
    Array<int> path;
    ASSERT_TRUE(gPathFinder->findPath(&mover, mover.getPosition(), mover.getPosition() + Vector2(3.0f, 0.0f),
                                      nullptr, PathTestWorld::moverFlags, &path, nullptr));
    int column = 0, row = 0;
    PathTestWorld::walk(path, column, row);
    EXPECT_EQ(column, 27);
}

// Levels in a chain, each joined to the next by a pair of connectors.
void linkChain(int count)
{
    for (int i = 0; i < count; ++i)
        PathTestWorld::addLevel();
    for (int i = 0; i + 1 < count; ++i)
        PathTestWorld::link(gWorld->getLevel(i), gWorld->getLevel(i + 1), Vector2(100.0f, 10.0f),
                            Vector2(10.0f, 10.0f), 2, true);
}

class LevelRouteTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(world.start()); }
    void TearDown() override { world.stop(); }
    bool route(int from, int to, Array<int>* path)
    {
        return gPathFinder->findLevelRoute(Position(from, Vector2()), Position(to, Vector2()), path);
    }
    PathTestWorld world;
};

TEST_F(LevelRouteTest, RoutesFollowConnectorsUpToTheBuffer)
{
    linkChain(PathFinder::maxLevelRouteSteps + 2);
    Array<int> path;
    EXPECT_TRUE(route(3, 3, &path));
    EXPECT_EQ(path, (Array<int>{0, 0}));
    EXPECT_TRUE(route(2, 5, &path));
    EXPECT_EQ(path, (Array<int>{3, 0, 3, 4, 5}));
    EXPECT_TRUE(route(0, PathFinder::maxLevelRouteSteps, &path));
    EXPECT_EQ(path[0], PathFinder::maxLevelRouteSteps);
    EXPECT_FALSE(route(0, PathFinder::maxLevelRouteSteps + 1, &path)) << "one level more than the buffer";
    EXPECT_FALSE(route(0, PathFinder::maxLevelRouteSteps + 1, nullptr));
    EXPECT_FALSE(route(-1, 3, &path));
    EXPECT_EQ(gPathFinder->getFreeNodeCount(), gPathFinder->getPoolSize());
}

TEST_F(LevelRouteTest, TheCheaperChainWinsMeasuredAcrossEachLevel)
{
    // 0 joins 3 through 1 or through 2; crossing 2 is the longer walk.
    for (int i = 0; i < 4; ++i)
        PathTestWorld::addLevel();
    auto link = [](int a, int b, Vector2 atA, Vector2 atB) {
        PathTestWorld::link(gWorld->getLevel(a), gWorld->getLevel(b), atA, atB);
    };
    // Level 2 is met last, so it is taken first and must be overtaken.
    link(0, 1, Vector2(0, 0), Vector2(0, 0));
    link(0, 2, Vector2(0, 0), Vector2(0, 0));
    link(2, 3, Vector2(90, 0), Vector2(0, 0));
    link(1, 3, Vector2(10, 0), Vector2(0, 0));
    Array<int> path;
    ASSERT_TRUE(route(0, 3, &path));
    EXPECT_EQ(path, (Array<int>{2, 0, 1, 3}));
}

// Both forms of the open list on random maps: walls, obstacles, wide
// movers, targets; every answer must agree.
TEST_F(PathFinderTest, HeapTakesTheSameNodesAsTheListScan)
{
    RandomGenerator random(20240611);
    PathFinder scan;
    scan.setOpenList(PathFinder::OpenList::Scan);
    PathFinder* heap = gPathFinder;
    std::vector<std::unique_ptr<PathTestMover>> obstacles;
    int found = 0;
    for (int trial = 0; trial < 150; ++trial) {
        SCOPED_TRACE(trial);
        const uint32_t density = 15 + random.next(0) % 25;
        for (int row = 0; row < CollisionMap::side; ++row)
            for (int column = 0; column < CollisionMap::side; ++column)
                PathTestWorld::setCell(level, column, row, random.next(0) % 100 < density);
        PathTestWorld::setCell(level, 25, 25, false);
        obstacles.clear();
        mover.blockers.clear();
        for (uint32_t i = random.next(0) % 4; i > 0; --i) {
            obstacles.push_back(std::make_unique<PathTestMover>());
            PathTestMover& obstacle = *obstacles.back();
            obstacle.setRadius(0.5f);
            obstacle.placeAt(
                at(static_cast<int>(random.next(0) % 51), static_cast<int>(random.next(0) % 51)));
            mover.blockers.push_back(&obstacle);
        }
        mover.setRadius(random.next(0) % 3 == 0 ? 1.5f : 0.4f);
        const int column = static_cast<int>(random.next(0) % 51);
        const int row = static_cast<int>(random.next(0) % 51);
        EntityBase target;
        target.setRadius(0.5f);
        target.setMaxHealth(10);
        target.setHealth(10);
        target.setPreviousPosition(at(column, row));
        EntityBase* aimed = random.next(0) % 4 == 0 ? &target : nullptr;

        Array<int> heapPath, scanPath;
        Position heapClosest, scanClosest;
        gPathFinder = heap;
        const bool heapFound = find(column, row, aimed, &heapPath, &heapClosest);
        const int heapSteps = heap->getSteps();
        gPathFinder = &scan;
        const bool scanFound = find(column, row, aimed, &scanPath, &scanClosest);
        gPathFinder = heap;
        ASSERT_EQ(heapFound, scanFound);
        EXPECT_EQ(heapSteps, scan.getSteps());
        EXPECT_EQ(heapPath, scanPath);
        EXPECT_EQ(heapClosest.level, scanClosest.level);
        EXPECT_EQ(heapClosest.x, scanClosest.x);
        EXPECT_EQ(heapClosest.y, scanClosest.y);
        found += heapFound ? 1 : 0;
    }
    // The maps must exercise both outcomes.
    EXPECT_GT(found, 20);
    EXPECT_LT(found, 140);
}


// A search that needs no closest place may stop as soon as a flood from its
// goal shows the goal cut off; on random maps with walled pockets it must
// answer as the full search does, path and all, and stop early on some.
TEST_F(PathFinderTest, AGoalCutOffFailsAsTheFullSearchWould)
{
    RandomGenerator random(777);
    int cutShort = 0;
    int found = 0;
    for (int trial = 0; trial < 120; ++trial) {
        SCOPED_TRACE(trial);
        const uint32_t density = 10 + random.next(0) % 30;
        for (int row = 0; row < CollisionMap::side; ++row)
            for (int column = 0; column < CollisionMap::side; ++column)
                PathTestWorld::setCell(level, column, row, random.next(0) % 100 < density);
        PathTestWorld::setCell(level, 25, 25, false);
        // A pocket round the goal, sometimes with a way in.
        const int column = 5 + static_cast<int>(random.next(0) % 41);
        const int row = 5 + static_cast<int>(random.next(0) % 41);
        const int size = 1 + static_cast<int>(random.next(0) % 3);
        for (int c = column - size - 1; c <= column + size + 1; ++c)
            for (int r = row - size - 1; r <= row + size + 1; ++r)
                PathTestWorld::setCell(level, c, r,
                                       std::abs(c - column) == size + 1 || std::abs(r - row) == size + 1);
        if (random.next(0) % 3 == 0)
            PathTestWorld::setCell(level, column + size + 1, row, false);
        mover.setRadius(random.next(0) % 3 == 0 ? 1.5f : 0.4f);
        EntityBase target;
        target.setRadius(0.5f);
        target.setMaxHealth(10);
        target.setHealth(10);
        target.setPreviousPosition(at(column, row));
        EntityBase* aimed = random.next(0) % 4 == 0 ? &target : nullptr;

        Array<int> fullPath, quickPath;
        Position closest;
        const bool fullFound = find(column, row, aimed, &fullPath, &closest);
        const int fullSteps = gPathFinder->getSteps();
        const bool quickFound = find(column, row, aimed, &quickPath);
        ASSERT_EQ(quickFound, fullFound);
        EXPECT_EQ(quickPath, fullPath);
        if (gPathFinder->getSteps() < fullSteps)
            ++cutShort;
        found += fullFound ? 1 : 0;
        EXPECT_EQ(gPathFinder->getFreeNodeCount(), gPathFinder->getPoolSize());
    }
    EXPECT_GT(cutShort, 10);
    EXPECT_GT(found, 10);
}

// The early failure judges cells from the goal's side, ahead of the search.
// Whether a cell is closed for a wide mover depends on which of its
// neighbours were judged first, so the flood must leave the map as the
// search would find it, and count as passable every cell the search might
// still find open. Each case runs without and with a closest place: same
// answer, same path, same map.
struct CutOffCase {
    const char* name;
    float moverRadius;
    float obstacleRadius;
    int obstacleColumn, obstacleRow;
    std::function<void(Level*)> arrange;
    int goalColumn, goalRow;
    bool aimAtTarget;
    bool found;
    // 0: the quick search takes the full one's steps; else it stops before
    // it, within this many steps (the first flood from the goal proves it).
    int stopsWithin;
};

TEST_F(PathFinderTest, TheEarlyFailureLeavesReachableGoalsAlone)
{
    const auto noWalls = [](Level*) {};
    // A closed ring round (36, 25).
    const auto ring = [](Level* level) {
        PathTestWorld::paint(level, 33, 28, {"#######", "#     #", "#     #", "#     #", "#     #", "#     #",
                                             "#######"});
    };
    // The same ring with a one-cell gap in its east wall at (39, 25), on
    // the side the search reaches last.
    const auto gappedRing = [](Level* level) {
        PathTestWorld::paint(level, 33, 28, {"#######", "#     #", "#     #", "#      ", "#     #", "#     #",
                                             "#######"});
    };
    // The search's first test of the goal comes after 64 steps.
    const int firstFlood = 64;
    const std::vector<CutOffCase> cases = {
        {"a wide obstacle between the mover and its goal", 1.0f, 2.0f, 28, 25, noWalls, 31, 25, false, true,
         0},
        {"a wide obstacle seven cells off, the goal ten cells east", 1.0f, 2.0f, 32, 25, noWalls, 35, 25, false,
         true, 0},
        {"a wide obstacle eleven cells off, the goal fourteen cells east", 1.0f, 2.0f, 36, 25, noWalls, 39, 25,
         false, true, 0},
        {"a wide obstacle beside the goal, the goal clear", 1.0f, 2.0f, 28, 25, noWalls, 33, 25, false, true,
         0},
        {"a wide obstacle between the mover and a live target", 1.0f, 2.0f, 28, 25, noWalls, 32, 25, true, true,
         0},
        {"a narrow mover past a small obstacle", 0.4f, 0.5f, 28, 25, noWalls, 31, 25, false, true, 0},
        {"a goal walled in with an obstacle inside", 1.0f, 0.5f, 36, 26, ring, 36, 25, false, false, firstFlood},
        {"a goal walled in with an obstacle outside", 1.0f, 2.0f, 30, 25, ring, 36, 25, false, false, firstFlood},
        // The gap is open to the level but too narrow for the wide mover: the
        // flood from the goal must not leak out through it.
        {"a wide mover and a goal behind a gap too narrow for it", 1.0f, 0.5f, 20, 20, gappedRing, 36, 25, false,
         false, firstFlood},
        {"a narrow mover and a goal behind the same gap", 0.4f, 0.5f, 20, 20, gappedRing, 36, 25, false, true,
         0},
    };
    for (const CutOffCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::fill(level->loadedData->moveBlocked.begin(), level->loadedData->moveBlocked.end(), false);
        c.arrange(level);
        mover.setRadius(c.moverRadius);
        PathTestMover obstacle;
        obstacle.setRadius(c.obstacleRadius);
        obstacle.placeAt(at(c.obstacleColumn, c.obstacleRow));
        mover.blockers = {&obstacle};
        EntityBase target;
        target.setRadius(0.5f);
        target.setMaxHealth(10);
        target.setHealth(10);
        target.setPreviousPosition(at(c.goalColumn, c.goalRow));
        EntityBase* aimed = c.aimAtTarget ? &target : nullptr;

        Array<int> fullPath, quickPath;
        Position closest;
        const bool fullFound = find(c.goalColumn, c.goalRow, aimed, &fullPath, &closest);
        const int fullSteps = gPathFinder->getSteps();
        const std::vector<int> fullCells(gPathFinder->getMap().cells,
                                         gPathFinder->getMap().cells + CollisionMap::cellCount);
        const bool quickFound = find(c.goalColumn, c.goalRow, aimed, &quickPath);
        EXPECT_EQ(fullFound, c.found);
        EXPECT_EQ(quickFound, c.found);
        EXPECT_EQ(quickPath, fullPath);
        if (c.stopsWithin > 0) {
            EXPECT_LT(gPathFinder->getSteps(), fullSteps);
            EXPECT_LE(gPathFinder->getSteps(), c.stopsWithin);
        } else {
            EXPECT_EQ(gPathFinder->getSteps(), fullSteps);
            const std::vector<int> quickCells(gPathFinder->getMap().cells,
                                              gPathFinder->getMap().cells + CollisionMap::cellCount);
            EXPECT_EQ(quickCells, fullCells) << "the flood judged cells the search had not reached";
        }
        EXPECT_EQ(gPathFinder->getFreeNodeCount(), gPathFinder->getPoolSize());
        mover.blockers.clear();
    }
}
} // namespace
