// What an actor asks of its covenant: its lifestone and leader, how long its
// corpse is kept and where a raised member comes back, the adventure goal
// and whether its party is out.
#include "server/covenants/Covenant.h"
#include "server/covenants/Recruit.h"
#include "server/creatures/Actor.h"

namespace {

// The recruit record of the actor in its own covenant; null for anyone else.
const Recruit* ownRecruit(const Actor& actor, const Covenant* covenant)
{
    return covenant ? covenant->findRecruit(&actor) : nullptr;
}

} // namespace

Entity* Actor::getCovenantLifestone() const
{
    const Covenant* covenant = getCovenant();
    return covenant ? covenant->getLifestone() : nullptr;
}

Entity* Actor::getCovenantHero(const Covenant* covenant) const
{
    return covenant ? covenant->getLeader() : nullptr;
}

float Actor::getCorpseTime() const
{
    const Covenant* covenant = Entity::getCovenant();
    if (!covenant || !ownRecruit(*this, covenant))
        return 0.0f;
    return covenant->getResurrectionTime(this);
}

Position Actor::getCovenantSpawnPosition() const
{
    const Covenant* covenant = Entity::getCovenant();
    return covenant ? covenant->getRespawnPlace(const_cast<Actor*>(this)) : getPosition();
}

void Actor::rejoinCovenant()
{
    Covenant* covenant = Entity::getCovenant();
    if (!covenant)
        return;
    covenant->addMember(this);
    covenant->payForResurrection(this);
}

bool Actor::getCovenantAdventureGoal(Position& goal) const
{
    const Covenant* covenant = getCovenant();
    if (!covenant || !covenant->hasAdventureGoalPosition())
        return false;
    goal = covenant->getAdventureGoalPosition();
    return true;
}

bool Actor::isCovenantPartyOut() const
{
    const Recruit* recruit = ownRecruit(*this, Entity::getCovenant());
    return recruit && recruit->inParty;
}

void Actor::giveStartingItem(DatabaseEntry* entry)
{
    receiveItem(entry, true, 0, false);
}
