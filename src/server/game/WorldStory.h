#pragma once
// WorldStory: the world's own story. The quests it starts by itself (the
// starting quests, the quest, leadership and event timers, the karma
// quests), the town's first NPCs, what a death sets off (an actor's, a town
// NPC's, a covenant's end), kills and the monsters they make grow, the win's
// rewards and the win text with its summary.
//
// The Game owns the one story of its world and binds it to the parts it
// tells its story through (WorldStoryLinks). Code reaches it through
// worldStory(). Files: WorldStory.cpp (quest events, an actor's death, a
// freighter's delivery), WorldStoryRewards.cpp (reward chests, the win
// rewards, a covenant's end, a town NPC's death), WorldStoryKills.cpp
// (kills and kill upgrades), WorldStoryWin.cpp (the win text).
#include "core/String.h"

class Actor;
class Covenant;
class CovenantRegistry;
class CovenantRelations;
class Entity;
class EntityTable;
class EntityWorld;
class GameOutcome;
class LevelSpawning;
class LevelState;
class PersistentGalaxy;
class Player;
class PlayerEvents;
class PlayerRoster;
class Position;
class QuestBoard;
class Sentient;
class Town;
class TownChat;
class VictoryState;
class WinTests;
class WorldModifiers;
class WorldNews;
class WorldRules;
struct GameSettings;
struct WorldState;

struct WorldStoryLinks {
    EntityTable& entities;
    PlayerRoster& roster;
    QuestBoard& quests;
    VictoryState& victory;
    WorldNews& news;
    Town& town;
    TownChat& townChat;
    CovenantRegistry& covenants;
    CovenantRelations& relations;
    LevelState& levels;
    const WorldState& worldState;
    const GameSettings& settings;
    PlayerEvents& playerEvents;
    const WorldModifiers& worldModifiers;
    const WinTests& winTests;
    // The entities' world services: modified values, spawns by name.
    EntityWorld& world;
    const GameOutcome& outcome;
    const WorldRules& rules;
    const LevelSpawning& spawning;
    PersistentGalaxy* const& galaxy;
};

class WorldStory {
  public:
    explicit WorldStory(const WorldStoryLinks& links) : links(links) {}
    WorldStory(const WorldStory&) = delete;
    WorldStory& operator=(const WorldStory&) = delete;

    // ---- Quest-driven events (WorldStory.cpp) ----
    // Every frame: starting quests, the quest, leadership and event timers
    // (the event timer also runs the lottery and the karma quests), the
    // key town NPCs' quests, old quests, then every quest's own time.
    // Nothing without a player or in a one-system world.
    void updateQuestEvents(float dt);
    // Once after generation; the pending flag is cleared when done.
    void createStartingQuests();
    // Fills the town's NPC slots by their chances; the slot list is sized
    // to the definitions first.
    void spawnStartingTownNpcs();
    // Only while two computer-run covenants survive: a quest against the
    // strongest and one for the weakest, each by how far it is from the
    // average power.
    void updateKarmaQuests();
    // The world's side of any actor's death, after the lost-actor notice or
    // the death announcement: reputation, fear and legend, derelicts and
    // rescues, the cleared level, war quests, witnesses and the respawn.
    void onActorKilled(Actor* dead, Entity* killer);
    // A covenant's freighter reached planet: it may solve one of the
    // planet's needed-item quests that a covenant can solve.
    void deliverNeededItem(Entity* planet, Covenant* covenant, float chance);

    // ---- Win rewards and deaths (WorldStoryRewards.cpp) ----
    // Pays each player's reward chests and extras for the win once; records
    // the win kind of the first win test that holds.
    void giveWinRewards();
    // Before the destroyed flag is set; destroyer null: monsters did it.
    void onCovenantDestroyed(Covenant* destroyed, Covenant* destroyer, const Position& position);
    // A town NPC without covenant died (also quest code): its quests fail,
    // the town hears and grieves; quiet leaves out the announcement.
    void announceDeath(Entity* dead, Entity* killer, bool quiet);
    // A reward chest of the entry at level near anchor (25 to 125 away, on
    // an open spot), facing SouthWest, openable only by player when given;
    // null (nothing placed) for a missing entry or a full table.
    Entity* placeRewardChest(const String& entryName, int level, const Position& anchor, Player* player);

    // ---- Kills (WorldStoryKills.cpp) ----
    // Tells the registered game systems; a killer that is not a sentient (a
    // trap, a hazard) is passed as none.
    static void reportKill(Entity* victim, Entity* killer);
    // The combat rules' kill announcement, after the systems heard of the
    // kill: every covenant hears of it, a planet's loss is announced;
    // always false.
    bool onEntityKilled(Entity* victim, Entity* killer);
    // A monster that killed may be replaced by a rarer one of its type; a
    // Unique or rarer killer only counts the kill on the quests about it.
    void upgradeKiller(Sentient* killer, Entity* victim);

    // ---- The win text and its summary (WorldStoryWin.cpp) ----
    // A creature died: the toughest monster kill and the NPC deaths that
    // cost reputation, for the game summary.
    void recordActorDeath(Entity* actor);
    void winGame(bool fullWin);
    void confirmPendingWin();

  private:
    WorldStoryLinks links;
};

// The running world's story; null while no server world runs.
WorldStory* worldStory();
