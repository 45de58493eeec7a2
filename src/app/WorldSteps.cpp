// The world, level and area code at its places in the engine's order.
#include "app/App.h"
#include "app/Hooks.h"
#include "platform/Engine.h"
#include "shared/AreaBlockFile.h"
#include "shared/PathFinder.h"
#include "shared/World.h"

void bindWorldSteps()
{
    bindEngineStep(EnginePhase::DataInit, "world", [] {
        World::createWorld();
        installWorldHooks();
    });
    // Area block files load on the resource loader thread.
    bindEngineStep(EnginePhase::DataInit, "areaLoader", [] { registerAreaResourceType(); });
    // The one path finder comes after the other engine systems and goes first.
    bindEngineStep(EnginePhase::DataInit, "collisionMap", [] { PathFinder::createPathFinder(); });
    bindEngineStep(EnginePhase::Shutdown, "collisionMap", [] { PathFinder::destroyPathFinder(); });
    bindEngineStep(EnginePhase::Shutdown, "world", [] {
        removeWorldHooks();
        World::destroyWorld();
    });
    // Levels whose block files arrived since the last frame get laid out.
    frameHooks().finishLevelLoads = [] {
        if (gWorld)
            gWorld->prepareAllLevels();
    };
}
