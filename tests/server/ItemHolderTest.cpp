// The sentient as an item holder: adding with stacks, dropping, gifts, keys,
// set pieces, requirements, slots and the hull's model.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "core/SafePtr.h"
#include "rules/CharacterClass.h"
#include "rules/GameRules.h"
#include "rules/Hull.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Inventory.h"
#include "server/entities/ItemGround.h"
#include "server/game/Game.h"
#include "server/items/Item.h"

#include "OpenFloor.h"
#include "SpawnTestPack.h"

using spawntests::anyLineHas;
using spawntests::entry;
using spawntests::SpawnTest;

namespace {

// A creature that notes the items it is asked to use, may wear its hull's
// model and may hold requirements of its own.
class Holder : public Actor {
  public:
    // Sizes groups by hand so tests need no real bags or hull. Only bags 1, 3 and 4 get slots
    // here, which is what the key test fills.
    Holder()
    {
        getInventory()->setOwner(this);
        for (int group : {InventoryGroupIndexBag1, InventoryGroupIndexBag3, InventoryGroupIndexBag4})
            getInventory()->setInventorySize(group, 4);
        // Main's first four slots take bags only; cargo goes from 4 on.
        getInventory()->setInventorySize(InventoryGroupIndexMain, cargo + 4);
        // Thirty-five slots give the indexes 0 to 34, so 99 in the equipped id test lies outside
        // the group.
        getInventory()->setInventorySize(InventoryGroupIndexEquipment, 35);
    }
    // Notes the group and slot and consumes nothing, so a test can tell which item was picked and
    // how often without the item going away.
    void useItem(int group, int slot, Entity*, const Position&) override { used.emplace_back(group, slot); }
    bool useModelFromHull() const override { return wearsHull; }
    void allowRequirement(int requirement) { itemRequirements.push_back(requirement); }

    // Main gets cargo + 4 = 8 slots, so the usable ones are 4 to 7. The stack test relies on this
    // small number to fill them all.
    static constexpr int cargo = 4;
    std::vector<std::pair<int, int>> used;
    bool wearsHull = false;
};

// The ground item holding item, or null.
ItemGround* groundOf(const ItemBase* item)
{
    // Walks the whole entity table. An empty slot holds a null entity, which dynamic_cast turns
    // into null again, so it is skipped like any entity of another kind. Items are compared by
    // address, so an equal item lying elsewhere does not match.
    for (const GameEntityData& slot : gGame->getEntityTable().getSlots())
        if (auto* ground = dynamic_cast<ItemGround*>(slot.entity))
            if (ground->getItem() == item)
                return ground;
    return nullptr;
}

// A player with its full equipment.
TestPlayer* equippedPlayer(ServerTestWorld& world, const Position& where, int level = 1)
{
    // Null when the player could not be added, so callers assert on the result before using it.
    TestPlayer* player = world.addPlayer(where, level);
    if (player)
        player->getInventory()->setInventorySize(InventoryGroupIndexEquipment, 35);
    return player;
}

const int Cargo = InventoryGroupIndexMain;
const int firstCargo = 4;

Item* made(const char* name, int stack = 1)
{
    // newItem hands back the base type. The static_cast is unchecked and holds because the
    // server's spawn system makes server items; a null passes through and is returned as null.
    auto* item = static_cast<Item*>(SpawnSystem::newItem(entry(name)));
    if (item)
        item->setStackCount(stack);
    return item;
}

// The holder is declared after the floor, so it is destroyed first, and both go before the base
// fixture that provides the world.
class ItemHolderTest : public SpawnTest {
  protected:
    void SetUp() override
    {
        SpawnTest::SetUp();
        ASSERT_TRUE(floor.make());
        holder.setPosition(floor.centre);
    }

    Inventory& inventory() { return *holder.getInventory(); }

