/*
 * Owns the live emitters, beams and swipes and the pools they come from. A start request looks for
 * an effect with the same owner, tags and name and switches that one on; if there is none, it
 * takes an object from the pool and fills it in. A stop request only tells the object to stop.
 * update advances everything and afterwards moves finished objects back to their pools, while draw
 * leaves the lists alone. Lines and particles are pooled here too, but while in use they belong to
 * whoever took them.
 */
#include "render/effects/EffectSystem.h"

#include "assets/ResourceManager.h"
#include "client/entities/EntityClient.h"
#include "core/LogSystem.h"
#include "core/MemoryStats.h"
#include "render/effects/BeamDefinition.h"
#include "render/effects/EffectDefinition.h"
#include "render/effects/Flare.h"
#include "render/effects/SwipeDefinition.h"

// A second call keeps the existing system and its live effects.
void EffectSystem::create()
{
    if (!gEffectSystem)
        gEffectSystem = new EffectSystem();
}

// The pointer is cleared after the delete, so destructors that run meanwhile can still reach the
// system. Once it is null, the client hooks ignore further requests.
void EffectSystem::destroy()
{
    delete gEffectSystem;
    gEffectSystem = nullptr;
}

EffectDefinition* EffectSystem::createDefaultEffect(const String& name)
{
    return EffectDefinition::createDefault(name);
}

// Connects each effect file extension to its loader. It does nothing without a resource system, so
// that has to exist first.
void EffectSystem::registerFileProcessors()
{
    if (!gResourceSystem)
        return;
    // Unlike the other three kinds, a missing effect file gets a visible default definition.
    gResourceSystem->registerFileProcessor(
        "eff",
        [](const String& name, unsigned char* data, int length, int) -> Resource* {
            return EffectDefinition::load(name, data, length);
        },
        [](const String& name) -> Resource* { return createDefaultEffect(name); }, MemoryGraphics, true);
    // A missing beam, swipe or flare file is logged and loads as a plain
    // resource: the handle then holds no definition and the effect shows
    // nothing. Without a stand-in the lookup would end the program.
    const ResourceDefaultFunction nothing = [](const String&) -> Resource* { return new Resource(); };
    gResourceSystem->registerFileProcessor(
        "bem",
        [](const String& name, unsigned char* data, int length, int) -> Resource* {
            return BeamDefinition::load(name, data, length);
        },
        nothing, MemoryGraphics, true);
    gResourceSystem->registerFileProcessor(
        "swp",
        [](const String& name, unsigned char* data, int length, int) -> Resource* {
            return SwipeDefinition::load(name, data, length);
        },
        nothing, MemoryGraphics, true);
    gResourceSystem->registerFileProcessor(
        "flr",
        [](const String& name, unsigned char* data, int length, int) -> Resource* {
            return Flare::load(name, data, length);
        },
        nothing, MemoryGraphics, true);
}

EffectSystem::~EffectSystem()
{
    // Swipes before the lines they return, emitters before their particles.
    swipes.deleteMembers();
    // Pooled swipes must go before the line pool is emptied as well, so that a line they might
    // hand back still finds the list.
    freeSwipes.deleteMembers();
    // Only lines lying in the pool are deleted here; one still held elsewhere would not be
    // reached.
    for (Line3d* line : freeLines)
        delete line;
    freeLines.clear();
    beams.deleteMembers();
    freeBeams.deleteMembers();
    emitters.deleteMembers();
    freeEmitters.deleteMembers();
    // Last, because emitters deleted above can still add their particles to this pool.
    freeParticles.deleteMembers();
}

// ---- Owner tests ----

bool EffectSystem::isShown(const EntityClient* entity) const
{
    // An attached entity is judged by its parent's alpha alone, so a weapon disappears with its
    // carrier whatever its own alpha says.
    const EntityClient* parent = entity->getAttachedParent();
    const float alpha = (parent ? parent : entity)->getAlpha();
    // A value that is no number counts as shown.
    return !(alpha <= 0.0f);
}

// Null and the local player's table entry count as not shown, before alpha is considered.
bool EffectSystem::isEntityShown(const EntityClient* entity)
{
    if (!entity || getHooks().isLocalPlayerEntry(entity))
        return false;
    return isShown(entity);
}

// Refuses a null owner and the local player's table entry. With checkAlpha it also refuses an
// entity whose parent has an alpha of zero or less; an unattached entity passes whatever its own
// alpha, which makes this test looser than isShown.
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

// Returns the emitter for this owner, tag and effect, creating it when needed. An empty tag is
// index -1, and stopEffect must use the same rule or it would not find what was started here.
// setUp runs last, when owner, tag and definition are in place.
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

