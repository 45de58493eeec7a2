#include "rules/CovenantDefinition.h"

#include <algorithm>

#include "assets/Database.h"
#include "core/Color.h"
#include "core/LogSystem.h"
#include "core/MathUtil.h"
#include "rules/GameRules.h"
#include "rules/PlanetType.h"

namespace {

// ---- Scalar keys: one row per key, the field it fills ----

template <class T> struct KeyField {
    const char* key;
    T CovenantDefinition::*field;
};

const KeyField<float> floatKeys[] = {
    {"TimePerAdventure", &CovenantDefinition::timePerAdventure},
    {"TimeBetweenAdventures", &CovenantDefinition::timeBetweenAdventures},
    {"TimeBetweenRandomRelationChanges", &CovenantDefinition::timeBetweenRandomRelationChanges},
    {"TimeBetweenGuardChanges", &CovenantDefinition::timeBetweenGuardChanges},
    {"AdventureTypeTime", &CovenantDefinition::adventureTypeTime},
    {"StopRaidTime", &CovenantDefinition::stopRaidTime},
    {"RelationChangeMinNonAggression", &CovenantDefinition::relationChangeMinNonAggression},
    {"RelationChangeMaxNonAggression", &CovenantDefinition::relationChangeMaxNonAggression},
    {"RelationChangeMinMutualProtection", &CovenantDefinition::relationChangeMinMutualProtection},
    {"RelationChangeMaxMutualProtection", &CovenantDefinition::relationChangeMaxMutualProtection},
    {"RelationChangeMinAlliance", &CovenantDefinition::relationChangeMinAlliance},
    {"RelationChangeMaxAlliance", &CovenantDefinition::relationChangeMaxAlliance},
    {"RelationChangeMinNormal", &CovenantDefinition::relationChangeMinNormal},
    {"RelationChangeMaxNormal", &CovenantDefinition::relationChangeMaxNormal},
    {"RelationChangeMinViolatingThirdPartyTreaty",
     &CovenantDefinition::relationChangeMinViolatingThirdPartyTreaty},
    {"RelationChangeMaxViolatingThirdPartyTreaty",
     &CovenantDefinition::relationChangeMaxViolatingThirdPartyTreaty},
    {"RelationChangeMinEnemyOfFriend", &CovenantDefinition::relationChangeMinEnemyOfFriend},
    {"RelationChangeMaxEnemyOfFriend", &CovenantDefinition::relationChangeMaxEnemyOfFriend},
    {"RelationChangeMinEnemyOfEnemy", &CovenantDefinition::relationChangeMinEnemyOfEnemy},
    {"RelationChangeMaxEnemyOfEnemy", &CovenantDefinition::relationChangeMaxEnemyOfEnemy},
    {"RelationChangeMinFriendOfEnemy", &CovenantDefinition::relationChangeMinFriendOfEnemy},
    {"RelationChangeMaxFriendOfEnemy", &CovenantDefinition::relationChangeMaxFriendOfEnemy},
    {"RelationChangeMinLongWar", &CovenantDefinition::relationChangeMinLongWar},
    {"RelationChangeMaxLongWar", &CovenantDefinition::relationChangeMaxLongWar},
    {"RelationChangeMinWarStart", &CovenantDefinition::relationChangeMinWarStart},
    {"RelationChangeMaxWarStart", &CovenantDefinition::relationChangeMaxWarStart},
    {"RelationChangeMinRaidStart", &CovenantDefinition::relationChangeMinRaidStart},
    {"RelationChangeMaxRaidStart", &CovenantDefinition::relationChangeMaxRaidStart},
    {"RelationChangeMinSignedPeaceTreaty", &CovenantDefinition::relationChangeMinSignedPeaceTreaty},
    {"RelationChangeMaxSignedPeaceTreaty", &CovenantDefinition::relationChangeMaxSignedPeaceTreaty},
    {"RelationChangeMinSignedNonAggressionPact",
     &CovenantDefinition::relationChangeMinSignedNonAggressionPact},
    {"RelationChangeMaxSignedNonAggressionPact",
     &CovenantDefinition::relationChangeMaxSignedNonAggressionPact},
    {"RelationChangeMinSignedMutualProtectionPact",
     &CovenantDefinition::relationChangeMinSignedMutualProtectionPact},
    {"RelationChangeMaxSignedMutualProtectionPact",
     &CovenantDefinition::relationChangeMaxSignedMutualProtectionPact},
    {"RelationChangeMinSignedAlliance", &CovenantDefinition::relationChangeMinSignedAlliance},
    {"RelationChangeMaxSignedAlliance", &CovenantDefinition::relationChangeMaxSignedAlliance},
    {"RelationChangeMinDemandRejected", &CovenantDefinition::relationChangeMinDemandRejected},
    {"RelationChangeMaxDemandRejected", &CovenantDefinition::relationChangeMaxDemandRejected},
    {"RelationChangeDemandAcceptedMult", &CovenantDefinition::relationChangeDemandAcceptedMult},
    {"RelationChangeMinTradeIgnored", &CovenantDefinition::relationChangeMinTradeIgnored},
    {"RelationChangeMaxTradeIgnored", &CovenantDefinition::relationChangeMaxTradeIgnored},
    {"RelationChangeMinWeakLifeStone", &CovenantDefinition::relationChangeMinWeakLifeStone},
    {"RelationChangeMaxWeakLifeStone", &CovenantDefinition::relationChangeMaxWeakLifeStone},
    {"RelationChangeMinWeakPeople", &CovenantDefinition::relationChangeMinWeakPeople},
    {"RelationChangeMaxWeakPeople", &CovenantDefinition::relationChangeMaxWeakPeople},
    {"RelationChangeMinDifferentLevels", &CovenantDefinition::relationChangeMinDifferentLevels},
    {"RelationChangeMaxDifferentLevels", &CovenantDefinition::relationChangeMaxDifferentLevels},
    {"RelationChangeMinShareTerritory", &CovenantDefinition::relationChangeMinShareTerritory},
    {"RelationChangeMaxShareTerritory", &CovenantDefinition::relationChangeMaxShareTerritory},
    {"RelationChangeMinDesiredWar", &CovenantDefinition::relationChangeMinDesiredWar},
    {"RelationChangeMaxDesiredWar", &CovenantDefinition::relationChangeMaxDesiredWar},
    {"RelationChangeMinDemandOfFriend", &CovenantDefinition::relationChangeMinDemandOfFriend},
    {"RelationChangeMaxDemandOfFriend", &CovenantDefinition::relationChangeMaxDemandOfFriend},
    {"RelationChangeMinTradeWithEnemy", &CovenantDefinition::relationChangeMinTradeWithEnemy},
    {"RelationChangeMaxTradeWithEnemy", &CovenantDefinition::relationChangeMaxTradeWithEnemy},
    {"RelationChangeMinKilledEnemy", &CovenantDefinition::relationChangeMinKilledEnemy},
    {"RelationChangeMaxKilledEnemy", &CovenantDefinition::relationChangeMaxKilledEnemy},
    {"RelationChangeMinKilledPlanet", &CovenantDefinition::relationChangeMinKilledPlanet},
    {"RelationChangeMaxKilledPlanet", &CovenantDefinition::relationChangeMaxKilledPlanet},
    {"RelationChangeMinKilledOurPlanet", &CovenantDefinition::relationChangeMinKilledOurPlanet},
    {"RelationChangeMaxKilledOurPlanet", &CovenantDefinition::relationChangeMaxKilledOurPlanet},
    {"RelationChangeMinKilledOurMember", &CovenantDefinition::relationChangeMinKilledOurMember},
    {"RelationChangeMaxKilledOurMember", &CovenantDefinition::relationChangeMaxKilledOurMember},
    {"RelationChangeMinKilledThreateningQuestMonster",
     &CovenantDefinition::relationChangeMinKilledThreateningQuestMonster},
    {"RelationChangeMaxKilledThreateningQuestMonster",
     &CovenantDefinition::relationChangeMaxKilledThreateningQuestMonster},
    {"RelationChangeMinKilledThreateningMonster",
     &CovenantDefinition::relationChangeMinKilledThreateningMonster},
    {"RelationChangeMaxKilledThreateningMonster",
     &CovenantDefinition::relationChangeMaxKilledThreateningMonster},
    {"RelationChangeMinBeaconOurDeath", &CovenantDefinition::relationChangeMinBeaconOurDeath},
    {"RelationChangeMaxBeaconOurDeath", &CovenantDefinition::relationChangeMaxBeaconOurDeath},
    {"RelationMultRaceKillNearBeacon", &CovenantDefinition::relationMultRaceKillNearBeacon},
    {"RelationChangeEqualTrade", &CovenantDefinition::relationChangeEqualTrade},
    {"MaxRelationChangePersistentTrade", &CovenantDefinition::maxRelationChangePersistentTrade},
    {"RelationChangePersistentTradeMult", &CovenantDefinition::relationChangePersistentTradeMult},
    {"RelationChangePersistentTradeExtraMult", &CovenantDefinition::relationChangePersistentTradeExtraMult},
    {"RelationChangeCrapItemsMult", &CovenantDefinition::relationChangeCrapItemsMult},
    {"ComparisionStartGoldMult", &CovenantDefinition::comparisionStartGoldMult},
    {"RelationChangeMinDemand", &CovenantDefinition::relationChangeMinDemand},
    {"RelationChangeMaxDemand", &CovenantDefinition::relationChangeMaxDemand},
    {"RelationChangeInfluenceMaxPerTrade", &CovenantDefinition::relationChangeInfluenceMaxPerTrade},
    {"RelationChangeMultMyInfluence", &CovenantDefinition::relationChangeMultMyInfluence},
    {"RelationChangeMultTheirInfluence", &CovenantDefinition::relationChangeMultTheirInfluence},
    {"GenericValueChunkPercent", &CovenantDefinition::genericValueChunkPercent},
    {"RelationChangeCrystalsMaxPerTrade", &CovenantDefinition::relationChangeCrystalsMaxPerTrade},
    {"RelationChangeMultMyCrystals", &CovenantDefinition::relationChangeMultMyCrystals},
    {"RelationChangeMultTheirCrystals", &CovenantDefinition::relationChangeMultTheirCrystals},
    {"MaxWarRelation", &CovenantDefinition::maxWarRelation},
    {"RelationForNonAggresionPact", &CovenantDefinition::relationForNonAggresionPact},
    {"RelationForMutualProtectionPact", &CovenantDefinition::relationForMutualProtectionPact},
    {"RelationForAlliance", &CovenantDefinition::relationForAlliance},
    {"RelationForAdventure", &CovenantDefinition::relationForAdventure},
    {"RelationForAdventureMin", &CovenantDefinition::relationForAdventureMin},
    {"RelationForAdventureChangeLowerLevel", &CovenantDefinition::relationForAdventureChangeLowerLevel},
    {"RelationForAdventureChangeHigherLevel", &CovenantDefinition::relationForAdventureChangeHigherLevel},
    {"MaxWeakLifeStone", &CovenantDefinition::maxWeakLifeStone},
    {"MaxWeakPeople", &CovenantDefinition::maxWeakPeople},
    {"RaidChanceMultBadRelations", &CovenantDefinition::raidChanceMultBadRelations},
    {"RaidChanceMultEnemyOfAlly", &CovenantDefinition::raidChanceMultEnemyOfAlly},
    {"RaidChanceMultEnemyRaiding", &CovenantDefinition::raidChanceMultEnemyRaiding},
    {"RaidChanceMultEnemyBeingRaided", &CovenantDefinition::raidChanceMultEnemyBeingRaided},
    {"RaidChanceMultBeingRaided", &CovenantDefinition::raidChanceMultBeingRaided},
    {"RaidChanceMultRaidedLately", &CovenantDefinition::raidChanceMultRaidedLately},
    {"RaidChanceMultLifeStoneDanger", &CovenantDefinition::raidChanceMultLifeStoneDanger},
    {"RaidChanceMultLifeStoneThreatened", &CovenantDefinition::raidChanceMultLifeStoneThreatened},
    {"RaidChanceMultLifeStoneDamaged", &CovenantDefinition::raidChanceMultLifeStoneDamaged},
    {"RaidChanceMultEnemyRaidingFriendTrade", &CovenantDefinition::raidChanceMultEnemyRaidingFriendTrade},
    {"RaidChanceMultEnemyRaidingFriendNonAggressionPact",
     &CovenantDefinition::raidChanceMultEnemyRaidingFriendNonAggressionPact},
    {"RaidChanceMultEnemyRaidingFriendMutualProtectionPact",
     &CovenantDefinition::raidChanceMultEnemyRaidingFriendMutualProtectionPact},
    {"RaidChanceMultEnemyRaidingFriendAlliance",
     &CovenantDefinition::raidChanceMultEnemyRaidingFriendAlliance},
    {"RaidChanceMultEnemyBeingRaidedByFriendTrade",
     &CovenantDefinition::raidChanceMultEnemyBeingRaidedByFriendTrade},
    {"RaidChanceMultEnemyBeingRaidedByFriendNonAggressionPact",
     &CovenantDefinition::raidChanceMultEnemyBeingRaidedByFriendNonAggressionPact},
    {"RaidChanceMultEnemyBeingRaidedByFriendMutualProtectionPact",
     &CovenantDefinition::raidChanceMultEnemyBeingRaidedByFriendMutualProtectionPact},
    {"RaidChanceMultEnemyBeingRaidedByFriendAlliance",
     &CovenantDefinition::raidChanceMultEnemyBeingRaidedByFriendAlliance},
    {"SlowStartTime", &CovenantDefinition::slowStartTime},
    {"LifeStoneDangerLevel", &CovenantDefinition::lifeStoneDangerLevel},
    {"LifeStoneThreatenedLevel", &CovenantDefinition::lifeStoneThreatenedLevel},
    {"LifeStoneDamagedLevel", &CovenantDefinition::lifeStoneDamagedLevel},
    {"StopRaidChanceChangeLifeStoneDanger", &CovenantDefinition::stopRaidChanceChangeLifeStoneDanger},
    {"StopRaidChanceChangeLifeStoneThreatened", &CovenantDefinition::stopRaidChanceChangeLifeStoneThreatened},
    {"StopRaidChanceChangeLifeStoneDamaged", &CovenantDefinition::stopRaidChanceChangeLifeStoneDamaged},
    {"StopRaidChanceChangeWinningRaid", &CovenantDefinition::stopRaidChanceChangeWinningRaid},
    {"StopRaidChanceChangeWinningRaidWell", &CovenantDefinition::stopRaidChanceChangeWinningRaidWell},
    {"StopRaidChanceChangeLosingRaid", &CovenantDefinition::stopRaidChanceChangeLosingRaid},
    {"StopRaidChanceChangeLosingRaidBadly", &CovenantDefinition::stopRaidChanceChangeLosingRaidBadly},
    {"StopRaidChanceChangeBeingRaided", &CovenantDefinition::stopRaidChanceChangeBeingRaided},
    {"StopRaidChanceChangeMediumRaid", &CovenantDefinition::stopRaidChanceChangeMediumRaid},
    {"StopRaidChanceChangeLongRaid", &CovenantDefinition::stopRaidChanceChangeLongRaid},
    {"WinningRaidLifeStoneDifference", &CovenantDefinition::winningRaidLifeStoneDifference},
    {"WinningRaidWellLifeStoneDifference", &CovenantDefinition::winningRaidWellLifeStoneDifference},
    {"BaseDemandValue", &CovenantDefinition::baseDemandValue},
    {"CancelledTreatyMultiplierNotMe", &CovenantDefinition::cancelledTreatyMultiplierNotMe},
    {"NaturalHateMultCancelledTreaty", &CovenantDefinition::naturalHateMultCancelledTreaty},
    {"TotalTradeChance", &CovenantDefinition::totalTradeChance},
    {"TradeRelationFearMult", &CovenantDefinition::tradeRelationFearMult},
    {"RumorChanceQuick", &CovenantDefinition::rumorChanceQuick},
    {"RumorChancePlanned", &CovenantDefinition::rumorChancePlanned},
    {"RumorChanceCrafted", &CovenantDefinition::rumorChanceCrafted},
    {"TradeChanceWithPlayer", &CovenantDefinition::tradeChanceWithPlayer},
    {"GiftChanceWithPlayer", &CovenantDefinition::giftChanceWithPlayer},
    {"DemandChanceWithPlayer", &CovenantDefinition::demandChanceWithPlayer},
    {"MaxGiftPercentWithPlayer", &CovenantDefinition::maxGiftPercentWithPlayer},
    {"BaseFear", &CovenantDefinition::baseFear},
    {"MaxFear", &CovenantDefinition::maxFear},
    {"FearMultLifeStoneDamaged", &CovenantDefinition::fearMultLifeStoneDamaged},
    {"FearMultLifeStoneThreatened", &CovenantDefinition::fearMultLifeStoneThreatened},
    {"FearMultLifeStoneDanger", &CovenantDefinition::fearMultLifeStoneDanger},
    {"FearMultWinningRaidWell", &CovenantDefinition::fearMultWinningRaidWell},
    {"FearMultWinningRaid", &CovenantDefinition::fearMultWinningRaid},
    {"FearMultLosingRaidBadly", &CovenantDefinition::fearMultLosingRaidBadly},
    {"FearMultLosingRaid", &CovenantDefinition::fearMultLosingRaid},
    {"FearMultWinningWarWell", &CovenantDefinition::fearMultWinningWarWell},
    {"FearMultWinningWar", &CovenantDefinition::fearMultWinningWar},
    {"FearMultLosingWarBadly", &CovenantDefinition::fearMultLosingWarBadly},
    {"FearMultLosingWar", &CovenantDefinition::fearMultLosingWar},
    {"FearMultAlreadyRaidingSomeone", &CovenantDefinition::fearMultAlreadyRaidingSomeone},
    {"FearMultEnemyAlreadyRaidingSomeone", &CovenantDefinition::fearMultEnemyAlreadyRaidingSomeone},
    {"FearMultBeingRaided", &CovenantDefinition::fearMultBeingRaided},
    {"FearMultEnemyBeingRaided", &CovenantDefinition::fearMultEnemyBeingRaided},
    {"FearMultOtherWars", &CovenantDefinition::fearMultOtherWars},
    {"FearMultEnemyOtherWars", &CovenantDefinition::fearMultEnemyOtherWars},
    {"FearMultProtectionPacts", &CovenantDefinition::fearMultProtectionPacts},
    {"FearMultEnemyProtectionPacts", &CovenantDefinition::fearMultEnemyProtectionPacts},
    {"FearMultAlliances", &CovenantDefinition::fearMultAlliances},
    {"FearMultEnemyAlliances", &CovenantDefinition::fearMultEnemyAlliances},
    {"MinPowerDiff", &CovenantDefinition::minPowerDiff},
    {"MaxPowerDiff", &CovenantDefinition::maxPowerDiff},
    {"TradeFactorRelation", &CovenantDefinition::tradeFactorRelation},
    {"TradeFactorFear", &CovenantDefinition::tradeFactorFear},
    {"DemandFactorRelationCutoff", &CovenantDefinition::demandFactorRelationCutoff},
    {"DemandFactorRelation", &CovenantDefinition::demandFactorRelation},
    {"DemandFactorFear", &CovenantDefinition::demandFactorFear},
    {"MinRezTime", &CovenantDefinition::minRezTime},
    {"MaxRezTime", &CovenantDefinition::maxRezTime},
    {"HeroRezTimeMult", &CovenantDefinition::heroRezTimeMult},
    {"RelationChangeTradeRouteVariance", &CovenantDefinition::relationChangeTradeRouteVariance},
    {"CancelledTradeRouteMultiplierNotMe", &CovenantDefinition::cancelledTradeRouteMultiplierNotMe},
    {"RelationForAgreementBreakTrade", &CovenantDefinition::relationForAgreementBreakTrade},
    {"RelationForAgreementBreakTreaty", &CovenantDefinition::relationForAgreementBreakTreaty},
    {"RelationForAgreementPeace", &CovenantDefinition::relationForAgreementPeace},
    {"RelationForAgreementWar", &CovenantDefinition::relationForAgreementWar},
    {"AgreementPeaceMult", &CovenantDefinition::agreementPeaceMult},
    {"AgreementPeaceMultPlayer", &CovenantDefinition::agreementPeaceMultPlayer},
    {"AgreementWarMult", &CovenantDefinition::agreementWarMult},
    {"AgreementWarMultPlayer", &CovenantDefinition::agreementWarMultPlayer},
    {"AgreementPeaceMinRelation", &CovenantDefinition::agreementPeaceMinRelation},
    {"AgreementWarMaxRelation", &CovenantDefinition::agreementWarMaxRelation},
    {"GiftChanceInfluence", &CovenantDefinition::giftChanceInfluence},
    {"GiftChanceCrystals", &CovenantDefinition::giftChanceCrystals},
    {"DemandChanceInfluence", &CovenantDefinition::demandChanceInfluence},
    {"DemandChanceCrystals", &CovenantDefinition::demandChanceCrystals},
    {"DemandChancePeace", &CovenantDefinition::demandChancePeace},
    {"DemandChanceWar", &CovenantDefinition::demandChanceWar},
    {"DemandChanceBreakTreaty", &CovenantDefinition::demandChanceBreakTreaty},
    {"DemandChanceBreakTradeRoute", &CovenantDefinition::demandChanceBreakTradeRoute},
    {"TradeChanceItem", &CovenantDefinition::tradeChanceItem},
    {"TradeChancePeace", &CovenantDefinition::tradeChancePeace},
    {"TradeChanceWar", &CovenantDefinition::tradeChanceWar},
    {"TradeChanceBreakTreaty", &CovenantDefinition::tradeChanceBreakTreaty},
    {"TradeChanceBreakTradeRoute", &CovenantDefinition::tradeChanceBreakTradeRoute},
    {"AgreementBonusMinRelation", &CovenantDefinition::agreementBonusMinRelation},
    {"AgreementBonusMult", &CovenantDefinition::agreementBonusMult},
    {"StartNumRecruitsPerLevel", &CovenantDefinition::startNumRecruitsPerLevel},
    {"StartRecruitMinLevelPercent", &CovenantDefinition::startRecruitMinLevelPercent},
    {"StartRecruitMaxLevelPercent", &CovenantDefinition::startRecruitMaxLevelPercent},
    {"StartMoneyDropsBase", &CovenantDefinition::startMoneyDropsBase},
    {"StartMoneyDropsPerLevel", &CovenantDefinition::startMoneyDropsPerLevel},
    {"StartNumRelicsPerLevel", &CovenantDefinition::startNumRelicsPerLevel},
    {"ChestChancePerBattle", &CovenantDefinition::chestChancePerBattle},
    {"QuestChancePerBattle", &CovenantDefinition::questChancePerBattle},
    {"QuestXpMultMin", &CovenantDefinition::questXpMultMin},
    {"QuestXpMultMax", &CovenantDefinition::questXpMultMax},
    {"LifestoneHealthMult", &CovenantDefinition::lifestoneHealthMult},
    {"LifestoneRegenMult", &CovenantDefinition::lifestoneRegenMult},
    {"MinDifficultyModifier", &CovenantDefinition::minDifficultyModifier},
    {"MaxDifficultyModifier", &CovenantDefinition::maxDifficultyModifier},
    {"MinGuardBoost", &CovenantDefinition::minGuardBoost},
    {"IgnoreMinGuardBoostMult", &CovenantDefinition::ignoreMinGuardBoostMult},
    {"DamageForgetPerSec", &CovenantDefinition::damageForgetPerSec},
    {"MaxNaturalHate", &CovenantDefinition::maxNaturalHate},
    {"FriendNaturalHateMult", &CovenantDefinition::friendNaturalHateMult},
    {"EnemyNaturalHateMult", &CovenantDefinition::enemyNaturalHateMult},
    {"NaturalHateMult", &CovenantDefinition::naturalHateMult},
    {"SellPercent", &CovenantDefinition::sellPercent},
    {"TradeAdvantage", &CovenantDefinition::tradeAdvantage},
    {"CrystalsPercentNeededForTradeRoute", &CovenantDefinition::crystalsPercentNeededForTradeRoute},
    {"RelationChangeSharedAdventureXp", &CovenantDefinition::relationChangeSharedAdventureXp},
    {"SharedAdventureJealousMinRelation", &CovenantDefinition::sharedAdventureJealousMinRelation},
    {"RelationChangeSharedAdventureJealous", &CovenantDefinition::relationChangeSharedAdventureJealous},
    {"RelationChangeSharedAdventureDeath", &CovenantDefinition::relationChangeSharedAdventureDeath},
    {"RelationChangeSharedAdventurePartnerDeath",
     &CovenantDefinition::relationChangeSharedAdventurePartnerDeath},
    {"RelationChangeMinStartedInfluenceRumor", &CovenantDefinition::relationChangeMinStartedInfluenceRumor},
    {"RelationChangeMaxStartedInfluenceRumor", &CovenantDefinition::relationChangeMaxStartedInfluenceRumor},
    {"RelationChangeMinStartedPositiveRumor", &CovenantDefinition::relationChangeMinStartedPositiveRumor},
    {"RelationChangeMaxStartedPositiveRumor", &CovenantDefinition::relationChangeMaxStartedPositiveRumor},
    {"RelationChangeMinStartedNegativeRumor", &CovenantDefinition::relationChangeMinStartedNegativeRumor},
    {"RelationChangeMaxStartedNegativeRumor", &CovenantDefinition::relationChangeMaxStartedNegativeRumor},
    {"RelationChangeMinPositiveRumor", &CovenantDefinition::relationChangeMinPositiveRumor},
    {"RelationChangeMaxPositiveRumor", &CovenantDefinition::relationChangeMaxPositiveRumor},
    {"RelationChangeMinNegativeRumor", &CovenantDefinition::relationChangeMinNegativeRumor},
    {"RelationChangeMaxNegativeRumor", &CovenantDefinition::relationChangeMaxNegativeRumor},
    {"RelationChangeMinStartedPropaganda", &CovenantDefinition::relationChangeMinStartedPropaganda},
    {"RelationChangeMaxStartedPropaganda", &CovenantDefinition::relationChangeMaxStartedPropaganda},
    {"RelationChangeMinStartedEspionage", &CovenantDefinition::relationChangeMinStartedEspionage},
    {"RelationChangeMaxStartedEspionage", &CovenantDefinition::relationChangeMaxStartedEspionage},
    {"RelationChangeMinStartedSabotage", &CovenantDefinition::relationChangeMinStartedSabotage},
    {"RelationChangeMaxStartedSabotage", &CovenantDefinition::relationChangeMaxStartedSabotage},
    {"RelationChangeMinEndedSharedWar", &CovenantDefinition::relationChangeMinEndedSharedWar},
    {"RelationChangeMaxEndedSharedWar", &CovenantDefinition::relationChangeMaxEndedSharedWar},
    {"CloseToWantingTreaty", &CovenantDefinition::closeToWantingTreaty},
    {"CloseToWantingTradeRoute", &CovenantDefinition::closeToWantingTradeRoute},
    {"SharedRaidMinTotalDamagePercent", &CovenantDefinition::sharedRaidMinTotalDamagePercent},
    {"SharedRaidMinDamagePercent", &CovenantDefinition::sharedRaidMinDamagePercent},
    {"SharedRaidSuccessMinRelation", &CovenantDefinition::sharedRaidSuccessMinRelation},
    {"SharedRaidSuccessMaxRelation", &CovenantDefinition::sharedRaidSuccessMaxRelation},
    {"SharedRaidFailureMinRelation", &CovenantDefinition::sharedRaidFailureMinRelation},
    {"SharedRaidFailureMaxRelation", &CovenantDefinition::sharedRaidFailureMaxRelation},
    {"AlertTime", &CovenantDefinition::alertTime},
    {"AlertAdventureTypeTimeMult", &CovenantDefinition::alertAdventureTypeTimeMult},
    {"DestroyBonusIfRaiding", &CovenantDefinition::destroyBonusIfRaiding},
    {"MinPlanetWorthToColonize", &CovenantDefinition::minPlanetWorthToColonize},
    {"InitialDesiredScoutShipGuardPower", &CovenantDefinition::initialDesiredScoutShipGuardPower},
    {"InitialDesiredColonyShipGuardPower", &CovenantDefinition::initialDesiredColonyShipGuardPower},
    {"InitialDesiredAttackShipGuardPower", &CovenantDefinition::initialDesiredAttackShipGuardPower},
    {"GuardPowerIncreaseMult", &CovenantDefinition::guardPowerIncreaseMult},
    {"MinGuardPowerIncrease", &CovenantDefinition::minGuardPowerIncrease},
    {"InitialResearchedTechs", &CovenantDefinition::initialResearchedTechs},
    {"QuestJealousyNeutral", &CovenantDefinition::questJealousyNeutral},
    {"QuestJealousyFriend", &CovenantDefinition::questJealousyFriend},
    {"QuestJealousyEnemy", &CovenantDefinition::questJealousyEnemy},
    {"ContactValueBase", &CovenantDefinition::contactValueBase},
    {"ContactValuePerLevel", &CovenantDefinition::contactValuePerLevel},
    {"ContactValueNumCovenantAlreadyKnowMult", &CovenantDefinition::contactValueNumCovenantAlreadyKnowMult},
    {"JumpGateActivateValueMult", &CovenantDefinition::jumpGateActivateValueMult},
    {"JumpGateActivateValueNumCovenantAlreadyHaveMult",
     &CovenantDefinition::jumpGateActivateValueNumCovenantAlreadyHaveMult},
    {"ShipChanceFreighterFood", &CovenantDefinition::shipChanceFreighterFood},
    {"ShipChanceFreighterMinerals", &CovenantDefinition::shipChanceFreighterMinerals},
    {"ShipChanceFreighterQuestGood", &CovenantDefinition::shipChanceFreighterQuestGood},
    {"ShipChanceCruiseLiner", &CovenantDefinition::shipChanceCruiseLiner},
    {"ShipChanceDiplomat", &CovenantDefinition::shipChanceDiplomat},
    {"ChanceCruiseToOwnCovenant", &CovenantDefinition::chanceCruiseToOwnCovenant},
    {"ChanceQuestGoodFreighterToOwnCovenant", &CovenantDefinition::chanceQuestGoodFreighterToOwnCovenant},
    {"PlanetGuardPowerMult", &CovenantDefinition::planetGuardPowerMult},
    {"JumpGateInQuestAreaPriceMult", &CovenantDefinition::jumpGateInQuestAreaPriceMult},
    {"RelationChangeDiplomatShip", &CovenantDefinition::relationChangeDiplomatShip},
    {"StartingRelation", &CovenantDefinition::startingRelation},
    {"StartingRelationRange", &CovenantDefinition::startingRelationRange},
    {"RelationMultStolenPlanet", &CovenantDefinition::relationMultStolenPlanet},
    {"GiftMinPercent", &CovenantDefinition::giftMinPercent},
    {"GiftMaxPercent", &CovenantDefinition::giftMaxPercent},
    {"DemandMinPercent", &CovenantDefinition::demandMinPercent},
    {"DemandMaxPercent", &CovenantDefinition::demandMaxPercent},
    {"ComplainStatementChance", &CovenantDefinition::complainStatementChance},
    {"PraiseStatementChance", &CovenantDefinition::praiseStatementChance},
    {"StatementMinRepeatTime", &CovenantDefinition::statementMinRepeatTime},
    {"TooMuchMoneyMult", &CovenantDefinition::tooMuchMoneyMult},
    {"DesiredWarLeaderMult", &CovenantDefinition::desiredWarLeaderMult},
    {"DesiredWarWeakRaceMult", &CovenantDefinition::desiredWarWeakRaceMult},
    {"SharedDesiredWarGiftMult", &CovenantDefinition::sharedDesiredWarGiftMult},
    {"SharedDesiredWarCovenantWeightMult", &CovenantDefinition::sharedDesiredWarCovenantWeightMult},
    {"MaxRelationAboveMinNeeded", &CovenantDefinition::maxRelationAboveMinNeeded},
    {"ReverseEngineeringChance", &CovenantDefinition::reverseEngineeringChance},
    {"StarbaseCostNonMilitaryBase", &CovenantDefinition::starbaseCostNonMilitaryBase},
    {"StarbaseCostNonMilitaryPerLevel", &CovenantDefinition::starbaseCostNonMilitaryPerLevel},
    {"StarbaseCostMilitaryBase", &CovenantDefinition::starbaseCostMilitaryBase},
    {"StarbaseCostMilitaryPerLevel", &CovenantDefinition::starbaseCostMilitaryPerLevel},
    {"StarbaseGateChance", &CovenantDefinition::starbaseGateChance},
    {"VendorGoodsChance", &CovenantDefinition::vendorGoodsChance},
    {"RepairCostMult", &CovenantDefinition::repairCostMult},
    {"BoardingDefenseBonus", &CovenantDefinition::boardingDefenseBonus},
    {"BoardingAttackBonus", &CovenantDefinition::boardingAttackBonus},
    {"BoardingDamageBonus", &CovenantDefinition::boardingDamageBonus},
    {"BoardingDamageTakenBonus", &CovenantDefinition::boardingDamageTakenBonus},
    {"LegendChangePlanetDestroyed", &CovenantDefinition::legendChangePlanetDestroyed},
    {"LegendChangeCovenantMemberKilled", &CovenantDefinition::legendChangeCovenantMemberKilled},
    {"LegendChangeCovenantMemberKilledCivilian",
     &CovenantDefinition::legendChangeCovenantMemberKilledCivilian},
    {"ThirdPartyTreatyTime", &CovenantDefinition::thirdPartyTreatyTime},
    {"PersistentCovenantAppearanceUnlockPoints",
     &CovenantDefinition::persistentCovenantAppearanceUnlockPoints},
    {"PersistentCovenantReleasedUnlockPoints", &CovenantDefinition::persistentCovenantReleasedUnlockPoints},
    {"PersistentCovenantEliminatedUnlockPoints",
     &CovenantDefinition::persistentCovenantEliminatedUnlockPoints},
    {"PersistentCovenantWinUnlockPointsMult", &CovenantDefinition::persistentCovenantWinUnlockPointsMult},
    {"PersistentCovenantUnlockPointsToLock", &CovenantDefinition::persistentCovenantUnlockPointsToLock},
    {"PersistentCovenantUnlockPointsToUnlock", &CovenantDefinition::persistentCovenantUnlockPointsToUnlock},
};

const KeyField<int> intKeys[] = {
    {"MinComparisionGold", &CovenantDefinition::minComparisionGold},
    {"MinComparisionInfluenceNumKills", &CovenantDefinition::minComparisionInfluenceNumKills},
    {"MinComparisionCrystals", &CovenantDefinition::minComparisionCrystals},
    {"NumTraits", &CovenantDefinition::numTraits},
    {"StartNumRandomItems", &CovenantDefinition::startNumRandomItems},
    {"StartRandomItemMagicChance", &CovenantDefinition::startRandomItemMagicChance},
    {"StartRandomItemMinSpread", &CovenantDefinition::startRandomItemMinSpread},
    {"StartRandomItemMaxSpread", &CovenantDefinition::startRandomItemMaxSpread},
    {"MinDifficultyLevel", &CovenantDefinition::minDifficultyLevel},
    {"SharedAdventureXp", &CovenantDefinition::sharedAdventureXp},
    {"DesiredNumScouts", &CovenantDefinition::desiredNumScouts},
    {"MinQuestAtAllTimes", &CovenantDefinition::minQuestAtAllTimes},
    {"MaxNumCivilianShips", &CovenantDefinition::maxNumCivilianShips},
    {"MaxMilitaryStarbases", &CovenantDefinition::maxMilitaryStarbases},
    {"StartingLevelBoost", &CovenantDefinition::startingLevelBoost},
};

const KeyField<bool> boolKeys[] = {
    {"CanRaid", &CovenantDefinition::canRaid},
    {"CanStart", &CovenantDefinition::canStart},
    {"CanUnlockStart", &CovenantDefinition::canUnlockStart},
    {"AnnounceGoodItemFinds", &CovenantDefinition::announceGoodItemFinds},
    {"CanGamble", &CovenantDefinition::canGamble},
    {"CanReducePowerLoad", &CovenantDefinition::canReducePowerLoad},
    {"CanEnhanceItem", &CovenantDefinition::canEnhanceItem},
    {"CanIncreaseDurability", &CovenantDefinition::canIncreaseDurability},
    {"CanCustomOrder", &CovenantDefinition::canCustomOrder},
    {"CanOrderNewItem", &CovenantDefinition::canOrderNewItem},
    {"CanOrderNewGoodsItem", &CovenantDefinition::canOrderNewGoodsItem},
    {"CanOrderNewCrew", &CovenantDefinition::canOrderNewCrew},
    {"CanOrderBomb", &CovenantDefinition::canOrderBomb},
    {"CanHireSpy", &CovenantDefinition::canHireSpy},
    {"CanRetrain", &CovenantDefinition::canRetrain},
    {"UndeadInfection", &CovenantDefinition::undeadInfection},
    {"Rebels", &CovenantDefinition::rebels},
    {"Ancient", &CovenantDefinition::ancient},
    {"CanRecruitMonsters", &CovenantDefinition::canRecruitMonsters},
    {"CovenantBehindBonuses", &CovenantDefinition::covenantBehindBonuses},
};

const KeyField<String> stringKeys[] = {
    {"Name", &CovenantDefinition::name},
    {"ShortName", &CovenantDefinition::shortName},
    {"Desc", &CovenantDefinition::desc},
    {"SmallCrestName", &CovenantDefinition::smallCrestName},
    {"CrestName", &CovenantDefinition::crestName},
    {"PortraitName", &CovenantDefinition::portraitName},
    {"DerelictNameFreighter", &CovenantDefinition::derelictNameFreighter},
    {"RebelsVersion", &CovenantDefinition::rebelsVersion},
    {"FactionName", &CovenantDefinition::factionName},
    {"Music", &CovenantDefinition::music},
};

const KeyField<Time> timeKeys[] = {
    {"MaxWarTime", &CovenantDefinition::maxWarTime},
    {"MinimumTimeBetweenRaids", &CovenantDefinition::minimumTimeBetweenRaids},
    {"MediumRaidTime", &CovenantDefinition::mediumRaidTime},
    {"LongRaidTime", &CovenantDefinition::longRaidTime},
};
// ---- Keys built from a prefix and an enumeration's value names ----

using DifficultyArray = float[CovenantDifficultyLevelCount];

struct DifficultyKey {
    const char* prefix;
    DifficultyArray CovenantDefinition::*field;
};

const DifficultyKey difficultyKeys[] = {
    {"TimeBetweenSimilatedBattles", &CovenantDefinition::timeBetweenSimilatedBattles},
    {"PositiveRelationMult", &CovenantDefinition::positiveRelationMult},
    {"NegativeRelationMult", &CovenantDefinition::negativeRelationMult},
    {"RelationStartRaid", &CovenantDefinition::relationStartRaid},
    {"RelationForPeaceTreaty", &CovenantDefinition::relationForPeaceTreaty},
};

struct IndexedListKey {
    const char* prefix;
    Array<float> CovenantDefinition::*field;
};

const IndexedListKey treatyKeys[] = {
    {"RelationChangeCancelledTreaty", &CovenantDefinition::relationChangeCancelledTreaty},
    {"AgreementBreakTreatyMult", &CovenantDefinition::agreementBreakTreatyMult},
    {"AgreementBreakTreatyMultPlayer", &CovenantDefinition::agreementBreakTreatyMultPlayer},
};

const IndexedListKey tradeRouteKeys[] = {
    {"RelationChangeTradeRouteStart", &CovenantDefinition::relationChangeTradeRouteStart},
    {"RelationChangeCancelledTradeRoute", &CovenantDefinition::relationChangeCancelledTradeRoute},
    {"RelationForTradeRoute", &CovenantDefinition::relationForTradeRoute},
    {"AgreementBreakTradeMult", &CovenantDefinition::agreementBreakTradeMult},
};

struct ChanceLineKey {
    const char* prefix;
    CovenantDefinition::ChanceLine CovenantDefinition::*field;
};

const ChanceLineKey chanceLineKeys[] = {
    {"DemandChance", &CovenantDefinition::demandChance},
    {"TradeChance", &CovenantDefinition::tradeChance},
    {"GiftChance", &CovenantDefinition::giftChance},
    {"InfluenceRumorChance", &CovenantDefinition::influenceRumorChance},
    {"PositiveRumorChance", &CovenantDefinition::positiveRumorChance},
    {"NegativeRumorChance", &CovenantDefinition::negativeRumorChance},
    {"PropagandaChance", &CovenantDefinition::propagandaChance},
    {"EspionageChance", &CovenantDefinition::espionageChance},
    {"SabotageChance", &CovenantDefinition::sabotageChance},
};

// ---- Lists of plain values ----

struct StringListKey {
    const char* key;
    Array<String> CovenantDefinition::*field;
    bool replacing; // Base chain only when the entry itself gives none
};

const StringListKey stringListKeys[] = {
    {"Trait", &CovenantDefinition::trait, false},
    {"MoodName", &CovenantDefinition::moodName, true},
    {"ResearchTechName", &CovenantDefinition::researchTechName, false},
    {"RandomQuestName", &CovenantDefinition::randomQuestName, false},
    {"WarQuestName", &CovenantDefinition::warQuestName, false},
    {"LeadershipQuestName", &CovenantDefinition::leadershipQuestName, false},
    {"ImprovementQuestName", &CovenantDefinition::improvementQuestName, false},
    {"VendorItemSkew", &CovenantDefinition::vendorItemSkew, false},
};

struct FloatListKey {
    const char* key;
    Array<float> CovenantDefinition::*field;
    bool replacing;
};

const FloatListKey floatListKeys[] = {
    {"MoodMaxValue", &CovenantDefinition::moodMaxValue, true},
    {"ResearchTechPriorityMult", &CovenantDefinition::researchTechPriorityMult, false},
    {"RandomQuestChance", &CovenantDefinition::randomQuestChance, false},
    {"WarQuestChance", &CovenantDefinition::warQuestChance, false},
    {"LeadershipQuestChance", &CovenantDefinition::leadershipQuestChance, false},
    {"PlanetBonusMaxPopulationMult", &CovenantDefinition::planetBonusMaxPopulationMult, false},
    {"PlanetBonusFoodProduced", &CovenantDefinition::planetBonusFoodProduced, false},
};

// ---- Single references by name ----

struct EntryKey {
    const char* key;
    DatabaseEntry* CovenantDefinition::*field;
};

const EntryKey entryKeys[] = {
    {"Crew", &CovenantDefinition::crew},
    {"Beacon", &CovenantDefinition::beacon},
    {"StarbaseFood", &CovenantDefinition::starbaseFood},
    {"StarbaseMinerals", &CovenantDefinition::starbaseMinerals},
    {"StarbaseTech", &CovenantDefinition::starbaseTech},
    {"StarbaseMoney", &CovenantDefinition::starbaseMoney},
};

struct MonsterTypeKey {
    const char* key;
    MonsterType* CovenantDefinition::*field;
};

const MonsterTypeKey shipKeys[] = {
    {"ShipFreighter", &CovenantDefinition::shipFreighter},
    {"ShipCruise", &CovenantDefinition::shipCruise},
    {"ShipColony", &CovenantDefinition::shipColony},
    {"ShipDiplomat", &CovenantDefinition::shipDiplomat},
};

// Two lists that pair by position; a mismatch empties both.
struct PairedLists {
    Array<String> CovenantDefinition::*names;
    Array<float> CovenantDefinition::*values;
    const char* message;
};

const PairedLists pairedLists[] = {
    {&CovenantDefinition::researchTechName, &CovenantDefinition::researchTechPriorityMult,
     "ResearchTechName/ResearchTechPriorityMult don't match"},
    {&CovenantDefinition::randomQuestName, &CovenantDefinition::randomQuestChance,
     "RandomQuestName/RandomQuestChance don't match"},
    {&CovenantDefinition::warQuestName, &CovenantDefinition::warQuestChance,
     "WarQuestName/WarQuestChance don't match"},
    {&CovenantDefinition::leadershipQuestName, &CovenantDefinition::leadershipQuestChance,
     "LeadershipQuestName/LeadershipQuestChance don't match"},
};

DatabaseEntry* findEntryByName(const String& name)
{
    if (name.empty() || !gDatabase)
        return nullptr;
    return gDatabase->findEntry(name);
}

MonsterType* findMonsterTypeByName(const String& name)
{
    if (name.empty() || !gGameRules)
        return nullptr;
    return gGameRules->findMonsterType(name);
}

PlanetType* findPlanetTypeByName(const String& name)
{
    if (name.empty() || !gGameRules)
        return nullptr;
    return gGameRules->findPlanetType(name);
}

} // namespace

