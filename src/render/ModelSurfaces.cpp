// The render queue's model half: the surfaces of a model instance, their
// matrices, and the skinned geometry each draws.
#include <algorithm>
#include <cmath>

#include "assets/Animation.h"
#include "assets/Mesh.h"
#include "assets/Model.h"
#include "assets/ResourceManager.h"
#include "assets/Skeleton.h"
#include "assets/Skin.h"
#include "client/entities/EntityClient.h"
#include "core/FileSystem.h"
#include "core/Plane.h"
#include "render/Camera.h"
#include "render/Draw2D.h"
#include "render/GraphicsRenderer.h"
#include "render/RenderQueue.h"
#include "render/RenderSettings.h"
#include "render/StandardResources.h"
#include "render/VertexBatch.h"
#include "render/shader/Shader.h"

namespace {

// Null for an empty handle, before the resource system exists, or when the handle names another
// kind of resource.
ModelResource* findModel(const ResourceHandle& handle)
{
    if (handle.isEmpty() || !gResourceSystem)
        return nullptr;
    return dynamic_cast<ModelResource*>(gResourceSystem->getResource(handle));
}

String fileNameOf(const Resource& resource)
{
    return FileSystem::stripDirectory(resource.getName());
}

// The 4x4 form of a rotation followed by a move to p, for row vectors.
Matrix4x4 placement(const Vector3& p, const Matrix3x3& rotation)
{
    Matrix4x4 m;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m.set(i, j, rotation.get(i, j));
    // With row vectors the move belongs in the last row. The fourth column of the first three rows
    // keeps what the constructor gave it.
    m[3] = Vector4(p.x, p.y, p.z, 1.0f);
    return m;
}

// Frame of an animation kept inside its frames.
int clampFrame(const AnimationResource& animation, int frame)
{
    // With 10 frames, -1 becomes 0 and 12 becomes 9. An animation without frames also yields 0,
    // which does not exist in it, so callers check the frame count first.
    return std::max(0, std::min(frame, animation.getNumFrames() - 1));
}

} // namespace

// Queues the chosen surfaces of one model and returns the instance slot they share, or -1 when the
// model is refused. Nothing is posed or skinned here; that waits until addModelGeometry runs for a
// surface.
int RenderQueue::addModelRenderSurfaces(EntityClient* entity, const ResourceHandle& model, Skin* skin,
                                        int animation, float frame, const Position3& position,
                                        const Matrix3x3& rotation, float scale, bool fullBright, float alpha,
                                        bool projectedShadow, const Position3& lightPosition,
                                        const ResourceHandle& replacementShader, const Array<bool>* mask)
{
    if (alpha <= 0.0f)
        return -1;
    ModelResource* found = findModel(model);
    if (!found)
        return -1;
    // Models marked as detail disappear as a whole when the r_detailModels setting is off.
    if (found->detailModel && !switchOn(detailModels, true))
        return -1;
    if (found->skeleton.isEmpty() || found->mesh.isEmpty())
        return -1;
    const MeshResource* mesh = found->getMesh();
    if (!mesh)
        return -1;
    // The number the instance will get from addInstance below. It holds because addModelSurface
    // adds no instances of its own.
    const int slot = skinning.getInstanceCount();
    Position3 at(position);
    at += Vector3(0.0f, 0.0f, found->zOffset);
    for (int i = 0; i < mesh->getNumSurfaces(); ++i) {
        // A mask shorter than the surface list hides nothing past its end: with 2 entries and 5
        // surfaces, surfaces 2 to 4 are queued regardless.
        if (mask && i < static_cast<int>(mask->size()) && !(*mask)[size_t(i)])
            continue;
        // A projected shadow takes the single pass whatever its alpha.
        if (alpha == 1.0f || projectedShadow) {
            addModelSurface(entity, model, skin, animation, frame, at, rotation, scale, fullBright, alpha,
                            projectedShadow, lightPosition, replacementShader, i, slot, 0);
        } else {
            // See-through: depth first, then colour over it without depth writes.
            addModelSurface(entity, model, skin, animation, frame, at, rotation, scale, fullBright, alpha, false,
                            lightPosition, replacementShader, i, slot, 1);
            addModelSurface(entity, model, skin, animation, frame, at, rotation, scale, fullBright, alpha, false,
                            lightPosition, replacementShader, i, slot, 2);
        }
    }
    // Added once for the model and not per surface or pass, so the bones are posed once. It also
    // happens when the mask hid everything, so the returned slot exists. Without it pose would
    // refuse the slot and the surfaces would stay empty.
    skinning.addInstance();
    return slot;
}

