#pragma once
// Quest: the server's half of a quest. It adds to the shared state
// (QuestBase) what the authoritative world needs: the NPCs, chest and
// objects the quest uses, the entities it spawned, its victims, its event
// timer and the per-kind bookkeeping.
//
// A quest has two roles. The world quest sits in the Game's quest list at
// `index` and alone holds NPCs, entities and victims. A copy (each player's
// ten journal slots, each computer-run covenant's one quest) carries the
// shared state only; what it needs of the NPCs it asks the world quest at
// `index`, and only while that entry still holds the quest it copied.
//
// Construction and destruction never touch the world; cleanUp undoes the
// quest's effects before the Game deletes a world quest.
//
// The operations live in src/server/quests by topic: set-up, acceptance,
// NPCs, the start by kind and subject choice, failure and solving, special
// mechanics and rewards, the update and random events, the reactions to
// world events and kills. Older notice names forward to them.
//
// Older callers read some fields under earlier names; those names are kept
// as views of the one field (index, type, level, giver, subject,
// playerCopy) so the two can never disagree.
#include <cstdint>
#include <functional>

#include "core/Position.h"
#include "core/SafePtr.h"
#include "core/String.h"
#include "core/Time.h"
#include "core/Timer.h"
#include "server/entities/Entity.h"
#include "shared/covenants/TradeOffer.h"
#include "shared/quests/QuestBase.h"

class Actor;
class ActorCovenant;
class Covenant;
class DatabaseEntry;
class Entity;
class Event;
class ItemBase;
class MonsterType;
class PackedData;
class Player;
class Sentient;

// A victim of a quest. Until resolved after a load only the two numbers
// are set: covenantIndex >= 0 names recruit `number` of that covenant;
// covenantIndex -1 names the entity whose saved id is `number`, or the
// first local player for -1.
struct QuestVictim {
    SafePtr<Sentient> victim;
    int32_t covenantIndex = -1;
    int32_t number = -1;
};

// questType under its older int name: reads as an int, takes an int.
class QuestTypeView {
  public:
    explicit QuestTypeView(QuestType& value) : value(value) {}
    QuestTypeView(const QuestTypeView&) = delete;
    operator int() const { return value; }
    QuestTypeView& operator=(int type)
    {
        value = static_cast<QuestType>(type);
        return *this;
    }
    QuestTypeView& operator=(const QuestTypeView& other) { return *this = static_cast<int>(other); }

  private:
    QuestType& value;
};

// The minimum player level at which a quest of this definition entry may
// start: its own MinLevel, raised by the entries its GetMinLevelFrom and
// StartQuestOnAllPlanets name. 0 for no entry. A chain that comes back to
// an entry already on it stops there with a log line.
int getQuestMinLevel(const DatabaseEntry* entry);

// Quest starts nest: a quest started by another starts its own follow-on
// quests, and a definition may name itself. Every start of a quest by a
// quest (follow-on lists, NextQuest, the starts on covenant planets) holds
// one guard while it runs; past kMaxQuestStartDepth nested starts the
// start is cut with a log line.
class QuestStartGuard {
  public:
    static constexpr int kMaxQuestStartDepth = 6;
    // what names the quest to start, for the log line at the cut.
    explicit QuestStartGuard(const String& what);
    ~QuestStartGuard();
    QuestStartGuard(const QuestStartGuard&) = delete;
    QuestStartGuard& operator=(const QuestStartGuard&) = delete;
    bool allowed() const { return entered; }
    static int getDepth() { return depth; }

  private:
    bool entered = false;
    static int depth;
};

class Quest : public QuestBase {
  public:
    // copy: a player's or covenant's copy; hidden: not yet discovered.
    explicit Quest(bool copy = false, bool hiddenQuest = false);
    Quest(const Quest&) = delete;
    Quest& operator=(const Quest&) = delete;
    virtual ~Quest();

    // ---- The shared half's virtual operations ----
    void reset() override;
    // The set-up of a new or loaded quest (QuestInit.cpp).
    void afterSetUp(bool loaded, QuestBase* parent, EntityBase* giverEntity, EntityBase* other,
                    DatabaseEntry* name) override;
    // The shared goals; a new KillCovenantMember quest whose target
    // covenant lacks the members it asks for is refused.
    void buildGoals(bool loaded) override;
    // With PlayerMustHaveToProgress only while some player holds it.
    bool canAddToProgress() override;
    GameBase* getGame() override;
    bool isReturnNpcType(int npcType, const EntityBase* npc = nullptr,
                         const EntityBase* player = nullptr) const override;
    int getNpcCount() override;
    String getNpcName(int slot) override;
    int getNpcType(int slot) override;

    // ---- NPCs of the world quest ----
    // A copy asks the world quest at index; null once that entry is empty
    // or holds another quest.
    Entity* getGiver() const;
    Entity* getNpc2() const;
    // The world quest this object stands for: itself, or for a copy the
    // quest at index while it is the one copied (same definition, level
    // and seed); null otherwise.
    const Quest* getWorldQuest() const;
    // 0: the covenant of npc1, 1: of npc2; null for any other value or a
    // missing NPC.
    Covenant* getNpcCovenant(int which) const;
    Entity* releaseNpc1();
    Entity* releaseNpc2();
    float getNpc1HealthFraction() const;

    // ---- Spawned entities and victims ----
    void addEntity(Entity* entity);
    int findEntity(const Entity* entity) const;
    bool removeEntity(Entity* entity);
    void removeEntities();
    int getEntityCount(bool recount);
    QuestVictim getVictim(int i) const;
    bool isVictim(const Entity* entity) const;
    int getNumLivingVictims() const;
    // The saved victims become entities again; Plague victims get the
    // definition's StatusEffect again.
    void resolveVictims();

