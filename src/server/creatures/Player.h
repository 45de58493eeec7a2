#pragma once
// Player: the server's object for one human player's character. A Sentient
// that stands in the world's entity table like every other entity but is
// driven by its client's commands: it keeps the per-character records, the
// challenge flags chosen at character creation, ten quest slots, its own
// gates, the player-to-player trade state, kill bonuses and the targets its
// client reports every frame.
//
// Sources by topic: Player.cpp (construction, reset, restart, the "Player"
// event class, the quest journal), PlayerFlags.cpp (flag bits, game modes,
// the small overrides), PlayerTargets.cpp (interaction, targets, enemy and
// peace tests, the shared inventory groups, items given to the player),
// PlayerAttributes.cpp (attributes, experience factors, stamina, hunger,
// item timers, inventory notices, records) and PlayerLevelUp.cpp (levels,
// bonuses, sprees, scoring at a world's end).
//
// Seams: the connection reports the interaction
// through setInteraction and asks isAlwaysRelevant. The client commands
// further down that only note the request belong to the later player
// issues.
#include <map>

#include "core/Containers.h"
#include "core/Position.h"
#include "core/SafePtr.h"
#include "core/Stats.h"
#include "core/Time.h"
#include "core/Timer.h"
#include "server/Systems.h"
#include "server/creatures/DynamicMusicState.h"
#include "server/creatures/Sentient.h"
#include "shared/GateInfoList.h"
#include "shared/covenants/TradeOffer.h"
#include "shared/entities/InteractionMode.h"
#include "shared/entities/PlayerFlag.h"

class Actor;
class Covenant;
class Item;
class Vendor;
class DatabaseEntry;
class MonsterType;
class PlayerQuests;
class Quest;
class Stash;

const int PlayerItemTimerCount = ItemTimerCount;
// The network object kind of a player.
const int NetworkObjectTypePlayer = 10;
// The kind of the player's own state record (writeState).
const int NetworkObjectTypePlayerState = 0;

// The combat-music events the player reports for an opponent.
enum MusicEvent : int {
    MusicEventKill = 0,
    MusicEventKilled = 1,
    MusicEventHit = 2,
    MusicEventPain = 3,
    MusicEventMiss = 4,
    MusicEventAttackMissed = 5,
    MusicEventDefended = 6,
    MusicEventSkillUsed = 7,
};

// Recent kills of one bonus kind: what was killed and when.
struct SpreeTracker {
    Array<const DatabaseEntry*> kinds;
    Array<Time> times;
    void clear()
    {
        kinds.clear();
        times.clear();
    }
};

class Player : public Sentient {
  public:
    Player();
    ~Player() override;

    Player* asPlayer() override { return this; }
    const Player* asPlayer() const override { return this; }

    // Puts the fields a new world starts from back; gate entities are only
    // forgotten, not removed.
    void reset();
    // The world restarted with its players kept.
    void rejoinAfterRestart();

    // ---- Listener class ----
    ClassInfo* getClassInfo() const override;
    static ClassInfo* registerClass();
    static inline ClassInfo*& classInfo = gCoreSystems.classRecords[ClassSlotPlayer];

    // ---- Flag bits and game modes (PlayerFlags.cpp) ----
    bool hasStateFlag(int flag) const { return isFlagBitSet(flag); }
    void setStateFlag(int flag, bool value) { setFlagBit(flag, value); }
    // False for a bit outside the vector; setting one outside 0-82 does
    // nothing.
    bool isFlagBitSet(int index) const;
    void setFlagBit(int index, bool value);
    bool isTutorialDone() const { return hasStateFlag(PlayerFlagTutorialDone); }
    bool isHardcore() const override { return hasStateFlag(PlayerFlagHardcore); }
    bool isLoner() const { return hasStateFlag(PlayerFlagLoner); }
    bool isCursed() const override { return hasStateFlag(PlayerFlagCursed); }
    bool isEgo() const { return hasStateFlag(PlayerFlagEgo); }
    bool isUnluckyMode() const override { return hasStateFlag(PlayerFlagUnlucky); }
    bool isPovertyMode() const override { return hasStateFlag(PlayerFlagPoverty); }
    bool isHonorableDeath() const { return hasStateFlag(PlayerFlagHonorableDeath); }
    bool isFragileMode() const override { return hasStateFlag(PlayerFlagFragile); }
    bool isClumsyMode() const override { return hasStateFlag(PlayerFlagClumsy); }
    bool isSemiHardcore() const { return hasStateFlag(PlayerFlagSemiHardcore); }
    bool isPrimaDonnaMode() const override { return hasStateFlag(PlayerFlagPrimaDonna); }
    bool isOnlyHope() const { return hasStateFlag(PlayerFlagOnlyHope); }
    bool hasHunger() const { return hasStateFlag(PlayerFlagHunger); }
    bool inEscapePod() const override { return hasStateFlag(PlayerFlagInEscapePod); }
    bool isBareBonesMode() const override { return hasStateFlag(PlayerFlagBareBones); }
    bool isNoLifeMode() const override { return hasStateFlag(PlayerFlagNoLife); }

