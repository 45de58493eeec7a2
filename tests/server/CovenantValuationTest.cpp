// What trade items are worth to a covenant: diminishing returns on
// influence and crystals, the gold line against the covenant's wealth, ties
// measured against the relation they need, planets, and the searches for
// the amount that makes a value.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "assets/Database.h"
#include "core/RandomGenerator.h"
#include "rules/CovenantDefinition.h"
#include "rules/GameRules.h"
#include "server/covenants/Covenant.h"
#include "server/game/Game.h"
#include "server/game/SpawnSystem.h"
#include "server/items/Item.h"
#include "server/quests/Quest.h"

#include "../support/LogCapture.h"
#include "../support/PackOverlay.h"
#include "../support/ScopedValue.h"
#include "../support/ServerTestWorld.h"
#include "PlanetTestPack.h"

namespace {

// A covenant whose leader a test chooses.
class ValuingCovenant : public Covenant {
  public:
    // Stays null until a test assigns a leader, so code that asks for one has to cope with a
    // covenant that has none.
    Entity* getLeader() const override { return leader; }
    // The test for a null entry comes first because researchable is null by default: without it,
    // null would equal null and a missing entry would count as a technology the covenant can
    // research.
    bool canResearch(DatabaseEntry* entry) const override { return entry && entry == researchable; }
    Entity* leader = nullptr;
    DatabaseEntry* researchable = nullptr;
};

class CovenantValuationTest : public testing::Test {
  protected:
    // The order of the two additions fixes the indexes the tests rely on: own becomes covenant 0
    // and other covenant 1. In the trade items below, side 0 is therefore own and side 1 is the
    // partner.
    void SetUp() override
    {
        ASSERT_TRUE(world.make());
        own = addCovenant("RaceMeravin");
        other = addCovenant("RaceHraskeld");
        // The tests pick the definition's numbers they need.
        mutableDefinition = const_cast<CovenantDefinition*>(own->definition);
        // A fatal failure in SetUp keeps the test body from running, which matters because def()
        // dereferences this pointer without a check.
        ASSERT_NE(mutableDefinition, nullptr);
    }
    Game& game() { return world.game(); }
    ValuingCovenant* addCovenant(const char* definitionName)
    {
        auto* covenant = world.addCovenant<ValuingCovenant>();
        covenant->setDefinition(definitionName);
        return covenant;
    }
    // Gives write access to the very object that own->definition points at, so a change made here
    // is what own's valuation reads. The tests hold each change in a ScopedValue for as long as
    // they need it.
    CovenantDefinition& def() { return *mutableDefinition; }

    ServerTestWorld world;
    ValuingCovenant* own = nullptr;
    ValuingCovenant* other = nullptr;
    CovenantDefinition* mutableDefinition = nullptr;
};

// A chunk is the given share of the current base, and each full chunk is added to the base before
// the next is cut. At 0.5 and a base of 100 the chunks are 50 of 100, then 75 of 150, then 112 of
// 225: each adds about 0.5 but takes more of the good to fill.
TEST_F(CovenantValuationTest, EachChunkIsMeasuredAgainstAGrowingBase)
{
    ScopedValue<float> pct(def().genericValueChunkPercent, 0.5f);
    // The base starts from what the covenant has, or from the minimum where it has nothing. Should
    // both be 0, the result is 0 and no division takes place.
    struct Case {
        long long amount, have, minimum;
        float expected;
    };
    const Case cases[] = {
        {50, 100, 0, 0.5f},                   // half a chunk of 50
        {125, 100, 0, 1.0f},                  // 50, then 75 against 150
        {150, 100, 0, 1.0f + 25.0f / 225.0f}, // the third chunk would be 112 against 225
        {50, 0, 100, 0.5f},                   // the minimum stands in for what it has
        {0, 100, 0, 0.0f},
        {100, 0, 0, 0.0f}, // nothing to measure against
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.amount << " against " << c.have << " / " << c.minimum);
        // A factor of 1 and a cap of a million leave the bare sum of fractions visible. For 125
        // against 100 that is 50/100 + 75/150 = 1.0. The comparison allows a small tolerance
        // because the fractions are added up in floating point.
        EXPECT_NEAR(own->chunkedValue(c.amount, c.have, c.minimum, 1.0f, 1e6f), c.expected, 1e-5f);
    }
    // Uncapped this would be (0.5 + 0.5 + 25/225) * 2, about 2.22, so the cap of 1.5 applies after
    // the factor and not before it.
    EXPECT_FLOAT_EQ(own->chunkedValue(150, 100, 0, 2.0f, 1.5f), 1.5f) << "the cap";
}