// Settles the shader of one surface and queues a record for it. The shader comes from the skins,
// may be replaced by the caller's, and for a shadow gives way to a shared shadow shader. A step
// that finds nothing usable returns without queueing.
void RenderQueue::addModelSurface(EntityClient* entity, const ResourceHandle& model, Skin* skin, int animation,
                                  float frame, const Position3& position, const Matrix3x3& rotation, float scale,
                                  bool fullBright, float alpha, bool projectedShadow,
                                  const Position3& lightPosition, const ResourceHandle& replacementShader,
                                  int surfaceIndex, int instance, int pass)
{
    ModelResource* found = findModel(model);
    if (!found || found->skeleton.isEmpty() || found->mesh.isEmpty())
        return;
    const MeshResource* mesh = found->getMesh();
    const MeshSurface* meshSurface = mesh ? mesh->getSurface(surfaceIndex) : nullptr;
    if (!meshSurface)
        return;

    // The given skin first, then the model's own; a surface neither names
    // is not drawn.
    const Skin* named = skin;
    ResourceHandle shaderHandle;
    if (skin)
        shaderHandle = skin->getSurfaceShader(meshSurface->surfaceId);
    if (shaderHandle.isEmpty()) {
        // named moves along to the skin that is asked now, so the highlight test further down
        // consults the skin that supplied the shader.
        named = found->getSkin();
        if (named)
            shaderHandle = named->getSurfaceShader(meshSurface->surfaceId);
    }
    if (shaderHandle.isEmpty())
        return;
    // Replaced after the test for an empty handle, so a surface that no skin names stays hidden
    // even with a replacement shader.
    if (!replacementShader.isEmpty())
        shaderHandle = replacementShader;

    if (projectedShadow) {
        if (!found->allowShadows)
            return;
        // Pass 3 keeps the surface's own shader and skips this block, which stops the recursive
        // call below from going deeper than one level.
        if (pass != 3) {
            const Shader* own = findShader(shaderHandle);
            // Mode 4, a shader that is not opaque and the model's permission are needed together;
            // otherwise the plain projected shadow is used.
            if (own && settings.getShadowMode() == 4 && own->sort != SortType::Opaque &&
                found->allowAdvancedShadows) {
                // The stencil mask of the surface first, so the shadow
                // darkens the ground once where the surface lets light through.
                addModelSurface(entity, model, skin, animation, frame, position, rotation, scale, fullBright,
                                alpha, true, lightPosition, replacementShader, surfaceIndex, instance, 3);
                shaderHandle = resources.get(StandardResources::ProjectedShadowTransparent);
            } else {
                shaderHandle = resources.get(StandardResources::ProjectedShadow);
            }
        }
    }

    Shader* shader = findShader(shaderHandle);
    if (!shader)
        return;
    // Tested on the final shader, so a highlighting replacement can be refused for a surface by
    // its skin.
    if (shader->highlightsSurface && named && !named->allowsHighlight(meshSurface->surfaceId))
        return;

    auto* surface = takeSurface<ModelRenderSurface>(ModelSurfaceKind);
    surface->model = found;
    surface->animationIndex = animation;
    surface->animationFrame = frame;
    surface->rotation = rotation;
    surface->scale = scale;
    surface->meshSurface = surfaceIndex;
    surface->instance = instance;
    surface->projectedShadow = projectedShadow;
    surface->lightPosition = lightPosition;
    surface->entity = entity;
    surface->position = position;
    surface->pass = pass;
    surface->fullBright = fullBright;
    surface->alpha = alpha;
    surface->shader = shader;
    // The mask pass sorts under its own group in place of its shader's. The instance is part of
    // the key in both cases, as are alpha and pass.
    if (pass == 3)
        surface->setSortKey(SortShadowSetup, shader->id, instance, alpha, pass);
    else
        surface->setSortKey(int(shader->sort), shader->id, instance, alpha, pass);
    renderSurfaces.push_back(surface);
}

