// A computer-run covenant's diplomacy step and trade offers: ceasefires,
// pacts it leaves and wars it declares; its demands and gifts; balancing an
// offer; its answers to offers; the trade it suggests to a player; its saved
// offer read back.
#include <cmath>
#include <iterator>
#include <memory>
#include <vector>

#include "core/PackedData.h"
#include "rules/GameRules.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Inventory.h"
#include "shared/items/ItemBase.h"

#include "../support/ScopedValue.h"
#include "RelationTestWorld.h"

namespace {

// A covenant that notes every answer it is given, and whose leader's bags
// are what it trades.
class AnsweredCovenant : public ListeningCovenant {
  public:
    // Copies one receiveTradeAnswer call, the offer included, so a test can read the answer after
    // the call that sent it has returned.
    struct Answer {
        TradeOffer offer;
        bool accepted = false;
        int response = 0;
    };
    void receiveTradeAnswer(Covenant*, const TradeOffer& offer, bool accepted, int response, Entity*) override
    {
        answers.push_back({offer, accepted, response});
    }
    Entity* getLeader() const override { return leader; }
    ItemBase* getTradeableItem(int group, int slot) const override { return getLeaderItem(group, slot); }
    std::vector<Answer> answers;
    // Not owned here. The suggestion test points it at an Actor held by the entity table and sets
    // it back to null before that Actor is removed, so getLeader does not hand out a dead pointer.
    Entity* leader = nullptr;
};

// Side 0 is the covenant an offer comes from and side 1 the one it is put to. When the actor
// completes its own offer it is side 0; in an offer it receives from asker it is side 1.
TradeItem gold(int side, int amount)
{
    return {side, TradeGold, amount};
}

// Compares in order, so the same items in another order do not match. The size test comes first
// and keeps the index inside both lists. The type and goodsOnly of the offer are not looked at;
// tests that care check them separately.
bool sameItems(const TradeOffer& offer, const std::vector<TradeItem>& expected)
{
    if (offer.items.size() != expected.size())
        return false;
    for (size_t i = 0; i < expected.size(); ++i)
        if (offer.items[i].side != expected[i].side || offer.items[i].kind != expected[i].kind ||
            offer.items[i].value != expected[i].value)
            return false;
    return true;
}

// Puts asker, a second covenant at peace with the actor, beside the ones of RelationTest. The
// actor is the covenant under test; asker sends it offers and records the answers, while players
// records the offers it receives.
class CovenantDiplomacyTest : public RelationTest {
  protected:
    void SetUp() override
    {
        RelationTest::SetUp();
        // With crystals switched off, the crystal chances pick gold, which the gift and demand
        // tests count on. Influence is off too, so debts are settled in gold; the one test about
        // influence turns it back on for its own scope.
        crystals = std::make_unique<ScopedValue<bool>>(gGameRules->useCrystals, false);
        influence = std::make_unique<ScopedValue<bool>>(gGameRules->useInfluence, false);
        asker = new AnsweredCovenant;
        asker->definition = &playersDef;
        add(asker);
        setBothWays(asker, actor, CovenantTreatyPeace);
        // Gold is worth exactly its amount to a covenant holding 1000.
        def.relationChangePersistentTradeMult = 1000.0f;
        playersDef.relationChangePersistentTradeMult = 1000.0f;
        // The casts give the braced list a single element type, without which it would not
        // compile, since the pointers are of different classes.
        for (Covenant* covenant : {static_cast<Covenant*>(actor), static_cast<Covenant*>(other),
                                   static_cast<Covenant*>(players), static_cast<Covenant*>(asker)})
            covenant->setStat(CovenantStatMoney, 1000);
    }

