#pragma once
// The render queue: the surfaces of one frame, taken from pools that live as
// long as the renderer, sorted by their key and drawn in batches that merge
// neighbours of equal key and shader. Model instances are posed and skinned
// by ModelSkinning when their surfaces are drawn (ModelSurfaces.cpp builds
// their surfaces). The renderer owns one and installs it as its queue.
#include <memory>

#include "core/Matrix4x4.h"
#include "core/UserVarSystem.h"
#include "render/ModelSkinning.h"
#include "render/RenderQueueSeam.h"
#include "render/RenderSurfaceKinds.h"

struct GLApi;
class BatchDrawing;
class Camera;
class Draw2D;
class GLStateCache;
class InterfaceSpace;
class MeshResource;
class ModelResource;
class RenderSettings;
class StandardResources;
class VertexBatch;

// Where the queue's batches go: the batch drawing, unless a test records them.
class RenderBatchTarget {
  public:
    virtual ~RenderBatchTarget() = default;
    // A batch opened with the shader; the vertex batch is empty.
    virtual void beginBatch(Shader* shader) = 0;
    // The batch the surface closes is complete; the target calls its end.
    virtual void drawBatch(RenderSurface* surface, bool fullBright) = 0;
};

class RenderQueue : public RenderQueueSeam {
  public:
    RenderQueue(const GLApi& gl, GLStateCache& cache, InterfaceSpace& space, VertexBatch& batch,
                BatchDrawing& drawing, Camera& camera, RenderSettings& settings, Draw2D& flat,
                StandardResources& resources);
    ~RenderQueue() override;
    RenderQueue(const RenderQueue&) = delete;
    RenderQueue& operator=(const RenderQueue&) = delete;

    // Not owned; null sends the batches to the batch drawing again.
    void setBatchTarget(RenderBatchTarget* target) { batchTarget = target; }

    // Binds the drawing switches (drawModel, showSkel, showNormals,
    // r_modelDetail, r_detailModels); unbound they keep their defaults.
    void registerUserVars();

    // ---- The queue ----
    void addTileRenderSurface(const Vector3& corner1, const Vector3& corner2, const ResourceHandle& shader,
                              bool fullBright, bool hasColor, const Color& color, float colorAlpha) override;
    void addBlendedTileRenderSurface(const Vector3& corner1, const Vector3& corner2, const TileBlend* blend,
                                     bool fullBright) override;
    void addParticleRenderSurface(const Position3& position, float rotation, float width, float height,
                                  const Color& color, float colorAlpha, const ResourceHandle& shader,
                                  float shaderTime, int orientation, const Matrix3x3* matrix) override;
    void addBeamRenderSurface(const Position3& start, const Position3& end, int segments, float middleWidth,
                              float jitterMin, float jitterMax, float startWidth, float endWidth,
                              const ResourceHandle& shader, const Color& color, float colorAlpha,
                              int seed) override;
    void addSwipeRenderSurface(const ResourceHandle& shader, const Array<Line3d*>* lines,
                               const Color& color) override;
    void clearRenderSurfaces() override;
    void drawRenderSurfaces(bool sort) override;
    void renderModel(const ResourceHandle& model, const ResourceHandle& skin, int animation, float frame,
                     const Position3& position, const Matrix3x3& rotation, float scale, bool fullBright) override;

