#pragma once
// The camera as the client's screen projection and picking see it: which
// view is on (top-down or perspective), the zoom, the top-down pitch factor,
// the screen's size in pixels, the perspective view's matrices, viewport and
// eye, and the renderer's culling tests. Positions and boxes handed to it
// are world positions; matrices work on row vectors (v M), view first, then
// projection.
//
// The renderer's camera (render/Camera.h) implements it and the program
// plugs it in through Client::setCamera. This base stays for runs without
// a renderer: the top-down view of a 640x480 screen with pitch factor 1
// that culls nothing; only its zoom value moves, by the renderer's steps.
#include "assets/Resource.h"
#include "core/Matrix4x4.h"
#include "core/Position.h"
#include "core/Vector3.h"

// The part of the window the perspective view draws into, in pixels.
struct CameraViewport {
    float left = 0.0f;
    float top = 0.0f;
    float width = 640.0f;
    float height = 480.0f;
};

class ClientCamera {
  public:
    // What zoomIn and zoomOut take off or add.
    static constexpr float zoomStep = 0.08f;

    virtual ~ClientCamera() = default;

    virtual bool isPerspectiveView() const { return false; }
    // The zoom factor; 1 in the perspective view unless the stored value is
    // asked for.
    virtual float getZoom(bool stored) const { return !stored && isPerspectiveView() ? 1.0f : zoom; }
    virtual void zoomIn() { zoom -= zoomStep; }
    virtual void zoomOut() { zoom += zoomStep; }
    // Vertical world units per screen unit in the top-down view.
    virtual float getPitchFactor() const { return 1.0f; }
    virtual int getScreenWidth() const { return 640; }
    virtual int getScreenHeight() const { return 480; }

    // ---- The perspective view ----
    virtual Matrix4x4 getViewMatrix() const { return identity(); }
    virtual Matrix4x4 getProjectionMatrix(float zoomFactor) const { return (void)zoomFactor, identity(); }
    virtual CameraViewport getViewport() const { return CameraViewport(); }
    // In the frame of the level the camera looks at.
    virtual Vector3 getEyePosition() const { return Vector3(); }

    // ---- Culling ----
    // The world box lies outside the view frustum.
    virtual bool isBoxCulled(const Position3& min, const Position3& max) const
    {
        return (void)min, (void)max, false;
    }
    virtual bool isModelCulled(const ResourceHandle& model, const Position& position, int animation,
                               float animationTime, float scale) const
    {
        return (void)model, (void)position, (void)animation, (void)animationTime, (void)scale, false;
    }
    virtual bool isBehindCamera(const Position& position) const { return (void)position, false; }

    // The screen shake the client game sets each frame while it is on (a
    // random vector in [-s, s]^3); the stand-in has nothing to shake.
    virtual void setShake(const Vector3& value) { (void)value; }

  protected:
    static Matrix4x4 identity()
    {
        Matrix4x4 m;
        m.setIdentity();
        return m;
    }

    float zoom = 1.0f;
};
