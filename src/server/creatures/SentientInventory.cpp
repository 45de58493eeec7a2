// The sentient's inventory and equipment operations, gifts of items, its
// money, gold theft and the choice of its hull with the upgrade
// announcement.
#include <algorithm>
#include <climits>
#include <cstdint>

#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
#include "core/Money.h"
#include "rules/CharacterClass.h"
#include "rules/GameRules.h"
#include "rules/Hull.h"
#include "rules/StatNames.h"
#include "server/Systems.h"
#include "server/creatures/Inventory.h"
#include "server/creatures/Player.h"
#include "server/creatures/Sentient.h"
#include "server/creatures/Vendor.h"
#include "server/entities/ItemGround.h"
#include "server/items/Item.h"
#include "shared/items/ItemBase.h"
#include "server/entities/EntityWorld.h"
#include "server/entities/LootSpawner.h"

namespace {

const int equipmentGroup = InventoryGroupIndexEquipment;
const int mainGroup = InventoryGroupIndexMain;

// Holds a 64-bit result at the int limits, so a balance that overshoots stays at INT_MAX instead
// of wrapping round to a negative sum.
int clampToInt(int64_t value)
{
    return static_cast<int>(std::max<int64_t>(INT_MIN, std::min<int64_t>(INT_MAX, value)));
}

// Does nothing unless the sentient is a Player and a world exists, so callers may pass any
// sentient, such as a theft victim, without testing its kind.
void sendToOwnPlayer(Sentient* sentient, const String& text, int type, bool quiet)
{
    if (auto* player = dynamic_cast<Player*>(sentient))
        if (gEntityWorld)
            gEntityWorld->sendMessageToPlayer(player, text, type, quiet, 0, -1, -1);
}

int countSlotsOf(const Hull* hull, const CharacterClass* characterClass)
{
    if (!hull)
        return 0;
    int slots = 0;
    for (int type : {ItemSlotTypeHeavy, ItemSlotTypeMedium, ItemSlotTypeLight})
        slots += hull->countEquipLocationsOfSlotType(type, characterClass, false);
    return slots;
}

// A gift made by the spawn system: a variant of a base-only entry (a spawn
// list), else a random item of the definition itself.
ItemBase* spawnGift(DatabaseEntry* entry, int level)
{
    if (!lootSpawner())
        return nullptr;
    if (entry->isBaseOnly())
        return lootSpawner()->createItemFromSpawnList(level, entry, ItemRarityNormal);
    RandomItemRequest request;
    request.level = level;
    request.definition = entry;
    request.keepLevel = true;
    return lootSpawner()->createRandomItem(request);
}

} // namespace

// ---- The item holder ----

bool Sentient::hasFullSet(const StatusEffectBase* bonus) const
{
    const Inventory* own = getInventory();
    int pieces = 0;
    int needed = 0;
    // A missing inventory or bonus ends the loop before its first step, which leaves the counts at
    // zero and the answer false.
    for (int slot = 0; own && bonus && slot < own->getInventorySize(equipmentGroup); ++slot) {
        const ItemBase* item = own->getItem(equipmentGroup, slot);
        const int asked = item ? item->getSetBonusPieces(bonus) : 0;
        if (asked > 0) {
            ++pieces;
            needed = asked;
        }
    }
    // With nothing worn both counts are zero and the comparison alone would hold, hence the test
    // for pieces. Three matching items that ask for 4 give 3 >= 4, so the set is still incomplete.
    return pieces > 0 && pieces >= needed;
}

// One source is enough: the class or the sentient's own list. The list can therefore allow what
// the class does not, and it also works without a class.
bool Sentient::meetsItemRequirement(int requirement) const
{
    if (requirement == ItemRequirementNone)
        return true;
    if (characterClass && characterClass->allowsItemRequirement(requirement))
        return true;
    return itemRequirements.find(requirement) != -1;
}

// Hull and class must both agree; one that is not set raises no objection.
bool Sentient::canUseEquipSlot(int group, int slot, const ItemBase* item) const
{
    if (hull && !hull->hasEquipLocation(group, slot))
        return false;
    return !characterClass || characterClass->canUseEquipSlot(group, slot, item);
}

