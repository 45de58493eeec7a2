#pragma once
// The interface's virtual screen of 640 by 480 units (origin top left, y
// down) mapped onto the window, the viewport, and the matrices and state of
// 2D drawing. On a screen wider than 4:3 with widescreen centring on, the
// interface keeps 4:3 proportions in the middle of the screen.
#include "core/Vector2.h"

struct GLApi;
class GLStateCache;
class GraphicsSystem;
class RenderSettings;
struct Vertex;

class InterfaceSpace {
  public:
    InterfaceSpace(const GLApi& gl, GLStateCache& cache, const GraphicsSystem& window, const RenderSettings& settings);

    // An interface point in normalised device coordinates.
    void uiToClip(float x, float y, float& outX, float& outY, bool ignoreWidescreen) const;
    void vertexToClip(const Vertex& vertex, float out[2]) const;
    // How much wider than 4:3 the screen is, once it is wider than 1.4:1;
    // 1 otherwise. The camera and culling scale horizontal extents by it.
    float getWidescreenFactor() const;

    // Values are rounded for GL; store keeps them as the viewport.
    void setViewport(float x, float y, float w, float h, bool store);
    // The stored viewport's size, placed so that the interface point lands
    // on its centre; nothing is stored.
    void setViewportCentre(const Vector2& point);
    void getViewport(float& x, float& y, float& w, float& h) const;
    // Full screen: the display's size; in a window the stored viewport's.
    int getScreenWidth() const;
    int getScreenHeight() const;

    // Projection and model-view for 2D, arrays off, depth off.
    void begin2D();
    // Depth, culling, alpha and stencil tests off, colour writes on.
    void set2DRenderState();
    void loadMatrix(int matrixMode, const float matrix[16]);
    void loadIdentity(int matrixMode);
    void setDepthTest(bool enabled);
    void setDepthWrite(bool enabled);
    void setDepthRange(float nearValue, float farValue);
    void clearBuffers();
    void clearDepthBuffer();
    void setClearColor(float r, float g, float b, float a);

  private:
    const GLApi& gl;
    GLStateCache& cache;
    const GraphicsSystem& window;
    const RenderSettings& settings;
    float viewportX = 0.0f;
    float viewportY = 0.0f;
    float viewportWidth = 0.0f;
    float viewportHeight = 0.0f;
};
