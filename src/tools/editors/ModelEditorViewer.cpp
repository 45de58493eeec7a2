/*
 * Shows a model and an attachment in a small scene of its own, with camera and animation controls.
 * init makes the two entities; until then the controls that need them do nothing. The follow
 * methods give an entity its new model and request the resource, which may arrive later, so
 * getModelResource can still be null after a change. stepAnimation just moves the index;
 * selectAnimation starts that animation and sets the frame count that frame stepping wraps on.
 * draw sets the camera, empties the render queue, lets the entities draw and then draws the queue.
 */
#include "tools/editors/ModelEditorViewer.h"

#include <cmath>

#include "assets/Model.h"
#include "client/entities/EntityClient.h"
#include "core/Angles.h"
#include "core/Color.h"
#include "core/FileSystem.h"
#include "render/GraphicsRenderer.h"
#include "render/LightingSystem.h"
#include "render/effects/EffectSystem.h"

namespace {

// Without a renderer the offset is worked out: the direction normalizes to about (-0.5, 0.5,
// -0.71), and times -1000 gives an eye about (500, -500, 707) from the target.
Vector3 standardCameraOffset()
{
    if (GraphicsRenderer* renderer = graphicsRenderer())
        return renderer->camera().defaultOffset;
    Vector3 direction(-1.0f / std::sqrt(2.0f), 1.0f / std::sqrt(2.0f), -1.0f);
    direction.normalize();
    return direction * -1000.0f;
}

// The handle follows the text: requested when not empty, else released.
void requestModel(const String& text, ResourceHandle& handle)
{
    if (text.empty() || !gResourceSystem) {
        handle.clear();
        return;
    }
    gResourceSystem->requestResource(FileSystem::prependDirectory("Models", text), handle);
}

} // namespace

ModelEditorViewer::ModelEditorViewer()
{
    orientation.setFromAngles(6.0f, 0.0f, 0.0f);
}

// Deleting null does nothing, so this also holds when init has not run.
ModelEditorViewer::~ModelEditorViewer()
{
    delete model;
    delete attachment;
}

// May run again: the camera goes back to its start, while entities that exist are kept as they
// are.
void ModelEditorViewer::init()
{
    cameraTarget = Position3(-1, Vector3(1000.0f, 1000.0f, 0.0f));
    cameraEye = cameraTarget + standardCameraOffset();
    // Goes over the addresses of the two members, so that the new entities are stored in the
    // members and not in copies.
    for (EntityClient** entity : {&model, &attachment}) {
        if (*entity)
            continue;
        *entity = new EntityClient;
        (*entity)->setPosition(Position(cameraTarget));
        (*entity)->setOrientationMatrix(orientation);
        (*entity)->stopFadeIn();
    }
}

ModelResource* ModelEditorViewer::getModelResource() const
{
    if (modelHandle.isEmpty() || !gResourceSystem)
        return nullptr;
    // The cast gives null for a resource of another type as well as for a missing one, so callers
    // have one case to test.
    return dynamic_cast<ModelResource*>(gResourceSystem->getResource(modelHandle));
}

// Cheap to call with the same text, as the comparison ends it. True means that the text changed,
// not that the model is loaded; changing to "" also returns true.
bool ModelEditorViewer::followModel(const String& text)
{
    if (text == modelName)
        return false;
    modelName = text;
    if (model)
        model->setModel(text);
    requestModel(text, modelHandle);
    return true;
}

void ModelEditorViewer::followAttachment(const String& text)
{
    if (text == attachmentName)
        return;
    attachmentName = text;
    requestModel(text, attachmentHandle);
    if (!attachment)
        return;
    attachment->setModel(text);
    attachment->playAnimation("idle", 6, AnimationEndStop, false, false);
}

// ---- View ----

void ModelEditorViewer::zoomBy(float step)
{
    // At a zoom of 0.12, a step of -0.05 gives 0.07, which is raised to the minimum of 0.1.
    zoom = std::min(maxZoom, std::max(minZoom, zoom + step));
}

// Moves the point looked at and leaves the eye where it is, so the view direction tilts slightly
// too; getCameraRows takes this into account.
void ModelEditorViewer::shift(float height)
{
    cameraTarget.z += height;
}

// The angles are read back from the forward row and the yaw is added: the starting 6 degrees and a
// turn of 10 give 16. The attachment is left out because draw gives it the tag's orientation.
void ModelEditorViewer::turn(float degrees)
{
    const Angles angles = vectorToAngles(orientation[0]);
    orientation.setFromAngles(angles.yaw + degrees, angles.pitch, 0.0f);
    if (model)
        model->setOrientationMatrix(orientation);
}

float ModelEditorViewer::scaleAttachment(float step)
{
    attachmentModelScale += step;
    if (attachment)
        attachment->setScale(attachmentModelScale);
    return attachmentModelScale;
}

// Worked out from target and eye at the time of the call, so it holds after a shift. Roll is zero,
// which keeps the left row level.
void ModelEditorViewer::getCameraRows(Vector3& forward, Vector3& left) const
{
    const Vector3 look(cameraTarget.x - cameraEye.x, cameraTarget.y - cameraEye.y, cameraTarget.z - cameraEye.z);
    const Angles angles = vectorToAngles(look);
    Matrix3x3 rotation;
    rotation.setFromAngles(angles.yaw, angles.pitch, 0.0f);
    forward = rotation[0];
    left = rotation[1];
}

// ---- Animation ----

