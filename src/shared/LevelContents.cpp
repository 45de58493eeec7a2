// Level contents: spawn tables, monster types, quest spawns, places and the
// display name. None of it needs the level laid out, except that random
// places prefer connected block slots once it is.
#include "shared/LevelContents.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "assets/Database.h"
#include "assets/EntryFields.h"
#include "assets/LocalizationSystem.h"
#include "assets/NameGeneratorSystem.h"
#include "core/LogSystem.h"
#include "core/MathUtil.h"
#include "core/RandomGenerator.h"
#include "rules/GameRules.h"
#include "rules/MonsterArchetype.h"
#include "rules/MonsterType.h"
#include "shared/Area.h"
#include "shared/Level.h"

namespace {

// Draws are split over streams so that placing things does not shift the picks of contents. Within
// one stream the order of calls matters: an added or dropped draw changes the later results.
// Stream 2 belongs to the block layout.
const int contentStream = 0;
const int placeStream = 1;

DatabaseEntry* findAnyEntry(const String& name)
{
    return gDatabase && !name.empty() ? gDatabase->findEntry(name) : nullptr;
}

// The list owns its records but not the database entries they point to. The total is reset with
// them, since it must equal the sum of the chances.
void clearSpawnList(SpawnList& list)
{
    list.records.deleteMembers();
    list.records.clear();
    list.totalChance = 0.0f;
}

// Rebuilds a table from the names listed under key. Without an area entry the table ends up empty.
// Names that have no entry, or whose MinLevel is above monsterLevel, are left out: MinLevel 5 is
// skipped at level 4 and taken at level 5.
void fillSpawnList(SpawnList& list, const DatabaseEntry* areaEntry, const char* key, bool ownFirst,
                   int monsterLevel)
{
    clearSpawnList(list);
    if (!areaEntry)
        return;
    Array<String> names;
    areaEntry->getStringList(key, names, true, ownFirst);
    for (const String& name : names) {
        DatabaseEntry* spawnEntry = findAnyEntry(name);
        if (!spawnEntry || spawnEntry->getInt("MinLevel", 0) > monsterLevel)
            continue;
        SimpleSpawnInfo* info = new SimpleSpawnInfo;
        // An entry without a SpawnChance is listed with chance 0, so it is never picked, and
        // scaling cannot raise it either.
        info->chance = spawnEntry->getFloat("SpawnChance", 0.0f);
        info->entry = spawnEntry;
        list.records.push_back(info);
        list.totalChance += info->chance;
    }
}

// Without rules both sizes are 0, and insideGrid then rejects each position.
float levelWidth()
{
    return gGameRules ? gGameRules->levelWidth : 0.0f;
}

float levelHeight()
{
    return gGameRules ? gGameRules->levelHeight : 0.0f;
}

Vector2 levelCentre()
{
    return Vector2(levelWidth() * 0.5f, levelHeight() * 0.5f);
}

bool insideGrid(const Position& position, int levelIndex)
{
    // The lower bounds belong to the level and the upper ones do not, so x equal to the level's
    // width is already outside.
    return position.level == levelIndex && position.x >= 0.0f && position.y >= 0.0f &&
           position.x < levelWidth() && position.y < levelHeight();
}

// A star system reaches out to the rules' out-of-level distance (past its
// tiles, into open space); any other level is its tile grid.
bool liesInLevel(const Position& position, int levelIndex)
{
    if (gGameRules && gGameRules->outOfLevelDistance > 0.0f)
        return position.level == levelIndex && !gGameRules->isOutOfLevel(position);
    return insideGrid(position, levelIndex);
}

} // namespace

// ---- Spawn tables ----

int pickWeightedAt(const Array<float>& weights, float r)
{
    // Walks the running sum until it passes r. Weights 2, 0, 3 give index 0 for r = 1.9 and index
    // 2 for r = 2, where the sums are 2, 2 and 5. The strict comparison keeps a zero weight from
    // being picked. The result is -1 when r reaches the sum or the list is empty.
    float sum = 0.0f;
    for (size_t i = 0; i < weights.size(); ++i) {
        sum += weights[i];
        if (sum > r)
            return static_cast<int>(i);
    }
    return -1;
}

