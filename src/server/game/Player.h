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
// Seams until their subsystems: the combat music (musicEvent does nothing
// until the sound subsystem); the connection reports the interaction
// through setInteraction and asks isAlwaysRelevant; the starting kit and
// the new world of a restart (startNewWorld) come with the death and
// resurrection issue. The client commands further down that only note the
// request belong to the later player issues.
#include <map>

#include "core/Containers.h"
#include "core/Position.h"
#include "core/SafePtr.h"
#include "core/Stats.h"
#include "core/Time.h"
#include "core/Timer.h"
#include "server/creatures/Sentient.h"
#include "server/game/TradeOffer.h"
#include "shared/GateInfoList.h"

class Actor;
class Covenant;
class Item;
class Vendor;
class DatabaseEntry;
class Quest;
class Stash;

const int PlayerQuestSlots = 10;
const int PlayerFlagCount = 83;
const int PlayerItemTimerCount = ItemTimerCount;
// The network object kind of a player.
const int NetworkObjectTypePlayer = 10;

// Bits of the player's flag vector with a meaning on the server.
enum PlayerFlag : int {
    PlayerFlagTutorialDone = 0,
    PlayerFlagHardcore = 65,
    PlayerFlagLoner = 66,
    PlayerFlagCursed = 67,
    PlayerFlagTeleportStone = 68,
    PlayerFlagEgo = 69,
    PlayerFlagUnlucky = 70,
    PlayerFlagPoverty = 71,
    PlayerFlagHonorableDeath = 72,
    PlayerFlagFragile = 73,
    PlayerFlagClumsy = 74,
    PlayerFlagLost = 75,
    PlayerFlagSemiHardcore = 76,
    PlayerFlagPrimaDonna = 77,
    PlayerFlagOnlyHope = 78,
    PlayerFlagHunger = 79,
    PlayerFlagInEscapePod = 80,
    PlayerFlagBareBones = 81,
    PlayerFlagNoLife = 82,
};

// What the player does with its target, as its client reports it.
enum InteractionMode : int {
    InteractionNone = 0,
    InteractionAttacking = 2,
    InteractionAttackingAuto = 3,
    InteractionStash = 10,
    InteractionLooting = 15,
    InteractionHouse = 17,
    InteractionUsingHeld = 18,
    InteractionUsingHeld2 = 19,
    InteractionUsingOnce = 20,
    InteractionUsingOnce2 = 21,
    InteractionVendor = 22,
    InteractionVendor2 = 25,
    InteractionVendor3 = 27,
    InteractionCovenant = 31,
};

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

    // Puts the fields a new world starts from back; gate entities are only
    // forgotten, not removed.
    void reset();
    // The world restarted with its players kept.
    void rejoinAfterRestart();

    // ---- Listener class ----
    ClassInfo* getClassInfo() const override;
    static ClassInfo* registerClass();
    static ClassInfo* classInfo;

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
    bool isCurrentTarget(const Entity* entity) const { return entity && entity == currentTarget.get(); }
    Entity* getCurrentTarget() const override { return currentTarget.get(); }
    bool isAttacking() const override { return interactionMode == InteractionAttacking; }
    float getSpawnLootInWorldChance() const override;
    float getBaseSize() const override;
    void relationChanged(Covenant* other, float amount);
    void notifyEvent(Event* event, bool release) override;
    void onHit(Entity* attacker, bool reflected) override;
    void onAttackAvoided(Entity* attacker, int avoidKind) override;
    void onTargetAvoided(Entity* target, int avoidKind) override;
    void skillUsedOn(Entity* target);
    void showMessage(const String& text, int type) override;
    void sendTextToPlayer(const String& line) override;
    void warpDirection() override;
    void identifyItem(ItemBase* item) override;
    void resetModel() override;
    // The combat music's intensity for the opponent rises by the event's
    // amount; a seam until the sound subsystem.
    virtual void musicEvent(Entity*, MusicEvent) {}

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

    // ---- Quest journal ----
    // Stand-in for the quests subsystem: a slot holds the world quest's
    // index (-1 empty) beside the player's copy object.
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
    Quest* getQuestCopy(int slot) const;

    // ---- Gates ----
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

    // ---- Fields (Part order) ----
    Stats funStats;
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
    Entity* playerGateEntities[2] = {nullptr, nullptr};
    Position playerGatePosition;
    Entity* raidGateEntities[2] = {nullptr, nullptr};
    Position raidGatePosition;
    Quest* quests[PlayerQuestSlots] = {};
    Timer itemTimers[PlayerItemTimerCount];
    Position skillTargetPosition;
    GateInfoList knownGates;
    GateInfoList carriedGates;
    BitArray visitedLevels;
    BitArray playerFlags;
    Position pendingWarpPosition;
    bool warpPending = false;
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

    // ---- Journal and world stand-in state ----
    int questSlots[PlayerQuestSlots];
    // What the stand-in journal recorded, by quest index.
    std::map<int, int> questCopyRefreshes;
    std::map<int, int> questCopyUpdates;
    Array<int> completedQuests;
    Array<int> failedQuests;
    unsigned uniqueId = 0;
    bool female = false;
    Array<String> carriedItems;
    bool inventoryFull = false;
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
    // The least pick-up a vendor hands items with: stacked onto the bags or
    // put into their first free slot, then moved to (group, slot) when that
    // is a place in one of the player's own groups. False, the item still
    // the caller's, when there is no room.
    bool pickUpItem(ItemBase* item, int group, int slot);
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

    // ---- What the client commands ask of the player ----
    // Stand-ins until the later player issues, named as the player's own
    // operations. Unless said otherwise each does nothing but note the
    // request in requests ("buyItem 4 2 0"), so what the world's command
    // table passes on can be seen before the player acts on it.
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
    // A living attacker within radius that is after this player's group
    // (the Sentient's attacker list).
    bool hasEnemyNear(float radius);

    Array<String> requests;

  protected:
    // Event handlers of the "Player" class; the ones other issues fill in
    // do nothing yet.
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
    // The target is on the player's level and within reach.
    bool isTargetInReach(const Entity* target) const;
    // Gives item to the bags, or to the ground; answers where it went and
    // deletes it when it could go nowhere.
    GivenItem placeOrDrop(ItemBase*& item);
};
