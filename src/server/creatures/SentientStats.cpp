// The statistics recalculation: four phases from scratch (attributes, base
// values, percentages, final bonuses), the final adjustments, the dynamic
// statistics and the damage-type modifiers.
#include <algorithm>
#include <cmath>

#include "core/LogSystem.h"
#include "core/RandomGenerator.h"
#include "rules/CharacterClass.h"
#include "rules/GameRules.h"
#include "rules/Hull.h"
#include "server/creatures/Inventory.h"
#include "server/creatures/Sentient.h"
#include "server/creatures/SkillList.h"
#include "server/creatures/StatusEffect.h"
#include "server/entities/CovenantView.h"
#include "server/entities/Damage.h"
#include "shared/items/ItemBase.h"

namespace {

const int firstAttribute = StatStrength;
const int attributeCount = 6;
const int equipmentSlots = 35;

int floorOf(float value)
{
    return static_cast<int>(std::floor(value));
}

// A summed bonus fraction as a multiplier: never zero or negative.
float bonusToMult(float sum)
{
    // A sum of 0.5 gives 1.5, and -1.0 gives 1 / 2 = 0.5. Penalties shrink the value ever more
    // slowly, so even a sum of -3.0 leaves a quarter.
    return sum >= 0.0f ? 1.0f + sum : 1.0f / (1.0f - sum);
}

// Stats the recalculation leaves as other code sets them.
bool isKeptStat(int stat, const CharacterClass* characterClass)
{
    if (stat < StatStrength || (stat >= StatSkill1 && stat <= StatSkill60))
        return true;
    switch (stat) {
    case StatPower:
    case StatLevel:
    case StatXp:
    case StatXpNeeded:
    case StatClass:
    case StatAttributePointsLeft:
    case StatSkillPointsLeft:
        return true;
    // A class with a positive maxPower has a fixed pool: setBaseValues writes it, and items,
    // effects and skills do not alter it in the phases.
    case StatMaxPower:
        return characterClass && characterClass->maxPower > 0;
    default:
        return false;
    }
}

bool isAttribute(int stat)
{
    return stat >= firstAttribute && stat < firstAttribute + attributeCount;
}

// Decides which statistics a phase may touch. Attributes skip the base phase, since their own
// starting value is set in recalculatePhase; the other statistics skip the attribute phase. The
// last two phases take both kinds.
bool isTreated(int stat, int phase, const CharacterClass* characterClass)
{
    if (isKeptStat(stat, characterClass))
        return false;
    if (phase == StatCalcAttributes)
        return isAttribute(stat);
    if (phase == StatCalcBase)
        return !isAttribute(stat);
    return true;
}

// One item's flat part of a statistic in a phase: attributes in phase 0,
// the rest in phase 1.
void addItemStat(const ItemBase& item, int stat, int& value, int phase)
{
    if (phase == StatCalcAttributes) {
        value += item.getStatChange(stat);
        return;
    }
    if (phase != StatCalcBase)
        return;
    // A statistic tied to the item's durability receives the current durability in place of the
    // item's usual contribution, so wear lowers it directly. This test must come before the
    // switch.
    if (stat == item.durabilityTiedToStat) {
        value += item.durability;
        return;
    }
    switch (stat) {
    case StatArmor:
        value += item.getArmor();
        return;
    case StatDefense:
        value += item.getDefense();
        return;
    case StatBlock:
        // Only shields add to block. The same defense value also goes into StatDefense through the
        // case above.
        if (item.isShield())
            value += item.getDefense();
        return;
    case StatMaxShields:
        value += item.getMaxShields();
        return;
    case StatMaxPowerLoad:
        value += item.getMaxPowerLoad();
        return;
    case StatMaxPower:
        value += item.getMaxPower();
        return;
    case StatPowerLoad:
        value += item.powerLoad;
        return;
    case StatMaxArmorPlating:
        // An item whose durability serves as plating offers its maximum durability as the plating
        // maximum, matching the current durability added by the tied case above.
        value += item.durabilityTiedToStat == StatArmorPlating ? item.getMaxDurability() : item.getStatChange(stat);
        return;
    default:
        value += item.getStatChange(stat);
        return;
    }
}

} // namespace

// Does nothing here. recalculateStat calls it in the additive phases, before items, effects and
// skills add theirs, and takes over what it writes to the value.
void Sentient::updateStatSpecific(CharacterStat, int&, int) {}

