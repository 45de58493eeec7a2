/*
 * Shows a 3D model, with further models attached to it, inside a 2D menu. Keywords fill the fields
 * first; addedToMenu then creates one entity for the model and one for each attachment slot, using
 * the lights, scales and entity number read so far. Each update applies the user variables that
 * changed, advances the entities and then starts timed animations. Drawing sets the camera, puts
 * the widget's own lights in place if it has some, draws the queued surfaces and returns to 2D for
 * whatever is drawn next.
 */
#include "ui/widgets/UIModelWidget.h"

#include <cmath>

#include "assets/Model.h"
#include "assets/Skin.h"
#include "client/entities/EntityClient.h"
#include "core/FileSystem.h"
#include "core/Matrix3x3.h"
#include "core/RandomGenerator.h"
#include "core/Tokenizer.h"
#include "render/GraphicsRenderer.h"
#include "render/LightingSystem.h"
#include "render/effects/EffectSystem.h"

namespace {

// The eye's place relative to what it looks at: the renderer's standard
// one, or the same formula before a renderer exists.
Vector3 standardCameraOffset()
{
    if (GraphicsRenderer* renderer = graphicsRenderer())
        return renderer->camera().defaultOffset;
    // The fallback looks down at 45 degrees along a ground diagonal. ground becomes (-0.707,
    // 0.707), direction becomes (-0.5, 0.5, -0.707) after the division by the square root of 2,
    // and the offset ends as (500, -500, 707), which is 1000 units long.
    Vector3 ground(-1.0f, 1.0f, 0.0f);
    ground = ground / std::sqrt(2.0f);
    Vector3 direction(ground.x, ground.y, -1.0f);
    direction = direction / std::sqrt(direction.x * direction.x + direction.y * direction.y + 1.0f);
    return direction * -1000.0f;
}

// Index keywords test their index as unsigned: a negative one is outside.
bool isSlot(int index)
{
    // As unsigned, -1 turns into the largest number, so one comparison rejects both ends.
    return static_cast<unsigned>(index) < static_cast<unsigned>(UIModelWidget::attachmentCount);
}

String modelPath(const String& name)
{
    return FileSystem::prependDirectory("Models", name);
}

} // namespace

UIModelWidget::UIModelWidget()
{
    // The camera is fixed on the place the model starts from. An "offset" keyword later moves
    // modelPosition but not the camera, which is how the model comes to stand beside the middle of
    // the view.
    cameraTarget = modelPosition;
    cameraEye = modelPosition + standardCameraOffset();
    for (int i = 0; i < attachmentCount; ++i) {
        // -1 stands for no attachment point, and drawScene leaves such a slot out.
        attachmentTagIndexes[i] = -1;
        attachmentScales[i] = 1.0f;
    }
}

UIModelWidget::~UIModelWidget()
{
    // The widget owns the entities made in addedToMenu, so a pointer taken from getAttachment must
    // not be used after this.
    delete entity;
    for (EntityClient*& slot : attachments)
        delete slot;
}

EntityClient* UIModelWidget::getAttachment(int slot) const
{
    return isSlot(slot) ? attachments[slot] : nullptr;
}

int UIModelWidget::getAttachmentTagIndex(int slot) const
{
    return isSlot(slot) ? attachmentTagIndexes[slot] : -1;
}

// ---- Keywords ----

