// Starting an adventure on the shipped "World" at the Standard size: the
// world, its modifiers, gates, stars, planets, stashes, covenants with their
// extra planets (a partly settled galaxy) and the win-bonus targets. Then
// the server world's step on such a world with the table filled to 4,000
// slots (the generated bodies, then plain entities and creatures on the
// players' two levels), as the world-update benchmark measures it on an
// empty world.
#include <benchmark/benchmark.h>

#include "BenchRun.h"

#include "core/RandomGenerator.h"
#include "platform/AdventureSettings.h"
#include "rules/GameRules.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"

#include "../tests/support/ServerTestWorld.h"
#include "WorldBenchSupport.h"
#include "../tests/support/TestPaths.h"

namespace {

const float frameSeconds = 0.05f;

using worldbench::neverEnd;

bool startEngine(ServerTestWorld& world, benchmark::State& state)
{
    if (!world.make(String(VOIDWAKE_SOURCE_DATA))) {
        state.SkipWithError("no world");
        return false;
    }
    neverEnd(*gGameRules);
    return true;
}

// A standard galaxy, partly settled, with five covenants.
bool startAdventure(ServerTestWorld& world, uint32_t seed)
{
    world.reset();
    setRandomSeed(0, seed);
    AdventureSettings settings;
    settings.worldName = "World";
    settings.worldSize = 3;
    settings.worldTime = 2;
    settings.involvement = "Minimal";
    settings.numCovenants = 5;
    settings.covenantStartingLevel = 1;
    settings.covenantDifficulty = 1;
    settings.monsterStartingLevel = 1;
    return world.game().startAdventure(settings);
}

void BM_StartAdventure(benchmark::State& state)
{
    ServerTestWorld world;
    if (!startEngine(world, state))
        return;
    uint32_t seed = 1;
    for (auto _ : state) {
        if (!startAdventure(world, seed++)) {
            state.SkipWithError("the adventure did not start");
            return;
        }
        state.PauseTiming();
        state.counters["entities"] = static_cast<double>(world.game().getEntityTable().countEntities());
        state.counters["levels"] = static_cast<double>(gWorld->getNumLevels());
        world.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartAdventure)->Unit(benchmark::kMillisecond)->Iterations(benchrun::iterations(5))->Repetitions(benchrun::repetitions(3))->ReportAggregatesOnly(true);

void BM_WorldUpdateOnGeneratedWorld(benchmark::State& state)
{
    ServerTestWorld world;
    if (!startEngine(world, state) || !startAdventure(world, 99))
        return;
    const float width = gGameRules->levelWidth;
    const float height = gGameRules->levelHeight;
    if (!world.addPlayer(Position(0, Vector2(width / 2, height / 2))) ||
        !world.addPlayer(Position(1, Vector2(width / 2, height / 2)))) {
        state.SkipWithError("no players");
        return;
    }
    RandomGenerator random(4242);
    for (int i = world.game().getEntityTable().countEntities(); i < MaxGameEntities; ++i) {
        Entity* entity = worldbench::makeEntity(i, random, width, height);
        if (world.game().getEntityTable().addEntity(entity, false, false) == -1) {
            delete entity;
            break;
        }
    }
    worldbench::timeWorldSteps(state, world, frameSeconds);
}
BENCHMARK(BM_WorldUpdateOnGeneratedWorld)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(benchrun::repetitions(5))
    ->ReportAggregatesOnly(true);

} // namespace
