#pragma once
// A skill: a weapon attack, a spell, a summoning, a passive bonus or a ship's
// boarding action. One per Skill entry (BaseOnly entries skipped), built by
// the game rules in load order and owned by them; read-only once loaded and
// shared by server and client.
//
// The record keeps the entry's values at level 1; the skill named by
// "PerLevel" holds what each further level adds, and the operations below
// turn the two into values at a level (SkillDefinitionFormulas.cpp) and
// decide whether a skill may be used now (SkillUseConditions.cpp). Reading
// the entry lives in SkillDefinition.cpp.
//
// Creatures, items, damage records and status effects live in layers above
// the rules: what a skill needs of them goes through SkillDefinitionHooks
// (rules/Systems.h), which the composition root installs. Each unset hook
// gives the neutral answer written beside it.
#include <cstdint>
#include <memory>

#include "core/Containers.h"
#include "core/SimpleData.h"
#include "core/Stats.h"
#include "core/String.h"
#include "core/Vector2.h"
#include "rules/GameEnums.h"
#include "rules/StatNames.h"
#include "rules/Systems.h"

class Damage;
class DatabaseEntry;
class EntityBase;
class ItemBase;

// The magic-modifier totals of the item a skill comes from that scale it.
enum class SkillItemFactor : int {
    DamageMult,
    MinDamageMult,
    MaxDamageMult,
    RangeMult,
    PowerNeededMult,
    ProjSpeedMult,
    WeaponSpeed,
};

// The use check's answers. This record gives Usable and the codes of its own
// checks; the server's skill use gives the others.
enum class SkillUseResult : int {
    Usable = 0,
    NotReady = 1,
    Busy = 2,
    Dead = 3,
    DontHaveSkill = 4,
    CantUseYet = 5,
    NotEnoughPower = 6,
    NotEnoughStamina = 7,
    NeedAnEnemy = 8,
    NeedsDeadBody = 9,
    NeedsLockableObject = 10,
    CanOnlyUseInCombat = 11,
    OutOfRange = 12,
    MissingRequirement = 13,
    BlockedFromUsing = 14,
    BlockedFromUsingSpells = 15,
    DontMeetRequirements = 16,
    CantSee = 17,
    InViewOfEnemies = 18,
    MustBeEdible = 19,
    NeedAValidTarget = 20,
};

class SkillDefinition : public SimpleData {
  public:
    SkillDefinition();
    ~SkillDefinition() override;
    SkillDefinition(const SkillDefinition&) = delete;
    SkillDefinition& operator=(const SkillDefinition&) = delete;

    void processDatabaseEntry(DatabaseEntry* entry) override;
    // Resolves the entry's "Skill" names; the rules call it once every
    // skill exists, so entry order does not matter here.
    void linkEnhancedSkills();

    // ---- Values at a level (SkillDefinitionFormulas.cpp) ----
    // Level 0 (the skill is not held) gives the level-1 value.
    float getDamageMultAll(int level) const;
    float getExplosionRange(int level) const;
    float getUseCheckTime(int level) const;
    float getUseCheckChance(int level) const;
    float getHateChange(int level) const;
    float getSilentHateChange(int level) const;
    float getReduceAllHate(int level) const;
    float getTotalTime(int level) const;
    float getProjRadius(int level) const;
    float getDamagePerExtraRage(int level) const;
    float getCureEffectStrength(int level) const;
    float getMonsterTimeLimit(int level) const;
    float getSuccessChance(int level) const;
    float getPowerGainOnHit(int level) const;
    float getPowerGainOnCriticalHit(int level) const;
    float getPowerGainOnCrushingBlow(int level) const;
    float getPowerGainOnDeepWounds(int level) const;
    float getPowerGainWhenHit(int level) const;
    float getPowerGainWhenBlock(int level) const;
    float getPowerGainWhenParry(int level) const;
    float getPowerGainOnKill(int level) const;
    int getExplosionDamage(int level) const;
    int getStaminaNeeded(int level) const;
    int getPowerAdded(int level) const;
    int getSteal(int level) const;
    int getChangePowerupTries(int level) const;
    int getMinCharLevel(int level) const;
    // 0 for an index outside the DynamicCharacterStat / CharacterStat values.
    float getDynamicStatChange(int level, int stat) const;
    float getDynamicStatMult(int level, int stat) const;
    float getDefendingDynamicStatChange(int level, int stat) const;
    float getDefendingDynamicStatMult(int level, int stat) const;
    int getStatChange(int level, int stat) const;