bool UIModelWidget::parseParm(const String& keyword, Tokenizer& tokens)
{
    auto is = [&keyword](const char* name) { return keyword.compareNoCase(name) == 0; };
    // Takes two tokens, the variable's name and its default text. They go into locals first
    // because C++ does not fix the order in which function arguments are evaluated, and the two
    // could be swapped.
    auto bind = [&tokens](UserVarRef& ref) {
        const String name = tokens.readString(false);
        const String defaultText = tokens.readString(false);
        ref.setup(name, defaultText);
    };
    if (is("zoom")) {
        zoom = tokens.readFloat(false);
    } else if (is("modelUserVar")) {
        bind(modelUserVar);
    } else if (is("skinUserVar")) {
        bind(skinUserVar);
    } else if (is("scaleUserVar")) {
        bind(scaleUserVar);
    } else if (is("angleUserVar")) {
        bind(angleUserVar);
    } else if (is("attachmentUserVar")) {
        // Name and default text are read before the index is tested, so an index outside the slots
        // still uses up its tokens.
        const int index = tokens.readInt(false);
        const String name = tokens.readString(false);
        const String defaultText = tokens.readString(false);
        if (isSlot(index))
            attachmentUserVars[index].setup(name, defaultText);
    } else if (is("attachmentTag")) {
        const int index = tokens.readInt(false);
        if (isSlot(index))
            attachmentTags[index] = tokens.readString(false);
    } else if (is("attachmentScale")) {
        const int index = tokens.readInt(false);
        if (isSlot(index))
            attachmentScales[index] = tokens.readFloat(false);
    } else if (is("clearBackground")) {
        clearBackground = tokens.readBool(false);
    } else if (is("clearDepth")) {
        clearDepth = tokens.readBool(false);
    } else if (is("drawEffects")) {
        drawEffects = tokens.readBool(false);
    } else if (is("addLight")) {
        // Lights are given relative to the model and made absolute at once, so an "offset" has to
        // come before the lights that should move with it. After an offset of (20, 0), a light at
        // (10, 5) lands 30 along x from the model's starting place.
        const Vector2 at = tokens.readVector2();
        const Color color = getColorByName(tokens.readString(false));
        const float radius = tokens.readFloat(false);
        addLight(Vector2(at.x + modelPosition.x, at.y + modelPosition.y), color, radius);
    } else if (is("offset")) {
        const Vector2 by = tokens.readVector2();
        modelPosition += Vector3(by.x, by.y, 0.0f);
    } else if (is("actionAnim")) {
        // Takes four tokens: the shortest and longest wait, then the variable's name and default
        // text.
        actionAnimMinTime = tokens.readFloat(false);
        actionAnimMaxTime = tokens.readFloat(false);
        bind(actionAnimUserVar);
    } else if (is("changeAnimTime")) {
        changeAnimMinTime = tokens.readFloat(false);
        changeAnimMaxTime = tokens.readFloat(false);
    } else if (is("changeAnim")) {
        // Name and loop flag are added at the same index of two arrays, which runChangeAnimation
        // relies on.
        changeAnimNames.push_back(tokens.readString(false));
        changeAnimLoops.push_back(tokens.readBool(false));
    } else if (is("entnum")) {
        entityIndex = tokens.readInt(false);
    } else {
        return UIWidget::parseParm(keyword, tokens);
    }
    return false;
}

void UIModelWidget::addLight(const Vector2& position, const Color& color, float radius)
{
    MWLight light;
    light.lightPosition = position;
    light.lightColor = color;
    light.lightRadius = radius;
    lights.push_back(light);
    hasLights = true;
}

void UIModelWidget::updateOrientation()
{
    // The variable replaces only the yaw; pitch and roll come from their own fields. While it is
    // not valid, the last yaw stands.
    if (angleUserVar.isValid(false))
        yaw = angleUserVar.getFloat();
    if (!entity)
        return;
    Matrix3x3 orientation;
    orientation.setFromAngles(yaw, pitch, roll);
    entity->setOrientationMatrix(orientation);
}

// ---- Set-up ----

void UIModelWidget::addedToMenu()
{
    // Keeps a second call from replacing the entities, which would leak the first ones.
    if (entity)
        return;
    const Position ground(modelPosition);
    entity = new EntityClient;
    entity->setEntityNumber(entityIndex);
    entity->setPosition(ground);
    entity->setLight(Color(1.0f, 1.0f, 1.0f), 0.0f);
    // hasLights is taken as it stands now: a light added later does not change the drawFlag of
    // entities already made.
    entity->drawFlag = !hasLights;
    for (int i = 0; i < attachmentCount; ++i) {
        EntityClient* slot = new EntityClient;
        slot->setPosition(ground);
        slot->drawFlag = !hasLights;
        slot->setScale(attachmentScales[i]);
        attachments[i] = slot;
        attachmentTagIndexes[i] = -1;
    }
    updateOrientation();
    actionAnimTimer.setManaged();
    changeAnimTimer.setManaged();
}

// ---- Per frame ----

void UIModelWidget::applyModel()
{
    // An unchanged name ends here, so the model is set once per change and not once per frame.
    if (!modelUserVar.isValid(false) || modelUserVar.getString() == modelName)
        return;
    modelName = modelUserVar.getString();
    if (!modelName.empty()) {
        if (entity)
            entity->setModel(modelName);
        // The entity takes the bare name, while this handle is requested with the path under
        // "Models". It serves the tag lookup below.
        if (gResourceSystem)
            gResourceSystem->requestResource(modelPath(modelName), modelHandle);
    } else {
        if (entity)
            entity->unloadModel();
        modelHandle.clear();
    }
    // The old indexes belong to the previous model. They are reset first, so that without a new
    // model the attachments are left out of the drawing instead of using points that no longer
    // apply.
    for (int& index : attachmentTagIndexes)
        index = -1;
    // Attachment points are looked up by name only here, never per frame.
    if (modelHandle.isEmpty() || !gResourceSystem)
        return;
    if (const auto* model = dynamic_cast<ModelResource*>(gResourceSystem->getResource(modelHandle)))
        for (int i = 0; i < attachmentCount; ++i)
            attachmentTagIndexes[i] = model->getTagIndex(attachmentTags[i]);
}

