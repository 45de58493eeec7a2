// Entity references in saved state: writing, reading, the pending list of a
// world load and its resolution by saved entity number.
#include "server/game/EntityReferences.h"

#include "core/PackedData.h"
#include "server/game/Game.h"

namespace {

const int entityRefBits = EntityRefBits;

// Numbers from a file are compared unsigned, so -1 and every negative or
// too large value name no slot.
bool isTableNumber(int number)
{
    return static_cast<unsigned>(number) < static_cast<unsigned>(MaxGameEntities);
}

} // namespace

void Game::writeEntityRef(PackedData& data, const SafePtr<Entity>& pointer)
{
    ::writeEntityRef(data, pointer);
}

bool Game::readEntityRef(PackedData& data, SafePtr<Entity>& pointer)
{
    const int number = data.readInt(entityRefBits);
    if (data.hasFailed())
        return false;
    if (entityReferences.worldLoaded) {
        pointer = getEntityBySavedNumber(number);
        return true;
    }
    EntityReferences::Pending entry;
    entry.pointer = &pointer;
    entry.number = number;
    if (entityReferences.currentOwner) {
        entry.owned = true;
        entry.owner.setSafePtr(entityReferences.currentOwner);
    }
    entityReferences.pending.push_back(std::move(entry));
    return true;
}

void Game::resetEntityRefFixups()
{
    entityReferences.worldLoaded = false;
    entityReferences.pending.clear();
}

void Game::resolveEntityRefs()
{
    entityReferences.worldLoaded = true;
    // One pass over the table: the lowest slot holding each saved number.
    std::vector<int> slotOfSavedNumber(MaxGameEntities, -1);
    for (int slot = 0; slot < MaxGameEntities; ++slot) {
        Entity* entity = entityTable.getEntity(slot);
        if (!entity)
            continue;
        const int saved = entity->getSavedNumber();
        if (isTableNumber(saved) && slotOfSavedNumber[saved] == -1)
            slotOfSavedNumber[saved] = slot;
    }
    for (EntityReferences::Pending& entry : entityReferences.pending) {
        // The pointer lived inside an object that no longer exists.
        if (entry.owned && !entry.owner.getSafePtr())
            continue;
        Entity* target = nullptr;
        if (isTableNumber(entry.number) && slotOfSavedNumber[entry.number] != -1)
            target = entityTable.getEntity(slotOfSavedNumber[entry.number]);
        *entry.pointer = target;
    }
}

Entity* Game::getEntityBySavedNumber(int number)
{
    if (!isTableNumber(number))
        return nullptr;
    // Loaded entities sit in the slot of their saved number unless it was
    // taken, and a load refuses two with one number, so this is the one.
    Entity* inPlace = entityTable.getEntity(number);
    if (inPlace && inPlace->getSavedNumber() == number)
        return inPlace;
    for (int slot = 0; slot < MaxGameEntities; ++slot) {
        Entity* entity = entityTable.getEntity(slot);
        if (entity && entity->getSavedNumber() == number)
            return entity;
    }
    return nullptr;
}
