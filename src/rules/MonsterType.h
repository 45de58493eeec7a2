#pragma once
// Monster numbers and identities.
//
// MonsterBaseInfo: for one character class, the curves by which a monster's
// attributes, damage, armour and resistance grow with its level. The game
// rules hold one per class, in class-list order.
//
// MonsterType: one concrete monster: names, level range, rarity, model, its
// archetype and its links to other monster types (unique, legend and
// non-quest versions, parent, child and base types). The game rules build
// one per MonsterType entry, in database order, and link them once every type
// is loaded, so a type may name types defined after it. A type whose archetype
// is missing is left out with an error line.
//
// Monster levels depend on the generated world's difficulty, which lives
// above the rules; it reaches them through the WorldDifficultySource seam.
// Without one, every level reads as in a Normal world.
#include "core/Color.h"
#include "core/Containers.h"
#include "core/String.h"
#include "rules/GameEnums.h"
#include "rules/Systems.h"

class Attachment;
class DatabaseEntry;
class MonsterArchetype;
class NpcChat;
class PlanetType;

// What monster levels need of the generated world. The world provides it;
// the composition root installs it (RulesHooks.h). Not owned here.
class WorldDifficultySource {
  public:
    virtual ~WorldDifficultySource() = default;
    // The world's WorldDifficultyLevel; 0 (Normal) when no world exists.
    virtual int getWorldDifficulty() const = 0;
    // The world's monster level offset within its difficulty tier.
    virtual int getMonsterLevelOffset() const = 0;
};

// Null removes it.
void setWorldDifficultySource(WorldDifficultySource* source);

class MonsterBaseInfo {
  public:
    static constexpr int attributeCount = 6;

    MonsterBaseInfo();

    // Reads "MonsterAttributes" + className (any entry type), else
    // "MonsterAttributesNpcBase"; with neither every curve stays 0.
    void load(const String& className);

    // At level 1 or below the base value, else base + (level - 1) x growth;
    // truncated toward zero.
    int getMinDamage(int level) const;
    int getMaxDamage(int level) const;
    int getArmor(int level) const;
    // The same curve for every resistance statistic; 0 for the physical
    // resistance unless "IncludePhysicalResistance" is set.
    int getResistance(int stat, int level) const;
    // Attribute 0 .. 5 (Strength .. Captain); 0 for any other index.
    int getAttribute(int attribute, int level) const;

    Array<int> baseAttributes;     // "Base" + attribute name
    Array<float> attributeGrowth;  // attribute name + "PerLevel"
    float minDamage = 0.0f;        // "MinDamage"
    float maxDamage = 0.0f;        // "MaxDamage"
    float minDamagePerLevel = 0.0f; // "MinDamagePerLevel"
    float maxDamagePerLevel = 0.0f; // "MaxDamagePerLevel"
    float baseArmor = 0.0f;        // "BaseArmor"
    float armorPerLevel = 0.0f;    // "ArmorPerLevel"
    float baseResistance = 0.0f;   // "BaseResistance"
    float resistancePerLevel = 0.0f; // "ResistancePerLevel"
    bool includePhysicalResistance = false; // "IncludePhysicalResistance"
};

class MonsterType {
  public:
    MonsterType() = default;
    MonsterType(const MonsterType&) = delete;
    MonsterType& operator=(const MonsterType&) = delete;

    // Reads entry. False, with the error line "Missing monster archetype %s
    // in %s!", when its "Archetype" names no archetype: the caller then
    // drops the type. On success the type has registered with its archetype.
    bool load(DatabaseEntry* entry);
    // Resolves the names of the other types through the game rules.
    void link();

    // With applyDifficulty (always for the maximum) the world's difficulty
    // raises the stored bound.
    int getMinLevel(bool applyDifficulty) const;
    int getMaxLevel() const;
    float getSpawnChance() const;
    float getInitChance() const;
    float getXpMult() const;
    String getFactionName() const;
    bool isUnique() const { return rarity == MonsterRarityUnique; }
    bool isLegend() const { return rarity == MonsterRarityLegend; }
    bool hasPersonalities() const { return maxPersonalities > 0; }
    bool hasQuestItemName() const;
    // Null without unique versions; else one drawn on stream 0.
    MonsterType* getRandomUniqueVersion() const;
    // For a unique or legend type, the type read from its entry's Base entry
    // (null when none was); any other type is its own ordinary type.
    MonsterType* getOrdinaryType();
    // One "RandomEnhancement" drawn on stream 0, or "".
    String getRandomEnhancement() const;
    // The index-th auto-build item for the Heavy, Medium and Light slot
    // types; "" otherwise or outside the list.
    String getAutoBuildItem(int slotType, int index) const;

