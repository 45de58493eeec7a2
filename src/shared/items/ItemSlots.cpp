// Where an item may lie and who may use it: slot kinds, use requirements,
// the challenge modes that forbid items, crew moods and install time.
#include <algorithm>

#include "rules/CharacterClass.h"
#include "rules/GameRules.h"
#include "shared/entities/EntityBase.h"
#include "shared/items/ItemBase.h"

namespace {

// The group holding the contents of a bag lying at (group, slot); 37 when
// that place holds no bag's contents.
int containedGroup(int group, int slot)
{
    int contained = ItemBase::noInventoryGroup;
    if (slot < 0)
        return contained;
    // Each holder group maps its slots to a run of groups by a fixed offset: Main slot 0 gives 2,
    // Stash slot 0 gives 7, Loot slot 7 gives 23 and Loot slot 8 gives none. Main has no upper
    // bound here, so callers must pass a real bag slot: Main slot 5 would give 7, the same group
    // as Stash slot 0.
    if (group == InventoryGroupIndexMain)
        contained = slot + 2;
    else if (group == InventoryGroupIndexStash)
        contained = slot + 7;
    else if (group == InventoryGroupIndexLoot)
        contained = slot + 16 <= 23 ? slot + 16 : ItemBase::noInventoryGroup;
    else if (group == 28)
        contained = slot + 29;
    return contained < InventoryGroupIndexCount ? contained : ItemBase::noInventoryGroup;
}

} // namespace

bool ItemBase::fitsSlotType(int slotType) const
{
    // From Head to Jewelry, slot types and item types share their numbers, so they compare
    // directly. Reordering either enum in that range would break this.
    if (slotType >= ItemSlotTypeHead && slotType <= ItemSlotTypeJewelry)
        return itemType == slotType;
    switch (slotType) {
    // An either-hand item fits both hand slots, while a two-handed one fits only the primary slot.
    case ItemSlotTypeHandPrimary:
        return itemType == ItemTypeHandPrimary || itemType == ItemTypeHandEither ||
               itemType == ItemTypeHandBoth;
    case ItemSlotTypeHandSecondary:
        return itemType == ItemTypeHandSecondary || itemType == ItemTypeHandEither;
    case ItemSlotTypeRanged:
        return itemType == ItemTypeRanged;
    case ItemSlotTypeBag:
        return itemType == ItemTypeBag;
    case ItemSlotTypeGuard:
        return itemType == ItemTypeGuard;
    case ItemSlotTypeRelic:
        return itemType == ItemTypeRelic;
    case ItemSlotTypeTome:
        return itemType == ItemTypeTome;
    case ItemSlotTypeGeneral:
        return true;
    case ItemSlotTypeHeavy:
        return itemType == ItemTypeHeavy;
    case ItemSlotTypeMedium:
        return itemType == ItemTypeMedium;
    case ItemSlotTypeLight:
        return itemType == ItemTypeLight;
    default: // Key, Powerup, None and anything unknown
        return false;
    }
}

int ItemBase::getSlotTypeAt(int group, int slot)
{
    // Only Main's bag slots (0-3) are bag slots; the rest is plain cargo.
    if (group == InventoryGroupIndexMain)
        return slot >= 0 && slot <= 3 ? ItemSlotTypeBag : ItemSlotTypeGeneral;
    if (group != InventoryGroupIndexEquipment)
        return ItemSlotTypeGeneral;
    // Within the equipment group, -1 stands for the head slot. It is handled here, before the
    // lookup by location; in other groups -1 has already returned as general.
    if (slot == -1)
        return ItemSlotTypeHead;
    if (slot == EquipSlotNone)
        return ItemSlotTypeNone;
    return getEquipedLocationSlotType(slot);
}

bool ItemBase::restrictsCursedUser() const
{
    // True means a cursed character may not use the item. Cursed items pass, and bags, usable
    // items and keys are exempt.
    return !cursed && !isBag() && !canBeUsed && !hasKeyName();
}

bool ItemBase::restrictsPrimaDonnaUser() const
{
    // Items from ItemRaritySet upwards pass; the exemptions are those of restrictsCursedUser.
    return rarity < ItemRaritySet && !isBag() && !canBeUsed && !hasKeyName();
}

