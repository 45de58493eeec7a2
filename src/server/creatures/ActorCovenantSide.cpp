// What an actor asks of its covenant: its lifestone and leader, how long its
// corpse is kept and where a raised member comes back, the adventure goal
// and whether its party is out.
#include "server/creatures/Actor.h"
#include "server/entities/CovenantView.h"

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
    const CovenantView* covenant = covenantView(Entity::getCovenant());
    if (!covenant || covenant->findRecruitPlace(this) == -1)
        return 0.0f;
    return covenant->getResurrectionTime(this);
}

Position Actor::getCovenantSpawnPosition() const
{
    const Covenant* covenant = Entity::getCovenant();
    return covenant ? covenantView(covenant)->getRespawnPlace(const_cast<Actor*>(this)) : getPosition();
}

void Actor::rejoinCovenant()
{
    CovenantView* covenant = covenantView(Entity::getCovenant());
    if (!covenant)
        return;
    covenant->addMember(this);
    covenant->payForResurrection(this);
}

bool Actor::getCovenantAdventureGoal(Position& goal) const
{
    const CovenantView* covenant = covenantView(getCovenant());
    if (!covenant || !covenant->hasAdventureGoalPosition())
        return false;
    goal = covenant->getAdventureGoalPosition();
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
