// Actor movement: move orders and planning, grid walking with its frame
// budget and claimed tiles, arrival and failure events, warps, the placement
// override, free flight speeds and travel to another level.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "rules/GameRules.h"
#include "server/creatures/Actor.h"
#include "shared/PathFinder.h"

#include "CreatureTestPack.h"
#include "OpenFloor.h"

namespace {

// Notes the simple events it gets and counts the plans made for it: the
// collision grid asks the mover for its blockers once per search.
class MovingActor : public Actor {
  public:
    // The event is noted before the base class handles it, so if that handling raises further
    // events they land later in the list and the order stays that in which they were raised.
    void processSimpleEvent(SimpleEvent event, Entity* other) override
    {
        events.push_back(event);
        Actor::processSimpleEvent(event, other);
    }
    void collectBlockers(Array<EntityBase*>& list, const Vector2& halfSize, int mask) override
    {
        ++plans;
        Actor::collectBlockers(list, halfSize, mask);
    }
    // Read from a field so a test can switch the answer per actor. The default of false matters to
    // addMover: its placements leave no level record behind.
    bool activatesWorld() const override { return activates; }
    int count(SimpleEvent event) const
    {
        int n = 0;
        for (SimpleEvent seen : events)
            n += seen == event ? 1 : 0;
        return n;
    }
    std::vector<SimpleEvent> events;
    int plans = 0;
    bool activates = false;
};

class ActorMovementTest : public CreatureTest {
  protected:
    // The base fixture comes first because the lines below read gGameRules and game(). A path
    // finder is created only when none exists, and ownsPathFinder makes TearDown destroy just the
    // one made here.
    void SetUp() override
    {
        CreatureTest::SetUp();
        ASSERT_TRUE(floor.make());
        if (!gPathFinder) {
            PathFinder::createPathFinder();
            ownsPathFinder = true;
        }
        // The values are matched to SavedRules by position, not by name. Seven of the eight are
        // floats, so a reordered field would still compile and TearDown would put values back into
        // the wrong rules.
        saved = {gGameRules->usePathfinding, gGameRules->thrustMaxSpeedMult, gGameRules->maxSpeed,
                 gGameRules->maxSpeedAccelMult, gGameRules->maxSpeedDecelMult, gGameRules->maxSpeedTurnMult,
                 gGameRules->closeEnoughDistance, gGameRules->aiActivatesWorldChance};
        gGameRules->usePathfinding = true;
        // No world tick runs in these tests; each updateMovement call counts as one frame of 0.1
        // s. Speed 10 therefore covers one unit per call, and the frame limits below are chosen
        // from that.
        game().getClock().setLastTimeStep(0.1f);
    }
    void TearDown() override
    {
        if (gGameRules) {
            gGameRules->usePathfinding = saved.usePathfinding;
            gGameRules->thrustMaxSpeedMult = saved.thrustMaxSpeedMult;
            gGameRules->maxSpeed = saved.maxSpeed;
            gGameRules->maxSpeedAccelMult = saved.accel;
            gGameRules->maxSpeedDecelMult = saved.decel;
            gGameRules->maxSpeedTurnMult = saved.turn;
            gGameRules->closeEnoughDistance = saved.closeEnough;
            gGameRules->aiActivatesWorldChance = saved.activatesWorldChance;
        }
        if (ownsPathFinder)
            PathFinder::destroyPathFinder();
        CreatureTest::TearDown();
    }

    // The centre of the cell (column, row) of the floor level, counted from
    // the cell the actors start on.
    Position cell(int column, int row) const
    {
        // The half cell moves the point from a cell's corner to its centre: with a grid size of 1
        // and floor.centre.x at 50, column 2 gives 52.5. Negative columns lie west of the start in
        // the same way.
        const float g = gGameRules->gridSize;
        return Position(floor.level->index, Vector2(floor.centre.x + (column + 0.5f) * g,
                                                    floor.centre.y + (row + 0.5f) * g));
    }

