/*
 * Fills a level's block slots with blocks from a block file, either by scanning the whole grid or
 * by growing outward from a start slot in row 0. Growth works in passes: a queue first places
 * blocks through their non-closed edges, then is reused to trace which slots connect to the start.
 * The traced result, not the tally kept while placing, decides whether another pass runs. Both
 * ways write into the level's loaded data, so that data and a block file must exist first.
 */
#include "shared/LevelBlockLayout.h"

#include "core/LogSystem.h"
#include "core/RandomGenerator.h"
#include "shared/Area.h"
#include "shared/Level.h"

namespace {

const int layoutStream = 2;

// Relies on the BlockEdge order being mirrored around its middle: with four edges, 0 pairs with 3
// and 1 with 2. Reordering the enum would break the connectivity test.
int oppositeEdge(int edge)
{
    return BlockEdgeCount - 1 - edge;
}

} // namespace

// ---- Level entry points ----

void Level::layoutByScan()
{
    const AreaResource* file = getLayoutFile();
    if (file && loadedData)
        LevelBlockLayout(*this, *file).layoutByScan();
}

// Attempt 0 grows into the grid as it stands; a higher attempt clears the grid first, and does
// nothing once it exceeds the Area's maxLevelFailures.
void Level::layoutByGrowth(int attempt)
{
    const AreaResource* file = getLayoutFile();
    if (file && loadedData)
        LevelBlockLayout(*this, *file).layoutByGrowth(attempt);
}

// ---- LevelBlockLayout ----

LevelBlockLayout::LevelBlockLayout(Level& level, const AreaResource& file)
    : level(level), file(file), data(*level.loadedData), columns(Level::getBlocksPerRow()),
      rows(Level::getBlocksPerColumn()), minBlocks(level.area ? level.area->minBlocks : 0),
      maxBlockFailures(level.area ? level.area->maxBlockFailures : 0),
      maxLevelFailures(level.area ? level.area->maxLevelFailures : 0)
{
    // Without an Area the three limits are 0, so growth settles for its first pass, which reports
    // at least 1.
    data.blocks.resize(static_cast<size_t>(columns * rows), -1);
    data.connectedSlots.resize(static_cast<size_t>(columns * rows), true);
}

int LevelBlockLayout::slotIndex(Index2 slot) const
{
    return slot.column + slot.row * columns;
}

// Leaves connectedSlots alone; countReachable rebuilds it after each growth pass.
void LevelBlockLayout::clearBlocks()
{
    data.blocks.assign(data.blocks.size(), -1);
}

void LevelBlockLayout::layoutByScan()
{
    int requirements[BlockEdgeCount];
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            level.getSlotRequirements(file, column, row, requirements);
            data.blocks[slotIndex({column, row})] =
                level.isSlotUsable(column, row) ? file.pickBlock(requirements, data.blockUseCounts) : -1;
        }
    }
    // Nothing is traced after a scan, so every slot is marked connected, empty ones included.
    data.connectedSlots.assign(data.connectedSlots.size(), true);
}

void LevelBlockLayout::layoutByGrowth(int attempt)
{
    if (columns <= 0 || rows <= 0)
        return;
    // Each redo is a new pass of its own; the loop stands for the recursion
    // of one pass into the next.
    int reached = 0;
    for (int pass = 0;; ++pass) {
        if (attempt > 0) {
            if (attempt > maxLevelFailures)
                return;
            if (pass >= maxGrowthPasses) {
                logWarning(formatString("Level %d: layout reached only %d of %d blocks after %d passes; "
                                        "keeping the last one\n",
                                        level.index, reached, minBlocks, pass));
                return;
            }
            clearBlocks();
        }
        reached = growOnePass();
        if (reached >= minBlocks)
            return;
        // restarts is at least 1, so the next pass clears the grid. With maxLevelFailures at 0 the
        // first result is kept; from 1 up, restarts never exceeds it, so a level that stays too
        // small repeats until maxGrowthPasses.
        attempt = restarts;
    }
}

int LevelBlockLayout::growOnePass()
{
    queue.clear();
    started = false;
    restarts = 1;
    placed = 0;
    retries = 0;
    placeFromQueue();
    return countReachable();
}

