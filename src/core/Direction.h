#pragma once
// The eight-way facing of the level grid. Values run clockwise from North
// (+y); angles follow the 2D convention (0 along +x, counter-clockwise).

#include "core/Systems.h"

class Vector2;
class Vector3;

enum SimpleDirection {
    North = 0,
    NorthEast = 1,
    East = 2,
    SouthEast = 3,
    South = 4,
    SouthWest = 5,
    West = 6,
    NorthWest = 7,
    NumSimpleDirections = 8
};

class Direction {
  public:
    Direction() = default;
    Direction(SimpleDirection value) : value(value) {}

    bool operator==(const Direction& other) const { return value == other.value; }
    bool operator!=(const Direction& other) const { return value != other.value; }

    float getAngle() const;
    // Unit grid step; diagonals are not normalised.
    Vector2 getStep() const;
    Vector3 getStep3() const;
    // The step scaled by the process-wide grid cell size.
    Vector2 getGridOffset() const;
    void applyStep(int& x, int& y) const;
    // Clockwise neighbour (NorthWest wraps to North).
    Direction next() const;
    // Counter-clockwise neighbour (North wraps to NorthWest).
    Direction previous() const;

    SimpleDirection value = North;
};

// Angle of a direction value; 0 for a value outside 0..7.
float getDirectionAngle(int value);
// Nearest of the eight directions to an angle in degrees.
Direction angleToDirection(float degrees);

// Grid cell size and offset (gGridWidth, gGridHeight, gGridOffset in
// core/Systems.h), copied from the game rules at start-up.
void setGridValues(float width, float height, float offset);
