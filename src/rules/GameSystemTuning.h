/*
 * Collects the values that steer the game's rules in one flat object with public fields, so rule
 * code can read them as its own members. One call to readGameSystem takes the object from all
 * zeros to filled: plain keys give the scalars, the scalars give the sizes of the per-level lists
 * and the level geometry, and the enumeration-indexed arrays, paired lists and definition records
 * complete it. Because later values rest on earlier ones, the order of the reading steps matters.
 * Derived fields do not follow when a source field is assigned afterwards, so treat the object as
 * frozen once it has been read.
 */
#pragma once
// The game's tuning constants: every value of the database entry
// "GameSystem" (experience curves, prices, chances, distances, times, win
// conditions, interface switches), read once at start-up by readGameSystem
// and read-only afterwards, on client and server alike. The game rules
// derive from this class, so every constant is a plain field of the rules.
//
// Naming: each key fills the field named after it in lower camel case
// ("MaxLevel" fills maxLevel). A key family built from a prefix, an
// enumeration's value names and an optional suffix fills an array indexed
// by that enumeration, named after prefix and suffix ("DifficultyArmorMult"
// + "Elite" fills difficultyArmorMult[WorldDifficultyLevelElite]).
//
// Absent keys read 0, 0.0, false, "" or an empty list; a flag is true only
// when written as a non-zero integer. Main thread only; nothing locks.
#include <cstdint>

#include "assets/DefinitionList.h"
#include "core/Color.h"
#include "core/Containers.h"
#include "core/String.h"
#include "core/Vector2.h"
#include "rules/GameEnums.h"
#include "rules/ItemStatNames.h"
#include "rules/StatNames.h"

// Forward declarations are enough here because the header uses these types only through pointers
// and as template arguments. Any source file that creates, deletes or looks inside one of them
// needs its full definition.
class DatabaseEntry;
class PlanetType;
class QuestDefinition;
class Personality;
class Activity;
class Crime;
class BackgroundDefinition;
class MagicModifier;
class Formation;

// How many of an enumeration's values a key family covers, where it is not
// the whole enumeration.
constexpr int TunedAttributeCount = 6;  // "Max" + the six base attributes
// A hand-written number, not one taken from the enumeration: valid indexes run from 0 to 18. If an
// item type is added or removed between Head and Tome, this count has to change with it, or the
// last piece falls outside the array or a slot has no piece.
constexpr int TunedArmorPieceCount = 19; // "BalanceArmorPiecePercent" + Head .. Tome

// One trade-route size ("TradeRoute" + size name + "Valid", "Start",
// "MaxPercent", "IncreasePerHour").
struct TradeRouteTuning {
    // False for an absent key as well, so a route size that the data does not mention is the same
    // as one switched off.
    bool valid = false;
    float start = 0.0f;
    float maxPercent = 0.0f;
    // Holds its own value for each route size. The four fields of one size come from four separate
    // keys, so a size can be valid while its numbers are still 0.
    float increasePerHour = 0.0f;
};

// Fields are public and not const, so being read-only after start-up is a convention that code
// using them has to keep. The destructor is not virtual: an object of a derived rules class must
// be destroyed through its own type, not through a pointer to this class.
class GameSystemTuning {
  public:
    // Takes no entry, so a new object stays at its zero state until readGameSystem is called. It
    // is defined out of line, like the destructor, because building and tearing down the
    // definition lists can need the full types that are only forward declared here.
    GameSystemTuning();
    // Deletes the definition records the reader built.
    ~GameSystemTuning();
    // The definition lists own their records, so a memberwise copy would leave two objects
    // deleting the same ones. Declaring the copy operations as deleted also means no move
    // operations are generated, and derived classes become non-copyable too. Pass the object by
    // reference or pointer.
    GameSystemTuning(const GameSystemTuning&) = delete;
    GameSystemTuning& operator=(const GameSystemTuning&) = delete;

    // Reads every tuning key of entry (the "GameSystem" entry) into the
    // fields below, works out the derived values and builds the definition
    // lists. A null entry reads nothing: every field keeps its zero. False
    // when the data cannot be played with (a level or block size that is not
    // positive): the install is broken and the caller ends start-up.
    // The enumeration name tables must be filled first (fillGameEnumNames).
    bool readGameSystem(DatabaseEntry* entry);

    // The level and block geometry from "LevelTileWidth", "LevelTileHeight",
    // "BlockTileWidth" and "BlockTileHeight" of entry and the tile and grid
    // sizes already read. False, leaving the block counts 0, when a level or
    // block size is not positive (nothing is divided by it then).
    bool computeLevelGeometry(DatabaseEntry* entry);

    // The entry the constants came from; null when there was none.
    DatabaseEntry* gameSystemEntry = nullptr;

