/*
 * Draws flat shapes and lines by three routes. Shader quads, pies and thick lines open a batch,
 * add their vertices and draw it at once; the immediate quads and thin lines set state through the
 * cache and then send vertices straight to GL; the ground quad is handed to the render queue for
 * later. A batch that fails to begin draws nothing. The immediate route still updates textures and
 * cached state when GL is not live, and stops before its direct GL calls.
 */
#include "render/Draw2D.h"

#include <algorithm>
#include <cmath>

#include "render/BatchDrawing.h"
#include "render/GLApi.h"
#include "render/GLStateCache.h"
#include "render/InterfaceSpace.h"
#include "render/RenderQueueSeam.h"
#include "render/StandardResources.h"
#include "render/TextureNames.h"
#include "render/TextureResource.h"
#include "render/VertexBatch.h"

namespace draw2d {

// The pie's five triangles, one per stretch of the border the sweep runs
// along: where the share of each starts in the fraction, how fast it
// grows, and the border point it starts from and moves towards, as
// fractions of the rectangle.
struct PieStretch {
    float start;
    float rate;
    Vector2 from;
    Vector2 to;
};

// Each rate is 1 over the length of its stretch, so the share runs from 0 to 1. At a fraction of
// 0.5 the first two are full, the third has 4 * (0.5 - 0.375) = 0.5 and ends at (0.5, 1), the
// middle of the bottom edge.
const PieStretch pieStretches[5] = {
    {0.0f, 8.0f, {0.5f, 0.0f}, {0.0f, 0.0f}},   // top edge, left half
    {0.125f, 4.0f, {0.0f, 0.0f}, {0.0f, 1.0f}}, // left edge
    {0.375f, 4.0f, {0.0f, 1.0f}, {1.0f, 1.0f}}, // bottom edge
    {0.625f, 4.0f, {1.0f, 1.0f}, {1.0f, 0.0f}}, // right edge
    {0.875f, 8.0f, {1.0f, 0.0f}, {0.5f, 0.0f}}, // top edge, right half
};

} // namespace draw2d

Draw2D::Draw2D(const GLApi& gl, GLStateCache& cache, TextureNames& textures, const InterfaceSpace& space,
               VertexBatch& batch, BatchDrawing& drawing, StandardResources& resources,
               RenderQueueSeam& queue)
    : gl(gl), cache(cache), textures(textures), space(space), batch(batch), drawing(drawing),
      resources(resources), queue(&queue)
{
}

void Draw2D::draw2DQuad(const ResourceHandle& shader, float x1, float y1, float x2, float y2,
                        const Color& color, float alpha, bool premultiply, bool fullBright, bool tiled,
                        bool tiledToFit)
{
    if (!drawing.beginBatch(shader))
        return;
    // Alpha still goes to the batch with the vertices; premultiplying scales the colour in
    // addition.
    const Color drawn = premultiply ? color * alpha : color;
    if (tiled || tiledToFit) {
        float uMin = 0.0f, vMin = 0.0f, uMax = 0.0f, vMax = 0.0f;
        getTileRepeat(Vector2(x2 - x1, y2 - y1), shader, tiledToFit, uMin, vMin, uMax, vMax);
        batch.add2DTexturedRect(x1, y1, x2, y2, drawn, alpha, uMin, vMin, uMax, vMax);
    } else {
        batch.add2DRect(x1, y1, x2, y2, drawn, alpha);
    }
    drawing.drawBatch(fullBright);
}

void Draw2D::getTileRepeat(const Vector2& size, const ResourceHandle& shader, bool fit, float& uMin,
                           float& vMin, float& uMax, float& vMax) const
{
    // An empty rectangle or a texture without a size leaves all four at 0, which also avoids a
    // division by zero below.
    uMin = vMin = uMax = vMax = 0.0f;
    if (size.x <= 0.0f || size.y <= 0.0f)
        return;
    const Vector2 texture = BatchDrawing::getShaderTextureSize(shader);
    if (texture.x <= 0.0f || texture.y <= 0.0f)
        return;
    uMax = size.x / texture.x;
    vMax = size.y / texture.y;
    if (fit) {
        // Rounds to whole repeats, at least one: 100 units over a texture of 32 is 3.125 and
        // becomes 3, while 10 units is 0.3125 and becomes 1.
        uMax = std::max(1.0f, std::floor(uMax + 0.5f));
        vMax = std::max(1.0f, std::floor(vMax + 0.5f));
    }
}