    // ---- Small overrides (PlayerFlags.cpp) ----
    bool canMove() const override { return true; }
    bool isInanimate() const override { return false; }
    bool canPurge() const override { return false; }
    // Players travel with their characters, never in the world save's
    // entity list.
    bool shouldSave() const override { return false; }
    int getNetworkObjectType() const override { return NetworkObjectTypePlayer; }
    bool activatesWorld() const override { return true; }
    Vector2 getVelocity() const override;
    float getMaxLightIntensity() const override { return 100.0f; }
    bool useClassAsDatabaseEntry() const override { return true; }
    bool useDpsForSkills() const override { return true; }
    bool useModelFromHull() const { return true; }
    int getCovenantIndex() const override;
    // The covenant given by setCovenant, else the one of the entity's
    // covenant index (the world's set-up may give only the index).
    Covenant* getCovenant() const override { return covenant ? covenant : Sentient::getCovenant(); }
    // Detaches from the old covenant and attaches to the new one; null is
    // ignored.
    void setCovenant(Covenant* value);
    // The character class's animation name of the kind (its "Animation"
    // list); name stays as it is without a class or a name for the kind.
    void getAnimationName(int kind, String& name) const;
    Position getTargetPosition() const { return skillTargetPosition; }
    // The last mouse position its client sent, unchecked (skills check it).
    Position getAimPosition() const override { return skillTargetPosition; }
    bool isCurrentTarget(const Entity* entity) const { return entity && entity == currentTarget.get(); }
    Entity* getCurrentTarget() const override { return currentTarget.get(); }
    bool isAttacking() const override { return interactionMode == InteractionAttacking; }
    float getSpawnLootInWorldChance() const override;
    // The kill's loot goes to the computer-run covenant this player's
    // covenant adventures with.
    void reportToCovenant(Entity* killed) override;
    void claimLoot(Entity* killed);
    // The world keeps it; every player is told of it when the world is won.
    void grantUnlock(const String& name) override;
    float getBaseSize() const override;
    void relationChanged(Covenant* other, float amount);
    // The carried crew hear of it.
    void onRelationChangeCaused(Covenant* covenant, float amount) override { relationChanged(covenant, amount); }
    void notifyEvent(Event* event, bool release) override;
    void onHit(Entity* attacker, bool reflected) override;
    void onAttackAvoided(Entity* attacker, int avoidKind) override;
    void onTargetAvoided(Entity* target, int avoidKind) override;
    void skillUsedOn(Entity* user, const Skill* skill) override;
    void showMessage(const String& text, int type) override;
    void sendTextToPlayer(const String& line) override;
    void warpDirection() override;
    void identifyItem(ItemBase* item) override;
    void resetModel() override;
    // The combat music's intensity for the opponent rises by the event's
    // amount; a defended attack adds nothing.
    void musicEvent(Entity* other, MusicEvent event);
    const DynamicMusicState& getMusicState() const { return music; }

