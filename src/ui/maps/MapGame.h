#pragma once
// What the maps ask of the game around them and do to it: the local
// player's place and jump-gate use, its waypoints, jumps and messages,
// the world's identity and galaxy, and the lines sent to the server.
// GameMapGame answers for the running client; a test installs its own.
#include "core/Position.h"
#include "core/String.h"
#include "core/Vector2.h"
#include "ui/maps/ExploredStore.h"

class MapGame {
  public:
    virtual ~MapGame() = default;
    // ---- The world ----
    // Not set (size preset -1) without a world.
    virtual WorldIdentity getWorldIdentity() = 0;
    virtual int getLevelCount() = 0;
    // The client game runs and the player stands somewhere.
    virtual bool isGameRunning() = 0;
    virtual bool getGalaxyPosition(int level, Vector2& out) = 0;
    // The World entry's "GalaxyWidth"; 0 without one.
    virtual float getGalaxyWidth() = 0;
    virtual bool isSecretLevel(int level) = 0;

    // ---- The local player ----
    virtual bool hasPlayer() = 0;
    virtual Position getPlayerPosition() = 0;
    // Its interaction is the jump-gate use (14): a star click teleports.
    virtual bool isUsingJumpGate() = 0;
    // The player's target and its interaction end.
    virtual void endJumpGateUse() = 0;
    virtual bool isExplorationPaused() = 0;
    // Discovered, an own quest there, or an ally present.
    virtual bool isLevelKnownToPlayer(int level) = 0;
    virtual bool canAddWaypoint(int level) = 0;
    virtual void addWaypoint(const Position& position) = 0;
    virtual void removeWaypointAt(const Position& position) = 0;
    virtual bool canJumpTo(int level) = 0;
    // A line for the server ("gate 3").
    virtual void sendToServer(const String& line) = 0;
    // A message of type 4 ("$$MaxWayPoints$$").
    virtual void showMessage(const String& text) = 0;
    // While a drag lasts every button goes to the map first.
    virtual void setMouseHandler(bool installed) = 0;
};

// The running client's answers (gClient, gGameClient, gWorld).
class GameMapGame : public MapGame {
  public:
    WorldIdentity getWorldIdentity() override;
    int getLevelCount() override;
    bool isGameRunning() override;
    bool getGalaxyPosition(int level, Vector2& out) override;
    float getGalaxyWidth() override;
    bool isSecretLevel(int level) override;
    bool hasPlayer() override;
    Position getPlayerPosition() override;
    bool isUsingJumpGate() override;
    void endJumpGateUse() override;
    bool isExplorationPaused() override;
    bool isLevelKnownToPlayer(int level) override;
    bool canAddWaypoint(int level) override;
    void addWaypoint(const Position& position) override;
    void removeWaypointAt(const Position& position) override;
    bool canJumpTo(int level) override;
    void sendToServer(const String& line) override;
    void showMessage(const String& text) override;
    void setMouseHandler(bool installed) override;
};
