#pragma once
// The text database of game definitions. Every piece of content is a named
// entry of free key/value pairs read from the definition files of the asset
// folder "Database". An entry may inherit from a Base entry, and a later
// entry may override it ("overrides") or add to its lists ("addsTo"), so that
// later files change earlier definitions without editing them. Values stay
// text; readers convert them through the typed getters of DatabaseEntry.
//
// Loading: the list files "Database/database.dbl" then
// "Database/databaseExp1.dbl" name the definition files, each with an entry
// type, a file index (its SubDatabase) and optionally the index of a
// companion SubDatabase that receives entries made at run time from it.
// Every other "gdb" file of the folder loads afterwards in name order.
//
// An entry id is (SubDatabase index << 16) + ordinal in its file; saves and
// messages store ids. Entries are never removed before shutdown, so entry
// pointers and ids stay valid for the whole run.
//
// Hostile packs: value look-ups and list gathering walk the links in loops
// with an explicit stack, at most maxChainDepth overriding or adding entries
// deep and maxChainSteps entries long; after loading, one pass cuts the links
// that would take a look-up past either limit (logging the file and entry)
// and works out every entry's type once.
//
// Main thread only; nothing locks.
#include <cstdint>

#include "assets/Systems.h"
#include "core/Containers.h"
#include "core/EnumNames.h"
#include "core/String.h"

class Database;
class Tokenizer;

enum DatabaseEntryType : int {
    DbTypeNone = 0,
    DbTypeItem,
    DbTypeMagicModifier,
    DbTypeActor,
    DbTypeMonsterArchetype,
    DbTypeMonsterType,
    DbTypeMonsterEnhancement,
    DbTypeStat,
    DbTypeStatusEffect,
    DbTypeSkill,
    DbTypeSkillTree,
    DbTypeClass,
    DbTypeInfo,
    DbTypeProjectile,
    DbTypeBehaviorStack,
    DbTypeBehaviorData,
    DbTypeObject,
    DbTypeCovenant,
    DbTypeCovenantTrait,
    DbTypeMoney,
    DbTypeChest,
    DbTypeFaction,
    DbTypeQuestItem,
    DbTypeQuest,
    DbTypeArea,
    DbTypeTrap,
    DbTypeAttachment,
    DbTypeNpcChat,
    DbTypeAdventure,
    DbTypeUnlock,
    DbTypeMusic,
    DbTypeWorldModifier,
    DbTypeSpecialRoom,
    DbTypeDoor,
    DbTypePersonality,
    DbTypeActivity,
    DbTypeCrime,
    DbTypeBackground,
    DbTypeHull,
    DbTypePlanetType,
    DbTypeFormation,
    DbTypeCount
};

struct KeyValue {
    String key;
    String value; // always text; the getters convert
};

class DatabaseEntry {
  public:
    DatabaseEntry(Database* owner, const String& name);
    ~DatabaseEntry();
    DatabaseEntry(const DatabaseEntry&) = delete;
    DatabaseEntry& operator=(const DatabaseEntry&) = delete;

    // "Base", "Type" and "BaseOnly" (exact case) set inheritance, type and
    // the base-only flag; every other key is stored after earlier values of
    // the same key. A Base must already exist when it is named.
    void setKey(const String& key, const String& value);

    // Overriding entries first, then the own keys, then the Base chain.
    const KeyValue* findKeyValue(const String& key) const;
    bool hasKey(const String& key) const { return findKeyValue(key) != nullptr; }
    String getString(const String& key) const;
    // A decimal prefix of the value (0 when there is none); defaultValue
    // only when the key is absent or its value empty.
    int getInt(const String& key, int defaultValue) const;
    float getFloat(const String& key, float defaultValue) const;
    bool getBool(const String& key) const { return getInt(key, 0) != 0; }

    // Every value of a repeated key. With ownFirst the Base chain is asked
    // only while nothing has been gathered; otherwise a derived entry's
    // values come first, then its Base's.
    void getStringList(const String& key, Array<String>& out, bool clear = true, bool ownFirst = false) const;
    void getIntList(const String& key, Array<int>& out, bool clear = true, bool ownFirst = false) const;
    void getFloatList(const String& key, Array<float>& out, bool clear = true, bool ownFirst = false) const;
    void getBoolList(const String& key, Array<bool>& out, bool clear = true, bool ownFirst = false) const;
    // One element per value: the entry of that name, or null.
    void getEntryList(const String& key, Array<DatabaseEntry*>& out, bool clear = true,
                      bool ownFirst = false) const;

