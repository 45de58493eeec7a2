/*
 * Loads the tuning values of one GameSystem database entry into a GameSystemTuning, and builds the
 * definition lists of quests, personalities, planet types and the like from the whole database.
 * readGameSystem runs the steps in a fixed order, because later ones use what earlier ones stored:
 * the plain keys give the level counts that size the per-level lists and the tile and grid sizes
 * that the level geometry needs. Simple keys and families of keys are described by tables, so most
 * of the loading is a walk over rows. Unusable level geometry is logged and reported through the
 * result, but the remaining steps still run.
 */
#include "rules/GameSystemTuning.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "assets/Database.h"
#include "assets/EntryFields.h"
#include "core/FileSystem.h"
#include "core/LogSystem.h"
#include "core/Tokenizer.h"
#include "rules/Activity.h"
#include "rules/BackgroundDefinition.h"
#include "rules/Crime.h"
#include "rules/Formation.h"
#include "rules/MagicModifier.h"
#include "rules/Personality.h"
#include "rules/PlanetType.h"
#include "rules/QuestDefinition.h"

namespace {

// ---- Plain keys: one row per key, the field it fills ----

// The level counts size the per-level lists; no real pack comes near.
constexpr IntRange levelCountRange{0, 10000, OutOfRange::Clamp};
// Level and block sizes in tiles, and grid cells per tile: their products
// size level grids and stay far inside int. Non-positive sizes pass through
// to the geometry check, which names them all.
constexpr IntRange levelTilesRange{INT_MIN, 4096, OutOfRange::Refuse};
// Together with the limit of 4096 tiles this bounds one side of a level grid at 4096 * 1024 =
// 4194304 cells, which fits an int with plenty of room. Raise either limit only after checking the
// multiplications at the end of computeLevelGeometry.
constexpr int maxGridCellsPerTile = 1024;

// floor(value), or 0 with a warning when value cannot be an int.
int floorToTile(double value, const char* what)
{
    // Receives the converted number. It is returned only after the conversion has reported
    // success, so a failed one can't leak a half-written value.
    int tile = 0;
    // Floors before converting because a plain cast rounds towards zero: -0.2 must become tile -1,
    // while a cast would give 0 and merge it with the tile on the other side of the origin. 63.7
    // becomes 63.
    if (floatToIntChecked(std::floor(value), tile))
        return tile;
    // Logs the value as it came in, before flooring, together with the coordinate's label, so the
    // faulty setting can be found in the data.
    logWarning(formatString("GameSystem: %s %g is not a tile; using 0\n", what, value));
    return 0;
}

// Each row ties a key in the data to the member it fills, and readPlainKeys hands the whole table
// to readEntryFields. A new plain setting needs a member and a row here; the key text must match
// the data exactly, since nothing else links the two. MaxLevel and MaxReputationLevel carry a
// range because they later size lists. Keys that need a joint check, such as the level and block
// sizes, the fill pairs and the chest lists, are read by their own methods instead.
const EntryField<GameSystemTuning> tuningFields[] = {
    field::integer("MaxLevel", &GameSystemTuning::maxLevel, 0, levelCountRange),
    field::integer("MaxXpLevelDiff", &GameSystemTuning::maxXpLevelDiff),
    field::integer("MaxReputationLevel", &GameSystemTuning::maxReputationLevel, 0, levelCountRange),
    field::integer("BaseSkillPointsPerLevel", &GameSystemTuning::baseSkillPointsPerLevel),
    field::integer("LevelsBetweenSkillPointRaises", &GameSystemTuning::levelsBetweenSkillPointRaises),
    field::integer("SkillPointRaise", &GameSystemTuning::skillPointRaise),
    field::integer("StartingSkillPoints", &GameSystemTuning::startingSkillPoints),
    field::integer("AttributePointsPerLevel", &GameSystemTuning::attributePointsPerLevel),
    field::integer("ScoreForSecret", &GameSystemTuning::scoreForSecret),
    field::integer("ScoreForSuperSecret", &GameSystemTuning::scoreForSuperSecret),
    field::integer("BronzeTrophyPoints", &GameSystemTuning::bronzeTrophyPoints),
    field::integer("SilverTrophyPoints", &GameSystemTuning::silverTrophyPoints),
    field::integer("GoldTrophyPoints", &GameSystemTuning::goldTrophyPoints),
    field::integer("BonusFirstBloodScore", &GameSystemTuning::bonusFirstBloodScore),
    field::integer("BonusNoLivesLeftScore", &GameSystemTuning::bonusNoLivesLeftScore),
    field::integer("BonusBigPainScore", &GameSystemTuning::bonusBigPainScore),
    field::integer("BonusBigPainDamage", &GameSystemTuning::bonusBigPainDamage),
    field::integer("BonusOverkillScore", &GameSystemTuning::bonusOverkillScore),
    field::integer("BonusKillingSpreeScore", &GameSystemTuning::bonusKillingSpreeScore),
    field::integer("BonusKillingSpreeCount", &GameSystemTuning::bonusKillingSpreeCount),
    field::integer("BonusSpecificKillingSpreeScore", &GameSystemTuning::bonusSpecificKillingSpreeScore),
    field::integer("BonusSpecificKillingSpreeCount", &GameSystemTuning::bonusSpecificKillingSpreeCount),
    field::integer("BonusCourageSpreeScore", &GameSystemTuning::bonusCourageSpreeScore),
    field::integer("BonusCourageSpreeHealth", &GameSystemTuning::bonusCourageSpreeHealth),
    field::integer("BonusObjectKillingSpreeScore", &GameSystemTuning::bonusObjectKillingSpreeScore),
    field::integer("BonusObjectKillingSpreeCount", &GameSystemTuning::bonusObjectKillingSpreeCount),
    field::integer("BonusMassacreScore", &GameSystemTuning::bonusMassacreScore),
    field::integer("BonusMassacreCount", &GameSystemTuning::bonusMassacreCount),
    field::integer("BonusCloseCallScore", &GameSystemTuning::bonusCloseCallScore),
    field::integer("BonusCloseCallMinHealth", &GameSystemTuning::bonusCloseCallMinHealth),
    field::integer("BonusCloseCallMaxHealth", &GameSystemTuning::bonusCloseCallMaxHealth),
    field::integer("BonusNearDeathScore", &GameSystemTuning::bonusNearDeathScore),
    field::integer("BonusNearDeathMinHealth", &GameSystemTuning::bonusNearDeathMinHealth),
    field::integer("BonusNearDeathMaxHealth", &GameSystemTuning::bonusNearDeathMaxHealth),
    field::integer("ParsedCharacterLevelShift", &GameSystemTuning::parsedCharacterLevelShift),
    field::integer("SemiHardcorePenalty", &GameSystemTuning::semiHardcorePenalty),
    field::integer("MaxMoney", &GameSystemTuning::maxMoney),
    field::integer("CopperToSilverConversion", &GameSystemTuning::copperToSilverConversion),
    field::integer("SilverToGoldConversion", &GameSystemTuning::silverToGoldConversion),
    field::integer("MinSellPercentPrice", &GameSystemTuning::minSellPercentPrice),
    field::integer("BookshelfSize", &GameSystemTuning::bookshelfSize),
    field::integer("BonusChestGoodDepth", &GameSystemTuning::bonusChestGoodDepth),
    field::integer("BonusChestGreatDepth", &GameSystemTuning::bonusChestGreatDepth),
    field::integer("RewardChestLevelBonus", &GameSystemTuning::rewardChestLevelBonus),
    field::integer("InventorySize", &GameSystemTuning::inventorySize),
    field::integer("InventoryPowerupsStart", &GameSystemTuning::inventoryPowerupsStart),
    field::integer("InventoryNumPowerups", &GameSystemTuning::inventoryNumPowerups),
    field::integer("InventoryKeysStart", &GameSystemTuning::inventoryKeysStart),
    field::integer("InventoryNumKeys", &GameSystemTuning::inventoryNumKeys),
    field::integer("InventoryTempSlot", &GameSystemTuning::inventoryTempSlot),
    field::integer("ReducePowerLoadMin", &GameSystemTuning::reducePowerLoadMin),
    field::integer("CustomOrderVendorLevelBoost", &GameSystemTuning::customOrderVendorLevelBoost),
    field::integer("TradingPostExtraMagicChance", &GameSystemTuning::tradingPostExtraMagicChance),
    field::integer("BaseThrust", &GameSystemTuning::baseThrust),
    field::integer("BaseMaxPowerLoad", &GameSystemTuning::baseMaxPowerLoad),
    field::integer("PowerOverloadMaxPenalties", &GameSystemTuning::powerOverloadMaxPenalties),
    field::integer("BaseRadar", &GameSystemTuning::baseRadar),
    field::integer("EscapePodWeight", &GameSystemTuning::escapePodWeight),
    field::integer("BoardingExtraLoot", &GameSystemTuning::boardingExtraLoot),
    field::integer("BoardingExtraLootItemsChance", &GameSystemTuning::boardingExtraLootItemsChance),
    field::integer("MaxRecruits", &GameSystemTuning::maxRecruits),
    field::integer("MaxInfluence", &GameSystemTuning::maxInfluence),
    field::integer("MinAiCovenants", &GameSystemTuning::minAiCovenants),
    field::integer("MaxAiCovenants", &GameSystemTuning::maxAiCovenants),
    field::integer("ExtraCovenants", &GameSystemTuning::extraCovenants),
    field::integer("MaxShipGuards", &GameSystemTuning::maxShipGuards),
    field::integer("MaxPlanetGuards", &GameSystemTuning::maxPlanetGuards),
    field::integer("ReduceFleetSizeAfterTotalShips", &GameSystemTuning::reduceFleetSizeAfterTotalShips),
    field::integer("MaxNumTakeTechTriesOnRaceConquer", &GameSystemTuning::maxNumTakeTechTriesOnRaceConquer),
    field::integer("FoodPerFreighter", &GameSystemTuning::foodPerFreighter),
    field::integer("PersistentCovenantMinEliminationsForExtinction", &GameSystemTuning::persistentCovenantMinEliminationsForExtinction),
    field::integer("MinWorldModifiers", &GameSystemTuning::minWorldModifiers),
    field::integer("MaxWorldModifiers", &GameSystemTuning::maxWorldModifiers),
    field::integer("EarthquakeMaxGroundWeakness", &GameSystemTuning::earthquakeMaxGroundWeakness),
    field::integer("MinLevelForHigherLevelMonsters", &GameSystemTuning::minLevelForHigherLevelMonsters),
    field::integer("TownSavedReputationChange", &GameSystemTuning::townSavedReputationChange),
    field::integer("MaxHunger", &GameSystemTuning::maxHunger),
    field::integer("HappinessStartMin", &GameSystemTuning::happinessStartMin),
    field::integer("HappinessStartMax", &GameSystemTuning::happinessStartMax),
    field::integer("LocalHeroMinHappiness", &GameSystemTuning::localHeroMinHappiness),
    field::integer("MaxNumThingsLookedAtInSearches", &GameSystemTuning::maxNumThingsLookedAtInSearches),
    field::integer("LowHealthSoundWarningLevel", &GameSystemTuning::lowHealthSoundWarningLevel),
    field::integer("RightClickSkillSlotIndex", &GameSystemTuning::rightClickSkillSlotIndex),
    field::real("BaseXpNeededEachLevel", &GameSystemTuning::baseXpNeededEachLevel),
    field::real("EasyGoalEachLevel", &GameSystemTuning::easyGoalEachLevel),
    field::real("HardGoalEachLevel", &GameSystemTuning::hardGoalEachLevel),
    field::real("BaseReputationNeededEachLevel", &GameSystemTuning::baseReputationNeededEachLevel),
    field::real("XpBonusWeakRecruits", &GameSystemTuning::xpBonusWeakRecruits),
    field::real("LevelDiscoveryXpMult", &GameSystemTuning::levelDiscoveryXpMult),
    field::real("PlanetDiscoveryXpMult", &GameSystemTuning::planetDiscoveryXpMult),
    field::real("SecretDiscoveryXpMult", &GameSystemTuning::secretDiscoveryXpMult),
    field::real("PickLockXpMult", &GameSystemTuning::pickLockXpMult),
    field::real("DisarmedTrapXpMult", &GameSystemTuning::disarmedTrapXpMult),
    field::real("LevelClearedXpMult", &GameSystemTuning::levelClearedXpMult),
    field::real("LegendWinXpMult", &GameSystemTuning::legendWinXpMult),
    field::real("EconomicPointsNeededForWin", &GameSystemTuning::economicPointsNeededForWin),
    field::real("EconomicPointsNeededForLoss", &GameSystemTuning::economicPointsNeededForLoss),
    field::real("FearPointsNeededForWin", &GameSystemTuning::fearPointsNeededForWin),
    field::real("LegendPointsNeededForWin", &GameSystemTuning::legendPointsNeededForWin),
    field::real("EconomicPointsMult", &GameSystemTuning::economicPointsMult),
    field::real("EconomicWinRewardMult", &GameSystemTuning::economicWinRewardMult),
    field::real("KillAllMonstersScoreMult", &GameSystemTuning::killAllMonstersScoreMult),
    field::real("FoundAllSecretsScoreMult", &GameSystemTuning::foundAllSecretsScoreMult),
    field::real("BonusOverkillDamageMult", &GameSystemTuning::bonusOverkillDamageMult),
    field::real("BonusKillingSpreeTime", &GameSystemTuning::bonusKillingSpreeTime),
    field::real("BonusSpecificKillingSpreeTime", &GameSystemTuning::bonusSpecificKillingSpreeTime),
    field::real("BonusObjectKillingSpreeTime", &GameSystemTuning::bonusObjectKillingSpreeTime),
    field::real("BonusMassacreTime", &GameSystemTuning::bonusMassacreTime),
    field::real("MonsterHealthIncreasePerExtraPlayer", &GameSystemTuning::monsterHealthIncreasePerExtraPlayer),
    field::real("ExtraItemsPerExtraPlayer", &GameSystemTuning::extraItemsPerExtraPlayer),
    field::real("WinConfirmTime", &GameSystemTuning::winConfirmTime),
    field::real("EventTimeMultPerPlayer", &GameSystemTuning::eventTimeMultPerPlayer),
    field::real("ScoreMultCursedMode", &GameSystemTuning::scoreMultCursedMode),
    field::real("ScoreMultEgoMode", &GameSystemTuning::scoreMultEgoMode),
    field::real("ScoreMultUnluckyMode", &GameSystemTuning::scoreMultUnluckyMode),
    field::real("ScoreMultPovertyMode", &GameSystemTuning::scoreMultPovertyMode),
    field::real("ScoreMultHonorableDeathMode", &GameSystemTuning::scoreMultHonorableDeathMode),
    field::real("ScoreMultFragileMode", &GameSystemTuning::scoreMultFragileMode),
    field::real("ScoreMultClumsyMode", &GameSystemTuning::scoreMultClumsyMode),
    field::real("ScoreMultPermanentlyLostMode", &GameSystemTuning::scoreMultPermanentlyLostMode),
    field::real("ScoreMultPrimaDonnaMode", &GameSystemTuning::scoreMultPrimaDonnaMode),
    field::real("ScoreMultHungerMode", &GameSystemTuning::scoreMultHungerMode),
    field::real("LoseTime", &GameSystemTuning::loseTime),
    field::real("FearChangePlanetDestroyed", &GameSystemTuning::fearChangePlanetDestroyed),
    field::real("FearChangeHomePlanetDestroyed", &GameSystemTuning::fearChangeHomePlanetDestroyed),
    field::real("FearChangeCovenantMemberKilled", &GameSystemTuning::fearChangeCovenantMemberKilled),
    field::real("FearChangePlayerResurrected", &GameSystemTuning::fearChangePlayerResurrected),
    field::real("FearChangeDoomsdayWeaponUsed", &GameSystemTuning::fearChangeDoomsdayWeaponUsed),
    field::real("FearChangeDestroyedRace", &GameSystemTuning::fearChangeDestroyedRace),
    field::real("LegendChangeDoomsdayWeaponUsed", &GameSystemTuning::legendChangeDoomsdayWeaponUsed),
    field::real("LegendChangeDestroyedRace", &GameSystemTuning::legendChangeDestroyedRace),
    field::real("LegendChangePlanetDiscovered", &GameSystemTuning::legendChangePlanetDiscovered),
    field::real("LegendChangeSecretFound", &GameSystemTuning::legendChangeSecretFound),
    field::real("LegendChangeGateDiscovered", &GameSystemTuning::legendChangeGateDiscovered),
    field::real("LegendChangeLevelDiscovered", &GameSystemTuning::legendChangeLevelDiscovered),
    field::real("LegendChangeTechnologySold", &GameSystemTuning::legendChangeTechnologySold),
    field::real("LegendChangeCovenantDiscovered", &GameSystemTuning::legendChangeCovenantDiscovered),
    field::real("SubraceStartingGoldMult", &GameSystemTuning::subraceStartingGoldMult),
    field::real("IntervalForPriceIncrease", &GameSystemTuning::intervalForPriceIncrease),
    field::real("PriceIncreaseEachInterval", &GameSystemTuning::priceIncreaseEachInterval),
    field::real("ArmorValueMultCloth", &GameSystemTuning::armorValueMultCloth),
    field::real("ArmorValueMultLeather", &GameSystemTuning::armorValueMultLeather),
    field::real("ArmorValueMultMail", &GameSystemTuning::armorValueMultMail),
    field::real("ArmorValueMultPlate", &GameSystemTuning::armorValueMultPlate),
    field::real("BaseItemTimeOnGround", &GameSystemTuning::baseItemTimeOnGround),
    field::real("MoneyChance", &GameSystemTuning::moneyChance),
    field::real("TechnologyChance", &GameSystemTuning::technologyChance),
    field::real("MinMoneyBase", &GameSystemTuning::minMoneyBase),
    field::real("MaxMoneyBase", &GameSystemTuning::maxMoneyBase),
    field::real("MinMoneyPerLevel", &GameSystemTuning::minMoneyPerLevel),
    field::real("MaxMoneyPerLevel", &GameSystemTuning::maxMoneyPerLevel),
    field::real("MinSellPercent", &GameSystemTuning::minSellPercent),
    field::real("MaxSellPercent", &GameSystemTuning::maxSellPercent),
    field::real("MinRepairCostPercent", &GameSystemTuning::minRepairCostPercent),
    field::real("MaxRepairCostPercent", &GameSystemTuning::maxRepairCostPercent),
    field::real("MinIdentifyCostPercent", &GameSystemTuning::minIdentifyCostPercent),
    field::real("MaxIdentifyCostPercent", &GameSystemTuning::maxIdentifyCostPercent),
    field::real("TradeAdditionPercent", &GameSystemTuning::tradeAdditionPercent),
    field::real("GamblePercent", &GameSystemTuning::gamblePercent),
    field::real("GamblePriceMult", &GameSystemTuning::gamblePriceMult),
    field::real("InitDurabilityMin", &GameSystemTuning::initDurabilityMin),
    field::real("InitDurabilityMax", &GameSystemTuning::initDurabilityMax),
    field::real("CursedItemRequirementsMult", &GameSystemTuning::cursedItemRequirementsMult),
    field::real("EgoDamageMult", &GameSystemTuning::egoDamageMult),
    field::real("EgoArmorMult", &GameSystemTuning::egoArmorMult),
    field::real("EgoDefenseMult", &GameSystemTuning::egoDefenseMult),
    field::real("CrystalDamageMult", &GameSystemTuning::crystalDamageMult),
    field::real("CrystalArmorMult", &GameSystemTuning::crystalArmorMult),
    field::real("ObsidianDamageMult", &GameSystemTuning::obsidianDamageMult),
    field::real("ObsidianArmorMult", &GameSystemTuning::obsidianArmorMult),
    field::real("MinEgoLevelChance", &GameSystemTuning::minEgoLevelChance),
    field::real("EgoChanceMult", &GameSystemTuning::egoChanceMult),
    field::real("HappyEgoChanceMult", &GameSystemTuning::happyEgoChanceMult),
    field::real("MadEgoChanceMult", &GameSystemTuning::madEgoChanceMult),
    field::real("JumpGatePriceBase", &GameSystemTuning::jumpGatePriceBase),
    field::real("JumpGatePricePerLevel", &GameSystemTuning::jumpGatePricePerLevel),
    field::real("JumpGatePriceMultHate", &GameSystemTuning::jumpGatePriceMultHate),
    field::real("JumpGatePriceMultNeutral", &GameSystemTuning::jumpGatePriceMultNeutral),
    field::real("JumpGatePriceMultLove", &GameSystemTuning::jumpGatePriceMultLove),
    field::real("JumpGateBindPriceMult", &GameSystemTuning::jumpGateBindPriceMult),
    field::real("RelationForJumpGateEmptySystem", &GameSystemTuning::relationForJumpGateEmptySystem),
    field::real("SearchForItemPriceBase", &GameSystemTuning::searchForItemPriceBase),
    field::real("SearchForItemPricePerLevel", &GameSystemTuning::searchForItemPricePerLevel),
    field::real("SearchForEnemyPriceBase", &GameSystemTuning::searchForEnemyPriceBase),
    field::real("SearchForEnemyPricePerLevel", &GameSystemTuning::searchForEnemyPricePerLevel),
    field::real("CloneCostBase", &GameSystemTuning::cloneCostBase),
    field::real("CloneCostPerLevel", &GameSystemTuning::cloneCostPerLevel),
    field::real("MagicChancePerXpMult", &GameSystemTuning::magicChancePerXpMult),
    field::real("VendorMarketValueMult", &GameSystemTuning::vendorMarketValueMult),
    field::real("VendorMarketSellPercent", &GameSystemTuning::vendorMarketSellPercent),
    field::real("ReducePowerLoadMinMult", &GameSystemTuning::reducePowerLoadMinMult),
    field::real("ReducePowerLoadChanceMult", &GameSystemTuning::reducePowerLoadChanceMult),
    field::real("ReducePowerLoadMinReduceMult", &GameSystemTuning::reducePowerLoadMinReduceMult),
    field::real("ReducePowerLoadMaxReduceMult", &GameSystemTuning::reducePowerLoadMaxReduceMult),
    field::real("ReducePowerLoadCostMult", &GameSystemTuning::reducePowerLoadCostMult),
    field::real("ReducePowerLoadDamageChance", &GameSystemTuning::reducePowerLoadDamageChance),
    field::real("EnhanceItemChanceMult", &GameSystemTuning::enhanceItemChanceMult),
    field::real("EnhanceItemDamageChance", &GameSystemTuning::enhanceItemDamageChance),
    field::real("IncreaseDurabilityMaxMult", &GameSystemTuning::increaseDurabilityMaxMult),
    field::real("IncreaseDurabilityChanceMult", &GameSystemTuning::increaseDurabilityChanceMult),
    field::real("IncreaseDurabilityMinIncreaseMult", &GameSystemTuning::increaseDurabilityMinIncreaseMult),
    field::real("IncreaseDurabilityMaxIncreaseMult", &GameSystemTuning::increaseDurabilityMaxIncreaseMult),
    field::real("IncreaseDurabilityMinDamageMult", &GameSystemTuning::increaseDurabilityMinDamageMult),
    field::real("IncreaseDurabilityMaxDamageMult", &GameSystemTuning::increaseDurabilityMaxDamageMult),
    field::real("IncreaseDurabilityCostMult", &GameSystemTuning::increaseDurabilityCostMult),
    field::real("IncreaseDurabilityDamageChance", &GameSystemTuning::increaseDurabilityDamageChance),
    field::real("CustomOrderCostBase", &GameSystemTuning::customOrderCostBase),
    field::real("CustomOrderCostPerLevel", &GameSystemTuning::customOrderCostPerLevel),
    field::real("EnhanceItemCostMultPerRarity", &GameSystemTuning::enhanceItemCostMultPerRarity),
    field::real("TradingPostSkipEmptySlotMult", &GameSystemTuning::tradingPostSkipEmptySlotMult),
    field::real("OrderNewItemBaseCost", &GameSystemTuning::orderNewItemBaseCost),
    field::real("OrderNewItemPerLevelCost", &GameSystemTuning::orderNewItemPerLevelCost),
    field::real("OrderNewGoodsItemBaseCost", &GameSystemTuning::orderNewGoodsItemBaseCost),
    field::real("OrderNewGoodsItemPerLevelCost", &GameSystemTuning::orderNewGoodsItemPerLevelCost),
    field::real("OrderNewCrewBaseCost", &GameSystemTuning::orderNewCrewBaseCost),
    field::real("OrderNewCrewPerLevelCost", &GameSystemTuning::orderNewCrewPerLevelCost),
    field::real("OrderBombBaseCost", &GameSystemTuning::orderBombBaseCost),
    field::real("OrderBombPerLevelCost", &GameSystemTuning::orderBombPerLevelCost),
    field::real("OrderBombAllyCostMult", &GameSystemTuning::orderBombAllyCostMult),
    field::real("OrderBombEnemyCostMult", &GameSystemTuning::orderBombEnemyCostMult),
    field::real("PvpDamageMult", &GameSystemTuning::pvpDamageMult),
    field::real("MonsterToNonPlayerCovenantDamageMult", &GameSystemTuning::monsterToNonPlayerCovenantDamageMult),
    field::real("ArmorReasonablePerLevel", &GameSystemTuning::armorReasonablePerLevel),
    field::real("ArmorReasonableBase", &GameSystemTuning::armorReasonableBase),
    field::real("ArmorMaxPercent", &GameSystemTuning::armorMaxPercent),
    field::real("ResistanceReasonablePerLevel", &GameSystemTuning::resistanceReasonablePerLevel),
    field::real("ResistanceReasonableBase", &GameSystemTuning::resistanceReasonableBase),
    field::real("ResistanceMaxPercent", &GameSystemTuning::resistanceMaxPercent),
    field::real("ResurrectHealthPercent", &GameSystemTuning::resurrectHealthPercent),
    field::real("ResurrectPowerPercent", &GameSystemTuning::resurrectPowerPercent),
    field::real("GuardHateMult", &GameSystemTuning::guardHateMult),
    field::real("PerceptionMult", &GameSystemTuning::perceptionMult),
    field::real("PerceptionChanceChange", &GameSystemTuning::perceptionChanceChange),
    field::real("LockPickMult", &GameSystemTuning::lockPickMult),
    field::real("LockPickChanceChange", &GameSystemTuning::lockPickChanceChange),
    field::real("LockPickFailTrapChance", &GameSystemTuning::lockPickFailTrapChance),
    field::real("HealHateMult", &GameSystemTuning::healHateMult),
    field::real("ThrustMaxSpeedMult", &GameSystemTuning::thrustMaxSpeedMult),
    field::real("MaxSpeedAccelMult", &GameSystemTuning::maxSpeedAccelMult),
    field::real("MaxSpeedDecelMult", &GameSystemTuning::maxSpeedDecelMult),
    field::real("MaxSpeedTurnMult", &GameSystemTuning::maxSpeedTurnMult),
    field::real("MaxSpeed", &GameSystemTuning::maxSpeed),
    field::real("MaxTurnSpeed", &GameSystemTuning::maxTurnSpeed),
    field::real("PowerOverloadPenaltyPercent", &GameSystemTuning::powerOverloadPenaltyPercent),
    field::real("StructureDamageCompareMult", &GameSystemTuning::structureDamageCompareMult),
    field::real("ComponentMinDamagePercent", &GameSystemTuning::componentMinDamagePercent),
    field::real("ComponentMaxDamagePercent", &GameSystemTuning::componentMaxDamagePercent),
    field::real("ShipRollMin", &GameSystemTuning::shipRollMin),
    field::real("ShipRollMax", &GameSystemTuning::shipRollMax),
    field::real("ShipRollMult", &GameSystemTuning::shipRollMult),
    field::real("ShipRollSpeed", &GameSystemTuning::shipRollSpeed),
    field::real("TeleportConfuseProjectilesDistance", &GameSystemTuning::teleportConfuseProjectilesDistance),
    field::real("EscapePodRescueTime", &GameSystemTuning::escapePodRescueTime),
    field::real("LowHealthStatusEffectMult", &GameSystemTuning::lowHealthStatusEffectMult),
    field::real("RadarForMaxRangeBase", &GameSystemTuning::radarForMaxRangeBase),
    field::real("RadarForMaxRangePerLevel", &GameSystemTuning::radarForMaxRangePerLevel),
    field::real("MinRadarRange", &GameSystemTuning::minRadarRange),
    field::real("MaxRadarRange", &GameSystemTuning::maxRadarRange),
    field::real("RadarAttackBonus", &GameSystemTuning::radarAttackBonus),
    field::real("RaceSpecificSlotPowerLoadMult", &GameSystemTuning::raceSpecificSlotPowerLoadMult),
    field::real("CriticalHitBonusFromAttackMult", &GameSystemTuning::criticalHitBonusFromAttackMult),
    field::real("CriticalHitBonusFromAttackMax", &GameSystemTuning::criticalHitBonusFromAttackMax),
    field::real("CriticalHitBonusFromDefenseMult", &GameSystemTuning::criticalHitBonusFromDefenseMult),
    field::real("CriticalHitBonusFromDefenseMax", &GameSystemTuning::criticalHitBonusFromDefenseMax),
    field::real("BoardingAttackChance", &GameSystemTuning::boardingAttackChance),
    field::real("BoardingBoostPerBoarder", &GameSystemTuning::boardingBoostPerBoarder),
    field::real("BoardingBoarderAttackPerLevel", &GameSystemTuning::boardingBoarderAttackPerLevel),
    field::real("BoardingBoarderDefensePerLevel", &GameSystemTuning::boardingBoarderDefensePerLevel),
    field::real("BoardingVictimAttackPerLevel", &GameSystemTuning::boardingVictimAttackPerLevel),
    field::real("BoardingVictimDefensePerLevel", &GameSystemTuning::boardingVictimDefensePerLevel),
    field::real("BoardingBoarderMinDamagePerLevel", &GameSystemTuning::boardingBoarderMinDamagePerLevel),
    field::real("BoardingBoarderMaxDamagePerLevel", &GameSystemTuning::boardingBoarderMaxDamagePerLevel),
    field::real("BoardingVictimDamageMult", &GameSystemTuning::boardingVictimDamageMult),
    field::real("BoardingFailMinDamagePercent", &GameSystemTuning::boardingFailMinDamagePercent),
    field::real("BoardingFailMaxDamagePercent", &GameSystemTuning::boardingFailMaxDamagePercent),
    field::real("InfluenceMultDestroyedCovenant", &GameSystemTuning::influenceMultDestroyedCovenant),
    field::real("InfluenceMultCombatXp", &GameSystemTuning::influenceMultCombatXp),
    field::real("InfluenceMultSecretXp", &GameSystemTuning::influenceMultSecretXp),
    field::real("InfluenceMultQuestXp", &GameSystemTuning::influenceMultQuestXp),
    field::real("InfluenceMultExplorationXp", &GameSystemTuning::influenceMultExplorationXp),
    field::real("TaxPeriod", &GameSystemTuning::taxPeriod),
    field::real("TaxMult", &GameSystemTuning::taxMult),
    field::real("RumorNotAtPlanetCostMult", &GameSystemTuning::rumorNotAtPlanetCostMult),
    field::real("PropagandaNotAtPlanetCostMult", &GameSystemTuning::propagandaNotAtPlanetCostMult),
    field::real("EspionageNotAtPlanetCostMult", &GameSystemTuning::espionageNotAtPlanetCostMult),
    field::real("SabotageNotAtPlanetCostMult", &GameSystemTuning::sabotageNotAtPlanetCostMult),
    field::real("RumorNotAtPlanetChanceMult", &GameSystemTuning::rumorNotAtPlanetChanceMult),
    field::real("PropagandaNotAtPlanetChanceMult", &GameSystemTuning::propagandaNotAtPlanetChanceMult),
    field::real("EspionageNotAtPlanetChanceMult", &GameSystemTuning::espionageNotAtPlanetChanceMult),
    field::real("SabotageNotAtPlanetChanceMult", &GameSystemTuning::sabotageNotAtPlanetChanceMult),
    field::real("MaxRumorDistance", &GameSystemTuning::maxRumorDistance),
    field::real("MaxPropagandaDistance", &GameSystemTuning::maxPropagandaDistance),
    field::real("MaxEspionageDistance", &GameSystemTuning::maxEspionageDistance),
    field::real("MaxSabotageDistance", &GameSystemTuning::maxSabotageDistance),
    field::real("RumorMinPercentChange", &GameSystemTuning::rumorMinPercentChange),
    field::real("RumorMaxPercentChange", &GameSystemTuning::rumorMaxPercentChange),
    field::real("PlanetResourcesTime", &GameSystemTuning::planetResourcesTime),
    field::real("PlanetStartingPopulation", &GameSystemTuning::planetStartingPopulation),
    field::real("HomePlanetStartingPopulation", &GameSystemTuning::homePlanetStartingPopulation),
    field::real("FoodEatenPerPopulation", &GameSystemTuning::foodEatenPerPopulation),
    field::real("ExtraFoodPopulationGrowthMult", &GameSystemTuning::extraFoodPopulationGrowthMult),
    field::real("MaxExtraPopulationGrowth", &GameSystemTuning::maxExtraPopulationGrowth),
    field::real("BasePopulationGrowth", &GameSystemTuning::basePopulationGrowth),
    field::real("MissingFoodPopulationGrowthMult", &GameSystemTuning::missingFoodPopulationGrowthMult),
    field::real("MinMissingFoodPopulationGrowth", &GameSystemTuning::minMissingFoodPopulationGrowth),
    field::real("OverPopulatedPopulationGrowth", &GameSystemTuning::overPopulatedPopulationGrowth),
    field::real("PlanetHealthMult", &GameSystemTuning::planetHealthMult),
    field::real("PlanetHealthMultPerLevel", &GameSystemTuning::planetHealthMultPerLevel),
    field::real("RaceShipMineralCostMult", &GameSystemTuning::raceShipMineralCostMult),
    field::real("RaceShipCreditsCostMult", &GameSystemTuning::raceShipCreditsCostMult),
    field::real("ResearchCreditsToTechMult", &GameSystemTuning::researchCreditsToTechMult),
    field::real("ResearchSuccessChance", &GameSystemTuning::researchSuccessChance),
    field::real("ResearchFailureLossMult", &GameSystemTuning::researchFailureLossMult),
    field::real("TechWorthMult", &GameSystemTuning::techWorthMult),
    field::real("CrewHappinessStart", &GameSystemTuning::crewHappinessStart),
    field::real("CrewHappinessMin", &GameSystemTuning::crewHappinessMin),
    field::real("CrewHappinessMax", &GameSystemTuning::crewHappinessMax),
    field::real("CrewUnhappinessLevel", &GameSystemTuning::crewUnhappinessLevel),
    field::real("CrewLeavesLevel", &GameSystemTuning::crewLeavesLevel),
    field::real("CrewHappinessChangeDamage", &GameSystemTuning::crewHappinessChangeDamage),
    field::real("CrewHappinessChangeKilled", &GameSystemTuning::crewHappinessChangeKilled),
    field::real("CrewHappinessChangeLevelUp", &GameSystemTuning::crewHappinessChangeLevelUp),
    field::real("CrewHappinessChangePaid", &GameSystemTuning::crewHappinessChangePaid),
    field::real("CrewHappinessPayMultAtStart", &GameSystemTuning::crewHappinessPayMultAtStart),
    field::real("CrewHappinessPayMultAtMin", &GameSystemTuning::crewHappinessPayMultAtMin),
    field::real("CrewHappinessPayMultAtMax", &GameSystemTuning::crewHappinessPayMultAtMax),
    field::real("CrewHappinessDropChance", &GameSystemTuning::crewHappinessDropChance),
    field::real("CrewHappinessDropChanceNonActive", &GameSystemTuning::crewHappinessDropChanceNonActive),
    field::real("CrewHappinessChangeNormalDrop", &GameSystemTuning::crewHappinessChangeNormalDrop),
    field::real("CrewHappinessPositiveRaceRelationsMult", &GameSystemTuning::crewHappinessPositiveRaceRelationsMult),
    field::real("CrewHappinessNegativeRaceRelationsMult", &GameSystemTuning::crewHappinessNegativeRaceRelationsMult),
    field::real("CrewHealCostMult", &GameSystemTuning::crewHealCostMult),
    field::real("PlanetKnowledgeValueBase", &GameSystemTuning::planetKnowledgeValueBase),
    field::real("PlanetKnowledgeValuePerLevel", &GameSystemTuning::planetKnowledgeValuePerLevel),
    field::real("PlanetKnowledgeValuePopulationMult", &GameSystemTuning::planetKnowledgeValuePopulationMult),
    field::real("PlanetKnowledgeValueFoodMult", &GameSystemTuning::planetKnowledgeValueFoodMult),
    field::real("PlanetKnowledgeValueMineralMult", &GameSystemTuning::planetKnowledgeValueMineralMult),
    field::real("PlanetKnowledgeValueTechnologyMult", &GameSystemTuning::planetKnowledgeValueTechnologyMult),
    field::real("PlanetKnowledgeValueMoneyMult", &GameSystemTuning::planetKnowledgeValueMoneyMult),
    field::real("PlanetKnowledgeValueDistanceMult", &GameSystemTuning::planetKnowledgeValueDistanceMult),
    field::real("PlanetKnowledgeValueOtherCovenantKnowsMult", &GameSystemTuning::planetKnowledgeValueOtherCovenantKnowsMult),
    field::real("PlanetKnowledgeValueDestroyedMult", &GameSystemTuning::planetKnowledgeValueDestroyedMult),
    field::real("TechnologyKnowledgeValueOtherCovenantKnowsMult", &GameSystemTuning::technologyKnowledgeValueOtherCovenantKnowsMult),
    field::real("MineralsPerFreighterBase", &GameSystemTuning::mineralsPerFreighterBase),
    field::real("MineralsPerFreighterPerLevel", &GameSystemTuning::mineralsPerFreighterPerLevel),
    field::real("MoneyPerCruiseLinerBase", &GameSystemTuning::moneyPerCruiseLinerBase),
    field::real("MoneyPerCruiseLinerPerLevel", &GameSystemTuning::moneyPerCruiseLinerPerLevel),
    field::real("FreighterDestroyedDerelictChance", &GameSystemTuning::freighterDestroyedDerelictChance),
    field::real("FreighterDestroyedRescueChance", &GameSystemTuning::freighterDestroyedRescueChance),
    field::real("CrewSameRaceHappyMult", &GameSystemTuning::crewSameRaceHappyMult),
    field::real("CrewSameRaceUnhappyMult", &GameSystemTuning::crewSameRaceUnhappyMult),
    field::real("GuardedPlanetDamageMult", &GameSystemTuning::guardedPlanetDamageMult),
    field::real("UnguardedPlanetDamageMult", &GameSystemTuning::unguardedPlanetDamageMult),
    field::real("MaxCovenantPowerQuestRewardMult", &GameSystemTuning::maxCovenantPowerQuestRewardMult),
    field::real("CorruptionMult", &GameSystemTuning::corruptionMult),
    field::real("CorruptionMultPerPlanet", &GameSystemTuning::corruptionMultPerPlanet),
    field::real("WinBonusKeepCovenantAliveChance", &GameSystemTuning::winBonusKeepCovenantAliveChance),
    field::real("WinBonusDestroyCovenantChance", &GameSystemTuning::winBonusDestroyCovenantChance),
    field::real("WinBonusBuildAllianceChance", &GameSystemTuning::winBonusBuildAllianceChance),
    field::real("WinBonusStartWarChance", &GameSystemTuning::winBonusStartWarChance),
    field::real("DegradePlanetAfterDestroyedChance", &GameSystemTuning::degradePlanetAfterDestroyedChance),
    field::real("CeasefireTime", &GameSystemTuning::ceasefireTime),
    field::real("CeasefireCostBase", &GameSystemTuning::ceasefireCostBase),
    field::real("CeasefireCostPerLevel", &GameSystemTuning::ceasefireCostPerLevel),
    field::real("CeasefireHateMult", &GameSystemTuning::ceasefireHateMult),
    field::real("StarbaseDistanceFromPlanet", &GameSystemTuning::starbaseDistanceFromPlanet),
    field::real("BeaconDelay", &GameSystemTuning::beaconDelay),
    field::real("MaxBeaconFleet", &GameSystemTuning::maxBeaconFleet),
    field::real("PersistentRelationMult", &GameSystemTuning::persistentRelationMult),
    field::real("PersistentRelationMinChange", &GameSystemTuning::persistentRelationMinChange),
    field::real("PersistentRelationMaxChange", &GameSystemTuning::persistentRelationMaxChange),
    field::real("PersistentCovenantWinPointsForMilitaryWin", &GameSystemTuning::persistentCovenantWinPointsForMilitaryWin),
    field::real("PersistentCovenantWinPointsForDiplomaticWin", &GameSystemTuning::persistentCovenantWinPointsForDiplomaticWin),
    field::real("PersistentCovenantWinPointsForOtherWin", &GameSystemTuning::persistentCovenantWinPointsForOtherWin),
    field::real("PersistentCovenantMaxPowerMult", &GameSystemTuning::persistentCovenantMaxPowerMult),
    field::real("PersistentMinEffect", &GameSystemTuning::persistentMinEffect),
    field::real("PersistentMaxEffect", &GameSystemTuning::persistentMaxEffect),
    field::real("PersistentCovenantMinWinPoints", &GameSystemTuning::persistentCovenantMinWinPoints),
    field::real("PersistentCovenantExtinctionPercent", &GameSystemTuning::persistentCovenantExtinctionPercent),
    field::real("PersistentQuestEscalationMult", &GameSystemTuning::persistentQuestEscalationMult),
    field::real("PersistentQuestChanceMult", &GameSystemTuning::persistentQuestChanceMult),
    field::real("PersistentQuestMaxChanceMult", &GameSystemTuning::persistentQuestMaxChanceMult),
    field::real("HireSpyAllyCostMult", &GameSystemTuning::hireSpyAllyCostMult),
    field::real("HireSpyEnemyCostMult", &GameSystemTuning::hireSpyEnemyCostMult),
    field::real("HireSpyPropagandaCostMult", &GameSystemTuning::hireSpyPropagandaCostMult),
    field::real("HireSpyEspionageCostMult", &GameSystemTuning::hireSpyEspionageCostMult),
    field::real("HireSpySabotageCostMult", &GameSystemTuning::hireSpySabotageCostMult),
    field::real("HireSpyPositiveRumorCostMult", &GameSystemTuning::hireSpyPositiveRumorCostMult),
    field::real("HireSpyNegativeRumorCostMult", &GameSystemTuning::hireSpyNegativeRumorCostMult),
    field::real("AncientMaxRelation", &GameSystemTuning::ancientMaxRelation),
    field::real("KarmaNegativeMaxPowerMult", &GameSystemTuning::karmaNegativeMaxPowerMult),
    field::real("KarmaNegativeMinChance", &GameSystemTuning::karmaNegativeMinChance),
    field::real("KarmaNegativeMaxChance", &GameSystemTuning::karmaNegativeMaxChance),
    field::real("KarmaPositiveMaxPowerMult", &GameSystemTuning::karmaPositiveMaxPowerMult),
    field::real("KarmaPositiveMinChance", &GameSystemTuning::karmaPositiveMinChance),
    field::real("KarmaPositiveMaxChance", &GameSystemTuning::karmaPositiveMaxChance),
    field::real("CovenantBehindBonusFood", &GameSystemTuning::covenantBehindBonusFood),
    field::real("CovenantBehindBonusMinerals", &GameSystemTuning::covenantBehindBonusMinerals),
    field::real("CovenantBehindBonusTechnology", &GameSystemTuning::covenantBehindBonusTechnology),
    field::real("CovenantBehindBonusMoney", &GameSystemTuning::covenantBehindBonusMoney),
    field::real("TileSize", &GameSystemTuning::tileSize, 0.0f, FloatRange{}),
    field::real("GridSize", &GameSystemTuning::gridSize, 0.0f, FloatRange{}),
    field::real("GridOffset", &GameSystemTuning::gridOffset),
    field::real("UnitsPerFoot", &GameSystemTuning::unitsPerFoot),
    field::real("OutOfLevelDistance", &GameSystemTuning::outOfLevelDistance),
    field::real("OutOfStarDistance", &GameSystemTuning::outOfStarDistance),
    field::real("OutOfSecretLevelDistance", &GameSystemTuning::outOfSecretLevelDistance),
    field::real("RealToWorldTimeFactor", &GameSystemTuning::realToWorldTimeFactor),
    field::real("SunsetStart", &GameSystemTuning::sunsetStart),
    field::real("SunsetEnd", &GameSystemTuning::sunsetEnd),
    field::real("SunriseStart", &GameSystemTuning::sunriseStart),
    field::real("SunriseEnd", &GameSystemTuning::sunriseEnd),
    field::real("CreateGateTime", &GameSystemTuning::createGateTime),
    field::real("MonsterRespawnTime", &GameSystemTuning::monsterRespawnTime),
    field::real("MonsterRespawnTimePlayerKilled", &GameSystemTuning::monsterRespawnTimePlayerKilled),
    field::real("MonsterRespawnTimeFakeGame", &GameSystemTuning::monsterRespawnTimeFakeGame),
    field::real("RespawnMinPlayerDistance", &GameSystemTuning::respawnMinPlayerDistance),
    field::real("RespawnMinInhabitedPlanetDistance", &GameSystemTuning::respawnMinInhabitedPlanetDistance),
    field::real("RespawnTimeChangePerKill", &GameSystemTuning::respawnTimeChangePerKill),
    field::real("RespawnTimeMultActivePlayerAndQuest", &GameSystemTuning::respawnTimeMultActivePlayerAndQuest),
    field::real("RespawnNearInhabitedPlanetChance", &GameSystemTuning::respawnNearInhabitedPlanetChance),
    field::real("EarthquakeStepDistance", &GameSystemTuning::earthquakeStepDistance),
    field::real("EarthquakeMaxStrength", &GameSystemTuning::earthquakeMaxStrength),
    field::real("EarthquakeInitialWeakenChance", &GameSystemTuning::earthquakeInitialWeakenChance),
    field::real("EarthquakeFurtherWeakenChance", &GameSystemTuning::earthquakeFurtherWeakenChance),
    field::real("UndeadSpreadUprisingChance", &GameSystemTuning::undeadSpreadUprisingChance),
    field::real("MonsterKilledWarOnTownChance", &GameSystemTuning::monsterKilledWarOnTownChance),
    field::real("MonsterKilledMonsterWarChance", &GameSystemTuning::monsterKilledMonsterWarChance),
    field::real("MonsterKillMonsterUpgradeChance", &GameSystemTuning::monsterKillMonsterUpgradeChance),
    field::real("MonsterKillNpcUpgradeChance", &GameSystemTuning::monsterKillNpcUpgradeChance),
    field::real("MonsterKillPlayerUpgradeChance", &GameSystemTuning::monsterKillPlayerUpgradeChance),
    field::real("ObsoleteReputationPercent", &GameSystemTuning::obsoleteReputationPercent),
    field::real("HungerPerSecond", &GameSystemTuning::hungerPerSecond),
    field::real("NpcHungerPerSecond", &GameSystemTuning::npcHungerPerSecond),
    field::real("NpcFoodCostMult", &GameSystemTuning::npcFoodCostMult),
    field::real("FoodOnCreditChance", &GameSystemTuning::foodOnCreditChance),
    field::real("ReputationToHappinessMult", &GameSystemTuning::reputationToHappinessMult),
    field::real("NpcStartingMoneyMinMult", &GameSystemTuning::npcStartingMoneyMinMult),
    field::real("NpcStartingMoneyMaxMult", &GameSystemTuning::npcStartingMoneyMaxMult),
    field::real("NpcStartingMoneyDebtChance", &GameSystemTuning::npcStartingMoneyDebtChance),
    field::real("DefaultNpcReputation", &GameSystemTuning::defaultNpcReputation),
    field::real("ReputationStartSpouseMin", &GameSystemTuning::reputationStartSpouseMin),
    field::real("ReputationStartSpouseMax", &GameSystemTuning::reputationStartSpouseMax),
    field::real("ReputationToNpcReputationMult", &GameSystemTuning::reputationToNpcReputationMult),
    field::real("ReputationFight", &GameSystemTuning::reputationFight),
    field::real("ReputationFightToDeath", &GameSystemTuning::reputationFightToDeath),
    field::real("MinHealthToStartFight", &GameSystemTuning::minHealthToStartFight),
    field::real("MaxHealthToStopFight", &GameSystemTuning::maxHealthToStopFight),
    field::real("HappinessFightMult", &GameSystemTuning::happinessFightMult),
    field::real("FightHappinessChangeMult", &GameSystemTuning::fightHappinessChangeMult),
    field::real("FightReputationChangeMult", &GameSystemTuning::fightReputationChangeMult),
    field::real("FightVictimReputationChange", &GameSystemTuning::fightVictimReputationChange),
    field::real("FightOthersReputationChange", &GameSystemTuning::fightOthersReputationChange),
    field::real("FightKillOthersReputationChange", &GameSystemTuning::fightKillOthersReputationChange),
    field::real("RoommateSpouseChance", &GameSystemTuning::roommateSpouseChance),
    field::real("NpcKilledHappinessChangeFamily", &GameSystemTuning::npcKilledHappinessChangeFamily),
    field::real("NpcKilledHappinessChangeInView", &GameSystemTuning::npcKilledHappinessChangeInView),
    field::real("NpcKilledHappinessChangeFriendsMult", &GameSystemTuning::npcKilledHappinessChangeFriendsMult),
    field::real("NpcSuccessfullKillHappinessChange", &GameSystemTuning::npcSuccessfullKillHappinessChange),
    field::real("NpcLeftTownHappinessChangeFamily", &GameSystemTuning::npcLeftTownHappinessChangeFamily),
    field::real("NpcLeftTownHappinessChangeFriendsMult", &GameSystemTuning::npcLeftTownHappinessChangeFriendsMult),
    field::real("NpcInViewDistance", &GameSystemTuning::npcInViewDistance),
    field::real("MinReputationForMarriage", &GameSystemTuning::minReputationForMarriage),
    field::real("MinReputationForHappyMarriage", &GameSystemTuning::minReputationForHappyMarriage),
    field::real("MinReputationForSuitor", &GameSystemTuning::minReputationForSuitor),
    field::real("MinReputationForGoodFriends", &GameSystemTuning::minReputationForGoodFriends),
    field::real("MinReputationForFriends", &GameSystemTuning::minReputationForFriends),
    field::real("MaxReputationForDivorce", &GameSystemTuning::maxReputationForDivorce),
    field::real("MaxReputationForHate", &GameSystemTuning::maxReputationForHate),
    field::real("MaxReputationForDislike", &GameSystemTuning::maxReputationForDislike),
    field::real("GiftHappinessChange", &GameSystemTuning::giftHappinessChange),
    field::real("GiftMoneyChangeMult", &GameSystemTuning::giftMoneyChangeMult),
    field::real("BanishReputationLevel", &GameSystemTuning::banishReputationLevel),
    field::real("BanishVotePercent", &GameSystemTuning::banishVotePercent),
    field::real("BanishHappinessChange", &GameSystemTuning::banishHappinessChange),
    field::real("RenegadeHappiness", &GameSystemTuning::renegadeHappiness),
    field::real("DrunkFightChange", &GameSystemTuning::drunkFightChange),
    field::real("PositiveReputationMult", &GameSystemTuning::positiveReputationMult),
    field::real("NegativeReputationMult", &GameSystemTuning::negativeReputationMult),
    field::real("PositiveHappinessMult", &GameSystemTuning::positiveHappinessMult),
    field::real("NegativeHappinessMult", &GameSystemTuning::negativeHappinessMult),
    field::real("LotteryChance", &GameSystemTuning::lotteryChance),
    field::real("LotteryHappinessChange", &GameSystemTuning::lotteryHappinessChange),
    field::real("DonationMult", &GameSystemTuning::donationMult),
    field::real("RandomPlayerOptionChance", &GameSystemTuning::randomPlayerOptionChance),
    field::real("SafeZoneDistance", &GameSystemTuning::safeZoneDistance),
    field::real("NextToDistance", &GameSystemTuning::nextToDistance),
    field::real("NextToDistanceForItems", &GameSystemTuning::nextToDistanceForItems),
    field::real("MaxDistanceThreateningMonster", &GameSystemTuning::maxDistanceThreateningMonster),
    field::real("DeliveryNeededItemChance", &GameSystemTuning::deliveryNeededItemChance),
    field::real("CloseEnoughDistance", &GameSystemTuning::closeEnoughDistance),
    field::real("MinDistanceBetweenPlanets", &GameSystemTuning::minDistanceBetweenPlanets),
    field::real("MinDistanceBetweenStars", &GameSystemTuning::minDistanceBetweenStars),
    field::real("MaxDistanceBetweenStars", &GameSystemTuning::maxDistanceBetweenStars),
    field::real("BinaryStarSystemChance", &GameSystemTuning::binaryStarSystemChance),
    field::real("TrinaryStarSystemChance", &GameSystemTuning::trinaryStarSystemChance),
    field::real("NebulaChance", &GameSystemTuning::nebulaChance),
    field::real("ChanceToDeliveryIfPlayerHasQuest", &GameSystemTuning::chanceToDeliveryIfPlayerHasQuest),
    field::real("PersonalGiftChanceFromRewardedQuest", &GameSystemTuning::personalGiftChanceFromRewardedQuest),
    field::real("PartiallySettledSectorPercent", &GameSystemTuning::partiallySettledSectorPercent),
    field::real("SettledSectorPercent", &GameSystemTuning::settledSectorPercent),
    field::real("LevelModifierChance", &GameSystemTuning::levelModifierChance),
    field::real("AIActivatesWorldChance", &GameSystemTuning::aiActivatesWorldChance),
    field::real("QuestPerLevelDistanceXpBonus", &GameSystemTuning::questPerLevelDistanceXpBonus),
    field::real("QuestPerLevelDistanceMoneyBonus", &GameSystemTuning::questPerLevelDistanceMoneyBonus),
    field::real("QuestPerLevelDistanceRelationBonus", &GameSystemTuning::questPerLevelDistanceRelationBonus),
    field::real("AlternativeWeightBase", &GameSystemTuning::alternativeWeightBase),
    field::real("AlternativeWeightPerLevel", &GameSystemTuning::alternativeWeightPerLevel),
    field::real("RaceToRaceQuestMoneyRewardMult", &GameSystemTuning::raceToRaceQuestMoneyRewardMult),
    field::real("DamageEventSpeed", &GameSystemTuning::damageEventSpeed),
    field::real("DamageEventMaxTime", &GameSystemTuning::damageEventMaxTime),
    field::real("RelationEventMaxTime", &GameSystemTuning::relationEventMaxTime),
    field::real("DamageEventFadeTime", &GameSystemTuning::damageEventFadeTime),
    field::real("MaxSelectedEntityDistance", &GameSystemTuning::maxSelectedEntityDistance),
    field::real("OverHeadIconSize", &GameSystemTuning::overHeadIconSize),
    field::real("OverHeadIconAlpha", &GameSystemTuning::overHeadIconAlpha),
    field::real("UseHintFadeInSpeed", &GameSystemTuning::useHintFadeInSpeed),
    field::real("UseHintFadeOutSpeed", &GameSystemTuning::useHintFadeOutSpeed),
    field::real("UseHintSize", &GameSystemTuning::useHintSize),
    field::real("MinSelectionSize", &GameSystemTuning::minSelectionSize),
    field::real("OnScreenDistance", &GameSystemTuning::onScreenDistance),
    field::real("EntitySendDistX", &GameSystemTuning::entitySendDistX),
    field::real("EntitySendDistY", &GameSystemTuning::entitySendDistY),
    field::real("SpecialHitScreenShakeStrength", &GameSystemTuning::specialHitScreenShakeStrength),
    field::real("SpecialHitScreenShakeTime", &GameSystemTuning::specialHitScreenShakeTime),
    field::real("SpecialHitDamagePercent", &GameSystemTuning::specialHitDamagePercent),
    field::real("EarthquakeScreenShakeStrength", &GameSystemTuning::earthquakeScreenShakeStrength),
    field::real("EarthquakeScreenShakeTime", &GameSystemTuning::earthquakeScreenShakeTime),
    field::real("ScreenShakeEarthquakeMax", &GameSystemTuning::screenShakeEarthquakeMax),
    field::real("EarthquakeScreenShakeStrengthDistMult", &GameSystemTuning::earthquakeScreenShakeStrengthDistMult),
    field::real("EarthquakeScreenShakeTimeDistMult", &GameSystemTuning::earthquakeScreenShakeTimeDistMult),
    field::real("PlayerBaseLightIntensity", &GameSystemTuning::playerBaseLightIntensity),
    field::real("MinTimerBarTime", &GameSystemTuning::minTimerBarTime),
    field::real("ClientTurnSpeed", &GameSystemTuning::clientTurnSpeed),
    field::real("ClientTurnSpeedThreshold", &GameSystemTuning::clientTurnSpeedThreshold),
    field::real("ClientFastTurnSpeed", &GameSystemTuning::clientFastTurnSpeed),
    field::real("ScreenShakeControllerLeftMult", &GameSystemTuning::screenShakeControllerLeftMult),
    field::real("ScreenShakeControllerRightMult", &GameSystemTuning::screenShakeControllerRightMult),
    field::flag("CanLoseReputationLevel", &GameSystemTuning::canLoseReputationLevel),
    field::flag("WinConditionCovenantsEliminated", &GameSystemTuning::winConditionCovenantsEliminated),
    field::flag("WinConditionAllPlayerQuestsSolved", &GameSystemTuning::winConditionAllPlayerQuestsSolved),
    field::flag("WinConditionAllWorldQuestsSolved", &GameSystemTuning::winConditionAllWorldQuestsSolved),
    field::flag("WinConditionAllCovenantsAllied", &GameSystemTuning::winConditionAllCovenantsAllied),
    field::flag("WinConditionAlliedWithWinningCovenant", &GameSystemTuning::winConditionAlliedWithWinningCovenant),
    field::flag("WinConditionEconomicPoints", &GameSystemTuning::winConditionEconomicPoints),
    field::flag("WinConditionFearPoints", &GameSystemTuning::winConditionFearPoints),
    field::flag("WinConditionLegendPoints", &GameSystemTuning::winConditionLegendPoints),
    field::flag("LoseConditionCovenantEliminated", &GameSystemTuning::loseConditionCovenantEliminated),
    field::flag("LoseConditionMainNpcsDead", &GameSystemTuning::loseConditionMainNpcsDead),
    field::flag("LoseConditionAllCovenantsEnemies", &GameSystemTuning::loseConditionAllCovenantsEnemies),
    field::flag("LoseConditionWinningCovenantNotAlly", &GameSystemTuning::loseConditionWinningCovenantNotAlly),
    field::flag("LoseConditionEconomicPoints", &GameSystemTuning::loseConditionEconomicPoints),
    field::flag("ForceWin", &GameSystemTuning::forceWin),
    field::flag("LimitedLives", &GameSystemTuning::limitedLives),
    field::flag("UsesSaveGames", &GameSystemTuning::usesSaveGames),
    field::flag("UseNewCharSkillBonuses", &GameSystemTuning::useNewCharSkillBonuses),
    field::flag("ConfirmWin", &GameSystemTuning::confirmWin),
    field::flag("UseUserDifficulty", &GameSystemTuning::useUserDifficulty),
    field::flag("PlayerGetsCreditForAllKills", &GameSystemTuning::playerGetsCreditForAllKills),
    field::flag("ResurrectBackInTown", &GameSystemTuning::resurrectBackInTown),
    field::flag("SaveGlobalStats", &GameSystemTuning::saveGlobalStats),
    field::flag("PersistentCharacters", &GameSystemTuning::persistentCharacters),
    field::flag("CarryGatesToNextWorld", &GameSystemTuning::carryGatesToNextWorld),
    field::flag("UseStamina", &GameSystemTuning::useStamina),
    field::flag("UseDurability", &GameSystemTuning::useDurability),
    field::flag("UseSharedStash", &GameSystemTuning::useSharedStash),
    field::flag("ShouldShareScore", &GameSystemTuning::shouldShareScore),
    field::flag("ShouldShareXP", &GameSystemTuning::shouldShareXP),
    field::flag("ShouldShareKeys", &GameSystemTuning::shouldShareKeys),
    field::flag("ShouldShareQuestBits", &GameSystemTuning::shouldShareQuestBits),
    field::flag("ShouldShareGates", &GameSystemTuning::shouldShareGates),
    field::flag("ShouldSplitXP", &GameSystemTuning::shouldSplitXP),
    field::flag("ShouldSplitGold", &GameSystemTuning::shouldSplitGold),
    field::flag("ShouldSolveAllQuestsOnWin", &GameSystemTuning::shouldSolveAllQuestsOnWin),
    field::flag("SkipAbandonXpPenalty", &GameSystemTuning::skipAbandonXpPenalty),
    field::flag("VendorsUseRealMoney", &GameSystemTuning::vendorsUseRealMoney),
    field::flag("AllowDuplicateMagicModifierTypes", &GameSystemTuning::allowDuplicateMagicModifierTypes),
    field::flag("UsingItemPrefixSuffix", &GameSystemTuning::usingItemPrefixSuffix),
    field::flag("UsingSetStatusEffects", &GameSystemTuning::usingSetStatusEffects),
    field::flag("UsePersonalStashes", &GameSystemTuning::usePersonalStashes),
    field::flag("EnforceSpellStandStill", &GameSystemTuning::enforceSpellStandStill),
    field::flag("UsePathfinding", &GameSystemTuning::usePathfinding),
    field::flag("UseCollision", &GameSystemTuning::useCollision),
    field::flag("PointAndClickDirectionOnly", &GameSystemTuning::pointAndClickDirectionOnly),
    field::flag("CheckRadar", &GameSystemTuning::checkRadar),
    field::flag("UseStrengthDamageBonusDynamicSkillDamage", &GameSystemTuning::useStrengthDamageBonusDynamicSkillDamage),
    field::flag("UseEscapePods", &GameSystemTuning::useEscapePods),
    field::flag("CanEverChangeDirectionInstantly", &GameSystemTuning::canEverChangeDirectionInstantly),
    field::flag("UsingStatusEffectRecentlyHurt", &GameSystemTuning::usingStatusEffectRecentlyHurt),
    field::flag("InanimatePoisonImmune", &GameSystemTuning::inanimatePoisonImmune),
    field::flag("UsingCovenants", &GameSystemTuning::usingCovenants),
    field::flag("PlayerCovenantHasName", &GameSystemTuning::playerCovenantHasName),
    field::flag("PlayersShareCovenant", &GameSystemTuning::playersShareCovenant),
    field::flag("UseTaxes", &GameSystemTuning::useTaxes),
    field::flag("UseInfluence", &GameSystemTuning::useInfluence),
    field::flag("UseCrystals", &GameSystemTuning::useCrystals),
    field::flag("UseCrystalsAsGold", &GameSystemTuning::useCrystalsAsGold),
    field::flag("HaveSharedAdventures", &GameSystemTuning::haveSharedAdventures),
    field::flag("CanHaveRaids", &GameSystemTuning::canHaveRaids),
    field::flag("HavePlayerTradeRoutes", &GameSystemTuning::havePlayerTradeRoutes),
    field::flag("CovenantsPayForQuests", &GameSystemTuning::covenantsPayForQuests),
    field::flag("PlayerCovenantAFullCovenant", &GameSystemTuning::playerCovenantAFullCovenant),
    field::flag("UseLevelStartPosition", &GameSystemTuning::useLevelStartPosition),
    field::flag("SpawnConnectingGates", &GameSystemTuning::spawnConnectingGates),
    field::flag("LevelUpOnDungeonDepth", &GameSystemTuning::levelUpOnDungeonDepth),
    field::flag("ClearKeysOnDungeonDepth", &GameSystemTuning::clearKeysOnDungeonDepth),
    field::flag("TownAlwaysActive", &GameSystemTuning::townAlwaysActive),
    field::flag("StartingLevelOnGalaxyEdge", &GameSystemTuning::startingLevelOnGalaxyEdge),
    field::flag("TownIsFirstLevel", &GameSystemTuning::townIsFirstLevel),
    field::flag("CanAlwaysSeeInSameLevel", &GameSystemTuning::canAlwaysSeeInSameLevel),
    field::flag("SpawnGatesInAllNormalLevels", &GameSystemTuning::spawnGatesInAllNormalLevels),
    field::flag("ShouldAlwaysRespawn", &GameSystemTuning::shouldAlwaysRespawn),
    field::flag("EachCovenantStartsWithAQuest", &GameSystemTuning::eachCovenantStartsWithAQuest),
    field::flag("ConsiderUnacceptedTimedQuests", &GameSystemTuning::considerUnacceptedTimedQuests),
    field::flag("QuestLevelIsBasedOnPlayersLevel", &GameSystemTuning::questLevelIsBasedOnPlayersLevel),
    field::flag("AutoTarget", &GameSystemTuning::autoTarget),
    field::flag("AutoAttack", &GameSystemTuning::autoAttack),
    field::flag("ShowItemRarities", &GameSystemTuning::showItemRarities),
    field::flag("ShowLineOfSight", &GameSystemTuning::showLineOfSight),
    field::flag("ShowSelectedEntityIcon", &GameSystemTuning::showSelectedEntityIcon),
    field::flag("ShowInGameDescriptions", &GameSystemTuning::showInGameDescriptions),
    field::flag("RightClickSelectsOnly", &GameSystemTuning::rightClickSelectsOnly),
    field::flag("ShowSkillDetails", &GameSystemTuning::showSkillDetails),
    field::flag("ShowStatusEffectDetails", &GameSystemTuning::showStatusEffectDetails),
    field::flag("ShowItemDetails", &GameSystemTuning::showItemDetails),
    field::flag("EitherButtonToUseItem", &GameSystemTuning::eitherButtonToUseItem),
    field::flag("SendOnlyChatMessages", &GameSystemTuning::sendOnlyChatMessages),
    field::flag("RightClickSelects", &GameSystemTuning::rightClickSelects),
    field::flag("RightClickUsesSkill", &GameSystemTuning::rightClickUsesSkill),
    field::flag("UseDpsForSkills", &GameSystemTuning::useDpsForSkills),
    field::flag("DisplayHistory", &GameSystemTuning::displayHistory),
    field::flag("EnemySpecificCombatEvents", &GameSystemTuning::enemySpecificCombatEvents),
    field::flag("DisplayEgoText", &GameSystemTuning::displayEgoText),
    field::flag("ShowCovenantLocations", &GameSystemTuning::showCovenantLocations),
    field::flag("ShowQuestLevelIndex", &GameSystemTuning::showQuestLevelIndex),
    field::flag("Use3dLighting", &GameSystemTuning::use3dLighting),
    field::flag("ShowTrapPerceptionInfo", &GameSystemTuning::showTrapPerceptionInfo),
    field::flag("ShowTrapDisarmInfo", &GameSystemTuning::showTrapDisarmInfo),
    field::flag("ShowUniqueItemBaseName", &GameSystemTuning::showUniqueItemBaseName),
    field::byte("UnexploredMapColor", &GameSystemTuning::unexploredMapColor),
    field::byte("OutOfLevelMapColor", &GameSystemTuning::outOfLevelMapColor),
    field::text("GameName", &GameSystemTuning::gameName),
    field::text("BonusChestNormalName", &GameSystemTuning::bonusChestNormalName),
    field::text("BonusChestDecentName", &GameSystemTuning::bonusChestDecentName),
    field::text("BonusChestGoodName", &GameSystemTuning::bonusChestGoodName),
    field::text("BonusChestGreatName", &GameSystemTuning::bonusChestGreatName),
    field::text("StatusEffectAtFriendlyPlanet", &GameSystemTuning::statusEffectAtFriendlyPlanet),
    field::text("ModelNameLevelUp", &GameSystemTuning::modelNameLevelUp),
    field::list("StartGameText", &GameSystemTuning::startGameText),
    field::list("WonGameText", &GameSystemTuning::wonGameText),
    field::list("LostGameText", &GameSystemTuning::lostGameText),
    field::list("LowHealthStatusEffectName", &GameSystemTuning::lowHealthStatusEffectName),
    field::list("PersistentQuest", &GameSystemTuning::persistentQuest),
    field::list("EarthquakeWeaknessHazardName", &GameSystemTuning::earthquakeWeaknessHazardName),
    field::list("DeathScoreMult", &GameSystemTuning::deathScoreMult),
    field::list("EarthquakeWeaknessHazardChance", &GameSystemTuning::earthquakeWeaknessHazardChance),
    field::list("EarthquakeWeaknessHazardLevel", &GameSystemTuning::earthquakeWeaknessHazardLevel),
    field::vector("PlayerStashOffset", &GameSystemTuning::playerStashOffset),
    field::vector("SharedStashOffset", &GameSystemTuning::sharedStashOffset),
    field::vector("StartPosition", &GameSystemTuning::startPosition),
    field::vector("DrawDistance", &GameSystemTuning::drawDistance),
};

// Key families: one value per enumeration value.
void readValue(const DatabaseEntry* entry, const String& key, int& out) { out = entry->getInt(key, 0); }
// The three overloads let readFamilyTable stay a single template: the type of the array element
// picks the matching getter. A number whose key is absent becomes 0, so a family slot is
// overwritten on every read and keeps nothing from before.
void readValue(const DatabaseEntry* entry, const String& key, float& out) { out = entry->getFloat(key, 0.0f); }
void readValue(const DatabaseEntry* entry, const String& key, String& out) { out = entry->getString(key); }

// ---- Key families: prefix + an enumeration's value name + suffix ----

using ValueName = String (*)(int value);

// FamilyField stores a plain function taking one int. Name functions with an extra flag, and name
// tables that expect their own enumeration type, don't fit that shape, so each gets a small
// adapter like this one.
String baseAttributeName(int value) { return characterStatNumToName(value, false); }
String itemStatName(int value) { return itemStatNumToName(value); }
// Used by the monster families and again by readPresentation for the monster colours, so both
// spell a rarity the same way in their keys.
String monsterRarityName(int value) { return monsterRarityNumToName(value); }
// The rarity stands in the middle of its keys, between "Item" and a suffix such as "DamageMult" or
// "Color".
String itemRarityName(int value) { return itemRarityNumToName(value, false); }
String damageTypeName(int value) { return damageTypeNumToName(value); }
String itemRequirementName(int value) { return itemRequirementNumToName(value); }
String itemTypeName(int value) { return itemTypeNumToName(value); }
String dynamicStatName(int value) { return dynamicCharacterStatNumToName(value, false); }
// There are two difficulty scales. DifficultyTimeMult is keyed by this one, while the other
// families that start with "Difficulty" use the world difficulty names; swapping the two functions
// would look up keys built from the wrong names.
String covenantDifficultyName(int value) { return covenantDifficultyLevelNumToName(value); }
String worldDifficultyName(int value) { return worldDifficultyLevelNumToName(value); }
// Names the slots of both attackSound and combatEffect. The int is cast because the name table is
// typed; callers pass array positions, which count up from 0 like the enumeration.
String attackSoundName(int value) { return gAttackSoundTypeNames.numToName(static_cast<AttackSoundType>(value)); }
// Serves readPresentation, which builds the font keys itself because a font name also has to be
// turned into a file path.
String fontTypeName(int value) { return gFontTypeNames.numToName(static_cast<FontType>(value)); }
// Shared by the route records in readFamilies and the route colours in readPresentation.
String tradeRouteName(int value) { return gTradeRouteNames.numToName(static_cast<TradeRoute>(value)); }
String treatyName(int value) { return gCovenantTreatyNames.numToName(static_cast<CovenantTreaty>(value)); }
String covenantPowerName(int value) { return gCovenantPowerNames.numToName(static_cast<CovenantPower>(value)); }
// One set of names serves the cost, chance and time families of rumours, propaganda, espionage and
// sabotage alike, so renaming a value changes the keys of all twelve.
String rumorPlanningName(int value) { return gRumorPlanningNames.numToName(static_cast<RumorPlanning>(value)); }
// Shared by the four failure-chance families, which are all indexed by the same enumeration.
String rumorFailureName(int value)
{
    return gRumorFailureTypeNames.numToName(static_cast<RumorFailureType>(value));
}

// Builds the key for one value of an enumeration. With prefix "Item", a value named "Rare" and
// suffix "ArmorMult" it gives "ItemRareArmorMult"; an empty suffix leaves the value name last.
// Renaming a value in its name table therefore changes which keys are read.
String familyKey(const char* prefix, ValueName name, int value, const char* suffix)
{
    return String(prefix) + name(value) + suffix;
}

// The family covers as many values as its array holds.
template <class T> struct FamilyField {
    // Fixed text in front of the value name. Several families may share a prefix, as the "Item"
    // and "Balance" rows do, as long as the suffix or the value names keep the full keys apart.
    const char* prefix;
    // Fixed text after the value name, empty for most families. It must not be null, because
    // familyKey appends it unconditionally.
    const char* suffix;
    // Turns an array position into the name used in the key. It has to belong to the enumeration
    // that indexes the array, since the compiler can't check this: each such function is just one
    // from int to String.
    ValueName name;
    // Number of elements in the member array, and so the number of keys read. The name function
    // must be able to name each value below it.
    int count;
    // Returns the first element of the member array for a given object. A member pointer would
    // carry the array length in its type, so families of different lengths couldn't stand in one
    // table; a function that returns T* hides the length, and `count` supplies it.
    T* (*first)(GameSystemTuning&);
};

// Derives the count from the member's declared size at compile time, so enlarging an array extends
// its family with no change here: 20 bytes of 4-byte floats give 5 slots. The lambda captures
// nothing, which is what lets it convert to the plain function pointer in FamilyField. The member
// has to be a true array; the size of a container object would give a meaningless count.
#define TUNING_FAMILY(prefix, suffix, name, member)                                                        \
    {                                                                                                      \
        prefix, suffix, name,                                                                              \
            static_cast<int>(sizeof(GameSystemTuning::member) / sizeof(GameSystemTuning::member[0])),      \
            [](GameSystemTuning& tuning) { return &tuning.member[0]; }                                     \
    }

// Integer families. The order of the rows doesn't matter, because each writes only its own member
// array and none reads another's result.
const FamilyField<int> intFamilies[] = {
    TUNING_FAMILY("Max", "", baseAttributeName, maxBaseAttribute),
    TUNING_FAMILY("Item", "RandomMagicModifiers", itemRarityName, itemRandomMagicModifiers),
    TUNING_FAMILY("DifficultyMonsterLevelStart", "", worldDifficultyName, difficultyMonsterLevelStart),
    TUNING_FAMILY("DifficultyMonsterLevelEnd", "", worldDifficultyName, difficultyMonsterLevelEnd),
    TUNING_FAMILY("DifficultyLivesChange", "", worldDifficultyName, difficultyLivesChange),
};

// Float families, stored exactly as the data gives them, with one exception:
// balanceArmorPiecePercent is rescaled by readFamilies once this table has been read. A value that
// needs such a conversion should get it there, since a row has no place for it.
const FamilyField<float> floatFamilies[] = {
    TUNING_FAMILY("XpMultMonster", "", monsterRarityName, xpMultMonster),
    TUNING_FAMILY("ScoreMultMonster", "", monsterRarityName, scoreMultMonster),
    TUNING_FAMILY("FearChangeMonsterKilled", "", monsterRarityName, fearChangeMonsterKilled),
    TUNING_FAMILY("LegendChangeMonsterKilled", "", monsterRarityName, legendChangeMonsterKilled),
    TUNING_FAMILY("ValueEachPoint", "", itemStatName, valueEachPoint),
    TUNING_FAMILY("Item", "TimeOnGroundMult", itemRarityName, itemTimeOnGroundMult),
    TUNING_FAMILY("Item", "DamageMult", itemRarityName, itemDamageMult),
    TUNING_FAMILY("Item", "ArmorMult", itemRarityName, itemArmorMult),
    TUNING_FAMILY("Balance", "Base", itemRequirementName, balanceBase),
    TUNING_FAMILY("Balance", "PerLevel", itemRequirementName, balancePerLevel),
    TUNING_FAMILY("BalanceArmorPiecePercent", "", itemTypeName, balanceArmorPiecePercent),
    TUNING_FAMILY("DirectDamagePercent", "", damageTypeName, directDamagePercent),
    TUNING_FAMILY("DamageOverTimePercent", "", damageTypeName, damageOverTimePercent),
    TUNING_FAMILY("DamageAgainstShields", "", damageTypeName, damageAgainstShields),
    TUNING_FAMILY("DamageAgainstArmorPlating", "", damageTypeName, damageAgainstArmorPlating),
    TUNING_FAMILY("DamageAgainstStructure", "", damageTypeName, damageAgainstStructure),
    TUNING_FAMILY("DynamicStatBase", "", dynamicStatName, dynamicStatBase),
    TUNING_FAMILY("DifficultyTimeMult", "", covenantDifficultyName, difficultyTimeMult),
    TUNING_FAMILY("CovenantPowerMult", "", covenantPowerName, covenantPowerMult),
    TUNING_FAMILY("RumorCostPerLevel", "", rumorPlanningName, rumorCostPerLevel),
    TUNING_FAMILY("PropagandaCostPerLevel", "", rumorPlanningName, propagandaCostPerLevel),
    TUNING_FAMILY("EspionageCostPerLevel", "", rumorPlanningName, espionageCostPerLevel),
    TUNING_FAMILY("SabotageCostPerLevel", "", rumorPlanningName, sabotageCostPerLevel),
    TUNING_FAMILY("RumorChance", "", rumorPlanningName, rumorChance),
    TUNING_FAMILY("PropagandaChance", "", rumorPlanningName, propagandaChance),
    TUNING_FAMILY("EspionageChance", "", rumorPlanningName, espionageChance),
    TUNING_FAMILY("SabotageChance", "", rumorPlanningName, sabotageChance),
    TUNING_FAMILY("RumorTime", "", rumorPlanningName, rumorTime),
    TUNING_FAMILY("PropagandaTime", "", rumorPlanningName, propagandaTime),
    TUNING_FAMILY("EspionageTime", "", rumorPlanningName, espionageTime),
    TUNING_FAMILY("SabotageTime", "", rumorPlanningName, sabotageTime),
    TUNING_FAMILY("RumorFailureChance", "", rumorFailureName, rumorFailureChance),
    TUNING_FAMILY("PropagandaFailureChance", "", rumorFailureName, propagandaFailureChance),
    TUNING_FAMILY("EspionageFailureChance", "", rumorFailureName, espionageFailureChance),
    TUNING_FAMILY("SabotageFailureChance", "", rumorFailureName, sabotageFailureChance),
    TUNING_FAMILY("DifficultyArmorMult", "", worldDifficultyName, difficultyArmorMult),
    TUNING_FAMILY("DifficultyDefenseMult", "", worldDifficultyName, difficultyDefenseMult),
    TUNING_FAMILY("DifficultyAttackMult", "", worldDifficultyName, difficultyAttackMult),
    TUNING_FAMILY("DifficultyHealthMult", "", worldDifficultyName, difficultyHealthMult),
    TUNING_FAMILY("DifficultyDamageMult", "", worldDifficultyName, difficultyDamageMult),
    TUNING_FAMILY("DifficultyResistanceMult", "", worldDifficultyName, difficultyResistanceMult),
    TUNING_FAMILY("DifficultyMoveSpeedMult", "", worldDifficultyName, difficultyMoveSpeedMult),
};

// Texts kept as written (sound, effect and model names resolved elsewhere).
const FamilyField<String> textFamilies[] = {
    TUNING_FAMILY("AttackSound", "", attackSoundName, attackSound),
    TUNING_FAMILY("CombatEffect", "", attackSoundName, combatEffect),
    TUNING_FAMILY("CombatElementalEffect", "", damageTypeName, combatElementalEffect),
};

#undef TUNING_FAMILY

// Both the element type and the number of rows are deduced from the table, so the same loop serves
// the integer, float and text families and needs no change when a row is added.
template <class T, size_t N>
void readFamilyTable(GameSystemTuning& tuning, const DatabaseEntry* entry, const FamilyField<T> (&table)[N])
{
    for (const FamilyField<T>& family : table) {
        // Fetched once per family; the inner loop then indexes the member array of this very
        // object directly.
        T* values = family.first(tuning);
        // `v` is the slot and the enumeration value at once, which is why an array's order must
        // follow its enumeration. For prefix "RumorTime" and an empty suffix, slot 0 is read from
        // "RumorTime" plus the name of value 0, slot 1 from the name of value 1, and so on up to
        // the count.
        for (int v = 0; v < family.count; ++v)
            readValue(entry, familyKey(family.prefix, family.name, v, family.suffix), values[v]);
    }
}

// A list the level tables are read into: entry 0 is 1.0, and a level whose
// key is absent or 0 repeats the level before it.
void readLevelList(const DatabaseEntry* entry, const char* format, int lastLevel, Array<float>& out)
{
    // A negative last level is treated as 0 rather than sizing a list below one entry.
    int last = std::max(lastLevel, 0);
    // One more entry than there are levels, so a level is its own index and no caller has to
    // subtract 1. The assign also drops the contents of an earlier read. Entry 0 has no key; it is
    // the seed that level 1 falls back on.
    out.assign(static_cast<size_t>(last) + 1, 1.0f);
    // Must run upwards from 1, because a gap copies the entry just below it, which has to be final
    // by then.
    for (int level = 1; level <= last; ++level) {
        // The format holds a single %d for the level, so "XpMultEachLevel%d" reads
        // "XpMultEachLevel1", "XpMultEachLevel2" and so on.
        float value = entry->getFloat(formatString(format, level), 0.0f);
        // The data needs a key only where the multiplier changes. With four levels, 1.5 given for
        // level 1 and 2 for level 3, the list becomes 1, 1.5, 1.5, 2, 2. The price is that a
        // multiplier of exactly 0 can't be expressed: it reads as "same as before".
        out[level] = value == 0.0f ? out[level - 1] : value;
    }
}

// Every entry of one type, in database order, becomes one record that
// reads its own keys.
template <class T> void buildRecords(DatabaseEntryType type, DefinitionList<T>& list)
{
    // The records come from the global database and not from the GameSystem entry that
    // readGameSystem was given, so the database has to be loaded before this runs. The callback's
    // third argument is not needed here.
    list.load(gDatabase, type, [](T& record, DatabaseEntry* entry, int) {
        // Handing the record its entry is the step in which it reads its keys. The totals in
        // buildDefinitionLists depend on this, since they use the chances right after the list is
        // built.
        record.setDatabaseEntry(entry);
        // The answer is the same for each entry: none is filtered out at this point, whatever its
        // values are.
        return true;
    });
}

} // namespace

