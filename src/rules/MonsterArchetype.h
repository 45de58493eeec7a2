#pragma once
// MonsterArchetype: the shared definition of one kind of creature: its class,
// movement and senses, combat timing, resistances and damage split, skills
// and starting items, loot, behaviour flags, followers, morale,
// personalities and presentation. Every monster type names one archetype
// and adds only what differs per type. Creatures keep a pointer to their
// archetype and read its fields directly.
//
// The game rules build one per MonsterArchetype entry, in database order,
// after the per-class base statistics and before the monster types (which
// then register themselves with their archetype). Unchanged afterwards.
// A plain record: it does not derive from SimpleData.
#include "core/Color.h"
#include "core/Containers.h"
#include "core/String.h"
#include "rules/GameEnums.h"

class Attachment;
class DatabaseEntry;
class Formation;
class MonsterType;
class NpcChat;

// The Music entry of that name (archetypes and monster types name their
// music); null for the empty name, an unknown one or another entry type.
DatabaseEntry* findMusicEntry(const String& name);

class MonsterArchetype {
  public:
    MonsterArchetype() = default;
    MonsterArchetype(const MonsterArchetype&) = delete;
    MonsterArchetype& operator=(const MonsterArchetype&) = delete;

    // Reads every key of entry; every field starts over from its default.
    void load(DatabaseEntry* entry);

    // Seconds between two attacks: "AttackTime" times a fresh draw in
    // [1 - spread, 1 + spread) on stream 0.
    float getBaseAttackSpeed() const;
    // The pause before the next skill use at this health fraction (1 = full);
    // 0 without skill pauses.
    float getSkillWaitTime(float healthFraction) const;
    // The morale change of one hit, scaled by its share of the maximum
    // health; 0 when the maximum health is not positive.
    float getMoraleChangeWhenDamaged(int damage, int damageType, int maxHealth) const;
    // "" for a kind not given (or outside the table).
    String getAttackSound(int attackSoundType) const;
    String getCombatEffect(int attackSoundType) const;
    bool hasPersonalities() const { return maxPersonalities > 0; }
    bool canHaveRelationships() const { return !noRelationships; }
    bool hasQuestItemName() const { return !questItemName.empty(); }
    // Whether other's entry is one of this archetype's followers.
    bool isFollower(const MonsterArchetype* other) const;
    // One of "DonationRewardStatusEffect" drawn on stream 0; "" when none.
    String getRandomDonationRewardStatusEffect() const;

    // Keeps only ordinary types: unique and legend types are left out.
    void addMonsterType(MonsterType* type);
    void getMonsterTypes(Array<MonsterType*>& out) const;
    // The archetype's types whose level range (world difficulty applied)
    // holds monsterLevel.
    void getMonsterTypesForLevel(int monsterLevel, Array<MonsterType*>& out) const;
    MonsterType* getRandomMonsterTypeForLevel(int monsterLevel) const;

    const String& getName() const { return name; }
    DatabaseEntry* getDatabaseEntry() const { return entry; }
    const Array<MonsterType*>& getMonsterTypeList() const { return monsterTypes; }

