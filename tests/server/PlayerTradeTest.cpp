// Trade between two players: requests, the start, offers through the
// client's offer line with their revision counts, and the execution once
// both sides agreed to the same revision.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "assets/Database.h"
#include "server/creatures/Inventory.h"
#include "server/game/SpawnSystem.h"
#include "server/items/Item.h"

#include "../support/ServerTestWorld.h"
#include "../support/SpawnWorld.h"
#include "PlayerTestHelpers.h"

namespace {

// Two players in one test world trade through the same calls and command lines the game uses. A
// request goes out from the seller's current target, the buyer's startTrade accepts it, and offers
// arrive as client "offer" lines. An accepted offer raises tradeCount on both players, and
// finalizeTrade names the count a player agrees to. The tests then read money, inventory places
// and sent lines to see whether goods moved. The fixture's bag and 1000 money per player are the
// base for the amounts checked later.
Item* make(const char* name)
{
    auto* item = static_cast<Item*>(SpawnSystem::newItem(gDatabase->findEntry(name)));
    EXPECT_NE(item, nullptr) << name;
    // EXPECT_NE records a failure but does not stop the function, so the null case still needs its
    // own check here.
    if (item)
        item->validate();
    return item;
}

// The offer line's value for an inventory place.
int place(int group, int slot)
{
    // The group sits in the low 16 bits and the slot above them, so slot 3 adds 3 * 65536 = 196608
    // to the group's number. The two parts stay apart only while the group is below 65536.
    return group | (slot << 16);
}

class PlayerTradeTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // The spawn system has to exist before the world is made, because make receives it by
        // reference.
        spawns = std::make_unique<SpawnSystem>();
        ASSERT_TRUE(spawnworld::make(world, shippedPack(), *spawns));
        seller = addTrader(Vector2(100.0f, 100.0f));
        buyer = addTrader(Vector2(101.0f, 100.0f));
        ASSERT_TRUE(seller && buyer);
    }
    // The pointer is cleared here because TearDown runs before the fixture's members are
    // destroyed. spawns is declared after world and so dies first; without this line the set
    // pointer would outlive it.
    void TearDown() override { setSpawnSystem(nullptr); }

    TestPlayer* addTrader(const Vector2& where)
    {
        TestPlayer* made = world.addPlayer(Position(1, where));
        if (made) {
            made->setStat(StatMoney, 1000);
            // The bag in Main 0 gives the player the Bag1 group, where the tests lay out their
            // goods.
            made->getInventory()->setItem(InventoryGroupIndexMain, 0, make("Bag1"));
        }
        return made;
    }
    // The seller asks the buyer, who accepts.
    void startTrade()
    {
        // requestTrade takes no argument and finds the partner through currentTarget, so the
        // target must be set first.
        seller->currentTarget = buyer;
        seller->requestTrade();
        buyer->startTrade();
        ASSERT_TRUE(seller->isTrading() && buyer->isTrading());
    }
    void run(const String& line, Player* sender) { world.game().getClientCommands().executeClientCommand(line, nullptr, sender); }
    bool said(const Player* player, const char* key)
    {
        return playertests::countLinesWith(world.connection.linesOf(player), key) > 0;
    }

    ServerTestWorld world;
    std::unique_ptr<SpawnSystem> spawns;
    TestPlayer* seller = nullptr;
    TestPlayer* buyer = nullptr;
};

} // namespace

TEST_F(PlayerTradeTest, ARequestAcceptedStartsBothSidesOnOneCount)
{
    // The seller starts at 4 so that the 5 expected on both sides shows one shared count, carried
    // on from the seller's own.
    seller->tradeCount = 4;
    seller->currentTarget = buyer;
    seller->requestTrade();
    EXPECT_EQ(buyer->tradeRequester.get(), seller);
    EXPECT_FALSE(seller->isTrading());

    buyer->startTrade();
    EXPECT_EQ(seller->tradePartner.get(), buyer);
    EXPECT_EQ(buyer->tradePartner.get(), seller);
    EXPECT_EQ(seller->tradeCount, 5);
    EXPECT_EQ(buyer->tradeCount, 5);
    EXPECT_EQ(buyer->tradeRequester.get(), nullptr) << "the request is used up";
    EXPECT_EQ(seller->tradeRequestTarget.get(), nullptr);

    seller->cancelTrade(true);
    EXPECT_FALSE(seller->isTrading());
    EXPECT_FALSE(buyer->isTrading());
}

