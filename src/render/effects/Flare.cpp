/*
 * Reads flare files into image lists and once a frame turns them into queued particle surfaces.
 * load() hands the bytes to parse(), which builds one FlareImage per "flare" entry and requests
 * its shader. draw() walks the entity slots through a FlareView, so the drawing itself touches
 * neither client nor renderer directly. The first flare that passes the tests clears the queue and
 * sets the camera up; later ones add to the same queue, which is drawn once at the end.
 */
#include "render/effects/Flare.h"

#include "assets/ResourceManager.h"
#include "client/Client.h"
#include "client/entities/EntityClient.h"
#include "core/LogSystem.h"
#include "core/Tokenizer.h"
#include "render/GraphicsRenderer.h"
#include "render/RenderQueueSeam.h"
#include "render/TextureUsage.h"
#include "render/shader/ShaderManager.h"

// ---- The frame as the pass sees it ----

bool FlareView::shouldDrawFlares()
{
    GraphicsRenderer* renderer = graphicsRenderer();
    return renderer && renderer->renderSettings().shouldDrawFlares();
}

EntityClient* FlareView::getEntity(int index)
{
    return gClient ? gClient->getEntity(index, false) : nullptr;
}

bool FlareView::isCulled(const Position3& point)
{
    GraphicsRenderer* renderer = graphicsRenderer();
    // Without a renderer the point counts as culled, so the pass draws nothing.
    if (!renderer)
        return true;
    const Camera& camera = renderer->camera();
    return camera.isSphereCulled(camera.toCameraSpace(point), 1.0f);
}

void FlareView::resetCamera(Position3& eye, Position3& target)
{
    GraphicsRenderer* renderer = graphicsRenderer();
    if (!renderer)
        return;
    Camera& camera = renderer->camera();
    camera.setGameCamera(camera.getZoom(false), false, false);
    eye = camera.getEye();
    target = Position3(camera.getTarget());
}

RenderQueueSeam* FlareView::getRenderQueue()
{
    GraphicsRenderer* renderer = graphicsRenderer();
    return renderer ? &renderer->renderQueue() : nullptr;
}

// ---- The file ----

Flare::~Flare()
{
    // The flare owns its images; parse() allocates them with new.
    for (FlareImage* image : images)
        delete image;
}

Flare* Flare::load(const String& name, const unsigned char* data, int length)
{
    auto* flare = new Flare();
    flare->setKeepsFileData(false);
    Tokenizer tokenizer;
    // Null data or a length of 0 or less becomes an empty buffer, which gives a flare without
    // images.
    tokenizer.setBuffer(data, data && length > 0 ? length : 0, false);
    flare->parse(tokenizer, name);
    return flare;
}

void Flare::parse(Tokenizer& tokenizer, const String& name)
{
    String token;
    // Only the keyword may be on a new line (true); the values after it are read with false and
    // belong to the keyword's line, in the fixed order texture, position, size, alpha, colour
    // name.
    while (tokenizer.readToken(token, true)) {
        if (token.compareNoCase("flare") != 0) {
            logError(formatString("Unknown lensflare parm %s in %s\n", token.c_str(), name.c_str()));
            continue;
        }
        auto* image = new FlareImage();
        const String texture = tokenizer.readString(false);
        image->position = tokenizer.readFloat(false);
        image->size = tokenizer.readFloat(false);
        image->alpha = tokenizer.readFloat(false);
        image->color = getColorByName(tokenizer.readString(false));
        // Without a texture name or a shader manager the image is still kept, with its shader
        // handle left empty.
        if (!texture.empty() && gShaderManager)
            gShaderManager->loadShader(texture, image->shader, static_cast<int>(TextureUsage::TransparentEffect));
        images.push_back(image);
    }
}

// ---- The pass ----

void Flare::draw()
{
    FlareView frame;
    draw(frame);
}

void Flare::draw(FlareView& view)
{
    if (!view.shouldDrawFlares() || !gResourceSystem)
        return;
    RenderQueueSeam* queue = nullptr;
    bool found = false;
    Position3 eye(-1, Vector3());
    Position3 target(-1, Vector3());
    for (int index = 0; index < entitySlots; ++index) {
        const EntityClient* entity = view.getEntity(index);
        if (!entity || entity->lensflare.isEmpty())
            continue;
        Color light;
        float falloff = 0.0f;
        entity->getLight(light, falloff);
        // Written as a negation so that a falloff that is not a number is skipped too.
        if (!(falloff > 0.0f))
            continue;
        // The pass's own reference while it reads the flare.
        const ResourceHandle held(entity->lensflare);
        const auto* flare = dynamic_cast<const Flare*>(gResourceSystem->getResource(held));
        if (!flare)
            continue;
        const Position3 ground(entity->getPosition());
        if (view.isCulled(ground))
            continue;
        // Done once, at the first visible flare, so a frame without one leaves queue and camera
        // untouched. Clearing again later would drop the images already queued.
        if (!found) {
            found = true;
            queue = view.getRenderQueue();
            if (queue)
                queue->clearRenderSurfaces();
            view.resetCamera(eye, target);
        }
        if (!queue)
            continue;
        const float distance = (eye - ground).length();
        Vector3 axis = target - eye;
        axis.normalize();
        // The line runs from the entity to the point on the view axis equally far from the eye.
        // With the eye at 0, the axis along z and an entity at (3, 0, 4), distance is 5 and line
        // is (-3, 0, 1): position 0.5 lands at (1.5, 0, 4.5), position 2 at (-3, 0, 6).
        const Vector3 line = (eye + axis * distance) - ground;
        for (const FlareImage* image : flare->images)
            queue->addParticleRenderSurface(ground + line * image->position, 0.0f, image->size, image->size,
                                            image->color, image->alpha, image->shader, 0.0f, 0, nullptr);
    }
    if (found && queue)
        queue->drawRenderSurfaces(true);
}
