// The entity mirrors' share of a client frame with the drawing-less render
// hooks: a full table of 4,000 mirrors of mixed kinds (ships with models,
// monsters, ground items, spinning planets, some with floating texts and
// damage) gliding between snapshots. The goals are 1 ms a frame for the
// frame update of every mirror and 2 ms for the draw pass (models and
// overlays).
#include <benchmark/benchmark.h>

#include "BenchRun.h"

#include <memory>
#include <vector>

#include "../tests/support/RulesTestSystems.h"
#include "../tests/support/ScopedValue.h"
#include "../tests/support/TestEngine.h"
#include "../tests/support/TestPaths.h"
#include "assets/Database.h"
#include "client/Client.h"
#include "client/entities/EntityClient.h"

namespace {

// Times a client's think and draw passes over a fixed crowd of entity mirrors, with no server
// running. MirrorWorld::make() starts the engine, builds the link, the client and the mirrors, and
// enters each mirror in the link's table, where look-ups by index find it. Each benchmark builds
// its own world before timing starts: one steps the mirrors directly, the other goes through the
// client's two draw calls.
struct BenchMirror : EntityClient {
    void makePlanet() { lightType = LightTypePlanet; }
};

// Answers for a running game. The table holds plain pointers and owns nothing; the mirrors belong
// to MirrorWorld. It is registered as the mirrors' host from construction to destruction, so two
// must not be alive together.
class MirrorLink : public ClientGameLink, public EntityClientHost {
  public:
    MirrorLink() : table(EntityClient::tableSize, nullptr) { setEntityClientHost(this); }
    ~MirrorLink() override { setEntityClientHost(nullptr); }
    EntityClient* getEntity(int index) override
    {
        return index >= 0 && index < static_cast<int>(table.size()) ? table[static_cast<size_t>(index)]
                                                                    : nullptr;
    }
    // Above the last mirror's 3999, so no mirror has the player's index.
    int getPlayerEntityIndex() override { return 4050; }
    Position getPlayerPosition() override { return Position(0, Vector2(1000.0f, 1000.0f)); }
    // Two frames of 0.05 s, matching BM_MirrorThink, which moves the targets every second frame.
    float getSnapshotInterval() override { return 0.1f; }
    Array<EntityClient*> table;
};

const int mirrorCount = 4000;

struct MirrorWorld {
    TestEngine engine;
    std::unique_ptr<MirrorLink> link;
    std::unique_ptr<Client> client;
    std::unique_ptr<ScopedValue<Client*>> current;
    std::vector<std::unique_ptr<BenchMirror>> mirrors;

    bool make()
    {
        if (!engine.start(TestSystem::Rules | TestSystem::Models | TestSystem::UserVars,
                          String(VOIDWAKE_SOURCE_DATA)))
            return false;
        DatabaseEntry* monster = gDatabase->findEntry("MonsterMothDrifter");
        DatabaseEntry* item = gDatabase->findEntry("WeaponDagger1");
        if (!monster || !item)
            return false;
        link = std::make_unique<MirrorLink>();
        client = std::make_unique<Client>();
        client->setGameLink(link.get());
        client->gameStarted = true;
        current = std::make_unique<ScopedValue<Client*>>(gClient, client.get());
        for (int i = 0; i < mirrorCount; ++i) {
            mirrors.push_back(std::make_unique<BenchMirror>());
            BenchMirror& mirror = *mirrors.back();
            mirror.setEntityNumber(i);
            // 64 to a row, 10 units apart, around the player: mirror 0 is at (680, 680), mirror
            // 3999 at (990, 1300).
            const Position at(0, Vector2(1000.0f + (i % 64 - 32) * 10.0f, 1000.0f + (i / 64 - 32) * 10.0f));
            mirror.setMoveTarget(at);
            // Starts the mirror on its grid place, so that the later target is a short glide and
            // not a long trip.
            mirror.snapToServerState();
            switch (i % 4) {
            case 0:
                mirror.setModel("Ship/ship.mdl");
                mirror.playAnimation("idle", 1, AnimationEndLoop, false, false);
                mirror.turnSpeed = 1.0f;
                mirror.maxShields = 10;
                break;
            case 1:
                mirror.setDatabaseEntry(monster);
                mirror.canAttack = true;
                break;
            case 2:
                mirror.setDatabaseEntry(item);
                break;
            default:
                mirror.makePlanet();
                mirror.isNpc = true;
                mirror.yawSpin = 5.0f;
                break;
            }
            mirror.setMaxHealth(10);
            // A multiple of 8 is also a multiple of 4, so only ships are hurt: 500 of the 1,000.
            mirror.setHealth(i % 8 == 0 ? 6 : 10);
            if (i % 16 == 0)
                mirror.addDamageEvent("12");
            // Each glides a little towards its next place.
            mirror.setMoveTarget(at + Vector2(1.0f, 0.5f));
            link->table[static_cast<size_t>(i)] = &mirror;
        }
        return true;
    }
    // The order matters: gClient is restored while the client still exists, the client goes before
    // the mirrors and link it works with, and the link, as host, outlives the mirrors. After a
    // failed make() the resets of unset pointers do nothing.
    ~MirrorWorld()
    {
        current.reset();
        client.reset();
        mirrors.clear();
        link.reset();
    }
};

void BM_MirrorThink(benchmark::State& state)
{
    MirrorWorld world;
    if (!world.make()) {
        state.SkipWithError("no engine or entries");
        return;
    }
    // Also picks the targets' direction: frame 2 shifts them by -1, frame 4 by +1, so they swing
    // to and fro and stay near the grid however many iterations run.
    int frame = 0;
    for (auto _ : state) {
        for (auto& mirror : world.mirrors)
            mirror->think(0.05f);
        // A snapshot every other frame moves every target on.
        if (++frame % 2 == 0)
            for (auto& mirror : world.mirrors)
                mirror->setMoveTarget(mirror->moveTarget + Vector2(frame % 4 == 0 ? 1.0f : -1.0f, 0.0f));
    }
    state.SetItemsProcessed(state.iterations() * mirrorCount);
}
BENCHMARK(BM_MirrorThink)->Unit(benchmark::kMillisecond)->MinTime(benchrun::minTime(1.0));

void BM_MirrorDraw(benchmark::State& state)
{
    MirrorWorld world;
    if (!world.make()) {
        state.SkipWithError("no engine or entries");
        return;
    }
    // No think runs between passes, so the mirrors stay where make() left them.
    for (auto _ : state) {
        world.client->drawEntities();
        world.client->drawEntityOverlays();
    }
    state.SetItemsProcessed(state.iterations() * mirrorCount);
}
BENCHMARK(BM_MirrorDraw)->Unit(benchmark::kMillisecond)->MinTime(benchrun::minTime(1.0));

} // namespace
