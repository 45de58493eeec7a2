// The computer-run covenant's treasury: what an item earns, where a given
// item goes, the loot of its kills, captured ships, the guard purchase
// rules, the bounded trait choice and what a covenant entering a world gets.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>

#include "assets/Database.h"
#include "core/RandomGenerator.h"
#include "rules/CovenantDefinition.h"
#include "rules/CovenantTrait.h"
#include "rules/GameRules.h"
#include "rules/MonsterType.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/Recruit.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Inventory.h"
#include "server/creatures/Vendor.h"
#include "server/game/SpawnSystem.h"
#include "shared/items/ItemBase.h"

#include "../support/ScopedValue.h"
#include "../support/ServerTestWorld.h"
#include "../support/SpawnWorld.h"

namespace {

// These names must exist in the shipped pack. The monster type serves both as the source of guard
// items and as the body of the test creatures.
const char* const raceName = "RaceMeravin";
const char* const guardTypeName = "MonsterMothDrifter";

// The fixture founds one computer-run covenant at a fixed home and gives the tests items of known
// worth. What a covenant earns is measured as a difference in gold, so its starting balance does
// not matter.
class CovenantTreasuryTest : public testing::Test {
  protected:
    void SetUp() override
    {
        // The world must be up before the lookup below, since the definition is taken from the
        // loaded rules.
        ASSERT_TRUE(spawnworld::make(world, shippedPack(), spawns));
        // This pointer leads into the shared rules, not to a copy. A test that changes a field
        // changes it for every covenant with this definition, so the old value has to be put back
        // afterwards.
        definition = gGameRules->getCovenantDefinition(gGameRules->getCovenantDefinitionIndex(raceName));
        ASSERT_NE(definition, nullptr);
        covenant = addCovenant();
        // Founding as a placed covenant gives no start assets, so the treasury is empty and the
        // relic and guard slots are free for the tests to fill.
        covenant->setupInWorld(10, 1, home, true, false);
        ASSERT_FALSE(covenant->destroyed);
    }

    void TearDown() override { spawnworld::unmake(world); }
    Game& game() { return world.game(); }

    ActorCovenant* addCovenant()
    {
        auto* made = world.addCovenant<ActorCovenant>();
        // The definition is set here because setupInWorld takes the level boost, traits and start
        // assets from it. The returned covenant has not entered the world yet; that call is left
        // to the test.
        CovenantPlanets::setCovenantDefinition(*made, definition);
        return made;
    }
    int money() const { return covenant->getStat(CovenantStatMoney); }
    // Gold the covenant earns: its hero's purse unless crystals serve as gold.
    int gold() const
    {
        // Without a leader the sum also falls back to the covenant's own money, so the helper
        // works for a covenant that has no hero.
        const Entity* purse = gGameRules->useCrystalsAsGold ? nullptr : covenant->getLeader();
        return purse ? purse->getStat(StatMoney) : covenant->getStat(CovenantStatMoney);
    }
    InventoryBase& own() { return *covenant->inventory; }

