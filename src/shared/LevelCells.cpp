// Level cells: which collision cells block movement and sight, computed per
// block slot on first use, and the tile queries that read the block file.
#include "shared/LevelCells.h"

#include "assets/Model.h"
#include "assets/ResourceManager.h"
#include "core/Direction.h"
#include "core/SystemPointer.h"
#include "rules/GameRules.h"
#include "shared/Area.h"
#include "shared/Level.h"

// Stores a borrowed pointer and leaves existing bits alone: slots already computed keep what the
// previous graphics answered until clearCellCaches makes them derive their cells again.
void setLevelGraphics(LevelGraphics* graphics) { gLevelGraphics = graphics; }

namespace {

int cellsPerTile()
{
    // Zero stands for missing rules; computeBlockCells gives up on a value of zero or less before
    // it uses it as a divisor.
    return gGameRules ? gGameRules->gridCellsPerTile : 0;
}

// Counts a use of the block file while its objects and shaders are read:
// a level held only by the server never acquires it for drawing, yet its
// objects still have to block.
class FileUse {
  public:
    // A null file is accepted and makes both ends do nothing. The acquire here is paired with the
    // release in the destructor, so early exits from a scope also give the use back.
    explicit FileUse(AreaResource* file) : file(file)
    {
        if (file)
            file->acquire();
    }
    ~FileUse()
    {
        if (file)
            file->release();
    }
    // A copy would release the file a second time for a single acquire.
    FileUse(const FileUse&) = delete;
    FileUse& operator=(const FileUse&) = delete;

  private:
    AreaResource* file;
};

// Gives null for an empty handle, for a missing resource system and for a resource that is not a
// model, so callers need just one test.
ModelResource* loadedModel(const ResourceHandle& handle)
{
    if (handle.isEmpty() || !gResourceSystem)
        return nullptr;
    return dynamic_cast<ModelResource*>(gResourceSystem->getResource(handle));
}

// The block a slot shows: the editor's single block, else the layout's.
int blockOfSlot(const LevelLoadedData& data, int slot)
{
    // In this editor mode the slot number is ignored and each slot shows the same block.
    if (data.editorResource && !data.editorFullLayout)
        return data.editorBlock;
    if (slot < 0 || slot >= static_cast<int>(data.blocks.size()))
        return -1;
    return data.blocks[slot];
}

// Reads gGameRules without a test, as cellIndex does, so callers must have checked it first.
bool insideLevel(int cellColumn, int cellRow)
{
    return cellColumn >= 0 && cellRow >= 0 && cellColumn < gGameRules->levelGridWidth &&
           cellRow < gGameRules->levelGridHeight;
}

// Cells are numbered row by row across the whole level, not per slot: with a grid 100 cells wide,
// cell (3, 2) has index 203. Both bit arrays share this numbering.
size_t cellIndex(int cellColumn, int cellRow)
{
    return static_cast<size_t>(cellColumn) +
           static_cast<size_t>(cellRow) * static_cast<size_t>(gGameRules->levelGridWidth);
}

// Bits are set here and never cleared, so walls, models and ground shaders can be laid over each
// other in any order. Cells beyond the level are dropped, which lets a model's mask hang over the
// border.
void setCell(LevelLoadedData& data, int cellColumn, int cellRow, bool move, bool sight)
{
    if (!insideLevel(cellColumn, cellRow))
        return;
    const size_t i = cellIndex(cellColumn, cellRow);
    if (move && i < data.moveBlocked.size())
        data.moveBlocked[i] = true;
    if (sight && i < data.sightBlocked.size())
        data.sightBlocked[i] = true;
}

// A closed border side of a slot (the opening of a Bottleneck edge stays
// open; a SameArea edge never gets a wall).
bool hasWall(const Level& level, int edge, int position)
{
    // An edge with no entry in either list counts as closed.
    if (edge >= static_cast<int>(level.edgeTypes.size()) || edge >= static_cast<int>(level.edgeOpenings.size()))
        return true;
    // The position is a block row for the left and right edges and a block column for the top and
    // bottom ones. An opening of 3 leaves just the fourth slot along that edge without a wall.
    return level.edgeTypes[edge] != LevelEdgeTypeSameArea && position != level.edgeOpenings[edge];
}

// Shared body of both cell queries. Whatever cannot be answered counts as blocked: no data, no
// layout, a cell outside the grid, an unusable or unreachable slot. The slot's bits are computed
// only after these tests have passed.
bool cellQuery(Level& level, int cellColumn, int cellRow, bool sight)
{
    LevelLoadedData* data = level.loadedData;
    if (!data || !data->laidOut || !gGameRules)
        return true;
    // A cell outside the grid would index past the bits (and a negative one
    // would divide into slot 0).
    if (!insideLevel(cellColumn, cellRow) || gGameRules->blockGridWidth <= 0 || gGameRules->blockGridHeight <= 0)
        return true;
    // With blocks 40 cells wide, cell column 85 lies in block column 2.
    const int blockColumn = cellColumn / gGameRules->blockGridWidth;
    const int blockRow = cellRow / gGameRules->blockGridHeight;
    if (blockColumn >= level.getBlockColumns() || blockRow >= level.getBlockRows() ||
        !level.isSlotUsable(blockColumn, blockRow))
        return true;
    // Slots are numbered over the full block grid of the rules, so the stride is getBlocksPerRow,
    // not the level's own getBlockColumns.
    const int slot = blockColumn + blockRow * Level::getBlocksPerRow();
    if (slot >= static_cast<int>(data->cellsComputed.size()))
        return true;
    // Outside the reachable part of a grown layout everything is solid.
    if (!data->connectedSlots.empty() &&
        (slot >= static_cast<int>(data->connectedSlots.size()) || !data->connectedSlots[slot]))
        return true;
    if (!data->cellsComputed[slot])
        level.computeBlockCells(slot, blockColumn, blockRow);
    // computeBlockCells never drops the data, but the bits may be short.
    const BitArray& bits = sight ? data->sightBlocked : data->moveBlocked;
    const size_t i = cellIndex(cellColumn, cellRow);
    return i >= bits.size() || bits[i];
}

} // namespace

