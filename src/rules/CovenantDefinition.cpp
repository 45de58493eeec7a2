/*
 * Fills a covenant definition's tuning numbers, lists and references from its database entry and
 * answers lookups on them. Tables pair database keys with members, and clearValues and the read
 * methods walk the same tables, so a new row is both reset and read. processDatabaseEntry clears
 * first, then runs the readers, and checks the paired lists last, because those lists arrive
 * through different readers. Names of monster and planet types are turned into pointers through
 * the global game rules during the read, so those types must be findable there by then. The
 * remaining methods only look things up in the loaded values.
 */
#include "rules/CovenantDefinition.h"

#include <algorithm>

#include "assets/Database.h"
#include "assets/EntryFields.h"
#include "core/Color.h"
#include "core/LogSystem.h"
#include "core/MathUtil.h"
#include "rules/GameRules.h"
#include "rules/PlanetType.h"

namespace {

// Whole minutes; normalising turns 150 into 2 hours 30 minutes.
template <Time CovenantDefinition::*member>
void readMinutes(CovenantDefinition& definition, const DatabaseEntry* entry, const char* key)
{
    (definition.*member).set(0, 0, entry ? entry->getInt(key, 0) : 0, 0.0f);
}

// ---- Plain keys and lists: one row per key, the field it fills ----

const EntryField<CovenantDefinition> covenantFields[] = {
    field::real("TimePerAdventure", &CovenantDefinition::timePerAdventure),
    field::real("TimeBetweenAdventures", &CovenantDefinition::timeBetweenAdventures),
    field::real("TimeBetweenRandomRelationChanges", &CovenantDefinition::timeBetweenRandomRelationChanges),
    field::real("TimeBetweenGuardChanges", &CovenantDefinition::timeBetweenGuardChanges),
    field::real("AdventureTypeTime", &CovenantDefinition::adventureTypeTime),
    field::real("StopRaidTime", &CovenantDefinition::stopRaidTime),
    field::real("RelationChangeMinNonAggression", &CovenantDefinition::relationChangeMinNonAggression),
    field::real("RelationChangeMaxNonAggression", &CovenantDefinition::relationChangeMaxNonAggression),
    field::real("RelationChangeMinMutualProtection", &CovenantDefinition::relationChangeMinMutualProtection),
    field::real("RelationChangeMaxMutualProtection", &CovenantDefinition::relationChangeMaxMutualProtection),
    field::real("RelationChangeMinAlliance", &CovenantDefinition::relationChangeMinAlliance),
    field::real("RelationChangeMaxAlliance", &CovenantDefinition::relationChangeMaxAlliance),
    field::real("RelationChangeMinNormal", &CovenantDefinition::relationChangeMinNormal),
    field::real("RelationChangeMaxNormal", &CovenantDefinition::relationChangeMaxNormal),
    field::real("RelationChangeMinViolatingThirdPartyTreaty", &CovenantDefinition::relationChangeMinViolatingThirdPartyTreaty),
    field::real("RelationChangeMaxViolatingThirdPartyTreaty", &CovenantDefinition::relationChangeMaxViolatingThirdPartyTreaty),
    field::real("RelationChangeMinEnemyOfFriend", &CovenantDefinition::relationChangeMinEnemyOfFriend),
    field::real("RelationChangeMaxEnemyOfFriend", &CovenantDefinition::relationChangeMaxEnemyOfFriend),
    field::real("RelationChangeMinEnemyOfEnemy", &CovenantDefinition::relationChangeMinEnemyOfEnemy),
    field::real("RelationChangeMaxEnemyOfEnemy", &CovenantDefinition::relationChangeMaxEnemyOfEnemy),
    field::real("RelationChangeMinFriendOfEnemy", &CovenantDefinition::relationChangeMinFriendOfEnemy),
    field::real("RelationChangeMaxFriendOfEnemy", &CovenantDefinition::relationChangeMaxFriendOfEnemy),
    field::real("RelationChangeMinLongWar", &CovenantDefinition::relationChangeMinLongWar),
    field::real("RelationChangeMaxLongWar", &CovenantDefinition::relationChangeMaxLongWar),
    field::real("RelationChangeMinWarStart", &CovenantDefinition::relationChangeMinWarStart),
    field::real("RelationChangeMaxWarStart", &CovenantDefinition::relationChangeMaxWarStart),
    field::real("RelationChangeMinRaidStart", &CovenantDefinition::relationChangeMinRaidStart),
    field::real("RelationChangeMaxRaidStart", &CovenantDefinition::relationChangeMaxRaidStart),
    field::real("RelationChangeMinSignedPeaceTreaty", &CovenantDefinition::relationChangeMinSignedPeaceTreaty),
    field::real("RelationChangeMaxSignedPeaceTreaty", &CovenantDefinition::relationChangeMaxSignedPeaceTreaty),
    field::real("RelationChangeMinSignedNonAggressionPact", &CovenantDefinition::relationChangeMinSignedNonAggressionPact),
    field::real("RelationChangeMaxSignedNonAggressionPact", &CovenantDefinition::relationChangeMaxSignedNonAggressionPact),
    field::real("RelationChangeMinSignedMutualProtectionPact", &CovenantDefinition::relationChangeMinSignedMutualProtectionPact),
    field::real("RelationChangeMaxSignedMutualProtectionPact", &CovenantDefinition::relationChangeMaxSignedMutualProtectionPact),
    field::real("RelationChangeMinSignedAlliance", &CovenantDefinition::relationChangeMinSignedAlliance),
    field::real("RelationChangeMaxSignedAlliance", &CovenantDefinition::relationChangeMaxSignedAlliance),
    field::real("RelationChangeMinDemandRejected", &CovenantDefinition::relationChangeMinDemandRejected),
    field::real("RelationChangeMaxDemandRejected", &CovenantDefinition::relationChangeMaxDemandRejected),
    field::real("RelationChangeDemandAcceptedMult", &CovenantDefinition::relationChangeDemandAcceptedMult),
    field::real("RelationChangeMinTradeIgnored", &CovenantDefinition::relationChangeMinTradeIgnored),
    field::real("RelationChangeMaxTradeIgnored", &CovenantDefinition::relationChangeMaxTradeIgnored),
    field::real("RelationChangeMinWeakLifeStone", &CovenantDefinition::relationChangeMinWeakLifeStone),
    field::real("RelationChangeMaxWeakLifeStone", &CovenantDefinition::relationChangeMaxWeakLifeStone),
    field::real("RelationChangeMinWeakPeople", &CovenantDefinition::relationChangeMinWeakPeople),
    field::real("RelationChangeMaxWeakPeople", &CovenantDefinition::relationChangeMaxWeakPeople),
    field::real("RelationChangeMinDifferentLevels", &CovenantDefinition::relationChangeMinDifferentLevels),
    field::real("RelationChangeMaxDifferentLevels", &CovenantDefinition::relationChangeMaxDifferentLevels),
    field::real("RelationChangeMinShareTerritory", &CovenantDefinition::relationChangeMinShareTerritory),
    field::real("RelationChangeMaxShareTerritory", &CovenantDefinition::relationChangeMaxShareTerritory),
    field::real("RelationChangeMinDesiredWar", &CovenantDefinition::relationChangeMinDesiredWar),
    field::real("RelationChangeMaxDesiredWar", &CovenantDefinition::relationChangeMaxDesiredWar),
    field::real("RelationChangeMinDemandOfFriend", &CovenantDefinition::relationChangeMinDemandOfFriend),
    field::real("RelationChangeMaxDemandOfFriend", &CovenantDefinition::relationChangeMaxDemandOfFriend),
    field::real("RelationChangeMinTradeWithEnemy", &CovenantDefinition::relationChangeMinTradeWithEnemy),
    field::real("RelationChangeMaxTradeWithEnemy", &CovenantDefinition::relationChangeMaxTradeWithEnemy),
    field::real("RelationChangeMinKilledEnemy", &CovenantDefinition::relationChangeMinKilledEnemy),
    field::real("RelationChangeMaxKilledEnemy", &CovenantDefinition::relationChangeMaxKilledEnemy),
    field::real("RelationChangeMinKilledPlanet", &CovenantDefinition::relationChangeMinKilledPlanet),
    field::real("RelationChangeMaxKilledPlanet", &CovenantDefinition::relationChangeMaxKilledPlanet),
    field::real("RelationChangeMinKilledOurPlanet", &CovenantDefinition::relationChangeMinKilledOurPlanet),
    field::real("RelationChangeMaxKilledOurPlanet", &CovenantDefinition::relationChangeMaxKilledOurPlanet),
    field::real("RelationChangeMinKilledOurMember", &CovenantDefinition::relationChangeMinKilledOurMember),
    field::real("RelationChangeMaxKilledOurMember", &CovenantDefinition::relationChangeMaxKilledOurMember),
    field::real("RelationChangeMinKilledThreateningQuestMonster", &CovenantDefinition::relationChangeMinKilledThreateningQuestMonster),
    field::real("RelationChangeMaxKilledThreateningQuestMonster", &CovenantDefinition::relationChangeMaxKilledThreateningQuestMonster),
    field::real("RelationChangeMinKilledThreateningMonster", &CovenantDefinition::relationChangeMinKilledThreateningMonster),
    field::real("RelationChangeMaxKilledThreateningMonster", &CovenantDefinition::relationChangeMaxKilledThreateningMonster),
    field::real("RelationChangeMinBeaconOurDeath", &CovenantDefinition::relationChangeMinBeaconOurDeath),
    field::real("RelationChangeMaxBeaconOurDeath", &CovenantDefinition::relationChangeMaxBeaconOurDeath),
    field::real("RelationMultRaceKillNearBeacon", &CovenantDefinition::relationMultRaceKillNearBeacon),
    field::real("RelationChangeEqualTrade", &CovenantDefinition::relationChangeEqualTrade),
    field::real("MaxRelationChangePersistentTrade", &CovenantDefinition::maxRelationChangePersistentTrade),
    field::real("RelationChangePersistentTradeMult", &CovenantDefinition::relationChangePersistentTradeMult),
    field::real("RelationChangePersistentTradeExtraMult", &CovenantDefinition::relationChangePersistentTradeExtraMult),
    field::real("RelationChangeCrapItemsMult", &CovenantDefinition::relationChangeCrapItemsMult),
    field::real("ComparisionStartGoldMult", &CovenantDefinition::comparisionStartGoldMult),
    field::real("RelationChangeMinDemand", &CovenantDefinition::relationChangeMinDemand),
    field::real("RelationChangeMaxDemand", &CovenantDefinition::relationChangeMaxDemand),
    field::real("RelationChangeInfluenceMaxPerTrade", &CovenantDefinition::relationChangeInfluenceMaxPerTrade),
    field::real("RelationChangeMultMyInfluence", &CovenantDefinition::relationChangeMultMyInfluence),
    field::real("RelationChangeMultTheirInfluence", &CovenantDefinition::relationChangeMultTheirInfluence),
    field::real("GenericValueChunkPercent", &CovenantDefinition::genericValueChunkPercent),
    field::real("RelationChangeCrystalsMaxPerTrade", &CovenantDefinition::relationChangeCrystalsMaxPerTrade),
    field::real("RelationChangeMultMyCrystals", &CovenantDefinition::relationChangeMultMyCrystals),
    field::real("RelationChangeMultTheirCrystals", &CovenantDefinition::relationChangeMultTheirCrystals),
    field::real("MaxWarRelation", &CovenantDefinition::maxWarRelation),
    field::real("RelationForNonAggresionPact", &CovenantDefinition::relationForNonAggresionPact),
    field::real("RelationForMutualProtectionPact", &CovenantDefinition::relationForMutualProtectionPact),
    field::real("RelationForAlliance", &CovenantDefinition::relationForAlliance),
    field::real("RelationForAdventure", &CovenantDefinition::relationForAdventure),
    field::real("RelationForAdventureMin", &CovenantDefinition::relationForAdventureMin),
    field::real("RelationForAdventureChangeLowerLevel", &CovenantDefinition::relationForAdventureChangeLowerLevel),
    field::real("RelationForAdventureChangeHigherLevel", &CovenantDefinition::relationForAdventureChangeHigherLevel),
    field::real("MaxWeakLifeStone", &CovenantDefinition::maxWeakLifeStone),
    field::real("MaxWeakPeople", &CovenantDefinition::maxWeakPeople),
    field::real("RaidChanceMultBadRelations", &CovenantDefinition::raidChanceMultBadRelations),
    field::real("RaidChanceMultEnemyOfAlly", &CovenantDefinition::raidChanceMultEnemyOfAlly),
    field::real("RaidChanceMultEnemyRaiding", &CovenantDefinition::raidChanceMultEnemyRaiding),
    field::real("RaidChanceMultEnemyBeingRaided", &CovenantDefinition::raidChanceMultEnemyBeingRaided),
    field::real("RaidChanceMultBeingRaided", &CovenantDefinition::raidChanceMultBeingRaided),
    field::real("RaidChanceMultRaidedLately", &CovenantDefinition::raidChanceMultRaidedLately),
    field::real("RaidChanceMultLifeStoneDanger", &CovenantDefinition::raidChanceMultLifeStoneDanger),
    field::real("RaidChanceMultLifeStoneThreatened", &CovenantDefinition::raidChanceMultLifeStoneThreatened),
    field::real("RaidChanceMultLifeStoneDamaged", &CovenantDefinition::raidChanceMultLifeStoneDamaged),
    field::real("RaidChanceMultEnemyRaidingFriendTrade", &CovenantDefinition::raidChanceMultEnemyRaidingFriendTrade),
    field::real("RaidChanceMultEnemyRaidingFriendNonAggressionPact", &CovenantDefinition::raidChanceMultEnemyRaidingFriendNonAggressionPact),
    field::real("RaidChanceMultEnemyRaidingFriendMutualProtectionPact", &CovenantDefinition::raidChanceMultEnemyRaidingFriendMutualProtectionPact),
    field::real("RaidChanceMultEnemyRaidingFriendAlliance", &CovenantDefinition::raidChanceMultEnemyRaidingFriendAlliance),
    field::real("RaidChanceMultEnemyBeingRaidedByFriendTrade", &CovenantDefinition::raidChanceMultEnemyBeingRaidedByFriendTrade),
    field::real("RaidChanceMultEnemyBeingRaidedByFriendNonAggressionPact", &CovenantDefinition::raidChanceMultEnemyBeingRaidedByFriendNonAggressionPact),
    field::real("RaidChanceMultEnemyBeingRaidedByFriendMutualProtectionPact", &CovenantDefinition::raidChanceMultEnemyBeingRaidedByFriendMutualProtectionPact),
    field::real("RaidChanceMultEnemyBeingRaidedByFriendAlliance", &CovenantDefinition::raidChanceMultEnemyBeingRaidedByFriendAlliance),
    field::real("SlowStartTime", &CovenantDefinition::slowStartTime),
    field::real("LifeStoneDangerLevel", &CovenantDefinition::lifeStoneDangerLevel),
    field::real("LifeStoneThreatenedLevel", &CovenantDefinition::lifeStoneThreatenedLevel),
    field::real("LifeStoneDamagedLevel", &CovenantDefinition::lifeStoneDamagedLevel),
    field::real("StopRaidChanceChangeLifeStoneDanger", &CovenantDefinition::stopRaidChanceChangeLifeStoneDanger),
    field::real("StopRaidChanceChangeLifeStoneThreatened", &CovenantDefinition::stopRaidChanceChangeLifeStoneThreatened),
    field::real("StopRaidChanceChangeLifeStoneDamaged", &CovenantDefinition::stopRaidChanceChangeLifeStoneDamaged),
    field::real("StopRaidChanceChangeWinningRaid", &CovenantDefinition::stopRaidChanceChangeWinningRaid),
    field::real("StopRaidChanceChangeWinningRaidWell", &CovenantDefinition::stopRaidChanceChangeWinningRaidWell),
    field::real("StopRaidChanceChangeLosingRaid", &CovenantDefinition::stopRaidChanceChangeLosingRaid),
    field::real("StopRaidChanceChangeLosingRaidBadly", &CovenantDefinition::stopRaidChanceChangeLosingRaidBadly),
    field::real("StopRaidChanceChangeBeingRaided", &CovenantDefinition::stopRaidChanceChangeBeingRaided),
    field::real("StopRaidChanceChangeMediumRaid", &CovenantDefinition::stopRaidChanceChangeMediumRaid),
    field::real("StopRaidChanceChangeLongRaid", &CovenantDefinition::stopRaidChanceChangeLongRaid),
    field::real("WinningRaidLifeStoneDifference", &CovenantDefinition::winningRaidLifeStoneDifference),
    field::real("WinningRaidWellLifeStoneDifference", &CovenantDefinition::winningRaidWellLifeStoneDifference),
    field::real("BaseDemandValue", &CovenantDefinition::baseDemandValue),
    field::real("CancelledTreatyMultiplierNotMe", &CovenantDefinition::cancelledTreatyMultiplierNotMe),
    field::real("NaturalHateMultCancelledTreaty", &CovenantDefinition::naturalHateMultCancelledTreaty),
    field::real("TotalTradeChance", &CovenantDefinition::totalTradeChance),
    field::real("TradeRelationFearMult", &CovenantDefinition::tradeRelationFearMult),
    field::real("RumorChanceQuick", &CovenantDefinition::rumorChanceQuick),
    field::real("RumorChancePlanned", &CovenantDefinition::rumorChancePlanned),
    field::real("RumorChanceCrafted", &CovenantDefinition::rumorChanceCrafted),
    field::real("TradeChanceWithPlayer", &CovenantDefinition::tradeChanceWithPlayer),
    field::real("GiftChanceWithPlayer", &CovenantDefinition::giftChanceWithPlayer),
    field::real("DemandChanceWithPlayer", &CovenantDefinition::demandChanceWithPlayer),
    field::real("MaxGiftPercentWithPlayer", &CovenantDefinition::maxGiftPercentWithPlayer),
    field::real("BaseFear", &CovenantDefinition::baseFear),
    field::real("MaxFear", &CovenantDefinition::maxFear),
    field::real("FearMultLifeStoneDamaged", &CovenantDefinition::fearMultLifeStoneDamaged),
    field::real("FearMultLifeStoneThreatened", &CovenantDefinition::fearMultLifeStoneThreatened),
    field::real("FearMultLifeStoneDanger", &CovenantDefinition::fearMultLifeStoneDanger),
    field::real("FearMultWinningRaidWell", &CovenantDefinition::fearMultWinningRaidWell),
    field::real("FearMultWinningRaid", &CovenantDefinition::fearMultWinningRaid),
    field::real("FearMultLosingRaidBadly", &CovenantDefinition::fearMultLosingRaidBadly),
    field::real("FearMultLosingRaid", &CovenantDefinition::fearMultLosingRaid),
    field::real("FearMultWinningWarWell", &CovenantDefinition::fearMultWinningWarWell),
    field::real("FearMultWinningWar", &CovenantDefinition::fearMultWinningWar),
    field::real("FearMultLosingWarBadly", &CovenantDefinition::fearMultLosingWarBadly),
    field::real("FearMultLosingWar", &CovenantDefinition::fearMultLosingWar),
    field::real("FearMultAlreadyRaidingSomeone", &CovenantDefinition::fearMultAlreadyRaidingSomeone),
    field::real("FearMultEnemyAlreadyRaidingSomeone", &CovenantDefinition::fearMultEnemyAlreadyRaidingSomeone),
    field::real("FearMultBeingRaided", &CovenantDefinition::fearMultBeingRaided),
    field::real("FearMultEnemyBeingRaided", &CovenantDefinition::fearMultEnemyBeingRaided),
    field::real("FearMultOtherWars", &CovenantDefinition::fearMultOtherWars),
    field::real("FearMultEnemyOtherWars", &CovenantDefinition::fearMultEnemyOtherWars),
    field::real("FearMultProtectionPacts", &CovenantDefinition::fearMultProtectionPacts),
    field::real("FearMultEnemyProtectionPacts", &CovenantDefinition::fearMultEnemyProtectionPacts),
    field::real("FearMultAlliances", &CovenantDefinition::fearMultAlliances),
    field::real("FearMultEnemyAlliances", &CovenantDefinition::fearMultEnemyAlliances),
    field::real("MinPowerDiff", &CovenantDefinition::minPowerDiff),
    field::real("MaxPowerDiff", &CovenantDefinition::maxPowerDiff),
    field::real("TradeFactorRelation", &CovenantDefinition::tradeFactorRelation),
    field::real("TradeFactorFear", &CovenantDefinition::tradeFactorFear),
    field::real("DemandFactorRelationCutoff", &CovenantDefinition::demandFactorRelationCutoff),
    field::real("DemandFactorRelation", &CovenantDefinition::demandFactorRelation),
    field::real("DemandFactorFear", &CovenantDefinition::demandFactorFear),
    field::real("MinRezTime", &CovenantDefinition::minRezTime),
    field::real("MaxRezTime", &CovenantDefinition::maxRezTime),
    field::real("HeroRezTimeMult", &CovenantDefinition::heroRezTimeMult),
    field::real("RelationChangeTradeRouteVariance", &CovenantDefinition::relationChangeTradeRouteVariance),
    field::real("CancelledTradeRouteMultiplierNotMe", &CovenantDefinition::cancelledTradeRouteMultiplierNotMe),
    field::real("RelationForAgreementBreakTrade", &CovenantDefinition::relationForAgreementBreakTrade),
    field::real("RelationForAgreementBreakTreaty", &CovenantDefinition::relationForAgreementBreakTreaty),
    field::real("RelationForAgreementPeace", &CovenantDefinition::relationForAgreementPeace),
    field::real("RelationForAgreementWar", &CovenantDefinition::relationForAgreementWar),
    field::real("AgreementPeaceMult", &CovenantDefinition::agreementPeaceMult),
    field::real("AgreementPeaceMultPlayer", &CovenantDefinition::agreementPeaceMultPlayer),
    field::real("AgreementWarMult", &CovenantDefinition::agreementWarMult),
    field::real("AgreementWarMultPlayer", &CovenantDefinition::agreementWarMultPlayer),
    field::real("AgreementPeaceMinRelation", &CovenantDefinition::agreementPeaceMinRelation),
    field::real("AgreementWarMaxRelation", &CovenantDefinition::agreementWarMaxRelation),
    field::real("GiftChanceInfluence", &CovenantDefinition::giftChanceInfluence),
    field::real("GiftChanceCrystals", &CovenantDefinition::giftChanceCrystals),
    field::real("DemandChanceInfluence", &CovenantDefinition::demandChanceInfluence),
    field::real("DemandChanceCrystals", &CovenantDefinition::demandChanceCrystals),
    field::real("DemandChancePeace", &CovenantDefinition::demandChancePeace),
    field::real("DemandChanceWar", &CovenantDefinition::demandChanceWar),
    field::real("DemandChanceBreakTreaty", &CovenantDefinition::demandChanceBreakTreaty),
    field::real("DemandChanceBreakTradeRoute", &CovenantDefinition::demandChanceBreakTradeRoute),
    field::real("TradeChanceItem", &CovenantDefinition::tradeChanceItem),
    field::real("TradeChancePeace", &CovenantDefinition::tradeChancePeace),
    field::real("TradeChanceWar", &CovenantDefinition::tradeChanceWar),
    field::real("TradeChanceBreakTreaty", &CovenantDefinition::tradeChanceBreakTreaty),
    field::real("TradeChanceBreakTradeRoute", &CovenantDefinition::tradeChanceBreakTradeRoute),
    field::real("AgreementBonusMinRelation", &CovenantDefinition::agreementBonusMinRelation),
    field::real("AgreementBonusMult", &CovenantDefinition::agreementBonusMult),
    field::real("StartNumRecruitsPerLevel", &CovenantDefinition::startNumRecruitsPerLevel),
    field::real("StartRecruitMinLevelPercent", &CovenantDefinition::startRecruitMinLevelPercent),
    field::real("StartRecruitMaxLevelPercent", &CovenantDefinition::startRecruitMaxLevelPercent),
    field::real("StartMoneyDropsBase", &CovenantDefinition::startMoneyDropsBase),
    field::real("StartMoneyDropsPerLevel", &CovenantDefinition::startMoneyDropsPerLevel),
    field::real("StartNumRelicsPerLevel", &CovenantDefinition::startNumRelicsPerLevel),
    field::real("ChestChancePerBattle", &CovenantDefinition::chestChancePerBattle),
    field::real("QuestChancePerBattle", &CovenantDefinition::questChancePerBattle),
    field::real("QuestXpMultMin", &CovenantDefinition::questXpMultMin),
    field::real("QuestXpMultMax", &CovenantDefinition::questXpMultMax),
    field::real("LifestoneHealthMult", &CovenantDefinition::lifestoneHealthMult),
    field::real("LifestoneRegenMult", &CovenantDefinition::lifestoneRegenMult),
    field::real("MinDifficultyModifier", &CovenantDefinition::minDifficultyModifier),
    field::real("MaxDifficultyModifier", &CovenantDefinition::maxDifficultyModifier),
    field::real("MinGuardBoost", &CovenantDefinition::minGuardBoost),
    field::real("IgnoreMinGuardBoostMult", &CovenantDefinition::ignoreMinGuardBoostMult),
    field::real("DamageForgetPerSec", &CovenantDefinition::damageForgetPerSec),
    field::real("MaxNaturalHate", &CovenantDefinition::maxNaturalHate),
    field::real("FriendNaturalHateMult", &CovenantDefinition::friendNaturalHateMult),
    field::real("EnemyNaturalHateMult", &CovenantDefinition::enemyNaturalHateMult),
    field::real("NaturalHateMult", &CovenantDefinition::naturalHateMult),
    field::real("SellPercent", &CovenantDefinition::sellPercent),
    field::real("TradeAdvantage", &CovenantDefinition::tradeAdvantage),
    field::real("CrystalsPercentNeededForTradeRoute", &CovenantDefinition::crystalsPercentNeededForTradeRoute),
    field::real("RelationChangeSharedAdventureXp", &CovenantDefinition::relationChangeSharedAdventureXp),
    field::real("SharedAdventureJealousMinRelation", &CovenantDefinition::sharedAdventureJealousMinRelation),
    field::real("RelationChangeSharedAdventureJealous", &CovenantDefinition::relationChangeSharedAdventureJealous),
    field::real("RelationChangeSharedAdventureDeath", &CovenantDefinition::relationChangeSharedAdventureDeath),
    field::real("RelationChangeSharedAdventurePartnerDeath", &CovenantDefinition::relationChangeSharedAdventurePartnerDeath),
    field::real("RelationChangeMinStartedInfluenceRumor", &CovenantDefinition::relationChangeMinStartedInfluenceRumor),
    field::real("RelationChangeMaxStartedInfluenceRumor", &CovenantDefinition::relationChangeMaxStartedInfluenceRumor),
    field::real("RelationChangeMinStartedPositiveRumor", &CovenantDefinition::relationChangeMinStartedPositiveRumor),
    field::real("RelationChangeMaxStartedPositiveRumor", &CovenantDefinition::relationChangeMaxStartedPositiveRumor),
    field::real("RelationChangeMinStartedNegativeRumor", &CovenantDefinition::relationChangeMinStartedNegativeRumor),
    field::real("RelationChangeMaxStartedNegativeRumor", &CovenantDefinition::relationChangeMaxStartedNegativeRumor),
    field::real("RelationChangeMinPositiveRumor", &CovenantDefinition::relationChangeMinPositiveRumor),
    field::real("RelationChangeMaxPositiveRumor", &CovenantDefinition::relationChangeMaxPositiveRumor),
    field::real("RelationChangeMinNegativeRumor", &CovenantDefinition::relationChangeMinNegativeRumor),
    field::real("RelationChangeMaxNegativeRumor", &CovenantDefinition::relationChangeMaxNegativeRumor),
    field::real("RelationChangeMinStartedPropaganda", &CovenantDefinition::relationChangeMinStartedPropaganda),
    field::real("RelationChangeMaxStartedPropaganda", &CovenantDefinition::relationChangeMaxStartedPropaganda),
    field::real("RelationChangeMinStartedEspionage", &CovenantDefinition::relationChangeMinStartedEspionage),
    field::real("RelationChangeMaxStartedEspionage", &CovenantDefinition::relationChangeMaxStartedEspionage),
    field::real("RelationChangeMinStartedSabotage", &CovenantDefinition::relationChangeMinStartedSabotage),
    field::real("RelationChangeMaxStartedSabotage", &CovenantDefinition::relationChangeMaxStartedSabotage),
    field::real("RelationChangeMinEndedSharedWar", &CovenantDefinition::relationChangeMinEndedSharedWar),
    field::real("RelationChangeMaxEndedSharedWar", &CovenantDefinition::relationChangeMaxEndedSharedWar),
    field::real("CloseToWantingTreaty", &CovenantDefinition::closeToWantingTreaty),
    field::real("CloseToWantingTradeRoute", &CovenantDefinition::closeToWantingTradeRoute),
    field::real("SharedRaidMinTotalDamagePercent", &CovenantDefinition::sharedRaidMinTotalDamagePercent),
    field::real("SharedRaidMinDamagePercent", &CovenantDefinition::sharedRaidMinDamagePercent),
    field::real("SharedRaidSuccessMinRelation", &CovenantDefinition::sharedRaidSuccessMinRelation),
    field::real("SharedRaidSuccessMaxRelation", &CovenantDefinition::sharedRaidSuccessMaxRelation),
    field::real("SharedRaidFailureMinRelation", &CovenantDefinition::sharedRaidFailureMinRelation),
    field::real("SharedRaidFailureMaxRelation", &CovenantDefinition::sharedRaidFailureMaxRelation),
    field::real("AlertTime", &CovenantDefinition::alertTime),
    field::real("AlertAdventureTypeTimeMult", &CovenantDefinition::alertAdventureTypeTimeMult),
    field::real("DestroyBonusIfRaiding", &CovenantDefinition::destroyBonusIfRaiding),
    field::real("MinPlanetWorthToColonize", &CovenantDefinition::minPlanetWorthToColonize),
    field::real("InitialDesiredScoutShipGuardPower", &CovenantDefinition::initialDesiredScoutShipGuardPower),
    field::real("InitialDesiredColonyShipGuardPower", &CovenantDefinition::initialDesiredColonyShipGuardPower),
    field::real("InitialDesiredAttackShipGuardPower", &CovenantDefinition::initialDesiredAttackShipGuardPower),
    field::real("GuardPowerIncreaseMult", &CovenantDefinition::guardPowerIncreaseMult),
    field::real("MinGuardPowerIncrease", &CovenantDefinition::minGuardPowerIncrease),
    field::real("InitialResearchedTechs", &CovenantDefinition::initialResearchedTechs),
    field::real("QuestJealousyNeutral", &CovenantDefinition::questJealousyNeutral),
    field::real("QuestJealousyFriend", &CovenantDefinition::questJealousyFriend),
    field::real("QuestJealousyEnemy", &CovenantDefinition::questJealousyEnemy),
    field::real("ContactValueBase", &CovenantDefinition::contactValueBase),
    field::real("ContactValuePerLevel", &CovenantDefinition::contactValuePerLevel),
    field::real("ContactValueNumCovenantAlreadyKnowMult", &CovenantDefinition::contactValueNumCovenantAlreadyKnowMult),
    field::real("JumpGateActivateValueMult", &CovenantDefinition::jumpGateActivateValueMult),
    field::real("JumpGateActivateValueNumCovenantAlreadyHaveMult", &CovenantDefinition::jumpGateActivateValueNumCovenantAlreadyHaveMult),
    field::real("ShipChanceFreighterFood", &CovenantDefinition::shipChanceFreighterFood),
    field::real("ShipChanceFreighterMinerals", &CovenantDefinition::shipChanceFreighterMinerals),
    field::real("ShipChanceFreighterQuestGood", &CovenantDefinition::shipChanceFreighterQuestGood),
    field::real("ShipChanceCruiseLiner", &CovenantDefinition::shipChanceCruiseLiner),
    field::real("ShipChanceDiplomat", &CovenantDefinition::shipChanceDiplomat),
    field::real("ChanceCruiseToOwnCovenant", &CovenantDefinition::chanceCruiseToOwnCovenant),
    field::real("ChanceQuestGoodFreighterToOwnCovenant", &CovenantDefinition::chanceQuestGoodFreighterToOwnCovenant),
    field::real("PlanetGuardPowerMult", &CovenantDefinition::planetGuardPowerMult),
    field::real("JumpGateInQuestAreaPriceMult", &CovenantDefinition::jumpGateInQuestAreaPriceMult),
    field::real("RelationChangeDiplomatShip", &CovenantDefinition::relationChangeDiplomatShip),
    field::real("StartingRelation", &CovenantDefinition::startingRelation),
    field::real("StartingRelationRange", &CovenantDefinition::startingRelationRange),
    field::real("RelationMultStolenPlanet", &CovenantDefinition::relationMultStolenPlanet),
    field::real("GiftMinPercent", &CovenantDefinition::giftMinPercent),
    field::real("GiftMaxPercent", &CovenantDefinition::giftMaxPercent),
    field::real("DemandMinPercent", &CovenantDefinition::demandMinPercent),
    field::real("DemandMaxPercent", &CovenantDefinition::demandMaxPercent),
    field::real("ComplainStatementChance", &CovenantDefinition::complainStatementChance),
    field::real("PraiseStatementChance", &CovenantDefinition::praiseStatementChance),
    field::real("StatementMinRepeatTime", &CovenantDefinition::statementMinRepeatTime),
    field::real("TooMuchMoneyMult", &CovenantDefinition::tooMuchMoneyMult),
    field::real("DesiredWarLeaderMult", &CovenantDefinition::desiredWarLeaderMult),
    field::real("DesiredWarWeakRaceMult", &CovenantDefinition::desiredWarWeakRaceMult),
    field::real("SharedDesiredWarGiftMult", &CovenantDefinition::sharedDesiredWarGiftMult),
    field::real("SharedDesiredWarCovenantWeightMult", &CovenantDefinition::sharedDesiredWarCovenantWeightMult),
    field::real("MaxRelationAboveMinNeeded", &CovenantDefinition::maxRelationAboveMinNeeded),
    field::real("ReverseEngineeringChance", &CovenantDefinition::reverseEngineeringChance),
    field::real("StarbaseCostNonMilitaryBase", &CovenantDefinition::starbaseCostNonMilitaryBase),
    field::real("StarbaseCostNonMilitaryPerLevel", &CovenantDefinition::starbaseCostNonMilitaryPerLevel),
    field::real("StarbaseCostMilitaryBase", &CovenantDefinition::starbaseCostMilitaryBase),
    field::real("StarbaseCostMilitaryPerLevel", &CovenantDefinition::starbaseCostMilitaryPerLevel),
    field::real("StarbaseGateChance", &CovenantDefinition::starbaseGateChance),
    field::real("VendorGoodsChance", &CovenantDefinition::vendorGoodsChance),
    field::real("RepairCostMult", &CovenantDefinition::repairCostMult),
    field::real("BoardingDefenseBonus", &CovenantDefinition::boardingDefenseBonus),
    field::real("BoardingAttackBonus", &CovenantDefinition::boardingAttackBonus),
    field::real("BoardingDamageBonus", &CovenantDefinition::boardingDamageBonus),
    field::real("BoardingDamageTakenBonus", &CovenantDefinition::boardingDamageTakenBonus),
    field::real("LegendChangePlanetDestroyed", &CovenantDefinition::legendChangePlanetDestroyed),
    field::real("LegendChangeCovenantMemberKilled", &CovenantDefinition::legendChangeCovenantMemberKilled),
    field::real("LegendChangeCovenantMemberKilledCivilian", &CovenantDefinition::legendChangeCovenantMemberKilledCivilian),
    field::real("ThirdPartyTreatyTime", &CovenantDefinition::thirdPartyTreatyTime),
    field::real("PersistentCovenantAppearanceUnlockPoints", &CovenantDefinition::persistentCovenantAppearanceUnlockPoints),
    field::real("PersistentCovenantReleasedUnlockPoints", &CovenantDefinition::persistentCovenantReleasedUnlockPoints),
    field::real("PersistentCovenantEliminatedUnlockPoints", &CovenantDefinition::persistentCovenantEliminatedUnlockPoints),
    field::real("PersistentCovenantWinUnlockPointsMult", &CovenantDefinition::persistentCovenantWinUnlockPointsMult),
    field::real("PersistentCovenantUnlockPointsToLock", &CovenantDefinition::persistentCovenantUnlockPointsToLock),
    field::real("PersistentCovenantUnlockPointsToUnlock", &CovenantDefinition::persistentCovenantUnlockPointsToUnlock),
    field::integer("MinComparisionGold", &CovenantDefinition::minComparisionGold),
    field::integer("MinComparisionInfluenceNumKills", &CovenantDefinition::minComparisionInfluenceNumKills),
    field::integer("MinComparisionCrystals", &CovenantDefinition::minComparisionCrystals),
    field::integer("NumTraits", &CovenantDefinition::numTraits),
    field::integer("StartNumRandomItems", &CovenantDefinition::startNumRandomItems),
    field::integer("StartRandomItemMagicChance", &CovenantDefinition::startRandomItemMagicChance),
    field::integer("StartRandomItemMinSpread", &CovenantDefinition::startRandomItemMinSpread),
    field::integer("StartRandomItemMaxSpread", &CovenantDefinition::startRandomItemMaxSpread),
    field::integer("MinDifficultyLevel", &CovenantDefinition::minDifficultyLevel),
    field::integer("SharedAdventureXp", &CovenantDefinition::sharedAdventureXp),
    field::integer("DesiredNumScouts", &CovenantDefinition::desiredNumScouts),
    field::integer("MinQuestAtAllTimes", &CovenantDefinition::minQuestAtAllTimes),
    field::integer("MaxNumCivilianShips", &CovenantDefinition::maxNumCivilianShips),
    field::integer("MaxMilitaryStarbases", &CovenantDefinition::maxMilitaryStarbases),
    field::integer("StartingLevelBoost", &CovenantDefinition::startingLevelBoost),
    field::flag("CanRaid", &CovenantDefinition::canRaid),
    field::flag("CanStart", &CovenantDefinition::canStart),
    field::flag("CanUnlockStart", &CovenantDefinition::canUnlockStart),
    field::flag("AnnounceGoodItemFinds", &CovenantDefinition::announceGoodItemFinds),
    field::flag("CanGamble", &CovenantDefinition::canGamble),
    field::flag("CanReducePowerLoad", &CovenantDefinition::canReducePowerLoad),
    field::flag("CanEnhanceItem", &CovenantDefinition::canEnhanceItem),
    field::flag("CanIncreaseDurability", &CovenantDefinition::canIncreaseDurability),
    field::flag("CanCustomOrder", &CovenantDefinition::canCustomOrder),
    field::flag("CanOrderNewItem", &CovenantDefinition::canOrderNewItem),
    field::flag("CanOrderNewGoodsItem", &CovenantDefinition::canOrderNewGoodsItem),
    field::flag("CanOrderNewCrew", &CovenantDefinition::canOrderNewCrew),
    field::flag("CanOrderBomb", &CovenantDefinition::canOrderBomb),
    field::flag("CanHireSpy", &CovenantDefinition::canHireSpy),
    field::flag("CanRetrain", &CovenantDefinition::canRetrain),
    field::flag("UndeadInfection", &CovenantDefinition::undeadInfection),
    field::flag("Rebels", &CovenantDefinition::rebels),
    field::flag("Ancient", &CovenantDefinition::ancient),
    field::flag("CanRecruitMonsters", &CovenantDefinition::canRecruitMonsters),
    field::flag("CovenantBehindBonuses", &CovenantDefinition::covenantBehindBonuses),
    field::text("Name", &CovenantDefinition::name),
    field::text("ShortName", &CovenantDefinition::shortName),
    field::text("Desc", &CovenantDefinition::desc),
    field::text("SmallCrestName", &CovenantDefinition::smallCrestName),
    field::text("CrestName", &CovenantDefinition::crestName),
    field::text("PortraitName", &CovenantDefinition::portraitName),
    field::text("DerelictNameFreighter", &CovenantDefinition::derelictNameFreighter),
    field::text("RebelsVersion", &CovenantDefinition::rebelsVersion),
    field::text("FactionName", &CovenantDefinition::factionName),
    field::text("Music", &CovenantDefinition::music),
    field::custom<CovenantDefinition>("MaxWarTime", readMinutes<&CovenantDefinition::maxWarTime>),
    field::custom<CovenantDefinition>("MinimumTimeBetweenRaids", readMinutes<&CovenantDefinition::minimumTimeBetweenRaids>),
    field::custom<CovenantDefinition>("MediumRaidTime", readMinutes<&CovenantDefinition::mediumRaidTime>),
    field::custom<CovenantDefinition>("LongRaidTime", readMinutes<&CovenantDefinition::longRaidTime>),
    field::list("Trait", &CovenantDefinition::trait),
    field::list("MoodName", &CovenantDefinition::moodName, true),
    field::list("ResearchTechName", &CovenantDefinition::researchTechName),
    field::list("RandomQuestName", &CovenantDefinition::randomQuestName),
    field::list("WarQuestName", &CovenantDefinition::warQuestName),
    field::list("LeadershipQuestName", &CovenantDefinition::leadershipQuestName),
    field::list("ImprovementQuestName", &CovenantDefinition::improvementQuestName),
    field::list("VendorItemSkew", &CovenantDefinition::vendorItemSkew),
    field::list("MoodMaxValue", &CovenantDefinition::moodMaxValue, true),
    field::list("ResearchTechPriorityMult", &CovenantDefinition::researchTechPriorityMult),
    field::list("RandomQuestChance", &CovenantDefinition::randomQuestChance),
    field::list("WarQuestChance", &CovenantDefinition::warQuestChance),
    field::list("LeadershipQuestChance", &CovenantDefinition::leadershipQuestChance),
    field::list("PlanetBonusMaxPopulationMult", &CovenantDefinition::planetBonusMaxPopulationMult),
    field::list("PlanetBonusFoodProduced", &CovenantDefinition::planetBonusFoodProduced),
    field::entry("Crew", &CovenantDefinition::crew),
    field::entry("Beacon", &CovenantDefinition::beacon),
    field::entry("StarbaseFood", &CovenantDefinition::starbaseFood),
    field::entry("StarbaseMinerals", &CovenantDefinition::starbaseMinerals),
    field::entry("StarbaseTech", &CovenantDefinition::starbaseTech),
    field::entry("StarbaseMoney", &CovenantDefinition::starbaseMoney),
};




// ---- Keys built from a prefix and an enumeration's value names ----

using DifficultyArray = float[CovenantDifficultyLevelCount];

// One family of keys that differ only in the difficulty level's name at the end. The field is a
// fixed array with one float per level, so its size is part of the member's type and never changes
// at run time.
struct DifficultyKey {
    // The start of the key. readIndexedKeys appends the name of the difficulty level to it, so the
    // text here must match the database up to the point where that name begins.
    const char* prefix;
    // A pointer to an array member, not to a float: this->*field yields the whole array, which is
    // then filled or indexed by level number. Only members declared with exactly
    // CovenantDifficultyLevelCount floats fit.
    DifficultyArray CovenantDefinition::*field;
};

// Walked twice, by clearValues to zero the arrays and by readIndexedKeys to fill them. A row added
// here needs no further code in this class's reset or reading.
const DifficultyKey difficultyKeys[] = {
    {"TimeBetweenSimilatedBattles", &CovenantDefinition::timeBetweenSimilatedBattles},
    {"PositiveRelationMult", &CovenantDefinition::positiveRelationMult},
    {"NegativeRelationMult", &CovenantDefinition::negativeRelationMult},
    {"RelationStartRaid", &CovenantDefinition::relationStartRaid},
    {"RelationForPeaceTreaty", &CovenantDefinition::relationForPeaceTreaty},
};

// The counterpart of DifficultyKey for members that are resizable lists. The row does not carry
// the list's length: the table a row stands in decides that, because clearValues sizes the treaty
// and trade route tables differently.
struct IndexedListKey {
    // The first part of the key, completed with the name of a treaty or a trade route, depending
    // on which of the two tables below holds the row.
    const char* prefix;
    // The list must already have its full length when readIndexedKeys writes to it, since that
    // method assigns by index and never grows it.
    Array<float> CovenantDefinition::*field;
};

// Lists indexed by the CovenantTreaty value. Rows here are sized to CovenantTreatyCount, so a list
// meant to be indexed by trade route belongs in tradeRouteKeys instead, even though the row type
// would accept it.
const IndexedListKey treatyKeys[] = {
    {"RelationChangeCancelledTreaty", &CovenantDefinition::relationChangeCancelledTreaty},
    {"AgreementBreakTreatyMult", &CovenantDefinition::agreementBreakTreatyMult},
    {"AgreementBreakTreatyMultPlayer", &CovenantDefinition::agreementBreakTreatyMultPlayer},
};

// Lists indexed by the TradeRoute value and sized to TradeRouteCount. The keys are built with the
// trade route names, so moving a row between this table and treatyKeys changes both its length and
// the keys it reads.
const IndexedListKey tradeRouteKeys[] = {
    {"RelationChangeTradeRouteStart", &CovenantDefinition::relationChangeTradeRouteStart},
    {"RelationChangeCancelledTradeRoute", &CovenantDefinition::relationChangeCancelledTradeRoute},
    {"RelationForTradeRoute", &CovenantDefinition::relationForTradeRoute},
    {"AgreementBreakTradeMult", &CovenantDefinition::agreementBreakTradeMult},
};

// One straight line that gives a chance from an input value. The database describes it by two
// points, and readChanceLines converts these into the slope and intercept that evaluate uses.
struct ChanceLineKey {
    // Completed with StartX, StartY, EndX and EndY, so one row stands for four database keys.
    const char* prefix;
    // The line is stored by value inside the definition, so assigning a fresh ChanceLine is enough
    // to reset it.
    CovenantDefinition::ChanceLine CovenantDefinition::*field;
};

// The row TradeChance, for example, reads TradeChanceStartX, TradeChanceStartY, TradeChanceEndX
// and TradeChanceEndY. Single chances with a similar beginning, such as TradeChanceItem, are
// separate plain keys in covenantFields and do not pass through this table.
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



// ---- Single references by name ----


struct MonsterTypeKey {
    // The complete key, unlike the prefixes in the tables above: nothing is appended to it. Its
    // value is the name of a monster type.
    const char* key;
    // Holds a borrowed pointer, or null when the name is empty or no such type is found, so code
    // that uses one of these ships has to allow for null.
    MonsterType* CovenantDefinition::*field;
};

// The single ships of a covenant, each resolved to one monster type by readReferences. The
// MonsterType key is handled apart from these because it holds a list of names.
const MonsterTypeKey shipKeys[] = {
    {"ShipFreighter", &CovenantDefinition::shipFreighter},
    {"ShipCruise", &CovenantDefinition::shipCruise},
    {"ShipColony", &CovenantDefinition::shipColony},
    {"ShipDiplomat", &CovenantDefinition::shipDiplomat},
};

// Two lists that pair by position; a mismatch empties both.
struct PairedLists {
    // The side that holds the names. Position i here belongs to position i in values, so code that
    // removes or reorders entries must do the same to both lists.
    Array<String> CovenantDefinition::*names;
    // The number that goes with each name. Once checkPairedLists has run, this list has the same
    // length as names, so an index valid in one is valid in the other.
    Array<float> CovenantDefinition::*values;
    // Printed as it stands when the lengths differ, so it has to say by itself which two keys are
    // meant.
    const char* message;
};

// These lists are filled by rows of covenantFields, not here; this table only says which of them
// belong together. The planet bonuses are missing from it because they are three lists that must
// agree, and checkPairedLists treats them separately.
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

// Turns a monster type's name into the registered type. The result is borrowed and may be null,
// which the two callers treat differently: the monster list leaves out a null, while a ship field
// stores it.
MonsterType* findMonsterTypeByName(const String& name)
{
    // An empty name means that no type was given, so it ends here without a search. The second
    // test covers definitions read while no game rules object exists, when there is nothing to
    // search.
    if (name.empty() || !gGameRules)
        return nullptr;
    // The lookup happens once, while the entry is read, and only the pointer is kept. A type
    // registered after that is not picked up until the entry is processed again.
    return gGameRules->findMonsterType(name);
}

// The same lookup for planet types. Its caller keeps a null result in the list, so null here means
// an unresolved name and not the end of the list.
PlanetType* findPlanetTypeByName(const String& name)
{
    // Both cases give null rather than an error, so a covenant can still be read without game
    // rules; its planet bonus list then has the right length but holds only nulls.
    if (name.empty() || !gGameRules)
        return nullptr;
    // Searches the types the rules hold at this moment, so planet types have to be loaded before
    // the covenants that name them.
    return gGameRules->findPlanetType(name);
}

} // namespace