float CovenantDefinition::ChanceLine::evaluate(float x, bool clampResult) const
{
    float y = slope * Math::forceRange(0.0f, 100.0f, true, x) + intercept;
    return clampResult ? Math::forceRange(0.0f, 100.0f, true, y) : y;
}

CovenantDefinition::CovenantDefinition()
{
    clearValues();
}

// The entries and types pointed at belong to the database and the registry.
CovenantDefinition::~CovenantDefinition() = default;

void CovenantDefinition::clearValues()
{
    for (const auto& row : floatKeys)
        this->*row.field = 0.0f;
    for (const auto& row : intKeys)
        this->*row.field = 0;
    for (const auto& row : boolKeys)
        this->*row.field = false;
    for (const auto& row : stringKeys)
        (this->*row.field).clear();
    for (const auto& row : timeKeys)
        (this->*row.field).set(0, 0, 0, 0.0f);
    for (const auto& row : difficultyKeys)
        std::fill(std::begin(this->*row.field), std::end(this->*row.field), 0.0f);
    for (const auto& row : treatyKeys)
        (this->*row.field).assign(CovenantTreatyCount, 0.0f);
    for (const auto& row : tradeRouteKeys)
        (this->*row.field).assign(TradeRouteCount, 0.0f);
    for (const auto& row : chanceLineKeys)
        this->*row.field = ChanceLine();
    color = 0;
    for (const auto& row : stringListKeys)
        (this->*row.field).clear();
    for (const auto& row : floatListKeys)
        (this->*row.field).clear();
    for (const auto& row : entryKeys)
        this->*row.field = nullptr;
    for (const auto& row : shipKeys)
        this->*row.field = nullptr;
    baseStartItem.clear();
    monsterType.clear();
    covenantAttribute.clear();
    planetBonusPlanetType.clear();
    starbaseMilitary.clear();
}

