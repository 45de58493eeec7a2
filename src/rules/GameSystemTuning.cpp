#include "rules/GameSystemTuning.h"

#include <algorithm>
#include <cmath>

#include "assets/Database.h"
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

template <class T> struct KeyField {
    const char* key;
    T GameSystemTuning::*field;
};

const KeyField<int> intKeys[] = {
    {"MaxLevel", &GameSystemTuning::maxLevel},
    {"MaxXpLevelDiff", &GameSystemTuning::maxXpLevelDiff},
    {"MaxReputationLevel", &GameSystemTuning::maxReputationLevel},
    {"BaseSkillPointsPerLevel", &GameSystemTuning::baseSkillPointsPerLevel},
    {"LevelsBetweenSkillPointRaises", &GameSystemTuning::levelsBetweenSkillPointRaises},
    {"SkillPointRaise", &GameSystemTuning::skillPointRaise},
    {"StartingSkillPoints", &GameSystemTuning::startingSkillPoints},
    {"AttributePointsPerLevel", &GameSystemTuning::attributePointsPerLevel},
    {"ScoreForSecret", &GameSystemTuning::scoreForSecret},
    {"ScoreForSuperSecret", &GameSystemTuning::scoreForSuperSecret},
    {"BronzeTrophyPoints", &GameSystemTuning::bronzeTrophyPoints},
    {"SilverTrophyPoints", &GameSystemTuning::silverTrophyPoints},
    {"GoldTrophyPoints", &GameSystemTuning::goldTrophyPoints},
    {"BonusFirstBloodScore", &GameSystemTuning::bonusFirstBloodScore},
    {"BonusNoLivesLeftScore", &GameSystemTuning::bonusNoLivesLeftScore},
    {"BonusBigPainScore", &GameSystemTuning::bonusBigPainScore},
    {"BonusBigPainDamage", &GameSystemTuning::bonusBigPainDamage},
    {"BonusOverkillScore", &GameSystemTuning::bonusOverkillScore},
    {"BonusKillingSpreeScore", &GameSystemTuning::bonusKillingSpreeScore},
    {"BonusKillingSpreeCount", &GameSystemTuning::bonusKillingSpreeCount},
    {"BonusSpecificKillingSpreeScore", &GameSystemTuning::bonusSpecificKillingSpreeScore},
    {"BonusSpecificKillingSpreeCount", &GameSystemTuning::bonusSpecificKillingSpreeCount},
    {"BonusCourageSpreeScore", &GameSystemTuning::bonusCourageSpreeScore},
    {"BonusCourageSpreeHealth", &GameSystemTuning::bonusCourageSpreeHealth},
    {"BonusObjectKillingSpreeScore", &GameSystemTuning::bonusObjectKillingSpreeScore},
    {"BonusObjectKillingSpreeCount", &GameSystemTuning::bonusObjectKillingSpreeCount},
    {"BonusMassacreScore", &GameSystemTuning::bonusMassacreScore},
    {"BonusMassacreCount", &GameSystemTuning::bonusMassacreCount},
    {"BonusCloseCallScore", &GameSystemTuning::bonusCloseCallScore},
    {"BonusCloseCallMinHealth", &GameSystemTuning::bonusCloseCallMinHealth},
    {"BonusCloseCallMaxHealth", &GameSystemTuning::bonusCloseCallMaxHealth},
    {"BonusNearDeathScore", &GameSystemTuning::bonusNearDeathScore},
    {"BonusNearDeathMinHealth", &GameSystemTuning::bonusNearDeathMinHealth},
    {"BonusNearDeathMaxHealth", &GameSystemTuning::bonusNearDeathMaxHealth},
    {"ParsedCharacterLevelShift", &GameSystemTuning::parsedCharacterLevelShift},
    {"SemiHardcorePenalty", &GameSystemTuning::semiHardcorePenalty},
    {"MaxMoney", &GameSystemTuning::maxMoney},
    {"CopperToSilverConversion", &GameSystemTuning::copperToSilverConversion},
    {"SilverToGoldConversion", &GameSystemTuning::silverToGoldConversion},
    {"MinSellPercentPrice", &GameSystemTuning::minSellPercentPrice},
    {"BookshelfSize", &GameSystemTuning::bookshelfSize},
    {"BonusChestGoodDepth", &GameSystemTuning::bonusChestGoodDepth},
    {"BonusChestGreatDepth", &GameSystemTuning::bonusChestGreatDepth},
    {"RewardChestLevelBonus", &GameSystemTuning::rewardChestLevelBonus},
    {"InventorySize", &GameSystemTuning::inventorySize},
    {"InventoryPowerupsStart", &GameSystemTuning::inventoryPowerupsStart},
    {"InventoryNumPowerups", &GameSystemTuning::inventoryNumPowerups},
    {"InventoryKeysStart", &GameSystemTuning::inventoryKeysStart},
    {"InventoryNumKeys", &GameSystemTuning::inventoryNumKeys},
    {"InventoryTempSlot", &GameSystemTuning::inventoryTempSlot},
    {"ReducePowerLoadMin", &GameSystemTuning::reducePowerLoadMin},
    {"CustomOrderVendorLevelBoost", &GameSystemTuning::customOrderVendorLevelBoost},
    {"TradingPostExtraMagicChance", &GameSystemTuning::tradingPostExtraMagicChance},
    {"BaseThrust", &GameSystemTuning::baseThrust},
    {"BaseMaxPowerLoad", &GameSystemTuning::baseMaxPowerLoad},
    {"PowerOverloadMaxPenalties", &GameSystemTuning::powerOverloadMaxPenalties},
    {"BaseRadar", &GameSystemTuning::baseRadar},
    {"EscapePodWeight", &GameSystemTuning::escapePodWeight},
    {"BoardingExtraLoot", &GameSystemTuning::boardingExtraLoot},
    {"BoardingExtraLootItemsChance", &GameSystemTuning::boardingExtraLootItemsChance},
    {"MaxRecruits", &GameSystemTuning::maxRecruits},
    {"MaxInfluence", &GameSystemTuning::maxInfluence},
    {"MinAiCovenants", &GameSystemTuning::minAiCovenants},
    {"MaxAiCovenants", &GameSystemTuning::maxAiCovenants},
    {"ExtraCovenants", &GameSystemTuning::extraCovenants},
    {"MaxShipGuards", &GameSystemTuning::maxShipGuards},
    {"MaxPlanetGuards", &GameSystemTuning::maxPlanetGuards},
    {"ReduceFleetSizeAfterTotalShips", &GameSystemTuning::reduceFleetSizeAfterTotalShips},
    {"MaxNumTakeTechTriesOnRaceConquer", &GameSystemTuning::maxNumTakeTechTriesOnRaceConquer},
    {"FoodPerFreighter", &GameSystemTuning::foodPerFreighter},
    {"PersistentCovenantMinEliminationsForExtinction", &GameSystemTuning::persistentCovenantMinEliminationsForExtinction},
    {"MinWorldModifiers", &GameSystemTuning::minWorldModifiers},
    {"MaxWorldModifiers", &GameSystemTuning::maxWorldModifiers},
    {"EarthquakeMaxGroundWeakness", &GameSystemTuning::earthquakeMaxGroundWeakness},
    {"MinLevelForHigherLevelMonsters", &GameSystemTuning::minLevelForHigherLevelMonsters},
    {"TownSavedReputationChange", &GameSystemTuning::townSavedReputationChange},
    {"MaxHunger", &GameSystemTuning::maxHunger},
    {"HappinessStartMin", &GameSystemTuning::happinessStartMin},
    {"HappinessStartMax", &GameSystemTuning::happinessStartMax},
    {"LocalHeroMinHappiness", &GameSystemTuning::localHeroMinHappiness},
    {"MaxNumThingsLookedAtInSearches", &GameSystemTuning::maxNumThingsLookedAtInSearches},
    {"LowHealthSoundWarningLevel", &GameSystemTuning::lowHealthSoundWarningLevel},
    {"RightClickSkillSlotIndex", &GameSystemTuning::rightClickSkillSlotIndex},
};