// Gives the line's height at x, such as the chance of a trade at some value from 0 to 100. With
// slope -1 and intercept 80, x = 30 gives 50; x = 90 gives -10, which is returned as it is or
// raised to 0 when clampResult is set.
float CovenantDefinition::ChanceLine::evaluate(float x, bool clampResult) const
{
    // The input is limited to 0..100 before the line is applied, so x = 150 gives the same height
    // as x = 100. The two points that defined the line are not limits: between 0 and 100 it runs
    // on past them.
    float y = slope * Math::forceRange(0.0f, 100.0f, true, x) + intercept;
    // Without clampResult the caller may get a value below 0 or above 100. That lets it add
    // further changes before limiting the sum; a caller that uses the result directly as a
    // percentage should ask for the clamp.
    return clampResult ? Math::forceRange(0.0f, 100.0f, true, y) : y;
}

// Builds a definition that can be queried before any entry has been read: the numbers are at their
// reset values, the references are null and the indexed lists already have their full length.
CovenantDefinition::CovenantDefinition()
{
    // Besides resetting values, this gives the treaty and trade route lists their size, so
    // indexing them by enumeration value is valid from construction on.
    clearValues();
}

// The entries and types pointed at belong to the database and the registry.
CovenantDefinition::~CovenantDefinition() = default;

