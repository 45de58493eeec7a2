/*
 * Ties an object to its database entry and forwards reads to the installed access object. The
 * setters by id and name look the entry up and end in setDatabaseEntry, which stores it and then
 * calls the virtual processDatabaseEntry so that a derived class can load its keys. Reads without
 * an entry or access object return fixed defaults.
 */
#include "core/SimpleData.h"

#include "core/SystemPointer.h"

void setDatabaseEntryAccess(DatabaseEntryAccess* access)
{
    replaceSystem(gDatabaseEntryAccess, access);
}

void destroyDatabaseEntryAccess()
{
    destroySystem(gDatabaseEntryAccess);
}

int SimpleData::getInt(const String& key)
{
    if (entry == nullptr || gDatabaseEntryAccess == nullptr)
        return 0;
    return gDatabaseEntryAccess->getInt(entry, key, 0);
}

bool SimpleData::getBool(const String& key)
{
    if (entry == nullptr || gDatabaseEntryAccess == nullptr)
        return false;
    return gDatabaseEntryAccess->getBool(entry, key);
}

float SimpleData::getFloat(const String& key)
{
    if (entry == nullptr || gDatabaseEntryAccess == nullptr)
        return 0.0f;
    return gDatabaseEntryAccess->getFloat(entry, key, 0.0f);
}

void SimpleData::processDatabaseEntry(DatabaseEntry*) {}

void SimpleData::setDatabaseEntry(DatabaseEntry* newEntry)
{
    // Compares pointers only, so setting the current entry again doesn't reload the object.
    if (newEntry == entry)
        return;
    // Stored before the hook runs, so getters called inside it read the new entry.
    entry = newEntry;
    processDatabaseEntry(newEntry);
}

void SimpleData::setDatabaseEntryById(int id)
{
    // A failed lookup passes null, which drops the entry the object had.
    setDatabaseEntry(gDatabaseEntryAccess ? gDatabaseEntryAccess->getEntry(id) : nullptr);
}

void SimpleData::setDatabaseEntryByName(const String& name)
{
    setDatabaseEntry(gDatabaseEntryAccess ? gDatabaseEntryAccess->findEntry(name) : nullptr);
}

void SimpleData::clearDatabaseEntry()
{
    if (entry == nullptr)
        return;
    // Nulled first, so getters called from the hook return their defaults.
    entry = nullptr;
    processDatabaseEntry(nullptr);
}

int SimpleData::getDatabaseId() const
{
    if (entry == nullptr || gDatabaseEntryAccess == nullptr)
        return -1;
    return gDatabaseEntryAccess->getEntryId(entry);
}

int SimpleData::getDatabaseEntryType() const
{
    if (entry == nullptr || gDatabaseEntryAccess == nullptr)
        return 0;
    return gDatabaseEntryAccess->getEntryType(entry);
}

String SimpleData::getName() const
{
    if (entry == nullptr || gDatabaseEntryAccess == nullptr)
        return String();
    return gDatabaseEntryAccess->getEntryName(entry);
}
