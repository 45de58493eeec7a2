#pragma once
// One unlock (an achievement) read from its Unlock entry: a name, a
// description and conditions on the player's record, which is the all-time
// statistics of past characters or, with "UseUser", the current user
// profile. When every condition holds the name is recorded in that store;
// an all-time unlock is announced with the achievement sound and a message.
//
// Conditions that name statistics, classes or unlocks this data does not
// know can never hold; each such name is reported once, when read.
#include "core/Containers.h"
#include "core/SimpleData.h"
#include "core/String.h"

class UserProfile;

// What an Unlock entry gives, and the names in it that refer to nothing.
struct UnlockFields {
    // The conditions' fields, as the entry gives them.
    String name;
    String description;
    bool useUser = false;
    int totalScore = 0;
    int adventuresWon = 0;
    bool wonAllAdventures = false;
    bool atLeastSilverTrophies = false;
    bool allGoldTrophies = false;
    bool wonAdventureWithAllChars = false;
    bool wonWithAllChars = false;
    Array<String> requiresUnlock;
    Array<String> atLeastOneUnlock;
    int statIndex = -1;
    int statValue = 0;
    int statCompare = 0;
    bool statNormal = false;
    bool statOther = false;
    bool statUseMax = false;
    bool statTotal = false;
    Array<int> checkFlags;
    DatabaseEntry* checkClass = nullptr;
    String playerUnlockName;

    // Names that refer to nothing: the statistic, the class, a required
    // unlock; the conditions that use them fail.
    bool unknownStat = false;
    bool unknownClass = false;
    bool unknownRequiredUnlock = false;
    // atLeastOneUnlock without the names that refer to nothing.
    Array<String> knownAtLeastOneUnlock;
};

class UnlockClient : public SimpleData, public UnlockFields {
  public:
    UnlockClient() = default;
    ~UnlockClient() override = default;

    void processDatabaseEntry(DatabaseEntry* entry) override;
    // Reports and marks required unlock names no unlock and no entry has;
    // run once every unlock is read.
    void checkUnlockNames(const Array<String>& knownNames);

    bool isNameUnlocked(const String& unlockName) const;
    bool isUnlocked() const { return isNameUnlocked(name); }
    // The measured statistic; holder takes the best past character's text
    // when that is the measure, else it is emptied.
    int getStatValue(String& holder) const;
    bool areConditionsMet() const;
    void unlock();
    void check();
    void getDescription(bool noTitle, String& text) const;

  private:
    bool writesMoney() const;
};

// The client game's current user profile; null while none is current.
UserProfile* getCurrentUserProfile();
