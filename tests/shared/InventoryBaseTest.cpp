// The inventory's rules: bag groups, stacking, spilling into bags, where
// bound items may lie and swaps that fail their trial.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "ItemTestPack.h"
#include "shared/items/InventoryBase.h"

namespace {

// The tests check InventoryBase through items whose definitions are written into a temporary pack
// before the engine starts. The fixture then gives each group a size, and a recording subclass
// notes the owner notifications so that tests can also prove that none came. Items are created on
// the heap and handed over when placed; a test deletes only those that stayed outside or were
// taken out again. Most tests place items directly, run one operation and compare slots, stack
// counts and group sizes afterwards.
const std::string inventoryTestText = R"(
TestBag6
{
    Type                 Item
    ItemType             Bag
    Size                 6
}
TestPotion
{
    Type                 Item
    MaxStack             10
}
TestNoStash
{
    Type                 Item
    NoStash              1
}
TestNoDrop
{
    Type                 Item
    NoDrop               1
}
TestPlain
{
    Type                 Item
}
)";

// An inventory that records its owner notifications.
class RecordingInventory : public InventoryBase {
  public:
    // Gives the rules the fixture's holder; it is null in an inventory where nobody has set the
    // owner.
    EntityBase* getOwner() const override { return owner; }
    // Only the place is recorded, not the item, so an event can still be read after its item has
    // been deleted.
    void itemRemoved(int group, int slot, ItemBase*) override { events.push_back({'-', group, slot}); }
    void itemAdded(int group, int slot, ItemBase*, bool) override { events.push_back({'+', group, slot}); }

    struct Event {
        // '-' for a removal, '+' for an addition.
        char kind;
        int group;
        int slot;
    };
    EntityBase* owner = nullptr;
    std::vector<Event> events;
};

class InventoryBaseTest : public testing::Test {
  protected:
    void SetUp() override
    {
        // The definitions must be in the pack before the engine starts, since the items look them
        // up there; an empty path means the pack could not be made.
        const String pack =
            packWithDatabaseFile("inventories", "InventoryTest.gdb", "Item", inventoryTestText);
        ASSERT_FALSE(pack.empty());
        ASSERT_TRUE(engine.start(TestSystem::Rules | TestSystem::Log, pack));
        inventory.owner = &holder;
        // Every group gets eight slots, then the four bags of Main are closed again: their size
        // should come from a bag lying in Main. The loot and stash bags keep their eight.
        for (int group = 0; group < InventoryBase::GroupCount; ++group)
            inventory.setInventorySize(group, 8);
        for (int bag = InventoryGroupIndexBag1; bag <= InventoryGroupIndexBag4; ++bag)
            inventory.setInventorySize(bag, 0);
    }

    // The caller owns the new item until an inventory takes it.
    static ItemBase* make(const char* definition, int stack = 1)
    {
        auto* item = new ItemBase;
        item->setDatabaseEntry(itemEntry(definition));
        // EXPECT and not ASSERT, because ASSERT returns without a value and so works only in
        // functions returning void.
        EXPECT_TRUE(item->validate());
        // Set directly, with no check against MaxStack.
        item->stackCount = stack;
        return item;
    }

    // Members are destroyed in reverse order, so the inventory goes before the holder it points
    // to, and both go before the engine.
    TestEngine engine;
    ItemHolder holder;
    RecordingInventory inventory;
};

