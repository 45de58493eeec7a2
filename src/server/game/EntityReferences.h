#pragma once
// Entity references in saved state. A safe pointer to an entity is saved as
// the entity's number (one signed 32-bit integer, -1 for none) and read back
// by saved entity number, so it survives a save and load of the whole world
// whatever slots the entities get on loading.
//
// During a world load the referenced entity may not exist yet, so the Game
// keeps what it reads in a pending list and fills it in once every entity
// exists. The list holds addresses of safe pointers that belong to objects
// still being loaded; such an object may be destroyed before resolution (an
// entity the table refuses). Each entry therefore watches the object that
// owns the pointer (the owner set by EntityRefOwnerScope around its read),
// and an entry whose owner is gone is never written.
#include <vector>

#include "core/SafePtr.h"

class Entity;
class SafeClass;

class EntityReferences {
  public:
    struct Pending {
        SafePtr<Entity>* pointer = nullptr;
        int number = -1;
        // Set when an owner was known at read time; the watch then reads
        // null once that owner is destroyed.
        bool owned = false;
        SafePtrBase owner;
    };

    // Cleared by a load's reset, set by its resolution. Set before any
    // load: a world that was generated has no saved numbers, so a
    // reference read then ends empty either way, and resolving at once
    // keeps the list from growing with every join.
    bool worldLoaded = true;
    std::vector<Pending> pending;
    // The owner of the safe pointers read at present (EntityRefOwnerScope).
    SafeClass* currentOwner = nullptr;
};

// Names the object whose safe pointers are read while the scope lasts, so
// its pending references are dropped if it is destroyed before resolution.
// The world loader wraps each recreated object's read in one.
class EntityRefOwnerScope {
  public:
    EntityRefOwnerScope(EntityReferences& references, SafeClass* owner)
        : references(references), previous(references.currentOwner)
    {
        references.currentOwner = owner;
    }
    ~EntityRefOwnerScope() { references.currentOwner = previous; }
    EntityRefOwnerScope(const EntityRefOwnerScope&) = delete;
    EntityRefOwnerScope& operator=(const EntityRefOwnerScope&) = delete;

  private:
    EntityReferences& references;
    SafeClass* previous;
};
