/*
 * Checks how 2D and 3D positions, each a level number plus coordinates inside that level, cross
 * level borders, convert between level frames and measure distances. The position code asks an
 * installed layout for level size, neighbours and grid place, so the fixture installs a fake one
 * before each test and resets it to null afterwards. Expected values are worked out for levels 100
 * wide and 80 high. The last test runs without the fixture and needs the global layout to be null.
 */
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/Position.h"

namespace {

const float W = 100.0f;
const float H = 80.0f;

// A 3 x 3 grid of levels at depth 0 (level = row * 3 + column), level 9 at
// depth 1 (a dungeon under level 0) and level 10 not placed on the grid.
// Neighbours follow the grid unless a link is overridden.
class FakeLevelLayout : public LevelLayout {
  public:
    struct Cell {
        int column, row, depth;
    };
    // The index in this list is the level number. Column -1 marks level 10 as unplaced; level 9
    // shares column and row with level 0 and differs only in depth.
    std::vector<Cell> cells = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0},  {2, 1, 0},
                               {0, 2, 0}, {1, 2, 0}, {2, 2, 0}, {0, 0, 1}, {-1, -1, 0}};
    std::map<std::pair<int, int>, int> links; // (level, code) -> neighbour
    bool starLanes = false;
    bool collision = false;
    bool worldLoaded = true;

    float getLevelWidth() const override { return W; }
    float getLevelHeight() const override { return H; }
    bool usesCollision() const override { return collision; }
    bool hasStarLanes() const override { return starLanes; }

    // Returns the level one step away in direction code, or -1. Codes run clockwise from the
    // north-west: 0 is (-1, +1), 1 is north, 3 east, 5 south, 7 west. For level 4 at (1, 1), code
    // 2 looks for (2, 2) and finds level 8.
    int getNeighborLevel(int level, int code) const override
    {
        static const int stepX[8] = {-1, 0, 1, 1, 1, 0, -1, -1};
        static const int stepY[8] = {1, 1, 1, 0, -1, -1, -1, 0};
        if (!worldLoaded || level < 0 || level >= static_cast<int>(cells.size()))
            return -1;
        // Links are looked up before the grid, so a test can send a direction to a level of its
        // choice.
        auto link = links.find({level, code});
        if (link != links.end())
            return link->second;
        const Cell& from = cells[level];
        // Without this, unplaced level 10 at (-1, -1) would get level 0 as its code 2 neighbour.
        // The column test in the loop stops the reverse, level 0 finding level 10 through code 6.
        if (from.column < 0)
            return -1;
        for (int i = 0; i < static_cast<int>(cells.size()); ++i)
            if (cells[i].column >= 0 && cells[i].depth == from.depth &&
                cells[i].column == from.column + stepX[code] && cells[i].row == from.row + stepY[code])
                return i;
        return -1;
    }

    bool getLevelGridPosition(int level, int& column, int& row, int& depth) const override
    {
        if (!worldLoaded)
            return false;
        // An unknown level such as -1 still succeeds, at column and row 0, and depth keeps what
        // the caller put there. Level 10 succeeds too but reports column -1.
        if (level < 0 || level >= static_cast<int>(cells.size())) {
            column = row = 0;
            return true;
        }
        column = cells[level].column;
        row = cells[level].row;
        depth = cells[level].depth;
        return true;
    }
};

class PositionTest : public testing::Test {
  protected:
    FakeLevelLayout layoutStore;
    FakeLevelLayout* layout = &layoutStore;
    void SetUp() override { setLevelLayout(layout); }
    // The pointer must not outlive layoutStore, which dies with the fixture, and
    // PositionWithoutLayoutTest asserts a null global.
    void TearDown() override { setLevelLayout(nullptr); }
};

Position at(int level, float x, float y)
{
    return Position(level, Vector2(x, y));
}

} // namespace

