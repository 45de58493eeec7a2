#pragma once
// A user profile: one player's record across adventures, apart from any
// character. Its name and difficulty, the names the user has unlocked, a
// statistics block that serves as the user's own sheet (skill levels bought
// with points earned from trophies), one record per adventure won with the
// lowest and highest statistics of the winners and the official classes
// that won it, and kills and deaths per monster kind. One file per user,
// "chars/<name>.usr" in the writable user folder.
//
// The files go through the safe save. A file this program cannot use
// (newer, or damaged) is refused and left as it is; no save of the same run
// writes over it. The name only ever names a file inside "chars".
#include <memory>
#include <vector>

#include "core/Containers.h"
#include "core/PackedData.h"
#include "core/Stats.h"
#include "core/String.h"

class DatabaseEntry;
struct Info;
struct KillData;
struct DeathData;

struct AdventureData {
    AdventureData();

    DatabaseEntry* adventure = nullptr;
    Stats minStats;
    Stats maxStats;
    Stats minFunStats;
    Stats maxFunStats;
    // Entry names of the official classes that won it; unique.
    Array<String> classes;
};

class UserProfile {
  public:
    static constexpr int statCount = 158;
    static constexpr int funStatCount = 44;

    UserProfile();
    ~UserProfile();
    UserProfile(const UserProfile&) = delete;
    UserProfile& operator=(const UserProfile&) = delete;

    // "chars/<name>.usr" with the name's separators and dots dropped; ""
    // when nothing of the name is left.
    static String getFilePath(const String& name);

    // ---- The file ----
    // The file of that name ("UserName" when empty). False when it cannot
    // be opened or is refused; the profile is left as it was then.
    bool load(const String& name);
    // Writes the file named by the profile's name; nothing for an empty
    // name or a file refused in this run.
    bool save() const;
    // False, with why filled and nothing changed, for bytes this program
    // cannot take.
    bool read(PackedData& data, String& why, bool& newer);
    void write(PackedData& data) const;
    static bool isFileRefused(const String& path);
    static void forgetRefusedFiles();

    // ---- Unlocks ----
    void addUnlock(const String& name);
    void removeUnlock(const String& name);
    void clearNewUnlocks() { newUnlocks.clear(); }
    bool isUnlocked(const String& name) const;
    bool hasNewUnlock(const String& name) const;
    bool hasNewUnlockContaining(const String& text) const;
    // The last unlocked name that starts with the prefix (ignoring case).
    String findLatestUnlockWithPrefix(const String& prefix) const;
    // Every adventure's "UnlockOnWin" names through addUnlock.
    void grantAdventureUnlocks();
    // The new-unlocks text: bestiary entries, adventures, classes, awards.
    void getNewUnlocksText(String& text) const;

    // ---- Statistics ----
    int getStat(int index) const { return stats.get(index); }
    void addKill(int databaseId);
    void addDeath(int databaseId);
    int getKillCount(const String& entryName) const;
    int getDeathCount(const String& entryName) const;

    // ---- Adventures ----
    int getAdventureCount() const { return static_cast<int>(adventures.size()); }
    int findAdventureIndex(const DatabaseEntry* entry) const;
    AdventureData* findAdventure(const DatabaseEntry* entry) const;
    int findAdventureIndexByName(const String& name) const;
    int getAdventureStat(int index, int stat, bool useMax, bool normal) const;
    int getTotalAdventureStat(int stat, bool useMax, bool normal) const;
    // -1 without adventures.
    int getBestAdventureStat(int stat, bool useMax, bool normal) const;
    bool adventureHasClass(int index, const String& className) const;
    // The win of the current world's adventure by the local character.
    void updateAdventureWon();
    // Spends profile points on one level of the local character's skill
    // (tree, index in the tree), as the skill button names it.
    void raiseSkill(int tree, int index);

    // ---- Trophies ----
    // The adventure's score lies in the band from trophy's threshold to
    // below nextTrophy's ("" leaves it open upwards).
    bool hasTrophy(int index, const String& trophy, const String& nextTrophy) const;
    bool hasTrophyForAdventure(const String& adventureName, const String& trophy, const String& nextTrophy) const;
    int getTrophyPoints(const String& adventureName) const;

    String name;
    int difficulty = 0;
    Array<String> unlocked;
    Array<String> newUnlocks;
    Stats stats;
    Array<std::unique_ptr<AdventureData>> adventures;
    Array<std::unique_ptr<KillData>> kills;
    Array<std::unique_ptr<DeathData>> deaths;
};

// "NewUserName" as a file name: not empty and no profile of that name yet;
// otherwise "LastError" names the fault.
bool verifyUserName();

// Every profile file of "chars": the stored name shown, the file's base
// name as the value.

// The running client game's current user; null without a client game or
// while no user is current.
UserProfile* findCurrentUser();
