#pragma once
// The spawn system: the server's random generator of content. It holds the
// settings of the "SpawnSystem" entry, the weighted tables of definitions it
// builds once from the database, and the item side of spawning: rarity,
// level, modifier and enhancement rolls, random items, money, technology,
// variants and ground drops. Every draw is on random stream 0 (an item's
// own definition draws stay on stream 6 inside its load), so the same seed
// gives the same items.
//
// One object for the whole program (create / destroy at start-up and
// shutdown), reached through gSpawnSystem. The server world and the
// entities call the virtual seams below; tests may install a test double that
// overrides them.
//
// Level placement fills level blocks with monsters, chests, traps and
// objects; the object factory makes every named world object; loot drops
// fill dead monsters, opened chests and broken projectiles.
//
// Sources: src/server/spawn/ (SpawnTable.cpp the weighted tables,
// SpawnSystem.cpp settings and life, SpawnRolls.cpp the rolls,
// SpawnItems.cpp random items and drops, SpawnCommands.cpp the console;
// ItemGambles.cpp the vendor gambles on an item; Monsters.cpp monster
// creation and placement, ObjectFactory.cpp the object factory and spawn
// positions, Population.cpp block population, Loot.cpp loot drops).
// Main thread only; nothing locks.
#include <unordered_map>

#include "core/Containers.h"
#include "core/String.h"
#include "rules/GameEnums.h"
#include "server/Systems.h"
#include "server/entities/LootSpawner.h"

class Actor;
class Chest;
class DatabaseEntry;
class Entity;
class Item;
class ItemBase;
class ItemGround;
class MonsterType;
class Position;
class Sentient;
class TrapGround;
class WorldModifier;

// The kind of world entity a definition makes (its "ObjectType"; Stash
// is the town's own kind beyond the eleven).
enum ObjectKind : int {
    ObjectKindNormal = 0,
    ObjectKindDoor,
    ObjectKindTorch,
    ObjectKindSecret,
    ObjectKindItem,
    ObjectKindMonster,
    ObjectKindChest,
    ObjectKindTrap,
    ObjectKindGate,
    ObjectKindTrigger,
    ObjectKindSimpleAnimating,
    ObjectKindStash,
    ObjectKindCount
};

// One weighted candidate of a table.
struct SpawnInfo {
    DatabaseEntry* entry = nullptr;
    int minLevel = 0; // after insertion within 1..maxLevel
    int maxLevel = 0; // after insertion within 1..SpawnTable::maxLevel
    float chance = 0.0f;
    // The world modifier that added it (world-modifier tables only).
    const WorldModifier* source = nullptr;

    // The weight at level: chance at minLevel, fading linearly over the
    // range; 0 outside it.
    float getWeight(int level) const;
    bool holds(int level) const { return level >= minLevel && level <= maxLevel; }
};

// A weighted list of candidates, walked in insertion order.
class SpawnTable {
  public:
    static constexpr int maxLevel = 105;

    SpawnTable() = default;
    explicit SpawnTable(const DatabaseEntry* base) : base(base) {}
    ~SpawnTable();
    SpawnTable(const SpawnTable&) = delete;
    SpawnTable& operator=(const SpawnTable&) = delete;

    // Clamps the record's range and takes ownership; null is ignored.
    void addSpawnInfo(SpawnInfo* info);
    // The weighted pick at level (clamped to 1..maxLevel); null when nothing
    // has weight there.
    SpawnInfo* pickSpawnInfo(int level) const;
    // Deletes every record.
    void clear();
    // Deletes the records added by source; the level weights are summed
    // again in insertion order, as if they had never been added.
    int removeFromSource(const WorldModifier* source);

    bool isEmpty() const { return infos.empty(); }
    const Array<SpawnInfo*>& getInfos() const { return infos; }
    float getLevelWeight(int level) const;
    const DatabaseEntry* getBase() const { return base; }

  private:
    void addWeights(const SpawnInfo& info);

    Array<SpawnInfo*> infos;
    float levelWeight[maxLevel + 1] = {};
    const DatabaseEntry* base = nullptr;
};

