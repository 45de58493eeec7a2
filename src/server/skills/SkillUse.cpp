// One use of a skill: the checks, the steps, the costs, the notice, the
// readiness roll of computer-run users, passive upkeep and automatic use.
#include <cmath>

#include "assets/Animation.h"
#include "assets/LocalizationSystem.h"
#include "assets/Model.h"
#include "core/EventSystem.h"
#include "core/RandomGenerator.h"
#include "rules/CharacterClass.h"
#include "rules/GameRules.h"
#include "server/combat/CombatSystem.h"
#include "server/creatures/Player.h"
#include "server/creatures/Sentient.h"
#include "server/creatures/StatusEffect.h"
#include "server/entities/Projectile.h"
#include "server/items/Item.h"
#include "server/skills/Skill.h"

namespace {

// The refusal table: text and message type per SkillUseResult; an empty
// text reports nothing.
struct Refusal {
    const char* text;
    int type;
};
// Indexed by the numeric value of SkillUseResult, so the rows must keep the order of that enum,
// and a new result needs a row in the matching place. reportUseFailure() drops codes past the end
// without a message.
const Refusal refusals[] = {
    {"", 0},                           // Usable
    {"", 0},                           // NotReady
    {"", 0},                           // Busy
    {"$$CantUseWhenDead$$", 5},        // Dead
    {"$$DontHaveSkill$$", 5},          // DontHaveSkill
    {"$$CantUseYet$$", 5},             // CantUseYet
    {"", 4},                           // NotEnoughPower: made with the class's power name
    {"$$NotEnoughStamina$$", 4},       // NotEnoughStamina
    {"$$NeedAnEnemy$$", 5},            // NeedAnEnemy
    {"$$NeedsDeadBody$$", 5},          // NeedsDeadBody
    {"$$NeedsLockableObject$$", 5},    // NeedsLockableObject
    {"$$CanOnlyUseInCombat$$", 5},     // CanOnlyUseInCombat
    {"$$OutOfRange$$", 5},             // OutOfRange
    {"$$MissingRequirement$$", 5},     // MissingRequirement
    {"$$BlockedFromUsing$$", 5},       // BlockedFromUsing
    {"$$BlockedFromUsingSpells$$", 5}, // BlockedFromUsingSpells
    {"$$DontMeetRequirements$$", 5},   // DontMeetRequirements
    {"$$CantSee$$", 5},                // CantSee
    {"$$InViewOfEnemies$$", 5},        // InViewOfEnemies
    {"$$MustBeEdible$$", 5},           // MustBeEdible
    {"$$NeedAValidTarget$$", 5},       // NeedAValidTarget
};
const int refusalCount = static_cast<int>(sizeof(refusals) / sizeof(refusals[0]));

const float attackerSightRange = 300.0f;

bool chanceFires(float chance)
{
    return chance > 0.0f && chance > randomFloat(1.0f, 0);
}

Entity* asEntity(EntityBase* entity)
{
    return dynamic_cast<Entity*>(entity);
}

} // namespace

// ---- Life and parent ----

Skill::Skill() = default;

Skill::~Skill()
{
    lastProjectile = nullptr;
    boardedShip = nullptr;
}

// The two cast pointers are null when the owner is of another type, and later code relies on that:
// ownerPlayer decides whether readiness is rolled for, and ownerSentient guards the passive effect
// and the level rewards.
void Skill::setParent(EntityBase* owner)
{
    SkillBase::setParent(owner);
    ownerSentient = dynamic_cast<Sentient*>(owner);
    ownerPlayer = dynamic_cast<Player*>(owner);
}

void Skill::think(float seconds)
{
    update(seconds, nullptr);
}

// ---- Times and costs ----

float Skill::applyDynamic(const EntityBase* user, int dynamicStat, float value) const
{
    const auto* sentient = dynamic_cast<const Sentient*>(user);
    if (sentient)
        sentient->applyDynamicStatFloat(static_cast<DynamicCharacterStat>(dynamicStat), this, nullptr, value);
    return value;
}

