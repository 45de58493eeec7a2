// What a player takes from the ground, crafts, takes into its quest slots
// and orders at a covenant's vendor.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <vector>

#include "assets/Database.h"
#include "core/RandomGenerator.h"
#include "rules/CovenantDefinition.h"
#include "rules/GameRules.h"
#include "rules/MonsterArchetype.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Inventory.h"
#include "server/creatures/Vendor.h"
#include "server/entities/ItemGround.h"
#include "server/game/SpawnSystem.h"
#include "server/items/Item.h"
#include "server/quests/Quest.h"

#include "../support/PackOverlay.h"
#include "../support/ScopedValue.h"
#include "../support/ServerTestWorld.h"
#include "../support/SpawnWorld.h"
#include "HiddenQuestEntries.h"
#include "PlayerTestHelpers.h"
#include "VendorTestWorld.h"

// Its own namespace: this file shares a compile unit with other tests.
namespace player_pickup_test {

namespace {

// Builds a small server world from a pack with its own items and quests, then drives one player
// through ground pickups, crafting, quest acceptance and vendor orders. Pickups and orders enter
// as client command strings, the rest as direct calls on the player. Results are read back from
// the inventory, the stats, the quest board and the lines kept by the connection, so a test clears
// those lines before counting. PickupTest holds world and player, OrderTest adds two covenants and
// a vendor, and the last test runs on VendorTest instead. The entries below must be in the
// database before entry() or make() can use them.
const char* const entries = R"(
TestPickupWidget
{
    Type                Item
    Name                "Test Widget"
    ItemType            Other
    ItemLevel           1
    MaxStack            1
    Speed               0
    ModifiersAllowed    0
    PickupText          TestPickedUpX
}
TestPickupStack
{
    Type                Item
    Name                "Test Stack"
    ItemType            Other
    ItemLevel           1
    MaxStack            10
    Speed               0
    ModifiersAllowed    0
    PickupText          TestPickedUpX
}
TestPickupFading
{
    Type                Item
    Name                "Test Fading"
    ItemType            Other
    ItemLevel           1
    MaxStack            1
    Speed               0
    ModifiersAllowed    0
    FadeOnPickup        1
}
TestPickupPowerup
{
    Type                Item
    Name                "Test Powerup"
    ItemType            Other
    ItemLevel           1
    MaxStack            5
    Speed               0
    ModifiersAllowed    0
    CanBeUsed           1
}
TestPickupKey
{
    Type                Item
    Name                "Test Key"
    ItemType            Other
    ItemLevel           1
    MaxStack            1
    Speed               0
    ModifiersAllowed    0
    KeyName             TestPickupLock
}
TestPickupGem
{
    Type                Item
    Name                "Test Gem"
    ItemType            Other
    ItemLevel           1
    MaxStack            1
    Speed               0
    ModifiersAllowed    0
    UseOnPickup         1
    CanBeUsed           1
    Gem                 1
}
TestPickupSoulStone
{
    Type                Item
    Name                "Test Soul Stone"
    ItemType            Other
    ItemLevel           1
    MaxStack            1000
    Speed               0
    ModifiersAllowed    0
}
TestPickupPart
{
    Type                Item
    Name                "Test Part"
    ItemType            Other
    ItemLevel           1
    MaxStack            1
    Speed               0
    ModifiersAllowed    0
    CanBeCombined       1
}
TestPickupRelic
{
    Type                QuestItem
    Name                "Test Relic"
    MaxStack            10
}
QuestTestFindRelic
{
    Type                Quest
    QuestItem           TestPickupRelic
}
QuestTestPlain
{
    Type                Quest
}
QuestTestEscort
{
    Type                Quest
    QuestType           Escort
}
QuestDeliveryNuclearBombUpFrontBought
{
    Type                Quest
}
QuestRecruitHraskeldTimed
{
    Type                Quest
}
)";

// SetUp hands this pack to spawnworld::make, so the entries above belong to the world from the
// start and need no loading step in a test.
String pack()
{
    return packWithDatabaseFile("pickup", "PickupTest.gdb", "Item", entries);
}

// Reads the global database at the moment of the call, so it is of use only once SetUp has made
// the world. Callers compare the returned pointer by identity, as carried() does.
DatabaseEntry* entry(const char* name)
{
    return gDatabase->findEntry(name);
}

// A quest that notes what the player side asks of it.
class NotedQuest : public Quest {
  public:
    // Ignores both arguments and answers with the flag, so a test can force a refusal by clearing
    // acceptable before the quest is offered.
    bool canAccept(Player*, bool) override { return acceptable; }
    // Keeps order and duplicates: a second announcement to the same player would add another
    // element and show up in the size.
    void announceAccepted(Player* player) override { announcedTo.push_back(player); }
    // One element per call, so the size tells how many frames reached this quest.
    void updateForPlayer(float seconds, Player*) override { updates.push_back(seconds); }
    bool acceptable = true;
    std::vector<Player*> announcedTo;
    std::vector<float> updates;
};

// Shared ground for the tests: one player standing at `here` on level 1, a bag in the inventory
// and a spawn system. The helpers lay items within reach, send commands as that player and count
// what came of them.
class PickupTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // Has to exist before the next line, which dereferences it while the world is made.
        spawns = std::make_unique<SpawnSystem>();
        // A failed ASSERT here leaves SetUp early, and GoogleTest then skips the test body, so no
        // test runs with a null player.
        ASSERT_TRUE(spawnworld::make(world, pack(), *spawns));
        // A fixed seed gives each test the same random sequence on every run.
        setRandomSeed(0, 77);
        player = world.addPlayer(here, 7);
        ASSERT_NE(player, nullptr);
        // Main slot 0 is taken by this bag in every test. It goes in before a test fills or reads
        // the slots of the Bag1 group.
        inventory()->setItem(InventoryGroupIndexMain, 0, make("Bag1"));
    }
    // Runs before the fixture's members are destroyed, so the global pointer is cleared while the
    // spawn system it was set to still exists.
    void TearDown() override { setSpawnSystem(nullptr); }

    static Item* make(const char* name, int stack = 1) { return playertests::makeItem(name, stack); }
    // Not to be mixed up with money() further down, which reads the player's balance. This
    // overload makes an item whose stack count is the amount: money(50) is one item with a stack
    // of 50. It goes through gSpawnSystem, so SetUp must have run.
    static Item* money(int amount)
    {
        auto* item = static_cast<Item*>(SpawnSystem::newItem(gSpawnSystem->moneyEntry));
        item->setStackCount(amount);
        return item;
    }
    // The item lies on the ground there, in the world.
    ItemGround* lay(ItemBase* item, const Position& at = Position(1, Vector2(101.0f, 100.0f)))
    {
        auto* ground = new ItemGround(item);
        ground->setDatabaseEntry(item->getDatabaseEntry());
        ground->setPosition(at);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in
        // a function that returns a pointer. A failure is recorded and the caller still gets the
        // item.
        EXPECT_NE(game().getEntityTable().addEntity(ground), -1);
        return ground;
    }
    void run(const String& line) { game().getClientCommands().executeClientCommand(line, nullptr, player); }
    // True when the ground item left the world.
    bool pickUp(ItemGround* ground)
    {
        // Read before the command runs, since a successful pickup may destroy the entity.
        // Afterwards the pointer is only compared, never dereferenced. A new entity that took over
        // the same number would also count as "left the world".
        const int number = ground->getEntityNumber();
        run(formatString("pickupEntity %d", number));
        return game().getEntityTable().getEntity(number) != ground;
    }
    Inventory* inventory() { return player->getInventory(); }
    void fillBags()
    {
        // Covers the four bag groups and leaves the main group alone. The filler has a MaxStack of
        // 1 and is none of the items the callers pick up, so nothing can merge into it and
        // carried() stays 0 for the item under test.
        for (int group = InventoryGroupIndexBag1; group <= InventoryGroupIndexBag4; ++group)
            for (int slot = 0; slot < inventory()->getInventorySize(group); ++slot)
                if (!inventory()->getItem(group, slot))
                    inventory()->setItem(group, slot, make("TestPickupFading"));
    }
    // Counts units, not slots: a stack of 4 and a single one give 5. The walk goes from the main
    // group to the fourth bag and matches by database entry, so two items with the same display
    // name stay apart.
    int carried(const char* name)
    {
        int count = 0;
        for (int group = InventoryGroupIndexMain; group <= InventoryGroupIndexBag4; ++group)
            for (int slot = 0; slot < inventory()->getInventorySize(group); ++slot)
                if (const ItemBase* item = inventory()->getItem(group, slot))
                    if (item->getDatabaseEntry() == entry(name))
                        count += item->stackCount;
        return count;
    }
    // Sees the lines the connection has kept for this player, including those from earlier steps
    // unless world.connection.clear() was called.
    int countLines(const char* text)
    {
        return playertests::countLinesWith(world.connection.linesOf(player), text);
    }
    // The definition is set before the board gets the quest, and the index is read after it, as
    // that number is what acceptQuest() takes. The board keeps using the pointer, so callers must
    // not delete the quest.
    int addQuest(Quest* quest, const char* definition = "QuestTestPlain")
    {
        quest->definitionEntry = entry(definition);
        game().getQuestBoard().addQuest(quest, nullptr);
        return quest->index;
    }
    // Every free slot takes a quest of the world.
    void fillQuestSlots()
    {
        // Each pass needs a new quest, because accepting one already held returns null. The ASSERT
        // also ends the loop: if an accept failed without filling a slot, the condition would stay
        // true forever. It leaves only this helper, not the calling test.
        while (player->hasFreeQuestSlot())
            ASSERT_NE(player->acceptQuest(addQuest(new Quest)), nullptr);
    }
    int money() const { return player->getStat(StatMoney); }
    Game& game() { return world.game(); }

    ServerTestWorld world;
    // Declared after the world and therefore destroyed before it.
    std::unique_ptr<SpawnSystem> spawns;
    // The point distances are measured from in the tests: items at x 101 or 99 are one unit away
    // and can be taken, while x 160 is 60 units away and out of reach.
    const Position here = Position(1, Vector2(100.0f, 100.0f));
    TestPlayer* player = nullptr;
};

} // namespace

