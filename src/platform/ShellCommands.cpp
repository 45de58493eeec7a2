/*
 * Carries out the console commands that start, resume, save, host and leave games, by driving the
 * client, server, interface and game data held in one services record. registerShellCommands
 * publishes the table; most routines first ask ready whether the subsystems they need exist, and
 * do nothing but log if one is missing. A local start loads the character, fills the settings,
 * starts the server's game and only then connects the client. Leaving goes through
 * resetToMainMenu, usually followed by the opening screen's background game. setShellServices has
 * to run before the game routines can do anything.
 */
#include "platform/ShellCommands.h"

#include <algorithm>
#include <cstdlib>

#include "core/CommandSystem.h"
#include "core/LogSystem.h"
#include "core/PlatformSystem.h"
#include "core/RandomGenerator.h"
#include "core/UserVarSystem.h"

namespace {

// A null member means that subsystem does not exist yet, which ready and the teardown test for.
ShellServices services;

const int kWorldShapeCount = 14;
const int kMaxOpeningScreenLevel = 100;
const char* const kOpeningScreenWorld = "WorldOpeningScreen";

String stringVar(const char* name)
{
    // Without a variable system the readers here give an empty string, 0 or false, so callers
    // treat the setting as unset.
    return gUserVarSystem ? gUserVarSystem->getStringVar(name) : String();
}

int intVar(const char* name)
{
    return gUserVarSystem ? gUserVarSystem->getIntVar(name) : 0;
}

bool boolVar(const char* name)
{
    return gUserVarSystem && gUserVarSystem->getBoolVar(name);
}

void setVar(const char* name, const String& text)
{
    if (gUserVarSystem)
        gUserVarSystem->setVar(name, text);
}

// What a routine needs; logs the first missing subsystem and returns false.
enum Needs : unsigned { NeedClient = 1, NeedServer = 2, NeedUi = 4, NeedData = 8 };

// needs is a sum of the flags, so NeedServer | NeedData is 10. They are tested in the order
// client, server, interface, data; with both of those missing, the log names only the game server.
bool ready(const char* what, unsigned needs)
{
    const char* missing = nullptr;
    if ((needs & NeedClient) && !services.client)
        missing = "game client";
    else if ((needs & NeedServer) && !services.server)
        missing = "game server";
    else if ((needs & NeedUi) && !services.ui)
        missing = "interface";
    else if ((needs & NeedData) && !services.data)
        missing = "game data";
    if (!missing)
        return true;
    logDeveloper(formatString("%s: no %s yet, ignored\n", what, missing));
    return false;
}

// False without a server, so saveAndExit can ask while requiring only a client.
bool serverIsMultiplayer()
{
    return services.server && services.server->isMultiplayer();
}

// The world a new single-player or hosted game starts in.
String newWorldName()
{
    // An explicit WorldName wins. Otherwise the shape is appended to "World", so "Desert" gives
    // "WorldDesert", and "random" in any case draws one of the shapes. With neither set the result
    // is plain "World". The random branch needs the game data to exist.
    String worldName = stringVar("WorldName");
    String shape = stringVar("WorldShapeName");
    if (worldName.empty() && !shape.empty()) {
        if (shape.compareNoCase("random") == 0)
            worldName = "World" + services.data->worldShapeName(randomInt(kWorldShapeCount, 0));
        else
            worldName = "World" + shape;
    }
    if (worldName.empty())
        worldName = "World";
    return worldName;
}

// The "both" branch of a start. Returns whether the game is networked.
bool startBoth(bool loaded, bool multi, bool announce)
{
    // startGame has checked all of these, so they are used without null tests. The paths that
    // start nothing return true, as a networked game does, because startGame updates the resume
    // information only on false.
    ShellClient& client = *services.client;
    ShellServer& server = *services.server;
    ShellGameData& data = *services.data;

    if (!client.loadCharacter(loaded)) {
        client.showInvalidActionMessage("");
        client.clearResumeGame();
        return true; // nothing started: no resume information either
    }

    bool started = false;
    // A saved game takes no world choices from the menus; the server gets just the player's name
    // and whether to allow others.
    if (loaded) {
        AdventureSettings settings;
        settings.loadSaved = true;
        settings.playerName = client.getPlayerName();
        settings.multiplayer = multi;
        server.startNewGame(settings);
        started = true;
    } else {
        AdventureSettings settings;
        // Read first, so that the fields assigned below replace whatever the menus filled in.
        settings.readMenuChoices();
        // Empty or non-numeric text becomes 0.
        settings.covenantStartingLevel = std::atoi(stringVar("CovenantStartingLevel").c_str());
        settings.covenantDifficulty = data.covenantDifficultyLevelNameToNum(stringVar("CovenantDifficultyLevel"));
        // The game rules decide whether difficulty belongs to the user or is picked by name for
        // each world.
        if (data.gameRulesFlag("UseUserDifficulty"))
            settings.worldDifficulty = client.getCurrentUserDifficulty();
        else
            settings.worldDifficulty = data.worldDifficultyLevelNameToNum(stringVar("WorldDifficultyLevel"));
        settings.numCovenants = intVar("NumCovenants");
        settings.worldName = newWorldName();
        settings.monsterStartingLevel = intVar("MonsterStartingLevel");
        settings.multiplayer = multi;

        // The menus read the reason from "LastError".
        if (!client.hasSavedPlayer() && !client.validateNewCharacterSettings())
            return true;

        // A client joined to a remote game starts no local one: started stays false, and control
        // goes on to the connection below.
        if (!client.isJoinedToRemote()) {
            if (!isAdventureName(settings.worldName)) {
                logPrint(formatString("start: \"%s\" is no adventure; nothing starts\n",
                                      settings.worldName.c_str()));
                return true;
            }
            settings.playerName = client.getCurrentUserName();
            server.startNewGame(settings);
            started = true;
        }
    }

    // A saved world that cannot be read, or a world that cannot be made,
    // leaves no game to join: the client would wait for it forever.
    if (started && !server.isGameRunning()) {
        logPrint("start: the game could not start; nothing to join\n");
        client.clearResumeGame();
        return true;
    }

    // Asked after the start, so the server's answer describes the new game. A purely local game
    // passes false for both.
    bool remote = client.isJoinedToRemote();
    bool networked = remote || server.isMultiplayer();
    client.startConnection(networked, remote, false);

    // Hosting is touched only for a game started here. Announcing is optional and comes first; the
    // refresh follows either way.
    if (started) {
        if (announce)
            server.startHosting();
        server.refreshHosting();
    }
    return networked;
}

} // namespace

