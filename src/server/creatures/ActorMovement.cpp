// Actor movement: move orders, grid walking along planned paths, free flight
// between waypoints and levels, and the actor's placement overrides.
#include <algorithm>
#include <cmath>

#include "core/Angles.h"
#include "core/Direction.h"
#include "core/RandomGenerator.h"
#include "rules/GameRules.h"
#include "rules/MonsterArchetype.h"
#include "server/creatures/Actor.h"
#include "shared/PathFinder.h"
#include "shared/World.h"
#include "server/entities/EntityWorld.h"

namespace {

// Changes smaller than this on both axes are no move.
const float positionTolerance = 0.01f;
// Turning stops once the facing is this close to the wanted angle.
const float turnTolerance = 0.1f;
const int walkPriority = 5;
const int walkEndMode = 1; // loop

const String& walkAnimation()
{
    static const String name("walk");
    return name;
}

const String& walkSlowAnimation()
{
    static const String name("walkSlow");
    return name;
}

// Lists kept between calls, so that planning and the blocker search
// allocate nothing once they have grown: the planner's output is copied from
// plan; near holds the entity numbers round a blocker search.
struct MovementScratch {
    Array<int> plan;
    Array<int> near;
};

MovementScratch& scratch()
{
    static MovementScratch buffers;
    return buffers;
}

} // namespace

// ---- Move orders ----

void Actor::moveTo(const Position& goal)
{
    Position snapped = goal;
    snapped.snapToGrid();
    // Compared after snapping: a goal the snap moves would otherwise differ
    // from the stored one every frame and be planned again each time.
    if (moving && snapped.level == moveGoal.level && snapped.x == moveGoal.x && snapped.y == moveGoal.y)
        return;
    moveGoal = snapped;
    moving = true;
    pathRequested = true;
    moveTarget = nullptr;
}

void Actor::moveToEntity(Entity* target)
{
    if (!target)
        return;
    moveTo(target->getPreviousPosition());
    moveTarget = target;
}

void Actor::stopMoving(bool resetStep)
{
    moving = false;
    pathRequested = false;
    path.count = 0;
    moveTarget = nullptr;
    if (resetStep) {
        stepPending = false;
        stepDone = true;
    }
}

bool Actor::isMovingToActiveLevel() const
{
    return moving && gWorld && gWorld->isLevelLoaded(moveGoal.level);
}

Vector2 Actor::getVelocity() const
{
    return getFacingVector() * velocity;
}

Position Actor::takeNextStep(const Position& from, ActorPath& route, int& direction)
{
    if (route.index < 0 || route.index >= route.count || route.count > ActorPath::maxSteps) {
        route.count = 0;
        return from;
    }
    const int step = route.steps[route.index];
    ++route.index;
    if (route.index >= route.count)
        route.count = 0;
    if (step < 0 || step >= NumSimpleDirections)
        return from;
    direction = step;
    return from + Direction(static_cast<SimpleDirection>(step)).getGridOffset();
}

// ---- The movement step ----

