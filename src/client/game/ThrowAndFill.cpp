/*
 * Remembers which item a pending throw or fill is about and turns the click that ends the mode
 * into one server line. A start call stores group and slot, the matching send call reads them
 * back, and clear drops both modes but leaves the stored numbers.
 */
#include "client/game/ThrowAndFill.h"

#include <cmath>
#include <limits>

#include "client/Client.h"
#include "client/game/ClientRequests.h"
#include "client/player/PlayerClient.h"
#include "core/Position.h"

namespace {

// Cut toward zero, held to the int range (a float beyond it has no int).
int truncated(float value)
{
    // The largest int is exact as a double but would round up as a float. A NaN passes both
    // comparisons, so callers must reject it first.
    const double limit = static_cast<double>(std::numeric_limits<int>::max());
    const double cut = std::trunc(static_cast<double>(value));
    if (cut >= limit)
        return std::numeric_limits<int>::max();
    if (cut <= -limit)
        return -std::numeric_limits<int>::max();
    return static_cast<int>(cut);
}

} // namespace

void ThrowAndFill::startThrow(int group, int slot)
{
    throwPending = true;
    throwGroup = group;
    throwSlot = slot;
}

void ThrowAndFill::startFill(int group, int slot)
{
    fillPending = true;
    fillGroup = group;
    fillSlot = slot;
}

void ThrowAndFill::sendThrowObject(const Position& at)
{
    // Ended before the check, so an unusable point cancels the throw.
    throwPending = false;
    if (!std::isfinite(at.x) || !std::isfinite(at.y))
        return;
    ClientRequests::send(formatString("ThrowObject %d %d %d %d %d", throwGroup, throwSlot, at.level,
                                      truncated(at.x), truncated(at.y)));
}

void ThrowAndFill::sendFillObject(int x, int y)
{
    ClientPlayer* player = gClient ? gClient->getPlayer() : nullptr;
    if (!player)
        return;
    const EntityClient* entity = gClient->pickEntityAt(static_cast<float>(x), static_cast<float>(y),
                                                       player->getPickingExclusion(), false);
    fillPending = false;
    if (entity)
        ClientRequests::send(
            formatString("FillObject %d %d %d", fillGroup, fillSlot, entity->getEntityNumber()));
}

void ThrowAndFill::clear()
{
    throwPending = false;
    fillPending = false;
}
