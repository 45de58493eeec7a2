// The client game's per-step update on the shipped rules: a full entity
// table of 4,000 mirrors and 32 covenant mirrors of differing powers, the
// game started. The mirrors' own think is not part of the step measured
// here (the entity benchmarks measure it).
//
// BM_ClientGameStep: one GameClient::update step of 0.05 s. Goal: under
//   1 ms, a fiftieth of the step.
#include <benchmark/benchmark.h>

#include "BenchRun.h"

#include <memory>

#include "../tests/support/ServerTestWorld.h"
#include "client/covenants/CovenantClient.h"
#include "client/entities/EntityClient.h"
#include "client/game/GameClient.h"
#include "rules/GameEnums.h"

namespace {

struct FrameBench {
    bool make()
    {
        if (!world.make())
            return false;
        game = std::make_unique<GameClient>();
        for (int i = 0; i < GameClient::firstLocalEntity; ++i) {
            auto* entity = new EntityClient;
            entity->setEntityNumber(i);
            entity->setPosition(
                Position(i % 8, Vector2(static_cast<float>(i % 200), static_cast<float>(i / 200))));
            game->setEntity(entity, i);
        }
        for (int i = 0; i < covenants; ++i) {
            CovenantClient* covenant = game->getCovenant(i, true);
            covenant->setPower(CovenantPowerInfluence, (i * 37) % 101);
            covenant->setPower(CovenantPowerPeople, (i * 53) % 97);
        }
        game->covenantCount = covenants;
        game->gameStarted = true;
        game->hourOfDay = 12.0f;
        return true;
    }
    ~FrameBench() { game.reset(); }

    static constexpr int covenants = 32;
    ServerTestWorld world;
    std::unique_ptr<GameClient> game;
};

void BM_ClientGameStep(benchmark::State& state)
{
    FrameBench bench;
    if (!bench.make()) {
        state.SkipWithError("no world");
        return;
    }
    for (auto _ : state)
        bench.game->update(0.05f, 0.05f);
}
BENCHMARK(BM_ClientGameStep)->Unit(benchmark::kMicrosecond)->MinTime(benchrun::minTime(0.5));

} // namespace
