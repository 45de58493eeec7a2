/*
 * Turns a target and an eye into GL matrices and tests what lies outside the view. setGameCamera
 * picks an offset from the target to the eye and hands over to setCamera, which stores both and
 * derives the rotation, the view matrix, the batch's camera and four side planes. The culling
 * tests read that stored state, so their answers belong to the latest placement, even when that
 * was a model preview's. registerUserVars has to come before placing, zooming and culling, which
 * read the user variables.
 */
#include "render/Camera.h"

#include <algorithm>
#include <cmath>

#include "assets/Animation.h"
#include "assets/Model.h"
#include "assets/ResourceManager.h"
#include "assets/Systems.h"
#include "client/Client.h"
#include "client/Systems.h"
#include "client/entities/EntityClient.h"
#include "core/Angles.h"
#include "core/String.h"
#include "render/GLApi.h"
#include "render/GLStateCache.h"
#include "render/InterfaceSpace.h"
#include "render/RenderQueueSeam.h"
#include "render/RenderSettings.h"
#include "render/VertexBatch.h"

namespace camera {

// The ground part of every view direction: the unit vector of (-1, 1), so
// the camera stands to the south-east of what it looks at.
const float groundX = -0.70710677f;
const float groundY = 0.70710677f;

// Distances ahead of the eye. The depth terms below follow from them and must change with them:
// -(2048 + 2) / (2048 - 2) = -1.001955 and -2 * 2048 * 2 / (2048 - 2) = -4.00391.
const float nearPlane = 2.0f;
const float farPlane = 2048.0f;
// The depth terms of a frustum with those planes.
const float depthScale = -1.001955f;
const float depthOffset = -4.00391f;

const float degreesToRadians = 3.14159265358979f / 180.0f;

// With groundX and groundY, a unit vector, -z is the tangent of the angle below the horizon: -1
// looks down at 45 degrees, -1.4 at about 54 and -0.7 at about 35.
Vector3 direction(float x, float y, float z)
{
    Vector3 d(x, y, z);
    d.normalize();
    return d;
}

// The bounds an animation file without its own gives; never destroyed,
// so it outlives every camera.
const AnimationResource& fallbackBounds()
{
    static const AnimationResource* none = new AnimationResource;
    return *none;
}

const AnimationResource& boundsOf(const Animation& animation)
{
    const AnimationResource* file = animation.getAnimationResource();
    return file ? *file : fallbackBounds();
}

// Bits 0, 1 and 2 of the corner number pick the maximum of x, y and z: corner 0 is min itself,
// corner 5 is (max.x, min.y, max.z).
Vector3 boxCorner(const Vector3& min, const Vector3& max, int corner)
{
    return Vector3(corner & 1 ? max.x : min.x, corner & 2 ? max.y : min.y, corner & 4 ? max.z : min.z);
}

// Null for an empty handle, when there is no resource system, or when the resource is not a model;
// the pointer overloads deal with that null.
ModelResource* modelOf(const ResourceHandle& handle)
{
    if (handle.isEmpty() || !gResourceSystem)
        return nullptr;
    return dynamic_cast<ModelResource*>(gResourceSystem->getResource(handle));
}

} // namespace camera