// Defaulted here rather than in the class, at a point where the headers of the record types are
// included; creating and destroying the lists can need those types to be complete.
GameSystemTuning::GameSystemTuning() = default;

// Empties the lists by hand while the other members are still alive. Left to the compiler, they
// would go in reverse order of declaration, so moving a member in the class would change the order
// of teardown.
GameSystemTuning::~GameSystemTuning()
{
    // Quests go first and crimes last. A list added to buildDefinitionLists should get its line
    // here too, so that it is cleared in the body with the others.
    questDefinitions.clear();
    personalities.clear();
    magicModifiers.clear();
    backgrounds.clear();
    formations.clear();
    planetTypes.clear();
    activities.clear();
    crimes.clear();
}

// Returns false only when the level geometry is unusable. Even then the object is filled as far as
// possible: families, texts, paired lists and definition lists are loaded, and only the block and
// grid counts stay at zero. A caller that gets false must not build levels from it.
bool GameSystemTuning::readGameSystem(DatabaseEntry* entry)
{
    // Stored before the null check, so after a call with null the object no longer points at an
    // earlier entry.
    gameSystemEntry = entry;
    // Having no entry counts as success, not as an error. Nothing else is touched: the values keep
    // what they had, and the definition lists are not built either.
    if (!entry)
        return true;

    // Has to come first. The level lists need maxLevel and maxReputationLevel, the geometry needs
    // tileSize and gridSize, and the start tile needs startPosition, all of which are filled by
    // this step.
    readPlainKeys(entry);
    // Sizes its lists from the two level counts just read; run any earlier, it would use the
    // counts left from before.
    readLevelLists(entry);

    // Grid and tiles first: the level geometry and the start tile build on them.
    tileWidth = tileHeight = tileSize;
    // The data has one size per grid cell, so cells are square; width and height are kept apart
    // for code that treats the axes separately. The geometry check below tests gridWidth alone,
    // which is enough only while the two are equal.
    gridWidth = gridHeight = gridSize;
    // Lets code multiply instead of divide: a grid size of 0.5 gives 2. A size of 0 gives 0 here
    // to avoid the division; computeLevelGeometry then refuses that size, so the 0 goes with a
    // result of false.
    inverseGridSize = gridSize != 0.0f ? 1.0f / gridSize : 0.0f;
    // Half a cell, the distance from a cell's edge to its centre: 0.25 for a grid size of 0.5.
    halfGridWidth = halfGridHeight = gridSize * 0.5f;
    // As with the sizes, one key serves both axes.
    gridOffsetX = gridOffsetY = gridOffset;
    // The result is kept and returned at the end instead of leaving at once, so a bad level size
    // doesn't also cost the game its texts, colours and definition lists. It has to run before the
    // start tile, which is scaled by the level size read here.
    bool usable = computeLevelGeometry(entry);
    // StartPosition is a fraction of the level, not a tile number: 0.5 on a level 65 tiles wide
    // gives 32.5 and so tile 32. The product is formed in double, and floorToTile turns one that
    // doesn't fit an int into tile 0 with a warning.
    startTileX = floorToTile(static_cast<double>(levelTileWidth) * startPosition.x, "StartPosition x");
    startTileY = floorToTile(static_cast<double>(levelTileHeight) * startPosition.y, "StartPosition y");

    // Families, presentation and paired lists don't use each other's results. They stand after the
    // geometry, but nothing in them depends on it.
    readFamilies(entry);
    readPresentation(entry);
    readPairedLists(entry);
    // Reads other entries of the database, not this one, and brings the three weight totals up to
    // date along with the lists.
    buildDefinitionLists();
    return usable;
}