float Skill::getTotalTime(const Sentient* user) const
{
    float total = definition ? definition->getTotalTime(getSkillLevel()) : 0.0f;
    if (definition && definition->spell && user)
        total = applyDynamic(user, DynamicCharacterStatCastTime, total);
    return total;
}

// Splits the total time into a cast part and an animation part and returns the first. With a total
// of 2.0 and an animation of 30 frames at 20 frames per second, the animation takes 1.5 and 0.5 is
// left for casting. An animation as long as the total or longer leaves 0.
float Skill::getCastTime(const Sentient* user) const
{
    const float total = getTotalTime(user);
    if (!user || !definition)
        return total;
    float length = 0.0f;
    const ModelResource* model = user->getModel();
    const int index = model ? model->findAnimation(getAnimationName(user)) : -1;
    if (index >= 0) {
        // With no casting animation there is no cast step, and the whole total goes to the
        // animation. If the model lacks the skill's animation, this branch is not reached, length
        // stays 0 and the whole total is cast time.
        if (definition->castingAnimation.empty())
            return 0.0f;
        const Animation* animation = model->getAnimation(index);
        if (animation && animation->getFps() > 0.0f)
            length = static_cast<float>(animation->getNumFrames()) / animation->getFps();
    }
    return length < total ? total - length : 0.0f;
}

float Skill::getAnimationTime(const Sentient* user) const
{
    return std::max(0.0f, getTotalTime(user) - getCastTime(user));
}

String Skill::getAnimationName(const Sentient* user) const
{
    if (!definition)
        return String();
    // The creatures play one attack animation whatever they hold.
    if (definition->basicAttack && user)
        return "attack";
    return definition->animation;
}

// The stat adjustment comes before the free-skills flag, so the flag wins and brings the cost to
// 0. perform() asks for the cost separately for its check and for its bill.
int Skill::getPowerCost(const EntityBase* user) const
{
    if (!definition)
        return 0;
    int cost = definition->getPowerNeeded(getSkillLevel(), item);
    if (!user)
        return cost;
    if (const auto* sentient = dynamic_cast<const Sentient*>(user))
        sentient->applyDynamicStatInt(DynamicCharacterStatPowerNeeded, this, nullptr, cost);
    if (user->isFlagSet(EntityFlagBitFreeSkills))
        return 0;
    return cost;
}

// ---- Reports ----

void Skill::reportUseFailure(EntityBase* user, SkillUseResult code) const
{
    auto* sentient = dynamic_cast<Sentient*>(user);
    const int index = static_cast<int>(code);
    if (!sentient || index < 0 || index >= refusalCount)
        return;
    // Handled apart because its text needs the power name of the class; the table row supplies
    // only the message type, and its empty text would report nothing.
    if (code == SkillUseResult::NotEnoughPower) {
        const CharacterClass* characterClass = sentient->getCharacterClass();
        const String power = characterClass ? characterClass->powerName : String();
        sentient->showMessage(LocalizationSystem::makeKey("NotEnoughPower", "%s", power.c_str()),
                              refusals[index].type);
        return;
    }
    if (refusals[index].text[0] != '\0')
        sentient->showMessage(refusals[index].text, refusals[index].type);
}

void Skill::notifyUse(EntityBase* user, const ItemBase* useItem, bool used) const
{
    auto* player = dynamic_cast<Player*>(user);
    if (!player)
        return;
    if (useItem)
        player->sendTextToPlayer(
            formatString("usedItem %d %d %d", useItem->inventoryGroup, useItem->inventorySlot, used ? 1 : 0));
    else
        player->sendTextToPlayer(formatString("usedSkill %d %d %d", treeIndex, index, used ? 1 : 0));
    // The player's used-item and used-skill hooks do nothing.
}

// ---- The checks ----

