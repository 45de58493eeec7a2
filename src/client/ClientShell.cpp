/*
 * Carries the shell's commands to the one Client, mostly by forwarding each call after a null
 * check, so that without a client commands do nothing and queries answer false. A few answers come
 * from elsewhere: the user variables, the current user profile, the interface sounds and the check
 * of the new character. The class keeps no state besides the client pointer, so each answer
 * reflects the moment of the call.
 */
#include "client/ClientShell.h"

#include "assets/LocalizationSystem.h"
#include "client/Client.h"
#include "client/game/CharacterFiles.h"
#include "client/game/InterfaceSounds.h"
#include "client/game/NewCharacterScreen.h"
#include "client/game/UserProfile.h"
#include "client/player/PlayerClient.h"
#include "core/LogSystem.h"
#include "core/UserVarSystem.h"
#include "net/NetworkSystem.h"

namespace {

String stringVar(const String& name)
{
    return gUserVarSystem ? gUserVarSystem->getStringVar(name) : String();
}

String translatedLastError()
{
    // "LastError" holds a text key, not the finished message. Without the localization system the
    // raw key is returned, so the log line still says something.
    const String key = stringVar("LastError");
    if (!gLocalizationSystem)
        return key;
    String text;
    text.setFromUCString(gLocalizationSystem->translateText(key));
    return text;
}

} // namespace

bool ClientShell::isOpeningScreenRunning()
{
    return client && client->isOpeningScreenRunning();
}

bool ClientShell::loadCharacter(bool loaded)
{
    // The flag becomes loadAll's resume: true also takes the saved position and the character's
    // covenant files. False comes back when no player can be made or its file is refused, but not
    // when the file is merely missing.
    return client && client->loadAll(loaded);
}

void ClientShell::startConnection(bool networked, bool remote, bool openingScreen)
{
    if (client)
        client->startGame(networked, remote, openingScreen);
}

void ClientShell::showInvalidActionMessage(const String& text)
{
    // Without interface sounds the message is dropped.
    if (InterfaceSounds* sounds = findInterfaceSounds())
        sounds->showInvalidActionMessage(text, false);
}

String ClientShell::getPlayerName()
{
    return stringVar("PlayerName");
}

String ClientShell::getCurrentUserName()
{
    return CharacterFiles::getCurrentUserName();
}

int ClientShell::getCurrentUserDifficulty()
{
    const UserProfile* profile = findCurrentUser();
    return profile ? profile->difficulty : 0;
}

bool ClientShell::hasSavedPlayer()
{
    // The client object makes every player through the client game link,
    // which makes PlayerClients only.
    const PlayerClient* player = client ? dynamic_cast<PlayerClient*>(client->getPlayer()) : nullptr;
    // Having a player is not enough: one newly made, with no file read, answers false.
    return player && player->loaded;
}

bool ClientShell::validateNewCharacterSettings()
{
    if (game_client_commands::verifyClass())
        return true;
    // Until the new-character screen shows "LastError", the log does.
    logPrint("The new character is refused: " + translatedLastError() + "\n");
    return false;
}

// True needs a multiplayer client, a state of Joined or later and a server address that is not
// local. The >= test depends on the order of Client's states, so a new state must be placed with
// that in mind.
bool ClientShell::isJoinedToRemote()
{
    // The own server, hosted or not, is reached in-process.
    return client && client->isMultiplayerClient() && client->getState() >= Client::Joined &&
           !(gNetworkSystem && gNetworkSystem->isLocal(client->serverAddress));
}

bool ClientShell::isMultiplayerClient()
{
    return client && client->isMultiplayerClient();
}

void ClientShell::saveAll(bool showPrompt)
{
    // The flag arrives as saveAll's exportCharacter, so here it decides whether the character is
    // also exported.
    if (client)
        client->saveAll(showPrompt);
}

void ClientShell::setupNetwork(bool multiplayer)
{
    if (client)
        client->startClient(multiplayer);
}

void ClientShell::connectLocal()
{
    if (client)
        client->joinLocalServer();
}

void ClientShell::disconnect(bool notifyServer, bool showMessage)
{
    if (client)
        client->disconnect(notifyServer, showMessage);
}

void ClientShell::leaveGame(bool notifyServer)
{
    if (client)
        client->leaveGame(notifyServer);
}

void ClientShell::resetPlayer()
{
    if (client)
        client->releasePlayer();
}

void ClientShell::clearAutoPause(bool force)
{
    if (client)
        client->clearAutoPause(force);
}

void ClientShell::clearResumeGame()
{
    // Empties both resume variables, the character name and its info text; character files are not
    // touched.
    if (client)
        client->clearResumeInfo();
}

void ClientShell::updateResumeGameInfo()
{
    if (client)
        client->updateResumeInfo();
}
