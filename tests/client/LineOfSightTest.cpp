// The local player's line of sight: the shadow grids that walls and
// sight-blocking entities cast, the shadow test and the blend between the
// current and previous grids, and when the per-frame update rebuilds them.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "../support/ScopedValue.h"
#include "../support/ServerTestWorld.h"
#include "client/entities/EntityClient.h"
#include "client/game/ClientEntityTable.h"
#include "client/game/LineOfSight.h"
#include "rules/GameRules.h"

namespace line_of_sight_test {

// Drives a LineOfSight object directly on a small world whose only wall is one switchable cell.
// The first group of tests fills the shadow grids by hand or through the builder, then checks the
// cells and the answers drawn from them; the second group goes through the per-frame update and
// counts rebuilds. Tests and wall share one fixed world point, and cells are two units wide. A
// query needs a centre as well as a grid, so tests that skip the update set the centres
// themselves.
const int width = LineOfSight::gridWidth;
const int centre = LineOfSight::centreCell;

// Grids are stored row by row, so one step north or south is a jump of a whole width. Row 0 is the
// northern edge.
size_t cellIndex(int column, int row)
{
    return static_cast<size_t>(row * width + column);
}

class LineOfSightTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // A failed ASSERT returns from SetUp, so the rules below are touched only after the world
        // was made.
        ASSERT_TRUE(world.make());
        rule = std::make_unique<ScopedValue<bool>>(gGameRules->showLineOfSight, true);
        // The helpers isWall() and at() have this 2.0 written into them; a change here must be
        // made there too.
        size = std::make_unique<ScopedValue<float>>(gGameRules->gridSize, 2.0f);
        // An open world unless a test puts walls in.
        sight.setWorldSightTest([this](const Position& point) { return isWall(point); });
    }

    // The grid cell of a world point around the current centre.
    bool isWall(const Position& point) const
    {
        if (!wall)
            return false;
        // Measured from the fixed point and not from the sight centre, so the wall stays in place
        // in the world when the player moves.
        const Vector2 d = point - here;
        // Adding 0.5 before the floor puts a cell's centre, not its edge, on whole multiples of 2.
        // A y offset from -9 up to but not including -7 gives row centre - 4: for -8 it is
        // floor(-4 + centre + 0.5).
        return static_cast<int>(std::floor(d.x / 2.0f + centre + 0.5f)) == wallColumn &&
               static_cast<int>(std::floor(d.y / 2.0f + centre + 0.5f)) == wallRow;
    }
    // A world point at grid cell (column, row) around here.
    Position at(float column, float row) const
    {
        // The inverse of isWall()'s rounding: row centre - 4 gives here + (0, -8), the middle of
        // the wall cell.
        return here + Vector2((column - centre) * 2.0f, (row - centre) * 2.0f);
    }
    // Fills only the current pair of grids, around the fixed point; the previous pair is left
    // alone.
    void build() { sight.buildSightGrids(here, sight.shadowGrid, sight.deepGrid); }

    ServerTestWorld world;
    // Declared after the world, so both scoped values are destroyed before it.
    std::unique_ptr<ScopedValue<bool>> rule;
    std::unique_ptr<ScopedValue<float>> size;
    ClientEntityTable table;
    // Takes the table declared just above, which must therefore be constructed first.
    LineOfSight sight{table};
    Position here{1, Vector2(100.0f, 100.0f)};
    bool wall = false;
    int wallColumn = centre;
    int wallRow = centre - 4;
};

TEST_F(LineOfSightTest, AWallNorthOfTheCentreShadowsTheCellsBehindIt)
{
    wall = true;
    // The reveal checks at the end turn world points into cells around this centre, so it has to
    // match the point the grids are built from.
    sight.sightCentre = here;
    build();
    const auto& shadow = sight.shadowGrid;
    const auto& deep = sight.deepGrid;
    ASSERT_EQ(shadow.size(), static_cast<size_t>(LineOfSight::gridCells));
    EXPECT_FALSE(shadow[cellIndex(centre, centre - 3)]) << "in front of the wall";
    EXPECT_FALSE(shadow[cellIndex(centre, centre - 4)]) << "the wall itself is not marked";
    EXPECT_TRUE(shadow[cellIndex(centre, centre - 5)]);
    EXPECT_FALSE(deep[cellIndex(centre, centre - 5)]) << "the first cell behind is soft shadow";
    // From the second cell behind the wall to the grid's edge both grids are set; only the first
    // cell behind, centre - 5, differs between them.
    for (int row = 0; row <= centre - 6; ++row) {
        EXPECT_TRUE(shadow[cellIndex(centre, row)]) << row;
        EXPECT_TRUE(deep[cellIndex(centre, row)]) << row;
    }
    EXPECT_FALSE(shadow[cellIndex(centre, centre + 10)]) << "the other way is open";
    EXPECT_FALSE(shadow[cellIndex(centre + 10, centre)]);

    EXPECT_FALSE(sight.isPositionRevealed(at(centre, 2))) << "deep behind the wall";
    EXPECT_TRUE(sight.isPositionRevealed(at(centre, centre - 3)));
    // The block around the soft cell reaches the open cells beside it.
    EXPECT_TRUE(sight.isPositionRevealed(at(centre, centre - 5)));
}

