// The client game's intake of one snapshot, as the connection drives it:
// the game part and each entity record read against the client's kept
// records (keepGameState, keepEntityRecord: each record is read once to be
// checked and kept aside), then applySnapshot, which reads every kept
// record again into its mirror. The server's records come from the shipped
// world with its levels populated; every record changes between two
// snapshots (the entities step back and forth), and the snapshots are
// written before the timing starts.
//
// BM_SnapshotIntake/<entities>/<covenants>/<quests>:
//   4000/0/0  the full table: every slot a mirror, of every kind the world
//             holds (a record per kind cycles over the world's entities);
//   200/32/100 a typical snapshot.
// Goals: typical under 1 ms, full under 10 ms. Counters: the share of the
// time in applySnapshot (the second read) and the kinds present.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <set>
#include <vector>

#include "client/game/GameClient.h"
#include "core/PackedDataObject.h"
#include "net/ProtocolBaselines.h"
#include "server/covenants/Covenant.h"
#include "server/entities/Chest.h"
#include "server/entities/Door.h"
#include "server/entities/Entity.h"
#include "server/entities/Gate.h"
#include "server/entities/ItemGround.h"
#include "server/entities/Projectile.h"
#include "server/entities/Torch.h"
#include "server/entities/TrapGround.h"
#include "server/game/SpawnSystem.h"
#include "server/quests/Quest.h"
#include "shared/World.h"
#include "shared/quests/QuestRecord.h"

#include "../tests/support/AllocationCounter.h"
#include "../tests/support/SpawnWorld.h"
#include "BenchRun.h"
#include "WorldBenchSupport.h"
#include "app/Hooks.h"

namespace snapshot_intake_bench {

// One end's kept records by (type, index): one slot each, no search. A
// record not kept yet is read against the end's shared baseline of its type.
class SlotStore : public BaselineStore {
  public:
    static const int slotsPerType = 4100;
    explicit SlotStore(GameBase& shared) : shared(shared) {}
    ~SlotStore() override
    {
        for (PackedDataObject*& object : slots)
            PackedDataObject::releaseToPool(object);
    }
    PackedDataObject* getBaseline(int type, int index) override
    {
        PackedDataObject* kept = slots[slot(type, index)];
        return kept ? kept : shared.getBaseline(type);
    }
    void storeBaseline(PackedDataObject* object, int type, int index) override
    {
        if (!object)
            return;
        PackedDataObject*& kept = slots[slot(type, index)];
        PackedDataObject::releaseToPool(kept);
        kept = object;
    }

