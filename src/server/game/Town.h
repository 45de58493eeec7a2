#pragma once
// Town: the town and its people. Each NPC slot has a role (an NPC type
// name), the chance a new world fills it, whether it needs a house, and the
// NPC that holds it (none when empty or gone). Slots are visited in slot
// order; a slot stands at the World's NPC position of its number.
//
// Besides the slots the town owns its life: how the town reacts to deaths
// and departures, banishment by vote, crimes and fines, NPC fights,
// donations and the lottery (TownLife.cpp); and the objects the world
// places itself: gates, stashes, bonus chests, town NPCs, the tutorial
// guide and beacons (TownObjects.cpp). The Game owns the one town of its
// world and links it to the parts it works with; without links (a town on
// its own) every operation that needs the world does nothing.
#include "core/Containers.h"
#include "core/Position.h"
#include "core/SafePtr.h"
#include "core/String.h"
#include "rules/GameEnums.h"

class Actor;
class CovenantRegistry;
class DatabaseEntry;
class Entity;
class EntityTable;
class EntityWorld;
class Gate;
class ItemBase;
class LevelState;
class MonsterType;
class Player;
class PlayerRoster;
class Quest;
class QuestBoard;
class VictoryState;
class WorldNews;

// The parts of the world the town works with; any may be null.
struct TownLinks {
    // For what only the world answers: quest creation, modified values,
    // the banishment level and who is player controlled.
    EntityWorld* world = nullptr;
    EntityTable* entities = nullptr;
    QuestBoard* quests = nullptr;
    CovenantRegistry* covenants = nullptr;
    PlayerRoster* players = nullptr;
    WorldNews* news = nullptr;
    VictoryState* victory = nullptr;
    LevelState* levels = nullptr;
};

class Town {
  public:
    void link(const TownLinks& value) { links = value; }

    // ---- Slots ----
    int getNumTownNpcSlots() const { return static_cast<int>(townNpcTypes.size()); }
    // Null for an empty slot or one outside the town.
    Actor* getTownNpc(int slot) const;
    int getTownNpcSlotOfType(NpcType type) const;
    Actor* getTownNpcOfType(NpcType type) const;
    int getTownNpcSlot(const Entity* entity) const;
    // The NPC takes the slot and makes its place home.
    void setTownNpc(Actor* npc, int slot);
    void clearTownNpc(const Entity* entity);
    // The slot's place lies in the world (inside a house when it needs one).
    bool isTownNpcSlotUsable(int slot) const;
    bool hasUsableTownNpcSlot(NpcType type) const;
    int findReplaceableTownNpc(NpcType type) const;
    // Another slot whose place is on the entity's grid cell; -1 when none.
    int findTownNpcSlotAt(const Entity* entity) const;
    Actor* findTownNpc(bool flag, int value, NpcType type) const;
    int countLivingTownNpcs() const;
    // A draw on stream 0; null when nobody lives.
    Actor* getRandomLivingTownNpc() const;
    // A living town NPC of the role that no quest holds, drawn on stream 0;
    // null when none.
    Actor* getRandomTownNpc(NpcType type);
    void raiseTownNpcsToLevel(const Player* player);
    // The town's point of interest: the position on the town level nearest
    // to the town's centre noted since the last reset of the focus.
    void noteTownFocus(const Position& position);

    // ---- Deaths and departures ----
    void applyTownReaction(Actor* subject, float familyChange, float friendsFactor, float inViewChange);
    // Quests hear of an NPC that gave quests and had no town role leaving.
    void onNpcRemoved(Entity* sentient, int reason);
    // An actor died, committed suicide or a planet was destroyed: quests,
    // covenants, the town and the scores react.
    void onActorLost(Actor* actor, Entity* killer);
    void applyHardcoreDeath(Player* player);

