#pragma once
// A level of the generated world laid out and open everywhere: every block
// usable, no cell blocking movement or sight. Shots and rings then meet
// only the walls a test puts there (setWall).

#include "rules/GameRules.h"
#include "shared/Level.h"
#include "shared/World.h"

struct OpenFloor {
    Level* level = nullptr;
    Position centre;

    // The first level from firstLevel on whose every block is usable; false
    // when none is.
    bool make(int firstLevel = 0)
    {
        for (int index = firstLevel; index < gWorld->getNumLevels(); ++index) {
            Level* candidate = gWorld->getLevel(index);
            if (!candidate || !candidate->area || !candidate->isSlotUsable(Level::getBlocksPerRow() - 1, 3))
                continue;
            candidate->acquire(0);
            candidate->prepare();
            if (!candidate->isLaidOut())
                continue;
            LevelLoadedData& data = *candidate->loadedData;
            data.cellsComputed.assign(data.cellsComputed.size(), true);
            data.connectedSlots.clear();
            const size_t cells =
                static_cast<size_t>(gGameRules->levelGridWidth) * gGameRules->levelGridHeight;
            data.moveBlocked.assign(cells, false);
            data.sightBlocked.assign(cells, false);
            level = candidate;
            centre = Position(index, Vector2(gGameRules->levelWidth / 2.0f, gGameRules->levelHeight / 2.0f));
            return true;
        }
        return false;
    }

    // Three columns of cells from column, rows first to last, blocking
    // movement and sight (or open again).
    void setWall(int column, int firstRow, int lastRow, bool blocked)
    {
        LevelLoadedData& data = *level->loadedData;
        for (int row = firstRow; row <= lastRow; ++row)
            for (int c = column; c < column + 3; ++c) {
                const size_t i =
                    static_cast<size_t>(c) + static_cast<size_t>(row) * gGameRules->levelGridWidth;
                data.sightBlocked[i] = blocked;
                data.moveBlocked[i] = blocked;
            }
    }
};
