/*
 * Answers the effect system's questions from the client, the client game, the rules and the
 * renderer. Those objects may not exist yet or any more, so the lookups test for them and fall
 * back to a neutral value such as null, false or zero. The effect system can therefore run without
 * checking for them itself.
 */
#include "render/effects/EffectHooks.h"

#include "client/Client.h"
#include "client/ClientSoundHooks.h"
#include "client/Systems.h"
#include "client/covenants/CovenantClient.h"
#include "client/entities/EntityClient.h"
#include "client/game/GameClient.h"
#include "core/UserVarSystem.h"
#include "platform/Engine.h"
#include "render/GraphicsRenderer.h"
#include "rules/GameRules.h"
#include "rules/Systems.h"
#include "shared/game/GameBase.h"

bool EffectHooks::isGamePaused()
{
    return gClient && gClient->isGamePaused();
}

// Compares addresses, not indices, so another object that stands for the same player does not
// count. A negative player index matches nothing.
bool EffectHooks::isLocalPlayerEntry(const EntityClient* entity)
{
    if (!entity || !gClient || !gGameClient)
        return false;
    const int index = gClient->getPlayerEntityIndex();
    return index >= 0 && gGameClient->getEntity(index) == entity;
}

// The variable reference is shared by all calls and set up on the first. If it is still not valid,
// setup is tried again on the next call and full detail, 1.0, is used meanwhile.
float EffectHooks::getEffectsDetail()
{
    static UserVarRef detail;
    if (!detail.isValid(false))
        detail.setup("r_effectsDetail", "1.0");
    return detail.isValid(false) ? detail.getFloat() : 1.0f;
}

// The clock counts milliseconds: 16 becomes 0.016.
float EffectHooks::getFrameSeconds()
{
    return static_cast<float>(gFrameClock.elapsed) / 1000.0f;
}

EntityClient* EffectHooks::takeFakeEntity()
{
    return gGameClient ? gGameClient->allocateLocalEntity() : nullptr;
}

// Takes the table index, not the pointer that takeFakeEntity returned.
void EffectHooks::releaseFakeEntity(int index)
{
    if (gGameClient)
        gGameClient->freeLocalEntity(index);
}

EntityClient* EffectHooks::getEntity(int index)
{
    return gGameClient ? gGameClient->getEntity(index) : nullptr;
}

EntityClient* EffectHooks::getClientEntity(int index)
{
    return gClient ? gClient->getEntity(index, true) : nullptr;
}

EntityClient* EffectHooks::findAttachedEntity(const EntityClient* parent, int tagIndex)
{
    return gGameClient ? gGameClient->findAttachedEntity(parent, tagIndex) : nullptr;
}

float EffectHooks::getWeatherIntensity()
{
    return gGameClient ? gGameClient->getWeatherIntensity() : 0.0f;
}

Vector2 EffectHooks::getWind()
{
    return gGameClient ? gGameClient->getWind() : Vector2(0.0f, 0.0f);
}

bool EffectHooks::isFreezing()
{
    const GameBase* game = getClientGameBase();
    return game && game->isFreezing();
}

Color EffectHooks::getItemRarityColor(int rarity)
{
    return gGameRules ? Color(gGameRules->getItemRarityColorType(rarity)) : Color();
}

// An unknown covenant gives the colour built from the value 0.
Color EffectHooks::getCovenantColor(int covenantIndex)
{
    const CovenantClient* covenant = gGameClient ? gGameClient->getCovenant(covenantIndex, false) : nullptr;
    return Color(covenant ? covenant->getColor() : 0);
}

// With no client there is no projection, and the position's x and y are returned unchanged.
Vector2 EffectHooks::worldToScreen3D(const Position3& position)
{
    return gClient ? gClient->worldToScreen3D(position, true) : Vector2(position.x, position.y);
}

void EffectHooks::playBounceSound(const ResourceHandle& sound, const Position3& position)
{
    getClientSoundHooks().playSound(sound, -1, 0, false, position, 0.0f, 0.0f);
}

RenderQueueSeam* EffectHooks::getRenderQueue()
{
    GraphicsRenderer* renderer = graphicsRenderer();
    return renderer ? &renderer->renderQueue() : nullptr;
}