// ---- Matrices ----

Matrix4x4 RenderQueue::setModelMatrix(const Vector3& p, const Matrix3x3& rotation) const
{
    // Row vectors multiply from the left, so the placement acts first and the view second.
    return Matrix4x4::multiply(placement(p, rotation), view.getViewMatrix());
}

Matrix4x4 RenderQueue::setProjectedShadowMatrix(const Vector3& p, const Matrix3x3& rotation,
                                                const Vector3& light) const
{
    Plane ground;
    // These three points share height 0.1, so the shadow falls on a level plane there, whatever
    // the ground below. The light must be given in the same space as p, because flattening comes
    // after placement and before the view.
    ground.buildFromPoints(Vector3(1.0f, 0.0f, 0.1f), Vector3(0.0f, 0.0f, 0.1f), Vector3(0.0f, 1.0f, 0.1f));
    Matrix4x4 flatten;
    GraphicsRenderer::buildShadowProjection(light, ground, flatten);
    return Matrix4x4::multiply(Matrix4x4::multiply(placement(p, rotation), flatten), view.getViewMatrix());
}

void RenderQueue::drawWireCube(const Position3& position, float halfSize, const Color& color)
{
    const Vector3 c = batch.toCameraSpace(position);
    // Bits 0, 1 and 2 of the corner number choose the sides of x, y and z: corner 5, binary 101,
    // lies at +x, -y, +z. The loops below start an edge from the corner whose bit is clear, which
    // yields the 12 edges once and not twice.
    auto corner = [&](int i) {
        return Vector3(c.x + ((i & 1) ? halfSize : -halfSize), c.y + ((i & 2) ? halfSize : -halfSize),
                       c.z + ((i & 4) ? halfSize : -halfSize));
    };
    // Each edge joins two corners that differ in one axis bit.
    for (int i = 0; i < 8; ++i)
        for (int bit = 1; bit < 8; bit <<= 1)
            if (!(i & bit))
                flat.draw3DLine(corner(i), corner(i | bit), 1.0f, color, 0xffff);
}

// ---- Geometry ----

float RenderQueue::getModelDetail(const ModelResource& model, const MeshSurface& surface,
                                  const Shader* shader) const
{
    (void)surface;
    float factor = modelDetail.isValid(false) ? modelDetail.getFloat() : 1.0f;
    // This half detail replaces the user's setting for the plain projected shadow in mode 3; the
    // model's own limits still apply after it.
    if (settings.getShadowMode() == 3 && shader &&
        shader == findShader(resources.get(StandardResources::ProjectedShadow)))
        factor = 0.5f;
    factor = std::min(factor, model.maxModelDetail);
    // The minimum is applied last and so wins: a factor of 0.5 on a model with minimum 0.7 ends at
    // 0.7.
    return std::max(factor, model.minModelDetail);
}

// ---- The static cache of single-surface models ----

bool RenderQueue::canUseModelCache(const ModelResource& model, float scale) const
{
    // The scale must match exactly, since the kept positions have already been multiplied by it.
    return switchOn(drawModel, true) && !model.renderCache.indices.empty() && model.renderCache.scale == scale;
}

