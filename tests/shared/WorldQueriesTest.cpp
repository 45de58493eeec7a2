// World queries and level activation on small hand-built grids of levels
// (the cells fixture pack: levels of 16 x 16 tiles, 32 x 32 cells, 32 units
// wide): tiles and cells across level borders, movement and sight tests,
// the anchor of an entity's neighbourhood and the holds it keeps, permanent
// anchors, callbacks and the neutral answers for invalid levels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <vector>

#include "assets/Database.h"
#include "assets/DatabaseEntryAccess.h"
#include "assets/Model.h"
#include "assets/ResourceManager.h"
#include "core/CommandSystem.h"
#include "core/FileSystem.h"
#include "core/UserVarSystem.h"
#include "rules/GameRules.h"
#include "shared/Area.h"
#include "shared/AreaBlockFile.h"
#include "shared/Level.h"
#include "shared/World.h"

#include "../support/LogCapture.h"
#include "../support/WorldTestSystems.h"

namespace {

using LevelSet = std::set<int>;

// Read together with stepRow, slot by slot: slot 0 is (-1, 1), north-west, and the slots go
// clockwise from there, so 3 is east, 5 south, 6 south-west and 7 west. Rows grow to the north.
const int stepColumn[LevelNeighborCount] = {-1, 0, 1, 1, 1, 0, -1, -1};
const int stepRow[LevelNeighborCount] = {1, 1, 1, 0, -1, -1, -1, 0};

// Fixture for tests that build their own grid instead of generating a world. The levels get their
// links and edges by hand, and the two recording callbacks show which levels the world prepared or
// unloaded.
class WorldQueriesTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(engine.start(TestSystem::World | TestSystem::AreaFiles | TestSystem::Models,
                                 fixturePack("cells")));
        // Tiles of 2 units make 16 tiles span the 32 units of a level. The setting outlives the
        // engine, so TearDown sets 4 units again.
        setModelTileGeometry(2.0f, 1.0f);
        world = gWorld;
        // The last argument puts this pair on the server side. Both lambdas write to members of
        // the fixture, which are still alive when TearDown stops the world.
        world->addLevelCallbacks([this](int level) { prepared.push_back(level); },
                                 [this](int level) { unloaded.push_back(level); }, false);
    }

    void TearDown() override
    {
        // The world's levels point at the Areas, whose shaders are resources.
        engine.stop(TestSystem::World);
        // The Areas can go only after the world's levels are gone and while the resource system
        // still runs, which is why the engine is stopped in two steps.
        areas.clear();
        engine.stop();
        setModelTileGeometry(4.0f, 1.0f);
    }

    // columns x rows levels, level i at column i % columns, row i / columns,
    // each linked to its grid neighbours; every edge passable.
    void buildGrid(int columns, int rows, Area* area = nullptr)
    {
        // Levels are appended in index order, so that level i is the cell (i % columns, i /
        // columns) that the second loop and the tests count on.
        for (int i = 0; i < columns * rows; ++i) {
            Level* level = new Level;
            level->gridColumn = i % columns;
            level->gridRow = i / columns;
            level->area = area;
            level->edgeTypes.assign(BlockEdgeCount, LevelEdgeTypeSameArea);
            world->appendLevel(level);
        }
        // Linking needs a second pass: level 0 refers to level 1 and to the row above it, which do
        // not exist while the first loop is at level 0.
        for (int i = 0; i < columns * rows; ++i) {
            Level* level = world->getLevel(i);
            for (int slot = 0; slot < LevelNeighborCount; ++slot) {
                const int column = level->gridColumn + stepColumn[slot];
                const int row = level->gridRow + stepRow[slot];
                // Slots that would leave the grid are not set, and the tests read them as level
                // -1.
                if (column >= 0 && column < columns && row >= 0 && row < rows)
                    level->setNeighbor(slot, world->getLevel(column + row * columns));
            }
        }
    }

    // The hold comes first because it brings the loaded data that the layout fills. The helper
    // never gives the hold back, so the level stays loaded for the rest of the test.
    Level* holdAndLayOut(int index)
    {
        Level* level = world->getLevel(index);
        level->acquire(0);
        level->prepare();
        return level;
    }

    // Loaded data exists only while somebody holds a level, so this set is also the set of held
    // levels.
    LevelSet loadedLevels() const
    {
        LevelSet out;
        for (int i = 0; i < world->getNumLevels(); ++i)
            if (world->getLevel(i)->loadedData)
                out.insert(i);
        return out;
    }

    // The level and its grid neighbours on a columns-wide grid.
    static LevelSet block3x3(int centre, int columns, int rows)
    {
        LevelSet out;
        for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc) {
                // Column and row are checked apart so that the block does not wrap round the grid.
                // For centre 4 on 5 columns, column 5 is dropped instead of turning into level 5
                // of the next row; centre 0 gives {0, 1, 5, 6}.
                const int column = centre % columns + dc;
                const int row = centre / columns + dr;
                if (column >= 0 && column < columns && row >= 0 && row < rows)
                    out.insert(column + row * columns);
            }
        return out;
    }

    // A level without loaded data counts as zero holds, so callers need not check the pointer
    // first.
    int holdsOf(int index) const
    {
        const Level* level = world->getLevel(index);
        return level->loadedData ? level->loadedData->holds : 0;
    }

    // The fixture owns the Area. The returned pointer stays good when the vector grows, since only
    // the owning pointers move.
    Area* makeArea(const String& file)
    {
        areas.push_back(std::make_unique<Area>());
        Area* area = areas.back().get();
        area->areaFileName = "Levels/" + file;
        return area;
    }

    float levelWidth() const { return gGameRules->levelWidth; }

    TestEngine engine;
    World* world = nullptr;
    std::vector<std::unique_ptr<Area>> areas;
    std::vector<int> prepared;
    std::vector<int> unloaded;
};

