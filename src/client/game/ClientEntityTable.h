#pragma once
// ClientEntityTable: the client game's entity table. Slots 0..3999 mirror
// the server's entities by entity number; slots 4000..4099 hold client-only
// entities, which are recycled through a pool of spares. Owns every entity
// in it. Part of the client game object, which keeps the table's operations
// by name and forwards them here.
#include "client/entities/EntityClient.h"
#include "core/Containers.h"

class ClientEntityTable {
  public:
    static constexpr int tableSize = EntityClient::tableSize;
    static constexpr int firstLocalEntity = EntityClient::firstLocalIndex;

    ClientEntityTable();
    ~ClientEntityTable();
    ClientEntityTable(const ClientEntityTable&) = delete;
    ClientEntityTable& operator=(const ClientEntityTable&) = delete;

    // Null outside 0..4099.
    EntityClient* getEntity(int index) const;
    // Ignored outside the table.
    void setEntity(EntityClient* entity, int index);
    // The mirror at a server entity number, made when the slot is empty;
    // null outside 0..3999. isNew tells whether it was made.
    EntityClient* getOrCreateMirror(int number, bool& isNew);
    // Null when all 100 client-only slots are taken.
    EntityClient* allocateLocalEntity();
    void freeLocalEntity(int index);
    // The first server mirror attached to parent at that tag; null for a
    // null parent or tag -1. Client-only slots are never searched.
    EntityClient* findAttachedEntity(const EntityClient* parent, int tagIndex) const;

    // Deletes the entity at index and empties the slot.
    void deleteEntity(int index);
    // Every server mirror goes; client-only slots stay.
    void clearServerMirrors();
    // Everything goes, client-only slots too.
    void clearAll();

  private:
    Array<EntityClient*> slots;
    EntityClientPool pool;
};
