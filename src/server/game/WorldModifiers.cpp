/*
 * Keeps one world's list of modifiers, from choosing them to applying, undoing, querying and
 * saving them. Selection fills the list from the world's own names or from weighted draws;
 * activation pushes a modifier's effects into the quest, spawn, level and price targets, and
 * deactivation reverses them from the same fields. A modifier's address tags the enhancement
 * chances and quest spawns it adds, so taking one away means deactivating it before deleting it.
 * Two arrays share one index: an owning one, and a view of raw pointers that queries,
 * compatibility tests and saving walk. Selecting and reading a save change the list alone, without
 * effects.
 */
#include "server/game/WorldModifiers.h"

#include <cmath>

#include "assets/Database.h"
#include "core/LogSystem.h"
#include "core/PackedData.h"
#include "core/RandomGenerator.h"
#include "core/UserVarSystem.h"
#include "rules/GameRules.h"
#include "rules/MonsterArchetype.h"
#include "server/game/SpawnSystem.h"
#include "shared/Level.h"
#include "shared/World.h"

namespace {

// A selection never draws more often than this per world and per level, so
// a pool of incompatible candidates ends it.
const int maxSelectionDraws = 100;
// Save lists carry level indices from this version on.
const int firstVersionWithLevelIndex = 125;
// Both overloads of addDebugWorldModifiers use this prefix: one to collect the user variables, the
// other to cut it off and get the entry name.
const char* const debugPrefix = "WorldModifier_";

// Records and weights are parallel arrays, and total is the sum of the weights, so a draw in that
// range can be mapped to an index by adding the weights up.
struct Candidates {
    Array<const WorldModifier*> records;
    Array<float> weights;
    float total = 0.0f;
};

// Entries drawable for a world or for a level, in database order. A weight
// that is not a positive finite number never wins a draw.
Candidates gatherCandidates(bool forLevel)
{
    Candidates out;
    if (!gGameRules)
        return out;
    for (const WorldModifier* record : gGameRules->worldModifiers) {
        if (!record || !(forLevel ? record->forLevel : record->forWorld))
            continue;
        // A NaN fails the comparison and an infinity fails isfinite; both become 0. One bad value
        // in the data therefore cannot spoil total for the other candidates.
        float weight =
            record->spawnChance > 0.0f && std::isfinite(record->spawnChance) ? record->spawnChance : 0.0f;
        out.records.push_back(record);
        out.weights.push_back(weight);
        out.total += weight;
    }
    return out;
}

// One weighted draw; null when it lands on nothing.
std::unique_ptr<WorldModifier> drawCandidate(const Candidates& candidates)
{
    // The winner is the first record whose running sum passes r. With weights 2, 0 and 3 the total
    // is 5: r = 1.5 picks the first, and r = 2.5 passes over the first two (sum 2 both times) and
    // picks the third at sum 5. The strict comparison keeps a zero weight from winning, as it does
    // not raise the sum.
    float r = randomFloat(candidates.total, 0);
    float sum = 0.0f;
    for (size_t i = 0; i < candidates.records.size(); ++i) {
        sum += candidates.weights[i];
        if (sum > r)
            return WorldModifier::create(candidates.records[i]->getDatabaseEntry());
    }
    return nullptr;
}

// Any entry of that name (enhancements and level objects may be of several
// types).
DatabaseEntry* findAnyEntry(const String& name)
{
    return gDatabase && !name.empty() ? gDatabase->findEntry(name) : nullptr;
}

// The comparison ignores case, and text other than the two known kinds, the empty string included,
// lands in Other.
EnhancementList enhancementListOf(const DatabaseEntry* entry)
{
    String kind = entry->getString("EnhancementType");
    if (kind.compareNoCase("Minor") == 0)
        return EnhancementList::Minor;
    if (kind.compareNoCase("Major") == 0)
        return EnhancementList::Major;
    return EnhancementList::Other;
}

} // namespace

// ---- Enhancement recorder ----

void EnhancementChanceRecorder::addEnhancement(const EnhancementChance& chance)
{
    // A chance without an entry is dropped before it reaches either the record or the spawn
    // system, so the two stay in step.
    if (!chance.entry)
        return;
    chances.push_back(chance);
    if (gSpawnSystem)
        gSpawnSystem->addWorldModifierChance(chance.entry, chance.chance, chance.minLevel, chance.maxLevel,
                                             chance.source);
}

