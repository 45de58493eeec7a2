/*
 * Drives Section, which lays out areas of levels on a world grid, using fixture database entries
 * and an in-memory world. A test builds a FakeSectionWorld, loads a named entry through the
 * fixture, runs the whole layout or single placement steps, and then reads back the world's
 * levels, grid and links. The section reaches the world through the SectionWorld interface, so the
 * fake's public fields serve both to set up a case and to inspect its result. The world is a local
 * of the test while the sections belong to the fixture, so sections are destroyed after the world
 * they point to.
 */
#include "shared/Section.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "assets/Database.h"
#include "assets/DatabaseEntryAccess.h"
#include "core/FileSystem.h"
#include "core/RandomGenerator.h"
#include "shared/Area.h"
#include "shared/Level.h"

#include "../support/AssetTestSystems.h"
#include "../support/LogCapture.h"

namespace {

// A world that owns its levels, records neighbour links and adds dungeon
// stairs as connector pairs, as the real world does.
class FakeSectionWorld : public SectionWorld {
  public:
    FakeSectionWorld(int width, int height, int depth) : grid(width, height), depth(depth) {}
    ~FakeSectionWorld() override
    {
        // Levels arrive as raw pointers through addLevel, appendLevel and linkDungeonLevel. Each
        // of these puts an accepted level in the list once, so it is deleted once.
        for (Level* level : levels)
            delete level;
    }

    TempWorldData* getLayoutGrid() override { return &grid; }
    int getSectionLevelDepth() const override { return depth; }
    float getSectionMinLevelsMult() const override { return minLevelsMult; }
    float getDepthMult() const override { return depthMult; }
    bool usesStarLanes() const override { return starLanes; }
    int getNumLevels() const override { return static_cast<int>(levels.size()); }
    Level* getLevel(int index) const override
    {
        return index >= 0 && index < getNumLevels() ? levels[index] : nullptr;
    }
    bool addLevel(Level* level, bool mainPath) override
    {
        // The grid decides first. A refused level never enters the list, so this world does not
        // delete it and it stays with the caller.
        if (!grid.enterLevel(level, mainPath))
            return false;
        levels.push_back(level);
        return true;
    }
    bool appendLevel(Level* level) override
    {
        // Skips the grid on purpose: the level is owned and counted by getNumLevels, but no cell
        // of the layout grid shows it.
        levels.push_back(level);
        return true;
    }
    void linkNeighbors(Level* a, Level* b, LevelEdgeType kind) override
    {
        // Keeps indices instead of pointers, so a test can compare a link with plain numbers.
        links.push_back({a->index, b->index, kind});
    }
    bool linkDungeonLevel(Level* parent, Level* child, Section* section) override
    {
        levels.push_back(child);
        LevelPointConnector down;
        down.targetLevel = child->index;
        // The count is read before either connector is pushed, so it equals the slot the partner
        // is about to take. With one connector on the parent and none on the child, down targets
        // slot 0 and up targets slot 1. Pushing first would make the pair point one slot too far.
        down.targetConnector = child->getNumConnectors();
        down.down = true;
        down.type = 2;
        LevelPointConnector up;
        up.targetLevel = parent->index;
        up.targetConnector = parent->getNumConnectors();
        up.type = 2;
        parent->connectors.push_back(down);
        child->connectors.push_back(up);
        child->isDungeon = true;
        child->parentLevel = parent;
        // Comes last, when the child is already listed, joined by connectors and aware of its
        // parent, so whatever the section hangs below it finds a complete level.
        section->addAreaChain(child);
        return true;
    }

    struct Link {
        int a, b;
        LevelEdgeType kind;
    };