// Exchanges items of one type in the powerup slots for higher ones. An item qualifies only if its
// definition has a base-only base entry, because that base is the spawn list the replacement is
// drawn from.
void Sentient::upgradeItemType(int itemType)
{
    Inventory* own = getInventory();
    if (!own || !gGameRules || !lootSpawner() || itemType == ItemTypeOther)
        return;
    const int level = getStat(StatLevel);
    const int first = gGameRules->inventoryPowerupsStart;
    // The range is clipped to the group's real size. With start 20, count 10 and 25 slots, the
    // loop visits slots 20 to 24.
    const int last = std::min(first + gGameRules->inventoryNumPowerups, own->getInventorySize(mainGroup));
    for (int slot = std::max(first, 0); slot < last; ++slot) {
        const ItemBase* old = own->getItem(mainGroup, slot);
        const DatabaseEntry* definition = old ? old->getDatabaseEntry() : nullptr;
        const DatabaseEntry* family = definition ? definition->getBase() : nullptr;
        if (!family || !family->isBaseOnly() || old->itemType != itemType || old->level >= level)
            continue;
        ItemBase* better = lootSpawner()->createItemFromSpawnList(level, family, ItemRarityNormal);
        // The spawn list may yield an item no higher than the old one; that result is deleted and
        // the old item stays.
        if (better && better->level <= old->level) {
            delete better;
            better = nullptr;
        }
        if (!better)
            continue;
        better->identified = true;
        // The old stack carries over up to the new maximum: 8 pieces become 5 when maxStack is 5,
        // and 1 when it is 0. This reads the old item, so it must come before the deletion.
        better->setStackCount(std::min(old->stackCount, std::max(better->maxStack, 1)));
        own->deleteItem(mainGroup, slot);
        own->setItem(mainGroup, slot, better);
    }
}

// Makes an item from the entry, by spawning or as a plain copy, and puts it into the equipment
// group. Level 0 stands for the sentient's own level. An item that finds no place is deleted, and
// the caller is not told.
void Sentient::receiveItem(DatabaseEntry* entry, bool spawn, int level, bool replace)
{
    Inventory* own = getInventory();
    if (!entry || !own)
        return;
    int wanted = level != 0 ? level : getStat(StatLevel);
    for (;;) {
        ItemBase* item = nullptr;
        if (spawn) {
            item = spawnGift(entry, wanted);
        } else {
            item = LootSpawner::newItem(entry);
            if (item) {
                item->applyModifiers();
                item->validate();
            }
        }
        if (!item)
            return;
        // Slot 34 takes one item. Without replace the occupant stays and the new item is deleted;
        // with replace the occupant is removed and deleted first to free the slot.
        if (item->getEquipLocation() == 34 && own->getItem(equipmentGroup, 34)) {
            if (!replace) {
                delete item;
                return;
            }
            delete own->removeItem(equipmentGroup, 34);
        }
        item->identified = true;
        if (own->addItem(item, equipmentGroup, 0, 0, false) == 0)
            return;
        delete item;
        // No room: a smaller spawn may still fit.
        if (!spawn)
            return;
        // Steps down by 2 from level 3 upwards and by 1 below that: 6 is followed by 4, 2 and 1,
        // then 0 ends the attempts.
        wanted -= wanted >= 3 ? 2 : 1;
        if (wanted <= 0)
            return;
    }
}

void Sentient::endBoarding(Entity* target, int tag)
{
    const Inventory* own = getInventory();
    for (int slot = 0; own && slot < own->getInventorySize(equipmentGroup); ++slot)
        if (auto* item = dynamic_cast<Item*>(own->getItem(equipmentGroup, slot)))
            item->endBoarding(target, tag);
}

// ---- Inventory ----

bool Sentient::pickUpItem(ItemBase*, int, int)
{
    return false;
}

bool Sentient::allowLootMove(const Entity*, int, int, int, int, bool)
{
    return false;
}

// Answers 1 for a refusal, 2 when the item merged into a stack, otherwise the inventory's own
// code, where 0 means placed. After a 2 with deleteIfStacked the item pointer is dead; without it
// the caller still has the item to dispose of.
int Sentient::addItem(ItemBase* item, int group, bool deleteIfStacked)
{
    Inventory* own = getInventory();
    if (!canAddItem(item, group))
        return 1;
    if (!own || !item)
        return 1;
    if (own->stackItem(item, group)) {
        if (deleteIfStacked)
            delete item;
        return 2;
    }
    return own->addItem(item, group, 0, 0, false);
}

bool Sentient::moveItemToGroup(ItemBase* item, int group, bool installFlag)
{
    Inventory* own = getInventory();
    return own && own->moveItemToInventory(item, group, installFlag);
}

