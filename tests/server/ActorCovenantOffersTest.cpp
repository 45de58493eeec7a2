// A computer-run covenant's offers and items: offers kept open, sent again
// and given up; offers ended when their stash item leaves; the worth and
// place of an item; the kind of proposal and the intrigue tests, actions
// and planning.
#include <cmath>
#include <iterator>
#include <memory>
#include <string>

#include "assets/Database.h"
#include "core/RandomGenerator.h"
#include "rules/GameRules.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Inventory.h"
#include "shared/items/ItemBase.h"

#include "../support/ScopedValue.h"
#include "RelationTestWorld.h"

namespace {

// Checks how a computer-run covenant trades and schemes: the life of its offers, the worth and
// place of items, and the choice and cost of intrigues. The fixture gives the covenant a stash and
// a house inventory, and offers go from makeTradeOffer to the players' covenant, whose list of
// received offers shows sendings and withdrawals. updateOutgoingOffers moves time on. Chances are
// lines over the relation, which tests set so that a random draw has a certain outcome. The
// intrigue fixture adds fixed prices and a target level, so that money shows whether an action
// took place.
const int stashSlots = 10;

class ActorCovenantOffersTest : public RelationTest {
  protected:
    void SetUp() override
    {
        // The base must run first, because it provides the covenant whose inventory is sized
        // below.
        RelationTest::SetUp();
        own().setInventorySize(InventoryGroupIndexStash, stashSlots);
        // The house holds the guard places first and the relic places after them, so relic slots
        // start at Covenant::GuardCount.
        own().setInventorySize(InventoryGroupIndexHouse, Covenant::GuardCount + Covenant::RelicCount);
        // Both ends of the range get the same value, so an ignored offer costs exactly 5 points of
        // relation instead of a random amount.
        pin(def.relationChangeMinTradeIgnored, def.relationChangeMaxTradeIgnored, -5.0f);
    }

