#pragma once
// NewWorldScreen: what the new-world menu runs. Its drop-downs fill
// themselves from the list sources here (the adventures, the covenant
// count, the pace, size, time, shape and leadership choices, and the
// persistent worlds in the user's "chars" folder) and keep the choices in
// user variables; the new-world line for the server is built from them.
//
// It keeps no state; the lists are built each time they are asked for. A
// part of GameClient, which forwards to it and sends the line.
#include <vector>

#include "core/CommandSystem.h"
#include "core/String.h"

class NewWorldScreen {
  public:
    // The adventure entries, in database order: official ones with
    // official, the others with unofficial; with checkUnlocks an entry that
    // must be unlocked needs a profile that has it (none ever does).
    void listAdventureNames(std::vector<Info>& list, bool official, bool unofficial, bool checkUnlocks) const;

    // The list sources.
    void getNumCovenantOptions(std::vector<Info>& list) const;
    void getAvailablePaceWorldModifiers(std::vector<Info>& list) const;
    void getAvailableNpcPaceWorldModifiers(std::vector<Info>& list) const;
    void getAvailableWorldSizes(std::vector<Info>& list) const;
    void getAvailableWorldTimes(std::vector<Info>& list) const;
    void getAvailableWorldShapes(std::vector<Info>& list) const;
    void getAvailableLeadershipInvolvement(std::vector<Info>& list) const;
    void getWorldNames(std::vector<Info>& list) const;
    void getUserWorldNames(std::vector<Info>& list) const;
    // The new world, the last one played, then the other "pwl" files of the
    // user's "chars" folder that name a world a file can hold.
    void getPersistentWorldNames(std::vector<Info>& list) const;

    // "PersistentWorldName" := the last world when there is one, else a new one.
    void choosePersistentWorldDefault() const;
    // "WorldDifficultyLevel" from "MonsterStartingLevel".
    void chooseWorldDifficultyLevelDefault() const;
    // The server's new-world line from the menu's choices, each value one
    // argument (a world name with blanks is quoted); empty without the
    // command system.
    String buildNewWorldLine() const;
};

// The running client game's screen; null without a client game.
const NewWorldScreen* findNewWorldScreen();

// The screen's commands and list sources as the client command table calls
// them; without a client game they do nothing and list nothing.
namespace game_client_commands {
void getNumCovenantOptions(std::vector<Info>& out);
void getAvailablePaceWorldModifiers(std::vector<Info>& out);
void getAvailableNpcPaceWorldModifiers(std::vector<Info>& out);
void getAvailableWorldSizes(std::vector<Info>& out);
void getAvailableWorldTimes(std::vector<Info>& out);
void getAvailableWorldShapes(std::vector<Info>& out);
void getAvailableLeadershipInvolvement(std::vector<Info>& out);
void getWorldNames(std::vector<Info>& out);
void getUserWorldNames(std::vector<Info>& out);
void getPersistentWorldNames(std::vector<Info>& out);
void ChoosePersistentWorldDefault(const CommandArgs& args);
void ChooseWorldDifficultyLevelDefault(const CommandArgs& args);
void startNewWorld(const CommandArgs& args);
} // namespace game_client_commands
