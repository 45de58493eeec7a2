#include "app/client/ClientSteps.h"

#include <memory>

#include "app/AppClientHooks.h"
#include "app/client/AppClientGraphics.h"
#include "app/client/AppRenderHooks.h"
#include "app/client/AppTextMessages.h"
#include "app/client/EditorSteps.h"
#include "app/client/EffectSteps.h"
#include "app/client/MovieSteps.h"
#include "app/client/ShaderHooks.h"
#include "app/client/SoundSteps.h"
#include "app/client/ModelEditorSteps.h"
#include "app/client/UISteps.h"
#include "client/Client.h"
#include "client/ClientRenderHooks.h"
#include "client/Systems.h"
#include "core/DebugSystem.h"
#include "core/UserVarSystem.h"
#include "platform/Engine.h"
#include "platform/GraphicsSystem.h"
#include "render/ConsoleDrawing.h"
#include "render/EntityRendering.h"
#include "render/GraphicsRenderer.h"
#include "render/LightingSystem.h"
#include "render/TextureLoader.h"
#include "render/shader/ShaderManager.h"

namespace {

// What the client steps lend the renderer, the messages and the entity
// mirrors, made once for the program.
struct ClientProviders {
    AppRenderHooks renderHooks;
    AppTextMessages textMessages;
    // What the entity mirrors draw through: the renderer once a display is up,
    // the drawing-less base without one.
    ClientRenderHooks noDisplayEntityDrawing;
    std::unique_ptr<EntityRendering> entityRendering;
    AppClientGraphics clientGraphics;
};
ClientProviders clientProviders;

void installEntityDrawing(bool displayUp)
{
    if (displayUp) {
        clientProviders.entityRendering = std::make_unique<EntityRendering>(*graphicsRenderer());
        setClientRenderHooks(clientProviders.entityRendering.get());
    } else {
        setClientRenderHooks(&clientProviders.noDisplayEntityDrawing);
    }
}

void removeEntityDrawing()
{
    setClientRenderHooks(nullptr);
    clientProviders.entityRendering.reset();
}

// The lighting's system steps; it asks the client through the renderer's hooks.
void bindLightingSteps()
{
    using P = EnginePhase;
    bindEngineStep(P::Create, "lightingSystem", [] {
        LightingSystem::create();
        gLightingSystem->setHooks(&clientProviders.renderHooks);
    });
    // After the game rules. The light array is sized here too, so that it
    // has its r_maxLights slots before the first frame adds a light.
    bindEngineStep(P::DataInit, "lightingSystem", [] {
        gLightingSystem->init();
        UserVarRef maxLights;
        maxLights.setup("r_maxLights", "16");
        gLightingSystem->setMaxLights(maxLights.getInt());
    });
    // The entity drawing goes before the lights and the renderer it uses.
    bindEngineStep(P::Shutdown, "lightingSystem", [] {
        removeEntityDrawing();
        LightingSystem::destroy();
    });
}

} // namespace

void bindClientSteps(const Backends& backends)
{
    using P = EnginePhase;
    // The renderer is made with the window half and goes with it.
    bindEngineStep(P::Create, "graphicsSystem", [backends] {
        setGraphicsSystem(backends.graphics());
        auto* renderer = new GraphicsRenderer(*gGraphicsSystem);
        renderer->setHooks(&clientProviders.renderHooks);
        gGraphicsSystem->setRenderer(renderer);
    });
    // Each half registers and starts after the window half.
    bindEngineStep(P::SafeInit, "graphicsCommands", [] {
        gGraphicsSystem->registerCommands();
        graphicsRenderer()->registerCommands();
        // The client projects and picks through the renderer's camera.
        if (gClient)
            gClient->setCamera(&graphicsRenderer()->camera());
        // The interface serves the client's menus and input from here on.
        installInterfaceHooks();
        // The client object's texts are the renderer's messages.
        if (gClient)
            gClient->getHooks().textMessages = &clientProviders.textMessages;
        // The client game's lights and texture checks reach the renderer.
        if (gClient)
            gClient->getHooks().graphics = &clientProviders.clientGraphics;
    });
    bindLightingSteps();
    // Between frames the main thread does not hold the rendering context:
    // the loader thread takes it to upload and delete textures, and the frame
    // takes it while it draws.
    bindEngineStep(P::DataInit, "graphicsSystem", [] {
        // Without a display the game goes on windowless.
        const bool displayUp = gGraphicsSystem->init(gEngineStartArgs.mode);
        if (displayUp)
            graphicsRenderer()->init(gEngineStartArgs.mode);
        installEntityDrawing(displayUp);
        while (gGraphicsSystem->ownsContext())
            gGraphicsSystem->unlockContext();
        // Each tick the client draws the renderer's frame; the console
        // draws with it.
        AppClientHooks::setFrameDrawer([](float dt) {
            GraphicsRenderer* renderer = graphicsRenderer();
            if (!renderer || !gGraphicsSystem->hasContext())
                return;
            renderer->frame().beginOverdrawMeasure();
            renderer->frame().drawFrame(dt);
            finishInterfaceFrame();
        });
        if (gDebugSystem)
            gDebugSystem->setConsoleDrawer(std::make_unique<RendererConsoleDrawer>());
    });
    // Shaders: models, skins and levels ask for them from here on.
    bindEngineStep(P::Create, "shaderManager", [] {
        createShaderManager();
        installShaderHooks();
    });
    bindEngineStep(P::SafeInit, "shaderManager", [] { gShaderManager->init(); });
    bindEngineStep(P::Shutdown, "shaderManager", [] {
        removeShaderHooks();
        destroyShaderManager();
    });
    bindEffectSteps();
    bindSoundSteps();
    bindUISteps();
    bindModelEditorSteps();
    bindMovieSteps();
    bindEditorSteps();
}
