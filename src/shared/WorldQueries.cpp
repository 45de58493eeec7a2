// World queries (levels by index, tiles and cells across level borders,
// movement and sight at a position, the town's places) and level
// activation: which levels are kept loaded around the entities that hold
// them.
#include <cmath>

#include "rules/GameRules.h"
#include "shared/Area.h"
#include "shared/World.h"

namespace {

// Reads one tuning value through a member pointer and answers 0 while no rules are loaded. Code
// that divides by such a size has to test it for being above zero first, as getTileCoordinates and
// getGridCell do.
float rulesFloat(float GameSystemTuning::*field)
{
    return gGameRules ? gGameRules->*field : 0.0f;
}

int rulesInt(int GameSystemTuning::*field)
{
    return gGameRules ? gGameRules->*field : 0;
}

// Both bounds are inclusive, so callers that clamp an index pass the count minus one as high.
int clampInt(int value, int low, int high)
{
    return value < low ? low : (value > high ? high : value);
}

} // namespace

// ---- WorldLevelLayout ----

float WorldLevelLayout::getLevelWidth() const
{
    return rulesFloat(&GameSystemTuning::levelWidth);
}

float WorldLevelLayout::getLevelHeight() const
{
    return rulesFloat(&GameSystemTuning::levelHeight);
}

bool WorldLevelLayout::usesCollision() const
{
    return gGameRules && gGameRules->useCollision;
}

int WorldLevelLayout::getNeighborLevel(int level, int code) const
{
    // Without a world the answer is -1, the same value World gives for a side with no neighbour,
    // so callers need one test for both.
    return gWorld ? gWorld->getNeighborLevel(level, code) : -1;
}

bool WorldLevelLayout::getLevelGridPosition(int level, int& column, int& row, int& depth) const
{
    if (!gWorld || gWorld->getNumLevels() == 0)
        return false;
    gWorld->getLevelGridPosition(level, column, row, depth);
    return true;
}

bool WorldLevelLayout::hasStarLanes() const
{
    return gWorld && gWorld->usesStarLanes();
}

// ---- Levels and sections ----

Section* World::getSection(int i) const
{
    return i >= 0 && i < getNumSections() ? sections[i] : nullptr;
}

int World::getNeighborLevel(int index, int slot) const
{
    const Level* level = getLevel(index);
    // The slot is checked against the level's own list, so a bad slot and a bad index both read as
    // no neighbour. normalizeIn shows which slot number lies on which side.
    if (!level || slot < 0 || slot >= static_cast<int>(level->neighbors.size()))
        return -1;
    return level->neighbors[slot];
}

int World::getLevelMonsterLevel(int index) const
{
    const Level* level = getLevel(index);
    // A bad index answers monster level 1 here, not 0 as most number queries in this file do.
    return level ? level->monsterLevel : 1;
}

String World::getLevelNameOf(const int* index) const
{
    return index ? getLevelName(*index) : String();
}

Level* World::findLevelOfAreaEntry(const DatabaseEntry* areaEntry) const
{
    if (!areaEntry)
        return nullptr;
    // Scans in index order and compares entry pointers, so the same database entry object must be
    // passed. Levels without an Area are passed over.
    for (Level* level : levels)
        if (level->area && level->area->entry == areaEntry)
            return level;
    return nullptr;
}

void World::prepareAllLevels()
{
    // Walks the list itself, so nothing that prepare sets off may append levels while this loop
    // runs.
    for (Level* level : levels)
        if (level->needsPreparation())
            level->prepare();
}

// ---- Level properties ----

int World::getLevelSeed(int index) const
{
    const Level* level = getLevel(index);
    return level ? level->seed : 0;
}

DatabaseEntry* World::getLevelQuestItem(int index) const
{
    const Level* level = getLevel(index);
    return level ? level->getRandomQuestItem() : nullptr;
}

ResourceHandle World::getLevelMapShader(int index) const
{
    const Level* level = getLevel(index);
    return level ? level->getDefaultMapShader() : ResourceHandle();
}

bool World::areTrapsAllowed(int index) const
{
    const Level* level = getLevel(index);
    return level && level->trapsAllowed();
}

bool World::canLevelBePurged(int index) const
{
    const Level* level = getLevel(index);
    return level && level->canBePurged();
}

int World::getLevelBelow(int index) const
{
    const Level* level = getLevel(index);
    return level ? level->getLevelBelow() : -1;
}

