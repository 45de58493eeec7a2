#include "app/client/AppRenderHooks.h"

#include "client/Client.h"
#include "client/entities/EntityClient.h"
#include "client/game/GameClient.h"
#include "render/effects/EffectSystem.h"

bool AppRenderHooks::isGamePaused() { return gClient && gClient->isGamePaused(); }

Position AppRenderHooks::getPlayerPosition() { return gClient ? gClient->getPlayerPosition() : Position(); }

bool AppRenderHooks::isLineOfSightOn() { return gGameClient && gGameClient->isLineOfSightOn(); }

float AppRenderHooks::getVisibility(const Position& position, bool deep)
{
    return gGameClient ? gGameClient->getVisibility(position, deep) : 1.0f;
}

bool AppRenderHooks::isGameShown() { return gClient && gClient->isGameStarted(); }

bool AppRenderHooks::isOpeningScreenRunning() { return gClient && gClient->isOpeningScreenRunning(); }

bool AppRenderHooks::isFullScreenMenuVisible() { return gClient && gClient->getHooks().isFullScreenMenuVisible(); }

void AppRenderHooks::drawClientEntities()
{
    if (gClient)
        gClient->drawEntities();
}

void AppRenderHooks::drawClientEntityOverlays()
{
    if (gClient)
        gClient->drawEntityOverlays();
}

bool AppRenderHooks::getPlayerModel(ResourceHandle& model, Position3& position, float& scale)
{
    EntityClient* player = gClient ? gClient->getEntity(gClient->getPlayerEntityIndex(), true) : nullptr;
    if (!player || player->getModelHandle().isEmpty())
        return false;
    model = player->getModelHandle();
    position = player->getRenderPosition();
    scale = player->getScale();
    return true;
}

bool AppRenderHooks::isPositionRevealed(const Position& position)
{
    return !gGameClient || gGameClient->isPositionRevealed(position);
}
Vector2 AppRenderHooks::getWind() { return gGameClient ? gGameClient->getWind() : Vector2(); }

void AppRenderHooks::drawEffects()
{
    if (gEffectSystem)
        gEffectSystem->draw();
}