    // An item of the entry (first derived item for a base).
    ItemBase* itemOf(const char* entryName)
    {
        DatabaseEntry* entry = gDatabase->findEntry(entryName);
        EXPECT_NE(entry, nullptr) << entryName;
        return entry ? SpawnSystem::newItem(entry) : nullptr;
    }
    ItemBase* relicOf(const char* entryName, int value)
    {
        // The fixed value decides which relic is better, whatever the shipped price of the entry.
        ItemBase* relic = itemOf(entryName);
        if (relic)
            relic->cachedValue = value;
        return relic;
    }
    ItemBase* guardItem(int value)
    {
        auto* item = new ItemBase;
        item->setSourceEntry(gDatabase->findEntry(guardTypeName));
        item->cachedValue = value;
        return item;
    }
    // The expected price is rounded down once, after both percentages are applied. With a sell
    // percentage of 0.25 and a definition factor of 1, a value of 403 gives 100.75 and so 100. The
    // percentage itself depends on the value, so prices of two items must be computed one by one
    // and not from their sum.
    int saleOf(int value) const
    {
        return static_cast<int>(std::floor(static_cast<double>(value) *
                                           gGameRules->getSellPercent(static_cast<float>(value)) *
                                           definition->sellPercent));
    }
    // A creature at home at the level.
    Actor* addCreature(int level)
    {
        auto* creature = new Actor;
        creature->setMonsterType(gGameRules->findMonsterType(guardTypeName), level, false);
        // The level is also written as a stat, because the guard offer is made for the leader's
        // level stat.
        creature->setStat(StatLevel, level);
        creature->setPosition(home);
        EXPECT_NE(game().getEntityTable().addEntity(creature), -1);
        return creature;
    }
    // A hero recruit whose creature stands at home at the level.
    Actor* addLeader(int level)
    {
        Actor* creature = addCreature(level);
        auto leader = std::make_unique<Recruit>();
        leader->hero = true;
        leader->actor = creature;
        covenant->recruits[0] = std::move(leader);
        return creature;
    }