    String name;
    int characterClass = 0; // "Class", as a class index
    float baseAggressionRange = 0.0f;
    float baseHidingAggressionRange = 0.0f;
    int baseSpeed = 0;
    int minSprintSpeed = 0;
    int maxSprintSpeed = 0;
    float idleDistance = 0.0f;
    String archetypeName;
    String modelName;
    String factionName;
    String onSightSound;
    String onHateSound;
    String idleSound;
    String painSound;
    String deathSkill;
    float autoRezTime = 0.0f;
    bool npc = false;
    bool givesQuests = false;
    bool canBeRescued = false;
    bool canReceiveDelivery = false;
    bool canGiveDelivery = false;
    bool canBeEscorted = false;
    int baseResistance[DamageTypeCount] = {};
    float damagePercent[DamageTypeCount] = {};
    Array<String> skill;
    Array<String> requiredSkill;
    Array<String> randomSkill;
    int numRandomSkills = 0;
    bool useSkillPoints = false;
    Array<String> enhancement;
    Array<DatabaseEntry*> startingItem;
    bool randomItems = false;
    bool canBeRaised = false;
    bool canBeSpawned = false;
    bool canGoRenegade = false;
    bool canBeEaten = false;
    bool canKidnap = false;
    bool canBeScout = false;
    bool canBeAssassin = false;
    float enemyStealthedAggressionMultiplier = 0.0f;
    float enemyStealthedAggressionChance = 0.0f;
    float alpha = 0.0f;
    int lootExtraMoney = 0;
    int lootExtraItemsChance = 0;
    int lootExtraMagicChance = 0;
    bool noLoot = false;
    float startingMoneyMult = 0.0f;
    DatabaseEntry* idleCallGroupName = nullptr;
    float armorMult = 0.0f;
    float defenseMult = 0.0f;
    float attackMult = 0.0f;
    float healthMult = 0.0f;
    float ecmMult = 0.0f;
    float eccmMult = 0.0f;
    float invisibleDistance = 0.0f;
    String randomNameFile;
    Array<Attachment*> attachment;
    float lightIntensity = 0.0f;
    Color lightColor;
    LightType lightType = LightTypeNormal;
    bool randomColor = false;
    Color randomColorMin;
    Color randomColorMax;
    Array<int> hideSurface;
    Array<String> precache;
    int startingSkillPoints = 0;
    float initChance = 0.0f;
    float spawnChance = 0.0f;
    float maxLookAtDistance = 0.0f;
    int headSurface = 0;
    Array<String> randomHeadTexture;
    bool randomScale = false;
    float minRandomScale = 0.0f;
    float maxRandomScale = 0.0f;
    bool randomYawRotation = false;
    float minRandomYawRotation = 0.0f;
    float maxRandomYawRotation = 0.0f;
    DatabaseEntry* questItem = nullptr;
    float questItemDropChance = 0.0f;
    String introText;
    Array<NpcChat*> npcChat;
    Array<MonsterType*> monsterTypes; // ordinary types only, filled as types load
    DatabaseEntry* entry = nullptr;
    String attackSound[AttackSoundTypeCount];
    float attackTime = 0.0f;
    float attackTimeSpread = 0.0f;
    float sensesTime = 0.0f;
    float hearingTime = 0.0f;
    float knowledgeTime = 0.0f;
    bool startActive = false;
    float healingHateMult = 1.0f; // reading replaces it like every other field
    bool canBeGuard = false;
    bool canBeBoss = false;
    bool canGiveMonsterQuest = false;
    bool canHaveUprising = false;
    bool canBeQuestGoal = false;
    bool canBePurged = false;
    float xpMult = 0.0f;
    int scoreForKill = 0;
    String questItemName;
    DatabaseEntry* guardItem = nullptr;
    float guardValueMult = 0.0f;
    float scale = 0.0f;
    float radius = 0.0f;
    float selectRadius = 0.0f;
    bool canTurn = false;
    bool canMove = false;
    bool canFly = false;
    NpcType npcType = NpcTypeNone;
    Array<DatabaseEntry*> follower; // an unknown name keeps a null element
    int maxFollowers = 0;
    float followerRange = 0.0f;
    bool clearFollowerEnemies = false;
    String followerStatusEffect;
    bool useLeaderFaction = false;
    bool canBeAttacked = false;
    bool canPlayerAttack = false;
    bool canBeSelected = false;
    bool canBeHurt = false;
    bool canBeCriticallyHit = false;
    bool canGetDeepWounds = false;
    bool canBeStunned = false;
    bool canLifeBeStolen = false;
    bool npcGhost = false;
    bool npcRenegade = false;
    bool npcPrisoner = false;
    bool npcDinsCursed = false;
    bool npcThief = false;
    bool simpleDefenseOnly = false;
    String combatEffect[AttackSoundTypeCount];
    bool hasSkillWait = false;
    float minSkillWaitFullHealth = 0.0f;
    float maxSkillWaitFullHealth = 0.0f;
    float minSkillWaitLowHealth = 0.0f;
    float maxSkillWaitLowHealth = 0.0f;
    float lowHealthPercent = 0.0f;
    bool alwaysWander = false;
    String textFile;
    float hideChance = 0.0f;
    float groupExtraHideChance = 0.0f;
    bool hiddenWhenDead = false;
    float deathFadeTime = 0.0f;
    float removeFadeTime = 0.0f;
    bool hideFromMiniMap = false;
    bool storeInWorldMap = false;
    float minDistanceFromSameType = 0.0f;
    bool trap = false;
    bool inanimate = false;
    bool secretMonster = false;
    bool starbase = false;
    bool starbaseMilitary = false;
    DatabaseEntry* music = nullptr;
    float moraleBase = 0.0f;
    float moraleMin = 0.0f;
    float moraleMax = 0.0f;
    float moraleChangePerSec = 0.0f;
    float moraleChangeOnHit = 0.0f;
    float moraleChangeWhenHurt = 0.0f;
    float moraleChangeWhenHurtNoEnemy = 0.0f;
    Array<float> moraleChangeWhenDamaged; // one per DamageType
    float moraleChangeOnSteal = 0.0f;
    float moraleChangeOnNearbyLightningStrike = 0.0f;
    // Parallel lists, one element per morale source; the lengths are not
    // checked, so readers must stay inside each list.
    Array<MoraleSourceType> moraleSourceType;
    Array<DamageType> moraleSourceHazardType;
    Array<float> moraleSourceChange;
    float moraleSourceRange = 0.0f;
    float moraleBonusLevel = 0.0f;
    String moraleBonusName;
    float moralePenaltyLevel = 0.0f;
    String moralePenaltyName;
    float victimRaiseDeadTime = 0.0f;
    String victimRaiseDeadStatusEffect;
    float gargoyleChance = 0.0f;
    float gargoyleStatueChance = 0.0f;
    int reputationChangeForKill = 0;
    String collisionMask;
    bool alwaysNormalRarity = false;
    Array<String> personalityName;
    int minPersonalities = 0;
    int maxPersonalities = 0;
    bool canRepairItems = false;
    float hitDurabilityMult = 0.0f;
    bool attachmentsAllowed = false; // the inverse of "NoAttachments"
    bool male = false;
    bool itemsCanChangeSkin = false;
    bool attackObjectsInWay = false;
    float painNoiseRange = 0.0f;
    float donationRewardChance = 0.0f;
    float donationRewardChanceSuccessMult = 0.0f;
    Array<String> donationRewardStatusEffect;
    bool donationRewardOnSelf = false;
    bool noRelationships = false;
    bool requiredLevelObject = false;
    bool nameSeedFromLevel = false;
    float upgradeChanceMult = 0.0f;
    String successfullKillStatusEffect;
    Formation* formation = nullptr;
    String subraceName;
    float subracePlanetDestroyedChance = 0.0f;
    bool changeEnemyEveryHateChange = false;
    bool neverChangeEnemies = false;
    bool useFancyExplosion = false;
    bool comesFromFighterBay = false;
    float chanceToAttackEnemyUseObjects = 0.0f;
    float accelerationMult = 0.0f;
    float turnSpeedMult = 0.0f;
    float healthToShieldsMult = 0.0f;
    float healthToArmorPlatingMult = 0.0f;
    MonsterRarity lootRarity = MonsterRarityNormal;
    bool canBeBoarded = false;

  private:
    void readTables(DatabaseEntry* entry);
    void readLists(DatabaseEntry* entry);
    void readLinks(DatabaseEntry* entry);
    void checkSkillWait();
};