    // ---- Plain keys, by subject ----
    // ---- Progression, score and game modes ----
    int maxLevel = 0;
    // Within each subject the fields are grouped by type: integers, then floats, then flags, then
    // strings, vectors and lists. Keys that belong together can therefore stand far apart, so
    // search for the shared prefix before changing one of them.
    int maxXpLevelDiff = 0;
    // Also sets the length of reputationMultEachLevel, which has one entry more than this number.
    // It must be known before that list is built.
    int maxReputationLevel = 0;
    int baseSkillPointsPerLevel = 0;
    int levelsBetweenSkillPointRaises = 0;
    int skillPointRaise = 0;
    int startingSkillPoints = 0;
    int attributePointsPerLevel = 0;
    int scoreForSecret = 0;
    int scoreForSuperSecret = 0;
    int bronzeTrophyPoints = 0;
    int silverTrophyPoints = 0;
    int goldTrophyPoints = 0;
    int bonusFirstBloodScore = 0;
    int bonusNoLivesLeftScore = 0;
    int bonusBigPainScore = 0;
    int bonusBigPainDamage = 0;
    int bonusOverkillScore = 0;
    int bonusKillingSpreeScore = 0;
    // One of three keys for the same bonus: the score is just above and bonusKillingSpreeTime is
    // among the floats further down. The specific, object and massacre bonuses are split in the
    // same way.
    int bonusKillingSpreeCount = 0;
    int bonusSpecificKillingSpreeScore = 0;
    int bonusSpecificKillingSpreeCount = 0;
    int bonusCourageSpreeScore = 0;
    int bonusCourageSpreeHealth = 0;
    int bonusObjectKillingSpreeScore = 0;
    int bonusObjectKillingSpreeCount = 0;
    int bonusMassacreScore = 0;
    int bonusMassacreCount = 0;
    int bonusCloseCallScore = 0;
    // Minimum and maximum are independent keys. readGameSystem reports failure only for level and
    // block sizes, so a range written the wrong way round does not stop start-up.
    int bonusCloseCallMinHealth = 0;
    int bonusCloseCallMaxHealth = 0;
    int bonusNearDeathScore = 0;
    int bonusNearDeathMinHealth = 0;
    int bonusNearDeathMaxHealth = 0;
    int parsedCharacterLevelShift = 0;
    int semiHardcorePenalty = 0;
    float baseXpNeededEachLevel = 0.0f;
    float easyGoalEachLevel = 0.0f;
    float hardGoalEachLevel = 0.0f;
    float baseReputationNeededEachLevel = 0.0f;
    float xpBonusWeakRecruits = 0.0f;
    // Multipliers default to 0.0 and not to the neutral 1.0. If a "...Mult" key is missing from
    // the data, a product with it becomes 0 instead of staying unchanged; a new multiplier
    // therefore needs its key written in the data as well.
    float levelDiscoveryXpMult = 0.0f;
    float planetDiscoveryXpMult = 0.0f;
    float secretDiscoveryXpMult = 0.0f;
    float pickLockXpMult = 0.0f;
    float disarmedTrapXpMult = 0.0f;
    float levelClearedXpMult = 0.0f;
    float legendWinXpMult = 0.0f;
    // The threshold and the flag winConditionEconomicPoints are separate keys. With the flag on
    // and this key absent the threshold is 0.0, which is a reachable value and not a disabled one.
    // The fear and legend thresholds have the same relation to their flags.
    float economicPointsNeededForWin = 0.0f;
    float economicPointsNeededForLoss = 0.0f;
    float fearPointsNeededForWin = 0.0f;
    float legendPointsNeededForWin = 0.0f;
    float economicPointsMult = 0.0f;
    float economicWinRewardMult = 0.0f;
    float killAllMonstersScoreMult = 0.0f;
    float foundAllSecretsScoreMult = 0.0f;
    float bonusOverkillDamageMult = 0.0f;
    float bonusKillingSpreeTime = 0.0f;
    float bonusSpecificKillingSpreeTime = 0.0f;
    float bonusObjectKillingSpreeTime = 0.0f;
    float bonusMassacreTime = 0.0f;
    float monsterHealthIncreasePerExtraPlayer = 0.0f;
    float extraItemsPerExtraPlayer = 0.0f;
    float winConfirmTime = 0.0f;
    float eventTimeMultPerPlayer = 0.0f;
    float scoreMultCursedMode = 0.0f;
    float scoreMultEgoMode = 0.0f;
    float scoreMultUnluckyMode = 0.0f;
    float scoreMultPovertyMode = 0.0f;
    float scoreMultHonorableDeathMode = 0.0f;
    float scoreMultFragileMode = 0.0f;
    float scoreMultClumsyMode = 0.0f;
    float scoreMultPermanentlyLostMode = 0.0f;
    float scoreMultPrimaDonnaMode = 0.0f;
    float scoreMultHungerMode = 0.0f;
    float loseTime = 0.0f;
    float fearChangePlanetDestroyed = 0.0f;
    float fearChangeHomePlanetDestroyed = 0.0f;
    float fearChangeCovenantMemberKilled = 0.0f;
    float fearChangePlayerResurrected = 0.0f;
    float fearChangeDoomsdayWeaponUsed = 0.0f;
    float fearChangeDestroyedRace = 0.0f;
    float legendChangeDoomsdayWeaponUsed = 0.0f;
    float legendChangeDestroyedRace = 0.0f;
    float legendChangePlanetDiscovered = 0.0f;
    float legendChangeSecretFound = 0.0f;
    float legendChangeGateDiscovered = 0.0f;
    float legendChangeLevelDiscovered = 0.0f;
    float legendChangeTechnologySold = 0.0f;
    float legendChangeCovenantDiscovered = 0.0f;
    float subraceStartingGoldMult = 0.0f;
    // Flags are written as integers: 1 or 2 reads as true, while 0 or the word true reads as
    // false. Keep to 0 and 1 in the data.
    bool canLoseReputationLevel = false;
    bool winConditionCovenantsEliminated = false;
    bool winConditionAllPlayerQuestsSolved = false;
    bool winConditionAllWorldQuestsSolved = false;
    bool winConditionAllCovenantsAllied = false;
    bool winConditionAlliedWithWinningCovenant = false;
    bool winConditionEconomicPoints = false;
    bool winConditionFearPoints = false;
    bool winConditionLegendPoints = false;
    bool loseConditionCovenantEliminated = false;
    bool loseConditionMainNpcsDead = false;
    bool loseConditionAllCovenantsEnemies = false;
    bool loseConditionWinningCovenantNotAlly = false;
    bool loseConditionEconomicPoints = false;
    bool forceWin = false;
    bool limitedLives = false;
    bool usesSaveGames = false;
    bool useNewCharSkillBonuses = false;
    bool confirmWin = false;
    bool useUserDifficulty = false;
    bool playerGetsCreditForAllKills = false;
    bool resurrectBackInTown = false;
    bool saveGlobalStats = false;
    bool persistentCharacters = false;
    bool carryGatesToNextWorld = false;
    bool useStamina = false;
    bool useDurability = false;
    bool useSharedStash = false;
    bool shouldShareScore = false;
    bool shouldShareXP = false;
    bool shouldShareKeys = false;
    bool shouldShareQuestBits = false;
    bool shouldShareGates = false;
    bool shouldSplitXP = false;
    bool shouldSplitGold = false;
    bool shouldSolveAllQuestsOnWin = false;
    // The key as written. abandonXpPenalty holds its negation: when the key is absent from an
    // entry that was read, this is false and abandonXpPenalty is true. With a null entry nothing
    // is derived and both stay false.
    bool skipAbandonXpPenalty = false;
    String gameName;
    // An absent key leaves the list empty, so code that picks or indexes a text has to check the
    // length first. The same goes for the other lists filled from keys.
    Array<String> startGameText;
    Array<String> wonGameText;
    Array<String> lostGameText;
    // A list of multipliers and not one number. It is empty when the key is absent, so an index
    // must be checked against its length before use.
    Array<float> deathScoreMult;

