#pragma once
// A player's character in the server world.
//
// Stand-in until the creatures subsystem: it keeps the player state the
// world's look-ups read (the flag vector, the ten quest slots, the current
// target and covenant, known gates and the bound gate, the unique id, the
// win-confirmed flag, the key items) and the journal and gate operations
// they call; statistics and links are the stand-in Sentient's. That issue replaces it with the
// real Player (a Sentient and Actor) and grows the operations.
#include <map>

#include "core/Containers.h"
#include "core/SafePtr.h"
#include "server/game/Sentient.h"

class Covenant;
class DatabaseEntry;

const int PlayerQuestSlots = 10;

class Player : public Sentient {
  public:
    Player();

    Entity* getCurrentTarget() const override { return currentTarget.get(); }

    // False for a bit outside the vector.
    bool isFlagBitSet(int index) const;
    void setFlagBit(int index, bool value);

    // Puts the quest into the first free slot; false when the journal is full.
    bool addQuest(int questIndex);
    bool hasFreeQuestSlot() const;
    bool holdsQuest(int questIndex) const;
    // The copy of a world quest in the journal: refreshed takes the world
    // quest's whole state, updated its progress. The stand-in counts them.
    void refreshQuestCopy(int questIndex);
    void updateQuestCopy(int questIndex);
    // The copy leaves the journal; false when the player holds none.
    bool clearQuestCopy(int questIndex);
    void completeQuest(int questIndex, int flag);
    void failQuestCopy(int questIndex, int flag, int value);
    // The journal's copy of the quest is complete.
    bool isQuestCompleteInJournal(int questIndex) const { return completedQuests.find(questIndex) != -1; }

    // Marks the gate (a level) known; announcing it comes with the messages.
    void activateGate(int gateLevel, bool silent);
    bool isGateKnown(int gateLevel) const;

    // Makes an item of entry and puts it into a free inventory slot among
    // numSlots from firstSlot; false, with nothing made, when there is no
    // room. Until items exist the entry is listed with the key items.
    bool receiveItemInSlots(DatabaseEntry* entry, int firstSlot, int numSlots);

    // Items by entry name until items exist: carried ones are listed in
    // carriedItems. giveItemByName answers where the item went.
    enum GivenItem { GivenNowhere = 0, GivenToInventory = 1, GivenToGround = 2 };
    bool carriesItemNamed(const String& name) const { return carriedItems.find(name) != -1; }
    GivenItem giveItemByName(const String& name);

    // The player's side of a lost game (the stand-in counts it).
    void onGameLost() { ++gamesLost; }

    // Stand-in for the creatures subsystem's reputation: the change scaled by
    // reputationScale and truncated; answers what was applied (0: nothing).
    int changeReputation(int amount, int level);
    // The per-character game statistics (a CharacterFunStat).
    int getGameStat(int stat) const;
    void addGameStat(int stat, int amount);
    // State flags share the flag vector here.
    void setStateFlag(int flag, bool value) { setFlagBit(flag, value); }

    std::map<int, int> gameStats;
    int reputation = 0;
    float reputationScale = 1.0f;
    BitArray playerFlags;
    int questSlots[PlayerQuestSlots];
    SafePtr<Entity> currentTarget;
    Covenant* currentCovenant = nullptr; // the covenant the player deals with
    Array<int> knownGates;
    int boundGateLevel = -1;
    unsigned uniqueId = 0;
    bool female = false;
    Array<String> carriedItems;
    bool inventoryFull = false;
    int gamesLost = 0;
    // What the stand-in journal recorded, by quest index.
    std::map<int, int> questCopyRefreshes;
    std::map<int, int> questCopyUpdates;
    Array<int> completedQuests;
    Array<int> failedQuests;
    bool winConfirmed = false;
    // Entries of the items in the main group's key slots.
    Array<DatabaseEntry*> keyItems;
};
