// The player's own state record on the shipped pack, for a player whose
// every equipment slot holds an item.
//
//   BM_PlayerStateFull            the whole record in bit mode; counter
//                                 "bytes" is its size
//   BM_PlayerStateUnchangedDelta  the record of an unchanged player as a
//                                 delta against its last one; counter
//                                 "bytes" (goal under 16; a client's budget
//                                 is 10,000 B/s)
#include <benchmark/benchmark.h>

#include <memory>

#include "assets/Database.h"
#include "core/PackedData.h"
#include "server/creatures/Inventory.h"
#include "server/creatures/Player.h"
#include "server/game/SpawnSystem.h"
#include "shared/items/ItemBase.h"

#include "../tests/support/ServerTestWorld.h"

namespace {

const char* const equipment[] = {"WeaponSword30", "ArmorPlateChest30", "ArmorPlateHead8", "Shield30",
                                 "Cape20",        "ComponentHeavy25",  "ComponentMedium5"};

// A player in the world with every equipment slot and the first bag full.
TestPlayer* equippedPlayer(ServerTestWorld& world)
{
    TestPlayer* player = world.addPlayer(Position(1, Vector2(100.0f, 100.0f)), 30);
    if (!player)
        return nullptr;
    player->setEntityName("Bencher");
    Inventory* inventory = player->getInventory();
    const int count = sizeof(equipment) / sizeof(equipment[0]);
    for (int group : {int(InventoryGroupIndexEquipment), int(InventoryGroupIndexBag1)})
        for (int slot = 0; slot < inventory->getInventorySize(group); ++slot)
            if (ItemBase* item = SpawnSystem::newItem(gDatabase->findEntry(equipment[slot % count])))
                inventory->setItem(group, slot, item, false, true);
    player->recalculateStats(true);
    return player;
}

void BM_PlayerStateFull(benchmark::State& state)
{
    ServerTestWorld world;
    TestPlayer* player = world.make() ? equippedPlayer(world) : nullptr;
    if (!player) {
        state.SkipWithError("no world");
        return;
    }
    int bytes = 0;
    for (auto _ : state) {
        PackedData data;
        data.bitMode = true;
        player->writeState(data);
        bytes = data.getSize();
        benchmark::DoNotOptimize(data.getData());
    }
    state.counters["bytes"] = bytes;
}
BENCHMARK(BM_PlayerStateFull);

void BM_PlayerStateUnchangedDelta(benchmark::State& state)
{
    ServerTestWorld world;
    TestPlayer* player = world.make() ? equippedPlayer(world) : nullptr;
    if (!player) {
        state.SkipWithError("no world");
        return;
    }
    PackedData baseline;
    baseline.bitMode = true;
    baseline.beginDeltaWrite(nullptr, true);
    player->writeState(baseline);
    baseline.endDeltaWrite(true);
    int bytes = 0;
    for (auto _ : state) {
        PackedData delta;
        delta.bitMode = true;
        delta.beginDeltaWrite(baseline.deltaObject, true);
        player->writeState(delta);
        delta.endDeltaWrite(true);
        bytes = delta.getSize();
        benchmark::DoNotOptimize(delta.getData());
    }
    state.counters["bytes"] = bytes;
}
BENCHMARK(BM_PlayerStateUnchangedDelta);

} // namespace