void GameSystemTuning::readPlainKeys(DatabaseEntry* entry)
{
    // The table knows only members; passing *this says which object they are written to. Whatever
    // a row's key gives is in place when this returns, so values derived from plain keys can
    // follow directly below.
    readEntryFields(entry, *this, tuningFields);
    // Set in code and not taken from the data, so it doesn't follow MaxLevel: a MaxLevel of 50
    // still leaves it at 100.
    levelCap = 100;
    // The data names the exception and the member the rule, hence the negation:
    // SkipAbandonXpPenalty set to true gives false here. It must stay below the table read, which
    // fills the flag it negates.
    abandonXpPenalty = !skipAbandonXpPenalty;
}

void GameSystemTuning::readLevelLists(DatabaseEntry* entry)
{
    // A MaxLevel of 50 gives 51 entries, for levels 0 to 50. The range on MaxLevel caps the count
    // at 10000, so a mistyped number in the data can't ask for a huge list.
    readLevelList(entry, "XpMultEachLevel%d", maxLevel, xpMultEachLevel);
    // Reputation has its own level count, so the two lists can differ in length; an index that is
    // valid for one need not be valid for the other.
    readLevelList(entry, "ReputationMultEachLevel%d", maxReputationLevel, reputationMultEachLevel);
}

// Works in two halves: first the sizes in world units, which are stored whatever happens, then the
// block and grid counts, which are stored only after both checks have passed. When it returns
// false, the counts are therefore all zero and never a mixture of old and new numbers.
bool GameSystemTuning::computeLevelGeometry(DatabaseEntry* entry)
{
    // Read here and not through the table of plain keys because the four sizes are judged together
    // with the tile and grid size. An absent key takes the default 0, which the check for positive
    // sizes below then rejects.
    levelTileWidth = readBoundedInt(entry, "LevelTileWidth", 0, levelTilesRange);
    levelTileHeight = readBoundedInt(entry, "LevelTileHeight", 0, levelTilesRange);
    blockTileWidth = readBoundedInt(entry, "BlockTileWidth", 0, levelTilesRange);
    blockTileHeight = readBoundedInt(entry, "BlockTileHeight", 0, levelTilesRange);

    // Tiles times the size of one tile: 64 tiles of size 2 give a width of 128. These lines come
    // before the check, so after a failure they hold whatever the unusable sizes multiply to and
    // shouldn't be relied on.
    levelWidth = levelTileWidth * tileSize;
    levelHeight = levelTileHeight * tileSize;
    blockWidth = blockTileWidth * tileSize;
    blockHeight = blockTileHeight * tileSize;
    // Half sizes suit code that measures from the middle of a level: a width of 128 reaches 64 to
    // either side.
    halfLevelWidth = levelWidth * 0.5f;
    halfLevelHeight = levelHeight * 0.5f;
    // The same two halves again as an array, x at 0 and y at 1, for code that works by axis.
    // Whoever changes halfLevelWidth or halfLevelHeight later has to update these as well.
    levelHalfSize[0] = halfLevelWidth;
    levelHalfSize[1] = halfLevelHeight;

    // Cleared before the first check, so a failed second read can't leave the block counts of an
    // earlier, valid one behind.
    blocksPerLevelX = blocksPerLevelY = blocksPerLevel = 0;
    // The same for the grid counts. A zero in these members is the sign that no usable geometry
    // was worked out.
    gridCellsPerTile = levelGridWidth = levelGridHeight = blockGridWidth = blockGridHeight = 0;
    // Levels are cut into blocks and tiles into grid cells by division: a
    // size that is not positive cannot describe a level at all.
    if (levelTileWidth <= 0 || levelTileHeight <= 0 || blockTileWidth <= 0 || blockTileHeight <= 0 ||
        !(tileSize > 0.0f) || !(gridWidth > 0.0f)) {
        // Prints all six sizes at once, so several wrong keys can be put right in one go. The two
        // float sizes are tested as "not greater than zero", which also turns away NaN; a plain
        // "<= 0" would let it through to the division below.
        logError(formatString("GameSystem level geometry unusable: LevelTileWidth %d, LevelTileHeight %d, "
                              "BlockTileWidth %d, BlockTileHeight %d, TileSize %g and GridSize %g must all "
                              "be positive\n",
                              levelTileWidth, levelTileHeight, blockTileWidth, blockTileHeight, tileSize,
                              gridWidth));
        // Leaves before any division, so the block sizes and the grid size can be used as divisors
        // from here on.
        return false;
    }

    // Kept in a local until the limit has been checked; the member still holds 0 if this ends in
    // failure.
    int cellsPerTile = 0;
    // Adding 0.5 before the floor rounds to the nearest whole number, which absorbs float error: 1
    // divided by a grid size stored as 0.1f is slightly below 10, and cutting it off would give 9
    // cells instead of 10. A tiny grid size can push the quotient beyond int, so the conversion is
    // checked before the result is compared with the limit.
    if (!floatToIntChecked(std::floor(static_cast<double>(tileWidth) / gridWidth + 0.5), cellsPerTile) ||
        cellsPerTile > maxGridCellsPerTile) {
        // Reached both when the quotient doesn't fit an int and when it fits but exceeds the
        // limit, so the message names the limit and the two sizes instead of a cell count that may
        // not exist.
        logError(formatString("GameSystem level geometry unusable: TileSize %g over GridSize %g gives more "
                              "than %d grid cells per tile\n",
                              tileSize, gridWidth, maxGridCellsPerTile));
        // The block counts aren't set yet either, so blocks and grid fail together.
        return false;
    }

    // Whole blocks only: a level 100 tiles wide with blocks of 30 holds 3, and the last 10 tiles
    // belong to no whole block. A block wider than the level gives 0. Level sizes that are
    // multiples of the block size avoid both.
    blocksPerLevelX = levelTileWidth / blockTileWidth;
    blocksPerLevelY = levelTileHeight / blockTileHeight;
    // At most 4096 * 4096 = 16777216, reached with blocks of one tile, so the product stays inside
    // int.
    blocksPerLevel = blocksPerLevelX * blocksPerLevelY;
    // From here on the cell count is known to be at most maxGridCellsPerTile, which is what keeps
    // the four products below in range.
    gridCellsPerTile = cellsPerTile;
    // Cells along one side of a block: 8 cells per tile and 16 tiles give 128.
    blockGridWidth = gridCellsPerTile * blockTileWidth;
    // Built from the tile count and not by multiplying blocks, so tiles left over beyond the last
    // whole block are still covered by the grid.
    levelGridWidth = levelTileWidth * gridCellsPerTile;
    levelGridHeight = levelTileHeight * gridCellsPerTile;
    blockGridHeight = blockTileHeight * gridCellsPerTile;
    // The only way out with true; by now each count has been set from checked sizes.
    return true;
}