    // ---- Targets and interaction (PlayerTargets.cpp) ----
    // What the client reports each frame: the mode and an entity number
    // (a covenant index in mode 31). Numbers outside the table, empty slots
    // and unknown covenants are no target.
    void setInteraction(int mode, int number);
    void setTarget(int entityNumber);
    Entity* getEnemy() const override;
    void handleBeingAttacked(Entity* attacker) override;
    // The frame's automatic attack on the enemy in reach.
    void autoAttack();
    bool isEnemy(const EntityBase* other) const override;
    bool isAlly(const Entity* other) const override;
    bool isPeacefulTowards(const Entity* other) const override;
    bool isAlwaysRelevant(const Entity* entity) const;
    bool isTargetOwnCovenantNpc() const;
    bool sharesSideWith(const Entity* entity) const;
    // The shared groups (15 Loot, 16-23 the loot bags) lead to what the
    // player has open; everything else is the player's own group. Only what
    // the player may touch opens: a target in reach on its level, a body
    // only when dead, only its own or the shared stash, its own covenant's
    // house and stash.
    InventoryGroup* getInventoryGroup(int group) const override;
    // A trade partner's bags show through groups 16-23 but may not be
    // changed: commands that move, use, sell or split ask this first.
    bool isGroupReadOnly(int group) const;
    // The partner of a trade both sides agreed to; null otherwise.
    const Player* getTradePartner() const;
    // A covenant's house or stash group; none until covenants hold items.
    virtual InventoryGroup* getCovenantInventoryGroup(Covenant*, int) const { return nullptr; }
    int getInteractionMode() const { return interactionMode; }
    Entity* getEnemyTarget() const { return enemyTarget.get(); }
    Entity* getAutoTarget() const { return autoTarget.get(); }
    Covenant* getInteractionCovenant() const { return interactionCovenant; }

    // ---- Items given to the player (PlayerTargets.cpp) ----
    bool giveNewItem(DatabaseEntry* entry, int group);
    void giveStartingWeapon();
    void reputationLevelUp() override;
    // Where giveRandomItem put the item.
    struct GivenRandomItem {
        String displayName; // the item's name with colour codes
        bool given = false;
        bool dropped = false;
    };
    // An item from entry's kind (any kind without one) at the level, its
    // rarity rolled upward from startRarity, into the bags or at the feet.
    GivenRandomItem giveRandomItem(DatabaseEntry* entry, int magicFind, int level,
                                   int startRarity = ItemRarityNormal);
    // Whether the item is worth a reputation reward to this player.
    bool suitsPlayer(const ItemBase& item) const;

    // ---- Attributes, experience, stamina, hunger, timers (PlayerAttributes.cpp) ----
    void setBaseAttributesFromClass();
    void setInventorySizes();
    void equipStartingItems();
    void increaseAttribute(const String& name);
    // The first skill needing the attribute that a raise would bring closer:
    // a notice when the coming raise unlocks it, else the points it still
    // lacks after the raise (0 when none).
    int grantAttributeBonusSkill(int attribute);
    // The same for a statistic (or its alias) at value: the class bonus
    // skill tied to Level uses it on level-up.
    int grantBonusSkillFor(CharacterStat stat, CharacterStat alias, int value);
    int awardKillExperience(int level, int kind, float amount) override;
    float getLevelXpMult() const override;
    float getMultiplayerXpSplit() const override;
    float getKillUpgradeChance() const override;
    int getMonsterStrength(const Entity* entity, bool relative) const;
    void recordMonsterStat(const Entity* entity, int stat);
    void updateStamina(float seconds);
    void changeStamina(float delta) override;
    void updateHunger(float seconds);
    bool isItemCooldownReady(int timer) const override;
    void startItemCooldown(int timer, float seconds) override;
    void onItemPlaced(int group, int slot, ItemBase* item, bool install) override;
    void onItemRemoved(int group, int slot, ItemBase* item) override;
    void addDamageDealt(int amount) override;
    void noteHealing(int amount) override;
    void onTrapDisarmed(Entity* trap) override;
    void itemConsumed(ItemBase* item) override;
    void gameLost();
    void onGameLost() { gameLost(); }
    void applyEquipmentEffects();
    void inventoryChanged() override;
    void useSkill(int tree, int index, const Position& mouse, Entity* target);
    void commitedSuicide() override;
    // The per-character records (a CharacterFunStat).
    int getGameStat(int stat) const { return funStats.get(stat); }
    void addGameStat(int stat, int amount) { funStats.add(stat, amount); }

