#pragma once
// StatusEffectBase: one status effect, at once its definition and the state
// of one applied copy. Everything is read from one database entry at one
// level: per-tick changes, statistic changes, damage terms, absorption,
// restrictions, the conditions that end it, auras, models and
// transformations. The server's StatusEffect derives from it and drives it;
// items and skills keep objects of it only to describe and value an effect.
//
// Reading (StatusEffectReading.cpp) goes through one key table. Keys that
// grow with the level are read through getInt/getFloat, which add
// (level - 1) x the same key of the entry named by "PerLevel". Enumerations
// are read by name; an unknown or absent name is reported and gives the
// default, so shipped entries derive from a base that writes every one.
// Reading an entry starts from cleared arrays and lists, so an effect that
// switches to another entry keeps nothing of the first.
//
// The shared calculations live in StatusEffectBase.cpp, the descriptions in
// StatusEffectTexts.cpp. Main thread only.
#include <memory>

#include "core/Containers.h"
#include "core/SimpleData.h"
#include "core/Stats.h"
#include "core/String.h"
#include "core/Timer.h"
#include "rules/GameEnums.h"
#include "rules/StatNames.h"

class CharacterClass;
class DatabaseEntry;
class EntityBase;
class ItemBase;

class StatusEffectBase : public SimpleData {
  public:
    // The two timers and the list that counts both down with one call. The
    // list points into its own object, so a copy registers its own timers.
    struct EffectTimers {
        EffectTimers();
        EffectTimers(const EffectTimers& other);
        EffectTimers& operator=(const EffectTimers& other);

        Timer lifetime;
        Timer tick;
        Timers list;
    };

    // An owned aura description that copies with its owner.
    class OwnedAura {
      public:
        OwnedAura() = default;
        OwnedAura(const OwnedAura& other);
        OwnedAura& operator=(const OwnedAura& other);
        OwnedAura(OwnedAura&&) = default;
        OwnedAura& operator=(OwnedAura&&) = default;
        ~OwnedAura();

        StatusEffectBase* get() const { return effect.get(); }
        StatusEffectBase* operator->() const { return effect.get(); }
        explicit operator bool() const { return effect != nullptr; }
        void reset(StatusEffectBase* value = nullptr);

      private:
        std::unique_ptr<StatusEffectBase> effect;
    };

    StatusEffectBase();
    StatusEffectBase(const StatusEffectBase&) = default;
    StatusEffectBase& operator=(const StatusEffectBase&) = default;
    ~StatusEffectBase() override;

    // ---- Reading (StatusEffectReading.cpp) ----
    // The key with its per-level part; 0 without entry.
    int getInt(const String& key) override;
    float getFloat(const String& key) override;
    void processDatabaseEntry(DatabaseEntry* entry) override;
    // Stores the level, then reads the entry unless it is the current one
    // (so a second setup with the same entry changes only the level). The
    // source is for the server's effect.
    virtual void setup(DatabaseEntry* entry, int newLevel, EntityBase* source);
    void setUp(DatabaseEntry* entry, int newLevel) { setup(entry, newLevel, nullptr); }
    // Seconds left on the lifetime timer; 0 when it is not running.
    virtual float getTimeLeft() const;

    // ---- Shared calculations (StatusEffectBase.cpp) ----
    bool isPublic() const { return publicEffect; }
    const String& getGroupName() const { return groupName; }
    StatusEffectType getEffectType() const { return effectType; }
    bool isStatusType(StatusType type) const { return statusType == type; }
    bool isRemoved() const { return removed; }
    void markRemoved() { removed = true; }
    int getLevel() const { return level; }
    DatabaseEntry* getPerLevelEntry() const { return perLevelEntry; }
    const StatusEffectBase* getAuraEffect() const { return auraEffect.get(); }
    const StatusEffectBase* getAuraEffectPerLevel() const { return auraEffectPerLevel.get(); }