const KeyField<float> floatKeys[] = {
    {"BaseXpNeededEachLevel", &GameSystemTuning::baseXpNeededEachLevel},
    {"EasyGoalEachLevel", &GameSystemTuning::easyGoalEachLevel},
    {"HardGoalEachLevel", &GameSystemTuning::hardGoalEachLevel},
    {"BaseReputationNeededEachLevel", &GameSystemTuning::baseReputationNeededEachLevel},
    {"XpBonusWeakRecruits", &GameSystemTuning::xpBonusWeakRecruits},
    {"LevelDiscoveryXpMult", &GameSystemTuning::levelDiscoveryXpMult},
    {"PlanetDiscoveryXpMult", &GameSystemTuning::planetDiscoveryXpMult},
    {"SecretDiscoveryXpMult", &GameSystemTuning::secretDiscoveryXpMult},
    {"PickLockXpMult", &GameSystemTuning::pickLockXpMult},
    {"DisarmedTrapXpMult", &GameSystemTuning::disarmedTrapXpMult},
    {"LevelClearedXpMult", &GameSystemTuning::levelClearedXpMult},
    {"LegendWinXpMult", &GameSystemTuning::legendWinXpMult},
    {"EconomicPointsNeededForWin", &GameSystemTuning::economicPointsNeededForWin},
    {"EconomicPointsNeededForLoss", &GameSystemTuning::economicPointsNeededForLoss},
    {"FearPointsNeededForWin", &GameSystemTuning::fearPointsNeededForWin},
    {"LegendPointsNeededForWin", &GameSystemTuning::legendPointsNeededForWin},
    {"EconomicPointsMult", &GameSystemTuning::economicPointsMult},
    {"EconomicWinRewardMult", &GameSystemTuning::economicWinRewardMult},
    {"KillAllMonstersScoreMult", &GameSystemTuning::killAllMonstersScoreMult},
    {"FoundAllSecretsScoreMult", &GameSystemTuning::foundAllSecretsScoreMult},
    {"BonusOverkillDamageMult", &GameSystemTuning::bonusOverkillDamageMult},
    {"BonusKillingSpreeTime", &GameSystemTuning::bonusKillingSpreeTime},
    {"BonusSpecificKillingSpreeTime", &GameSystemTuning::bonusSpecificKillingSpreeTime},
    {"BonusObjectKillingSpreeTime", &GameSystemTuning::bonusObjectKillingSpreeTime},
    {"BonusMassacreTime", &GameSystemTuning::bonusMassacreTime},
    {"MonsterHealthIncreasePerExtraPlayer", &GameSystemTuning::monsterHealthIncreasePerExtraPlayer},
    {"ExtraItemsPerExtraPlayer", &GameSystemTuning::extraItemsPerExtraPlayer},
    {"WinConfirmTime", &GameSystemTuning::winConfirmTime},
    {"EventTimeMultPerPlayer", &GameSystemTuning::eventTimeMultPerPlayer},
    {"ScoreMultCursedMode", &GameSystemTuning::scoreMultCursedMode},
    {"ScoreMultEgoMode", &GameSystemTuning::scoreMultEgoMode},
    {"ScoreMultUnluckyMode", &GameSystemTuning::scoreMultUnluckyMode},
    {"ScoreMultPovertyMode", &GameSystemTuning::scoreMultPovertyMode},
    {"ScoreMultHonorableDeathMode", &GameSystemTuning::scoreMultHonorableDeathMode},
    {"ScoreMultFragileMode", &GameSystemTuning::scoreMultFragileMode},
    {"ScoreMultClumsyMode", &GameSystemTuning::scoreMultClumsyMode},
    {"ScoreMultPermanentlyLostMode", &GameSystemTuning::scoreMultPermanentlyLostMode},
    {"ScoreMultPrimaDonnaMode", &GameSystemTuning::scoreMultPrimaDonnaMode},
    {"ScoreMultHungerMode", &GameSystemTuning::scoreMultHungerMode},
    {"LoseTime", &GameSystemTuning::loseTime},
    {"FearChangePlanetDestroyed", &GameSystemTuning::fearChangePlanetDestroyed},
    {"FearChangeHomePlanetDestroyed", &GameSystemTuning::fearChangeHomePlanetDestroyed},
    {"FearChangeCovenantMemberKilled", &GameSystemTuning::fearChangeCovenantMemberKilled},
    {"FearChangePlayerResurrected", &GameSystemTuning::fearChangePlayerResurrected},
    {"FearChangeDoomsdayWeaponUsed", &GameSystemTuning::fearChangeDoomsdayWeaponUsed},
    {"FearChangeDestroyedRace", &GameSystemTuning::fearChangeDestroyedRace},
    {"LegendChangeDoomsdayWeaponUsed", &GameSystemTuning::legendChangeDoomsdayWeaponUsed},
    {"LegendChangeDestroyedRace", &GameSystemTuning::legendChangeDestroyedRace},
    {"LegendChangePlanetDiscovered", &GameSystemTuning::legendChangePlanetDiscovered},
    {"LegendChangeSecretFound", &GameSystemTuning::legendChangeSecretFound},
    {"LegendChangeGateDiscovered", &GameSystemTuning::legendChangeGateDiscovered},
    {"LegendChangeLevelDiscovered", &GameSystemTuning::legendChangeLevelDiscovered},
    {"LegendChangeTechnologySold", &GameSystemTuning::legendChangeTechnologySold},
    {"LegendChangeCovenantDiscovered", &GameSystemTuning::legendChangeCovenantDiscovered},
    {"SubraceStartingGoldMult", &GameSystemTuning::subraceStartingGoldMult},
    {"IntervalForPriceIncrease", &GameSystemTuning::intervalForPriceIncrease},
    {"PriceIncreaseEachInterval", &GameSystemTuning::priceIncreaseEachInterval},
    {"ArmorValueMultCloth", &GameSystemTuning::armorValueMultCloth},
    {"ArmorValueMultLeather", &GameSystemTuning::armorValueMultLeather},
    {"ArmorValueMultMail", &GameSystemTuning::armorValueMultMail},
    {"ArmorValueMultPlate", &GameSystemTuning::armorValueMultPlate},
    {"BaseItemTimeOnGround", &GameSystemTuning::baseItemTimeOnGround},
    {"MoneyChance", &GameSystemTuning::moneyChance},
    {"TechnologyChance", &GameSystemTuning::technologyChance},
    {"MinMoneyBase", &GameSystemTuning::minMoneyBase},
    {"MaxMoneyBase", &GameSystemTuning::maxMoneyBase},
    {"MinMoneyPerLevel", &GameSystemTuning::minMoneyPerLevel},
    {"MaxMoneyPerLevel", &GameSystemTuning::maxMoneyPerLevel},
    {"MinSellPercent", &GameSystemTuning::minSellPercent},
    {"MaxSellPercent", &GameSystemTuning::maxSellPercent},
    {"MinRepairCostPercent", &GameSystemTuning::minRepairCostPercent},
    {"MaxRepairCostPercent", &GameSystemTuning::maxRepairCostPercent},
    {"MinIdentifyCostPercent", &GameSystemTuning::minIdentifyCostPercent},
    {"MaxIdentifyCostPercent", &GameSystemTuning::maxIdentifyCostPercent},
    {"TradeAdditionPercent", &GameSystemTuning::tradeAdditionPercent},
    {"GamblePercent", &GameSystemTuning::gamblePercent},
    {"GamblePriceMult", &GameSystemTuning::gamblePriceMult},
    {"InitDurabilityMin", &GameSystemTuning::initDurabilityMin},
    {"InitDurabilityMax", &GameSystemTuning::initDurabilityMax},
    {"CursedItemRequirementsMult", &GameSystemTuning::cursedItemRequirementsMult},
    {"EgoDamageMult", &GameSystemTuning::egoDamageMult},
    {"EgoArmorMult", &GameSystemTuning::egoArmorMult},
    {"EgoDefenseMult", &GameSystemTuning::egoDefenseMult},
    {"CrystalDamageMult", &GameSystemTuning::crystalDamageMult},
    {"CrystalArmorMult", &GameSystemTuning::crystalArmorMult},
    {"ObsidianDamageMult", &GameSystemTuning::obsidianDamageMult},
    {"ObsidianArmorMult", &GameSystemTuning::obsidianArmorMult},
    {"MinEgoLevelChance", &GameSystemTuning::minEgoLevelChance},
    {"EgoChanceMult", &GameSystemTuning::egoChanceMult},
    {"HappyEgoChanceMult", &GameSystemTuning::happyEgoChanceMult},
    {"MadEgoChanceMult", &GameSystemTuning::madEgoChanceMult},
    {"JumpGatePriceBase", &GameSystemTuning::jumpGatePriceBase},
    {"JumpGatePricePerLevel", &GameSystemTuning::jumpGatePricePerLevel},
    {"JumpGatePriceMultHate", &GameSystemTuning::jumpGatePriceMultHate},
    {"JumpGatePriceMultNeutral", &GameSystemTuning::jumpGatePriceMultNeutral},
    {"JumpGatePriceMultLove", &GameSystemTuning::jumpGatePriceMultLove},
    {"JumpGateBindPriceMult", &GameSystemTuning::jumpGateBindPriceMult},
    {"RelationForJumpGateEmptySystem", &GameSystemTuning::relationForJumpGateEmptySystem},
    {"SearchForItemPriceBase", &GameSystemTuning::searchForItemPriceBase},
    {"SearchForItemPricePerLevel", &GameSystemTuning::searchForItemPricePerLevel},
    {"SearchForEnemyPriceBase", &GameSystemTuning::searchForEnemyPriceBase},
    {"SearchForEnemyPricePerLevel", &GameSystemTuning::searchForEnemyPricePerLevel},
    {"CloneCostBase", &GameSystemTuning::cloneCostBase},
    {"CloneCostPerLevel", &GameSystemTuning::cloneCostPerLevel},
    {"MagicChancePerXpMult", &GameSystemTuning::magicChancePerXpMult},
    {"VendorMarketValueMult", &GameSystemTuning::vendorMarketValueMult},
    {"VendorMarketSellPercent", &GameSystemTuning::vendorMarketSellPercent},
    {"ReducePowerLoadMinMult", &GameSystemTuning::reducePowerLoadMinMult},
    {"ReducePowerLoadChanceMult", &GameSystemTuning::reducePowerLoadChanceMult},
    {"ReducePowerLoadMinReduceMult", &GameSystemTuning::reducePowerLoadMinReduceMult},
    {"ReducePowerLoadMaxReduceMult", &GameSystemTuning::reducePowerLoadMaxReduceMult},
    {"ReducePowerLoadCostMult", &GameSystemTuning::reducePowerLoadCostMult},
    {"ReducePowerLoadDamageChance", &GameSystemTuning::reducePowerLoadDamageChance},
    {"EnhanceItemChanceMult", &GameSystemTuning::enhanceItemChanceMult},
    {"EnhanceItemDamageChance", &GameSystemTuning::enhanceItemDamageChance},
    {"IncreaseDurabilityMaxMult", &GameSystemTuning::increaseDurabilityMaxMult},
    {"IncreaseDurabilityChanceMult", &GameSystemTuning::increaseDurabilityChanceMult},
    {"IncreaseDurabilityMinIncreaseMult", &GameSystemTuning::increaseDurabilityMinIncreaseMult},
    {"IncreaseDurabilityMaxIncreaseMult", &GameSystemTuning::increaseDurabilityMaxIncreaseMult},
    {"IncreaseDurabilityMinDamageMult", &GameSystemTuning::increaseDurabilityMinDamageMult},
    {"IncreaseDurabilityMaxDamageMult", &GameSystemTuning::increaseDurabilityMaxDamageMult},
    {"IncreaseDurabilityCostMult", &GameSystemTuning::increaseDurabilityCostMult},
    {"IncreaseDurabilityDamageChance", &GameSystemTuning::increaseDurabilityDamageChance},
    {"CustomOrderCostBase", &GameSystemTuning::customOrderCostBase},
    {"CustomOrderCostPerLevel", &GameSystemTuning::customOrderCostPerLevel},
    {"EnhanceItemCostMultPerRarity", &GameSystemTuning::enhanceItemCostMultPerRarity},
    {"TradingPostSkipEmptySlotMult", &GameSystemTuning::tradingPostSkipEmptySlotMult},
    {"OrderNewItemBaseCost", &GameSystemTuning::orderNewItemBaseCost},
    {"OrderNewItemPerLevelCost", &GameSystemTuning::orderNewItemPerLevelCost},
    {"OrderNewGoodsItemBaseCost", &GameSystemTuning::orderNewGoodsItemBaseCost},
    {"OrderNewGoodsItemPerLevelCost", &GameSystemTuning::orderNewGoodsItemPerLevelCost},
    {"OrderNewCrewBaseCost", &GameSystemTuning::orderNewCrewBaseCost},
    {"OrderNewCrewPerLevelCost", &GameSystemTuning::orderNewCrewPerLevelCost},
    {"OrderBombBaseCost", &GameSystemTuning::orderBombBaseCost},
    {"OrderBombPerLevelCost", &GameSystemTuning::orderBombPerLevelCost},
    {"OrderBombAllyCostMult", &GameSystemTuning::orderBombAllyCostMult},
    {"OrderBombEnemyCostMult", &GameSystemTuning::orderBombEnemyCostMult},
    {"PvpDamageMult", &GameSystemTuning::pvpDamageMult},
    {"MonsterToNonPlayerCovenantDamageMult", &GameSystemTuning::monsterToNonPlayerCovenantDamageMult},
    {"ArmorReasonablePerLevel", &GameSystemTuning::armorReasonablePerLevel},
    {"ArmorReasonableBase", &GameSystemTuning::armorReasonableBase},
    {"ArmorMaxPercent", &GameSystemTuning::armorMaxPercent},
    {"ResistanceReasonablePerLevel", &GameSystemTuning::resistanceReasonablePerLevel},
    {"ResistanceReasonableBase", &GameSystemTuning::resistanceReasonableBase},
    {"ResistanceMaxPercent", &GameSystemTuning::resistanceMaxPercent},
    {"ResurrectHealthPercent", &GameSystemTuning::resurrectHealthPercent},
    {"ResurrectPowerPercent", &GameSystemTuning::resurrectPowerPercent},
    {"GuardHateMult", &GameSystemTuning::guardHateMult},
    {"PerceptionMult", &GameSystemTuning::perceptionMult},
    {"PerceptionChanceChange", &GameSystemTuning::perceptionChanceChange},
    {"LockPickMult", &GameSystemTuning::lockPickMult},
    {"LockPickChanceChange", &GameSystemTuning::lockPickChanceChange},
    {"LockPickFailTrapChance", &GameSystemTuning::lockPickFailTrapChance},
    {"HealHateMult", &GameSystemTuning::healHateMult},
    {"ThrustMaxSpeedMult", &GameSystemTuning::thrustMaxSpeedMult},
    {"MaxSpeedAccelMult", &GameSystemTuning::maxSpeedAccelMult},
    {"MaxSpeedDecelMult", &GameSystemTuning::maxSpeedDecelMult},
    {"MaxSpeedTurnMult", &GameSystemTuning::maxSpeedTurnMult},
    {"MaxSpeed", &GameSystemTuning::maxSpeed},
    {"MaxTurnSpeed", &GameSystemTuning::maxTurnSpeed},
    {"PowerOverloadPenaltyPercent", &GameSystemTuning::powerOverloadPenaltyPercent},
    {"StructureDamageCompareMult", &GameSystemTuning::structureDamageCompareMult},
    {"ComponentMinDamagePercent", &GameSystemTuning::componentMinDamagePercent},
    {"ComponentMaxDamagePercent", &GameSystemTuning::componentMaxDamagePercent},
    {"ShipRollMin", &GameSystemTuning::shipRollMin},
    {"ShipRollMax", &GameSystemTuning::shipRollMax},
    {"ShipRollMult", &GameSystemTuning::shipRollMult},
    {"ShipRollSpeed", &GameSystemTuning::shipRollSpeed},
    {"TeleportConfuseProjectilesDistance", &GameSystemTuning::teleportConfuseProjectilesDistance},
    {"EscapePodRescueTime", &GameSystemTuning::escapePodRescueTime},
    {"LowHealthStatusEffectMult", &GameSystemTuning::lowHealthStatusEffectMult},
    {"RadarForMaxRangeBase", &GameSystemTuning::radarForMaxRangeBase},
    {"RadarForMaxRangePerLevel", &GameSystemTuning::radarForMaxRangePerLevel},
    {"MinRadarRange", &GameSystemTuning::minRadarRange},
    {"MaxRadarRange", &GameSystemTuning::maxRadarRange},
    {"RadarAttackBonus", &GameSystemTuning::radarAttackBonus},
    {"RaceSpecificSlotPowerLoadMult", &GameSystemTuning::raceSpecificSlotPowerLoadMult},
    {"CriticalHitBonusFromAttackMult", &GameSystemTuning::criticalHitBonusFromAttackMult},
    {"CriticalHitBonusFromAttackMax", &GameSystemTuning::criticalHitBonusFromAttackMax},
    {"CriticalHitBonusFromDefenseMult", &GameSystemTuning::criticalHitBonusFromDefenseMult},
    {"CriticalHitBonusFromDefenseMax", &GameSystemTuning::criticalHitBonusFromDefenseMax},
    {"BoardingAttackChance", &GameSystemTuning::boardingAttackChance},
    {"BoardingBoostPerBoarder", &GameSystemTuning::boardingBoostPerBoarder},
    {"BoardingBoarderAttackPerLevel", &GameSystemTuning::boardingBoarderAttackPerLevel},
    {"BoardingBoarderDefensePerLevel", &GameSystemTuning::boardingBoarderDefensePerLevel},
    {"BoardingVictimAttackPerLevel", &GameSystemTuning::boardingVictimAttackPerLevel},
    {"BoardingVictimDefensePerLevel", &GameSystemTuning::boardingVictimDefensePerLevel},
    {"BoardingBoarderMinDamagePerLevel", &GameSystemTuning::boardingBoarderMinDamagePerLevel},
    {"BoardingBoarderMaxDamagePerLevel", &GameSystemTuning::boardingBoarderMaxDamagePerLevel},
    {"BoardingVictimDamageMult", &GameSystemTuning::boardingVictimDamageMult},
    {"BoardingFailMinDamagePercent", &GameSystemTuning::boardingFailMinDamagePercent},
    {"BoardingFailMaxDamagePercent", &GameSystemTuning::boardingFailMaxDamagePercent},
    {"InfluenceMultDestroyedCovenant", &GameSystemTuning::influenceMultDestroyedCovenant},
    {"InfluenceMultCombatXp", &GameSystemTuning::influenceMultCombatXp},
    {"InfluenceMultSecretXp", &GameSystemTuning::influenceMultSecretXp},
    {"InfluenceMultQuestXp", &GameSystemTuning::influenceMultQuestXp},
    {"InfluenceMultExplorationXp", &GameSystemTuning::influenceMultExplorationXp},
    {"TaxPeriod", &GameSystemTuning::taxPeriod},
    {"TaxMult", &GameSystemTuning::taxMult},
    {"RumorNotAtPlanetCostMult", &GameSystemTuning::rumorNotAtPlanetCostMult},
    {"PropagandaNotAtPlanetCostMult", &GameSystemTuning::propagandaNotAtPlanetCostMult},
    {"EspionageNotAtPlanetCostMult", &GameSystemTuning::espionageNotAtPlanetCostMult},
    {"SabotageNotAtPlanetCostMult", &GameSystemTuning::sabotageNotAtPlanetCostMult},
    {"RumorNotAtPlanetChanceMult", &GameSystemTuning::rumorNotAtPlanetChanceMult},
    {"PropagandaNotAtPlanetChanceMult", &GameSystemTuning::propagandaNotAtPlanetChanceMult},
    {"EspionageNotAtPlanetChanceMult", &GameSystemTuning::espionageNotAtPlanetChanceMult},
    {"SabotageNotAtPlanetChanceMult", &GameSystemTuning::sabotageNotAtPlanetChanceMult},
    {"MaxRumorDistance", &GameSystemTuning::maxRumorDistance},
    {"MaxPropagandaDistance", &GameSystemTuning::maxPropagandaDistance},
    {"MaxEspionageDistance", &GameSystemTuning::maxEspionageDistance},
    {"MaxSabotageDistance", &GameSystemTuning::maxSabotageDistance},
    {"RumorMinPercentChange", &GameSystemTuning::rumorMinPercentChange},
    {"RumorMaxPercentChange", &GameSystemTuning::rumorMaxPercentChange},
    {"PlanetResourcesTime", &GameSystemTuning::planetResourcesTime},
    {"PlanetStartingPopulation", &GameSystemTuning::planetStartingPopulation},
    {"HomePlanetStartingPopulation", &GameSystemTuning::homePlanetStartingPopulation},
    {"FoodEatenPerPopulation", &GameSystemTuning::foodEatenPerPopulation},
    {"ExtraFoodPopulationGrowthMult", &GameSystemTuning::extraFoodPopulationGrowthMult},
    {"MaxExtraPopulationGrowth", &GameSystemTuning::maxExtraPopulationGrowth},
    {"BasePopulationGrowth", &GameSystemTuning::basePopulationGrowth},
    {"MissingFoodPopulationGrowthMult", &GameSystemTuning::missingFoodPopulationGrowthMult},
    {"MinMissingFoodPopulationGrowth", &GameSystemTuning::minMissingFoodPopulationGrowth},
    {"OverPopulatedPopulationGrowth", &GameSystemTuning::overPopulatedPopulationGrowth},
    {"PlanetHealthMult", &GameSystemTuning::planetHealthMult},
    {"PlanetHealthMultPerLevel", &GameSystemTuning::planetHealthMultPerLevel},
    {"RaceShipMineralCostMult", &GameSystemTuning::raceShipMineralCostMult},
    {"RaceShipCreditsCostMult", &GameSystemTuning::raceShipCreditsCostMult},
    {"ResearchCreditsToTechMult", &GameSystemTuning::researchCreditsToTechMult},
    {"ResearchSuccessChance", &GameSystemTuning::researchSuccessChance},
    {"ResearchFailureLossMult", &GameSystemTuning::researchFailureLossMult},
    {"TechWorthMult", &GameSystemTuning::techWorthMult},
    {"CrewHappinessStart", &GameSystemTuning::crewHappinessStart},
    {"CrewHappinessMin", &GameSystemTuning::crewHappinessMin},
    {"CrewHappinessMax", &GameSystemTuning::crewHappinessMax},
    {"CrewUnhappinessLevel", &GameSystemTuning::crewUnhappinessLevel},
    {"CrewLeavesLevel", &GameSystemTuning::crewLeavesLevel},
    {"CrewHappinessChangeDamage", &GameSystemTuning::crewHappinessChangeDamage},
    {"CrewHappinessChangeKilled", &GameSystemTuning::crewHappinessChangeKilled},
    {"CrewHappinessChangeLevelUp", &GameSystemTuning::crewHappinessChangeLevelUp},
    {"CrewHappinessChangePaid", &GameSystemTuning::crewHappinessChangePaid},
    {"CrewHappinessPayMultAtStart", &GameSystemTuning::crewHappinessPayMultAtStart},
    {"CrewHappinessPayMultAtMin", &GameSystemTuning::crewHappinessPayMultAtMin},
    {"CrewHappinessPayMultAtMax", &GameSystemTuning::crewHappinessPayMultAtMax},
    {"CrewHappinessDropChance", &GameSystemTuning::crewHappinessDropChance},
    {"CrewHappinessDropChanceNonActive", &GameSystemTuning::crewHappinessDropChanceNonActive},
    {"CrewHappinessChangeNormalDrop", &GameSystemTuning::crewHappinessChangeNormalDrop},
    {"CrewHappinessPositiveRaceRelationsMult", &GameSystemTuning::crewHappinessPositiveRaceRelationsMult},
    {"CrewHappinessNegativeRaceRelationsMult", &GameSystemTuning::crewHappinessNegativeRaceRelationsMult},
    {"CrewHealCostMult", &GameSystemTuning::crewHealCostMult},
    {"PlanetKnowledgeValueBase", &GameSystemTuning::planetKnowledgeValueBase},
    {"PlanetKnowledgeValuePerLevel", &GameSystemTuning::planetKnowledgeValuePerLevel},
    {"PlanetKnowledgeValuePopulationMult", &GameSystemTuning::planetKnowledgeValuePopulationMult},
    {"PlanetKnowledgeValueFoodMult", &GameSystemTuning::planetKnowledgeValueFoodMult},
    {"PlanetKnowledgeValueMineralMult", &GameSystemTuning::planetKnowledgeValueMineralMult},
    {"PlanetKnowledgeValueTechnologyMult", &GameSystemTuning::planetKnowledgeValueTechnologyMult},
    {"PlanetKnowledgeValueMoneyMult", &GameSystemTuning::planetKnowledgeValueMoneyMult},
    {"PlanetKnowledgeValueDistanceMult", &GameSystemTuning::planetKnowledgeValueDistanceMult},
    {"PlanetKnowledgeValueOtherCovenantKnowsMult", &GameSystemTuning::planetKnowledgeValueOtherCovenantKnowsMult},
    {"PlanetKnowledgeValueDestroyedMult", &GameSystemTuning::planetKnowledgeValueDestroyedMult},
    {"TechnologyKnowledgeValueOtherCovenantKnowsMult", &GameSystemTuning::technologyKnowledgeValueOtherCovenantKnowsMult},
    {"MineralsPerFreighterBase", &GameSystemTuning::mineralsPerFreighterBase},
    {"MineralsPerFreighterPerLevel", &GameSystemTuning::mineralsPerFreighterPerLevel},
    {"MoneyPerCruiseLinerBase", &GameSystemTuning::moneyPerCruiseLinerBase},
    {"MoneyPerCruiseLinerPerLevel", &GameSystemTuning::moneyPerCruiseLinerPerLevel},
    {"FreighterDestroyedDerelictChance", &GameSystemTuning::freighterDestroyedDerelictChance},
    {"FreighterDestroyedRescueChance", &GameSystemTuning::freighterDestroyedRescueChance},
    {"CrewSameRaceHappyMult", &GameSystemTuning::crewSameRaceHappyMult},
    {"CrewSameRaceUnhappyMult", &GameSystemTuning::crewSameRaceUnhappyMult},
    {"GuardedPlanetDamageMult", &GameSystemTuning::guardedPlanetDamageMult},
    {"UnguardedPlanetDamageMult", &GameSystemTuning::unguardedPlanetDamageMult},
    {"MaxCovenantPowerQuestRewardMult", &GameSystemTuning::maxCovenantPowerQuestRewardMult},
    {"CorruptionMult", &GameSystemTuning::corruptionMult},
    {"CorruptionMultPerPlanet", &GameSystemTuning::corruptionMultPerPlanet},
    {"WinBonusKeepCovenantAliveChance", &GameSystemTuning::winBonusKeepCovenantAliveChance},
    {"WinBonusDestroyCovenantChance", &GameSystemTuning::winBonusDestroyCovenantChance},
    {"WinBonusBuildAllianceChance", &GameSystemTuning::winBonusBuildAllianceChance},
    {"WinBonusStartWarChance", &GameSystemTuning::winBonusStartWarChance},
    {"DegradePlanetAfterDestroyedChance", &GameSystemTuning::degradePlanetAfterDestroyedChance},
    {"CeasefireTime", &GameSystemTuning::ceasefireTime},
    {"CeasefireCostBase", &GameSystemTuning::ceasefireCostBase},
    {"CeasefireCostPerLevel", &GameSystemTuning::ceasefireCostPerLevel},
    {"CeasefireHateMult", &GameSystemTuning::ceasefireHateMult},
    {"StarbaseDistanceFromPlanet", &GameSystemTuning::starbaseDistanceFromPlanet},
    {"BeaconDelay", &GameSystemTuning::beaconDelay},
    {"MaxBeaconFleet", &GameSystemTuning::maxBeaconFleet},
    {"PersistentRelationMult", &GameSystemTuning::persistentRelationMult},
    {"PersistentRelationMinChange", &GameSystemTuning::persistentRelationMinChange},
    {"PersistentRelationMaxChange", &GameSystemTuning::persistentRelationMaxChange},
    {"PersistentCovenantWinPointsForMilitaryWin", &GameSystemTuning::persistentCovenantWinPointsForMilitaryWin},
    {"PersistentCovenantWinPointsForDiplomaticWin", &GameSystemTuning::persistentCovenantWinPointsForDiplomaticWin},
    {"PersistentCovenantWinPointsForOtherWin", &GameSystemTuning::persistentCovenantWinPointsForOtherWin},
    {"PersistentCovenantMaxPowerMult", &GameSystemTuning::persistentCovenantMaxPowerMult},
    {"PersistentMinEffect", &GameSystemTuning::persistentMinEffect},
    {"PersistentMaxEffect", &GameSystemTuning::persistentMaxEffect},
    {"PersistentCovenantMinWinPoints", &GameSystemTuning::persistentCovenantMinWinPoints},
    {"PersistentCovenantExtinctionPercent", &GameSystemTuning::persistentCovenantExtinctionPercent},
    {"PersistentQuestEscalationMult", &GameSystemTuning::persistentQuestEscalationMult},
    {"PersistentQuestChanceMult", &GameSystemTuning::persistentQuestChanceMult},
    {"PersistentQuestMaxChanceMult", &GameSystemTuning::persistentQuestMaxChanceMult},
    {"HireSpyAllyCostMult", &GameSystemTuning::hireSpyAllyCostMult},
    {"HireSpyEnemyCostMult", &GameSystemTuning::hireSpyEnemyCostMult},
    {"HireSpyPropagandaCostMult", &GameSystemTuning::hireSpyPropagandaCostMult},
    {"HireSpyEspionageCostMult", &GameSystemTuning::hireSpyEspionageCostMult},
    {"HireSpySabotageCostMult", &GameSystemTuning::hireSpySabotageCostMult},
    {"HireSpyPositiveRumorCostMult", &GameSystemTuning::hireSpyPositiveRumorCostMult},
    {"HireSpyNegativeRumorCostMult", &GameSystemTuning::hireSpyNegativeRumorCostMult},
    {"AncientMaxRelation", &GameSystemTuning::ancientMaxRelation},
    {"KarmaNegativeMaxPowerMult", &GameSystemTuning::karmaNegativeMaxPowerMult},
    {"KarmaNegativeMinChance", &GameSystemTuning::karmaNegativeMinChance},
    {"KarmaNegativeMaxChance", &GameSystemTuning::karmaNegativeMaxChance},
    {"KarmaPositiveMaxPowerMult", &GameSystemTuning::karmaPositiveMaxPowerMult},
    {"KarmaPositiveMinChance", &GameSystemTuning::karmaPositiveMinChance},
    {"KarmaPositiveMaxChance", &GameSystemTuning::karmaPositiveMaxChance},
    {"CovenantBehindBonusFood", &GameSystemTuning::covenantBehindBonusFood},
    {"CovenantBehindBonusMinerals", &GameSystemTuning::covenantBehindBonusMinerals},
    {"CovenantBehindBonusTechnology", &GameSystemTuning::covenantBehindBonusTechnology},
    {"CovenantBehindBonusMoney", &GameSystemTuning::covenantBehindBonusMoney},
    {"TileSize", &GameSystemTuning::tileSize},
    {"GridSize", &GameSystemTuning::gridSize},
    {"GridOffset", &GameSystemTuning::gridOffset},
    {"UnitsPerFoot", &GameSystemTuning::unitsPerFoot},
    {"OutOfLevelDistance", &GameSystemTuning::outOfLevelDistance},
    {"OutOfStarDistance", &GameSystemTuning::outOfStarDistance},
    {"OutOfSecretLevelDistance", &GameSystemTuning::outOfSecretLevelDistance},
    {"RealToWorldTimeFactor", &GameSystemTuning::realToWorldTimeFactor},
    {"SunsetStart", &GameSystemTuning::sunsetStart},
    {"SunsetEnd", &GameSystemTuning::sunsetEnd},
    {"SunriseStart", &GameSystemTuning::sunriseStart},
    {"SunriseEnd", &GameSystemTuning::sunriseEnd},
    {"CreateGateTime", &GameSystemTuning::createGateTime},
    {"MonsterRespawnTime", &GameSystemTuning::monsterRespawnTime},
    {"MonsterRespawnTimePlayerKilled", &GameSystemTuning::monsterRespawnTimePlayerKilled},
    {"MonsterRespawnTimeFakeGame", &GameSystemTuning::monsterRespawnTimeFakeGame},
    {"RespawnMinPlayerDistance", &GameSystemTuning::respawnMinPlayerDistance},
    {"RespawnMinInhabitedPlanetDistance", &GameSystemTuning::respawnMinInhabitedPlanetDistance},
    {"RespawnTimeChangePerKill", &GameSystemTuning::respawnTimeChangePerKill},
    {"RespawnTimeMultActivePlayerAndQuest", &GameSystemTuning::respawnTimeMultActivePlayerAndQuest},
    {"RespawnNearInhabitedPlanetChance", &GameSystemTuning::respawnNearInhabitedPlanetChance},
    {"EarthquakeStepDistance", &GameSystemTuning::earthquakeStepDistance},
    {"EarthquakeMaxStrength", &GameSystemTuning::earthquakeMaxStrength},
    {"EarthquakeInitialWeakenChance", &GameSystemTuning::earthquakeInitialWeakenChance},
    {"EarthquakeFurtherWeakenChance", &GameSystemTuning::earthquakeFurtherWeakenChance},
    {"UndeadSpreadUprisingChance", &GameSystemTuning::undeadSpreadUprisingChance},
    {"MonsterKilledWarOnTownChance", &GameSystemTuning::monsterKilledWarOnTownChance},
    {"MonsterKilledMonsterWarChance", &GameSystemTuning::monsterKilledMonsterWarChance},
    {"MonsterKillMonsterUpgradeChance", &GameSystemTuning::monsterKillMonsterUpgradeChance},
    {"MonsterKillNpcUpgradeChance", &GameSystemTuning::monsterKillNpcUpgradeChance},
    {"MonsterKillPlayerUpgradeChance", &GameSystemTuning::monsterKillPlayerUpgradeChance},
    {"ObsoleteReputationPercent", &GameSystemTuning::obsoleteReputationPercent},
    {"HungerPerSecond", &GameSystemTuning::hungerPerSecond},
    {"NpcHungerPerSecond", &GameSystemTuning::npcHungerPerSecond},
    {"NpcFoodCostMult", &GameSystemTuning::npcFoodCostMult},
    {"FoodOnCreditChance", &GameSystemTuning::foodOnCreditChance},
    {"ReputationToHappinessMult", &GameSystemTuning::reputationToHappinessMult},
    {"NpcStartingMoneyMinMult", &GameSystemTuning::npcStartingMoneyMinMult},
    {"NpcStartingMoneyMaxMult", &GameSystemTuning::npcStartingMoneyMaxMult},
    {"NpcStartingMoneyDebtChance", &GameSystemTuning::npcStartingMoneyDebtChance},
    {"DefaultNpcReputation", &GameSystemTuning::defaultNpcReputation},
    {"ReputationStartSpouseMin", &GameSystemTuning::reputationStartSpouseMin},
    {"ReputationStartSpouseMax", &GameSystemTuning::reputationStartSpouseMax},
    {"ReputationToNpcReputationMult", &GameSystemTuning::reputationToNpcReputationMult},
    {"ReputationFight", &GameSystemTuning::reputationFight},
    {"ReputationFightToDeath", &GameSystemTuning::reputationFightToDeath},
    {"MinHealthToStartFight", &GameSystemTuning::minHealthToStartFight},
    {"MaxHealthToStopFight", &GameSystemTuning::maxHealthToStopFight},
    {"HappinessFightMult", &GameSystemTuning::happinessFightMult},
    {"FightHappinessChangeMult", &GameSystemTuning::fightHappinessChangeMult},
    {"FightReputationChangeMult", &GameSystemTuning::fightReputationChangeMult},
    {"FightVictimReputationChange", &GameSystemTuning::fightVictimReputationChange},
    {"FightOthersReputationChange", &GameSystemTuning::fightOthersReputationChange},
    {"FightKillOthersReputationChange", &GameSystemTuning::fightKillOthersReputationChange},
    {"RoommateSpouseChance", &GameSystemTuning::roommateSpouseChance},
    {"NpcKilledHappinessChangeFamily", &GameSystemTuning::npcKilledHappinessChangeFamily},
    {"NpcKilledHappinessChangeInView", &GameSystemTuning::npcKilledHappinessChangeInView},
    {"NpcKilledHappinessChangeFriendsMult", &GameSystemTuning::npcKilledHappinessChangeFriendsMult},
    {"NpcSuccessfullKillHappinessChange", &GameSystemTuning::npcSuccessfullKillHappinessChange},
    {"NpcLeftTownHappinessChangeFamily", &GameSystemTuning::npcLeftTownHappinessChangeFamily},
    {"NpcLeftTownHappinessChangeFriendsMult", &GameSystemTuning::npcLeftTownHappinessChangeFriendsMult},
    {"NpcInViewDistance", &GameSystemTuning::npcInViewDistance},
    {"MinReputationForMarriage", &GameSystemTuning::minReputationForMarriage},
    {"MinReputationForHappyMarriage", &GameSystemTuning::minReputationForHappyMarriage},
    {"MinReputationForSuitor", &GameSystemTuning::minReputationForSuitor},
    {"MinReputationForGoodFriends", &GameSystemTuning::minReputationForGoodFriends},
    {"MinReputationForFriends", &GameSystemTuning::minReputationForFriends},
    {"MaxReputationForDivorce", &GameSystemTuning::maxReputationForDivorce},
    {"MaxReputationForHate", &GameSystemTuning::maxReputationForHate},
    {"MaxReputationForDislike", &GameSystemTuning::maxReputationForDislike},
    {"GiftHappinessChange", &GameSystemTuning::giftHappinessChange},
    {"GiftMoneyChangeMult", &GameSystemTuning::giftMoneyChangeMult},
    {"BanishReputationLevel", &GameSystemTuning::banishReputationLevel},
    {"BanishVotePercent", &GameSystemTuning::banishVotePercent},
    {"BanishHappinessChange", &GameSystemTuning::banishHappinessChange},
    {"RenegadeHappiness", &GameSystemTuning::renegadeHappiness},
    {"DrunkFightChange", &GameSystemTuning::drunkFightChange},
    {"PositiveReputationMult", &GameSystemTuning::positiveReputationMult},
    {"NegativeReputationMult", &GameSystemTuning::negativeReputationMult},
    {"PositiveHappinessMult", &GameSystemTuning::positiveHappinessMult},
    {"NegativeHappinessMult", &GameSystemTuning::negativeHappinessMult},
    {"LotteryChance", &GameSystemTuning::lotteryChance},
    {"LotteryHappinessChange", &GameSystemTuning::lotteryHappinessChange},
    {"DonationMult", &GameSystemTuning::donationMult},
    {"RandomPlayerOptionChance", &GameSystemTuning::randomPlayerOptionChance},
    {"SafeZoneDistance", &GameSystemTuning::safeZoneDistance},
    {"NextToDistance", &GameSystemTuning::nextToDistance},
    {"NextToDistanceForItems", &GameSystemTuning::nextToDistanceForItems},
    {"MaxDistanceThreateningMonster", &GameSystemTuning::maxDistanceThreateningMonster},
    {"DeliveryNeededItemChance", &GameSystemTuning::deliveryNeededItemChance},
    {"CloseEnoughDistance", &GameSystemTuning::closeEnoughDistance},
    {"MinDistanceBetweenPlanets", &GameSystemTuning::minDistanceBetweenPlanets},
    {"MinDistanceBetweenStars", &GameSystemTuning::minDistanceBetweenStars},
    {"MaxDistanceBetweenStars", &GameSystemTuning::maxDistanceBetweenStars},
    {"BinaryStarSystemChance", &GameSystemTuning::binaryStarSystemChance},
    {"TrinaryStarSystemChance", &GameSystemTuning::trinaryStarSystemChance},
    {"NebulaChance", &GameSystemTuning::nebulaChance},
    {"ChanceToDeliveryIfPlayerHasQuest", &GameSystemTuning::chanceToDeliveryIfPlayerHasQuest},
    {"PersonalGiftChanceFromRewardedQuest", &GameSystemTuning::personalGiftChanceFromRewardedQuest},
    {"PartiallySettledSectorPercent", &GameSystemTuning::partiallySettledSectorPercent},
    {"SettledSectorPercent", &GameSystemTuning::settledSectorPercent},
    {"LevelModifierChance", &GameSystemTuning::levelModifierChance},
    {"AIActivatesWorldChance", &GameSystemTuning::aiActivatesWorldChance},
    {"QuestPerLevelDistanceXpBonus", &GameSystemTuning::questPerLevelDistanceXpBonus},
    {"QuestPerLevelDistanceMoneyBonus", &GameSystemTuning::questPerLevelDistanceMoneyBonus},
    {"QuestPerLevelDistanceRelationBonus", &GameSystemTuning::questPerLevelDistanceRelationBonus},
    {"AlternativeWeightBase", &GameSystemTuning::alternativeWeightBase},
    {"AlternativeWeightPerLevel", &GameSystemTuning::alternativeWeightPerLevel},
    {"RaceToRaceQuestMoneyRewardMult", &GameSystemTuning::raceToRaceQuestMoneyRewardMult},
    {"DamageEventSpeed", &GameSystemTuning::damageEventSpeed},
    {"DamageEventMaxTime", &GameSystemTuning::damageEventMaxTime},
    {"RelationEventMaxTime", &GameSystemTuning::relationEventMaxTime},
    {"DamageEventFadeTime", &GameSystemTuning::damageEventFadeTime},
    {"MaxSelectedEntityDistance", &GameSystemTuning::maxSelectedEntityDistance},
    {"OverHeadIconSize", &GameSystemTuning::overHeadIconSize},
    {"OverHeadIconAlpha", &GameSystemTuning::overHeadIconAlpha},
    {"UseHintFadeInSpeed", &GameSystemTuning::useHintFadeInSpeed},
    {"UseHintFadeOutSpeed", &GameSystemTuning::useHintFadeOutSpeed},
    {"UseHintSize", &GameSystemTuning::useHintSize},
    {"MinSelectionSize", &GameSystemTuning::minSelectionSize},
    {"OnScreenDistance", &GameSystemTuning::onScreenDistance},
    {"EntitySendDistX", &GameSystemTuning::entitySendDistX},
    {"EntitySendDistY", &GameSystemTuning::entitySendDistY},
    {"SpecialHitScreenShakeStrength", &GameSystemTuning::specialHitScreenShakeStrength},
    {"SpecialHitScreenShakeTime", &GameSystemTuning::specialHitScreenShakeTime},
    {"SpecialHitDamagePercent", &GameSystemTuning::specialHitDamagePercent},
    {"EarthquakeScreenShakeStrength", &GameSystemTuning::earthquakeScreenShakeStrength},
    {"EarthquakeScreenShakeTime", &GameSystemTuning::earthquakeScreenShakeTime},
    {"ScreenShakeEarthquakeMax", &GameSystemTuning::screenShakeEarthquakeMax},
    {"EarthquakeScreenShakeStrengthDistMult", &GameSystemTuning::earthquakeScreenShakeStrengthDistMult},
    {"EarthquakeScreenShakeTimeDistMult", &GameSystemTuning::earthquakeScreenShakeTimeDistMult},
    {"PlayerBaseLightIntensity", &GameSystemTuning::playerBaseLightIntensity},
    {"MinTimerBarTime", &GameSystemTuning::minTimerBarTime},
    {"ClientTurnSpeed", &GameSystemTuning::clientTurnSpeed},
    {"ClientTurnSpeedThreshold", &GameSystemTuning::clientTurnSpeedThreshold},
    {"ClientFastTurnSpeed", &GameSystemTuning::clientFastTurnSpeed},
    {"ScreenShakeControllerLeftMult", &GameSystemTuning::screenShakeControllerLeftMult},
    {"ScreenShakeControllerRightMult", &GameSystemTuning::screenShakeControllerRightMult},
};