    // ---- Items, money and vendor services ----
    int maxMoney = 0;
    // An integer that is 0 when the key is absent. Code that divides by it needs a non-zero value,
    // since integer division by zero is undefined. silverToGoldConversion is alike.
    int copperToSilverConversion = 0;
    int silverToGoldConversion = 0;
    // Not the lower end of the range formed by minSellPercent and maxSellPercent: this is an
    // integer of its own, filled from "MinSellPercentPrice". The names are easy to swap and the
    // compiler would accept either.
    int minSellPercentPrice = 0;
    int bookshelfSize = 0;
    int bonusChestGoodDepth = 0;
    int bonusChestGreatDepth = 0;
    int rewardChestLevelBonus = 0;
    int inventorySize = 0;
    // The start positions, counts and temporary slot are keys of their own and are not derived
    // from inventorySize. Changing the size in the data does not move them; they have to be
    // adjusted together.
    int inventoryPowerupsStart = 0;
    int inventoryNumPowerups = 0;
    int inventoryKeysStart = 0;
    int inventoryNumKeys = 0;
    int inventoryTempSlot = 0;
    int reducePowerLoadMin = 0;
    int customOrderVendorLevelBoost = 0;
    // An integer, unlike most fields named "...Chance", which are floats. A fraction such as 0.5
    // cannot be held here, so the value has to be on a whole-number scale.
    int tradingPostExtraMagicChance = 0;
    float intervalForPriceIncrease = 0.0f;
    float priceIncreaseEachInterval = 0.0f;
    // The four armour kinds are separate fields and not an array indexed by an enumeration.
    // Another kind would need its own field and its own key read, and code cannot loop over these.
    float armorValueMultCloth = 0.0f;
    float armorValueMultLeather = 0.0f;
    float armorValueMultMail = 0.0f;
    float armorValueMultPlate = 0.0f;
    float baseItemTimeOnGround = 0.0f;
    float moneyChance = 0.0f;
    float technologyChance = 0.0f;
    float minMoneyBase = 0.0f;
    float maxMoneyBase = 0.0f;
    float minMoneyPerLevel = 0.0f;
    float maxMoneyPerLevel = 0.0f;
    // Minimum and maximum are read separately, here and in the repair and identify pairs below. If
    // just one key of a pair is present the other end is 0.0, not equal to the first.
    float minSellPercent = 0.0f;
    float maxSellPercent = 0.0f;
    float minRepairCostPercent = 0.0f;
    float maxRepairCostPercent = 0.0f;
    float minIdentifyCostPercent = 0.0f;
    float maxIdentifyCostPercent = 0.0f;
    float tradeAdditionPercent = 0.0f;
    float gamblePercent = 0.0f;
    float gamblePriceMult = 0.0f;
    float initDurabilityMin = 0.0f;
    float initDurabilityMax = 0.0f;
    float cursedItemRequirementsMult = 0.0f;
    float egoDamageMult = 0.0f;
    float egoArmorMult = 0.0f;
    float egoDefenseMult = 0.0f;
    float crystalDamageMult = 0.0f;
    float crystalArmorMult = 0.0f;
    float obsidianDamageMult = 0.0f;
    float obsidianArmorMult = 0.0f;
    float minEgoLevelChance = 0.0f;
    float egoChanceMult = 0.0f;
    float happyEgoChanceMult = 0.0f;
    float madEgoChanceMult = 0.0f;
    float jumpGatePriceBase = 0.0f;
    float jumpGatePricePerLevel = 0.0f;
    float jumpGatePriceMultHate = 0.0f;
    float jumpGatePriceMultNeutral = 0.0f;
    float jumpGatePriceMultLove = 0.0f;
    float jumpGateBindPriceMult = 0.0f;
    float relationForJumpGateEmptySystem = 0.0f;
    float searchForItemPriceBase = 0.0f;
    float searchForItemPricePerLevel = 0.0f;
    float searchForEnemyPriceBase = 0.0f;
    float searchForEnemyPricePerLevel = 0.0f;
    float cloneCostBase = 0.0f;
    float cloneCostPerLevel = 0.0f;
    float magicChancePerXpMult = 0.0f;
    float vendorMarketValueMult = 0.0f;
    float vendorMarketSellPercent = 0.0f;
    float reducePowerLoadMinMult = 0.0f;
    float reducePowerLoadChanceMult = 0.0f;
    float reducePowerLoadMinReduceMult = 0.0f;
    float reducePowerLoadMaxReduceMult = 0.0f;
    float reducePowerLoadCostMult = 0.0f;
    float reducePowerLoadDamageChance = 0.0f;
    float enhanceItemChanceMult = 0.0f;
    float enhanceItemDamageChance = 0.0f;
    float increaseDurabilityMaxMult = 0.0f;
    float increaseDurabilityChanceMult = 0.0f;
    float increaseDurabilityMinIncreaseMult = 0.0f;
    float increaseDurabilityMaxIncreaseMult = 0.0f;
    float increaseDurabilityMinDamageMult = 0.0f;
    float increaseDurabilityMaxDamageMult = 0.0f;
    float increaseDurabilityCostMult = 0.0f;
    float increaseDurabilityDamageChance = 0.0f;
    float customOrderCostBase = 0.0f;
    float customOrderCostPerLevel = 0.0f;
    float enhanceItemCostMultPerRarity = 0.0f;
    float tradingPostSkipEmptySlotMult = 0.0f;
    float orderNewItemBaseCost = 0.0f;
    float orderNewItemPerLevelCost = 0.0f;
    float orderNewGoodsItemBaseCost = 0.0f;
    float orderNewGoodsItemPerLevelCost = 0.0f;
    float orderNewCrewBaseCost = 0.0f;
    float orderNewCrewPerLevelCost = 0.0f;
    float orderBombBaseCost = 0.0f;
    float orderBombPerLevelCost = 0.0f;
    float orderBombAllyCostMult = 0.0f;
    float orderBombEnemyCostMult = 0.0f;
    bool vendorsUseRealMoney = false;
    bool allowDuplicateMagicModifierTypes = false;
    bool usingItemPrefixSuffix = false;
    bool usingSetStatusEffects = false;
    bool usePersonalStashes = false;
    String bonusChestNormalName;
    String bonusChestDecentName;
    String bonusChestGoodName;
    String bonusChestGreatName;
    // Has no initialiser here, so the value before reading comes from Vector2's own default. The
    // other vector fields depend on that default too.
    Vector2 playerStashOffset;
    Vector2 sharedStashOffset;
    // Goes with fillSource and fillTarget by position: entry i of each describes the same fill. If
    // the data give 3 sources, 3 targets and 2 chances, the lengths differ and the lists are
    // emptied together, so a forgotten chance turns off the whole group instead of shifting it.
    Array<float> fillRemoveChance;

    // ---- Combat, ships and movement ----
    int baseThrust = 0;
    int baseMaxPowerLoad = 0;
    int powerOverloadMaxPenalties = 0;
    int baseRadar = 0;
    int escapePodWeight = 0;
    int boardingExtraLoot = 0;
    // Held as an integer although it is named as a chance, so it cannot carry a fraction. Do not
    // mix it with the float chances without checking the scale.
    int boardingExtraLootItemsChance = 0;
    float pvpDamageMult = 0.0f;
    float monsterToNonPlayerCovenantDamageMult = 0.0f;
    float armorReasonablePerLevel = 0.0f;
    float armorReasonableBase = 0.0f;
    float armorMaxPercent = 0.0f;
    float resistanceReasonablePerLevel = 0.0f;
    float resistanceReasonableBase = 0.0f;
    float resistanceMaxPercent = 0.0f;
    float resurrectHealthPercent = 0.0f;
    float resurrectPowerPercent = 0.0f;
    float guardHateMult = 0.0f;
    float perceptionMult = 0.0f;
    float perceptionChanceChange = 0.0f;
    float lockPickMult = 0.0f;
    float lockPickChanceChange = 0.0f;
    float lockPickFailTrapChance = 0.0f;
    float healHateMult = 0.0f;
    float thrustMaxSpeedMult = 0.0f;
    float maxSpeedAccelMult = 0.0f;
    float maxSpeedDecelMult = 0.0f;
    float maxSpeedTurnMult = 0.0f;
    float maxSpeed = 0.0f;
    float maxTurnSpeed = 0.0f;
    float powerOverloadPenaltyPercent = 0.0f;
    float structureDamageCompareMult = 0.0f;
    float componentMinDamagePercent = 0.0f;
    float componentMaxDamagePercent = 0.0f;
    // The limits are plain floats from separate keys, and reading does not reorder them. Code that
    // clamps between them relies on the data having the minimum below the maximum.
    float shipRollMin = 0.0f;
    float shipRollMax = 0.0f;
    float shipRollMult = 0.0f;
    float shipRollSpeed = 0.0f;
    float teleportConfuseProjectilesDistance = 0.0f;
    float escapePodRescueTime = 0.0f;
    float lowHealthStatusEffectMult = 0.0f;
    float radarForMaxRangeBase = 0.0f;
    float radarForMaxRangePerLevel = 0.0f;
    float minRadarRange = 0.0f;
    float maxRadarRange = 0.0f;
    float radarAttackBonus = 0.0f;
    float raceSpecificSlotPowerLoadMult = 0.0f;
    float criticalHitBonusFromAttackMult = 0.0f;
    float criticalHitBonusFromAttackMax = 0.0f;
    float criticalHitBonusFromDefenseMult = 0.0f;
    float criticalHitBonusFromDefenseMax = 0.0f;
    float boardingAttackChance = 0.0f;
    float boardingBoostPerBoarder = 0.0f;
    float boardingBoarderAttackPerLevel = 0.0f;
    float boardingBoarderDefensePerLevel = 0.0f;
    float boardingVictimAttackPerLevel = 0.0f;
    float boardingVictimDefensePerLevel = 0.0f;
    float boardingBoarderMinDamagePerLevel = 0.0f;
    float boardingBoarderMaxDamagePerLevel = 0.0f;
    float boardingVictimDamageMult = 0.0f;
    float boardingFailMinDamagePercent = 0.0f;
    float boardingFailMaxDamagePercent = 0.0f;
    bool enforceSpellStandStill = false;
    bool usePathfinding = false;
    bool useCollision = false;
    bool pointAndClickDirectionOnly = false;
    bool checkRadar = false;
    bool useStrengthDamageBonusDynamicSkillDamage = false;
    bool useEscapePods = false;
    bool canEverChangeDirectionInstantly = false;
    bool usingStatusEffectRecentlyHurt = false;
    bool inanimatePoisonImmune = false;
    // Kept as names, not as resolved entries. Unlike fillSource, where an unmatched name shows up
    // as a null, a misspelt name here stays an ordinary string until some code looks it up.
    Array<String> lowHealthStatusEffectName;

