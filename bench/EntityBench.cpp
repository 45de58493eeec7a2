// The per-frame update of plain server entities: 4,000 entities playing a
// looping animation with frame commands, each stepped once per iteration at
// the server's 50 ms frame. The goal is at most 1 ms per update in all.
#include <benchmark/benchmark.h>

#include "BenchRun.h"

#include <memory>
#include <vector>

#include "../tests/support/RulesTestSystems.h"
#include "../tests/support/TestEngine.h"
#include "server/entities/Entity.h"
#include "../tests/support/TestPaths.h"

namespace {

void BM_EntityThink(benchmark::State& state)
{
    TestEngine engine;
    if (!engine.start(TestSystem::Rules | TestSystem::Models, String(VOIDWAKE_SOURCE_DATA))) {
        state.SkipWithError("no engine");
        return;
    }
    const int count = static_cast<int>(state.range(0));
    std::vector<std::unique_ptr<Entity>> entities;
    for (int i = 0; i < count; ++i) {
        entities.push_back(std::make_unique<Entity>());
        Entity& entity = *entities.back();
        entity.setModel("Crate/crate.mdl");
        entity.playAnimation("open", 5, AnimationEndLoop, true, false);
        entity.setAnimationTime(static_cast<float>(i % 10));
        if (entity.getCurrentAnimation() < 0) {
            state.SkipWithError("the crate's open animation did not start");
            return;
        }
    }
    for (auto _ : state)
        for (auto& entity : entities)
            entity->think(0.05f);
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["per_entity_ns"] =
        benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
    entities.clear();
}
BENCHMARK(BM_EntityThink)->Arg(4000)->Unit(benchmark::kMicrosecond)->Repetitions(benchrun::repetitions(5))->ReportAggregatesOnly(true);

} // namespace