// A chunk that would be below 1 never grows the base: the rule values the
// rest as one fraction rather than looping for ever.
TEST_F(CovenantValuationTest, AChunkBelowOneEndsWithOneLastFraction)
{
    // A thousandth of the base 10 is 0.01, less than one whole unit. No chunk can be taken off, so
    // all 500 are divided by 10 in a single step, giving 50.
    ScopedValue<float> pct(def().genericValueChunkPercent, 0.001f);
    EXPECT_FLOAT_EQ(own->chunkedValue(500, 10, 10, 1.0f, 1e6f), 50.0f) << "500 against a base of 10";
    // The single-fraction path has to respect the cap as well: the same 50 is cut to 20.
    EXPECT_FLOAT_EQ(own->chunkedValue(500, 10, 10, 1.0f, 20.0f), 20.0f) << "capped";
}

// The shipped races keep their chunks whole; a race whose share times its
// minimum falls below 1 is named once when the rules load.
TEST(CovenantValuationData, ARaceWhoseChunkFallsBelowOneIsWarnedOnce)
{
    // The added race inherits everything from RaceMeravin except the chunk share, so that share
    // alone can be the cause of a warning.
    const String pack = packWithDatabaseFile("thinChunks", "ThinChunks.gdb", "Covenant", R"(
TestThinChunks
{
    Base                        RaceMeravin
    GenericValueChunkPercent    0.001
}
)");
    ASSERT_FALSE(pack.empty());
    // The overlay pack has to be in place when the rules load, so this test makes a world of its
    // own and does not use the fixture above.
    ServerTestWorld world;
    ASSERT_TRUE(world.make(pack));
    // Walks every definition the rules hold, the added race included, so a shipped race that
    // drifts below the limit fails here under its own name.
    for (int i = 0; i < gGameRules->covenantDefinitions.count(); ++i) {
        CovenantDefinition* definition = gGameRules->covenantDefinitions.get(i);
        const String entryName = definition->getDatabaseEntry()->getName();
        SCOPED_TRACE(entryName.c_str());
        // Read again while the log is watched.
        LogCapture log;
        // The definitions were already read while the world was made, before this log capture
        // existed. Processing the entry a second time produces the warning where it can be
        // counted.
        definition->processDatabaseEntry(definition->getDatabaseEntry());
        const bool thin = entryName == "TestThinChunks";
        EXPECT_EQ(log.countContaining("GenericValueChunkPercent"), thin ? 1 : 0);
        // The thin race breaks the limit on purpose: at a share of 0.001 its minimum would have to
        // be 1000 or more to pass the checks below.
        if (thin)
            continue;
        // The minimum is the smallest base a valuation starts from, and the base only grows from
        // there. If the share of the minimum is at least one unit, the first chunk is whole and so
        // are the later ones.
        EXPECT_GE(definition->genericValueChunkPercent * definition->minComparisionCrystals, 1.0f);
        EXPECT_GE(definition->genericValueChunkPercent * definition->getMinComparisionInfluence(1), 1.0f);
    }
}

TEST_F(CovenantValuationTest, InfluenceAndCrystalsAreWorthNothingWithNothingToCompare)
{
    // Influence takes its minimum from a number of kills while crystals have a direct one, so two
    // separate settings go to 0. With the covenant's money at 0 too, nothing is left to divide by,
    // and the answer must be exactly 0 on either side of the trade.
    ScopedValue<int> kills(def().minComparisionInfluenceNumKills, 0);
    ScopedValue<int> crystals(def().minComparisionCrystals, 0);
    own->setStat(CovenantStatMoney, 0);
    EXPECT_EQ(own->getInfluenceTradeValue(100, false), 0.0f);
    EXPECT_EQ(own->getCrystalsTradeValue(100, false), 0.0f);
    EXPECT_EQ(own->getCrystalsTradeValue(100, true), 0.0f);
}