Camera::Camera(const GLApi& gl, GLStateCache& cache, InterfaceSpace& space, RenderSettings& settings,
               VertexBatch& batch, RenderQueueSeam& queue)
    : gl(gl), cache(cache), space(space), settings(settings), batch(batch), queue(&queue)
{
    using camera::direction;
    // Directions run from the eye to the target, so offsets multiply by a negative distance. This
    // one is (-0.5, 0.5, -0.7071), which puts the eye at (500, -500, 707.1) from the target.
    defaultDirection = direction(camera::groundX, camera::groundY, -1.0f);
    defaultOffset = defaultDirection * -1000.0f;
    overheadDirection = direction(camera::groundX, camera::groundY, -100.0f);
    overheadOffset = overheadDirection * -1000.0f;
    farDirection = direction(camera::groundX, camera::groundY, -1.4f);
    farOffset = farDirection * -700.0f;
    closeDirection = direction(camera::groundX, camera::groundY, -0.7f);
    closeOffset = closeDirection * -400.0f;
    orthoScale = defaultDirection.length() / -defaultDirection.z;

    // The world's axes (x east, y north, z up) to GL's view axes.
    axisMatrix = Matrix4x4(Vector4(0.0f, 0.0f, -1.0f, 0.0f), Vector4(-1.0f, 0.0f, 0.0f, 0.0f),
                           Vector4(0.0f, 1.0f, 0.0f, 0.0f), Vector4(0.0f, 0.0f, 0.0f, 1.0f));
    viewRotation.setIdentity();
    viewMatrix.setIdentity();
    projectionMatrix.setIdentity();
}

void Camera::registerUserVars()
{
    zoomVar.setup("zoom", "1.0");
    zoomMin.setup("zoomMin", "0.6");
    zoomMax.setup("zoomMax", "1.4");
    overheadView.setup("r_overheadView", "0");
    followView.setup("r_followView", "0");
    perspectiveView.setup("r_perspectiveView", "0");
    fov.setup("r_fov", "60.0");
    viewCloseDist.setup("r_viewCloseDist", "400.0");
    viewCloseZ.setup("r_viewCloseZ", "0.7");
    viewFarDist.setup("r_viewFarDist", "700.0");
    viewFarZ.setup("r_viewFarZ", "1.4");
    cullModels.setup("r_CullModels", "1");
    cullTiles.setup("r_CullTiles", "1");
}

float Camera::widescreenFactor() const
{
    return space.getWidescreenFactor();
}

bool Camera::isPerspectiveView() const
{
    return perspectiveView.isValid(false) && perspectiveView.getBool();
}

Vector3 Camera::toCameraSpace(const Position3& position) const
{
    // The batch keeps the level the camera looks at.
    return batch.toCameraSpace(position);
}

// ---- Placing the camera ----

Vector3 Camera::chooseOffset(bool preview) const
{
    // The first case that applies wins: preview, follow, overhead, perspective, default. The
    // follow view needs a local player and otherwise falls through to the later cases.
    if (preview)
        return defaultOffset;
    const float t = settings.getZoomFraction();
    if (followView.getBool()) {
        if (const EntityClient* player = gClient ? gClient->getPlayerEntity() : nullptr) {
            const Vector3 facing = player->getOrientationMatrix()[0];
            const Vector3 farFollow = camera::direction(facing.x, facing.y, -1.4f) * -700.0f;
            const Vector3 closeFollow = camera::direction(facing.x, facing.y, -0.7f) * -400.0f;
            // A zoom fraction of 0 gives the close offset, 1 the far one and 0.5 the point
            // halfway.
            return closeFollow + (farFollow - closeFollow) * t;
        }
    }
    if (overheadView.getBool())
        return overheadOffset;
    if (perspectiveView.getBool())
        return closeOffset + (farOffset - closeOffset) * t;
    return defaultOffset;
}

void Camera::setGameCamera(float zoom, bool clearAfter, bool preview)
{
    Position3 at(gClient ? gClient->getPlayerPosition() : Position());
    at += shake;
    // The target moves with the shake once, the eye twice.
    const Position3 from = at + chooseOffset(preview) + shake;
    setCamera(Position(at), from, zoom, preview);
    // Clearing comes after setCamera, which turns depth writes on: GL does not clear the depth
    // buffer while they are off.
    if (clearAfter)
        space.clearBuffers();
}

