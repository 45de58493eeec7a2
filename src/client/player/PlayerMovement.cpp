/*
 * Carries out the local ship's move and follow orders frame by frame. An order puts its goal and
 * flags into the player's PlayerPath; updateMovement then renews a follow, passes a working copy
 * of the position to walkPath or fly as the rules choose, and writes it back only if the resulting
 * figures are finite. Both modes change heading and previous position directly on the player,
 * which is why updateMovement saves those two first. Orders end through stopMove, and since moveTo
 * calls it too, whatever belongs to a new order has to be set after it.
 */
#include "client/player/PlayerMovement.h"

#include <algorithm>
#include <cmath>

#include "client/game/MessageDisplay.h"
#include "client/player/PlayerClient.h"
#include "core/Angles.h"
#include "core/UserVarSystem.h"
#include "rules/GameRules.h"
#include "rules/StatNames.h"

namespace playermovement {

// The walk animation outranks idle (6) and the stealth idle (7).
const int walkPriority = 8;
// Ship speeds are given against this reference speed.
const float referenceSpeed = 100.0f;
// Large enough that the roll limit takes its full value unless the rules'
// top speed is larger still.
const float rollLimitSpeed = 10000.0f;
// The message display's "game" kind, logged, no category.
const int messageTypeGame = 4;

bool userVarSet(const char* name)
{
    return gUserVarSystem && gUserVarSystem->getBoolVar(name);
}

bool isFinitePosition(const Position& at)
{
    return std::isfinite(at.x) && std::isfinite(at.y);
}

// fly multiplies the result by a distance, so it relies on a vector of length 1.
Vector2 headingVector(float degrees)
{
    Vector2 v;
    v.setFromAngle(degrees);
    return v;
}

// Angle of 8-way direction d: 0 up (90), then clockwise in 45-degree steps.
float directionAngle(int d)
{
    // Direction 2 gives 90 - 90 = 0, and direction 6 gives 90 - 270 = -180 before normalizing.
    return EntityBase::normalizeAngle(90.0f - 45.0f * static_cast<float>(d));
}

// nextPathStep sets count to 0 as it hands out the last step, so 0 here can mean that this step is
// still being walked.
int stepsLeft(const PlayerPathSteps& steps)
{
    return steps.count > 0 ? std::max(0, steps.count - steps.index) : 0;
}

} // namespace playermovement

using namespace playermovement;

void PlayerMovement::reset()
{
    moveRawDestination = Position();
    moveDirection = Vector2();
    pathStep = Position();
    pathStepDirection = 0;
    pathStepValid = false;
    following = false;
    speed = 0.0f;
    roll = 0.0f;
}

void PlayerMovement::moveTo(PlayerClient& player, const Position& position)
{
    if (player.isStayingStill())
        return;
    // A point from a broken projection or command is no order.
    if (!isFinitePosition(position)) {
        stopMove(player);
        return;
    }
    moveRawDestination = position;
    // Clears the old order's flags, steps and followed entity, so it has to run before the new
    // ones are set.
    stopMove(player);
    PlayerPath& path = player.pathPlan;
    path.pathGoal = position;
    path.pathGoal.snapToGrid();
    // fly steers by this fixed direction rather than aiming at the destination anew; a follow
    // refreshes it by calling moveTo every frame.
    moveDirection = position - player.getPosition();
    path.moving = true;
    path.pathDirty = true;
}

void PlayerMovement::followEntity(PlayerClient& player, EntityClient* entity)
{
    if (!entity)
        return;
    // The gap runs from edge to edge: centres 5 apart with radii of 1 each leave 3. Below one grid
    // cell the follow ends, though in interaction modes 2 and 4 updateMovement tries again next
    // frame.
    const float gap = entity->getPosition().getDistanceTo(player.getPosition()) - entity->getRadius() -
                      player.getRadius();
    if (gGameRules && gap < gGameRules->gridSize) {
        stopMove(player);
        return;
    }
    moveTo(player, entity->getPreviousPosition());
    // moveTo refuses while staying still: then there is nothing to follow.
    if (!player.pathPlan.moving)
        return;
    // Set only after moveTo, whose stopMove clears both the followed entity and the following
    // flag.
    player.pathPlan.pathTarget = entity;
    following = true;
}