const KeyField<bool> flagKeys[] = {
    {"CanLoseReputationLevel", &GameSystemTuning::canLoseReputationLevel},
    {"WinConditionCovenantsEliminated", &GameSystemTuning::winConditionCovenantsEliminated},
    {"WinConditionAllPlayerQuestsSolved", &GameSystemTuning::winConditionAllPlayerQuestsSolved},
    {"WinConditionAllWorldQuestsSolved", &GameSystemTuning::winConditionAllWorldQuestsSolved},
    {"WinConditionAllCovenantsAllied", &GameSystemTuning::winConditionAllCovenantsAllied},
    {"WinConditionAlliedWithWinningCovenant", &GameSystemTuning::winConditionAlliedWithWinningCovenant},
    {"WinConditionEconomicPoints", &GameSystemTuning::winConditionEconomicPoints},
    {"WinConditionFearPoints", &GameSystemTuning::winConditionFearPoints},
    {"WinConditionLegendPoints", &GameSystemTuning::winConditionLegendPoints},
    {"LoseConditionCovenantEliminated", &GameSystemTuning::loseConditionCovenantEliminated},
    {"LoseConditionMainNpcsDead", &GameSystemTuning::loseConditionMainNpcsDead},
    {"LoseConditionAllCovenantsEnemies", &GameSystemTuning::loseConditionAllCovenantsEnemies},
    {"LoseConditionWinningCovenantNotAlly", &GameSystemTuning::loseConditionWinningCovenantNotAlly},
    {"LoseConditionEconomicPoints", &GameSystemTuning::loseConditionEconomicPoints},
    {"ForceWin", &GameSystemTuning::forceWin},
    {"LimitedLives", &GameSystemTuning::limitedLives},
    {"UsesSaveGames", &GameSystemTuning::usesSaveGames},
    {"UseNewCharSkillBonuses", &GameSystemTuning::useNewCharSkillBonuses},
    {"ConfirmWin", &GameSystemTuning::confirmWin},
    {"UseUserDifficulty", &GameSystemTuning::useUserDifficulty},
    {"PlayerGetsCreditForAllKills", &GameSystemTuning::playerGetsCreditForAllKills},
    {"ResurrectBackInTown", &GameSystemTuning::resurrectBackInTown},
    {"SaveGlobalStats", &GameSystemTuning::saveGlobalStats},
    {"PersistentCharacters", &GameSystemTuning::persistentCharacters},
    {"CarryGatesToNextWorld", &GameSystemTuning::carryGatesToNextWorld},
    {"UseStamina", &GameSystemTuning::useStamina},
    {"UseDurability", &GameSystemTuning::useDurability},
    {"UseSharedStash", &GameSystemTuning::useSharedStash},
    {"ShouldShareScore", &GameSystemTuning::shouldShareScore},
    {"ShouldShareXP", &GameSystemTuning::shouldShareXP},
    {"ShouldShareKeys", &GameSystemTuning::shouldShareKeys},
    {"ShouldShareQuestBits", &GameSystemTuning::shouldShareQuestBits},
    {"ShouldShareGates", &GameSystemTuning::shouldShareGates},
    {"ShouldSplitXP", &GameSystemTuning::shouldSplitXP},
    {"ShouldSplitGold", &GameSystemTuning::shouldSplitGold},
    {"ShouldSolveAllQuestsOnWin", &GameSystemTuning::shouldSolveAllQuestsOnWin},
    {"SkipAbandonXpPenalty", &GameSystemTuning::skipAbandonXpPenalty},
    {"VendorsUseRealMoney", &GameSystemTuning::vendorsUseRealMoney},
    {"AllowDuplicateMagicModifierTypes", &GameSystemTuning::allowDuplicateMagicModifierTypes},
    {"UsingItemPrefixSuffix", &GameSystemTuning::usingItemPrefixSuffix},
    {"UsingSetStatusEffects", &GameSystemTuning::usingSetStatusEffects},
    {"UsePersonalStashes", &GameSystemTuning::usePersonalStashes},
    {"EnforceSpellStandStill", &GameSystemTuning::enforceSpellStandStill},
    {"UsePathfinding", &GameSystemTuning::usePathfinding},
    {"UseCollision", &GameSystemTuning::useCollision},
    {"PointAndClickDirectionOnly", &GameSystemTuning::pointAndClickDirectionOnly},
    {"CheckRadar", &GameSystemTuning::checkRadar},
    {"UseStrengthDamageBonusDynamicSkillDamage", &GameSystemTuning::useStrengthDamageBonusDynamicSkillDamage},
    {"UseEscapePods", &GameSystemTuning::useEscapePods},
    {"CanEverChangeDirectionInstantly", &GameSystemTuning::canEverChangeDirectionInstantly},
    {"UsingStatusEffectRecentlyHurt", &GameSystemTuning::usingStatusEffectRecentlyHurt},
    {"InanimatePoisonImmune", &GameSystemTuning::inanimatePoisonImmune},
    {"UsingCovenants", &GameSystemTuning::usingCovenants},
    {"PlayerCovenantHasName", &GameSystemTuning::playerCovenantHasName},
    {"PlayersShareCovenant", &GameSystemTuning::playersShareCovenant},
    {"UseTaxes", &GameSystemTuning::useTaxes},
    {"UseInfluence", &GameSystemTuning::useInfluence},
    {"UseCrystals", &GameSystemTuning::useCrystals},
    {"UseCrystalsAsGold", &GameSystemTuning::useCrystalsAsGold},
    {"HaveSharedAdventures", &GameSystemTuning::haveSharedAdventures},
    {"CanHaveRaids", &GameSystemTuning::canHaveRaids},
    {"HavePlayerTradeRoutes", &GameSystemTuning::havePlayerTradeRoutes},
    {"CovenantsPayForQuests", &GameSystemTuning::covenantsPayForQuests},
    {"PlayerCovenantAFullCovenant", &GameSystemTuning::playerCovenantAFullCovenant},
    {"UseLevelStartPosition", &GameSystemTuning::useLevelStartPosition},
    {"SpawnConnectingGates", &GameSystemTuning::spawnConnectingGates},
    {"LevelUpOnDungeonDepth", &GameSystemTuning::levelUpOnDungeonDepth},
    {"ClearKeysOnDungeonDepth", &GameSystemTuning::clearKeysOnDungeonDepth},
    {"TownAlwaysActive", &GameSystemTuning::townAlwaysActive},
    {"StartingLevelOnGalaxyEdge", &GameSystemTuning::startingLevelOnGalaxyEdge},
    {"TownIsFirstLevel", &GameSystemTuning::townIsFirstLevel},
    {"CanAlwaysSeeInSameLevel", &GameSystemTuning::canAlwaysSeeInSameLevel},
    {"SpawnGatesInAllNormalLevels", &GameSystemTuning::spawnGatesInAllNormalLevels},
    {"ShouldAlwaysRespawn", &GameSystemTuning::shouldAlwaysRespawn},
    {"EachCovenantStartsWithAQuest", &GameSystemTuning::eachCovenantStartsWithAQuest},
    {"ConsiderUnacceptedTimedQuests", &GameSystemTuning::considerUnacceptedTimedQuests},
    {"QuestLevelIsBasedOnPlayersLevel", &GameSystemTuning::questLevelIsBasedOnPlayersLevel},
    {"AutoTarget", &GameSystemTuning::autoTarget},
    {"AutoAttack", &GameSystemTuning::autoAttack},
    {"ShowItemRarities", &GameSystemTuning::showItemRarities},
    {"ShowLineOfSight", &GameSystemTuning::showLineOfSight},
    {"ShowSelectedEntityIcon", &GameSystemTuning::showSelectedEntityIcon},
    {"ShowInGameDescriptions", &GameSystemTuning::showInGameDescriptions},
    {"RightClickSelectsOnly", &GameSystemTuning::rightClickSelectsOnly},
    {"ShowSkillDetails", &GameSystemTuning::showSkillDetails},
    {"ShowStatusEffectDetails", &GameSystemTuning::showStatusEffectDetails},
    {"ShowItemDetails", &GameSystemTuning::showItemDetails},
    {"EitherButtonToUseItem", &GameSystemTuning::eitherButtonToUseItem},
    {"SendOnlyChatMessages", &GameSystemTuning::sendOnlyChatMessages},
    {"RightClickSelects", &GameSystemTuning::rightClickSelects},
    {"RightClickUsesSkill", &GameSystemTuning::rightClickUsesSkill},
    {"UseDpsForSkills", &GameSystemTuning::useDpsForSkills},
    {"DisplayHistory", &GameSystemTuning::displayHistory},
    {"EnemySpecificCombatEvents", &GameSystemTuning::enemySpecificCombatEvents},
    {"DisplayEgoText", &GameSystemTuning::displayEgoText},
    {"ShowCovenantLocations", &GameSystemTuning::showCovenantLocations},
    {"ShowQuestLevelIndex", &GameSystemTuning::showQuestLevelIndex},
    {"Use3dLighting", &GameSystemTuning::use3dLighting},
    {"ShowTrapPerceptionInfo", &GameSystemTuning::showTrapPerceptionInfo},
    {"ShowTrapDisarmInfo", &GameSystemTuning::showTrapDisarmInfo},
    {"ShowUniqueItemBaseName", &GameSystemTuning::showUniqueItemBaseName},
};

