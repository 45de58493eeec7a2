#include "app/client/EffectSteps.h"

#include "platform/Engine.h"
#include "render/effects/EffectClientHooks.h"
#include "render/effects/EffectSystem.h"

namespace {

EffectClientHooks effectClientHooks;

} // namespace

void bindEffectSteps()
{
    using P = EnginePhase;
    bindEngineStep(P::Create, "effectSystem", [] {
        EffectSystem::create();
        setClientEffectHooks(&effectClientHooks);
    });
    bindEngineStep(P::DataInit, "effectExtensions", [] { EffectSystem::registerFileProcessors(); });
    bindEngineStep(P::Shutdown, "effectSystem", [] {
        if (&getClientEffectHooks() == &effectClientHooks)
            setClientEffectHooks(nullptr);
        EffectSystem::destroy();
    });
}