    // ---- Copies ----
    // Takes the other's level and seed and rolls again; false for null.
    bool copySeedFrom(const QuestBase* other);
    // The factor on the event timer for the number of players.
    float getEventTimeMult() const;
    void syncCopyProgress(const Quest* world);
    void growGoals(const Quest* world);
    // Every player holding the quest takes this NPC slot's name seed and
    // gender into its copy.
    void updatePlayerCopies(int slot);

    // Undoes the quest's effects on the world before the Game deletes it.
    void cleanUp();

    // ---- World save (QuestSave.cpp) ----
    // A world quest: the shared record in save form, then writeSaveData.
    void writeWorldSave(PackedData& data) const;
    // False (stream marked failed) for a damaged record.
    bool readWorldSave(PackedData& data, int version);
    // The server's record after the shared record.
    void writeSaveData(PackedData& data) const;
    // Its reading twin for a file of that version; false (stream marked
    // failed) for a record cut short or with counts the data cannot hold.
    bool readSaveData(PackedData& data, int version);

    // ---- Acceptance (QuestAcceptance.cpp) ----
    int getMinLevel() const;
    bool canStart();
    // Whether the player may take the quest; with report a refusal tells
    // the player why.
    virtual bool canAccept(Player* player, bool report);
    // The bet and the starting item; false: the player does not get it.
    virtual bool prepareAcceptance(Player* player);
    // Travel from fromLevel to destination; message gets the reason when
    // the quest blocks gates, and is cleared when passage is free.
    bool allowsGatePassage(int fromLevel, const Position& destination, String* message);

    // ---- NPCs, covenants and duplicates (QuestNpcs.cpp) ----
    bool pickTownNpcGiver();
    bool pickTownNpcVictim();
    // The goal-0 monster type, made a boss at the quest level on the
    // quest's second level (else its own level), becomes npc2; refused when
    // it has no level or cannot be placed.
    void spawnTargetMonster();
    // A quest without goal-0 target takes a random boss type of the world's
    // level range that no quest holds yet.
    void pickRandomMonsterType();
    // The town NPC of the slot is a vendor free for quests with random
    // stock to take.
    bool isUsableVendor(int slot) const;
    // With a SubraceSplitChance, the entity's monster type is SubraceName.
    bool isSubraceName(const Entity* entity) const;
    bool syncSeedToLevel(int levelIndex);
    void removeNpcs(bool force);
    bool isQuestNpc(const Entity* entity, int which) const;
    // Moves npc1 or npc2 (the entity) to another planet of its covenant;
    // false when the definition does not allow it or there is none.
    bool transferToOtherPlanet(Entity* entity);
    bool isRescueTarget(const Entity* entity) const;
    bool isDeliveryTarget(const Entity* entity) const;
    // The type is a target of the quest (goal 0, or any goal for group and
    // meeting quests).
    bool hasMonsterType(const MonsterType* monsterType) const;
    // A complete quest may be handed in to the sentient by the player.
    bool canReturnTo(const Entity* sentient, const Player* player) const;
    bool isCovenantQuestFor(const Covenant* covenant) const;
    bool canCovenantReturn(const Covenant* covenant) const;
    bool isReturnNpcAlive() const;
    bool isTechnologyTarget(const DatabaseEntry* entry) const;
    // The first surviving covenant of the quest's parent race; null when
    // none.
    Covenant* getCovenantOfRace() const;
    // A UniqueMonsterSpotted quest whose monster an open revenge quest hunts.
    bool isRevengeActive() const;
    // The actor becomes a quest monster that never sleeps; with keepActive
    // it acts from now on, with no player near.
    static void makeQuestActor(Actor* actor, bool keepActive);
    void syncNpc1Name(const Entity* entity);
    void syncNpc2Name(const Entity* entity);
    void syncNpc1NameFrom(const Quest* other);
    void syncNpc2NameFrom(const Quest* other);
    void copyNpcInfoTo(Quest* child) const;
    bool passesLeaderRule(const Covenant* covenant) const;
    bool isSubraceCovenant(const Covenant* covenant) const;
    bool isSubraceMember(const Entity* entity) const;
    bool areNpcsEnemies() const;
    bool isNpc1EnemyOfPlayers() const;
    // This (new) quest against another of the world's list; duplicates are
    // the entries the definition's DuplicateQuest names.
    bool isDuplicate(const Quest* other, const Array<DatabaseEntry*>& duplicates) const;
    bool conflictsWith(const Quest* other) const;
    bool isTypePair(const Quest* other, QuestType a, QuestType b) const;
    static Quest* findMostDangerousUniqueMonster();
    // What a new quest is about, by its kind (QuestSubjects.cpp); a quest
    // without a suitable subject is refused. name is a technology entry.
    void chooseSubjects(bool restart, Quest* parent, Entity* giverEntity, Entity* other, DatabaseEntry* name);
    // A loaded recruit (npc1) takes its place in town; one the world
    // refuses is deleted and npc1 cleared (false).
    bool placeRecruit();

    // ---- Start by type (QuestStart.cpp) ----
    // Makes the quest real in the world after its subjects are chosen; with
    // restart (a loaded quest, a lost target) it only finds or re-spawns what
    // the quest still needs and marks it again. Failure shows in refused.
    void startByType(bool restart, Quest* parent, Entity* giverEntity, Entity* other, DatabaseEntry* name);
    // What the start of a new quest did to the world (spawned entities,
    // effects, happiness), taken back when the quest is refused: noteUndo
    // records a step only between openStartLedger and closeStartLedger;
    // closeStartLedger(true) runs the steps newest first.
    void openStartLedger();
    void noteUndo(std::function<void()> undo);
    void noteSpawned(Entity* entity);
    void closeStartLedger(bool undo);
    // The index of a level for a monster level (the world's level pick,
    // which prefers levels of exactly that monster level); -1 when none.
    // Seed searches take level indexes, never monster levels.
    static int pickLevelOfMonsterLevel(int monsterLevel);
    // A monster type of the archetype named (quest NPC archetypes are never
    // spawned by the levels) whose level range holds level, drawn on the
    // stream; null when none.
    static MonsterType* pickTypeOfArchetype(const String& archetypeName, int level, int stream);

