// How computer-run creatures pick a skill: every ready skill is rated for
// the situation by its kind, the best one wins, and the kind decides whom
// it is used on.
#include <algorithm>

#include "core/RandomGenerator.h"
#include "rules/GameRules.h"
#include "rules/MonsterArchetype.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Player.h"
#include "server/creatures/SkillList.h"
#include "server/skills/Skill.h"

namespace {

// Worth saving a skill for: a covenant's creature, a player, a monster
// above the ordinary rarity, or someone's pet.
bool isToughEnemy(const Entity* enemy)
{
    // No enemy counts as not tough, so a skill that is being saved stays unused outside a fight.
    if (!enemy)
        return false;
    if (enemy->getCovenant() || dynamic_cast<const Player*>(enemy) || enemy->isPet())
        return true;
    const auto* actor = dynamic_cast<const Actor*>(enemy);
    return actor && actor->rarity > MonsterRarityNormal;
}

// Town people with errands and quest creatures stay in sight.
bool mayHide(const Sentient& user)
{
    // Anything that is not an Actor may hide. An Actor with an NPC type may not, except type 4
    // with a covenant, and even then its archetype must offer no rescue, delivery or escort.
    const auto* actor = dynamic_cast<const Actor*>(&user);
    if (!actor)
        return true;
    const int npcType = actor->getNpcType();
    if (npcType != NpcTypeNone && !(npcType == 4 && actor->getCovenant()))
        return false;
    const MonsterArchetype* archetype = actor->archetype;
    return !archetype ||
           (!archetype->canBeRescued && !archetype->canReceiveDelivery && !archetype->canBeEscorted);
}

DatabaseEntry* effectEntryOf(const SkillDefinition& definition)
{
    return definition.statusEffect ? definition.statusEffect->getDatabaseEntry() : nullptr;
}

} // namespace

// Rates the skills afresh on each call and leaves the winner in bestSkill, or null when none rates
// above zero. The comparison is strict, so on an exact tie the earlier skill in the list stays.
void SkillList::chooseSkill(Sentient* user)
{
    bestSkill = nullptr;
    float best = 0.0f;
    for (int i = 0; i < getCount(); ++i) {
        Skill* skill = getSkill(i);
        skill->computePriority(user);
        if (skill->getAiPriority() > best) {
            best = skill->getAiPriority();
            bestSkill = skill;
        }
    }
}