// Puts the members this class reads from the database back to their starting state. It serves both
// the constructor and processDatabaseEntry, so a member added to a reader but not to a table must
// be reset here by hand, or a second read would start from old data.
void CovenantDefinition::clearValues()
{
    // Uses the same table as readScalars, which covers plain numbers, flags and texts and also the
    // lists, times and entry references that have a row there.
    resetEntryFields(*this, covenantFields);
    // The arrays have a fixed length, so they are overwritten in place instead of being resized.
    for (const auto& row : difficultyKeys)
        std::fill(std::begin(this->*row.field), std::end(this->*row.field), 0.0f);
    // assign sets length and content together: whatever the list held before, it ends with one
    // zero per treaty. readIndexedKeys relies on this length.
    for (const auto& row : treatyKeys)
        (this->*row.field).assign(CovenantTreatyCount, 0.0f);
    // The same for trade routes, with their own count. Leaving this out would make the indexed
    // writes in readIndexedKeys run past the end of empty lists.
    for (const auto& row : tradeRouteKeys)
        (this->*row.field).assign(TradeRouteCount, 0.0f);
    // A default line stands for a chance of 0 at any input, which is also what readChanceLines
    // leaves when the two points share the same x.
    for (const auto& row : chanceLineKeys)
        this->*row.field = ChanceLine();
    // The colour has no row in covenantFields, since its database value is a name that must be
    // translated, so it is reset separately here and read separately in readScalars.
    color = 0;
    // Only the pointers are dropped. The monster types are shared with the game rules and must not
    // be deleted here.
    for (const auto& row : shipKeys)
        this->*row.field = nullptr;
    // The members from here on stand in none of the tables, so each one needs its own clear.
    baseStartItem.clear();
    // readReferences appends to this list, so without the clear a second read would double it:
    // three types would become six.
    monsterType.clear();
    // Also filled by appending, in readLists. Stale attributes would keep hasCovenantAttribute
    // answering true for something the new entry no longer lists.
    covenantAttribute.clear();
    // Leftovers here would do more than repeat data: with three old and three new planet types the
    // list would hold six against three bonuses, and checkPairedLists would then empty all three
    // lists.
    planetBonusPlanetType.clear();
    // Holds pointers to database entries that this class does not own, so clearing the list frees
    // no entry.
    starbaseMilitary.clear();
}