    // other is a Base of this entry, directly or further up (never itself).
    bool isDerivedFrom(const DatabaseEntry* other) const;
    // The last entry up the Base chain before stop or the chain's end.
    const DatabaseEntry* getRootBelow(const DatabaseEntry* stop) const;
    bool hasSameRootBelow(const DatabaseEntry* other, const DatabaseEntry* stop) const;
    // Climbs the Base chain while the base belongs to the same file family
    // (and, when tight, has the same "TightGroupIndex").
    const DatabaseEntry* getGroupRoot(bool tight) const;

    const String& getName() const { return name; }
    int getNameHash() const { return nameHash; }
    int getId() const { return id; }
    DatabaseEntry* getBase() const { return base; }
    const Array<DatabaseEntry*>& getOverriddenBy() const { return overriddenBy; }
    const Array<DatabaseEntry*>& getAddedBy() const { return addedBy; }
    // The entry's own type; Database::getEntryType gives the inherited one.
    DatabaseEntryType getOwnType() const { return static_cast<DatabaseEntryType>(type); }
    bool isBaseOnly() const { return baseOnly; }
    bool isRuntimeCreated() const { return runtimeCreated; }

  private:
    friend class Database;

    const KeyValue* findOwnKeyValue(const String& key, int hash) const;
    const KeyValue* findKeyValue(const String& key, int hash) const;
    // Appends pointers to the values a list getter returns; outWasEmpty
    // tells whether the caller's list held nothing before.
    void gatherValues(const String& key, int hash, bool ownFirst, bool outWasEmpty,
                      Array<const String*>& values) const;
    // A walk that met a chain deeper than the limit skipped the rest of it.
    void reportChainCut(const DatabaseEntry* overrider) const;
    // A walk from this entry stopped after maxChainSteps entries.
    void reportLongWalk() const;
    void setBase(DatabaseEntry* newBase);
    void gatherForList(const String& key, bool clear, bool ownFirst, size_t outSize,
                       Array<const String*>& values) const;
    // Whether target can be reached from this entry by the links value
    // lookups follow (overriders, adders, Base).
    bool reaches(const DatabaseEntry* target) const;

    String name;
    int nameHash = 0;
    int id = -1;
    DatabaseEntry* base = nullptr;
    Array<DatabaseEntry*> overriddenBy;
    Array<DatabaseEntry*> addedBy;
    AssociativeMap<int, KeyValue*> keys;
    int type = DbTypeNone;
    bool baseOnly = false;
    bool runtimeCreated = false;
    Database* owner = nullptr;
    mutable unsigned int visitMark = 0;
    // Kept by the Database: the type inherited along Base, and how many
    // entries name this one as their Base.
    int resolvedType = DbTypeNone;
    int derivedCount = 0;
    int position = -1; // in Database::entries once appended
    mutable bool chainCutReported = false;
    mutable bool longWalkReported = false;
};

// Work counters, for tests and benchmarks: they grow with what was walked,
// so a test can tell bounded work from quadratic work without a clock.
struct DatabaseStats {
    uint64_t chainSteps = 0;      // entries visited by value look-ups and list gathering
    uint64_t typeResolutions = 0; // entries whose inherited type was worked out
    int chainsCut = 0;            // links cut because their chain was too deep
};

struct SubDatabase {
    String name;             // as written in the list file, relative to "Database"
    int index = 0;           // 0 .. 9999
    int companionIndex = -1; // receives the run-time entries made from this one's
    int firstIndex = -1;     // position of its first entry; -1 while it has none
    int count = 0;           // entries held; the next entry's ordinal
    // Positions by ordinal, once the entries stop lying side by side (run-time
    // entries of two companions made in turn); empty while they do.
    Array<int> positions;
    DatabaseEntryType type = DbTypeNone;
};

class Database {
  public:
    static constexpr int maxSubDatabases = 10000;
    // Ordinals are the low 16 bits of an id.
    static constexpr int maxEntriesPerSubDatabase = 0x10000;
    // Overriding or adding entries nested in one look-up, and entries one
    // look-up visits (a Base shared below several overriders is visited once
    // per path to it); real packs stay within a handful and a few dozen.
    static constexpr int maxChainDepth = 256;
    static constexpr int maxChainSteps = 1 << 15;

    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // The type-name table, made on first use.
    static const EnumNames<DatabaseEntryType>& getTypeNames();

