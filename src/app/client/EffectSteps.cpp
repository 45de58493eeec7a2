#include "app/client/EffectSteps.h"

#include "platform/Engine.h"
#include "render/effects/EffectClientHooks.h"
#include "render/effects/EffectSystem.h"
#include "ui/Systems.h"
#include "ui/UISystem.h"

namespace {

EffectClientHooks effectClientHooks;

// The interface answers whether a visible menu shows effects (a model
// preview), which keep moving while the game is paused.
class AppEffectHooks : public EffectHooks {
  public:
    bool isUsingEffects() override { return gUISystem && gUISystem->isUsingEffects(); }
};

AppEffectHooks effectHooks;

} // namespace

void bindEffectSteps()
{
    using P = EnginePhase;
    bindEngineStep(P::Create, "effectSystem", [] {
        EffectSystem::create();
        if (gEffectSystem)
            gEffectSystem->setHooks(&effectHooks);
        setClientEffectHooks(&effectClientHooks);
    });
    bindEngineStep(P::DataInit, "effectExtensions", [] { EffectSystem::registerFileProcessors(); });
    bindEngineStep(P::Shutdown, "effectSystem", [] {
        if (&getClientEffectHooks() == &effectClientHooks)
            setClientEffectHooks(nullptr);
        EffectSystem::destroy();
    });
}
