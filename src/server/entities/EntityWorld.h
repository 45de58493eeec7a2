#pragma once
// What a server entity asks of the world it lives in: its spatial index, the
// timed-event list, lines and sounds for players near it, the open-position
// search, the line test, death effects, covenants and the stop-using sweep;
// the searches, spawns, news lines, loot and gates entity kinds use; and the
// events by which an entity tells the world what happened to it (a chest
// attacked, a secret found, a trigger fired). Entity code includes no header
// of the world above it: what it needs of the world is here.
//
// The server world object implements it and installs itself with
// setEntityWorld; tests of entities on their own install a double. Without
// a world every entity operation that needs one does nothing (or answers
// "no"), so entities can be built and tested on their own.
#include "core/Containers.h"
#include "core/Position.h"
#include "core/String.h"
#include "core/Time.h"
#include "core/SafePtr.h"
#include "rules/GameEnums.h"
#include "rules/WorldModifier.h"
#include "server/Systems.h"
#include "server/entities/EntitySearchFlags.h"
#include "server/entities/LootSpawner.h"
#include "server/entities/NewsMessageTypes.h"

class Actor;
class BehaviorBase;
class CovenantDefinition;
class ItemBase;
class MonsterArchetype;
class Sentient;
struct TradeItem;
class Covenant;
class DatabaseEntry;
class Entity;
class Event;
class Gate;
class GameBase;
class Level;
class Listener;
class PackedData;
class Player;
class Quest;
class ResourceHandle;
class SafeClass;

class EntityWorld {
  public:
    virtual ~EntityWorld() = default;

    // Spatial index: the entity moves from oldPosition to newPosition. Only
    // entities with a number are indexed; an invalid level takes it out.
    virtual void updateEntityPosition(Entity& entity, const Position& oldPosition,
                                      const Position& newPosition) = 0;

    // Timed events. queueEvent takes ownership of the event.
    virtual void queueEvent(Event* event, Listener* listener, float delay) = 0;
    // The first queued, not cancelled event of that type for the listener.
    virtual Event* findQueuedEvent(Listener* listener, Event* type) = 0;
    // Marks every such event cancelled; true when one was marked.
    virtual bool cancelMatchingEvents(Listener* listener, Event* type) = 0;

    // One command line to every player closer than distance to position, and
    // always to alwaysTo (may be null).
    virtual void sendToPlayersNear(const String& line, const Position& position, float distance,
                                   Entity* alwaysTo) = 0;
    // Hands a sound to the connection: heard by the player whose entity is
    // entityNumber and by players within range of position.
    virtual void playSoundAt(const String& name, int entityNumber, const Position& position, float range,
                             int value) = 0;

    // Searches rings 0..rings of grid cells around position for a spot where
    // entity fits for mask; with fallBack the snapped position is given when
    // none is free. True when out was set.
    virtual bool findOpenPosition(const Position& position, int rings, Position& out, Entity* entity,
                                  bool fallBack, int mask) = 0;
    // True when a map cell or a matching entity (not self, not ignored)
    // blocks the segment; blocker is that entity (null for a cell).
    virtual bool isLineBlocked(const Position& from, const Position& to, int mask, Entity* self,
                               Entity* ignored, Entity** blocker) = 0;

    virtual void spawnDeathEffect(Entity& entity, bool fancy) = 0;
    // None for an index out of range.
    virtual Covenant* getCovenant(int index) = 0;
    // Every entity on the entity's level that is using it stops.
    virtual void stopUsersOf(Entity& entity) = 0;

    // The world's levels: their count and the monster level of one.
    virtual int getNumLevels() const = 0;
    virtual int getMonsterLevel(int levelIndex) const = 0;
    // The world's "AddStarLanes".
    virtual bool hasStarLanes() const = 0;
    // The connection's relevance test of another entity for a player.
    virtual bool isEntityVisible(Entity& entity, Entity& player) = 0;
    // An entity's model: the handle, and its name made known to the clients
    // (the connection's shared handle names). By default only the request.
    virtual void publishModel(const String& name, ResourceHandle& out);
    virtual Entity* getEntity(int number) = 0;
    // The slot the entity took, -1 when the table refused it (the caller
    // still owns it then).
    virtual int addEntity(Entity* entity, bool addedFlag = false, bool allowPurge = true) = 0;
    // The entity is going away: its table slot, player slot and queued
    // events must not point at it any more.
    virtual void detachEntity(Entity& entity) = 0;