  private:
    // Index -1 (the game state) takes the type's last slot.
    static size_t slot(int type, int index)
    {
        return static_cast<size_t>(type) * slotsPerType + static_cast<size_t>(index < 0 ? slotsPerType - 1 : index);
    }
    GameBase& shared;
    std::vector<PackedDataObject*> slots = std::vector<PackedDataObject*>(17 * slotsPerType, nullptr);
};

const int gameStateType = 3;
const int endOfEntities = -1;

struct Record {
    int number;
    Entity* entity;
};

// One snapshot as the server writes it against its kept records.
PackedData writeSnapshot(SlotStore& server, const std::vector<Record>& records)
{
    PackedData data;
    data.bitMode = true;
    writeObjectRecord(data, server, gameStateType, -1, [&] { gGame->getWorldStateRecord().writeWorldState(nullptr, data); });
    for (const Record& record : records) {
        const int kind = record.entity->getNetworkObjectType();
        writeEntityRecord(data, server, record.number, kind, [&] {
            record.entity->writeSnapshot(data, false, nullptr);
            record.entity->writeUpdateData(data, nullptr);
        });
    }
    data.writeInt(endOfEntities, 13);
    return data;
}

// The connection's reads and the client game's take-in; false when a
// record is refused. secondRead gets the time of applySnapshot.
bool takeIn(GameClient& game, SlotStore& client, PackedData& data, double& secondRead)
{
    data.resetPosition();
    PendingBaselines pending;
    bool good = true;
    readObjectRecord(data, client, pending, gameStateType, -1, [&] { good = game.keepGameState(data); });
    while (good) {
        const int number = data.readInt(13);
        if (number == endOfEntities)
            break;
        const int kind = static_cast<int>(data.readUnsigned(4));
        readObjectRecord(data, client, pending, kind, number,
                         [&] { good = game.keepEntityRecord(data, number, kind); });
    }
    if (!good || data.hasFailed()) {
        game.discardSnapshot();
        return false;
    }
    pending.keep(client);
    const auto start = std::chrono::steady_clock::now();
    game.applySnapshot(Array<int>());
    secondRead = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return true;
}

void BM_SnapshotIntake(benchmark::State& state)
{
    const int entityCount = static_cast<int>(state.range(0));
    const int covenantCount = static_cast<int>(state.range(1));
    const int questCount = static_cast<int>(state.range(2));

    ServerTestWorld world;
    SpawnSystem spawns;
    if (!worldbench::makeSpawnWorld(world, spawns, state))
        return;
    worldbench::neverEnd(*gGameRules);
    // As at the server's start: before any covenant or quest exists.
    world.game().getBaselines().createBaselines();
    // Every level filled until the table holds enough to cycle over.
    for (int level = 0;
         level < gWorld->getNumLevels() && world.game().getEntityTable().countEntities() < entityCount;
         ++level) {
        Level* laidOut = gWorld->getLevel(level);
        if (!laidOut)
            continue;
        spawnworld::prepareLevel(*laidOut);
        if (!laidOut->isLaidOut())
            continue;
        for (int block = 0; block < gGameRules->blocksPerLevel; ++block)
            spawns.populateBlock(level, block, false, false);
    }
    // Monsters among them, and one of each other kind the world may send.
    MonsterType* monster = gGameRules->findMonsterType("MonsterMothDrifter");
    const Position centre = gGame->getWorldServices().getStartPosition();
    for (int i = 0; monster && i < 40; ++i)
        spawns.spawnMonsterOfType(centre + Vector2(12.0f * static_cast<float>(i % 8), 12.0f * static_cast<float>(i / 8)),
                                  monster, 1, 0, 0);
    std::vector<std::unique_ptr<Entity>> kinds;
    kinds.push_back(std::make_unique<Chest>());
    kinds.push_back(std::make_unique<Gate>());
    kinds.push_back(std::make_unique<ItemGround>());
    kinds.push_back(std::make_unique<Projectile>());
    kinds.push_back(std::make_unique<Door>());
    kinds.push_back(std::make_unique<Torch>());
    kinds.push_back(std::make_unique<TrapGround>());
    std::vector<Entity*> sources;
    for (auto& made : kinds) {
        made->setPosition(centre);
        sources.push_back(made.get());
    }
    for (int number = 0; number < MaxGameEntities; ++number)
        if (Entity* entity = world.game().getEntityTable().getEntity(number))
            sources.push_back(entity);
    std::set<int> kindsPresent;
    for (Entity* entity : sources)
        kindsPresent.insert(entity->getNetworkObjectType());
    if (sources.empty()) {
        state.SkipWithError("an empty world");
        spawnworld::unmake(world);
        return;
    }
    for (int i = 0; i < covenantCount; ++i)
        world.addCovenant<Covenant>();
    std::vector<std::unique_ptr<Quest>> quests;
    DatabaseEntry* questEntry = gDatabase->findEntry(QuestRecord::baselineDefinition, String(), DbTypeQuest);
    for (int i = 0; questEntry && i < questCount; ++i) {
        quests.push_back(std::make_unique<Quest>());
        quests.back()->QuestBase::start(5, 100u + static_cast<uint32_t>(i), questEntry, Time(), 0, nullptr);
        world.game().getQuestBoard().quests.push_back(quests.back().get());
    }

    // Slot numbers 0.. each take a world entity in turn.
    std::vector<Record> records;
    for (int number = 0; number < entityCount; ++number)
        records.push_back({number, sources[static_cast<size_t>(number) % sources.size()]});
    auto stepAll = [&](float dx) {
        for (Entity* entity : sources)
            entity->setPosition(entity->getPosition() + Vector2(dx, 0.0f));
        world.game().getClock().getGameTime().addSeconds(0.05f);
    };
    SlotStore server(*gGame);
    PackedData first = writeSnapshot(server, records);
    stepAll(1.0f);
    PackedData there = writeSnapshot(server, records);
    stepAll(-1.0f);
    PackedData back = writeSnapshot(server, records);

    auto game = std::make_unique<GameClient>();
    installGameClientHooks(*game);
    // The join answer's baselines, as the server keeps them.
    PackedData joinBaselines;
    joinBaselines.bitMode = true;
    gGame->getBaselines().writeBaselines(joinBaselines);
    joinBaselines.resetPosition();
    SlotStore client(*game);
    if (!game->readBaselines(joinBaselines)) {
        const std::vector<String> lines = world.log().texts();
        const String why = "the baselines were refused: " + (lines.empty() ? String() : lines.back());
        state.SkipWithError(why.c_str());
        removeGameClientHooks(*game);
        game.reset();
        world.game().getQuestBoard().quests.clear();
        kinds.clear();
        spawnworld::unmake(world);
        return;
    }
    double secondRead = 0.0;
    bool good = takeIn(*game, client, first, secondRead) && takeIn(*game, client, there, secondRead);
    double secondReadTotal = 0.0;
    String refusal;
    int64_t snapshots = 0;
    std::vector<EntityClient*> mirrors;
    for (int number = 0; number < entityCount; ++number)
        mirrors.push_back(game->getEntity(number));
    uint64_t allocations = 0;
    int64_t remade = 0;
    for (auto _ : state) {
        // Alternating, so that each is read against the other's records.
        PackedData& next = snapshots % 2 == 0 ? back : there;
        AllocationCounter counter;
        if (!good || !takeIn(*game, client, next, secondRead)) {
            // The client's reason, for the report.
            const std::vector<String> lines = world.log().texts();
            refusal = "a record was refused: " + (lines.empty() ? String() : lines.back());
            state.SkipWithError(refusal.c_str());
            break;
        }
        allocations += counter.allocations();
        secondReadTotal += secondRead;
        ++snapshots;
        for (int number = 0; number < entityCount; ++number)
            remade += game->getEntity(number) != mirrors[static_cast<size_t>(number)] ? 1 : 0;
    }
    if (snapshots > 0) {
        const double perSnapshot = secondReadTotal / static_cast<double>(snapshots);
        state.counters["apply_ms"] = perSnapshot * 1000.0;
        state.counters["allocs"] = static_cast<double>(allocations) / static_cast<double>(snapshots);
        state.counters["remade"] = static_cast<double>(remade) / static_cast<double>(snapshots);
        state.counters["kinds"] = static_cast<double>(kindsPresent.size());
        state.counters["world_entities"] = static_cast<double>(sources.size());
        state.counters["bytes"] = static_cast<double>(there.getSize());
    }
    removeGameClientHooks(*game);
    game.reset();
    world.game().getQuestBoard().quests.clear();
    kinds.clear();
    spawnworld::unmake(world);
}

BENCHMARK(BM_SnapshotIntake)
    ->Args({4000, 0, 0})
    ->Args({200, 32, 100})
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(benchrun::minTime(0.5));

} // namespace snapshot_intake_bench