TEST_F(InventoryBaseTest, ContainerGroupsFollowTheirParentSlots)
{
    // Slot n of Main leads to bag n + 1, so slot 2 leads to Bag3; slot 4 is past the bag slots and
    // leads nowhere.
    EXPECT_EQ(InventoryBase::getContainedInventory(InventoryGroupIndexMain, 2), InventoryGroupIndexBag3);
    EXPECT_EQ(InventoryBase::getContainedInventory(InventoryGroupIndexMain, 4), InventoryBase::NoGroup);
    EXPECT_EQ(InventoryBase::getContainedInventory(InventoryGroupIndexStash, 7),
              InventoryGroupIndexStashBag8);
    EXPECT_EQ(InventoryBase::getContainedInventory(InventoryGroupIndexLoot, 7), InventoryGroupIndexLootBag8);
    EXPECT_EQ(InventoryBase::getContainedInventory(InventoryGroupIndexLoot, 8), InventoryBase::NoGroup);
    EXPECT_EQ(InventoryBase::getContainedInventory(28, 0), 29);
    EXPECT_EQ(InventoryBase::getContainedInventory(InventoryGroupIndexHouse, 0), InventoryBase::NoGroup);

    ItemBase* bag = make("TestBag6");
    // Placing the bag opens its group with the bag's Size, 6, where the fixture had left 0, and
    // writes the new place into the item.
    inventory.setItem(InventoryGroupIndexMain, 2, bag, false, false);
    EXPECT_EQ(inventory.getInventorySize(InventoryGroupIndexBag3), 6);
    EXPECT_EQ(inventory.getContainerItem(InventoryGroupIndexBag3), bag);
    EXPECT_EQ(bag->inventoryGroup, InventoryGroupIndexMain);
    EXPECT_EQ(bag->inventorySlot, 2);

    // Loot is no window here, so its bags keep their sizes.
    inventory.setItem(InventoryGroupIndexLoot, 0, make("TestBag6"), false, false);
    EXPECT_EQ(inventory.getInventorySize(InventoryGroupIndexLootBag1), 8);

    // A bag holding items stays in its slot; once empty it may leave.
    inventory.setItem(InventoryGroupIndexBag3, 0, make("TestPlain"), false, false);
    EXPECT_FALSE(inventory.moveItem(InventoryGroupIndexMain, 2, InventoryGroupIndexHouse, 6));
    // The refused move must leave the contents alone too, not just the bag.
    EXPECT_EQ(inventory.getItem(InventoryGroupIndexBag3, 0)->getDatabaseEntry(), itemEntry("TestPlain"));
    inventory.deleteItem(InventoryGroupIndexBag3, 0);
    EXPECT_TRUE(inventory.moveItem(InventoryGroupIndexMain, 2, InventoryGroupIndexHouse, 6));
    EXPECT_EQ(inventory.getInventorySize(InventoryGroupIndexBag3), 0);
}

TEST_F(InventoryBaseTest, StacksFillUpToTheirMaximum)
{
    ItemBase* target = make("TestPotion", 8);
    ItemBase* source = make("TestPotion", 7);
    inventory.setItem(InventoryGroupIndexMain, 5, target, false, false);
    inventory.setItem(InventoryGroupIndexMain, 6, source, false, false);
    // 8 + 7 is 15 with a maximum of 10: the target takes 2 and the source keeps 5. The group and
    // slot passed are those of the source, so it can be deleted there when it runs empty.
    inventory.mergeStacks(target, source, InventoryGroupIndexMain, 6);
    EXPECT_EQ(target->stackCount, 10);
    EXPECT_EQ(source->stackCount, 5);
    EXPECT_EQ(inventory.getItem(InventoryGroupIndexMain, 6), source);

    target->stackCount = 8;
    source->stackCount = 2;
    // 8 + 2 fills the target exactly and leaves the source at 0. The source pointer must not be
    // used after this, so the next check looks at the slot.
    inventory.mergeStacks(target, source, InventoryGroupIndexMain, 6);
    EXPECT_EQ(target->stackCount, 10);
    EXPECT_EQ(inventory.getItem(InventoryGroupIndexMain, 6), nullptr) << "the emptied source is deleted";

    // An item cannot be its own target, or merging would move its count onto itself.
    EXPECT_FALSE(InventoryBase::canStack(target, target));
    ItemBase* plain = make("TestPlain");
    ItemBase* other = make("TestPlain");
    EXPECT_FALSE(InventoryBase::canStack(plain, other)) << "MaxStack 1";
    // Neither was placed in the inventory, so the test frees them.
    delete plain;
    delete other;
}