const KeyField<uint8_t> byteKeys[] = {
    {"UnexploredMapColor", &GameSystemTuning::unexploredMapColor},
    {"OutOfLevelMapColor", &GameSystemTuning::outOfLevelMapColor},
};

const KeyField<String> textKeys[] = {
    {"GameName", &GameSystemTuning::gameName},
    {"BonusChestNormalName", &GameSystemTuning::bonusChestNormalName},
    {"BonusChestDecentName", &GameSystemTuning::bonusChestDecentName},
    {"BonusChestGoodName", &GameSystemTuning::bonusChestGoodName},
    {"BonusChestGreatName", &GameSystemTuning::bonusChestGreatName},
    {"StatusEffectAtFriendlyPlanet", &GameSystemTuning::statusEffectAtFriendlyPlanet},
    {"ModelNameLevelUp", &GameSystemTuning::modelNameLevelUp},
};

const KeyField<Array<String>> textListKeys[] = {
    {"StartGameText", &GameSystemTuning::startGameText},
    {"WonGameText", &GameSystemTuning::wonGameText},
    {"LostGameText", &GameSystemTuning::lostGameText},
    {"LowHealthStatusEffectName", &GameSystemTuning::lowHealthStatusEffectName},
    {"PersistentQuest", &GameSystemTuning::persistentQuest},
    {"EarthquakeWeaknessHazardName", &GameSystemTuning::earthquakeWeaknessHazardName},
};

