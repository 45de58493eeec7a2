/*
 * Scatters levels over a galaxy centred on the origin, then answers which point lies nearest to a
 * given position. placeSystems asks getSystemPosition for candidates, which hands over to the
 * function for the chosen shape, and retries those that fall too close to systems placed earlier.
 * Positions come from a running random stream, while traits that all systems must share come from
 * a second stream reseeded with the galaxy's seed. SystemIndex works on its own copy of the
 * points, so it has to be built after placement and built again when positions change.
 */
#include "shared/GalaxyShape.h"

#include <algorithm>
#include <cmath>

#include "core/MathUtil.h"
#include "core/RandomGenerator.h"
#include "rules/GameEnums.h"
#include "shared/Level.h"

namespace {

const int shapeStream = 1;
// Functions that use this stream reseed it first, so each call repeats the same draws and all
// systems agree on them. Drawing a per-system value from it would put every system in the same
// spot.
const int repeatStream = 3;

float sinDegrees(float degrees)
{
    return std::sin(degreesToRadians(degrees));
}

// -R or +R by a draw below 0.5.
float plusOrMinus(float radius, int stream)
{
    return randomFloat(1.0f, stream) < 0.5f ? -radius : radius;
}

} // namespace

namespace GalaxyShape {

// The radius is drawn evenly, not by area, so systems crowd the middle: about half fall within
// half the radius, which is a quarter of the disc. The draws are separate statements because C++
// leaves the order of operands open, and another order would change the galaxy a seed gives.
Vector2 getDiscPosition(float radius, bool edge)
{
    if (edge) {
        Vector2 direction = randomUnitVector2(shapeStream);
        return direction * radius;
    }
    const float r = randomFloat(radius, shapeStream);
    Vector2 direction = randomUnitVector2(shapeStream);
    return direction * r;
}

Vector2 getRingPosition(float radius, bool edge)
{
    if (edge)
        return getDiscPosition(radius, true);
    const float r = randomRange(0.9f * radius, radius, shapeStream);
    Vector2 direction = randomUnitVector2(shapeStream);
    return direction * r;
}

Vector2 getSpiralPosition(float radius, int arms, bool edge)
{
    const float x = edge ? radius : randomRange(0.0f, radius, shapeStream);
    const float along = radius != 0.0f ? x / radius : 0.0f;
    // The arm starts at the origin, bows below the x axis and meets it again at the rim. With
    // radius 100, x = 50 gives y = -100 * (sin 90 - sin 45), about -29, and x = 100 gives sin 135
    // - sin 45 = 0, so an edge point lies at distance radius before and after turning.
    const float y = -radius * (sinDegrees(along * 90.0f + 45.0f) - sinDegrees(45.0f));
    Vector2 point(x, y);
    const float f = randomFloat(1.0f, shapeStream);
    float turn = 0.0f;
    if (arms == 2) {
        if (f < 0.5f)
            turn = 180.0f;
    } else if (arms == 4) {
        if (f < 0.25f)
            turn = 90.0f;
        else if (f < 0.5f)
            turn = 180.0f;
        else if (f < 0.75f)
            turn = 270.0f;
    } else {
        // Eight arms: one turn per eighth below 0.875, the last eighth unturned.
        for (int k = 1; k < 8; k++) {
            // The first k that passes wins: f = 0.3 fails 0.125 and 0.25, passes 0.375 at k = 3
            // and turns the point by 135 degrees. An arm count other than 2 or 4 also ends up
            // here.
            if (f < 0.125f * static_cast<float>(k)) {
                turn = 45.0f * static_cast<float>(k);
                break;
            }
        }
    }
    if (turn != 0.0f)
        point.rotate(turn);
    return point;
}

Vector2 getClusterPosition(float radius, uint32_t seed, bool edge)
{
    // Reseeding makes every call rebuild the same centres, so the systems of one galaxy gather
    // round common clusters. Only the choice of cluster and the offset from it, drawn from the
    // other stream, differ between calls.
    setRandomSeed(repeatStream, seed);
    const int count = randomIntRange(3, 6, repeatStream);
    Array<Vector2> centres;
    for (int i = 0; i < count; i++) {
        // Centres stay within 0.85 of the radius and offsets within 0.15, so a clustered system
        // cannot end up beyond the full radius.
        const float r = randomFloat(0.85f * radius, repeatStream);
        Vector2 direction = randomUnitVector2(repeatStream);
        centres.push_back(direction * r);
    }
    // The edge position is the farthest centre pushed out to the rim along its own direction. It
    // uses no draw of the running stream, so the same seed and radius give the same point again.
    if (edge) {
        int farthest = 0;
        for (int i = 1; i < count; i++)
            if (centres[i].length() > centres[farthest].length())
                farthest = i;
        Vector2 point = centres[farthest];
        point.normalize();
        return point * radius;
    }
    const int k = randomInt(count, shapeStream);
    const float offsetRadius = randomFloat(0.15f * radius, shapeStream);
    Vector2 direction = randomUnitVector2(shapeStream);
    return centres[k] + direction * offsetRadius;
}

Vector2 getEllipticalPosition(float radius, uint32_t seed, bool edge)
{
    // Drawn before the edge test, so the running stream advances by a whole disc position even for
    // an edge system; moving it would shift the positions of all later systems.
    const Vector2 disc = getDiscPosition(radius, false);
    setRandomSeed(repeatStream, seed);
    // This comes from the reseeded stream, so all systems of a galaxy are squeezed along the same
    // axis and together form one ellipse, twice as long as it is wide.
    const bool tall = randomFloat(1.0f, repeatStream) >= 0.5f;
    if (!edge)
        return tall ? Vector2(0.5f * disc.x, disc.y) : Vector2(disc.x, 0.5f * disc.y);
    if (tall)
        return Vector2(0.0f, plusOrMinus(radius, shapeStream));
    return Vector2(plusOrMinus(radius, shapeStream), 0.0f);
}

Vector2 getIrregularPosition(float radius, uint32_t seed, bool edge)
{
    if (edge)
        return getDiscPosition(radius, true);
    const Vector2 disc = getDiscPosition(radius, false);
    const Vector2 cluster = getClusterPosition(radius, seed, false);
    const Vector2 wave = getSinusoidPosition(radius, false);
    // Averaging three independent positions blurs each shape and draws systems towards the middle.
    // The cluster part still leans to the seed's fixed centres, which keeps the result lopsided.
    return (disc + cluster + wave) / 3.0f;
}

Vector2 getHourglassPosition(float radius, bool edge)
{
    const float a = randomFloat(1.0f, shapeStream);
    // Picks the upper or lower triangle, both with their tip at the origin. Edge systems lie
    // anywhere on the far side, so a corner is about 1.41 times the radius from the centre, though
    // each coordinate stays within the radius.
    const float side = a >= 0.5f ? -radius : radius;
    if (edge)
        return Vector2(randomRange(-radius, radius, shapeStream), side);
    return randomPointInTriangle(Vector2(0.0f, 0.0f), Vector2(-radius, side), Vector2(radius, side),
                                 shapeStream);
}

Vector2 getSinusoidPosition(float radius, bool edge)
{
    float x = 0.0f;
    if (edge)
        x = randomFloat(1.0f, shapeStream) >= 0.5f ? radius : -radius;
    else
        x = randomRange(-radius, radius, shapeStream);
    const float along = radius != 0.0f ? x / radius : 0.0f;
    // One full wave spans the width: x = -radius / 2 gives sin 90 and the crest at y = radius, x =
    // 0 gives sin 180 = 0, and x = radius / 2 gives the trough. Both ends, where edge systems go,
    // lie on the x axis apart from rounding.
    return Vector2(x, radius * sinDegrees(along * 180.0f + 180.0f));
}

namespace {

// The bar runs the full diameter and is a fifth of the radius thick. For an edge system only the
// long coordinate is fixed to an end; the other still varies. x is drawn before y in both
// directions, and that order is part of what a seed yields.
Vector2 barPosition(float radius, bool horizontal, bool edge)
{
    if (horizontal) {
        const float x = edge ? plusOrMinus(radius, shapeStream) : randomRange(-radius, radius, shapeStream);
        const float y = randomRange(-0.1f * radius, 0.1f * radius, shapeStream);
        return Vector2(x, y);
    }
    const float x = randomRange(-0.1f * radius, 0.1f * radius, shapeStream);
    const float y = edge ? plusOrMinus(radius, shapeStream) : randomRange(-radius, radius, shapeStream);
    return Vector2(x, y);
}

} // namespace

Vector2 getCrossPosition(float radius, bool edge)
{
    // Drawn anew for each system from the running stream, so both bars fill up and form the cross.
    const float b = randomFloat(1.0f, shapeStream);
    return barPosition(radius, b >= 0.5f, edge);
}

Vector2 getLinePosition(float radius, uint32_t seed, bool edge)
{
    setRandomSeed(repeatStream, seed);
    // Drawn right after reseeding, so every system gets the same answer and only one of the two
    // bars is ever filled.
    const float b = randomFloat(1.0f, repeatStream);
    return barPosition(radius, b >= 0.5f, edge);
}

Vector2 getEightPosition(float radius, bool edge)
{
    const float b = randomFloat(1.0f, shapeStream);
    const float c = b >= 0.5f ? 0.25f : -0.25f;
    if (edge)
        return Vector2(0.0f, b >= 0.5f ? radius : -radius);
    // Each loop is a band 0.2 to 0.3 radii wide of its centre at a quarter radius above or below
    // the origin, so the loops meet in the middle. Ordinary systems therefore reach at most 0.55
    // of the radius up or down, while an edge system stands alone at the full radius.
    const float e = randomRange(0.2f * radius, 0.3f * radius, shapeStream);
    Vector2 direction = randomUnitVector2(shapeStream);
    return Vector2(e * direction.x, c * radius + e * direction.y);
}

Vector2 getCartwheelPosition(float radius, bool edge)
{
    if (edge)
        return getDiscPosition(radius, true);
    const float b = randomFloat(1.0f, shapeStream);
    float r = 0.0f;
    // About 67% of the systems form the hub. Of the remaining third, 67% go to the rim, some 22%
    // of the total, and about 11% are spread between hub and rim.
    if (b < 0.67f) {
        r = randomFloat(0.5f * radius, shapeStream);
    } else {
        const float g = randomFloat(1.0f, shapeStream);
        if (g < 0.67f)
            r = randomRange(0.9f * radius, radius, shapeStream);
        else
            r = randomRange(0.5f * radius, 0.9f * radius, shapeStream);
    }
    Vector2 direction = randomUnitVector2(shapeStream);
    return direction * r;
}

Vector2 getSystemPosition(const GalaxySettings& settings, bool edge)
{
    const float r = settings.galaxyWidth;
    switch (settings.shape) {
    case WorldShapeClusters:
        return getClusterPosition(r, settings.seed, edge);
    case WorldShapeSpiral2:
        return getSpiralPosition(r, 2, edge);
    case WorldShapeSpiral4:
        return getSpiralPosition(r, 4, edge);
    case WorldShapeSpiral8:
        return getSpiralPosition(r, 8, edge);
    case WorldShapeElliptical:
        return getEllipticalPosition(r, settings.seed, edge);
    case WorldShapeIrregular:
        return getIrregularPosition(r, settings.seed, edge);
    case WorldShapeRing:
        return getRingPosition(r, edge);
    case WorldShapeHourglass:
        return getHourglassPosition(r, edge);
    case WorldShapeSinusoid:
        return getSinusoidPosition(r, edge);
    case WorldShapeCross:
        return getCrossPosition(r, edge);
    case WorldShapeLine:
        return getLinePosition(r, settings.seed, edge);
    case WorldShapeEight:
        return getEightPosition(r, edge);
    case WorldShapeCartwheel:
        return getCartwheelPosition(r, edge);
    default:
        return getDiscPosition(r, edge);
    }
}

void placeSystems(const Array<Level*>& levels, const GalaxySettings& settings)
{
    // Written as a negated comparison so that a NaN width is refused as well; the levels then keep
    // the positions they had.
    if (!(settings.galaxyWidth > 0.0f))
        return;
    const float minDistance = settings.minDistanceBetweenSystems;
    const bool spaced = minDistance > 0.0f;

    // Placed systems bucketed by cells at least minDistance wide, so a
    // position only meets the systems of its own and the eight cells around.
    const float radius = settings.galaxyWidth;
    const int maxCellsPerSide = 1024;
    const float span = 2.0f * radius;
    // The extra 0.1% keeps rounding from hiding a too-close system two cells away. With radius
    // 1000 and distance 50 a cell is 50.05 wide, giving 40 per side; with distance 0.5 the second
    // term wins, giving 1.95 and the full 1024.
    float cellSize = std::max(minDistance * 1.001f, span / static_cast<float>(maxCellsPerSide));
    if (!(cellSize > 0.0f))
        cellSize = 1.0f;
    const int cellsPerSide = spaced ? std::max(1, std::min(maxCellsPerSide,
                                                           static_cast<int>(std::ceil(span / cellSize))))
                                    : 1;
    Array<Array<int>> buckets;
    if (spaced)
        buckets.resize(static_cast<size_t>(cellsPerSide) * cellsPerSide);
    // Values below the grid and NaN go to the first cell, values beyond it to the last. The limit
    // of 1.0e6 comes before the conversion because a float too large for int has no defined
    // result.
    auto cellOf = [&](float value) {
        const float c = std::floor((value + radius) / cellSize);
        if (!(c >= 0.0f))
            return 0;
        return std::min(static_cast<int>(std::min(c, 1.0e6f)), cellsPerSide - 1);
    };
    auto keepsDistance = [&](const Vector2& p) {
        const int cx = cellOf(p.x);
        const int cy = cellOf(p.y);
        for (int y = std::max(0, cy - 1); y <= std::min(cellsPerSide - 1, cy + 1); y++)
            for (int x = std::max(0, cx - 1); x <= std::min(cellsPerSide - 1, cx + 1); x++)
                for (int index : buckets[x + y * cellsPerSide])
                    if ((p - levels[index]->galaxyPosition).length() < minDistance)
                        return false;
        return true;
    };

    for (int i = 0; i < static_cast<int>(levels.size()); i++) {
        Level* level = levels[i];
        if (!level)
            continue;
        // Only the first entry can go to the edge. Nothing has been placed before it, so its first
        // try always stands, even for shapes whose edge position would repeat.
        const bool edge = settings.startingLevelOnGalaxyEdge && i == 0;
        // Spacing is an aim, not a guarantee: when every try is too close the level keeps the last
        // one. Its position is still entered in the buckets below, so later systems keep away from
        // it.
        for (int attempt = 0; attempt < settings.maxSystemPositionTries; attempt++) {
            level->galaxyPosition = getSystemPosition(settings, edge);
            if (!spaced || keepsDistance(level->galaxyPosition))
                break;
        }
        if (spaced) {
            const Vector2& p = level->galaxyPosition;
            buckets[cellOf(p.x) + cellOf(p.y) * cellsPerSide].push_back(i);
        }
    }
}

} // namespace GalaxyShape