TEST_F(LineOfSightTest, AnEntityNearARayStopsItAndTheCellsBehindItAreShadow)
{
    build();
    EntityClient blocker;
    // Six cells east is 12 world units. The wall switch is off, so shadow in this test can only
    // come from this entity.
    blocker.setPosition(at(centre + 6, centre));
    blocker.setRadius(1.0f);
    // The blocker is handed over directly and never put in the table.
    const Array<const EntityBase*> blockers{&blocker};
    // The east side alone, from one row above the centre to one below.
    Array<bool> shadow(LineOfSight::gridCells, false);
    Array<bool> deep(LineOfSight::gridCells, false);
    // The rays aim at three cells on the eastern edge, rows centre - 1 to centre + 1, and mark
    // fresh grids instead of the object's own.
    sight.castShadowRays(here, width - 1, centre - 1, width - 1, centre + 1, blockers, 1, shadow, deep);
    EXPECT_FALSE(shadow[cellIndex(centre + 5, centre)]);
    EXPECT_TRUE(shadow[cellIndex(centre + 12, centre)]);
    EXPECT_TRUE(deep[cellIndex(width - 1, centre)]);
    EXPECT_FALSE(shadow[cellIndex(centre - 10, centre)]) << "west was not cast";
    // A side of no length casts nothing.
    Array<bool> untouched(LineOfSight::gridCells, false);
    // Start and end are the same cell, so not even one ray may be cast, although a blocker is
    // given.
    sight.castShadowRays(here, 3, 3, 3, 3, blockers, 1, untouched, untouched);
    EXPECT_EQ(std::count(untouched.begin(), untouched.end(), true), 0);
}

