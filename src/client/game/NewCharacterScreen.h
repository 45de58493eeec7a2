#pragma once
// NewCharacterScreen: what the new-character menu runs against the user
// variables its widgets fill: a random name, random challenge options and
// random hybrid trees, the preview of the chosen class and gender, the two
// conditions that decide whether the character may be made (the refusal's
// key goes to "LastError"), the class lists, and the random class draw the
// connect message uses for a class entry that asks for one.
//
// It keeps no state: everything lives in user variables, the database and
// the game rules. A part of GameClient, which forwards to it.
#include <vector>

#include "core/CommandSystem.h"
#include "core/Containers.h"
#include "core/String.h"

class DatabaseEntry;

class NewCharacterScreen {
  public:
    // "PlayerName" := a name from the chosen class's name file (seeded from
    // random stream 0); nothing changes without a class.
    void randomPlayerName() const;
    // The five challenge options, each on with the rules' chance.
    void randomPlayerOptions() const;
    // "HybridTree1" and "HybridTree2" := a tree of each of two different
    // official classes; nothing changes with fewer than two such classes.
    void pickRandomHybrid() const;
    // The class and gender choice with its preview models. False, with
    // nothing changed, when classBase names no entry or classBase followed
    // by gender names no class.
    bool setNewCharacterClass(const String& classBase, const String& gender) const;
    void updateNewCharacterClass(const String& classBase) const;
    void updateNewCharacterGender(const String& gender) const;
    // Some skill of the trees (null ones skipped) lists the item
    // requirement code.
    bool skillTreesRequireItem(const Array<DatabaseEntry*>& trees, const String& code) const;

    // The conditions: each sets "LastError" when it refuses.
    bool verifyCharName() const;
    bool verifyClass() const;

    // The class list builder and the two lists the screen shows.
    void listClassNames(std::vector<Info>& list, bool official, bool unofficial, bool includeSpecial,
                        bool checkUnlocks) const;
    void getClassNames(std::vector<Info>& list) const;
    void getUserClassNames(std::vector<Info>& list) const;

    // A class entry a player may take, drawn from stream 0; null when none.
    DatabaseEntry* pickRandomClass(bool checkUnlocks, bool officialOnly) const;
};

// The running client game's screen; null without a client game.
const NewCharacterScreen* findNewCharacterScreen();

// The screen's commands, conditions and list sources as the client
// command table calls them; each reaches the client game's screen and does
// nothing (or refuses, or lists nothing) without a client game.
namespace game_client_commands {
void randomPlayerName(const CommandArgs& args);
void randomPlayerOptions(const CommandArgs& args);
void pickRandomHybrid(const CommandArgs& args);
void updateNewCharacterClass(const CommandArgs& args);
void updateNewCharacterGender(const CommandArgs& args);
bool verifyCharName();
bool verifyClass();
void getClassNames(std::vector<Info>& out);
void getUserClassNames(std::vector<Info>& out);
} // namespace game_client_commands
