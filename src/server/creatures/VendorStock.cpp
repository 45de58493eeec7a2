// The vendor's stock: filling its slots, following the players' level,
// orders, guard and crew items, and thefts from it.
#include <algorithm>
#include <cmath>

#include "assets/Database.h"
#include "core/RandomGenerator.h"
#include "rules/CovenantDefinition.h"
#include "rules/GameEnums.h"
#include "rules/GameRules.h"
#include "rules/MonsterArchetype.h"
#include "rules/MonsterType.h"
#include "server/creatures/Inventory.h"
#include "server/creatures/Player.h"
#include "server/creatures/Vendor.h"
#include "server/entities/CovenantView.h"
#include "server/entities/EntityWorld.h"
#include "server/entities/LootSpawner.h"
#include "server/items/Item.h"
#include "shared/World.h"

namespace {

// A chance of zero or less fails before the roll, so a switched-off chance draws no random number.
bool chanceHolds(float chance)
{
    return chance > 0.0f && chance > randomFloat(1.0f, 0);
}

// The consumable slots' definitions, by slot type 1-8.
const char* consumableName(VendorSlotType type)
{
    switch (type) {
    case VendorSlotHealthPotion:
        return "BasePotionHealth";
    case VendorSlotFood:
        return "BaseFood";
    case VendorSlotManaPotion:
        return "BasePotionMana";
    case VendorSlotDrink:
        return "BaseDrink";
    case VendorSlotHealthBoost:
        return "BaseConsumableHealthBoost";
    case VendorSlotThrustBoost:
        return "BaseConsumableThrustBoost";
    case VendorSlotShieldBoost:
        return "BaseConsumableShieldBoost";
    case VendorSlotEnergyBoost:
        return "BaseConsumableEnergyBoost";
    default:
        return nullptr;
    }
}

// Zero spreads and a zero above-level chance pin the request to the given level, unlike
// randomItemRequest, which passes on the vendor's own spreads and lets the level vary.
RandomItemRequest definitionRequest(int level, DatabaseEntry* definition, int maxRarity, bool allowTechnology)
{
    RandomItemRequest request;
    request.level = level;
    request.minSpread = request.maxSpread = 0;
    request.aboveChance = 0.0f;
    request.aboveBonus = 0;
    request.definition = definition;
    request.startRarity = ItemRarityNormal;
    request.maxRarity = maxRarity;
    request.allowTechnology = allowTechnology;
    return request;
}

// A random item of the vendor's level, magic and spreads.
RandomItemRequest randomItemRequest(const Vendor& vendor)
{
    RandomItemRequest request;
    request.level = vendor.getVendorLevel();
    request.magicFind = vendor.getMagicChance();
    request.minSpread = vendor.settings.minSpread;
    request.maxSpread = vendor.settings.maxSpread;
    request.aboveChance = vendor.settings.aboveLevelChance;
    request.aboveBonus = vendor.settings.aboveLevelSpread;
    return request;
}

} // namespace

// Null also covers an ItemBase in the slot that is not an Item, because the cast fails for it. To
// the callers here such a slot looks empty.
Item* Vendor::getStockItem(int slot) const
{
    if (slot < 0 || slot >= StockSlotCount)
        return nullptr;
    return dynamic_cast<Item*>(inventory->getItem(StockGroup, slot));
}

// The old item goes first, so never pass the item the slot already holds. A null item simply
// empties the slot. For a slot outside the stock nothing happens and the item stays the caller's.
void Vendor::setStockSlot(int slot, ItemBase* item)
{
    if (slot < 0 || slot >= StockSlotCount)
        return;
    inventory->deleteItem(StockGroup, slot);
    if (!item)
        return;
    // A gambler's item keeps the identified flag it came with.
    if (!settings.gambler)
        item->identified = true;
    inventory->setItem(StockGroup, slot, item, false, false);
}

void Vendor::removeStockItem(int slot)
{
    if (slot >= 0 && slot < StockSlotCount)
        inventory->deleteItem(StockGroup, slot);
}

