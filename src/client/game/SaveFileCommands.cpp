/*
 * Passes the screens' save-file commands on to the code that does the work, and turns export
 * results into something the player sees. Commands that need the client game do nothing without
 * one, while the static CharacterFiles calls and the exports run either way.
 */
#include "client/game/SaveFileCommands.h"

#include "client/Client.h"
#include "client/game/CharacterExport.h"
#include "client/game/GameClient.h"
#include "core/UserVarSystem.h"

namespace {

// Where and how long a confirmation shows.
const int confirmationX = 320;
const int confirmationY = 240;
const float confirmationSeconds = 1.0f;

// Without the variable system the name is empty, and the callers pass it on unchecked.
String stringVar(const char* name)
{
    return gUserVarSystem ? gUserVarSystem->getStringVar(name) : String();
}

// Just two results speak: Written shows the given confirmation, Failed the refused-action message.
// Any other result stays silent, as does one whose receiver is absent.
void report(ExportResult result, const char* confirmation)
{
    if (result == ExportResult::Written && gClient)
        gClient->getHooks().addTextMessage(confirmation, confirmationX, confirmationY, confirmationSeconds, 0,
                                           true, false);
    else if (result == ExportResult::Failed && gGameClient)
        gGameClient->showInvalidActionMessage("$$CharacterExportFailed$$", false);
}

} // namespace

namespace game_client_commands {

void parseCharacter(const CommandArgs&)
{
    if (gGameClient)
        gGameClient->characterFiles.parseCharacter();
}

void deleteCharacter(const CommandArgs&)
{
    CharacterFiles::deleteCharacter(stringVar("PlayerName"));
}

void updateParsedCharacter(const CommandArgs&)
{
    if (gGameClient)
        gGameClient->characterFiles.updateParsedCharacter();
}

void deleteUser(const CommandArgs&)
{
    // A running client game handles the deletion itself; otherwise the user is taken from the
    // variable.
    if (gGameClient)
        gGameClient->deleteUser();
    else
        CharacterFiles::deleteUser(stringVar("UserName"));
}

void deleteUserSaveAdventure(const CommandArgs&)
{
    CharacterFiles::deleteUserSaveAdventure();
}

void exportHtml(const CommandArgs& args)
{
    report(CharacterExport::exportHtmlPage(args.empty() ? String() : args[0]), "$$CharacterExportedToHTML$$");
}

void exportVbulletin(const CommandArgs&)
{
    report(CharacterExport::exportCharacterForumText(), "$$CharacterExportedToVbulletin$$");
}

void getAvailableCharacters(std::vector<Info>& out)
{
    // Without a client game the caller's list stays as it was; it is not cleared.
    if (gGameClient)
        gGameClient->characterFiles.listCharacters(out);
}

void getAvailableUsers(std::vector<Info>& out)
{
    if (gGameClient)
        gGameClient->characterFiles.listUsers(out);
}

} // namespace game_client_commands
