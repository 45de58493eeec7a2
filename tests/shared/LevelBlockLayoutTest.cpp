/*
 * Checks how blocks are chosen for the 4 x 4 slots of a level, either by scanning the grid or by
 * growing from a start slot. A level is made for an Area, its bottom edge is changed where a case
 * needs it, then acquire and prepare run the layout, and the slots, edge kinds and captured log
 * lines are compared. Slots are numbered column + row * 4, with row 0 at the bottom. Layouts draw
 * from random stream 2, seeded per level, so an expected grid belongs to one seed and one block
 * file.
 */
#include "shared/LevelBlockLayout.h"

#include "LevelTestEnvironment.h"

namespace {

using Grid = std::vector<String>;

class LevelBlockLayoutTest : public LevelEnvironment {
  protected:
    // An empty slot hands on block index -1, so callers check that the slot is filled as well.
    static int kindAt(const AreaResource& file, const Level& level, int column, int row, BlockEdge edge)
    {
        return file.getBlockConnection(level.getBlockAt(column + row * Level::getBlocksPerRow()), edge);
    }
};

// ---- Slot requirements ----

struct RequirementCase {
    const char* name;
    int bottomEdgeType; // LevelEdgeType of edge 3
    // Column of the opening in the bottom edge; -1 when there is none.
    int bottomOpening;
    // 0 sets no limit: column 3 is then the border, as the far corner case shows.
    int maxBlockWidth;
    int column;
    int row;
    // The order has to be that of BlockEdge, because one index runs over this array and the
    // computed one.
    int expected[BlockEdgeCount]; // top, left, right, bottom
};

TEST_F(LevelBlockLayoutTest, SlotRequirementsOfAnEmptyGrid)
{
    // A bottleneck asks for -4 at its opening and -3 beside it: with opening 2, column 2 wants -4
    // below while columns 1 and 3 want -3. Width 2 makes column 1 the right border, so its right
    // side turns to -3. Width 9 would put the border at column 8, off the grid, so even column 3
    // asks only for -1 there.
    const RequirementCase cases[] = {
        // Neighbours still empty ask for -1, closed level edges for -3.
        {"corner 0 0 of a closed level", LevelEdgeTypeClosed, -1, 0, 0, 0, {-1, -3, -1, -3}},
        {"far corner", LevelEdgeTypeClosed, -1, 0, 3, 3, {-3, -1, -3, -1}},
        {"bottleneck opening", LevelEdgeTypeBottleneck, 2, 0, 2, 0, {-1, -1, -1, -4}},
        {"bottleneck edge beside the opening", LevelEdgeTypeBottleneck, 2, 0, 1, 0, {-1, -1, -1, -3}},
        {"bottleneck edge, other corner", LevelEdgeTypeBottleneck, 2, 0, 3, 0, {-1, -1, -3, -3}},
        {"MaxBlockWidth 2: column 1 is the border", LevelEdgeTypeClosed, -1, 2, 1, 1, {-1, -1, -3, -1}},
        {"MaxBlockWidth beyond the grid", LevelEdgeTypeClosed, -1, 9, 3, 1, {-1, -1, -1, -1}},
    };
    ResourceHandle handle;
    AreaResource* file = loadFile("plains.ara", handle);
    ASSERT_NE(file, nullptr);
    for (const RequirementCase& c : cases) {
        SCOPED_TRACE(c.name);
        Area* area = makeArea("plains.ara");
        area->maxBlockWidth = c.maxBlockWidth;
        // No acquire or prepare follows: the grid has to stay empty, or the kinds of placed
        // neighbours would replace the -1 entries.
        Level* level = makeLevel(area, 1);
        level->edgeTypes[BlockEdgeBottom] = static_cast<LevelEdgeType>(c.bottomEdgeType);
        level->edgeOpenings[BlockEdgeBottom] = c.bottomOpening;
        int requirements[BlockEdgeCount];
        level->getSlotRequirements(*file, c.column, c.row, requirements);
        for (int edge = 0; edge < BlockEdgeCount; ++edge)
            EXPECT_EQ(requirements[edge], c.expected[edge]) << "edge " << edge;
    }
}

// ---- Scan layout ----

TEST_F(LevelBlockLayoutTest, ScanFitsEveryBlockToItsNeighboursAndTheLevelEdges)
{
    ResourceHandle handle;
    AreaResource* file = loadFile("plains.ara", handle);
    ASSERT_NE(file, nullptr);
    // Comparing with this kind in both directions catches a missing border as well as a border
    // kind used inside the grid.
    const int edge = file->getLevelEdgeClosedIndex();
    Area* area = makeArea("plains.ara");
    for (int seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        Level* level = makeLaidOutLevel(area, seed);
        for (int row = 0; row < 4; ++row) {
            for (int column = 0; column < 4; ++column) {
                // Fatal, because the lines below need a real block index for kindAt.
                ASSERT_NE(level->getBlockAt(column + row * 4), -1) << column << " " << row;
                EXPECT_TRUE(level->isSlotConnected(column, row));
                // An equivalence: the left kind has to be the edge kind at column 0 and must not
                // be at columns 1 to 3. The next three lines do the same for their sides.
                EXPECT_EQ(kindAt(*file, *level, column, row, BlockEdgeLeft) == edge, column == 0);
                EXPECT_EQ(kindAt(*file, *level, column, row, BlockEdgeRight) == edge, column == 3);
                EXPECT_EQ(kindAt(*file, *level, column, row, BlockEdgeBottom) == edge, row == 0);
                EXPECT_EQ(kindAt(*file, *level, column, row, BlockEdgeTop) == edge, row == 3);
            }
        }
        // Slot 0 0 saw empty neighbours above and to its right: never a
        // level-edge kind there.
        EXPECT_NE(kindAt(*file, *level, 0, 0, BlockEdgeTop), edge);
        EXPECT_NE(kindAt(*file, *level, 0, 0, BlockEdgeRight), edge);
        level->release(0);
    }
}

TEST_F(LevelBlockLayoutTest, ScanWithMaxBlockWidthLeavesTheOuterColumnsEmpty)
{
    ResourceHandle handle;
    AreaResource* file = loadFile("plains.ara", handle);
    ASSERT_NE(file, nullptr);
    Area* area = makeArea("plains.ara");
    // Set before the level is laid out, as the layout takes its width from the Area.
    area->maxBlockWidth = 2;
    Level* level = makeLaidOutLevel(area, 5);
    // Two columns per row are filled: slots 0 and 1 in row 0, then 4 and 5 in row 1, while 2, 3, 6
    // and 7 stay at -1.
    for (int row = 0; row < 4; ++row) {
        EXPECT_NE(level->getBlockAt(0 + row * 4), -1);
        EXPECT_NE(level->getBlockAt(1 + row * 4), -1);
        EXPECT_EQ(level->getBlockAt(2 + row * 4), -1);
        EXPECT_EQ(level->getBlockAt(3 + row * 4), -1);
        EXPECT_TRUE(level->isEmptySlot(2, row));
        EXPECT_FALSE(level->isEmptySlot(1, row));
        // Column 1 is the level's border.
        EXPECT_EQ(kindAt(*file, *level, 1, row, BlockEdgeRight), file->getLevelEdgeClosedIndex());
    }
}

TEST_F(LevelBlockLayoutTest, BottleneckOpeningGetsTheGateBlockOnly)
{
    ResourceHandle handle;
    AreaResource* file = loadFile("plains.ara", handle);
    ASSERT_NE(file, nullptr);
    Area* area = makeArea("plains.ara");
    // The file has no gate block for a corner: the scan leaves such an
    // opening empty and fills the rest.
    const struct {
        int opening;
        // Slots 0 to 3 from left to right; "-" stands for an empty slot.
        Grid bottomRow;
    } cases[] = {
        {1, {"plain10", "gateSouth", "plain8", "plain12"}},
        {2, {"plain10", "plain8", "gateSouth", "plain12"}},
        {0, {"-", "plain8", "plain8", "plain12"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opening);
        Level* level = makeLevel(area, 11);
        // Both edge fields have to be set before prepare runs the layout, hence makeLevel here and
        // not makeLaidOutLevel.
        level->edgeTypes[BlockEdgeBottom] = LevelEdgeTypeBottleneck;
        level->edgeOpenings[BlockEdgeBottom] = c.opening;
        level->acquire(0);
        level->prepare();
        Grid bottomRow;
        for (int column = 0; column < 4; ++column)
            bottomRow.push_back(blockName(*file, level->getBlockAt(column)));
        // Comparing the whole row checks the gate's neighbours too: an opening at 1 leaves plain8
        // at column 2 and the corner blocks at both ends.
        EXPECT_EQ(bottomRow, c.bottomRow);
    }
}

// ---- Fixed layouts per seed ----

struct GoldenCase {
    const char* file;
    // In the grids below, Normal fills all 16 slots, while Cave and Dungeon leave gaps.
    RandomLevelGenerator generator;
    int seed;
    Grid rows; // top row first
};

TEST_F(LevelBlockLayoutTest, LayoutsOfAFileAreFixedPerSeed)
{
    // The cave grids hold 7 and 11 blocks, both past the minBlocks of 6 set below. The names
    // follow from the exact sequence of draws, so a layout that draws more numbers, or in another
    // order, can change these rows.
    const GoldenCase cases[] = {
        {"plains.ara",
         RandomLevelGeneratorNormal,
         7,
         {"plain3 plain1 plain1 plain5", "plain2 houseField plain0 plain4", "plain2 meadow meadow plain4",
          "plain10 plain8 plain8 plain12"}},
        {"plains.ara",
         RandomLevelGeneratorNormal,
         1234,
         {"plain3 plain1 plain1 plain5", "plain2 meadow plain0 plain4", "plain2 meadow plain0 plain4",
          "plain10 plain8 plain8 plain12"}},
        {"caves.ara",
         RandomLevelGeneratorCave,
         7,
         {"- - - -", "- - - -", "cave12 cave6 cave10 -", "cave1 cave4 cave7 cave2"}},
        {"caves.ara",
         RandomLevelGeneratorDungeon,
         1234,
         {"cave8 cave12 cave2 -", "cave5 cave11 - -", "- cave13 cave10 cave8", "- cave5 cave7 cave3"}},
    };
    for (const GoldenCase& c : cases) {
        SCOPED_TRACE(String(c.file) + " " + std::to_string(c.seed));
        ResourceHandle handle;
        AreaResource* file = loadFile(c.file, handle);
        ASSERT_NE(file, nullptr);
        Area* area = makeArea(c.file, c.generator);
        area->minBlocks = 6;
        area->maxBlockFailures = 2;
        area->maxLevelFailures = 3;
        // Draws elsewhere on the layout stream do not leak into the layout.
        randomNext(2);
        Level* first = makeLaidOutLevel(area, c.seed);
        randomNext(2);
        // The same seed after one more stray draw: it matches the first level only if the layout
        // seeds the stream itself and takes nothing over from an earlier layout.
        Level* second = makeLaidOutLevel(area, c.seed);
        EXPECT_EQ(gridNames(*first, *file), c.rows);
        EXPECT_EQ(gridNames(*second, *file), c.rows);
    }
}

// ---- Growth layout ----

TEST_F(LevelBlockLayoutTest, GrowthReachesEveryPlacedBlockThroughOpenEdges)
{
    ResourceHandle handle;
    AreaResource* file = loadFile("caves.ara", handle);
    ASSERT_NE(file, nullptr);
    Area* area = makeArea("caves.ara", RandomLevelGeneratorCave);
    area->minBlocks = 8;
    area->maxBlockFailures = 3;
    area->maxLevelFailures = 5;
    for (int seed = 1; seed <= 30; ++seed) {
        SCOPED_TRACE(seed);
        // Made before the level, so that it catches the lines of its layout; a new one per seed
        // keeps the counts apart.
        LogCapture log;
        Level* level = makeLaidOutLevel(area, seed);
        int placed = 0;
        for (int row = 0; row < 4; ++row) {
            for (int column = 0; column < 4; ++column) {
                const bool filled = level->getBlockAt(column + row * 4) != -1;
                placed += filled ? 1 : 0;
                // Works both ways: a placed block must be reachable, and an empty slot must not
                // count as connected.
                EXPECT_EQ(level->isSlotConnected(column, row), filled) << column << " " << row;
                if (filled && row == 0) {
                    EXPECT_TRUE(file->isClosedKind(kindAt(*file, *level, column, row, BlockEdgeBottom)));
                }
            }
        }
        EXPECT_GE(placed, area->minBlocks);
        EXPECT_EQ(log.countContaining("Added closed block"), 0);
        level->release(0);
    }
}

// The start column the growth layout draws first for a seed.
int startColumnFor(int seed)
{
    // Repeats the layout's seeding and first draw, which gives a column from 1 to 3. It must stay
    // in step with the growth layout: another draw in front of that one would make the caller
    // expect the wrong slot.
    setRandomSeed(2, static_cast<uint32_t>(seed));
    return randomIntRange(1, 3, 2);
}

TEST_F(LevelBlockLayoutTest, SlotWithoutAFittingBlockGetsTheClosedFallbackOnce)
{
    ResourceHandle handle;
    AreaResource* file = loadFile("sealed.ara", handle);
    ASSERT_NE(file, nullptr);
    Area* area = makeArea("sealed.ara", RandomLevelGeneratorCave);
    area->minBlocks = 1;
    for (int seed : {3, 8, 21}) {
        SCOPED_TRACE(seed);
        // These draws do not shift the layout, which seeds the stream again.
        const int start = startColumnFor(seed);
        LogCapture log;
        Level* level = makeLevel(area, seed);
        // No block of the file has a bottleneck edge.
        level->edgeTypes[BlockEdgeBottom] = LevelEdgeTypeBottleneck;
        // With the opening at the start column, the very first slot asks for -4 below.
        level->edgeOpenings[BlockEdgeBottom] = start;
        level->acquire(0);
        level->prepare();
        // Requirements in the order top, left, right, bottom. Starts 1 and 2 log -1 -1 -1 -4;
        // start 3 touches the closed right edge and logs -1 -1 -3 -4. The left value stays -1,
        // since column 0 is not drawn.
        const String expected = formatString("Added closed block: -1 -1 %d -4\n", start == 3 ? -3 : -1);
        EXPECT_EQ(log.countContaining("Added closed block"), 1);
        EXPECT_EQ(log.countContaining(expected), 1) << expected;
        // The closed block stands alone: one block, one reachable slot.
        for (int slot = 0; slot < Level::getSlotCount(); ++slot) {
            EXPECT_EQ(blockName(*file, level->getBlockAt(slot)), slot == start ? "sealed" : "-") << slot;
            EXPECT_EQ(level->isSlotConnected(slot % 4, slot / 4), slot == start) << slot;
        }
    }
}

TEST_F(LevelBlockLayoutTest, SlotThatNothingFitsStaysEmpty)
{
    // No "closed" kind: the fallback asks -1 all round, which a block with
    // level-edge kinds never matches.
    LogCapture log;
    Area* area = makeArea("walled.ara", RandomLevelGeneratorDungeon);
    area->minBlocks = 1;
    Level* level = makeLaidOutLevel(area, 4);
    // A level without a single block still counts as laid out: the flag tells that the layout has
    // run, not that it placed something.
    EXPECT_TRUE(level->isLaidOut());
    for (int slot = 0; slot < Level::getSlotCount(); ++slot)
        EXPECT_EQ(level->getBlockAt(slot), -1) << slot;
    // The line is logged for the attempt, even though no block came of it.
    EXPECT_EQ(log.countContaining("Added closed block"), 1);
}

TEST_F(LevelBlockLayoutTest, GrowthRetriesRestartsAndRedoesAreBounded)
{
    // One sealed block can never give 10 reachable slots. Every pass picks
    // (MaxBlockFailures + 1) x MaxLevelFailures times before it ends.
    struct Case {
        const char* name;
        int maxBlockFailures;
        int maxLevelFailures;
        // Picks over all passes together. MaxBlockFailures 2 gives 2 + 1 = 3 picks.
        // MaxLevelFailures 0 leaves it at one such round, while 3 gives 3 x 3 = 9 picks a pass,
        // times maxGrowthPasses.
        int picks;
        // Lines logged when the pass bound, and not the block count, ends the redoing.
        int giveUpLines;
    } cases[] = {
        {"MaxLevelFailures 0 ends after one pass", 2, 0, 3, 0},
        {"no retries, no restarts", 0, 0, 1, 0},
        {"positive MaxLevelFailures redoes until the pass bound", 2, 3,
         LevelBlockLayout::maxGrowthPasses * 3 * 3, 1},
    };
    ResourceHandle handle;
    ASSERT_NE(loadFile("sealed.ara", handle), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        Area* area = makeArea("sealed.ara", RandomLevelGeneratorCave);
        area->minBlocks = 10;
        area->maxBlockFailures = c.maxBlockFailures;
        area->maxLevelFailures = c.maxLevelFailures;
        Level* level = makeLaidOutLevel(area, 17);
        ASSERT_TRUE(level->isLaidOut());
        // One count per block of the file, so with a single block entry 0 holds the total.
        ASSERT_EQ(level->loadedData->blockUseCounts.size(), 1u);
        EXPECT_EQ(level->loadedData->blockUseCounts[0], c.picks);
        EXPECT_EQ(log.countContaining("keeping the last one"), c.giveUpLines);
        int placed = 0;
        for (int slot = 0; slot < Level::getSlotCount(); ++slot)
            placed += level->getBlockAt(slot) != -1 ? 1 : 0;
        // The block of the last pass stays in the grid even though the minimum of 10 was missed.
        EXPECT_EQ(placed, 1);
    }
}

} // namespace

namespace {

// The shipped pack: its rules, Areas and block files.
class ShippedAreaLayoutTest : public LevelEnvironment {
  protected:
    String packPath() const override { return shippedPack(); }
};

TEST_F(ShippedAreaLayoutTest, EveryShippedAreaLaysOutWithoutTheClosedFallback)
{
    const DatabaseEntryType areaType = Database::getTypeNames().nameToNum("Area", true);
    int areaCount = 0;
    for (DatabaseEntry* entry = gDatabase->getFirstEntryOfType(areaType); entry;
         entry = gDatabase->getNextEntryOfType(entry)) {
        // Base entries and Areas without a block file have nothing to lay out.
        if (entry->isBaseOnly() || entry->getString("AreaFileName").empty())
            continue;
        SCOPED_TRACE(entry->getName());
        ++areaCount;
        // Held by unique_ptr, so the address the levels point to stays the same while the vector
        // grows.
        areas.push_back(std::make_unique<Area>());
        Area* area = areas.back().get();
        area->load(entry);
        for (int seed = 1; seed <= 25; ++seed) {
            LogCapture log;
            // The seeds run from 7919 to 197975 in steps of 7919.
            Level* level = makeLaidOutLevel(area, seed * 7919);
            ASSERT_TRUE(level->isLaidOut()) << seed;
            EXPECT_EQ(log.countContaining("Added closed block"), 0) << "seed " << seed * 7919;
            EXPECT_EQ(log.countContaining("keeping the last one"), 0) << "seed " << seed * 7919;
            int placed = 0;
            for (int slot = 0; slot < Level::getSlotCount(); ++slot)
                placed += level->getBlockAt(slot) != -1 ? 1 : 0;
            // An Area with minBlocks 0 still has to place one block.
            EXPECT_GE(placed, std::max(1, area->minBlocks)) << "seed " << seed * 7919;
            // The level pointer is dead after this, so it comes after the last check.
            levels.clear();
        }
    }
    // Guards against a pass in which the loop found no Area to check.
    EXPECT_GT(areaCount, 0);
}

} // namespace