// Leaving pathStepValid alone lets walkPath finish the tile under way, so a stopped walk still
// ends on the grid.
void PlayerMovement::stopMove(PlayerClient& player)
{
    PlayerPath& path = player.pathPlan;
    path.moving = false;
    path.pathDirty = false;
    path.pathSteps = PlayerPathSteps();
    path.pathTarget = nullptr;
    following = false;
}

bool PlayerMovement::updateMovement(PlayerClient& player, float dt)
{
    PlayerPath& path = player.pathPlan;
    Position at = player.getPosition();
    const Position previousAtStart = player.getPreviousPosition();
    const float yawAtStart = player.getDirection();
    player.movedThisFrame = false;

    if (player.hasCraftingItem() && path.moving) {
        // A button still held could go on giving orders. stopMove then clears moving, so the
        // message appears once for each refused order.
        player.releaseMouseButton(0);
        if (MessageDisplay* messages = findMessageDisplay())
            messages->showMessage(messageTypeGame, "$$CantMoveWhileCrafting$$", false, true, 0, -1, -1);
        stopMove(player);
    }
    const EntityClient* own = player.getWorldEntity();
    if (own && own->isDead()) {
        stopMove(player);
        // Marks the ship as standing on a tile with no step under way, the state from which
        // walkPath can plan a later order.
        path.stepReached = true;
        pathStepValid = false;
        return false;
    }
    // Also refuses a NaN step.
    if (!(dt > 0.0f) || !gGameRules)
        return false;

    if (player.isStayingStill()) {
        player.interactionMode = 0;
    } else {
        // Renewing the follow each frame gives a moving target a fresh goal, direction and plan.
        // The ship itself is left out, as are hidden and dead targets.
        EntityClient* target = player.target.get();
        if (target && !target->isFlagSet(EntityClient::flagHidden) && !target->isDead() &&
            target->getEntityNumber() != player.getEntityNumber() &&
            (player.interactionMode == 4 || player.interactionMode == 2 || following))
            followEntity(player, target);
    }
    // The followed entity can vanish; without this the ship would keep heading for its last known
    // place.
    if (following && !path.pathTarget.get())
        stopMove(player);

    const float dtc = std::min(dt, longestStepSeconds);
    const float baseSpeed = player.getMoveSpeed();
    if (!(baseSpeed > 0.0f))
        stopMove(player);

    // walkPath takes a distance and fly a time: 0.1 seconds at speed 50 is a walking budget of 5
    // units.
    const bool decelerating =
        gGameRules->usePathfinding ? walkPath(player, at, dtc * baseSpeed) : fly(player, at, dtc);

    // Whatever went wrong upstream, a broken number never reaches the
    // world or the frame message: the order ends and the ship stays.
    if (!isFinitePosition(at) || !std::isfinite(speed) || !std::isfinite(roll) ||
        !std::isfinite(player.getDirection())) {
        stopMove(player);
        speed = 0.0f;
        roll = 0.0f;
        player.setDirection(std::isfinite(yawAtStart) ? yawAtStart : 0.0f, false);
        player.setPreviousPosition(previousAtStart);
        player.movedThisFrame = false;
        return false;
    }

    player.setPosition(at);
    if (player.movedThisFrame && !decelerating) {
        player.playAnimation("walk", walkPriority, AnimationEndLoop, false, false);
    } else {
        for (const char* name : {"walk", "walkBow"})
            if (player.getCurrentAnimationName() == name)
                player.stopAnimation(name);
    }
    // A thruster press only switches thrusterOn on when toggling is off; this is where letting go
    // of the key switches it off.
    if (player.thrusterOn && !userVarSet("ui_usingThrusterToggle") &&
        !player.isActionKeyHeld("VirtualThrusterOn", false))
        player.thrusterOn = false;
    return player.movedThisFrame;
}

