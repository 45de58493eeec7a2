// The spawn system's rolls: item rarity with magic find, the level around a
// base level, magic modifiers of a new item, monster enhancements and the
// variant scans. Every draw is on stream 0.
#include <algorithm>
#include <cmath>

#include "assets/Database.h"
#include "core/RandomGenerator.h"
#include "rules/GameRules.h"
#include "rules/MonsterArchetype.h"
#include "server/creatures/Actor.h"
#include "server/game/SpawnSystem.h"
#include "shared/Level.h"
#include "shared/World.h"
#include "shared/items/ItemBase.h"

namespace {

// Makes the random choices behind new items and monster enhancements. rollItemRarity climbs
// through the chances that getItemRarityChances fills in, and addRandomModifiers calls
// pickMagicModifier, which rolls a level of its own, until the item has its count. Enhancements
// first settle on a table by what the creature is, then pick from it by level. The variant scans
// draw nothing and simply walk a table. Since the draws share one stream, adding, dropping or
// reordering one changes the results that follow.
const int SpawnStream = 0;

int clampInt(int value, int low, int high)
{
    return value < low ? low : (value > high ? high : value);
}

DatabaseEntry* entryOf(const SpawnInfo* info)
{
    return info ? info->entry : nullptr;
}

} // namespace

// Magic find is a percentage on top of 1, so 100 doubles. It is spent on the first step, and only
// what exceeds the cap moves on. With chances of 50 and 20, doubling gives 100, capped at 75; the
// remaining factor of 100/75 lifts the 20 to about 26.7, and later steps stay as they are.
void SpawnSystem::getItemRarityChances(int magicFind, float out[ItemRarityCount]) const
{
    float m = static_cast<float>(magicFind) * 0.01f + 1.0f;
    out[0] = 0.0f;
    for (int i = 1; i < ItemRarityCount; ++i) {
        const float c = static_cast<float>(itemRarityChance[i]);
        float v;
        if (m > 1.0f) {
            // What the step cannot take carries on to the next one.
            const float cap = std::max(c, 75.0f);
            v = c * m;
            m = 1.0f;
            if (v > cap) {
                m = v / cap;
                v = cap;
            }
        } else if (i == 1) {
            v = c * m;
            m = 1.0f;
        } else {
            v = c;
        }
        out[i] = v;
    }
}

int SpawnSystem::rollItemRarity(int magicFind, int startRarity, int maxRarity) const
{
    float chances[ItemRarityCount];
    getItemRarityChances(magicFind, chances);
    int r = clampInt(startRarity, 0, ItemRarityCount - 1);
    const int top = std::min(maxRarity, ItemRarityCount - 1);
    // Each rarity must be won in turn, and the first miss ends the climb. With chances of 75 and
    // 20, two steps up succeed in 15 percent of rolls. A start at or above the maximum is returned
    // without a draw.
    while (r + 1 <= top) {
        const float x = randomFloat(100.0f, SpawnStream);
        if (chances[r + 1] > x)
            ++r;
        else
            break;
    }
    return r;
}

