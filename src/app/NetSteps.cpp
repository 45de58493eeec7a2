// The network transport at its places in the engine's order.
#include "app/App.h"
#include "net/PosixNetworkSystem.h"
#include "platform/Engine.h"

void bindNetSteps()
{
    using P = EnginePhase;
    bindEngineStep(P::Create, "networkSystem", [] { setNetworkSystem(new PosixNetworkSystem); });
    bindEngineStep(P::SafeInit, "networkSystem", [] { gNetworkSystem->registerUserVars(); });
    bindEngineStep(P::Shutdown, "networkSystem", [] { shutdownNetworkSystem(); });
}
