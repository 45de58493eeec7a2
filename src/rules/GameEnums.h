/*
 * Turns the words used in game data into numbers and back, and fixes those numbers. A definition's
 * word goes through a name lookup and comes out as an enumerator value or a plain int; code and
 * saves then carry the number, and a text needing the word asks for it by number. The numbering
 * starts at 0 in each enumeration, and a Count member stands above the named values to serve as
 * array size and loop bound. The quest type table is the writable one among the tables declared
 * here, so quest names can be looked up only after fillGameEnumNames has run.
 */
#pragma once
// The game's enumerations and their name tables. Data files, tuning keys,
// localization keys and saved texts name values by word; the value is what
// definitions, saves and messages store, so the order of every list below is
// its numbering and must never change.
//
// Two kinds of table:
// - EnumNames<T> tables (g<Enum>Names), complete before main; only the quest
//   type table is filled by fillGameEnumNames (the game rules' constructor
//   does it, before any definition is read), as quest kinds add to it.
// - Static name tables with free functions <enum>NameToNum / <enum>NumToName,
//   complete before main. Colours live with the palette (core/Color.h), model
//   types and in-way fading with the model files (assets/Model.h), character
//   statistics in rules/StatNames.h.
//
// Name lookups ignore letter case; an unknown name gives the table's default
// and an error line "Unknown <type> name <name>".
#include "core/Direction.h"
#include "core/EnumNames.h"
#include "core/String.h"

// ---- Enumerations with EnumNames tables ----

enum ItemTimer : int {
    // None holds 0, so a zero-initialised ItemTimer means no timer rather than the health
    // potion's.
    ItemTimerNone = 0,
    ItemTimerHealthPotion = 1,
    ItemTimerManaPotion = 2,
    ItemTimerFood = 3,
    ItemTimerDrink = 4,
    ItemTimerShieldBoost = 5,
    ItemTimerThrustBoost = 6,
    ItemTimerBeacon = 7,
    // Count is a bound, not a timer. A new timer takes the number 8 and moves Count to 9; putting
    // it between existing entries would give saved numbers another meaning. The same recipe holds
    // for the other lists, and the name table has to grow with the enumeration.
    ItemTimerCount = 8
};

// The fixed underlying type int lets a QuestType hold any int value, which quest kinds added
// through addQuestTypeName rely on, as they have no enumerator here. A switch over quest types
// therefore needs a path for values it doesn't list.
enum QuestType : int {
    QuestTypeNone = 0,
    QuestTypeBoss = 1,
    QuestTypeKillMonsters = 2,
    QuestTypeUniqueMonsterSpotted = 3,
    QuestTypeIncomingObject = 4,
    QuestTypeAssassin = 5,
    QuestTypeMonsterQuestItem = 6,
    QuestTypeLevelQuestItem = 7,
    QuestTypeTraps = 8,
    QuestTypeRecruit = 9,
    QuestTypeKillMonsterGroup = 10,
    QuestTypeRescueNpc = 11,
    QuestTypeClearLevel = 12,
    QuestTypeScoutLocation = 13,
    QuestTypeDelivery = 14,
    QuestTypeSabotage = 15,
    QuestTypePropaganda = 16,
    QuestTypeCovenantStatChange = 17,
    QuestTypeCovenantRelationChange = 18,
    QuestTypePlanetStatChange = 19,
    QuestTypePopulationChange = 20,
    QuestTypeTechnologyBreakthrough = 21,
    QuestTypeInfluenceGain = 22,
    QuestTypeInfluenceLoss = 23,
    QuestTypeTechStolenSold = 24,
    QuestTypeUprising = 25,
    QuestTypeRenegade = 26,
    QuestTypeRenegadeAttack = 27,
    QuestTypeGhostRevenge = 28,
    QuestTypeRevenge = 29,
    QuestTypeWar = 30,
    QuestTypeTruce = 31,
    QuestTypeEscort = 32,
    QuestTypeTreasureMap = 33,
    QuestTypeMonsterQuest = 34,
    QuestTypePoisonedSupply = 35,
    QuestTypeDeadlyPoison = 36,
    QuestTypePetrify = 37,
    QuestTypePlague = 38,
    QuestTypeNewNpc = 39,
    QuestTypeTownAttack = 40,
    QuestTypeGuardBreaksFree = 41,
    QuestTypeThief = 42,
    QuestTypeKidnapping = 43,
    QuestTypeSiege = 44,
    QuestTypeWanderingVendor = 45,
    QuestTypeMonsterScout = 46,
    QuestTypeMonsterHunter = 47,
    QuestTypeWarAgainstBarbarians = 48,
    QuestTypeMeeting = 49,
    QuestTypeTutorialGetQuest = 50,
    QuestTypeTrigger = 51,
    QuestTypeAmbush = 52,
    QuestTypeShell = 53,
    QuestTypeUseSkill = 54,
    QuestTypeIllness = 55,
    QuestTypeSpawnSomething = 56,
    QuestTypeDebt = 57,
    QuestTypeEvidence = 58,
    QuestTypeInfestation = 59,
    QuestTypeLocateAnyRace = 60,
    QuestTypeLocateAnySystem = 61,
    QuestTypeNeededItem = 62,
    QuestTypePlanetEnhancementChange = 63,
    QuestTypePlanetTypeChange = 64,
    QuestTypePlanetKnowledge = 65,
    QuestTypeTechnologyKnowledge = 66,
    QuestTypeColonize = 67,
    QuestTypeKillCovenantMember = 68,
    QuestTypeDestroyPlanet = 69,
    QuestTypeGuardPlanet = 70,
    QuestTypeReinforcements = 71,
    QuestTypeDefection = 72,
    QuestTypeGangUpOnLeader = 73,
    QuestTypeDestroyCovenant = 74,
    QuestTypeProtectCovenant = 75,
    QuestTypeAllyCovenant = 76,
    QuestTypeStartWar = 77,
    QuestTypeStartAlliance = 78,
    QuestTypeStopWar = 79,
    QuestTypePreventWinType = 80,
    QuestTypeMostPowerfulCovenant = 81,
    QuestTypeNotMostPowerfulCovenant = 82,
    QuestTypeActivateAllGates = 83,
    // Counts the built-in quest types, 0 to 83. It is a compile-time constant and does not grow
    // when addQuestTypeName names another type, so an array of this size must be bounds-checked
    // before it is indexed with a type that may come from a quest kind row.
    QuestTypeCount = 84
};

