#pragma once
// QuestBoard: the world's quest list and what is asked of it. A quest keeps
// its slot (its index, the number players and clients name it by) until it
// is deleted; a deleted quest leaves an empty slot that the next quest takes.
// The board also holds the quest and event definitions that world modifiers
// and the persistent galaxy add with their weights.
//
// The board also runs a quest's life: creating quests, adding them to the
// list, telling them of the world's events, the players' copies in their
// journals, solving and deleting. The Game owns the one board of its world
// and binds it to the parts those changes reach (QuestBoardLinks). Code
// reaches the board through questBoard().
#include "core/Containers.h"
#include "core/String.h"
#include "core/Timer.h"
#include "rules/GameEnums.h"
#include "server/game/WorldModifiers.h"

class Actor;
class Covenant;
class DatabaseEntry;
class Entity;
class EntityTable;
class GameClock;
class ItemBase;
class MonsterType;
class PersistentGalaxy;
class Position;
class Player;
class PlayerRoster;
class Quest;
class Town;
class VictoryState;
struct GameSettings;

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

// The parts of the world a quest's life changes or reads, owned by the Game
// beside the board.
struct QuestBoardLinks {
    EntityTable& entities;
    PlayerRoster& roster;
    VictoryState& victory;
    const GameClock& clock;
    const GameSettings& settings;
    Town& town;
    // The opening screen's world makes no quests.
    const bool& fakeGame;
    PersistentGalaxy* const& galaxy;
};

class QuestBoard {
  public:
    explicit QuestBoard(const QuestBoardLinks& links) : links(links) {}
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

    // ---- Lookups (QuestBoardEvents.cpp, QuestBoardList.cpp) ----
    Quest* findQuestOfType(QuestType type) const;
    bool isQuestTypeActive(QuestType type) const;
    // Alive and the subject of no Kidnapping or Petrify quest (QuestBoardSubjects.cpp).
    bool isFreeForQuest(const Entity* entity) const;
    Quest* findQuestOfTypeFor(const Entity* entity, QuestType type, int flag) const;
    // The kind's monster types in the levels, less the unique ones a valid
    // quest already hunts (QuestBoardSubjects.cpp).
    void collectQuestMonsterTypes(QuestType kind, int minLevel, int maxLevel, Array<MonsterType*>& out) const;

    // ---- Events only quests hear (QuestBoardEvents.cpp) ----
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

    // ---- Events every quest hears (QuestBoardEvents.cpp) ----
    // Each event reaches every quest (or every valid one) in list order.
    void onGateActivated(Entity* gate, Player* player);
    void onItemMoved(ItemBase* item, Player* player);
    void onStarbaseBuilt(Entity* sentient);
    // True at the first quest that took it.
    bool escalateQuests(Entity* entity, int questTypeIndex, float seconds);
    void onSabotageDone(int kind, Entity* actor, Entity* target);
    void onPropagandaDone(int kind, Entity* actor, Entity* target);
    bool isItemWantedByVendorQuest(const Entity* vendor, const ItemBase* item) const;
    // A valid quest whose item search matches the planet, entry and level.
    bool isItemSearchForQuest(const Entity* planet, const DatabaseEntry* itemEntry, int minItemLevel) const;
    void offerVendorItemToQuests(Entity* vendor, int group, int slot);
    void onItemSoldToVendor(Entity* vendor, Entity* seller, int group, int slot);
    void onCovenantsPaid(Covenant* a, Covenant* b);
    void onCovenantEntityEvent(Covenant* covenant, Entity* entity);
    void onNpcDonation(Entity* npc, Entity* giverEntity);
    void onActorsMet(Entity* sentient, Entity* other);
    // False at the first quest that refuses.
    bool canOpenChest(Entity* chest);
    bool canUseGateForQuests(const Position& gatePosition, const Position& position, const String& name);
    // Asks every quest in list order; false at the first that blocks a trip
    // from fromLevel to destination, whose reason is then in message (may be
    // null).
    bool isGatePassageAllowed(int fromLevel, const Position& destination, String* message);
    void onProjectileEvent(Entity* projectile, Entity* entity);
    void onItemInstalled(ItemBase* item, Entity* sentient, Entity* target);
    // The valid quests hear of the scan (a level's bonus chest is the
    // world's, not theirs: the Game keeps it from them).
    void onEntityScanned(Entity* scanner, Entity* entity);
    void onPlayerTeleported(Player* player, const Position& from, const Position& to);
    void onGroundTrapTriggered(Entity* entity);
    void onActorAttacked(Entity* actor, Entity* attacker);
    // A quest let one of its actors go (not an NPC): every other quest that
    // needs it hears, with value as the reason.
    void onQuestEntityEvent(Entity* entity, int value, const Quest* skip);
    // A player used the item on the NPC (fed it, gave it to it).
    void onItemUsedOnNpc(const ItemBase* item, Entity* npc);
    void answerQuestQuestion(Player* player, int answer);
    void onCovenantsMet(Covenant* a, Covenant* b);
    void onKilledForQuests(Player* player, Entity* entity);
    void onSentientResurrected(Entity* sentient);
    bool isQuestSkippedAsSolved(const Quest* quest) const;