    // ---- Town life (TownLife.cpp) ----
    void npcLeavesTown(Actor* npc, bool afterVote);
    // Not now: the NPC becomes a candidate the update decides on.
    void banishNpc(Actor* npc, bool decideNow);
    // The candidates gathered since the last call are decided on.
    void decideBanishments();
    void onCrime(const String& crimeName, Actor* criminal, Entity* victim);
    void fineCriminal(Actor* criminal, float factor);
    void onNpcQuarrel(Actor* npc, Actor* other);
    void onNpcFightStopped(Actor* npc, Actor* other);
    void onNpcAttackedByPlayer(Player* player, Actor* npc);
    void addNpcFighter(Actor* npc);
    void endNpcFights();
    // Takes the item: worn by a town NPC who values it more, or given to
    // the lottery.
    void donateItem(ItemBase* item, bool silent);
    void collectWarmasterDonation();
    // Takes the item; the Avatar's pot grows by its price.
    void addToLottery(ItemBase* item, bool silent);
    // By "LotteryChance": a random living town NPC wins the Avatar's pot;
    // an Avatar drawn as winner keeps it. Its caller is the quest events'
    // timer.
    void runLottery();
    // The attacker is surprised and the living around the container hear it.
    void onContainerAttacked(Entity* container, Entity* attacker, float loudness);

    // ---- Town objects (TownObjects.cpp) ----
    // Every gate of the world; a loaded world skips the secret pairs, which
    // its save keeps.
    void placeGates(bool skipSecretGates);
    void placeStashes();
    // After a load the gates (but the secret pairs, which are saved) and
    // the stashes are placed again.
    void placeGatesAndStashesAfterLoad();
    // Two gates leading to each other; the second's slot plus one, or 0 when
    // the table refuses either (nothing of the pair stays then).
    int placeGatePair(const Position& positionA, const String& entryA, GateType typeA,
                      const Position& positionB, const String& entryB, GateType typeB);
    // The pair for a level connection, with the gate entries the World
    // names for it.
    void placeConnectionGatePair(const Position& positionA, const Position& positionB, int gateType);
    // Once per level while the world runs; never on the town or a secret
    // level, nor after the level's chest was opened.
    void placeBonusChest(int level);
    // A town NPC of the role drawn by weight among the monster types that
    // qualify (or of monsterType when given), at the slot's place; null when
    // none qualifies or the table is full.
    Actor* createTownNpc(NpcType type, int slot, MonsterType* monsterType);
    // Fills the slot (also with null) and raises a new NPC to the highest
    // player level; null for a slot outside the town.
    Actor* createTownNpcForSlot(int slot, MonsterType* monsterType);
    // Creates the tutor once the player has not dismissed it (state flag 0)
    // and the town has a place for it; the world asks only while it runs.
    void checkTutor(Player* player);
    void placeBeacon(Player* player, DatabaseEntry* raceEntry, const Position& position);
    // The quest's town-defence reward is already in use by another quest or
    // by an entity in the town.
    bool isTownDefenseRewardTaken(const Quest* quest) const;
    // The tutor fades away; with deleteQuests the tutor's quests go too.
    void endTutorial(bool deleteQuests);
    // What an NPC pays for food at a monster level, in a world whose food
    // prices are scaled by foodScale.
    static int getNpcFoodCost(int level, float foodScale);

    // The slot table, read from the world's settings.
    Array<String> townNpcTypes;
    Array<float> townNpcChances;
    Array<bool> townNpcNeedsHouse;
    Array<SafePtr<Actor>> townNpcs;

    SafePtr<Entity> tutorialGuide;
    // The last try to make the tutor failed: it waits for a free slot.
    bool tutorRefused = false;
    Gate* mainGate = nullptr;
    Position townFocusPosition;
    Array<SafePtr<Actor>> banishCandidates; // no duplicates; decided by the update
    Array<SafePtr<Actor>> npcFighters;      // an empty entry is reused

  private:
    TownLinks links;
};

// The running world's town; null while no server world runs.
Town* gameTown();
