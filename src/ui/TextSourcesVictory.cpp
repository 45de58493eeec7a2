// The text sources of the victory screens: how far the player's covenant
// is from each way of winning and how near each way of losing, the world's
// bonus goals, the game time with its score colours, the end-of-game texts
// and the score bonuses of an adventure's end.
//
// Counts are taken afresh from the client game's mirrors on every call.
#include <cmath>

#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
#include "assets/Systems.h"
#include "client/Client.h"
#include "client/Systems.h"
#include "client/covenants/CovenantClient.h"
#include "client/game/GameClient.h"
#include "client/player/PlayerClient.h"
#include "client/quests/QuestClient.h"
#include "core/Color.h"
#include "core/Time.h"
#include "rules/GameEnums.h"
#include "rules/GameRules.h"
#include "rules/Systems.h"
#include "shared/Systems.h"
#include "shared/World.h"
#include "ui/TextFormats.h"
#include "ui/TextSourceRules.h"

namespace text_sources {

namespace {

using L = LocalizationSystem;
namespace f = text_formats;

// Closes the coloured stretch in the points races and threat counts, so that text placed after
// them is not coloured too.
constexpr int pop = 145;
constexpr int red = 1;
constexpr int green = 2;
constexpr int yellow = 5;
constexpr int grey = 6;
constexpr float clockTolerance = 0.05f;
// Ancient threats above this many are red.
constexpr int manyThreats = 9;

// -1 without a client. It is passed on to the counting calls as it is, so the callers here do not
// test it.
int playerCovenantIndex()
{
    return gClient ? gClient->getPlayerCovenantIndex() : -1;
}

bool hasPlayerCovenant()
{
    return gClient && gClient->getPlayerCovenant() != nullptr;
}

PlayerClient* localPlayer()
{
    return gClient ? dynamic_cast<PlayerClient*>(gClient->getPlayer()) : nullptr;
}

// Treats a destroyed covenant like one that does not exist, so the loops below skip both with one
// null test.
CovenantClient* livingCovenant(int index)
{
    CovenantClient* covenant = gGameClient ? gGameClient->getCovenant(index, false) : nullptr;
    return covenant && !covenant->destroyed ? covenant : nullptr;
}

// 0 without a game, which makes the loops over covenants run no rounds.
int covenantCount()
{
    return gGameClient ? gGameClient->covenantCount : 0;
}

// Counts only the other covenants the player knows; allOthers counts them all. The two have to
// stay a pair, since their difference is the number of unknown races.
int knownOthers()
{
    return gGameClient ? gGameClient->countOtherCovenants(playerCovenantIndex(), true) : 0;
}

int allOthers()
{
    return gGameClient ? gGameClient->countOtherCovenants(playerCovenantIndex(), false) : 0;
}

String pluralEnding(int n)
{
    return gLocalizationSystem ? gLocalizationSystem->getPluralEnding(n) : String();
}

// The singular token for exactly one, the plural one for any other count.
String countToken(int n, const char* one, const char* many)
{
    return n == 1 ? L::makeKey(one, "%d", 1) : L::makeKey(many, "%d", n);
}

// A count of 0 takes the plural token, so the line is never left out, even before the first
// covenant falls.
String destroyedPart()
{
    const int destroyed = gGameClient ? gGameClient->countDestroyedCovenants(playerCovenantIndex()) : 0;
    return countToken(destroyed, "WinProgressOneDestroyed", "WinProgressDestroyed");
}

String alliancePart()
{
    const int allies = gGameClient ? gGameClient->countAllies(playerCovenantIndex()) : 0;
    return countToken(allies, "WinProgressOneAlliance", "WinProgressAlliance");
}

// Counted from zero: 0 is the top rank. diplomaticWinProgress adds one for display, and
// diplomaticWinRemaining compares with 0.
int powerRank()
{
    return gGameClient ? gGameClient->getPowerRank(playerCovenantIndex()) : 0;
}

String destroyOrAllyPart()
{
    const int allies = gGameClient ? gGameClient->countAllies(playerCovenantIndex()) : 0;
    // Allies no longer stand in the way, so they come off the total: 5 others with 2 allies leave
    // 3 and the plural token, while 4 allies leave 1 and the singular one.
    return countToken(allOthers() - allies, "WinRemainingOneDestroyAlly", "WinRemainingDestroyAlly");
}

String yesNo(bool yes, const char* yesKey, const char* noKey)
{
    return L::makeKey(yes ? yesKey : noKey);
}

// Step one of the military conditions: allied with the strongest known.
String allyMostPowerfulLine()
{
    // Place 0 in the list of known covenants is the strongest one. Without a game the index is -1,
    // but then getCovenant is not called either.
    const int top = gGameClient ? gGameClient->getKnownCovenantIndex(0) : -1;
    const CovenantClient* covenant = gGameClient ? gGameClient->getCovenant(top, false) : nullptr;
    // The treaty is read from the strongest covenant's side towards the player. If there is no
    // such covenant, the line answers with the "No" text.
    const bool allied = covenant && covenant->getTreaty(playerCovenantIndex()) == CovenantTreatyAlliance;
    return L::makeKey("WinConditionAllyMostPowerful") + " " +
           yesNo(allied, "WinConditionAllyMostPowerfulYes", "WinConditionAllyMostPowerfulNo") + "\n";
}

// With 5 others of whom 3 are known, 2 remain unknown and yesKey is used. The caller supplies the
// keys because the same fact is worded differently for winning and for losing. No line break is
// added, as this line comes last.
String unknownRacesLine(const char* yesKey, const char* noKey)
{
    return L::makeKey("WinConditionUnknownRaces") + " " + yesNo(allOthers() - knownOthers() > 0, yesKey, noKey);
}

// "current / target" green once reached, yellow from the near share on,
// red below; a loss race swaps green and red.
String pointsRace(const char* key, float current, float target, float nearShare, bool loss)
{
    // Starts with the colour for being far from the target. For a win race to 200 with a near
    // share of 0.9, 150 stays red, 190 turns yellow and 200 turns green.
    int colour = loss ? green : red;
    // The target is tested before the near share, because a value that has reached the target
    // passes both tests and would otherwise stay yellow.
    if (current >= target)
        colour = loss ? red : green;
    else if (current >= nearShare * target)
        colour = yellow;
    return L::makeKey(key) + " " + getColorCode(colour) + f::formatDecimal(current, 1) + " / " +
           f::formatDecimal(target, 1) + getColorCode(pop);
}

// 0 without a world; the economic, fear and legend targets all scale with this factor.
float worldPointsFactor()
{
    return gWorld ? gWorld->getSectionMinLevelsMult() : 0.0f;
}

int lowestMonsterLevel()
{
    return gWorld ? gWorld->getMinMonsterLevel() : 0;
}

// A count of threats: red above nine, yellow from one, plain at none.
String threatCount(int n, const char* key)
{
    String text;
    if (n > manyThreats)
        text += getColorCode(red);
    else if (n >= 1)
        text += getColorCode(yellow);
    text += L::makeKey(key, "%d %s", n, pluralEnding(n).c_str());
    // Closes a colour only if one was opened: both coloured cases have n of at least 1, so this
    // condition must change along with them.
    if (n > 0)
        text += getColorCode(pop);
    return text;
}

// Goes from the database entry to the rules' covenant definition and asks the game about that. The
// answer is also false when the entry, the rules or the game is absent.
bool definitionInPlay(const DatabaseEntry* entry)
{
    if (!entry || !gGameRules || !gGameClient)
        return false;
    return gGameClient->isCovenantDefinitionInPlay(gGameRules->findCovenantDefinition(entry));
}

// The entry must not be null; callers test it first.
String colorNameOf(const DatabaseEntry* entry)
{
    return entry->getString("ColorName");
}

// A goal needs both covenants of the pair, so one null entry gives the "none" text. Achieving it
// changes only the colour, not the wording.
String pairBonus(DatabaseEntry* const pair[2], bool achieved, const char* noneKey, const char* key)
{
    if (!pair[0] || !pair[1])
        return L::makeKey(noneKey);
    String text = achieved ? getColorCode(green) : String();
    return text + L::makeKey(key, "%s %s", colorNameOf(pair[0]).c_str(), colorNameOf(pair[1]).c_str());
}

Time gameTime()
{
    return gGameClient ? gGameClient->getGameTime() : Time();
}

String clockText(const Time& time)
{
    return time.toString(true, clockTolerance, 0.0f);
}

String scoreBonus(float multiplier)
{
    // A multiplier of exactly 1 changes nothing and gets its own text. Callers also pass 1.0f when
    // the world or the rules are absent, which leads to the same text.
    return multiplier == 1.0f ? L::makeKey("NoScoreBonus") : f::formatMultiplierPercent(multiplier);
}

} // namespace

// ---- The standard win types ----

String militaryWinProgress(UIWidget&, int, const String&)
{
    // allianceWinProgress and diplomaticWinProgress build on this text, so a change here shows in
    // all three.
    return L::makeKey("WinProgressStart") + destroyedPart();
}

String militaryWinRemaining(UIWidget&, int, const String&)
{
    return L::makeKey("ForMilitaryWin") + countToken(allOthers(), "WinRemainingOneDestroy", "WinRemainingDestroy");
}

String diplomaticWinProgress(UIWidget& widget, int number, const String& text)
{
    // The rank counts from zero, so the top covenant's 0 is shown as 1. The ending is looked up
    // for the shown number, not for the raw one.
    const int rank = powerRank() + 1;
    const String ending = gLocalizationSystem ? gLocalizationSystem->getRankEnding(rank) : String();
    // Each win type extends the one before: destroyed covenants, then alliances, then the rank,
    // with a separator in between.
    return allianceWinProgress(widget, number, text) + L::makeKey("WinProgressSeperator") +
           L::makeKey("WinProgressRank", "%d%s", rank, ending.c_str());
}

String diplomaticWinRemaining(UIWidget&, int, const String&)
{
    String text = L::makeKey("ForDiplomaticWin") + destroyOrAllyPart();
    // Rank 0 is already the top, so nothing about rank remains to be done.
    if (powerRank() != 0)
        text += L::makeKey("WinRemainingRank");
    return text;
}

String allianceWinProgress(UIWidget& widget, int number, const String& text)
{
    return militaryWinProgress(widget, number, text) + L::makeKey("WinProgressSeperator") + alliancePart();
}

String allianceWinRemaining(UIWidget&, int, const String&)
{
    return L::makeKey("ForAllianceWin") + destroyOrAllyPart();
}

// ---- The galaxy game's win conditions ----

String zarvoWinProgressMilitary(UIWidget&, int, const String&)
{
    // Exactly one known race selects the "Last" token; 0 takes the other one, together with its
    // number.
    const int known = knownOthers();
    return allyMostPowerfulLine() + L::makeKey("WinConditionKnownRaces") + " " +
           countToken(known, "WinConditionKnownRacesCountLast", "WinConditionKnownRacesCountNotLast") + "\n" +
           unknownRacesLine("WinConditionUnknownRacesYes", "WinConditionUnknownRacesNo");
}

String zarvoWinProgressDiplomatic(UIWidget&, int, const String&)
{
    // Needed because the pairs below are sorted by the player's index; without a covenant no pair
    // would count as the player's.
    if (!hasPlayerCovenant())
        return String();
    const int own = playerCovenantIndex();
    // Both flags start true and are only cleared by a missing alliance, so they also stay true
    // when no other covenant is alive. The line on more than one race is judged separately.
    bool playerAlliedWithAll = true;
    bool othersAlliedWithEachOther = true;
    for (int i = 0; i < covenantCount(); ++i) {
        const CovenantClient* first = livingCovenant(i);
        if (!first)
            continue;
        // Starting at i + 1 visits each pair once and reads its treaty from the covenant with the
        // lower index. With covenants 0, 1 and 2 the pairs are 0-1, 0-2 and 1-2.
        for (int j = i + 1; j < covenantCount(); ++j) {
            // A destroyed partner is skipped just like an allied one, so dead covenants cannot
            // spoil the condition.
            if (!livingCovenant(j) || first->getTreaty(j) == CovenantTreatyAlliance)
                continue;
            // One missing alliance clears one flag: with the player at index 1, a gap in 1-2
            // counts against the player and a gap in 0-2 against the others.
            if (i == own || j == own)
                playerAlliedWithAll = false;
            else
                othersAlliedWithEachOther = false;
        }
    }
    return L::makeKey("WinConditionAlliedWithEveryone") + " " +
           yesNo(playerAlliedWithAll, "WinConditionAlliedWithEveryoneYes", "WinConditionAlliedWithEveryoneNo") +
           "\n" + L::makeKey("WinConditionEveryonElseAlliedWithEveryone") + " " +
           yesNo(othersAlliedWithEachOther, "WinConditionEveryonElseAlliedWithEveryoneYes",
                 "WinConditionEveryonElseAlliedWithEveryoneNo") +
           "\n" + L::makeKey("WinConditionMoreThanOneRace") + " " +
           yesNo(allOthers() > 1, "WinConditionMoreThanOneRaceYes", "WinConditionMoreThanOneRaceNo") + "\n" +
           unknownRacesLine("WinConditionUnknownRacesYes", "WinConditionUnknownRacesNo");
}

String zarvoWinProgressEconomic(UIWidget&, int, const String&)
{
    // The economic target depends on the lowest monster level as well as the world factor; fear
    // and legend use the factor alone.
    const float target =
        gGameRules ? gGameRules->getEconomicPointsNeeded(worldPointsFactor(), lowestMonsterLevel()) : 0.0f;
    // The value turns yellow from nine tenths of the target, as in the other two win races.
    return pointsRace("WinConditionEconomicPoints", gGameClient ? gGameClient->economicPoints : 0.0f, target,
                      0.9f, false);
}

String zarvoWinProgressFear(UIWidget&, int, const String&)
{
    const float target = gGameRules ? gGameRules->getFearPointsNeeded(worldPointsFactor()) : 0.0f;
    return pointsRace("WinConditionFearPoints", gGameClient ? gGameClient->fearPoints : 0.0f, target, 0.9f, false);
}

String zarvoWinProgressLegend(UIWidget&, int, const String&)
{
    const float target = gGameRules ? gGameRules->getLegendPointsNeeded(worldPointsFactor()) : 0.0f;
    return pointsRace("WinConditionLegendPoints", gGameClient ? gGameClient->legendPoints : 0.0f, target, 0.9f,
                      false);
}

String zarvoWinProgressLegendDesc(UIWidget&, int, const String&)
{
    const PlayerClient* player = localPlayer();
    if (!player || !gGameRules || !gWorld)
        return String();
    // Integer division drops the half: levels 3 to 8 give 11 / 2 = 5, and the chest bonus is added
    // after that.
    const int monsterLevel =
        (gWorld->getMinMonsterLevel() + gWorld->getMaxMonsterLevel()) / 2 + gGameRules->rewardChestLevelBonus;
    const float percent = gGameRules->getLevelDifferenceXpPercent(player->getStat(StatLevel), monsterLevel, true);
    // Rounded down, so the text does not promise more than the product: 1.25 times 50 would give
    // 62.5 and show 62.
    const int value = static_cast<int>(std::floor(percent * gGameRules->legendWinXpMult));
    return L::makeKey("WinConditionLegendDesc", "%s", L::formatNumber(value).c_str());
}

// ---- Loss conditions ----

String zarvoLoseProgressMilitary(UIWidget&, int, const String&)
{
    const int known = knownOthers();
    // The token for one race is made without a number here, so countToken, which always passes
    // one, does not fit.
    const String count = known == 1 ? L::makeKey("LoseConditionKnownRacesCountLast")
                                    : L::makeKey("LoseConditionKnownRacesCountNotLast", "%d", known);
    // The first two labels are the ones the win screen uses; the count and the last line take the
    // loss wording.
    return allyMostPowerfulLine() + L::makeKey("WinConditionKnownRaces") + " " + count + "\n" +
           unknownRacesLine("LoseConditionUnknownRacesYes", "LoseConditionUnknownRacesNo");
}

String zarvoLoseProgressDiplomatic(UIWidget&, int, const String&)
{
    if (!hasPlayerCovenant())
        return String();
    const int own = playerCovenantIndex();
    // Stays true until a living covenant other than the player's turns out not to be an enemy, so
    // it is also true when no others are left.
    bool warWithAll = true;
    for (int i = 0; i < covenantCount(); ++i) {
        const CovenantClient* covenant = livingCovenant(i);
        // The player's own covenant must be left out, or it would be asked whether it is its own
        // enemy.
        if (covenant && i != own && !covenant->isEnemy(own, false))
            warWithAll = false;
    }
    return L::makeKey("LoseConditionWarWithEveryone") + " " +
           yesNo(warWithAll, "LoseConditionWarWithEveryoneYes", "LoseConditionWarWithEveryoneNo") + "\n" +
           unknownRacesLine("LoseConditionUnknownRacesYes", "LoseConditionUnknownRacesNo");
}

String zarvoLoseProgressEconomic(UIWidget&, int, const String&)
{
    // The threshold is positive while the losing side of economicPoints is negative, so the sign
    // is turned before the race: -30 points against a threshold of 100 show as 30 of 100.
    const float target = gGameRules ? gGameRules->getEconomicLossThreshold(lowestMonsterLevel()) : 0.0f;
    // Warns earlier than the win races, from half of the threshold, with the colours swapped: at a
    // threshold of 100, 49 is green, 50 yellow and 100 red.
    return pointsRace("LoseConditionEconomicPoints", gGameClient ? -gGameClient->economicPoints : 0.0f, target,
                      0.5f, true);
}

String zarvoLoseProgressAncients(UIWidget&, int, const String&)
{
    return threatCount(gGameClient ? gGameClient->countAncientThings() : 0, "LoseConditionAncientsCount");
}

String zarvoLoseProgressBountyHunters(UIWidget&, int, const String&)
{
    // Quests that follow the player are counted as threats, with the same colour steps as the
    // ancients.
    return threatCount(gGameClient ? gGameClient->countFollowingQuests() : 0, "LoseConditionBountyHuntersCount");
}

String zarvoLoseProgressLeadershipQuests(UIWidget&, int, const String&)
{
    // Other flags than in potentialLeadershipQuestText, so this count can differ from the one that
    // decides on the offer there.
    const int n = gGameClient ? gGameClient->countLeadershipQuests(false, true, false) : 0;
    String text = n > 0 ? getColorCode(yellow) : String();
    const QuestClient* urgent = gGameClient ? gGameClient->getMostUrgentLeadershipQuest() : nullptr;
    // The wording depends on whether an urgent quest was found, not on n, because the two come
    // from separate calls. The time is added only when there is a quest to take it from.
    if (urgent) {
        const String left = formatSeconds(urgent->getTimeLeft(gameTime()), true, clockTolerance, 0.0f);
        text += L::makeKey("LoseConditionLeadershipQuestsWithTime", "%d %s %s", n, pluralEnding(n).c_str(),
                           left.c_str());
    } else {
        text += L::makeKey("LoseConditionLeadershipQuests", "%d %s", n, pluralEnding(n).c_str());
    }
    // Matches the yellow opened above under the same condition; the two have to change together.
    if (n > 0)
        text += getColorCode(pop);
    return text;
}

// ---- The world's win bonuses ----

String zarvoWinBonusKeepAlive(UIWidget&, int, const String&)
{
    const DatabaseEntry* keep = gGameClient ? gGameClient->winBonusKeepAlive : nullptr;
    if (!keep)
        return L::makeKey("WinBonusKeepCovenantAliveNone");
    String text;
    // Being out of play is tested first, so a lost covenant shows red even after a win. While it
    // is in play and the game is not won, the text has no colour. A non-null entry proves that
    // gGameClient is set.
    if (!definitionInPlay(keep))
        text = getColorCode(red);
    else if (gGameClient->won)
        text = getColorCode(green);
    return text + L::makeKey("WinBonusKeepCovenantAlive", "%s", colorNameOf(keep).c_str());
}

String zarvoWinBonusDestroy(UIWidget&, int, const String&)
{
    const DatabaseEntry* destroy = gGameClient ? gGameClient->winBonusDestroy : nullptr;
    if (!destroy)
        return L::makeKey("WinBonusDestroyCovenantNone");
    // The reverse of the keep-alive goal: the covenant no longer being in play is the success, so
    // that is what turns the text green.
    const String text = definitionInPlay(destroy) ? String() : getColorCode(green);
    return text + L::makeKey("WinBonusDestroyCovenant", "%s", colorNameOf(destroy).c_str());
}

String zarvoBonusBuildAlliance(UIWidget&, int, const String&)
{
    // Has to come before pairBonus, whose arguments are read from the game client's fields.
    if (!gGameClient)
        return L::makeKey("ZarvoBonusBuildAllianceNone");
    return pairBonus(gGameClient->winBonusAlliance, gGameClient->winBonusAllianceAchieved,
                     "ZarvoBonusBuildAllianceNone", "WinBonusBuildAlliance");
}

String zarvoBonusStartWar(UIWidget&, int, const String&)
{
    if (!gGameClient)
        return L::makeKey("ZarvoBonusStartWarNone");
    return pairBonus(gGameClient->winBonusWar, gGameClient->winBonusWarAchieved, "ZarvoBonusStartWarNone",
                     "WinBonusStartWar");
}

// ---- Game time ----

String gameTimeText(UIWidget&, int, const String&)
{
    return clockText(gameTime());
}

String loseTime(UIWidget&, int, const String&)
{
    // Without a game this formats 0 seconds, so the text is a clock reading and not empty.
    return formatSeconds(gGameClient ? gGameClient->losingTimeLeft : 0.0f, true, clockTolerance, 0.0f);
}

String coloredGameTime(UIWidget&, int, const String&)
{
    const Time now = gameTime();
    // Grey covers both a time past the good limit and a missing world.
    int colour = grey;
    // The better rating is tested first, so a time that meets both limits is green and not yellow.
    if (gWorld && gWorld->isWithinGreatTime(now))
        colour = green;
    else if (gWorld && gWorld->isWithinGoodTime(now))
        colour = yellow;
    return getColorCode(colour) + clockText(now);
}

String worldTimes(UIWidget&, int, const String&)
{
    return gWorld ? gWorld->getTimeText(gameTime()) : String();
}

// ---- The end of the game and of an adventure ----

String wonGameText(UIWidget&, int, const String&)
{
    return gGameClient ? gGameClient->serverReports().getWonGameText() : String();
}

String lostGameText(UIWidget&, int, const String&)
{
    return gGameClient ? gGameClient->frame.lostGameText : String();
}

String adventureEpilog(UIWidget&, int, const String&)
{
    return gWorld ? gWorld->epilogText : String();
}

String timeScoreBonus(UIWidget&, int, const String&)
{
    // The fallback of 1 makes scoreBonus answer "NoScoreBonus" when there is no world.
    return scoreBonus(gWorld ? gWorld->getTimeScoreMult(gameTime()) : 1.0f);
}

String deathsScoreBonus(UIWidget&, int, const String&)
{
    const PlayerClient* player = localPlayer();
    if (!player)
        return String();
    // Deaths are a fun stat of the live player, so no player gives empty text, while missing rules
    // give the no-bonus text.
    const int deaths = player->funStats.get(CharacterFunStatDeaths);
    return scoreBonus(gGameRules ? gGameRules->getDeathScoreMult(deaths) : 1.0f);
}

String killAllMonstersScoreBonus(UIWidget&, int, const String&)
{
    const PlayerClient* player = localPlayer();
    if (!player)
        return String();
    // The server marks this value when the world was cleared at the win.
    if (player->funStats.get(CharacterFunStatDestroyedByMonsters) == 0 || !gGameRules)
        return L::makeKey("NoScoreBonus");
    return f::formatMultiplierPercent(gGameRules->killAllMonstersScoreMult);
}

String foundAllSecretsScoreBonus(UIWidget&, int, const String&)
{
    const PlayerClient* player = localPlayer();
    if (!player)
        return String();
    // All secrets are needed: 2 found of 3 gives no bonus. In a world without secrets 0 is not
    // below 0, so the bonus is shown.
    if (!gWorld || !gGameRules || player->getStat(StatSecretsFound) < gWorld->numSecrets)
        return L::makeKey("NoScoreBonus");
    return f::formatMultiplierPercent(gGameRules->foundAllSecretsScoreMult);
}

} // namespace text_sources