// The same walk as pickWeightedAt, over records; null when r is not below the sum of the chances.
DatabaseEntry* pickSpawnEntryAt(const SpawnList& list, float r)
{
    float sum = 0.0f;
    for (const SimpleSpawnInfo* info : list.records) {
        if (!info || !info->entry)
            continue;
        sum += info->chance;
        if (sum > r)
            return info->entry;
    }
    return nullptr;
}

DatabaseEntry* pickSpawnEntry(const SpawnList& list, int stream)
{
    // Written as a negation so that a NaN total is refused as well. Nothing is drawn from the
    // stream in that case.
    if (!(list.totalChance > 0.0f))
        return nullptr;
    return pickSpawnEntryAt(list, randomFloat(list.totalChance, stream));
}

// Scales each record of the entry, duplicates included, and moves the total by the difference:
// chance 4 with factor 1.5 becomes 6 and adds 2. Factors multiply up over calls, and after a
// factor of 0 no later one brings the chance back.
void scaleSpawnEntry(SpawnList& list, const DatabaseEntry* spawnEntry, float factor)
{
    for (SimpleSpawnInfo* info : list.records) {
        if (!info || info->entry != spawnEntry)
            continue;
        const float scaled = info->chance * factor;
        list.totalChance += scaled - info->chance;
        info->chance = scaled;
    }
}

void Level::initSpawnLists()
{
    const DatabaseEntry* areaEntry = area ? area->entry : nullptr;
    // Chests come from the nearest entry of the Base chain that lists any;
    // the other tables gather the whole chain.
    fillSpawnList(chestSpawns, areaEntry, "ChestSpawn", true, monsterLevel);
    fillSpawnList(trapSpawns, areaEntry, "TrapSpawn", false, monsterLevel);
    fillSpawnList(objectSpawns, areaEntry, "ObjectSpawn", false, monsterLevel);
    fillSpawnList(starSpawns, areaEntry, "StarSpawn", false, monsterLevel);
    fillSpawnList(planetSpawns, areaEntry, "PlanetSpawn", false, monsterLevel);
    // Has to follow the filling of starSpawns, which it draws from. The result is null when that
    // table is empty; pickPlanetEnhancement and getName both depend on it.
    star = pickStarSpawn();
}

DatabaseEntry* Level::pickChestSpawn()
{
    return pickSpawnEntry(chestSpawns, contentStream);
}

DatabaseEntry* Level::pickTrapSpawn()
{
    return pickSpawnEntry(trapSpawns, contentStream);
}

DatabaseEntry* Level::pickObjectSpawn()
{
    return pickSpawnEntry(objectSpawns, contentStream);
}

DatabaseEntry* Level::pickPlanetSpawn()
{
    return pickSpawnEntry(planetSpawns, contentStream);
}

DatabaseEntry* Level::pickStarSpawn()
{
    // Uses the place stream, unlike the other picks, so drawing a star does not shift the content
    // draws.
    return pickSpawnEntry(starSpawns, placeStream);
}

void Level::scaleSpawnChances(const DatabaseEntry* spawnEntry, float factor)
{
    // The entry may be in more than one of these tables; a table without it is unchanged.
    scaleSpawnEntry(chestSpawns, spawnEntry, factor);
    scaleSpawnEntry(trapSpawns, spawnEntry, factor);
    scaleSpawnEntry(objectSpawns, spawnEntry, factor);
}

void Level::scalePlanetSpawnChance(const DatabaseEntry* spawnEntry, float factor)
{
    scaleSpawnEntry(planetSpawns, spawnEntry, factor);
}

// Tries the star's enhancements in list order and returns the first that passes its own roll, so
// earlier ones have the advantage: chances 0.5 and 0.5 give the first half the time, the second a
// quarter, and none a quarter.
DatabaseEntry* Level::pickPlanetEnhancement()
{
    if (!star)
        return nullptr;
    Array<String> names;
    Array<float> chances;
    star->getStringList("PlanetEnhancementName", names);
    star->getFloatList("PlanetEnhancementChance", chances);
    // Names and chances are paired by index, so lists of different length are not used at all.
    if (names.size() != chances.size())
        return nullptr;
    for (size_t i = 0; i < names.size(); ++i)
        if (chances[i] > 0.0f && chances[i] > randomFloat(1.0f, contentStream))
            return findAnyEntry(names[i]);
    return nullptr;
}

