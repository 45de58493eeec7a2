// Path finding speed. Grid searches on the 51 x 51 map in their worst
// cases, with the open list as a heap (argument 0) and as the plain list
// scan (argument 1): a serpentine maze that forces the longest way, a goal
// walled into a room so that every reachable cell is searched, and a mover
// of radius 1.5 cells crossing a cluttered field. The goal is under 1 ms for
// each. Then a route query across the shipped "World" at its standard size,
// cold (route cache emptied every time) and warm.
#include <benchmark/benchmark.h>

#include "core/RandomGenerator.h"

#include "../tests/shared/PathTestWorld.h"
#include "../tests/support/TestPaths.h"
#include "../tests/support/WorldSettings.h"

namespace {

enum class GridMap { Serpentine, WalledRoom, Clutter };

void paintMap(Level* level, GridMap kind)
{
    switch (kind) {
    case GridMap::Serpentine:
        // Walls two cells apart, open alternately at the top and bottom.
        for (int x = 2; x < CollisionMap::side; x += 3)
            for (int row = 0; row < CollisionMap::side; ++row)
                PathTestWorld::setCell(level, x, row, row != ((x / 3) % 2 == 0 ? CollisionMap::side - 1 : 0));
        break;
    case GridMap::WalledRoom:
        PathTestWorld::paint(level, 40, 44,
                             {"#######", "#     #", "#     #", "#     #", "#     #", "#     #", "#######"});
        break;
    case GridMap::Clutter: {
        // Single-cell pillars on one cell in twelve, the same every run.
        RandomGenerator random(77);
        for (int row = 0; row < CollisionMap::side; ++row)
            for (int column = 0; column < CollisionMap::side; ++column)
                PathTestWorld::setCell(level, column, row, random.next(0) % 12 == 0);
        PathTestWorld::setCell(level, 25, 25, false);
        break;
    }
    }
}

void BM_GridSearch(benchmark::State& state, GridMap kind)
{
    PathTestWorld world;
    if (!world.start()) {
        state.SkipWithError("no engine");
        return;
    }
    gPathFinder->setOpenList(state.range(0) == 0 ? PathFinder::OpenList::Heap : PathFinder::OpenList::Scan);
    Level* level = PathTestWorld::addOpenLevel();
    paintMap(level, kind);
    PathTestMover mover;
    mover.setRadius(kind == GridMap::Clutter ? 1.5f : 0.4f);
    mover.placeAt(PathTestWorld::cellPosition(level, 25, 25));
    const int goalColumn = kind == GridMap::Serpentine ? 49 : kind == GridMap::WalledRoom ? 43 : 50;
    const int goalRow = kind == GridMap::Serpentine ? 25 : kind == GridMap::WalledRoom ? 41 : 50;
    const Position goal = PathTestWorld::cellPosition(level, goalColumn, goalRow);
    Array<int> path;
    Position closest;
    bool found = false;
    for (auto _ : state) {
        found = gPathFinder->findPath(&mover, mover.getPosition(), goal, nullptr, PathTestWorld::moverFlags,
                                      &path, &closest);
        benchmark::DoNotOptimize(found);
    }
    state.counters["steps"] = gPathFinder->getSteps();
    state.counters["found"] = found ? 1 : 0;
    world.stop();
}

void BM_GridSerpentine(benchmark::State& state)
{
    BM_GridSearch(state, GridMap::Serpentine);
}
void BM_GridWalledRoom(benchmark::State& state)
{
    BM_GridSearch(state, GridMap::WalledRoom);
}
void BM_GridClutterWideMover(benchmark::State& state)
{
    BM_GridSearch(state, GridMap::Clutter);
}

BENCHMARK(BM_GridSerpentine)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GridWalledRoom)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GridClutterWideMover)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The shipped world at its standard size, with the level farthest in jumps
// from the town as the destination.
void BM_RouteQuery(benchmark::State& state, bool cold)
{
    TestEngine engine;
    if (!engine.start(TestSystem::World, String(VOIDWAKE_SOURCE_DATA))) {
        state.SkipWithError("no engine");
        return;
    }
    PathFinder::createPathFinder();
    if (!gWorld->create(worldsettings::of("World", 1u, "Standard"))) {
        state.SkipWithError("world generation failed");
        PathFinder::destroyPathFinder();
        return;
    }
    int farthest = 0;
    int farthestJumps = 0;
    for (int level = 0; level < gWorld->getNumLevels(); ++level) {
        const int jumps = gWorld->getJumpDistance(0, level);
        if (jumps < 100 && jumps > farthestJumps) {
            farthest = level;
            farthestJumps = jumps;
        }
    }
    gWorld->routeCache.clear();
    int jumps = 0;
    for (auto _ : state) {
        if (cold)
            gWorld->routeCache.clear();
        jumps = gWorld->getJumpDistance(0, farthest);
        benchmark::DoNotOptimize(jumps);
    }
    state.counters["levels"] = gWorld->getNumLevels();
    state.counters["jumps"] = jumps;
    PathFinder::destroyPathFinder();
    engine.stop();
}

void BM_RouteQueryCold(benchmark::State& state)
{
    BM_RouteQuery(state, true);
}
void BM_RouteQueryWarm(benchmark::State& state)
{
    BM_RouteQuery(state, false);
}

BENCHMARK(BM_RouteQueryCold)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RouteQueryWarm)->Unit(benchmark::kMicrosecond);

} // namespace