    // ---- Level-up, bonuses and score (PlayerLevelUp.cpp) ----
    bool levelUp(bool skipRecalculation) override;
    void awardBonus(const String& key, int score, const String& extraText);
    void handleSuccessfulHit(int damage, Entity* target, bool hit, bool critical, bool crushing, bool deepWounds,
                             bool noPowerGain) override;
    // The flag words of the damage call: damageOverTime and noHitEvent mark
    // hits that bring neither music nor shaking.
    void handleDamageTaken(int amount, Entity* attacker, bool damageOverTime, bool noHitEvent) override;
    // The same with the four kinds of special hit.
    void takeHit(int amount, Entity* attacker, bool damageOverTime, bool noHitEvent, bool critical, bool crushing,
                 bool stunning, bool deepWound);
    void onSuccessfulKill(Event* event);
    void checkKillSprees(Entity* victim);
    bool recordSpreeEvent(const DatabaseEntry* kind, const Time& now, float window, int count, bool sameMomentOnce,
                          bool sameKindOnly, SpreeTracker& tracker);
    // The frame's near-death and close-call checks.
    void checkNearDeath();
    void scoreWorldEnd(bool won);

    // ---- State stream and join record (PlayerState.cpp, PlayerJoin.cpp) ----
    // The player's own state for its client (network object type 0), in a
    // fixed field order. An animation of priority 1 goes out once: writing
    // sets it to 0.
    void writeState(PackedData& data) override;
    // The record a connecting client sends, a returning or a new character.
    // It comes from the client, so the whole record is read and checked
    // before the player changes; a bad one is refused with a message to the
    // client and a log line, and the player stays as it was (false).
    bool readJoinRecord(PackedData& data);

    // ---- Quest journal ----
    // A slot holds the world quest's index (-1 empty) beside the player's
    // copy of that quest, which the player's state record carries to its
    // client.
    // Puts the quest and a copy of it into the first free slot; false when
    // the journal is full.
    bool addQuest(int questIndex);
    bool hasFreeQuestSlot() const;
    bool holdsQuest(int questIndex) const;
    // The copy of a world quest in the journal: refreshed takes the world
    // quest's new goals and then its progress, updated its progress and
    // goal targets. Nothing for a quest the player does not hold.
    void refreshQuestCopy(int questIndex);
    void updateQuestCopy(int questIndex);
    // The copy leaves the journal; false when the player holds none.
    bool clearQuestCopy(int questIndex);
    // The copy fails as the world quest did; flag and value are kept on it.
    void failQuestCopy(int questIndex, int flag, int value);
    // The journal's copy of the quest is complete.
    bool isQuestCompleteInJournal(int questIndex) const;
    // The copy of the quest in the journal; null when not held.
    Quest* findQuestCopy(int questIndex) const;
    Quest* getQuestCopy(int slot) const;

    // ---- Gates, travel, stashes, teleport stone, escape pod ----
    // (PlayerTravel.cpp, PlayerStashes.cpp.) The three gate commands act
    // only while the player uses a jump gate, or a gate of its own covenant,
    // within reach on its level (interaction 14): the world map is open
    // only there.
    bool isUsingGateInReach() const;
    // Travel to the level of entry knownGateIndex of the known-gate list;
    // an entry whose gate the player has not found goes nowhere.
    void useGate(int knownGateIndex);
    void gateToCovenant(int covenantIndex);
    void gateToTown(int townGateIndex);
    // Where entry i of the known-gate list leads: its level's main gate,
    // else the covenant's home, else the world's start.
    Position getGatePosition(int knownGateIndex) const;
    // Binds to the jump gate of the player's level; refused (nothing paid)
    // where the level has none. Binding the bound level again is free.
    void bindToJumpGate();
    // The own two-way gate (or a raid gate) from position to the covenant's
    // home; fallBack lets the spot searches take the positions as given.
    // False, with the old pair kept, when it could not be made.
    bool createGate(const Position& position, bool raid, bool fallBack);
    void createGateHere();
    void removePlayerGates(bool raid, bool first, bool second);
    // gateLevel: the level whose gate was found. A level outside the world
    // changes nothing; the notice, sound, legend and quests only follow a
    // real change and not when silent.
    void gateDiscovered(int gateLevel, bool silent);
    void activateGate(int gateLevel, bool silent) { gateDiscovered(gateLevel, silent); }
    bool isGateKnown(int gateLevel) const;
    bool allGatesKnown() const;
    void discoverLevel(int level);
    bool isLevelVisited(int level) const;
    void useTeleportStone();
    // Clears the pending warp when the client stands where it was sent.
    void confirmWarp(const Position& position);
    bool isWarpPending() const { return warpPending; }
    void createStashes();
    void removeStashes();
    void placeStashes();
    void respawnAtHome(bool move);
    void restoreWorldEffects();
    void removeWorldItems();
    // The first intact, ready escape pod among the equipped items; null
    // when there is none.
    ItemBase* findEquippedEscapePod() const;
    // True when the player survives in its escape pod instead of dying: the
    // death is then no death (no line, stone or debt). forced puts a loaded
    // player back into the pod it was saved in.
    bool launchEscapePod(bool forced);
    void escapePodRescued();
    void leaveEscapePod();
    void escapePodStolen(ItemBase* crew) override;
    // What the ship looked like before the pod: resetModel gives a ship
    // without a hull no model back.
    String modelBeforeEscapePod;

