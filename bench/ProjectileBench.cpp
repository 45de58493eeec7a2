// Projectiles, rings, triggers and ground traps at the server's 50 ms step
// on an open level of the shipped "World":
//   - 500 projectiles of the six shipped kinds among 2,000 entities (half
//     on the projectiles' level, half on another), one think each (goal:
//     10 us a projectile); each pass fires them afresh, outside the timing,
//     so every pass sees the same mix;
//   - the damage step of a constant-damage ring at the shipped shock ring's
//     full reach among 200 entities spread over its level (goal: 20 us);
//   - Game::fireTrigger over a full table (goal: 100 us);
//   - 500 paced ground traps, one think each (goal: 1 us a trap).
// The per-object figure is the time over the count (the "per_object"
// counter, in seconds).
#include <benchmark/benchmark.h>

#include "BenchRun.h"

#include <vector>

#include "assets/Database.h"
#include "core/RandomGenerator.h"
#include "server/entities/Projectile.h"
#include "server/entities/Trap.h"
#include "server/entities/TrapGround.h"

#include "../tests/server/OpenFloor.h"
#include "../tests/support/ServerTestWorld.h"
#include "../tests/support/TestPaths.h"

namespace {

const float frameSeconds = 0.05f;

const char* const benchEntries = R"(
BenchRing
{
    Type                Projectile
    ProjectileType      Ring
    StartDistance       20
    ConstantDamage      1
}

BenchGroundTrap
{
    Type                Trap
    TriggerDistance     3
    ThinkTime           0.5
    TriggerChance       1
    TriggerName         Elsewhere
}
)";

const char* const mixedKinds[] = {"ProjMissile", "ProjShockRing", "ProjChainBeam",
                                  "ProjShell",   "ProjBolt",      "ProjPlasmaRing"};

// The world on the shipped pack with an open level and the bench entries;
// no player, so no effect entity is made. The world ends with the scene.
struct Scene {
    ServerTestWorld world;
    OpenFloor floor;

    bool start(benchmark::State& state)
    {
        const String pack(VOIDWAKE_SOURCE_DATA);
        if (!world.engine.start(TestSystem::Game | TestSystem::Models | TestSystem::AreaFiles, pack) ||
            !world.make(pack) || !floor.make()) {
            state.SkipWithError("no world with an open level");
            return false;
        }
        const std::string text = benchEntries;
        gDatabase->loadSubDatabase("projectile-bench.gdb", DbTypeNone, 97, -1);
        gDatabase->parseText(reinterpret_cast<const unsigned char*>(text.data()),
                             static_cast<int>(text.size()));
        gDatabase->finishLoading();
        return true;
    }
    ~Scene()
    {
        if (gGame)
            world.reset();
    }
    Game& game() { return world.game(); }
};

// Five passes, the aggregates only.
void fivePasses(benchmark::internal::Benchmark* bench)
{
    bench->Unit(benchmark::kMicrosecond)->Repetitions(benchrun::repetitions(5))->ReportAggregatesOnly(true);
}

// count living, unkillable entities within half of extent around centre.
std::vector<Entity*> scatter(Game& game, const Position& centre, float extent, int count,
                             RandomGenerator& random)
{
    std::vector<Entity*> made;
    for (int i = 0; i < count; ++i) {
        auto* entity = new Entity;
        entity->setMaxHealth(1000000000);
        entity->setHealth(1000000000);
        entity->setRadius(1.0f);
        const float x = (static_cast<float>(random.next(0) % 10000) / 10000.0f - 0.5f) * extent;
        const float y = (static_cast<float>(random.next(0) % 10000) / 10000.0f - 0.5f) * extent;
        entity->setPosition(centre + Vector2(x, y));
        if (game.getEntityTable().addEntity(entity, false, false) == -1) {
            delete entity;
            break;
        }
        made.push_back(entity);
    }
    return made;
}

void removeProjectiles(Game& game)
{
    game.getTimedEvents().updateEvents(frameSeconds);
    for (int slot = 0; slot < MaxGameEntities; ++slot)
        if (auto* projectile = dynamic_cast<Projectile*>(game.getEntityTable().getEntity(slot)))
            game.getEntityTable().removeEntity(projectile, true);
}

// count ground traps of the bench entry in rows of columns, spacing apart,
// from corner; fewer when the table fills.
std::vector<TrapGround*> placeGroundTraps(Game& game, const Position& corner, int count, int columns,
                                          float spacing)
{
    DatabaseEntry* entry = gDatabase->findEntry("BenchGroundTrap");
    std::vector<TrapGround*> made;
    for (int i = 0; i < count; ++i) {
        auto* trap = new TrapGround;
        trap->setDatabaseEntry(entry);
        trap->setPosition(corner + Vector2(static_cast<float>(i % columns), static_cast<float>(i / columns)) *
                                       spacing);
        if (game.getEntityTable().addEntity(trap, false, false) == -1) {
            delete trap;
            break;
        }
        trap->createTrap();
        made.push_back(trap);
    }
    return made;
}

