// Small questions about an item and single-value changes: kind, identity,
// durability, the combat numbers its holder adds up, use, timers, sets,
// source and stack.
#include <algorithm>

#include "assets/Database.h"
#include "rules/GameRules.h"
#include "rules/MonsterArchetype.h"
#include "shared/entities/EntityBase.h"
#include "shared/items/ItemBase.h"
#include "shared/items/ItemReading.h"

using itemreading::truncInt;

// The range test depends on the enum order: a requirement value added between
// ItemRequirementArmorCloth and ItemRequirementArmorPlate counts as armor at once. The cape is
// tested on its own, so it needs no place inside that range.
bool ItemBase::isArmor() const
{
    return (requirement >= ItemRequirementArmorCloth && requirement <= ItemRequirementArmorPlate) ||
           requirement == ItemRequirementCape;
}

bool ItemBase::isWeapon() const
{
    // The weapon flag makes an item a weapon whatever its requirement says.
    return (requirement >= ItemRequirementWeaponDagger && requirement <= ItemRequirementWeaponBow) || weapon;
}

bool ItemBase::isEquippable() const
{
    // This is a list of refusals: a type not named here, including a newly added one, counts as
    // equippable, and isEquippableInBag follows suit.
    switch (itemType) {
    case ItemTypeTome:
    case ItemTypeRelic:
    case ItemTypeQuestStart:
    case ItemTypeFood:
    case ItemTypeDrink:
    case ItemTypePotion:
    case ItemTypeTechnology:
    case ItemTypeOther:
        return false;
    default:
        return true;
    }
}

bool ItemBase::isUsable() const
{
    // The skill lookup runs only when canBeUsed is false and mightBeAbleToUse is set.
    return canBeUsed || (mightBeAbleToUse && getOnUseSkill() != nullptr);
}

bool ItemBase::opensLock(const String& lock) const
{
    // Names match without regard to case, and one match is enough. An item with no key names opens
    // nothing.
    for (const String& key : keyNames)
        if (key.compareNoCase(lock) == 0)
            return true;
    return false;
}

bool ItemBase::hasOnlySuffixes() const
{
    // Without game rules, or with prefix and suffix naming off, this and hasOnlyPrefixes are both
    // false, as they are for an item with neither kind of modifier.
    return gGameRules && gGameRules->usingItemPrefixSuffix && prefixCount == 0 && suffixCount > 0;
}

bool ItemBase::hasOnlyPrefixes() const
{
    return gGameRules && gGameRules->usingItemPrefixSuffix && suffixCount == 0 && prefixCount > 0;
}

bool ItemBase::isInLootStashOrCrafting() const
{
    return !useOnPickup &&
           (inventoryGroup == InventoryGroupIndexLoot || inventoryGroup == InventoryGroupIndexStash ||
            inventoryGroup == InventoryGroupIndexCrafting);
}

bool ItemBase::isEquippableInBag() const
{
    // The range 29 to 36 covers the groups that containedGroup in ItemSlots.cpp gives for bags
    // lying in group 28, slots 0 to 7.
    const bool bagGroup =
        (inventoryGroup >= InventoryGroupIndexBag1 && inventoryGroup <= InventoryGroupIndexBag4) ||
        (inventoryGroup >= InventoryGroupIndexStashBag1 && inventoryGroup <= InventoryGroupIndexStashBag8) ||
        (inventoryGroup >= 29 && inventoryGroup <= 36);
    return bagGroup && isEquippable();
}

bool ItemBase::isIdentified() const
{
    // Not the exact opposite of needsIdentification: an unidentified item above normal rarity with
    // no prefix, no suffix and needToIdentify off gets false from both.
    return identified || alwaysIdentified || (!needToIdentify && rarity == ItemRarityNormal);
}

bool ItemBase::needsIdentification() const
{
    if (identified || alwaysIdentified)
        return false;
    return needToIdentify || (rarity > ItemRarityNormal && (prefixCount > 0 || suffixCount > 0));
}

int ItemBase::getMaxDurability() const
{
    // The multiplier is a fraction added to 1: a maximum of 40 with 0.25 gives 50. The
    // maxDurability field itself stays unscaled, and isBroken tests that raw field.
    return truncInt(maxDurability * (1.0f + multipliers[ItemMultDurability]));
}

bool ItemBase::isBroken() const
{
    // These exemptions come first, so even a set brokenFlag does not break such an item.
    if (unbreakable || durabilityTiedToStat == StatArmorPlating)
        return false;
    // A maximum of 0 means the item has no durability, so a current value of 0 does not count as
    // broken there.
    return brokenFlag || (maxDurability > 0 && durability <= 0);
}

