/*
 * Checks the arithmetic, lookup and text rules of GameRulesFormulas by writing tuning values
 * straight into its fields and comparing the answers with numbers worked out by hand. Plain
 * formulas run on a bare rules object held by the first fixture. Names and colours also need a
 * database parsed from a short text, and monster experience and class names go through the global
 * gGameRules built from a small definition pack. Within a test the tuning values stay in force
 * from one assertion to the next, so the order of assignments and expectations matters. Tests of
 * random results also depend on the state of random stream 0.
 */
#include "rules/GameRulesFormulas.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
#include "core/RandomGenerator.h"
#include "core/Stats.h"
#include "core/Time.h"
#include "rules/GameEnums.h"
#include "rules/GameRules.h"
#include "rules/MonsterType.h"
#include "rules/StatNames.h"

#include "../support/LogCapture.h"
#include "RulesPackFixture.h"

namespace {

// GoogleTest builds a new fixture object for each test, so tuning written by one test can't leak
// into another. Tests set only the fields their formula needs and rely on the defaults of the
// rest, for example a price increase that stays off until an interval is given.
class GameRulesFormulasTest : public ::testing::Test {
  protected:
    // A derived fixture that overrides SetUp replaces this one, so it has to call it explicitly,
    // as GameRulesTextsTest does.
    void SetUp() override { fillGameEnumNames(); }

    GameRulesFormulas rules;
};

// ---- Progression ----

TEST_F(GameRulesFormulasTest, XpNeededMultipliesTheCurveUpToMaxLevelAndRoundsUp)
{
    // The multipliers accumulate: level 3 needs 99.5 x 1.5 x 2. Rounding up happens once, on the
    // finished product. Rounding at each level would turn 149.25 into 150 first and give 300 at
    // level 3 instead of 299.
    rules.baseXpNeededEachLevel = 99.5f;
    rules.maxLevel = 3;
    rules.xpMultEachLevel = {1.0f, 1.0f, 1.5f, 2.0f};
    struct Case {
        int level;
        int xp;
    } cases[] = {
        {-3, 100}, {0, 100},  {1, 100}, // the base alone, rounded up
        {2, 150},                       // 99.5 x 1.5 = 149.25
        {3, 299},                       // x 2 = 298.5
        {4, 299},  {50, 299},           // beyond MaxLevel: as much as MaxLevel
    };
    for (const Case& c : cases)
        EXPECT_EQ(rules.getXpNeededForLevel(c.level), c.xp) << "level " << c.level;
}

// The list has one element here, so levels 1 to 100 must all be answered without reading beyond
// it. 10.2 rounds up to 11 each time.
TEST_F(GameRulesFormulasTest, WithoutMaxLevelEveryLevelNeedsTheBaseRoundedUp)
{
    rules.baseXpNeededEachLevel = 10.2f;
    rules.xpMultEachLevel = {1.0f}; // what the reader leaves for an absent MaxLevel
    for (int level : {0, 1, 2, 7, 100})
        EXPECT_EQ(rules.getXpNeededForLevel(level), 11) << "level " << level;
}

TEST_F(GameRulesFormulasTest, ReputationCurveAppliesTheFirstMultiplierAtLevelOne)
{
    // Level 0 is the bare base. Level 1 already multiplies by element 1 (10 x 2 = 20) and level 2
    // goes on with element 2 (20 x 3 = 60). Level 9 is held at the maximum level and repeats 60.
    rules.baseReputationNeededEachLevel = 10.0f;
    rules.maxReputationLevel = 2;
    rules.reputationMultEachLevel = {1.0f, 2.0f, 3.0f};
    EXPECT_EQ(rules.getReputationNeededForLevel(0), 10);
    EXPECT_EQ(rules.getReputationNeededForLevel(1), 20);
    EXPECT_EQ(rules.getReputationNeededForLevel(2), 60);
    EXPECT_EQ(rules.getReputationNeededForLevel(9), 60);
    EXPECT_EQ(rules.getMaxReputationLevel(), 2);
}

TEST_F(GameRulesFormulasTest, LevelDifferenceMultiplierCapsOnlyStrongerOpponents)
{
    // The multiplier is a power of the level gap. Five levels up gives 1.2 to the 5th uncapped,
    // but the cap of 3 cuts it to 1.2 cubed. Five levels down gives 0.5 to the 5th = 0.03125
    // whether or not the cap is requested.
    rules.maxXpLevelDiff = 3;
    rules.hardGoalEachLevel = 1.2f;
    rules.easyGoalEachLevel = 0.5f;
    struct Case {
        int own, other;
        bool capped;
        float mult;
    } cases[] = {
        {10, 15, true, 1.2f * 1.2f * 1.2f}, {10, 15, false, 1.2f * 1.2f * 1.2f * 1.2f * 1.2f},
        {15, 10, true, 0.03125f}, // never capped downward
        {15, 10, false, 0.03125f},          {7, 7, true, 1.0f},
        {10, 12, true, 1.2f * 1.2f}, // within the cap
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(rules.getLevelDifferenceXpMult(c.own, c.other, c.capped), c.mult)
            << c.own << " vs " << c.other << " capped " << c.capped;
        // The percent form must stay the same formula scaled by 100, so it is checked against the
        // same expected multiplier.
        EXPECT_FLOAT_EQ(rules.getLevelDifferenceXpPercent(c.own, c.other, c.capped), c.mult * 100);
    }
}

TEST_F(GameRulesFormulasTest, MonsterXpFloorsTheLevelMultiplierTimesTheArchetypeMultiplier)
{
    // An equal opponent is worth 100, which is then scaled by level gap and archetype. The
    // arguments start with the player's level, then the monster's level and its extra level: (5,
    // 4) is one level below the player and takes the easy factor 0.5.
    rules.maxXpLevelDiff = 1;
    rules.hardGoalEachLevel = 1.5f;
    rules.easyGoalEachLevel = 0.5f;
    EXPECT_EQ(rules.getMonsterXpForMult(5, 5, 0, 1.0f, true), 100);
    // Monster level plus extra level is compared; capped at one level above.
    EXPECT_EQ(rules.getMonsterXpForMult(5, 5, 3, 1.0f, true), 150);
    // Without the cap both extra levels count: 100 x 1.5 x 1.5 = 225.
    EXPECT_EQ(rules.getMonsterXpForMult(5, 5, 2, 1.0f, false), 225);
    EXPECT_EQ(rules.getMonsterXpForMult(5, 4, 0, 0.333f, true), 16); // floor(16.65)
}

TEST_F(GameRulesFormulasTest, SkillPointsRiseEveryIntervalAndSumFromLevelTwo)
{
    // The raise is added once for each full interval reached: level 7 has passed one interval of
    // 5, so 1 + 2 = 3, while level 4 has passed none and stays at 1.
    rules.baseSkillPointsPerLevel = 1;
    rules.levelsBetweenSkillPointRaises = 5;
    rules.skillPointRaise = 2;
    EXPECT_EQ(rules.getSkillPointsForLevel(7), 3);
    EXPECT_EQ(rules.getSkillPointsForLevel(4), 1);
    // Level 1 grants nothing, so the sum begins at level 2, and levels below that give an empty
    // sum rather than a negative one.
    EXPECT_EQ(rules.getTotalSkillPoints(1), 0);
    EXPECT_EQ(rules.getTotalSkillPoints(-4), 0);
    EXPECT_EQ(rules.getTotalSkillPoints(3),
              rules.getSkillPointsForLevel(2) + rules.getSkillPointsForLevel(3));
    // Levels 2, 3 and 4 give 1 each, levels 5 and 6 give 3 each, 9 in total. The raise therefore
    // takes effect at level 5 itself.
    EXPECT_EQ(rules.getTotalSkillPoints(6), 1 + 1 + 1 + 3 + 3);

    // An interval of 0 means no raises. The formula must test for it before dividing the level by
    // the interval.
    rules.levelsBetweenSkillPointRaises = 0;
    EXPECT_EQ(rules.getSkillPointsForLevel(7), 1);
}

TEST_F(GameRulesFormulasTest, IndexedProgressionValuesAnswerOutsideTheirRange)
{
    // An attribute index outside the table answers 0, at both ends.
    rules.maxBaseAttribute[5] = 40;
    EXPECT_EQ(rules.getMaxBaseAttribute(5), 40);
    EXPECT_EQ(rules.getMaxBaseAttribute(6), 0);
    EXPECT_EQ(rules.getMaxBaseAttribute(-1), 0);

    // This value is used as a factor, so an index outside the list answers the neutral 1 instead
    // of 0, which would wipe out whatever is multiplied by it.
    rules.deathScoreMult = {2.0f, 3.0f};
    EXPECT_FLOAT_EQ(rules.getDeathScoreMult(1), 3.0f);
    EXPECT_FLOAT_EQ(rules.getDeathScoreMult(2), 1.0f);
    EXPECT_FLOAT_EQ(rules.getDeathScoreMult(-1), 1.0f);
}

TEST_F(GameRulesFormulasTest, VictoryAndLossThresholdsFollowTheMoneyAndCloneCurves)
{
    // The average is the middle of the base range plus the middle of the per-level range for each
    // level above one, times the chance of a drop. Level 1 gives (10 + 30) / 2 x 0.5 = 10, and
    // level 3 gives (20 + 4 x 2) x 0.5 = 14.
    rules.minMoneyBase = 10;
    rules.maxMoneyBase = 30;
    rules.minMoneyPerLevel = 2;
    rules.maxMoneyPerLevel = 6;
    rules.moneyChance = 0.5f;
    EXPECT_FLOAT_EQ(rules.getAverageMoneyDrop(1), 10.0f);
    EXPECT_FLOAT_EQ(rules.getAverageMoneyDrop(3), (20.0f + 4.0f * 2) * 0.5f);
    rules.economicPointsNeededForWin = 4;
    // The second argument is the level used for the average drop: 4 x 2 x 10 = 80. With the two
    // arguments swapped the average would be 12 and the result 48.
    EXPECT_FLOAT_EQ(rules.getEconomicPointsNeeded(2, 1), 80.0f);

    // The loss threshold and the clone cost count levels differently. The threshold adds a step
    // for level + 1, so level 4 gives 3 x (10 + 2 x 5) = 60 and level -1 leaves the base. The
    // clone cost counts levels above one, so level 4 gives 10 + 2 x 3 = 16.
    rules.economicPointsNeededForLoss = 3;
    rules.cloneCostBase = 10;
    rules.cloneCostPerLevel = 2;
    EXPECT_FLOAT_EQ(rules.getEconomicLossThreshold(-1), 30.0f);
    EXPECT_FLOAT_EQ(rules.getEconomicLossThreshold(0), 36.0f);
    EXPECT_FLOAT_EQ(rules.getEconomicLossThreshold(4), 60.0f);
    EXPECT_FLOAT_EQ(rules.getCloneCost(0), 10.0f);
    EXPECT_FLOAT_EQ(rules.getCloneCost(4), 16.0f);
}

// ---- Prices ----

TEST_F(GameRulesFormulasTest, PriceIncreaseNeedsAPositiveIntervalAndValue)
{
    // A zero or negative interval or value gives the neutral factor 1, which also keeps the
    // interval from being used as a divisor when it is 0. In the last row value / interval is 1,
    // and one more makes the 2: 1 + 2 x 0.1 x 0.001 = 1.0002.
    struct Case {
        float interval, increase, value, mult;
    } cases[] = {
        {0, 0.1f, 100, 1},
        {-5, 0.1f, 100, 1},
        {100, 0.1f, 0, 1},
        {100, 0.1f, -10, 1},
        {100, 0.1f, 100, 1 + 2 * 0.1f * (0.1f / 100)},
    };
    for (const Case& c : cases) {
        rules.intervalForPriceIncrease = c.interval;
        rules.priceIncreaseEachInterval = c.increase;
        EXPECT_FLOAT_EQ(rules.getPriceIncreaseMult(c.value), c.mult) << c.interval << " " << c.value;
    }
}

TEST_F(GameRulesFormulasTest, ActionCostsApplyNotAtPlanetMultiplierAndPriceIncrease)
{
    using Cost = int (GameRulesFormulas::*)(int, int, bool) const;
    // Each row ties one action's cost table and its factor for being away from the planet to the
    // getter that must read them. The pointers lead into this test's own rules object, so writing
    // through them sets the tuning of exactly that action, and a getter reading another action's
    // table would miss its numbers.
    struct Kind {
        const char* name;
        float* perLevel;
        float* notAtPlanet;
        Cost cost;
    } kinds[] = {
        {"rumour", rules.rumorCostPerLevel, &rules.rumorNotAtPlanetCostMult,
         &GameRulesFormulas::getRumorCost},
        {"propaganda", rules.propagandaCostPerLevel, &rules.propagandaNotAtPlanetCostMult,
         &GameRulesFormulas::getPropagandaCost},
        {"espionage", rules.espionageCostPerLevel, &rules.espionageNotAtPlanetCostMult,
         &GameRulesFormulas::getEspionageCost},
        {"sabotage", rules.sabotageCostPerLevel, &rules.sabotageNotAtPlanetCostMult,
         &GameRulesFormulas::getSabotageCost},
    };
    for (const Kind& kind : kinds) {
        // The cost is the table entry for the planning kind times the level. The two entries
        // differ so that an answer taken from the wrong planning kind shows up.
        kind.perLevel[RumorPlanningQuick] = 100;
        kind.perLevel[RumorPlanningPlanned] = 30;
        *kind.notAtPlanet = 2;
        // Set again on every pass, because the end of the previous pass switches the price
        // increase off.
        rules.intervalForPriceIncrease = 100;
        rules.priceIncreaseEachInterval = 0.1f;
        // ceil(100 x (1 + 2 x 0.1 x 0.001)) = ceil(100.02)
        EXPECT_EQ((rules.*kind.cost)(RumorPlanningQuick, 1, true), 101) << kind.name;
        // 200 x (1 + 3 x 0.0001) = 200.06
        EXPECT_EQ((rules.*kind.cost)(RumorPlanningQuick, 1, false), 201) << kind.name;
        // With the increase off the costs are exact: 30 x 3 = 90 at the planet and twice that away
        // from it. The rounding up seen above therefore comes from the price increase alone.
        rules.intervalForPriceIncrease = 0;
        EXPECT_EQ((rules.*kind.cost)(RumorPlanningPlanned, 3, true), 90) << kind.name;
        EXPECT_EQ((rules.*kind.cost)(RumorPlanningPlanned, 3, false), 180) << kind.name;
    }
}

TEST_F(GameRulesFormulasTest, HireSpyUsesTheWellCraftedAtPlanetPriceAndTheRelation)
{
    // Level 2 gives a base of 10 x 2 = 20, which the negative and positive rumour factors turn
    // into 30 and 10. The relation then scales it: 1 at 50, rising evenly to 2 at 100 and to 3 at
    // 0. At relation 75 the factor is halfway to the ally's, 1.5, so the costs are 45 and 15.
    rules.rumorCostPerLevel[RumorPlanningWellCrafted] = 10;
    // The large decoy values would make a result that used the wrong planning kind or the away
    // factor stand out at once.
    rules.rumorCostPerLevel[RumorPlanningQuick] = 1000; // never used
    rules.rumorNotAtPlanetCostMult = 5;                 // never used
    rules.sabotageCostPerLevel[RumorPlanningWellCrafted] = 7;
    rules.hireSpyNegativeRumorCostMult = 1.5f;
    rules.hireSpyPositiveRumorCostMult = 0.5f;
    rules.hireSpySabotageCostMult = 1.0f;
    rules.hireSpyAllyCostMult = 2;
    rules.hireSpyEnemyCostMult = 3;
    struct Case {
        float relation;
        int negative, positive;
    } cases[] = {
        {50, 30, 10},                                           // level 2: base 20
        {100, 60, 20}, {0, 90, 30}, {75, 45, 15}, {25, 60, 20}, // enemy side: 3 + 0.5 x (1 - 3) = 2
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rules.getHireSpyNegativeRumorCost(2, c.relation), c.negative) << c.relation;
        EXPECT_EQ(rules.getHireSpyPositiveRumorCost(2, c.relation), c.positive) << c.relation;
    }
    // The action's own ceiling is taken first: 7 x 1 = 7, then x 2 at ally.
    EXPECT_EQ(rules.getHireSpySabotageCost(1, 100), 14);
}