void Camera::setCamera(const Position& targetPosition, const Position3& eyePosition, float zoom,
                       bool forceOrtho)
{
    target = targetPosition;
    eye = eyePosition;
    // With a negative level on either side the coordinates are used as given. Otherwise the eye
    // moves into the target's level frame, so that the two can be subtracted here and in
    // isBehindCamera.
    if (target.level >= 0 && eye.level >= 0) {
        eye.toLevelFrame(target.level);
        eye.level = target.level;
    }
    const Vector3 from(eye.x, eye.y, eye.z);
    const Angles angles = vectorToAngles(Vector3(target.x, target.y, 0.0f) - from);
    viewRotation.setFromAngles(angles.yaw, angles.pitch, 0.0f);

    // Row vectors: a point times the transposed rotation gives its
    // forward, left and up parts as seen from the eye.
    Matrix4x4 view;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            view.set(i, j, viewRotation.get(j, i));
    // Chosen so that the eye itself lands on the origin of view space.
    eyeTranslation = viewRotation.multiplyVector(from * -1.0f);
    view[3] = Vector4(eyeTranslation.x, eyeTranslation.y, eyeTranslation.z, 1.0f);
    // Forward, left and up become GL's -z, -x and +y: a point 10 ahead, 2 left and 3 up of the eye
    // ends at (-2, 3, -10).
    viewMatrix = Matrix4x4::multiply(view, axisMatrix);
    restoreViewMatrix();

    batch.camera.level = target.level;
    batch.camera.eye = from;
    batch.camera.rotation = viewRotation;

    // One flag picks both the projection and the planes, so culling and drawing use the same kind
    // of view.
    batch.camera.orthographic = !isPerspectiveView() || forceOrtho;
    if (batch.camera.orthographic) {
        setOrthoProjection(zoom);
        buildViewPlanes(true, zoom);
        // The orthographic projection scales the eye's x and y by positive
        // factors, so the screen area of a triangle follows these two.
        const Vector3 toScreenX(viewMatrix.get(0, 0), viewMatrix.get(1, 0), viewMatrix.get(2, 0));
        const Vector3 toScreenY(viewMatrix.get(0, 1), viewMatrix.get(1, 1), viewMatrix.get(2, 1));
        batch.camera.screenFacing = crossProduct(toScreenX, toScreenY);
    } else {
        setPerspectiveProjection(zoom);
        buildViewPlanes(false, zoom);
    }
    cache.setDepthWrite(true);
}

// Row-vector matrices written row by row already have the layout GL reads for column vectors, so
// nothing is transposed: the translation in row 3 lands in values 12 to 14.
void Camera::restoreViewMatrix()
{
    float values[16];
    for (int i = 0; i < 16; ++i)
        values[i] = viewMatrix.get(i / 4, i % 4);
    space.loadMatrix(GL_MODELVIEW, values);
}

void Camera::loadProjection(const Matrix4x4& projection)
{
    float values[16];
    for (int i = 0; i < 16; ++i)
        values[i] = projection.get(i / 4, i % 4);
    space.loadMatrix(GL_PROJECTION, values);
    if (gl.live)
        gl.matrixMode(GL_MODELVIEW);
}

void Camera::setOrthoProjection(float zoom)
{
    // At zoom 1 and a widescreen factor of 1 the view is 640 by 480 units; at zoom 1.4 the halves
    // are 448 and 336. buildViewPlanes repeats these formulas, and the two must stay equal.
    const float halfWidth = 320.0f * zoom * widescreenFactor();
    const float halfHeight = 240.0f * zoom;
    if (!gl.live)
        return;
    gl.matrixMode(GL_PROJECTION);
    gl.loadIdentity();
    gl.ortho(-halfWidth, halfWidth, -halfHeight, halfHeight, camera::nearPlane, camera::farPlane);
    gl.matrixMode(GL_MODELVIEW);
}

void Camera::setPerspectiveProjection(float zoom)
{
    // The offsets are refreshed after setGameCamera has chosen its own, so a changed distance or
    // slope moves the eye at the next placement.
    farDirection = camera::direction(camera::groundX, camera::groundY, -viewFarZ.getFloat());
    farOffset = farDirection * -viewFarDist.getFloat();
    closeDirection = camera::direction(camera::groundX, camera::groundY, -viewCloseZ.getFloat());
    closeOffset = closeDirection * -viewCloseDist.getFloat();
    buildPerspectiveMatrix(zoom, projectionMatrix);
    loadProjection(projectionMatrix);
}

