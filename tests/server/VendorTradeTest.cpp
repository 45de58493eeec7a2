// Trading with a vendor: buying from its slot kinds, selling into the
// buyback and market slots, market money, guards, gambling and moves
// inside the stock.
#include <gtest/gtest.h>

#include <cmath>

#include "rules/MonsterType.h"

#include "VendorTestWorld.h"

using vendortests::entry;
using vendortests::VendorTest;

namespace {

class VendorTradeTest : public VendorTest {
  protected:
    void SetUp() override
    {
        // Has to come first, since it creates the vendor and the player that the next lines
        // change.
        VendorTest::SetUp();
        // Opened before: greeting the customer stocks nothing more.
        vendor->setVendorLevel(7);
        player->setStat(StatMoney, 100000);
        // Vendors and their covenants really hold and pay money (the rules
        // are made anew for every test).
        gGameRules->vendorsUseRealMoney = true;
    }
    // A vendor of a computer-run covenant that really holds money.
    Vendor* covenantVendor(NotingCovenant*& covenant)
    {
        // Hands the covenant back through the reference and returns its vendor. The covenant gets
        // its own 100000, so tests can read payments as differences from that sum.
        covenant = addCovenant();
        covenant->setStat(CovenantStatMoney, 100000);
        Vendor* made = addVendor(Position(1, Vector2(101.0f, 101.0f)), covenant);
        made->setVendorLevel(7);
        // Trades made through the player now go to this vendor and no longer to the fixture's own.
        player->currentTarget = made;
        return made;
    }
    // An item put into the player's first bag slot that is free.
    int carry(Item* item)
    {
        // Returns the slot so that it can be passed straight to sellItem with Bag1. When Bag1 is
        // full the item is deleted and -1 returned, so the caller must not use its pointer after
        // that failure.
        Inventory* inventory = player->getInventory();
        for (int slot = 0; slot < inventory->getInventorySize(InventoryGroupIndexBag1); ++slot)
            if (!inventory->getItem(InventoryGroupIndexBag1, slot)) {
                inventory->setItem(InventoryGroupIndexBag1, slot, item);
                return slot;
            }
        ADD_FAILURE() << "no room";
        delete item;
        return -1;
    }
};

} // namespace

TEST_F(VendorTradeTest, AConsumableSlotKeepsItsItemHoweverOftenItIsBought)
{
    Item* stock = make("TestVendorPlain");
    vendor->setStockSlot(0, stock);
    const int price = stock->getValue(false);
    player->buyItem(0, -1, -1);
    player->buyItem(0, -1, -1);
    // The same object is still in the slot after two purchases, so the two items in the bags must
    // be others.
    EXPECT_EQ(vendor->getStockItem(0), stock);
    EXPECT_EQ(carried("TestVendorPlain"), 2);
    EXPECT_EQ(money(), 100000 - 2 * price);
    EXPECT_TRUE(heard("Sounds/Items/money.wav"));
}

TEST_F(VendorTradeTest, OneUnitOfAStackLeavesTheRestUnlessTheCustomerHasNoRoom)
{
    // Both cases start from a stack of 5. With room, one unit moves and 4 stay; with full bags
    // nothing moves and all 5 stay. The silent case has to come first: nothing here clears the
    // recorded lines, so an earlier NoRoomInInventory would still be found.
    struct Case {
        const char* name;
        bool fullBags;
        int slot;
        int left;
        int bought;
    } cases[] = {
        {"room in the bags", false, 4, 4, 1},
        {"full bags", true, 5, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.fullBags) {
            // Nothing to stack onto either.
            Inventory* inventory = player->getInventory();
            // The first case left one unit in the bag, and with a MaxStack of 10 it could take
            // another even when no slot is free.
            const int at = bagSlotOf("TestVendorStack");
            if (at >= 0)
                inventory->deleteItem(InventoryGroupIndexBag1, at);
            // Comes after the delete, so that the slot just emptied is filled as well.
            fillBags();
        }
        vendor->setStockSlot(c.slot, make("TestVendorStack", 5));
        // Read from the whole stack of 5, yet expected as the charge for a single unit.
        const int price = vendor->getStockItem(c.slot)->getValue(false);
        const int moneyBefore = money();
        const int carriedBefore = carried("TestVendorStack");
        player->buyItem(c.slot, -1, -1);
        ASSERT_NE(vendor->getStockItem(c.slot), nullptr);
        EXPECT_EQ(vendor->getStockItem(c.slot)->stackCount, c.left);
        EXPECT_EQ(carried("TestVendorStack") - carriedBefore, c.bought);
        EXPECT_EQ(money(), moneyBefore - c.bought * price);
        EXPECT_EQ(saidAnything("NoRoomInInventory"), c.fullBags);
    }
}

