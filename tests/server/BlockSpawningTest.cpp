// Spawning by level block: the sweep around a position, blocks handed to
// the spawn system once, the sweep crossing into the next level, and quest
// monsters placed in a random unspawned block or anywhere on the level.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "core/RandomGenerator.h"
#include "rules/GameRules.h"
#include "server/game/Game.h"
#include "server/game/SpawnSystem.h"
#include "shared/Level.h"
#include "shared/World.h"

#include "../support/ServerTestWorld.h"

namespace {

struct BlockRequest {
    int level;
    int block;
    bool forced;
    bool everSpawned;
};

// Records what it is asked; it fills a block when told to and accepts the
// centres of the listed blocks.
class RecordingSpawns : public SpawnSystem {
  public:
    bool spawnBlock(int level, int block, bool forced, bool everSpawned) override
    {
        requests.push_back({level, block, forced, everSpawned});
        return fills;
    }
    bool isBlockCentreSpawnable(int, int block) override { return acceptedCentres.count(block) > 0; }
    Entity* spawnMonster(const Position& position, MonsterType*, int, int, int) override
    {
        monsters.push_back(position);
        return nullptr;
    }
    bool fills = false;
    std::set<int> acceptedCentres;
    std::vector<BlockRequest> requests;
    std::vector<Position> monsters;
};

class BlockSpawningTest : public testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(world.make());
        setSpawnSystem(&spawns);
        blockSize = gGameRules->blockWidth;
        across = Level::getBlocksPerRow();
        ASSERT_EQ(gGameRules->blockHeight, blockSize) << "the cases assume square blocks";
        ASSERT_EQ(across, 4) << "the cases assume four blocks across a level";
        ASSERT_EQ(Level::getBlocksPerColumn(), 4);
    }
    void TearDown() override { setSpawnSystem(nullptr); }
    Game& game() { return world.game(); }
    // Level 2 lies east of level 1, level 3 north of level 1 (the generated
    // world links none).
    void linkLevels()
    {
        for (int i : {1, 2, 3})
            gWorld->getLevel(i)->neighbors.assign(8, -1);
        gWorld->getLevel(1)->neighbors[3] = 2;
        gWorld->getLevel(2)->neighbors[7] = 1;
        gWorld->getLevel(1)->neighbors[1] = 3;
        gWorld->getLevel(3)->neighbors[5] = 1;
    }
    int blockOf(int column, int row) const { return column + row * across; }

    ServerTestWorld world;
    RecordingSpawns spawns;
    float blockSize = 0.0f;
    int across = 0;
};

TEST_F(BlockSpawningTest, TheSweepVisitsTheGridRowByRowIntoTheNextLevels)
{
    linkLevels();
    settingsOf(game()).spawnSteps = 2;
    settingsOf(game()).spawnStepDistance = 100.0f;
    ASSERT_FLOAT_EQ(blockSize, 64.0f) << "the expected blocks are worked out for 64-unit blocks";
    ASSERT_FLOAT_EQ(gGameRules->levelWidth, 256.0f);
    // From the middle of block (2, 2) of level 1, steps of 100 reach -40
    // (no level west or south: the edge block), 60, 160, then 260 and 360,
    // which lie 4 and 104 into level 2 to the east or level 3 to the north.
    game().getLevelSpawning().spawnAround(Position(1, Vector2(160, 160)), false);
    ASSERT_EQ(spawns.requests.size(), 25u) << "(2 x 2 + 1) squared points";
    struct Expected {
        int level;
        int column;
        int row;
    };
    const Expected middleRow[] = {{1, 0, 2}, {1, 0, 2}, {1, 2, 2}, {2, 0, 2}, {2, 1, 2}};
    const Expected middleColumn[] = {{1, 2, 0}, {1, 2, 0}, {1, 2, 2}, {3, 2, 0}, {3, 2, 1}};
    for (int i = 0; i < 5; ++i) {
        // Rows first: the middle row is requests 10 to 14, the middle column
        // every fifth from 2.
        const BlockRequest& inRow = spawns.requests[10 + i];
        const BlockRequest& inColumn = spawns.requests[2 + 5 * i];
        EXPECT_EQ(inRow.level, middleRow[i].level) << "x step " << i - 2;
        EXPECT_EQ(inRow.block, blockOf(middleRow[i].column, middleRow[i].row)) << "x step " << i - 2;
        EXPECT_EQ(inColumn.level, middleColumn[i].level) << "y step " << i - 2;
        EXPECT_EQ(inColumn.block, blockOf(middleColumn[i].column, middleColumn[i].row)) << "y step " << i - 2;
    }
    for (const BlockRequest& request : spawns.requests)
        EXPECT_FALSE(request.forced);

    // Near only sweeps one step around, whatever the setting.
    spawns.requests.clear();
    settingsOf(game()).spawnSteps = 3;
    game().getLevelSpawning().spawnAround(Position(1, Vector2(100, 100)), true);
    EXPECT_EQ(spawns.requests.size(), 9u);
}