    // ---- Victims, recruits and related monster types (QuestVictims.cpp) ----
    // An empty record when there is no candidate; only restricts the choice
    // to that entity.
    QuestVictim pickVictim(Entity* only = nullptr);
    void addVictim(const QuestVictim& record);
    void spawnRecruit();
    String getNpcArchetypeName(const String& base, int npcSlot) const;
    MonsterType* pickRelatedMonsterType(const MonsterType* monsterType, bool byFaction, bool fallback) const;

    // ---- Town attacks (QuestAttackWaves.cpp) ----
    void chooseAttackPosition(Quest* parentQuest, bool announce);
    void spawnAttackWave(bool first);

    // ---- Subject choice and instant world events (QuestSubjects.cpp, QuestInstantEvents.cpp) ----
    // Monster types a new quest may be about, null when there is none: an
    // ordinary type of the quest level; the definition's DefaultMonster,
    // else an ordinary type; a unique (rarity 5) or legend (6) type of the
    // quest's monster levels that no quest targets yet.
    MonsterType* pickOrdinaryMonsterType() const;
    MonsterType* pickDefaultMonsterType() const;
    MonsterType* pickSpecialMonsterType(int rarity) const;
    // 6 (Legend) when the definition's LegendChance hits, else 5 (Unique).
    int rollSpecialRarity() const;
    // Takes back what the subject choice changed in the world (a town NPC's
    // happiness, a faction war, a victim's status effect) once the quest is
    // refused after it.
    void undoSubjectChoice();
    // The kinds that are a world event performed at the start, not a task.
    static bool isInstantEventType(QuestType type);
    // Performs the instant event of the quest's kind (a step of
    // startByType); true when the start effects follow.
    bool runInstantEvent(Quest* parent, Entity* giverEntity);

    // ---- Older look-ups of the world ----
    // The planet of the quest (its npc2), a copy's taken from the world's
    // quest it was made from.
    Entity* getTargetPlanet() const { return getNpc2(); }
    // Whether a covenant may offer the quest: any open, valid one here.
    bool canBeOfferedBy(const Covenant* covenant) const;
    bool isInLevel(int level) const { return level >= 0 && level == levelIndex; }
    // Not complete and not failed.
    bool isOpen() const { return !completed && !failed; }
    // The definition entry's flag of that key; false without a definition.
    bool hasDefinitionFlag(const String& key) const;
    // Lets go of everything the quest holds in the world; answers the quest
    // that takes its place, if any (none here).
    virtual Quest* detach() { return nullptr; }

    // ---- Set-up ----
    // From a definition at a level; failed is set when it cannot be made.
    virtual void setUp(DatabaseEntry* definitionEntry, int questLevel, unsigned seed, const Time& clock,
                       Quest* parent);
    virtual void setUpForEntities(DatabaseEntry* definitionEntry, int questLevel, unsigned seed,
                                  const Time& clock, Entity* giverEntity, Entity* targetEntity,
                                  DatabaseEntry* extraEntry);
    // The quest enters the world's list.
    virtual void start(Quest* parent);
    // The game rules' solved bit for the world's difficulty; -1 for none.
    virtual int getQuestSolvedBit(int difficulty) const;
    // The quest is a duplicate of one of duplicates (definition entries).
    virtual bool isDuplicateOf(const Quest& other, const Array<DatabaseEntry*>& duplicates) const;

    // ---- Questions ----
    // Whether the quest is about the entity (flag as its kind reads it).
    virtual bool isSubject(const Entity* entity, int flag) const;
    virtual bool belongsToCovenant(const Covenant* covenant) const;
    virtual bool isOfferedBy(const Entity* giverEntity, const Player* player) const;
    // Offered by a town NPC of the role the quest is handed in to.
    bool offeredByRole(int npcType, const Entity* npc, const Player* player) const;
    // The needed item of an open NeededItem quest with its minimum level;
    // null for any other quest.
    virtual DatabaseEntry* getNeededItem(int& minLevel) const;
    // The rough position of the quest's enemy, sent to the player (spawning
    // the enemy first when it is still missing); true when a line was sent.
    virtual bool sendEnemySearch(Player* player);
    // The NPC test of quest offers: the NPC's role, the NPC and an extra
    // argument of the caller.
    virtual bool acceptsNpc(int npcType, const Entity* npc, int extra) const;
    // The quest's timing test for a time value against the world clock.
    virtual bool passesTimingTest(float timeValue, const Time& clock) const;
    // A definition that names a fixed NPC needs it alive.
    virtual bool isFixedNpcAlive() const;
    // Whether the quest rules let an old quest go.
    virtual bool mayBeRemoved() const;
    // The giver of the first quest of its chain.
    Entity* getChainGiver() const { return giver.get(); }
    // Keeps the old names in step after a set-up.
    void takeSetUp(DatabaseEntry* entry, int requestedLevel, Quest* parent);

