/*
 * Holds client entities in one fixed array of owning pointers, split at firstLocalEntity. Slots
 * below the split are filled on demand by getOrCreateMirror; above it the pool takes and frees
 * slots in the same array. The clearing methods and the destructor all go through deleteEntity.
 */
#include "client/game/ClientEntityTable.h"

ClientEntityTable::ClientEntityTable()
{
    slots.assign(static_cast<size_t>(tableSize), nullptr);
}

ClientEntityTable::~ClientEntityTable()
{
    clearAll();
}

EntityClient* ClientEntityTable::getEntity(int index) const
{
    if (index < 0 || index >= tableSize)
        return nullptr;
    return slots[static_cast<size_t>(index)];
}

void ClientEntityTable::setEntity(EntityClient* entity, int index)
{
    // Only the pointer is replaced: an entity already in the slot is not deleted here.
    if (index >= 0 && index < tableSize)
        slots[static_cast<size_t>(index)] = entity;
}

EntityClient* ClientEntityTable::getOrCreateMirror(int number, bool& isNew)
{
    isNew = false;
    if (number < 0 || number >= firstLocalEntity)
        return nullptr;
    EntityClient*& slot = slots[static_cast<size_t>(number)];
    if (!slot) {
        slot = new EntityClient;
        isNew = true;
    }
    // Set on a reused mirror as well as a new one, so its number matches its slot.
    slot->setEntityNumber(number);
    return slot;
}

EntityClient* ClientEntityTable::allocateLocalEntity()
{
    return pool.allocate(slots);
}

void ClientEntityTable::freeLocalEntity(int index)
{
    pool.release(slots, index);
}

EntityClient* ClientEntityTable::findAttachedEntity(const EntityClient* parent, int tagIndex) const
{
    if (!parent || tagIndex == -1)
        return nullptr;
    const int parentNumber = parent->getEntityNumber();
    for (int index = 0; index < firstLocalEntity; ++index) {
        EntityClient* entity = slots[static_cast<size_t>(index)];
        if (!entity)
            continue;
        // Reset for each candidate, so nothing carries over from the previous one.
        int attachedTo = -1;
        int tag = -1;
        entity->getAttachedTo(attachedTo, tag);
        if (attachedTo == parentNumber && tag == tagIndex)
            return entity;
    }
    return nullptr;
}

void ClientEntityTable::deleteEntity(int index)
{
    if (index < 0 || index >= tableSize)
        return;
    EntityClient*& slot = slots[static_cast<size_t>(index)];
    // Deleting null does nothing, so empty slots need no test.
    delete slot;
    slot = nullptr;
}

void ClientEntityTable::clearServerMirrors()
{
    for (int index = 0; index < firstLocalEntity; ++index)
        deleteEntity(index);
}

void ClientEntityTable::clearAll()
{
    for (int index = 0; index < tableSize; ++index)
        deleteEntity(index);
}