// Fills only the empty slots and keeps what is already there. With restock false, neither the
// refill chance nor canRestock is consulted, but the limit on random items does apply.
void Vendor::stockAll()
{
    for (int slot = 0; slot < StockSlotCount; ++slot)
        if (!getStockItem(slot))
            stockSlot(slot, false, false, false);
    restockTimer.start();
}

void Vendor::greetCustomer(Entity* customer)
{
    // -1 means not yet stocked. The level must be set before stockAll, since guard and random
    // items are made from it. If the first customer is level 12 and useVendorLevel is off, the
    // vendor becomes level 12, and a later customer of level 40 changes nothing here.
    if (vendorLevel == -1) {
        vendorLevel = settings.useVendorLevel || !customer ? getLevel() : customer->getStat(StatLevel);
        stockAll();
    }
    if (customer)
        faceEntity(customer, false);
}

// restock marks a refill after the first stocking, force an order that skips the refill chance and
// the canRestock check, and goods a random slot that must get trade goods. The level used depends
// on the slot's type: vendorLevel for guards and most random items, the lowest player level for
// consumables.
void Vendor::stockSlot(int slot, bool restock, bool force, bool goods)
{
    if (slot < 0 || slot >= StockSlotCount)
        return;
    Item* held = getStockItem(slot);
    // An item an active quest waits for stays where the quest expects it.
    if (held && held->itemType == ItemTypeOther && held->setEgoLevel && gEntityWorld &&
        gEntityWorld->isItemNeededByQuests(held))
        return;
    // Despite its name, the skip chance is the chance that an empty slot is refilled: at 0, an
    // unforced restock leaves every empty slot empty. Occupied slots do not roll and go on to be
    // replaced.
    if (restock && !force && !held && !chanceHolds(getSkipEmptySlotChance()))
        return;
    const int lowest = lowestPlayerLevel();
    const VendorSlotType type = getSlotType(slot);
    switch (type) {
    case VendorSlotGuard:
        // createGuardItem can return null, and then the old guard is deleted and the slot left
        // empty.
        setStockSlot(slot, createGuardItem(vendorLevel));
        break;
    case VendorSlotRandom:
        stockRandomSlot(slot, restock, force, goods);
        break;
    case VendorSlotNone:
        setStockSlot(slot, nullptr);
        break;
    // Stocking neither fills nor clears these slots, so items put there by trading survive a
    // restock.
    case VendorSlotOpen:
    case VendorSlotBuyback:
    case VendorSlotMarket:
        break;
    default: {
        DatabaseEntry* definition = gDatabase ? gDatabase->findEntry(consumableName(type)) : nullptr;
        ItemBase* item = definition && lootSpawner()
                             ? lootSpawner()->createItemFromSpawnList(lowest, definition, 0)
                             : nullptr;
        // Unlike guard and random slots, a consumable slot keeps its old item when no new one
        // could be made.
        if (item)
            setStockSlot(slot, item);
        break;
    }
    }
}

