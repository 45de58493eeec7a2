// Skill targets and the attack executor: who a skill may act on, the attack
// rolls, skill damage, hate and what follows a hit, and the projectiles the
// skill fires toward the user's aim.
#include <cmath>

#include "core/RandomGenerator.h"
#include "rules/GameRules.h"
#include "rules/MonsterArchetype.h"
#include "rules/SkillDefinition.h"
#include "server/combat/CombatSystem.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Sentient.h"
#include "server/entities/Damage.h"
#include "server/entities/FactionSystem.h"
#include "server/entities/Projectile.h"
#include "server/game/EntityTable.h"
#include "server/skills/Skill.h"

namespace {

// Decides whom a skill acts on and carries out the attack on them. attackTargets drives it:
// gatherAttackTargets builds the list, isValidEffectTarget filters each entry, the combat system
// rolls, and then skill damage, hate, status effect, projectiles and the steps after the
// hit-strength test follow in that order. Firing goes through fireAtAim, which reads the aim anew
// for each shot. Apart from isValidTarget, the methods that read definition do so without testing
// it, so it must be set before they are called.
const int relationHate = 0;
const int relationLove = 4;
const float turnStep = 45.0f;

bool chanceFires(float chance)
{
    // A chance of zero or less is settled before any random number is drawn.
    return chance > 0.0f && chance > randomFloat(1.0f, 0);
}

int relationLevel(const Entity* from, const Entity* to)
{
    // Level 2 lies between hate (0) and love (4), so a pair without a known relation passes
    // neither the hate nor the love test in isValidEffectTarget.
    if (!gFactionSystem || !dynamic_cast<const Sentient*>(from) || !dynamic_cast<const Sentient*>(to))
        return 2;
    return gFactionSystem->getRelationLevel(from, to);
}

void addUnique(Array<Entity*>& list, Entity* entity)
{
    // New entries go to the end, so a main target that was listed first is also struck first.
    if (entity && std::find(list.begin(), list.end(), entity) == list.end())
        list.push_back(entity);
}

bool isFinite(float value)
{
    return std::isfinite(value);
}

} // namespace

// ---- The aim ----

// A player's aim comes from its client unchecked: only a point inside the
// user's own level counts; any other is no aim at all.
Position Skill::getAim(const Entity* user) const
{
    if (!user)
        return Position();
    const Position aim = user->getAimPosition();
    const Position& at = user->getPosition();
    // Without a level layout both sizes are 0, so every point fails the range test below and there
    // is no aim.
    const float width = gLevelLayout ? gLevelLayout->getLevelWidth() : 0.0f;
    const float height = gLevelLayout ? gLevelLayout->getLevelHeight() : 0.0f;
    // The finite tests are needed because comparisons with NaN are false, which would let such a
    // value through the range tests. The upper edge is outside: with a width of 100, x = 99.5
    // counts and x = 100 does not.
    if (aim.level < 0 || aim.level != at.level || !isFinite(aim.x) || !isFinite(aim.y) || aim.x < 0.0f ||
        aim.y < 0.0f || aim.x >= width || aim.y >= height)
        return Position();
    return aim;
}

void Skill::fireAtAim(Entity* user, Entity* target)
{
    // Only this first shot is passed as not extra. With 2 extras and 2 additional directions the
    // user fires 5 projectiles in all.
    fireProjectile(user, target, getAim(user), false);
    const int extras = definition->getProjExtras(getSkillLevel());
    for (int i = 0; i < extras; ++i)
        fireProjectile(user, target, getAim(user), true);
    for (int steps : definition->projAdditionalDir)
        turnAndFire(user, target, steps);
}

void Skill::turnAndFire(Entity* user, Entity* target, int steps)
{
    const float saved = user->getDirection();
    // The sign of steps picks the side and its size the angle: from direction 100, -2 turns by 90
    // to 10, and 1 turns by 45 to 145.
    const float turn = turnStep * static_cast<float>(std::abs(steps));
    user->setDirection(steps < 0 ? saved - turn : saved + turn, false);
    fireProjectile(user, target, getAim(user), true);
    // The old direction comes back after each shot, so that the next entry of projAdditionalDir is
    // measured from the same start and the user does not end up turned.
    user->setDirection(saved, false);
}

// ---- Targets ----

