// What an actor asks of its covenant: its lifestone and leader, how long its
// corpse is kept and where a raised member comes back, the adventure goal
// and whether its party is out.
#include "server/entities/CovenantView.h"
#include "server/creatures/Actor.h"

Entity* Actor::getCovenantLifestone() const
{
    const Covenant* covenant = getCovenant();
    return covenant ? covenantView(covenant)->getLifestone() : nullptr;
}

Entity* Actor::getCovenantHero(const Covenant* covenant) const
{
    return covenant ? covenantView(covenant)->getLeader() : nullptr;
}

float Actor::getCorpseTime() const
{
    const Covenant* covenant = Entity::getCovenant();
    if (!covenant || covenantView(covenant)->findRecruitPlace(this) == -1)
        return 0.0f;
    return covenantView(covenant)->getResurrectionTime(this);
}

Position Actor::getCovenantSpawnPosition() const
{
    const Covenant* covenant = Entity::getCovenant();
    return covenant ? covenantView(covenant)->getRespawnPlace(const_cast<Actor*>(this)) : getPosition();
}

void Actor::rejoinCovenant()
{
    Covenant* covenant = Entity::getCovenant();
    if (!covenant)
        return;
    covenantView(covenant)->addMember(this);
    covenantView(covenant)->payForResurrection(this);
}

bool Actor::getCovenantAdventureGoal(Position& goal) const
{
    const Covenant* covenant = getCovenant();
    if (!covenant || !covenantView(covenant)->hasAdventureGoalPosition())
        return false;
    goal = covenantView(covenant)->getAdventureGoalPosition();
    return true;
}

bool Actor::isCovenantPartyOut() const
{
    const Covenant* covenant = Entity::getCovenant();
    return covenant && covenantView(covenant)->isRecruitInParty(this);
}

void Actor::giveStartingItem(DatabaseEntry* entry)
{
    receiveItem(entry, true, 0, false);
}
