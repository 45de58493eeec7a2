#include "server/entities/UseCheck.h"

#include "core/LogSystem.h"
#include "server/entities/Entity.h"

bool canPlayerUse(const Entity* player, const Entity* target, const char* what)
{
    const char* problem = nullptr;
    if (!player || !target)
        problem = "no such entity";
    else if (!target->isInWorld() || target->isBeingRemoved())
        problem = "not in the world";
    else if (target->getPosition().level != player->getPosition().level)
        problem = "on another level";
    else if (!player->isInReach(target, nullptr))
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