bool Skill::isValidTarget(const Entity* target) const
{
    if (!definition)
        return false;
    const auto* owner = dynamic_cast<const Sentient*>(parent);
    // Without needsFriend the first flag that is set decides alone, in the order enemy, dead body,
    // lockable object. A skill with none of them suits no target.
    if (!definition->needsFriend) {
        if (definition->needsEnemy)
            return owner && target && owner->isEnemy(target);
        if (definition->needsDeadBody)
            return target && target->isCorpse();
        if (definition->needsLockAbleObject)
            return target && !target->isDead() && target->isLockable();
        return false;
    }
    if (!target)
        return false;
    const auto* actor = dynamic_cast<const Actor*>(target);
    if (actor && actor->archetype && actor->archetype->npc) {
        // For an NPC the covenant decides and the ally test is not asked: one with index -1 suits
        // any user, another only a user of the same covenant.
        const int covenant = target->getCovenantIndex();
        return covenant == -1 || (parent && covenant == parent->getCovenantIndex());
    }
    return owner && owner->isAlly(target);
}

void Skill::gatherAttackTargets(Entity* user, Entity* givenTarget, Array<Entity*>& list) const
{
    Entity* mainTarget = nullptr;
    if (definition->needsEnemy) {
        // A given target wins over the user's current enemy. With neither there is no main target,
        // but the area search below can still fill the list.
        mainTarget = givenTarget ? givenTarget : (user ? user->getEnemy() : nullptr);
        if (mainTarget)
            list.push_back(mainTarget);
    }
    if (definition->targetProjectileMaxSpeed != 0.0f && givenTarget)
        list.push_back(givenTarget);
    // The search needs a user to start from, so a trap without one reaches only the given target.
    if (!user || !gGame || (definition->extraEnemies <= 0 && !definition->allEnemies))
        return;
    const Position centre = definition->useMousePosition ? getAim(user) : user->getPosition();
    // When the mouse position is wanted but the aim is invalid, the area part is dropped and the
    // main target stays in the list.
    if (centre.level < 0)
        return;
    int flags = EntityTable::SearchHostileTargets | EntityTable::SearchOnlyLiving;
    if (definition->allObjects)
        flags |= EntityTable::SearchNonSentients;
    Array<Entity*> found;
    entityTable()->findEntities(user, definition->maxRange, flags, centre, true, found);
    // The main target is listed already; left in here it could use up one of the random picks.
    found.erase(std::remove(found.begin(), found.end(), mainTarget), found.end());
    if (definition->allEnemies) {
        for (Entity* entity : found)
            addUnique(list, entity);
        return;
    }
    // Each pick leaves the pool, so no entity is drawn twice. With extraEnemies at 3 and 2
    // entities found, both are taken and the loop ends early.
    for (int i = 0; i < definition->extraEnemies && !found.empty(); ++i) {
        const int pick = randomInt(static_cast<int>(found.size()), 0);
        addUnique(list, found[pick]);
        found.erase(found.begin() + pick);
    }
}

bool Skill::isValidEffectTarget(Entity* user, Entity* entity) const
{
    if (!entity)
        return false;
    // The required status comes first and binds every later case, the user itself included.
    if (definition->requiredEnemyStatus != StatusTypeNormal &&
        !entity->checkStatus(static_cast<StatusType>(definition->requiredEnemyStatus)))
        return false;
    if (definition->statusEffectOnSelf && entity == user)
        return true;
    // For corpse skills neither relation nor movability is looked at.
    if (definition->needsDeadBody)
        return entity->isCorpse();
    const int relation = relationLevel(user, entity);
    const bool mustMove = definition->victimMustMove && !entity->canMove();
    const bool helps = definition->needsFriend || definition->allAllies || definition->allPets;
    // Skills on oneself and helping skills refuse hated entities but accept neutral ones.
    if (definition->self || helps) {
        if (relation == relationHate)
            return false;
        if (definition->self)
            return !mustMove;
    }
    const bool attacks = definition->needsEnemy || definition->extraEnemies > 0 || definition->allEnemies;
    // What remains for a refusal is a pure attack on a loved entity: relation 4 is turned away,
    // while 2 passes unless victimMustMove is set and the entity cannot move.
    if (helps || !attacks || relation != relationLove)
        return !mustMove;
    return false;
}

// ---- Damage and hate ----

void Skill::buildSkillDamage(Entity* user, Entity* target, Damage& damage) const
{
    damage.clear();
    // If either side is missing, the distance counts as 0.
    const float distance = user && target ? user->getPosition().getDistanceTo(target->getPosition()) : 0.0f;
    definition->addDirectDamage(getSkillLevel(), &damage, distance, item);
    const auto* sentient = dynamic_cast<const Sentient*>(user);
    // Without a sentient user, such as for a trap, the direct damage stands unmodified.
    if (!sentient)
        return;
    float mult = 1.0f;
    sentient->applyDynamicStatFloat(DynamicCharacterStatSkillDamage, this, nullptr, mult);
    // Scaling comes before the extra damage, so the extra is not multiplied: 20 scaled by 1.5 plus
    // 5 gives 35, not 37.5.
    if (mult != 1.0f)
        damage.scale(mult);
    // The cast drops fractions, so an extra of 0.9 adds nothing.
    const int extra =
        static_cast<int>(sentient->getDynamicStat(DynamicCharacterStatExtraDamage, this, nullptr));
    if (extra > 0)
        damage.addDamage(extra, extra, DamageTypePhysical);
}

