#pragma once
// The marker of a connecting gate, as both maps show it: its kind (stairs
// between dungeon levels, else star lane or wormhole by the connector's
// type), its word and destination, and what a click on it may open.
#include "core/Position.h"
#include "core/String.h"
#include "ui/maps/MapBlip.h"

struct GateBlipSource {
    Position place;
    int level = -1;
    int destination = -1;
    int type = 0;
    // The gate's own level or its destination is a dungeon level.
    bool dungeon = false;
    // The world map has data of the destination: its name may be shown.
    bool destinationMapped = false;
    // The destination's name as shown (owners' colour, quest marks).
    String destinationName;
};

namespace gateblips {

// Star-lane gates have connector type 2.
const int StarLaneType = 2;

MapBlipKind kindOf(int level, int destination, int type, bool dungeon);
// target is the destination when it is mapped, else -1 (no click action);
// the text reads "?" for an unmapped destination.
MapBlip make(const GateBlipSource& source, float size);

} // namespace gateblips
