/*
 * Runs a best-first search, by cost so far plus an estimate, over the cells of a collision grid
 * centred on the start or, in level mode, over levels joined by connectors. An entry point sets
 * mode and goal, takes a start node and calls search, which pops nodes, tests them and offers
 * their neighbours until one is accepted or the search fails. Nodes come from a fixed pool and are
 * found again through one table per mode. The result is copied from the parent links before
 * releaseAll returns the nodes. Pool, tables and goal are shared state, so one search must finish
 * before the next starts.
 */
#include "shared/PathFinder.h"

#include <algorithm>
#include <cmath>

#include "rules/GameRules.h"
#include "shared/Level.h"
#include "shared/World.h"
#include "shared/entities/EntityBase.h"

namespace {

// Grid steps of the eight direction slots (SimpleDirection order).
const int slotColumn[8] = {0, 1, 1, 1, 0, -1, -1, -1};
// Even slots are straight steps and odd ones diagonal; stepCost relies on this.
const int slotRow[8] = {1, 1, 0, -1, -1, -1, 0, 1};

// A grid search first asks whether its goal can be reached at all after
// this many steps.
const int firstCutOffTest = 64;

int slotOfStep(int dx, int dy)
{
    // Inverse of the two tables: (1, -1) gives slot 3. Parent links join adjacent cells, so a path
    // does not produce the -1.
    for (int slot = 0; slot < 8; ++slot)
        if (slotColumn[slot] == dx && slotRow[slot] == dy)
            return slot;
    return -1;
}

} // namespace

PathFinder::PathFinder(int poolSize)
    : pool(static_cast<size_t>(std::max(poolSize, 1))), cellNodes(CollisionMap::cellCount, nullptr),
      floodMarks(CollisionMap::cellCount, 0)
{
    // Raw node pointers are kept in the tables, the lists and other nodes, so the pool must not be
    // resized after this. It holds at least one node, which lets the entry points use their start
    // node without a null test.
    floodCells.reserve(CollisionMap::cellCount);
    inUse.reserve(pool.size());
    openHeap.reserve(pool.size());
    for (Node& node : pool) {
        // next chains the free nodes here and the open nodes in scan mode; a node is in one of
        // these lists at a time.
        node.next = freeNodes;
        freeNodes = &node;
    }
}

void PathFinder::createPathFinder()
{
    if (!gPathFinder)
        gPathFinder = new PathFinder;
}

void PathFinder::destroyPathFinder()
{
    delete gPathFinder;
    gPathFinder = nullptr;
}

int PathFinder::getFreeNodeCount() const
{
    // Walks the free list. Between searches the result equals the pool size, as releaseAll returns
    // what was taken.
    int count = 0;
    for (const Node* node = freeNodes; node; node = node->next)
        ++count;
    return count;
}

// ---- Pool and lists ----

PathFinder::Node* PathFinder::takeNode()
{
    Node* node = freeNodes;
    if (!node) {
        poolExhausted = true;
        return nullptr;
    }
    // The link must be read before the node is reset on the next line.
    freeNodes = node->next;
    *node = Node();
    // Closed nodes are in no open list, so this record is how releaseAll finds them.
    inUse.push_back(node);
    return node;
}

void PathFinder::releaseAll()
{
    // Only the table entries of used nodes are cleared, so the cost follows the size of the search
    // and not that of the grid. Skipping this would leave the next search meeting nodes of the
    // last one.
    for (Node* node : inUse) {
        if (node->level >= 0)
            levelNodes[node->level] = nullptr;
        else
            cellNodes[node->column + CollisionMap::side * node->row] = nullptr;
        node->state = NodeUnused;
        node->next = freeNodes;
        freeNodes = node;
    }
    inUse.clear();
    openList = nullptr;
    openHeap.clear();
    insertions = 0;
    poolExhausted = false;
    propagationFailed = false;
}

bool PathFinder::isOpenEmpty() const
{
    return openKind == OpenList::Heap ? openHeap.empty() : !openList;
}

bool PathFinder::comesFirst(const HeapEntry& a, const HeapEntry& b)
{
    // On equal f the later insertion wins: f 10 with order 4 comes before f 10 with order 2.
    return a.f < b.f || (a.f == b.f && a.order > b.order);
}

