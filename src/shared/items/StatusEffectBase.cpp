/*
 * Stores a status effect's level, then attaches its definition, from which the per-level entry is
 * looked up by name, if there is one.
 */
#include "shared/items/StatusEffectBase.h"

#include "assets/Database.h"

void StatusEffectBase::setUp(DatabaseEntry* definition, int value)
{
    level = value;
    setDatabaseEntry(definition);
}

void StatusEffectBase::processDatabaseEntry(DatabaseEntry* entry)
{
    perLevel = nullptr;
    if (!entry || !gDatabase)
        return;
    const String name = entry->getString("PerLevel");
    if (!name.empty())
        perLevel = gDatabase->findEntry(name);
}