// ---- Base values ----

int Sentient::getBaseMaxHealth() const
{
    // In an escape pod neither hull, class nor level counts: the base is a single point.
    if (inEscapePod())
        return 1;
    // The hull is the ship's structure; the captain's class adds to it.
    const int structure = hull ? hull->baseStructure : 0;
    if (!characterClass)
        return structure;
    return structure +
           characterClass->getHealthFromVitality(getStat(StatVitality), getSkillBonus(StatMaxHealth, StatVitality)) +
           getStat(StatLevel) * characterClass->healthPerLevel;
}

// Reads the current dexterity, so the attributes must be finished first. Hull and class each
// contribute 0 when not set.
int Sentient::getBaseDefense() const
{
    const int plating = hull ? hull->defense : 0;
    return plating + (characterClass ? characterClass->getDefenseFromDexterity(
                                           getStat(StatDexterity), getSkillBonus(StatDefense, StatDexterity))
                                     : 0);
}

int Sentient::getBaseAttack() const
{
    if (!characterClass)
        return 0;
    return characterClass->getAttackFromDexterity(getStat(StatDexterity), getSkillBonus(StatAttack, StatDexterity)) +
           characterClass->getAttackFromSpirit(getStat(StatSpirit), getSkillBonus(StatAttack, StatSpirit));
}

// Physical and magic resistance have no base from spirit and start at 0; the rest are rounded
// down.
int Sentient::getBaseResistance(CharacterStat stat) const
{
    if (!characterClass || stat == StatResistancePhysical || stat == StatResistanceMagic)
        return 0;
    return floorOf(characterClass->getResistanceFromSpirit(getStat(StatSpirit), getSkillBonus(stat, StatSpirit)));
}

// Returns the extra share, not the whole factor: 0.25 means a quarter more damage, and 0 without a
// class means no change.
float Sentient::getStrengthDamageMult() const
{
    if (!characterClass)
        return 0.0f;
    return static_cast<float>(getStat(StatStrength)) *
           (getSkillBonus(StatMaxDamage, StatStrength) + characterClass->damageMultPerStr);
}

// ---- The recalculation ----

void Sentient::recalculateStats(bool refill)
{
    // The contributing items, gathered once for the four phases.
    recalcItems.clear();
    for (int group : {InventoryGroupIndexEquipment, InventoryGroupIndexBookshelf}) {
        const int size = inventory->getInventorySize(group);
        for (int slot = 0; slot < size; ++slot) {
            const ItemBase* item = inventory->getItem(group, slot);
            // Broken items are left out here once, which removes their contribution from all the
            // phases.
            if (item && !item->isBroken())
                recalcItems.push_back(item);
        }
    }
    recalcSkills.build(*skillList);
    // Decided once here rather than per statistic.
    recalcCrewCovenant = nullptr;
    // The covenant's relic bonuses go only to a sentient it lists as a recruit or as its
    // non-recruit hero; for others the pointer stays null and recalculateStat skips that step.
    if (const Covenant* covenant = getCovenant())
        if (covenantView(covenant)->findRecruitPlace(this) >= 0 ||
            covenantView(covenant)->getNonRecruitHero() == this)
            recalcCrewCovenant = covenant;
    for (int phase = StatCalcAttributes; phase <= StatCalcFinal; ++phase)
        recalculatePhase(phase, refill);
    // Halved after the phases, so bonuses are cut too, and before setMaxHealth, so the shields and
    // plating derived from health follow the lower value.
    if (isFragileMode())
        setStat(StatMaxHealth, getStat(StatMaxHealth) / 2);
    if (isClumsyMode())
        setStat(StatDexterity, getStat(StatDexterity) / 2);

    setMaxHealth(getStat(StatMaxHealth));
    // A lost bonus can shrink the pool, so current power is brought down to the new maximum; it is
    // not raised here.
    if (getStat(StatPower) > getStat(StatMaxPower))
        setStat(StatPower, getStat(StatMaxPower));
    const float toShields = getHealthToShieldsMult();
    // A positive multiplier replaces the shield maximum gathered in the phases. With a maximum
    // health of 250 and a multiplier of 0.5 the result is 125; fractions round up.
    if (toShields > 0.0f)
        setStat(StatMaxShields, static_cast<int>(std::ceil(static_cast<float>(maxHealth) * toShields)));
    const float toPlating = getHealthToArmorPlatingMult();
    if (toPlating > 0.0f) {
        setStat(StatMaxArmorPlating, static_cast<int>(std::ceil(static_cast<float>(maxHealth) * toPlating)));
        if (refill)
            setStat(StatArmorPlating, getStat(StatMaxArmorPlating));
    }
    // Filling waits until here because both maxima may still have changed in the steps above.
    if (refill) {
        health = maxHealth;
        setStat(StatShields, getStat(StatMaxShields));
    }

    Damage damage;
    getDamage(nullptr, nullptr, damage);
    int minDamage = 0;
    int maxDamage = 0;
    damage.getTotals(minDamage, maxDamage);
    // The totals from getDamage replace the minimum and maximum damage that the phases worked out.
    setStat(StatMinDamage, minDamage);
    setStat(StatMaxDamage, maxDamage);

    const float lightCap = getMaxLightIntensity();
    // A negative cap means no limit. The clamp comes before setLight so that the light shown
    // agrees with the statistic.
    if (lightCap >= 0.0f && lightCap < static_cast<float>(getStat(StatLightIntensity)))
        setStat(StatLightIntensity, static_cast<int>(lightCap));
    setLight(lightColor, static_cast<float>(getStat(StatLightIntensity)));

    const int size = getStat(StatSize);
    // Size is a percentage: 150 gives a scale of 1.5. For 100 the scale is set to exactly 1.
    scale = size == 100 ? 1.0f : static_cast<float>(size) / 100.0f;
    if (flags & EntityFlagMovementBoost)
        setStat(StatMovement, getStat(StatMovement) * 10);
    // Stored in hundredths and rounded to the nearest: 7.256 damage per second becomes 726.
    setStat(StatItemDps, floorOf(getItemDps() * 100.0f + 0.5f));
    recalcCrewCovenant = nullptr;
    // The covenant recalculates last, when this sentient's own statistics are finished.
    if (Covenant* covenant = getCovenant())
        covenantView(covenant)->recalculateStats();
}

