#pragma once
// What a server entity asks of the world it lives in: its spatial index, the
// timed-event list, lines and sounds for players near it, the open-position
// search, the line test, death effects, covenants and the stop-using sweep.
//
// The server world object implements it and installs itself with
// setEntityWorld; tests of entities on their own install a double. Without
// a world every entity operation that needs one does nothing (or answers
// "no"), so entities can be built and tested on their own.
#include "core/Containers.h"
#include "core/Position.h"
#include "core/String.h"
#include "server/Systems.h"

class Covenant;
class Entity;
class Event;
class Listener;
class ResourceHandle;

class EntityWorld {
  public:
    virtual ~EntityWorld() = default;

    // Spatial index: the entity moves from oldPosition to newPosition. Only
    // entities with a number are indexed; an invalid level takes it out.
    virtual void updateEntityPosition(Entity& entity, const Position& oldPosition,
                                      const Position& newPosition) = 0;

    // Timed events. queueEvent takes ownership of the event.
    virtual void queueEvent(Event* event, Listener* listener, float delay) = 0;
    // The first queued, not cancelled event of that type for the listener.
    virtual Event* findQueuedEvent(Listener* listener, Event* type) = 0;
    // Marks every such event cancelled; true when one was marked.
    virtual bool cancelMatchingEvents(Listener* listener, Event* type) = 0;

    // One command line to every player closer than distance to position, and
    // always to alwaysTo (may be null).
    virtual void sendToPlayersNear(const String& line, const Position& position, float distance,
                                   Entity* alwaysTo) = 0;
    // Hands a sound to the connection: heard by the player whose entity is
    // entityNumber and by players within range of position.
    virtual void playSoundAt(const String& name, int entityNumber, const Position& position, float range,
                             int value) = 0;

    // Searches rings 0..rings of grid cells around position for a spot where
    // entity fits for mask; with fallBack the snapped position is given when
    // none is free. True when out was set.
    virtual bool findOpenPosition(const Position& position, int rings, Position& out, Entity* entity,
                                  bool fallBack, int mask) = 0;
    // True when a map cell or a matching entity (not self, not ignored)
    // blocks the segment; blocker is that entity (null for a cell).
    virtual bool isLineBlocked(const Position& from, const Position& to, int mask, Entity* self,
                               Entity* ignored, Entity** blocker) = 0;

    virtual void spawnDeathEffect(Entity& entity, bool fancy) = 0;
    // None for an index out of range.
    virtual Covenant* getCovenant(int index) = 0;
    // Every entity on the entity's level that is using it stops.
    virtual void stopUsersOf(Entity& entity) = 0;

    // The world's levels: their count and the monster level of one.
    virtual int getNumLevels() const = 0;
    virtual int getMonsterLevel(int levelIndex) const = 0;
    // The world's "AddStarLanes".
    virtual bool hasStarLanes() const = 0;
    // The connection's relevance test of another entity for a player.
    virtual bool isEntityVisible(Entity& entity, Entity& player) = 0;
    // An entity's model: the handle, and its name made known to the clients
    // (the connection's shared handle names). By default only the request.
    virtual void publishModel(const String& name, ResourceHandle& out);
    virtual Entity* getEntity(int number) = 0;
    // The slot the entity took, -1 when the table refused it (the caller
    // still owns it then).
    virtual int addEntity(Entity* entity, bool addedFlag, bool allowPurge) = 0;
    // The entity is going away: its table slot, player slot and queued
    // events must not point at it any more.
    virtual void detachEntity(Entity& entity) = 0;
};

// Null removes it.
void setEntityWorld(EntityWorld* world);