    float getDamageMult(int damageType, int level) const;
    float getReuseTime(int level, const ItemBase* item) const;
    int getPowerNeeded(int level, const ItemBase* item) const;
    float getHitStrengthChance(int level, float opposing) const;
    int getHealAmount(int level, const EntityBase* target) const;
    // 1 at level 0; 0 when neither this skill nor its per-level skill sets it.
    float getStatMult(int level, int stat) const;
    // The statistics this skill or its per-level skill changes flat, and
    // those they multiply: the only ones getStatChange and getStatMult can
    // answer non-zero for. Made on first use, as the records do not change
    // once the rules are loaded.
    const Array<int>& getChangedStats() const;
    const Array<int>& getMultipliedStats() const;
    // Whether the dynamic statistic's change (for ExtraDamage with the rage
    // damage), multiplier and defending forms can be non-zero; made with
    // the lists above.
    bool changesDynamicStat(int stat) const { return hasDynamicBit(DynamicChange, stat); }
    bool multipliesDynamicStat(int stat) const { return hasDynamicBit(DynamicMult, stat); }
    bool changesDefendingDynamicStat(int stat) const { return hasDynamicBit(DefendingChange, stat); }
    bool multipliesDefendingDynamicStat(int stat) const { return hasDynamicBit(DefendingMult, stat); }
    float getStatMultMaxDamage(int level, bool skip) const;
    int getProjExtras(int level) const;
    int getMonsterLevel(int level, int userLevel) const;
    int getMonsterMaxCount(int level) const;
    float getProjSpeedMult(const ItemBase* item) const;
    int getMainDamageType() const;
    // 0 means no limit.
    int getMaxSkillLevel() const;

    int getProjMinDamage(int level, const ItemBase* item) const;
    int getProjMaxDamage(int level, const ItemBase* item) const;
    int getRadiusMinDamage(int level, const ItemBase* item) const;
    int getRadiusMaxDamage(int level, const ItemBase* item) const;
    int getMinDamage(int level, const ItemBase* item) const;
    int getMaxDamage(int level, const ItemBase* item) const;
    void addProjectileDamage(int level, Damage* record, const ItemBase* item) const;
    void addRadiusDamage(int level, Damage* record, const ItemBase* item) const;
    // Direct damage, weakened past FullDamageRange toward MaxRange.
    void addDirectDamage(int level, Damage* record, float distance, const ItemBase* item) const;
    void addStatDamage(int level, int phase, Damage* record) const;
    void addDynamicStatChange(int level, int phase, int stat, float& value) const;
    void addDefendingDynamicStatChange(int level, int phase, int stat, float& value) const;
    float getDamagePerSecond(int level, const ItemBase* item) const;

    // ---- Levels from statistics and skill points ----
    int getLevelFromStatValue(int value) const;
    int getLevelFromEntity(const EntityBase* entity, int levelStat) const;
    int getLevelFromStats(const Stats& statistics, int levelStat) const;
    int getStatPointsStillNeeded(const Stats& statistics, int level) const;
    // Steps paid from points when the first costs firstCost and each next
    // one costStep more.
    static int countAffordableSteps(int firstCost, int costStep, int points);

    // ---- Use conditions (SkillUseConditions.cpp) ----
    bool matchesEntityStates(uint32_t stateMask) const;
    void clearRequiredEntityStates(EntityBase* entity) const;
    bool isMoraleInRange(float morale) const;
    bool isHealthInRange(float health, float maxHealth) const;
    bool isInRangeAndView(const EntityBase* user, const EntityBase* target, const ItemBase* item) const;
    bool isWellInsideRange(const EntityBase* user, const EntityBase* target) const;
    bool allowsWeapon(int requirement) const;
    bool hasItemRequirement(int requirement) const;
    bool enhances(const SkillDefinition* skill, const DatabaseEntry* statusEffectEntry,
                  bool requireList) const;
    bool countsSpawnsPerSkillLevel() const;
    SkillUseResult checkUse(const EntityBase* user, const Stats& userStats, const EntityBase* target,
                            uint32_t stateMask, int level, bool skipStateCheck, bool boarding,
                            const ItemBase* item) const;

    // ---- Resolved links ----
    // Null when "PerLevel" is empty or names no skill read before this one.
    SkillDefinition* perLevel = nullptr;
    // Owned; made by the status effect hook. The per-level objects come
    // from the effect's own "PerLevel" entry.
    std::unique_ptr<SimpleData> statusEffect;
    std::unique_ptr<SimpleData> statusEffectPerLevel;
    std::unique_ptr<SimpleData> monsterStatusEffect;
    std::unique_ptr<SimpleData> monsterStatusEffectPerLevel;
    Array<DatabaseEntry*> monsterArchetypes;
    DatabaseEntry* monsterType = nullptr;
    // One element per name; null where no monster type has it.
    Array<DatabaseEntry*> despawnMonsterTypes;
    Array<DatabaseEntry*> enhanceStatusEffects;
    DatabaseEntry* addItemInList = nullptr;
    Array<SkillDefinition*> enhancedSkills;
    // Bit n: EntityState n.
    uint32_t requiredEntityStatesOne = 0;
    uint32_t requiredEntityStatesAll = 0;
    Stats statChange; // by CharacterStat
    Stats statMult;   // by CharacterStat, in thousandths
    float damageMult[DamageTypeCount] = {};
    Array<float> dynamicStatChange; // by DynamicCharacterStat
    Array<float> dynamicStatMult;
    Array<float> defendingDynamicStatChange;
    Array<float> defendingDynamicStatMult;
    Array<int> cureEffectDamageTypes;
    Array<int> weaponTypes;      // ItemRequirement values
    Array<int> itemRequirements; // ItemRequirement values
    // Pairwise; both empty unless their counts match.
    Array<String> delaySkillNames;
    Array<float> delaySkillTimes;