bool PlayerMovement::walkPath(PlayerClient& player, Position& at, float budget)
{
    PlayerPath& path = player.pathPlan;
    // The previous position serves as the ship's claimed tile, since isPositionFree measures other
    // entities by theirs. If the tile is taken, a free spot nearby becomes the next step; if there
    // is none, the walk goes on as it was.
    if (!player.isPositionFree(player.getPreviousPosition(), pathMask)) {
        Position spot;
        int direction = 0;
        if (player.findFreeSpotNear(spot, direction, pathMask)) {
            pathStep = spot;
            pathStepDirection = direction;
            player.setPreviousPosition(spot);
            pathStepValid = true;
        }
    }
    if (path.stepReached && path.pathDirty)
        player.computePath(at);

    // Spends the frame's distance over as many tiles as it covers. With a budget of 5 and a step 3
    // away, the ship walks 3, snaps to the grid and puts the remaining 2 into the next step, which
    // stays valid for the next frame.
    while (budget > 0.0f) {
        if (pathStepValid) {
            Vector2 toward = pathStep - at;
            const float length = toward.normalize();
            if (length > budget) {
                at += toward * budget;
                path.stepReached = false;
                budget = 0.0f;
            } else {
                at += toward * length;
                pathStepValid = false;
                path.stepReached = true;
                budget -= length;
                at.snapToGrid();
            }
            player.movedThisFrame = true;
        } else if (stepsLeft(path.pathSteps) > 0 && path.stepReached) {
            int direction = 0;
            const Position next = player.nextPathStep(at, path.pathSteps, direction);
            if (player.isPositionFree(next, pathMask)) {
                pathStep = next;
                pathStepDirection = direction;
                player.setPreviousPosition(next);
                pathStepValid = true;
                player.setDirection(directionAngle(direction), false);
            } else {
                // Someone stands on the next tile: the order ends here.
                stopMove(player);
            }
        } else if (stepsLeft(path.pathSteps) > 0) {
            // Steps are offsets from the tile the ship stands on, so between tiles they cannot be
            // taken up.
            break;
        } else if (path.stepReached && path.pathDirty) {
            // pathDirty is still set here after one leg towards a far goal, or when an order came
            // in the middle of a step. Planning now lets the rest of the budget be used in the
            // same frame.
            player.computePath(at);
        } else {
            budget = 0.0f;
            if (!path.pathDirty)
                stopMove(player);
        }
    }
    return false;
}

