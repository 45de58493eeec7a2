/*
 * Holds a player's profile across characters: unlocked names, skill levels and points, kill and
 * death counts, and a record for each official adventure won. A file is parsed into a temporary
 * profile and taken over only if it is whole; one that is refused is remembered by path, and save
 * then will not write over it. updateAdventureWon merges the local character's statistics into the
 * adventure's record and pays skill points for a better trophy, which raiseSkill spends. Trophies
 * are not stored but worked out from the highest score and the thresholds in the adventure's
 * entry. The database has to be loaded before a profile is read, or its adventures, kills and
 * deaths are dropped as unknown.
 */
#include "client/game/UserProfile.h"

#include <algorithm>
#include <cstdint>
#include <set>

#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
#include "client/player/PlayerClient.h"
#include "client/player/PlayerRecords.h"
#include "client/skills/SkillClient.h"
#include "core/CommandSystem.h"
#include "core/FileSystem.h"
#include "core/LogSystem.h"
#include "core/UserVarSystem.h"
#include "rules/CharacterClass.h"
#include "rules/GameRules.h"
#include "rules/StatNames.h"
#include "shared/World.h"

namespace user_profile {
namespace {

// The least one adventure record takes: its name's 0 byte, four block
// counts and the class count.
const int adventureLeastBytes = 1 + 4 * 4 + 4;
// One kill or death record takes at least its name's 0 byte and a 32-bit count, so 5 bytes.
const int recordLeastBytes = 1 + 4;
const char* const trophyKeySuffix = "TrophyMinScore";

// One set shared by all profiles and kept until forgetRefusedFiles or the end of the program. load
// fills it and save asks it.
std::set<String>& refusedFiles()
{
    static std::set<String> files;
    return files;
}

// Reads a list's length and checks it against the bytes left, so a damaged count cannot start a
// huge loop. With 5 bytes per record and 40 bytes left, a count of 8 passes and 9 fails. A bad
// count also marks the data as failed, which later checks see.
bool readCount(PackedData& data, int leastBytes, int& count)
{
    count = data.readInt(32);
    // The product is taken in 64 bits because a large count times its least size would overflow an
    // int.
    if (data.hasFailed() || count < 0 ||
        static_cast<int64_t>(count) * leastBytes > static_cast<int64_t>(data.getRemainingSize())) {
        data.markFailed();
        return false;
    }
    return true;
}

bool readStringList(PackedData& data, Array<String>& out)
{
    int count = 0;
    if (!readCount(data, 1, count))
        return false;
    out.clear();
    for (int i = 0; i < count; ++i)
        out.push_back(data.readString());
    // The loop does not test each string, so a list cut short is noticed here, and out may by then
    // hold useless entries. Callers have to drop it on false.
    return !data.hasFailed();
}

void writeStringList(PackedData& data, const Array<String>& list)
{
    data.writeInt(static_cast<int>(list.size()), 32);
    for (const String& text : list)
        data.writeString(text);
}

bool equalNoCase(const String& a, const String& b)
{
    return a.size() == b.size() && a.compareNoCase(b) == 0;
}

bool listHoldsNoCase(const Array<String>& list, const String& name)
{
    for (const String& entry : list)
        if (equalNoCase(entry, name))
            return true;
    return false;
}

// An empty name or a missing database gives null, the same answer as an unknown name. The file
// code relies on this: entries written with an empty name are dropped when read back.
DatabaseEntry* findEntry(const String& name, DatabaseEntryType startType = DbTypeNone)
{
    return gDatabase && !name.empty() ? gDatabase->findEntry(name, String(), startType) : nullptr;
}

String entryName(int id)
{
    const DatabaseEntry* entry = gDatabase ? gDatabase->getEntry(id) : nullptr;
    return entry ? entry->getName() : String();
}

// A missing key, an unnamed trophy and a null adventure all give 0, which hasTrophy takes as "no
// limit".
int threshold(const DatabaseEntry* adventure, const String& trophy)
{
    return adventure && !trophy.empty() ? adventure->getInt(trophy + trophyKeySuffix, 0) : 0;
}

// The id a kill or death is counted under: the monster type's archetype
// when it has one.
int countedId(int databaseId)
{
    const DatabaseEntry* archetype = gGameRules ? gGameRules->findArchetypeEntryOfMonsterType(databaseId) : nullptr;
    return archetype ? archetype->getId() : databaseId;
}

// Monster types with the same archetype share one record: a kill of each of two such types leaves
// a single record with count 2. The first kill or death of a kind adds its record.
template <class Record> void countRecord(Array<std::unique_ptr<Record>>& records, int databaseId)
{
    const int id = countedId(databaseId);
    for (std::unique_ptr<Record>& record : records)
        if (record->entryId == id) {
            ++record->count;
            return;
        }
    auto record = std::make_unique<Record>();
    record->entryId = id;
    record->count = 1;
    records.push_back(std::move(record));
}

template <class Record> int countOf(const Array<std::unique_ptr<Record>>& records, const String& name)
{
    const DatabaseEntry* entry = findEntry(name);
    if (!entry)
        return 0;
    // The named entry's own id is compared, without going through countedId. Kills that were
    // counted under an archetype are therefore found by the archetype's name.
    for (const std::unique_ptr<Record>& record : records)
        if (record->entryId == entry->getId())
            return record->count;
    return 0;
}

// The file holds names, and ids are looked up anew in the loaded database. Returns false only for
// damaged data, not for unknown names.
template <class Record> bool readRecords(PackedData& data, Array<std::unique_ptr<Record>>& out)
{
    int count = 0;
    if (!readCount(data, recordLeastBytes, count))
        return false;
    for (int i = 0; i < count; ++i) {
        const String name = data.readString();
        const int value = data.readInt(32);
        if (data.hasFailed())
            return false;
        // An unknown kind is dropped; its data is read all the same.
        const DatabaseEntry* entry = findEntry(name);
        if (!entry)
            continue;
        auto record = std::make_unique<Record>();
        record->entryId = entry->getId();
        record->count = value;
        out.push_back(std::move(record));
    }
    return true;
}

template <class Record> void writeRecords(PackedData& data, const Array<std::unique_ptr<Record>>& records)
{
    data.writeInt(static_cast<int>(records.size()), 32);
    for (const std::unique_ptr<Record>& record : records) {
        // An id without an entry is written with an empty name rather than left out, since the
        // count written above has to match the number of records that follow.
        data.writeString(entryName(record->entryId));
        data.writeInt(record->count, 32);
    }
}

} // namespace
} // namespace user_profile