// Does not test alpha, so a lasting effect can be started while the owner's parent is invisible.
// When the emitter already runs, the newest scale replaces the old one.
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
    // Set before the burst so that the burst runs with this request's scale, even on an emitter
    // that already existed.
    emitter->sizeScale = scale;
    emitter->spawnBurst();
}

// Skips the start tests on purpose of the lookup: an owner that could not start an effect now can
// still have one stopped. The emitter stays in the live list until update finds it finished.
void EffectSystem::stopEffect(EntityClient* owner, const String& effect, const String& tag)
{
    if (!owner)
        return;
    const int tagIndex = tag.empty() ? -1 : owner->getTagIndex(tag);
    if (Emitter* emitter = findEmitter(owner, tagIndex, effect))
        emitter->stop();
}

// ---- Beams ----

Beam* EffectSystem::findBeam(const EntityClient* owner, int tagIndex, const String& beam) const
{
    for (Beam* b : beams)
        if (b->owner.get() == owner && b->tagIndex == tagIndex && b->beamName == beam)
            return b;
    return nullptr;
}

// A beam that is already live for the same owner, tag and name is started again instead of
// doubled.
void EffectSystem::startBeam(EntityClient* owner, const String& beam, const String& tag)
{
    if (!canStartOn(owner, true))
        return;
    const int tagIndex = owner->getTagIndex(tag);
    Beam* found = findBeam(owner, tagIndex, beam);
    if (!found) {
        // The object may come from the pool, so the three values findBeam compares, owner, tag
        // index and name, have to be filled in for later requests to find it.
        found = takeBeam();
        found->owner = owner;
        found->tagName = tag;
        found->tagIndex = tagIndex;
        found->setDefinition(beam);
    }
    found->start();
}

void EffectSystem::stopBeam(EntityClient* owner, const String& beam, const String& tag)
{
    if (!owner)
        return;
    if (Beam* found = findBeam(owner, owner->getTagIndex(tag), beam))
        found->stop();
}

// ---- Swipes ----

void EffectSystem::getSwipeTags(const EntityClient* owner, const String& tag1, const String& tag2, int location,
                                int& index1, int& index2) const
{
    // A real location reads the tags from the item shown there; noLocation reads them from the
    // owner's own model. The same tag name can have different indices in the two.
    if (location != Swipe::noLocation) {
        index1 = owner->getVisibleItemTagIndex(location, tag1);
        index2 = owner->getVisibleItemTagIndex(location, tag2);
    } else {
        index1 = owner->getTagIndex(tag1);
        index2 = owner->getTagIndex(tag2);
    }
}

// Location is part of the match, so equal tags on two equipment pieces give two separate swipes.
Swipe* EffectSystem::findTagSwipe(const EntityClient* owner, int tag1, int tag2, int location,
                                  const String& swipe) const
{
    for (Swipe* s : swipes)
        if (s->owner.get() == owner && s->tag1Index == tag1 && s->tag2Index == tag2 && s->location == location &&
            s->swipeName == swipe)
            return s;
    return nullptr;
}

// Matches by the owner's attachment tag instead of an equipment location.
Swipe* EffectSystem::findAttachedSwipe(const EntityClient* owner, int tag1, int tag2, int attachment,
                                       const String& swipe) const
{
    for (Swipe* s : swipes)
        if (s->owner.get() == owner && s->tag1Index == tag1 && s->tag2Index == tag2 &&
            s->attachmentIndex == attachment && s->swipeName == swipe)
            return s;
    return nullptr;
}

// The particle is compared by address, so two particles of one owner can each carry the same
// swipe.
Swipe* EffectSystem::findParticleSwipe(const EntityClient* owner, const Particle* particle,
                                       const String& swipe) const
{
    for (Swipe* s : swipes)
        if (s->owner.get() == owner && s->particle == particle && s->swipeName == swipe)
            return s;
    return nullptr;
}

void EffectSystem::startSwipe(EntityClient* owner, const String& swipe, const String& tag1, const String& tag2,
                              int location)
{
    if (!canStartOn(owner, true))
        return;
    // Anything but an equipment location is the owner's own model.
    if (location < 0 || location >= Swipe::noLocation)
        location = Swipe::noLocation;
    int index1 = -1;
    int index2 = -1;
    getSwipeTags(owner, tag1, tag2, location, index1, index2);
    // The location must be brought into range before this search, as the stored one was; otherwise
    // -1 would not match a swipe kept under noLocation.
    Swipe* found = findTagSwipe(owner, index1, index2, location, swipe);
    if (!found) {
        found = takeSwipe();
        found->owner = owner;
        found->tag1Name = tag1;
        found->tag1Index = index1;
        found->tag2Name = tag2;
        found->tag2Index = index2;
        found->location = location;
        found->setDefinition(swipe);
    }
    // Set for a found swipe too, so a repeated start switches it on again without adding a second.
    found->active = true;
}