void GameSystemTuning::readFamilies(DatabaseEntry* entry)
{
    // One call per element type, since a table can hold rows of one type only. A family of a new
    // type needs a readValue overload, a table and a call here.
    readFamilyTable(*this, entry, intFamilies);
    // Has to come before the percent conversion below, which works on what this call stored.
    // Because the shares are read afresh each time, loading twice doesn't scale them twice: 25 in
    // the data becomes 0.25 on each read.
    readFamilyTable(*this, entry, floatFamilies);
    // These strings are copied without any check that a sound or effect of that name exists.
    readFamilyTable(*this, entry, textFamilies);

    // The data gives the armour piece's share in percent.
    for (float& share : balanceArmorPiecePercent)
        share *= 0.01f;

    // A route has a flag and three numbers, so it is kept as a record per route instead of four
    // parallel arrays, and for that reason it can't use the family tables. The keys follow the
    // same pattern, with the field's name as the suffix.
    for (int route = 0; route < TradeRouteCount; ++route) {
        // A reference, so the assignments below fill the member array and not a copy.
        TradeRouteTuning& record = tradeRoutes[route];
        // The flag is only stored; the numbers are read whether it is set or not. The route texts
        // don't consult it either, so code that offers routes has to test it itself.
        record.valid = entry->getBool(familyKey("TradeRoute", tradeRouteName, route, "Valid"));
        // Shown without decimals in the route's description, so a fraction given here counts in
        // the value but can't be seen in the text.
        record.start = entry->getFloat(familyKey("TradeRoute", tradeRouteName, route, "Start"), 0.0f);
        // Despite its name this is given as a fraction: getTradeRouteDescription multiplies it by
        // 100, so 0.25 is shown as 25%. It is the opposite of BalanceArmorPiecePercent, which the
        // data gives in percent and readFamilies divides by 100.
        record.maxPercent = entry->getFloat(familyKey("TradeRoute", tradeRouteName, route, "MaxPercent"), 0.0f);
        // Shown with one decimal in the description, unlike the other two numbers.
        record.increasePerHour =
            entry->getFloat(familyKey("TradeRoute", tradeRouteName, route, "IncreasePerHour"), 0.0f);
    }
}

