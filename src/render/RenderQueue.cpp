/*
 * Collects surfaces and draws them in batches. The adders skip a surface without a usable shader,
 * fill a record from a pool and append it with its sort key to renderSurfaces. drawRenderSurfaces
 * then walks the list, joins neighbours that can share a batch and hands finished batches to
 * batchTarget, or to the batch drawing when none is set. Drawing empties nothing, so
 * clearRenderSurfaces must run before the next set is queued.
 */
#include "render/RenderQueue.h"

#include <algorithm>

#include "assets/Model.h"
#include "assets/ResourceManager.h"
#include "assets/Skin.h"
#include "client/entities/EntityClient.h"
#include "core/LogSystem.h"
#include "render/BatchDrawing.h"
#include "render/Camera.h"
#include "render/GLApi.h"
#include "render/InterfaceSpace.h"
#include "render/VertexBatch.h"
#include "render/shader/Shader.h"

// Null for an empty handle, a missing resource system or a resource that is not a shader; the
// adders take any of these as nothing to draw.
Shader* findShader(const ResourceHandle& handle)
{
    if (handle.isEmpty() || !gResourceSystem)
        return nullptr;
    return dynamic_cast<Shader*>(gResourceSystem->getResource(handle));
}

RenderQueue::RenderQueue(const GLApi& gl, GLStateCache& cache, InterfaceSpace& space, VertexBatch& batch,
                         BatchDrawing& drawing, Camera& camera, RenderSettings& settings, Draw2D& flat,
                         StandardResources& resources)
    : gl(gl), cache(cache), space(space), batch(batch), drawing(drawing), view(camera), settings(settings),
      flat(flat), resources(resources)
{
}

RenderQueue::~RenderQueue() = default;

void RenderQueue::registerUserVars()
{
    drawModel.setup("drawModel", "1");
    showSkel.setup("showSkel", "0");
    showNormals.setup("showNormals", "0");
    modelDetail.setup("r_modelDetail", "1.0");
    detailModels.setup("r_detailModels", "1");
}

bool RenderQueue::switchOn(const UserVarRef& var, bool unbound) const
{
    // unbound is the answer while the variable is not valid, so callers choose their own default:
    // on for drawModel, off for showSkel.
    return var.isValid(false) ? var.getBool() : unbound;
}

// The shared end of the adders for surfaces that are not models. The shader must not be null,
// since its sort and id go into the key.
void RenderQueue::queueSurface(KindSurface* surface, Shader* shader, bool fullBright)
{
    surface->fullBright = fullBright;
    surface->shader = shader;
    // Instance -1 stands for no model instance, with full alpha and pass 0.
    surface->setSortKey(int(shader->sort), shader->id, -1, 1.0f, 0);
    renderSurfaces.push_back(surface);
}

// ---- Adders ----

void RenderQueue::addTileRenderSurface(const Vector3& corner1, const Vector3& corner2, const ResourceHandle& shader,
                                       bool fullBright, bool hasColor, const Color& color, float colorAlpha)
{
    Shader* found = findShader(shader);
    // Tested before a record is taken, so a culled tile uses none of the pool.
    if (!found || view.isBoxCulled(corner1, corner2))
        return;
    auto* tile = takeSurface<TileRenderSurface>(TileSurfaceKind);
    tile->corner1 = corner1;
    tile->corner2 = corner2;
    tile->hasColor = hasColor;
    tile->color = color;
    tile->colorAlpha = colorAlpha;
    queueSurface(tile, found, fullBright);
}

void RenderQueue::addBlendedTileRenderSurface(const Vector3& corner1, const Vector3& corner2,
                                              const TileBlend* blend, bool fullBright)
{
    if (!blend || view.isBoxCulled(corner1, corner2))
        return;
    Shader* found = findShader(blend->shader);
    if (!found)
        return;
    auto* tile = takeSurface<BlendedTileRenderSurface>(BlendedTileSurfaceKind);
    tile->corner1 = corner1;
    tile->corner2 = corner2;
    // The pointer is kept, not the blend, so the blend must live until the surface is drawn.
    tile->blend = blend;
    queueSurface(tile, found, fullBright);
}

void RenderQueue::addParticleRenderSurface(const Position3& position, float rotation, float width, float height,
                                           const Color& color, float colorAlpha, const ResourceHandle& shader,
                                           float shaderTime, int orientation, const Matrix3x3* matrix)
{
    Shader* found = findShader(shader);
    if (!found)
        return;
    auto* particle = takeSurface<ParticleRenderSurface>(ParticleSurfaceKind);
    particle->position = position;
    particle->rotation = rotation;
    particle->width = width;
    particle->height = height;
    particle->color = color;
    particle->colorAlpha = colorAlpha;
    particle->shaderTime = shaderTime;
    particle->orientation = orientation;
    // The matrix is copied, so the caller's may go away after the call; null gives a default one.
    particle->matrix = matrix ? *matrix : Matrix3x3();
    queueSurface(particle, found, false);
}