// Unknown and None are separate answers, and None is 1. A plain truth test on a treaty is
// therefore true for None as well; compare with CovenantTreatyNone to ask whether there is no
// treaty. A zero-initialised value reads as Unknown.
enum CovenantTreaty : int {
    CovenantTreatyUnknown = 0,
    CovenantTreatyNone = 1,
    CovenantTreatyPeace = 2,
    CovenantTreatyWar = 3,
    CovenantTreatyRaid = 4,
    CovenantTreatyCeasefire = 5,
    CovenantTreatyNonAggressionPact = 6,
    CovenantTreatyMutualProtectionPact = 7,
    CovenantTreatyAlliance = 8,
    CovenantTreatyGiveBribe = 9,
    CovenantTreatyDemandBribe = 10,
    CovenantTreatyBreakTreaty = 11,
    CovenantTreatyBreakTradeRoute = 12,
    CovenantTreatyCount = 13
};

// The sizes rise with the number, so routes can be compared directly: Small (2) is less than Large
// (4), and None (0) is below them all.
enum TradeRoute : int {
    TradeRouteNone = 0,
    TradeRouteTiny = 1,
    TradeRouteSmall = 2,
    TradeRouteMedium = 3,
    TradeRouteLarge = 4,
    TradeRouteHuge = 5,
    TradeRouteCount = 6
};

enum CovenantResponse : int {
    CovenantResponseNone = 0,
    CovenantResponseOfferBlank = 1,
    CovenantResponseOfferGood = 2,
    CovenantResponseOfferClose = 3,
    CovenantResponseOfferBad = 4,
    CovenantResponseTrade = 5,
    CovenantResponseGift = 6,
    CovenantResponseDemand = 7,
    CovenantResponseTradeAccepted = 8,
    CovenantResponseTradeRejected = 9,
    CovenantResponseDemandAccepted = 10,
    CovenantResponseDemandRejected = 11,
    // The four confirmations repeat the order of the four answers above them, each 4 higher:
    // TradeAccepted 8 becomes 12, and DemandRejected 11 becomes 15. Keep both runs in step if code
    // is to move from an answer to its confirmation by adding 4.
    CovenantResponseTradeAcceptedConfirmation = 12,
    CovenantResponseTradeRejectedConfirmation = 13,
    CovenantResponseDemandAcceptedConfirmation = 14,
    CovenantResponseDemandRejectedConfirmation = 15,
    CovenantResponseOfferExpired = 16,
    CovenantResponseNoTradePossible = 17,
    CovenantResponseCantAfford = 18,
    CovenantResponseDontWant = 19,
    CovenantResponseGiftAccepted = 20,
    CovenantResponseCount = 21
};

enum AttackSoundType : int {
    // There is no None entry here, so 0 is already a real sound type. A variable that may hold no
    // sound needs a separate flag or a value outside the list, as zero-initialising it selects the
    // deadly hit.
    AttackSoundTypeDeadlyHit = 0,
    AttackSoundTypeCriticalHit = 1,
    AttackSoundTypeCrushingBlow = 2,
    AttackSoundTypeDeepWounds = 3,
    AttackSoundTypeNormalHit = 4,
    AttackSoundTypeBlock = 5,
    AttackSoundTypeParry = 6,
    AttackSoundTypeNormalMiss = 7,
    AttackSoundTypeHitShields = 8,
    AttackSoundTypeHitArmor = 9,
    AttackSoundTypeHitComponent = 10,
    // The Big variants follow their plain forms at a distance of 3, in the same order: HitShields
    // 8 and 11, HitArmor 9 and 12, HitComponent 10 and 13.
    AttackSoundTypeHitShieldsBig = 11,
    AttackSoundTypeHitArmorBig = 12,
    AttackSoundTypeHitComponentBig = 13,
    AttackSoundTypeCount = 14
};

enum CovenantMultiplierType : int {
    // None takes up slot 0, so an array sized by CovenantMultiplierTypeCount has 32 entries for 31
    // actual multipliers, which run from 1 to 31.
    CovenantMultiplierTypeNone = 0,
    CovenantMultiplierTypeInfluence = 1,
    CovenantMultiplierTypeTaxes = 2,
    CovenantMultiplierTypeAdventure = 3,
    CovenantMultiplierTypeLifeStone = 4,
    CovenantMultiplierTypeDiplomacyNegative = 5,
    CovenantMultiplierTypeDiplomacyPositive = 6,
    CovenantMultiplierTypeRecruiting = 7,
    CovenantMultiplierTypeStartWar = 8,
    CovenantMultiplierTypeStartRaid = 9,
    CovenantMultiplierTypeHonor = 10,
    CovenantMultiplierTypeGifts = 11,
    CovenantMultiplierTypeDemands = 12,
    CovenantMultiplierTypeTrading = 13,
    CovenantMultiplierTypeStartingMoney = 14,
    CovenantMultiplierTypeMoneyProduced = 15,
    CovenantMultiplierTypeMineralsProduced = 16,
    CovenantMultiplierTypeFoodProduced = 17,
    CovenantMultiplierTypeTechnologyProduced = 18,
    CovenantMultiplierTypeNumScouts = 19,
    CovenantMultiplierTypeInitialPlanetGuardPowerDesired = 20,
    CovenantMultiplierTypeScoutGuardPowerDesired = 21,
    CovenantMultiplierTypeColonyShipGuardPowerDesired = 22,
    CovenantMultiplierTypePlanetGuardPowerDesired = 23,
    CovenantMultiplierTypeFoodNeeded = 24,
    CovenantMultiplierTypePopulationGrowth = 25,
    CovenantMultiplierTypeMaxPopulation = 26,
    CovenantMultiplierTypeSpyTryChance = 27,
    CovenantMultiplierTypeSpySuccessChance = 28,
    CovenantMultiplierTypeSpyResistance = 29,
    CovenantMultiplierTypeInitialPopulation = 30,
    CovenantMultiplierTypeColonyShipCost = 31,
    CovenantMultiplierTypeCount = 32
};

