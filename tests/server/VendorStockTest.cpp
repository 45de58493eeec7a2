// A vendor's stock: the slot layouts, the first stocking, restocking,
// following the players' level, thefts, the saved data and the shipped
// vendor content.
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "core/PackedData.h"
#include "rules/MonsterType.h"
#include "server/covenants/ActorCovenant.h"
#include "server/creatures/Actor.h"
#include "shared/items/ItemBase.h"

#include "VendorTestWorld.h"

using vendortests::entry;
using vendortests::VendorTest;

namespace {

// Counts the slots that are of the given kind and also hold an item, so consumables do not disturb
// a count of random items.
int countFilled(const Vendor& vendor, VendorSlotType type)
{
    int count = 0;
    for (int slot = 0; slot < vendor.getNumStockSlots(); ++slot)
        if (vendor.getSlotType(slot) == type && vendor.getStockItem(slot))
            ++count;
    return count;
}

} // namespace

TEST_F(VendorTest, TheThreeLayoutsGiveEachSlotItsKind)
{
    using T = VendorSlotType;
    // The index is the slot number: slot 0 is the health boost and slot 3 the energy boost.
    const T boost[4] = {VendorSlotHealthBoost, VendorSlotThrustBoost, VendorSlotShieldBoost,
                        VendorSlotEnergyBoost};
    struct Case {
        const char* name;
        bool guard;
        bool gambler;
        std::function<T(int)> expected;
    } cases[] = {
        {"ordinary", false, false,
         [&](int s) {
             // The first bound that fits decides. Slot 20 fails s < 4 and s <= 19, passes s <= 21
             // and is open, whereas in the guard layout slot 20 still belongs to the guards.
             return s < 4     ? boost[s]
                    : s <= 19 ? VendorSlotRandom
                    : s <= 21 ? VendorSlotOpen
                    : s <= 23 ? VendorSlotBuyback
                              : VendorSlotMarket;
         }},
        {"gambler", false, true,
         [&](int s) {
             // A gambler has no consumables, so the random slots begin at 0 instead of 4.
             return s <= 19   ? VendorSlotRandom
                    : s <= 21 ? VendorSlotOpen
                    : s <= 23 ? VendorSlotBuyback
                              : VendorSlotMarket;
         }},
        {"guard vendor", true, false,
         [&](int s) { return s <= 20   ? VendorSlotGuard
                             : s <= 22 ? VendorSlotOpen
                                       : VendorSlotBuyback; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vendor->settings.guardVendor = c.guard;
        vendor->settings.gambler = c.gambler;
        // This turns the two flags into slot kinds, so it has to follow any change to them.
        vendor->setUpSlotTypes();
        for (int slot = 0; slot < Vendor::StockSlotCount; ++slot)
            EXPECT_EQ(vendor->getSlotType(slot), c.expected(slot)) << "slot " << slot;
        // The numbers just outside 0 to 24 have no kind and must give VendorSlotNone.
        EXPECT_EQ(vendor->getSlotType(-1), VendorSlotNone);
        EXPECT_EQ(vendor->getSlotType(25), VendorSlotNone);
    }
}

TEST_F(VendorTest, AVendorWithoutCovenantStocksWhenFirstOpenedAtThatPlayersLevel)
{
    struct Case {
        const char* name;
        bool useVendorLevel;
        int expectedLevel;
    } cases[] = {
        {"the customer's level", false, 7},
        {"its own level", true, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a new vendor, because greeting a customer gives it a level and stock for
        // good measure of the next check.
        Vendor* fresh = addVendor(Position(1, Vector2(102.0f, 100.0f)));
        // Level 12 differs from the customer's 7, so the result shows which of the two was used.
        fresh->setStat(StatLevel, 12);
        fresh->settings.useVendorLevel = c.useVendorLevel;
        // Time alone must not stock the vendor: after ten ticks its level is still -1, which marks
        // one not yet opened.
        for (int i = 0; i < 10; ++i)
            world.tick();
        EXPECT_EQ(fresh->getVendorLevel(), -1) << "it waits for a customer";
        EXPECT_EQ(countFilled(*fresh, VendorSlotHealthBoost), 0);

        // This one call sets the level, fills the consumable slots and starts the restock timer.
        fresh->greetCustomer(player);
        EXPECT_EQ(fresh->getVendorLevel(), c.expectedLevel);
        for (int slot = 0; slot < 4; ++slot)
            EXPECT_NE(fresh->getStockItem(slot), nullptr) << "consumable slot " << slot;
        EXPECT_TRUE(fresh->getRestockTimer().isActive());
        game().getEntityTable().removeEntity(fresh, true);
    }
}

TEST_F(VendorTest, ARandomItemLimitOfThreeFillsThreeRandomSlots)
{
    vendor->load(entry("TestVendorLimited"));
    ASSERT_EQ(vendor->getRandomItemLimit(), 3);
    vendor->greetCustomer(player);
    // The ordinary layout has 16 random slots, 4 to 19, so it is the limit and not a lack of room
    // that stops at 3.
    EXPECT_EQ(countFilled(*vendor, VendorSlotRandom), 3);
    // A second stocking has to count the items already there, or the vendor would end up with 6.
    vendor->stockAll();
    EXPECT_EQ(countFilled(*vendor, VendorSlotRandom), 3) << "the limit holds for later stockings too";
    vendor->orderNewItem();
    EXPECT_EQ(countFilled(*vendor, VendorSlotRandom), 3) << "orders need a covenant that takes them";
}

TEST_F(VendorTest, RestockingWithoutSkipChanceNeverRefillsAnEmptySlotButRenewsAConsumable)
{
    vendor->load(entry("TestVendorLimited"));
    vendor->greetCustomer(player);
    int empty = -1;
    // With 3 items in 16 random slots 13 stay empty, so the search finds one. It stops at the
    // first.
    for (int slot = 4; slot <= 19 && empty < 0; ++slot)
        if (!vendor->getStockItem(slot))
            empty = slot;
    ASSERT_GE(empty, 0);
    // Stocking works with chance, so the call is repeated to give a wrong refill twenty openings
    // to show itself.
    for (int i = 0; i < 20; ++i)
        vendor->stockSlot(empty, true, false, false);
    EXPECT_EQ(vendor->getStockItem(empty), nullptr);

    Item* consumable = vendor->getStockItem(0);
    ASSERT_NE(consumable, nullptr);
    // The mark tells the old item from a new one. Comparing addresses would not do, since a new
    // item may be given the address of a deleted one.
    consumable->egoLevel = 99;
    vendor->stockSlot(0, true, false, false);
    ASSERT_NE(vendor->getStockItem(0), nullptr);
    EXPECT_NE(vendor->getStockItem(0)->egoLevel, 99) << "a new item took the slot";
}

TEST_F(VendorTest, ATargetedVendorKeepsItsStockWhileItsTimerAndMarketPaymentsRun)
{
    Covenant* covenant = addCovenant();
    Vendor* trader = addVendor(Position(1, Vector2(101.0f, 101.0f)), covenant);
    trader->load(entry("TestVendorLimited"));
    trader->settings.skipEmptySlotChance = 1.0f;
    trader->greetCustomer(player);
    // Being a player's current target is what has to hold the stock still while the ticks below
    // run.
    player->currentTarget = trader;
    trader->setMarketMoney(10);
    ScopedValue<bool> real(gGameRules->vendorsUseRealMoney, true);
    ScopedValue<float> percent(gGameRules->vendorMarketSellPercent, 0.25f);
    // The pointers are later compared with null only, so nothing is read through them should an
    // item have been replaced. The mark of 77 tells whether the item is still the same.
    std::vector<Item*> before;
    for (int slot = 0; slot < trader->getNumStockSlots(); ++slot) {
        before.push_back(trader->getStockItem(slot));
        if (before.back())
            before.back()->egoLevel = 77;
    }
    // The balance is taken after the first stocking, so that only what happens during the ticks
    // counts.
    const int covenantMoney = covenant->getStat(CovenantStatMoney);

    for (int i = 0; i < 50; ++i)
        world.tick();
    EXPECT_LT(trader->getMarketMoney(), 10);
    // How much is paid out in 50 ticks is left open, but nothing may get lost: if the market money
    // falls from 10 to 6, the covenant must have gained 4.
    EXPECT_EQ(covenant->getStat(CovenantStatMoney) - covenantMoney, 10 - trader->getMarketMoney());
    EXPECT_TRUE(trader->getRestockTimer().isActive());
    for (int slot = 0; slot < trader->getNumStockSlots(); ++slot) {
        Item* now = trader->getStockItem(slot);
        // This works both ways: no full slot may have been emptied and no empty one filled.
        EXPECT_EQ(now != nullptr, before[slot] != nullptr) << "slot " << slot;
        if (now) {
            EXPECT_EQ(now->egoLevel, 77) << "slot " << slot;
        }
    }
}

TEST_F(VendorTest, TheVendorLevelFollowsTheLowestPlayerAndRenewsTheConsumables)
{
    vendor->greetCustomer(player);
    ASSERT_EQ(vendor->getVendorLevel(), 7);
    Item* boost = vendor->getStockItem(0);
    ASSERT_NE(boost, nullptr);
    // The mark shows whether the consumable was replaced when the level changed.
    boost->egoLevel = 55;
    // The player drops from 7 to 3, and a single tick must be enough for the vendor to follow.
    player->setStat(StatLevel, 3);
    world.tick();
    EXPECT_EQ(vendor->getVendorLevel(), 3);
    ASSERT_NE(vendor->getStockItem(0), nullptr);
    EXPECT_NE(vendor->getStockItem(0)->egoLevel, 55);
}

TEST_F(VendorTest, StealingGuardStacksSumsTheirValueWithoutOverflow)
{
    const int slots[3] = {4, 5, 6};
    // Three stacks of a billion units can exceed an int: at a value of 1 each they come to
    // 3000000000, against a limit of 2147483647.
    long long expected = 0;
    for (int slot : slots) {
        Item* guard = make("GuardPirateContract");
        ASSERT_NE(guard, nullptr);
        // The entry and the archetype come from the same monster type and are set before validate
        // and getValue see the item.
        guard->sourceEntry = gGameRules->findMonsterType("MonsterPirateSkiff")->getDatabaseEntry();
        guard->sourceArchetype = gGameRules->findMonsterType("MonsterPirateSkiff")->archetype;
        guard->setStackCount(1000000000);
        guard->validate();
        // The value is read after validate, so it belongs to the item in the state in which it is
        // stocked.
        expected += guard->getValue(true);
        vendor->setStockSlot(slot, guard);
    }
    long long total = 0;
    // Five are asked for, but the result counts what was really taken.
    EXPECT_EQ(vendor->stealRandomItems(5, total), 3) << "only three random slots hold items";
    EXPECT_EQ(total, expected);
    // If both sums had wrapped round in the same way they would still be equal, and this check
    // would catch a negative result.
    EXPECT_GT(total, 0);
    EXPECT_FALSE(vendor->hasItemInStock(entry("GuardPirateContract"), 0));
}

TEST_F(VendorTest, AGamblersStockIsUnidentifiedAnOrdinaryVendorsIdentified)
{
    for (bool gambler : {false, true}) {
        SCOPED_TRACE(gambler ? "gambler" : "ordinary");
        Vendor* fresh = addVendor(Position(1, Vector2(102.0f, 101.0f)));
        fresh->load(entry("TestVendorLimited"));
        // The flag is set after load, so the entry's own setting cannot replace it, and before the
        // greeting, whose stocking goes by it.
        fresh->settings.gambler = gambler;
        fresh->setUpSlotTypes();
        fresh->greetCustomer(player);
        int seen = 0;
        for (int slot = 0; slot < fresh->getNumStockSlots(); ++slot)
            if (const Item* item = fresh->getStockItem(slot)) {
                // Without this count a vendor with no stock at all would pass, as the loop would
                // have checked nothing.
                ++seen;
                EXPECT_EQ(item->identified, !gambler) << "slot " << slot;
            }
        EXPECT_GT(seen, 0);
        game().getEntityTable().removeEntity(fresh, true);
    }
}

TEST_F(VendorTest, ExtraDataRoundTripsAndOldStreamsKeepTheMarketMoney)
{
    vendor->npc = true;
    vendor->setVendorLevel(9);
    vendor->setMarketMoney(55);
    // One item lies in a random slot and one in a buyback slot, so both kinds have to survive the
    // round trip.
    vendor->setStockSlot(4, make("TestVendorStack", 6));
    vendor->setStockSlot(23, make("TestVendorPlain"));
    PackedData data;
    vendor->writeExtraData(data);

    // The stream is written once and the same data is read under three version numbers. From 133
    // on the market money is taken from it, while under 132 the reader keeps the value it had.
    struct Case {
        const char* name;
        int version;
        int marketMoney;
    } cases[] = {
        {"current stream", GameRules::saveVersion, 55},
        {"version 133", 133, 55},
        {"version 132 keeps its value", 132, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vendor copy;
        // The 7 differs from the 55 in the stream, which shows whether the value was read or left
        // alone.
        copy.setMarketMoney(7);
        // Each read leaves the position behind what it has read, so the stream is rewound for the
        // next case.
        data.resetPosition();
        ASSERT_TRUE(copy.readExtraData(data, c.version));
        EXPECT_EQ(copy.getVendorLevel(), 9);
        EXPECT_EQ(copy.getMarketMoney(), c.marketMoney);
        ASSERT_NE(copy.getStockItem(4), nullptr);
        EXPECT_EQ(copy.getStockItem(4)->getDatabaseEntry(), entry("TestVendorStack"));
        EXPECT_EQ(copy.getStockItem(4)->stackCount, 6);
        ASSERT_NE(copy.getStockItem(23), nullptr);
        EXPECT_EQ(copy.getStockItem(23)->getDatabaseEntry(), entry("TestVendorPlain"));
        // Nobody has greeted this copy, so reading the data has to start the timer by itself.
        EXPECT_TRUE(copy.getRestockTimer().isActive());
    }
}

TEST_F(VendorTest, AVendorsSavedStateReadsBackWithItsStockAndLeavesTheStreamAligned)
{
    vendor->npc = true;
    vendor->setVendorLevel(9);
    vendor->setMarketMoney(55);
    vendor->setStockSlot(4, make("TestVendorStack", 6));
    PackedData data;
    vendor->writeState(data);
    // What a world file writes after the vendor.
    data.writeInt(0x5eed, 32);

    Vendor* copy = addVendor(Position(1, Vector2(140.0f, 100.0f)));
    copy->npc = true;
    data.resetPosition();
    ASSERT_TRUE(copy->readState(data, GameRules::saveVersion));
    EXPECT_EQ(data.readInt(32), 0x5eed);
    EXPECT_EQ(copy->getVendorLevel(), 9);
    EXPECT_EQ(copy->getMarketMoney(), 55);
    ASSERT_NE(copy->getStockItem(4), nullptr);
    EXPECT_EQ(copy->getStockItem(4)->getDatabaseEntry(), entry("TestVendorStack"));
    EXPECT_EQ(copy->getStockItem(4)->stackCount, 6);

    // A vendor part that is refused refuses the whole state.
    Vendor* bad = addVendor(Position(1, Vector2(160.0f, 100.0f)));
    bad->npc = true;
    // A negative amount can be set and written; it is the reading side that turns it down.
    bad->setMarketMoney(-1);
    PackedData refused;
    bad->writeState(refused);
    Vendor* reader = addVendor(Position(1, Vector2(180.0f, 100.0f)));
    reader->npc = true;
    reader->setMarketMoney(8);
    refused.resetPosition();
    // The whole state has to report the failure, and the reader keeps its own 8.
    EXPECT_FALSE(reader->readState(refused, GameRules::saveVersion));
    EXPECT_EQ(reader->getMarketMoney(), 8);
}

TEST_F(VendorTest, ExtraDataWithALevelBelowMinusOneOrNegativeMarketMoneyIsRefused)
{
    // In each case only the named field is out of range. Level -1 is allowed, as it marks a vendor
    // not yet opened, so -2 is the first bad one.
    struct Case {
        const char* name;
        int level;
        int marketMoney;
    } cases[] = {
        {"level -2", -2, 5},
        {"market money -1", 4, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vendor bad;
        bad.setVendorLevel(c.level);
        bad.setMarketMoney(c.marketMoney);
        PackedData data;
        bad.writeExtraData(data);
        Vendor copy;
        // The copy starts with values of its own so that a half-finished read would show. In the
        // second case level 4 is valid, yet the copy must stay at 3 because the market money
        // beside it is refused.
        copy.setVendorLevel(3);
        copy.setMarketMoney(8);
        copy.setStockSlot(4, make("TestVendorPlain"));
        data.resetPosition();
        EXPECT_FALSE(copy.readExtraData(data, GameRules::saveVersion));
        EXPECT_EQ(copy.getVendorLevel(), 3);
        EXPECT_EQ(copy.getMarketMoney(), 8);
        EXPECT_NE(copy.getStockItem(4), nullptr) << "the stock stays";
    }
}

// ---- Shipped content ----

TEST_F(VendorTest, TheShippedVendorTypesStateEveryVendorKey)
{
    // These names are looked up letter for letter, so their spelling has to match the keys in the
    // database.
    const char* const keys[] = {"GuardVendor",
                                "Gambler",
                                "ItemChangeTime",
                                "MagicChance",
                                "MinSpread",
                                "MaxSpread",
                                "AboveLevelChance",
                                "AboveLevelSpread",
                                "ClassSkewChance",
                                "VendorRaceSkewChance",
                                "VendorRaceTechSkewChance",
                                "UseVendorLevel",
                                "MaxItemGenerationTries",
                                "AllowWeapons",
                                "AllowArmor",
                                "AllowMisc",
                                "AllowPets",
                                "AllowCrew",
                                "MinGambleSucessChance",
                                "MaxGambleSucessChance",
                                "MaxRandomItemsToGenerate",
                                "MinRandomItemsToGenerate",
                                "ReputationChange",
                                "CanRestock",
                                "SkipEmptySlotChance"};
    // The last three columns are what the vendor must report after taking on the type, so a
    // changed setting in the content shows up here.
    struct Case {
        const char* type;
        bool guard;
        bool gambler;
        bool repairs;
    } cases[] = {
        {"MonsterTownVendorBasic", false, false, false}, {"MonsterFreeTrader", false, false, true},
        {"MonsterVendorGambler", false, true, false},    {"MonsterTownVendorGuard", true, false, false},
        {"MonsterVendorTrainer", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        MonsterType* type = gGameRules->findMonsterType(c.type);
        ASSERT_NE(type, nullptr);
        EXPECT_TRUE(type->vendor);
        // The key itself has to be present, because a value that fell back to a default would not
        // reveal that the entry leaves it out.
        for (const char* key : keys)
            EXPECT_TRUE(type->getDatabaseEntry()->hasKey(key)) << key;
        Vendor* made = addVendor(Position(1, Vector2(103.0f, 100.0f)));
        made->setMonsterType(type, 5, false);
        EXPECT_EQ(made->isGuardVendor(), c.guard);
        EXPECT_EQ(made->isGambler(), c.gambler);
        EXPECT_EQ(made->canRepairItems(), c.repairs);
        // Slot 0 alone tells the three layouts apart: guard, random or health boost.
        EXPECT_EQ(made->getSlotType(0), c.guard     ? VendorSlotGuard
                                        : c.gambler ? VendorSlotRandom
                                                    : VendorSlotHealthBoost);
        game().getEntityTable().removeEntity(made, true);
    }
    MonsterType* trainer = gGameRules->findMonsterType("MonsterVendorTrainer");
    ASSERT_NE(trainer, nullptr);
    Array<String> potential;
    // The entry holds these items as plain names, so a misspelt one would only be noticed when it
    // is looked up. An empty list passes.
    trainer->getDatabaseEntry()->getStringList("PotentialItem", potential);
    for (const String& name : potential)
        EXPECT_NE(gDatabase->findEntry(name), nullptr) << name.c_str();
}

TEST_F(VendorTest, TheGoodsAreOneRunOfSpawnableItemEntries)
{
    DatabaseEntry* first = entry("GoodNonLethalWeaponsMild");
    DatabaseEntry* last = entry("GoodHerbicide");
    ASSERT_TRUE(first && last);
    // If the two were the wrong way round, the loop below would not run once and would check
    // nothing.
    ASSERT_LT(first->getId(), last->getId());
    // Both ends belong to the run. An entry of another type placed between them in the database
    // fails here.
    for (int id = first->getId(); id <= last->getId(); ++id) {
        DatabaseEntry* good = gDatabase->getEntry(id);
        ASSERT_NE(good, nullptr) << id;
        EXPECT_EQ(gDatabase->getEntryType(good), DbTypeItem) << good->getName().c_str();
        // An entry without the key gets 0 and so fails as well.
        EXPECT_GT(good->getFloat("SpawnChance", 0.0f), 0.0f) << good->getName().c_str();
    }
    // A goods order stocks one of them.
    Vendor* trader = addVendor(Position(1, Vector2(101.0f, 102.0f)), addCovenant());
    trader->settings.allowMisc = true;
    trader->setVendorLevel(5);
    // One attempt may leave the slot empty, so up to 20 are made, ending with the first that
    // stocks something.
    for (int i = 0; i < 20 && !trader->getStockItem(4); ++i)
        trader->stockSlot(4, true, true, true);
    ASSERT_NE(trader->getStockItem(4), nullptr);
    const int id = trader->getStockItem(4)->getDatabaseEntry()->getId();
    // Comparing ids is enough to recognise a good only because the loop above has shown that the
    // range holds nothing but items.
    EXPECT_TRUE(id >= first->getId() && id <= last->getId());
}

TEST_F(VendorTest, EveryRaceHiresOutItsOwnCrew)
{
    const int races = gGameRules->getNumCovenantDefinitions();
    ASSERT_GT(races, 0);
    for (int i = 0; i < races; ++i) {
        SCOPED_TRACE(i);
        // Crew entries are numbered like the covenant definitions, from Crew0 up, so a further
        // race needs a further crew entry.
        DatabaseEntry* crew = gDatabase->findEntry(formatString("Crew%d", i));
        ASSERT_NE(crew, nullptr);
        EXPECT_TRUE(crew->getBool("Crew"));
        // The crew names its race as text. That has to lead to an entry, and the entry to a
        // covenant definition; which crew number goes with which race is not checked here.
        DatabaseEntry* race = gDatabase->findEntry(crew->getString("Covenant"));
        ASSERT_NE(race, nullptr);
        EXPECT_NE(gGameRules->findCovenantDefinition(race), nullptr);
    }
    Covenant* covenant = addCovenant("RaceHraskeld");
    Vendor* trader = addVendor(Position(1, Vector2(101.0f, 102.0f)), covenant);
    trader->setVendorLevel(5);
    // The caller owns the item that comes back, so it is held in a unique_ptr.
    std::unique_ptr<ItemBase> crew(trader->createCovenantCrewItem());
    ASSERT_NE(crew, nullptr);
    EXPECT_EQ(crew->covenant, entry("RaceHraskeld"));
    EXPECT_EQ(vendor->createCovenantCrewItem(), nullptr) << "a vendor without covenant hires out nobody";
}

TEST_F(VendorTest, ACompletedTradingPostAmongTheFollowersRaisesMagicFindAndScalesTheRefillChance)
{
    // With an extra chance of 0 or a multiplier of 1 the expected values would be the same with
    // and without a post, and the cases below would prove nothing.
    ASSERT_GT(gGameRules->tradingPostExtraMagicChance, 0);
    ASSERT_NE(gGameRules->tradingPostSkipEmptySlotMult, 1.0f);
    auto* covenant = new ActorCovenant;
    covenant->setDefinition("RaceMeravin");
    world.addCovenant(covenant);
    // The race needs a station of this kind, or no case could find a trading post.
    ASSERT_NE(covenant->getStationEntry(Vendor::tradingPostStationKind), nullptr);

    enum Kind { MoneyStation, FoodStation };
    // The first case meets every condition, and each of the others breaks just one: completed,
    // following this vendor, or of the right kind.
    struct Case {
        const char* name;
        Kind kind;
        bool follower;
        bool building;
        bool post;
    } cases[] = {
        {"a completed trading post", MoneyStation, true, false, true},
        {"a trading post still being built", MoneyStation, true, true, false},
        {"a trading post that follows someone else", MoneyStation, false, false, false},
        {"another kind of station", FoodStation, true, false, false},
    };
    for (const Case& c : cases) {
        // Each case gets its own seller, so the follower of one case does not count for the next.
        Vendor* seller = addVendor(Position(1, Vector2(300.0f, 300.0f)), covenant);
        seller->settings.magicChance = 20;
        seller->settings.skipEmptySlotChance = 0.8f;
        auto* station = new Actor;
        station->setMonsterType(
            gGameRules->findMonsterType(c.kind == MoneyStation ? "StationMeravinMoney" : "StationMeravinFood"), 1,
            false);
        station->setPosition(Position(1, Vector2(330.0f, 300.0f)));
        ASSERT_NE(game().getEntityTable().addEntity(station), -1) << c.name;
        ASSERT_TRUE(station->isStarbase()) << c.name;
        // The station joins the seller's covenant in every case, so in the third one only the
        // missing follower link makes the difference.
        station->setCovenantIndex(covenant->covenantIndex);
        if (c.building) {
            // A station counts as completed until building starts, so this is what makes the
            // second case unfinished.
            station->startBuilding();
            ASSERT_FALSE(station->hasBeenCompleted()) << c.name;
        }
        if (c.follower)
            seller->addFollower(station, -1);

        EXPECT_EQ(seller->hasTradingPost(), c.post) << c.name;
        // The extra chance is added, while the refill chance below is multiplied: an extra of 10
        // would turn 20 into 30, and a multiplier of 0.5 would turn 0.8 into 0.4.
        EXPECT_EQ(seller->getMagicChance(), c.post ? 20 + gGameRules->tradingPostExtraMagicChance : 20) << c.name;
        EXPECT_FLOAT_EQ(seller->getSkipEmptySlotChance(),
                        c.post ? 0.8f * gGameRules->tradingPostSkipEmptySlotMult : 0.8f)
            << c.name;
    }

    // A vendor of no covenant, or of a base covenant, has none.
    EXPECT_FALSE(vendor->hasTradingPost());
    // Without a post the getter returns the plain setting, with nothing added.
    EXPECT_EQ(vendor->getMagicChance(), vendor->settings.magicChance);
}