    // The cast is unchecked and relies on the covenant's inventory really being an Inventory.
    Inventory& own() { return *static_cast<Inventory*>(actor->inventory); }
    // A plain item of that value, owned by the caller.
    static ItemBase* makeItem(int value, int type = ItemTypeOther)
    {
        auto* item = new ItemBase;
        item->cachedValue = value;
        item->itemType = type;
        return item;
    }
    // Meant for an empty slot: setItem returns what lay there before, and this helper does not
    // pass it on. The returned pointer is for comparing; the inventory holds the item.
    ItemBase* putInStash(int slot, int value)
    {
        ItemBase* item = makeItem(value);
        own().setItem(InventoryGroupIndexStash, slot, item);
        return item;
    }
    // The slot is a house slot, so callers count from Covenant::GuardCount.
    ItemBase* putRelic(int slot, int value)
    {
        ItemBase* item = makeItem(value, ItemTypeRelic);
        own().setItem(InventoryGroupIndexHouse, slot, item);
        return item;
    }
    // A gift of gold the covenant can pay while it holds the money.
    static TradeOffer goldOffer(int amount)
    {
        TradeOffer offer;
        offer.type = OfferGift;
        offer.items.push_back({0, TradeGold, amount});
        return offer;
    }
    static TradeOffer stashOffer(int group, int slot)
    {
        TradeOffer offer;
        // Group and slot travel packed in one number, which lets a test name a group other than
        // the stash.
        offer.items.push_back({0, TradeInventoryItem, TradeItem::pack(group, slot)});
        return offer;
    }
    int offersReceived() const { return static_cast<int>(players->receivedOffers.size()); }
    bool lastOfferWasWithdrawal() const
    {
        // A withdrawal arrives as an offer without items. The test for an empty list comes first,
        // because back() needs at least one entry.
        return !players->receivedOffers.empty() && players->receivedOffers.back().offer.items.empty();
    }
};

TEST_F(ActorCovenantOffersTest, AnOfferWithoutItemsIsNeitherKeptNorSent)
{
    actor->makeTradeOffer(players, nullptr, TradeOffer());
    EXPECT_FALSE(actor->hasOutstandingTrade(players->covenantIndex));
    // An offer without items would look like a withdrawal to the receiver, so nothing at all may
    // arrive.
    EXPECT_EQ(offersReceived(), 0);
}

TEST_F(ActorCovenantOffersTest, AnUnansweredOfferIsReceivedFiveTimesThenEndsAsIgnored)
{
    actor->setStat(CovenantStatMoney, 100);
    actor->makeTradeOffer(players, nullptr, goldOffer(10));
    // Read while the offer is still open, as the reference for the loss of relation at the end.
    const float relation = actor->getRelation(players->covenantIndex);
    struct Step {
        float seconds;
        int received;
        bool open;
    };
    // 59 s leave the timer running; each full minute sends it once more.
    const Step steps[] = {{59.0f, 1, true}, {1.0f, 2, true}, {60.0f, 3, true}, {60.0f, 4, true},
                          {60.0f, 5, true}, {60.0f, 6, false}};
    // The first sending happened in makeTradeOffer, so the count is 1 before the loop. 59 + 1
    // seconds bring the second, and three more minutes the third to fifth. The minute after that
    // closes the offer, and the withdrawal makes the count 6.
    for (size_t i = 0; i < std::size(steps); ++i) {
        actor->updateOutgoingOffers(steps[i].seconds);
        EXPECT_EQ(offersReceived(), steps[i].received) << "step " << i;
        EXPECT_EQ(actor->hasOutstandingTrade(players->covenantIndex), steps[i].open) << "step " << i;
    }
    // The sixth line is the withdrawal, not a sixth sending.
    EXPECT_TRUE(lastOfferWasWithdrawal());
    EXPECT_FLOAT_EQ(actor->getRelation(players->covenantIndex), relation - 5.0f);
}

TEST_F(ActorCovenantOffersTest, AnOfferWhoseTraderLeftIsNotSentAgain)
{
    auto* trader = new Actor;
    trader->setPosition(Position(1, Vector2(200.0f, 200.0f)));
    ASSERT_NE(game().getEntityTable().addEntity(trader), -1);
    actor->setStat(CovenantStatMoney, 100);
    actor->makeTradeOffer(players, trader, goldOffer(10));
    ASSERT_EQ(offersReceived(), 1);
    // The offer outlives its trader, so the covenant has to notice the absence when the offer
    // falls due. The pointer is not used after this.
    game().getEntityTable().removeEntity(trader, true);
    actor->updateOutgoingOffers(30.0f);
    EXPECT_TRUE(actor->hasOutstandingTrade(players->covenantIndex)) << "the timer still runs";
    // The second half minute completes the 60 seconds. Instead of a repeat the withdrawal goes
    // out, so it is the second thing received.
    actor->updateOutgoingOffers(30.0f);
    EXPECT_FALSE(actor->hasOutstandingTrade(players->covenantIndex));
    EXPECT_EQ(offersReceived(), 2);
    EXPECT_TRUE(lastOfferWasWithdrawal());
}

TEST_F(ActorCovenantOffersTest, AnOfferItCanNoLongerPayEndsAtTheNextTurn)
{
    actor->setStat(CovenantStatMoney, 100);
    actor->makeTradeOffer(players, nullptr, goldOffer(10));
    actor->updateOutgoingOffers(1.0f);
    EXPECT_TRUE(actor->hasOutstandingTrade(players->covenantIndex));
    // Unlike a missing trader, missing money is noticed at the next update, after one second and
    // long before the offer would be sent again.
    actor->setStat(CovenantStatMoney, 5);
    actor->updateOutgoingOffers(1.0f);
    EXPECT_FALSE(actor->hasOutstandingTrade(players->covenantIndex));
    EXPECT_TRUE(lastOfferWasWithdrawal());
}

TEST_F(ActorCovenantOffersTest, TakingAStashItemEndsTheOffersOfItsSlotWhateverTheGroup)
{
    ItemBase* item = putInStash(5, 100);
    putInStash(4, 100);
    auto* bystander = new ListeningCovenant; // keeps what it is offered, answers nothing
    add(bystander);
    // This offer names group 3 and the removal below names group 9, yet they meet: only the slot
    // number 5 counts.
    actor->makeTradeOffer(players, nullptr, stashOffer(3, 5));
    actor->makeTradeOffer(bystander, nullptr, stashOffer(InventoryGroupIndexStash, 4));
    // The caller becomes the owner of the removed item, hence the unique_ptr.
    std::unique_ptr<ItemBase> taken(actor->removeTradeableItem(9, 5, nullptr));
    EXPECT_EQ(taken.get(), item) << "the item is handed over, not deleted";
    EXPECT_EQ(actor->getTradeableItem(0, 5), nullptr);
    EXPECT_FALSE(actor->hasOutstandingTrade(players->covenantIndex));
    EXPECT_TRUE(actor->hasOutstandingTrade(bystander->covenantIndex)) << "slot 4 is another item";
}

TEST_F(ActorCovenantOffersTest, TheKindOfProposalFollowsItsThreeLines)
{
    struct Case {
        const char* name;
        float demand;
        float trade;
        float gift;
        int kind;
    };
    // Kinds are 0 for a demand, 1 for a trade and 2 for a gift. With no chance at all the gift is
    // what remains.
    const Case cases[] = {
        {"all chances 0", 0.0f, 0.0f, 0.0f, 2},
        {"only demands", 30.0f, 0.0f, 0.0f, 0},
        {"only trades", 0.0f, 30.0f, 0.0f, 1},
        {"only gifts", 0.0f, 0.0f, 30.0f, 2},
    };
    for (const Case& c : cases) {
        def.demandChance.intercept = c.demand;
        def.tradeChance.intercept = c.trade;
        def.giftChance.intercept = c.gift;
        // The kind is drawn at random, so several draws check that a kind with chance 0 does not
        // turn up.
        for (int draw = 0; draw < 5; ++draw)
            EXPECT_EQ(actor->chooseOfferKind(other), c.kind) << c.name;
    }
}

TEST_F(ActorCovenantOffersTest, IntrigueChancesAreNotClampedBeforeTheirMultiplierButOfferKindsAre)
{
    actor->setRelation(other->covenantIndex, 100.0f);
    actor->multipliers[CovenantMultiplierTypeSpyTryChance] = 0.5f;
    // Slope 1.5 at relation 100 gives 150. Halved by the multiplier that is 75; clamping to 100
    // first would have given 50.
    const CovenantDefinition::ChanceLine to150 = {1.5f, 0.0f};
    // The order matters: the position in this list is the intrigue number passed to
    // getIntrigueChance.
    CovenantDefinition::ChanceLine CovenantDefinition::*const intrigues[] = {
        &CovenantDefinition::influenceRumorChance, &CovenantDefinition::positiveRumorChance,
        &CovenantDefinition::negativeRumorChance,  &CovenantDefinition::propagandaChance,
        &CovenantDefinition::espionageChance,      &CovenantDefinition::sabotageChance};
    for (int intrigue = 0; intrigue < 6; ++intrigue) {
        def.*intrigues[intrigue] = to150;
        EXPECT_FLOAT_EQ(actor->getIntrigueChance(intrigue, other), 75.0f) << intrigue;
        // Back to the default line, so that the next pass has only its own line raised.
        def.*intrigues[intrigue] = CovenantDefinition::ChanceLine();
    }
    def.tradeChance = to150;
    // A value outside the range shows that all three results are written, including those that
    // come out as 0.
    float demand = -1.0f;
    float trade = -1.0f;
    float gift = -1.0f;
    actor->getOfferKindChances(other, demand, trade, gift);
    EXPECT_FLOAT_EQ(trade, 100.0f);
    EXPECT_FLOAT_EQ(demand, 0.0f);
    EXPECT_FLOAT_EQ(gift, 0.0f);
}

TEST_F(ActorCovenantOffersTest, EachIntrigueTestReadsItsOwnLineAtTheRelation)
{
    using WantsTest = bool (ActorCovenant::*)(const Covenant*) const;
    // Entry i here belongs to entry i of the lines below; the loops rely on both lists having the
    // same order.
    const WantsTest tests[] = {&ActorCovenant::wantsInfluenceRumor, &ActorCovenant::wantsPositiveRumor,
                          &ActorCovenant::wantsNegativeRumor,  &ActorCovenant::wantsPropaganda,
                          &ActorCovenant::wantsEspionage,      &ActorCovenant::wantsSabotage};
    CovenantDefinition::ChanceLine CovenantDefinition::*const lines[] = {
        &CovenantDefinition::influenceRumorChance, &CovenantDefinition::positiveRumorChance,
        &CovenantDefinition::negativeRumorChance,  &CovenantDefinition::propagandaChance,
        &CovenantDefinition::espionageChance,      &CovenantDefinition::sabotageChance};
    actor->setRelation(other->covenantIndex, 0.0f);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        // Falling from 100 at relation 0 to 0 at 100: certain at 0.
        def.*lines[i] = {-1.0f, 100.0f};
        // Each test is asked about each raised line, so one that read its neighbour's line would
        // fail both for i == j and for the neighbour. Repeated draws guard against a lucky one.
        for (int j = 0; j < 6; ++j)
            for (int draw = 0; draw < 3; ++draw)
                EXPECT_EQ((actor->*tests[j])(other), i == j) << "test " << j;
        def.*lines[i] = CovenantDefinition::ChanceLine();
    }
}

