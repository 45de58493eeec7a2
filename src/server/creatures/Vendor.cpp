// The vendor's set-up from its entry, its think, its saved data and what its
// covenant lets it offer.
#include "server/creatures/Vendor.h"

#include <algorithm>

#include "assets/Database.h"
#include "assets/EntryFields.h"
#include "core/LogSystem.h"
#include "core/PackedData.h"
#include "core/RandomGenerator.h"
#include "rules/CovenantDefinition.h"
#include "rules/GameEnums.h"
#include "rules/GameRules.h"
#include "rules/MonsterArchetype.h"
#include "server/creatures/Inventory.h"
#include "server/entities/CovenantView.h"
#include "server/entities/EntityWorld.h"
#include "server/items/Item.h"

namespace {

// The save version from which the market money is stored.
const int MarketMoneyVersion = 133;

} // namespace

// Sizes the stock and lays out the slot types from the default settings, so getSlotType has
// answers before an entry is loaded. load lays them out again from the entry. The restock timer
// joins the vendor's timer list here.
Vendor::Vendor() : slotTypes(StockSlotCount, VendorSlotNone)
{
    inventory->setInventorySize(StockGroup, StockSlotCount);
    timers.add(&restockTimer);
    setUpSlotTypes();
}

Vendor::~Vendor()
{
    // Goes through all StockSlotCount slots, filled or not, which is one reason the readers below
    // bring a loaded stock back to that size.
    for (int slot = 0; slot < StockSlotCount; ++slot)
        inventory->deleteItem(StockGroup, slot);
}

void Vendor::processDatabaseEntry(DatabaseEntry* entry)
{
    Actor::processDatabaseEntry(entry);
    load(entry);
}

namespace {

// Pairs the keys of the database entry with the settings they fill. The keys must match the data
// letter for letter, MinGambleSucessChance included. Values that need converting or a roll are
// read in load instead.
const EntryField<Vendor::Settings> vendorFields[] = {
    field::flag("GuardVendor", &Vendor::Settings::guardVendor),
    field::flag("Gambler", &Vendor::Settings::gambler),
    field::integer("MagicChance", &Vendor::Settings::magicChance),
    field::integer("MinSpread", &Vendor::Settings::minSpread),
    field::integer("MaxSpread", &Vendor::Settings::maxSpread),
    field::real("AboveLevelChance", &Vendor::Settings::aboveLevelChance),
    field::integer("AboveLevelSpread", &Vendor::Settings::aboveLevelSpread),
    field::real("ClassSkewChance", &Vendor::Settings::classSkewChance),
    field::real("VendorRaceSkewChance", &Vendor::Settings::vendorRaceSkewChance),
    field::real("VendorRaceTechSkewChance", &Vendor::Settings::vendorRaceTechSkewChance),
    field::flag("UseVendorLevel", &Vendor::Settings::useVendorLevel),
    field::integer("MaxItemGenerationTries", &Vendor::Settings::maxItemGenerationTries),
    field::flag("AllowWeapons", &Vendor::Settings::allowWeapons),
    field::flag("AllowArmor", &Vendor::Settings::allowArmor),
    field::flag("AllowMisc", &Vendor::Settings::allowMisc),
    field::flag("AllowPets", &Vendor::Settings::allowPets),
    field::flag("AllowCrew", &Vendor::Settings::allowCrew),
    field::real("MinGambleSucessChance", &Vendor::Settings::minGambleSuccessChance),
    field::real("MaxGambleSucessChance", &Vendor::Settings::maxGambleSuccessChance),
    field::integer("ReputationChange", &Vendor::Settings::reputationChange),
    field::list("PotentialItem", &Vendor::Settings::potentialItems),
    field::flag("CanRestock", &Vendor::Settings::canRestock),
    field::real("SkipEmptySlotChance", &Vendor::Settings::skipEmptySlotChance),
};

} // namespace

