// The effect sequence of a skill's execute step, in its fixed order, and the
// effects on the user, its surroundings and the world.
#include "core/RandomGenerator.h"
#include "rules/SkillDefinition.h"
#include "server/Systems.h"
#include "server/combat/CombatSystem.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Inventory.h"
#include "server/creatures/Sentient.h"
#include "server/creatures/SkillList.h"
#include "server/entities/Damage.h"
#include "server/entities/Door.h"
#include "server/entities/EntityWorld.h"
#include "server/entities/FactionSystem.h"
#include "server/entities/Projectile.h"
#include "server/game/SpawnSystem.h"
#include "server/skills/Skill.h"
#include "shared/items/ItemBase.h"

namespace {

const float soundRange = 200.0f;
const float turnStep = 45.0f;
// The cause of a relation change made by a skill.
const int relationCauseSkill = 9;
// The three powerup slots of the Main group.
const int powerupSlots = 3;

// A chance of zero never fires. The success chance in applyEffects differs: there zero means that
// no roll is made and the skill goes ahead.
bool chanceFires(float chance)
{
    return chance > 0.0f && chance > randomFloat(1.0f, 0);
}

// Every entity within range of the user but the user, centre distance.
void findAround(Sentient* user, float range, Array<Entity*>& out)
{
    if (gEntityWorld)
        gEntityWorld->findEntitiesNear(user, range, EntitySearchFlags::SearchAll | EntitySearchFlags::SearchNotSource, false, out);
}

} // namespace

// Returns 0 when a group of effects that the skill depends on found nothing to work on, and 1
// otherwise, a failed success roll included. The steps are not undone: if the support group fails
// after the attack group has hit, the hits stand although the result is 0.
int Skill::applyEffects(Sentient* user, Entity* givenTarget, Entity* effectTarget, ItemBase* useItem)
{
    const int level = getSkillLevel();
    // 1-3. The success rolls; a failed one skips every effect but the use
    // counts.
    const float success = definition->getSuccessChance(level);
    // A chance of zero or less skips this roll altogether, so a skill without a success chance
    // always passes here.
    if (success > 0.0f && !(success > randomFloat(1.0f, 0)))
        return 1;
    if (definition->useHitStrengthForBasicSuccess && definition->hitStrength > 0.0f) {
        // Nothing to measure the strength against: the roll fails.
        if (!effectTarget)
            return 1;
        const float chance =
            definition->getHitStrengthChance(level, static_cast<float>(effectTarget->getStat(StatLevel)));
        if (!chanceFires(chance))
            return 1;
    }
    // anyEffect records whether something was really achieved and soundAllowed whether this use
    // may be heard; both are read only at the sound step near the end.
    bool anyEffect = false;
    bool soundAllowed = false;

    // 5-6. Boarding end, or the attack group.
    if (definition->boardEnemy && isBoarding()) {
        endBoarding(user, false);
    } else if (definition->needsEnemy || definition->allEnemies ||
               definition->targetProjectileMaxSpeed > 0.0f) {
        // With alwaysWorks a miss does not stop the sequence, so the given target is told of the
        // skill even when attackTargets reports failure.
        if (!attackTargets(user, givenTarget, useItem, anyEffect) && !definition->alwaysWorks)
            return 0;
        if (auto* told = dynamic_cast<Sentient*>(givenTarget))
            told->skillUsedOn(user, this);
    }
    // 7. Support group; AlwaysWorks does not save it.
    if (definition->self || definition->needsFriend || definition->allAllies ||
        definition->statusEffectOnSelf || definition->allPets) {
        if (!supportTargets(user, givenTarget))
            return 0;
    }
    // 8-9. Raise dead, lock.
    if (definition->needsDeadBody && !raiseDead(user, givenTarget) &&
        !definition->alwaysWorks)
        return 0;
    if (definition->needsLockAbleObject && givenTarget)
        givenTarget->pickLock(user);
    // 10-11. Alert, morale.
    if (!definition->alertFaction.empty())
        alertFaction(user);
    if (definition->moraleChange != 0.0f)
        changeMorale(user);
    // 12-13. Summon, spawn object.
    if (definition->monstersToSpawn > 0 || definition->maxMonstersToSpawn > 0) {
        // The body is handed over only by skills that need one; for the rest the given target is
        // not treated as a corpse.
        if (summonMonsters(user, effectTarget, definition->needsDeadBody ? givenTarget : nullptr))
            anyEffect = true;
    }
    spawnObject(user, effectTarget);
    // 14. The use's own projectiles.
    if (definition->detonatesLastProjectile && lastProjectile) {
        detonateLastProjectile();
    } else if (!definition->projectile.empty() && definition->alwaysWorks) {
        fireProjectile(user, nullptr, getAim(user), false);
        // The extras come on top of the first shot, so 2 extras make three projectiles. The aim is
        // asked for again before each one.
        const int extras = definition->getProjExtras(level);
        for (int i = 0; i < extras; ++i)
            fireProjectile(user, nullptr, getAim(user), true);
        const Position aim = getAim(user);
        // The user turns only towards an aim with a valid level; a negative one gives no place to
        // look at.
        if (!definition->dontLookAtTarget && aim.level >= 0) {
            user->faceTowards(aim, false);
            user->warpDirection();
        }
        soundAllowed = true;
    } else {
        soundAllowed = true;
    }
    // 15. Reversal.
    if ((definition->reverseProjectile || definition->reverseProjectileDecoy) &&
        reverseProjectiles(user))
        anyEffect = true;
    // 16-25. Around the user.
    runRoomEffects(user);
    // 26-27. Delayed skills, relations.
    runDelayedSkills(user, givenTarget);
    if (definition->relationChange != 0.0f)
        changeRelations(user);
    // 28-29. Sound, required states.
    if (soundAllowed && (!definition->soundOnlyOnSuccess || anyEffect) && !definition->soundName.empty())
        user->playSound(definition->soundName, soundRange, 0);
    // Passing no target clears the required states for all opponents at once. Coming last, it
    // leaves them in place for the effects above.
    consumeRequiredStates(user, nullptr);
    return 1;
}