TEST_F(VendorTradeTest, APerLevelCostItemOfValueTenAtVendorLevelSevenCostsSeventy)
{
    Item* widget = make("TestVendorWidget");
    // The item by itself is worth 10; the vendor's level enters only at the purchase, 10 * 7 = 70.
    // Checking the 10 first keeps a changed definition from looking like a pricing error.
    ASSERT_EQ(widget->getValue(false), 10);
    vendor->setStockSlot(5, widget);
    player->buyItem(5, -1, -1);
    EXPECT_EQ(money(), 100000 - 70);
    EXPECT_EQ(carried("TestVendorWidget"), 1);
    EXPECT_EQ(vendor->getStockItem(5), nullptr) << "the item itself went";
}

TEST_F(VendorTradeTest, TooLittleMoneyBuysNothing)
{
    Item* stock = make("TestVendorPlain");
    vendor->setStockSlot(6, stock);
    // One short of the price, the closest sum that must still be refused.
    player->setStat(StatMoney, stock->getValue(false) - 1);
    player->buyItem(6, -1, -1);
    EXPECT_EQ(vendor->getStockItem(6), stock);
    EXPECT_EQ(carried("TestVendorPlain"), 0);
    // This refusal sends the player no line, unlike the one for full bags.
    EXPECT_TRUE(lines().empty());
}

TEST_F(VendorTradeTest, ThreeSalesMoveNewestToOlderToMarketMoney)
{
    NotingCovenant* covenant = nullptr;
    Vendor* trader = covenantVendor(covenant);
    const int startMoney = money();
    int paid = 0;
    float marketValue = 0.0f;
    for (int sale = 1; sale <= 3; ++sale) {
        Item* item = make("TestVendorPlain");
        // Marks each item with its sale number, so the slots can be checked for order. It is set
        // before the price is read, so that price belongs to the item as sold.
        item->egoLevel = sale;
        paid += item->getSellPrice();
        // Only the first sale gets pushed out of the two buyback slots. Its market value is worked
        // out now, while the item is certain to exist: value times sell percent times market
        // multiplier, cut to a whole number in the check below.
        if (sale == 1) {
            const float v = static_cast<float>(item->getValue(false));
            marketValue = v * gGameRules->getSellPercent(v) * gGameRules->vendorMarketValueMult;
        }
        // Slot 0 is asked for, but the item ends up in buyback slot 23.
        player->sellItem(InventoryGroupIndexBag1, carry(item), -1, 0);
    }
    ASSERT_NE(trader->getStockItem(23), nullptr);
    ASSERT_NE(trader->getStockItem(22), nullptr);
    // Each sale enters at 23 and moves the previous one to 22. After three sales 23 holds number
    // 3, 22 holds number 2, and number 1 has left the stock.
    EXPECT_EQ(trader->getStockItem(23)->egoLevel, 3);
    EXPECT_EQ(trader->getStockItem(22)->egoLevel, 2);
    EXPECT_EQ(trader->getMarketMoney(), static_cast<int>(marketValue))
        << "the first sale became market money";
    EXPECT_EQ(money(), startMoney + paid);
    // The covenant pays for its vendor, so it loses exactly what the player gained.
    EXPECT_EQ(covenant->getStat(CovenantStatMoney), 100000 - paid);
    EXPECT_EQ(carried("TestVendorPlain"), 0);
}