TEST_F(GameRulesFormulasTest, JumpGateShareIsZeroWithoutOwnersAndSplitsOtherwise)
{
    // The price is the base plus 10 for each level above one, scaled by relation and divided among
    // the owners. Relation 0 takes the hate factor, 50 the neutral one and 100 the love one, with
    // even steps between: at 25 and level 3 it is 120 x 1.5 = 180.
    rules.jumpGatePriceBase = 100;
    rules.jumpGatePricePerLevel = 10;
    rules.jumpGatePriceMultHate = 2;
    rules.jumpGatePriceMultNeutral = 1;
    rules.jumpGatePriceMultLove = 0.5f;
    // No owners must be answered before the division by their number.
    EXPECT_FLOAT_EQ(rules.getJumpGatePriceShare(50, 3, 0), 0.0f);
    // Two owners share the 100, so each share is 50.
    EXPECT_FLOAT_EQ(rules.getJumpGatePriceShare(50, 1, 2), 50.0f);
    EXPECT_FLOAT_EQ(rules.getJumpGatePriceShare(50, 0, 1), 100.0f); // per level only above 1
    EXPECT_FLOAT_EQ(rules.getJumpGatePriceShare(100, 1, 1), 50.0f);
    EXPECT_FLOAT_EQ(rules.getJumpGatePriceShare(0, 1, 1), 200.0f);
    EXPECT_FLOAT_EQ(rules.getJumpGatePriceShare(25, 3, 1), 120.0f * 1.5f);
    rules.intervalForPriceIncrease = 100;
    rules.priceIncreaseEachInterval = 0.1f;
    // Unrounded: the callers add the shares and round the sum.
    EXPECT_FLOAT_EQ(rules.getJumpGatePriceShare(50, 1, 1), 100.0f * (1 + 2 * 0.1f * 0.001f));
}

TEST_F(GameRulesFormulasTest, SearchAndOrderPricesCountLevelsAboveOne)
{
    // Both searches add the per-level price only for levels above one, so level 0 costs the same
    // as level 1. Results are rounded up: 20.2 becomes 21.
    rules.searchForItemPriceBase = 50;
    rules.searchForItemPricePerLevel = 5;
    rules.searchForEnemyPriceBase = 20.2f;
    rules.searchForEnemyPricePerLevel = 1;
    EXPECT_EQ(rules.getSearchForItemPrice(0), 50);
    EXPECT_EQ(rules.getSearchForItemPrice(1), 50);
    EXPECT_EQ(rules.getSearchForItemPrice(3), 60);
    EXPECT_EQ(rules.getSearchForEnemyPrice(1), 21);

    // The fraction is kept until the level part has been added: 9.5 + 3 x 1 = 12.5, then up to 13.
    // The per-level costs for crew and goods are left at their defaults, so those orders show just
    // their base.
    rules.orderNewItemBaseCost = 9.5f;
    rules.orderNewItemPerLevelCost = 1;
    rules.orderNewCrewBaseCost = 3;
    rules.orderNewGoodsItemBaseCost = 4;
    EXPECT_EQ(rules.getOrderNewItemCost(1), 10);
    EXPECT_EQ(rules.getOrderNewItemCost(4), 13);
    EXPECT_EQ(rules.getOrderNewCrewCost(4), 3);
    EXPECT_EQ(rules.getOrderNewGoodsItemCost(0), 4);
}

TEST_F(GameRulesFormulasTest, BombCostRunsFromEnemyOverNeutralToAlly)
{
    // The half in the base makes the order of rounding visible. The relation is applied before
    // rounding up: 100.5 x 2 = 201 and 100.5 x 3 = 301.5, which gives 302. Rounding the base first
    // would give 202 and 303.
    rules.orderBombBaseCost = 100.5f;
    rules.orderBombAllyCostMult = 2;
    rules.orderBombEnemyCostMult = 3;
    EXPECT_EQ(rules.getOrderBombCost(1, 50), 101);
    EXPECT_EQ(rules.getOrderBombCost(1, 100), 201);
    EXPECT_EQ(rules.getOrderBombCost(1, 0), 302);
    // Two levels above one add 20: 120.5 rounds up to 121.
    rules.orderBombPerLevelCost = 10;
    EXPECT_EQ(rules.getOrderBombCost(3, 50), 121);
}

TEST_F(GameRulesFormulasTest, CustomOrderIsPricedAtTheLowerOfItemAndBoostedVendorLevel)
{
    // The boost is added to the vendor's level before the lower level is chosen. An item of level
    // 20 at a vendor of level 5 counts as level 8, while a level 4 item is below the boosted 8 and
    // keeps its own level. Levels above one are then charged, so level 1 costs the base.
    rules.customOrderCostBase = 10;
    rules.customOrderCostPerLevel = 5;
    rules.customOrderVendorLevelBoost = 3;
    EXPECT_EQ(rules.getCustomOrderCost(20, 5), 10 + 7 * 5); // priced as level 8
    EXPECT_EQ(rules.getCustomOrderCost(4, 5), 10 + 3 * 5);
    EXPECT_EQ(rules.getCustomOrderCost(1, 0), 10);
}