void ModelEditorViewer::startSelected(int endMode)
{
    if (model)
        model->playAnimation(animationIndex, animationPriority, endMode, true, false);
}

String ModelEditorViewer::selectAnimation()
{
    // Cleared before the checks, so that the count of the previous animation does not outlive a
    // failed selection.
    frameCount = 0;
    ModelResource* resource = getModelResource();
    Animation* animation = resource ? resource->getAnimation(animationIndex) : nullptr;
    if (!animation)
        return String();
    frameCount = animation->getNumFrames();
    startSelected(AnimationEndLoop);
    return animation->name;
}

bool ModelEditorViewer::stepAnimation(int step)
{
    ModelResource* resource = getModelResource();
    if (!resource)
        return false;
    const int count = resource->getNumAnimations();
    // With 5 animations, a step of 1 from index 4 gives 0, and a step of -1 from 0 gives 4. Steps
    // beyond the ends are not carried over: they land on the first or last animation.
    animationIndex += step;
    if (animationIndex < 0)
        animationIndex = count - 1;
    else if (animationIndex >= count)
        animationIndex = 0;
    return true;
}

// Normally lifts the freeze alone, so the animation goes on from where stop held it. After
// playOnceNow the animation was started with the hold mode, so it must be started again to loop.
void ModelEditorViewer::play()
{
    if (!model)
        return;
    model->setAnimationFrozen(false);
    if (playOnce) {
        playOnce = false;
        startSelected(AnimationEndLoop);
    }
}

void ModelEditorViewer::playOnceNow()
{
    if (!model)
        return;
    // Remembered for play, which then knows that a looping start is needed.
    playOnce = true;
    model->setAnimationFrozen(false);
    model->stopAnimation(model->getCurrentAnimationName());
    startSelected(AnimationEndHold);
}

void ModelEditorViewer::stop()
{
    // Freezes the animation without ending it, which keeps its time for play and for the frame
    // steps.
    if (model)
        model->setAnimationFrozen(true);
}

void ModelEditorViewer::nextFrame()
{
    if (!model)
        return;
    // Steps to whole frames: with 10 frames, a time of 3.7 goes to 4, and 9.2 gives 10, which is
    // past the end and becomes 0.
    const int k = static_cast<int>(std::floor(model->getAnimationTime())) + 1;
    model->setAnimationTime(static_cast<float>(k < frameCount ? k : 0));
}

void ModelEditorViewer::previousFrame()
{
    if (!model)
        return;
    // The counterpart of nextFrame: 3.7 goes to 2, and 0.4 gives -1, which becomes 9 when there
    // are 10 frames.
    int k = static_cast<int>(std::floor(model->getAnimationTime())) - 1;
    if (k < 0)
        k = frameCount - 1;
    model->setAnimationTime(static_cast<float>(k));
}

int ModelEditorViewer::getFrame() const
{
    return model ? static_cast<int>(model->getAnimationTime()) : 0;
}

void ModelEditorViewer::think(float dt)
{
    if (model)
        model->think(dt);
    if (attachment)
        attachment->think(dt);
}

// ---- Drawing ----

void ModelEditorViewer::draw(int tag, bool showTags, bool showAttachment)
{
    GraphicsRenderer* renderer = graphicsRenderer();
    if (!renderer)
        return;
    // The camera looks at a point on the ground: the raised or lowered
    // point is slid along the view ray to the ground, eye and all, which
    // the orthographic view shows the same.
    Position3 target = cameraTarget;
    // Working on copies keeps the slide out of the members; otherwise shifts would be lost and the
    // eye would drift from frame to frame.
    Position3 eye = cameraEye;
    const Vector3 look(target.x - eye.x, target.y - eye.y, target.z - eye.z);
    // A level view has no crossing with the ground and would divide by zero; a target at height 0
    // needs no slide.
    if (look.z != 0.0f && target.z != 0.0f) {
        // With a target at height 7 and a look of (-500, 500, -700), the factor is 0.01 and the
        // slide (-5, 5, -7), which brings the target to height 0.
        const Vector3 slide = look * (-target.z / look.z);
        target += slide;
        eye += slide;
    }
    renderer->camera().setCamera(Position(target), eye, zoom, true);
    renderer->interfaceSpace().clearBuffers();
    RenderQueueSeam& queue = renderer->renderQueue();
    // Empties the queue before the scene is drawn, so that surfaces queued earlier do not show up
    // in it.
    queue.clearRenderSurfaces();
    if (gLightingSystem) {
        // The lights are cleared on each draw before the scene's own is added; without that they
        // would pile up frame after frame.
        gLightingSystem->clearLights(false);
        gLightingSystem->addLight(Position(-1, Vector2(900.0f, 1000.0f)), Color(0), 50.0f, 0, false);
    }
    if (model)
        model->draw();
    if (tag != -1 && model) {
        Position3 at(cameraTarget);
        Matrix3x3 tagOrientation;
        model->getTagTransform(tag, at, tagOrientation);
        if (showTags)
            renderer->ownRenderQueue().drawWireCube(at, 0.5f, Color(0));
        // Uses the tag's place and rotation from this frame, so the attachment follows the
        // animated model, not the position given to it in init.
        if (showAttachment && attachment && hasAttachmentModel())
            attachment->drawAt(at, tagOrientation);
    }
    if (gEffectSystem)
        gEffectSystem->draw();
    // Must stay last: it draws what the steps above have put into the queue since it was emptied.
    queue.drawRenderSurfaces(true);
}
