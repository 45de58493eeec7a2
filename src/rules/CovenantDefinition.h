#pragma once
// CovenantDefinition: one computer-run race (or the player's covenant) as
// read from a "Covenant" entry of the text database. Races differ only in
// data: the covenant AI, diplomacy, covenant set-up, fleets, quests and the
// interface ask the definition for its tuning values, lists and the numbers
// derived from them.
//
// Every scalar key fills the public field named after it in lower camel
// case ("MaxWarTime" fills maxWarTime); callers read them directly. Keys
// built from a prefix and an enumeration value name (RelationStartRaidHard,
// AgreementBreakTreatyMultAlliance, RelationForTradeRouteHuge) fill arrays
// indexed by that enumeration. Absent keys read 0, false or "" and there is
// no other default, except the colour, whose unknown or missing name gives
// the colour table's default.
//
// Lists either accumulate along the Base chain (the entry's own values
// first) or replace (the Base chain's values only when the entry gives
// none); see processDatabaseEntry. References by name become pointers that
// the database or the registry own; a name that finds nothing leaves null.
//
// Definitions are built once by the game rules at start-up and only read
// afterwards. Random draws use stream 0. Main thread only.
#include "assets/DefinitionList.h"
#include "core/Containers.h"
#include "core/SimpleData.h"
#include "core/String.h"
#include "core/Time.h"
#include "rules/GameEnums.h"

class DatabaseEntry;
class MonsterType;
class PlanetType;

class CovenantDefinition : public SimpleData {
  public:
    // A straight line through two points of the entry, y = slope * x + intercept.
    struct ChanceLine {
        float slope = 0.0f;
        float intercept = 0.0f;
        // x is clamped to [0, 100]; with clampResult the result is too.
        float evaluate(float x, bool clampResult) const;
    };

    CovenantDefinition();
    ~CovenantDefinition() override;
    CovenantDefinition(const CovenantDefinition&) = delete;
    CovenantDefinition& operator=(const CovenantDefinition&) = delete;

    // Reads every key; the reference lookups need the registry's planet and
    // monster types, which load before the covenants.
    void processDatabaseEntry(DatabaseEntry* entry) override;

    // ---- General lookups ----
    // smallCrestName when small is set, crestName otherwise.
    const String& getCrestName(bool small) const;
    int getNumTraitNames() const { return static_cast<int>(trait.size()); }
    // "" outside the list.
    String getTraitName(int i) const;
    // The mood word whose moodMaxValue is the first one above relation; ""
    // when none is, or when that position has no name.
    String getMoodName(float relation) const;
    // The "StartingRelation<entry name>" override toward the covenant of
    // another definition, else startingRelation.
    float getStartingRelation(int definitionIndex) const;
    bool hasCovenantAttribute(const HashString& attribute) const;

    // ---- Relation and diplomacy (CovenantDefinitionRelations.cpp) ----
    // Draws in [Min, Max) of the range named after each.
    float getRelationChangeNonAggression() const;
    float getRelationChangeMutualProtection() const;
    float getRelationChangeAlliance() const;
    float getRelationChangeNormal() const;
    float getRelationChangeViolatingThirdPartyTreaty() const;
    float getRelationChangeEnemyOfFriend() const;
    float getRelationChangeEnemyOfEnemy() const;
    float getRelationChangeFriendOfEnemy() const;
    float getRelationChangeLongWar() const;
    float getRelationChangeWarStart() const;
    float getRelationChangeRaidStart() const;
    float getRelationChangeDemandRejected() const;
    float getRelationChangeTradeIgnored() const;
    float getRelationChangeWeakLifeStone() const;
    float getRelationChangeWeakPeople() const;
    float getRelationChangeDifferentLevels() const;
    float getRelationChangeShareTerritory() const;
    float getRelationChangeDesiredWar() const;
    float getRelationChangeDemandOfFriend() const;
    float getRelationChangeTradeWithEnemy() const;
    float getRelationChangeKilledEnemy() const;
    float getRelationChangeKilledPlanet() const;
    float getRelationChangeKilledOurPlanet() const;
    float getRelationChangeKilledOurMember() const;
    float getRelationChangeKilledThreateningQuestMonster() const;
    float getRelationChangeKilledThreateningMonster() const;
    float getRelationChangeBeaconOurDeath() const;
    float getRelationChangeStartedPositiveRumor() const;
    float getRelationChangeStartedNegativeRumor() const;
    float getRelationChangePositiveRumor() const;
    float getRelationChangeNegativeRumor() const;
    float getRelationChangeStartedPropaganda() const;
    float getRelationChangeStartedEspionage() const;
    float getRelationChangeStartedSabotage() const;
    float getRelationChangeEndedSharedWar() const;
    float getSharedRaidSuccessRelation() const;
    float getSharedRaidFailureRelation() const;