// Unlike the tile queries this does not call prepare, so until the level is laid out the answer is
// true for each cell.
bool Level::isCellBlocked(int cellColumn, int cellRow)
{
    return cellQuery(*this, cellColumn, cellRow, false);
}

bool Level::isCellSightBlocked(int cellColumn, int cellRow)
{
    return cellQuery(*this, cellColumn, cellRow, true);
}

// Derives both kinds of bits for one slot in three layers: border walls, models on the tiles, then
// ground shaders. An early return leaves the slot unmarked, so a later query tries again.
void Level::computeBlockCells(int slot, int blockColumn, int blockRow)
{
    const int c = cellsPerTile();
    if (!loadedData || !gGameRules || c <= 0 || slot < 0 ||
        slot >= static_cast<int>(loadedData->cellsComputed.size()))
        return;
    LevelLoadedData& data = *loadedData;
    const int tileWidth = gGameRules->blockTileWidth;
    const int tileHeight = gGameRules->blockTileHeight;
    // The slot's first cell in level coordinates: with 10 tiles per block and 2 cells per tile,
    // block column 3 starts at cell 60 and its last cell is 79.
    const int firstColumn = blockColumn * tileWidth * c;
    const int firstRow = blockRow * tileHeight * c;
    const int slotCellWidth = tileWidth * c;
    const int slotCellHeight = tileHeight * c;

    // Border walls, on the rules' full grid. The editor shows blocks alone.
    if (!data.editorResource) {
        // Stays -1 when this slot has no wall to draw. Only slots in the outermost columns of the
        // grid can get one, on their outer cell column.
        int wallColumn = -1;
        if (blockColumn == 0) {
            if (hasWall(*this, BlockEdgeLeft, blockRow))
                wallColumn = firstColumn;
        } else if (blockColumn == getBlocksPerRow() - 1) {
            if (hasWall(*this, BlockEdgeRight, blockRow))
                wallColumn = firstColumn + slotCellWidth - 1;
        }
        if (wallColumn >= 0)
            for (int k = 0; k < slotCellHeight; ++k)
                setCell(data, wallColumn, firstRow + k, true, true);
        // The same for the horizontal borders; row 0 is the bottom of the level.
        int wallRow = -1;
        if (blockRow == 0) {
            if (hasWall(*this, BlockEdgeBottom, blockColumn))
                wallRow = firstRow;
        } else if (blockRow == getBlocksPerColumn() - 1) {
            if (hasWall(*this, BlockEdgeTop, blockColumn))
                wallRow = firstRow + slotCellHeight - 1;
        }
        if (wallRow >= 0)
            for (int j = 0; j < slotCellWidth; ++j)
                setCell(data, firstColumn + j, wallRow, true, true);
    }

    AreaResource* file = getLayoutFile();
    const int block = blockOfSlot(data, slot);
    if (file && file->getBlock(block)) {
        FileUse use(file);
        for (int tileRow = 0; tileRow < tileHeight; ++tileRow) {
            for (int tileColumn = 0; tileColumn < tileWidth; ++tileColumn) {
                const int tileCellColumn = firstColumn + tileColumn * c;
                const int tileCellRow = firstRow + tileRow * c;
                ResourceHandle handle;
                // North is the facing used if the file does not write one.
                int direction = North;
                const int object = file->getTileObject(block, tileColumn, tileRow, handle, direction);
                ModelResource* model = loadedModel(handle);
                // A model that names an object type becomes an entity and
                // blocks through it instead.
                if (model && model->objectType.empty()) {
                    // A direction outside the simple ones is read as North instead of being cast
                    // to an invalid enum value.
                    const Direction facing(direction >= 0 && direction < NumSimpleDirections
                                               ? static_cast<SimpleDirection>(direction)
                                               : North);
                    // A quarter turn swaps the mask's sides: a model 3 columns by 1 row covers 1
                    // column by 3 rows when it faces East or West.
                    const bool turned = facing.value == East || facing.value == West;
                    int width = turned ? model->collisionRows : model->collisionColumns;
                    int height = turned ? model->collisionColumns : model->collisionRows;
                    // A model that declares no size is scanned over one tile.
                    if (width <= 0)
                        width = c;
                    if (height <= 0)
                        height = c;
                    const int offsetX = model->getCollisionOffsetX(facing);
                    const int offsetY = model->getCollisionOffsetY(facing);
                    // Only these models are noted in tileObjects, where getTileMapShader looks up
                    // what to draw for a blocked tile.
                    const bool onMap = !data.editorResource &&
                                       (!model->mapShader.isEmpty() || model->useDefaultMapShader);
                    for (int k = 0; k < height; ++k) {
                        for (int j = 0; j < width; ++j) {
                            // Without a mask a model stands on one cell.
                            const bool masked = model->hasCollisionGrid() ? model->isBlocked(j, k, facing)
                                                                          : (j == c - 1 && k == c - 1);
                            const int cellColumn = tileCellColumn + offsetX + j;
                            const int cellRow = tileCellRow + offsetY + k;
                            // setCell tests the bounds too, but the tile index below needs the
                            // test as well: a column past the right border would otherwise land in
                            // the next row's tile.
                            if (!masked || !insideLevel(cellColumn, cellRow))
                                continue;
                            setCell(data, cellColumn, cellRow, true, model->blocksSight);
                            if (onMap) {
                                // The tile comes from the blocked cell, not from the tile the
                                // model stands on, so a large model is noted on each tile it
                                // blocks. With 2 cells per tile and 80 tiles per row, cell (5, 4)
                                // gives tile 162. A later model overwrites an earlier one.
                                const size_t tile = static_cast<size_t>(cellColumn / c) +
                                                    static_cast<size_t>(cellRow / c) *
                                                        static_cast<size_t>(gGameRules->levelTileWidth);
                                if (tile < data.tileObjects.size())
                                    data.tileObjects[tile] = object;
                            }
                        }
                    }
                }

                const ResourceHandle shader = file->getTileShader(block, tileColumn, tileRow);
                if (shader.isEmpty() || !gLevelGraphics)
                    continue;
                const bool move = gLevelGraphics->shaderBlocksCollision(shader);
                const bool sight = gLevelGraphics->shaderBlocksSight(shader);
                if (!move && !sight)
                    continue;
                // Ground blocks its whole tile, all c by c cells, whereas a model blocks by its
                // mask.
                for (int k = 0; k < c; ++k)
                    for (int j = 0; j < c; ++j)
                        setCell(data, tileCellColumn + j, tileCellRow + k, move, sight);
            }
        }
    }
    // Set even when there was no file or block, so that a slot is not worked out again on each
    // query.
    data.cellsComputed[slot] = true;
}