void EffectSystem::stopSwipe(EntityClient* owner, const String& swipe, const String& tag1, const String& tag2,
                             int location)
{
    if (!owner)
        return;
    // The same adjustment as in startSwipe, so that start and stop search for equal values.
    if (location < 0 || location >= Swipe::noLocation)
        location = Swipe::noLocation;
    int index1 = -1;
    int index2 = -1;
    getSwipeTags(owner, tag1, tag2, location, index1, index2);
    if (Swipe* found = findTagSwipe(owner, index1, index2, location, swipe))
        found->stop();
}

// Finds what hangs from the owner's named tag. attachmentIndex is written even when the result is
// null, and a negative index ends the search without asking the hooks.
EntityClient* EffectSystem::findAttached(EntityClient* owner, const String& attachment, int& attachmentIndex)
{
    attachmentIndex = owner->getTagIndex(attachment);
    if (attachmentIndex < 0)
        return nullptr;
    return getHooks().findAttachedEntity(owner, attachmentIndex);
}

void EffectSystem::startAttachedSwipe(EntityClient* owner, const String& swipe, const String& tag1,
                                      const String& tag2, const String& attachment)
{
    if (!canStartOn(owner, true))
        return;
    int attachmentIndex = -1;
    // Nothing hanging from the tag means there is no model to read the blade tags from, so no
    // swipe is made.
    const EntityClient* attached = findAttached(owner, attachment, attachmentIndex);
    if (!attached)
        return;
    const int index1 = attached->getTagIndex(tag1);
    const int index2 = attached->getTagIndex(tag2);
    Swipe* found = findAttachedSwipe(owner, index1, index2, attachmentIndex, swipe);
    if (!found) {
        found = takeSwipe();
        // The swipe belongs to the owner, although its two tags are indices on the attached
        // entity. findAttachedSwipe relies on that split.
        found->owner = owner;
        found->tag1Name = tag1;
        found->tag1Index = index1;
        found->tag2Name = tag2;
        found->tag2Index = index2;
        found->attachmentName = attachment;
        found->attachmentIndex = attachmentIndex;
        found->setDefinition(swipe);
    }
    found->active = true;
}

void EffectSystem::stopAttachedSwipe(EntityClient* owner, const String& swipe, const String& tag1,
                                     const String& tag2, const String& attachment)
{
    if (!owner)
        return;
    int attachmentIndex = -1;
    const EntityClient* attached = findAttached(owner, attachment, attachmentIndex);
    if (!attached)
        return;
    // The indices are read from the attached entity again, since the swipe was stored under them
    // and not under the tag names.
    if (Swipe* found = findAttachedSwipe(owner, attached->getTagIndex(tag1), attached->getTagIndex(tag2),
                                         attachmentIndex, swipe))
        found->stop();
}

// Needs no tags: the swipe is bound to the particle itself, by pointer, and so relies on the
// particle staying at its address.
void EffectSystem::startParticleSwipe(EntityClient* owner, const String& swipe, Particle& particle)
{
    if (!canStartOn(owner, true))
        return;
    Swipe* found = findParticleSwipe(owner, &particle, swipe);
    if (!found) {
        found = takeSwipe();
        found->owner = owner;
        found->particle = &particle;
        found->setDefinition(swipe);
    }
    found->active = true;
}

void EffectSystem::stopParticleSwipe(EntityClient* owner, const String& swipe, Particle& particle)
{
    if (!owner)
        return;
    if (Swipe* found = findParticleSwipe(owner, &particle, swipe))
        found->stop();
}

// ---- The frame ----

template <class T> void EffectSystem::releaseFinished(LinkedList<T*>& active, LinkedList<T*>& free)
{
    // The next position is taken before the move, because splicing carries the node into the pool
    // and stepping on from it would walk the pool instead. The object is reset before it becomes
    // available again.
    for (auto it = active.begin(); it != active.end();) {
        auto next = std::next(it);
        if ((*it)->isFinished()) {
            (*it)->reset();
            free.splice(free.end(), active, it);
        }
        it = next;
    }
}

