// A skill's values at a level: the level-1 value plus (level - 1) times the
// per-level skill's value of the same key; damage with its inflation and the
// item's modifiers; the level a statistic buys.
#include <cmath>

#include "rules/SkillDefinition.h"

namespace {

// The rules' signed bonus as a multiplier: 1 + b, or 1 / (1 - b) below 0.
float bonusToMult(float bonus)
{
    // A bonus and its exact opposite cancel out: 0.5 gives 1.5 and -0.5 gives 1 / 1.5, about 0.67.
    // Below 0 the divisor is above 1, so a penalty of whatever size shrinks a value toward 0
    // without reaching it or turning it negative.
    return bonus >= 0.0f ? 1.0f + bonus : 1.0f / (1.0f - bonus);
}

float itemFactor(const ItemBase* item, SkillItemFactor factor)
{
    // 0 is the neutral bonus: bonusToMult turns it into a factor of 1, and getReuseTime then
    // subtracts nothing. Callers therefore need no check of their own for an unset hook.
    if (!item || !gSkillDefinitionHooks.getItemFactor)
        return 0.0f;
    return gSkillDefinitionHooks.getItemFactor(item, factor);
}

// Gives 0 past the end of the array, so an array that is empty or shorter than its enum reads as
// "no change" for the remaining statistics.
float arrayAt(const Array<float>& values, int index)
{
    return index >= 0 && index < static_cast<int>(values.size()) ? values[index] : 0.0f;
}

void addDamageTo(Damage* record, int minDamage, int maxDamage, int type)
{
    // Without a record or an installed hook the damage is dropped silently.
    if (record && gSkillDefinitionHooks.addDamage)
        gSkillDefinitionHooks.addDamage(record, minDamage, maxDamage, static_cast<DamageType>(type));
}

} // namespace

float SkillDefinition::perValue(float SkillDefinition::*field) const
{
    // Reads the raw field of the per-level skill and does not follow that skill's own perLevel, so
    // growth is linear in the level.
    return perLevel ? perLevel->*field : 0.0f;
}

int SkillDefinition::perValue(int SkillDefinition::*field) const
{
    return perLevel ? perLevel->*field : 0;
}

float SkillDefinition::valueAt(float SkillDefinition::*field, int level) const
{
    // Level 0 needs its own branch, because level - 1 would be -1 and take one step away. With a
    // value of 10 and a step of 3, levels 0 and 1 both give 10 and level 4 gives 10 + 3 * 3 = 19.
    if (level == 0)
        return this->*field;
    return this->*field + static_cast<float>(level - 1) * perValue(field);
}

int SkillDefinition::valueAt(int SkillDefinition::*field, int level) const
{
    if (level == 0)
        return this->*field;
    // Integer keys stay in integer arithmetic, so no rounding enters here, unlike the float keys
    // that are floored by their getters.
    return this->*field + (level - 1) * perValue(field);
}