TEST_F(VendorTradeTest, ASaleIntoTheMarketSlotPaysNothingAndCountsAsADonation)
{
    NotingCovenant* covenant = nullptr;
    Vendor* trader = covenantVendor(covenant);
    Item* item = make("TestVendorPlain");
    const int price = item->getSellPrice();
    // Naming slot 24 is what makes this a donation; the sales in the other tests name slot 0 and
    // are paid for.
    player->sellItem(InventoryGroupIndexBag1, carry(item), -1, 24);
    EXPECT_EQ(trader->getStockItem(24), item);
    EXPECT_EQ(money(), 100000);
    EXPECT_EQ(covenant->getStat(CovenantStatMoney), 100000);
    // Must be fatal, because calling back() on an empty vector is undefined.
    ASSERT_FALSE(covenant->diplomacyNotes.empty());
    // A donation is noted at twice the sell price and with a 1 as its second number, where a
    // buyback has 0.
    EXPECT_EQ(covenant->diplomacyNotes.back(),
              formatString("itemTraded %d 1 %d", 2 * price, player->getEntityNumber()));
}

TEST_F(VendorTradeTest, BuyingBackCostsTheSellPercentAndTheCovenantTakesItBadly)
{
    NotingCovenant* covenant = nullptr;
    Vendor* trader = covenantVendor(covenant);
    Item* item = make("TestVendorPlain");
    // Both the sell price and the value are read before the trade, as the expected charge and the
    // expected note are built from them.
    const int sellPrice = item->getSellPrice();
    const float v = static_cast<float>(item->getValue(false));
    player->sellItem(InventoryGroupIndexBag1, carry(item), -1, 0);
    ASSERT_EQ(trader->getStockItem(23), item);
    const int before = money();
    player->buyItem(23, -1, -1);
    // The charge is the value times the sell percent, rounded down.
    EXPECT_EQ(before - money(), static_cast<int>(std::floor(v * gGameRules->getSellPercent(v))));
    EXPECT_EQ(trader->getStockItem(23), nullptr);
    // The note carries the sell price as a negative amount, which undoes in the covenant's eyes
    // what the sale had brought.
    EXPECT_EQ(covenant->diplomacyNotes.back(),
              formatString("itemTraded %d 0 %d", -sellPrice, player->getEntityNumber()));
}

