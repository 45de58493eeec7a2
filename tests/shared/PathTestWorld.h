#pragma once
// What the path tests and benchmarks run on: game rules with levels of
// 128 x 128 movement cells of size 1 (cell c centred at c + 0.5), the
// engine's world with hand-made levels whose cells are set directly, the
// path finder, and movers placed at a level's centre, so that the 51 x 51
// search grid (map cells) lies inside one level: map cell (x, y) is level
// cell (39 + x, 39 + y).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>

#include "core/Position.h"
#include "rules/GameRules.h"
#include "shared/Level.h"
#include "shared/PathFinder.h"
#include "shared/World.h"
#include "shared/entities/EntityBase.h"

#include "../support/WorldTestSystems.h"

// A mover whose obstacle collection hands over the entities it is given.
class PathTestMover : public EntityBase {
  public:
    void collectBlockers(Array<EntityBase*>& list, const Vector2&, int) override
    {
        for (EntityBase* blocker : blockers)
            list.push_back(blocker);
    }

    void placeAt(const Position& where)
    {
        setPosition(where);
        setPreviousPosition(where);
    }

    Array<EntityBase*> blockers;
};

class PathTestWorld {
  public:
    static constexpr int levelCells = 128;
    static constexpr int mapOrigin = 64 - CollisionMap::centre; // level cell of map cell 0
    // The movement class players use: anything but 0 lets cells block.
    static constexpr int moverFlags = 21;

    // The pack is written into the engine's own data folder.
    bool start(bool usePathfinding = true)
    {
        namespace fs = std::filesystem;
        const fs::path database = fs::path(engine.dataFolder().c_str()) / "Database";
        fs::create_directories(database);
        std::ofstream(database / "database.dbl") << "GameSystem.gdb      Info            0\n";
        std::ofstream(database / "GameSystem.gdb") << "GameSystem\n{\n"
                                                      "    Version            1.030\n"
                                                      "    TileSize           4\n"
                                                      "    GridSize           1\n"
                                                      "    GridOffset         0.5\n"
                                                      "    LevelTileWidth     32\n"
                                                      "    LevelTileHeight    32\n"
                                                      "    BlockTileWidth     8\n"
                                                      "    BlockTileHeight    8\n"
                                                      "    UseCollision       1\n"
                                                      "    UsePathfinding     "
                                                   << (usePathfinding ? 1 : 0) << "\n}\n";
        if (!engine.start(TestSystem::World, engine.dataFolder()))
            return false;
        PathFinder::createPathFinder();
        return gWorld && gPathFinder && gGameRules && gGameRules->levelGridWidth == levelCells;
    }

    void stop()
    {
        PathFinder::destroyPathFinder();
        engine.stop();
    }

    // A level of the world, not laid out.
    static Level* addLevel()
    {
        Level* level = new Level;
        gWorld->appendLevel(level);
        return level;
    }

    // A laid-out level with every cell open.
    static Level* addOpenLevel()
    {
        Level* level = addLevel();
        level->acquire(0);
        LevelLoadedData* data = level->loadedData;
        data->laidOut = true;
        level->needsLayout = false;
        data->cellsComputed.assign(data->cellsComputed.size(), true);
        return level;
    }

    // A pair of connectors between two levels, each naming the other.
    static void link(Level* a, Level* b, Vector2 atA = Vector2(), Vector2 atB = Vector2(), int type = 1,
                     bool down = false)
    {
        a->addConnector(Position(a->index, atA), b->index, b->getNumConnectors(), down, type);
        b->addConnector(Position(b->index, atB), a->index, a->getNumConnectors() - 1, false, type);
    }

    static void setCell(Level* level, int mapColumn, int mapRow, bool blocked)
    {
        const int column = mapOrigin + mapColumn;
        const int row = mapOrigin + mapRow;
        if (column < 0 || row < 0 || column >= levelCells || row >= levelCells)
            return;
        level->loadedData->moveBlocked[static_cast<size_t>(column) + static_cast<size_t>(row) * levelCells] =
            blocked;
    }

    // Rows of text from the top (north) down, '#' blocked, starting at map
    // cell (left, top).
    static void paint(Level* level, int left, int top, std::initializer_list<const char*> rows)
    {
        int row = top;
        for (const char* text : rows) {
            for (int i = 0; text[i]; ++i)
                setCell(level, left + i, row, text[i] == '#');
            --row;
        }
    }

    // The centre of a map cell when the mover stands at map cell (25, 25).
    static Position cellPosition(const Level* level, int mapColumn, int mapRow)
    {
        return Position(level->index, Vector2(mapOrigin + mapColumn + 0.5f, mapOrigin + mapRow + 0.5f));
    }

    // The map cell a path ends on, from (25, 25).
    static void walk(const Array<int>& path, int& column, int& row)
    {
        static const int stepColumn[8] = {0, 1, 1, 1, 0, -1, -1, -1};
        static const int stepRow[8] = {1, 1, 0, -1, -1, -1, 0, 1};
        column = row = CollisionMap::centre;
        for (int i = 2; i < static_cast<int>(path.size()); ++i) {
            if (path[i] < 0 || path[i] > 7)
                continue;
            column += stepColumn[path[i]];
            row += stepRow[path[i]];
        }
    }

    TestEngine engine;
};
