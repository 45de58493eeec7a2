// The client object's screen projection and picking: world positions to the
// 640x480 screen and back, centred on the local player, in the camera's
// top-down or perspective view; the entities' selection rectangles and the
// entity under a screen point.
//
// An entity's box comes from its "SelectSize", or else from its running
// animation's bounds; without either it has no box. A ground item's box
// does not yet follow its visible model's tag transform.
#include <algorithm>
#include <cmath>

#include "client/Client.h"
#include "assets/Model.h"
#include "client/entities/EntityClient.h"
#include "platform/InputSystem.h"
#include "rules/GameRules.h"

namespace {

const float screenWidth = 640.0f;
const float screenHeight = 480.0f;
const float screenCentreX = 320.0f;
const float screenCentreY = 240.0f;
// The aspect the 640x480 screen is laid out for.
const float normalAspect = 1.3333334f;
// Wider than this, the top-down view corrects its horizontal scale.
const float wideAspect = 1.4f;
// The top-down view turns the world by 45 degrees.
const float cos45 = 0.70710678f;
// An empty rectangle: its minimum beyond its maximum, so nothing lies in it.
const float emptyBox = 10000.0f;
const float singularLimit = 0.001f;
const int pickedEntities = EntityClient::firstLocalIndex;

// What one projection reads of the camera, the interface and the player,
// read once for a whole pass over the entities.
struct ScreenFrame {
    bool perspective = false;
    // 1 when the zoom is not applied.
    float zoom = 1.0f;
    // The aspect correction G, the widescreen factor K (1 when it does not
    // apply) and the pitch factor F.
    float aspectCorrection = 1.0f;
    float widescreen = 1.0f;
    float pitch = 1.0f;
    // The top-down turn, zoom and factors folded into one scale per axis,
    // so that a point costs no division.
    float turnedX = cos45;
    float turnedY = cos45;
    float heightScale = 1.0f;
    Position origin;
    Matrix4x4 view;
    Matrix4x4 projection;
};

ScreenFrame makeFrame(Client& client, bool zoom, bool forceTopDown)
{
    ClientCamera& camera = client.getCamera();
    ScreenFrame frame;
    frame.perspective = camera.isPerspectiveView() && !forceTopDown;
    frame.zoom = zoom ? camera.getZoom(forceTopDown) : 1.0f;
    const int height = camera.getScreenHeight();
    const float aspect =
        height > 0 ? static_cast<float>(camera.getScreenWidth()) / static_cast<float>(height) : normalAspect;
    frame.aspectCorrection = aspect > wideAspect ? aspect / normalAspect : 1.0f;
    frame.widescreen = client.getHooks().isWidescreenCentered() ? aspect / normalAspect : 1.0f;
    frame.pitch = camera.getPitchFactor();
    frame.turnedX = cos45 / frame.zoom / frame.aspectCorrection * frame.widescreen;
    frame.turnedY = cos45 / frame.zoom / frame.pitch;
    frame.heightScale = 1.0f / frame.pitch;
    frame.origin = client.getPlayerPosition();
    if (frame.perspective) {
        frame.view = camera.getViewMatrix();
        frame.projection = camera.getProjectionMatrix(camera.getZoom(false));
    }
    return frame;
}

// offset: from the player's position, with the height in z.
Vector2 project(const ScreenFrame& frame, const Vector3& offset)
{
    if (!frame.perspective) {
        // Turned 45 degrees clockwise.
        return Vector2(screenCentreX + (offset.x + offset.y) * frame.turnedX,
                       screenCentreY - (offset.y - offset.x) * frame.turnedY - offset.z * frame.heightScale);
    }
    const Vector4 point(frame.origin.x + offset.x, frame.origin.y + offset.y, offset.z, 1.0f);
    const Vector4 clip =
        frame.projection.multiplyVectorTransposed(frame.view.multiplyVectorTransposed(point));
    const float h = 0.5f * clip.x / clip.w * frame.widescreen;
    return Vector2((h + 0.5f) * screenWidth, (0.5f - 0.5f * clip.y / clip.w) * screenHeight);
}

Vector3 offsetFrom(const ScreenFrame& frame, const Position3& position)
{
    const Vector3 offset = position - Position3(frame.origin);
    return Vector3(offset.x, offset.y, position.z);
}

bool isCulled(const ClientCamera& camera, const EntityClient& entity)
{
    return camera.isModelCulled(entity.getModelHandle(), entity.getPosition(), entity.getCurrentAnimation(),
                                entity.getAnimationTime(), entity.getScale()) ||
           camera.isBehindCamera(entity.getPosition());
}

// The selection rectangle; false when the entity has none on the screen.
bool entityBox(const ScreenFrame& frame, const ClientCamera& camera, const EntityClient& entity,
               Vector2& topLeft, Vector2& bottomRight)
{
    topLeft = Vector2(emptyBox, emptyBox);
    bottomRight = Vector2(-emptyBox, -emptyBox);
    // The box's eight corners about the entity's place, height in z.
    Vector3 corners[8];
    if (entity.selectSize.x == 0.0f && entity.selectSize.y == 0.0f) {
        // Without a size of its own, the running animation's bounds at its
        // frame, scaled and turned as the model is drawn.
        const ModelResource* model = entity.getModelHandle().isEmpty() ? nullptr : entity.getModel();
        const Animation* running = model ? model->getAnimation(entity.getCurrentAnimation()) : nullptr;
        const AnimationResource* animation = running ? running->getAnimationResource() : nullptr;
        if (!animation)
            return false;
        const int frameIndex = static_cast<int>(entity.getAnimationTime());
        const float scale = entity.getScale() * entity.selectSizeMult;
        const Vector3 low = animation->getFrameBoundsMin(frameIndex) * scale;
        const Vector3 high = animation->getFrameBoundsMax(frameIndex) * scale;
        const Matrix3x3 turn = entity.getOrientationMatrix();
        for (int corner = 0; corner < 8; ++corner)
            corners[corner] = turn.multiplyVectorTransposed(Vector3(corner & 1 ? high.x : low.x,
                                                                    corner & 2 ? high.y : low.y,
                                                                    corner & 4 ? high.z : low.z));
    } else {
        const float halfWidth = entity.selectSize.x * 0.5f;
        const float top = entity.selectSize.y * 0.5f * frame.pitch;
        for (int corner = 0; corner < 8; ++corner)
            corners[corner] = Vector3(corner & 1 ? halfWidth : -halfWidth, corner & 2 ? halfWidth : -halfWidth,
                                      corner & 4 ? top : 0.0f);
    }
    Vector3 boxLow = corners[0], boxHigh = corners[0];
    for (const Vector3& c : corners) {
        boxLow = Vector3(std::min(boxLow.x, c.x), std::min(boxLow.y, c.y), std::min(boxLow.z, c.z));
        boxHigh = Vector3(std::max(boxHigh.x, c.x), std::max(boxHigh.y, c.y), std::max(boxHigh.z, c.z));
    }
    const Position3 at(entity.getPosition());
    if (camera.isBoxCulled(at + boxLow, at + boxHigh)) {
        topLeft = bottomRight = Vector2(emptyBox, emptyBox);
        return false;
    }
    const Vector3 centre = offsetFrom(frame, at);
    Vector2 low = topLeft, high = bottomRight;
    for (const Vector3& offset : corners) {
        const Vector2 point = project(frame, centre + offset);
        low.x = std::min(low.x, point.x);
        low.y = std::min(low.y, point.y);
        high.x = std::max(high.x, point.x);
        high.y = std::max(high.y, point.y);
    }
    topLeft = low;
    bottomRight = high;
    const float minimum = gGameRules ? gGameRules->minSelectionSize : 0.0f;
    const float width = bottomRight.x - topLeft.x;
    if (width < minimum) {
        topLeft.x -= (minimum - width) * 0.5f;
        bottomRight.x += (minimum - width) * 0.5f;
    }
    const float height = bottomRight.y - topLeft.y;
    if (height < minimum) {
        topLeft.y -= (minimum - height) * 0.5f;
        bottomRight.y += (minimum - height) * 0.5f;
    }
    return true;
}

float squaredDistanceToCentre(float x, float y, const Vector2& topLeft, const Vector2& bottomRight)
{
    const float dx = x - (topLeft.x + bottomRight.x) * 0.5f;
    const float dy = y - (topLeft.y + bottomRight.y) * 0.5f;
    return dx * dx + dy * dy;
}

// The interface's setting, bound on first use (the interface owns it).
bool readSetting(UserVarRef& setting, const char* name, const char* defaultText)
{
    if (!setting.isValid(false))
        setting.setup(name, defaultText);
    return setting.isValid(false) ? setting.getBool() : String(defaultText) != "0";
}

} // namespace

