#include "app/client/ClientSteps.h"

#include "app/client/AppRenderHooks.h"
#include "client/Client.h"
#include "client/Systems.h"
#include "platform/Engine.h"
#include "platform/GraphicsSystem.h"
#include "render/GraphicsRenderer.h"
#include "render/TextureLoader.h"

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
        // The client projects and picks through the renderer's camera.
        if (gClient)
            gClient->setCamera(&graphicsRenderer()->camera());
    });
}
