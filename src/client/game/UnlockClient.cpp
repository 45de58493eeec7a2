/*
 * Tests an unlock's conditions and records its name once they hold. processDatabaseEntry fills the
 * fields from a database entry, and checkUnlockNames later marks the needed names that nothing
 * carries. From then on check can run at any time: it walks conditionRows through areConditionsMet
 * and calls unlock if no row objects. The useUser flag picks the store in which names are looked
 * up and recorded and statistics measured: the current user profile, or gSavedPlayerStats.
 * getDescription shows the number the statistic test compares, since both call getStatValue.
 */
#include "client/game/UnlockClient.h"

#include <vector>

#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
#include "client/game/GameClient.h"
#include "client/game/InterfaceSounds.h"
#include "client/game/SavedPlayerStats.h"
#include "client/game/UserProfile.h"
#include "client/player/PlayerClient.h"
#include "core/LogSystem.h"
#include "core/Money.h"
#include "rules/GameEnums.h"
#include "rules/StatOtherIndexNames.h"
#include "rules/StatNames.h"

namespace unlock_client {
namespace {

bool equalNoCase(const String& a, const String& b)
{
    return a.size() == b.size() && a.compareNoCase(b) == 0;
}

// The statistic's number in its table, -1 when the table has no such name.
int findStatistic(const String& statName, bool other, bool normal)
{
    // The "other" table wins over the normal one, and the fun table is searched when neither flag
    // is set. An index means nothing without these flags, so code that uses it has to choose its
    // store by them as well.
    if (other) {
        for (int i = 0; i < StatOtherIndexCount; ++i)
            if (equalNoCase(statOtherIndexNumToName(i), statName))
                return i;
        return -1;
    }
    const int count = normal ? static_cast<int>(StatNum) : static_cast<int>(CharacterFunStatCount);
    for (int i = 0; i < count; ++i)
        if (equalNoCase(normal ? characterStatNumToName(i, false) : characterFunStatNumToName(i, false), statName))
            return i;
    return -1;
}

bool compare(int measured, int compareFunction, int value)
{
    // The measured value stands on the left: with CompareGreaterEqual, a measured 10 against a
    // wanted 10 holds, while CompareGreater needs 11.
    switch (compareFunction) {
    case CompareGreater:
        return measured > value;
    case CompareGreaterEqual:
        return measured >= value;
    case CompareEqual:
        return measured == value;
    case CompareLess:
        return measured < value;
    case CompareLessEqual:
        return measured <= value;
    // A number that is none of the five comparisons fails the condition rather than letting it
    // pass.
    default:
        return false;
    }
}

std::vector<Info> officialAdventures()
{
    std::vector<Info> list;
    if (gGameClient)
        gGameClient->listAdventureNames(list, true, false, false);
    return list;
}

std::vector<Info> officialClasses()
{
    std::vector<Info> list;
    if (gGameClient)
        gGameClient->listClassNames(list, true, false, false, false);
    return list;
}

// Some recorded adventure lists every official class.
bool someAdventureHasAllClasses(const UserProfile* profile)
{
    if (!profile)
        return false;
    // One single adventure has to list all the classes. If one adventure was won with class A and
    // another with class B, this is false although everyClassHasWon is true for the same profile.
    const std::vector<Info> classes = officialClasses();
    for (int i = 0; i < profile->getAdventureCount(); ++i) {
        bool all = true;
        for (const Info& cls : classes)
            all = all && profile->adventureHasClass(i, cls.value);
        if (all)
            return true;
    }
    return false;
}

// Every official class is listed by some recorded adventure.
bool everyClassHasWon(const UserProfile* profile)
{
    for (const Info& cls : officialClasses()) {
        // The search for a class stops at the first adventure that lists it. Without a profile the
        // inner loop never runs, so the first official class already gives false.
        bool won = false;
        for (int i = 0; profile && !won && i < profile->getAdventureCount(); ++i)
            won = profile->adventureHasClass(i, cls.value);
        if (!won)
            return false;
    }
    return true;
}

// Compares each recorded adventure's trophy band with the wanted answer and stops at the first
// mismatch. With wanted false the meaning turns round: no recorded adventure may lie in the band.
bool everyAdventureHas(const UserProfile* profile, const char* trophy, const char* next, bool wanted)
{
    for (int i = 0; profile && i < profile->getAdventureCount(); ++i)
        if (profile->hasTrophy(i, trophy, next) != wanted)
            return false;
    return true;
}

bool inPlayerRecords(const String& entryName)
{
    const PlayerClient* player = PlayerClient::getLocal();
    if (!player || !gDatabase)
        return false;
    const DatabaseEntry* entry = gDatabase->findEntry(entryName);
    // Either record is enough: the local character has killed this kind or been killed by it. The
    // records are searched by entry id, so the name has to resolve to a database entry first.
    return entry && (player->findDeathData(entry->getId()) != -1 || player->findKillData(entry->getId()) != -1);
}

// One condition kind: the keys it is read from, the store it reads and its
// test. A condition whose keys are unset holds.
struct ConditionRow {
    const char* keys;
    const char* store;
    // A plain function pointer, so a row's lambda cannot capture anything and works from these two
    // arguments alone. The profile may be null, and a row that reads it has to allow for that.
    bool (*holds)(const UnlockClient& unlock, const UserProfile* profile);
};

// The rows are joined by "and", and areConditionsMet stops at the first that fails. The UseUser
// row stands first, so when useUser is set the later rows are reached only with a profile present.
// A new condition needs a field in UnlockFields, its reading in processDatabaseEntry and a row
// here that returns true while the field is unset.
const ConditionRow conditionRows[] = {
    {"UseUser", "the current profile",
     [](const UnlockClient& u, const UserProfile* profile) { return !u.useUser || profile; }},
    {"PlayerUnlockName", "the local character's kill and death records",
     [](const UnlockClient& u, const UserProfile*) {
         return u.playerUnlockName.empty() || inPlayerRecords(u.playerUnlockName);
     }},
    {"TotalScore", "the current profile",
     [](const UnlockClient& u, const UserProfile* profile) {
         // The score is the sum of the highest scores of all recorded adventures, so 3000 in one
         // and 2500 in another meet a TotalScore of 5000. No profile counts as 0. This reads the
         // profile whether or not useUser is set.
         return u.totalScore <= 0 || (profile ? profile->getTotalAdventureStat(StatScore, true, true) : 0) >= u.totalScore;
     }},
    {"AdventuresWon", "the current profile",
     [](const UnlockClient& u, const UserProfile* profile) {
         return u.adventuresWon <= 0 || (profile ? profile->getAdventureCount() : 0) >= u.adventuresWon;
     }},
    {"WonAllAdventures", "the current profile",
     [](const UnlockClient& u, const UserProfile* profile) {
         // Comparing counts is enough because UserProfile::updateAdventureWon records official
         // adventures alone, and each of them once however often it is won.
         return !u.wonAllAdventures ||
                (profile ? profile->getAdventureCount() : 0) >= static_cast<int>(officialAdventures().size());
     }},
    {"AtLeastSilverTrophies", "the current profile",
     [](const UnlockClient& u, const UserProfile* profile) {
         // An adventure whose highest score lies from the Bronze threshold to just below the
         // Silver one fails this test.
         return !u.atLeastSilverTrophies || everyAdventureHas(profile, "Bronze", "Silver", false);
     }},
    {"AllGoldTrophies", "the current profile",
     [](const UnlockClient& u, const UserProfile* profile) {
         return !u.allGoldTrophies || everyAdventureHas(profile, "Gold", "", true);
     }},
    {"WonAdventureWithAllChars", "the current profile",
     [](const UnlockClient& u, const UserProfile* profile) {
         return !u.wonAdventureWithAllChars || someAdventureHasAllClasses(profile);
     }},
    {"WonWithAllChars", "the current profile",
     [](const UnlockClient& u, const UserProfile* profile) { return !u.wonWithAllChars || everyClassHasWon(profile); }},
    {"StatName StatValue StatCompareFunction StatNormal StatOther StatUseMax StatTotal",
     "the current profile or the all-time statistics",
     [](const UnlockClient& u, const UserProfile* profile) {
         // An index of -1 has two meanings, which unknownStat tells apart: no StatName was given,
         // so the condition holds, or the name was not found, so it fails.
         if (u.statIndex == -1 && !u.unknownStat)
             return true;
         // An unknown class matters for the all-time statistics alone, because getStatValue does
         // not use checkClass when it reads the profile.
         if (u.unknownStat || (u.unknownClass && !u.useUser))
             return false;
         // Without a recorded adventure getStatValue would give 0 or -1, and a "less than 10"
         // condition would then hold for a player who has won nothing.
         if (u.useUser && (!profile || profile->getAdventureCount() == 0))
             return false;
         String holder;
         return compare(u.getStatValue(holder), u.statCompare, u.statValue);
     }},
    {"RequiresUnlock", "the unlocked names",
     [](const UnlockClient& u, const UserProfile*) {
         if (u.unknownRequiredUnlock)
             return false;
         for (const String& required : u.requiresUnlock)
             if (!u.isNameUnlocked(required))
                 return false;
         return true;
     }},
    {"AtLeastOneUnlock", "the unlocked names",
     [](const UnlockClient& u, const UserProfile*) {
         // Emptiness is tested on the list as the entry gave it, not on the known names. If all
         // its names are unknown, the known list is empty and the condition fails instead of
         // passing as unset.
         if (u.atLeastOneUnlock.empty())
             return true;
         for (const String& one : u.knownAtLeastOneUnlock)
             if (u.isNameUnlocked(one))
                 return true;
         return false;
     }},
    {"CheckFlag CheckClass", "the all-time statistics",
     [](const UnlockClient& u, const UserProfile*) {
         if (u.checkFlags.empty())
             return true;
         // A null checkClass with unknownClass false means that no class was resolved or asked
         // for, and it is passed on as it is. The class is tested here only together with flags.
         return !u.unknownClass && gSavedPlayerStats && gSavedPlayerStats->hasSavedPlayerWithFlags(u.checkFlags, u.checkClass);
     }},
};

} // namespace
} // namespace unlock_client