enum FontType : int {
    FontTypeNone = 0,
    FontTypeDefault = 1,
    FontTypeSmallDefault = 2,
    FontTypeLargeDefault = 3,
    FontTypeVeryLargeDefault = 4,
    FontTypeCriticalHit = 5,
    FontTypeXP = 6,
    FontTypeItem = 7,
    // These three carry on at 8 and do not follow FontTypeVeryLargeDefault at 4, since 5 to 7
    // belong to other fonts. The number of a font therefore says nothing about its size, and a
    // range test for the very large fonts would have to treat 4 apart from 8 to 10.
    FontTypeVeryLargeDefault2 = 8,
    FontTypeVeryLargeDefault3 = 9,
    FontTypeVeryLargeDefault4 = 10,
    FontTypeCount = 11
};

enum ObjectType : int {
    // Normal is 0, so an object type that was zero-initialised is an ordinary object.
    ObjectTypeNormal = 0,
    ObjectTypeDoor = 1,
    ObjectTypeTorch = 2,
    ObjectTypeSecret = 3,
    ObjectTypeItem = 4,
    ObjectTypeMonster = 5,
    ObjectTypeChest = 6,
    ObjectTypeTrap = 7,
    ObjectTypeGate = 8,
    ObjectTypeTrigger = 9,
    ObjectTypeSimpleAnimating = 10,
    ObjectTypeCount = 11
};

enum NpcType : int {
    NpcTypeNone = 0,
    NpcTypeWarmaster = 1,
    NpcTypeApothecary = 2,
    NpcTypeSteward = 3,
    NpcTypeRecruit = 4,
    NpcTypeOneShot = 5,
    // The vendors are not one unbroken range: 6 to 9 are followed by the gambler and the tutor,
    // and the wandering vendor is 12. A test such as type >= 6 && type <= 9 leaves the wandering
    // vendor out.
    NpcTypeVendorBasic = 6,
    NpcTypeVendorWeapon = 7,
    NpcTypeVendorArmor = 8,
    NpcTypeVendorGuard = 9,
    NpcTypeGambler = 10,
    NpcTypeTutor = 11,
    NpcTypeVendorWandering = 12,
    // Normal is 13 here, while in ObjectType, SolidType and LightType it is 0. A zero-initialised
    // NpcType is None, so an ordinary character must be given its type explicitly.
    NpcTypeNormal = 13,
    NpcTypeAvatar = 14,
    NpcTypeCount = 15
};

enum SolidType : int {
    SolidTypeNormal = 0,
    SolidTypeGate = 1,
    SolidTypeTransparent = 2,
    SolidTypeLiquid = 3,
    SolidTypeWeb = 4,
    SolidTypePet = 5,
    SolidTypeCount = 6
};

// Several of these words appear in CovenantStat too, under other numbers: House is 0 here and 9
// there, People 2 and 6, Items 3 and 7. Both enumerations convert silently to int, so an index of
// one kind used on an array of the other reads the wrong entry without a compile error.
enum CovenantPower : int {
    CovenantPowerHouse = 0,
    CovenantPowerInfluence = 1,
    CovenantPowerPeople = 2,
    CovenantPowerItems = 3,
    CovenantPowerLifestone = 4,
    CovenantPowerCount = 5
};

enum RumorPlanning : int {
    RumorPlanningQuick = 0,
    RumorPlanningPlanned = 1,
    RumorPlanningWellCrafted = 2,
    RumorPlanningCount = 3
};

enum RumorFailureType : int {
    // Zero is already a kind of failure and the list has no entry for success, so whether a rumor
    // failed at all has to be known before this value is looked at.
    RumorFailureTypePartial = 0,
    RumorFailureTypeNotCaught = 1,
    RumorFailureTypeComplete = 2,
    RumorFailureTypeUnknownBackfire = 3,
    RumorFailureTypeCompleteBackfire = 4,
    RumorFailureTypeCount = 5
};

// The enumerators omit the word Function that the type name and the count carry. As this is an
// unscoped enumeration, short names such as CompareLess land in the surrounding namespace and must
// not be declared there again. The two less forms sit 3 above their greater counterparts: Greater
// 0 and Less 3, GreaterEqual 1 and LessEqual 4.
enum CompareFunction : int {
    CompareGreater = 0,
    CompareGreaterEqual = 1,
    CompareEqual = 2,
    CompareLess = 3,
    CompareLessEqual = 4,
    CompareFunctionCount = 5
};

enum MoraleSourceType : int {
    MoraleSourceTypeNone = 0,
    MoraleSourceTypeFaction = 1,
    MoraleSourceTypeHazard = 2,
    MoraleSourceTypeCount = 3
};

enum LightType : int {
    LightTypeNormal = 0,
    LightTypeSun = 1,
    LightTypePlayer = 2,
    LightTypeNegative = 3,
    LightTypeStar = 4,
    LightTypePlanet = 5,
    LightTypeCount = 6
};

enum GateType : int {
    GateTypeWorld = 0,
    GateTypePlayer = 1,
    GateTypeDungeon = 2,
    GateTypeDungeon2 = 3,
    GateTypeSecret = 4,
    GateTypeTown = 5,
    GateTypeSimpleDown = 6,
    // The teleporter types form the run 7 to 9. JumpGate at 10 comes after it, so a range test for
    // teleporters must stop at TeleporterLevelOffset.
    GateTypeTeleporterStart = 7,
    GateTypeTeleporterEnd = 8,
    GateTypeTeleporterLevelOffset = 9,
    GateTypeJumpGate = 10,
    GateTypeCount = 11
};

enum WorldShape : int {
    WorldShapeDisc = 0,
    WorldShapeClusters = 1,
    WorldShapeSpiral2 = 2,
    WorldShapeSpiral4 = 3,
    WorldShapeSpiral8 = 4,
    WorldShapeElliptical = 5,
    WorldShapeIrregular = 6,
    WorldShapeRing = 7,
    WorldShapeHourglass = 8,
    WorldShapeSinusoid = 9,
    WorldShapeCross = 10,
    WorldShapeLine = 11,
    WorldShapeEight = 12,
    WorldShapeCartwheel = 13,
    // Random is an ordinary entry with a name and number of its own, placed after the 14 concrete
    // shapes, 0 to 13. Code that draws a shape by number must stop below 14, or it can draw Random
    // again. A further shape would have to take 15, beyond Random, because 14 is already a stored
    // value; a bound of Random would then miss it.
    WorldShapeRandom = 14,
    WorldShapeCount = 15
};

