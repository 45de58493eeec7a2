#pragma once
// Game: the authoritative server world. One exists while the server side
// runs (gGame); every server subsystem reaches the world through it. It owns
// the entity table, the players' slots, the covenants, the quests, the timed
// events, the per-level records (the LevelState part), the world modifiers
// and the scores; the server entities reach it through its GameWorldServices
// part (EntityWorld). Its settings are the GameSettings part, read-only outside
// the settings reader.
//
// A world ends, starts anew or is loaded by the reset (GameReset.cpp), which
// throws away everything of one world; what was read from the settings and
// the baselines stay. Files by topic: Game.cpp (construction, creation and
// teardown, the entities' world), GameEntityTable.cpp (the purge; the
// table itself is the EntityTable part), GameLookups.cpp (players,
// covenants, jump gates), GameReset.cpp (reset, modifiers by name, unlocks),
// GamePlanets.cpp (home positions), GameSettings.cpp (the
// settings, initial quest counts), GameModifiedValues.cpp (durations,
// difficulty factors, modified values, classifications).
//
// Players and creatures are src/server/creatures, covenants
// src/server/covenants, quests src/server/quests; the connection
// (ServerConnection.h), the weather (Weather.h) and the persistent galaxy's
// choices (PersistentGalaxy.h) are seams. Entity code reaches the world
// through EntityWorld; the faction system is server/entities/FactionSystem.h.
// GameLookups.cpp also: what a joining player shares, town picks, planet
// guards (the slots, the nearest-player questions and what the players
// share are the PlayerRoster part). The town and its life are the Town
// part, what the town says the TownChat part.
// GameWorldHelpers.cpp: ambient objects,
// unlocks, item searches, quest monster types, behaviour stacks.
#include <functional>
#include <memory>

#include "core/Containers.h"
#include "core/PackedData.h"
#include "core/PackedDataObject.h"
#include "core/Position.h"
#include "core/QuadTree.h"
#include "core/SafePtr.h"
#include "core/Time.h"
#include "core/Timer.h"
#include "core/UserVarSystem.h"
#include "core/Vector2.h"
#include "rules/GameEnums.h"
#include "rules/NpcChat.h"
#include "server/Systems.h"
#include "server/covenants/CovenantRegistry.h"
#include "server/covenants/CovenantRelations.h"
#include "server/creatures/Player.h"
#include "server/entities/Entity.h"
#include "server/entities/EntityWorld.h"
#include "server/game/ClientCommands.h"
#include "server/game/EntityReferences.h"
#include "server/game/EntityTable.h"
#include "server/game/GameClock.h"
#include "server/game/GameHooks.h"
#include "server/game/GameSettings.h"
#include "server/game/GameWorldServices.h"
#include "server/game/ItemEffectTable.h"
#include "server/game/LevelState.h"
#include "server/game/LocalEvents.h"
#include "server/game/PlayerEvents.h"
#include "server/game/PlayerRoster.h"
#include "server/game/QuestBoard.h"
#include "server/game/TimedEvents.h"
#include "server/game/Town.h"
#include "server/game/TownChat.h"
#include "server/game/VictoryState.h"
#include "server/game/WinTests.h"
#include "server/game/WorldModifiers.h"
#include "server/game/WorldNews.h"
#include "server/game/WorldSave.h"
#include "server/game/WorldState.h"
#include "server/game/WorldStory.h"
#include "shared/covenants/TradeOffer.h"
#include "shared/game/GameBase.h"
#include "shared/game/GameEndKind.h"

class Actor;
struct AdventureSettings;
class BehaviorBase;
class ClientData;
class BehaviorStack;
class Covenant;
class CovenantDefinition;
class DatabaseEntry;
class ItemBase;
class Level;
class Event;
class Gate;
class MonsterArchetype;
class MonsterType;
class PersistentGalaxy;
class Player;
class Quest;
class Sentient;
class ServerConnection;
class Weather;

// A behaviour stack made for a covenant definition.
struct CovenantBehaviorStack {
    const CovenantDefinition* definition = nullptr;
    BehaviorStack* stack = nullptr; // owned by the Game
};

class Game : public GameBase, public EntitySearchFlags, public CovenantWorld {
  public:
    Game();
    ~Game() override;

    // ---- GameBase ----
    PackedDataObject* getBaseline(int networkObjectType) override;
    String getCovenantName(int covenantIndex) override { return news.getCovenantName(covenantIndex); }
    void applyWorldModifiers(DatabaseEntry* objectEntry, int levelIndex, float& chance) override;
    // The strongest live covenant's power over this one's, capped by the
    // rules; 1 when either is missing, they are one, or this one has none.
    float getCovenantCatchUpRatio(int covenantIndex) override;
    // Reads the world's own settings from the "GameSystem" entry; without
    // that entry one error line and every setting keeps its default.
    void loadSettings() override;

