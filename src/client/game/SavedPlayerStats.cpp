/*
 * Keeps one record of statistics per character and covenant name, stores the records in a user
 * file and answers totals and bests over them. Updates find the local player's record, or create
 * it from the player's present stats, and then overwrite a value or a block. Reading builds
 * everything aside and hands it over once the whole file has passed; a refused file also blocks
 * saving until the list is destroyed. The program's steps are create, load, save and destroy, and
 * each does nothing harmful when no list exists.
 */
#include "client/game/SavedPlayerStats.h"

#include <climits>

#include "assets/Database.h"
#include "client/Client.h"
#include "client/covenants/PlayerCovenantClient.h"
#include "client/player/PlayerClient.h"
#include "core/FileSystem.h"
#include "core/LogSystem.h"
#include "rules/CharacterClass.h"
#include "rules/GameEnums.h"
#include "rules/GameRules.h"
#include "rules/StatNames.h"

namespace saved_player_stats {
namespace {

// Shared by every list rather than held in one: load sets it, save obeys it and destroyGlobalStats
// clears it.
bool fileRefused = false;

// The least a record takes in bytes: two empty names and four counts.
const int recordLeastBytes = 1 + 1 + 4 * 4;

// A count of entries of at least leastBytes each; false (stream failed)
// when the data left cannot hold them.
bool readCount(PackedData& data, int leastBytes, int& count)
{
    // The count is judged before anything is sized from it. With 18 bytes as the least per record,
    // a count of 1000 needs 18000 bytes still unread; the product is taken in 64 bits so that a
    // huge count cannot wrap into a small one.
    count = data.readInt(32);
    if (data.hasFailed() || count < 0 ||
        static_cast<int64_t>(count) * leastBytes > static_cast<int64_t>(data.getRemainingSize())) {
        data.markFailed();
        return false;
    }
    return true;
}

// Without game rules this is 0, which the killed-by and toughest-battle comparisons take as
// nothing recorded.
int storedXp(const SavedPlayerStats& record, int first, bool usePlayerLevel)
{
    return gGameRules ? gGameRules->getStoredMonsterXp(record.funStats, first, usePlayerLevel) : 0;
}

// How a candidate beats the best so far, per statistic kind; ties keep
// the earlier record.
using Beats = bool (*)(const SavedPlayerStats& candidate, const SavedPlayerStats& best);

// The index range lets a statistic and the entries that belong to it choose the same comparison,
// so asking for the Info index finds the same holder as asking for the first one.
struct ComparatorRow {
    int kind;
    int firstIndex;
    int lastIndex;
    Beats beats;
};

const ComparatorRow comparatorRows[] = {
    {StatTypeGlobalFun, CharacterFunStatTimePlayedMilliSeconds, CharacterFunStatTimePlayedMilliSeconds,
     [](const SavedPlayerStats& c, const SavedPlayerStats& b) {
         // Days decide first and milliseconds only break a tie: 2 days and 5 ms beat 1 day and
         // 80000000 ms.
         const int days = c.funStats.get(CharacterFunStatTimePlayedDays);
         const int bestDays = b.funStats.get(CharacterFunStatTimePlayedDays);
         if (days != bestDays)
             return days > bestDays;
         return c.funStats.get(CharacterFunStatTimePlayedMilliSeconds) >
                b.funStats.get(CharacterFunStatTimePlayedMilliSeconds);
     }},
    {StatTypeGlobalFun, CharacterFunStatStrongestMonsterDefeated, CharacterFunStatStrongestMonsterDefeatedInfo,
     [](const SavedPlayerStats& c, const SavedPlayerStats& b) {
         return storedXp(c, CharacterFunStatStrongestMonsterDefeated, false) >
                storedXp(b, CharacterFunStatStrongestMonsterDefeated, false);
     }},
    {StatTypeGlobalFun, CharacterFunStatToughestBattleWon, CharacterFunStatToughestBattleWonInfo,
     [](const SavedPlayerStats& c, const SavedPlayerStats& b) {
         // The test for more than 0 keeps a record without such a battle from displacing another.
         const int xp = storedXp(c, CharacterFunStatToughestBattleWon, true);
         return xp > 0 && xp > storedXp(b, CharacterFunStatToughestBattleWon, true);
     }},
    {StatTypeGlobalFun, CharacterFunStatStrongestMonsterKilledBy, CharacterFunStatStrongestMonsterKilledByInfo,
     [](const SavedPlayerStats& c, const SavedPlayerStats& b) {
         const int xp = storedXp(c, CharacterFunStatStrongestMonsterKilledBy, false);
         return xp > 0 && xp > storedXp(b, CharacterFunStatStrongestMonsterKilledBy, false);
     }},
    {StatTypeGlobalFun, CharacterFunStatWeakestMonsterKilledBy, CharacterFunStatWeakestMonsterKilledByInfo,
     [](const SavedPlayerStats& c, const SavedPlayerStats& b) {
         // Here the smaller value wins, but 0 means no entry and must not win as the smallest.
         // From a best of 0, a candidate with 50 takes over, then one with 30, while a later 0 is
         // refused.
         const int xp = storedXp(c, CharacterFunStatWeakestMonsterKilledBy, false);
         const int bestXp = storedXp(b, CharacterFunStatWeakestMonsterKilledBy, false);
         return xp > 0 && (xp < bestXp || bestXp == 0);
     }},
    {StatTypeGlobalNormal, StatLevel, StatLevel,
     [](const SavedPlayerStats& c, const SavedPlayerStats& b) {
         // Equal levels are settled by experience, so level 20 with 500 beats level 20 with 400.
         const int level = c.normalStats.get(StatLevel);
         const int bestLevel = b.normalStats.get(StatLevel);
         if (level != bestLevel)
             return level > bestLevel;
         return c.normalStats.get(StatXp) > b.normalStats.get(StatXp);
     }},
};

bool beats(int kind, int index, const SavedPlayerStats& candidate, const SavedPlayerStats& best)
{
    // The first matching row decides; a statistic without a row falls through to the plain rule
    // that the larger value wins.
    for (const ComparatorRow& row : comparatorRows)
        if (row.kind == kind && index >= row.firstIndex && index <= row.lastIndex)
            return row.beats(candidate, best);
    return SavedPlayerStatsList::getValue(candidate, kind, index) > SavedPlayerStatsList::getValue(best, kind, index);
}

// The covenant's name as the player sees it; empty without a covenant.
String localCovenantName()
{
    // The cast gives null for a missing covenant and for one of another class alike, so both end
    // as an empty name.
    auto* covenant = gClient ? dynamic_cast<PlayerCovenantClient*>(gClient->getPlayerCovenant()) : nullptr;
    return covenant ? covenant->getName() : String();
}

} // namespace
} // namespace saved_player_stats