Position World::getRandomPositionInBlock(int index, int column, int row) const
{
    Level* level = getLevel(index);
    return level ? level->getRandomPositionInBlock(column, row) : Position();
}

Position World::getRandomLevelPosition(int index) const
{
    Level* level = getLevel(index);
    return level ? level->getRandomPosition() : Position();
}

Vector2 World::getLevelStartPosition(int index, const String& suffix) const
{
    const Level* level = getLevel(index);
    return level ? level->getStartPosition(suffix) : Vector2();
}

bool World::isSecretLevel(int index) const
{
    const Level* level = getLevel(index);
    return level && level->isSecretLevel();
}

bool World::areUniqueMonstersAllowed(int index) const
{
    const Level* level = getLevel(index);
    return level && level->uniqueMonstersAllowed();
}

String World::getLevelAreaName(int index) const
{
    // Same lookup under a second name; the index check sits in the called method.
    return getLevelAreaNameChecked(index);
}

String World::getLevelAreaNameChecked(int index) const
{
    const Level* level = getLevel(index);
    return level ? level->getAreaName() : String();
}

String World::getTreasureMapChestName(int index) const
{
    const Level* level = getLevel(index);
    return level ? level->getTreasureMapChestName() : String();
}

float World::getLevelPlanetChance(int index, int rarity) const
{
    const Level* level = getLevel(index);
    return level ? level->getPlanetChance(rarity) : 0.0f;
}

float World::getLevelMonsterChance(int index, int rarity, bool night) const
{
    const Level* level = getLevel(index);
    // The level's second argument has the opposite sense to night, hence the negation: night true
    // is passed on as false.
    return level ? level->getMonsterChance(rarity, !night) : 0.0f;
}

float World::getColorTransitionTime(int index) const
{
    const Level* level = getLevel(index);
    return level && level->area ? level->area->colorTransitionTime : 0.0f;
}

String World::getLevelSoundBankName(int index) const
{
    const Level* level = getLevel(index);
    return level && level->area ? level->area->soundFileName : String();
}

Color World::getLevelSunColor(int index, float timeOfDay) const
{
    const Level* level = getLevel(index);
    // The colour blend comes from the game rules and its two end colours from the level, so
    // without either one the answer is black.
    if (!level || !gGameRules)
        return Color(0.0f, 0.0f, 0.0f);
    return gGameRules->getDayNightColor(timeOfDay, level->dayColor, level->nightColor);
}

Level* World::getDungeonRoot(int index) const
{
    Level* level = getLevel(index);
    return level ? level->getDungeonRoot() : nullptr;
}

bool World::isDungeonLevel(int index) const
{
    const Level* level = getLevel(index);
    return level && level->isDungeon;
}

bool World::isBlockSlotConnected(int index, int column, int row) const
{
    const Level* level = getLevel(index);
    return level && level->isSlotConnected(column, row);
}

bool World::isBlockSlotEmpty(int index, int column, int row) const
{
    const Level* level = getLevel(index);
    // A missing level counts as empty, while the connected and usable queries answer false for it.
    // All three then agree that nothing can be placed there.
    return !level || level->isEmptySlot(column, row);
}

bool World::isBlockSlotUsable(int index, int column, int row) const
{
    const Level* level = getLevel(index);
    return level && level->isSlotUsable(column, row);
}

bool World::levelUsesMonsterType(const MonsterType* type, int index) const
{
    const Level* level = getLevel(index);
    return level && type && level->usesMonsterType(type);
}

void World::removeQuestSpawns(int index, const WorldModifier* modifier) const
{
    if (Level* level = getLevel(index))
        level->removeQuestSpawns(modifier);
}

void World::addQuestSpawnIfUsed(MonsterType* type, int index, float chance, WorldModifier* modifier) const
{
    Level* level = getLevel(index);
    if (level && type)
        level->addQuestSpawnIfUsed(type, chance, modifier);
}

bool World::levelNeedsPreparation(int index) const
{
    const Level* level = getLevel(index);
    return level && level->needsPreparation();
}

bool World::isLevelLoaded(int index) const
{
    const Level* level = getLevel(index);
    return level && level->isLaidOut();
}

void World::getLevelGridPosition(int index, int& column, int& row, int& depth) const
{
    const Level* level = getLevel(index);
    if (!level) {
        column = 0;
        row = 0;
        return;
    }
    column = level->gridColumn;
    row = level->gridRow;
    depth = level->depth;
}