    DatabaseEntry* getDatabaseEntry() const { return entry; }
    // The entry's name; "" without entry.
    String getEntryName() const;

    MonsterArchetype* archetype = nullptr; // "Archetype"
    String name;                           // "Name": display name
    String pluralName;                     // "PluralName"
    String ordinaryName; // unique, legend or boss version: its Base entry's "Name"
    Array<String> skill;                   // "Skill"
    Array<String> enhancement;             // "Enhancement"
    int baseResistance[DamageTypeCount] = {}; // "BaseResistance" + damage type
    float damagePercent[DamageTypeCount] = {}; // "DamagePercent" + damage type
    String deathSkill;                     // "DeathSkill"
    String modelName;                      // "ModelName"
    Array<String> randomModelName;         // "RandomModelName" (own first)
    Array<String> buildingModelName;       // "BuildingModelName" (own first)
    float stageBuildTime = 0.0f;           // "StageBuildTime"
    Array<Attachment*> attachment;         // "Attachment"
    float lightIntensity = 0.0f;           // "LightIntensity"
    Color lightColor;                      // "LightColor"
    Array<int> hideSurface;                // "HideSurface"
    Array<String> precache;                // "precache"
    String triggerName;                    // "TriggerName"
    String triggerOnDeath;                 // "TriggerOnDeath"
    String introText;                      // "IntroText"
    Array<NpcChat*> npcChat;               // "NpcChat"
    DatabaseEntry* entry = nullptr;
    Array<String> uniqueVersionNames;      // "UniqueVersion"
    Array<MonsterType*> uniqueVersions;
    String legendVersionName;              // "LegendVersion"
    MonsterType* legendVersion = nullptr;
    String nonQuestVersionName;            // "NonQuestVersion"
    MonsterType* nonQuestVersion = nullptr;
    MonsterRarity rarity = MonsterRarityNormal; // "Rarity"
    MonsterType* parent = nullptr;
    String parentName;                     // "ParentMonsterType"
    MonsterType* child = nullptr;
    String childName;                      // "ChildMonsterType"
    MonsterType* baseType = nullptr;
    String baseTypeName;                   // "BaseMonsterType"
    float scale = 0.0f;                    // "Scale"
    int minLevel = 0;                      // "MinLevel", or "Level" above 0
    int maxLevel = 0;                      // "MaxLevel", or "Level" above 0
    int minReputationLevel = 0;            // "MinReputationLevel"
    int maxReputationLevel = 0;            // "MaxReputationLevel"
    int difficultyLevel = 0;               // "DifficultyLevel"
    int index = -1;                        // place in the rules' list
    String factionName;                    // "FactionName"
    bool vendor = false;                   // "Vendor"
    bool secretMonster = false;            // "SecretMonster"
    String textFile;                       // "TextFile"
    DatabaseEntry* music = nullptr;        // "Music"
    bool countAsKill = false;              // "CountAsKill"
    float moraleBase = 0.0f;               // "MoraleBase"
    float spawnChance = 0.0f;              // "SpawnChance"
    String npcTitle;                       // "NpcTitle"
    Array<String> personalityName;         // "PersonalityName"
    int minPersonalities = 0;              // "MinPersonalities"
    int maxPersonalities = 0;              // "MaxPersonalities"
    PlanetType* planetType = nullptr;      // "PlanetType"
    int planetSize = 0;                    // "PlanetSize"
    Array<String> autoBuildHeavyItem;      // "AutoBuildHeavyItem"
    Array<String> autoBuildMediumItem;     // "AutoBuildMediumItem"
    Array<String> autoBuildLightItem;      // "AutoBuildLightItem"
    float savedRelationMult = 0.0f;        // "SavedRelationMult"
    Array<String> randomEnhancement;       // "RandomEnhancement"
};

// Breaks every chain of parent, child or base-type links among types that
// leads back to a type already on it, logging one error line per cut link.
// Run after linking; code that walks those chains may then rely on their end.
void breakMonsterTypeLinkCycles(const Array<MonsterType*>& types);