// Every path that gets past the early returns replaces the slot's content, with nothing if no item
// was found. The early returns leave the old item in place.
void Vendor::stockRandomSlot(int slot, bool restock, bool force, bool goods)
{
    // A limit of 0 means no limit. Restocks are not held back by it, though they do raise the
    // counter at the end.
    if (!restock && randomItemLimit != 0 && randomItemsMade >= randomItemLimit)
        return;
    if (restock && !force && !settings.canRestock)
        return;
    // With allowPets the random slots sell guards too. These are not counted towards the limit and
    // are not offered to quests.
    if (settings.allowPets) {
        setStockSlot(slot, createGuardItem(vendorLevel));
        return;
    }
    Player* player = gEntityWorld ? gEntityWorld->getRandomPlayer() : nullptr;
    if (!player || !lootSpawner())
        return;
    ItemBase* chosen = nullptr;
    // A fixed list replaces the whole random search: one name is drawn, goods is ignored and
    // acceptsCandidate is not asked. A name without a database entry leaves the slot empty.
    if (!settings.potentialItems.empty()) {
        const String& name =
            settings.potentialItems[randomInt(static_cast<int>(settings.potentialItems.size()), 0)];
        if (DatabaseEntry* definition = gDatabase ? gDatabase->findEntry(name) : nullptr)
            chosen = lootSpawner()->createRandomItem(
                definitionRequest(vendorLevel, definition, ItemRarityLegendary, true));
    } else {
        // A restock gets a single try, so one rejected candidate already empties the slot. The
        // first stocking may repeat up to maxItemGenerationTries times.
        const int tries = restock ? 1 : settings.maxItemGenerationTries;
        bool ownCrew = false;
        for (int attempt = 0; attempt < tries && !chosen; ++attempt) {
            ItemBase* candidate = makeRandomCandidate(goods, ownCrew);
            ownCrew = false;
            if (!candidate)
                continue;
            const Covenant* covenant = getVendorCovenant();
            // Crew of another covenant is thrown away, and the next try, if there is one, asks for
            // crew of the vendor's own. ownCrew is cleared after each use, so it steers that one
            // try only.
            if (candidate->crew && covenant &&
                candidate->covenant != covenantView(covenant)->getDefinitionEntry()) {
                ownCrew = true;
                delete candidate;
                continue;
            }
            if (!acceptsCandidate(*candidate, player)) {
                delete candidate;
                continue;
            }
            chosen = candidate;
        }
    }
    if (chosen && chosen->maxStack > 1)
        chosen->setStackCount(randomIntRange(1, chosen->maxStack, 0));
    setStockSlot(slot, chosen);
    // The quests are given the slot rather than the item, so the item must be placed first. It is
    // then read back from the slot instead of relying on chosen.
    if (gEntityWorld)
        gEntityWorld->offerVendorItemToQuests(this, StockGroup, slot);
    Item* placed = getStockItem(slot);
    if (placed && !settings.gambler && getPosition().level == 0 && placed->rarity > ItemRarityVeryRare &&
        gEntityWorld)
        gEntityWorld->triggerNpcChat(NpcTypeNone, "GoodItemForSale",
                              formatString("%s %s", placed->getDisplayName(true, false).c_str(),
                                           gEntityWorld->getEntityDisplayName(this).c_str()));
    // Counts completed passes, including those that left the slot empty.
    ++randomItemsMade;
}

// Goods are recognised by id alone: everything between the two named entries, whichever comes
// first. With ids 510 and 480 the draw is made from 480 to 510. A new good must therefore get an
// id inside that range. There is one draw, and hitting a non-item or an entry without a spawn
// chance gives null.
DatabaseEntry* Vendor::pickGoodsDefinition() const
{
    if (!gDatabase)
        return nullptr;
    DatabaseEntry* first = gDatabase->findEntry("GoodNonLethalWeaponsMild");
    DatabaseEntry* last = gDatabase->findEntry("GoodHerbicide");
    if (!first || !last)
        return nullptr;
    const int low = std::min(first->getId(), last->getId());
    const int high = std::max(first->getId(), last->getId());
    DatabaseEntry* picked = gDatabase->getEntry(randomIntRange(low, high, 0));
    if (!picked || gDatabase->getEntryType(picked) != DbTypeItem ||
        picked->getFloat("SpawnChance", 0.0f) <= 0.0f)
        return nullptr;
    return picked;
}

