// The shell's game data and its menus at their places in the engine's order.
// The menus are reached through the client's hooks, which the interface
// fills in.
#include <cstdlib>

#include "app/App.h"
#include "client/Client.h"
#include "client/ClientHooks.h"
#include "client/game/GameClient.h"
#include "client/game/SavedPlayerStats.h"
#include "core/DebugSystem.h"
#include "platform/Engine.h"
#include "platform/ShellCommands.h"
#include "rules/GameEnums.h"
#include "rules/GameRules.h"
#include "server/game/Game.h"
#include "shared/World.h"

namespace {

// What the shell asks of the rules, the database and the worlds.
class GameShellData : public ShellGameData {
  public:
    bool gameRulesFlag(const String& flag) override
    {
        if (!gGameRules)
            return false;
        // The loaded switches first: they are what the game runs by.
        if (flag == "UsesSaveGames")
            return gGameRules->usesSaveGames;
        if (flag == "UseUserDifficulty")
            return gGameRules->useUserDifficulty;
        return std::atoi(gGameRules->getEntryString(flag).c_str()) != 0;
    }
    void listAdventureNames(std::vector<String>& out) override
    {
        // As the new-world menu's full list has them: official and not,
        // locked or not.
        out.clear();
        if (!gGameClient)
            return;
        std::vector<Info> adventures;
        gGameClient->listAdventureNames(adventures, true, true, false);
        for (const Info& adventure : adventures)
            out.push_back(adventure.value);
    }
    int worldDifficultyLevelNameToNum(const String& name) override { return ::worldDifficultyLevelNameToNum(name); }
    int covenantDifficultyLevelNameToNum(const String& name) override
    {
        return ::covenantDifficultyLevelNameToNum(name);
    }
    String worldShapeName(int shape) override { return gWorldShapeNames.numToName(static_cast<WorldShape>(shape)); }
    int bestSavedPlayerLevel() override { return GameClient::findBestSavedPlayerLevel(); }
    void getPlayerLevels(int& lowest, int& average, int& highest) override
    {
        lowest = average = highest = 0;
        if (gGame)
            playerRoster()->getPlayerLevels(&lowest, &average, &highest, nullptr);
    }
    void resetWorld() override
    {
        if (gWorld)
            gWorld->reset();
    }
};

// The menus as the client's hooks reach them (the interface serves them).
class ClientHooksShellInterface : public ShellInterface {
  public:
    void setBusy(bool loadingScreen) override
    {
        if (gClient)
            gClient->getHooks().setBusy(loadingScreen);
    }
    void returnToMainMenu() override
    {
        if (gClient)
            gClient->getHooks().returnToMainMenu();
    }
};

// What the shell steps lend the shell: the game's data and the menus.
struct ShellProviders {
    GameShellData gameShellData;
    ClientHooksShellInterface clientHooksShellInterface;
};
ShellProviders shellProviders;

void installShellData(bool on)
{
    ShellServices services = getShellServices();
    services.data = on ? &shellProviders.gameShellData : nullptr;
    setShellServices(services);
}

void installShellInterface(bool on)
{
    ShellServices services = getShellServices();
    services.ui = on ? &shellProviders.clientHooksShellInterface : nullptr;
    setShellServices(services);
}

} // namespace

void bindShellSteps()
{
    using P = EnginePhase;
    bindEngineStep(P::DataInit, "uiSystem", [] { installShellInterface(true); });
    bindEngineStep(P::Shutdown, "uiSystem", [] { installShellInterface(false); });
    bindEngineStep(P::DataInit, "shellCommands", [] {
        installShellData(true);
        registerShellCommands();
    });
    bindEngineStep(P::Shutdown, "gameClient", [] {
        installShellData(false);
        shutdownGameClient();
    });
    // The all-time statistics of past characters: read once the user's
    // folder is known, before the opening screen asks for the best level.
    bindEngineStep(P::Create, "savedPlayerStats", [] { createGlobalStats(); });
    bindEngineStep(P::SafeInit, "savedPlayerStats", [] { loadGlobalStats(); });
    bindEngineStep(P::Shutdown, "savedPlayerStats", [] { destroyGlobalStats(); });
    // Start-up ends with the lines the player has the console run at start.
    // Without an interface there is no main menu for the opening screen's
    // game to play behind (the client half adds it).
    bindEngineStep(P::DataInit, "openingScreen", [] {
        if (gDebugSystem)
            gDebugSystem->runStartLines();
    });
}
