#pragma once
// The client's live particle effects: every emitter with its particles,
// advanced once a step and queued for drawing once a frame. Effects sit on
// one tag of an owner entity and are started, spawned and stopped by the
// entity's events and by the client game (its weather). Emitters and
// particles are pooled: taken front first, returned to the back, never
// freed while the system lives, so a steady state allocates nothing.
#include "core/Containers.h"
#include "core/String.h"
#include "render/effects/EffectHooks.h"
#include "render/effects/Emitter.h"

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

    // A particle's swipe trail. Stand-ins until swipes exist: nothing.
    void startParticleSwipe(EntityClient* owner, const String& swipe, Particle& particle)
    {
        (void)owner, (void)swipe, (void)particle;
    }
    void stopParticleSwipe(EntityClient* owner, const String& swipe, Particle& particle)
    {
        (void)owner, (void)swipe, (void)particle;
    }

    const LinkedList<Emitter*>& getEmitters() const { return emitters; }
    size_t getFreeParticleCount() const { return freeParticles.size(); }
    size_t getFreeEmitterCount() const { return freeEmitters.size(); }

  private:
    bool isShown(const EntityClient* entity) const;

    LinkedList<Emitter*> emitters;
    LinkedList<Emitter*> freeEmitters;
    LinkedList<Particle*> freeParticles;
    EffectHooks baseHooks;
    EffectHooks* hooks = nullptr;
};

// The one effect system; null before create and after destroy.
extern EffectSystem* gEffectSystem;
