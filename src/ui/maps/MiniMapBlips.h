#pragma once
// The mini-map's marker list rules: which blips enter the list (culled to
// a square around the camera, or pinned to the rim for the kinds that
// must stay in sight) and which one the mouse hovers.
#include <vector>

#include "core/Containers.h"
#include "core/Position.h"
#include "core/Vector2.h"
#include "ui/maps/MapBlip.h"

namespace minimapblips {

// Rim and culling square in zoom steps from the camera.
const float RimSteps = 45.0f;
const float CullSteps = 75.0f;
const float HoverReach = 10.0f;

// Appends the blip unless it is culled; a rim kind on the camera's level
// farther than the rim is moved onto it. False when it was culled.
bool add(Array<MapBlip>& blips, MapBlip blip, const Position& camera, int zoom);
// The index of the blip whose screen point is nearest to the mouse, the
// first on ties, when nearer than HoverReach; -1 otherwise.
int findHovered(const std::vector<Vector2>& screenPoints, const Vector2& mouse);

} // namespace minimapblips
