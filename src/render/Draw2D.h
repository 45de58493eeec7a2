#pragma once
// Flat shapes: textured rectangles of the 640 x 480 interface space drawn
// through the shader batch (one batch draw per call), immediate-mode quads
// for full-screen passes and movie frames, GL lines and rectangle outlines,
// the pie-shaped cooldown overlay, thick lines, and a flat square laid on
// the ground of the world through the render queue.
//
// Coordinates are interface units unless a world form is named. A missing
// shader draws nothing; the immediate-mode calls draw with whatever GL
// texture name they are given.
#include <cstdint>

#include "assets/Resource.h"
#include "core/Color.h"
#include "core/Position.h"
#include "core/Vector2.h"
#include "core/Vector3.h"

struct GLApi;
class BatchDrawing;
class GLStateCache;
class InterfaceSpace;
class RenderQueueSeam;
class StandardResources;
class TextureNames;
class VertexBatch;

class Draw2D {
  public:
    // The stipple pattern of a solid line.
    static constexpr uint16_t SolidLine = 0xFFFF;

    Draw2D(const GLApi& gl, GLStateCache& cache, TextureNames& textures, const InterfaceSpace& space,
           VertexBatch& batch, BatchDrawing& drawing, StandardResources& resources, RenderQueueSeam& queue);

    void setRenderQueue(RenderQueueSeam& installed) { queue = &installed; }

    // tiled repeats the texture at its own size in interface units;
    // tiledToFit a whole number of times; otherwise the whole texture once.
    void draw2DQuad(const ResourceHandle& shader, float x1, float y1, float x2, float y2, const Color& color,
                    float alpha, bool premultiply, bool fullBright, bool tiled, bool tiledToFit);
    // Repeat counts for tiling a rectangle of size; all zero for a
    // degenerate rectangle or texture.
    void getTileRepeat(const Vector2& size, const ResourceHandle& shader, bool fit, float& uMin, float& vMin,
                       float& uMax, float& vMax) const;
    // The part of the rectangle swept counter-clockwise from the middle of
    // its top edge by fraction of a turn, the sweep point running along the
    // border: the left half of the top edge first.
    void drawPieQuad(const ResourceHandle& shader, float x, float y, float width, float height,
                     const Color& color, float alpha, float fraction);
    // A rectangle 2 * halfWidth wide from one point to the other.
    void drawThickLine2D(const ResourceHandle& shader, const Vector2& from, const Vector2& to,
                         float halfWidth, const Color& color);
    // additive blends one to one with the colour scaled by alpha; vMin lies
    // on the bottom edge.
    void drawImmediateQuad2D(int glTexture, float x1, float y1, float x2, float y2, const Color& color,
                             float alpha, bool clamp, bool additive, float uMin, float vMin, float uMax,
                             float vMax, bool ignoreWidescreen);
    // Corners in device or world units at height 0.
    void drawImmediateQuad(int glTexture, float x1, float y1, float x2, float y2, const Color& color,
                           float alpha, int wrapMode, float uMin, float vMin, float uMax, float vMax,
                           int blendSource, int blendDestination);
    // The two triangles of an axis quad, between glBegin and glEnd. The
    // colours go to corner 1, (x2, y1), corner 2 and (x1, y2) in that order.
    void emitQuad3D(const Vector3& corner1, const Vector3& corner2, const Color colors[4], float alpha,
                    float uMin, float vMin, float uMax, float vMax);
    void drawLine2D(const Vector2& from, const Vector2& to, float width, const Color& color,
                    uint16_t stipple);
    void drawRectOutline2D(const Vector2& corner1, const Vector2& corner2, float width, const Color& color,
                           uint16_t stipple);
    // World end points, drawn with the camera's matrices.
    void draw3DLine(const Vector3& from, const Vector3& to, float width, const Color& color,
                    uint16_t stipple);
    // A square of side size one unit above the ground at centre, queued
    // to be sorted and drawn with the world (shadows, selection marks).
    void addGroundQuad(const ResourceHandle& shader, const Position3& centre, float size, const Color& color,
                       float alpha);

  private:
    // One GL line between two points already in the current matrices' units.
    void drawLine(const Vector3& from, const Vector3& to, float width, const Color& color, uint16_t stipple);
    void sendColor(const Color& color, float alpha) const;

    const GLApi& gl;
    GLStateCache& cache;
    TextureNames& textures;
    const InterfaceSpace& space;
    VertexBatch& batch;
    BatchDrawing& drawing;
    StandardResources& resources;
    RenderQueueSeam* queue;
};