// One search with the larger of the two distances finds the doors, then each door is measured
// against both. With a shut distance of 5 and a lock distance of 10, a door at 7 is locked but not
// shut. A distance of zero switches its half off.
void Skill::shutDoorsAt(const Position& at) const
{
    if ((definition->shutDoorDistance <= 0.0f && definition->lockDoorDistance <= 0.0f) || !gEntityWorld)
        return;
    Array<Entity*> found;
    const float radius = std::max(definition->shutDoorDistance, definition->lockDoorDistance);
    gEntityWorld->getEntitiesInRadius(at, radius, false, found);
    for (Entity* entity : found) {
        auto* door = dynamic_cast<Door*>(entity);
        if (!door)
            continue;
        const float distance = at.getDistanceTo(door->getPosition());
        // Closing comes before locking, so a door within both distances is asked to close first.
        if (definition->shutDoorDistance > 0.0f && distance <= definition->shutDoorDistance && door->isOpen())
            door->closeIfPlain();
        if (definition->lockDoorDistance > 0.0f && distance <= definition->lockDoorDistance)
            door->lockWithBasicKey();
    }
}

// Each effect has its own switch in the definition and none depends on another's success. Where
// two settings contradict each other the order decides: a left turn wins over a right one, and a
// skill with both unhide and hide leaves the user hidden.
void Skill::runRoomEffects(Sentient* user)
{
    const int level = getSkillLevel();
    const Position& at = user->getPosition();
    if (definition->explosion && gCombatSystem)
        gCombatSystem->doAreaDamage(user, at, definition->getExplosionRange(level),
                                    definition->getExplosionDamage(level),
                                    static_cast<DamageType>(definition->explosionDamageType), false);
    if (definition->earthquake > 0.0f && gEntityWorld)
        gEntityWorld->shakeScreen(at, definition->earthquake);
    if (!definition->areaEffect.empty() && gEntityWorld)
        gEntityWorld->spawnEffect(definition->areaEffect, at, definition->effectTime, nullptr);
    applyWindAt(at);
    shutDoorsAt(at);
    if (definition->suicide)
        user->commitedSuicide();
    if (definition->turnLeft)
        user->setDirection(user->getDirection() - turnStep, false);
    else if (definition->turnRight)
        user->setDirection(user->getDirection() + turnStep, false);
    // The raw value only says whether the skill rerolls at all; the number of tries comes from the
    // level.
    if (definition->changePowerupTries != 0)
        rerollPowerups(user, definition->getChangePowerupTries(level));
    if (definition->tryToDisappear)
        user->dropAttackersIfIdle();
    if (definition->unhide)
        user->setHidden(false);
    if (definition->hide)
        user->setHidden(true);
}

