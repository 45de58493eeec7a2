#pragma once
// The shared server test world: the test engine's systems on a pack, a
// generated World and the Game from the server's creation routine, with a
// stand-in connection that records each player's lines. No window, sound or
// network. Server tests start from it:
//
//     ServerTestWorld world;
//     void SetUp() override { ASSERT_TRUE(world.make()); }
//
// reset() ends the world as the connection does when a game ends; make()
// may then generate a new one on the same Game.
#include <initializer_list>
#include <map>
#include <memory>
#include <vector>

#include "assets/Database.h"
#include "core/RandomGenerator.h"
#include "rules/GameRules.h"
#include "rules/MonsterArchetype.h"
#include "rules/QuestDefinition.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Player.h"
#include "server/game/Game.h"
#include "server/entities/GameEventRegistry.h"
#include "server/game/ServerConnection.h"
#include "server/quests/Quest.h"
#include "shared/World.h"

#include "WorldSettings.h"
#include "WorldTestSystems.h"

inline const bool testEngineServerSystems = [] {
    using S = TestSystem;
    using P = TestEnginePhase;
    TestEngineRegistry& r = TestEngineRegistry::get();
    r.offer(S::Game, S::World | S::Events | S::Random | S::Log);
    r.step(P::Data, "game", S::Game, TestEngineStepFn([](TestEngine&) {
               createGame();
               installGameHooks();
               if (gGame && gGameEventRegistry)
                   return true;
               ADD_FAILURE() << "The creation routine made no server world";
               return false;
           }));
    r.step(P::Stop, "game", S::Game, [] {
        removeGameHooks();
        destroyGame();
    });
    return true;
}();

// How many of the lines carry text.
// The world's settings as a test changes them (the Game hands them out
// read-only).
struct GameSettingsAccess {
    static GameSettings& of(Game& game) { return game.settings; }
};
inline GameSettings& settingsOf(Game& game)
{
    return GameSettingsAccess::of(game);
}

inline int countLinesWith(const std::vector<String>& lines, const String& text)
{
    int count = 0;
    for (const String& line : lines)
        count += line.find(text) != String::npos ? 1 : 0;
    return count;
}

// Records what the server sends, per player; a line to every client is kept
// apart (it also reaches clients without a player) and per player in the
// world, as each of their clients receives it.
class RecordingConnection : public ServerConnection {
  public:
    void sendCommandToPlayer(Player& player, const String& line) override { lines[&player].push_back(line); }
    void sendCommandToAll(const String& line) override
    {
        toAllClients.push_back(line);
        if (gGame)
            for (Player* player : gGame->getPlayerRoster().players)
                if (player)
                    lines[player].push_back(line);
    }
    String getPlayerName(Player& player) override
    {
        auto found = names.find(&player);
        return found == names.end() ? String() : found->second;
    }
    void playSoundAt(const String& name, int, const Position&, float, int) override
    {
        sounds.push_back(name);
    }
    bool isMultiplayer() const override { return multiplayer; }
    bool isEntityVisible(Entity&, Entity&) override { return true; }
    void forgetEntity(int entityNumber) override { forgotten.push_back(entityNumber); }
    // The player of slot 0 hosts unless a test names another entity.
    int getHostEntityNumber() const override
    {
        if (hostEntityNumber != -2)
            return hostEntityNumber;
        Player* first = gGame ? playerRoster()->getPlayer(0) : nullptr;
        return first ? first->getEntityNumber() : -1;
    }

    const std::vector<String>& linesOf(const Player* player)
    {
        static const std::vector<String> none;
        auto found = lines.find(player);
        return found == lines.end() ? none : found->second;
    }
    // How many of the player's lines carry text.
    int linesWith(const Player* player, const String& text) { return countLinesWith(linesOf(player), text); }
    void clear()
    {
        lines.clear();
        toAllClients.clear();
        sounds.clear();
        forgotten.clear();
    }