TEST_F(ActorCovenantOffersTest, ThePlanningIsDrawnByTheThreeWeights)
{
    struct Case {
        float quick;
        float planned;
        float crafted;
        int planning;
    };
    // A single weight of 1 beside two of 0 makes the draw certain.
    const Case cases[] = {{1.0f, 0.0f, 0.0f, RumorPlanningQuick},
                          {0.0f, 1.0f, 0.0f, RumorPlanningPlanned},
                          {0.0f, 0.0f, 1.0f, RumorPlanningWellCrafted}};
    for (const Case& c : cases) {
        def.rumorChanceQuick = c.quick;
        def.rumorChancePlanned = c.planned;
        def.rumorChanceCrafted = c.crafted;
        for (int draw = 0; draw < 5; ++draw)
            EXPECT_EQ(actor->drawRumorPlanning(), c.planning) << c.quick << c.planned << c.crafted;
    }
}

TEST_F(ActorCovenantOffersTest, OnlyAPactOrARouteWorthGivingUpIsBroken)
{
    // These treaties are no pacts to give up, so the answer is no before any weighing of worth.
    for (int treaty : {CovenantTreatyPeace, CovenantTreatyWar, CovenantTreatyCeasefire}) {
        setBothWays(actor, other, treaty);
        EXPECT_FALSE(actor->isPactWorthBreaking(other)) << treaty;
    }
    EXPECT_FALSE(actor->isTradeRouteWorthBreaking(other)) << "no route";
    EXPECT_FALSE(actor->isPactWorthBreaking(nullptr));
}