float SkillDefinition::getDamageMultAll(int level) const
{
    return valueAt(&SkillDefinition::damageMultAll, level);
}
float SkillDefinition::getExplosionRange(int level) const
{
    return valueAt(&SkillDefinition::explosionRange, level);
}
float SkillDefinition::getUseCheckTime(int level) const
{
    return valueAt(&SkillDefinition::useCheckTime, level);
}
float SkillDefinition::getUseCheckChance(int level) const
{
    return valueAt(&SkillDefinition::useCheckChance, level);
}
float SkillDefinition::getHateChange(int level) const
{
    return valueAt(&SkillDefinition::hateChange, level);
}
float SkillDefinition::getSilentHateChange(int level) const
{
    return valueAt(&SkillDefinition::silentHateChange, level);
}
float SkillDefinition::getReduceAllHate(int level) const
{
    return valueAt(&SkillDefinition::reduceAllHate, level);
}
float SkillDefinition::getTotalTime(int level) const
{
    return valueAt(&SkillDefinition::totalTime, level);
}
float SkillDefinition::getProjRadius(int level) const
{
    return valueAt(&SkillDefinition::projRadius, level);
}
float SkillDefinition::getDamagePerExtraRage(int level) const
{
    return valueAt(&SkillDefinition::damagePerExtraRage, level);
}
float SkillDefinition::getCureEffectStrength(int level) const
{
    return valueAt(&SkillDefinition::cureEffectStrength, level);
}
float SkillDefinition::getMonsterTimeLimit(int level) const
{
    return valueAt(&SkillDefinition::monsterTimeLimit, level);
}
float SkillDefinition::getSuccessChance(int level) const
{
    return valueAt(&SkillDefinition::successChance, level);
}
float SkillDefinition::getPowerGainOnHit(int level) const
{
    return valueAt(&SkillDefinition::powerGainOnHit, level);
}
float SkillDefinition::getPowerGainOnCriticalHit(int level) const
{
    return valueAt(&SkillDefinition::powerGainOnCriticalHit, level);
}
float SkillDefinition::getPowerGainOnCrushingBlow(int level) const
{
    return valueAt(&SkillDefinition::powerGainOnCrushingBlow, level);
}
float SkillDefinition::getPowerGainOnDeepWounds(int level) const
{
    return valueAt(&SkillDefinition::powerGainOnDeepWounds, level);
}
float SkillDefinition::getPowerGainWhenHit(int level) const
{
    return valueAt(&SkillDefinition::powerGainWhenHit, level);
}
float SkillDefinition::getPowerGainWhenBlock(int level) const
{
    return valueAt(&SkillDefinition::powerGainWhenBlock, level);
}
float SkillDefinition::getPowerGainWhenParry(int level) const
{
    return valueAt(&SkillDefinition::powerGainWhenParry, level);
}
float SkillDefinition::getPowerGainOnKill(int level) const
{
    return valueAt(&SkillDefinition::powerGainOnKill, level);
}
int SkillDefinition::getExplosionDamage(int level) const
{
    return valueAt(&SkillDefinition::explosionDamage, level);
}
int SkillDefinition::getStaminaNeeded(int level) const
{
    return valueAt(&SkillDefinition::stamina, level);
}
int SkillDefinition::getPowerAdded(int level) const
{
    return valueAt(&SkillDefinition::powerAdded, level);
}
int SkillDefinition::getSteal(int level) const
{
    return valueAt(&SkillDefinition::steal, level);
}
int SkillDefinition::getChangePowerupTries(int level) const
{
    return valueAt(&SkillDefinition::changePowerupTries, level);
}
int SkillDefinition::getMinCharLevel(int level) const
{
    return valueAt(&SkillDefinition::minCharLevel, level);
}

// The arrays follow valueAt element by element.
#define SKILL_ARRAY_AT(function, member)                                                                     \
    float SkillDefinition::function(int level, int stat) const                                               \
    {                                                                                                        \
        float value = arrayAt(member, stat);                                                                 \
        if (level != 0 && perLevel)                                                                          \
            value += static_cast<float>(level - 1) * arrayAt(perLevel->member, stat);                        \
        return value;                                                                                        \
    }
SKILL_ARRAY_AT(getDynamicStatChange, dynamicStatChange)
SKILL_ARRAY_AT(getDynamicStatMult, dynamicStatMult)
SKILL_ARRAY_AT(getDefendingDynamicStatChange, defendingDynamicStatChange)
SKILL_ARRAY_AT(getDefendingDynamicStatMult, defendingDynamicStatMult)
#undef SKILL_ARRAY_AT

int SkillDefinition::getStatChange(int level, int stat) const
{
    // Same rule as valueAt, written out because the value sits in a Stats table and cannot be
    // reached through a pointer to a plain member.
    int value = statChange.get(stat);
    if (level != 0 && perLevel)
        value += (level - 1) * perLevel->statChange.get(stat);
    return value;
}

float SkillDefinition::getDamageMult(int type, int level) const
{
    // A non-zero damageMultAll on this skill replaces the whole per-type table, and it does so
    // before the type is checked. Only the level-1 value decides: one set on the per-level skill
    // alone does not switch the table off.
    if (damageMultAll != 0.0f)
        return getDamageMultAll(level);
    if (type < 0 || type >= DamageTypeCount)
        return 0.0f;
    float value = damageMult[type];
    if (level != 0 && perLevel)
        value += static_cast<float>(level - 1) * perLevel->damageMult[type];
    return value;
}