bool Skill::isBlockedByEffects(const Sentient* user, SkillUseResult& code) const
{
    const bool spell = definition->spell;
    if (definition->basicAttack) {
        if (user->canUseSkills(false, true))
            return false;
        code = SkillUseResult::BlockedFromUsing;
        return true;
    }
    if (user->canUseSkills(spell, false))
        return false;
    // Only the spell block stops it: it says so.
    code = spell && user->canUseSkills(false, false) ? SkillUseResult::BlockedFromUsingSpells
                                                     : SkillUseResult::BlockedFromUsing;
    return true;
}

bool Skill::isTimedStepBusy(const Sentient* user) const
{
    if (definition->waitForAnim && user->isAnimationPlaying(getAnimationName(user)))
        return true;
    if (user->isUsingSkill(this))
        return true;
    // 11 is the priority at which perform() plays a skill's own animation, so a low-priority skill
    // also waits for such an animation to end.
    return definition->lowPriority && (user->isUsingSkill(nullptr) || user->getAnimationPriority() == 11);
}

// The first failed check decides the answer and so the message, which makes the order matter: a
// dead user is told that before anything about ownership or reuse. NotReady and Busy have no text,
// so those refusals stay silent. Step 0 is the start of a use; higher steps carry one on.
SkillUseResult Skill::canUse(EntityBase* user, Entity* target, int step, bool skipOwnership,
                             const ItemBase* useItem)
{
    if (!user || !definition)
        return SkillUseResult::NotReady;
    if (user->isDead())
        return SkillUseResult::Dead;
    if (!skipOwnership && !hasSkill(user))
        return SkillUseResult::DontHaveSkill;
    auto* sentient = dynamic_cast<Sentient*>(user);
    SkillUseResult code = SkillUseResult::Usable;
    if (sentient && isBlockedByEffects(sentient, code))
        return code;
    if (step == 0 && !readyToUse)
        return SkillUseResult::NotReady;
    Entity* userEntity = asEntity(user);
    if ((definition->needsEnemy || definition->needsDeadBody) && target && userEntity &&
        !userEntity->hasLineOfSight(target))
        return SkillUseResult::CantSee;
    // Here the sight line goes to the aim point, not to a target; a negative level counts as not
    // seen.
    if (!definition->projectile.empty() && definition->alwaysWorks && definition->checkMousePosition &&
        userEntity) {
        const Position aim = getAim(userEntity);
        if (aim.level < 0 || !userEntity->hasLineOfSightTo(aim))
            return SkillUseResult::CantSee;
    }
    if (!isReady())
        return SkillUseResult::CantUseYet;
    // Only the start of a use is held back by a running one. At a later step the skill may itself
    // be the one in progress, and this test would refuse its own continuation.
    if (step == 0 && sentient && isTimedStepBusy(sentient))
        return SkillUseResult::Busy;
    if (definition->noAttackers && sentient &&
        sentient->hasAttacker(false, false, true, attackerSightRange, false))
        return SkillUseResult::InViewOfEnemies;
    if (!definition->isMoraleInRange(sentient ? sentient->getMorale() : 0.0f))
        return SkillUseResult::Busy;
    if (!definition->isHealthInRange(static_cast<float>(user->getHealth()),
                                     static_cast<float>(user->getMaxHealth())))
        return SkillUseResult::Busy;
    if (definition->targetMustBeEdible && (!target || !target->isEdible()))
        return SkillUseResult::MustBeEdible;
    const Stats noStats;
    const Stats& userStats = sentient ? *sentient->getStats() : noStats;
    return checkUse(user, userStats, target, user->getStateBits(), step != 0, useItem);
}

// ---- The steps ----

int Skill::nextUseStep(Sentient* user, int step) const
{
    // Step 0 is the start, 1 the cast, 2 the animation up to its skillMarker event, 3 the effects.
    // A skill with cast time and marker goes 0, 1, 2, 3; without cast time 0, 2, 3; with neither
    // it goes from 0 straight to 3.
    if (step == 2)
        return 3;
    if (step == 0 && getCastTime(user) > 0.0f)
        return 1;
    if (definition->animation.empty())
        return 3;
    return user->getAnimationEventTime(definition->animation, "skillMarker") > 0.0f ? 2 : 3;
}