    // ---- Searches and the entity table (the world's own answers) ----
    // The entity is removed (at once, or at the end of the frame).
    virtual void removeEntity(Entity* /*entity*/, bool /*immediate*/) {}
    virtual int getEntitiesInRadius(const Position& /*position*/, float /*radius*/, bool /*edgeMode*/,
                                    Array<Entity*>& /*out*/)
    {
        return 0;
    }
    // flags: EntitySearchFlags.
    virtual int findEntitiesNear(Entity* /*source*/, float /*radius*/, int /*flags*/, bool /*edgeMode*/,
                                 Array<Entity*>& /*out*/)
    {
        return 0;
    }
    virtual int findEntities(Entity* /*source*/, float /*radius*/, int /*flags*/, const Position& /*position*/,
                             bool /*edgeMode*/, Array<Entity*>& /*out*/)
    {
        return 0;
    }
    virtual bool isPositionClear(const Position& /*position*/, Entity* /*entity*/, int /*mask*/,
                                 bool /*skipMapTest*/)
    {
        return false;
    }
    virtual bool findOpenPosition(const Position& /*position*/, int /*rings*/, Position& /*out*/,
                                  Entity* /*entity*/, bool /*lootMode*/, bool /*otherLevels*/, bool /*fallBack*/,
                                  int /*mask*/)
    {
        return false;
    }
    virtual void getEntityNumbersInRadius(const Position& /*position*/, float /*radius*/, bool /*edgeMode*/,
                                          Array<int>& /*out*/) const
    {
    }
    virtual Entity* findNearestEntity(Entity* /*source*/, const Position& /*position*/, float /*radius*/,
                                      int /*flags*/)
    {
        return nullptr;
    }
    // The event goes to every entity the search finds (each its own copy).
    virtual void sendEventToEntitiesNear(Entity* /*source*/, Event* /*event*/, float /*radius*/, int /*flags*/) {}
    // The faction relation level of a toward b.
    virtual int getFactionRelationLevel(const Entity* /*a*/, const Entity* /*b*/) const { return 0; }
    // The entity that had this number in the saved world.
    virtual Entity* getEntityBySavedNumber(int /*number*/) { return nullptr; }
    // Reads a saved entity reference for owner; it is filled in once the
    // world is loaded, unless owner is gone by then.
    virtual bool readEntityRefFor(SafeClass* /*owner*/, PackedData& /*data*/, SafePtr<Entity>& /*pointer*/)
    {
        return false;
    }
    virtual bool readEntityRef(PackedData& /*data*/, SafePtr<Entity>& /*pointer*/) { return false; }
    // The number of entity slots.
    virtual int getEntityCapacity() const { return 0; }
    // The level's short list of entities that wake sleeping actors: the
    // entity is put on or taken off it as it now qualifies, and whether one
    // on the source's level is within radius.
    virtual void refreshWorldActivator(Entity& /*entity*/) {}
    virtual bool hasWorldActivatorNear(Entity* /*source*/, float /*radius*/) const { return false; }