void PathFinder::placeInHeap(int i, const HeapEntry& entry)
{
    // Heap moves go through here so that heapIndex stays true; reorderOpen uses it to find a
    // node's entry.
    openHeap[i] = entry;
    entry.node->heapIndex = i;
}

void PathFinder::pushOpen(Node* node)
{
    node->state = NodeOpen;
    node->order = insertions++;
    if (openKind == OpenList::Scan) {
        node->next = openList;
        openList = node;
        return;
    }
    // The new entry gets its heapIndex at the end of siftUp, even if it does not move.
    openHeap.push_back({node->f, node->order, node});
    siftUp(static_cast<int>(openHeap.size()) - 1);
}

// The scan keeps the list newest first and takes the first node of the
// lowest f; the heap orders by f and then by newness, so both take the same.
PathFinder::Node* PathFinder::popBestOpen()
{
    Node* best = nullptr;
    if (openKind == OpenList::Scan) {
        Node* bestPrevious = nullptr;
        best = openList;
        // Needs a non-empty list, which search checks first. The strict comparison below keeps the
        // earlier, newer node on a tie.
        for (Node *previous = openList, *node = openList->next; node; previous = node, node = node->next) {
            if (node->f < best->f) {
                best = node;
                bestPrevious = previous;
            }
        }
        (bestPrevious ? bestPrevious->next : openList) = best->next;
        best->next = nullptr;
        return best;
    }
    // The last entry fills the root and sinks to its place. If the best was the sole entry, the
    // heap is now empty and there is nothing to place.
    best = openHeap.front().node;
    const HeapEntry last = openHeap.back();
    openHeap.pop_back();
    if (!openHeap.empty()) {
        placeInHeap(0, last);
        siftDown(0);
    }
    best->heapIndex = -1;
    return best;
}

void PathFinder::reorderOpen(Node* node)
{
    if (openKind != OpenList::Heap || node->state != NodeOpen)
        return;
    // The heap compares its own copy of f, so the copy must be refreshed before sifting. At most
    // one of the two sifts moves the entry, and heapIndex is read again in between because the
    // first may have changed it.
    openHeap[node->heapIndex].f = node->f;
    siftUp(node->heapIndex);
    siftDown(node->heapIndex);
}

void PathFinder::siftUp(int i)
{
    // Parents slide down into the gap and the entry is written once, where it stops. The entry at
    // 5 has its parent at 2.
    const HeapEntry entry = openHeap[i];
    while (i > 0) {
        const int parent = (i - 1) / 2;
        if (!comesFirst(entry, openHeap[parent]))
            break;
        placeInHeap(i, openHeap[parent]);
        i = parent;
    }
    placeInHeap(i, entry);
}

void PathFinder::siftDown(int i)
{
    const int count = static_cast<int>(openHeap.size());
    const HeapEntry entry = openHeap[i];
    for (;;) {
        // The children of i are 2i + 1 and 2i + 2. The better one must rise, or it would end up
        // below a worse sibling.
        int child = 2 * i + 1;
        if (child >= count)
            break;
        if (child + 1 < count && comesFirst(openHeap[child + 1], openHeap[child]))
            ++child;
        if (!comesFirst(openHeap[child], entry))
            break;
        placeInHeap(i, openHeap[child]);
        i = child;
    }
    placeInHeap(i, entry);
}

// ---- The search ----

PathFinder::Node*& PathFinder::lookup(int column, int row, int level)
{
    // Returned by reference so that a new node can be stored through it. Level mode ignores the
    // cell, and grid mode ignores the level.
    return levelMode ? levelNodes[level] : cellNodes[column + CollisionMap::side * row];
}

