#include "client/game/GameClientLink.h"

#include "client/game/GameClient.h"

bool GameClientLink::readGameState(PackedData& data)
{
    return game.keepGameState(data);
}

bool GameClientLink::readEntity(PackedData& data, int index, int kind)
{
    return game.keepEntityRecord(data, index, kind);
}

void GameClientLink::discard()
{
    game.discardSnapshot();
}

void GameClientLink::applySnapshot(const Array<int>& deletedEntities)
{
    game.applySnapshot(deletedEntities);
}

EntityClient* GameClientLink::getEntity(int index)
{
    return game.getEntity(index);
}