// The seventeen fixed tables, in their order.
enum SpawnTableIndex : int {
    SpawnNormalItems = 0,
    SpawnSetItems,
    SpawnUniqueItems,
    SpawnArtifactItems,
    SpawnLegendaryItems,
    SpawnPrefixModifiers,
    SpawnSuffixModifiers,
    SpawnMinorEnhancements,
    SpawnNormalEnhancements,
    SpawnMajorEnhancements,
    SpawnNpcEnhancements,
    SpawnPlanetEnhancements,
    SpawnWorldMinorEnhancements,
    SpawnWorldNormalEnhancements,
    SpawnWorldMajorEnhancements,
    SpawnTraps,
    SpawnSpecialRooms,
    SpawnTableCount
};

// Drop settings of one monster rarity.
struct MonsterDropSettings {
    float itemChance = 0.0f;
    int minItems = 0;
    int maxItems = 0;
    int increasedMagicChance = 0;
};

class SpawnSystem : public LootSpawner {
  public:

    // ---- Life ----
    // Makes the one object when none exists and installs it.
    static void create();
    // Uninstalls and deletes it.
    static void destroy();

    SpawnSystem();
    virtual ~SpawnSystem();
    SpawnSystem(const SpawnSystem&) = delete;
    SpawnSystem& operator=(const SpawnSystem&) = delete;

    // Reads the "SpawnSystem" entry, builds the fixed tables, finds "Money"
    // and registers the console commands. A missing entry logs an error and
    // leaves everything empty.
    void loadSettings();

    // ---- Seams the server world and the entities call ----
    // The world's block activation (Population.cpp).
    virtual bool spawnBlock(int level, int block, bool forced, bool everSpawned)
    {
        return populateBlock(level, block, forced, everSpawned);
    }
    virtual bool isBlockCentreSpawnable(int level, int block) { return canSpawnInCell(level, block); }
    // A monster of type placed at position; the world's respawns name no
    // type and get a random monster of the position's level.
    virtual Entity* spawnMonster(const Position& position, MonsterType* type, int level, int startRarity,
                                 int maxRarity);

    // ---- Chests and doors ----
    // A random trap definition for a level, or null.
    virtual DatabaseEntry* getRandomTrapEntry(int level) { return pickTrapEntry(level); }
    virtual int getNumItemsToDrop(int minItems, int maxItems, int increasedChance);
    // The chest's loot; the number of items made.
    virtual int spawnChestLoot(Chest& chest, int extraMoney, int itemsChance, int magicChance, float breakChance);
    // The restricted chests' drops at a position, for a level.
    virtual void dropGold(const Position& position, int level, int extraMoney);
    virtual void dropWeapon(const Position& position, int level, int magicChance);
    virtual void dropArmor(const Position& position, int level, int magicChance);
    virtual void dropFood(const Position& position, int level);
    virtual void dropTech(const Position& position, int level);

    // ---- Creatures ----
    // A dead creature's loot (only actors have any).
    virtual void dropLoot(Entity& creature, float chance, int money, int items, int magic);
    // One pile of amount money at a position.
    virtual void spawnMoney(const Position& position, int amount) { dropMoney(amount, position); }

    // ---- Gates ----
    // The special room a secret gate opens at a monster level, or null.
    virtual DatabaseEntry* getSpecialRoom(int monsterLevel) { return pickSpecialRoomEntry(monsterLevel); }
    virtual void spawnSpecialRoom(DatabaseEntry* room, const Position& corner, int monsterLevel);

