// The world, level and area code at its places in the engine's order.
#include "app/App.h"
#include "app/Hooks.h"
#include "platform/Engine.h"
#include "server/game/Game.h"
#include "server/game/PersistentGalaxy.h"
#include "server/game/SpawnSystem.h"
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
    // The one spawn system reads its tables once the rules and their item
    // variants exist.
    bindEngineStep(EnginePhase::DataInit, "spawnSystem", [] {
        SpawnSystem::create();
        gSpawnSystem->loadSettings();
    });
    bindEngineStep(EnginePhase::Shutdown, "spawnSystem", [] { SpawnSystem::destroy(); });
    // The one persistent galaxy comes after the spawn system; a running
    // world that is not the opening screen's background holds it.
    bindEngineStep(EnginePhase::DataInit, "persistentWorlds", [] {
        PersistentGalaxy::create();
        if (gGame && !gGame->getWorldState().fakeGame)
            gGame->setPersistentGalaxy(gPersistentGalaxy);
    });
    bindEngineStep(EnginePhase::Shutdown, "persistentWorlds", [] {
        if (gGame)
            gGame->setPersistentGalaxy(nullptr);
        PersistentGalaxy::destroy();
    });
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
