#pragma once
// ItemBase: the half of an item that client and server share. One object is
// both the item's definition (read from its "Item" entry by load) and the
// item itself: its random seed, magic modifiers, rolled base values,
// durability, stack and place. Client and server rebuild an item from its
// definition, seed and modifier list to the same numbers, so every draw the
// definition makes comes from random stream 6 seeded with the item's seed,
// and applying modifiers draws nothing.
//
// The order for a new item: construct; attach the entry (setDatabaseEntry,
// which loads); set the level the creator wants; add random modifiers and
// apply them; validate.
//
// Sources: ItemBase.cpp (data, clear, load, validate), ItemModifiers.cpp
// (the modifier list and rarity), ItemModifierApply.cpp (what modifiers do
// to the numbers), ItemQueries.cpp (state queries), ItemSlots.cpp (slots,
// use requirements, challenge modes, install time), ItemRecord.cpp (the
// record stream), ItemAttributes.cpp (the better-item test), ItemNames.cpp
// (display names), ItemPrices.cpp (value and prices).
#include <cstdint>

#include "core/Color.h"
#include "core/Containers.h"
#include "core/SafeClass.h"
#include "core/SafePtr.h"
#include "core/Stats.h"
#include "core/String.h"
#include "core/Timer.h"
#include "rules/GameEnums.h"
#include "rules/StatNames.h"
#include "shared/entities/EntityBase.h"
#include "shared/skills/StatusEffectBase.h"

class CharacterClass;
class DatabaseEntry;
class GameBase;
class MonsterArchetype;
class PackedData;
class SkillBase;
class TooltipCovenant;
class TooltipViewer;
struct TooltipFlags;

// One element of an item's modifier list: a MagicModifier entry and the
// quality in [0, 1] that resolves its spreads.
struct ItemModifier {
    DatabaseEntry* entry = nullptr;
    float quality = 0.0f;
};

// The twelve multiplier bonuses modifiers feed, in this order.
enum ItemMultiplier : int {
    ItemMultDamage = 0,
    ItemMultMinDamage,
    ItemMultMaxDamage,
    ItemMultArmor,
    ItemMultDefense,
    ItemMultMaxShields,
    ItemMultMaxPowerLoad,
    ItemMultMaxPower,
    ItemMultDurability,
    ItemMultRange,
    ItemMultPowerNeeded,
    ItemMultProjSpeed,
    ItemMultCount
};

// The six kill and hit rewards, in this order.
enum ItemReward : int {
    ItemRewardLifeStealPerHit = 0,
    ItemRewardLifeStealPerKill,
    ItemRewardArmorPlatingRepairPerKill,
    ItemRewardManaStealPerHit,
    ItemRewardManaStealPerKill,
    ItemRewardManaStealPerBlock,
    ItemRewardCount
};

// The five events on which an item may lose durability.
enum ItemDamageChance : int {
    ItemDamageChanceOnHit = 0,
    ItemDamageChanceOnHardMiss,
    ItemDamageChanceWhenHit,
    ItemDamageChanceWhenSpecialHit,
    ItemDamageChanceOnUse,
    ItemDamageChanceCount
};

class ItemBase : public SafeClass {
  public:
    static constexpr int attributeCount = 6;    // Strength .. Captain
    static constexpr int damageTypeTotal = 7;   // getMinDamage/getMaxDamage: all types summed
    static constexpr int noInventoryGroup = 37; // not in an inventory

    ItemBase();
    // A copy owns copies of the status effects; safe pointers stay with the
    // original.
    ItemBase(const ItemBase& other) = default;
    ItemBase& operator=(const ItemBase& other) = default;
    ~ItemBase() override;

