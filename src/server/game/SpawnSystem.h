#pragma once
// What the server world asks of the spawn system: filling a level block,
// a monster at a place, whether a block's centre can take a spawn.
//
// Seam until the spawn system's issue: none is installed, so no block
// fills, no monster is made and no block centre accepts one. That issue
// implements it and installs itself with setSpawnSystem. The chests' loot
// and the objects' random traps are seams too: until then they make
// nothing.
class Chest;
class DatabaseEntry;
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

    // ---- Chests and doors ----
    // A random trap definition for a level, or null.
    virtual DatabaseEntry* getRandomTrapEntry(int /*level*/) { return nullptr; }
    virtual int getNumItemsToDrop(int /*minItems*/, int /*maxItems*/, int /*itemsChance*/) { return 0; }
    // The chest's loot; the number of items made.
    virtual int spawnChestLoot(Chest& /*chest*/, int /*extraMoney*/, int /*itemsChance*/, int /*magicChance*/,
                               float /*breakChance*/)
    {
        return 0;
    }
    // The restricted chests' drops at a position, for a level.
    virtual void dropGold(const Position& /*position*/, int /*level*/, int /*extraMoney*/) {}
    virtual void dropWeapon(const Position& /*position*/, int /*level*/, int /*magicChance*/) {}
    virtual void dropArmor(const Position& /*position*/, int /*level*/, int /*magicChance*/) {}
    virtual void dropFood(const Position& /*position*/, int /*level*/) {}
    virtual void dropTech(const Position& /*position*/, int /*level*/) {}

    // ---- Creatures ----
    // A dead creature's loot: chance is the killer's share of loot in the
    // world (0, 0.5 or 1); money, items and magic add to the rolls.
    virtual void dropLoot(Entity& /*creature*/, float /*chance*/, int /*money*/, int /*items*/, int /*magic*/) {}
    // One pile of amount money at a position.
    virtual void spawnMoney(const Position& /*position*/, int /*amount*/) {}

    // ---- Gates ----
    // The special room a secret gate opens at a monster level, or null.
    virtual DatabaseEntry* getSpecialRoom(int /*monsterLevel*/) { return nullptr; }
    // Builds the room with its corner at position.
    virtual void spawnSpecialRoom(DatabaseEntry* /*room*/, const Position& /*corner*/, int /*monsterLevel*/) {}
};

extern SpawnSystem* gSpawnSystem;
// Null removes it.
void setSpawnSystem(SpawnSystem* system);