// Returns 0 when the use failed, 1 when the effects ran and the costs were paid, 2 when a timed
// step was started and the rest comes later, and 3 when the user would not start that step.
// tryToUse() branches on these numbers, so keep the two in line.
int Skill::perform(Sentient* user, Entity* target, int step, bool skipOwnership, ItemBase* useItem)
{
    if (!user || !definition)
        return 0;
    // The effect target.
    Entity* effectTarget = nullptr;
    if (target && (definition->needsEnemy || definition->needsDeadBody || definition->needsLockAbleObject)) {
        effectTarget = target;
    } else if (definition->targetProjectileMaxSpeed > 0.0f) {
        // The search replaces target as well, so checks and effects work on the projectile found,
        // or on none. In the last branch the two can differ: target stays as given while
        // effectTarget is the enemy.
        effectTarget = findTargetProjectile(user, definition->targetProjectileEnemiesOnly);
        target = effectTarget;
    } else {
        effectTarget = user->getEnemy();
    }
    if (canUse(user, effectTarget, step, skipOwnership, nullptr) != SkillUseResult::Usable)
        return 0;
    if (!user->hasInfinitePower() && user->getStat(StatPower) < getPowerCost(user))
        return 0;
    // A planet skill without a planet to act on has nothing to do.
    if (definition->planetOnly && (!effectTarget || !effectTarget->isPlanet()))
        return 0;
    if (definition->standStillToCast && step == 0 && gGameRules && gGameRules->enforceSpellStandStill) {
        // The level of the effect grows with the total time: 1.5 gives 30, while 0.04 gives 0.8,
        // which floors to 0, and no effect is added.
        const int level = static_cast<int>(std::floor(getTotalTime(user) * 20.0f));
        if (level > 0)
            user->addStatusEffectByName("StatusEffectStandStill", user, level, false);
    }
    user->processSimpleEvent(SimpleEventUseSkill, nullptr);

    const int next = nextUseStep(user, step);
    if (next == 1 || next == 2) {
        String animation;
        int priority = 10;
        float delay = 0.0f;
        bool timerBar = false;
        if (next == 1) {
            animation = definition->castingAnimation;
            delay = getCastTime(user);
            timerBar = gGameRules && delay >= gGameRules->minTimerBarTime;
        } else {
            animation = getAnimationName(user);
            priority = 11;
            // The stat is an integer, so the time is scaled by 1000 and rounded up: 1.5 is stored
            // as 1500.
            user->setStat(StatSkillSpeed, static_cast<int>(std::ceil(getAnimationTime(user) * 1000.0f)));
            delay = user->getAnimationEventTime(definition->animation, "skillMarker");
        }
        if (!user->startUseSkill(this, delay, target, timerBar, next, true))
            return 3;
        if (!animation.empty())
            user->playAnimation(animation, priority, next == 1 ? AnimationEndHold : AnimationEndStop,
                                next == 2, false);
        // Nothing has been paid and no reuse time runs yet; both wait for a later call that gets
        // past this block.
        return 2;
    }

    // A use that goes straight from step 0 to its effects has not played its animation yet, so it
    // starts here.
    if (step == 0 && !definition->animation.empty())
        user->playAnimation(definition->animation, 11, AnimationEndStop, false, false);
    user->processSimpleEvent(SimpleEventSkillFinished, nullptr);
    if (needsTarget(user))
        user->faceEntity(effectTarget, false);
    if (applyEffects(user, target, effectTarget, useItem) == 0)
        return 0;

    // The bill: paid whether the success roll held or not.
    if (definition->destroysBody && target && target->isDead() && gEventSystem) {
        // The body goes through a queued event because target is still read below.
        if (Event* type = gEventSystem->findEvent("delete"))
            target->queueEvent(gEventSystem->createEvent(type), 0.0f);
    }
    if (definition->destroysPlanet && target && target->isDead() && target->isPlanet() && gEventSystem) {
        target->setAlpha(0.0f);
        if (Event* type = gEventSystem->findEvent("delete"))
            target->queueEvent(gEventSystem->createEvent(type), 2.0f);
    }
    // With useAllRage the power is emptied whatever the cost was. The other branch stops at 0,
    // which matters for users with infinite power, who pass the check above even with less than
    // the cost.
    if (definition->useAllRage)
        user->setStat(StatPower, 0);
    else
        user->setStat(StatPower, std::max(0, user->getStat(StatPower) - getPowerCost(user)));
    user->setStat(StatStamina,
                  std::max(0, user->getStat(StatStamina) - definition->getStaminaNeeded(getSkillLevel())));
    definition->clearRequiredEntityStates(user);
    return 1;
}

