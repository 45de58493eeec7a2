// The shared covenant's relation records, treaties and their hooks, the
// relation cap and the powers.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "rules/CovenantDefinition.h"
#include "rules/GameRules.h"
#include "shared/covenants/CovenantBase.h"

#include "../support/RulesTestSystems.h"
#include "../support/ScopedValue.h"

namespace {

// Counts the change hooks.
class HookedCovenant : public CovenantBase {
  public:
    // Both hooks append in call order, so a test can count the calls and read which covenant and
    // which value each one carried.
    void onTreatyChanged(int index, CovenantTreaty treaty) override { treaties.push_back({index, treaty}); }
    void onTradeRouteChanged(int index, TradeRoute route) override { routes.push_back({index, route}); }
    std::vector<std::pair<int, int>> treaties;
    std::vector<std::pair<int, int>> routes;
};

// Gives each test two covenants: own at index 0 and other at index 1, so own's record about other
// is record 1 and its record about itself is record 0. The definitions are declared before the
// covenants that point to them, so they are destroyed later.
class CovenantBaseTest : public testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(engine.start(TestSystem::Rules, shippedPack()));
        // Pacts need 70, 80 and 90; 10 more may be reached above the next one.
        ownDefinition.relationForNonAggresionPact = 60.0f;
        ownDefinition.relationForMutualProtectionPact = 70.0f;
        ownDefinition.relationForAlliance = 90.0f;
        // Added on top of the next threshold. With 60, 70 and 90 set above, the caps the tests
        // expect are 70, 80 and 100, and the hardest peace threshold of 30 gives 40.
        ownDefinition.maxRelationAboveMinNeeded = 10.0f;
        ownDefinition.relationForPeaceTreaty[CovenantDifficultyLevelVeryHard] = 30.0f;
        own.definition = &ownDefinition;
        own.covenantIndex = 0;
        other.definition = &otherDefinition;
        other.covenantIndex = 1;
    }

    TestEngine engine;
    CovenantDefinition ownDefinition;
    CovenantDefinition otherDefinition;
    HookedCovenant own;
    HookedCovenant other;
};

TEST_F(CovenantBaseTest, RecordsAreMadeOnDemandUpTo31)
{
    // Asking about covenant 5 creates the records 0 to 5, which makes six, and a new relation
    // starts at 50. Even a plain read can therefore grow the list; hasMet is the exception checked
    // below.
    EXPECT_FLOAT_EQ(own.getRelation(5), 50.0f);
    EXPECT_EQ(own.getNumRelations(), 6);
    EXPECT_FALSE(own.hasMet(5));
    EXPECT_TRUE(own.hasMet(0)) << "a covenant knows itself once it has a record";
    EXPECT_FALSE(own.hasMet(6)) << "hasMet makes no record";
    EXPECT_EQ(own.getNumRelations(), 6);

    // Out of range: the neutral answers, no records, writes dropped.
    HookedCovenant fresh;
    // These values lie just below, just above and far above the valid range 0 to 31. The answers
    // differ from those of a new record: Peace and a relation of 0, instead of Unknown and 50.
    for (int index : {-1, 32, 1000}) {
        EXPECT_EQ(fresh.getTreaty(index), CovenantTreatyPeace) << index;
        EXPECT_EQ(fresh.getTradeRoute(index), TradeRouteNone) << index;
        EXPECT_FLOAT_EQ(fresh.getRelation(index), 0.0f) << index;
        EXPECT_TRUE(fresh.getTreatyTime(index) == Time()) << index;
        fresh.setTreaty(index, CovenantTreatyWar);
        fresh.setRelation(index, 10.0f);
    }
    EXPECT_EQ(fresh.getNumRelations(), 0);
    EXPECT_TRUE(fresh.treaties.empty());
    // The last valid index. Reading it fills the list to its full 32 records.
    EXPECT_EQ(fresh.getTreaty(31), CovenantTreatyUnknown);
    EXPECT_EQ(fresh.getNumRelations(), 32);
}

