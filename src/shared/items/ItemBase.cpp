/*
 * Turns a database definition into a usable item, rolls its final numbers and runs its install
 * clock. processDatabaseEntry settles the item's seed, seeds the item's own random stream with it
 * and has readDefinition fill the fields, with helpers for status effects, set bonuses and combat
 * values. validate comes after that and spreads the values in place, drawing from the shared
 * stream, so its results differ from item to item even for equal seeds. clear returns the item to
 * neutral values and sets the seed to 0, which makes the next processDatabaseEntry draw a new one.
 */
#include "shared/items/ItemBase.h"

#include <algorithm>
#include <cmath>

#include "assets/Database.h"
#include "core/LogSystem.h"
#include "core/RandomGenerator.h"
#include "rules/GameRules.h"
#include "rules/ItemStatNames.h"
#include "shared/entities/EntityBase.h"
#include "shared/items/ItemReading.h"

namespace {

// The definition's own draws, so every side makes the same choices.
const int ItemStream = 6;
// Validate's spreads come from the shared stream and are not repeatable;
// the record carries the rolled values.
const int PlayStream = 0;

// An empty name takes the fallback without reaching the look-up; a name that is given but unknown
// gets whatever the look-up answers, not the fallback.
int enumOrDefault(const String& name, int (*lookup)(const String&), int fallback)
{
    return name.empty() ? fallback : lookup(name);
}

// Index of an item attribute name ignoring case; 0 when none.
int itemAttributeIndex(const String& name)
{
    // Unlike itemAttributeNameToNum this logs nothing for an unknown name. The 0 it then returns
    // is also the index of the first attribute.
    for (int i = 0; i < ItemStatCount; ++i)
        if (itemStatNumToName(i).compareNoCase(name) == 0)
            return i;
    return 0;
}

// An empty name or a missing database gives null, so optional keys can be passed in without a
// check.
DatabaseEntry* findAnyEntry(const String& name)
{
    return !name.empty() && gDatabase ? gDatabase->findEntry(name) : nullptr;
}

// The armor piece factor of an item type. The rules' table covers types 0
// to 18; the rest take the piece's full armor.
float armorPieceFactor(int type)
{
    // The range test keeps types without a tuned factor away from the rules' look-up; without
    // rules every type takes the full armor as well.
    if (!gGameRules || type < 0 || type >= TunedArmorPieceCount)
        return 1.0f;
    return gGameRules->getBalanceArmorPiecePercent(type);
}

} // namespace

ItemBase::ItemBase()
{
    // The stat tables get their sizes before clear fills them. The qualified call names this
    // class's clear, whatever a subclass may define.
    statChanges.setSize(StatNum);
    statPercentChanges.setSize(StatNum);
    dynamicStatChanges.assign(DynamicCharacterStatCount, 0.0f);
    dynamicStatMultipliers.assign(DynamicCharacterStatCount, 0.0f);
    ItemBase::clear();
}

ItemBase::~ItemBase()
{
    deleteStatusEffects();
}

// Drops the use effects and the set bonus effects together. readStatusEffects calls this before it
// builds its own, so readSetBonuses has to run after it, or the set's effects would be lost.
void ItemBase::deleteStatusEffects()
{
    useEffect.reset();
    usePerLevelEffect.reset();
    partialBonusEffect.reset();
    partialBonusEffect2.reset();
    fullBonusEffect.reset();
}

// Only records the definition; no field is read from it here. processDatabaseEntry does the
// reading.
void ItemBase::setDatabaseEntry(DatabaseEntry* definition)
{
    entry = definition;
    SafeClass::setDatabaseEntry(definition);
}