// canUse() decides, perform() acts, and the reuse time starts only on a completed use (1). A
// started timed step (2) is reported to the player as not used but leaves the animation alone; a
// step that could not start (3) ends without a notice.
bool Skill::tryToUse(EntityBase* user, Entity* target, int step, bool skipOwnership, ItemBase* useItem)
{
    if (!definition)
        return false;
    Entity* checkTarget = target;
    // The rule stands for the fight: a skill aimed at a wreck, a lock or a
    // friend is checked against what it was aimed at, never the enemy.
    const bool aimsElsewhere =
        definition->needsDeadBody || definition->needsLockAbleObject || definition->needsFriend;
    // Only the target of this check is swapped for the enemy; perform() still receives the
    // original one.
    if (gGameRules && gGameRules->autoAttack && !aimsElsewhere) {
        Entity* userEntity = asEntity(user);
        checkTarget = userEntity ? userEntity->getEnemy() : nullptr;
    }
    auto* sentient = dynamic_cast<Sentient*>(user);
    const SkillUseResult code = canUse(user, checkTarget, step, skipOwnership, useItem);
    int performed = 0;
    if (code != SkillUseResult::Usable) {
        reportUseFailure(user, code);
    } else {
        performed = perform(sentient, target, step, skipOwnership, useItem);
        if (performed == 1) {
            startReuse();
            notifyUse(user, useItem, true);
            restartUseCheck();
            if (!skipOwnership && sentient)
                sentient->cancelTimedActions();
            return true;
        }
        if (performed == 3)
            return false;
    }
    notifyUse(user, useItem, false);
    if ((code != SkillUseResult::Usable || performed == 0) && sentient) {
        // A failed later step can leave the held casting pose in place, so the user is put back to
        // idle. At step 0 this use has not begun such a pose.
        if (step != 0 && (!definition->animation.empty() || !definition->castingAnimation.empty()))
            sentient->playAnimation("idle", 1, AnimationEndHold, false, false);
        sentient->processSimpleEvent(SimpleEventSkillFinished, nullptr);
    }
    return false;
}

// ---- Readiness of computer-run users ----

void Skill::restartUseCheck()
{
    if (ownerPlayer) {
        readyToUse = true;
        return;
    }
    // A check time of 0 or less means no waiting: readyToUse keeps its present value.
    const float check = definition ? definition->getUseCheckTime(getSkillLevel()) : 0.0f;
    if (check <= 0.0f)
        return;
    useCheckTimer.start(randomVariance(check, 0.1f));
    readyToUse = false;
}

void Skill::updateUseCheck(float seconds)
{
    if (ownerPlayer) {
        readyToUse = true;
        return;
    }
    if (!definition)
        return;
    // A ready skill that cannot be used now loses its readiness and must win a new roll, provided
    // it has a check time.
    if (readyToUse && ownerSentient &&
        canUse(ownerSentient, ownerSentient->getEnemy(), 0, false, nullptr) != SkillUseResult::Usable)
        restartUseCheck();
    const float check = definition->getUseCheckTime(getSkillLevel());
    if (check <= 0.0f)
        return;
    if (!useCheckTimer.isActive()) {
        restartUseCheck();
        return;
    }
    useCheckTimer.update(seconds);
    if (!useCheckTimer.isDone())
        return;
    // Each elapsed interval sets readyToUse afresh, so a failed roll also takes away readiness won
    // earlier. With a chance of 0.25, a roll below 0.25 makes the skill ready; otherwise it waits
    // for the next interval.
    readyToUse = chanceFires(definition->getUseCheckChance(getSkillLevel()));
    useCheckTimer.start(randomVariance(check, 0.1f));
}

