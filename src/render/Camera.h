#pragma once
// The one camera the world is seen through. It looks at the local player
// from a fixed compass direction (the south-east, down at about 45
// degrees), orthographic by default; the user may choose a perspective
// projection, an overhead view or a view that follows the player's facing.
// Each frame it places itself, builds the view and projection matrices and
// the four side planes of its view volume, and answers the culling tests,
// the zoom controls and the small fixed camera of the model previews.
//
// It is the camera the client projects and picks through (ClientCamera):
// src/app/client plugs it into the client. Points are row vectors
// multiplied on the left of matrices; positions handed in are world
// positions, converted into the frame of the level the camera looks at.
#include "client/ClientCamera.h"
#include "core/Bounds2.h"
#include "core/Matrix3x3.h"
#include "core/Matrix4x4.h"
#include "core/Plane.h"
#include "core/Position.h"
#include "core/UserVarSystem.h"
#include "core/Vector2.h"
#include "core/Vector3.h"

struct GLApi;
class GLStateCache;
class InterfaceSpace;
class ModelResource;
class RenderQueueSeam;
class RenderSettings;
class VertexBatch;

class Camera : public ClientCamera {
  public:
    Camera(const GLApi& gl, GLStateCache& cache, InterfaceSpace& space, RenderSettings& settings,
           VertexBatch& batch, RenderQueueSeam& queue);

    void setRenderQueue(RenderQueueSeam& installed) { queue = &installed; }

    // The camera's user variables with their defaults; a variable a
    // configuration file made keeps its value.
    void registerUserVars();

    // ---- Placing the camera ----
    // At the local player (level -1 without one), shaken; preview keeps the
    // default direction and the orthographic projection.
    void setGameCamera(float zoom, bool clearAfter, bool preview);
    void setCamera(const Position& target, const Position3& eye, float zoom, bool forceOrtho);
    // One interface unit is one world unit at zoom 1.
    void setOrthoProjection(float zoom);
    void setPerspectiveProjection(float zoom);
    void buildPerspectiveMatrix(float zoom, Matrix4x4& out) const;
    void buildViewPlanes(bool ortho, float zoom);

    // ---- Zoom ----
    float getZoom(bool stored) const override;
    // Clamps zoomMin into [0.1, 1] and zoomMax into [1, 3], writing both
    // back, then the zoom between them; larger shows more of the world.
    void setZoom(float zoom);
    void zoomIn() override;
    void zoomOut() override;

    // ---- Culling: true when the thing is not to be drawn ----
    bool isSphereCulled(const Vector3& centre, float radius) const;
    bool isBoxCulledByPlanes(const Vector3& min, const Vector3& max) const;
    // Level tiles, by r_CullTiles: 0 never, 1 the sphere round the box's
    // centre with the tile cull radius, otherwise the box's corners.
    bool isBoxCulled(const Vector3& min, const Vector3& max) const;
    // rotation may be null.
    bool isModelCulled(const ModelResource* model, const Position3& position, int animation,
                       float animationTime, float scale, const Matrix3x3* rotation) const;
    // Behind the eye as seen on the ground plane.
    bool isBehindCamera(const Position& position) const override;

    // The model's box at the animation time, scaled and by its "InWayScale",
    // in interface units; false when the model or the animation is missing.
    bool getModelScreenBounds(const ResourceHandle& model, const Position3& position, int animation,
                              float animationTime, float scale, Bounds2& out) const;
    bool getModelScreenBounds(const ModelResource* model, const Position3& position, int animation,
                              float animationTime, float scale, Bounds2& out) const;
    // The model drawn at once into the interface rectangle, turned by yaw
    // degrees, by a fixed orthographic camera.
    void drawModelPreview(const ResourceHandle& model, const Vector2& topLeft, const Vector2& size, float yaw,
                          float scale);

    void getViewRotation(Matrix3x3& out) const { out = viewRotation; }
    // The view matrix back into the GL model-view matrix.
    void restoreViewMatrix();
    // The length of the default view direction over its downward part:
    // interface distances to ground distances.
    float getOrthoScale() const { return orthoScale; }
    // A position in the coordinates of the level the camera looks at.
    Vector3 toCameraSpace(const Position3& position) const;

    // The client game sets it each frame while the screen shakes.
    void setShake(const Vector3& value) override { shake = value; }
    const Vector3& getShake() const { return shake; }
    // The sphere round a tile's centre that isBoxCulled tests.
    void setTileCullRadius(float radius) { tileCullRadius = radius; }
    // 1.1 times half a tile's diagonal.
    static float tileCullRadiusFor(float tileSize);

    const Position& getTarget() const { return target; }
    const Position3& getEye() const { return eye; }
    const Plane* getViewPlanes() const { return viewPlanes; }

    // ---- As the client sees it ----
    bool isPerspectiveView() const override;
    float getPitchFactor() const override { return orthoScale; }
    int getScreenWidth() const override;
    int getScreenHeight() const override;
    Matrix4x4 getViewMatrix() const override { return viewMatrix; }
    Matrix4x4 getProjectionMatrix(float zoomFactor) const override;
    CameraViewport getViewport() const override;
    Vector3 getEyePosition() const override;
    bool isBoxCulled(const Position3& min, const Position3& max) const override;
    bool isModelCulled(const ResourceHandle& model, const Position& position, int animation,
                       float animationTime, float scale) const override;

    // The direction the camera looks in by default and the offsets from
    // the target to the eye of each placement.
    Vector3 defaultDirection, defaultOffset;
    Vector3 overheadDirection, overheadOffset;
    Vector3 farDirection, farOffset;
    Vector3 closeDirection, closeOffset;

  private:
    // Where the eye sits relative to the target for this frame.
    Vector3 chooseOffset(bool preview) const;
    float widescreenFactor() const;
    void loadProjection(const Matrix4x4& projection);

    const GLApi& gl;
    GLStateCache& cache;
    InterfaceSpace& space;
    RenderSettings& settings;
    VertexBatch& batch;
    RenderQueueSeam* queue;

    Position target;
    Position3 eye{-1, Vector3()};
    Matrix3x3 viewRotation;
    Matrix4x4 viewMatrix;
    Vector3 eyeTranslation;
    Matrix4x4 projectionMatrix;
    Plane viewPlanes[4];
    float orthoScale = 1.0f;
    Vector3 shake;
    Matrix4x4 axisMatrix;
    float tileCullRadius = 0.0f;

    UserVarRef zoomVar;
    UserVarRef zoomMin;
    UserVarRef zoomMax;
    UserVarRef overheadView;
    UserVarRef followView;
    UserVarRef perspectiveView;
    UserVarRef fov;
    UserVarRef viewCloseDist;
    UserVarRef viewCloseZ;
    UserVarRef viewFarDist;
    UserVarRef viewFarZ;
    UserVarRef cullModels;
    UserVarRef cullTiles;
};
