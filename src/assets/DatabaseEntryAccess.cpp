#include "assets/DatabaseEntryAccess.h"

#include "assets/Database.h"

// Lookups answer "none" without a database; reads of an entry need only the
// entry, which the database keeps alive for the whole run.

DatabaseEntry* TextDatabaseEntryAccess::getEntry(int id)
{
    return gDatabase ? gDatabase->getEntry(id) : nullptr;
}

DatabaseEntry* TextDatabaseEntryAccess::findEntry(const String& name)
{
    return gDatabase ? gDatabase->findEntry(name, String(), DbTypeNone) : nullptr;
}

int TextDatabaseEntryAccess::getEntryId(DatabaseEntry* entry)
{
    return entry ? entry->getId() : -1;
}

int TextDatabaseEntryAccess::getEntryType(DatabaseEntry* entry)
{
    if (!entry)
        return DbTypeNone;
    if (gDatabase)
        return gDatabase->getEntryType(entry);
    // An entry of a database that is not the global one: the same rule.
    for (const DatabaseEntry* at = entry; at; at = at->getBase())
        if (at->getOwnType() != DbTypeNone)
            return at->getOwnType();
    return DbTypeNone;
}

String TextDatabaseEntryAccess::getEntryName(DatabaseEntry* entry)
{
    return entry ? entry->getName() : String();
}

int TextDatabaseEntryAccess::getInt(DatabaseEntry* entry, const String& key, int defaultValue)
{
    return entry ? entry->getInt(key, defaultValue) : defaultValue;
}

bool TextDatabaseEntryAccess::getBool(DatabaseEntry* entry, const String& key)
{
    return entry ? entry->getBool(key) : false;
}

float TextDatabaseEntryAccess::getFloat(DatabaseEntry* entry, const String& key, float defaultValue)
{
    return entry ? entry->getFloat(key, defaultValue) : defaultValue;
}
