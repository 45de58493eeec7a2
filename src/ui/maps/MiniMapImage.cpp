/*
 * Builds the map picture in memory, one square of pixels per tile. place() fixes the zoom, the
 * camera and the corner tile, which fill() then reads to paint the cells, so place() has to come
 * first; needsRefill() compares a later camera with the one recorded there. The explored store
 * supplies the tile pixels through its sources and the amount by which a tile is faded.
 */
#include "ui/maps/MiniMapImage.h"

#include <cmath>

namespace {

int tileOf(float coordinate, float tileSize)
{
    // Floor, not a plain cast, keeps the tiles on both sides of zero apart: -0.5 gives -1, where a
    // cast would give 0.
    return static_cast<int>(std::floor(coordinate / tileSize));
}

uint8_t grey(int value)
{
    return static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
}

} // namespace

MiniMapImage::MiniMapImage() : pixels(static_cast<size_t>(Side) * Side * 4u, 255) {}

int MiniMapImage::acceptZoom(int value)
{
    return value == 8 || value == 16 || value == 32 ? value : 8;
}

void MiniMapImage::place(const Position& at, int wanted, float tileSize)
{
    const int accepted = acceptZoom(wanted);
    // zoom starts at 0, which acceptZoom never returns, so the first call sets the sizes; zoom 16
    // gives 64 cells of 2 pixels.
    if (accepted != zoom) {
        zoom = accepted;
        cells = 4 * zoom;
        cellPixels = Side / cells;
    }
    camera = at;
    const float t = tileSize > 0.0f ? tileSize : 1.0f;
    // At zoom 8 with the camera in column 100 the picture starts at 100 - 16 - 1 = 83 and ends at
    // 114.
    originColumn = tileOf(at.x, t) - cells / 2 - 1;
    originRow = tileOf(at.y, t) - cells / 2 - 1;
    valid = true;
}

bool MiniMapImage::needsRefill(const Position& at, float tileSize, int wantedZoom) const
{
    if (!valid || at.level != camera.level || acceptZoom(wantedZoom) != zoom)
        return true;
    const float t = tileSize > 0.0f ? tileSize : 1.0f;
    return tileOf(at.x, t) != tileOf(camera.x, t) || tileOf(at.y, t) != tileOf(camera.y, t);
}

void MiniMapImage::fill(const ExploredStore& store)
{
    MapSources* sources = store.getSources();
    for (int r = 0; r < cells; ++r)
        for (int c = 0; c < cells; ++c)
            fillCell(store, sources, c, r);
    if (sources)
        sources->releaseCache();
}

void MiniMapImage::paintCell(int c, int r, uint8_t value)
{
    for (int i = 0; i < cellPixels; ++i)
        for (int j = 0; j < cellPixels; ++j) {
            uint8_t* p = &pixels[(static_cast<size_t>(r * cellPixels + i) * Side +
                                  static_cast<size_t>(c * cellPixels + j)) *
                                 4u];
            p[0] = p[1] = p[2] = value;
            p[3] = 255;
        }
}

void MiniMapImage::fillCell(const ExploredStore& store, MapSources* sources, int c, int r)
{
    const MapRules& rules = store.getRules();
    const uint8_t outside = grey(rules.outOfLevelGrey);
    // Picture rows run down while tile rows run up, so r = 0 takes the highest row.
    int level = camera.level, column = originColumn + c, row = originRow + cells - 1 - r;
    // Past the level's edge carryTile goes first, and the lookups below use the three values as it
    // leaves them.
    if ((column < 0 || row < 0 || column >= rules.levelTileWidth || row >= rules.levelTileHeight) && sources)
        sources->carryTile(level, column, row);
    bool fromObject = false;
    const uint8_t* mip =
        sources && level >= 0 ? sources->getTileMip(level, column, row, cellPixels, fromObject) : nullptr;
    if (!mip) {
        paintCell(c, r, outside);
        return;
    }
    if (store.isOutOfLevelTile(level, column, row, true)) {
        paintCell(c, r, outside);
        return;
    }
    const float e = store.getExploredAmount(level, column, row, true);
    const int u = grey(rules.unexploredGrey);
    for (int i = 0; i < cellPixels; ++i)
        for (int j = 0; j < cellPixels; ++j) {
            uint8_t* p = &pixels[(static_cast<size_t>(r * cellPixels + i) * Side +
                                  static_cast<size_t>(c * cellPixels + j)) *
                                 4u];
            const uint8_t* m =
                &mip[(static_cast<size_t>(i) * static_cast<size_t>(cellPixels) + static_cast<size_t>(j)) *
                     4u];
            // With 200 in the texture, grey 40 and a quarter explored, a channel becomes 50 + 30 =
            // 80.
            if (e >= 1.0f) {
                p[0] = m[0], p[1] = m[1], p[2] = m[2], p[3] = m[3];
            } else if (e <= 0.0f) {
                p[0] = p[1] = p[2] = static_cast<uint8_t>(u), p[3] = 255;
            } else {
                for (int k = 0; k < 3; ++k)
                    p[k] = static_cast<uint8_t>(static_cast<float>(m[k]) * e +
                                                static_cast<float>(u) * (1.0f - e));
                p[3] = 255;
            }
        }
}