PathFinder::Node* PathFinder::search(Node* startNode)
{
    lookup(startNode->column, startNode->row, startNode->level) = startNode;
    pushOpen(startNode);
    for (;;) {
        // The callers reset steps. Null covers a spent step budget, an empty open list, a goal
        // proved cut off, an exhausted pool and a failed propagation.
        if (steps >= maxSteps || isOpenEmpty())
            return nullptr;
        ++steps;
        // A goal the search cannot reach would cost a walk over every cell
        // it can; unless the closest place is wanted, a flood from the goal
        // that ends first proves the same failure. Its budget doubles with
        // the steps, so a walled-in goal costs about twice its pocket.
        if (steps == nextCutOffTest) {
            // The tests fall at steps 64, 128, 256 and so on. A nextCutOffTest of 0 switches them
            // off, since steps is at least 1 here.
            if (isGoalCutOff(steps))
                return nullptr;
            nextCutOffTest *= 2;
        }
        Node* node = popBestOpen();
        // The goal test waits until a node is popped, not when it is first met, so a cheaper way
        // to it can still replace its parent while it is open.
        node->state = NodeClosed;
        if (isGoal(node))
            return node;
        if (!expand(node) || propagationFailed)
            return nullptr;
    }
}

bool PathFinder::isGoal(Node* node)
{
    return levelMode ? node->level == goal.level : isGridGoal(node);
}

void PathFinder::noteClosest(const Position& position)
{
    const float distance = position.getDistanceTo(goal);
    // A negative closestDistance means nothing has been noted yet. Of two equally near places the
    // first is kept.
    if (closestDistance < 0.0f || distance < closestDistance) {
        closest = position;
        closestDistance = distance;
    }
}

bool PathFinder::isGridGoal(const Node* node)
{
    const int x = node->column;
    const int y = node->row;
    if (exactGoal) {
        // An exact hit returns before noting, so closest then holds a place from an earlier step.
        if (x == goalColumn && y == goalRow)
            return true;
        if (trackClosest)
            noteClosest(map.getCellPosition(x, y));
        return false;
    }
    if (trackClosest)
        noteClosest(map.getCellPosition(x, y));
    return isWithinReach(x, y);
}

bool PathFinder::isWithinReach(int x, int y)
{
    const Position position = map.getCellPosition(x, y);
    // Written as a negation so that a NaN distance also counts as out of reach.
    if (!(reachRadius > position.getDistanceTo(goal)))
        return false;
    // Within reach, but not round a corner: the cells between must be free.
    const int dx = std::abs(x - goalColumn);
    const int dy = std::abs(y - goalRow);
    // The midpoint rounds down, so an odd offset has two cells between. From (10, 5) to goal (12,
    // 6) it is (11, 5), and (11, 6) is tested as well.
    const int mx = (x + goalColumn) / 2;
    const int my = (y + goalRow) / 2;
    if (dx == 2 && dy == 2)
        return !map.isBlocked(mx, my, searchFlags, true);
    if (dx == 2 && dy == 1)
        return !map.isBlocked(mx, my, searchFlags, true) && !map.isBlocked(mx, my + 1, searchFlags, true);
    if (dx == 1 && dy == 2)
        return !map.isBlocked(mx, my, searchFlags, true) && !map.isBlocked(mx + 1, my, searchFlags, true);
    return true;
}