TEST_F(BlockSpawningTest, ASpawnedBlockIsNeverHandedOverAgain)
{
    GameLevelData& record = game().getLevelState().levelData[1];
    spawns.fills = true;
    game().getLevelSpawning().spawnBlock(1, 5, false);
    ASSERT_EQ(spawns.requests.size(), 1u);
    EXPECT_FALSE(spawns.requests[0].everSpawned);
    EXPECT_TRUE(record.isBlockSpawned(5));
    EXPECT_TRUE(record.isBlockEverSpawned(5));
    EXPECT_EQ(record.spawnedBlockCount, 1);
    EXPECT_TRUE(record.lastSpawnTime == game().getClock().getGameTime());

    for (bool forced : {false, true})
        game().getLevelSpawning().spawnBlock(1, 5, forced);
    game().getLevelSpawning().spawnBlock(1, 5, true);
    EXPECT_EQ(spawns.requests.size(), 1u);
    EXPECT_EQ(record.spawnedBlockCount, 1);

    // Once the level update clears the spawned bit, the block goes again,
    // known as ever spawned.
    record.spawnedBlocks[5] = false;
    game().getLevelSpawning().spawnBlock(1, 5, true);
    ASSERT_EQ(spawns.requests.size(), 2u);
    EXPECT_TRUE(spawns.requests[1].forced);
    EXPECT_TRUE(spawns.requests[1].everSpawned);

    // A block the spawn system did not fill stays open.
    spawns.fills = false;
    game().getLevelSpawning().spawnBlock(1, 6, false);
    game().getLevelSpawning().spawnBlock(1, 6, false);
    EXPECT_EQ(spawns.requests.size(), 4u);
    EXPECT_FALSE(record.isBlockSpawned(6));

    // Bad indices reach nobody.
    const int blocks = gGameRules->blocksPerLevel;
    for (std::pair<int, int> bad : {std::make_pair(-1, 0), std::make_pair(1, -1), std::make_pair(1, blocks),
                                    std::make_pair(game().getWorldServices().getNumLevels(), 0)})
        game().getLevelSpawning().spawnBlock(bad.first, bad.second, true);
    EXPECT_EQ(spawns.requests.size(), 4u);
}

TEST_F(BlockSpawningTest, AQuestMonsterGoesToAnOpenBlockOrAnywhereOnTheLevel)
{
    const int level = 1;
    GameLevelData& record = game().getLevelState().levelData[level];
    const int blocks = gGameRules->blocksPerLevel;
    for (int block = 0; block < blocks; ++block)
        if (block != 6 && block != 9)
            record.markBlockSpawned(block, game().getClock().getGameTime());
    // Block 9 is open but its centre cannot take a spawn.
    spawns.acceptedCentres = {6};
    int chosen = -1;
    game().getLevelSpawning().spawnQuestMonster(nullptr, level, chosen, 0, 0, 0);
    EXPECT_EQ(chosen, 6);
    ASSERT_EQ(spawns.monsters.size(), 1u);
    int cellLevel = -1, cellBlock = -1;
    gWorld->getGridCell(spawns.monsters[0], cellLevel, cellBlock);
    EXPECT_EQ(cellLevel, level);
    EXPECT_EQ(cellBlock, 6);

    // Every block spawned: a random position of the level, and no block.
    record.markBlockSpawned(6, game().getClock().getGameTime());
    spawns.acceptedCentres = {9};
    record.markBlockSpawned(9, game().getClock().getGameTime());
    setRandomSeed(0, 5);
    setRandomSeed(1, 5); // the level draws its places from stream 1
    chosen = -1;
    game().getLevelSpawning().spawnQuestMonster(nullptr, level, chosen, 0, 0, 0);
    EXPECT_EQ(chosen, -1);
    ASSERT_EQ(spawns.monsters.size(), 2u);
    setRandomSeed(0, 5);
    setRandomSeed(1, 5);
    const Position expected = gWorld->getRandomLevelPosition(level);
    EXPECT_EQ(spawns.monsters[1].level, level);
    EXPECT_FLOAT_EQ(spawns.monsters[1].x, expected.x);
    EXPECT_FLOAT_EQ(spawns.monsters[1].y, expected.y);

    // A block given by the caller is used as it is.
    chosen = 2;
    game().getLevelSpawning().spawnQuestMonster(nullptr, level, chosen, 0, 0, 0);
    ASSERT_EQ(spawns.monsters.size(), 3u);
    gWorld->getGridCell(spawns.monsters[2], cellLevel, cellBlock);
    EXPECT_EQ(cellBlock, 2);

    chosen = -1;
    EXPECT_EQ(game().getLevelSpawning().spawnQuestMonster(nullptr, -1, chosen, 0, 0, 0), nullptr);
    EXPECT_EQ(spawns.monsters.size(), 3u) << "no level, no monster";
}

} // namespace