float SkillDefinition::getReuseTime(int level, const ItemBase* item) const
{
    const float reuse = valueAt(&SkillDefinition::reuseTime, level);
    if (!item)
        return reuse;
    // The weapon speed is a plain fraction of the time taken off, not passed through bonusToMult:
    // 2 seconds at 0.25 become 1.5. A fraction of 1 or more gives 0 or less, which
    // getDamagePerSecond has to check for.
    return reuse - reuse * itemFactor(item, SkillItemFactor::WeaponSpeed);
}

int SkillDefinition::getPowerNeeded(int level, const ItemBase* item) const
{
    const float mult = item ? bonusToMult(itemFactor(item, SkillItemFactor::PowerNeededMult)) : 1.0f;
    // Rounded down once, after the item's factor: a power of 10 with a bonus of -0.5 is 10 / 1.5 =
    // 6.67, so 6 is needed.
    return static_cast<int>(std::floor(valueAt(&SkillDefinition::power, level) * mult));
}

float SkillDefinition::getHitStrengthChance(int level, float opposing) const
{
    // Equal strengths give an even chance and each point of difference moves it by 5 percent: 14
    // against 10 gives 0.7. From 10 points of difference on, the result is held at 0 or 1.
    const float chance = 0.5f + 0.05f * (valueAt(&SkillDefinition::hitStrength, level) - opposing);
    return chance < 0.0f ? 0.0f : (chance > 1.0f ? 1.0f : chance);
}

int SkillDefinition::getHealAmount(int level, const EntityBase* target) const
{
    int amount = valueAt(&SkillDefinition::heal, level);
    // healPercent is a fraction of the target's maximum health, so 0.25 of 200 adds 50. It is the
    // same at each level, as only the flat heal grows through valueAt.
    if (target && healPercent > 0.0f && gSkillDefinitionHooks.getMaxHealth)
        amount +=
            static_cast<int>(static_cast<float>(gSkillDefinitionHooks.getMaxHealth(target)) * healPercent);
    return amount;
}

float SkillDefinition::getStatMult(int level, int stat) const
{
    // A skill that is not held must leave a statistic as it is, hence 1 here, while the 0 further
    // down means that no multiplier is set. Callers have to tell the two apart.
    if (level == 0)
        return 1.0f;
    const int base = statMult.get(stat);
    // The per-level part is left out at level 1, where it would be multiplied by 0 anyway. A
    // statistic that only the per-level skill multiplies thus answers 0 at level 1 and a value
    // from level 2 on.
    const int per = perLevel && level > 1 ? perLevel->statMult.get(stat) : 0;
    if (base == 0 && per == 0)
        return 0.0f;
    // The tables hold thousandths: a base of 1200 and a step of 100 at level 3 give 1.2 + 2 * 0.1
    // = 1.4.
    return static_cast<float>(base) / 1000.0f +
           static_cast<float>(level - 1) * static_cast<float>(per) / 1000.0f;
}

// Fills the mutable caches behind the const getters. Once statListsMade is set, later changes to
// the statistics of this skill or its per-level skill are not picked up, so the first call has to
// come after loading and linking.
void SkillDefinition::makeStatLists() const
{
    changedStats.clear();
    multipliedStats.clear();
    for (int stat = 0; stat < StatNum; ++stat) {
        // A statistic is listed if either part is non-zero, whatever the level. The list may
        // therefore hold one whose sum is 0 at some level, such as 5 with a step of -5 at level 2,
        // but it misses none that can change.
        if (statChange.get(stat) != 0 || (perLevel && perLevel->statChange.get(stat) != 0))
            changedStats.push_back(stat);
        if (statMult.get(stat) != 0 || (perLevel && perLevel->statMult.get(stat) != 0))
            multipliedStats.push_back(stat);
    }
    // The order must match the DynamicMask enumerators, since the same index picks the array here
    // and the mask in hasDynamicBit.
    const Array<float> SkillDefinition::*const arrays[DynamicMaskCount] = {
        &SkillDefinition::dynamicStatChange, &SkillDefinition::dynamicStatMult,
        &SkillDefinition::defendingDynamicStatChange, &SkillDefinition::defendingDynamicStatMult};
    // Each mask is a 64-bit integer, and shifting by 64 or more would be undefined.
    static_assert(DynamicCharacterStatCount <= 64, "a bit per dynamic statistic");
    for (int mask = 0; mask < DynamicMaskCount; ++mask) {
        dynamicMasks[mask] = 0;
        for (int stat = 0; stat < DynamicCharacterStatCount; ++stat)
            if (arrayAt(this->*arrays[mask], stat) != 0.0f ||
                (perLevel && arrayAt(perLevel->*arrays[mask], stat) != 0.0f))
                dynamicMasks[mask] |= uint64_t(1) << stat;
    }
    // Rage damage is kept in its own field, outside dynamicStatChange. Without this bit a caller
    // that asks changesDynamicStat first would skip ExtraDamage for a skill that has nothing but
    // rage damage.
    if (damagePerExtraRage != 0.0f || (perLevel && perLevel->damagePerExtraRage != 0.0f))
        dynamicMasks[DynamicChange] |= uint64_t(1) << DynamicCharacterStatExtraDamage;
    statListsMade = true;
}