int World::getNumObjectsInBlock(int index, float multiplier) const
{
    const Level* level = getLevel(index);
    return level ? level->getNumObjects(multiplier) : 0;
}

int World::getNumTrapsInBlock(int index, float multiplier) const
{
    const Level* level = getLevel(index);
    return level ? level->getNumTraps(multiplier) : 0;
}

int World::getNumChestsInBlock(int index, int slot, float multiplier) const
{
    const Level* level = getLevel(index);
    return level ? level->getNumChests(slot, multiplier) : 0;
}

int World::getNumMonstersInBlock(int index, int slot, bool forced, float multiplier) const
{
    const Level* level = getLevel(index);
    if (!level)
        return 0;
    // A forced count goes straight to the Area and ignores the slot; a level without an Area then
    // has no monsters. Otherwise the level decides for that slot.
    if (forced)
        return level->area ? level->area->getNumMonsters(true, multiplier) : 0;
    return level->getNumMonsters(slot, multiplier);
}

bool World::getBlockSlotFlag(int index, int slot) const
{
    Level* level = getLevel(index);
    return level && level->isSpecialRoom(slot);
}

bool World::hasJumpGate(int index) const
{
    const Level* level = getLevel(index);
    return level && level->hasJumpGate;
}

Position World::getJumpGatePosition(int index) const
{
    const Level* level = getLevel(index);
    return level ? level->jumpGatePosition : Position();
}

float World::getNpcSpawnChance(int index) const
{
    const Level* level = getLevel(index);
    return level && level->area ? level->area->npcSpawnChance : 0.0f;
}

DatabaseEntry* World::pickObjectSpawn(int index) const
{
    Level* level = getLevel(index);
    return level ? level->pickObjectSpawn() : nullptr;
}

DatabaseEntry* World::pickTrapSpawn(int index) const
{
    Level* level = getLevel(index);
    return level ? level->pickTrapSpawn() : nullptr;
}

DatabaseEntry* World::pickChestSpawn(int index) const
{
    Level* level = getLevel(index);
    return level ? level->pickChestSpawn() : nullptr;
}

MonsterType* World::pickSpawnMonster(int index, int& monsterLevelOut) const
{
    Level* level = getLevel(index);
    return level ? level->pickSpawnMonster(monsterLevelOut) : nullptr;
}

// ---- Tiles, cells and blocks ----

void World::normalizeIn(int& level, int& x, int& y, int width, int height) const
{
    // A tile or cell that is already off every level keeps its coordinates, since there is no
    // level to look up neighbours from.
    if (level == -1)
        return;
    // Slots run around the level: 0 is low x with high y, 1 high y, 2 high x with high y, 3 high
    // x, 4 high x with low y, 5 low y, 6 low x with low y, 7 low x. Stays -1 while the coordinate
    // lies inside.
    int slot = -1;
    if (x < 0) {
        // Both axes are judged together before y is changed, so a corner crossing goes to the
        // diagonal neighbour in one lookup. With a 64 by 64 level, (-1, 70) picks slot 0 and ends
        // as (63, 6).
        slot = y < 0 ? 6 : (y >= height ? 0 : 7);
        x += width;
    } else if (x >= width) {
        slot = y < 0 ? 4 : (y >= height ? 2 : 3);
        x -= width;
    } else if (y < 0) {
        slot = 5;
    } else if (y >= height) {
        slot = 1;
    }
    if (slot == -1)
        return;
    // Runs for straight and diagonal crossings alike. Each axis is shifted by one level size at
    // most, so a coordinate further out would still be out of range afterwards.
    if (y < 0)
        y += height;
    else if (y >= height)
        y -= height;
    // Must come last, as the lookup starts from the old level. At the world's edge this stores -1,
    // although x and y have been shifted already.
    level = getNeighborLevel(level, slot);
}

void World::normalizeTile(int& level, int& x, int& y) const
{
    // Tiles and cells divide the same level into different counts, so a tile coordinate must not
    // be passed to normalizeCell or the other way round.
    normalizeIn(level, x, y, rulesInt(&GameSystemTuning::levelTileWidth),
                rulesInt(&GameSystemTuning::levelTileHeight));
}

void World::normalizeCell(int& level, int& x, int& y) const
{
    normalizeIn(level, x, y, rulesInt(&GameSystemTuning::levelGridWidth),
                rulesInt(&GameSystemTuning::levelGridHeight));
}