void Sentient::recalculatePhase(int phase, bool refill)
{
    if (phase == StatCalcAttributes) {
        // Each attribute runs through all its steps here, before any other statistic starts. The
        // base values of health, defense, attack and power are computed from the attributes and
        // would otherwise use unfinished numbers.
        for (int i = 0; i < attributeCount; ++i) {
            const int stat = firstAttribute + i;
            setStat(static_cast<CharacterStat>(stat), getStat(static_cast<CharacterStat>(StatBaseStrength + i)) +
                                                          (hull ? hull->getBonus(stat) : 0));
            for (int step = StatCalcAttributes; step <= StatCalcFinal; ++step)
                recalculateStat(stat, step);
        }
        return;
    }
    if (phase == StatCalcBase)
        setBaseValues(refill);
    if (phase == StatCalcPercentages) {
        // Strength scales the damage before the percentage bonuses do, so the two multiply. A
        // multiplier of 0.25 turns 40 into 50, and a further 20 percent from items makes it 60.
        const float m = getStrengthDamageMult();
        for (CharacterStat stat : {StatMinDamage, StatMaxDamage}) {
            const int value = getStat(stat);
            setStat(stat, value + static_cast<int>(static_cast<float>(value) * m));
        }
    }
    for (int s = StatSkill1; s < StatNum; ++s)
        recalculateStat(s, phase);
}

