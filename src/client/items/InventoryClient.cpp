/*
 * Supplies the shared inventory code with its client parts: ItemClients for new items, the client
 * game, and an owner that is null unless a PlayerClient.
 */
#include "client/items/InventoryClient.h"

#include "client/Systems.h"
#include "shared/game/GameBase.h"
#include "client/items/ItemClient.h"
#include "client/player/PlayerClient.h"

void InventoryClient::setOwner(EntityBase* entity)
{
    owner = dynamic_cast<PlayerClient*>(entity);
}

EntityBase* InventoryClient::getOwner() const
{
    return owner;
}

ItemBase* InventoryClient::createItem() const
{
    return new ItemClient();
}

GameBase* InventoryClient::getGame() const
{
    return getClientGameBase();
}
