#include "shared/SharedBindings.h"

#include "platform/Engine.h"
#include "shared/AreaBlockFile.h"

void bindSharedEngineSteps()
{
    // Area block files load on the resource loader thread.
    bindEngineStep(EnginePhase::DataInit, "areaLoader", [] { registerAreaResourceType(); });
}
