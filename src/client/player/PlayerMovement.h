#pragma once
// PlayerMovement: the local ship's move and follow orders and the per-frame
// step that carries them out, either over the level grid (path mode) or as
// a ship that turns, accelerates, coasts and banks (flight mode). The ship
// moves on the client; the frame message carries where it went.
//
// The path itself (goal, steps, the planning flag, the followed entity) is
// the PlayerPath part's; this part keeps the step being walked and the
// flight figures.
#include "core/Position.h"
#include "core/Vector2.h"

class EntityClient;
class PlayerClient;

class PlayerMovement {
  public:
    // A frame never moves the ship further than this much time of travel.
    static constexpr float longestStepSeconds = 0.25f;
    // The ship's mask for the free-place tests of path mode.
    static constexpr int pathMask = 21;
    // Within this many degrees a heading counts as the wanted one.
    static constexpr float headingTolerance = 0.1f;

    // Back to rest: no order, on a tile, no speed, no roll.
    void reset();
    void moveTo(PlayerClient& player, const Position& position);
    void followEntity(PlayerClient& player, EntityClient* entity);
    // The order ends; speed, roll, heading and the step being walked stay.
    void stopMove(PlayerClient& player);
    // Returns whether the ship moved (or braked to turn) this frame.
    bool updateMovement(PlayerClient& player, float dt);

    // The destination as ordered (the path goal is the same on the grid).
    Position moveRawDestination;
    // From the player to the destination when the order was given.
    Vector2 moveDirection;
    // Path mode: the grid place being walked to and its 8-way direction.
    Position pathStep;
    int pathStepDirection = 0;
    bool pathStepValid = false;
    bool following = false;
    // Flight mode: forward speed (units per second) and bank (degrees).
    float speed = 0.0f;
    float roll = 0.0f;

  private:
    // Each returns whether the frame counts as decelerating.
    bool walkPath(PlayerClient& player, Position& at, float budget);
    bool fly(PlayerClient& player, Position& at, float dt);
};
