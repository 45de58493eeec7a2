// The player's inventory actions: moves with their permissions, the
// bookshelf and socket chips, the powerup slots, using, giving, throwing
// and filling items, the backup set and the pick-up of handed items.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "assets/Database.h"
#include "rules/GameRules.h"
#include "server/creatures/Inventory.h"
#include "server/creatures/Vendor.h"
#include "server/entities/Projectile.h"
#include "server/game/SpawnSystem.h"
#include "server/items/Item.h"

#include "../support/PackOverlay.h"
#include "../support/ScopedValue.h"
#include "../support/ServerTestWorld.h"
#include "../support/SpawnWorld.h"
#include "OpenFloor.h"
#include "PlayerTestHelpers.h"

// Its own namespace: this file shares a compile unit with other tests.
namespace player_item_commands_test {

namespace {

// The tests lean on the differences between these entries. The two foods share a base but have
// ItemLevel 3 and 5, which is what the giving test ranks them by. The book's ForcedItemSlot 5 is
// the shelf slot the bookshelf test expects. The cargo and the sealed case differ in Type, Item
// against QuestItem, and that decides which refusal text the pick-up test looks for.
const char* const itemCommandEntries = R"(
TestItemsBook
{
    Type             Item
    Name             "Test Logbook"
    ItemType         Tome
    ItemLevel        1
    ForcedItemSlot   5
    AlwaysIdentified 1
    MaxStack         1
    Speed            0
    ModifiersAllowed 0
    SpawnChance      0
    CanSpawnOnVendor 0
}
TestItemsFood3
{
    Base             BaseFood
    Name             "Test Food Three"
    ItemLevel        3
    MaxStack         20
    SpawnChance      0
    CanSpawnOnVendor 0
}
TestItemsFood5
{
    Base             BaseFood
    Name             "Test Food Five"
    ItemLevel        5
    MaxStack         20
    SpawnChance      0
    CanSpawnOnVendor 0
}
TestItemsCargo
{
    Type             Item
    Name             "Test Cargo"
    ItemType         Other
    ItemLevel        1
    AlwaysIdentified 1
    MaxStack         1
    Speed            0
    ModifiersAllowed 0
    SpawnChance      0
    CanSpawnOnVendor 0
}
TestItemsSealed
{
    Type             QuestItem
    Name             "Test Sealed Case"
    ItemType         Other
    MaxStack         1
    Speed            0
    ModifiersAllowed 0
    SpawnChance      0
    CanSpawnOnVendor 0
}
)";

String itemCommandPack()
{
    return packWithDatabaseFile("playeritems", "PlayerItemsTest.gdb", "Item", itemCommandEntries);
}

// The lookup goes through the global database, so it works only once SetUp has built the world.
// The tests also compare entry pointers to tell what kind of item lies in a slot.
DatabaseEntry* entry(const char* name)
{
    return gDatabase->findEntry(name);
}

// The caller owns the new item until it hands it to an inventory or a vendor's stock. The cast to
// Item is unchecked, so name an entry that really makes an Item. A failed creation is reported
// without stopping the test, and null comes back.
Item* make(const char* name, int stack = 1)
{
    auto* item = static_cast<Item*>(SpawnSystem::newItem(entry(name)));
    EXPECT_NE(item, nullptr) << name;
    if (item) {
        item->applyModifiers();
        item->validate();
        if (stack > 1)
            item->setStackCount(stack);
    }
    return item;
}

// A player whose only enemy is the one it is told.
class ItemPlayer : public TestPlayer {
  public:
    // The comparison is by identity, so a test turns a single creature hostile by pointing foe at
    // it. While foe is null, no real entity counts as an enemy.
    bool isEnemy(const EntityBase* other) const override { return other == foe; }
    const EntityBase* foe = nullptr;
};

// A plain object of a database entry (a well, say).
class Thing : public Entity {};

// The fixture builds a world with the test entries and one level 10 player at (100, 100) on level
// 1 who wears one bag. The helpers below put a vendor, a creature or a trading partner one or two
// units away from that spot.
class PlayerItemCommandsTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // The spawn system has to exist first, because the next line hands it to the world by
        // reference. make() further up creates its items through it.
        spawns = std::make_unique<SpawnSystem>();
        ASSERT_TRUE(spawnworld::make(world, itemCommandPack(), spawns.operator*()));
        // A fixed seed makes the random rolls of a test repeat from run to run. It is set after
        // the world is built, so draws made while building do not shift what follows.
        setRandomSeed(0, 77);
        player = addPlayer(Position(1, Vector2(100.0f, 100.0f)));
        ASSERT_NE(player, nullptr);
        giveBag(*player);
    }
    // TearDown runs before the fixture's members are destroyed. The global spawn system is
    // therefore cleared while the object that spawns owns still exists, and nothing reaches it
    // through the global afterwards.
    void TearDown() override { setSpawnSystem(nullptr); }

    // On success the entity table keeps the player and the returned pointer is only borrowed. When
    // the table answers -1 it has not taken the player, so it is deleted here and the caller gets
    // null to check for.
    ItemPlayer* addPlayer(const Position& where)
    {
        auto* made = new ItemPlayer;
        made->setPosition(where);
        made->setStat(StatLevel, 10);
        if (game().getEntityTable().addEntity(made) == -1) {
            delete made;
            return nullptr;
        }
        return made;
    }
    // The bag in Main slot 0 is what gives the player the slots of InventoryGroupIndexBag1, where
    // the tests put carried things. The pick-up test counts on this bag having six slots: it fills
    // 0 to 4 and treats slot 5 as the last free one.
    static void giveBag(Player& who)
    {
        who.getInventory()->setItem(InventoryGroupIndexMain, 0, make("Bag1"));
    }
    // Target and interaction mode are set directly instead of going through an interaction
    // command. With both in place the player's Loot group stands for this vendor's stock, so
    // getItem(InventoryGroupIndexLoot, 5) finds what setStockSlot(5, ...) stored.
    Vendor* openVendor()
    {
        auto* vendor = new Vendor;
        vendor->setMaxHealth(10);
        vendor->setHealth(10);
        vendor->setPosition(Position(1, Vector2(101.0f, 100.0f)));
        vendor->setStat(StatLevel, 7);
        vendor->npc = true;
        // ASSERT_NE would not compile here, since it returns without a value and this helper
        // returns a pointer. A refused add is therefore reported but does not stop the test.
        EXPECT_NE(game().getEntityTable().addEntity(vendor), -1);
        player->currentTarget = vendor;
        player->interactionMode = InteractionVendor;
        return vendor;
    }
    // Health 4 of 10 leaves room for healing, and the giving test takes a value above 4 as the
    // sign that the creature ate. Change the 4 in both places or in neither.
    TestNpc* addNpc(const Position& where)
    {
        auto* npc = new TestNpc;
        npc->npc = true;
        npc->setMaxHealth(10);
        npc->setHealth(4);
        npc->setPosition(where);
        EXPECT_NE(game().getEntityTable().addEntity(npc), -1);
        return npc;
    }
    // Starts a trade between the player and a second player holding a bag
    // with one item.
    ItemPlayer* startTradeWithPartner()
    {
        ItemPlayer* partner = addPlayer(Position(1, Vector2(102.0f, 100.0f)));
        EXPECT_NE(partner, nullptr);
        giveBag(*partner);
        partner->getInventory()->setItem(InventoryGroupIndexBag1, 0, make("TestItemsCargo"));
        player->currentTarget = partner;
        // requestTrade takes no partner, so the target set just before is what tells it whom to
        // ask. The partner's startTrade is the answering half, and the trade is checked only after
        // both calls. From then on the player sees the partner's first bag as
        // InventoryGroupIndexLootBag1.
        player->requestTrade();
        partner->startTrade();
        EXPECT_TRUE(player->isTrading());
        return partner;
    }

    Inventory& inventory() { return *player->getInventory(); }
    ItemBase* at(int group, int slot) { return inventory().getItem(group, slot); }
    // The inventory takes the item over, so a test must not delete it afterwards. Loops that reuse
    // a slot empty it with deleteItem first.
    void put(int group, int slot, ItemBase* item) { inventory().setItem(group, slot, item); }
    // Adds up stack sizes, not occupied slots: a stack of two flasks counts as 2. The walk covers
    // the groups from Main to Bag4 and relies on their numbers being consecutive, so what lies in
    // a group outside that range is not counted.
    int countOf(const char* name)
    {
        int count = 0;
        for (int group = InventoryGroupIndexMain; group <= InventoryGroupIndexBag4; ++group)
            for (int slot = 0; slot < inventory().getInventorySize(group); ++slot)
                if (const ItemBase* item = at(group, slot); item && item->getDatabaseEntry() == entry(name))
                    count += item->stackCount;
        return count;
    }
    const std::vector<String>& lines() { return world.connection.linesOf(player); }
    // This searches what has been recorded since the connection was last cleared. A test that
    // loops over cases clears it at the start of a pass, or a line from an earlier case could
    // satisfy the check.
    bool said(const char* key) { return playertests::countLinesWith(lines(), key) > 0; }
    bool heard(const char* sound) const { return playertests::heardSound(world.connection, sound); }
    // Every slot of the groups, to see that a refused move changed nothing.
    static std::vector<ItemBase*> contents(const Inventory& of, std::initializer_list<int> groups)
    {
        // Empty slots go in as null, so two snapshots are equal only if the same objects lie in
        // the same slots. The snapshot holds pointers, so a change inside an item, such as its
        // stack count, does not show.
        std::vector<ItemBase*> items;
        for (int group : groups)
            for (int slot = 0; slot < of.getInventorySize(group); ++slot)
                items.push_back(of.getItem(group, slot));
        return items;
    }
    Game& game() { return world.game(); }

    // Members are destroyed in reverse order, so the world declared first outlives the spawn
    // system declared after it. Keep that order.
    ServerTestWorld world;
    std::unique_ptr<SpawnSystem> spawns;
    // Borrowed: the entity table holds the player from addPlayer on, so the fixture never deletes
    // it.
    ItemPlayer* player = nullptr;
};

} // namespace