bool PlayerMovement::fly(PlayerClient& player, Position& at, float dtc)
{
    PlayerPath& path = player.pathPlan;
    const GameRules& rules = *gGameRules;
    const int thrust = player.getStat(StatThrust);
    const int weight = player.getStat(StatWeight);
    const float baseSpeed = player.getMoveSpeed();
    const float maxSpeed = rules.getSpeedFromThrust(thrust, weight, baseSpeed);
    const float accel = rules.getAccelerationFromMaxSpeed(maxSpeed);
    const float decel = rules.getDecelerationFromMaxSpeed(maxSpeed);
    const float turnRate = rules.getTurnSpeedFromMaxSpeed(maxSpeed, true);
    const float topSpeed = rules.getShipSpeed(thrust, weight, baseSpeed, referenceSpeed, true);
    const float rollRate = rules.getShipRollSpeed(topSpeed);
    const float yaw0 = player.getDirection();

    const bool captured = player.isKeyboardCaptured();
    const bool turnLeft = !captured && player.isActionKeyHeld("VirtualThrusterLeft", false);
    const bool turnRight = !captured && player.isActionKeyHeld("VirtualThrusterRight", false);
    Vector2 stick;
    const bool joystick = player.getJoystickSteering(stick);
    // Steering by hand overrides an order. Mode 4 is dropped as well, or updateMovement would
    // start the follow again next frame.
    if (joystick || turnLeft || turnRight) {
        stopMove(player);
        if (player.interactionMode == 4)
            player.interactionMode = 0;
    }

    Vector2 v;
    bool turnToV = true;
    if (player.thrusterOn && userVarSet("ui_thrusterCursor")) {
        int x = 0, y = 0;
        player.getMousePoint(x, y);
        v = player.screenToWorld(x, y, true) - at;
    } else if (path.moving) {
        v = moveDirection;
    } else {
        // The keys aim 90 degrees off the current heading anew each frame, so the ship turns for
        // as long as one is held; both together cancel out. The turn is made here, hence turnToV
        // is cleared, but v is still needed for the bank.
        float wanted = yaw0;
        if (joystick) {
            v = stick;
            v.normalize();
            wanted = v.getAngle();
        } else {
            if (turnLeft)
                wanted += 90.0f;
            if (turnRight)
                wanted -= 90.0f;
            v = headingVector(wanted);
        }
        if (wanted != yaw0)
            player.setDirection(turnToward(yaw0, wanted, dtc * turnRate), false);
        turnToV = false;
    }
    const float vAngle = v.getAngle();
    // A fake game snaps to the heading; otherwise the turn is limited, for example to 9 degrees
    // for 0.1 seconds at 90 degrees per second.
    if (turnToV && getAngleDifference(player.getDirection(), vAngle) >= headingTolerance) {
        const bool fake = player.isFakeGame();
        player.setDirection(fake ? vAngle : turnToward(player.getDirection(), vAngle, dtc * turnRate), false);
    }
    const float yaw = player.getDirection();

    bool accelerate = false;
    if (path.moving && !path.pathTarget.get()) {
        accelerate = true;
    } else if (path.moving) {
        if ((vAngle > yaw - headingTolerance && vAngle < yaw + headingTolerance) || !(speed > 0.0f) ||
            !(turnRate > 0.0f)) {
            accelerate = true;
        } else {
            // A follower brakes when turning would take more than half the time to arrive. At 300
            // units and speed 100 that half is 1.5 seconds; a 90 degree turn at 45 degrees per
            // second takes 2, so it brakes.
            const float timeToArrive = (moveRawDestination - at).length() / speed;
            const float turn = getAngleDifference(yaw, vAngle);
            if (turn / turnRate > 0.5f * timeToArrive)
                player.movedThisFrame = true; // braking to turn
            else
                accelerate = true;
        }
    } else if (player.thrusterOn || joystick) {
        player.movedThisFrame = true;
        accelerate = true;
    }

    bool decelerating = false;
    if (accelerate) {
        speed = std::min(speed + dtc * accel, topSpeed);
    } else if (speed > 0.0f) {
        speed = std::max(0.0f, speed - dtc * decel);
        // Braking to turn under an order is not reported, so the walk animation keeps playing then
        // and stops only when coasting.
        decelerating = !path.moving;
    }

    const float distance = dtc * speed;
    if (distance > 0.0f) {
        // Measured before the move: reaching the destination ends the order, yet the ship still
        // flies the whole distance and coasts on. A follow ends half a second of travel early, at
        // speed 100 within 50 units.
        const float remaining = (moveRawDestination - at).length();
        if (distance >= remaining)
            stopMove(player);
        if (path.pathTarget.get() && 0.5f * speed > remaining)
            stopMove(player);
        at += headingVector(yaw) * distance;
        player.setPreviousPosition(at);
        player.movedThisFrame = true;
    }

    // Taken from the heading at the start of the frame, because the turn above may already have
    // closed the gap and the ship would level out too soon.
    const float bank = getSignedAngleDifference(vAngle, yaw0);
    const float maxRoll = rules.getShipRollAmount(rollLimitSpeed);
    if (bank != 0.0f && speed != 0.0f && (path.moving || player.thrusterOn)) {
        // A small bank is raised to the minimum: 2 degrees times a factor of 0.5 is 1, which a
        // minimum of 5 turns into 5. Below, the inner limit stops the roll at the wanted angle
        // instead of swinging past it, and the outer one keeps it within maxRoll.
        float wanted = bank * rules.shipRollMult;
        if (wanted < 0.0f && wanted > -rules.shipRollMin)
            wanted = -rules.shipRollMin;
        else if (wanted > 0.0f && wanted < rules.shipRollMin)
            wanted = rules.shipRollMin;
        if (roll > wanted)
            roll = std::max(-maxRoll, std::max(wanted, roll - dtc * rollRate));
        else if (roll < wanted)
            roll = std::min(maxRoll, std::min(wanted, roll + dtc * rollRate));
    } else if (roll > 0.0f) {
        roll = std::max(0.0f, roll - dtc * rollRate);
    } else if (roll < 0.0f) {
        roll = std::min(0.0f, roll + dtc * rollRate);
    }
    return decelerating;
}