using namespace user_profile;

AdventureData::AdventureData()
{
    // Sized once here so that the loops in updateAdventureWon can set any index below these
    // counts.
    minStats.setSize(UserProfile::statCount);
    maxStats.setSize(UserProfile::statCount);
    minFunStats.setSize(UserProfile::funStatCount);
    maxFunStats.setSize(UserProfile::funStatCount);
}

UserProfile::UserProfile()
{
    stats.setSize(statCount);
}

UserProfile::~UserProfile() = default;

String UserProfile::getFilePath(const String& name)
{
    return FileSystem::makeFilePath("chars", name, "usr", true);
}

// ---- The file ----

bool UserProfile::read(PackedData& data, String& why, bool& newer)
{
    newer = false;
    data.resetPosition();
    const int version = data.readInt(32);
    if (data.hasFailed()) {
        why = "it is damaged";
        return false;
    }
    // The version is checked before anything else is read, as a newer layout may differ from here
    // on. The newer flag lets load tell such a file from a damaged one.
    if (version > GameRules::saveVersion) {
        newer = true;
        why = formatString("its version %d is newer than this program's", version);
        return false;
    }
    // Everything is read into this temporary, which hides the method's own name inside the
    // function. On any failure the profile itself is unchanged.
    UserProfile read;
    read.name = data.readString();
    read.difficulty = data.readInt(32);
    bool whole = !data.hasFailed() && readStringList(data, read.unlocked) && read.stats.readPackedWithCount(data);
    int adventureCount = 0;
    whole = whole && readCount(data, adventureLeastBytes, adventureCount);
    for (int i = 0; whole && i < adventureCount; ++i) {
        auto adventure = std::make_unique<AdventureData>();
        const String adventureName = data.readString();
        // The whole record is read before its adventure is judged, so the next one starts at the
        // right byte even if this one is dropped.
        whole = !data.hasFailed() && adventure->minStats.readPackedWithCount(data) &&
                adventure->maxStats.readPackedWithCount(data) && adventure->minFunStats.readPackedWithCount(data) &&
                adventure->maxFunStats.readPackedWithCount(data) && readStringList(data, adventure->classes);
        adventure->adventure = findEntry(adventureName, DbTypeAdventure);
        // An adventure this data does not know is dropped.
        if (whole && adventure->adventure)
            read.adventures.push_back(std::move(adventure));
    }
    whole = whole && readRecords(data, read.kills) && readRecords(data, read.deaths);
    // Bytes left over count as failure too, because they show that the layout was not the one read
    // here.
    if (!whole || data.hasFailed() || data.getRemainingSize() != 0) {
        why = whole && !data.hasFailed() ? "bytes follow its end" : "it is damaged";
        return false;
    }
    name = std::move(read.name);
    difficulty = read.difficulty;
    unlocked = std::move(read.unlocked);
    stats = read.stats;
    adventures = std::move(read.adventures);
    kills = std::move(read.kills);
    deaths = std::move(read.deaths);
    return true;
}