const KeyField<Array<float>> floatListKeys[] = {
    {"DeathScoreMult", &GameSystemTuning::deathScoreMult},
    {"EarthquakeWeaknessHazardChance", &GameSystemTuning::earthquakeWeaknessHazardChance},
};

const KeyField<Array<int>> intListKeys[] = {
    {"EarthquakeWeaknessHazardLevel", &GameSystemTuning::earthquakeWeaknessHazardLevel},
};

const KeyField<Vector2> vectorKeys[] = {
    {"PlayerStashOffset", &GameSystemTuning::playerStashOffset},
    {"SharedStashOffset", &GameSystemTuning::sharedStashOffset},
    {"StartPosition", &GameSystemTuning::startPosition},
    {"DrawDistance", &GameSystemTuning::drawDistance},
};

void readValue(const DatabaseEntry* entry, const String& key, int& out) { out = entry->getInt(key, 0); }
void readValue(const DatabaseEntry* entry, const String& key, float& out) { out = entry->getFloat(key, 0.0f); }
void readValue(const DatabaseEntry* entry, const String& key, bool& out) { out = entry->getBool(key); }
void readValue(const DatabaseEntry* entry, const String& key, uint8_t& out)
{
    out = static_cast<uint8_t>(entry->getInt(key, 0) & 0xff);
}
void readValue(const DatabaseEntry* entry, const String& key, String& out) { out = entry->getString(key); }
void readValue(const DatabaseEntry* entry, const String& key, Array<String>& out)
{
    entry->getStringList(key, out, true);
}
void readValue(const DatabaseEntry* entry, const String& key, Array<float>& out)
{
    entry->getFloatList(key, out, true);
}
void readValue(const DatabaseEntry* entry, const String& key, Array<int>& out) { entry->getIntList(key, out, true); }
void readValue(const DatabaseEntry* entry, const String& key, Vector2& out)
{
    out = parseVector2(entry->getString(key));
}