    // An actor with no behaviours standing at cell (0, 0), moving at speed,
    // its archetype accelerating and turning at the rules' plain rates.
    MovingActor* addMover(float speed = 10.0f)
    {
        // The entity table gets the pointer below and callers do not delete it. Tests that run
        // several cases take the actor out with removeEntity, so the next one does not start on an
        // occupied cell.
        auto* actor = new MovingActor;
        actor->setMonsterType(type("TestMonsterEmpty"), 1, false);
        actor->archetype->accelerationMult = 1.0f;
        actor->archetype->turnSpeedMult = 1.0f;
        // A radius of 0.4 makes the actor 0.8 wide, less than a cell of size 1, so it fits through
        // the one-cell gaps of the maze.
        actor->setRadius(0.4f);
        actor->setPosition(cell(0, 0));
        // The previous position doubles as the tile the actor claims while it walks the grid.
        // Setting it along with the position keeps the claim on the starting cell instead of
        // wherever it was before.
        actor->setPreviousPosition(cell(0, 0));
        // The stat is a whole number, so a fractional speed is cut down: 4.7 would walk as 4.
        actor->setStat(StatMovement, static_cast<int>(speed));
        // An EXPECT is used because an ASSERT needs a function returning void. A refused actor is
        // reported here, and the test goes on with it.
        EXPECT_NE(game().getEntityTable().addEntity(actor), -1);
        // The placement above already raised a move event. Clearing the list lets the tests count
        // from zero.
        actor->events.clear();
        return actor;
    }

    // Frames until the move ends, at most limit.
    static int runUntilStopped(Actor* actor, int limit)
    {
        int frames = 0;
        // The limit keeps a move that never ends from hanging the test. A result equal to limit
        // may mean the actor is still moving, so callers check isMoving themselves where it
        // matters.
        while (actor->isMoving() && frames < limit) {
            actor->updateMovement();
            ++frames;
        }
        return frames;
    }

    // Walls one cell thick across the search grid, every third column from
    // column -23 on, open alternately at the top and the bottom row: the way
    // east winds back and forth far beyond 250 steps.
    void paintSerpentine()
    {
        // Going east from column 0 the walls stand at columns 1, 4, 7 and so on. Column 6 lies
        // behind two of them: 25 rows up, 50 down and 25 back make 100 rows. Column 24 lies behind
        // eight: 25 + 7 * 50 + 25 = 400 rows, beyond the limit of 250 steps even if sideways moves
        // are made diagonally.
        LevelLoadedData& data = *floor.level->loadedData;
        const int centreColumn = static_cast<int>(floor.centre.x / gGameRules->gridSize);
        const int centreRow = static_cast<int>(floor.centre.y / gGameRules->gridSize);
        for (int x = -23; x <= 25; x += 3)
            for (int row = -25; row <= 25; ++row) {
                // Walls are numbered from the west: column -23 is wall 0 and opens at the top, -20
                // is wall 1 and opens at the bottom, and column 1 is wall 8, at the top again.
                const bool gapAtTop = ((x + 23) / 3) % 2 == 0;
                const bool gap = gapAtTop ? row == 25 : row == -25;
                const size_t i = static_cast<size_t>(centreColumn + x) +
                                 static_cast<size_t>(centreRow + row) * gGameRules->levelGridWidth;
                // Gaps are written as open rather than skipped, so painting twice gives the same
                // maze. The two columns between walls are not touched and keep the floor's own
                // state.
                data.moveBlocked[i] = !gap;
            }
    }

    // The rules a test may change, put back afterwards.
    struct SavedRules {
        bool usePathfinding;
        float thrustMaxSpeedMult, maxSpeed, accel, decel, turn, closeEnough, activatesWorldChance;
    };