using namespace saved_player_stats;

SavedPlayerStats::SavedPlayerStats()
{
    // The blocks get their sizes before any value is stored; setFunStat and setOtherStat check
    // their indices against the same constants.
    normalStats.setSize(normalCount);
    funStats.setSize(funCount);
    otherStats.setSize(otherCount);
}

// ---- The file ----

bool SavedPlayerStatsList::read(PackedData& data, String& why, bool& newer)
{
    // Tells the caller why a read failed: it stays false for damage and becomes true just for a
    // version above this program's.
    newer = false;
    data.resetPosition();
    const int version = data.readInt(32);
    if (data.hasFailed() || version <= 0) {
        why = "it is damaged";
        return false;
    }
    if (version > GameRules::saveVersion) {
        newer = true;
        why = formatString("its version %d is newer than this program's", version);
        return false;
    }
    // Records gather in a local list, so a failure at any later point leaves the members as they
    // were.
    Array<std::unique_ptr<SavedPlayerStats>> read;
    int count = 0;
    if (!readCount(data, recordLeastBytes, count)) {
        why = "its record count is more than it holds";
        return false;
    }
    for (int i = 0; i < count; ++i) {
        auto record = std::make_unique<SavedPlayerStats>();
        record->name = data.readString();
        record->covenantName = data.readString();
        int flagCount = 0;
        // The chain reads in file order and stops at the first failure: three stat blocks, then
        // the flag count, with at least four bytes expected per flag.
        if (data.hasFailed() || !record->normalStats.readPackedWithCount(data) ||
            !record->funStats.readPackedWithCount(data) || !record->otherStats.readPackedWithCount(data) ||
            !readCount(data, 4, flagCount)) {
            why = formatString("record %d is damaged", i);
            return false;
        }
        record->flags.resize(static_cast<size_t>(flagCount));
        for (int bit = 0; bit < flagCount; ++bit)
            record->flags[static_cast<size_t>(bit)] = data.readBool();
        read.push_back(std::move(record));
    }
    // Files below namesVersion end after the records; for them the names already held stay
    // untouched.
    const bool hasNames = version >= namesVersion;
    Array<String> names;
    if (hasNames) {
        int nameCount = 0;
        if (!readCount(data, 1, nameCount)) {
            why = "its achievement count is more than it holds";
            return false;
        }
        // No test is needed inside the loop, as a failed string is caught by the check on the
        // stream below.
        for (int i = 0; i < nameCount; ++i)
            names.push_back(data.readString());
    }
    // The data must end exactly here; leftover bytes mean that the layout was misread or is not
    // this one.
    if (data.hasFailed() || data.getRemainingSize() != 0) {
        why = data.hasFailed() ? "it ends short" : "bytes follow its end";
        return false;
    }
    // Everything has passed, so the members may change now. Records are added behind those already
    // held, whereas the names replace the old list.
    for (std::unique_ptr<SavedPlayerStats>& record : read)
        records.push_back(std::move(record));
    if (hasNames)
        unlockedNames = std::move(names);
    return true;
}

