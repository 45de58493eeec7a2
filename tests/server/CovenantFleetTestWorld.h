#pragma once
// The world the fleet and station tests share: the shipped pack with three
// weapon technologies of one level (and a better slug thrower), the spawn
// system, and one computer-run covenant whose definition the test owns,
// flying the shipped Meravin ships from a peopled planet of its own. Ships
// and stations cost their worth in minerals and in money.
#include <gtest/gtest.h>

#include "assets/Database.h"
#include "rules/CovenantDefinition.h"
#include "rules/GameEnums.h"
#include "rules/GameRules.h"
#include "rules/MonsterType.h"
#include "rules/StatNames.h"
#include "server/covenants/ActorCovenant.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "shared/World.h"

#include "../support/PackOverlay.h"
#include "../support/ServerTestWorld.h"
#include "../support/SpawnWorld.h"

namespace fleettests {

const char* const entries = R"(
TestBeam20
{
    Base                BaseWeaponBeam
    Name                "Test Beam"
    ItemLevel           20
}
TestBallistics20
{
    Base                BaseWeaponBallistics
    Name                "Test Slug Thrower"
    ItemLevel           20
}
TestMissile20
{
    Base                BaseWeaponMissile
    Name                "Test Dart"
    ItemLevel           20
}
TestBallistics30
{
    Base                BaseWeaponBallistics
    Name                "Test Rail"
    ItemLevel           30
}
)";

class FleetWorld : public ::testing::Test {
  protected:
    void SetUp() override
    {
        const String pack =
            packWithDatabaseFile("covenantFleet", "CovenantFleetFixtures.gdb", "Item", entries);
        ASSERT_FALSE(pack.empty());
        ASSERT_TRUE(spawnworld::make(world, pack, spawns));
        // Covenants the world came with stand aside.
        for (int i = 0; i < game().getCovenants().size(); ++i)
            if (Covenant* covenant = game().getCovenants().getCovenant(i))
                covenant->destroyed = true;
        gGameRules->raceShipMineralCostMult = 1.0f;
        gGameRules->raceShipCreditsCostMult = 1.0f;
        covenant = new ActorCovenant;
        covenant->definition = &def;
        world.addCovenant(covenant);
        covenant->level = 50;
        for (const char* name : {"ShipMeravinWar1", "ShipMeravinWar2", "ShipMeravinWar3"})
            def.monsterType.push_back(type(name));
        def.shipFreighter = type("ShipMeravinFreighter");
        def.shipCruise = type("ShipMeravinCruise");
        def.shipColony = type("ShipMeravinColony");
        def.shipDiplomat = type("ShipMeravinDiplomat");
        planet = addPlanet(Vector2(500.0f, 500.0f));
        ASSERT_NE(planet, nullptr);
    }

    void TearDown() override { spawnworld::unmake(world); }

    Game& game() { return world.game(); }
    static MonsterType* type(const char* name)
    {
        MonsterType* found = gGameRules->findMonsterType(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    static DatabaseEntry* entry(const char* name) { return gDatabase->findEntry(name); }

    // A planet of the covenant with people on it.
    Actor* addPlanet(const Vector2& at, const char* typeName = "PlanetTerranMedium")
    {
        auto* actor = new Actor;
        actor->setMonsterType(type(typeName), 1, false);
        actor->setPosition(Position(1, at));
        if (game().getEntityTable().addEntity(actor) == -1) {
            ADD_FAILURE() << "the world refused the planet";
            delete actor;
            return nullptr;
        }
        actor->setCovenantIndex(covenant->covenantIndex);
        covenant->addMember(actor);
        actor->setPopulation(1000.0f, false);
        return actor;
    }
    // Plenty of both, so that only the test's own limit counts.
    void makeRich(Actor* payer)
    {
        payer->setStat(StatMinerals, 1000000);
        covenant->setStat(CovenantStatMoney, 1000000);
    }
    int countFollowers(const Entity* leader, int role)
    {
        return game().getPlayerRoster().countGroupMembersOfType(leader, role);
    }

    // Declared before the world: the covenant points at it until the world
    // is gone.
    CovenantDefinition def;
    SpawnSystem spawns;
    ServerTestWorld world;
    ActorCovenant* covenant = nullptr; // owned by the Game
    Actor* planet = nullptr;
};

} // namespace fleettests