void UIModelWidget::applySkin()
{
    if (!skinUserVar.isValid(false) || skinUserVar.getString() == skinName)
        return;
    skinName = skinUserVar.getString();
    if (!skinName.empty() && gResourceSystem)
        gResourceSystem->requestResource(skinName, skinHandle);
    else
        skinHandle.clear();
    if (skinHandle.isEmpty() || !gResourceSystem || !entity)
        return;
    // The cast gives null for a resource that is no Skin, and the entity then keeps the skin it
    // had.
    if (const auto* skin = dynamic_cast<Skin*>(gResourceSystem->getResource(skinHandle)))
        entity->setSkinOverride(skin);
}

void UIModelWidget::applyScale()
{
    if (!scaleUserVar.isValid(false))
        return;
    const float value = scaleUserVar.getFloat();
    // A value that is no number never equals the last one.
    if (value == scale)
        return;
    scale = value;
    if (entity)
        entity->setScale(scale);
    // A slot's own scale is multiplied by the shared one: 0.5 from "attachmentScale" and a
    // variable of 2 give 1. The stored slot scales stay as they were, so repeated changes do not
    // build up.
    for (int i = 0; i < attachmentCount; ++i)
        if (attachments[i])
            attachments[i]->setScale(attachmentScales[i] * scale);
}

// Handles one variable per slot and acts only when its text differs from the name last applied.
// The slot's place is not set here, because drawScene puts it at its tag.
void UIModelWidget::applyAttachments()
{
    for (int i = 0; i < attachmentCount; ++i) {
        UserVarRef& ref = attachmentUserVars[i];
        if (!ref.isValid(false) || ref.getString() == attachmentNames[i])
            continue;
        attachmentNames[i] = ref.getString();
        EntityClient* slot = attachments[i];
        if (!slot)
            continue;
        if (!attachmentNames[i].empty()) {
            slot->setModel(attachmentNames[i]);
            slot->playAnimation("idle", 6, AnimationEndStop, false, false);
        } else {
            slot->unloadModel();
        }
    }
}

void UIModelWidget::runActionAnimation()
{
    // Starts the first wait, and is skipped when the longest wait is 0. With 5 and 10 as limits
    // the wait is a random time between them.
    if (actionAnimMaxTime > 0.0f && !actionAnimTimer.isActive())
        actionAnimTimer.start(randomRange(actionAnimMinTime, actionAnimMaxTime, 0));
    if (!entity || !actionAnimTimer.isDone())
        return;
    // The next wait begins before the name is looked at, so an empty name skips only this turn.
    actionAnimTimer.start(randomRange(actionAnimMinTime, actionAnimMaxTime, 0));
    const String name = actionAnimUserVar.isValid(false) ? actionAnimUserVar.getString() : String();
    if (!name.empty())
        entity->playAnimation(name, 9, AnimationEndStop, false, false);
}

void UIModelWidget::runChangeAnimation()
{
    if (changeAnimMaxTime > 0.0f && !changeAnimTimer.isActive())
        changeAnimTimer.start(randomRange(changeAnimMinTime, changeAnimMaxTime, 0));
    if (!entity || !changeAnimTimer.isDone())
        return;
    changeAnimTimer.start(randomRange(changeAnimMinTime, changeAnimMaxTime, 0));
    if (changeAnimNames.empty())
        return;
    const size_t pick = static_cast<size_t>(randomInt(static_cast<int>(changeAnimNames.size()), 0));
    // The same pick reads both arrays, so an animation loops or stops as its own keyword said.
    const int endMode = changeAnimLoops[pick] ? AnimationEndLoop : AnimationEndStop;
    entity->playAnimation(changeAnimNames[pick], 2, endMode, true, false);
}

// The variables are applied before think, so the entities advance with this frame's model, scale
// and angle. Timed animations are started after it, and so are first advanced by the next update.
void UIModelWidget::update(float elapsedSeconds)
{
    actionAnimTimer.update(elapsedSeconds);
    changeAnimTimer.update(elapsedSeconds);
    applyModel();
    applySkin();
    applyScale();
    applyAttachments();
    updateOrientation();
    if (entity) {
        entity->stopFadeIn();
        entity->think(elapsedSeconds);
    }
    for (EntityClient* slot : attachments)
        if (slot)
            slot->think(elapsedSeconds);
    runActionAnimation();
    runChangeAnimation();
}