TEST_F(GameRulesFormulasTest, SellAndRepairPercentFallToTheirMinimumAtThePriceThreshold)
{
    // One price threshold drives the sell percent as well as the repair percent; each falls in a
    // straight line from its maximum at price 0 to its minimum at 1000. Halfway, at 500, they are
    // 0.35 and 0.2.
    rules.minSellPercentPrice = 1000;
    rules.maxSellPercent = 0.5f;
    rules.minSellPercent = 0.2f;
    rules.maxRepairCostPercent = 0.3f;
    rules.minRepairCostPercent = 0.1f;
    EXPECT_FLOAT_EQ(rules.getSellPercent(0), 0.5f);
    // Just below the threshold the slope is still in force: 0.5 - 0.3 x 0.999 = 0.2003. The pair
    // of bounds catches a curve that reaches the minimum early or jumps down to it.
    EXPECT_GT(rules.getSellPercent(999), 0.2f);
    EXPECT_LT(rules.getSellPercent(999), 0.201f);
    EXPECT_FLOAT_EQ(rules.getSellPercent(500), 0.35f);
    EXPECT_FLOAT_EQ(rules.getSellPercent(1000), 0.2f);
    EXPECT_FLOAT_EQ(rules.getSellPercent(50000), 0.2f);
    EXPECT_FLOAT_EQ(rules.getRepairCostPercent(0), 0.3f);
    EXPECT_FLOAT_EQ(rules.getRepairCostPercent(500), 0.2f);

    // Without a threshold there is no slope to divide by.
    rules.minSellPercentPrice = 0;
    // Zero, positive and negative prices must all go straight to the minimum.
    for (float price : {0.0f, 10.0f, -10.0f}) {
        EXPECT_FLOAT_EQ(rules.getSellPercent(price), 0.2f) << price;
        EXPECT_FLOAT_EQ(rules.getRepairCostPercent(price), 0.1f) << price;
    }
}

struct FakeItem {
    bool unidentified;
    int value;
    bool needsIdentification() const { return unidentified; }
    // Answers 0 unless the stack is included, so the non-zero costs expected below also prove that
    // the formula asks for the value of the whole stack.
    int getValue(bool withStack) const { return withStack ? value : 0; }
};

TEST_F(GameRulesFormulasTest, IdentifyCostChargesOnlyUnidentifiedItems)
{
    // The cost multiplies two falling percentages, the sell percent and the identify percent, and
    // both use the same price threshold. At value 100 they are 0.47 and 0.37, so 17.39 is rounded
    // up to 18. At 5000 both are at their minimum.
    rules.minSellPercentPrice = 1000;
    rules.maxSellPercent = 0.5f;
    rules.minSellPercent = 0.2f;
    rules.maxIdentifyCostPercent = 0.4f;
    rules.minIdentifyCostPercent = 0.1f;
    const FakeItem identified{false, 100};
    const FakeItem cheap{true, 100};
    const FakeItem dear{true, 5000};
    // The cast gives the null pointer an item type, since a bare nullptr carries none to deduce
    // from.
    EXPECT_EQ(rules.getIdentifyCost(static_cast<const FakeItem*>(nullptr)), 0);
    EXPECT_EQ(rules.getIdentifyCost(&identified), 0);
    EXPECT_EQ(rules.getIdentifyCost(&cheap), 18); // ceil(0.47 x 100 x 0.37)
    EXPECT_EQ(rules.getIdentifyCost(&dear), 100); // 0.2 x 5000 x 0.1
    EXPECT_EQ(rules.getIdentifyCostOfValue(0), 0);
}

TEST_F(GameRulesFormulasTest, StructureRepairNeverCostsBelowZero)
{
    // The price is per missing point: (100 - 50) x 2 = 100. A structure at or above its maximum
    // has nothing missing, and without the lower limit 150 of 100 would produce a negative cost.
    rules.valueEachPoint[ItemStatStructureRepair] = 2;
    EXPECT_EQ(rules.getStructureRepairCost(100, 50), 100);
    EXPECT_EQ(rules.getStructureRepairCost(100, 150), 0);
    EXPECT_EQ(rules.getStructureRepairCost(100, 100), 0);
    // The price increase applies here as well, but this formula rounds down, whereas the action
    // costs round up. The 0.02 is dropped and the cost stays at 100.
    rules.intervalForPriceIncrease = 100;
    rules.priceIncreaseEachInterval = 0.1f;
    EXPECT_EQ(rules.getStructureRepairCost(100, 50), 100); // floor(100.02)
}

TEST_F(GameRulesFormulasTest, ItemTablesAnswerPerEnumerationValue)
{
    // Four different values make a mix-up between neighbouring armour kinds visible.
    rules.armorValueMultCloth = 0.5f;
    rules.armorValueMultLeather = 0.6f;
    rules.armorValueMultMail = 0.7f;
    rules.armorValueMultPlate = 0.8f;
    const float armour[] = {0.5f, 0.6f, 0.7f, 0.8f};
    // The loop runs one step past both ends of the enumeration, so undefined values are covered
    // too; they get the neutral 1 like any requirement that isn't armour. The index into the
    // expected table relies on cloth, leather, mail and plate being consecutive and in that order.
    for (int requirement = -1; requirement <= ItemRequirementCount; ++requirement) {
        bool isArmour = requirement >= ItemRequirementArmorCloth && requirement <= ItemRequirementArmorPlate;
        EXPECT_FLOAT_EQ(rules.getArmorValueMult(requirement),
                        isArmour ? armour[requirement - ItemRequirementArmorCloth] : 1.0f)
            << requirement;
    }

    rules.valueEachPoint[ItemStatDps] = 2.5f;
    EXPECT_FLOAT_EQ(rules.getItemStatValue(ItemStatDps, 4), 10.0f);
    EXPECT_FLOAT_EQ(rules.getItemStatValue(ItemStatDps, 0.5f), 1.25f);

    // Rarity 8 is the last step, so it returns itself, and a value already beyond it is brought
    // back to 8.
    struct Rarity {
        int rarity, next;
    } rarities[] = {{0, 1}, {7, 8}, {8, 8}, {12, 8}};
    for (const Rarity& r : rarities)
        EXPECT_EQ(rules.getNextItemRarity(r.rarity), r.next) << r.rarity;

    // Each rarity step adds half of the price: 100 x (1 + 3 x 0.5) = 250. The result is rounded
    // up, as 10.1 to 11 shows.
    rules.enhanceItemCostMultPerRarity = 0.5f;
    EXPECT_EQ(rules.getEnhanceItemCost(100, 3), 250);
    EXPECT_EQ(rules.getEnhanceItemCost(10.1f, 0), 11);
}

TEST_F(GameRulesFormulasTest, EnumerationValueOutsideItsTableIsRefusedWithALine)
{
    // The capture has to exist before the calls, as its count is compared at the end. Three
    // refused calls must leave exactly three lines, so the valid lookup of the legendary entry may
    // not add one. Refused numbers come back as 0 and refused texts as empty.
    LogCapture log;
    rules.itemDamageMult[ItemRarityLegendary] = 3;
    EXPECT_FLOAT_EQ(rules.getItemDamageMult(ItemRarityLegendary), 3.0f);
    EXPECT_FLOAT_EQ(rules.getItemDamageMult(ItemRarityCount), 0.0f);
    EXPECT_FLOAT_EQ(rules.getDifficultyTimeMult(-1), 0.0f);
    EXPECT_EQ(rules.getTreatyText(CovenantTreatyCount), "");
    EXPECT_EQ(log.countContaining("out of range"), 3);
}

TEST_F(GameRulesFormulasTest, RandomMoneyDrawsOnceUpToLevelOneAndTwiceAbove)
{
    // The number of draws is part of the contract: one more or one fewer would shift every later
    // value of the stream. It is measured indirectly, by comparing the next raw value of the
    // stream with the one found after a known number of draws from the same seed.
    rules.minMoneyBase = 10;
    rules.maxMoneyBase = 20;
    rules.minMoneyPerLevel = 1;
    rules.maxMoneyPerLevel = 2;
    // The stream position after a number of float draws.
    auto afterDraws = [](int draws) {
        // Reseeds the very stream under test, so a caller has to read its own next value before
        // calling this helper.
        setRandomSeed(0, 12345);
        for (int i = 0; i < draws; ++i)
            randomFloat(1.0f, 0);
        return randomNext(0);
    };
    // Up to level 1 the per-level range contributes nothing, so a second draw for it must not
    // happen, and the amount stays within the base range of 10 to 20.
    for (int level : {-1, 0, 1}) {
        setRandomSeed(0, 12345);
        int money = rules.getRandomMoney(level);
        // Saved before the helper runs, because the helper puts the stream back to its start.
        uint32_t next = randomNext(0);
        EXPECT_EQ(next, afterDraws(1)) << level;
        EXPECT_GE(money, 10);
        EXPECT_LE(money, 20);
    }
    setRandomSeed(0, 12345);
    int money = rules.getRandomMoney(5);
    uint32_t next = randomNext(0);
    EXPECT_EQ(next, afterDraws(2));
    // Four levels above one widen the range from both ends: 10 + 4 x 1 = 14 up to 20 + 4 x 2 = 28.
    EXPECT_GE(money, 14);
    EXPECT_LE(money, 28);
}

TEST_F(GameRulesFormulasTest, RandomRangesStayWithinTheirKeys)
{
    // Equal lower and upper limits leave a random range only one possible value, which turns these
    // random results into fixed numbers whatever the seed is.
    rules.initDurabilityMin = 0.5f;
    rules.initDurabilityMax = 0.5f;
    EXPECT_EQ(rules.getRandomInitDurability(101), 51); // floor(50.5 + 0.5)
    rules.happinessStartMin = 4;
    rules.happinessStartMax = 4;
    EXPECT_EQ(rules.getRandomStartHappiness(), 4);
    // The starting money is the average drop times the multiplier. At level 1 the average is 10
    // with a drop chance of 1, so 10 x 2 = 20, and debt merely flips the sign.
    rules.npcStartingMoneyMinMult = 2;
    rules.npcStartingMoneyMaxMult = 2;
    rules.minMoneyBase = rules.maxMoneyBase = 10;
    rules.moneyChance = 1;
    EXPECT_FLOAT_EQ(rules.getNpcStartingMoney(1), 20.0f);
    rules.npcStartingMoneyDebtChance = 1.5f; // always in debt
    EXPECT_FLOAT_EQ(rules.getNpcStartingMoney(1), -20.0f);
    // The drawn damage is per level: 3 x 4 = 12.
    rules.boardingBoarderMinDamagePerLevel = rules.boardingBoarderMaxDamagePerLevel = 3;
    EXPECT_FLOAT_EQ(rules.getBoardingDamage(4), 12.0f);
}

// ---- Covenants ----

TEST_F(GameRulesFormulasTest, EspionageChanceAtThePlanetIgnoresTheNotAtPlanetFactor)
{
    using Chance = float (GameRulesFormulas::*)(int, bool) const;
    // Ties each action's chance table and away factor to its getter, so that one pair of
    // expectations covers them all. At the planet the table value 0.6 comes back untouched; away
    // from it the factor halves it to 0.3.
    struct Kind {
        float* chance;
        float* notAtPlanet;
        Chance get;
    } kinds[] = {
        {rules.rumorChance, &rules.rumorNotAtPlanetChanceMult, &GameRulesFormulas::getRumorChance},
        {rules.propagandaChance, &rules.propagandaNotAtPlanetChanceMult,
         &GameRulesFormulas::getPropagandaChance},
        {rules.espionageChance, &rules.espionageNotAtPlanetChanceMult,
         &GameRulesFormulas::getEspionageChance},
        {rules.sabotageChance, &rules.sabotageNotAtPlanetChanceMult, &GameRulesFormulas::getSabotageChance},
    };
    for (const Kind& kind : kinds) {
        kind.chance[RumorPlanningPlanned] = 0.6f;
        *kind.notAtPlanet = 0.5f;
        EXPECT_FLOAT_EQ((rules.*kind.get)(RumorPlanningPlanned, true), 0.6f);
        EXPECT_FLOAT_EQ((rules.*kind.get)(RumorPlanningPlanned, false), 0.3f);
    }
}

