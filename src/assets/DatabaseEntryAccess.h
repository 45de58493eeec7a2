#pragma once
// The text database's side of the DatabaseEntryAccess seam: SimpleData in the
// core reads its entry through this, which forwards to gDatabase and to the
// entry itself. Installed with the database and removed before it goes, so a
// definition never reads through an access whose database is gone.
#include "core/SimpleData.h"

class TextDatabaseEntryAccess : public DatabaseEntryAccess {
  public:
    DatabaseEntry* getEntry(int id) override;
    DatabaseEntry* findEntry(const String& name) override;
    int getEntryId(DatabaseEntry* entry) override;
    int getEntryType(DatabaseEntry* entry) override;
    String getEntryName(DatabaseEntry* entry) override;
    int getInt(DatabaseEntry* entry, const String& key, int defaultValue) override;
    bool getBool(DatabaseEntry* entry, const String& key) override;
    float getFloat(DatabaseEntry* entry, const String& key, float defaultValue) override;
};
