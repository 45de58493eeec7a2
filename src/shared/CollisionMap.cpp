#include "shared/CollisionMap.h"

#include <algorithm>
#include <cmath>

#include "rules/GameRules.h"
#include "shared/World.h"
#include "shared/entities/EntityBase.h"

CollisionMap::CollisionMap()
{
    std::fill(cells, cells + cellCount, static_cast<int>(CellUnjudged));
    std::fill(levelVerdicts, levelVerdicts + cellCount, 0);
}

void CollisionMap::setUp(EntityBase* entity, int flags)
{
    std::fill(cells, cells + cellCount, static_cast<int>(CellUnjudged));
    std::fill(levelVerdicts, levelVerdicts + cellCount, 0);
    obstacles.clear();
    nearObstacles.clear();
    mover = entity;
    moverRadius = entity ? entity->getRadius() : 0.0f;
    cellWidth = gGameRules ? gGameRules->gridWidth : 0.0f;
    cellHeight = gGameRules ? gGameRules->gridHeight : 0.0f;
    const float reachCells = cellWidth > 0.0f ? std::floor(moverRadius / cellWidth) : 0.0f;
    // Radii are a few cells; a wider one would test the whole grid anyway.
    clearanceReach = reachCells < side ? static_cast<int>(reachCells) : side;
    clearanceCorner = Vector2(clearanceReach * cellWidth, clearanceReach * cellHeight).length();
    center = entity ? entity->getPreviousPosition() : Position();
    center.snapToGrid();
    moverUnblocked = !entity || entity->isFlagSet(EntityFlagBitIgnoresBlocking);
    if (moverUnblocked)
        return;
    collected.clear();
    entity->collectBlockers(collected, Vector2(obstacleExtentX, obstacleExtentY), flags);
    for (EntityBase* blocker : collected)
        if (blocker)
            addObstacle(blocker);
}

void CollisionMap::addObstacle(EntityBase* entity)
{
    if (!entity || !mover)
        return;
    Position where = entity->getPosition();
    where.snapToGrid();
    const Vector2 offset = mover->getPosition() - where;
    if (cellWidth > 0.0f && cellHeight > 0.0f) {
        const float dx = std::floor(offset.x / cellWidth + 0.5f);
        const float dy = std::floor(offset.y / cellHeight + 0.5f);
        // Compared as floats: an obstacle far off (or on an unrelated level)
        // must not overflow the conversion.
        if (dx >= -centre && dx <= centre && dy >= -centre && dy <= centre)
            cells[index(centre - static_cast<int>(dx), centre - static_cast<int>(dy))] = CellSolid;
    }
    obstacles.push_back(entity);
    const Position& at = entity->getPreviousPosition();
    const float reach = moverRadius + entity->getRadius() + obstacleClearance;
    // Compared so that a NaN keeps the obstacle.
    if (at.level == center.level && (std::abs(at.x - center.x) > (centre + 1) * cellWidth + reach ||
                                     std::abs(at.y - center.y) > (centre + 1) * cellHeight + reach))
        return;
    nearObstacles.push_back(entity);
}

Position CollisionMap::getCellPosition(int column, int row) const
{
    return center + Vector2((column - centre) * cellWidth, (row - centre) * cellHeight);
}

bool CollisionMap::judgeLevelCell(int column, int row)
{
    const int verdict = levelVerdict(column, row);
    if (verdict == CellFree)
        return false;
    cells[index(column, row)] = verdict;
    return true;
}

// A cell the level lets through keeps state 0 until judged whole, and
// clearance tests ask about it again: levelVerdict answers those without
// the world, and asks here the first time.
int CollisionMap::askLevel(int column, int row)
{
    uint8_t& verdict = levelVerdicts[index(column, row)];
    const Position position = getCellPosition(column, row);
    if (!gWorld || !gWorld->isLevelLoaded(position.level))
        verdict = CellClosed;
    else
        verdict = gWorld->isPositionBlocked(position) ? CellSolid : CellFree;
    return verdict;
}

bool CollisionMap::mayBeOpen(int column, int row, int flags)
{
    if (moverUnblocked || flags == 0)
        return true;
    if (!isInside(column, row))
        return false;
    const int state = cells[index(column, row)];
    if (state != CellUnjudged)
        return state == CellFree;
    return levelVerdict(column, row) == CellFree && !isNearObstacle(getCellPosition(column, row)) &&
           !isRingSolidForCertain(column, row);
}

// The part of the clearance test no order of judging can change: a ring
// cell outside the grid, or one the level itself makes solid (its state is
// then either unjudged, and judged solid when the test asks, or solid).
bool CollisionMap::isRingSolidForCertain(int column, int row)
{
    bool solid = false;
    forEachRingCell(column, row, [&](int x, int y) {
        solid = !isInside(x, y) || levelVerdict(x, y) == CellSolid;
        return solid;
    });
    return solid;
}

bool CollisionMap::isNearObstacle(const Position& position) const
{
    for (const EntityBase* obstacle : nearObstacles)
        if (moverRadius + obstacle->getRadius() + obstacleClearance >=
            obstacle->getPreviousPosition().getDistanceTo(position))
            return true;
    return false;
}

// Rings out to the mover's radius in whole cells; the outermost ring leaves
// its corners out when the radius does not reach them. A cell closed only
// for this mover (state 3) does not make its neighbours closed. Each ring
// tests only its own cells: an inner cell found clear stays clear, and the
// cell itself was judged clear by the caller.
bool CollisionMap::isClearanceBlocked(int column, int row)
{
    return forEachRingCell(column, row, [&](int x, int y) {
        if (!isInside(x, y))
            return true;
        const int state = cells[index(x, y)];
        return state == CellSolid || (state == CellUnjudged && judgeLevelCell(x, y));
    });
}

bool CollisionMap::judge(int column, int row, bool checkSurroundings)
{
    int& state = cells[index(column, row)];
    if (judgeLevelCell(column, row))
        return true;
    if (!checkSurroundings)
        return false;
    if (isNearObstacle(getCellPosition(column, row))) {
        state = CellSolid;
        return true;
    }
    if (isClearanceBlocked(column, row)) {
        state = CellClosed;
        return true;
    }
    state = CellFree;
    return false;
}