void ItemBase::clear()
{
    modifiers.clear();
    statChanges.setAll(0);
    statPercentChanges.setAll(0);
    dynamicStatChanges.assign(DynamicCharacterStatCount, 0.0f);
    dynamicStatMultipliers.assign(DynamicCharacterStatCount, 0.0f);
    for (float& multiplier : covenantMultipliers)
        multiplier = 1.0f;
    deleteStatusEffects();
    generatedName.clear();
    enemyArchetypes.clear();
    friendArchetypes.clear();
    highlightStats.clear();
    highlightDynamicStats.clear();
    enemyDamageMult = 0.0f;
    friendDamageMult = 0.0f;
    for (float& reward : rewards)
        reward = 0.0f;
    // Zero is neutral here because a multiplier is added to 1 where it is applied, as validate
    // does with ItemMultDurability.
    for (float& multiplier : multipliers)
        multiplier = 0.0f;
    for (int type = 0; type < DamageTypeCount; ++type)
        minDamage[type] = maxDamage[type] = 0;
    durability = maxDurability = 0;
    unbreakable = false;
    crewHappiness = gGameRules ? gGameRules->crewHappinessStart : 0.0f;
    canBeUsed = false;
    size = 0;
    levelRequirement = 1;
    egoLevel = 0;
    requirement = ItemRequirementNone;
    itemType = ItemTypeOther;
    rarity = ItemRarityNormal;
    setEntry = nullptr;
    partialBonusCount = partialBonusCount2 = 0;
    prefixName.clear();
    suffixName.clear();
    baseArmor = baseDefense = powerLoad = 0;
    identified = false;
    alwaysIdentified = false;
    suffixCount = prefixCount = 0;
    healthGainMin = healthGainMax = powerGainMin = powerGainMax = 0;
    teleportHome = false;
    cachedValue = cachedGuardTax = -1;
    stackCount = 1;
    statusEffectUseLevel = false;
    speed = 5.0f;
    weaponSpeed = 0.0f;
    maxStack = 1;
    alwaysMagic = false;
    modifiersAllowed = true;
    noDrop = false;
    sourceEntry = nullptr;
    sourceArchetype = nullptr;
    canForceUse = false;
    canSpawnOnVendor = true;
    timeOnGround = 0.0f;
    brokenFlag = cursed = ego = crystal = obsidian = false;
    requirementsMult = 1.0f;
    // Zero stands for no seed yet. To repeat an item's definition draws, the seed has to be set
    // after clear and before processDatabaseEntry.
    randomSeed = 0;
    emptySocketCount = 0;
}

// A null definition leaves the item as it was. A seed that is already set is kept, so the same
// definition read with the same seed starts from the same draws.
void ItemBase::processDatabaseEntry(DatabaseEntry* definition)
{
    if (!definition)
        return;
    entry = definition;
    if (randomSeed == 0)
        randomSeed = randomNext(PlayStream);
    if (randomSeed == 0) // a seed is never 0: 0 means none yet
        randomSeed = 1;
    // Seeded right before the reading, because readDefinition draws modifier qualities from this
    // stream; a draw slipped in between would shift them all.
    setRandomSeed(ItemStream, randomSeed);
    readDefinition(definition);
    // Has to follow readDefinition, which sets itemType. Without rules the location is -1.
    equipLocation = gGameRules ? gGameRules->getDefaultEquipedLocation(itemType) : -1;
}