void Client::setCamera(ClientCamera* value)
{
    camera = value ? value : &standInCamera;
}

Vector2 Client::worldToScreen(const Position& position, bool zoom, bool forceTopDown)
{
    if (camera->isPerspectiveView() && !forceTopDown)
        return worldToScreen3D(Position3(position), zoom);
    const ScreenFrame frame = makeFrame(*this, zoom, forceTopDown);
    const Vector2 offset = position - frame.origin;
    return project(frame, Vector3(offset.x, offset.y, 0.0f));
}

Vector2 Client::worldToScreen3D(const Position3& position, bool zoom)
{
    const ScreenFrame frame = makeFrame(*this, zoom, false);
    return project(frame, offsetFrom(frame, position));
}

Vector2 Client::screenToWorldOffset(float x, float y, bool zoom, bool forceTopDown)
{
    const ScreenFrame frame = makeFrame(*this, zoom, forceTopDown);
    if (!frame.perspective) {
        Vector2 v((x - screenCentreX) / frame.widescreen, screenCentreY - y);
        v.x = v.x / frame.pitch * frame.aspectCorrection;
        const float length = v.length();
        // Turned back 45 degrees counter-clockwise.
        v = Vector2((v.x - v.y) * cos45, (v.x + v.y) * cos45);
        v.normalize();
        return v * (length * frame.pitch * frame.zoom);
    }
    const Matrix4x4 inverse = Matrix4x4::multiply(frame.view, frame.projection).getInverse(singularLimit);
    const float screenX = (x - screenCentreX) / frame.widescreen + screenCentreX;
    const CameraViewport viewport = camera->getViewport();
    const float nx =
        2.0f * ((screenX / screenWidth) * viewport.width - viewport.left) / viewport.width - 1.0f;
    const float ny =
        2.0f * (viewport.height - (y / screenHeight) * viewport.height - viewport.top) / viewport.height -
        1.0f;
    const Vector4 nearPoint = inverse.multiplyVectorTransposed(Vector4(nx, ny, -1.0f, 1.0f));
    const Vector4 farPoint = inverse.multiplyVectorTransposed(Vector4(nx, ny, 1.0f, 1.0f));
    if (nearPoint.w == 0.0f || farPoint.w == 0.0f)
        return Vector2();
    Vector3 direction(farPoint.x / farPoint.w - nearPoint.x / nearPoint.w,
                      farPoint.y / farPoint.w - nearPoint.y / nearPoint.w,
                      farPoint.z / farPoint.w - nearPoint.z / nearPoint.w);
    direction.normalize();
    // A ray level with the ground never meets it.
    if (direction.z == 0.0f)
        return Vector2();
    const Vector3 eye = camera->getEyePosition();
    const Vector3 ground = eye + direction * (eye.z / -direction.z);
    return Vector2(ground.x - frame.origin.x, ground.y - frame.origin.y);
}