// ---- Item places and worth ----

TEST_F(ActorCovenantOffersTest, StashRankCountsTheLowerSlotsEmptyOnesIncluded)
{
    // The expected ranks fit (lower slots + 1) / slots: (9 + 1) / 10 = 1 for ten slots, 1 / 1 for
    // one, (1 + 1) / 4 = 0.5 for four, and (0 + 1) / 4 = 0.25 for the worthless item.
    ItemBase* item = putInStash(0, 100);
    EXPECT_FLOAT_EQ(actor->getStashRank(item), 1.0f) << "9 empty slots are lower";
    own().setInventorySize(InventoryGroupIndexStash, 1);
    EXPECT_FLOAT_EQ(actor->getStashRank(item), 1.0f) << "the only slot";
    own().setInventorySize(InventoryGroupIndexStash, 4);
    putInStash(1, 50);
    putInStash(2, 200);
    // An equal value does not count as lower, so this second 100 leaves the rank alone.
    putInStash(3, 100);
    EXPECT_FLOAT_EQ(actor->getStashRank(item), 0.5f) << "only the 50 is lower";
    std::unique_ptr<ItemBase> worthless(makeItem(0));
    EXPECT_FLOAT_EQ(actor->getStashRank(worthless.get()), 0.25f);
    // setItem returns the former item, which is deleted here before the slots disappear. The
    // pointer named item is invalid from now on.
    for (int slot = 0; slot < 4; ++slot)
        delete own().setItem(InventoryGroupIndexStash, slot, nullptr);
    // A stash without slots must give 0 and not divide by the number of slots.
    own().setInventorySize(InventoryGroupIndexStash, 0);
    EXPECT_FLOAT_EQ(actor->getStashRank(worthless.get()), 0.0f) << "no stash";
}

