// A planet's economy: maximum population, the four productions with their
// level multipliers, food eaten, the health-population coupling, the paced
// production round and population growth.
#include <gtest/gtest.h>

#include "core/RandomGenerator.h"
#include "rules/GameRules.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"

#include "PlanetTestPack.h"

namespace {

using planettests::PlanetFixture;

// Gives the tests fixed growth rules and a way to make an owned planet. The productions are
// checked first as plain functions of population and level. Growth is then driven through
// updatePopulationGrowth, and at last the whole timed round through updateProduction, which
// combines both.
class PlanetEconomyTest : public PlanetFixture {
  protected:
    void SetUp() override
    {
        PlanetFixture::SetUp();
        // A failed assertion in the base SetUp returns from that function only. Without this check
        // the code below would go on and use rules that may not have been loaded.
        if (HasFatalFailure())
            return;
        GameRules& rules = *gGameRules;
        // Binary fractions keep the growth arithmetic exact.
        rules.foodEatenPerPopulation = 0.5f;
        rules.extraFoodPopulationGrowthMult = 1.0f / 64.0f;
        rules.maxExtraPopulationGrowth = 1.0f / 16.0f;
        rules.basePopulationGrowth = 1.0f / 128.0f;
        rules.overPopulatedPopulationGrowth = -0.02f;
        rules.missingFoodPopulationGrowthMult = -0.5f;
        // The lower limit for starvation. Twenty missing rounds at -0.5 each would give -10, and
        // this holds the growth at -0.9.
        rules.minMissingFoodPopulationGrowth = -0.9f;
    }
    // A planet of the fixture type owned by a TestRace covenant at level.
    Actor* ownedPlanet(int covenantLevel, Covenant** out = nullptr)
    {
        // The planet is tied to the covenant by index alone, without colonizePlanet, so the tests
        // set the population themselves. Pass out when the covenant is needed afterwards.
        Covenant* covenant = makeCovenant("TestRace", covenantLevel);
        Actor* planet = makePlanet();
        planet->setCovenantIndex(covenant->covenantIndex);
        if (out)
            *out = covenant;
        return planet;
    }
};

TEST_F(PlanetEconomyTest, MaximumPopulationCountsSizeRaceBonusAndTheForeignMinimumLevel)
{
    Actor* planet = makePlanet();
    Covenant* low = makeCovenant("TestRace", 2);
    Covenant* high = makeCovenant("TestRace", 3);
    Covenant* plain = makeCovenant("RaceMeravin", 5);
    // Size 2 x (bonus + 100).
    EXPECT_FLOAT_EQ(planet->getMaxPopulation(nullptr), 200.0f);
    // The race bonus of 20 gives 2 x (20 + 100) = 240. The covenant of the other race has no bonus
    // and stays at 200, as does no covenant at all.
    EXPECT_FLOAT_EQ(planet->getMaxPopulation(high), 240.0f);
    EXPECT_FLOAT_EQ(planet->getMaxPopulation(plain), 200.0f);
    // "MinLevel" 3 is above a foreign level-2 covenant, not above its owner.
    EXPECT_FLOAT_EQ(planet->getMaxPopulation(low), 0.0f);
    // Ownership lifts the minimum level: the same level-2 covenant goes from 0 to 240 once the
    // planet is its own.
    planet->setCovenantIndex(low->covenantIndex);
    EXPECT_FLOAT_EQ(planet->getMaxPopulation(low), 240.0f);
    // A station is no planet.
    EXPECT_FLOAT_EQ(makeActor("TestStation", Position(1, Vector2(0, 0)))->getMaxPopulation(high), 0.0f);
}

TEST_F(PlanetEconomyTest, ProductionsFollowPopulationCovenantAndLevel)
{
    // A positive step multiplies and a negative one divides. At level 3 minerals are 14 x (1 + 2 x
    // 0.5) = 28, technology is 7 / (1 + 2 x 0.5) = 3.5 and money is 13 x (1 + 2 x 0.25) = 19.5.
    struct Case {
        const char* what;
        int covenantLevel; // 0: no covenant
        // Counts only for a planet without a covenant. The rows with a covenant give the planet a
        // different level to show that the covenant's level is the one used.
        int planetLevel;
        bool useLevel;
        float population;
        // The empty planet still yields its fixed parts: 10 food, 4 x 2 minerals, 2 / 2 technology
        // and 3 x 1.5 money.
        float food, minerals, technology, money;
    };
    // Minerals x M(level, 0.5), technology x M(level, -0.5), money x
    // M(level, 0.25); the race adds 1 food per population.
    const Case cases[] = {
        {"no covenant, level 1", 0, 1, true, 10.0f, 30.0f, 14.0f, 7.0f, 13.0f},
        {"no covenant, own level 3", 0, 3, true, 10.0f, 30.0f, 28.0f, 3.5f, 19.5f},
        {"no covenant, level ignored", 0, 3, false, 10.0f, 30.0f, 14.0f, 7.0f, 13.0f},
        {"covenant level 1", 1, 5, true, 10.0f, 40.0f, 14.0f, 7.0f, 13.0f},
        {"covenant level 2", 2, 5, true, 10.0f, 40.0f, 21.0f, 7.0f / 1.5f, 16.25f},
        {"covenant level 3", 3, 1, true, 10.0f, 40.0f, 28.0f, 3.5f, 19.5f},
        {"covenant, level ignored", 3, 1, false, 10.0f, 40.0f, 14.0f, 7.0f, 13.0f},
        {"empty planet", 3, 1, true, 0.0f, 10.0f, 8.0f, 1.0f, 4.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Actor* planet = makeActor("TestPlanet", Position(1, Vector2(500.0f, 500.0f)), c.planetLevel);
        if (c.covenantLevel > 0)
            planet->setCovenantIndex(makeCovenant("TestRace", c.covenantLevel)->covenantIndex);
        // Food takes no level switch: it stays at 30 without a covenant and 40 with one, whatever
        // the level.
        EXPECT_FLOAT_EQ(planet->getFoodProduction(c.population), c.food);
        EXPECT_FLOAT_EQ(planet->getMineralsProduction(c.population, c.useLevel), c.minerals);
        EXPECT_FLOAT_EQ(planet->getTechnologyProduction(c.population, c.useLevel), c.technology);
        EXPECT_FLOAT_EQ(planet->getMoneyProduction(c.population, c.useLevel), c.money);
        EXPECT_FLOAT_EQ(planet->getFoodEaten(c.population), c.population * 0.5f);
    }
}

TEST_F(PlanetEconomyTest, ACovenantBehindTheStrongestGetsItsBehindBonus)
{
    // Four different factors, so a production that used another one's bonus would give a wrong
    // number.
    gGameRules->covenantBehindBonusFood = 2.0f;
    gGameRules->covenantBehindBonusMinerals = 3.0f;
    gGameRules->covenantBehindBonusTechnology = 4.0f;
    gGameRules->covenantBehindBonusMoney = 5.0f;
    Covenant* strongest = makeCovenant("TestRaceBehind", 1);
    Covenant* behind = makeCovenant("TestRaceBehind", 1);
    // Power decides who is behind. Both covenants have the same race and level, so nothing else
    // sets their planets' output apart.
    strongest->setPower(CovenantPowerHouse, 100);
    behind->setPower(CovenantPowerHouse, 10);
    Actor* ahead = makePlanet();
    ahead->setCovenantIndex(strongest->covenantIndex);
    Actor* trailing = makeActor("TestPlanet", Position(2, Vector2(100.0f, 100.0f)));
    trailing->setCovenantIndex(behind->covenantIndex);
    EXPECT_FLOAT_EQ(ahead->getFoodProduction(10.0f), 40.0f);
    EXPECT_FLOAT_EQ(ahead->getMineralsProduction(10.0f, false), 14.0f);
    // The trailing planet gets the plain output times the factor: 40 x 2 here, then 14 x 3, 7 x 4
    // and 13 x 5.
    EXPECT_FLOAT_EQ(trailing->getFoodProduction(10.0f), 80.0f);
    EXPECT_FLOAT_EQ(trailing->getMineralsProduction(10.0f, false), 42.0f);
    EXPECT_FLOAT_EQ(trailing->getTechnologyProduction(10.0f, false), 28.0f);
    EXPECT_FLOAT_EQ(trailing->getMoneyProduction(10.0f, false), 65.0f);
}

TEST_F(PlanetEconomyTest, HealthFollowsPopulationBothWaysAndAfterEveryHit)
{
    Actor* planet = ownedPlanet(3);
    gGameRules->planetHealthMult = 2.5f;
    EXPECT_EQ(planet->healthForPopulation(10.0f), 25);
    EXPECT_EQ(planet->healthForPopulation(10.1f), 26); // rounded up
    EXPECT_FLOAT_EQ(planet->populationForHealth(25), 10.0f);
    gGameRules->planetHealthMult = 0.0f;
    // A multiplier of zero gives no population instead of a division by zero.
    EXPECT_FLOAT_EQ(planet->populationForHealth(25), 0.0f);
    gGameRules->planetHealthMult = 1.0f;

    planet->recalculateStats(false);
    // The maximum population of 240 times the multiplier of 1, which has to be set before the
    // recalculation.
    EXPECT_EQ(planet->getMaxHealth(), 240);
    planet->setPopulation(100.0f, true);
    // The stat holds thousandths of a person, so 100 people are stored as 100000.
    EXPECT_EQ(planet->getStat(StatPopulation), 100000);
    EXPECT_EQ(planet->getHealth(), 100);
    // Beyond the maximum is the maximum; below 0 is 0.
    planet->setPopulation(1000.0f, false);
    EXPECT_FLOAT_EQ(planet->getPopulation(), 240.0f);
    // With false as the second argument the health is left alone. It still belongs to the 100
    // people set before, although the population has gone up to 240.
    EXPECT_EQ(planet->getHealth(), 100);
    planet->setPopulation(-5.0f, false);
    EXPECT_EQ(planet->getStat(StatPopulation), 0);

    // Brings population and health back in step, so that the hit below starts from 100 of each.
    planet->setPopulation(100.0f, true);
    planet->takeDamage(30, nullptr, false, false, false, false, false, false, true, true);
    EXPECT_EQ(planet->getHealth(), 70);
    EXPECT_FLOAT_EQ(planet->getPopulation(), 70.0f);
}

// The stored food counts as surplus and the call takes no meal from it first: with 100 food and 50
// eaten per round, both rounds' worth goes into growth, 2/64 + 1/128, and nothing is left.
TEST_F(PlanetEconomyTest, FoodDrivenGrowthIsCappedAndKeepsTheRestOfTheFood)
{
    struct Case {
        const char* what;
        int food;
        int foodLeft;
        float population; // after the growth
    };
    // 100 people eat 50. Food 1000 is twenty rounds' worth: growth would be
    // 20/64, capped at 1/16, so a fifth of the food (200) is eaten. Base
    // growth 1/128 comes on top.
    const Case cases[] = {
        {"capped", 1000, 800, 107.03125f},
        {"below the cap", 100, 0, 103.90625f},
        {"no food to spare", 0, 0, 100.78125f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Actor* planet = ownedPlanet(3);
        planet->setPopulation(100.0f, true);
        planet->setStat(StatFood, c.food);
        planet->updatePopulationGrowth();
        EXPECT_EQ(planet->getStat(StatFood), c.foodLeft);
        // The population is stored in thousandths, so the result can miss the exact value by a
        // rounding step.
        EXPECT_NEAR(planet->getPopulation(), c.population, 0.002f);
        EXPECT_NEAR(planet->populationGrowth, c.population / 100.0f - 1.0f, 1e-5f);
        // Health has to follow the new population after growth too.
        EXPECT_EQ(planet->getHealth(), planet->healthForPopulation(planet->getPopulation()));
    }
}

TEST_F(PlanetEconomyTest, AStarvingLastPlanetIsHeldAtAQuarterUnlessGenocideIsOnIt)
{
    struct Case {
        const char* what;
        float population;
        bool secondPlanet;
        bool genocide;
        // A quarter of a person is 250. A planet already at 200 is neither raised to that nor
        // shrunk further. Without the protection 0.3 falls to a tenth, 30, with no base growth
        // added.
        int populationAfter; // thousandths
    };
    // Food -3 for 0.3 (eating 0.15) is 20 rounds missing: growth -0.9.
    const Case cases[] = {
        {"only planet", 0.3f, false, false, 250},
        {"only planet already below", 0.2f, false, false, 200},
        {"one of two", 0.3f, true, false, 30},
        {"genocide", 0.3f, false, true, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Covenant* covenant = nullptr;
        Actor* planet = ownedPlanet(3, &covenant);
        // A second planet means the first is no longer the covenant's last, so the protection does
        // not apply.
        if (c.secondPlanet)
            makeActor("TestPlanet", Position(2, Vector2(100.0f, 100.0f)))
                ->setCovenantIndex(covenant->covenantIndex);
        if (c.genocide)
            planet->addStatusEffectByName("TestGenocide", planet, 1, false);
        planet->setPopulation(c.population, true);
        // Ten times the population is twenty times what it eats at 0.5 each, so every case is
        // missing the same twenty rounds.
        planet->setStat(StatFood, static_cast<int>(-c.population * 10.0f));
        planet->updatePopulationGrowth();
        // The missing food is written off after the growth step and not carried into the next
        // round.
        EXPECT_EQ(planet->getStat(StatFood), 0);
        EXPECT_NEAR(planet->getStat(StatPopulation), c.populationAfter, 1);
    }
}

TEST_F(PlanetEconomyTest, OverPopulationShrinksThePlanet)
{
    Actor* planet = ownedPlanet(3);
    // Written straight to the stat, because setPopulation would cut the value to 240 at once.
    planet->setStat(StatPopulation, 300000); // above the 240 its covenant allows
    planet->setStat(StatFood, 0);
    planet->updatePopulationGrowth();
    EXPECT_FLOAT_EQ(planet->populationGrowth, -0.02f);
    // Shrinking by 2 % would leave 294, still above the maximum, so the result is cut to 240. The
    // growth field keeps the rate of -0.02 all the same.
    EXPECT_FLOAT_EQ(planet->getPopulation(), 240.0f);
}

TEST_F(PlanetEconomyTest, TheRoundIsPacedAndPaysTheStoresAndTheCovenant)
{
    gGameRules->planetResourcesTime = 10.0f;
    Covenant* covenant = nullptr;
    Actor* planet = ownedPlanet(3, &covenant);
    planet->setPopulation(10.0f, true);
    planet->setStat(StatFood, 0);
    covenant->setStat(CovenantStatMoney, 1000);

    // The first call only starts the timer, within 5 % of the round time.
    planet->updateProduction();
    // The start time is random, so the steps below are measured from this value and not from 10.
    const float first = planet->getResourcesTimeLeft();
    EXPECT_GE(first, 9.5f);
    EXPECT_LE(first, 10.5f);
    EXPECT_EQ(planet->getStat(StatMinerals), 0);
    // Stops 0.01 short of the end, where a call must still pay nothing. The 0.02 further on passes
    // the end.
    planet->getTimers().update(first - 0.01f);
    planet->updateProduction();
    EXPECT_EQ(planet->getStat(StatMinerals), 0);

    planet->getTimers().update(0.02f);
    planet->updateProduction();
    // Level 3: minerals 28, technology 3.5 (rounded at random), money 19.5.
    EXPECT_EQ(planet->getStat(StatMinerals), 28);
    const int technology = covenant->getStat(CovenantStatTechnology);
    EXPECT_TRUE(technology == 3 || technology == 4) << technology;
    const int money = covenant->getStat(CovenantStatMoney);
    // 1000 + 19.5 is rounded at random, so both neighbours are right.
    EXPECT_TRUE(money == 1019 || money == 1020) << money;
    // Food 40 - 5 eaten went into growth: 35 / 5 / 64, capped at 1/16.
    EXPECT_NEAR(planet->getPopulation(), 10.0f * (1.0f + 1.0f / 16.0f + 1.0f / 128.0f), 0.002f);
    // Paying starts the next round at once. It has the same 5 % spread, so at least 9.5 is left.
    EXPECT_GT(planet->getResourcesTimeLeft(), 9.0f);
}

TEST_F(PlanetEconomyTest, ThePlanetStatusReplyReadsThePlanetsOwnOutput)
{
    Actor* planet = ownedPlanet(3);
    // Set by hand to show that the reply passes on the stored growth and does not work it out
    // again.
    planet->populationGrowth = 0.04f;
    // The 10 is the population to calculate for. The expected output is that of the covenant level
    // 3 row in the production test.
    const PlanetOutput output = game().getHooks().planetOutputOf(*planet, 10.0f);
    EXPECT_FLOAT_EQ(output.food, 40.0f);
    EXPECT_FLOAT_EQ(output.minerals, 28.0f);
    EXPECT_FLOAT_EQ(output.technology, 3.5f);
    EXPECT_FLOAT_EQ(output.money, 19.5f);
    EXPECT_FLOAT_EQ(output.growth, 0.04f);
}

} // namespace
