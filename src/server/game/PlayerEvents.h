#pragma once
// PlayerEvents: what the world tells the players of what one of them does
// or finds (a secret, the teleport stone, a gate bound, a beacon asked for,
// a hero's statue) and the start text of a new world. The Game owns it and
// keeps the entities' names for it; it reaches the players through the
// roster and tells them through the news desk.
#include <functional>

#include "core/String.h"

class Covenant;
class DatabaseEntry;
class Entity;
class Player;
class PlayerRoster;
class VictoryState;
class WorldModifiers;
class WorldNews;
struct Position;

class PlayerEvents {
  public:
    PlayerEvents(PlayerRoster& roster, WorldNews& news, VictoryState& victory, const WorldModifiers& modifiers)
        : roster(roster), news(news), victory(victory), modifiers(modifiers)
    {
    }
    PlayerEvents(const PlayerEvents&) = delete;
    PlayerEvents& operator=(const PlayerEvents&) = delete;

    // The finder (everyone when the world shares score or experience) hears
    // of it and gains the secret's count, experience and score; the legend
    // grows even when quiet.
    void onSecretFound(Entity* finder, int level, bool secret, bool illusion, bool quiet, DatabaseEntry* entry);
    void onSuperSecretFound(Entity* finder);
    void onTeleportStoneUsed(Player* player);
    void bindToJumpGate(Player* player, int level);
    // An allied covenant's beacon for the player; nothing for another
    // covenant or one without a beacon.
    void requestBeacon(Player* player, Covenant* covenant);
    void announceGameStart();
    void raiseStatue(Entity* hero);
    String getRandomStarterArmor();
    // A statue chest of the hero near position; installed with the chests
    // (until then no statue is raised).
    std::function<Entity*(Entity& hero, const Position& position)> createChestStatue;

  private:
    PlayerRoster& roster;
    WorldNews& news;
    VictoryState& victory;
    const WorldModifiers& modifiers;
};
