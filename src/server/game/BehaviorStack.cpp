/*
 * Reads the names of a stack's behaviours from the database; cloneInto leaves the list it is given
 * untouched.
 */
#include "server/game/BehaviorStack.h"

#include "assets/Database.h"

void BehaviorStack::load(const String& stackName)
{
    name = stackName;
    // Cleared before the lookup, so a failed reload keeps no old names.
    behaviorNames.clear();
    DatabaseEntry* entry = gDatabase ? gDatabase->findEntry(stackName, String(), DbTypeBehaviorStack) : nullptr;
    if (!entry || gDatabase->getEntryType(entry) != DbTypeBehaviorStack)
        return;
    entry->getStringList("Behavior", behaviorNames);
}

void BehaviorStack::cloneInto(Sentient*, Array<BehaviorBase*>&) const {}