    // ---- Keys (named after them) ----
    // Identity and presentation
    String name, desc, baseName, textureName, soundName;
    bool soundOnlyOnSuccess = false, compactText = false, showAttackTime = false, showSkillHint = false;
    // Level, cost and requirements
    bool basicSkill = false;
    int statReq = StatNone;
    int pointsReq = 0, maxSkillLevel = 0, startingSkillLevel = 0, baseCost = 0, costIncreasePerLevel = 0,
        minCharLevel = 0;
    bool passive = false;
    String linked;
    bool linkedEnd = false, applyStatsOnIncrease = false, applyStatsOnUse = false;
    int upgradeItemType = 29; // Other
    int changePowerupTries = 0;
    bool requiresShield = false;
    // Power and rage
    float power = 0.0f;
    int stamina = 0, powerAdded = 0;
    bool powerAddedOnKill = false, useAllRage = false;
    float damagePerExtraRage = 0.0f;
    bool haltsPowerDrop = false;
    float powerGainOnHit = 0.0f, powerGainOnCriticalHit = 0.0f, powerGainOnCrushingBlow = 0.0f,
          powerGainOnDeepWounds = 0.0f, powerGainWhenHit = 0.0f, powerGainWhenBlock = 0.0f,
          powerGainWhenParry = 0.0f, powerGainOnKill = 0.0f;
    // Targets and conditions of use
    bool needsEnemy = false, needsDeadBody = false, needsFriend = false, needsLockAbleObject = false,
         self = false, allEnemies = false, victimMustMove = false, allAllies = false, allPets = false,
         allObjects = false;
    int extraEnemies = 0;
    bool combatOnly = false;
    float minRange = 0.0f, maxRange = 0.0f, lineOfSightDegrees = 0.0f, minMorale = 0.0f, maxMorale = 0.0f,
          minHealthPercent = 0.0f, maxHealthPercent = 0.0f;
    int requiredEnemyStatus = StatusTypeNormal;
    bool alwaysWorks = false, dontLookAtTarget = false, targetMustBeEdible = false, useMousePosition = false,
         checkMousePosition = false;
    float targetProjectileMaxSpeed = 0.0f;
    bool targetProjectileEnemiesOnly = false, planetOnly = false, noAttackers = false,
         standStillToCast = false, spell = false;
    // Choice by computer-run characters
    int skillType = SkillTypeDirectDamage;
    float basePriority = 0.0f;
    bool saveForToughEnemies = false;
    int maxUserRarity = MonsterRarityNormal;
    bool lowPriority = false, autoUse = false, canAutoAttack = false;
    float comparePointsMult = 0.0f;
    // Timing and animation
    String animation, castingAnimation;
    bool waitForAnim = false;
    float totalTime = 0.0f, reuseTime = 0.0f;
    bool reuseTimeBasedOnAttackTime = false;
    float useCheckTime = 0.0f, useCheckChance = 0.0f;
    bool interrupt = false;
    int enemyEvent = SimpleEventNone;
    float successChance = 0.0f, hitStrength = 0.0f;
    bool useHitStrengthForBasicSuccess = false;
    // Attack and damage
    bool attack = false, basicAttack = false, magicAttack = false, canMiss = false;
    float minDamage = 0.0f, maxDamage = 0.0f, damageInflation = 0.0f;
    int damageType = DamageTypePhysical;
    float fullDamageRange = 0.0f, maxRangeDamageMult = 0.0f, damageMultAll = 0.0f;
    int heal = 0;
    float healPercent = 0.0f;
    bool shareHealth = false;
    int refresh = 0, steal = 0;
    float earthquake = 0.0f;
    bool explosion = false;
    int explosionDamage = 0;
    float explosionRange = 0.0f;
    int explosionDamageType = DamageTypePhysical;
    float windDistance = 0.0f, windPower = 0.0f;
    bool projectileDamage = false, radiusDamage = false, suicide = false, destroysBody = false,
         destroysPlanet = false;
    float relationChange = 0.0f;
    // Projectiles
    String projectile, projectileExtra;
    float projMinDamage = 0.0f, projMaxDamage = 0.0f, projDamageInflation = 0.0f, projRadiusMinDamage = 0.0f,
          projRadiusMaxDamage = 0.0f, projRadiusDamageInflation = 0.0f;
    int projDamageType = DamageTypePhysical;
    float projRadius = 0.0f;
    bool projNormalAttack = false, projMagicAttack = false, projPhysicalAttack = false,
         projStatusEffect = false;
    float projStatusEffectChance = 0.0f;
    Array<int> projAdditionalDir;
    float projExtras = 0.0f, projEarthquake = 0.0f;
    bool projectileOnKill = false, reverseProjectile = false, reverseProjectileDecoy = false,
         detonatesLastProjectile = false;
    // Status effects and statistics
    String statusEffectName;
    float statusEffectChance = 0.0f;
    bool statusEffectOnSelf = false;
    String dispelEffectName;
    int dispelEffectStrength = 0;
    String cureEffectName;
    float cureEffectStrength = 0.0f;
    String effectCancelEffect;
    float statChangePerAttributeChange = 0.0f;
    int statChangePerAttributeStat = StatNone, statChangePerAttributeAttribute = StatNone;
    // Hate, morale and alerts
    float hateChange = 0.0f, silentHateChange = 0.0f, reduceAllHate = 0.0f;
    bool randomHateVictim = false;
    String alertFaction;
    float alertHateMult = 0.0f, moraleChange = 0.0f;
    String moraleFaction;
    bool moraleEveryone = false, moraleSelf = false, stopAttacking = false, clearEnemies = false;
    float noiseRange = 0.0f;
    // Movement
    bool blink = false;
    float blinkMinDist = 0.0f, blinkMaxDist = 0.0f;
    bool teleport = false, teleportDown = false;
    int teleportDownMinLevels = 0, teleportDownMaxLevels = 0;
    bool teleportRandom = false, teleportRandomLevel = false;
    float teleportAway = 0.0f;
    bool hideSecondTeleportEffect = false, turnLeft = false, turnRight = false, hardCodedLocation = false,
         tryToDisappear = false, unhide = false, hide = false, boardEnemy = false;
    // Visual effects
    String targetEffect, areaEffect;
    float effectTime = 0.0f;
    // Summoning and spawning
    int monstersToSpawn = 0, minMonstersToSpawn = 0, maxMonstersToSpawn = 0;
    int minMonsterRarity = MonsterRarityNormal, maxMonsterRarity = MonsterRarityLegend;
    String monsterStatusEffectName;
    bool monsterNoSave = false, monsterAddAsFollower = false;
    float monsterTimeLimit = 0.0f, monsterLevel = 0.0f, monsterLevelPerUserLevel = 0.0f,
          monsterMaxCount = 0.0f;
    bool monsterSpawnAtMouse = false, monsterResurrect = false, monsterSyncDirection = false,
         monsterSyncVelocity = false, markAsPet = false, dontReplaceSpawns = false,
         monsterCountPerItem = false;
    String spawnObject;
    float spawnObjectTime = 0.0f, spawnObjectDistToEnemy = 0.0f;
    String spawnFromBaseItemType;
    bool spawnObjectAdditional = false;
    // Item and world utilities
    bool identifyAll = false, repairAll = false;
    float shutDoorDistance = 0.0f, lockDoorDistance = 0.0f;