    TempWorldData grid;
    int depth;
    float minLevelsMult = 1.0f;
    float depthMult = 1.0f;
    bool starLanes = false;
    std::vector<Level*> levels;
    std::vector<Link> links;
};

// Starts a database engine on the fixture pack for every test and owns the sections that tests
// load.
class SectionTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(engine.start(TestSystem::Database, fixturePack("sections/pack")));
        // A fixed seed gives every test the same random sequence on each run. Tests that sweep
        // over seeds set their own again.
        setRandomSeed(1, 12345);
    }

    void TearDown() override
    {
        // Sections go before the engine stops, because they were loaded from entries of its
        // database.
        sections.clear();
        engine.stop();
    }

    Section* load(const char* name, FakeSectionWorld& world, int mask = 0)
    {
        DatabaseEntry* entry = gDatabase->findEntry(name);
        EXPECT_NE(entry, nullptr) << name;
        // Each section sits in its own allocation, so a pointer returned earlier stays valid when
        // a later load makes the vector grow.
        sections.push_back(std::make_unique<Section>());
        Section* section = sections.back().get();
        // The world is set before load runs, so the section has it from its first step on. The
        // mask holds the bits that map requirements are tested against; 0 satisfies none of them.
        section->setWorld(&world);
        section->load(entry, mask);
        return section;
    }

    static int countInRow(const FakeSectionWorld& world, int row)
    {
        int n = 0;
        // Counts occupied cells of the grid, so levels that were appended without a cell do not
        // show up here.
        for (int c = 0; c < world.grid.getWidth(); c++)
            n += world.grid.getLevel(c, row) ? 1 : 0;
        return n;
    }

    LogCapture log;
    TestEngine engine;
    std::vector<std::unique_ptr<Section>> sections;
};

TEST_F(SectionTest, LoadReadsKeysAndCrossSectionFlags)
{
    FakeSectionWorld world(9, 20, 4);
    // Mask 1 is needed here: with mask 0 the same entry loads without its end Area, as the mask
    // test checks.
    Section* section = load("StartOnly", world, 1);
    ASSERT_NE(section->startArea, nullptr);
    EXPECT_EQ(section->startArea->name, "Tall");
    EXPECT_TRUE(section->startArea->crossSection);
    ASSERT_NE(section->endArea, nullptr);
    EXPECT_TRUE(section->endArea->crossSection);
    EXPECT_EQ(section->startArea->section, section);
    ASSERT_EQ(section->areas.areas.size(), 1u);
    // Only the start and end Areas carry the cross section flag; an Area from the ordinary pool
    // does not.
    EXPECT_FALSE(section->areas.areas[0]->crossSection);
    EXPECT_EQ(section->areas.available, 1);
    EXPECT_EQ(section->dungeons.available, 1);
    EXPECT_EQ(section->getStartArea(), section->startArea);

    Section* run = load("SoloRun", world);
    // Without a start Area of its own, the section falls back to its pool.
    EXPECT_EQ(run->getStartArea(), run->areas.areas[0]);
}

TEST_F(SectionTest, MapRequirementNeedsItsBitInTheMask)
{
    struct Case {
        int mask;
        std::vector<String> pool;
    };
    // Each bit opens its own Areas: bit 0 adds Gated and GatedWrapped, bit 1 adds GatedSecond, and
    // mask 3 adds all three. The pool keeps a fixed order, which the vector comparison relies on.
    const Case cases[] = {
        {0, {"Solo"}},
        {1, {"Solo", "Gated", "GatedWrapped"}},
        {2, {"Solo", "GatedSecond"}},
        {3, {"Solo", "Gated", "GatedWrapped", "GatedSecond"}},
    };
    for (const Case& c : cases) {
        FakeSectionWorld world(9, 20, 4);
        Section* section = load("Gates", world, c.mask);
        std::vector<String> names;
        for (const Area* area : section->areas.areas)
            names.push_back(area->name);
        EXPECT_EQ(names, c.pool) << "mask " << c.mask;
        // Nothing has been placed yet, so every Area in the pool still counts as available.
        EXPECT_EQ(section->areas.available, static_cast<int>(c.pool.size()));
    }
    // A missing start or end Area just leaves that part out.
    FakeSectionWorld world(9, 20, 4);
    EXPECT_EQ(load("StartOnly", world, 0)->endArea, nullptr);
}

