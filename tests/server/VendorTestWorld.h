/*
 * Builds the world that the vendor tests run in. The item definitions below are packed as database
 * text and loaded together with the world, so items can be made by name only once SetUp has got
 * that far. SetUp then seeds the random generator, gives the player a bag and makes the vendor the
 * player's current target, which is how trades find their partner. The helpers check results from
 * the outside: they count items in the bags by definition and read the lines and sounds that the
 * test connection recorded.
 */
#pragma once
// The server test world with a spawn system, a player with one bag and a
// vendor beside it, and a few item definitions with known prices.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "assets/Database.h"
#include "core/RandomGenerator.h"
#include "rules/CovenantDefinition.h"
#include "rules/GameRules.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Inventory.h"
#include "server/creatures/Vendor.h"
#include "server/game/SpawnSystem.h"
#include "server/items/Item.h"

#include "../support/NotingCovenant.h"
#include "../support/PackOverlay.h"
#include "../support/ScopedValue.h"
#include "../support/ServerTestWorld.h"
#include "../support/SpawnWorld.h"
#include "PlayerTestHelpers.h"

namespace vendortests {

// TestVendorWidget is the only item with PerLevelCost, so its price grows with the vendor's level,
// and TestVendorStack is the only one with a MaxStack above 1. TestVendorLimited has equal minimum
// and maximum item counts, which leaves no spread in how many random items it asks for.
const char* const entries = R"(
TestVendorWidget
{
    Type                Item
    Name                "Test Widget"
    ItemType            Other
    ItemLevel           1
    BaseValue           10
    PerLevelCost        1
    MaxStack            1
    Speed               0
    ModifiersAllowed    0
    CanSpawnOnVendor    1
    SpawnChance         0
}
TestVendorPlain
{
    Type                Item
    Name                "Test Plain"
    ItemType            Other
    ItemLevel           1
    BaseValue           40
    MaxStack            1
    Speed               0
    ModifiersAllowed    0
    CanSpawnOnVendor    1
    SpawnChance         0
}
TestVendorStack
{
    Type                Item
    Name                "Test Stack"
    ItemType            Other
    ItemLevel           1
    BaseValue           4
    MaxStack            10
    Speed               0
    ModifiersAllowed    0
    CanSpawnOnVendor    1
    SpawnChance         0
}
TestVendorLimited
{
    Type                     Item
    BaseOnly                 1
    ItemChangeTime           1
    MagicChance              0
    AllowWeapons             1
    AllowArmor               1
    AllowMisc                1
    MaxItemGenerationTries   30
    MinRandomItemsToGenerate 3
    MaxRandomItemsToGenerate 3
    CanRestock               1
    SkipEmptySlotChance      0
    ReputationChange         0
}
)";

inline String pack()
{
    return packWithDatabaseFile("vendors", "VendorTest.gdb", "Item", entries);
}

// Searches the global database at the time of the call, so it needs the world that SetUp loads.
// carried and bagSlotOf compare the returned pointer with an item's own entry.
inline DatabaseEntry* entry(const char* name)
{
    return gDatabase->findEntry(name);
}