    // ---- Spawns and effects ----
    virtual Entity* spawnEffect(const String& /*model*/, const Position& /*position*/, float /*lifetime*/,
                                Entity* /*face*/ = nullptr)
    {
        return nullptr;
    }
    virtual Entity* spawnObjectByName(const String& /*entryName*/, const Position& /*position*/,
                                      bool /*findOpenSpot*/)
    {
        return nullptr;
    }
    // The level blocks around position are spawned (nearOnly: the near
    // ones only).
    virtual void spawnAround(const Position& /*position*/, bool /*nearOnly*/) {}
    virtual void shakeScreen(const Position& /*position*/, float /*strength*/) {}
    virtual void sendHeardSoundEvent(Entity* /*source*/, SafeClass* /*sound*/, float /*radius*/) {}
    // Gates between two places of the world (a GateType).
    virtual void placeGatesBetween(const Position& /*from*/, const Position& /*to*/, int /*gateType*/) {}
    // True when the world places random ground traps; then a random one at
    // position, null when none was placed.
    virtual bool placesGroundTraps() const { return false; }
    virtual Entity* placeGroundTrapAt(int /*level*/, const Position& /*position*/) { return nullptr; }
    // The entity goes out to the players in this frame's update.
    virtual void sendEntityNow(Entity& /*entity*/) {}
    // The projectile's items drop where it fell.
    virtual void dropItemsOfProjectile(Entity& /*projectile*/, float /*chance*/) {}

    // ---- Players and the world's state ----
    virtual Player* getNearestPlayer(const Position& /*position*/, bool /*onlyLiving*/) const { return nullptr; }
    virtual bool isNearPlayer(const Position& /*position*/) const { return false; }
    virtual float getDistanceToNearestPlayer(const Position& /*position*/) const { return 0.0f; }
    virtual bool isPlayerControlled(const Entity* /*entity*/) const { return false; }
    virtual bool isMultiplayer() const { return false; }
    virtual bool isNight() const { return false; }
    virtual bool isWorldFreezing() const { return false; }
    virtual void getWeatherAt(const Position& /*position*/, float& /*strength*/, Vector2& /*wind*/) const {}
    // The game clock: its time and its last step in seconds.
    virtual Time getWorldTime() const { return Time(); }
    virtual float getLastTimeStep() const { return 0.0f; }
    // The world as the shared item and game code knows it.
    virtual GameBase* getGameBase() { return nullptr; }
    // The number of the world in the galaxy run.
    virtual int getCurrentWorldNumber() const { return 0; }
    virtual float getModifiedValue(ModifiedNumberType /*kind*/, int /*levelIndex*/, float value) const
    {
        return value;
    }
    virtual float getChestOpenTime(int /*characterLevel*/, int /*chestLevel*/) const { return 0.0f; }
    virtual void addLegendPoints(float /*amount*/) {}
    virtual Level* getNextSecretLevel() { return nullptr; }
    // True when a quest of the world marks solved with this world's bit.
    virtual bool hasQuestSolvedBit(int /*worldNumber*/) const { return false; }
    // The town's NPCs; null without a town.
    virtual Array<SafePtr<Actor>>* getTownNpcs() { return nullptr; }
    virtual float getBanishReputation() const { return 0.0f; }
    virtual void banishNpc(Actor* /*npc*/, bool /*decideNow*/) {}

