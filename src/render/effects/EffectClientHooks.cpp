/*
 * Passes the client's effect requests on to gEffectSystem and drops them silently while no effect
 * system exists. Entities arrive as references and are handed over as pointers, so the system
 * receives a real owner from here.
 */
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

// Asks for a single burst, where startEffect switches an emitter on until it is stopped.
void EffectClientHooks::spawnEffect(EntityClient& entity, const String& effect, const String& tag,
                                    float scale)
{
    if (gEffectSystem)
        gEffectSystem->spawnEffect(&entity, effect, tag, scale);
}

// The empty tag makes the system use tag index -1. Asking again for the same entity and effect
// finds the running emitter instead of adding one.
void EffectClientHooks::attachEmitter(EntityClient& entity, const String& effect)
{
    if (gEffectSystem)
        gEffectSystem->startEffect(&entity, effect, String(), 1.0f);
}

// The step goes through unchanged; pausing and the longest step are applied in
// EffectSystem::update.
void EffectClientHooks::updateEffects(float stepSeconds)
{
    if (gEffectSystem)
        gEffectSystem->update(stepSeconds);
}

void EffectClientHooks::startBeam(EntityClient& entity, const String& beam, const String& tag)
{
    if (gEffectSystem)
        gEffectSystem->startBeam(&entity, beam, tag);
}

void EffectClientHooks::stopBeam(EntityClient& entity, const String& beam, const String& tag)
{
    if (gEffectSystem)
        gEffectSystem->stopBeam(&entity, beam, tag);
}

// bodySlot becomes the system's location. A value outside the equipment range selects tags on the
// entity's own model.
void EffectClientHooks::startSwipe(EntityClient& entity, const String& swipe, const String& tag1,
                                   const String& tag2, int bodySlot)
{
    if (gEffectSystem)
        gEffectSystem->startSwipe(&entity, swipe, tag1, tag2, bodySlot);
}

void EffectClientHooks::stopSwipe(EntityClient& entity, const String& swipe, const String& tag1,
                                  const String& tag2, int bodySlot)
{
    if (gEffectSystem)
        gEffectSystem->stopSwipe(&entity, swipe, tag1, tag2, bodySlot);
}

// tag1 and tag2 are looked up on the attached entity, attachment on the owner.
void EffectClientHooks::startAttachedSwipe(EntityClient& entity, const String& swipe, const String& tag1,
                                           const String& tag2, const String& attachment)
{
    if (gEffectSystem)
        gEffectSystem->startAttachedSwipe(&entity, swipe, tag1, tag2, attachment);
}

void EffectClientHooks::stopAttachedSwipe(EntityClient& entity, const String& swipe, const String& tag1,
                                          const String& tag2, const String& attachment)
{
    if (gEffectSystem)
        gEffectSystem->stopAttachedSwipe(&entity, swipe, tag1, tag2, attachment);
}
