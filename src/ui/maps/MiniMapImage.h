#pragma once
// The mini-map's picture: a 128 x 128 RGBA image (rows from the top) in
// which every cell is one tile around the camera, coloured from the
// tile's map texture level of the cell's size and faded by how much of it
// is explored. Filled again when the camera enters another tile or level,
// or the zoom changes.
#include <cstdint>
#include <vector>

#include "core/Position.h"
#include "ui/maps/ExploredStore.h"

class MiniMapImage {
  public:
    static constexpr int Side = 128;

    MiniMapImage();

    // 8, 16 or 32; anything else counts as 8.
    static int acceptZoom(int zoom);
    // Accepts the zoom, records the camera's place and the tile origin.
    void place(const Position& camera, int zoom, float tileSize);
    // Every cell from the store and the store's sources.
    void fill(const ExploredStore& store);
    // The camera left the refill's tile or level, or another zoom is wanted.
    bool needsRefill(const Position& camera, float tileSize, int wantedZoom) const;
    void invalidate() { valid = false; }
    bool isValid() const { return valid; }

    int getZoom() const { return zoom; }
    int getCells() const { return cells; }
    int getCellPixels() const { return cellPixels; }
    const Position& getCamera() const { return camera; }
    const std::vector<uint8_t>& getPixels() const { return pixels; }
    // Pixel (x, y) from the top left.
    const uint8_t* pixel(int x, int y) const
    {
        return &pixels[(static_cast<size_t>(y) * Side + static_cast<size_t>(x)) * 4u];
    }

  private:
    void fillCell(const ExploredStore& store, MapSources* sources, int c, int r);
    void paintCell(int c, int r, uint8_t grey);

    std::vector<uint8_t> pixels;
    int zoom = 0, cells = 32, cellPixels = 4;
    int originColumn = 0, originRow = 0;
    Position camera;
    bool valid = false;
};