    // Selections by enumeration. An index outside its enumeration reads 0.
    // A draw from the Signed range of Peace and the three pacts; 0 (no draw)
    // for any other treaty.
    float getRelationChangeSignedTreaty(int treaty) const;
    // The pact thresholds; 0 for any other treaty. Above 100 the treaty is
    // out of reach.
    float getRelationForTreaty(int treaty) const;
    float getRelationStartRaid(int difficultyLevel) const;
    float getRelationForPeaceTreaty(int difficultyLevel) const;
    // The pact's own multiplier, the Trade one for any other treaty.
    float getRaidChanceMultEnemyRaidingFriend(int treaty) const;
    float getRaidChanceMultEnemyBeingRaidedByFriend(int treaty) const;
    float getRelationChangeCancelledTreaty(int treaty) const;
    float getRelationForTradeRoute(int route) const;
    float getRelationChangeCancelledTradeRoute(int route) const;
    float getAgreementBreakTreatyMult(int treaty, bool player) const;
    // The route's start change spread by relationChangeTradeRouteVariance.
    float getRelationChangeTradeRouteStart(int route) const;
    // A draw in the demand range, or (without random) its mean.
    float getRelationChangeDemand(bool random) const;
    float getRelationForAdventure(int ownLevel, int otherLevel) const;
    int getMinComparisionInfluence(int level) const;
    // kind is the trade item kind: 1 influence, 7 item, 8 crystals, 11
    // treaty term (with its treaty).
    float getTradeItemChance(bool demand, bool gift, int kind, int treaty) const;
    // No key feeds it: every class gives 0.
    float getCharacterClassChance(int characterClass) const;

    // Chance lines at x (clamped to [0, 100]); demand, trade and gift clamp
    // their result to [0, 100], the others do not.
    float getDemandChance(float x) const;
    float getTradeChance(float x) const;
    float getGiftChance(float x) const;
    float getInfluenceRumorChance(float x) const;
    float getPositiveRumorChance(float x) const;
    float getNegativeRumorChance(float x) const;
    float getPropagandaChance(float x) const;
    float getEspionageChance(float x) const;
    float getSabotageChance(float x) const;

    // ---- Economy, fleet, quests (CovenantDefinitionEconomy.cpp) ----
    // floor(level * startNumRecruitsPerLevel), at most the rules' MaxRecruits.
    int getStartNumRecruits(int level) const;
    int getStartMoney(int level) const;
    // floor(level * startNumRelicsPerLevel); 5 or more gives 4.
    int getStartNumRelics(int level) const;
    int getNumBaseStartItems() const { return static_cast<int>(baseStartItem.size()); }
    // Null outside the list, and for a name that found no entry.
    DatabaseEntry* getBaseStartItem(int i) const;
    float getRandomQuestXpMult() const;
    float getRandomDifficultyModifier() const;
    // Worth of a first contact when count covenants are known already.
    float getContactValue(int level, int count) const;
    float getJumpGateActivateValue(float value, int count) const;
    int getStarbaseCost(int level, bool military) const;
    DatabaseEntry* getRandomStarbaseMilitary() const;
    // The value at the planet type's first position; 0 when not listed.
    float getPlanetBonusMaxPopulationMult(const PlanetType* planetType) const;
    float getPlanetBonusFoodProduced(const PlanetType* planetType) const;
    String getRandomImprovementQuestName() const;
    // Weighted by leadershipQuestChance; "" when nothing can be picked.
    String getRandomLeadershipQuestName() const;