    // ---- Accessors and forwarding ----
    Time& getGameTime() { return clock.getGameTime(); }
    bool isNight() const { return clock.isNight(); }
    void addLegendPoints(float amount) { victory.addLegendPoints(amount); }
    void addFearPoints(float amount) { victory.addFearPoints(amount); }
    void playSoundAt(const String& name, const Position& position, float range, int value);
    bool isMultiplayer() const;
    // Torches within radius a go out when strength b reaches their limit.
    void addWeatherEffect(const Position& position, float a, float b);
    void getWeatherAt(const Position& position, float& strength, Vector2& wind) const;
    static int getEntityNumber(const Entity* entity);
    int getNumItemEffects() const;
    bool getItemEffect(int i, int& slot, DatabaseEntry*& modifier, DatabaseEntry*& statusEffect,
                       int& batch) const;
    void onAfterReceive() {}
    void onBeforeSend() {}
    void onPlayerConnect(Player*) {}
    void setConnection(ServerConnection* value) { connection = value; }
    ServerConnection* getConnection() const { return connection; }
    // Persistent galaxy: the program's one galaxy, never the fake game's.
    void setPersistentGalaxy(PersistentGalaxy* value) { persistentGalaxy = value; }
    PersistentGalaxy* getPersistentGalaxy() const override { return persistentGalaxy; }
    Weather* getWeather() const { return weather.get(); }
    // Puts another weather in the world's place (a test's); answers the one
    // it replaced.
    std::unique_ptr<Weather> replaceWeather(std::unique_ptr<Weather> replacement);

    // ---- Entity table (the part: EntityTable.h) ----
    int addEntity(Entity* entity, bool addedFlag = false, bool allowPurge = true)
    {
        return entityTable.addEntity(entity, addedFlag, allowPurge);
    }
    void unlinkEntity(Entity& entity) { entityTable.unlinkEntity(entity); }
    void removeEntity(Entity* entity, bool immediate) { entityTable.removeEntity(entity, immediate); }
    Entity* spawnEffect(const String& model, const Position& position, float lifetime, Entity* face = nullptr)
    {
        return entityTable.spawnEffect(model, position, lifetime, face);
    }
    int getFactionRelationLevel(const Entity* a, const Entity* b) const
    {
        return entityTable.getFactionRelationLevel(a, b);
    }
    // A unique, legend or boss creature's base type; another creature's own
    // type; null for anything else.
    MonsterType* getBaseMonsterType(const Entity* entity) const;
    int countEntities() const { return entityTable.countEntities(); }
    bool hasFreeEntitySlot() const { return entityTable.hasFreeEntitySlot(); }

    // ---- Players ----
    // Slots and where the players are: the roster's (PlayerRoster.h).
    Player* getPlayer(int slot) const { return playerRoster.getPlayer(slot); }
    int getNumPlayers() const { return playerRoster.getNumPlayers(); }
    bool hasPlayers() const { return playerRoster.hasPlayers(); }
    Covenant* getPlayerCovenant() const { return playerRoster.getPlayerCovenant(); }
    int getPlayerCovenantIndex() const;
    Covenant* getPlayerCovenantOfSlot(int slot) const;
    bool isPlayerOnLevel(int level) const { return playerRoster.isAnyPlayerOnLevel(level); }
    bool isAnyPlayerTargeting(const Entity* entity) const { return playerRoster.isAnyPlayerTargeting(entity); }
    // An open, valid quest held by a player on that level whose giver is a
    // planet of the covenant, from a kind that picks a covenant planet.
    bool hasPlayerCovenantQuestOnLevel(const Covenant* covenant, int level) const;
    bool isAnyPlayerDealingWith(const Covenant* covenant) const;
    void getPlayerLevels(int* lowest, int* average, int* highest, const Player* leaveOut) const
    {
        playerRoster.getPlayerLevels(lowest, average, highest, leaveOut);
    }

    // ---- Player slots and sharing (GameLookups.cpp; the roster's) ----
    void addPlayer(Player* player) { playerRoster.addPlayer(player); }
    Player* getRandomPlayer() const { return playerRoster.getRandomPlayer(); }
    Player* getNearestPlayer(const Position& position, bool onlyLiving) const
    {
        return playerRoster.getNearestPlayer(position, onlyLiving);
    }
    float getDistanceToNearestPlayer(const Position& position) const
    {
        return playerRoster.getDistanceToNearestPlayer(position);
    }
    bool isNearPlayer(const Position& position) const { return playerRoster.isNearPlayer(position); }
    // What a joining player shares that needs the world (its gates); the
    // keys, experience and score are the roster's (GameLookups.cpp).
    void shareWithJoiningPlayer(Player* joining);
    Actor* getRandomTownNpc(NpcType type);
    int countGroupMembersOfType(const Entity* leader, int role) const;
    void transferPlanetGuards(Entity* oldLeader, Entity* newLeader);