    std::map<const Player*, std::vector<String>> lines;
    // What every connected client received, with or without a player.
    std::vector<String> toAllClients;
    std::map<const Player*, String> names;
    std::vector<String> sounds;
    // Entity numbers the clients were told to remove, in order.
    std::vector<int> forgotten;
    bool multiplayer = false;
    int hostEntityNumber = -2; // -2: the player of slot 0
};

// A player that notes the experience the world awards it; gaining it is the
// Sentient issues' business.
class TestPlayer : public Player {
  public:
    // A class the shipped data lacks (one naming a race, say).
    void useClass(const CharacterClass* characterClass) { this->characterClass = characterClass; }
    struct ExperienceAward {
        int level = 0;
        int kind = 0;
        float amount = 0.0f;
    };
    int awardKillExperience(int level, int kind, float amount) override
    {
        experienceAwards.push_back({level, kind, amount});
        return 0;
    }
    std::vector<ExperienceAward> experienceAwards;
};

// A town NPC that notes the happiness changes the world gives it; the
// happiness rule itself is the town NPC issue's.
class TestNpc : public Actor {
  public:
    void changeHappiness(float amount) override { happinessChanges.push_back(amount); }
    Array<float> happinessChanges;
};

class ServerTestWorld {
  public:
    ServerTestWorld() = default;
    ServerTestWorld(const ServerTestWorld&) = delete;
    ServerTestWorld& operator=(const ServerTestWorld&) = delete;
    ~ServerTestWorld() { engine.stop(); }

    // Starts the systems on pack (first call only), generates worldName with
    // play stream 0 seeded from seed and readies the Game for it.
    bool make(const String& pack = shippedPack(), const String& worldName = "World", uint32_t seed = 1234)
    {
        if (!engine.start(TestSystem::Game, pack))
            return false;
        setRandomSeed(0, seed);
        if (!gWorld->create(worldsettings::of(worldName))) {
            ADD_FAILURE() << "No world " << worldName << " from " << pack;
            return false;
        }
        gGame->setConnection(&connection);
        gGame->resizeLevelData();
        gGame->getWorldState().worldReady = true;
        return true;
    }

    // The world ends: the Game drops everything of it.
    void reset()
    {
        gGame->reset();
        // The game's reset keeps its timers; a running purge timer would skip
        // the first step's draw and shift every later one.
        gGame->getEntityTable().getPurgeTimer().stop();
        connection.clear();
    }

    // A player placed at position and entered into the Game; null when the
    // table is full.
    TestPlayer* addPlayer(const Position& position, int level = 1)
    {
        auto* player = new TestPlayer;
        player->setPosition(position);
        player->setStat(StatLevel, level);
        if (entityTable()->addEntity(player) == -1) {
            delete player;
            return nullptr;
        }
        return player;
    }

    // Town NPC slots of these roles, none needing a house, each placed
    // apart on level 0; every slot empty.
    void setTownSlots(std::initializer_list<const char*> roles)
    {
        Game& g = game();
        g.getTown().townNpcTypes.clear();
        for (const char* role : roles)
            g.getTown().townNpcTypes.push_back(role);
        const size_t count = g.getTown().townNpcTypes.size();
        g.getTown().townNpcNeedsHouse.assign(count, false);
        g.getTown().townNpcs.clear();
        g.getTown().townNpcs.resize(count);
        gWorld->npcPositions.clear();
        for (size_t i = 0; i < count; ++i)
            gWorld->npcPositions.push_back(Position(0, Vector2(100.0f + 50.0f * i, 100.0f)));
    }
    // A living town NPC of the role in the entity table, and in the slot
    // unless it is -1.
    template <class T = TestNpc> T* addTownNpc(int slot, NpcType type, const Position& position)
    {
        auto* npc = new T;
        npc->archetype = townArchetype(type);
        npc->npc = true;
        npc->setMaxHealth(10);
        npc->setHealth(10);
        npc->setPosition(position);
        EXPECT_NE(game().getEntityTable().addEntity(npc), -1);
        if (slot >= 0)
            game().getTown().townNpcs[slot] = npc;
        return npc;
    }