    // ---- Models (ModelSurfaces.cpp) ----
    int addModelRenderSurfaces(EntityClient* entity, const ResourceHandle& model, Skin* skin, int animation,
                               float frame, const Position3& position, const Matrix3x3& rotation, float scale,
                               bool fullBright, float alpha, bool projectedShadow, const Position3& lightPosition,
                               const ResourceHandle& replacementShader, const Array<bool>* mask) override;
    void addModelSurface(EntityClient* entity, const ResourceHandle& model, Skin* skin, int animation, float frame,
                         const Position3& position, const Matrix3x3& rotation, float scale, bool fullBright,
                         float alpha, bool projectedShadow, const Position3& lightPosition,
                         const ResourceHandle& replacementShader, int surfaceIndex, int instance,
                         int pass) override;
    // Appends the skinned mesh surface of the instance to the vertex batch.
    void addModelGeometry(EntityClient* entity, ModelResource* model, int animation, float frame, float scale,
                          int meshSurface, int instance, bool normalsWanted, const Shader* shader);
    // The model matrix (rotation, then p) times the camera's view.
    Matrix4x4 setModelMatrix(const Vector3& p, const Matrix3x3& rotation) const;
    // The model matrix, flattened onto the ground plane away from the
    // light, times the camera's view.
    Matrix4x4 setProjectedShadowMatrix(const Vector3& p, const Matrix3x3& rotation, const Vector3& light) const;
    // The static cache of a model whose mesh has one surface: built from
    // its first full-detail draw, then drawn in its place at that scale.
    bool canUseModelCache(const ModelResource& model, float scale) const;
    bool canCacheModel(const ModelResource& model, const MeshResource& mesh) const;
    // The surface just skinned from index firstIndex and vertex base.
    void storeModelCache(ModelResource& model, int firstIndex, int base, float scale);
    void addCachedModelGeometry(const ModelResource& model, bool normalsWanted);
    // The twelve edges of the cube around position, lines of width 1.
    void drawWireCube(const Position3& position, float halfSize, const Color& color);

    // ---- What the kinds' rows use ----
    VertexBatch& vertexBatch() { return batch; }
    Camera& camera() { return view; }
    // Loads m as the GL model-view matrix.
    void loadModelView(const Matrix4x4& m);

    // ---- Looking in ----
    const Array<RenderSurface*>& getRenderSurfaces() const { return renderSurfaces; }
    // The surfaces a kind's pool holds, and how many of them this frame uses.
    int getPoolSize(int kind) const { return static_cast<int>(pools[kind].surfaces.size()); }
    unsigned getPoolCount(int kind) const { return pools[kind].count; }
    ModelSkinning& modelSkinning() { return skinning; }
    // showSkel: skeletons drawn in each model's own matrix.
    bool drawsSkeletons() const { return switchOn(showSkel, false); }

  private:
    struct Pool {
        Array<std::unique_ptr<KindSurface>> surfaces;
        unsigned count = 0;
    };
    // The next free surface of the kind's pool, made when the pool is full.
    template <class Kind> Kind* takeSurface(int kind);
    // Queues a surface its adder filled, keyed as a tile is.
    void queueSurface(KindSurface* surface, Shader* shader, bool fullBright);
    float getModelDetail(const ModelResource& model, const MeshSurface& surface, const Shader* shader) const;
    bool switchOn(const UserVarRef& var, bool unbound) const;
    void beginBatch(Shader* shader);
    void drawBatch(RenderSurface* surface);
    // One error line per model for a model whose files do not fit each other.
    void reportModelOnce(const ModelResource* model, const String& text);

    const GLApi& gl;
    GLStateCache& cache;
    InterfaceSpace& space;
    VertexBatch& batch;
    BatchDrawing& drawing;
    Camera& view;
    RenderSettings& settings;
    Draw2D& flat;
    StandardResources& resources;

    RenderBatchTarget* batchTarget = nullptr;
    Array<RenderSurface*> renderSurfaces;
    Pool pools[SurfaceKindCount];
    ModelSkinning skinning;
    Array<const ModelResource*> reportedModels;

    UserVarRef drawModel;
    UserVarRef showSkel;
    UserVarRef showNormals;
    UserVarRef modelDetail;
    UserVarRef detailModels;
};

template <class Kind> Kind* RenderQueue::takeSurface(int kind)
{
    Pool& pool = pools[kind];
    if (pool.count >= pool.surfaces.size())
        pool.surfaces.emplace_back(getSurfaceKind(kind).create(*this));
    return static_cast<Kind*>(pool.surfaces[pool.count++].get());
}

// The queue's order: a's key below b's, as unsigned numbers.
inline bool RenderSurfaceSortCompare(const RenderSurface* a, const RenderSurface* b)
{
    return a->sortKey < b->sortKey;
}

// The loaded shader of a handle; null for an empty handle or another kind.
Shader* findShader(const ResourceHandle& handle);
