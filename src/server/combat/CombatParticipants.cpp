/*
 * Answers the combat rules' questions about entities by casting each one to Sentient or Actor and
 * forwarding to it, with a neutral answer when the cast fails. The methods keep no state of their
 * own, so results follow from the arguments and the global rules and event system. CombatSystem
 * calls them while it rolls special hits, scales damage, hands out kill rewards and settles
 * recruit fights. Group lookup is the one answer built here: it climbs the chain of leaders, then
 * adds the followers of whoever stands at the top.
 */
#include "server/combat/CombatParticipants.h"

#include "core/EventSystem.h"
#include "rules/GameRules.h"
#include "server/covenants/Covenant.h"
#include "server/covenants/Recruit.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Inventory.h"
#include "server/creatures/Sentient.h"
#include "shared/items/ItemBase.h"

namespace {

// A leader chain longer than this is a loop in the data, not a group.
const int maxLeaderDepth = 64;

} // namespace

float CombatParticipants::getDynamicStat(const Entity& creature, DynamicCharacterStat stat,
                                         const SkillDefinition* skill) const
{
    if (const auto* sentient = dynamic_cast<const Sentient*>(&creature)) {
        // Combat names the skill by its definition; the creature's modifiers
        // belong to its own learned copy, if it has one.
        const Skill* own = skill ? sentient->findSkillByDefinition(skill) : nullptr;
        // A skill the creature has not learned arrives here as null, so the statistic is worked
        // out without any skill's modifiers rather than with those of the shared definition.
        return sentient->getDynamicStat(stat, own, nullptr);
    }
    // Entities that are not Sentient have no statistics of this kind, so the rules' base value
    // stands in, or 0 when no rules are loaded.
    return gGameRules ? gGameRules->getDynamicStatBase(stat) : 0.0f;
}

// A creature's own modifiers already enter through getDynamicStat and its
// statistics; nothing more is added here.
void CombatParticipants::adjustSpecialHitChance(const Entity&, DynamicCharacterStat, float&) const {}
void CombatParticipants::applySkillStatModifier(const Entity&, CharacterStat, const SkillDefinition*,
                                                int&) const
{
}

void CombatParticipants::onHitTarget(Entity& creature, int total, Entity* target, bool hit, bool critical,
                                     bool crushing, bool deepWound, bool damageOverTime)
{
    // Damage over time earns no power.
    if (auto* sentient = dynamic_cast<Sentient*>(&creature))
        sentient->handleSuccessfulHit(total, target, hit, critical, crushing, deepWound, damageOverTime);
}

void CombatParticipants::onKilledEnemy(Entity& creature, Entity* victim, bool killCredit,
                                       const SkillDefinition* skill)
{
    // The creature expects its own learned copy of the skill, so the definition is looked up again
    // here; null is passed on when there is no skill or it was not learned.
    if (auto* sentient = dynamic_cast<Sentient*>(&creature))
        sentient->handleSuccessfulKill(victim, killCredit,
                                       skill ? sentient->findSkillByDefinition(skill) : nullptr);
}

void CombatParticipants::onDeath(Entity& creature, Entity* killer, Entity*, bool, const SkillDefinition*)
{
    // Of all the arguments, the creature hears just the killer, which notifyKill has already
    // chosen between the recorded killer and the last attacker.
    if (auto* sentient = dynamic_cast<Sentient*>(&creature))
        sentient->handleDeath(killer);
}