// Advances all live effects by one step and then collects the finished ones. While the game is
// paused the step is 0, unless a menu is showing effects. Updates still run then, so effects
// already finished are collected during a pause too.
void EffectSystem::update(float seconds)
{
    EffectHooks& h = getHooks();
    float dt = seconds;
    // The negated comparison also catches a step that is not a number, which becomes longestStep
    // just like one that is too long.
    if (h.isGamePaused() && !h.isUsingEffects())
        dt = 0.0f;
    else if (!(dt < longestStep))
        dt = longestStep;
    for (Emitter* emitter : emitters)
        emitter->update(dt);
    for (Beam* beam : beams)
        beam->update(dt);
    for (Swipe* swipe : swipes)
        swipe->update(dt);
    // Collecting waits until the three update loops are over, so they do not lose an element they
    // are standing on.
    releaseFinished(emitters, freeEmitters);
    releaseFinished(beams, freeBeams);
    releaseFinished(swipes, freeSwipes);
}

// Draws from the state the last update left and releases nothing.
void EffectSystem::draw()
{
    for (Emitter* emitter : emitters)
        emitter->draw();
    for (Beam* beam : beams)
        beam->draw();
    for (Swipe* swipe : swipes)
        swipe->draw();
}

// ---- Pools ----

Emitter* EffectSystem::takeEmitter()
{
    // A pooled emitter is moved over with its list node; a new one is made only when the pool is
    // empty. Either way it ends up last, which is why back() is the result.
    if (freeEmitters.empty())
        emitters.push_back(new Emitter(*this));
    else
        emitters.splice(emitters.end(), freeEmitters, freeEmitters.begin());
    return emitters.back();
}

// Searches the live list, as only the pointer is known. An emitter that is not live is left
// untouched, which makes a second release harmless.
void EffectSystem::releaseEmitter(Emitter* emitter)
{
    for (auto it = emitters.begin(); it != emitters.end(); ++it)
        if (*it == emitter) {
            emitter->reset();
            freeEmitters.splice(freeEmitters.end(), emitters, it);
            return;
        }
}

// The takeEmitter pattern for beams and swipes. T must be constructible from the system, and the
// object joins the live list before the caller fills it in.
template <class T> static T* takeFrom(LinkedList<T*>& active, LinkedList<T*>& free, EffectSystem& system)
{
    if (free.empty())
        active.push_back(new T(system));
    else
        active.splice(active.end(), free, free.begin());
    return active.back();
}

// Resets and pools one live item. It returns right after the splice, since the iterator then
// belongs to the other list.
template <class T> static void releaseInto(LinkedList<T*>& active, LinkedList<T*>& free, T* item)
{
    for (auto it = active.begin(); it != active.end(); ++it)
        if (*it == item) {
            item->reset();
            free.splice(free.end(), active, it);
            return;
        }
}

Beam* EffectSystem::takeBeam() { return takeFrom(beams, freeBeams, *this); }
void EffectSystem::releaseBeam(Beam* beam) { releaseInto(beams, freeBeams, beam); }
Swipe* EffectSystem::takeSwipe() { return takeFrom(swipes, freeSwipes, *this); }
void EffectSystem::releaseSwipe(Swipe* swipe) { releaseInto(swipes, freeSwipes, swipe); }

// A line in use is in no list of the system, so the taker must give it back through releaseLine or
// delete it.
Line3d* EffectSystem::takeLine()
{
    if (freeLines.empty())
        return new Line3d();
    Line3d* line = freeLines.back();
    freeLines.pop_back();
    return line;
}

// Cleared on return, so takeLine can hand it out without further work. The line must not be null.
void EffectSystem::releaseLine(Line3d* line)
{
    line->clear();
    freeLines.push_back(line);
}

// The particle goes straight to the end of the caller's list, which then holds it; the reference
// stays good until it is released.
Particle& EffectSystem::takeParticle(LinkedList<Particle*>& into)
{
    if (freeParticles.empty())
        into.push_back(new Particle());
    else
        into.splice(into.end(), freeParticles, freeParticles.begin());
    return *into.back();
}

// Moves the particle at this position from the caller's list to the pool. A caller looping over
// the list must fetch the next position beforehand, because this one belongs to the pool
// afterwards.
void EffectSystem::releaseParticle(LinkedList<Particle*>& from, LinkedList<Particle*>::iterator at)
{
    Particle* particle = *at;
    // The fake entity is given back while the particle still knows its index; -1 means it has
    // none. Fake entities are limited in number, so keeping one with a pooled particle would take
    // it from others.
    if (particle->fakeEntity != -1) {
        getHooks().releaseFakeEntity(particle->fakeEntity);
        particle->fakeEntity = -1;
    }
    particle->reset();
    freeParticles.splice(freeParticles.end(), from, at);
}