namespace {

struct MoveResult {
    bool moved = false;
    bool braking = false;
};

void failMove(Actor& actor)
{
    actor.moving = false;
    actor.processSimpleEvent(SimpleEventPathFindingFailed, nullptr);
}

void arrive(Actor& actor)
{
    actor.processSimpleEvent(SimpleEventPathFindingSuccess, nullptr);
    actor.moving = false;
    actor.pathRequested = false;
    actor.path.count = 0;
    actor.moveTarget = nullptr;
}

// Plans from `from` to the goal into the actor's path. A failed plan leaves
// no path behind: the actor must not walk on along a route to an older goal.
void planPath(Actor& actor, const Position& from)
{
    Array<int>& buffer = scratch().plan;
    bool planned = gPathFinder && gPathFinder->findPath(&actor, from, actor.moveGoal, actor.moveTarget.get(),
                                                        actor.getCollisionMask(), &buffer, nullptr);
    const int count = planned && buffer.size() >= 2 ? buffer[0] : -1;
    if (count < 0 || count > ActorPath::maxSteps || static_cast<size_t>(count) + 2 != buffer.size())
        planned = false;
    if (!planned) {
        actor.path.count = 0;
        failMove(actor);
        return;
    }
    std::copy(buffer.begin() + 2, buffer.end(), actor.path.steps);
    actor.path.count = count;
    actor.path.index = 0;
}

void walkGrid(Actor& actor, Position& p, float dt, MoveResult& result)
{
    if (actor.stepDone && actor.pathRequested) {
        planPath(actor, p);
        actor.pathRequested = false;
    }
    float budget = actor.getMoveSpeed() * dt;
    while (budget > 0.0f) {
        if (actor.stepPending) {
            const Vector2 v = actor.stepPosition - p;
            const float d = v.length();
            if (d > budget) {
                p = p + v * (budget / d);
                actor.stepDone = false;
                budget = 0.0f;
            } else {
                p = p + v;
                actor.stepPending = false;
                actor.stepDone = true;
                budget -= d;
                p.snapToGrid();
                if (actor.pathRequested) {
                    planPath(actor, p);
                    actor.pathRequested = false;
                }
            }
            actor.setDirection(getDirectionAngle(actor.stepDirection), false);
            result.moved = true;
        } else if (actor.path.count < 1) {
            budget = 0.0f;
            if (actor.moving)
                arrive(actor);
        } else if (actor.stepDone) {
            actor.stepPosition = Actor::takeNextStep(p, actor.path, actor.stepDirection);
            if (actor.canStandAt(actor.stepPosition)) {
                // The tile is claimed before the actor gets there.
                actor.setPreviousPosition(actor.stepPosition);
                actor.stepPending = true;
            } else {
                // The rest of the path is still tried from here unless the
                // behaviour stops the actor in its reaction.
                failMove(actor);
            }
        } else {
            // A step half walked is always pending; nothing else can run.
            break;
        }
    }
}

float wantedAngleTo(const Position& from, const Position& to)
{
    const Vector2 v = to - from;
    return vectorToAngles(Vector3(v.x, v.y, 0.0f)).yaw;
}

// The gate of the exit level carries travellers when it exists; gates are
// a hook until they are built, so the actor warps to its exit.
void travel(Actor& actor)
{
    actor.warp(actor.exitPosition, true);
}

void fly(Actor& actor, Position& p, float dt, MoveResult& result)
{
    if (actor.pathRequested) {
        Position waypoint, exit;
        if (gWorld)
            gWorld->getRouteExits(actor.getPosition(), actor.moveGoal, waypoint, exit);
        actor.stepPosition = waypoint;
        actor.exitPosition = exit;
        if (actor.stepPosition.level == -1)
            actor.moving = false;
        actor.pathRequested = false;
    }
    if (actor.moving && actor.isBeingRemoved())
        actor.moving = false;

    const GameRules* rules = gGameRules;
    const float v = actor.getMoveSpeed();
    const float thrust = static_cast<float>(actor.getStat(StatThrust));
    const float weight = static_cast<float>(actor.getStat(StatWeight));
    const bool engines = thrust > 0.0f && weight > 0.0f;
    const float thrustSpeed = engines && rules ? thrust / weight * rules->thrustMaxSpeedMult : 0.0f;
    const float u = engines ? thrustSpeed : v;
    const float accelerationMult = actor.archetype ? actor.archetype->accelerationMult : 1.0f;
    const float turnSpeedMult = actor.archetype ? actor.archetype->turnSpeedMult : 1.0f;
    const float acceleration = u * (rules ? rules->maxSpeedAccelMult : 0.0f) * accelerationMult;
    const float deceleration = u * (rules ? rules->maxSpeedDecelMult : 0.0f);
    const float turnRate = u * (rules ? rules->maxSpeedTurnMult : 0.0f) * turnSpeedMult;
    const float topSpeed = engines ? v / 100.0f * std::min(thrustSpeed, rules ? rules->maxSpeed : 0.0f) : v;

    // Without a waypoint the actor keeps its facing.
    const bool hasWaypoint = actor.stepPosition.level != -1;
    const float wanted = hasWaypoint ? wantedAngleTo(actor.getPosition(), actor.stepPosition) : actor.getDirection();

    if (actor.moving && getAngleDifference(actor.getDirection(), wanted) >= turnTolerance)
        actor.setDirection(turnToward(actor.getDirection(), wanted, turnRate * dt), false);

    if (actor.moving) {
        actor.velocity = std::min(actor.velocity + acceleration * dt, topSpeed);
    } else if (actor.velocity > 0.0f) {
        actor.velocity = std::max(actor.velocity - deceleration * dt, 0.0f);
        result.braking = true;
    }

    // Slow down for a turn that would not be finished by half the way.
    const float a = getAngleDifference(wanted, actor.getDirection());
    const float corner = hasWaypoint && turnRate != 0.0f && a != 0.0f
                             ? actor.getPosition().getDistanceTo(actor.stepPosition) * 0.5f / (a / turnRate)
                             : 0.0f;
    if (corner > 0.0f && actor.velocity > corner && !result.braking)
        actor.velocity = std::max(actor.velocity - 2.0f * deceleration * dt, corner);

    const float s = actor.velocity * dt;
    if (!(s > 0.0f))
        return;
    Vector2 movement = actor.getFacingVector() * s;
    if (actor.moving) {
        const float d = p.getDistanceTo(actor.stepPosition);
        const float closeEnough = rules ? rules->closeEnoughDistance : 0.0f;
        if (s > d || d < closeEnough) {
            if (actor.stepPosition.level == actor.moveGoal.level) {
                arrive(actor);
            } else if (actor.exitPosition.level < 0) {
                // A link with no way back is no route.
                actor.moving = false;
            } else {
                travel(actor);
                p = actor.getPosition();
                movement = Vector2();
                // The warp ended the move; the next leg is planned from the
                // new level.
                actor.moveTo(actor.moveGoal);
            }
        }
    }
    p = p + movement;
    actor.setPreviousPosition(p);
    result.moved = true;
}

} // namespace