void RenderQueue::addBeamRenderSurface(const Position3& start, const Position3& end, int segments,
                                       float middleWidth, float jitterMin, float jitterMax, float startWidth,
                                       float endWidth, const ResourceHandle& shader, const Color& color,
                                       float colorAlpha, int seed)
{
    Shader* found = findShader(shader);
    if (!found)
        return;
    auto* beam = takeSurface<BeamRenderSurface>(BeamSurfaceKind);
    beam->start = start;
    beam->end = end;
    beam->segments = segments;
    beam->middleWidth = middleWidth;
    beam->jitterMin = jitterMin;
    beam->jitterMax = jitterMax;
    beam->startWidth = startWidth;
    beam->endWidth = endWidth;
    beam->color = color;
    beam->colorAlpha = colorAlpha;
    beam->seed = seed;
    queueSurface(beam, found, false);
}

void RenderQueue::addSwipeRenderSurface(const ResourceHandle& shader, const Array<Line3d*>* lines,
                                        const Color& color)
{
    Shader* found = findShader(shader);
    if (!found)
        return;
    auto* swipe = takeSurface<SwipeRenderSurface>(SwipeSurfaceKind);
    // The array is kept by pointer and must outlive the drawing.
    swipe->lines = lines;
    swipe->color = color;
    queueSurface(swipe, found, false);
}

void RenderQueue::clearRenderSurfaces()
{
    // Setting the counts to zero keeps the records for reuse. The list must be emptied with them,
    // or it would point at records about to be refilled.
    for (Pool& pool : pools)
        pool.count = 0;
    renderSurfaces.clear();
    // Queued models hold instance slots, so the instances go together with the surfaces that name
    // them.
    skinning.clear();
}

// ---- Drawing ----

void RenderQueue::drawRenderSurfaces(bool sort)
{
    // Without sorting, surfaces are drawn in the order they were queued.
    if (sort)
        std::sort(renderSurfaces.begin(), renderSurfaces.end(), RenderSurfaceSortCompare);
    // A nonzero showNormals asks for normals even from shaders that do not need them.
    const bool allNormals = showNormals.isValid(false) && showNormals.getInt() != 0;
    KindSurface* previous = nullptr;
    Shader* previousShader = nullptr;
    for (size_t i = 0; i < renderSurfaces.size(); ++i) {
        auto* surface = static_cast<KindSurface*>(renderSurfaces[i]);
        // The last surface's kind decides whether this one may join. previousShader is the shader
        // that opened the batch, not necessarily that of the last surface. A finished batch is
        // drawn before the next one begins.
        if (!previous || !previous->kind->canMerge(*previous, previousShader, *surface)) {
            if (previous)
                drawBatch(previous);
            beginBatch(surface->shader);
            // Instances of one model and shader in a row go as one draw.
            batch.bakedInstances =
                i + 1 < renderSurfaces.size() && canBakeModels(*surface, *renderSurfaces[i + 1]);
            surface->start();
            previousShader = surface->shader;
        }
        const bool normals = allNormals || (surface->shader && surface->shader->needsNormals());
        if (surface->shouldCull()) {
            // Culling happens here and not when the surface was queued, so the entity is told that
            // this surface was left out.
            if (EntityClient* entity = surface->getEntity())
                entity->markNotDrawn();
        } else {
            surface->draw(normals, surface->shader);
        }
        // A culled surface counts as previous too, since it may have opened the batch.
        previous = surface;
    }
    // The loop draws a batch when the next begins, so the last one is left over.
    if (previous)
        drawBatch(previous);
}

void RenderQueue::beginBatch(Shader* shader)
{
    // drawBatch makes the same choice, so a target receives both halves of a batch.
    if (batchTarget)
        batchTarget->beginBatch(shader);
    else
        drawing.beginBatch(shader);
}

void RenderQueue::drawBatch(RenderSurface* surface)
{
    // Brightness comes from the surface passed in, which is the last of the batch.
    if (batchTarget)
        batchTarget->drawBatch(surface, surface->fullBright);
    else
        drawing.drawBatch(surface, surface->fullBright);
}

// Draws a single model at once. It clears the queue first, so surfaces waiting there are lost, and
// the model's own surfaces remain queued afterwards.
void RenderQueue::renderModel(const ResourceHandle& model, const ResourceHandle& skin, int animation, float frame,
                              const Position3& position, const Matrix3x3& rotation, float scale, bool fullBright)
{
    if (model.isEmpty() || !gResourceSystem)
        return;
    const auto* found = dynamic_cast<ModelResource*>(gResourceSystem->getResource(model));
    if (!found || found->type != ModelType3D)
        return;
    // A null skin makes addModelSurface fall back on the model's own.
    Skin* given = skin.isEmpty() ? nullptr : dynamic_cast<Skin*>(gResourceSystem->getResource(skin));
    clearRenderSurfaces();
    addModelRenderSurfaces(nullptr, model, given, animation, frame, position, rotation, scale, fullBright, 1.0f,
                           false, Position3(-1, Vector3()), ResourceHandle(), nullptr);
    drawRenderSurfaces(true);
}

void RenderQueue::loadModelView(const Matrix4x4& m)
{
    float values[16];
    for (int i = 0; i < 16; ++i)
        values[i] = m.get(i / 4, i % 4);
    space.loadMatrix(GL_MODELVIEW, values);
}

void RenderQueue::reportModelOnce(const ModelResource* model, const String& text)
{
    // Remembered by model and not by message, so a second, different problem of the same model is
    // not logged. This keeps a bad model from filling the log at each draw.
    if (std::find(reportedModels.begin(), reportedModels.end(), model) != reportedModels.end())
        return;
    reportedModels.push_back(model);
    logError(text);
}
