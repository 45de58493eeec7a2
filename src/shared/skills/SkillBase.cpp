/*
 * Answers questions about one character's skill by joining the shared definition with this
 * object's own place, owner, item and timer. Queries that need the definition give 0, false, empty
 * text or null while none is set, so such a skill can be asked without a check first. Values that
 * grow with the level go through getSkillLevel, which may read a statistic of the owner and
 * therefore changes as soon as that statistic does. The reuse timer advances through think, is set
 * by startReuse or startReuseTimer and is read by isReady. checkUse tests the equipment here and
 * leaves the other conditions to the definition.
 */
#include "shared/skills/SkillBase.h"

#include "rules/GameEnums.h"
#include "rules/GameRules.h"
#include "shared/entities/EntityBase.h"
#include "shared/items/ItemBase.h"
#include "shared/skills/StatusEffectBase.h"

namespace {

// Together with skillsPerTree this bounds the places that have a level statistic: 3 x 20 = 60.
const int treeCount = 3;
const int skillsPerTree = 20;
// The hull slots of the equipment group.
const int equipmentSlots = 35;
// A longer chain of links can only be a loop in the data.
const int maxLinkDepth = 8;

// Gives null both for a null record and for a record of another type, so callers need a single
// test.
const StatusEffectBase* asStatusEffect(const SimpleData* data)
{
    return dynamic_cast<const StatusEffectBase*>(data);
}

} // namespace

SkillBase::SkillBase()
{
    reuseTimer.setManaged();
}

SkillBase::~SkillBase() = default;

void SkillBase::think(float seconds)
{
    reuseTimer.update(seconds);
}

String SkillBase::getName() const
{
    return definition ? definition->getName() : String();
}

// ---- Level ----

CharacterStat SkillBase::getLevelStat(bool ownOnly) const
{
    // Walks to the end of the chain, so a linked skill shares the level of the skill it points to.
    // With a loop in the links the walk stops after 8 steps on whichever skill it has reached.
    const SkillBase* skill = this;
    if (!ownOnly)
        for (int depth = 0; skill->linkedSkill && depth < maxLinkDepth; ++depth)
            skill = skill->linkedSkill;
    // Asked of the skill at the end of the chain, not of this one.
    if (skill->definition && skill->definition->basicSkill)
        return StatNone;
    // A skill that was never placed has -1 for both numbers and ends here. Without the check a bad
    // place would address a statistic that has nothing to do with skills.
    if (skill->treeIndex < 0 || skill->treeIndex >= treeCount || skill->index < 0 ||
        skill->index >= skillsPerTree)
        return StatNone;
    // Tree 1, index 4 gives StatSkill1 + 20 + 4, the fifth place of the second tree.
    return static_cast<CharacterStat>(StatSkill1 + skillsPerTree * skill->treeIndex + skill->index);
}

// The first source that applies decides: fixed level, basic skill, required statistic, then the
// level statistic of the owner.
int SkillBase::getSkillLevel() const
{
    // -1 marks "not fixed", so a fixed level of 0 is a real level and is returned. This works even
    // without a definition or an owner.
    if (fixedLevel != -1)
        return fixedLevel;
    if (!definition)
        return 0;
    if (definition->basicSkill)
        return 1;
    if (!parent)
        return 0;
    // Such a skill has no points of its own: its level is worked out from the owner's value of the
    // required statistic, and linked skills play no part.
    if (definition->statReq != StatNone)
        return definition->getLevelFromStatValue(parent->getStat(static_cast<CharacterStat>(definition->statReq)));
    const CharacterStat stat = getLevelStat();
    return stat == StatNone ? 0 : parent->getStat(stat);
}

// Asks the creature passed in, which need not be the owner that getSkillLevel reads.
bool SkillBase::hasSkill(const EntityBase* creature) const
{
    if (!definition || !creature)
        return false;
    if (definition->basicSkill)
        return true;
    if (definition->statReq == StatNone) {
        const CharacterStat stat = getLevelStat();
        return stat != StatNone && creature->getStat(stat) > 0;
    }
    // Reaching the threshold exactly is enough: with pointsReq 10 a value of 10 holds the skill
    // and 9 does not.
    return creature->getStat(static_cast<CharacterStat>(definition->statReq)) >= definition->pointsReq;
}

int SkillBase::getSkillPointCost(int level) const
{
    if (!definition || definition->statReq != StatNone)
        return 0;
    // With baseCost 1 and costIncreasePerLevel 2, the step from 0 to 1 costs 1 and the step from 3
    // to 4 costs 1 + 3 x 2 = 7.
    return definition->baseCost + level * definition->costIncreasePerLevel;
}

int SkillBase::getMaxSkillLevel() const
{
    return definition ? definition->getMaxSkillLevel() : 0;
}

