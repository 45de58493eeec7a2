#include "render/RenderSurface.h"

void RenderSurface::setSortKey(int sortType, int shaderId, int instance, float surfaceAlpha, int surfacePass)
{
    const uint32_t id = uint32_t(shaderId) & 0x3fffu;
    const uint32_t slot = uint32_t(instance) & 0xfffu;
    if (surfaceAlpha == 1.0f) {
        sort = sortType;
        sortKey = ((uint32_t(sortType) & 0xfu) << 28) | (id << 12) | slot;
        return;
    }
    // A see-through surface of an opaque shader draws with the advanced
    // transparent ones, ordered by instance so its passes stay together.
    sort = sortType == SortOpaque ? SortAdvancedTransparent : (sortType & 0xf);
    sortKey = (uint32_t(sort) << 28) | (slot << 16) | ((uint32_t(surfacePass) & 3u) << 14) | id;
}
