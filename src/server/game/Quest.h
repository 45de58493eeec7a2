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
// The reactions to world events, failure and solving, the per-kind start
// and subject choice, the quest update and events are later work: their
// operations below are stand-ins that do nothing or answer neutrally, and
// so are startByType, chooseSubjects and placeRecruit.
//
// Older callers read some fields under earlier names; those names are kept
// as views of the one field (index, type, level, complete, giver, subject,
// playerCopy) so the two can never disagree.
#include <cstdint>

#include "core/Position.h"
#include "core/SafePtr.h"
#include "core/String.h"
#include "core/Time.h"
#include "core/Timer.h"
#include "server/entities/Entity.h"
#include "shared/covenants/TradeOffer.h"
#include "shared/quests/QuestBase.h"

class Actor;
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
    // Seams until the per-kind start, the subject choice and the recruit
    // placing exist: startByType takes a given giver and other entity as
    // npc1 and npc2 where unset; the other two do nothing.
    void startByType(bool loaded, Quest* parent, Entity* giverEntity, Entity* other, DatabaseEntry* name);
    void chooseSubjects(bool loaded, Quest* parent, Entity* giverEntity, Entity* other, DatabaseEntry* name);
    // False when the recruit could not be placed (the caller deletes it).
    bool placeRecruit();

    // ---- Older look-ups of the world ----
    // The planet of the quest (none here).
    Entity* getTargetPlanet() const { return nullptr; }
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
    // The needed item of an open NeededItem quest with its minimum level;
    // null for any other quest.
    virtual DatabaseEntry* getNeededItem(int& minLevel) const;
    // The quest's enemy search for the player; true when an answer was sent.
    virtual bool runEnemySearch(Player* player);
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
    // A computer-run covenant's copy in its save (stand-in until the
    // covenant save takes the shared record): definition by entry name,
    // level index, type, level, seed, progress, the state flags, title and
    // the giver and subject as entity references. False (stream marked
    // failed) for a record cut short, a level off the world or a type
    // outside the quest types.
    virtual void writeSaveState(PackedData& data) const;
    virtual bool readSaveState(PackedData& data, int version);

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
    virtual void onAnswer(Player* player, Entity* target, int answer);
    virtual void onCovenantsMet(Covenant* discoverer);
    // ---- Diplomacy notices (stand-ins: each notes its call in
    // diplomacyNotes, "treaty 1 2 3", and does nothing more) ----
    virtual void onTreatyChanged(Covenant* a, Covenant* b, int treaty);
    virtual void onTrade(const Array<TradeItem>& items, Covenant* a, Covenant* b);
    virtual void onTechnologyLearned(Covenant* covenant, DatabaseEntry* technology);
    virtual void onTechnologyDiscovered(Entity* sentient, DatabaseEntry* technology);
    virtual void onCovenantChanged(Covenant* covenant);
    virtual void onPropaganda(Covenant* spreader, Player* player, Entity* planet);
    virtual void onSabotage(Covenant* saboteur, Player* player, Entity* planet);
    // Whether the quest already concerns the entity (flag and range as its
    // kind reads them); false here.
    virtual bool concernsEntity(const Entity* entity, int flag, float range) const;
    Array<String> diplomacyNotes;
    virtual void onActorKilled(Entity* actor, Entity* killer);
    // A kill that may advance a kill goal; true when it counted.
    virtual bool countsKill(Entity* actor) const;
    // Loot seams, in their least form: a kill of type counts while the
    // quest is open, of a monster-kill kind and aimed at that type; the
    // item a kill may drop and its chance come from the definition's
    // "QuestItem" and "QuestItemDropChance".
    virtual bool countsMonsterType(const MonsterType* type) const;
    virtual void getQuestItemDrop(DatabaseEntry*& item, float& chance) const;
    virtual void advanceProgress(int steps);
    // What talking to the NPC does to the player.
    virtual void applyNpcEffect(Player* player, Entity* npc);
    // Rewards and announcements for the solver.
    virtual void solveFor(Entity* solver);
    virtual void onSolvedByCovenant(Covenant* covenant);
    virtual void onSentientResurrected(Entity* sentient);
    // The quest's own time; it offers the town the places that concern it.
    virtual void update(float seconds);
    virtual void onPlayerDied(Player* player);
    virtual void onPlayerJoined(Player* player);
    // Whether the quest takes the player's package (or colonists) to target.
    virtual bool acceptsDelivery(Player* player, Entity* target);
    virtual bool acceptsColonization(Player* player, Entity* target);
    // The player rescues the quest's NPC; the quest may refuse
    // ("QuestRescueNotSafe"). Nothing here.
    virtual void rescue(Entity* /*npc*/, Player* /*player*/) {}
    virtual void onSkipped(Player* player);
    virtual void onDeclined();
    virtual void onCompleted();
    // A player offers every event it handles to each quest slot; nothing
    // here.
    virtual void onPlayerEvent(Event*) {}
    // ---- A player's quest slot ----
    // The slot copy takes the world quest's shared state and goals; it
    // stays a copy.
    virtual void copyFrom(const Quest& other);
    // The acceptance notice to the player; nothing here (stand-in).
    virtual void announceAccepted(Player* player);
    // An open Escort quest whose giver is the entity.
    virtual bool isEscortedBy(const Entity* entity) const;
    // The escorted NPC follows the player that holds this quest; false when
    // it does not follow.
    virtual bool startEscort(Player* player, Entity* npc);
    virtual bool continueEscort(Player* player, Entity* npc) { return startEscort(player, npc); }
    // The slot copy's frame for the player holding it; nothing here.
    virtual void updateForPlayer(float seconds, Player* player);
    // A quest item the player picks up: true when this quest takes it, here
    // while open and its definition's "QuestItem" names the item (the stack
    // counts as progress).
    virtual bool takeQuestItem(Player* player, const DatabaseEntry* item, int count);
    // ---- Seams of the world story (stand-ins: nothing here) ----
    // A town NPC settles the quest: success, failure or nothing, weighted
    // by the three factors.
    virtual void settleByNpc(Entity*, float, float, float) {}
    // A player-controlled killer killed a covenant member.
    virtual void onCovenantMemberKilled(Entity* actor, Entity* killer);
    // A covenant was destroyed: quests against it complete, quests for it
    // fail.
    virtual void onCovenantDestroyed(Covenant* covenant);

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

    // ---- Earlier names, views of the fields above ----
    int32_t& index = questIndex; // position in the world's list
    QuestTypeView type{questType};
    int32_t& level = questLevel;
    bool& complete = completed;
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

  private:
    // The steps of a new quest's set-up; false once it is refused.
    bool setUpNew(Quest* parent, Entity* giverEntity, Entity* other, DatabaseEntry* name);
    bool chooseGiver(Quest* parent, Entity* giverEntity);
    // Another quest of the world's list is a duplicate of this new one.
    bool hasDuplicateInWorld() const;
    bool hasSameRewardInWorld() const;
};
