// What the recorded modifiers do to an item's numbers. Client and server
// run this on the same list and qualities, so nothing here draws: every
// spread is resolved by the stored quality. Values accumulate; callers apply
// to a freshly loaded item, or one new modifier without the final step.
#include <cmath>

#include "assets/Database.h"
#include "rules/GameRules.h"
#include "rules/MagicModifier.h"
#include "shared/items/ItemBase.h"
#include "shared/items/ItemReading.h"

using itemreading::ceilInt;
using itemreading::floorInt;

namespace {

// The eighteen modifier-fed floats, in the order they are applied.
struct FedFloat {
    // Stem of two database keys, since getLeveledValue appends "Base" and "PerLevel": a modifier
    // sets DamageMultBase and DamageMultPerLevel, not a plain DamageMult.
    const char* key;
    // Tested before reward in applyModifier; a row with -1 in both adds to weaponSpeed instead, so
    // each row feeds exactly one target.
    int multiplier; // an ItemMultiplier, or -1
    int reward;     // an ItemReward, or -1
    bool weaponSpeed;
};
const FedFloat fedFloats[] = {
    {"DamageMult", ItemMultDamage, -1, false},
    {"MinDamageMult", ItemMultMinDamage, -1, false},
    {"MaxDamageMult", ItemMultMaxDamage, -1, false},
    {"ArmorMult", ItemMultArmor, -1, false},
    {"MaxShields", ItemMultMaxShields, -1, false},
    {"MaxPowerLoad", ItemMultMaxPowerLoad, -1, false},
    {"MaxPower", ItemMultMaxPower, -1, false},
    {"WeaponSpeed", -1, -1, true},
    {"DurabilityMult", ItemMultDurability, -1, false},
    {"RangeMult", ItemMultRange, -1, false},
    {"PowerNeededMult", ItemMultPowerNeeded, -1, false},
    {"ProjSpeedMult", ItemMultProjSpeed, -1, false},
    {"LifeStealPerHit", -1, ItemRewardLifeStealPerHit, false},
    {"LifeStealPerKill", -1, ItemRewardLifeStealPerKill, false},
    {"ArmorPlatingRepairPerKill", -1, ItemRewardArmorPlatingRepairPerKill, false},
    {"ManaStealPerHit", -1, ItemRewardManaStealPerHit, false},
    {"ManaStealPerKill", -1, ItemRewardManaStealPerKill, false},
    {"ManaStealPerBlock", -1, ItemRewardManaStealPerBlock, false},
};

// The armor piece factor of an item type; 0 (no scaling) outside the rules'
// table of types 0 to 18.
float pieceFactor(int type)
{
    // The 0 given here makes applyModifier leave an armor change as rolled; it is not used as a
    // factor of zero.
    if (!gGameRules || type < 0 || type >= TunedArmorPieceCount)
        return 0.0f;
    return gGameRules->getBalanceArmorPiecePercent(type);
}

// Resolves the names under listKey to archetypes and appends them to out. mult is overwritten
// rather than summed, so the last applied modifier with a known archetype decides the factor for
// the whole item.
void appendArchetypes(const DatabaseEntry* modifier, const char* listKey, const char* multKey,
                      Array<const MonsterArchetype*>& out, float& mult)
{
    Array<String> names;
    modifier->getStringList(listKey, names);
    for (const String& archetypeName : names) {
        const MonsterArchetype* archetype =
            gGameRules ? gGameRules->findMonsterArchetype(archetypeName) : nullptr;
        // An unknown name is skipped before mult is written, so a modifier naming only unknown
        // archetypes leaves the earlier factor in place.
        if (!archetype)
            continue;
        out.push_back(archetype);
        mult = modifier->getFloat(multKey, 0.0f);
    }
}

} // namespace

// The level that scales the PerLevel values. With UseItemLevel it follows the item's level at the
// moment of the call, so list order matters: if an earlier modifier raised the item from 5 to 12
// through UpdateItemLevel, a later one using the item level scales with 12.
int ItemBase::getModifierLevel(const DatabaseEntry* modifier) const
{
    if (!modifier)
        return 0;
    return modifier->getBool("UseItemLevel") ? level : modifier->getInt("ItemLevel", 0);
}