void Camera::buildPerspectiveMatrix(float zoom, Matrix4x4& out) const
{
    const float field = fov.getFloat() * zoom * camera::degreesToRadians;
    // Reduces to 0.75 * tan(field / 2), for a 4 to 3 picture. A field of 60 degrees at zoom 1
    // gives ty = 0.433, and tx = 0.577 at a widescreen factor of 1.
    const float ty = std::tan(std::atan2(480.0f, 640.0f / std::tan(field / 2.0f)));
    const float tx = std::tan(field * widescreenFactor() / 2.0f);
    out = Matrix4x4();
    out.set(0, 0, 1.0f / tx);
    out.set(1, 1, 1.0f / ty);
    out.set(2, 2, camera::depthScale);
    // Makes w the distance ahead of the eye, -z. At the near plane, z = -2 gives a depth of -2
    // over a w of 2, so -1; the far plane gives 1.
    out.set(2, 3, -1.0f);
    out.set(3, 2, camera::depthOffset);
}

// Builds a perspective matrix whichever projection is loaded, and leaves GL and projectionMatrix
// alone.
Matrix4x4 Camera::getProjectionMatrix(float zoomFactor) const
{
    Matrix4x4 projection;
    buildPerspectiveMatrix(zoomFactor, projection);
    return projection;
}

void Camera::buildViewPlanes(bool ortho, float zoom)
{
    const Vector3 forward = viewRotation[0];
    const Vector3 left = viewRotation[1];
    const Vector3 up = viewRotation[2];
    const Vector3 from(eye.x, eye.y, eye.z);
    // Each plane's normal is the cross product of its two vectors and
    // points out of the view volume.
    if (ortho) {
        const float halfWidth = 320.0f * zoom * widescreenFactor();
        const float halfHeight = 240.0f * zoom;
        // Forward crossed with left is up, so the top plane faces upwards; the bottom plane swaps
        // the two vectors to face down.
        viewPlanes[0].buildFromVectors(forward, left, from + up * halfHeight);
        viewPlanes[1].buildFromVectors(left, forward, from - up * halfHeight);
        viewPlanes[2].buildFromVectors(up, forward, from + left * halfWidth);
        viewPlanes[3].buildFromVectors(forward, up, from - left * halfWidth);
        return;
    }
    const float field = fov.getFloat() * zoom * camera::degreesToRadians;
    const float across = field * widescreenFactor() / 2.0f;
    // At a field of 60 degrees the top and bottom planes open by 30 degrees, while the
    // projection's edge lies at about 23.4, so things just above or below the screen are kept.
    const float upward = field / 2.0f;
    const Vector3 towardsTop = forward * std::cos(upward) + up * std::sin(upward);
    const Vector3 towardsBottom = forward * std::cos(upward) - up * std::sin(upward);
    const Vector3 towardsLeft = forward * std::cos(across) + left * std::sin(across);
    const Vector3 towardsRight = forward * std::cos(across) - left * std::sin(across);
    viewPlanes[0].buildFromVectors(towardsTop, left, from);
    viewPlanes[1].buildFromVectors(left, towardsBottom, from);
    viewPlanes[2].buildFromVectors(up, towardsLeft, from);
    viewPlanes[3].buildFromVectors(towardsRight, up, from);
}

// ---- Zoom ----

float Camera::getZoom(bool stored) const
{
    // In the perspective view zoom moves the eye through chooseOffset instead of scaling the
    // picture, hence 1 here unless the stored value is asked for.
    if (!stored && isPerspectiveView())
        return 1.0f;
    return settings.zoom;
}

