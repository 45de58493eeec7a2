#pragma once
// What the server world asks of the spawn system: filling a level block,
// a monster at a place, whether a block's centre can take a spawn.
//
// Seam until the spawn system's issue: none is installed, so no block
// fills, no monster is made and no block centre accepts one. That issue
// implements it and installs itself with setSpawnSystem.
class Entity;
class MonsterType;
class Position;

class SpawnSystem {
  public:
    virtual ~SpawnSystem() = default;

    // True when the block was populated.
    virtual bool spawnBlock(int level, int block, bool forced, bool everSpawned) = 0;
    virtual bool isBlockCentreSpawnable(int level, int block) = 0;
    // The monster, or null.
    virtual Entity* spawnMonster(const Position& position, MonsterType* type, int optionA, int optionB,
                                 int optionC) = 0;
};

extern SpawnSystem* gSpawnSystem;
// Null removes it.
void setSpawnSystem(SpawnSystem* system);