ResourceHandle World::getTileMapShader(int level, int x, int y, bool normalized)
{
    // Callers that pass normalized as true must have wrapped level, x and y themselves, because
    // the level is then asked for exactly these coordinates.
    if (!normalized)
        normalizeTile(level, x, y);
    Level* found = getLevel(level);
    return found ? found->getTileMapShader(x, y) : ResourceHandle();
}

ResourceHandle World::getTileShader(int level, int x, int y, bool fallBack)
{
    // Has to be fetched before the next line, which overwrites level with the neighbour's index or
    // -1. The fallback below needs the level the caller started from.
    Level* given = getLevel(level);
    normalizeTile(level, x, y);
    if (Level* found = getLevel(level))
        return found->getTileShader(x, y);
    // Off every level: the given level's ground, so the view has no holes.
    return fallBack && given ? given->getDefaultShader() : ResourceHandle();
}

void World::getTileObject(int level, int x, int y, ResourceHandle& model, LevelObjectCache*& cache)
{
    normalizeTile(level, x, y);
    // Cleared first so that the branch without a level leaves no stale pointer with the caller.
    cache = nullptr;
    if (Level* found = getLevel(level))
        found->getTileObjectCached(x, y, model, cache);
    else
        model.clear();
}

Tile* World::getTile(int level, int x, int y)
{
    normalizeTile(level, x, y);
    Level* found = getLevel(level);
    return found ? found->getTile(x, y) : nullptr;
}

Tile* World::getTileAndObject(int level, int x, int y, ResourceHandle& model, LevelObjectCache*& cache)
{
    // One normalisation serves both lookups, so the object and the tile come from the same level
    // and coordinates.
    normalizeTile(level, x, y);
    cache = nullptr;
    Level* found = getLevel(level);
    if (!found) {
        model.clear();
        return nullptr;
    }
    found->getTileObjectCached(x, y, model, cache);
    return found->getTile(x, y);
}

int World::makeBlockIndex(int column, int row)
{
    // Blocks are numbered row by row. With 4 blocks per row, column 3 of row 2 is 3 + 2 * 4 = 11.
    return column + row * Level::getBlocksPerRow();
}

void World::splitBlockIndex(int blockIndex, int& column, int& row)
{
    // The inverse of makeBlockIndex: with 4 per row, 11 gives column 11 % 4 = 3 and row 11 / 4 =
    // 2. A row length of zero would divide by zero, so it answers block 0, 0.
    const int perRow = Level::getBlocksPerRow();
    if (perRow <= 0) {
        column = row = 0;
        return;
    }
    column = blockIndex % perRow;
    row = blockIndex / perRow;
}

void World::getTileCoordinates(const Position& position, int& x, int& y)
{
    const float size = rulesFloat(&GameSystemTuning::tileSize);
    // Written as a negated comparison so that a NaN size is turned away along with zero and
    // negative ones.
    if (!(size > 0.0f)) {
        x = y = 0;
        return;
    }
    // Floor keeps positions left of the level negative: with size 2, x = -0.5 gives -1, which
    // normalizeTile can carry to the neighbour. A plain cast would round towards zero and give
    // tile 0.
    x = static_cast<int>(std::floor(position.x / size));
    y = static_cast<int>(std::floor(position.y / size));
}

void World::getGridCell(const Position& position, int& level, int& blockIndex) const
{
    // The level is copied as it stands. Unlike the tile lookups, this never moves on to a
    // neighbour.
    level = position.level;
    const float width = rulesFloat(&GameSystemTuning::blockWidth);
    const float height = rulesFloat(&GameSystemTuning::blockHeight);
    int column = 0, row = 0;
    if (width > 0.0f && height > 0.0f) {
        // A position on or past the border lands in the nearest edge block. With blocks 10 wide
        // and 4 per row, x = 40 gives 4 and is clamped to 3, and x = -3 gives -1 and is clamped to
        // 0.
        column = clampInt(static_cast<int>(std::floor(position.x / width)), 0, Level::getBlocksPerRow() - 1);
        row = clampInt(static_cast<int>(std::floor(position.y / height)), 0, Level::getBlocksPerColumn() - 1);
    }
    blockIndex = makeBlockIndex(column, row);
}

