#pragma once
// MapBlip is one marker of the mini-map or the world map: what it marks,
// where it is drawn, its colour, icon and tooltip. Both maps rebuild their
// lists of blips every frame.
//
// The fourteen kinds are fixed numbers (the click rules test them); what
// a kind means to either map (its default icon on each, whether the
// mini-map pins it to its rim instead of dropping it, whether the world
// map writes its name) is one row of the table in MapBlipKinds.cpp.
#include "assets/Resource.h"
#include "core/Color.h"
#include "core/Position.h"
#include "core/String.h"

enum class MapBlipKind : int {
    EntityBlip = 0,
    JumpGate = 1,
    CovenantLocation = 2,
    LevelConnection = 3,
    TownGate = 4,
    PlayerBlip = 5,
    StairsUp = 6,
    StairsDown = 7,
    QuestAvailable = 8,
    QuestCompleted = 9,
    StoredObject = 10,
    StarLane = 11,
    Wormhole = 12,
    Waypoint = 13,
    Count = 14,
};

struct MapBlip {
    MapBlip() { place.level = -1, position.level = -1; }

    // The marked thing's true place; for a waypoint it names the waypoint.
    Position place;
    // Where the marker is drawn: place, or pinned to the mini-map's rim.
    Position position;
    Color color = Color(0.0f, 0.0f, 0.0f);
    MapBlipKind kind = MapBlipKind::EntityBlip;
    // Diameter in world units before zoom.
    float size = 0.0f;
    String text;
    // Entity index, or the level, gate, covenant or town gate a click acts
    // on; -1 none.
    int target = -1;
    // Empty: the kind's default icon.
    ResourceHandle icon;
    // World map only: drawn in the second pass.
    bool onTop = false;
};

// What a kind is to the two maps. Icon names are "" for the plain dot
// (standard texture 4).
struct MapBlipKindRow {
    MapBlipKind kind;
    const char* name;
    const char* miniMapIcon;
    const char* worldMapIcon;
    // The mini-map keeps it on its rim when it lies farther than the rim,
    // instead of leaving it out.
    bool pinnedToRim;
    // The world map writes its text under it while wm_showStoredNames is on.
    bool namedOnWorldMap;
    // A click on it in the level view opens its target level.
    bool opensLevel;
};

namespace mapblip {

// The row of a kind; the EntityBlip row for a number out of range.
const MapBlipKindRow& row(MapBlipKind kind);
const MapBlipKindRow& row(int kind);
// The hovered marker's size: the mini-map draws it four times larger up
// to 32, the world map twice as large.
float miniMapHoverSize(float size);
float worldMapHoverSize(float size);
// The icon a blip draws with on either map; the map's default handles are
// per kind (MapBlipIcons).
class Icons {
  public:
    // Loads each kind's default icon of that map; the dot for the rest.
    void load(bool worldMap, const ResourceHandle& dot);
    const ResourceHandle& forKind(MapBlipKind kind) const;
    const ResourceHandle& of(const MapBlip& blip) const
    {
        return blip.icon.isEmpty() ? forKind(blip.kind) : blip.icon;
    }

  private:
    ResourceHandle handles[static_cast<int>(MapBlipKind::Count)];
};

} // namespace mapblip