void CovenantDefinition::processDatabaseEntry(DatabaseEntry* entry)
{
    clearValues();
    if (!entry)
        return;
    readScalars(entry);
    readIndexedKeys(entry);
    readChanceLines(entry);
    readLists(entry);
    readReferences(entry);
    checkPairedLists();
}

void CovenantDefinition::readScalars(DatabaseEntry* entry)
{
    for (const auto& row : floatKeys)
        this->*row.field = entry->getFloat(row.key, 0.0f);
    for (const auto& row : intKeys)
        this->*row.field = entry->getInt(row.key, 0);
    for (const auto& row : boolKeys)
        this->*row.field = entry->getBool(row.key);
    for (const auto& row : stringKeys)
        this->*row.field = entry->getString(row.key);
    // Whole minutes; normalising turns 150 into 2 hours 30 minutes.
    for (const auto& row : timeKeys)
        (this->*row.field).set(0, 0, entry->getInt(row.key, 0), 0.0f);
    color = colorTypeNameToNum(entry->getString("Color"));
}

void CovenantDefinition::readIndexedKeys(DatabaseEntry* entry)
{
    for (const auto& row : difficultyKeys)
        for (int i = 0; i < CovenantDifficultyLevelCount; ++i)
            (this->*row.field)[i] =
                entry->getFloat(String(row.prefix) + covenantDifficultyLevelNumToName(i), 0.0f);
    for (const auto& row : treatyKeys)
        for (int i = 0; i < CovenantTreatyCount; ++i)
            (this->*row.field)[i] = entry->getFloat(
                String(row.prefix) + gCovenantTreatyNames.numToName(static_cast<CovenantTreaty>(i)), 0.0f);
    for (const auto& row : tradeRouteKeys)
        for (int i = 0; i < TradeRouteCount; ++i)
            (this->*row.field)[i] = entry->getFloat(
                String(row.prefix) + gTradeRouteNames.numToName(static_cast<TradeRoute>(i)), 0.0f);
}

