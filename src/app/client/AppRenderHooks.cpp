/*
 * Answers the renderer's questions and draw requests by forwarding them to the client, the client
 * game, the interface, the maps and the effects. Those are reached through global pointers tested
 * on each call, so the renderer can run while one is absent. A missing system then gives a neutral
 * answer: drawing is skipped, and values fall back to a fixed default. No state is kept here.
 */
#include "app/client/AppRenderHooks.h"

#include "ui/maps/MiniMap.h"
#include "ui/maps/WorldMap.h"

#include "client/Client.h"
#include "client/entities/EntityClient.h"
#include "client/game/GameClient.h"
#include "render/effects/EffectSystem.h"
#include "render/effects/Flare.h"
#include "ui/Systems.h"
#include "ui/UISystem.h"

bool AppRenderHooks::isGamePaused() { return gClient && gClient->isGamePaused(); }

Position AppRenderHooks::getPlayerPosition() { return gClient ? gClient->getPlayerPosition() : Position(); }

bool AppRenderHooks::isLineOfSightOn() { return gGameClient && gGameClient->isLineOfSightOn(); }

// Without a client game the answer is 1, the same fallback idea as isPositionRevealed(): nothing
// is held back from view.
float AppRenderHooks::getVisibility(const Position& position, bool deep)
{
    return gGameClient ? gGameClient->getVisibility(position, deep) : 1.0f;
}

bool AppRenderHooks::isGameShown() { return gClient && gClient->isGameStarted(); }

bool AppRenderHooks::isOpeningScreenRunning() { return gClient && gClient->isOpeningScreenRunning(); }

// Asked through the client's hooks rather than gUISystem, so it depends on the client being there.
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

// The three outputs are written only when true is returned; on false they keep what the caller had
// in them.
bool AppRenderHooks::getPlayerModel(ResourceHandle& model, Position3& position, float& scale)
{
    // A missing client and a missing player entity both end as null here, so one test below covers
    // them.
    EntityClient* player = gClient ? gClient->getEntity(gClient->getPlayerEntityIndex(), true) : nullptr;
    // A player whose model handle is still empty counts as having no model to draw.
    if (!player || player->getModelHandle().isEmpty())
        return false;
    model = player->getModelHandle();
    position = player->getRenderPosition();
    scale = player->getScale();
    return true;
}

// True when there is no client game, so that without one no position is treated as hidden.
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

void AppRenderHooks::drawFlares() { Flare::draw(); }

// ---- The interface ----

bool AppRenderHooks::getDrawUI() { return !gUISystem || gUISystem->getDrawUI(); }

// The fallback of 10 applies only without an interface; otherwise the interface's own number is
// used.
int AppRenderHooks::getMaxTextEventsShown() { return gUISystem ? gUISystem->getMaxTextEventsShown() : 10; }

float AppRenderHooks::getEventTextAlpha() { return gUISystem ? gUISystem->getEventTextAlpha() : 1.0f; }

void AppRenderHooks::setBusy()
{
    if (gUISystem)
        gUISystem->setBusy(false);
}

bool AppRenderHooks::isBusy() { return gUISystem && gUISystem->isBusy(); }

// Runs the interface's whole frame call with the elapsed time, so it belongs once in each rendered
// frame.
void AppRenderHooks::drawInterface(float dt)
{
    if (gUISystem)
        gUISystem->frame(dt);
}

void AppRenderHooks::drawHelpBottom(float dt)
{
    if (gUISystem)
        gUISystem->drawHelpBottom(dt);
}

void AppRenderHooks::drawHelpTop(float dt)
{
    if (gUISystem)
        gUISystem->drawHelpTop(dt);
}

void AppRenderHooks::drawCursor()
{
    if (gUISystem)
        gUISystem->drawCursor();
}

// ---- The interface's settings and quick tips ----

int AppRenderHooks::getMinBusyFrames() { return gUISystem ? gUISystem->settings.minBusyFrames : 0; }

// This and the getters below read the interface's settings on each call, so a changed setting
// shows at the next one. Without an interface they give zero, false or an empty text.
float AppRenderHooks::getSpaceBetweenTextLines()
{
    return gUISystem ? gUISystem->settings.spaceBetweenTextLines : 0.0f;
}

Vector2 AppRenderHooks::getEventsTextPosition()
{
    return gUISystem ? gUISystem->settings.eventsTextPosition : Vector2(0.0f, 0.0f);
}

Vector2 AppRenderHooks::getCenterTextPosition()
{
    return gUISystem ? gUISystem->settings.centerTextPosition : Vector2(0.0f, 0.0f);
}

bool AppRenderHooks::isEventTextOnTopOfUI() { return gUISystem && gUISystem->settings.eventTextOnTopOfUI; }

Vector2 AppRenderHooks::getFullUseSlotsOffset()
{
    return gUISystem ? gUISystem->settings.fullUseSlotsOffset : Vector2(0.0f, 0.0f);
}

float AppRenderHooks::getLoadingScreenScale() { return gUISystem ? gUISystem->settings.loadingScreenScale : 0.0f; }

String AppRenderHooks::getRandomQuickTip() { return gUISystem ? gUISystem->getRandomQuickTip() : String(); }

// ---- The maps ----

float AppRenderHooks::getExploredAmount(int level, int column, int row, bool resolved)
{
    return gWorldMap ? gWorldMap->getExploredAmount(level, column, row, resolved) : 0.0f;
}

// The result tells the caller whether the map was drawn: true only when it exists and is visible.
bool AppRenderHooks::updateWorldMap()
{
    if (!gWorldMap)
        return false;
    // The update comes before the visibility test, so it also runs while the map is hidden and the
    // test sees the state it leaves.
    gWorldMap->update();
    if (!gWorldMap->isVisible())
        return false;
    gWorldMap->draw();
    return true;
}

void AppRenderHooks::drawMiniMap()
{
    if (gMiniMap)
        gMiniMap->draw();
}

// The two maps are tested separately, since either may exist without the other.
void AppRenderHooks::recreateMapTextures()
{
    if (gWorldMap)
        gWorldMap->recreateTextures();
    if (gMiniMap)
        gMiniMap->recreateTexture();
}