void SavedPlayerStatsList::write(PackedData& data) const
{
    // The order must match read field for field, and the current version is written whatever
    // version was loaded. A new field needs a version test in read, as the names have, or older
    // files stop loading.
    data.writeInt(GameRules::saveVersion, 32);
    data.writeInt(static_cast<int>(records.size()), 32);
    for (const std::unique_ptr<SavedPlayerStats>& record : records) {
        data.writeString(record->name);
        data.writeString(record->covenantName);
        record->normalStats.writePackedWithCount(data);
        record->funStats.writePackedWithCount(data);
        record->otherStats.writePackedWithCount(data);
        data.writeInt(static_cast<int>(record->flags.size()), 32);
        for (bool bit : record->flags)
            data.writeBool(bit);
    }
    data.writeInt(static_cast<int>(unlockedNames.size()), 32);
    for (const String& name : unlockedNames)
        data.writeString(name);
}

void SavedPlayerStatsList::load()
{
    if (!gFileSystem)
        return;
    String why;
    // The check's answer steers the file system: Taken accepts the data, Damaged lets a backup be
    // tried, and Kept stops at a newer file. The reason is captured outside so that the log line
    // below can give it.
    const SavedFileLoad result =
        gFileSystem->loadSavedFile(fileName, DirWritableUser, [&](PackedData& data, const String&) {
            bool newer = false;
            if (read(data, why, newer))
                return SavedFileCheck::Taken;
            // A newer program's file is not passed over for its backup.
            return newer ? SavedFileCheck::Kept : SavedFileCheck::Damaged;
        });
    // Any other outcome leaves saving allowed.
    if (result != SavedFileLoad::Refused)
        return;
    fileRefused = true;
    logError(formatString("Save game is either corrupt or from a newer version than the game: %s (%s); "
                          "it is left as it is and not saved over\n",
                          fileName, why.c_str()));
}

bool SavedPlayerStatsList::save() const
{
    if (!gFileSystem)
        return false;
    // After a refusal the list in memory lacks what the file holds, so saving would replace the
    // player's records with less.
    if (fileRefused) {
        logPrint(formatString("Not saving %s: it was refused when loaded\n", fileName));
        return false;
    }
    PackedData data;
    write(data);
    if (!gFileSystem->saveFileSafely(fileName, DirWritableUser, data.getData(), data.getSize())) {
        logWarning(formatString("%s could not be saved\n", fileName));
        return false;
    }
    return true;
}

bool SavedPlayerStatsList::isFileRefused()
{
    return fileRefused;
}

void SavedPlayerStatsList::forgetRefusedFile()
{
    fileRefused = false;
}