// ---- Tiles and cells across borders ----

struct NormalizeCase {
    const char* name;
    int level;
    int x;
    int y;
    // The level expected afterwards; -1 means that the step led off the grid.
    int wantLevel;
    int wantX;
    int wantY;
};

// A step west from tile -1 of level 4 lands in level 3 at -1 + 16 = 15. Coordinates are wrapped
// even if there is no neighbour, as for level 3 going west, but stay as given when the level was
// -1 from the start. One call crosses one border at most: -17 becomes -1 in level 3 and is not
// moved on.
TEST_F(WorldQueriesTest, NormalizeTileMovesIntoTheNeighbourReached)
{
    buildGrid(3, 3); // level 4 in the middle; 16 tiles a side
    const NormalizeCase cases[] = {
        {"inside", 4, 5, 7, 4, 5, 7},
        {"west", 4, -1, 5, 3, 15, 5},
        {"north-west", 4, -1, 16, 6, 15, 0},
        {"south-west", 4, -2, -3, 0, 14, 13},
        {"south", 4, 5, -1, 1, 5, 15},
        {"north", 4, 5, 16, 7, 5, 0},
        {"east", 4, 16, 5, 5, 0, 5},
        {"north-east", 4, 17, 18, 8, 1, 2},
        {"south-east", 4, 16, -1, 2, 0, 15},
        {"last tile stays", 4, 15, 15, 4, 15, 15},
        {"only one level is crossed", 4, -17, 5, 3, -1, 5},
        {"west of a level without a west neighbour", 3, -1, 5, -1, 15, 5},
        {"north of the top row", 7, 5, 16, -1, 5, 0},
        {"no level stays no level", -1, -1, 5, -1, -1, 5},
    };
    for (const NormalizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The call rewrites its arguments, so it works on copies and the table stays constant.
        int level = c.level, x = c.x, y = c.y;
        world->normalizeTile(level, x, y);
        EXPECT_EQ(level, c.wantLevel);
        EXPECT_EQ(x, c.wantX);
        EXPECT_EQ(y, c.wantY);
    }
    // Cells use the level's size in cells.
    int level = 4, x = -1, y = 5;
    // The same step west gives -1 + 32 = 31 here, as a level has 32 cells a side.
    world->normalizeCell(level, x, y);
    EXPECT_EQ(level, 3);
    EXPECT_EQ(x, 31);
    EXPECT_EQ(y, 5);
}

