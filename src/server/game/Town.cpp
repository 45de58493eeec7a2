#include "server/game/Town.h"

#include "core/RandomGenerator.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Player.h"
#include "shared/World.h"

// ---- Slots ----

Actor* Town::getTownNpc(int slot) const
{
    return slot < 0 || slot >= static_cast<int>(townNpcs.size()) ? nullptr : townNpcs[slot].get();
}

int Town::getTownNpcSlotOfType(NpcType type) const
{
    for (int slot = 0; slot < getNumTownNpcSlots(); ++slot)
        if (gNpcTypeNames.nameToNum(townNpcTypes[slot], true) == type)
            return slot;
    return -1;
}

Actor* Town::getTownNpcOfType(NpcType type) const
{
    return getTownNpc(getTownNpcSlotOfType(type));
}

int Town::getTownNpcSlot(const Entity* entity) const
{
    if (!entity)
        return -1;
    for (int slot = 0; slot < static_cast<int>(townNpcs.size()); ++slot)
        if (townNpcs[slot].get() == entity)
            return slot;
    return -1;
}

void Town::setTownNpc(Actor* npc, int slot)
{
    if (!npc || slot < 0 || slot >= getNumTownNpcSlots())
        return;
    if (static_cast<int>(townNpcs.size()) < getNumTownNpcSlots())
        townNpcs.resize(getNumTownNpcSlots());
    townNpcs[slot] = npc;
    if (gWorld)
        npc->setHomePosition(gWorld->getNpcPosition(slot));
}

void Town::clearTownNpc(const Entity* entity)
{
    int slot = getTownNpcSlot(entity);
    if (slot != -1)
        townNpcs[slot] = nullptr;
}

bool Town::isTownNpcSlotUsable(int slot) const
{
    if (slot < 0 || slot >= static_cast<int>(townNpcNeedsHouse.size()) || !gWorld)
        return false;
    Position place = gWorld->getNpcPosition(slot);
    if (place.level == -1 || place.x < 0.0f || place.y < 0.0f)
        return false;
    if (townNpcNeedsHouse[slot])
        return gWorld->getBlockFlagAt(place);
    return true;
}

bool Town::hasUsableTownNpcSlot(NpcType type) const
{
    for (int slot = 0; slot < getNumTownNpcSlots(); ++slot)
        if (gNpcTypeNames.nameToNum(townNpcTypes[slot], true) == type && isTownNpcSlotUsable(slot))
            return true;
    return false;
}

int Town::findReplaceableTownNpc(NpcType type) const
{
    for (int slot = 0; slot < getNumTownNpcSlots(); ++slot) {
        if (gNpcTypeNames.nameToNum(townNpcTypes[slot], true) != type)
            continue;
        Actor* npc = getTownNpc(slot);
        if ((!npc || !npc->isAlive()) && isTownNpcSlotUsable(slot))
            return slot;
    }
    return -1;
}

int Town::findTownNpcSlotAt(const Entity* entity) const
{
    if (!entity || !gWorld)
        return -1;
    int level = -1, cell = -1;
    gWorld->getGridCell(entity->getPosition(), level, cell);
    for (int slot = 0; slot < getNumTownNpcSlots(); ++slot) {
        if (getTownNpc(slot) == entity)
            continue;
        int slotLevel = -1, slotCell = -1;
        gWorld->getGridCell(gWorld->getNpcPosition(slot), slotLevel, slotCell);
        if (slotLevel == level && slotCell == cell)
            return slot;
    }
    return -1;
}

Actor* Town::findTownNpc(bool flag, int value, NpcType type) const
{
    for (const SafePtr<Actor>& slot : townNpcs) {
        Actor* npc = slot.get();
        if (npc && npc->townFlag == flag && npc->townTag == value && npc->getNpcType() == type)
            return npc;
    }
    return nullptr;
}

int Town::countLivingTownNpcs() const
{
    int count = 0;
    for (const SafePtr<Actor>& slot : townNpcs)
        if (slot && slot->isAlive())
            ++count;
    return count;
}

Actor* Town::getRandomLivingTownNpc() const
{
    const int count = countLivingTownNpcs();
    if (count == 0)
        return nullptr;
    int n = randomInt(count, 0);
    for (const SafePtr<Actor>& slot : townNpcs)
        if (slot && slot->isAlive() && n-- == 0)
            return slot.get();
    return nullptr;
}

void Town::raiseTownNpcsToLevel(const Player* player)
{
    if (!player)
        return;
    for (const SafePtr<Actor>& slot : townNpcs)
        if (Actor* npc = slot.get())
            npc->raiseToLevel(player->getStat(StatLevel));
}

