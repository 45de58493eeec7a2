#include "render/effects/EffectClientHooks.h"

#include "render/effects/EffectSystem.h"

void EffectClientHooks::startEffect(EntityClient& entity, const String& effect, const String& tag,
                                    float scale)
{
    if (gEffectSystem)
        gEffectSystem->startEffect(&entity, effect, tag, scale);
}

void EffectClientHooks::stopEffect(EntityClient& entity, const String& effect, const String& tag)
{
    if (gEffectSystem)
        gEffectSystem->stopEffect(&entity, effect, tag);
}

void EffectClientHooks::spawnEffect(EntityClient& entity, const String& effect, const String& tag,
                                    float scale)
{
    if (gEffectSystem)
        gEffectSystem->spawnEffect(&entity, effect, tag, scale);
}

void EffectClientHooks::attachEmitter(EntityClient& entity, const String& effect)
{
    if (gEffectSystem)
        gEffectSystem->startEffect(&entity, effect, String(), 1.0f);
}

void EffectClientHooks::updateEffects(float stepSeconds)
{
    if (gEffectSystem)
        gEffectSystem->update(stepSeconds);
}