const Array<int>& SkillDefinition::getChangedStats() const
{
    // The flag is shared with hasDynamicBit, so whichever query comes first fills both lists and
    // all the masks.
    if (!statListsMade)
        makeStatLists();
    return changedStats;
}

const Array<int>& SkillDefinition::getMultipliedStats() const
{
    if (!statListsMade)
        makeStatLists();
    return multipliedStats;
}

float SkillDefinition::getStatMultMaxDamage(int level, bool skip) const
{
    // A skipped multiplier gives the same 0 as one that is not set.
    return skip ? 0.0f : getStatMult(level, StatMaxDamage);
}

int SkillDefinition::getProjExtras(int level) const
{
    // Rounding after the level is applied lets fractions add up: 1 with a step of 0.5 gives 1 at
    // level 2 and 2 at level 3.
    return static_cast<int>(std::floor(valueAt(&SkillDefinition::projExtras, level)));
}

int SkillDefinition::getMonsterLevel(int level, int userLevel) const
{
    // Both parts are summed before rounding down. A monsterLevel of 3 with 0.5 per user level
    // gives 3 + 2.5 = 5.5, so 5, for a user of level 6. The share per user level does not grow
    // with the skill.
    return static_cast<int>(std::floor(valueAt(&SkillDefinition::monsterLevel, level) +
                                       static_cast<float>(userLevel - 1) * monsterLevelPerUserLevel));
}

int SkillDefinition::getMonsterMaxCount(int level) const
{
    return static_cast<int>(std::floor(valueAt(&SkillDefinition::monsterMaxCount, level)));
}

float SkillDefinition::getProjSpeedMult(const ItemBase* item) const
{
    return item ? bonusToMult(itemFactor(item, SkillItemFactor::ProjSpeedMult)) : 1.0f;
}

int SkillDefinition::getMainDamageType() const
{
    // Direct damage takes precedence over projectile damage. Both tests use the level-1 maximum,
    // so damage that comes only from the per-level skill does not count.
    if (maxDamage > 0.0f)
        return damageType;
    if (projMaxDamage > 0.0f)
        return projDamageType;
    return DamageTypePhysical;
}

int SkillDefinition::getMaxSkillLevel() const
{
    return basicSkill ? 1 : maxSkillLevel;
}

// Only the per-level skill's inflation grows the damage; level 0 counts as
// one level below level 1.
int SkillDefinition::damageAt(float SkillDefinition::*field, float SkillDefinition::*inflation, int level,
                              const ItemBase* item, bool minimum) const
{
    float value = valueAt(field, level);
    // The inflation works on the value already grown by level: 10 with a step of 2 and an
    // inflation of 0.1 gives 14 * 1.2 = 16.8, so 16, at level 3. At level 0 the bonus is -0.1 and
    // 10 becomes 10 / 1.1, so 9.
    if (perLevel)
        value *= bonusToMult(static_cast<float>(level - 1) * perLevel->*inflation);
    if (item) {
        // The general and the minimum or maximum bonus multiply instead of adding up: 0.5 and 0.5
        // give 2.25, not 2.
        value *= bonusToMult(itemFactor(item, SkillItemFactor::DamageMult));
        value *= bonusToMult(
            itemFactor(item, minimum ? SkillItemFactor::MinDamageMult : SkillItemFactor::MaxDamageMult));
    }
    return static_cast<int>(std::floor(value));
}