TEST_F(SectionTest, UniqueAreasStopTheMainPathAndTheEndFollows)
{
    FakeSectionWorld world(9, 20, 6);
    Section* section = load("UniqueRun", world);
    section->layout();
    // Budget 6 - 1 (end) = 5 rows, but only two Areas can be used.
    ASSERT_EQ(world.levels.size(), 3u);
    // Each unique Area is used up by its one placement, so the counter falls from 2 to 0 and the
    // main path stops after rows 0 and 1. The end Area then takes row 2 directly, not the row 5
    // that the full budget would have given.
    EXPECT_EQ(section->areas.available, 0);
    EXPECT_EQ(world.levels[0]->gridRow, 0);
    EXPECT_EQ(world.levels[1]->gridRow, 1);
    EXPECT_EQ(world.levels[2]->gridRow, 2);
    EXPECT_EQ(world.levels[2]->area, section->endArea);
    // lastRow is inclusive: three rows starting at 0 end at 2.
    EXPECT_EQ(section->lastRow, 2);
    EXPECT_EQ(section->levelCount, 3);
    for (const Area* area : section->areas.areas)
        EXPECT_TRUE(section->isOnMainPath(area));
    // With nothing available, picking returns null instead of repeating a used Area.
    EXPECT_EQ(section->pickArea(false), nullptr);
}

TEST_F(SectionTest, MainPathStartsMidGridAndTheNextSectionJoinsIt)
{
    FakeSectionWorld world(9, 30, 3);
    Section* first = load("SoloRun", world);
    first->layout();
    ASSERT_EQ(world.levels.size(), 3u);
    // Width 1: row -1 reads as W / 2 on both sides, so the first level sits there.
    EXPECT_EQ(world.levels[0]->gridColumn, 4);
    for (int row = 0; row < 3; row++)
        EXPECT_EQ(countInRow(world, row), 1) << row;
    EXPECT_EQ(world.grid.rowCount, 3);

    Section* second = load("WideRun", world);
    second->layout();
    // The second section starts at the grid's rowCount, directly above the three rows already
    // used.
    EXPECT_EQ(second->firstRow, 3);
    // The last row of the first section holds a single level, so its lowest main column is also
    // its highest.
    const int joinColumn = world.grid.getMainMin(2);
    // Every block of three shares at least one column with the row below.
    for (int row = 3; row <= second->lastRow; row++) {
        const int lo = world.grid.getMainMin(row);
        const int hi = world.grid.getMainMax(row);
        // The span includes both ends, so a difference of 2 means three columns.
        EXPECT_EQ(hi - lo, 2);
        const int below = row == 3 ? joinColumn : world.grid.getMainMin(row - 1);
        const int belowHi = row == 3 ? joinColumn : world.grid.getMainMax(row - 1);
        // Two inclusive spans overlap when each starts no later than the other ends. With the row
        // below at column 4, a block on 2 to 4 passes, while one on 5 to 7 fails because 5 is
        // greater than 4.
        EXPECT_TRUE(lo <= belowHi && hi >= below) << row;
        EXPECT_GE(lo, 0);
        EXPECT_LT(hi, 9);
    }
}

TEST_F(SectionTest, LayoutIsReproducibleForASeed)
{
    auto run = [&](uint32_t seed) {
        // Seed, world and sections are all renewed for each run, so no used Areas or occupied
        // cells carry over and only the seed can shape the result.
        setRandomSeed(1, seed);
        FakeSectionWorld world(11, 40, 6);
        load("SoloRun", world)->layout();
        load("WideRun", world)->layout();
        load("Beside", world)->layout();
        // Coordinates are copied out because the levels are deleted with the world when the lambda
        // returns.
        std::vector<std::pair<int, int>> cells;
        for (const Level* level : world.levels)
            cells.push_back({level->gridColumn, level->gridRow});
        return cells;
    };
    EXPECT_EQ(run(7), run(7));
    EXPECT_EQ(run(99), run(99));
}