template <class T, size_t N>
void readTable(GameSystemTuning& tuning, const DatabaseEntry* entry, const KeyField<T> (&table)[N])
{
    for (const KeyField<T>& row : table)
        readValue(entry, row.key, tuning.*row.field);
}

// ---- Key families: prefix + an enumeration's value name + suffix ----

using ValueName = String (*)(int value);

String baseAttributeName(int value) { return characterStatNumToName(value, false); }
String itemStatName(int value) { return itemStatNumToName(value); }
String monsterRarityName(int value) { return monsterRarityNumToName(value); }
String itemRarityName(int value) { return itemRarityNumToName(value, false); }
String damageTypeName(int value) { return damageTypeNumToName(value); }
String itemRequirementName(int value) { return itemRequirementNumToName(value); }
String itemTypeName(int value) { return itemTypeNumToName(value); }
String dynamicStatName(int value) { return dynamicCharacterStatNumToName(value, false); }
String covenantDifficultyName(int value) { return covenantDifficultyLevelNumToName(value); }
String worldDifficultyName(int value) { return worldDifficultyLevelNumToName(value); }
String attackSoundName(int value) { return gAttackSoundTypeNames.numToName(static_cast<AttackSoundType>(value)); }
String fontTypeName(int value) { return gFontTypeNames.numToName(static_cast<FontType>(value)); }
String tradeRouteName(int value) { return gTradeRouteNames.numToName(static_cast<TradeRoute>(value)); }
String treatyName(int value) { return gCovenantTreatyNames.numToName(static_cast<CovenantTreaty>(value)); }
String covenantPowerName(int value) { return gCovenantPowerNames.numToName(static_cast<CovenantPower>(value)); }
String rumorPlanningName(int value) { return gRumorPlanningNames.numToName(static_cast<RumorPlanning>(value)); }
String rumorFailureName(int value)
{
    return gRumorFailureTypeNames.numToName(static_cast<RumorFailureType>(value));
}

