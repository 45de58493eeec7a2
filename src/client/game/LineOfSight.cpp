/*
 * Works out which cells around the player lie in shadow and answers visibility questions from the
 * result. The update has to run before the questions, since they only read the stored grids and
 * centres. Each rebuild gathers the nearby blockers once and hands them to four ray casts, which
 * add their shadows to the same two grids. When the player moves, the current pair of grids
 * becomes the previous pair, and the visibility answer mixes the two.
 */
#include "client/game/LineOfSight.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "client/game/ClientEntityTable.h"
#include "rules/GameRules.h"
#include "shared/World.h"
#include "shared/entities/EntityBase.h"

namespace {

// Gives 0 without rules; isVisibleIn tests for that before it divides by the size.
float gridSize()
{
    return gGameRules ? gGameRules->gridSize : 0.0f;
}

// Compares exactly, with no tolerance, so even the smallest movement counts as a new place and
// leads to a rebuild.
bool samePlace(const Position& a, const Position& b)
{
    return a.level == b.level && a.x == b.x && a.y == b.y;
}

// Halves go up, below zero too: 23.5 becomes 24 and -0.5 becomes 0. A plain cast would round
// towards zero instead.
int roundToCell(float value)
{
    return static_cast<int>(std::floor(value + 0.5f));
}

// The world point of grid coordinates (x, y) around the centre.
Position gridPoint(const Position& centre, float x, float y, float size)
{
    return centre + Vector2((x - LineOfSight::centreCell) * size, (y - LineOfSight::centreCell) * size);
}

} // namespace

// Only a reference is kept, so the table has to outlive this object.
LineOfSight::LineOfSight(const ClientEntityTable& entities) : entities(entities) {}

bool LineOfSight::isLineOfSightOn()
{
    return gGameRules && gGameRules->showLineOfSight;
}

// Until the next update fills the grids again, isVisibleIn finds them the wrong size and answers
// "not visible" while line of sight is on.
void LineOfSight::reset()
{
    sightCentre = Position();
    previousSightCentre = Position();
    shadowGrid.clear();
    deepGrid.clear();
    previousShadowGrid.clear();
    previousDeepGrid.clear();
    sightGridsDirty = false;
}

// A test that has been set replaces the world's answer entirely; without one, a missing world
// blocks nothing.
bool LineOfSight::worldBlocksSight(const Position& point) const
{
    if (worldSightTest)
        return worldSightTest(point);
    return gWorld && gWorld->isPositionSightBlocked(point);
}

// ---- The update ----

void LineOfSight::updateLineOfSight(const EntityBase* player)
{
    if (!isLineOfSightOn() || lineOfSightOff || !player)
        return;
    const Position& at = player->getPreviousPosition();
    if (samePlace(at, sightCentre)) {
        // The player has not moved, but a blocker has changed. Both pairs are rebuilt because
        // getVisibility may still be blending with the previous one.
        if (sightGridsDirty) {
            buildSightGrids(previousSightCentre, previousShadowGrid, previousDeepGrid);
            buildSightGrids(sightCentre, shadowGrid, deepGrid);
            sightGridsDirty = false;
        }
        return;
    }
    // The old centre has to be saved before it is overwritten below, as the previous grids belong
    // to it.
    previousSightCentre = sightCentre;
    // Stale grids cannot be handed down, so the previous pair is cast again with today's blockers.
    // Otherwise a copy gives the same result and saves one of the two rebuilds.
    if (sightGridsDirty) {
        buildSightGrids(previousSightCentre, previousShadowGrid, previousDeepGrid);
    } else {
        previousShadowGrid = shadowGrid;
        previousDeepGrid = deepGrid;
    }
    sightCentre = at;
    buildSightGrids(sightCentre, shadowGrid, deepGrid);
    sightGridsDirty = false;
}

