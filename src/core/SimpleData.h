#pragma once
// SimpleData: an object defined by an entry of the text database. It keeps a
// pointer to its entry, reads keys of it through three virtual getters, and
// loads itself in processDatabaseEntry whenever the entry changes. Every
// definition record derives from it.
//
// The database lives in a library above the core, so the core never calls it
// directly: everything SimpleData needs of it goes through the
// DatabaseEntryAccess seam, which the database installs once it exists.
// Without one, every object behaves as if its entry had no keys.
#include "core/String.h"
#include "core/Systems.h"

class DatabaseEntry;

// What the core needs of the text database. Installed by the assets layer
// with setDatabaseEntryAccess (the setter owns and deletes the old one).
class DatabaseEntryAccess {
  public:
    virtual ~DatabaseEntryAccess() = default;
    // The entry the database maps the id to, null when none.
    virtual DatabaseEntry* getEntry(int id) = 0;
    // The entry of that name over all entry types, null when none.
    virtual DatabaseEntry* findEntry(const String& name) = 0;
    virtual int getEntryId(DatabaseEntry* entry) = 0;
    // The entry's type as the database resolves it (Base chain included).
    virtual int getEntryType(DatabaseEntry* entry) = 0;
    virtual String getEntryName(DatabaseEntry* entry) = 0;
    virtual int getInt(DatabaseEntry* entry, const String& key, int defaultValue) = 0;
    virtual bool getBool(DatabaseEntry* entry, const String& key) = 0;
    virtual float getFloat(DatabaseEntry* entry, const String& key, float defaultValue) = 0;
};

void setDatabaseEntryAccess(DatabaseEntryAccess* access);
void destroyDatabaseEntryAccess();

class SimpleData {
  public:
    SimpleData() = default;
    virtual ~SimpleData() = default;

    virtual int getInt(const String& key);
    virtual bool getBool(const String& key);
    virtual float getFloat(const String& key);
    // Reads the object's keys from entry (null when the entry was cleared).
    // Nothing here; each definition class reads its own keys.
    virtual void processDatabaseEntry(DatabaseEntry* entry);

    // Loads from entry unless it is the current one already.
    void setDatabaseEntry(DatabaseEntry* entry);
    void setDatabaseEntryById(int id);
    void setDatabaseEntryByName(const String& name);
    void clearDatabaseEntry();

    DatabaseEntry* getDatabaseEntry() const { return entry; }
    int getDatabaseId() const;        // -1 without entry
    int getDatabaseEntryType() const; // 0 without entry
    String getName() const;           // "" without entry

  private:
    DatabaseEntry* entry = nullptr; // not owned
};
