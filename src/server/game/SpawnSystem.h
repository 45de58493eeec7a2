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
// entities call the virtual seams below; tests may install a stand-in that
// overrides them.
//
// Level placement (filling level blocks, monsters, special rooms) is a later
// issue: those seams answer nothing here.
//
// Sources: src/server/spawn/ (SpawnTable.cpp the weighted tables,
// SpawnSystem.cpp settings and life, SpawnRolls.cpp the rolls,
// SpawnItems.cpp random items and drops, SpawnCommands.cpp the console;
// ItemGambles.cpp the vendor gambles on an item).
// Main thread only; nothing locks.
#include <unordered_map>

#include "core/Containers.h"
#include "core/String.h"
#include "rules/GameEnums.h"

class Chest;
class DatabaseEntry;
class Entity;
class ItemBase;
class ItemGround;
class MonsterType;
class Position;
class WorldModifier;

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

class SpawnSystem {
  public:
    static constexpr int maxItemLevel = 100;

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
    // Level placement is a later issue: no block fills, no monster is made.
    virtual bool spawnBlock(int /*level*/, int /*block*/, bool /*forced*/, bool /*everSpawned*/) { return false; }
    virtual bool isBlockCentreSpawnable(int /*level*/, int /*block*/) { return false; }
    virtual Entity* spawnMonster(const Position& /*position*/, MonsterType* /*type*/, int /*optionA*/,
                                 int /*optionB*/, int /*optionC*/)
    {
        return nullptr;
    }

    // ---- Chests and doors ----
    // A random trap definition for a level, or null.
    virtual DatabaseEntry* getRandomTrapEntry(int level) { return pickTrapEntry(level); }
    // Loot counts and chest contents belong to the loot drops (a later
    // issue); until then a chest is given nothing.
    virtual int getNumItemsToDrop(int /*minItems*/, int /*maxItems*/, int /*itemsChance*/) { return 0; }
    // The chest's loot; the number of items made.
    virtual int spawnChestLoot(Chest& /*chest*/, int /*extraMoney*/, int /*itemsChance*/, int /*magicChance*/,
                               float /*breakChance*/)
    {
        return 0;
    }
    // The restricted chests' drops at a position, for a level.
    virtual void dropGold(const Position& position, int level, int extraMoney);
    virtual void dropWeapon(const Position& position, int level, int magicChance);
    virtual void dropArmor(const Position& position, int level, int magicChance);
    virtual void dropFood(const Position& position, int level);
    virtual void dropTech(const Position& position, int level);

    // ---- Creatures ----
    // A dead creature's loot belongs to the loot drops (a later issue).
    virtual void dropLoot(Entity& /*creature*/, float /*chance*/, int /*money*/, int /*items*/, int /*magic*/) {}
    // One pile of amount money at a position.
    virtual void spawnMoney(const Position& position, int amount) { dropMoney(amount, position); }

    // ---- Gates ----
    // The special room a secret gate opens at a monster level, or null.
    virtual DatabaseEntry* getSpecialRoom(int monsterLevel) { return pickSpecialRoomEntry(monsterLevel); }
    // Building the room is level placement (a later issue).
    virtual void spawnSpecialRoom(DatabaseEntry* /*room*/, const Position& /*corner*/, int /*monsterLevel*/) {}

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
    int rollItemRarity(int magicFind, int startRarity, int maxRarity) const;
    int rollItemLevel(int baseLevel, int minSpread, int maxSpread, int rarity, float aboveChance, int aboveBonus,
                      bool forModifier) const;
    DatabaseEntry* pickMagicModifier(const ItemBase* item, int level, int rarity) const;
    bool addRandomModifiers(ItemBase& item, int rarity, int level);
    // sentient may be null; levelIndex -1 for none.
    DatabaseEntry* pickEnhancement(int monsterRarity, Entity* sentient, int level, int levelIndex) const;
    DatabaseEntry* pickEnhancementFor(int monsterRarity, Entity* sentient, int levelIndex) const;
    static DatabaseEntry* findNextVariant(const SpawnTable& table, int level, const DatabaseEntry* base,
                                          const Array<DatabaseEntry*>& excluded);
    static DatabaseEntry* findBestVariant(const SpawnTable& table, int level, const DatabaseEntry* base);
    DatabaseEntry* findUpgradeModifier(int level, DatabaseEntry* modifier) const;

    // ---- Random items (SpawnItems.cpp); every item returned is the caller's ----
    ItemBase* createRandomItem(const RandomItemRequest& request);
    ItemBase* createRandomItem(int level) { RandomItemRequest r; r.level = level; return createRandomItem(r); }
    ItemBase* createMoney(int level, int extraPercent);
    // A Money item of exactly amount on the ground; nothing below 1.
    ItemGround* dropMoney(int amount, const Position& position);
    ItemGround* spawnMoneyOnGround(int level, int extraPercent, const Position& position);
    DatabaseEntry* pickTechnologyEntry(int level);
    // Virtual so that a test can see the level a technology roll asks for.
    virtual ItemBase* createTechnologyItem(int level, DatabaseEntry* subject);
    ItemGround* spawnItemOnGround(const Position& position, int level, DatabaseEntry* subject);
    ItemBase* createItemFromTable(const SpawnTable& table, int level);
    ItemBase* createNextItemOfBase(int level, const DatabaseEntry* base, const Array<DatabaseEntry*>& excluded);
    ItemBase* createItemFromSpawnList(int level, const DatabaseEntry* base, int rarity);
    ItemGround* dropItemFromEntry(DatabaseEntry* definition, const Position& position, DatabaseEntry* source,
                                  bool wide);
    ItemGround* dropRandomItem(DatabaseEntry* definition, const Position& position, int level, int startRarity);
    void spawnRandomFood(int level, const Position& position);
    void spawnRandomArmor(int level, int magicFind, const Position& position);
    void spawnRandomWeapon(int level, int magicFind, const Position& position);
    // A new server Item of the definition, loaded and validated; null
    // without one.
    static ItemBase* newItem(DatabaseEntry* definition);
    // Whether the world allows an item: one that names a covenant needs a
    // covenant of that definition that is not destroyed.
    static bool isItemAllowed(const ItemBase& item);

    // ---- Settings ----
    bool isLoaded() const { return loaded; }
    int itemRarityChance[ItemRarityCount] = {};
    int monsterEnchantmentNormalChance = 0;
    int monsterEnchantmentMajorChance = 0;
    DatabaseEntry* moneyEntry = nullptr;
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
    ItemGround* drop(ItemBase* item, const Position& position, bool noLifetime, bool wide);
    void dropFirstOfKind(int level, int magicFind, const Position& position, bool (*isKind)(const ItemBase&));

    SpawnTable tables[SpawnTableCount];
    Array<SpawnTable*> derivedTables;
    std::unordered_map<const DatabaseEntry*, DefinitionFacts> facts;
    bool loaded = false;
};

extern SpawnSystem* gSpawnSystem;
// Null removes it.
void setSpawnSystem(SpawnSystem* system);