  private:
    enum DynamicMask { DynamicChange, DynamicMult, DefendingChange, DefendingMult, DynamicMaskCount };
    bool hasDynamicBit(DynamicMask mask, int stat) const
    {
        if (!statListsMade)
            makeStatLists();
        return stat >= 0 && stat < DynamicCharacterStatCount && (dynamicMasks[mask] >> stat & 1u);
    }
    void makeStatLists() const;
    mutable Array<int> changedStats;
    mutable Array<int> multipliedStats;
    mutable uint64_t dynamicMasks[DynamicMaskCount] = {};
    mutable bool statListsMade = false;

    void resetFields();
    void readStatusEffects(DatabaseEntry* entry);
    void readEntityStates(DatabaseEntry* entry);
    void readSpawning(DatabaseEntry* entry);
    void readStatArrays(DatabaseEntry* entry);
    void readDelayedSkills(DatabaseEntry* entry);
    // per(X) of the formulas: the per-level skill's value, 0 without one.
    float perValue(float SkillDefinition::*field) const;
    int perValue(int SkillDefinition::*field) const;
    float valueAt(float SkillDefinition::*field, int level) const;
    int valueAt(int SkillDefinition::*field, int level) const;
    int damageAt(float SkillDefinition::*field, float SkillDefinition::*inflation, int level,
                 const ItemBase* item, bool minimum) const;
};