TEST_F(InventoryBaseTest, Bag1SpillsIntoTheLaterBagsButMainDoesNot)
{
    // The groups are opened by size alone, with no bags in Main, and get one slot each so that a
    // single item fills them.
    for (int bag = InventoryGroupIndexBag1; bag <= InventoryGroupIndexBag4; ++bag)
        inventory.setInventorySize(bag, 1);
    inventory.setItem(InventoryGroupIndexBag1, 0, make("TestPlain"), false, false);
    inventory.setItem(InventoryGroupIndexBag2, 0, make("TestPlain"), false, false);
    inventory.setItem(InventoryGroupIndexBag3, 0, make("TestPlain"), false, false);
    ItemBase* item = make("TestPlain");
    // A result of 0 means nothing was left over. Bag1 to Bag3 are full, so the item has to travel
    // on to Bag4.
    EXPECT_EQ(inventory.addItem(item, InventoryGroupIndexBag1, 0, 0, true), 0);
    EXPECT_EQ(inventory.getItem(InventoryGroupIndexBag4, 0), item);

    for (int slot = 0; slot < 8; ++slot)
        inventory.setItem(InventoryGroupIndexHouse, slot, make("TestPlain"), false, false);
    ItemBase* more = make("TestPlain");
    // All eight House slots are taken, and the item stays out although other groups still have
    // room. The result of 1 leaves it with the test, which deletes it.
    EXPECT_EQ(inventory.addItem(more, InventoryGroupIndexHouse, 0, 0, true), 1);
    delete more;
}

TEST_F(InventoryBaseTest, BoundItemsStayWithTheirOwner)
{
    // Group numbers in which both kinds of bound item may lie; all others, apart from the skipped
    // equipment, must refuse them.
    const int allowed[] = {0, 1, 2, 3, 4, 5, 24};
    for (const char* definition : {"TestNoStash", "TestNoDrop"})
        for (int group = 0; group < InventoryBase::GroupCount; ++group) {
            if (group == InventoryGroupIndexEquipment)
                continue; // its slots have kinds of their own
            // canPlaceItem only asks and does not take the item, so each round makes its own and
            // deletes it.
            ItemBase* item = make(definition);
            const bool expected =
                std::find(std::begin(allowed), std::end(allowed), group) != std::end(allowed);
            // Main's slot 4 is its first cargo slot.
            EXPECT_EQ(inventory.canPlaceItem(item, group, 4), expected)
                << definition << " in group " << group;
            delete item;
        }
}

TEST_F(InventoryBaseTest, AFailedSwapChangesAndNotifiesNothing)
{
    ItemBase* bound = make("TestNoStash");
    ItemBase* plain = make("TestPlain");
    // The plain item could go to House, but the bound one may not go to Stash in return, so it is
    // the second half of the swap that fails.
    inventory.setItem(InventoryGroupIndexHouse, 6, bound, false, false);
    inventory.setItem(InventoryGroupIndexStash, 3, plain, false, false);
    // Drops whatever the set-up recorded, so that an empty list afterwards proves the failed swap
    // told nobody.
    inventory.events.clear();
    EXPECT_FALSE(inventory.moveItem(InventoryGroupIndexStash, 3, InventoryGroupIndexHouse, 6));
    EXPECT_EQ(inventory.getItem(InventoryGroupIndexHouse, 6), bound);
    EXPECT_EQ(inventory.getItem(InventoryGroupIndexStash, 3), plain);
    EXPECT_TRUE(inventory.events.empty());

    // A swap that passes tells the owner of both places, target first.
    EXPECT_TRUE(inventory.moveItem(InventoryGroupIndexStash, 3, InventoryGroupIndexHouse, 7));
    // Fatal, because the next line reads the first event. House slot 7 was empty, so four
    // notifications come even when nothing moves back.
    ASSERT_EQ(inventory.events.size(), 4u);
    EXPECT_EQ(inventory.events[0].group, InventoryGroupIndexHouse);
    EXPECT_EQ(inventory.getItem(InventoryGroupIndexHouse, 7), plain);
    EXPECT_EQ(plain->inventorySlot, 7);
}