TEST_F(GameRulesFormulasTest, FailurePickFollowsItsWeightsAndDefaultsToPartial)
{
    using Pick = int (GameRulesFormulas::*)() const;
    // Each row pairs a weight table with the method that picks from it.
    struct Kind {
        float* weights;
        Pick pick;
    } kinds[] = {
        {rules.rumorFailureChance, &GameRulesFormulas::pickRumorFailure},
        {rules.propagandaFailureChance, &GameRulesFormulas::pickPropagandaFailure},
        {rules.espionageFailureChance, &GameRulesFormulas::pickEspionageFailure},
        {rules.sabotageFailureChance, &GameRulesFormulas::pickSabotageFailure},
    };
    for (const Kind& kind : kinds) {
        // This must run before a weight is set: with all weights at their default there is nothing
        // to choose by, and the pick falls back to the partial failure.
        EXPECT_EQ((rules.*kind.pick)(), RumorFailureTypePartial);
        // A single non-zero weight has to win on every draw. It is 2 rather than 1 to show that
        // weights are relative and needn't add up to one. Twenty repeats guard against a pick that
        // is right just by chance.
        kind.weights[RumorFailureTypeUnknownBackfire] = 2;
        for (int i = 0; i < 20; ++i)
            EXPECT_EQ((rules.*kind.pick)(), RumorFailureTypeUnknownBackfire);
    }
}

TEST_F(GameRulesFormulasTest, TradeRouteValueGrowsFromItsStartUpToItsShareOfTheBase)
{
    // A reference into the rules, so the assignments below change the tuning that the formula
    // reads; a copy would leave the route at its defaults.
    TradeRouteTuning& tiny = rules.tradeRoutes[TradeRouteTiny];
    tiny.start = 10;
    tiny.maxPercent = 0.5f;
    tiny.increasePerHour = 2;
    Time none;
    Time day;
    day.set(1, 0, 0, 0.0f);
    Time ninetyMinutes;
    ninetyMinutes.set(0, 1, 30, 0.0f);
    EXPECT_EQ(rules.getTradeRouteValue(1000, TradeRouteTiny, none), 10);
    // A day counts as 24 hours: 10 + 24 x 2 = 58, well under the limit of half the base value,
    // 500.
    EXPECT_EQ(rules.getTradeRouteValue(1000, TradeRouteTiny, day), 58);
    EXPECT_EQ(rules.getTradeRouteValue(100, TradeRouteTiny, day), 50); // capped
    // Minutes count as part of an hour: 10 + 1.5 x 2 = 13.
    EXPECT_EQ(rules.getTradeRouteValue(1000, TradeRouteTiny, ninetyMinutes), 13);
    // The limit applies to the start value too. Half of 15 is 7.5, which is below the start of 10
    // and is rounded to the nearest whole number.
    EXPECT_EQ(rules.getTradeRouteValue(15, TradeRouteTiny, none), 8); // floor(7.5 + 0.5)
}

TEST_F(GameRulesFormulasTest, TradeRouteStartupCostRefusesRoutesThatNeverGrow)
{
    // The values are, in order, the valid flag, the start, the maximum share and the hourly
    // increase. The huge route is left at its defaults, so it is neither valid nor growing.
    rules.tradeRoutes[TradeRouteSmall] = {true, 10, 0.5f, 2};
    rules.taxPeriod = 60;
    EXPECT_TRUE(rules.isTradeRouteValid(TradeRouteSmall));
    EXPECT_FALSE(rules.isTradeRouteValid(TradeRouteHuge)); // "Valid" absent
    EXPECT_EQ(rules.getTradeRouteStartupCost(TradeRouteSmall), 1500);

    // Created after the valid call, so the two errors counted at the end belong to the two
    // refusals: a route without growth and a tax period of 0. Both cost 0.
    LogCapture log;
    EXPECT_EQ(rules.getTradeRouteStartupCost(TradeRouteHuge), 0);
    rules.taxPeriod = 0;
    EXPECT_EQ(rules.getTradeRouteStartupCost(TradeRouteSmall), 0);
    EXPECT_EQ(log.count(LogErrorLevel), 2);
}

TEST_F(GameRulesFormulasTest, TaxCountsTheXpThresholdsTheAmountExceeds)
{
    // Thresholds are running sums of the experience needed per level: 100 for level 1, then 100 +
    // 200 = 300 after level 2. With a maximum level of 3 the third one isn't counted, so the
    // largest tax is 2 x 2.5 = 5. The product is rounded down, as 101 shows with 2.
    rules.baseXpNeededEachLevel = 100;
    rules.maxLevel = 3;
    rules.xpMultEachLevel = {1, 1, 2, 2};
    rules.taxMult = 2.5f;
    struct Case {
        int amount, tax;
    } cases[] = {
        {-5, 0},  {100, 0},    // equal does not count
        {101, 2},              // one threshold: floor(2.5)
        {300, 2},              // the second threshold is 100 + 200
        {301, 5}, {100000, 5}, // thresholds stop below MaxLevel
    };
    for (const Case& c : cases)
        EXPECT_EQ(rules.getCovenantTax(c.amount), c.tax) << c.amount;

    // With a maximum level of 1 there is no threshold below it, so even a huge amount is free of
    // tax.
    rules.maxLevel = 1;
    EXPECT_EQ(rules.getCovenantTax(100000), 0);
}

TEST_F(GameRulesFormulasTest, CeasefireCostGrowsWithHateOnly)
{
    // Only relations below 50 raise the cost. The hate factor grows evenly from nothing at 50 to
    // its full value at 0, so at 25 half of it applies: (100 + 2 x 10) x 1.5 = 180. Relation 90
    // costs no less than 50.
    rules.ceasefireCostBase = 100;
    rules.ceasefireCostPerLevel = 10;
    rules.ceasefireHateMult = 1;
    EXPECT_EQ(rules.getCeasefireCost(1, 50), 100);
    EXPECT_EQ(rules.getCeasefireCost(1, 90), 100);
    EXPECT_EQ(rules.getCeasefireCost(1, 0), 200);
    EXPECT_EQ(rules.getCeasefireCost(3, 25), 180); // 120 x 1.5
    // A negative factor divides instead of subtracting: full hate gives 100 / 2 = 50. Subtracting
    // would bring the cost down to 0.
    rules.ceasefireHateMult = -1;
    EXPECT_EQ(rules.getCeasefireCost(1, 0), 50);
}