void LevelBlockLayout::placeFromQueue()
{
    int requirements[BlockEdgeCount];
    for (;;) {
        Index2 slot;
        if (queue.empty()) {
            if (started)
                return;
            // Never column 0 on a wider grid; a one-column grid has no choice.
            startColumn = randomIntRange(1, columns - 1, layoutStream);
            if (startColumn >= columns)
                startColumn = columns - 1;
            if (startColumn < 0)
                startColumn = 0;
            slot = {startColumn, 0};
            started = true;
        } else {
            slot = queue.front();
            queue.pop_front();
        }
        const int at = slotIndex(slot);
        // Growth does not check whether a slot is already waiting, so two neighbours can queue the
        // same one; the later entry is dropped here.
        if (data.blocks[at] != -1)
            continue;
        level.getSlotRequirements(file, slot.column, slot.row, requirements);
        if (!level.isSlotUsable(slot.column, slot.row))
            continue;

        int block = file.pickBlock(requirements, data.blockUseCounts);
        if (block == -1) {
            logDeveloper(formatString("Added closed block: %d %d %d %d\n", requirements[BlockEdgeTop],
                                      requirements[BlockEdgeLeft], requirements[BlockEdgeRight],
                                      requirements[BlockEdgeBottom]));
            // Nothing fits the neighbours, so ask for closed edges all round, even where a
            // neighbour opens this way. If that fails too, the slot stays empty.
            for (int& requirement : requirements)
                requirement = file.getClosedIndex();
            block = file.pickBlock(requirements, data.blockUseCounts);
            if (block == -1)
                continue;
        }
        data.blocks[at] = block;

        int queued = 0;
        for (int edge = 0; edge < BlockEdgeCount; ++edge)
            queued += queueNeighbor(slot, edge, Growth) ? 1 : 0;
        if (queued > 0) {
            ++placed;
            retries = 0;
            continue;
        }

        // A dead end.
        const int reached = placed + 1;
        // A dead end is fine if it completes minBlocks or other slots still wait. Otherwise the
        // slot is picked again: with maxBlockFailures 2, up to three picks in all.
        if (reached >= minBlocks || !queue.empty()) {
            placed = reached;
            retries = 0;
        } else if (retries < maxBlockFailures) {
            data.blocks[at] = -1;
            queue.push_front(slot);
            ++retries;
        } else if (restarts < maxLevelFailures) {
            clearBlocks();
            ++restarts;
            // Makes the empty queue draw a new start column instead of ending the pass. As
            // restarts begins at 1, maxLevelFailures 3 allows two such restarts per pass.
            started = false;
            placed = 0;
            retries = 0;
        } else {
            placed = reached;
            retries = 0;
        }
    }
}

int LevelBlockLayout::countReachable()
{
    data.connectedSlots.assign(data.connectedSlots.size(), false);
    queue.clear();
    int count = 0;
    // The start slot is counted and marked without a test, so the result is 1 even when it stayed
    // empty.
    Index2 slot{startColumn, 0};
    for (;;) {
        ++count;
        data.connectedSlots[slotIndex(slot)] = true;
        for (int edge = 0; edge < BlockEdgeCount; ++edge)
            queueNeighbor(slot, edge, Connectivity);
        if (queue.empty())
            return count;
        slot = queue.front();
        queue.pop_front();
    }
}

bool LevelBlockLayout::queueNeighbor(Index2 slot, int edge, QueueMode mode)
{
    const int block = data.blocks[slotIndex(slot)];
    // An empty slot (the start slot of a failed pass) leads nowhere.
    if (block < 0)
        return false;
    if (file.isClosedKind(file.getBlockConnection(block, static_cast<BlockEdge>(edge))))
        return false;
    Index2 next = slot;
    switch (edge) {
    case BlockEdgeTop:
        ++next.row;
        break;
    case BlockEdgeLeft:
        --next.column;
        break;
    case BlockEdgeRight:
        ++next.column;
        break;
    default:
        --next.row;
        break;
    }
    // Must precede slotIndex, which does not check: with 5 columns, column -1 of row 1 would give
    // 4, the last slot of row 0.
    if (next.column < 0 || next.row < 0 || next.column >= columns || next.row >= rows)
        return false;
    const int neighborBlock = data.blocks[slotIndex(next)];
    if (mode == Growth) {
        if (neighborBlock != -1)
            return false;
    } else {
        // Stricter than growth: both touching edges must be open, since a closed fallback block
        // may sit beside an open edge.
        if (data.connectedSlots[slotIndex(next)] || !file.isEdgeOpen(block, edge) || neighborBlock < 0 ||
            !file.isEdgeOpen(neighborBlock, oppositeEdge(edge)))
            return false;
    }
    queue.push_back(next);
    return true;
}
