// The game rules, and what reads them, at their places in the engine's order.
#include "app/App.h"
#include "app/Hooks.h"
#include "app/SkillHooks.h"
#include "assets/Model.h"
#include "core/Direction.h"
#include "platform/Engine.h"
#include "rules/GameRules.h"

void bindRulesSteps()
{
    using P = EnginePhase;
    bindEngineStep(P::DataInit, "gameRules", [] {
        installSkillDefinitionHooks(); // skills make their status effects while read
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
        removeSkillDefinitionHooks();
    });
}