// ---- Updates ----

SavedPlayerStats* SavedPlayerStatsList::findOrAddRecord(const String& name, const String& covenantName,
                                                        const Stats* normal, const Stats* fun)
{
    // Name and covenant together identify a record, so the same name in another covenant gets its
    // own. The given stats are copied just for a new record; a found one is returned unchanged.
    // The list owns the record, and the returned pointer survives growth of the list because each
    // record has its own allocation.
    for (const std::unique_ptr<SavedPlayerStats>& record : records)
        if (record->name == name && record->covenantName == covenantName)
            return record.get();
    auto record = std::make_unique<SavedPlayerStats>();
    record->name = name;
    record->covenantName = covenantName;
    if (normal)
        record->normalStats.copyFrom(*normal);
    if (fun)
        record->funStats.copyFrom(*fun);
    records.push_back(std::move(record));
    return records.back().get();
}

SavedPlayerStats* SavedPlayerStatsList::getSavedPlayerRecord()
{
    // Without a local player the result is null, and the update methods below then change nothing.
    // Otherwise the call may add a record, so it is more than a lookup.
    PlayerClient* player = PlayerClient::getLocal();
    if (!player)
        return nullptr;
    return findOrAddRecord(player->getName(), localCovenantName(), &player->stats, &player->funStats);
}

void SavedPlayerStatsList::setFunStat(int index, int value)
{
    SavedPlayerStats* record = getSavedPlayerRecord();
    if (record && index >= 0 && index < SavedPlayerStats::funCount)
        record->funStats.set(index, value);
}

void SavedPlayerStatsList::copyNormalStats(const Stats& stats)
{
    if (SavedPlayerStats* record = getSavedPlayerRecord())
        record->normalStats.copyFrom(stats);
}

void SavedPlayerStatsList::copyFunStats(const Stats& stats)
{
    if (SavedPlayerStats* record = getSavedPlayerRecord())
        record->funStats.copyFrom(stats);
}

void SavedPlayerStatsList::copyFlags(const BitArray& flags)
{
    if (SavedPlayerStats* record = getSavedPlayerRecord())
        record->flags = flags;
}

void SavedPlayerStatsList::setOtherStat(int index, int value)
{
    SavedPlayerStats* record = getSavedPlayerRecord();
    if (record && index >= 0 && index < SavedPlayerStats::otherCount)
        record->otherStats.set(index, value);
}

// ---- Queries ----

int SavedPlayerStatsList::getValue(const SavedPlayerStats& record, int kind, int index)
{
    // Any kind that is neither normal nor fun reads the other stats. Global and total kinds share
    // a block, since they differ in how records are combined and not in where the value lies.
    const Stats* block = &record.otherStats;
    if (kind == StatTypeGlobalNormal || kind == StatTypeTotalNormal)
        block = &record.normalStats;
    else if (kind == StatTypeGlobalFun || kind == StatTypeTotalFun)
        block = &record.funStats;
    return index >= 0 && index < block->getSize() ? block->get(index) : 0;
}

bool SavedPlayerStatsList::passesClassFilter(const SavedPlayerStats& record, const DatabaseEntry* classEntry)
{
    // A record passes when its class entry is the wanted one or has it as direct base; bases
    // further up are not searched. Without game rules or a known class it does not pass.
    const CharacterClass* cls = gGameRules ? gGameRules->getCharacterClass(record.normalStats.get(StatClass)) : nullptr;
    const DatabaseEntry* entry = cls ? cls->getDatabaseEntry() : nullptr;
    return entry && (entry == classEntry || entry->getBase() == classEntry);
}

bool SavedPlayerStatsList::hasFlags(const SavedPlayerStats& record, const Array<int>& flags)
{
    // Every listed flag must be set. An index outside the record's flags counts as unset, and an
    // empty list is met by any record.
    for (int flag : flags)
        if (flag < 0 || flag >= static_cast<int>(record.flags.size()) || !record.flags[static_cast<size_t>(flag)])
            return false;
    return true;
}

