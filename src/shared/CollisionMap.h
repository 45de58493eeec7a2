#pragma once
// CollisionMap: the 51 x 51 movement cells around one mover that a grid
// search runs on. It is rebuilt for every search and judges a cell only when
// the search first asks about it: against the level's cells, against the
// obstacles the mover collected, and against the mover's own size. A judged
// cell is never judged again within the search.
//
// Cell (25, 25) is the mover's cell; column + 1 is east, row + 1 is north.
#include <cstdint>

#include "core/Containers.h"
#include "core/Position.h"
#include "shared/entities/EntityFlag.h"

class EntityBase;

class CollisionMap {
  public:
    static constexpr int side = 51;
    static constexpr int centre = 25;
    static constexpr int cellCount = side * side;
    // Half size of the box the mover gathers its obstacles in.
    static constexpr float obstacleExtentX = 320.0f;
    static constexpr float obstacleExtentY = 240.0f;
    // Room kept between the mover and an obstacle.
    static constexpr float obstacleClearance = 0.5f;

    enum CellState {
        CellUnjudged = 0,
        CellFree = 1,
        CellSolid = 2,  // the level blocks it, or an obstacle is within reach
        CellClosed = 3, // the level is not laid out, or solid cells lie within the mover's radius
    };

    CollisionMap();

    // Starts a new search for mover: every cell unjudged, the centre at the
    // mover's previous position and, unless it ignores blocking, the
    // obstacles it collects for flags.
    void setUp(EntityBase* mover, int flags);
    // Marks the entity's cell solid and keeps it for the clearance test.
    void addObstacle(EntityBase* entity);
    // Judges the cell (once). Outside the grid counts as blocked; a mover
    // that ignores blocking, or flags 0, is never blocked.
    bool isBlocked(int column, int row, int flags, bool checkSurroundings)
    {
        if (moverUnblocked || flags == 0)
            return false;
        if (!isInside(column, row))
            return true;
        const int state = cells[index(column, row)];
        if (state != CellUnjudged)
            return state != CellFree;
        return judge(column, row, checkSurroundings);
    }

    // Whether a search could still find the cell free, without judging it:
    // a judged cell by its state, an unjudged one when neither the level nor
    // an obstacle blocks it, and no clearance ring cell is outside the grid
    // or solid by the level. The rest of the mover's size test is left out,
    // as its verdict depends on which neighbours were judged first.
    bool mayBeOpen(int column, int row, int flags);

    static bool isInside(int column, int row)
    {
        return column >= 0 && column < side && row >= 0 && row < side;
    }
    Position getCellPosition(int column, int row) const;
    int getCellState(int column, int row) const
    {
        return isInside(column, row) ? cells[index(column, row)] : CellSolid;
    }
    float getCellWidth() const { return cellWidth; }
    float getCellHeight() const { return cellHeight; }

    // Fields in declared order.
    int cells[cellCount];
    EntityBase* mover = nullptr;
    float moverRadius = 0.0f;
    Array<EntityBase*> obstacles; // not owned
    Position center;

  private:
    static int index(int column, int row) { return column + side * row; }
    // An unjudged cell inside the grid.
    bool judge(int column, int row, bool checkSurroundings);
    // The level's own verdict (state 2 or 3 when blocked); false leaves the
    // state unjudged.
    bool judgeLevelCell(int column, int row);
    // The level's verdict alone (CellFree, CellSolid or CellClosed), asked of
    // the world once per cell and search; the cell's state is left alone.
    int levelVerdict(int column, int row)
    {
        const int verdict = levelVerdicts[index(column, row)];
        return verdict != 0 ? verdict : askLevel(column, row);
    }
    int askLevel(int column, int row);
    bool isNearObstacle(const Position& position) const;
    bool isClearanceBlocked(int column, int row);
    bool isRingSolidForCertain(int column, int row);
    // Calls visit(x, y) on the clearance rings' cells round (column, row)
    // until it answers true, and answers whether it did. Each ring's cells
    // come in the order of a sweep over its square (x, then y, ascending),
    // visiting only the ring itself: the first column and the last whole,
    // the ones between at their two ends. The clearance test stops at the
    // first blocking cell, so the order decides which cells get judged.
    template <typename Visit> bool forEachRingCell(int column, int row, Visit visit) const
    {
        const int reach = clearanceReach;
        for (int i = 1; i <= reach; ++i) {
            const bool skipCorners = i == reach && moverRadius < clearanceCorner;
            const int inner = skipCorners ? i - 1 : i;
            for (int k = -inner; k <= inner; ++k)
                if (visit(column - i, row + k))
                    return true;
            for (int j = -i + 1; j <= i - 1; ++j)
                if (visit(column + j, row - i) || visit(column + j, row + i))
                    return true;
            for (int k = -inner; k <= inner; ++k)
                if (visit(column + i, row + k))
                    return true;
        }
        return false;
    }

    // The game rules' grid cell size, read at set-up.
    float cellWidth = 0.0f;
    float cellHeight = 0.0f;
    // What the mover hands over, kept between searches to reuse its room.
    Array<EntityBase*> collected;
    // The obstacles that can come within reach of some cell of the grid:
    // those of other levels, and those of the centre's level no farther from
    // it than the grid's half side and their reach (with a cell to spare).
    // The mover collects from a box much larger than the grid.
    Array<const EntityBase*> nearObstacles;
    // What the level itself said of each cell in this search (0: not asked).
    uint8_t levelVerdicts[cellCount];
    // The clearance test's rings: whole cells within the mover's radius, and
    // the distance to the outer ring's corners.
    int clearanceReach = 0;
    float clearanceCorner = 0.0f;
    // No mover, or one that ignores blocking: nothing is blocked.
    bool moverUnblocked = true;
};
