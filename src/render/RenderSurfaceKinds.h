#pragma once
// The six kinds of render surface the queue pools: level tiles, blended
// tiles, particles, beams, weapon swipes and model surfaces. Each kind is
// one row of the kind table (RenderSurfaceKinds.cpp) holding how a surface
// of it is made, drawn, started, ended and culled, and when the next
// surface may join its batch; adding a kind is adding a class and a row.
#include "core/Color.h"
#include "core/Containers.h"
#include "core/Matrix3x3.h"
#include "core/Position.h"
#include "core/Vector3.h"
#include "render/RenderSurface.h"

class ModelResource;
class RenderQueue;
class Shader;
struct Line3d;
struct TileBlend;

enum SurfaceKindIndex {
    TileSurfaceKind,
    BlendedTileSurfaceKind,
    ParticleSurfaceKind,
    BeamSurfaceKind,
    SwipeSurfaceKind,
    ModelSurfaceKind,
    SurfaceKindCount
};

class KindSurface;

// One row: what a kind does; a null entry keeps the base behaviour.
struct SurfaceKind {
    const char* name;
    KindSurface* (*create)(RenderQueue& queue);
    void (*draw)(KindSurface& surface, bool normalsWanted, Shader* shader);
    void (*start)(KindSurface& surface);
    void (*end)(KindSurface& surface);
    bool (*shouldCull)(KindSurface& surface);
    EntityClient* (*getEntity)(KindSurface& surface);
    // Whether next joins the batch previous (drawn with previousShader) opened.
    bool (*canMerge)(const RenderSurface& previous, const Shader* previousShader, const RenderSurface& next);
};

// The row of a kind; kind must lie in 0..SurfaceKindCount-1.
const SurfaceKind& getSurfaceKind(int kind);

// The default merge test: same key, same shader, and a shader whose
// surfaces may share a batch (no time of its own).
bool canMergeSurfaces(const RenderSurface& previous, const Shader* previousShader, const RenderSurface& next);

// Whether two model surfaces, next right after first in the queue, can be
// drawn as one batch of instances placed by the batch: the same shader and
// key but for the instance slot, whole and opaque passes, no shadow, and a
// shader whose stages light each instance in a way the batch can repeat
// per instance. Their order stays the queue's.
bool canBakeModels(const RenderSurface& first, const RenderSurface& next);

// A pooled surface of the queue: it knows its row and the queue it draws into.
class KindSurface : public RenderSurface {
  public:
    KindSurface(int kind, RenderQueue& queue) : kind(&getSurfaceKind(kind)), queue(queue) {}

    void start() override;
    bool shouldCull() override;
    void draw(bool normalsWanted, Shader* drawShader) override;
    void end() override;
    EntityClient* getEntity() override;

    const SurfaceKind* kind;
    RenderQueue& queue;
};

class TileRenderSurface : public KindSurface {
  public:
    explicit TileRenderSurface(RenderQueue& queue) : KindSurface(TileSurfaceKind, queue) {}
    Vector3 corner1, corner2;
    bool hasColor = false;
    Color color{0, 0, 0};
    float colorAlpha = 0.0f;
};

class BlendedTileRenderSurface : public KindSurface {
  public:
    explicit BlendedTileRenderSurface(RenderQueue& queue) : KindSurface(BlendedTileSurfaceKind, queue) {}
    Vector3 corner1, corner2;
    const TileBlend* blend = nullptr;
};

class ParticleRenderSurface : public KindSurface {
  public:
    explicit ParticleRenderSurface(RenderQueue& queue) : KindSurface(ParticleSurfaceKind, queue) {}
    Position3 position{-1, Vector3()};
    float rotation = 0.0f;
    float width = 0.0f, height = 0.0f;
    Color color{0, 0, 0};
    float colorAlpha = 0.0f;
    float shaderTime = 0.0f;
    int orientation = 0;
    Matrix3x3 matrix;
};

class BeamRenderSurface : public KindSurface {
  public:
    explicit BeamRenderSurface(RenderQueue& queue) : KindSurface(BeamSurfaceKind, queue) {}
    Position3 start{-1, Vector3()}, end{-1, Vector3()};
    int segments = 0;
    float middleWidth = 0.0f, jitterMin = 0.0f, jitterMax = 0.0f, startWidth = 0.0f, endWidth = 0.0f;
    Color color{0, 0, 0};
    float colorAlpha = 0.0f;
    int seed = 0;
};

class SwipeRenderSurface : public KindSurface {
  public:
    explicit SwipeRenderSurface(RenderQueue& queue) : KindSurface(SwipeSurfaceKind, queue) {}
    const Array<Line3d*>* lines = nullptr;
    Color color{0, 0, 0};
};

// One mesh surface of a model instance, posed and skinned when drawn.
class ModelRenderSurface : public KindSurface {
  public:
    explicit ModelRenderSurface(RenderQueue& queue) : KindSurface(ModelSurfaceKind, queue) {}
    ModelResource* model = nullptr;
    int animationIndex = 0;
    float animationFrame = 0.0f;
    // Where the model stands, its zOffset already added.
    Position3 position{-1, Vector3()};
    Matrix3x3 rotation;
    float scale = 1.0f;
    int meshSurface = 0;
    int instance = -1;
    // The model's shadow flattened onto the ground plane.
    bool projectedShadow = false;
    Position3 lightPosition{-1, Vector3()};
    EntityClient* entity = nullptr;
};