// Reads what is shown rather than computed: colours, fonts and hint offsets. These keys stay out
// of the tables because each raw string has to be converted, into a colour code, a palette number,
// a path or a vector.
void GameSystemTuning::readPresentation(DatabaseEntry* entry)
{
    // Colour names the palette does not know give "None" (146), silently.
    for (int rarity = 0; rarity < ItemRarityCount; ++rarity) {
        // Read once and converted twice below, so the code and the palette number of a rarity
        // can't come from different names.
        String name = entry->getString(familyKey("Item", itemRarityName, rarity, "Color"));
        // The ready-made code that is put in front of a text; getItemRarityColorCode hands it out
        // unchanged.
        itemColor[rarity] = getColorCodeByName(name);
        // The palette number of the same colour, for callers that need the colour itself and not
        // markup; getItemRarityColorType returns it.
        itemColorType[rarity] = colorTypeNameToNum(name);
    }
    // Monsters get just the text code; no palette number is kept for them.
    for (int rarity = 0; rarity < MonsterRarityCount; ++rarity)
        monsterColor[rarity] = getColorCodeByName(entry->getString(familyKey("Monster", monsterRarityName, rarity, "Color")));
    // Kept as palette numbers, because getTreatyText passes the number to colouredKey, which makes
    // the code and the matching restore code itself.
    for (int treaty = 0; treaty < CovenantTreatyCount; ++treaty)
        treatyColor[treaty] = colorTypeNameToNum(entry->getString(familyKey("TreatyColor", treatyName, treaty, "")));
    // The same arrangement for routes. The colour lives apart from the TradeRouteTuning record, so
    // a route's data is spread over two arrays with the same index.
    for (int route = 0; route < TradeRouteCount; ++route)
        tradeRouteColor[route] = colorTypeNameToNum(entry->getString(familyKey("TradeRouteColor", tradeRouteName, route, "")));
    // An actual colour looked up by name, where the conversions above yield a text code or a
    // palette number; the light needs the colour's value.
    playerLightColor = getColorByName(entry->getString("PlayerLightColor"));

    // Gives each font type a slot before any is filled, which also wipes the names of an earlier
    // read. A font without a key keeps "", and getFontName returns that as it stands.
    fontNames.assign(FontTypeCount, String());
    for (int font = 0; font < FontTypeCount; ++font) {
        // The keys are "Font" plus the name of the type, and the position in the list is the
        // type's number, which is how getFontName finds it again.
        String name = entry->getString(familyKey("Font", fontTypeName, font, ""));
        // Without this test an empty name would still get the directory and the extension and pass
        // for a real font file. A name such as "Title" becomes a path in the Fonts directory with
        // the fnt extension; the directory is added first and the extension is then settled on the
        // whole path.
        if (!name.empty())
            fontNames[font] = FileSystem::ensureExtension("fnt", FileSystem::prependDirectory("Fonts", name));
    }

    // Holds the raw strings for the moment; only the parsed vectors are kept.
    Array<String> offsets;
    entry->getStringList("UseHintOffset", offsets, true);
    // The loop below appends, so without this a second read would add its offsets behind the old
    // ones.
    useHintOffset.clear();
    // One vector per string, in the order of the data, so the positions in both lists agree.
    for (const String& offset : offsets)
        useHintOffset.push_back(parseVector2(offset));
}