    ServerTestWorld world;
    // Members are destroyed in reverse order, so the spawn system goes before the world, and
    // TearDown has already run by then.
    SpawnSystem spawns;
    const Position home = Position(1, Vector2(1000.0f, 1000.0f));
    CovenantDefinition* definition = nullptr;
    ActorCovenant* covenant = nullptr;
};

// ---- Items ----

TEST_F(CovenantTreasuryTest, ACoinStackEarnsItsCountAndAnyOtherItemItsSalePrice)
{
    ItemBase* coins = SpawnSystem::newItem(gSpawnSystem->moneyEntry);
    ASSERT_NE(coins, nullptr);
    coins->setStackCount(250);
    ItemBase* dagger = itemOf("WeaponDagger12");
    ASSERT_NE(dagger, nullptr);
    const int daggerSale = saleOf(dagger->getValue(true));
    ASSERT_GT(daggerSale, 0);
    struct Case {
        const ItemBase* item;
        int earned;
    };
    // The coin stack pays its 250 coins without the sale percentages, and a null item pays
    // nothing.
    const Case cases[] = {{coins, 250}, {dagger, daggerSale}, {nullptr, 0}};
    for (const Case& c : cases) {
        const int before = gold();
        // Selling only reads the item, as the const pointer shows. It is not taken over, which is
        // why the test deletes both items at the end.
        covenant->sellItem(c.item);
        EXPECT_EQ(gold() - before, c.earned) << (c.item ? c.item->getDisplayName().c_str() : "none");
    }
    delete coins;
    delete dagger;
}

TEST_F(CovenantTreasuryTest, ATechnologyItemTeachesAndIsNeverKept)
{
    // A technology above the covenant's own level, which it can still learn.
    ItemBase* first = nullptr;
    // The item is drawn at random, so the search repeats until it finds a technology that this
    // covenant can research. Rejected draws are deleted at once, and after 50 tries the test fails
    // instead of running on.
    for (int tries = 0; tries < 50 && !first; ++tries) {
        first = gSpawnSystem->createTechnologyItem(40, nullptr);
        if (first && !covenant->canResearch(first->sourceEntry)) {
            delete first;
            first = nullptr;
        }
    }
    ASSERT_NE(first, nullptr) << "covenant level " << covenant->getLevel();
    ASSERT_EQ(first->itemType, ItemTypeTechnology);
    // The entry is kept aside because the item that leads to it is deleted before the check that
    // the technology was learnt.
    DatabaseEntry* taught = first->sourceEntry;
    ASSERT_NE(taught, nullptr);
    // False does not mean that nothing happened: the technology is learnt, but the item was not
    // stored and still belongs to the caller.
    EXPECT_FALSE(covenant->storeItem(first)) << "the caller destroys it";
    delete first;
    EXPECT_TRUE(covenant->knowsTechnology(taught));

    // A second copy of what it already knows is taken and destroyed all the
    // same: nothing of it is stored.
    ItemBase* again = gSpawnSystem->createTechnologyItem(40, taught);
    ASSERT_NE(again, nullptr);
    // Here true means that the item was taken, so the test must not delete it. This differs from
    // storeItem above, where the caller keeps a used technology.
    EXPECT_TRUE(covenant->receiveItem(again, nullptr));
    for (int slot = 0; slot < own().getInventorySize(InventoryGroupIndexStash); ++slot)
        EXPECT_EQ(own().getItem(InventoryGroupIndexStash, slot), nullptr);
}

TEST_F(CovenantTreasuryTest, ABetterRelicTakesTheCheapestPedestalAndTheOldOneIsSold)
{
    // The four relics are worth 400, 500, 600 and 700, in slot order. This fills the relic places
    // and makes slot 4 the cheapest.
    for (int slot = 4; slot < 8; ++slot)
        ASSERT_TRUE(covenant->storeItem(relicOf("RelicIdol1", 100 * slot))) << slot;
    ASSERT_NE(covenant->relicDisplays[0].get(), nullptr);
    ItemBase* better = relicOf("RelicSeal1", 1000);
    ASSERT_NE(better, nullptr);
    const int before = gold();
    EXPECT_TRUE(covenant->storeItem(better));
    // The new relic worth 1000 takes the slot of the one worth 400, and the gain equals the sale
    // price of that old relic. The new one is also identified, and the display changes to its
    // entry.
    EXPECT_EQ(own().getItem(InventoryGroupIndexHouse, 4), better);
    EXPECT_TRUE(better->identified);
    EXPECT_EQ(gold() - before, saleOf(400));
    ASSERT_NE(covenant->relicDisplays[0].get(), nullptr);
    EXPECT_EQ(covenant->relicDisplays[0]->getDatabaseEntry(), better->getDatabaseEntry());

    // One worth less than every relic it shows goes to the stash instead.
    ItemBase* lesser = relicOf("RelicIdol1", 50);
    EXPECT_TRUE(covenant->storeItem(lesser));
    EXPECT_EQ(own().getItem(InventoryGroupIndexStash, 0), lesser);
}

TEST_F(CovenantTreasuryTest, LootIsSoldInPlaceWhileAPlayerDealsElseStoredAndTaken)
{
    TestPlayer* player = world.addPlayer(home);
    ASSERT_NE(player, nullptr);
    Actor* victim = addCreature(10);
    InventoryBase* loot = victim->getInventory();
    ASSERT_NE(loot, nullptr);
    // Slot 1 stays empty between the two items, so taking loot must go on past a gap and not stop
    // at the first empty slot.
    loot->setInventorySize(InventoryGroupIndexLoot, 3);
    ItemBase* dagger = itemOf("WeaponDagger12");
    ItemBase* axe = itemOf("WeaponAxe1");
    ASSERT_TRUE(dagger && axe);
    loot->setItem(InventoryGroupIndexLoot, 0, dagger, false, false);
    loot->setItem(InventoryGroupIndexLoot, 2, axe, false, false);
    // Each price is rounded down by itself before adding, in the same way as two separate sales.
    const int worth = saleOf(dagger->getValue(true)) + saleOf(axe->getValue(true));

    // While a player deals with the covenant, the loot is turned into gold but the items stay in
    // the victim's slots, and nothing enters the stash the player may be looking at.
    player->setInteraction(InteractionCovenant, covenant->covenantIndex);
    ASSERT_TRUE(covenant->isPlayerDealing());
    int before = gold();
    covenant->takeLoot(victim);
    EXPECT_EQ(gold() - before, worth);
    EXPECT_EQ(loot->getItem(InventoryGroupIndexLoot, 0), dagger);
    EXPECT_EQ(loot->getItem(InventoryGroupIndexLoot, 2), axe);

    // Once the dealing ends, the same call moves the items into the stash and leaves the gold
    // unchanged, so the two ways never both pay and store.
    player->setInteraction(InteractionNone, -1);
    ASSERT_FALSE(covenant->isPlayerDealing());
    before = gold();
    covenant->takeLoot(victim);
    EXPECT_EQ(gold(), before);
    EXPECT_EQ(loot->getItem(InventoryGroupIndexLoot, 0), nullptr);
    EXPECT_EQ(loot->getItem(InventoryGroupIndexLoot, 2), nullptr);
    // A set is used because the test asks whether the items arrived, not in which stash slots.
    std::set<const ItemBase*> stash;
    for (int slot = 0; slot < own().getInventorySize(InventoryGroupIndexStash); ++slot)
        stash.insert(own().getItem(InventoryGroupIndexStash, slot));
    EXPECT_TRUE(stash.count(dagger) && stash.count(axe));
    // A null victim must be accepted without effect.
    covenant->takeLoot(nullptr);
}

TEST_F(CovenantTreasuryTest, OnASharedAdventureHalfTheLootStaysInTheWorldAndTheComputerCovenantTakesItsShare)
{
    ActorCovenant* partnersOwn = addCovenant();
    TestPlayer* player = world.addPlayer(home);
    ASSERT_NE(player, nullptr);
    // The player gets a covenant of its own, so the two killers stand on different sides until the
    // adventure links them.
    player->setCovenant(partnersOwn);
    Actor* member = addCreature(10);
    member->setCovenantIndex(covenant->covenantIndex);
    ASSERT_EQ(member->getCovenant(), covenant);

    // Alone: the player's kills leave all, the member's none.
    EXPECT_EQ(player->getSpawnLootInWorldChance(), 1.0f);
    EXPECT_EQ(member->getSpawnLootInWorldChance(), 0.0f);
    // The partnership is stored as an index on both sides. With both set, the two killers share
    // the same chance of 0.5.
    partnersOwn->adventurePartnerIndex = covenant->covenantIndex;
    covenant->adventurePartnerIndex = partnersOwn->covenantIndex;
    EXPECT_EQ(player->getSpawnLootInWorldChance(), 0.5f);
    EXPECT_EQ(member->getSpawnLootInWorldChance(), 0.5f);

    // What a kill left aboard goes to the computer-run covenant, whoever of
    // the two made it.
    const struct {
        const char* killer;
        Entity* by;
    } cases[] = {{"the player", player}, {"the member", member}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.killer);
        Actor* victim = addCreature(10);
        InventoryBase* loot = victim->getInventory();
        ASSERT_NE(loot, nullptr);
        loot->setInventorySize(InventoryGroupIndexLoot, 2);
        ItemBase* dagger = itemOf("WeaponDagger12");
        ASSERT_NE(dagger, nullptr);
        loot->setItem(InventoryGroupIndexLoot, 1, dagger, false, false);
        // This is the path from a kill to the treasury: the killer reports the victim, and during
        // the adventure the computer-run covenant empties its loot, even if the player made the
        // kill.
        c.by->reportToCovenant(victim);
        EXPECT_EQ(loot->getItem(InventoryGroupIndexLoot, 1), nullptr);
        bool stored = false;
        for (int slot = 0; slot < own().getInventorySize(InventoryGroupIndexStash); ++slot)
            stored = stored || own().getItem(InventoryGroupIndexStash, slot) == dagger;
        EXPECT_TRUE(stored);
    }