// The order of reads matters: level comes before everything that scales with it, rarity before the
// plain item's name, and itemType and requirement before readCombatValues. The definition must not
// be null.
void ItemBase::readDefinition(DatabaseEntry* e)
{
    using namespace itemreading;
    textureName = e->getString("TextureName");
    color = getColorByName(e->getString("Color"));
    dropSoundName = e->getString("DropSoundName");
    name = e->getString("Name");
    desc = e->getString("Desc");
    qualityName = e->getString("QualityName");
    randomNameFile = e->getString("RandomNameFile");
    level = e->getInt("ItemLevel", 0);
    itemType = enumOrDefault(e->getString("ItemType"), itemTypeNameToNum, ItemTypeOther);
    canBeUsed = e->getBool("CanBeUsed");
    mightBeAbleToUse = e->getBool("MightBeAbleToUse");
    infiniteUses = e->getBool("InfiniteUses");
    mustBeEquippedToUse = e->getBool("MustBeEquippedToUse");
    usedAutomatically = e->getBool("UsedAutomatically");
    statusEffectName = e->getString("StatusEffect");
    statusEffectUseLevel = e->getBool("StatusEffectUseLevel");
    readStatusEffects();
    healthGainMin = leveledFloor(e, "MinHealthGainBase", "MinHealthGainPerLevel", level);
    healthGainMax = leveledFloor(e, "MaxHealthGainBase", "MaxHealthGainPerLevel", level);
    healthGainPercent = real(e, "HealthGainPercent");
    armorPlatingGainPercent = real(e, "ArmorPlatingGainPercent");
    shieldsGainPercent = real(e, "ShieldsGainPercent");
    powerGainPercent = real(e, "PowerGainPercent");
    powerGainMin = leveledFloor(e, "MinPowerGainBase", "MinPowerGainPerLevel", level);
    powerGainMax = leveledFloor(e, "MaxPowerGainBase", "MaxPowerGainPerLevel", level);
    requirement =
        enumOrDefault(e->getString("ItemRequirement"), itemRequirementNameToNum, ItemRequirementNone);
    // Relies on the attributes being consecutive stat numbers from StatStrength on. The keys are
    // the stat's name followed by ReqBase and ReqPerLevel.
    for (int i = 0; i < attributeCount; ++i) {
        const String stat = characterStatNumToName(StatStrength + i, false);
        attributeRequirements[i] = leveledFloor(e, stat + "ReqBase", stat + "ReqPerLevel", level);
    }
    // LevelRequirement is a switch, not a number. When on, the requirement follows the item level:
    // level 20 with a difference of -5 requires 15. When off, MinLevel is used as it stands.
    if (e->getBool("LevelRequirement"))
        levelRequirement = level + e->getInt("LevelRequirementDiff", 0);
    else
        levelRequirement = e->getInt("MinLevel", 0);
    // A negative difference can pass below zero: level 3 with -5 gives -2, which becomes 0.
    if (levelRequirement < 0)
        levelRequirement = 0;
    ignoreLevelRequirement = e->getBool("IgnoreLevelRequirement");
    modifierLevelRequirement = real(e, "ModifierLevelRequirement");
    size = e->getInt("Size", 0);
    teleportHome = e->getBool("TeleportHome");
    // The flags are tested in rising precedence, so the last one set wins: an item marked both
    // Unique and Legendary is Legendary. With none set, rarity keeps the value it had.
    if (e->getBool("Unique"))
        rarity = ItemRarityUnique;
    if (e->getBool("Artifact"))
        rarity = ItemRarityArtifact;
    if (e->getBool("Legendary"))
        rarity = ItemRarityLegendary;
    const String setName = e->getString("Set");
    if (!setName.empty()) {
        // A set name that finds no entry leaves setEntry null; readSetBonuses then returns at once
        // and the rarity from the flags stands. A set that is found overrides those flags.
        setEntry = findAnyEntry(setName);
        readSetBonuses();
    }
    alwaysMagic = e->getBool("AlwaysMagic");
    maxModifiers = e->getInt("MaxModifiers", -1);
    modifiersAllowed = e->getBool("ModifiersAllowed");
    Array<String> requirements;
    e->getStringList("MagicRequirement", requirements);
    for (const String& requirementName : requirements)
        magicRequirements.push_back(
            enumOrDefault(requirementName, magicRequirementNameToNum, MagicRequirementNone));
    Array<String> names;
    e->getStringList("MagicModifier", names);
    // Qualities are drawn in list order, so reordering the names or inserting one changes what an
    // existing seed produces.
    for (const String& modifierName : names) {
        // Drawn before the look-up: an unknown name still uses its draw.
        const float quality = randomFloat(1.0f, ItemStream);
        addModifier(findAnyEntry(modifierName), quality, true);
    }
    maxStack = e->getInt("MaxStack", 0);
    itemTimer = e->getString("ItemTimer").empty() ? ItemTimerNone
                                                  : gItemTimerNames.nameToNum(e->getString("ItemTimer"));
    itemTimerTime = real(e, "ItemTimerTime");
    for (int type = 0; type < AttackSoundTypeCount; ++type)
        attackSounds[type] =
            e->getString("AttackSound" + gAttackSoundTypeNames.numToName(static_cast<AttackSoundType>(type)));
    textFile = e->getString("TextFile");
    noDrop = e->getBool("NoDrop");
    noStash = e->getBool("NoStash");
    noTrade = e->getBool("NoTrade");
    noBuy = e->getBool("NoBuy");
    noSell = e->getBool("NoSell");
    canForceUse = e->getBool("CanForceUse");
    // The pack names no factor on most items: an absent one keeps the value.
    valueMult = e->getFloat("ValueMult", 1.0f);
    // Special items name the plain item they are made from.
    DatabaseEntry* plain = isSetOrUnique() ? getBaseItemEntry(e, rarity, false) : nullptr;
    // Set and unique items take the plain item's name when one is found; otherwise the item's own
    // name serves. isSetOrUnique needs the rarity settled above.
    baseItemName = plain ? plain->getString("Name") : name;
    readCombatValues(e);
    // Rounded down after scaling: a base of 50 with 2.5 per level at level 5 is 62.5 and becomes
    // 62. validate later spreads or replaces this value.
    maxDurability = floorInt(e->getInt("DurabilityBase", 0) + level * real(e, "DurabilityPerLevel"));
    damageChances[ItemDamageChanceOnHit] = real(e, "DamageChanceOnHit");
    damageChances[ItemDamageChanceOnHardMiss] = real(e, "DamageChanceOnHardMiss");
    damageChances[ItemDamageChanceWhenHit] = real(e, "DamageChanceWhenHit");
    damageChances[ItemDamageChanceWhenSpecialHit] = real(e, "DamageChanceWhenSpecialHit");
    damageChances[ItemDamageChanceOnUse] = real(e, "DamageChanceOnUse");
    forcedItemSlot = e->getInt("ForcedItemSlot", 0);
    alwaysIdentified = e->getBool("AlwaysIdentified");
    needToIdentify = e->getBool("NeedToIdentify");
    canSpawnOnVendor = e->getBool("CanSpawnOnVendor");
    useEffectName = e->getString("UseEffectName");
    useEffectTime = real(e, "UseEffectTime");
    useSoundName = e->getString("UseSoundName");
    disappearSoundName = e->getString("DisappearSoundName");
    useOnPickup = e->getBool("UseOnPickup");
    useStatChanges = e->getBool("UseStatChanges");
    onUseSkillName = e->getString("OnUseSkill");
    onHitSkillName = e->getString("OnHitSkill");
    whenHitSkillName = e->getString("WhenHitSkill");
    passiveSkillName = e->getString("PassiveSkill");
    nextItemInCycle = findAnyEntry(e->getString("NextItemInCycle"));
    e->getStringList("KeyName", keyNames);
    gem = e->getBool("Gem");
    spawnChance = real(e, "SpawnChance");
    randomDirection = e->getBool("RandomDirection");
    disappear = e->getBool("Disappear");
    fadeOnPickup = e->getBool("FadeOnPickup");
    timeOnGround = real(e, "TimeOnGround");
    pickupText = e->getString("PickupText");
    useText = e->getString("UseText");
    onlySpawnFromKills = e->getBool("OnlySpawnFromKills");
    baseValue = real(e, "BaseValue");
    baseValuePerLevel = real(e, "BaseValuePerLevel");
    baseValuePerEgoLevel = real(e, "BaseValuePerEgoLevel");
    perLevelCost = e->getBool("PerLevelCost");
    onlyUseBaseValue = e->getBool("OnlyUseBaseValue");
    randomHalfSpread = real(e, "RandomHalfSpread");
    questName = e->getString("QuestName");
    startQuestOnDrop = e->getBool("StartQuestOnDrop");
    canBeThrown = e->getBool("CanBeThrown");
    canBeFilled = e->getBool("CanBeFilled");
    buyWithCrystals = e->getBool("BuyWithCrystals");
    someSetAttributes = e->getBool("SomeSetAttributes");
    const String tiedTo = e->getString("DurabilityTiedToStat");
    // An absent key means the durability is tied to nothing; validate and isBetterThan test this
    // field for StatArmorPlating.
    durabilityTiedToStat = tiedTo.empty() ? StatNone : characterStatNameToNum(tiedTo);
    Array<String> list;
    e->getStringList("HighlightStat", list);
    for (const String& stat : list)
        highlightStats.push_back(characterStatNameToNum(stat));
    e->getStringList("HighlightDynamicStat", list);
    for (const String& stat : list)
        highlightDynamicStats.push_back(dynamicCharacterStatNameToNum(stat));
    e->getStringList("HighlightItemAttribute", list);
    for (const String& attribute : list)
        highlightItemAttributes.push_back(itemAttributeIndex(attribute));
    techVersion = e->getInt("TechVersion", 0);
    showTechVersionOnIcon = e->getBool("ShowTechVersionOnIcon");
    autoTarget = e->getBool("AutoTarget");
    autoTargetMissiles = e->getBool("AutoTargetMissiles");
    autoTargetSkipProjectiles = e->getBool("AutoTargetSkipProjectiles");
    showLevel = e->getBool("ShowLevel");
    showEgoLevel = e->getBool("ShowEgoLevel");
    setEgoLevel = e->getBool("SetEgoLevel");
    weapon = e->getBool("Weapon");
    crew = e->getBool("Crew");
    drone = e->getBool("Drone");
    beacon = e->getBool("Beacon");
    const String covenantName = e->getString("Covenant");
    covenant = !covenantName.empty() && gDatabase
                   ? gDatabase->findEntry(covenantName, String(), DbTypeCovenant)
                   : nullptr;
    canBeCombined = e->getBool("CanBeCombined");
    escapePod = e->getBool("EscapePod");
    canUseInEscapePod = e->getBool("CanUseInEscapePod");
    hasFighterBay = e->getBool("HasFighterBay");
    installTimeMin = real(e, "InstallTimeMin");
    installTimeMax = real(e, "InstallTimeMax");
    installStatReductionMult = real(e, "InstallStatReductionMult");
    requiredMagicModifierType = findAnyEntry(e->getString("RequiredMagicModifierType"));
    hideQuality = e->getBool("HideQuality");
    exclusiveItemGroup = e->getInt("ExclusiveItemGroup", 0);
    // The type is checked again after the look-up, so only entries that really are classes enter
    // the list; other names are passed over without a log line here.
    e->getStringList("RequiredClass", list);
    for (const String& className : list)
        if (DatabaseEntry* found =
                gDatabase ? gDatabase->findEntry(className, String(), DbTypeClass) : nullptr)
            if (gDatabase->getEntryType(found) == DbTypeClass)
                requiredClasses.push_back(found);
    basicTypeName = e->getString("BasicTypeName");
    ignoreForDpsPrint = e->getBool("IgnoreForDpsPrint");
    healChance = real(e, "HealChance");
    tightGroupIndex = e->getInt("TightGroupIndex", 0);
    compareBase = findAnyEntry(e->getString("CompareBase"));
    fitsIntoSocket = e->getBool("FitsIntoSocket");
}

