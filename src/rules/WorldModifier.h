#pragma once
// A world modifier: a named rule change active in one world, either for the
// whole world (level index -1) or for one level. It scales simulation
// numbers, spawn, quest and event chances and prices. The record holds what
// its WorldModifier entry says plus the level index it was given; the game
// rules read every entry once (gGameRules->worldModifiers) and an active
// modifier is a copy of that record (create), so a data fault is reported
// once at start-up and each active copy has an address of its own (levels
// record it as the source of the spawns it adds).
//
// Selection, activation and the save list need the world and live in the
// server (server/game/WorldModifiers.h). Main thread only.
#include <memory>

#include "assets/DefinitionList.h"
#include "core/Containers.h"
#include "core/EnumNames.h"
#include "core/SimpleData.h"
#include "core/String.h"
#include "rules/GameEnums.h"

class DatabaseEntry;

// The simulation numbers a modifier can change; the names follow the stems
// "ModifiedNumberMult" and "ModifiedNumberChange" in data.
enum ModifiedNumberType : int {
    ModifiedNumberWeatherFront = 0,
    ModifiedNumberMonsterIdleSound,
    ModifiedNumberGroundTraps,
    ModifiedNumberQuests,
    ModifiedNumberEvents,
    ModifiedNumberTownAttack,
    ModifiedNumberGargoyles,
    ModifiedNumberObjectTraps,
    ModifiedNumberLocks,
    ModifiedNumberMoney,
    ModifiedNumberTechnology,
    ModifiedNumberChests,
    ModifiedNumberObjects,
    ModifiedNumberLightning,
    ModifiedNumberTornado,
    ModifiedNumberEntityLighting,
    ModifiedNumberWorldLighting,
    ModifiedNumberCursedItemTries,
    ModifiedNumberQuestEventTime,
    ModifiedNumberRespawnTime,
    ModifiedNumberExperience,
    ModifiedNumberMonsters,
    ModifiedNumberMonsterRarity,
    ModifiedNumberStartingQuests,
    ModifiedNumberNpcKilledReputationChange,
    ModifiedNumberQuestFailedReputationChange,
    ModifiedNumberBaseAggressionRange,
    ModifiedNumberNpcMoney,
    ModifiedNumberCovenantMoney,
    ModifiedNumberBanishReputation,
    ModifiedNumberAmbientObjectChance,
    ModifiedNumberPositiveReputationChange,
    ModifiedNumberReputationFight,
    ModifiedNumberActivityTime,
    ModifiedNumberLeadershipQuests,
    ModifiedNumberCount
};

// Value <-> data name (type name "ModifiedChanceType"); filled on first use.
const EnumNames<ModifiedNumberType>& getModifiedNumberTypeNames();

class WorldModifier : public SimpleData {
  public:
    WorldModifier() = default;
    WorldModifier(const WorldModifier&) = default;
    WorldModifier& operator=(const WorldModifier&) = default;

    // A new modifier of the whole world (level index -1) from a WorldModifier
    // entry: a copy of the rules' record of that entry, or read afresh when
    // the rules hold none. Null for a null entry or one of another type.
    static std::unique_ptr<WorldModifier> create(DatabaseEntry* entry);
    // The WorldModifier entry of that name (ignoring case); null for "" or
    // none, or when the name belongs to an entry of another type.
    static DatabaseEntry* findEntry(const String& name);

    void processDatabaseEntry(DatabaseEntry* entry) override;

    // Whether the modifier acts on level index level (a whole-world
    // modifier acts on every level).
    bool actsOn(int level) const { return levelIndex < 0 || levelIndex == level; }

    // Per-value operations: nothing unless the modifier acts on level.
    // Numbers: times the converted factor (when set), plus the change.
    void modifyNumber(ModifiedNumberType type, int level, float& value) const;
    void modifyAmbientObjectChance(const DatabaseEntry* entry, int level, float& chance) const;
    // Listed activities that are the given one or derive from it.
    void modifyActivityChance(const DatabaseEntry* activity, int level, float& chance) const;
    bool isNpcTypeDisallowedOnStart(NpcType type) const;

    // Whether candidate may join list at a player level of level: the
    // level reaches "MinPlayerLevel", no modifier at the same level index is
    // incompatible with it (either side's "IncompatibleModifier", ignoring
    // case), and its copies there stay within "MaxCopiesOfSelf" (0 and 1 both
    // mean one).
    static bool isCompatible(const WorldModifier& candidate, const Array<WorldModifier*>& list, int level);
    // isCompatible for a whole-world modifier of the named entry; false when
    // no WorldModifier entry has the name.
    static bool canAdd(const String& name, const Array<WorldModifier*>& list, int level);

    // ---- Read from the entry (lists include the Base chain) ----
    int maxCopies = 0;                             // "MaxCopiesOfSelf"
    Array<String> incompatibleModifiers;           // "IncompatibleModifier"
    int minPlayerLevel = 0;                        // "MinPlayerLevel"
    int modifierCountChange = 0;                   // "NumModifiersChange"
    float numberFactors[ModifiedNumberCount] = {}; // "ModifiedNumberMult<Type>": signed bonus
    float numberChanges[ModifiedNumberCount] = {}; // "ModifiedNumberChange<Type>"
    Array<DatabaseEntry*> activities;         // "ModifiedActivityName": Activity entries, null when unmatched
    Array<float> activityChanceBonuses;       // "ModifiedActivityChanceMult", parallel
    Array<String> monsterArchetypes;          // "MonsterArchetype": archetype display names
    Array<float> monsterChanceFactors;        // "MonsterChanceMult", parallel
    Array<String> objectTypes;                // "ObjectType": level object entry names
    Array<float> objectChanceFactors;         // "ObjectChanceMult", parallel
    Array<DatabaseEntry*> ambientObjectTypes; // "AmbientObjectType": any entry, null when unmatched
    Array<float> ambientObjectChanceBonuses;  // "AmbientObjectChanceMult", parallel
    Array<String> enhancementTypes;           // "EnhancementType": monster enhancement entry names
    Array<float> enhancementChanceFactors;    // "EnhancementChanceMult", parallel
    Array<String> questTypes;                 // "QuestType"
    Array<float> questExtraChances;           // "QuestExtraChance", parallel
    Array<String> eventTypes;                 // "EventType"
    Array<float> eventExtraChances;           // "EventExtraChance", parallel
    bool secret = false;                      // "Secret": not sent to clients
    float foodPriceFactor = 0.0f;             // "FoodPriceMult" (0: unchanged)
    float drinkPriceFactor = 0.0f;            // "DrinkPriceMult"
    float itemPriceFactor = 0.0f;             // "ItemPriceMult"
    Array<NpcType> disallowedNpcTypesOnStart; // "DisallowNpcTypeOnStart"
    bool preventsHighStressQuests = false;    // "PreventsHighStressQuests"
    // Selection: "World" / "Level" say where the entry may be drawn,
    // "SpawnChance" its weight.
    bool forWorld = false;
    bool forLevel = false;
    float spawnChance = 0.0f;

    // Not read: -1 for the whole world, else the one level it acts on.
    int levelIndex = -1;
};

// One record per WorldModifier entry, in database order (the game rules'
// list).
void loadWorldModifierList(DefinitionList<WorldModifier>& list);