    // ---- Virtual operations, in their fixed order (after SimpleData's) ----
    // Reads the definition; SimpleData::setDatabaseEntry calls it when the
    // entry changes.
    void processDatabaseEntry(DatabaseEntry* definition) override;
    virtual bool canUse() const;
    virtual float getPriceMult() const { return 1.0f; }
    // Rolls the instance's base values. False, with a log line and nothing
    // changed, for an item without definition: the caller refuses the
    // record, join or file that carried it.
    virtual bool validate();
    virtual GameBase* getGame() const { return nullptr; }
    virtual bool useFullRequirementsCheck() const { return true; }
    virtual void think(float elapsed, EntityBase* holder);
    virtual void updatePeriodic(float, EntityBase*) {}
    virtual float getReuseTimePercent() const { return 0.0f; }
    virtual SkillBase* getOnUseSkill() const { return nullptr; }
    virtual SkillBase* getPassiveSkill() const { return nullptr; }
    virtual void startInstall(EntityBase* entity);
    virtual void resetItemTimer() { itemTimerClock.stop(); }
    virtual float getSkillDamagePerSecond() const { return 0.0f; }
    virtual bool canBoard() const { return false; }
    virtual bool isBoarding() const { return false; }
    virtual void setBoarding(bool) {}
    virtual void clear();

    // Attaches the definition and loads it (the raw field entry attaches
    // without loading; the record readers restore their own fields).
    void setDatabaseEntry(DatabaseEntry* definition);
    DatabaseEntry* getDatabaseEntry() const { return entry; }
    void load(DatabaseEntry* definition) { processDatabaseEntry(definition); }
    void deleteStatusEffects();

    // ---- Modifier list and rarity (ItemModifiers.cpp) ----
    // A quality below 0 draws one (randomModifierQuality). Force skips the
    // item-side rules but keeps the chip, enemy/friend and skill rules.
    bool addModifier(DatabaseEntry* modifier, float quality, bool force);
    bool canAcceptModifier(DatabaseEntry* modifier, bool force) const;
    bool canAddModifierType(DatabaseEntry* modifier) const;
    static bool isDurabilityModifier(const DatabaseEntry* modifier);
    bool meetsMagicRequirement(int requirement) const;
    bool acceptsMagicRequirementOf(const DatabaseEntry* modifier) const;
    void removeModifier(int index);
    void recomputeRarity();
    int findModifier(const DatabaseEntry* modifier, float quality) const;
    int getModifierLevelDerivedFrom(const DatabaseEntry* base) const;
    DatabaseEntry* getRequiredModifierForLevel(int itemLevel) const;
    static float randomModifierQuality();
    static float getLeveledValue(const DatabaseEntry* modifier, const String& key, int modifierLevel,
                                 float defaultBase, float defaultPerLevel);
    static int rollModifierInteger(int value, float quality);
    static float rollModifierFloat(float value, float quality);
    bool getModifiersAllowed() const { return modifiersAllowed; }
    int getNumModifiers() const { return static_cast<int>(modifiers.size()); }
    const ItemModifier& getModifier(int index) const { return modifiers[index]; }

    // ---- Modifier application (ItemModifierApply.cpp) ----
    void applyModifier(int index, bool isFinal, bool raiseEgoLevel);
    int applyModifiers();
    // Rebuilds the item from the values of its record. False, with the item
    // left cleared, when the definition index names no entry.
    bool setFromRecord(int definitionId, uint32_t seed, const Array<ItemModifier>& list, int armor,
                       int defense, int minPhysical, int maxPhysical, int load);
    // The level a modifier's per-level values are taken at.
    int getModifierLevel(const DatabaseEntry* modifier) const;

    // ---- The record stream (ItemRecord.cpp) ----
    // The saved and sent form: definition, seed, the modifiers added after
    // the load, and the values rolled or changed in play; the reader
    // rebuilds the rest from the definition and the seed. byName names
    // entries (save files) instead of giving their ids.
    void writeRecord(PackedData& data, bool byName) const;
    // False, with a log line, the stream marked failed and the item
    // unchanged, for a record that is short or damaged or names what an item
    // cannot hold (checked before the item is touched). saveVersion selects the older by-name layouts. Without
    // forceRebuild the item is rebuilt only when the record differs from it.
    bool readRecord(PackedData& data, bool byName, int saveVersion, bool forceRebuild);
    bool differsFromRecord(int definitionId, uint32_t seed, const Array<ItemModifier>& list, int armor,
                           int defense, int minPhysical, int maxPhysical, int load) const;
    // Makes this item a copy of other through the by-id record.
    bool copyFrom(const ItemBase& other);
    // The most modifiers a record may list: the largest random modifier
    // count of any rarity.
    static int maxRecordModifiers();