    // ---- What creatures ask of the world ----
    virtual int getNumPlayers() const { return 0; }
    virtual bool hasPlayers() const { return false; }
    // The players' levels (any out pointer may be null), leaving one out.
    virtual void getPlayerLevels(int* /*lowest*/, int* /*average*/, int* /*highest*/,
                                 const Player* /*leaveOut*/) const
    {
    }
    virtual Player* getRandomPlayer() const { return nullptr; }
    virtual bool isAnyPlayerTargeting(const Entity* /*entity*/) const { return false; }
    // The leader's group members of an NPC role.
    virtual int countGroupMembersOfType(const Entity* /*leader*/, int /*role*/) const { return 0; }
    virtual Actor* getPlanetAt(const Position& /*position*/) { return nullptr; }
    virtual Entity* getNearestBreakableObject(const Position& /*position*/, float /*radius*/, bool /*onlySolid*/)
    {
        return nullptr;
    }
    // Where a new player starts: a covenant's home planet when the world
    // starts players there, else just off level 0's main gate, else the
    // rules' start.
    virtual Position getStartPosition() { return Position(); }
    // The difficulty's multipliers for a creature (1 without a world).
    virtual float getDifficultyArmorMult(const Entity* /*actor*/, int /*difficulty*/) const { return 1.0f; }
    virtual float getDifficultyDefenseMult(const Entity* /*actor*/, int /*difficulty*/) const { return 1.0f; }
    virtual float getDifficultyAttackMult(const Entity* /*actor*/, int /*difficulty*/) const { return 1.0f; }
    virtual float getDifficultyHealthMult(const Entity* /*actor*/, int /*difficulty*/) const { return 1.0f; }
    virtual float getDifficultyDamageMult(const Entity* /*actor*/, int /*difficulty*/) const { return 1.0f; }
    virtual float getDifficultyResistanceMult(const Entity* /*actor*/, int /*difficulty*/) const { return 1.0f; }
    virtual int getNpcFoodCost(int /*level*/) const { return 0; }
    // The world's item effects (the world modifiers' item bonuses).
    virtual int getNumItemEffects() const { return 0; }
    virtual bool getItemEffect(int /*i*/, int& /*slot*/, DatabaseEntry*& /*modifier*/,
                               DatabaseEntry*& /*statusEffect*/, int& /*batch*/) const
    {
        return false;
    }
    virtual bool isItemNeededByQuests(const ItemBase* /*item*/) const { return false; }
    virtual bool isItemWantedByVendorQuest(const Entity* /*vendor*/, const ItemBase* /*item*/) const
    {
        return false;
    }
    // The numbers of the quests the NPC gives or takes part in.
    virtual void getQuestsOfNpc(const Actor* /*actor*/, int /*extra*/, Array<int>& /*out*/) const {}
    // Both sides give and take the items; false when the trade was refused.
    virtual bool executePlayerTrade(Array<TradeItem>& /*items*/, Sentient* /*a*/, Sentient* /*b*/) { return false; }
    virtual void addFearPoints(float /*amount*/) {}
    virtual int getNumCovenants() const { return 0; }
    // The players' covenant; -1 without one.
    virtual int getPlayerCovenantIndex() const { return -1; }
    virtual bool isPlayerOnLevel(int /*level*/) const { return false; }
    // The quest in a slot of the quest board; null for an empty one.
    virtual Quest* getQuest(int /*index*/) const { return nullptr; }
    // The quest that owns the quest item (lying on ground, when given).
    virtual Quest* findQuestOfItem(const ItemBase* /*item*/, const Entity* /*ground*/) const { return nullptr; }
    // One item of the entry to every player but skip.
    virtual void givePlayerItemFromEntry(DatabaseEntry* /*entry*/, const Player* /*skip*/) {}
    // A quest of the definition; null when none was made (refused, when
    // given, says whether the giver refused).
    virtual Quest* createQuest(DatabaseEntry* /*definition*/, Entity* /*giverEntity*/, Entity* /*targetEntity*/,
                               DatabaseEntry* /*extraEntry*/, bool /*itemQuest*/, bool* /*refused*/,
                               bool /*hidden*/ = false)
    {
        return nullptr;
    }
    // The group sizes of raids and adventures, the experience debt a death
    // costs and the part of it a soul stone takes off.
    virtual int getMaxRaidGroupSize() const { return 0; }
    virtual int getMaxAdventureGroupSize() const { return 0; }
    virtual float getXpDebtPerDeath() const { return 0.0f; }
    virtual float getSoulStoneXpReduction() const { return 0.0f; }
    virtual void addUnlock(const String& /*name*/) {}

