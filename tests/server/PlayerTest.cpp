// The server player's core, game-mode flags, targets and interaction, and
// what the shared inventory groups open.
#include <gtest/gtest.h>

#include <memory>

#include "../support/ScopedValue.h"
#include "../support/ServerTestWorld.h"
#include "PlayerTestHelpers.h"
#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
#include "rules/CharacterClass.h"
#include "rules/GameRules.h"
#include "rules/Hull.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Inventory.h"
#include "server/creatures/Vendor.h"
#include "server/entities/Stash.h"
#include "server/game/SpawnSystem.h"
#include "server/quests/Quest.h"
#include "shared/Level.h"
#include "shared/World.h"
#include "shared/items/ItemBase.h"

namespace {

// An object that notes being used, as a chest would.
class UseProbe : public Entity {
  public:
    // The three calls are counted apart, since setInteraction makes a different one for each kind
    // of use: use for a held use, activate for a single one, stopUsing when the player turns to
    // something else.
    void use(Entity*) override { ++uses; }
    void activate(Entity*) override { ++activations; }
    void stopUsing(Entity*) override { ++stops; }
    int uses = 0;
    int activations = 0;
    int stops = 0;
};

// A creature that hunts whatever it is told to.
class Hunter : public TestNpc {
  public:
    Entity* getEnemy() const override { return prey; }
    Entity* prey = nullptr;
};

// A player whose covenant groups are a group of its own, so that what the
// covenant screens open can be seen before covenants hold items.
class CovenantGroupPlayer : public TestPlayer {
  public:
    // Hands out a group for whatever covenant it is given, and null for none. So if the player
    // refuses another covenant's stash, the refusal must have come before this call.
    InventoryGroup* getCovenantInventoryGroup(Covenant* covenant, int group) const override
    {
        return covenant ? covenantStore.getOwnGroup(group) : nullptr;
    }
    InventoryBase covenantStore;
};

class PlayerTest : public ::testing::Test {
  protected:
    // The world has to exist before a player can join it. A fatal failure here keeps the test body
    // from running, so tests use player without a null check.
    void SetUp() override
    {
        ASSERT_TRUE(world.make());
        player = world.addPlayer(here);
        ASSERT_NE(player, nullptr);
    }

    // Sets the position first, so the entity is in its place when it enters the table;
    // setInteraction then finds it by its entity number. The check is an EXPECT because a
    // GoogleTest ASSERT cannot stand in a function that returns a value. Tests do not delete what
    // they place.
    template <class T> T* place(T* entity, const Position& position)
    {
        entity->setPosition(position);
        EXPECT_NE(world.game().getEntityTable().addEntity(entity), -1);
        return entity;
    }
    int countLines(const char* text)
    {
        return playertests::countLinesWith(world.connection.linesOf(player), text);
    }
    DatabaseEntry* entry(const char* name) { return gDatabase->findEntry(name); }