    // Without the adventure the player's kill keeps its loot where it is.
    partnersOwn->adventurePartnerIndex = -1;
    Actor* victim = addCreature(10);
    InventoryBase* loot = victim->getInventory();
    loot->setInventorySize(InventoryGroupIndexLoot, 1);
    ItemBase* axe = itemOf("WeaponAxe1");
    ASSERT_NE(axe, nullptr);
    loot->setItem(InventoryGroupIndexLoot, 0, axe, false, false);
    player->reportToCovenant(victim);
    EXPECT_EQ(loot->getItem(InventoryGroupIndexLoot, 0), axe);
}

TEST_F(CovenantTreasuryTest, ACapturedShipIsRecycledIntoMineralsAndMoneyAndFadesOut)
{
    auto* planet = new Actor;
    planet->setPosition(home);
    ASSERT_NE(game().getEntityTable().addEntity(planet), -1);
    // The captured ship's minerals need a planet to go to, so a bare actor stands in as the
    // covenant's planet.
    covenant->planets.push_back(planet);
    planet->setStat(StatMinerals, 10);
    Actor* ship = addCreature(20);
    const int worth = game().getCovenantRelations().getShipValue(ship);
    ASSERT_GT(worth, 0);
    // Both shares are rounded up. A ship worth 101 would give 51 minerals, making 61 with the 10
    // already there, and 26 money, making 33 with the 7.
    ScopedValue<float> minerals(gGameRules->raceShipMineralCostMult, 0.5f);
    ScopedValue<float> credits(gGameRules->raceShipCreditsCostMult, 0.25f);
    covenant->setStat(CovenantStatMoney, 7);
    covenant->onEntityCaptured(ship);
    EXPECT_EQ(planet->getStat(StatMinerals), 10 + static_cast<int>(std::ceil(worth * 0.5)));
    EXPECT_EQ(money(), 7 + static_cast<int>(std::ceil(worth * 0.25)));
    // The ship is marked for removal and not deleted on the spot, so it can still be read here.
    EXPECT_TRUE(ship->isBeingRemoved());

    // A destroyed covenant gains nothing; the ship still goes.
    Actor* other = addCreature(20);
    // The expected money is the same as before, so the second ship paid nothing, yet it must still
    // be removed or it would remain without an owner.
    covenant->destroyed = true;
    covenant->onEntityCaptured(other);
    EXPECT_EQ(money(), 7 + static_cast<int>(std::ceil(worth * 0.25)));
    EXPECT_TRUE(other->isBeingRemoved());
    covenant->onEntityCaptured(nullptr);
}