    // Makes an item of entry and puts it into a free inventory slot among
    // numSlots from firstSlot; false, with nothing made, when there is no
    // room. Until items exist the entry is listed with the key items.
    bool receiveItemInSlots(DatabaseEntry* entry, int firstSlot, int numSlots);

    // Items by their item entry's name. carriesItemNamed looks through
    // every group the player holds; giveItemByName makes a new identified
    // item of the entry, to the bags or else to the ground, and answers where
    // it went (nowhere for a name that is no item).
    enum GivenItem { GivenNowhere = 0, GivenToInventory = 1, GivenToGround = 2 };
    bool carriesItemNamed(const String& name) const;
    GivenItem giveItemByName(const String& name);

    // ---- Fields (Part order) ----
    Stats funStats;
    DynamicMusicState music;
    int anchorLevel = -1;
    int interactionMode = InteractionNone;
    SafePtr<Entity> enemyTarget;
    SafePtr<Entity> currentTarget;
    SafePtr<Sentient> interactionSentient;
    SafePtr<Actor> interactionActor;
    SafePtr<Stash> interactionStash;
    Covenant* interactionCovenant = nullptr; // mode 31
    SafePtr<Entity> autoTarget;
    Covenant* covenant = nullptr;
    SafePtr<Entity> playerGateEntities[2];
    Position playerGatePosition;
    SafePtr<Entity> raidGateEntities[2];
    Position raidGatePosition;
    Quest* quests[PlayerQuestSlots] = {};
    // The quest layer that made the copies (PlayerQuests.h), which takes
    // them back; null when none was installed.
    const PlayerQuests* questLayer = nullptr;
    Timer itemTimers[PlayerItemTimerCount];
    Position skillTargetPosition;
    GateInfoList knownGates;
    GateInfoList carriedGates;
    BitArray visitedLevels;
    BitArray playerFlags;
    Position pendingWarpPosition;
    bool warpPending = false;
    // A house item came or went since the last inventory notice.
    bool houseChanged = false;
    SpreeTracker sprees[4]; // killing/courage, specific, object, massacre
    int lowestHealth = 0;
    bool moving = false;
    bool winConfirmed = false;
    Timer staminaTimer;
    String npcChatText;
    Array<SafePtr<Entity>> introducedNpcs;
    SafePtr<Entity> tradeRequester;
    SafePtr<Entity> tradeRequestTarget;
    SafePtr<Entity> tradePartner;
    int tradeCount = 0;
    int finalTradeCount = -1;
    TradeOffer tradeOffer;
    unsigned characterId = 0;
    int petStance = 1; // 0 defensive, 1 aggressive, 2 inactive
    int boundGate = -1;
    int boundGateLevel = -1;
    SafePtr<Stash> personalStash;
    SafePtr<Stash> sharedStash;
    float velocity = 0.0f;
    bool equipCompareFlag = false;
    bool friendlyPlanetEffectActive = false;
    // The client's frame bits.
    bool sprinting = false;

    // The world quest index of each journal slot (-1 empty).
    int questSlots[PlayerQuestSlots];

