#pragma once
// GameRules: the one object holding the game's shared definitions. Every
// definition list read from the text database, every tuning value of the
// "GameSystem" entry (inherited from GameSystemTuning) and the values derived
// from them live here. Client and server read the same object.
//
// Lifetime: GameRules::create builds it once right after the database is
// parsed, stores it in gGameRules and then loads it in a fixed order (each
// loader may rely on the lists loaded before it, reached through gGameRules);
// afterwards it is only read until GameRules::destroy at shutdown. A data
// version that does not belong to this program ends start-up: the install
// is broken. Main thread only; nothing locks.
//
// Definition lists hold their records in database load order and own them.
// Name lookups compare exactly, letter case included.
#include "core/Containers.h"
#include "core/SimpleData.h"
#include "core/String.h"
#include "rules/GameEnums.h"
#include "rules/GameSystemTuning.h"

class DatabaseEntry;
class PackedData;

// Record classes of the registry's lists; each is defined by its own module.
class SkillDefinition;
class SkillTree;
class Hull;
class CharacterClass;
class Attachment;
class NpcChat;
class MonsterBaseInfo;
class MonsterArchetype;
class MonsterType;
class CovenantDefinition;
class CovenantTrait;

// The program version the data pack must carry ("1.030").
extern const String gProgramVersion;

class GameRules : public GameSystemTuning {
  public:
    // The version written first in every save file.
    static constexpr int saveVersion = 150;

    // Creates and loads the rules once; later calls do nothing. A data
    // version mismatch ends the program through PlatformSystem::fatalError.
    static void create();
    static void destroy();
    ~GameRules();
    GameRules(const GameRules&) = delete;
    GameRules& operator=(const GameRules&) = delete;

    // True when the "GameSystem" entry exists, its "Version" equals the
    // program version (as text, ignoring case) and no "ExpansionMinVersion%d"
    // asks for a newer program. Stores the entry's version in dataVersion.
    bool checkDataVersion();

    // Whether a save file's stored version can be read by this program. A
    // newer (or non-positive) version refuses that one file with a log line;
    // the game goes on.
    bool checkSaveVersion(int version, const String& fileName) const;

    // Adds the legendary and quality variant entries of the Item entries to
    // the database; only the first call does anything.
    void generateItemVariants();

    // Entry references in packed data: the entry's name (byName) or its id.
    // Unknown ids and names travel as "" / -1 and read back as null.
    void writeEntryReference(int id, bool byName, PackedData& data) const;
    DatabaseEntry* readEntryReference(PackedData& data, bool byName) const;
    // Monster types travel as their entry name or their index in
    // monsterTypes; null as "" / -1.
    void writeMonsterTypeReference(const MonsterType* type, bool byName, PackedData& data) const;
    MonsterType* readMonsterTypeReference(PackedData& data, bool byName) const;
    // Null outside the list.
    MonsterType* getMonsterType(int index) const;

    // The key's value in the "GameSystem" entry now; "" when absent.
    String getEntryString(const String& key) const;
    // The MonsterArchetype entry the MonsterType entry with this id names
    // (through its "BaseMonsterType" when set); null when any link is missing.
    DatabaseEntry* findArchetypeEntryOfMonsterType(int id) const;

    // Exact-case lookups by entry name over a list of records (first match
    // in list order); the per-list lookups are built on these.
    template <class T> static T* findByName(const Array<T*>& list, const String& name)
    {
        int index = indexOfName(list, name);
        return index < 0 ? nullptr : list[index];
    }
    template <class T> static int indexOfName(const Array<T*>& list, const String& name)
    {
        for (size_t i = 0; i < list.size(); ++i) {
            const SimpleData* record = list[i];
            if (record && record->getName() == name)
                return static_cast<int>(i);
        }
        return -1;
    }

    // Definition lists, each in database load order.
    Array<SkillDefinition*> skillDefinitions;
    Array<SkillTree*> skillTrees;
    Array<CharacterClass*> characterClasses;
    Array<CovenantDefinition*> covenantDefinitions;
    Array<CovenantTrait*> covenantTraits;
    Array<Attachment*> attachments;
    Array<NpcChat*> npcChats;
    Array<MonsterBaseInfo*> monsterBaseInfos; // one per character class
    Array<MonsterType*> monsterTypes;
    Array<MonsterArchetype*> monsterArchetypes;
    Array<Hull*> hulls;

    bool itemVariantsGenerated = false;
    // The "Version" of the "GameSystem" entry, kept from the version check.
    String dataVersion;

  private:
    GameRules();
    void load();

    void loadSkillDefinitions();
    void loadSkillTrees();
    void loadHulls();
    void loadCharacterClasses();
    void loadAttachments();
    void loadNpcChats();
    void loadGameSystem();
    void loadMonsterData();
    void loadCovenantDefinitions();
    void loadCovenantTraits();
};

// Null before GameRules::create and after GameRules::destroy.
extern GameRules* gGameRules;

// The start-up line naming the data version ("Version %s\n\n", developer
// level); nothing without rules.
void logGameRulesVersion();
