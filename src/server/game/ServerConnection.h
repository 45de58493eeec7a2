#pragma once
// What the server world asks of the network connection: a line to the
// client that controls a player, positional sounds, the networked-play flag
// and the relevance test of an entity for a player.
//
// Seam until the networking subsystem, which implements it; the shared
// server test world installs a stand-in that records each player's lines.
// Without a connection the world sends nothing.
#include "core/Position.h"
#include "core/String.h"

class Entity;
class Player;

class ServerConnection {
  public:
    virtual ~ServerConnection() = default;
    // Nothing when no client controls the player.
    virtual void sendToPlayer(Player& player, const String& line) = 0;
    virtual void playSoundAt(const String& name, int entityNumber, const Position& position, float range,
                             int value) = 0;
    virtual bool isMultiplayer() const = 0;
    virtual bool isEntityVisible(Entity& entity, Entity& player) = 0;
};
