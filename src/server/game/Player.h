#pragma once
// A player's character in the server world.
//
// Stand-in until the creatures subsystem: it keeps the player state the
// world's look-ups read (the flag vector, the ten quest slots, the current
// target and covenant, known gates and the bound gate, the unique id, the
// win-confirmed flag, the key items) and the journal and gate operations
// they call; statistics and links are the Sentient's. That issue replaces it with the
// real Player (a Sentient and Actor) and grows the operations.
#include <map>

#include "core/Containers.h"
#include "core/Position.h"
#include "core/SafePtr.h"
#include "server/creatures/Sentient.h"
#include "server/game/TradeOffer.h"

class Actor;
class Covenant;
class DatabaseEntry;

const int PlayerQuestSlots = 10;

class Player : public Sentient {
  public:
    Player();

    Entity* getCurrentTarget() const override { return currentTarget.get(); }
    // Players travel with their characters, never in the world save's
    // entity list.
    bool shouldSave() const override { return false; }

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

    // ---- What the client commands ask of the player ----
    // Stand-ins until the player issues, named as the player's own
    // operations. Unless said otherwise each does nothing but note the
    // request in requests ("buyItem 4 2 0"), so what the world's command
    // table passes on can be seen before the player acts on it.
    void useSkill(int tree, int index, const Position& mouse, Entity* target);
    void increaseAttribute(const String& name);
    void decreaseAttribute(const String& name);
    void increaseSkill(int tree, int index);
    void decreaseSkill(int tree, int index, bool paid, bool ownStat);
    void resurrectOrEscape();
    void useTeleportStone();
    void confirmWarp(const Position& position);
    void finishTutorial(bool skipped);
    void restartTutorial();
    void switchItemSet();
    void shiftPowerups(bool up);
    void moveItem(int oldGroup, int oldSlot, int newGroup, int newSlot);
    void useItem(int group, int slot, Entity* target, const Position& mouse);
    void dropItem(int group, int slot, Entity* target);
    void sellItem(int group, int slot, int newGroup, int newSlot);
    // The vendor's stock is addressed by slot alone.
    void buyItem(int slot, int newGroup, int newSlot);
    void gambleItem(int slot, int newGroup, int newSlot);
    void repairItem(int group, int slot);
    void payCrew(int group, int slot);
    void tryToReducePowerLoad(int group, int slot);
    void tryToEnhanceItem(int group, int slot);
    void tryToIncreaseDurability(int group, int slot);
    void tryToCustomOrder(int group, int slot);
    void splitItem(int group, int slot);
    void identifyAll(bool free);
    void repairAll(bool free);
    void repairStructure(bool free, bool silent);
    void orderNewItem();
    void orderNewGoodsItem();
    void orderNewCrew();
    void throwItem(int group, int slot, const Position& target);
    void fillItem(int group, int slot, Entity* target);
    void craft();
    void pickUpGroundEntity(int entityNumber);
    // target may be null: the operation then does nothing.
    void forceUse(Entity* target, int group, int slot);
    void forceUseBest(Entity* target, const String& entryName);
    void recruit(Actor* actor, bool joinParty);
    void rescue(Actor* actor);
    void escort(Actor* actor);
    void npcDonation(Actor* actor);
    void npcFight(Actor* actor);
    // kind: the spy's timed action (13 sabotage, 14 propaganda, 15 espionage).
    void hireSpy(int kind, int targetCovenant);
    void hireSpyRumor(int covenant, int aboutCovenant, bool positive);
    void orderBomb(int targetCovenant);
    void useGate(int gateNumber);
    void gateToCovenant(int covenantIndex);
    void gateToTown(int townGateIndex);
    void bindToJumpGate();
    void solveQuest(int questIndex);
    void cancelTimedActions();
    void requestTrade();
    void cancelTradeRequest();
    void rejectTrade();
    void startTrade();
    void cancelTrade(bool withPartner);
    void finalizeTrade(int count);

    // These act, in their least form. The world's quest goes into the first
    // free slot unless the player holds it ("$$FullQuestSlots$$" when none
    // is free); false when it was not taken.
    bool acceptQuest(int questIndex);
    // The quest of that slot (0 to 9) leaves and the world's quest hears.
    void declineQuest(int slot);
    // The copy leaves and the world's quest hears that the player skipped.
    void skipQuest(int questIndex);
    // Off: the NPC is forgotten and the stored introduction text cleared.
    void setNpcIntroduced(Entity* npc, bool on);
    // The covenant's recruit of that place follows the player while the
    // group has room; else "$$AlreadyHaveMaxPartySize$$".
    void invite(int recruitPlace, int maxGroupSize);
    // A follower leaves the player's group.
    void removeNpc(Actor* actor);
    // The player's covenant dismisses the recruit of that place.
    void kickOut(int recruitPlace);
    // The target covenant index, then entity numbers of the crew to take:
    // only the covenant's own recruits go, as their places.
    void startRaid(const Array<int>& arguments);
    void stopRaid();
    // The trade list's items of side are replaced by offer's; the partner's
    // goods (side 1) are shown to this player's client.
    void updateTradeOffer(const TradeOffer& offer, int side);
    // A living creature within radius that has this player as its enemy
    // (stand-in for the Sentient's engaged-enemy test).
    bool hasEnemyNear(float radius);

    Array<String> requests;
    int petStance = 1; // 0 defensive, 1 aggressive, 2 inactive
    Array<SafePtr<Entity>> introducedNpcs;
    String npcChatText;
    SafePtr<Entity> tradePartner;
    int tradeCount = 0;
    TradeOffer tradeOffer;
};