    // value x strength left / full strength.
    float scaleByStrength(float value) const;
    // TotalTime of definition, plus (level - 1) x that of perLevel.
    static float getTotalTimeAtLevel(const StatusEffectBase* definition, const StatusEffectBase* perLevel,
                                     int atLevel);
    // The lifetime factor of strength x against a carrier of level n.
    float getStrengthMultiplier(float x, int n) const;
    // Worth in item-value points.
    float getValue() const;
    bool isDistraction() const;
    bool canAffect(const EntityBase* creature) const;
    bool isHarmful() const { return healthChange < 0.0f || healthChangePercent < 0.0f; }
    bool hasFactionChange() const { return !factionChange.empty(); }
    bool isStun() const { return cantAttack && cantUseSkills && cantMove; }
    bool boostsDeepWounds() const;
    bool boostsCrushingBlow() const;
    bool boostsCriticalHit() const;
    float getDamageMult(DamageType type) const;
    // Phase 0 adds the change; other phases add nothing.
    void addDynamicStatChange(int phase, DynamicCharacterStat stat, float& value) const;
    float getDynamicStatMult(DynamicCharacterStat stat) const;
    void addDefendingDynamicStatChange(int phase, DynamicCharacterStat stat, float& value) const;
    float getDefendingDynamicStatMult(DynamicCharacterStat stat) const;
    bool allowsDamage() const { return removed || !absorbAllDamage; }
    // Weakening: the strength left drops to the full strength less amount,
    // so the same amount twice weakens once; nothing left removes the
    // effect. Answers how far the strength left fell.
    int reduceStrength(int amount);
    // A cure of a damage-over-time effect: the loss per tick shrinks by
    // amount and the level follows the loss per level; a loss cured to
    // nothing (or past it) removes the effect.
    void weakenDamageOverTime(float amount);
    void weakenDamageOverTimeOfType(DamageType type, float amount);
    // The stacking match: same rule, both active, and the same entry
    // (OnlyOneExact) or the same group name (every other rule).
    bool isSameKind(const StatusEffectBase* other) const;

    // ---- Texts (StatusEffectTexts.cpp) ----
    // The description as localization tokens, for a viewer at level with
    // an enemy of enemyLevel; perLevel adds its values (level - 1) times.
    String buildDescription(const StatusEffectBase* perLevel, int atLevel, int enemyLevel,
                            const CharacterClass* characterClass, const ItemBase* item) const;
    String getDescription(const CharacterClass* characterClass) const;

    // ---- Values read from the entry ----
    // Identity, timers and timing.
    String name;
    String description;
    EffectTimers timers;
    // What every frame of the carrier reads, beside the timers: an effect
    // lives in a single long object, and each field read elsewhere in it
    // would be one more cache line for every creature on every frame.
    bool removed = false;
    bool forever = false;
    bool removeOnDeath = false;
    bool itemSetEffect = false;
    bool mustFocus = false;
    bool mustPartiallyFocus = false;
    bool mustRemainUnknown = false;
    bool mustHaveNoEnemy = false;
    bool mustHaveLeader = false;
    bool mustHavePower = false;
    bool mustHaveInflicter = false;
    float maxHealthPercent = 0.0f;
    unsigned int entityStates = 0; // bit (EntityState mod 32)
    float tickTime = 0.0f;
    float randomizeTickTime = 0.0f;
    float totalTime = 0.0f;

    // Changes per tick.
    float healthChange = 0.0f;
    float healthChangeInflation = 0.0f;
    float healthChangePercent = 0.0f;
    DamageType damageType = DamageTypePhysical;
    float damageOthersRange = 0.0f;
    float powerChange = 0.0f;
    float powerChangePercent = 0.0f;
    bool isPowerRegen = false;
    float shieldsChangePercent = 0.0f;
    float armorPlatingChangePercent = 0.0f;
    float staminaChange = 0.0f;
    bool basicRegen = false;
    bool publicEffect = true; // "Public"

    // Statistics: flat changes, and multipliers in thousandths.
    Stats statChange;
    Stats statMult;
    float dynamicStatChange[DynamicCharacterStatCount] = {};
    float dynamicStatMult[DynamicCharacterStatCount] = {};
    float defendingDynamicStatChange[DynamicCharacterStatCount] = {};
    float defendingDynamicStatMult[DynamicCharacterStatCount] = {};

    // Stacking, status and removal.
    StatusEffectType effectType = StatusEffectTypeNormal;
    String combinedStatusEffect;
    String groupName;
    StatusType statusType = StatusTypeNormal;
    SimpleEvent removeOnEvent = SimpleEventNone;
    bool printFailure = false;

    // On-hit and restrictions.
    int damageOnHit = 0;
    float damageOnHitPercent = 0.0f;
    float damageOnHitRange = 0.0f;
    bool cantAttack = false;
    bool cantSee = false;
    bool cantUseSkills = false;
    bool cantUseSpells = false;
    bool cantMove = false;
    bool cantFightNpcs = false;
    DatabaseEntry* perLevelEntry = nullptr; // not owned
    int level = 0;
    bool damageBreaks = false;
    bool skillUseBreaks = false;
    bool attackedBreaks = false;
    int powerLeechPerHit = 0;
    float powerBurnPerHitPercent = 0.0f;
    float staminaBurnPerHitPercent = 0.0f;
    int strength = 0;
    int currentStrength = 0;

