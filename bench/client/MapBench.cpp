// The maps' two per-tile costs at the shipped sizes (TileSize 4, 64 x 64
// tiles): the exploration step when the player enters a tile, which
// samples (800 / 4 + 1)^2 = 40,401 points, and the mini-map's refill of
// its 128 x 128 picture. Each should stay well under 2 ms.
#include <benchmark/benchmark.h>

#include <cmath>

#include "ui/maps/MiniMapImage.h"

namespace {

// A world of loaded levels whose tiles all have map textures with their
// small levels; nothing is hidden by the fog.
class BenchSources : public MapSources {
  public:
    int getLevelCount() override { return 4; }
    void carryTile(int& level, int&, int&) override { level = -1; }
    bool isLevelLoaded(int level) override { return level >= 0 && level < 4; }
    bool isOutOfLevel(const Position& p) override
    {
        const float dx = p.x - 128.0f, dy = p.y - 128.0f;
        return std::sqrt(dx * dx + dy * dy) > 140.0f;
    }
    bool isRevealed(const Position&) override { return true; }
    const uint8_t* getTileMip(int, int column, int row, int side, bool& fromObject) override
    {
        fromObject = false;
        const int pick = (column / 8 + row / 8) & 1;
        return side == 4 ? big[pick] : side == 2 ? mid[pick] : small[pick];
    }
    uint8_t big[2][64] = {}, mid[2][16] = {}, small[2][4] = {{90, 60, 30, 255}, {30, 60, 90, 255}};
};

MapRules shippedRules()
{
    MapRules rules;
    rules.tileSize = 4.0f;
    rules.levelTileWidth = rules.levelTileHeight = 64;
    rules.unexploredGrey = 40;
    rules.outOfLevelGrey = 72;
    return rules;
}

void BM_ExplorationStep(benchmark::State& state)
{
    BenchSources sources;
    ExploredStore store(shippedRules(), &sources);
    int step = 0;
    for (auto _ : state) {
        // A fresh tile each time, and a fresh map every few steps, so the
        // reveals are not all skipped as already explored.
        if (++step % 8 == 0)
            store.reset();
        store.explore(Position(0, Vector2(20.0f + static_cast<float>(step % 50) * 4.0f, 128.0f)));
    }
}
BENCHMARK(BM_ExplorationStep)->Unit(benchmark::kMicrosecond);

void BM_MiniMapRefill(benchmark::State& state)
{
    BenchSources sources;
    ExploredStore store(shippedRules(), &sources);
    store.identity.sizePreset = 1;
    store.explore(Position(0, Vector2(128.0f, 128.0f)));
    MiniMapImage image;
    const int zoom = static_cast<int>(state.range(0));
    for (auto _ : state) {
        image.place(Position(0, Vector2(128.0f, 128.0f)), zoom, 4.0f);
        image.fill(store);
        benchmark::DoNotOptimize(image.getPixels().data());
    }
}
BENCHMARK(BM_MiniMapRefill)->Arg(8)->Arg(16)->Arg(32)->Unit(benchmark::kMicrosecond);

} // namespace