    // ---- Covenants, diplomacy, planets and persistence ----
    int maxRecruits = 0;
    int maxInfluence = 0;
    // A lower and an upper bound from two keys. If only the minimum is written the maximum stays
    // 0, so both belong in the data together.
    int minAiCovenants = 0;
    int maxAiCovenants = 0;
    int extraCovenants = 0;
    int maxShipGuards = 0;
    int maxPlanetGuards = 0;
    int reduceFleetSizeAfterTotalShips = 0;
    int maxNumTakeTechTriesOnRaceConquer = 0;
    int foodPerFreighter = 0;
    int persistentCovenantMinEliminationsForExtinction = 0;
    float influenceMultDestroyedCovenant = 0.0f;
    float influenceMultCombatXp = 0.0f;
    float influenceMultSecretXp = 0.0f;
    float influenceMultQuestXp = 0.0f;
    float influenceMultExplorationXp = 0.0f;
    float taxPeriod = 0.0f;
    float taxMult = 0.0f;
    // This block holds one flat value per operation for rumours, propaganda, espionage and
    // sabotage. The same four operations also have arrays further down for cost, chance, time and
    // failure; a fifth operation would need entries in both places.
    float rumorNotAtPlanetCostMult = 0.0f;
    float propagandaNotAtPlanetCostMult = 0.0f;
    float espionageNotAtPlanetCostMult = 0.0f;
    float sabotageNotAtPlanetCostMult = 0.0f;
    float rumorNotAtPlanetChanceMult = 0.0f;
    float propagandaNotAtPlanetChanceMult = 0.0f;
    float espionageNotAtPlanetChanceMult = 0.0f;
    float sabotageNotAtPlanetChanceMult = 0.0f;
    float maxRumorDistance = 0.0f;
    float maxPropagandaDistance = 0.0f;
    float maxEspionageDistance = 0.0f;
    float maxSabotageDistance = 0.0f;
    float rumorMinPercentChange = 0.0f;
    float rumorMaxPercentChange = 0.0f;
    float planetResourcesTime = 0.0f;
    float planetStartingPopulation = 0.0f;
    float homePlanetStartingPopulation = 0.0f;
    float foodEatenPerPopulation = 0.0f;
    float extraFoodPopulationGrowthMult = 0.0f;
    float maxExtraPopulationGrowth = 0.0f;
    float basePopulationGrowth = 0.0f;
    float missingFoodPopulationGrowthMult = 0.0f;
    float minMissingFoodPopulationGrowth = 0.0f;
    float overPopulatedPopulationGrowth = 0.0f;
    float planetHealthMult = 0.0f;
    float planetHealthMultPerLevel = 0.0f;
    float raceShipMineralCostMult = 0.0f;
    float raceShipCreditsCostMult = 0.0f;
    float researchCreditsToTechMult = 0.0f;
    float researchSuccessChance = 0.0f;
    float researchFailureLossMult = 0.0f;
    float techWorthMult = 0.0f;
    // Start, minimum and maximum are independent keys, so nothing in the fields themselves keeps
    // the start between the other two. That has to hold in the data.
    float crewHappinessStart = 0.0f;
    float crewHappinessMin = 0.0f;
    float crewHappinessMax = 0.0f;
    float crewUnhappinessLevel = 0.0f;
    float crewLeavesLevel = 0.0f;
    float crewHappinessChangeDamage = 0.0f;
    float crewHappinessChangeKilled = 0.0f;
    float crewHappinessChangeLevelUp = 0.0f;
    float crewHappinessChangePaid = 0.0f;
    float crewHappinessPayMultAtStart = 0.0f;
    float crewHappinessPayMultAtMin = 0.0f;
    float crewHappinessPayMultAtMax = 0.0f;
    float crewHappinessDropChance = 0.0f;
    float crewHappinessDropChanceNonActive = 0.0f;
    float crewHappinessChangeNormalDrop = 0.0f;
    float crewHappinessPositiveRaceRelationsMult = 0.0f;
    float crewHappinessNegativeRaceRelationsMult = 0.0f;
    float crewHealCostMult = 0.0f;
    float planetKnowledgeValueBase = 0.0f;
    float planetKnowledgeValuePerLevel = 0.0f;
    float planetKnowledgeValuePopulationMult = 0.0f;
    float planetKnowledgeValueFoodMult = 0.0f;
    float planetKnowledgeValueMineralMult = 0.0f;
    float planetKnowledgeValueTechnologyMult = 0.0f;
    float planetKnowledgeValueMoneyMult = 0.0f;
    float planetKnowledgeValueDistanceMult = 0.0f;
    float planetKnowledgeValueOtherCovenantKnowsMult = 0.0f;
    float planetKnowledgeValueDestroyedMult = 0.0f;
    float technologyKnowledgeValueOtherCovenantKnowsMult = 0.0f;
    float mineralsPerFreighterBase = 0.0f;
    float mineralsPerFreighterPerLevel = 0.0f;
    float moneyPerCruiseLinerBase = 0.0f;
    float moneyPerCruiseLinerPerLevel = 0.0f;
    float freighterDestroyedDerelictChance = 0.0f;
    float freighterDestroyedRescueChance = 0.0f;
    float crewSameRaceHappyMult = 0.0f;
    float crewSameRaceUnhappyMult = 0.0f;
    float guardedPlanetDamageMult = 0.0f;
    float unguardedPlanetDamageMult = 0.0f;
    float maxCovenantPowerQuestRewardMult = 0.0f;
    float corruptionMult = 0.0f;
    float corruptionMultPerPlanet = 0.0f;
    float winBonusKeepCovenantAliveChance = 0.0f;
    float winBonusDestroyCovenantChance = 0.0f;
    float winBonusBuildAllianceChance = 0.0f;
    float winBonusStartWarChance = 0.0f;
    float degradePlanetAfterDestroyedChance = 0.0f;
    float ceasefireTime = 0.0f;
    float ceasefireCostBase = 0.0f;
    float ceasefireCostPerLevel = 0.0f;
    float ceasefireHateMult = 0.0f;
    float starbaseDistanceFromPlanet = 0.0f;
    float beaconDelay = 0.0f;
    float maxBeaconFleet = 0.0f;
    float persistentRelationMult = 0.0f;
    float persistentRelationMinChange = 0.0f;
    float persistentRelationMaxChange = 0.0f;
    float persistentCovenantWinPointsForMilitaryWin = 0.0f;
    float persistentCovenantWinPointsForDiplomaticWin = 0.0f;
    float persistentCovenantWinPointsForOtherWin = 0.0f;
    float persistentCovenantMaxPowerMult = 0.0f;
    float persistentMinEffect = 0.0f;
    float persistentMaxEffect = 0.0f;
    float persistentCovenantMinWinPoints = 0.0f;
    float persistentCovenantExtinctionPercent = 0.0f;
    float persistentQuestEscalationMult = 0.0f;
    float persistentQuestChanceMult = 0.0f;
    float persistentQuestMaxChanceMult = 0.0f;
    float hireSpyAllyCostMult = 0.0f;
    float hireSpyEnemyCostMult = 0.0f;
    float hireSpyPropagandaCostMult = 0.0f;
    float hireSpyEspionageCostMult = 0.0f;
    float hireSpySabotageCostMult = 0.0f;
    float hireSpyPositiveRumorCostMult = 0.0f;
    float hireSpyNegativeRumorCostMult = 0.0f;
    float ancientMaxRelation = 0.0f;
    float karmaNegativeMaxPowerMult = 0.0f;
    float karmaNegativeMinChance = 0.0f;
    float karmaNegativeMaxChance = 0.0f;
    float karmaPositiveMaxPowerMult = 0.0f;
    float karmaPositiveMinChance = 0.0f;
    float karmaPositiveMaxChance = 0.0f;
    float covenantBehindBonusFood = 0.0f;
    float covenantBehindBonusMinerals = 0.0f;
    float covenantBehindBonusTechnology = 0.0f;
    float covenantBehindBonusMoney = 0.0f;
    bool usingCovenants = false;
    bool playerCovenantHasName = false;
    bool playersShareCovenant = false;
    bool useTaxes = false;
    bool useInfluence = false;
    bool useCrystals = false;
    bool useCrystalsAsGold = false;
    bool haveSharedAdventures = false;
    bool canHaveRaids = false;
    bool havePlayerTradeRoutes = false;
    bool covenantsPayForQuests = false;
    bool playerCovenantAFullCovenant = false;
    String statusEffectAtFriendlyPlanet;
    // Position i here belongs with position i of planetChestRequiredStatusEffect, planetChestText
    // and planetChestChance. The chance list stands further down because it holds floats. Adding a
    // chest means adding one entry to each of the four, since unequal lengths empty the group.
    Array<String> planetChestName;
    // A chest without a required effect still needs its place in this list. Leaving the entry out
    // would make this list shorter than the others and drop all the chests.
    Array<String> planetChestRequiredStatusEffect;
    Array<String> planetChestText;
    // Stands alone: it is not named among the paired lists, and persistentQuestChanceMult and its
    // neighbours are single numbers and not one value per quest.
    Array<String> persistentQuest;
    // Paired by position with karmaNegativeQuestChance, the names here and the chances among the
    // float lists. Edit both in the same step so their lengths stay equal.
    Array<String> karmaNegativeQuestName;
    // Paired by position with karmaPositiveQuestChance in the same way as the negative list.
    Array<String> karmaPositiveQuestName;
    Array<float> planetChestChance;
    Array<float> karmaNegativeQuestChance;
    Array<float> karmaPositiveQuestChance;