    // ---- Who the player is ----
    // The player's number in the world's records of players.
    unsigned uniqueId = 0;
    bool female = false;
    // Entries of the items in the main group's key slots.
    Array<DatabaseEntry*> keyItems;
    // Compatibility name of the covenant the player deals with.
    Covenant*& currentCovenant = interactionCovenant;

    // ---- Vendor services and retraining ----
    // (PlayerVendorCommands.cpp, PlayerRetraining.cpp.) Every command that
    // names a vendor acts only on the current target when that is a living
    // Vendor on the player's level, within reach and no enemy; every
    // (group, slot) names one of the player's own groups or an open
    // container it may take from, never a trade partner's bags.
    // evenDead lets a dead vendor answer for itself (buying, selling and
    // gambling say that it is dead).
    Vendor* getTradingVendor(bool evenDead = false) const;
    bool isOwnGroup(int group) const;
    // The server item at (group, slot) under the rule above; null otherwise.
    Item* getOwnItem(int group, int slot) const;
    // The vendor's stock is addressed by slot alone.
    void buyItem(int slot, int newGroup, int newSlot);
    void sellItem(int group, int slot, int newGroup, int newSlot);
    void gambleItem(int slot, int newGroup, int newSlot);
    void payCrew(int group, int slot);
    // Charged only when the item operation rolled.
    void tryToReducePowerLoad(int group, int slot);
    void tryToEnhanceItem(int group, int slot);
    void tryToIncreaseDurability(int group, int slot);
    void tryToCustomOrder(int group, int slot);
    void splitItem(int group, int slot);
    void identifyAll(bool free);
    void orderNewItem();
    void orderNewGoodsItem();
    // Retraining at a trainer whose covenant can retrain; skill points.
    void decreaseAttribute(const String& name);
    void increaseSkill(int tree, int index);
    void decreaseSkill(int tree, int index, bool paid, bool ownStat);
    // Linked skills above their starting level are given back; the points
    // are paid out, never above MaxMoney.
    void refundExcessSkillLevels();
    // Repairs at a vendor that repairs; free repairs need no vendor.
    void repairItem(int group, int slot);
    void repairAll(bool free);
    void repairStructure(bool free, bool silent);

    // ---- Death, resurrection, lives and starting kit (PlayerDeath.cpp) ----
    // An intact escape pod saves the player; otherwise the experience debt,
    // the soul stone and the town's reaction (not for a kill by another
    // covenant's member while the players' covenant is a full one), the
    // "death" line and the world's bookkeeping.
    void handleDeath(Entity* killer) override;
    // "ObjectSoulStone" at the previous position, worth floor(amount x
    // SoulStoneXpReduction), its source the player's class entry (the
    // pick-up knows a soul stone by that), kept for this player.
    void spawnSoulStone(int amount);
    // Nothing while alive, with no lives left, hardcore, or for a
    // semi-hardcore player whose vitality the penalty uses up.
    void resurrect(bool viaEvent);
    // The resurrect command: at war, after the covenant's resurrection time.
    void resurrectOrEscape();
    void startNewWorld();
    // A new character's money and items, from its class alone.
    void giveStartingKit();

    // ---- Quests, tutorial, donations and spies (PlayerQuestServices.cpp) ----
    // Each acts only on a quest in the player's slots; solveQuest(-1) on the
    // first quest solvable at the covenant chosen on the covenant screen or
    // at the creature in reach the player targets.
    void declineQuest(int slot);
    void skipQuest(int questIndex);
    void solveQuest(int questIndex);
    // onlyFromClient: the client's command, which needs CanSolveFromClient.
    void completeQuest(int questIndex, int onlyFromClient);
    void rescue(Actor* actor);
    void finishTutorial(bool skipped);
    void restartTutorial();
    void npcFight(Actor* actor);
    void npcDonation(Actor* actor);
    // kind: the spy's timed action (13 sabotage, 14 propaganda, 15 espionage).
    void hireSpy(int kind, int targetCovenant);
    void hireSpyRumor(int covenant, int aboutCovenant, bool positive);
    // Queries over the slots: the slot of a quest (-1 none), counts and the
    // quests the spawn system and covenants ask about.
    int findQuestSlot(int questIndex) const;
    bool isQuestComplete(int questIndex) const;
    int countQuests() const;
    bool hasQuestMatching(const MonsterType* type) const;
    // The quest item and drop chance of the first matching quest; false,
    // null and 0 without one.
    bool findQuestMatching(const MonsterType* type, DatabaseEntry*& entry, float& chance) const;
    bool hasQuestForTarget(const DatabaseEntry* target) const;
    bool hasQuestWithDefinition(const DatabaseEntry* definition) const;
    bool hasOpenCovenantQuestInLevel(const Covenant* covenant, int level) const;

