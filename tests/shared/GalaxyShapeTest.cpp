/*
 * Checks that the galaxy shapes produce points in the right places, that systems are placed with
 * their minimum distance, and that the nearest-system index agrees with a plain search. Points
 * come from random stream 1, which the tests seed first so that a run can be repeated draw by
 * draw. Features fixed for a world, such as the cluster centres, depend on the world seed instead.
 * Placement and index are both compared with slow scans written here, which serve as the
 * reference. Since placement results depend on the order of draws, a change that adds or drops a
 * draw fails these tests even if the points still look right.
 */
#include "shared/GalaxyShape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "core/MathUtil.h"
#include "core/RandomGenerator.h"
#include "rules/GameEnums.h"
#include "shared/Level.h"

namespace {

// Used as the galaxy width, but it acts as a radius: points lie up to R from the centre, so the
// galaxy measures 2R across.
const float R = 1000.0f;
const uint32_t worldSeed = 4242;

// The minimum distance and the edge start keep their defaults here; tests that depend on them set
// them afterwards.
GalaxySettings settingsFor(int shape)
{
    GalaxySettings settings;
    settings.shape = shape;
    settings.galaxyWidth = R;
    settings.seed = worldSeed;
    settings.maxSystemPositionTries = 20;
    return settings;
}

// Owns a row of levels for placement.
struct LevelRow {
    // Gives each level its index and a default position. The raw pointers stay valid while the
    // vector grows, because each level is allocated separately, but they must not outlive the row.
    explicit LevelRow(int count)
    {
        for (int i = 0; i < count; i++) {
            owned.push_back(std::make_unique<Level>());
            owned.back()->index = i;
            levels.push_back(owned.back().get());
        }
    }
    std::vector<std::unique_ptr<Level>> owned;
    Array<Level*> levels;
};

// The placement as a plain scan over every earlier system.
void placeByScan(const Array<Level*>& levels, const GalaxySettings& settings)
{
    for (int i = 0; i < static_cast<int>(levels.size()); i++) {
        // The edge start applies to level 0 alone; all later systems are drawn from the whole
        // shape.
        const bool edge = settings.startingLevelOnGalaxyEdge && i == 0;
        // Each try overwrites the position, so when all of them fail the last one stays and the
        // level is still placed.
        for (int t = 0; t < settings.maxSystemPositionTries; t++) {
            levels[i]->galaxyPosition = GalaxyShape::getSystemPosition(settings, edge);
            bool ok = true;
            // Just the earlier systems are compared, as the later ones have no position yet. A
            // distance equal to the minimum is accepted.
            for (int j = 0; j < i; j++)
                if ((levels[i]->galaxyPosition - levels[j]->galaxyPosition).length() <
                    settings.minDistanceBetweenSystems)
                    ok = false;
            if (ok)
                break;
        }
    }
}

TEST(GalaxyShapeTest, EveryShapeStaysInsideTheGalaxy)
{
    // Shapes drawn around the centre stay within R; the bars, the wave and
    // the hourglass fill the square of half-width R.
    struct Case {
        int shape;
        bool radial;
    };
    // Radial shapes get the stricter test on top: a corner of the square passes both coordinate
    // checks but lies about 1.41 R from the centre.
    const Case cases[] = {
        {WorldShapeDisc, true},      {WorldShapeClusters, true},   {WorldShapeSpiral2, true},
        {WorldShapeSpiral4, true},   {WorldShapeSpiral8, true},    {WorldShapeElliptical, true},
        {WorldShapeIrregular, true}, {WorldShapeRing, true},       {WorldShapeHourglass, false},
        {WorldShapeSinusoid, false}, {WorldShapeCross, false},     {WorldShapeLine, false},
        {WorldShapeEight, true},     {WorldShapeCartwheel, true},  {WorldShapeRandom, true},
    };
    // Allows for float rounding: 0.01 at a radius of 1000.
    const float slack = R * 1.0e-5f;
    setRandomSeed(1, 77);
    for (const Case& c : cases) {
        const GalaxySettings settings = settingsFor(c.shape);
        for (bool edge : {false, true}) {
            for (int i = 0; i < 400; i++) {
                const Vector2 p = GalaxyShape::getSystemPosition(settings, edge);
                ASSERT_LE(std::fabs(p.x), R + slack) << c.shape << " edge " << edge;
                ASSERT_LE(std::fabs(p.y), R + slack) << c.shape << " edge " << edge;
                if (c.radial) {
                    ASSERT_LE(p.length(), R + slack) << c.shape << " edge " << edge;
                }
            }
        }
    }
}

TEST(GalaxyShapeTest, EdgePointsLieOnTheOuterBoundary)
{
    setRandomSeed(1, 5);
    // For these shapes the edge flag puts the point on the circle of radius R, whatever the angle.
    // The length goes through a square root, so it is compared with a float tolerance.
    for (int shape : {WorldShapeDisc, WorldShapeRing, WorldShapeIrregular, WorldShapeCartwheel,
                      WorldShapeSpiral2, WorldShapeSpiral4, WorldShapeSpiral8, WorldShapeClusters,
                      WorldShapeElliptical, WorldShapeEight}) {
        for (int i = 0; i < 50; i++) {
            const Vector2 p = GalaxyShape::getSystemPosition(settingsFor(shape), true);
            ASSERT_FLOAT_EQ(p.length(), R) << shape;
        }
    }
    // Bars and the hourglass put the edge point on their outer side.
    for (int i = 0; i < 50; i++) {
        const Vector2 h = GalaxyShape::getHourglassPosition(R, true);
        // Here one coordinate must be exactly R or -R, so no tolerance is used. The cross may
        // place its point at the end of either bar, hence the choice between x and y.
        EXPECT_EQ(std::fabs(h.y), R);
        const Vector2 s = GalaxyShape::getSinusoidPosition(R, true);
        EXPECT_EQ(std::fabs(s.x), R);
        const Vector2 c = GalaxyShape::getCrossPosition(R, true);
        EXPECT_TRUE(std::fabs(c.x) == R || std::fabs(c.y) == R);
    }
}

TEST(GalaxyShapeTest, RingAndCartwheelRadii)
{
    setRandomSeed(1, 9);
    int hub = 0, rim = 0, spokes = 0;
    for (int i = 0; i < 2000; i++) {
        const float ring = GalaxyShape::getRingPosition(R, false).length();
        ASSERT_GE(ring, 0.9f * R - 0.01f);
        // Points are sorted by distance alone: up to half the radius counts as hub, the outer
        // tenth as rim, and what lies between as spokes. A spoke point that falls inside the hub's
        // radius is therefore counted with the hub.
        const float wheel = GalaxyShape::getCartwheelPosition(R, false).length();
        if (wheel <= 0.5f * R)
            hub++;
        else if (wheel >= 0.9f * R - 0.01f)
            rim++;
        else
            spokes++;
    }
    // These compare shares of 2000 draws rather than exact counts, so they hold as long as the hub
    // gets clearly more than the rim and the rim more than the gap.
    EXPECT_GT(hub, rim);
    EXPECT_GT(rim, spokes);
    EXPECT_GT(spokes, 0);
}

TEST(GalaxyShapeTest, ArcsRunFromTheCentreToTheRimAndBulgeAtTheMiddle)
{
    setRandomSeed(1, 11);
    // The greatest depth of an arm, about 1000 * (1 - 0.7071) = 293. The arc's angle runs from 45
    // to 135 degrees, so its sine peaks at 90 degrees, halfway along, and the arm returns to the
    // axis at both ends.
    const float bulge = R * (1.0f - std::sin(degreesToRadians(45.0f)));
    for (int arms : {2, 4, 8}) {
        float widest = 0.0f;
        for (int i = 0; i < 3000; i++) {
            Vector2 p = GalaxyShape::getSpiralPosition(R, arms, false);
            // Turn the point back onto the unturned arm: its x runs 0 .. R
            // and its y is the arc below the x axis.
            bool onArm = false;
            for (int k = 0; k < arms && !onArm; k++) {
                Vector2 q = p;
                // Undoes a turn of k arms; with four arms that is -90 degrees per step. The arm a
                // point came from is not known, so the turns are tried until one fits.
                q.rotate(-360.0f / static_cast<float>(arms) * static_cast<float>(k));
                if (q.x < -0.5f || q.x > R + 0.5f)
                    continue;
                // At q.x = 500 the angle is 90 degrees and the expected y is -293; at 0 and at R
                // it is 0.
                const float expected =
                    -R * (std::sin(degreesToRadians(q.x / R * 90.0f + 45.0f)) - std::sin(degreesToRadians(45.0f)));
                if (std::fabs(q.y - expected) < 0.5f) {
                    onArm = true;
                    widest = std::max(widest, -q.y);
                }
            }
            ASSERT_TRUE(onArm) << arms << ": " << p.x << "," << p.y;
        }
        // Random points seldom hit the peak exactly, so the deepest one may fall short by up to 1
        // percent of R.
        EXPECT_NEAR(widest, bulge, R * 0.01f) << arms;
        EXPECT_NEAR(bulge / R, 0.29f, 0.01f);
    }
}

TEST(GalaxyShapeTest, ClustersKeepTheirCentresForOneWorld)
{
    // The world's centres, drawn as the shape draws them.
    setRandomSeed(3, worldSeed);
    const int n = randomIntRange(3, 6, 3);
    std::vector<Vector2> centres;
    for (int i = 0; i < n; i++) {
        const float r = randomFloat(0.85f * R, 3);
        centres.push_back(randomUnitVector2(3) * r);
    }
    ASSERT_GE(n, 3);
    ASSERT_LE(n, 6);
    // The points inside the clusters use stream 1, so seeding it does not affect the centres.
    setRandomSeed(1, 3);
    std::vector<int> hits(n, 0);
    for (int i = 0; i < 600; i++) {
        // Another world's draw in between does not move this world's centres.
        GalaxyShape::getClusterPosition(R, worldSeed + 1, false);
        const Vector2 p = GalaxyShape::getClusterPosition(R, worldSeed, false);
        int near = -1;
        for (int k = 0; k < n; k++)
            if ((p - centres[k]).length() <= 0.15f * R + 0.01f)
                near = k;
        // Every point must lie within 0.15 R of some centre. Where clusters overlap, the one with
        // the highest index gets the hit.
        ASSERT_GE(near, 0);
        hits[near]++;
    }
    for (int k = 0; k < n; k++)
        EXPECT_GT(hits[k], 0) << k;
}

TEST(GalaxyShapeTest, LineAndEllipseKeepOneOrientationPerWorld)
{
    setRandomSeed(1, 21);
    const Vector2 first = GalaxyShape::getLinePosition(R, worldSeed, false);
    // The first point tells the orientation: a horizontal bar keeps y within a tenth of R. All
    // later points for the same world seed must then stay within that band.
    const bool horizontal = std::fabs(first.y) <= 0.1f * R;
    for (int i = 0; i < 300; i++) {
        const Vector2 p = GalaxyShape::getLinePosition(R, worldSeed, false);
        ASSERT_LE(std::fabs(horizontal ? p.y : p.x), 0.1f * R + 0.01f);
    }
    const Vector2 edge = GalaxyShape::getEllipticalPosition(R, worldSeed, true);
    // The edge point lies at the end of the long axis, so an x of exactly 0 means the ellipse
    // stands upright. The short half-axis is 0.5 R, which limits the other coordinate below.
    const bool tall = edge.x == 0.0f;
    for (int i = 0; i < 300; i++) {
        const Vector2 p = GalaxyShape::getEllipticalPosition(R, worldSeed, false);
        ASSERT_LE(std::fabs(tall ? p.x : p.y), 0.5f * R + 0.01f);
    }
}

TEST(GalaxyShapeTest, RandomAndUnknownShapesGiveTheDisc)
{
    // The cast makes all entries int, since a braced list in a loop needs one common type.
    for (int shape : {static_cast<int>(WorldShapeRandom), 15, -1, 99}) {
        setRandomSeed(1, 31);
        const Vector2 disc = GalaxyShape::getDiscPosition(R, false);
        // Seeding again lets the same draws be made twice. The points are equal only if the
        // fallback consumes the stream just as the disc does.
        setRandomSeed(1, 31);
        const Vector2 p = GalaxyShape::getSystemPosition(settingsFor(shape), false);
        EXPECT_EQ(p, disc) << shape;
    }
}

TEST(GalaxyShapeTest, PlacementIsReproducibleAndMatchesAFullScan)
{
    struct Case {
        int shape;
        float minDistance;
        int tries;
        bool edgeStart;
    };
    // The values cover both ends: a minimum of 0 accepts the first try, while 150 systems 500
    // apart cannot all fit in the cross, so many of them use up their 8 tries.
    const Case cases[] = {
        {WorldShapeDisc, 60.0f, 40, true},    {WorldShapeClusters, 40.0f, 30, false},
        {WorldShapeSpiral4, 25.0f, 20, false}, {WorldShapeHourglass, 80.0f, 10, false},
        {WorldShapeIrregular, 0.0f, 5, true},  {WorldShapeCross, 500.0f, 8, false},
    };
    for (const Case& c : cases) {
        GalaxySettings settings = settingsFor(c.shape);
        settings.minDistanceBetweenSystems = c.minDistance;
        settings.maxSystemPositionTries = c.tries;
        settings.startingLevelOnGalaxyEdge = c.edgeStart;

        LevelRow indexed(150), scanned(150), again(150);
        setRandomSeed(1, 1234);
        GalaxyShape::placeSystems(indexed.levels, settings);
        // The next value drawn shows how far the stream has moved, so the two placements are also
        // compared in their number of draws and not just in their positions.
        const uint32_t after = randomNext(1);
        setRandomSeed(1, 1234);
        placeByScan(scanned.levels, settings);
        EXPECT_EQ(randomNext(1), after) << c.shape << ": same number of draws";
        setRandomSeed(1, 1234);
        GalaxyShape::placeSystems(again.levels, settings);
        for (int i = 0; i < 150; i++) {
            ASSERT_EQ(indexed.levels[i]->galaxyPosition, scanned.levels[i]->galaxyPosition)
                << c.shape << " level " << i;
            ASSERT_EQ(indexed.levels[i]->galaxyPosition, again.levels[i]->galaxyPosition);
        }
        // The cases with an edge start use the disc and the irregular shape, whose edge points lie
        // at distance R.
        if (c.edgeStart) {
            EXPECT_FLOAT_EQ(indexed.levels[0]->galaxyPosition.length(), R);
        }
    }
}

TEST(GalaxyShapeTest, PlacementKeepsTheMinimumDistanceWhenItCan)
{
    GalaxySettings settings = settingsFor(WorldShapeDisc);
    // There is ample room: 40 circles of radius 50 cover at most a tenth of the disc (40 * 2500 /
    // 1000000), so 200 tries per system should find a free spot.
    settings.minDistanceBetweenSystems = 50.0f;
    settings.maxSystemPositionTries = 200;
    LevelRow row(40);
    setRandomSeed(1, 8);
    GalaxyShape::placeSystems(row.levels, settings);
    for (int i = 0; i < 40; i++)
        for (int j = 0; j < i; j++)
            ASSERT_GE((row.levels[i]->galaxyPosition - row.levels[j]->galaxyPosition).length(), 50.0f);
}

TEST(GalaxyShapeTest, UnreachableMinimumKeepsTheLastTriedPosition)
{
    GalaxySettings settings = settingsFor(WorldShapeDisc);
    // No two points can be more than 20 apart here, so every try for level 1 fails against a
    // minimum of 100.
    settings.galaxyWidth = 10.0f;
    settings.minDistanceBetweenSystems = 100.0f;
    settings.maxSystemPositionTries = 4;
    LevelRow row(2);
    setRandomSeed(1, 17);
    GalaxyShape::placeSystems(row.levels, settings);

    // Level 0 has no earlier system to clash with and takes one draw; level 1 takes four, so the
    // fifth disc position from this seed is the one that must be kept.
    setRandomSeed(1, 17);
    GalaxyShape::getDiscPosition(10.0f, false); // level 0 keeps its first draw
    Vector2 last;
    for (int t = 0; t < 4; t++)
        last = GalaxyShape::getDiscPosition(10.0f, false);
    EXPECT_EQ(row.levels[1]->galaxyPosition, last);
    EXPECT_LT((row.levels[1]->galaxyPosition - row.levels[0]->galaxyPosition).length(), 100.0f);
}

TEST(GalaxyShapeTest, NoPlacementWithoutWidthOrTries)
{
    // Zero and negative widths both leave the levels as they were.
    for (float width : {0.0f, -5.0f}) {
        GalaxySettings settings = settingsFor(WorldShapeDisc);
        settings.galaxyWidth = width;
        LevelRow row(3);
        row.levels[1]->galaxyPosition = Vector2(3.0f, 4.0f);
        setRandomSeed(1, 2);
        GalaxyShape::placeSystems(row.levels, settings);
        EXPECT_EQ(row.levels[1]->galaxyPosition, Vector2(3.0f, 4.0f));
        // After the untouched stream is seeded again it must give the same first value; a single
        // draw made by placeSystems would have shifted it.
        const uint32_t next = randomNext(1);
        setRandomSeed(1, 2);
        EXPECT_EQ(next, randomNext(1)) << "no draw was made";
    }
    GalaxySettings settings = settingsFor(WorldShapeDisc);
    // With no tries allowed, the old position must survive instead of being replaced by an
    // unchecked one.
    settings.maxSystemPositionTries = 0;
    LevelRow row(3);
    row.levels[2]->galaxyPosition = Vector2(-1.0f, 2.0f);
    GalaxyShape::placeSystems(row.levels, settings);
    EXPECT_EQ(row.levels[2]->galaxyPosition, Vector2(-1.0f, 2.0f));
}

TEST(GalaxyShapeTest, SystemIndexFindsWhatAFullScanFinds)
{
    setRandomSeed(1, 99);
    // Clustered points leave dense areas beside empty ones, so the search has to cope with both
    // near neighbours and wide gaps.
    Array<Vector2> points;
    for (int i = 0; i < 400; i++)
        points.push_back(GalaxyShape::getClusterPosition(R, worldSeed, false));
    // Duplicates and exact ties must go to the lower index.
    points.push_back(points[10]);
    // The copies stand at indexes 400 and 401. A query from point 10 without itself must find 400
    // at distance 0, and a query from 400 must find 10.
    points.push_back(points[3]);
    points.push_back(Vector2(5000.0f, 5000.0f)); // far outlier
    SystemIndex index(points);

    auto scan = [&](const Vector2& p, const std::function<bool(int)>& accept) {
        int best = -1;
        float bestDistance = 0.0f;
        for (int i = 0; i < static_cast<int>(points.size()); i++) {
            if (accept && !accept(i))
                continue;
            const float d = (p - points[i]).length();
            // The strict comparison keeps the earlier index when two distances are equal, which is
            // the tie rule the index has to follow.
            if (best < 0 || d < bestDistance) {
                best = i;
                bestDistance = d;
            }
        }
        return best;
    };
    for (int q = 0; q < static_cast<int>(points.size()); q++) {
        const Vector2 p = points[q];
        auto notSelf = [q](int i) { return i != q; };
        // Refusing odd indexes often rules out the closest point, so the search must continue past
        // refused neighbours and may not stop at the first occupied spot.
        auto evenOnly = [q](int i) { return i != q && i % 2 == 0; };
        ASSERT_EQ(index.findNearest(p, notSelf), scan(p, notSelf)) << q;
        ASSERT_EQ(index.findNearest(p, evenOnly), scan(p, evenOnly)) << q;
    }
    // Queries off the indexed area, an accept-all filter and a filter that
    // refuses everything.
    for (const Vector2& p : {Vector2(-9000.0f, 0.0f), Vector2(0.0f, 0.0f), Vector2(3000.0f, -2000.0f)})
        EXPECT_EQ(index.findNearest(p, nullptr), scan(p, nullptr));
    // When the filter refuses all points the search must come to an end and answer -1, as it does
    // for an index built without points.
    EXPECT_EQ(index.findNearest(Vector2(), [](int) { return false; }), -1);
    EXPECT_EQ(SystemIndex().findNearest(Vector2(), nullptr), -1);
    // A lone system has no other system near it.
    Array<Vector2> one;
    one.push_back(Vector2(1.0f, 1.0f));
    SystemIndex single(one);
    // The only point is refused as the system itself, so the answer is -1 and not its own index 0.
    EXPECT_EQ(single.findNearest(one[0], [](int i) { return i != 0; }), -1);
}

} // namespace
