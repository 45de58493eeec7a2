// The starting town of the shipped adventure as a new captain finds it: its
// solid pieces and its folk stand where a ship can come up to each of them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "assets/Database.h"
#include "core/RandomGenerator.h"
#include "platform/AdventureSettings.h"
#include "rules/GameRules.h"
#include "server/game/SpawnSystem.h"
#include "shared/World.h"

#include "../support/SpawnWorld.h"

namespace shippedtown {

class ShippedTownTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(spawnworld::make(world, shippedPack(), spawns)); }
    void TearDown() override { spawnworld::unmake(world); }

    SpawnSystem spawns;
    ServerTestWorld world;
};

std::string entryOf(const Entity* entity)
{
    return entity->getDatabaseEntry() ? entity->getDatabaseEntry()->getName().c_str() : "";
}

// Overlapping solid pieces wall in what stands between them, and a trader
// standing inside one can never be reached (a ship must come within
// NextToDistance of its edge to trade): a few seeds, so that the area
// layouts vary.
TEST_F(ShippedTownTest, TheTownsSolidPiecesAndFolkLeaveRoomForAShip)
{
    for (const unsigned seed : {3u, 77u, 140u}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        world.reset();
        setRandomSeed(0, seed);
        AdventureSettings settings;
        settings.readMenuChoices();
        settings.worldName = "World";
        settings.covenantStartingLevel = 1;
        settings.covenantDifficulty = 1;
        settings.monsterStartingLevel = 1;
        ASSERT_TRUE(world.game().startAdventure(settings));
        TestPlayer* host = world.addPlayer(world.game().getWorldServices().getStartPosition());
        ASSERT_NE(host, nullptr);
        const int level = host->getPosition().level;
        gWorld->setEntityLevel(host->getEntityNumber(), level, true, true);
        for (int step = 0; step < 20; ++step) {
            gWorld->prepareAllLevels();
            world.game().update(0.05f);
        }
        const int mask = host->getCollisionMask();
        std::vector<Entity*> solid, folk;
        for (int slot = 0; slot < MaxGameEntities; ++slot) {
            Entity* entity = world.game().getEntityTable().getEntity(slot);
            if (!entity || entity == host || entity->getPosition().level != level || !entity->isInWorld())
                continue;
            const std::string entry = entryOf(entity);
            if (entry.rfind("MonsterTown", 0) == 0)
                folk.push_back(entity);
            else if (entity->isSolidFor(mask) && entry.rfind("Object", 0) == 0)
                solid.push_back(entity);
        }
        ASSERT_FALSE(folk.empty());
        ASSERT_GT(solid.size(), 4u);
        auto gap = [](const Entity* a, const Entity* b) {
            return a->getPosition().getDistanceTo(b->getPosition()) - a->getRadius() - b->getRadius();
        };
        for (size_t i = 0; i < solid.size(); ++i)
            for (size_t j = i + 1; j < solid.size(); ++j)
                EXPECT_GE(gap(solid[i], solid[j]), 0.0f) << entryOf(solid[i]) << " and " << entryOf(solid[j]);
        // Folk may brush against a piece, but none stands inside one.
        for (const Entity* one : folk)
            for (const Entity* piece : solid)
                EXPECT_GE(one->getPosition().getDistanceTo(piece->getPosition()), piece->getRadius())
                    << entryOf(one) << " in " << entryOf(piece);
    }
}

} // namespace shippedtown
