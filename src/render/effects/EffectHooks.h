#pragma once
// What the effect system asks of the rest of the client: the paused game
// and the interface's previews, the local player's table entry, the fake
// entities that show model particles, the weather, colours by rarity and
// covenant, projections, the bounce sound, the frame's length and the
// render queue. The base answers from the client, the client game, the
// rules and the renderer, each when it exists; tests install their own.
#include "assets/Resource.h"
#include "core/Color.h"
#include "core/Position.h"
#include "core/Vector2.h"

class EntityClient;
class RenderQueueSeam;

class EffectHooks {
  public:
    virtual ~EffectHooks() = default;

    virtual bool isGamePaused();
    // A visible menu shows effects (a model preview); the program's hooks
    // ask the interface.
    virtual bool isUsingEffects() { return false; }
    // The GameClient table entry at the local player's index.
    virtual bool isLocalPlayerEntry(const EntityClient* entity);
    // r_effectsDetail.
    virtual float getEffectsDetail();
    // The length of the current frame as the frame tick measured it.
    virtual float getFrameSeconds();

    // Fake entities 4000-4099 of the client game's table; null when all are taken.
    virtual EntityClient* takeFakeEntity();
    virtual void releaseFakeEntity(int index);
    virtual EntityClient* getEntity(int index);
    // The client's entity at index, the local player's own object for the
    // player's index (a beam's source and target).
    virtual EntityClient* getClientEntity(int index);
    // The entity among 0-3999 hanging from parent's tag; null for none.
    virtual EntityClient* findAttachedEntity(const EntityClient* parent, int tagIndex);

    virtual float getWeatherIntensity();
    virtual Vector2 getWind();
    virtual bool isFreezing();
    virtual Color getItemRarityColor(int rarity);
    virtual Color getCovenantColor(int covenantIndex);
    virtual Vector2 worldToScreen3D(const Position3& position);
    virtual void playBounceSound(const ResourceHandle& sound, const Position3& position);

    // Where particles are queued; null draws nothing.
    virtual RenderQueueSeam* getRenderQueue();
};
