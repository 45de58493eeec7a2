// The support executor: who a support skill helps and what it does to each
// one (effects, healing, shared health, stamina, cures, power, hiding,
// items, moves and statistics).
#include "core/RandomGenerator.h"
#include "rules/SkillDefinition.h"
#include "server/combat/CombatSystem.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Player.h"
#include "server/creatures/Sentient.h"
#include "server/entities/Damage.h"
#include "server/game/EntityTable.h"
#include "server/skills/Skill.h"

namespace {

// Keeps an entity from being helped twice: the given friend can turn up again in the ally search,
// and a pet can be both ally and follower.
void addUnique(Array<Entity*>& list, Entity* entity)
{
    if (entity && std::find(list.begin(), list.end(), entity) == list.end())
        list.push_back(entity);
}

} // namespace

void Skill::gatherSupportTargets(Entity* user, Entity* givenTarget, Array<Entity*>& list) const
{
    auto* sentient = dynamic_cast<Sentient*>(user);
    // The aimed-at friend and the user exclude each other. If the given target is inanimate or no
    // friend, the skill falls back to the user, but only when self or statusEffectOnSelf is set;
    // otherwise nobody is added here.
    if (definition->needsFriend && givenTarget && user && !givenTarget->isInanimate() &&
        (user->isAlly(givenTarget) || (sentient && sentient->isFriendlyFaction(givenTarget)))) {
        list.push_back(givenTarget);
    } else if ((definition->self || definition->statusEffectOnSelf) && user) {
        list.push_back(user);
    }
    if (definition->allAllies && user && gGame) {
        Array<Entity*> found;
        // SearchNotSource leaves the user out, so this search never brings in the user itself;
        // that is up to the branches above.
        entityTable()->findEntitiesNear(user, definition->maxRange,
                                        EntityTable::SearchLiked | EntityTable::SearchNotSource |
                                            EntityTable::SearchOnlyLiving,
                                        true, found);
        for (Entity* entity : found)
            addUnique(list, entity);
    }
    if (definition->allPets && sentient) {
        Array<Sentient*> followers;
        sentient->getFollowers(followers);
        for (Sentient* follower : followers)
            if (dynamic_cast<Actor*>(follower) && follower->isAlive() && follower->isPet())
                addUnique(list, follower);
    }
}

// The critical heal stat works as a percentage: at 15, a roll below 15 doubles the heal, so 40
// becomes 80. Each call rolls anew, so call it once per heal.
int Skill::getHealAmount(Entity* user, Entity* target) const
{
    int heal = definition->getHealAmount(getSkillLevel(), target);
    const auto* sentient = dynamic_cast<const Sentient*>(user);
    if (sentient &&
        randomFloat(100.0f, 0) < sentient->getDynamicStat(DynamicCharacterStatCriticalHeal, this, nullptr))
        heal *= 2;
    return heal;
}

