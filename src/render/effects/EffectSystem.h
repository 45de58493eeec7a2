#pragma once
// The client's live effects: every emitter with its particles, every beam
// and every swipe with its segments, advanced once a step and queued for
// drawing once a frame. Effects sit on tags of an owner entity and are
// started, spawned and stopped by the entity's events and by the client
// game (its weather). Everything is pooled: taken front first, returned to
// the back, never freed while the system lives, so a steady state
// allocates nothing.
#include "core/Containers.h"
#include "core/String.h"
#include "render/effects/Beam.h"
#include "render/effects/EffectHooks.h"
#include "render/effects/Emitter.h"
#include "render/effects/Swipe.h"
#include "render/Systems.h"

class EntityClient;

class EffectSystem {
  public:
    // The longest step one update advances the effects by.
    static constexpr float longestStep = 0.25f;

    static void create();
    static void destroy();
    // "eff", then "bem", "swp" and "flr".
    static void registerFileProcessors();
    static EffectDefinition* createDefaultEffect(const String& name);

    EffectSystem() = default;
    ~EffectSystem();
    EffectSystem(const EffectSystem&) = delete;
    EffectSystem& operator=(const EffectSystem&) = delete;

    // Not owned; null restores the base, which asks the client itself.
    void setHooks(EffectHooks* value) { hooks = value; }
    EffectHooks& getHooks() { return hooks ? *hooks : baseHooks; }

    void update(float seconds);
    // Queues every particle; model particles are drawn as their entities.
    void draw();

    // Effect names are as requested (case-sensitive), relative to "Effects".
    void startEffect(EntityClient* owner, const String& effect, const String& tag, float scale);
    void spawnEffect(EntityClient* owner, const String& effect, const String& tag, float scale);
    void stopEffect(EntityClient* owner, const String& effect, const String& tag);

    bool isEntityShown(const EntityClient* entity);
    bool canStartOn(const EntityClient* entity, bool checkAlpha);

    // The active emitter of that owner, tag and effect, made and set up
    // when there is none.
    Emitter* getEmitter(EntityClient* owner, const String& effect, const String& tag);
    Emitter* findEmitter(const EntityClient* owner, int tagIndex, const String& effect) const;

    // ---- Pools ----
    Emitter* takeEmitter();
    void releaseEmitter(Emitter* emitter);
    // Moves a pooled (or new) particle to the end of into and returns it.
    Particle& takeParticle(LinkedList<Particle*>& into);
    // Frees the particle's fake entity, resets it and moves it from its list
    // to the back of the pool.
    void releaseParticle(LinkedList<Particle*>& from, LinkedList<Particle*>::iterator at);

    // ---- Beams: keyed by owner, tag index and exact name ----
    void startBeam(EntityClient* owner, const String& beam, const String& tag);
    void stopBeam(EntityClient* owner, const String& beam, const String& tag);
    Beam* findBeam(const EntityClient* owner, int tagIndex, const String& beam) const;

    // ---- Swipes ----
    // location is an equipment location whose item model has the tags;
    // Swipe::noLocation takes them from the owner's own model.
    void startSwipe(EntityClient* owner, const String& swipe, const String& tag1, const String& tag2, int location);
    void stopSwipe(EntityClient* owner, const String& swipe, const String& tag1, const String& tag2, int location);
    // The tags are those of the entity hanging from the owner's attachment tag.
    void startAttachedSwipe(EntityClient* owner, const String& swipe, const String& tag1, const String& tag2,
                            const String& attachment);
    void stopAttachedSwipe(EntityClient* owner, const String& swipe, const String& tag1, const String& tag2,
                           const String& attachment);
    // A particle's trail, from its spawn to its death.
    void startParticleSwipe(EntityClient* owner, const String& swipe, Particle& particle);
    void stopParticleSwipe(EntityClient* owner, const String& swipe, Particle& particle);

    Beam* takeBeam();
    void releaseBeam(Beam* beam);
    Swipe* takeSwipe();
    void releaseSwipe(Swipe* swipe);
    Line3d* takeLine();
    // The line is cleared and pooled; its swipe drops it from its list.
    void releaseLine(Line3d* line);

    const LinkedList<Emitter*>& getEmitters() const { return emitters; }
    const LinkedList<Beam*>& getBeams() const { return beams; }
    const LinkedList<Swipe*>& getSwipes() const { return swipes; }
    size_t getFreeParticleCount() const { return freeParticles.size(); }
    size_t getFreeEmitterCount() const { return freeEmitters.size(); }
    size_t getFreeBeamCount() const { return freeBeams.size(); }
    size_t getFreeSwipeCount() const { return freeSwipes.size(); }
    size_t getFreeLineCount() const { return freeLines.size(); }

  private:
    bool isShown(const EntityClient* entity) const;
    // Resets and pools every finished one.
    template <class T> void releaseFinished(LinkedList<T*>& active, LinkedList<T*>& free);
    Swipe* findTagSwipe(const EntityClient* owner, int tag1, int tag2, int location, const String& swipe) const;
    Swipe* findAttachedSwipe(const EntityClient* owner, int tag1, int tag2, int attachment,
                             const String& swipe) const;
    Swipe* findParticleSwipe(const EntityClient* owner, const Particle* particle, const String& swipe) const;
    // The tag indices of a swipe's ends: of the item model at location, or
    // of the owner's own model.
    void getSwipeTags(const EntityClient* owner, const String& tag1, const String& tag2, int location, int& index1,
                      int& index2) const;
    // The entity hanging from owner's attachment tag, with that tag's index.
    EntityClient* findAttached(EntityClient* owner, const String& attachment, int& attachmentIndex);

    LinkedList<Emitter*> emitters;
    LinkedList<Emitter*> freeEmitters;
    LinkedList<Particle*> freeParticles;
    LinkedList<Beam*> beams;
    LinkedList<Beam*> freeBeams;
    LinkedList<Swipe*> swipes;
    LinkedList<Swipe*> freeSwipes;
    // A stack: which free line comes next makes no difference, and a stack
    // reuses its memory without list nodes.
    Array<Line3d*> freeLines;
    EffectHooks baseHooks;
    EffectHooks* hooks = nullptr;
};