    // ---- Changes of the list and of the players' copies (QuestBoardEvents.cpp) ----
    // Detaches, releases and destroys the quest; answers what the detach
    // handed back (null when nothing else).
    Quest* deleteQuest(Quest* quest);
    void deleteQuestAt(int index);
    void skipQuest(int index, Player* player);
    void declineQuest(int index);
    void refreshQuestForPlayers(int index);
    void updateQuestForPlayers(int index);
    void removeSolvedQuestFromPlayers(int index);
    void completeQuestForPlayers(int index);
    void failQuestForPlayers(int index);

    // ---- The list: adding, levels, offers, solving, pruning (QuestBoardList.cpp) ----
    void addQuest(Quest* quest, Quest* parent);
    // The level of a new quest; wanted -1 draws one in the band.
    int pickQuestLevel(int wanted, bool atLeastWorldMinimum);
    void createRandomEvent();
    // Journal quests first, optional ones after, each group in list order.
    void sortQuestsForPlayer(Array<Quest*>& list, const Player* player) const;
    bool offerQuestFromNpc(Player* player, Actor* npc);
    Quest* pickRandomTimedQuest(float timeValue);
    bool isQuestInAnyJournal(int index) const;
    bool isQuestOpenForAnyPlayer(int index) const;
    bool deleteQuestIfUnused(int index);
    void solveQuest(Entity* solver, int index);
    void solveQuestByCovenant(Covenant* covenant, int index);
    // At most one old quest per call.
    void deleteOldQuest();

    // ---- Creation (QuestBoardCreation.cpp) ----
    Quest* createRandomQuest(DatabaseEntry* definition, Quest* parent, int requestedLevel, bool atLeastWorldMinimum,
                             bool itemQuest);
    Quest* createRandomQuestOfType(QuestType type, Quest* parent, int requestedLevel);
    // hidden: the quest is made hidden, so its start announcement is left
    // out unless its definition announces hidden quests.
    Quest* createQuest(DatabaseEntry* definition, Entity* giverEntity, Entity* targetEntity, DatabaseEntry* extraEntry,
                       bool itemQuest, bool* refused, bool hidden = false);
    Quest* createQuestOfType(QuestType type, Entity* giverEntity, Entity* targetEntity);
    Quest* createQuestWithTries(DatabaseEntry* definition, Entity* giverEntity, Entity* targetEntity,
                                DatabaseEntry* extraEntry, bool itemQuest, bool* refused, bool hidden = false);
    Quest* createLeadershipQuest();
    // A unique or legendary monster appeared: its sighting quest, or it goes
    // again when a quest already hunts its type.
    void onUniqueMonsterSpawned(Actor* actor, const MonsterType* otherType);
    Quest* createTownNpcQuest(NpcType type, const String& definitionName);
    // The quests the user variables Quest_<name> ask for.
    void createDebugQuests();
    bool isDuplicateQuestActive(const Quest* quest) const;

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

  private:
    QuestBoardLinks links;
};

// The running world's quest board; null while no server world runs.
QuestBoard* questBoard();