// Adds one modifier to the item's numbers. With isFinal it also adds the ego, crystal, obsidian,
// rarity and curse factors and scales the requirements. Those read flags gathered from the whole
// list, so isFinal belongs to the last modifier alone. The call is not idempotent: applying the
// same index twice counts it twice.
void ItemBase::applyModifier(int index, bool isFinal, bool raiseEgoLevel)
{
    if (index < 0 || index >= static_cast<int>(modifiers.size()))
        return;
    const DatabaseEntry* modifier = modifiers[index].entry;
    const float q = modifiers[index].quality;
    // The stat tables come from the rules' definition, the remaining values straight from the
    // database entry, so both are needed before anything is changed.
    const MagicModifier* definition =
        modifier && gGameRules ? gGameRules->findMagicModifier(modifier) : nullptr;
    if (!definition)
        return;
    // Read once, before UpdateItemLevel can raise the item's level further down, so one modifier
    // uses a single level for all its values.
    const int L = getModifierLevel(modifier);

    // Armor changes are stated for a chest piece and scaled to the item's own piece after the
    // roll: a change of 20 with factors 0.25 for this piece and 0.5 for the chest gives 20 * 0.25
    // / 0.5 = 10.
    const float chestFactor = pieceFactor(ItemTypeChest);
    const float ownFactor = pieceFactor(itemType);
    for (int stat = 0; stat < StatNum; ++stat) {
        int change = rollModifierInteger(definition->getStatChange(stat, L), q);
        if (stat == StatArmor && ownFactor > 0.0f && chestFactor > 0.0f)
            change = ceilInt(change * ownFactor / chestFactor); // in float, as every side
        statChanges.add(stat, change);
        // Percent changes come as fractions and are kept as whole percents, rounded down: 0.125 is
        // stored as 12.
        const float percent = rollModifierFloat(definition->getStatMult(stat, L), q);
        statPercentChanges.add(stat, floorInt(percent * 100.0f));
    }
    for (int stat = 0; stat < DynamicCharacterStatCount; ++stat) {
        dynamicStatChanges[stat] += rollModifierFloat(definition->getDynamicStatChange(stat, L), q);
        dynamicStatMultipliers[stat] += rollModifierFloat(definition->getDynamicStatMult(stat, L), q);
    }
    for (int k = 0; k < CovenantMultiplierTypeCount; ++k) {
        const String key =
            "CovMult" + gCovenantMultiplierTypeNames.numToName(static_cast<CovenantMultiplierType>(k));
        // A missing key reads as the neutral 1. Only the distance from 1 is rolled: 1.25 at
        // quality 0.5 rolls 0.25 within 0.2 to 0.3, giving the factor 1.25 again. Factors of
        // several modifiers multiply.
        const float v = getLeveledValue(modifier, key, L, 1.0f, 0.0f);
        if (v != 1.0f)
            covenantMultipliers[k] *= 1.0f + rollModifierFloat(v - 1.0f, q);
    }
    for (const FedFloat& fed : fedFloats) {
        const float v = rollModifierFloat(getLeveledValue(modifier, fed.key, L, 0.0f, 0.0f), q);
        if (fed.multiplier >= 0)
            multipliers[fed.multiplier] += v;
        else if (fed.reward >= 0)
            rewards[fed.reward] += v;
        else
            weaponSpeed += v;
    }
    // Modifier damage is per second; the attack time makes it per hit.
    // Physical damage belongs to the weapon and is never touched here.
    for (int type = DamageTypeFire; type < DamageTypeCount; ++type) {
        // Both ends roll with the same quality, so they shift together and a minimum below its
        // maximum stays below it.
        const String typeName = damageTypeNumToName(type);
        const float mn =
            rollModifierFloat(getLeveledValue(modifier, "Min" + typeName + "Damage", L, 0.0f, 0.0f), q);
        const float mx =
            rollModifierFloat(getLeveledValue(modifier, "Max" + typeName + "Damage", L, 0.0f, 0.0f), q);
        // With 10 damage per second and a speed of 1.5 this adds 15 per hit. Each modifier is
        // rounded down on its own, so two that give 1.5 each add 2 in total, not 3.
        minDamage[type] += floorInt(mn * speed);
        maxDamage[type] += floorInt(mx * speed);
    }
    appendArchetypes(modifier, "EnemyType", "EnemyDamageMult", enemyArchetypes, enemyDamageMult);
    appendArchetypes(modifier, "FriendType", "FriendDamageMult", friendArchetypes, friendDamageMult);
    // These flags can be set but not cleared by a modifier, so their order in the list is
    // irrelevant and the final step sees what all of them gave.
    cursed = cursed || modifier->getBool("Cursed");
    ego = ego || modifier->getBool("Ego");
    crystal = crystal || modifier->getBool("Crystal");
    obsidian = obsidian || modifier->getBool("Obsidian");
    unbreakable = unbreakable || modifier->getBool("Unbreakable");
    if (modifier->getBool("AddsSocket"))
        ++emptySocketCount;
    // A modifier without the key leaves the requirements as they are.
    requirementsMult *= modifier->getFloat("RequirementsMult", 1.0f);
    // The skill fields are replaced, not summed; canAcceptModifier keeps a second on-hit or
    // when-hit skill off the list, even with force. Both kinds read the same SkillChance and
    // SkillLevel keys, so a modifier carrying both gives them equal chance and level.
    const String onHit = modifier->getString("OnHitSkill");
    if (!onHit.empty()) {
        onHitSkillName = onHit;
        onHitChance = rollModifierFloat(modifier->getFloat("SkillChance", 0.0f), q);
        onHitLevel = rollModifierInteger(floorInt(getLeveledValue(modifier, "SkillLevel", L, 0.0f, 0.0f)), q);
    }
    const String whenHit = modifier->getString("WhenHitSkill");
    if (!whenHit.empty()) {
        whenHitSkillName = whenHit;
        whenHitChance = rollModifierFloat(modifier->getFloat("SkillChance", 0.0f), q);
        whenHitLevel =
            rollModifierInteger(floorInt(getLeveledValue(modifier, "SkillLevel", L, 0.0f, 0.0f)), q);
    }
    // An on-use skill takes only its name from the modifier; no chance or level is read for it.
    const String onUse = modifier->getString("OnUseSkill");
    if (!onUse.empty())
        onUseSkillName = onUse;
    // Added without a roll, so this part of the price that computeValue starts from is the same at
    // every quality.
    baseValue += getLeveledValue(modifier, "Value", L, 0.0f, 0.0f);
    if (modifier->getBool("UpdateItemLevel") && L > level)
        level = L;
    // applyModifiers passes false for raiseEgoLevel, so in a full rebuild only items that fit into
    // a socket take their ego level from modifiers.
    if ((raiseEgoLevel || fitsIntoSocket) && L > egoLevel)
        egoLevel = L;
    if (!isFinal)
        return;

    // Runs once per item, as repeating it for each modifier would count the factors several times.
    // They are summed, not multiplied: an ego part of 0.2 and a crystal part of 0.3 raise the
    // multiplier by 0.5.
    if (const GameRules* rules = gGameRules) {
        const bool isWeaponItem = isWeapon();
        const bool isArmorItem = isArmor();
        if (ego) {
            if (isWeaponItem)
                multipliers[ItemMultDamage] += rules->egoDamageMult;
            if (isArmorItem)
                multipliers[ItemMultArmor] += rules->egoArmorMult;
            if (isShield())
                multipliers[ItemMultDefense] += rules->egoDefenseMult;
        }
        if (crystal) {
            if (isWeaponItem)
                multipliers[ItemMultDamage] += rules->crystalDamageMult;
            if (isArmorItem)
                multipliers[ItemMultArmor] += rules->crystalArmorMult;
        }
        if (obsidian) {
            if (isWeaponItem)
                multipliers[ItemMultDamage] += rules->obsidianDamageMult;
            if (isArmorItem)
                multipliers[ItemMultArmor] += rules->obsidianArmorMult;
        }
        if (rarity >= 0 && rarity < ItemRarityCount) {
            if (isWeaponItem)
                multipliers[ItemMultDamage] += rules->getItemDamageMult(rarity);
            if (isArmorItem)
                multipliers[ItemMultArmor] += rules->getItemArmorMult(rarity);
        }
        // Must come before the requirements are scaled below, or the curse would have no effect on
        // them.
        if (cursed)
            requirementsMult *= rules->cursedItemRequirementsMult;
    }
    // The product of all modifiers is applied in one step and rounded down, so a level requirement
    // of 25 at 0.5 becomes 12. The scaled number replaces the old one, and a second final step
    // would scale it again.
    levelRequirement = floorInt(levelRequirement * requirementsMult);
    for (int& attribute : attributeRequirements)
        attribute = floorInt(attribute * requirementsMult);
}

