#include "client/player/PlayerPath.h"

#include <algorithm>
#include <cmath>

#include "client/entities/EntityClient.h"
#include "client/player/PlayerClient.h"
#include "core/Direction.h"
#include "rules/GameRules.h"
#include "shared/CollisionMap.h"
#include "shared/PathFinder.h"
#include "shared/World.h"

namespace {

Direction directionOf(int value)
{
    return Direction(static_cast<SimpleDirection>(value));
}

// The path finder's {n, 0, direction 1, ..., direction n} as steps.
void takeSteps(const Array<int>& found, PlayerPathSteps& steps)
{
    steps = PlayerPathSteps();
    if (found.empty() || found[0] <= 0 || static_cast<int>(found.size()) < found[0] + 2)
        return;
    steps.count = found[0];
    steps.directions.assign(found.begin() + 2, found.begin() + 2 + found[0]);
}

// Cells the path finder's grid reaches from its centre, less one so that
// rounding keeps a leg's end inside.
const float legCells = static_cast<float>(CollisionMap::centre - 1);

} // namespace

bool PlayerPath::legToward(const Position& from, Position& to)
{
    if (!gGameRules || !(gGameRules->gridWidth > 0.0f && gGameRules->gridHeight > 0.0f))
        return false;
    const Vector2 offset = to - from;
    const float cells =
        std::max(std::fabs(offset.x / gGameRules->gridWidth), std::fabs(offset.y / gGameRules->gridHeight));
    // Also false for a NaN offset: the search refuses that on its own.
    if (!(cells > legCells) || !std::isfinite(cells))
        return false;
    Position end = from;
    end += offset * (legCells / cells);
    end.snapToGrid();
    to = end;
    return true;
}

void PlayerPath::reset()
{
    pathGoal = Position();
    moving = false;
    pathDirty = false;
    pathTarget = nullptr;
    pathSteps = PlayerPathSteps();
    stepReached = true;
}

void PlayerPath::computePath(PlayerClient& player, const Position& from)
{
    pathDirty = false;
    if (!gPathFinder)
        return;
    EntityClient* target = pathTarget.get();
    const Position goal = target ? target->getPosition() : pathGoal;
    // The search covers only the cells around the ship, and a goal beyond
    // them is refused outright: such an order goes in legs, each to the
    // cell on the straight way that lies just inside, and the next leg is
    // planned when one ends.
    Position to = goal;
    const bool inLegs = legToward(from, to);
    if (inLegs)
        target = nullptr;
    Array<int> found;
    Position closest;
    if (gPathFinder->findPath(&player, from, to, target, pathMask, &found, &closest)) {
        takeSteps(found, pathSteps);
        pathDirty = inLegs && pathSteps.count > 0;
        return;
    }
    moving = false;
    pathSteps = PlayerPathSteps();
    if (closest.level == -1)
        return;
    // A leg ends at the nearest place it can reach and the order goes on
    // from there, as long as each leg brings the ship nearer the goal.
    if (!inLegs)
        pathGoal = closest;
    found.clear();
    // The same search as the first (it notes the closest place again).
    Position again;
    if (gPathFinder->findPath(&player, from, closest, nullptr, pathMask, &found, &again)) {
        takeSteps(found, pathSteps);
        moving = true;
        const float cell = gGameRules ? gGameRules->gridWidth : 0.0f;
        pathDirty = inLegs && pathSteps.count > 0 &&
                    (goal - closest).length() + cell <= (goal - from).length();
    }
}

Position PlayerPath::nextPathStep(const Position& from, PlayerPathSteps& steps, int& direction)
{
    if (steps.index < 0 || steps.index >= steps.count ||
        steps.index >= static_cast<int>(steps.directions.size())) {
        steps.count = 0;
        return from;
    }
    direction = steps.directions[static_cast<size_t>(steps.index)];
    ++steps.index;
    if (steps.index >= steps.count)
        steps.count = 0;
    if (direction < 0 || direction >= NumSimpleDirections)
        return from;
    return from + directionOf(direction).getGridOffset();
}

bool PlayerPath::findFreeSpotNear(PlayerClient& player, Position& out, int& direction, int mask) const
{
    const Position here = player.getPosition();
    Position own = here;
    own.snapToGrid();
    if (player.isPositionFree(own, mask)) {
        out = own;
        const Vector2 toward = own - here;
        direction = toward.x == 0.0f && toward.y == 0.0f
                        ? angleToDirection(player.getDirection()).value
                        : angleToDirection(toward.getAngle()).value;
        return true;
    }
    bool found = false;
    float best = 0.0f;
    for (int d = 0; d < NumSimpleDirections; ++d) {
        const Position spot = own + directionOf(d).getGridOffset();
        if (!player.isPositionFree(spot, mask))
            continue;
        const float distance = spot.getDistanceTo(here);
        if (!found || distance < best) {
            found = true;
            best = distance;
            out = spot;
            direction = d;
        }
    }
    return found;
}

bool PlayerPath::isPositionFree(const PlayerClient& player, const Position& position, int mask)
{
    if (player.isFlagSet(EntityFlagBitIgnoresBlocking))
        return true;
    Position at = position;
    at.snapToGrid();
    if (gWorld && gWorld->isAreaBlocked(at, player.getRadius()))
        return false;
    EntityClientHost& host = getEntityClientHost();
    for (int i = 0; i < PlayerClient::serverEntityCount; ++i) {
        if (i == player.getEntityNumber())
            continue;
        const EntityClient* other = host.getEntity(i);
        if (!other || other == &player || !other->isSolidFor(mask))
            continue;
        if (at.getDistanceTo(other->getPreviousPosition()) - player.getRadius() - other->getRadius() <= 0.0f)
            return false;
    }
    return true;
}

bool PlayerPath::isNextToTarget(const PlayerClient& player) const
{
    const EntityClient* target = player.target.get();
    if (!target || !stepReached || !gGameRules)
        return false;
    const float gap = target->getPreviousPosition().getDistanceTo(player.getPosition()) - target->getRadius() -
                      player.getRadius();
    const float reach = target->isGroundItem() ? gGameRules->nextToDistanceForItems : gGameRules->nextToDistance;
    return gap < reach && getEntityClientHost().isRevealed(target->getPosition());
}