// Removes by the source's address alone, which is why the pointer given here must be the one that
// was stored with the chances.
void EnhancementChanceRecorder::removeEnhancements(const WorldModifier* source)
{
    // Walking backwards means an erase shifts only elements already visited. If indices 1 and 2
    // both match, 2 goes first and 1 is still in its place. The decrement sits in the condition
    // because the index is unsigned: the loop ends after 0, and an empty list never enters it.
    for (size_t i = chances.size(); i-- > 0;)
        if (chances[i].source == source)
            chances.erase(chances.begin() + static_cast<long>(i));
    if (gSpawnSystem)
        gSpawnSystem->removeWorldModifierEnhancements(source);
}

void EnhancementChanceRecorder::clear()
{
    chances.clear();
    if (gSpawnSystem)
        gSpawnSystem->clearWorldModifierEnhancements();
}

// Adds up across sources: if two modifiers gave the same entry 0.5 and 0.25 in one list, the
// result is 0.75. An entry nobody added gives 0.
float EnhancementChanceRecorder::getChance(const DatabaseEntry* entry, EnhancementList list) const
{
    float sum = 0.0f;
    for (const EnhancementChance& chance : chances)
        if (chance.entry == entry && chance.list == list)
            sum += chance.chance;
    return sum;
}

// ---- The list ----

WorldModifier* WorldModifiers::get(int index) const
{
    // An index outside the list, negative ones included, gives null instead of reading past the
    // array.
    return index < 0 || index >= count() ? nullptr : view[static_cast<size_t>(index)];
}

// The view is emptied first, so it never holds pointers to modifiers that are already deleted.
void WorldModifiers::clear()
{
    view.clear();
    owned.clear();
}

// A null modifier adds to neither array; that keeps the indices of owned and view equal and lets
// callers pass the result of create straight in. The raw pointer stays valid while the list grows,
// because growth moves the unique_ptr and not the modifier.
WorldModifier* WorldModifiers::append(std::unique_ptr<WorldModifier> modifier)
{
    if (!modifier)
        return nullptr;
    WorldModifier* raw = modifier.get();
    owned.push_back(std::move(modifier));
    view.push_back(raw);
    return raw;
}

// Drops the same index from both arrays, or they would no longer be parallel. Deletion happens at
// the second erase, and effects still in force are not taken back here.
void WorldModifiers::eraseAt(int index)
{
    if (index < 0 || index >= count())
        return;
    view.erase(view.begin() + index);
    owned.erase(owned.begin() + index);
}

// ---- Selection ----

void WorldModifiers::selectWorldModifiers(const World& world, int level)
{
    clear();
    Array<String> names;
    world.getModifiers(names);
    // Names given by the world replace the random choice completely. A name for which create
    // yields nothing is passed over by append, and the early return holds even if none of them
    // could be created.
    if (!names.empty()) {
        for (const String& name : names)
            append(WorldModifier::create(WorldModifier::findEntry(name)));
        return;
    }
    if (!gGameRules)
        return;
    // No more than maxSelectionDraws can be picked: bounding the tuning
    // values keeps the range draw from overflowing on hostile data.
    auto bounded = [](int value) {
        return value < 0 ? 0 : value > maxSelectionDraws ? maxSelectionDraws : value;
    };
    int least = bounded(gGameRules->minWorldModifiers);
    int most = bounded(gGameRules->maxWorldModifiers);
    // The minimum wins over a smaller maximum: 5 and 2 give a range of 5 to 5, while -3 and 250
    // are first bounded to 0 and 100.
    if (most < least)
        most = least;
    int n = randomIntRange(least, most, 0);
    if (n <= 0)
        return;
    Candidates candidates = gatherCandidates(false);
    // Without a positive weight no draw could pick anything, so the loop is not started. The
    // negated test also stops on NaN.
    if (!(candidates.total > 0.0f))
        return;
    // n is the number still to pick. A failed or incompatible draw uses up a try but leaves n
    // alone, so the draw limit ends the loop when nothing fits.
    for (int draws = 0; n > 0 && draws < maxSelectionDraws; ++draws) {
        std::unique_ptr<WorldModifier> modifier = drawCandidate(candidates);
        if (!modifier || !WorldModifier::isCompatible(*modifier, view, level))
            continue;
        // One is spent for the pick itself, and the modifier's own change is added. With n = 2, a
        // modifier with change 0 leaves 1 to pick, one with change 1 leaves 2, and one with change
        // -1 leaves 0 and ends the selection.
        n += modifier->modifierCountChange - 1;
        append(std::move(modifier));
    }
}

