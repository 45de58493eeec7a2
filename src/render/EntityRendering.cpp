/*
 * Serves the entity code's drawing requests by forwarding each to the part of the renderer that
 * handles it. Models, skin-slot surfaces and billboards are added to the render queue, while
 * lines, text and flat quads go to the 2D, line and text drawing. Two things are kept between
 * calls: surface masks, one slot per entity number, whose addresses the queue receives, and ground
 * decal shaders, loaded on first use and kept by name. Missing models, meshes or animations end a
 * request early with a neutral result such as -1 or 0.
 */
#include "render/EntityRendering.h"

#include "assets/Animation.h"
#include "assets/Mesh.h"
#include "assets/Model.h"
#include "assets/ResourceManager.h"
#include "client/entities/EntityClient.h"
#include "render/GraphicsRenderer.h"
#include "render/LightingSystem.h"
#include "render/ShaderLoading.h"
#include "render/TextureUsage.h"

namespace {

// A particle that turns its face to the camera.
const int facingCamera = 0;

// Null for an empty handle, before the resource system exists, or when the handle names a resource
// of another type; callers test for null instead of checking these cases themselves.
ModelResource* modelOf(const ResourceHandle& handle)
{
    if (handle.isEmpty() || !gResourceSystem)
        return nullptr;
    return dynamic_cast<ModelResource*>(gResourceSystem->getResource(handle));
}

} // namespace

const Array<bool>* EntityRendering::surfaceMask(const EntityClient* entity, const BitArray* bits)
{
    if (!bits || bits->empty())
        return nullptr;
    // Sized once and not again, so the mask addresses handed to the queue stay valid. The extra
    // slot is for draws without a usable entity number.
    if (masks.empty())
        masks.resize(static_cast<size_t>(EntityClient::tableSize) + 1);
    const int number = entity ? entity->getEntityNumber() : -1;
    // Slot 0 is shared by null entities and numbers outside the table; entity 5 uses slot 6. The
    // slot is overwritten on the next call for it, so a returned pointer shows the latest bits.
    const size_t slot = number >= 0 && number < EntityClient::tableSize ? static_cast<size_t>(number) + 1 : 0;
    Array<bool>& out = masks[slot];
    out.assign(bits->begin(), bits->end());
    return &out;
}

int EntityRendering::addModelRenderSurfaces(const ModelDraw& draw)
{
    // -1 tells the caller that nothing was queued; otherwise the queue's own result is passed on.
    // A draw without a shader sends the empty handle.
    if (!draw.model)
        return -1;
    return renderer.renderQueue().addModelRenderSurfaces(
        draw.entity, *draw.model, draw.skin, draw.animation, draw.animationTime, draw.position,
        draw.orientation, draw.scale, draw.drawFlag, draw.alpha, draw.shadowPass, draw.lightingPosition,
        draw.shader ? *draw.shader : emptyHandle(), surfaceMask(draw.entity, draw.surfaces));
}

void EntityRendering::addSkinSlotRenderSurfaces(const ModelDraw& draw, int skinSlot, int instance)
{
    const ModelResource* model = draw.model ? modelOf(*draw.model) : nullptr;
    const MeshResource* mesh = model ? model->getMesh() : nullptr;
    if (!mesh)
        return;
    const ResourceHandle& shader = draw.shader ? *draw.shader : emptyHandle();
    // One skin slot may match several mesh surfaces, or none. The queue is given the surface's
    // index in the mesh, not its surfaceId, and draw.surfaces is not consulted here.
    const Array<MeshSurface>& surfaces = mesh->getSurfaces();
    for (size_t i = 0; i < surfaces.size(); ++i)
        if (surfaces[i].surfaceId == skinSlot)
            renderer.renderQueue().addModelSurface(
                draw.entity, *draw.model, draw.skin, draw.animation, draw.animationTime, draw.position,
                draw.orientation, draw.scale, draw.drawFlag, draw.alpha, draw.shadowPass,
                draw.lightingPosition, shader, static_cast<int>(i), instance, 0);
}

int EntityRendering::getShadowMode()
{
    return renderer.renderSettings().getShadowMode();
}

