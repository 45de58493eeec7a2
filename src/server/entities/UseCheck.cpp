#include "server/entities/UseCheck.h"

#include <algorithm>

#include "core/LogSystem.h"
#include "rules/GameRules.h"
#include "server/entities/Entity.h"
#include "server/entities/ItemGround.h"

namespace {

// The client stops beside what it uses at its approach distance (less for
// an item on the ground); the server lets it reach that far, and a cell
// further for the frames its position lags behind the client's.
bool isInUseReach(const Entity& player, const Entity& target)
{
    if (!gGameRules)
        return player.isInReach(&target, nullptr);
    const GameRules& rules = *gGameRules;
    const float approach =
        dynamic_cast<const ItemGround*>(&target) ? rules.nextToDistanceForItems : rules.nextToDistance;
    const float reach = std::max(2.0f * rules.gridSize, approach) + rules.gridSize;
    return player.getDistanceTo(&target, true) < reach;
}

} // namespace

bool canPlayerUse(const Entity* player, const Entity* target, const char* what)
{
    const char* problem = nullptr;
    if (!player || !target)
        problem = "no such entity";
    else if (!target->isInWorld() || target->isBeingRemoved())
        problem = "not in the world";
    else if (target->getPosition().level != player->getPosition().level)
        problem = "on another level";
    else if (!isInUseReach(*player, *target))
        problem = "out of reach";
    else if (target->getSpecificPlayer() && target->getSpecificPlayer() != player)
        problem = "another player's";
    if (!problem)
        return true;
    logDeveloper(formatString("Refused %s of entity %d by entity %d: %s\n", what ? what : "use",
                              target ? target->getEntityNumber() : -1, player ? player->getEntityNumber() : -1,
                              problem));
    return false;
}