// ---- Monster types ----

void Level::chooseMonsterTypes(float level)
{
    // Rounds to the nearest level, halves upwards: 2.4 gives 2 and 2.5 gives 3. A value that does
    // not convert to int becomes INT_MAX if positive, else 1.
    int rounded = 1;
    if (!floatToIntChecked(std::floor(level + 0.5f), rounded))
        rounded = level > 0.0f ? INT_MAX : 1;
    setMonsterLevel(rounded);
    // The monster level follows each call, but the types are drawn just once, so a later call
    // keeps the first choice.
    if (monsterTypesChosen)
        return;
    candidateMonsterTypes.clear();
    if (area)
        area->collectMonsterTypes(monsterLevel, candidateMonsterTypes);
    // Past the candidates' count every further draw finds nothing; the
    // bound keeps a huge count from the data from running for ever.
    const int count = area ? std::min(area->numMonsterTypesToUse, maxMonsterTypesToUse) : 0;
    Array<float> weights;
    // Draws without replacement. The count limits draws, not types: a draw may add a whole family
    // through addMonsterType, or nothing new if the type is already there or not of normal rarity.
    for (int n = 0; n < count; ++n) {
        weights.clear();
        float sum = 0.0f;
        for (const MonsterType* type : candidateMonsterTypes) {
            float weight = 0.0f;
            if (type) {
                weight = type->getInitChance();
                if (area->isDesiredArchetype(type->archetype))
                    weight *= area->desiredChanceMult;
                sum += weight;
            }
            // Pushed for null candidates too, with weight 0, so that the picked index fits
            // candidateMonsterTypes.
            weights.push_back(weight);
        }
        const int picked = pickWeightedAt(weights, randomFloat(sum, contentStream));
        if (picked < 0)
            continue;
        MonsterType* type = candidateMonsterTypes[picked];
        // Nulled instead of erased, which takes the type out of later rounds and leaves the other
        // indexes as they are.
        candidateMonsterTypes[picked] = nullptr;
        addMonsterType(type);
    }
    monsterTypesChosen = true;
}

// Returns the type's position counted from 1, whether it was just added or already present, and 0
// for null or for a rarity other than normal.
int Level::addMonsterType(MonsterType* type)
{
    if (!type || type->rarity != MonsterRarityNormal)
        return 0;
    for (size_t i = 0; i < monsterTypes.size(); ++i)
        if (monsterTypes[i] == type)
            return static_cast<int>(i) + 1;
    monsterTypes.push_back(type);
    // Taken before the parent and child are appended: a type added third returns 3 even if its
    // relatives become 4 and 5.
    const int position = static_cast<int>(monsterTypes.size());
    monsterTypeChanceTotal += type->getSpawnChance();
    // The membership test above ends any chain that leads back here.
    if (type->parent)
        addMonsterType(type->parent);
    if (type->child)
        addMonsterType(type->child);
    return position;
}

bool Level::usesMonsterType(const MonsterType* type) const
{
    if (!type)
        return false;
    // A type with a parent is looked up by that parent. Both lists are searched because
    // chooseMonsterTypes nulls a candidate when it draws it; candidates that were not drawn count
    // as used too.
    const MonsterType* used = type->parent ? type->parent : type;
    for (const MonsterType* candidate : candidateMonsterTypes)
        if (candidate == used)
            return true;
    for (const MonsterType* chosen : monsterTypes)
        if (chosen == used)
            return true;
    return false;
}

// Records are unique per pair of type and source, so two sources can each add the same type and
// each can later remove its own.
void Level::addQuestSpawn(MonsterType* type, float factor, WorldModifier* source)
{
    if (!type)
        return;
    QuestSpawnInfo* record = nullptr;
    for (QuestSpawnInfo& info : questSpawns) {
        if (info.monsterType == type && info.source == source)
            return;
        // Remembers the first slot freed by removeQuestSpawns, but the loop goes on, since a
        // duplicate may still follow.
        if (!record && !info.monsterType)
            record = &info;
    }
    if (!record) {
        questSpawns.push_back(QuestSpawnInfo());
        record = &questSpawns.back();
    }
    record->monsterType = type;
    record->source = source;
    // The scaled chance is stored so that removal subtracts exactly what was added here.
    record->chance = type->getSpawnChance() * factor;
    questSpawnChanceTotal += record->chance;
    // The record is in place before the parent and child are added, so a
    // chain that leads back to type ends at the existence check.
    if (type->parent)
        addQuestSpawn(type->parent, factor, source);
    if (type->child)
        addQuestSpawn(type->child, factor, source);
}