bool PathFinder::isGoalCutOff(int budget)
{
    // A new mark number makes the old marks stale without clearing the array. When the counter
    // wraps to 0 the array is wiped, so that marks from long ago cannot match again.
    if (++floodMark == 0) {
        std::fill(floodMarks.begin(), floodMarks.end(), 0);
        floodMark = 1;
    }
    floodCells.clear();
    // Cells the search touched are reached from the start; meeting one joins
    // the goal to the start.
    bool joined = false;
    auto enter = [&](int column, int row) {
        const int cell = column + CollisionMap::side * row;
        if (floodMarks[cell] == floodMark)
            return;
        if (cellNodes[cell]) {
            joined = true;
            return;
        }
        floodMarks[cell] = floodMark;
        floodCells.push_back(cell);
    };
    // The goal cells the search might accept: only free cells are ever
    // taken from the open list, the start aside. The flood judges no cell:
    // a cell judged now, from the goal's side, could come out closed where
    // the search would have found it open, and the search keeps the verdict.
    // So it passes every cell the search may still find open, and in reach
    // mode takes every such cell within reach, corners or not.
    if (exactGoal) {
        enter(goalColumn, goalRow);
    } else {
        const float cell = std::min(gGameRules->gridWidth, gGameRules->gridHeight);
        // The radius in cells, rounded up, plus one to spare: radius 100 over cells of 32 gives 5.
        // The smaller side is used so that the box is wide enough both ways.
        const int span = static_cast<int>(std::ceil(reachRadius / cell)) + 1;
        for (int row = std::max(0, goalRow - span); row <= std::min(CollisionMap::side - 1, goalRow + span); ++row)
            for (int column = std::max(0, goalColumn - span);
                 column <= std::min(CollisionMap::side - 1, goalColumn + span) && !joined; ++column)
                if (map.mayBeOpen(column, row, searchFlags) &&
                    reachRadius > map.getCellPosition(column, row).getDistanceTo(goal))
                    enter(column, row);
    }
    // floodCells is the queue as well as the record, giving a breadth-first flood.
    for (size_t next = 0; next < floodCells.size() && !joined; ++next) {
        // Outgrowing the budget proves nothing, so the search goes on.
        if (static_cast<int>(floodCells.size()) > budget)
            return false;
        const int column = floodCells[next] % CollisionMap::side;
        const int row = floodCells[next] / CollisionMap::side;
        for (int slot = 0; slot < 8 && !joined; ++slot) {
            const int c = column + slotColumn[slot];
            const int r = row + slotRow[slot];
            // A cell that already has a node passes whatever the map says, since the start may
            // stand on a blocked one.
            if (CollisionMap::isInside(c, r) &&
                (cellNodes[c + CollisionMap::side * r] || map.mayBeOpen(c, r, searchFlags)))
                enter(c, r);
        }
    }
    // True only if the flood ran dry without meeting the search, which includes a goal with no
    // acceptable cell around it.
    return !joined;
}

bool PathFinder::expand(Node* node)
{
    return levelMode ? expandLevels(node) : expandGrid(node);
}

bool PathFinder::expandGrid(Node* node)
{
    for (int slot = 0; slot < 8; ++slot) {
        const int column = node->column + slotColumn[slot];
        const int row = node->row + slotRow[slot];
        // The bounds test comes first, so the map is not asked about a cell outside the grid.
        if (!CollisionMap::isInside(column, row) || map.isBlocked(column, row, searchFlags, true))
            continue;
        float g = node->g + stepCost(node, slot, nullptr);
        // If the parent's child in this same slot is the node itself, the move goes straight on.
        // After arriving by slot 2, slot 2 is free of the penalty and slot 3 pays it. The start
        // has no parent and turns for nothing.
        if (node->parent && node->parent->children[slot] != node)
            g += turnPenalty;
        if (!offerNeighbour(node, slot, lookup(column, row, -1), g, column, row, -1))
            return false;
    }
    return true;
}

bool PathFinder::expandLevels(Node* node)
{
    const Level* level = gWorld ? gWorld->getLevel(node->level) : nullptr;
    // A missing level is a dead end, not a failure: other open nodes may still lead to the goal.
    if (!level)
        return true;
    // slot also indexes the node's children, so connectors past maxLevelConnectors are ignored.
    const int count = std::min(maxLevelConnectors, level->getNumConnectors());
    for (int slot = 0; slot < count; ++slot) {
        const int target = level->connectors[slot].targetLevel;
        if (!gWorld->getLevel(target))
            continue;
        const float g = node->g + levelStepCost(node, target);
        if (!offerNeighbour(node, slot, lookup(0, 0, target), g, 0, 0, target))
            return false;
    }
    return true;
}