TEST_F(ActorCovenantOffersTest, TheUpgradeFactorComparesWithWhatTheItemWouldReplace)
{
    struct Case {
        const char* name;
        int replaced; // 0: an empty place
        int value;
        float factor;
    };
    // The factor is the gain over the replaced value, at most 1: (300 - 200) / 200 = 0.5, while
    // (300 - 100) / 100 = 2 is capped. An empty place counts as a full gain and an equal value as
    // none.
    const Case cases[] = {
        {"300 over 200", 200, 300, 0.5f},
        {"300 over 100, capped", 100, 300, 1.0f},
        {"into an empty place", 0, 300, 1.0f},
        {"worthless", 100, 0, 0.0f},
        {"no better", 300, 300, 0.0f},
    };
    for (const Case& c : cases) {
        // Three dear relics leave the cheapest (or empty) place for the new one.
        for (int slot = Covenant::GuardCount; slot < Covenant::GuardCount + 3; ++slot)
            delete own().setItem(InventoryGroupIndexHouse, slot, makeItem(1000, ItemTypeRelic));
        // The slot is written as a number, so it depends on the values of GuardCount and
        // RelicCount. On the first pass nothing is replaced, and deleting null does nothing.
        delete own().setItem(InventoryGroupIndexHouse, 7,
                             c.replaced ? makeItem(c.replaced, ItemTypeRelic) : nullptr);
        std::unique_ptr<ItemBase> relic(makeItem(c.value, ItemTypeRelic));
        EXPECT_FLOAT_EQ(actor->getUpgradeFactor(relic.get()), c.factor) << c.name;
    }
    EXPECT_FLOAT_EQ(actor->getUpgradeFactor(nullptr), 0.0f);
}

TEST_F(ActorCovenantOffersTest, ARelicThatBeatsNoRelicPlaceFallsBackToTheStash)
{
    for (int slot = Covenant::GuardCount; slot < Covenant::GuardCount + Covenant::RelicCount; ++slot)
        putRelic(slot, 1000);
    putInStash(0, 400);
    putInStash(1, 100);
    std::unique_ptr<ItemBase> relic(makeItem(500, ItemTypeRelic));
    // The results start with values that cannot be a valid place, so a later match must have been
    // written by findItemPlace.
    InventoryBase* into = nullptr;
    int group = -1;
    int slot = -1;
    EXPECT_FALSE(actor->findItemPlace(relic.get(), false, into, group, slot)) << "without the stash";
    ASSERT_TRUE(actor->findItemPlace(relic.get(), true, into, group, slot));
    // Slot 1 (100) beats slot 0 (400); the empty slot 2 beats both and ends the scan.
    EXPECT_EQ(into, actor->inventory);
    EXPECT_EQ(group, InventoryGroupIndexStash);
    EXPECT_EQ(slot, 2);
    // Fills slots 2 to 9, with 50 in slot 3 and 300 elsewhere. Now that no slot is empty, 50 is
    // the lowest, below the 100 in slot 1.
    for (int filled = 2; filled < stashSlots; ++filled)
        putInStash(filled, filled == 3 ? 50 : 300);
    ASSERT_TRUE(actor->findItemPlace(relic.get(), true, into, group, slot));
    EXPECT_EQ(slot, 3) << "a full stash: the cheapest";

    // At 2000 the relic beats every relic place. They are all worth 1000, and among equals the
    // first is taken, before the stash is considered.
    relic->cachedValue = 2000;
    ASSERT_TRUE(actor->findItemPlace(relic.get(), true, into, group, slot));
    EXPECT_EQ(group, InventoryGroupIndexHouse);
    EXPECT_EQ(slot, Covenant::GuardCount);

    std::unique_ptr<ItemBase> worthless(makeItem(0));
    EXPECT_FALSE(actor->findItemPlace(worthless.get(), true, into, group, slot)) << "never a stash slot";
    // Its 500 would beat the 50 in slot 3, so only the trade ban can be the reason for the
    // refusal.
    std::unique_ptr<ItemBase> bound(makeItem(500));
    bound->noTrade = true;
    EXPECT_FALSE(actor->findItemPlace(bound.get(), true, into, group, slot)) << "may not be traded";
}

