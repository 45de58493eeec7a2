/*
 * Carries a level from its first hold to its last: acquire requests the block file, prepare waits
 * for it, lays out the blocks and loads the presentation, and release undoes this as the counts
 * reach zero. All of that state sits in loadedData, which exists only while the level is held or
 * an editor has set a file, so the queries below answer with defaults when it is null. The layout
 * and the sun colours come from one random stream restarted from the level's seed. The remaining
 * methods convert between cells, tiles, points and block slots, work out what a slot's neighbours
 * demand of its edges, and forward questions to the Area.
 */
#include "shared/Level.h"

#include <chrono>
#include <cmath>
#include <thread>

#include "assets/ResourceManager.h"
#include "core/LogSystem.h"
#include "core/PlatformSystem.h"
#include "core/RandomGenerator.h"
#include "rules/GameRules.h"
#include "shared/Area.h"

namespace {

// layout reseeds this stream from the level's seed before its first draw, so draws made on it
// elsewhere do not change the result.
const int layoutStream = 2;

// How long a layout waits for its block file, and the clock that measures
// it (the steady clock unless a test sets its own); set together.
struct AreaFileWait {
    int limitMs = Level::defaultAreaFileWaitMs;
    Level::WaitClock clock;
};
AreaFileWait areaFileWait;

int64_t nowMs()
{
    // Only differences between two readings are used, so a clock set by a test may start anywhere
    // as long as it counts milliseconds.
    if (areaFileWait.clock)
        return areaFileWait.clock();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void sleepZero()
{
    if (gPlatformSystem)
        gPlatformSystem->sleep(0);
    else
        std::this_thread::yield();
}

// An area key as the level forwards it: the empty value while there is no area.
template <class T> T areaKey(const Area* area, T Area::*key)
{
    // T() is zero, false or an empty string: a level without an Area has weather intensity 0 and
    // does not allow traps.
    return area ? area->*key : T();
}

} // namespace

// -1 stands for no neighbour and no opening. With closed edges as well, a new level asks for
// closed borders all round until its edges are set.
Level::Level()
    : neighbors(LevelNeighborCount, -1), edgeTypes(BlockEdgeCount, LevelEdgeTypeClosed),
      edgeOpenings(BlockEdgeCount, -1), dayColor(1.0f, 1.0f, 1.0f), nightColor(1.0f, 1.0f, 1.0f)
{
}

Level::~Level()
{
    // Give back every hold the usual way, so the block file and the
    // presentation are released and the world hears of it.
    if (loadedData && loadedData->presentationLoaded) {
        // Forcing the count to 1 makes a single release reach zero however many client holds are
        // left. That release also lowers holds and may already delete loadedData, hence the second
        // test below.
        loadedData->clientHolds = 1;
        release(-1);
    }
    if (loadedData) {
        loadedData->holds = 1;
        release(0);
    }
}

void Level::setAreaFileWait(int limitMs, WaitClock clock)
{
    // An empty clock goes back to the steady clock. With a limit of 0 a layout whose file is still
    // loading is postponed at the first check.
    areaFileWait.limitMs = limitMs;
    areaFileWait.clock = std::move(clock);
}

// ---- Lifecycle ----

LevelLoadedData* Level::createLoadedData()
{
    // The grids take their sizes from gGameRules at this moment, so the rules must be set before
    // the first hold; without them the grids are empty.
    LevelLoadedData* data = new LevelLoadedData();
    data->moveBlocked.assign(getCellCount(), false);
    data->sightBlocked.assign(getCellCount(), false);
    data->cellsComputed.assign(getSlotCount(), false);
    return data;
}

// A negative kind is a client hold and counts in both holds and clientHolds; other kinds count in
// holds only. Each call needs a release with the same kind of sign, or the two counts drift apart.
void Level::acquire(int kind)
{
    if (!loadedData)
        loadedData = createLoadedData();
    LevelLoadedData& data = *loadedData;
    ++data.holds;
    if (data.areaFile.isEmpty() && !data.laidOut) {
        if (gResourceSystem && area)
            gResourceSystem->requestResource(area->areaFileName, data.areaFile);
        // Set even when there is no file to request: the layout then still runs, and leaves every
        // slot without a block.
        needsLayout = true;
        data.laidOut = false;
    }
    if (kind < 0) {
        ++data.clientHolds;
        // Only notes the wish; prepare does the loading, once the level is laid out.
        data.wantsPresentation = true;
    }
}

void Level::release(int kind)
{
    if (!loadedData) {
        // An unbalanced release: nothing is held, so nothing to give back.
        logWarning(formatString("Level %d released without a hold\n", index));
        return;
    }
    LevelLoadedData& data = *loadedData;
    --data.holds;
    if (kind < 0) {
        --data.clientHolds;
        // The presentation can go while the level stays. With holds 3 and clientHolds 1,
        // release(-1) leaves 2 and 0: the drawing resources are freed and the block layout
        // remains.
        if (data.presentationLoaded && data.clientHolds <= 0) {
            unloadPresentation();
            data.wantsPresentation = false;
            if (gLevelWorldLink)
                gLevelWorldLink->notifyLevelUnloaded(*this, true);
        }
    }
    if (data.holds <= 0) {
        // Told before anything is deleted, so the world can still read the level's loaded data
        // during the call.
        if (gLevelWorldLink)
            gLevelWorldLink->notifyLevelUnloaded(*this, false);
        // Client holds out of step with holds must not leak the block
        // file's drawing resources.
        if (data.presentationLoaded)
            unloadPresentation();
        needsLayout = false;
        // Must come after unloadPresentation, which finds the block file through this handle.
        data.areaFile.clear();
        delete loadedData;
        // A later acquire starts afresh and lays the level out again from the same seed.
        loadedData = nullptr;
    }
}

bool Level::needsPreparation() const
{
    return needsLayout || (loadedData && loadedData->wantsPresentation && !loadedData->presentationLoaded);
}

bool Level::isAreaFileReady() const
{
    // Ready also means that there is nothing to wait for, so a level without a file does not hold
    // up prepare.
    if (!loadedData || loadedData->areaFile.isEmpty() || !gResourceSystem)
        return true;
    return gResourceSystem->isLoaded(loadedData->areaFile);
}

bool Level::waitForAreaFile()
{
    // Past this test loadedData and gResourceSystem are both set, since isAreaFileReady answers
    // true without them; the lines below rely on it.
    if (isAreaFileReady())
        return true;
    // Without a loader thread the resource manager loads the file on this
    // thread when the layout asks for it.
    if (!gResourceSystem->isRunning())
        return true;
    const int64_t start = nowMs();
    while (!isAreaFileReady()) {
        // With a limit of 50 the wait goes on at 49 ms and gives up at 50. needsLayout stays set,
        // so the next prepare tries again.
        if (nowMs() - start >= areaFileWait.limitMs) {
            logWarning(formatString("Level %d: block file %s still loading after %d ms; layout postponed\n",
                                    index, gResourceSystem->getResourceName(loadedData->areaFile).c_str(),
                                    areaFileWait.limitMs));
            return false;
        }
        sleepZero();
    }
    return true;
}

void Level::prepare()
{
    if (needsLayout) {
        // A postponed layout also skips the presentation and the notice to the world, so the level
        // is not reported as prepared.
        if (!waitForAreaFile())
            return;
        layout();
    }
    // Tested apart from the layout, because a client may take its first hold on a level that was
    // laid out long before.
    if (loadedData && loadedData->laidOut && loadedData->wantsPresentation && !loadedData->presentationLoaded)
        loadPresentation();
    if (gLevelWorldLink)
        gLevelWorldLink->notifyLevelPrepared(*this, loadedData && loadedData->wantsPresentation);
}

bool Level::isLaidOut() const
{
    return loadedData && loadedData->laidOut;
}

AreaResource* Level::getLayoutFile() const
{
    if (!loadedData)
        return nullptr;
    // The editor's file takes precedence over the Area's, and it works without a resource system.
    if (loadedData->editorResource)
        return loadedData->editorResource;
    if (loadedData->areaFile.isEmpty() || !gResourceSystem)
        return nullptr;
    // Null when the resource did not load or is not a block file, so callers must test the result.
    return dynamic_cast<AreaResource*>(gResourceSystem->getResource(loadedData->areaFile));
}

void Level::layout()
{
    if (!loadedData)
        return;
    LevelLoadedData& data = *loadedData;
    // Both flags are settled before the file is looked at. A file that fails to load thus gives an
    // empty level once, rather than a new attempt at every prepare.
    needsLayout = false;
    data.laidOut = true;
    // -1 marks a slot without a block; getBlockAt and isEmptySlot rely on that value.
    data.blocks.assign(getSlotCount(), -1);
    data.connectedSlots.resize(getSlotCount(), true);
    data.tileObjects.resize(getTileCount(), -1);
    setRandomSeed(layoutStream, static_cast<uint32_t>(seed));

    // The editor lays out whatever file it was given, with or without an
    // Area file.
    if (data.editorResource) {
        layoutByScan();
    } else if (!data.areaFile.isEmpty()) {
        if (!getLayoutFile()) {
            logWarning(formatString("Level %d: block file %s did not load; the level stays empty\n", index,
                                    gResourceSystem->getResourceName(data.areaFile).c_str()));
        } else if (area && (area->randomLevelGenerator == RandomLevelGeneratorCave ||
                            area->randomLevelGenerator == RandomLevelGeneratorDungeon)) {
            // Caves and dungeons grow their layout; other generators, and levels without an Area,
            // scan the slots.
            layoutByGrowth(0);
        } else {
            layoutByScan();
        }
    }

    // Drawn after the layout from the same stream.
    if (area) {
        // Day comes before night, and swapping the two would change the colours a seed gives. With
        // a shared colour the night is copied, as a second draw could differ.
        dayColor = area->getDaySunColor();
        nightColor = area->dayAndNightSameColor ? dayColor : area->getNightSunColor();
    } else {
        dayColor = Color(1.0f, 1.0f, 1.0f);
        nightColor = Color(1.0f, 1.0f, 1.0f);
    }
}

// Lays out the given file at once, even if the level was laid out before. The file is not acquired
// or released here, so the caller must keep it alive while the level uses it.
void Level::setEditorResource(AreaResource* file)
{
    if (!loadedData) {
        loadedData = createLoadedData();
        // The fresh data is marked as laid out and presented, with one hold of each kind. prepare
        // then has nothing to load, and the destructor can give the holds back in the usual way.
        loadedData->laidOut = true;
        loadedData->presentationLoaded = true;
        loadedData->wantsPresentation = true;
        loadedData->holds = 1;
        loadedData->clientHolds = 1;
        needsLayout = false;
    }
    loadedData->editorResource = file;
    loadedData->editorFullLayout = true;
    layout();
}

// Shows one block in every slot: no layout runs, and getSlotBlock answers with this block whatever
// the slot. getBlockAt still reads the blocks array and does not see it.
void Level::setEditorBlock(AreaResource* file, int block)
{
    if (!loadedData) {
        loadedData = createLoadedData();
        loadedData->laidOut = true;
        loadedData->presentationLoaded = true;
        loadedData->wantsPresentation = true;
        loadedData->holds = 1;
        loadedData->clientHolds = 1;
        needsLayout = false;
    }
    loadedData->editorResource = file;
    loadedData->editorBlock = block;
    loadedData->editorFullLayout = false;
}

void Level::loadPresentation()
{
    if (!loadedData)
        return;
    if (!loadedData->areaFile.isEmpty()) {
        // Balanced by the release in unloadPresentation. An editor file with no Area file behind
        // it is left out on both sides.
        if (AreaResource* file = getLayoutFile())
            file->acquire();
    }
    buildBackgrounds();
    loadedData->presentationLoaded = true;
}

void Level::unloadPresentation()
{
    if (!loadedData)
        return;
    // Asking for a file that is not loaded could load it here, only to give it back.
    if (!loadedData->areaFile.isEmpty() && gResourceSystem &&
        gResourceSystem->isLoaded(loadedData->areaFile)) {
        if (AreaResource* file = getLayoutFile())
            file->release();
    }
    // Blended tiles name the block file's shaders by slot, which the release
    // may give back: they are rebuilt from the next presentation's shaders.
    clearTiles();
    freeBackgrounds();
    loadedData->presentationLoaded = false;
}

// ---- Set by world generation ----

void Level::setSeed(int value)
{
    // Setting the same seed again keeps the name; a new seed must not keep the old star's name.
    if (value != seed)
        starName.clear();
    seed = value;
}

void Level::setMonsterLevel(int value)
{
    // At least 1, then lowered to the cap of the world's difficulty. With a cap of 50, a value of
    // 60 gives 50 and a value of 0 gives 1; a cap of 0 or less sets no limit.
    monsterLevel = value < 1 ? 1 : value;
    if (!gGameRules)
        return;
    int difficulty = gLevelWorldLink ? gLevelWorldLink->getDifficulty() : 0;
    if (difficulty < 0 || difficulty >= WorldDifficultyLevelCount)
        return;
    const int cap = gGameRules->difficultyMonsterLevelEnd[difficulty];
    if (cap > 0 && cap < monsterLevel)
        monsterLevel = cap;
}

void Level::setNeighbor(int slot, Level* level)
{
    if (slot < 0 || slot >= LevelNeighborCount)
        return;
    // Stores the index, not the pointer, and null clears the slot. Only this side of the link is
    // written; the other level needs its own call.
    neighbors[slot] = level ? level->index : -1;
}

// ---- Neighbours and connectors ----

void Level::getConnector(int i, Position& position, int& targetLevel, int& targetConnector) const
{
    // An index out of range leaves the outputs as they were, so callers must set them beforehand.
    if (i < 0 || i >= getNumConnectors())
        return;
    const LevelPointConnector& connector = connectors[i];
    position = connector.position;
    targetLevel = connector.targetLevel;
    targetConnector = connector.targetConnector;
}

void Level::getConnectorWithType(int i, Position& position, int& targetLevel, int& targetConnector,
                                 int& type) const
{
    if (i < 0 || i >= getNumConnectors())
        return;
    getConnector(i, position, targetLevel, targetConnector);
    type = connectors[i].type;
}

int Level::getLevelBelow() const
{
    for (const LevelPointConnector& connector : connectors)
        if (connector.down)
            return connector.targetLevel;
    return -1;
}

bool Level::hasConnectorTo(int levelIndex) const
{
    for (const LevelPointConnector& connector : connectors)
        if (connector.targetLevel == levelIndex)
            return true;
    return false;
}

// A level without a parent is its own root. The parent links must not form a circle, or the walk
// would not end.
Level* Level::getDungeonRoot()
{
    Level* level = this;
    while (level->parentLevel)
        level = level->parentLevel;
    return level;
}

// Fills empty neighbour slots by taking two steps, slot i from here and slot j from there, when
// composeSlots gives one slot for the pair. Returns whether it linked anything.
bool Level::linkIndirectNeighbors()
{
    if (!gLevelWorldLink)
        return false;
    LevelWorldLink& world = *gLevelWorldLink;
    bool linked = false;
    for (int i = 0; i < LevelNeighborCount; ++i) {
        for (int j = 0; j < LevelNeighborCount; ++j) {
            const int slot = world.composeSlots(i, j);
            // A slot that already has a neighbour is left alone, so direct links win over derived
            // ones.
            if (slot < 0 || slot >= LevelNeighborCount || neighbors[slot] != -1)
                continue;
            Level* neighbor = world.getLevel(neighbors[i]);
            if (!neighbor)
                continue;
            Level* far = world.getLevel(neighbor->neighbors[j]);
            const int edge = world.getSlotEdge(j);
            if (!far || edge < 0 || edge >= BlockEdgeCount)
                continue;
            // The new link takes the type of the edge that the second step crosses, the
            // neighbour's edge towards the far level.
            world.linkNeighbors(this, far, neighbor->edgeTypes[edge]);
            linked = true;
        }
    }
    return linked;
}

// ---- Grids ----

int Level::getBlocksPerRow()
{
    return gGameRules ? gGameRules->blocksPerLevelX : 0;
}

int Level::getBlocksPerColumn()
{
    return gGameRules ? gGameRules->blocksPerLevelY : 0;
}

int Level::getSlotCount()
{
    return getBlocksPerRow() * getBlocksPerColumn();
}

int Level::getTileCount()
{
    return gGameRules ? gGameRules->levelTileWidth * gGameRules->levelTileHeight : 0;
}

int Level::getCellCount()
{
    return gGameRules ? gGameRules->levelGridWidth * gGameRules->levelGridHeight : 0;
}

int Level::getBlockSlotOfCell(int cellColumn, int cellRow, int& blockColumn, int& blockRow) const
{
    if (!gGameRules || gGameRules->blockGridWidth <= 0 || gGameRules->blockGridHeight <= 0)
        return -1;
    // With blocks of 16 by 16 cells and 4 blocks per row, cell (35, 20) lies in column 2, row 1,
    // slot 6. Cells must not be negative: the division rounds towards zero, so -1 would land in
    // column 0.
    blockColumn = cellColumn / gGameRules->blockGridWidth;
    blockRow = cellRow / gGameRules->blockGridHeight;
    return blockColumn + blockRow * getBlocksPerRow();
}

void Level::getBlockSlotOfTile(int tileColumn, int tileRow, int& slot, int& columnInBlock,
                               int& rowInBlock) const
{
    if (!gGameRules || gGameRules->blockTileWidth <= 0 || gGameRules->blockTileHeight <= 0)
        return;
    const int width = gGameRules->blockTileWidth;
    const int height = gGameRules->blockTileHeight;
    // With blocks 8 tiles wide, tile column 19 is column 3 of block column 2. Without usable rules
    // the outputs are left unset.
    slot = tileColumn / width + (tileRow / height) * getBlocksPerRow();
    columnInBlock = tileColumn % width;
    rowInBlock = tileRow % height;
}

int Level::getBlockSlotOfPoint(float x, float y, int& column, int& row) const
{
    if (!gGameRules || !(gGameRules->blockWidth > 0.0f) || !(gGameRules->blockHeight > 0.0f))
        return -1;
    // floor sends -0.5 blocks to -1, where a plain cast would give 0. The slot is not range
    // checked: with 4 blocks per row, column -1 of row 1 gives slot 3, so callers must check
    // column and row.
    column = static_cast<int>(std::floor(x / gGameRules->blockWidth));
    row = static_cast<int>(std::floor(y / gGameRules->blockHeight));
    return column + row * getBlocksPerRow();
}

int Level::getBlockColumns() const
{
    // 0 means the Area sets no limit and the whole grid counts. The limit may exceed the grid,
    // which getSlotConnection allows for.
    return area && area->maxBlockWidth != 0 ? area->maxBlockWidth : getBlocksPerRow();
}

int Level::getBlockRows() const
{
    return area && area->maxBlockHeight != 0 ? area->maxBlockHeight : getBlocksPerColumn();
}

int Level::getBlockAt(int slot) const
{
    // The size test also covers data whose layout has not run yet, when blocks is still empty.
    if (!loadedData || slot < 0 || slot >= static_cast<int>(loadedData->blocks.size()))
        return -1;
    return loadedData->blocks[slot];
}

int Level::getSlotBlock(int slot) const
{
    if (!loadedData)
        return -1;
    if (loadedData->editorResource && !loadedData->editorFullLayout)
        return loadedData->editorBlock;
    return getBlockAt(slot);
}

bool Level::isEmptySlot(int column, int row) const
{
    if (column < 0 || row < 0 || column >= getBlocksPerRow() || row >= getBlocksPerColumn())
        return false;
    // Empty means a hole that the layout left. Before the layout, or with no file to take blocks
    // from, the answer is false although getBlockAt gives -1.
    if (!isLaidOut() || (loadedData->areaFile.isEmpty() && !loadedData->editorResource))
        return false;
    return getBlockAt(column + row * getBlocksPerRow()) == -1;
}

bool Level::isSlotConnected(int column, int row) const
{
    if (column < 0 || row < 0 || column >= getBlocksPerRow() || row >= getBlocksPerColumn() || !isLaidOut())
        return false;
    const size_t slot = static_cast<size_t>(column + row * getBlocksPerRow());
    return slot < loadedData->connectedSlots.size() && loadedData->connectedSlots[slot];
}

// ---- Block layout: slot requirements ----

bool Level::isSlotUsable(int column, int row) const
{
    const int maxWidth = area ? area->maxBlockWidth : 0;
    const int maxHeight = area ? area->maxBlockHeight : 0;
    // A limit of 3 admits columns 0 to 2; a limit of 0 or less admits them all.
    return (maxWidth <= 0 || column < maxWidth) && (maxHeight <= 0 || row < maxHeight);
}

int Level::getSlotConnection(const AreaResource& file, int column, int row, BlockEdge edge) const
{
    // A MaxBlockWidth beyond the grid asks about slots that do not exist.
    if (column < 0 || row < 0 || column >= getBlocksPerRow() || row >= getBlocksPerColumn())
        return -1;
    const int block = getBlockAt(column + row * getBlocksPerRow());
    if (block < 0 || block >= file.getBlockCount())
        return -1;
    // Reached only for a placed block that the file holds; -1 above means that the neighbour says
    // nothing about the shared edge.
    return file.getBlockConnection(block, edge);
}

int Level::getEdgeRequirement(int edge, int position) const
{
    if (edge < 0 || edge >= BlockEdgeCount || edgeTypes[edge] != LevelEdgeTypeBottleneck)
        return BlockRequireClosedBorder;
    // A bottleneck edge with its opening at 2 asks for a bottleneck at position 2 and a closed
    // border at the others. The position is a column on the bottom and top edges and a row on the
    // left and right.
    return position == edgeOpenings[edge] ? BlockRequireBottleneck : BlockRequireClosedBorder;
}

void Level::getSlotRequirements(const AreaResource& file, int column, int row,
                                int requirements[BlockEdgeCount]) const
{
    // Each side takes the facing edge of the neighbouring slot, or the level's own edge at the
    // border. Rows count upwards, so the slot below is row - 1 and its top edge is the one that
    // meets this slot.
    requirements[BlockEdgeBottom] = row > 0 ? getSlotConnection(file, column, row - 1, BlockEdgeTop)
                                            : getEdgeRequirement(BlockEdgeBottom, column);
    requirements[BlockEdgeLeft] = column > 0 ? getSlotConnection(file, column - 1, row, BlockEdgeRight)
                                             : getEdgeRequirement(BlockEdgeLeft, row);
    // The border follows the Area's width, not the grid's: in an Area 3 blocks wide, column 2
    // already meets the level's right edge.
    requirements[BlockEdgeRight] = column < getBlockColumns() - 1
                                       ? getSlotConnection(file, column + 1, row, BlockEdgeLeft)
                                       : getEdgeRequirement(BlockEdgeRight, row);
    requirements[BlockEdgeTop] = row < getBlockRows() - 1
                                     ? getSlotConnection(file, column, row + 1, BlockEdgeBottom)
                                     : getEdgeRequirement(BlockEdgeTop, column);
}

// ---- Forwarded to the Area ----

String Level::getAreaName() const
{
    return areaKey(area, &Area::name);
}

ResourceHandle Level::getDefaultShader() const
{
    return areaKey(area, &Area::defaultShader);
}

ResourceHandle Level::getDefaultMapShader() const
{
    return areaKey(area, &Area::defaultMapShader);
}

String Level::getTreasureMapChestName() const
{
    return areaKey(area, &Area::treasureMapChestName);
}

float Level::getWeatherIntensityMult() const
{
    return areaKey(area, &Area::weatherIntensityMult);
}

bool Level::playerCanCreateGate() const
{
    return areaKey(area, &Area::playerCanCreateGate);
}

bool Level::uniqueMonstersAllowed() const
{
    return areaKey(area, &Area::uniqueMonstersAllowed);
}

bool Level::isSecretLevel() const
{
    return areaKey(area, &Area::secretLevel);
}

String Level::getAreaDown() const
{
    return areaKey(area, &Area::areaDown);
}

String Level::getAreaNorth() const
{
    return areaKey(area, &Area::areaNorth);
}

String Level::getAreaSouth() const
{
    return areaKey(area, &Area::areaSouth);
}

String Level::getAreaWest() const
{
    return areaKey(area, &Area::areaWest);
}

String Level::getAreaEast() const
{
    return areaKey(area, &Area::areaEast);
}

bool Level::canBePurged() const
{
    return areaKey(area, &Area::canBePurged);
}

bool Level::hasAutoMap() const
{
    return areaKey(area, &Area::autoMap);
}

bool Level::trapsAllowed() const
{
    return areaKey(area, &Area::trapsAllowed);
}

String Level::getMusicName() const
{
    return areaKey(area, &Area::musicName);
}

int Level::getMinPlanets() const
{
    return areaKey(area, &Area::minPlanets);
}

int Level::getMaxPlanets() const
{
    return areaKey(area, &Area::maxPlanets);
}

Vector2 Level::getStartPosition(const String& suffix) const
{
    return area ? area->getStartPosition(suffix) : Vector2();
}

String Level::getGateName(int targetLevel, bool onward) const
{
    return area ? area->getGateName(targetLevel, onward) : String();
}

float Level::getMonsterChance(int rarity, bool day) const
{
    if (!area || rarity < 0 || rarity >= Area::rarityCount)
        return 0.0f;
    // The Area's flag asks about night, so day is inverted here.
    return area->getMonsterChance(rarity, !day);
}

float Level::getPlanetChance(int rarity) const
{
    if (!area || rarity < 0 || rarity >= Area::rarityCount)
        return 0.0f;
    return area->getPlanetChance(rarity);
}

DatabaseEntry* Level::getRandomQuestItem() const
{
    return area ? area->getRandomQuestItem() : nullptr;
}

bool Level::hasMonstersPerBlock() const
{
    return area && area->hasMonsters();
}

int Level::getMinMonsterLevel() const
{
    // Without an Area the minimum and the maximum are both the level's own monster level.
    return area ? area->getMinMonsterLevel(monsterLevel) : monsterLevel;
}

int Level::getMaxMonsterLevel() const
{
    return area ? area->getMaxMonsterLevel(monsterLevel) : monsterLevel;
}

int Level::getNumTraps(float multiplier) const
{
    return area ? area->getNumTraps(multiplier) : 0;
}

int Level::getNumObjects(float multiplier) const
{
    return area ? area->getNumObjects(multiplier) : 0;
}

int Level::getNumMonsters(int slot, float multiplier) const
{
    if (!area)
        return 0;
    const AreaBlock* block = getBlockInSlot(slot);
    // A slot without a block counts as one that lacks the flag; the Area is still asked for its
    // number.
    return area->getNumMonsters(block && block->alwaysHasMonsters, multiplier);
}

int Level::getNumChests(int slot, float multiplier) const
{
    if (!area)
        return 0;
    const AreaBlock* block = getBlockInSlot(slot);
    return area->getNumChests(block && block->alwaysHasChest, multiplier);
}

const AreaBlock* Level::getBlockInSlot(int slot) const
{
    // Reads the laid-out blocks, so a single block set by the editor is not found here.
    const int block = getBlockAt(slot);
    if (block < 0)
        return nullptr;
    const AreaResource* file = getLayoutFile();
    return file ? file->getBlock(block) : nullptr;
}

bool Level::isSpecialRoom(int slot)
{
    if (slot < 0)
        return false;
    // Not const for this reason: the question may lay the level out, and may wait for the block
    // file. If the layout is postponed the answer is false.
    if (needsPreparation())
        prepare();
    const AreaBlock* block = getBlockInSlot(slot);
    return block && block->isSpecialRoom;
}

bool Level::hasHouse(int slot) const
{
    // Unlike isSpecialRoom this prepares nothing, so before the layout the answer is false.
    const AreaBlock* block = getBlockInSlot(slot);
    return block && block->hasHouse;
}