TEST_F(VendorTradeTest, GuardsAndOrdinaryItemsGoOnlyToTheirKindOfVendor)
{
    MonsterType* source = gGameRules->findMonsterType("MonsterPirateSkiff");
    ASSERT_NE(source, nullptr);
    struct Case {
        const char* name;
        bool guardItem;
        bool guardVendor;
        bool sellerCovenant;
        bool sold;
    } cases[] = {
        {"ordinary item, ordinary vendor", false, false, false, true},
        {"ordinary item, guard vendor", false, true, false, false},
        {"guard, ordinary vendor", true, false, true, false},
        {"guard, guard vendor", true, true, true, true},
        // Its price would go to the seller's covenant: without one the
        // sale is refused and the guard stays.
        {"guard, seller without covenant", true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case that needs a covenant gets a new one, and -1 takes the player out of the
        // covenant of the case before.
        Covenant* own = c.sellerCovenant ? addCovenant("RacePlayer") : nullptr;
        player->setCovenantIndex(own ? own->covenantIndex : -1);
        // The slot types are set up again after the flag changes, so that the slots fit the kind
        // of vendor this case needs.
        vendor->settings.guardVendor = c.guardVendor;
        vendor->setUpSlotTypes();
        // This vendor has no covenant and pays from its own money, so the sum is refilled for each
        // case.
        vendor->setStat(StatMoney, 100000);
        Item* item = make(c.guardItem ? "GuardPirateContract" : "TestVendorPlain");
        if (c.guardItem) {
            // A guard contract needs the monster type it stands for. validate comes after both
            // fields are set, and the price is read only after that, so it is the price of the
            // finished item.
            item->sourceEntry = source->getDatabaseEntry();
            item->sourceArchetype = source->archetype;
            item->validate();
        }
        const int price = item->getSellPrice();
        const int slot = carry(item);
        const int moneyBefore = money();
        const int covenantBefore = own ? own->getStat(CovenantStatMoney) : 0;
        player->sellItem(InventoryGroupIndexBag1, slot, -1, 0);
        // An emptied bag slot means the sale went through; a refused item must stay where it was.
        EXPECT_EQ(player->getItem(InventoryGroupIndexBag1, slot) == nullptr, c.sold);
        // A sold guard pays the seller's covenant and leaves the player's own money alone. own
        // can't be null here, since the only guard case that sells has a covenant.
        if (c.sold && c.guardItem) {
            EXPECT_EQ(own->getStat(CovenantStatMoney), covenantBefore + price);
            EXPECT_EQ(money(), moneyBefore);
        } else {
            EXPECT_EQ(money(), moneyBefore + (c.sold ? price : 0));
        }
        // Leaves the bag and the stock empty for the next case: a refused item is still in the
        // bag, a sold one is in the stock.
        if (!c.sold)
            player->getInventory()->deleteItem(InventoryGroupIndexBag1, slot);
        for (int s = 0; s < Vendor::StockSlotCount; ++s)
            vendor->removeStockItem(s);
    }
}

TEST_F(VendorTradeTest, AVendorWithoutTheMoneyRefusesToBuy)
{
    // With no covenant behind it, the vendor's own money decides whether it can pay, and zero is
    // too little for any price above nothing.
    vendor->setStat(StatMoney, 0);
    Item* item = make("TestVendorPlain");
    const int slot = carry(item);
    player->sellItem(InventoryGroupIndexBag1, slot, -1, 0);
    EXPECT_EQ(player->getItem(InventoryGroupIndexBag1, slot), item);
    EXPECT_EQ(money(), 100000);
    EXPECT_TRUE(saidAnything("VendorNotEnoughMoney"));
}

TEST_F(VendorTradeTest, AWonGambleOnANormalItemGivesABetterItemWithTheFailureSound)
{
    vendor->settings.gambler = true;
    // Equal bounds leave no range to draw from, and 1.0 makes the gamble a certain win.
    vendor->settings.minGambleSuccessChance = vendor->settings.maxGambleSuccessChance = 1.0f;
    Item* stock = make("WeaponSword12");
    // The last checks ask for a rarity above normal, which would prove nothing if the stock item
    // were better already.
    ASSERT_EQ(stock->rarity, ItemRarityNormal);
    // Taken before the purchase, because the stock item leaves its slot when the gamble is won.
    const int price = stock->getGamblePrice();
    vendor->setStockSlot(6, stock);
    // A plain buyItem is enough: at a vendor marked as gambler it charges the gamble price.
    player->buyItem(6, -1, -1);
    EXPECT_EQ(vendor->getStockItem(6), nullptr);
    EXPECT_EQ(money(), 100000 - price);
    EXPECT_TRUE(heard("Sounds/gamblingFailure.ogg"));
    EXPECT_FALSE(heard("Sounds/gamblingSuccess.ogg"));
    // The player's bag starts empty, so whatever was won lies in its first slot.
    const ItemBase* won = player->getItem(InventoryGroupIndexBag1, 0);
    ASSERT_NE(won, nullptr);
    EXPECT_GT(won->rarity, ItemRarityNormal);
    EXPECT_TRUE(won->identified);
}

TEST_F(VendorTradeTest, ALostGambleHandsOverTheStockItemUnidentified)
{
    vendor->settings.gambler = true;
    // Both bounds at 0 make the loss certain, whatever the random generator gives.
    vendor->settings.minGambleSuccessChance = vendor->settings.maxGambleSuccessChance = 0.0f;
    Item* stock = make("WeaponSword12");
    vendor->setStockSlot(6, stock);
    // Checked beforehand, so that the same check after the trade shows that the gamble left the
    // item unidentified.
    ASSERT_FALSE(stock->identified);
    const int price = stock->getGamblePrice();
    player->gambleItem(6, -1, -1);
    EXPECT_EQ(vendor->getStockItem(6), nullptr);
    // A lost gamble hands over the very object that was in stock, at the full gamble price.
    EXPECT_EQ(player->getItem(InventoryGroupIndexBag1, 0), stock);
    EXPECT_FALSE(stock->identified);
    EXPECT_EQ(money(), 100000 - price);
}

TEST_F(VendorTradeTest, GamblingNeedsAGamblerOrACovenantThatGambles)
{
    Item* stock = make("WeaponSword12");
    vendor->setStockSlot(6, stock);
    // The fixture's vendor is neither set as a gambler here nor given a covenant, so the call must
    // change neither stock nor money.
    player->gambleItem(6, -1, -1);
    EXPECT_EQ(vendor->getStockItem(6), stock);
    EXPECT_EQ(money(), 100000);
}

TEST_F(VendorTradeTest, StockMovesFollowTheSlotKinds)
{
    // Fills one open slot, so that 22 to 20 and 22 to 21 differ only in whether the target is
    // taken.
    vendor->setStockSlot(20, make("TestVendorPlain"));
    // The slots stand for their kinds: 0 and 1 are consumable, 4 and 5 random, 20 and 21 open, 22
    // is buyback and 24 the market slot. Slot 25 lies past the end of the stock.
    struct Case {
        int from;
        int to;
        bool allowed;
    } cases[] = {
        {4, 0, false},   // slot 0 is never a target
        {4, 25, false},  // outside
        {4, 22, false},  // into buyback
        {0, 5, false},   // out of a consumable slot
        {5, 1, false},   // into a consumable slot
        {24, 5, false},  // out of the market slot
        {5, 24, false},  // into the market slot
        {22, 20, false}, // buyback into an occupied open slot
        {22, 21, true},  // buyback into an empty open slot
        {22, 5, false},  // buyback into a random slot
        {4, 5, true},    // between random slots
        {4, 21, true},   // random into open
    };
    for (const Case& c : cases)
        EXPECT_EQ(vendor->allowStockMove(Vendor::StockGroup, c.from, Vendor::StockGroup, c.to), c.allowed)
            << c.from << " -> " << c.to;
}

TEST_F(VendorTradeTest, MarketMoneyDrainsToTheCovenantInRoundedUpQuarters)
{
    NotingCovenant* covenant = nullptr;
    Vendor* trader = covenantVendor(covenant);
    ScopedValue<float> percent(gGameRules->vendorMarketSellPercent, 0.25f);
    trader->setMarketMoney(10);
    std::vector<int> payments;
    // Each payment is a quarter of what is left, rounded up. From 10 that is 2.5, so 3, leaving 7;
    // then 2, 2, 1, 1 and 1 leave 5, 3, 2, 1 and 0. Rounding up is what lets the last coin go, and
    // the seventh call shows that an empty market pays 0.
    for (int i = 0; i < 7; ++i) {
        const int before = covenant->getStat(CovenantStatMoney);
        trader->payMarketMoney();
        payments.push_back(covenant->getStat(CovenantStatMoney) - before);
    }
    EXPECT_EQ(payments, (std::vector<int>{3, 2, 2, 1, 1, 1, 0}));
    EXPECT_EQ(trader->getMarketMoney(), 0);
}

TEST_F(VendorTradeTest, ADeadVendorSaysSoAndTradesNothing)
{
    Item* stock = make("TestVendorPlain");
    vendor->setStockSlot(6, stock);
    vendor->setHealth(0);
    // Calls the vendor directly with the player as customer, so the refusal seen here is the
    // vendor's own.
    vendor->buyItem(player, 6, -1, -1);
    EXPECT_EQ(vendor->getStockItem(6), stock);
    EXPECT_EQ(money(), 100000);
    EXPECT_TRUE(saidAnything("VendorIsDead"));
}