void setShellServices(const ShellServices& newServices)
{
    // The record is copied, so a caller that creates another subsystem later must call this again.
    services = newServices;
}

const ShellServices& getShellServices()
{
    return services;
}

// Asks for the list at each call, so names added later are found. Without game data no name is an
// adventure.
bool isAdventureName(const String& name)
{
    if (!services.data)
        return false;
    std::vector<String> names;
    services.data->listAdventureNames(names);
    return std::find(names.begin(), names.end(), name) != names.end();
}

// "client" only connects to a remote game, while "both" also runs the server's side. The two
// numbers are flags, with any nonzero value meaning true, as they come from the command line.
void startGame(const String& startWhat, int loadedCharacter, int multiplayer)
{
    if (!ready("start", NeedClient | NeedServer | NeedUi | NeedData))
        return;
    ShellClient& client = *services.client;

    // The background game goes first, but the world the menus chose stays.
    if (client.isOpeningScreenRunning()) {
        String worldName = stringVar("WorldName");
        resetToMainMenu();
        setVar("WorldName", worldName);
    }

    bool loaded = loadedCharacter != 0;
    bool multi = multiplayer != 0;
    // Announcing needs both a multiplayer start and the setting.
    bool announce = multi && boolVar("InternetUIPath");

    services.ui->setBusy(startWhat != "client");

    bool networked = false;
    if (startWhat == "client") {
        client.loadCharacter(loaded);
        client.startConnection(true, true, false);
        // Follows the caller's argument, not the connection, which is networked in this branch
        // whatever was asked. It only decides whether resume information is updated.
        networked = multi;
    } else if (startWhat == "both") {
        networked = startBoth(loaded, multi, announce);
    }

    if (!networked)
        client.updateResumeGameInfo();
}