void Sentient::dropItem(int group, int slot, Entity* receiver)
{
    Inventory* own = getInventory();
    auto* item = dynamic_cast<Item*>(own ? own->getItem(group, slot) : nullptr);
    if (!item || item->isNoDrop())
        return;
    // Loot may not go to a vendor or player. dropAllItems passes no receiver, so both casts fail
    // and this refusal does not apply to it.
    if (group == InventoryGroupIndexLoot && (dynamic_cast<Vendor*>(receiver) || dynamic_cast<Player*>(receiver))) {
        sendToOwnPlayer(this, "$$CantDropItem$$", 4, true);
        return;
    }
    // A bag that still holds items cannot leave its slot: it would lie on
    // the ground and stay in the inventory at once.
    if (own->holdsBaggedItems(group, slot))
        return;
    ItemGround* ground = ItemGround::dropItem(getPosition(), item, false, false, true, false);
    if (!ground)
        return;
    if (item->noTrade)
        ground->setSpecificPlayer(this);
    // The slot is emptied only once the ground object exists, so a failed drop loses nothing.
    // removeItem detaches without deleting, as the ground object now carries the same item.
    own->removeItem(group, slot);
    recalculateStats(false);
    inventoryChanged();
}

// Each slot passes through dropItem and its refusals, so the group need not be empty afterwards.
void Sentient::dropAllItems(int group)
{
    const Inventory* own = getInventory();
    for (int slot = 0; own && slot < own->getInventorySize(group); ++slot)
        dropItem(group, slot, nullptr);
}

void Sentient::useItemOfDefinition(const DatabaseEntry* definition)
{
    const Inventory* own = getInventory();
    if (!definition || !own)
        return;
    for (int group = InventoryGroupIndexMain; group <= InventoryGroupIndexBag3; ++group)
        for (int slot = 0; slot < own->getInventorySize(group); ++slot)
            if (const ItemBase* item = own->getItem(group, slot); item && item->getDatabaseEntry() == definition) {
                // Only the first match is used. Returning at once also keeps the loops from
                // running on over an inventory that the use may have changed.
                useItem(group, slot, nullptr, Position());
                return;
            }
}

int Sentient::getEquippedItemId(int slot, bool skipBroken) const
{
    const ItemBase* item = getItem(equipmentGroup, slot);
    if (!item || (skipBroken && item->isBroken()))
        return -1;
    return item->getDatabaseId();
}

// Gives a plain copy, moving on through nextItemInCycle while the equip slot is taken. If A and B
// lead to each other and both slots are full, the walk returns to A and ends with nothing given.
void Sentient::giveItemCopy(DatabaseEntry* definition)
{
    // A chain that leads back to an entry already tried would go round for
    // ever while every slot on it is taken: each entry is tried once.
    Array<const DatabaseEntry*> tried;
    Inventory* own = getInventory();
    while (definition && own &&
           std::find(tried.begin(), tried.end(), definition) == tried.end()) {
        tried.push_back(definition);
        ItemBase* item = LootSpawner::newItem(definition);
        if (!item)
            return;
        item->applyModifiers();
        const int location = item->getEquipLocation();
        if (location >= 0 && own->getItem(equipmentGroup, location)) {
            // The next entry is read from the item, so this must happen before the item is
            // deleted.
            definition = item->nextItemInCycle;
            delete item;
            continue;
        }
        if (own->addItem(item, equipmentGroup, 0, own->getInventorySize(equipmentGroup), false) != 0)
            delete item;
        return;
    }
}

bool Sentient::hasItemOfDefinition(const DatabaseEntry* definition) const
{
    const Inventory* own = getInventory();
    if (!definition || !own)
        return false;
    for (int group = 0; group < own->getNumInventories(); ++group)
        for (int slot = 0; slot < own->getInventorySize(group); ++slot)
            if (const ItemBase* item = own->getItem(group, slot); item && item->getDatabaseEntry() == definition)
                return true;
    return false;
}

int Sentient::countCrewItems() const
{
    const Inventory* own = getInventory();
    int count = 0;
    for (int slot = 0; own && slot < own->getInventorySize(equipmentGroup); ++slot)
        if (const ItemBase* item = own->getItem(equipmentGroup, slot); item && item->crew)
            ++count;
    return count;
}

void Sentient::addMoney(int amount)
{
    const int64_t cap = gGameRules ? gGameRules->maxMoney : INT_MAX;
    const int64_t before = getStat(StatMoney);
    int64_t after = before + amount;
    // With a cap of 1000, 990 plus 50 becomes 1000. A balance already at 1200 stays at 1200 after
    // a gain and is not cut down to the cap.
    if (after > cap)
        after = std::max<int64_t>(before, cap);
    setStat(StatMoney, clampToInt(after));
}