TEST_F(CovenantBaseTest, ARiseStopsAtTheCapAndAFallAtZero)
{
    // With no treaty the cap is what a non-aggression pact needs plus 10: 70.
    struct Case {
        const char* name;
        float start;
        float change;
        float result;
    } cases[] = {
        {"above the cap a rise changes nothing", 80.0f, 5.0f, 80.0f},
        {"above the cap a fall still falls", 80.0f, -5.0f, 75.0f},
        {"a rise stops at the cap", 60.0f, 25.0f, 70.0f},
        {"below the cap a rise is whole", 40.0f, 10.0f, 50.0f},
        {"a fall stops at zero", 50.0f, -200.0f, 0.0f},
    };
    // setRelation stores the start value without regard to the cap, which is how 80 can stand
    // above 70. Only changeRelation applies the cap, and it never pulls a higher value down: 80 +
    // 5 stays 80, while 60 + 25 = 85 stops at 70.
    for (const Case& c : cases) {
        own.setRelation(1, c.start);
        own.changeRelation(&other, c.change);
        EXPECT_FLOAT_EQ(own.getRelation(1), c.result) << c.name;
    }
    own.setRelation(1, 150.0f);
    EXPECT_FLOAT_EQ(own.getRelation(1), 100.0f) << "a stored relation stays within 0..100";
}

TEST_F(CovenantBaseTest, TheCapFollowsTheTreatyInForce)
{
    // Used as it is, without the extra 10 the treaty caps get. The game rules are global, so the
    // value is replaced only for this scope.
    ScopedValue<float> ancientCap(gGameRules->ancientMaxRelation, 40.0f);
    struct Case {
        const char* name;
        int treaty;
        float cap;
    } cases[] = {
        {"no treaty: the first pact's need", CovenantTreatyNone, 70.0f},
        {"non-aggression: the protection pact's need", CovenantTreatyNonAggressionPact, 80.0f},
        {"protection: the alliance's need", CovenantTreatyMutualProtectionPact, 100.0f},
        {"alliance", CovenantTreatyAlliance, 100.0f},
        {"war: the hardest peace need", CovenantTreatyWar, 40.0f},
        {"raid counts as war", CovenantTreatyRaid, 40.0f},
    };
    // Each treaty caps the relation at the need of the next pact plus 10: 60 + 10, 70 + 10, 90 +
    // 10. War and raid use the peace need for the hardest difficulty, 30 + 10 = 40. The extra room
    // lets a relation reach the next pact's threshold and go a little past it.
    for (const Case& c : cases) {
        own.setTreaty(1, c.treaty);
        EXPECT_FLOAT_EQ(own.getMaxRelation(&other), c.cap) << c.name;
    }
    // Back to peace first, where the treaty cap would be 70. The 40 below can then come only from
    // the ancient cap and not from the war cap, which has the same value.
    own.setTreaty(1, CovenantTreatyPeace);
    ownDefinition.ancient = true;
    EXPECT_FLOAT_EQ(own.getMaxRelation(&other), 40.0f) << "an ancient covenant toward a young one";
    otherDefinition.ancient = true;
    EXPECT_FLOAT_EQ(own.getMaxRelation(&other), 70.0f) << "two ancient covenants";
    // No partner gives 0, but a partner without a definition gives the full 100, although own is
    // still ancient and at peace.
    EXPECT_FLOAT_EQ(own.getMaxRelation(nullptr), 0.0f);
    other.definition = nullptr;
    EXPECT_FLOAT_EQ(own.getMaxRelation(&other), 100.0f);
}

TEST_F(CovenantBaseTest, TreatyAndRouteHooksRunOncePerChange)
{
    own.setTreaty(2, CovenantTreatyWar);
    // Repeating the treaty already in force is not a change, so the hook count stays at 1.
    own.setTreaty(2, CovenantTreatyWar);
    ASSERT_EQ(own.treaties.size(), 1u);
    EXPECT_EQ(own.treaties[0], std::make_pair(2, static_cast<int>(CovenantTreatyWar)));
    EXPECT_TRUE(own.getTreatyTime(2) == Time());

    Time signedAt;
    signedAt.set(3, 4, 5, 6.0f);
    own.setTreaty(3, CovenantTreatyAlliance, signedAt, true);
    // The last argument silences only the hook; the new treaty and its time are still stored.
    EXPECT_EQ(own.treaties.size(), 1u) << "a silent change runs no hook";
    EXPECT_EQ(own.getTreaty(3), CovenantTreatyAlliance);
    EXPECT_TRUE(own.getTreatyTime(3) == signedAt);
    own.setTreaty(3, CovenantTreatyPeace, signedAt, false);
    EXPECT_EQ(own.treaties.size(), 2u);

    own.setTradeRoute(4, TradeRouteLarge, signedAt);
    // Same route, no time given. Because nothing changes, the time of the first call is kept and
    // not reset to an empty one.
    own.setTradeRoute(4, TradeRouteLarge);
    ASSERT_EQ(own.routes.size(), 1u);
    EXPECT_TRUE(own.getTradeRouteTime(4) == signedAt);
    // No treaty was set with covenant 4, so the route alone is enough for this answer.
    EXPECT_TRUE(own.hasPactOrTradeRoute(4));
}

