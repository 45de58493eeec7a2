/*
 * Turns interface coordinates into clip coordinates and drives the viewport, matrices and render
 * state for 2D drawing. Direct GL calls are skipped while gl.live is false, whereas depth, culling
 * and similar state goes through the shared GLStateCache either way. The viewport last given to
 * setViewport with store on is kept here; setViewportCentre, getViewport and the windowed screen
 * size work from it, so it has to be stored before they are used.
 */
#include "render/InterfaceSpace.h"

#include <cmath>

#include "platform/GraphicsSystem.h"
#include "render/GLApi.h"
#include "render/GLStateCache.h"
#include "render/RenderSettings.h"
#include "render/Vertex.h"

namespace {

int roundToPixel(float value) { return static_cast<int>(std::floor(value + 0.5f)); }

} // namespace

InterfaceSpace::InterfaceSpace(const GLApi& gl, GLStateCache& cache, const GraphicsSystem& window,
                               const RenderSettings& settings)
    : gl(gl), cache(cache), window(window), settings(settings)
{
}

void InterfaceSpace::uiToClip(float x, float y, float& outX, float& outY, bool ignoreWidescreen) const
{
    float halfWidth = 320.0f;
    // On 1920 by 1080 the half width becomes 426.67 units, so x 640 lands at 0.75 and the 4:3 area
    // leaves equal margins left and right.
    if (!ignoreWidescreen && settings.isWidescreenCentered())
        halfWidth = 240.0f * static_cast<float>(window.width) / static_cast<float>(window.height);
    outX = (x - 320.0f) / halfWidth;
    outY = (240.0f - y) / 240.0f;
}

void InterfaceSpace::vertexToClip(const Vertex& vertex, float out[2]) const
{
    uiToClip(vertex.position.x, vertex.position.y, out[0], out[1], false);
}

float InterfaceSpace::getWidescreenFactor() const
{
    if (window.height <= 0)
        return 1.0f;
    const float aspect = static_cast<float>(window.width) / static_cast<float>(window.height);
    // 1920 by 1080 gives about 1.33; 1280 by 1024 stays at 1.
    return aspect > 1.4f ? aspect / 1.3333334f : 1.0f;
}

void InterfaceSpace::setViewport(float x, float y, float w, float h, bool store)
{
    if (gl.live)
        gl.viewport(roundToPixel(x), roundToPixel(y), roundToPixel(w), roundToPixel(h));
    if (!store)
        return;
    viewportX = x;
    viewportY = y;
    viewportWidth = w;
    viewportHeight = h;
}

void InterfaceSpace::setViewportCentre(const Vector2& point)
{
    const float screenW = static_cast<float>(window.width);
    const float screenH = static_cast<float>(window.height);
    if (screenW <= 0.0f || screenH <= 0.0f)
        return;
    // The vertical term scales by W / 640 as the horizontal one does.
    const float scale = screenW / 640.0f;
    // The point's offset from the screen centre is scaled by the stored viewport's share of the
    // screen. With a stored viewport of 1280 by 960 at 0, 0 on a screen of that size, the point
    // (480, 240) gives x 320, y 0.
    const float x = (point.x * scale - screenW / 2.0f) * (viewportWidth / screenW) + viewportX;
    const float y = (screenH / 2.0f - scale * point.y) * (viewportHeight / screenH) + viewportY;
    // Not storing the moved viewport keeps repeated calls from adding up.
    setViewport(x, y, viewportWidth, viewportHeight, false);
}

void InterfaceSpace::getViewport(float& x, float& y, float& w, float& h) const
{
    x = viewportX;
    y = viewportY;
    w = viewportWidth;
    h = viewportHeight;
}

int InterfaceSpace::getScreenWidth() const
{
    return window.fullScreen ? window.width : roundToPixel(viewportWidth);
}

int InterfaceSpace::getScreenHeight() const
{
    return window.fullScreen ? window.height : roundToPixel(viewportHeight);
}

void InterfaceSpace::begin2D()
{
    if (gl.live) {
        gl.matrixMode(GL_PROJECTION);
        gl.loadIdentity();
        // ortho multiplies the current matrix, hence the identity first; the -1 to 1 box leaves
        // uiToClip's x and y unchanged.
        gl.ortho(-1.0, 1.0, -1.0, 1.0, 0.0, 1.0);
        gl.matrixMode(GL_MODELVIEW);
        gl.loadIdentity();
    }
    cache.setVertexArray(false);
    cache.setTexCoordArray(false);
    cache.setDepthTest(false);
    cache.setDepthWrite(false);
}

void InterfaceSpace::set2DRenderState()
{
    cache.setDepthTest(false);
    cache.setDepthWrite(false);
    // Handing back the cached face, functions and references changes only the on/off flags.
    cache.setCull(false, cache.cullFace);
    cache.setAlphaTest(false, cache.alphaFunc, cache.alphaRef);
    cache.setStencilFunc(false, cache.stencilFunc, cache.stencilRef);
    cache.setColorWrite(true);
}

void InterfaceSpace::loadMatrix(int matrixMode, const float matrix[16])
{
    if (!gl.live)
        return;
    gl.matrixMode(static_cast<GLenum>(matrixMode));
    gl.loadMatrixf(matrix);
}

void InterfaceSpace::loadIdentity(int matrixMode)
{
    if (!gl.live)
        return;
    gl.matrixMode(static_cast<GLenum>(matrixMode));
    gl.loadIdentity();
}

void InterfaceSpace::setDepthTest(bool enabled) { cache.setDepthTest(enabled); }

void InterfaceSpace::setDepthWrite(bool enabled) { cache.setDepthWrite(enabled); }

void InterfaceSpace::setDepthRange(float nearValue, float farValue) { cache.setDepthRange(nearValue, farValue); }

void InterfaceSpace::clearBuffers()
{
    if (gl.live)
        gl.clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void InterfaceSpace::clearDepthBuffer()
{
    // GL applies the depth write mask to clears, so depth writes must be on.
    if (gl.live)
        gl.clear(GL_DEPTH_BUFFER_BIT);
}

void InterfaceSpace::setClearColor(float r, float g, float b, float a)
{
    if (gl.live)
        gl.clearColor(r, g, b, a);
}
