// The spawn system's settings, its fixed and derived tables and its life.
#include "server/game/SpawnSystem.h"

#include <cmath>

#include "assets/Database.h"
#include "core/LogSystem.h"
#include "core/String.h"
#include "rules/GameEnums.h"
#include "rules/GameRules.h"

LootSpawner* lootSpawner() { return gSpawnSystem; }

void registerSpawnCommands();

namespace {

// The floor matters below zero: a plain cast cuts toward zero and would turn -0.5 into 0, while
// this gives -1, so spreadAt rounds the same way on both sides of zero.
int floorToInt(float value)
{
    return static_cast<int>(std::floor(value));
}

// Picks one of the caller's three tables from the entry's EnhancementType, ignoring case. Text
// other than Minor or Major counts as normal, so a misspelt tier still lands in a table.
// buildTables and addWorldModifierChance share this, which keeps the fixed and the world tiers
// split alike.
SpawnTableIndex enhancementTier(const DatabaseEntry& entry, SpawnTableIndex minor, SpawnTableIndex normal,
                                SpawnTableIndex major)
{
    const String type = entry.getString("EnhancementType");
    if (type.compareNoCase("Minor") == 0)
        return minor;
    if (type.compareNoCase("Major") == 0)
        return major;
    return normal;
}

// The result is a bare owning pointer. It has to go to a table's addSpawnInfo, which takes it
// over, clamps its levels and deletes it later.
SpawnInfo* newInfo(DatabaseEntry* entry, float chance, int minLevel, int maxLevel)
{
    SpawnInfo* info = new SpawnInfo;
    info->entry = entry;
    info->chance = chance;
    info->minLevel = minLevel;
    info->maxLevel = maxLevel;
    return info;
}

} // namespace

void SpawnSystem::create()
{
    if (!gSpawnSystem)
        setSpawnSystem(new SpawnSystem);
}

// The global is emptied before the delete, so code that runs during destruction finds no spawn
// system instead of a half destroyed one.
void SpawnSystem::destroy()
{
    SpawnSystem* spawns = gSpawnSystem;
    setSpawnSystem(nullptr);
    delete spawns;
}

SpawnSystem::SpawnSystem() = default;

// The derived tables are held by plain pointer and belong to this object; deleting one also frees
// the SpawnInfo copies it holds.
SpawnSystem::~SpawnSystem()
{
    for (SpawnTable* table : derivedTables)
        delete table;
}

// Without a settings entry this returns before a table is touched and leaves loaded as it was.
// Finding the entry also proves that gDatabase is set, which the calls below rely on without
// testing it again.
void SpawnSystem::loadSettings()
{
    DatabaseEntry* settings = gDatabase ? gDatabase->findEntry("SpawnSystem") : nullptr;
    if (!settings) {
        logError("SpawnSystem database entry not found!\n");
        return;
    }
    // The settings must be read before the tables are built, because buildTables works out level
    // ranges from the spreads and maxNormalItemLevel.
    readSettings(*settings);
    buildTables();
    moneyEntry = gDatabase->findEntry("Money", String(), DbTypeItem);
    registerSpawnCommands();
    loaded = true;
}

