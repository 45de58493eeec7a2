#pragma once
// The client game as the connection reaches it: a snapshot's game state and
// entity records go to the GameClient, which keeps them aside until the
// connection has accepted the whole message; the entity queries answer from
// its table. The link also makes the local player (a PlayerClient, owned by
// the client object) and keeps that player's state record of a snapshot
// aside until the snapshot is applied, and the player's covenant (a
// PlayerCovenantClient) with its own record of a snapshot the same way. Each
// step the effects advance through the effect hooks; a snapshot's sounds go
// to the sound hooks.
#include <memory>

#include "client/Client.h"
#include "core/SafePtr.h"

class GameClient;
class PlayerClient;
class PlayerCovenantClient;
struct PlayerCovenantRecord;
struct PlayerStateRecord;

class GameClientLink : public ClientGameLink {
  public:
    explicit GameClientLink(GameClient& game);
    ~GameClientLink() override;

    // ---- The game's frame ----
    void clearLights() override;
    // Every mirror of the table moves, turns, fades and ages a step.
    void updateGame(float stepSeconds, float elapsedSeconds) override;
    void updatePaused(float elapsedSeconds) override;
    // The music, once per frame.
    void endUpdate() override;
    // The effects advance a step, paused or not.
    void advanceEffects(float stepSeconds) override;

    // ---- The local player ----
    bool hasPlayer() override;
    int getPlayerEntityIndex() override;
    Position getPlayerPosition() override;
    void fillInput(ClientInput& out) override;
    void updatePlayer(float stepSeconds) override;
    // A new PlayerClient; the link follows the last one it made.
    std::unique_ptr<ClientPlayer> makePlayer() override;
    // A new PlayerCovenantClient; the link follows the last one it made.
    std::unique_ptr<ClientPlayerCovenant> makePlayerCovenant() override;
    // The last player made, while the client object keeps it; else null.
    PlayerClient* getPlayer() const;
    // The same for the player's covenant.
    PlayerCovenantClient* getPlayerCovenant() const;

    // ---- Snapshot records ----
    bool readGameState(PackedData& data) override;
    bool readEntity(PackedData& data, int index, int kind) override;
    // The server sends its record while the player has a covenant.
    bool hasCovenant() override;
    bool readCovenant(PackedData& data) override;
    // Read whole and kept; without a player it is read and dropped.
    bool readPlayerState(PackedData& data) override;
    void discard() override;
    void applySnapshot(const Array<int>& deletedEntities) override;
    EntityClient* getEntity(int index) override;
    // The all-time statistics, through their safe save.
    void saveGlobalStats() override;

  private:
    GameClient& game;
    SafePtr<EntityClient> player;
    std::unique_ptr<PlayerStateRecord> keptPlayerState;
    SafePtr<PlayerCovenantClient> covenant;
    std::unique_ptr<PlayerCovenantRecord> keptCovenant;
    // Reads the records that arrive while there is no player.
    std::unique_ptr<PlayerClient> dropReader;
};
