// The local player's line of sight, on the shipped rules with
// ShowLineOfSight on: a full entity table of 4,000 mirrors, of which 200
// block sight (a model with a solid Normal body) scattered within the
// grid's reach around the player, the rest open objects. The test world's
// levels are not laid out (every cell reads as a wall), so the walls come
// from a cell map of the level, one cell in twenty a wall, looked up per
// ray step as the world's cells are.
//
// BM_BuildSightGrids: one rebuild of a grid pair (what a move costs once
//   per move). Goal: at most 2 ms.
// BM_UpdateLineOfSightStill: the per-frame update of a player standing
//   still, nothing changed. Goal: under 1 us.
#include <benchmark/benchmark.h>

#include "BenchRun.h"

#include <cmath>
#include <memory>
#include <vector>

#include "../tests/support/ScopedValue.h"
#include "../tests/support/ServerTestWorld.h"
#include "client/entities/EntityClient.h"
#include "client/game/GameClient.h"
#include "rules/GameRules.h"

namespace {

// An entity whose entry would say "BlocksSight".
struct BlockingMirror : EntityClient {
    BlockingMirror() { blocksSightKey = true; }
};

struct SightBench {
    bool make()
    {
        if (!world.make() || !world.engine.start(TestSystem::Resources | TestSystem::Models))
            return false;
        rule = std::make_unique<ScopedValue<bool>>(gGameRules->showLineOfSight, true);
        game = std::make_unique<GameClient>();
        const float size = gGameRules->gridSize > 0.0f ? gGameRules->gridSize : 1.0f;
        const float reach = LineOfSight::centreCell * size;
        const float width = gGameRules->levelWidth > 0.0f ? gGameRules->levelWidth : 256.0f;
        centre = Position(1, Vector2(width * 0.5f, width * 0.5f));
        // A fixed draw order, so every run places the same world.
        uint32_t seed = 12345;
        auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
        };
        for (int i = 0; i < GameClient::firstLocalEntity; ++i) {
            EntityClient* entity = nullptr;
            if (i % 20 == 0) {
                auto* blocker = new BlockingMirror;
                blocker->setModel("Crate/crate.mdl");
                blocker->setSolid(true);
                blocker->setRadius(0.6f * size);
                blocker->setPosition(centre + Vector2((next() * 2.0f - 1.0f) * reach, (next() * 2.0f - 1.0f) * reach));
                entity = blocker;
            } else {
                entity = new EntityClient;
                entity->setSolid(false);
                entity->setPosition(Position(1, Vector2(next() * width, next() * width)));
            }
            entity->setEntityNumber(i);
            game->setEntity(entity, i);
        }
        // One cell in twenty of the level is a wall.
        const int cells = static_cast<int>(width / size) + 1;
        walls.assign(static_cast<size_t>(cells * cells), false);
        for (size_t i = 0; i < walls.size(); ++i)
            walls[i] = next() < 0.05f;
        game->lineOfSight.setWorldSightTest([this, size, cells](const Position& point) {
            const int x = static_cast<int>(std::floor(point.x / size + 0.5f));
            const int y = static_cast<int>(std::floor(point.y / size + 0.5f));
            if (point.level != centre.level || x < 0 || y < 0 || x >= cells || y >= cells)
                return true;
            return static_cast<bool>(walls[static_cast<size_t>(y * cells + x)]);
        });
        return true;
    }
    ~SightBench() { game.reset(); }

    ServerTestWorld world;
    std::unique_ptr<ScopedValue<bool>> rule;
    std::unique_ptr<GameClient> game;
    Position centre;
    std::vector<bool> walls;
};

void BM_BuildSightGrids(benchmark::State& state)
{
    SightBench bench;
    if (!bench.make()) {
        state.SkipWithError("no world");
        return;
    }
    Array<bool> shadow;
    Array<bool> deep;
    int blockers = 0;
    for (int i = 0; i < GameClient::firstLocalEntity; ++i)
        blockers += bench.game->getEntity(i)->blocksSight(false) ? 1 : 0;
    for (auto _ : state) {
        bench.game->buildSightGrids(bench.centre, shadow, deep);
        benchmark::DoNotOptimize(shadow);
    }
    int shaded = 0;
    for (bool cell : shadow)
        shaded += cell ? 1 : 0;
    state.counters["blockers"] = blockers;

    state.counters["shadowCells"] = shaded;
}
BENCHMARK(BM_BuildSightGrids)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(benchrun::minTime(1.0))
    ->Repetitions(benchrun::repetitions(5))
    ->ReportAggregatesOnly(true);

void BM_UpdateLineOfSightStill(benchmark::State& state)
{
    SightBench bench;
    if (!bench.make()) {
        state.SkipWithError("no world");
        return;
    }
    EntityClient player;
    player.setPosition(bench.centre);
    player.setPreviousPosition(bench.centre);
    LineOfSight& sight = bench.game->lineOfSight;
    sight.updateLineOfSight(&player);
    const int built = sight.getRebuildCount();
    for (auto _ : state)
        sight.updateLineOfSight(&player);
    if (sight.getRebuildCount() != built)
        state.SkipWithError("a still player rebuilt the grids");
}
BENCHMARK(BM_UpdateLineOfSightStill)
    ->Unit(benchmark::kNanosecond)
    ->MinTime(benchrun::minTime(0.5))
    ->Repetitions(benchrun::repetitions(5))
    ->ReportAggregatesOnly(true);

} // namespace