bool ItemBase::isCursedModeRestricted(const EntityBase* entity) const
{
    // A null entity is never restricted by the mode checks, so callers that need an entity must
    // test for it themselves, as meetsRequirements does.
    return entity && entity->isCursed() && restrictsCursedUser();
}

bool ItemBase::isPrimaDonnaRestricted(const EntityBase* entity) const
{
    return entity && entity->isPrimaDonnaMode() && restrictsPrimaDonnaUser();
}

bool ItemBase::isNoLifeRestricted(const EntityBase* entity) const
{
    return entity && entity->isNoLifeMode() && restrictsNoLifeUser();
}

bool ItemBase::isClassAllowed(const DatabaseEntry* classEntry) const
{
    // An empty list admits every class. Otherwise the class entry must be the very same database
    // object as one in the list.
    return requiredClasses.empty() ||
           std::find(requiredClasses.begin(), requiredClasses.end(), classEntry) != requiredClasses.end();
}

int ItemBase::getNeededAttribute(int attribute) const
{
    if (attribute < 0 || attribute >= attributeCount)
        return 0;
    // Relies on the attribute stats following StatStrength in the same order as
    // attributeRequirements.
    const int change = statChanges.get(StatStrength + attribute);
    // An item that lowers an attribute needs enough of it to leave at least 1: a change of -5 asks
    // for 6. The larger of this and the stated requirement counts, not their sum.
    const int fromChange = change < 0 ? -change + 1 : 0;
    return std::max(attributeRequirements[attribute], fromChange);
}

bool ItemBase::meetsRequirements(const EntityBase* entity, bool passUnidentified) const
{
    if (!entity)
        return false;
    // Mode, type and class restrictions come before the unidentified exception, so
    // passUnidentified cannot get round them. It skips only the level, ego and attribute checks.
    if (isCursedModeRestricted(entity) || isPrimaDonnaRestricted(entity) || isNoLifeRestricted(entity) ||
        !entity->meetsItemRequirement(requirement))
        return false;
    // An entity without a character class skips the class check.
    if (const CharacterClass* characterClass = entity->getCharacterClass())
        if (!isClassAllowed(characterClass->getDatabaseEntry()))
            return false;
    // The hidden requirements of an unidentified item do not block it.
    if (passUnidentified && needsIdentification())
        return true;
    // Without stats there is nothing to compare, so the answer depends only on whether the entity
    // demands the full check.
    if (!entity->getStats())
        return !useFullRequirementsCheck();
    const int entityLevel = entity->getStat(StatLevel);
    if (!ignoreLevelRequirement && entityLevel < levelRequirement)
        return false;
    // The ego level is checked even when ignoreLevelRequirement is set.
    if (entityLevel < egoLevel)
        return false;
    for (int i = 0; i < attributeCount; ++i)
        if (entity->getStat(static_cast<CharacterStat>(StatStrength + i)) < getNeededAttribute(i))
            return false;
    return true;
}