String familyKey(const char* prefix, ValueName name, int value, const char* suffix)
{
    return String(prefix) + name(value) + suffix;
}

// The family covers as many values as its array holds.
template <class T> struct FamilyField {
    const char* prefix;
    const char* suffix;
    ValueName name;
    int count;
    T* (*first)(GameSystemTuning&);
};

#define TUNING_FAMILY(prefix, suffix, name, member)                                                        \
    {                                                                                                      \
        prefix, suffix, name,                                                                              \
            static_cast<int>(sizeof(GameSystemTuning::member) / sizeof(GameSystemTuning::member[0])),      \
            [](GameSystemTuning& tuning) { return &tuning.member[0]; }                                     \
    }

const FamilyField<int> intFamilies[] = {
    TUNING_FAMILY("Max", "", baseAttributeName, maxBaseAttribute),
    TUNING_FAMILY("Item", "RandomMagicModifiers", itemRarityName, itemRandomMagicModifiers),
    TUNING_FAMILY("DifficultyMonsterLevelStart", "", worldDifficultyName, difficultyMonsterLevelStart),
    TUNING_FAMILY("DifficultyMonsterLevelEnd", "", worldDifficultyName, difficultyMonsterLevelEnd),
    TUNING_FAMILY("DifficultyLivesChange", "", worldDifficultyName, difficultyLivesChange),
};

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

template <class T, size_t N>
void readFamilyTable(GameSystemTuning& tuning, const DatabaseEntry* entry, const FamilyField<T> (&table)[N])
{
    for (const FamilyField<T>& family : table) {
        T* values = family.first(tuning);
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
    out.assign(static_cast<size_t>(last) + 1, 1.0f);
    for (int level = 1; level <= last; ++level) {
        float value = entry->getFloat(formatString(format, level), 0.0f);
        out[level] = value == 0.0f ? out[level - 1] : value;
    }
}

template <class T> void deleteRecords(Array<T*>& list)
{
    for (T* record : list)
        delete record;
    list.clear();
}

// Every entry of one type, in database order, becomes one record that
// reads its own keys.
template <class T> void buildRecords(DatabaseEntryType type, Array<T*>& list)
{
    deleteRecords(list);
    if (!gDatabase)
        return;
    for (DatabaseEntry* entry = gDatabase->getFirstEntryOfType(type); entry;
         entry = gDatabase->getNextEntryOfType(entry)) {
        T* record = new T;
        record->setDatabaseEntry(entry);
        list.push_back(record);
    }
}

} // namespace

GameSystemTuning::~GameSystemTuning()
{
    deleteRecords(questDefinitions);
    deleteRecords(personalities);
    deleteRecords(magicModifiers);
    deleteRecords(backgrounds);
    deleteRecords(formations);
    deleteRecords(planetTypes);
    deleteRecords(activities);
    deleteRecords(crimes);
}

