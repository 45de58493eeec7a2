#pragma once
// The effect system's answer to the client's effect requests: an entity's
// events and the client game's weather reach the live effects. Beams and
// swipes keep the base's answer until they exist.
#include "client/ClientEffectHooks.h"

class EffectClientHooks : public ClientEffectHooks {
  public:
    void startEffect(EntityClient& entity, const String& effect, const String& tag, float scale) override;
    void stopEffect(EntityClient& entity, const String& effect, const String& tag) override;
    void spawnEffect(EntityClient& entity, const String& effect, const String& tag, float scale) override;
    // The weather's effects sit on the entity's origin at scale 1.
    void attachEmitter(EntityClient& entity, const String& effect) override;
    void updateEffects(float stepSeconds) override;
};