// Applies the list in order and marks only the last modifier as final. The returned count is the
// length of the list, including entries that applyModifier skipped.
int ItemBase::applyModifiers()
{
    const int count = static_cast<int>(modifiers.size());
    for (int i = 0; i < count; ++i)
        applyModifier(i, i == count - 1, false);
    return count;
}

// Rebuilds an item from its record: definition first, then the modifier list, then the effects of
// that list, and the recorded numbers last.
bool ItemBase::setFromRecord(int definitionId, uint32_t seed, const Array<ItemModifier>& list, int armor,
                             int defense, int minPhysical, int maxPhysical, int load)
{
    clear();
    // The same seed makes the definition's own draws as on the writing side.
    randomSeed = seed;
    entry = nullptr;
    SafeClass::setDatabaseEntry(nullptr);
    setDatabaseEntry(gDatabase ? gDatabase->getEntry(definitionId) : nullptr);
    // force skips the suitability rules, but canAcceptModifier still refuses a null entry, a
    // socket on a socketable item, a shared enemy or friend and a second skill of one kind. A
    // refused modifier is left out without failing the call.
    for (const ItemModifier& recorded : list)
        addModifier(recorded.entry, recorded.quality, true);
    applyModifiers();
    // On false the item stays partly built, without the recorded armor, defense, physical damage
    // and load.
    if (!validate())
        return false;
    // Written last so that they replace whatever the definition and the modifiers left in these
    // fields.
    baseArmor = armor;
    baseDefense = defense;
    minDamage[DamageTypePhysical] = minPhysical;
    maxDamage[DamageTypePhysical] = maxPhysical;
    powerLoad = load;
    return true;
}