void Level::addQuestSpawnIfUsed(MonsterType* type, float factor, WorldModifier* source)
{
    if (!type)
        return;
    // Works on the parent where there is one; addQuestSpawn then adds its child. Types that share
    // a parent thus end in one record per source.
    MonsterType* used = type->parent ? type->parent : type;
    if (usesMonsterType(used))
        addQuestSpawn(used, factor, source);
}

void Level::addQuestSpawnsOfArchetype(const MonsterArchetype* archetype, float factor, WorldModifier* source)
{
    if (!archetype)
        return;
    // A copy: nothing here changes the archetype, but the list is not ours.
    const Array<MonsterType*> types = archetype->getMonsterTypeList();
    for (MonsterType* type : types)
        addQuestSpawnIfUsed(type, factor, source);
}

void Level::removeQuestSpawns(const WorldModifier* source)
{
    for (QuestSpawnInfo& info : questSpawns) {
        if (!info.monsterType || info.source != source)
            continue;
        // Records are emptied in place and not erased. Without a monster type they weigh nothing
        // in pickSpawnMonsterType and can be reused by addQuestSpawn.
        questSpawnChanceTotal -= info.chance;
        info.monsterType = nullptr;
        info.source = nullptr;
        info.chance = 0.0f;
    }
}

MonsterType* Level::pickSpawnMonsterType()
{
    if (!(monsterTypeChanceTotal > 0.0f) && !(questSpawnChanceTotal > 0.0f))
        return nullptr;
    // The first draw chooses between the two tables by their totals and a second one picks within
    // the table. With totals 30 and 10, r below 30 means the level's own types, so quest spawns
    // come up a quarter of the time.
    const float r = randomFloat(monsterTypeChanceTotal + questSpawnChanceTotal, contentStream);
    Array<float> weights;
    if (monsterTypeChanceTotal > r) {
        const float r2 = randomFloat(monsterTypeChanceTotal, contentStream);
        for (const MonsterType* type : monsterTypes)
            weights.push_back(type ? type->getSpawnChance() : 0.0f);
        const int picked = pickWeightedAt(weights, r2);
        return picked < 0 ? nullptr : monsterTypes[picked];
    }
    const float r2 = randomFloat(questSpawnChanceTotal, contentStream);
    // Freed records are given weight 0 rather than skipped, which keeps the picked index valid for
    // questSpawns.
    for (const QuestSpawnInfo& info : questSpawns)
        weights.push_back(info.monsterType ? info.chance : 0.0f);
    const int picked = pickWeightedAt(weights, r2);
    return picked < 0 ? nullptr : questSpawns[picked].monsterType;
}

MonsterType* Level::pickSpawnMonster(int& level)
{
    // Set even when no monster type is found and null is returned.
    level = monsterLevel;
    return pickSpawnMonsterType();
}

// ---- Places ----

Position Level::getRandomPosition()
{
    // A distance above 0 selects the star system case, where points come from a ring; otherwise
    // they come from the area's block rectangle or the whole level.
    const float outer = gGameRules ? gGameRules->outOfLevelDistance : 0.0f;
    for (int attempt = 0; gGameRules && attempt < levelRandomPositionTries; ++attempt) {
        Vector2 point;
        if (outer > 0.0f) {
            // A ring around the star.
            const Vector2 direction = randomUnitVector2(placeStream);
            const float distance = randomRange(gGameRules->outOfStarDistance, outer, placeStream);
            point = levelCentre() + direction * distance;
        } else {
            // The area's block limit narrows the range: 3 blocks of width 20 give x below 60.
            const float w = area && area->maxBlockWidth > 0 ? area->maxBlockWidth * gGameRules->blockWidth
                                                             : levelWidth();
            const float h = area && area->maxBlockHeight > 0 ? area->maxBlockHeight * gGameRules->blockHeight
                                                              : levelHeight();
            point.x = randomFloat(w, placeStream);
            point.y = randomFloat(h, placeStream);
        }
        Position position(index, point);
        // Snapping can move a point across a border, so the tests below look at the snapped
        // position.
        position.snapToGrid();
        if (!liesInLevel(position, index))
            continue;
        int column = 0;
        int row = 0;
        // Only a laid out level has connected slots to test; before that, lying in the level is
        // enough.
        if (isLaidOut() && (getBlockSlotOfPoint(position.x, position.y, column, row) < 0 ||
                            !isSlotConnected(column, row)))
            continue;
        return position;
    }
    logWarning(formatString("Level %d: no open random position found, using its centre", index));
    // Callers get a position even if each try fails; without rules the loop does not run and the
    // centre is (0, 0).
    return Position(index, levelCentre());
}

