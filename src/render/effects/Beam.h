#pragma once
// One live beam: a jittering strip from a tag of its owner to a point ahead
// of the tag, to a random point near it, or between the two entities its
// owner's replicated state names. Its life falls from 1 while it shines and
// after it is stopped; the effect system pools it.
#include "assets/Resource.h"
#include "core/Color.h"
#include "core/Position.h"
#include "core/SafePtr.h"
#include "core/String.h"
#include "core/Vector3.h"

class BeamDefinition;
class EffectSystem;
class EntityClient;

class Beam {
  public:
    // The segments one beam is drawn with never exceed this: files and
    // distances decide the count, and each segment takes batch space.
    static constexpr int maxSegments = 256;

    explicit Beam(EffectSystem& system);
    Beam(const Beam&) = delete;
    Beam& operator=(const Beam&) = delete;

    // Back to a pooled beam; names and the definition stay until reuse.
    void reset();
    // "Effects/" + beam is requested into the definition handle.
    void setDefinition(const String& beam);
    // Active when the definition is there, with a new random end offset.
    void start();
    void stop();

    void update(float dt);
    void draw();
    bool isFinished() const;
    // The segment count draw hands on, before the bound.
    int getSegmentCount(const BeamDefinition& d) const;

    BeamDefinition* getDefinition() const;

    SafePtr<EntityClient> owner;
    String tagName;
    int tagIndex = -1;
    String beamName;
    ResourceHandle definition;
    bool active = false;
    float life = 1.0f;
    // The current ends.
    Position3 startPoint{-1, Vector3()};
    Position3 endPoint{-1, Vector3()};
    Vector3 randomOffset;
    Color color{1.0f, 1.0f, 1.0f};
    unsigned int seed = 0;
    float changeTimer = 0.0f;

  private:
    EffectSystem& system;
    bool boundLogged = false;
};