TEST_F(PlayerItemCommandsTest, AChipGoesIntoAFreeSocketAndIsUsedUp)
{
    struct Case {
        const char* name;
        bool socketed;
    } cases[] = {{"a free socket", true}, {"no socket", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.connection.clear();
        Item* sword = make("WeaponSword30");
        if (c.socketed) {
            ASSERT_TRUE(sword->addModifier(entry("ModifierChipSocket1"), 0.5f, false));
            // The socket modifier was appended last, so its index is the number of modifiers minus
            // one. Adding it is not enough for this test: it is applied as well, and the assertion
            // below makes sure that one empty socket is there before the chip is moved.
            sword->applyModifier(sword->getNumModifiers() - 1, false, true);
            ASSERT_EQ(sword->emptySocketCount, 1);
        }
        Item* chip = make("Chip5");
        put(InventoryGroupIndexBag1, 0, chip);
        put(InventoryGroupIndexBag1, 1, sword);
        const int modifiers = sword->getNumModifiers();

        // The target slot is occupied by the sword, and this is what makes the move a socketing
        // instead of a plain move. With one free socket the chip is consumed and the count goes
        // from 1 to 0. Without a socket the two items must not swap either, which the checks on
        // both slots show.
        player->moveItem(InventoryGroupIndexBag1, 0, InventoryGroupIndexBag1, 1);

        EXPECT_EQ(at(InventoryGroupIndexBag1, 1), sword) << "the item stays where it was";
        if (c.socketed) {
            EXPECT_EQ(at(InventoryGroupIndexBag1, 0), nullptr) << "the chip is gone";
            EXPECT_EQ(sword->emptySocketCount, 0);
            EXPECT_TRUE(heard("Sounds/Items/chipInSocket.ogg"));
        } else {
            EXPECT_EQ(at(InventoryGroupIndexBag1, 0), chip) << "nothing moved";
            EXPECT_EQ(sword->getNumModifiers(), modifiers);
            EXPECT_TRUE(said("NoSocketsWarning"));
        }
        // Both slots are emptied so that the next case starts from an empty bag. After the
        // socketed case slot 0 is empty already, because the chip was used up.
        inventory().deleteItem(InventoryGroupIndexBag1, 0);
        inventory().deleteItem(InventoryGroupIndexBag1, 1);
    }
}

TEST_F(PlayerItemCommandsTest, ABookTakesItsOwnShelfSlotAndIsAnnounced)
{
    Item* book = make("TestItemsBook");
    put(InventoryGroupIndexBag1, 0, book);

    // The move asks for shelf slot 0, but the entry's ForcedItemSlot 5 wins over the requested
    // slot. The two checks below tell this apart from a book that went where it was asked to go.
    player->moveItem(InventoryGroupIndexBag1, 0, InventoryGroupIndexBookshelf, 0);

    EXPECT_EQ(at(InventoryGroupIndexBookshelf, 5), book);
    EXPECT_EQ(at(InventoryGroupIndexBookshelf, 0), nullptr);
    // This has to be a fatal check, because back() on an empty list is undefined.
    ASSERT_FALSE(lines().empty());
    const String& notice = lines().back();
    EXPECT_NE(notice.find("Test Logbook"), String::npos) << notice.c_str();
    EXPECT_NE(notice.find("$$AddedToBookshelf$$"), String::npos) << notice.c_str();
    EXPECT_EQ(notice.compare(0, 5, "msg 2"), 0) << "a notice";

    // Out of the shelf onto an occupied slot: the book stays.
    Item* cargo = make("TestItemsCargo");
    put(InventoryGroupIndexBag1, 1, cargo);
    // A swap would have to put the cargo, an item of type Other, on the shelf in the book's place.
    // The move is refused as a whole, so both items stay.
    player->moveItem(InventoryGroupIndexBookshelf, 5, InventoryGroupIndexBag1, 1);
    EXPECT_EQ(at(InventoryGroupIndexBookshelf, 5), book);
    EXPECT_EQ(at(InventoryGroupIndexBag1, 1), cargo);
}

// Shifting up moves a powerup to the next slot and wraps the last one to the first; shifting down
// does the reverse. Gaps then close towards the first slot. Food, empty, Potion shifted down gives
// empty, Potion, Food, and closing the gap gives Potion, Food, empty. Shifted up the same row
// gives Potion, Food, empty at once, so both gap cases expect the same result.
TEST_F(PlayerItemCommandsTest, PowerupsShiftAroundTheirThreeSlotsAndCloseGaps)
{
    const int first = gGameRules->inventoryPowerupsStart;
    ASSERT_NE(gGameRules->inventoryNumPowerups, 0);
    struct Case {
        const char* name;
        bool up;
        const char* before[3];
        const char* after[3];
    } cases[] = {
        {"up", true, {"Food1", "Drink1", "PotionHealth1"}, {"PotionHealth1", "Food1", "Drink1"}},
        {"down", false, {"Food1", "Drink1", "PotionHealth1"}, {"Drink1", "PotionHealth1", "Food1"}},
        {"up with a gap", true, {"Food1", nullptr, "PotionHealth1"}, {"PotionHealth1", "Food1", nullptr}},
        {"down with a gap", false, {"Food1", nullptr, "PotionHealth1"}, {"PotionHealth1", "Food1", nullptr}},
    };
    // The powerup slots are part of the Main group, as is the bag in slot 0. Remembering the bag
    // shows that the shift keeps to its three slots and does not rotate the whole group.
    ItemBase* bag = at(InventoryGroupIndexMain, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < 3; ++i) {
            inventory().deleteItem(InventoryGroupIndexMain, first + i);
            if (c.before[i])
                put(InventoryGroupIndexMain, first + i, make(c.before[i]));
        }
        player->shiftPowerups(c.up);
        for (int i = 0; i < 3; ++i) {
            const ItemBase* item = at(InventoryGroupIndexMain, first + i);
            // Kinds are compared through their database entries, and an empty slot must match a
            // null in the table.
            EXPECT_EQ(item ? item->getDatabaseEntry() : nullptr, c.after[i] ? entry(c.after[i]) : nullptr)
                << "slot " << i;
        }
        EXPECT_EQ(at(InventoryGroupIndexMain, 0), bag) << "the bag slots stay as they were";
    }
}