// Adds to the list without clearing it, so the modifiers chosen for the whole world and for
// earlier levels take part in the compatibility test.
void WorldModifiers::selectLevelModifiers(const World& world, int level)
{
    if (!gGameRules)
        return;
    Candidates candidates = gatherCandidates(true);
    if (candidates.records.empty() || !(candidates.total > 0.0f))
        return;
    const float chance = gGameRules->levelModifierChance;
    for (int i = 0; i < world.getNumLevels(); ++i) {
        if (world.isSecretLevel(i))
            continue;
        // With a chance of 0 or less the first test already skips the level, and no random number
        // is taken from the stream for it.
        if (!(chance > 0.0f) || !(chance > randomFloat(1.0f, 0)))
            continue;
        // Each chosen level starts with one pick of its own. The count follows the same rule as
        // for the world: a modifier with change 2 takes it from 1 to 2.
        int m = 1;
        for (int draws = 0; m > 0 && draws < maxSelectionDraws; ++draws) {
            std::unique_ptr<WorldModifier> modifier = drawCandidate(candidates);
            if (!modifier)
                continue;
            // Set before the test, so isCompatible gets the modifier with the level it would have
            // in the list.
            modifier->levelIndex = i;
            if (!WorldModifier::isCompatible(*modifier, view, level))
                continue;
            m += modifier->modifierCountChange - 1;
            append(std::move(modifier));
        }
    }
}

// The order is fixed: selectWorldModifiers clears the list first and would wipe out level
// modifiers chosen before it.
void WorldModifiers::selectModifiers(const World& world, int level)
{
    selectWorldModifiers(world, level);
    selectLevelModifiers(world, level);
}

// ---- Running world ----

void WorldModifiers::activate(WorldModifier& modifier)
{
    // The chance arrays are read with the index of the type arrays, so each must be at least as
    // long as its partner. The same holds for the enhancement, archetype and object factors below.
    if (ModifierQuestEffects* quests = targets.quests) {
        for (size_t i = 0; i < modifier.questTypes.size(); ++i)
            quests->addQuestCandidate(modifier.questTypes[i], modifier.questExtraChances[i]);
        for (size_t i = 0; i < modifier.eventTypes.size(); ++i)
            quests->addEventCandidate(modifier.eventTypes[i], modifier.eventExtraChances[i]);
    }
    if (ModifierSpawnEffects* spawns = targets.spawns) {
        for (size_t i = 0; i < modifier.enhancementTypes.size(); ++i) {
            DatabaseEntry* entry = findAnyEntry(modifier.enhancementTypes[i]);
            if (!entry)
                continue;
            EnhancementChance chance;
            chance.entry = entry;
            // The factor scales the entry's own chance: 0.5 with a factor of 3 gives 1.5. An entry
            // without the key gives 0.
            chance.chance = entry->getFloat("SpawnChance", 0.0f) * modifier.enhancementChanceFactors[i];
            chance.minLevel = entry->getInt("MinLevel", 0);
            chance.maxLevel = entry->getInt("MaxLevel", 0);
            chance.list = enhancementListOf(entry);
            chance.source = &modifier;
            spawns->addEnhancement(chance);
        }
    }
    if (World* world = targets.world) {
        if (!modifier.monsterArchetypes.empty() || !modifier.objectTypes.empty()) {
            for (int index = 0; index < world->getNumLevels(); ++index) {
                // actsOn decides which levels are touched. It has to give the same answer in
                // deactivate, so levelIndex must not change while the modifier is active.
                Level* level = modifier.actsOn(index) ? world->getLevel(index) : nullptr;
                if (!level)
                    continue;
                for (size_t i = 0; i < modifier.monsterArchetypes.size(); ++i) {
                    const MonsterArchetype* archetype =
                        gGameRules
                            ? gGameRules->findMonsterArchetypeByArchetypeName(modifier.monsterArchetypes[i])
                            : nullptr;
                    if (archetype)
                        level->addQuestSpawnsOfArchetype(archetype, modifier.monsterChanceFactors[i],
                                                         &modifier);
                }
                for (size_t i = 0; i < modifier.objectTypes.size(); ++i) {
                    const float factor = modifier.objectChanceFactors[i];
                    // Zero counts as no change and not as a chance of nothing. deactivate divides
                    // by the factor and skips the same value.
                    if (factor == 0.0f)
                        continue;
                    if (const DatabaseEntry* entry = findAnyEntry(modifier.objectTypes[i]))
                        level->scaleSpawnChances(entry, factor);
                }
            }
        }
    }
    // Factors of several modifiers multiply: 1.5 and 2 turn a food price factor of 1 into 3.
    // Dividing by 1.5 later leaves the 2 of the other one, whatever the order of removal.
    if (PriceFactors* prices = targets.prices) {
        if (modifier.foodPriceFactor != 0.0f)
            prices->food *= modifier.foodPriceFactor;
        if (modifier.drinkPriceFactor != 0.0f)
            prices->drink *= modifier.drinkPriceFactor;
        if (modifier.itemPriceFactor != 0.0f)
            prices->item *= modifier.itemPriceFactor;
    }
}