void CovenantDefinition::readChanceLines(DatabaseEntry* entry)
{
    for (const auto& row : chanceLineKeys) {
        String prefix = row.prefix;
        float startX = entry->getFloat(prefix + "StartX", 0.0f);
        float startY = entry->getFloat(prefix + "StartY", 0.0f);
        float endX = entry->getFloat(prefix + "EndX", 0.0f);
        float endY = entry->getFloat(prefix + "EndY", 0.0f);
        ChanceLine line;
        // A vertical line has no slope: the chance stays 0.
        if (startX != endX) {
            line.slope = (startY - endY) / (startX - endX);
            line.intercept = startY - line.slope * startX;
        }
        this->*row.field = line;
    }
}

void CovenantDefinition::readLists(DatabaseEntry* entry)
{
    for (const auto& row : stringListKeys)
        entry->getStringList(row.key, this->*row.field, true, row.replacing);
    for (const auto& row : floatListKeys)
        entry->getFloatList(row.key, this->*row.field, true, row.replacing);

    Array<String> attributes;
    entry->getStringList("CovenantAttribute", attributes, true, false);
    for (const String& text : attributes) {
        HashString attribute;
        attribute.set(text, false);
        covenantAttribute.push_back(attribute);
    }
}

void CovenantDefinition::readReferences(DatabaseEntry* entry)
{
    entry->getEntryList("BaseStartItem", baseStartItem, true, false);
    entry->getEntryList("StarbaseMilitary", starbaseMilitary, true, true);
    for (const auto& row : entryKeys)
        this->*row.field = findEntryByName(entry->getString(row.key));

    Array<String> names;
    entry->getStringList("MonsterType", names, true, true);
    for (const String& name : names)
        if (MonsterType* type = findMonsterTypeByName(name))
            monsterType.push_back(type);
    for (const auto& row : shipKeys)
        this->*row.field = findMonsterTypeByName(entry->getString(row.key));

    // Unknown names keep their slot so the bonus lists still pair by position.
    entry->getStringList("PlanetBonusPlanetType", names, true, false);
    for (const String& name : names)
        planetBonusPlanetType.push_back(findPlanetTypeByName(name));
}