void Vendor::load(DatabaseEntry* entry)
{
    if (!entry)
        return;
    readEntryFields(entry, settings, vendorFields);
    restockTimer.setTime(entry->getFloat("ItemChangeTime", 0.0f));
    const int maxRandom = entry->getInt("MaxRandomItemsToGenerate", 0);
    const int minRandom = entry->getInt("MinRandomItemsToGenerate", 0);
    // The upper bound is raised to the lower one if it is smaller: a minimum of 5 with a maximum
    // of 3 gives 5. The limit is rolled once per load, not per restock.
    randomItemLimit = randomIntRange(minRandom, std::max(minRandom, maxRandom), 0);
    Array<String> names;
    // Cleared first, so loading an entry again replaces the list and does not extend it.
    settings.allowedItemTypes.clear();
    entry->getStringList("AllowItemType", names);
    for (const String& name : names) {
        const int type = itemTypeNameToNum(name);
        // A name that is not known gives a negative number. It is logged and left out, and the
        // remaining names still count.
        if (type >= 0)
            settings.allowedItemTypes.push_back(type);
        else
            logWarning(formatString("Vendor %s: unknown AllowItemType %s\n", entry->getName().c_str(),
                                    name.c_str()));
    }
    settings.allowedItemRequirements.clear();
    entry->getStringList("AllowItemRequirement", names);
    for (const String& name : names) {
        const int requirement = itemRequirementNameToNum(name);
        if (requirement >= 0)
            settings.allowedItemRequirements.push_back(requirement);
        else
            logWarning(formatString("Vendor %s: unknown AllowItemRequirement %s\n", entry->getName().c_str(),
                                    name.c_str()));
    }
    // Has to follow the reading of the settings, since guardVendor and gambler decide the layout.
    setUpSlotTypes();
}

void Vendor::setUpSlotTypes()
{
    // The last slots are counted back from the end. If n were 20, a guard vendor would have guard
    // slots 0 to 15, open slots 16 and 17 and buyback slots 18 and 19. Another vendor would have
    // its first four, then random slots 4 to 14, open 15 and 16, buyback 17 and 18, and the market
    // slot 19. The second layout needs at least 9 slots, or the open ones would overwrite the
    // first four.
    const int n = StockSlotCount;
    slotTypes.assign(n, VendorSlotNone);
    if (settings.guardVendor) {
        for (int slot = 0; slot <= n - 5; ++slot)
            slotTypes[slot] = VendorSlotGuard;
        slotTypes[n - 4] = slotTypes[n - 3] = VendorSlotOpen;
        slotTypes[n - 2] = slotTypes[n - 1] = VendorSlotBuyback;
        return;
    }
    const VendorSlotType boosts[4] = {VendorSlotHealthBoost, VendorSlotThrustBoost, VendorSlotShieldBoost,
                                      VendorSlotEnergyBoost};
    // A gambler gives up the four fixed boosts for random goods.
    for (int slot = 0; slot < 4; ++slot)
        slotTypes[slot] = settings.gambler ? VendorSlotRandom : boosts[slot];
    for (int slot = 4; slot <= n - 6; ++slot)
        slotTypes[slot] = VendorSlotRandom;
    slotTypes[n - 5] = slotTypes[n - 4] = VendorSlotOpen;
    slotTypes[n - 3] = slotTypes[n - 2] = VendorSlotBuyback;
    slotTypes[n - 1] = VendorSlotMarket;
}

VendorSlotType Vendor::getSlotType(int slot) const
{
    // An index outside the stock is answered with VendorSlotNone, so callers may pass any number.
    return slot >= 0 && slot < StockSlotCount ? slotTypes[slot] : VendorSlotNone;
}

bool Vendor::needToSitStillTemporarily() const
{
    // True while a player has this vendor targeted, the same test that holds back the timed
    // restock in think.
    return gEntityWorld && gEntityWorld->isAnyPlayerTargeting(this);
}

void Vendor::think(float dt)
{
    Actor::think(dt);
    EntityWorld* world = gEntityWorld;
    // Tested after the actor's think, so a vendor that is not, or no longer, registered under its
    // own number does no stocking.
    if (!world || world->getEntity(getEntityNumber()) != this)
        return;
    // A vendorLevel of -1 means not yet stocked. The first stocking here is for covenant vendors
    // that use their own level, and it waits until a player is in the world. Setting the level
    // keeps the next frame from doing it again.
    if (getCovenant() && vendorLevel == -1 && settings.useVendorLevel && world->hasPlayers()) {
        vendorLevel = getLevel();
        stockAll();
    }
    // Vendors that were not stocked above stop here until their level is set elsewhere.
    if (vendorLevel == -1)
        return;
    const int wanted = settings.useVendorLevel ? getLevel() : lowestPlayerLevel();
    // A change of level renews the first four slots at once and leaves the others to the timer.
    // Guard vendors are passed over, since their first slots hold guards and not boosts.
    if (wanted != vendorLevel) {
        vendorLevel = wanted;
        if (!settings.guardVendor)
            for (int slot = 0; slot < 4; ++slot)
                stockSlot(slot, false, false, false);
    }
    if (restockTimer.isDone()) {
        // Started again before anything else, so a restock skipped because a player is watching is
        // not made up for but waits a full period. The market money is paid either way.
        restockTimer.start();
        payMarketMoney();
        // Nothing changes under a customer's eyes.
        if (!world->isAnyPlayerTargeting(this))
            stockSlot(randomInt(StockSlotCount, 0), true, false, false);
    }
}

