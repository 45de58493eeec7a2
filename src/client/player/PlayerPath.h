#pragma once
// PlayerPath: the local player's path over the level grid and the
// free-place tests that the movement code asks.
#include "core/Containers.h"
#include "core/Position.h"
#include "core/SafePtr.h"

class EntityClient;
class PlayerClient;

// The path the collision map fills: one 8-way tile direction per step.
struct PlayerPathSteps {
    int count = 0; // 0: no path
    int index = 0; // the next step
    Array<int> directions;
};

class PlayerPath {
  public:
    // The movement mask paths are searched for.
    static constexpr int pathMask = 21;

    void reset();
    // A path from from to pathGoal (to pathTarget when the move follows an
    // entity) into pathSteps; on failure, one more search toward the
    // nearest reachable place. moving tells whether a path stands. A goal
    // beyond the search's reach gets a path for its first leg, with
    // pathDirty left set so that the next leg follows.
    void computePath(PlayerClient& player, const Position& from);
    // When to lies beyond the cells a search reaches from from, to becomes
    // the last grid point inside them on the straight way, and true.
    static bool legToward(const Position& from, Position& to);
    // The place one tile step from from along the next direction of steps;
    // the list is used up (count 0) after its last step, and an index
    // outside the directions it holds ends it at once, from unchanged.
    static Position nextPathStep(const Position& from, PlayerPathSteps& steps, int& direction);
    // The player's own tile when free for mask, else the nearest free one
    // of the eight around it; false when none is free.
    bool findFreeSpotNear(PlayerClient& player, Position& out, int& direction, int mask) const;
    // Whether the player could stand there: the level and every other
    // solid entity of the table leave room for its radius.
    static bool isPositionFree(const PlayerClient& player, const Position& position, int mask);
    // Close enough to the target to act on it, at rest on a tile.
    bool isNextToTarget(const PlayerClient& player) const;

    Position pathGoal;
    bool moving = false;
    bool pathDirty = false;
    SafePtr<EntityClient> pathTarget;
    PlayerPathSteps pathSteps;
    // The movement stands on a tile (not in the middle of a step).
    bool stepReached = true;
};