float Skill::getHateChange(Entity* user) const
{
    return applyDynamic(user, DynamicCharacterStatHateChange, definition->getHateChange(getSkillLevel()));
}

float Skill::getSilentHateChange(Entity* user) const
{
    return applyDynamic(user, DynamicCharacterStatHateChange,
                        definition->getSilentHateChange(getSkillLevel()));
}

float Skill::getReduceAllHate(Entity* user) const
{
    // The same statistic modifies all three hate values, so a change to the user's hate modifier
    // also alters this reduction.
    return applyDynamic(user, DynamicCharacterStatHateChange, definition->getReduceAllHate(getSkillLevel()));
}

void Skill::addAttackHate(Entity* user, Entity* target)
{
    auto* actor = dynamic_cast<Actor*>(target);
    if (!actor)
        return;
    const float hate = getHateChange(user);
    if (hate != 0.0f) {
        // The user takes the hate unless randomHateVictim finds someone else: a living sentient in
        // range that is neither the actor, the user nor an ally of the actor. With no candidate it
        // stays with the user.
        Entity* victim = user;
        if (definition->randomHateVictim && gGame) {
            Array<Entity*> found;
            entityTable()->findEntitiesNear(actor, definition->maxRange,
                                            EntityTable::SearchAll | EntityTable::SearchOnlyLiving |
                                                EntityTable::SearchOnlySentients,
                                            true, found);
            Array<Entity*> candidates;
            for (Entity* entity : found)
                if (entity != actor && entity != user && !actor->isAlly(entity))
                    candidates.push_back(entity);
            if (!candidates.empty())
                victim = candidates[randomInt(static_cast<int>(candidates.size()), 0)];
        }
        actor->addHate(victim, hate, 3);
    }
    // Silent hate goes to the user even when the hate above was turned on another victim.
    const float silent = getSilentHateChange(user);
    if (silent != 0.0f)
        actor->addHate(user, silent, 5);
    const float reduce = getReduceAllHate(user);
    // The value is handed over as its complement: a reduction of 0.25 passes 0.75. This runs after
    // the additions, so the order matters for the hate just given.
    if (reduce != 0.0f)
        actor->reduceAllHate(1.0f - reduce);
    if (definition->clearEnemies)
        actor->clearEnemies();
}

void Skill::dispel(Entity* target) const
{
    auto* sentient = dynamic_cast<Sentient*>(target);
    if (sentient && !definition->dispelEffectName.empty())
        sentient->weakenEffectGroup(definition->dispelEffectName, definition->dispelEffectStrength);
}

// ---- The attack executor ----

void Skill::giveAttackEffect(Entity* user, Entity* target, bool positiveDamage, int dealt)
{
    // Effects carried by the projectile or meant for the user are not given here.
    if (!definition->statusEffect || definition->projStatusEffect || definition->statusEffectOnSelf)
        return;
    const float chance = definition->statusEffectChance;
    // A chance of zero or less means certain here, the reverse of chanceFires.
    const bool passes = chance <= 0.0f || randomFloat(1.0f, 0) < chance;
    // Damage that was tried but dealt nothing blocks the effect. A skill without damage of its own
    // passes this test even with dealt at 0.
    if ((positiveDamage && dealt == 0) || !passes)
        return;
    if (gCombatSystem)
        gCombatSystem->addStatusEffect(definition->statusEffect->getDatabaseEntry(), target, user,
                                       getSkillLevel(), 0);
    // The covenant hears of the attack with the covenants subsystem.
    auto* follower = dynamic_cast<Sentient*>(target);
    auto* leader = dynamic_cast<Sentient*>(user);
    // Reached only past the returns above, so gaining a follower depends on a status effect being
    // defined and its roll passing.
    if (definition->monsterAddAsFollower && follower && leader)
        leader->addFollower(follower, -1);
}