// Builds the effect named by statusEffectName, which must already be read, as must level and
// statusEffectUseLevel. The old effects go first, so a definition without an effect ends with
// none.
void ItemBase::readStatusEffects()
{
    deleteStatusEffects();
    DatabaseEntry* definition = findAnyEntry(statusEffectName);
    if (statusEffectName.empty())
        return;
    useEffect.reset(new StatusEffectBase);
    useEffect->setUp(definition, statusEffectUseLevel ? level : 1);
    // The effect may name a second one for its per-level part. That one is set up at level 1,
    // whatever level the main effect uses.
    if (DatabaseEntry* perLevel = useEffect->getPerLevelEntry()) {
        usePerLevelEffect.reset(new StatusEffectBase);
        usePerLevelEffect->setUp(perLevel, 1);
    }
}

// Reads the two partial bonuses with their piece counts, and the full bonus, from the set's entry.
// Does nothing unless setEntry has been found.
void ItemBase::readSetBonuses()
{
    if (!setEntry)
        return;
    // An empty key leaves the effect as it was. Set bonuses are set up at level 1, independent of
    // the item's level.
    auto bonus = [](DatabaseEntry* set, const char* key, OwnedStatusEffect& out) {
        const String effectName = set->getString(key);
        if (effectName.empty())
            return;
        out.reset(new StatusEffectBase);
        out->setUp(findAnyEntry(effectName), 1);
    };
    partialBonusCount = setEntry->getInt("PartialBonusCount", 0);
    bonus(setEntry, "PartialBonusStatusEffect", partialBonusEffect);
    partialBonusCount2 = setEntry->getInt("PartialBonusCount2", 0);
    bonus(setEntry, "PartialBonusStatusEffect2", partialBonusEffect2);
    Array<String> pieces;
    setEntry->getStringList("Item", pieces);
    // The size of the set is the number of names listed, whether or not each name has an entry.
    setPieceCount = static_cast<int>(pieces.size());
    bonus(setEntry, "FullBonusStatusEffect", fullBonusEffect);
    rarity = ItemRaritySet;
}

