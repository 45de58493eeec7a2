#pragma once
// What the world benchmarks share: a world that never ends while it is
// measured, and the shipped world with its spawn system.
#include <benchmark/benchmark.h>

#include "core/RandomGenerator.h"
#include "rules/GameRules.h"
#include "server/creatures/Actor.h"
#include "server/entities/Entity.h"

#include "../tests/support/SpawnWorld.h"
#include "../tests/support/TestPaths.h"

namespace worldbench {

// No win or loss test can hold, so a long run measures the update alone.
inline void neverEnd(GameSystemTuning& rules)
{
    for (bool* flag : {&rules.winConditionCovenantsEliminated, &rules.winConditionAllPlayerQuestsSolved,
                       &rules.winConditionAllWorldQuestsSolved, &rules.winConditionAllCovenantsAllied,
                       &rules.winConditionAlliedWithWinningCovenant, &rules.winConditionEconomicPoints,
                       &rules.winConditionFearPoints, &rules.winConditionLegendPoints,
                       &rules.loseConditionCovenantEliminated, &rules.loseConditionMainNpcsDead,
                       &rules.loseConditionAllCovenantsEnemies, &rules.loseConditionWinningCovenantNotAlly,
                       &rules.loseConditionEconomicPoints})
        *flag = false;
}

// The shipped world with a loaded spawn system installed; false, with the
// benchmark skipped and nothing installed, when either is missing.
inline bool makeSpawnWorld(ServerTestWorld& world, SpawnSystem& spawns, benchmark::State& state)
{
    if (spawnworld::make(world, String(VOIDWAKE_SOURCE_DATA), spawns))
        return true;
    setSpawnSystem(nullptr);
    state.SkipWithError("no world");
    return false;
}

// One timed step, in a frame of its own so that a profiler can count the
// timed steps alone (callgrind --toggle-collect='worldbench::timedStep*').
__attribute__((noinline)) inline void timedStep(ServerTestWorld& world, float frameSeconds)
{
    world.game().update(frameSeconds);
}

// Times the world's step after a few untimed ones (timers, the upkeep and
// the first purge check behind), then reports how full the table was and
// clears the world.
inline void timeWorldSteps(benchmark::State& state, ServerTestWorld& world, float frameSeconds)
{
    for (int i = 0; i < 20; ++i)
        world.game().update(frameSeconds);
    for (auto _ : state)
        timedStep(world, frameSeconds);
    state.counters["slots_filled"] = static_cast<double>(world.game().getEntityTable().countEntities());
    world.reset();
}

// An entity or a living creature at a random place on one of two levels.
inline Entity* makeEntity(int i, RandomGenerator& random, float width, float height)
{
    Entity* entity = nullptr;
    if (i % 2 == 0) {
        entity = new Entity;
    } else {
        auto* actor = new Actor;
        actor->setMaxHealth(20);
        actor->setHealth(20);
        entity = actor;
    }
    const float x = static_cast<float>(random.next(0) % 10000) / 10000.0f * width;
    const float y = static_cast<float>(random.next(0) % 10000) / 10000.0f * height;
    entity->setPosition(Position(i % 2, Vector2(x, y)));
    return entity;
}

} // namespace worldbench
