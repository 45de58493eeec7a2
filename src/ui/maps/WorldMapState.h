#pragma once
// What the world map's views share with it between frames: the blips and
// tooltip of the last drawn view (the next click acts on them), the zooms,
// the scroll ranges and offsets, and the view flags.
#include "core/Containers.h"
#include "core/String.h"
#include "core/Vector2.h"
#include "ui/maps/MapBlip.h"

struct WorldMapState {
    Array<MapBlip> blips;
    String tooltipText;
    Vector2 tooltipPosition;
    Vector2 tooltipSize;
    int hoveredBlip = -1;

    // Shown level minus the player's.
    int levelOffset = 0;
    bool galaxyRequested = false;
    float galaxyZoom = 1.0f;
    float levelZoom = 0.8f;
    bool recentre = true;
    bool singleLevel = false;

    int verticalRange = 0;
    int horizontalRange = 0;
    // Level pair and galaxy pair (vertical, horizontal).
    int levelVertical = 0, levelHorizontal = 0;
    int galaxyVertical = 0, galaxyHorizontal = 0;

    const MapBlip* hovered() const
    {
        return hoveredBlip >= 0 && hoveredBlip < static_cast<int>(blips.size())
                   ? &blips[static_cast<size_t>(hoveredBlip)]
                   : nullptr;
    }
    void clearHover()
    {
        hoveredBlip = -1;
        tooltipText.clear();
    }
};
