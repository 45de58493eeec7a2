#pragma once
// One particle effect on one tag of one owner entity: it follows the tag,
// spawns particles continuously or in bursts, moves, fades, spins and
// bounces them, and queues each as a particle surface. The particles of a
// model effect are shown by fake client entities instead. Emitters and
// particles come from the effect system's pools.
#include "assets/Resource.h"
#include "core/Color.h"
#include "core/Containers.h"
#include "core/Matrix3x3.h"
#include "core/Position.h"
#include "core/SafePtr.h"
#include "core/String.h"
#include "core/Vector3.h"

class EffectDefinition;
class EffectSystem;
class EntityClient;

struct Particle {
    Particle() { reset(); }
    // Back to a fresh particle; the fake entity is the caller's to free.
    void reset();

    bool justSpawned = false;
    float age = 0.0f;
    float scale = 1.0f;
    float width = 0.0f;
    float height = 0.0f;
    float alpha = 1.0f;
    Position3 position{-1, Vector3()};
    float rotation = 0.0f; // degrees, quad particles
    float yaw = 0.0f;      // degrees, model particles
    float pitch = 0.0f;
    float roll = 0.0f;
    Vector3 velocity;
    Vector3 orbitRates;
    Color color;
    int bounces = 0;
    int fakeEntity = -1;
};

class Emitter {
  public:
    // The particles of one emitter never exceed this: effect files and the
    // detail setting could otherwise ask for any number in one frame.
    static constexpr int maxParticles = 4096;

    explicit Emitter(EffectSystem& system) : system(system) {}
    ~Emitter();
    Emitter(const Emitter&) = delete;
    Emitter& operator=(const Emitter&) = delete;

    // Back to a pooled emitter: owner gone, particles returned. Tag name,
    // effect name and definition stay until reuse.
    void reset();

    // "Effects/" + effect is requested into the definition handle.
    void setDefinition(const String& effect);
    void setUp();
    void update(float dt);
    void draw();
    bool isFinished() const;
    void start() { spawning = true; }
    void stop() { spawning = false; }
    void spawnBurst();

    // The definition if the handle holds one; null otherwise.
    EffectDefinition* getDefinition() const;
    const LinkedList<Particle*>& getParticles() const { return particles; }

    LinkedList<Particle*> particles;
    SafePtr<EntityClient> owner;
    String tagName;
    int tagIndex = -1;
    String effectName;
    ResourceHandle definition;
    float spawnTime = 0.0f;
    Position3 previousPosition{-1, Vector3()};
    Position3 position{-1, Vector3()};
    Matrix3x3 previousOrientation;
    Matrix3x3 orientation;
    bool moved = false;
    bool spawning = false;
    Color color;
    int lineTagIndex = -1;
    bool hidden = false;
    Vector3 emitterVelocity;
    Vector3 emitterOffset;
    float emitterRotation = 0.0f;
    float sizeScale = 1.0f;

  private:
    void trackOwner();
    void spawnByRate(const EffectDefinition& d);
    Vector3 getSpawnOffset(const EffectDefinition& d, bool emitterLevel);
    Vector3 getSpawnVelocity(const EffectDefinition& d, bool emitterLevel);
    // False when the cap stops spawning.
    bool spawnParticle(const EffectDefinition& d);
    void updateParticle(const EffectDefinition& d, Particle& p, float dt, const EntityClient* parent);
    static void placeFakeEntity(const Particle& p, EntityClient& fake);
    void releaseParticle(LinkedList<Particle*>::iterator at);
    bool atCap();

    EffectSystem& system;
    bool capLogged = false;
};