    // Position in the registry's list; set by the registry after reading.
    int index = -1;

    // ---- Scalar keys ----
    // Identity and presentation
    String name;
    String shortName;
    String desc;
    String smallCrestName;
    String crestName;
    String portraitName;
    // AI timing
    float timePerAdventure = 0.0f;
    float timeBetweenAdventures = 0.0f;
    float timeBetweenRandomRelationChanges = 0.0f;
    float timeBetweenGuardChanges = 0.0f;
    float adventureTypeTime = 0.0f;
    float stopRaidTime = 0.0f;
    // Relation-change ranges (a draw lies between Min and Max)
    float relationChangeMinNonAggression = 0.0f;
    float relationChangeMaxNonAggression = 0.0f;
    float relationChangeMinMutualProtection = 0.0f;
    float relationChangeMaxMutualProtection = 0.0f;
    float relationChangeMinAlliance = 0.0f;
    float relationChangeMaxAlliance = 0.0f;
    float relationChangeMinNormal = 0.0f;
    float relationChangeMaxNormal = 0.0f;
    float relationChangeMinViolatingThirdPartyTreaty = 0.0f;
    float relationChangeMaxViolatingThirdPartyTreaty = 0.0f;
    float relationChangeMinEnemyOfFriend = 0.0f;
    float relationChangeMaxEnemyOfFriend = 0.0f;
    float relationChangeMinEnemyOfEnemy = 0.0f;
    float relationChangeMaxEnemyOfEnemy = 0.0f;
    float relationChangeMinFriendOfEnemy = 0.0f;
    float relationChangeMaxFriendOfEnemy = 0.0f;
    float relationChangeMinLongWar = 0.0f;
    float relationChangeMaxLongWar = 0.0f;
    float relationChangeMinWarStart = 0.0f;
    float relationChangeMaxWarStart = 0.0f;
    float relationChangeMinRaidStart = 0.0f;
    float relationChangeMaxRaidStart = 0.0f;
    float relationChangeMinSignedPeaceTreaty = 0.0f;
    float relationChangeMaxSignedPeaceTreaty = 0.0f;
    float relationChangeMinSignedNonAggressionPact = 0.0f;
    float relationChangeMaxSignedNonAggressionPact = 0.0f;
    float relationChangeMinSignedMutualProtectionPact = 0.0f;
    float relationChangeMaxSignedMutualProtectionPact = 0.0f;
    float relationChangeMinSignedAlliance = 0.0f;
    float relationChangeMaxSignedAlliance = 0.0f;
    float relationChangeMinDemandRejected = 0.0f;
    float relationChangeMaxDemandRejected = 0.0f;
    float relationChangeDemandAcceptedMult = 0.0f;
    float relationChangeMinTradeIgnored = 0.0f;
    float relationChangeMaxTradeIgnored = 0.0f;
    float relationChangeMinWeakLifeStone = 0.0f;
    float relationChangeMaxWeakLifeStone = 0.0f;
    float relationChangeMinWeakPeople = 0.0f;
    float relationChangeMaxWeakPeople = 0.0f;
    float relationChangeMinDifferentLevels = 0.0f;
    float relationChangeMaxDifferentLevels = 0.0f;
    float relationChangeMinShareTerritory = 0.0f;
    float relationChangeMaxShareTerritory = 0.0f;
    float relationChangeMinDesiredWar = 0.0f;
    float relationChangeMaxDesiredWar = 0.0f;
    float relationChangeMinDemandOfFriend = 0.0f;
    float relationChangeMaxDemandOfFriend = 0.0f;
    float relationChangeMinTradeWithEnemy = 0.0f;
    float relationChangeMaxTradeWithEnemy = 0.0f;
    float relationChangeMinKilledEnemy = 0.0f;
    float relationChangeMaxKilledEnemy = 0.0f;
    float relationChangeMinKilledPlanet = 0.0f;
    float relationChangeMaxKilledPlanet = 0.0f;
    float relationChangeMinKilledOurPlanet = 0.0f;
    float relationChangeMaxKilledOurPlanet = 0.0f;
    float relationChangeMinKilledOurMember = 0.0f;
    float relationChangeMaxKilledOurMember = 0.0f;
    float relationChangeMinKilledThreateningQuestMonster = 0.0f;
    float relationChangeMaxKilledThreateningQuestMonster = 0.0f;
    float relationChangeMinKilledThreateningMonster = 0.0f;
    float relationChangeMaxKilledThreateningMonster = 0.0f;
    float relationChangeMinBeaconOurDeath = 0.0f;
    float relationChangeMaxBeaconOurDeath = 0.0f;
    float relationMultRaceKillNearBeacon = 0.0f;
    // Trade comparison
    float relationChangeEqualTrade = 0.0f;
    float maxRelationChangePersistentTrade = 0.0f;
    float relationChangePersistentTradeMult = 0.0f;
    float relationChangePersistentTradeExtraMult = 0.0f;
    float relationChangeCrapItemsMult = 0.0f;
    int minComparisionGold = 0;
    float comparisionStartGoldMult = 0.0f;
    float relationChangeMinDemand = 0.0f;
    float relationChangeMaxDemand = 0.0f;
    float relationChangeInfluenceMaxPerTrade = 0.0f;
    float relationChangeMultMyInfluence = 0.0f;
    float relationChangeMultTheirInfluence = 0.0f;
    int minComparisionInfluenceNumKills = 0;
    float genericValueChunkPercent = 0.0f;
    float relationChangeCrystalsMaxPerTrade = 0.0f;
    float relationChangeMultMyCrystals = 0.0f;
    float relationChangeMultTheirCrystals = 0.0f;
    int minComparisionCrystals = 0;
    // War and treaty thresholds
    Time maxWarTime;
    float maxWarRelation = 0.0f;
    float relationForNonAggresionPact = 0.0f;
    float relationForMutualProtectionPact = 0.0f;
    float relationForAlliance = 0.0f;
    float relationForAdventure = 0.0f;
    float relationForAdventureMin = 0.0f;
    float relationForAdventureChangeLowerLevel = 0.0f;
    float relationForAdventureChangeHigherLevel = 0.0f;
    float maxWeakLifeStone = 0.0f;
    float maxWeakPeople = 0.0f;
    // Raids
    bool canRaid = false;
    float raidChanceMultBadRelations = 0.0f;
    float raidChanceMultEnemyOfAlly = 0.0f;
    float raidChanceMultEnemyRaiding = 0.0f;
    float raidChanceMultEnemyBeingRaided = 0.0f;
    float raidChanceMultBeingRaided = 0.0f;
    float raidChanceMultRaidedLately = 0.0f;
    float raidChanceMultLifeStoneDanger = 0.0f;
    float raidChanceMultLifeStoneThreatened = 0.0f;
    float raidChanceMultLifeStoneDamaged = 0.0f;
    float raidChanceMultEnemyRaidingFriendTrade = 0.0f;
    float raidChanceMultEnemyRaidingFriendNonAggressionPact = 0.0f;
    float raidChanceMultEnemyRaidingFriendMutualProtectionPact = 0.0f;
    float raidChanceMultEnemyRaidingFriendAlliance = 0.0f;
    float raidChanceMultEnemyBeingRaidedByFriendTrade = 0.0f;
    float raidChanceMultEnemyBeingRaidedByFriendNonAggressionPact = 0.0f;
    float raidChanceMultEnemyBeingRaidedByFriendMutualProtectionPact = 0.0f;
    float raidChanceMultEnemyBeingRaidedByFriendAlliance = 0.0f;
    Time minimumTimeBetweenRaids;
    float slowStartTime = 0.0f;
    float lifeStoneDangerLevel = 0.0f;
    float lifeStoneThreatenedLevel = 0.0f;
    float lifeStoneDamagedLevel = 0.0f;
    float stopRaidChanceChangeLifeStoneDanger = 0.0f;
    float stopRaidChanceChangeLifeStoneThreatened = 0.0f;
    float stopRaidChanceChangeLifeStoneDamaged = 0.0f;
    float stopRaidChanceChangeWinningRaid = 0.0f;
    float stopRaidChanceChangeWinningRaidWell = 0.0f;
    float stopRaidChanceChangeLosingRaid = 0.0f;
    float stopRaidChanceChangeLosingRaidBadly = 0.0f;
    float stopRaidChanceChangeBeingRaided = 0.0f;
    float stopRaidChanceChangeMediumRaid = 0.0f;
    float stopRaidChanceChangeLongRaid = 0.0f;
    float winningRaidLifeStoneDifference = 0.0f;
    float winningRaidWellLifeStoneDifference = 0.0f;
    Time mediumRaidTime;
    Time longRaidTime;
    // Traits
    int numTraits = 0;
    // Cancelled treaties and trade tendency
    float baseDemandValue = 0.0f;
    float cancelledTreatyMultiplierNotMe = 0.0f;
    float naturalHateMultCancelledTreaty = 0.0f;
    float totalTradeChance = 0.0f;
    float tradeRelationFearMult = 0.0f;
    // Rumour and player chances
    float rumorChanceQuick = 0.0f;
    float rumorChancePlanned = 0.0f;
    float rumorChanceCrafted = 0.0f;
    float tradeChanceWithPlayer = 0.0f;
    float giftChanceWithPlayer = 0.0f;
    float demandChanceWithPlayer = 0.0f;
    float maxGiftPercentWithPlayer = 0.0f;
    // Fear, power and revival
    float baseFear = 0.0f;
    float maxFear = 0.0f;
    float fearMultLifeStoneDamaged = 0.0f;
    float fearMultLifeStoneThreatened = 0.0f;
    float fearMultLifeStoneDanger = 0.0f;
    float fearMultWinningRaidWell = 0.0f;
    float fearMultWinningRaid = 0.0f;
    float fearMultLosingRaidBadly = 0.0f;
    float fearMultLosingRaid = 0.0f;
    float fearMultWinningWarWell = 0.0f;
    float fearMultWinningWar = 0.0f;
    float fearMultLosingWarBadly = 0.0f;
    float fearMultLosingWar = 0.0f;
    float fearMultAlreadyRaidingSomeone = 0.0f;
    float fearMultEnemyAlreadyRaidingSomeone = 0.0f;
    float fearMultBeingRaided = 0.0f;
    float fearMultEnemyBeingRaided = 0.0f;
    float fearMultOtherWars = 0.0f;
    float fearMultEnemyOtherWars = 0.0f;
    float fearMultProtectionPacts = 0.0f;
    float fearMultEnemyProtectionPacts = 0.0f;
    float fearMultAlliances = 0.0f;
    float fearMultEnemyAlliances = 0.0f;
    float minPowerDiff = 0.0f;
    float maxPowerDiff = 0.0f;
    float tradeFactorRelation = 0.0f;
    float tradeFactorFear = 0.0f;
    float demandFactorRelationCutoff = 0.0f;
    float demandFactorRelation = 0.0f;
    float demandFactorFear = 0.0f;
    float minRezTime = 0.0f;
    float maxRezTime = 0.0f;
    float heroRezTimeMult = 0.0f;
    // Trade routes and agreements
    float relationChangeTradeRouteVariance = 0.0f;
    float cancelledTradeRouteMultiplierNotMe = 0.0f;
    float relationForAgreementBreakTrade = 0.0f;
    float relationForAgreementBreakTreaty = 0.0f;
    float relationForAgreementPeace = 0.0f;
    float relationForAgreementWar = 0.0f;
    float agreementPeaceMult = 0.0f;
    float agreementPeaceMultPlayer = 0.0f;
    float agreementWarMult = 0.0f;
    float agreementWarMultPlayer = 0.0f;
    float agreementPeaceMinRelation = 0.0f;
    float agreementWarMaxRelation = 0.0f;
    float giftChanceInfluence = 0.0f;
    float giftChanceCrystals = 0.0f;
    float demandChanceInfluence = 0.0f;
    float demandChanceCrystals = 0.0f;
    float demandChancePeace = 0.0f;
    float demandChanceWar = 0.0f;
    float demandChanceBreakTreaty = 0.0f;
    float demandChanceBreakTradeRoute = 0.0f;
    float tradeChanceItem = 0.0f;
    float tradeChancePeace = 0.0f;
    float tradeChanceWar = 0.0f;
    float tradeChanceBreakTreaty = 0.0f;
    float tradeChanceBreakTradeRoute = 0.0f;
    float agreementBonusMinRelation = 0.0f;
    float agreementBonusMult = 0.0f;
    // Starting resources, battles, quests, lifestone and difficulty
    float startNumRecruitsPerLevel = 0.0f;
    float startRecruitMinLevelPercent = 0.0f;
    float startRecruitMaxLevelPercent = 0.0f;
    float startMoneyDropsBase = 0.0f;
    float startMoneyDropsPerLevel = 0.0f;
    int startNumRandomItems = 0;
    int startRandomItemMagicChance = 0;
    int startRandomItemMinSpread = 0;
    int startRandomItemMaxSpread = 0;
    float startNumRelicsPerLevel = 0.0f;
    float chestChancePerBattle = 0.0f;
    float questChancePerBattle = 0.0f;
    float questXpMultMin = 0.0f;
    float questXpMultMax = 0.0f;
    float lifestoneHealthMult = 0.0f;
    float lifestoneRegenMult = 0.0f;
    int minDifficultyLevel = 0;
    float minDifficultyModifier = 0.0f;
    float maxDifficultyModifier = 0.0f;
    // Hate, trading, shared adventures, rumours and raids
    float minGuardBoost = 0.0f;
    float ignoreMinGuardBoostMult = 0.0f;
    float damageForgetPerSec = 0.0f;
    float maxNaturalHate = 0.0f;
    float friendNaturalHateMult = 0.0f;
    float enemyNaturalHateMult = 0.0f;
    float naturalHateMult = 0.0f;
    float sellPercent = 0.0f;
    float tradeAdvantage = 0.0f;
    float crystalsPercentNeededForTradeRoute = 0.0f;
    int sharedAdventureXp = 0;
    float relationChangeSharedAdventureXp = 0.0f;
    float sharedAdventureJealousMinRelation = 0.0f;
    float relationChangeSharedAdventureJealous = 0.0f;
    float relationChangeSharedAdventureDeath = 0.0f;
    float relationChangeSharedAdventurePartnerDeath = 0.0f;
    float relationChangeMinStartedInfluenceRumor = 0.0f;
    float relationChangeMaxStartedInfluenceRumor = 0.0f;
    float relationChangeMinStartedPositiveRumor = 0.0f;
    float relationChangeMaxStartedPositiveRumor = 0.0f;
    float relationChangeMinStartedNegativeRumor = 0.0f;
    float relationChangeMaxStartedNegativeRumor = 0.0f;
    float relationChangeMinPositiveRumor = 0.0f;
    float relationChangeMaxPositiveRumor = 0.0f;
    float relationChangeMinNegativeRumor = 0.0f;
    float relationChangeMaxNegativeRumor = 0.0f;
    float relationChangeMinStartedPropaganda = 0.0f;
    float relationChangeMaxStartedPropaganda = 0.0f;
    float relationChangeMinStartedEspionage = 0.0f;
    float relationChangeMaxStartedEspionage = 0.0f;
    float relationChangeMinStartedSabotage = 0.0f;
    float relationChangeMaxStartedSabotage = 0.0f;
    float relationChangeMinEndedSharedWar = 0.0f;
    float relationChangeMaxEndedSharedWar = 0.0f;
    float closeToWantingTreaty = 0.0f;
    float closeToWantingTradeRoute = 0.0f;
    float sharedRaidMinTotalDamagePercent = 0.0f;
    float sharedRaidMinDamagePercent = 0.0f;
    float sharedRaidSuccessMinRelation = 0.0f;
    float sharedRaidSuccessMaxRelation = 0.0f;
    float sharedRaidFailureMinRelation = 0.0f;
    float sharedRaidFailureMaxRelation = 0.0f;
    float alertTime = 0.0f;
    float alertAdventureTypeTimeMult = 0.0f;
    float destroyBonusIfRaiding = 0.0f;
    // Fleet
    String derelictNameFreighter;
    float minPlanetWorthToColonize = 0.0f;
    int desiredNumScouts = 0;
    float initialDesiredScoutShipGuardPower = 0.0f;
    float initialDesiredColonyShipGuardPower = 0.0f;
    float initialDesiredAttackShipGuardPower = 0.0f;
    float guardPowerIncreaseMult = 0.0f;
    float minGuardPowerIncrease = 0.0f;
    bool canStart = false;
    bool canUnlockStart = false;
    String rebelsVersion;
    // Research and quests
    float initialResearchedTechs = 0.0f;
    float questJealousyNeutral = 0.0f;
    float questJealousyFriend = 0.0f;
    float questJealousyEnemy = 0.0f;
    int minQuestAtAllTimes = 0;
    // Identity, contact, ships, diplomacy and services
    String factionName;
    float contactValueBase = 0.0f;
    float contactValuePerLevel = 0.0f;
    float contactValueNumCovenantAlreadyKnowMult = 0.0f;
    float jumpGateActivateValueMult = 0.0f;
    float jumpGateActivateValueNumCovenantAlreadyHaveMult = 0.0f;
    String music;
    float shipChanceFreighterFood = 0.0f;
    float shipChanceFreighterMinerals = 0.0f;
    float shipChanceFreighterQuestGood = 0.0f;
    float shipChanceCruiseLiner = 0.0f;
    float shipChanceDiplomat = 0.0f;
    float chanceCruiseToOwnCovenant = 0.0f;
    float chanceQuestGoodFreighterToOwnCovenant = 0.0f;
    bool announceGoodItemFinds = false;
    float planetGuardPowerMult = 0.0f;
    float jumpGateInQuestAreaPriceMult = 0.0f;
    float relationChangeDiplomatShip = 0.0f;
    float startingRelation = 0.0f;
    float startingRelationRange = 0.0f;
    float relationMultStolenPlanet = 0.0f;
    float giftMinPercent = 0.0f;
    float giftMaxPercent = 0.0f;
    float demandMinPercent = 0.0f;
    float demandMaxPercent = 0.0f;
    float complainStatementChance = 0.0f;
    float praiseStatementChance = 0.0f;
    float statementMinRepeatTime = 0.0f;
    float tooMuchMoneyMult = 0.0f;
    float desiredWarLeaderMult = 0.0f;
    float desiredWarWeakRaceMult = 0.0f;
    float sharedDesiredWarGiftMult = 0.0f;
    float sharedDesiredWarCovenantWeightMult = 0.0f;
    float maxRelationAboveMinNeeded = 0.0f;
    int maxNumCivilianShips = 0;
    float reverseEngineeringChance = 0.0f;
    bool canGamble = false;
    bool canReducePowerLoad = false;
    bool canEnhanceItem = false;
    bool canIncreaseDurability = false;
    bool canCustomOrder = false;
    bool canOrderNewItem = false;
    bool canOrderNewGoodsItem = false;
    bool canOrderNewCrew = false;
    bool canOrderBomb = false;
    bool canHireSpy = false;
    bool canRetrain = false;
    // Starbases, vendors, boarding, legend and persistent galaxies
    float starbaseCostNonMilitaryBase = 0.0f;
    float starbaseCostNonMilitaryPerLevel = 0.0f;
    float starbaseCostMilitaryBase = 0.0f;
    float starbaseCostMilitaryPerLevel = 0.0f;
    float starbaseGateChance = 0.0f;
    bool undeadInfection = false;
    float vendorGoodsChance = 0.0f;
    float repairCostMult = 0.0f;
    float boardingDefenseBonus = 0.0f;
    float boardingAttackBonus = 0.0f;
    float boardingDamageBonus = 0.0f;
    float boardingDamageTakenBonus = 0.0f;
    bool rebels = false;
    bool ancient = false;
    float legendChangePlanetDestroyed = 0.0f;
    float legendChangeCovenantMemberKilled = 0.0f;
    float legendChangeCovenantMemberKilledCivilian = 0.0f;
    int maxMilitaryStarbases = 0;
    int startingLevelBoost = 0;
    float thirdPartyTreatyTime = 0.0f;
    bool canRecruitMonsters = false;
    bool covenantBehindBonuses = false;
    float persistentCovenantAppearanceUnlockPoints = 0.0f;
    float persistentCovenantReleasedUnlockPoints = 0.0f;
    float persistentCovenantEliminatedUnlockPoints = 0.0f;
    float persistentCovenantWinUnlockPointsMult = 0.0f;
    float persistentCovenantUnlockPointsToLock = 0.0f;
    float persistentCovenantUnlockPointsToUnlock = 0.0f;

