#pragma once
// QuestBoard: the world's quest list and what is asked of it. A quest keeps
// its slot (its index, the number players and clients name it by) until it
// is deleted; a deleted quest leaves an empty slot that the next quest takes.
// The board also holds the quest and event definitions that world modifiers
// and the persistent galaxy add with their weights.
//
// The Game owns the one board of its world and keeps its own operation names
// by handing on to it; what the quests are told and how they change stays
// with the Game (GameQuests.cpp, GameQuestList.cpp). Code that only looks up
// quests includes this header and reaches the board through questBoard().
#include "core/Containers.h"
#include "core/String.h"
#include "core/Timer.h"
#include "rules/GameEnums.h"
#include "server/game/WorldModifiers.h"

class Actor;
class Covenant;
class DatabaseEntry;
class Entity;
class ItemBase;
class MonsterType;
class Player;
class Quest;

// Quest definitions with weights that world modifiers and the persistent
// galaxy add; random quests and events draw from them and the rules' own.
struct QuestCandidateList {
    Array<DatabaseEntry*> entries;
    Array<float> weights;
    float total = 0.0f;

    // Nothing for a weight of 0 or less or a name without quest entry.
    void add(const String& name, float weight);
    // The first position of that entry goes; the given weight is taken off
    // the total whatever weight it was added with.
    void remove(const String& name, float weight);
    void clear();
};

class QuestCandidates : public ModifierQuestEffects {
  public:
    void addQuestCandidate(const String& name, float weight) override { quests.add(name, weight); }
    void removeQuestCandidate(const String& name, float weight) override { quests.remove(name, weight); }
    void addEventCandidate(const String& name, float weight) override { events.add(name, weight); }
    void removeEventCandidate(const String& name, float weight) override { events.remove(name, weight); }

    QuestCandidateList quests;
    QuestCandidateList events;
};

class QuestBoard {
  public:
    QuestBoard() = default;
    QuestBoard(const QuestBoard&) = delete;
    QuestBoard& operator=(const QuestBoard&) = delete;

    // ---- Slots ----
    // Null outside the list or for an empty slot.
    Quest* getQuest(int index) const
    {
        return index < 0 || index >= static_cast<int>(quests.size()) ? nullptr : quests[index];
    }
    int getNumQuestSlots() const { return static_cast<int>(quests.size()); }
    // The first empty slot; -1 when none.
    int findFreeQuestSlot() const;

    // ---- Lookups (GameQuests.cpp, GameQuestList.cpp) ----
    Quest* findQuestOfType(QuestType type) const;
    bool isQuestTypeActive(QuestType type) const;
    // Alive and the subject of no Kidnapping or Petrify quest (QuestBoardSubjects.cpp).
    bool isFreeForQuest(const Entity* entity) const;
    Quest* findQuestOfTypeFor(const Entity* entity, QuestType type, int flag) const;
    // The kind's monster types in the levels, less the unique ones a valid
    // quest already hunts (GameWorldHelpers.cpp).
    void collectQuestMonsterTypes(QuestType kind, int minLevel, int maxLevel, Array<MonsterType*>& out) const;

    // ---- Events only quests hear (GameQuests.cpp) ----
    // Every valid quest hears of the broken item.
    void onItemBroken(ItemBase* item, Entity* owner);
    // The owner summoned the monster: a quest that counts the owner's band
    // takes it in too.
    void notifyMonsterSummoned(Entity* owner, Entity* monster);
    bool isQuestInLevel(int level) const;
    bool isGuardPlanetQuestGiver(const Entity* entity) const;
    bool isNeededItemQuestGiver(const Entity* entity) const;
    Quest* findQuestForCovenant(const Covenant* covenant) const;
    Quest* findQuestForGiver(const Entity* giverEntity, const Player* player) const;
    // The first open quest waiting for its item whose item entry, or whose
    // own entry, is the entry or derives from it.
    Quest* findWaitingItemQuest(const DatabaseEntry* entry) const;
    // The first valid quest the quest item (lying as ground) belongs to.
    Quest* findQuestOfItem(const ItemBase* item, const Entity* ground) const;
    bool isItemNeededByQuests(const ItemBase* item) const;
    bool isMonsterTypeUsedByQuests(const MonsterType* type) const;
    bool isWinPreventedByQuest(int winKind) const;
    bool isWinPrevented() const;
    int countOpenLeadershipQuests() const;
    int countActiveQuests() const;
    // The quests' factor on how rare a monster kind spawns in a level.
    float getQuestSpawnFactor(int levelIndex, const MonsterType* type) const;
    // The slots of the quests of a covenant or those an NPC accepts,
    // appended in list order.
    void getQuestsOfCovenant(const Covenant* covenant, Array<int>& out) const;
    void getQuestsOfNpc(const Actor* actor, int extra, Array<int>& out) const;

    Array<Quest*> quests; // owned; an empty slot is null
    QuestCandidates candidates;

    // What the world update runs for the list: the waits for a new random
    // quest, a new leadership quest and a new event, and the one before old
    // quests are pruned; the settings give their periods.
    Timer newQuestTimer;
    Timer newLeadershipQuestTimer;
    Timer newEventTimer;
    Timer oldQuestTimer;
    // A new world's starting quests wait for its first player.
    bool startingQuestsPending = false;
};

// The running world's quest board; null while no server world runs.
QuestBoard* questBoard();
