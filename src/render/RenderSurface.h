#pragma once
// One thing the frame draws with a shader: a level tile, a blended tile, a
// particle, a beam, a weapon swipe or one mesh surface of a model. Surfaces
// are pooled plain records, queued each frame, sorted by their key and drawn
// in batches; the queue owns the kinds, the batch drawing only reads these
// shared fields and calls `end` when the batch a surface closes is drawn.
#include <cstdint>

#include "render/shader/ShaderTypes.h"

class EntityClient;
class Shader;

// Draw order classes, high four bits of a sort key: the shaders' sort
// numbers, as plain ints for the keys.
constexpr int SortFirst = int(SortType::First);
constexpr int SortOpaqueBackground = int(SortType::OpaqueBackground);
constexpr int SortTransparentBackground = int(SortType::TransparentBackground);
constexpr int SortOpaqueBackground2 = int(SortType::OpaqueBackground2);
constexpr int SortTransparentBackground2 = int(SortType::TransparentBackground2);
constexpr int SortOpaque = int(SortType::Opaque);
constexpr int SortShadowSetup = int(SortType::ShadowSetup);
constexpr int SortShadow = int(SortType::Shadow);
constexpr int SortTransparent = int(SortType::Transparent);
constexpr int SortAdvancedTransparent = int(SortType::AdvancedTransparent);
constexpr int SortAdditive = int(SortType::Additive);

class RenderSurface {
  public:
    RenderSurface() = default;
    virtual ~RenderSurface() = default;
    RenderSurface(const RenderSurface&) = delete;
    RenderSurface& operator=(const RenderSurface&) = delete;

    // Called when the surface opens a batch.
    virtual void start() {}
    // True when the surface is to be skipped this frame.
    virtual bool shouldCull() { return false; }
    // Appends the surface's geometry to the vertex batch.
    virtual void draw(bool normalsWanted, Shader* drawShader) = 0;
    // Called when the batch the surface closes has been drawn.
    virtual void end() {}
    // The entity the surface belongs to, or null.
    virtual EntityClient* getEntity() { return nullptr; }

    // The key the queue sorts by; built by the queue from these values.
    void setSortKey(int sortType, int shaderId, int instance, float surfaceAlpha, int surfacePass);

    Shader* shader = nullptr;
    uint32_t sortKey = 0;
    int sort = SortOpaque;
    // Lighting-based colour generation treats the surface as fully lit.
    bool fullBright = false;
    // Opacity of the whole surface; not 1 forces source-alpha blending.
    float alpha = 1.0f;
    // 0 normal; 1 depth only; 2 colour without depth writes; 3 stencil mask.
    int pass = 0;
};