void SpawnSystem::readSettings(const DatabaseEntry& e)
{
    monsterEnchantmentNormalChance = e.getInt("MonsterEnchantmentNormalChance", 0);
    monsterEnchantmentMajorChance = e.getInt("MonsterEnchantmentMajorChance", 0);
    for (int r = 0; r < MonsterRarityCount; ++r) {
        // The rarity name sits in the middle of the key: a rarity named Rare would read
        // MonsterRareItemChance, MonsterRareMinItems and so on. Renaming a rarity therefore
        // changes which settings are found.
        const String name = "Monster" + monsterRarityNumToName(r);
        MonsterDropSettings& drop = monsterDrops[r];
        drop.itemChance = e.getFloat(name + "ItemChance", 0.0f);
        drop.minItems = e.getInt(name + "MinItems", 0);
        drop.maxItems = e.getInt(name + "MaxItems", 0);
        drop.increasedMagicChance = e.getInt(name + "IncreasedMagicChance", 0);
        levelIncrease[r] = e.getInt(name + "LevelIncrease", 0);
        effectModel[r] = e.getString(name + "EffectModel");
        minRarityLevel[r] = e.getInt(name + "MinLevel", 0);
    }
    for (int r = 0; r < ItemRarityCount; ++r) {
        const String name = "Item" + itemRarityNumToName(r, false);
        levelSpreadMult[r] = e.getFloat(name + "LevelSpreadMult", 0.0f);
        itemRarityChance[r] = e.getInt(name + "Chance", 0);
    }
    minLevelSpread = e.getInt("MinLevelSpread", 0);
    maxLevelSpread = e.getInt("MaxLevelSpread", 0);
    minSetItemLevelSpread = e.getInt("MinSetItemLevelSpread", 0);
    maxSetItemLevelSpread = e.getInt("MaxSetItemLevelSpread", 0);
    minItemDropLevelSpread = e.getInt("MinItemDropLevelSpread", 0);
    maxItemDropLevelSpread = e.getInt("MaxItemDropLevelSpread", 0);
    maxItemDropLevelAboveBase = e.getInt("MaxItemDropLevelAboveBase", 0);
    itemDropAboveBaseLevel = e.getFloat("ItemDropAboveBaseLevel", 0.0f);
    normalItemAboveLevelChance = e.getFloat("NormalItemAboveLevelChance", 0.0f);
    normalItemAboveLevelBonus = e.getInt("NormalItemAboveLevelBonus", 0);
    commonModifierAboveLevelChance = e.getFloat("CommonModifierAboveLevelChance", 0.0f);
    commonModifierAboveLevelBonus = e.getInt("CommonModifierAboveLevelBonus", 0);
    minModifierLevelSpread = e.getInt("MinModifierLevelSpread", 0);
    maxModifierLevelSpread = e.getInt("MaxModifierLevelSpread", 0);
    maxNormalItemLevel = e.getInt("MaxNormalItemLevel", 0);
    // Every spread divides by it: a missing or zero value would divide by
    // zero, so it counts as 1.
    if (maxNormalItemLevel < 1) {
        logError(formatString("SpawnSystem MaxNormalItemLevel is %d; counting it as 1\n", maxNormalItemLevel));
        maxNormalItemLevel = 1;
    }
    extraSetItemChance = e.getFloat("ExtraSetItemChance", 0.0f);
    minSpawnDistFromGates = e.getFloat("MinSpawnDistFromGates", 0.0f);
    minSpawnDistFromPlanets = e.getFloat("MinSpawnDistFromPlanets", 0.0f);
    secretMinLevel = e.getInt("SecretMinLevel", 0);
    technologyMinLevelBonus = e.getInt("TechnologyMinLevelBonus", 0);
    technologyMaxLevelBonus = e.getInt("TechnologyMaxLevelBonus", 0);
}

// Gives the part of the way from lo to hi that belongs to a level, rounded to the nearest whole
// number with halves going up. With lo 2, hi 10, level 25 and maxNormalItemLevel 100 it is 8 * 25
// / 100 = 2. Levels above maxNormalItemLevel are not capped and go past hi - lo.
int SpawnSystem::spreadAt(int level, int lo, int hi) const
{
    // The correction in readSettings holds only once that has run, so the divisor is checked here
    // as well.
    const int divisor = maxNormalItemLevel < 1 ? 1 : maxNormalItemLevel;
    return floorToInt(static_cast<float>(hi - lo) * static_cast<float>(level) / static_cast<float>(divisor) +
                      0.5f);
}

// The span above the item's own level grows from lo at level 0 to hi at maxNormalItemLevel. With
// the numbers used for spreadAt, an item of level 25 ends at 25 + 2 + 2 = 29.
int SpawnSystem::spreadMaxLevel(int itemLevel, int lo, int hi) const
{
    return itemLevel + lo + spreadAt(itemLevel, lo, hi);
}