bool ItemBase::canPlaceInSlot(int slotType, const EntityBase* entity, int group, int slot,
                              const EntityBase* clientEntity) const
{
    if (!entity || !entity->canUseEquipSlot(group, slot, this) || isBoarding())
        return false;
    // General slots accept the item before any requirement is tested, so cargo can be carried by
    // someone who could not use it. Only the entity's own slot check and the boarding state come
    // first.
    if (slotType == ItemSlotTypeGeneral)
        return true;
    if (slotType == ItemSlotTypeNone || !entity->canUseItemType(slotType))
        return false;
    // Unidentified items cannot be equipped.
    if (needsIdentification() && group == InventoryGroupIndexEquipment)
        return false;
    bool skipRequirements = false;
    if (slotType == ItemSlotTypeBag && isBag()) {
        // In Main, the temporary slot and the key and powerup ranges never take a bag. The ranges
        // exclude their end: a start of 10 with 4 keys covers slots 10 to 13.
        if (group == InventoryGroupIndexMain && gGameRules) {
            const GameRules& rules = *gGameRules;
            if (slot == rules.inventoryTempSlot)
                return false;
            if (rules.inventoryNumKeys > 0 && slot >= rules.inventoryKeysStart &&
                slot < rules.inventoryKeysStart + rules.inventoryNumKeys)
                return false;
            if (rules.inventoryNumPowerups > 0 && slot >= rules.inventoryPowerupsStart &&
                slot < rules.inventoryPowerupsStart + rules.inventoryNumPowerups)
                return false;
        }
        // Only a bag going into the loot group of a shared stash skips the requirements.
        // canPlaceAt passes no client entity, so its calls never do.
        skipRequirements = clientEntity && group == InventoryGroupIndexLoot && clientEntity->isSharedStash();
    }
    // Passing false means the requirements of an unidentified item count here in full.
    if (!skipRequirements && !meetsRequirements(entity, false))
        return false;
    // A non-bag item dropped on a bag goes into the bag when it has room.
    if (slotType == ItemSlotTypeBag && !isBag()) {
        // The requirements were tested above, so an item its user may not use is refused even when
        // the bag has room. Without a bag there, or without a free slot in it, the plain slot type
        // test below decides.
        const ItemBase* there = entity->getItem(group, slot);
        const int bagGroup = containedGroup(group, slot);
        if (there && there->isBag() && bagGroup != noInventoryGroup && entity->hasFreeSlot(bagGroup))
            return true;
    }
    return fitsSlotType(slotType);
}

bool ItemBase::canPlaceAt(int group, int slot, const EntityBase* entity) const
{
    // Uses the slot's own type. A caller with a client entity must go to canPlaceInSlot directly.
    return canPlaceInSlot(getSlotTypeAt(group, slot), entity, group, slot, nullptr);
}

bool ItemBase::conflictsWithExclusiveGroup(int group, const EntityBase* inventoryOwner) const
{
    // A group number of 0 or below means the item excludes nothing, and only worn items can
    // conflict.
    if (exclusiveItemGroup <= 0 || group != InventoryGroupIndexEquipment || !inventoryOwner)
        return false;
    // The upper bound is included, so the EquipSlotNone position is searched too.
    for (int slot = 0; slot <= EquipSlotNone; ++slot) {
        const ItemBase* held = inventoryOwner->getItem(InventoryGroupIndexEquipment, slot);
        if (held && held->exclusiveItemGroup == exclusiveItemGroup)
            return true;
    }
    return false;
}

bool ItemBase::isCrewUnhappy() const
{
    // The limit itself already counts as unhappy. Without game rules no crew is unhappy or
    // leaving.
    return crew && gGameRules && crewHappiness <= gGameRules->crewUnhappinessLevel;
}

bool ItemBase::isCrewLeaving() const
{
    // Tested apart from isCrewUnhappy, so both can be true at once.
    return crew && gGameRules && crewHappiness <= gGameRules->crewLeavesLevel;
}

float ItemBase::getInstallTime(const EntityBase* entity) const
{
    // Starts at the longest time and drops with each point above a requirement: a maximum of 10, a
    // multiplier of 0.5, a need of 20 and a stat of 26 give 10 - 3 = 7. A stat below its
    // requirement adds time instead.
    float time = installTimeMax;
    bool used = false;
    if (entity) {
        for (int i = 0; i < attributeCount; ++i) {
            const int needed = getNeededAttribute(i);
            // Attributes without a requirement do not count, so a high stat the item never asks
            // for does not shorten the installation.
            if (needed > 0) {
                time -= (entity->getStat(static_cast<CharacterStat>(StatStrength + i)) - needed) *
                        installStatReductionMult;
                used = true;
            }
        }
        // The level shortens the time by the same rule as an attribute, on top of what those took
        // off.
        if (levelRequirement > 0) {
            time -= (entity->getStat(StatLevel) - levelRequirement) * installStatReductionMult;
            used = true;
        }
    }
    // With no entity or no requirement at all, nothing was compared and the shortest time applies.
    // It is also the floor for large surpluses.
    return !used || time < installTimeMin ? installTimeMin : time;
}
