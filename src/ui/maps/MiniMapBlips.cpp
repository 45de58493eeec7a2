/*
 * Measures markers against the camera in zoom steps to list, pin or cull them, and picks the
 * hovered one by its index in the screen points.
 */
#include "ui/maps/MiniMapBlips.h"

#include <cmath>

namespace minimapblips {

bool add(Array<MapBlip>& blips, MapBlip blip, const Position& camera, int zoom)
{
    const float z = static_cast<float>(zoom > 0 ? zoom : 8);
    Vector2 v((blip.position.x - camera.x) / z, (blip.position.y - camera.y) / z);
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    // At zoom 8 a pinned blip 800 units east is 100 steps away, so it is moved to 45 * 8 = 360
    // units east with its direction kept; only position changes, and only in this copy.
    if (mapblip::row(blip.kind).pinnedToRim && blip.position.level == camera.level && length > RimSteps) {
        v = Vector2(v.x / length, v.y / length);
        blip.position.x = camera.x + v.x * RimSteps * z;
        blip.position.y = camera.y + v.y * RimSteps * z;
        blips.push_back(blip);
        return true;
    }
    if (v.x < -CullSteps || v.x > CullSteps || v.y < -CullSteps || v.y > CullSteps)
        return false;
    blips.push_back(blip);
    return true;
}

int findHovered(const std::vector<Vector2>& screenPoints, const Vector2& mouse)
{
    int best = -1;
    float bestDistance = 0.0f;
    for (size_t i = 0; i < screenPoints.size(); ++i) {
        const float d = std::hypot(screenPoints[i].x - mouse.x, screenPoints[i].y - mouse.y);
        if (best == -1 || d < bestDistance)
            best = static_cast<int>(i), bestDistance = d;
    }
    return best != -1 && bestDistance < HoverReach ? best : -1;
}

} // namespace minimapblips