    // ---- Behaviour stacks (the town's deaths: Town.h) ----
    void applyCovenantBehaviorStack(const CovenantDefinition* definition, Actor* actor,
                                    Array<BehaviorBase*>& behaviors);
    bool isFreeForQuest(const Entity* entity) const { return questBoard.isFreeForQuest(entity); }
    Quest* findQuestOfTypeFor(const Entity* entity, QuestType type, int flag) const
    {
        return questBoard.findQuestOfTypeFor(entity, type, flag);
    }

    // ---- World helpers (GameWorldHelpers.cpp) ----
    // One attempt per call around a random player.
    void spawnAmbientObjects();
    void addUnlock(const String& name);
    void addItemSearch(Entity* searcher, DatabaseEntry* itemEntry, int minItemLevel, const Entity* place);
    void collectQuestMonsterTypes(QuestType kind, int minLevel, int maxLevel, Array<MonsterType*>& out) const
    {
        questBoard.collectQuestMonsterTypes(kind, minLevel, maxLevel, out);
    }
    void buildCovenantBehaviorStacks();
    // One prototype stack for every archetype whose entry names one.
    void loadBehaviorStacks();
    // The first stack made for the archetype is cloned into list with
    // owner; nothing when none was made.
    void cloneBehaviorStack(const MonsterArchetype* archetype, Sentient* owner,
                            Array<BehaviorBase*>& list) const;
    void givePlayerItemFromEntry(DatabaseEntry* entry, const Player* skip)
    {
        playerRoster.givePlayerItemFromEntry(entry, skip);
    }
    void activateGate(int gateLevel, Player* player);
    bool hasPlayerQuestOnLevel(int level) const;

    // ---- Covenants ----
    Covenant* getCovenant(int index);
    int getNumCovenants() const { return covenants.size(); }
    // A planet of the entity's covenant; else the entity itself when
    // fallBackToSelf, else null. Null when the entity has no covenant.
    Entity* getRandomCovenantPlanet(Entity* entity, bool excludeSelf, bool fallBackToSelf) override;
    void removeTriggeredBeacon(Entity* entity);
    void applyQuestJealousy(Entity* entity, Covenant* covenant);
    void endAllCovenants();

    // ---- Jump gate owners (who owns which: LevelState) ----
    bool canUseGate(const Player* player, int gateLevel) const;
    // Rounded up; 0 for a null payer or a level outside the world.
    int getJumpGatePrice(const Covenant* payer, int level, const Covenant* singleOwner) override;
    // 0 for a null player or the player's bound gate level.
    int getJumpGatePriceFor(const Player* player, int level);
    // False when nobody owns the level; each live owner gets amount / owners.
    bool payJumpGateOwners(int amount, int level);

    // ---- Home positions (GamePlanets.cpp) and levels (GameLevels.cpp) ----
    // An invalid position when there is nothing to draw from.
    Position chooseHomePosition(bool notFirst, Covenant* covenant);
    // The planet (an actor once they exist); null until planets exist.
    Entity* findBestHomePlanet(const Vector2& galaxyPosition, Covenant* covenant);
    void resizeLevelData();
    // The computed test: every spawning cell spawned, no living monster.
    bool isLevelClearOfMonsters(int level) const;

    // ---- Names (the news desk's, WorldNews.h) ----
    String getEntityDisplayName(const Entity* entity, bool withAffiliation = false,
                                bool actorNameOption = false) const
    {
        return news.getEntityDisplayName(entity, withAffiliation, actorNameOption);
    }

    // ---- Reset, modifiers by name, unlocks (GameReset.cpp) ----
    void reset();
    WorldModifier* addWorldModifier(const String& name);
    void removeWorldModifier(const String& name);
    void addDebugWorldModifiers();
    String getUnlock(int index) const;

    // ---- Settings (GameSettings.cpp) ----
    // Quests a new world starts with for its lowest monster level.
    int getMinInitialQuests(int level);
    int getMaxInitialQuests(int level);

