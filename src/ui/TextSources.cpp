// The text-source rows. Text sources are mod data: a menu file may name
// any user variable, so a secret one (a password) shows as "".
#include "ui/TextSources.h"

#include "core/Systems.h"
#include "core/UserVarSystem.h"
#include "ui/TextSourceRules.h"
#include "ui/UIWidget.h"

namespace {

// Answers "" for a row that has no text to build, such as "None". Pointing such a row here instead
// of at null keeps the function column filled in every row, so getTextSourceText can call it
// without a check. The parameters are unnamed because only the signature matters: it has to match
// the rules of text_sources to fit the same column.
String noText(UIWidget&, int, const String&)
{
    return String();
}

// Shows the variable a widget is bound to, taken from its settings rather than from the number or
// the string, which is why both stay unnamed. An invalid reference, a missing variable system and
// a secret variable all end in the same "", so the text alone does not tell which of them it was.
// Its row is number 18, "UserVar".
String boundUserVar(UIWidget& widget, int, const String&)
{
    // Bound by reference, so the widget's setting is not copied; it is used only within this call.
    const UserVarRef& ref = widget.settings.userVar;
    // The order of the three tests matters. The reference is checked before its name is asked for,
    // and the pointer before isSecret is called through it. With no variable system the answer is
    // "" even for a valid reference, because nothing could then say whether the variable is
    // secret. The whole test has to stay ahead of getString, the one call here that fetches the
    // value.
    if (!ref.isValid(false) || !gUserVarSystem || gUserVarSystem->isSecret(ref.getName()))
        return String();
    // Reads through the widget's own reference, whereas specifiedUserVar asks the variable system
    // by name on each call.
    return ref.getString();
}

// Shows a variable named by the string parameter, so the widget needs no binding of its own. The
// name arrives as stringParam of getTextSourceText and is used unchanged both for the secrecy test
// and for the read, which keeps the two about the same variable. Any change to the name, such as
// trimming it, would have to happen before the test. Its row, number 19, is marked Text, while
// "UserVar" just above it is marked Number.
String specifiedUserVar(UIWidget&, int, const String& name)
{
    // The null test stands first, as isSecret is called through the pointer; past this line the
    // system exists and the name is not a secret one.
    if (!gUserVarSystem || gUserVarSystem->isSecret(name))
        return String();
    return gUserVarSystem->getStringVar(name);
}

// Hands the string parameter back as the text, so a source can carry a fixed wording: row 71 with
// "Ready" gives "Ready". Nothing is looked up, translated or expanded on the way, and an empty
// parameter gives an empty text. The result is returned by value, so it does not depend on how
// long the caller's string lives.
String literalText(UIWidget&, int, const String& text)
{
    return text;
}

// Each row holds a number, a name, the mark of its parameter and the function that builds the
// text. The position in the array has to equal the number, because findTextSourceKind uses the
// source as an index and never reads the number column. Row 71, "Text", is the 72nd element, so
// source 71 lands on literalText. A row slipped in before it would shift the later ones by one,
// and 71 could then reach "ColoredGameTime" instead. New rows therefore go at the end, with the
// next number.
const TextSourceKind textSourceKinds[] = {
    {0, "None", TextSourceParam::None, noText},
    {1, "PlayerName", TextSourceParam::Number, text_sources::playerName},
    {2, "PlayerNameAndTitle", TextSourceParam::Number, text_sources::playerNameAndTitle},
    {3, "PlayerTitle", TextSourceParam::Number, text_sources::playerTitle},
    {4, "PlayerOptions", TextSourceParam::Number, text_sources::playerOptions},
    {5, "PlayerOptionsFull", TextSourceParam::Number, text_sources::playerOptionsFull},
    {6, "PlayerClassName", TextSourceParam::Number, text_sources::playerClassName},
    {7, "PlayerLevel", TextSourceParam::Number, text_sources::playerLevel},
    {8, "PowerName", TextSourceParam::Number, text_sources::powerName},
    {9, "PowerSources", TextSourceParam::Number, text_sources::powerSources},
    {10, "SelectedFullName", TextSourceParam::Number, text_sources::selectedFullName},
    {11, "SelectedName", TextSourceParam::Number, text_sources::selectedName},
    {12, "SelectedTitle", TextSourceParam::Number, text_sources::selectedTitle},
    {13, "EntityName", TextSourceParam::Number, text_sources::entityName},
    {14, "EntityNameSimple", TextSourceParam::Number, text_sources::entityNameSimple},
    {15, "ClientName", TextSourceParam::Number, text_sources::clientName},
    {16, "ClientInfo", TextSourceParam::Number, text_sources::clientInfo},
    {17, "EntityLevel", TextSourceParam::Number, text_sources::entityLevel},
    {18, "UserVar", TextSourceParam::Number, boundUserVar},
    {19, "SpecifiedUserVar", TextSourceParam::Text, specifiedUserVar},
    {20, "CovenantName", TextSourceParam::Number, text_sources::covenantName},
    {21, "CovenantShortName", TextSourceParam::Number, text_sources::covenantShortName},
    {22, "ColoredCovenantName", TextSourceParam::Number, text_sources::coloredCovenantName},
    {23, "ColoredCovenantShortName", TextSourceParam::Number, text_sources::coloredCovenantShortName},
    {24, "CovenantDesc", TextSourceParam::Number, text_sources::covenantDesc},
    {25, "AreaName", TextSourceParam::Number, text_sources::areaName},
    {26, "AreaNameNoKey", TextSourceParam::Number, text_sources::areaNameNoKey},
    {27, "WorldMapAreaName", TextSourceParam::Number, text_sources::worldMapAreaName},
    {28, "WorldMapAreaNameNoKey", TextSourceParam::Number, text_sources::worldMapAreaNameNoKey},
    {29, "WorldName", TextSourceParam::Number, text_sources::worldName},
    {30, "PersistentWorldName", TextSourceParam::Number, text_sources::persistentWorldName},
    {31, "SkillTreeName", TextSourceParam::Number, text_sources::skillTreeName},
    {32, "ShelfName", TextSourceParam::Number, text_sources::shelfName},
    {33, "QuestText", TextSourceParam::Number, text_sources::questText},
    {34, "QuestTitle", TextSourceParam::Number, text_sources::questTitle},
    {35, "PotentialQuestText", TextSourceParam::Number, text_sources::potentialQuestText},
    {36, "PotentialLeadershipQuestText", TextSourceParam::Number, text_sources::potentialLeadershipQuestText},
    {37, "SolvedQuestText", TextSourceParam::Number, text_sources::solvedQuestText},
    {38, "SolvedQuestTitle", TextSourceParam::Number, text_sources::solvedQuestTitle},
    {39, "DiplomacyResponse", TextSourceParam::Number, text_sources::diplomacyResponse},
    {40, "CovenantStatement", TextSourceParam::Number, text_sources::covenantStatement},
    {41, "NpcChatText", TextSourceParam::Number, text_sources::npcChatText},
    {42, "TimedEventType", TextSourceParam::Number, text_sources::timedEventType},
    {43, "Version", TextSourceParam::Number, text_sources::version},
    {44, "SelectedCharacterClassDescription", TextSourceParam::Number, text_sources::selectedCharacterClassDescription},
    {45, "SelectedCharacterClassBonus", TextSourceParam::Number, text_sources::selectedCharacterClassBonus},
    {46, "CharacterClassBonus", TextSourceParam::Number, text_sources::characterClassBonus},
    {47, "SelectedHybridTreeDescription", TextSourceParam::Number, text_sources::selectedHybridTreeDescription},
    {48, "CovenantInfluenceRank", TextSourceParam::Number, text_sources::covenantInfluenceRank},
    {49, "CovenantPowerRank", TextSourceParam::Number, text_sources::covenantPowerRank},
    {50, "CovenantTaxesSimple", TextSourceParam::Number, text_sources::covenantTaxesSimple},
    {51, "CovenantTaxes", TextSourceParam::Number, text_sources::covenantTaxes},
    {52, "CovenantTaxesVerbose", TextSourceParam::Number, text_sources::covenantTaxesVerbose},
    {53, "CovenantHas", TextSourceParam::Number, text_sources::covenantHas},
    {54, "CovenantOffers", TextSourceParam::Number, text_sources::covenantOffers},
    {55, "WeOffer", TextSourceParam::Number, text_sources::weOffer},
    {56, "PlayerOffers", TextSourceParam::Number, text_sources::playerOffers},
    {57, "SubmenuName", TextSourceParam::Number, text_sources::submenuName},
    {58, "TextFile", TextSourceParam::Number, noText},
    {59, "TextFileDirect", TextSourceParam::Text, noText},
    {60, "TextFileUserVar", TextSourceParam::Number, noText},
    {61, "RecruitSkills", TextSourceParam::Number, text_sources::recruitSkills},
    {62, "HelpTopic", TextSourceParam::Number, text_sources::helpTopic},
    {63, "HelpTopicTitle", TextSourceParam::Number, text_sources::helpTopicTitle},
    {64, "TomesOnBookshelf", TextSourceParam::Number, text_sources::tomesOnBookshelf},
    {65, "ShortestTimeQuestTitle", TextSourceParam::Number, text_sources::shortestTimeQuestTitle},
    {66, "ShortestTimeQuestTime", TextSourceParam::Number, text_sources::shortestTimeQuestTime},
    {67, "ShortestTimeLeadershipQuestTime", TextSourceParam::Number, text_sources::shortestTimeLeadershipQuestTime},
    {68, "GameTime", TextSourceParam::Number, text_sources::gameTimeText},
    {69, "LoseTime", TextSourceParam::Number, text_sources::loseTime},
    {70, "ColoredGameTime", TextSourceParam::Number, text_sources::coloredGameTime},
    {71, "Text", TextSourceParam::Text, literalText},
    {72, "RelationWithPlayerCovenant", TextSourceParam::Number, text_sources::relationWithPlayerCovenant},
    {73, "VirtualKeyRealKeyName", TextSourceParam::Text, text_sources::virtualKeyRealKeyName},
    {74, "VirtualKeyJoystickButtonName", TextSourceParam::Text, text_sources::virtualKeyJoystickButtonName},
    {75, "BagCapacity", TextSourceParam::Number, text_sources::bagCapacity},
    {76, "IdentifyAll", TextSourceParam::Number, text_sources::identifyAll},
    {77, "RepairAll", TextSourceParam::Number, text_sources::repairAll},
    {78, "RepairStructure", TextSourceParam::Number, text_sources::repairStructure},
    {79, "OrderNewItem", TextSourceParam::Number, text_sources::orderNewItem},
    {80, "OrderNewGoodsItem", TextSourceParam::Number, text_sources::orderNewGoodsItem},
    {81, "OrderNewCrew", TextSourceParam::Number, text_sources::orderNewCrew},
    {82, "OrderBomb", TextSourceParam::Number, text_sources::orderBomb},
    {83, "HotKey", TextSourceParam::Text, text_sources::hotKey},
    {84, "NamedHotKey", TextSourceParam::Text, text_sources::namedHotKey},
    {85, "MilitaryWinProgress", TextSourceParam::Number, text_sources::militaryWinProgress},
    {86, "MilitaryWinRemaining", TextSourceParam::Number, text_sources::militaryWinRemaining},
    {87, "DiplomaticWinProgress", TextSourceParam::Number, text_sources::diplomaticWinProgress},
    {88, "DiplomaticWinRemaining", TextSourceParam::Number, text_sources::diplomaticWinRemaining},
    {89, "AllianceWinProgress", TextSourceParam::Number, text_sources::allianceWinProgress},
    {90, "AllianceWinRemaining", TextSourceParam::Number, text_sources::allianceWinRemaining},
    {91, "ZarvoWinProgressMilitary", TextSourceParam::Number, text_sources::zarvoWinProgressMilitary},
    {92, "ZarvoWinProgressDiplomatic", TextSourceParam::Number, text_sources::zarvoWinProgressDiplomatic},
    {93, "ZarvoWinProgressEconomic", TextSourceParam::Number, text_sources::zarvoWinProgressEconomic},
    {94, "ZarvoWinProgressFear", TextSourceParam::Number, text_sources::zarvoWinProgressFear},
    {95, "ZarvoWinProgressLegend", TextSourceParam::Number, text_sources::zarvoWinProgressLegend},
    {96, "ZarvoWinProgressLegendDesc", TextSourceParam::Number, text_sources::zarvoWinProgressLegendDesc},
    {97, "ZarvoLoseProgressMilitary", TextSourceParam::Number, text_sources::zarvoLoseProgressMilitary},
    {98, "ZarvoLoseProgressDiplomatic", TextSourceParam::Number, text_sources::zarvoLoseProgressDiplomatic},
    {99, "ZarvoLoseProgressEconomic", TextSourceParam::Number, text_sources::zarvoLoseProgressEconomic},
    {100, "ZarvoLoseProgressVorthani", TextSourceParam::Number, text_sources::zarvoLoseProgressAncients},
    {101, "ZarvoLoseProgressBountyHunters", TextSourceParam::Number, text_sources::zarvoLoseProgressBountyHunters},
    {102, "ZarvoLoseProgressLeadershipQuests", TextSourceParam::Number, text_sources::zarvoLoseProgressLeadershipQuests},
    {103, "ZarvoWinBonusKeepAlive", TextSourceParam::Number, text_sources::zarvoWinBonusKeepAlive},
    {104, "ZarvoWinBonusDestroy", TextSourceParam::Number, text_sources::zarvoWinBonusDestroy},
    {105, "ZarvoBonusBuildAlliance", TextSourceParam::Number, text_sources::zarvoBonusBuildAlliance},
    {106, "ZarvoBonusStartWar", TextSourceParam::Number, text_sources::zarvoBonusStartWar},
    {107, "RaidingCovenant", TextSourceParam::Number, text_sources::raidingCovenant},
    {108, "PositiveRumorText", TextSourceParam::Number, text_sources::positiveRumorText},
    {109, "NegativeRumorText", TextSourceParam::Number, text_sources::negativeRumorText},
    {110, "PropagandaText", TextSourceParam::Number, text_sources::propagandaText},
    {111, "EspionageText", TextSourceParam::Number, text_sources::espionageText},
    {112, "SabotageText", TextSourceParam::Number, text_sources::sabotageText},
    {113, "PositiveRumorTextRace", TextSourceParam::Number, text_sources::positiveRumorTextRace},
    {114, "NegativeRumorTextRace", TextSourceParam::Number, text_sources::negativeRumorTextRace},
    {115, "PropagandaTextRace", TextSourceParam::Number, text_sources::propagandaTextRace},
    {116, "EspionageTextRace", TextSourceParam::Number, text_sources::espionageTextRace},
    {117, "SabotageTextRace", TextSourceParam::Number, text_sources::sabotageTextRace},
    {118, "HireSpyPropagandaText", TextSourceParam::Number, text_sources::hireSpyPropagandaText},
    {119, "HireSpyEspionageText", TextSourceParam::Number, text_sources::hireSpyEspionageText},
    {120, "HireSpySabotageText", TextSourceParam::Number, text_sources::hireSpySabotageText},
    {121, "HireSpyPositiveRumorText", TextSourceParam::Number, text_sources::hireSpyPositiveRumorText},
    {122, "HireSpyNegativeRumorText", TextSourceParam::Number, text_sources::hireSpyNegativeRumorText},
    {123, "WonGameText", TextSourceParam::Number, text_sources::wonGameText},
    {124, "LostGameText", TextSourceParam::Number, text_sources::lostGameText},
    {125, "SkillName", TextSourceParam::Number, text_sources::skillName},
    {126, "UserName", TextSourceParam::Number, text_sources::userName},
    {127, "UserDifficulty", TextSourceParam::Number, text_sources::userDifficulty},
    {128, "UserTotalScore", TextSourceParam::Number, text_sources::userTotalScore},
    {129, "UserTotalStat", TextSourceParam::Text, text_sources::userTotalStat},
    {130, "UserTotalFunStat", TextSourceParam::Text, text_sources::userTotalFunStat},
    {131, "UserBestStat", TextSourceParam::Text, text_sources::userBestStat},
    {132, "UserBestFunStat", TextSourceParam::Text, text_sources::userBestFunStat},
    {133, "TrophyScores", TextSourceParam::Number, text_sources::trophyScores},
    {134, "UnlockText", TextSourceParam::Number, text_sources::unlockText},
    {135, "UnlockTextSimple", TextSourceParam::Number, text_sources::unlockTextSimple},
    {136, "NumTrophies", TextSourceParam::Text, text_sources::numTrophies},
    {137, "NumAdventuresClassWon", TextSourceParam::Number, text_sources::numAdventuresClassWon},
    {138, "WorldTimes", TextSourceParam::Number, text_sources::worldTimes},
    {139, "TimeScoreBonus", TextSourceParam::Number, text_sources::timeScoreBonus},
    {140, "DeathsScoreBonus", TextSourceParam::Number, text_sources::deathsScoreBonus},
    {141, "KillAllMonstersScoreBonus", TextSourceParam::Number, text_sources::killAllMonstersScoreBonus},
    {142, "FoundAllSecretsScoreBonus", TextSourceParam::Number, text_sources::foundAllSecretsScoreBonus},
    {143, "AdventureHighestStat", TextSourceParam::Text, text_sources::adventureHighestStat},
    {144, "AdventureLowestStat", TextSourceParam::Text, text_sources::adventureLowestStat},
    {145, "AdventureHighestFunStat", TextSourceParam::Text, text_sources::adventureHighestFunStat},
    {146, "AdventureLowestFunStat", TextSourceParam::Text, text_sources::adventureLowestFunStat},
    {147, "PlayerStat", TextSourceParam::Text, text_sources::playerStat},
    {148, "AdventureNumSecrets", TextSourceParam::Number, text_sources::adventureNumSecrets},
    {149, "NewUnlocks", TextSourceParam::Number, text_sources::newUnlocks},
    {150, "AdventureEpilog", TextSourceParam::Number, text_sources::adventureEpilog},
    {151, "UserMonsterStatKills", TextSourceParam::Text, text_sources::userMonsterStatKills},
    {152, "UserMonsterStatDeaths", TextSourceParam::Text, text_sources::userMonsterStatDeaths},
    {153, "PlayerMonsterStatKills", TextSourceParam::Text, text_sources::playerMonsterStatKills},
    {154, "PlayerMonsterStatDeaths", TextSourceParam::Text, text_sources::playerMonsterStatDeaths},
    {155, "NetworkInfo", TextSourceParam::Number, text_sources::networkInfo},
    {156, "MasterServerZoneName", TextSourceParam::Number, text_sources::masterServerZoneName},
    {157, "QuestQuestion", TextSourceParam::Number, text_sources::questQuestion},
    {158, "QuestAnswer", TextSourceParam::Number, text_sources::questAnswer},
    {159, "WorldModifierNames", TextSourceParam::Number, text_sources::worldModifierNames},
    {160, "WorldModifierDescs", TextSourceParam::Number, text_sources::worldModifierDescs},
    {161, "PlayerNamesAndLocations", TextSourceParam::Number, text_sources::playerNamesAndLocations},
    {162, "FoodSupplyPrice", TextSourceParam::Number, text_sources::foodSupplyPrice},
    {163, "DrinkSupplyPrice", TextSourceParam::Number, text_sources::drinkSupplyPrice},
    {164, "ItemSupplyPrice", TextSourceParam::Number, text_sources::itemSupplyPrice},
    {165, "CreateWorldInfo", TextSourceParam::Number, text_sources::createWorldInfo},
    {166, "StartChallengeInfo", TextSourceParam::Number, text_sources::startChallengeInfo},
    {167, "CreateCharacterInfo", TextSourceParam::Number, text_sources::createCharacterInfo},
    {168, "TradeRequest", TextSourceParam::Number, text_sources::tradeRequest},
    {169, "ClockTime", TextSourceParam::Number, text_sources::clockTime},
    {170, "DecreaseAttributeMoney", TextSourceParam::Number, noText},
    {171, "BrokenItemList", TextSourceParam::Number, text_sources::brokenItemList},
    {172, "UnhappyCrewList", TextSourceParam::Number, text_sources::unhappyCrewList},
    {173, "NpcHappiness", TextSourceParam::Number, text_sources::npcHappiness},
    {174, "NpcMoney", TextSourceParam::Number, text_sources::npcMoney},
    {175, "NpcDonation", TextSourceParam::Number, text_sources::npcDonation},
    {176, "HardcoreTop10", TextSourceParam::Number, text_sources::hardcoreTop10},
    {177, "BindJumpGateInfo", TextSourceParam::Number, text_sources::bindJumpGateInfo},
    {178, "SearchForItemInfo", TextSourceParam::Number, text_sources::searchForItemInfo},
    {179, "SearchForEnemyInfo", TextSourceParam::Number, text_sources::searchForEnemyInfo},
    {180, "CovenantRelationCause", TextSourceParam::Number, text_sources::covenantRelationCause},
    {181, "PlanetStatus", TextSourceParam::Number, text_sources::planetStatus},
    {182, "AvailableQuestsOnLevel", TextSourceParam::Number, text_sources::availableQuestsOnLevel},
    {183, "AvailableQuestsOnMapLevel", TextSourceParam::Number, text_sources::availableQuestsOnMapLevel},
    {184, "ExtraCovenantInfo", TextSourceParam::Number, text_sources::extraCovenantInfo},
    {185, "NumPets", TextSourceParam::Number, text_sources::numPets},
    {186, "CeasefireInfo", TextSourceParam::Number, text_sources::ceasefireInfo},
    {187, "EliminatedBy", TextSourceParam::Number, text_sources::eliminatedBy},
    {188, "RepairDiscount", TextSourceParam::Number, text_sources::repairDiscount},
    {189, "GameBlurb", TextSourceParam::Number, text_sources::gameBlurb},
};

// Derived from the table, so it follows when a row is added: the numbers run from 0 to 189, which
// makes 190 rows. It divides the bytes of the whole array by the bytes of one row, which holds
// only while textSourceKinds is a real array in view here; through a pointer the division would
// give something else. The cast to int lets it be compared with the signed index below without
// mixing signs.
const int textSourceKindCount = static_cast<int>(sizeof textSourceKinds / sizeof textSourceKinds[0]);

} // namespace