// Main's slots 0-3 hold the bags of Bag1-Bag4 and nothing else; the rest
// is cargo, where a bag may lie too, except in the temporary, key and
// powerup slots.
TEST_F(InventoryBaseTest, MainTakesBagsInItsBagSlotsAndCargoElsewhere)
{
    const GameRules& rules = *gGameRules;
    holder.stats.set(StatLevel, 10);
    // The fixture gives Main only eight slots; the rules' own size is needed to ask about the
    // temporary, key and powerup slots.
    inventory.setInventorySize(InventoryGroupIndexMain, rules.inventorySize);
    ItemBase* plain = make("TestPlain");
    ItemBase* bag = make("TestBag6");
    for (int slot = 0; slot < 4; ++slot) {
        EXPECT_FALSE(inventory.canPlaceItem(plain, InventoryGroupIndexMain, slot)) << slot;
        EXPECT_TRUE(inventory.canPlaceItem(bag, InventoryGroupIndexMain, slot)) << slot;
    }
    EXPECT_TRUE(inventory.canPlaceItem(plain, InventoryGroupIndexMain, 4));
    EXPECT_TRUE(inventory.canPlaceItem(bag, InventoryGroupIndexMain, 4));
    // The first slot of each special range: these take a plain item but no bag.
    for (int slot : {rules.inventoryTempSlot, rules.inventoryKeysStart, rules.inventoryPowerupsStart}) {
        EXPECT_TRUE(inventory.canPlaceItem(plain, InventoryGroupIndexMain, slot)) << slot;
        EXPECT_FALSE(inventory.canPlaceItem(bag, InventoryGroupIndexMain, slot)) << slot;
    }
    // The search starts at slot 0 and has to pass over the four bag slots, although they are
    // empty.
    EXPECT_EQ(inventory.addItem(plain, InventoryGroupIndexMain, 0, 0, false), 0);
    EXPECT_EQ(plain->inventorySlot, 4) << "a plain item skips the bag slots";
    EXPECT_EQ(inventory.addItem(bag, InventoryGroupIndexMain, 0, 0, false), 0);
    // The same search stops at once for a bag, and landing there opens Bag1 with six slots.
    EXPECT_EQ(bag->inventorySlot, 0);
    EXPECT_EQ(inventory.getInventorySize(InventoryGroupIndexBag1), 6);
}

// The state snapshot carries 34 slots of Main: the shipped layout keeps
// every special slot inside them, after the bag slots.
TEST_F(InventoryBaseTest, TheShippedMainLayoutFitsTheSnapshot)
{
    const GameRules& rules = *gGameRules;
    EXPECT_LE(rules.inventorySize, InventoryBase::SnapshotSlots);
    // Each pair is a first slot and a number of slots; the temporary slot is a range of one.
    const std::pair<int, int> ranges[] = {{rules.inventoryPowerupsStart, rules.inventoryNumPowerups},
                                          {rules.inventoryKeysStart, rules.inventoryNumKeys},
                                          {rules.inventoryTempSlot, 1}};
    for (const auto& [first, count] : ranges) {
        EXPECT_GE(first, 4) << "after the bag slots";
        // The sum is one past the last slot, so it may equal the size: a range of 4 starting at 30
        // just fits into 34.
        EXPECT_LE(first + count, rules.inventorySize);
    }
}

