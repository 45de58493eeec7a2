// The server world's step: one Game::update at the server's 50 ms frame
// over the shipped "World" with two players and 1,000, 2,000 or 4,000 table
// slots filled with the entity kinds that exist (plain entities and
// creatures, half each, spread over the players' two levels so that the
// purge keeps them). The goal is 4,000 well inside the frame (under 5 ms)
// and at most 2.2 times the time for each doubling. Then filling the empty
// table with 4,000 entities: at the clock of a new world (argument 0), when
// every free slot was freed less than a second ago and each addition scans
// the whole table for the one freed longest ago, and with the clock a
// second on (argument 1), when the first free slot is taken.
//
// Every win and lose rule is off so that the game never ends and each step
// runs the full set of tests.
#include <benchmark/benchmark.h>

#include "BenchRun.h"

#include "core/RandomGenerator.h"
#include "rules/GameRules.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Player.h"
#include "server/game/Game.h"

#include "../tests/support/ServerTestWorld.h"
#include "../tests/support/TestPaths.h"
#include "WorldBenchSupport.h"

namespace {

const float frameSeconds = 0.05f;

using worldbench::neverEnd;

using worldbench::makeEntity;

bool startWorld(ServerTestWorld& world, benchmark::State& state)
{
    if (!world.make(String(VOIDWAKE_SOURCE_DATA))) {
        state.SkipWithError("no world");
        return false;
    }
    neverEnd(*gGameRules);
    return true;
}

void BM_WorldUpdate(benchmark::State& state)
{
    ServerTestWorld world;
    if (!startWorld(world, state))
        return;
    const float width = gGameRules->levelWidth;
    const float height = gGameRules->levelHeight;
    if (!world.addPlayer(Position(0, Vector2(width / 2, height / 2))) ||
        !world.addPlayer(Position(1, Vector2(width / 2, height / 2)))) {
        state.SkipWithError("no players");
        return;
    }
    const int filled = static_cast<int>(state.range(0));
    RandomGenerator random(4242);
    for (int i = world.game().getEntityTable().countEntities(); i < filled; ++i) {
        Entity* entity = makeEntity(i, random, width, height);
        if (world.game().getEntityTable().addEntity(entity) == -1) {
            delete entity;
            state.SkipWithError("the table refused an entity");
            return;
        }
    }
    worldbench::timeWorldSteps(state, world, frameSeconds);
}
// A fixed 200 steps (ten seconds of game time: each actor's activity test
// runs ten to twenty times), so that each run and each build times the same
// updates and a profiler counts the same work.
BENCHMARK(BM_WorldUpdate)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(benchrun::iterations(200))
    ->Repetitions(benchrun::repetitions(5))
    ->ReportAggregatesOnly(true);

void BM_FillEmptyTable(benchmark::State& state)
{
    ServerTestWorld world;
    if (!startWorld(world, state))
        return;
    const float width = gGameRules->levelWidth;
    const float height = gGameRules->levelHeight;
    RandomGenerator random(4242);
    const bool clockMoves = state.range(0) != 0;
    for (auto _ : state) {
        if (clockMoves) {
            state.PauseTiming();
            world.game().getClock().getGameTime().addSeconds(2.0f);
            state.ResumeTiming();
        }
        for (int i = 0; i < MaxGameEntities; ++i) {
            Entity* entity = makeEntity(i, random, width, height);
            if (world.game().getEntityTable().addEntity(entity, false, false) == -1) {
                delete entity;
                state.SkipWithError("the table refused an entity");
                return;
            }
        }
        state.PauseTiming();
        for (int slot = 0; slot < MaxGameEntities; ++slot)
            world.game().getEntityTable().removeEntity(world.game().getEntityTable().getEntity(slot), true);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * MaxGameEntities);
}
BENCHMARK(BM_FillEmptyTable)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(benchrun::repetitions(5))
    ->ReportAggregatesOnly(true);

} // namespace