void Skill::attackAfterHitStrength(Sentient* user, Entity* target, int dealt, bool& anyEffect)
{
    auto* sentient = dynamic_cast<Sentient*>(target);
    const int level = getSkillLevel();
    if (!definition->targetEffect.empty() && gGame)
        entityTable()->spawnEffect(definition->targetEffect, target->getPosition(), definition->effectTime,
                                   user);
    dispel(target);
    // With powerAddedOnKill the gain needs both damage dealt by this use and a dead target.
    if (definition->powerAdded > 0 && user &&
        (!definition->powerAddedOnKill || (dealt != 0 && target->isDead()))) {
        // The gain is capped at the maximum: 95 power plus 10 with a maximum of 100 gives 100.
        user->setStat(StatPower, std::min(user->getStat(StatMaxPower),
                                          user->getStat(StatPower) + definition->getPowerAdded(level)));
        user->setPowerRising(true);
        user->setStat(StatPowerRising, 1);
    }
    if (definition->haltsPowerDrop && user) {
        user->setPowerRising(true);
        user->setStat(StatPowerRising, 1);
    }
    // The hit is heard: what lives around the target learns who struck.
    if (definition->noiseRange > 0.0f && gGame)
        entityTable()->sendHeardSoundEvent(target, user, definition->noiseRange);
    const int steal = definition->getSteal(level);
    if (steal > 0 && user && sentient && user->stealGold(sentient, randomVarianceInt(steal, 0.1f)))
        anyEffect = true;
    if (isMovementSkill() && sentient && teleport(sentient, user)) {
        sentient->addStatusEffectByName("StatusEffectTeleportSurprise", user, 1, false);
        // The effect at the top showed where the target stood; this one shows where it has
        // arrived, so it must follow the teleport.
        if (!definition->hideSecondTeleportEffect && !definition->targetEffect.empty() && gGame)
            entityTable()->spawnEffect(definition->targetEffect, sentient->getPosition(),
                                       definition->effectTime, user);
    }
    // The target is passed as the ship and the user as the boarder.
    if (definition->boardEnemy)
        startBoarding(sentient, user, item);
}

bool Skill::attackTargets(Entity* user, Entity* givenTarget, ItemBase* useItem, bool& anyEffect)
{
    Array<Entity*> list;
    gatherAttackTargets(user, givenTarget, list);
    auto* userSentient = dynamic_cast<Sentient*>(user);
    const int level = getSkillLevel();
    int total = 0;
    // A kill may take entities of the list out of the world before their turn.
    Array<SafePtr<Entity>> targets(list.begin(), list.end());
    for (const SafePtr<Entity>& ref : targets) {
        Entity* target = ref.get();
        if (!target || !isValidEffectTarget(user, target))
            continue;
        // Followers are called in before the roll, so they join even when the attack misses.
        if (userSentient) {
            Array<Sentient*> followers;
            userSentient->getFollowers(followers);
            for (Sentient* follower : followers)
                follower->assistLeader(target);
        }
        int dealt = 0;
        // An attack by weapon takes precedence; the magic roll is tried only when that branch is
        // not taken.
        if (definition->attack && gCombatSystem)
            dealt = gCombatSystem->attackWithSkill(user, target, definition, false, 1.0f, useItem);
        else if (definition->magicAttack && gCombatSystem)
            dealt =
                gCombatSystem->applySkillDamage(user, target, definition, false, 1.0f, definition->canMiss);
        // Required states are used up before the miss test, so a miss costs them too.
        consumeRequiredStates(userSentient, target);
        // A roll that deals nothing ends this target's turn unless alwaysWorks is set. A magic
        // attack with a projectile goes on, since its projectile is still to be fired below.
        if (dealt == 0 && !definition->alwaysWorks &&
            (definition->attack || (definition->magicAttack && definition->projectile.empty())))
            continue;
        Damage damage;
        buildSkillDamage(user, target, damage);
        // Kept apart from dealt so that giveAttackEffect can tell damage that came to nothing from
        // a skill that has none.
        const bool positiveDamage = damage.hasDamage();
        if (positiveDamage && gCombatSystem)
            dealt = gCombatSystem->applyDamageList(user, target, damage, false, false, nullptr,
                                                   definition->canMiss);
        addAttackHate(user, target);
        if (definition->enemyEvent != SimpleEventNone)
            target->processSimpleEvent(static_cast<SimpleEvent>(definition->enemyEvent), nullptr);
        if (auto* interrupted = dynamic_cast<Sentient*>(target); interrupted && definition->interrupt)
            interrupted->cancelUseSkill();
        giveAttackEffect(user, target, positiveDamage, dealt);
        // With projectileOnKill the shot waits for a target killed by this use; alwaysWorks rules
        // out projectiles here altogether.
        if (!definition->projectile.empty() && !definition->alwaysWorks &&
            (!definition->projectileOnKill || (dealt != 0 && target->isDead())) && user)
            fireAtAim(user, target);
        // A hitStrength of 0 means no test. When the test fails, hate, status effect and
        // projectiles already stand, and only the later steps such as dispelling, stealing and
        // teleporting are skipped.
        if (definition->hitStrength > 0.0f && !chanceFires(definition->getHitStrengthChance(
                                                  level, static_cast<float>(target->getStat(StatLevel)))))
            continue;
        attackAfterHitStrength(userSentient, target, dealt, anyEffect);
        total += dealt;
    }
    if (user && total > 0)
        user->addDamageDealt(total);
    // Goes by the gathered list, so it is true even if each entry was refused or missed.
    return !list.empty();
}