bool PathFinder::offerNeighbour(Node* current, int slot, Node*& existing, float g, int column, int row,
                                int level)
{
    if (existing) {
        // h depends on the place alone, so only g and f change: with h 3, an offer of 4 against 5
        // lowers f from 8 to 7. An open node has its place in the heap corrected; a closed one has
        // already passed its old cost on, so its descendants are updated.
        if (g < existing->g) {
            existing->g = g;
            existing->parent = current;
            existing->f = existing->h + g;
            if (existing->state == NodeOpen)
                reorderOpen(existing);
            else
                propagate(existing, 0);
        }
        // Linked even when the offer was no better, so that a later drop in this node's cost can
        // still reach the neighbour.
        current->children[slot] = existing;
        return true;
    }
    Node* node = takeNode();
    if (!node)
        return false;
    node->column = column;
    node->row = row;
    node->level = level;
    node->parent = current;
    node->g = g;
    // Straight-line distance in cells, so a goal 3 columns and 4 rows away gives 5. Levels have no
    // estimate and are searched by cost alone.
    node->h =
        levelMode
            ? 0.0f
            : Vector2(static_cast<float>(goalColumn - column), static_cast<float>(goalRow - row)).length();
    node->f = g + node->h;
    // Writes into the lookup table through the reference; later offers for this place find the
    // node there.
    existing = node;
    pushOpen(node);
    current->children[slot] = node;
    return true;
}

float PathFinder::stepCost(const Node* from, int slot, const Node* to) const
{
    // to may be null in grid mode but not in level mode.
    if (levelMode)
        return levelStepCost(from, to->level);
    return slot % 2 == 0 ? straightCost : diagonalCost;
}

// The way across the node's level: from where one arrives from its parent
// level to the first connector towards toLevel.
float PathFinder::levelStepCost(const Node* from, int toLevel) const
{
    // The first hop has no level it arrived from, so it costs 0, as does a crossing whose
    // connectors cannot be found.
    if (!from->parent || !gWorld)
        return 0.0f;
    const Level* level = gWorld->getLevel(from->level);
    const LevelPointConnector* in = gWorld->findConnectorTo(from->parent->level, from->level);
    const LevelPointConnector* out = gWorld->findConnectorTo(from->level, toLevel);
    // targetConnector indexes the connectors of the level being crossed, hence the range check
    // before its position is read.
    if (!level || !in || !out || in->targetConnector < 0 || in->targetConnector >= level->getNumConnectors())
        return 0.0f;
    return level->connectors[in->targetConnector].position.getDistanceTo(out->position);
}

// Depth-first like the search that made the links. The nodes reached from
// one another form a tree ordered by cost, so the walk ends; the depth bound
// only guards against a cycle the costs could not make.
void PathFinder::propagate(Node* node, int depth)
{
    if (depth > static_cast<int>(inUse.size())) {
        propagationFailed = true;
        return;
    }
    for (int slot = 0; slot < 8 && !propagationFailed; ++slot) {
        Node* child = node->children[slot];
        if (!child)
            continue;
        const float g = node->g + stepCost(node, slot, child);
        // A child that hangs on this node must follow its new cost. One that hangs on another node
        // is taken over only if this way is cheaper.
        if (child->parent != node && !(g < child->g))
            continue;
        child->parent = node;
        // Subtracting the saving keeps h inside f: g from 9 to 7 takes f from 12 to 10. It must
        // come before g is overwritten.
        child->f -= child->g - g;
        child->g = g;
        reorderOpen(child);
        propagate(child, depth + 1);
    }
}

bool PathFinder::writePath(const Node* node, Array<int>* path) const
{
    const int limit = levelMode ? maxLevelRouteSteps : maxGridPathSteps;
    int count = 0;
    // Counted first, so a path that is too long fails without touching the caller's array.
    for (const Node* step = node; step->parent; step = step->parent)
        if (++count > limit)
            return false;
    if (!path)
        return true;
    // Element 0 holds the step count, element 1 stays 0 and the steps start at 2, so three steps
    // need five elements. A start that is already the goal gives {0, 0}.
    path->assign(static_cast<size_t>(count) + 2, 0);
    (*path)[0] = count;
    // Parent links run from goal to start, so the array is filled from the back.
    for (int k = count; k >= 1; --k, node = node->parent) {
        const Node* parent = node->parent;
        (*path)[k + 1] =
            levelMode ? node->level : slotOfStep(node->column - parent->column, node->row - parent->row);
    }
    return true;
}

bool PathFinder::isGoalEnclosed(int column, int row)
{
    // One free neighbour is enough for the goal to count as open.
    if (map.isBlocked(column, row, searchFlags, true))
        return true;
    for (int slot = 0; slot < 8; ++slot)
        if (!map.isBlocked(column + slotColumn[slot], row + slotRow[slot], searchFlags, true))
            return false;
    return true;
}

