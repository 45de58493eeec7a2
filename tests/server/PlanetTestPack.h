/*
 * Supplies test data and a base fixture for planet and covenant tests. The database text is laid
 * over the shipped pack, and SetUp starts the server test world on the result, flattens the health
 * rules and then hands over to the suite's own hook. The helpers need that world: they find types
 * by the names used in the text, build actors and covenants, and register them with the running
 * game. The player helper also fills the field that the line counter reads, so it has to run first
 * where a test counts lines.
 */
#pragma once
// The shipped pack with a fixture planet type of round numbers (and a worse
// and a better one of the same size), a race that favours it, a station type
// built in two stages, and a fixture that starts the server test world on
// it with a plain health factor (1 health per thousand people).
#include <gtest/gtest.h>

#include "assets/Database.h"
#include "rules/CovenantDefinition.h"
#include "rules/GameRules.h"
#include "rules/MonsterType.h"
#include "rules/PlanetType.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "shared/World.h"

#include "../support/PackOverlay.h"
#include "../support/ServerTestWorld.h"

namespace planettests {

// Entries refer to each other by name, so renaming one means changing its users too. An entry with
// Base takes over what it does not set: TestStationArchetype changes the model, Starbase and the
// armour factor of TestPlanetArchetype, and TestRaceBehind differs from TestRace in one flag. The
// first three planets share PlanetSize 2 and differ in type, with population factors of 100, 50
// and 200, while TestPlanetTiny stands apart with size 1. TestStation repeats BuildingModelName,
// one line for each stage.
const char* const entries = R"(
TestPlanetType
{
    Type                        PlanetType
    Name                        "$$TestPlanetType$$"
    MaxPopulationMult           100
    BaseFoodProduced            10
    FoodProducedPerPop          2
    BaseMineralsProduced        4
    MineralsProducedPerPop      1
    MineralsMultPerLevel        0.5
    BaseTechnologyProduced      2
    TechnologyProducedPerPop    0.5
    TechnologyMultPerLevel      -0.5
    BaseMoneyProduced           3
    MoneyProducedPerPop         1
    MoneyMultPerLevel           0.25
    DegradePlanetType           TestPlanetTypeWorse
    MinLevel                    3
}
TestPlanetTypeWorse
{
    Type                        PlanetType
    Name                        "$$TestPlanetTypeWorse$$"
    MaxPopulationMult           50
    MinLevel                    1
}
TestPlanetTypeBetter
{
    Type                        PlanetType
    Name                        "$$TestPlanetTypeBetter$$"
    MaxPopulationMult           200
    MinLevel                    1
}
TestPlanetTypeLonely
{
    Type                        PlanetType
    Name                        "$$TestPlanetTypeLonely$$"
    MaxPopulationMult           10
}

TestPlanetArchetype
{
    Base                        ArchetypeBase
    ModelName                   Sphere/sphere
    CanMove                     0
    CanFly                      0
    BaseSpeed                   0
    MinSprintSpeed              0
    MaxSprintSpeed              0
    StartActive                 0
    BaseAggressionRange         0
    Inanimate                   1
    HealthToShieldsMult         0
    HealthToArmorPlatingMult    0
}
TestStationArchetype
{
    Base                        TestPlanetArchetype
    ModelName                   Station/station
    Starbase                    1
    HealthToArmorPlatingMult    0.5
}

TestPlanet
{
    Type                        MonsterType
    Archetype                   TestPlanetArchetype
    Name                        TestPlanetName
    MinLevel                    1
    MaxLevel                    100
    PlanetType                  TestPlanetType
    PlanetSize                  2
    Enhancement                 TestPlanetRings
}
TestPlanetWorse
{
    Type                        MonsterType
    Archetype                   TestPlanetArchetype
    Name                        TestPlanetWorseName
    MinLevel                    1
    MaxLevel                    100
    PlanetType                  TestPlanetTypeWorse
    PlanetSize                  2
    Enhancement                 TestPlanetDust
}
TestPlanetBetter
{
    Type                        MonsterType
    Archetype                   TestPlanetArchetype
    Name                        TestPlanetBetterName
    MinLevel                    1
    MaxLevel                    100
    PlanetType                  TestPlanetTypeBetter
    PlanetSize                  2
}
TestPlanetTiny
{
    Type                        MonsterType
    Archetype                   TestPlanetArchetype
    Name                        TestPlanetTinyName
    MinLevel                    1
    MaxLevel                    100
    PlanetType                  TestPlanetTypeLonely
    PlanetSize                  1
}
TestStation
{
    Type                        MonsterType
    Archetype                   TestStationArchetype
    Name                        TestStationName
    MinLevel                    1
    MaxLevel                    100
    BuildingModelName           Station/stationFrame
    BuildingModelName           Station/stationHull
    StageBuildTime              10
}

TestGuard
{
    Type                        MonsterType
    Archetype                   TestPlanetArchetype
    Name                        TestGuardName
    MinLevel                    1
    MaxLevel                    100
}

TestPlanetRings
{
    Type                        MonsterEnhancement
}
TestPlanetDust
{
    Type                        MonsterEnhancement
}

TestGenocide
{
    Type                        StatusEffect
    Genocide                    1
}

TestRace
{
    Base                        RaceMeravin
    PlanetBonusPlanetType       TestPlanetType
    PlanetBonusMaxPopulationMult 20
    PlanetBonusFoodProduced     1
    CovenantBehindBonuses       0
}
TestRaceBehind
{
    Base                        TestRace
    CovenantBehindBonuses       1
}
)";

