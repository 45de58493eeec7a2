#include "app/client/ClientSteps.h"

#include "app/client/AppClientGraphics.h"
#include "app/client/AppRenderHooks.h"
#include "app/client/ShaderHooks.h"
#include "client/Client.h"
#include "client/Systems.h"
#include "core/UserVarSystem.h"
#include "platform/Engine.h"
#include "platform/GraphicsSystem.h"
#include "render/GraphicsRenderer.h"
#include "render/LightingSystem.h"
#include "render/TextureLoader.h"
#include "render/shader/ShaderManager.h"
#include "app/client/AppTextMessages.h"
#include "client/Client.h"
#include "platform/Engine.h"
#include "platform/GraphicsSystem.h"
#include "render/GraphicsRenderer.h"

namespace {

AppRenderHooks renderHooks;
AppTextMessages textMessages;
AppClientGraphics clientGraphics;

// The lighting's system steps; it asks the client through the renderer's hooks.
void bindLightingSteps()
{
    using P = EnginePhase;
    bindEngineStep(P::Create, "lightingSystem", [] {
        LightingSystem::create();
        gLightingSystem->setHooks(&renderHooks);
    });
    // After the game rules. The light array is sized here too, so that it
    // has its r_maxLights slots before the first frame adds a light.
    bindEngineStep(P::DataInit, "lightingSystem", [] {
        gLightingSystem->init();
        UserVarRef maxLights;
        maxLights.setup("r_maxLights", "16");
        gLightingSystem->setMaxLights(maxLights.getInt());
    });
    bindEngineStep(P::Shutdown, "lightingSystem", [] { LightingSystem::destroy(); });
}

} // namespace

void bindClientSteps(const Backends& backends)
{
    using P = EnginePhase;
    // The renderer is made with the window half and goes with it.
    bindEngineStep(P::Create, "graphicsSystem", [backends] {
        setGraphicsSystem(backends.graphics());
        auto* renderer = new GraphicsRenderer(*gGraphicsSystem);
        renderer->setHooks(&renderHooks);
        gGraphicsSystem->setRenderer(renderer);
    });
    // Each half registers and starts after the window half.
    bindEngineStep(P::SafeInit, "graphicsCommands", [] {
        gGraphicsSystem->registerCommands();
        graphicsRenderer()->registerCommands();
        // The client projects and picks through the renderer's camera.
        if (gClient)
            gClient->setCamera(&graphicsRenderer()->camera());
        // The client object's texts are the renderer's messages.
        if (gClient)
            gClient->getHooks().textMessages = &textMessages;
        // The client game's lights and texture checks reach the renderer.
        if (gClient)
            gClient->getHooks().graphics = &clientGraphics;
    });
    bindLightingSteps();
    // Between frames the main thread does not hold the rendering context:
    // the loader thread takes it to upload and delete textures, and the frame
    // takes it while it draws.
    bindEngineStep(P::DataInit, "graphicsSystem", [] {
        // Without a display the game goes on windowless.
        if (gGraphicsSystem->init(gEngineStartArgs.mode))
            graphicsRenderer()->init(gEngineStartArgs.mode);
        while (gGraphicsSystem->ownsContext())
            gGraphicsSystem->unlockContext();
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
}