    // One fixed step of the world: the server's own update. A test that
    // watches one part holds the others still through the Game's update
    // switches; a world without its first player stands still unless the
    // Game advances without players.
    void tick(float seconds = tickSeconds) { gGame->update(seconds); }
    // Holds the world around the entities under test still: nothing spawns,
    // comes back or is purged, no quest or event starts, no covenant takes
    // its turn, no weather moves and the game is neither won nor lost. Their own thinking and timed
    // events go on.
    void holdWorldStill()
    {
        Game::UpdateSwitches& switches = game().getWorldState().updateSwitches;
        switches.spawning = false;
        switches.respawns = false;
        switches.purge = false;
        switches.covenantTurns = false;
        switches.questEvents = false;
        switches.weather = false;
        switches.gameEnd = false;
    }
    static constexpr float tickSeconds = 0.05f;

    // The covenant entered into the Game's registry and counted among the
    // world's covenants; the Game owns it.
    template <class T> T* addCovenant(T* covenant)
    {
        game().getCovenants().addCovenant(covenant);
        game().getCovenants().markWorldCovenants();
        return covenant;
    }
    template <class T = Covenant> T* addCovenant() { return addCovenant(new T); }

    // A world quest of the entry, not yet in the Game's list, its definition
    // and type read from the entry; nothing of its kind's start runs, the
    // test wires the rest.
    template <class T = Quest> T* makeQuest(const char* name, int required = 0, int level = 5)
    {
        auto* quest = new T;
        quest->definitionEntry = gDatabase->findEntry(name);
        EXPECT_NE(quest->definitionEntry, nullptr) << name;
        quest->definition = gGameRules->findQuestDefinition(quest->definitionEntry);
        EXPECT_NE(quest->definition, nullptr) << name;
        quest->questType = quest->definition ? quest->definition->questType : QuestTypeNone;
        quest->questLevel = level;
        quest->required = required;
        return quest;
    }
    // The same quest entered into the Game's list.
    template <class T = Quest> T* placeQuest(const char* name, int required = 0, int level = 5)
    {
        T* quest = makeQuest<T>(name, required, level);
        game().getQuestBoard().addQuest(quest, nullptr);
        return quest;
    }

    // The creature dies at once and every quest of the list hears of it, in
    // order, as the world's death relay tells them.
    void relayDeath(Actor* dead, Entity* killer)
    {
        dead->setHealth(0);
        for (size_t i = 0; i < game().getQuestBoard().quests.size(); ++i)
            if (Quest* quest = game().getQuestBoard().quests[i])
                quest->onEntityKilled(dead, killer);
    }

    // A town NPC archetype of the role, made once per world object.
    MonsterArchetype* townArchetype(NpcType type)
    {
        std::unique_ptr<MonsterArchetype>& made = townArchetypes[type];
        if (!made) {
            made = std::make_unique<MonsterArchetype>();
            made->npc = true;
            made->npcType = type;
        }
        return made.get();
    }

    Game& game() { return *gGame; }
    // The planets in the table that the covenant owns.
    int planetsOf(int covenantIndex)
    {
        int count = 0;
        for (int slot = 0; slot < MaxGameEntities; ++slot)
            if (Entity* entity = game().getEntityTable().getEntity(slot))
                if (entity->isPlanet() && entity->getCovenantIndex() == covenantIndex)
                    ++count;
        return count;
    }
    LogCapture& log() { return engine.log(); }

    // Declared first: the creatures of the world point at them.
    std::map<int, std::unique_ptr<MonsterArchetype>> townArchetypes;
    TestEngine engine;
    RecordingConnection connection;
};
