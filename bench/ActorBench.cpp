// Actor thinking on an open level of the shipped world, 1,000 shipped
// monsters (drifting moths, with their Idle and Sleep stacks), at the
// server's 50 ms frame. Each "per_actor" counter is the time per actor.
//
//   BM_ActorEnemyScan       one enemy scan among the 1,000 (goal 50 us)
//   BM_ActorInactiveUpdate  the think step of a sleeping actor (goal 0.5 us)
//   BM_ActorActiveUpdate    the whole think step of an awake actor:
//                           senses, hate list, selection, behaviour think,
//                           movement, facing, morale (goal 5 us); half walk
//                           grid paths, half fly.
//
// Planning is paced in the game and left out: each walker plans one real
// path before timing and walks it back and forth; the Idle patrols are held
// still so that the walks are the bench's own.
#include <benchmark/benchmark.h>

#include <vector>

#include "rules/GameRules.h"
#include "rules/MonsterType.h"
#include "server/creatures/Actor.h"
#include "server/creatures/BehaviorIdle.h"
#include "server/game/Game.h"
#include "shared/PathFinder.h"

#include "../tests/server/OpenFloor.h"
#include "../tests/support/ServerTestWorld.h"
#include "../tests/support/TestPaths.h"

namespace {

const float frameSeconds = 0.05f;
const int actorCount = 1000;
// Spread evenly over the 256-unit level, 8 units apart.
const int perRow = 32;
const float spacing = 8.0f;
const int walkLength = 6;

struct Herd {
    ServerTestWorld world;
    OpenFloor floor;
    std::vector<Actor*> actors;
    bool ownsPathFinder = false;
    bool usePathfinding = false;

    bool make(benchmark::State& state)
    {
        if (!world.make(String(VOIDWAKE_SOURCE_DATA)) || !floor.make()) {
            state.SkipWithError("no world");
            return false;
        }
        ownsPathFinder = gPathFinder == nullptr;
        if (ownsPathFinder)
            PathFinder::createPathFinder();
        usePathfinding = gGameRules->usePathfinding;
        gGame->lastTimeStep = frameSeconds;
        MonsterType* type = gGameRules->findMonsterType("MonsterMothDrifter");
        if (!type) {
            state.SkipWithError("no shipped moth");
            return false;
        }
        const float g = gGameRules->gridSize;
        for (int i = 0; i < actorCount; ++i) {
            auto* actor = new Actor;
            actor->setMonsterType(type, 5, false);
            const Position at(floor.level->index,
                              Vector2((0.5f + static_cast<float>(i % perRow) * spacing) * g,
                                      (0.5f + static_cast<float>(i / perRow) * spacing) * g));
            actor->setPosition(at);
            actor->setPreviousPosition(at);
            if (gGame->addEntity(actor) == -1) {
                delete actor;
                state.SkipWithError("table full");
                return false;
            }
            actors.push_back(actor);
        }
        return true;
    }
    ~Herd()
    {
        if (!gGameRules)
            return;
        gGameRules->usePathfinding = usePathfinding;
        if (ownsPathFinder)
            PathFinder::destroyPathFinder();
    }
    Position spot(float x, float y) const { return Position(floor.level->index, Vector2(x, y)); }
};

void BM_ActorEnemyScan(benchmark::State& state)
{
    Herd herd;
    if (!herd.make(state))
        return;
    // A few players among them, so that a scan adds enemies too.
    for (int i = 0; i < 8; ++i)
        herd.world.addPlayer(herd.actors[static_cast<size_t>(i * 120)]->getPosition());
    size_t next = 0;
    for (auto _ : state) {
        Actor* actor = herd.actors[next];
        next = (next + 1) % herd.actors.size();
        actor->clearEnemies();
        actor->scanForEnemies();
    }
    state.counters["per_scan"] =
        benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ActorEnemyScan)->Unit(benchmark::kMicrosecond);

void BM_ActorInactiveUpdate(benchmark::State& state)
{
    Herd herd;
    if (!herd.make(state))
        return;
    // No player anywhere: every actor sleeps, between two activity tests.
    for (Actor* actor : herd.actors) {
        actor->active = false;
        actor->activityTimer.start(1.0e9f);
    }
    for (auto _ : state)
        for (Actor* actor : herd.actors)
            actor->think(frameSeconds);
    state.counters["per_actor"] =
        benchmark::Counter(static_cast<double>(actorCount),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ActorInactiveUpdate)->Unit(benchmark::kMicrosecond);

void BM_ActorActiveUpdate(benchmark::State& state)
{
    Herd herd;
    if (!herd.make(state))
        return;
    const float g = gGameRules->gridSize;
    // A player far off keeps the senses, hearing and morale at work without
    // turning the herd into a hunt.
    herd.world.addPlayer(herd.spot(gGameRules->levelWidth - 2.0f * g, gGameRules->levelHeight - 2.0f * g));

    struct Walk {
        ActorPath out;
        ActorPath back;
        bool outbound = true;
        Position ends[2];
        int next = 0;
    };
    std::vector<Walk> walks(herd.actors.size());
    gGameRules->usePathfinding = true;
    for (size_t i = 0; i < herd.actors.size(); ++i) {
        Actor* actor = herd.actors[i];
        actor->sleepAllowed = false;
        for (BehaviorBase* behavior : actor->behaviors)
            if (auto* idle = dynamic_cast<BehaviorIdle*>(behavior))
                idle->dontMove = true;
        const Position home = actor->getPosition();
        Walk& walk = walks[i];
        walk.ends[0] = herd.spot(home.x + walkLength * g, home.y);
        walk.ends[1] = home;
        if (i % 2 == 0) {
            actor->moveTo(walk.ends[0]);
            actor->updateMovement();
            walk.out = actor->path;
            walk.out.index = 0;
            walk.back.count = walk.out.count;
            for (int s = 0; s < walk.out.count; ++s)
                walk.back.steps[s] = (walk.out.steps[walk.out.count - 1 - s] + 4) % 8;
        } else {
            actor->setStat(StatThrust, 100);
            actor->setStat(StatWeight, 40);
            actor->moveTo(walk.ends[0]);
        }
    }

    for (auto _ : state) {
        for (size_t i = 0; i < herd.actors.size(); ++i) {
            Actor* actor = herd.actors[i];
            Walk& walk = walks[i];
            const bool walker = i % 2 == 0;
            gGameRules->usePathfinding = walker;
            actor->think(frameSeconds);
            if (actor->isMoving())
                continue;
            if (walker && actor->stepDone) {
                walk.outbound = !walk.outbound;
                actor->path = walk.outbound ? walk.out : walk.back;
                actor->moving = true;
            } else if (!walker) {
                walk.next = 1 - walk.next;
                actor->moveTo(walk.ends[walk.next]);
            }
        }
    }
    state.counters["per_actor"] =
        benchmark::Counter(static_cast<double>(actorCount),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ActorActiveUpdate)->Unit(benchmark::kMicrosecond);

} // namespace
