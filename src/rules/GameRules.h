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
// Name lookups compare exactly, letter case included, except where a look-up
// below says it ignores case.
#include "assets/DefinitionList.h"
#include "core/Containers.h"
#include "core/SimpleData.h"
#include "core/String.h"
#include "rules/GameEnums.h"
#include "rules/GameRulesFormulas.h"
#include "rules/GameSystemTuning.h"
#include "rules/Systems.h"

class DatabaseEntry;
class PackedData;

// Record classes of the registry's lists; each is defined by its own module.
class SkillDefinition;
class SkillTree;
class Hull;
class WorldModifier;
class CharacterClass;
class Attachment;
class NpcChat;
class MonsterBaseInfo;
class MonsterArchetype;
class MonsterType;
class CovenantDefinition;
class CovenantTrait;
class CovenantBase;
class Stats;

// The program version the data pack must carry ("1.030").
extern const String gProgramVersion;

// The formulas over the tuning values come from GameRulesFormulas.
class GameRules : public GameRulesFormulas {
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

    // ---- Look-ups and weighted picks (GameRulesLookups.cpp) ----
    // Linear scans of the lists; records stay owned by the rules. Random
    // draws use stream 0.
    // By index: null for an index outside the list.
    SkillDefinition* getSkillDefinition(int index) const;
    SkillTree* getSkillTree(int index) const;
    CharacterClass* getCharacterClass(int index) const;
    int getNumCharacterClasses() const;
    CovenantDefinition* getCovenantDefinition(int index) const;
    int getNumCovenantDefinitions() const;
    CovenantTrait* getCovenantTrait(int index) const;
    int getNumCovenantTraits() const;
    MonsterBaseInfo* getMonsterBaseInfo(int classIndex) const;
    Hull* getHull(int index) const;
    MonsterArchetype* getMonsterArchetype(int index) const;
    int getNumMonsterArchetypes() const;
    // A font index outside the FontType values reads font 0.
    String getFontName(int font) const;

    // By database entry: the first record read from it; null when none.
    CovenantDefinition* findCovenantDefinition(const DatabaseEntry* entry) const;
    Crime* findCrime(const DatabaseEntry* entry) const;
    BackgroundDefinition* findBackground(const DatabaseEntry* entry) const;
    MagicModifier* findMagicModifier(const DatabaseEntry* entry) const;
    QuestDefinition* findQuestDefinition(const DatabaseEntry* entry) const;
    int findHullIndex(const DatabaseEntry* entry) const; // -1 when none
    Hull* findHull(const DatabaseEntry* entry) const;
    MonsterType* findMonsterTypeByEntry(int entryId) const;

    // By entry name, exact: the registry's own look-ups.
    Attachment* findAttachment(const String& name) const;
    SkillTree* findSkillTree(const String& name) const;

    // By name, ignoring letter case (names typed in data and by players).
    MonsterType* findMonsterType(const String& name) const;
    int getSkillDefinitionIndex(const String& name) const; // -1 when none
    SkillDefinition* findSkillDefinition(const String& name) const;
    CharacterClass* findCharacterClass(const String& name) const;
    // 0 when no class has the name: callers fall back to the first class.
    int getCharacterClassIndex(const String& name) const;
    // By the title getNameWithSkillTrees gives without a character.
    CharacterClass* findCharacterClassByTitle(const String& title) const;
    int getCharacterClassIndexByTitle(const String& title) const; // 0 when none
    MonsterArchetype* findMonsterArchetypeByArchetypeName(const String& name) const;
    Personality* findPersonality(const String& name) const; // null for ""
    QuestDefinition* findQuestDefinitionByType(QuestType type) const;

    // Monster types a level may spawn: not of an NPC archetype, with an
    // archetype init and spawn chance above 0, whose level range (world
    // difficulty applied) holds the level, and that the rarity filter admits
    // (Normal: no unique or legend types; Unique or Legend: only those; any
    // other value: all).
    int countMonsterTypesForLevel(int level, int filter) const;
    MonsterType* getMonsterTypeForLevel(int level, int n, int filter) const;
    // Filter bits of collectMonsterTypes; they combine by and.
    enum MonsterTypeFilter : int {
        MonsterTypeGuard = 0x2,  // archetype CanBeGuard, neither unique nor legend
        MonsterTypeUnique = 0x4,
        MonsterTypeLegend = 0x8,
        MonsterTypeUniqueOrLegend = 0x10,
        MonsterTypeBoss = 0x20,  // archetype CanBeBoss
    };
    // out is emptied, then gets in list order the types whose level range
    // (world difficulty applied) overlaps [minLevel, maxLevel] and that pass
    // every filter bit.
    void collectMonsterTypes(int filter, Array<MonsterType*>& out, int minLevel, int maxLevel) const;

    // The fill target of source whose item level is closest to itemLevel
    // (the earlier pair on a tie); writes its remove chance. Null, leaving
    // removeChance alone, when source fills nothing.
    DatabaseEntry* findFillTarget(const DatabaseEntry* source, int itemLevel, float& removeChance) const;
    bool isFillSource(const DatabaseEntry* source) const;