TEST_F(GameRulesFormulasTest, MultipliersAreSymmetricForSignedBonuses)
{
    // A positive bonus multiplies by 1 + bonus, a negative one divides by 1 + its size. So +1
    // doubles 10 to 20, -1 halves it to 5, and -3 gives 10 / 4 = 2.5. A large penalty thus shrinks
    // the value but can't push it to zero or below.
    struct Case {
        float value, mult, result;
    } cases[] = {{10, -1, 5}, {10, 0, 10}, {10, 0.5f, 15}, {10, 1, 20}, {10, -3, 2.5f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(rules.applyMultiplier(c.value, c.mult), c.result) << c.mult;

    // The flag selects what is returned: false gives the factor itself, true gives the factor less
    // 1. A bonus of -1 is therefore 0.5 or -0.5, and no bonus is 0 in the second form.
    EXPECT_FLOAT_EQ(rules.convertBonusToMult(-1, false), 0.5f);
    EXPECT_FLOAT_EQ(rules.convertBonusToMult(0.5f, false), 1.5f);
    EXPECT_FLOAT_EQ(rules.convertBonusToMult(0, true), 0.0f);
    EXPECT_FLOAT_EQ(rules.convertBonusToMult(-1, true), -0.5f);
}

TEST_F(GameRulesFormulasTest, CovenantScalesAndGuards)
{
    // The values 1 to 4 follow the order in which the kinds are numbered, so kind + 1 is the
    // expected answer and a swapped pair would fail. Kinds outside 0 to 3 give 0.
    rules.influenceMultCombatXp = 1;
    rules.influenceMultSecretXp = 2;
    rules.influenceMultQuestXp = 3;
    rules.influenceMultExplorationXp = 4;
    for (int kind = 0; kind < 4; ++kind)
        EXPECT_FLOAT_EQ(rules.getInfluenceMult(kind), kind + 1.0f);
    EXPECT_FLOAT_EQ(rules.getInfluenceMult(4), 0.0f);
    EXPECT_FLOAT_EQ(rules.getInfluenceMult(-1), 0.0f);

    rules.maxShipGuards = 4;
    rules.maxPlanetGuards = 6;
    // Ship and planet guards share this limit. A total of exactly 10 changes nothing; the eleventh
    // ship takes one guard away from each maximum.
    rules.reduceFleetSizeAfterTotalShips = 10;
    EXPECT_EQ(rules.getMaxShipGuards(10), 4);
    EXPECT_EQ(rules.getMaxShipGuards(11), 3);
    EXPECT_EQ(rules.getMaxPlanetGuards(11), 5);

    // Three factors multiply: the level part 1 + 2 x 0.5 = 2, the general factor 2 and the
    // difficulty factor 3, which makes 12.
    rules.planetHealthMultPerLevel = 0.5f;
    rules.planetHealthMult = 2;
    rules.difficultyHealthMult[WorldDifficultyLevelElite] = 3;
    EXPECT_FLOAT_EQ(rules.getPlanetHealthMult(3, WorldDifficultyLevelElite), 12.0f);

    // Rounded down after the level part is added: 10.9 gives 10, and at level 3 the sum 12.9 gives
    // 12.
    rules.mineralsPerFreighterBase = 10.9f;
    rules.mineralsPerFreighterPerLevel = 1;
    EXPECT_EQ(rules.getMineralsPerFreighter(1), 10);
    EXPECT_EQ(rules.getMineralsPerFreighter(3), 12);
}

// ---- Combat ----

TEST_F(GameRulesFormulasTest, ChanceToHitComparesOneAndAHalfTimesTheAttack)
{
    // With attack rating a = 1.5 x attack, the chance is half of a / defence while a is the
    // smaller, otherwise 1 minus half of defence / a. For 20 against 15, a is 30 and the chance is
    // 1 - 0.25 = 0.75; for 10 against 30 it is 0.25. A negative rating is set to 0 and its size is
    // added to the other side before comparing.
    struct Case {
        int attack, defense;
        float chance;
    } cases[] = {
        {10, 15, 0.5f}, {20, 15, 0.75f}, {10, 30, 0.25f}, {-5, 10, 0.0f}, // attack 0 against defence 15
        {5, -10, 1.0f},                                                   // attack 15 against defence 0
        {0, 0, 0.5f},                                                     // equal ratings: no 0 / 0
        {-3, 3, 0.0f},  {0, 5, 0.0f},    {1, 0, 1.0f},
    };
    for (const Case& c : cases) {
        float chance = rules.getChanceToHit(c.attack, c.defense);
        EXPECT_FALSE(std::isnan(chance));
        EXPECT_FLOAT_EQ(chance, c.chance) << c.attack << " vs " << c.defense;
    }
}

TEST_F(GameRulesFormulasTest, CriticalBonusesGrowAwayFromAnEvenChance)
{
    // The attack bonus grows with hit chances above one half and the defence bonus with chances
    // below it; at exactly one half both are 0. The defence values are negative, so its "max"
    // works as a lower limit of -0.15.
    rules.criticalHitBonusFromAttackMult = 0.2f;
    rules.criticalHitBonusFromAttackMax = 0.5f;
    rules.criticalHitBonusFromDefenseMult = -0.1f;
    rules.criticalHitBonusFromDefenseMax = -0.15f;
    EXPECT_FLOAT_EQ(rules.getCriticalHitBonusFromAttack(10, 15), 0.0f); // chance 0.5
    EXPECT_FLOAT_EQ(rules.getCriticalHitBonusFromAttack(20, 15), 0.2f); // chance 0.75
    // At a chance of 1 or 0 one of the ratings is 0. The bonus must then be the limit itself, not
    // an infinite or undefined number.
    EXPECT_FLOAT_EQ(rules.getCriticalHitBonusFromAttack(5, 0), 0.5f);   // chance 1
    EXPECT_FLOAT_EQ(rules.getCriticalHitBonusFromAttack(100, 1), 0.5f); // capped
    EXPECT_FLOAT_EQ(rules.getCriticalHitBonusFromAttack(0, 0), 0.0f);

    EXPECT_FLOAT_EQ(rules.getCriticalHitBonusFromDefense(10, 15), 0.0f);
    EXPECT_FLOAT_EQ(rules.getCriticalHitBonusFromDefense(20, 15), 0.0f);
    EXPECT_FLOAT_EQ(rules.getCriticalHitBonusFromDefense(10, 30), -0.1f);  // chance 0.25
    EXPECT_FLOAT_EQ(rules.getCriticalHitBonusFromDefense(0, 5), -0.15f);   // chance 0
    EXPECT_FLOAT_EQ(rules.getCriticalHitBonusFromDefense(1, 100), -0.15f); // floored
}

TEST_F(GameRulesFormulasTest, ArmourAndResistanceCurvesStayFiniteAndCapped)
{
    // The percent is armour / (armour + reasonable), where the reasonable amount grows with level:
    // at level 5 it is 50, so 50 armour gives one half. 1000 armour would reach about 0.95 and is
    // cut to the limit of 0.75.
    rules.armorReasonablePerLevel = 10;
    rules.armorReasonableBase = 0;
    rules.armorMaxPercent = 0.75f;
    EXPECT_FLOAT_EQ(rules.getArmorPercent(-1, 5), 0.0f);
    EXPECT_FLOAT_EQ(rules.getArmorPercent(50, 5), 0.5f);
    EXPECT_FLOAT_EQ(rules.getArmorPercent(1000, 5), 0.75f);
    // At level 0 the reasonable amount is 0, so no armour at all would divide 0 by 0. This must
    // come out as 0, while any armour there runs into the limit.
    EXPECT_FLOAT_EQ(rules.getArmorPercent(0, 0), 0.0f); // 0 / (0 + 0)
    EXPECT_FLOAT_EQ(rules.getArmorPercent(10, 0), 0.75f);
    rules.armorReasonableBase = -100;
    EXPECT_FLOAT_EQ(rules.getArmorPercent(0, 5), 0.75f); // a negative reasonable value

    // Resistance follows the same curve with its own values: at level 3 the reasonable amount is 5
    // + 3 x 5 = 20, and 20 / 40 is one half.
    rules.resistanceReasonablePerLevel = 5;
    rules.resistanceReasonableBase = 5;
    rules.resistanceMaxPercent = 0.6f;
    EXPECT_FLOAT_EQ(rules.getResistancePercent(20, 3), 0.5f);
    // A limit of 0 switches resistance off whatever its amount.
    rules.resistanceMaxPercent = 0;
    for (int resistance : {0, 1, 20, 100000})
        EXPECT_FLOAT_EQ(rules.getResistancePercent(resistance, 3), 0.0f) << resistance;
}

TEST_F(GameRulesFormulasTest, DamagePerSecondNeedsAllThreeStatistics)
{
    // A missing set of statistics is accepted and counts as no damage.
    EXPECT_FLOAT_EQ(rules.getDamagePerSecond(nullptr), 0.0f);
    Stats stats;
    stats.setSize(CharacterStatCount);
    stats.set(StatMinDamage, 10);
    stats.set(StatMaxDamage, 20);
    // The attack speed is a duration in milliseconds: an average hit of 15 every half second gives
    // 30. That makes 0 a divisor to be kept out, so it yields no damage.
    stats.set(StatAttackSpeed, 500);
    EXPECT_FLOAT_EQ(rules.getDamagePerSecond(&stats), 30.0f);
    stats.set(StatAttackSpeed, 0);
    EXPECT_FLOAT_EQ(rules.getDamagePerSecond(&stats), 0.0f);
    stats.set(StatAttackSpeed, 500);
    // A minimum damage of 0 gives 0 overall, even though the maximum is still 20.
    stats.set(StatMinDamage, 0);
    EXPECT_FLOAT_EQ(rules.getDamagePerSecond(&stats), 0.0f);

    // A set with just three entries must also answer 0, and quietly: the capture proves that no
    // error was logged on the way.
    LogCapture log;
    Stats few;
    few.setSize(3);
    EXPECT_FLOAT_EQ(rules.getDamagePerSecond(&few), 0.0f);
    EXPECT_EQ(log.count(LogErrorLevel), 0);
}

TEST_F(GameRulesFormulasTest, ChecksClampToACertaintyOrNoChance)
{
    // The chance is one half plus 0.1 for each point by which the skill exceeds the lock, held
    // between 0 and 1: skill 7 against lock 5 gives 0.7. A skill of 0 has no chance at all, not
    // even against a lock of 0, where the plain formula would say one half.
    rules.lockPickMult = 1;
    rules.lockPickChanceChange = 0.1f;
    struct Case {
        int lock, skill;
        float chance;
    } lockCases[] = {{5, 0, 0.0f}, {0, 0, 0.0f}, {5, 5, 0.5f}, {5, 7, 0.7f}, {5, 50, 1.0f}, {50, 5, 0.0f}};
    for (const Case& c : lockCases)
        EXPECT_NEAR(rules.getLockPickChance(c.lock, c.skill), c.chance, 1e-6f) << c.lock << " " << c.skill;
    // Without a change per point the difference no longer matters, and any non-zero skill has an
    // even chance.
    rules.lockPickChanceChange = 0;
    for (int lock : {0, 10, 1000})
        EXPECT_FLOAT_EQ(rules.getLockPickChance(lock, 3), 0.5f) << lock;

    // The skill is doubled before it is compared: 5 counts as 10 and meets the difficulty evenly,
    // and 8 counts as 16, so 0.5 + 6 x 0.05 = 0.8.
    rules.perceptionMult = 2;
    rules.perceptionChanceChange = 0.05f;
    EXPECT_FLOAT_EQ(rules.getPerceptionChance(10, 0), 0.0f);
    EXPECT_FLOAT_EQ(rules.getPerceptionChance(10, 5), 0.5f);
    EXPECT_FLOAT_EQ(rules.getPerceptionChance(10, 8), 0.8f);

    // Reuses the struct, with the opposing value in the lock field. This check uses the perception
    // step of 0.05 but not the perception multiplier: 14 against 10 gives 0.5 + 4 x 0.05 = 0.7.
    // Own skill 0 is tested first, so 0 against 0 fails, whereas any skill against 0 succeeds for
    // certain.
    Case opposed[] = {{3, 0, 0.0f},   {0, 0, 0.0f},   {0, 3, 1.0f},  {10, 10, 0.5f},
                      {10, 14, 0.7f}, {10, 40, 1.0f}, {40, 10, 0.0f}};
    for (const Case& c : opposed)
        EXPECT_NEAR(rules.getOpposedCheckChance(c.lock, c.skill), c.chance, 1e-6f)
            << c.lock << " " << c.skill;
}

TEST_F(GameRulesFormulasTest, PerceptionSpreadCoversHalfAChanceEitherSide)
{
    // With the change per point at its default there is no spread, and the value comes back
    // unchanged.
    EXPECT_EQ(rules.randomizeByPerceptionSpread(40), 40);
    rules.perceptionChanceChange = 0.25f; // spread 2
    // The result is random, so the bounds are tried repeatedly. The spread is the number of points
    // worth half a chance, 0.5 / 0.25 = 2, to either side of 40.
    for (int i = 0; i < 50; ++i) {
        int value = rules.randomizeByPerceptionSpread(40);
        EXPECT_GE(value, 38);
        EXPECT_LE(value, 42);
    }
    // Half a chance divided by this step is 5e11. Converting that to int unchecked would be
    // undefined behaviour, so the spread has to be limited first, here to a quarter of the int
    // range.
    rules.perceptionChanceChange = 1e-12f; // a spread past the int range
    int value = rules.randomizeByPerceptionSpread(40);
    EXPECT_GE(value, 40 - INT_MAX / 4);
    EXPECT_LE(value, 40 + INT_MAX / 4);
}

TEST_F(GameRulesFormulasTest, AttackSoundFollowsHitKindAndLayer)
{
    // A miss is decided by the miss kind alone: 1 is a block, 2 and 3 a parry, anything else a
    // plain miss, and the critical and crushing flags are ignored. For a hit, layers 1, 2 and 4
    // have their own sounds, whose big variant needs a critical or crushing hit; deep wounds alone
    // don't count. Other layers choose by severity: critical with crushing first, then critical,
    // crushing, deep wounds and normal.
    struct Case {
        bool hit, critical, crushing, deepWounds;
        int missKind, layer;
        int sound;
    } cases[] = {
        {false, false, false, false, 0, 0, AttackSoundTypeNormalMiss},
        {false, true, true, false, 1, 0, AttackSoundTypeBlock},
        {false, false, false, false, 2, 0, AttackSoundTypeParry},
        {false, false, false, false, 3, 0, AttackSoundTypeParry},
        {false, false, false, false, 4, 0, AttackSoundTypeNormalMiss},
        {true, false, false, false, 0, 1, AttackSoundTypeHitShields},
        {true, true, true, false, 0, 1, AttackSoundTypeHitShieldsBig},
        {true, false, true, false, 0, 2, AttackSoundTypeHitArmorBig},
        {true, false, false, true, 0, 2, AttackSoundTypeHitArmor},
        {true, true, false, false, 0, 4, AttackSoundTypeHitComponentBig},
        {true, false, false, false, 0, 4, AttackSoundTypeHitComponent},
        {true, true, true, true, 0, 0, AttackSoundTypeDeadlyHit},
        {true, true, false, true, 0, 3, AttackSoundTypeCriticalHit},
        {true, false, true, false, 0, 0, AttackSoundTypeCrushingBlow},
        {true, false, false, true, 0, 0, AttackSoundTypeDeepWounds},
        {true, false, false, false, 0, 0, AttackSoundTypeNormalHit},
    };
    // The rows build up every argument of the call; the pointer difference in the message gives
    // the index of a failing row.
    for (const Case& c : cases)
        EXPECT_EQ(rules.getAttackSoundType(c.hit, c.critical, c.crushing, c.deepWounds, c.missKind, c.layer),
                  c.sound)
            << &c - cases;
}

TEST_F(GameRulesFormulasTest, SmallCombatHelpers)
{
    // A total of 0 or less gives 0 in any mode, before a division can happen. For 1 of 4 the mode
    // then decides whether the plain quarter, half of it or twice as much is returned.
    struct Ratio {
        int value, total, mode;
        float ratio;
    } ratios[] = {{1, 0, 0, 0},     {1, -4, 3, 0},   {1, 4, 0, 0.25f}, {1, 4, 1, 0.125f},
                  {1, 4, 2, 0.25f}, {1, 4, 3, 0.5f}, {1, 4, 4, 0.5f}};
    for (const Ratio& r : ratios)
        EXPECT_FLOAT_EQ(rules.getScaledRatio(r.value, r.total, r.mode), r.ratio) << r.total << " " << r.mode;

    rules.dynamicStatBase[DynamicCharacterStatPopulationGrowth] = 4;
    EXPECT_FLOAT_EQ(rules.getDynamicStatBase(DynamicCharacterStatPopulationGrowth), 4.0f);
    // Indexes outside the table answer 0, above its end as well as below 0.
    EXPECT_FLOAT_EQ(rules.getDynamicStatBase(35), 0.0f);
    EXPECT_FLOAT_EQ(rules.getDynamicStatBase(-1), 0.0f);

    // The result is normally held between the two percentages, 0.1 and 0.6. When both arguments
    // are 0 there is no ratio to form, and the answer is 0 even though that lies below the
    // minimum.
    rules.structureDamageCompareMult = 0.5f;
    rules.componentMinDamagePercent = 0.1f;
    rules.componentMaxDamagePercent = 0.6f;
    EXPECT_FLOAT_EQ(rules.getComponentDamagePercent(0, 0), 0.0f);
    EXPECT_FLOAT_EQ(rules.getComponentDamagePercent(100, 50), 0.5f);
    EXPECT_FLOAT_EQ(rules.getComponentDamagePercent(1000, 10), 0.1f);
    EXPECT_FLOAT_EQ(rules.getComponentDamagePercent(0, 10), 0.6f);

    // A negative index stands for "none" and must pass through unchanged; adding the offset of 8
    // would turn it into the valid looking index 7.
    EXPECT_EQ(rules.combineBitIndex(8, -1), -1);
    EXPECT_EQ(rules.combineBitIndex(8, 3), 11);
}

TEST_F(GameRulesFormulasTest, MonsterReferencePacksThreeSmallValues)
{
    // The caller names only the slot for the monster's id; the levels go into the matching info
    // slot as one number. Monster level sits in the lowest byte, the extra level in the next and
    // the player's level from bit 16 up, so 12, 3 and 40 can be unpacked again later.
    Stats stats;
    stats.setSize(CharacterFunStatCount);
    rules.storeMonsterReference(0x30005, 12, 3, 40, stats, CharacterFunStatStrongestMonsterKilledBy);
    EXPECT_EQ(stats.get(CharacterFunStatStrongestMonsterKilledBy), 0x30005);
    EXPECT_EQ(stats.get(CharacterFunStatStrongestMonsterKilledByInfo), 12 | (3 << 8) | (40 << 16));
    // An id of -1 is stored as it is and replaces the earlier monster.
    rules.storeMonsterReference(-1, 0, 0, 0, stats, CharacterFunStatStrongestMonsterKilledBy);
    EXPECT_EQ(stats.get(CharacterFunStatStrongestMonsterKilledBy), -1);
}

// ---- Ships ----

TEST_F(GameRulesFormulasTest, ShipSpeedFromThrustAndWeight)
{
    // Speed is thrust x 10 / weight. Without thrust or weight the third argument is returned
    // instead, which also avoids dividing by a weight of 0. The last argument decides whether the
    // maximum of 40 applies to the 50 that 5 thrust and weight 1 produce.
    rules.thrustMaxSpeedMult = 10;
    rules.maxSpeed = 40;
    EXPECT_FLOAT_EQ(rules.getShipSpeed(0, 10, 7, 100, true), 7.0f);
    EXPECT_FLOAT_EQ(rules.getShipSpeed(5, 0, 7, 0, false), 7.0f);
    EXPECT_FLOAT_EQ(rules.getShipSpeed(5, 1, 7, 0, false), 50.0f);
    EXPECT_FLOAT_EQ(rules.getShipSpeed(5, 1, 7, 0, true), 40.0f);
    // The result is half of the capped 40, not half of 50, so the limit comes before the reduction
    // by the fourth argument.
    EXPECT_FLOAT_EQ(rules.getShipSpeed(5, 1, 50, 100, true), 20.0f);

    EXPECT_FLOAT_EQ(rules.getSpeedFromThrust(5, 2, 3), 25.0f);
    EXPECT_FLOAT_EQ(rules.getSpeedFromThrust(0, 2, 3), 3.0f);
    EXPECT_FLOAT_EQ(rules.getSpeedFromThrust(5, 0, 3), 3.0f);
}

TEST_F(GameRulesFormulasTest, TurnRateIsLimitedOnlyWhereTheCallerAsks)
{
    // The turn rate is three times the speed. The limit of 90 is applied on request: 150 stays as
    // it is without it, and 60 is below it anyway.
    rules.maxSpeedTurnMult = 3;
    rules.maxTurnSpeed = 90;
    rules.maxSpeedAccelMult = 0.5f;
    rules.maxSpeedDecelMult = 2;
    EXPECT_FLOAT_EQ(rules.getTurnSpeedFromMaxSpeed(50, false), 150.0f);
    EXPECT_FLOAT_EQ(rules.getTurnSpeedFromMaxSpeed(50, true), 90.0f);
    EXPECT_FLOAT_EQ(rules.getTurnSpeedFromMaxSpeed(20, true), 60.0f);
    EXPECT_FLOAT_EQ(rules.getAccelerationFromMaxSpeed(50), 25.0f);
    EXPECT_FLOAT_EQ(rules.getDecelerationFromMaxSpeed(50), 100.0f);
}

TEST_F(GameRulesFormulasTest, RollGrowsWithSpeedAboveAFloor)
{
    // Both values scale with speed / maximum speed, but each has its own floor: the amount doesn't
    // fall below half of 40, the roll speed not below a quarter of 8. At speed 30 the ratio of 0.3
    // is under the first floor and over the second, giving 20 and 2.4. Above the maximum speed the
    // ratio stays at 1.
    rules.maxSpeed = 100;
    rules.shipRollMax = 40;
    rules.shipRollSpeed = 8;
    struct Case {
        float speed, amount, rollSpeed;
    } cases[] = {{0, 20, 2}, {20, 20, 2}, {30, 20, 2.4f}, {75, 30, 6}, {100, 40, 8}, {500, 40, 8}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(rules.getShipRollAmount(c.speed), c.amount) << c.speed;
        EXPECT_FLOAT_EQ(rules.getShipRollSpeed(c.speed), c.rollSpeed) << c.speed;
    }
    // With no maximum speed the ratio would be 0 / 0; it counts as full, so both values are at
    // their maximum.
    rules.maxSpeed = 0;
    EXPECT_FLOAT_EQ(rules.getShipRollAmount(0), 40.0f);
    EXPECT_FLOAT_EQ(rules.getShipRollSpeed(0), 8.0f);
}

TEST_F(GameRulesFormulasTest, TurnLimitedSpeedCoversHalfTheDistanceDuringTheTurn)
{
    // The points lie 10 apart. A turn of 90 degrees at 45 per second takes 2 seconds, in which
    // half the distance, 5, is covered, hence 2.5. From 350 to 10 degrees the turn is 20 degrees,
    // not 340, and at 10 per second takes the same time.
    Position from(0, Vector2(0, 0));
    Position to(0, Vector2(10, 0));
    EXPECT_FLOAT_EQ(rules.getTurnLimitedSpeed(0, 90, 45, from, to), 2.5f);   // a two-second turn
    EXPECT_FLOAT_EQ(rules.getTurnLimitedSpeed(350, 10, 10, from, to), 2.5f); // the short way round
    // Neither a turn rate of 0 nor equal angles give a usable turning time; both answer 0 instead
    // of dividing.
    EXPECT_FLOAT_EQ(rules.getTurnLimitedSpeed(0, 90, 0, from, to), 0.0f);
    EXPECT_FLOAT_EQ(rules.getTurnLimitedSpeed(30, 30, 45, from, to), 0.0f);
}

TEST_F(GameRulesFormulasTest, RadarReachesItsMaximumOnceTheLevelIsCovered)
{
    // Level 3 asks for 10 + 2 x 2 = 14 radar. Each point short of that takes 1 off the maximum
    // range: 11 radar gives 500 - 3 = 497. The per-level part starts above level 1, where 10 is
    // enough.
    rules.radarForMaxRangeBase = 10;
    rules.radarForMaxRangePerLevel = 2;
    rules.minRadarRange = 100;
    rules.maxRadarRange = 500;
    EXPECT_FLOAT_EQ(rules.getRadarRange(14, 3), 500.0f);
    EXPECT_FLOAT_EQ(rules.getRadarRange(11, 3), 497.0f);
    EXPECT_FLOAT_EQ(rules.getRadarRange(0, 3), 486.0f);
    EXPECT_FLOAT_EQ(rules.getRadarRange(10, 1), 500.0f);
    // Now 105 - 14 = 91 would fall below the minimum range, which takes over.
    rules.maxRadarRange = 105;
    EXPECT_FLOAT_EQ(rules.getRadarRange(0, 3), 100.0f);
}

// ---- World ----

class FakeWorld : public RulesWorldView {
  public:
    // Notes what was asked for and answers with a point that no start tile in these tests
    // produces, so a test can tell which source the position came from.
    Vector2 getLevelStartPosition(int level, const String& suffix) const override
    {
        asked = level;
        askedSuffix = suffix;
        return Vector2(33, 44);
    }
    bool isSecretLevel(int level) const override { return level == 2; }
    // Mutable because the interface methods are const but still have to record their arguments.
    // The initial values differ from a real request for level 0 with an empty suffix, so a call
    // that never came can't pass for one.
    mutable int asked = -1;
    mutable String askedSuffix = "unset";
};

TEST_F(GameRulesFormulasTest, OutOfLevelMeasuresFromTheLevelCentre)
{
    // Lives on the stack of this test while the rules outlast it in the fixture, so the view is
    // taken away again before the test ends.
    FakeWorld world;
    rules.setWorldView(&world);
    rules.halfLevelWidth = 128;
    rules.halfLevelHeight = 64;
    rules.outOfSecretLevelDistance = 20;
    // Half the width and height give the centre, (128, 64). The first two points are 15 away from
    // it, between the normal limit of 10 and the secret one of 20; the third is 30 away and beyond
    // both.
    const Position far(1, Vector2(128 + 15, 64));
    const Position farInSecret(2, Vector2(128, 64 - 15));
    const Position fartherInSecret(2, Vector2(128 + 30, 64));

    rules.outOfLevelDistance = 0; // switched off, in secret levels too
    EXPECT_FALSE(rules.isOutOfLevel(far));
    EXPECT_FALSE(rules.isOutOfLevel(fartherInSecret));

    rules.outOfLevelDistance = 10;
    EXPECT_TRUE(rules.isOutOfLevel(far));
    // Offsets of 6 and 8 make a distance of exactly 10, which still counts as inside.
    EXPECT_FALSE(rules.isOutOfLevel(Position(1, Vector2(128 + 6, 64 + 8)))); // exactly 10
    EXPECT_FALSE(rules.isOutOfLevel(farInSecret));
    EXPECT_TRUE(rules.isOutOfLevel(fartherInSecret));

    rules.setWorldView(nullptr); // no world: no secret levels
    EXPECT_TRUE(rules.isOutOfLevel(farInSecret));
}

TEST_F(GameRulesFormulasTest, NightAndDayColoursThroughSunriseAndSunset)
{
    // All four keys at 0: only the instant 0 is not night.
    EXPECT_FALSE(rules.isNightTime(0));
    // Times on either side of the single instant are night, so both comparisons have to be strict.
    EXPECT_TRUE(rules.isNightTime(0.1f));
    EXPECT_TRUE(rules.isNightTime(-0.1f));
    const Color day(1, 1, 1);
    const Color night(0, 0, 0.5f);
    // Sunrise and sunset have no length here, so blending must not divide by their duration. The
    // finished sunrise wins and the colour is that of day.
    Color atZero = rules.getDayNightColor(0, day, night); // zero-length transitions
    EXPECT_EQ(atZero, day);

    // Night covers the times before 6 and after 20, with both limits excluded: at 6 and at 20 it
    // isn't night, although the colour there is still the full night colour. Halfway through a
    // transition, at 7 or 19, the two are mixed evenly, so blue is (1 + 0.5) / 2 = 0.75.
    rules.sunriseStart = 6;
    rules.sunriseEnd = 8;
    rules.sunsetStart = 18;
    rules.sunsetEnd = 20;
    struct Case {
        float time;
        bool night;
        Color color;
    } cases[] = {
        {3, true, night},   {6, false, night},    {7, false, Color(0.5f, 0.5f, 0.75f)},
        {8, false, day},    {12, false, day},     {19, false, Color(0.5f, 0.5f, 0.75f)},
        {20, false, night}, {20.5f, true, night},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rules.isNightTime(c.time), c.night) << c.time;
        Color color = rules.getDayNightColor(c.time, day, night);
        EXPECT_FLOAT_EQ(color.r, c.color.r) << c.time;
        EXPECT_FLOAT_EQ(color.g, c.color.g) << c.time;
        EXPECT_FLOAT_EQ(color.b, c.color.b) << c.time;
    }

    rules.sunsetStart = rules.sunsetEnd = 18; // an instant sunset
    Color sunset = rules.getDayNightColor(18, day, night);
    EXPECT_EQ(sunset, night);
}

TEST_F(GameRulesFormulasTest, StartPositionFromTheStartTileOrTheWorld)
{
    // The two axes differ: x is the tile times its size, 3 x 4 = 12, but y counts one tile less,
    // (5 - 1) x 4 = 16. The tile itself is reported unchanged.
    rules.tileSize = 4;
    rules.startTileX = 3;
    rules.startTileY = 5;
    Position start = rules.getStartPosition();
    EXPECT_EQ(start.level, 0);
    EXPECT_FLOAT_EQ(start.x, 12.0f);
    EXPECT_FLOAT_EQ(start.y, 16.0f);
    EXPECT_TRUE(start.neighborLevelFlag);
    int x = 0, y = 0;
    rules.getStartTile(x, y);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 5);

    // Needs both the flag and a world. The world is then asked for level 0 without a suffix, and
    // its point replaces the tile.
    rules.useLevelStartPosition = true;
    FakeWorld world;
    rules.setWorldView(&world);
    start = rules.getStartPosition();
    EXPECT_EQ(world.asked, 0);
    EXPECT_EQ(world.askedSuffix, "");
    EXPECT_FLOAT_EQ(start.x, 33.0f);
    EXPECT_FLOAT_EQ(start.y, 44.0f);

    // The flag is still set, but there is no world to ask. The start tile serves as the fallback,
    // and exactly one warning tells of it.
    LogCapture log;
    rules.setWorldView(nullptr);
    start = rules.getStartPosition();
    EXPECT_FLOAT_EQ(start.x, 12.0f);
    EXPECT_EQ(log.count(LogWarningLevel), 1);
}