void CombatParticipants::sendSuccessfulKill(Entity& player, Entity* attacker, Entity* victim, bool killCredit,
                                            int skillIndex)
{
    Event* type = Sentient::eventType("SuccessfulKill");
    // Without a registered event type or an event system the notice is dropped silently; the kill
    // itself has been handled elsewhere.
    if (!type || !gEventSystem)
        return;
    Event* event = gEventSystem->createEvent(type);
    if (!event)
        return;
    // The order and the width of these writes form the event's layout: whoever reads it must take
    // attacker, victim, credit flag and a 32-bit index in the same sequence.
    event->writeObject(attacker);
    event->writeObject(victim);
    event->writeBool(killCredit);
    event->writeInt(skillIndex, 32);
    player.processEvent(event, true);
}
int CombatParticipants::getSkillIndex(const SkillDefinition*) const
{
    return -1;
}
Entity* CombatParticipants::getKiller(const Entity& creature) const
{
    const auto* sentient = dynamic_cast<const Sentient*>(&creature);
    // A null answer lets notifyKill keep the attacker it was given as the killer.
    return sentient ? sentient->getKiller() : nullptr;
}
float CombatParticipants::getXpValueMult(const Entity& victim) const
{
    const auto* sentient = dynamic_cast<const Sentient*>(&victim);
    return sentient ? sentient->getRarityXpMult() : 1.0f;
}
float CombatParticipants::getXpGainMult(const Entity& member) const
{
    const auto* sentient = dynamic_cast<const Sentient*>(&member);
    return sentient ? sentient->getLevelXpMult() : 1.0f;
}
float CombatParticipants::getExperienceShare(const Entity& member) const
{
    const auto* sentient = dynamic_cast<const Sentient*>(&member);
    return sentient ? sentient->getGroupShare() : 1.0f;
}
bool CombatParticipants::canGainExperience(const Entity& member) const
{
    const auto* sentient = dynamic_cast<const Sentient*>(&member);
    return sentient ? sentient->canGainExperience() : true;
}
int CombatParticipants::getScoreForKill(const Entity& victim) const
{
    const auto* sentient = dynamic_cast<const Sentient*>(&victim);
    return sentient ? sentient->getScoreForKill() : 0;
}

Entity* CombatParticipants::getLeaderOrSelf(Entity& creature) const
{
    auto* sentient = dynamic_cast<Sentient*>(&creature);
    Entity* leader = sentient ? sentient->getLeader() : nullptr;
    return leader ? leader : &creature;
}

// Climbs from the creature to the top leader: with A led by B and B led by C, starting at A ends
// at C.
void CombatParticipants::collectGroup(Entity& creature, Array<Entity*>& out) const
{
    Entity* head = &creature;
    for (int depth = 0; depth < maxLeaderDepth; ++depth) {
        Entity* leader = getLeaderOrSelf(*head);
        // Stops at a creature that leads itself, and also when the chain returns to the start: if
        // A and B lead each other, starting at A stops at B. A loop that misses the start is ended
        // by the depth limit.
        if (leader == head || leader == &creature)
            break;
        head = leader;
    }
    out.push_back(head);
    if (auto* sentient = dynamic_cast<Sentient*>(head)) {
        Array<Entity*> followers;
        sentient->getFollowers(followers);
        // Adding uniquely keeps an entity that is already in the list, such as the head, from
        // being rewarded twice by awardKill.
        for (Entity* follower : followers)
            out.push_backUnique(follower);
    }
}

bool CombatParticipants::isGuarded(const Entity& planet) const
{
    const auto* actor = dynamic_cast<const Actor*>(&planet);
    return actor && actor->isGuarded();
}
bool CombatParticipants::isLifestone(const Covenant& covenant, const Entity& entity) const
{
    return covenant.getLifestone() == &entity;
}

// Damage over time comes in small, frequent doses: it does not sound the
// alarm every tick.
void CombatParticipants::onMemberAttacked(Covenant& covenant, Entity* target, Entity* attacker, int amount,
                                          bool damageOverTime)
{
    covenant.onMemberAttacked(target, attacker, amount, damageOverTime);
}

void CombatParticipants::getHealth(const Covenant& covenant, int& health, int& maxHealth) const
{
    health = covenant.getHealth();
    maxHealth = covenant.getMaxHealth();
}

Entity* CombatParticipants::getMainEntity(const Covenant& covenant) const
{
    return covenant.getLeader();
}
int CombatParticipants::getEquippedItemValue(const Inventory& inventory, int slot) const
{
    // An empty slot yields no item and counts as 0, so callers can sum over slots without checking
    // them.
    const ItemBase* item = inventory.getItem(InventoryGroupIndexEquipment, slot);
    return item ? item->getValue(true) : 0;
}
int CombatParticipants::getRecruitLevel(const Recruit& recruit) const
{
    return recruit.getStat(StatLevel);
}

void CombatParticipants::recordRecruitFight(Recruit& recruit, bool won)
{
    recruit.recordFight(won);
}

Entity* CombatParticipants::getRecruitCreature(const Recruit& recruit) const
{
    return recruit.getActor();
}