TEST_F(LineOfSightTest, TheShadowTestAnswersByTheRuleTheGridAndTheDistance)
{
    EntityClient player;
    player.setPosition(here);
    struct Case {
        const char* what;
        bool rule;
        bool built;
        Vector2 offset; // in cells
        bool revealed;
        float visibility;
    };
    // With the rule off a missing grid or a far point does not matter. With the rule on, a missing
    // grid and a point off the grid both count as hidden.
    const Case cases[] = {
        {"rule off, no grid", false, false, Vector2(0, 0), true, 1.0f},
        {"rule off, far away", false, true, Vector2(30, 0), true, 1.0f},
        {"no grid yet", true, false, Vector2(0, 0), false, 0.0f},
        {"near, open", true, true, Vector2(20, 0), true, 1.0f},
        {"30 cells away: off the grid", true, true, Vector2(30, 0), false, 0.0f},
        {"30 cells away on a diagonal", true, true, Vector2(-30, -30), false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gGameRules->showLineOfSight = c.rule;
        // Drops the grids of the case before, so that a case with built false really runs without
        // one. The centres are set again after it.
        sight.reset();
        sight.sightCentre = here;
        // Equal centres leave the current grid to decide alone; the previous one is not built
        // here.
        sight.previousSightCentre = here;
        if (c.built)
            build();
        const Position target = at(centre + c.offset.x, centre + c.offset.y);
        EXPECT_EQ(sight.isPositionRevealed(target), c.revealed);
        EXPECT_EQ(sight.getVisibility(target, false, &player), c.visibility);
    }
    gGameRules->showLineOfSight = true;
    // The same point gave 0 with a player in the table above, so the missing player alone makes it
    // visible.
    EXPECT_EQ(sight.getVisibility(at(centre + 30, centre), false, nullptr), 1.0f) << "no local player";
    EXPECT_EQ(sight.getVisibility(Position(), false, &player), 1.0f) << "no level";
}

TEST_F(LineOfSightTest, VisibilityBlendsBetweenTheGridsByHowFarThePlayerLeftTheCentre)
{
    // Everything open now; everything in shadow around the old centre.
    sight.sightCentre = here;
    // The centres lie 10 units apart. The expected weight of the old grid is the player's distance
    // from the current centre divided by 10, limited to 1.
    sight.previousSightCentre = here + Vector2(-10.0f, 0.0f);
    sight.shadowGrid.assign(LineOfSight::gridCells, false);
    sight.previousShadowGrid.assign(LineOfSight::gridCells, true);
    EntityClient player;
    struct Case {
        const char* what;
        Vector2 playerOffset;
        bool centresEqual;
        float visibility;
    };
    // Visibility is 1 minus that weight: 5 / 10 gives 0.5, 2.5 / 10 gives 0.75, and 30 / 10 is cut
    // to 1 and gives 0. The 2.5 points away from the old centre, so only distance counts, not
    // direction.
    const Case cases[] = {
        {"at the centre", Vector2(0, 0), false, 1.0f},
        {"halfway to the old centre", Vector2(-5, 0), false, 0.5f},
        {"a quarter of the way", Vector2(2.5f, 0), false, 0.75f},
        {"farther than the old centre", Vector2(-30, 0), false, 0.0f},
        {"both centres at one place", Vector2(-5, 0), true, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        player.setPosition(here + c.playerOffset);
        // The change is not undone, so this case has to stay last. With no distance between the
        // centres there is nothing to divide by, and the current grid decides.
        if (c.centresEqual)
            sight.previousSightCentre = here;
        const float v = sight.getVisibility(here + Vector2(2.0f, 2.0f), false, &player);
        EXPECT_FALSE(std::isnan(v));
        EXPECT_FLOAT_EQ(v, c.visibility);
    }
}

// ---- The per-frame update ----

class SightUpdateTest : public LineOfSightTest {
  protected:
    // One frame. Only the previous position is set, and the tests find the sight centre there, so
    // the update centres the grids on that and not on the current position.
    void step(const Position& previous)
    {
        player.setPreviousPosition(previous);
        sight.updateLineOfSight(&player);
    }
    EntityClient player;
};

TEST_F(SightUpdateTest, AStillPlayerCostsNoRebuildUntilSomethingBlockingChanges)
{
    step(here);
    ASSERT_EQ(sight.getRebuildCount(), 1) << "the first frame builds the current grids";
    EXPECT_EQ(sight.sightCentre.x, here.x);
    // Level -1 marks that there is no previous centre yet.
    EXPECT_EQ(sight.previousSightCentre.level, -1);
    for (int frame = 0; frame < 5; ++frame)
        step(here);
    EXPECT_EQ(sight.getRebuildCount(), 1);

    sight.markDirty();
    step(here);
    // The counter goes up once per pair of grids, so a change without a move adds two: 1 + 2 = 3.
    EXPECT_EQ(sight.getRebuildCount(), 3) << "both pairs once";
    EXPECT_FALSE(sight.sightGridsDirty);
    step(here);
    EXPECT_EQ(sight.getRebuildCount(), 3);
}

TEST_F(SightUpdateTest, AMoveCopiesThePreviousGridsUnlessSomethingChangedToo)
{
    step(here);
    // Switched on without markDirty(), so the update is not told. Only grids that are built anew
    // can show the wall.
    wall = true;
    const Position moved = here + Vector2(4.0f, 0.0f);
    step(moved);
    EXPECT_EQ(sight.getRebuildCount(), 2) << "one rebuild per move";
    EXPECT_EQ(sight.previousSightCentre.x, here.x);
    EXPECT_EQ(sight.sightCentre.x, moved.x);
    EXPECT_FALSE(sight.previousShadowGrid[cellIndex(centre, 2)]) << "a copy of the grids built before the wall";

    // A move and a change in one frame: the old centre's grids are built
    // again, and now show the wall.
    sight.markDirty();
    const Position again = moved + Vector2(4.0f, 0.0f);
    step(again);
    // Two so far, plus one pair for the old centre and one for the new.
    EXPECT_EQ(sight.getRebuildCount(), 4);
    EXPECT_EQ(sight.previousSightCentre.x, moved.x);
    EXPECT_EQ(sight.sightCentre.x, again.x);
    EXPECT_FALSE(sight.sightGridsDirty);
}

TEST_F(SightUpdateTest, WithLineOfSightOffTheGridsKeepTheirLastValues)
{
    step(here);
    // A copy, so that it can be compared with the live grid after the later frames.
    const Array<bool> built = sight.shadowGrid;
    const std::function<void()> switchOff[] = {
        [&] { gGameRules->showLineOfSight = false; },
        [&] { sight.lineOfSightOff = true; },
    };
    // Each way of switching off faces both reasons for a rebuild, a change and a move of five
    // cells, and must still leave count, centre and grid alone.
    for (const auto& off : switchOff) {
        off();
        sight.markDirty();
        step(here + Vector2(10.0f, 0.0f));
        EXPECT_EQ(sight.getRebuildCount(), 1);
        EXPECT_EQ(sight.sightCentre.x, here.x);
        EXPECT_EQ(sight.shadowGrid, built);
        // Both switches are put back so that the second round tests its own switch only.
        gGameRules->showLineOfSight = true;
        sight.lineOfSightOff = false;
    }
    sight.updateLineOfSight(nullptr);
    EXPECT_EQ(sight.getRebuildCount(), 1) << "no local player";
}

} // namespace line_of_sight_test
