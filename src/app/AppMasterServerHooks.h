#pragma once
// The master-server client's hooks as the program fills them: the game
// server's socket and state through gServer, the game client's socket,
// server list and messages through gClient, the character level and the
// menus through the client's hooks (the interface's, once the program
// installs them).
#include "net/MasterServerClient.h"

class ClientHooks;

class AppMasterServerHooks : public MasterServerHooks {
  public:
    // clientHooks is not owned; null: no menus and no character.
    void setClientHooks(ClientHooks* value) { clientHooks = value; }

    NetSocket* getServerSocket() override;
    NetSocket* getClientSocket() override;
    int getWorldLevel() override;
    String getServerName() override;
    int getNumClients() override;
    int getMaxPlayers() override;
    bool isPasswordRequired() override;
    int getCharacterLevel() override;
    void clearServerList() override;
    void addAvailableServer(const NetAddress& address, const NetAddress& listedAddress, const String& name,
                            int players, int maxPlayers, bool passwordRequired, int listingId,
                            int worldLevel) override;
    void showNetworkMessage(const String& text) override;
    void toggleMenu(const String& name) override;
    void closeMenu(const String& name) override;
    bool isMenuVisible(const String& name) override;

  private:
    ClientHooks* clientHooks = nullptr;
};