TEST_F(GameRulesFormulasTest, DefaultEquipedLocationOnlyForItemsWithoutAFixedSlot)
{
    // Runs one past each end of the enumeration. Types with a slot of their own answer -1, and all
    // others, undefined ones included, answer 34. Head to secondary hand is tested as a range, so
    // a type inserted between them would count as fixed here.
    for (int type = -1; type <= ItemTypeCount; ++type) {
        bool fixed = (type >= ItemTypeHead && type <= ItemTypeHandSecondary) || type == ItemTypeHandBoth ||
                     type == ItemTypeRanged;
        EXPECT_EQ(rules.getDefaultEquipedLocation(type), fixed ? -1 : 34) << type;
    }
    EXPECT_EQ(rules.getDefaultEquipedLocation(ItemTypeHandEither), 34);
}

TEST_F(GameRulesFormulasTest, WorldTablesAndLevelScaledWeights)
{
    rules.difficultyMonsterLevelStart[WorldDifficultyLevelUltimate] = 50;
    rules.difficultyMonsterLevelEnd[WorldDifficultyLevelUltimate] = 74;
    EXPECT_EQ(rules.getDifficultyMonsterLevelStart(WorldDifficultyLevelUltimate), 50);
    EXPECT_EQ(rules.getDifficultyMonsterLevelEnd(WorldDifficultyLevelUltimate), 74);
    // The per-level part counts levels above one: level 4 gives 1.5 + 3 x 0.5 = 3, and level 0
    // keeps the base, whose 1.5 comes back as 2.
    rules.alternativeWeightBase = 1.5f;
    rules.alternativeWeightPerLevel = 0.5f;
    EXPECT_EQ(rules.getAlternativeWeight(0), 2);
    EXPECT_EQ(rules.getAlternativeWeight(4), 3);
}