bool ItemBase::canLoseDurability() const
{
    return !unbreakable && durabilityTiedToStat != StatArmorPlating && maxDurability > 0;
}

bool ItemBase::isDurabilityLow() const
{
    const int most = getMaxDurability();
    // Testing for 0 first avoids a division by zero, and the cast avoids integer division. With a
    // maximum of 50, 12 is low (0.24) and 13 is not (0.26).
    return most != 0 && static_cast<float>(durability) / most < 0.25f;
}

// A refused change is dropped whole, not clamped: a maximum of 10 stays 10 after -10. The current
// durability is not adjusted here.
void ItemBase::changeMaxDurability(int delta)
{
    // A positive maximum never drops to 0 or below.
    if (maxDurability > 0 && maxDurability + static_cast<long long>(delta) <= 0)
        return;
    // The sum is made in double, which holds both ints exactly, so a result past int saturates in
    // truncInt instead of overflowing.
    maxDurability = truncInt(static_cast<double>(maxDurability) + delta);
}

int ItemBase::getMinDamage(int damageType) const
{
    // Only physical damage takes stat changes and multipliers. The two multipliers add up before
    // they apply: base 10, StatMinDamage 2 and multipliers 0.5 and 0.25 give 12 x 1.75 = 21.
    if (damageType == DamageTypePhysical)
        return truncInt(
            (minDamage[DamageTypePhysical] + static_cast<double>(statChanges.get(StatMinDamage))) *
            (1.0f + multipliers[ItemMultDamage] + multipliers[ItemMultMinDamage]));
    if (damageType > DamageTypePhysical && damageType < DamageTypeCount)
        return minDamage[damageType];
    if (damageType == damageTypeTotal) {
        long long sum = 0;
        // Each type is truncated before it is added, so the total equals the sum of the single
        // values callers see. The long long sum cannot overflow on a few large ints.
        for (int type = 0; type < DamageTypeCount; ++type)
            sum += getMinDamage(type);
        return truncInt(static_cast<double>(sum));
    }
    return 0;
}

int ItemBase::getMaxDamage(int damageType) const
{
    // Mirrors getMinDamage with its own stat and multiplier. ItemMultDamage is shared, so it moves
    // both ends of the physical range.
    if (damageType == DamageTypePhysical)
        return truncInt(
            (maxDamage[DamageTypePhysical] + static_cast<double>(statChanges.get(StatMaxDamage))) *
            (1.0f + multipliers[ItemMultDamage] + multipliers[ItemMultMaxDamage]));
    if (damageType > DamageTypePhysical && damageType < DamageTypeCount)
        return maxDamage[damageType];
    if (damageType == damageTypeTotal) {
        long long sum = 0;
        for (int type = 0; type < DamageTypeCount; ++type)
            sum += getMaxDamage(type);
        return truncInt(static_cast<double>(sum));
    }
    return 0;
}

void ItemBase::addPhysicalDamage(int min, int max)
{
    // These are the base values, so the getters scale the added amounts by the damage multipliers,
    // and writeRecord stores them.
    minDamage[DamageTypePhysical] += min;
    maxDamage[DamageTypePhysical] += max;
}

float ItemBase::getDps(bool withSkill) const
{
    const float time = getAttackTime();
    const int low = getMinDamage(damageTypeTotal);
    const int high = getMaxDamage(damageTypeTotal);
    float dps = 0.0f;
    // Average damage over attack time: 10 to 20 damage every 2 seconds gives 30 / 4 = 7.5. An
    // attack time of 0 leaves this part at 0 rather than dividing by it. The cast to float comes
    // before the addition, so two large ints cannot overflow.
    if (time > 0.0f && (low > 0 || high > 0))
        dps = (static_cast<float>(low) + high) / (2.0f * time);
    // Skill damage is added even when the weapon part is 0.
    if (withSkill)
        dps += getSkillDamagePerSecond();
    return dps;
}

int ItemBase::getArmor() const
{
    // The stat change joins the base before scaling: base 100, change 20 and multiplier 0.5 give
    // 180.
    return truncInt((baseArmor + static_cast<double>(statChanges.get(StatArmor))) *
                    (1.0f + multipliers[ItemMultArmor]));
}

int ItemBase::getDefense() const
{
    return truncInt((baseDefense + static_cast<double>(statChanges.get(StatDefense))) *
                    (1.0f + multipliers[ItemMultDefense]));
}

int ItemBase::getMaxShields() const
{
    // There is no base field here, unlike armor and defense: without a stat change the multiplier
    // has nothing to scale and the result is 0.
    return truncInt(statChanges.get(StatMaxShields) * (1.0f + multipliers[ItemMultMaxShields]));
}