int SavedPlayerStatsList::getSavedPlayerStatTotal(int kind, int index) const
{
    // Summing in 64 bits and clamping at the end avoids overflow: two records of 2000000000 make
    // 4000000000, which is answered as INT_MAX.
    int64_t sum = 0;
    for (const std::unique_ptr<SavedPlayerStats>& record : records)
        sum += getValue(*record, kind, index);
    if (sum > INT_MAX)
        return INT_MAX;
    return sum < INT_MIN ? INT_MIN : static_cast<int>(sum);
}

void SavedPlayerStatsList::findBestSavedPlayerStat(int kind, int index, const DatabaseEntry* classEntry,
                                                   const Array<int>* flags, String& holder, int& value) const
{
    const SavedPlayerStats* best = nullptr;
    for (const std::unique_ptr<SavedPlayerStats>& record : records) {
        // The first record to pass the filters becomes the best without a comparison, even with a
        // value of 0. Later ones must beat it and pass the filters too, so a filtered-out record
        // cannot block a weaker one that qualifies. A null classEntry or flags leaves that filter
        // out.
        if (best && !beats(kind, index, *record, *best))
            continue;
        if (classEntry && !passesClassFilter(*record, classEntry))
            continue;
        if (flags && !hasFlags(*record, *flags))
            continue;
        best = record.get();
    }
    // An empty list and filters that nobody passes look the same to the caller.
    if (!best) {
        holder = "-";
        value = 0;
        return;
    }
    holder = best->name;
    const CharacterClass* cls = gGameRules ? gGameRules->getCharacterClass(best->normalStats.get(StatClass)) : nullptr;
    const String title = cls ? cls->getNameWithSkillTrees(&best->normalStats, -1, -1) : String();
    const bool covenants = gGameRules && gGameRules->usingCovenants && !gGameRules->playersShareCovenant;
    // With a title and covenants in use, the holder reads as name, then title, $$JournalFrom$$ and
    // covenant name in parentheses. Without either, the name stands alone.
    if (!title.empty() || covenants) {
        holder += " (";
        holder += title;
        if (covenants)
            holder += " $$JournalFrom$$ " + best->covenantName;
        holder += ")";
    }
    // This is the raw statistic at the index, even where experience or days decided the winner.
    value = getValue(*best, kind, index);
}

bool SavedPlayerStatsList::hasSavedPlayerWithFlags(const Array<int>& flags, const DatabaseEntry* classEntry) const
{
    for (const std::unique_ptr<SavedPlayerStats>& record : records)
        if (hasFlags(*record, flags) && (!classEntry || passesClassFilter(*record, classEntry)))
            return true;
    return false;
}

bool SavedPlayerStatsList::hasUnlockedName(const String& name) const
{
    // Letter case is ignored here, while addUnlockedName compares exact spelling.
    for (const String& unlocked : unlockedNames)
        if (unlocked.size() == name.size() && unlocked.compareNoCase(name) == 0)
            return true;
    return false;
}

void SavedPlayerStatsList::addUnlockedName(const String& name)
{
    for (const String& unlocked : unlockedNames)
        if (unlocked == name)
            return;
    unlockedNames.push_back(name);
}

int SavedPlayerStatsList::getBestLevel() const
{
    // The holder is required by the call but not used; the level stays 0 when there are no
    // records.
    String holder;
    int level = 0;
    findBestSavedPlayerStat(StatTypeGlobalNormal, StatLevel, nullptr, nullptr, holder, level);
    return level;
}

// ---- The program's steps ----

void createGlobalStats()
{
    // An existing list is kept, so a repeated call loses no records.
    if (!gSavedPlayerStats)
        gSavedPlayerStats = new SavedPlayerStatsList;
}

void loadGlobalStats()
{
    if (gSavedPlayerStats)
        gSavedPlayerStats->load();
}

void saveGlobalStats()
{
    if (gSavedPlayerStats)
        gSavedPlayerStats->save();
}

void destroyGlobalStats()
{
    // Nothing is saved here, so saveGlobalStats has to run first. The pointer is nulled so that a
    // later create builds a new list, and the refusal is forgotten so that the next load judges
    // the file afresh.
    delete gSavedPlayerStats;
    gSavedPlayerStats = nullptr;
    SavedPlayerStatsList::forgetRefusedFile();
}