using namespace unlock_client;

UserProfile* getCurrentUserProfile()
{
    return gGameClient ? gGameClient->getCurrentUser() : nullptr;
}

void UnlockClient::processDatabaseEntry(DatabaseEntry* entry)
{
    // The fields alone start over: the base keeps the entry.
    static_cast<UnlockFields&>(*this) = UnlockFields();
    if (!entry)
        return;
    name = entry->getString("UnlockName");
    description = entry->getString("UnlockDesc");
    useUser = entry->getBool("UseUser");
    totalScore = entry->getInt("TotalScore", 0);
    adventuresWon = entry->getInt("AdventuresWon", 0);
    wonAllAdventures = entry->getBool("WonAllAdventures");
    atLeastSilverTrophies = entry->getBool("AtLeastSilverTrophies");
    allGoldTrophies = entry->getBool("AllGoldTrophies");
    wonAdventureWithAllChars = entry->getBool("WonAdventureWithAllChars");
    wonWithAllChars = entry->getBool("WonWithAllChars");
    entry->getStringList("RequiresUnlock", requiresUnlock);
    entry->getStringList("AtLeastOneUnlock", atLeastOneUnlock);
    // Until checkUnlockNames has run, all the names count as known.
    knownAtLeastOneUnlock = atLeastOneUnlock;
    const String statName = entry->getString("StatName");
    // The other Stat keys are read only when a StatName is given. Otherwise statIndex keeps its
    // -1, which the rest of the code takes as "no statistic".
    if (!statName.empty()) {
        statValue = entry->getInt("StatValue", 0);
        statCompare = gCompareFunctionNames.nameToNum(entry->getString("StatCompareFunction"));
        statNormal = entry->getBool("StatNormal");
        statOther = entry->getBool("StatOther");
        statUseMax = entry->getBool("StatUseMax");
        statTotal = entry->getBool("StatTotal");
        // Has to follow the reading of statOther and statNormal, which choose the table to search.
        statIndex = findStatistic(statName, statOther, statNormal);
        if (statIndex == -1) {
            unknownStat = true;
            logDeveloper(formatString("Unlock %s names the statistic %s, which does not exist: its statistic "
                                      "condition never holds\n",
                                      entry->getName().c_str(), statName.c_str()));
        }
    }
    entry->getIntList("CheckFlag", checkFlags);
    const String className = entry->getString("CheckClass");
    // Without a database the class cannot be looked up, so checkClass stays null and the class is
    // not marked unknown.
    if (!className.empty() && gDatabase) {
        checkClass = gDatabase->findEntry(className, String(), DbTypeClass);
        if (!checkClass) {
            unknownClass = true;
            logDeveloper(formatString("Unlock %s names the class %s, which does not exist: its conditions on "
                                      "past characters never hold\n",
                                      entry->getName().c_str(), className.c_str()));
        }
    }
    playerUnlockName = entry->getString("PlayerUnlockName");
}