bool World::getBlockFlagAt(const Position& position)
{
    Level* level = getLevel(position.level);
    if (!level)
        return false;
    // The block data exists only after layout, so the query may lay the level out on the spot
    // instead of waiting for prepareAllLevels.
    if (level->needsLayout)
        level->prepare();
    // Preparing may still leave the level without loaded data; the answer is then false and the
    // block is not asked for.
    if (!level->loadedData)
        return false;
    int levelIndex = -1, blockIndex = 0;
    // levelIndex only fills the out parameter; it equals position.level, whose level was looked up
    // above.
    getGridCell(position, levelIndex, blockIndex);
    return level->hasHouse(blockIndex);
}

Position World::getBlockCentre(int level, int blockIndex) const
{
    int column = 0, row = 0;
    splitBlockIndex(blockIndex, column, row);
    const float width = rulesFloat(&GameSystemTuning::blockWidth);
    const float height = rulesFloat(&GameSystemTuning::blockHeight);
    // With blocks of 10 by 10 and 4 per row, block 11 is column 3, row 2 and its centre is (35,
    // 25). The level index is passed through unchecked.
    return Position(level, Vector2(column * width + width * 0.5f, row * height + height * 0.5f));
}

// ---- Movement and sight ----

bool World::isPositionBlockedIn(const Position& position, bool sight)
{
    // Everything that cannot be looked up counts as blocked: no level, no rules, no cell size, or
    // a cell beyond the world's edge.
    if (!getLevel(position.level) || !gGameRules)
        return true;
    const float size = gGameRules->gridSize;
    if (!(size > 0.0f))
        return true;
    int level = position.level;
    // Rounds to the nearest cell, whose centre lies at n * size + gridOffset. With size 0.5 and
    // offset 0.25, x = 1.3 gives floor(2.1 + 0.5) = 2, the cell centred on 1.25.
    int x = static_cast<int>(std::floor((position.x - gGameRules->gridOffset) / size + 0.5f));
    int y = static_cast<int>(std::floor((position.y - gGameRules->gridOffset) / size + 0.5f));
    // Near a border the position or its rounding can fall in a neighbour's cell, so the level is
    // looked up again from the adjusted index.
    normalizeCell(level, x, y);
    Level* found = getLevel(level);
    if (!found)
        return true;
    return sight ? found->isCellSightBlocked(x, y) : found->isCellBlocked(x, y);
}

bool World::isPositionBlocked(const Position& position)
{
    // Comes before the collision switch, so a position without a level stays blocked even where
    // collision is turned off.
    if (!getLevel(position.level))
        return true;
    // Must precede the shared test, which answers blocked when the rules are missing; for
    // movement, missing rules mean free passage.
    if (!gGameRules || !gGameRules->useCollision)
        return false;
    return isPositionBlockedIn(position, false);
}

bool World::isPositionSightBlocked(const Position& position)
{
    // Sight does not consult useCollision, so cells can hide things even when nothing stops
    // movement.
    return isPositionBlockedIn(position, true);
}

bool World::isAreaBlocked(const Position& position, float radius)
{
    const float g = gGameRules ? gGameRules->gridSize : 0.0f;
    // Without a cell size there is no spacing for the samples, so the centre alone decides.
    if (!(g > 0.0f))
        return isPositionBlocked(position);
    // The number of whole cells that fit in the radius. A radius below one cell gives 0, and then
    // the centre alone is tested.
    const int n = static_cast<int>(std::floor(radius / g));
    // Distance to the corner of the outermost square. With cells of 0.5 and radius 1.2, n is 2 and
    // the corner is about 1.41 away, so the last pass skips its diagonals.
    const float corner = Vector2(n * g, n * g).length();
    // Pass i tests the whole square from -i to i, not just its rim. The skip in the last pass also
    // drops inner diagonals and the centre, but smaller passes have tested those already.
    for (int i = 0; i <= n; ++i) {
        // The outer ring leaves out its diagonals when the radius does not
        // reach the corners.
        const bool skipDiagonals = i == n && radius < corner;
        for (int j = -i; j <= i; ++j) {
            for (int k = -i; k <= i; ++k) {
                if (skipDiagonals && std::abs(j) == std::abs(k))
                    continue;
                // Samples may lie across a level border; the cell lookup carries them into the
                // neighbour, and where there is none they count as blocked.
                if (isPositionBlocked(position + Vector2(j * g, k * g)))
                    return true;
            }
        }
    }
    return false;
}

// ---- Town ----