bool PathFinder::findPath(EntityBase* mover, const Position& from, const Position& to, EntityBase* target,
                          int flags, Array<int>* path, Position* closestOut)
{
    // A failure before the search leaves no stale place for the caller.
    if (closestOut)
        *closestOut = Position();
    if (!mover || !gGameRules)
        return false;
    levelMode = false;
    steps = 0;
    const float width = gGameRules->gridWidth;
    const float height = gGameRules->gridHeight;
    if (!(width > 0.0f && height > 0.0f))
        return false;
    const Vector2 offset = to - from;
    // Rounds to the nearest cell on either side of zero: with a width of 32, an offset of 70 gives
    // 2 and -70 gives -2.
    const float dx = std::floor(offset.x / width + 0.5f);
    const float dy = std::floor(offset.y / height + 0.5f);
    // As floats, so that a far goal (or NaN) cannot overflow the conversion.
    const float half = static_cast<float>(CollisionMap::centre);
    if (!(dx >= -half && dx <= half && dy >= -half && dy <= half))
        return false;
    goalColumn = static_cast<int>(dx) + CollisionMap::centre;
    goalRow = static_cast<int>(dy) + CollisionMap::centre;

    searchFlags = flags;
    // Must come before the reach and goal tests below, which read the mover's radius and the cells
    // from map.
    map.setUp(mover, flags);
    reachRadius = reachCells * width;
    if (target)
        reachRadius = map.moverRadius + target->getRadius() + reachCells * width;
    // A living target is approached to within reach; a bare position or a dead target must be hit
    // exactly. If that cell is enclosed, coming within reach is accepted instead.
    exactGoal = !target || target->isDead();
    if (exactGoal && isGoalEnclosed(goalColumn, goalRow))
        exactGoal = false;
    start = from;
    // Distances are measured to the goal cell's position, not to the exact point asked for.
    goal = map.getCellPosition(goalColumn, goalRow);
    closest = Position();
    closestDistance = -1.0f;
    trackClosest = closestOut != nullptr;
    // A search that reports the closest place must walk every cell it can.
    nextCutOffTest = trackClosest ? 0 : firstCutOffTest;

    Node* startNode = takeNode();
    startNode->column = CollisionMap::centre;
    startNode->row = CollisionMap::centre;
    startNode->h = Vector2(static_cast<float>(goalColumn - CollisionMap::centre),
                           static_cast<float>(goalRow - CollisionMap::centre))
                       .length();
    startNode->f = startNode->h;
    const Node* found = search(startNode);
    // The path must be written before releaseAll, because the parent chain lives in the pooled
    // nodes.
    const bool succeeded = found && writePath(found, path);
    // Filled in on failure too, which is when a caller needs somewhere else to go.
    if (closestOut)
        *closestOut = closest;
    releaseAll();
    return succeeded;
}

bool PathFinder::canReach(EntityBase* mover, const Position& from, const Position& to, EntityBase* target,
                          int flags)
{
    // With pathfinding switched off, every place counts as reachable.
    if (gGameRules && !gGameRules->usePathfinding)
        return true;
    return findPath(mover, from, to, target, flags, nullptr, nullptr);
}

bool PathFinder::findLevelRoute(const Position& startPosition, const Position& goalPosition, Array<int>* path)
{
    levelMode = true;
    steps = 0;
    start = startPosition;
    goal = goalPosition;
    trackClosest = false;
    nextCutOffTest = 0;
    // Returns before a node is taken, so there is nothing to release.
    if (!gWorld || !gWorld->getLevel(start.level))
        return false;
    // Grows with the world (secret levels), never during a search.
    if (static_cast<int>(levelNodes.size()) < gWorld->getNumLevels())
        levelNodes.resize(static_cast<size_t>(gWorld->getNumLevels()), nullptr);
    // The path lists the levels to enter, without the starting one. If start and goal share a
    // level, the route succeeds with no steps.
    Node* startNode = takeNode();
    startNode->level = start.level;
    const Node* found = search(startNode);
    const bool succeeded = found && writePath(found, path);
    releaseAll();
    return succeeded;
}