void UnlockClient::checkUnlockNames(const Array<String>& knownNames)
{
    auto known = [&](const String& unlockName) {
        for (const String& other : knownNames)
            if (equalNoCase(other, unlockName))
                return true;
        return gDatabase && gDatabase->findEntry(unlockName) != nullptr;
    };
    auto report = [&](const String& unlockName) {
        logDeveloper(formatString("Unlock %s needs the unlock %s, which does not exist\n", name.c_str(),
                                  unlockName.c_str()));
    };
    for (const String& required : requiresUnlock)
        if (!known(required)) {
            // This mark is only set here, never cleared. processDatabaseEntry resets it along with
            // the other fields.
            unknownRequiredUnlock = true;
            report(required);
        }
    // Rebuilt from the entry's own list, so a second run with more known names can bring a name
    // back.
    knownAtLeastOneUnlock.clear();
    for (const String& one : atLeastOneUnlock) {
        if (known(one))
            knownAtLeastOneUnlock.push_back(one);
        else
            report(one);
    }
}

bool UnlockClient::isNameUnlocked(const String& unlockName) const
{
    if (useUser) {
        const UserProfile* profile = getCurrentUserProfile();
        return profile && profile->isUnlocked(unlockName);
    }
    return gSavedPlayerStats && gSavedPlayerStats->hasUnlockedName(unlockName);
}