// The order and widths have to match read exactly, since the file has no field names. A change to
// the layout needs both methods changed. The list of new unlocks is not written, so it lasts no
// longer than the object.
void UserProfile::write(PackedData& data) const
{
    data.writeInt(GameRules::saveVersion, 32);
    data.writeString(name);
    data.writeInt(difficulty, 32);
    writeStringList(data, unlocked);
    stats.writePackedWithCount(data);
    data.writeInt(static_cast<int>(adventures.size()), 32);
    for (const std::unique_ptr<AdventureData>& adventure : adventures) {
        // A record without an adventure still takes its place under an empty name, which keeps the
        // count above correct. read drops it later.
        data.writeString(adventure->adventure ? adventure->adventure->getName() : String());
        adventure->minStats.writePackedWithCount(data);
        adventure->maxStats.writePackedWithCount(data);
        adventure->minFunStats.writePackedWithCount(data);
        adventure->maxFunStats.writePackedWithCount(data);
        writeStringList(data, adventure->classes);
    }
    writeRecords(data, kills);
    writeRecords(data, deaths);
}

bool UserProfile::load(const String& requested)
{
    // An empty request means the user named by the UserName variable.
    const String wanted = requested.empty() && gUserVarSystem ? gUserVarSystem->getStringVar("UserName") : requested;
    const String path = getFilePath(wanted);
    if (path.empty() || !gFileSystem)
        return false;
    String why;
    // The callback's answer tells the file system what became of the data: taken into this
    // profile, kept because it is newer, or damaged. The reason is left in why for the message
    // below.
    const SavedFileLoad result =
        gFileSystem->loadSavedFile(path, DirWritableUser, [&](PackedData& data, const String&) {
            bool newer = false;
            if (read(data, why, newer))
                return SavedFileCheck::Taken;
            return newer ? SavedFileCheck::Kept : SavedFileCheck::Damaged;
        });
    if (result == SavedFileLoad::Refused) {
        // Remembered before returning, so a later save under the same path cannot replace the
        // player's file with a fresh profile.
        refusedFiles().insert(path);
        logError("The user profile " + path + " cannot be used (" + why +
                 "); it is left as it is and not saved over\n");
    }
    if (result != SavedFileLoad::Loaded)
        return false;
    // The adventures' entries may list unlocks the saved file lacks. Granting them on each load
    // fills the gap, and addUnlock ignores those already held.
    grantAdventureUnlocks();
    return true;
}

bool UserProfile::save() const
{
    // The path comes from the name stored in the profile, not from the name that was passed to
    // load.
    const String path = getFilePath(name);
    if (path.empty() || !gFileSystem)
        return false;
    if (isFileRefused(path)) {
        logPrint("Not saving " + path + ": it was refused when loaded\n");
        return false;
    }
    PackedData data;
    write(data);
    if (!gFileSystem->saveFileSafely(path, DirWritableUser, data.getData(), data.getSize())) {
        logWarning("The user profile " + path + " could not be saved\n");
        return false;
    }
    return true;
}

bool UserProfile::isFileRefused(const String& path)
{
    return refusedFiles().count(path) != 0;
}

void UserProfile::forgetRefusedFiles()
{
    // From here on save may write over files that were refused earlier.
    refusedFiles().clear();
}

// ---- Unlocks ----

void UserProfile::addUnlock(const String& unlockName)
{
    // A name already held is not added to the new unlocks either, so repeated grants do not report
    // it again. This comparison is exact, while isUnlocked ignores case.
    for (const String& entry : unlocked)
        if (entry == unlockName)
            return;
    unlocked.push_back(unlockName);
    newUnlocks.push_back(unlockName);
}

