/*
 * Translates a loot group into the matching group of a stash and names the inventory or covenant
 * that holds it. The two flags from the entry choose between them, and the caller gets an invalid
 * StashGroup when any condition fails.
 */
#include "server/entities/Stash.h"

#include "assets/Database.h"
#include "core/ClassInfo.h"
#include "server/entities/EntityClass.h"

namespace {

const int lootGroup = 15;
const int lastLootBag = 23;
// Loot 15 maps to the shared stash's 28 or the stash's 6; the bags follow.
const int sharedOffset = 13;
// Group 23, the last bag, becomes 36 in the shared stash and 14 in the others.
const int stashOffset = -9;

} // namespace

ClassInfo* Stash::registerClass()
{
    return registerEntityClass<Stash, Entity>("Stash");
}

ClassInfo* Stash::getClassInfo() const
{
    return classInfo ? classInfo : Entity::getClassInfo();
}

Stash::Stash()
{
    registerClass();
}

Stash::~Stash() = default;

void Stash::processDatabaseEntry(DatabaseEntry* entry)
{
    Entity::processDatabaseEntry(entry);
    if (!entry)
        return;
    playerStash = entry->getBool("PlayerStash");
    sharedStash = entry->getBool("SharedStash");
}

int Stash::mapGroup(int group, bool shared)
{
    if (group < lootGroup || group > lastLootBag)
        return -1;
    return group + (shared ? sharedOffset : stashOffset);
}

StashGroup Stash::getInventory(int group, Entity* player) const
{
    StashGroup out;
    const int mapped = mapGroup(group, sharedStash);
    if (!player || mapped < 0)
        return out;
    // A stash without a specific player serves everyone.
    const Entity* owner = specificPlayer.get();
    if (owner && owner != player)
        return out;
    if (playerStash || sharedStash)
        out.inventory = player->getInventory();
    else
        out.covenant = player->getCovenant();
    // Without an inventory or covenant the group stays -1, so isValid fails.
    if (out.inventory || out.covenant)
        out.group = mapped;
    return out;
}