bool GameSystemTuning::readGameSystem(DatabaseEntry* entry)
{
    gameSystemEntry = entry;
    if (!entry)
        return true;

    readPlainKeys(entry);
    readLevelLists(entry);

    // Grid and tiles first: the level geometry and the start tile build on them.
    tileWidth = tileHeight = tileSize;
    gridWidth = gridHeight = gridSize;
    inverseGridSize = gridSize != 0.0f ? 1.0f / gridSize : 0.0f;
    halfGridWidth = halfGridHeight = gridSize * 0.5f;
    gridOffsetX = gridOffsetY = gridOffset;
    bool usable = computeLevelGeometry(entry);
    startTileX = static_cast<int>(std::floor(levelTileWidth * startPosition.x));
    startTileY = static_cast<int>(std::floor(levelTileHeight * startPosition.y));

    readFamilies(entry);
    readPresentation(entry);
    readPairedLists(entry);
    buildDefinitionLists();
    return usable;
}

void GameSystemTuning::readPlainKeys(DatabaseEntry* entry)
{
    readTable(*this, entry, intKeys);
    readTable(*this, entry, floatKeys);
    readTable(*this, entry, flagKeys);
    readTable(*this, entry, byteKeys);
    readTable(*this, entry, textKeys);
    readTable(*this, entry, textListKeys);
    readTable(*this, entry, floatListKeys);
    readTable(*this, entry, intListKeys);
    readTable(*this, entry, vectorKeys);
    levelCap = 100;
    abandonXpPenalty = !skipAbandonXpPenalty;
}

void GameSystemTuning::readLevelLists(DatabaseEntry* entry)
{
    readLevelList(entry, "XpMultEachLevel%d", maxLevel, xpMultEachLevel);
    readLevelList(entry, "ReputationMultEachLevel%d", maxReputationLevel, reputationMultEachLevel);
}

bool GameSystemTuning::computeLevelGeometry(DatabaseEntry* entry)
{
    levelTileWidth = entry ? entry->getInt("LevelTileWidth", 0) : 0;
    levelTileHeight = entry ? entry->getInt("LevelTileHeight", 0) : 0;
    blockTileWidth = entry ? entry->getInt("BlockTileWidth", 0) : 0;
    blockTileHeight = entry ? entry->getInt("BlockTileHeight", 0) : 0;

    levelWidth = levelTileWidth * tileSize;
    levelHeight = levelTileHeight * tileSize;
    blockWidth = blockTileWidth * tileSize;
    blockHeight = blockTileHeight * tileSize;
    halfLevelWidth = levelWidth * 0.5f;
    halfLevelHeight = levelHeight * 0.5f;
    levelHalfSize[0] = halfLevelWidth;
    levelHalfSize[1] = halfLevelHeight;

    blocksPerLevelX = blocksPerLevelY = blocksPerLevel = 0;
    gridCellsPerTile = levelGridWidth = levelGridHeight = blockGridWidth = blockGridHeight = 0;
    // Levels are cut into blocks and tiles into grid cells by division: a
    // size that is not positive cannot describe a level at all.
    if (levelTileWidth <= 0 || levelTileHeight <= 0 || blockTileWidth <= 0 || blockTileHeight <= 0 ||
        !(tileSize > 0.0f) || !(gridWidth > 0.0f)) {
        logError(formatString("GameSystem level geometry unusable: LevelTileWidth %d, LevelTileHeight %d, "
                              "BlockTileWidth %d, BlockTileHeight %d, TileSize %g and GridSize %g must all "
                              "be positive\n",
                              levelTileWidth, levelTileHeight, blockTileWidth, blockTileHeight, tileSize,
                              gridWidth));
        return false;
    }

    blocksPerLevelX = levelTileWidth / blockTileWidth;
    blocksPerLevelY = levelTileHeight / blockTileHeight;
    blocksPerLevel = blocksPerLevelX * blocksPerLevelY;
    gridCellsPerTile = static_cast<int>(std::floor(tileWidth / gridWidth + 0.5f));
    blockGridWidth = gridCellsPerTile * blockTileWidth;
    levelGridWidth = levelTileWidth * gridCellsPerTile;
    levelGridHeight = levelTileHeight * gridCellsPerTile;
    blockGridHeight = blockTileHeight * gridCellsPerTile;
    return true;
}

void GameSystemTuning::readFamilies(DatabaseEntry* entry)
{
    readFamilyTable(*this, entry, intFamilies);
    readFamilyTable(*this, entry, floatFamilies);
    readFamilyTable(*this, entry, textFamilies);

    // The data gives the armour piece's share in percent.
    for (float& share : balanceArmorPiecePercent)
        share *= 0.01f;

    for (int route = 0; route < TradeRouteCount; ++route) {
        TradeRouteTuning& record = tradeRoutes[route];
        record.valid = entry->getBool(familyKey("TradeRoute", tradeRouteName, route, "Valid"));
        record.start = entry->getFloat(familyKey("TradeRoute", tradeRouteName, route, "Start"), 0.0f);
        record.maxPercent = entry->getFloat(familyKey("TradeRoute", tradeRouteName, route, "MaxPercent"), 0.0f);
        record.increasePerHour =
            entry->getFloat(familyKey("TradeRoute", tradeRouteName, route, "IncreasePerHour"), 0.0f);
    }
}

void GameSystemTuning::readPresentation(DatabaseEntry* entry)
{
    // Colour names the palette does not know give "None" (146), silently.
    for (int rarity = 0; rarity < ItemRarityCount; ++rarity) {
        String name = entry->getString(familyKey("Item", itemRarityName, rarity, "Color"));
        itemColor[rarity] = getColorCodeByName(name);
        itemColorType[rarity] = colorTypeNameToNum(name);
    }
    for (int rarity = 0; rarity < MonsterRarityCount; ++rarity)
        monsterColor[rarity] = getColorCodeByName(entry->getString(familyKey("Monster", monsterRarityName, rarity, "Color")));
    for (int treaty = 0; treaty < CovenantTreatyCount; ++treaty)
        treatyColor[treaty] = colorTypeNameToNum(entry->getString(familyKey("TreatyColor", treatyName, treaty, "")));
    for (int route = 0; route < TradeRouteCount; ++route)
        tradeRouteColor[route] = colorTypeNameToNum(entry->getString(familyKey("TradeRouteColor", tradeRouteName, route, "")));
    playerLightColor = getColorByName(entry->getString("PlayerLightColor"));

    fontNames.assign(FontTypeCount, String());
    for (int font = 0; font < FontTypeCount; ++font) {
        String name = entry->getString(familyKey("Font", fontTypeName, font, ""));
        if (!name.empty())
            fontNames[font] = FileSystem::ensureExtension("fnt", FileSystem::prependDirectory("Fonts", name));
    }

    Array<String> offsets;
    entry->getStringList("UseHintOffset", offsets, true);
    useHintOffset.clear();
    for (const String& offset : offsets)
        useHintOffset.push_back(parseVector2(offset));
}

void GameSystemTuning::readPairedLists(DatabaseEntry* entry)
{
    // Lists whose elements belong together must be equally long; otherwise
    // the feature they drive is left out rather than read misaligned.
    entry->getEntryList("FillSource", fillSource, true);
    entry->getEntryList("FillTarget", fillTarget, true);
    entry->getFloatList("FillRemoveChance", fillRemoveChance, true);
    if (fillSource.size() != fillTarget.size() || fillSource.size() != fillRemoveChance.size()) {
        logPrint("FillSource/FillTarget/FillRemoveChance don't match");
        fillSource.clear();
        fillTarget.clear();
        fillRemoveChance.clear();
    }
    fillTargetItemLevel.assign(fillTarget.size(), 0);
    for (size_t i = 0; i < fillTarget.size(); ++i)
        fillTargetItemLevel[i] = fillTarget[i] ? fillTarget[i]->getInt("ItemLevel", 0) : 0;

    entry->getStringList("PlanetChestName", planetChestName, true);
    entry->getStringList("PlanetChestRequiredStatusEffect", planetChestRequiredStatusEffect, true);
    entry->getStringList("PlanetChestText", planetChestText, true);
    entry->getFloatList("PlanetChestChance", planetChestChance, true);
    size_t chests = planetChestName.size();
    if (planetChestRequiredStatusEffect.size() != chests || planetChestText.size() != chests ||
        planetChestChance.size() != chests) {
        logPrint("PlanetChestName/PlanetChestRequiredStatusEffect/PlanetChestText/PlanetChestChance don't match");
        planetChestName.clear();
        planetChestRequiredStatusEffect.clear();
        planetChestText.clear();
        planetChestChance.clear();
    }

    entry->getStringList("KarmaNegativeQuestName", karmaNegativeQuestName, true);
    entry->getFloatList("KarmaNegativeQuestChance", karmaNegativeQuestChance, true);
    if (karmaNegativeQuestName.size() != karmaNegativeQuestChance.size()) {
        logPrint("KarmaNegativeQuestName/KarmaNegativeQuestChance don't match");
        karmaNegativeQuestName.clear();
        karmaNegativeQuestChance.clear();
    }
    entry->getStringList("KarmaPositiveQuestName", karmaPositiveQuestName, true);
    entry->getFloatList("KarmaPositiveQuestChance", karmaPositiveQuestChance, true);
    if (karmaPositiveQuestName.size() != karmaPositiveQuestChance.size()) {
        logPrint("KarmaPositiveQuestName/KarmaPositiveQuestChance don't match");
        karmaPositiveQuestName.clear();
        karmaPositiveQuestChance.clear();
    }
}

void GameSystemTuning::buildDefinitionLists()
{
    buildRecords(DbTypePlanetType, planetTypes);
    buildRecords(DbTypeQuest, questDefinitions);
    totalRandomQuestChance = 0.0f;
    totalRandomEventChance = 0.0f;
    for (const QuestDefinition* quest : questDefinitions) {
        totalRandomQuestChance += quest->randomQuestChance;
        totalRandomEventChance += quest->randomEventChance;
    }

    buildRecords(DbTypePersonality, personalities);
    totalPersonalitySpawnChance = 0.0f;
    for (const Personality* personality : personalities)
        totalPersonalitySpawnChance += personality->spawnChance;
    buildRecords(DbTypeActivity, activities);
    buildRecords(DbTypeCrime, crimes);
    buildRecords(DbTypeBackground, backgrounds);
    buildRecords(DbTypeMagicModifier, magicModifiers);
    buildRecords(DbTypeFormation, formations);
}