void UserProfile::removeUnlock(const String& unlockName)
{
    for (size_t i = 0; i < unlocked.size(); ++i)
        if (unlocked[i] == unlockName) {
            unlocked.erase(unlocked.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}

bool UserProfile::isUnlocked(const String& unlockName) const
{
    return listHoldsNoCase(unlocked, unlockName);
}

bool UserProfile::hasNewUnlock(const String& unlockName) const
{
    return listHoldsNoCase(newUnlocks, unlockName);
}

bool UserProfile::hasNewUnlockContaining(const String& text) const
{
    for (const String& entry : newUnlocks)
        if (entry.findFirst(text) != -1)
            return true;
    return false;
}

String UserProfile::findLatestUnlockWithPrefix(const String& prefix) const
{
    // Names are appended as they are gained, so walking backwards finds the newest first. The test
    // lowers i before the body uses it: with three names it visits 2, 1 and 0, and with none it
    // ends at once without wrapping round.
    for (size_t i = unlocked.size(); i-- > 0;) {
        const String& entry = unlocked[i];
        // The length is tested first, so the substring is never longer than the entry.
        if (entry.size() >= prefix.size() && equalNoCase(String(entry.substr(0, prefix.size())), prefix))
            return entry;
    }
    return String();
}

void UserProfile::grantAdventureUnlocks()
{
    for (const std::unique_ptr<AdventureData>& adventure : adventures) {
        if (!adventure->adventure)
            continue;
        Array<String> names;
        adventure->adventure->getStringList("UnlockOnWin", names);
        for (const String& unlockName : names)
            addUnlock(unlockName);
    }
}

void UserProfile::getNewUnlocksText(String& text) const
{
    using L = LocalizationSystem;
    if (newUnlocks.empty()) {
        text += "$$NoNewUnlocks$$\n";
        return;
    }
    for (const String& unlockName : newUnlocks) {
        const DatabaseEntry* entry = findEntry(unlockName, DbTypeUnlock);
        // A name without an entry of its own is tried once more with "Unlock" in front, so "Foo"
        // can find the entry "UnlockFoo".
        if (!entry)
            entry = findEntry("Unlock" + unlockName, DbTypeUnlock);
        if (!entry || !gDatabase)
            continue;
        switch (gDatabase->getEntryType(entry)) {
        case DbTypeMonsterArchetype:
            text += L::makeKey("BeastiaryEntryUnlock", "%s", entry->getString("ArchetypeName").c_str()) + "\n";
            break;
        case DbTypeAdventure:
            text += L::makeKey("NextAdventureUnlock", "%s", entry->getString("Name").c_str()) + "\n";
            break;
        case DbTypeClass:
            text += L::makeKey("ClassUnlock", "%s %s", entry->getString("PlayerName").c_str(),
                               entry->getString("Name").c_str()) +
                    "\n";
            break;
        case DbTypeUnlock: {
            const String title = entry->getString("UnlockName");
            // Other unlocks add no line. A list made up of such names therefore leaves the text as
            // it was, since the "no new unlocks" line is for an empty list.
            if (title.containsNoCase("award"))
                text += L::makeKey("AwardUnlock", "%s", title.c_str()) + "\n";
            break;
        }
        default:
            break;
        }
    }
}

// ---- Statistics ----

void UserProfile::addKill(int databaseId)
{
    countRecord(kills, databaseId);
}

void UserProfile::addDeath(int databaseId)
{
    countRecord(deaths, databaseId);
}

int UserProfile::getKillCount(const String& entryName) const
{
    return countOf(kills, entryName);
}

int UserProfile::getDeathCount(const String& entryName) const
{
    return countOf(deaths, entryName);
}

// ---- Adventures ----

int UserProfile::findAdventureIndex(const DatabaseEntry* entry) const
{
    if (!entry)
        return -1;
    // Entries are compared by pointer, so the entry has to come from the same loaded database as
    // the records.
    for (size_t i = 0; i < adventures.size(); ++i)
        if (adventures[i]->adventure == entry)
            return static_cast<int>(i);
    return -1;
}

AdventureData* UserProfile::findAdventure(const DatabaseEntry* entry) const
{
    const int index = findAdventureIndex(entry);
    return index < 0 ? nullptr : adventures[static_cast<size_t>(index)].get();
}

int UserProfile::findAdventureIndexByName(const String& adventureName) const
{
    return findAdventureIndex(findEntry(adventureName));
}

int UserProfile::getAdventureStat(int index, int stat, bool useMax, bool normal) const
{
    // An index of -1 from a failed search ends here and gives 0, so callers need not test it
    // first. The same holds for a statistic outside the block.
    if (index < 0 || index >= getAdventureCount())
        return 0;
    const AdventureData& adventure = *adventures[static_cast<size_t>(index)];
    const Stats& block = normal ? (useMax ? adventure.maxStats : adventure.minStats)
                                : (useMax ? adventure.maxFunStats : adventure.minFunStats);
    return stat >= 0 && stat < block.getSize() ? block.get(stat) : 0;
}

int UserProfile::getTotalAdventureStat(int stat, bool useMax, bool normal) const
{
    // Summed in 64 bits and then limited to the range of an int, so very large statistics stop at
    // the limit instead of turning negative.
    int64_t sum = 0;
    for (int i = 0; i < getAdventureCount(); ++i)
        sum += getAdventureStat(i, stat, useMax, normal);
    return sum > INT32_MAX ? INT32_MAX : (sum < INT32_MIN ? INT32_MIN : static_cast<int>(sum));
}

int UserProfile::getBestAdventureStat(int stat, bool useMax, bool normal) const
{
    // -1 stands for "no adventures" and is not a measured value. Callers that compare the result
    // have to rule this case out first, as the statistic condition of UnlockClient does.
    if (adventures.empty())
        return -1;
    int best = getAdventureStat(0, stat, useMax, normal);
    for (int i = 1; i < getAdventureCount(); ++i) {
        const int value = getAdventureStat(i, stat, useMax, normal);
        // The best is the largest of the highest values, or the smallest of the lowest ones when
        // useMax is false.
        best = useMax ? std::max(best, value) : std::min(best, value);
    }
    return best;
}

bool UserProfile::adventureHasClass(int index, const String& className) const
{
    if (index < 0 || index >= getAdventureCount())
        return false;
    return listHoldsNoCase(adventures[static_cast<size_t>(index)]->classes, className);
}

// Records a win of the current world for the local player. Does nothing unless the world is an
// official adventure and a local player exists. A repeated win widens the ranges of the existing
// record instead of adding a second one.
void UserProfile::updateAdventureWon()
{
    DatabaseEntry* entry = gWorld ? findEntry(gWorld->getWorldName(), DbTypeAdventure) : nullptr;
    if (!entry || !entry->getBool("OfficialAdventure"))
        return;
    PlayerClient* player = PlayerClient::getLocal();
    if (!player)
        return;
    // Has to be taken before the record changes. An adventure not yet won has no index, so it
    // gives 0 points.
    const int pointsBefore = getTrophyPoints(entry->getName());
    AdventureData* adventure = findAdventure(entry);
    const bool fresh = !adventure;
    if (fresh) {
        adventures.push_back(std::make_unique<AdventureData>());
        // The record lives on the heap, so this pointer stays good even if the list is moved as it
        // grows.
        adventure = adventures.back().get();
        adventure->adventure = entry;
    }
    const Stats& normal = player->stats;
    const Stats& fun = player->funStats;
    for (int i = 0; i < statCount && i < normal.getSize(); ++i) {
        const int value = normal.get(i);
        // A first win copies the value because there is no earlier result to compare with. Later
        // wins can only lower the minimum and raise the maximum: scores of 500 and then 800 leave
        // 500 and 800.
        adventure->minStats.set(i, fresh ? value : std::min(adventure->minStats.get(i), value));
        adventure->maxStats.set(i, fresh ? value : std::max(adventure->maxStats.get(i), value));
    }
    for (int i = 0; i < funStatCount && i < fun.getSize(); ++i) {
        const int value = fun.get(i);
        adventure->minFunStats.set(i, fresh ? value : std::min(adventure->minFunStats.get(i), value));
        adventure->maxFunStats.set(i, fresh ? value : std::max(adventure->maxFunStats.get(i), value));
    }
    const CharacterClass* cls = gGameRules ? gGameRules->getCharacterClass(normal.get(StatClass)) : nullptr;
    const DatabaseEntry* classEntry = cls ? cls->getDatabaseEntry() : nullptr;
    // Classes are kept by entry name and without repeats. Winning with a class that is not
    // official still counts for the statistics but is not listed.
    if (classEntry && classEntry->getBool("OfficialClass") && !listHoldsNoCase(adventure->classes, classEntry->getName()))
        adventure->classes.push_back(classEntry->getName());
    const int pointsAfter = getTrophyPoints(entry->getName());
    // Only the difference is paid, so a trophy is not paid for twice. If bronze gives 1 point and
    // silver 3, moving from bronze to silver adds 2.
    if (pointsAfter > pointsBefore)
        stats.add(StatSkillPointsLeft, pointsAfter - pointsBefore);
    save();
}

// Raises a skill level held in the profile's own statistics. The local player's skill serves to
// show that the skill exists and to price it.
void UserProfile::raiseSkill(int tree, int index)
{
    PlayerClient* player = PlayerClient::getLocal();
    const SkillClient* skill = player ? player->getSkill(tree, index) : nullptr;
    if (!skill)
        return;
    // Each tree takes a run of 20 statistics: tree 2, index 3 is StatSkill1 + 43. The range test
    // below keeps a bad tree or index from reaching outside the block.
    const int levelStat = StatSkill1 + 20 * tree + index;
    if (levelStat < 0 || levelStat >= statCount)
        return;
    // The price depends on the level held now, so it has to be read before the level is raised.
    const int cost = skill->getSkillPointCost(stats.get(levelStat));
    if (stats.get(StatSkillPointsLeft) < cost)
        return;
    stats.add(levelStat, 1);
    stats.subtract(StatSkillPointsLeft, cost, 0);
    // Runs after both changes, so the command finds the new level and the points that remain.
    if (gCommandSystem)
        gCommandSystem->execute("updateFakePlayer", true);
    save();
}

// ---- Trophies ----

bool UserProfile::hasTrophy(int index, const String& trophy, const String& nextTrophy) const
{
    if (index < 0 || index >= getAdventureCount())
        return false;
    const DatabaseEntry* adventure = adventures[static_cast<size_t>(index)]->adventure;
    if (!adventure)
        return false;
    // The highest score ever recorded counts, so a weaker win later does not take a trophy away.
    const int score = getAdventureStat(index, StatScore, true, true);
    const int low = threshold(adventure, trophy);
    // The band ends one below the next trophy's threshold. With Bronze 1000 and Silver 2000, high
    // is 1999, so 1999 is bronze and 2000 is not. No next trophy, or one without a threshold,
    // gives 0 or -1, and the band then has no upper end.
    const int high = nextTrophy.empty() ? 0 : threshold(adventure, nextTrophy) - 1;
    return score >= low && (high <= 0 || score <= high);
}

bool UserProfile::hasTrophyForAdventure(const String& adventureName, const String& trophy,
                                        const String& nextTrophy) const
{
    return hasTrophy(findAdventureIndexByName(adventureName), trophy, nextTrophy);
}

int UserProfile::getTrophyPoints(const String& adventureName) const
{
    const int index = findAdventureIndexByName(adventureName);
    if (!gGameRules)
        return 0;
    // The first band that fits decides. An adventure without a Silver threshold leaves bronze open
    // at the top, so any score from the Bronze threshold up earns the bronze points.
    if (hasTrophy(index, "Bronze", "Silver"))
        return gGameRules->bronzeTrophyPoints;
    if (hasTrophy(index, "Silver", "Gold"))
        return gGameRules->silverTrophyPoints;
    if (hasTrophy(index, "Gold", ""))
        return gGameRules->goldTrophyPoints;
    return 0;
}

// ---- The name check ----

bool verifyUserName()
{
    if (!gUserVarSystem)
        return false;
    // A typed path is cut down to its bare name, so "dir/Bob.usr" is checked as "Bob".
    String wanted = FileSystem::removeExtension(FileSystem::stripDirectory(gUserVarSystem->getStringVar("NewUserName")));
    const String path = UserProfile::getFilePath(wanted);
    // An empty path means that no file name could be made from the input. LastError is set on this
    // and the next refusal for the caller to show, and is left alone on success.
    if (path.empty()) {
        gUserVarSystem->setVar("LastError", "$$ErrorUserNameEmpty$$");
        return false;
    }
    if (gFileSystem && gFileSystem->fileExists(path, DirWritableUser)) {
        gUserVarSystem->setVar("LastError", "$$ErrorUserNameUsed$$");
        return false;
    }
    return true;
}