// ---- Guards ----

class GuardPurchaseTest : public CovenantTreasuryTest {
  protected:
    void SetUp() override
    {
        CovenantTreasuryTest::SetUp();
        world.setTownSlots({"VendorGuard"});
        vendor = world.addTownNpc<Vendor>(0, NpcTypeVendorGuard, Position(0, Vector2(300.0f, 300.0f)));
        // The vendor makes its offer for the leader's level, so this level fixes what is for sale.
        leader = addLeader(10);
        // The definition is shared, so its two thresholds are saved here and written back in
        // TearDown.
        savedBoost = definition->minGuardBoost;
        savedIgnore = definition->ignoreMinGuardBoostMult;
        // Any sale makes an upgrade "small"; a small one needs money of at
        // least the new guard's value.
        definition->minGuardBoost = 100.0f;
        definition->ignoreMinGuardBoostMult = 1.0f;
    }
    void TearDown() override
    {
        CovenantTreasuryTest::TearDown();
        definition->minGuardBoost = savedBoost;
        definition->ignoreMinGuardBoostMult = savedIgnore;
    }
    // The value of the guard item the vendor will offer on the next turn
    // step from this seed (the turn's timer draw comes first).
    int nextOfferValue(uint32_t seed)
    {
        setRandomSeed(0, seed);
        // The timer is copied so that the random draw made by its start is used up without
        // starting the covenant's own timer. Without this draw the offer would come from a
        // different point of the random sequence.
        Timer probe = covenant->guardChangeTimer;
        probe.start();
        ItemBase* offer = vendor->createGuardItem(leader->getStat(StatLevel));
        const int value = offer ? offer->getValue(true) : -1;
        delete offer;
        // Seeding again rewinds the sequence, so a caller that acts at once meets the same offer.
        // The result is -1 when the vendor has none.
        setRandomSeed(0, seed);
        return value;
    }

    Vendor* vendor = nullptr;
    Actor* leader = nullptr;
    float savedBoost = 0.0f;
    float savedIgnore = 0.0f;
};

