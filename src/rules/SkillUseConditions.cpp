// Whether a skill may be used: equipment, entity states, morale, health,
// range and view angle, targets, and the use check that combines them.
#include <algorithm>
#include <cmath>

#include "assets/Database.h"
#include "rules/GameRules.h"
#include "rules/SkillDefinition.h"

namespace {

constexpr float pi = 3.14159265358979f;

const SkillDefinitionHooks& hooks()
{
    return gSkillDefinitionHooks;
}

// A null entity or an unset hook counts as no, so callers need not test either first.
bool askEntity(bool (*query)(const EntityBase*), const EntityBase* entity)
{
    return entity && query && query(entity);
}

// With no hook, the huge distance fails an ordinary maximum range but passes a minimum one.
float distanceBetween(const EntityBase* user, const EntityBase* target)
{
    return hooks().getDistanceTo ? hooks().getDistanceTo(user, target) : 1.0e10f;
}

Vector2 positionOf(const EntityBase* entity)
{
    return hooks().getPosition ? hooks().getPosition(entity) : Vector2();
}

// Turns the item's signed bonus into a positive multiplier: 0.5 gives 1.5, and -0.5 gives 1 / 1.5,
// about 0.67. Equal and opposite bonuses cancel, and a negative one cannot bring the range down to
// zero.
float rangeMultOf(const ItemBase* item)
{
    if (!item || !hooks().getItemFactor)
        return 1.0f;
    const float bonus = hooks().getItemFactor(item, SkillItemFactor::RangeMult);
    return bonus >= 0.0f ? 1.0f + bonus : 1.0f / (1.0f - bonus);
}

bool contains(const Array<int>& values, int value)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

// The one-handed kind whose list entry also accepts the two-handed kind.
int oneHandedKindOf(int requirement)
{
    switch (requirement) {
    case ItemRequirementWeaponAxeTwoHanded:
        return ItemRequirementWeaponAxe;
    case ItemRequirementWeaponSwordTwoHanded:
        return ItemRequirementWeaponSword;
    case ItemRequirementWeaponMaceTwoHanded:
        return ItemRequirementWeaponMace;
    default:
        return -1;
    }
}

} // namespace

// One shared bit satisfies the first mask, while the second needs all its bits. With One = 0011
// and All = 0100, a stateMask of 0110 passes and 0010 fails. A zero mask demands nothing.
bool SkillDefinition::matchesEntityStates(uint32_t stateMask) const
{
    if (requiredEntityStatesOne != 0 && (requiredEntityStatesOne & stateMask) == 0)
        return false;
    return (requiredEntityStatesAll & stateMask) == requiredEntityStatesAll;
}

void SkillDefinition::clearRequiredEntityStates(EntityBase* entity) const
{
    const uint32_t required = requiredEntityStatesOne | requiredEntityStatesAll;
    if (!entity || required == 0 || !hooks().clearEntityState)
        return;
    for (int state = 0; state < EntityStateCount; ++state) {
        // Stealth and having enemies are conditions, not events a use spends.
        if (state == EntityStateStealthed || state == EntityStateEnemyStealthed ||
            state == EntityStateHasEnemies)
            continue;
        // Both masks hold one bit per EntityState value: state 3 is tested with 1 << 3, which is
        // 8.
        if (required & (1u << state))
            hooks().clearEntityState(entity, state);
    }
}

// A limit of zero or less is unset, and a morale equal to a limit passes.
bool SkillDefinition::isMoraleInRange(float morale) const
{
    if (minMorale > 0.0f && morale < minMorale)
        return false;
    return !(maxMorale > 0.0f && morale > maxMorale);
}

// The limits are compared with a fraction, not a number out of 100: 30 of 120 health gives 0.25,
// which still passes a minimum of 0.25.
bool SkillDefinition::isHealthInRange(float health, float maxHealth) const
{
    // This also keeps the division below from dividing by zero. It fails the check even when
    // neither limit is set.
    if (maxHealth <= 0.0f)
        return false;
    const float fraction = health / maxHealth;
    if (minHealthPercent > 0.0f && fraction < minHealthPercent)
        return false;
    return !(maxHealthPercent > 0.0f && fraction > maxHealthPercent);
}

bool SkillDefinition::isInRangeAndView(const EntityBase* user, const EntityBase* target,
                                       const ItemBase* item) const
{
    if (alwaysWorks || self)
        return true;
    // Must come before the null check below, which would otherwise refuse such a skill when it has
    // no target.
    if (targetProjectileMaxSpeed != 0.0f && !target)
        return true;
    if (!user || !target)
        return false;
    // The item stretches the maximum range alone. A maxRange of 0 stays 0 whatever the multiplier,
    // and so still means no limit.
    const float far = maxRange * rangeMultOf(item);
    if (minRange > 0.0f || far > 0.0f) {
        const float distance = distanceBetween(user, target);
        if (minRange > 0.0f && distance < minRange)
            return false;
        if (far > 0.0f && distance > far)
            return false;
    }
    if (lineOfSightDegrees > 0.0f) {
        Vector2 facing = hooks().getFacingVector ? hooks().getFacingVector(user) : Vector2();
        Vector2 toTarget = positionOf(target) - positionOf(user);
        facing.normalize();
        toTarget.normalize();
        // For unit vectors the dot product is the cosine of the angle between them.
        // lineOfSightDegrees is the whole cone, so 90 allows 45 to either side and the dot product
        // must reach about 0.707.
        const float dot = facing.x * toTarget.x + facing.y * toTarget.y;
        if (dot < std::cos(0.5f * lineOfSightDegrees * pi / 180.0f))
            return false;
    }
    return true;
}