    // ---- Notices from the world ----
    virtual void onGateActivated(Entity* gate, Player* player);
    virtual void onItemMoved(ItemBase* item, Player* player);
    virtual void onItemBroken(ItemBase* item, Entity* owner);
    virtual void onStarbaseBuilt(Entity* sentient);
    // True when it took the escalation.
    virtual bool escalate(Entity* entity, int questTypeIndex, float seconds);
    virtual void onSabotageDone(int kind, Entity* actor, Entity* target);
    virtual void onPropagandaDone(int kind, Entity* actor, Entity* target);
    virtual bool needsItem(const ItemBase* item) const;
    virtual bool vendorWantsItem(const Entity* vendor, const ItemBase* item) const;
    virtual bool matchesItemSearch(const Entity* planet, const DatabaseEntry* itemEntry, int minLevel) const;
    virtual void takeVendorItem(Entity* vendor, int group, int slot);
    // True when it reacted.
    virtual bool onItemSoldToVendor(Entity* vendor, Entity* seller, int group, int slot);
    virtual void onCovenantsPaid(Covenant* a, Covenant* b);
    virtual void onCovenantEntityEvent(Covenant* covenant, Entity* entity);
    virtual void onNpcDonation(Entity* npc, Entity* giverEntity);
    virtual void onActorsMet(Entity* sentient, Entity* other);
    virtual bool allowsChestOpening(Entity* chest);
    virtual bool allowsGateUse(const Position& gatePosition, const Position& position, const String& name);
    virtual void onProjectileEvent(Entity* projectile, Entity* entity);
    virtual void onItemInstalled(ItemBase* item, Entity* sentient, Entity* target);
    virtual void onEntityScanned(Entity* scanner, Entity* entity);
    virtual void onPlayerTeleported(Player* player, const Position& from, const Position& to);
    virtual void onNpcRemoved(Entity* npc, int reason);
    virtual void onGroundTrapTriggered(Entity* entity);
    virtual void onActorAttacked(Entity* actor, Entity* attacker);
    virtual void onQuestEntityEvent(Entity* entity, int value);
    virtual void onCovenantsMet(Covenant* discoverer);
    // ---- Diplomacy notices (the reactions below; no quest waits for a
    // trade) ----
    virtual void onTreatyChanged(Covenant* a, Covenant* b, int treaty);
    virtual void onTrade(const Array<TradeItem>& items, Covenant* a, Covenant* b);
    virtual void onTechnologyLearned(Covenant* covenant, DatabaseEntry* technology);
    virtual void onTechnologyDiscovered(Entity* sentient, DatabaseEntry* technology);
    virtual void onCovenantChanged(Covenant* covenant);
    // An open world quest given by the entity already concerns it (a
    // planet in unrest takes no second disorder); flag and range are the
    // caller's and change nothing.
    virtual bool concernsEntity(const Entity* entity, int flag, float range) const;
    virtual void onActorKilled(Entity* actor, Entity* killer);
    // Loot seams, in their least form: a kill of type counts while the
    // quest is open, of a monster-kill kind and aimed at that type; the
    // item a kill may drop and its chance come from the definition's
    // "QuestItem" and "QuestItemDropChance".
    virtual bool countsMonsterType(const MonsterType* type) const;
    virtual void getQuestItemDrop(DatabaseEntry*& item, float& chance) const;
    virtual void advanceProgress(int steps);
    // What talking to the NPC does to the player.
    virtual void applyNpcEffect(Player* player, Entity* npc);
    // The covenant brought what the quest asked for; true when it took the
    // quest over (the quest then ended for the players).
    virtual bool onSolvedByCovenant(Covenant* covenant);
    virtual void onSentientResurrected(Entity* sentient);
    // ---- The frame step (QuestUpdate.cpp) ----
    // The world's frame: update with no player.
    virtual void update(float seconds);
    // player: the holder of this copy, or none for the world's own frame.
    void update(float dt, Player* player);
    // Open, past the definition's MaxTime, and not a Recruit quest some
    // player holds completed.
    bool hasTimedOut() const;

    // ---- Random events (QuestRandomEvents.cpp) ----
    // One event pass when the event timer runs out; true when the caller
    // must stop updating this quest in this frame.
    bool updateEvents(float dt);
    // A monster of a new type joins the quest's group as a new goal.
    void addGroupMember();

    // ---- Rivals who solve the quest (QuestNpcSolve.cpp) ----
    // An NPC's attempt at the quest with the three outcome weights.
    void tryNpcGather(Entity* npc, float successWeight, float failureWeight, float nothingWeight);
    // True when the NPC took the quest over.
    bool onNpcGatherSuccess(Entity* npc);
    // The NPC died in the attempt.
    void onNpcGatherFailure(Entity* npc);
    // True when the covenant took the quest over; killer may be none.
    bool onKilledByCovenant(Entity* killer, Covenant* covenant);
    bool onKilledByActor(Entity* actor);
    bool onCovenantSolved(Covenant* covenant);
    // A town vendor stocked an item: the quest's needed item goes to the
    // vendor's covenant.
    bool onVendorGotItem(Entity* vendor, int group, int slot);