enum LeadershipInvolvement : int {
    LeadershipInvolvementMinimal = 0,
    LeadershipInvolvementLight = 1,
    LeadershipInvolvementMedium = 2,
    LeadershipInvolvementHeavy = 3,
    // As in WorldShape, the random choice sits inside the counted range. The concrete levels are 0
    // to 3, so a draw bounded by LeadershipInvolvementCount would include Random itself.
    LeadershipInvolvementRandom = 4,
    LeadershipInvolvementCount = 5
};

// The extern is needed on the definition's side as well: a const object at namespace scope has
// internal linkage by default, and including this declaration is what gives the definition
// external linkage. The tables are ready for code that runs from main on; a static object in
// another source file should not read them in its constructor, because the order of dynamic
// initialisation between source files is not fixed.
extern const EnumNames<ItemTimer> gItemTimerNames;
// Not const, unlike its neighbours, because its names are put in at run time by fillGameEnumNames
// and addQuestTypeName. A lookup made before the fill finds no built-in quest names, so
// definitions that name a quest type must be read afterwards.
extern EnumNames<QuestType> gQuestTypeNames;
extern const EnumNames<CovenantTreaty> gCovenantTreatyNames;
extern const EnumNames<TradeRoute> gTradeRouteNames;
extern const EnumNames<CovenantResponse> gCovenantResponseNames;
extern const EnumNames<AttackSoundType> gAttackSoundTypeNames;
extern const EnumNames<CovenantMultiplierType> gCovenantMultiplierTypeNames;
extern const EnumNames<FontType> gFontTypeNames;
extern const EnumNames<ObjectType> gObjectTypeNames;
extern const EnumNames<NpcType> gNpcTypeNames;
// SimpleDirection is not among the enumerations above; it comes with the direction header, and its
// name table is declared here beside the others.
extern const EnumNames<SimpleDirection> gSimpleDirectionNames;
extern const EnumNames<SolidType> gSolidTypeNames;
extern const EnumNames<CovenantPower> gCovenantPowerNames;
extern const EnumNames<RumorPlanning> gRumorPlanningNames;
extern const EnumNames<RumorFailureType> gRumorFailureTypeNames;
extern const EnumNames<CompareFunction> gCompareFunctionNames;
extern const EnumNames<MoraleSourceType> gMoraleSourceTypeNames;
extern const EnumNames<LightType> gLightTypeNames;
extern const EnumNames<GateType> gGateTypeNames;
extern const EnumNames<WorldShape> gWorldShapeNames;
extern const EnumNames<LeadershipInvolvement> gLeadershipInvolvementNames;

// ---- Static name tables ----

enum InventoryGroupIndex : int {
    // Bags follow their container directly, so bag N is the container's number plus N: Bag3 is 1 +
    // 3 = 4 counting from Equipment, StashBag5 is 6 + 5 = 11, LootBag8 is 15 + 8 = 23. The main
    // inventory has four bags while stash and loot have eight each, so the loop limits differ.
    InventoryGroupIndexMain = 0,
    InventoryGroupIndexEquipment = 1,
    InventoryGroupIndexBag1 = 2,
    InventoryGroupIndexBag2 = 3,
    InventoryGroupIndexBag3 = 4,
    InventoryGroupIndexBag4 = 5,
    InventoryGroupIndexStash = 6,
    InventoryGroupIndexStashBag1 = 7,
    InventoryGroupIndexStashBag2 = 8,
    InventoryGroupIndexStashBag3 = 9,
    InventoryGroupIndexStashBag4 = 10,
    InventoryGroupIndexStashBag5 = 11,
    InventoryGroupIndexStashBag6 = 12,
    InventoryGroupIndexStashBag7 = 13,
    InventoryGroupIndexStashBag8 = 14,
    InventoryGroupIndexLoot = 15,
    InventoryGroupIndexLootBag1 = 16,
    InventoryGroupIndexLootBag2 = 17,
    InventoryGroupIndexLootBag3 = 18,
    InventoryGroupIndexLootBag4 = 19,
    InventoryGroupIndexLootBag5 = 20,
    InventoryGroupIndexLootBag6 = 21,
    InventoryGroupIndexLootBag7 = 22,
    InventoryGroupIndexLootBag8 = 23,
    InventoryGroupIndexHouse = 24,
    InventoryGroupIndexBookshelf = 25,
    InventoryGroupIndexBackup = 26,
    InventoryGroupIndexCrafting = 27,
    // The bound is 37 although the last enumerator above is 27; the numbers 28 to 36 lie within
    // the range without an enumerator here. Size arrays and loops by this constant, not by the
    // last named group plus one.
    InventoryGroupIndexCount = 37
};

// The 34 positions between None and Count have no enumerators. Their words come from
// equipedLocationNameToNum and equipedLocationNumToName, and getEquipedLocationSlotType tells
// which kind of item a position takes. Position 0 means no location, so a loop over real positions
// starts at 1.
enum EquipedLocation : int { EquipedLocationNone = 0, EquipedLocationCount = 35 };

// What an item is, as opposed to the slot that takes it, which is ItemSlotType. The two numberings
// agree from Head 0 to HandSecondary 13 and then part, so an item type must not be cast to a slot
// type.
enum ItemType : int {
    ItemTypeHead = 0,
    ItemTypeNeck = 1,
    ItemTypeShoulders = 2,
    ItemTypeBack = 3,
    ItemTypeChest = 4,
    ItemTypeWrists = 5,
    ItemTypeHands = 6,
    ItemTypeWaist = 7,
    ItemTypeLegs = 8,
    ItemTypeFeet = 9,
    ItemTypeRing = 10,
    ItemTypeJewelry = 11,
    ItemTypeHandPrimary = 12,
    ItemTypeHandSecondary = 13,
    // HandEither and HandBoth have no slot type of their own, which is what pushes the later item
    // types out of step with the slots: Ranged is 16 here and 14 as a slot, Guard 19 and 16, Heavy
    // 25 and 22. Tome is 18 in both, a coincidence that can hide a mistaken cast.
    ItemTypeHandEither = 14,
    ItemTypeHandBoth = 15,
    ItemTypeRanged = 16,
    ItemTypeBag = 17,
    ItemTypeTome = 18,
    ItemTypeGuard = 19,
    ItemTypeRelic = 20,
    ItemTypeQuestStart = 21,
    ItemTypeFood = 22,
    ItemTypeDrink = 23,
    ItemTypePotion = 24,
    ItemTypeHeavy = 25,
    ItemTypeMedium = 26,
    ItemTypeLight = 27,
    ItemTypeTechnology = 28,
    ItemTypeOther = 29,
    ItemTypeCount = 30
};

