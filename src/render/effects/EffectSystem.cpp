#include "render/effects/EffectSystem.h"

#include "assets/ResourceManager.h"
#include "client/entities/EntityClient.h"
#include "core/MemoryStats.h"
#include "render/effects/EffectDefinition.h"

EffectSystem* gEffectSystem = nullptr;

void EffectSystem::create()
{
    if (!gEffectSystem)
        gEffectSystem = new EffectSystem();
}

void EffectSystem::destroy()
{
    delete gEffectSystem;
    gEffectSystem = nullptr;
}

EffectDefinition* EffectSystem::createDefaultEffect(const String& name)
{
    return EffectDefinition::createDefault(name);
}

void EffectSystem::registerFileProcessors()
{
    if (!gResourceSystem)
        return;
    gResourceSystem->registerFileProcessor(
        "eff",
        [](const String& name, unsigned char* data, int length, int) -> Resource* {
            return EffectDefinition::load(name, data, length);
        },
        [](const String& name) -> Resource* { return createDefaultEffect(name); }, MemoryGraphics, true);
    // Beams, swipes and lens flares: their readers come with those effects;
    // until then their files load as nothing.
    for (const char* extension : {"bem", "swp", "flr"})
        gResourceSystem->registerFileProcessor(
            extension, [](const String&, unsigned char*, int, int) -> Resource* { return nullptr; },
            ResourceDefaultFunction(), MemoryGraphics, true);
}

EffectSystem::~EffectSystem()
{
    // Emitters first: they return their particles to the pool.
    emitters.deleteMembers();
    freeEmitters.deleteMembers();
    freeParticles.deleteMembers();
}

// ---- Owner tests ----

bool EffectSystem::isShown(const EntityClient* entity) const
{
    const EntityClient* parent = entity->getAttachedParent();
    const float alpha = (parent ? parent : entity)->getAlpha();
    // A value that is no number counts as shown.
    return !(alpha <= 0.0f);
}

bool EffectSystem::isEntityShown(const EntityClient* entity)
{
    if (!entity || getHooks().isLocalPlayerEntry(entity))
        return false;
    return isShown(entity);
}

bool EffectSystem::canStartOn(const EntityClient* entity, bool checkAlpha)
{
    if (!entity || getHooks().isLocalPlayerEntry(entity))
        return false;
    if (checkAlpha)
        if (const EntityClient* parent = entity->getAttachedParent())
            return !(parent->getAlpha() <= 0.0f);
    return true;
}

// ---- Requests ----

Emitter* EffectSystem::findEmitter(const EntityClient* owner, int tagIndex, const String& effect) const
{
    for (Emitter* emitter : emitters)
        if (emitter->owner.get() == owner && emitter->tagIndex == tagIndex && emitter->effectName == effect)
            return emitter;
    return nullptr;
}

Emitter* EffectSystem::getEmitter(EntityClient* owner, const String& effect, const String& tag)
{
    const int tagIndex = tag.empty() ? -1 : owner->getTagIndex(tag);
    if (Emitter* found = findEmitter(owner, tagIndex, effect))
        return found;
    Emitter* emitter = takeEmitter();
    emitter->owner = owner;
    emitter->tagName = tag;
    emitter->tagIndex = tagIndex;
    emitter->setDefinition(effect);
    emitter->setUp();
    return emitter;
}

void EffectSystem::startEffect(EntityClient* owner, const String& effect, const String& tag, float scale)
{
    if (!canStartOn(owner, false))
        return;
    Emitter* emitter = getEmitter(owner, effect, tag);
    emitter->start();
    emitter->sizeScale = scale;
}

void EffectSystem::spawnEffect(EntityClient* owner, const String& effect, const String& tag, float scale)
{
    if (!canStartOn(owner, true))
        return;
    Emitter* emitter = getEmitter(owner, effect, tag);
    emitter->sizeScale = scale;
    emitter->spawnBurst();
}

void EffectSystem::stopEffect(EntityClient* owner, const String& effect, const String& tag)
{
    if (!owner)
        return;
    const int tagIndex = tag.empty() ? -1 : owner->getTagIndex(tag);
    if (Emitter* emitter = findEmitter(owner, tagIndex, effect))
        emitter->stop();
}

// ---- The frame ----

void EffectSystem::update(float seconds)
{
    EffectHooks& h = getHooks();
    float dt = seconds;
    if (h.isGamePaused() && !h.isUsingEffects())
        dt = 0.0f;
    else if (!(dt < longestStep))
        dt = longestStep;
    for (Emitter* emitter : emitters)
        emitter->update(dt);
    for (auto it = emitters.begin(); it != emitters.end();) {
        auto next = std::next(it);
        if ((*it)->isFinished()) {
            (*it)->reset();
            freeEmitters.splice(freeEmitters.end(), emitters, it);
        }
        it = next;
    }
}

void EffectSystem::draw()
{
    for (Emitter* emitter : emitters)
        emitter->draw();
}

// ---- Pools ----

Emitter* EffectSystem::takeEmitter()
{
    if (freeEmitters.empty())
        emitters.push_back(new Emitter(*this));
    else
        emitters.splice(emitters.end(), freeEmitters, freeEmitters.begin());
    return emitters.back();
}

void EffectSystem::releaseEmitter(Emitter* emitter)
{
    for (auto it = emitters.begin(); it != emitters.end(); ++it)
        if (*it == emitter) {
            emitter->reset();
            freeEmitters.splice(freeEmitters.end(), emitters, it);
            return;
        }
}

Particle& EffectSystem::takeParticle(LinkedList<Particle*>& into)
{
    if (freeParticles.empty())
        into.push_back(new Particle());
    else
        into.splice(into.end(), freeParticles, freeParticles.begin());
    return *into.back();
}

void EffectSystem::releaseParticle(LinkedList<Particle*>& from, LinkedList<Particle*>::iterator at)
{
    Particle* particle = *at;
    if (particle->fakeEntity != -1) {
        getHooks().releaseFakeEntity(particle->fakeEntity);
        particle->fakeEntity = -1;
    }
    particle->reset();
    freeParticles.splice(freeParticles.end(), from, at);
}