    // Absorption and damage.
    int absorbDamage = 0;
    bool absorbAllDamage = false;
    float absorbDamageAwayFromPlayer = 0.0f;
    float absorbDamagePercent = 0.0f;
    bool absorbTrapDamageOnly = false;
    int extraMinDamagePercent[DamageTypeCount] = {};
    int extraMaxDamagePercent[DamageTypeCount] = {};
    int extraMinDamagePercentElemental = 0;
    int extraMaxDamagePercentElemental = 0;
    float lifeSteal = 0.0f; // a fraction: the data's percent / 100
    bool present = true;
    float damageMult[DamageTypeCount] = {};

    // Aura.
    bool aura = false;
    bool auraOffensive = false;
    bool auraFriends = false;
    bool auraPets = false;
    float auraDistance = 0.0f;
    DatabaseEntry* auraStatusEffect = nullptr; // not owned
    bool auraSentientsOnly = false;
    bool auraAll = false;
    bool auraOnlyNearPlayer = false;
    float auraProjectileSpeedMult = 0.0f;
    float auraChance = 0.0f;
    OwnedAura auraEffect;         // auraStatusEffect at level 1
    OwnedAura auraEffectPerLevel; // its PerLevel entry at level 1

    // Models, skills, strength and transformations.
    Array<String> effectModelNames;
    Array<String> effectTagNames;
    String onHitEffectModelName;
    String whenHitEffectModelName;
    float effectTime = 0.0f;
    float alpha = 1.0f;
    bool onlyWhenRaiding = false;
    bool onlyWhenBeingRaided = false;
    bool informOthers = false;
    String onHitSkill;
    String whenHitSkill;
    String whenMissedSkill;
    String whenKilledSkill;
    float skillChance = 0.0f;
    float strengthTime = 0.0f;
    float strengthEffectEasy = 0.0f;
    float strengthEffectHard = 0.0f;
    bool checkSuccess = false;
    DatabaseEntry* successEndEffect = nullptr; // not owned
    float itemDamageChance = 0.0f;
    float itemHealChance = 0.0f;
    bool canAddToDead = false;
    String factionChange;
    String modelChange;
    String startSound;
    String endSound;
    bool save = false;
    bool hide = false;
    String entityName;
    String entityNamePrefix;
    String entityNameSuffix;
    bool canEat = false;
    int maxCount = 0;
    Array<int> showSurface;
    bool allowsPlayerToAttack = false;
    bool disallowsPlayerToAttack = false;
    bool groundMovementOnly = false;
    bool animateOnly = false;
    bool pet = false;
    bool hideFromMiniMap = false;
    bool drunk = false;
    bool inCivilWar = false;
    float autoCalcMovementMult = 0.0f;
    bool boarder = false;
    bool genocide = false;
    bool stopsConstruction = false;

    // Aura descriptions inside aura descriptions stop this deep.
    static constexpr int maxAuraNesting = 8;

  private:
    // Zeroes the arrays and empties the lists and aura objects.
    void clearReadValues();
    void readAura(DatabaseEntry* entry);
};

// An owned status effect that copies with its owner: an item copied keeps
// effects of its own, so neither copy deletes the other's.
class OwnedStatusEffect {
  public:
    OwnedStatusEffect() = default;
    OwnedStatusEffect(const OwnedStatusEffect& other) { copy(other); }
    OwnedStatusEffect& operator=(const OwnedStatusEffect& other)
    {
        if (this != &other)
            copy(other);
        return *this;
    }
    OwnedStatusEffect(OwnedStatusEffect&&) = default;
    OwnedStatusEffect& operator=(OwnedStatusEffect&&) = default;

    StatusEffectBase* get() const { return effect.get(); }
    StatusEffectBase* operator->() const { return effect.get(); }
    explicit operator bool() const { return effect != nullptr; }
    void reset(StatusEffectBase* value = nullptr) { effect.reset(value); }

  private:
    void copy(const OwnedStatusEffect& other)
    {
        effect = other.effect ? std::make_unique<StatusEffectBase>(*other.effect) : nullptr;
    }
    std::unique_ptr<StatusEffectBase> effect;
};