// Starts a local game in the background world at a random level, with monsters and covenant at
// that same level. No interface is required.
void startOpeningScreen()
{
    if (!ready("startOpeningScreen", NeedClient | NeedServer | NeedData))
        return;

    // Without its adventure nothing may be left behind: no player made, no
    // name emptied.
    if (!isAdventureName(kOpeningScreenWorld))
        return;
    setVar("PlayerName", "");
    if (!services.client->loadCharacter(false))
        return;

    // A best saved level of 140 is cut to 100, so the draw stays within the levels the difficulty
    // bands below expect.
    int maxLevel = std::min(services.data->bestSavedPlayerLevel(), kMaxOpeningScreenLevel);
    int level = randomIntRange(1, maxLevel, 0);

    AdventureSettings settings;
    settings.readMenuChoices();
    settings.covenantStartingLevel = level;
    settings.covenantDifficulty = 1;
    // Levels up to 25 give 0, 26 to 50 give 1, 51 to 75 give 2 and higher ones 3.
    settings.worldDifficulty = level > 75 ? 3 : level > 50 ? 2 : level >= 26 ? 1 : 0;
    settings.worldName = kOpeningScreenWorld;
    settings.monsterStartingLevel = level;
    settings.openingScreen = true;
    services.server->startNewGame(settings);

    // Comes after the server's start, so there is a game to join. The last flag marks it as the
    // opening screen's game; startGame passes false there.
    services.client->startConnection(false, false, true);
    services.client->clearAutoPause(true);
}

// Teardown: whatever exists is reset.
void resetToMainMenu()
{
    // Each subsystem is tested by itself instead of through ready, so a missing one does not keep
    // the others from being reset. The menu returns last, once the game is gone.
    if (services.client)
        services.client->resetPlayer();
    if (services.server)
        services.server->endGame();
    if (services.data)
        services.data->resetWorld();
    if (services.ui)
        services.ui->returnToMainMenu();
}

void saveGame(bool showPrompt)
{
    // Without game rules there is nothing to save.
    if (!services.data || !services.data->gameRulesFlag("UsesSaveGames"))
        return;
    if (!ready("saveGame", NeedClient))
        return;
    // The character is saved before the world, and the world goes under that player's name.
    // Without a server only the client's part is saved.
    services.client->saveAll(showPrompt);
    if (services.server)
        services.server->saveWorld(services.client->getPlayerName());
}

void resumeGame()
{
    String name = stringVar("resumeGameChar");
    if (name.empty())
        return;
    // startGame has no argument for the character, so the name is handed over through the
    // variable.
    setVar("PlayerName", name);
    startGame("both", 1, 0);
    // Both pause settings are cleared after the start, so that the resumed game runs at once.
    setVar("paused", "0");
    setVar("pausedAuto", "0");
}

void saveAndExit()
{
    if (!ready("saveAndExit", NeedClient))
        return;
    // Asked before the teardown, which ends the game that the answer depends on. Saving must also
    // precede the reset. The background game returns only after a local game.
    bool networked = services.client->isMultiplayerClient() || serverIsMultiplayer();
    saveGame(false);
    resetToMainMenu();
    if (!networked)
        startOpeningScreen();
}

void startServer()
{
    if (!ready("startServer", NeedClient | NeedServer))
        return;
    // The server has to be up before the client sets up its network and connects to it locally.
    services.server->start(true);
    services.client->setupNetwork(true);
    services.client->connectLocal();
}

void startInternetServer()
{
    // startServer makes the same check but reports nothing back, so it is repeated here to keep
    // the hosting call from using a null server.
    if (!ready("startInternetServer", NeedClient | NeedServer))
        return;
    startServer();
    services.server->startHosting();
}

void disconnectGame()
{
    if (!ready("disconnect", NeedClient | NeedServer))
        return;
    // Stops the local server before the client disconnects, then clears the game and brings back
    // the background world.
    services.server->stop();
    services.client->disconnect(true, false);
    resetToMainMenu();
    startOpeningScreen();
}

void leaveGame()
{
    // Only a client is needed: a player in someone else's game may have no server, and
    // resetToMainMenu ends a local one if it exists.
    if (!ready("leaveGame", NeedClient))
        return;
    services.client->leaveGame(true);
    resetToMainMenu();
    startOpeningScreen();
}