// Reads the value left by the previous phase, adds or multiplies this phase's contributions and
// writes it back. The phases must therefore run in order, each once per recalculation.
void Sentient::recalculateStat(int s, int phase)
{
    if (!isTreated(s, phase, characterClass))
        return;
    const auto stat = static_cast<CharacterStat>(s);
    int value = getStat(stat);
    if (phase == StatCalcPercentages) {
        float sum = 0.0f;
        for (const StatusEffect* effect : statusEffects)
            if (effect->hasStatChanges())
                sum += effect->getStatMult(stat);
        // Item percentages are whole numbers: 15 adds 0.15 to the sum. Effects, items and skills
        // share one sum, so 15 and 10 percent make 1.25, not 1.15 times 1.10.
        for (const ItemBase* item : recalcItems)
            sum += static_cast<float>(item->statPercentChanges.get(s)) / 100.0f;
        // Summed apart and then added, as the list's own sum would be.
        float skillSum = 0.0f;
        for (int position : recalcSkills.multiplying(s))
            if (const Skill* skill = skillList->getSkill(position))
                skillSum += skill->getStatMult(this, s);
        sum += skillSum;
        if (sum != 0.0f)
            value = static_cast<int>(std::ceil(static_cast<float>(value) * bonusToMult(sum)));
        // Rounded up after the multiplication: 7 with a bonus of 10 percent is 7.7 and becomes 8.
        setStat(stat, value);
        return;
    }
    updateStatSpecific(stat, value, phase);
    for (const ItemBase* item : recalcItems)
        addItemStat(*item, s, value, phase);
    if (recalcCrewCovenant)
        covenantView(recalcCrewCovenant)->addRelicStatBonus(s, value, phase);
    // A removed effect waits in the list for the next update but adds
    // nothing any more.
    for (const StatusEffect* effect : statusEffects)
        effect->addStatChange(stat, value, phase);
    for (int position : recalcSkills.changing(s))
        if (const Skill* skill = skillList->getSkill(position))
            skill->addStatChange(this, s, phase, value);
    setStat(stat, value);
}

// Any statistic other than StatXpNeeded is treated as the reputation requirement. The result is at
// least 1, also without game rules.
int Sentient::getNeeded(CharacterStat stat)
{
    if (!gGameRules)
        return 1;
    int needed = stat == StatXpNeeded ? gGameRules->getXpNeededForLevel(getStat(StatLevel))
                                      : gGameRules->getReputationNeededForLevel(getStat(StatReputationLevel));
    if (needed < 1) {
        // A zero base in the data would never let the level loops end.
        const char* name = stat == StatXpNeeded ? "XpNeeded" : "ReputationPointsNeeded";
        if (logFirstTime(String(name) + " below 1"))
            logError(formatString("%s below 1 in the game data; 1 is used\n", name));
        needed = 1;
    }
    return needed;
}

