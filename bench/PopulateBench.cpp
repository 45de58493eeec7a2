// Level population speed: every block of one shipped level of each Area
// kind filled with a fixed seed. Reports milliseconds per level (the time
// unit) and per block ("ms_per_block"). Goal: at most 25 ms per level and
// 2 ms per block, so the world's sweep never stalls a 50 ms server step.
#include <benchmark/benchmark.h>

#include "BenchRun.h"

#include "core/RandomGenerator.h"
#include "rules/GameRules.h"
#include "server/game/Game.h"
#include "server/game/SpawnSystem.h"
#include "shared/Level.h"
#include "shared/World.h"

#include "../tests/support/SpawnWorld.h"
#include "WorldBenchSupport.h"

namespace {

const char* const areaKinds[] = {"AreaTown", "AreaOpenSpace", "AreaNebula", "AreaDerelictStation"};

// Everything on the level but the players goes, so each pass starts empty.
void clearLevel(Game& game, int level)
{
    for (int slot = 0; slot < MaxGameEntities; ++slot) {
        Entity* entity = game.getEntityTable().getEntity(slot);
        if (entity && entity->getPosition().level == level && !dynamic_cast<Player*>(entity))
            game.getEntityTable().removeEntity(entity, true);
    }
}

void BM_PopulateLevel(benchmark::State& state)
{
    ServerTestWorld world;
    SpawnSystem spawns;
    if (!worldbench::makeSpawnWorld(world, spawns, state))
        return;
    const String area = areaKinds[state.range(0)];
    state.SetLabel(area);
    const int level = spawnworld::layOutLevelOf(area);
    if (level < 0 || !world.addPlayer(Position(level, Vector2(10.0f, 10.0f)))) {
        setSpawnSystem(nullptr);
        state.SkipWithError("no level of that area");
        return;
    }
    const int blocks = gGameRules->blocksPerLevel;
    int64_t made = 0;
    for (auto _ : state) {
        state.PauseTiming();
        clearLevel(world.game(), level);
        setRandomSeed(0, 2026);
        const int before = world.game().getEntityTable().countEntities();
        state.ResumeTiming();
        for (int block = 0; block < blocks; ++block)
            spawns.populateBlock(level, block, false, false);
        state.PauseTiming();
        made += world.game().getEntityTable().countEntities() - before;
        state.ResumeTiming();
    }
    state.counters["blocks"] = blocks;
    state.counters["entities_per_level"] =
        static_cast<double>(made) / static_cast<double>(std::max<int64_t>(1, state.iterations()));
    state.counters["ms_per_block"] = benchmark::Counter(
        static_cast<double>(blocks) * static_cast<double>(state.iterations()) / 1000.0,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    setSpawnSystem(nullptr);
}
BENCHMARK(BM_PopulateLevel)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Repetitions(benchrun::repetitions(5))->ReportAggregatesOnly(true);

} // namespace