// Only level 0 is held and laid out. The lookups that start in level 1 therefore succeed only if
// they are carried over the border into level 0 before any data is read.
TEST_F(WorldQueriesTest, TileShaderOffEveryLevelFallsBackToTheGivenLevelsGround)
{
    Area* area = makeArea("objects.ara");
    // The Area's default shader is the ground that the lookup falls back to when the tile lies off
    // every level.
    gResourceSystem->requestResource("Shaders/ground.sdr", area->defaultShader);
    buildGrid(2, 1, area);
    holdAndLayOut(0);
    // Off every level: the given level's ground only when asked for.
    EXPECT_EQ(gResourceSystem->getResourceName(world->getTileShader(0, -1, 5, true)), "Shaders/ground.sdr");
    EXPECT_TRUE(world->getTileShader(0, -1, 5, false).isEmpty());
    // Tile (1, 3) of every block has the rock ground.
    EXPECT_EQ(gResourceSystem->getResourceName(world->getTileShader(0, 5, 7, true)), "Shaders/rock.sdr");
    EXPECT_TRUE(world->getTileMapShader(-1, 0, 0).isEmpty());

    // Objects: tile -4 of level 1 is tile 12 of level 0, where a block starts.
    ResourceHandle model;
    LevelObjectCache* cache = nullptr;
    world->getTileObject(1, -4, 0, model, cache);
    EXPECT_EQ(gResourceSystem->getResourceName(model), "Models/wide.mdl");
    EXPECT_NE(cache, nullptr);
    // The model and the cache still hold the result of the call before, so this also proves that a
    // miss clears both outputs instead of leaving the old ones.
    world->getTileObject(0, -1, 5, model, cache);
    EXPECT_TRUE(model.isEmpty()) << "off every level the handle is given back";
    EXPECT_EQ(cache, nullptr);
    EXPECT_EQ(world->getTile(0, -1, 5), nullptr);
    // The combined call returns the tile and fills the same two outputs, and crosses the border in
    // the same way.
    EXPECT_NE(world->getTileAndObject(1, -4, 0, model, cache), nullptr);
    EXPECT_FALSE(model.isEmpty());
}

// ---- Blocks ----

TEST_F(WorldQueriesTest, BlockCoordinates)
{
    buildGrid(1, 1);
    struct GridCase {
        const char* name;
        float x;
        float y;
        int block;
    };
    // Blocks are 8 units square, 4 to a row.
    const GridCase cases[] = {
        {"first block", 1.0f, 1.0f, 0},
        {"column 2, row 1", 20.0f, 12.0f, 6},
        {"left of the level clamps", -3.0f, 12.0f, 4},
        {"above the level clamps", 12.0f, 40.0f, 13},
        {"last block", 31.9f, 31.9f, 15},
    };
    // The index is column + 4 * row: (20, 12) is column 2, row 1, hence 6. Outside positions are
    // clamped per axis, so (12, 40) keeps column 1, takes row 3 and gives 13.
    for (const GridCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from -2, which is neither a level nor the usual -1, shows that both outputs are
        // really written.
        int level = -2, block = -2;
        world->getGridCell(Position(0, Vector2(c.x, c.y)), level, block);
        EXPECT_EQ(level, 0);
        EXPECT_EQ(block, c.block);
    }
    int column = 0, row = 0;
    World::splitBlockIndex(World::makeBlockIndex(3, 2), column, row);
    EXPECT_EQ(column, 3);
    EXPECT_EQ(row, 2);
    // Block 6 is column 2, row 1, so its centre is 2 * 8 + 4 = 20 and 1 * 8 + 4 = 12.
    const Position centre = world->getBlockCentre(0, 6);
    EXPECT_EQ(centre.level, 0);
    EXPECT_FLOAT_EQ(centre.x, 20.0f);
    EXPECT_FLOAT_EQ(centre.y, 12.0f);
    int x = 0, y = 0;
    // Tiles are rounded down, not towards zero: 5 / 2 gives 2, and -0.5 / 2 gives -1, the tile
    // beyond the south border.
    World::getTileCoordinates(Position(0, Vector2(5.0f, -0.5f)), x, y);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, -1);
}

