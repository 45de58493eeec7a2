// The client's part of the graphics frame: the entity mirrors queued into
// the scene, then their overlays on top of it.
#include "client/Client.h"
#include "client/entities/EntityClient.h"

void Client::drawEntities()
{
    if (!gameStarted)
        return;
    const int own = getPlayerEntityIndex();
    if (EntityClient* self = player ? player->getEntity() : nullptr)
        self->draw();
    for (int i = 0; i < EntityClient::tableSize; ++i)
        if (i != own)
            if (EntityClient* entity = gameLink->getEntity(i))
                entity->draw();
}

void Client::drawEntityOverlays()
{
    if (!gameStarted || hooks->isFullScreenMenuVisible())
        return;
    const int own = getPlayerEntityIndex();
    if (EntityClient* self = player ? player->getEntity() : nullptr)
        self->drawOverlays();
    for (int i = 0; i < EntityClient::firstLocalIndex; ++i)
        if (i != own)
            if (EntityClient* entity = gameLink->getEntity(i))
                entity->drawOverlays();
}