// Rebuilds the definition from its entry. It may be called again on the same object, because
// nothing from an earlier read survives the first step. Problems found in the data are logged and
// the load goes on.
void CovenantDefinition::processDatabaseEntry(DatabaseEntry* entry)
{
    // Done before the null test on purpose: a null entry leaves a cleared definition, not the
    // values of the previous entry. The readers also depend on it for list lengths and for empty
    // lists to append to.
    clearValues();
    if (!entry)
        return;
    // Comes before the pair check and the chunk check below, since both work on members that this
    // call fills.
    readScalars(entry);
    // Writes by index into lists that clearValues has just sized, so it cannot run before that
    // call.
    readIndexedKeys(entry);
    // Independent of the other readers: it touches only the lines named in chanceLineKeys.
    readChanceLines(entry);
    // Despite the general name, only the covenant attributes are read here; the other lists of
    // plain values have rows in covenantFields and are loaded by readScalars.
    readLists(entry);
    // Needs the monster and planet types to be available in the game rules, and supplies the
    // planet type list that the next step compares with the two bonus lists.
    readReferences(entry);
    // Must follow both readScalars and readReferences. Run between them, it would find the planet
    // type list still empty, take that for a mismatch and throw away valid bonuses.
    checkPairedLists();
    // The trade valuation's chunks must be whole at the smallest base it
    // measures against, or the diminishing-returns rule degenerates (an
    // entry that gives no chunk share values nothing by chunks).
    const float smallestInfluenceChunk =
        gGameRules ? genericValueChunkPercent * static_cast<float>(getMinComparisionInfluence(1)) : 1.0f;
    // The share is used as a plain factor, not divided by 100: 0.1 with a crystal minimum of 5
    // gives 0.5 and warns, while 0.25 with 8 gives 2 and does not, provided the influence chunk
    // also reaches 1. Without game rules that second chunk counts as 1, so only crystals are
    // tested. The warning changes no value.
    if (genericValueChunkPercent > 0.0f &&
        (genericValueChunkPercent * static_cast<float>(minComparisionCrystals) < 1.0f || smallestInfluenceChunk < 1.0f))
        logWarning(formatString("Covenant %s: GenericValueChunkPercent %g makes a value chunk below 1 "
                                "(MinComparisionCrystals %d, MinComparisionInfluenceNumKills %d)",
                                entry->getName().c_str(), genericValueChunkPercent, minComparisionCrystals,
                                minComparisionInfluenceNumKills));
}