int SpawnSystem::rollItemLevel(int baseLevel, int minSpread, int maxSpread, int rarity, float aboveChance,
                               int aboveBonus, bool forModifier) const
{
    if (rarity == ItemRarityNormal) {
        aboveChance += normalItemAboveLevelChance;
        aboveBonus += normalItemAboveLevelBonus;
    }
    if (forModifier && (rarity == ItemRarityCommon || rarity == ItemRarityUncommon)) {
        aboveChance += commonModifierAboveLevelChance;
        aboveBonus += commonModifierAboveLevelBonus;
    }
    const int n = randomInt(100, SpawnStream);
    int lo;
    int hi;
    // Either the level lies above the base or it lies at or below it; the two ranges never mix. An
    // above-bonus of 0 still gives base + 1, because the upper end is later raised to the lower
    // one.
    if (aboveChance > static_cast<float>(n)) {
        lo = baseLevel + 1;
        hi = baseLevel + aboveBonus;
    } else {
        // The spread always starts from minLevelSpread; the pair sets how it
        // grows with the level.
        const int spread = minLevelSpread + spreadAt(baseLevel, minSpread, maxSpread);
        const float mult = rarity >= 0 && rarity < ItemRarityCount ? levelSpreadMult[rarity] : 0.0f;
        // For base 20, a spread of 6 and a multiplier of 0.5 the range is 17 to 20. A rarity
        // outside the table has multiplier 0 and gives the base itself.
        lo = baseLevel - static_cast<int>(std::floor(static_cast<float>(spread) * mult));
        hi = baseLevel;
    }
    // The lower end is clamped first because it then bounds the upper one, so the range cannot
    // turn over and stays within 1 and maxItemLevel.
    lo = clampInt(lo, 1, maxItemLevel);
    hi = clampInt(hi, lo, maxItemLevel);
    return randomIntRange(lo, hi, SpawnStream);
}

DatabaseEntry* SpawnSystem::pickMagicModifier(const ItemBase* item, int level, int rarity) const
{
    const int modifierLevel = rollItemLevel(level, minModifierLevelSpread, maxModifierLevelSpread, rarity,
                                            itemDropAboveBaseLevel, maxItemDropLevelAboveBase, true);
    const SpawnTable* table = nullptr;
    // An item with modifiers on one side only gets the other side next. With both, neither or no
    // item, an even toss decides, and only then is the extra draw made.
    if (item && gGameRules && gGameRules->usingItemPrefixSuffix) {
        if (item->prefixCount > 0 && item->suffixCount == 0)
            table = &tables[SpawnSuffixModifiers];
        else if (item->suffixCount > 0 && item->prefixCount == 0)
            table = &tables[SpawnPrefixModifiers];
    }
    if (!table) {
        int toss = static_cast<int>(randomFloat(1.0f, SpawnStream) * 100.0f);
        if (toss >= 100)
            toss = 99;
        table = toss < 50 ? &tables[SpawnSuffixModifiers] : &tables[SpawnPrefixModifiers];
    }
    return entryOf(table->pickSpawnInfo(modifierLevel));
}

// Returns true only if the full count was placed; callers delete the item otherwise. A count of 0
// succeeds at once.
bool SpawnSystem::addRandomModifiers(ItemBase& item, int rarity, int level)
{
    int n = gGameRules && rarity >= 0 && rarity < ItemRarityCount ? gGameRules->itemRandomMagicModifiers[rarity]
                                                                   : 0;
    if (item.alwaysMagic && n <= 0 && rarity <= ItemRarityVeryRare)
        n = 1;
    // Only a limit the definition states counts: the key is absent on most.
    const int limit = getFacts(item.entry).maxModifiers;
    // Applied after the always-magic minimum, so a stated limit of 0 wins over it.
    if (limit >= 0)
        n = std::min(n, limit);
    int added = 0;
    if (n > 0) {
        // The modifier required at this level takes one of the places and does not add to them.
        DatabaseEntry* required = item.getRequiredModifierForLevel(level);
        if (required && item.addModifier(required, -1.0f, false))
            added = 1;
    }
    // Modifiers can be missing or refused, so each wanted one allows ten tries: a count of 2 ends
    // after at most 20.
    for (int attempt = 0; attempt < 10 * n && added < n; ++attempt) {
        DatabaseEntry* modifier = pickMagicModifier(&item, level, rarity);
        if (modifier && item.addModifier(modifier, -1.0f, false))
            ++added;
    }
    return added == n;
}

