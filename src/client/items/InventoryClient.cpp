#include "client/items/InventoryClient.h"

#include "client/game/GameClient.h"
#include "client/items/ItemClient.h"

ItemBase* InventoryClient::createItem() const
{
    return new ItemClient();
}

GameBase* InventoryClient::getGame() const
{
    return gGameClient;
}