// Works on the targets set at the time of the call, so these must still be the ones activate used.
// It neither checks that the modifier was active nor removes it from the list; a second call would
// divide the prices again.
void WorldModifiers::deactivate(WorldModifier& modifier)
{
    if (ModifierQuestEffects* quests = targets.quests) {
        for (size_t i = 0; i < modifier.questTypes.size(); ++i)
            quests->removeQuestCandidate(modifier.questTypes[i], modifier.questExtraChances[i]);
        for (size_t i = 0; i < modifier.eventTypes.size(); ++i)
            quests->removeEventCandidate(modifier.eventTypes[i], modifier.eventExtraChances[i]);
    }
    // The spawn system knows which chances came from this modifier.
    if (ModifierSpawnEffects* spawns = targets.spawns)
        spawns->removeEnhancements(&modifier);
    if (World* world = targets.world) {
        if (!modifier.monsterArchetypes.empty() || !modifier.objectTypes.empty()) {
            for (int index = 0; index < world->getNumLevels(); ++index) {
                Level* level = modifier.actsOn(index) ? world->getLevel(index) : nullptr;
                if (!level)
                    continue;
                // One call by source covers all archetypes of this modifier, so there is no loop
                // over them as in activate.
                if (!modifier.monsterArchetypes.empty())
                    level->removeQuestSpawns(&modifier);
                for (size_t i = 0; i < modifier.objectTypes.size(); ++i) {
                    const float factor = modifier.objectChanceFactors[i];
                    if (factor == 0.0f)
                        continue;
                    // Undoes the scaling with the reciprocal: a factor of 4 is taken back with
                    // 0.25.
                    if (const DatabaseEntry* entry = findAnyEntry(modifier.objectTypes[i]))
                        level->scaleSpawnChances(entry, 1.0f / factor);
                }
            }
        }
    }
    if (PriceFactors* prices = targets.prices) {
        if (modifier.foodPriceFactor != 0.0f)
            prices->food /= modifier.foodPriceFactor;
        if (modifier.drinkPriceFactor != 0.0f)
            prices->drink /= modifier.drinkPriceFactor;
        if (modifier.itemPriceFactor != 0.0f)
            prices->item /= modifier.itemPriceFactor;
    }
}

// Keeps no record of what is already active. Calling it twice, or after addWorldModifier, applies
// those effects a second time.
void WorldModifiers::activateAll()
{
    for (WorldModifier* modifier : view)
        activate(*modifier);
}

WorldModifier* WorldModifiers::addWorldModifier(const String& name)
{
    std::unique_ptr<WorldModifier> modifier = WorldModifier::create(WorldModifier::findEntry(name));
    if (!modifier)
        return nullptr;
    // Activation comes before the move into the list. The source pointer it hands out stays right,
    // since moving a unique_ptr does not move the object.
    activate(*modifier);
    return append(std::move(modifier));
}

bool WorldModifiers::removeWorldModifier(const String& name)
{
    const DatabaseEntry* entry = WorldModifier::findEntry(name);
    if (!entry)
        return false;
    for (int i = 0; i < count(); ++i) {
        // Matches by entry and not by text, and stops at the first hit. If the same modifier was
        // added twice, the second stays active.
        if (view[static_cast<size_t>(i)]->getDatabaseEntry() != entry)
            continue;
        // Must come before eraseAt, which deletes the modifier whose address and factor arrays are
        // needed to undo its effects.
        deactivate(*view[static_cast<size_t>(i)]);
        eraseAt(i);
        return true;
    }
    return false;
}