bool RenderQueue::canCacheModel(const ModelResource& model, const MeshResource& mesh) const
{
    // The cache records no surface number, so it can serve at most one surface. Once filled it is
    // not stored again here, and a draw at another scale goes through skinning.
    return mesh.getNumSurfaces() <= 1 && model.renderCache.indices.empty();
}

// Copies the tail of the batch into the model. firstIndex and base must be the batch's index and
// vertex counts from just before the surface was skinned, and nothing may have been added after
// it.
void RenderQueue::storeModelCache(ModelResource& model, int firstIndex, int base, float scale)
{
    ModelRenderCache& kept = model.renderCache;
    // Kept from vertex 0, so that it serves a batch at any vertex count.
    kept.indices.assign(batch.batchIndices.begin() + firstIndex, batch.batchIndices.end());
    // A batch that held 100 vertices stored this surface's vertex 3 as 103; it is kept as 3.
    for (int& index : kept.indices)
        index -= base;
    kept.positions.assign(batch.batchPositions.begin() + base, batch.batchPositions.end());
    // Needs normals for the whole tail, which is why addModelGeometry requests them for a
    // cacheable model even if the shader does not.
    kept.normals.assign(batch.batchNormals.begin() + base, batch.batchNormals.end());
    kept.texCoords.clear();
    for (size_t i = size_t(base); i < batch.batchTexCoords.size(); ++i)
        kept.texCoords.push_back(Vector2(batch.batchTexCoords[i].u, batch.batchTexCoords[i].v));
    kept.scale = scale;
}

void RenderQueue::addCachedModelGeometry(const ModelResource& model, bool normalsWanted)
{
    const ModelRenderCache& kept = model.renderCache;
    // Read before the positions are appended, because the indices have to count from the old end.
    const int base = batch.getVertexCount();
    for (int index : kept.indices)
        batch.batchIndices.push_back(index + base);
    for (size_t i = 0; i < kept.positions.size(); ++i) {
        batch.batchPositions.push_back(kept.positions[i]);
        batch.batchTexCoords.push_back(TexCoords{kept.texCoords[i].x, kept.texCoords[i].y});
    }
    if (normalsWanted) {
        // Surfaces added without normals leave this array at another length than the positions.
        // Sizing it to base first makes normal i belong to vertex i again.
        batch.batchNormals.resize(size_t(base));
        batch.batchNormals.insert(batch.batchNormals.end(), kept.normals.begin(), kept.normals.end());
    }
}