// The upper bound for getTextSourceKind: a loop over the rows runs from 0 to one less than this,
// at present 0 to 189. The constant itself lies in the unnamed namespace, so other source files
// get the count through this call.
int getTextSourceKindCount()
{
    return textSourceKindCount;
}

// Finds the row of a source in constant time by using its value as the index. The pointer leads
// into a constant table that lives as long as the program, so it may be kept and must not be
// deleted. Values outside the table give null, which the caller has to test for before reading the
// row, as getTextSourceText does.
const TextSourceKind* findTextSourceKind(UITextSource source)
{
    // Converted to a signed int, so that a negative value shows as negative and is caught by the
    // lower test.
    const int index = static_cast<int>(source);
    // Both ends are tested before the address is formed. With 190 rows, 0 gives "None" and 189
    // gives "GameBlurb", while -1 and 190 give null. Without the lower test a negative value would
    // point in front of the array.
    return index >= 0 && index < textSourceKindCount ? &textSourceKinds[index] : nullptr;
}

// Fetches a row by position, which suits a walk over the whole table. It returns a reference and
// so cannot say "no such row" as findTextSourceKind does: the index must be at least 0 and below
// getTextSourceKindCount(). A value that may lie outside that range belongs in findTextSourceKind.
const TextSourceKind& getTextSourceKind(int index)
{
    return textSourceKinds[index];
}

// Turns a source into its text: find the row, then call its function. Both parameters are passed
// along whichever way the row is marked, so a rule gets a number and a string each time and picks
// what it uses; literalText reads only the string, boundUserVar neither. The widget goes in as a
// non-const reference, because the shared signature of the rules asks for one.
String getTextSourceText(UIWidget& widget, UITextSource source, int intParam, const String& stringParam)
{
    const TextSourceKind* kind = findTextSourceKind(source);
    // A source outside the table gives "", the same as "None" does through noText, so an unknown
    // number leaves the text empty instead of failing. The function pointer is called untested,
    // which rests on every row naming a function; a row added with null there would break on its
    // first use.
    return kind ? kind->text(widget, intParam, stringParam) : String();
}
