#pragma once
// What the flat primitives and the camera hand to the render queue: a flat
// tile quad queued to be sorted and drawn with the world, and one model
// drawn at once (the interface's model previews).
//
// Stand-in: the render queue is a later subsystem. Until it exists this
// base queues and draws nothing; the renderer holds one and tests install a
// recording one through GraphicsRenderer::setRenderQueue.
#include "assets/Resource.h"
#include "core/Color.h"
#include "core/Matrix3x3.h"
#include "core/Position.h"
#include "core/Vector3.h"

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
};
