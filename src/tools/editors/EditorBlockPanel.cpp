/*
 * Keeps the selected block and the menu's user variables in step. Selecting a block copies its
 * values into the variables, and updateProperties, called every frame while a block is selected,
 * copies them back and clears document.saved on a difference. Code that changes the selection or a
 * block directly must therefore refresh the matching variables before the next frame, or the old
 * texts are written over the new values. The block operations work on the area's list by index,
 * with -1 for no selection.
 */
#include "tools/editors/EditorBlockPanel.h"

#include <algorithm>
#include <cstdlib>

#include "assets/Model.h"
#include "assets/ResourceManager.h"
#include "assets/Systems.h"
#include "core/Direction.h"
#include "core/LogSystem.h"
#include "shared/AreaBlockFile.h"
#include "shared/Level.h"
#include "tools/editors/Editor.h"
#include "tools/editors/EditorGeometry.h"

namespace {

String intText(int value)
{
    return formatString("%d", value);
}

} // namespace

String EditorBlockPanel::formatWeight(float weight)
{
    // A rounded text would read back as another weight, and updateProperties would then store it
    // and mark the area unsaved. 1.5 passes here as "1.5", while 0.25 becomes "0.2" and goes on to
    // the loop.
    String text = formatString("%.1f", weight);
    if (std::strtof(text.c_str(), nullptr) == weight)
        return text;
    // Tries more significant digits until the value survives: 0.25 fails with one digit and
    // returns "0.25" with two. Nine digits are enough for any finite single-precision float.
    for (int digits = 1; digits <= 9; ++digits) {
        text = formatString("%.*g", digits, weight);
        if (std::strtof(text.c_str(), nullptr) == weight)
            return text;
    }
    return text;
}

void EditorBlockPanel::selectBlock(int index)
{
    // The index is stored unchecked and must be set before the refresh, which reads the edges of
    // the block it names.
    currentBlock = index;
    refreshEdgeVariables();
    editor.level->clearCellCaches();
}

void EditorBlockPanel::refreshEdgeVariables()
{
    // With no selection the names are emptied, so nothing of the previous block stays in the menu.
    for (int edge = 0; edge < BlockEdgeCount; ++edge)
        editor.vars.edgeConnection(edge).setString(currentBlock == -1 ? String()
                                                                      : getEdgeConnectionName(edge));
}

String EditorBlockPanel::getEdgeConnectionName(int edge)
{
    const AreaBlock* block = editor.getCurrentBlock();
    AreaResource* area = editor.getArea();
    if (!block || !area || edge < 0 || edge >= BlockEdgeCount)
        return String();
    const int index = block->connections[edge];
    const Array<String>& names = area->getConnectionNames();
    // A connection index outside the name list reads as an empty name instead of reaching past the
    // array.
    if (index < 0 || index >= static_cast<int>(names.size()))
        return String();
    return names[index];
}

void EditorBlockPanel::writeProperties(const AreaBlock& block)
{
    EditorVariables& v = editor.vars;
    // The edge names are not written here; selectBlock takes care of them, so callers need both.
    v.blockName.setString(block.getName());
    v.blockWeight.setString(formatWeight(block.weight));
    v.blockMaxUse.setString(intText(block.maxUse));
    v.blockOpenEdges.setString(block.getOpenEdgesText());
    v.blockAlwaysHasMonsters.setString(intText(block.alwaysHasMonsters));
    v.blockAlwaysHasChest.setString(intText(block.alwaysHasChest));
    v.blockIsSpecialRoom.setString(intText(block.isSpecialRoom));
    v.blockHasHouse.setString(intText(block.hasHouse));
}

void EditorBlockPanel::changeBlock()
{
    AreaResource* area = editor.getArea();
    if (!area)
        return;
    const int index = editor.vars.blockIndex.getInt();
    // An index without a block keeps the old selection, and the variables are then filled again
    // from that block.
    if (area->getBlock(index))
        selectBlock(index);
    if (const AreaBlock* block = editor.getCurrentBlock())
        writeProperties(*block);
}

void EditorBlockPanel::nextBlock()
{
    AreaResource* area = editor.getArea();
    if (!area || area->getBlockCount() == 0)
        return;
    // Steps from the menu variable, not from currentBlock, and wraps: with three blocks, 2 becomes
    // 3 and then 0.
    int i = editor.vars.blockIndex.getInt() + 1;
    if (i >= area->getBlockCount())
        i = 0;
    editor.vars.blockIndex.setString(intText(i));
    changeBlock();
}

void EditorBlockPanel::previousBlock()
{
    AreaResource* area = editor.getArea();
    if (!area || area->getBlockCount() == 0)
        return;
    // Wraps the other way: with three blocks, 0 becomes -1 and then 2.
    int i = editor.vars.blockIndex.getInt() - 1;
    if (i < 0)
        i = area->getBlockCount() - 1;
    editor.vars.blockIndex.setString(intText(i));
    changeBlock();
}

