#pragma once
// One live swipe: at a fixed interval it records the segment between two
// tags (of its owner, of the item model shown at an equipment location, or
// of an entity hanging from one of the owner's tags) or across a particle,
// and draws the recorded segments as a strip whose older parts fade. The
// effect system pools swipes and their segments.
#include "assets/Resource.h"
#include "core/Containers.h"
#include "core/SafePtr.h"
#include "core/String.h"
#include "render/VertexBatch.h"

class EffectSystem;
class EntityClient;
class SwipeDefinition;
struct Particle;

class Swipe {
  public:
    // The owner's own model: no equipment location.
    static constexpr int noLocation = 34;

    explicit Swipe(EffectSystem& system);
    ~Swipe();
    Swipe(const Swipe&) = delete;
    Swipe& operator=(const Swipe&) = delete;

    // Back to a pooled swipe: its segments go back to the line pool; names
    // and the definition stay until reuse.
    void reset();
    void setDefinition(const String& swipe);
    void stop();

    void update(float dt);
    void draw();
    bool isFinished() const;
    bool isParticleSwipe() const { return particle != nullptr; }

    SwipeDefinition* getDefinition() const;
    // Newest first.
    const Array<Line3d*>& getSegments() const { return segments; }

    ResourceHandle definition;
    SafePtr<EntityClient> owner;
    Particle* particle = nullptr;
    String swipeName;
    String tag1Name;
    int tag1Index = -1;
    String tag2Name;
    int tag2Index = -1;
    String attachmentName;
    int attachmentIndex = -1;
    bool active = false;
    float timer = 0.0f;
    int location = noLocation;

  private:
    // False when the ends cannot be read this update (the attached entity is gone).
    bool readEnds(Position3& a, Position3& b);

    EffectSystem& system;
    Array<Line3d*> segments;
};
