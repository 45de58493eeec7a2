// Trade offers: the list operations, the packed values, the reader of an
// offer line and the check that refuses malformed offers.
#include <gtest/gtest.h>

#include <vector>

#include "rules/GameRules.h"
#include "shared/covenants/TradeOffer.h"

#include "../support/RulesTestSystems.h"
#include "../support/ScopedValue.h"

namespace {

// Reduces an offer to the sides of its items in list order, so that one comparison checks which
// items are left and that their order was kept.
std::vector<int> sidesOf(const TradeOffer& offer)
{
    std::vector<int> sides;
    for (const TradeItem& item : offer.items)
        sides.push_back(item.side);
    return sides;
}

CommandArgs argsOf(std::initializer_list<const char*> words)
{
    CommandArgs args;
    for (const char* word : words)
        args.push_back(word);
    return args;
}

// The rules are loaded for every test because adding an item consults them, for instance on
// whether crystals are in use.
class TradeOfferTest : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(engine.start(TestSystem::Rules, shippedPack())); }
    TestEngine engine;
};

TEST_F(TradeOfferTest, ListOperations)
{
    TradeOffer offer;
    // Swapping turns 0 into 1 and back but leaves side 2, which stands for both sides, so two
    // swaps restore the list.
    offer.items = {{0, TradeGold, 5}, {1, TradeInfluence, 3}, {0, TradePeace, 0}, {2, TradeAlliance, 0}};
    offer.swapSides();
    EXPECT_EQ(sidesOf(offer), (std::vector<int>{1, 0, 1, 2}));
    offer.swapSides();
    EXPECT_EQ(sidesOf(offer), (std::vector<int>{0, 1, 0, 2}));

    TradeOffer copy;
    // Side 0 is matched exactly: the alliance on side 2 is neither copied here nor removed below.
    copy.copyItemsOfSide(offer, 0);
    EXPECT_EQ(sidesOf(copy), (std::vector<int>{0, 0}));
    offer.removeItemsOfSide(0);
    EXPECT_EQ(sidesOf(offer), (std::vector<int>{1, 2}));
    EXPECT_EQ(offer.items[0].kind, TradeInfluence) << "the rest keeps its order";
}

TEST_F(TradeOfferTest, GoldOfZeroIsDroppedAndCrystalsMayBecomeGold)
{
    TradeOffer offer;
    // An amount of 0 adds no item, so the list does not fill up with gold entries that give
    // nothing.
    offer.addItem(TradeGold, 0, 0);
    EXPECT_TRUE(offer.items.empty());
    offer.addItem(TradeGold, 0, 5);
    ASSERT_EQ(offer.items.size(), 1u);
    // When the rules do not use crystals, an offer of 30 crystals is stored as 30 gold. Side and
    // amount stay the same; only the kind changes.
    struct Case {
        bool useCrystals;
        int kind;
    } cases[] = {{false, TradeGold}, {true, TradeCrystals}};
    for (const Case& c : cases) {
        ScopedValue<bool> crystals(gGameRules->useCrystals, c.useCrystals);
        TradeOffer crystalOffer;
        crystalOffer.addItem(TradeCrystals, 1, 30);
        ASSERT_EQ(crystalOffer.items.size(), 1u);
        EXPECT_EQ(crystalOffer.items[0].side, 1);
        EXPECT_EQ(crystalOffer.items[0].kind, c.kind) << c.useCrystals;
        EXPECT_EQ(crystalOffer.items[0].value, 30);
    }
}

TEST_F(TradeOfferTest, PackedValuesSplitIntoHalves)
{
    // The low 16 bits hold the first half and the bits above them the second: 65539 is 1 * 65536 +
    // 3, so group 3 and slot 1. For an agreement the halves are the treaty code and the covenant.
    const TradeItem place{0, TradeInventoryItem, 65539};
    EXPECT_EQ(place.getLow(), 3) << "group";
    EXPECT_EQ(place.getHigh(), 1) << "slot";
    const TradeItem peace{0, TradeAgreement, TradeItem::pack(CovenantTreatyPeace, 5)};
    EXPECT_EQ(peace.value, 2 | (5 << 16));
    EXPECT_EQ(peace.getLow(), CovenantTreatyPeace);
    EXPECT_EQ(peace.getHigh(), 5);
}

