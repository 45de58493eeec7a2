#pragma once
// What a player asks of the quests above it: the copies of world quests its
// journal holds (made, emptied, kept in step with the world quest, read and
// written with the player's records) and the quest commands its client sends
// (accept, decline, skip, solve, escort, rescue, the tutorial, the quests a
// covenant's vendor sells) with the queries the spawns and covenants make
// over the slots. Creature code knows a quest only by pointer; the quest
// layer implements this and the composition root installs it
// (setPlayerQuests). With none installed a player holds no copies and every
// quest command does nothing.
class Actor;
class Covenant;
class DatabaseEntry;
class Entity;
class Event;
class ItemBase;
class MonsterType;
class PackedData;
class Player;
class Quest;

class PlayerQuests {
  public:
    virtual ~PlayerQuests() = default;

    // ---- The journal's copies ----
    // An empty copy, owned by the caller until destroyCopy.
    virtual Quest* createCopy() const = 0;
    virtual void destroyCopy(Quest* copy) const = 0;
    // The copy is empty again (and stays a copy).
    virtual void clearCopy(Quest& copy) const = 0;
    // The copy takes the world quest of that index, if there is one.
    virtual void copyWorldQuest(Quest& copy, int questIndex) const = 0;
    virtual bool isCopyComplete(const Quest& copy) const = 0;
    virtual void refreshQuestCopy(Player& player, int questIndex) const = 0;
    virtual void updateQuestCopy(Player& player, int questIndex) const = 0;
    virtual void failQuestCopy(Player& player, int questIndex, int flag, int value) const = 0;
    // The client's copy as the join record carries it; false when the
    // record was refused (the data is marked failed then).
    virtual bool readCopy(Quest& copy, PackedData& data) const = 0;
    // An absent copy is written as an empty one.
    virtual void writeCopy(const Quest* copy, PackedData& data) const = 0;
    // An event of the player reaches each of its copies.
    virtual void notifyCopies(Player& player, Event* event) const = 0;
    // The open quests the player holds run their per-player step.
    virtual void updateQuests(Player& player, float dt) const = 0;

    // ---- Quest items ----
    // A quest the player holds takes the item.
    virtual bool takeQuestItem(Player& player, const ItemBase& item) const = 0;
    virtual int getQuestIndex(const Quest& quest) const = 0;
    virtual void onItemPickedUp(Quest& quest, Player& player) const = 0;

    // ---- The player's quest commands ----
    virtual Quest* acceptQuest(Player& player, int questIndex) const = 0;
    virtual void shareQuestState(Player& player, Quest* slotQuest) const = 0;
    virtual bool escort(Player& player, Actor* actor) const = 0;
    virtual void declineQuest(Player& player, int slot) const = 0;
    virtual void skipQuest(Player& player, int questIndex) const = 0;
    virtual void solveQuest(Player& player, int questIndex) const = 0;
    virtual void completeQuest(Player& player, int questIndex, int onlyFromClient) const = 0;
    virtual void rescue(Player& player, Actor* actor) const = 0;
    // The tutorial's quests leave the journal when skipped (always when
    // restarted) and the world ends its tutorial.
    virtual void finishTutorial(Player& player, bool skipped) const = 0;
    virtual void restartTutorial(Player& player) const = 0;
    // A quest the covenant's vendor sells: landed in a slot it is paid for,
    // else it leaves the world.
    virtual void orderBomb(Player& player, int targetCovenant) const = 0;
    virtual void orderNewCrew(Player& player) const = 0;
    // What the world's quests and town make of an NPC the player fought or
    // gave money to.
    virtual void onNpcAttackedByPlayer(Player& player, Actor* npc) const = 0;
    virtual void onNpcDonation(Actor* npc, Player& player) const = 0;

    // ---- Queries over the slots ----
    virtual bool isQuestComplete(const Player& player, int questIndex) const = 0;
    virtual int countQuests(const Player& player) const = 0;
    virtual bool findQuestMatching(const Player& player, const MonsterType* type, DatabaseEntry*& entry,
                                   float& chance) const = 0;
    virtual bool hasQuestForTarget(const Player& player, const DatabaseEntry* target) const = 0;
    virtual bool hasQuestWithDefinition(const Player& player, const DatabaseEntry* definition) const = 0;
    virtual bool hasOpenCovenantQuestInLevel(const Player& player, const Covenant* covenant,
                                             int level) const = 0;
};

// Null removes it.
void setPlayerQuests(const PlayerQuests* quests);