void LineOfSight::buildSightGrids(const Position& centre, Array<bool>& shadow, Array<bool>& deep)
{
    ++rebuildCount;
    shadow.assign(gridCells, false);
    deep.assign(gridCells, false);
    // A blocker farther from the centre than the grid's corner, plus its
    // radius, touches no ray: leaving it out gives the same grids.
    const float reach = std::sqrt(2.0f) * centreCell * gridSize() * 1.01f + 0.01f;
    Array<const EntityBase*> blockers;
    for (int i = 0; i < blockerSlots; ++i) {
        const EntityClient* entity = entities.getEntity(i);
        if (!entity || !entity->blocksSight(false))
            continue;
        // With cells 2 units wide the corner is about 67.88 units away and the reach about 68.57,
        // so a blocker of radius 3 counts up to about 71.57.
        const float distance = centre.getDistanceTo(entity->getPosition());
        if (distance < reach + entity->getRadius())
            blockers.push_back(entity);
    }
    // The two full rows take 49 cells each and the two columns only rows 47 to 1, so no corner is
    // cast twice: 49 + 47 + 47 + 49 = 192 rays.
    const int last = gridWidth - 1;
    castShadowRays(centre, 0, last, last, last, blockers, 1, shadow, deep);
    castShadowRays(centre, 0, last - 1, 0, 1, blockers, 1, shadow, deep);
    castShadowRays(centre, last, last - 1, last, 1, blockers, 1, shadow, deep);
    castShadowRays(centre, 0, 0, last, 0, blockers, 1, shadow, deep);
}

// Only sets cells and never clears one, so the shadows of several calls add up. The caller must
// clear the grids first and give both the full size, or nothing is cast.
void LineOfSight::castShadowRays(const Position& centre, int fromColumn, int fromRow, int toColumn, int toRow,
                                 const Array<const EntityBase*>& blockers, int softCells, Array<bool>& shadow,
                                 Array<bool>& deep) const
{
    const int columnSpan = toColumn - fromColumn;
    const int rowSpan = toRow - fromRow;
    const int steps = std::max(std::abs(columnSpan), std::abs(rowSpan));
    if (steps == 0 || static_cast<int>(shadow.size()) != gridCells || static_cast<int>(deep.size()) != gridCells)
        return;
    // Whole-number division gives -1, 0 or 1 on each axis, so a side has to be straight or an
    // exact diagonal. From (0, 47) to (0, 1) there are 46 steps of one row, hence 47 rays.
    const int columnStep = columnSpan / steps;
    const int rowStep = rowSpan / steps;
    const float size = gridSize();
    // A little slack on the per-ray filter below, so rounding never drops a
    // blocker the step test would have caught.
    const float slack = 0.001f * (1.0f + size * gridWidth);
    Array<const EntityBase*> nearRay;

    int column = fromColumn;
    int row = fromRow;
    for (int cell = 0; cell <= steps; ++cell, column += columnStep, row += rowStep) {
        // The longer axis decides the number of steps, so a ray moves one whole cell along it each
        // time. Towards (48, 36), n is 24, dx is 1 and dy is 0.5. The centre itself would give a
        // division by zero and is skipped.
        const int n = std::max(std::abs(column - centreCell), std::abs(row - centreCell));
        if (n == 0)
            continue;
        const float dx = static_cast<float>(column - centreCell) / static_cast<float>(n);
        const float dy = static_cast<float>(row - centreCell) / static_cast<float>(n);
        // Only blockers near the whole ray can stop a part of it.
        nearRay.clear();
        const Position end = gridPoint(centre, centreCell + dx * n, centreCell + dy * n, size);
        for (const EntityBase* blocker : blockers)
            if (Position::distanceToSegment(centre, end, blocker->getPosition()) < blocker->getRadius() + slack)
                nearRay.push_back(blocker);

        float x = static_cast<float>(centreCell);
        float y = static_cast<float>(centreCell);
        bool blocked = false;
        int marked = 0;
        for (int step = 0; step < n; ++step) {
            x += dx;
            y += dy;
            if (!blocked) {
                const Position point = gridPoint(centre, x, y, size);
                // The wall test looks at this point alone, while blockers are tested against the
                // whole line from the centre to it.
                if (worldBlocksSight(point)) {
                    blocked = true;
                } else {
                    for (const EntityBase* blocker : nearRay) {
                        if (isNearSegment(centre, point, blocker->getPosition(), blocker->getRadius())) {
                            blocked = true;
                            break;
                        }
                    }
                }
                // The cell where the ray is stopped is not marked itself, so the face of a wall
                // stays visible and shadow starts one step later.
                continue;
            }
            const int c = roundToCell(x);
            const int r = roundToCell(y);
            if (c < 0 || c >= gridWidth || r < 0 || r >= gridWidth)
                continue;
            const size_t index = static_cast<size_t>(r * gridWidth + c);
            shadow[index] = true;
            // With softCells at 1, a ray stopped at step 5 leaves step 6 in plain shadow and marks
            // steps 7 to 24 as deep too. Another ray may still deepen that soft cell.
            if (++marked > softCells)
                deep[index] = true;
        }
    }
}