// The query lays out a level that is held but not yet prepared. It takes no hold of its own, so
// for a level nobody holds the answer is false.
TEST_F(WorldQueriesTest, BlockFlagPreparesAHeldLevel)
{
    buildGrid(2, 1, makeArea("objects.ara"));
    const Position inFirst(0, Vector2(3.0f, 3.0f));
    EXPECT_FALSE(world->getBlockFlagAt(inFirst)) << "not held: no loaded data";
    // A hold alone loads the level and leaves the layout pending; the query two lines on completes
    // it.
    world->getLevel(0)->acquire(0);
    EXPECT_TRUE(world->getLevel(0)->needsLayout);
    EXPECT_TRUE(world->getBlockFlagAt(inFirst)) << "every block of the file has a house";
    EXPECT_TRUE(world->getLevel(0)->isLaidOut());
    EXPECT_FALSE(world->getBlockFlagAt(Position(-1, Vector2())));
    EXPECT_FALSE(world->getBlockFlagAt(Position(9, Vector2())));
}

// ---- Movement and sight ----

struct BlockedCase {
    const char* name;
    int level;
    float x;
    float y;
    // The expected answer with the collision option on, which is also the one expected from the
    // sight test.
    bool withCollision;
    bool withoutCollision;
};

TEST_F(WorldQueriesTest, PositionBlockedOnlyWithCollisionExceptOffTheLevels)
{
    buildGrid(3, 3);
    Level* middle = holdAndLayOut(4);
    middle->edgeTypes[BlockEdgeBottom] = LevelEdgeTypeClosed;
    // Coordinates are rounded to the nearest cell, and a cell is 1 unit wide. So y 0.2 falls in
    // the wall's row 0 and 1.2 in row 1, while x -0.4 rounds to cell 0 and -0.6 to cell -1, which
    // belongs to level 3. With collision off, only a position without a valid level still blocks.
    const BlockedCase cases[] = {
        {"open ground", 4, 10.0f, 10.0f, false, false},
        {"wall along the bottom edge", 4, 10.0f, 0.2f, true, false},
        {"next to the wall", 4, 10.0f, 1.2f, false, false},
        {"a level nobody holds is solid", 5, 10.0f, 10.0f, true, false},
        {"rounded into the unheld west neighbour", 4, -0.6f, 10.0f, true, false},
        {"just over the border rounds back to the first cell", 4, -0.4f, 10.0f, false, false},
        {"no level", -1, 10.0f, 10.0f, true, true},
        {"past the last level", 9, 10.0f, 10.0f, true, true},
    };
    for (const BlockedCase& c : cases) {
        SCOPED_TRACE(c.name);
        Position position(c.level, Vector2(c.x, c.y));
        position.neighborLevelFlag = false;
        // Each case sets the option both ways itself, so the order of the cases does not matter.
        gGameRules->useCollision = true;
        EXPECT_EQ(world->isPositionBlocked(position), c.withCollision);
        gGameRules->useCollision = false;
        EXPECT_EQ(world->isPositionBlocked(position), c.withoutCollision);
        // Sight does not ask the collision option.
        EXPECT_EQ(world->isPositionSightBlocked(position), c.withCollision);
    }
}

struct AreaCase {
    const char* name;
    float radius;
    bool blocked;
};

TEST_F(WorldQueriesTest, AreaTestSkipsTheOuterDiagonalsShortOfTheCorner)
{
    // Level 4 has its west and south neighbours laid out but none to the
    // south-west: from cell (1, 1) the only blocked cells are those with
    // both offsets -2 or less.
    buildGrid(3, 3);
    for (int index : {1, 3, 4})
        holdAndLayOut(index);
    // Slot 6 is the south-west neighbour. Cutting it makes cells with both coordinates below zero
    // lie on no level, while the cells straight west or south stay open.
    world->getLevel(4)->neighbors[6] = -1;
    gGameRules->useCollision = true;
    // The nearest blocked cell is two cells off on both axes, at a distance of about 2.828. Radius
    // 2 reaches the second ring but not that corner, and 2.83 just does. At radius 3 the corner of
    // the second ring lies inside the third and must still be tested.
    const AreaCase cases[] = {
        {"no radius", 0.0f, false},
        {"one ring", 1.9f, false},
        {"two rings, corner out of reach", 2.0f, false},
        {"two rings, corner reached", 2.83f, true},
        {"three rings: the inner corner counts", 3.0f, true},
    };
    const Position position(4, Vector2(1.0f, 1.0f));
    for (const AreaCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(world->isAreaBlocked(position, c.radius), c.blocked);
    }
}