    // ---- State queries (ItemQueries.cpp) ----
    bool isBag() const { return itemType == ItemTypeBag; }
    bool isShield() const { return requirement == ItemRequirementShield; }
    bool isArmor() const;
    bool isWeapon() const;
    bool isBow() const { return requirement == ItemRequirementWeaponBow; }
    bool isFood() const { return itemType == ItemTypeFood; }
    bool isEquippable() const;
    bool isSetOrUnique() const { return isSetOrUniqueRarity(rarity); }
    static bool isSetOrUniqueRarity(int value)
    {
        return value >= ItemRaritySet && value <= ItemRarityLegendary;
    }
    bool isUsable() const;
    bool isUsedManually() const { return canBeUsed && !useOnPickup; }
    bool isConsumableWeapon() const { return canBeUsed && !infiniteUses && !mustBeEquippedToUse && weapon; }
    bool hasUseEffect() const { return !useEffectName.empty(); }
    bool hasKeyName() const { return !keyNames.empty(); }
    bool opensLock(const String& lock) const;
    bool canBeRepaired() const { return !crystal && !obsidian; }
    bool isNoDrop() const { return isBoarding() || noDrop; }
    bool canBeTraded() const { return !isBoarding() && !noDrop && !noTrade; }
    bool isStacked() const { return maxStack > 1 && stackCount > 1; }
    bool hasOnlySuffixes() const;
    bool hasOnlyPrefixes() const;
    bool hasSourceArchetype() const { return sourceEntry && sourceArchetype; }
    bool isInLootStashOrCrafting() const;
    bool isEquippableInBag() const;
    bool isIdentified() const;
    bool needsIdentification() const;
    int getMaxDurability() const;
    bool isBroken() const;
    bool canLoseDurability() const;
    bool isDurabilityLow() const;
    void setDurability(int value) { durability = value; }
    void changeMaxDurability(int delta);
    void setBrokenFlag(bool flag) { brokenFlag = flag; }
    // Physical (0), Fire .. Magic (1 .. 5), or every type summed (7).
    int getMinDamage(int damageType) const;
    int getMaxDamage(int damageType) const;
    void addPhysicalDamage(int min, int max);
    float getAttackTime() const { return speed - speed * weaponSpeed; }
    float getDps(bool withSkill) const;
    int getArmor() const;
    int getDefense() const;
    int getMaxShields() const;
    int getMaxPowerLoad() const;
    int getMaxPower() const;
    int getStatChange(int stat) const { return statChanges.get(stat); }
    float getCovenantMultiplier(int index) const;
    int getEffectiveLevel() const { return egoLevel > level ? egoLevel : level; }
    float getUseEffectTime() const { return useEffectTime > 0.0f ? useEffectTime : 5.0f; }
    float getOnUseSkillTimeLeft() const { return 0.0f; }
    bool isTimerDone() const { return itemTimerClock.isDone(); }
    float getTimerTimeLeft() const { return itemTimerClock.getTimeLeft(); }
    float getTimerTotalTime() const { return itemTimerClock.getTotalTime(); }
    bool isTimerActive() const;
    String getAttackSound(int type) const;
    int getSetBonusPieces(const StatusEffectBase* effect) const;
    void setSourceEntry(DatabaseEntry* source);
    void setOwner(EntityBase* entity);
    EntityBase* getOwner() const { return owner.get(); }
    void setStackCount(int count);
    bool isComparableWith(const ItemBase* other) const;
    static int packShorts(int a, int b);
    static void unpackShorts(int value, int& a, int& b);