void EditorBlockPanel::newBlock()
{
    AreaResource* area = editor.getArea();
    if (!area)
        return;
    AreaBlock* block = area->addBlock();
    block->setName("unnamed");
    // The variables must show the new block's values before the next updateProperties, or those of
    // the block selected before would be copied into it.
    writeProperties(*block);
    selectBlock(area->getBlockCount() - 1);
}

void EditorBlockPanel::duplicateBlock()
{
    AreaResource* area = editor.getArea();
    const AreaBlock* current = editor.getCurrentBlock();
    if (!area || !current)
        return;
    // Copied by value before addBlock, so the contents do not depend on the old pointer staying
    // valid while the list grows.
    const AreaBlock copy = *current;
    AreaBlock* block = area->addBlock();
    *block = copy;
    block->setName(copy.getName() + "-dup");
    // Only the name needs writing: the other variables already hold the values that the copy
    // shares with its source.
    editor.vars.blockName.setString(block->getName());
    selectBlock(area->getBlockCount() - 1);
}

void EditorBlockPanel::deleteBlock()
{
    AreaResource* area = editor.getArea();
    if (!area || currentBlock == -1)
        return;
    area->deleteBlock(currentBlock);
    // The index may now mean another block or none, so the selection is dropped and
    // updateProperties has nothing to write to.
    selectBlock(-1);
}

bool EditorBlockPanel::rotateBlock()
{
    AreaResource* area = editor.getArea();
    AreaBlock* block = editor.getCurrentBlock();
    if (!area || !block)
        return false;
    const int w = block->getWidth();
    const int h = block->getHeight();
    // A turn swaps width and height, and the loops below store the result in the same w by h
    // array, which works only when both are equal.
    if (w != h) {
        logWarning(formatString("Block %s is %d by %d tiles: only square blocks can be turned\n",
                                block->getName().c_str(), w, h));
        return false;
    }
    // Edges: top takes left, left takes bottom, bottom takes right, right takes top.
    const int old[BlockEdgeCount] = {block->connections[0], block->connections[1], block->connections[2],
                                     block->connections[3]};
    // The four assignments form a ring, so they read from the saved values; reading the block
    // itself would pick up an edge already replaced.
    block->connections[BlockEdgeTop] = old[BlockEdgeLeft];
    block->connections[BlockEdgeLeft] = old[BlockEdgeBottom];
    block->connections[BlockEdgeBottom] = old[BlockEdgeRight];
    block->connections[BlockEdgeRight] = old[BlockEdgeTop];
    // Without this the next updateProperties would find the old names in the variables and undo
    // the turn of the edges.
    refreshEdgeVariables();

    // Tiles: stored row R, column C moves to stored row C, column H - 1 - R.
    const Array<int> tiles = block->tiles;
    // Reads from the copy because source and target cells overlap. In a 4 by 4 block the tile at
    // row 0, column 1 lands at row 1, column 3: r = 1 and i = 3 read index 1 + 4 * 0.
    for (int r = 0; r < h; ++r)
        for (int i = 0; i < w; ++i)
            block->tiles[i + r * w] = tiles[r + h * (h - 1 - i)];

    // Objects turn with the block; one covering several cells along an axis
    // keeps its footprint in place.
    const Array<AreaBlockObject> objects = block->objects;
    // All cells are emptied first, since the loop below writes only where an object lands and
    // would leave the old ones standing.
    for (AreaBlockObject& object : block->objects)
        object = AreaBlockObject();
    for (int j = 0; j < h; ++j) {
        for (int k = 0; k < w; ++k) {
            const AreaBlockObject& was = objects[k + j * w];
            // A negative index marks a cell without an object.
            if (was.objectIndex < 0)
                continue;
            // An object turns with the block whether or not its model is
            // loaded; the model only tells its footprint.
            Direction facing(static_cast<SimpleDirection>(was.direction & 7));
            // Two of the eight direction steps make the quarter turn.
            facing = facing.next().next();
            int row = k;
            ResourceHandle model = area->getObjectResource(was.objectIndex);
            // Only even directions get the footprint correction. Objects with odd ones, or without
            // a model to ask, move like a single tile.
            if (was.direction % 2 == 0 && !model.isEmpty() && gResourceSystem) {
                const ModelResource* description =
                    dynamic_cast<ModelResource*>(gResourceSystem->getResource(model));
                const int a = description ? description->getCollisionColumns(facing) : 1;
                const int b = description ? description->getCollisionRows(facing) : 1;
                // The sizes are those for the new facing. An object from column 1 that covers two
                // rows after the turn goes to row 1 + 2 - 1 = 2.
                if (a > 1 || b > 1)
                    row = k + b - 1;
            }
            const int column = w - 1 - j;
            // A corrected row outside the block falls back to the plain one, which is in range
            // because k is below w and w equals h. With h = 4, column 3 and two rows give 4, so
            // row 3 is used.
            if (row < 0 || row >= h)
                row = k;
            AreaBlockObject& now = block->objects[column + row * w];
            now.objectIndex = was.objectIndex;
            now.direction = facing.value;
        }
    }
    editor.level->clearCellCaches();
    editor.level->clearTiles();
    return true;
}