void Skill::runDelayedSkills(Sentient* user, Entity* givenTarget)
{
    // Names and times are paired by position, and the shorter list sets the count: three names
    // with two times start only the first two skills.
    const size_t count = std::min(definition->delaySkillNames.size(), definition->delaySkillTimes.size());
    SkillList* list = user->getSkillList();
    for (size_t i = 0; i < count && list; ++i) {
        Skill* delayed = list->findSkillByName(definition->delaySkillNames[i]);
        // A name that the user's own list does not hold is skipped, so a creature without that
        // skill just does less.
        if (delayed)
            user->startUseSkill(delayed, definition->delaySkillTimes[i], givenTarget, false, 0, false);
    }
}

// Works on the other covenants' view of the user's covenant, so a user without one changes
// nothing. Covenants that are destroyed or not run by the computer are passed over, as is the
// user's own.
void Skill::changeRelations(Sentient* user)
{
    Covenant* own = user->getCovenant();
    if (!own || !gEntityWorld)
        return;
    const float amount = definition->relationChange;
    for (int i = 0; i < gEntityWorld->getNumCovenants(); ++i) {
        Covenant* covenant = gEntityWorld->getCovenant(i);
        if (!covenant || covenant == own || covenant->destroyed || !covenant->isComputerRun())
            continue;
        covenant->changeRelationWithCause(user->getCovenantIndex(), amount, amount > 0.0f, user,
                                          relationCauseSkill);
    }
}

// The hate is aimed at the user's current enemy, not at the user: the actors found are called in
// against whoever the user is fighting. Without a Sentient enemy nothing happens.
void Skill::alertFaction(Sentient* user)
{
    Entity* enemy = user->getEnemy();
    if (!dynamic_cast<Sentient*>(enemy))
        return;
    const bool everyone = definition->alertFaction == "all";
    const int faction = gFactionSystem ? gFactionSystem->getFactionIndex(definition->alertFaction) : -1;
    // The word "all" needs no faction of that name, so an unknown index stops the alert only when
    // a particular faction was asked for.
    if (faction < 0 && !everyone)
        return;
    // Without a multiplier each actor gets a hate of 1. With one, the user's damage is rolled once
    // and shared by all: a roll of 40 at 0.5 gives each of them 20.
    float hate = 1.0f;
    if (definition->alertHateMult > 0.0f) {
        Damage damage;
        user->getDamage(nullptr, nullptr, damage);
        hate = static_cast<float>(damage.rollTotal()) * definition->alertHateMult;
    }
    Array<Entity*> found;
    findAround(user, definition->maxRange, found);
    for (Entity* entity : found) {
        auto* actor = dynamic_cast<Actor*>(entity);
        if (actor && (everyone || actor->getFaction() == faction))
            actor->addHate(enemy, hate, 0);
    }
}

