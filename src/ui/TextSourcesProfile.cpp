// The text sources of the records screens: the current user's name and
// difficulty, totals and bests over the adventures played, one adventure's
// records, trophy thresholds and counts, the classes that won, unlock
// texts, new unlocks and kills and deaths per monster.
//
// No user profile becomes current in the running program, so these show
// their empty answers there; they read whatever profile a caller sets.
#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
#include "assets/Systems.h"
#include "client/Client.h"
#include "client/Systems.h"
#include "client/game/GameClient.h"
#include "client/game/UserProfile.h"
#include "client/player/PlayerClient.h"
#include "core/Systems.h"
#include "core/UserVarSystem.h"
#include "rules/GameEnums.h"
#include "rules/StatNames.h"
#include "shared/Systems.h"
#include "shared/World.h"
#include "ui/TextSourceRules.h"
#include "ui/UIWidget.h"

namespace text_sources {

namespace {

using L = LocalizationSystem;

// The order from lowest to highest matters, because nextTrophy steps to the following entry. The
// names also build localization keys and database field names such as "GoldTrophyMinScore", so
// changing one here changes which data trophyScores finds.
const char* const trophyNames[] = {"Bronze", "Silver", "Gold"};
// Has to equal the number of entries in trophyNames: nextTrophy takes its bound from it, while
// trophyScores walks the array itself.
constexpr int trophyCount = 3;

// Null without a game client as well as without a current user, so callers test the result before
// reading it. A non-null result also proves that gGameClient is set, which the unlock texts rely
// on.
UserProfile* currentUser()
{
    return gGameClient ? gGameClient->getCurrentUser() : nullptr;
}

// Null when there is no client, no player or a player object of another type; dynamic_cast passes
// a null pointer through, so getPlayer needs no test of its own.
PlayerClient* localPlayer()
{
    return gClient ? dynamic_cast<PlayerClient*>(gClient->getPlayer()) : nullptr;
}

// Without the variable system the result is empty text, the same as for an empty variable.
String userVarText(const String& name)
{
    return gUserVarSystem ? gUserVarSystem->getStringVar(name) : String();
}

// The trophy above this one; "" above gold and for other names.
String nextTrophy(const String& trophy)
{
    // The bound stops one short of the end so that i + 1 stays inside the array. "silver" matches
    // at i = 1 in any letter case and gives "Gold"; "Gold" itself is never compared.
    for (int i = 0; i + 1 < trophyCount; ++i)
        if (trophy.compareNoCase(trophyNames[i]) == 0)
            return trophyNames[i + 1];
    return String();
}

// Stat values and trophy thresholds take the localized number format, while the counts of
// trophies, wins and secrets below are plain "%d".
String whole(int n)
{
    return L::formatNumber(n);
}

// One adventure's value; 0 for an adventure the user never played.
String adventureStat(UIWidget& widget, const String& statName, bool highest, bool character)
{
    // No user gives empty text, which keeps it apart from the "0" of an adventure that was not
    // played.
    const UserProfile* user = currentUser();
    if (!user)
        return String();
    // Character stats and fun stats are numbered by two separate lookups. The same flag has to go
    // on to getAdventureStat, or the number would be read against the wrong set.
    const int stat = character ? characterStatNameToNum(statName) : characterFunStatNameToNum(statName);
    // The widget's user variable names the adventure, because the text parameter of these sources
    // is already taken by the stat name.
    const int record = user->findAdventureIndexByName(widget.getUserVarValue());
    return whole(user->getAdventureStat(record, stat, highest, character));
}

// Sums over the user's adventures, where adventureStat reads one record; the flag again picks both
// the name lookup and the set of stats.
String totalStat(const String& statName, bool character)
{
    const UserProfile* user = currentUser();
    if (!user)
        return String();
    const int stat = character ? characterStatNameToNum(statName) : characterFunStatNameToNum(statName);
    return whole(user->getTotalAdventureStat(stat, true, character));
}

// Works like totalStat, but asks the profile for the best single value instead of the sum.
String bestStat(const String& statName, bool character)
{
    const UserProfile* user = currentUser();
    if (!user)
        return String();
    const int stat = character ? characterStatNameToNum(statName) : characterFunStatNameToNum(statName);
    return whole(user->getBestAdventureStat(stat, true, character));
}

// The monster entry a variable names.
String monsterOfVar(const String& varName)
{
    // One step of indirection: the source's text is the name of a user variable, and that
    // variable's value is the monster entry to count.
    return userVarText(varName);
}

} // namespace

// ---- The user and the totals ----

String userName(UIWidget&, int, const String&)
{
    const UserProfile* user = currentUser();
    return user ? user->name : String();
}

String userDifficulty(UIWidget&, int, const String&)
{
    const UserProfile* user = currentUser();
    if (!user)
        return String();
    // The profile file is outside input: an unknown difficulty shows nothing.
    const String name = worldDifficultyLevelNumToName(user->difficulty);
    // The level name becomes part of a key, so a level called "Hard" would be looked up as
    // "HardDiff". The empty test keeps a bare "Diff" key from being shown.
    return name.empty() ? String() : L::makeKey(name + "Diff");
}

String userTotalScore(UIWidget&, int, const String&)
{
    // The score needs no name lookup, so this passes StatScore directly instead of going through
    // totalStat.
    const UserProfile* user = currentUser();
    return user ? whole(user->getTotalAdventureStat(StatScore, true, true)) : String();
}

String userTotalStat(UIWidget&, int, const String& text)
{
    return totalStat(text, true);
}

String userTotalFunStat(UIWidget&, int, const String& text)
{
    return totalStat(text, false);
}

String userBestStat(UIWidget&, int, const String& text)
{
    return bestStat(text, true);
}

String userBestFunStat(UIWidget&, int, const String& text)
{
    return bestStat(text, false);
}

// ---- One adventure ----

String adventureHighestStat(UIWidget& widget, int, const String& text)
{
    return adventureStat(widget, text, true, true);
}

String adventureLowestStat(UIWidget& widget, int, const String& text)
{
    return adventureStat(widget, text, false, true);
}

String adventureHighestFunStat(UIWidget& widget, int, const String& text)
{
    return adventureStat(widget, text, true, false);
}

String adventureLowestFunStat(UIWidget& widget, int, const String& text)
{
    return adventureStat(widget, text, false, false);
}

String adventureNumSecrets(UIWidget& widget, int, const String&)
{
    const String name = widget.getUserVarValue();
    // A widget that names no adventure means the world being played, whose own count is used. A
    // name the database does not know gives 0, not empty text.
    if (name.empty())
        return formatString("%d", gWorld ? gWorld->numSecrets : 0);
    const DatabaseEntry* entry = gDatabase ? gDatabase->findEntry(name) : nullptr;
    return formatString("%d", entry ? entry->getInt("NumSecrets", 0) : 0);
}

// ---- Trophies and wins ----

String trophyScores(UIWidget& widget, int, const String&)
{
    // The widget's condition text wins over its user variable, so a widget with both set shows the
    // adventure of the condition text.
    const String name =
        !widget.settings.conditionText.empty() ? widget.settings.conditionText : widget.getUserVarValue();
    const DatabaseEntry* entry = gDatabase && !name.empty() ? gDatabase->findEntry(name) : nullptr;
    // An adventure that awards no trophy shows nothing instead of three thresholds of 0.
    if (!entry || !entry->getBool("AwardTrophy"))
        return String();
    String text;
    // For "Gold" this fills the key "ScoreForGoldTrophy" with the field "GoldTrophyMinScore", or 0
    // when the field is absent. The three pieces are joined with no separator added here.
    for (const char* trophy : trophyNames)
        text += L::makeKey(String("ScoreFor") + trophy + "Trophy", "%s",
                           whole(entry->getInt(String(trophy) + "TrophyMinScore", 0)).c_str());
    return text;
}

String numTrophies(UIWidget&, int, const String& text)
{
    const UserProfile* user = currentUser();
    int count = 0;
    if (user) {
        // Worked out once before the loop, since it depends only on the trophy asked for; it is
        // empty for gold.
        const String next = nextTrophy(text);
        for (int i = 0; i < user->getAdventureCount(); ++i)
            count += user->hasTrophy(i, text, next) ? 1 : 0;
    }
    // With no user this shows "0", unlike the stat texts above, which go empty.
    return formatString("%d", count);
}

String numAdventuresClassWon(UIWidget&, int, const String&)
{
    const UserProfile* user = currentUser();
    int count = 0;
    if (user) {
        // The class to look for comes from the "PlayerClass" variable, read once so that all
        // adventures are compared with the same name.
        const String className = userVarText("PlayerClass");
        for (int i = 0; i < user->getAdventureCount(); ++i)
            count += user->adventureHasClass(i, className) ? 1 : 0;
    }
    return formatString("%d", count);
}

// ---- Unlocks ----

String unlockText(UIWidget& widget, int, const String&)
{
    String text;
    // Testing the user also covers gGameClient, since currentUser returns null without it. The
    // description is written into text, which stays empty when there is no user.
    if (currentUser())
        gGameClient->getUnlockDescription(widget.settings.unlockName, false, text);
    return text;
}

// Differs from unlockText only in the flag given to getUnlockDescription.
String unlockTextSimple(UIWidget& widget, int, const String&)
{
    String text;
    if (currentUser())
        gGameClient->getUnlockDescription(widget.settings.unlockName, true, text);
    return text;
}

String newUnlocks(UIWidget&, int, const String&)
{
    String text;
    if (const UserProfile* user = currentUser())
        user->getNewUnlocksText(text);
    return text;
}

// ---- Monster kills and deaths ----

String userMonsterStatKills(UIWidget&, int, const String& text)
{
    const UserProfile* user = currentUser();
    return user ? whole(user->getKillCount(monsterOfVar(text))) : String();
}

String userMonsterStatDeaths(UIWidget&, int, const String& text)
{
    const UserProfile* user = currentUser();
    return user ? whole(user->getDeathCount(monsterOfVar(text))) : String();
}

// Reads the live player instead of the profile, so it can answer while no user is current.
String playerMonsterStatKills(UIWidget&, int, const String& text)
{
    const PlayerClient* player = localPlayer();
    return player ? whole(player->getKillCount(monsterOfVar(text))) : String();
}

String playerMonsterStatDeaths(UIWidget&, int, const String& text)
{
    const PlayerClient* player = localPlayer();
    return player ? whole(player->getDeathCount(monsterOfVar(text))) : String();
}

} // namespace text_sources