    // The diplomacy step falls due at once.
    void runStep()
    {
        actor->relationChangeTimer.start(0.0f);
        actor->updateDiplomacy(0.0f);
    }
    // Every proposal the step makes is a gift of 10% of its Money.
    void allowGifts()
    {
        // Chances of 1 leave nothing to luck, so a step that makes no gift was stopped by the rule
        // under test.
        def.totalTradeChance = 1.0f;
        def.giftChanceWithPlayer = 1.0f;
        def.giftChanceCrystals = 1.0f;
        def.maxGiftPercentWithPlayer = 1.0f;
        // Equal bounds fix the share: 10% of 1000 is a gift of 100. The player's 1000 at a maximum
        // share of 1 puts the cap far above it.
        pin(def.giftMinPercent, def.giftMaxPercent, 0.1f);
        player->setStat(StatMoney, 1000);
    }
    // Fills in the type and the items; the other fields of the offer keep their defaults.
    TradeOffer offerOf(int type, const std::vector<TradeItem>& items)
    {
        TradeOffer offer;
        offer.type = type;
        for (const TradeItem& item : items)
            offer.items.push_back(item);
        return offer;
    }

    // Set once the world's rules exist; restored before the world goes.
    std::unique_ptr<ScopedValue<bool>> crystals;
    std::unique_ptr<ScopedValue<bool>> influence;
    AnsweredCovenant* asker = nullptr; // owned by the Game
};

// ---- The periodic step ----

TEST_F(CovenantDiplomacyTest, AYoungCeasefireStopsEveryStepTowardThatCovenant)
{
    // The cases lie one second either side of this limit: at 599 the ceasefire still holds, at 601
    // it has run out and the step turns it to war.
    ScopedValue<float> ceasefire(gGameRules->ceasefireTime, 600.0f);
    allowGifts();
    struct Case {
        const char* name;
        int treaty;
        float age;
        int after;
        int offers; // -1: not looked at (a war target gets no gift)
    };
    const Case cases[] = {
        {"peace: the gift is made", CovenantTreatyPeace, 0.0f, CovenantTreatyPeace, 1},
        {"young ceasefire", CovenantTreatyCeasefire, 599.0f, CovenantTreatyCeasefire, 0},
        {"ceasefire over", CovenantTreatyCeasefire, 601.0f, CovenantTreatyWar, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An offer or a record left by the previous case would blur the count below, so both are
        // emptied first.
        actor->clearOutstandingTrade(players, true, nullptr);
        players->receivedOffers.clear();
        // A copy, taken before the clock is moved. The treaties start at this moment and the later
        // addSeconds acts on the clock's own time, which is what gives the ceasefire its age.
        const Time now = game().getClock().getGameTime();
        actor->setTreaty(players->covenantIndex, c.treaty, now, true);
        players->setTreaty(actor->covenantIndex, c.treaty, now, true);
        game().getClock().getGameTime().addSeconds(c.age);
        runStep();
        EXPECT_EQ(actor->getTreaty(players->covenantIndex), c.after);
        if (c.offers >= 0) {
            EXPECT_EQ(static_cast<int>(players->receivedOffers.size()), c.offers);
        }
    }
}

TEST_F(CovenantDiplomacyTest, APactItLeavesTurnsToPeaceAndCanTurnToWarInTheSameStep)
{
    def.relationForNonAggresionPact = 50.0f;
    struct Case {
        float relationForPeace;
        int after;
    };
    // The relation of 0 is below the 50 the pact needs, so the pact is left in both cases. If
    // peace needs 0, the relation suffices and the step ends at peace; if it needs 10, the same
    // step goes on to war.
    const Case cases[] = {{0.0f, CovenantTreatyPeace}, {10.0f, CovenantTreatyWar}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.relationForPeace);
        // The thresholds are indexed by difficulty level; setting them all makes the result
        // independent of the level in force.
        for (float& value : def.relationForPeaceTreaty)
            value = c.relationForPeace;
        // Set anew for each case, because the step of the previous case has already dissolved the
        // pact.
        setBothWays(actor, other, CovenantTreatyNonAggressionPact);
        actor->setRelation(other->covenantIndex, 0.0f);
        runStep();
        EXPECT_EQ(actor->getTreaty(other->covenantIndex), c.after);
    }
}

TEST_F(CovenantDiplomacyTest, TheStepWaitsForItsTimer)
{
    allowGifts();
    // A gift would be certain if the step ran, so the empty record can only come from the 30
    // seconds still left on the timer.
    actor->relationChangeTimer.start(30.0f);
    actor->updateDiplomacy(0.0f);
    EXPECT_TRUE(players->receivedOffers.empty());
}

// ---- Its own proposals ----

TEST_F(CovenantDiplomacyTest, AGiftOfGoldToAPlayerIsCappedByThePlayersMoney)
{
    allowGifts();
    pin(def.giftMinPercent, def.giftMaxPercent, 0.5f);
    def.maxGiftPercentWithPlayer = 0.25f;
    struct Case {
        int playerMoney;
        int gift;
    };
    // Half its 1000 unless a quarter of the player's money, rounded up, is less.
    const Case cases[] = {{30, 8}, {10000, 500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.playerMoney);
        player->setStat(StatMoney, c.playerMoney);
        actor->makeGift(players, player);
        ASSERT_FALSE(players->receivedOffers.empty());
        const TradeOffer& sent = players->receivedOffers.back().offer;
        EXPECT_EQ(sent.type, OfferGift);
        EXPECT_TRUE(sent.goodsOnly);
        EXPECT_TRUE(sameItems(sent, {gold(0, c.gift)}));
    }
}

TEST_F(CovenantDiplomacyTest, AnOfferItemIsDrawnOnlyFromCandidatesThatWeighSomething)
{
    TradeItem item;
    EXPECT_FALSE(actor->chooseOfferItem(players, true, false, item)) << "no chance for anything";
    // With this the one candidate that has any weight, the draw has a single possible result. The
    // pinned share then fixes the amount: 20% of 1000 is 200.
    def.demandChanceCrystals = 1.0f;
    pin(def.demandMinPercent, def.demandMaxPercent, 0.2f);
    ASSERT_TRUE(actor->chooseOfferItem(players, true, false, item));
    EXPECT_EQ(item.side, 1) << "a demand asks the other side";
    EXPECT_EQ(item.kind, TradeGold) << "crystals are gold under these rules";
    EXPECT_EQ(item.value, 200);
}

// ---- Balancing an offer ----

// At war, peace is proposed once the relation reaches what peace needs;
// short of it the covenant still wants its war.
TEST_F(CovenantDiplomacyTest, AtWarItProposesPeaceOnceTheRelationAllowsIt)
{
    for (float& value : def.relationForPeaceTreaty)
        value = 50.0f;
    struct Case {
        const char* name;
        // Subtracted from what peace needs, so the sign is reversed: -3 puts the relation 3 above
        // the threshold and 2 puts it 2 short.
        float belowPeace;
        bool proposed;
    };
    const Case cases[] = {
        {"above what peace needs", -3.0f, true},
        {"just what peace needs", 0.0f, true},
        {"just short of it", 2.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        actor->clearOutstandingTrade(asker, true, nullptr);
        setBothWays(actor, asker, CovenantTreatyWar);
        // The threshold is asked of the covenant rather than written as 50, because multipliers
        // and fear enter it as well.
        actor->setRelation(asker->covenantIndex, actor->getRelationForPeace(asker) - c.belowPeace);
        actor->makeTradeProposal(asker, nullptr);
        const OutstandingTrade* trade = actor->getOutstandingTrade(asker->covenantIndex);
        bool proposed = false;
        // A covenant that made no proposal has no outstanding trade, which counts as peace not
        // proposed.
        if (trade)
            for (const TradeItem& item : trade->offer.items)
                proposed = proposed || item.kind == TradePeace;
        EXPECT_EQ(proposed, c.proposed);
    }
}

TEST_F(CovenantDiplomacyTest, CompletingAnOfferAddsWhatBalancesIt)
{
    const TradeOffer empty;
    TradeOffer blank = empty;
    // A blank offer has nothing to balance: it is reported as such and stays empty, rather than
    // being called good.
    EXPECT_EQ(actor->completeOffer(asker, nullptr, blank, 1.0f, false), CovenantResponseOfferBlank);
    EXPECT_TRUE(blank.items.empty());

    struct Case {
        const char* name;
        std::vector<TradeItem> items;
        bool mayUseGold;
        int response;
        std::vector<TradeItem> after;
    };
    // The actor is side 0 here. What it gives is matched by gold from side 1, what it receives by
    // its own gold. Against 2000 it holds only 1000: the offer is then left as it was, or, with
    // mayUseGold, takes the whole 1000 and passes as good though it falls short.
    const Case cases[] = {
        {"it gives 30: the other adds 30",
         {gold(0, 30)},
         false,
         CovenantResponseOfferGood,
         {gold(0, 30), gold(1, 30)}},
        {"it owes 25: its own gold",
         {gold(1, 25)},
         false,
         CovenantResponseOfferGood,
         {gold(1, 25), gold(0, 25)}},
        {"it owes more than it holds", {gold(1, 2000)}, false, CovenantResponseCantAfford, {gold(1, 2000)}},
        {"... unless it may give all its gold",
         {gold(1, 2000)},
         true,
         CovenantResponseOfferGood,
         {gold(1, 2000), gold(0, 1000)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TradeOffer offer = offerOf(OfferTrade, c.items);
        EXPECT_EQ(actor->completeOffer(asker, nullptr, offer, 1.0f, c.mayUseGold), c.response);
        EXPECT_TRUE(sameItems(offer, c.after));
    }
}

// What it owes is sought by the size of its own (negative) values: its own
// influence covers the surplus rather than the search finding nothing.
TEST_F(CovenantDiplomacyTest, ACovenantThatOwesPaysWithItsOwnInfluence)
{
    ScopedValue<bool> useInfluence(gGameRules->useInfluence, true);
    def.genericValueChunkPercent = 0.1f;
    def.relationChangeMultMyInfluence = 100.0f;
    struct Case {
        int influence;
        int response;
    };
    // The actor still holds 1000 gold, yet without influence it cannot afford 25: with influence
    // in use and mayUseGold false, gold does not step in.
    const Case cases[] = {{1000, CovenantResponseOfferGood}, {0, CovenantResponseCantAfford}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.influence);
        // Influence adds up, so what the previous case put there has to go first.
        actor->influence.clear();
        actor->influence.add(0, c.influence);
        TradeOffer offer = offerOf(OfferTrade, {gold(1, 25)});
        EXPECT_EQ(actor->completeOffer(asker, nullptr, offer, 1.0f, false), c.response);
        if (c.response != CovenantResponseOfferGood)
            continue;
        ASSERT_EQ(offer.items.size(), 2u);
        const TradeItem& paid = offer.items[1];
        EXPECT_EQ(paid.side, 0);
        EXPECT_EQ(paid.kind, TradeInfluence);
        // Giving its own influence has a negative value, hence the absolute amounts. The payment
        // must reach 25 while one point less must not, which shows that the search stops at the
        // smallest sufficient amount.
        EXPECT_GE(std::fabs(actor->getInfluenceTradeValue(paid.value, true)), 25.0f);
        EXPECT_LT(std::fabs(actor->getInfluenceTradeValue(paid.value - 1, true)), 25.0f)
            << "the least that covers";
    }
}

// ---- Answering an offer ----

TEST_F(CovenantDiplomacyTest, AnOpinionIsGoodCloseOrBad)
{
    struct Case {
        int cost;
        int response;
    };
    // Worth 100 to it: close while the cost stays below 120.
    const Case cases[] = {
        {100, CovenantResponseOfferGood}, {110, CovenantResponseOfferClose}, {130, CovenantResponseOfferBad}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cost);
        actor->receiveTradeOffer(asker, offerOf(OfferEvaluate, {gold(0, 100), gold(1, c.cost)}), nullptr);
        // Calling back() on an empty list is undefined, so a missing answer has to end the test
        // here.
        ASSERT_FALSE(asker->answers.empty());
        EXPECT_EQ(asker->answers.back().response, c.response);
        // Holds for the good opinion too: an evaluation is an answer about the offer, not a deal.
        EXPECT_FALSE(asker->answers.back().accepted);
    }
}

TEST_F(CovenantDiplomacyTest, ARefusedDemandLowersTheRelation)
{
    pin(def.relationChangeMinDemand, def.relationChangeMaxDemand, -5.0f);
    def.relationChangeEqualTrade = 100.0f;
    struct Case {
        const char* name;
        float tradeFactor;
        int response;
        float change;
    };
    // Both cases demand 50 for nothing and differ in tradeFactor alone. Refused, the demand moves
    // the relation from 50 to 45; accepted, it leaves the relation at 50 and reports no reason.
    const Case cases[] = {
        {"worth less than it gives", 0.0f, CovenantResponseDemandRejected, -5.0f},
        {"a good standing pays for it", 1.0f, CovenantResponseDemandAccepted, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        actor->setRelation(asker->covenantIndex, 50.0f);
        actor->relationRecords[asker->covenantIndex].tradeFactor = c.tradeFactor;
        asker->reasons.clear();
        actor->receiveTradeOffer(asker, offerOf(OfferDemand, {gold(1, 50)}), nullptr);
        ASSERT_FALSE(asker->answers.empty());
        EXPECT_EQ(asker->answers.back().response, c.response);
        EXPECT_FLOAT_EQ(actor->getRelation(asker->covenantIndex), 50.0f + c.change);
        ASSERT_EQ(asker->reasons.size(), c.change < 0.0f ? 1u : 0u);
        if (c.change < 0.0f) {
            EXPECT_EQ(asker->reasons.back(), "$$RelationChangeDemand$$");
        }
    }
}

// Nothing is valued that its giver cannot supply: the offer is refused as it
// stands.
TEST_F(CovenantDiplomacyTest, AnOfferItsGiverCannotSupplyIsRefusedUnvalued)
{
    // The same standing made a demand acceptable in the test above, so the refusals here come from
    // supply: asker offers 5000 and holds 1000. Even a gift is turned down.
    def.relationChangeEqualTrade = 100.0f;
    actor->relationRecords[asker->covenantIndex].tradeFactor = 1.0f;
    struct Case {
        int type;
        int response;
    };
    const Case cases[] = {{OfferTrade, CovenantResponseTradeRejected},
                          {OfferGift, CovenantResponseTradeRejected},
                          {OfferEvaluate, CovenantResponseOfferBad}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        actor->receiveTradeOffer(asker, offerOf(c.type, {gold(0, 5000)}), nullptr);
        ASSERT_FALSE(asker->answers.empty());
        EXPECT_EQ(asker->answers.back().response, c.response);
        EXPECT_FALSE(asker->answers.back().accepted);
    }
    const size_t answered = asker->answers.size();
    actor->receiveTradeOffer(asker, TradeOffer(), nullptr);
    EXPECT_EQ(asker->answers.size(), answered) << "an empty offer is not answered";
}

TEST_F(CovenantDiplomacyTest, AskedForACounterOfferItAddsItsPriceAndNeverAccepts)
{
    // Asked to give 50, it wants 50 x 1.2 back.
    actor->receiveTradeOffer(asker, offerOf(OfferAskCounter, {gold(1, 50)}), nullptr);
    ASSERT_FALSE(asker->answers.empty());
    const AnsweredCovenant::Answer& answer = asker->answers.back();
    EXPECT_EQ(answer.response, CovenantResponseOfferGood);
    EXPECT_FALSE(answer.accepted);
    ASSERT_EQ(answer.offer.items.size(), 2u);
    // The amount is taken from the answer itself, so this checks the order, sides and kinds; the
    // amount is tested next, with a tolerance.
    EXPECT_TRUE(sameItems(answer.offer, {gold(1, 50), gold(0, answer.offer.items[1].value)}));
    // 60 but for the rounding of 1.2.
    EXPECT_NEAR(answer.offer.items[1].value, 60, 1);
}

// ---- A suggestion to a player ----

TEST_F(CovenantDiplomacyTest, SuggestTradeWalksTheBagsAndStartsOver)
{
    def.tradeAdvantage = 0.5f;
    auto* leader = new Actor;
    leader->setPosition(Position(1, Vector2(300.0f, 300.0f)));
    ASSERT_NE(game().getEntityTable().addEntity(leader), -1);
    // The sizes leave the first slot of the second bag empty, so the walk has to step over an
    // empty slot as well as over the item marked noTrade.
    leader->getInventory()->setInventorySize(InventoryGroupIndexBag1, 3);
    leader->getInventory()->setInventorySize(InventoryGroupIndexBag2, 2);
    auto put = [&](int group, int slot, int value) {
        auto* item = new ItemBase;
        item->cachedValue = value;
        leader->getInventory()->setItem(group, slot, item, false, true);
        return item;
    };
    put(InventoryGroupIndexBag1, 0, 333);
    put(InventoryGroupIndexBag1, 1, 517)->noTrade = true; // never offered for
    put(InventoryGroupIndexBag1, 2, 517);
    put(InventoryGroupIndexBag2, 1, 517);
    asker->leader = leader;
    // Each call goes on from the group and slot the actor remembers. The walk passes slot 1 for
    // its noTrade mark and the empty slot 0 of the second bag, then wraps round to the very first
    // item.
    const int expected[][2] = {{InventoryGroupIndexBag1, 0},
                               {InventoryGroupIndexBag1, 2},
                               {InventoryGroupIndexBag2, 1},
                               {InventoryGroupIndexBag1, 0}};
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        asker->answers.clear();
        actor->suggestTrade(asker, nullptr);
        ASSERT_EQ(asker->answers.size(), 1u);
        const TradeOffer& offer = asker->answers.back().offer;
        EXPECT_EQ(asker->answers.back().response, CovenantResponseOfferGood);
        ASSERT_EQ(offer.items.size(), 2u);
        // An item is named by its bag group and slot packed into one value, not by a pointer.
        EXPECT_EQ(offer.items[0].value, TradeItem::pack(expected[i][0], expected[i][1]));
        EXPECT_EQ(offer.items[1].kind, TradeGold);
        EXPECT_EQ(offer.items[1].side, 1);
        EXPECT_EQ(actor->suggestedTradeGroup, expected[i][0]);
        EXPECT_EQ(actor->suggestedTradeSlot, expected[i][1]);
    }
    asker->leader = nullptr;
    game().getEntityTable().removeEntity(leader, true);
}

// ---- A saved offer ----

TEST_F(CovenantDiplomacyTest, ASavedOfferIsReadBackWithItsTimeLeft)
{
    PackedData data;
    // The order is the saved format: type, two floats of which the second is the time left, the
    // value, the number of items, then side, kind and value for each item.
    data.writeInt(OfferDemand, 32);
    data.writeFloat(60.0f);
    data.writeFloat(12.5f);
    data.writeInt(3, 32);
    data.writeInt(1, 32);
    for (int value : {1, static_cast<int>(TradeGold), 40})
        data.writeInt(value, 32);
    data.resetPosition();
    ASSERT_TRUE(actor->readOutstandingTrade(data, players->covenantIndex));
    const OutstandingTrade* trade = actor->getOutstandingTrade(players->covenantIndex);
    ASSERT_NE(trade, nullptr);
    EXPECT_EQ(trade->offer.type, OfferDemand);
    // No such field was written above, so this does not come from the data.
    EXPECT_TRUE(trade->offer.goodsOnly);
    EXPECT_TRUE(sameItems(trade->offer, {gold(1, 40)}));
    EXPECT_EQ(trade->value, 3);
    EXPECT_FLOAT_EQ(trade->timer.getTimeLeft(), 12.5f);

    PackedData damaged;
    damaged.writeInt(OfferTrade, 32);
    damaged.writeFloat(60.0f);
    damaged.writeFloat(1.0f);
    damaged.writeInt(0, 32);
    // Claims a million items with none following. The reader has to fail on the missing data and
    // return false instead of accepting the count.
    damaged.writeInt(1000000, 32);
    damaged.resetPosition();
    EXPECT_FALSE(actor->readOutstandingTrade(damaged, players->covenantIndex))
        << "more items than the data holds";
    EXPECT_TRUE(damaged.hasFailed());
}

} // namespace