// The time of a pass over count objects, per object.
void reportPerObject(benchmark::State& state, size_t count)
{
    state.counters["per_object"] =
        benchmark::Counter(static_cast<double>(count),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_MixedProjectiles(benchmark::State& state)
{
    Scene scene;
    if (!scene.start(state))
        return;
    Game& game = scene.game();
    const OpenFloor& floor = scene.floor;
    RandomGenerator random(777);
    // Half of the crowd on the open level, the projectiles among them; the
    // other half on another level.
    const int other = floor.centre.level == 0 ? 1 : 0;
    const std::vector<Entity*> crowd = scatter(game, floor.centre, gGameRules->levelWidth, 1000, random);
    scatter(game, Position(other, Vector2(floor.centre.x, floor.centre.y)), gGameRules->levelWidth, 1000,
            random);
    const int count = 500;
    std::vector<Projectile*> shots;
    for (auto _ : state) {
        state.PauseTiming();
        removeProjectiles(game);
        shots.clear();
        for (int i = 0; i < count; ++i) {
            Entity* from = crowd[random.next(0) % crowd.size()];
            Entity* at = crowd[random.next(0) % crowd.size()];
            Projectile* shot =
                from->fireProjectile(mixedKinds[i % 6], Damage(1, 1, DamageTypePhysical), false, false, from,
                                     at, at->getPosition(), nullptr, 1, 0.0f, Damage(), nullptr, nullptr,
                                     0.0f, false, false, nullptr, 1.0f);
            if (shot)
                shots.push_back(shot);
        }
        state.ResumeTiming();
        for (Projectile* shot : shots)
            shot->think(frameSeconds);
    }
    reportPerObject(state, static_cast<size_t>(count));
}
BENCHMARK(BM_MixedProjectiles)->Apply(fivePasses);

void BM_RingDamageStep(benchmark::State& state)
{
    Scene scene;
    if (!scene.start(state))
        return;
    Game& game = scene.game();
    const OpenFloor& floor = scene.floor;
    RandomGenerator random(778);
    const std::vector<Entity*> crowd = scatter(game, floor.centre, gGameRules->levelWidth, 200, random);
    Entity* source = crowd.front();
    source->setPosition(floor.centre);
    Projectile* ring = source->fireProjectile("BenchRing", Damage(1, 1, DamageTypePhysical), false, false,
                                              source, nullptr, floor.centre, nullptr, 1, 0.0f, Damage(),
                                              nullptr, nullptr, 0.0f, false, false, nullptr, 1.0f);
    if (!ring) {
        state.SkipWithError("no ring");
        return;
    }
    for (auto _ : state) {
        ring->think(frameSeconds);
        state.PauseTiming();
        game.getTimedEvents().updateEvents(frameSeconds);
        state.ResumeTiming();
    }
    reportPerObject(state, 1);
}
BENCHMARK(BM_RingDamageStep)->Apply(fivePasses);

void BM_FireTriggerFullTable(benchmark::State& state)
{
    Scene scene;
    if (!scene.start(state))
        return;
    Game& game = scene.game();
    const OpenFloor& floor = scene.floor;
    RandomGenerator random(779);
    placeGroundTraps(game, floor.centre, 400, 20, 5.0f);
    scatter(game, floor.centre, 240.0f, MaxGameEntities - game.getEntityTable().countEntities(), random);
    if (game.getEntityTable().countEntities() != MaxGameEntities) {
        state.SkipWithError("the table is not full");
        return;
    }
    for (auto _ : state)
        game.getWorldServices().fireTrigger(nullptr, nullptr, "Nowhere");
    state.counters["slots"] = static_cast<double>(game.getEntityTable().countEntities());
}
BENCHMARK(BM_FireTriggerFullTable)->Apply(fivePasses);

void BM_PacedGroundTraps(benchmark::State& state)
{
    Scene scene;
    if (!scene.start(state))
        return;
    Game& game = scene.game();
    const OpenFloor& floor = scene.floor;
    // A player out of every trap's reach: the traps look and find nobody.
    if (!scene.world.addPlayer(floor.centre + Vector2(0.0f, 120.0f))) {
        state.SkipWithError("no player");
        return;
    }
    const std::vector<TrapGround*> traps =
        placeGroundTraps(game, floor.centre + Vector2(-50.0f, -40.0f), 500, 25, 4.0f);
    if (traps.size() != 500) {
        state.SkipWithError("the table refused a trap");
        return;
    }
    for (auto _ : state)
        for (TrapGround* trap : traps)
            trap->think(frameSeconds);
    reportPerObject(state, traps.size());
}
BENCHMARK(BM_PacedGroundTraps)->Apply(fivePasses);

} // namespace
