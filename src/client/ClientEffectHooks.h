#pragma once
// What the client asks of the effect system: effects, beams and swipes bound
// to an entity mirror, started and stopped by its animation events. The
// program installs the effect system's answer; the base does nothing, tests
// install a recording one.
//
// A swipe's body slot is an equipment location: 34 (none) takes the two
// tags from the entity's own model, any other from the model of the item
// shown in that slot.
#include "core/String.h"

class EntityClient;

class ClientEffectHooks {
  public:
    virtual ~ClientEffectHooks() = default;

    virtual void startEffect(EntityClient& entity, const String& effect, const String& tag, float scale)
    {
        (void)entity, (void)effect, (void)tag, (void)scale;
    }
    virtual void stopEffect(EntityClient& entity, const String& effect, const String& tag)
    {
        (void)entity, (void)effect, (void)tag;
    }
    // A one-shot effect that runs out by itself.
    virtual void spawnEffect(EntityClient& entity, const String& effect, const String& tag, float scale)
    {
        (void)entity, (void)effect, (void)tag, (void)scale;
    }
    virtual void startBeam(EntityClient& entity, const String& beam, const String& tag)
    {
        (void)entity, (void)beam, (void)tag;
    }
    virtual void stopBeam(EntityClient& entity, const String& beam, const String& tag)
    {
        (void)entity, (void)beam, (void)tag;
    }
    virtual void startSwipe(EntityClient& entity, const String& swipe, const String& tag1, const String& tag2,
                            int bodySlot)
    {
        (void)entity, (void)swipe, (void)tag1, (void)tag2, (void)bodySlot;
    }
    virtual void stopSwipe(EntityClient& entity, const String& swipe, const String& tag1, const String& tag2,
                           int bodySlot)
    {
        (void)entity, (void)swipe, (void)tag1, (void)tag2, (void)bodySlot;
    }
    // An attached swipe's tags are those of the entity hanging from the
    // entity's attachment tag.
    virtual void startAttachedSwipe(EntityClient& entity, const String& swipe, const String& tag1,
                                    const String& tag2, const String& attachment)
    {
        (void)entity, (void)swipe, (void)tag1, (void)tag2, (void)attachment;
    }
    virtual void stopAttachedSwipe(EntityClient& entity, const String& swipe, const String& tag1,
                                   const String& tag2, const String& attachment)
    {
        (void)entity, (void)swipe, (void)tag1, (void)tag2, (void)attachment;
    }

    // ---- The client game: weather emitters ----
    // Finds or makes an emitter of the effect file on the entity's origin.
    virtual void attachEmitter(EntityClient& entity, const String& effect) { (void)entity, (void)effect; }

    // ---- The client's steps: the effects advance (particle effects) ----
    virtual void updateEffects(float stepSeconds) { (void)stepSeconds; }
};

// hooks is not owned; null restores the base.
void setClientEffectHooks(ClientEffectHooks* hooks);
ClientEffectHooks& getClientEffectHooks();