// ---- Tests ----

bool LineOfSight::isVisibleIn(const Position& position, const Array<bool>& grid, const Position& centre) const
{
    if (isOff())
        return true;
    if (static_cast<int>(grid.size()) != gridCells)
        return false;
    const float size = gridSize();
    // Written as a negation so that a size that is not a number is refused along with zero and
    // negative ones.
    if (!(size > 0.0f))
        return false;
    const Vector2 d = position - centre;
    // The added half makes the floor below round to the nearest cell, as the rays do. With cells 2
    // wide, an offset of 3 gives 1.5 + 24 + 0.5 = 26.
    const float fx = d.x / size + centreCell + 0.5f;
    const float fy = d.y / size + centreCell + 0.5f;
    // Off the grid (or no number at all): the block is empty.
    if (!(fx > -2.0f && fx < gridWidth + 2.0f && fy > -2.0f && fy < gridWidth + 2.0f))
        return false;
    // The range test above keeps these casts within what an int can hold. Column -1 still reaches
    // column 0 through its block; column -2 reaches nothing.
    const int column = static_cast<int>(std::floor(fx));
    const int row = static_cast<int>(std::floor(fy));
    // One free cell is enough, so a lone shadow cell hides nothing and the edge of a shadow is
    // drawn in by a cell.
    for (int r = std::max(row - 1, 0); r <= std::min(row + 1, gridWidth - 1); ++r)
        for (int c = std::max(column - 1, 0); c <= std::min(column + 1, gridWidth - 1); ++c)
            if (!grid[static_cast<size_t>(r * gridWidth + c)])
                return true;
    return false;
}

bool LineOfSight::isPositionRevealed(const Position& position) const
{
    return isVisibleIn(position, shadowGrid, sightCentre);
}

float LineOfSight::getVisibility(const Position& position, bool deep, const EntityBase* player) const
{
    if (isOff() || !player || position.level == -1)
        return 1.0f;
    const float a = isVisibleIn(position, deep ? deepGrid : shadowGrid, sightCentre) ? 1.0f : 0.0f;
    const Position& at = player->getPosition();
    // No blend is needed when the player stands on the current centre or both pairs were built
    // around the same place.
    if (samePlace(sightCentre, at) || samePlace(sightCentre, previousSightCentre))
        return a;
    const float b =
        isVisibleIn(position, deep ? previousDeepGrid : previousShadowGrid, previousSightCentre) ? 1.0f : 0.0f;
    if (a == b)
        return a;
    // Centres that cannot be measured apart answer the current grid; the
    // blend stays between the two grids' answers.
    const float span = sightCentre.getDistanceTo(previousSightCentre);
    // A span of zero gives infinity or no number here; the next test catches both before they
    // reach the clamp.
    const float t = sightCentre.getDistanceTo(at) / span;
    if (!(span > 0.0f) || !std::isfinite(t))
        return a;
    const float blend = std::min(std::max(t, 0.0f), 1.0f);
    // With centres 4 units apart and the player 1 from the current one, t is 0.25; visible now and
    // hidden before gives 0.75.
    return (1.0f - blend) * a + blend * b;
}