TEST_F(SectionTest, MinimumLoopPlacesAreasBesideTheMainPath)
{
    FakeSectionWorld world(9, 20, 2);
    Section* section = load("Beside", world);
    section->layout();
    // Depth 2 gives two main path levels; the other two come from the minimum of four.
    EXPECT_EQ(section->levelCount, 4);
    ASSERT_EQ(world.levels.size(), 4u);
    for (int row = 0; row < 2; row++) {
        const int main = world.grid.getMainMin(row);
        for (int c = 0; c < 9; c++) {
            const Level* level = world.grid.getLevel(c, row);
            if (level && c != main) {
                // An added level must touch the main column of its own row, on either side.
                EXPECT_EQ(std::abs(c - main), 1) << "row " << row << " column " << c;
            }
        }
    }
    for (const Level* level : world.levels)
        EXPECT_LE(level->gridRow, 1);
    // The multiplier scales the minimum (rounded up).
    world.minLevelsMult = 1.3f;
    // The minimum is 4, so 4 x 1.3 = 5.2 becomes 6. The multiplier was changed after load and
    // layout, so it is read from the world at the time of the call.
    EXPECT_EQ(section->getMinLevels(), 6);
}

TEST_F(SectionTest, ExtraStartAreaGoesBesideTheFirstRow)
{
    // The extra Area may land on either side of the first level, so several seeds are tried and
    // only the distance of one column is checked.
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        setRandomSeed(1, seed);
        FakeSectionWorld world(9, 20, 1);
        Section* section = load("ExtraStart", world);
        section->layout();
        ASSERT_EQ(world.levels.size(), 2u) << seed;
        EXPECT_EQ(world.levels[1]->gridRow, 0);
        EXPECT_EQ(std::abs(world.levels[1]->gridColumn - world.levels[0]->gridColumn), 1);
    }
}

TEST_F(SectionTest, HoleLoopFillsTheFoundRectangle)
{
    FakeSectionWorld world(9, 20, 1);
    Section* section = load("Filler", world);
    // Row 0: a side level at column 0, the main path at column 4; columns
    // 1 .. 3 are a 3 x 1 hole.
    Area* solo = section->areas.areas[0];
    // Placement steps are called directly here, without layout, so the row range is set by hand.
    // As lastRow is inclusive, 0 to -1 is an empty range.
    section->firstRow = 0;
    section->lastRow = -1;
    section->placeBlock(solo, 1, 1, 0, 0, false);
    section->placeBlock(solo, 1, 1, 4, 0, true);
    // Columns 5 to 8 are empty as well but do not count, as no level closes them off on the right.
    EXPECT_EQ(section->countHoles(), 3);
    int column = -1, row = -1, width = 0, height = 0;
    ASSERT_TRUE(section->findHole(column, row));
    // findHole gives one free cell and growHole widens it to a rectangle, passing position and
    // size back through the references.
    section->growHole(column, row, width, height);
    EXPECT_EQ(column, 1);
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 1);

    // Three fills join the two levels placed by hand, which makes the five levels the Area lists
    // at the end.
    section->fillHoles();
    EXPECT_EQ(section->countHoles(), 0);
    for (int c = 0; c <= 4; c++)
        EXPECT_NE(world.grid.getLevel(c, 0), nullptr) << c;
    // The 1 x 1 Area took the whole 3 x 1 hole.
    EXPECT_EQ(solo->levels.size(), 5u);
}

TEST_F(SectionTest, SideLevelStaysOffTheGrid)
{
    FakeSectionWorld world(9, 20, 1);
    Section* section = load("NorthRun", world);
    section->layout();
    ASSERT_EQ(world.levels.size(), 2u);
    const Level* main = world.levels[0];
    const Level* side = world.levels[1];
    EXPECT_EQ(side->area->name, "Side");
    EXPECT_EQ(side->gridColumn, main->gridColumn);
    EXPECT_EQ(side->gridRow, main->gridRow + 1);
    // The side level carries a position one row above the main one, yet its cell stays empty and
    // rowCount stays 1. It therefore takes no row away from a section that follows.
    EXPECT_EQ(world.grid.getLevel(side->gridColumn, side->gridRow), nullptr);
    EXPECT_EQ(world.grid.rowCount, 1);
    // Being off the grid does not exempt it from the section's level count.
    EXPECT_EQ(section->levelCount, 2);
    ASSERT_EQ(world.links.size(), 1u);
    EXPECT_EQ(world.links[0].a, 0);
    EXPECT_EQ(world.links[0].b, 1);
    EXPECT_EQ(world.links[0].kind, LevelEdgeTypeSameArea);
    EXPECT_EQ(section->countHoles(), 0);

    section->assignMonsterLevels(7);
    EXPECT_EQ(main->monsterLevel, 7);
    // The side level does not take part in the grid's monster levels and ends at 1, whatever base
    // is passed.
    EXPECT_EQ(side->monsterLevel, 1);
}

