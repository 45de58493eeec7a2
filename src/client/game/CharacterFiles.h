#pragma once
// CharacterFiles: the saved characters and users in the user folder's
// "chars" folder as the opening screens see them. It lists the characters
// (each read from the head of its file) and the users, removes a
// character's files, a user's profile and a user's adventure save, reads a
// character whole to fill the screen's "ParsedCharacter" variables, and
// answers the names the save, the shell and the join go by.
//
// Names come from menus and files. Every path is made by
// FileSystem::makeFilePath with sanitize, so it stays in "chars", and a
// name left empty by it removes nothing. The shared files (global.sav,
// global.cov, global.sts, global.pwl) carry extensions this never removes.
// A character file that is damaged or newer than the program is only read:
// it lists with a new character's values.
#include <vector>

#include "core/Containers.h"
#include "core/String.h"
#include "shared/entities/PlayerFlag.h"

struct Info;
class PlayerClient;

class CharacterFiles {
  public:
    // Bits of the parsed character's player flags that are kept.
    static constexpr int parsedFlagCount = PlayerFlagCount;

    // One entry per character file, in listing order: the text shows the
    // name, the covenant's name, level, class, challenges and whether a
    // challenge character is dead; the value is the file's base name.
    void listCharacters(std::vector<Info>& out) const;
    // One entry per user profile file; the value is the base name.
    void listUsers(std::vector<Info>& out) const;

    // The character's .chr, .his, .map and .wld (with the backup and the
    // half-written copy a safe save can leave of each), then the resume
    // variables when it was the character to resume.
    static void deleteCharacter(const String& name);
    // "chars/<name>.usr".
    static void deleteUser(const String& name);
    // The current user's adventure save; nothing without a current user.
    static void deleteUserSaveAdventure();

    // Reads the character named by "PlayerName" whole and sets the parsed
    // values from it (a new character's when the file cannot be read),
    // then "WorldAvailableToLoad" from its world file.
    void parseCharacter();
    // The parsed values from the local player; nothing without one.
    void updateParsedCharacter();
    // "ParsedCharacterLevel", the eight "ParsedCharacterBeat…" variables
    // and the kept flags; nothing for null.
    void setParsedCharacter(const PlayerClient* player);
    // False outside the kept flags.
    bool getParsedCharacterFlag(int index) const;

    // The current profile's name; "" without one.
    static String getCurrentUserName();
    // "UserName" = getCurrentUserName.
    static void setUserNameVar();
    // The name the local player's files are kept under; "" without one.
    static String getPlayerName();
    // The name the client joins a server with: the current profile's, else
    // the local player's when it has one, else "PlayerName".
    static String getLocalPlayerName();

    // The files of that extension in "chars", each cut at its first ".",
    // in listing order.
    static std::vector<String> listBaseNames(const String& extension);

    BitArray parsedCharacterFlags;
};
