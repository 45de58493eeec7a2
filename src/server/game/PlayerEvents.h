#pragma once
// PlayerEvents: what the world tells the players of what one of them does
// or finds (a secret, the teleport stone, a gate bound, a beacon asked for,
// a hero's statue), the start text of a new world, and what a player's
// joining, leaving and death, a delivery, a colony or an item quest do to the
// world. The Game owns it; it reaches the players through the roster, the
// quests through the board, and tells them through the news desk.
#include <functional>

#include "core/String.h"

class Covenant;
class DatabaseEntry;
class Entity;
class Player;
class ItemBase;
class PersistentGalaxy;
class PlayerRoster;
class QuestBoard;
class ServerConnection;
class Town;
class VictoryState;
struct GameSettings;
class WorldModifiers;
class WorldNews;
struct Position;

// The other parts a player's joining, leaving and death reach.
struct PlayerEventsLinks {
    QuestBoard& quests;
    Town& town;
    const GameSettings& settings;
    // Set by the server; null in a world run without one.
    ServerConnection* const& connection;
    PersistentGalaxy* const& galaxy;
};

class PlayerEvents {
  public:
    PlayerEvents(PlayerRoster& roster, WorldNews& news, VictoryState& victory, const WorldModifiers& modifiers,
                 const PlayerEventsLinks& links)
        : roster(roster), news(news), victory(victory), modifiers(modifiers), links(links)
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

    // ---- Joining, leaving, dying (PlayerEventsWorld.cpp) ----
    // Announced by what killed the player; the quests hear of it; an
    // only-hope character takes the town's main NPCs along; the persistent
    // galaxy remembers the hero.
    void onPlayerDied(Player* player, Entity* killer);
    void onPlayerJoined(Player* player);
    void onPlayerLeft(Player* player);
    // The first unsolved quest of the beginning chain, unless an open
    // quest already carries a solved bit.
    void offerBeginningQuest(Player* player);
    // Every quest is asked in order; the first that takes it ends the call.
    // Refused with a line when none does.
    bool deliverPackage(Player* player, Entity* target);
    bool tryColonize(Player* player, Entity* target);
    // A quest from an item the sentient uses: the waiting quest made when
    // the item dropped, or a new one. False when nothing was taken up.
    bool startItemQuest(Entity* sentient, ItemBase* item);
    // A statue chest of the hero near position; installed with the chests
    // (until then no statue is raised).
    std::function<Entity*(Entity& hero, const Position& position)> createChestStatue;

  private:
    PlayerRoster& roster;
    WorldNews& news;
    VictoryState& victory;
    const WorldModifiers& modifiers;
    PlayerEventsLinks links;
};

// The running world's player events; null while no world runs.
PlayerEvents* playerEvents();