// normalize() leaves a level when x or y is below 0 or has reached the size, then shifts each
// crossed axis by one level: (102, 83) in level 4 becomes (2, 3) in level 8. With no neighbour on
// that side, or the flag clear, the point stays outside its level unchanged.
TEST_F(PositionTest, NormalizeStepsIntoTheNeighbourOnTheSideLeft)
{
    struct Case {
        const char* name;
        int from;
        float fx, fy;
        bool flag;
        int level;
        float x, y;
    };
    // The last row goes from x = 205 in level 3 to x = 105 in level 4, still outside, so distant
    // points need repeated calls.
    const std::vector<Case> cases = {
        {"east, code 3", 4, W + 1, 10, true, 5, 1, 10},
        {"east edge itself leaves", 4, W, 10, true, 5, 0, 10},
        {"flag clear stays", 4, W + 1, 10, false, 4, W + 1, 10},
        {"west, code 7", 4, -1, 10, true, 3, W - 1, 10},
        {"west without neighbour stays", 0, -1, 10, true, 0, -1, 10},
        {"south, code 5", 4, 5, -5, true, 1, 5, H - 5},
        {"north, code 1", 4, 5, H, true, 7, 5, 0},
        {"south-west, code 6", 4, -1, -1, true, 0, W - 1, H - 1},
        {"north-west, code 0", 4, -1, H, true, 6, W - 1, 0},
        {"south-east, code 4", 4, W, -1, true, 2, 0, H - 1},
        {"north-east, code 2", 4, W + 2, H + 3, true, 8, 2, 3},
        {"inside", 4, 50, 40, true, 4, 50, 40},
        {"no level has no neighbours", -1, -5, -5, true, -1, -5, -5},
        {"one level per call", 3, 2 * W + 5, 10, true, 4, W + 5, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Position p(c.from, Vector2(c.fx, c.fy));
        // Set after construction, because the constructor turns the flag on.
        p.neighborLevelFlag = c.flag;
        p.normalize();
        EXPECT_EQ(p.level, c.level);
        EXPECT_FLOAT_EQ(p.x, c.x);
        EXPECT_FLOAT_EQ(p.y, c.y);
    }
}

// The 3D version treats the far edge as inside: x = 100 stays in level 4 and 101 moves to level 5,
// whereas the 2D version already moves at 100.
TEST_F(PositionTest, Position3NormalizeLeavesOnlyPastTheFarEdge)
{
    struct Case {
        const char* name;
        float x, y;
        int level;
        float nx, ny;
    };
    const std::vector<Case> cases = {
        {"x at width stays", W, 10, 4, W, 10},         {"y at height stays", 10, H, 4, 10, H},
        {"past the width moves", W + 1, 10, 5, 1, 10}, {"past the height moves", 10, H + 1, 7, 10, 1},
        {"below zero moves", -1, -1, 0, W - 1, H - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Position3 p(4, Vector3(c.x, c.y, 7));
        p.normalize();
        EXPECT_EQ(p.level, c.level);
        EXPECT_FLOAT_EQ(p.x, c.nx);
        EXPECT_FLOAT_EQ(p.y, c.ny);
        EXPECT_FLOAT_EQ(p.z, 7);
    }

    Position3 held(4, Vector3(W + 1, 10, 0));
    held.neighborLevelFlag = false;
    held.normalize();
    EXPECT_EQ(held.level, 4);
}

// Copying or converting a position turns the flag back on, even if it was clear in the source,
// while + and - keep the left operand's flag. A copy that must stay in its level needs the flag
// cleared again.
TEST_F(PositionTest, ConstructorsSetTheFlagAndOnlyVectorArithmeticCarriesIt)
{
    Position cleared(4, Vector2(W - 1, 10));
    cleared.neighborLevelFlag = false;
    Position copy(cleared);
    EXPECT_TRUE(copy.neighborLevelFlag);
    EXPECT_EQ(copy.level, 4);
    EXPECT_FLOAT_EQ(copy.x, W - 1);

    // 99 + 5 = 104 is past the width but stays in level 4. The same sum with the flag set gives x
    // = 4 in level 5.
    Position moved = cleared + Vector2(5, 0);
    EXPECT_FALSE(moved.neighborLevelFlag);
    EXPECT_EQ(moved.level, 4) << "a clear flag keeps the result in its level";
    EXPECT_FLOAT_EQ(moved.x, W + 4);

    Position crossing = at(4, W - 1, 10) + Vector2(5, 0);
    EXPECT_TRUE(crossing.neighborLevelFlag);
    EXPECT_EQ(crossing.level, 5);
    EXPECT_FLOAT_EQ(crossing.x, 4);

    EXPECT_EQ(Position().level, -1);
    EXPECT_TRUE(Position().neighborLevelFlag);

    Position3 tall(4, Vector3(1, 2, 3));
    tall.neighborLevelFlag = false;
    Position flat(tall);
    EXPECT_TRUE(flat.neighborLevelFlag);
    EXPECT_FLOAT_EQ(flat.y, 2);
    Position3 raised(flat);
    EXPECT_FLOAT_EQ(raised.z, 0);
    EXPECT_TRUE(Position3(tall).neighborLevelFlag);

    // x = 101 here and x = -1 in the subtraction would both change level with the flag set, so the
    // flag has to be carried before the result is normalised.
    Position3 up = tall + Vector3(W, 0, 1);
    EXPECT_FALSE(up.neighborLevelFlag);
    EXPECT_EQ(up.level, 4);
    EXPECT_FLOAT_EQ(up.z, 4);
    Position3 down = tall - Vector3(2, 0, 1);
    EXPECT_FALSE(down.neighborLevelFlag);
    EXPECT_EQ(down.level, 4);
}

TEST_F(PositionTest, CompoundMovementNormalises)
{
    Position p = at(4, 10, 10);
    p -= Vector2(11, 0);
    EXPECT_EQ(p.level, 3);
    EXPECT_FLOAT_EQ(p.x, W - 1);
    p += Vector2(2, 0);
    EXPECT_EQ(p.level, 4);
    EXPECT_FLOAT_EQ(p.x, 1);

    Position3 q(4, Vector3(10, 10, 0));
    q += Vector3(0, H, 2);
    EXPECT_EQ(q.level, 7);
    EXPECT_FLOAT_EQ(q.y, 10);
    EXPECT_FLOAT_EQ(q.z, 2);
    Position3 r = q - Vector3(0, 20, 0);
    EXPECT_EQ(r.level, 4);
    EXPECT_FLOAT_EQ(r.y, H - 10);
    Position3 s = r + Vector3(0, 20, 0);
    EXPECT_EQ(s.level, 7);
}

// toLevelFrame() restates the coordinates as seen from the target level's origin. Level 5 begins
// one width east of level 4, so x = 10 becomes -90. Levels related by neither a neighbour nor the
// grid are put 50 widths and heights apart, which turns (10, 20) into (5010, -3980).
TEST_F(PositionTest, ToLevelFrameRelatesLevelsThroughTheGrid)
{
    const float far = 50.0f;
    struct Case {
        const char* name;
        int from, target;
        float x, y;
        bool starLanes;
    };
    const std::vector<Case> cases = {
        {"same level", 4, 4, 10, 20, false},
        {"neighbour east, code 3", 4, 5, 10 - W, 20, false},
        {"neighbour north-east, code 2", 4, 8, 10 - W, 20 - H, false},
        {"neighbour south-west, code 6", 4, 0, 10 + W, 20 + H, false},
        {"neighbour north, code 1", 4, 7, 10, 20 - H, false},
        {"grid, two columns apart", 0, 2, 10 - 2 * W, 20, false},
        {"grid, two columns and rows", 0, 8, 10 - 2 * W, 20 - 2 * H, false},
        {"grid, backwards", 8, 0, 10 + 2 * W, 20 + 2 * H, false},
        {"no target level", 4, -1, 10 + far * W, 20 - far * H, false},
        {"from no level", -1, 4, 10 + far * W, 20 - far * H, false},
        {"other depth", 0, 9, 10 + far * W, 20 - far * H, false},
        {"not on the grid", 0, 10, 10 + far * W, 20 - far * H, false},
        {"star lanes part non-neighbours", 0, 2, 10 + far * W, 20 - far * H, true},
        {"star lanes keep neighbours", 0, 1, 10 - W, 20, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Star lanes switch off the grid distance: from 0 to 2, x shifts by -200 without them and
        // by +5000 with them.
        layout->starLanes = c.starLanes;
        Position p = at(c.from, 10, 20);
        p.toLevelFrame(c.target);
        EXPECT_EQ(p.level, c.from) << "the level field is not changed";
        EXPECT_FLOAT_EQ(p.x, c.x);
        EXPECT_FLOAT_EQ(p.y, c.y);
    }
}

TEST_F(PositionTest, ToLevelFrameTriesStraightNeighboursBeforeDiagonalOnes)
{
    // Level 7 is also linked as level 4's eastern neighbour: the northern
    // link (code 1) is found first.
    layout->links[{4, 3}] = 7;
    Position p = at(4, 10, 20);
    // Code 1 gives (10, -60). Had the code 3 link been taken first, the result would be (-90, 20).
    p.toLevelFrame(7);
    EXPECT_FLOAT_EQ(p.x, 10);
    EXPECT_FLOAT_EQ(p.y, 20 - H);
}

TEST_F(PositionTest, ToLevelFrameWithoutAWorldTreatsLevelsAsFarApart)
{
    layout->worldLoaded = false;
    Position p = at(4, 10, 20);
    p.toLevelFrame(5);
    EXPECT_FLOAT_EQ(p.x, 10 + 50 * W);
    EXPECT_FLOAT_EQ(p.y, 20 - 50 * H);
}

TEST_F(PositionTest, DifferencesAcrossLevelsMatchWorldSpace)
{
    // Level 8 lies one column and one row past level 4 (code 2).
    Position a = at(4, 10, 20);
    Position b = at(8, 5, 7);
    // Both points are brought into one frame first: b is (105, 87) seen from level 4, so d is
    // (-95, -67).
    Vector2 d = a - b;
    EXPECT_FLOAT_EQ(d.x, 10 - (W + 5));
    EXPECT_FLOAT_EQ(d.y, 20 - (H + 7));
    Vector2 back = b - a;
    EXPECT_FLOAT_EQ(back.x, -d.x);
    EXPECT_FLOAT_EQ(back.y, -d.y);
    EXPECT_FLOAT_EQ(a.getDistanceTo(b), std::sqrt(d.x * d.x + d.y * d.y));

    // Two columns apart, through the grid.
    EXPECT_FLOAT_EQ((at(0, 10, 10) - at(2, 10, 10)).x, -2 * W);

    Position3 low(4, Vector3(10, 20, 1));
    Position3 high(5, Vector3(3, 20, 4));
    Vector3 d3 = low - high;
    EXPECT_FLOAT_EQ(d3.x, 10 - (W + 3));
    EXPECT_FLOAT_EQ(d3.y, 0);
    EXPECT_FLOAT_EQ(d3.z, -3);
    EXPECT_FLOAT_EQ(low.getDistanceTo(high), d3.length());
}

TEST_F(PositionTest, DistanceToAPositionWithoutLevelIsAboutFiftyLevels)
{
    Position none = at(-1, 0, 0);
    Position placed = at(4, 0, 0);
    // Fifty levels are 5000 by 4000, about 6403 in a straight line. The square test with half size
    // 4000 fails on x.
    float fifty = 50.0f * std::sqrt(W * W + H * H);
    EXPECT_NEAR(none.getDistanceTo(placed), fifty, 1.0f);
    EXPECT_NEAR(placed.getDistanceTo(none), fifty, 1.0f);
    EXPECT_FALSE(placed.isWithinSquare(none, 40 * W));
}

// Unlike the 2D version, this one treats levels that aren't neighbours as far apart even when the
// grid relates them, and the offset is 5 levels, giving (510, -380).
TEST_F(PositionTest, Position3ToLevelFrame)
{
    struct Case {
        const char* name;
        int from, target;
        float x, y;
    };
    const std::vector<Case> cases = {
        {"same level", 4, 4, 10, 20},
        {"neighbour south, code 5", 4, 1, 10, 20 + H},
        {"neighbour north-west, code 0", 4, 6, 10 + W, 20 - H},
        {"grid but not a neighbour", 0, 2, 10 + 5 * W, 20 - 5 * H},
        {"no target level", 0, -1, 10 + 5 * W, 20 - 5 * H},
        {"from no level", -1, 4, 10 + 5 * W, 20 - 5 * H},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Position3 p(c.from, Vector3(10, 20, 3));
        p.toLevelFrame(c.target);
        EXPECT_EQ(p.level, c.from);
        EXPECT_FLOAT_EQ(p.x, c.x);
        EXPECT_FLOAT_EQ(p.y, c.y);
        EXPECT_FLOAT_EQ(p.z, 3);
    }
}

// Values at or beyond the size go to size - 1 and negative ones to 0. Fractions just below the
// size are kept, so x = 99.5 stays while 100 drops to 99.
TEST_F(PositionTest, ClampToLevel)
{
    struct Case {
        float x, y, cx, cy;
    };
    const std::vector<Case> cases = {
        {W, 10, W - 1, 10},         {-3, 10, 0, 10},
        {10, H, 10, H - 1},         {10, -0.5f, 10, 0},
        {W - 0.5f, 1, W - 0.5f, 1}, {W + 40, H + 40, W - 1, H - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        Position p = at(4, c.x, c.y);
        p.clampToLevel();
        EXPECT_EQ(p.level, 4);
        EXPECT_FLOAT_EQ(p.x, c.cx);
        EXPECT_FLOAT_EQ(p.y, c.cy);
    }
}

TEST_F(PositionTest, SquareAndBoxTestsAreInclusive)
{
    struct Case {
        const char* name;
        Position other;
        float half;
        bool within;
    };
    // In the border rows, x = 2 in level 5 is 102 in self's frame, 92 away from x = 10. Half size
    // 92 includes it and 91 doesn't.
    const std::vector<Case> cases = {
        {"exactly the half size", at(4, 14, 20), 4, true},
        {"exactly the negative half size", at(4, 6, 16), 4, true},
        {"just beyond", at(4, 14.5f, 20), 4, false},
        {"beyond in y only", at(4, 10, 25), 4, false},
        {"across the border, exactly", at(5, 2, 20), W - 8, true},
        {"across the border, short", at(5, 2, 20), W - 9, false},
    };
    Position self = at(4, 10, 20);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(self.isWithinSquare(c.other, c.half), c.within);
    }

    EXPECT_TRUE(self.isWithinBox(at(4, 13, 25), Vector2(3, 5)));
    EXPECT_FALSE(self.isWithinBox(at(4, 13, 25), Vector2(5, 3)));
}

TEST_F(PositionTest, SegmentDistanceUsesTheFirstPointsFrame)
{
    // From level 4 along its eastern edge into level 5; p sits on level 7
    // just above level 4's top edge.
    Position a = at(4, W - 10, H - 10);
    Position b = at(5, 10, H - 10);
    Position p = at(7, W, 5);
    // In level 4's frame the segment runs from (90, 70) to (110, 70) and p is (100, 85), 15 above
    // its middle. isNearSegment() compares strictly, unlike the square test.
    EXPECT_FLOAT_EQ(Position::distanceToSegment(a, b, p), 15);
    EXPECT_TRUE(isNearSegment(a, b, p, 15.5f));
    EXPECT_FALSE(isNearSegment(a, b, p, 15)) << "the limit itself is not near";
}

TEST_F(PositionTest, SnapToGridNormalisesOnlyWithCollision)
{
    Position p = at(4, W + 1, 10);
    // Without collision the point stays outside its level, although its flag is set and a
    // neighbour exists to the east.
    p.snapToGrid();
    EXPECT_EQ(p.level, 4);
    EXPECT_FLOAT_EQ(p.x, W + 1) << "coordinates are never rounded";

    layout->collision = true;
    Position q = at(4, W + 1.5f, 10.25f);
    q.snapToGrid();
    EXPECT_EQ(q.level, 5);
    EXPECT_FLOAT_EQ(q.x, 1.5f);
    EXPECT_FLOAT_EQ(q.y, 10.25f);
}

TEST(PositionWithoutLayoutTest, NothingMoves)
{
    // The checks below hold just for a null layout, so the test stops here if an earlier one left
    // a layout installed.
    ASSERT_EQ(gLevelLayout, nullptr);
    Position p(4, Vector2(-5, 300));
    p.normalize();
    p.snapToGrid();
    p.toLevelFrame(5);
    EXPECT_EQ(p.level, 4);
    EXPECT_FLOAT_EQ(p.x, -5);
    EXPECT_FLOAT_EQ(p.y, 300);
    Position3 q(4, Vector3(-5, 300, 1));
    q.normalize();
    EXPECT_EQ(q.level, 4);
}