// Rebuilds from nothing, so it can run again. The world modifier tables are emptied too and no
// pass below refills them; their enhancements have to be added again afterwards.
void SpawnSystem::buildTables()
{
    for (SpawnTable& table : tables)
        table.clear();
    // Derived tables hold copies of the old infos, so they go as well and are made anew on
    // request. Pointers from getDerivedSpawnTable do not outlive this.
    for (SpawnTable* table : derivedTables)
        delete table;
    derivedTables.clear();
    facts.clear();

    // Magic modifiers.
    for (DatabaseEntry* e = gDatabase->getFirstEntryOfType(DbTypeMagicModifier); e;
         e = gDatabase->getNextEntryOfType(e)) {
        const int itemLevel = e->getInt("ItemLevel", 0);
        // These limits cover the whole level range for modifiers available at all levels;
        // addSpawnInfo raises the 0 to 1.
        int minLevel = 0;
        int maxLevel = SpawnTable::maxLevel;
        if (!e->getBool("AvailableAtAllLevels")) {
            const int ownMin = e->getInt("MinLevel", 0);
            const int ownMax = e->getInt("MaxLevel", 0);
            // A level given in the entry wins over a derived one. The lower end falls back to
            // ItemLevel; the upper end falls back to the table's top with AvailableAtMaxLevel, and
            // otherwise to the spread.
            minLevel = ownMin >= 1 ? ownMin : itemLevel;
            if (ownMax >= 1)
                maxLevel = ownMax;
            else if (!e->getBool("AvailableAtMaxLevel"))
                maxLevel = spreadMaxLevel(itemLevel, minLevelSpread, maxLevelSpread);
        }
        tables[e->getBool("Prefix") ? SpawnPrefixModifiers : SpawnSuffixModifiers].addSpawnInfo(
            newInfo(e, e->getFloat("SpawnChance", 0.0f), minLevel, maxLevel));
    }

    // The rules' quality variants take part in the item pass.
    if (gGameRules)
        gGameRules->generateItemVariants();

    for (DatabaseEntry* e = gDatabase->getFirstEntryOfType(DbTypeItem); e; e = gDatabase->getNextEntryOfType(e)) {
        const float chance = e->getFloat("SpawnChance", 0.0f);
        // Written as a negated comparison so that a NaN chance is skipped too; it would otherwise
        // spoil the level sums of its table.
        if (!(chance > 0.0f) || e->getBool("NoDrop"))
            continue;
        const bool set = !e->getString("Set").empty();
        int minLevel = e->getInt("MinLevel", 0);
        int maxLevel = e->getInt("MaxLevel", 0);
        // The range is derived from ItemLevel only when neither limit is given. Set pieces use
        // their own pair of spreads.
        if (minLevel == 0 && maxLevel == 0) {
            const int itemLevel = e->getInt("ItemLevel", 0);
            minLevel = itemLevel;
            maxLevel = set ? spreadMaxLevel(itemLevel, minSetItemLevelSpread, maxSetItemLevelSpread)
                           : spreadMaxLevel(itemLevel, minLevelSpread, maxLevelSpread);
        }
        // For items this flag overrides even a MaxLevel given in the entry, unlike the modifier
        // pass, where an explicit MaxLevel wins.
        if (e->getBool("AvailableAtMaxLevel"))
            maxLevel = SpawnTable::maxLevel;
        // The first matching flag decides, so an item lands in exactly one table. A unique that
        // also belongs to a set goes to the uniques, though a derived range has already used the
        // set spreads.
        SpawnTableIndex table = SpawnNormalItems;
        if (e->getBool("Legendary"))
            table = SpawnLegendaryItems;
        else if (e->getBool("Artifact"))
            table = SpawnArtifactItems;
        else if (e->getBool("Unique"))
            table = SpawnUniqueItems;
        else if (set)
            table = SpawnSetItems;
        tables[table].addSpawnInfo(newInfo(e, chance, minLevel, maxLevel));
    }

    for (DatabaseEntry* e = gDatabase->getFirstEntryOfType(DbTypeMonsterEnhancement); e;
         e = gDatabase->getNextEntryOfType(e)) {
        // NpcOnly and PlanetOnly are tested before the tier, so such enhancements never show up in
        // the minor, normal or major tables.
        SpawnTableIndex table;
        if (e->getBool("NpcOnly"))
            table = SpawnNpcEnhancements;
        else if (e->getBool("PlanetOnly"))
            table = SpawnPlanetEnhancements;
        else
            table = enhancementTier(*e, SpawnMinorEnhancements, SpawnNormalEnhancements, SpawnMajorEnhancements);
        tables[table].addSpawnInfo(
            newInfo(e, e->getFloat("SpawnChance", 0.0f), e->getInt("MinLevel", 0), e->getInt("MaxLevel", 0)));
    }

    const std::pair<DatabaseEntryType, SpawnTableIndex> plainPasses[] = {{DbTypeTrap, SpawnTraps},
                                                                          {DbTypeSpecialRoom, SpawnSpecialRooms}};
    for (const auto& pass : plainPasses)
        for (DatabaseEntry* e = gDatabase->getFirstEntryOfType(pass.first); e; e = gDatabase->getNextEntryOfType(e))
            tables[pass.second].addSpawnInfo(newInfo(e, e->getFloat("SpawnChance", 0.0f), e->getInt("MinLevel", 0),
                                                     e->getInt("MaxLevel", 0)));
}