// player and vendor stay null until this SetUp has run, so a derived SetUp has to call it before
// touching either.
class VendorTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        spawns = std::make_unique<SpawnSystem>();
        ASSERT_TRUE(spawnworld::make(world, pack(), *spawns));
        // A fixed seed makes the random draws that follow repeat from run to run.
        setRandomSeed(0, 2024);
        player = world.addPlayer(Position(1, Vector2(100.0f, 100.0f)), 7);
        ASSERT_NE(player, nullptr);
        giveBag(*player);
        vendor = addVendor(Position(1, Vector2(101.0f, 100.0f)));
        // The player's buyItem and sellItem calls name no vendor; a test that trades with another
        // one has to change this target.
        player->currentTarget = vendor;
    }
    // Runs before the fixture's members are destroyed, so the spawn system is unset before spawns
    // frees its object.
    void TearDown() override { setSpawnSystem(nullptr); }

    // A living vendor (a town character) of level 7 in the world, its
    // stock empty.
    Vendor* addVendor(const Position& position, Covenant* covenant = nullptr)
    {
        auto* made = new Vendor;
        made->setMaxHealth(10);
        made->setHealth(10);
        made->setPosition(position);
        made->setStat(StatLevel, 7);
        made->npc = true;
        // Without a covenant the index keeps the value the vendor was constructed with.
        if (covenant)
            made->setCovenantIndex(covenant->covenantIndex);
        // EXPECT instead of ASSERT, because gtest's ASSERT macros return without a value and can't
        // be used in a function that returns one.
        EXPECT_NE(game().getEntityTable().addEntity(made), -1);
        return made;
    }
    // A computer-run covenant of the race.
    NotingCovenant* addCovenant(const char* race = "RaceMeravin")
    {
        auto* covenant = new NotingCovenant;
        covenant->setDefinition(race);
        return world.addCovenant(covenant);
    }
    // Main with a bag in slot 0: the player's Bag1 group.
    static void giveBag(Player& who)
    {
        Inventory* inventory = who.getInventory();
        // Grows Main only when it has fewer than 6 slots; a larger one keeps its size.
        if (inventory->getInventorySize(InventoryGroupIndexMain) < 6)
            inventory->setInventorySize(InventoryGroupIndexMain, 6);
        inventory->setItem(InventoryGroupIndexMain, 0, make("Bag1"));
    }
    static Item* make(const char* name, int stack = 1) { return playertests::makeItem(name, stack); }
    // Every free slot of the bags holds a plain item.
    void fillBags()
    {
        Inventory* inventory = player->getInventory();
        // Counts on the Bag1 to Bag4 group indices being consecutive. A group of size 0 is passed
        // over, and slots already in use keep their item.
        for (int group = InventoryGroupIndexBag1; group <= InventoryGroupIndexBag4; ++group)
            for (int slot = 0; slot < inventory->getInventorySize(group); ++slot)
                if (!inventory->getItem(group, slot))
                    inventory->setItem(group, slot, make("TestVendorPlain"));
    }
    // The items of the player's bags with that definition, their stacks
    // added up.
    int carried(const char* name) const
    {
        // A stack of 5 counts as 5, not as one item. Main is left out, so only what lies inside
        // the bags is counted.
        int count = 0;
        Inventory* inventory = player->getInventory();
        for (int group = InventoryGroupIndexBag1; group <= InventoryGroupIndexBag4; ++group)
            for (int slot = 0; slot < inventory->getInventorySize(group); ++slot)
                if (const ItemBase* item = inventory->getItem(group, slot))
                    if (item->getDatabaseEntry() == entry(name))
                        count += item->stackCount;
        return count;
    }
    // The player's first bag slot holding an item of the definition.
    int bagSlotOf(const char* name) const
    {
        // Looks in Bag1 alone, unlike carried: an item lying in a later bag gives -1 here.
        Inventory* inventory = player->getInventory();
        for (int slot = 0; slot < inventory->getInventorySize(InventoryGroupIndexBag1); ++slot)
            if (const ItemBase* item = inventory->getItem(InventoryGroupIndexBag1, slot))
                if (item->getDatabaseEntry() == entry(name))
                    return slot;
        return -1;
    }
    int money() const { return player->getStat(StatMoney); }
    const std::vector<String>& lines() { return world.connection.linesOf(player); }
    bool saidAnything(const char* key) { return playertests::countLinesWith(lines(), key) > 0; }
    bool heard(const char* sound) const { return playertests::heardSound(world.connection, sound); }
    Game& game() { return world.game(); }

    ServerTestWorld world;
    // Declared after world and therefore destroyed before it.
    std::unique_ptr<SpawnSystem> spawns;
    TestPlayer* player = nullptr;
    Vendor* vendor = nullptr;
};

} // namespace vendortests
