#pragma once
// The render queue as the rest of the renderer sees it: surfaces queued
// during a frame (tiles, particles, beams, swipes, model instances), sorted
// and drawn at once, and one model drawn at once (the interface's model
// previews).
//
// This base queues and draws nothing; the renderer's RenderQueue is the real
// one, and tests install a recording one through
// GraphicsRenderer::setRenderQueue.
#include "assets/Resource.h"
#include "core/Color.h"
#include "core/Containers.h"
#include "core/Matrix3x3.h"
#include "core/Position.h"
#include "core/Vector3.h"

class EntityClient;
class Skin;
struct Line3d;
struct TileBlend;

class RenderQueueSeam {
  public:
    virtual ~RenderQueueSeam() = default;

    // Corners in the coordinates of the camera's level.
    virtual void addTileRenderSurface(const Vector3& corner1, const Vector3& corner2,
                                      const ResourceHandle& shader, bool fullBright, bool hasColor,
                                      const Color& color, float colorAlpha)
    {
        (void)corner1, (void)corner2, (void)shader, (void)fullBright, (void)hasColor, (void)color,
            (void)colorAlpha;
    }
    virtual void renderModel(const ResourceHandle& model, const ResourceHandle& skin, int animation,
                             float frame, const Position3& position, const Matrix3x3& rotation, float scale,
                             bool fullBright)
    {
        (void)model, (void)skin, (void)animation, (void)frame, (void)position, (void)rotation, (void)scale,
            (void)fullBright;
    }

    virtual void addBlendedTileRenderSurface(const Vector3& corner1, const Vector3& corner2, const TileBlend* blend,
                                             bool fullBright)
    {
        (void)corner1, (void)corner2, (void)blend, (void)fullBright;
    }
    // matrix may be null.
    virtual void addParticleRenderSurface(const Position3& position, float rotation, float width, float height,
                                          const Color& color, float colorAlpha, const ResourceHandle& shader,
                                          float shaderTime, int orientation, const Matrix3x3* matrix)
    {
        (void)position, (void)rotation, (void)width, (void)height, (void)color, (void)colorAlpha, (void)shader,
            (void)shaderTime, (void)orientation, (void)matrix;
    }
    virtual void addBeamRenderSurface(const Position3& start, const Position3& end, int segments,
                                      float middleWidth, float jitterMin, float jitterMax, float startWidth,
                                      float endWidth, const ResourceHandle& shader, const Color& color,
                                      float colorAlpha, int seed)
    {
        (void)start, (void)end, (void)segments, (void)middleWidth, (void)jitterMin, (void)jitterMax,
            (void)startWidth, (void)endWidth, (void)shader, (void)color, (void)colorAlpha, (void)seed;
    }
    // The lines stay the caller's and must live until the queue is drawn.
    virtual void addSwipeRenderSurface(const ResourceHandle& shader, const Array<Line3d*>* lines,
                                       const Color& color)
    {
        (void)shader, (void)lines, (void)color;
    }
    // Queues the mesh surfaces of one model instance; the instance slot, or
    // -1 when nothing was queued. entity, skin and mask may be null; an
    // empty replacement shader draws the model's own.
    virtual int addModelRenderSurfaces(EntityClient* entity, const ResourceHandle& model, Skin* skin,
                                       int animation, float frame, const Position3& position,
                                       const Matrix3x3& rotation, float scale, bool fullBright, float alpha,
                                       bool projectedShadow, const Position3& lightPosition,
                                       const ResourceHandle& replacementShader, const Array<bool>* mask)
    {
        (void)entity, (void)model, (void)skin, (void)animation, (void)frame, (void)position, (void)rotation,
            (void)scale, (void)fullBright, (void)alpha, (void)projectedShadow, (void)lightPosition,
            (void)replacementShader, (void)mask;
        return -1;
    }
    // One more surface of an instance just added (it shares its pose).
    virtual void addModelSurface(EntityClient* entity, const ResourceHandle& model, Skin* skin, int animation,
                                 float frame, const Position3& position, const Matrix3x3& rotation, float scale,
                                 bool fullBright, float alpha, bool projectedShadow, const Position3& lightPosition,
                                 const ResourceHandle& replacementShader, int surfaceIndex, int instance, int pass)
    {
        (void)entity, (void)model, (void)skin, (void)animation, (void)frame, (void)position, (void)rotation,
            (void)scale, (void)fullBright, (void)alpha, (void)projectedShadow, (void)lightPosition,
            (void)replacementShader, (void)surfaceIndex, (void)instance, (void)pass;
    }
    // Empties the frame's queue; pooled surfaces keep their memory.
    virtual void clearRenderSurfaces() {}
    // Draws the queue, sorted first when asked; the queue stays until cleared.
    virtual void drawRenderSurfaces(bool sort) { (void)sort; }
};
