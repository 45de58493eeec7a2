// What skills add to their owner's numbers outside a use: statistics,
// damage and dynamic statistics, per skill and summed over a skill list,
// the extra damage of rage skills, and what a trap asks of the skill it
// fires.
#include "rules/GameRules.h"
#include "server/creatures/Sentient.h"
#include "server/creatures/SkillList.h"
#include "server/game/EntityTable.h"
#include "server/game/Weather.h"
#include "server/skills/Skill.h"

// ---- Per skill ----

bool Skill::isActiveFor(const EntityBase* owner) const
{
    // A skill held at level 0 (a statistic requirement not yet met) adds
    // nothing: the definition's multiplier reads 1 at level 0, which would
    // double the owner's statistics at every recalculation.
    return definition && getSkillLevel() > 0 && meetsEquipment(owner) && hasSkill(owner);
}

// value is a running total that the list version passes from skill to skill, so this adds to it
// and does not assign it.
void Skill::addStatChange(const EntityBase* owner, int stat, int phase, int& value) const
{
    // isActiveFor has to come first, as it proves definition non-null for the two flags read after
    // it. A definition flagged to apply its statistics on increase or on use adds nothing here.
    if (!isActiveFor(owner) || definition->applyStatsOnIncrease || definition->applyStatsOnUse)
        return;
    // The same amount goes in for phase 0 and for phase 1; other phases leave value alone.
    if (phase == 0 || phase == 1)
        value += definition->getStatChange(getSkillLevel(), stat);
}

float Skill::getStatMult(const EntityBase* owner, int stat) const
{
    // 0 is the neutral answer because SkillList::getStatMult sums these terms; a 1 here would
    // raise the total.
    return isActiveFor(owner) ? definition->getStatMult(getSkillLevel(), stat) : 0.0f;
}

void Skill::addStatDamage(const EntityBase* owner, int phase, Damage& list) const
{
    if (isActiveFor(owner) && definition->passive)
        definition->addStatDamage(getSkillLevel(), phase, &list);
}

float Skill::getStatMultMaxDamage(const EntityBase* owner, bool skip) const
{
    if (!isActiveFor(owner) || !definition->passive)
        return 0.0f;
    return definition->getStatMultMaxDamage(getSkillLevel(), skip);
}

// The dynamic-statistic terms below are asked of every skill of a list for
// each statistic: a definition that cannot add to the statistic answers 0 at
// once (the same as its formulas would).
void Skill::addDefendingDynamicStatChange(const EntityBase* owner, int phase, int stat, float& value) const
{
    if (!definition || !definition->changesDefendingDynamicStat(stat))
        return;
    if (isActiveFor(owner))
        definition->addDefendingDynamicStatChange(getSkillLevel(), phase, stat, value);
}

float Skill::getDefendingDynamicStatMult(const EntityBase* owner, int stat) const
{
    if (!definition || !definition->multipliesDefendingDynamicStat(stat))
        return 0.0f;
    return isActiveFor(owner) ? definition->getDefendingDynamicStatMult(getSkillLevel(), stat) : 0.0f;
}

bool Skill::hasItemRequirement(const EntityBase* owner, int requirement) const
{
    return isActiveFor(owner) && definition->hasItemRequirement(requirement);
}

// activeOnly chooses the kind of definition: true takes only non-passive ones, false only passive
// ones. SkillList passes false, so its sum holds the passive skills that enhance the used skill or
// effect.
float Skill::getDynamicStatMult(bool activeOnly, const Sentient* owner, const Skill* usedSkill,
                                const DatabaseEntry* effect, int stat) const
{
    if (!definition || !definition->multipliesDynamicStat(stat))
        return 0.0f;
    // passive == activeOnly is the mismatch: passive with true, or non-passive with false. Unlike
    // in addDynamicStatChange, ownership and equipment are asked in both forms.
    if (!isActiveFor(owner) || definition->passive == activeOnly)
        return 0.0f;
    if (!definition->enhances(usedSkill ? usedSkill->getDefinition() : nullptr, effect, false))
        return 0.0f;
    return definition->getDynamicStatMult(getSkillLevel(), stat);
}

