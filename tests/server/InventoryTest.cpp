// The server inventory: shared groups as windows on another owner's group,
// the owner's notifications, server items from the stream, used-up items
// kept until their on-use skill is done, and bags that hold items.
#include <gtest/gtest.h>

#include <vector>

#include "../support/ServerTestWorld.h"
#include "assets/Database.h"
#include "core/PackedData.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Inventory.h"
#include "server/creatures/SkillList.h"
#include "server/items/Item.h"
#include "server/items/ItemSkills.h"

namespace {

// An actor that records its notifications and shows another actor's group
// for its shared groups.
class WindowActor : public Actor {
  public:
    InventoryGroup* getInventoryGroup(int group) const override
    {
        return other ? other->getInventory()->getOwnGroup(group) : nullptr;
    }
    void onItemPlaced(int group, int slot, ItemBase* item, bool flag) override
    {
        placed.push_back(group * 100 + slot);
        Actor::onItemPlaced(group, slot, item, flag);
    }
    Actor* other = nullptr;
    std::vector<int> placed;
};

// Skills that run until the test stops them.
class RunningSkills : public ItemSkillProvider {
  public:
    Skill* createSkill(const String&, int, Item*) override { return new Skill; }
    void setLevel(Skill*, int) override {}
    void think(Skill*, float, Item*) override {}
    bool tryToUse(Skill*, Sentient*, Entity*, Item*) override { return true; }
    bool isRunning(const Skill*) const override { return running; }
    float getDamagePerSecond(const Skill*) const override { return 0.0f; }
    bool canBoard(const Skill*) const override { return false; }
    bool isBoarding(const Skill*) const override { return false; }
    void endBoarding(Skill*, Entity*, int) override {}
    void addStatContribution(const Skill*, int, int&, Sentient*) override {}
    float getStatPercent(const Skill*, int, Sentient*) const override { return 0.0f; }
    float getDynamicStatPercent(const Skill*, int, Sentient*) const override { return 0.0f; }
    void addDynamicStatValue(const Skill*, int, int, Sentient*, float&) const override {}
    float getPassiveValue(const Skill*, int) const override { return 0.0f; }
    bool running = true;
};

class InventoryTest : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(world.make()); }
    void TearDown() override { setItemSkillProvider(nullptr); }

    static Item* shipped(const char* definition)
    {
        auto* item = new Item;
        item->setDatabaseEntry(gDatabase->findEntry(definition));
        EXPECT_TRUE(item->validate()) << definition;
        return item;
    }

    ServerTestWorld world;
};

TEST_F(InventoryTest, ASharedGroupIsAWindowOnTheOwnersChoice)
{
    Actor vendor;
    vendor.getInventory()->setInventorySize(InventoryGroupIndexLoot, 8);
    Item* stock = shipped("WeaponSword1");
    vendor.getInventory()->setItem(InventoryGroupIndexLoot, 2, stock);

    WindowActor viewer;
    Inventory* inventory = viewer.getInventory();
    inventory->setInventorySize(InventoryGroupIndexLoot, 3);
    inventory->setInventoryShared(InventoryGroupIndexLoot, true);
    EXPECT_EQ(inventory->getInventorySize(InventoryGroupIndexLoot), 0) << "nothing to look into";
    EXPECT_EQ(inventory->getItem(InventoryGroupIndexLoot, 2), nullptr);

    viewer.other = &vendor;
    EXPECT_EQ(inventory->getInventorySize(InventoryGroupIndexLoot), 8);
    EXPECT_EQ(inventory->getItem(InventoryGroupIndexLoot, 2), stock);

    // A placement through the window lands in the vendor's group and tells
    // the vendor, the group's owner.
    Item* sold = shipped("WeaponSword1");
    viewer.placed.clear();
    delete inventory->setItem(InventoryGroupIndexLoot, 5, sold);
    EXPECT_EQ(vendor.getInventory()->getItem(InventoryGroupIndexLoot, 5), sold);
    EXPECT_EQ(sold->getOwner(), &vendor);
    EXPECT_TRUE(viewer.placed.empty());

    // The viewer's own groups tell the viewer.
    inventory->setInventorySize(InventoryGroupIndexHouse, 2);
    delete inventory->setItem(InventoryGroupIndexHouse, 1, shipped("WeaponSword1"));
    EXPECT_EQ(viewer.placed, std::vector<int>{InventoryGroupIndexHouse * 100 + 1});
    EXPECT_EQ(inventory->getItem(InventoryGroupIndexHouse, 1)->getOwner(), &viewer);
}

