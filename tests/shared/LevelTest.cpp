/*
 * Follows a level's loaded data through its life and checks the queries that read it. The first
 * acquire creates the data and asks for a layout, prepare() carries the layout out, and the last
 * release frees it; an argument of 0 is a server hold and -1 a client hold, which also governs the
 * presentation. The test world records an event for each step, and tests compare those events as
 * well as the level's state. Later tests cover the wait for a block file, values set by world
 * generation, connectors and grid arithmetic, most of which need no hold.
 */
#include "shared/Level.h"

#include <atomic>
#include <thread>

#include "LevelTestEnvironment.h"

namespace {

using Events = std::vector<String>;

// Adds nothing to the environment; it gives these tests a suite name of their own.
class LevelTest : public LevelEnvironment {};

// ---- Holds ----

struct HoldCase {
    const char* name;
    // "a0" server acquire, "a-" client acquire, "r0" / "r-" the releases,
    // "p" prepare.
    std::vector<const char*> steps;
    // The three flags describe the level after the last step. Without loaded data the other two
    // must be false as well.
    bool dataKept;
    bool laidOut;
    bool presentationLoaded;
    Events unloadEvents; // in order
};

void run(Level& level, const std::vector<const char*>& steps)
{
    // Each step is turned into a String so that == compares text; two const char pointers would be
    // compared by address.
    for (const String step : steps) {
        if (step == "a0")
            level.acquire(0);
        else if (step == "a-")
            level.acquire(-1);
        else if (step == "r0")
            level.release(0);
        else if (step == "r-")
            level.release(-1);
        else if (step == "p")
            level.prepare();
    }
}

// Matches both "unloaded" and "presentation unloaded" and keeps their order, leaving out the
// events of preparing.
Events unloadEventsOf(const Events& events)
{
    Events out;
    for (const String& e : events)
        if (e.find("unloaded") != String::npos)
            out.push_back(e);
    return out;
}

TEST_F(LevelTest, HoldCountingKeepsTheDataUntilTheLastRelease)
{
    // In "last client release" the client's hold is also the only one, so r- first drops the
    // presentation and then the data, giving two events in that order. With server holds alone the
    // last release reports just "unloaded".
    const HoldCase cases[] = {
        // New loaded data wants its presentation until a client lets go.
        {"two acquires, one release", {"a0", "a0", "p", "r0"}, true, true, true, {}},
        {"two acquires, two releases", {"a0", "a0", "p", "r0", "r0"}, false, false, false, {"unloaded"}},
        {"release before the layout ran", {"a0", "r0"}, false, false, false, {"unloaded"}},
        {"client release keeps the server's layout",
         {"a-", "a0", "p", "r-"},
         true,
         true,
         false,
         {"presentation unloaded"}},
        {"last client release",
         {"a-", "p", "r-"},
         false,
         false,
         false,
         {"presentation unloaded", "unloaded"}},
        {"server release under a client hold", {"a-", "a0", "p", "r0"}, true, true, true, {}},
    };
    Area* area = makeArea("caves.ara", RandomLevelGeneratorCave);
    area->minBlocks = 4;
    for (const HoldCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The world is shared by the cases, so events of the previous one have to go first.
        world.events.clear();
        Level* level = makeLevel(area, 9);
        run(*level, c.steps);
        EXPECT_EQ(level->loadedData != nullptr, c.dataKept);
        EXPECT_EQ(level->isLaidOut(), c.laidOut);
        // The null check comes first, because half of the cases end without loaded data.
        EXPECT_EQ(level->loadedData && level->loadedData->presentationLoaded, c.presentationLoaded);
        EXPECT_EQ(unloadEventsOf(world.events), c.unloadEvents);
        if (!c.dataKept) {
            // Matters most for the release before the layout ran: the pending request has to be
            // withdrawn together with the data, or it would remain on a level nobody holds.
            EXPECT_FALSE(level->needsLayout);
        }
    }
}

TEST_F(LevelTest, FirstAcquireRequestsTheLayoutAndPrepareRunsItOnce)
{
    Level* level = makeLevel(makeArea("plains.ara"), 3);
    // Without a hold there is nothing to prepare.
    EXPECT_FALSE(level->needsPreparation());
    level->acquire(0);
    EXPECT_TRUE(level->needsLayout);
    EXPECT_TRUE(level->needsPreparation());
    EXPECT_FALSE(level->isLaidOut());
    // The data exists by now but has no layout, and a slot without a block answers -1.
    EXPECT_EQ(level->getBlockAt(0), -1);
    level->prepare();
    EXPECT_FALSE(level->needsLayout);
    EXPECT_TRUE(level->isLaidOut());
    EXPECT_NE(level->getBlockAt(0), -1);
    EXPECT_EQ(level->loadedData->moveBlocked.size(), static_cast<size_t>(Level::getCellCount()));
    EXPECT_EQ(level->loadedData->tileObjects.size(), static_cast<size_t>(Level::getTileCount()));
    // A second acquire of a laid-out level asks for nothing new.
    level->acquire(0);
    EXPECT_FALSE(level->needsLayout);
    EXPECT_EQ(level->loadedData->holds, 2);
    // Counts over both acquires, so a second preparation would show up here.
    EXPECT_EQ(world.count("prepared+presentation"), 1);
}

TEST_F(LevelTest, UnbalancedReleaseIsRefusedWithALogLine)
{
    // A release without a hold must leave the level as it was: one log line for each call, no data
    // created and no event sent.
    LogCapture log;
    Level* level = makeLevel(makeArea("plains.ara"), 3);
    level->release(0);
    level->release(-1);
    EXPECT_EQ(level->loadedData, nullptr);
    EXPECT_EQ(log.countContaining("released without a hold"), 2);
    EXPECT_TRUE(world.events.empty());
}

TEST_F(LevelTest, ClientPresentationTakesAndGivesBackTheBlockFile)
{
    ResourceHandle handle;
    // The test's own handle keeps the file loaded, so its use count can still be read after the
    // level has let go of it.
    AreaResource* file = loadFile("plains.ara", handle);
    ASSERT_NE(file, nullptr);
    Level* level = makeLevel(makeArea("plains.ara"), 3);
    level->acquire(-1);
    level->prepare();
    EXPECT_TRUE(level->loadedData->presentationLoaded);
    // The count follows the presentation's use of the file; the handle held by this test does not
    // show in it.
    EXPECT_EQ(file->getUseCount(), 1);
    level->release(-1);
    EXPECT_EQ(file->getUseCount(), 0);

    // Destroying a presented level gives everything back the same way.
    world.events.clear();
    level->acquire(-1);
    level->acquire(0);
    level->prepare();
    EXPECT_EQ(file->getUseCount(), 1);
    // Destroys the level with both holds still open. The presentation has to go before the data,
    // as in an ordinary release.
    levels.clear();
    EXPECT_EQ(file->getUseCount(), 0);
    EXPECT_EQ(unloadEventsOf(world.events), (Events{"presentation unloaded", "unloaded"}));
}

// ---- Same layout after an unload ----

TEST_F(LevelTest, ReleaseThenAcquireGivesTheSameBlocksAndColours)
{
    const struct {
        const char* file;
        RandomLevelGenerator generator;
        int seed;
    } cases[] = {
        {"plains.ara", RandomLevelGeneratorNormal, 5},
        {"caves.ara", RandomLevelGeneratorCave, 5},
        {"caves.ara", RandomLevelGeneratorDungeon, 77},
        {"", RandomLevelGeneratorNormal, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(String(c.file) + " " + std::to_string(c.seed));
        Area* area = makeArea(c.file, c.generator);
        area->minBlocks = 5;
        area->maxBlockFailures = 2;
        area->maxLevelFailures = 2;
        Level* level = makeLaidOutLevel(area, c.seed);
        // Copies, because the release below frees the data they come from.
        const Array<int> blocks = level->loadedData->blocks;
        const BitArray connected = level->loadedData->connectedSlots;
        const Color day = level->dayColor;
        const Color night = level->nightColor;
        level->release(0);
        ASSERT_EQ(level->loadedData, nullptr);
        // Play goes on drawing from every stream in between.
        for (int stream = 0; stream < RandomGenerator::kNumStreams; ++stream)
            randomNext(stream);
        level->acquire(0);
        level->prepare();
        EXPECT_EQ(level->loadedData->blocks, blocks);
        EXPECT_EQ(level->loadedData->connectedSlots, connected);
        EXPECT_EQ(level->dayColor, day);
        EXPECT_EQ(level->nightColor, night);
        // White is what a level without an area gets, so this shows the colours were really worked
        // out and not just left equal.
        EXPECT_NE(day, Color(1.0f, 1.0f, 1.0f));
    }
}

TEST_F(LevelTest, AreaWithoutBlockFileIsLaidOutEmptyWithColours)
{
    Area* area = makeArea("");
    // With this flag night must repeat the day colour, which is checked below.
    area->dayAndNightSameColor = true;
    Level* level = makeLaidOutLevel(area, 12);
    EXPECT_TRUE(level->isLaidOut());
    EXPECT_TRUE(level->loadedData->areaFile.isEmpty());
    for (int slot = 0; slot < Level::getSlotCount(); ++slot)
        EXPECT_EQ(level->getBlockAt(slot), -1);
    // Without a named block file no slot counts as an empty slot of a layout.
    EXPECT_FALSE(level->isEmptySlot(0, 0));
    EXPECT_EQ(level->nightColor, level->dayColor);
    EXPECT_NE(level->dayColor, Color(1.0f, 1.0f, 1.0f));

    // Without an area there is nothing to choose colours from, and both stay white.
    Level* plain = makeLaidOutLevel(nullptr, 12);
    EXPECT_EQ(plain->dayColor, Color(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(plain->nightColor, Color(1.0f, 1.0f, 1.0f));
}

// ---- Waiting for the block file ----

TEST_F(LevelTest, PrepareGivesUpOnABlockFileThatNeverArrives)
{
    // A resource manager with a loader thread, and a block file kind whose
    // loading waits for the test's word.
    std::atomic<bool> letItLoad{false};
    // The environment's resource system is replaced by one that can load on its own thread; the
    // file kind has to be registered before init() starts it.
    destroyResourceSystem();
    createResourceSystem();
    gResourceSystem->registerFileProcessor(
        "slowara",
        [&letItLoad](const String& name, unsigned char* data, int length, int userValue) -> Resource* {
            // Keeps the loader thread busy until the test sets the flag, which is atomic because
            // two threads use it. The ordinary block file loader then takes over.
            while (!letItLoad)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return loadAreaResource(name, data, length, userValue);
        },
        nullptr, 1, true);
    gResourceSystem->init(true);

    // Each look at the clock is a second later.
    int64_t fakeNow = 0;
    // The clock moves only when it is read, so the 5000 ms limit is reached after a few looks and
    // the test does not really wait that long.
    Level::setAreaFileWait(5000, [&fakeNow] { return fakeNow += 1000; });
    LogCapture log;
    Area* area = makeArea("caves.slowara", RandomLevelGeneratorCave);
    Level* level = makeLevel(area, 2);
    level->acquire(0);
    level->prepare();
    EXPECT_EQ(log.countContaining("still loading after 5000 ms"), 1);
    // Giving up keeps the request, so a later prepare() can try again; no event is sent for the
    // failed attempt.
    EXPECT_TRUE(level->needsLayout);
    EXPECT_FALSE(level->isLaidOut());
    EXPECT_TRUE(world.events.empty());

    // The flag is set before the second prepare(), which would otherwise wait for a file that
    // cannot finish loading.
    letItLoad = true;
    // The wait belongs to the class and not to this level, so the default has to be put back.
    Level::setAreaFileWait(Level::defaultAreaFileWaitMs);
    level->prepare();
    EXPECT_TRUE(level->isLaidOut());
    int placed = 0;
    for (int slot = 0; slot < Level::getSlotCount(); ++slot)
        placed += level->getBlockAt(slot) != -1 ? 1 : 0;
    EXPECT_GT(placed, 0);
    EXPECT_EQ(world.count("prepared+presentation"), 1);
    levels.clear();
}

// ---- Set by world generation ----

TEST_F(LevelTest, SetSeedEmptiesTheStarNameOnlyForANewSeed)
{
    Level* level = makeLevel(nullptr, 4);
    level->starName = "Sol";
    // The level was made with seed 4, so this changes nothing and the name stays. Only the step to
    // 5 makes the old name out of date.
    level->setSeed(4);
    EXPECT_EQ(level->starName, "Sol");
    level->setSeed(5);
    EXPECT_EQ(level->starName, "");
    EXPECT_EQ(level->seed, 5);
}

TEST_F(LevelTest, MonsterLevelIsAtLeastOneAndCappedByTheDifficulty)
{
    // The fixture caps Normal at 30 and leaves Champion uncapped.
    const struct {
        int difficulty;
        int value;
        int expected;
    } cases[] = {
        {WorldDifficultyLevelNormal, 0, 1},   {WorldDifficultyLevelNormal, -3, 1},
        {WorldDifficultyLevelNormal, 45, 30}, {WorldDifficultyLevelNormal, 30, 30},
        {WorldDifficultyLevelNormal, 12, 12}, {WorldDifficultyLevelChampion, 45, 45},
    };
    Level* level = makeLevel(nullptr, 1);
    for (const auto& c : cases) {
        // The cap depends on the world's difficulty, so that is set before the level. At Normal 45
        // becomes 30, while Champion leaves 45 alone; 0 and -3 are both raised to 1.
        world.difficulty = c.difficulty;
        level->setMonsterLevel(c.value);
        EXPECT_EQ(level->monsterLevel, c.expected) << c.difficulty << " " << c.value;
    }
}

// ---- Neighbours and connectors ----

TEST_F(LevelTest, DungeonRootAndLevelBelow)
{
    Level* grid = makeLevel(nullptr, 1);
    Level* floor1 = makeLevel(nullptr, 2);
    Level* floor2 = makeLevel(nullptr, 3);
    Level* floor3 = makeLevel(nullptr, 4);
    floor1->parentLevel = grid;
    floor2->parentLevel = floor1;
    floor3->parentLevel = floor2;
    // The root is found by following parentLevel upwards, here from floor3 through floor2 and
    // floor1 to grid. A level without a parent is its own root.
    EXPECT_EQ(floor3->getDungeonRoot(), grid);
    EXPECT_EQ(grid->getDungeonRoot(), grid);

    LevelPointConnector up;
    up.targetLevel = floor1->index;
    up.type = 2;
    floor2->connectors.push_back(up);
    // The only connector so far leads up, and one that is not marked down does not count as a
    // level below.
    EXPECT_EQ(floor2->getLevelBelow(), -1);
    LevelPointConnector down = up;
    down.targetLevel = floor3->index;
    down.down = true;
    floor2->connectors.push_back(down);
    EXPECT_EQ(floor2->getLevelBelow(), floor3->index);
    EXPECT_TRUE(floor2->hasConnectorTo(floor1->index));
    EXPECT_FALSE(floor2->hasConnectorTo(grid->index));

    Position position;
    // No valid answer is -9, so an output that was never written can be told apart.
    int target = -9, connector = -9, type = -9;
    // Index 1 is the second connector added, the one leading down; its type 2 was copied from up.
    floor2->getConnectorWithType(1, position, target, connector, type);
    EXPECT_EQ(target, floor3->index);
    EXPECT_EQ(type, 2);
    floor2->getConnectorWithType(7, position, target, connector, type);
    EXPECT_EQ(target, floor3->index); // out of range leaves the outputs alone
}

// ---- Grids and block queries ----

TEST_F(LevelTest, GridHelpersMapCellsTilesAndPointsToSlots)
{
    // 4 x 4 slots of 4 x 4 tiles of 4 units; 4 cells per tile.
    Level* level = makeLevel(nullptr, 1);
    int column = -1, row = -1;
    // A slot is 4 tiles of 4 cells, so 16 cells, wide: 17 / 16 is column 1 and 35 / 16 is row 2,
    // which makes slot 9.
    EXPECT_EQ(level->getBlockSlotOfCell(17, 35, column, row), 1 + 2 * 4);
    EXPECT_EQ(column, 1);
    EXPECT_EQ(row, 2);
    int slot = -1, inColumn = -1, inRow = -1;
    // Tile 6 is 1 slot and 2 tiles along, tile 13 is 3 slots and 1 tile up, so the slot is 13 and
    // the place within it (2, 1).
    level->getBlockSlotOfTile(6, 13, slot, inColumn, inRow);
    EXPECT_EQ(slot, 1 + 3 * 4);
    EXPECT_EQ(inColumn, 2);
    EXPECT_EQ(inRow, 1);
    // Slots are 16 units wide. 47.9 is still in column 2, while 16.0 lies exactly on a border and
    // belongs to the row that starts there.
    EXPECT_EQ(level->getBlockSlotOfPoint(47.9f, 16.0f, column, row), 2 + 1 * 4);
    EXPECT_EQ(column, 2);
    EXPECT_EQ(row, 1);
    // Unheld: no block, nothing connected, not an empty slot of a layout.
    EXPECT_EQ(level->getBlockAt(0), -1);
    EXPECT_FALSE(level->isSlotConnected(0, 0));
    EXPECT_FALSE(level->isEmptySlot(0, 0));
}

TEST_F(LevelTest, BlockFlagsOfASlot)
{
    ResourceHandle handle;
    AreaResource* file = loadFile("plains.ara", handle);
    ASSERT_NE(file, nullptr);
    Level* level = makeLevel(makeArea("plains.ara"), 7);
    // The edge is set before the layout runs. Its opening is at 1, and slot 1 is the one expected
    // to be a special room.
    level->edgeTypes[BlockEdgeBottom] = LevelEdgeTypeBottleneck;
    level->edgeOpenings[BlockEdgeBottom] = 1;
    level->acquire(0);
    // isSpecialRoom lays the level out first.
    EXPECT_TRUE(level->isSpecialRoom(1));
    EXPECT_FALSE(level->isSpecialRoom(0));
    // Slots outside the grid answer false, on both sides of the range.
    EXPECT_FALSE(level->isSpecialRoom(-1));
    EXPECT_FALSE(level->isSpecialRoom(Level::getSlotCount()));
    // Compares with the name of the block that was really placed, so the check does not depend on
    // where this seed puts a house.
    for (int slot = 0; slot < Level::getSlotCount(); ++slot)
        EXPECT_EQ(level->hasHouse(slot), blockName(*file, level->getBlockAt(slot)) == "houseField") << slot;
}

} // namespace
