#pragma once
// A quest of the world: the shared quest state (QuestBase) with the
// server's side.
//
// Stand-in until the server quests issue: the shared half is real (set-up,
// seed rolls, goals, progress), but the server's side keeps the facts the
// world's look-ups read under their old names (type, level, index, valid,
// complete, definitionEntry, kept in step at set-up), answers the NPC and
// game questions of the shared half neutrally (no NPCs), and its notices
// and questions do nothing or answer "no". That issue replaces it and grows
// the operations.
#include "core/SafePtr.h"
#include "core/String.h"
#include "core/Time.h"
#include "server/entities/Entity.h"
#include "shared/covenants/TradeOffer.h"
#include "shared/quests/QuestBase.h"

class Covenant;
class DatabaseEntry;
class Entity;
class Event;
class ItemBase;
class MonsterType;
class PackedData;
class Player;

class Quest : public QuestBase {
  public:
    virtual ~Quest() = default;

    // ---- The shared half's questions, answered neutrally here ----
    GameBase* getGame() override;
    int getNpcCount() override { return 0; }
    String getNpcName(int) override { return String(); }
    int getNpcType(int) override { return 0; }
    // Empties the server's side with the shared state.
    void reset() override;
    // The planet of the quest (none here).
    Entity* getTargetPlanet() const { return nullptr; }
    // Whether a covenant may offer the quest: any open, valid one here.
    bool canBeOfferedBy(const Covenant* covenant) const;
    // The giver of the first quest of its chain.
    Entity* getGiver() const { return giver.get(); }

    bool isInLevel(int level) const { return level >= 0 && level == levelIndex; }
    // Not complete and not failed.
    bool isOpen() const { return !complete && !failed; }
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
    // The quest's record for clients (entries by id) or files (by name);
    // nothing is written until quests have a record.
    virtual void writePackedData(PackedData&, bool /*byName*/) const {}
    // Its reading twin; false refuses the record. Reads nothing here.
    virtual bool readPackedData(PackedData&, bool /*byName*/) { return true; }
    // Keeps the old names in step after a set-up.
    void takeSetUp(DatabaseEntry* entry, int requestedLevel, Quest* parent);
    // Stand-in for the quest's world-save record until the quests issue:
    // definition by entry name, level index, type, level, seed, progress,
    // the state flags, title and the giver and subject as entity
    // references. False (stream marked failed) for a record cut short, a
    // level off the world or a type outside the quest types.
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
    // ---- A player's quest slot (stand-ins until the quests issue) ----
    // The slot copy takes the world quest's state; its own playerCopy flag
    // stays.
    virtual void copyFrom(const Quest& other);
    // Whether the player may take the quest; with report a refusal tells
    // the player why. Always true here.
    virtual bool canAccept(Player* player, bool report);
    // The bet and the starting item; true here.
    virtual bool prepareAcceptance(Player* player);
    // The acceptance notice to the player; nothing here.
    virtual void announceAccepted(Player* player);
    // An open Escort quest about the entity (here: its subject).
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
    // ---- Seams of the world story until the quests issue (nothing here) ----
    // A town NPC settles the quest: success, failure or nothing, weighted
    // by the three factors.
    virtual void settleByNpc(Entity*, float, float, float) {}
    // A player-controlled killer killed a covenant member.
    virtual void onCovenantMemberKilled(Entity* actor, Entity* killer);
    // A covenant was destroyed: quests against it complete, quests for it
    // fail.
    virtual void onCovenantDestroyed(Covenant* covenant);

    int index = -1; // position in the world's list
    int type = 0; // a QuestType
    DatabaseEntry* definitionEntry = nullptr;
    bool valid = true;
    bool complete = false;
    int failureFlag = 0;
    int failureValue = 0;
    bool itemQuest = false;
    bool refused = false; // a unique quest that could not be made
    Quest* parentQuest = nullptr;
    DatabaseEntry* targetObject = nullptr;
    SafePtr<Entity> giver;
    SafePtr<Entity> subject;
    String townDefenseReward;
    // What the win summary reads: the quest's level, its title text and its
    // definition's "BestQuestBonus".
    int level = 0;
    String titleText;
    int bestQuestBonus = 0;
    // Flags of the quest's definition.
    bool stayHidden = false;            // "StayHidden"
    bool thirdPartyQuestGiver = false;  // "ThirdPartyQuestGiver"
    bool pickRandomCovenantPlanet = false; // "PickRandomCovenantPlanet"
    // Shown as found late in the journal (the quests issue sets it); a
    // covenant's starting quest clears it.
    bool discoveredLate = false;
    // The object is a player's copy of a world quest (a journal slot).
    bool playerCopy = false;
};