// Reads the members that have a row in covenantFields. The name is narrower than the work: the
// table also holds lists, times in minutes and entry references, so both halves of the paired
// lists come from here.
void CovenantDefinition::readScalars(DatabaseEntry* entry)
{
    // The same table as in clearValues, which keeps reset and read in step: a key is either
    // handled by both or by neither.
    readEntryFields(entry, *this, covenantFields);
    // Stores the number that belongs to the colour's name, not the text. An entry therefore has to
    // use a name colorTypeNameToNum knows.
    color = colorTypeNameToNum(entry->getString("Color"));
}

// Reads the families of keys whose ending is an enumeration value's name. The value's number is
// the index in the member, so code can look up a treaty or trade route directly. Renaming a value
// in its name table changes the database key that is looked for.
void CovenantDefinition::readIndexedKeys(DatabaseEntry* entry)
{
    // A missing key gives 0, the same as the reset value, so an entry that leaves out a level
    // cannot be told apart from one that sets it to 0.
    for (const auto& row : difficultyKeys)
        for (int i = 0; i < CovenantDifficultyLevelCount; ++i)
            (this->*row.field)[i] =
                entry->getFloat(String(row.prefix) + covenantDifficultyLevelNumToName(i), 0.0f);
    // The name comes from the treaty name table and the position from the loop, so both follow the
    // enumeration. The cast is valid because i stays below CovenantTreatyCount, the length
    // clearValues gave the list.
    for (const auto& row : treatyKeys)
        for (int i = 0; i < CovenantTreatyCount; ++i)
            (this->*row.field)[i] = entry->getFloat(
                String(row.prefix) + gCovenantTreatyNames.numToName(static_cast<CovenantTreaty>(i)), 0.0f);
    // The same pattern with the trade route names. The loop's limit and the length set in
    // clearValues are the same constant; if one is changed the other has to follow.
    for (const auto& row : tradeRouteKeys)
        for (int i = 0; i < TradeRouteCount; ++i)
            (this->*row.field)[i] = entry->getFloat(
                String(row.prefix) + gTradeRouteNames.numToName(static_cast<TradeRoute>(i)), 0.0f);
}