TEST_F(GuardPurchaseTest, AGuardIsBoughtOnlyWhenItIsWorthItAndAffordable)
{
    const uint32_t seed = 4242;
    const int offer = nextOfferValue(seed);
    ASSERT_GT(offer, 0) << "the pack has no guard item for level 10";
    struct Case {
        const char* what;
        int oldValue; // -1: the slot is empty
        int money;
        bool bought;
    };
    // With four working guards the cheapest slot is the one considered; its
    // sale price counts toward the new one.
    const int sale = saleOf(offer - 1);
    ASSERT_GT(sale, 0);
    ASSERT_LT(sale, offer);
    // Suppose the offer is worth 1000 and the old guard sells for 250. In the fourth case, money
    // of 750 plus the sale would cover the price, but a small upgrade asks for 1000 in money alone
    // and is refused. In the last case 1000 is there, and 250 remains after the purchase.
    const Case cases[] = {
        {"an empty slot, money enough", -1, offer, true},
        {"an empty slot, too little money", -1, offer - 1, false},
        {"worth less than the cheapest guard", offer + 1, 1000000, false},
        {"a small upgrade, the sale and money pay but money is short", offer - 1, offer - sale, false},
        {"a small upgrade with money enough", offer - 1, offer, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int slot = 0; slot < Covenant::GuardCount; ++slot) {
            // The guard standing at the post is removed along with its item, so no creature from
            // an earlier case can pass for a new purchase.
            covenant->removeGuard(slot);
            own().deleteItem(InventoryGroupIndexHouse, slot);
            // Slot 2 gets the tested value and the others 100000, so slot 2 is the cheapest. With
            // an empty house the first slot, 0, is filled.
            if (c.oldValue >= 0)
                own().setItem(InventoryGroupIndexHouse, slot, guardItem(slot == 2 ? c.oldValue : 100000), false, false);
        }
        // A turn leaves the timer running even if nothing is bought, so it must be stopped or the
        // next case would be refused for that reason.
        covenant->guardChangeTimer.stop();
        covenant->setStat(CovenantStatMoney, c.money);
        // An income that covers any guard's upkeep.
        covenant->setStat(CovenantStatGuardCosts, -1000000);
        setRandomSeed(0, seed);
        covenant->upgradeGuards(1.0f);
        const ItemBase* now = own().getItem(InventoryGroupIndexHouse, c.oldValue >= 0 ? 2 : 0);
        // The old guards are worth one more or one less than the offer, so equal value identifies
        // the newly bought item.
        EXPECT_EQ(now && now->getValue(true) == offer, c.bought);
        if (c.bought) {
            const int sale = c.oldValue >= 0 ? saleOf(c.oldValue) : 0;
            // The old guard's sale price is added before the new one is paid, and the balance does
            // not go below 0.
            EXPECT_EQ(money(), std::max(0, c.money + sale - offer));
            EXPECT_NE(covenant->getGuard(c.oldValue >= 0 ? 2 : 0), nullptr);
        } else {
            EXPECT_EQ(money(), c.money);
        }
        EXPECT_TRUE(covenant->guardChangeTimer.isActive());
    }
}

