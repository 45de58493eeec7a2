#pragma once
// The drawing half of the graphics system: everything the client draws goes
// through it. The window half (platform/GraphicsSystem.h) owns it and tells
// it when the GL context comes and goes; render code reaches it through
// graphicsRenderer().
//
// It is a façade over parts, each with one job and its own header; a caller
// that needs one part includes that part's header:
//   GLStateCache       the fixed-function state, without redundant calls
//   TextureNames       GL texture names and the bound texture
//   TextureLoader      texture files to GL textures, upload and deletion
//   InterfaceSpace     the 640x480 interface space, viewport and 2D state
//   StandardResources  the standard fonts, textures and shaders
//   VertexBatch        the vertex batch and its geometry builders
//   RenderSettings     user variables, frame clocks, cursor, screenshot key
//   BatchDrawing       the vertex batch drawn with a shader
//   Draw2D             flat shapes: interface quads, pies, lines, ground quads
//   Camera             the world camera, projections, zoom and culling
//   RenderQueue        the frame's render surfaces, sorted and batched; models
//   TextDrawing        fonts measured and drawn, with their markup codes
//   TextMessages       the on-screen messages and the event log
//   GraphicsStartup    commands, settings, start-up, restart, usage report
//   FrameDrawing       one whole frame, its world passes and overlays
//   Screenshots        the frame read back and written as a numbered image
// Every GL call goes through the GLApi table, empty without a context.
#include <memory>

#include "core/Matrix4x4.h"
#include "core/Plane.h"
#include "platform/GraphicsSystem.h"
#include "render/BatchDrawing.h"
#include "render/Camera.h"
#include "render/Draw2D.h"
#include "render/FrameDrawing.h"
#include "render/GLApi.h"
#include "render/GLStateCache.h"
#include "render/GraphicsStartup.h"
#include "render/InterfaceSpace.h"
#include "render/RenderHooks.h"
#include "render/RenderQueue.h"
#include "render/RenderQueueSeam.h"
#include "render/RenderSettings.h"
#include "render/Screenshots.h"
#include "render/StandardResources.h"
#include "render/TextDrawing.h"
#include "render/TextMessages.h"
#include "render/TextureLoader.h"
#include "render/TextureNames.h"
#include "render/VertexBatch.h"

class GraphicsRenderer : public GraphicsRendererBase {
  public:
    explicit GraphicsRenderer(GraphicsSystem& window);
    ~GraphicsRenderer() override;

    void onContextCreated() override;
    void onContextDestroyed() override;

    // The renderer's half of the graphics system's registration and
    // start-up, after the window half's (GraphicsStartup).
    void registerCommands()
    {
        startup.registerCommands();
        view.registerUserVars();
        frameDrawing.bindUserVars();
        drawing.registerUserVars();
        ownQueue.registerUserVars();
        shots.bindUserVars();
    }
    void init(int platformArgument)
    {
        startup.init(platformArgument);
        view.setTileCullRadius(settings.tileCullRadius);
    }

    GraphicsSystem& getWindow() { return window; }
    GLApi& getGLApi() { return gl; }
    GLStateCache& stateCache() { return cache; }
    TextureNames& textureNames() { return textures; }
    TextureLoader& textureLoader() { return loader; }
    InterfaceSpace& interfaceSpace() { return space; }
    StandardResources& standardResources() { return resources; }
    VertexBatch& vertexBatch() { return batch; }
    RenderSettings& renderSettings() { return settings; }
    BatchDrawing& batchDrawing() { return drawing; }
    Draw2D& draw2D() { return flat; }
    Camera& camera() { return view; }

    // Not owned; null puts the renderer's own queue back.
    void setRenderQueue(RenderQueueSeam* installed);
    // The installed queue, or the renderer's own.
    RenderQueueSeam& renderQueue() { return *queue; }
    // The renderer's own queue, whatever is installed.
    RenderQueue& ownRenderQueue() { return ownQueue; }
    TextDrawing& textDrawing() { return text; }
    TextMessages& textMessages() { return messages; }
    GraphicsStartup& graphicsStartup() { return startup; }
    FrameDrawing& frame() { return frameDrawing; }
    Screenshots& screenshots() { return shots; }

    // Not owned; null puts the neutral hooks back.
    void setHooks(RenderHooks* installed) { settings.setHooks(installed); }

    // The frame's time step: the clocks advance.
    void update(float dt) { settings.update(dt); }

    void setHighestResolution() { startup.setHighestResolution(); }
    void setHighestAntiAliasingMode() { startup.setHighestAntiAliasingMode(); }

    // The planar projection that flattens geometry onto the receiver plane
    // away from the light, for flat shadows.
    static void buildShadowProjection(const Vector3& light, const Plane& receiver, Matrix4x4& out);

  private:
    GraphicsSystem& window;
    GLApi gl;
    RenderHooks neutralHooks;
    RenderSettings settings;
    GLStateCache cache;
    TextureNames textures;
    TextureLoader loader;
    InterfaceSpace space;
    StandardResources resources;
    VertexBatch batch;
    // Declared after the parts it draws with; flat and view hold it from the start.
    RenderQueueSeam* queue;
    BatchDrawing drawing;
    Draw2D flat;
    Camera view;
    TextDrawing text;
    TextMessages messages;
    GraphicsStartup startup;
    FrameDrawing frameDrawing;
    RenderQueue ownQueue;
    Screenshots shots;
};

// The renderer of the current graphics system; null without one.
GraphicsRenderer* graphicsRenderer();
