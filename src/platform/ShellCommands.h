#pragma once
// The shell's console commands: they start, resume, save, leave and end
// games and the program itself. Menus, key bindings, the console and code
// run them as text lines.
//
// The game client, the game server, the menus and the game data are reached
// through the interfaces below, which those subsystems fill in once they
// exist. A command whose subsystem is not installed logs one developer line
// and does nothing.
#include <vector>

#include "core/String.h"
#include "platform/AdventureSettings.h"

// The client connection and the client game, as the shell uses them.
class ShellClient {
  public:
    virtual ~ShellClient() = default;
    // A background game behind the main menu is running.
    virtual bool isOpeningScreenRunning() = 0;
    // Loads the character named by "PlayerName" (loaded: from its save file).
    virtual bool loadCharacter(bool loaded) = 0;
    virtual void startConnection(bool networked, bool remote, bool openingScreen) = 0;
    virtual void clearResumeGame() = 0;
    // Writes "resumeGameChar" and "resumeGameCharInfo".
    virtual void updateResumeGameInfo() = 0;
    virtual void showInvalidActionMessage(const String& text) = 0;
    virtual String getPlayerName() = 0;
    virtual bool isJoinedToRemote() = 0;
    virtual bool isMultiplayerClient() = 0;
    // The client holds a player that was loaded from a save file.
    virtual bool hasSavedPlayer() = 0;
    // Checks "PlayerClass" and the "HybridTree%d" values; sets "LastError".
    virtual bool validateNewCharacterSettings() = 0;
    // Empty when no profile is loaded.
    virtual String getCurrentUserName() = 0;
    virtual int getCurrentUserDifficulty() = 0;
    virtual void saveAll(bool showPrompt) = 0;
    virtual void setupNetwork(bool multiplayer) = 0;
    virtual void connectLocal() = 0;
    virtual void disconnect(bool notifyServer, bool flag) = 0;
    virtual void leaveGame(bool notifyServer) = 0;
    virtual void resetPlayer() = 0;
    // Sets "pausedAuto" to "0".
    virtual void clearAutoPause(bool force) = 0;
};

// The game server and the master-server client.
class ShellServer {
  public:
    virtual ~ShellServer() = default;
    virtual void startNewGame(const AdventureSettings& settings) = 0;
    // Started and in multiplayer mode.
    virtual bool isMultiplayer() = 0;
    virtual bool isGameRunning() = 0;
    virtual void start(bool multiplayer) = 0;
    virtual void stop() = 0;
    // Disconnects the clients of a multiplayer game and ends the game.
    virtual void endGame() = 0;
    virtual void saveWorld(const String& playerName) = 0;
    virtual void startHosting() = 0;
    virtual void refreshHosting() = 0;
};

// The menus.
class ShellInterface {
  public:
    virtual ~ShellInterface() = default;
    // Busy cursor; with loadingScreen also the loading screen, sounds stopped.
    virtual void setBusy(bool loadingScreen) = 0;
    // Back to the main menu: every menu hidden, the held widget dropped,
    // "Main" and "Help" shown.
    virtual void returnToMainMenu() = 0;
};

// The world, the game rules and the game data the shell reads.
class ShellGameData {
  public:
    virtual ~ShellGameData() = default;
    // A flag of the game rules; false when no game rules exist.
    virtual bool gameRulesFlag(const String& flag) = 0;
    // Entry names of every Adventure entry, official or not, locked or not.
    virtual void listAdventureNames(std::vector<String>& out) = 0;
    virtual int worldDifficultyLevelNameToNum(const String& name) = 0;
    virtual int covenantDifficultyLevelNameToNum(const String& name) = 0;
    // The name of a WorldShape value.
    virtual String worldShapeName(int shape) = 0;
    // The highest "Level" statistic among the saved characters; 0 for none.
    virtual int bestSavedPlayerLevel() = 0;
    // Lowest, rounded average and highest level of the players.
    virtual void getPlayerLevels(int& lowest, int& average, int& highest) = 0;
    virtual void resetWorld() = 0;
};

// Not owned; any may be null until its subsystem exists.
struct ShellServices {
    ShellClient* client = nullptr;
    ShellServer* server = nullptr;
    ShellInterface* ui = nullptr;
    ShellGameData* data = nullptr;
};

void setShellServices(const ShellServices& services);
const ShellServices& getShellServices();

// The commands, in the order they are registered.
const std::vector<String>& shellCommandNames();
void registerShellCommands();

// The handlers; `start` takes its command arguments as text.
void startGame(const String& startWhat, int loadedCharacter, int multiplayer);
void startOpeningScreen();
void resetToMainMenu();
void saveGame(bool showPrompt);
void resumeGame();
void saveAndExit();
void startServer();
void startInternetServer();
void disconnectGame();
void leaveGame();
void tryAutoStart();
bool isAdventureName(const String& name);
