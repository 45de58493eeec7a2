#pragma once
// What the server world asks of the network connection: a line to the
// client that controls a player or to every connected client, the name of a
// player's client, positional sounds, the networked-play flag, the
// relevance test of an entity for a player, the news that an entity left
// and the host's entity.
//
// Server (server/net/Server.h) implements it; the game holds it as an
// interface so that the world does not depend on the transport. The shared
// server test world installs a recorder of each player's lines instead.
// Without a connection the world sends nothing.
#include "core/Position.h"
#include "core/String.h"

class ClientData;
class Entity;
class Player;
class ResourceHandle;

class ServerConnection {
  public:
    virtual ~ServerConnection() = default;
    // Queues the line; nothing when no client controls the player.
    virtual void sendCommandToPlayer(Player& player, const String& line) = 0;
    // Every connected client, those whose player is not in the world yet too.
    virtual void sendCommandToAll(const String& line) = 0;
    // The empty text when no client controls the player.
    virtual String getPlayerName(Player& player) = 0;
    virtual void playSoundAt(const String& name, int entityNumber, const Position& position, float range,
                             int value) = 0;
    virtual bool isMultiplayer() const = 0;
    virtual bool isEntityVisible(Entity& entity, Entity& player) = 0;
    // The entity of that number left the world: every client that knows it
    // removes it.
    virtual void forgetEntity(int entityNumber) = 0;
    // The host's player entity number; -1 when there is none.
    virtual int getHostEntityNumber() const = 0;
    // The name a client joined with, also while it has no player.
    virtual String getClientName(ClientData*) { return String(); }
    // The shared handle of a resource name, announced to the clients; false
    // when the connection made none (the caller requests it itself).
    virtual bool registerHandle(const String&, ResourceHandle&) { return false; }
};

// The running world's connection; null while no server world runs or none
// is attached.
ServerConnection* serverConnection();