void Level::clearCellCaches()
{
    if (!loadedData)
        return;
    // The sizes stay and only the values are reset. The flags and both bit arrays have to go
    // together: computing a slot only adds bits, so old ones would survive in it.
    loadedData->cellsComputed.assign(loadedData->cellsComputed.size(), false);
    loadedData->moveBlocked.assign(loadedData->moveBlocked.size(), false);
    loadedData->sightBlocked.assign(loadedData->sightBlocked.size(), false);
}

int Level::getTileObject(int tileColumn, int tileRow, ResourceHandle& model, int& facing)
{
    if (needsPreparation())
        prepare();
    if (!loadedData || !gGameRules || tileColumn < 0 || tileRow < 0 || tileColumn >= gGameRules->levelTileWidth ||
        tileRow >= gGameRules->levelTileHeight) {
        // The model is cleared so that a caller reusing its handle does not keep the previous
        // tile's model; facing is left as it was.
        model.clear();
        return -1;
    }
    // Receives the slot and the tile's place within that slot's block, which is how the block file
    // addresses tiles.
    int slot = -1, x = 0, y = 0;
    getBlockSlotOfTile(tileColumn, tileRow, slot, x, y);
    AreaResource* file = getLayoutFile();
    if (!file) {
        model.clear();
        return -1;
    }
    return file->getTileObject(blockOfSlot(*loadedData, slot), x, y, model, facing);
}

