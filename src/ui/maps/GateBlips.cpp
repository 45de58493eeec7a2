/*
 * Builds a connecting gate's marker from facts the caller has gathered, choosing its kind from the
 * levels and the connector type and hiding the name and click target of an unmapped destination.
 */
#include "ui/maps/GateBlips.h"

#include "assets/LocalizationSystem.h"
#include "core/Color.h"

namespace gateblips {

MapBlipKind kindOf(int level, int destination, int type, bool dungeon)
{
    // The dungeon test comes before the type: a gate from level 3 to 5 shows stairs down, from 5
    // to 3 stairs up.
    if (dungeon)
        return level < destination ? MapBlipKind::StairsDown : MapBlipKind::StairsUp;
    return type == StarLaneType ? MapBlipKind::StarLane : MapBlipKind::Wormhole;
}

MapBlip make(const GateBlipSource& source, float size)
{
    MapBlip blip;
    blip.place = blip.position = source.place;
    blip.color = getPaletteColor(0);
    blip.kind = kindOf(source.level, source.destination, source.type, source.dungeon);
    blip.size = size;
    const char* word = source.type == StarLaneType ? "$$GateTypeDungeon$$" : "$$GateTypeDungeon2$$";
    const String name = source.destinationMapped ? source.destinationName : String("?");
    blip.target = source.destinationMapped ? source.destination : -1;
    blip.text = LocalizationSystem::makeKey(source.destination == 0 ? "GateToHome" : "WorldMapTo", "%s %s",
                                            word, name.c_str());
    return blip;
}

} // namespace gateblips