float SkillBase::getComparePointsMult() const
{
    return definition ? definition->comparePointsMult : 0.0f;
}

bool SkillBase::givesLives() const
{
    // Asked at level 1, so the answer does not depend on the level the owner has reached.
    return definition && definition->getStatChange(1, StatLives) > 0;
}

// ---- Reuse ----

float SkillBase::getReuseTime() const
{
    if (!definition)
        return 0.0f;
    float reuse = definition->getReuseTime(getSkillLevel(), item);
    // Scales the reuse time by how the current attack time compares with the base one. The
    // statistic holds thousandths: a base of 2.0 and a statistic of 1500 give 1.5 / 2.0, so 8
    // seconds become 6. Both values must be positive, or the time stays unscaled instead of being
    // divided by zero or dropping to 0.
    if (definition->reuseTimeBasedOnAttackTime && parent) {
        const float baseSpeed = parent->getBaseAttackSpeed();
        const float attackSeconds = parent->getStat(StatAttackSpeed) / 1000.0f;
        if (baseSpeed > 0.0f && attackSeconds > 0.0f)
            reuse = attackSeconds / baseSpeed * reuse;
    }
    return reuse;
}

void SkillBase::startReuse()
{
    // The length is fixed at this moment; a later change of level, item or attack speed does not
    // alter a timer already running.
    reuseTimer.start(getReuseTime());
}

void SkillBase::startReuseTimer(float seconds)
{
    reuseTimer.start(seconds);
}

void SkillBase::stopReuseTimer()
{
    reuseTimer.stop();
}

float SkillBase::getReuseTimeLeft() const
{
    return reuseTimer.getTimeLeft();
}

bool SkillBase::isReady() const
{
    // Ready when no timer runs or when the running one is done, so a finished timer need not be
    // stopped first.
    return !reuseTimer.isActive() || reuseTimer.isDone();
}

float SkillBase::getReuseFraction() const
{
    if (!definition || isReady())
        return 0.0f;
    // The time left is measured against the reuse time as it stands now: 3 seconds left of 12 give
    // 0.25. The test for 0 avoids a division by zero.
    const float reuse = getReuseTime();
    return reuse == 0.0f ? 0.0f : reuseTimer.getTimeLeft() / reuse;
}

// ---- Values ----

float SkillBase::getDamageMult(int damageType) const
{
    return definition ? definition->getDamageMult(damageType, getSkillLevel()) : 0.0f;
}

float SkillBase::getDps() const
{
    return definition ? definition->getDamagePerSecond(getSkillLevel(), item) : 0.0f;
}

float SkillBase::getProjSpeedMult() const
{
    return definition ? definition->getProjSpeedMult(item) : 0.0f;
}

float SkillBase::getValue() const
{
    if (!definition)
        return 0.0f;
    const int level = getSkillLevel();
    // A skill without reuse time is worth nothing here, its status effects included. The
    // definition's own time is asked, so the owner's attack speed has no influence on the worth.
    if (definition->getReuseTime(level, item) <= 0.0f)
        return 0.0f;
    // Without the game rules the damage part counts as 0, but the status effects are still added.
    float value = gGameRules ? gGameRules->getItemStatValue(ItemStatDps, definition->getDamagePerSecond(level, item))
                             : 0.0f;
    if (const StatusEffectBase* effect = asStatusEffect(definition->statusEffect.get()))
        value += effect->getValue();
    const StatusEffectBase* perLevel = asStatusEffect(definition->statusEffectPerLevel.get());
    // Level 1 is covered by the base effect alone. Level 4 adds the per-level effect 4 - 1 = 3
    // times.
    if (perLevel && level > 1)
        value += (level - 1) * perLevel->getValue();
    return value;
}

// ---- Properties ----

const StatusEffectBase* SkillBase::getStatusEffect() const
{
    return definition ? asStatusEffect(definition->statusEffect.get()) : nullptr;
}

bool SkillBase::isSpell() const
{
    return definition && definition->spell;
}

bool SkillBase::stopsAttacking() const
{
    return definition && definition->stopAttacking;
}

bool SkillBase::needsEnemy() const
{
    return definition && definition->needsEnemy;
}

bool SkillBase::needsFriend() const
{
    return definition && definition->needsFriend;
}

bool SkillBase::needsDeadBody() const
{
    return definition && definition->needsDeadBody;
}

bool SkillBase::needsLockableObject() const
{
    return definition && definition->needsLockAbleObject;
}

bool SkillBase::hasProjectile() const
{
    return definition && !definition->projectile.empty();
}

String SkillBase::getStatusEffectName() const
{
    return definition && definition->statusEffect ? definition->statusEffect->getName() : String();
}

bool SkillBase::requiresEntityState() const
{
    return definition && definition->requiredEntityStatesOne != 0;
}