    // ---- What creatures tell the world ----
    virtual void onActorAttacked(Entity* /*actor*/, Entity* /*attacker*/) {}
    virtual void onPlayerDied(Player* /*player*/, Entity* /*killer*/) {}
    virtual void onKilledForQuests(Player* /*player*/, Entity* /*entity*/) {}
    // The score goes to the players, shared as the source's kill is.
    virtual void shareScore(const Entity* /*source*/, int /*amount*/) {}
    // The town's NPCs grow to the player's level.
    virtual void raiseTownNpcsToLevel(const Player* /*player*/) {}
    virtual void onActorKilled(Actor* /*dead*/, Entity* /*killer*/) {}
    virtual void onActorLost(Actor* /*actor*/, Entity* /*killer*/) {}
    virtual void recordActorDeath(Entity* /*actor*/) {}
    virtual void announceDeath(Entity* /*dead*/, Entity* /*killer*/, bool /*quiet*/) {}
    virtual void onSentientResurrected(Entity* /*sentient*/) {}
    virtual void upgradeKiller(Sentient* /*killer*/, Entity* /*victim*/) {}
    virtual void onStarbaseBuilt(Entity* /*sentient*/) {}
    virtual void onNpcQuarrel(Actor* /*npc*/, Actor* /*other*/) {}
    virtual void onNpcFightStopped(Actor* /*npc*/, Actor* /*other*/) {}
    virtual void announceMonsterAttackingPlanet(Entity* /*monster*/, Entity* /*planet*/) {}
    virtual void transferPlanetGuards(Entity* /*oldLeader*/, Entity* /*newLeader*/) {}
    virtual bool colonizePlanet(Actor* /*planet*/, Covenant* /*covenant*/, bool /*home*/) { return false; }
    virtual void deliverNeededItem(Entity* /*planet*/, Covenant* /*covenant*/, float /*chance*/) {}
    virtual void onItemMoved(ItemBase* /*item*/, Player* /*player*/) {}
    virtual void onItemUsedOnNpc(const ItemBase* /*item*/, Entity* /*npc*/) {}
    virtual void onItemSoldToVendor(Entity* /*vendor*/, Entity* /*seller*/, int /*group*/, int /*slot*/) {}
    virtual void offerVendorItemToQuests(Entity* /*vendor*/, int /*group*/, int /*slot*/) {}
    virtual void collectWarmasterDonation() {}
    virtual void triggerNpcChat(int /*npcType*/, const String& /*eventKey*/, const String& /*arguments*/,
                                bool /*greeting*/ = false, Player* /*player*/ = nullptr,
                                Covenant* /*covenant*/ = nullptr)
    {
    }
    // A covert operation a covenant's agent carries out at location.
    virtual void performSpyRumor(Covenant* /*spreader*/, Player* /*payer*/, Entity* /*location*/, int /*planning*/,
                                 bool /*positive*/, int /*subjectIndex*/, bool /*atPlanet*/)
    {
    }
    virtual void performPropaganda(Covenant* /*spreader*/, Player* /*payer*/, Entity* /*location*/,
                                   int /*planning*/, bool /*atPlanet*/)
    {
    }
    virtual DatabaseEntry* performEspionage(Covenant* /*spreader*/, Player* /*payer*/, Entity* /*location*/,
                                            int /*planning*/, bool /*atPlanet*/)
    {
        return nullptr;
    }
    virtual void performSabotage(Covenant* /*spreader*/, Player* /*payer*/, Entity* /*location*/,
                                 int /*planning*/, bool /*atPlanet*/)
    {
    }

    // ---- The world's end ----
    // The kind of the win (a character fun stat), 0 before one.
    virtual int getWinKind() const { return 0; }
    virtual bool isWorldClearOfMonsters() const { return false; }
    // The names unlocked in this world.
    virtual const Array<String>& getUnlocks() const;
    // The quest in the slot is solved by solver when it is completed and
    // has not failed.
    virtual void solveQuestIfDone(Entity* /*solver*/, int /*index*/) {}