enum ItemSlotType : int {
    ItemSlotTypeHead = 0,
    ItemSlotTypeNeck = 1,
    ItemSlotTypeShoulders = 2,
    ItemSlotTypeBack = 3,
    ItemSlotTypeChest = 4,
    ItemSlotTypeWrists = 5,
    ItemSlotTypeHands = 6,
    ItemSlotTypeWaist = 7,
    ItemSlotTypeLegs = 8,
    ItemSlotTypeFeet = 9,
    ItemSlotTypeRing = 10,
    ItemSlotTypeJewelry = 11,
    ItemSlotTypeHandPrimary = 12,
    ItemSlotTypeHandSecondary = 13,
    ItemSlotTypeRanged = 14,
    ItemSlotTypeBag = 15,
    ItemSlotTypeGuard = 16,
    ItemSlotTypeRelic = 17,
    ItemSlotTypeTome = 18,
    ItemSlotTypeGeneral = 19,
    ItemSlotTypeKey = 20,
    ItemSlotTypePowerup = 21,
    ItemSlotTypeHeavy = 22,
    ItemSlotTypeMedium = 23,
    ItemSlotTypeLight = 24,
    // None is the highest entry here and not 0, so a zero-initialised slot type means Head. Code
    // must set ItemSlotTypeNone explicitly and compare with it; a truth test does not find the
    // empty case. It is also what getEquipedLocationSlotType returns for a position it doesn't
    // know.
    ItemSlotTypeNone = 25,
    ItemSlotTypeCount = 26
};

enum StatusEffectType : int {
    StatusEffectTypeNormal = 0,
    StatusEffectTypeCombine = 1,
    // The OnlyOne types are 2, 4, 5 and 6. OnePerInflicter sits between them at 3, so a range test
    // from 2 to 6 would take it in as well.
    StatusEffectTypeOnlyOne = 2,
    StatusEffectTypeOnePerInflicter = 3,
    StatusEffectTypeOnlyOneExact = 4,
    StatusEffectTypeOnlyOneKeepOld = 5,
    StatusEffectTypeOnlyOneKeepOldResetTime = 6,
    StatusEffectTypeCancel = 7,
    // MaxCount is a real status effect type that data can name; the bound of the list is
    // StatusEffectTypeCount, one higher. Using this entry as an array size would leave the last
    // type without a slot.
    StatusEffectTypeMaxCount = 8,
    StatusEffectTypeCount = 9
};

enum StatusType : int { StatusTypeNormal = 0, StatusTypeDistracted = 1, StatusTypeCount = 2 };

enum SimpleEvent : int {
    SimpleEventNone = 0,
    SimpleEventMove = 1,
    SimpleEventUseSkill = 2,
    SimpleEventSkillFinished = 3,
    SimpleEventPathFindingFailed = 4,
    SimpleEventPathFindingSuccess = 5,
    SimpleEventAttackSuccessful = 6,
    SimpleEventHit = 7,
    SimpleEventDamageOverTime = 8,
    SimpleEventAttacked = 9,
    SimpleEventCount = 10
};

enum ItemRarity : int {
    ItemRarityNormal = 0,
    ItemRarityCommon = 1,
    ItemRarityUncommon = 2,
    ItemRarityRare = 3,
    ItemRarityVeryRare = 4,
    // Item and monster rarities share the numbers 0 to 4 and then differ: 5 is Set for an item but
    // Unique for a monster, and an item's Unique is 6. Converting one rarity to the other needs a
    // mapping, not a cast.
    ItemRaritySet = 5,
    ItemRarityUnique = 6,
    ItemRarityArtifact = 7,
    ItemRarityLegendary = 8,
    ItemRarityCount = 9
};

enum MonsterRarity : int {
    MonsterRarityNormal = 0,
    MonsterRarityCommon = 1,
    MonsterRarityUncommon = 2,
    MonsterRarityRare = 3,
    MonsterRarityVeryRare = 4,
    MonsterRarityUnique = 5,
    MonsterRarityLegend = 6,
    MonsterRarityBoss = 7,
    MonsterRarityCount = 8
};

enum TimedAction : int {
    // None is 0, so a truth test on a timed action tells whether one is set.
    TimedActionNone = 0,
    TimedActionUsingSkill = 1,
    TimedActionIdentifyingItem = 2,
    TimedActionOpeningChest = 3,
    TimedActionOpeningStash = 4,
    TimedActionOpeningDeadBody = 5,
    TimedActionOpeningObject = 6,
    TimedActionCreatingGate = 7,
    TimedActionResurrecting = 8,
    TimedActionScanning = 9,
    TimedActionEscapePodRescue = 10,
    TimedActionResearchingAnomaly = 11,
    TimedActionMiningRock = 12,
    TimedActionSabotage = 13,
    TimedActionPropaganda = 14,
    TimedActionEspionage = 15,
    TimedActionRumor = 16,
    TimedActionPlantingBomb = 17,
    TimedActionDefusingBomb = 18,
    TimedActionCount = 19
};

enum ItemRequirement : int {
    ItemRequirementNone = 0,
    ItemRequirementHealth = 1,
    ItemRequirementMana = 2,
    ItemRequirementFaith = 3,
    ItemRequirementArmorCloth = 4,
    ItemRequirementArmorLeather = 5,
    ItemRequirementArmorMail = 6,
    ItemRequirementArmorPlate = 7,
    ItemRequirementWeaponDagger = 8,
    // For axe, sword and mace the two-handed form is the one-handed number plus 1: 9 and 10, 11
    // and 12, 13 and 14. Dagger, staff and bow have a single entry, so the plus-one step must not
    // be applied to them: Dagger 8 plus 1 is the axe.
    ItemRequirementWeaponAxe = 9,
    ItemRequirementWeaponAxeTwoHanded = 10,
    ItemRequirementWeaponSword = 11,
    ItemRequirementWeaponSwordTwoHanded = 12,
    ItemRequirementWeaponMace = 13,
    ItemRequirementWeaponMaceTwoHanded = 14,
    ItemRequirementWeaponStaff = 15,
    ItemRequirementWeaponBow = 16,
    ItemRequirementShield = 17,
    ItemRequirementCape = 18,
    ItemRequirementCount = 19
};

