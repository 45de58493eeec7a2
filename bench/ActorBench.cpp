// Actor thinking on an open level of the shipped world, 1,000 shipped
// monsters (drifting moths) at the server's 50 ms frame. Each "per_actor"
// counter is the time per actor.
//
//   BM_ActorEnemyScan       one enemy scan among the 1,000 (goal 50 us)
//   BM_ActorInactiveUpdate  the think step of a sleeping actor (goal 0.5 us)
//   BM_ActorActiveUpdate    the whole think step of an awake moth running
//                           its shipped behaviour stack (Retreat, Approach,
//                           Melee, AvoidLeader, FollowLeader, ReturnHome,
//                           UseObject, Idle, Sleep) as the game runs it
//                           (goal 5 us): senses with the enemy scan and the
//                           followers' recruiting, the hate list, the choice
//                           of behaviour and its think, the path planning
//                           the behaviours ask for, walking the planned grid
//                           steps, facing, visibility and morale. The moths
//                           gather in swarms round their leaders and roam
//                           their patrol range; a player beyond their
//                           aggression range keeps the senses at work without
//                           a hunt. The swarms form in untimed frames first.
#include <benchmark/benchmark.h>

#include <vector>

#include "rules/GameRules.h"
#include "rules/MonsterType.h"
#include "server/creatures/Actor.h"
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
// Frames before the timing: long enough for every swarm to form.
const int warmUpFrames = 100;

struct Herd {
    ServerTestWorld world;
    OpenFloor floor;
    std::vector<Actor*> actors;
    bool ownsPathFinder = false;

    bool make(benchmark::State& state)
    {
        if (!world.make(String(VOIDWAKE_SOURCE_DATA)) || !floor.make()) {
            state.SkipWithError("no world");
            return false;
        }
        ownsPathFinder = gPathFinder == nullptr;
        if (ownsPathFinder)
            PathFinder::createPathFinder();
        gGame->getClock().setLastTimeStep(frameSeconds);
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
            if (entityTable()->addEntity(actor) == -1) {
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
    herd.world.addPlayer(herd.spot(gGameRules->levelWidth - 2.0f * g, gGameRules->levelHeight - 2.0f * g));
    for (Actor* actor : herd.actors)
        actor->sleepAllowed = false;
    // The world's timed events arrive between the frames, as in the game.
    auto frame = [&herd] {
        for (Actor* actor : herd.actors)
            actor->think(frameSeconds);
    };
    for (int i = 0; i < warmUpFrames; ++i) {
        gGame->getTimedEvents().updateEvents(frameSeconds);
        frame();
    }
    for (auto _ : state) {
        state.PauseTiming();
        gGame->getTimedEvents().updateEvents(frameSeconds);
        state.ResumeTiming();
        frame();
    }
    int followers = 0;
    for (const Actor* actor : herd.actors)
        if (actor->getLeader(false))
            ++followers;
    state.counters["followers"] = followers;
    state.counters["per_actor"] =
        benchmark::Counter(static_cast<double>(actorCount),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ActorActiveUpdate)->Unit(benchmark::kMicrosecond);

} // namespace