Position Level::getRandomPositionInBlock(int column, int row)
{
    const float blockW = gGameRules ? gGameRules->blockTileWidth * gGameRules->tileWidth : 0.0f;
    const float blockH = gGameRules ? gGameRules->blockTileHeight * gGameRules->tileHeight : 0.0f;
    for (int attempt = 0; gGameRules && attempt < levelRandomPositionTries; ++attempt) {
        // For column 2 and blocks 16 wide, x starts from 32 and reaches up to 48. Only the grid
        // bounds are tested here, not whether the slot is connected.
        const float x = column * blockW + randomFloat(blockW, contentStream);
        const float y = row * blockH + randomFloat(blockH, contentStream);
        Position position(index, Vector2(x, y));
        position.snapToGrid();
        if (insideGrid(position, index))
            return position;
    }
    logWarning(formatString("Level %d: no random position found in block %d %d, using its centre", index,
                            column, row));
    return Position(index, Vector2((column + 0.5f) * blockW, (row + 0.5f) * blockH));
}

Position Level::getUpPosition()
{
    // An area position of (0, 0) means none is set; one nonzero coordinate is enough to use it.
    // Otherwise each call draws a new random place.
    if (area && (area->upPosition.x != 0.0f || area->upPosition.y != 0.0f))
        return Position(index, area->upPosition);
    return getRandomPosition();
}

Position Level::getDownPosition()
{
    if (area && (area->downPosition.x != 0.0f || area->downPosition.y != 0.0f))
        return Position(index, area->downPosition);
    return getRandomPosition();
}

void Level::placeJumpGate()
{
    const float d = gGameRules ? gGameRules->outOfLevelDistance : 0.0f;
    if (d > 0.0f) {
        const Vector2 direction = randomUnitVector2(placeStream);
        // Keeps the gate off the centre and inside the outer limit: for d = 1000 it lies 100 to
        // 800 away.
        const float distance = randomRange(0.1f * d, 0.8f * d, placeStream);
        jumpGatePosition = Position(index, levelCentre() + direction * distance);
    } else {
        jumpGatePosition = getRandomPosition();
    }
    hasJumpGate = true;
}

void Level::addConnector(const Position& position, int targetLevel, int targetConnector, bool down, int type)
{
    LevelPointConnector connector;
    connector.position = position;
    connector.targetLevel = targetLevel;
    connector.targetConnector = targetConnector;
    connector.down = down;
    connector.type = type;
    connectors.push_back(connector);
}

// ---- Name ----

String Level::getName()
{
    // A stored name wins over the star's. A call made before initSpawnLists has drawn the star
    // would therefore store the area's name, and later calls would keep returning it.
    if (!name.empty())
        return name;
    if (!area)
        return String();
    if (star) {
        if (starName.empty()) {
            const DatabaseEntry* archetype = findAnyEntry(star->getString("Archetype"));
            // Generated from the level's seed, so a level keeps its star name. If nothing can be
            // generated starName stays empty and the next call tries again.
            if (archetype && gNameGeneratorSystem)
                starName = gNameGeneratorSystem->generateName(archetype->getString("RandomNameFile"),
                                                              static_cast<uint32_t>(seed));
        }
        return starName;
    }
    name = area->generateLevelName(seed);
    // Only levels with a depth above 0 get the numbered form. An empty name is not wrapped, so it
    // stays empty and is generated again on the next call.
    if (depth > 0 && !name.empty())
        name = LocalizationSystem::makeKey("DungeonLevelName", "%s %d", name.c_str(), depth);
    return name;
}
