#include "client/quests/QuestClient.h"

#include "client/Systems.h"
#include "shared/game/GameBase.h"
#include "core/PackedData.h"
#include "rules/GameRules.h"

bool QuestClient::readState(PackedData& data)
{
    readPackedData(data, true, false, GameRules::saveVersion);
    return !data.hasFailed();
}

GameBase* QuestClient::getGame()
{
    return getClientGameBase();
}
