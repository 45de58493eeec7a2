#pragma once
// The spawn rules' loot and trap picks that chests, doors, gates and
// projectiles ask for; the spawn system implements it and the world hands it
// out (EntityWorld::getLootSpawner).
class Chest;
class DatabaseEntry;
class Position;

class LootSpawner {
  public:
    virtual DatabaseEntry* getRandomTrapEntry(int level) = 0;
    virtual int getNumItemsToDrop(int minItems, int maxItems, int increasedChance) = 0;
    // The chest's own loot; the number of items dropped.
    virtual int spawnChestLoot(Chest& chest, int extraMoney, int itemsChance, int magicChance,
                               float breakChance) = 0;
    virtual void dropGold(const Position& position, int level, int extraMoney) = 0;
    virtual void dropWeapon(const Position& position, int level, int magicChance) = 0;
    virtual void dropArmor(const Position& position, int level, int magicChance) = 0;
    virtual void dropFood(const Position& position, int level) = 0;
    virtual void dropTech(const Position& position, int level) = 0;
    virtual DatabaseEntry* getSpecialRoom(int monsterLevel) = 0;
    virtual void spawnSpecialRoom(DatabaseEntry* room, const Position& corner, int monsterLevel) = 0;

  protected:
    ~LootSpawner() = default;
};