// ---- Drawing ----

void UIModelWidget::draw()
{
    // drawScene does not test visibility itself, so a direct call to it draws a hidden widget too.
    if (!isVisible(false))
        return;
    drawScene();
}

void UIModelWidget::drawScene()
{
    GraphicsRenderer* renderer = graphicsRenderer();
    if (!renderer)
        return;
    InterfaceSpace& space = renderer->interfaceSpace();
    // The view widens with a wide window. An interface stretched across
    // that window (not centred in it) is wider still, so the model's place
    // beside the screen's centre is widened by the same factor, or it would
    // not stand on its panel.
    Position3 target = cameraTarget;
    Position3 eye = cameraEye;
    const float wide = space.getWidescreenFactor();
    if (wide > 1.0f && !renderer->renderSettings().isWidescreenCentered()) {
        // The cross product with the upward axis gives the sideways direction of the view. If the
        // model stands 30 to the side and the factor is 1.25, the shift is 30 * -0.25 = -7.5,
        // which leaves the model 37.5 from the new target, or 30 * 1.25. Target and eye move by
        // the same amount, so the direction of the view does not change.
        Vector3 right = crossProduct(cameraTarget - cameraEye, Vector3(0.0f, 0.0f, 1.0f));
        right.normalize();
        const Vector3 shift = right * ((modelPosition - cameraTarget).dot(right) * (1.0f - wide));
        target += shift;
        eye += shift;
    }
    renderer->camera().setCamera(Position(target), eye, zoom, true);
    // The full clear wins when both flags are set.
    if (clearBackground)
        space.clearBuffers();
    else if (clearDepth)
        space.clearDepthBuffer();
    RenderQueueSeam& queue = renderer->renderQueue();
    // Drops what was queued earlier, so that it is not drawn again with this widget's camera.
    queue.clearRenderSurfaces();
    const bool ownLights = hasLights && gLightingSystem;
    if (ownLights) {
        // Saving here and restoring at the end hang on the same flag, so they stay paired. The
        // saved lights come back only after the queue has been drawn.
        gLightingSystem->saveLights();
        gLightingSystem->clearLights(true);
        // A model is lit either at its own place (level -1) or, with the
        // plain lighting, at its x and y on the local player's level; while
        // a game runs the lights stand on both, or the preview is dark.
        const int playerLevel = renderer->renderSettings().hooks().getPlayerPosition().level;
        for (const MWLight& light : lights) {
            gLightingSystem->addLight(Position(-1, light.lightPosition), light.lightColor, light.lightRadius, 0,
                                      true);
            // At level -1 the call above already covers the player, and a second one would add the
            // same light twice.
            if (playerLevel != -1)
                gLightingSystem->addLight(Position(playerLevel, light.lightPosition), light.lightColor,
                                          light.lightRadius, 0, true);
        }
    }
    if (entity) {
        entity->draw();
        for (int i = 0; i < attachmentCount; ++i) {
            if (attachmentTagIndexes[i] == -1 || !attachments[i])
                continue;
            Position3 at(modelPosition);
            Matrix3x3 orientation;
            // The transform is asked for anew at each draw, so the attachment follows the entity
            // as it turns.
            entity->getTagTransform(attachmentTagIndexes[i], at, orientation);
            attachments[i]->drawAt(at, orientation);
        }
    }
    if (drawEffects && gEffectSystem)
        gEffectSystem->draw();
    queue.drawRenderSurfaces(true);
    space.begin2D();
    space.set2DRenderState();
    if (ownLights)
        gLightingSystem->restoreLights();
}

// ---- Shown and hidden ----

void UIModelWidget::onShow(bool firstTime)
{
    UIWidget::onShow(firstTime);
    // Takes back the zero that onHide sets, for the model and its attachments alike.
    if (entity)
        entity->setParticleAlpha(1.0f);
    for (EntityClient* slot : attachments)
        if (slot)
            slot->setParticleAlpha(1.0f);
}

void UIModelWidget::onHide()
{
    UIWidget::onHide();
    if (entity) {
        // Goes back to a looping idle, so that an action animation is not left running for the
        // next showing. The think call that follows passes no time.
        entity->playAnimation("idle", 2, AnimationEndLoop, true, false);
        entity->setParticleAlpha(0.0f);
        entity->think(0.0f);
    }
    for (EntityClient* slot : attachments)
        if (slot)
            slot->setParticleAlpha(0.0f);
}

bool UIModelWidget::usingEffects()
{
    // A hidden widget does not count, even with drawEffects on.
    return drawEffects && isVisible(false);
}
