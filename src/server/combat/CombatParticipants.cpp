#include "server/combat/CombatParticipants.h"

#include "rules/GameRules.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Sentient.h"

namespace {

// A leader chain longer than this is a loop in the data, not a group.
const int maxLeaderDepth = 64;

} // namespace

float CombatParticipants::getDynamicStat(const Entity&, DynamicCharacterStat stat,
                                         const SkillDefinition*) const
{
    return gGameRules ? gGameRules->getDynamicStatBase(stat) : 0.0f;
}

void CombatParticipants::adjustSpecialHitChance(const Entity&, DynamicCharacterStat, float&) const {}
void CombatParticipants::applySkillStatModifier(const Entity&, CharacterStat, const SkillDefinition*,
                                                int&) const
{
}
void CombatParticipants::onHitTarget(Entity&, int, Entity*, bool, bool, bool, bool, bool) {}
void CombatParticipants::onKilledEnemy(Entity&, Entity*, bool, const SkillDefinition*) {}
void CombatParticipants::onDeath(Entity&, Entity*, Entity*, bool, const SkillDefinition*) {}
void CombatParticipants::sendSuccessfulKill(Entity&, Entity*, Entity*, bool, int) {}
int CombatParticipants::getSkillIndex(const SkillDefinition*) const
{
    return -1;
}
Entity* CombatParticipants::getKiller(const Entity&) const
{
    return nullptr;
}
float CombatParticipants::getXpValueMult(const Entity&) const
{
    return 1.0f;
}
float CombatParticipants::getXpGainMult(const Entity&) const
{
    return 1.0f;
}
float CombatParticipants::getExperienceShare(const Entity&) const
{
    return 1.0f;
}
bool CombatParticipants::canGainExperience(const Entity&) const
{
    return true;
}
int CombatParticipants::getScoreForKill(const Entity&) const
{
    return 0;
}

Entity* CombatParticipants::getLeaderOrSelf(Entity& creature) const
{
    auto* sentient = dynamic_cast<Sentient*>(&creature);
    Entity* leader = sentient ? sentient->getLeader() : nullptr;
    return leader ? leader : &creature;
}

void CombatParticipants::collectGroup(Entity& creature, Array<Entity*>& out) const
{
    Entity* head = &creature;
    for (int depth = 0; depth < maxLeaderDepth; ++depth) {
        Entity* leader = getLeaderOrSelf(*head);
        if (leader == head || leader == &creature)
            break;
        head = leader;
    }
    out.push_back(head);
    if (auto* sentient = dynamic_cast<Sentient*>(head)) {
        Array<Entity*> followers;
        sentient->getFollowers(followers);
        for (Entity* follower : followers)
            out.push_backUnique(follower);
    }
}

bool CombatParticipants::isGuarded(const Entity& planet) const
{
    const auto* actor = dynamic_cast<const Actor*>(&planet);
    return actor && actor->isGuarded();
}
bool CombatParticipants::isLifestone(const Covenant&, const Entity&) const
{
    return false;
}
void CombatParticipants::onMemberAttacked(Covenant&, Entity*, Entity*, int, bool) {}

void CombatParticipants::getHealth(const Covenant&, int& health, int& maxHealth) const
{
    health = 0;
    maxHealth = 0;
}

Entity* CombatParticipants::getMainEntity(const Covenant&) const
{
    return nullptr;
}
int CombatParticipants::getEquippedItemValue(const Inventory&, int) const
{
    return 0;
}
int CombatParticipants::getRecruitLevel(const Recruit&) const
{
    return 1;
}
void CombatParticipants::recordRecruitFight(Recruit&, bool) {}
Entity* CombatParticipants::getRecruitCreature(const Recruit&) const
{
    return nullptr;
}