    OpenFloor floor;
    SavedRules saved{};
    bool ownsPathFinder = false;
};

TEST_F(ActorMovementTest, RepeatingTheSameGoalPlansOnce)
{
    MovingActor* actor = addMover();
    for (int frame = 0; frame < 5; ++frame) {
        // The order is given anew in each frame, as a behaviour might do. Had it restarted the
        // plan each time, plans would reach 5.
        actor->moveTo(cell(6, 0));
        actor->updateMovement();
    }
    EXPECT_EQ(actor->plans, 1);
    EXPECT_TRUE(actor->isMoving());
    EXPECT_GT(actor->getPosition().x, cell(0, 0).x);

    // The count runs on from the first goal, so 2 stands for one search per goal. At one cell a
    // frame, 50 frames are ample for the short way to the new cell.
    actor->moveTo(cell(0, 6));
    runUntilStopped(actor, 50);
    EXPECT_EQ(actor->plans, 2) << "a new goal is planned once its step is walked";
}

TEST_F(ActorMovementTest, OneFrameBudgetFinishesAStepAndWalksOnIntoTheNext)
{
    // Speed 10 at 0.1 s gives a budget of one cell: 0.4 left of the current
    // step, then 0.6 of the next.
    MovingActor* actor = addMover(10.0f);
    // The walking state is set by hand instead of through moveTo, so no search decides the path. A
    // step east to cell (1, 0) is under way, and the two north steps in the path have not begun;
    // index names the next one to take.
    const Position start = cell(0, 0);
    actor->setPosition(start + Vector2(0.6f, 0.0f));
    actor->moving = true;
    actor->stepPending = true;
    actor->stepDone = false;
    actor->stepDirection = East;
    actor->stepPosition = cell(1, 0);
    actor->path.count = 2;
    actor->path.index = 0;
    actor->path.steps[0] = North;
    actor->path.steps[1] = North;

    actor->updateMovement();

    EXPECT_NEAR(actor->getPosition().x, cell(1, 0).x, 1e-4f);
    // The 0.6 left over after reaching cell (1, 0) goes north, which is +y and a facing of 90
    // degrees. Losing the rest at the step's end would leave y unchanged and make walking jerky.
    EXPECT_NEAR(actor->getPosition().y, cell(1, 0).y + 0.6f, 1e-4f);
    EXPECT_FALSE(actor->stepDone);
    EXPECT_TRUE(actor->stepPending);
    EXPECT_EQ(actor->stepDirection, North);
    EXPECT_NEAR(actor->getDirection(), 90.0f, 1e-4f) << "facing the step";
    // One of the two north steps was taken from the path when it began, not when it ends, so index
    // is 1 while stepPending is still true.
    EXPECT_EQ(actor->path.index, 1);
    const Position claimed = actor->getPreviousPosition();
    EXPECT_NEAR(claimed.x, cell(1, 1).x, 1e-4f) << "the tile is claimed before the actor arrives";
    EXPECT_NEAR(claimed.y, cell(1, 1).y, 1e-4f);
}

TEST_F(ActorMovementTest, ArrivalReportsSuccessOnce)
{
    MovingActor* actor = addMover();
    actor->moveTo(cell(3, 2));
    runUntilStopped(actor, 50);
    // These frames come after the move has ended. An outcome reported on each idle update would
    // push the success count above 1.
    for (int frame = 0; frame < 5; ++frame)
        actor->updateMovement();

    EXPECT_EQ(actor->count(SimpleEventPathFindingSuccess), 1);
    EXPECT_EQ(actor->count(SimpleEventPathFindingFailed), 0);
    EXPECT_FALSE(actor->isMoving());
    // Arrival does not demand the exact goal cell: anything nearer than 1.9 cells passes, which
    // takes in a diagonal neighbour at about 1.41 but not a cell two away.
    EXPECT_LT(actor->getPosition().getDistanceTo(cell(3, 2)), 1.9f * gGameRules->gridSize);
    EXPECT_GT(actor->count(SimpleEventMove), 0);
}

TEST_F(ActorMovementTest, StopMovingFinishesTheAcceptedStepUnlessReset)
{
    for (const bool reset : {false, true}) {
        SCOPED_TRACE(reset ? "reset" : "no reset");
        // Speed 4 covers 0.4 of a cell per frame, so a step takes two and a half frames and the
        // single update below leaves the actor partway through it.
        MovingActor* actor = addMover(4.0f);
        actor->moveTo(cell(5, 0));
        actor->updateMovement();
        ASSERT_TRUE(actor->stepPending);
        const Position stepEnd = actor->stepPosition;
        actor->stopMoving(reset);
        // Five frames are worth 2.0 cells, while 0.6 of the step is left. An actor that kept its
        // path would run well past stepEnd, so stopping exactly there shows that the rest of the
        // path was dropped.
        for (int frame = 0; frame < 5; ++frame)
            actor->updateMovement();
        EXPECT_EQ(actor->path.count, 0);
        if (reset) {
            // With reset the accepted step is given up too, and the actor stays between two cells.
            EXPECT_LT(actor->getPosition().x, stepEnd.x);
        } else {
            EXPECT_NEAR(actor->getPosition().x, stepEnd.x, 1e-4f);
        }
        EXPECT_EQ(actor->count(SimpleEventPathFindingSuccess), 0) << "a stopped move has no outcome";
        game().getEntityTable().removeEntity(actor, true);
    }
}

TEST_F(ActorMovementTest, PlansThatCannotBeMadeReportFailure)
{
    struct Case {
        const char* name;
        bool serpentine;
        int column, row;
        bool planned;
    };
    // The order of the cases counts: the maze is painted when the second case starts and stays for
    // the third, so the case on open floor has to come first.
    const Case cases[] = {
        {"goal outside the search grid", false, 40, 0, false},
        {"through the maze, well within 250 steps", true, 6, 0, true},
        {"through the maze, beyond 250 steps", true, 24, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.serpentine)
            paintSerpentine();
        MovingActor* actor = addMover();
        actor->moveTo(cell(c.column, c.row));
        actor->updateMovement();
        if (c.planned) {
            EXPECT_TRUE(actor->isMoving());
            // The goal is 6 columns away in a straight line, but getting there takes about 100
            // rows up and down. A short path would mean the search went through a wall.
            EXPECT_GT(actor->path.count, 50) << "the way winds through the maze";
            EXPECT_LE(actor->path.count, ActorPath::maxSteps);
            EXPECT_EQ(actor->count(SimpleEventPathFindingFailed), 0);
        } else {
            EXPECT_EQ(actor->count(SimpleEventPathFindingFailed), 1);
            EXPECT_FALSE(actor->isMoving());
            EXPECT_EQ(actor->path.count, 0);
            EXPECT_FLOAT_EQ(actor->getPosition().x, cell(0, 0).x);
            // A failed plan must leave nothing behind: one more frame may not turn the dropped
            // order into a late success.
            actor->updateMovement();
            EXPECT_EQ(actor->count(SimpleEventPathFindingSuccess), 0);
        }
        game().getEntityTable().removeEntity(actor, true);
    }
}

TEST_F(ActorMovementTest, BlockedStepReportsFailure)
{
    MovingActor* actor = addMover();
    actor->moveTo(cell(4, 0));
    actor->updateMovement();
    ASSERT_GE(actor->path.count, 1);
    // A solid actor takes the tile of the next step.
    MovingActor* blocker = addMover();
    blocker->setSolid(true);
    // The blocker stands one cell beyond the step already accepted. That step can still be
    // finished, and the refusal comes when the following one is about to begin.
    blocker->setPosition(actor->stepPosition + Vector2(gGameRules->gridSize, 0.0f));
    // The blocker's claim moves along with it. Otherwise its previous position would still be the
    // starting cell given by addMover.
    blocker->setPreviousPosition(blocker->getPosition());
    runUntilStopped(actor, 20);
    actor->updateMovement();
    EXPECT_GE(actor->count(SimpleEventPathFindingFailed), 1);
    EXPECT_EQ(actor->count(SimpleEventPathFindingSuccess), 0);
    EXPECT_FALSE(actor->isMoving());
    // One cell west of the blocker is the centre of the last tile the actor could reach. The small
    // slack covers rounding.
    EXPECT_LE(actor->getPosition().x, blocker->getPosition().x - gGameRules->gridSize + 1e-4f)
        << "it never entered the taken tile";
}

TEST_F(ActorMovementTest, WarpsEndTheMove)
{
    struct Case {
        const char* name;
        bool otherLevel;
        bool travel;
        int failures;
        bool hateKept;
    };
    // The two flags act apart from each other. Leaving out travel makes the broken-off move a
    // failure, and changing the level empties the hate list; the four rows cover each combination.
    const Case cases[] = {
        {"same level, not travel", false, false, 1, true},
        {"same level, travel", false, true, 0, true},
        {"other level, travel", true, true, 0, false},
        {"other level, not travel", true, false, 1, false},
    };
    // The player serves all four cases: each fresh actor gets it as an enemy, so the hate list has
    // exactly one entry to keep or lose.
    Player* player = world.addPlayer(cell(10, 10));
    ASSERT_NE(player, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MovingActor* actor = addMover();
        actor->addEnemy(player);
        actor->moveTo(cell(5, 0));
        actor->updateMovement();
        // The speed is set by hand so that the check for zero after the warp has something to
        // prove.
        actor->velocity = 12.0f;
        // Any level but the floor's own will do: 1 if the floor is level 0, otherwise 0.
        const int otherLevel = floor.level->index == 0 ? 1 : 0;
        const Position target = c.otherLevel ? Position(otherLevel, Vector2(50.5f, 50.5f)) : cell(0, 8);
        actor->warp(target, c.travel);

        EXPECT_EQ(actor->getPosition().level, target.level);
        EXPECT_EQ(actor->count(SimpleEventPathFindingFailed), c.failures);
        EXPECT_EQ(actor->getHateList().size(), c.hateKept ? 1u : 0u);
        EXPECT_FALSE(actor->isMoving());
        EXPECT_EQ(actor->velocity, 0.0f);
        EXPECT_FALSE(actor->stepPending);
        EXPECT_EQ(actor->path.count, 0);
        game().getEntityTable().removeEntity(actor, true);
    }
}

TEST_F(ActorMovementTest, PlacementBelowTheToleranceIsNoMove)
{
    // This actor is never added to the entity table; placement, its event and the home position
    // work without that.
    MovingActor actor;
    const Position first(floor.level->index, Vector2(20.0f, 20.0f));
    actor.setPosition(first + Vector2(0.0f, 0.0f));
    ASSERT_EQ(actor.count(SimpleEventMove), 1);
    EXPECT_TRUE(actor.homeSet) << "the first placement is home";
    EXPECT_FLOAT_EQ(actor.getHomePosition().x, 20.0f);

    // An offset of 0.009 on both axes is about 0.0127 in a straight line and is dropped, while
    // 0.02 on one axis counts. The dropped placement also leaves the stored position at 20.0, so
    // tiny offsets do not creep in unseen.
    actor.setPosition(first + Vector2(0.009f, -0.009f));
    EXPECT_EQ(actor.count(SimpleEventMove), 1);
    EXPECT_FLOAT_EQ(actor.getPosition().x, 20.0f);

    actor.setPosition(first + Vector2(0.02f, 0.0f));
    EXPECT_EQ(actor.count(SimpleEventMove), 2);
    EXPECT_FLOAT_EQ(actor.getHomePosition().x, 20.0f) << "home stays where it was first";

    // Home is set by the first placement that counts as a move, not by the first call: this one is
    // within the tolerance of the default position and changes nothing.
    MovingActor fresh;
    fresh.setPosition(fresh.getPosition() + Vector2(0.005f, 0.0f));
    EXPECT_TRUE(fresh.events.empty());
    EXPECT_FALSE(fresh.homeSet);
}

TEST_F(ActorMovementTest, AWorldActivatingActorAnchorsTheLevelItMovesOn)
{
    struct Case {
        const char* name;
        bool activates;
        float chance;
        bool anchored;
    };
    const Case cases[] = {
        {"activates, always", true, 1.0f, true},
        {"activates, never", true, 0.0f, false},
        {"does not activate", false, 1.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gGameRules->aiActivatesWorldChance = c.chance;
        MovingActor* actor = addMover();
        // Switched on after addMover, so its placements at the start cell cannot create the record
        // that the assertion below requires to be absent.
        actor->activates = c.activates;
        const int number = actor->getEntityNumber();
        ASSERT_EQ(gWorld->findEntityLevel(number), nullptr);
        // Shows whether the move drew a random number. With the same seed set again, randomNext
        // gives the first number of the sequence; if the move used that one up, afterMove holds
        // the second and the two differ. A chance of 0 must draw nothing either.
        setRandomSeed(0, 77);
        actor->setPosition(cell(2, 0));
        const uint32_t afterMove = randomNext(0);
        setRandomSeed(0, 77);
        EXPECT_EQ(afterMove != randomNext(0), c.activates && c.chance > 0.0f)
            << "the chance is drawn only for an actor that activates worlds";
        const EntityLevelInfo* record = gWorld->findEntityLevel(number);
        EXPECT_EQ(record != nullptr, c.anchored);
        if (record) {
            EXPECT_EQ(record->level, floor.level->index);
        }
        game().getEntityTable().removeEntity(actor, true);
    }
}

TEST_F(ActorMovementTest, HiddenActorsDoNotMove)
{
    MovingActor* actor = addMover();
    actor->moveTo(cell(3, 0));
    // Hiding comes after the order. Since moveTo itself does not search, plans stays at 0 and the
    // order waits: isMoving remains true and no failure is due.
    actor->setHidden(true);
    for (int frame = 0; frame < 5; ++frame)
        actor->updateMovement();
    EXPECT_EQ(actor->plans, 0);
    EXPECT_FLOAT_EQ(actor->getPosition().x, cell(0, 0).x);
    EXPECT_TRUE(actor->isMoving());
}

struct FlightCase {
    const char* name;
    int thrust, weight;
    float topSpeed;
};

TEST_F(ActorMovementTest, FreeFlightTopSpeed)
{
    gGameRules->usePathfinding = false;
    gGameRules->thrustMaxSpeedMult = 20.0f;
    gGameRules->maxSpeed = 80.0f;
    gGameRules->maxSpeedAccelMult = 2.0f;
    gGameRules->maxSpeedDecelMult = 3.0f;
    gGameRules->closeEnoughDistance = 5.0f;
    // Thrust over weight times thrustMaxSpeedMult sets the top speed: 50 / 10 * 20 = 100, cut to
    // maxSpeed 80, and 20 / 10 * 20 = 40. If either stat is 0 there is no ratio, and the move
    // speed of 100 applies even though it is above maxSpeed.
    const FlightCase cases[] = {
        {"thrust 50, weight 10: capped by the rules' top speed", 50, 10, 80.0f},
        {"thrust 20, weight 10: thrust over weight sets it", 20, 10, 40.0f},
        {"no thrust: the move speed", 0, 10, 100.0f},
        {"no weight: the move speed", 50, 0, 100.0f},
    };
    for (const FlightCase& c : cases) {
        SCOPED_TRACE(c.name);
        MovingActor* actor = addMover(100.0f);
        // The goal is 240 units away and 12 frames at 100 cover at most 120, so no case arrives
        // and starts to slow down. Facing 0 points straight at the goal, which puts the whole
        // velocity on x.
        actor->setPosition(Position(floor.level->index, Vector2(10.0f, 128.0f)));
        actor->setDirection(0.0f, false);
        actor->setStat(StatThrust, c.thrust);
        actor->setStat(StatWeight, c.weight);
        actor->moveTo(Position(floor.level->index, Vector2(250.0f, 128.0f)));
        float fastest = 0.0f;
        for (int frame = 0; frame < 12; ++frame) {
            actor->updateMovement();
            // The highest speed is kept as well as the last, so that overshooting the limit and
            // settling back would be noticed.
            fastest = std::max(fastest, actor->velocity);
        }
        EXPECT_TRUE(actor->isMoving());
        EXPECT_FLOAT_EQ(fastest, c.topSpeed);
        EXPECT_FLOAT_EQ(actor->velocity, c.topSpeed);
        EXPECT_NEAR(actor->getVelocity().x, c.topSpeed, 1e-3f) << "along the facing";
        game().getEntityTable().removeEntity(actor, true);
    }
}

TEST_F(ActorMovementTest, FreeFlightArrivesThenCoastsToAHalt)
{
    gGameRules->usePathfinding = false;
    gGameRules->thrustMaxSpeedMult = 10.0f;
    gGameRules->maxSpeed = 30.0f;
    gGameRules->maxSpeedAccelMult = 2.0f;
    gGameRules->maxSpeedDecelMult = 3.0f;
    gGameRules->maxSpeedTurnMult = 5.0f;
    gGameRules->closeEnoughDistance = 5.0f;
    MovingActor* actor = addMover(50.0f);
    const Position start(floor.level->index, Vector2(100.0f, 100.0f));
    actor->setPosition(start);
    // Facing away from the goal: it turns while it flies.
    actor->setDirection(180.0f, false);
    const Position goal(floor.level->index, Vector2(160.0f, 100.0f));
    actor->moveTo(goal);
    // A single frame must turn the actor by part of the half circle only. Snapping to the goal
    // would give 0, and not turning at all would leave 180.
    actor->updateMovement();
    EXPECT_GT(actor->getDirection(), 0.0f);
    EXPECT_LT(actor->getDirection(), 180.0f) << "turned part of the way toward the goal";

    runUntilStopped(actor, 200);
    EXPECT_EQ(actor->count(SimpleEventPathFindingSuccess), 1);
    // The bound is twice closeEnoughDistance, leaving room for the distance flown in the frame of
    // arrival.
    EXPECT_LT(actor->getPosition().getDistanceTo(goal), 10.0f);
    EXPECT_GT(actor->velocity, 0.0f) << "the move ends, the flight goes on";
    // Slowing down also happens in updateMovement, so it has to be called on after the move is
    // over. Coming to rest must not report a second success.
    for (int frame = 0; frame < 100 && actor->velocity > 0.0f; ++frame)
        actor->updateMovement();
    EXPECT_EQ(actor->velocity, 0.0f);
    EXPECT_EQ(actor->count(SimpleEventPathFindingSuccess), 1);
}

TEST_F(ActorMovementTest, FreeFlightWithoutARouteStopsQuietly)
{
    gGameRules->usePathfinding = false;
    MovingActor* actor = addMover(50.0f);
    // Five past the number of levels is no valid index, so no route can lead there. Unlike a
    // failed plan on the grid, this ends the order without a failure event.
    actor->moveTo(Position(gWorld->getNumLevels() + 5, Vector2(10.0f, 10.0f)));
    actor->updateMovement();
    EXPECT_FALSE(actor->isMoving());
    EXPECT_EQ(actor->count(SimpleEventPathFindingFailed), 0);
    EXPECT_EQ(actor->count(SimpleEventPathFindingSuccess), 0);
}

TEST_F(ActorMovementTest, FreeFlightTravelsThroughTheLinkToTheNextLevel)
{
    gGameRules->usePathfinding = false;
    gGameRules->thrustMaxSpeedMult = 10.0f;
    gGameRules->maxSpeed = 30.0f;
    gGameRules->maxSpeedAccelMult = 20.0f;
    gGameRules->maxSpeedDecelMult = 3.0f;
    gGameRules->maxSpeedTurnMult = 50.0f;
    gGameRules->closeEnoughDistance = 5.0f;
    const Level* from = floor.level;
    // The link is taken by reference from the level's own list, so the list must not be empty
    // before front() is called.
    ASSERT_FALSE(from->connectors.empty());
    const LevelPointConnector& link = from->connectors.front();
    const int next = link.targetLevel;
    const Position goal = gWorld->getConnectorPosition(next, from->index);
    ASSERT_NE(goal.level, -1);

    MovingActor* actor = addMover(100.0f);
    // Starting 20 units from the link, well beyond closeEnoughDistance, makes the actor fly to it
    // first. The goal is likewise 30 units from the connector on the other side, so there is a
    // second leg left after the crossing.
    actor->setPosition(link.position + Vector2(20.0f, 0.0f));
    actor->setPreviousPosition(actor->getPosition());
    actor->moveTo(goal + Vector2(0.0f, 30.0f));
    // The loop ends with the frame that changes the level, so the checks below see the state on
    // arrival: order kept, speed 0 and no failure, as with a travel warp.
    for (int frame = 0; frame < 200 && actor->getPosition().level == from->index; ++frame)
        actor->updateMovement();

    EXPECT_EQ(actor->getPosition().level, next);
    EXPECT_TRUE(actor->isMoving()) << "the next leg starts on arrival";
    EXPECT_EQ(actor->velocity, 0.0f);
    EXPECT_EQ(actor->count(SimpleEventPathFindingFailed), 0);
    runUntilStopped(actor, 400);
    // Reaching the link is not an outcome. The whole journey gives one success, at the final goal.
    EXPECT_EQ(actor->count(SimpleEventPathFindingSuccess), 1);
}

} // namespace