ResourceHandle Level::getTileShader(int tileColumn, int tileRow)
{
    if (needsPreparation())
        prepare();
    if (!loadedData || !gGameRules || tileColumn < 0 || tileRow < 0 || tileColumn >= gGameRules->levelTileWidth ||
        tileRow >= gGameRules->levelTileHeight)
        return ResourceHandle();
    int slot = -1, x = 0, y = 0;
    getBlockSlotOfTile(tileColumn, tileRow, slot, x, y);
    AreaResource* file = getLayoutFile();
    return file ? file->getTileShader(blockOfSlot(*loadedData, slot), x, y) : ResourceHandle();
}

// Picks what the map draws for a tile: the map shader of a blocking model if there is one, else
// the ground shader or the standard texture, depending on the graphics option.
ResourceHandle Level::getTileMapShader(int tileColumn, int tileRow)
{
    if (needsPreparation())
        prepare();
    const int c = cellsPerTile();
    // The sample cell lies inside its tile for two or more cells per tile.
    const int cellColumn = tileColumn * c + 1;
    // With 2 cells per tile, tile 4 spans cells 8 and 9 and the sample is cell 9, the one a model
    // without mask, size or offset blocks.
    const int cellRow = tileRow * c + 1;
    // isCellBlocked has to run before tileObjects is read, since it computes the slot that fills
    // it. It also answers true outside the grid, hence the second test.
    if (loadedData && gGameRules && isCellBlocked(cellColumn, cellRow) && insideLevel(cellColumn, cellRow)) {
        int blockColumn = 0, blockRow = 0;
        const int slot = getBlockSlotOfCell(cellColumn, cellRow, blockColumn, blockRow);
        const BitArray& connected = loadedData->connectedSlots;
        // Cells of unreachable slots are reported solid without being computed, so no object would
        // be found for them; they get the default map shader.
        if (!connected.empty() && (slot < 0 || slot >= static_cast<int>(connected.size()) || !connected[slot]))
            return getDefaultMapShader();
        const size_t tile = static_cast<size_t>(tileColumn) +
                            static_cast<size_t>(tileRow) * static_cast<size_t>(gGameRules->levelTileWidth);
        const int object = tile < loadedData->tileObjects.size() ? loadedData->tileObjects[tile] : -1;
        AreaResource* file = getLayoutFile();
        if (object != -1 && file) {
            FileUse use(file);
            if (ModelResource* model = loadedModel(file->getObjectResource(object))) {
                // The model's default flag wins over its own map shader. An empty result falls
                // through to the ground choices below.
                ResourceHandle shader = model->useDefaultMapShader ? getDefaultMapShader() : model->mapShader;
                if (!shader.isEmpty())
                    return shader;
            }
        }
    }
    if (!gLevelGraphics)
        return ResourceHandle();
    if (gLevelGraphics->isMapTileShaderOn())
        return getTileShader(tileColumn, tileRow);
    return gLevelGraphics->getStandardTexture(LevelMapFallbackTexture);
}