    // Reads both list files, the files they name, then every other "gdb"
    // file of "Database" in name order, then finishes loading. Called once.
    void load();
    // A record with a bad index (out of range, repeated, negative, or its own
    // companion) is refused with a log line; the other records still load.
    void readListFile(const String& path, Array<String>& loadedNames);
    // False (nothing loaded) when index or companion cannot be taken.
    bool loadSubDatabase(const String& name, DatabaseEntryType type, int index, int companion);
    // Cuts the links of chains past maxChainDepth and types every entry, in
    // one pass over the entries. load() calls it; a caller that parses texts
    // itself may too.
    void finishLoading();
    // Parses a whole definition text into the SubDatabase being loaded.
    void parseText(const unsigned char* text, int length);

    // prefix + name, ignoring case; type only says where to start looking
    // when several entries share the name.
    DatabaseEntry* findEntry(const String& name, const String& prefix = String(),
                             DatabaseEntryType type = DbTypeNone);
    DatabaseEntry* getEntry(int id) const;
    int getEntryIndex(int id) const;
    int getEntryId(const DatabaseEntry* entry) const { return entry ? entry->id : -1; }
    SubDatabase* getSubDatabase(const DatabaseEntry* entry) const;
    SubDatabase* getSubDatabaseAt(int index) const;
    int getFirstIndexOfType(DatabaseEntryType type) const;
    bool isSameSubDatabase(const DatabaseEntry* a, const DatabaseEntry* b) const;
    DatabaseEntryType getEntryType(const DatabaseEntry* entry) const;
    DatabaseEntry* getFirstEntryOfType(DatabaseEntryType type) const;
    DatabaseEntry* getNextEntryOfType(const DatabaseEntry* entry) const;
    String getString(const String& entryName, const String& key, const String& prefix = String());
    // A new entry in the companion SubDatabase of template's file; null when
    // that file has no companion. The caller then sets its keys.
    DatabaseEntry* createRuntimeEntry(const String& name, const DatabaseEntry* templateEntry);

    int getEntryCount() const { return static_cast<int>(entries.size()); }
    DatabaseEntry* getEntryAt(int position) const;
    int getSubDatabaseCount() const { return static_cast<int>(subDatabases.size()); }
    int getLastHitId() const { return lastHitId; }
    const DatabaseStats& getStats() const { return stats; }

  private:
    friend class DatabaseEntry;

    // One name of the lookup table: open addressing over a flat array, the
    // lower-cased names kept end to end in namePool, so that a lookup
    // touches a few compact arrays instead of scattered nodes.
    struct NameSlot {
        uint64_t hash = 0;
        int position = -1; // first entry of the name; -1: empty slot
        int id = -1;       // its id, so a hit need not touch the entry
        uint32_t nameOffset = 0;
        uint32_t nameLength = 0;
        int more = -1; // index in duplicatePositions once a name repeats
    };

    static uint64_t hashName(const char* text, size_t length);
    // The slot holding the name, or the empty slot where it would go.
    size_t findSlot(const char* text, size_t length, uint64_t hash) const;
    void indexName(DatabaseEntry* entry, int position);

    // Null, with a log line, when index is out of range or taken.
    SubDatabase* addSubDatabase(const String& name, DatabaseEntryType type, int index, int companion);
    // Why index and companion cannot be taken by the file; empty when they can.
    String checkIndices(const String& name, int index, int companion) const;
    void parseEntry(Tokenizer& tokenizer, const String& name);
    // Gives the entry its id in sub and appends it; false (entry untouched)
    // when sub is full.
    bool appendEntry(DatabaseEntry* entry, SubDatabase* sub);
    DatabaseEntry* findByFullName(const String& full, DatabaseEntryType type);
    unsigned int nextVisitMark();
    // A Base or Type changed: the entry's inherited type, and those of the
    // entries below it, are worked out again.
    void typeChanged(DatabaseEntry* entry);
    void resolveTypes() const;
    void cutDeepChains();

    Array<DatabaseEntry*> entries;
    Array<SubDatabase*> subDatabases;
    SubDatabase* current = nullptr;
    int lastHitId = -1;
    Array<NameSlot> nameTable; // size a power of two, at most half full
    int namesUsed = 0;
    String namePool;
    // All positions (ascending) of each name held by more than one entry.
    Array<Array<int>> duplicatePositions;
    unsigned int visitCounter = 0;
    // Until the first full pass every inherited type is unknown.
    mutable bool typesDirty = true;
    mutable DatabaseStats stats;
};

void createDatabase();
void destroyDatabase();
