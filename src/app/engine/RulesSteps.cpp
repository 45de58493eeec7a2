// The game rules, and what reads them, at their places in the engine's order.
// What the game's layers lend the rules while they read (the skills' status
// effects) is the game composition's "gameRulesHooks" step, just before.
#include "app/engine/EngineHooks.h"
#include "app/engine/EngineSteps.h"
#include "assets/Model.h"
#include "core/Direction.h"
#include "platform/Engine.h"
#include "rules/GameRules.h"

void bindRulesSteps()
{
    using P = EnginePhase;
    bindEngineStep(P::DataInit, "gameRules", [] {
        GameRules::create();
        installRulesHooks();
    });
    bindEngineStep(P::DataInit, "version", [] { logGameRulesVersion(); });
    bindEngineStep(P::DataInit, "gridValues", [] {
        setGridValues(gGameRules->gridWidth, gGameRules->gridHeight, gGameRules->gridOffsetX);
        setModelTileGeometry(gGameRules->tileSize, gGameRules->gridSize);
    });
    bindEngineStep(P::Shutdown, "gameRules", [] {
        removeRulesHooks();
        GameRules::destroy();
    });
}

void bindEngineSteps(const Backends& backends, const FolderSet& folders)
{
    bindCoreSteps(backends, folders);
    bindAssetSteps(backends);
    bindRulesSteps();
}
