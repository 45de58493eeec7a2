#include "assets/AssetBindings.h"

#include "assets/LocalizationSystem.h"
#include "platform/Engine.h"

void bindAssetEngineSteps()
{
    using P = EnginePhase;
    bindEngineStep(P::Create, "localization", [] { createLocalizationSystem(); });
    bindEngineStep(P::SafeInit, "localization", [] { gLocalizationSystem->init(); });
    bindEngineStep(P::Shutdown, "localization", [] { destroyLocalizationSystem(); });
}