Position World::getTownGatePosition(int i) const
{
    // A bad gate number answers the town centre, so a caller cannot tell from the result that the
    // gate is missing.
    return i >= 0 && i < getNumTownGates() ? townGatePositions[i] : townCenterPosition;
}

Position World::getNpcPosition(int i) const
{
    return i >= 0 && i < static_cast<int>(npcPositions.size()) ? npcPositions[i] : Position();
}

bool World::hasNpcPosition(int i) const
{
    // An entry can exist and still have no place: level -1 marks a gap in the list, so being in
    // range is not enough.
    return i >= 0 && i < static_cast<int>(npcPositions.size()) && npcPositions[i].level != -1;
}

int World::getNpcDirection(int i) const
{
    return i >= 0 && i < static_cast<int>(npcDirections.size()) ? npcDirections[i] : 0;
}

// ---- Activation ----

const EntityLevelInfo* World::findEntityLevel(int id) const
{
    auto found = entityLevels.find(id);
    // The pointer leads into the map node. It survives other records being added or removed, but
    // not the removal of this one.
    return found == entityLevels.end() ? nullptr : &found->second;
}

void World::acquireLevel(EntityLevelInfo& record, int index, bool withConnectors)
{
    Level* level = getLevel(index);
    if (!level)
        return;
    // Each acquire is matched by one list entry. A level reached twice, say as the anchor and as
    // the target of a neighbour's connector, is held and listed twice, so that releaseHolds gives
    // back exactly as many.
    level->acquire(record.id);
    record.heldLevels.push_back(index);
    if (!withConnectors)
        return;
    // Goes one connector deep: the targets' own connectors are not followed.
    for (const LevelPointConnector& connector : level->connectors) {
        if (Level* target = getLevel(connector.targetLevel)) {
            target->acquire(record.id);
            record.heldLevels.push_back(connector.targetLevel);
        }
    }
}

void World::releaseHolds(EntityLevelInfo& record)
{
    const int count = static_cast<int>(record.heldLevels.size());
    // Clamped so that neither loop below can index outside the list, whatever the stored count
    // says.
    const int anchorHolds = clampInt(record.anchorHolds, 0, count);
    auto release = [&](int i) {
        if (Level* level = getLevel(record.heldLevels[i]))
            level->release(record.id);
    };
    for (int i = anchorHolds; i < count; ++i)
        release(i);
    for (int i = 0; i < anchorHolds; ++i)
        release(i);
    record.heldLevels.clear();
    record.anchorHolds = 0;
}

void World::moveActivation(EntityLevelInfo& record, int anchor, bool withConnectors, bool withNeighbors)
{
    // An unchanged anchor keeps its holds as they are, even when the flags differ from those used
    // to take them.
    if (anchor == record.anchorLevel)
        return;
    // New holds are collected in a scratch record under the same id, because the old list is still
    // needed to release the old holds.
    EntityLevelInfo taken;
    taken.id = record.id;
    // Anchor -1 takes nothing, so the call merely gives the old holds back.
    if (anchor != -1) {
        acquireLevel(taken, anchor, withConnectors);
        // Counted before the neighbours are added, so it covers the anchor and its connector
        // targets. An anchor with two valid connectors gives 3.
        taken.anchorHolds = static_cast<int>(taken.heldLevels.size());
        if (withNeighbors) {
            for (int slot = 0; slot < LevelNeighborCount; ++slot) {
                const int neighbor = getNeighborLevel(anchor, slot);
                if (neighbor != -1)
                    acquireLevel(taken, neighbor, withConnectors);
            }
        }
    }
    // Only now the old holds go: a level held in both places never unloads.
    releaseHolds(record);
    // Has to follow the release, which empties the list and zeroes the count in this same record.
    record.heldLevels = std::move(taken.heldLevels);
    record.anchorHolds = taken.anchorHolds;
    record.anchorLevel = anchor;
}

void World::setEntityLevel(int id, int level, bool withConnectors, bool withNeighbors)
{
    auto found = entityLevels.find(id);
    if (found == entityLevels.end()) {
        // The new record has no anchor yet, so moveActivation sees a change and takes the first
        // holds.
        EntityLevelInfo record;
        record.level = level;
        record.id = id;
        found = entityLevels.emplace(id, record).first;
    }
    EntityLevelInfo& record = found->second;
    moveActivation(record, record.level, withConnectors, withNeighbors);
}