// Works in two steps: the definition's own change for the phase, then, for extra damage only, a
// share of the owner's power beyond the cost.
void Skill::addDynamicStatChange(bool activeOnly, const Sentient* owner, const Skill* usedSkill,
                                 const DatabaseEntry* effect, int phase, int stat, float& value) const
{
    if (!definition || !definition->changesDynamicStat(stat) || definition->passive == activeOnly)
        return;
    // The used skill's own form asks neither ownership nor equipment.
    if (!activeOnly && !isActiveFor(owner))
        return;
    if (!definition->enhances(usedSkill ? usedSkill->getDefinition() : nullptr, effect, false))
        return;
    const int level = getSkillLevel();
    definition->addDynamicStatChange(level, phase, stat, value);
    // Held to phase 0 so that a caller running through several phases gets the rage damage once.
    if (phase != 0 || stat != DynamicCharacterStatExtraDamage)
        return;
    // Rage: the power left above the cost becomes damage.
    const float perRage = definition->getDamagePerExtraRage(level);
    if (!(perRage > 0.0f))
        return;
    const int power = owner ? owner->getStat(StatPower) : 0;
    // With 0.5 damage per point, 60 power and a cost of 20, the 40 points left give 20 extra
    // damage before the strength factor.
    float extra = perRage * static_cast<float>(power - getPowerCost(owner));
    if (owner && gGameRules)
        extra *= gGameRules->convertBonusToMult(owner->getStrengthDamageMult(), false);
    value += extra;
}

// ---- Trap helpers ----

bool Skill::summonsMonsters() const
{
    return definition && (definition->monstersToSpawn > 0 || definition->maxMonstersToSpawn > 0);
}

bool Skill::makesWind() const
{
    return definition && definition->windDistance > 0.0f && definition->windPower > 0.0f;
}

bool Skill::shutsDoors() const
{
    return definition && definition->shutDoorDistance > 0.0f;
}

void Skill::applyWindAt(const Position& position) const
{
    if (!makesWind())
        return;
    if (Weather* weather = gameWeather())
        weather->addEffect(position, definition->windDistance, definition->windPower);
}

void Skill::spawnAreaEffectAt(const Position& position) const
{
    if (definition && !definition->areaEffect.empty() && entityTable())
        entityTable()->spawnEffect(definition->areaEffect, position, definition->effectTime, nullptr);
}

// ---- Over a whole list, in list order ----

void SkillList::addStatChange(const EntityBase* owner, int stat, int phase, int& value) const
{
    for (int i = 0; i < getCount(); ++i)
        getSkill(i)->addStatChange(owner, stat, phase, value);
}

float SkillList::getStatMult(const EntityBase* owner, int stat) const
{
    // Terms are added, not multiplied together: two skills giving 0.25 and 0.5 make 0.75, and an
    // empty list gives 0.
    float sum = 0.0f;
    for (int i = 0; i < getCount(); ++i)
        sum += getSkill(i)->getStatMult(owner, stat);
    return sum;
}

void SkillList::addStatDamage(const EntityBase* owner, int phase, Damage& list) const
{
    for (int i = 0; i < getCount(); ++i)
        getSkill(i)->addStatDamage(owner, phase, list);
}

float SkillList::getStatMultMaxDamage(const EntityBase* owner, bool skip) const
{
    float sum = 0.0f;
    for (int i = 0; i < getCount(); ++i)
        sum += getSkill(i)->getStatMultMaxDamage(owner, skip);
    return sum;
}

void SkillList::addDefendingDynamicStatChange(const EntityBase* owner, int stat, int phase,
                                              float& value) const
{
    // The argument order turns round here: the list takes stat before phase, Skill takes phase
    // before stat. Both are int, so a swapped call would still compile and ask for the wrong
    // statistic. The list's addDynamicStatChange turns them round in the same way.
    for (int i = 0; i < getCount(); ++i)
        getSkill(i)->addDefendingDynamicStatChange(owner, phase, stat, value);
}

