// The player's paid services at a vendor, splitting stacks, repairs, a
// scripted round of shopping and the commands a hostile client may send.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>

#include "rules/MonsterArchetype.h"

#include "VendorTestWorld.h"

using vendortests::entry;
using vendortests::VendorTest;

namespace {

// The fixture gives each test a vendor at vendor level 7, a player holding 100000 and an archetype
// that allows repairs. Tests that need a covenant to be paid build a second vendor with
// serviceVendor, which also becomes the player's target. Services are asked for either by direct
// calls on the player or as command lines through run, and the tests then compare the money on
// both sides of the deal.
class VendorServicesTest : public VendorTest {
  protected:
    // The base set-up has to run first, since the lines after it change the vendor, the player and
    // the rules.
    void SetUp() override
    {
        VendorTest::SetUp();
        vendor->setVendorLevel(7);
        // This only fills the archetype in. A test that wants repairs from the fixture's own
        // vendor still has to point vendor->archetype at it.
        repairs.canRepairItems = true;
        player->setStat(StatMoney, 100000);
        // Vendors and their covenants really hold and pay money (the rules
        // are made anew for every test).
        gGameRules->vendorsUseRealMoney = true;
    }
    // A vendor of a computer-run covenant with every service and real money.
    Vendor* serviceVendor(Covenant*& covenant)
    {
        // The covenant goes back through the reference so that the caller can check what it was
        // paid, counted from the 5000 set here.
        covenant = addCovenant();
        covenant->setStat(CovenantStatMoney, 5000);
        Vendor* made = addVendor(Position(1, Vector2(101.0f, 101.0f)), covenant);
        made->setVendorLevel(7);
        made->archetype = &repairs;
        // The service calls name no vendor and go by the player's current target, so the new
        // vendor has to be targeted before any of them.
        player->currentTarget = made;
        return made;
    }
    // Puts the item straight into the first bag, which the command lines write as group 2: slot 1
    // here is "2 1" there.
    int carry(Item* item, int slot)
    {
        player->getInventory()->setItem(InventoryGroupIndexBag1, slot, item);
        return slot;
    }
    void run(const String& line) { game().getClientCommands().executeClientCommand(line, nullptr, player); }

    MonsterArchetype repairs;
};

} // namespace