// Runs once per target, so whatever falls on the user here (damage, shared health, added power)
// repeats for each one helped. The target is used without a null check; supportTargets() has made
// it.
void Skill::supportOne(Entity* user, Entity* target)
{
    auto* sentient = dynamic_cast<Sentient*>(target);
    const int level = getSkillLevel();
    if (!definition->projectile.empty())
        fireProjectile(user, target, getAim(user), false);
    if (definition->statusEffect && gCombatSystem) {
        gCombatSystem->addStatusEffect(definition->statusEffect->getDatabaseEntry(), target, user, level, 0);
        if (sentient) {
            // Tested after the add above, so it sees whether the target carries the effect now; if
            // not, effectCancelEffect is applied in its place.
            if (!definition->effectCancelEffect.empty() &&
                !sentient->hasStatusEffect(definition->statusEffectName))
                gCombatSystem->addStatusEffectByName(definition->effectCancelEffect, sentient, user, level,
                                                     0);
            Sentient::notifyBuffed(sentient, user, this);
        }
    }
    // Damage values on a support skill cost its user, not the one helped.
    Damage damage;
    buildSkillDamage(user, target, damage);
    if (damage.hasDamage() && gCombatSystem)
        gCombatSystem->applyDamageList(user, user, damage, false, false, nullptr, false);
    const int heal = getHealAmount(user, target);
    if (heal != 0 || definition->healPercent > 0.0f) {
        target->heal(heal, user, true);
        if (auto* healer = dynamic_cast<Sentient*>(user))
            healer->noteHealing(heal);
    }
    if (definition->shareHealth && user) {
        // Half the gap moves over to even the two out: with the user at 100 and the target at 40,
        // the share is 30, which brings both to 70. An odd gap rounds down, and a user no
        // healthier than the target gives nothing.
        const int share = (user->getHealth() - target->getHealth()) / 2;
        if (share > 0) {
            target->heal(share, user, true);
            user->takeDamage(share, user, false, false, false, false, false, false, false, false);
        }
    }
    if (definition->refresh > 0 && sentient)
        sentient->setStat(StatStamina, std::min(sentient->getStat(StatMaxStamina),
                                                sentient->getStat(StatStamina) + definition->refresh));
    dispel(target);
    // The unscaled strength only switches the cure on; the amount used is the one for this level.
    // The damage types are read only when there is no group name.
    if (definition->cureEffectStrength > 0.0f && sentient) {
        const float strength = definition->getCureEffectStrength(level);
        if (!definition->cureEffectName.empty())
            sentient->reduceDamageOverTimeByGroup(definition->cureEffectName, strength);
        else
            for (int type : definition->cureEffectDamageTypes)
                sentient->reduceDamageOverTimeByType(type, strength);
    }
    if (definition->powerAdded > 0 && user)
        user->setStat(StatPower, std::min(user->getStat(StatMaxPower),
                                          user->getStat(StatPower) + definition->getPowerAdded(level)));
    if (!definition->targetEffect.empty() && gGame)
        entityTable()->spawnEffect(definition->targetEffect, target->getPosition(), definition->effectTime,
                                   user);
    // Unhiding comes before hiding, so a skill with both set leaves the target hidden.
    if (definition->unhide && sentient)
        sentient->setHidden(false);
    if (definition->hide && sentient)
        sentient->setHidden(true);
    if (auto* player = dynamic_cast<Player*>(target)) {
        if (definition->identifyAll)
            player->identifyAll(true);
        if (definition->repairAll)
            player->repairAll(true);
    }
    // The position is read after teleport() has run, so this effect marks where the target ends
    // up, while the one spawned above marked where it stood before.
    if (isMovementSkill() && sentient && teleport(sentient, user) &&
        !definition->targetEffect.empty() && gGame)
        entityTable()->spawnEffect(definition->targetEffect, sentient->getPosition(), definition->effectTime,
                                   user);
    if (definition->clearEnemies)
        if (auto* actor = dynamic_cast<Actor*>(target))
            actor->clearEnemies();
    // Only gains are applied, and each further use adds them again.
    if (definition->applyStatsOnUse && sentient)
        for (int i = 0; i < CharacterStatCount; ++i) {
            const auto stat = static_cast<CharacterStat>(i);
            const int change = definition->getStatChange(level, i);
            if (change > 0)
                sentient->setStat(stat, sentient->getStat(stat) + change);
        }
}

bool Skill::supportTargets(Entity* user, Entity* givenTarget)
{
    Array<Entity*> list;
    gatherSupportTargets(user, givenTarget, list);
    // Helping one target may remove another, so each reference is fetched and tested for null just
    // before its turn.
    Array<SafePtr<Entity>> targets(list.begin(), list.end());
    for (const SafePtr<Entity>& ref : targets) {
        Entity* target = ref.get();
        if (target && isValidEffectTarget(user, target))
            supportOne(user, target);
    }
    // Tells whether there were candidates, not whether one was helped: it is true even if
    // isValidEffectTarget() turned them all down.
    return !list.empty();
}