    // ---- World, time, monsters, town life and quests ----
    int minWorldModifiers = 0;
    int maxWorldModifiers = 0;
    int earthquakeMaxGroundWeakness = 0;
    int minLevelForHigherLevelMonsters = 0;
    int townSavedReputationChange = 0;
    int maxHunger = 0;
    int happinessStartMin = 0;
    int happinessStartMax = 0;
    int localHeroMinHappiness = 0;
    int maxNumThingsLookedAtInSearches = 0;
    // The tile and grid sizes are inputs to the derived sizes and to computeLevelGeometry, which
    // expects them to be read already. Calling it earlier would work with 0.0 here. Assigning a
    // new size later leaves the derived fields at their old values.
    float tileSize = 0.0f;
    float gridSize = 0.0f;
    float gridOffset = 0.0f;
    float unitsPerFoot = 0.0f;
    float outOfLevelDistance = 0.0f;
    float outOfStarDistance = 0.0f;
    float outOfSecretLevelDistance = 0.0f;
    float realToWorldTimeFactor = 0.0f;
    float sunsetStart = 0.0f;
    float sunsetEnd = 0.0f;
    float sunriseStart = 0.0f;
    float sunriseEnd = 0.0f;
    float createGateTime = 0.0f;
    float monsterRespawnTime = 0.0f;
    float monsterRespawnTimePlayerKilled = 0.0f;
    float monsterRespawnTimeFakeGame = 0.0f;
    float respawnMinPlayerDistance = 0.0f;
    float respawnMinInhabitedPlanetDistance = 0.0f;
    float respawnTimeChangePerKill = 0.0f;
    float respawnTimeMultActivePlayerAndQuest = 0.0f;
    float respawnNearInhabitedPlanetChance = 0.0f;
    float earthquakeStepDistance = 0.0f;
    float earthquakeMaxStrength = 0.0f;
    float earthquakeInitialWeakenChance = 0.0f;
    float earthquakeFurtherWeakenChance = 0.0f;
    float undeadSpreadUprisingChance = 0.0f;
    float monsterKilledWarOnTownChance = 0.0f;
    float monsterKilledMonsterWarChance = 0.0f;
    float monsterKillMonsterUpgradeChance = 0.0f;
    float monsterKillNpcUpgradeChance = 0.0f;
    float monsterKillPlayerUpgradeChance = 0.0f;
    float obsoleteReputationPercent = 0.0f;
    float hungerPerSecond = 0.0f;
    float npcHungerPerSecond = 0.0f;
    float npcFoodCostMult = 0.0f;
    float foodOnCreditChance = 0.0f;
    float reputationToHappinessMult = 0.0f;
    float npcStartingMoneyMinMult = 0.0f;
    float npcStartingMoneyMaxMult = 0.0f;
    float npcStartingMoneyDebtChance = 0.0f;
    float defaultNpcReputation = 0.0f;
    float reputationStartSpouseMin = 0.0f;
    float reputationStartSpouseMax = 0.0f;
    float reputationToNpcReputationMult = 0.0f;
    float reputationFight = 0.0f;
    float reputationFightToDeath = 0.0f;
    float minHealthToStartFight = 0.0f;
    float maxHealthToStopFight = 0.0f;
    float happinessFightMult = 0.0f;
    float fightHappinessChangeMult = 0.0f;
    float fightReputationChangeMult = 0.0f;
    float fightVictimReputationChange = 0.0f;
    float fightOthersReputationChange = 0.0f;
    float fightKillOthersReputationChange = 0.0f;
    float roommateSpouseChance = 0.0f;
    float npcKilledHappinessChangeFamily = 0.0f;
    float npcKilledHappinessChangeInView = 0.0f;
    float npcKilledHappinessChangeFriendsMult = 0.0f;
    float npcSuccessfullKillHappinessChange = 0.0f;
    float npcLeftTownHappinessChangeFamily = 0.0f;
    float npcLeftTownHappinessChangeFriendsMult = 0.0f;
    float npcInViewDistance = 0.0f;
    // The reputation thresholds from here to maxReputationForDislike are separate keys with no
    // order imposed on them by the type. Code that tests them one after another depends on the
    // data listing them in a consistent order of value.
    float minReputationForMarriage = 0.0f;
    float minReputationForHappyMarriage = 0.0f;
    float minReputationForSuitor = 0.0f;
    float minReputationForGoodFriends = 0.0f;
    float minReputationForFriends = 0.0f;
    float maxReputationForDivorce = 0.0f;
    float maxReputationForHate = 0.0f;
    float maxReputationForDislike = 0.0f;
    float giftHappinessChange = 0.0f;
    float giftMoneyChangeMult = 0.0f;
    float banishReputationLevel = 0.0f;
    float banishVotePercent = 0.0f;
    float banishHappinessChange = 0.0f;
    float renegadeHappiness = 0.0f;
    float drunkFightChange = 0.0f;
    float positiveReputationMult = 0.0f;
    float negativeReputationMult = 0.0f;
    float positiveHappinessMult = 0.0f;
    float negativeHappinessMult = 0.0f;
    float lotteryChance = 0.0f;
    float lotteryHappinessChange = 0.0f;
    float donationMult = 0.0f;
    float randomPlayerOptionChance = 0.0f;
    float safeZoneDistance = 0.0f;
    float nextToDistance = 0.0f;
    float nextToDistanceForItems = 0.0f;
    float maxDistanceThreateningMonster = 0.0f;
    float deliveryNeededItemChance = 0.0f;
    float closeEnoughDistance = 0.0f;
    float minDistanceBetweenPlanets = 0.0f;
    float minDistanceBetweenStars = 0.0f;
    float maxDistanceBetweenStars = 0.0f;
    float binaryStarSystemChance = 0.0f;
    float trinaryStarSystemChance = 0.0f;
    float nebulaChance = 0.0f;
    float chanceToDeliveryIfPlayerHasQuest = 0.0f;
    float personalGiftChanceFromRewardedQuest = 0.0f;
    float partiallySettledSectorPercent = 0.0f;
    float settledSectorPercent = 0.0f;
    float levelModifierChance = 0.0f;
    float aiActivatesWorldChance = 0.0f;
    float questPerLevelDistanceXpBonus = 0.0f;
    float questPerLevelDistanceMoneyBonus = 0.0f;
    float questPerLevelDistanceRelationBonus = 0.0f;
    float alternativeWeightBase = 0.0f;
    float alternativeWeightPerLevel = 0.0f;
    float raceToRaceQuestMoneyRewardMult = 0.0f;
    bool useLevelStartPosition = false;
    bool spawnConnectingGates = false;
    bool levelUpOnDungeonDepth = false;
    bool clearKeysOnDungeonDepth = false;
    bool townAlwaysActive = false;
    bool startingLevelOnGalaxyEdge = false;
    bool townIsFirstLevel = false;
    bool canAlwaysSeeInSameLevel = false;
    bool spawnGatesInAllNormalLevels = false;
    bool shouldAlwaysRespawn = false;
    bool eachCovenantStartsWithAQuest = false;
    bool considerUnacceptedTimedQuests = false;
    bool questLevelIsBasedOnPlayersLevel = false;
    Vector2 startPosition;
    // This list and the two below share a prefix and describe hazards by position, but they are
    // not named among the lists that are emptied together. Stay within the shortest of the three
    // when indexing them side by side.
    Array<String> earthquakeWeaknessHazardName;
    Array<float> earthquakeWeaknessHazardChance;
    Array<int> earthquakeWeaknessHazardLevel;