TEST_F(GuardPurchaseTest, NothingIsBoughtWhileTheTimerRunsWithoutLeaderOrVendorOrWhenInDebt)
{
    const uint32_t seed = 4242;
    ASSERT_GT(nextOfferValue(seed), 0);
    covenant->setStat(CovenantStatMoney, 100000000);
    covenant->setStat(CovenantStatGuardCosts, -1000000);
    // Every attempt starts from the same seed and looks at slot 0, which stays empty as long as
    // the attempts are refused. The successful last call shows that each obstacle before it, once
    // lifted, was what stood in the way.
    auto tryOnce = [&]() {
        setRandomSeed(0, seed);
        covenant->upgradeGuards(1.0f);
        return own().getItem(InventoryGroupIndexHouse, 0) != nullptr;
    };

    covenant->guardChangeTimer.start(100.0f);
    EXPECT_FALSE(tryOnce()) << "the timer runs";
    covenant->guardChangeTimer.stop();

    // The covenant still holds 100000000 in money, so the refusal comes from its negative income
    // and not from its balance.
    covenant->setStat(CovenantStatGuardCosts, 1000000);
    ASSERT_LT(covenant->getIncome(), 0);
    EXPECT_FALSE(tryOnce()) << "income below 0";
    covenant->setStat(CovenantStatGuardCosts, -1000000);
    // The timer is stopped after an attempt so that the next refusal is not caused by a timer
    // still running.
    covenant->guardChangeTimer.stop();

    vendor->setHealth(0);
    EXPECT_FALSE(tryOnce()) << "the guard vendor is dead";
    vendor->setHealth(10);
    covenant->guardChangeTimer.stop();

    // Clearing the flag leaves the recruit and its creature in place, but the covenant then has no
    // leader to buy for.
    covenant->recruits[0]->hero = false;
    EXPECT_FALSE(tryOnce()) << "no leader";
    covenant->recruits[0]->hero = true;
    covenant->guardChangeTimer.stop();

    EXPECT_TRUE(tryOnce());
}

// ---- Founding ----

TEST_F(CovenantTreasuryTest, TraitsEndWhenNoOtherTraitFits)
{
    ASSERT_GT(gGameRules->getNumCovenantTraits(), 0);
    // Asking for five more traits than the rules contain forces the choice to run out. It must
    // then stop with a single warning instead of looping or repeating a trait.
    ScopedValue<int> wanted(definition->numTraits, gGameRules->getNumCovenantTraits() + 5);
    const int warnings = world.log().count(LogWarningLevel);
    covenant->chooseTraits();
    EXPECT_LT(covenant->getNumTraits(), definition->numTraits);
    EXPECT_EQ(world.log().count(LogWarningLevel), warnings + 1);
    // A set drops duplicates, so equal sizes prove that no trait was chosen twice.
    std::set<const CovenantTrait*> distinct(covenant->traits.begin(), covenant->traits.end());
    EXPECT_EQ(static_cast<int>(distinct.size()), covenant->getNumTraits());
    // The definition's own traits come first, in their order.
    ASSERT_GE(definition->getNumTraitNames(), 1);
    for (int i = 0; i < definition->getNumTraitNames(); ++i)
        EXPECT_EQ(covenant->traits[i], gGameRules->findCovenantTrait(definition->getTraitName(i)));
}

TEST_F(CovenantTreasuryTest, AHomeWithoutALevelDestroysTheNewCovenant)
{
    ActorCovenant* lost = addCovenant();
    // Level -1 is no place in the world, so no lifestone can be set and the covenant ends at once.
    // Its level of 5 is still recorded, so a failed founding does not leave all fields untouched.
    lost->setupInWorld(5, 1, Position(-1, Vector2(0.0f, 0.0f)), false, false);
    EXPECT_TRUE(lost->destroyed);
    EXPECT_EQ(lost->getLifestone(), nullptr);
    EXPECT_EQ(lost->level, 5);
}