    // ---- Event outcomes (QuestEventOutcomes.cpp) ----
    void winWar();
    void recruitTurnsRenegade();
    void escalateOtherQuests();
    // True when this quest was advanced.
    bool escalateFromNpc(Entity* npc, int groupIndex, float seconds);
    // True when the thief won (no vendor left to visit).
    bool showThief(bool canWin);
    // True when this quest took the delivery.
    bool deliverColonyPackage(Player* player, Entity* planet);
    virtual void onPlayerDied(Player* player);
    virtual void onPlayerJoined(Player* player);
    // Whether the quest takes the player's package (or colonists) to target.
    virtual bool acceptsDelivery(Player* player, Entity* target);
    virtual bool acceptsColonization(Player* player, Entity* target);
    // ---- Special mechanics (QuestMechanics.cpp) ----
    // A Recruit quest's recruit joined another covenant; every quest is
    // solved by it.
    void onRecruitedElsewhere(Covenant* covenant);
    // The player rescues the quest's NPC; refused ("QuestRescueNotSafe")
    // while it is watched or its kidnapper is near, unless skipSafety.
    virtual bool rescue(Entity* npc, Player* player, bool skipSafety = false);
    void addNewTownNpc(Entity* rescued);
    void unlockClass(Entity* rescued, Player* player);
    // Thief quests: npc1 is the thief.
    void thiefSteals();
    void thiefDisappears();
    void thiefWins();
    // At most one victim per call, over all listed actors.
    void stealMoney();
    void setSupplyMult(float oldMult, float newMult);
    void fireSiege();
    void splitGroup();
    void onGroupBroken();
    void killRandomFollower(Entity* entity);
    void onTriggerTouched(Entity* user, Entity* entity);
    void onTriggerEvent(Entity* user, Entity* entity);
    void onObjectUsed(Entity* user, Entity* entity);
    // Keeps itemsPending while fewer than required items could be placed.
    void spawnPendingItems();
    void onLevelLoaded(int levelIndex);
    void spawnGuards();
    void addAttacker(Actor* actor);
    void onFollowerSpawned(Entity* follower, Entity* leader);
    void onGateUsed(Player* player, const Position& from, const Position& to);
    void payRelationReward(Covenant* covenant);
    void setSolvedBit(Player* player);
    bool isSolvedByPlayer(const Player* player) const;
    // A player skips a quest it already solved; the world quest goes, and
    // with it every other player's copy.
    void skip(Player* player);
    // The world's skip notice; skip.
    virtual void onSkipped(Player* player);
    Quest* startNextQuest();
    void stopQuests(const Array<String>& names);
    void startOnCovenantPlanets(const String& name);
    Position getRandomArrivalPosition();
    // ---- Rewards (QuestRewardsPaid.cpp) ----
    // Everything the definition pays a solver; nothing without one.
    void giveRewards(Entity* solver);
    void applyDiplomacyReactions(Entity* solver);
    virtual void onDeclined();
    // A player offers every event it handles to each quest slot; nothing
    // here.
    virtual void onPlayerEvent(Event*) {}
    // ---- A player's quest slot ----
    // The slot copy takes the world quest's shared state and goals; it
    // stays a copy.
    virtual void copyFrom(const Quest& other);
    // The acceptance notice to the player.
    virtual void announceAccepted(Player* player);
    // An open Escort quest whose giver is the entity.
    virtual bool isEscortedBy(const Entity* entity) const;
    // The escorted NPC follows the player that holds this quest; false when
    // it does not follow.
    virtual bool startEscort(Player* player, Entity* npc);
    virtual bool continueEscort(Player* player, Entity* npc) { return startEscort(player, npc); }
    // The slot copy's frame for the player holding it.
    virtual void updateForPlayer(float seconds, Player* player);
    // A quest item the player picks up: true when this quest takes it, here
    // while open and its definition's "QuestItem" names the item (the stack
    // counts as progress).
    virtual bool takeQuestItem(Player* player, const DatabaseEntry* item, int count);
    // ---- Notices of the world story ----
    // A town NPC settles the quest: success, failure or nothing, weighted
    // by the three factors (tryNpcGather).
    virtual void settleByNpc(Entity* npc, float success, float failure, float nothing);
    // A player-controlled killer killed a covenant member.
    virtual void onCovenantMemberKilled(Entity* actor, Entity* killer);
    // A covenant was destroyed: quests against it complete, quests for it
    // fail.
    virtual void onCovenantDestroyed(Covenant* covenant);

    // ---- Reactions to world events (QuestReactions.cpp) ----
    // Each handler is asked on the world quest; a quest that has already
    // failed keeps its first reason and its players are not told again.
    // The older notices above (onCovenantsMet, onTechnologyDiscovered,
    // onCovenantChanged, onStarbaseBuilt, onNpcDonation, needsItem,
    // vendorWantsItem, matchesItemSearch, onItemSoldToVendor,
    // allowsChestOpening, onProjectileEvent, onActorAttacked,
    // onSentientResurrected, onCovenantMemberKilled) are the world's relays
    // into these.
    // The outcomes, through the world; reason QuestFailNone stores none.
    void completeByWorld();
    void advanceByWorld();
    void endObsolete();
    void failByWorld(int reason);
    void onFirstContact(Covenant* covenant);
    void onPlanetColonized(Entity* planet, Covenant* covenant);
    // discoverer: the computer-run covenant that found the planet.
    void onPlanetDiscovered(Entity* planet, Covenant* discoverer);
    void onTechnologyFound(const DatabaseEntry* technology);
    // A race split in two or its leader was overthrown.
    void onCovenantSplit(Covenant* covenant);
    void onPlanetLeftCovenant(Entity* planet);
    void onCovenantMemberDied(Entity* dead);
    void onStationBuilt(Entity* station);
    // An NPC or planet died, was destroyed or left town; reason is the
    // failure it means.
    void onNpcDied(Entity* npc, int reason);
    void onGameWon();
    void onDonation(Entity* npc);
    void onItemUsedOnNpc(const ItemBase* item, Entity* npc);
    void onItemSoldToNpc(Entity* vendor, const ItemBase* item);
    void onProjectileCaught(Entity* projectile, Player* player);
    void onTrapDisarmed(Entity* trap);
    void onQuestMonsterKill(Entity* killer, Entity* victim);
    void onQuestMonsterAttacked(Entity* attacked, Entity* attacker);
    void onMeetingDone();
    void onVictimRespawned(Entity* sentient);
    // The player hands the quest's package to the NPC; true when taken.
    bool deliver(Player* player, Entity* npc);
    // ---- Item tests ----
    // The vendor is npc1 and the entry at that level is the needed item.
    bool isNeededItemFor(const Entity* vendor, const DatabaseEntry* itemEntry, int itemLevel) const;
    bool isNeededItemForNpc(const Entity* vendor, const ItemBase* item) const;
    // A copy answers as its world quest; itemEntity is the item in the
    // world (LevelQuestItem and PoisonedSupply take only their own).
    using QuestBase::isQuestItem;
    bool isQuestItem(const DatabaseEntry* itemEntry, const Entity* itemEntity) const;
    void onItemPickedUp(Entity* entity);
    bool allowsChestOpen(const Entity* chest) const;
    // A planet the giver's covenant no longer wants ends the quest; with
    // refuse a new quest is refused instead.
    void checkPlanetStillWanted(bool refuse);

    // ---- Kills and destructions (QuestKills.cpp) ----
    // Every world quest hears of each death; killer may be none.
    void onEntityKilled(Sentient* dead, Entity* killer);