    // ---- Interface, presentation and network ----
    int lowHealthSoundWarningLevel = 0;
    // 0 is what an absent key gives and also a possible index, so the value alone cannot tell
    // whether a slot was configured.
    int rightClickSkillSlotIndex = 0;
    // Holds 0 to 255 only. A plain conversion of a larger number keeps just the low eight bits, so
    // 300 would become 44 without any message. outOfLevelMapColor has the same range.
    uint8_t unexploredMapColor = 0;
    uint8_t outOfLevelMapColor = 0;
    float damageEventSpeed = 0.0f;
    float damageEventMaxTime = 0.0f;
    float relationEventMaxTime = 0.0f;
    float damageEventFadeTime = 0.0f;
    float maxSelectedEntityDistance = 0.0f;
    float overHeadIconSize = 0.0f;
    float overHeadIconAlpha = 0.0f;
    float useHintFadeInSpeed = 0.0f;
    float useHintFadeOutSpeed = 0.0f;
    float useHintSize = 0.0f;
    float minSelectionSize = 0.0f;
    float onScreenDistance = 0.0f;
    float entitySendDistX = 0.0f;
    float entitySendDistY = 0.0f;
    float specialHitScreenShakeStrength = 0.0f;
    float specialHitScreenShakeTime = 0.0f;
    float specialHitDamagePercent = 0.0f;
    float earthquakeScreenShakeStrength = 0.0f;
    float earthquakeScreenShakeTime = 0.0f;
    float screenShakeEarthquakeMax = 0.0f;
    float earthquakeScreenShakeStrengthDistMult = 0.0f;
    float earthquakeScreenShakeTimeDistMult = 0.0f;
    float playerBaseLightIntensity = 0.0f;
    float minTimerBarTime = 0.0f;
    float clientTurnSpeed = 0.0f;
    float clientTurnSpeedThreshold = 0.0f;
    float clientFastTurnSpeed = 0.0f;
    float screenShakeControllerLeftMult = 0.0f;
    float screenShakeControllerRightMult = 0.0f;
    bool autoTarget = false;
    bool autoAttack = false;
    bool showItemRarities = false;
    bool showLineOfSight = false;
    bool showSelectedEntityIcon = false;
    bool showInGameDescriptions = false;
    bool rightClickSelectsOnly = false;
    bool showSkillDetails = false;
    bool showStatusEffectDetails = false;
    bool showItemDetails = false;
    bool eitherButtonToUseItem = false;
    bool sendOnlyChatMessages = false;
    // rightClickSelectsOnly, rightClickSelects and rightClickUsesSkill are independent flags and
    // not one setting with three values. More than one can be true at once, and which one wins is
    // decided by the code that tests them.
    bool rightClickSelects = false;
    bool rightClickUsesSkill = false;
    bool useDpsForSkills = false;
    bool displayHistory = false;
    bool enemySpecificCombatEvents = false;
    bool displayEgoText = false;
    bool showCovenantLocations = false;
    bool showQuestLevelIndex = false;
    bool use3dLighting = false;
    bool showTrapPerceptionInfo = false;
    bool showTrapDisarmInfo = false;
    bool showUniqueItemBaseName = false;
    String modelNameLevelUp;
    Vector2 drawDistance;
    Array<Vector2> useHintOffset;
    // No initialiser here, so its state before reading is whatever Color's default constructor
    // gives.
    Color playerLightColor;