TEST_F(SectionTest, GridMonsterLevelsFollowWidthAndLength)
{
    FakeSectionWorld world(9, 20, 6);
    Section* section = load("WideRun", world);
    section->layout();
    section->assignMonsterLevels(10);
    ASSERT_FALSE(world.levels.empty());
    for (const Level* level : world.levels) {
        // One level is added per column away from the middle column 4 and one per row, on top of
        // the base of 10. Column 6 in row 3 gives 2 + 10 + 3 = 15. Adding 0.5 before floor rounds
        // to the nearest whole number.
        const float value = std::abs(level->gridColumn - 4) * 1.0f + 10.0f + 1.0f * level->gridRow;
        EXPECT_EQ(level->monsterLevel, static_cast<int>(std::floor(value + 0.5f)))
            << level->gridColumn << "," << level->gridRow;
    }
    EXPECT_EQ(section->baseMonsterLevel, 10);
    // Row 5 alone reaches 10 + 5 = 15. Blocks away from the middle add more, and where they lie
    // depends on the random stream, so this is only a lower bound.
    EXPECT_GE(section->highestMonsterLevel, 15);
    EXPECT_EQ(section->getMonsterLevelsFromLength(), 6);
}

TEST_F(SectionTest, RandomDungeonChainsBelowTheLevelAndTakesDepthLevels)
{
    for (bool starLanes : {false, true}) {
        FakeSectionWorld world(9, 20, 1);
        world.depthMult = 1.5f; // 2 floors x 1.5
        world.starLanes = starLanes;
        Section* section = load("DungeonRun", world);
        section->layout();
        // One level on the grid plus 2 x 1.5 = 3 dungeon floors. Only the first counts towards
        // levelCount.
        ASSERT_EQ(world.levels.size(), 4u);
        EXPECT_EQ(section->levelCount, 1);
        for (int i = 1; i < 4; i++) {
            const Level* level = world.levels[i];
            EXPECT_EQ(level->area->name, "Crypt");
            EXPECT_EQ(level->gridColumn, -1);
            EXPECT_EQ(level->gridRow, -1);
            EXPECT_EQ(level->depth, i);
            // The floors form a single chain: each one hangs below the previous, and depth counts
            // down from the level on the grid.
            EXPECT_EQ(level->parentLevel, world.levels[i - 1]);
        }
        section->assignMonsterLevels(5);
        EXPECT_EQ(world.levels[0]->monsterLevel, 5);
        if (starLanes) {
            for (int i = 1; i < 4; i++)
                EXPECT_EQ(world.levels[i]->monsterLevel, 1);
        } else {
            // The first floor repeats its parent's level of 5 and each deeper one adds 2, giving
            // 5, 7 and 9. With star lanes the floors stay at 1.
            EXPECT_EQ(world.levels[1]->monsterLevel, 5);
            EXPECT_EQ(world.levels[2]->monsterLevel, 7);
            EXPECT_EQ(world.levels[3]->monsterLevel, 9);
        }
    }
}

TEST_F(SectionTest, SelfNamingAreaDownChainIsBounded)
{
    FakeSectionWorld world(9, 20, 1);
    Section* section = load("LoopRun", world);
    section->layout();
    // The 1 is the level on the grid. An Area that names itself as the next one down would chain
    // forever, so the depth limit ends it and a message is logged.
    EXPECT_EQ(static_cast<int>(world.levels.size()), 1 + Section::maxAreaChainDepth);
    EXPECT_TRUE((log.countContaining("deeper than") > 0));
}

