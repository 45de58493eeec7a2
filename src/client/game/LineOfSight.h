#pragma once
// LineOfSight: what the local player's ship can see when the rules' line of
// sight is on. Two pairs of 49 x 49 shadow grids: a shadow grid and a
// deep-shadow grid around the current centre (where the ship last stood)
// and the same pair around the previous centre, so that shading can blend
// between them while the ship moves. A set cell lies in shadow; the centre
// cell is (24, 24), one cell GridSize world units wide.
//
// A rebuild casts rays from the centre to every border cell; a ray is
// stopped by a wall cell of the world or by an entity that blocks sight,
// and every cell behind the stop is shadow (the first also soft shadow, the
// rest deep shadow). Rebuilds run only when the ship moved or a
// sight-blocking entity changed; standing still costs one comparison.
//
// Part of the client game object, which keeps the operation names and
// forwards here. Main thread only.
#include <functional>

#include "core/Containers.h"
#include "core/Position.h"

class ClientEntityTable;
class EntityBase;

class LineOfSight {
  public:
    static constexpr int gridWidth = 49;
    static constexpr int gridCells = gridWidth * gridWidth;
    static constexpr int centreCell = 24;
    // Entity slots that can block sight (the server's mirrors).
    static constexpr int blockerSlots = 4000;

    // Whether a world point is a wall for sight.
    using WorldSightTest = std::function<bool(const Position&)>;

    explicit LineOfSight(const ClientEntityTable& entities);

    // The rules' ShowLineOfSight; false without rules.
    static bool isLineOfSightOn();
    // Both centres at level -1, every grid empty, nothing pending.
    void reset();
    // A sight-blocking entity changed: the next update rebuilds.
    void markDirty() { sightGridsDirty = true; }

    // Once per frame with the local player's entity (null: none). Rebuilds
    // only when the player's previous position left the current centre or
    // something blocking sight changed.
    void updateLineOfSight(const EntityBase* player);
    // Clears both grids to gridCells free cells, collects the entities of
    // the table that block sight, and casts the four sides.
    void buildSightGrids(const Position& centre, Array<bool>& shadowGrid, Array<bool>& deepGrid);
    // One side of the grid, from (fromColumn, fromRow) to (toColumn, toRow).
    void castShadowRays(const Position& centre, int fromColumn, int fromRow, int toColumn, int toRow,
                        const Array<const EntityBase*>& blockers, int softCells, Array<bool>& shadowGrid,
                        Array<bool>& deepGrid) const;

    // The shadow test against the current shadow grid.
    bool isPositionRevealed(const Position& position) const;
    // 1 when visible, 0 in shadow, a blend while the player is between the
    // two centres; deep selects the deep-shadow grids. player is the local
    // player's entity (null: none, everything visible).
    float getVisibility(const Position& position, bool deep, const EntityBase* player) const;

    // Replaces the world's wall test (the default asks gWorld).
    void setWorldSightTest(WorldSightTest test) { worldSightTest = std::move(test); }
    // Rebuilds since construction, for the update's tests and benchmark.
    int getRebuildCount() const { return rebuildCount; }

    Position sightCentre;
    Position previousSightCentre;
    Array<bool> shadowGrid;
    Array<bool> deepGrid;
    Array<bool> previousShadowGrid;
    Array<bool> previousDeepGrid;
    bool sightGridsDirty = false;
    bool lineOfSightOff = false;

  private:
    bool isOff() const { return lineOfSightOff || !isLineOfSightOn(); }
    // Visible when a cell of the 3 x 3 block around the position's cell,
    // clipped to the grid, is not in shadow.
    bool isVisibleIn(const Position& position, const Array<bool>& grid, const Position& centre) const;
    bool worldBlocksSight(const Position& point) const;

    const ClientEntityTable& entities;
    WorldSightTest worldSightTest;
    int rebuildCount = 0;
};