void CovenantDefinition::checkPairedLists()
{
    for (const auto& pair : pairedLists) {
        Array<String>& names = this->*pair.names;
        Array<float>& values = this->*pair.values;
        if (names.size() == values.size())
            continue;
        logPrint(pair.message);
        names.clear();
        values.clear();
    }
    size_t planets = planetBonusPlanetType.size();
    if (planets != planetBonusMaxPopulationMult.size() || planets != planetBonusFoodProduced.size()) {
        logPrint("Race planet bonus fields don't match");
        planetBonusPlanetType.clear();
        planetBonusMaxPopulationMult.clear();
        planetBonusFoodProduced.clear();
    }
}

const String& CovenantDefinition::getCrestName(bool small) const
{
    return small ? smallCrestName : crestName;
}

String CovenantDefinition::getTraitName(int i) const
{
    if (i < 0 || i >= getNumTraitNames())
        return String();
    return trait[i];
}

String CovenantDefinition::getMoodName(float relation) const
{
    for (size_t i = 0; i < moodMaxValue.size(); ++i)
        if (moodMaxValue[i] > relation)
            return i < moodName.size() ? moodName[i] : String();
    return String();
}

float CovenantDefinition::getStartingRelation(int definitionIndex) const
{
    const CovenantDefinition* other =
        gGameRules ? gGameRules->getCovenantDefinition(definitionIndex) : nullptr;
    if (!other)
        return startingRelation;
    DatabaseEntry* entry = getDatabaseEntry();
    if (!entry)
        return 50.0f;
    String key = "StartingRelation" + other->getName();
    if (entry->hasKey(key))
        return entry->getFloat(key, 0.0f);
    return startingRelation;
}

bool CovenantDefinition::hasCovenantAttribute(const HashString& attribute) const
{
    for (const HashString& own : covenantAttribute)
        if (own == attribute)
            return true;
    return false;
}

void loadCovenantDefinitionList(Array<CovenantDefinition*>& list)
{
    deleteCovenantDefinitionList(list);
    if (!gDatabase)
        return;
    for (DatabaseEntry* entry = gDatabase->getFirstEntryOfType(DbTypeCovenant); entry;
         entry = gDatabase->getNextEntryOfType(entry)) {
        CovenantDefinition* definition = new CovenantDefinition;
        definition->setDatabaseEntry(entry);
        definition->index = static_cast<int>(list.size());
        list.push_back(definition);
    }
}

void deleteCovenantDefinitionList(Array<CovenantDefinition*>& list)
{
    for (CovenantDefinition* definition : list)
        delete definition;
    list.clear();
}

int GameRules::getCovenantDefinitionIndex(const String& name) const
{
    return indexOfName(covenantDefinitions, name);
}