TEST_F(SectionTest, MainPathThatLeavesTheGridStops)
{
    FakeSectionWorld world(9, 3, 10);
    Section* section = load("SoloRun", world);
    section->layout();
    EXPECT_EQ(world.levels.size(), 3u);
    // The grid has three rows for a depth of 10. The row that could not be placed must not move
    // lastRow, which stays at the last filled row.
    EXPECT_EQ(section->lastRow, 2);
    EXPECT_TRUE((log.countContaining("section stops") > 0));
    for (const Level* level : world.levels)
        EXPECT_TRUE(world.grid.isInside(level->gridColumn, level->gridRow));
}

TEST_F(SectionTest, GridRowsReadThroughTheWorldRules)
{
    TempWorldData grid(9, 4);
    // An empty row reads as the middle column, 9 / 2 = 4, on both sides. The main path differs:
    // row -1 also gives 4, but an unused row inside the grid gives -1.
    EXPECT_EQ(grid.getRowLeft(0), 4);
    EXPECT_EQ(grid.getRowRight(0), 4);
    EXPECT_EQ(grid.getMainMin(-1), 4);
    EXPECT_EQ(grid.getMainMax(-1), 4);
    EXPECT_EQ(grid.getMainMin(0), -1);

    // These levels live on the stack, so the grid must only refer to them and never delete them.
    Level edgeLeft, middle, edgeRight, outside;
    edgeLeft.gridColumn = 0;
    edgeLeft.gridRow = 1;
    middle.gridColumn = 3;
    middle.gridRow = 1;
    edgeRight.gridColumn = 8;
    edgeRight.gridRow = 2;
    outside.gridColumn = 9;
    outside.gridRow = 0;
    EXPECT_TRUE(grid.enterLevel(&middle, true));
    // The row sides name the next cell outside the occupied span: a level at column 3 gives 2 on
    // the left and 4 on the right.
    EXPECT_EQ(grid.getRowLeft(1), 2);
    EXPECT_EQ(grid.getRowRight(1), 4);
    EXPECT_TRUE(grid.enterLevel(&edgeLeft, false));
    // A level in column 0 leaves no cell further left, so the marker takes the place of a column.
    // The main path minimum stays 3, as this level was not entered as part of it.
    EXPECT_EQ(grid.getRowLeft(1), TempWorldData::edgeMarker);
    EXPECT_EQ(grid.getMainMin(1), 3);
    EXPECT_TRUE(grid.enterLevel(&edgeRight, false));
    EXPECT_EQ(grid.getRowRight(2), TempWorldData::edgeMarker);
    // rowCount is the highest used row plus one, so it is 3 although row 0 is empty.
    EXPECT_EQ(grid.rowCount, 3);

    // A capture started here sees only the messages of the two refusals below: one for column 9 of
    // a grid that ends at 8, one for a cell that is already occupied.
    LogCapture refused;
    EXPECT_FALSE(grid.enterLevel(&outside, false));
    EXPECT_FALSE(grid.enterLevel(&middle, false));
    EXPECT_TRUE((refused.countContaining("outside") > 0));
    EXPECT_TRUE((refused.countContaining("already taken") > 0));
}

TEST_F(SectionTest, JumpGatesGoToUsedGateAreas)
{
    FakeSectionWorld world(9, 20, 2);
    Section* section = load("DungeonRun", world);
    section->layout();
    // Gates are handed out among levels that already exist, so layout has to run first.
    section->placeJumpGates();
    // DungeonParent has "SpawnGate"; the Crypt is not in the ordinary pool.
    std::vector<Level*> gates;
    // Every level is scanned, dungeon floors included, so a gate on a Crypt would show up as a
    // wrong name or a second hit.
    for (Level* level : world.levels)
        if (level->hasJumpGate)
            gates.push_back(level);
    ASSERT_EQ(gates.size(), 1u);
    EXPECT_EQ(gates[0]->area->name, "DungeonParent");
}

} // namespace
