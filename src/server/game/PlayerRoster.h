#pragma once
// PlayerRoster: the world's player slots and the questions asked of them.
// A player keeps its slot (the number the server and the clients name it
// by) while it plays; a player who leaves empties the slot and the next one
// to join takes the first empty slot. Every question skips empty slots and
// works in slot order, so ties go to the lower slot. The roster also keeps
// the record of every player identity that ever joined.
//
// The Game owns the one roster of its world and keeps its own operation
// names by handing on to it; what the players are told is the PlayerEvents
// part's. Code that only asks about the
// players includes this header and reaches the roster through
// playerRoster(). Files: PlayerRoster.cpp, GameLookups.cpp.
#include "core/Containers.h"

class Covenant;
class DatabaseEntry;
class Entity;
class Player;
class QuestBoard;
class VictoryState;
struct Position;

// One player identity that ever joined; kept across leaving and rejoining.
struct UniquePlayer {
    unsigned playerId = 0;
    bool teleportStone = true; // cleared when the player uses a teleport stone
    int boundGateLevel = 0;
};

class PlayerRoster {
  public:
    PlayerRoster() = default;
    PlayerRoster(const PlayerRoster&) = delete;
    PlayerRoster& operator=(const PlayerRoster&) = delete;
    ~PlayerRoster();

    // ---- Slots ----
    // Null for an empty slot or one outside the roster.
    Player* getPlayer(int slot) const;
    int getNumPlayers() const;
    int getNumPlayerSlots() const { return static_cast<int>(players.size()); }
    bool hasPlayers() const { return getNumPlayers() > 0; }
    // The first player's covenant; null when no player has one.
    Covenant* getPlayerCovenant() const;
    // Its index; -1 when no player has one.
    int getPlayerCovenantIndex() const;
    // The covenant of the player in the slot; null for an empty slot.
    Covenant* getPlayerCovenantOfSlot(int slot) const;
    // Some player's journal holds a valid quest to learn that technology (GameLookups.cpp).
    bool isTechnologyQuestHeld(const DatabaseEntry* object, const QuestBoard& questBoard) const;
    // The first empty slot, else a new one at the end.
    void addPlayer(Player* player);
    // Empties the player's slot and takes it off the shared world's levels.
    void removePlayer(Player* player);
    void collectPlayers(Array<Player*>& out) const;
    // out is cleared first.
    void getOtherPlayers(const Player* player, Array<Player*>& out) const;
    Player* getRandomPlayer() const;

    // ---- Where the players are ----
    // Measured in the player's level frame; the lower slot on a tie.
    Player* getNearestPlayer(const Position& position, bool onlyLiving) const;
    // 10000 without players.
    float getDistanceToNearestPlayer(const Position& position) const;
    bool isNearPlayer(const Position& position) const;
    // The fewest level-to-level steps; the lower slot on a tie.
    Player* getNearestPlayerByJumps(const Position& position, bool onlyLiving) const;
    // Straight 3D distance, without the level frame.
    Player* getClosestPlayer(const Position& position) const;
    bool isAnyPlayerOnLevel(int level) const;
    // A player stands on the level or on one of its eight neighbours.
    bool isAnyPlayerOnOrNextToLevel(int level) const;
    bool isPlayerBoundToLevel(int level) const;

    // ---- What the players do and are ----
    // The player itself, or the player leading the actor; null for others.
    static Player* getControllingPlayer(Entity* entity);
    // Some player's covenant is this one.
    bool isPlayerCovenant(const Covenant* covenant) const;
    bool isAnyPlayerTargeting(const Entity* entity) const;
    bool isAnyPlayerFlagSet(int index) const;
    // Character levels of every player but leaveOut; all 0 without one.
    void getPlayerLevels(int* lowest, int* average, int* highest, const Player* leaveOut) const;
    // Every player but skip gets an item of entry in a key slot when there
    // is room.
    void givePlayerItemFromEntry(DatabaseEntry* entry, const Player* skip);
    // An open, valid quest held by a player on that level whose giver is a
    // planet of the covenant, from a kind that picks a covenant planet.
    bool hasPlayerCovenantQuestOnLevel(const Covenant* covenant, int level, const QuestBoard& questBoard) const;
    // A living player on the level holds a quest that lies in it.
    bool hasPlayerQuestOnLevel(int level, const QuestBoard& questBoard) const;
    // Some player is dealing with the covenant now.
    bool isAnyPlayerDealingWith(const Covenant* covenant) const;
    // The player knows the gate; every other player too, when the rules
    // share gates.
    void activateGate(int gateLevel, Player* player);
    // Money found for the players: the economic score grows by all of it,
    // each player gets it (split among them when the rules split gold),
    // never beyond the rules' most money.
    void giveMoneyToPlayers(int amount, VictoryState& victory);
    // Followers of the leader in that covenant role; 0 for a non-sentient.
    static int countGroupMembersOfType(const Entity* leader, int role);
    // The planet guards among the old leader's followers follow the new one
    // and take its position as home.
    static void transferPlanetGuards(Entity* oldLeader, Entity* newLeader);

    // ---- What the players share ----
    // The joining player gets every other player's key items, when the
    // rules share keys.
    void shareKeysWithJoiningPlayer(Player* joining);
    // The joining player takes another player's score and secrets found,
    // and the gates either knows, when the rules share them.
    void shareWithJoiningPlayer(Player* joining);
    // Every other player gets the kill experience a player earned, when the
    // rules share it; nothing for a source that is no player.
    void shareExperience(Entity* source, int level, int kind, float amount);
    // Every player but source gains the score, when the rules share it.
    void shareScore(const Entity* source, int amount);
    // The win reached is confirmed: its timer ran out, or every player
    // confirmed it (and there is one).
    bool isWinConfirmed(const VictoryState& victory) const;

    // The record of the player's identity, made when create is set.
    UniquePlayer* getUniquePlayer(const Player* player, bool create);
    // The player may use a teleport stone again.
    void restoreTeleportStone(const Player* player);

    Array<Player*> players;             // by slot; null for an empty one
    Array<UniquePlayer*> uniquePlayers; // owned
};

// The running world's roster; null while no world runs.
PlayerRoster* playerRoster();