int SkillDefinition::getProjMinDamage(int level, const ItemBase* item) const
{
    return damageAt(&SkillDefinition::projMinDamage, &SkillDefinition::projDamageInflation, level, item,
                    true);
}

int SkillDefinition::getProjMaxDamage(int level, const ItemBase* item) const
{
    return damageAt(&SkillDefinition::projMaxDamage, &SkillDefinition::projDamageInflation, level, item,
                    false);
}

int SkillDefinition::getRadiusMinDamage(int level, const ItemBase* item) const
{
    // Radius damage has its own inflation key, so it can grow at a different pace from the
    // projectile's direct hit.
    return damageAt(&SkillDefinition::projRadiusMinDamage, &SkillDefinition::projRadiusDamageInflation, level,
                    item, true);
}

int SkillDefinition::getRadiusMaxDamage(int level, const ItemBase* item) const
{
    return damageAt(&SkillDefinition::projRadiusMaxDamage, &SkillDefinition::projRadiusDamageInflation, level,
                    item, false);
}

int SkillDefinition::getMinDamage(int level, const ItemBase* item) const
{
    return damageAt(&SkillDefinition::minDamage, &SkillDefinition::damageInflation, level, item, true);
}

int SkillDefinition::getMaxDamage(int level, const ItemBase* item) const
{
    return damageAt(&SkillDefinition::maxDamage, &SkillDefinition::damageInflation, level, item, false);
}

void SkillDefinition::addProjectileDamage(int level, Damage* record, const ItemBase* item) const
{
    addDamageTo(record, getProjMinDamage(level, item), getProjMaxDamage(level, item), projDamageType);
}

void SkillDefinition::addRadiusDamage(int level, Damage* record, const ItemBase* item) const
{
    // Radius damage has no type key of its own and takes the projectile's.
    addDamageTo(record, getRadiusMinDamage(level, item), getRadiusMaxDamage(level, item), projDamageType);
}

void SkillDefinition::addDirectDamage(int level, Damage* record, float distance, const ItemBase* item) const
{
    const int low = getMinDamage(level, item);
    const int high = getMaxDamage(level, item);
    float far = maxRange;
    float full = fullDamageRange;
    if (item) {
        // Both ranges are scaled by the same factor, so the item stretches the falloff without
        // changing its shape.
        const float rangeMult = bonusToMult(itemFactor(item, SkillItemFactor::RangeMult));
        far *= rangeMult;
        full *= rangeMult;
    }
    float falloff = 1.0f;
    // Damage falls in a straight line from full at the one range to maxRangeDamageMult at the
    // other: with ranges 100 and 300 and a multiplier of 0.5, a distance of 200 gives 0.75. The
    // last condition also keeps the divisor above 0.
    if (distance > full && maxRangeDamageMult < 1.0f && far > full)
        falloff = 1.0f - (1.0f - maxRangeDamageMult) * (distance - full) / (far - full);
    // Adding 0.5 before the floor rounds to the nearest whole number, so a low of 10 at 0.75
    // becomes 8.
    addDamageTo(record, static_cast<int>(std::floor(falloff * static_cast<float>(low) + 0.5f)),
                static_cast<int>(std::floor(falloff * static_cast<float>(high) + 0.5f)), damageType);
}

void SkillDefinition::addStatDamage(int level, int phase, Damage* record) const
{
    // Flat damage is added in phase 1 only and the dynamic statistics below in phase 0 only, so a
    // caller may run through the phases and have each contribution counted once.
    if (phase == 1)
        addDamageTo(record, getStatChange(level, StatMinDamage), getStatChange(level, StatMaxDamage),
                    DamageTypePhysical);
}

void SkillDefinition::addDynamicStatChange(int level, int phase, int stat, float& value) const
{
    if (phase == 0)
        value += getDynamicStatChange(level, stat);
}

void SkillDefinition::addDefendingDynamicStatChange(int level, int phase, int stat, float& value) const
{
    // Same phase as addDynamicStatChange, but from the defending table.
    if (phase == 0)
        value += getDefendingDynamicStatChange(level, stat);
}