    // Whether this item should be preferred to other (null: true), by price
    // first when asked, then by the highlighted values, damage per second,
    // level and power load (ItemAttributes.cpp).
    bool isBetterThan(const ItemBase* other, bool compareByPrice) const;

    // ---- Slots and use requirements (ItemSlots.cpp) ----
    bool fitsSlotType(int slotType) const;
    static int getSlotTypeAt(int group, int slot);
    int getEquipLocation() const { return equipLocation; }
    static int getNextEquipLocation(int location) { return location == -1 ? -1 : 34; }
    bool meetsRequirements(const EntityBase* entity, bool passUnidentified) const;
    bool canPlaceInSlot(int slotType, const EntityBase* entity, int group, int slot,
                        const EntityBase* clientEntity) const;
    bool canPlaceAt(int group, int slot, const EntityBase* entity) const;
    bool isClassAllowed(const DatabaseEntry* classEntry) const;
    // inventoryOwner stands for the inventory: its Equipment slots are read
    // through getItem.
    bool conflictsWithExclusiveGroup(int group, const EntityBase* inventoryOwner) const;
    bool isCursedModeRestricted(const EntityBase* entity) const;
    bool isPrimaDonnaRestricted(const EntityBase* entity) const;
    bool isNoLifeRestricted(const EntityBase* entity) const;
    // The same challenge-mode rules for a user known to be in that mode, for
    // a caller without an entity (the tooltip asks its viewer).
    bool restrictsCursedUser() const;
    bool restrictsPrimaDonnaUser() const;
    bool restrictsNoLifeUser() const { return crew && !drone; }
    bool isCrewUnhappy() const;
    bool isCrewLeaving() const;
    float getInstallTime(const EntityBase* entity) const;
    // What attribute i (0 = Strength) the item needs, its own stat change
    // included: lowering an attribute by k needs k + 1 of it.
    int getNeededAttribute(int attribute) const;

    // ---- Names (ItemNames.cpp) ----
    // The name shown for the item: with full, the rarity colour, prefix or
    // quality word, name, covenant, tech version, suffix and the cursed and
    // ego marks; without, the definition's name alone.
    String getDisplayName(bool full = true, bool withColor = true) const;
    // The name drawn from RandomNameFile with the item's seed, kept once made.
    const String& getGeneratedName() const;
    String getBasicTypeName() const;
    // The entry of the plain item a special item is made from.
    static DatabaseEntry* getBaseItemEntry(DatabaseEntry* itemEntry, int itemRarity, bool qualityRule);
    DatabaseEntry* getBaseItemEntry(bool qualityRule) const;
    enum HighlightKind { HighlightStat = 0, HighlightDynamicStat, HighlightItemAttribute };
    void appendHighlightStart(int index, String& text, HighlightKind kind) const;
    void appendHighlightEnd(int index, String& text, HighlightKind kind) const;

    // ---- Tooltip (ItemTooltip.cpp, ItemTooltipSets.cpp) ----
    // Appends the text the interface shows for this item as seen by viewer
    // (covenant may be null); changes nothing else.
    void buildTooltip(const TooltipViewer* viewer, const TooltipCovenant* covenant, const TooltipFlags& flags,
                      String& out) const;

    // ---- Value and prices (ItemPrices.cpp) ----
    // Every price is capped at the int limit: guard and money stacks carry
    // counts up to a billion.
    int getValue(bool withStack = true) const;
    void computeValue() const;
    // The worth of the named skill made for this item; 0 without one.
    float carriedSkillValue(const String& name, bool knowsItem) const;
    int getGuardLevel() const;
    void computeGuardValue() const;
    void computeGuardTax() const;
    int getGuardTax() const;
    int getCrewPay() const;
    int getRepairCost() const;
    int getSellPrice() const;
    int getGamblePrice() const;
    int getIncreaseDurabilityCost() const;
    int getEnhanceCost() const;
    int getReducePowerLoadCost() const;
    bool isWorthMoreThanEquipped(const EntityBase* entity) const;
    // The same rule over anything that answers getItem(group, slot) for the
    // Equipment group: an entity, or the tooltip viewer's inventory.
    template <class Holder> bool isWorthMoreThanEquippedIn(const Holder& holder) const
    {
        const int own = getValue(false);
        if (own <= 0)
            return false;
        const int location = getEquipLocation();
        if (location == EquipedLocationCount - 1)
            return false;
        const ItemBase* worn = holder.getItem(InventoryGroupIndexEquipment, location);
        return !worn || worn->getValue(false) < own;
    }
    float getTimeOnGround() const;