void Actor::updateMovement()
{
    if (isHiddenFlagSet())
        return;
    Position p = getPosition();
    const float dt = gEntityWorld ? gEntityWorld->getLastTimeStep() : 0.0f;
    MoveResult result;
    if (!gGameRules || gGameRules->usePathfinding)
        walkGrid(*this, p, dt, result);
    else
        fly(*this, p, dt, result);
    setPosition(p);

    if (result.moved && !result.braking) {
        playAnimation(walksSlowly() ? walkSlowAnimation() : walkAnimation(), walkPriority, walkEndMode, false,
                      false);
    } else {
        stopAnimation(walkAnimation());
        stopAnimation(walkSlowAnimation());
    }
}

// ---- Placement ----

void Actor::setPosition(const Position& value)
{
    const Position& current = getPosition();
    if (value.level == current.level && value.isWithinSquare(current, positionTolerance))
        return;
    processSimpleEvent(SimpleEventMove, nullptr);
    Sentient::setPosition(value);
    if (!homeSet) {
        homePosition = getPosition();
        homeSet = true;
    }
    // Only an actor in the table has a number to anchor with; -1 is the
    // local view's anchor.
    const float chance = gGameRules ? gGameRules->aiActivatesWorldChance : 0.0f;
    if (getEntityNumber() >= 0 && activatesWorld() && chance > 0.0f && chance > randomFloat(1.0f, 0)) {
        if (gWorld)
            gWorld->updateActorLevel(getEntityNumber(), getPosition().level);
        if (gEntityWorld)
            gEntityWorld->spawnAround(getPosition(), true);
    }
}

void Actor::collectBlockers(Array<EntityBase*>& list, const Vector2& halfSize, int mask)
{
    if (!gEntityWorld)
        return;
    // The box lies inside the circle round it, so the box test alone
    // decides among the tree's candidates (the circle's would only repeat it).
    Array<int>& near = scratch().near;
    gEntityWorld->getEntityNumbersInRadius(getPosition(), halfSize.length(), false, near);
    for (int number : near) {
        Entity* other = gEntityWorld->getEntity(number);
        if (other && other != this && other->isSolidFor(mask) &&
            other->getPosition().isWithinBox(getPosition(), halfSize))
            list.push_back(other);
    }
}

bool Actor::canStandAt(const Position& where) const
{
    return gEntityWorld && gEntityWorld->isPositionClear(where, const_cast<Actor*>(this), getCollisionMask(), false);
}

void Actor::warp(const Position& target, bool travel)
{
    if (target.level != getPosition().level)
        clearEnemies();
    Sentient::warp(target, travel);
    if (!travel && moving)
        processSimpleEvent(SimpleEventPathFindingFailed, nullptr);
    moving = false;
    pathRequested = false;
    path.count = 0;
    moveTarget = nullptr;
    stepPending = false;
    stepDone = true;
    velocity = 0.0f;
}