Position Client::screenToWorld(float x, float y, bool forceTopDown)
{
    return screenToWorldFrom(x, y, getPlayerPosition(), true, forceTopDown);
}

Position Client::screenToWorldFrom(float x, float y, const Position& base, bool zoom, bool forceTopDown)
{
    Position result(base);
    result += screenToWorldOffset(x, y, zoom, forceTopDown);
    return result;
}

bool Client::getEntityScreenBox(const EntityClient& entity, Vector2& topLeft, Vector2& bottomRight)
{
    return entityBox(makeFrame(*this, true, false), *camera, entity, topLeft, bottomRight);
}

EntityClient* Client::pickEntityAt(float x, float y, const EntityClient* skip, bool deadTargets)
{
    if (!gameStarted)
        return nullptr;
    if (player && deadTargets)
        deadTargets = player->hasLearnedSkillNeedingDeadBody();
    const bool petsClickable = readSetting(canClickOnPets, "ui_canClickOnPets", "1");
    const bool itemsByTextOnly = readSetting(pickupItemsOnlyByText, "ui_pickupItemsOnlyByText", "0");
    const bool skipsPlayer = skip && player && skip == player->getEntity();
    const int playerIndex = gameLink->getPlayerEntityIndex();
    const ScreenFrame frame = makeFrame(*this, true, false);

    EntityClient* best = nullptr;
    float bestWeight = 0.0f;
    float bestDistance = 0.0f;
    for (int index = 0; index < pickedEntities; ++index) {
        EntityClient* entity = gameLink->getEntity(index);
        if (!entity || entity == skip || (skipsPlayer && index == playerIndex))
            continue;
        if ((!petsClickable && entity->isPet()) ||
            (entity->isDead() && (!deadTargets || !entity->isMonsterType())))
            continue;
        if (entity->getCursorType(true, 0, false) == 0 || (itemsByTextOnly && entity->isGroundItem()) ||
            isCulled(*camera, *entity))
            continue;
        Vector2 topLeft, bottomRight;
        if (!entityBox(frame, *camera, *entity, topLeft, bottomRight) || x < topLeft.x || x > bottomRight.x ||
            y < topLeft.y || y > bottomRight.y)
            continue;
        const float weight = entity->getGroundItemAlpha();
        if (weight <= 0.0f)
            continue;
        const float distance = squaredDistanceToCentre(x, y, topLeft, bottomRight);
        if (best) {
            // Under a ground item a planet, and under a planet a ground
            // item, compete by distance alone.
            float counted = weight;
            if (best->isPlanet() && entity->isGroundItem())
                counted = 1.0f;
            else if (best->isGroundItem() && entity->isPlanet())
                counted = 0.75f;
            if (counted < bestWeight || (counted == bestWeight && distance >= bestDistance))
                continue;
        }
        best = entity;
        bestWeight = weight;
        bestDistance = distance;
    }
    return best;
}

