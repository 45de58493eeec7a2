// Random item creation speed: createRandomItem at level 50 with magic find
// 200, money and technology off, on the shipped pack. Goal: at least 20,000
// items per second.
#include <benchmark/benchmark.h>

#include <memory>

#include "core/RandomGenerator.h"
#include "server/game/SpawnSystem.h"
#include "shared/items/ItemBase.h"

#include "../tests/support/SpawnWorld.h"
#include "WorldBenchSupport.h"

namespace {

void BM_CreateRandomItem(benchmark::State& state)
{
    ServerTestWorld world;
    SpawnSystem spawns;
    if (!worldbench::makeSpawnWorld(world, spawns, state))
        return;
    setRandomSeed(0, 2026);
    RandomItemRequest request;
    request.level = 50;
    request.magicFind = 200;
    request.allowMoney = false;
    request.allowTechnology = false;
    int64_t made = 0;
    for (auto _ : state) {
        std::unique_ptr<ItemBase> item(spawns.createRandomItem(request));
        made += item ? 1 : 0;
        benchmark::DoNotOptimize(item.get());
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["made"] = static_cast<double>(made);
    setSpawnSystem(nullptr);
}
BENCHMARK(BM_CreateRandomItem)->Unit(benchmark::kMicrosecond);

} // namespace