// ---- SystemIndex ----

int SystemIndex::cellOf(float value, float origin, int count) const
{
    const float c = std::floor((value - origin) / cellSize);
    if (!(c >= 0.0f))
        return 0;
    return std::min(static_cast<int>(std::min(c, 1.0e6f)), count - 1);
}

// The grid is square: 200 points give sqrt(100) = 10 cells per side.
void SystemIndex::build(const Array<Vector2>& positions)
{
    points = positions;
    cells.clear();
    columns = rows = 0;
    if (points.empty())
        return;
    float maxX = points[0].x, maxY = points[0].y;
    minX = points[0].x;
    minY = points[0].y;
    for (const Vector2& p : points) {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    // About two systems per cell.
    const int perSide = std::max(1, std::min(1024, static_cast<int>(std::ceil(std::sqrt(
                                                       static_cast<float>(points.size()) / 2.0f)))));
    const float extent = std::max(maxX - minX, maxY - minY);
    // The slight enlargement keeps the outermost point inside the last cell: an extent of 100 over
    // 10 cells gives 10.001, and 100 / 10.001 rounds down to 9. When all points coincide the
    // extent is 0 and a size of 1 avoids dividing by zero.
    cellSize = extent > 0.0f ? extent / static_cast<float>(perSide) * 1.0001f : 1.0f;
    if (!(cellSize > 0.0f) || !std::isfinite(cellSize))
        cellSize = 1.0f;
    columns = perSide;
    rows = perSide;
    cells.resize(static_cast<size_t>(columns) * rows);
    for (int i = 0; i < static_cast<int>(points.size()); i++)
        cells[cellOf(points[i].x, minX, columns) + cellOf(points[i].y, minY, rows) * columns].push_back(i);
}

void SystemIndex::buildFromLevels(const Array<Level*>& levels)
{
    Array<Vector2> positions;
    positions.reserve(levels.size());
    for (const Level* level : levels)
        positions.push_back(level ? level->galaxyPosition : Vector2());
    build(positions);
}

// Searches square rings of cells outwards from the position's cell. Returns -1 when there are no
// points or accept refuses them all; an empty accept takes every point.
int SystemIndex::findNearest(const Vector2& position, const std::function<bool(int)>& accept) const
{
    if (points.empty())
        return -1;
    const int cx = cellOf(position.x, minX, columns);
    const int cy = cellOf(position.y, minY, rows);
    int best = -1;
    float bestDistance = 0.0f;
    const int maxRing = std::max(columns, rows);
    for (int ring = 0; ring <= maxRing; ring++) {
        for (int y = cy - ring; y <= cy + ring; y++) {
            if (y < 0 || y >= rows)
                continue;
            const bool edgeRow = y == cy - ring || y == cy + ring;
            // The top and bottom rows of a ring are walked whole, the rows between only at their
            // two ends, so no cell is visited twice. For ring 2 around column 5, the outer rows
            // visit columns 3 to 7 and the others just 3 and 7.
            for (int x = cx - ring; x <= cx + ring; x += edgeRow ? 1 : 2 * std::max(ring, 1)) {
                if (x >= 0 && x < columns) {
                    for (int index : cells[x + y * columns]) {
                        if (accept && !accept(index))
                            continue;
                        const float d = (position - points[index]).length();
                        // Equal distances go to the lower index, so the result does not depend on
                        // the order in which cells are visited.
                        if (best < 0 || d < bestDistance || (d == bestDistance && index < best)) {
                            best = index;
                            bestDistance = d;
                        }
                    }
                }
                if (ring == 0)
                    break;
            }
        }
        if (best < 0)
            continue;
        // Every point not yet visited lies outside the box of cells seen so
        // far; stop once the best is strictly closer than that box's border.
        const float boxLeft = minX + static_cast<float>(cx - ring) * cellSize;
        const float boxRight = minX + static_cast<float>(cx + ring + 1) * cellSize;
        const float boxBottom = minY + static_cast<float>(cy - ring) * cellSize;
        const float boxTop = minY + static_cast<float>(cy + ring + 1) * cellSize;
        // A position outside the grid was clamped to a border cell and may lie outside the box,
        // where the border distance means nothing; the search then goes on to a wider ring.
        if (position.x < boxLeft || position.x > boxRight || position.y < boxBottom || position.y > boxTop)
            continue;
        const float border = std::min(std::min(position.x - boxLeft, boxRight - position.x),
                                      std::min(position.y - boxBottom, boxTop - position.y));
        // With cells of 10 and a position 2 from its cell's nearest side, a point 5 away does not
        // end ring 0, as a closer one may lie next door. After ring 1 the border is 12 away and
        // the search stops. The factor leaves room for rounding.
        if (bestDistance < border * 0.999f)
            break;
    }
    return best;
}