float SkillDefinition::getDamagePerSecond(int level, const ItemBase* item) const
{
    const float reuse = getReuseTime(level, item);
    // Without a positive reuse time there is no rate, and the division at the end would fail.
    if (reuse <= 0.0f)
        return 0.0f;
    int low = getProjMinDamage(level, item) + getRadiusMinDamage(level, item) + getMinDamage(level, item);
    int high = getProjMaxDamage(level, item) + getRadiusMaxDamage(level, item) + getMaxDamage(level, item);
    if (projExtras > 0.0f) {
        // The skill's own shot comes on top of the extras, so 2 extras make 3 shots. The factor
        // applies to the whole sum, direct and radius damage included.
        const int shots = static_cast<int>(projExtras) + 1;
        low *= shots;
        high *= shots;
    }
    if (detonatesLastProjectile) {
        low /= 2;
        high /= 2;
    }
    if (low <= 0 && high <= 0)
        return 0.0f;
    // The mean of low and high over the reuse time: 10 to 20 every 2 seconds gives 7.5.
    return static_cast<float>(low + high) * 0.5f / reuse;
}

int SkillDefinition::getLevelFromStatValue(int value) const
{
    // A requirement of 0 or less would make every value buy a level (or
    // divide by a step of 0): such a skill has no level from statistics.
    if (statReq == StatNone || pointsReq <= 0 || value < pointsReq)
        return 0;
    // Without a per-level skill there is nothing to grow, so meeting the requirement buys a single
    // level.
    if (!perLevel)
        return 1;
    // Further levels cost the per-level skill's requirement, or the first requirement again if
    // that is not positive, which also keeps the divisor above 0. With 20 for the first level and
    // 5 for each next one, a value of 34 gives 14 / 5 + 1 = 3.
    const int step = perLevel->pointsReq > 0 ? perLevel->pointsReq : pointsReq;
    const int level = (value - pointsReq) / step + 1;
    const int cap = basicSkill ? 1 : maxSkillLevel;
    if (cap <= 0)
        return level;
    return level >= cap ? cap : level;
}

int SkillDefinition::getLevelFromEntity(const EntityBase* entity, int levelStat) const
{
    if (!entity || !gSkillDefinitionHooks.getEntityStat)
        return 0;
    // Without a required statistic, the value of levelStat is itself the level and no cap is
    // applied to it.
    if (statReq == StatNone)
        return gSkillDefinitionHooks.getEntityStat(entity, levelStat);
    return getLevelFromStatValue(gSkillDefinitionHooks.getEntityStat(entity, statReq));
}

int SkillDefinition::getLevelFromStats(const Stats& statistics, int levelStat) const
{
    // A basic skill is level 1 here whatever the statistics hold; getLevelFromEntity has no such
    // shortcut and goes by the entity's statistics.
    if (basicSkill)
        return 1;
    if (statReq == StatNone)
        return statistics.get(levelStat);
    return getLevelFromStatValue(statistics.get(statReq));
}

int SkillDefinition::getStatPointsStillNeeded(const Stats& statistics, int level) const
{
    int needed = pointsReq;
    // Here level is the one already held, and the result is what the next one still lacks. With 20
    // for the first level and 5 for each next one, level 2 needs 20 + 2 * 5 = 30, so a statistic
    // of 27 lacks 3.
    if (perLevel && level > 0)
        needed += level * perLevel->pointsReq;
    needed -= statistics.get(statReq);
    return needed > 0 ? needed : 0;
}

int SkillDefinition::countAffordableSteps(int firstCost, int costStep, int points)
{
    int count = 0;
    // Kept in 64 bits so that a rising cost cannot overflow an int while it is being added up.
    long long cost = firstCost;
    long long left = points;
    // With a first cost of 2, a step of 1 and 10 points, 2, 3 and 4 are paid; the 1 left does not
    // cover 5, so the count is 3. A first cost above the points gives 0.
    while (cost <= left) {
        ++count;
        left -= cost;
        // Costs that never rise past nothing would be paid forever.
        if (cost <= 0 && costStep <= 0)
            break;
        // A free first step with a positive costStep passes the check above, as its price rises
        // from here and the loop still ends.
        cost += costStep;
    }
    return count;
}
