// The text-source rows. Text sources are mod data: a menu file may name
// any user variable, so a secret one (a password) shows as "".
#include "ui/TextSources.h"

#include "core/Systems.h"
#include "core/UserVarSystem.h"
#include "ui/UIWidget.h"

namespace {

String noText(UIWidget&, int, const String&)
{
    return String();
}

// Stand-in for the sources whose evaluators come with the game-state texts.
String notYet(UIWidget&, int, const String&)
{
    return String();
}

String boundUserVar(UIWidget& widget, int, const String&)
{
    const UserVarRef& ref = widget.settings.userVar;
    if (!ref.isValid(false) || !gUserVarSystem || gUserVarSystem->isSecret(ref.getName()))
        return String();
    return ref.getString();
}

String specifiedUserVar(UIWidget&, int, const String& name)
{
    if (!gUserVarSystem || gUserVarSystem->isSecret(name))
        return String();
    return gUserVarSystem->getStringVar(name);
}

String literalText(UIWidget&, int, const String& text)
{
    return text;
}

} // namespace

// HallOfHeroesText.cpp
String hardcoreTop10Text(UIWidget& widget, int intParam, const String& stringParam);

namespace {

const TextSourceKind textSourceKinds[] = {
    {0, "None", TextSourceParam::None, noText},
    {1, "PlayerName", TextSourceParam::Number, notYet},
    {2, "PlayerNameAndTitle", TextSourceParam::Number, notYet},
    {3, "PlayerTitle", TextSourceParam::Number, notYet},
    {4, "PlayerOptions", TextSourceParam::Number, notYet},
    {5, "PlayerOptionsFull", TextSourceParam::Number, notYet},
    {6, "PlayerClassName", TextSourceParam::Number, notYet},
    {7, "PlayerLevel", TextSourceParam::Number, notYet},
    {8, "PowerName", TextSourceParam::Number, notYet},
    {9, "PowerSources", TextSourceParam::Number, notYet},
    {10, "SelectedFullName", TextSourceParam::Number, notYet},
    {11, "SelectedName", TextSourceParam::Number, notYet},
    {12, "SelectedTitle", TextSourceParam::Number, notYet},
    {13, "EntityName", TextSourceParam::Number, notYet},
    {14, "EntityNameSimple", TextSourceParam::Number, notYet},
    {15, "ClientName", TextSourceParam::Number, notYet},
    {16, "ClientInfo", TextSourceParam::Number, notYet},
    {17, "EntityLevel", TextSourceParam::Number, notYet},
    {18, "UserVar", TextSourceParam::Number, boundUserVar},
    {19, "SpecifiedUserVar", TextSourceParam::Text, specifiedUserVar},
    {20, "CovenantName", TextSourceParam::Number, notYet},
    {21, "CovenantShortName", TextSourceParam::Number, notYet},
    {22, "ColoredCovenantName", TextSourceParam::Number, notYet},
    {23, "ColoredCovenantShortName", TextSourceParam::Number, notYet},
    {24, "CovenantDesc", TextSourceParam::Number, notYet},
    {25, "AreaName", TextSourceParam::Number, notYet},
    {26, "AreaNameNoKey", TextSourceParam::Number, notYet},
    {27, "WorldMapAreaName", TextSourceParam::Number, notYet},
    {28, "WorldMapAreaNameNoKey", TextSourceParam::Number, notYet},
    {29, "WorldName", TextSourceParam::Number, notYet},
    {30, "PersistentWorldName", TextSourceParam::Number, notYet},
    {31, "SkillTreeName", TextSourceParam::Number, notYet},
    {32, "ShelfName", TextSourceParam::Number, notYet},
    {33, "QuestText", TextSourceParam::Number, notYet},
    {34, "QuestTitle", TextSourceParam::Number, notYet},
    {35, "PotentialQuestText", TextSourceParam::Number, notYet},
    {36, "PotentialLeadershipQuestText", TextSourceParam::Number, notYet},
    {37, "SolvedQuestText", TextSourceParam::Number, notYet},
    {38, "SolvedQuestTitle", TextSourceParam::Number, notYet},
    {39, "DiplomacyResponse", TextSourceParam::Number, notYet},
    {40, "CovenantStatement", TextSourceParam::Number, notYet},
    {41, "NpcChatText", TextSourceParam::Number, notYet},
    {42, "TimedEventType", TextSourceParam::Number, notYet},
    {43, "Version", TextSourceParam::Number, notYet},
    {44, "SelectedCharacterClassDescription", TextSourceParam::Number, notYet},
    {45, "SelectedCharacterClassBonus", TextSourceParam::Number, notYet},
    {46, "CharacterClassBonus", TextSourceParam::Number, notYet},
    {47, "SelectedHybridTreeDescription", TextSourceParam::Number, notYet},
    {48, "CovenantInfluenceRank", TextSourceParam::Number, notYet},
    {49, "CovenantPowerRank", TextSourceParam::Number, notYet},
    {50, "CovenantTaxesSimple", TextSourceParam::Number, notYet},
    {51, "CovenantTaxes", TextSourceParam::Number, notYet},
    {52, "CovenantTaxesVerbose", TextSourceParam::Number, notYet},
    {53, "CovenantHas", TextSourceParam::Number, notYet},
    {54, "CovenantOffers", TextSourceParam::Number, notYet},
    {55, "WeOffer", TextSourceParam::Number, notYet},
    {56, "PlayerOffers", TextSourceParam::Number, notYet},
    {57, "SubmenuName", TextSourceParam::Number, notYet},
    {58, "TextFile", TextSourceParam::Number, notYet},
    {59, "TextFileDirect", TextSourceParam::Text, notYet},
    {60, "TextFileUserVar", TextSourceParam::Number, notYet},
    {61, "RecruitSkills", TextSourceParam::Number, notYet},
    {62, "HelpTopic", TextSourceParam::Number, notYet},
    {63, "HelpTopicTitle", TextSourceParam::Number, notYet},
    {64, "TomesOnBookshelf", TextSourceParam::Number, notYet},
    {65, "ShortestTimeQuestTitle", TextSourceParam::Number, notYet},
    {66, "ShortestTimeQuestTime", TextSourceParam::Number, notYet},
    {67, "ShortestTimeLeadershipQuestTime", TextSourceParam::Number, notYet},
    {68, "GameTime", TextSourceParam::Number, notYet},
    {69, "LoseTime", TextSourceParam::Number, notYet},
    {70, "ColoredGameTime", TextSourceParam::Number, notYet},
    {71, "Text", TextSourceParam::Text, literalText},
    {72, "RelationWithPlayerCovenant", TextSourceParam::Number, notYet},
    {73, "VirtualKeyRealKeyName", TextSourceParam::Text, notYet},
    {74, "VirtualKeyJoystickButtonName", TextSourceParam::Text, notYet},
    {75, "BagCapacity", TextSourceParam::Number, notYet},
    {76, "IdentifyAll", TextSourceParam::Number, notYet},
    {77, "RepairAll", TextSourceParam::Number, notYet},
    {78, "RepairStructure", TextSourceParam::Number, notYet},
    {79, "OrderNewItem", TextSourceParam::Number, notYet},
    {80, "OrderNewGoodsItem", TextSourceParam::Number, notYet},
    {81, "OrderNewCrew", TextSourceParam::Number, notYet},
    {82, "OrderBomb", TextSourceParam::Number, notYet},
    {83, "HotKey", TextSourceParam::Text, notYet},
    {84, "NamedHotKey", TextSourceParam::Text, notYet},
    {85, "MilitaryWinProgress", TextSourceParam::Number, notYet},
    {86, "MilitaryWinRemaining", TextSourceParam::Number, notYet},
    {87, "DiplomaticWinProgress", TextSourceParam::Number, notYet},
    {88, "DiplomaticWinRemaining", TextSourceParam::Number, notYet},
    {89, "AllianceWinProgress", TextSourceParam::Number, notYet},
    {90, "AllianceWinRemaining", TextSourceParam::Number, notYet},
    {91, "ZarvoWinProgressMilitary", TextSourceParam::Number, notYet},
    {92, "ZarvoWinProgressDiplomatic", TextSourceParam::Number, notYet},
    {93, "ZarvoWinProgressEconomic", TextSourceParam::Number, notYet},
    {94, "ZarvoWinProgressFear", TextSourceParam::Number, notYet},
    {95, "ZarvoWinProgressLegend", TextSourceParam::Number, notYet},
    {96, "ZarvoWinProgressLegendDesc", TextSourceParam::Number, notYet},
    {97, "ZarvoLoseProgressMilitary", TextSourceParam::Number, notYet},
    {98, "ZarvoLoseProgressDiplomatic", TextSourceParam::Number, notYet},
    {99, "ZarvoLoseProgressEconomic", TextSourceParam::Number, notYet},
    {100, "ZarvoLoseProgressVorthani", TextSourceParam::Number, notYet},
    {101, "ZarvoLoseProgressBountyHunters", TextSourceParam::Number, notYet},
    {102, "ZarvoLoseProgressLeadershipQuests", TextSourceParam::Number, notYet},
    {103, "ZarvoWinBonusKeepAlive", TextSourceParam::Number, notYet},
    {104, "ZarvoWinBonusDestroy", TextSourceParam::Number, notYet},
    {105, "ZarvoBonusBuildAlliance", TextSourceParam::Number, notYet},
    {106, "ZarvoBonusStartWar", TextSourceParam::Number, notYet},
    {107, "RaidingCovenant", TextSourceParam::Number, notYet},
    {108, "PositiveRumorText", TextSourceParam::Number, notYet},
    {109, "NegativeRumorText", TextSourceParam::Number, notYet},
    {110, "PropagandaText", TextSourceParam::Number, notYet},
    {111, "EspionageText", TextSourceParam::Number, notYet},
    {112, "SabotageText", TextSourceParam::Number, notYet},
    {113, "PositiveRumorTextRace", TextSourceParam::Number, notYet},
    {114, "NegativeRumorTextRace", TextSourceParam::Number, notYet},
    {115, "PropagandaTextRace", TextSourceParam::Number, notYet},
    {116, "EspionageTextRace", TextSourceParam::Number, notYet},
    {117, "SabotageTextRace", TextSourceParam::Number, notYet},
    {118, "HireSpyPropagandaText", TextSourceParam::Number, notYet},
    {119, "HireSpyEspionageText", TextSourceParam::Number, notYet},
    {120, "HireSpySabotageText", TextSourceParam::Number, notYet},
    {121, "HireSpyPositiveRumorText", TextSourceParam::Number, notYet},
    {122, "HireSpyNegativeRumorText", TextSourceParam::Number, notYet},
    {123, "WonGameText", TextSourceParam::Number, notYet},
    {124, "LostGameText", TextSourceParam::Number, notYet},
    {125, "SkillName", TextSourceParam::Number, notYet},
    {126, "UserName", TextSourceParam::Number, notYet},
    {127, "UserDifficulty", TextSourceParam::Number, notYet},
    {128, "UserTotalScore", TextSourceParam::Number, notYet},
    {129, "UserTotalStat", TextSourceParam::Text, notYet},
    {130, "UserTotalFunStat", TextSourceParam::Text, notYet},
    {131, "UserBestStat", TextSourceParam::Text, notYet},
    {132, "UserBestFunStat", TextSourceParam::Text, notYet},
    {133, "TrophyScores", TextSourceParam::Number, notYet},
    {134, "UnlockText", TextSourceParam::Number, notYet},
    {135, "UnlockTextSimple", TextSourceParam::Number, notYet},
    {136, "NumTrophies", TextSourceParam::Text, notYet},
    {137, "NumAdventuresClassWon", TextSourceParam::Number, notYet},
    {138, "WorldTimes", TextSourceParam::Number, notYet},
    {139, "TimeScoreBonus", TextSourceParam::Number, notYet},
    {140, "DeathsScoreBonus", TextSourceParam::Number, notYet},
    {141, "KillAllMonstersScoreBonus", TextSourceParam::Number, notYet},
    {142, "FoundAllSecretsScoreBonus", TextSourceParam::Number, notYet},
    {143, "AdventureHighestStat", TextSourceParam::Text, notYet},
    {144, "AdventureLowestStat", TextSourceParam::Text, notYet},
    {145, "AdventureHighestFunStat", TextSourceParam::Text, notYet},
    {146, "AdventureLowestFunStat", TextSourceParam::Text, notYet},
    {147, "PlayerStat", TextSourceParam::Text, notYet},
    {148, "AdventureNumSecrets", TextSourceParam::Number, notYet},
    {149, "NewUnlocks", TextSourceParam::Number, notYet},
    {150, "AdventureEpilog", TextSourceParam::Number, notYet},
    {151, "UserMonsterStatKills", TextSourceParam::Text, notYet},
    {152, "UserMonsterStatDeaths", TextSourceParam::Text, notYet},
    {153, "PlayerMonsterStatKills", TextSourceParam::Text, notYet},
    {154, "PlayerMonsterStatDeaths", TextSourceParam::Text, notYet},
    {155, "NetworkInfo", TextSourceParam::Number, notYet},
    {156, "MasterServerZoneName", TextSourceParam::Number, notYet},
    {157, "QuestQuestion", TextSourceParam::Number, notYet},
    {158, "QuestAnswer", TextSourceParam::Number, notYet},
    {159, "WorldModifierNames", TextSourceParam::Number, notYet},
    {160, "WorldModifierDescs", TextSourceParam::Number, notYet},
    {161, "PlayerNamesAndLocations", TextSourceParam::Number, notYet},
    {162, "FoodSupplyPrice", TextSourceParam::Number, notYet},
    {163, "DrinkSupplyPrice", TextSourceParam::Number, notYet},
    {164, "ItemSupplyPrice", TextSourceParam::Number, notYet},
    {165, "CreateWorldInfo", TextSourceParam::Number, notYet},
    {166, "StartChallengeInfo", TextSourceParam::Number, notYet},
    {167, "CreateCharacterInfo", TextSourceParam::Number, notYet},
    {168, "TradeRequest", TextSourceParam::Number, notYet},
    {169, "ClockTime", TextSourceParam::Number, notYet},
    {170, "DecreaseAttributeMoney", TextSourceParam::Number, notYet},
    {171, "BrokenItemList", TextSourceParam::Number, notYet},
    {172, "UnhappyCrewList", TextSourceParam::Number, notYet},
    {173, "NpcHappiness", TextSourceParam::Number, notYet},
    {174, "NpcMoney", TextSourceParam::Number, notYet},
    {175, "NpcDonation", TextSourceParam::Number, notYet},
    {176, "HardcoreTop10", TextSourceParam::Number, hardcoreTop10Text},
    {177, "BindJumpGateInfo", TextSourceParam::Number, notYet},
    {178, "SearchForItemInfo", TextSourceParam::Number, notYet},
    {179, "SearchForEnemyInfo", TextSourceParam::Number, notYet},
    {180, "CovenantRelationCause", TextSourceParam::Number, notYet},
    {181, "PlanetStatus", TextSourceParam::Number, notYet},
    {182, "AvailableQuestsOnLevel", TextSourceParam::Number, notYet},
    {183, "AvailableQuestsOnMapLevel", TextSourceParam::Number, notYet},
    {184, "ExtraCovenantInfo", TextSourceParam::Number, notYet},
    {185, "NumPets", TextSourceParam::Number, notYet},
    {186, "CeasefireInfo", TextSourceParam::Number, notYet},
    {187, "EliminatedBy", TextSourceParam::Number, notYet},
    {188, "RepairDiscount", TextSourceParam::Number, notYet},
    {189, "GameBlurb", TextSourceParam::Number, notYet},
};

const int textSourceKindCount = static_cast<int>(sizeof textSourceKinds / sizeof textSourceKinds[0]);

} // namespace

int getTextSourceKindCount()
{
    return textSourceKindCount;
}

const TextSourceKind* findTextSourceKind(UITextSource source)
{
    const int index = static_cast<int>(source);
    return index >= 0 && index < textSourceKindCount ? &textSourceKinds[index] : nullptr;
}

const TextSourceKind& getTextSourceKind(int index)
{
    return textSourceKinds[index];
}

String getTextSourceText(UIWidget& widget, UITextSource source, int intParam, const String& stringParam)
{
    const TextSourceKind* kind = findTextSourceKind(source);
    return kind ? kind->text(widget, intParam, stringParam) : String();
}