enum MagicRequirement : int {
    MagicRequirementNone = 0,
    MagicRequirementWeapon = 1,
    MagicRequirementArmor = 2,
    MagicRequirementRelic = 3,
    MagicRequirementPowerRegenClass = 4,
    MagicRequirementDurability = 5,
    // Shield (6) and Shields (14) are two different requirements whose words differ by one letter.
    // Since both are valid, mistaking one for the other in a data file gives the wrong requirement
    // with no error line.
    MagicRequirementShield = 6,
    MagicRequirementSpellFocus = 7,
    MagicRequirementCrew = 8,
    MagicRequirementRealCrew = 9,
    MagicRequirementComponent = 10,
    MagicRequirementWeaponBeam = 11,
    MagicRequirementWeaponProjectile = 12,
    MagicRequirementUsesPower = 13,
    MagicRequirementShields = 14,
    MagicRequirementGeneratesPowerLoad = 15,
    MagicRequirementStoresPower = 16,
    MagicRequirementCount = 17
};

enum DamageType : int {
    // Zero is physical damage, so damage whose type was never set counts as physical. The list has
    // no entry for no damage type.
    DamageTypePhysical = 0,
    DamageTypeFire = 1,
    DamageTypeCold = 2,
    DamageTypePoison = 3,
    DamageTypeLightning = 4,
    DamageTypeMagic = 5,
    DamageTypeCount = 6
};

enum ActorBehavior : int {
    // A zero-initialised behavior is Sleep, not Idle, which is 1.
    ActorBehaviorSleep = 0,
    ActorBehaviorIdle = 1,
    ActorBehaviorMelee = 2,
    ActorBehaviorReturnHome = 3,
    ActorBehaviorRanged = 4,
    ActorBehaviorApproach = 5,
    ActorBehaviorRetreat = 6,
    ActorBehaviorSuicide = 7,
    ActorBehaviorTeleport = 8,
    ActorBehaviorSpawner = 9,
    ActorBehaviorRaiseDead = 10,
    ActorBehaviorDestroyCorpse = 11,
    ActorBehaviorEatCorpse = 12,
    ActorBehaviorFollowLeader = 13,
    ActorBehaviorAvoidLeader = 14,
    ActorBehaviorTeleportToLeader = 15,
    ActorBehaviorTeleportRaid = 16,
    ActorBehaviorUseSkill = 17,
    ActorBehaviorPray = 18,
    ActorBehaviorLifestoneRegen = 19,
    ActorBehaviorAdventure = 20,
    ActorBehaviorJump = 21,
    ActorBehaviorUseObject = 22,
    ActorBehaviorActivity = 23,
    ActorBehaviorScout = 24,
    ActorBehaviorColonize = 25,
    ActorBehaviorAttackPlanet = 26,
    ActorBehaviorDeliver = 27,
    ActorBehaviorTransfer = 28,
    ActorBehaviorCount = 29
};

enum SpeakerType : int {
    // For this list only the way from number to word is declared, speakerTypeNumToName; there is
    // no matching lookup by name.
    SpeakerTypeDolby = 0,
    SpeakerTypeHeadPhones = 1,
    SpeakerTypeMono = 2,
    SpeakerTypeQuad = 3,
    SpeakerTypeStereo = 4,
    SpeakerTypeSurround = 5,
    SpeakerTypeDts = 6,
    SpeakerTypePrologic2 = 7,
    SpeakerTypePrologic2Interior = 8,
    SpeakerTypeCount = 9
};

enum SkillType : int {
    SkillTypeDot = 0,
    SkillTypeDirectDamage = 1,
    SkillTypeSituational = 2,
    SkillTypeFinish = 3,
    SkillTypeHeal = 4,
    SkillTypeBuff = 5,
    SkillTypeDebuff = 6,
    SkillTypeStealth = 7,
    SkillTypeSimple = 8,
    SkillTypeCount = 9
};

enum CharacterFunStat : int {
    CharacterFunStatKills = 0,
    CharacterFunStatDeaths = 1,
    CharacterFunStatKillsPerDeath = 2,
    CharacterFunStatGoldFound = 3,
    CharacterFunStatTimePlayedMilliSeconds = 4,
    CharacterFunStatTimePlayedDays = 5,
    CharacterFunStatMaxDamageDealt = 6,
    CharacterFunStatMaxDamageTaken = 7,
    // Four records take two entries each, the value and directly after it its Info entry: 8 and 9,
    // 10 and 11, 12 and 13, 14 and 15. Nothing should be put between the halves of a pair, and a
    // loop over all stats meets the Info entries as well as the values.
    CharacterFunStatStrongestMonsterDefeated = 8,
    CharacterFunStatStrongestMonsterDefeatedInfo = 9,
    CharacterFunStatToughestBattleWon = 10,
    CharacterFunStatToughestBattleWonInfo = 11,
    CharacterFunStatStrongestMonsterKilledBy = 12,
    CharacterFunStatStrongestMonsterKilledByInfo = 13,
    CharacterFunStatWeakestMonsterKilledBy = 14,
    CharacterFunStatWeakestMonsterKilledByInfo = 15,
    CharacterFunStatQuestsSolved = 16,
    CharacterFunStatMaxDamageDealtAtOnce = 17,
    CharacterFunStatMaxHealthHealed = 18,
    CharacterFunStatRaidsOffensiveWon = 19,
    CharacterFunStatRaidsOffensiveTotal = 20,
    CharacterFunStatRaidsDefensiveWon = 21,
    CharacterFunStatRaidsDefensiveTotal = 22,
    CharacterFunStatDestroyedByMonsters = 23,
    CharacterFunStatBestTrapDisarmed = 24,
    CharacterFunStatGemsFound = 25,
    CharacterFunStatTotalDamageTaken = 26,
    CharacterFunStatPowerupsUsed = 27,
    CharacterFunStatBonusScores = 28,
    CharacterFunStatGamesWon = 29,
    CharacterFunStatGamesLost = 30,
    CharacterFunStatGamesAbandoned = 31,
    CharacterFunStatGamesPartiallyWon = 32,
    CharacterFunStatEscapePodSuccess = 33,
    CharacterFunStatDoomsdayWeaponsUsed = 34,
    CharacterFunStatAlliesRisenToPower = 35,
    CharacterFunStatCovenantsDestroyed = 36,
    CharacterFunStatPlanetsDestroyed = 37,
    // The wins by kind are the run 38 to 43, far from the overall GamesWon at 29.
    CharacterFunStatGamesWonDiplomatic = 38,
    CharacterFunStatGamesWonMilitary = 39,
    CharacterFunStatGamesWonEconomic = 40,
    CharacterFunStatGamesWonFear = 41,
    CharacterFunStatGamesWonLegend = 42,
    CharacterFunStatGamesWonQuests = 43,
    CharacterFunStatCount = 44
};