    // ---- Monsters (Monsters.cpp) ----
    int getMonsterSpawnLevel(const MonsterType* type, int levelIndex) const;
    int rollMonsterRarity(int levelIndex, const MonsterType* type, int startRarity, int maxRarity) const;
    int rollPlanetRarity(int levelIndex, int startRarity, int maxRarity) const;
    // Not yet in the world; null without a type. A Legend or Unique asked
    // of a type without (or with a held-back) version falls a step.
    Actor* createMonster(MonsterType* type, int rarity, int level, bool keepModel, bool noExtraEnhancements,
                         bool restoring, int levelIndex);
    // The entity a type makes: a Vendor for a vendor type, else an Actor.
    virtual Actor* newMonsterEntity(MonsterType* type);
    Actor* createRandomRarityMonster(MonsterType* type, int level, int levelIndex, bool keepModel, int startRarity,
                                     int maxRarity);
    // At an open spot near position, which becomes its home; false when the
    // world refuses it (the caller still owns it).
    bool placeMonster(Actor* monster, const Position& position, const MonsterType* sourceType, bool restoring);
    // level -1: the position's level decides.
    Actor* spawnMonsterOfType(const Position& position, MonsterType* type, int level, int startRarity,
                              int maxRarity);
    Actor* spawnMonsterOfArchetype(const Position& position, const String& archetypeName, int level,
                                   int startRarity, int maxRarity);
    Actor* spawnMonsterOfEntry(const Position& position, DatabaseEntry* entry, int level, int startRarity,
                               int maxRarity);
    Actor* createRandomMonsterForLevel(int levelIndex, float npcChanceMult, bool keepModel, int startRarity,
                                       int maxRarity);
    Actor* spawnRandomMonster(const Position& position, int startRarity, int maxRarity);
    bool isFarFromSameType(const Actor* monster, const Position& position) const;
    void changeMonsterRarity(Actor* monster, int newRarity);
    MonsterType* pickRandomMonsterType(int minLevel, int maxLevel) const;
    MonsterType* pickMonsterTypeOfArchetype(const String& archetypeName, int level) const;
    // The server item's guard: a Rare monster of the item's source type
    // beside the holder, following it.
    static void summonGuard(Item* item, Sentient* holder);

    // ---- The object factory (ObjectFactory.cpp) ----
    // A missing ObjectType follows the definition's entry type.
    static ObjectKind getObjectKind(const DatabaseEntry* definition);
    // model is relative to the models folder; entryName empty: the entry
    // named like the model. Null when nothing was made (an item that went
    // into a chest included).
    Entity* spawnObject(const Position& position, const String& model, float direction, const String& entryName,
                        bool restoring, bool findOpen);
    Entity* spawnObjectAtTile(int levelIndex, int tileX, int tileY, const String& model, float direction,
                              const String& entryName, bool restoring, bool findOpen);
    Entity* spawnObjectWithModel(const Position& position, float direction, const String& modelPath,
                                 const String& entryName, bool restoring, bool findOpen);
    virtual Entity* spawnObjectByName(const String& name, const Position& position, bool findOpen);
    // A saved world's entity of that entry, before its state is read.
    Entity* restoreObject(const String& name, const Position& position, float direction);
    Entity* spawnLevelObject(const Position& position);
    Chest* createChest(int levelIndex, DatabaseEntry* definition, int chestLevel);
    Entity* spawnChest(const Position& position);
    TrapGround* createTrap(int levelIndex, int level);
    Entity* spawnTrap(const Position& position, int level);
    void spawnEntrySpawns(DatabaseEntry* definition, const Position& corner, int monsterLevel);
    // The number of objects made.
    int spawnAdditionalObjects(Entity* entity);
    Position getRandomPositionInBlock(const Position& corner, bool inset) const;
    Position getBlockCorner(int levelIndex, int cellIndex) const;
    bool canSpawnAt(const Position& position) const;
    bool canSpawnInCell(int levelIndex, int cellIndex) const;
    Position getRandomSpawnPosition(int levelIndex, bool check) const;

    // ---- Level population (Population.cpp) ----
    // False while the block must be tried again later.
    bool populateBlock(int levelIndex, int cellIndex, bool forceMonsters, bool respawn);

    // ---- Loot (Loot.cpp) ----
    // The ground item, or null (also when the item went to the receiver).
    ItemGround* createLootItem(int level, const Position& position, Entity* receiver, int moneyExtra, int magicFind,
                               Entity* source, int startRarity);
    // out (may be null) gets the ground items.
    void dropItems(float chance, int minItems, int maxItems, int level, int moneyExtra, int increasedChance,
                   int magicFind, float groundChance, const Position& position, Entity* receiver, Entity* source,
                   Array<ItemGround*>* out);
    void dropMonsterLoot(Actor* monster, float groundChance, int moneyExtra, int increasedChance, int magicFind);
    void dropQuestItem(Actor* monster);
    int spawnChestContents(Chest* chest, int moneyExtra, int increasedChance, int magicFind, float breakChance);
    void dropChestLoot(Entity* bonusEntity, const Position& position, DatabaseEntry* chestDefinition,
                       int chestLevel);
    void dropProjectileItems(Entity& projectile, float chance);
    int getNumExtraSetItems(const ItemBase* item) const;
    void dropExtraSetItems(const ItemBase* item, const Position& position);

