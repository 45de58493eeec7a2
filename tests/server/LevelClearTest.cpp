// When a level counts as cleared of monsters: once every cell that spawns
// has spawned and no monster is left. Cells that never spawn (empty slots,
// blocks cut off from the rest, slots beyond the area's width) do not hold
// it back.
#include <gtest/gtest.h>

#include "rules/GameRules.h"
#include "server/creatures/Actor.h"
#include "shared/Area.h"
#include "shared/Level.h"
#include "shared/World.h"

#include "../support/ScopedValue.h"
#include "../support/SpawnWorld.h"

// Its own namespace: this file shares a compile unit with other tests.
namespace level_clear_test {

namespace {

bool isSpawningCell(int level, int cell)
{
    int column = 0;
    int row = 0;
    World::splitBlockIndex(cell, column, row);
    return gWorld->isBlockSlotUsable(level, column, row) && !gWorld->isBlockSlotEmpty(level, column, row) &&
           gWorld->isBlockSlotConnected(level, column, row);
}

class LevelClearTest : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(spawnworld::make(world, shippedPack(), spawns)); }
    void TearDown() override { spawnworld::unmake(world); }
    ServerTestWorld world;
    SpawnSystem spawns;
};

} // namespace

TEST_F(LevelClearTest, ALevelIsClearOnceEveryCellThatSpawnsHasSpawned)
{
    Game& game = world.game();
    // A level of an area two blocks wide: the slots beyond stay empty.
    const int level = 1;
    Level* laidOut = gWorld->getLevel(level);
    ASSERT_NE(laidOut, nullptr);
    ASSERT_NE(laidOut->area, nullptr);
    ScopedValue<int> narrow(laidOut->area->maxBlockWidth, 2);
    spawnworld::prepareLevel(*laidOut);
    ASSERT_TRUE(gWorld->isLevelLoaded(level));
    int spawning = 0;
    for (int cell = 0; cell < gGameRules->blocksPerLevel; ++cell)
        spawning += isSpawningCell(level, cell) ? 1 : 0;
    ASSERT_GT(spawning, 0);
    ASSERT_LT(spawning, gGameRules->blocksPerLevel);
    for (int i = 0; i < MaxGameEntities; ++i)
        if (auto* actor = dynamic_cast<Actor*>(game.getEntityTable().getEntity(i));
            actor && actor->getPosition().level == level)
            game.getEntityTable().removeEntity(actor, true);

    GameLevelData& data = game.getLevelState().levelData[level];
    data.initBlockSets();
    int lastSpawning = -1;
    for (int cell = 0; cell < gGameRules->blocksPerLevel; ++cell)
        if (isSpawningCell(level, cell)) {
            data.markBlockSpawned(cell, game.getClock().getGameTime());
            lastSpawning = cell;
        }
    EXPECT_TRUE(game.getLevelSpawning().isLevelClearOfMonsters(level));

    data.spawnedBlocks[lastSpawning] = false;
    EXPECT_FALSE(game.getLevelSpawning().isLevelClearOfMonsters(level)) << "a cell that spawns has not yet";
    data.spawnedBlocks[lastSpawning] = true;

    auto* monster = new Actor;
    monster->setMonsterType(gGameRules->findMonsterType("MonsterMothDrifter"), 5, false);
    monster->setPosition(Position(level, Vector2(100.0f, 100.0f)));
    ASSERT_NE(game.getEntityTable().addEntity(monster), -1);
    EXPECT_FALSE(game.getLevelSpawning().isLevelClearOfMonsters(level)) << "a monster is left";
}

}  // namespace level_clear_test
