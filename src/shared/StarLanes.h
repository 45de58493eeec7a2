#pragma once
// Links between levels. Levels side by side on the layout grid share a
// border (neighbour slots and edge kinds); other levels are joined by pairs
// of connectors: dungeon stairs, star lanes and wormholes. The builders are
// World methods (declared in World.h, defined in StarLanes.cpp); this header
// names the kinds they use.
//
// Neighbour slots: 0 NW, 1 N, 2 NE, 3 E, 4 SE, 5 S, 6 SW, 7 W; rows grow
// northwards. A slot outside 0 .. 7 (9) means "no neighbour slot".

// The type of a LevelPointConnector.
enum LevelConnectorType : int {
    LevelConnectorGate = 1,       // gate pair placed by the server world
    LevelConnectorLane = 2,       // dungeon stairs and star lanes
    LevelConnectorWormhole = 3,   // random lanes and the lanes that join clusters
    LevelConnectorSecretGate = 4, // secret gate pair placed by the server world
};

// No slot / no edge.
const int LevelNoSlot = 9;
const int LevelNoEdge = 5;

// Column and row offset of a neighbour slot (0, 0 outside 0 .. 7).
void getSlotOffset(int slot, int& dColumn, int& dRow);
// The slot of an offset; LevelNoSlot when it is not one of the eight.
int getOffsetSlot(int dColumn, int dRow);