// ---- Texts ----

class GameRulesTextsTest : public GameRulesFormulasTest {
  protected:
    void SetUp() override
    {
        // The base fixture's preparation would otherwise be skipped, because this override hides
        // it.
        GameRulesFormulasTest::SetUp();
        // Each entry carries just the keys that one branch of the name or colour rules looks at.
        // BlasterGood has no name of its own and takes the one of Blaster through its Base key.
        const char* const text = "Blaster\n{\n    Name \"Blaster\"\n}\n"
                                 "BlasterGood\n{\n    Base Blaster\n    QualityName QualityGood\n"
                                 "    TechVersion 3\n}\n"
                                 "Relic\n{\n    Name \"Old Relic\"\n    TechVersion 22\n}\n"
                                 "Charm\n{\n    UseOnPickup 1\n}\n"
                                 "Key\n{\n    KeyName Gate\n}\n"
                                 "Grenade\n{\n    CanBeUsed 1\n    Weapon 1\n}\n"
                                 "Wand\n{\n    CanBeUsed 1\n    Weapon 1\n    InfiniteUses 1\n}\n";
        // Sets up the global database that entry() and the parsing below work on, so it has to
        // come first; TearDown removes it again, giving every test its own.
        createDatabase();
        gDatabase->loadSubDatabase("items.gdb", DbTypeNone, 3, -1);
        gDatabase->parseText(reinterpret_cast<const unsigned char*>(text),
                             static_cast<int>(std::char_traits<char>::length(text)));
        // Gives each rarity a colour of its own from 100 up, clear of the fixed codes 0 and 61, so
        // that a result shows whether it came from the rarity or from a special case.
        for (int rarity = 0; rarity < ItemRarityCount; ++rarity)
            rules.itemColor[rarity] = getColorCode(100 + rarity);
    }

    void TearDown() override { destroyDatabase(); }

    // The entry belongs to the database, so the pointer is good only until TearDown.
    DatabaseEntry* entry(const char* name) { return gDatabase->findEntry(name); }
};

TEST_F(GameRulesTextsTest, ItemNameCarriesItsQualityAndTechVersion)
{
    // Checked as fatal, since the expectation that follows would otherwise report a parsing
    // problem as a wrong name.
    ASSERT_NE(entry("BlasterGood"), nullptr);
    // The quality is put in front as a localization token and the tech version behind as a Roman
    // numeral. The parts are optional: Blaster has neither. Version 22 has no numeral available
    // and shows a question mark.
    EXPECT_EQ(rules.getItemQualityName(entry("BlasterGood")), "$$QualityGood$$ Blaster III");
    EXPECT_EQ(rules.getItemQualityName(entry("Blaster")), "Blaster");
    EXPECT_EQ(rules.getItemQualityName(entry("Relic")), "Old Relic ?");
    EXPECT_EQ(rules.getItemQualityName(nullptr), "");
}

TEST_F(GameRulesTextsTest, ItemColourByTypeUseAndRarity)
{
    // Bags, potions and technology get colour 0 whatever their rarity. The flags of the entry
    // matter just for the type Other: use on pickup or a usable weapon gives 61 and a key gives 0,
    // but infinite uses bring the rarity colour back. Other without an entry also falls back to
    // its rarity.
    struct Case {
        int rarity, type;
        const char* entryName;
        int color;
    } cases[] = {
        {ItemRarityRare, ItemTypeBag, nullptr, 0},
        {ItemRarityRare, ItemTypePotion, "Charm", 0},
        {ItemRarityRare, ItemTypeTechnology, nullptr, 0},
        {ItemRarityRare, ItemTypeHead, "Charm", 100 + ItemRarityRare}, // flags count only for Other
        {ItemRarityRare, ItemTypeOther, nullptr, 100 + ItemRarityRare},
        {ItemRarityRare, ItemTypeOther, "Charm", 61},
        {ItemRarityRare, ItemTypeOther, "Key", 0},
        {ItemRarityRare, ItemTypeOther, "Grenade", 61},
        {ItemRarityUnique, ItemTypeOther, "Wand", 100 + ItemRarityUnique},
        {ItemRarityUnique, ItemTypeOther, "Blaster", 100 + ItemRarityUnique},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rules.getItemColorCode(c.rarity, c.type, c.entryName ? entry(c.entryName) : nullptr),
                  getColorCode(c.color))
            << c.type << " " << (c.entryName ? c.entryName : "-");
}