// Writes the starting values that the later phases build on. Order matters within it: defense is
// set before the shares taken from it, and the refills read maxima set just before them.
void Sentient::setBaseValues(bool refill)
{
    const CharacterClass* cls = characterClass;
    setStat(StatMaxHealth, getBaseMaxHealth());
    int maxPower = 0;
    // A maxPower of zero or more in the class is a fixed amount on top of basePower; a negative
    // one means the pool grows with intelligence and spirit.
    if (cls)
        maxPower = cls->basePower +
                   (cls->maxPower >= 0
                        ? cls->maxPower
                        : cls->getPowerFromIntelligence(getStat(StatIntelligence),
                                                        getSkillBonus(StatMaxPower, StatIntelligence)) +
                              cls->getPowerFromSpirit(getStat(StatSpirit), getSkillBonus(StatMaxPower, StatSpirit)));
    setStat(StatMaxPower, maxPower);
    if (refill)
        setStat(StatPower, cls && cls->powerStart >= 0 ? cls->powerStart : getStat(StatMaxPower));
    setStat(StatMaxStamina, cls ? cls->staminaBase + floorOf(getStat(StatVitality) * cls->staminaPerVit) : 0);
    if (refill)
        setStat(StatStamina, getStat(StatMaxStamina));
    setStat(StatSize, floorOf(getBaseSize() * 100.0f + 0.5f));
    setStat(StatDefense, getBaseDefense());
    const bool simple = hasSimpleDefenseOnly();
    const float missShare = cls ? cls->specificMissTypePercent : 0.0f;
    // Each of the five gets the same share of the defense set above, rounded up: 90 times 0.25 is
    // 22.5 and becomes 23. Sentients with simple defense get none.
    for (CharacterStat stat : {StatBlock, StatParry, StatDeflection, StatDodge, StatEvade})
        setStat(stat, simple ? 0 : static_cast<int>(std::ceil(getStat(StatDefense) * missShare)));
    setStat(StatAttack, getBaseAttack());
    setStat(StatECM, 0);
    setStat(StatECCM, 0);
    setStat(StatArmor, getBaseArmor());
    setStat(StatRadar, gGameRules ? gGameRules->baseRadar : 0);
    setStat(StatXpNeeded, getNeeded(StatXpNeeded));
    setStat(StatReputationPointsNeeded, getNeeded(StatReputationPointsNeeded));
    setStat(StatMinDamage, getBaseMinDamage());
    setStat(StatMaxDamage, getBaseMaxDamage());
    setStat(StatHealthRegen, cls ? floorOf(getStat(StatSpirit) * cls->healthRegenPerSpr +
                                           getStat(StatVitality) * cls->healthRegenPerVit)
                                 : 0);
    for (CharacterStat stat : {StatPowerRegen, StatShieldsRegen, StatArmorRegen})
        setStat(stat, 0);
    setStat(StatMovement, baseSpeed);
    for (int s = StatResistancePhysical; s <= StatResistanceMagic; ++s)
        setStat(static_cast<CharacterStat>(s), getBaseResistance(static_cast<CharacterStat>(s)));
    // Kept in thousandths, so a base attack speed of 1.5 is stored as 1500.
    setStat(StatAttackSpeed, floorOf(getBaseAttackSpeed() * 1000.0f));
    setStat(StatLightIntensity, static_cast<int>(baseLightIntensity));
    setStat(StatPerception, cls ? floorOf(getStat(StatIntelligence) * cls->perceptionPerInt) : 0);
    if (refill && gGameRules) {
        const int low = gGameRules->happinessStartMin;
        const int high = gGameRules->happinessStartMax;
        // The random draw happens only when the range is a real one; with equal or reversed limits
        // the lower setting is used as it is.
        setStat(StatHappiness, high > low ? randomIntRange(low, high, 0) : low);
    }
    setStat(StatThrust, gGameRules ? gGameRules->baseThrust : 0);
    setStat(StatPowerLoad, 0);
    setStat(StatMaxPowerLoad, gGameRules ? gGameRules->baseMaxPowerLoad : 0);
    setStat(StatMaxShields, 0);
    setStat(StatMaxArmorPlating, 0);
    // Items tied to plating add their durability again in the base phase, so without this reset
    // the plating would grow with each recalculation.
    if (getHealthToArmorPlatingMult() == 0.0f)
        setStat(StatArmorPlating, 0);
    if (inEscapePod() && gGameRules)
        setStat(StatWeight, gGameRules->escapePodWeight);
    else
        setStat(StatWeight, getAlternativeWeight());
    for (CharacterStat stat :
         {StatArmorPiercing, StatExtraMoney, StatItemsChance, StatMagicChance, StatDisarmTrap, StatLockPicking})
        setStat(stat, 0);
    // The mode penalties are starting values, so items, effects and skills can still make up for
    // them in the later phases.
    if (isUnluckyMode())
        setStat(StatMagicChance, -50);
    if (isPovertyMode()) {
        setStat(StatExtraMoney, -50);
        setStat(StatItemsChance, -50);
    }
}

// ---- Dynamic statistics ----

float Sentient::getDynamicStat(DynamicCharacterStat d, const Skill* skill, const DatabaseEntry* effect) const
{
    // An index outside the table starts from 0 and does not read beyond its end.
    float r = gGameRules && d >= 0 && d < DynamicCharacterStatCount ? gGameRules->getDynamicStatBase(d) : 0.0f;
    const CharacterClass* cls = characterClass;
    const auto stat = [this](CharacterStat s) { return static_cast<float>(getStat(s)); };
    switch (d) {
    case DynamicCharacterStatCriticalHit:
    case DynamicCharacterStatCriticalHeal:
    case DynamicCharacterStatMagicCriticalHit:
        r += cls ? stat(StatIntelligence) * cls->criticalPerInt : 0.0f;
        break;
    case DynamicCharacterStatCrushingBlow:
        r += cls ? stat(StatStrength) * cls->crushingBlowPerStr : 0.0f;
        break;
    case DynamicCharacterStatDeepWounds:
        r += cls ? stat(StatDexterity) * cls->deepWoundsPerDex : 0.0f;
        break;
    case DynamicCharacterStatPowerGainMult:
    case DynamicCharacterStatGeneralPower:
    case DynamicCharacterStatScoreKillMult:
    case DynamicCharacterStatScoreItemMult:
    case DynamicCharacterStatEscapeNotice:
    case DynamicCharacterStatItemHealMult:
    case DynamicCharacterStatItemPowerGainMult:
    case DynamicCharacterStatAggressionMult:
        // These are plain factors that start at 1 whatever the rules' table holds, and the
        // modifiers applied below scale them.
        r = 1.0f;
        break;
    case DynamicCharacterStatInCombatPowerGainMult:
        r = cls ? cls->combatPowerRegenMultiplier : 0.0f;
        break;
    case DynamicCharacterStatPowerRegen:
        if (cls) {
            r += cls->basePowerRegen +
                 stat(StatSpirit) * (getSkillBonus(StatPowerRegen, StatSpirit) + cls->powerRegenPerSpr) +
                 stat(StatIntelligence) * (getSkillBonus(StatPowerRegen, StatIntelligence) + cls->powerRegenPerInt);
            // Unused power load speeds up regeneration. With a maximum of 100, a load of 60 and a
            // factor of 0.1, the spare 40 adds 4.
            if (cls->powerRegenFromUnusedPowerLoad > 0.0f && getStat(StatPowerLoad) < getStat(StatMaxPowerLoad))
                r += (stat(StatMaxPowerLoad) - stat(StatPowerLoad)) * cls->powerRegenFromUnusedPowerLoad;
        }
        break;
    case DynamicCharacterStatShieldsRegen:
        r += cls ? cls->baseShieldsRegen : 0.0f;
        break;
    case DynamicCharacterStatMagicCrushingBlow:
        r += cls ? stat(StatDexterity) * cls->magicCrushingBlowPerDex : 0.0f;
        break;
    default:
        break;
    }
    applyDynamicStatFloat(d, skill, effect, r);
    return r;
}

