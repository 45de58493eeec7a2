/*
 * Stores the caller's pointer in gPlayerQuests, replacing the previous one undeleted.
 */
#include "server/creatures/PlayerQuests.h"

#include "server/Systems.h"

void setPlayerQuests(const PlayerQuests* quests)
{
    gPlayerQuests = quests;
}