// The second argument says whose goods they are: true means the covenant gives them away, which
// turns the same amount from a gain into a loss.
TEST_F(CovenantValuationTest, OwnAmountsCountAgainstTheCovenant)
{
    own->setStat(CovenantStatMoney, 1000);
    EXPECT_GT(own->getCrystalsTradeValue(200, false), 0.0f);
    EXPECT_LT(own->getCrystalsTradeValue(200, true), 0.0f);
    // A million against 1000 held is far beyond what one trade may change, so this exercises the
    // limit per trade.
    EXPECT_LE(own->getCrystalsTradeValue(1000000, false), def().relationChangeCrystalsMaxPerTrade);
}

// Unlike crystals and influence, gold is not cut into chunks: its value is the amount divided by a
// fixed base, times the trade factor.
TEST_F(CovenantValuationTest, GoldIsAStraightLineAgainstWealthOrItsFloor)
{
    ScopedValue<bool> crystalsAsGold(gGameRules->useCrystalsAsGold, true);
    ScopedValue<int> floorGold(def().minComparisionGold, 200);
    // With this factor at 0 the starting gold adds nothing to the base, which leaves the larger of
    // the money held and the floor of 200.
    ScopedValue<float> startMult(def().comparisionStartGoldMult, 0.0f);
    own->setStat(CovenantStatMoney, 50);
    const float mult = def().relationChangePersistentTradeMult;
    // The 50 held is below the floor, so 100 gold counts as 100/200 = 0.5 before the trade factor.
    // Giving it away costs exactly as much as receiving it earns.
    EXPECT_FLOAT_EQ(own->getGoldTradeValue(100, false), 100.0f / 200.0f * mult);
    EXPECT_FLOAT_EQ(own->getGoldTradeValue(100, true), -100.0f / 200.0f * mult);
    own->setStat(CovenantStatMoney, 400);
    EXPECT_FLOAT_EQ(own->getGoldTradeValue(100, false), 100.0f / 400.0f * mult) << "wealth above the floor";
}

// With no floor and nothing held the line would divide by zero.
TEST_F(CovenantValuationTest, GoldAgainstNoWealthAndNoFloorIsWorthNothing)
{
    ScopedValue<bool> crystalsAsGold(gGameRules->useCrystalsAsGold, true);
    // All the sources of the base are emptied here: the floor, the factor on starting gold and,
    // below, the money held.
    ScopedValue<int> floorGold(def().minComparisionGold, 0);
    ScopedValue<float> startMult(def().comparisionStartGoldMult, 0.0f);
    own->setStat(CovenantStatMoney, 0);
    const float value = own->getGoldTradeValue(100, false);
    // Checked before the exact value so that an infinity or a NaN is reported as such and not just
    // as a number other than 0.
    EXPECT_TRUE(std::isfinite(value));
    EXPECT_EQ(value, 0.0f);
}

// The last argument separates two questions: 0 asks what the treaty is worth while deciding on it,
// 1 asks how far the relation moves once it is signed.
TEST_F(CovenantValuationTest, PeaceIsNeverAGainWhenDecidingAndADrawOnceSigned)
{
    // Samples the relation from one end to the other, since a good relation may bring the value up
    // to 0 but must not make peace count as a payment.
    for (float relation : {0.0f, 30.0f, 50.0f, 80.0f, 100.0f}) {
        own->setRelation(other->covenantIndex, relation);
        EXPECT_LE(own->getPeaceValue(other, 0), 0.0f) << relation;
    }
    // The signed value is drawn anew on each call, so one call could land inside the range by
    // luck. Twenty draws make a wrong range likely to show.
    for (int i = 0; i < 20; ++i) {
        const float signed_ = own->getPeaceValue(other, 1);
        EXPECT_GE(signed_, def().relationChangeMinSignedPeaceTreaty);
        EXPECT_LE(signed_, def().relationChangeMaxSignedPeaceTreaty);
    }
}