void Skill::computePriority(Sentient* user)
{
    // Cleared first, so that each early return below leaves the skill out of the choice instead of
    // keeping an old rating.
    aiPriority = 0.0f;
    if (!definition || !readyToUse || !user || !isReady() || definition->passive)
        return;
    Entity* enemy = user->getEnemy();
    if (definition->saveForToughEnemies && !isToughEnemy(enemy))
        return;
    // A limit above Legend means no limit. Otherwise an Actor rarer than the limit leaves the
    // skill alone; users that are not Actors are not held to it.
    if (definition->maxUserRarity <= MonsterRarityLegend) {
        const auto* actor = dynamic_cast<const Actor*>(user);
        if (actor && actor->rarity > definition->maxUserRarity)
            return;
    }
    if (canUse(user, enemy, 0, false, nullptr) != SkillUseResult::Usable)
        return;

    const float base = definition->basePriority;
    // The share of the skill's main damage the enemy shrugs off.
    const auto resisted = [&](float rating) {
        if (!gGameRules)
            return rating;
        const int stat = damageTypeToStat(definition->getMainDamageType());
        const float share = gGameRules->getResistancePercent(enemy->getStat(static_cast<CharacterStat>(stat)),
                                                             user->getStat(StatLevel));
        return rating * (1.0f - share);
    };
    const int type = definition->skillType;
    // These three kinds use the enemy without a check in the switch; the others test for it
    // themselves or do not need it.
    if (!enemy && (type == SkillTypeDot || type == SkillTypeDirectDamage || type == SkillTypeDebuff))
        return;

    float rating = 0.0f;
    switch (type) {
    case SkillTypeDot:
        // Best on a fresh enemy, since the health already lost is taken off: a base of 0.8 against
        // an enemy at 70% health gives 0.5 before resistance. The result can fall below zero,
        // which never wins.
        if (enemy->canAddStatusEffect(effectEntryOf(*definition), user))
            rating = resisted(base - (1.0f - enemy->getHealthFraction()));
        break;
    case SkillTypeDirectDamage:
        rating = resisted(base);
        break;
    case SkillTypeSituational:
        if (enemy && definition->requiredEnemyStatus != StatusTypeNormal &&
            enemy->checkStatus(static_cast<StatusType>(definition->requiredEnemyStatus)))
            rating = base;
        break;
    // Ignores the base priority: an enemy at 5% health rates 1, one at 15% rates 0.75, and from
    // 20% upwards the skill is not considered.
    case SkillTypeFinish:
        if (enemy) {
            const float fraction = enemy->getHealthFraction();
            rating = fraction < 0.1f ? 1.0f : fraction < 0.2f ? 0.75f : 0.0f;
        }
        break;
    case SkillTypeHeal:
        if (Sentient* member = findMostWoundedAlly(user)) {
            const int missing = member->getMaxHealth() - member->getHealth();
            // Sharing needs a member at least two points below the user: with the user at 50, a
            // member at 49 is refused and one at 48 is accepted.
            const bool shareRefused =
                definition->shareHealth && !(member->getHealth() < user->getHealth() - 1);
            // Waits until the whole heal would be used: with 30 points missing, a heal of 40 is
            // held back. The lower the member's health, the higher the rating.
            if (missing >= getHealAmount(user, member) && !shareRefused)
                rating = base - member->getHealthFraction();
        }
        break;
    case SkillTypeBuff:
        if (findBuffTarget(user))
            rating = base;
        break;
    case SkillTypeDebuff:
        if (enemy->canAddStatusEffect(effectEntryOf(*definition), user))
            rating = base;
        break;
    case SkillTypeStealth:
        if (!user->isStateBitSet(EntityStateStealthed) && mayHide(*user))
            rating = base;
        break;
    case SkillTypeSimple:
        rating = base;
        break;
    default:
        break;
    }

    // These flags replace whatever the switch worked out, so that such a skill rates 1 when it
    // would change the hidden flag and 0 when it would not. If both are set, unhide decides.
    if (definition->unhide)
        rating = user->isHiddenFlagSet() ? 1.0f : 0.0f;
    else if (definition->hide)
        rating = user->isHiddenFlagSet() ? 0.0f : 1.0f;
    // A little noise so that equal skills take turns.
    if (rating > 0.0f)
        rating += randomFloat(0.05f * rating, 0);
    aiPriority = rating;
}

// Heals and buffs repeat the search that computePriority used, so the target follows the same rule
// as the rating. The result may be null when nobody qualifies by now.
Entity* Skill::getAiTarget(Sentient* user) const
{
    if (!definition || !user)
        return nullptr;
    if (definition->skillType == SkillTypeHeal)
        return findMostWoundedAlly(user);
    if (definition->skillType == SkillTypeBuff)
        return findBuffTarget(user);
    return definition->self ? user : user->getEnemy();
}

Sentient* Skill::findMostWoundedAlly(Sentient* user) const
{
    if (!definition || !user)
        return nullptr;
    Array<Sentient*> members;
    user->getGroupMembersInRange(members, definition->maxRange);
    Sentient* found = nullptr;
    // Starting at full health with a strict comparison means an unhurt member is never returned;
    // if nobody is hurt the result is null. Of equally wounded members the first one found stays.
    float lowest = 1.0f;
    for (Sentient* member : members) {
        if (!member || !member->isAlive())
            continue;
        const float fraction = member->getHealthFraction();
        if (fraction < lowest) {
            lowest = fraction;
            found = member;
        }
    }
    return found;
}

// Returns the first living candidate that can take the effect, in list order, and null when there
// is none or the skill has no effect entry.
Sentient* Skill::findBuffTarget(Sentient* user) const
{
    DatabaseEntry* effect = definition ? effectEntryOf(*definition) : nullptr;
    if (!effect || !user)
        return nullptr;
    Array<Sentient*> candidates;
    if (user->getSharesEffects())
        user->getGroupMembersInRange(candidates, definition->maxRange);
    // A user who does not share effects is the only candidate. One who does is added at the end if
    // the group search left them out, and is never listed twice.
    if (std::find(candidates.begin(), candidates.end(), user) == candidates.end())
        candidates.push_back(user);
    for (Sentient* candidate : candidates)
        if (candidate && candidate->isAlive() && candidate->canAddStatusEffect(effect, user))
            return candidate;
    return nullptr;
}