    ServerTestWorld world;
    // nearby is 1 unit from the player. faraway is 800 units off on both axes, about 1131 in a
    // straight line, well past the 300 that the enemy test asks for.
    const Position here = Position(0, Vector2(100.0f, 100.0f));
    const Position nearby = Position(0, Vector2(101.0f, 100.0f));
    const Position faraway = Position(0, Vector2(900.0f, 900.0f));
    TestPlayer* player = nullptr;
};

// ---- Core ----

TEST_F(PlayerTest, ANewPlayerStartsClear)
{
    Player fresh;
    ASSERT_EQ(fresh.playerFlags.size(), 83u);
    for (int bit = 0; bit < 83; ++bit)
        EXPECT_FALSE(fresh.hasStateFlag(bit)) << bit;
    EXPECT_EQ(fresh.petStance, 1);
    EXPECT_EQ(fresh.boundGate, -1);
    EXPECT_EQ(fresh.anchorLevel, -1);
    // The first class until the join record says otherwise; it brings the
    // health a new player starts alive with.
    EXPECT_EQ(fresh.getCharacterClass(), gGameRules->getCharacterClass(0));
    EXPECT_NE(fresh.getCharacterClass(), nullptr);
    EXPECT_GT(fresh.getMaxHealth(), 0);
    EXPECT_EQ(fresh.getHealth(), fresh.getMaxHealth());
    EXPECT_TRUE(fresh.isAlive());
    EXPECT_EQ(fresh.getGameStat(CharacterFunStatStrongestMonsterDefeated), -1);
    EXPECT_EQ(fresh.getGameStat(CharacterFunStatWeakestMonsterKilledBy), -1);
    EXPECT_EQ(fresh.getGameStat(CharacterFunStatKills), 0);
    for (int slot = 0; slot < PlayerQuestSlots; ++slot) {
        ASSERT_NE(fresh.getQuestCopy(slot), nullptr);
        EXPECT_TRUE(fresh.getQuestCopy(slot)->playerCopy);
    }
    EXPECT_EQ(fresh.getCollisionMask(), CollisionMaskPlayer);
    EXPECT_TRUE(fresh.getInventory()->getOwnGroup(InventoryGroupIndexLoot)->isShared());
    EXPECT_TRUE(fresh.getInventory()->getOwnGroup(InventoryGroupIndexLootBag8)->isShared());
    EXPECT_FALSE(fresh.getInventory()->getOwnGroup(InventoryGroupIndexStash)->isShared());
    EXPECT_EQ(fresh.getInventory()->getInventorySize(InventoryGroupIndexEquipment), 35);
    EXPECT_EQ(fresh.getInventory()->getInventorySize(InventoryGroupIndexCrafting), 9);
    // Flag bits outside the vector are no flags.
    fresh.setStateFlag(83, true);
    fresh.setStateFlag(-1, true);
    // Valid bits are 0 to 82, so 83 and -1 lie just outside at either end. Setting them must not
    // grow the vector.
    EXPECT_EQ(fresh.playerFlags.size(), 83u);
}

TEST_F(PlayerTest, EnemyIsTheLivingAttackTargetOrInModeThreeTheAutoTarget)
{
    // Dead here means health 0 with a maximum of 10. The creature stays in the entity table, so
    // its number still resolves and its health alone rules it out.
    auto* dead = place(new TestNpc, nearby);
    dead->setMaxHealth(10);
    dead->setHealth(0);
    auto* attacker = place(new TestNpc, nearby);
    attacker->setMaxHealth(10);
    attacker->setHealth(10);
    player->autoTarget = attacker;

    // The auto target is already set, yet plain attacking does not fall back on it.
    // InteractionAttackingAuto does.
    player->setInteraction(InteractionAttacking, dead->getEntityNumber());
    EXPECT_EQ(player->getEnemy(), nullptr) << "a dead target outside mode 3";
    player->setInteraction(InteractionAttackingAuto, dead->getEntityNumber());
    EXPECT_EQ(player->getEnemy(), attacker);
    // No new interaction is reported here, so getEnemy weighs both targets when it is called: once
    // the chosen target has health again it goes before the auto target.
    dead->setHealth(5);
    EXPECT_EQ(player->getEnemy(), dead);
}

TEST_F(PlayerTest, AnEnemyIsNearOnlyWhileAnAttackerHuntsTheGroupInReach)
{
    auto* pet = place(new TestNpc, nearby);
    player->addFollower(pet, -1);
    auto* stranger = place(new TestNpc, nearby);
    auto* hunter = place(new Hunter, nearby);
    hunter->setMaxHealth(10);
    hunter->setHealth(10);

    hunter->prey = player;
    EXPECT_FALSE(player->hasEnemyNear(300.0f)) << "hunting without being engaged";
    // Needed once only: the hunter stays engaged for the rest of the test. From here on each check
    // rests on one changed condition, first the prey, then the distance, then the health.
    player->addEngagedBy(hunter);
    EXPECT_TRUE(player->hasEnemyNear(300.0f));
    hunter->prey = pet;
    EXPECT_TRUE(player->hasEnemyNear(300.0f)) << "after the player's follower";
    hunter->prey = stranger;
    EXPECT_FALSE(player->hasEnemyNear(300.0f)) << "after someone outside the group";

    hunter->prey = player;
    hunter->setPosition(faraway);
    EXPECT_FALSE(player->hasEnemyNear(300.0f)) << "out of reach";
    hunter->setPosition(nearby);
    hunter->setHealth(0);
    EXPECT_FALSE(player->hasEnemyNear(300.0f)) << "dead";
}

TEST_F(PlayerTest, KnownGatesSurviveARestartAndTheTeleportStoneComes)
{
    // Gates are found by looking through the levels, so the test does not depend on level numbers.
    // Two are needed, one to activate and one that must stay unknown.
    Array<int> gated;
    for (int i = 0; i < gWorld->getNumLevels(); ++i)
        if (gWorld->getLevel(i)->hasJumpGate)
            gated.push_back(i);
    ASSERT_GE(gated.size(), 2u) << "the test world has two gated levels";
    player->knownGates.build();
    player->activateGate(gated[0], true);
    ASSERT_TRUE(player->isGateKnown(gated[0]));

    player->rejoinAfterRestart();

    EXPECT_TRUE(player->isGateKnown(gated[0]));
    // Shows that the restart keeps the list as it was and does not simply make all gates known.
    EXPECT_FALSE(player->isGateKnown(gated[1]));
    EXPECT_TRUE(player->hasStateFlag(PlayerFlagTeleportStone));
    EXPECT_EQ(player->visitedLevels.size(), static_cast<size_t>(gWorld->getNumLevels()));
}

// ---- Flags, items and targets ----

class PlayerItemsTest : public PlayerTest {
  protected:
    // The base fixture's world and player must be there first. Bag 1 gets four slots so that gifts
    // have room, and the spawn system loads its settings before it is made the current one.
    void SetUp() override
    {
        PlayerTest::SetUp();
        ASSERT_NE(pilot(), nullptr);
        player->useClass(pilot());
        player->getInventory()->setInventorySize(InventoryGroupIndexBag1, 4);
        spawns = std::make_unique<SpawnSystem>();
        spawns->loadSettings();
        setSpawnSystem(spawns.get());
    }
    // The current spawn system is a bare pointer to an object this fixture owns. GoogleTest calls
    // TearDown before it destroys the fixture, so the pointer is cleared while the object still
    // lives.
    void TearDown() override { setSpawnSystem(nullptr); }
    std::unique_ptr<SpawnSystem> spawns;
    const CharacterClass* pilot() { return gGameRules->findCharacterClass("ClassFighterPilot"); }
    ItemBase* firstBagItem() { return player->getInventory()->getItem(InventoryGroupIndexBag1, 0); }
    static bool carries(const ItemBase& item, const char* modifier)
    {
        for (int i = 0; i < item.getNumModifiers(); ++i)
            if (item.getModifier(i).entry && item.getModifier(i).entry->getName() == modifier)
                return true;
        return false;
    }
};

TEST_F(PlayerItemsTest, StartingWeaponFollowsTheFirstKindTheClassMeets)
{
    struct Case {
        bool primaDonna;
        bool cursed;
        const char* weapon;
    };
    // The pilot meets sword and bow; the bow comes first.
    const Case cases[] = {
        {false, false, "Bow1-Crude"},
        {true, false, "BowUniqueStarter"},
        {false, true, "Bow1-Crude"},
    };
    for (const Case& c : cases) {
        // Frees slot 0, or firstBagItem would return the weapon of the case before. On the first
        // pass there is nothing to delete.
        player->getInventory()->deleteItem(InventoryGroupIndexBag1, 0);
        // All three flags are set in each case, false as well as true, so none carries over from
        // the case before. Loner goes with Cursed, so the third case covers the two together.
        player->setStateFlag(PlayerFlagPrimaDonna, c.primaDonna);
        player->setStateFlag(PlayerFlagCursed, c.cursed);
        player->setStateFlag(PlayerFlagLoner, c.cursed);
        player->giveStartingWeapon();
        ItemBase* weapon = firstBagItem();
        ASSERT_NE(weapon, nullptr) << c.weapon;
        EXPECT_EQ(weapon->getDatabaseEntry()->getName(), c.weapon);
        EXPECT_EQ(carries(*weapon, "ModifierIntelligenceCursed1"), c.cursed) << c.weapon;
        EXPECT_TRUE(weapon->identified);
    }
}

// A new captain leaves the station with the starting weapon mounted in a
// slot of the hull (every place a ship equips is a hull slot) and the
// rest of the kit in the bags.
TEST_F(PlayerItemsTest, TheStartingWeaponIsMountedOnTheHullAndTheKitStaysInTheBags)
{
    // The order matters: the bags need their sizes before the kit goes in, the hull decides which
    // slots can take a part, and equipStartingItems mounts what giveStartingKit has put in the
    // bags.
    player->setInventorySizes();
    player->setHullByName("HullShuttle", false);
    player->giveStartingKit();
    player->equipStartingItems();
    Inventory* inventory = player->getInventory();
    std::vector<std::string> mounted, bags;
    for (int slot = 0; slot < inventory->getInventorySize(InventoryGroupIndexEquipment); ++slot)
        if (ItemBase* item = inventory->getItem(InventoryGroupIndexEquipment, slot)) {
            mounted.push_back(item->getDatabaseEntry()->getName().c_str());
            EXPECT_TRUE(player->getHull()->hasEquipLocation(InventoryGroupIndexEquipment, slot)) << slot;
        }
    for (int group = InventoryGroupIndexBag1; group <= InventoryGroupIndexBag4; ++group)
        for (int slot = 0; slot < inventory->getInventorySize(group); ++slot)
            if (ItemBase* item = inventory->getItem(group, slot))
                bags.push_back(item->getDatabaseEntry()->getName().c_str());
    // Whole lists are compared, so a weapon left in a bag as well, a second mounted part or a
    // missing potion all fail.
    EXPECT_EQ(mounted, std::vector<std::string>{"Bow1-Crude"});
    EXPECT_EQ(bags, std::vector<std::string>{"PotionHealth1"});
    player->recalculateStats(true);
    EXPECT_GT(player->getStat(StatItemDps), 0) << "the mounted weapon counts in the damage";
}

// Every starting weapon fits the smallest hull a captain flies.
TEST_F(PlayerItemsTest, EveryStartingWeaponFitsASlotOfTheFirstHull)
{
    player->setInventorySizes();
    player->setHullByName("HullShuttle", false);
    const Hull* hull = player->getHull();
    ASSERT_NE(hull, nullptr);
    // Six kinds of weapon, each as the crude one and as the unique starter, which makes twelve
    // names. A new starting weapon has to be added here by hand.
    for (const char* name : {"Bow1-Crude", "Axe1-Crude", "Mace1-Crude", "Sword1-Crude", "Dagger1-Crude", "Staff1-Crude",
                             "BowUniqueStarter", "AxeUniqueStarter", "MaceUniqueStarter", "SwordUniqueStarter",
                             "DaggerUniqueStarter", "StaffUniqueStarter"}) {
        DatabaseEntry* entry = gDatabase->findEntry(name);
        ASSERT_NE(entry, nullptr) << name;
        std::unique_ptr<ItemBase> item(SpawnSystem::newItem(entry));
        ASSERT_NE(item, nullptr) << name;
        bool fits = false;
        // Both conditions have to hold for the same slot: the hull has the location, and the item
        // suits that slot's type. A slot of the right type at a place this hull lacks does not
        // count.
        for (int slot = 0; slot < player->getInventory()->getInventorySize(InventoryGroupIndexEquipment); ++slot)
            fits = fits || (hull->hasEquipLocation(InventoryGroupIndexEquipment, slot) &&
                            item->fitsSlotType(ItemBase::getSlotTypeAt(InventoryGroupIndexEquipment, slot)));
        EXPECT_TRUE(fits) << name << " fits no slot of " << hull->name.c_str();
    }
}

// A captain mounts what the shops sell and the loot gives: every weapon of
// the pack that can drop or be bought is a part the first hull takes.
TEST_F(PlayerItemsTest, EveryWeaponThatDropsOrIsSoldFitsASlotOfTheFirstHull)
{
    player->setInventorySizes();
    player->setHullByName("HullShuttle", false);
    const Hull* hull = player->getHull();
    ASSERT_NE(hull, nullptr);
    int weapons = 0;
    for (DatabaseEntry* entry = gDatabase->getFirstEntryOfType(DbTypeItem); entry;
         entry = gDatabase->getNextEntryOfType(entry)) {
        std::unique_ptr<ItemBase> item(SpawnSystem::newItem(entry));
        if (!item || !item->isWeapon())
            continue;
        // A chance of 0.5 without noDrop counts as dropping. With noDrop, or a chance of 0, the
        // weapon is still checked if vendors may stock it, and is left out if they may not.
        const bool drops = item->spawnChance > 0.0f && !item->noDrop;
        if (!drops && !item->canSpawnOnVendor)
            continue;
        ++weapons;
        bool fits = false;
        for (int slot = 0; slot < player->getInventory()->getInventorySize(InventoryGroupIndexEquipment); ++slot)
            fits = fits || (hull->hasEquipLocation(InventoryGroupIndexEquipment, slot) &&
                            item->fitsSlotType(ItemBase::getSlotTypeAt(InventoryGroupIndexEquipment, slot)));
        EXPECT_TRUE(fits) << entry->getName().c_str() << " fits no slot of " << hull->name.c_str();
    }
    // Without a lower bound the test would pass with nothing checked if the walk found no weapons.
    // At least 21 are needed.
    EXPECT_GT(weapons, 20) << "the pack's weapon families were found";
}

TEST_F(PlayerItemsTest, ReputationRewardGoesToTheBagsOrTheGround)
{
    player->setStat(StatReputationLevel, 3);
    player->reputationLevelUp();
    // The reward's token followed by its argument block, not the ground's.
    const String reward = LocalizationSystem::makeKey("NowReputationLevelXReward", "%d", 3).substr(0, 28);
    // The token alone has 25 characters, and NowReputationLevelXRewardGround starts with the same
    // 25. The 28 that are kept take in three of the argument block, where the ground line has Gro,
    // so that line is not counted.
    EXPECT_EQ(countLines(reward.c_str()), 1) << "room in the bags";
    EXPECT_NE(firstBagItem(), nullptr);

    // With bag 1 at size 0 the reward finds no place in the bags. The connection is cleared as
    // well, so that the line from the first level-up is not counted again.
    player->getInventory()->setInventorySize(InventoryGroupIndexBag1, 0);
    world.connection.clear();
    player->reputationLevelUp();
    EXPECT_EQ(countLines("NowReputationLevelXRewardGround"), 1);
    EXPECT_EQ(countLines(reward.c_str()), 0);
}

// Beacons and win rewards are given by the item entry's name.
TEST_F(PlayerItemsTest, AnItemGivenByNameIsARealItemInTheBagsOrOnTheGround)
{
    EXPECT_FALSE(player->carriesItemNamed("Bow1-Crude"));
    EXPECT_EQ(player->giveItemByName("Bow1-Crude"), Player::GivenToInventory);
    ASSERT_NE(firstBagItem(), nullptr);
    EXPECT_EQ(firstBagItem()->getDatabaseEntry()->getName(), "Bow1-Crude");
    EXPECT_TRUE(firstBagItem()->identified);
    EXPECT_TRUE(player->carriesItemNamed("bow1-crude"));
    EXPECT_FALSE(player->carriesItemNamed("BowUniqueStarter"));

    player->getInventory()->setInventorySize(InventoryGroupIndexBag1, 0);
    // Counted after the first gift and before the second, so the one entity more is the item on
    // the ground.
    const int before = world.game().getEntityTable().countEntities();
    EXPECT_EQ(player->giveItemByName("BowUniqueStarter"), Player::GivenToGround);
    EXPECT_EQ(world.game().getEntityTable().countEntities(), before + 1);
    EXPECT_FALSE(player->carriesItemNamed("BowUniqueStarter"));

    // Neither an unknown name nor an entry that is no item makes anything.
    for (const char* name : {"", "NoSuchItemAnywhere", "GameSystem"})
        EXPECT_EQ(player->giveItemByName(name), Player::GivenNowhere) << name;
    EXPECT_EQ(world.game().getEntityTable().countEntities(), before + 1);
}

TEST_F(PlayerItemsTest, RewardsSuitTheArmourThePlayerWears)
{
    // The pilot wears leather at best: leather or cloth suit it, mail not.
    struct Case {
        int requirement;
        bool suits;
    };
    const Case cases[] = {
        {ItemRequirementArmorLeather, true}, {ItemRequirementArmorCloth, true},
        {ItemRequirementArmorMail, false},   {ItemRequirementWeaponBow, true},
        {ItemRequirementWeaponMace, false},
    };
    for (const Case& c : cases) {
        // The same entry is used for each case, even for the weapons, and only the requirement is
        // replaced, so nothing else about the item can explain a different answer. The item stays
        // out of the inventory and is deleted by the test.
        ItemBase* item = SpawnSystem::newItem(entry("ArmorLeatherChest1"));
        ASSERT_NE(item, nullptr);
        item->requirement = c.requirement;
        EXPECT_EQ(player->suitsPlayer(*item), c.suits) << c.requirement;
        delete item;
    }
}

TEST_F(PlayerTest, AnotherTargetStopsUsingAChestAndUsesNeedReach)
{
    auto* chest = place(new UseProbe, nearby);
    auto* other = place(new UseProbe, nearby);
    auto* far = place(new UseProbe, faraway);

    // Starting a held use calls use once. A report is acted on when it changes, not each time it
    // arrives.
    player->setInteraction(InteractionUsingHeld, chest->getEntityNumber());
    EXPECT_EQ(chest->uses, 1);
    player->setInteraction(InteractionUsingHeld, chest->getEntityNumber());
    EXPECT_EQ(chest->uses, 1) << "an unchanged report does nothing";
    player->setInteraction(InteractionAttacking, other->getEntityNumber());
    EXPECT_EQ(chest->stops, 1);

    player->setInteraction(InteractionUsingHeld, far->getEntityNumber());
    player->setInteraction(InteractionUsingOnce, far->getEntityNumber());
    // Sums both counters, since the two reports above would have gone to different ones: a held
    // use to uses, a single one to activations.
    EXPECT_EQ(far->uses + far->activations, 0) << "out of reach";
    player->setInteraction(InteractionUsingOnce, other->getEntityNumber());
    EXPECT_EQ(other->activations, 1);

    // These are no target, the first number past the table, and one far beyond it. All three must
    // give null instead of reading outside the table.
    for (int number : {-1, MaxGameEntities, 123456}) {
        player->setInteraction(InteractionAttacking, number);
        EXPECT_EQ(player->getCurrentTarget(), nullptr) << number;
    }
    // In this mode the number is a covenant's index, not an entity number, and an unknown one
    // gives no covenant.
    player->setInteraction(InteractionCovenant, 999);
    EXPECT_EQ(player->getInteractionCovenant(), nullptr);
}

TEST_F(PlayerTest, AutoTargetFollowsAttackersOnlyWhileTheSettingIsOn)
{
    auto* attacker = place(new TestNpc, nearby);
    attacker->setMaxHealth(10);
    attacker->setHealth(10);
    ScopedValue<bool> off(gGameRules->autoTarget, false);
    player->handleBeingAttacked(attacker);
    EXPECT_EQ(player->getAutoTarget(), nullptr);
    gGameRules->autoTarget = true;
    // Checked before the real attacker, while the auto target is still empty; afterwards a target
    // already set would hide the answer.
    player->handleBeingAttacked(player);
    EXPECT_EQ(player->getAutoTarget(), nullptr) << "hurting itself is no attack";
    player->handleBeingAttacked(attacker);
    EXPECT_EQ(player->getAutoTarget(), attacker);
}

// ---- What the shared groups open ----

TEST_F(PlayerTest, SharedGroupsOpenOnlyWhatThePlayerMayTouch)
{
    auto* vendor = place(new Vendor, nearby);
    vendor->setMaxHealth(10);
    vendor->setHealth(10);
    auto* farVendor = place(new Vendor, faraway);
    farVendor->setMaxHealth(10);
    farVendor->setHealth(10);
    auto* stash = new Stash;
    stash->setDatabaseEntry(entry("ObjectPlayerStash"));
    place(stash, nearby);
    auto* farStash = new Stash;
    farStash->setDatabaseEntry(entry("ObjectPlayerStash"));
    place(farStash, faraway);
    auto* body = place(new TestNpc, nearby);
    body->setMaxHealth(10);
    body->setHealth(0);
    auto* living = place(new TestNpc, nearby);
    living->setMaxHealth(10);
    living->setHealth(10);
    TestPlayer* partner = world.addPlayer(nearby);
    ASSERT_NE(partner, nullptr);
    partner->getInventory()->setInventorySize(InventoryGroupIndexBag1, 4);

    // Expected groups are compared as pointers, so the table says whose group opens and not merely
    // that one does.
    auto own = [](Entity* entity, int group) { return entity->getInventory()->getOwnGroup(group); };
    // A null target is sent as -1, and a null expected means the group stays closed. The numbers
    // do not name fixed groups: by mode, 15 is the vendor's own group 15, the player's stash or a
    // body's equipment, and in a trade 16 is the partner's bag 1 and 19 the partner's bag 4.
    struct Case {
        const char* what;
        int mode;
        Entity* target;
        bool trading;
        int group;
        InventoryGroup* expected;
    };
    const Case cases[] = {
        {"vendor's stock", InteractionVendor, vendor, false, 15, own(vendor, 15)},
        {"vendor's stock", InteractionVendor2, vendor, false, 15, own(vendor, 15)},
        {"vendor's stock", InteractionVendor3, vendor, false, 15, own(vendor, 15)},
        {"vendor out of reach", InteractionVendor, farVendor, false, 15, nullptr},
        {"living vendor as a stash", InteractionStash, vendor, false, 15, nullptr},
        {"own stash", InteractionStash, stash, false, 15, own(player, InventoryGroupIndexStash)},
        {"own stash bag", InteractionStash, stash, false, 16, own(player, InventoryGroupIndexStashBag1)},
        {"stash out of reach", InteractionStash, farStash, false, 15, nullptr},
        {"stash bag out of reach", InteractionStash, farStash, false, 16, nullptr},
        {"dead body", InteractionLooting, body, false, 15, own(body, InventoryGroupIndexEquipment)},
        {"living body", InteractionLooting, living, false, 15, nullptr},
        {"partner's bag", InteractionNone, nullptr, true, 16, own(partner, InventoryGroupIndexBag1)},
        {"partner's bag", InteractionNone, nullptr, true, 19, own(partner, InventoryGroupIndexBag4)},
        {"no trade", InteractionNone, nullptr, false, 16, nullptr},
        {"loot outside any mode", InteractionAttacking, vendor, false, 15, nullptr},
        {"own group", InteractionVendor, vendor, true, InventoryGroupIndexBag1,
         own(player, InventoryGroupIndexBag1)},
    };
    for (const Case& c : cases) {
        // Both sides are set on each pass, to null as well, because a trade counts only when each
        // names the other, and it must not last into the next case.
        player->tradePartner = c.trading ? partner : nullptr;
        partner->tradePartner = c.trading ? player : nullptr;
        player->setInteraction(c.mode, c.target ? c.target->getEntityNumber() : -1);
        EXPECT_EQ(player->getInventoryGroup(c.group), c.expected) << c.what << " " << c.group;
        // Read-only follows from the trade and the numbers 16 to 23, whatever the interaction is:
        // a partner's bags can be looked at but not changed.
        EXPECT_EQ(player->isGroupReadOnly(c.group), c.trading && c.group >= 16 && c.group <= 23) << c.what;
    }

    // A trade the partner never agreed to opens nothing.
    player->tradePartner = partner;
    partner->tradePartner = nullptr;
    EXPECT_EQ(player->getInventoryGroup(16), nullptr);
}

TEST_F(PlayerTest, CovenantScreensOpenOnlyTheOwnCovenant)
{
    auto* member = new CovenantGroupPlayer;
    member->setPosition(here);
    ASSERT_NE(world.game().getEntityTable().addEntity(member), -1);
    auto* own = new Covenant;
    own->playerControlled = true;
    world.game().getCovenants().addCovenant(own);
    auto* other = new Covenant;
    world.game().getCovenants().addCovenant(other);
    member->setCovenant(own);
    // The interaction below goes by covenantIndex, so the test first makes sure the member is
    // filed under the same number.
    ASSERT_EQ(member->getCovenantIndex(), own->covenantIndex);

    member->setInteraction(InteractionCovenant, own->covenantIndex);
    EXPECT_EQ(member->getInventoryGroup(15), member->covenantStore.getOwnGroup(InventoryGroupIndexStash));
    member->setInteraction(InteractionCovenant, other->covenantIndex);
    // The other covenant is found, so the null below is a refusal and not a failed lookup.
    EXPECT_EQ(member->getInteractionCovenant(), other);
    EXPECT_EQ(member->getInventoryGroup(15), nullptr) << "another covenant's stash";
}

} // namespace