// Turns two points into slope and intercept once, at load time, so that evaluate needs one
// multiplication and one addition and never has to divide.
void CovenantDefinition::readChanceLines(DatabaseEntry* entry)
{
    // With start (20, 60) and end (70, 10), the slope is (60 - 10) / (20 - 70) = -1 and the
    // intercept is 60 + 20 = 80. Evaluating at 20 gives 60 again and at 70 gives 10.
    for (const auto& row : chanceLineKeys) {
        // Held as a String so that the endings can be joined with +; adding a literal to the raw
        // character pointer would not compile.
        String prefix = row.prefix;
        // The four coordinates default to 0. An entry with none of these keys therefore has equal
        // x values and keeps the default line.
        float startX = entry->getFloat(prefix + "StartX", 0.0f);
        float startY = entry->getFloat(prefix + "StartY", 0.0f);
        // The end point may lie to the left of the start point: numerator and denominator then
        // both change sign and the slope stays the same.
        float endX = entry->getFloat(prefix + "EndX", 0.0f);
        float endY = entry->getFloat(prefix + "EndY", 0.0f);
        // Starts as the zero line on each pass, so a row whose points give no slope does not
        // inherit the line of the row before it.
        ChanceLine line;
        // A vertical line has no slope: the chance stays 0.
        if (startX != endX) {
            // The guard above is what keeps this division from having a zero denominator. Both
            // differences are taken start minus end; turning round only one of them would flip the
            // line.
            line.slope = (startY - endY) / (startX - endX);
            // Solves y = slope * x + intercept for the start point, so it has to come after the
            // slope has been set.
            line.intercept = startY - line.slope * startX;
        }
        // Assigned even when the guard was not met, so the member always ends up as this entry's
        // line or the default one.
        this->*row.field = line;
    }
}