// Planets and npc actors leave early with their own tables, so the monster rarity matters only for
// the rest.
DatabaseEntry* SpawnSystem::pickEnhancement(int monsterRarity, Entity* sentient, int level, int levelIndex) const
{
    const int at = clampInt(level, 1, SpawnTable::maxLevel);
    if (sentient && sentient->isPlanet()) {
        Level* place = gWorld ? gWorld->getLevel(levelIndex) : nullptr;
        // The level's own choice for its planet comes first; the general planet table is used when
        // there is no level or it offers none.
        if (DatabaseEntry* chosen = place ? place->pickPlanetEnhancement() : nullptr)
            return chosen;
        return entryOf(tables[SpawnPlanetEnhancements].pickSpawnInfo(at));
    }
    if (const Actor* actor = dynamic_cast<const Actor*>(sentient)) {
        if (actor->archetype && actor->archetype->npc)
            return entryOf(tables[SpawnNpcEnhancements].pickSpawnInfo(at));
    }
    SpawnTableIndex fixed = SpawnMinorEnhancements;
    SpawnTableIndex world = SpawnWorldMinorEnhancements;
    // Common and uncommon monsters take the minor tables without a draw. For the others, a first
    // draw below monsterEnchantmentNormalChance also leaves the minor pair.
    if (monsterRarity != MonsterRarityCommon && monsterRarity != MonsterRarityUncommon &&
        randomInt(100, SpawnStream) >= monsterEnchantmentNormalChance) {
        if (randomInt(100, SpawnStream) < monsterEnchantmentMajorChance) {
            fixed = SpawnNormalEnhancements;
            world = SpawnWorldNormalEnhancements;
        } else {
            fixed = SpawnMajorEnhancements;
            world = SpawnWorldMajorEnhancements;
        }
    }
    const float w1 = tables[fixed].getLevelWeight(at);
    const float w2 = tables[world].getLevelWeight(at);
    // One draw over both weights shares the choice between the tables: weights of 30 and 10 choose
    // the fixed table three times in four.
    const float x = randomFloat(w1 + w2, SpawnStream);
    return entryOf((w1 > x ? tables[fixed] : tables[world]).pickSpawnInfo(at));
}

DatabaseEntry* SpawnSystem::pickEnhancementFor(int monsterRarity, Entity* sentient, int levelIndex) const
{
    return pickEnhancement(monsterRarity, sentient, sentient ? sentient->getStat(StatLevel) : 1, levelIndex);
}

// Finds the nearest step up: with minimum levels 5, 12 and 20, level 10 gives 12. On a tie the
// earlier info stays.
DatabaseEntry* SpawnSystem::findNextVariant(const SpawnTable& table, int level, const DatabaseEntry* base,
                                            const Array<DatabaseEntry*>& excluded)
{
    const SpawnInfo* best = nullptr;
    for (const SpawnInfo* info : table.getInfos()) {
        if (!info->entry || !info->entry->isDerivedFrom(base) || info->minLevel < level)
            continue;
        if (std::find(excluded.begin(), excluded.end(), info->entry) != excluded.end())
            continue;
        if (!best || info->minLevel < best->minLevel)
            best = info;
    }
    return entryOf(best);
}

// Looks down where findNextVariant looks up: with minimum levels 5, 12 and 20, level 10 gives 5.
// It gives null if all variants start above the level.
DatabaseEntry* SpawnSystem::findBestVariant(const SpawnTable& table, int level, const DatabaseEntry* base)
{
    const SpawnInfo* best = nullptr;
    for (const SpawnInfo* info : table.getInfos()) {
        if (!info->entry || !info->entry->isDerivedFrom(base) || info->minLevel > level)
            continue;
        if (!best || info->minLevel > best->minLevel)
            best = info;
    }
    return entryOf(best);
}

// Searches only the modifier's own side, so a prefix is never upgraded to a suffix.
DatabaseEntry* SpawnSystem::findUpgradeModifier(int level, DatabaseEntry* modifier) const
{
    if (!modifier)
        return nullptr;
    const SpawnTable& table = tables[modifier->getBool("Prefix") ? SpawnPrefixModifiers : SpawnSuffixModifiers];
    return findNextVariant(table, level, modifier, Array<DatabaseEntry*>());
}