EntityClient* Client::pickNearestAttackable(float x, float y, bool skipProjectiles)
{
    if (!gameStarted)
        return nullptr;
    const ScreenFrame frame = makeFrame(*this, true, false);
    EntityClient* best = nullptr;
    float bestDistance = 0.0f;
    for (int index = 0; index < pickedEntities; ++index) {
        EntityClient* entity = gameLink->getEntity(index);
        if (!entity || entity->getCursorType(true, 0, false) != 2 ||
            (skipProjectiles && entity->isProjectile()) || isCulled(*camera, *entity))
            continue;
        // Without a box the rectangle's centre is a screen corner, not
        // where the entity is.
        Vector2 topLeft, bottomRight;
        if (!entityBox(frame, *camera, *entity, topLeft, bottomRight))
            continue;
        const float distance = squaredDistanceToCentre(x, y, topLeft, bottomRight);
        if (!best || distance < bestDistance) {
            best = entity;
            bestDistance = distance;
        }
    }
    return best;
}

void Client::updateHighlightedEntity()
{
    int x = 0, y = 0;
    if (!gInputSystem) {
        highlightedEntity = -1;
        return;
    }
    gInputSystem->getMousePosition(x, y);
    const EntityClient* picked = pickEntityAt(static_cast<float>(x), static_cast<float>(y),
                                              player ? player->getPickingExclusion() : nullptr, true);
    highlightedEntity = picked ? picked->getEntityNumber() : -1;
}