    // ---- Arrays indexed by an enumeration ----
    float timeBetweenSimilatedBattles[CovenantDifficultyLevelCount] = {};
    float positiveRelationMult[CovenantDifficultyLevelCount] = {};
    float negativeRelationMult[CovenantDifficultyLevelCount] = {};
    float relationStartRaid[CovenantDifficultyLevelCount] = {};
    float relationForPeaceTreaty[CovenantDifficultyLevelCount] = {};
    // CovenantTreatyCount values each.
    Array<float> relationChangeCancelledTreaty;
    Array<float> agreementBreakTreatyMult;
    Array<float> agreementBreakTreatyMultPlayer;
    // TradeRouteCount values each.
    Array<float> relationChangeTradeRouteStart;
    Array<float> relationChangeCancelledTradeRoute;
    Array<float> relationForTradeRoute;
    Array<float> agreementBreakTradeMult;

    // ---- Chance lines ----
    ChanceLine demandChance;
    ChanceLine tradeChance;
    ChanceLine giftChance;
    ChanceLine influenceRumorChance;
    ChanceLine positiveRumorChance;
    ChanceLine negativeRumorChance;
    ChanceLine propagandaChance;
    ChanceLine espionageChance;
    ChanceLine sabotageChance;

    // A palette index (ColorType).
    int color = 0;