TEST_F(CovenantValuationTest, PactsAreMeasuredAgainstTheRelationTheyNeed)
{
    // The value is the distance to the needed relation, counted only while it is short: ten below
    // gives -10, and five above gives 0, not +5. A surplus is no reason to pay for the pact.
    const float need = def().relationForNonAggresionPact;
    own->setRelation(other->covenantIndex, need - 10.0f);
    EXPECT_FLOAT_EQ(own->getPactValue(CovenantTreatyNonAggressionPact, other, 0), -10.0f);
    own->setRelation(other->covenantIndex, need + 5.0f);
    EXPECT_EQ(own->getPactValue(CovenantTreatyNonAggressionPact, other, 0), 0.0f);
    // The relation is still above the need here, but War has no needed relation to measure
    // against, so it is worth 0 by its kind.
    EXPECT_EQ(own->getPactValue(CovenantTreatyWar, other, 0), 0.0f) << "not a pact";
}

TEST_F(CovenantValuationTest, AgreementsToRaidOrWarChangeNoRelationOnceDone)
{
    // The third covenant added takes index 2, which is the target the agreements name below.
    // Indexes 0 and 1 are already own and other.
    addCovenant("RaceOphiran");
    const int target = 2;
    own->setRelation(target, 10.0f);
    for (int action : {int(CovenantTreatyRaid), int(CovenantTreatyWar)}) {
        // The three fields are the giving side, the kind and a value. For an agreement that value
        // packs the action together with the covenant it is aimed at.
        TradeItem agreement{1, TradeAgreement, TradeItem::pack(action, target)};
        EXPECT_EQ(own->getTradeItemValue(agreement, other, 0, 1), 0.0f) << action;
    }
    TradeItem raid{1, TradeAgreement, TradeItem::pack(CovenantTreatyRaid, target)};
    EXPECT_FLOAT_EQ(own->getTradeItemValue(raid, other, 0, 0),
                    def().getRelationStartRaid(own->getDifficultyLevel()) - 10.0f)
        << "when deciding, the raid is worth what the relation lacks";
    // Three covenants exist, with indexes 0 to 2, so 9 names none. The valuation must give 0 and
    // not look up a covenant that isn't there.
    TradeItem none{1, TradeAgreement, TradeItem::pack(CovenantTreatyPeace, 9)};
    EXPECT_EQ(own->getTradeItemValue(none, other, 0, 0), 0.0f) << "aimed at no covenant";
}

// Items are sorted by the sign of their value. Losses are reported as a positive sum, which is why
// the expected loss below carries a minus in front of a negative trade value.
TEST_F(CovenantValuationTest, AnOfferSplitsIntoGainsAndLosses)
{
    ScopedValue<bool> crystalsAsGold(gGameRules->useCrystalsAsGold, true);
    own->setStat(CovenantStatMoney, 1000);
    TradeOffer offer;
    offer.items.push_back({1, TradeCrystals, 300}); // theirs: a gain
    offer.items.push_back({0, TradeGold, 200});     // ours: a loss
    offer.items.push_back({1, 99, 5});              // no kind: nothing
    // Both start at -1 so that an output the call failed to write would be noticed, as neither sum
    // can be negative.
    float gains = -1.0f, losses = -1.0f;
    own->valueOffer(offer, other, 0, 0, gains, losses);
    EXPECT_FLOAT_EQ(gains, own->getCrystalsTradeValue(300, false));
    EXPECT_FLOAT_EQ(losses, -own->getGoldTradeValue(200, true));
    EXPECT_GT(losses, 0.0f);
}

