// The calculations every holder of a status effect shares: strength,
// weakening, worth, whom it can affect, its contributions to statistics and
// damage, and the stacking match.
#include "shared/skills/StatusEffectBase.h"

#include <cmath>
#include <limits>

#include "rules/GameRules.h"
#include "rules/ItemStatNames.h"
#include "shared/entities/EntityBase.h"

// ---- Owned parts ----

StatusEffectBase::EffectTimers::EffectTimers()
{
    list.add(&lifetime);
    list.add(&tick);
}

// The list is left out of the initialisers on purpose: it starts empty and is filled below. A
// copied list would still hold the addresses of the other object's timers.
StatusEffectBase::EffectTimers::EffectTimers(const EffectTimers& other)
    : lifetime(other.lifetime), tick(other.tick)
{
    list.add(&lifetime);
    list.add(&tick);
}

// Only the timer values are taken over. The list already points at this object's own timers since
// construction, so it must stay as it is.
StatusEffectBase::EffectTimers& StatusEffectBase::EffectTimers::operator=(const EffectTimers& other)
{
    lifetime = other.lifetime;
    tick = other.tick;
    return *this;
}

// A deep copy: the copied effect copies its own auras in turn, down the whole nesting. The copy is
// a plain StatusEffectBase, so a derived object would lose its derived part here.
StatusEffectBase::OwnedAura::OwnedAura(const OwnedAura& other)
    : effect(other.effect ? std::make_unique<StatusEffectBase>(*other.effect) : nullptr)
{
}

StatusEffectBase::OwnedAura& StatusEffectBase::OwnedAura::operator=(const OwnedAura& other)
{
    // The new copy is finished before the old effect is deleted, so a source nested inside the old
    // effect can still be read. The test only spares self-assignment a needless copy.
    if (this != &other)
        effect = other.effect ? std::make_unique<StatusEffectBase>(*other.effect) : nullptr;
    return *this;
}

// Defined here because the unique_ptr needs the complete StatusEffectBase to delete it, and that
// class is still incomplete where OwnedAura is declared.
StatusEffectBase::OwnedAura::~OwnedAura() = default;

// Takes ownership of value and deletes the effect held before.
void StatusEffectBase::OwnedAura::reset(StatusEffectBase* value)
{
    effect.reset(value);
}

StatusEffectBase::StatusEffectBase()
{
    statChange.setSize(StatNum);
    statMult.setSize(StatNum);
}

StatusEffectBase::~StatusEffectBase() = default;

// ---- Strength ----

float StatusEffectBase::scaleByStrength(float value) const
{
    // Tested first, so an effect with no strength at all (0 of 0) keeps its full value instead of
    // falling into the zero case below.
    if (currentStrength == strength)
        return value;
    if (strength <= 0)
        return 0.0f;
    // With 10 left of a full strength of 40, a value of 8 becomes 2.
    return value * static_cast<float>(currentStrength) / static_cast<float>(strength);
}

float StatusEffectBase::getTotalTimeAtLevel(const StatusEffectBase* definition,
                                            const StatusEffectBase* perLevel, int atLevel)
{
    if (!definition)
        return 0.0f;
    float time = definition->totalTime;
    // Level 1 and below get the base time alone. A base of 10 with 2 per level gives 16 at level
    // 4.
    if (perLevel && atLevel > 1)
        time += static_cast<float>(atLevel - 1) * perLevel->totalTime;
    return time;
}

