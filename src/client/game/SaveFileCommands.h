#pragma once
// The interface commands and list sources of the saved characters, the
// users and the exports: each reads the user variable the screen set
// ("PlayerName", "UserName") and hands it to the client game's
// CharacterFiles or to CharacterExport.
#include <vector>

#include "core/CommandSystem.h"

namespace game_client_commands {

void parseCharacter(const CommandArgs& args);
void deleteCharacter(const CommandArgs& args);
void updateParsedCharacter(const CommandArgs& args);
void deleteUser(const CommandArgs& args);
void deleteUserSaveAdventure(const CommandArgs& args);
// exportHtml whatToExport: the page's confirmation once it is written; a
// page that could not be written shows the refused-action message.
void exportHtml(const CommandArgs& args);
void exportVbulletin(const CommandArgs& args);

void getAvailableCharacters(std::vector<Info>& out);
void getAvailableUsers(std::vector<Info>& out);

} // namespace game_client_commands