    // ---- Recruits and party (PlayerParty.cpp) ----
    // Only a creature in reach joins; the covenant's recruit cap and, with
    // joinParty, the party limit refuse it.
    void recruit(Actor* actor, bool joinParty);
    void invite(int recruitIndex, int limit);
    void kickOut(int recruitIndex);
    // Only the player's own follower leaves and goes home.
    void removeNpc(Actor* actor);
    void stopRaid();

    // ---- Inventory actions (PlayerInventoryCommands.cpp) ----
    // Every (group, slot) comes from the client. A move between a vendor's
    // stock and the player's groups (buying and selling have their own
    // commands) or one touching a trade partner's bags is refused, and a
    // bag holding items never leaves its slot; a refused move changes
    // nothing.
    bool isMoveAllowed(int fromGroup, int fromSlot, int toGroup, int toSlot) const;
    // Into the bookshelf a book takes its own ForcedItemSlot; a chip dropped
    // on an item goes into its socket. False when nothing moved.
    bool moveItem(int oldGroup, int oldSlot, int newGroup, int newSlot);
    void insertIntoSocket(int chipGroup, int chipSlot, Item& chip, Item& holder);
    // Group 15 and a partner's bags are never used from here.
    void useItem(int group, int slot, Entity* target, const Position& mouse) override;
    // The three powerup slots from InventoryPowerupsStart: up turns
    // [A, B, C] into [C, A, B], down into [B, C, A]; a gap closes.
    void compactPowerups();
    void shiftPowerups(bool up);
    // The two Backup slots change places with Equipment slots 0 and 1;
    // when any of the four may not go to the other side nothing moves.
    void switchItemSet();
    // An item handed to the player: used at once when its definition says
    // so, else into the bags and then to (group, slot) when that is a place
    // of the player's own. False, the item still the caller's, when there
    // is no room; stacked, the item is deleted.
    bool pickUpItem(ItemBase* item, int group, int slot) override;
    // The target takes and uses the player's item; only a living sentient
    // within reach on the player's level that is no enemy.
    void forceUse(Entity* target, int group, int slot);
    // The bag item of the highest ItemLevel deriving from entryName.
    void forceUseBest(Entity* target, const String& entryName);
    // Only at a position on the player's level; the "ThrowItem" event
    // fires the item's ThrownProj when the animation's marker is reached.
    void throwItem(int group, int slot, const Position& target);
    // At a target within reach on the player's level (a well, say): one
    // unit of the item becomes the fill table's item for the target.
    void fillItem(int group, int slot, Entity* target);
    // chooseEquipmentSlot: an empty allowed slot, else the one whose
    // occupant of the same kind is weakest; 34 for none.
    int getEquipSlotFor(const ItemBase* item) const override;
    int findFreeEquipSlot(int slotType) const;
    bool hasItemWithDefinition(const DatabaseEntry* entry) const;
    void itemDisplaced(ItemBase* newItem, ItemBase* displaced);
    // Every Main item with a KeyName goes.
    void clearKeys();

    // ---- Trade between players (PlayerTrade.cpp) ----
    void requestTrade();
    void cancelTradeRequest();
    void rejectTrade();
    void startTrade();
    void cancelTrade(bool withPartner);
    bool isTrading() const;
    // Side 0 of offer names only money the player holds and its own
    // tradable items of its own groups (no bag that still holds items).
    bool isValidTradeOffer(const TradeOffer& offer) const;
    // The trade list's items of side are replaced by offer's; the partner's
    // goods (side 1) are shown to this player's client; the count rises.
    void updateTradeOffer(const TradeOffer& offer, int side);
    // Executes once both sides agreed to the current count; both sides'
    // goods are checked again, and a failure sends both "$$BadTrade$$".
    void finalizeTrade(int count);

