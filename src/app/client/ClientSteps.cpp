#include "app/client/ClientSteps.h"

#include "app/client/AppRenderHooks.h"
#include "app/client/AppTextMessages.h"
#include "client/Client.h"
#include "platform/Engine.h"
#include "platform/GraphicsSystem.h"
#include "render/GraphicsRenderer.h"

namespace {

AppRenderHooks renderHooks;
AppTextMessages textMessages;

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
        // The client object's texts are the renderer's messages.
        if (gClient)
            gClient->getHooks().textMessages = &textMessages;
    });
    bindEngineStep(P::DataInit, "graphicsSystem", [] {
        // Without a display the game goes on windowless.
        if (gGraphicsSystem->init(gEngineStartArgs.mode))
            graphicsRenderer()->init(gEngineStartArgs.mode);
    });
}