    // ---- Derived while reading ----
    int levelCap = 0;              // the highest level reached in play (100)
    // Indexed by the level itself, hence the extra entry: a maxLevel of 50 gives 51 entries,
    // indexes 0 to 50. Check a level against maxLevel or the list length, not against levelCap,
    // which is a separate limit. With a null entry nothing is built and the list has no entry 0
    // either.
    Array<float> xpMultEachLevel;  // maxLevel + 1 entries; entry 0 is 1.0
    // Indexed by reputation level, 0 to maxReputationLevel inclusive. It follows
    // maxReputationLevel and not maxLevel, so a character level must not be used as the index.
    Array<float> reputationMultEachLevel; // maxReputationLevel + 1 entries
    // Test this field and not the raw flag, whose sense is the opposite. It becomes true through
    // reading an entry, including one that lacks the key.
    bool abandonXpPenalty = false; // not "SkipAbandonXpPenalty"
    // Derived from the sizes read above and not read from keys of their own, as are the grid
    // fields that follow. To change them, change the source key and read again.
    float tileWidth = 0.0f;
    float tileHeight = 0.0f;
    float gridWidth = 0.0f;
    float gridHeight = 0.0f;
    float inverseGridSize = 0.0f;
    float halfGridWidth = 0.0f;
    float halfGridHeight = 0.0f;
    float gridOffsetX = 0.0f;
    float gridOffsetY = 0.0f;
    int startTileX = 0;
    int startTileY = 0;

    // ---- Level geometry (computeLevelGeometry) ----
    int levelTileWidth = 0;  // "LevelTileWidth": a level's size in tiles
    int levelTileHeight = 0; // "LevelTileHeight"
    // Counts grid cells while levelTileWidth counts tiles. Both are plain integers, so the
    // compiler will not notice when one is passed for the other.
    int levelGridWidth = 0;  // in grid cells
    int levelGridHeight = 0;
    float levelHalfSize[2] = {0.0f, 0.0f};
    int blockTileWidth = 0;  // "BlockTileWidth": an area block's size in tiles
    int blockTileHeight = 0; // "BlockTileHeight"
    int blockGridWidth = 0;
    int blockGridHeight = 0;
    // Comes from dividing the level size by the block size: a level 96 tiles wide with blocks 24
    // tiles wide has 4 blocks across. It stays 0 when computeLevelGeometry fails, so loops over
    // blocks do nothing and code that divides by it must not run.
    int blocksPerLevelX = 0;
    int blocksPerLevelY = 0;
    // The count for the whole level, so 4 blocks across and 3 down make 12. It is 0 after a failed
    // computation, like the two counts it rests on.
    int blocksPerLevel = 0;
    // From here on the sizes are float lengths, not the integer counts of tiles, cells and blocks
    // above. An integer count converts to float silently, so look at the name when comparing with
    // a position.
    float levelWidth = 0.0f;
    float levelHeight = 0.0f;
    float blockWidth = 0.0f;
    float blockHeight = 0.0f;
    float halfLevelWidth = 0.0f;
    float halfLevelHeight = 0.0f;
    // An integer, so the tile size should be a whole multiple of the grid size. Tiles of 32 with
    // cells of 16 give 2, but tiles of 40 would need 2.5, which cannot be held here.
    int gridCellsPerTile = 0;