// Tries the sources in order: own crew, goods, the covenant's skewed choices, then a plain random
// item. The caller must have checked lootSpawner() and owns the result. Null counts as a failed
// try.
ItemBase* Vendor::makeRandomCandidate(bool goods, bool ownCrew) const
{
    if (ownCrew)
        return createCovenantCrewItem();
    CovenantView* covenant = covenantView(getVendorCovenant());
    const CovenantDefinition* definition =
        covenant && covenant->isComputerRun() ? covenant->definition : nullptr;
    if (goods || (definition && chanceHolds(definition->vendorGoodsChance))) {
        DatabaseEntry* entry = pickGoodsDefinition();
        if (!entry)
            return nullptr;
        // Ordered goods use the world's highest monster level, while goods that come up by chance
        // use the vendor level.
        const int level = goods && gWorld ? gWorld->getMaxMonsterLevel() : vendorLevel;
        return lootSpawner()->createRandomItem(definitionRequest(level, entry, ItemRarityNormal, false));
    }
    ItemBase* item = nullptr;
    if (definition) {
        DatabaseEntry* skewed = nullptr;
        // The second chance is rolled only when the first fails. With 0.2 for technology and 0.5
        // for race, the race skew comes up in 0.8 * 0.5 = 0.4 of the cases.
        if (chanceHolds(settings.vendorRaceTechSkewChance))
            skewed = covenant->getRandomResearchTech();
        else if (chanceHolds(settings.vendorRaceSkewChance))
            skewed = covenant->getRandomVendorItemSkew();
        if (skewed)
            item = lootSpawner()->createItemFromSpawnList(
                vendorLevel, skewed,
                lootSpawner()->rollItemRarity(getMagicChance(), ItemRarityNormal, ItemRarityLegendary));
    }
    // Without a skewed entry, or when nothing could be made from it, the plain random item below
    // takes over.
    if (item)
        return item;
    return lootSpawner()->createRandomItem(randomItemRequest(*this));
}

// The player is the random one stockRandomSlot drew, not necessarily whoever is trading. Misc
// covers whatever is not weapon, armor, shield or crew.
bool Vendor::acceptsCandidate(const ItemBase& item, Sentient* player) const
{
    const bool weapon = item.isWeapon();
    const bool armor = item.isArmor() || item.isShield();
    bool allowed = (settings.allowWeapons && weapon) || (settings.allowArmor && armor) ||
                   (settings.allowCrew && item.crew) ||
                   (settings.allowMisc && !weapon && !armor && !item.crew);
    // Either list can admit an item whose category flag is off, but the last line's conditions
    // still apply to it.
    if (settings.allowedItemTypes.find(item.itemType) != -1 ||
        settings.allowedItemRequirements.find(item.requirement) != -1)
        allowed = true;
    if (settings.allowedItemTypes.find(ItemTypePotion) != -1 && item.itemType == ItemTypeOther &&
        item.canBeFilled)
        allowed = true;
    // Skewed away from what the customer could use himself.
    if (player && settings.classSkewChance > 0.0f && item.meetsRequirements(player, true) &&
        chanceHolds(settings.classSkewChance))
        return false;
    return allowed && item.canSpawnOnVendor && item.getValue(true) >= 1 && !item.noBuy;
}

bool Vendor::stockItem(DatabaseEntry* definition, int level, bool setEgoLevel)
{
    if (!definition || !lootSpawner())
        return false;
    // Resolved before use, because the level goes into the request and, with setEgoLevel, into the
    // item as well.
    if (level < 0)
        level = vendorLevel;
    ItemBase* item =
        lootSpawner()->createRandomItem(definitionRequest(level, definition, ItemRarityLegendary, true));
    if (!item)
        return false;
    if (auto* made = dynamic_cast<Item*>(item))
        made->repairFully(nullptr);
    if (setEgoLevel)
        item->egoLevel = level;
    int target = -1;
    for (int slot = 0; slot < StockSlotCount && target < 0; ++slot)
        if (getSlotType(slot) == VendorSlotRandom && !getStockItem(slot))
            target = slot;
    // With no empty random slot left, the new item displaces another, which setStockSlot deletes.
    if (target < 0)
        target = randomIntRange(4, 15, 0);
    setStockSlot(target, item);
    return true;
}

// A higher level also counts: asked for level 8, an item of level 10 from the same definition is a
// match.
bool Vendor::hasItemInStock(const DatabaseEntry* definition, int level) const
{
    for (int slot = 0; slot < StockSlotCount; ++slot) {
        const Item* item = getStockItem(slot);
        if (item && item->getDatabaseEntry() == definition && item->level >= level)
            return true;
    }
    return false;
}