// ---- Activation ----

struct AnchorCase {
    const char* name;
    int level; // where the player now stands
    float x;
    float y;
    // The level whose block of neighbours should be held afterwards, which need not be the level
    // the player stands in.
    int anchor;
};

// The distance is taken per axis from the centre (16, 16) of the anchor. In level 13, x 15.9 is 32
// + 15.9 - 16 = 31.9 away and the anchor stays; x 16 makes 32 and it moves. In level 18 at (15,
// 15) both axes give 31, so it stays although the straight distance is longer. A move goes right
// to the player's level, as with 14.
TEST_F(WorldQueriesTest, AnchorMovesOnlyAFullLevelAwayFromItsCentre)
{
    buildGrid(5, 5); // anchor 12 in the middle, 13 east, 17 north
    const AnchorCase cases[] = {
        {"inside the anchor", 12, 30.0f, 30.0f, 12},
        {"a quarter into the eastern neighbour", 13, 8.0f, 16.0f, 12},
        {"just short of a level from the centre", 13, 15.9f, 16.0f, 12},
        {"a full level from the centre", 13, 16.0f, 16.0f, 13},
        {"just short to the north", 17, 16.0f, 15.9f, 12},
        {"a full level to the north", 17, 16.0f, 16.0f, 17},
        {"diagonal, short on both", 18, 15.0f, 15.0f, 12},
        {"two levels away", 14, 0.0f, 16.0f, 14},
    };
    for (const AnchorCase& c : cases) {
        SCOPED_TRACE(c.name);
        world->setEntityLevel(1, 12, true, true);
        ASSERT_EQ(loadedLevels(), block3x3(12, 5, 5));
        // Comparing this pointer later shows whether level 12 kept its data or was dropped and
        // loaded anew, which the set of loaded levels cannot tell.
        const LevelLoadedData* kept = world->getLevel(12)->loadedData;
        // Unloads reported at the end of the previous case must not count for this one.
        unloaded.clear();

        int anchor = -2;
        world->updateEntityLevel(1, Position(c.level, Vector2(c.x, c.y)), anchor);
        EXPECT_EQ(anchor, c.anchor);
        // The record follows the player's level at once, even when the anchor stays behind.
        EXPECT_EQ(world->findEntityLevel(1)->level, c.level);
        const LevelSet now = block3x3(c.anchor, 5, 5);
        EXPECT_EQ(loadedLevels(), now);
        // Levels in both blocks never unloaded on the way.
        const LevelSet before = block3x3(12, 5, 5);
        for (int index : unloaded)
            EXPECT_TRUE(before.count(index) && !now.count(index)) << "level " << index << " unloaded";
        // The count catches a level that is unloaded twice or not reported. Moving from 12 to 13
        // keeps six of the nine levels and unloads 6, 11 and 16.
        EXPECT_EQ(unloaded.size(), before.size() - std::count_if(before.begin(), before.end(),
                                                                   [&](int i) { return now.count(i) > 0; }));
        // An anchor of 14 no longer covers level 12, so there is no old data to compare in that
        // case.
        if (now.count(12)) {
            EXPECT_EQ(world->getLevel(12)->loadedData, kept);
        }
        // Removing the record empties the grid, and the next case can start from anchor 12 again.
        world->removeEntityLevel(1);
        EXPECT_TRUE(loadedLevels().empty());
    }
}