void Skill::changeMorale(Sentient* user)
{
    // Each actor changes once, whichever passes found it: a faction member
    // within range of a skill that names everyone and its faction is not
    // stirred twice over.
    Array<Actor*> listed;
    // Ignores null, so a failed cast can be passed straight in.
    const auto add = [&listed](Actor* actor) {
        if (actor && std::find(listed.begin(), listed.end(), actor) == listed.end())
            listed.push_back(actor);
    };
    // An empty or unknown faction gives -1, which keeps the search below from running unless
    // everyone is meant.
    const int faction = gFactionSystem && !definition->moraleFaction.empty()
                            ? gFactionSystem->getFactionIndex(definition->moraleFaction)
                            : -1;
    if (definition->moraleEveryone || faction >= 0) {
        Array<Entity*> found;
        findAround(user, definition->maxRange, found);
        for (Entity* entity : found) {
            auto* actor = dynamic_cast<Actor*>(entity);
            if (actor && (definition->moraleEveryone || actor->getFaction() == faction))
                add(actor);
        }
    }
    // findAround leaves the user out, so the user has to be added here. One who is not an Actor is
    // dropped by the null check.
    if (definition->moraleSelf)
        add(dynamic_cast<Actor*>(user));
    for (Actor* actor : listed)
        actor->changeMorale(definition->moraleChange);
}

// Each slot handled gets the rarest of several random items, that is the one with the lowest spawn
// chance. Until an item is placed it belongs to this method, so every roll that loses must be
// deleted here.
void Skill::rerollPowerups(Sentient* user, int tries)
{
    Inventory* inventory = user ? user->getInventory() : nullptr;
    if (!inventory || tries <= 0 || !gSpawnSystem)
        return;
    int slots = 0;
    for (int slot = 0; slot < powerupSlots; ++slot)
        if (inventory->getItem(InventoryGroupIndexMain, slot))
            ++slots;
    // An empty group still gets one slot's worth of rolls, so the skill can also hand out a first
    // powerup.
    slots = std::max(slots, 1);
    for (int slot = 0; slot < slots; ++slot) {
        ItemBase* best = nullptr;
        for (int i = 0; i < tries; ++i) {
            ItemBase* rolled = gSpawnSystem->createRandomItem(1);
            if (!rolled)
                continue;
            // Items that cannot be used, or that act at once on pickup, are no good in a slot. An
            // equal spawn chance does not replace the earlier find: rolls of 50, 20 and 20 keep
            // the second item.
            if (!rolled->canBeUsed || rolled->useOnPickup ||
                (best && !(rolled->spawnChance < best->spawnChance))) {
                delete rolled;
                continue;
            }
            // The beaten item is freed before its pointer is overwritten; on the first hit best is
            // null, which delete accepts.
            delete best;
            best = rolled;
        }
        // If no roll was suitable, the slot keeps what it had. The old item is deleted only once a
        // replacement is in hand.
        if (!best)
            continue;
        inventory->deleteItem(InventoryGroupIndexMain, slot);
        inventory->setItem(InventoryGroupIndexMain, slot, best);
    }
}

// Uses up the combat states that allowed the skill, so that one dodge or block, say, does not pay
// for several uses. Both the "one of" and the "all of" masks are cleared, whichever bit made the
// skill usable.
void Skill::consumeRequiredStates(Sentient* user, Entity* target)
{
    if (!user || (definition->requiredEntityStatesOne == 0 && definition->requiredEntityStatesAll == 0))
        return;
    const uint32_t mask = definition->requiredEntityStatesOne | definition->requiredEntityStatesAll;
    // The enemy states 13..25 mirror the target's own states 0..12.
    const int firstEnemyState = 13, lastEnemyState = 25;
    auto* targetSentient = dynamic_cast<Sentient*>(target);
    for (int bit = 0; bit < 32; ++bit) {
        if ((mask & (1u << bit)) == 0)
            continue;
        // Without a target the state goes for every opponent; with one, only the event tied to
        // that target's entity number is cleared and those of other opponents stay.
        if (!target) {
            user->clearCombatEventsOfState(bit);
            continue;
        }
        user->clearCombatEvent(bit, target->getEntityNumber());
        // The mirrored event has to go from the target's side too, under the user's number: bit 15
        // here clears the target's own state 2.
        if (bit >= firstEnemyState && bit <= lastEnemyState && targetSentient)
            targetSentient->clearCombatEvent(bit - firstEnemyState, user->getEntityNumber());
    }
}
