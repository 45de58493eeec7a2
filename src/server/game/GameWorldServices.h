/*
 * Lets entity and creature code query and change the running world through one object, without
 * knowing which part answers. Calls arrive through the EntityWorld base; queries return a value or
 * fill references the caller passes, and the on... methods report something that has happened. The
 * EntityTableOwner side runs the other way, with the entity table as the caller. The Game
 * reference is the only state kept here, so the Game must outlive this object.
 */
#pragma once
// The world as the server's entities and creatures see it: the EntityWorld
// interface answered by the running world's parts (the entity table, the
// town, the quest board, the news, the level records, the covenants) and,
// where an answer is the world's own rule, by the Game. Game owns one; the
// composition root installs it as gEntityWorld while the world runs. It is
// also the one the entity table tells of an entity leaving its slot.
#include "server/entities/EntityWorld.h"
#include "server/game/EntityTable.h"

class Game;

// The override keywords tie each declaration to its base: a signature changed in EntityWorld or
// EntityTableOwner stops the build here instead of leaving a method that is no longer called. No
// default arguments are given, so a call through this type must pass every argument.
class GameWorldServices : public EntityWorld, public EntityTableOwner {
  public:
    // Only binds the reference and calls nothing on the Game, so it can run while the Game is
    // still being built.
    explicit GameWorldServices(Game& game) : game(game) {}

    // ---- EntityTableOwner ----
    // The entity's queued events go, and the clients forget a held slot.
    void onEntityUnlinked(Entity& entity, int number, bool held) override;

