#include "app/client/ClientSteps.h"

#include "app/client/AppRenderHooks.h"
#include "app/client/ShaderHooks.h"
#include "platform/Engine.h"
#include "platform/GraphicsSystem.h"
#include "render/GraphicsRenderer.h"
#include "render/TextureLoader.h"
#include "render/shader/ShaderManager.h"

namespace {

AppRenderHooks renderHooks;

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
    bindEngineStep(P::SafeInit, "graphicsCommands", [] {
        gGraphicsSystem->registerCommands();
        graphicsRenderer()->registerCommands();
        registerTextureProcessors();
    });
    // Between frames the main thread does not hold the rendering context:
    // the loader thread takes it to upload and delete textures, and the frame
    // takes it while it draws.
    bindEngineStep(P::DataInit, "graphicsSystem", [] {
        gGraphicsSystem->init(gEngineStartArgs.mode);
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