TEST_F(WorldQueriesTest, WalkingAcrossTheGridAndBackReleasesEveryLevelLeft)
{
    const int size = 10;
    buildGrid(size, size);
    world->setEntityLevel(7, 0, true, true);
    Position position(0, Vector2(16.0f, 16.0f));
    // A quarter of a level is 8 units, so each border is approached in several steps and the
    // anchor has to lag and then catch up.
    const float step = levelWidth() / 4.0f;
    // East along the bottom row, north up the last column, then back west
    // and south to the start.
    const Vector2 legs[] = {Vector2(step, 0.0f), Vector2(0.0f, step), Vector2(-step, 0.0f),
                            Vector2(0.0f, -step)};
    // Nine levels at four steps each make 36 steps, which take the walker from the centre of one
    // corner level to the centre of the next.
    const int stepsPerLeg = (size - 1) * 4;
    LevelSet visited;
    for (const Vector2& leg : legs) {
        for (int i = 0; i < stepsPerLeg; ++i) {
            // The sum carries the position into the neighbouring level; the walk stays on the
            // outer ring, so level -1 would mean a broken link.
            position = position + leg;
            ASSERT_NE(position.level, -1);
            int anchor = -1;
            world->updateEntityLevel(7, position, anchor);
            visited.insert(anchor);
            // Exactly the anchor's block is held, each level once.
            ASSERT_EQ(loadedLevels(), block3x3(anchor, size, size)) << "step " << i;
            // A hold count above 1 would be a leftover from an earlier anchor that the set
            // comparison cannot see.
            for (int index : loadedLevels())
                ASSERT_EQ(holdsOf(index), 1) << "level " << index;
        }
    }
    EXPECT_EQ(position.level, 0);
    // The outer ring has 36 levels, and the bound of 32 asks that nearly all of them were an
    // anchor at some point.
    EXPECT_GE(visited.size(), 4u * (size - 2));
    world->removeEntityLevel(7);
    EXPECT_TRUE(loadedLevels().empty());
    EXPECT_EQ(world->findEntityLevel(7), nullptr);
}

TEST_F(WorldQueriesTest, HoldsTakenWithOtherFlagsAreGivenBackExactly)
{
    buildGrid(4, 4);
    // A star lane from level 5 to the far corner.
    LevelPointConnector lane;
    // Level 15 is outside the block around 5, so it can be loaded only through this lane.
    lane.targetLevel = 15;
    world->getLevel(5)->connectors.push_back(lane);
    LogCapture log;

    // Taken without connectors, moved with them, removed: nothing stays
    // held and nothing is released twice.
    world->setEntityLevel(3, 5, false, true);
    EXPECT_EQ(loadedLevels(), block3x3(5, 4, 4));
    int anchor = -1;
    // The update holds lanes as well, unlike the first call. It has to release what was taken
    // without them and not what its own flags would have covered, or level 15 would lose a hold it
    // never had.
    world->updateEntityLevel(3, Position(6, Vector2(16.0f, 16.0f)), anchor);
    EXPECT_EQ(anchor, 6);
    EXPECT_EQ(holdsOf(15), 1) << "5 is a neighbour of 6, held with its lane";
    world->updateEntityLevel(3, Position(5, Vector2(16.0f, 16.0f)), anchor);
    EXPECT_EQ(anchor, 5);
    world->removeEntityLevel(3);
    EXPECT_TRUE(loadedLevels().empty());

    // An actor holds only its own level (and nothing through lanes).
    world->updateActorLevel(4, 5);
    EXPECT_EQ(loadedLevels(), LevelSet({5}));
    world->updateActorLevel(4, 10);
    EXPECT_EQ(loadedLevels(), LevelSet({10}));
    // Level -1 does not move the actor's record, so its hold on level 10 lasts until the record is
    // removed.
    world->updateActorLevel(4, -1);
    EXPECT_EQ(loadedLevels(), LevelSet({10}));
    world->removeEntityLevel(4);
    EXPECT_TRUE(loadedLevels().empty());
    world->removeEntityLevel(4); // no record: nothing

    // Releasing too often shows up only as a logged message, so the texts are searched for it;
    // other messages do not fail the test.
    for (const String& text : log.texts())
        EXPECT_EQ(text.find("without a hold"), String::npos) << text;
}

