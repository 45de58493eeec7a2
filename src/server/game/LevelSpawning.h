#pragma once
// LevelSpawning: the world filled level block by level block. Which blocks
// of each level are spawned is the LevelState's record; this part spawns a
// block through the spawn system, sweeps the blocks around a position,
// places quest monsters in a random unspawned block, makes objects by entry
// name, sizes the level records with the world, tells when a level is clear
// of monsters, and fires the ambient objects around a player. The Game owns
// the part and links it to the parts it reads. Files: LevelSpawning.cpp,
// LevelSpawningObjects.cpp (the object spawn by name).
#include "core/Containers.h"
#include "core/String.h"

class Entity;
class EntityTable;
class EntityWorld;
class Game;
class GameClock;
class LevelState;
class MonsterType;
class PlayerRoster;
class QuestBoard;
struct GameHooks;
struct GameSettings;
struct Position;

struct LevelSpawningLinks {
    LevelState& levels;
    EntityTable& entities;
    QuestBoard& quests;
    PlayerRoster& players;
    const GameClock& clock;
    const GameSettings& settings;
    const GameHooks& hooks;
    // Monster levels, main gates and modified values.
    EntityWorld& world;
    // Handed through to the area's ambient roll (its world modifier hook).
    Game* ambientWorld;
};

class LevelSpawning {
  public:
    explicit LevelSpawning(const LevelSpawningLinks& links) : links(links) {}
    LevelSpawning(const LevelSpawning&) = delete;
    LevelSpawning& operator=(const LevelSpawning&) = delete;

    // ---- Blocks ----
    // Nothing for a level or block outside the records or a block already
    // spawned; the block counts as spawned when the spawn system filled it.
    void spawnBlock(int level, int block, bool forced);
    void spawnBlockForced(int level, int block) { spawnBlock(level, block, true); }
    // The blocks in the settings' steps around position (only the one there
    // when nearOnly).
    void spawnAround(const Position& position, bool nearOnly);
    // block in: -1 for a random unspawned one; out: the block used.
    Entity* spawnQuestMonster(MonsterType* type, int level, int& block, int optionA, int optionB, int optionC);

    // ---- Level records ----
    // Sized with the world's levels (the entity table's level trees too).
    void resizeLevelData();
    // The computed test: every spawning cell spawned, no living monster.
    bool isLevelClearOfMonsters(int level) const;

    // ---- The object spawn by name (LevelSpawningObjects.cpp) ----
    // The entity of the named entry at position (at the nearest open spot
    // when asked), set up for its level and added to the table; null for an
    // unknown entry or a full table. The loaded spawn system's factory makes
    // it; without one (or while objectKindOf makes it) the kind follows the
    // entry's type and its "ObjectType" or trigger keys.
    Entity* spawnObjectByName(const String& entryName, const Position& position, bool findOpenSpot);

    // ---- Ambient objects ----
    // One attempt per call around a random player.
    void spawnAmbientObjects();

  private:
    LevelSpawningLinks links;
};

// The running world's level spawning; null while no world runs.
LevelSpawning* levelSpawning();