// With a floor of 200, no wealth and factors of 0 and 1, gold is worth amount / 200 to the valuer.
// The payer's 100 therefore reaches 0.5 at most, and 0.25 takes 50. A result of -1 means that no
// affordable amount is enough.
TEST_F(CovenantValuationTest, TheSearchesFindTheLeastAmountThatReachesAValue)
{
    ScopedValue<bool> crystalsAsGold(gGameRules->useCrystalsAsGold, true);
    ScopedValue<int> floorGold(def().minComparisionGold, 200);
    ScopedValue<float> startMult(def().comparisionStartGoldMult, 0.0f);
    ScopedValue<float> tradeMult(def().relationChangePersistentTradeMult, 1.0f);
    own->setStat(CovenantStatMoney, 0);
    other->setStat(CovenantStatMoney, 100);
    TradeOffer offer;
    // All 100 of the payer's gold is worth 0.5 to the valuer.
    EXPECT_EQ(own->findGoldAmountForValue(other, nullptr, 0.6f, offer, 1), -1);
    EXPECT_EQ(own->findGoldAmountForValue(other, nullptr, 0.5f, offer, 1), 100)
        << "only the whole reaches it";
    EXPECT_EQ(own->findGoldAmountForValue(other, nullptr, 0.25f, offer, 1), 50);
    // Gold already in the offer cannot be promised again: 100 - 60 leaves 40, worth 0.2, which
    // falls short of 0.25.
    offer.items.push_back({1, TradeGold, 60});
    EXPECT_EQ(own->findGoldAmountForValue(other, nullptr, 0.25f, offer, 1), -1) << "60 of it already offered";
    // A value of 0 or less is reached by giving nothing, so the searches answer 0 and not -1, even
    // for a payer with little left.
    for (float asked : {0.0f, -3.0f}) {
        EXPECT_EQ(own->findGoldAmountForValue(other, nullptr, asked, offer, 1), 0);
        EXPECT_EQ(own->findCrystalsAmountForValue(other, false, asked, offer, 1), 0);
        EXPECT_EQ(own->findInfluenceAmountForValue(other, false, asked, offer, 1), 0);
    }
    // Amounts the valuer gives have negative worth, so no amount climbs to 0.1 and the search must
    // report failure.
    EXPECT_EQ(own->findCrystalsAmountForValue(other, true, 0.1f, TradeOffer(), 1), -1)
        << "what it gives itself is never a gain";
    const int crystals = own->findCrystalsAmountForValue(other, false, 0.1f, TradeOffer(), 1);
    ASSERT_GT(crystals, 0);
    // The pair of checks proves the amount is the least: this one reaches the value and one
    // crystal fewer does not.
    EXPECT_GE(own->getCrystalsTradeValue(crystals, false), 0.1f);
    EXPECT_LT(own->getCrystalsTradeValue(crystals - 1, false), 0.1f);
}

// Contacts, jump gates and technology are worth gold: with no wealth, a
// floor of 200 and a factor of 1, a worth of x is round(x) / 200.
class KnowledgeValueTest : public CovenantValuationTest {
  protected:
    // The base fixture has already made covenants 0 and 1, so the three added here become 2, 3 and
    // 4. The tests use these numbers as literals, hence the index checks before anything else.
    void SetUp() override
    {
        CovenantValuationTest::SetUp();
        for (const char* race : {"RaceOphiran", "RaceMeravin", "RaceHraskeld"})
            others.push_back(addCovenant(race));
        ASSERT_EQ(own->covenantIndex, 0);
        ASSERT_EQ(other->covenantIndex, 1);
        ASSERT_EQ(others[2]->covenantIndex, 4);
        own->setStat(CovenantStatMoney, 0);
        // These overrides need def(), which is usable only after the base SetUp, so they are built
        // here and kept in pointers. As members of the derived class they are destroyed before the
        // base fixture's world.
        floorGold = std::make_unique<ScopedValue<int>>(def().minComparisionGold, 200);
        startMult = std::make_unique<ScopedValue<float>>(def().comparisionStartGoldMult, 0.0f);
        tradeMult = std::make_unique<ScopedValue<float>>(def().relationChangePersistentTradeMult, 1.0f);
    }
    // Mirrors the rule the tests expect: round to whole gold first, then divide by the floor. A
    // worth of 12.5 becomes 13 gold and so 0.065, negative when the covenant is the one giving it.
    float goldOf(float worth, bool ours) const
    {
        const float value = std::floor(worth + 0.5f) / 200.0f;
        return ours ? -value : value;
    }
    // Covenants 2, 3 and 4, standing and unmet.
    void resetOthers()
    {
        // Each case of a table begins from this state, because the one before it may have
        // destroyed a covenant or set treaties.
        for (ValuingCovenant* c : others)
            c->destroyed = false;
        for (Covenant* c : {static_cast<Covenant*>(own), static_cast<Covenant*>(other)})
            c->destroyed = false;
        // Both orders of a pair are visited, so neither covenant keeps a treaty with the other
        // from an earlier case.
        for (int i = 0; i < game().getCovenants().size(); ++i)
            for (int j = 0; j < game().getCovenants().size(); ++j)
                if (i != j)
                    game().getCovenant(i)->setTreaty(j, CovenantTreatyUnknown);
    }