// Gives one number from one of four measures: the profile's total or best adventure, or the total
// or best of past characters. Class and flag filters apply to the last alone. A missing store
// gives 0.
int UnlockClient::getStatValue(String& holder) const
{
    holder.clear();
    if (useUser) {
        const UserProfile* profile = getCurrentUserProfile();
        if (!profile)
            return 0;
        if (statTotal)
            return profile->getTotalAdventureStat(statIndex, statUseMax, statNormal);
        return profile->getBestAdventureStat(statIndex, statUseMax, statNormal);
    }
    // Tests statOther before statNormal, as findStatistic does, so the index is used with the kind
    // of table it was found in.
    const int kind = statOther ? StatTypeGlobalOther : (statNormal ? StatTypeGlobalNormal : StatTypeGlobalFun);
    if (statTotal)
        return gSavedPlayerStats ? gSavedPlayerStats->getSavedPlayerStatTotal(kind, statIndex) : 0;
    int value = 0;
    // The dash and the 0 stand as the result when there is no statistics store to search.
    holder = "-";
    if (gSavedPlayerStats)
        gSavedPlayerStats->findBestSavedPlayerStat(kind, statIndex, checkClass, &checkFlags, holder, value);
    return value;
}

bool UnlockClient::areConditionsMet() const
{
    const UserProfile* profile = getCurrentUserProfile();
    for (const ConditionRow& row : conditionRows)
        if (!row.holds(*this, profile))
            return false;
    return true;
}

void UnlockClient::unlock()
{
    // A profile unlock makes no sound and shows no message here. addUnlock skips a name already
    // held and puts a new one on the profile's list of new unlocks.
    if (useUser) {
        if (UserProfile* profile = getCurrentUserProfile())
            profile->addUnlock(name);
        return;
    }
    // check may run again while the conditions still hold, so a name already recorded has to stop
    // here or it would be announced each time.
    if (isNameUnlocked(name) || !gSavedPlayerStats)
        return;
    // Recorded before the game client is tested, so the unlock counts even when nobody can be told
    // of it.
    gSavedPlayerStats->addUnlockedName(name);
    if (!gGameClient)
        return;
    gGameClient->playInterfaceSound(InterfaceSounds::achievementKind, -1, -1);
    gGameClient->showMessage(3, LocalizationSystem::makeKey("XAchievementUnlocked", "$$%s$$", name.c_str()), false,
                             true, 0, -1, -1);
}

void UnlockClient::check()
{
    if (areConditionsMet())
        unlock();
}

bool UnlockClient::writesMoney() const
{
    // An index is compared only within its own table, since the same number can stand for
    // different statistics in different tables.
    if (statNormal)
        return statIndex == StatMoney;
    if (statOther)
        return statIndex == StatOtherIndexEquipmentWorth;
    return statIndex == CharacterFunStatGoldFound;
}

void UnlockClient::getDescription(bool noTitle, String& text) const
{
    // With a title the caller's text is replaced. Without one, everything below is appended to
    // what the caller already had.
    if (!noTitle)
        text = "$$" + name + "$$\n";
    const bool hasStat = statIndex != -1;
    // One goal is shown though several may be set: the score comes first, then the adventures won,
    // then the statistic's value. With TotalScore 5000 and AdventuresWon 3 the text shows 5000.
    const int goal = totalScore > 0 ? totalScore : (adventuresWon > 0 ? adventuresWon : (hasStat ? statValue : 0));
    const bool money = hasStat && writesMoney();
    auto written = [money](int value) {
        return money ? formatMoney(value) : LocalizationSystem::formatNumber(value);
    };
    String current;
    String holder;
    if (hasStat)
        current = written(getStatValue(holder));
    // The description takes three values in this order: the goal, the current value and the
    // holder. The last two are empty when the unlock measures no statistic.
    text += LocalizationSystem::makeKey(description, "%s %s %s", written(goal).c_str(), current.c_str(),
                                        holder.c_str());
    text += "\n";
    text += isUnlocked() ? "$$AchievementUnlocked$$" : "$$AchievementLocked$$";
}