// ---- Ground items ----

TEST_F(PickupTest, MoneyCountsItsWholeStackAndLeavesTheGroundEvenAtTheCap)
{
    // A low cap lets the cases below reach it with small numbers.
    ScopedValue<int> cap(gGameRules->maxMoney, 1000);
    struct Case {
        int before;
        int pile;
        int after;
    };
    // 100 + 50 gives 150. 990 + 50 would be 1040 and stops at 1000. At 1000 nothing is added, yet
    // the pile still leaves the ground.
    const Case cases[] = {{100, 50, 150}, {990, 50, 1000}, {1000, 50, 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        world.connection.clear();
        player->setStat(StatMoney, c.before);
        const int found = player->getGameStat(CharacterFunStatGoldFound);
        EXPECT_TRUE(pickUp(lay(money(c.pile))));
        EXPECT_EQ(money(), c.after);
        // The statistic grows by the whole pile, not by what the cap let through: in the second
        // case the balance rises by 10 and this count by 50.
        EXPECT_EQ(player->getGameStat(CharacterFunStatGoldFound), found + c.pile);
        // The text holds a literal +50, which fits because every case uses a pile of 50. A case
        // with another pile would need the text built from c.pile.
        EXPECT_EQ(
            countLines(formatString("dmg %d ^f006+50$$CreditsPickup$$", player->getEntityNumber()).c_str()),
            1);
    }
}

TEST_F(PickupTest, OnlyAGroundItemInReachOnTheLevelThatIsNoOtherPlayersIsTaken)
{
    TestPlayer* other = world.addPlayer(Position(1, Vector2(300.0f, 300.0f)));
    ASSERT_NE(other, nullptr);
    struct Case {
        const char* name;
        Position at;
        Player* reservedFor;
        bool taken;
    };
    // The first three rows each break one condition: 60 units away, within reach but on level 2,
    // or reserved for the other player. The last two show that a reservation for the player
    // himself, or none at all, lets the item through.
    const Case cases[] = {
        {"far", Position(1, Vector2(160.0f, 100.0f)), nullptr, false},
        {"another level", Position(2, Vector2(101.0f, 100.0f)), nullptr, false},
        {"another player's", Position(1, Vector2(101.0f, 100.0f)), other, false},
        {"the player's own", Position(1, Vector2(101.0f, 100.0f)), player, true},
        {"anyone's", Position(1, Vector2(99.0f, 100.0f)), nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken items stay in the inventory from case to case, so each case compares with its own
        // starting count: the fourth row goes from 0 to 1, the fifth from 1 to 2.
        const int before = carried("TestPickupWidget");
        ItemGround* ground = lay(make("TestPickupWidget"), c.at);
        ground->setSpecificPlayer(c.reservedFor);
        EXPECT_EQ(pickUp(ground), c.taken);
        EXPECT_EQ(carried("TestPickupWidget"), before + (c.taken ? 1 : 0));
    }
    // This item lies at the default spot within reach and is reserved for nobody, which leaves the
    // player's zero health as the only reason to refuse it.
    const int number = lay(make("TestPickupWidget"))->getEntityNumber();
    player->setHealth(0);
    run(formatString("pickupEntity %d", number));
    EXPECT_NE(game().getEntityTable().getEntity(number), nullptr) << "the dead pick up nothing";
}

TEST_F(PickupTest, AStackMergedIntoOneHeldShowsNoPickupText)
{
    // 4 held and 3 on the ground make 7, below the MaxStack of 10, so the whole pile fits into the
    // held stack. The entry does have a PickupText, so the count of 0 shows that the merge held it
    // back.
    inventory()->setItem(InventoryGroupIndexBag1, 0, make("TestPickupStack", 4));
    EXPECT_TRUE(pickUp(lay(make("TestPickupStack", 3))));
    EXPECT_EQ(inventory()->getItem(InventoryGroupIndexBag1, 0)->stackCount, 7);
    EXPECT_EQ(countLines("TestPickedUpX"), 0);

    EXPECT_TRUE(pickUp(lay(make("TestPickupWidget"))));
    EXPECT_EQ(countLines("TestPickedUpX"), 1) << "an item in a slot of its own is announced";
    // findItemByDefinition() reports through both variables. Starting slot at -1 lets the ASSERT
    // below catch an item that was not found before it is used as an index.
    int group = 0, slot = -1;
    inventory()->findItemByDefinition(entry("TestPickupWidget"), group, slot);
    ASSERT_NE(slot, -1);
    EXPECT_TRUE(inventory()->getItem(group, slot)->identified);
}

TEST_F(PickupTest, WhatDoesNotFitFallsBackWithItsRefusal)
{
    // With every bag slot taken by single items that do not stack, neither case can find a free
    // place or a stack to join in the bags.
    fillBags();
    // The relic is wanted by no quest the player holds: the quest refusal
    // even though the bags are full too.
    struct Case {
        const char* item;
        const char* refusal;
    };
    const Case cases[] = {
        {"TestPickupWidget", "$$NoRoomInInventory$$"},
        {"TestPickupRelic", "$$AlreadyHaveAllWeNeed$$"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        world.connection.clear();
        ItemGround* ground = lay(make(c.item));
        EXPECT_FALSE(pickUp(ground));
        EXPECT_EQ(countLines(c.refusal), 1);
        // A refusal must leave the item inside its ground entity, so that it can still be picked
        // up later.
        EXPECT_NE(ground->getItem(), nullptr);
        EXPECT_EQ(carried(c.item), 0);
    }
}

TEST_F(PickupTest, AQuestItemGoesToTheQuestThatWantsIt)
{
    auto* quest = new Quest;
    const int index = addQuest(quest, "QuestTestFindRelic");
    ASSERT_NE(player->acceptQuest(index), nullptr);
    // The bags are filled on purpose: the relic is taken all the same, because it turns into quest
    // progress and needs no bag slot. The stack of 3 raises the progress by 3.
    fillBags();
    EXPECT_TRUE(pickUp(lay(make("TestPickupRelic", 3))));
    EXPECT_EQ(quest->progress, 3);
    EXPECT_EQ(countLines("$$AlreadyHaveAllWeNeed$$"), 0);
}

TEST_F(PickupTest, ASoulStoneTakesItsStackOffTheExperienceDebt)
{
    struct Case {
        int debt;
        int stone;
        int after;
    };
    // 100 - 30 leaves 70. 10 - 30 would fall below zero and stops at 0.
    const Case cases[] = {{100, 30, 70}, {10, 30, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.debt);
        player->setStat(StatXpDebt, c.debt);
        Item* stone = make("TestPickupSoulStone", c.stone);
        stone->setSourceEntry(entry("ClassFighterPilot"));
        EXPECT_TRUE(pickUp(lay(stone)));
        EXPECT_EQ(player->getStat(StatXpDebt), c.after);
        // The stone is used up whole, even in the second case, where 20 of its 30 had no debt left
        // to pay.
        EXPECT_EQ(carried("TestPickupSoulStone"), 0);
    }
}

TEST_F(PickupTest, PowerupsAndKeysGoToTheirOwnSlots)
{
    // Stands far from the player, so the key checked at the end cannot have come from a pickup of
    // his own.
    TestPlayer* other = world.addPlayer(Position(1, Vector2(300.0f, 300.0f)));
    ASSERT_NE(other, nullptr);
    ScopedValue<bool> share(gGameRules->shouldShareKeys, true);
    struct Case {
        const char* item;
        int first;
        int count;
    };
    // The expected slots come from the game rules instead of fixed numbers, so the test follows a
    // change in the inventory layout.
    const Case cases[] = {
        {"TestPickupPowerup", gGameRules->inventoryPowerupsStart, gGameRules->inventoryNumPowerups},
        {"TestPickupKey", gGameRules->inventoryKeysStart, gGameRules->inventoryNumKeys},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        EXPECT_TRUE(pickUp(lay(make(c.item))));
        const ItemBase* first = inventory()->getItem(InventoryGroupIndexMain, c.first);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->getDatabaseEntry(), entry(c.item));
    }
    // A second powerup stacks onto the first.
    EXPECT_TRUE(pickUp(lay(make("TestPickupPowerup"))));
    // The entry allows a stack of 5, so the second powerup joins the first and no further slot is
    // used.
    EXPECT_EQ(inventory()->getItem(InventoryGroupIndexMain, gGameRules->inventoryPowerupsStart)->stackCount,
              2);
    // Exactly one key is expected: the powerups picked up before and after it must not be shared.
    EXPECT_EQ(other->keyItems, Array<DatabaseEntry*>({entry("TestPickupKey")})) << "the key is shared";
}

TEST_F(PickupTest, AnItemUsedOnPickupCountsGemsAndLeavesTheTemporarySlotFree)
{
    const int gems = player->getGameStat(CharacterFunStatGemsFound);
    EXPECT_TRUE(pickUp(lay(make("TestPickupGem"))));
    EXPECT_EQ(player->getGameStat(CharacterFunStatGemsFound), gems + 1);
    // The gem is used at once instead of being stored. Were it left in the temporary slot, the
    // slot would still be occupied at the next pickup.
    EXPECT_EQ(inventory()->getItem(InventoryGroupIndexMain, gGameRules->inventoryTempSlot), nullptr);
}

TEST_F(PickupTest, AFadingItemLeavesItsGroundEntityToFadeOut)
{
    // pickUp() does not fit here: it reports whether the entity is gone, and a fading item keeps
    // its entity in the table after it has been taken.
    ItemGround* ground = lay(make("TestPickupFading"));
    const int number = ground->getEntityNumber();
    run(formatString("pickupEntity %d", number));
    ASSERT_EQ(game().getEntityTable().getEntity(number), ground);
    EXPECT_TRUE(ground->isVanishing());
    EXPECT_EQ(ground->getItem(), nullptr);
    EXPECT_EQ(carried("TestPickupFading"), 1);
    // The entity can still be named in a command while it fades. Its item has already moved to the
    // player, so a second pickup must not produce another.
    run(formatString("pickupEntity %d", number));
    EXPECT_EQ(carried("TestPickupFading"), 1) << "taken once";
}

// ---- Crafting ----

TEST_F(PickupTest, OnlyTwoLikePartsBelowLevel100Craft)
{
    struct Part {
        const char* name;
        int ego;
    };
    struct Case {
        const char* name;
        std::vector<Part> parts;
    };
    // The recipe that works is two TestPickupPart at the same egoLevel, as tried after the loop.
    // Each row departs from it, by number, by level, by the limit of 100 or by the kind of item.
    const Case cases[] = {
        {"one part", {{"TestPickupPart", 3}}},
        {"three parts", {{"TestPickupPart", 3}, {"TestPickupPart", 3}, {"TestPickupPart", 3}}},
        {"mixed levels", {{"TestPickupPart", 3}, {"TestPickupPart", 4}}},
        {"level 100", {{"TestPickupPart", 100}, {"TestPickupPart", 100}}},
        {"not combinable", {{"TestPickupWidget", 3}, {"TestPickupWidget", 3}}},
        {"two kinds", {{"TestPickupPart", 3}, {"TestPickupWidget", 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.connection.clear();
        std::vector<ItemBase*> placed;
        for (size_t i = 0; i < c.parts.size(); ++i) {
            Item* part = make(c.parts[i].name);
            part->egoLevel = c.parts[i].ego;
            // Every other slot is used, so the parts lie at 0, 2 and 4 with gaps between them.
            // Their place must not matter to the recipe.
            inventory()->setItem(InventoryGroupIndexCrafting, static_cast<int>(i) * 2, part);
            placed.push_back(part);
        }
        player->craft();
        EXPECT_EQ(countLines("$$InvalidRecipe$$"), 1);
        // Compares pointers: a refused recipe has to leave the very same items in the same slots,
        // not equal replacements.
        for (size_t i = 0; i < placed.size(); ++i)
            EXPECT_EQ(inventory()->getItem(InventoryGroupIndexCrafting, static_cast<int>(i) * 2), placed[i]);
        // removeItem() hands the item back to the caller, who deletes it. Deleting null for an
        // empty slot does nothing. Without this the leftovers would count as parts in the next
        // case.
        for (int slot = 0; slot < inventory()->getInventorySize(InventoryGroupIndexCrafting); ++slot)
            delete inventory()->removeItem(InventoryGroupIndexCrafting, slot);
    }

    // Two parts of level 3 in slots that do not touch become a single part of level 4.
    for (int slot : {1, 5}) {
        Item* part = make("TestPickupPart");
        part->egoLevel = 3;
        inventory()->setItem(InventoryGroupIndexCrafting, slot, part);
    }
    world.connection.clear();
    player->craft();
    EXPECT_EQ(countLines("$$InvalidRecipe$$"), 0);
    EXPECT_EQ(inventory()->countItems(InventoryGroupIndexCrafting), 1);
    int group = 0, slot = -1;
    inventory()->findItemByDefinition(entry("TestPickupPart"), group, slot);
    // No part was ever put into a bag, so the only one to be found must be the result, still lying
    // in the crafting group.
    ASSERT_EQ(group, InventoryGroupIndexCrafting);
    EXPECT_EQ(inventory()->getItem(group, slot)->egoLevel, 4);
}

// ---- Quest slots ----

TEST_F(PickupTest, AcceptingPutsACopyInTheFirstFreeSlotOnce)
{
    auto* quest = new NotedQuest;
    const int index = addQuest(quest);
    quest->progress = 2;
    TestPlayer* partner = world.addPlayer(Position(1, Vector2(300.0f, 300.0f)));
    ASSERT_NE(partner, nullptr);
    ASSERT_NE(partner->acceptQuest(index), nullptr);
    // Changed after the partner took his copy at progress 2. Finding 5 in both copies below shows
    // that the partner's copy did not stay at the state it was accepted with.
    quest->progress = 5;

    Quest* copy = player->acceptQuest(index);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy, player->getQuestCopy(0));
    EXPECT_TRUE(copy->playerCopy);
    // The copy carries the index of the quest on the board, which is how holdsQuest() and later
    // calls can relate the two.
    EXPECT_EQ(copy->index, index);
    EXPECT_EQ(copy->progress, 5);
    EXPECT_EQ(partner->getQuestCopy(0)->progress, 5) << "the state is shared with every holder";
    // The announcement goes to the quest on the board, not to the player's copy, so this one
    // object sees both players in the order they accepted.
    EXPECT_EQ(quest->announcedTo, std::vector<Player*>({partner, player}));

    world.connection.clear();
    EXPECT_EQ(player->acceptQuest(index), nullptr);
    EXPECT_TRUE(world.connection.linesOf(player).empty()) << "a quest held sends nothing";
    EXPECT_EQ(quest->announcedTo.size(), 2u);

    auto* refusing = new NotedQuest;
    refusing->acceptable = false;
    EXPECT_EQ(player->acceptQuest(addQuest(refusing)), nullptr);
    // A refused quest must not occupy a slot, or the player would lose room for nothing.
    EXPECT_FALSE(player->holdsQuest(refusing->index));
}

TEST_F(PickupTest, TenQuestsFillTheSlots)
{
    fillQuestSlots();
    // Drops whatever the accepted quests sent, so that the one line counted below belongs to the
    // refused one.
    world.connection.clear();
    const int index = addQuest(new Quest);
    EXPECT_EQ(player->acceptQuest(index), nullptr);
    EXPECT_EQ(countLines("$$FullQuestSlots$$"), 1);
    EXPECT_FALSE(player->holdsQuest(index));
}

TEST_F(PickupTest, OnlyOpenSlotQuestsRunTheirFrame)
{
    struct Case {
        const char* name;
        bool failed;
        bool complete;
        bool runs;
    };
    const Case cases[] = {
        {"open", false, false, true},
        {"failed", true, false, false},
        {"complete", false, true, false},
    };
    // Case i works on slot i, because the quests accepted in the earlier cases still hold the
    // lower slots. Their copies go on running but are separate objects and do not disturb the
    // count.
    for (int i = 0; i < 3; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        auto* copy = new NotedQuest;
        // The player owns the objects in quests, so the old one is deleted before the noting copy
        // takes its place. Accepting a plain quest then claims that slot with the noting copy in
        // it.
        delete player->quests[i];
        player->quests[i] = copy;
        ASSERT_NE(player->acceptQuest(addQuest(new Quest)), nullptr);
        // Set after the quest was accepted, since accepting brings the copy to the state of the
        // board's quest and could undo flags set earlier.
        copy->failed = c.failed;
        copy->completed = c.complete;
        player->think(0.05f);
        EXPECT_EQ(copy->updates.size(), c.runs ? 1u : 0u);
    }
}

TEST_F(PickupTest, AnEscortContinuesOrStartsOnlyWithinReach)
{
    auto* npc = new Actor;
    npc->setMaxHealth(10);
    npc->setHealth(10);
    npc->setPosition(Position(1, Vector2(101.0f, 100.0f)));
    ASSERT_NE(game().getEntityTable().addEntity(npc), -1);
    auto* quest = new Quest;
    quest->type = QuestTypeEscort;
    // The giver ties the quest to this actor. escort() is passed only the actor and must find the
    // quest through it.
    quest->giver = npc;
    const int index = addQuest(quest, "QuestTestEscort");

    player->setPosition(Position(1, Vector2(160.0f, 100.0f)));
    EXPECT_FALSE(player->escort(npc)) << "out of reach";
    EXPECT_FALSE(player->holdsQuest(index));
    player->setPosition(here);
    EXPECT_TRUE(player->escort(npc));
    EXPECT_TRUE(player->holdsQuest(index));
    EXPECT_EQ(npc->getLeader(), player);

    // The follower is gone but the quest is still held, so this call has to succeed through the
    // held escort, without accepting it a second time.
    player->removeFollower(npc);
    EXPECT_TRUE(player->escort(npc)) << "the held escort continues";
    EXPECT_EQ(npc->getLeader(), player);

    auto* other = new Actor;
    other->setMaxHealth(10);
    other->setHealth(10);
    other->setPosition(Position(1, Vector2(99.0f, 100.0f)));
    ASSERT_NE(game().getEntityTable().addEntity(other), -1);
    EXPECT_FALSE(player->escort(other)) << "no escort quest for it";
    // Starts at 1 because the escort already holds the first slot. After the loop no slot is free.
    for (int i = 1; i < PlayerQuestSlots; ++i)
        ASSERT_NE(player->acceptQuest(addQuest(new Quest)), nullptr);
    world.connection.clear();
    // Nothing has changed for this actor, who still has no escort quest. With every slot taken,
    // the refusal now comes with a line about the slots.
    EXPECT_FALSE(player->escort(other));
    EXPECT_EQ(countLines("$$NoFreeQuestSlots$$"), 1);
}

TEST_F(PickupTest, IntroductionsAndFollowersAreForgotten)
{
    auto* npc = new Actor;
    npc->setPosition(Position(1, Vector2(101.0f, 100.0f)));
    ASSERT_NE(game().getEntityTable().addEntity(npc), -1);
    player->setNpcIntroduced(npc, true);
    EXPECT_TRUE(player->wasNpcIntroduced(npc));
    player->npcChatText = "Hello";
    player->setNpcIntroduced(npc, false);
    EXPECT_FALSE(player->wasNpcIntroduced(npc));
    // Forgetting the introduction also wipes the chat text, so words from the earlier talk do not
    // linger.
    EXPECT_TRUE(player->npcChatText.empty());

    // Followers go home to the player's covenant.
    auto* own = new Covenant;
    game().getCovenants().addCovenant(own);
    player->setCovenant(own);
    std::vector<Actor*> crew;
    for (int i = 0; i < 3; ++i) {
        auto* follower = new Actor;
        follower->setMaxHealth(10);
        follower->setHealth(10);
        follower->setPosition(Position(1, Vector2(102.0f + i, 100.0f)));
        ASSERT_NE(game().getEntityTable().addEntity(follower), -1);
        player->addFollower(follower, -1);
        // Kept in a list of its own, because after the dismissal the player no longer leads to
        // these actors.
        crew.push_back(follower);
    }
    player->dismissFollowers();
    EXPECT_EQ(player->getFirstFollower(), nullptr);
    for (Actor* follower : crew)
        EXPECT_EQ(follower->getLeader(), nullptr);
}

// ---- Orders at a covenant's vendor ----

class OrderTest : public PickupTest {
  protected:
    void SetUp() override
    {
        PickupTest::SetUp();
        // A fatal failure inside PickupTest::SetUp() returns only from that function. Without this
        // check the lines below would use a world or player that was never made.
        if (HasFatalFailure())
            return;
        own = addCovenant("RaceHraskeld");
        target = addCovenant("RaceMeravin");
        auto* planet = new Actor;
        planet->setPosition(Position(1, Vector2(400.0f, 400.0f)));
        ASSERT_NE(game().getEntityTable().addEntity(planet), -1);
        target->planets.push_back(planet);
        // The covenant's planet gives the crew it sells.
        ownPlanet = new Actor;
        ownPlanet->planetType = gGameRules->findPlanetType("PlanetTerran");
        ownPlanet->setMaxHealth(10);
        ownPlanet->setHealth(10);
        ownPlanet->setPosition(Position(1, Vector2(300.0f, 300.0f)));
        ASSERT_NE(game().getEntityTable().addEntity(ownPlanet), -1);
        ownPlanet->setCovenantIndex(own->covenantIndex);
        own->planets.push_back(ownPlanet);
        // Set for the vendor to offer orders at all; a test clears it to have them refused.
        archetype.canRepairItems = true;
        vendor = new Vendor;
        vendor->setMaxHealth(10);
        vendor->setHealth(10);
        vendor->setPosition(Position(1, Vector2(101.0f, 100.0f)));
        vendor->setStat(StatLevel, 7);
        vendor->npc = true;
        // The vendor holds a pointer to the fixture's member, so a test that changes archetype
        // changes this vendor at once.
        vendor->archetype = &archetype;
        vendor->setCovenantIndex(own->covenantIndex);
        ASSERT_NE(game().getEntityTable().addEntity(vendor), -1);
        // The order commands carry no vendor number. The vendor is taken from the player's current
        // target.
        player->currentTarget = vendor;
        player->setStat(StatMoney, 100000);
    }
    Covenant* addCovenant(const char* race)
    {
        auto* covenant = new Covenant;
        covenant->setDefinition(race);
        return world.addCovenant(covenant);
    }
    // The price depends on how the selling covenant stands to the target, so it is computed by the
    // game rules and not written down as a number. The 7 equals the StatLevel given to the vendor
    // in SetUp.
    int bombPrice() { return gGameRules->getOrderBombCost(7, own->getRelation(target->covenantIndex)); }
    int crewPrice() { return gGameRules->getOrderNewCrewCost(7); }
    // The board can hold null entries, so its size would not tell how many quests exist.
    int countQuests()
    {
        int count = 0;
        for (Quest* quest : game().getQuestBoard().quests)
            count += quest ? 1 : 0;
        return count;
    }

    MonsterArchetype archetype;
    Covenant* own = nullptr;
    Covenant* target = nullptr;
    Actor* ownPlanet = nullptr;
    Vendor* vendor = nullptr;
};

TEST_F(OrderTest, AnOrderIsPaidOnlyWhenItsQuestLandsInASlot)
{
    // The test relies on the covenant's definition allowing both orders. Should the data change,
    // it stops here and not at a misleading price check.
    ASSERT_TRUE(own->definition && own->definition->canOrderBomb && own->definition->canOrderNewCrew);
    struct Case {
        const char* name;
        String line;
        int price;
        const char* poorRefusal;
        Entity* giver; // null: the crew member the quest made gives it
    };
    const Case cases[] = {
        {"bomb", formatString("OrderBomb 0 %d", target->covenantIndex), bombPrice(),
         "$$CantAffordOrderBomb$$", vendor},
        {"crew", "OrderNewCrew", crewPrice(), "$$CantAffordOrderNewCrew$$", nullptr},
    };
    // Frees the player's slots only. The quests themselves stay on the board, which is why each
    // count below is taken after this call.
    auto emptySlots = [&] {
        for (int slot = 0; slot < PlayerQuestSlots; ++slot)
            player->questSlots[slot] = -1;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        emptySlots();
        player->setStat(StatMoney, 100000);
        const int quests = countQuests();
        run(c.line);
        EXPECT_EQ(money(), 100000 - c.price);
        EXPECT_EQ(countQuests(), quests + 1);
        // questSlots holds board indexes, so slot 0 leads straight to the quest the order has just
        // made.
        const Quest* ordered = game().getQuestBoard().getQuest(player->questSlots[0]);
        ASSERT_NE(ordered, nullptr);
        EXPECT_EQ(player->getQuestCopy(0)->index, ordered->index);
        if (c.giver) {
            EXPECT_EQ(ordered->giver.get(), c.giver);
        } else {
            const auto* recruit = dynamic_cast<const Actor*>(ordered->giver.get());
            ASSERT_NE(recruit, nullptr);
            EXPECT_TRUE(recruit->isNpc()) << "a new recruit waits in town";
        }

        fillQuestSlots();
        world.connection.clear();
        const int full = money();
        // Taken after fillQuestSlots(), which itself adds quests to the board. The refused order
        // must bring the count back to exactly this number.
        const int held = countQuests();
        run(c.line);
        EXPECT_EQ(money(), full) << "no free slot";
        EXPECT_EQ(countQuests(), held) << "the unused quest leaves the world";
        EXPECT_EQ(countLines("$$FullQuestSlots$$"), 1);

        emptySlots();
        // One credit short of the price, with the slots empty again, so money is the only thing
        // that stands in the way.
        player->setStat(StatMoney, c.price - 1);
        run(c.line);
        EXPECT_EQ(money(), c.price - 1);
        EXPECT_EQ(countQuests(), held);
        EXPECT_EQ(countLines(c.poorRefusal), 1);
    }
}

TEST_F(OrderTest, OrdersNeedAVendorInReachThatOffersThem)
{
    const int quests = countQuests();
    archetype.canRepairItems = false;
    run("OrderNewCrew");
    run("OrderBomb 0 77");
    vendor->setPosition(Position(1, Vector2(160.0f, 100.0f)));
    run(formatString("OrderBomb 0 %d", target->covenantIndex));
    // Checked once after all three commands: a single accepted order would lower the balance or
    // leave a quest behind.
    EXPECT_EQ(money(), 100000);
    EXPECT_EQ(countQuests(), quests);
}

using vendortests::VendorTest;

TEST_F(VendorTest, ABombOrderWithoutDeliveryQuestsChargesNothing)
{
    HiddenQuestEntries hidden({"QuestDeliveryNuclearBombUpFrontBought", "QuestDeliveryChemicalBombUpFrontBought",
                               "QuestDeliveryBiologicalBombUpFrontBought", "QuestDeliveryWeaponsUpFrontBought",
                               "QuestDeliveryZombiesUpFrontBought"});
    // Were one of these entries still found, the order could pick it and charge the player, so the
    // test stops here if hiding failed.
    ASSERT_TRUE(hidden.allHidden());
    Covenant* own = addCovenant("RaceHraskeld");
    Covenant* target = addCovenant("RaceMeravin");
    auto* planet = new Actor;
    planet->setPosition(Position(1, Vector2(400.0f, 400.0f)));
    ASSERT_NE(game().getEntityTable().addEntity(planet), -1);
    // The target gets a planet and the player ample money, as in the orders that succeed above, so
    // the missing delivery quests are what stops this one.
    target->planets.push_back(planet);
    Vendor* seller = addVendor(Position(1, Vector2(101.0f, 101.0f)), own);
    player->currentTarget = seller;
    player->setStat(StatMoney, 100000);
    world.connection.clear();
    game().getClientCommands().executeClientCommand(formatString("OrderBomb 0 %d", target->covenantIndex), nullptr, player);
    EXPECT_EQ(money(), 100000);
    // This refusal is silent, unlike the ones for full slots or too little money, which each send
    // a line.
    EXPECT_TRUE(lines().empty());
}

}  // namespace player_pickup_test