// A bag whose group still holds items cannot be taken out (sold, dropped,
// traded); nothing changes and nobody is told.
TEST_F(InventoryBaseTest, ABagHoldingItemsStaysInItsSlot)
{
    ItemBase* bag = make("TestBag6");
    inventory.setItem(InventoryGroupIndexMain, 0, bag, false, false);
    ItemBase* inside = make("TestPlain");
    inventory.setItem(InventoryGroupIndexBag1, 2, inside, false, false);
    inventory.events.clear();
    // A null result means the bag was not handed over, so the inventory still owns it.
    EXPECT_EQ(inventory.removeItem(InventoryGroupIndexMain, 0), nullptr);
    EXPECT_EQ(inventory.getItem(InventoryGroupIndexMain, 0), bag);
    EXPECT_EQ(inventory.getItem(InventoryGroupIndexBag1, 2), inside);
    EXPECT_TRUE(inventory.events.empty());
    // A different way out of the slot must keep to the same rule.
    EXPECT_FALSE(inventory.moveItemToInventory(bag, InventoryGroupIndexHouse, false));
    EXPECT_EQ(inventory.getItem(InventoryGroupIndexMain, 0), bag);

    // Emptied, it leaves, and its group closes.
    ASSERT_EQ(inventory.removeItem(InventoryGroupIndexBag1, 2), inside);
    delete inside;
    EXPECT_EQ(inventory.removeItem(InventoryGroupIndexMain, 0), bag);
    EXPECT_EQ(inventory.getInventorySize(InventoryGroupIndexBag1), 0);
    delete bag;
}

// Every write path keeps each group's item count equal to its filled slots:
// a creature skips its equipment checks on a count of 0, so one that lags
// behind would hide an equipped item.
TEST_F(InventoryBaseTest, EachGroupsItemCountFollowsItsFilledSlots)
{
    // Counts by walking the slots, independently of the number the group keeps for itself.
    auto filled = [this](int group) {
        int count = 0;
        for (int slot = 0; slot < inventory.getInventorySize(group); ++slot)
            count += inventory.getItem(group, slot) ? 1 : 0;
        return count;
    };
    // ASSERT leaves only this lambda, so the test goes on to the next step; the step name tells
    // which operation broke the count.
    auto expectCounts = [&](const char* step) {
        for (int group = 0; group < InventoryBase::GroupCount; ++group)
            ASSERT_EQ(inventory.getInventory(group)->countItems(), filled(group))
                << step << ", group " << group;
    };
    const int main = InventoryGroupIndexMain;
    const int house = InventoryGroupIndexHouse;
    inventory.setItem(main, 5, make("TestPlain"), false, false);
    inventory.setItem(main, 6, make("TestPotion", 8), false, false);
    inventory.setItem(main, 7, make("TestPotion", 2), false, false);
    expectCounts("placed");
    // Writes to the group directly instead of through the inventory, a separate path that has to
    // keep the count as well.
    inventory.getInventory(main)->setSlot(4, make("TestPlain"), false, true);
    expectCounts("placed quietly");
    // 8 + 2 uses up the stack in slot 7, so its deletion must lower the count by one.
    inventory.mergeStacks(inventory.getItem(main, 6), inventory.getItem(main, 7), main, 7);
    expectCounts("a stack used up");
    // The first move goes to an empty slot. The second finds that item there and swaps it back
    // into Main's slot 4, where it is removed further down.
    EXPECT_TRUE(inventory.moveItem(main, 5, house, 1));
    EXPECT_TRUE(inventory.moveItem(main, 4, house, 1));
    expectCounts("moved and swapped");
    inventory.deleteItem(house, 1);
    delete inventory.removeItem(main, 4);
    expectCounts("deleted and removed");
    inventory.setItem(house, 7, make("TestPlain"), false, false);
    // The item in slot 7 falls outside the new size of 3, so the count has to drop with it.
    inventory.setInventorySize(house, 3);
    expectCounts("shrunk past an item");
    RecordingInventory copy;
    for (int group = 0; group < InventoryBase::GroupCount; ++group)
        copy.setInventorySize(group, 8);
    copy.setItem(main, 0, make("TestPlain"), false, false);
    // Main of the source holds only the potion in slot 6 by now. The plain item in slot 0 of the
    // copy must go, giving a count of 1; merely adding the copied item would give 2.
    copy.copyInventoryFrom(main, inventory);
    EXPECT_EQ(copy.getInventory(main)->countItems(), filled(main)) << "copied over an item";
}

} // namespace