    // ---- Lists and references ----
    Array<String> trait; // CovenantTrait entry names, resolved by the covenant
    Array<DatabaseEntry*> baseStartItem;
    Array<float> moodMaxValue;
    Array<String> moodName;
    Array<MonsterType*> monsterType; // only the types found
    MonsterType* shipFreighter = nullptr;
    MonsterType* shipCruise = nullptr;
    MonsterType* shipColony = nullptr;
    MonsterType* shipDiplomat = nullptr;
    Array<HashString> covenantAttribute;
    Array<String> researchTechName;
    Array<float> researchTechPriorityMult;
    Array<String> randomQuestName;
    Array<float> randomQuestChance;
    Array<String> warQuestName;
    Array<float> warQuestChance;
    Array<String> leadershipQuestName;
    Array<float> leadershipQuestChance;
    Array<String> improvementQuestName;
    DatabaseEntry* crew = nullptr;
    DatabaseEntry* beacon = nullptr;
    // One slot per name (null when unknown), so the three lists pair by position.
    Array<PlanetType*> planetBonusPlanetType;
    Array<float> planetBonusMaxPopulationMult;
    Array<float> planetBonusFoodProduced;
    DatabaseEntry* starbaseFood = nullptr;
    DatabaseEntry* starbaseMinerals = nullptr;
    DatabaseEntry* starbaseTech = nullptr;
    DatabaseEntry* starbaseMoney = nullptr;
    Array<DatabaseEntry*> starbaseMilitary;
    Array<String> vendorItemSkew;

  private:
    void clearValues();
    void readScalars(DatabaseEntry* entry);
    void readIndexedKeys(DatabaseEntry* entry);
    void readChanceLines(DatabaseEntry* entry);
    void readLists(DatabaseEntry* entry);
    void readReferences(DatabaseEntry* entry);
    void checkPairedLists();
};

// Builds one definition per Covenant entry in database order into list
// (emptied first), each with its index.
void loadCovenantDefinitionList(DefinitionList<CovenantDefinition>& list);