// The first slot of the type decides, so the result is null when that slot is empty, even if a
// later one of the type is filled.
Item* Vendor::getStockItemOfType(VendorSlotType type) const
{
    for (int slot = 0; slot < StockSlotCount; ++slot)
        if (getSlotType(slot) == type)
            return getStockItem(slot);
    return nullptr;
}

// Not const: asking a vendor nobody has met yet fixes its level and stocks it first. With
// allowPets the answer is false, since its random slots hold guards.
bool Vendor::hasRandomStock()
{
    if (vendorLevel == -1 && gEntityWorld)
        greetCustomer(gEntityWorld->getRandomPlayer());
    if (!isAlive() || settings.allowPets)
        return false;
    for (int slot = 0; slot < StockSlotCount; ++slot)
        if (getSlotType(slot) == VendorSlotRandom && getStockItem(slot))
            return true;
    return false;
}

// Adds to totalValue without resetting it, so the caller sets the starting sum. Asked for 5 items
// with 3 in stock, it takes 3 and returns 3.
int Vendor::stealRandomItems(int count, long long& totalValue)
{
    int stolen = 0;
    for (int i = 0; i < count; ++i) {
        // Rebuilt each round, because the slot just robbed is empty now and must not be drawn
        // again.
        Array<int> occupied;
        for (int slot = 0; slot < StockSlotCount; ++slot)
            if (getSlotType(slot) == VendorSlotRandom && getStockItem(slot))
                occupied.push_back(slot);
        if (occupied.empty())
            break;
        const int slot = occupied[randomInt(static_cast<int>(occupied.size()), 0)];
        // The value has to be read before the removal, which deletes the item.
        totalValue += getStockItem(slot)->getValue(true);
        removeStockItem(slot);
        ++stolen;
    }
    return stolen;
}

// A trading post is a completed station of the computer-run covenant's
// money kind among the vendor's followers.
bool Vendor::hasTradingPost() const
{
    return hasStarbaseOfKind(tradingPostStationKind, true);
}

int Vendor::getMagicChance() const
{
    if (gGameRules && hasTradingPost())
        return settings.magicChance + gGameRules->tradingPostExtraMagicChance;
    return settings.magicChance;
}

float Vendor::getSkipEmptySlotChance() const
{
    if (gGameRules && hasTradingPost())
        return settings.skipEmptySlotChance * gGameRules->tradingPostSkipEmptySlotMult;
    return settings.skipEmptySlotChance;
}

ItemBase* Vendor::createGuardItem(int level) const
{
    if (!gGameRules)
        return nullptr;
    const int start = gWorld ? gWorld->getMinMonsterLevel() : 1;
    // The window runs from 10 below the level to 5 above, never starting under the world's lowest
    // monster level. Level 20 in a world starting at 1 gives 10 to 25, and level 3 gives 1 to 8.
    // If the world starts at 30 and the level is 12, the upper end is raised too, giving 30 to 30
    // rather than an inverted range.
    const int low = std::max(start, level - 10);
    const int high = std::max(level + 5, low);
    Array<MonsterType*> types;
    gGameRules->collectMonsterTypes(0, types, low, high);
    Array<MonsterType*> normal;
    for (MonsterType* type : types)
        if (type->rarity == MonsterRarityNormal && type->archetype && type->archetype->guardItem)
            normal.push_back(type);
    if (normal.empty())
        return nullptr;
    MonsterType* type = normal[randomInt(static_cast<int>(normal.size()), 0)];
    ItemBase* item = LootSpawner::newItem(type->archetype->guardItem);
    if (!item)
        return nullptr;
    // The item comes from the archetype's shared guard definition, so these two fields are what
    // tie it to the particular monster type drawn.
    item->sourceEntry = type->getDatabaseEntry();
    item->sourceArchetype = type->archetype;
    item->setStackCount(1000000000);
    item->validate();
    return item;
}