    // One draw over the caller's extra entries (extraWeight is the sum of
    // extraWeights) followed by every quest definition's random quest or
    // random event chance. Null when the draw lands on nothing.
    DatabaseEntry* pickRandomQuest(const Array<DatabaseEntry*>& extraEntries,
                                   const Array<float>& extraWeights, float extraWeight) const;
    DatabaseEntry* pickRandomEvent(const Array<DatabaseEntry*>& extraEntries,
                                   const Array<float>& extraWeights, float extraWeight) const;
    // A quest whose entry derives directly from baseQuest, weighted by its
    // variant chance, among those allowed at level; null when none.
    DatabaseEntry* pickQuestVariant(const DatabaseEntry* baseQuest, int level) const;
    // A personality drawn by spawn chance that none of avoid rules out; null
    // after ten unlucky draws.
    Personality* pickPersonality(const Array<Personality*>& avoid) const;

    // ---- Display texts and picks from GameSystem lists (GameRulesLookups.cpp) ----
    // Coloured names as markup for later display; "" for a null argument.
    // (Item quality names and trade-route descriptions: GameRulesFormulas.)
    String getCovenantDefinitionNameText(const CovenantDefinition* definition) const;
    String getCovenantNameText(const CovenantBase* covenant) const;
    String getCovenantShortNameText(const CovenantBase* covenant) const;
    // A uniform pick; "" from an empty list.
    String getRandomStartGameText() const;
    String getRandomWonGameText() const;
    String getRandomLostGameText() const;
    String getRandomLowHealthStatusEffect() const;
    // Weighted picks; "" when the weights add up to nothing.
    String pickEarthquakeWeaknessHazard(int hazardLevel) const;
    String pickKarmaNegativeQuest() const;
    String pickKarmaPositiveQuest() const;

    // ---- Formulas over the definitions (GameRulesFormulas.cpp, GameRulesTexts.cpp) ----
    // Experience for a kill: the level-difference multiplier x 100 x the
    // "XpMult" of the type's archetype, floored; 0 for a null type.
    int getMonsterXp(int playerLevel, int monsterLevel, int extraLevel, const MonsterType* type, bool cap) const;
    // The experience of the monster remembered at index and index + 1 of
    // stats (see storeMonsterReference); 0 for none, a planet or an NPC.
    int getStoredMonsterXp(const Stats& stats, int index, bool usePlayerLevel) const;
    // Remembers a monster type (may be null) and three small values, the
    // levels, as the pair getStoredMonsterXp reads.
    void storeMonsterReference(const MonsterType* type, int a, int b, int c, Stats& stats, int index) const;
    using GameRulesFormulas::storeMonsterReference;
    // The class's title without statistics or trees; "$$" markers removed
    // when strip is set. "" when there is no such class.
    String getClassTitle(int classIndex, bool strip) const;
    // The class's entry name without "Class" ("ClassMonsterGeneric" gives
    // "MonsterGeneric"); "" when there is no such class.
    String getMonsterClassName(int classIndex) const;
    int getGenericMonsterClassIndex() const;

    // The key's value in the "GameSystem" entry now; "" when absent.
    String getEntryString(const String& key) const;
    // The MonsterArchetype entry the MonsterType entry with this id names
    // (through its "BaseMonsterType" when set); null when any link is missing.
    DatabaseEntry* findArchetypeEntryOfMonsterType(int id) const;
    // By entry name, exact; null for "" or none (NpcChat.cpp, PlanetType.cpp).
    NpcChat* findNpcChat(const String& name) const;
    PlanetType* findPlanetType(const String& name) const;
    // By entry name, exact; null for "" or none (MonsterArchetype.cpp,
    // Formation.cpp).
    MonsterArchetype* findMonsterArchetype(const String& name) const;
    Formation* findFormation(const String& name) const;
    // By entry name, exact (CovenantDefinition.cpp, CovenantTrait.cpp).
    int getCovenantDefinitionIndex(const String& name) const; // -1 when none
    CovenantTrait* findCovenantTrait(const String& name) const;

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

    // Definition lists, each in database load order. The skill lists own
    // their records (deleted with the rules).
    Array<SkillDefinition*> skillDefinitions;
    Array<SkillTree*> skillTrees;
    DefinitionList<CharacterClass> characterClasses{NameCase::IgnoreCase};
    DefinitionList<CovenantDefinition> covenantDefinitions;
    DefinitionList<CovenantTrait> covenantTraits;
    DefinitionList<Attachment> attachments;
    DefinitionList<NpcChat> npcChats;
    Array<MonsterBaseInfo*> monsterBaseInfos; // one per character class, owned
    DefinitionList<MonsterType> monsterTypes{NameCase::IgnoreCase};
    DefinitionList<MonsterArchetype> monsterArchetypes;
    DefinitionList<Hull> hulls;
    DefinitionList<WorldModifier> worldModifiers{NameCase::IgnoreCase};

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

// The start-up line naming the data version ("Version %s\n\n", developer
// level); nothing without rules.
void logGameRulesVersion();