TEST_F(CovenantTreasuryTest, EnteringAWorldGivesLevelLifestonePedestalsTraitsAndTimers)
{
    ScopedValue<int> boost(definition->startingLevelBoost, 2);
    ActorCovenant* entered = addCovenant();
    // A level of 0 is raised to 1 before the boost of 2 is added, which gives 3. The second
    // argument becomes the difficulty level.
    entered->setupInWorld(0, 2, home, true, false);
    EXPECT_EQ(entered->level, 3) << "at least 1, plus the boost";
    EXPECT_EQ(entered->difficultyLevel, 2);
    EXPECT_GE(entered->difficultyModifier, definition->minDifficultyModifier);
    EXPECT_LE(entered->difficultyModifier, definition->maxDifficultyModifier);
    ASSERT_NE(entered->getLifestone(), nullptr);
    EXPECT_EQ(entered->getLifestone()->getPosition().level, home.level);
    for (const SafePtr<Entity>& pedestal : entered->pedestals)
        EXPECT_NE(pedestal.get(), nullptr);
    EXPECT_EQ(entered->getNumTraits(), definition->numTraits);
    // These two lists hold one entry for each level of the world, so they can be indexed by level
    // number as soon as the covenant has entered.
    EXPECT_EQ(static_cast<int>(entered->levelsAnnounced.size()), gWorld->getNumLevels());
    EXPECT_EQ(static_cast<int>(entered->exploredCells.size()), gWorld->getNumLevels());
    EXPECT_FLOAT_EQ(entered->attackShipGuardPower, definition->initialDesiredAttackShipGuardPower);
    EXPECT_GT(entered->guardChangeTimer.getMaxTime(), 0.0f);
    EXPECT_EQ(entered->getStat(CovenantStatMoney), 0) << "placed: no start assets";
    // The eight house slots are four for guards, 0 to 3, followed by four for relics, 4 to 7.
    EXPECT_EQ(entered->inventory->getInventorySize(InventoryGroupIndexHouse), 8);
}

TEST_F(CovenantTreasuryTest, StartRelicsAreCappedAtFourAndShownOnThePedestals)
{
    // At 0.1 relics a level, level 100 asks for 10, far more than the four slots. Random items are
    // switched off so that the relics found come from this rule.
    ScopedValue<float> relics(definition->startNumRelicsPerLevel, 0.1f);
    ScopedValue<int> randomItems(definition->startNumRandomItems, 0);
    ActorCovenant* rich = addCovenant();
    // The covenant is founded and not placed, which is what brings the start assets that a placed
    // one goes without.
    rich->setupInWorld(100, 1, home, false, false);
    int shown = 0;
    for (int slot = 4; slot < 8; ++slot) {
        const ItemBase* relic = rich->inventory->getItem(InventoryGroupIndexHouse, slot);
        ASSERT_NE(relic, nullptr) << slot;
        EXPECT_EQ(relic->itemType, ItemTypeRelic);
        // The pedestal index is the house slot minus 4, so slot 7 is shown on display 3.
        shown += rich->relicDisplays[slot - 4] ? 1 : 0;
    }
    EXPECT_EQ(shown, 4);

}

TEST_F(CovenantTreasuryTest, RandomStartItemsComeOnlyFromLevelSix)
{
    // None below level 6; from it on some are stored, learnt or sold.
    ScopedValue<float> relics(definition->startNumRelicsPerLevel, 0.0f);
    ScopedValue<int> randomItems(definition->startNumRandomItems, 8);
    // Money drops are set to 0, so any money the covenant has must come from start items that were
    // sold.
    ScopedValue<float> dropsBase(definition->startMoneyDropsBase, 0.0f);
    ScopedValue<float> dropsPerLevel(definition->startMoneyDropsPerLevel, 0.0f);
    // The crew's start items are not counted: the hero comes without any.
    ScopedValue<Array<DatabaseEntry*>> crewItems(definition->baseStartItem, Array<DatabaseEntry*>());
    for (int level : {5, 6}) {
        ActorCovenant* founded = addCovenant();
        founded->setupInWorld(level, 1, home, false, false);
        int stored = 0;
        for (int slot = 0; slot < founded->inventory->getInventorySize(InventoryGroupIndexStash); ++slot)
            stored += founded->inventory->getItem(InventoryGroupIndexStash, slot) ? 1 : 0;
        // The sum mixes items, technologies and money, since a start item may end as any of these.
        // Its size means nothing; it matters only whether it is 0, as at level 5, or more, as at
        // level 6.
        const int gained = stored + static_cast<int>(founded->technologies.size()) +
                           founded->getStat(CovenantStatMoney);
        if (level < 6)
            EXPECT_EQ(gained, 0) << level;
        else
            EXPECT_GT(gained, 0) << level;
    }
}

} // namespace
