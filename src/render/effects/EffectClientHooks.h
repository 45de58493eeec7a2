#pragma once
// The effect system's answer to the client's effect requests: an entity's
// events and the client game's weather reach the live effects, beams and
// swipes.
#include "client/ClientEffectHooks.h"

class EffectClientHooks : public ClientEffectHooks {
  public:
    void startEffect(EntityClient& entity, const String& effect, const String& tag, float scale) override;
    void stopEffect(EntityClient& entity, const String& effect, const String& tag) override;
    void spawnEffect(EntityClient& entity, const String& effect, const String& tag, float scale) override;
    void startBeam(EntityClient& entity, const String& beam, const String& tag) override;
    void stopBeam(EntityClient& entity, const String& beam, const String& tag) override;
    void startSwipe(EntityClient& entity, const String& swipe, const String& tag1, const String& tag2,
                    int bodySlot) override;
    void stopSwipe(EntityClient& entity, const String& swipe, const String& tag1, const String& tag2,
                   int bodySlot) override;
    void startAttachedSwipe(EntityClient& entity, const String& swipe, const String& tag1, const String& tag2,
                            const String& attachment) override;
    void stopAttachedSwipe(EntityClient& entity, const String& swipe, const String& tag1, const String& tag2,
                           const String& attachment) override;
    // The weather's effects sit on the entity's origin at scale 1.
    void attachEmitter(EntityClient& entity, const String& effect) override;
    void updateEffects(float stepSeconds) override;
};
