#include "app/client/EffectSteps.h"

#include "platform/Engine.h"
#include "render/effects/EffectClientHooks.h"
#include "render/effects/EffectSystem.h"
#include "ui/Systems.h"
#include "ui/UISystem.h"

namespace {

// The interface answers whether a visible menu shows effects (a model
// preview), which keep moving while the game is paused.
class AppEffectHooks : public EffectHooks {
  public:
    bool isUsingEffects() override { return gUISystem && gUISystem->isUsingEffects(); }
};

// What the effect steps lend the effect system and the client.
struct EffectProviders {
    EffectClientHooks effectClientHooks;
    AppEffectHooks effectHooks;
};
EffectProviders effectProviders;

} // namespace

void bindEffectSteps()
{
    using P = EnginePhase;
    bindEngineStep(P::Create, "effectSystem", [] {
        EffectSystem::create();
        if (gEffectSystem)
            gEffectSystem->setHooks(&effectProviders.effectHooks);
        setClientEffectHooks(&effectProviders.effectClientHooks);
    });
    bindEngineStep(P::DataInit, "effectExtensions", [] { EffectSystem::registerFileProcessors(); });
    bindEngineStep(P::Shutdown, "effectSystem", [] {
        if (&getClientEffectHooks() == &effectProviders.effectClientHooks)
            setClientEffectHooks(nullptr);
        EffectSystem::destroy();
    });
}