    // ---- Durations, difficulty, modified values (GameModifiedValues.cpp) ----
    float getIdentifyTime(int characterLevel, int itemLevel) const;
    float getChestOpenTime(int characterLevel, int chestLevel) const;
    // The planet level is capped at the rules' level cap first; 0 or less
    // means the scan is done at once.
    float getPlanetScanTime(int characterLevel, int planetLevel) const;
    // The rules' table value when the actor is subject to difficulty; 1 for
    // a null actor or a level outside the tables (saves and settings carry
    // the level).
    float getDifficultyArmorMult(const Entity* actor, int difficulty) const;
    float getDifficultyDefenseMult(const Entity* actor, int difficulty) const;
    float getDifficultyAttackMult(const Entity* actor, int difficulty) const;
    float getDifficultyHealthMult(const Entity* actor, int difficulty) const;
    float getDifficultyDamageMult(const Entity* actor, int difficulty) const;
    float getDifficultyResistanceMult(const Entity* actor, int difficulty) const;
    bool isSubjectToDifficulty(const Entity* actor) const;
    float getModifiedValue(ModifiedNumberType kind, int levelIndex, float value) const;
    float getBanishReputation() const;
    float getActivityChance(const DatabaseEntry* activity, const Entity* actor, int levelIndex,
                            float chance) const;
    bool allowsHighStressQuests() const;
    bool isNpcTypeDisallowedOnStart(NpcType type) const;
    void activateWorldModifiers();
    bool canAddWorldModifier(const String& name) const;
    bool isPlayerControlled(const Entity* entity) const;
    bool isNotable(const Entity* entity) const;
    bool isMonster(const Entity* entity) const;
    bool endFactionFeud(const MonsterType* a, const MonsterType* b);
    void onDungeonDepthReached(Player* player);
    void bringNear(Entity* sentient, Entity* entity, int tries);

    // ---- Positions (the part's, GamePositions.cpp) ----
    bool isPositionClear(const Position& position, Entity* entity, int mask, bool skipMapTest)
    {
        return entityTable.isPositionClear(position, entity, mask, skipMapTest);
    }
    bool isPositionFreeOfLoot(const Position& position) { return entityTable.isPositionFreeOfLoot(position); }
    bool findOpenPosition(const Position& position, int rings, Position& out, Entity* entity, bool lootMode,
                          bool otherLevels, bool fallBack, int mask)
    {
        return entityTable.findOpenPosition(position, rings, out, entity, lootMode, otherLevels, fallBack, mask);
    }
    // Set when the world starts players at a covenant's home: the home
    // planet of a covenant drawn evenly among the surviving computer-run
    // ones; without one, the gate or the rules decide.
    bool covenantStart = false;
    using UpdateSwitches = WorldState::UpdateSwitches;

    // ---- Entity references (EntityReferences.cpp) ----
    // The entity's number, or -1 for a null pointer, as 32 bits.
    static void writeEntityRef(PackedData& data, const SafePtr<Entity>& pointer);
    // Outside a world load the pointer is set at once by saved number;
    // during one it is left as it is and listed for resolveEntityRefs.
    // False (pointer untouched, nothing listed) when the read runs past the
    // end of the stream.
    bool readEntityRef(PackedData& data, SafePtr<Entity>& pointer);
    // A world load starts: clears the world-loaded flag and the list.
    void resetEntityRefFixups();
    // Every entity of the save exists: fills the listed pointers whose owner
    // still exists, and later reads resolve at once.
    void resolveEntityRefs();
    // The entity with that saved number: the one in that very slot when it
    // carries it (a loaded world), else the lowest slot with it; null for
    // -1 or a number outside the table.
    Entity* getEntityBySavedNumber(int number);
    EntityReferences& getEntityReferences() { return entityReferences; }

    // ---- Level trees and searches (the part's, GameSearches.cpp) ----
    void addEntityToLevelTree(Entity* entity) { entityTable.addEntityToLevelTree(entity); }
    void onEntityMoved(Entity* entity, const Position& oldPosition, const Position& newPosition)
    {
        entityTable.onEntityMoved(entity, oldPosition, newPosition);
    }
    void getEntityNumbersInRadius(const Position& position, float radius, bool edgeMode, Array<int>& out) const
    {
        entityTable.getEntityNumbersInRadius(position, radius, edgeMode, out);
    }
    int getEntitiesInRadius(const Position& position, float radius, bool edgeMode, Array<Entity*>& out)
    {
        return entityTable.getEntitiesInRadius(position, radius, edgeMode, out);
    }
    int findEntities(Entity* source, float radius, int flags, const Position& position, bool edgeMode,
                     Array<Entity*>& out)
    {
        return entityTable.findEntities(source, radius, flags, position, edgeMode, out);
    }
    int findEntitiesNear(Entity* source, float radius, int flags, bool edgeMode, Array<Entity*>& out)
    {
        return entityTable.findEntitiesNear(source, radius, flags, edgeMode, out);
    }
    Entity* findNearestEntity(Entity* source, const Position& position, float radius, int flags)
    {
        return entityTable.findNearestEntity(source, position, radius, flags);
    }
    bool hasPlanetNear(const Position& position, float radius) { return entityTable.hasPlanetNear(position, radius); }
    Entity* getNearestBreakableObject(const Position& position, float radius, bool onlySolid)
    {
        return entityTable.getNearestBreakableObject(position, radius, onlySolid);
    }
    bool isSeenByActor(Entity* entity, float radius) { return entityTable.isSeenByActor(entity, radius); }
    void sendEventToEntitiesNear(Entity* source, Event* event, float radius, int flags)
    {
        entityTable.sendEventToEntitiesNear(source, event, radius, flags);
    }
    void sendHeardSoundEvent(Entity* source, SafeClass* sound, float radius)
    {
        entityTable.sendHeardSoundEvent(source, sound, radius);
    }
    void detachUsersOf(Entity* entity) { entityTable.detachUsersOf(entity); }