// Applies no cap from the rules and lets the balance fall below zero; only the int range limits
// it. Callers that must not overdraw check first, as stealGold does.
void Sentient::changeMoney(int delta)
{
    setStat(StatMoney, clampToInt(static_cast<int64_t>(getStat(StatMoney)) + delta));
}

bool Sentient::stealGold(Sentient* victim, int amount)
{
    if (!victim)
        return false;
    // Asking for 500 from a victim with 120 takes 120. A zero or negative amount counts as a
    // failed theft, which keeps the negated sum below from paying the victim.
    const int taken = std::min(amount, victim->getStat(StatMoney));
    if (taken <= 0)
        return false;
    victim->changeMoney(-taken);
    changeMoney(taken);
    sendToOwnPlayer(victim, LocalizationSystem::makeKey("GoldStolen", "%s", formatMoney(taken).c_str()), 2, false);
    playSound("Sounds/Items/money.wav", 100.0f, 0);
    return true;
}

// A null hull is allowed and stored as index -1. With recalculate false the other statistics still
// reflect the previous hull until the caller recalculates.
void Sentient::setHull(const Hull* newHull, bool recalculate)
{
    hull = newHull;
    if (hull && useModelFromHull()) {
        setModel(hull->modelName);
        playAnimation("idle", 1, AnimationEndLoop, false, false);
    }
    setStat(StatHull, hull ? hull->getIndex() : -1);
    if (recalculate)
        recalculateStats(false);
}

void Sentient::setHullByIndex(int index, bool recalculate)
{
    setHull(gGameRules ? gGameRules->getHull(index) : nullptr, recalculate);
}

// A name the database does not know clears the hull; the old one is not kept.
void Sentient::setHullByName(const String& name, bool recalculate)
{
    DatabaseEntry* entry = gDatabase ? gDatabase->findEntry(name, String(), DbTypeHull) : nullptr;
    setHull(gGameRules && entry ? gGameRules->findHull(entry) : nullptr, recalculate);
}

void Sentient::upgradeHull(int captain)
{
    const Hull* chosen = nullptr;
    const CharacterClass* own = getCharacterClass();
    if (own && gGameRules) {
        const int first = own->startingHull;
        const int last = own->endingHull;
        const bool inList = gGameRules->getHull(first) && gGameRules->getHull(last);
        // Both ends of the range must exist, while gaps between them are skipped. With minCaptain
        // values 10, 20, 20, 30 and a captain of 25, the second entry is chosen.
        for (int index = first; inList && index <= last; ++index) {
            const Hull* candidate = gGameRules->getHull(index);
            // Strictly higher: on a tie the lower index stays.
            if (candidate && candidate->minCaptain <= captain && (!chosen || candidate->minCaptain > chosen->minCaptain))
                chosen = candidate;
        }
    }
    if (chosen && chosen != hull) {
        String text;
        if (hull) {
            int attribute = StatBaseStrength;
            int rise = 0;
            // The text has room for one attribute, so the last one whose bonus rose is named. If
            // none rose, the rise is 0.
            for (int stat = StatStrength; stat <= StatCaptain; ++stat) {
                const int difference = chosen->getBonus(stat) - hull->getBonus(stat);
                if (difference > 0) {
                    attribute = stat;
                    rise = difference;
                }
            }
            const int slots = countSlotsOf(chosen, own) - countSlotsOf(hull, own);
            text = LocalizationSystem::makeKey(
                slots != 0 ? "ShipUpgradeDetailSlot" : "ShipUpgradeDetailStructure", "%s %d %d %d %d %s %d",
                chosen->name.c_str(), chosen->baseStructure - hull->baseStructure, chosen->weight - hull->weight,
                slots, rise, characterStatNumToName(attribute, true).c_str(), chosen->defense - hull->defense);
        } else {
            text = LocalizationSystem::makeKey("ShipUpgrade", "%s", chosen->name.c_str());
        }
        sendToOwnPlayer(this, text, 2, true);
        playSound("Sounds/shipUpgraded.ogg", 100.0f, 0);
    }
    // Must follow the announcement, which compares against the old hull. It runs even when the
    // choice is unchanged, so each call recalculates the statistics, and it clears the hull when
    // nothing qualified.
    setHull(chosen, true);
}