int ItemBase::getMaxPowerLoad() const
{
    return truncInt(statChanges.get(StatMaxPowerLoad) * (1.0f + multipliers[ItemMultMaxPowerLoad]));
}

int ItemBase::getMaxPower() const
{
    return truncInt(statChanges.get(StatMaxPower) * (1.0f + multipliers[ItemMultMaxPower]));
}

float ItemBase::getCovenantMultiplier(int index) const
{
    // An index out of range gives 1, which leaves whatever it multiplies unchanged.
    return index >= 0 && index < CovenantMultiplierTypeCount ? covenantMultipliers[index] : 1.0f;
}

bool ItemBase::canUse() const
{
    // Wider than isUsable, whose two conditions come last here: the item's place or its need for
    // identification is enough as well.
    return isInLootStashOrCrafting() || needsIdentification() || isEquippableInBag() || canBeUsed ||
           (mightBeAbleToUse && getOnUseSkill() != nullptr);
}

bool ItemBase::isTimerActive() const
{
    // Time left on the clock counts only while the item lies in the equipment group.
    return inventoryGroup == InventoryGroupIndexEquipment && itemTimerClock.getTimeLeft() > 0.0f;
}

String ItemBase::getAttackSound(int type) const
{
    return type >= 0 && type < AttackSoundTypeCount ? attackSounds[type] : String();
}

int ItemBase::getSetBonusPieces(const StatusEffectBase* effect) const
{
    if (!effect)
        return 0;
    // Effects are matched by their database entry, so a different instance of the same effect
    // still counts. The partial bonuses are tried first and win if a definition appears more than
    // once.
    const DatabaseEntry* definition = effect->getDatabaseEntry();
    if (partialBonusEffect && partialBonusEffect->getDatabaseEntry() == definition)
        return partialBonusCount;
    if (partialBonusEffect2 && partialBonusEffect2->getDatabaseEntry() == definition)
        return partialBonusCount2;
    if (fullBonusEffect && fullBonusEffect->getDatabaseEntry() == definition)
        return setPieceCount;
    return 0;
}

void ItemBase::setSourceEntry(DatabaseEntry* source)
{
    // Cleared before anything else, so the archetype of an earlier source cannot survive a null or
    // non-monster one.
    sourceArchetype = nullptr;
    sourceEntry = source;
    if (!source)
        return;
    if (gDatabase && gDatabase->getEntryType(source) == DbTypeMonsterType && gGameRules) {
        const String archetype = source->getString("Archetype");
        sourceArchetype = archetype.empty() ? nullptr : gGameRules->findMonsterArchetype(archetype);
    }
    // Applies to a source of any entry type, not just monsters. A null source has already
    // returned, so both fields then keep their values.
    if (itemType == ItemTypeTechnology) {
        qualityName = source->getString("QualityName");
        techVersion = source->getInt("TechVersion", 0);
    }
}

void ItemBase::setOwner(EntityBase* entity)
{
    // The on-use skill object, which would follow its owner, comes with the
    // skills subsystem.
    owner = entity;
}

void ItemBase::setStackCount(int count)
{
    if (count == stackCount)
        return;
    stackCount = count;
    // Both cached values depend on the stack, so a new count resets them to -1; readRecord does
    // the same when it changes the stack. An unchanged count returns earlier and keeps them.
    cachedValue = cachedGuardTax = -1;
}

bool ItemBase::isComparableWith(const ItemBase* other) const
{
    if (!other)
        return false;
    // A shared compareBase settles it at once. Otherwise both items need entries from the same
    // sub-database and an equal tightGroupIndex.
    if (compareBase && compareBase == other->compareBase)
        return true;
    return entry && other->entry && gDatabase && gDatabase->isSameSubDatabase(entry, other->entry) &&
           tightGroupIndex == other->tightGroupIndex;
}

int ItemBase::packShorts(int a, int b)
{
    // The first value takes the low 16 bits and the second the high 16: 3 and 2 give 0x20003.
    // Higher bits of either are lost. Working unsigned keeps the shift into the top bit defined.
    return static_cast<int>((static_cast<unsigned>(a) & 0xffffu) |
                            ((static_cast<unsigned>(b) & 0xffffu) << 16));
}

void ItemBase::unpackShorts(int value, int& a, int& b)
{
    // Both halves come back as 0 to 65535, so a packed -1 returns as 65535.
    a = static_cast<int>(static_cast<unsigned>(value) & 0xffffu);
    b = static_cast<int>((static_cast<unsigned>(value) >> 16) & 0xffffu);
}