    // ---- Data ----
    // The definition; assigning it directly attaches without loading.
    DatabaseEntry* entry = nullptr;

    Stats statChanges;        // flat, by CharacterStat (158)
    Stats statPercentChanges; // whole percent, by CharacterStat
    Array<float> dynamicStatChanges;
    Array<float> dynamicStatMultipliers;
    Array<ItemModifier> modifiers;
    String onUseSkillName;
    String onHitSkillName;
    float onHitChance = 0.0f;
    int onHitLevel = 0;
    String whenHitSkillName;
    float whenHitChance = 0.0f;
    int whenHitLevel = 0;
    String passiveSkillName;
    int durability = 0;
    int maxDurability = 0;
    bool unbreakable = false;
    float crewHappiness = 0.0f;
    float damageChances[ItemDamageChanceCount] = {};
    Array<const MonsterArchetype*> enemyArchetypes;
    float enemyDamageMult = 0.0f;
    Array<const MonsterArchetype*> friendArchetypes;
    float friendDamageMult = 0.0f;
    float rewards[ItemRewardCount] = {};
    String name;
    String desc;
    String qualityName;
    String baseItemName;
    String randomNameFile;
    mutable String generatedName; // filled on first use
    bool canBeUsed = false;
    bool mightBeAbleToUse = false;
    bool infiniteUses = false;
    bool mustBeEquippedToUse = false;
    bool usedAutomatically = false;
    String textureName;
    int size = 0;
    int level = 0; // ItemLevel
    int levelRequirement = 1;
    int egoLevel = 0;
    float modifierLevelRequirement = 0.0f;
    bool ignoreLevelRequirement = false;
    int requirement = ItemRequirementNone; // ItemRequirement
    int attributeRequirements[attributeCount] = {};
    int itemType = ItemTypeOther;
    int rarity = ItemRarityNormal; // ItemRarity
    DatabaseEntry* setEntry = nullptr;
    int partialBonusCount = 0;
    OwnedStatusEffect partialBonusEffect;
    int partialBonusCount2 = 0;
    OwnedStatusEffect partialBonusEffect2;
    int setPieceCount = 0;
    OwnedStatusEffect fullBonusEffect;
    String prefixName;
    String suffixName;
    int baseArmor = 0;
    int baseDefense = 0;
    int powerLoad = 0;
    int inventoryGroup = noInventoryGroup;
    int inventorySlot = -1;
    SafePtr<EntityBase> owner;
    bool identified = false;
    bool alwaysIdentified = false;
    bool needToIdentify = false;
    int suffixCount = 0;
    int prefixCount = 0;
    String statusEffectName;
    OwnedStatusEffect useEffect;
    OwnedStatusEffect usePerLevelEffect;
    int healthGainMin = 0;
    int healthGainMax = 0;
    int powerGainMin = 0;
    int powerGainMax = 0;
    float healthGainPercent = 0.0f;
    float armorPlatingGainPercent = 0.0f;
    float shieldsGainPercent = 0.0f;
    float powerGainPercent = 0.0f;
    bool teleportHome = false;
    int minDamage[DamageTypeCount] = {};
    int maxDamage[DamageTypeCount] = {};
    float multipliers[ItemMultCount] = {};
    Array<int> magicRequirements;
    // -1 until computed; the value and the guard tax are caches.
    mutable int cachedValue = -1;
    mutable int cachedGuardTax = -1;
    bool buyWithCrystals = false;
    int stackCount = 1;
    String dropSoundName;
    bool statusEffectUseLevel = false;
    float speed = 5.0f;
    float weaponSpeed = 0.0f;
    int maxStack = 1;
    int itemTimer = ItemTimerNone;
    float itemTimerTime = 0.0f;
    String attackSounds[AttackSoundTypeCount];
    String textFile;
    bool alwaysMagic = false;
    int maxModifiers = -1; // -1: no limit
    bool modifiersAllowed = true;
    bool noDrop = false;
    bool noStash = false;
    bool noTrade = false;
    bool noBuy = false;
    bool noSell = false;
    DatabaseEntry* sourceEntry = nullptr;
    const MonsterArchetype* sourceArchetype = nullptr;
    bool canForceUse = false;
    float valueMult = 0.0f;
    float covenantMultipliers[CovenantMultiplierTypeCount] = {};
    Color color;
    int forcedItemSlot = 0;
    bool canSpawnOnVendor = true;
    String useEffectName;
    float useEffectTime = 0.0f;
    String useSoundName;
    String disappearSoundName;
    bool useOnPickup = false;
    bool useStatChanges = false;
    DatabaseEntry* nextItemInCycle = nullptr;
    Array<String> keyNames;
    bool gem = false;
    float spawnChance = 0.0f;
    bool randomDirection = false;
    bool disappear = false;
    bool fadeOnPickup = false;
    float timeOnGround = 0.0f;
    String pickupText;
    String useText;
    bool onlySpawnFromKills = false;
    bool brokenFlag = false;
    bool cursed = false;
    bool ego = false;
    bool crystal = false;
    bool obsidian = false;
    float baseValue = 0.0f;
    float baseValuePerLevel = 0.0f;
    float baseValuePerEgoLevel = 0.0f;
    bool perLevelCost = false;
    bool onlyUseBaseValue = false;
    float randomHalfSpread = 0.0f;
    float requirementsMult = 1.0f;
    String questName;
    bool startQuestOnDrop = false;
    bool canBeThrown = false;
    bool canBeFilled = false;
    bool someSetAttributes = false;
    uint32_t randomSeed = 0;
    int durabilityTiedToStat = StatNone;
    Array<int> highlightStats;
    Array<int> highlightDynamicStats;
    Array<int> highlightItemAttributes;
    int techVersion = 0;
    bool showTechVersionOnIcon = false;
    bool autoTarget = false;
    bool autoTargetMissiles = false;
    bool autoTargetSkipProjectiles = false;
    bool showLevel = false;
    bool showEgoLevel = false;
    bool setEgoLevel = false;
    bool weapon = false;
    bool crew = false;
    bool drone = false;
    bool beacon = false;
    DatabaseEntry* covenant = nullptr;
    bool canBeCombined = false;
    bool escapePod = false;
    bool canUseInEscapePod = false;
    bool hasFighterBay = false;
    Timer itemTimerClock;
    float installTimeMin = 0.0f;
    float installTimeMax = 0.0f;
    float installStatReductionMult = 0.0f;
    DatabaseEntry* requiredMagicModifierType = nullptr;
    bool hideQuality = false;
    int exclusiveItemGroup = 0;
    Array<DatabaseEntry*> requiredClasses;
    String basicTypeName;
    bool ignoreForDpsPrint = false;
    float healChance = 0.0f;
    int tightGroupIndex = 0;
    DatabaseEntry* compareBase = nullptr;
    int emptySocketCount = 0;
    bool fitsIntoSocket = false;

    // The rules' default equipment location of the item type, set by load.
    int equipLocation = -1;

  private:
    // The tooltip after the statistics and skill lines: sets,
    // requirements, hints and prices.
    void appendTooltipTail(const TooltipViewer& viewer, const TooltipCovenant* covenant, const TooltipFlags& flags,
                           String& out) const;
    void readDefinition(DatabaseEntry* definition);
    void readStatusEffects();
    void readSetBonuses();
    void readCombatValues(DatabaseEntry* definition);
    int spread(int v) const;
};
