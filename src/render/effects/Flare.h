#pragma once
// A lens flare: a chain of glowing images strung from a shining entity
// through the centre of the view and beyond, as its "flr" file lists them.
// Once a frame, after the world is drawn, the flare pass queues one
// camera-facing image for every image of every visible flare entity and
// draws them sorted.
#include "assets/Resource.h"
#include "core/Color.h"
#include "core/Containers.h"
#include "core/Position.h"
#include "core/String.h"

class EntityClient;
class RenderQueueSeam;
class Tokenizer;

struct FlareImage {
    ResourceHandle shader;
    // Along the flare line: 0 at the entity, 1 on the view axis, 2 mirrored beyond it.
    float position = 0.0f;
    float size = 0.0f;
    float alpha = 0.0f;
    Color color{0.0f, 0.0f, 0.0f};
};

// What the pass asks of the frame: the r_flares switch, the client's
// entity slots, the view's culling, the camera set up again, and the render
// queue. The base answers from the client and the renderer; tests pass
// their own.
class FlareView {
  public:
    virtual ~FlareView() = default;
    virtual bool shouldDrawFlares();
    // The client's table entry, the local player not substituted.
    virtual EntityClient* getEntity(int index);
    // The ground point is outside the view frustum (radius 1).
    virtual bool isCulled(const Position3& point);
    // Sets the game camera again and answers its eye and its target (at height 0).
    virtual void resetCamera(Position3& eye, Position3& target);
    // Null draws nothing.
    virtual RenderQueueSeam* getRenderQueue();
};

class Flare : public Resource {
  public:
    // The entity slots the pass walks: every replicated one.
    static constexpr int entitySlots = 4000;

    Flare() = default;
    ~Flare() override;

    // The "flr" processor's load: a flare read from the bytes.
    static Flare* load(const String& name, const unsigned char* data, int length);
    void parse(Tokenizer& tokenizer, const String& name);

    // The frame's flare pass, on the client and the renderer (draw()) or on
    // the view given.
    static void draw();
    static void draw(FlareView& view);

    Array<FlareImage*> images;
};