ItemBase* Vendor::createCovenantCrewItem() const
{
    const Covenant* covenant = getVendorCovenant();
    if (!covenant || !gDatabase || !gGameRules || !lootSpawner())
        return nullptr;
    const int count = gGameRules->getNumCovenantDefinitions();
    for (int i = 0; i < count; ++i) {
        // The entries are numbered from Crew0 without gaps: the first missing number ends the
        // search with null. Only the first covenant an entry lists is compared.
        DatabaseEntry* entry = gDatabase->findEntry(formatString("Crew%d", i));
        if (!entry)
            return nullptr;
        DatabaseEntry* race = nullptr;
        Array<DatabaseEntry*> races;
        entry->getEntryList("Covenant", races);
        if (!races.empty())
            race = races[0];
        if (!race || race != covenantView(covenant)->getDefinitionEntry())
            continue;
        RandomItemRequest request = randomItemRequest(*this);
        request.definition = entry;
        return lootSpawner()->createRandomItem(request);
    }
    return nullptr;
}

// The pattern only supplies the definition and is neither consumed nor changed. When no item can
// be made, the slot keeps its old one.
bool Vendor::customOrder(ItemBase* pattern, Sentient* buyer)
{
    if (!pattern || !buyer || !canCustomOrder() || !gGameRules || !lootSpawner())
        return false;
    // The upper bound is 25 - 6 = 19, which stays below the buyback slots 22 and 23.
    const int slot = randomIntRange(4, StockSlotCount - 6, 0);
    DatabaseEntry* entry = pattern->getDatabaseEntry();
    if (!entry)
        return false;
    auto* base = const_cast<DatabaseEntry*>(entry->getGroupRoot(true));
    // The order must match the stats counted up from StatStrength, because index i serves both.
    static const char* const attributes[ItemBase::attributeCount] = {"Strength",     "Dexterity", "Vitality",
                                                                     "Intelligence", "Spirit",    "Captain"};
    // Starts at the highest level and is lowered by each limit in turn. With 2 strength per level
    // and 45 strength the cap is floor(22.5) = 22, and with 3 dexterity per level and 60 dexterity
    // it drops to 20.
    int level = gGameRules->maxLevel;
    bool anyAttribute = false;
    for (int i = 0; i < ItemBase::attributeCount; ++i) {
        const float perLevel = base->getFloat(String(attributes[i]) + "ReqPerLevel", 0.0f);
        if (perLevel <= 0.0f)
            continue;
        anyAttribute = true;
        const int attribute = buyer->getStat(static_cast<CharacterStat>(StatStrength + i));
        level = std::min(level, static_cast<int>(std::floor(attribute / perLevel)));
    }
    // Without an attribute requirement nothing has lowered the level yet, so the buyer's own level
    // becomes the limit.
    if (base->hasKey("LevelRequirement") || !anyAttribute)
        level = std::min(level, buyer->getStat(StatLevel));
    // The last cap uses the vendor's own level, not vendorLevel: at level 15 with a boost of 3,
    // the 20 from above becomes 18.
    level = std::min(level, getLevel() + gGameRules->customOrderVendorLevelBoost);
    ItemBase* item = lootSpawner()->createItemFromSpawnList(
        level, base, lootSpawner()->rollItemRarity(getMagicChance(), ItemRarityNormal, ItemRarityLegendary));
    if (!item)
        return false;
    setStockSlot(slot, item);
    if (gEntityWorld)
        gEntityWorld->offerVendorItemToQuests(this, StockGroup, slot);
    return true;
}

void Vendor::orderNewItem()
{
    // Forced, so the order works even for a vendor that cannot restock by itself, and the old item
    // is replaced. A slot holding an item a quest needs stays as it is.
    if (canOrderNewItem())
        stockSlot(randomIntRange(4, StockSlotCount - 6, 0), true, true, false);
}

void Vendor::orderNewGoodsItem()
{
    // Differs from orderNewItem in the last flag, which makes a random slot try trade goods only.
    // The flag has no effect on other slot types.
    if (canOrderNewGoodsItem())
        stockSlot(randomIntRange(4, StockSlotCount - 6, 0), true, true, true);
}
