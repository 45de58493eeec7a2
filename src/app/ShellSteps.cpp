// The shell's game data and its menus at their places in the engine's order.
// The menus are a console stand-in until the interface system exists: it
// logs what the menus would show, and the interface system replaces it.
#include <cstdlib>

#include "app/App.h"
#include "client/game/GameClient.h"
#include "core/DebugSystem.h"
#include "core/LogSystem.h"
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
        // As the adventure menus list them: official and not, locked or not.
        Array<String> names;
        GameClient::listAdventureNames(names, true, true, false);
        out.assign(names.begin(), names.end());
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
            gGame->getPlayerLevels(&lowest, &average, &highest, nullptr);
    }
    void resetWorld() override
    {
        if (gWorld)
            gWorld->reset();
    }
};

// The console stand-in for the menus.
class ConsoleShellInterface : public ShellInterface {
  public:
    void setBusy(bool loadingScreen) override
    {
        logPrint(loadingScreen ? "Loading the game...\n" : "Busy...\n");
    }
    void returnToMainMenu() override { logPrint("Back at the main menu\n"); }
};

GameShellData gameShellData;
ConsoleShellInterface consoleShellInterface;

void installShellData(bool on)
{
    ShellServices services = getShellServices();
    services.data = on ? &gameShellData : nullptr;
    setShellServices(services);
}

void installShellInterface(bool on)
{
    ShellServices services = getShellServices();
    services.ui = on ? &consoleShellInterface : nullptr;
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
    bindEngineStep(P::Shutdown, "gameClient", [] { installShellData(false); });
    // Start-up ends with the opening screen, then the lines the player has
    // the console run at start.
    bindEngineStep(P::DataInit, "openingScreen", [] {
        startOpeningScreen();
        if (gDebugSystem)
            gDebugSystem->runStartLines();
    });
}
