/*
 * Finds a database entry by name and checks its resolved type before handing it out.
 */
#include "server/creatures/EntryLookup.h"

DatabaseEntry* findEntryOfType(const String& name, DatabaseEntryType type)
{
    DatabaseEntry* entry = gDatabase && !name.empty() ? gDatabase->findEntry(name, String(), type) : nullptr;
    return entry && gDatabase->getEntryType(entry) == type ? entry : nullptr;
}