// A narrower band than isInRangeAndView uses, with no regard to view, item or the alwaysWorks and
// self exceptions. A skill with neither limit passes at any distance.
bool SkillDefinition::isWellInsideRange(const EntityBase* user, const EntityBase* target) const
{
    if (!user || !target)
        return false;
    if (minRange <= 0.0f && maxRange <= 0.0f)
        return true;
    const float grid = 2.0f * (gGameRules ? gGameRules->gridSize : 0.0f);
    // Two grid cells are near enough if maxRange allows them, else three quarters of maxRange is
    // the limit. With gridSize 2, a maxRange of 10 gives 7.5, 5 gives 4 (not 3.75), and 3 gives
    // 2.25.
    const float outer = grid > maxRange ? 0.75f * maxRange : std::max(grid, 0.75f * maxRange);
    const float distance = distanceBetween(user, target);
    const float inner = 1.25f * minRange;
    if (inner > 0.0f && distance < inner)
        return false;
    return !(outer > 0.0f && distance > outer);
}

// A list naming the one-handed kind accepts both kinds; a list naming just the two-handed kind
// does not accept the one-handed one.
bool SkillDefinition::allowsWeapon(int requirement) const
{
    if (contains(weaponTypes, requirement))
        return true;
    const int oneHanded = oneHandedKindOf(requirement);
    return oneHanded >= 0 && contains(weaponTypes, oneHanded);
}

bool SkillDefinition::hasItemRequirement(int requirement) const
{
    return contains(itemRequirements, requirement);
}

bool SkillDefinition::enhances(const SkillDefinition* skill, const DatabaseEntry* statusEffectEntry,
                               bool requireList) const
{
    // Without any list the skill enhances everything, even when both arguments are null, unless
    // the caller insists on a list.
    if (!requireList && enhancedSkills.empty() && enhanceStatusEffects.empty())
        return true;
    if (!skill && !statusEffectEntry)
        return false;
    if (skill) {
        const DatabaseEntry* skillEntry = skill->getDatabaseEntry();
        const DatabaseEntry* skillBase = skillEntry ? skillEntry->getBase() : nullptr;
        for (const SkillDefinition* enhanced : enhancedSkills) {
            if (enhanced == skill)
                return true;
            // A listed skill also covers a skill whose getBase entry is its own; bases further up
            // are not searched. Testing skillBase first keeps a missing base from matching a
            // listed skill that has no entry.
            if (skillBase && enhanced && enhanced->getDatabaseEntry() == skillBase)
                return true;
        }
    }
    if (statusEffectEntry)
        for (const DatabaseEntry* effect : enhanceStatusEffects)
            if (effect == statusEffectEntry)
                return true;
    return false;
}

bool SkillDefinition::countsSpawnsPerSkillLevel() const
{
    return monsterCountPerItem && monsterLevelPerUserLevel == 0.0f;
}

// The first failing check decides the result, so a user short of both power and stamina is told
// about power. Nothing is spent here and no state is cleared.
SkillUseResult SkillDefinition::checkUse(const EntityBase* user, const Stats& userStats,
                                         const EntityBase* target, uint32_t stateMask, int level,
                                         bool skipStateCheck, bool boarding, const ItemBase* item) const
{
    if (!askEntity(hooks().hasInfinitePower, user) && userStats.get(StatPower) < getPowerNeeded(level, item))
        return SkillUseResult::NotEnoughPower;
    if (userStats.get(StatStamina) < getStaminaNeeded(level))
        return SkillUseResult::NotEnoughStamina;
    // Boarding waives the enemy alone; the later checks still look at the target. An unset isEnemy
    // hook means no target qualifies, while an unset isDead hook counts the target as not dead.
    if (needsEnemy && !boarding) {
        const bool enemy =
            target && hooks().isEnemy && hooks().isEnemy(user, target) && !askEntity(hooks().isDead, target);
        if (!enemy)
            return targetProjectileMaxSpeed > 0.0f ? SkillUseResult::NeedAValidTarget
                                                   : SkillUseResult::NeedAnEnemy;
    }
    if (needsDeadBody && !askEntity(hooks().isCorpse, target))
        return SkillUseResult::NeedsDeadBody;
    if (needsLockAbleObject &&
        (!askEntity(hooks().isAlive, target) || !askEntity(hooks().isLockable, target)))
        return SkillUseResult::NeedsLockableObject;
    if (combatOnly && !target)
        return SkillUseResult::CanOnlyUseInCombat;
    if (!skipStateCheck && !matchesEntityStates(stateMask))
        return SkillUseResult::MissingRequirement;
    // A missing target that got this far ends as OutOfRange, unless the skill is self, alwaysWorks
    // or has a nonzero targetProjectileMaxSpeed.
    if (!isInRangeAndView(user, target, item))
        return SkillUseResult::OutOfRange;
    return SkillUseResult::Usable;
}
