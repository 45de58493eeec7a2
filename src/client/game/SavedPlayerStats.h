#pragma once
// The all-time statistics of past characters: one record per character and
// covenant name played on this computer, kept in "chars/global.sts" across
// every game, with the names of the achievements earned. The interface's
// hall-of-fame values, the achievements and the opening screen read it; the
// local player's state updates it while a character plays.
//
// A file this program cannot use (newer, or damaged) is refused with a
// message and left as it is: the run goes on with empty statistics and no
// save of that run writes over it.
#include <memory>

#include "core/Containers.h"
#include "core/PackedData.h"
#include "core/Stats.h"
#include "core/String.h"
#include "client/Systems.h"

class DatabaseEntry;
class PlayerClient;

struct SavedPlayerStats {
    static constexpr int normalCount = 158; // CharacterStat values
    static constexpr int funCount = 44;     // CharacterFunStat values
    static constexpr int otherCount = 18;   // StatOtherIndex values

    SavedPlayerStats();

    String name;
    String covenantName;
    Stats normalStats;
    Stats funStats;
    Stats otherStats;
    BitArray flags;
};

class SavedPlayerStatsList {
  public:
    static constexpr const char* fileName = "chars/global.sts";
    // Files from this version on carry the achievement names.
    static constexpr int namesVersion = 128;

    // ---- The file ----
    // Appends the file's records (and, from namesVersion on, replaces the
    // achievement names). Missing: nothing. Refused: logged, nothing kept,
    // and the file is not saved over in this run.
    void load();
    // False, with why filled and nothing changed, when the bytes are not a
    // file this program can take; newer is set for a newer version.
    bool read(PackedData& data, String& why, bool& newer);
    void write(PackedData& data) const;
    // Through the safe save; skipped with a log line when the file was
    // refused at load.
    bool save() const;
    static bool isFileRefused();
    static void forgetRefusedFile();

    // ---- Updates from the local player's state ----
    // The record of this name and covenant name, appended (its blocks
    // copied from the given ones, when given) when there is none.
    SavedPlayerStats* findOrAddRecord(const String& name, const String& covenantName, const Stats* normal,
                                      const Stats* fun);
    // The local player's record; null without a local player.
    SavedPlayerStats* getSavedPlayerRecord();
    void setFunStat(int index, int value);
    void copyNormalStats(const Stats& stats);
    void copyFunStats(const Stats& stats);
    void copyFlags(const BitArray& flags);
    void setOtherStat(int index, int value);

    // ---- Queries ----
    // The sum over all records, stopping at 2147483647.
    int getSavedPlayerStatTotal(int kind, int index) const;
    // The best record's holder text ("-" without one) and value (0).
    void findBestSavedPlayerStat(int kind, int index, const DatabaseEntry* classEntry, const Array<int>* flags,
                                 String& holder, int& value) const;
    bool hasSavedPlayerWithFlags(const Array<int>& flags, const DatabaseEntry* classEntry) const;
    bool hasUnlockedName(const String& name) const;
    void addUnlockedName(const String& name);
    // The best "Level" over all records (level, then experience); 0 without.
    int getBestLevel() const;

    // The value a statistic kind selects: normal, fun or other block.
    static int getValue(const SavedPlayerStats& record, int kind, int index);
    // Whether the record's class is the entry or derives directly from it.
    static bool passesClassFilter(const SavedPlayerStats& record, const DatabaseEntry* classEntry);
    static bool hasFlags(const SavedPlayerStats& record, const Array<int>& flags);

    Array<std::unique_ptr<SavedPlayerStats>> records;
    Array<String> unlockedNames;
};

// The program's steps: made at start-up, read once the folders are known,
// written by the client's save-all, destroyed at the end.
void createGlobalStats();
void loadGlobalStats();
void saveGlobalStats();
void destroyGlobalStats();