TEST_F(GameRulesTextsTest, TreatyAndTradeRouteTextsAreColouredTokens)
{
    rules.treatyColor[CovenantTreatyPeace] = 5;
    rules.treatyColor[CovenantTreatyWar] = 1;
    // Each text is a colour code, the token and code 145 after it, so the colour doesn't run on
    // into whatever text follows.
    const String peace = getColorCode(5) + "$$TreatyPeace$$" + getColorCode(145);
    EXPECT_EQ(rules.getTreatyText(CovenantTreatyPeace), peace);
    EXPECT_EQ(rules.getTreatyDescription(CovenantTreatyPeace), peace + "\n\n$$TreatyPeaceDesc$$");
    const String war = getColorCode(1) + "$$TreatyWar$$" + getColorCode(145);
    // War has no description token, yet the heading and the blank line after it remain.
    EXPECT_EQ(rules.getTreatyDescription(CovenantTreatyWar), war + "\n\n");
    EXPECT_EQ(rules.getTreatyDescription(CovenantTreatyAlliance),
              rules.getTreatyText(CovenantTreatyAlliance) + "\n\n$$TreatyAllianceDesc$$");

    rules.tradeRouteColor[TradeRouteLarge] = 7;
    rules.tradeRoutes[TradeRouteLarge] = {true, 40, 0.25f, 2.5f};
    const String large = getColorCode(7) + "$$TradeRouteLarge$$" + getColorCode(145);
    EXPECT_EQ(rules.getTradeRouteText(TradeRouteLarge), large);
    const String description = rules.getTradeRouteDescription(TradeRouteLarge);
    EXPECT_EQ(description.substr(0, large.size() + 2), large + "\n\n");
    // The heading and its two line breaks are cut off so that the key can be compared alone. The
    // share is passed as a percentage, 0.25 as 25, and the arguments must keep the order start,
    // share, hourly increase.
    EXPECT_EQ(description.substr(large.size() + 2),
              LocalizationSystem::makeKey("TradeRouteDescLarge", "%.0f %.0f%% %.1f", 40.0, 25.0, 2.5));
}

TEST_F(GameRulesTextsTest, EffectAndSoundNamesAreCopied)
{
    rules.combatEffect[AttackSoundTypeBlock] = "BlockSpark";
    rules.attackSound[AttackSoundTypeHitArmorBig] = "Clang";
    rules.combatElementalEffect[DamageTypeFire] = "Flames";
    rules.monsterColor[MonsterRarityBoss] = getColorCode(9);
    rules.itemColorType[ItemRaritySet] = 42;
    // Starts with old content and is reused for each call, to show that a getter replaces the
    // text. The sound left unset must therefore clear "Clang", not leave it standing.
    String out = "old";
    rules.getCombatEffectName(AttackSoundTypeBlock, out);
    EXPECT_EQ(out, "BlockSpark");
    rules.getAttackSoundName(AttackSoundTypeHitArmorBig, out);
    EXPECT_EQ(out, "Clang");
    rules.getAttackSoundName(AttackSoundTypeNormalHit, out);
    EXPECT_EQ(out, "");
    EXPECT_EQ(rules.getCombatElementalEffect(DamageTypeFire), "Flames");
    EXPECT_EQ(rules.getMonsterRarityColorCode(MonsterRarityBoss), getColorCode(9));
    EXPECT_EQ(rules.getItemRarityColorType(ItemRaritySet), 42);
    EXPECT_EQ(rules.getItemRarityColorCode(ItemRarityRare), getColorCode(100 + ItemRarityRare));
}

TEST_F(GameRulesFormulasTest, PlanetChestCopiesOneElementOfEachList)
{
    // Four parallel lists describe the chests, and one index must select the same position in each
    // of them.
    rules.planetChestName = {"Cache", "Vault"};
    rules.planetChestRequiredStatusEffect = {"", "Scanner"};
    rules.planetChestText = {"CacheText", "VaultText"};
    rules.planetChestChance = {0.5f, 0.25f};
    String name, effect, text;
    float chance = 0;
    rules.getPlanetChest(1, name, effect, text, chance);
    EXPECT_EQ(name, "Vault");
    EXPECT_EQ(effect, "Scanner");
    EXPECT_EQ(text, "VaultText");
    EXPECT_FLOAT_EQ(chance, 0.25f);

    // The index is one past the end. The outputs still hold the vault's values at this point, so
    // the empty name and the chance of 0 prove that they are reset, with a single error logged.
    LogCapture log;
    rules.getPlanetChest(2, name, effect, text, chance);
    EXPECT_EQ(name, "");
    EXPECT_FLOAT_EQ(chance, 0.0f);
    EXPECT_EQ(log.count(LogErrorLevel), 1);
}

// ---- Formulas over loaded definitions ----

class GameRulesDefinitionFormulasTest : public RulesPackFixture {
  protected:
    void createPack()
    {
        // Scout and Moon share an archetype and differ in the planet type, while DockWorker
        // belongs to an archetype marked as Npc; this isolates the reasons for refusing
        // experience. A hard goal factor of 2 doubles the experience per level above the player,
        // and the cap allows one such level.
        createRules(
            {{"Classes.gdb", "Class",
              "ClassPilot\n{\n    Type Class\n    Name \"$$PilotTitle$$\"\n}\n"
              "ClassMonsterGeneric\n{\n    Type Class\n    Name Generic\n}\n"},
             {"Planets.gdb", "PlanetType", "Rocky\n{\n    Type PlanetType\n}\n"},
             {"Archetypes.gdb", "MonsterArchetype",
              "Raider\n{\n    Type MonsterArchetype\n    Class ClassPilot\n    XpMult 1.5\n}\n"
              "Dockhand\n{\n    Type MonsterArchetype\n    Class ClassPilot\n    XpMult 2\n    Npc 1\n}\n"},
             {"Monsters.gdb", "MonsterType",
              "RaiderScout\n{\n    Type MonsterType\n    Archetype Raider\n}\n"
              "DockWorker\n{\n    Type MonsterType\n    Archetype Dockhand\n}\n"
              "Moon\n{\n    Type MonsterType\n    Archetype Raider\n    PlanetType Rocky\n}\n"}},
            "    HardGoalEachLevel 2\n    EasyGoalEachLevel 0.5\n    MaxXpLevelDiff 1\n");
    }

    // Remembers the monster type as a character's record does.
    Stats remembered(const char* typeName, int monsterLevel, int extraLevel, int playerLevel)
    {
        Stats stats;
        stats.setSize(CharacterFunStatCount);
        // Without a type name a null monster type is passed on, which is how "no monster" gets
        // recorded.
        gGameRules->storeMonsterReference(typeName ? gGameRules->findMonsterType(typeName) : nullptr,
                                          monsterLevel, extraLevel, playerLevel, stats,
                                          CharacterFunStatStrongestMonsterDefeated);
        return stats;
    }
};

TEST_F(GameRulesDefinitionFormulasTest, MonsterXpUsesTheArchetypeMultiplier)
{
    createPack();
    const MonsterType* scout = gGameRules->findMonsterType("RaiderScout");
    ASSERT_NE(scout, nullptr);
    // An equal monster gives 100 x 1.5 = 150. In the next call level 4 plus 2 extra is three
    // levels above the player: capped to one it doubles to 300, uncapped it is 150 x 2 x 2 x 2 =
    // 1200.
    EXPECT_EQ(gGameRules->getMonsterXp(3, 3, 0, scout, true), 150);
    EXPECT_EQ(gGameRules->getMonsterXp(3, 4, 2, scout, true), 300); // capped at one level above
    EXPECT_EQ(gGameRules->getMonsterXp(3, 4, 2, scout, false), 1200);
    EXPECT_EQ(gGameRules->getMonsterXp(3, 3, 0, nullptr, true), 0);
}

TEST_F(GameRulesDefinitionFormulasTest, StoredMonsterXpSkipsNothingPlanetsAndNpcs)
{
    createPack();
    // The slot that holds the id; the packed levels are found from it, so storing and reading have
    // to name the same one.
    const int first = CharacterFunStatStrongestMonsterDefeated;
    Stats scout = remembered("RaiderScout", 5, 1, 4);
    EXPECT_EQ(scout.get(first), gDatabase->findEntry("RaiderScout")->getId());
    // With the player's level (4) and the cap: two levels above, capped to one.
    EXPECT_EQ(gGameRules->getStoredMonsterXp(scout, first, true), 300);
    // Without: player level 1 and no cap, five levels above.
    EXPECT_EQ(gGameRules->getStoredMonsterXp(scout, first, false), 150 * 32);

    // A missing type is stored as -1, not 0, and reading it back gives no experience. The planet
    // and the Npc give none either, although their types are found and their archetypes have
    // multipliers above 1.
    EXPECT_EQ(remembered(nullptr, 5, 0, 4).get(first), -1);
    EXPECT_EQ(gGameRules->getStoredMonsterXp(remembered(nullptr, 5, 0, 4), first, true), 0);
    EXPECT_EQ(gGameRules->getStoredMonsterXp(remembered("Moon", 5, 0, 4), first, true), 0);
    EXPECT_EQ(gGameRules->getStoredMonsterXp(remembered("DockWorker", 5, 0, 4), first, true), 0);
}

TEST_F(GameRulesDefinitionFormulasTest, ClassTitlesAndMonsterClassNames)
{
    createPack();
    // Indexes are looked up by entry name, so the expectations don't depend on the order in which
    // the classes were loaded.
    const int pilot = gGameRules->getCharacterClassIndex("ClassPilot");
    const int generic = gGameRules->getCharacterClassIndex("ClassMonsterGeneric");
    EXPECT_EQ(gGameRules->getClassTitle(pilot, false), "$$PilotTitle$$");
    // The flag strips the $$ marks from the title, leaving the bare key. An index that doesn't
    // exist gives an empty title.
    EXPECT_EQ(gGameRules->getClassTitle(pilot, true), "PilotTitle");
    EXPECT_EQ(gGameRules->getClassTitle(99, false), "");
    // Made from the entry name without its leading "Class", not from the Name key, which would
    // give "Generic" here and the title token for the pilot.
    EXPECT_EQ(gGameRules->getMonsterClassName(generic), "MonsterGeneric");
    EXPECT_EQ(gGameRules->getMonsterClassName(pilot), "Pilot");
    EXPECT_EQ(gGameRules->getMonsterClassName(-1), "");
    EXPECT_EQ(gGameRules->getGenericMonsterClassIndex(), generic);
    // Makes sure the lookup above can't succeed merely by answering a default index of 0.
    EXPECT_NE(generic, 0);
}

} // namespace
