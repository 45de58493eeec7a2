#pragma once
// A character class: the rule set behind a creature's numbers. Starting and
// per-level attribute points, what each attribute point is worth, the power
// bar, skill trees, the item requirements it may meet, the hulls it starts
// and ends with, its looks, and race-specific hull slots. Player characters
// and monsters alike have one. One per Class entry, owned by the game rules,
// read-only once loaded; `index` is its position in the rules' class list.
#include "core/Color.h"
#include "core/Containers.h"
#include "core/SimpleData.h"
#include "core/String.h"
#include "rules/GameEnums.h"
#include "rules/Systems.h"

class DatabaseEntry;
class EntityBase;
class ItemBase;
class SkillTree;
class Stats;

class CharacterClass : public SimpleData {
  public:
    static constexpr int attributeCount = 6;
    // Inventory group of the hull's equipment.
    static constexpr int equipmentGroup = 1;

    CharacterClass();
    ~CharacterClass() override = default;

    void processDatabaseEntry(DatabaseEntry* entry) override;

    // What attribute points are worth: x points, bonus added to the class's
    // own factor per point.
    float getDamageMultFromStrength(int x, float bonus) const;
    int getDefenseFromDexterity(int x, float bonus) const;
    int getAttackFromDexterity(int x, float bonus) const;
    int getHealthFromVitality(int x, float bonus) const;
    float getHealthRegenFromVitality(int x) const;
    int getPowerFromIntelligence(int x, float bonus) const;
    float getPowerRegenFromIntelligence(int x, float bonus) const;
    int getPowerFromSpirit(int x, float bonus) const;
    float getPowerRegenFromSpirit(int x, float bonus) const;
    float getResistanceFromSpirit(int x, float bonus) const;
    int getAttackFromSpirit(int x, float bonus) const;

    // 0 outside 0..5.
    int getBaseStat(int i) const;
    // 0 outside 0..34.
    int getSurface(int i) const;
    // The class this one is based on, else this class's own index.
    int getBaseClassIndex() const;
    const Color& getPowerColor(bool increasing) const;
    // out is cleared for an index outside the AttackSoundType values.
    void getCombatEffect(int i, String& out) const;
    // Tree i of a creature: the first playerChosenSkillTrees positions (at
    // most two) come from the creature's "SkillTree1"/"SkillTree2"
    // statistics when a creature is given; otherwise the class's own list.
    // Null when there is no such tree.
    SkillTree* getSkillTree(int i, const EntityBase* creature) const;
    // The class title: the chosen trees' names joined by " / " (tree1 and
    // tree2 when not -1, else the statistics' "SkillTree1"/"SkillTree2"),
    // or `name` when the class lets the player choose no trees or nothing
    // was built.
    String getNameWithSkillTrees(const Stats* statistics, int tree1, int tree2) const;
    bool allowsItemRequirement(int requirement) const;
    // The entry an item must be (or derive from) to go into that hull slot;
    // null outside the equipment group or without a restriction.
    DatabaseEntry* getRaceSpecificEquipEntry(int group, int slot) const;
    bool canUseEquipSlot(int group, int slot, const ItemBase* item) const;
    // One of the race-specific slot entries, drawn on stream 0; null when
    // there is none.
    DatabaseEntry* pickRaceSpecificEquipEntry() const;
    // Localization markup listing how this class differs from base (a class
    // entry; null compares nothing).
    String getBonusText(const DatabaseEntry* base) const;

    float crushingBlowPerStr = 0.0f;
    float attackPerDex = 0.0f;
    float deepWoundsPerDex = 0.0f;
    float magicCrushingBlowPerDex = 0.0f;
    float staminaPerVit = 0.0f;
    float criticalPerInt = 0.0f;
    float perceptionPerInt = 0.0f;
    float healthRegenPerSpr = 0.0f;
    float resistancePerSpr = 0.0f;
    float attackPerSpr = 0.0f;
    int strengthPerLevel = 0;
    int dexterityPerLevel = 0;
    int vitalityPerLevel = 0;
    int intelligencePerLevel = 0;
    int spiritPerLevel = 0;
    float powerGainOnHit = 0.0f;
    float powerGainOnCriticalHit = 0.0f;
    float powerGainOnCrushingBlow = 0.0f;
    float powerGainOnDeepWounds = 0.0f;
    float powerGainOnDamage = 0.0f;
    float powerGainOnBlockOrParry = 0.0f;
    float powerGainOnKill = 0.0f;
    float powerRegenOutsideCombat = 0.0f;
    bool powerDirection = false;
    float powerTimer = 0.0f;
    bool canRegenPower = true;
    bool canDrainPower = true;
    int maxPower = -1;
    int basePower = 0;
    int powerStart = 0;
    int powerRegen = 0;
    float powerDecay = 0.0f;
    float specificMissTypePercent = 0.0f;
    float combatPowerRegenMultiplier = 0.0f;
    float combatHealthRegenMultiplier = 0.0f;
    float combatShieldsRegenMultiplier = 0.0f;
    float basePowerRegen = 0.0f;
    float baseShieldsRegen = 0.0f;
    int healthPerLevel = 0;
    bool maxPowerOnLevelUp = false;
    int staminaBase = 0;
    float staminaDrain = 0.0f;
    float staminaRegen = 0.0f;
    float staminaPauseTime = 0.0f;
    String name; // "Name": localization key of the display name
    String desc; // "Desc"
    int index = 0;            // set by the rules' loader
    int baseClassIndex = -1;  // "BaseClass": only classes loaded earlier match
    String powerName;
    Color powerColor;           // "PowerColor": empty text gives palette black
    Color decreasingPowerColor; // "DecreasingPowerColor"
    float damageMultPerStr = 0.0f; // "DamageMultPerStr" / 100
    float defensePerDex = 0.0f;
    float healthPerVit = 0.0f;
    float healthRegenPerVit = 0.0f;
    float powerPerInt = 0.0f;
    float powerRegenPerInt = 0.0f;
    float powerPerSpr = 0.0f;
    float powerRegenPerSpr = 0.0f;
    float powerRegenFromUnusedPowerLoad = 0.0f;
    Array<SkillTree*> skillTrees;        // "SkillTree"; not owned
    Array<int> itemRequirements;         // "ItemRequirement", ItemRequirement values
    int surface[EquipedLocationCount] = {}; // "Surface" + location name
    String modelName;
    float radius = 0.0f;
    float scale = 1.0f; // an entry without "Scale" reads 0
    bool male = true;   // an entry without "Male" reads false
    String combatEffect[AttackSoundTypeCount]; // "CombatEffect" + AttackSoundType name
    Array<int> baseAttributes;                 // "Base" + attribute name, six values
    int playerChosenSkillTrees = 0;
    String painSound;
    int startingHull = -1; // index in the rules' hull list
    int endingHull = -1;
    String randomNameFile;
    // Per hull slot, empty when the class has no race-specific slots.
    Array<bool> equipSlotAvailable;                // "RaceSpecificEquipSlotAvailable"
    Array<DatabaseEntry*> raceSpecificEquipEntries; // "RaceSpecificEquipSlotType"; not owned
    DatabaseEntry* covenantEntry = nullptr;         // "Covenant"
};
