// The actor movement step: 1,000 actors on an open level of the shipped
// world at the server's 50 ms frame, half walking grid paths, half in free
// flight. One iteration moves every actor once; the "per_actor" counter is
// the time per actor (goal: at most 5 us with selection and think, which
// the actor update benchmark adds).
//
// Planning is paced in the game and left out here: each walker plans one
// real path before timing and walks it back and forth (its mirror image
// refills the path when it runs out). Flyers get a new goal on the same
// level when they arrive, which costs a route look-up only.
#include <benchmark/benchmark.h>

#include <vector>

#include "rules/GameRules.h"
#include "server/creatures/Actor.h"
#include "server/game/Game.h"
#include "shared/PathFinder.h"

#include "../tests/server/OpenFloor.h"
#include "../tests/support/ServerTestWorld.h"
#include "../tests/support/TestPaths.h"

namespace {

const float frameSeconds = 0.05f;
const int actorCount = 1000;
const int walkersPerRow = 20;
// Cells each walker goes east before it turns back.
const int walkLength = 10;

struct Walker {
    Actor* actor = nullptr;
    ActorPath out;
    ActorPath back;
    bool outbound = true;
};

struct Flyer {
    Actor* actor = nullptr;
    Position ends[2];
    int next = 0;
};

Actor* makeActor(const Position& at, int speed)
{
    auto* actor = new Actor;
    actor->setMaxHealth(20);
    actor->setHealth(20);
    actor->setRadius(0.4f);
    actor->setPosition(at);
    actor->setPreviousPosition(at);
    actor->setStat(StatMovement, speed);
    if (entityTable()->addEntity(actor) == -1) {
        delete actor;
        return nullptr;
    }
    return actor;
}

// The same walk in the other direction.
ActorPath mirrored(const ActorPath& path)
{
    ActorPath back;
    back.count = path.count;
    for (int i = 0; i < path.count; ++i)
        back.steps[i] = (path.steps[path.count - 1 - i] + 4) % 8;
    return back;
}

void BM_ActorMovement(benchmark::State& state)
{
    ServerTestWorld world;
    OpenFloor floor;
    if (!world.make(String(VOIDWAKE_SOURCE_DATA)) || !floor.make()) {
        state.SkipWithError("no world");
        return;
    }
    const bool ownsPathFinder = gPathFinder == nullptr;
    if (ownsPathFinder)
        PathFinder::createPathFinder();
    const bool usePathfinding = gGameRules->usePathfinding;
    const float g = gGameRules->gridSize;
    const int level = floor.level->index;
    gGame->getClock().setLastTimeStep(frameSeconds);

    std::vector<Walker> walkers;
    std::vector<Flyer> flyers;
    gGameRules->usePathfinding = true;
    for (int i = 0; i < actorCount / 2; ++i) {
        const float x = (8.0f + static_cast<float>(i % walkersPerRow) * (walkLength + 2) + 0.5f) * g;
        const float y = (10.0f + static_cast<float>(i / walkersPerRow) * 4.0f + 0.5f) * g;
        Actor* actor = makeActor(Position(level, Vector2(x, y)), 10);
        if (!actor) {
            state.SkipWithError("table full");
            return;
        }
        actor->moveTo(Position(level, Vector2(x + walkLength * g, y)));
        actor->updateMovement();
        Walker walker;
        walker.actor = actor;
        // The first step is under way; the steps stay in the array.
        walker.out = actor->path;
        walker.out.index = 0;
        walker.back = mirrored(walker.out);
        walkers.push_back(walker);
    }
    for (int i = 0; i < actorCount / 2; ++i) {
        const float x = 20.0f + static_cast<float>(i % 25) * 8.0f;
        const float y = 150.0f + static_cast<float>(i / 25) * 4.0f;
        Actor* actor = makeActor(Position(level, Vector2(x, y)), 30);
        if (!actor) {
            state.SkipWithError("table full");
            return;
        }
        actor->setStat(StatThrust, 100);
        actor->setStat(StatWeight, 40);
        Flyer flyer;
        flyer.actor = actor;
        flyer.ends[0] = Position(level, Vector2(x + 30.0f, y));
        flyer.ends[1] = Position(level, Vector2(x, y));
        actor->moveTo(flyer.ends[0]);
        flyers.push_back(flyer);
    }

    for (auto _ : state) {
        gGameRules->usePathfinding = true;
        for (Walker& walker : walkers) {
            Actor* actor = walker.actor;
            actor->updateMovement();
            if (!actor->isMoving() && actor->stepDone) {
                walker.outbound = !walker.outbound;
                actor->path = walker.outbound ? walker.out : walker.back;
                actor->moving = true;
            }
        }
        gGameRules->usePathfinding = false;
        for (Flyer& flyer : flyers) {
            Actor* actor = flyer.actor;
            actor->updateMovement();
            if (!actor->isMoving()) {
                flyer.next = 1 - flyer.next;
                actor->moveTo(flyer.ends[flyer.next]);
            }
        }
    }
    // How many were under way at the end: a check that the figure is of
    // moving actors.
    int walking = 0, flying = 0;
    for (const Walker& walker : walkers)
        walking += walker.actor->isMoving() ? 1 : 0;
    for (const Flyer& flyer : flyers)
        flying += flyer.actor->velocity > 0.0f ? 1 : 0;
    state.counters["walking"] = walking;
    state.counters["flying"] = flying;
    state.counters["per_actor"] = benchmark::Counter(static_cast<double>(actorCount),
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
    gGameRules->usePathfinding = usePathfinding;
    if (ownsPathFinder)
        PathFinder::destroyPathFinder();
}
BENCHMARK(BM_ActorMovement)->Unit(benchmark::kMicrosecond);

} // namespace