void WorldModifiers::addDebugWorldModifiers(const Array<String>& variableNames)
{
    const String prefix(debugPrefix);
    for (const String& variable : variableNames)
        if (variable.size() > prefix.size() &&
            String(variable.substr(0, prefix.size())).compareNoCase(prefix) == 0)
            addWorldModifier(variable.substr(prefix.size()));
}

void WorldModifiers::addDebugWorldModifiers()
{
    if (!gUserVarSystem)
        return;
    std::vector<UserVar*> variables;
    gUserVarSystem->collectByPrefix(debugPrefix, variables);
    Array<String> names;
    for (const UserVar* variable : variables)
        if (variable && variable->getBool())
            names.push_back(variable->getName());
    addDebugWorldModifiers(names);
}

bool WorldModifiers::canAdd(const String& name, int level) const
{
    return WorldModifier::canAdd(name, view, level);
}

// ---- Queries ----

float WorldModifiers::modifyNumber(ModifiedNumberType type, int level, float value) const
{
    // The modifiers work one after another on this method's own copy of value, so the caller's
    // number is untouched and an empty list returns it as given.
    for (const WorldModifier* modifier : view)
        modifier->modifyNumber(type, level, value);
    return value;
}

float WorldModifiers::modifyAmbientObjectChance(const DatabaseEntry* entry, int level, float chance) const
{
    for (const WorldModifier* modifier : view)
        modifier->modifyAmbientObjectChance(entry, level, chance);
    return chance;
}

float WorldModifiers::modifyActivityChance(const DatabaseEntry* activity, int level, float chance) const
{
    for (const WorldModifier* modifier : view)
        modifier->modifyActivityChance(activity, level, chance);
    return chance;
}

bool WorldModifiers::isNpcTypeDisallowedOnStart(NpcType type) const
{
    // One objecting modifier is enough; an empty list disallows nothing.
    for (const WorldModifier* modifier : view)
        if (modifier->isNpcTypeDisallowedOnStart(type))
            return true;
    return false;
}

bool WorldModifiers::preventsHighStressQuests() const
{
    for (const WorldModifier* modifier : view)
        if (modifier->preventsHighStressQuests)
            return true;
    return false;
}

// ---- Save list ----

void WorldModifiers::write(PackedData& data) const
{
    // The layout is a 32-bit count, then for each modifier its name and a 32-bit level index. read
    // takes the fields in this order, so a change here needs a new version test there. Activation
    // state is not stored.
    data.writeInt(count(), 32);
    for (const WorldModifier* modifier : view) {
        data.writeString(modifier->getName());
        data.writeInt(modifier->levelIndex, 32);
    }
}

bool WorldModifiers::read(PackedData& data, int version, const World* world)
{
    // Emptied before the first test, so a failed read leaves no modifiers of the previous world
    // behind.
    clear();
    const int stored = data.readInt(32);
    // Every modifier takes at least its name's end byte: a count the data
    // left cannot hold is a damaged save, not a reason to loop.
    if (data.hasFailed() || stored < 0 || static_cast<uint32_t>(stored) > data.getRemainingBits() / 8) {
        logDeveloper(formatString("World modifier list damaged: count %d\n", stored));
        data.markFailed();
        return false;
    }
    for (int i = 0; i < stored; ++i) {
        String name = data.readString();
        // Read before the name is looked up: a modifier that is skipped must still use up its
        // level index, or the next name would start in the wrong place. Older saves hold no index,
        // so nothing is read for them.
        int levelIndex = version >= firstVersionWithLevelIndex ? data.readInt(32) : -1;
        if (data.hasFailed()) {
            logDeveloper("World modifier list damaged: it ends early\n");
            clear();
            return false;
        }
        std::unique_ptr<WorldModifier> modifier = WorldModifier::create(WorldModifier::findEntry(name));
        if (!modifier)
            continue;
        // In a world of 5 levels, -1 and 0 to 4 are kept, while 5 and -2 are dropped. Dropping one
        // modifier does not fail the read, as its data was complete.
        const bool known =
            levelIndex == -1 || (levelIndex >= 0 && (!world || levelIndex < world->getNumLevels()));
        if (!known) {
            logError(formatString("World modifier %s dropped: level %d does not exist\n", name.c_str(),
                                  levelIndex));
            continue;
        }
        modifier->levelIndex = levelIndex;
        append(std::move(modifier));
    }
    return true;
}