TEST_F(WorldQueriesTest, RecordsKeepTheirFirstLevel)
{
    buildGrid(3, 3);
    world->setEntityLevel(2, 0, false, false);
    // The record exists already, so this call changes nothing: the level stays 0 and level 8 gets
    // no hold.
    world->setEntityLevel(2, 8, false, false);
    EXPECT_EQ(world->findEntityLevel(2)->level, 0);
    EXPECT_EQ(loadedLevels(), LevelSet({0}));

    // The anchor starts at 5 so that the expected -1 can come only from the call.
    int anchor = 5;
    world->updateEntityLevel(9, Position(4, Vector2(1.0f, 1.0f)), anchor);
    EXPECT_EQ(anchor, -1) << "no record";
    anchor = 5;
    // A position without a level is turned down before the record is touched, so the entity still
    // counts as being in level 0.
    world->updateEntityLevel(2, Position(-1, Vector2(1.0f, 1.0f)), anchor);
    EXPECT_EQ(anchor, -1) << "no level";
    EXPECT_EQ(world->findEntityLevel(2)->level, 0);
}

TEST_F(WorldQueriesTest, PermanentAnchorsAreClientHoldsMadeOnce)
{
    buildGrid(3, 3);
    world->addPermanentAnchor(0);
    EXPECT_TRUE(loadedLevels().empty()) << "only in a generated world";

    // The grid was built by hand and not generated, so the flag has to be set here.
    world->generated = true;
    world->addPermanentAnchor(0);
    // A repeated anchor adds neither a record nor a hold: the id -3 stays free and level 0 keeps
    // one hold.
    world->addPermanentAnchor(0);
    ASSERT_NE(world->findEntityLevel(-2), nullptr);
    EXPECT_EQ(world->findEntityLevel(-3), nullptr);
    EXPECT_EQ(loadedLevels(), LevelSet({0, 1, 3, 4}));
    EXPECT_EQ(holdsOf(0), 1);
    EXPECT_EQ(world->getLevel(0)->loadedData->clientHolds, 1);

    world->addPermanentAnchor(8);
    ASSERT_NE(world->findEntityLevel(-3), nullptr);
    EXPECT_EQ(world->findEntityLevel(-3)->anchorLevel, 8);
    // Level 4 lies in the blocks of both corners, 0 and 8, and so has one hold from each permanent
    // anchor.
    EXPECT_EQ(holdsOf(4), 2);
}

// ---- Callbacks ----

TEST_F(WorldQueriesTest, CallbacksRunInOrderAndOnlyWhileEnabled)
{
    buildGrid(2, 1);
    std::vector<String> calls;
    world->addLevelCallbacks([&](int level) { calls.push_back(formatString("server prepared %d", level)); },
                             [&](int level) { calls.push_back(formatString("server unloaded %d", level)); },
                             false);
    world->addLevelCallbacks([&](int level) { calls.push_back(formatString("client prepared %d", level)); },
                             [&](int level) { calls.push_back(formatString("client unloaded %d", level)); },
                             true);
    Level& level = *world->getLevel(1);
    world->notifyLevelPrepared(level, true);
    world->notifyLevelPrepared(level, false);
    world->notifyLevelUnloaded(level, true);
    world->notifyLevelUnloaded(level, false);
    // Two notices of each kind were sent. Preparing runs the server side both times and the client
    // side once, server first; unloading runs each side once, client first.
    EXPECT_EQ(calls, std::vector<String>({"server prepared 1", "client prepared 1", "server prepared 1",
                                          "client unloaded 1", "server unloaded 1"}));

    // The levels themselves report through the same lists.
    prepared.clear();
    world->setEntityLevel(5, 0, false, false);
    // Only level 0 is held, so it is the only one prepared; level 1 is passed over in spite of the
    // name of the call.
    world->prepareAllLevels();
    EXPECT_EQ(prepared, std::vector<int>({0}));
    EXPECT_FALSE(world->levelNeedsPreparation(0));
    EXPECT_TRUE(world->isLevelLoaded(0));

    calls.clear();
    // The switch silences the server and the client callbacks alike, for both kinds of notice.
    world->callbacksEnabled = false;
    world->notifyLevelPrepared(level, true);
    world->notifyLevelUnloaded(level, false);
    EXPECT_TRUE(calls.empty());
}

// ---- Town and neutral answers ----