    // ---- Failure, completion and solving (QuestOutcome.cpp) ----
    // A copy takes the shared state change only; the world quest's
    // consequences follow. skipFailQuests leaves out the failure's
    // follow-on list only.
    void fail(bool obsolete) override { fail(obsolete, false); }
    virtual void fail(bool obsolete, bool skipFailQuests);
    void complete() override;
    // A player returned the quest (player may be null); the world deletes
    // it right after.
    virtual void solve(Player* player);
    // A follow-on list: names and chances run in parallel (lists of
    // different length start nothing).
    void startQuestsFromList(const Array<String>& names, const Array<float>& chances, bool onlyOne, bool alwaysOne);
    bool tryStartFollowOnQuest(DatabaseEntry* entry, float chance);
    void speakDialog(const String& chatName);
    void announceSolved();
    // True when a quest was created, or the world refused the entry as a
    // unique quest that already exists.
    bool startOnGiverCovenantPlanets(const String& entryName);

    // ---- Start announcement (QuestAnnounce.cpp) ----
    // parentQuest: the quest that started this one, or null; force
    // announces without the definition's Announce.
    void announceStart(Quest* parentQuest, bool force);

    // ---- Reward items and answers (QuestAnswers.cpp) ----
    // A new item by the definition's reward rules, or null; the caller
    // owns it.
    ItemBase* createRewardItem(Player* player, float classSkewChance);
    // True when the player got an item (inventory or ground).
    bool giveSpecificItemReward(Player* player, float classSkewChance);
    virtual void answerQuestion(Player* player, Entity* npc, int answer);

    // ---- Fields of the server quest ----
    // npc1 gives the quest (a town NPC, monster, planet or station); npc2 is
    // the receiver, the NPC to rescue, the quest monster or the planet of
    // the quest; npc3 takes the quest back with ThirdPartyQuestGiver.
    SafePtr<Entity> npc1;
    SafePtr<Entity> npc2;
    SafePtr<Entity> npc3;
    SafePtr<Entity> chest;         // TreasureMap and Evidence quests
    SafePtr<Entity> triggerObject; // spawned from TriggerObject
    bool isCopy = false;
    Timer eventTimer; // to the next random quest event
    // Kills of the quest monster, items stolen or success points, by type.
    int32_t counter = 0;
    float supplyMult = 1.0f;
    Array<QuestVictim> victims;
    bool victimsUnresolved = false; // victims hold saved numbers only
    Position spawnPosition;         // where attack waves and thieves appear
    float savedHealthFraction = 1.0f; // TownAttack: npc1's health when saved
    Array<SafePtr<Entity>> entities;  // spawned for the quest
    int32_t entityCount = 0;          // set entries of entities
    bool thiefHidden = false;
    bool itemsPending = false;
    int32_t guardSpawnSlot = -1;
    bool hasParent = false;
    DatabaseEntry* stealthEffect = nullptr;
    bool attackedByPlayer = false;
    bool questionPending = false;
    int32_t answer = 0;
    bool hidden = false;
    bool solved = false; // resolved; no later failure applies
    int32_t wavesLeft = 0;
    float nextWaveTime = 0.0f;
    int32_t fallenHeroIndex = -1;
    bool removingNpc = false;
    bool playerDefended = false;
    bool npcEffectApplied = false;
    // Set by the set-up when the quest must not exist; the Game drops it.
    bool refused = false;
    // Undo steps of the start under way (see openStartLedger).
    Array<std::function<void()>> startUndo;
    bool startLedgerOpen = false;
    // What the subject choice did to the world, for undoSubjectChoice: the
    // happiness change on npc1, the war it started between the factions of
    // goals 0 and 1, the status effect it gave the victims.
    float subjectHappinessChange = 0.0f;
    bool subjectWarStarted = false;
    bool subjectVictimEffect = false;

    // ---- Earlier names, views of the fields above ----
    int32_t& index = questIndex; // position in the world's list
    QuestTypeView type{questType};
    int32_t& level = questLevel;
    SafePtr<Entity>& giver = npc1;
    SafePtr<Entity>& subject = npc2;
    bool& playerCopy = isCopy;

    // ---- What the world's look-ups read, kept in step at set-up ----
    DatabaseEntry* definitionEntry = nullptr;
    bool valid = true;
    int failureFlag = 0;
    int failureValue = 0;
    bool itemQuest = false;
    Quest* parentQuest = nullptr;
    DatabaseEntry* targetObject = nullptr;
    String townDefenseReward;
    // What the win summary reads: the title text and the definition's
    // "BestQuestBonus".
    String titleText;
    int bestQuestBonus = 0;
    // Flags of the quest's definition.
    bool stayHidden = false;               // "StayHidden"
    bool thirdPartyQuestGiver = false;     // "ThirdPartyQuestGiver"
    bool pickRandomCovenantPlanet = false; // "PickRandomCovenantPlanet"
    // Shown as found late in the journal; a covenant's starting quest
    // clears it.
    bool discoveredLate = false;