    std::unique_ptr<ScopedValue<int>> floorGold;
    std::unique_ptr<ScopedValue<float>> startMult, tradeMult;
    // Entry i is the covenant with index 2 + i.
    Array<ValuingCovenant*> others;
};

TEST_F(KnowledgeValueTest, AContactIsWorthLessTheMoreCovenantsAlreadyKnowIt)
{
    ScopedValue<float> base(def().contactValueBase, 100.0f);
    ScopedValue<float> perLevel(def().contactValuePerLevel, 10.0f);
    ScopedValue<float> known(def().contactValueNumCovenantAlreadyKnowMult, 0.5f);
    const int x = 2; // the covenant whose contact is traded
    struct Case {
        const char* name;
        bool ours;
        bool weMet;            // this covenant already knows x
        bool otherMet;         // the trading partner knows x
        int metBy;             // how many of covenants 3, 4 know x
        bool fourthDestroyed;  // covenant 4 stands no more
        int level;
        int contact;           // the covenant index traded
        float worth;           // before the gold rule; 0: no value at all
    };
    // The worth is the base times 0.5 for every standing third covenant that knows x: 100, 50, 25.
    // Levels above the first add 10 each, so level 3 gives 100 + 2 * 10 = 120.
    const Case cases[] = {
        {"new to us", false, false, false, 0, false, 1, x, 100.0f},
        {"already known", false, true, false, 0, false, 1, x, 0.0f},
        {"ours, though we know it", true, true, false, 0, false, 1, x, 100.0f},
        {"the partner's knowing does not count", false, false, true, 0, false, 1, x, 100.0f},
        {"one other knows it", false, false, false, 1, false, 1, x, 50.0f},
        {"two others know it", false, false, false, 2, false, 1, x, 25.0f},
        {"a destroyed one does not count", false, false, false, 2, true, 1, x, 50.0f},
        {"a higher level", false, false, false, 0, false, 3, x, 120.0f},
        {"no such covenant", false, false, false, 0, false, 1, 9, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetOthers();
        own->level = c.level;
        if (c.weMet)
            own->setTreaty(x, CovenantTreatyPeace);
        if (c.otherMet)
            other->setTreaty(x, CovenantTreatyPeace);
        // Starts at others[1] because others[0] is x itself, whose contact is being traded.
        for (int i = 0; i < c.metBy; ++i)
            others[1 + i]->setTreaty(x, CovenantTreatyPeace);
        others[2]->destroyed = c.fourthDestroyed;
        const TradeItem contact{c.ours ? 0 : 1, TradeContact, c.contact};
        const float expected = c.worth > 0.0f ? goldOf(c.worth, c.ours) : 0.0f;
        EXPECT_FLOAT_EQ(own->getTradeItemValue(contact, other, 0, 0), expected);
    }
}

TEST_F(KnowledgeValueTest, AJumpGateIsWorthLessTheMoreCovenantsAlreadyHoldItsSystem)
{
    ScopedValue<float> mult(def().jumpGateActivateValueMult, 2.0f);
    ScopedValue<float> held(def().jumpGateActivateValueNumCovenantAlreadyHaveMult, 0.5f);
    // The gate leads to level 1, which exists only if the world has at least two levels.
    ASSERT_GT(game().getWorldServices().getNumLevels(), 1);
    const int level = 1;
    const float price = static_cast<float>(game().getCovenantPlanets().getJumpGatePrice(other, level, own));
    // With a price of 0 every expected value would be 0 and the factors would go untested.
    ASSERT_GT(price, 0.0f);
    struct Case {
        const char* name;
        std::vector<int> marked; // covenant indexes marked on the level
        bool fourthDestroyed;
        float factor; // of the price times the value factor
    };
    const Case cases[] = {
        {"nobody there", {}, false, 1.0f},
        {"the two traders do not count", {0, 1}, false, 1.0f},
        {"one other", {2}, false, 0.5f},
        {"two others", {2, 4}, false, 0.25f},
        {"a destroyed one does not count", {2, 4}, true, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetOthers();
        others[2]->destroyed = c.fourthDestroyed;
        game().getLevelState().levelCovenantMasks.resize(game().getWorldServices().getNumLevels(), 0u);
        // One bit stands for one covenant index, so {2, 4} gives 4 + 16 = 20. The bits of the two
        // traders may be set as well, but they do not lower the price.
        unsigned mask = 0;
        for (int index : c.marked)
            mask |= 1u << index;
        game().getLevelState().levelCovenantMasks[level] = mask;
        for (bool ours : {false, true}) {
            const TradeItem gate{ours ? 0 : 1, TradeJumpGate, level};
            // For a price of 300 and two other holders this is 300 * 2 * 0.25 = 150 gold, or 0.75
            // after the division by 200.
            EXPECT_FLOAT_EQ(own->getTradeItemValue(gate, other, 0, 0),
                            goldOf(price * 2.0f * c.factor, ours))
                << (ours ? "ours" : "theirs");
        }
    }
}

TEST_F(KnowledgeValueTest, TechnologyIsWorthItsSellPriceMoreSoWhenFewCanResearchIt)
{
    ScopedValue<float> worthMult(gGameRules->techWorthMult, 2.0f);
    ScopedValue<float> unable(gGameRules->technologyKnowledgeValueOtherCovenantKnowsMult, 0.25f);
    DatabaseEntry* dagger = gDatabase->findEntry("WeaponDagger12");
    ASSERT_NE(dagger, nullptr);
    // The sample item rolls its values: every valuation starts from the
    // same draws.
    auto sameDraws = [] {
        // Reseeds all the streams, so the test does not depend on which of them the item draws
        // from.
        for (int stream = 0; stream < RandomGenerator::kNumStreams; ++stream)
            setRandomSeed(stream, 99);
    };
    sameDraws();
    // The test owns this sample. Its sell price, taken once it is fully repaired, is the yardstick
    // for the valuations below.
    std::unique_ptr<Item> sample(static_cast<Item*>(SpawnSystem::newItem(dagger)));
    ASSERT_NE(sample, nullptr);
    sample->repairFully(nullptr);
    const float worth = static_cast<float>(sample->getSellPrice()) * 2.0f;
    ASSERT_GT(worth, 0.0f);

    // Checked while researchable is still null, so the entry is refused although it has a sell
    // price. From the next line on own can research it, and only the other four covenants vary.
    EXPECT_EQ(own->getTechnologyValue(dagger), 0.0f) << "a technology it cannot research";
    own->researchable = dagger;
    struct Case {
        const char* name;
        int othersAble;       // of covenants 1..4, how many can research it
        int othersDestroyed;  // of covenants 1..4, the last ones destroyed
        float bonus;          // 0.25 per standing covenant that cannot
    };
    // The bonus is 0.25 for each standing covenant that cannot research it: two unable give 0.5,
    // and with three destroyed the one left gives 0.25.
    const Case cases[] = {
        {"none of the four can", 0, 0, 1.0f},
        {"two of them can", 2, 0, 0.5f},
        {"all can", 4, 0, 0.0f},
        {"destroyed ones do not count", 0, 3, 0.25f},
    };
    ValuingCovenant* four[] = {other, others[0], others[1], others[2]};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetOthers();
        for (int i = 0; i < 4; ++i) {
            four[i]->researchable = i < c.othersAble ? dagger : nullptr;
            // Marks the last ones: with three destroyed, positions 1 to 3 fall and only other is
            // left standing.
            four[i]->destroyed = i >= 4 - c.othersDestroyed;
        }
        sameDraws();
        // Compared with the gold worth directly, without goldOf: this call gives the price itself
        // and not its effect on the relation.
        EXPECT_FLOAT_EQ(own->getTechnologyValue(dagger), (1.0f + c.bonus) * worth);
    }
    resetOthers();
    own->destroyed = false;
    EXPECT_EQ(own->getTechnologyValue(nullptr), 0.0f);
}

class PlanetValueTest : public planettests::PlanetFixture {};

TEST_F(PlanetValueTest, APlanetWithoutPeopleIsWorthNothing)
{
    Covenant* covenant = makeCovenant();
    Actor* planet = makePlanet("TestPlanetBetter");
    planet->setPopulation(0.0f, true);
    // The second argument asks for the planet's potential. Without it a planet with no population
    // counts for nothing, and with it the same planet has a value.
    EXPECT_EQ(covenant->getPlanetValue(planet, false, nullptr, false), 0.0f) << "whatever its production";
    EXPECT_GT(covenant->getPlanetValue(planet, true, nullptr, false), 0.0f) << "what it could hold counts";
    planet->setPopulation(10.0f, true);
    EXPECT_GT(covenant->getPlanetValue(planet, false, nullptr, false), 0.0f);
    // Asks for the potential on purpose, the more generous of the two modes, and a null planet
    // still has to give 0.
    EXPECT_EQ(covenant->getPlanetValue(nullptr, true, nullptr, false), 0.0f);
}

// Knowledge of a planet is worth what the planet is worth to the buyer,
// whether the offer names the world's quest or a player's copy of it.
TEST_F(PlanetValueTest, PlanetKnowledgeIsWorthThePlanetItNames)
{
    Covenant* covenant = makeCovenant();
    Actor* planet = makePlanet("TestPlanetBetter");
    planet->setPopulation(10.0f, true);
    const float worth = covenant->getPlanetValue(planet, true, covenant->getHomePlanet(), true);
    // Makes sure the planet itself has value to this covenant, so that a 0 below can only come
    // from the quest.
    ASSERT_GT(worth, 0.0f);

    struct Case {
        const char* name;
        int type;
        bool namesPlanet;
        bool copy;
        bool worthSomething;
    } cases[] = {
        {"the world's quest", QuestTypePlanetKnowledge, true, false, true},
        {"a player's copy", QuestTypePlanetKnowledge, true, true, true},
        {"no planet named", QuestTypePlanetKnowledge, false, false, false},
        {"another kind of quest", QuestTypeTechnologyKnowledge, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* quest = new Quest;
        quest->type = c.type;
        // The trade item refers to the quest by its place on the board, so the index has to be the
        // slot the next line fills.
        quest->index = static_cast<int>(game().getQuestBoard().quests.size());
        game().getQuestBoard().quests.push_back(quest);
        if (c.namesPlanet)
            quest->npc2 = planet;
        std::unique_ptr<Quest> copy;
        if (c.copy) {
            copy = std::make_unique<Quest>();
            copy->questIndex = quest->questIndex;
            copy->isCopy = true;
            // The copy's own npc2 is left unset, so its planet has to be found by way of the
            // original quest.
            EXPECT_EQ(copy->getTargetPlanet(), planet);
        }
        // Offered by the other side: knowledge the covenant would gain.
        const TradeItem knowledge{1, TradePlanetKnowledge, quest->index};
        const float value = covenant->getTradeItemValue(knowledge, nullptr, 0, 0);
        if (c.worthSomething) {
            EXPECT_GT(value, 0.0f);
        } else {
            EXPECT_EQ(value, 0.0f);
        }
    }
}

} // namespace