TEST_F(CovenantBaseTest, TreatyQuestionsAndTheDestroyedFlag)
{
    // Index 0 is own's record about itself. isEnemy leaves it out, while isAtWar goes through the
    // records without that exception.
    own.setTreaty(0, CovenantTreatyWar);
    own.setTreaty(1, CovenantTreatyCeasefire);
    own.setTreaty(2, CovenantTreatyAlliance);
    own.setTreaty(3, CovenantTreatyNonAggressionPact);
    EXPECT_FALSE(own.isEnemy(0, true)) << "never an enemy of itself";
    // The flag decides whether a ceasefire still counts as hostile.
    EXPECT_FALSE(own.isEnemy(1, false));
    EXPECT_TRUE(own.isEnemy(1, true));
    EXPECT_TRUE(own.isAllied(2));
    // A non-aggression pact is a pact but not an alliance, so the two questions have to stay
    // separate.
    EXPECT_FALSE(own.isAllied(3));
    EXPECT_TRUE(own.hasPact(3));
    EXPECT_TRUE(own.isAtWar()) << "its own record counts for the war question";
    // The records stay as they were; the flag alone turns these three answers to false.
    own.destroyed = true;
    EXPECT_FALSE(own.isAllied(2));
    EXPECT_FALSE(own.hasPact(3));
    EXPECT_FALSE(own.isEnemy(1, true));
}

