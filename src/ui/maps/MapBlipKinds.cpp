/*
 * Holds the table of what each marker kind means to the two maps, and the lookups that read it.
 * row() finds an entry by using the kind's number as the index, so the table must stay in the
 * order of the enum. Icons::load() goes through the same table once for a map and fills one handle
 * per kind, which forKind() and of() hand out afterwards; load() therefore has to run before a map
 * draws its markers.
 */
#include "ui/maps/MapBlip.h"

#include <algorithm>

#include "render/ShaderLoading.h"

namespace {

const int UsageInterface = 6;

// The world map's covenant marker is standard texture 7 and its own
// (dot) default the rest; those are set by the map, not by a name here.
const MapBlipKindRow kindRows[] = {
    {MapBlipKind::EntityBlip, "EntityBlip", "", "", false, false, false},
    {MapBlipKind::JumpGate, "JumpGate", "Textures/Icons/Objects/jumpGate.tga", "", true, true, false},
    {MapBlipKind::CovenantLocation, "CovenantLocation", "", "", false, false, false},
    {MapBlipKind::LevelConnection, "LevelConnection", "", "", false, false, false},
    {MapBlipKind::TownGate, "TownGate", "", "", false, false, false},
    {MapBlipKind::PlayerBlip, "PlayerBlip", "", "", true, false, false},
    {MapBlipKind::StairsUp, "StairsUp", "Textures/UI/stairsUp.tga", "Textures/UI/stairsUp.tga", false, true,
     false},
    {MapBlipKind::StairsDown, "StairsDown", "Textures/UI/stairsDown.tga", "Textures/UI/stairsDown.tga", false,
     true, false},
    {MapBlipKind::QuestAvailable, "QuestAvailable", "Textures/UI/mapQuestAvailable.tga", "", false, false,
     false},
    {MapBlipKind::QuestCompleted, "QuestCompleted", "Textures/UI/mapQuestCompleted.tga", "", false, false,
     false},
    {MapBlipKind::StoredObject, "StoredObject", "", "", false, true, false},
    {MapBlipKind::StarLane, "StarLane", "Textures/Icons/Objects/starlane.tga",
     "Textures/Icons/Objects/starlane.tga", true, true, true},
    {MapBlipKind::Wormhole, "Wormhole", "Textures/Icons/Objects/wormhole.tga",
     "Textures/Icons/Objects/wormhole.tga", true, true, true},
    {MapBlipKind::Waypoint, "Waypoint", "Textures/Icons/Objects/waypoint.tga",
     "Textures/Icons/Objects/waypoint.tga", true, false, false},
};

// Checks only the number of rows, not their order: two swapped rows still compile, and row() would
// then answer with the wrong kind's entry.
static_assert(sizeof(kindRows) / sizeof(kindRows[0]) == static_cast<size_t>(MapBlipKind::Count),
              "one row per blip kind");

} // namespace

namespace mapblip {

// Numbers outside the table, such as -1 or 14, get the EntityBlip row, so callers can use the
// result without a check.
const MapBlipKindRow& row(int kind)
{
    if (kind < 0 || kind >= static_cast<int>(MapBlipKind::Count))
        return kindRows[0];
    return kindRows[kind];
}

const MapBlipKindRow& row(MapBlipKind kind)
{
    // The cast selects the int overload; passing the kind on as it is would call this function
    // again without end.
    return row(static_cast<int>(kind));
}

float miniMapHoverSize(float size)
{
    // A size of 4 grows to 16 and 8 to 32; 12 would give 48 and is held at 32.
    return std::min(size * 4.0f, 32.0f);
}

float worldMapHoverSize(float size)
{
    return size * 2.0f;
}

void Icons::load(bool worldMap, const ResourceHandle& dot)
{
    for (const MapBlipKindRow& r : kindRows) {
        const char* name = worldMap ? r.worldMapIcon : r.miniMapIcon;
        // Indexed by the row's own kind rather than by a loop counter, so the handles land
        // correctly whatever the order of the rows.
        ResourceHandle& handle = handles[static_cast<int>(r.kind)];
        // An empty name in the table stands for the shared dot, so nothing is loaded for it.
        if (name[0] != '\0')
            loadShaderResource(name, UsageInterface, handle);
        else
            handle = dot;
    }
}

const ResourceHandle& Icons::forKind(MapBlipKind kind) const
{
    const int i = static_cast<int>(kind);
    // Slot 0, EntityBlip's, also serves kinds out of range, in line with row().
    return handles[i >= 0 && i < static_cast<int>(MapBlipKind::Count) ? i : 0];
}

} // namespace mapblip