TEST_F(PlayerItemCommandsTest, UsingAnItemOfTheVendorsStockDoesNothing)
{
    Vendor* vendor = openVendor();
    // At 1 health the player has something to heal, so full health cannot be the reason why a food
    // is left unused.
    player->setHealth(1);
    struct Case {
        const char* name;
        int group;
        int slot;
        bool used;
    } cases[] = {{"the vendor's stock", InventoryGroupIndexLoot, 5, false},
                 {"the player's bag", InventoryGroupIndexBag1, 0, true}};
    vendor->setStockSlot(5, make("Food1", 3));
    put(InventoryGroupIndexBag1, 0, make("Food1", 3));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The statistic keeps adding up over the cases, so the check looks at the difference made
        // by one call.
        const int usedBefore = player->getGameStat(CharacterFunStatPowerupsUsed);
        ItemBase* item = player->getItem(c.group, c.slot);
        // The vendor's item must be found through the player's own lookup. Otherwise useItem would
        // do nothing simply because the slot looked empty, and the first case would prove nothing.
        ASSERT_NE(item, nullptr);
        player->useItem(c.group, c.slot, nullptr, Position());
        EXPECT_EQ(item->stackCount, c.used ? 2 : 3);
        EXPECT_EQ(player->getGameStat(CharacterFunStatPowerupsUsed) - usedBefore, c.used ? 1 : 0);
    }
    EXPECT_EQ(vendor->getStockItem(5)->stackCount, 3);
}

