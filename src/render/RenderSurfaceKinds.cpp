/*
 * Gives each kind of queued surface its behaviour through a table of functions, one row per kind.
 * A surface's virtual calls forward to its row, whose draw function casts the surface back to its
 * own type and appends its geometry to the queue's vertex batch. Models do more: start loads a
 * model-view matrix for the batch and end restores the camera's view. When the batch has
 * bakedInstances set, models instead place their vertices in camera space while drawing, so
 * several instances can share one batch.
 */
#include "render/RenderSurfaceKinds.h"

#include "core/Plane.h"
#include "render/Camera.h"
#include "render/RenderQueue.h"
#include "render/VertexBatch.h"
#include "render/shader/Shader.h"

void KindSurface::start()
{
    // A null entry means the kind needs nothing here, as with the other optional functions; draw
    // alone is called untested, so every row must supply it.
    if (kind->start)
        kind->start(*this);
}

bool KindSurface::shouldCull()
{
    return kind->shouldCull && kind->shouldCull(*this);
}

void KindSurface::draw(bool normalsWanted, Shader* drawShader)
{
    kind->draw(*this, normalsWanted, drawShader);
}

void KindSurface::end()
{
    if (kind->end)
        kind->end(*this);
}

EntityClient* KindSurface::getEntity()
{
    return kind->getEntity ? kind->getEntity(*this) : nullptr;
}

// The plain merge rule: equal key and equal shader, and the shader must allow it. A null shader
// never merges, even with another null one, and it is tested before it is dereferenced.
bool canMergeSurfaces(const RenderSurface& previous, const Shader* previousShader, const RenderSurface& next)
{
    return next.sortKey == previous.sortKey && next.shader == previousShader && previousShader &&
           previousShader->canMergeSurfaces();
}

namespace {

// Colours the batch can give each instance of its own: constants, or the
// sphere light of the instance's entity or origin.
bool bakesColor(ColorGen generator)
{
    switch (generator) {
    case ColorGen::Identity:
    case ColorGen::Constant:
    case ColorGen::Wave:
    case ColorGen::Sphere:
    case ColorGen::SphereAndConstant:
    case ColorGen::SphereAndEntityLight:
        return true;
    default:
        return false;
    }
}

bool bakesAlpha(AlphaGen generator)
{
    return generator == AlphaGen::Identity || generator == AlphaGen::Constant || generator == AlphaGen::Wave;
}

// Deformations move positions in the model's own space; the other colour
// and alpha generators read the batch's single origin or place.
bool canBakeShader(const Shader& shader)
{
    if (!shader.canMergeSurfaces() || !shader.deformVerts.empty())
        return false;
    // One stage with an unsuitable generator rules out the whole shader, since all stages draw the
    // same placed vertices.
    for (const auto& stage : shader.stages)
        if (!bakesColor(stage->colorGen) || !bakesAlpha(stage->alphaGen))
            return false;
    return true;
}

} // namespace

// Decides whether two model instances may share a batch with their vertices already placed. Unlike
// canMergeSurfaces it accepts keys that differ in the instance slot, and so makes up for that with
// stricter tests on pass, opacity, shadow and shader.
bool canBakeModels(const RenderSurface& first, const RenderSurface& next)
{
    // The cast yields null for a surface of another kind, which is then refused, so callers may
    // pass any neighbour.
    const auto* a = dynamic_cast<const ModelRenderSurface*>(&first);
    const auto* b = dynamic_cast<const ModelRenderSurface*>(&next);
    if (!a || !b || !a->shader || a->shader != b->shader)
        return false;
    // Only whole surfaces qualify: with an alpha other than 1 the key is laid out differently,
    // with the slot above the shader id, and the shift below would compare the wrong bits.
    auto whole = [](const ModelRenderSurface& m) { return m.pass == 0 && m.alpha == 1.0f && !m.projectedShadow; };
    // An opaque pass's key is its sort, its shader and, lowest, its slot.
    const uint32_t slotBits = 12;
    // Slots 3 and 9 of one shader and sort differ only in the low 12 bits, so their shifted keys
    // are equal. Skeletons are drawn in each model's own matrix, which a shared batch does not
    // load, so showing them turns baking off.
    return whole(*a) && whole(*b) && a->fullBright == b->fullBright &&
           (a->sortKey >> slotBits) == (b->sortKey >> slotBits) && !a->queue.drawsSkeletons() &&
           canBakeShader(*a->shader);
}