    OpenFloor floor;
    Holder holder;
};

// Covers the three answers of addItem in one run: 2 when stacks took everything, 0 when the item
// got a slot and 1 when there was no room. The steps build on each other, as the stack in slot 4
// grows from 3 to 5, then 6, then 10.
TEST_F(ItemHolderTest, AnItemUsedUpOnStacksAnswersTwo)
{
    inventory().setItem(Cargo, firstCargo, made("TestStack", 3), false, true);
    // Into the partial stack: used up, and deleted when asked.
    SafePtr<ItemBase> passed(made("TestStack", 2));
    // 3 + 2 = 5 fits the stack, so nothing of the passed item is left. The SafePtr turns null when
    // its object is deleted, which proves the deletion without touching freed memory.
    EXPECT_EQ(holder.addItem(passed.get(), Cargo, true), 2);
    EXPECT_EQ(passed.get(), nullptr);
    EXPECT_EQ(inventory().getItem(Cargo, firstCargo)->stackCount, 5);
    // Not asked: the caller keeps the emptied object.
    std::unique_ptr<ItemBase> kept(made("TestStack", 1));
    // The stack goes from 5 to 6. With false the emptied object survives, and the unique_ptr frees
    // it; passing true here would delete it twice.
    EXPECT_EQ(holder.addItem(kept.get(), Cargo, false), 2);
    EXPECT_EQ(kept->stackCount, 0);
    // What the stack cannot take goes to a free slot.
    ItemBase* rest = made("TestStack", 7);
    // The stack holds 6 and stops at 10, so it takes 4 of the 7. The remaining 3 stay in the
    // passed object, which moves into slot 5 and now belongs to the inventory.
    EXPECT_EQ(holder.addItem(rest, Cargo, true), 0);
    EXPECT_EQ(inventory().getItem(Cargo, firstCargo)->stackCount, 10);
    EXPECT_EQ(inventory().getItem(Cargo, firstCargo + 1), rest);
    EXPECT_EQ(rest->stackCount, 3);
    // No room anywhere: 1, and the item stays the caller's.
    for (int slot = firstCargo + 2; slot < firstCargo + Holder::cargo; ++slot)
        inventory().setItem(Cargo, slot, made("WeaponSword1"), false, true);
    // Slots 4 and 5 hold stacks and the loop put swords in 6 and 7, so nothing is free. The delete
    // flag applies to used-up items, not to refused ones, so the unique_ptr still owns this sword.
    std::unique_ptr<ItemBase> homeless(made("WeaponSword1"));
    EXPECT_EQ(holder.addItem(homeless.get(), Cargo, true), 1);
}

// Three items take three paths through dropItem: a plain one falls for everybody, one that cannot
// be traded falls but is reserved, and one that cannot be dropped stays in its slot.
TEST_F(ItemHolderTest, DroppedItemsLieAtTheHoldersFeet)
{
    Item* sword = made("WeaponSword1");
    Item* bound = made("TestNoTrade");
    Item* cursedToStay = made("TestNoDrop");
    inventory().setItem(Cargo, firstCargo, sword, false, true);
    inventory().setItem(Cargo, firstCargo + 1, bound, false, true);
    inventory().setItem(Cargo, firstCargo + 2, cursedToStay, false, true);

    holder.dropItem(Cargo, firstCargo, nullptr);
    EXPECT_EQ(inventory().getItem(Cargo, firstCargo), nullptr);
    ItemGround* ground = groundOf(sword);
    ASSERT_NE(ground, nullptr);
    // Null means the ground item is reserved for nobody, in contrast to the bound item below.
    EXPECT_EQ(ground->getSpecificPlayer(), nullptr);
    EXPECT_LT(ground->getPosition().getDistanceTo(holder.getPosition()), 50.0f);

    holder.dropItem(Cargo, firstCargo + 1, nullptr);
    ASSERT_NE(groundOf(bound), nullptr);
    EXPECT_EQ(groundOf(bound)->getSpecificPlayer(), &holder) << "kept for the one who dropped it";

    holder.dropItem(Cargo, firstCargo + 2, nullptr);
    EXPECT_EQ(inventory().getItem(Cargo, firstCargo + 2), cursedToStay);
    EXPECT_EQ(groundOf(cursedToStay), nullptr);

    // An empty slot or one outside the group drops nothing.
    holder.dropItem(Cargo, firstCargo, nullptr);
    // The slot index is checked before it is used. These two calls have no result to compare; they
    // pass by returning normally.
    holder.dropItem(Cargo, -1, nullptr);
}

// The third argument of dropItem is whom the item is dropped towards. The same item and slot are
// tried twice, so the receiver is the one thing that differs between refusal and success.
TEST_F(ItemHolderTest, LootIsNeverDroppedTowardsAPlayer)
{
    TestPlayer* player = world.addPlayer(floor.centre + Vector2(20.0f, 0.0f));
    ASSERT_NE(player, nullptr);
    inventory().setInventorySize(InventoryGroupIndexLoot, 4);
    Item* loot = made("WeaponSword1");
    inventory().setItem(InventoryGroupIndexLoot, 0, loot, false, true);

    holder.dropItem(InventoryGroupIndexLoot, 0, player);
    EXPECT_EQ(inventory().getItem(InventoryGroupIndexLoot, 0), loot);
    EXPECT_EQ(groundOf(loot), nullptr);
    // Towards anyone else it falls.
    Actor passerby;
    holder.dropItem(InventoryGroupIndexLoot, 0, &passerby);
    EXPECT_EQ(inventory().getItem(InventoryGroupIndexLoot, 0), nullptr);
    EXPECT_NE(groundOf(loot), nullptr);
}

// The last argument of receiveItem decides whether an occupied slot may be cleared for the gift.
// The same second entry is given with false and then with true against the same occupant.
TEST_F(ItemHolderTest, AGiftTakesTheSharedSlotOnlyWhenAskedTo)
{
    TestPlayer* player = equippedPlayer(world, floor.centre);
    ASSERT_NE(player, nullptr);
    DatabaseEntry* first = entry("TestCycleA");
    DatabaseEntry* second = entry("TestCycleB");
    // A null entry must be accepted without effect; the real gift after it shows the player is
    // still usable.
    player->receiveItem(nullptr, false, 0, false);
    player->receiveItem(first, false, 0, false);
    ASSERT_TRUE(player->hasItemOfDefinition(first));

    // Both want the slot the owner chooses; a gift takes it only when told to.
    Item* occupant = made("Goods1");
    // Puts an unrelated item into the last equipment slot, so a refusal comes from the slot being
    // taken and not from the first gift's definition.
    player->getInventory()->setItem(InventoryGroupIndexEquipment, 34, occupant, false, true);
    ASSERT_EQ(player->getItem(InventoryGroupIndexEquipment, 34), occupant);
    player->receiveItem(second, false, 0, false);
    EXPECT_EQ(player->getItem(InventoryGroupIndexEquipment, 34), occupant);
    EXPECT_FALSE(player->hasItemOfDefinition(second));

    // Watches the occupant through its deletion, since the raw pointer may not be used once the
    // forced gift has replaced it.
    SafePtr<ItemBase> replaced(occupant);
    player->receiveItem(second, false, 0, true);
    EXPECT_EQ(replaced.get(), nullptr) << "the occupant is deleted";
    EXPECT_TRUE(player->hasItemOfDefinition(second));
}

TEST_F(ItemHolderTest, ASpawnedGiftIsARandomItemOfTheEntry)
{
    TestPlayer* player = equippedPlayer(world, floor.centre, 12);
    ASSERT_NE(player, nullptr);
    player->receiveItem(entry("TestCycleA"), true, 0, false);
    bool found = false;
    // The test does not fix where a spawned gift lands, so it looks through all 35 equipment slots
    // and compares database entries.
    for (int slot = 0; slot < 35; ++slot)
        if (const ItemBase* item = player->getItem(InventoryGroupIndexEquipment, slot))
            if (item->getDatabaseEntry() == entry("TestCycleA")) {
                found = true;
                EXPECT_TRUE(item->identified);
            }
    EXPECT_TRUE(found);
}

// The order of the groups decides, not the order of placement or the slot number: bag 3 is filled
// first and at the lower slot 2, yet slot 3 of bag 1 is used. One call uses one item, although two
// match.
TEST_F(ItemHolderTest, KeysAreUsedFromTheCarriedGroupsFirstFound)
{
    DatabaseEntry* key = entry("TestStack");
    inventory().setItem(InventoryGroupIndexBag4, 0, made("TestStack"), false, true);
    holder.useItemOfDefinition(key);
    EXPECT_TRUE(holder.used.empty()) << "the fourth bag does not count";
    inventory().setItem(InventoryGroupIndexBag3, 2, made("TestStack"), false, true);
    inventory().setItem(InventoryGroupIndexBag1, 3, made("TestStack"), false, true);
    holder.useItemOfDefinition(key);
    ASSERT_EQ(holder.used.size(), 1u);
    EXPECT_EQ(holder.used[0], std::make_pair(int(InventoryGroupIndexBag1), 3));
}

// The second argument asks to skip broken items. An empty slot and one past the group both give
// -1, and so does a broken item when skipping is on; with it off the broken sword still gives its
// id.
TEST_F(ItemHolderTest, EquippedIdsSkipBrokenItemsWhenAsked)
{
    Item* sword = made("WeaponSword1");
    inventory().setItem(InventoryGroupIndexEquipment, 3, sword, false, true);
    EXPECT_EQ(holder.getEquippedItemId(3, true), sword->getDatabaseId());
    EXPECT_EQ(holder.getEquippedItemId(4, false), -1);
    EXPECT_EQ(holder.getEquippedItemId(99, false), -1);
    sword->setBrokenFlag(true);
    EXPECT_EQ(holder.getEquippedItemId(3, false), sword->getDatabaseId());
    EXPECT_EQ(holder.getEquippedItemId(3, true), -1);
}

TEST_F(ItemHolderTest, ASetBonusNeedsThePiecesItAsksFor)
{
    Item* helm = made("TestTrioHelm");
    Item* coat = made("TestTrioCoat");
    // Kept in a unique_ptr because it is placed last; an assertion that ends the test earlier then
    // still frees it. The release below hands it to the inventory.
    std::unique_ptr<Item> blade(made("TestTrioBlade"));
    ASSERT_TRUE(helm && coat && blade);
    // The bonuses are looked up through the helm, and hasFullSet is asked with these same effect
    // objects, so the helm has to stay alive throughout the test.
    const StatusEffectBase* partial = helm->partialBonusEffect.get();
    const StatusEffectBase* full = helm->fullBonusEffect.get();
    ASSERT_TRUE(partial && full);
    ASSERT_EQ(helm->getSetBonusPieces(partial), 2);
    ASSERT_EQ(helm->getSetBonusPieces(full), 3);

    inventory().setItem(InventoryGroupIndexEquipment, 0, helm, false, true);
    EXPECT_FALSE(holder.hasFullSet(partial));
    inventory().setItem(InventoryGroupIndexEquipment, 1, coat, false, true);
    EXPECT_TRUE(holder.hasFullSet(partial));
    // Helm and coat make two worn pieces: enough for the partial bonus, which asks for 2, but one
    // short of the full bonus, which asks for 3.
    EXPECT_FALSE(holder.hasFullSet(full));
    // A piece in the bags does not count.
    inventory().setItem(InventoryGroupIndexMain, 0, blade.release(), false, true);
    EXPECT_FALSE(holder.hasFullSet(full));
    EXPECT_FALSE(holder.hasFullSet(nullptr));
}

// A requirement is met if it is none, if the holder's own list has it, or if the character class
// lists it. The creature tests the first two and the player the third.
TEST_F(ItemHolderTest, RequirementsComeFromTheClassOrTheHolder)
{
    EXPECT_TRUE(holder.meetsItemRequirement(ItemRequirementNone));
    EXPECT_FALSE(holder.meetsItemRequirement(ItemRequirementShield));
    holder.allowRequirement(ItemRequirementShield);
    EXPECT_TRUE(holder.meetsItemRequirement(ItemRequirementShield));

    TestPlayer* player = world.addPlayer(Position(1, Vector2(100.0f, 100.0f)));
    ASSERT_NE(player, nullptr);
    CharacterClass shieldBearer;
    shieldBearer.itemRequirements.push_back(ItemRequirementShield);
    const CharacterClass* previous = player->getCharacterClass();
    player->useClass(&shieldBearer);
    EXPECT_TRUE(player->meetsItemRequirement(ItemRequirementShield));
    EXPECT_FALSE(player->meetsItemRequirement(ItemRequirementWeaponBow));
    // The class is a local object while the player lives on in the world, so the previous class
    // must be put back before the local one is destroyed.
    player->useClass(previous);
}

TEST_F(ItemHolderTest, TheHullDecidesWhichEquipmentSlotsExist)
{
    ASSERT_FALSE(gGameRules->hulls.empty());
    const Hull* hull = gGameRules->getHull(0);
    int missing = -1;
    int present = -1;
    // The conditional picks which variable receives the slot. It stops once both are known, and
    // one may be overwritten on the way: if slots 0 and 1 exist and 2 does not, present ends as 1
    // and missing as 2, which serves as well.
    for (int slot = 0; slot < 34 && (missing < 0 || present < 0); ++slot)
        (hull->hasEquipLocation(InventoryGroupIndexEquipment, slot) ? present : missing) = slot;
    ASSERT_GE(missing, 0) << "the first hull has every location";
    ASSERT_GE(present, 0);

    // Without a hull nothing limits the slots, so even the missing one is allowed. This has to be
    // asked before setHull.
    EXPECT_TRUE(holder.canUseEquipSlot(InventoryGroupIndexEquipment, missing, nullptr)) << "no hull";
    holder.setHull(hull, false);
    EXPECT_FALSE(holder.canUseEquipSlot(InventoryGroupIndexEquipment, missing, nullptr));
    EXPECT_TRUE(holder.canUseEquipSlot(InventoryGroupIndexEquipment, present, nullptr));
    EXPECT_TRUE(holder.canUseEquipSlot(InventoryGroupIndexMain, missing, nullptr)) << "not the equipment";
}

// The hull is set twice because the model is checked after each setHull, first with the flag off
// and then with it on. The hull's index is kept as a statistic as well.
TEST_F(ItemHolderTest, AShipWearsItsHullsModel)
{
    const Hull* hull = gGameRules->getHull(0);
    ASSERT_NE(hull, nullptr);
    ASSERT_FALSE(hull->modelName.empty());
    holder.setHull(hull, false);
    EXPECT_EQ(holder.getModelName().find(hull->modelName), String::npos) << "a creature keeps its own";
    holder.wearsHull = true;
    holder.setHull(hull, false);
    EXPECT_NE(holder.getModelName().find(hull->modelName), String::npos);
    EXPECT_EQ(holder.getStat(StatHull), hull->getIndex());
}

} // namespace