    // ---- The object spawn by name (GameSeams.cpp) ----
    // The entity of the named entry at position (at the nearest open spot
    // when asked), set up for its level and added to the table; null for an
    // unknown entry or a full table. The loaded spawn system's factory makes
    // it; without one (or while objectKindOf makes it) the kind follows the
    // entry's type and its "ObjectType" or trigger keys.
    Entity* spawnObjectByName(const String& entryName, const Position& position, bool findOpenSpot);
    // An earthquake (the LocalEvents part): screens near position shake and,
    // on a dungeon level, the ground around it weakens.
    void shakeScreen(const Position& position, float strength) { localEvents.shakeScreen(position, strength); }

    // ---- Projectiles, traps and triggers ----
    // A fired trigger reaches every entity, then the quests (through the
    // world's entity services); the hand-ons are GameHooks'.

    // ---- Level hooks ----
    void onLevelActivated(int level);
    void onLevelUnloaded(int level);

    // ---- Quests: the quest board's (QuestBoard.h); the relations ask them here ----
    // What the covenants' relations ask of the quests.
    bool escalateQuests(Entity* entity, int questTypeIndex, float seconds) override
    {
        return questBoard.escalateQuests(entity, questTypeIndex, seconds);
    }
    void onSabotageDone(int kind, Entity* actor, Entity* target) override { questBoard.onSabotageDone(kind, actor, target); }
    void onPropagandaDone(int kind, Entity* actor, Entity* target) override
    {
        questBoard.onPropagandaDone(kind, actor, target);
    }
    void onCovenantsPaid(Covenant* a, Covenant* b) override { questBoard.onCovenantsPaid(a, b); }
    void onCovenantEntityEvent(Covenant* covenant, Entity* entity) override
    {
        questBoard.onCovenantEntityEvent(covenant, entity);
    }
    void onCovenantsMet(Covenant* a, Covenant* b) override { questBoard.onCovenantsMet(a, b); }
    bool isQuestInAnyJournal(int index) const override { return questBoard.isQuestInAnyJournal(index); }
    // A chest that tells the world it was opened: a level's bonus chest
    // marks its level; any other reaches the open quests as a used object.
    void onEntityScanned(Entity* scanner, Entity* entity);
    Quest* getQuest(int index) const { return questBoard.getQuest(index); }

    // ---- Covenants by definition, added covenants (the win tests: WinTests.h) ----
    // The surviving covenant made from the "Covenant" entry of that name.
    Covenant* findCovenantByDefinitionName(const String& name)
    {
        return covenants.findCovenantByDefinitionName(name);
    }
    // Appends it with the next index; the players' covenant takes back the
    // relations a loaded world kept for it.
    void addCovenant(Covenant* covenant);

    // ---- Item and enemy searches, gate fees (GameItemSearches.cpp) ----
    // Both act only on a quest the player holds, and charge the quest's
    // price only when the search takes place.
    void searchForItem(Player* player, int questIndex);
    void searchForEnemy(Player* player, int questIndex);
    // True when the player may travel; a refused jump costs nothing.
    bool payGateFee(Player* player, int level);
    // Every frame: works on the oldest search within the per-frame budget.
    void updateItemSearches();

    // ---- Level records, scores, trade checks, places (GameLevels.cpp) ----
    // Each secret level once, in index order; null when all are out.
    Level* getNextSecretLevel();
    Position getPlayerHomePosition(const Player* player);
    // Whether a's value of the items other than item k, judged from side 0,
    // is above (or below) b's, judged from side 1; false for a bad k.
    bool isTradeValueHigherWithout(const Array<TradeItem>& items, const Covenant* a, const Covenant* b,
                                   int k) const;
    bool isTradeValueLowerWithout(const Array<TradeItem>& items, const Covenant* a, const Covenant* b,
                                  int k) const;
    bool isOnlyGoods(const Array<TradeItem>& items) const;
    // Each giver can pay what it gives, kind by kind in total; an inventory
    // place named twice is refused.
    bool canSidesPay(const Array<TradeItem>& items, const Entity* first, const Entity* second) const;
    bool isEconomicLoss() const;
    int loseInfluence(Covenant* covenant, float minFactor, float maxFactor) override;
    int gainInfluence(Covenant* covenant, float minFactor, float maxFactor) override;
    int getNpcFoodCost(int level) const;
    void giveMoneyToPlayers(int amount);
    void endTutorial(bool deleteQuests);