void tryAutoStart()
{
    if (!ready("tryAutoStart", NeedServer | NeedData))
        return;
    // Acts only on a running multiplayer game with the setting on; otherwise it returns without a
    // message.
    if (!services.server->isGameRunning() || !services.server->isMultiplayer() || !boolVar("autoStartServer"))
        return;

    bool useMin = boolVar("autoStartServerUseMin");
    bool useMax = boolVar("autoStartServerUseMax");
    int levelChange = intVar("autoStartServerLevelChange");

    int lowest = 0, average = 0, highest = 0;
    services.data->getPlayerLevels(lowest, average, highest);
    // The minimum wins when both settings are on, and the average is used when neither is. With
    // levels 10, 20 and 40 as lowest, average and highest and a change of 5, the result is 15, 45
    // or 25 for minimum, maximum or average.
    int level = useMin ? lowest : useMax ? highest : average;

    if (gUserVarSystem)
        gUserVarSystem->setIntVar("MonsterStartingLevel", level + levelChange);
    setVar("paused", "0");
    setVar("pausedAuto", "0");

    // The monster level and pause settings are in place before startNewWorld runs, and the menus
    // are hidden first.
    if (gCommandSystem) {
        gCommandSystem->execute("hideMenu SetupWorld", true);
        gCommandSystem->execute("hideMenu LoseGame", true);
        gCommandSystem->execute("startNewWorld", true);
    }
}

namespace {

// argTypes has one letter for each name in argNames, so the two must be changed together, along
// with the callback that reads the arguments.
struct ShellCommand {
    const char* name;
    const char* argTypes;
    const char* argNames;
    const char* help;
    CommandCallback callback;
};

void quitCommand(const CommandArgs&)
{
    if (gPlatformSystem)
        gPlatformSystem->quit(); // the event loop ends and shutdown follows
    else
        logDeveloper("quit: no platform system yet, ignored\n");
}

// A missing argument becomes an empty string or 0, and text that is not a number also reads as 0.
void startCommand(const CommandArgs& args)
{
    // The command system has checked the three arguments.
    startGame(args.size() > 0 ? args[0] : String(), args.size() > 1 ? std::atoi(args[1].c_str()) : 0,
              args.size() > 2 ? std::atoi(args[2].c_str()) : 0);
}

// Makes a command callback from a routine without parameters. The routine is a template argument,
// so each gets its own plain function with nothing captured.
template <void (*Routine)()>
void noArgs(const CommandArgs&)
{
    Routine();
}

// In registration order.
const std::vector<ShellCommand>& shellCommands()
{
    // Built at the first call and kept until the program ends, so references to it stay valid. A
    // new command needs only a row here to be both registered and listed.
    static const std::vector<ShellCommand> table = {
        {"quit", "", "", "Quits the game", quitCommand},
        {"start", "sii", "startWhat loadedCharacter multiplayer", "Starts a game", startCommand},
        {"startFakeGame", "", "", "Starts a fake game", noArgs<startOpeningScreen>},
        {"resumeGame", "", "", "Resumes the last game", noArgs<resumeGame>},
        {"saveAndExit", "", "", "Saves and exits game", noArgs<saveAndExit>},
        {"startServer", "", "", "Starts a server", noArgs<startServer>},
        {"startInternetServer", "", "", "Starts an internet server", noArgs<startInternetServer>},
        {"disconnect", "", "", "Disconnects/Shuts down the server and/or client", noArgs<disconnectGame>},
        {"leaveGame", "", "", "Leaves the multiplayer game", noArgs<leaveGame>},
        {"tryAutoStart", "", "", "Tries to auto start the world", noArgs<tryAutoStart>},
    };
    return table;
}

} // namespace

// Derived once from the table, so the names keep the registration order.
const std::vector<String>& shellCommandNames()
{
    static const std::vector<String> names = [] {
        std::vector<String> out;
        for (const ShellCommand& command : shellCommands())
            out.push_back(command.name);
        return out;
    }();
    return names;
}

void registerShellCommands()
{
    // Does nothing without a command system, so it must be called after that exists. The services
    // may come later, since the routines look them up when they run.
    if (!gCommandSystem)
        return;
    for (const ShellCommand& command : shellCommands())
        // The main menu and the game menus run them.
        gCommandSystem->registerCommand(command.name, command.callback, command.argTypes, command.argNames,
                                        command.help, false, CommandInterface);
}
