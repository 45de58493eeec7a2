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
// table itself is the EntityTable part), GameLookups.cpp (players and
// covenants), GameReset.cpp (the reset), GameAdventure.cpp (the start; a
// new world is the AdventureStart part's, the win and loss tests the
// GameOutcome part's, level loads the LevelEvents part's, the covenants'
// planets, set-up and gate fees the CovenantPlanets part's),
// GameSettings.cpp (the settings, initial quest counts); the durations, difficulty factors,
// modified values and classifications are the WorldRules part.
//
// Players and creatures are src/server/creatures, covenants
// src/server/covenants, quests src/server/quests; the connection
// (ServerConnection.h), the weather (Weather.h) and the persistent galaxy's
// choices (PersistentGalaxy.h) are seams. Entity code reaches the world
// through EntityWorld; the faction system is server/entities/FactionSystem.h.
// The slots, the nearest-player questions and what the players share are
// the PlayerRoster part. The town and its life are the Town part, what the
// town says the TownChat part. Spawning by level block and ambient objects
// are the LevelSpawning part, the paid searches the ItemSearches part, the
// prototype behaviour stacks the BehaviorStacks part.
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
#include "server/game/AdventureStart.h"
#include "server/covenants/CovenantRegistry.h"
#include "server/covenants/CovenantPlanets.h"
#include "server/covenants/CovenantRelations.h"
#include "server/creatures/Player.h"
#include "server/entities/Entity.h"
#include "server/entities/EntityWorld.h"
#include "server/game/BehaviorStacks.h"
#include "server/game/ClientCommands.h"
#include "server/game/EntityReferences.h"
#include "server/game/EntityTable.h"
#include "server/game/GameClock.h"
#include "server/game/GameHooks.h"
#include "server/game/GameOutcome.h"
#include "server/game/GameSettings.h"
#include "server/game/Baselines.h"
#include "server/game/GameWorldServices.h"
#include "server/game/ItemEffectTable.h"
#include "server/game/ItemSearches.h"
#include "server/game/LevelEvents.h"
#include "server/game/LevelSpawning.h"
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
#include "server/game/WorldRules.h"
#include "server/game/WorldSave.h"
#include "server/game/WorldState.h"
#include "server/game/WorldStateRecord.h"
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



    // ---- Reset (GameReset.cpp; modifiers by name: WorldModifiers, unlocks:
    // WorldState) ----
    void reset();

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

    // ---- Projectiles, traps and triggers ----
    // A fired trigger reaches every entity, then the quests (through the
    // world's entity services); the hand-ons are GameHooks'.

    // ---- Quests (the quest board: QuestBoard.h) ----
    // A chest that tells the world it was opened: a level's bonus chest
    // marks its level; any other reaches the open quests as a used object.
    void onEntityScanned(Entity* scanner, Entity* entity);


    // ---- The world update (GameUpdate.cpp; win and loss: GameOutcome) ----
    // One step of dt seconds; nothing while player slot 0 is empty.
    void update(float dt);


    // ---- Adventure start (GameAdventure.cpp; a new world is made by the
    // AdventureStart part) ----
    // A saved world (load) or a new one, then the start announcement. False,
    // with the world reset and not ready and one log line, when the save was
    // missing or refused or the world could not be generated: the adventure
    // does not start. A new world while one is running is refused (logged)
    // and the running one stays as it is.
    bool startAdventure(const AdventureSettings& settings);
    // The players in the slots go over to a fresh world. A kept player the
    // table refuses is logged and left out; the server keeps running. A name
    // that lays out no world is refused with a line before anything changes:
    // false, and the running world goes on.
    bool restartKeepingPlayers(const AdventureSettings& settings);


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
    CovenantPlanets& getCovenantPlanets() { return territory; }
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
    WorldRules& getWorldRules() { return worldRules; }
    PriceFactors& getPriceFactors() { return priceFactors; }
    Baselines& getBaselines() { return baselines; }
    WorldStateRecord& getWorldStateRecord() { return stateRecord; }
    // The prototype behaviour stacks of the archetypes and covenants.
    BehaviorStacks& getBehaviorStacks() { return behaviorStacks; }
    const BehaviorStacks& getBehaviorStacks() const { return behaviorStacks; }
    LevelSpawning& getLevelSpawning() { return levelSpawning; }
    const LevelSpawning& getLevelSpawning() const { return levelSpawning; }
    ItemSearches& getItemSearches() { return itemSearches; }
    // What the entities ask of this world (installed as gEntityWorld).
    EntityWorld& getWorldServices() { return worldServices; }
    TimedEvents& getTimedEvents() { return timedEvents; }
    ClientCommands& getClientCommands() { return clientCommands; }
    LocalEvents& getLocalEvents() { return localEvents; }
    PlayerEvents& getPlayerEvents() { return playerEvents; }
    AdventureStart& getAdventureStart() { return adventureStart; }
    LevelEvents& getLevelEvents() { return levelEvents; }
    GameOutcome& getGameOutcome() { return gameOutcome; }
    const GameOutcome& getGameOutcome() const { return gameOutcome; }
    // The world's own story: quest events, deaths, kills, the win.
    WorldStory& getWorldStory() { return story; }
    const WinTests& getWinTests() const { return winTests; }

  private:
    // Tests change a setting through this.
    friend struct GameSettingsAccess;

    // The update's spawning around each player, and the town's tutor.
    void spawnAroundPlayers();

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
    PlayerEvents playerEvents{
        playerRoster, news, victory, worldModifiers, {questBoard, town, settings, connection, persistentGalaxy}};
    LevelEvents levelEvents{{worldState, levelState, entityTable, hooks, town, townChat}};
    WorldSave save{*this};
    CovenantRelations relations{{covenants, playerRoster, questBoard, news, clock, victory, entityTable, worldServices, *this}};
    WinTests winTests{{victory, questBoard, covenants, relations, playerRoster}};
    WorldStory story{{entityTable, playerRoster, questBoard, victory, news, town, townChat, covenants,
                      relations, levelState, worldState, settings, playerEvents, worldModifiers, winTests,
                      worldServices, gameOutcome, worldRules, levelSpawning, persistentGalaxy}};
    CovenantPlanets territory{{covenants, relations, entityTable, questBoard, playerRoster, levelState, news, worldState,
                               settings, worldServices, covenantDifficulty, persistentGalaxy}};
    std::unique_ptr<Weather> weather;
    GameHooks hooks;
    EntityReferences entityReferences;
    WorldModifiers worldModifiers;
    WorldRules worldRules{{settings, worldModifiers}};
    // The spawn system's enhancement lists until it exists.
    EnhancementChanceRecorder enhancementChances;
    PriceFactors priceFactors;
    BehaviorStacks behaviorStacks;
    LevelSpawning levelSpawning{
        {levelState, entityTable, questBoard, playerRoster, clock, settings, hooks, worldServices, this}};
    ItemSearches itemSearches{{worldState, entityTable, questBoard, news, relations}};
    Baselines baselines{{clock, stateRecord}};
    WorldStateRecord stateRecord{{*this, clock, victory, covenants, town, questBoard, news, weather, worldModifiers,
                                  worldRules, levelState, persistentGalaxy, baselines}};
    ServerConnection* connection = nullptr;
    PersistentGalaxy* persistentGalaxy = nullptr;
    GameOutcome gameOutcome{{worldState, victory, questBoard, covenants, relations, playerRoster, town, entityTable,
                             news, connection, winTests, *this}};
    AdventureStart adventureStart{{worldState, levelState, entityTable, covenants, relations, territory, victory, questBoard,
                                   worldModifiers, town, clock, hooks, worldServices, persistentGalaxy, *this}};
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