// Uses level, itemType and requirement, so these must be read first. The results are exact
// figures; the random spread is added by validate.
void ItemBase::readCombatValues(DatabaseEntry* e)
{
    using namespace itemreading;
    if (e->getBool("AutoCalculateArmor")) {
        const float base = gGameRules ? gGameRules->getBalanceBase(requirement) : 0.0f;
        const float perLevel = gGameRules ? gGameRules->getBalancePerLevel(requirement) : 0.0f;
        // Calculated armor is rounded up: factor 0.5, base 10 and 1.5 per level at level 5 give
        // 0.5 * 17.5 = 8.75, so 9. Without rules base and growth are 0, and so is the armor.
        baseArmor = ceilInt(armorPieceFactor(itemType) * (base + level * perLevel));
    } else {
        // Armor given by the definition is rounded down instead: base 10 and 1.5 per level at
        // level 5 give 17.5, so 17.
        baseArmor = floorInt(level * real(e, "ArmorPerLevel") + real(e, "ArmorBase"));
    }
    baseDefense = floorInt(level * real(e, "DefensePerLevel") + real(e, "DefenseBase"));
    // Must be read before the damage below, which is multiplied by it: base 4 and 1.5 per level at
    // level 10 with speed 0.5 give 19 * 0.5 = 9.5, stored as 9.
    speed = real(e, "Speed");
    minDamage[DamageTypePhysical] =
        floorInt((real(e, "MinDamageBase") + level * real(e, "MinDamagePerLevel")) * speed);
    maxDamage[DamageTypePhysical] =
        floorInt((real(e, "MaxDamageBase") + level * real(e, "MaxDamagePerLevel")) * speed);
}