    // ---- Tables (SpawnSystem.cpp) ----
    SpawnTable& getTable(SpawnTableIndex index) { return tables[index]; }
    const SpawnTable& getTable(SpawnTableIndex index) const { return tables[index]; }
    // The cached table of source's candidates that derive from base; made
    // when create is set and none exists yet.
    SpawnTable* getDerivedSpawnTable(const DatabaseEntry* base, const SpawnTable& source, bool create);
    // A candidate of entry (SpawnChance x mult, MinLevel, MaxLevel) in the
    // world-modifier table of its EnhancementType; null is ignored.
    void addWorldModifierEnhancement(DatabaseEntry* entry, float mult, const WorldModifier* source = nullptr);
    // The same with the chance and range already worked out.
    void addWorldModifierChance(DatabaseEntry* entry, float chance, int minLevel, int maxLevel,
                                const WorldModifier* source);
    // Takes back what source added.
    void removeWorldModifierEnhancements(const WorldModifier* source);
    // Empties the three world-modifier tables (a new game).
    void clearWorldModifierEnhancements();
    DatabaseEntry* pickTrapEntry(int level) const;
    DatabaseEntry* pickSpecialRoomEntry(int level) const;

    // ---- Rolls (SpawnRolls.cpp) ----
    // Per-rarity step chances in percent raised by magic find (index 0 unused).
    void getItemRarityChances(int magicFind, float out[ItemRarityCount]) const;
    int rollItemRarity(int magicFind, int startRarity, int maxRarity) const override;
    int rollItemLevel(int baseLevel, int minSpread, int maxSpread, int rarity, float aboveChance, int aboveBonus,
                      bool forModifier) const;
    DatabaseEntry* pickMagicModifier(const ItemBase* item, int level, int rarity) const;
    bool addRandomModifiers(ItemBase& item, int rarity, int level) override;
    // sentient may be null; levelIndex -1 for none.
    DatabaseEntry* pickEnhancement(int monsterRarity, Entity* sentient, int level, int levelIndex) const;
    DatabaseEntry* pickEnhancementFor(int monsterRarity, Entity* sentient, int levelIndex) const;
    static DatabaseEntry* findNextVariant(const SpawnTable& table, int level, const DatabaseEntry* base,
                                          const Array<DatabaseEntry*>& excluded);
    static DatabaseEntry* findBestVariant(const SpawnTable& table, int level, const DatabaseEntry* base);
    DatabaseEntry* findUpgradeModifier(int level, DatabaseEntry* modifier) const;

    // ---- Random items (SpawnItems.cpp); every item returned is the caller's ----
    ItemBase* createRandomItem(const RandomItemRequest& request) override;
    using LootSpawner::createRandomItem;
    ItemBase* createMoney(int level, int extraPercent);
    // A Money item of exactly amount on the ground; nothing below 1.
    ItemGround* dropMoney(int amount, const Position& position);
    ItemGround* spawnMoneyOnGround(int level, int extraPercent, const Position& position);
    DatabaseEntry* pickTechnologyEntry(int level);
    // Virtual so that a test can see the level a technology roll asks for.
    virtual ItemBase* createTechnologyItem(int level, DatabaseEntry* subject);
    ItemGround* spawnItemOnGround(const Position& position, int level, DatabaseEntry* subject) override;
    ItemBase* createItemFromTable(const SpawnTable& table, int level);
    ItemBase* createNextItemOfBase(int level, const DatabaseEntry* base, const Array<DatabaseEntry*>& excluded);
    ItemBase* createItemFromSpawnList(int level, const DatabaseEntry* base, int rarity) override;
    ItemGround* dropItemFromEntry(DatabaseEntry* definition, const Position& position, DatabaseEntry* source,
                                  bool wide) override;
    ItemGround* dropRandomItem(DatabaseEntry* definition, const Position& position, int level, int startRarity);
    void spawnRandomFood(int level, const Position& position);
    void spawnRandomArmor(int level, int magicFind, const Position& position);
    void spawnRandomWeapon(int level, int magicFind, const Position& position);
    // Whether the world allows an item: one that names a covenant needs a
    // covenant of that definition that is not destroyed.
    static bool isItemAllowed(const ItemBase& item);

