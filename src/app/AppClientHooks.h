#pragma once
// The client object's hooks as the program fills them: the input update,
// the client game object (gGameClient) and the local player the client
// owns, and the master-server client. The menus, interface, renderer,
// sound, movie player, maps, level editor and player covenant answer
// through InterfaceClientHooks (app/client), which the program installs;
// a headless program keeps ClientHooks' empty answers.
#include <functional>

#include "client/ClientHooks.h"

class Client;
class PlayerClient;

class AppClientHooks : public ClientHooks {
  public:
    // client is not owned; null: no player.
    explicit AppClientHooks(Client* client = nullptr) : client(client) {}
    void setClient(Client* value) { client = value; }

    void updateInputAndGraphics() override;

    // ---- The client game object ----
    bool hasGameClient() override;
    // The client game's current user profile's statistics.
    const Stats* getCurrentUserStats() override;
    // The player's name, else the user variable "PlayerName"; the opening
    // screen's nameless player joins under the base's name.
    String getJoinName() override;
    // False without a client game: the JoinResponse cannot be taken.
    bool readBaselines(PackedData& data) override;
    PackedDataObject* getBaseline(int type) override;
    // The engine's save (the shell's saveGame).
    void saveGame() override;
    void releasePlayer() override;
    void resetForNewWorld() override;
    void onConnectAccepted() override;

    // ---- The local player ----
    // Nothing without a player or a world.
    void writeCharacter(PackedData& data) override;
    // The player reads the world's identity itself.
    void rememberWorld(int sizePreset, uint32_t seed, uint32_t secondSeed) override;
    // The player keeps its point and moves to that level.
    void setPlayerPosition(int levelIndex) override;
    void showHint(const String& name) override;
    int getPlayerLevel() override;

    // ---- The master-server client (gMasterServerClient) ----
    bool isMasterServerLoggedIn() override;
    void requestAssistedJoin(const NetAddress& listedAddress, int listingId) override;
    void onNotLoggedIn(int loginId) override;
    bool isMasterServer(const NetAddress& address) override;

    // ---- The frame ----
    // The graphics frame as the client half (src/app/client) installs it;
    // empty (nothing drawn) in the headless programs.
    using FrameDrawer = std::function<void(float)>;
    static void setFrameDrawer(FrameDrawer drawer);
    void drawFrame(float dt) override;
    // ---- The client game's frame: the save at a game's end ----
    void saveGameAtEnd() override;
    // ---- The interface's conditions ----
    bool isServerRunning() override;
    // ---- The widget texts ----
    bool isLocalServerNetworkGame() override;

  private:
    PlayerClient* player() const;

    Client* client;
};
