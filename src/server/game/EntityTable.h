#pragma once
// EntityTable: the world's entity slots and what finds entities in them.
// Every server entity lives in one of MaxGameEntities slots, and the slot is
// its number, the one clients name it by. The table adds and removes
// entities (reusing a freed slot only after a moment), keeps each level's
// tree of entity numbers for the radius searches, and answers the searches
// and the open-position tests built on them.
//
// The Game owns the one table of its world; the table reads the world's other
// parts it names in EntityTableLinks, never the Game. Code that only adds,
// removes or finds entities includes this header and reaches the table
// through entityTable(). Files: GameEntityTable.cpp (slots, removal,
// effects, the purge), GameSearches.cpp (level trees, searches),
// GamePositions.cpp (open positions, line test, relocation).
#include <memory>

#include "core/Containers.h"
#include "core/Position.h"
#include "core/QuadTree.h"
#include "core/String.h"
#include "core/Time.h"
#include "server/entities/EntityLimits.h"
#include "core/Timer.h"
#include "core/UserVarSystem.h"
#include "server/entities/EntitySearchFlags.h"

class DatabaseEntry;
class Covenant;
class Entity;
class Event;
class GameClock;
struct GameSettings;
class LevelState;
class PlayerRoster;
class WorldSave;
class MonsterType;
class SafeClass;

// One slot of the entity table.
struct GameEntityData {
    Entity* entity = nullptr;
    Time freedTime; // game clock when the slot was last freed
};

// One level's entity numbers, each at its x/y, and apart from them the few
// that may wake sleeping actors (see EntityTable::mayActivateWorld).
struct LevelEntityTree {
    LevelEntityTree();
    void add(const Entity& entity, const Position& position);
    void remove(const Entity& entity, const Position& oldPosition);
    // The number may come from another level's tree (or this one).
    void move(const Entity& entity, LevelEntityTree& oldLevel, const Position& oldPosition,
              const Position& newPosition);

    QuadTree<int> tree;
    Array<int> activators;
};

// Told when an entity leaves its slot: its queued events go, and the clients
// forget a slot it held.
class EntityTableOwner {
  public:
    virtual ~EntityTableOwner() = default;
    virtual void onEntityUnlinked(Entity& entity, int number, bool held) = 0;
};

// The parts of the world the table reads: the slot a loaded entity asks for
// (the save), the clock, the player slots, the level records and the purge
// settings, and who hears of a departure.
struct EntityTableLinks {
    WorldSave& save;
    const GameClock& clock;
    PlayerRoster& roster;
    LevelState& levels;
    const GameSettings& settings;
    EntityTableOwner& owner;
};

class EntityTable : public EntitySearchFlags {
  public:
    explicit EntityTable(const EntityTableLinks& links);
    EntityTable(const EntityTable&) = delete;
    EntityTable& operator=(const EntityTable&) = delete;

    // Paces the purge of far levels while the table is full.
    Timer& getPurgeTimer() { return purgeTimer; }

    // ---- Slots (GameEntityTable.cpp) ----
    // Null outside 0..MaxGameEntities-1 or for a free slot.
    Entity* getEntity(int number) const
    {
        return number < 0 || number >= MaxGameEntities ? nullptr : slots[number].entity;
    }
    // The slot taken, or -1 when the table is full (the caller keeps and
    // deletes the entity). A full table with allowPurge purges once by force
    // and retries once. A Player also takes a player slot. addedFlag is for
    // the entity's added hook (creatures skip their attachments).
    int addEntity(Entity* entity, bool addedFlag = false, bool allowPurge = true);
    // The one detach routine (the destructor, immediate removal and the
    // restart all come here): player slot, table slot stamped with the
    // clock, the world's level record, queued events, the clients.
    void unlinkEntity(Entity& entity);
    // Immediate: unlinked and deleted now; otherwise its delete event is
    // queued so it goes outside the caller's loop. Nothing for null.
    void removeEntity(Entity* entity, bool immediate);
    // A temporary model entity that deletes itself after lifetime seconds;
    // null when no player is within 1000 or the table refuses it.
    Entity* spawnEffect(const String& model, const Position& position, float lifetime,
                        Entity* face = nullptr);
    void spawnDeathEffect(Entity& entity, bool fancy);
    // The lowest slot made from entry on level (-1: any level).
    Entity* findEntityByEntry(const DatabaseEntry* entry, int level) const;
    Entity* findEntityOfMonsterType(const MonsterType* type, int level) const;
    int countEntities() const { return occupiedSlots; }
    bool hasFreeEntitySlot() const { return occupiedSlots < MaxGameEntities; }
    // Empties every slot and then deletes its entity, so nothing the
    // entity's teardown reaches finds it half destroyed; for the reset.
    void clearSlots();
    // Every entity on the entity's level that is using it stops.
    void stopUsersOf(Entity& entity);
    // The faction system's relation level of the two; the neutral 2 while
    // there is no faction system.
    int getFactionRelationLevel(const Entity* a, const Entity* b) const;
    // Read only: the table's own operations keep the occupied count.
    const Array<GameEntityData>& getSlots() const { return slots; }

    // ---- The purge (GameEntityTable.cpp) ----
    // Frees slots from one level nobody is near, the least recently touched.
    // Unforced it waits for the purge timer and the fill threshold; forced
    // (a full table) it never takes excludedLevel and removes at once.
    void purgeEntities(bool force, int excludedLevel);
    // True when at least one entity of the level was removed.
    bool purgeLevelEntities(int level, bool immediate);
    // A player stands on the level or on one of its eight neighbours.
    bool isLevelNearPlayer(int level) const;
    // No living creature left that is not a trap, a town NPC or secret.
    bool isWorldClearOfMonsters() const;