TEST_F(VendorServicesTest, SplittingTakesOneUnitOffIntoTheBags)
{
    // Three outcomes: 2 becomes 1 and 1, a stack of 1 has nothing to split off, and with no free
    // slot 5 stays whole.
    struct Case {
        const char* name;
        int stack;
        bool fullBags;
        int kept;   // the stack's count afterwards
        int pieces; // stacks of the definition in the bags
    } cases[] = {
        {"a stack of 2", 2, false, 1, 2},
        {"a stack of 1", 1, false, 1, 1},
        {"full bags", 5, true, 5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Inventory* inventory = player->getInventory();
        // Each case needs an empty bag, as stacks left from the case before would be counted in
        // pieces.
        for (int slot = 0; slot < inventory->getInventorySize(InventoryGroupIndexBag1); ++slot)
            inventory->deleteItem(InventoryGroupIndexBag1, slot);
        Item* stack = make("TestVendorStack", c.stack);
        carry(stack, 0);
        // The stack is already in slot 0 at this point, so the filler leaves no room for the split
        // unit but cannot keep the stack itself out.
        if (c.fullBags)
            fillBags();
        player->splitItem(InventoryGroupIndexBag1, 0);
        EXPECT_EQ(stack->stackCount, c.kept);
        int pieces = 0;
        for (int slot = 0; slot < inventory->getInventorySize(InventoryGroupIndexBag1); ++slot)
            if (const ItemBase* item = inventory->getItem(InventoryGroupIndexBag1, slot))
                if (item->getDatabaseEntry() == entry("TestVendorStack")) {
                    ++pieces;
                    // Both stacks share one database entry, so the pointer tells the piece split
                    // off from the original.
                    if (item != stack) {
                        EXPECT_EQ(item->stackCount, 1);
                    }
                }
        EXPECT_EQ(pieces, c.pieces);
    }
    // The vendor's stock is no one's to split.
    Item* stock = make("TestVendorStack", 4);
    vendor->setStockSlot(4, stock);
    player->splitItem(Vendor::StockGroup, 4);
    EXPECT_EQ(stock->stackCount, 4);
}

TEST_F(VendorServicesTest, AnItemThatRefusesAServiceIsNotCharged)
{
    Covenant* covenant = nullptr;
    Vendor* shop = serviceVendor(covenant);
    // Both services must be on offer, otherwise unchanged money would say nothing about the item.
    ASSERT_TRUE(shop->canEnhanceItem() && shop->canReducePowerLoad());
    Item* plain = make("TestVendorPlain");
    // With a price of 0 a wrongful charge would not show in the money.
    ASSERT_GT(plain->getEnhanceCost(), 0);
    carry(plain, 1);
    player->tryToEnhanceItem(InventoryGroupIndexBag1, 1);
    player->tryToReducePowerLoad(InventoryGroupIndexBag1, 1);
    EXPECT_EQ(money(), 100000);
    EXPECT_EQ(covenant->getStat(CovenantStatMoney), 5000);
    EXPECT_TRUE(saidAnything("CantEnhanceItemMore"));
}

TEST_F(VendorServicesTest, ExactlyThePriceLeavesNothingAndPaysTheCovenant)
{
    Covenant* covenant = nullptr;
    Vendor* shop = serviceVendor(covenant);
    ASSERT_TRUE(shop->canIncreaseDurability());
    // With both chances at zero the gamble can neither improve nor damage the sword. The price is
    // due all the same.
    ScopedValue<float> chance(gGameRules->increaseDurabilityChanceMult, 0.0f);
    ScopedValue<float> damage(gGameRules->increaseDurabilityDamageChance, 0.0f);
    Item* sword = make("WeaponSword30");
    carry(sword, 1);
    const int price = sword->getIncreaseDurabilityCost();
    ASSERT_GT(price, 0);
    player->setStat(StatMoney, price);
    player->tryToIncreaseDurability(InventoryGroupIndexBag1, 1);
    EXPECT_EQ(money(), 0);
    // The whole price reaches the covenant: a price of 40 would leave it with 5040.
    EXPECT_EQ(covenant->getStat(CovenantStatMoney), 5000 + price);
    // A vendor whose covenant offers nothing, or none at all, is no service.
    player->setStat(StatMoney, price);
    // The player can pay again, so money that stays at the price means that this vendor refused,
    // not that the purse was short.
    player->currentTarget = vendor;
    player->tryToIncreaseDurability(InventoryGroupIndexBag1, 1);
    EXPECT_EQ(money(), price);
}

TEST_F(VendorServicesTest, RepairsChargeOnlyWhatTheyRepair)
{
    vendor->archetype = &repairs;
    Item* sword = make("WeaponSword30");
    sword->setDurability(sword->getMaxDurability() / 2);
    // Slots count from 0, so a size of NoEquipSlot + 1 makes NoEquipSlot itself a valid index.
    player->getInventory()->setInventorySize(InventoryGroupIndexEquipment, InventoryBase::NoEquipSlot + 1);
    carry(sword, 1);
    const int price = sword->getRepairCost();
    ASSERT_GT(price, 0);

    // One coin short comes first and the exact price second, which pins the limit from both sides.
    player->setStat(StatMoney, price - 1);
    player->repairItem(InventoryGroupIndexBag1, 1);
    EXPECT_EQ(money(), price - 1);
    EXPECT_LT(sword->durability, sword->getMaxDurability());
    // A single repair is silent here, while repairAll reports a lack of money with a message.
    EXPECT_TRUE(lines().empty()) << "a repair short of money says nothing";

    player->setStat(StatMoney, price);
    player->repairItem(InventoryGroupIndexBag1, 1);
    EXPECT_EQ(money(), 0);
    EXPECT_EQ(sword->durability, sword->getMaxDurability());
    EXPECT_TRUE(heard("Sounds/Items/itemRepair.ogg"));
}

TEST_F(VendorServicesTest, RepairAllWithOnlyADamagedHullChargesTheStructurePrice)
{
    vendor->archetype = &repairs;
    player->setMaxHealth(100);
    player->setHealth(100);
    player->repairAll(false);
    EXPECT_EQ(money(), 100000) << "nothing to repair";
    EXPECT_TRUE(lines().empty());

    player->setHealth(40);
    // The arguments are the maximum and then the current health, so this is the price for 60
    // missing points. It has to be asked with the health as it is before the repair.
    const int price = gGameRules->getStructureRepairCost(100, 40);
    ASSERT_GT(price, 0);
    player->setStat(StatMoney, price - 1);
    player->repairAll(false);
    EXPECT_TRUE(saidAnything("DontHaveEnoughMoneyToRepairEverything"));
    // Being one coin short repairs nothing at all, not a part of the damage.
    EXPECT_EQ(player->getHealth(), 40);

    // The player holds exactly one price, so a second charge by the structure repair inside would
    // find no money left.
    player->setStat(StatMoney, price);
    player->repairAll(false);
    EXPECT_EQ(money(), 0) << "the structure repair inside is free";
    EXPECT_EQ(player->getHealth(), 100);

    // Free, for other callers: no vendor needed, nothing charged.
    player->currentTarget = nullptr;
    player->setHealth(10);
    player->setStat(StatMoney, 5);
    player->repairAll(true);
    EXPECT_EQ(player->getHealth(), 100);
    EXPECT_EQ(money(), 5);
}

TEST_F(VendorServicesTest, RepairStructureRefusesWhileSomethingWatches)
{
    vendor->archetype = &repairs;
    player->setMaxHealth(100);
    player->setHealth(50);
    auto* watcher = new Actor;
    watcher->setMaxHealth(10);
    watcher->setHealth(10);
    watcher->setPosition(Position(1, Vector2(150.0f, 100.0f)));
    // A result of -1 means that the entity was not added. Without the watcher in the table the
    // first repair would have no reason to be refused.
    ASSERT_NE(game().getEntityTable().addEntity(watcher), -1);
    player->repairStructure(false, false);
    EXPECT_TRUE(saidAnything("RepairNotSafe"));
    EXPECT_EQ(player->getHealth(), 50);
    EXPECT_EQ(money(), 100000);

    // Removing the watcher is the only change between the two calls, so the refusal can only have
    // hung on it.
    game().getEntityTable().removeEntity(watcher, true);
    player->repairStructure(false, false);
    EXPECT_EQ(player->getHealth(), 100);
    EXPECT_EQ(money(), 100000 - gGameRules->getStructureRepairCost(100, 50));
}

TEST_F(VendorServicesTest, AScriptedRoundOfShoppingKeepsEveryonesMoneyExact)
{
    Covenant* covenant = nullptr;
    Vendor* shop = serviceVendor(covenant);
    // The buyItem lines below name these slots again after group 15, the vendor's stock: "15 4" is
    // the stack put in here.
    shop->setStockSlot(0, make("TestVendorPlain"));
    shop->setStockSlot(4, make("TestVendorStack", 5));
    shop->setStockSlot(5, make("TestVendorWidget"));
    int playerMoney = money();
    int covenantMoney = covenant->getStat(CovenantStatMoney);
    const int vendorMoney = shop->getStat(StatMoney);
    // Runs one command and moves both running balances by paid, which is positive for a purchase,
    // negative for a sale and 0 for a gift. A price of 30 takes the player from 100000 to 99970
    // and the covenant from 5000 to 5030. The argument for paid is worked out before act runs, so
    // a price can still be read from an item that the command is about to take away.
    auto step = [&](const char* what, const std::function<void()>& act, int paid) {
        SCOPED_TRACE(what);
        act();
        playerMoney -= paid;
        covenantMoney += paid;
        EXPECT_EQ(money(), playerMoney);
        EXPECT_EQ(covenant->getStat(CovenantStatMoney), covenantMoney);
        EXPECT_EQ(shop->getStat(StatMoney), vendorMoney) << "the covenant holds the vendor's money";
    };
    step(
        "a consumable", [&] { run("buyItem 15 0 2 0"); }, shop->getStockItem(0)->getValue(false));
    // The expected charge is getValue(false), the price of one unit, although the slot holds 5.
    step(
        "a unit of a stack", [&] { run("buyItem 15 4 -1 -1"); }, shop->getStockItem(4)->getValue(false));
    // This price goes by getLevel, not by getVendorLevel: a level of 3 gives 30.
    step(
        "a per-level item", [&] { run("buyItem 15 5 -1 -1"); }, 10 * shop->getLevel());
    // The slot is looked up, not taken from the purchase line, because the sale has to name the
    // slot where the item really is.
    const int plainSlot = bagSlotOf("TestVendorPlain");
    ASSERT_GE(plainSlot, 0);
    const int sellPrice = player->getItem(InventoryGroupIndexBag1, plainSlot)->getSellPrice();
    step(
        "a sale", [&] { run(formatString("sellItem 2 %d 0 0", plainSlot)); }, -sellPrice);
    // The item just sold now lies in buyback slot 23, so its value can only be read after the
    // sale. The price is the value times the sell percent for that value, rounded down: 50 at 0.25
    // is 12.5 and costs 12.
    const float v = static_cast<float>(shop->getStockItem(23)->getValue(false));
    step(
        "the buyback", [&] { run("buyItem 15 23 -1 -1"); },
        static_cast<int>(std::floor(v * gGameRules->getSellPercent(v))));
    const int stackSlot = bagSlotOf("TestVendorStack");
    // Slot 24 is the market slot, and what is put there is not paid for at once, so neither
    // balance moves.
    step(
        "a gift to the market", [&] { run(formatString("sellItem 2 %d 0 24", stackSlot)); }, 0);
    ScopedValue<float> chance(gGameRules->increaseDurabilityChanceMult, 0.0f);
    ScopedValue<float> damage(gGameRules->increaseDurabilityDamageChance, 0.0f);
    Item* sword = make("WeaponSword30");
    int free = 0;
    // Earlier purchases lie in the bag by now, so the sword takes the first empty slot and
    // replaces nothing.
    while (player->getItem(InventoryGroupIndexBag1, free))
        ++free;
    ASSERT_LT(free, player->getInventory()->getInventorySize(InventoryGroupIndexBag1));
    carry(sword, free);
    const String at = formatString("2 %d", free);
    step(
        "a durability gamble", [&] { run("tryToIncreaseDurability " + at); },
        sword->getIncreaseDurabilityCost());
    // The sword needs damage for the repair to have a price. The cost times the vendor's
    // multiplier is rounded up: 101 at 1.5 is 151.5 and costs 152.
    sword->setDurability(1);
    step(
        "a repair", [&] { run("repairItem " + at); },
        static_cast<int>(std::ceil(sword->getRepairCost() * shop->getRepairCostMult())));
}

TEST_F(VendorServicesTest, HostileCommandsChangeNothing)
{
    Covenant* covenant = nullptr;
    Vendor* shop = serviceVendor(covenant);
    shop->setStockSlot(4, make("TestVendorPlain"));
    // The far vendor has the same covenant, archetype, level and goods as the near one, so
    // distance is what sets it apart.
    Vendor* far = addVendor(Position(1, Vector2(3000.0f, 3000.0f)), covenant);
    far->archetype = &repairs;
    far->setVendorLevel(7);
    far->setStockSlot(4, make("TestVendorPlain"));
    // Group 16 in the lines below aims at this partner's bag, which holds a stack that could be
    // sold or split.
    TestPlayer* partner = world.addPlayer(Position(1, Vector2(100.0f, 101.0f)), 7);
    ASSERT_NE(partner, nullptr);
    giveBag(*partner);
    Item* partnerStack = make("TestVendorStack", 3);
    partner->getInventory()->setItem(InventoryGroupIndexBag1, 0, partnerStack);
    Item* own = make("TestVendorStack", 3);
    carry(own, 0);
    Item* sword = make("WeaponSword30");
    // At durability 1 a repair that slipped through would show in the snapshot.
    sword->setDurability(1);
    carry(sword, 1);

    // What a command may not change.
    auto snapshot = [&] {
        // One map holds numbers and addresses alike, so a single comparison covers everything and
        // a failure shows the key that changed.
        std::map<String, long long> state;
        state["money"] = money();
        state["covenant"] = covenant->getStat(CovenantStatMoney);
        state["partner money"] = partner->getStat(StatMoney);
        state["own stack"] = own->stackCount;
        state["partner stack"] = partnerStack->stackCount;
        state["partner item"] = partner->getItem(InventoryGroupIndexBag1, 0) == partnerStack;
        state["sword"] = sword->durability;
        // Items are recorded by address, so swapping one for an equal item counts as a change too.
        // The entity number in the key keeps the two vendors' slots apart.
        for (Vendor* v : {shop, far})
            for (int slot = 0; slot < Vendor::StockSlotCount; ++slot)
                state[formatString("%d stock %d", v->getEntityNumber(), slot)] =
                    reinterpret_cast<long long>(v->getStockItem(slot));
        for (int slot = 0; slot < 8; ++slot)
            state[formatString("bag %d", slot)] =
                reinterpret_cast<long long>(player->getItem(InventoryGroupIndexBag1, slot));
        return state;
    };
    // The target is part of each case because the line does not say whose stock it means. Stock
    // slots run from 0 to 24, so -1 and 25 lie just outside on either side.
    struct Case {
        const char* name;
        Entity* target;
        const char* line;
    } cases[] = {
        {"a vendor across the level buys", far, "buyItem 15 4 2 5"},
        {"a vendor across the level repairs", far, "repairItem 2 1"},
        {"a vendor across the level takes a sale", far, "sellItem 2 0 0 0"},
        {"a vendor across the level retrains", far, "DecAtrb Strength"},
        {"a partner's bag sold", partner, "sellItem 16 0 0 0"},
        {"a partner's bag split", partner, "splitItem 16 0"},
        {"a partner's bag enhanced", partner, "tryToIncreaseDurability 16 0"},
        {"a partner's bag sold at the vendor", shop, "sellItem 16 0 0 0"},
        {"group 99 sold", shop, "sellItem 99 0 0 0"},
        {"group 99 repaired", shop, "repairItem 99 1"},
        {"group 99 split", shop, "splitItem 99 0"},
        {"slot -1 sold", shop, "sellItem 2 -1 0 0"},
        {"slot -1 bought", shop, "buyItem 15 -1 2 0"},
        {"slot -1 repaired", shop, "repairItem 2 -1"},
        {"stock slot 25 bought", shop, "buyItem 15 25 2 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        player->currentTarget = c.target;
        // The snapshot is taken anew for each case, so a change is blamed on its own line and not
        // on all that follow.
        const auto before = snapshot();
        run(c.line);
        EXPECT_EQ(snapshot(), before);
    }

    // A purchase asked into the vendor's own group lands in the bags.
    player->currentTarget = shop;
    // The item and its price have to be read before the purchase empties the slot.
    Item* bought = shop->getStockItem(4);
    const int price = bought->getValue(false);
    const int moneyBefore = money();
    run("buyItem 15 4 15 0");
    EXPECT_EQ(shop->getStockItem(4), nullptr);
    // A count of exactly 1 also shows that none of the refused purchases above delivered an item.
    EXPECT_EQ(carried("TestVendorPlain"), 1);
    EXPECT_EQ(money(), moneyBefore - price);
}
