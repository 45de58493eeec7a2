#pragma once
// The shell's client commands as the one Client carries them out: starting
// a connection, starting the socket, joining the own server, leaving,
// disconnecting and letting the player go.
//
// The invalid-action message is the client game's; the user's name and
// difficulty are the current user profile's (empty and 0 without one).
#include "platform/ShellCommands.h"

class Client;

class ClientShell : public ShellClient {
  public:
    // client is not owned; null makes every command do nothing.
    explicit ClientShell(Client* client = nullptr) : client(client) {}
    void setClient(Client* value) { client = value; }

    bool isOpeningScreenRunning() override;
    bool loadCharacter(bool loaded) override;
    void startConnection(bool networked, bool remote, bool openingScreen) override;
    void clearResumeGame() override;
    void updateResumeGameInfo() override;
    void showInvalidActionMessage(const String& text) override;
    String getPlayerName() override;
    bool isJoinedToRemote() override;
    bool isMultiplayerClient() override;
    // The player was read from its character file.
    bool hasSavedPlayer() override;
    // The client game's verifyClass (refused without a client game); a
    // refusal is also logged with the text of "LastError", until the
    // new-character menu shows it.
    bool validateNewCharacterSettings() override;
    String getCurrentUserName() override;
    // The current user profile's difficulty; 0 without one.
    int getCurrentUserDifficulty() override;
    void saveAll(bool showPrompt) override;
    void setupNetwork(bool multiplayer) override;
    void connectLocal() override;
    void disconnect(bool notifyServer, bool showMessage) override;
    void leaveGame(bool notifyServer) override;
    void resetPlayer() override;
    void clearAutoPause(bool force) override;

  private:
    Client* client;
};