void EditorBlockPanel::createConnection()
{
    AreaResource* area = editor.getArea();
    if (!area)
        return;
    area->addConnectionKind(editor.vars.connectionName.getString());
    editor.refreshMenu();
    editor.document.saved = false;
}

void EditorBlockPanel::deleteConnection()
{
    AreaResource* area = editor.getArea();
    if (!area)
        return;
    area->removeConnectionKind(editor.vars.connectionToDelete.getString());
    editor.refreshMenu();
    editor.document.saved = false;
}

void EditorBlockPanel::createDefaultBlocks()
{
    AreaResource* area = editor.getArea();
    if (!area)
        return;
    const EditorGeometry g = EditorGeometry::current();
    // Seam i (between rows i - 1 and i, or columns i - 1 and i) is named "i";
    // a level wider than tall needs the column seams named too.
    const int seams = std::max(g.blocksDown, g.blocksAcross);
    for (int i = 1; i < seams; ++i)
        area->addConnectionKind(intText(i));
    auto seam = [area](int n) { return area->findConnectionKind(intText(n)); };
    // If the area has no kind of that name, index 1 stands in for the closed edge.
    const int named = area->findConnectionKind("levelEdgeClosed");
    const int closed = named >= 0 ? named : 1;
    for (int r = 0; r < g.blocksDown; ++r) {
        for (int c = 0; c < g.blocksAcross; ++c) {
            newBlock();
            AreaBlock* block = editor.getCurrentBlock();
            const String name = formatString("%d-%d", c + 1, r + 1);
            block->setName(name);
            editor.vars.blockName.setString(name);
            // Row 0 is the bottom row, so a block's top seam is the bottom seam of the block in
            // row r + 1. With three rows, row 0 has closed below and "1" above, row 1 has "1" and
            // "2", row 2 has "2" and closed.
            block->connections[BlockEdgeTop] = r == g.blocksDown - 1 ? closed : seam(r + 1);
            block->connections[BlockEdgeLeft] = c == 0 ? closed : seam(c);
            block->connections[BlockEdgeRight] = c == g.blocksAcross - 1 ? closed : seam(c + 1);
            block->connections[BlockEdgeBottom] = r == 0 ? closed : seam(r);
        }
    }
    // newBlock filled the edge variables before the connections were set, so they are read again
    // for the last block, which stays selected.
    refreshEdgeVariables();
}

void EditorBlockPanel::updateProperties()
{
    AreaBlock* block = editor.getCurrentBlock();
    AreaResource* area = editor.getArea();
    if (!block || !area)
        return;
    EditorVariables& v = editor.vars;
    // A reference, so each assignment below reaches the document. It is set only on a difference;
    // a plain write every frame would make the area look changed all the time.
    bool& saved = editor.document.saved;
    const String name = v.blockName.getString();
    if (name != block->getName()) {
        block->setName(name);
        saved = false;
    }
    const float weight = v.blockWeight.getFloat();
    if (block->weight != weight) {
        block->weight = weight;
        saved = false;
    }
    const int maxUse = v.blockMaxUse.getInt();
    if (block->maxUse != maxUse) {
        block->maxUse = maxUse;
        saved = false;
    }
    // Pairs each variable with the block's own field by reference, so the loop writes straight
    // into the block.
    struct Flag {
        UserVarRef& var;
        bool& value;
    } flags[] = {{v.blockAlwaysHasMonsters, block->alwaysHasMonsters},
                 {v.blockAlwaysHasChest, block->alwaysHasChest},
                 {v.blockIsSpecialRoom, block->isSpecialRoom},
                 {v.blockHasHouse, block->hasHouse}};
    for (Flag& flag : flags) {
        // Any number other than 0 counts as true.
        const bool value = flag.var.getInt() != 0;
        if (flag.value != value) {
            flag.value = value;
            saved = false;
        }
    }
    const String edges = v.blockOpenEdges.getString();
    if (edges != block->getOpenEdgesText()) {
        block->setOpenEdgesText(edges);
        saved = false;
    }
    for (int edge = 0; edge < BlockEdgeCount; ++edge) {
        const String wanted = v.edgeConnection(edge).getString();
        if (wanted == getEdgeConnectionName(edge))
            continue;
        // A name that is not among the area's connection kinds leaves the block's edge as it was.
        const int index = area->findConnectionKind(wanted);
        if (index >= 0)
            block->connections[edge] = index;
        saved = false;
    }
}