void GameSystemTuning::readPairedLists(DatabaseEntry* entry)
{
    // Lists whose elements belong together must be equally long; otherwise
    // the feature they drive is left out rather than read misaligned.
    entry->getEntryList("FillSource", fillSource, true);
    // Element i of the three lists describes one pair: what is filled, what it turns into, and the
    // removal chance that findFillTarget hands back. The same source may appear several times with
    // targets of different item levels.
    entry->getEntryList("FillTarget", fillTarget, true);
    entry->getFloatList("FillRemoveChance", fillRemoveChance, true);
    // Comparing both other lists with the first is enough to show that all three are equally long.
    if (fillSource.size() != fillTarget.size() || fillSource.size() != fillRemoveChance.size()) {
        // A mismatch is reported and loading goes on; it doesn't change the result of
        // readGameSystem.
        logPrint("FillSource/FillTarget/FillRemoveChance don't match");
        // All three go together. With 3 sources, 3 targets and 2 chances there is no telling which
        // chance is absent, so no pair is kept; findFillTarget then has nothing to walk and
        // returns null.
        fillSource.clear();
        fillTarget.clear();
        fillRemoveChance.clear();
    }
    // Sized after the check, so it matches the targets that were kept, and is empty if they were
    // dropped. Done earlier, it could be longer than the other lists.
    fillTargetItemLevel.assign(fillTarget.size(), 0);
    // Copies each target's item level once, so that findFillTarget can compare plain numbers on
    // each call without reading the database. A null target keeps its slot with level 0; skipping
    // it would shift the levels of all later pairs.
    for (size_t i = 0; i < fillTarget.size(); ++i)
        fillTargetItemLevel[i] = fillTarget[i] ? fillTarget[i]->getInt("ItemLevel", 0) : 0;

    // Four lists describe the planet chests, one element of each per chest: its name, the status
    // effect it requires, its text and its chance.
    entry->getStringList("PlanetChestName", planetChestName, true);
    entry->getStringList("PlanetChestRequiredStatusEffect", planetChestRequiredStatusEffect, true);
    entry->getStringList("PlanetChestText", planetChestText, true);
    entry->getFloatList("PlanetChestChance", planetChestChance, true);
    // The name list sets the expected length. If it is empty while another list is not, that
    // counts as a mismatch too.
    size_t chests = planetChestName.size();
    if (planetChestRequiredStatusEffect.size() != chests || planetChestText.size() != chests ||
        planetChestChance.size() != chests) {
        // Names all four keys, since the comparison doesn't record which list differs.
        logPrint("PlanetChestName/PlanetChestRequiredStatusEffect/PlanetChestText/PlanetChestChance don't match");
        // Clearing only the list that differs would leave the others pointing past its end, so the
        // whole feature is switched off at once.
        planetChestName.clear();
        planetChestRequiredStatusEffect.clear();
        planetChestText.clear();
        planetChestChance.clear();
    }

    // Names and weights for pickKarmaNegativeQuest. The earthquake hazard lists, by contrast, are
    // plain keys with no length check here; pickEarthquakeWeaknessHazard instead ignores a hazard
    // that lacks its level or its weight.
    entry->getStringList("KarmaNegativeQuestName", karmaNegativeQuestName, true);
    entry->getFloatList("KarmaNegativeQuestChance", karmaNegativeQuestChance, true);
    // pickWeightedName would cope with unequal lists by using the shorter length, but a weight
    // left out in the middle would silently move all later weights to the wrong quest. That is why
    // a mismatch drops the lists here.
    if (karmaNegativeQuestName.size() != karmaNegativeQuestChance.size()) {
        logPrint("KarmaNegativeQuestName/KarmaNegativeQuestChance don't match");
        // With both lists empty the weights add up to 0, so pickKarmaNegativeQuest returns "".
        // Callers have to take that as "no quest".
        karmaNegativeQuestName.clear();
        karmaNegativeQuestChance.clear();
    }
    // Checked apart from the negative quests, so a mistake in one pair of lists leaves the other
    // working.
    entry->getStringList("KarmaPositiveQuestName", karmaPositiveQuestName, true);
    entry->getFloatList("KarmaPositiveQuestChance", karmaPositiveQuestChance, true);
    if (karmaPositiveQuestName.size() != karmaPositiveQuestChance.size()) {
        logPrint("KarmaPositiveQuestName/KarmaPositiveQuestChance don't match");
        // As above, empty lists make pickKarmaPositiveQuest answer with "".
        karmaPositiveQuestName.clear();
        karmaPositiveQuestChance.clear();
    }
}