void Camera::setZoom(float value)
{
    const float low = std::min(1.0f, std::max(0.1f, zoomMin.getFloat()));
    zoomMin.setString(formatString("%f", low));
    const float high = std::min(3.0f, std::max(1.0f, zoomMax.getFloat()));
    zoomMax.setString(formatString("%f", high));
    // low is at most 1 and high at least 1, so the range cannot be reversed. With the default
    // limits of 0.6 and 1.4, a value of 2 becomes 1.4.
    const float zoom = std::min(high, std::max(low, value));
    zoomVar.setString(formatString("%f", zoom));
    settings.zoom = zoom;
}

void Camera::zoomIn()
{
    setZoom(zoomVar.getFloat() - zoomStep);
}

void Camera::zoomOut()
{
    setZoom(zoomVar.getFloat() + zoomStep);
}

// ---- Culling ----

bool Camera::isSphereCulled(const Vector3& centre, float radius) const
{
    // Normals point outwards, so a positive result means the whole sphere lies beyond that plane.
    // With a plane distance of 10 and a radius of 4, a dot product of 13 gives -1 and is kept, 15
    // gives 1 and is culled.
    for (const Plane& plane : viewPlanes)
        if (plane.normal.dot(centre) - plane.distance - radius > 0.0f)
            return true;
    return false;
}

bool Camera::isBoxCulledByPlanes(const Vector3& min, const Vector3& max) const
{
    for (const Plane& plane : viewPlanes)
        if (plane.cullBox(min, max))
            return true;
    return false;
}

float Camera::tileCullRadiusFor(float tileSize)
{
    // A tile of 16 gives a half of 8, a half diagonal of 11.31 and a radius of 12.45.
    const float half = tileSize / 2.0f;
    return 1.1f * std::sqrt(half * half + half * half);
}

bool Camera::isBoxCulled(const Vector3& min, const Vector3& max) const
{
    const int mode = cullTiles.getInt();
    if (mode == 0)
        return false;
    // The radius does not depend on the box passed in; until setTileCullRadius is called it is 0
    // and just the centre counts.
    if (mode == 1)
        return isSphereCulled((min + max) * 0.5f, tileCullRadius);
    return isBoxCulledByPlanes(min, max);
}

bool Camera::isBoxCulled(const Position3& min, const Position3& max) const
{
    return isBoxCulled(toCameraSpace(min), toCameraSpace(max));
}