    // ---- The town ----
    // The town's NPC slots: -1 answers "no slot", null "nobody there".
    virtual int getNumTownNpcSlots() const { return 0; }
    virtual Actor* getTownNpc(int /*slot*/) const { return nullptr; }
    virtual int getTownNpcSlot(const Entity* /*entity*/) const { return -1; }
    // Another slot whose place is on the entity's grid cell.
    virtual int findTownNpcSlotAt(const Entity* /*entity*/) const { return -1; }
    virtual int findReplaceableTownNpc(NpcType /*type*/) const { return -1; }
    // The NPC takes the slot and makes its place home.
    virtual void setTownNpc(Actor* /*npc*/, int /*slot*/) {}
    virtual void clearTownNpc(const Entity* /*entity*/) {}
    virtual Actor* getRandomLivingTownNpc() const { return nullptr; }
    virtual Actor* getRandomTownNpc(NpcType /*type*/) { return nullptr; }
    // Alive and the subject of no quest that holds it.
    virtual bool isFreeForQuest(const Entity* /*entity*/) const { return false; }
    // The world's chance of an activity for the actor, from its chance.
    virtual float getActivityChance(const DatabaseEntry* /*activity*/, const Entity* /*actor*/,
                                    int /*levelIndex*/, float chance) const
    {
        return chance;
    }
    virtual void npcLeavesTown(Actor* /*npc*/, bool /*afterVote*/) {}
    virtual void onCrime(const String& /*crimeName*/, Actor* /*criminal*/, Entity* /*victim*/) {}
    // A running quest with at least that much time left, drawn at random,
    // is settled by the NPC with those weights; false when none was.
    virtual bool settleRandomTimedQuestByNpc(float /*minTimeLeft*/, Entity* /*npc*/, float /*success*/,
                                             float /*failure*/, float /*nothing*/)
    {
        return false;
    }

    // ---- Creature set-up ----
    // The archetype's behaviour stack cloned into list for owner; nothing
    // when the world made none.
    virtual void cloneBehaviorStack(const MonsterArchetype* /*archetype*/, Sentient* /*owner*/,
                                    Array<BehaviorBase*>& /*list*/) const
    {
    }
    // The covenant definition's behaviours added for the actor.
    virtual void applyCovenantBehaviorStack(const CovenantDefinition* /*definition*/, Actor* /*actor*/,
                                            Array<BehaviorBase*>& /*behaviors*/)
    {
    }
    // Whether the last monster set up hid (the next may hide with it).
    virtual bool didLastMonsterHide() const { return false; }
    virtual void setLastMonsterHidden(bool /*hidden*/) {}

    // ---- Planets ----
    // The seconds a scan of a planet takes a scanner of that level.
    virtual float getPlanetScanTime(int /*characterLevel*/, int /*planetLevel*/) const { return 0.0f; }
    // True when the discovery was news to the world.
    virtual bool onPlanetDiscovered(Entity* /*planet*/, Entity* /*discoverer*/) { return false; }
    // A discovery's find: the loot of the chest entry, made for receiver
    // near a place at a monster level.
    virtual void giveDiscoveryChest(Entity& /*receiver*/, DatabaseEntry& /*chest*/, const Position& /*near*/,
                                    int /*monsterLevel*/)
    {
    }
    // A destroyed planet of formerCovenant may go to a subrace of it.
    virtual void takePlanetForSubrace(Actor* /*planet*/, Covenant* /*formerCovenant*/, Entity* /*killer*/) {}
    // The NPC left the world for a reason (a quest-giver-lost reason).
    virtual void onNpcRemoved(Entity* /*sentient*/, int /*reason*/) {}
    // The level's record of which covenants are on it is made anew.
    virtual void updateLevelCovenantMask(int /*level*/) {}

    // ---- Covenant facts ----
    // The covenant ahead of the others; null with none.
    virtual Covenant* getStrongestCovenant(bool /*includePlayerCovenants*/) const { return nullptr; }
    // The covenant's lifestone bonus to the stat of entity.
    virtual int getCovenantStatBonus(const Covenant* /*covenant*/, const Entity* /*entity*/, int /*stat*/)
    {
        return 0;
    }
    // The covenant's stance toward other (a relation level).
    virtual int getCovenantStance(const Covenant* /*covenant*/, const Entity* /*other*/) { return 0; }