enum CovenantStat : int {
    CovenantStatGuardCosts = 0,
    CovenantStatFree1 = 1,
    CovenantStatFree2 = 2,
    CovenantStatAbsoluteInfluence = 3,
    CovenantStatMaxNPCs = 4,
    CovenantStatMaxLifeStone = 5,
    CovenantStatPeople = 6,
    CovenantStatItems = 7,
    CovenantStatLifeStone = 8,
    CovenantStatHouse = 9,
    CovenantStatMoney = 10,
    CovenantStatInfluenceAdventure = 11,
    CovenantStatInfluenceCompetition = 12,
    CovenantStatInfluenceWorld = 13,
    CovenantStatInfluenceTransferred = 14,
    CovenantStatTechnology = 15,
    CovenantStatCount = 16
};

enum CovenantFunStat : int {
    CovenantFunStatWorldsConquered = 0,
    CovenantFunStatWorldsLost = 1,
    CovenantFunStatWorldsAbandoned = 2,
    CovenantFunStatWorldsAllyWin = 3,
    CovenantFunStatCount = 4
};

enum StatType : int {
    StatTypeNormal = 0,
    StatTypeFun = 1,
    StatTypeCovenant = 2,
    StatTypeCovenantFun = 3,
    StatTypePlayerCovenant = 4,
    // The Global and Total groups list normal, fun and other in the same order, 3 apart: GlobalFun
    // 6 and TotalFun 9. The plain types don't follow this pattern, as Normal is 0, Fun is 1 and
    // Other is 11.
    StatTypeGlobalNormal = 5,
    StatTypeGlobalFun = 6,
    StatTypeGlobalOther = 7,
    StatTypeTotalNormal = 8,
    StatTypeTotalFun = 9,
    StatTypeTotalOther = 10,
    StatTypeOther = 11,
    StatTypeCount = 12
};

enum StatOtherIndex : int {
    // Where a quantity has a maximum, the maximum is the next number: Health 0 and MaxHealth 1,
    // Shields 13 and MaxShields 14. Dps and the two worth entries (8 to 10) have none, and
    // MaxSpeed (17) stands alone, so the pairing can't be derived from odd and even numbers.
    StatOtherIndexHealth = 0,
    StatOtherIndexMaxHealth = 1,
    StatOtherIndexPower = 2,
    StatOtherIndexMaxPower = 3,
    StatOtherIndexTimedEvent = 4,
    StatOtherIndexMaxTimedEvent = 5,
    StatOtherIndexCovenantHealth = 6,
    StatOtherIndexCovenantMaxHealth = 7,
    StatOtherIndexDps = 8,
    StatOtherIndexEquipmentWorth = 9,
    StatOtherIndexInventoryWorth = 10,
    StatOtherIndexCovenantPower = 11,
    StatOtherIndexCovenantMaxPower = 12,
    StatOtherIndexShields = 13,
    StatOtherIndexMaxShields = 14,
    StatOtherIndexArmorPlating = 15,
    StatOtherIndexMaxArmorPlating = 16,
    StatOtherIndexMaxSpeed = 17,
    StatOtherIndexCount = 18
};

enum EntityState : int {
    EntityStateBlock = 0,
    EntityStateParry = 1,
    EntityStateDeflection = 2,
    EntityStateDodge = 3,
    EntityStateEvade = 4,
    EntityStateCriticalHit = 5,
    EntityStateCrushingBlow = 6,
    EntityStateDeepWounds = 7,
    EntityStateHit = 8,
    EntityStateMinorDistraction = 9,
    EntityStateDecentDistraction = 10,
    EntityStateMajorDistraction = 11,
    EntityStateStealthed = 12,
    // From here the first 13 states are repeated for the enemy's side in the same order, so the
    // enemy form is the own form plus 13: Dodge 3 becomes 16, Stealthed 12 becomes 25. A new state
    // can't be fitted into either half without breaking this distance.
    EntityStateEnemyBlock = 13,
    EntityStateEnemyParry = 14,
    EntityStateEnemyDeflection = 15,
    EntityStateEnemyDodge = 16,
    EntityStateEnemyEvade = 17,
    EntityStateEnemyCriticalHit = 18,
    EntityStateEnemyCrushingBlow = 19,
    EntityStateEnemyDeepWounds = 20,
    EntityStateEnemyHit = 21,
    EntityStateEnemyMinorDistraction = 22,
    EntityStateEnemyDecentDistraction = 23,
    EntityStateEnemyMajorDistraction = 24,
    EntityStateEnemyStealthed = 25,
    // HasEnemies has no counterpart on the other side; it falls outside the plus-13 pairing, which
    // ends at 25.
    EntityStateHasEnemies = 26,
    EntityStateCount = 27
};

