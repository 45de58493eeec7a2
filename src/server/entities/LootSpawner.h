#pragma once
// The spawn rules' loot, item and trap picks that entities and creatures
// ask for (chests, doors, gates, dying monsters, vendors' stock); the one
// spawn system implements it.
#include "rules/GameEnums.h"

class Chest;
class DatabaseEntry;
class Entity;
class ItemBase;
class ItemGround;
class Position;

// The parameters of createRandomItem; the defaults are those most callers
// pass.
struct RandomItemRequest {
    int level = 1;
    bool allowMoney = false;
    int moneyExtra = 0;
    int magicFind = 0;
    int minSpread = -1; // negative: the drop spreads of the settings
    int maxSpread = -1;
    float aboveChance = -1.0f;
    int aboveBonus = -1;
    DatabaseEntry* definition = nullptr;
    int startRarity = ItemRarityNormal;
    int maxRarity = ItemRarityLegendary;
    bool allowTechnology = true;
    bool keepLevel = false;
    int levelIndex = -1;
};


class LootSpawner {
  public:
    // No item level rolls above it.
    static constexpr int maxItemLevel = 100;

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

    // A dead creature's loot, and one pile of money.
    virtual void dropLoot(Entity& creature, float chance, int money, int items, int magic) = 0;
    virtual void spawnMoney(const Position& position, int amount) = 0;
    // Items made are the caller's.
    virtual ItemBase* createRandomItem(const RandomItemRequest& request) = 0;
    ItemBase* createRandomItem(int level)
    {
        RandomItemRequest r;
        r.level = level;
        return createRandomItem(r);
    }
    virtual ItemBase* createItemFromSpawnList(int level, const DatabaseEntry* base, int rarity) = 0;
    virtual int rollItemRarity(int magicFind, int startRarity, int maxRarity) const = 0;
    virtual bool addRandomModifiers(ItemBase& item, int rarity, int level) = 0;
    virtual ItemGround* spawnItemOnGround(const Position& position, int level, DatabaseEntry* subject) = 0;
    virtual ItemGround* dropItemFromEntry(DatabaseEntry* definition, const Position& position,
                                          DatabaseEntry* source, bool wide) = 0;
    // A new server Item of the definition, loaded and validated; null
    // without one.
    static ItemBase* newItem(DatabaseEntry* definition);
    // The money item's definition.
    virtual DatabaseEntry* getMoneyEntry() const = 0;

  protected:
    ~LootSpawner() = default;
};

// The one spawn system; null while there is none.
LootSpawner* lootSpawner();