// Gives 0 without a world or players. think treats that like any other level, so a vendor that
// follows the players sees its level change when the last one leaves.
int Vendor::lowestPlayerLevel() const
{
    const EntityWorld* world = gEntityWorld;
    if (!world || !world->hasPlayers())
        return 0;
    int lowest = 0;
    world->getPlayerLevels(&lowest, nullptr, nullptr, nullptr);
    return lowest;
}

// ---- Money ----

Covenant* Vendor::getVendorCovenant() const
{
    return getCovenant();
}

void Vendor::addMoney(int amount)
{
    // With real money switched off, or an amount of 0 or less, nothing is recorded anywhere.
    if (!gGameRules || !gGameRules->vendorsUseRealMoney || amount <= 0)
        return;
    if (Covenant* covenant = getVendorCovenant()) {
        // Money goes to the covenant when there is one, and to the vendor itself otherwise. The
        // sum is made in 64 bits and capped: 900 plus 200 under a maxMoney of 1000 gives 1000.
        const long long sum =
            static_cast<long long>(covenantView(covenant)->getStat(CovenantStatMoney)) + amount;
        covenantView(covenant)->setStat(CovenantStatMoney,
                                        static_cast<int>(std::min<long long>(sum, gGameRules->maxMoney)));
        return;
    }
    Actor::addMoney(amount);
}

// ---- Saved data ----

void Vendor::writeExtraData(PackedData& data)
{
    // The order of these writes is the saved format, and readVendorPart reads level, stock and
    // money in the same order. A new value needs a version test there, as the market money has, so
    // that older saves can still be read.
    Actor::writeExtraData(data);
    data.writeInt(vendorLevel, 32);
    inventory->writeData(data);
    data.writeInt(marketMoney, 32);
}

bool Vendor::readState(PackedData& data, int version)
{
    // The readExtraData without a version has no other way to learn it, so the version is kept
    // here while the actor reads, and set back to 0 afterwards.
    readingVersion = version;
    // Drops anything left by an earlier read, so that a part found after the actor's read comes
    // from this one.
    savedPart.reset();
    const bool read = Actor::readState(data, version);
    readingVersion = 0;
    // The actor's block placed the stock's first copy; the vendor's own
    // copy and values follow it.
    if (read && savedPart) {
        // Level, stock and market money are taken over here, once the whole read has succeeded.
        // After a failure the values in savedPart are dropped.
        vendorLevel = savedPart->level;
        inventory->swapContents(savedPart->stock);
        // A save may hold a stock of another size. The slot types, the layout and the destructor
        // count on StockSlotCount slots.
        if (inventory->getInventorySize(StockGroup) != StockSlotCount)
            inventory->setInventorySize(StockGroup, StockSlotCount);
        marketMoney = savedPart->money;
        // The restock period begins anew after loading.
        restockTimer.start();
    }
    savedPart.reset();
    return read;
}

bool Vendor::readKindExtraData(PackedData& data, int version)
{
    // Reads into savedPart and not into the vendor, because a later part of the record can still
    // fail. readState takes the values over, and on a refusal the reset below leaves it nothing to
    // take.
    savedPart = std::make_unique<SavedVendorPart>(this);
    if (readVendorPart(data, version, savedPart->stock, savedPart->level, savedPart->money))
        return true;
    logWarning(formatString("Vendor %d: refused saved data (level %d, market money %d)\n", getEntityNumber(),
                            savedPart->level, savedPart->money));
    savedPart.reset();
    return false;
}

bool Vendor::readExtraData(PackedData& data)
{
    // Outside readState the version is 0, and the data is taken to be in the current save version.
    return readExtraData(data, readingVersion > 0 ? readingVersion : GameRules::saveVersion);
}

