/*
 * Builds the renderer's parts, wires them to each other and passes the coming and going of the GL
 * context on to them. The parts share one GL table and one state cache, so the order of the steps
 * at context creation and destruction matters to all of them. It also holds the switch between the
 * renderer's own queue and an installed one, and the matrix for flat shadows.
 */
#include "render/GraphicsRenderer.h"

#include <algorithm>

#include "core/CommandSystem.h"
#include "core/LogSystem.h"
#include "render/TextOrientation.h"

const EnumNames<TextOrientation>& getTextOrientationNames()
{
    // Built on the first call, so other static objects can ask for it whatever the order of
    // initialisation between source files.
    static const EnumNames<TextOrientation> names = [] {
        EnumNames<TextOrientation> table;
        table.setup("TextOrientation", TextOrientationCount, TextBottomLeft);
        table.set(TextBottomLeft, "BottomLeft");
        table.set(TextCenter, "Center");
        table.set(TextCenterLeft, "CenterLeft");
        table.set(TextCenterRight, "CenterRight");
        table.set(TextCenterX, "CenterX");
        return table;
    }();
    return names;
}

GraphicsRenderer* graphicsRenderer()
{
    // The cast is unchecked: the window's renderer must be a GraphicsRenderer or null.
    return gGraphicsSystem ? static_cast<GraphicsRenderer*>(gGraphicsSystem->getRenderer()) : nullptr;
}

// Members are built in the order the header declares them, so ownQueue does not exist yet when
// flat and view receive it. Their constructors may keep the reference but must not use it.
GraphicsRenderer::GraphicsRenderer(GraphicsSystem& window)
    : window(window), settings(window, neutralHooks), cache(gl, settings), textures(gl, cache),
      loader(window, gl, cache, textures, settings),
      space(gl, cache, window, settings), batch(space), queue(&ownQueue),
      drawing(window, gl, cache, textures, batch, settings, resources),
      flat(gl, cache, textures, space, batch, drawing, resources, ownQueue),
      view(gl, cache, space, settings, batch, ownQueue),
      text(window, gl, cache, textures, batch, drawing, resources, settings),
      messages(text, resources, settings, space),
      startup(window, gl, cache, loader, resources, settings, text, messages), frameDrawing(*this),
      ownQueue(gl, cache, space, batch, drawing, view, settings, flat, resources), shots(*this)
{
    // Set here because flat is built after drawing and itself needs drawing.
    drawing.setLineDrawing(&flat);
}

GraphicsRenderer::~GraphicsRenderer() = default;

void GraphicsRenderer::onContextCreated()
{
    // The table comes first, since the forced state below is sent through it.
    gl.load();
    cache.setCombine(window.hasExtension("GL_ARB_texture_env_combine"));
    cache.force();
    textures.forgetBoundTexture();
    loader.checkAnisotropy();
    space.setViewport(0.0f, 0.0f, static_cast<float>(window.width), static_cast<float>(window.height), true);
}

void GraphicsRenderer::onContextDestroyed()
{
    // Done while the GL table is still filled.
    frameDrawing.forgetTextures();
    gl.unload();
    textures.forgetBoundTexture();
}

void GraphicsRenderer::setRenderQueue(RenderQueueSeam* installed)
{
    // flat and view keep their own link to the queue, so both must be told of each change.
    queue = installed ? installed : &ownQueue;
    flat.setRenderQueue(*queue);
    view.setRenderQueue(*queue);
}

void GraphicsRenderer::buildShadowProjection(const Vector3& light, const Plane& receiver, Matrix4x4& out)
{
    // With p the plane, l the light (both with z negated) and d their dot product, a row vector v
    // becomes d*v - (v.p)*l. Floor normal (0, 0, 1) at distance 0 and a light at height 10 give d
    // = 10. The point (1, 0, -5, 1), at height 5, becomes (10, 0, 0, 5), which divides to x = 2 on
    // the floor. A light lying in the plane gives d = 0, and every point off the plane then lands
    // on the light.
    const Vector4 l(light.x, light.y, -light.z, 1.0f);
    const Vector4 p(receiver.normal.x, receiver.normal.y, -receiver.normal.z, receiver.distance);
    const float d = p.x * l.x + p.y * l.y + p.z * l.z + p.w * l.w;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            out.set(i, j, (i == j ? d : 0.0f) - p[i] * l[j]);
}