    // ---- Player and exploration events (GamePlayerEvents.cpp; the
    // notices are the PlayerEvents part's) ----
    void onPlayerDied(Player* player, Entity* killer);
    void onPlayerJoined(Player* player);
    void onPlayerLeft(Player* player);
    void offerBeginningQuest(Player* player);
    bool deliverPackage(Player* player, Entity* target);
    bool tryColonize(Player* player, Entity* target);
    // A quest from an item the sentient uses: the waiting quest made when
    // the item dropped, or a new one. False when nothing was taken up.
    bool startItemQuest(Entity* sentient, ItemBase* item);


    // ---- Spawning by level block (GameSpawning.cpp) ----
    void spawnBlock(int level, int block, bool forced);
    void spawnBlockForced(int level, int block) { spawnBlock(level, block, true); }
    void spawnAround(const Position& position, bool nearOnly);
    // block in: -1 for a random unspawned one; out: the block used.
    Entity* spawnQuestMonster(MonsterType* type, int level, int& block, int optionA, int optionB, int optionC);

    // ---- The world update, win and loss (GameUpdate.cpp) ----
    // One step of dt seconds; nothing while player slot 0 is empty.
    void update(float dt);
    Player* getHostPlayer() const;
    bool checkWinConditions(bool ignoreStartingQuests) const;
    bool checkAlliedVictory() const;
    bool checkAllCovenantsHostile() const;
    // Records the lose kind.
    bool checkLoseConditions();
    void loseGame(int kind);
    void announceLoss();
    bool hasLost();
    void spawnAroundPlayers();
    void updateWeather(float dt);
    void printActiveActors();
    // The sector-won news is the news desk's; the quest events and the win
    // rewards are the world story's (WorldStory.h).

    // What the planet status reply reads of a planet for a population
    // (GameHooks::planetOutputOf unless a test installs another).
    using PlanetOutput = ::PlanetOutput;
    static PlanetOutput getPlanetOutput(const Actor& planet, float population);
    // The world state (network object type 3) for player, or for nobody
    // (the weather then of level 0); the caller put the stream in delta mode.
    void writeWorldState(Player* player, PackedData& data);
    // Writes the default object of one network object type with its class's
    // network writer.
    using BaselineRecorder = std::function<void(Game& game, PackedData& data)>;
    // The owner of a type (an entity kind, items, quests, covenants, the
    // connection) registers its recorder at start-up, before the world is
    // created; a second registration of a type replaces the first. Type 15
    // (client input) takes none.
    static void registerBaselineRecorder(int networkObjectType, BaselineRecorder recorder);
    // The usual recorder: a default-made T's full snapshot and update data.
    template <class T> static void registerDefaultBaseline(int networkObjectType)
    {
        registerBaselineRecorder(networkObjectType, [](Game&, PackedData& data) {
            T object;
            object.writeSnapshot(data, true, nullptr);
            object.writeUpdateData(data, nullptr);
        });
    }
    // Records every registered type; called once per world object. A type
    // without a recorder keeps no baseline; type 15 keeps an empty one.
    void createBaselines();
    // Switches data to bit mode and appends the baselines in type order, as
    // every joining client receives them.
    void writeBaselines(PackedData& data) const;

    // ---- Sounds every player hears (the news desk's) ----
    // Each player's own client hears it once; answers the player slots.
    int playSoundToAllPlayers(const String& sound, float range, int value) override
    {
        return news.playSoundToAllPlayers(sound, range, value);
    }
    // ---- Adventure start and galaxy (GameAdventure.cpp, GameGalaxy.cpp,
    // GamePlanets.cpp) ----
    // A saved world (load) or a new one, then the start announcement. False,
    // with the world reset and not ready and one log line, when the save was
    // missing or refused or the world could not be generated: the adventure
    // does not start. A new world while one is running is refused (logged)
    // and the running one stays as it is.
    bool startAdventure(const AdventureSettings& settings);
    // Nothing, and false, while the world is ready; false too when the entry
    // lays out no levels (it names no world).
    bool generateWorld(const AdventureSettings& settings);
    void setupCovenants(int covenantStartingLevel, int covenantDifficultyLevel, int worldDifficulty,
                        int numberOfCovenants, int startingPlanets);
    // Extra planets by rounds, each with its free ships: a covenant with n
    // starting planets (fixed per covenant, else the same for all) takes
    // n - 1 more, the planet it values most each round.
    void giveStartingPlanets(const Array<Covenant*>& placed, const Array<int>& fixedPlanets,
                             int startingPlanets);
    void chooseWinBonusCovenants();
    // A kept player the table refuses is logged and left out; the server
    // keeps running. A name that lays out no world is refused with a line
    // before anything changes: false, and the running world goes on.
    static bool namesLayableWorld(const String& worldEntryName);
    bool restartKeepingPlayers(const AdventureSettings& settings);
    // The world settings of the new-world screen. Each draw is on stream 0.
    static String chooseWorldSizeName(int setting, bool oneSystem);
    static String getWorldPaceModifierName(int setting);
    static String getNpcPaceModifierName(int setting);
    // An unknown or empty involvement is logged and counts as Minimal.
    static String getLeadershipModifierName(const String& involvement);
    // Starting planets per covenant for the "WorldTime" setting (1 to 3).
    int getStartingPlanetsPerCovenant(int worldTime, int numberOfCovenants) const;
    // The covenant count setupCovenants draws or keeps (before the
    // candidates cut it).
    static int chooseCovenantCount(int asked, int least, int most);
    // A planet's worth to a covenant (GameHooks::planetValueOf as shipped).
    static float covenantPlanetValue(const Covenant& covenant, const Entity& planet, const Entity* home);