// Adds the flat terms first and multiplies by the summed bonuses after that: 10 plus 5 with a
// bonus sum of 0.2 gives 18. The skill in use contributes apart from the skill list. Until the
// sentient is completed, the value stays as it came.
void Sentient::applyDynamicStatFloat(DynamicCharacterStat d, const Skill* skill, const DatabaseEntry* effectEntry,
                                     float& value) const
{
    if (!hasBeenCompleted())
        return;
    // Additive terms (the skills add theirs in the first additive phase
    // only); the items' join with the server items.
    if (skill)
        skill->addDynamicStatChange(true, this, skill, effectEntry, 0, d, value);
    skillList->addDynamicStatChange(this, skill, effectEntry, d, 0, value);
    for (const StatusEffect* effect : statusEffects)
        if (!effect->isRemoved())
            value += effect->getDynamicStatChange(d);
    float sum = 0.0f;
    if (d == DynamicCharacterStatSkillDamage && gGameRules && gGameRules->useStrengthDamageBonusDynamicSkillDamage)
        sum += getStrengthDamageMult();
    if (skill)
        sum += skill->getDynamicStatMult(true, this, skill, effectEntry, d);
    sum += skillList->getDynamicStatMult(this, skill, effectEntry, d);
    for (const StatusEffect* effect : statusEffects)
        if (!effect->isRemoved())
            sum += effect->getDynamicStatMult(d);
    value *= bonusToMult(sum);
}

void Sentient::applyDynamicStatInt(DynamicCharacterStat d, const Skill* skill, const DatabaseEntry* effect,
                                   int& value) const
{
    // The fraction is dropped only after all modifiers are applied: 7 with a factor of 1.25 is
    // 8.75 and returns as 8.
    float f = static_cast<float>(value);
    applyDynamicStatFloat(d, skill, effect, f);
    value = static_cast<int>(f);
}

// Damage-type terms come from skills and effects; the skills' part joins
// with the skills subsystem.
void Sentient::applyDamageTypeModifiers(DamageType type, float& value) const
{
    if (!hasBeenCompleted())
        return;
    float sum = 0.0f;
    for (const StatusEffect* effect : statusEffects)
        sum += effect->getDamageMult(type);
    // Follows the same curve as bonusToMult: a sum of 0.5 turns 50 into 75, and -0.25 turns 50
    // into 40.
    if (sum > 0.0f)
        value *= 1.0f + sum;
    else if (sum < 0.0f)
        value /= 1.0f - sum;
}

float Sentient::getItemDps() const
{
    float total = 0.0f;
    for (int slot = 0; slot < equipmentSlots; ++slot) {
        const ItemBase* item = inventory->getItem(InventoryGroupIndexEquipment, slot);
        // A weapon counts only while it is usable: broken ones, those whose timer is running and
        // those flagged to be ignored add nothing to the total.
        if (!item || !item->isWeapon() || item->isBroken() || item->isTimerActive() || item->ignoreForDpsPrint)
            continue;
        total += item->getDps(false);
    }
    return total;
}