TEST_F(InventoryTest, TheStreamMakesServerItems)
{
    Actor sender;
    sender.getInventory()->setInventorySize(InventoryGroupIndexMain, 6);
    sender.getInventory()->setItem(InventoryGroupIndexMain, 5, shipped("PotionHealth1"));
    PackedData data;
    sender.getInventory()->writeData(data);
    data.resetPosition();
    Actor receiver;
    ASSERT_TRUE(receiver.getInventory()->readData(data));
    ItemBase* read = receiver.getInventory()->getItem(InventoryGroupIndexMain, 5);
    EXPECT_NE(dynamic_cast<Item*>(read), nullptr);
    EXPECT_EQ(read->getOwner(), &receiver);
}

// An item used up through the inventory leaves its slot at once and is
// deleted at the owner's next frame after its on-use skill stops.
TEST_F(InventoryTest, AUsedUpItemLivesUntilItsSkillIsDone)
{
    RunningSkills skills;
    setItemSkillProvider(&skills);
    TestPlayer* player = world.addPlayer(Position(0, Vector2(20.0f, 20.0f)));
    ASSERT_NE(player, nullptr);
    player->setMaxHealth(100);
    Inventory* inventory = player->getInventory();
    inventory->setInventorySize(InventoryGroupIndexMain, 8);

    auto* potion = new Item;
    potion->setDatabaseEntry(gDatabase->findEntry("PotionHealth1"));
    potion->onUseSkillName = "SkillOnUse";
    ASSERT_TRUE(potion->validate());
    ASSERT_NE(potion->getOnUseSkill(), nullptr);
    delete inventory->setItem(InventoryGroupIndexMain, 6, potion);

    player->setHealth(40);
    EXPECT_TRUE(inventory->useItem(InventoryGroupIndexMain, 6, player, player, player));
    EXPECT_EQ(inventory->getItem(InventoryGroupIndexMain, 6), nullptr);
    EXPECT_EQ(inventory->countUsedItems(), 1) << "its skill still runs";
    inventory->deleteUsedItems();
    EXPECT_EQ(inventory->countUsedItems(), 1);
    skills.running = false;
    player->think(0.05f);
    EXPECT_EQ(inventory->countUsedItems(), 0) << "the owner's frame lets it go";

    // A use that does not use the item up keeps it in its slot.
    Item* stack = shipped("PotionHealth1");
    stack->setStackCount(3);
    delete inventory->setItem(InventoryGroupIndexMain, 7, stack);
    // The frame recalculated the statistics.
    player->setMaxHealth(100);
    player->setHealth(40);
    // The potion timer of the first use has to run out first.
    player->itemTimers[ItemTimerHealthPotion].stop();
    EXPECT_FALSE(inventory->useItem(InventoryGroupIndexMain, 7, player, player, player));
    EXPECT_EQ(inventory->getItem(InventoryGroupIndexMain, 7), stack);
    EXPECT_EQ(stack->stackCount, 2);
}

// Neither a replacement nor a removal takes a bag that still holds items
// out of its slot: its items would be cut off.
TEST_F(InventoryTest, ABagHoldingItemsIsNeitherReplacedNorTakenOut)
{
    Actor holder;
    Inventory* inventory = holder.getInventory();
    inventory->setInventorySize(InventoryGroupIndexMain, 6);
    Item* bag = shipped("Bag1");
    inventory->setItem(InventoryGroupIndexMain, 0, bag);
    ASSERT_EQ(inventory->getInventorySize(InventoryGroupIndexBag1), bag->size);
    Item* inside = shipped("WeaponSword1");
    inventory->setItem(InventoryGroupIndexBag1, 1, inside);

    Item* other = shipped("Bag1");
    EXPECT_EQ(inventory->setItem(InventoryGroupIndexMain, 0, other), other) << "handed back";
    delete other;
    EXPECT_EQ(inventory->removeItem(InventoryGroupIndexMain, 0), nullptr);
    EXPECT_EQ(inventory->getItem(InventoryGroupIndexMain, 0), bag);
    EXPECT_EQ(inventory->getItem(InventoryGroupIndexBag1, 1), inside);
}

} // namespace