TEST_F(WorldQueriesTest, TownPlacesOutsideTheirListsGiveNeutralAnswers)
{
    buildGrid(1, 1);
    world->townCenterPosition = Position(0, Vector2(50.0f, 60.0f));
    world->townGatePositions = {Position(0, Vector2(1.0f, 2.0f)), Position(0, Vector2(3.0f, 4.0f))};
    world->npcPositions = {Position(0, Vector2(5.0f, 6.0f)), Position(-1, Vector2())};
    // The list of directions is shorter than the list of places, so place 1 has no direction of
    // its own and gets 0.
    world->npcDirections = {4};

    EXPECT_FLOAT_EQ(world->getTownGatePosition(1).x, 3.0f);
    EXPECT_FLOAT_EQ(world->getTownGatePosition(2).x, 50.0f) << "past the list: the town centre";
    EXPECT_FLOAT_EQ(world->getTownGatePosition(-1).y, 60.0f);
    EXPECT_EQ(world->getNumTownGates(), 2);
    EXPECT_FLOAT_EQ(world->getNpcPosition(0).y, 6.0f);
    // Places past the end of the list come back without a level, whereas gates past the end fall
    // back to the town centre.
    EXPECT_EQ(world->getNpcPosition(2).level, -1);
    EXPECT_TRUE(world->hasNpcPosition(0));
    EXPECT_FALSE(world->hasNpcPosition(1)) << "a place off every level";
    EXPECT_FALSE(world->hasNpcPosition(2));
    EXPECT_EQ(world->getNpcDirection(0), 4);
    EXPECT_EQ(world->getNpcDirection(1), 0) << "no direction given: North";
}

TEST_F(WorldQueriesTest, InvalidLevelIndexesGiveNeutralValues)
{
    buildGrid(2, 1);
    // With two levels, these are one below the range, the first index past it and one far beyond.
    for (int index : {-1, 2, 100}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(world->getNeighborLevel(index, 3), -1);
        // The neutral monster level is 1, not 0.
        EXPECT_EQ(world->getLevelMonsterLevel(index), 1);
        EXPECT_EQ(world->getLevelSeed(index), 0);
        EXPECT_EQ(world->getLevelBelow(index), -1);
        EXPECT_EQ(world->getLevelAreaName(index), "");
        EXPECT_EQ(world->getLevelAreaNameChecked(index), "");
        EXPECT_EQ(world->getTreasureMapChestName(index), "");
        EXPECT_TRUE(world->getLevelMapShader(index).isEmpty());
        // An invalid slot counts as empty but neither as usable nor as connected.
        EXPECT_TRUE(world->isBlockSlotEmpty(index, 0, 0));
        EXPECT_FALSE(world->isBlockSlotUsable(index, 0, 0));
        EXPECT_FALSE(world->isBlockSlotConnected(index, 0, 0));
        EXPECT_EQ(world->getRandomLevelPosition(index).level, -1);
        EXPECT_EQ(world->getJumpGatePosition(index).level, -1);
        EXPECT_EQ(world->getDungeonRoot(index), nullptr);
        EXPECT_EQ(world->getNumMonstersInBlock(index, 0, true, 1.0f), 0);
        EXPECT_FALSE(world->getBlockSlotFlag(index, 0));
        EXPECT_FALSE(world->isLevelLoaded(index));
        EXPECT_EQ(world->getLevelSunColor(index, 0.5f).r, 0.0f);
        // The three outputs start at 7 so that a value written as 0 can be told from one left
        // alone.
        int column = 7, row = 7, depth = 7;
        world->getLevelGridPosition(index, column, row, depth);
        EXPECT_EQ(column, 0);
        EXPECT_EQ(row, 0);
        EXPECT_EQ(depth, 7) << "depth untouched";
    }
    // Slot 3 is the eastern neighbour, and a valid level gives a real answer. The slots run from 0
    // to 7, so 8 is refused even for a valid level.
    EXPECT_EQ(world->getNeighborLevel(0, 3), 1);
    EXPECT_EQ(world->getNeighborLevel(0, 8), -1) << "no such slot";
    EXPECT_EQ(world->getLevelNameOf(nullptr), "");
    EXPECT_EQ(world->getSection(0), nullptr);
    EXPECT_EQ(world->findLevelOfAreaEntry(nullptr), nullptr);
}

} // namespace