TEST_F(ActorCovenantOffersTest, TheBestStashSlotIsTheDearestWithinTheWorth)
{
    def.relationChangePersistentTradeMult = 1.0f;
    actor->setStat(CovenantStatMoney, 10000);
    EXPECT_EQ(actor->getBestStashSlotWithin(0.0f), -1) << "an empty stash";
    // Slot 1 stays empty, so list positions and slots differ: worth[1] belongs to slot 2 and
    // worth[2] to slot 3.
    const ItemBase* items[] = {putInStash(0, 100), putInStash(2, 400), putInStash(3, 200)};
    float worth[3];
    for (int i = 0; i < 3; ++i)
        worth[i] = std::fabs(actor->getItemTradeValue(items[i], true));
    // The limits below mean something only if the trade values keep the order of the item values
    // 100, 200 and 400, so this is made certain first.
    ASSERT_GT(worth[0], 0.0f);
    ASSERT_LT(worth[0], worth[2]);
    ASSERT_LT(worth[2], worth[1]);
    EXPECT_EQ(actor->getBestStashSlotWithin(0.0f), -1);
    // A worth exactly at the limit still counts as within it.
    EXPECT_EQ(actor->getBestStashSlotWithin(worth[0]), 0);
    // Halfway between the worth of the 200 and the 400 item, the limit admits the 200 in slot 3
    // but not the 400 in slot 2.
    EXPECT_EQ(actor->getBestStashSlotWithin((worth[2] + worth[1]) / 2.0f), 3);
    EXPECT_EQ(actor->getBestStashSlotWithin(worth[1] * 2.0f), 2);
}

TEST_F(ActorCovenantOffersTest, TheRandomStashSlotIsAlwaysAnOccupiedOne)
{
    EXPECT_EQ(actor->getRandomStashSlot(), -1);
    putInStash(3, 10);
    putInStash(7, 10);
    // The choice is random, so it is repeated; the eight empty slots must not be returned.
    for (int draw = 0; draw < 20; ++draw) {
        const int slot = actor->getRandomStashSlot();
        EXPECT_TRUE(slot == 3 || slot == 7) << slot;
    }
}

TEST_F(ActorCovenantOffersTest, ItsOwnItemsWeighTheirRankAndOthersTheirUpgrade)
{
    // With a factor of 1 the addition is 1 * 0.5 * 100 = 50 on top of the selling price of an item
    // worth 100.
    ScopedValue<float> addition(gGameRules->tradeAdditionPercent, 0.5f);
    ItemBase* mine = putInStash(0, 100);
    const float sell = gGameRules->getSellPercent(100.0f);
    EXPECT_FLOAT_EQ(actor->getItemValue(mine, true), (sell + 1.0f * 0.5f) * 100.0f) << "rank 1";
    std::unique_ptr<ItemBase> relic(makeItem(100, ItemTypeRelic));
    EXPECT_FLOAT_EQ(actor->getItemValue(relic.get(), false), (sell + 1.0f * 0.5f) * 100.0f)
        << "an empty relic place: factor 1";
    // Unlike the relic, an item of this plain type has no place it could improve, so only the
    // selling price is left.
    std::unique_ptr<ItemBase> plain(makeItem(100));
    EXPECT_FLOAT_EQ(actor->getItemValue(plain.get(), false), sell * 100.0f) << "no place: factor 0";
    EXPECT_FLOAT_EQ(actor->getItemValue(nullptr, false), 0.0f);
}