float StatusEffectBase::getStrengthMultiplier(float x, int n) const
{
    const float levelValue = static_cast<float>(n);
    // Linear above the level: with strengthEffectEasy at 1.1, strength 12 against level 10 gives 2
    // x 0.1 + 1 = 1.2.
    if (x > levelValue)
        return (x - levelValue) * (strengthEffectEasy - 1.0f) + 1.0f;
    if (x == levelValue)
        return 1.0f;
    // One factor of H for each whole level from ceil(x) up to n - 1. Far
    // below the level the product has long reached 0 or infinity.
    const double steps = static_cast<double>(n) - std::ceil(static_cast<double>(x));
    // For x = 7.5 and n = 10 this counts 2, for levels 8 and 9. The cap comes before the cast
    // because converting a double outside the int range is undefined, and the negated test also
    // turns a NaN into 0.
    const int count = !(steps > 0.0) ? 0 : steps > 4096.0 ? 4096 : static_cast<int>(steps);
    float m = 1.0f;
    for (int i = 0; i < count; ++i)
        m *= strengthEffectHard;
    const float f = x - std::trunc(x);
    return (1.0f - (1.0f - strengthEffectEasy) * (1.0f - f)) * m;
}

// The amount is measured from the full strength, not from what is left. At full strength 10, an
// amount of 3 leaves 7 and answers 3; a later 5 leaves 5 and answers 2.
int StatusEffectBase::reduceStrength(int amount)
{
    // Wide, so that no amount in the data can overflow.
    long long left = static_cast<long long>(strength) - amount;
    if (left < 0)
        left = 0;
    // Marked before the early return below, so the effect is removed even when its strength left
    // had already reached 0.
    if (left == 0)
        removed = true;
    if (currentStrength <= left)
        return 0;
    const int fall = static_cast<int>(currentStrength - left);
    currentStrength = static_cast<int>(left);
    return fall;
}

void StatusEffectBase::weakenDamageOverTime(float amount)
{
    if (healthChange >= 0.0f)
        return;
    // The loss per level must be taken before healthChange moves. Level 0 has no such rate, so its
    // level stays unchanged.
    const float perLevel = level != 0 ? healthChange / static_cast<float>(level) : 0.0f;
    healthChange += amount;
    if (perLevel != 0.0f) {
        // Rounded up, so a remaining loss still counts as a level: -20 at level 4 is -5 per level,
        // and a cure of 7 leaves -13, which is 2.6 and becomes level 3.
        const double newLevel = std::ceil(static_cast<double>(healthChange) / static_cast<double>(perLevel));
        level = newLevel > std::numeric_limits<int>::max()   ? std::numeric_limits<int>::max()
                : newLevel < std::numeric_limits<int>::min() ? std::numeric_limits<int>::min()
                                                             : static_cast<int>(newLevel);
    }
    if (healthChange >= 0.0f)
        removed = true;
}

void StatusEffectBase::weakenDamageOverTimeOfType(DamageType type, float amount)
{
    if (damageType == type)
        weakenDamageOverTime(amount);
}

// ---- Worth and whom it affects ----

float StatusEffectBase::getValue() const
{
    if (!gGameRules)
        return 0.0f;
    const GameRules& rules = *gGameRules;
    const float t = totalTime;
    // Only whole ticks count: 10 seconds with a tick every 3 give 3. Without a tick time the
    // per-tick changes are worth nothing.
    const float ticks = tickTime > 0.0f ? std::floor(t / tickTime) : 0.0f;
    float value = rules.getItemStatValue(ItemStatHealthChangeOverTime, healthChange) * ticks +
                  rules.getItemStatValue(ItemStatPowerChangeOverTime, powerChange) * ticks;
    const float minutes = t / 60.0f;
    auto temporary = [&](int itemStat, CharacterStat stat) {
        value += minutes * rules.getItemStatValue(itemStat, statChange.get(stat));
    };
    // The loop relies on the enumeration order: every statistic from StatStrength to StatCaptain
    // is priced as an attribute, so a new value placed between them is priced too.
    for (int s = StatStrength; s <= StatCaptain; ++s)
        temporary(ItemStatTemporaryAttribute, static_cast<CharacterStat>(s));
    for (int s = StatResistancePhysical; s <= StatResistanceMagic; ++s)
        temporary(ItemStatTemporaryResistance, static_cast<CharacterStat>(s));
    temporary(ItemStatTemporaryMagicChance, StatMagicChance);
    temporary(ItemStatTemporaryHealthRegen, StatHealthRegen);
    temporary(ItemStatTemporaryShieldsRegen, StatShieldsRegen);
    temporary(ItemStatTemporaryArmorRegen, StatArmorRegen);
    temporary(ItemStatTemporaryThrust, StatThrust);
    return value;
}

