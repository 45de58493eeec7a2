// Where the covenant's people stand again: before the lifestone, at a free
// spot near home, or (for a player's group) where they last stood.
#include "server/Systems.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Player.h"
#include "server/creatures/Sentient.h"
#include "server/entities/EntityWorld.h"

namespace {

const float lifestoneFrontOffset = 200.0f;
// Search sizes of the free spot around home and around the start point.
const int safePlaceRings = 4;
const int respawnPlaceRings = 5;

// A free spot near start, else start itself.
Position openPlaceNear(const Position& start, int rings, Entity* entity)
{
    Position found;
    if (gEntityWorld && gEntityWorld->findOpenPosition(start, rings, found, entity, false, 0))
        return found;
    return start;
}

} // namespace

Position Covenant::getLifestoneFrontPosition() const
{
    const Entity* stone = getLifestone();
    Position front = stone ? stone->getPosition() : position;
    front.x += lifestoneFrontOffset;
    front.snapToGrid();
    return front;
}

Position Covenant::getSafePlace(Entity* entity) const
{
    return openPlaceNear(position, safePlaceRings, entity);
}

Position Covenant::getRespawnPlace(Entity* entity) const
{
    Position start;
    const auto* player = dynamic_cast<const Player*>(getLeader());
    const auto* sentient = dynamic_cast<const Sentient*>(entity);
    if (isRaiding() && isRaidingMember(entity))
        start = getLifestoneFrontPosition();
    else if (player && player->isAlive() && sentient && sentient->getLeader(true) == player)
        start = entity->getPreviousPosition();
    else
        start = getSafePlace(entity);
    return openPlaceNear(start, respawnPlaceRings, entity);
}