// Rolls a value around v within randomHalfSpread, a fraction of v. Zero and negative values return
// 0, so a caller that must keep a negative value has to bypass this.
int ItemBase::spread(int v) const
{
    if (v <= 0)
        return 0;
    // A negative or unreadable spread from a dropped-in file spreads nothing.
    const float half = std::max(0.0f, randomHalfSpread);
    // The bounds round outward: 3 with a half spread of 0.25 runs from 2 to 4. The low bound is at
    // least 1, so a positive value cannot roll to 0. With 0.0f as the first argument, std::max
    // above also turns a NaN into 0.
    const int low = itemreading::floorInt(v - v * half);
    const int high = itemreading::ceilInt(v + v * half);
    return randomIntRange(low < 1 ? 1 : low, high, PlayStream);
}

// Rolls the item's final values in place, so a second call would spread values that are already
// spread. It reads statChanges and multipliers, so modifiers have to be added before it. False,
// with nothing changed, only when the item has no definition.
bool ItemBase::validate()
{
    if (!entry) {
        logError("Bad item, erroring out now to prevent character corruption later!\n");
        return false;
    }
    using namespace itemreading;
    baseArmor = spread(baseArmor);
    baseDefense = spread(baseDefense);
    const int load = statChanges.get(StatPowerLoad);
    // A load of zero or below is kept as it is, since spread would turn a negative one into 0.
    powerLoad = load > 0 ? spread(load) : load;
    minDamage[DamageTypePhysical] = spread(minDamage[DamageTypePhysical]);
    maxDamage[DamageTypePhysical] = spread(maxDamage[DamageTypePhysical]);
    // Crew gain the durability growth between level 1 and their level: base 100 with 10 per level
    // at level 5 adds 150 - 110 = 40, and level 1 adds nothing.
    if (crew) {
        const int base = entry->getInt("DurabilityBase", 0);
        const float perLevel = real(entry, "DurabilityPerLevel");
        maxDurability += floorInt(base + level * perLevel) - floorInt(base + perLevel);
    }
    // Tied durability copies the armor plating stat without a spread, replacing whatever was
    // computed before.
    if (durabilityTiedToStat == StatArmorPlating)
        maxDurability = statChanges.get(StatMaxArmorPlating);
    else
        maxDurability = spread(maxDurability);
    // The multiplier serves only to find the starting durability; maxDurability itself stays
    // without it. A maximum of 200 with 0.25 gives 250, from which the rules pick the start;
    // without rules the item starts full.
    const int effectiveMax = static_cast<int>(maxDurability * (1.0f + multipliers[ItemMultDurability]));
    durability = gGameRules ? gGameRules->getRandomInitDurability(effectiveMax) : effectiveMax;
    if (ego)
        egoLevel = level;
    return true;
}

// Only advances the clock that startInstall starts; the entity is not used.
void ItemBase::think(float elapsed, EntityBase*)
{
    itemTimerClock.update(elapsed);
}

// Without an entity nothing happens, since the install time is asked for that entity. A time of
// zero or less leaves the clock untouched, so one already running is not stopped.
void ItemBase::startInstall(EntityBase* entity)
{
    if (!entity)
        return;
    const float time = getInstallTime(entity);
    if (time > 0.0f)
        itemTimerClock.start(time);
}