    // ---- Planets, colonies and races (GamePlanets.cpp) ----
    Actor* getPlanetAt(const Position& position);
    bool isPlanetReservedByQuest(const Position& position, const Covenant* covenant);
    void updateLevelCovenantMask(int level);
    void transferPlanet(Actor* planet, Covenant* covenant);
    bool colonizePlanet(Actor* planet, Covenant* covenant, bool home);
    void planetLeavesCovenant(Actor* planet);
    Covenant* createNewRace(Actor* planet, const String& definitionName, float relationBoost,
                            Covenant* parent);
    bool splitRace(Covenant* covenant);
    bool splitSubrace(Actor* planet, const String& subraceName, Quest* quest, float joinChance,
                      float relationBoost);
    void takePlanetForSubrace(Actor* planet, Covenant* formerCovenant, Entity* killer);
    void getPlanetsOnLevel(int level, bool ownedOnly, Array<Actor*>& out);
    Actor* getRandomOwnedPlanetOnLevel(int level);
    void generatePlanets();
    // Covenants that are not destroyed, players' included.
    int countActiveCovenants() const;
    // A dormant covenant (destroyed, computer-run) for a new race: one the
    // players' covenant never met, else the first; null when none.
    Covenant* findDormantCovenant(bool preferUnmet) const;
    // The planet takes its starting people (home or not) and joins the
    // covenant's planets; a home planet becomes the covenant's home.
    void onPlanetColonized(Actor& planet, Covenant* covenant, bool home);
    // Helpers of the race operations. A failed quest is reported to the
    // players and dropped when nobody accepted it.
    void failQuest(Quest* quest, int reason);
    // Hands every quest of the list to tell, in list order; the size is
    // re-read each step since a quest that reacts may add to the list.
    void tellEveryQuest(const std::function<void(Quest&)>& tell);
    // The loser hears who took its planets (the taker becomes its main
    // enemy); a computer-run covenant left without planets is destroyed.
    void reportPlanetTaken(Covenant* loser, Covenant* taker);
    // A dormant covenant given the definition, woken and set up at the
    // parent's level at position without a home start; null when none.
    Covenant* awakenDormantCovenant(const CovenantDefinition* definition, bool preferUnmet,
                                    const Covenant* parent, const Position& position);
    // First relations both ways and Peace with everyone the parent knew.
    void inheritContacts(Covenant& newcomer, const Covenant& parent);
    static void copyKnowledge(Covenant& to, const Covenant& from);
    // Never more than from holds.
    static void moveMoney(Covenant& from, Covenant& to, int amount);
    void raiseRelationTowardPlayers(Covenant& covenant, float boost);
    // A covenant's set-up: a computer-run covenant sets itself up in the
    // world (setupInWorld); any other gets the level, the start at position
    // (with homeStart the planet there is colonised as home) and the
    // persistent galaxy's record; a covenant without a valid start position
    // is destroyed at once.
    static void setCovenantDefinition(Covenant& covenant, const CovenantDefinition* definition);
    void setUpCovenant(Covenant& covenant, int level, const Position& position, bool homeStart);
    // Its relation toward every other covenant (and the other way when both).
    void giveFirstRelations(Covenant& covenant, bool bothWays);

    // ---- Members, in declaration order ----
    Array<CovenantBehaviorStack> covenantBehaviorStacks;
    TradeOffer tradeOffer;