void Draw2D::drawPieQuad(const ResourceHandle& shader, float x, float y, float width, float height,
                         const Color& color, float alpha, float fraction)
{
    if (!drawing.beginBatch(shader))
        return;
    // The same fractions serve as position and texture coordinates, so the sweep uncovers the
    // picture without stretching it.
    auto corner = [&](const Vector2& at) {
        Vertex vertex;
        vertex.position = Vector3(x + at.x * width, y + at.y * height, 0.0f);
        vertex.u = at.x;
        vertex.v = at.y;
        vertex.alpha = alpha;
        vertex.color = color;
        return vertex;
    };
    const Vertex centre = corner(Vector2(0.5f, 0.5f));
    for (const draw2d::PieStretch& stretch : draw2d::pieStretches) {
        // A fraction beyond a whole turn covers the last stretch once, not past its end.
        const float share = std::min(1.0f, stretch.rate * (fraction - stretch.start));
        // The sweep has not reached this stretch yet.
        if (share <= 0.0f)
            continue;
        const Vector2 reached = stretch.from + (stretch.to - stretch.from) * share;
        batch.add2DTriangle(centre, corner(stretch.from), corner(reached));
    }
    drawing.drawBatch(false);
}

void Draw2D::drawThickLine2D(const ResourceHandle& shader, const Vector2& from, const Vector2& to,
                             float halfWidth, const Color& color)
{
    if (!drawing.beginBatch(shader))
        return;
    Vector2 along = to - from;
    along.normalize();
    Vector2 across(-along.y, along.x);
    across.normalize();
    // The offset goes to both sides, so the line is twice halfWidth thick. From (0, 0) to (10, 0)
    // with a halfWidth of 2, the edges lie at y = 2 and y = -2. It is added in interface units,
    // before uiToClip.
    const Vector2 side = across * halfWidth;
    auto corner = [&](const Vector2& at, float u, float v) {
        Vertex vertex;
        space.uiToClip(at.x, at.y, vertex.position.x, vertex.position.y, false);
        vertex.u = u;
        vertex.v = v;
        vertex.color = color;
        return vertex;
    };
    batch.generateQuad(corner(from + side, 0.0f, 0.0f), corner(from - side, 0.0f, 1.0f),
                       corner(to - side, 1.0f, 1.0f), corner(to + side, 1.0f, 0.0f));
    drawing.drawBatch(true);
}

void Draw2D::sendColor(const Color& color, float alpha) const
{
    // glColor3f sets alpha to 1, so values above 1 draw the same as 1.
    if (alpha >= 1.0f)
        gl.color3f(color.r, color.g, color.b);
    else
        gl.color4f(color.r, color.g, color.b, alpha);
}

