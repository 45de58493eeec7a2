// What the game's layers lend the rules, and the server world, at their
// places in the engine's order.
#include "app/App.h"
#include "app/Hooks.h"
#include "platform/Engine.h"
#include "server/game/Game.h"

void bindGameSteps()
{
    using P = EnginePhase;
    // Skills make their status effects while the rules read them.
    bindEngineStep(P::DataInit, "gameRulesHooks", [] { installGameRulesHooks(); });
    bindEngineStep(P::Shutdown, "gameRulesHooks", [] { removeGameRulesHooks(); });
    // The one server world, before the shell starts its first game on it.
    bindEngineStep(P::DataInit, "game", [] {
        createGame();
        installGameHooks();
    });
    bindEngineStep(P::Shutdown, "game", [] {
        if (!gGame)
            return;
        removeGameHooks();
        destroyGame();
    });
}