// ---- Intrigue actions ----

class IntrigueActionTest : public ActorCovenantOffersTest {
  protected:
    // The quick planning gets its weight here because the tests compute their expected prices for
    // it. Prices are 10 per level for every kind of planning, and the target is set to level 2.
    void SetUp() override
    {
        ActorCovenantOffersTest::SetUp();
        def.rumorChanceQuick = 1.0f;
        for (int planning = 0; planning < RumorPlanningCount; ++planning) {
            gGameRules->rumorCostPerLevel[planning] = 10.0f;
            gGameRules->propagandaCostPerLevel[planning] = 10.0f;
        }
        other->level = 2;
    }
    // The owner is a parameter because both the target and a third covenant need a planet in these
    // tests.
    Actor* addPlanet(Covenant* owner)
    {
        auto* planet = new Actor;
        planet->planetType = gGameRules->findPlanetType("PlanetTerran");
        planet->setPosition(Position(1, Vector2(400.0f, 400.0f)));
        EXPECT_NE(game().getEntityTable().addEntity(planet), -1);
        planet->setCovenantIndex(owner->covenantIndex);
        return planet;
    }
};

TEST_F(IntrigueActionTest, ARumourWhoseThirdCovenantIsTheTargetDoesNothing)
{
    // other is the only covenant nobody plays besides itself.
    addPlanet(other);
    actor->setStat(CovenantStatMoney, 1000);
    const float relation = other->getRelation(actor->covenantIndex);
    // The third covenant is drawn at random, so both kinds of rumour are tried several times.
    for (int draw = 0; draw < 5; ++draw) {
        actor->startNegativeRumor(other);
        actor->startPositiveRumor(other);
    }
    EXPECT_EQ(actor->getStat(CovenantStatMoney), 1000);
    EXPECT_EQ(other->getRelation(actor->covenantIndex), relation) << "nobody caught a rumour";

    // With a third covenant that knows the target, a draw of it spreads the
    // rumour there, and the world charges for it.
    ActorCovenant* third = addActor();
    // With the same level as the target, the expected price is the same whichever of the two
    // levels it is based on.
    third->level = other->level;
    addPlanet(third);
    // A draw may pick the target again and do nothing. The loop therefore ends with the first
    // charge, which leaves exactly one price to subtract, and gives up after 20 tries.
    for (int draw = 0; draw < 20 && actor->getStat(CovenantStatMoney) == 1000; ++draw)
        actor->startNegativeRumor(other);
    EXPECT_EQ(actor->getStat(CovenantStatMoney), 1000 - gGameRules->getRumorCost(RumorPlanningQuick, 2, true));
}

TEST_F(IntrigueActionTest, AnIntrigueItCannotAffordDoesNothing)
{
    addPlanet(other);
    const int cost = gGameRules->getPropagandaCost(RumorPlanningQuick, other->getLevel(), true);
    // A price of 0 would make the sum below negative and the test of a covenant one coin short
    // pointless.
    ASSERT_GT(cost, 0);
    actor->setStat(CovenantStatMoney, cost - 1);
    actor->startPropaganda(other);
    EXPECT_EQ(actor->getStat(CovenantStatMoney), cost - 1);
    // Exactly the price is enough and leaves nothing over.
    actor->setStat(CovenantStatMoney, cost);
    actor->startPropaganda(other);
    EXPECT_EQ(actor->getStat(CovenantStatMoney), 0) << "the world charged the price";
    // Nothing is compared here; the call only has to return without a target.
    actor->startPropaganda(nullptr);
}

} // namespace