    // ---- Names and news lines ----
    virtual String getEntityDisplayName(const Entity* /*entity*/, bool /*withAffiliation*/ = false,
                                        bool /*actorNameOption*/ = false) const
    {
        return String();
    }
    virtual String getCovenantName(int /*covenantIndex*/) { return String(); }
    // A NewsMessageTypes kind.
    virtual bool broadcastMessage(const String& /*text*/, int /*type*/, bool /*quiet*/, int /*category*/,
                                  int /*covenantA*/, int /*covenantB*/)
    {
        return false;
    }
    virtual bool sendMessageToPlayer(Player* /*player*/, const String& /*text*/, int /*type*/, bool /*quiet*/,
                                     int /*category*/, int /*covenantA*/, int /*covenantB*/)
    {
        return false;
    }
    // News about up to three covenants' relations (a treaty filter).
    virtual void broadcastRelationMessage(Covenant* /*covenant1*/, Covenant* /*covenant2*/,
                                          Covenant* /*covenant3*/, const String& /*text*/, int /*treatyFilter*/,
                                          int /*category*/)
    {
    }
    // One command line to the player.
    virtual void sendLineToPlayer(Player* /*player*/, const String& /*line*/) {}

    // ---- Gates and travel ----
    virtual void activateGate(int /*gateLevel*/, Player* /*player*/) {}
    // The level's first World or JumpGate gate; null when none.
    virtual Entity* findMainGate(int /*level*/) { return nullptr; }
    // The main gate's position, else a random spot of the level.
    virtual Position getLevelEntryPosition(int /*level*/) { return Position(); }
    // The main gate's position when it is a JumpGate, else invalid.
    virtual Position getMainGatePosition(int /*level*/) { return Position(); }
    virtual Position getPlayerHomePosition(const Player* /*player*/) { return Position(); }
    // False with the refusal text when travel from there to there is barred.
    virtual bool mayTravel(const Position& /*from*/, const Position& /*to*/, String& /*refusal*/)
    {
        return true;
    }
    // The home level's main gate; null before one is known.
    virtual Gate* getMainGate() { return nullptr; }
    virtual bool canUseGate(const Player* /*player*/, int /*gateLevel*/) const { return false; }
    // The jump gate's price for the player, and the fee paid (false when
    // the player cannot pay) or shared among the level's owners.
    virtual int getJumpGatePriceFor(const Player* /*player*/, int /*level*/) { return 0; }
    virtual bool payGateFee(Player* /*player*/, int /*level*/) { return false; }
    virtual bool payJumpGateOwners(int /*amount*/, int /*level*/) { return false; }
    virtual void bindToJumpGate(Player* /*player*/, int /*level*/) {}
    virtual void onGateActivated(Entity* /*gate*/, Player* /*player*/) {}
    virtual void onTeleportStoneUsed(Player* /*player*/) {}
    // A gate exists: the world's gate searches can tell gate kinds now.
    virtual void onGateCreated() {}

    // ---- What entities tell the world ----
    virtual bool canOpenChest(Entity* /*chest*/) { return true; }
    virtual void onContainerAttacked(Entity* /*container*/, Entity* /*attacker*/, float /*loudness*/) {}
    virtual void onEntityScanned(Entity* /*scanner*/, Entity* /*entity*/) {}
    virtual void onSecretFound(Entity* /*finder*/, int /*level*/, bool /*secret*/, bool /*illusion*/,
                               bool /*quiet*/, DatabaseEntry* /*entry*/)
    {
    }
    virtual void onSuperSecretFound(Entity* /*finder*/) {}
    virtual void onPlayerTeleported(Player* /*player*/, const Position& /*from*/, const Position& /*to*/) {}
    virtual void onDungeonDepthReached(Player* /*player*/) {}
    virtual void onProjectileEvent(Entity* /*projectile*/, Entity* /*entity*/) {}
    virtual void onGroundTrapTriggered(Entity* /*entity*/) {}
    virtual void fireTrigger(Entity* /*activator*/, Entity* /*source*/, const String& /*name*/) {}
    virtual void removeTriggeredBeacon(Entity* /*entity*/) {}
};

// Null removes it.
void setEntityWorld(EntityWorld* world);

// A saved reference to an entity is its number (-1 for none), in
// EntityRefBits bits; the world reads it back (EntityWorld::readEntityRef).
const int EntityRefBits = 32;
void writeEntityRef(PackedData& data, const SafePtr<Entity>& pointer);

