// The names of the binding vocabularies as menu files write them; a
// value is its name's position in its list, so the order is fixed.
#include "ui/UIEnums.h"

namespace {

const char* const kUIConditionNames[] = {
    "None", "AttributePoints", "SkillPoints", "UserPoints", "CovenantPoints", "QuestNotice",
    "ParentWidgetSelected", "ParentWidgetVisible", "AtWar", "AtWarWithCovenant",
    "OutstandingDiplomacyRequest", "OutstandingTradeRequest", "OutstandingCovenantStatement", "BeingRaided",
    "BeingRaidedOrAttacked", "FriendBeingRaided", "Raiding", "TextMatchesUserVar", "StatMaxed",
    "BaseStatAtMin", "ImportantCovenant", "AliveKnownAiCovenant", "ChampionMonster", "EliteMonster",
    "UniqueMonster", "LegendMonster", "BossMonster", "SubmenuSelected", "UserVarSet", "UserVarNotSet",
    "UserVarHasValue", "UserVarDeleteVerification", "NormalVendor", "VendorCanRepairItems", "VendorCanGamble",
    "VendorCanReducePowerLoad", "VendorCanEnhanceItem", "VendorCanIncreaseDurability", "VendorCanCustomOrder",
    "VendorHasRepairDiscount", "VendorCanOrderNewItem", "VendorCanOrderNewGoodsItem", "VendorCanOrderNewCrew",
    "VendorCanOrderBomb", "VendorCanHireSpy", "VendorCanRetrain", "AreGambling", "AreReducingPowerLoad",
    "AreEnhancingItem", "AreIncreasingDurability", "AreCustomOrdering", "GuardVendor", "Gambler", "LowHealth",
    "LowMana", "NearLevelUp", "HasQuestAvailable", "HasQuestAvailableInSystem", "HasPurchaseDesire",
    "TutorialQuest", "EntityValid", "CovenantValid", "ClientValid", "MultiplayerClientValid", "EntityDead",
    "EntityHasHealth", "EntityHasPower", "ValidSelectedQuest", "FailedSelectedQuest",
    "CompletedSelectedQuest", "NeedItemFromSelectedQuest", "CanSearchForEnemyFromSelectedQuest",
    "CanSkipSelectedPlayerQuest", "CanSkipSelectedQuest", "ValidTimedEvent", "CanResumeGame",
    "CanPlayChampion", "CanPlayElite", "CanPlayLegendary", "CanPlayUltimate", "TownBeingAttacked",
    "TownBeingSieged", "TimedQuest", "TimedLeadershipQuest", "LostGame", "WonGame", "WonGameDiplomatic",
    "WonGameMilitary", "WonGameEconomic", "WonGameFear", "WonGameLegend", "ConfirmWin", "ShowTreaties",
    "ShowTradeRoutes", "MiniMapOn", "GateMapOn", "ExtraTextEvents", "ItemSet1", "ItemSet2", "AlwaysTrue",
    "NothingEquipped", "BelowDifficultyMinLevel", "OutOfDifficultyRange", "UltimateDifficulty",
    "PotentialRecruit", "PlayerWarrior", "PlayerRogue", "PlayerPriest", "PlayerMage", "CanReturnToGame",
    "Hardcore", "SemiHardcore", "CanResurrect", "CanPlayHardcore", "Cursed", "CanPlayCursed",
    "LonerChallenge", "CanPlayLonerChallenge", "HasTeleportStone", "UserLoaded", "Unlocked",
    "UserVarMatchesDefault", "ValidDatabaseEntry", "BestTrophyBronze", "BestTrophySilver", "BestTrophyGold",
    "ScoreTrophyBronze", "ScoreTrophySilver", "ScoreTrophyGold", "LivesLeft", "ClassWonAdventure",
    "TutorialRecommended", "NewBeastiaryUnlocked", "NewAwardUnlocked", "NewSuperSecretUnlocked",
    "SpecificUnlockUnlocked", "ValidQuest0", "ValidQuest1", "ValidQuest2", "ValidQuest3", "ValidQuest4",
    "ValidQuest5", "ValidQuest6", "ValidQuest7", "ValidQuest8", "ValidQuest9", "InvalidQuest0",
    "InvalidQuest1", "InvalidQuest2", "InvalidQuest3", "InvalidQuest4", "InvalidQuest5", "InvalidQuest6",
    "InvalidQuest7", "InvalidQuest8", "InvalidQuest9", "IsWindows", "IsMac", "AdventureTimed",
    "MultiLanguageSupport", "HaveUserAdventureSave", "HasStoryVoice", "IsMultiplayer", "IsMultiplayerServer",
    "IsServer", "IsMultiplayerClient", "IsMultiplayerClientOnly", "MultiplayerUIPath", "NewWorldUIPath",
    "CanGetMoreInternetServers", "CanSearchForServer", "NoServersFound", "ItemAlmostBroken", "ItemBroken",
    "CrewUnhappy", "CrewLeft", "HasQuestAnswer0", "HasQuestAnswer1", "HasQuestAnswer2", "HasQuestAnswer3",
    "EditorFullLevelMode", "FoodSupplyLow", "DrinkSupplyLow", "ItemSupplyLow", "ParentSkillIsPassive",
    "StayStill", "FullUseSlots", "NewCharacter", "TradeFinalized", "TradeFinalizedOtherSide", "HasTradeWait",
    "RequestingTrade", "WeaponEquipped", "AggressivePets", "DefensivePets", "InactivePets", "HavePets",
    "ShowingItems", "CanFight", "HasInventory", "IsWarmaster", "OutOfStarSystem", "IsGalaxyMap",
    "HasSolvedQuest", "NotEnoughPowerLoad", "AlmostNotEnoughPowerLoad", "CanSave", "IsSpecifiedClass",
    "HaveCovenant", "AnyBagsOpen", "AreLosing", "AreLosingDiplomatic", "AreLosingMilitary",
    "AreLosingEconomic", "AreLosingQuests", "PlayerFlagSet", "PreviousPlayerFlagSet", "ReadyChallenge",
    "HaveAnyUnacknowledgedQuests", "AreIgnoringCovenant", "AlliedWithCovenant", "HasWorldName",
    "ShowingLootText", "HasLeadershipQuestAvailable", "HasLeadershipQuest", "HasCompletedLeadershipQuest",
    "WinGamePreventedDiplomatic", "WinGamePreventedMilitary", "WinGamePreventedEconomic",
    "WinGamePreventedFear", "WinGamePreventedLegend",
};

const char* const kUIEntityNames[] = {
    "PlayerServer", "PlayerClient", "Selected", "SelectedRecruit", "PartyMember", "PlayerCovenant",
    "PlayerCovenantServer", "EnemyCovenant", "SortedCovenantByPower", "Client", "SelectedCovenant",
};

const char* const kUITextSourceNames[] = {
    "None", "PlayerName", "PlayerNameAndTitle", "PlayerTitle", "PlayerOptions", "PlayerOptionsFull",
    "PlayerClassName", "PlayerLevel", "PowerName", "PowerSources", "SelectedFullName", "SelectedName",
    "SelectedTitle", "EntityName", "EntityNameSimple", "ClientName", "ClientInfo", "EntityLevel", "UserVar",
    "SpecifiedUserVar", "CovenantName", "CovenantShortName", "ColoredCovenantName",
    "ColoredCovenantShortName", "CovenantDesc", "AreaName", "AreaNameNoKey", "WorldMapAreaName",
    "WorldMapAreaNameNoKey", "WorldName", "PersistentWorldName", "SkillTreeName", "ShelfName", "QuestText",
    "QuestTitle", "PotentialQuestText", "PotentialLeadershipQuestText", "SolvedQuestText", "SolvedQuestTitle",
    "DiplomacyResponse", "CovenantStatement", "NpcChatText", "TimedEventType", "Version",
    "SelectedCharacterClassDescription", "SelectedCharacterClassBonus", "CharacterClassBonus",
    "SelectedHybridTreeDescription", "CovenantInfluenceRank", "CovenantPowerRank", "CovenantTaxesSimple",
    "CovenantTaxes", "CovenantTaxesVerbose", "CovenantHas", "CovenantOffers", "WeOffer", "PlayerOffers",
    "SubmenuName", "TextFile", "TextFileDirect", "TextFileUserVar", "RecruitSkills", "HelpTopic",
    "HelpTopicTitle", "TomesOnBookshelf", "ShortestTimeQuestTitle", "ShortestTimeQuestTime",
    "ShortestTimeLeadershipQuestTime", "GameTime", "LoseTime", "ColoredGameTime", "Text",
    "RelationWithPlayerCovenant", "VirtualKeyRealKeyName", "VirtualKeyJoystickButtonName", "BagCapacity",
    "IdentifyAll", "RepairAll", "RepairStructure", "OrderNewItem", "OrderNewGoodsItem", "OrderNewCrew",
    "OrderBomb", "HotKey", "NamedHotKey", "MilitaryWinProgress", "MilitaryWinRemaining",
    "DiplomaticWinProgress", "DiplomaticWinRemaining", "AllianceWinProgress", "AllianceWinRemaining",
    "ZarvoWinProgressMilitary", "ZarvoWinProgressDiplomatic", "ZarvoWinProgressEconomic",
    "ZarvoWinProgressFear", "ZarvoWinProgressLegend", "ZarvoWinProgressLegendDesc",
    "ZarvoLoseProgressMilitary", "ZarvoLoseProgressDiplomatic", "ZarvoLoseProgressEconomic",
    "ZarvoLoseProgressVorthani", "ZarvoLoseProgressBountyHunters", "ZarvoLoseProgressLeadershipQuests",
    "ZarvoWinBonusKeepAlive", "ZarvoWinBonusDestroy", "ZarvoBonusBuildAlliance", "ZarvoBonusStartWar",
    "RaidingCovenant", "PositiveRumorText", "NegativeRumorText", "PropagandaText", "EspionageText",
    "SabotageText", "PositiveRumorTextRace", "NegativeRumorTextRace", "PropagandaTextRace",
    "EspionageTextRace", "SabotageTextRace", "HireSpyPropagandaText", "HireSpyEspionageText",
    "HireSpySabotageText", "HireSpyPositiveRumorText", "HireSpyNegativeRumorText", "WonGameText",
    "LostGameText", "SkillName", "UserName", "UserDifficulty", "UserTotalScore", "UserTotalStat",
    "UserTotalFunStat", "UserBestStat", "UserBestFunStat", "TrophyScores", "UnlockText", "UnlockTextSimple",
    "NumTrophies", "NumAdventuresClassWon", "WorldTimes", "TimeScoreBonus", "DeathsScoreBonus",
    "KillAllMonstersScoreBonus", "FoundAllSecretsScoreBonus", "AdventureHighestStat", "AdventureLowestStat",
    "AdventureHighestFunStat", "AdventureLowestFunStat", "PlayerStat", "AdventureNumSecrets", "NewUnlocks",
    "AdventureEpilog", "UserMonsterStatKills", "UserMonsterStatDeaths", "PlayerMonsterStatKills",
    "PlayerMonsterStatDeaths", "NetworkInfo", "MasterServerZoneName", "QuestQuestion", "QuestAnswer",
    "WorldModifierNames", "WorldModifierDescs", "PlayerNamesAndLocations", "FoodSupplyPrice",
    "DrinkSupplyPrice", "ItemSupplyPrice", "CreateWorldInfo", "StartChallengeInfo", "CreateCharacterInfo",
    "TradeRequest", "ClockTime", "DecreaseAttributeMoney", "BrokenItemList", "UnhappyCrewList",
    "NpcHappiness", "NpcMoney", "NpcDonation", "HardcoreTop10", "BindJumpGateInfo", "SearchForItemInfo",
    "SearchForEnemyInfo", "CovenantRelationCause", "PlanetStatus", "AvailableQuestsOnLevel",
    "AvailableQuestsOnMapLevel", "ExtraCovenantInfo", "NumPets", "CeasefireInfo", "EliminatedBy",
    "RepairDiscount", "GameBlurb",
};

const char* const kUIColorSourceNames[] = {
    "None", "EntityClass", "Covenant",
};

const char* const kUIModeNames[] = {
    "Normal", "IncreaseSkill",
};

template <class T, size_t N> void fill(EnumNames<T>& table, const char* typeName, const char* const (&names)[N])
{
    table.setup(typeName, static_cast<int>(N), static_cast<T>(0));
    for (size_t i = 0; i < N; ++i)
        table.set(static_cast<T>(i), names[i]);
}

} // namespace

EnumNames<UICondition>& getUIConditionNames()
{
    static EnumNames<UICondition> table;
    return table;
}

EnumNames<UIEntity>& getUIEntityNames()
{
    static EnumNames<UIEntity> table;
    return table;
}

EnumNames<UITextSource>& getUITextSourceNames()
{
    static EnumNames<UITextSource> table;
    return table;
}

EnumNames<UIColorSource>& getUIColorSourceNames()
{
    static EnumNames<UIColorSource> table;
    return table;
}

EnumNames<UIMode>& getUIModeNames()
{
    static EnumNames<UIMode> table;
    return table;
}

void fillUIEnumNames()
{
    fill(getUIConditionNames(), "UICondition", kUIConditionNames);
    fill(getUIEntityNames(), "UIEntity", kUIEntityNames);
    fill(getUITextSourceNames(), "UITextSource", kUITextSourceNames);
    fill(getUIColorSourceNames(), "UIColorSource", kUIColorSourceNames);
    fill(getUIModeNames(), "UIMode", kUIModeNames);
}