void Draw2D::drawImmediateQuad2D(int glTexture, float x1, float y1, float x2, float y2, const Color& color,
                                 float alpha, bool clamp, bool additive, float uMin, float vMin, float uMax,
                                 float vMax, bool ignoreWidescreen)
{
    Color drawn = color;
    if (additive) {
        // Adding with GL_ONE ignores the source alpha, so the fade has to be in the colour: an
        // alpha of 0.25 adds a quarter of it.
        cache.setBlend(true, GL_ONE, GL_ONE);
        drawn = color * alpha;
    } else {
        cache.setBlend(true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    // GL keeps wrap modes with the bound texture, so the bind must come before setTextureWrap.
    textures.bindTexture(glTexture);
    const int wrap = clamp ? GL_CLAMP : GL_REPEAT;
    cache.setTextureWrap(wrap, wrap);
    if (!gl.live)
        return;
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
    space.uiToClip(x1, y1, left, top, ignoreWidescreen);
    space.uiToClip(x2, y2, right, bottom, ignoreWidescreen);
    auto vertex = [&](float x, float y, float u, float v) {
        sendColor(drawn, alpha);
        gl.texCoord2f(u, v);
        gl.vertex3f(x, y, 0.0f);
    };
    // (x1, y1) is the top left: the texture's vMax row.
    gl.begin(GL_TRIANGLES);
    vertex(left, top, uMin, vMax);
    vertex(right, top, uMax, vMax);
    vertex(right, bottom, uMax, vMin);
    vertex(left, top, uMin, vMax);
    vertex(right, bottom, uMax, vMin);
    vertex(left, bottom, uMin, vMin);
    gl.end();
}

void Draw2D::drawImmediateQuad(int glTexture, float x1, float y1, float x2, float y2, const Color& color,
                               float alpha, int wrapMode, float uMin, float vMin, float uMax, float vMax,
                               int blendSource, int blendDestination)
{
    // Unlike drawImmediateQuad2D, the corners are not converted: they go out at z = 0 under the
    // current matrices, and (x1, y1) gets vMin instead of vMax.
    cache.setBlend(true, blendSource, blendDestination);
    textures.bindTexture(glTexture);
    cache.setTextureWrap(wrapMode, wrapMode);
    if (!gl.live)
        return;
    const Color colors[4] = {color, color, color, color};
    gl.begin(GL_TRIANGLES);
    emitQuad3D(Vector3(x1, y1, 0.0f), Vector3(x2, y2, 0.0f), colors, alpha, uMin, vMin, uMax, vMax);
    gl.end();
}

// The caller must have opened glBegin(GL_TRIANGLES), as drawImmediateQuad does, and must close it.
// The colours go round the quad from corner1, with corner2 third. The edge at corner1's y takes
// its z and the opposite edge takes corner2's, so the quad may slope.
void Draw2D::emitQuad3D(const Vector3& corner1, const Vector3& corner2, const Color colors[4], float alpha,
                        float uMin, float vMin, float uMax, float vMax)
{
    if (!gl.live)
        return;
    auto vertex = [&](int k, float x, float y, float z, float u, float v) {
        sendColor(colors[k], alpha);
        gl.texCoord2f(u, v);
        gl.vertex3f(x, y, z);
    };
    const Vector3& a = corner1;
    const Vector3& b = corner2;
    vertex(0, a.x, a.y, a.z, uMin, vMin);
    vertex(1, b.x, a.y, a.z, uMax, vMin);
    vertex(2, b.x, b.y, b.z, uMax, vMax);
    vertex(0, a.x, a.y, a.z, uMin, vMin);
    vertex(2, b.x, b.y, b.z, uMax, vMax);
    vertex(3, a.x, b.y, b.z, uMin, vMax);
}

void Draw2D::drawLine(const Vector3& from, const Vector3& to, float width, const Color& color,
                      uint16_t stipple)
{
    // The line is sent without texture coordinates; a plain white texture lets its own colour
    // show.
    const TextureResource* white = BatchDrawing::getShaderTexture(resources.get(StandardResources::White));
    textures.bindTexture(white ? white->glName : 0);
    cache.setTextureWrap(GL_REPEAT, GL_REPEAT);
    if (!gl.live)
        return;
    // Must be set back to GL_FILL at the end, or later triangles would be drawn as outlines.
    gl.polygonMode(GL_FRONT_AND_BACK, GL_LINE);
    const bool stippled = stipple != SolidLine;
    if (stippled) {
        gl.enable(GL_LINE_STIPPLE);
        // Each bit of the pattern covers four pixels, so the 16 bits repeat every 64.
        gl.lineStipple(4, stipple);
    }
    // GL does not accept a width change between glBegin and glEnd.
    gl.lineWidth(width);
    gl.begin(GL_LINES);
    gl.color3f(color.r, color.g, color.b);
    gl.vertex3f(from.x, from.y, from.z);
    gl.vertex3f(to.x, to.y, to.z);
    gl.end();
    // Only a stipple switched on here is switched off: GL holds it off otherwise.
    if (stippled)
        gl.disable(GL_LINE_STIPPLE);
    gl.polygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

void Draw2D::drawLine2D(const Vector2& from, const Vector2& to, float width, const Color& color,
                        uint16_t stipple)
{
    // Only the ends are converted from interface units; the width goes to GL unchanged, in pixels.
    Vector3 a, b;
    space.uiToClip(from.x, from.y, a.x, a.y, false);
    space.uiToClip(to.x, to.y, b.x, b.y, false);
    drawLine(a, b, width, color, stipple);
}

void Draw2D::drawRectOutline2D(const Vector2& corner1, const Vector2& corner2, float width,
                               const Color& color, uint16_t stipple)
{
    const Vector2 a = corner1;
    const Vector2 b(corner2.x, corner1.y);
    const Vector2 c = corner2;
    const Vector2 d(corner1.x, corner2.y);
    // The corners are joined in order round the rectangle. GL restarts the stipple for each line,
    // so the pattern does not run on round a corner.
    drawLine2D(a, b, width, color, stipple);
    drawLine2D(b, c, width, color, stipple);
    drawLine2D(c, d, width, color, stipple);
    drawLine2D(d, a, width, color, stipple);
}

void Draw2D::draw3DLine(const Vector3& from, const Vector3& to, float width, const Color& color,
                        uint16_t stipple)
{
    // The ends are passed on unconverted, so they are read in the space of the matrices loaded at
    // the time.
    drawLine(from, to, width, color, stipple);
}

void Draw2D::addGroundQuad(const ResourceHandle& shader, const Position3& centre, float size,
                           const Color& color, float alpha)
{
    // The queue takes corners in the frame of the camera's level. A centre at (100, 50, 0) there
    // with a size of 32 gives (84, 34, 1) to (116, 66, 1); the extra 1 in z lifts the quad off
    // ground at the centre's height.
    const Vector3 c = batch.toCameraSpace(centre);
    const float half = size / 2.0f;
    queue->addTileRenderSurface(Vector3(c.x - half, c.y - half, c.z + 1.0f),
                                Vector3(c.x + half, c.y + half, c.z + 1.0f), shader, false, true, color,
                                alpha);
}
