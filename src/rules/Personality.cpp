#include "rules/Personality.h"

#include <algorithm>

#include "assets/Database.h"

void Personality::processDatabaseEntry(DatabaseEntry* entry)
{
    spawnChance = 0.0f;
    incompatiblePersonality.clear();
    if (!entry)
        return;
    spawnChance = entry->getFloat("SpawnChance", 0.0f);
    entry->getStringList("IncompatiblePersonality", incompatiblePersonality, true);
}

namespace {

bool names(const Personality* holder, const Personality* other)
{
    const DatabaseEntry* entry = other->getDatabaseEntry();
    if (!entry)
        return false;
    const String& name = entry->getName();
    const Array<String>& list = holder->incompatiblePersonality;
    return std::find(list.begin(), list.end(), name) != list.end();
}

} // namespace

bool Personality::areIncompatible(const Personality* a, const Personality* b)
{
    if (!a || !b)
        return false;
    return names(a, b) || names(b, a);
}