    // ---- Parts ----
    // The world's own settings; they change only when they are read.
    const GameSettings& getSettings() const { return settings; }
    LevelState& getLevelState() { return levelState; }
    const LevelState& getLevelState() const { return levelState; }
    EntityTable& getEntityTable() { return entityTable; }
    const EntityTable& getEntityTable() const { return entityTable; }
    PlayerRoster& getPlayerRoster() { return playerRoster; }
    const PlayerRoster& getPlayerRoster() const { return playerRoster; }
    QuestBoard& getQuestBoard() { return questBoard; }
    const QuestBoard& getQuestBoard() const { return questBoard; }
    CovenantRegistry& getCovenants() { return covenants; }
    CovenantRelations& getCovenantRelations() { return relations; }
    const CovenantRelations& getCovenantRelations() const { return relations; }
    const CovenantRegistry& getCovenants() const { return covenants; }
    GameClock& getClock() { return clock; }
    const GameClock& getClock() const { return clock; }
    ItemEffectTable& getItemEffects() { return itemEffects; }
    VictoryState& getVictory() override { return victory; }
    WorldNews& getNews() override { return news; }
    Town& getTown() { return town; }
    TownChat& getTownChat() { return townChat; }
    WorldSave& getWorldSave() { return save; }
    const Town& getTown() const { return town; }
    const VictoryState& getVictory() const { return victory; }
    GameHooks& getHooks() { return hooks; }
    WorldState& getWorldState() { return worldState; }
    const WorldState& getWorldState() const { return worldState; }
    WorldModifiers& getWorldModifiers() { return worldModifiers; }
    PriceFactors& getPriceFactors() { return priceFactors; }
    // The baseline stream of a replicated object type (empty until built).
    const PackedData& getBaselineData(int networkObjectType) const { return baselines[networkObjectType]; }
    // The behaviour stacks made for the monster types (owned).
    const Array<BehaviorStack*>& getBehaviorStacks() const { return behaviorStacks; }
    // What the entities ask of this world (installed as gEntityWorld).
    EntityWorld& getWorldServices() { return worldServices; }
    TimedEvents& getTimedEvents() { return timedEvents; }
    ClientCommands& getClientCommands() { return clientCommands; }
    LocalEvents& getLocalEvents() { return localEvents; }
    PlayerEvents& getPlayerEvents() { return playerEvents; }
    // The world's own story: quest events, deaths, kills, the win.
    WorldStory& getWorldStory() { return story; }
    const WinTests& getWinTests() const { return winTests; }

  private:
    // Tests change a setting through this.
    friend struct GameSettingsAccess;

    GameSettings settings;
    LevelState levelState;
    GameWorldServices worldServices{*this};
    // The table reads the parts declared after it only once the world runs.
    EntityTable entityTable{EntityTableLinks{save, clock, playerRoster, levelState, settings, worldServices}};
    PlayerRoster playerRoster;
    WorldState worldState;
    QuestBoard questBoard{
        {entityTable, playerRoster, victory, clock, settings, town, worldState.fakeGame, persistentGalaxy}};
    CovenantRegistry covenants;
    GameClock clock;
    ItemEffectTable itemEffects;
    VictoryState victory;
    WorldNews news{*this};
    Town town;
    TownChat townChat;
    TimedEvents timedEvents;
    ClientCommands clientCommands;
    LocalEvents localEvents{worldServices, playerRoster};
    PlayerEvents playerEvents{playerRoster, news, victory, worldModifiers};
    WorldSave save{*this};
    CovenantRelations relations{{covenants, playerRoster, questBoard, news, clock, victory, entityTable, worldServices, *this}};
    WinTests winTests{{victory, questBoard, covenants, relations, playerRoster}};
    WorldStory story{{entityTable, playerRoster, questBoard, victory, news, town, townChat, covenants,
                      relations, levelState, worldState, settings, playerEvents, worldModifiers, winTests,
                      worldServices, worldServices, persistentGalaxy}};
    std::unique_ptr<Weather> weather;
    GameHooks hooks;
    EntityReferences entityReferences;
    WorldModifiers worldModifiers;
    // The spawn system's enhancement lists until it exists.
    EnhancementChanceRecorder enhancementChances;
    PriceFactors priceFactors;
    Array<BehaviorStack*> behaviorStacks; // owned
    UserVarRef activeActorPrint;          // "ai_numActive"
    // One baseline stream per replicated object type; built with the
    // snapshot baselines, empty until then.
    PackedData baselines[NetworkObjectTypeCount];
    ServerConnection* connection = nullptr;
    PersistentGalaxy* persistentGalaxy = nullptr;
};

// The world modifiers' say on an ambient object's chance, in the form of the
// area code's hook; the composition root installs it with the world.
float ambientChanceThroughWorldModifiers(Game* game, float chance, DatabaseEntry* objectEntry,
                                         int levelIndex);

// The server's creation routine: makes the Game unless one exists (a second
// call keeps the first), then the game-event registry, the combat rules and
// the faction system.
void createGame();
// At shutdown: resets the world, then destroys the faction system, the
// combat rules, the registry and the Game.
void destroyGame();
