// The local player's frame among a full table of 4,000 entity mirrors: one
// think step with the hover pick under the mouse and a 40-step path being
// walked on the grid (goal under 0.5 ms), and the planning of a path
// again when a wall blocks the straight way (goal under 2 ms). Figures taken on a loaded machine are indicative only.
#include <benchmark/benchmark.h>

#include "BenchRun.h"

#include <memory>
#include <vector>

#include "../tests/shared/PathTestWorld.h"
#include "../tests/support/ScopedValue.h"
#include "client/Client.h"
#include "client/entities/EntityClient.h"
#include "client/player/PlayerClient.h"
#include "core/Direction.h"
#include "core/RandomGenerator.h"
#include "rules/StatNames.h"

namespace playerframebench {

const int mirrorCount = 4000;
const int ownIndex = mirrorCount - 1;
const int pathLength = 40;

class FrameLink : public ClientGameLink, public EntityClientHost {
  public:
    FrameLink() : table(EntityClient::tableSize, nullptr) { setEntityClientHost(this); }
    ~FrameLink() override { setEntityClientHost(nullptr); }
    EntityClient* getEntity(int index) override
    {
        return index >= 0 && index < static_cast<int>(table.size()) ? table[static_cast<size_t>(index)]
                                                                    : nullptr;
    }
    int getPlayerEntityIndex() override { return ownIndex; }
    Position getPlayerPosition() override { return playerPosition; }
    bool isRevealed(const Position&) override { return true; }
    Array<EntityClient*> table;
    Position playerPosition;
};

class FramePlayer : public PlayerClient {
  public:
    void getMousePoint(int& x, int& y) const override
    {
        x = 330;
        y = 250;
    }
};

// The world, the client with its table, the player on the path's start.
struct FrameWorld {
    bool start()
    {
        if (!world.start())
            return false;
        level = PathTestWorld::addOpenLevel();
        // Pillars on one cell in twelve, off the row the path runs on.
        RandomGenerator random(77);
        for (int row = 0; row < CollisionMap::side; ++row)
            for (int column = 0; column < CollisionMap::side; ++column)
                PathTestWorld::setCell(level, column, row, row != 25 && random.next(0) % 12 == 0);
        from = PathTestWorld::cellPosition(level, 5, 25);
        goal = PathTestWorld::cellPosition(level, 5 + pathLength, 25);
        link.playerPosition = from;
        client.setGameLink(&link);
        client.gameStarted = true;
        for (int i = 0; i < mirrorCount; ++i) {
            mirrors.push_back(std::make_unique<EntityClient>());
            EntityClient& mirror = *mirrors.back();
            mirror.setEntityNumber(i);
            // A 64 x 63 grid two cells apart around the path.
            Position at = from;
            at += Vector2(static_cast<float>(i % 64 - 12) * 2.0f, static_cast<float>(i / 64 - 32) * 2.0f);
            mirror.setPosition(at);
            mirror.setPreviousPosition(at);
            mirror.selectSize = Vector2(24.0f, 16.0f);
            mirror.stopFadeIn();
            mirror.setMaxHealth(10);
            mirror.setHealth(10);
            link.table[static_cast<size_t>(i)] = &mirror;
        }
        mirrors.back()->setPosition(from);
        player = std::make_unique<FramePlayer>();
        player->stats.set(StatMovement, 10);
        player->setEntityIndex(ownIndex);
        return player->getWorldEntity() != nullptr;
    }
    // Back at the start with the whole path ahead, already planned.
    void rearm()
    {
        player->warpTo(from);
        player->moveTo(goal);
        player->pathPlan.pathDirty = false;
        player->pathPlan.pathSteps = PlayerPathSteps();
        player->pathPlan.pathSteps.count = pathLength;
        player->pathPlan.pathSteps.directions.assign(pathLength, East);
    }

    PathTestWorld world;
    Level* level = nullptr;
    Position from;
    Position goal;
    FrameLink link;
    Client client;
    std::vector<std::unique_ptr<EntityClient>> mirrors;
    std::unique_ptr<FramePlayer> player;
};

void BM_PlayerThinkStep(benchmark::State& state)
{
    auto frame = std::make_unique<FrameWorld>();
    if (!frame->start()) {
        state.SkipWithError("no world");
        return;
    }
    ScopedValue<Client*> client(gClient, &frame->client);
    frame->rearm();
    for (auto _ : state) {
        if (!frame->player->pathPlan.moving)
            frame->rearm();
        frame->player->think(0.05f);
        frame->link.playerPosition = frame->player->getPosition();
    }
    state.SetItemsProcessed(state.iterations() * mirrorCount);
    frame->player.reset();
}
BENCHMARK(BM_PlayerThinkStep)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(benchrun::minTime(0.5))
    ->Repetitions(benchrun::repetitions(3))
    ->ReportAggregatesOnly(true);

void BM_PlayerReplanBlockedPath(benchmark::State& state)
{
    auto frame = std::make_unique<FrameWorld>();
    if (!frame->start()) {
        state.SkipWithError("no world");
        return;
    }
    // From the middle of the search grid toward a goal 20 cells east, with
    // a wall across the straight way: the plan goes around it, some 40
    // steps.
    for (int row = 8; row <= 42; ++row)
        PathTestWorld::setCell(frame->level, 35, row, true);
    const Position from = PathTestWorld::cellPosition(frame->level, 25, 25);
    const Position goal = PathTestWorld::cellPosition(frame->level, 45, 25);
    ScopedValue<Client*> client(gClient, &frame->client);
    frame->player->warpTo(from);
    for (auto _ : state) {
        frame->player->moveTo(goal);
        frame->player->computePath(from);
        benchmark::DoNotOptimize(frame->player->pathPlan.pathSteps.count);
    }
    if (frame->player->pathPlan.pathSteps.count <= 20)
        state.SkipWithError("no way around the wall");
    frame->player.reset();
}
BENCHMARK(BM_PlayerReplanBlockedPath)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(benchrun::minTime(0.5))
    ->Repetitions(benchrun::repetitions(3))
    ->ReportAggregatesOnly(true);

} // namespace playerframebench