TEST_F(CovenantBaseTest, TreatyFiltersPassTheFriendlierTreaties)
{
    using C = CovenantBase;
    struct Case {
        int level;
        std::vector<int> passing;
    } cases[] = {
        {CovenantTreatyUnknown, {}},
        {CovenantTreatyNone, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {CovenantTreatyPeace, {2, 6, 7, 8}},
        {CovenantTreatyWar, {2, 3, 6, 7, 8}},
        {CovenantTreatyRaid, {2, 3, 4, 6, 7, 8}},
        {CovenantTreatyCeasefire, {}},
        {CovenantTreatyNonAggressionPact, {6, 7, 8}},
        {CovenantTreatyMutualProtectionPact, {7, 8}},
        {CovenantTreatyAlliance, {8}},
        {CovenantTreatyGiveBribe, {}},
    };
    // Each list holds the treaty values that pass a level, in the ascending order in which the
    // loop finds them. The filter is no plain number comparison: Peace lets 2, 6, 7 and 8 through
    // but not 3, 4 or 5. The value 5 and the values from 9 up pass only at level None, and the
    // levels Unknown, Ceasefire and GiveBribe pass nothing.
    for (const Case& c : cases) {
        std::vector<int> passing;
        for (int treaty = 0; treaty < CovenantTreatyCount; ++treaty)
            if (C::treatyMeetsLevel(treaty, c.level))
                passing.push_back(treaty);
        EXPECT_EQ(passing, c.passing) << "level " << c.level;
    }
}

TEST_F(CovenantBaseTest, PowersAreWeightedAndRounded)
{
    // Held through pointers so that the replaced multipliers last until the end of the test and
    // not just for one turn of the loop. The loop takes references because the rules' own array
    // has to change.
    std::vector<std::unique_ptr<ScopedValue<float>>> mults;
    for (float& mult : gGameRules->covenantPowerMult)
        mults.push_back(std::make_unique<ScopedValue<float>>(mult, 0.5f));
    const CovenantPower powers[] = {CovenantPowerHouse, CovenantPowerInfluence, CovenantPowerPeople,
                                    CovenantPowerItems, CovenantPowerLifestone};
    for (CovenantPower power : powers)
        own.setPower(power, 1);
    // Five powers of 1, each weighted by 0.5, add up to 2.5. The sum is rounded, not the single
    // parts: five halves rounded up one by one would give 5.
    EXPECT_EQ(own.getTotalPower(), 3) << "2.5 rounds up";
    EXPECT_EQ(own.getStat(CovenantStatHouse), 1);
    EXPECT_EQ(own.getStat(CovenantStatAbsoluteInfluence), 1);
    EXPECT_EQ(own.getStat(CovenantStatLifeStone), 1);

    own.setInfluenceComponent(TransferredInfluence, 7);
    EXPECT_EQ(own.getStat(CovenantStatInfluenceTransferred), 7);
    EXPECT_EQ(own.getStat(CovenantStatMaxNPCs), 4);
    EXPECT_EQ(own.getStat(CovenantStatMaxLifeStone), 100);
    // One below the first stat and one past the last both read as 0.
    EXPECT_EQ(own.getStat(-1), 0);
    EXPECT_EQ(own.getStat(CovenantStatCount), 0);

    own.setStat(CovenantStatMoney, 2147483000);
    // The sum would be 2147484000, which is 353 more than an int can hold.
    own.addMoney(1000);
    EXPECT_EQ(own.getStat(CovenantStatMoney), 2147483647) << "money stops at the end of the int range";
}

TEST_F(CovenantBaseTest, IncomeIsTaxesAndRoutesLessGuards)
{
    // A covenant whose route to covenant 2 brings 5 and whose taxes are 0.
    class RouteCovenant : public CovenantBase {
      public:
        int getTradeRouteIncome(int, int index, TradeRoute route, const Time&) const override
        {
            // The 100 is a marker: had any other covenant or route size been asked for, the total
            // would be far too large.
            return index == 2 && route == TradeRouteSmall ? 5 : 100;
        }
    } covenant;
    covenant.setTradeRoute(2, TradeRouteSmall);
    covenant.setStat(CovenantStatGuardCosts, 2);
    {
        // Guard costs of 2 come off the route's 5, so the income is 3 above the taxes. The inner
        // block ends this override before the opposite one starts below.
        ScopedValue<bool> taxes(gGameRules->useTaxes, true);
        EXPECT_EQ(covenant.getIncome(), covenant.getTaxes() + 5 - 2);
        EXPECT_EQ(covenant.getTradeRouteIncomeWith(2), 5);
        // No route exists with covenant 3, so the answer is 0 and not the override's 100.
        EXPECT_EQ(covenant.getTradeRouteIncomeWith(3), 0) << "no route, no income";
    }
    ScopedValue<bool> noTaxes(gGameRules->useTaxes, false);
    // Switching taxes off makes the whole income 0; the route's 5 and the guard costs of 2 drop
    // out too.
    EXPECT_EQ(covenant.getIncome(), 0);
}

TEST_F(CovenantBaseTest, DefinitionLookUpsAndNames)
{
    HookedCovenant bare;
    // Without a definition the look-ups give neutral answers: no treaty is allowed, the name is
    // empty and the colour is 0.
    EXPECT_FALSE(bare.allowsTreaty(CovenantTreatyPeace));
    EXPECT_EQ(bare.getName(), "");
    EXPECT_EQ(bare.getColor(), 0);
    ownDefinition.name = "Guild";
    ownDefinition.shortName = "G";
    EXPECT_EQ(own.getName(), "Guild");
    EXPECT_EQ(own.getShortName(), "G");
    // A name of its own takes precedence over the one in the definition.
    own.name = "Stars";
    EXPECT_EQ(own.getName(), "Stars");
    EXPECT_TRUE(own.allowsTreaty(CovenantTreatyAlliance));
    // A relation can't exceed 100, so a need of 101 can never be met and marks the treaty as not
    // available.
    ownDefinition.relationForAlliance = 101.0f;
    EXPECT_FALSE(own.allowsTreaty(CovenantTreatyAlliance));

    own.setDefinition("NoSuchCovenant");
    // An unknown name also drops the definition set before, so own no longer points to the
    // fixture's definition.
    EXPECT_EQ(own.definitionIndex, -1);
    EXPECT_EQ(own.getDefinition(), nullptr);
    ASSERT_GT(gGameRules->getNumCovenantDefinitions(), 0);
    const CovenantDefinition* first = gGameRules->getCovenantDefinition(0);
    own.setDefinition(first->getName());
    EXPECT_EQ(own.definitionIndex, 0);
    EXPECT_EQ(own.getDefinitionEntry(), first->getDatabaseEntry());
    // Keeps the destroyer's definition entry and not the covenant itself. This works here because
    // own was just given a definition from the rules; passing null clears the entry again.
    bare.setDestroyedBy(&own);
    EXPECT_EQ(bare.destroyedByEntry, first->getDatabaseEntry());
    bare.setDestroyedBy(nullptr);
    EXPECT_EQ(bare.destroyedByEntry, nullptr);
}

} // namespace
