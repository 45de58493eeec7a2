#pragma once
// LevelEvents: what happens when the world loads a level for the first time
// or unloads it: the blocked entities moved out of the way, the quests told,
// the level's bonus chest, and the town's word on a special level. The Game
// owns one; the composition root hands it the world's level callbacks.
class EntityTable;
class LevelState;
class Town;
class TownChat;
struct GameHooks;
struct WorldState;

struct LevelEventsLinks {
    const WorldState& state;
    LevelState& levels;
    EntityTable& entities;
    const GameHooks& hooks;
    Town& town;
    TownChat& chat;
};

class LevelEvents {
  public:
    explicit LevelEvents(const LevelEventsLinks& links) : links(links) {}
    LevelEvents(const LevelEvents&) = delete;
    LevelEvents& operator=(const LevelEvents&) = delete;

    // Once per level while the world is ready; a level already active is
    // left as it is.
    void onLevelActivated(int level);
    void onLevelUnloaded(int level);

  private:
    LevelEventsLinks links;
};

// The running world's; null while no server world runs.
LevelEvents* levelEvents();