TEST_F(PlayerItemCommandsTest, GivingFoodPicksTheHighestLevelAndOnlyToAFriendInReach)
{
    // A creature gets a stack of two of either food on offer. food5Left serves two checks: 1 means
    // that one level 5 food was eaten and the creature healed, 2 means that nothing was given. A
    // null refusal means that no text is checked, not that none is sent. noNumber matters only
    // together with byNumber.
    struct Case {
        const char* name;
        bool enemy;
        Vector2 where;
        int food5Left;
        const char* refusal;
        bool byNumber; // the client's forceFood line with the creature's number
        bool noNumber; // the line names no entity
    } cases[] = {
        {"a friend in reach", false, Vector2(101.0f, 100.0f), 1, nullptr, false, false},
        {"the client's line", false, Vector2(101.0f, 100.0f), 1, nullptr, true, false},
        {"a line naming nothing", false, Vector2(101.0f, 100.0f), 2, nullptr, true, true},
        {"an enemy town character", true, Vector2(101.0f, 100.0f), 2, "InvalidCantGiveItemsEnemies", false,
         false},
        {"out of reach", false, Vector2(160.0f, 100.0f), 2, nullptr, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.connection.clear();
        inventory().deleteItem(InventoryGroupIndexBag1, 0);
        inventory().deleteItem(InventoryGroupIndexBag1, 1);
        put(InventoryGroupIndexBag1, 0, make("TestItemsFood3", 2));
        put(InventoryGroupIndexBag1, 1, make("TestItemsFood5", 2));
        TestNpc* npc = addNpc(Position(1, c.where));
        // Set anew in each pass, as the creature of the former pass has been removed and foe must
        // not go on pointing at it.
        player->foe = c.enemy ? npc : nullptr;

        // Both ways must end in the same result: the typed command, which finds the creature by
        // its entity number, and the direct call with a pointer. The number 4000 is used as one
        // that no entity has, so that line must leave the food alone.
        if (c.byNumber)
            game().getClientCommands().executeClientCommand(
                formatString("forceFood %d", c.noNumber ? 4000 : npc->getEntityNumber()), nullptr, player);
        else
            player->forceUseBest(npc, "BaseFood");

        EXPECT_EQ(countOf("TestItemsFood3"), 2) << "the lower food is kept";
        EXPECT_EQ(countOf("TestItemsFood5"), c.food5Left);
        // No tick runs between the call and this check, so the healing has to take effect at once.
        EXPECT_EQ(npc->getHealth() > 4, c.food5Left == 1) << "the creature ate";
        if (c.refusal) {
            EXPECT_TRUE(said(c.refusal));
        }
        game().getEntityTable().removeEntity(npc, true);
    }
}

TEST_F(PlayerItemCommandsTest, RefusedMovesChangeNothing)
{
    Vendor* vendor = openVendor();
    // Stocked as for a captain at its counter, so a refused move is all
    // that could change it.
    vendor->greetCustomer(player);
    // The cargo goes in after the greeting has stocked the vendor, so slot 5 is known to hold it
    // when the cases begin.
    vendor->setStockSlot(5, make("TestItemsCargo"));
    put(InventoryGroupIndexBag1, 0, make("TestItemsCargo"));
    ItemPlayer* partner = nullptr;
    // This is the counter-check for the cases below. The vendor allows a move within its stock, so
    // a refusal there comes from crossing between stock and bags and not from a vendor that
    // forbids everything.
    ASSERT_TRUE(vendor->allowStockMove(InventoryGroupIndexLoot, 5, InventoryGroupIndexLoot, 6))
        << "inside the stock the vendor would agree";
    // The cases build on each other's failure. The cargo in slot 0 of the bag must still be there
    // for the fourth case, which tries to move it, and for the last, where it is the reason that
    // the bag may not leave its slot.
    struct Case {
        const char* name;
        int fromGroup, fromSlot, toGroup, toSlot;
        bool trading;
    } cases[] = {
        {"vendor stock into the bags", InventoryGroupIndexLoot, 5, InventoryGroupIndexBag1, 1, false},
        {"the bags into the vendor stock", InventoryGroupIndexBag1, 0, InventoryGroupIndexLoot, 6, false},
        {"out of a partner's bag", InventoryGroupIndexLootBag1, 0, InventoryGroupIndexBag1, 1, true},
        {"into a partner's bag", InventoryGroupIndexBag1, 0, InventoryGroupIndexLootBag1, 1, true},
        {"a bag holding items out of Main", InventoryGroupIndexMain, 0, InventoryGroupIndexMain, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The trade is opened by the first case that needs it and stays open for the next one. It
        // changes the player's target, so the cases without trading point the player back at the
        // vendor.
        if (c.trading && !partner)
            partner = startTradeWithPartner();
        if (!c.trading) {
            player->currentTarget = vendor;
            player->interactionMode = InteractionVendor;
        }
        // The snapshots are taken after the vendor or the trade has been set up, so a difference
        // afterwards can come only from the move itself.
        const auto own = contents(inventory(), {InventoryGroupIndexMain, InventoryGroupIndexBag1});
        const auto stock = contents(*vendor->getInventory(), {InventoryGroupIndexLoot});
        const auto partners = partner ? contents(*partner->getInventory(), {InventoryGroupIndexBag1})
                                      : std::vector<ItemBase*>();
        ASSERT_NE(player->getItem(c.fromGroup, c.fromSlot), nullptr) << "something to move";

        EXPECT_FALSE(player->moveItem(c.fromGroup, c.fromSlot, c.toGroup, c.toSlot));

        EXPECT_EQ(contents(inventory(), {InventoryGroupIndexMain, InventoryGroupIndexBag1}), own);
        EXPECT_EQ(contents(*vendor->getInventory(), {InventoryGroupIndexLoot}), stock);
        if (partner) {
            EXPECT_EQ(contents(*partner->getInventory(), {InventoryGroupIndexBag1}), partners);
        }
    }
    // The player's own bags still take the move.
    EXPECT_TRUE(player->moveItem(InventoryGroupIndexBag1, 0, InventoryGroupIndexBag1, 1));
}

TEST_F(PlayerItemCommandsTest, DroppingTakesOnlyFromTheShipsOwnGroups)
{
    // Drops need open floor to land on.
    OpenFloor floor;
    ASSERT_TRUE(floor.make(1));
    player->setPosition(floor.centre);
    player->setPreviousPosition(floor.centre);
    Vendor* vendor = openVendor();
    ItemBase* stocked = make("TestItemsCargo");
    vendor->setStockSlot(5, stocked);
    ItemBase* carried = make("TestItemsCargo");
    put(InventoryGroupIndexBag1, 0, carried);
    // This drop has to work first. It shows that an item can land at this spot, so when the next
    // two drops leave the item in place, the reason is the group it was taken from.
    player->dropItem(InventoryGroupIndexBag1, 0, nullptr);
    EXPECT_EQ(at(InventoryGroupIndexBag1, 0), nullptr) << "the player's own item goes to the ground";
    // Points the player at the vendor again after the drop, so that the Loot group still means the
    // vendor's stock in the next call.
    player->currentTarget = vendor;
    player->interactionMode = InteractionVendor;

    player->dropItem(InventoryGroupIndexLoot, 5, nullptr);
    EXPECT_EQ(vendor->getInventory()->getItem(InventoryGroupIndexLoot, 5), stocked) << "the vendor's stock stays";

    ItemPlayer* partner = startTradeWithPartner();
    ItemBase* theirs = partner->getInventory()->getItem(InventoryGroupIndexBag1, 0);
    ASSERT_NE(theirs, nullptr);
    player->dropItem(InventoryGroupIndexLootBag1, 0, nullptr);
    EXPECT_EQ(partner->getInventory()->getItem(InventoryGroupIndexBag1, 0), theirs) << "the partner's bag stays";

}

TEST_F(PlayerItemCommandsTest, AThrownItemWithoutAStatusEffectStillCarriesItsDamage)
{
    struct Case {
        const char* name;
        int level;
        bool thrown;
    } cases[] = {{"on the player's level", 1, true}, {"on another level", 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        inventory().deleteItem(InventoryGroupIndexBag1, 0);
        Item* canister = make("ThrowableIncendiary", 3);
        ASSERT_TRUE(canister->canBeThrown);
        // Guards the premise of the test. If the entry ever gained a status effect, the damage
        // found below would no longer show that a throw works without one.
        ASSERT_TRUE(entry("ThrowableIncendiary")->getString("ThrownStatusEffect").empty());
        put(InventoryGroupIndexBag1, 0, canister);

        player->throwItem(InventoryGroupIndexBag1, 0, Position(c.level, Vector2(110.0f, 100.0f)));
        Projectile* shot = nullptr;
        // The projectile may not be there at once, so the world gets up to four ticks. The scan of
        // the entity table goes by attacker, which leaves out projectiles that are not the
        // player's.
        for (int i = 0; i < 4 && !shot; ++i) {
            world.tick();
            for (int slot = 0; slot < MaxGameEntities; ++slot)
                if (auto* projectile = dynamic_cast<Projectile*>(game().getEntityTable().getEntity(slot)))
                    if (projectile->getAttacker() == player)
                        shot = projectile;
        }
        EXPECT_EQ(shot != nullptr, c.thrown);
        // One of the three is spent by a throw. The stack never runs out here, so the pointer to
        // the canister stays good for this check.
        EXPECT_EQ(canister->stackCount, c.thrown ? 2 : 3);
        if (!shot)
            continue;
        int least = 0;
        int most = 0;
        shot->getDamage().getRange(DamageTypeFire, least, most);
        EXPECT_GT(most, 0);
        EXPECT_EQ(shot->getTargetPosition().level, 1);
        // Without this the second case, which expects no projectile, would find the one thrown in
        // the first.
        game().getEntityTable().removeEntity(shot, true);
    }
}

TEST_F(PlayerItemCommandsTest, AFlaskFilledAtAWellBecomesTheWellsDrinkForThePlayersLevel)
{
    struct Case {
        const char* name;
        int level;
        Vector2 where;
        const char* drink; // null: nothing filled
    } cases[] = {
        {"level 1", 1, Vector2(101.0f, 100.0f), "Drink1"},
        {"level 12", 12, Vector2(101.0f, 100.0f), "Drink10"},
        {"out of reach", 1, Vector2(160.0f, 100.0f), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Three slots are cleared because a filled flask does not stay where it was: one empty
        // flask of the two remains in slot 0 and the drink needs a slot of its own.
        for (int slot = 0; slot < 3; ++slot)
            inventory().deleteItem(InventoryGroupIndexBag1, slot);
        put(InventoryGroupIndexBag1, 0, make("FlaskEmpty", 2));
        player->setStat(StatLevel, c.level);
        auto* well = new Thing;
        // Thing adds no behaviour, so the database entry alone is what makes this object a well
        // for fillItem.
        well->setDatabaseEntry(entry("ObjectWell"));
        well->setPosition(Position(1, c.where));
        ASSERT_NE(game().getEntityTable().addEntity(well), -1);

        player->fillItem(InventoryGroupIndexBag1, 0, well);

        EXPECT_EQ(countOf("FlaskEmpty"), c.drink ? 1 : 2);
        // The null test comes first so that no String is built from a null name in the out of
        // reach case.
        EXPECT_EQ(countOf("Drink1"), c.drink && String(c.drink) == "Drink1" ? 1 : 0);
        EXPECT_EQ(countOf("Drink10"), c.drink && String(c.drink) == "Drink10" ? 1 : 0);
        EXPECT_FALSE(well->isBeingRemoved()) << "a well never runs dry";
        game().getEntityTable().removeEntity(well, true);
    }
}

TEST_F(PlayerItemCommandsTest, TheItemSetSwitchesOnlyWhenEveryItemFitsTheOtherSide)
{
    // Strong enough for either plating.
    player->setStat(StatLevel, 40);
    // Steps through the statistics by number, so it relies on StatStrength to StatCaptain being
    // consecutive.
    for (int attribute = StatStrength; attribute <= StatCaptain; ++attribute)
        player->setStat(static_cast<CharacterStat>(attribute), 100);
    Item* worn = make("ComponentHeavy5");
    Item* spare = make("ComponentHeavy25");
    // Without this check a refusal because of the player's statistics could be taken for a fault
    // of the switch.
    ASSERT_TRUE(inventory().canPlaceItem(spare, InventoryGroupIndexEquipment, 0)) << "the player may wear it";
    put(InventoryGroupIndexEquipment, 0, worn);
    put(InventoryGroupIndexBackup, 0, spare);

    player->switchItemSet();
    EXPECT_EQ(at(InventoryGroupIndexEquipment, 0), spare);
    EXPECT_EQ(at(InventoryGroupIndexBackup, 0), worn);

    // A bag cannot be worn: nothing moves and nothing is lost.
    Item* bag = make("Bag1");
    put(InventoryGroupIndexBackup, 1, bag);
    // Slot 0 alone could be exchanged again, but the bag in backup slot 1 has no place in the
    // equipment. The switch is all or nothing, so slot 0 must keep the result of the first switch
    // too.
    player->switchItemSet();
    EXPECT_EQ(at(InventoryGroupIndexEquipment, 0), spare);
    EXPECT_EQ(at(InventoryGroupIndexBackup, 0), worn);
    EXPECT_EQ(at(InventoryGroupIndexBackup, 1), bag);
    EXPECT_TRUE(said("CantMoveItemHere"));
}

TEST_F(PlayerItemCommandsTest, AHandedItemGoesToTheBagsOrIsRefusedWithItsOwnText)
{
    // The only bag is full but for slot 5.
    for (int slot = 0; slot < 5; ++slot)
        put(InventoryGroupIndexBag1, slot, make("TestItemsCargo"));
    // The order of the cases matters. The first item ends in Main slot 4, the slot that was asked
    // for, although slot 5 of the bag is free. The later cases then find Main slot 4 taken and
    // have slot 5 filled for them, so nothing is left for the new item.
    struct Case {
        const char* name;
        const char* item;
        bool taken;
        const char* refusal;
    } cases[] = {
        {"room for it", "TestItemsCargo", true, nullptr},
        {"full bags", "TestItemsCargo", false, "NoRoomInInventory"},
        {"a quest item with full bags", "TestItemsSealed", false, "AlreadyHaveAllWeNeed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.connection.clear();
        if (!c.taken && !at(InventoryGroupIndexBag1, 5))
            put(InventoryGroupIndexBag1, 5, make("TestItemsCargo"));
        Item* item = make(c.item);
        const bool taken = player->pickUpItem(item, InventoryGroupIndexMain, 4);
        EXPECT_EQ(taken, c.taken);
        if (c.taken) {
            EXPECT_EQ(at(InventoryGroupIndexMain, 4), item) << "moved where it was asked";
        } else {
            // After a refusal the item still belongs to the caller, so the test deletes it. After
            // a success the inventory owns it.
            delete item;
        }
        if (c.refusal) {
            EXPECT_TRUE(said(c.refusal));
        }
    }
}

TEST_F(PlayerItemCommandsTest, ClearingKeysLeavesEverythingElse)
{
    const int keySlot = gGameRules->inventoryKeysStart;
    put(InventoryGroupIndexMain, keySlot, make("KeyBasicItem"));
    Item* cargo = make("TestItemsCargo");
    // The cargo lies in the same group as the key, so clearing the whole of Main would be noticed.
    put(InventoryGroupIndexMain, 4, cargo);
    player->clearKeys();
    EXPECT_EQ(at(InventoryGroupIndexMain, keySlot), nullptr);
    EXPECT_EQ(at(InventoryGroupIndexMain, 4), cargo);
}

}  // namespace player_item_commands_test