    // ---- Key families ----
    // Progression and score
    int maxBaseAttribute[TunedAttributeCount] = {};          // "Max" + BaseStrength .. BaseCaptain
    // The array's length follows the enumeration, so a new rarity gets its own slot automatically,
    // filled with 0 until the data contain its key. The value name becomes part of the key, so
    // renaming it means renaming the keys in the data.
    float xpMultMonster[MonsterRarityCount] = {};             // "XpMultMonster" + rarity
    // Shares its index with the experience, fear and legend arrays around it: one rarity value
    // selects the matching entry in each of the four.
    float scoreMultMonster[MonsterRarityCount] = {};          // "ScoreMultMonster" + rarity
    float fearChangeMonsterKilled[MonsterRarityCount] = {};   // "FearChangeMonsterKilled" + rarity
    float legendChangeMonsterKilled[MonsterRarityCount] = {}; // "LegendChangeMonsterKilled" + rarity
    // Items
    float valueEachPoint[ItemStatCount] = {};                // "ValueEachPoint" + item statistic
    // In the item families the rarity stands in the middle of the key. A value named Rare would be
    // looked up as "ItemRareTimeOnGroundMult", so the prefix and suffix have to be joined around
    // the name and not just put before it.
    float itemTimeOnGroundMult[ItemRarityCount] = {};         // "Item" + rarity + "TimeOnGroundMult"
    int itemRandomMagicModifiers[ItemRarityCount] = {};       // "Item" + rarity + "RandomMagicModifiers"
    // A rarity with no key gets 0.0, not 1.0, so damage multiplied by it would vanish. Each rarity
    // in use needs its key written, even when the factor is 1.
    float itemDamageMult[ItemRarityCount] = {};               // "Item" + rarity + "DamageMult"
    float itemArmorMult[ItemRarityCount] = {};                // "Item" + rarity + "ArmorMult"
    float balanceBase[ItemRequirementCount] = {};             // "Balance" + requirement + "Base"
    // Uses the same requirement index as balanceBase, so the base and the increase for one
    // requirement sit at the same position in the two arrays.
    float balancePerLevel[ItemRequirementCount] = {};         // "Balance" + requirement + "PerLevel"
    // "BalanceArmorPiecePercent" + item type, written in percent, held as a fraction
    float balanceArmorPiecePercent[TunedArmorPieceCount] = {};
    // Combat
    float directDamagePercent[DamageTypeCount] = {};          // "DirectDamagePercent" + damage type
    // A conversion from percent to fraction is stated only for balanceArmorPiecePercent. Check the
    // scale in the data before combining the percent families with each other.
    float damageOverTimePercent[DamageTypeCount] = {};        // "DamageOverTimePercent" + damage type
    // The shield, plating and structure arrays are three separate families over the same damage
    // types. A new damage type needs a key in each, or it counts as 0.0 against the target that
    // was left out.
    float damageAgainstShields[DamageTypeCount] = {};         // "DamageAgainstShields" + damage type
    float damageAgainstArmorPlating[DamageTypeCount] = {};    // "DamageAgainstArmorPlating" + damage type
    float damageAgainstStructure[DamageTypeCount] = {};       // "DamageAgainstStructure" + damage type
    float dynamicStatBase[DynamicCharacterStatCount] = {};    // "DynamicStatBase" + dynamic statistic
    // Covenants and espionage
    TradeRouteTuning tradeRoutes[TradeRouteCount];            // "TradeRoute" + size + field
    // Indexed by the covenant difficulty level, not by WorldDifficultyLevel, although the key
    // begins with "Difficulty" like the world arrays below. The two enumerations have their own
    // counts, so an index from the wrong one can pick another level's value or run past the end.
    float difficultyTimeMult[CovenantDifficultyLevelCount] = {}; // "DifficultyTimeMult" + level
    float covenantPowerMult[CovenantPowerCount] = {};         // "CovenantPowerMult" + power
    float rumorCostPerLevel[RumorPlanningCount] = {};         // "RumorCostPerLevel" + planning
    // Read like the rumour costs, with "PropagandaCostPerLevel" as the prefix. The planning
    // enumeration is named after rumours but serves all four operations, so the same index works
    // in the cost, chance and time arrays.
    float propagandaCostPerLevel[RumorPlanningCount] = {};
    float espionageCostPerLevel[RumorPlanningCount] = {};
    float sabotageCostPerLevel[RumorPlanningCount] = {};
    float rumorChance[RumorPlanningCount] = {};               // "RumorChance" + planning
    float propagandaChance[RumorPlanningCount] = {};
    float espionageChance[RumorPlanningCount] = {};
    float sabotageChance[RumorPlanningCount] = {};
    float rumorTime[RumorPlanningCount] = {};                 // "RumorTime" + planning
    float propagandaTime[RumorPlanningCount] = {};
    float espionageTime[RumorPlanningCount] = {};
    float sabotageTime[RumorPlanningCount] = {};
    // Indexed by the kind of failure and not by planning, unlike the cost, chance and time arrays
    // above. The index used for those must not be carried over to the failure arrays.
    float rumorFailureChance[RumorFailureTypeCount] = {};     // "RumorFailureChance" + failure
    float propagandaFailureChance[RumorFailureTypeCount] = {};
    float espionageFailureChance[RumorFailureTypeCount] = {};
    float sabotageFailureChance[RumorFailureTypeCount] = {};
    // World difficulty levels
    int difficultyMonsterLevelStart[WorldDifficultyLevelCount] = {}; // "DifficultyMonsterLevelStart" + level
    // Filled from "DifficultyMonsterLevelEnd" + level and used with the start array at the same
    // index. The two ends are separate keys, so a level that has only its start written ends at 0.
    int difficultyMonsterLevelEnd[WorldDifficultyLevelCount] = {};
    // Holds a change and not a total, so the 0 of an absent key is neutral here. That differs from
    // the multiplier arrays below, where 0 is not neutral.
    int difficultyLivesChange[WorldDifficultyLevelCount] = {};
    // Each of the multiplier arrays from here to difficultyMoveSpeedMult needs a key for each
    // world difficulty level. A level left out reads 0.0, which wipes out the value it multiplies.
    float difficultyArmorMult[WorldDifficultyLevelCount] = {};
    float difficultyDefenseMult[WorldDifficultyLevelCount] = {};
    float difficultyAttackMult[WorldDifficultyLevelCount] = {};
    float difficultyHealthMult[WorldDifficultyLevelCount] = {};
    float difficultyDamageMult[WorldDifficultyLevelCount] = {};
    float difficultyResistanceMult[WorldDifficultyLevelCount] = {};
    float difficultyMoveSpeedMult[WorldDifficultyLevelCount] = {};
    // Presentation
    String itemColor[ItemRarityCount];                        // "Item" + rarity + "Color": markup code
    // Comes from the same key as itemColor, kept in a second form for code that needs a number
    // instead of markup. 0 is also the value of an unset slot, so it cannot show whether the key
    // was there.
    int itemColorType[ItemRarityCount] = {};                  // the same colour's palette index
    // Kept as markup only; there is no palette index beside it as there is for items. The string
    // is empty when the key is absent.
    String monsterColor[MonsterRarityCount];                  // "Monster" + rarity + "Color": markup code
    String attackSound[AttackSoundTypeCount];                 // "AttackSound" + hit kind
    // Shares its index with attackSound, so one hit kind selects both the sound and the effect.
    // combatElementalEffect below is indexed by damage type instead.
    String combatEffect[AttackSoundTypeCount];                // "CombatEffect" + hit kind
    String combatElementalEffect[DamageTypeCount];            // "CombatElementalEffect" + damage type
    int treatyColor[CovenantTreatyCount] = {};                // "TreatyColor" + treaty: palette index
    int tradeRouteColor[TradeRouteCount] = {};                // "TradeRouteColor" + size: palette index
    // "Font" + font type: "Fonts/<name>.fnt", or empty when the key is absent
    Array<String> fontNames;

    // ---- Paired lists (emptied together when their lengths differ) ----
    Array<DatabaseEntry*> fillSource;  // "FillSource"; null for a name that matches no entry
    Array<DatabaseEntry*> fillTarget;  // "FillTarget"; null likewise
    // fillRemoveChance ("FillRemoveChance") is listed with the item keys
    Array<int> fillTargetItemLevel;    // "ItemLevel" of each fill target (0 for a null one)
    // planetChestName, planetChestRequiredStatusEffect, planetChestText,
    // planetChestChance and the karma quest lists are listed with the
    // covenant keys.

    // ---- Definition lists (owned) ----
    DefinitionList<PlanetType> planetTypes;
    DefinitionList<QuestDefinition> questDefinitions;
    // Belongs to the current contents of questDefinitions and is 0.0 while that list is empty.
    // Adding, removing or reweighting a definition leaves the sum stale unless it is worked out
    // again. Three chances of 1, 2 and 5 would give 8, not a value scaled to 1.
    float totalRandomQuestChance = 0.0f; // sums over questDefinitions
    float totalRandomEventChance = 0.0f;
    // The one list built to ignore case in names; the others take DefinitionList's default. The
    // braces are needed because a default member initialiser cannot use parentheses. Two
    // personalities whose names differ only in case count as the same name here.
    DefinitionList<Personality> personalities{NameCase::IgnoreCase};
    // The sum over personalities, with the same duty as the quest totals: it must be rebuilt
    // whenever that list changes.
    float totalPersonalitySpawnChance = 0.0f;
    DefinitionList<Activity> activities;
    DefinitionList<Crime> crimes;
    DefinitionList<BackgroundDefinition> backgrounds;
    DefinitionList<MagicModifier> magicModifiers;
    DefinitionList<Formation> formations;

  private:
    // Has to come before the steps that use its results: the per-level lists take their lengths
    // from maxLevel and maxReputationLevel, and computeLevelGeometry takes the tile and grid
    // sizes. Run later, those would be built from zeros.
    void readPlainKeys(DatabaseEntry* entry);
    void readLevelLists(DatabaseEntry* entry);
    // Builds its keys from the enumeration name tables, which is why fillGameEnumNames must have
    // run. With empty names the keys would match nothing meant for them, and the arrays would stay
    // 0 without readGameSystem reporting a failure.
    void readFamilies(DatabaseEntry* entry);
    void readPresentation(DatabaseEntry* entry);
    // Lengths can only be compared once all lists of a group have been read. A new list that joins
    // a group has to be included in that comparison and in the emptying, or its positions can
    // drift from the others.
    void readPairedLists(DatabaseEntry* entry);
    // Takes no entry, unlike the readers above, so it does not depend on one being passed in. It
    // creates the records the destructor later deletes, and the chance totals have to match the
    // lists it leaves behind.
    void buildDefinitionLists();
};