TEST_F(PlayerTradeTest, AWithdrawnOrRejectedRequestStartsNothing)
{
    struct Case {
        const char* name;
        bool withdrawn;
    } cases[] = {{"withdrawn", true}, {"rejected", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seller->currentTarget = buyer;
        seller->requestTrade();
        if (c.withdrawn)
            seller->cancelTradeRequest();
        else
            buyer->rejectTrade();
        // With the request withdrawn or rejected, accepting must find nothing to start. Both cases
        // share the same two players, so the first must leave no trade behind for the second.
        buyer->startTrade();
        EXPECT_FALSE(buyer->isTrading());
        EXPECT_FALSE(seller->isTrading());
    }
}

TEST_F(PlayerTradeTest, AnOfferChangedAfterThePartnerAgreedWaitsForBothToAgreeAgain)
{
    Item* goods = make("Food1");
    seller->getInventory()->setItem(InventoryGroupIndexBag1, 0, goods);
    startTrade();
    run(formatString("offer 0 -1 0 7 %d", place(InventoryGroupIndexBag1, 0)), seller);
    run("offer 0 -1 0 6 100", buyer);
    const int agreed = buyer->tradeCount;
    ASSERT_EQ(seller->tradeCount, agreed);
    // Only the buyer agrees at this count. The seller has not, so the trade stays open and the
    // offer can still change.
    buyer->finalizeTrade(agreed);

    // The buyer now offers less: the agreement above no longer holds.
    run("offer 0 -1 0 6 10", buyer);
    const int changed = seller->tradeCount;
    ASSERT_EQ(changed, agreed + 1);
    // The seller agrees to the new count while the buyer's agreement still names the one before
    // it, so the two do not match and nothing is executed.
    seller->finalizeTrade(changed);
    EXPECT_EQ(seller->getInventory()->getItem(InventoryGroupIndexBag1, 0), goods) << "nothing changed hands";
    EXPECT_EQ(seller->getStat(StatMoney), 1000);
    buyer->finalizeTrade(agreed);
    EXPECT_TRUE(seller->isTrading()) << "an old count is no agreement";

    // Now both sides have named the same count, and the trade runs with the last offer: 1000 + 10
    // for the seller and 1000 - 10 for the buyer, not the 100 first offered.
    buyer->finalizeTrade(changed);
    EXPECT_EQ(seller->getStat(StatMoney), 1010);
    EXPECT_EQ(buyer->getStat(StatMoney), 990);
    EXPECT_EQ(seller->getInventory()->getItem(InventoryGroupIndexBag1, 0), nullptr);
    EXPECT_EQ(buyer->getInventory()->getItem(InventoryGroupIndexBag1, 0), goods);
    EXPECT_FALSE(seller->isTrading());
    EXPECT_FALSE(buyer->isTrading());
}

TEST_F(PlayerTradeTest, AnOfferOfWhatThePlayerDoesNotHoldIsRefused)
{
    Inventory* own = seller->getInventory();
    Item* bound = make("Food1");
    bound->noTrade = true;
    own->setItem(InventoryGroupIndexBag1, 1, bound);
    own->setItem(InventoryGroupIndexBag1, 2, make("Food1"));
    buyer->getInventory()->setItem(InventoryGroupIndexBag1, 0, make("Food1"));
    // A second bag in Main 1 holding an item.
    own->setItem(InventoryGroupIndexMain, 1, make("Bag1"));
    own->setItem(InventoryGroupIndexBag2, 0, make("Food1"));
    startTrade();
    struct Case {
        const char* name;
        String line;
        bool taken;
    } cases[] = {
        {"an empty slot", formatString("offer 0 -1 0 7 %d", place(InventoryGroupIndexBag1, 3)), false},
        {"the partner's bag", formatString("offer 0 -1 0 7 %d", place(InventoryGroupIndexLootBag1, 0)),
         false},
        {"an item that may not be traded",
         formatString("offer 0 -1 0 7 %d", place(InventoryGroupIndexBag1, 1)), false},
        {"a bag still holding items", formatString("offer 0 -1 0 7 %d", place(InventoryGroupIndexMain, 1)),
         false},
        {"more money than held", "offer 0 -1 0 6 1001", false},
        {"influence", "offer 0 -1 0 1 5", false},
        {"its own item and money",
         formatString("offer 0 -1 0 7 %d 0 6 20", place(InventoryGroupIndexBag1, 2)), true},
    };
    // The one accepted line must stay last. The buyer's tradeOffer shows what the seller has
    // offered, and an earlier accepted offer would leave items in it and fail the emptiness check
    // of a later refusal.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int count = seller->tradeCount;
        run(c.line, seller);
        EXPECT_EQ(seller->tradeCount, count + (c.taken ? 1 : 0));
        EXPECT_EQ(buyer->tradeCount, count + (c.taken ? 1 : 0));
        EXPECT_EQ(!buyer->tradeOffer.items.empty(), c.taken);
    }
}

TEST_F(PlayerTradeTest, GoodsGoneBeforeTheAgreementFailTheTradeForBoth)
{
    seller->getInventory()->setItem(InventoryGroupIndexBag1, 0, make("Food1"));
    startTrade();
    run(formatString("offer 0 -1 0 7 %d", place(InventoryGroupIndexBag1, 0)), seller);
    run("offer 0 -1 0 6 100", buyer);
    // The offered item leaves the seller's bag after it was offered.
    ItemBase* moved = seller->getInventory()->removeItem(InventoryGroupIndexBag1, 0);
    // The item stays with the seller but no longer lies at the place the offer named, so the offer
    // has gone stale without any change of the count.
    seller->getInventory()->setItem(InventoryGroupIndexEquipment, 34, moved);
    seller->finalizeTrade(seller->tradeCount);
    // Both agree to the current count, so the agreement itself is valid. The trade fails on the
    // missing item, and the buyer's 100 must not be taken either.
    buyer->finalizeTrade(buyer->tradeCount);
    EXPECT_EQ(buyer->getStat(StatMoney), 1000) << "nothing was paid";
    EXPECT_TRUE(said(seller, "$$BadTrade$$"));
    EXPECT_TRUE(said(buyer, "$$BadTrade$$"));
    EXPECT_FALSE(seller->isTrading());
}