float SkillList::getDefendingDynamicStatMult(const EntityBase* owner, int stat) const
{
    float sum = 0.0f;
    for (int i = 0; i < getCount(); ++i)
        sum += getSkill(i)->getDefendingDynamicStatMult(owner, stat);
    return sum;
}

bool SkillList::hasItemRequirement(const EntityBase* owner, int requirement) const
{
    for (int i = 0; i < getCount(); ++i)
        if (getSkill(i)->hasItemRequirement(owner, requirement))
            return true;
    return false;
}

float SkillList::getDynamicStatMult(const Sentient* owner, const Skill* usedSkill,
                                    const DatabaseEntry* effect, int stat) const
{
    float sum = 0.0f;
    for (int i = 0; i < getCount(); ++i)
        sum += getSkill(i)->getDynamicStatMult(false, owner, usedSkill, effect, stat);
    return sum;
}

void SkillList::addDynamicStatChange(const Sentient* owner, const Skill* usedSkill,
                                     const DatabaseEntry* effect, int stat, int phase, float& value) const
{
    for (int i = 0; i < getCount(); ++i)
        getSkill(i)->addDynamicStatChange(false, owner, usedSkill, effect, phase, stat, value);
}

// ---- The index by statistic ----

namespace {

const SkillDefinition* definitionAt(const SkillList& list, int position)
{
    const Skill* skill = list.getSkill(position);
    return skill ? skill->getDefinition() : nullptr;
}

} // namespace

// Gives the list positions of the skills for one statistic as a half-open pair of pointers into
// the buckets' own array. A later fill can move that array, so a Range must not be kept across a
// build.
SkillStatIndex::Range SkillStatIndex::range(const Buckets& buckets, int stat)
{
    if (stat < 0 || stat >= StatNum || buckets.offsets.size() != static_cast<size_t>(StatNum) + 1)
        return {nullptr, nullptr};
    const int* data = buckets.positions.data();
    return {data + buckets.offsets[stat], data + buckets.offsets[stat + 1]};
}

// A counting sort by statistic. Say skill 0 changes statistic 2, and skill 1 changes statistics 0
// and 2: offsets start 0, 1, 1, 3 and positions become 1, 0, 1. Statistic 2 then spans places 1
// and 2, holding skills 0 and 1.
void SkillStatIndex::fill(Buckets& buckets, const SkillList& list, bool multipliers)
{
    // Counted, then placed: each statistic's positions stay in list order.
    buckets.offsets.assign(static_cast<size_t>(StatNum) + 1, 0);
    const int count = list.getCount();
    // Counts go one place up, at stat + 1, so that the running sum below turns offsets[stat] into
    // the start of its bucket and offsets[stat + 1] into its end. The statistics index the array
    // directly and must lie in 0 to StatNum - 1.
    for (int i = 0; i < count; ++i)
        if (const SkillDefinition* definition = definitionAt(list, i))
            for (int stat : multipliers ? definition->getMultipliedStats() : definition->getChangedStats())
                ++buckets.offsets[stat + 1];
    for (int stat = 0; stat < StatNum; ++stat)
        buckets.offsets[stat + 1] += buckets.offsets[stat];
    buckets.positions.resize(static_cast<size_t>(buckets.offsets[StatNum]));
    // Write cursors, one per statistic, copied from the starts; placing moves them on, while
    // offsets must stay as range reads it.
    Array<int> next(buckets.offsets.begin(), buckets.offsets.end() - 1);
    // This pass must meet exactly the entries the first one counted, or a bucket would run into
    // its neighbour.
    for (int i = 0; i < count; ++i)
        if (const SkillDefinition* definition = definitionAt(list, i))
            for (int stat : multipliers ? definition->getMultipliedStats() : definition->getChangedStats())
                buckets.positions[next[stat]++] = i;
}

// Stores positions, not skills, so the index holds only while the list keeps its order and its
// definitions; after such a change it has to be built again.
void SkillStatIndex::build(const SkillList& list)
{
    fill(changes, list, false);
    fill(mults, list, true);
}