bool SkillBase::requiresDistractedEnemy() const
{
    // The mask holds one bit per entity state, so a state number becomes a bit by shifting. One
    // shared bit with the definition's mask is enough.
    const uint32_t distractions = (1u << EntityStateEnemyMinorDistraction) |
                                  (1u << EntityStateEnemyDecentDistraction) |
                                  (1u << EntityStateEnemyMajorDistraction);
    return definition && (definition->requiredEntityStatesOne & distractions) != 0;
}

bool SkillBase::isMovementSkill() const
{
    // teleportAway is a number, not a flag; a value other than 0 counts.
    return definition && (definition->teleport || definition->teleportDown || definition->teleportRandom ||
                          definition->blink || definition->teleportRandomLevel || definition->teleportAway != 0.0f);
}

bool SkillBase::causesDistraction() const
{
    const StatusEffectBase* effect = getStatusEffect();
    return effect && effect->isDistraction();
}

bool SkillBase::hasItemRequirement(int requirement) const
{
    return definition && definition->hasItemRequirement(requirement);
}

bool SkillBase::needsTarget(const EntityBase* user) const
{
    // A user that cannot turn is never asked for a target, whatever the definition says.
    if (!definition || (user && !user->canTurn()))
        return false;
    // A skill that strikes all enemies or works in any case needs no chosen one, even with
    // needsEnemy set. These two flags do not lift the demand for a lockable object.
    return (definition->needsEnemy && !definition->allEnemies && !definition->alwaysWorks) ||
           definition->needsLockAbleObject;
}

bool SkillBase::causesDeepWounds() const
{
    if (!definition)
        return false;
    const StatusEffectBase* effect = getStatusEffect();
    // The skill's own bonus is asked at level 1, whatever its real level; the status effect is a
    // second way to qualify.
    return definition->getDynamicStatMult(1, DynamicCharacterStatDeepWounds) > 0.0f || (effect && effect->boostsDeepWounds());
}

bool SkillBase::causesCrushingBlow() const
{
    if (!definition)
        return false;
    const StatusEffectBase* effect = getStatusEffect();
    // The physical and the magic form both count.
    return definition->getDynamicStatMult(1, DynamicCharacterStatCrushingBlow) > 0.0f ||
           definition->getDynamicStatMult(1, DynamicCharacterStatMagicCrushingBlow) > 0.0f ||
           (effect && effect->boostsCrushingBlow());
}

bool SkillBase::causesCriticalHit() const
{
    if (!definition)
        return false;
    const StatusEffectBase* effect = getStatusEffect();
    // Critical heals count as well as physical and magic critical hits.
    return definition->getDynamicStatMult(1, DynamicCharacterStatCriticalHit) > 0.0f ||
           definition->getDynamicStatMult(1, DynamicCharacterStatCriticalHeal) > 0.0f ||
           definition->getDynamicStatMult(1, DynamicCharacterStatMagicCriticalHit) > 0.0f ||
           (effect && effect->boostsCriticalHit());
}

// ---- Use conditions ----

// Any hull slot may hold the weapon or the shield, so every equipped item is
// asked in turn.
bool SkillBase::meetsEquipment(const EntityBase* creature) const
{
    if (!definition)
        return false;
    const bool needsWeapon = !definition->weaponTypes.empty();
    // Comes before the null test, so a skill without equipment demands accepts a missing creature.
    // An empty weapon list means that no weapon is needed.
    if (!needsWeapon && !definition->requiresShield)
        return true;
    if (!creature)
        return false;
    bool weaponFound = false;
    bool shieldFound = false;
    for (int slot = 0; slot < equipmentSlots; ++slot) {
        const ItemBase* equipped = creature->getItem(InventoryGroupIndexEquipment, slot);
        if (!equipped)
            continue;
        // Once set, both flags stay set, so weapon and shield may turn up in any order and in
        // different slots.
        weaponFound = weaponFound || (needsWeapon && definition->allowsWeapon(equipped->requirement));
        shieldFound = shieldFound || equipped->requirement == ItemRequirementShield;
    }
    // A demand the definition does not make counts as met.
    return (!needsWeapon || weaponFound) && (!definition->requiresShield || shieldFound);
}

SkillUseResult SkillBase::checkUse(const EntityBase* user, const Stats& userStats, const EntityBase* target,
                                   uint32_t stateMask, bool skipStateCheck, const ItemBase* useItem) const
{
    // A null user is refused here if the skill demands equipment; otherwise it is passed on to the
    // definition.
    if (!definition || !meetsEquipment(user))
        return SkillUseResult::DontMeetRequirements;
    // isBoarding is virtual, so a derived skill's answer reaches the definition's check.
    return definition->checkUse(user, userStats, target, stateMask, getSkillLevel(), skipStateCheck, isBoarding(),
                                useItem);
}