// Builds one list per kind of definition and, for quests and personalities, the sums that the
// weighted draws need. The sums belong to the lists: code that changes a chance or a list
// afterwards has to bring the totals up to date as well.
void GameSystemTuning::buildDefinitionLists()
{
    buildRecords(DbTypePlanetType, planetTypes);
    // Quests must be loaded before the two totals below are added up. Ordinary quests, events and
    // variants all share this list and differ only in which chance is set.
    buildRecords(DbTypeQuest, questDefinitions);
    // Both totals start from 0 on each call, since the loop adds to them; otherwise a second read
    // would double them and about half of the quest draws would find nothing.
    totalRandomQuestChance = 0.0f;
    totalRandomEventChance = 0.0f;
    for (const QuestDefinition* quest : questDefinitions) {
        // This is the upper end of the draw in pickRandomQuest when there are no extra entries.
        // Chances of 2, 0 and 3 give 5: draws below 2 take the first quest, the rest take the
        // third, and the second can't be drawn.
        totalRandomQuestChance += quest->randomQuestChance;
        // Kept separately because a definition may have a quest chance, an event chance, both or
        // neither.
        totalRandomEventChance += quest->randomEventChance;
    }

    buildRecords(DbTypePersonality, personalities);
    // Reset for the same reason as the quest totals. pickPersonality draws below this number, and
    // a total larger than the real sum would waste some of its limited tries on draws that land on
    // nobody.
    totalPersonalitySpawnChance = 0.0f;
    for (const Personality* personality : personalities)
        totalPersonalitySpawnChance += personality->spawnChance;
    // The remaining kinds need no total here, so they are simply loaded. Their order among
    // themselves has no effect on the sums above.
    buildRecords(DbTypeActivity, activities);
    buildRecords(DbTypeCrime, crimes);
    buildRecords(DbTypeBackground, backgrounds);
    buildRecords(DbTypeMagicModifier, magicModifiers);
    buildRecords(DbTypeFormation, formations);
}
