// What becomes of a planet: colonising, changing hands, changing type,
// destruction (by the think step or an order) and subrace recruiting.
#include <gtest/gtest.h>

#include "rules/GameRules.h"
#include "rules/MonsterArchetype.h"
#include "rules/MonsterType.h"
#include "rules/PlanetType.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"

#include "PlanetTestPack.h"

namespace {

using planettests::PlanetFixture;

// Provides a level-3 covenant, a planet that does not belong to it yet, and a player who receives
// the covenant's news. Tests that need the full start of a colony call colonizePlanet, while those
// that need only ownership set the covenant index. Lines sent during setup are cleared.
class PlanetFateTest : public PlanetFixture {
  protected:
    void arrange() override
    {
        owner = makeCovenant("TestRace", 3);
        planet = makePlanet();
        // News of the owner reaches a player at peace with it.
        ASSERT_NE(addPlayerAtPeaceWith(owner, 4), nullptr);
        world.connection.clear();
    }

    Covenant* owner = nullptr;
    Actor* planet = nullptr;
};

TEST_F(PlanetFateTest, ColonisingGivesTheStartingPeopleAndMembership)
{
    // The two starting values differ, so the population shows which of them was used: 100 for the
    // home planet, 20 after the transfer.
    gGameRules->planetStartingPopulation = 20.0f;
    gGameRules->homePlanetStartingPopulation = 100.0f;
    // The last argument makes the planet the home planet, which gives the larger start and sets
    // getHomePlanet.
    ASSERT_TRUE(game().getCovenantPlanets().colonizePlanet(planet, owner, true));
    EXPECT_FLOAT_EQ(planet->getPopulation(), 100.0f);
    EXPECT_EQ(planet->getMaxHealth(), 240);
    EXPECT_EQ(planet->getHealth(), 100);
    EXPECT_EQ(owner->getNumPlanets(), 1);
    EXPECT_EQ(owner->getHomePlanet(), planet);

    // Handed over: the old owner drops it, the new one starts it afresh.
    Covenant* taker = makeCovenant("TestRace", 4);
    // Gives the hate list an entry, so that finding it empty after the transfer proves it was
    // cleared.
    planet->addHate(player, 5.0f, 0);
    game().getCovenantPlanets().transferPlanet(planet, taker);
    EXPECT_EQ(owner->getNumPlanets(), 0);
    // Losing the home planet leaves the old owner with none, not with a pointer to a planet it no
    // longer has.
    EXPECT_EQ(owner->getHomePlanet(), nullptr);
    EXPECT_EQ(taker->getNumPlanets(), 1);
    EXPECT_FLOAT_EQ(planet->getPopulation(), 20.0f);
    EXPECT_TRUE(planet->getHateList().empty());
}

TEST_F(PlanetFateTest, TypeChangesHonourTheirLimitsAndSwapTheEnhancements)
{
    // The result type is the planet's type after the call. For a refused change that is the type
    // it started with.
    struct Case {
        const char* what;
        const char* type;
        bool onlyWorse, onlyBetter;
        const char* resultType;
    };
    const Case cases[] = {
        {"unknown type", "TestPlanetTypeMissing", false, false, "TestPlanetType"},
        {"the current type", "TestPlanetType", false, false, "TestPlanetType"},
        {"no monster type of the size", "TestPlanetTypeLonely", false, false, "TestPlanetType"},
        {"only worse refuses better", "TestPlanetTypeBetter", true, false, "TestPlanetType"},
        {"only better refuses worse", "TestPlanetTypeWorse", false, true, "TestPlanetType"},
        {"only worse takes worse", "TestPlanetTypeWorse", true, false, "TestPlanetTypeWorse"},
        {"only better takes better", "TestPlanetTypeBetter", false, true, "TestPlanetTypeBetter"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new planet, so a change made in one case cannot affect the next.
        Actor* subject = makeActor("TestPlanet", Position(2, Vector2(300.0f, 300.0f)));
        // The owner is set because the news goes to the player at peace with it.
        subject->setCovenantIndex(owner->covenantIndex);
        world.connection.clear();
        subject->changePlanetType(c.type, c.onlyWorse, c.onlyBetter, String(), false);
        const bool changed = String(c.resultType) != "TestPlanetType";
        EXPECT_EQ(subject->planetType, gGameRules->findPlanetType(c.resultType));
        // The monster type has to change along with the planet type and keep size 2. A type with
        // no monster type of that size is therefore refused.
        EXPECT_EQ(subject->getMonsterType()->planetType, subject->planetType);
        EXPECT_EQ(subject->getMonsterType()->planetSize, 2);
        EXPECT_EQ(linesWith("PlanetTypeChange"), changed ? 1 : 0);
        // The rings belong to the starting type and the dust to the worse one. A change must take
        // the old enhancement away and a refusal must leave it.
        EXPECT_EQ(subject->hasStatusEffect("TestPlanetRings"), !changed);
        EXPECT_EQ(subject->hasStatusEffect("TestPlanetDust"), String(c.resultType) == "TestPlanetTypeWorse");
    }
    // Silent, and under another message key.
    world.connection.clear();
    // The last argument keeps the change silent. The type still changes.
    planet->changePlanetType("TestPlanetTypeBetter", false, false, "TerraformedX", true);
    EXPECT_EQ(planet->planetType, gGameRules->findPlanetType("TestPlanetTypeBetter"));
    EXPECT_TRUE(world.connection.linesOf(player).empty());
    planet->setCovenantIndex(owner->covenantIndex);
    planet->changePlanetType("TestPlanetType", false, false, "TerraformedX", false);
    // The given key replaces "PlanetTypeChange" in the message; an empty string, as in the cases
    // above, leaves the default.
    EXPECT_EQ(linesWith("TerraformedX"), 1);
}

TEST_F(PlanetFateTest, DestructionEmptiesThePlanetDropsItsCovenantAndMayDegradeIt)
{
    // Chances of 0 and 1 make the roll certain, so both outcomes are tested without luck.
    for (float degradeChance : {0.0f, 1.0f}) {
        SCOPED_TRACE(degradeChance);
        gGameRules->degradePlanetAfterDestroyedChance = degradeChance;
        // The covenant is gone once its only planet is destroyed, so each pass needs a new one.
        Covenant* covenant = makeCovenant("TestRace", 3);
        Actor* subject = makeActor("TestPlanet", Position(2, Vector2(300.0f, 300.0f)));
        ASSERT_TRUE(game().getCovenantPlanets().colonizePlanet(subject, covenant, false));
        subject->setPopulation(100.0f, true);
        subject->setStat(StatFood, 50);
        // A negative store has to end at 0 too, not only a positive one.
        subject->setStat(StatMinerals, -20);

        subject->destroyPlanet();
        EXPECT_EQ(subject->getHealth(), 0);
        EXPECT_EQ(subject->getMaxHealth(), 0);
        EXPECT_EQ(subject->getStat(StatPopulation), 0);
        EXPECT_EQ(subject->getStat(StatFood), 0);
        EXPECT_EQ(subject->getStat(StatMinerals), 0);
        EXPECT_EQ(subject->timesDestroyed, 1);
        EXPECT_EQ(subject->getCovenantIndex(), -1);
        EXPECT_EQ(covenant->getNumPlanets(), 0);
        EXPECT_TRUE(covenant->destroyed) << "a computer-run covenant without planets is gone";
        EXPECT_EQ(subject->planetType, gGameRules->findPlanetType(degradeChance > 0.0f ? "TestPlanetTypeWorse"
                                                                                       : "TestPlanetType"));
        // The level's mask must lose the covenant's bit as well, or the level would still count as
        // held.
        EXPECT_EQ(game().getLevelState().getLevelCovenantMask(2), 0u);
    }
}

TEST_F(PlanetFateTest, AKilledPlanetIsDestroyedOnceByItsThinkStep)
{
    gGameRules->degradePlanetAfterDestroyedChance = 0.0f;
    ASSERT_TRUE(game().getCovenantPlanets().colonizePlanet(planet, owner, false));
    planet->setPopulation(50.0f, true);
    // 1000 damage against 50 health kills the planet, but the destruction itself waits for think.
    // That is why isDead is true here and timesDestroyed is checked only after the step.
    planet->takeDamage(1000, nullptr, false, false, false, false, false, false, true, true);
    ASSERT_TRUE(planet->isDead());
    planet->think(0.05f);
    EXPECT_EQ(planet->timesDestroyed, 1);
    EXPECT_EQ(planet->getCovenantIndex(), -1);
    // A recalculation gives it no second death.
    planet->recalculateStats(false);
    // Health is 0 after the destruction, so think must not take that alone for a new death. A
    // second destruction would raise the count to 2.
    planet->think(0.05f);
    planet->think(0.05f);
    EXPECT_EQ(planet->timesDestroyed, 1);
    // A destroyed planet is an empty one, not a dead one, although its health is 0.
    EXPECT_FALSE(planet->isDead());

    // Colonised again, it lives again.
    ASSERT_TRUE(game().getCovenantPlanets().colonizePlanet(planet, makeCovenant("TestRace", 3), false));
    EXPECT_GT(planet->getHealth(), 0);
    EXPECT_TRUE(planet->isAlive());
}

TEST_F(PlanetFateTest, APlanetSavedDestroyedIsNotDestroyedAgainWhenLoaded)
{
    gGameRules->degradePlanetAfterDestroyedChance = 0.0f;
    ASSERT_TRUE(game().getCovenantPlanets().colonizePlanet(planet, owner, false));
    planet->destroyPlanet();
    PackedData data;
    planet->writeState(data);

    // Every destruction would now degrade the type: a loaded ruin must not.
    gGameRules->degradePlanetAfterDestroyedChance = 1.0f;
    // A fresh planet with the starting type, so any degrading after the load would show as a
    // change of type.
    Actor* loaded = makePlanet();
    const PlanetType* typeBefore = loaded->planetType;
    // Reading has to start at the beginning of what writeState has just written.
    data.resetPosition();
    ASSERT_TRUE(loaded->readState(data, GameRules::saveVersion));
    // Several steps are run because a killed planet is destroyed in think, not while the state is
    // being read.
    for (int frame = 0; frame < 3; ++frame)
        loaded->think(0.05f);
    EXPECT_EQ(loaded->timesDestroyed, 1);
    EXPECT_EQ(loaded->planetType, typeBefore);
    EXPECT_EQ(loaded->getHealth(), 0);
}

TEST_F(PlanetFateTest, ASubraceMonsterNearbyJoinsTheRecruitingPlanet)
{
    MonsterArchetype* archetype =
        const_cast<MonsterArchetype*>(gGameRules->findMonsterType("TestGuard")->archetype);
    // The subrace has to match the race of the recruiting covenant for the guard to be a
    // candidate.
    archetype->subraceName = "TestRace";
    archetype->subracePlanetDestroyedChance = 0.5f;
    Covenant* recruiting = makeCovenant("TestRace", 3);
    // The definition is changed through a const pointer and set back at the end of the test.
    const_cast<CovenantDefinition*>(recruiting->definition)->canRecruitMonsters = true;
    planet->setCovenantIndex(recruiting->covenantIndex);

    Actor* far = makeActor("TestGuard", planet->getPosition() + Vector2(350.0f, 0.0f));
    // The unique guard is nearer than the plain one, 20 against 40, so distance cannot be the
    // reason it is passed over. The one at 350 is an ordinary guard that is merely too far away.
    Actor* unique = makeActor("TestGuard", planet->getPosition() + Vector2(20.0f, 0.0f));
    unique->setRarity(MonsterRarityUnique);
    Actor* plain = makeActor("TestGuard", planet->getPosition() + Vector2(40.0f, 0.0f));
    planet->recruitSubraceMonster();
    EXPECT_EQ(plain->getLeader(), planet);
    // Recruiting sets the leader and also moves the guard into the planet's covenant.
    EXPECT_EQ(plain->getCovenantIndex(), recruiting->covenantIndex);
    EXPECT_EQ(unique->getLeader(), nullptr);
    EXPECT_EQ(far->getLeader(), nullptr);

    // A planet with a follower recruits no more.
    Actor* another = makeActor("TestGuard", planet->getPosition() + Vector2(30.0f, 0.0f));
    planet->recruitSubraceMonster();
    EXPECT_EQ(another->getLeader(), nullptr);
    const_cast<CovenantDefinition*>(recruiting->definition)->canRecruitMonsters = false;
}

} // namespace
