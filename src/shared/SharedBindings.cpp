#include "shared/SharedBindings.h"

#include "platform/Engine.h"
#include "shared/AreaBlockFile.h"
#include "shared/World.h"

void bindSharedEngineSteps()
{
    // Area block files load on the resource loader thread.
    bindEngineStep(EnginePhase::DataInit, "world", [] { World::createWorld(); });
    bindEngineStep(EnginePhase::DataInit, "areaLoader", [] { registerAreaResourceType(); });
    bindEngineStep(EnginePhase::Shutdown, "world", [] { World::destroyWorld(); });
    // Levels whose block files arrived since the last frame get laid out.
    frameHooks().finishLevelLoads = [] {
        if (gWorld)
            gWorld->prepareAllLevels();
    };
}