void World::updateEntityLevel(int id, const Position& position, int& anchorOut)
{
    // Set first so that both early exits report that nothing was done. Ids without a record are
    // ignored here, not added.
    anchorOut = -1;
    auto found = entityLevels.find(id);
    if (position.level == -1 || found == entityLevels.end())
        return;
    EntityLevelInfo& record = found->second;
    // Follows the entity at once, while anchorLevel may lag behind it; the two differ while it
    // walks near a border.
    record.level = position.level;
    bool move = record.anchorLevel == -1;
    if (!move) {
        // Only a full level away from the anchor's centre moves the 3 x 3
        // block, so walking along a border does not flip it back and forth.
        const float width = rulesFloat(&GameSystemTuning::levelWidth);
        const float height = rulesFloat(&GameSystemTuning::levelHeight);
        const Position centre(record.anchorLevel, Vector2(width * 0.5f, height * 0.5f));
        const Vector2 d = centre - position;
        // With levels 100 wide the centre is at 50. An entity at x = 20 in the right-hand
        // neighbour is 70 away and keeps the anchor; at x = 50 it is 100 away and the anchor
        // moves.
        move = std::fabs(d.x) >= width || std::fabs(d.y) >= height;
    }
    if (move)
        moveActivation(record, position.level, true, true);
    anchorOut = record.anchorLevel;
}

void World::updateActorLevel(int id, int level)
{
    if (level == -1)
        return;
    auto found = entityLevels.find(id);
    if (found == entityLevels.end()) {
        setEntityLevel(id, level, false, false);
        return;
    }
    EntityLevelInfo& record = found->second;
    record.level = level;
    // Actors hold just the level they are in, so the anchor follows every level change without the
    // margin updateEntityLevel keeps for players.
    if (level != record.anchorLevel)
        moveActivation(record, level, false, false);
}

void World::removeEntityLevel(int id)
{
    auto found = entityLevels.find(id);
    if (found == entityLevels.end())
        return;
    // The holds must go first, since the list of what to release is lost with the record.
    releaseHolds(found->second);
    entityLevels.erase(found);
}

void World::addPermanentAnchor(int level)
{
    if (!generated)
        return;
    // Walks down from -2 to the first free id and stops early if a record on the way already
    // anchors this level. With -2 on level 5 and -3 on level 9, asking for 9 adds nothing and
    // asking for 12 takes -4.
    int key = -2;
    for (;; --key) {
        auto found = entityLevels.find(key);
        if (found == entityLevels.end())
            break;
        if (found->second.level == level)
            return;
    }
    // Indexing creates the record with no anchor, which is what lets the move below take its
    // holds.
    EntityLevelInfo& record = entityLevels[key];
    record.level = level;
    record.id = key;
    moveActivation(record, level, false, true);
}

void World::addLevelCallbacks(LevelCallback prepared, LevelCallback unloaded, bool presentation)
{
    // Callbacks are added in pairs to one of two sets of lists. Either may be empty, as callAll
    // skips empty ones.
    if (presentation) {
        presentationPreparedCallbacks.push_back(std::move(prepared));
        presentationUnloadedCallbacks.push_back(std::move(unloaded));
    } else {
        levelPreparedCallbacks.push_back(std::move(prepared));
        levelUnloadedCallbacks.push_back(std::move(unloaded));
    }
}

namespace {

// By index and by copy: a callback may register another one while the
// list runs.
void callAll(const Array<LevelCallback>& callbacks, int level)
{
    // The size is read again on each turn, so a callback registered during the run is also called
    // in that run.
    for (size_t i = 0; i < callbacks.size(); ++i) {
        const LevelCallback call = callbacks[i];
        if (call)
            call(level);
    }
}

} // namespace

void World::notifyLevelPrepared(Level& level, bool presentationWanted)
{
    if (!callbacksEnabled)
        return;
    // Listeners for the plain level run before those for its presentation, so the latter can build
    // on what the former set up.
    callAll(levelPreparedCallbacks, level.index);
    if (presentationWanted)
        callAll(presentationPreparedCallbacks, level.index);
}

void World::notifyLevelUnloaded(Level& level, bool presentation)
{
    if (!callbacksEnabled)
        return;
    // Calls one list per notice, unlike the prepared notice, which can run both; each kind of
    // unloading is announced by its own call.
    callAll(presentation ? presentationUnloadedCallbacks : levelUnloadedCallbacks, level.index);
}