// Appends one surface to the batch, from the model's cache if it fits and otherwise by posing and
// skinning. The checks come before the pose because pose and skinSurface index bones and frames
// without testing them.
void RenderQueue::addModelGeometry(EntityClient* entity, ModelResource* model, int animation, float frame,
                                   float scale, int meshSurface, int instance, bool normalsWanted,
                                   const Shader* shader)
{
    if (!model)
        return;
    // With model drawing off the instance is still posed, so the skeleton lines can be shown
    // alone.
    const bool drawing = switchOn(drawModel, true);
    if (canUseModelCache(*model, scale)) {
        batch.batchEntity = entity;
        addCachedModelGeometry(*model, normalsWanted);
        return;
    }

    const SkeletonResource* skeleton = model->getSkeleton();
    const MeshResource* mesh = model->getMesh();
    const Animation* played = model->getAnimation(animation);
    const AnimationResource* current = played ? played->getAnimationResource() : nullptr;
    const MeshSurface* surface = mesh ? mesh->getSurface(meshSurface) : nullptr;
    if (!skeleton || !surface || !current)
        return;
    const int bones = skeleton->getNumBones();
    // pose reads the animation at the skeleton's bone numbers, so the counts must agree.
    if (bones != current->getNumBones()) {
        reportModelOnce(model, formatString("Number of bones mismatch: model - %s, anim - %s",
                                            fileNameOf(*skeleton).c_str(), fileNameOf(*current).c_str()));
        return;
    }
    // The mesh reader knows its weights' bones only as not negative.
    if (mesh->getHighestBone() >= bones) {
        // Bones count from 0: a skeleton of 30 takes weights up to bone 29.
        reportModelOnce(model, formatString("Mesh weights name bone %d beyond the skeleton: mesh - %s, skeleton - %s",
                                            mesh->getHighestBone(), fileNameOf(*mesh).c_str(),
                                            fileNameOf(*skeleton).c_str()));
        return;
    }
    // clampFrame would return frame 0, which an empty animation lacks.
    if (current->getNumFrames() <= 0)
        return;

    batch.batchEntity = entity;
    const int whole = static_cast<int>(frame);
    // Frame 7.25 splits into 7 and 0.25, and the pose lies a quarter of the way from frame 6 to
    // frame 7. The blend thus trails the frame number by one.
    const float t = frame - static_cast<float>(whole);
    const PoseSource now{current, clampFrame(*current, whole)};
    // If neither branch below finds an earlier pose, both ends are equal and the blend has no
    // effect.
    PoseSource before = now;
    if (frame - 1.0f >= 0.0f) {
        before.frame = clampFrame(*current, whole - 1);
    } else if (entity && entity->getPreviousAnimation() != -1) {
        // The first frame of a new animation blends from where the last one was left.
        const Animation* last = model->getAnimation(entity->getPreviousAnimation());
        const AnimationResource* left = last ? last->getAnimationResource() : nullptr;
        // The animation left behind must pass the same tests as the current one, since pose reads
        // both for every bone.
        if (left && left->getNumFrames() > 0 && left->getNumBones() == bones)
            before = {left, clampFrame(*left, static_cast<int>(entity->getPreviousAnimationTime()))};
    }
    // Other surfaces and passes of the instance come here too and receive the bones its first call
    // made.
    const BoneCache* posed = skinning.pose(instance, *skeleton, before, now, t);
    if (!posed)
        return;

    if (drawing) {
        const int total = surface->numVertices;
        int keep = total;
        // A negative offset means no collapse map, so the surface keeps all its vertices.
        if (surface->collapseOffset >= 0) {
            const float factor = getModelDetail(*model, *surface, shader);
            // Rounded up: half of 75 vertices keeps 38. At least one stays, and a factor above 1
            // cannot exceed the total.
            keep = std::max(1, std::min(total, static_cast<int>(std::ceil(factor * float(total)))));
        }
        const bool cacheable = canCacheModel(*model, *mesh);
        // Both counts are taken before skinning, so they mark where this surface begins for the
        // scaling and the cache.
        const int firstIndex = static_cast<int>(batch.batchIndices.size());
        const int base = batch.getVertexCount();
        skinning.skinSurface(batch, *mesh, *surface, posed, keep, normalsWanted || cacheable);
        // The bones stay unscaled because surfaces share them. Starting at base spares earlier
        // surfaces in the batch, and normals need no change from a uniform scale.
        if (scale != 1.0f)
            for (size_t i = size_t(base); i < batch.batchPositions.size(); ++i)
                batch.batchPositions[i] *= scale;
        // Reduced geometry is not kept, as later draws from the cache do not look at the detail
        // factor.
        if (cacheable && keep == total)
            storeModelCache(*model, firstIndex, base, scale);
    }

    if (switchOn(showSkel, false)) {
        const Color lineColor = getPaletteColor(0);
        for (int b = 0; b < bones; ++b) {
            const int parent = skeleton->getBoneParent(b);
            // A root has no parent to draw a line to. The ends are scaled here to match the
            // skinned positions.
            if (parent >= 0)
                flat.draw3DLine(posed[b].position * scale, posed[parent].position * scale, 1.0f, lineColor,
                                0xffff);
        }
    }
}