bool Camera::isModelCulled(const ModelResource* model, const Position3& position, int animation,
                           float animationTime, float scale, const Matrix3x3* rotation) const
{
    if (cullModels.getInt() == 0)
        return false;
    // A missing model or animation counts as culled, but the r_CullModels test comes first and
    // answers false even for those.
    if (!model)
        return true;
    if (!model->cull)
        return false;
    const Animation* played = model->getAnimation(animation);
    if (!played)
        return true;
    const AnimationResource& bounds = camera::boundsOf(*played);
    // Truncated, so a time of 7.9 still uses the bounds of frame 7.
    const int frame = static_cast<int>(animationTime);
    const Vector3 min = bounds.getFrameBoundsMin(frame) * scale;
    const Vector3 max = bounds.getFrameBoundsMax(frame) * scale;
    const Vector3 at = toCameraSpace(position);
    if (isSphereCulled(at + (min + max) * 0.5f, bounds.getFrameRadius(frame) * scale))
        return true;
    // Without a rotation the sphere is the whole test.
    if (!rotation)
        return false;
    // Starts from corner 0, which is min, and widens over the other seven. The result is an
    // upright box round the turned one: a 4 by 4 base turned 45 degrees needs about 5.66 by 5.66.
    Vector3 low = at + rotation->multiplyVectorTransposed(min);
    Vector3 high = low;
    for (int corner = 1; corner < 8; ++corner) {
        const Vector3 p = at + rotation->multiplyVectorTransposed(camera::boxCorner(min, max, corner));
        low = Vector3(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
        high = Vector3(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
    }
    return isBoxCulledByPlanes(low, high);
}

bool Camera::isModelCulled(const ResourceHandle& model, const Position& position, int animation,
                           float animationTime, float scale) const
{
    return isModelCulled(camera::modelOf(model), Position3(position), animation, animationTime, scale,
                         nullptr);
}

bool Camera::isBehindCamera(const Position& position) const
{
    const Vector3 p = toCameraSpace(Position3(position));
    // Heights are dropped, so a steep view does not affect the answer. With the eye at (0, 0) and
    // the target at (0, 10), a point at (3, -1) is behind; one exactly sideways is not.
    Vector3 ahead(target.x - eye.x, target.y - eye.y, 0.0f);
    Vector3 towards(p.x - eye.x, p.y - eye.y, 0.0f);
    ahead.normalize();
    towards.normalize();
    return ahead.dot(towards) < 0.0f;
}

// ---- Screen bounds and previews ----

bool Camera::getModelScreenBounds(const ResourceHandle& handle, const Position3& position, int animation,
                                  float animationTime, float scale, Bounds2& out) const
{
    return getModelScreenBounds(camera::modelOf(handle), position, animation, animationTime, scale, out);
}

bool Camera::getModelScreenBounds(const ModelResource* model, const Position3& position, int animation,
                                  float animationTime, float scale, Bounds2& out) const
{
    const Animation* played = model ? model->getAnimation(animation) : nullptr;
    // On failure out is left untouched, so callers must check the result before they use it.
    if (!played || !gClient)
        return false;
    const AnimationResource& bounds = camera::boundsOf(*played);
    const int frame = static_cast<int>(animationTime);
    const Vector3 stretch(scale * model->inWayScale.x, scale * model->inWayScale.x,
                          scale * model->inWayScale.y);
    const Vector3 fileMin = bounds.getFrameBoundsMin(frame);
    const Vector3 fileMax = bounds.getFrameBoundsMax(frame);
    const Vector3 min(fileMin.x * stretch.x, fileMin.y * stretch.y, fileMin.z * stretch.z);
    const Vector3 max(fileMax.x * stretch.x, fileMax.y * stretch.y, fileMax.z * stretch.z);
    for (int corner = 0; corner < 8; ++corner) {
        const Vector2 screen = gClient->worldToScreen3D(position + camera::boxCorner(min, max, corner), true);
        if (corner == 0) {
            out.initBounds(screen);
            continue;
        }
        out.minX = std::min(out.minX, screen.x);
        out.minY = std::min(out.minY, screen.y);
        out.maxX = std::max(out.maxX, screen.x);
        out.maxY = std::max(out.maxY, screen.y);
    }
    return true;
}

void Camera::drawModelPreview(const ResourceHandle& model, const Vector2& topLeft, const Vector2& size,
                              float yaw, float scale)
{
    // The model stands at the origin with no level. The camera keeps this target, eye and planes
    // afterwards, so setGameCamera must run again before the world is culled or drawn.
    setCamera(Position(-1, Vector2()), Position3(-1, defaultOffset), 1.0f, true);
    space.setViewportCentre(topLeft + size * 0.5f);
    // Depth left by earlier drawing would otherwise hide parts of the model.
    space.clearDepthBuffer();
    cache.setDepthTest(true);
    cache.setDepthWrite(true);
    cache.setDepthRange(0.0f, 1.0f);
    Matrix3x3 turn;
    turn.setFromYaw(yaw);
    queue->renderModel(model, ResourceHandle(), 0, 0.0f, Position3(-1, Vector3()), turn, scale, true);
    float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
    space.getViewport(x, y, w, h);
    space.setViewport(x, y, w, h, false);
    space.begin2D();
}

// ---- As the client sees it ----

int Camera::getScreenWidth() const
{
    return space.getScreenWidth();
}

int Camera::getScreenHeight() const
{
    return space.getScreenHeight();
}

CameraViewport Camera::getViewport() const
{
    CameraViewport viewport;
    space.getViewport(viewport.left, viewport.top, viewport.width, viewport.height);
    return viewport;
}

Vector3 Camera::getEyePosition() const
{
    return Vector3(eye.x, eye.y, eye.z);
}