    // ---- Level trees and searches (GameSearches.cpp) ----
    // One tree per level of the world; entities placed on a level before
    // its tree existed join it when the trees grow.
    void resizeLevels(int count);
    void clearLevels() { levels.clear(); }
    int getLevelCount() const { return static_cast<int>(levels.size()); }
    // Nothing for null, no number or a level outside the world.
    void addEntityToLevelTree(Entity* entity);
    void removeEntityFromLevelTree(Entity* entity);
    void onEntityMoved(Entity* entity, const Position& oldPosition, const Position& newPosition);
    // Whether an entity that activates the world stands within radius of
    // source (inclusive, on its level and the neighbours, as the radius
    // search finds them), other than source itself. Scans each level's short
    // list of possible activators instead of everything within radius.
    bool hasWorldActivatorNear(Entity* source, float radius) const;
    // Re-reads whether the entity belongs on its level's activator list; for
    // a change of what mayActivateWorld reads (an actor's covenant role).
    void refreshWorldActivator(Entity& entity);
    void getEntityNumbersOnLevel(int level, Array<int>& out) const;
    // Candidates by tree cell on the level and its eight neighbours; edge
    // mode widens by 64 for large entities. out is cleared first.
    void getEntityNumbersInRadius(const Position& position, float radius, bool edgeMode,
                                  Array<int>& out) const;
    // Appends the entities within radius (inclusive; edge mode measures to
    // their edge); answers the number of candidates examined.
    int getEntitiesInRadius(const Position& position, float radius, bool edgeMode, Array<Entity*>& out);
    int findEntities(Entity* source, float radius, int flags, const Position& position, bool edgeMode,
                     Array<Entity*>& out);
    int findEntitiesNear(Entity* source, float radius, int flags, bool edgeMode, Array<Entity*>& out);
    // The closest; the first found on a tie; null when none.
    Entity* findNearestEntity(Entity* source, const Position& position, float radius, int flags);
    Entity* findNearestEntityNear(Entity* source, float radius, int flags);
    bool hasPlanetOfCovenantNear(const Position& position, const Covenant* covenant, float radius);
    bool hasPlanetNear(const Position& position, float radius);
    bool hasGateNear(const Position& position, float radius);
    Entity* getNearestBreakableObject(const Position& position, float radius, bool onlySolid);
    // A living hostile target in sight that is visible and can move.
    bool isSeenByActor(Entity* entity, float radius);
    Entity* getRandomPlanetOnLevel(int level);
    // Takes ownership of the event: it goes back to the pool afterwards.
    void sendEventToEntitiesNear(Entity* source, Event* event, float radius, int flags);
    void sendHeardSoundEvent(Entity* source, SafeClass* sound, float radius);
    void detachUsersOf(Entity* entity);

    // ---- Positions (GamePositions.cpp) ----
    // Whether entity may stand at position for mask (0: its own mask):
    // false without an entity; true when it ignores blocking or collision
    // is off.
    bool isPositionClear(const Position& position, Entity* entity, int mask, bool skipMapTest);
    // Clear, and no solid entity of mask within the entity's own radius
    // either: the test a player's client makes of its own ship's place.
    bool isPositionRoomy(const Position& position, Entity* entity, int mask);
    // Movable onto and no ground item or chest there; for dropping items.
    bool isPositionFreeOfLoot(const Position& position);
    // The border cells of ring n of tiles around position, row by row.
    bool findOpenPositionInRing(const Position& position, int ring, Position& out, Entity* entity,
                                bool lootMode, bool otherLevels, int mask);
    // Rings 0..rings; a level without layout (other levels not allowed)
    // falls back to the position as given, a failed search to it snapped.
    bool findOpenPosition(const Position& position, int rings, Position& out, Entity* entity, bool lootMode,
                          bool otherLevels, bool fallBack, int mask);
    // The first roomy spot of rings 0..rings (of tiles, on the position's
    // own level); false when none.
    bool findRoomyPosition(const Position& position, int rings, Position& out, Entity* entity, int mask);
    // True when a map cell or a matching entity (not self, not ignored)
    // blocks the segment; blocker is that entity (null for a cell).
    bool isLineBlocked(const Position& from, const Position& to, int mask, Entity* self, Entity* ignored,
                       Entity** blocker);
    // Moves players, then movable entities, off blocked spots of the level.
    void relocateBlockedEntities(int level);
    // The entity's dead-body chest where it stands, then its removal through
    // its delete event; nothing for null.
    void leaveDeadBody(Entity* entity);
    // One log line with the count of active actors while "ai_numActive"
    // is set.
    void printActiveActors();

    // Scratch lists of the searches, one frame per search in progress, so a
    // search started while another filters (a relation test, an event
    // handler) does not overwrite the outer candidates.
    struct SearchScratch {
        Array<int> numbers;
        Array<Entity*> candidates;
    };
    Array<std::unique_ptr<SearchScratch>> searchScratch;
    int searchDepth = 0;

  private:
    // Whatever can activate the world while it holds its place: a creature
    // by its covenant role (its covenant and leader are read at each test),
    // anything else by activatesWorld() itself.
    static bool mayActivateWorld(const Entity& entity);

    EntityTableLinks links;
    Timer purgeTimer;
    UserVarRef activeActorPrint; // "ai_numActive"
    Array<GameEntityData> slots;
    int occupiedSlots = 0;
    Array<LevelEntityTree> levels;
};

// The running world's entity table; null while no server world runs.
EntityTable* entityTable();
