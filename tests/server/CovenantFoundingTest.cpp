// Founding the computer-run covenants of a new galaxy: from a fixed seed a
// standard galaxy gets every shipped race, each with its lifestone, home
// planet, starting fleet, money, research and relics, and nothing logs an
// error on the way.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "core/RandomGenerator.h"
#include "core/UserVarSystem.h"
#include "rules/CovenantDefinition.h"
#include "rules/GameRules.h"
#include "server/covenants/ActorCovenant.h"
#include "server/creatures/Actor.h"
#include "shared/World.h"
#include "shared/items/InventoryBase.h"
#include "shared/items/ItemBase.h"

#include "../support/ServerTestWorld.h"
#include "../support/SpawnWorld.h"

namespace {

class CovenantFoundingTest : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(spawnworld::make(world, shippedPack(), spawns)); }
    void TearDown() override { spawnworld::unmake(world); }

    Game& game() { return world.game(); }

    // The races a new galaxy may start with at world difficulty 0.
    static std::set<const CovenantDefinition*> startingRaces()
    {
        std::set<const CovenantDefinition*> out;
        for (int i = 0; i < gGameRules->getNumCovenantDefinitions(); ++i) {
            const CovenantDefinition* definition = gGameRules->getCovenantDefinition(i);
            if (definition && definition->canStart && definition->minDifficultyLevel <= 0)
                out.insert(definition);
        }
        return out;
    }

    // Ships of the covenant in the world, by role.
    std::map<int, int> shipsByRole(const Covenant& covenant)
    {
        std::map<int, int> roles;
        for (int slot = 0; slot < MaxGameEntities; ++slot) {
            const auto* actor = dynamic_cast<const Actor*>(game().getEntity(slot));
            if (actor && !actor->isPlanet() && actor->getCovenantIndex() == covenant.covenantIndex &&
                actor->covenantRole != CovenantShipRoleNone)
                ++roles[actor->covenantRole];
        }
        return roles;
    }

    ServerTestWorld world;
    SpawnSystem spawns;
};

TEST_F(CovenantFoundingTest, AStandardGalaxyFoundsEveryShippedRaceWithItsStartAssets)
{
    const std::set<const CovenantDefinition*> races = startingRaces();
    ASSERT_GE(races.size(), 3u);
    world.reset();
    // An unset involvement is logged as unknown by the world set-up itself.
    gUserVarSystem->setVar("ZarvoInvolvement", "Minimal");
    const int errorsBefore = world.log().count(LogErrorLevel);
    setRandomSeed(0, 2026);
    const int startingLevel = 20;
    ASSERT_TRUE(game().startAdventure(false, startingLevel, 1, 0, static_cast<int>(races.size()), "World", String(),
                                      1, false));
    const std::vector<String> errors = world.log().texts(LogErrorLevel);
    EXPECT_EQ(static_cast<int>(errors.size()), errorsBefore)
        << "the founding logs no error; the last: " << (errors.empty() ? "" : errors.back().c_str());

    std::set<const CovenantDefinition*> founded;
    for (Covenant* plain : game().covenants) {
        auto* covenant = dynamic_cast<ActorCovenant*>(plain);
        if (!covenant || covenant->destroyed)
            continue;
        const CovenantDefinition* definition = covenant->definition;
        ASSERT_NE(definition, nullptr);
        founded.insert(definition);
        SCOPED_TRACE(definition->getName().c_str());
        const int level = std::max(startingLevel, gWorld->getMinMonsterLevel()) + definition->startingLevelBoost;
        EXPECT_EQ(covenant->level, level);

        const Entity* stone = covenant->getLifestone();
        ASSERT_NE(stone, nullptr);
        EXPECT_EQ(stone->getPosition().level, covenant->position.level);
        EXPECT_EQ(stone->getCovenantIndex(), covenant->covenantIndex);
        const Entity* home = covenant->getHomePlanet();
        ASSERT_NE(home, nullptr);
        EXPECT_EQ(home->getCovenantIndex(), covenant->covenantIndex);
        EXPECT_EQ(home->getPosition().level, covenant->position.level);

        const std::map<int, int> fleet = shipsByRole(*covenant);
        const auto count = [&fleet](int role) {
            const auto found = fleet.find(role);
            return found == fleet.end() ? 0 : found->second;
        };
        EXPECT_EQ(count(CovenantShipRoleScout), 1);
        EXPECT_GE(count(CovenantShipRolePlanetGuard), 2);
        EXPECT_EQ(count(CovenantShipRoleColonyShip), game().allWar ? 0 : 1);

        EXPECT_GT(covenant->getStat(CovenantStatMoney), 0);
        EXPECT_EQ(covenant->getStat(CovenantStatTechnology),
                  static_cast<int>(std::ceil(covenant->researchCost * definition->initialResearchedTechs)));
        EXPECT_NE(covenant->researchTarget, nullptr);
        EXPECT_EQ(covenant->getNumTraits(), definition->numTraits);

        int relics = 0;
        for (int slot = Covenant::GuardCount; slot < Covenant::GuardCount + Covenant::RelicCount; ++slot)
            if (const ItemBase* relic = covenant->inventory->getItem(InventoryGroupIndexHouse, slot))
                relics += relic->itemType == ItemTypeRelic ? 1 : 0;
        EXPECT_EQ(relics, definition->getStartNumRelics(level));
    }
    EXPECT_EQ(founded, races);
    gUserVarSystem->setVar("ZarvoInvolvement", "");
}

} // namespace