    // ---- EntityWorld ----
    void updateEntityPosition(Entity& entity, const Position& oldPosition,
                              const Position& newPosition) override;
    void queueEvent(Event* event, Listener* listener, float delay) override;
    // queueEvent hands back no handle. A queued event is found again, here and in
    // cancelMatchingEvents, by its listener and an event given as the type.
    Event* findQueuedEvent(Listener* listener, Event* type) override;
    bool cancelMatchingEvents(Listener* listener, Event* type) override;
    void sendToPlayersNear(const String& line, const Position& position, float distance,
                           Entity* alwaysTo) override;
    void playSoundAt(const String& name, int entityNumber, const Position& position, float range,
                     int value) override;
    // position and out are both references. Passing one variable for both makes them the same
    // object, so a write to out would also move the centre of the search; the longer overload
    // shares this rule.
    bool findOpenPosition(const Position& position, int rings, Position& out, Entity* entity, bool fallBack,
                          int mask) override;
    bool isLineBlocked(const Position& from, const Position& to, int mask, Entity* self, Entity* ignored,
                       Entity** blocker) override;
    void spawnDeathEffect(Entity& entity, bool fancy) override;
    // Some methods name a covenant by index, such as getCovenantName, and others by pointer, such
    // as getCovenantStance. This is the step from index to pointer.
    Covenant* getCovenant(int index) override;
    void stopUsersOf(Entity& entity) override;
    int getNumLevels() const override;
    int getMonsterLevel(int levelIndex) const override;
    bool hasStarLanes() const override;
    bool isEntityVisible(Entity& entity, Entity& player) override;
    void publishModel(const String& name, ResourceHandle& out) override;
    Entity* getEntity(int number) override;
    int addEntity(Entity* entity, bool addedFlag, bool allowPurge) override;
    void detachEntity(Entity& entity) override;
    void removeEntity(Entity* entity, bool immediate) override;
    int getEntitiesInRadius(const Position& position, float radius, bool edgeMode,
                            Array<Entity*>& out) override;
    int findEntitiesNear(Entity* source, float radius, int flags, bool edgeMode,
                         Array<Entity*>& out) override;
    int findEntities(Entity* source, float radius, int flags, const Position& position, bool edgeMode,
                     Array<Entity*>& out) override;
    bool isPositionClear(const Position& position, Entity* entity, int mask, bool skipMapTest) override;
    // Told apart from the other overload by its eight arguments against six. The fifth is lootMode
    // here but fallBack there, and both are bool, so check each flag's place when changing a call
    // from one to the other.
    bool findOpenPosition(const Position& position, int rings, Position& out, Entity* entity, bool lootMode,
                          bool otherLevels, bool fallBack, int mask) override;
    // Gives numbers where the other searches give pointers. A number can be kept and looked up
    // again through getEntity, while a kept raw pointer cannot show whether its entity still
    // exists.
    void getEntityNumbersInRadius(const Position& position, float radius, bool edgeMode,
                                  Array<int>& out) const override;
    Entity* findNearestEntity(Entity* source, const Position& position, float radius, int flags) override;
    void sendEventToEntitiesNear(Entity* source, Event* event, float radius, int flags) override;
    int getFactionRelationLevel(const Entity* a, const Entity* b) const override;
    // Takes a plain int, as getEntity does, so the compiler accepts a number of the wrong kind.
    // Keep numbers read from a save apart from live ones.
    Entity* getEntityBySavedNumber(int number) override;
    bool readEntityRefFor(SafeClass* owner, PackedData& data, SafePtr<Entity>& pointer) override;
    bool readEntityRef(PackedData& data, SafePtr<Entity>& pointer) override;
    int getEntityCapacity() const override;
    void refreshWorldActivator(Entity& entity) override;
    bool hasWorldActivatorNear(Entity* source, float radius) const override;
    Entity* spawnEffect(const String& model, const Position& position, float lifetime, Entity* face) override;
    Entity* spawnObjectByName(const String& entryName, const Position& position, bool findOpenSpot) override;
    // LevelSpawning::spawnAround, with the same parameters, walks a square grid of points:
    // nearOnly gives one step each way, so 3 by 3 points, while a spawnSteps of 2 gives 5 by 5.
    // Several points may fall in one block; once it is marked spawned, the rest skip it.
    void spawnAround(const Position& position, bool nearOnly) override;
    void shakeScreen(const Position& position, float strength) override;
    void sendHeardSoundEvent(Entity* source, SafeClass* sound, float radius) override;
    void placeGatesBetween(const Position& from, const Position& to, int gateType) override;
    bool placesGroundTraps() const override;
    Entity* placeGroundTrapAt(int level, const Position& position) override;
    void sendEntityNow(Entity& entity) override;
    void dropItemsOfProjectile(Entity& projectile, float chance) override;
    Player* getNearestPlayer(const Position& position, bool onlyLiving) const override;
    bool isNearPlayer(const Position& position) const override;
    float getDistanceToNearestPlayer(const Position& position) const override;
    bool isPlayerControlled(const Entity* entity) const override;
    bool isMultiplayer() const override;
    bool isNight() const override;
    bool isWorldFreezing() const override;
    void getWeatherAt(const Position& position, float& strength, Vector2& wind) const override;
    Time getWorldTime() const override;
    float getLastTimeStep() const override;
    GameBase* getGameBase() override;
    int getCurrentWorldNumber() const override;
    // The value goes in and its modified form comes back. spawnAmbientObjects passes 1.0 to get a
    // bare multiplier, and uses 1.0 without asking on levels other than 0 when the town is the
    // first level.
    float getModifiedValue(ModifiedNumberType kind, int levelIndex, float value) const override;
    float getChestOpenTime(int characterLevel, int chestLevel) const override;
    void addLegendPoints(float amount) override;
    Level* getNextSecretLevel() override;
    bool hasQuestSolvedBit(int worldNumber) const override;
    // The pointer is not const, so a caller could write a slot directly and bypass setTownNpc and
    // clearTownNpc.
    Array<SafePtr<Actor>>* getTownNpcs() override;
    float getBanishReputation() const override;
    void banishNpc(Actor* npc, bool decideNow) override;
    int getNumPlayers() const override;
    bool hasPlayers() const override;
    void getPlayerLevels(int* lowest, int* average, int* highest, const Player* leaveOut) const override;
    Player* getRandomPlayer() const override;
    bool isAnyPlayerTargeting(const Entity* entity) const override;
    int countGroupMembersOfType(const Entity* leader, int role) const override;
    Actor* getPlanetAt(const Position& position) override;
    Entity* getNearestBreakableObject(const Position& position, float radius, bool onlySolid) override;
    Position getStartPosition() override;
    // The six difficulty multipliers share one signature, so calling or forwarding to the wrong
    // one compiles without complaint.
    float getDifficultyArmorMult(const Entity* actor, int difficulty) const override;
    float getDifficultyDefenseMult(const Entity* actor, int difficulty) const override;
    float getDifficultyAttackMult(const Entity* actor, int difficulty) const override;
    float getDifficultyHealthMult(const Entity* actor, int difficulty) const override;
    float getDifficultyDamageMult(const Entity* actor, int difficulty) const override;
    float getDifficultyResistanceMult(const Entity* actor, int difficulty) const override;
    int getNpcFoodCost(int level) const override;
    int getNumItemEffects() const override;
    // ItemEffectTable::get, which has the same parameters, returns false and leaves all four
    // outputs untouched for an index outside its rows, so test the result before reading them.
    // True says only that the row exists, not that modifier and statusEffect are non-null.
    bool getItemEffect(int i, int& slot, DatabaseEntry*& modifier, DatabaseEntry*& statusEffect,
                       int& batch) const override;
    bool isItemNeededByQuests(const ItemBase* item) const override;
    bool isItemWantedByVendorQuest(const Entity* vendor, const ItemBase* item) const override;
    void getQuestsOfNpc(const Actor* actor, int extra, Array<int>& out) const override;
    bool executePlayerTrade(Array<TradeItem>& items, Sentient* a, Sentient* b) override;
    void addFearPoints(float amount) override;
    int getNumCovenants() const override;
    int getPlayerCovenantIndex() const override;
    bool isPlayerOnLevel(int level) const override;
    Quest* getQuest(int index) const override;
    Quest* findQuestOfItem(const ItemBase* item, const Entity* ground) const override;
    void givePlayerItemFromEntry(DatabaseEntry* entry, const Player* skip) override;
    // The giver comes before the target and both are Entity pointers, so swapped arguments would
    // compile.
    Quest* createQuest(DatabaseEntry* definition, Entity* giverEntity, Entity* targetEntity,
                       DatabaseEntry* extraEntry, bool itemQuest, bool* refused, bool hidden) override;
    int getMaxRaidGroupSize() const override;
    int getMaxAdventureGroupSize() const override;
    float getXpDebtPerDeath() const override;
    float getSoulStoneXpReduction() const override;
    void addUnlock(const String& name) override;
    void onActorAttacked(Entity* actor, Entity* attacker) override;
    void onPlayerDied(Player* player, Entity* killer) override;
    void onKilledForQuests(Player* player, Entity* entity) override;
    void shareScore(const Entity* source, int amount) override;
    void raiseTownNpcsToLevel(const Player* player) override;
    void onActorKilled(Actor* dead, Entity* killer) override;
    void onActorLost(Actor* actor, Entity* killer) override;
    void recordActorDeath(Entity* actor) override;
    void announceDeath(Entity* dead, Entity* killer, bool quiet) override;
    void onSentientResurrected(Entity* sentient) override;
    // Takes the killer first, while onPlayerDied, onActorKilled, onActorLost and announceDeath
    // take the dead one first.
    void upgradeKiller(Sentient* killer, Entity* victim) override;
    void onStarbaseBuilt(Entity* sentient) override;
    void onNpcQuarrel(Actor* npc, Actor* other) override;
    void onNpcFightStopped(Actor* npc, Actor* other) override;
    void announceMonsterAttackingPlanet(Entity* monster, Entity* planet) override;
    void transferPlanetGuards(Entity* oldLeader, Entity* newLeader) override;
    bool colonizePlanet(Actor* planet, Covenant* covenant, bool home) override;
    void deliverNeededItem(Entity* planet, Covenant* covenant, float chance) override;
    void onItemMoved(ItemBase* item, Player* player) override;
    void onItemUsedOnNpc(const ItemBase* item, Entity* npc) override;
    void onItemSoldToVendor(Entity* vendor, Entity* seller, int group, int slot) override;
    void offerVendorItemToQuests(Entity* vendor, int group, int slot) override;
    void collectWarmasterDonation() override;
    // arguments is one string that carries all the values for the text. LevelEvents builds it with
    // LocalizationSystem::makeArgs for its "SpecialLevel" chat and does not pass the level's name
    // raw.
    void triggerNpcChat(int npcType, const String& eventKey, const String& arguments, bool greeting,
                        Player* player, Covenant* covenant) override;
    void performSpyRumor(Covenant* spreader, Player* payer, Entity* location, int planning, bool positive,
                         int subjectIndex, bool atPlanet) override;
    void performPropaganda(Covenant* spreader, Player* payer, Entity* location, int planning,
                           bool atPlanet) override;
    // The only one of the four covenant actions here that returns something; the others are void.
    DatabaseEntry* performEspionage(Covenant* spreader, Player* payer, Entity* location, int planning,
                                    bool atPlanet) override;
    void performSabotage(Covenant* spreader, Player* payer, Entity* location, int planning,
                         bool atPlanet) override;
    int getWinKind() const override;
    bool isWorldClearOfMonsters() const override;
    // Returned by reference, so the array must outlive the call and cannot be a local built for
    // the answer. A caller that adds unlocks while looping should loop over a copy.
    const Array<String>& getUnlocks() const override;
    void solveQuestIfDone(Entity* solver, int index) override;
    int getNumTownNpcSlots() const override;
    Actor* getTownNpc(int slot) const override;
    int getTownNpcSlot(const Entity* entity) const override;
    int findTownNpcSlotAt(const Entity* entity) const override;
    int findReplaceableTownNpc(NpcType type) const override;
    // The slot searches above return a plain int, so a miss can only be shown by some number.
    // Check a result against the range from 0 to below getNumTownNpcSlots() before passing it
    // here.
    void setTownNpc(Actor* npc, int slot) override;
    void clearTownNpc(const Entity* entity) override;
    Actor* getRandomLivingTownNpc() const override;
    Actor* getRandomTownNpc(NpcType type) override;
    bool isFreeForQuest(const Entity* entity) const override;
    float getActivityChance(const DatabaseEntry* activity, const Entity* actor, int levelIndex,
                            float chance) const override;
    void npcLeavesTown(Actor* npc, bool afterVote) override;
    void onCrime(const String& crimeName, Actor* criminal, Entity* victim) override;
    bool settleRandomTimedQuestByNpc(float minTimeLeft, Entity* npc, float success, float failure,
                                     float nothing) override;
    void cloneBehaviorStack(const MonsterArchetype* archetype, Sentient* owner,
                            Array<BehaviorBase*>& list) const override;
    void applyCovenantBehaviorStack(const CovenantDefinition* definition, Actor* actor,
                                    Array<BehaviorBase*>& behaviors) override;
    bool didLastMonsterHide() const override;
    void setLastMonsterHidden(bool hidden) override;
    float getPlanetScanTime(int characterLevel, int planetLevel) const override;
    bool onPlanetDiscovered(Entity* planet, Entity* discoverer) override;
    void giveDiscoveryChest(Entity& receiver, DatabaseEntry& chest, const Position& near,
                            int monsterLevel) override;
    void takePlanetForSubrace(Actor* planet, Covenant* formerCovenant, Entity* killer) override;
    void onNpcRemoved(Entity* sentient, int reason) override;
    void updateLevelCovenantMask(int level) override;
    Covenant* getStrongestCovenant(bool includePlayerCovenants) const override;
    int getCovenantStatBonus(const Covenant* covenant, const Entity* entity, int stat) override;
    int getCovenantStance(const Covenant* covenant, const Entity* other) override;
    String getEntityDisplayName(const Entity* entity, bool withAffiliation,
                                bool actorNameOption) const override;
    String getCovenantName(int covenantIndex) override;
    bool broadcastMessage(const String& text, int type, bool quiet, int category, int covenantA,
                          int covenantB) override;
    bool sendMessageToPlayer(Player* player, const String& text, int type, bool quiet, int category,
                             int covenantA, int covenantB) override;
    void broadcastRelationMessage(Covenant* covenant1, Covenant* covenant2, Covenant* covenant3,
                                  const String& text, int treatyFilter, int category) override;
    void sendLineToPlayer(Player* player, const String& line) override;
    void activateGate(int gateLevel, Player* player) override;
    Entity* findMainGate(int level) override;
    Position getLevelEntryPosition(int level) override;
    // Returned by value, so a missing gate cannot be shown by null. spawnAmbientObjects reads a
    // level of -1 as no gate and then skips its distance test; check the level before using the
    // coordinates.
    Position getMainGatePosition(int level) override;
    Position getPlayerHomePosition(const Player* player) override;
    bool mayTravel(const Position& from, const Position& to, String& refusal) override;
    Gate* getMainGate() override;
    bool canUseGate(const Player* player, int gateLevel) const override;
    int getJumpGatePriceFor(const Player* player, int level) override;
    // Asking the price and paying it are separate calls, so go by this result and not by an
    // earlier getJumpGatePriceFor.
    bool payGateFee(Player* player, int level) override;
    // The amount comes before the level and both are ints: 500, 3 means an amount of 500 for level
    // 3, and the reverse compiles too.
    bool payJumpGateOwners(int amount, int level) override;
    void bindToJumpGate(Player* player, int level) override;
    void onGateActivated(Entity* gate, Player* player) override;
    void onTeleportStoneUsed(Player* player) override;
    void onGateCreated() override;
    bool canOpenChest(Entity* chest) override;
    void onContainerAttacked(Entity* container, Entity* attacker, float loudness) override;
    void onEntityScanned(Entity* scanner, Entity* entity) override;
    void onSecretFound(Entity* finder, int level, bool secret, bool illusion, bool quiet,
                       DatabaseEntry* entry) override;
    void onSuperSecretFound(Entity* finder) override;
    void onPlayerTeleported(Player* player, const Position& from, const Position& to) override;
    void onDungeonDepthReached(Player* player) override;
    void onProjectileEvent(Entity* projectile, Entity* entity) override;
    void onGroundTrapTriggered(Entity* entity) override;
    // The trigger is named by a string, so a misspelt name still compiles.
    void fireTrigger(Entity* activator, Entity* source, const String& name) override;
    void removeTriggeredBeacon(Entity* entity) override;

  private:
    // A reference cannot be rebound, so this object serves one Game for life and has no copy
    // assignment. const on a method does not reach through it: a const method can still change the
    // Game, and the compiler will not object.
    Game& game;
};