// Loads the covenant attributes, which need a conversion from text to HashString and so cannot use
// a plain list row of covenantFields.
void CovenantDefinition::readLists(DatabaseEntry* entry)
{
    // A temporary list of the raw texts; only the converted values are kept in the definition.
    Array<String> attributes;
    entry->getStringList("CovenantAttribute", attributes, true, false);
    for (const String& text : attributes) {
        // Converted once at load, into the type that hasCovenantAttribute compares with, so the
        // lookups do not have to convert the stored side again.
        HashString attribute;
        attribute.set(text, false);
        // Appended in database order and without a test for duplicates. A repeated attribute only
        // lengthens the list, since the lookup stops at the first match.
        covenantAttribute.push_back(attribute);
    }
}

// Resolves names into pointers, by three different rules: entry lists are filled by the database
// itself, unknown monster types are skipped, and unknown planet types leave a null in place. The
// pointers are borrowed, so their targets have to outlive the definition.
void CovenantDefinition::readReferences(DatabaseEntry* entry)
{
    // These are kept as database entries, not as monster or planet types, so they need no game
    // rules and load even when that object does not exist.
    entry->getEntryList("BaseStartItem", baseStartItem, true, false);
    entry->getEntryList("StarbaseMilitary", starbaseMilitary, true, true);
    Array<String> names;
    // Only the names arrive here; the loop below decides which of them make it into the
    // definition.
    entry->getStringList("MonsterType", names, true, true);
    // An unknown name is dropped, so the list holds no nulls but can be shorter than the one in
    // the database: three names with one unknown give two types. Positions must not be matched
    // against the database list.
    for (const String& name : names)
        if (MonsterType* type = findMonsterTypeByName(name))
            monsterType.push_back(type);
    // Assigned whether or not a type is found, so an unknown name ends as null. Nothing is logged
    // here in that case.
    for (const auto& row : shipKeys)
        this->*row.field = findMonsterTypeByName(entry->getString(row.key));

    // Unknown names keep their slot so the bonus lists still pair by position.
    entry->getStringList("PlanetBonusPlanetType", names, true, false);
    // Pushes the result without a test, in contrast to the monster types above. Four names with
    // one unknown give four slots, one of them null, which still match four bonuses; users of the
    // list must therefore check for null.
    for (const String& name : names)
        planetBonusPlanetType.push_back(findPlanetTypeByName(name));
}