namespace {

// The caller owns the new surface; the queue's pool keeps it in a unique_ptr and reuses it in
// later frames.
template <class Kind> KindSurface* make(RenderQueue& queue)
{
    return new Kind(queue);
}

// Unchecked cast: it holds because a row's make and its other functions name the same type, so a
// row must never mix kinds.
template <class Kind> Kind& as(KindSurface& surface)
{
    return static_cast<Kind&>(surface);
}

// ---- Level tiles ----

void drawTile(KindSurface& surface, bool normals, Shader*)
{
    auto& tile = as<TileRenderSurface>(surface);
    tile.queue.vertexBatch().addTileGeometry(tile.corner1, tile.corner2, normals, tile.hasColor, tile.color,
                                             tile.colorAlpha);
}

void drawBlendedTile(KindSurface& surface, bool normals, Shader*)
{
    auto& tile = as<BlendedTileRenderSurface>(surface);
    // A tile without a blend adds no geometry.
    if (tile.blend)
        tile.queue.vertexBatch().addBlendedTileGeometry(tile.corner1, tile.corner2, *tile.blend, normals);
}

// ---- Effects ----

void drawParticle(KindSurface& surface, bool, Shader*)
{
    auto& p = as<ParticleRenderSurface>(surface);
    p.queue.vertexBatch().addParticleGeometry(p.position, p.rotation, p.width, p.height, p.color, p.colorAlpha,
                                              p.shaderTime, p.orientation, p.matrix);
}

void drawBeam(KindSurface& surface, bool, Shader*)
{
    auto& b = as<BeamRenderSurface>(surface);
    b.queue.vertexBatch().addBeamGeometry(b.start, b.end, b.segments, b.middleWidth, b.jitterMin, b.jitterMax,
                                          b.startWidth, b.endWidth, b.color, b.colorAlpha,
                                          static_cast<uint32_t>(b.seed));
}

void drawSwipe(KindSurface& surface, bool, Shader*)
{
    auto& s = as<SwipeRenderSurface>(surface);
    if (s.lines)
        s.queue.vertexBatch().addSwipeGeometry(*s.lines, s.color);
}

// ---- Model surfaces ----

void startModel(KindSurface& surface)
{
    auto& m = as<ModelRenderSurface>(surface);
    VertexBatch& batch = m.queue.vertexBatch();
    if (batch.bakedInstances) {
        // Each instance places its own vertices; the batch draws in the view.
        m.queue.camera().restoreViewMatrix();
        return;
    }
    // The camera-space origin serves both the batch's origin and the matrix, so the two agree; a
    // shadow needs its light converted to the same space.
    const Vector3 p = batch.toCameraSpace(m.position);
    batch.batchOrigin = p;
    batch.setModelRotation(m.rotation);
    if (m.projectedShadow)
        m.queue.loadModelView(
            m.queue.setProjectedShadowMatrix(p, m.rotation, batch.toCameraSpace(m.lightPosition)));
    else
        m.queue.loadModelView(m.queue.setModelMatrix(p, m.rotation));
}

bool cullModel(KindSurface& surface)
{
    // A fully transparent model is dropped first, which spares the camera's test.
    auto& m = as<ModelRenderSurface>(surface);
    if (m.alpha <= 0.0f)
        return true;
    return m.queue.camera().isModelCulled(m.model, m.position, m.animationIndex, m.animationFrame, m.scale,
                                          &m.rotation);
}

void drawModel(KindSurface& surface, bool normals, Shader* shader)
{
    auto& m = as<ModelRenderSurface>(surface);
    VertexBatch& batch = m.queue.vertexBatch();
    // Taken before the geometry is appended, so that first and the later count bound exactly this
    // instance's vertices, end excluded. With 100 vertices in the batch and 40 added, the range is
    // 100 to 139 and end is 140.
    const int first = batch.getVertexCount();
    m.queue.addModelGeometry(m.entity, m.model, m.animationIndex, m.animationFrame, m.scale, m.meshSurface,
                             m.instance, normals, shader);
    if (!batch.bakedInstances)
        return;
    // The placement the model matrix would make, vertex by vertex; the
    // normals stay the model's own, as the sphere light reads them.
    BatchInstance instance;
    instance.first = first;
    instance.end = batch.getVertexCount();
    instance.origin = batch.toCameraSpace(m.position);
    instance.entity = m.entity;
    for (int i = instance.first; i < instance.end; ++i) {
        Vector3& p = batch.batchPositions[size_t(i)];
        // Rotates first and then moves, in place; each vertex must go through this once only,
        // which the range ensures by leaving out earlier instances.
        p = m.rotation.multiplyVectorTransposed(p) + instance.origin;
    }
    // The entity is kept per instance because the batch may hold several, so the batch itself
    // names none.
    batch.instances.push_back(instance);
    batch.batchEntity = nullptr;
}

// Within a batch of placed instances, the next joins it on the same terms.
bool canMergeModel(const RenderSurface& previous, const Shader* previousShader, const RenderSurface& next)
{
    // The cast needs previous to be a model; next may be of any kind, since canBakeModels checks
    // it.
    if (static_cast<const ModelRenderSurface&>(previous).queue.vertexBatch().bakedInstances)
        return canBakeModels(previous, next);
    return canMergeSurfaces(previous, previousShader, next);
}

void endModel(KindSurface& surface)
{
    // Undoes the matrix startModel loaded, so that the next batch starts from the camera's view.
    surface.queue.camera().restoreViewMatrix();
}

EntityClient* modelEntity(KindSurface& surface)
{
    return as<ModelRenderSurface>(surface).entity;
}

// Rows are found by position, so their order must match the kind numbers. After draw come start,
// end, cull and entity, then the merge rule.
const SurfaceKind kinds[SurfaceKindCount] = {
    {"tile", make<TileRenderSurface>, drawTile, nullptr, nullptr, nullptr, nullptr, canMergeSurfaces},
    {"blendedTile", make<BlendedTileRenderSurface>, drawBlendedTile, nullptr, nullptr, nullptr, nullptr,
     canMergeSurfaces},
    {"particle", make<ParticleRenderSurface>, drawParticle, nullptr, nullptr, nullptr, nullptr, canMergeSurfaces},
    {"beam", make<BeamRenderSurface>, drawBeam, nullptr, nullptr, nullptr, nullptr, canMergeSurfaces},
    {"swipe", make<SwipeRenderSurface>, drawSwipe, nullptr, nullptr, nullptr, nullptr, canMergeSurfaces},
    {"model", make<ModelRenderSurface>, drawModel, startModel, endModel, cullModel, modelEntity, canMergeModel},
};

} // namespace

const SurfaceKind& getSurfaceKind(int kind)
{
    // The index is not checked: kind must lie from 0 to SurfaceKindCount - 1.
    return kinds[kind];
}