    // ---- Pick-up, crafting, quest slots and orders (PlayerPickup.cpp, PlayerOrders.cpp) ----
    // Only a ground item within reach on the player's level that belongs to
    // no other player: used at once, money, a soul stone (its XpDebt goes),
    // a powerup or key slot, the bags, or a quest that takes it. No room:
    // the item falls back with "$$NoRoomInInventory$$" (a quest item with
    // "$$AlreadyHaveAllWeNeed$$").
    void pickUpGroundEntity(int entityNumber);
    // A pile of money: a Money entry, or the item entry the spawn system
    // makes money from.
    static bool isMoney(const ItemBase* item);
    // Two items of one CanBeCombined entry and one ego level below 100
    // become one of the next level; anything else is "$$InvalidRecipe$$".
    void craft();
    // The world's quest into the first free slot; null when it was not
    // taken (nothing is sent for a quest already held, "$$FullQuestSlots$$"
    // when every slot is used).
    Quest* acceptQuest(int questIndex);
    // The slot takes the world quest's state and passes it to every other
    // player holding the same quest.
    void shareQuestState(Quest* slotQuest);
    // Continues the escort of a quest held, else takes the world's escort
    // quest for the actor; only an actor within reach on the player's level.
    bool escort(Actor* actor);
    // Paid at the current target, a vendor of a covenant that offers the
    // order, and only when the ordered quest lands in a slot.
    void orderBomb(int targetCovenant);
    void orderNewCrew();
    // The target covenant index, then entity numbers of the crew to take;
    // the covenant keeps only its own recruits.
    void startRaid(const Array<int>& arguments);
    // Off: the NPC is forgotten and the stored introduction text cleared.
    void setNpcIntroduced(Entity* npc, bool on);
    bool wasNpcIntroduced(const Entity* npc) const;
    // Every follower leaves as removeNpc makes it.
    void dismissFollowers();

    // ---- Frame and movement (PlayerFrame.cpp) ----
    void think(float dt) override;
    // The nearest living attacker of the player, else of a follower; null
    // with AutoTarget off or while stealthed.
    Entity* chooseAutoTarget();
    // One StatusEffectOverloadPenalty per PowerOverloadPenaltyPercent of
    // load above the maximum, at most PowerOverloadMaxPenalties.
    void updatePowerOverload();
    // A place within 0.01 of the current one changes nothing.
    void setPosition(const Position& value) override;
    // Tells the client ("warp %d %.1f %.1f") and waits for its WarpConfirm.
    void warp(const Position& target, bool notify) override;
    // Alone on the server only: in a network game with others, money waits
    // for the pickupEntity of its finder.
    void pickUpNearbyMoney();
    void notifyProjectilesOfMove();
    void updateFriendlyPlanetEffect();

    // ---- What the client commands ask of the player ----
    // The creature's drop, from the player's own groups only: the open
    // vendor's stock and a trade partner's bags show in the player's
    // inventory too.
    void dropItem(int group, int slot, Entity* target);

    // A living attacker within radius that is after this player's group
    // (the Sentient's attacker list).
    bool hasEnemyNear(float radius);
    // The target is on the player's level and within reach.
    bool isTargetInReach(const Entity* target) const;

  protected:
    // Event handlers of the "Player" class; the ones other issues fill in
    // do nothing yet.
    // Throws the item the ThrowItem event names (PlayerInventoryCommands.cpp).
    void onThrowItemEvent(Event* event);
    void onEscapePodRescueEvent(Event* event);
    void onSuccessfulKillEvent(Event* event) { onSuccessfulKill(event); }
    void onCreateGateEvent(Event* event);
    void onResurrectEvent(Event* event);
    static void registerEventTypes();
    static void addEventHandlers();

  private:
    // The group of a loot window the current interaction opens, checked.
    InventoryGroup* getLootGroup() const;
    InventoryGroup* getLootBagGroup(int group) const;
    // Gives item to the bags, or to the ground; answers where it went and
    // deletes it when it could go nowhere.
    GivenItem placeOrDrop(ItemBase*& item);
};