// Makes sure that lists read side by side have the same length, so later code can use one index
// for all of them. On a mismatch there is no way to tell which element is missing, so the whole
// group is emptied instead of being cut to the shorter length.
void CovenantDefinition::checkPairedLists()
{
    // The pairs are judged independently: a mismatch in the war quests leaves the random quests
    // untouched.
    for (const auto& pair : pairedLists) {
        Array<String>& names = this->*pair.names;
        Array<float>& values = this->*pair.values;
        // Two empty lists also count as matching, so a covenant that uses neither key passes
        // without a message.
        if (names.size() == values.size())
            continue;
        // For example, three quest names with two chances print the message and leave no quest of
        // that kind, not even the two that had a chance.
        logPrint(pair.message);
        names.clear();
        values.clear();
    }
    // Three lists have to agree here: the planet types from readReferences and the two bonus lists
    // from readScalars. Comparing both bonus lists with this one count also proves them equal to
    // each other.
    size_t planets = planetBonusPlanetType.size();
    // Giving only one of the two bonuses is a mismatch as well: two planet types with two
    // population factors and no food values lose everything.
    if (planets != planetBonusMaxPopulationMult.size() || planets != planetBonusFoodProduced.size()) {
        logPrint("Race planet bonus fields don't match");
        // All three go together, because a single list left over would be read with indexes that
        // have nothing behind them in the others.
        planetBonusPlanetType.clear();
        planetBonusMaxPopulationMult.clear();
        planetBonusFoodProduced.clear();
    }
}

// Returns a reference into the definition, so it stays valid only while the definition lives, and
// its text changes if the entry is processed again.
const String& CovenantDefinition::getCrestName(bool small) const
{
    // There is no fallback from one size to the other: if the small name was not given, the result
    // is empty even when the large one is set.
    return small ? smallCrestName : crestName;
}

// Gives the trait text at position i, or an empty string when i is out of range, so a caller may
// pass an index it has not checked.
String CovenantDefinition::getTraitName(int i) const
{
    // The negative test comes first because i is signed and is used directly as an index below.
    if (i < 0 || i >= getNumTraitNames())
        return String();
    return trait[i];
}

// Finds the mood for a relation value. The moods are bands given by their upper limits: the first
// limit above the relation decides, so the limits have to be in ascending order.
String CovenantDefinition::getMoodName(float relation) const
{
    // The limit itself belongs to the next band. With limits 25, 50 and 75, a relation of 49 picks
    // the second mood and 50 picks the third. The lengths of the two mood lists are not compared
    // at load, so the name's index is checked here.
    for (size_t i = 0; i < moodMaxValue.size(); ++i)
        if (moodMaxValue[i] > relation)
            return i < moodName.size() ? moodName[i] : String();
    // Reached when no limit lies above the relation, for instance 75 with the limits 25, 50 and
    // 75, or when there are no limits at all.
    return String();
}

// How this covenant feels at the start about the covenant at definitionIndex. A value set for that
// particular covenant wins over the general startingRelation. The answer is one-sided: it reads
// only this definition's entry, so the other covenant's view may differ.
float CovenantDefinition::getStartingRelation(int definitionIndex) const
{
    // The index is a position in the game rules' covenant list; without game rules there is no
    // covenant to look up, and the general value is used.
    const CovenantDefinition* other =
        gGameRules ? gGameRules->getCovenantDefinition(definitionIndex) : nullptr;
    if (!other)
        return startingRelation;
    // The values for single covenants are not copied into members at load. They are read from the
    // entry on each call, so this method needs the entry to be still attached.
    DatabaseEntry* entry = getDatabaseEntry();
    // A definition without an entry has no data of its own to go by, so a fixed 50 is returned
    // rather than startingRelation, which would only hold its reset value.
    if (!entry)
        return 50.0f;
    // The key ends in the other covenant's name, so renaming a covenant also means renaming the
    // keys that refer to it in other entries.
    String key = "StartingRelation" + other->getName();
    // Tests for the key first, so that a relation explicitly set to 0 counts. With a general value
    // of 40 and a specific value of 0, the result is 0; reading with a default alone could not
    // tell this from a missing key.
    if (entry->hasKey(key))
        return entry->getFloat(key, 0.0f);
    return startingRelation;
}

// Searches the attributes stored by readLists from front to back. A covenant with no attributes
// answers false.
bool CovenantDefinition::hasCovenantAttribute(const HashString& attribute) const
{
    for (const HashString& own : covenantAttribute)
        if (own == attribute)
            return true;
    return false;
}

// Fills the list from the database's covenant entries, linking each definition with its entry and
// its position.
void loadCovenantDefinitionList(DefinitionList<CovenantDefinition>& list)
{
    // The callback runs once for each definition the list hands it. It captures nothing, so all it
    // needs comes in as parameters.
    list.load(gDatabase, DbTypeCovenant, [](CovenantDefinition& definition, DatabaseEntry* entry, int index) {
        definition.setDatabaseEntry(entry);
        // Set only after setDatabaseEntry returns, so code that runs during that call must not
        // rely on the index yet.
        definition.index = index;
        // Returned unconditionally: the callback makes no selection of its own among the entries.
        return true;
    });
}

// Turns a covenant's name into its position in the rules' list, the same kind of index that
// getStartingRelation accepts.
int GameRules::getCovenantDefinitionIndex(const String& name) const
{
    // The result for an unknown name is whatever indexOfName reports, passed on unchanged, so
    // callers should check it before using it as an index.
    return covenantDefinitions.indexOfName(name);
}