    // ---- What the quest kind rows point at (kinds/ in src/server/quests) ----
    // BEGIN KIND HANDLERS
    // The kill reaction: a death the world quest hears of.
    void killedBoss(Sentient* dead, Entity* killer, Covenant* about, bool isNpc1, bool isNpc2,
                    const Actor* deadActor, const MonsterType* deadType, const String& targetText);
    void killedMarkedTarget(Sentient* dead, Entity* killer, Covenant* about, bool isNpc1, bool isNpc2,
                            const Actor* deadActor, const MonsterType* deadType, const String& targetText);
    void killedGoalTarget(Sentient* dead, Entity* killer, Covenant* about, bool isNpc1, bool isNpc2,
                          const Actor* deadActor, const MonsterType* deadType, const String& targetText);
    void killedErrandNpc(Sentient* dead, Entity* killer, Covenant* about, bool isNpc1, bool isNpc2,
                         const Actor* deadActor, const MonsterType* deadType, const String& targetText);
    void killedRenegade(Sentient* dead, Entity* killer, Covenant* about, bool isNpc1, bool isNpc2,
                        const Actor* deadActor, const MonsterType* deadType, const String& targetText);
    void killedRevengeTarget(Sentient* dead, Entity* killer, Covenant* about, bool isNpc1, bool isNpc2,
                             const Actor* deadActor, const MonsterType* deadType, const String& targetText);
    void killedTownAttack(Sentient* dead, Entity* killer, Covenant* about, bool isNpc1, bool isNpc2,
                          const Actor* deadActor, const MonsterType* deadType, const String& targetText);
    void killedThief(Sentient* dead, Entity* killer, Covenant* about, bool isNpc1, bool isNpc2,
                     const Actor* deadActor, const MonsterType* deadType, const String& targetText);
    void killedSiege(Sentient* dead, Entity* killer, Covenant* about, bool isNpc1, bool isNpc2,
                     const Actor* deadActor, const MonsterType* deadType, const String& targetText);
    void killedMonsterScout(Sentient* dead, Entity* killer, Covenant* about, bool isNpc1, bool isNpc2,
                            const Actor* deadActor, const MonsterType* deadType, const String& targetText);
    void killedMonsterHunter(Sentient* dead, Entity* killer, Covenant* about, bool isNpc1, bool isNpc2,
                             const Actor* deadActor, const MonsterType* deadType, const String& targetText);
    void killedKillCovenantMember(Sentient* dead, Entity* killer, Covenant* about, bool isNpc1, bool isNpc2,
                                  const Actor* deadActor, const MonsterType* deadType,
                                  const String& targetText);
    void killedDestroyPlanet(Sentient* dead, Entity* killer, Covenant* about, bool isNpc1, bool isNpc2,
                             const Actor* deadActor, const MonsterType* deadType, const String& targetText);
    void killedProtectedNpc(Sentient* dead, Entity* killer, Covenant* about, bool isNpc1, bool isNpc2,
                            const Actor* deadActor, const MonsterType* deadType, const String& targetText);
    // Who a player rescues, and who takes a delivery, among the quest's NPCs.
    bool rescuesNpc2(const Entity* entity) const;
    bool rescuesGiver(const Entity* entity) const;
    bool rescuesNobody(const Entity* entity) const;
    bool deliversToNpc2(const Entity* entity) const;
    bool deliversToNobody(const Entity* entity) const;
    // What becomes of a rescued NPC; true when it leaves the world.
    bool rescuedGoesHome(Entity* npc);
    bool rescuedLeaves(Entity* npc);
    // A treaty between two covenants changed while the world quest is open.
    void treatyAllied(Covenant* a, Covenant* b, int treaty);
    void treatyPairAtWar(Covenant* a, Covenant* b, int treaty);
    void treatyPairAllied(Covenant* a, Covenant* b, int treaty);
    void treatyPairAtPeace(Covenant* a, Covenant* b, int treaty);
    void treatyIgnored(Covenant* a, Covenant* b, int treaty);
    // A quest monster killed something: the kills the quest counts.
    void countsKillsOfSubject(Entity* killer);
    void countsKillsOfTargetTypes(Entity* killer);
    void countsNoKills(Entity* killer);
    // An object of the world used by a player.
    void usedTreasureMap(Entity* user, Entity* entity);
    void usedEvidence(Entity* user, Entity* entity);
    void usedTrigger(Entity* user, Entity* entity);
    void usedNothing(Entity* user, Entity* entity);
    // A covenant destroyed while the world quest is open.
    void covenantGoneWanted(int destroyed);
    void covenantGoneProtected(int destroyed);
    void covenantGoneParty(int destroyed);
    void covenantGoneIgnored(int destroyed);
    // Whether the quest is after monsters of this type.
    bool huntsTarget(const MonsterType* monsterType) const;
    bool huntsGoal(const MonsterType* monsterType) const;
    bool huntsNothing(const MonsterType* monsterType) const;
    // Whether another open quest of the same definition is the same quest again.
    bool duplicateLevel(const Quest* other, const QuestDefinition& d, const Entity* giverEntity,
                        bool sameGiverCovenant, bool sameGiver, bool sameDefinition, bool sameNpc2,
                        const Covenant* ownGiver, const Covenant* otherGiver, const Covenant* ownTarget,
                        const Covenant* otherTarget) const;
    bool duplicateTarget(const Quest* other, const QuestDefinition& d, const Entity* giverEntity,
                         bool sameGiverCovenant, bool sameGiver, bool sameDefinition, bool sameNpc2,
                         const Covenant* ownGiver, const Covenant* otherGiver, const Covenant* ownTarget,
                         const Covenant* otherTarget) const;
    bool duplicateErrand(const Quest* other, const QuestDefinition& d, const Entity* giverEntity,
                         bool sameGiverCovenant, bool sameGiver, bool sameDefinition, bool sameNpc2,
                         const Covenant* ownGiver, const Covenant* otherGiver, const Covenant* ownTarget,
                         const Covenant* otherTarget) const;
    bool duplicateSubject(const Quest* other, const QuestDefinition& d, const Entity* giverEntity,
                          bool sameGiverCovenant, bool sameGiver, bool sameDefinition, bool sameNpc2,
                          const Covenant* ownGiver, const Covenant* otherGiver, const Covenant* ownTarget,
                          const Covenant* otherTarget) const;
    bool duplicatePlague(const Quest* other, const QuestDefinition& d, const Entity* giverEntity,
                         bool sameGiverCovenant, bool sameGiver, bool sameDefinition, bool sameNpc2,
                         const Covenant* ownGiver, const Covenant* otherGiver, const Covenant* ownTarget,
                         const Covenant* otherTarget) const;
    bool duplicateWanderingVendor(const Quest* other, const QuestDefinition& d, const Entity* giverEntity,
                                  bool sameGiverCovenant, bool sameGiver, bool sameDefinition, bool sameNpc2,
                                  const Covenant* ownGiver, const Covenant* otherGiver,
                                  const Covenant* ownTarget, const Covenant* otherTarget) const;
    bool duplicateTrigger(const Quest* other, const QuestDefinition& d, const Entity* giverEntity,
                          bool sameGiverCovenant, bool sameGiver, bool sameDefinition, bool sameNpc2,
                          const Covenant* ownGiver, const Covenant* otherGiver, const Covenant* ownTarget,
                          const Covenant* otherTarget) const;
    bool duplicateGiverDefinition(const Quest* other, const QuestDefinition& d, const Entity* giverEntity,
                                  bool sameGiverCovenant, bool sameGiver, bool sameDefinition, bool sameNpc2,
                                  const Covenant* ownGiver, const Covenant* otherGiver,
                                  const Covenant* ownTarget, const Covenant* otherTarget) const;
    bool duplicateDebt(const Quest* other, const QuestDefinition& d, const Entity* giverEntity,
                       bool sameGiverCovenant, bool sameGiver, bool sameDefinition, bool sameNpc2,
                       const Covenant* ownGiver, const Covenant* otherGiver, const Covenant* ownTarget,
                       const Covenant* otherTarget) const;
    bool duplicateTechnologyKnowledge(const Quest* other, const QuestDefinition& d, const Entity* giverEntity,
                                      bool sameGiverCovenant, bool sameGiver, bool sameDefinition,
                                      bool sameNpc2, const Covenant* ownGiver, const Covenant* otherGiver,
                                      const Covenant* ownTarget, const Covenant* otherTarget) const;
    bool duplicatePlanet(const Quest* other, const QuestDefinition& d, const Entity* giverEntity,
                         bool sameGiverCovenant, bool sameGiver, bool sameDefinition, bool sameNpc2,
                         const Covenant* ownGiver, const Covenant* otherGiver, const Covenant* ownTarget,
                         const Covenant* otherTarget) const;
    bool duplicateGuardPlanet(const Quest* other, const QuestDefinition& d, const Entity* giverEntity,
                              bool sameGiverCovenant, bool sameGiver, bool sameDefinition, bool sameNpc2,
                              const Covenant* ownGiver, const Covenant* otherGiver, const Covenant* ownTarget,
                              const Covenant* otherTarget) const;
    bool duplicateKillCovenantMember(const Quest* other, const QuestDefinition& d, const Entity* giverEntity,
                                     bool sameGiverCovenant, bool sameGiver, bool sameDefinition,
                                     bool sameNpc2, const Covenant* ownGiver, const Covenant* otherGiver,
                                     const Covenant* ownTarget, const Covenant* otherTarget) const;
    bool duplicateTargetCovenant(const Quest* other, const QuestDefinition& d, const Entity* giverEntity,
                                 bool sameGiverCovenant, bool sameGiver, bool sameDefinition, bool sameNpc2,
                                 const Covenant* ownGiver, const Covenant* otherGiver,
                                 const Covenant* ownTarget, const Covenant* otherTarget) const;
    bool duplicateCovenantPair(const Quest* other, const QuestDefinition& d, const Entity* giverEntity,
                               bool sameGiverCovenant, bool sameGiver, bool sameDefinition, bool sameNpc2,
                               const Covenant* ownGiver, const Covenant* otherGiver,
                               const Covenant* ownTarget, const Covenant* otherTarget) const;
    bool duplicateCovenantRule(const Quest* other, const QuestDefinition& d, const Entity* giverEntity,
                               bool sameGiverCovenant, bool sameGiver, bool sameDefinition, bool sameNpc2,
                               const Covenant* ownGiver, const Covenant* otherGiver,
                               const Covenant* ownTarget, const Covenant* otherTarget) const;
    // What a world quest takes from the world when it is deleted, after its NPCs.
    void cleanUpRecruit();
    void cleanUpEvidence();
    void cleanUpNeededItem();
    void cleanUpTrigger();
    void cleanUpNothingMore();
    // What a failed world quest takes back from the world.
    void failedRemoveNpcs(const QuestDefinition& d);
    void failedRemoveItems(const QuestDefinition& d);
    void failedTrigger(const QuestDefinition& d);
    void failedEvidence(const QuestDefinition& d);
    void failedNeededItem(const QuestDefinition& d);
    void failedKeepAll(const QuestDefinition& d);
    // What a computer-run giver covenant learns when the quest is solved.
    void learnsPlanet(ActorCovenant& giver);
    void learnsTechnology(ActorCovenant& giver);
    void learnsNothing(ActorCovenant& giver);
    // What solving the world quest does to the world, after the news line.
    void solvedRecruit(Player* player, const QuestDefinition& d, Entity* giverNow);
    void solvedRevenge(Player* player, const QuestDefinition& d, Entity* giverNow);
    void solvedPoisonedSupply(Player* player, const QuestDefinition& d, Entity* giverNow);
    void solvedCured(Player* player, const QuestDefinition& d, Entity* giverNow);
    void solvedIllness(Player* player, const QuestDefinition& d, Entity* giverNow);
    void solvedPlague(Player* player, const QuestDefinition& d, Entity* giverNow);
    void solvedLevelQuestItem(Player* player, const QuestDefinition& d, Entity* giverNow);
    void solvedNothingMore(Player* player, const QuestDefinition& d, Entity* giverNow);
    // END KIND HANDLERS

  private:
    // The steps of a new quest's set-up; false once it is refused.
    bool setUpNew(Quest* parent, Entity* giverEntity, Entity* other, DatabaseEntry* name);
    bool chooseGiver(Quest* parent, Entity* giverEntity);
    // Another quest of the world's list is a duplicate of this new one.
    bool hasDuplicateInWorld() const;
    bool hasSameRewardInWorld() const;
    // The two covenants are the quest's giver and target, in either order.
    bool isGiverAndTarget(const Covenant* a, const Covenant* b) const;
};
