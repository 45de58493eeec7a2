#pragma once
// LevelState: what the world keeps per level of the galaxy: the spawn and
// respawn records, which levels are active, the covenants with a planet or
// a jump gate on each, the bonus chest marks, the home and start levels.
// The Game owns the one record of its world, sizes it with the levels and
// clears it with the world; what needs the entities, the covenants or the
// quests stays with the parts that have them (the level-cleared test and the
// spawning are LevelSpawning's, the masks' update and the gate fees the
// Game's). Code that only asks about the levels includes this header
// and reaches the record through gameLevels().
#include "core/Containers.h"
#include "core/Position.h"
#include "core/Time.h"
#include "core/Timer.h"

class Level;
class PackedData;

// Owner bits of a level's mask exist for covenants 0 to 30 only.
const int MaxMaskedCovenants = 31;

// A pending monster respawn.
struct MonsterSpawnData {
    Position position;
    Timer respawnTimer;
};

// Per-level bookkeeping for spawning, purging and searching. The block sets
// (one bit per grid cell of the level) are made lazily.
struct GameLevelData {
    bool blockSetsReady = false;
    BitArray spawnedBlocks;
    int spawnedBlockCount = 0;
    BitArray everSpawnedBlocks;
    BitArray markedBlocks; // entities on these are never purged
    LinkedList<MonsterSpawnData> respawnList;
    Time lastSpawnTime; // a player was here, a block spawned or the level was purged
    int pendingRespawnCount = 0;
    bool levelCleared = false; // the "LevelCleared" reward was given

    // ---- Blocks (LevelSpawning.cpp); the tests and markBlock size the sets first ----
    void initBlockSets();
    bool isBlockSpawned(int block);
    bool isBlockEverSpawned(int block);
    bool isBlockMarked(int block);
    void markBlock(int block);
    // Counts a block once; the last spawn time moves either way.
    void markBlockSpawned(int block, const Time& now);
    // A respawn at position after about respawnTime seconds (varied by up
    // to 5 %, then the world modifiers); counted ones bring the level's
    // pending respawns closer at the next step.
    void addMonsterRespawn(const Position& position, float respawnTime, bool counted);
    // The respawn step of the level: due respawns spawn away from the
    // players or are queued again.
    void updateRespawns(float dt, int levelIndex);
    // The world save's form of the record.
    void write(PackedData& data) const;
    // False when the record is refused (a count the data cannot hold, a
    // respawn off this world's levels or not a number); nothing of the
    // respawn list is taken then. Saved sets keep this world's size.
    bool read(PackedData& data);
};

class LevelState {
  public:
    // A random spot on the town level's edge farthest from the town centre,
    // where attackers of the town come from.
    static Position getFarEdgePosition();
    // Each secret level once, in index order; null when all are out.
    Level* getNextSecretLevel();

    // ---- Activation (the level hooks keep the list) ----
    bool isLevelActivated(int level) const;

    // ---- Per-level records; null or false for a level outside them ----
    GameLevelData* getLevelData(int level);
    // Marks the block of a level as spawned (LevelSpawning.cpp); a level out of range is ignored.
    void markLevelBlock(int level, int block);
    int getNumLevelRecords() const { return static_cast<int>(levelData.size()); }
    // The announced flag of the "LevelCleared" reward.
    bool isLevelCleared(int level) const;
    void setLevelCleared(int level, bool value);
    // Bits 0 to 30 of the level's mask; 0 for a level outside the world.
    unsigned getLevelCovenantMask(int level) const;
    int getHomeLevel() const { return homeLevel; }

    // ---- Jump gate owners ----
    int countJumpGateOwners(int level) const;
    // Only the world's covenants (the covenant registry's) own gates.
    bool isJumpGateOwner(int covenantIndex, int level) const;
    // Bits 0 to 30 only; nothing for another covenant index or level.
    void setJumpGateOwner(int covenantIndex, int level, bool owner);

    Array<GameLevelData> levelData;
    LinkedList<int> activatedLevels;
    Array<unsigned> levelCovenantMasks; // per level; bit i = covenant i (0 to 30)
    Array<int> jumpGateOwners;          // per level; bit i = covenant i (0 to 30)
    BitArray bonusChestOpened;
    BitArray bonusChestPlaced;
    int homeLevel = -1;
    int startLevelIndex = 0;
    int secretLevelCursor = -1;
};

// The running world's level records; null while no server world runs.
LevelState* gameLevels();
