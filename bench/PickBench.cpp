// Picking the entity under the mouse, as the client does once per frame: a
// full table of 4,000 entity mirrors (monsters, ground items and planets,
// each with a selection box) spread around the player in the top-down view,
// many of them under the point. The goal is under 0.5 ms per pick.
#include <benchmark/benchmark.h>

#include "BenchRun.h"

#include <memory>
#include <vector>

#include "../tests/support/RulesTestSystems.h"
#include "../tests/support/TestEngine.h"
#include "assets/Database.h"
#include "client/Client.h"
#include "client/entities/EntityClient.h"
#include "../tests/support/TestPaths.h"

namespace {

struct BenchEntity : EntityClient {
    void makePlanet() { lightType = LightTypePlanet; }
};

class BenchLink : public ClientGameLink, public EntityClientHost {
  public:
    BenchLink() : table(EntityClient::tableSize, nullptr) { setEntityClientHost(this); }
    ~BenchLink() override { setEntityClientHost(nullptr); }
    EntityClient* getEntity(int index) override
    {
        return index >= 0 && index < static_cast<int>(table.size()) ? table[static_cast<size_t>(index)]
                                                                    : nullptr;
    }
    int getPlayerEntityIndex() override { return 4050; }
    Position getPlayerPosition() override { return Position(0, Vector2(1000.0f, 1000.0f)); }
    Array<EntityClient*> table;
};

void BM_PickEntityAt(benchmark::State& state)
{
    TestEngine engine;
    if (!engine.start(TestSystem::Rules | TestSystem::UserVars, String(VOIDWAKE_SOURCE_DATA))) {
        state.SkipWithError("no engine");
        return;
    }
    DatabaseEntry* monster = gDatabase->findEntry("MonsterMothDrifter");
    DatabaseEntry* item = gDatabase->findEntry("WeaponDagger1");
    if (!monster || !item) {
        state.SkipWithError("no monster or item entry");
        return;
    }
    const int count = static_cast<int>(state.range(0));
    {
        BenchLink link;
        Client client;
        client.setGameLink(&link);
        client.gameStarted = true;
        std::vector<std::unique_ptr<BenchEntity>> entities;
        for (int i = 0; i < count; ++i) {
            entities.push_back(std::make_unique<BenchEntity>());
            BenchEntity& entity = *entities.back();
            if (i % 3 == 0) {
                entity.setDatabaseEntry(monster);
                entity.canAttack = true;
                entity.setMaxHealth(10);
                entity.setHealth(10);
            } else if (i % 3 == 1) {
                entity.setDatabaseEntry(item);
            } else {
                entity.makePlanet();
            }
            entity.setEntityNumber(i);
            // A 64 x 63 grid, 10 units apart, centred on the player.
            entity.setPosition(
                Position(0, Vector2(1000.0f + (i % 64 - 32) * 10.0f, 1000.0f + (i / 64 - 32) * 10.0f)));
            entity.stopFadeIn();
            entity.selectSize = Vector2(24.0f, 16.0f);
            link.table[static_cast<size_t>(i)] = &entity;
        }
        for (auto _ : state)
            benchmark::DoNotOptimize(client.pickEntityAt(330.0f, 250.0f, nullptr, true));
        state.SetItemsProcessed(state.iterations() * count);
    }
}
BENCHMARK(BM_PickEntityAt)
    ->Arg(4000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(benchrun::repetitions(5))
    ->ReportAggregatesOnly(true);

} // namespace
