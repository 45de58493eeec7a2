// The program's entry: bind the systems to the engine's start-up order, start,
// tick until asked to stop, shut down.
#include "assets/AssetBindings.h"
#include "platform/Engine.h"
#include "platform/EngineBindings.h"
#include "platform/EventLoop.h"
#include "rules/RulesBindings.h"
#include "shared/SharedBindings.h"

int main()
{
    // A stop asked for during start-up is held until the loop can run the shutdown.
    installStopSignals();
    bindCoreEngineSteps();
    bindAssetEngineSteps();
    bindRulesEngineSteps();
    bindSharedEngineSteps();
    initEngine(nullptr, 0);
    runEventLoop();
    shutdownEngine(true);
    return 0;
}