// ---- The per-frame work ----

void Skill::updatePassiveEffect()
{
    if (!definition || !definition->passive || !definition->statusEffect || !ownerSentient)
        return;
    DatabaseEntry* entry = definition->statusEffect->getDatabaseEntry();
    if (!entry)
        return;
    const int level = getSkillLevel();
    const StatusEffect* found = nullptr;
    // Only an effect this owner put on itself counts as the skill's own.
    for (const StatusEffect* effect : ownerSentient->getStatusEffectList())
        if (!effect->isRemoved() && effect->getDefinition() == entry &&
            effect->getInflicter() == ownerSentient) {
            found = effect;
            break;
        }
    if (level <= 0) {
        if (found)
            ownerSentient->removeStatusEffect(entry, true);
        return;
    }
    // This is reached on every update, so it adds only when the effect is absent or its level is
    // out of date, for example still 2 after the skill rose to 3.
    if ((!found || found->getLevel() != level) && gCombatSystem)
        gCombatSystem->addStatusEffect(entry, ownerSentient, ownerSentient, level, 0);
}

// Needs a definition, which update() has checked. The chance is rolled on each call while the
// skill is ready, so how often it fires depends on how often update() runs.
void Skill::tryAutomaticUse(Item* fromItem)
{
    if (!definition->autoUse || !isReady())
        return;
    if (!chanceFires(definition->getUseCheckChance(getSkillLevel())))
        return;
    auto* parentSentient = dynamic_cast<Sentient*>(parent);
    if (!parentSentient)
        return;
    Entity* projectile = findTargetProjectile(parentSentient, true);
    // Starting at step 2 skips the cast and the marker wait, as nextUseStep() then answers 3, and
    // also the readiness and busy tests that canUse() makes at step 0.
    if (projectile)
        tryToUse(parentSentient, projectile, 2, true, fromItem);
}

// At level 0 nothing runs, not even the base class's think().
void Skill::update(float seconds, Item* fromItem)
{
    if (getSkillLevel() == 0)
        return;
    SkillBase::think(seconds);
    updateUseCheck(seconds);
    if (!definition)
        return;
    updatePassiveEffect();
    tryAutomaticUse(fromItem);
    if (definition->boardEnemy)
        updateBoarding(fromItem);
}

// ---- Levels and passive effects ----

void Skill::levelRaised(int newLevel)
{
    if (!ownerSentient || !definition)
        return;
    if (newLevel > 1 && definition->upgradeItemType != ItemTypeOther)
        ownerSentient->upgradeItemType(definition->upgradeItemType);
    // The list item is a random one of the list's entry.
    if (newLevel > 1 && definition->addItemInList)
        ownerSentient->receiveItem(definition->addItemInList, true, 0, false);
    if (!definition->applyStatsOnIncrease)
        return;
    for (int i = 0; i < CharacterStatCount; ++i) {
        const auto stat = static_cast<CharacterStat>(i);
        // Unlike supportOne(), this takes the plain value rather than the one for the level: a
        // value of 2 adds 2 on each call. Zero and negative values are skipped.
        const int value = definition->statChange.get(i);
        if (value > 0)
            ownerSentient->setStat(stat, ownerSentient->getStat(stat) + value);
    }
}

void Skill::removePassiveEffect(bool keep)
{
    if (keep || !ownerSentient || !definition || !definition->passive || !definition->statusEffect)
        return;
    DatabaseEntry* entry = definition->statusEffect->getDatabaseEntry();
    // The count covers effects the owner put on itself, so the same effect from others alone does
    // not trigger the removal.
    if (entry && ownerSentient->countEffectsOfDefinition(entry, ownerSentient) > 0)
        ownerSentient->removeStatusEffect(entry, true);
}