// The vendor's part after the actor's: its level, the stock and (from
// version 133) the market money. False for a short or bad record.
bool Vendor::readVendorPart(PackedData& data, int version, Inventory& items, int& level, int& money)
{
    level = data.readInt(32);
    // A failed read of the level stops here, before the stock is read from bad data.
    if (data.hasFailed() || !items.readData(data, false, true, version))
        return false;
    // Records older than the market money keep the vendor's present amount: version 132 leaves it
    // as it is, version 133 reads it.
    money = marketMoney;
    if (version >= MarketMoneyVersion)
        money = data.readInt(32);
    // The last read is checked here too. A level of -1 is valid, as it stands for a vendor not yet
    // stocked, but anything lower and negative money are refused.
    return !data.hasFailed() && level >= -1 && money >= 0;
}

bool Vendor::readExtraData(PackedData& data, int version)
{
    // A trial read first: a refused record changes nothing, not even the
    // actor's part read before the vendor's.
    {
        // The trial works on a copy of the data, a scratch actor and a local inventory, so the
        // real read below starts from the same place.
        PackedData trial(data);
        Actor scratch;
        Inventory items(this);
        int level = 0;
        int money = 0;
        if (!scratch.Actor::readExtraData(trial) || !readVendorPart(trial, version, items, level, money)) {
            logWarning(formatString("Vendor %d: refused saved data (level %d, market money %d)\n",
                                    getEntityNumber(), level, money));
            // The failure happened in the copy, so the caller's data has to be marked as well.
            data.markFailed();
            return false;
        }
    }
    // The same bytes are read again, now into this actor. The vendor's own values still go through
    // locals and are assigned after the last check.
    if (!Actor::readExtraData(data))
        return false;
    Inventory items(this);
    int level = 0;
    int money = 0;
    if (!readVendorPart(data, version, items, level, money))
        return false;
    vendorLevel = level;
    // After the swap the local inventory holds the former stock until the method returns.
    inventory->swapContents(items);
    if (inventory->getInventorySize(StockGroup) != StockSlotCount)
        inventory->setInventorySize(StockGroup, StockSlotCount);
    marketMoney = money;
    restockTimer.start();
    return true;
}

// ---- Capabilities ----

namespace {

// Null both without a covenant and for one without a definition. The questions below treat the two
// alike and answer no.
const CovenantDefinition* definitionOf(const Covenant* covenant)
{
    return covenant ? covenantView(covenant)->definition : nullptr;
}

} // namespace

bool Vendor::canGambleHere() const
{
    // A vendor set up as a gambler needs no covenant for this. Others depend on their covenant's
    // definition.
    if (settings.gambler)
        return true;
    const CovenantDefinition* definition = definitionOf(getVendorCovenant());
    return definition && definition->canGamble;
}

bool Vendor::canReducePowerLoad() const
{
    // No setting of the vendor itself counts here, nor in the covenant questions that follow down
    // to canRetrain, so a vendor without a covenant offers none of these services.
    const CovenantDefinition* definition = definitionOf(getVendorCovenant());
    return definition && definition->canReducePowerLoad;
}

bool Vendor::canEnhanceItem() const
{
    const CovenantDefinition* definition = definitionOf(getVendorCovenant());
    return definition && definition->canEnhanceItem;
}

bool Vendor::canIncreaseDurability() const
{
    const CovenantDefinition* definition = definitionOf(getVendorCovenant());
    return definition && definition->canIncreaseDurability;
}

bool Vendor::canCustomOrder() const
{
    const CovenantDefinition* definition = definitionOf(getVendorCovenant());
    return definition && definition->canCustomOrder;
}

bool Vendor::canOrderNewItem() const
{
    const CovenantDefinition* definition = definitionOf(getVendorCovenant());
    return definition && definition->canOrderNewItem;
}

bool Vendor::canOrderNewGoodsItem() const
{
    const CovenantDefinition* definition = definitionOf(getVendorCovenant());
    return definition && definition->canOrderNewGoodsItem;
}

bool Vendor::canRetrain() const
{
    const CovenantDefinition* definition = definitionOf(getVendorCovenant());
    return definition && definition->canRetrain;
}

bool Vendor::canRepairItems() const
{
    // Decided by the archetype and not by the covenant, so a vendor without a covenant can still
    // repair.
    return archetype && archetype->canRepairItems;
}

float Vendor::getRepairCostMult() const
{
    // Three cases are kept apart: no covenant gives the neutral factor 1.0, a covenant without a
    // definition gives 0.0, and otherwise the definition's own factor is used. This is why it does
    // not go through definitionOf, which would merge the first two.
    const CovenantView* covenant = covenantView(getVendorCovenant());
    if (!covenant)
        return 1.0f;
    return covenant->definition ? covenant->definition->repairCostMult : 0.0f;
}