TEST_F(TradeOfferTest, AnOfferLineIsReadInWholeTriples)
{
    TradeOffer offer;
    int covenant = -1;
    // The words are the offer type, the covenant and then triples of side, kind and value. Here 0,
    // 6, 100 is one item of 100 gold, and the single 1 at the end is no whole triple and is
    // dropped.
    ASSERT_TRUE(offer.readArguments(argsOf({"0", "4", "0", "6", "100", "1"}), covenant));
    EXPECT_EQ(offer.type, OfferTrade);
    EXPECT_EQ(covenant, 4);
    ASSERT_EQ(offer.items.size(), 1u);
    EXPECT_EQ(offer.items[0].side, 0);
    EXPECT_EQ(offer.items[0].kind, TradeGold);
    EXPECT_EQ(offer.items[0].value, 100);

    ASSERT_TRUE(offer.readArguments(argsOf({"2", "1"}), covenant));
    EXPECT_TRUE(offer.items.empty()) << "the list is cleared";
    EXPECT_EQ(offer.type, OfferGift);
    // The item is put in first to show that a refused line leaves the old offer untouched: the
    // length is checked before the list is cleared.
    offer.items = {{0, TradeGold, 1}};
    EXPECT_FALSE(offer.readArguments(argsOf({"0"}), covenant));
    EXPECT_EQ(offer.items.size(), 1u) << "a line with only the type changes nothing";

    // The reader does not judge what it reads. Three words of text still make an item with kind 0,
    // and it is left to isValid to refuse that kind.
    ASSERT_TRUE(offer.readArguments(argsOf({"0", "1", "0", "6", "99999999999", "x", "y", "z"}), covenant));
    ASSERT_EQ(offer.items.size(), 2u);
    EXPECT_EQ(offer.items[0].value, 2147483647) << "a number past the range stops at its end";
    EXPECT_EQ(offer.items[1].kind, 0) << "text reads as 0";
}

TEST_F(TradeOfferTest, MalformedOffersAreRefusedWhole)
{
    // Each bound is a count, so valid numbers run from 0 to one below it: contact 3 passes with 4
    // covenants and contact 4 does not, jump gates go up to 9 and planet knowledge up to 2. Kinds
    // and route sizes start at 1 instead, so 0 is refused for both. An agreement needs an allowed
    // code and a known covenant, and codes 5 and 9 fail even with covenant 1.
    TradeOfferBounds bounds;
    bounds.covenants = 4;
    bounds.levels = 10;
    bounds.quests = 3;
    bounds.inventoryGroups = InventoryGroupIndexCount;
    struct Case {
        const char* name;
        TradeItem item;
        bool valid;
    } cases[] = {
        {"gold", {0, TradeGold, 50}, true},
        {"zero gold adds nothing but is no fault", {0, TradeGold, 0}, true},
        {"negative gold", {0, TradeGold, -50}, false},
        {"negative crystals", {1, TradeCrystals, -1}, false},
        {"negative influence", {0, TradeInfluence, -10}, false},
        {"side 3", {3, TradeGold, 5}, false},
        {"side -1", {-1, TradeGold, 5}, false},
        {"both sides", {2, TradePeace, 0}, true},
        {"kind 0", {0, 0, 5}, false},
        {"kind 16", {0, 16, 5}, false},
        {"a route size", {0, TradeNewRoute, TradeRouteHuge}, true},
        {"route 0", {0, TradeNewRoute, 0}, false},
        {"route 6", {0, TradeNewRoute, 6}, false},
        {"peace with covenant 3", {0, TradeAgreement, TradeItem::pack(CovenantTreatyPeace, 3)}, true},
        {"break a route with covenant 1",
         {0, TradeAgreement, TradeItem::pack(CovenantTreatyBreakTradeRoute, 1)},
         true},
        {"agreement code 5", {0, TradeAgreement, TradeItem::pack(CovenantTreatyCeasefire, 1)}, false},
        {"agreement code 9", {0, TradeAgreement, TradeItem::pack(CovenantTreatyGiveBribe, 1)}, false},
        {"agreement against covenant 4", {0, TradeAgreement, TradeItem::pack(CovenantTreatyWar, 4)}, false},
        {"contact 3", {0, TradeContact, 3}, true},
        {"contact 4", {0, TradeContact, 4}, false},
        {"contact -1", {0, TradeContact, -1}, false},
        {"jump gate 9", {0, TradeJumpGate, 9}, true},
        {"jump gate 10", {0, TradeJumpGate, 10}, false},
        {"planet knowledge 2", {0, TradePlanetKnowledge, 2}, true},
        {"planet knowledge 3", {0, TradePlanetKnowledge, 3}, false},
        {"technology knowledge -5", {0, TradeTechnologyKnowledge, -5}, false},
        {"an item of group 3 slot 1", {0, TradeInventoryItem, 65539}, true},
        {"an item of group 37", {0, TradeInventoryItem, InventoryGroupIndexCount}, false},
        {"an item of a negative place", {0, TradeInventoryItem, -1}, false},
    };
    for (const Case& c : cases) {
        TradeOffer offer;
        // A good gold item stands before the tested one, so the check has to go past the first
        // item, and one bad item refuses the whole offer.
        offer.items = {{0, TradeGold, 10}, c.item};
        EXPECT_EQ(offer.isValid(bounds), c.valid) << c.name;
    }
}

} // namespace