bool StatusEffectBase::isDistraction() const
{
    const unsigned int distractions = (1u << EntityStateMinorDistraction) |
                                      (1u << EntityStateDecentDistraction) |
                                      (1u << EntityStateMajorDistraction);
    return (entityStates & distractions) != 0;
}

bool StatusEffectBase::canAffect(const EntityBase* creature) const
{
    if (!creature)
        return false;
    if (groundMovementOnly && (!creature->canMove() || creature->canFly()))
        return false;
    if (animateOnly && creature->isInanimate())
        return false;
    // Only a full stun, which blocks attacks, skills and movement together, is refused here. An
    // effect that blocks movement alone still passes.
    return !(isStun() && !creature->canBeStunned());
}

// ---- Contributions ----

bool StatusEffectBase::boostsDeepWounds() const
{
    // Reads the stored multiplier whether or not the effect is removed, unlike getDynamicStatMult.
    return dynamicStatMult[DynamicCharacterStatDeepWounds] > 0.0f;
}

bool StatusEffectBase::boostsCrushingBlow() const
{
    return dynamicStatMult[DynamicCharacterStatCrushingBlow] > 0.0f ||
           dynamicStatMult[DynamicCharacterStatMagicCrushingBlow] > 0.0f;
}

bool StatusEffectBase::boostsCriticalHit() const
{
    return dynamicStatMult[DynamicCharacterStatCriticalHit] > 0.0f ||
           dynamicStatMult[DynamicCharacterStatCriticalHeal] > 0.0f ||
           dynamicStatMult[DynamicCharacterStatMagicCriticalHit] > 0.0f;
}

float StatusEffectBase::getDamageMult(DamageType type) const
{
    if (removed || type < 0 || type >= DamageTypeCount)
        return 0.0f;
    float mult = damageMult[type];
    // Physical damage also takes the maximum damage multiplier, stored in thousandths: 250 adds
    // 0.25.
    if (type == DamageTypePhysical)
        mult += static_cast<float>(statMult.get(StatMaxDamage)) / 1000.0f;
    return mult;
}

namespace {

// Guards the array indexing in the four functions below, since an enumeration variable can hold a
// number outside its named values.
bool isDynamicStat(int stat)
{
    return stat >= 0 && stat < DynamicCharacterStatCount;
}

} // namespace

void StatusEffectBase::addDynamicStatChange(int phase, DynamicCharacterStat stat, float& value) const
{
    if (!removed && phase == 0 && isDynamicStat(stat))
        value += dynamicStatChange[stat];
}

float StatusEffectBase::getDynamicStatMult(DynamicCharacterStat stat) const
{
    return removed || !isDynamicStat(stat) ? 0.0f : dynamicStatMult[stat];
}

void StatusEffectBase::addDefendingDynamicStatChange(int phase, DynamicCharacterStat stat, float& value) const
{
    if (!removed && phase == 0 && isDynamicStat(stat))
        value += defendingDynamicStatChange[stat];
}

float StatusEffectBase::getDefendingDynamicStatMult(DynamicCharacterStat stat) const
{
    return removed || !isDynamicStat(stat) ? 0.0f : defendingDynamicStatMult[stat];
}

// ---- Stacking ----

bool StatusEffectBase::isSameKind(const StatusEffectBase* other) const
{
    if (!other || removed || other->removed || effectType != other->effectType)
        return false;
    // The level plays no part in either comparison, so the same entry at two levels still matches.
    if (effectType == StatusEffectTypeOnlyOneExact)
        return getDatabaseEntry() == other->getDatabaseEntry();
    return groupName == other->groupName;
}
