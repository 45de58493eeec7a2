#pragma once
// The client game as the connection reaches it: a snapshot's game state and
// entity records go to the GameClient, which keeps them aside until the
// connection has accepted the whole message; the entity queries answer from
// its table. What the link does for the local player, the effects and the
// sounds is still the stand-in's (ClientGameLink) until those issues.
#include "client/Client.h"

class GameClient;

class GameClientLink : public ClientGameLink {
  public:
    explicit GameClientLink(GameClient& game) : game(game) {}

    bool readGameState(PackedData& data) override;
    bool readEntity(PackedData& data, int index, int kind) override;
    void discard() override;
    void applySnapshot(const Array<int>& deletedEntities) override;
    EntityClient* getEntity(int index) override;

  private:
    GameClient& game;
};