// Tables are cached by base alone: source counts only on the call that creates one, and later
// changes to source do not reach it. With create false, a base not seen before gives null. The
// returned table stays owned by this object.
SpawnTable* SpawnSystem::getDerivedSpawnTable(const DatabaseEntry* base, const SpawnTable& source, bool create)
{
    for (SpawnTable* table : derivedTables)
        if (table->getBase() == base)
            return table;
    if (!create)
        return nullptr;
    SpawnTable* table = new SpawnTable(base);
    for (const SpawnInfo* info : source.getInfos()) {
        if (!info->entry || !info->entry->isDerivedFrom(base))
            continue;
        // A copy is needed because both tables delete their infos; sharing the pointer would free
        // it twice.
        table->addSpawnInfo(new SpawnInfo(*info));
    }
    derivedTables.push_back(table);
    return table;
}

void SpawnSystem::addWorldModifierEnhancement(DatabaseEntry* entry, float mult, const WorldModifier* source)
{
    if (!entry)
        return;
    addWorldModifierChance(entry, entry->getFloat("SpawnChance", 0.0f) * mult, entry->getInt("MinLevel", 0),
                           entry->getInt("MaxLevel", 0), source);
}

void SpawnSystem::addWorldModifierChance(DatabaseEntry* entry, float chance, int minLevel, int maxLevel,
                                         const WorldModifier* source)
{
    if (!entry)
        return;
    SpawnInfo* info = newInfo(entry, chance, minLevel, maxLevel);
    // The source is the tag by which removeWorldModifierEnhancements later finds this info again.
    info->source = source;
    tables[enhancementTier(*entry, SpawnWorldMinorEnhancements, SpawnWorldNormalEnhancements,
                           SpawnWorldMajorEnhancements)]
        .addSpawnInfo(info);
}

void SpawnSystem::removeWorldModifierEnhancements(const WorldModifier* source)
{
    // Walks the enum from the minor to the major world table, so these values must stay next to
    // each other with no other table between them.
    for (int t = SpawnWorldMinorEnhancements; t <= SpawnWorldMajorEnhancements; ++t)
        tables[t].removeFromSource(source);
}

void SpawnSystem::clearWorldModifierEnhancements()
{
    for (int t = SpawnWorldMinorEnhancements; t <= SpawnWorldMajorEnhancements; ++t)
        tables[t].clear();
}

// Null means that no trap has weight at this level, so callers must test the result.
DatabaseEntry* SpawnSystem::pickTrapEntry(int level) const
{
    const SpawnInfo* info = tables[SpawnTraps].pickSpawnInfo(level);
    return info ? info->entry : nullptr;
}

DatabaseEntry* SpawnSystem::pickSpecialRoomEntry(int level) const
{
    const SpawnInfo* info = tables[SpawnSpecialRooms].pickSpawnInfo(level);
    return info ? info->entry : nullptr;
}

// Reads an entry once and answers from the cache afterwards; later changes to the entry stay
// unseen until buildTables empties it. A null entry gets the defaults and is cached like the
// others.
const SpawnSystem::DefinitionFacts& SpawnSystem::getFacts(const DatabaseEntry* entry)
{
    auto found = facts.find(entry);
    if (found != facts.end())
        return found->second;
    DefinitionFacts read;
    if (entry) {
        // -1 marks an entry that sets no MaxModifiers, which keeps it apart from an explicit 0.
        read.maxModifiers = entry->getInt("MaxModifiers", -1);
        read.canBeUsedForTech = entry->getBool("CanBeUsedForTech");
    }
    return facts.emplace(entry, read).first->second;
}