enum DynamicCharacterStat : int {
    // Words shared with EntityState have other numbers here: CriticalHit is 0 against 5,
    // CrushingBlow 1 against 6, DeepWounds 3 against 7. The two can't be used as indexes for one
    // another.
    DynamicCharacterStatCriticalHit = 0,
    DynamicCharacterStatCrushingBlow = 1,
    DynamicCharacterStatStunningBlow = 2,
    DynamicCharacterStatDeepWounds = 3,
    DynamicCharacterStatExtraDamage = 4,
    DynamicCharacterStatHealthChange = 5,
    DynamicCharacterStatTotalTime = 6,
    DynamicCharacterStatExtraPowerGainChance = 7,
    DynamicCharacterStatPowerGainMult = 8,
    DynamicCharacterStatInCombatPowerGainMult = 9,
    DynamicCharacterStatHateChange = 10,
    DynamicCharacterStatGeneralPower = 11,
    DynamicCharacterStatCastTime = 12,
    DynamicCharacterStatCriticalHeal = 13,
    DynamicCharacterStatHealingHate = 14,
    DynamicCharacterStatSkillDamage = 15,
    DynamicCharacterStatPowerNeeded = 16,
    DynamicCharacterStatPowerRegen = 17,
    DynamicCharacterStatHealthRegen = 18,
    DynamicCharacterStatShieldsRegen = 19,
    DynamicCharacterStatArmorRegen = 20,
    DynamicCharacterStatMagicCriticalHit = 21,
    DynamicCharacterStatMagicCrushingBlow = 22,
    DynamicCharacterStatAttack = 23,
    DynamicCharacterStatScoreKillMult = 24,
    DynamicCharacterStatScoreItemMult = 25,
    DynamicCharacterStatEscapeNotice = 26,
    DynamicCharacterStatItemHealMult = 27,
    DynamicCharacterStatItemPowerGainMult = 28,
    DynamicCharacterStatAggressionMult = 29,
    DynamicCharacterStatFoodProduction = 30,
    DynamicCharacterStatMineralsProduction = 31,
    DynamicCharacterStatTechnologyProduction = 32,
    DynamicCharacterStatMoneyProduction = 33,
    DynamicCharacterStatPopulationGrowth = 34,
    DynamicCharacterStatCount = 35
};

enum HitAvoidanceType : int {
    HitAvoidanceTypeMiss = 0,
    // Block, Parry, Deflection and Dodge are each one higher than in EntityState, because Miss
    // comes first: Block is 1 here and 0 there, Dodge 4 and 3.
    HitAvoidanceTypeBlock = 1,
    HitAvoidanceTypeParry = 2,
    HitAvoidanceTypeDeflection = 3,
    HitAvoidanceTypeDodge = 4,
    // The bound is 6 while the named results end at 4, so 5 is within range without an enumerator.
    // Loops up to this count must cope with that value.
    HitAvoidanceTypeCount = 6
};

enum CovenantDifficultyLevel : int {
    CovenantDifficultyLevelEasy = 0,
    CovenantDifficultyLevelAverage = 1,
    CovenantDifficultyLevelHard = 2,
    CovenantDifficultyLevelVeryHard = 3,
    CovenantDifficultyLevelCount = 4
};

enum WorldDifficultyLevel : int {
    WorldDifficultyLevelNormal = 0,
    WorldDifficultyLevelChampion = 1,
    WorldDifficultyLevelElite = 2,
    WorldDifficultyLevelLegendary = 3,
    // Difficulty rises with the number, so levels can be compared with less-than. The numbered
    // forms continue the run: Ultimate2 is 5 and Ultimate4 is 7. CovenantDifficultyLevel has four
    // steps, not eight, so the two scales don't match number for number.
    WorldDifficultyLevelUltimate = 4,
    WorldDifficultyLevelUltimate2 = 5,
    WorldDifficultyLevelUltimate3 = 6,
    WorldDifficultyLevelUltimate4 = 7,
    WorldDifficultyLevelCount = 8
};

// The lookups return int, not the enumeration, so the caller casts the result, and the compiler
// won't notice if it is cast to the wrong type. In these tables a word's position is its value, so
// the words must stand in the order of the enumerators.
int inventoryGroupIndexNameToNum(const String& name);
int equipedLocationNameToNum(const String& name);
String equipedLocationNumToName(int value);
int itemTypeNameToNum(const String& name);
String itemTypeNumToName(int value);
int itemSlotTypeNameToNum(const String& name);
String itemSlotTypeNumToName(int value);
int statusEffectTypeNameToNum(const String& name);
int statusTypeNameToNum(const String& name);
int simpleEventNameToNum(const String& name);
int itemRarityNameToNum(const String& name);
// With localize set the result is a token meant for display. Text that must be read back by
// itemRarityNameToNum has to be asked for with localize false.
String itemRarityNumToName(int value, bool localize);
int monsterRarityNameToNum(const String& name);
String monsterRarityNumToName(int value);
int timedActionNameToNum(const String& name);
String timedActionNumToName(int value, bool localize);
int itemRequirementNameToNum(const String& name);
String itemRequirementNumToName(int value);
int magicRequirementNameToNum(const String& name);
int damageTypeNameToNum(const String& name);
String damageTypeNumToName(int value);
int actorBehaviorNameToNum(const String& name);
String actorBehaviorNumToName(int value);
String speakerTypeNumToName(int value);
int skillTypeNameToNum(const String& name);
int characterFunStatNameToNum(const String& name);
String characterFunStatNumToName(int value, bool localize);
int covenantStatNameToNum(const String& name);
int covenantFunStatNameToNum(const String& name);
int statTypeNameToNum(const String& name);
int statOtherIndexNameToNum(const String& name);
int entityStateNameToNum(const String& name);
String entityStateNumToName(int value, bool localize);
int dynamicCharacterStatNameToNum(const String& name);
String dynamicCharacterStatNumToName(int value, bool localize);
// Number to word only, as for the speaker types; no lookup by name is declared for hit avoidance.
String hitAvoidanceTypeNumToName(int value);
int covenantDifficultyLevelNameToNum(const String& name);
String covenantDifficultyLevelNumToName(int value);
int worldDifficultyLevelNameToNum(const String& name);
String worldDifficultyLevelNumToName(int value);

// The kind of item that fits a hull slot position; ItemSlotTypeNone outside
// the known positions.
int getEquipedLocationSlotType(int location);

// Fills the quest type table; runs from the game rules' constructor.
void fillGameEnumNames();

// Names a quest type added beyond the built-in ones (a quest kind row of
// its own), so a definition can name it; kept when the tables are filled
// again. A built-in type keeps its name.
void addQuestTypeName(QuestType type, const String& name);

// The shared lookup of the static tables: the first name equal to name
// ignoring case (an empty name matches the first empty entry), otherwise
// defaultValue, reported unless silent.
int lookupEnumName(const String& name, const char* const* names, int count, int defaultValue,
                   const char* typeName, bool silent);
// The name of value ("" outside the table), as a localization token when
// localize is set.
String enumNameText(const char* const* names, int count, int value, bool localize);