float EntityRendering::getModelHeight(const EntityClient& entity)
{
    const ModelResource* model = modelOf(entity.getModelHandle());
    const Animation* animation = model ? model->getAnimation(entity.getCurrentAnimation()) : nullptr;
    const AnimationResource* bounds = animation ? animation->getAnimationResource() : nullptr;
    if (!bounds)
        return 0.0f;
    const int frame = static_cast<int>(entity.getAnimationTime());
    return bounds->getFrameBoundsMax(frame).z * entity.getScale();
}

const ResourceHandle& EntityRendering::getStandardTexture(int kind)
{
    return *renderer.standardResources().getStandardTexture(kind);
}

const ResourceHandle& EntityRendering::getRarityShader(int rarity)
{
    return *renderer.standardResources().getGlowTexture(rarity);
}

const ResourceHandle& EntityRendering::getOutlineTexture(int colorIndex, bool planet, bool starbase)
{
    return *renderer.standardResources().getOutlineTexture(colorIndex, planet, starbase);
}

void EntityRendering::drawShadowBlob(const ResourceHandle& texture, const Position3& position, float size,
                                     const Color& color, float alpha)
{
    renderer.draw2D().addGroundQuad(texture, position, size, color, alpha);
}

void EntityRendering::addBillboard(const ResourceHandle& texture, const Position3& position, float size,
                                   const Color& color, float alpha)
{
    if (texture.isEmpty())
        return;
    renderer.renderQueue().addParticleRenderSurface(position, 0.0f, size, size, color, alpha, texture, 0.0f,
                                                    facingCamera, nullptr);
}

void EntityRendering::drawGroundDecal(const String& shaderName, const Position& position, float size,
                                      const Color& color, float alpha)
{
    // The entry is made first and the shader loaded straight into it, which is sound because map
    // elements do not move. A name is loaded once until releaseResources, even if the load leaves
    // the handle empty.
    auto found = decals.find(shaderName);
    if (found == decals.end()) {
        found = decals.emplace(shaderName, ResourceHandle()).first;
        loadShaderResource(shaderName, int(TextureUsage::TransparentEffect), found->second);
    }
    renderer.draw2D().addGroundQuad(found->second, Position3(position), size, color, alpha);
}

void EntityRendering::drawLine(const Position3& from, const Position3& to, const Color& color,
                               bool depthWrites)
{
    GLStateCache& cache = renderer.stateCache();
    // The depth write flag has to be set before the line is issued. The world end points are
    // brought into camera space first, since draw3DLine draws with the camera's matrices.
    cache.setDepthWrite(depthWrites);
    VertexBatch& batch = renderer.vertexBatch();
    renderer.draw2D().draw3DLine(batch.toCameraSpace(from), batch.toCameraSpace(to), 1.0f, color,
                                 Draw2D::SolidLine);
}

void EntityRendering::draw2DQuad(const ResourceHandle& shader, float x1, float y1, float x2, float y2,
                                 const Color& color, float alpha)
{
    renderer.draw2D().draw2DQuad(shader, x1, y1, x2, y2, color, alpha, false, false, false, false);
}

void EntityRendering::drawText(const ResourceHandle& font, const String& text, float x, float y,
                               const Color& color, float alpha, bool centred)
{
    TextDrawing& drawing = renderer.textDrawing();
    if (centred) {
        float width = 0.0f;
        float height = 0.0f;
        drawing.getTextSize(font, text, width, height);
        // x was the middle of the text and becomes its left edge: 80 units wide at 320 starts at
        // 280.
        x -= width * 0.5f;
    }
    drawing.drawText(font, text, x, y, color, false, alpha, 0.0f);
}

float EntityRendering::getTextHeight(const ResourceHandle& font, const String& text)
{
    float width = 0.0f;
    float height = 0.0f;
    renderer.textDrawing().getTextSize(font, text, width, height);
    return height;
}

void EntityRendering::addEntityLight(const EntityClient& entity, bool force)
{
    if (gLightingSystem)
        gLightingSystem->addEntityLight(&entity, force);
}

Position3 EntityRendering::getLightingPosition(const Position& position)
{
    return LightingSystem::getShadowLightPosition(position);
}