    // ---- Settings ----
    bool isLoaded() const { return loaded; }
    int itemRarityChance[ItemRarityCount] = {};
    int monsterEnchantmentNormalChance = 0;
    int monsterEnchantmentMajorChance = 0;
    DatabaseEntry* moneyEntry = nullptr;
    DatabaseEntry* getMoneyEntry() const override { return moneyEntry; }
    MonsterDropSettings monsterDrops[MonsterRarityCount];
    float levelSpreadMult[ItemRarityCount] = {};
    int minLevelSpread = 0;
    int maxLevelSpread = 0;
    int minSetItemLevelSpread = 0;
    int maxSetItemLevelSpread = 0;
    int minItemDropLevelSpread = 0;
    int maxItemDropLevelSpread = 0;
    int maxItemDropLevelAboveBase = 0;
    float itemDropAboveBaseLevel = 0.0f;
    float normalItemAboveLevelChance = 0.0f;
    int normalItemAboveLevelBonus = 0;
    float commonModifierAboveLevelChance = 0.0f;
    int commonModifierAboveLevelBonus = 0;
    int minModifierLevelSpread = 0;
    int maxModifierLevelSpread = 0;
    int maxNormalItemLevel = 0;
    float extraSetItemChance = 0.0f;
    int levelIncrease[MonsterRarityCount] = {};
    String effectModel[MonsterRarityCount];
    int minRarityLevel[MonsterRarityCount] = {};
    float minSpawnDistFromGates = 0.0f;
    float minSpawnDistFromPlanets = 0.0f;
    int secretMinLevel = 0;
    int technologyMinLevelBonus = 0;
    int technologyMaxLevelBonus = 0;

  protected:
    // The one roll behind every loot item (createRandomItem for the
    // position's level).
    virtual ItemBase* rollLootItem(int level, const Position& position, int moneyExtra, int magicFind,
                                   int startRarity, bool money, bool tech);

  private:
    // What the rolls read of an item definition, read once per entry.
    struct DefinitionFacts {
        int maxModifiers = -1; // -1: the definition sets no limit
        bool canBeUsedForTech = false;
    };
    const DefinitionFacts& getFacts(const DatabaseEntry* entry);

    void readSettings(const DatabaseEntry& settings);
    void buildTables();
    // The upper end of an item or modifier range that the data leaves open.
    int spreadMaxLevel(int itemLevel, int lo, int hi) const;
    // The spread that grows with the level (spreads divide by the maximum
    // normal item level).
    int spreadAt(int level, int lo, int hi) const;
    ItemBase* createTableItem(int rarity, int itemLevel);
    // Level placement's own steps.
    Actor* placeOrDelete(Actor* monster, const Position& position, const MonsterType* sourceType);
    Entity* spawnDefinitionItem(const Position& position, DatabaseEntry* definition, float direction,
                                bool restoring);
    Entity* spawnDefinitionMonster(const Position& position, const String& model, DatabaseEntry* definition,
                                   float direction, bool restoring);

    ItemGround* drop(ItemBase* item, const Position& position, bool noLifetime, bool wide);
    void dropFirstOfKind(int level, int magicFind, const Position& position, bool (*isKind)(const ItemBase&));

    SpawnTable tables[SpawnTableCount];
    Array<SpawnTable*> derivedTables;
    std::unordered_map<const DatabaseEntry*, DefinitionFacts> facts;
    bool loaded = false;
};

// Null removes it.
void setSpawnSystem(SpawnSystem* system);
