#include "server/creatures/PlayerQuests.h"

#include "server/Systems.h"

const PlayerQuests* gPlayerQuests = nullptr;

void setPlayerQuests(const PlayerQuests* quests)
{
    gPlayerQuests = quests;
}
