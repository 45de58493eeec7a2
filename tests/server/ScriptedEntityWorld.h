#pragma once
// The shared server test world for entities that change over time: models
// (for their tags) and area files (for laid-out levels) run as well, test
// entries go on top of the shipped pack, time passes in the world's fixed
// steps, and a pocket of open floor walled in on every side can be cut into
// a level.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "assets/Database.h"
#include "rules/GameRules.h"
#include "server/game/Game.h"
#include "shared/Level.h"
#include "shared/World.h"

#include "../support/ServerTestWorld.h"

class ScriptedEntityTest : public testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(world.engine.start(TestSystem::Game | TestSystem::Models | TestSystem::AreaFiles, shippedPack()));
        ASSERT_TRUE(world.make());
        ASSERT_TRUE(gGameRules->useCollision);
        // No player here: the world moves on without one.
        game().getWorldState().advanceWithoutPlayers = true;
    }
    Game& game() { return world.game(); }

    // Entries on top of the shipped pack; each call reads its own file.
    void addEntries(const std::string& text)
    {
        const int index = nextFileIndex++;
        ASSERT_TRUE(gDatabase->loadSubDatabase(formatString("scripted-test-%d.gdb", index), DbTypeNone, index, -1));
        gDatabase->parseText(reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
        gDatabase->finishLoading();
    }

    // Whole steps of the world covering seconds.
    void runFor(float seconds)
    {
        const int steps = static_cast<int>(std::lround(seconds / ServerTestWorld::tickSeconds));
        for (int i = 0; i < steps; ++i)
            world.tick();
    }

    // The entities in the table made from the entry, in slot order.
    std::vector<Entity*> entitiesOf(const char* entryName)
    {
        std::vector<Entity*> out;
        const DatabaseEntry* entry = gDatabase->findEntry(entryName);
        for (const GameEntityData& slot : game().getEntityTable().getSlots())
            if (slot.entity && entry && slot.entity->getDatabaseEntry() == entry)
                out.push_back(slot.entity);
        return out;
    }

    bool isQueued(Entity* entity, const char* eventName)
    {
        return entity->hasQueuedEvent(gEventSystem->findEvent(eventName));
    }

    // Lays out the level and walls in all of it but the square of cells
    // reaching halfWidth cells around a cell of a usable block; answers the
    // centre of that cell. Cell c of a row spans [c, c + 1). One pocket per
    // level.
    Position cutPocket(int levelIndex, int halfWidth)
    {
        Level* level = gWorld->getLevel(levelIndex);
        EXPECT_NE(level, nullptr);
        if (!level)
            return Position();
        level->acquire(0);
        level->prepare();
        EXPECT_TRUE(level->isLaidOut());
        if (!level->isLaidOut())
            return Position();
        LevelLoadedData& data = *level->loadedData;
        const int width = gGameRules->levelGridWidth;
        const size_t cells = static_cast<size_t>(width) * static_cast<size_t>(gGameRules->levelGridHeight);
        data.cellsComputed.assign(data.cellsComputed.size(), true);
        data.moveBlocked.assign(cells, true);
        // The middle of the first block the layout keeps.
        int column = -1, row = -1;
        for (int slot = 0; slot < Level::getSlotCount() && column < 0; ++slot) {
            const int blockColumn = slot % Level::getBlocksPerRow();
            const int blockRow = slot / Level::getBlocksPerRow();
            const bool connected = data.connectedSlots.empty() ||
                                   (static_cast<size_t>(slot) < data.connectedSlots.size() && data.connectedSlots[slot]);
            if (level->isSlotUsable(blockColumn, blockRow) && connected) {
                column = blockColumn * gGameRules->blockGridWidth + gGameRules->blockGridWidth / 2;
                row = blockRow * gGameRules->blockGridHeight + gGameRules->blockGridHeight / 2;
            }
        }
        EXPECT_GE(column, 0) << "level " << levelIndex << " keeps no block";
        for (int dy = -halfWidth; dy <= halfWidth; ++dy)
            for (int dx = -halfWidth; dx <= halfWidth; ++dx)
                data.moveBlocked[static_cast<size_t>(column + dx) + static_cast<size_t>(row + dy) * width] = false;
        const Position centre(levelIndex, Vector2(column + 0.5f, row + 0.5f));
        EXPECT_FALSE(gWorld->isPositionBlocked(centre));
        EXPECT_TRUE(gWorld->isPositionBlocked(centre + Vector2(halfWidth + 1.0f, 0.0f)));
        return centre;
    }

    ServerTestWorld world;
    int nextFileIndex = 95;
};