// Inline because the header can be included by several test sources. SetUp treats an empty result
// as failure and stops before making a world.
inline String pack()
{
    return packWithDatabaseFile("planetFixtures", "PlanetFixtures.gdb", "MonsterType", entries);
}

// Suites derive from this and override arrange rather than SetUp, which keeps the order of pack,
// world and rules intact.
class PlanetFixture : public ::testing::Test {
  protected:
    // A failed ASSERT leaves this function at once, so arrange does not run on a half-made world,
    // and googletest then skips the test body as well.
    void SetUp() override
    {
        // The overlay has to exist before the world, because the world is made from it.
        const String fixtures = pack();
        ASSERT_FALSE(fixtures.empty());
        ASSERT_TRUE(world.make(fixtures));
        // One health per thousand people, whatever the level and difficulty.
        gGameRules->planetHealthMult = 1.0f;
        // With the level part at zero, the level given to an actor adds nothing to the planet
        // health factor.
        gGameRules->planetHealthMultPerLevel = 0.0f;
        // Taken by reference, since a copy would leave the rules' own factors unchanged.
        for (float& mult : gGameRules->difficultyHealthMult)
            mult = 1.0f;
        // Comes last so that a suite can count on the world and the flat health factors, and can
        // still override them.
        arrange();
    }
    // A suite's own set-up, run once the fixture's world stands.
    virtual void arrange() {}

    Game& game() { return world.game(); }

    // The level here is the creature's own. The level of the world it stands on is part of
    // position, and the two need not agree.
    Actor* makeActor(const char* type, const Position& position, int level = 1)
    {
        auto* actor = new Actor;
        actor->setMonsterType(gGameRules->findMonsterType(type), level, false);
        actor->setPosition(position);
        // An EXPECT rather than an ASSERT, because ASSERT cannot be used in a function that
        // returns a value. The actor is therefore returned even when the entity table refused it.
        EXPECT_NE(game().getEntityTable().addEntity(actor), -1);
        return actor;
    }
    // The level chooses only where the planet lies. makePlanet("TestPlanet", 3) puts a planet at
    // (500, 500) on level 3, but its monster level stays at makeActor's default of 1.
    Actor* makePlanet(const char* type = "TestPlanet", int level = 1)
    {
        return makeActor(type, Position(level, Vector2(500.0f, 500.0f)));
    }
    // The level is the covenant's own and has nothing to do with a place in the world.
    Covenant* makeCovenant(const char* definitionName = "TestRace", int level = 1)
    {
        auto* covenant = new Covenant;
        game().getCovenants().addCovenant(covenant);
        DatabaseEntry* entry = gDatabase->findEntry(definitionName, String(), DbTypeCovenant);
        // A name that is not in the database gives the covenant a null definition instead of
        // passing a null entry to the lookup.
        CovenantPlanets::setCovenantDefinition(*covenant, entry ? gGameRules->findCovenantDefinition(entry) : nullptr);
        covenant->level = level;
        return covenant;
    }
    // A player-run covenant at peace with owner (not the other way round)
    // and its player, in player, at (100, 100) on the level; null when the
    // player could not join.
    Covenant* addPlayerAtPeaceWith(Covenant* owner, int level)
    {
        // Uses the race that TestRace is based on, so the players' side does not get the planet
        // bonuses that TestRace sets.
        Covenant* players = makeCovenant("RaceMeravin");
        players->playerControlled = true;
        // The field is overwritten even on failure, so it is null afterwards if the join failed.
        // The new covenant has been added to the game by then and stays there.
        player = world.addPlayer(Position(level, Vector2(100.0f, 100.0f)));
        if (!player)
            return nullptr;
        player->setCovenant(players);
        owner->setTreaty(players->covenantIndex, CovenantTreatyPeace);
        return players;
    }
    // How many of the player's lines hold the text.
    int linesWith(const char* text) { return world.connection.linesWith(player, text); }

    ServerTestWorld world;
    // Null until addPlayerAtPeaceWith succeeds. A second call replaces it, and linesWith then
    // counts the newer player's lines.
    TestPlayer* player = nullptr;
};

} // namespace planettests
