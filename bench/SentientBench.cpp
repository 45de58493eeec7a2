// Sentient statistics and the idle frame, on the shipped pack.
//
//   BM_SentientRecalculatePlayer   recalculateStats of a fully equipped
//                                  player: shipped items with modifiers and
//                                  a set in every slot the class can use,
//                                  60 distinct shipped skills, six status
//                                  effects (tests/support/EquippedPlayer.h;
//                                  goal 100 us)
//   BM_SentientRecalculateMonster  recalculateStats of a plain shipped
//                                  monster (goal 20 us)
//   BM_SentientIdleThink           one think of 4,000 idle sentients that
//                                  recalculate nothing (goal under 5 ms)
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "assets/Database.h"
#include "rules/CharacterClass.h"
#include "rules/GameRules.h"
#include "rules/MonsterType.h"
#include "rules/SkillDefinition.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Inventory.h"
#include "server/creatures/Player.h"
#include "server/creatures/SkillList.h"
#include "server/game/Game.h"
#include "shared/items/ItemBase.h"

#include "../tests/support/EquippedPlayer.h"
#include "../tests/support/ServerTestWorld.h"

namespace {

// Three timings that share one pattern: each benchmark builds a fresh world through makeWorld,
// looks up and prepares its subject, and only then enters the timed loop. Nothing but
// recalculateStats or think runs inside the loops. If the world or some shipped data is absent,
// the run is marked with SkipWithError and the function returns before timing starts.
const float frameSeconds = 0.05f;
// The 5 ms goal spread over 4,000 sentients leaves 1.25 microseconds for each think.
const int idleCount = 4000;

// False means the run is already marked as skipped. SkipWithError does not leave the calling
// function, so the caller must return itself.
bool makeWorld(ServerTestWorld& world, benchmark::State& state)
{
    if (!world.make()) {
        state.SkipWithError("no world");
        return false;
    }
    return true;
}

void BM_SentientRecalculatePlayer(benchmark::State& state)
{
    ServerTestWorld world;
    if (!makeWorld(world, state))
        return;
    const equippedplayer::Made made = equippedplayer::make(world);
    // A null player means the setup failed; made.missing may be null as well, hence the fallback
    // text.
    if (!made.player) {
        state.SkipWithError(made.missing ? made.missing : "no room for the player");
        return;
    }
    for (auto _ : state)
        made.player->recalculateStats(false);
    // The counters describe the load behind the time; two runs compare fairly only when these
    // agree.
    state.counters["items"] = made.items;
    state.counters["modifiers"] = made.modifiers;
    state.counters["effects"] = static_cast<double>(made.player->getStatusEffectList().size());
    state.counters["skills"] = static_cast<double>(made.player->getSkillCount());
}
BENCHMARK(BM_SentientRecalculatePlayer)->Unit(benchmark::kMicrosecond);

void BM_SentientRecalculateMonster(benchmark::State& state)
{
    ServerTestWorld world;
    if (!makeWorld(world, state))
        return;
    MonsterType* type = gGameRules->findMonsterType("MonsterMothDrifter");
    if (!type) {
        state.SkipWithError("no shipped moth");
        return;
    }
    // Declared after the world, so it is destroyed first, while the world still exists.
    auto actor = std::make_unique<Actor>();
    actor->setMonsterType(type, 5, false);
    for (auto _ : state)
        actor->recalculateStats(false);
}
BENCHMARK(BM_SentientRecalculateMonster)->Unit(benchmark::kMicrosecond);

void BM_SentientIdleThink(benchmark::State& state)
{
    ServerTestWorld world;
    if (!makeWorld(world, state))
        return;
    const CharacterClass* cls = gGameRules->findCharacterClass("ClassMonster");
    if (!cls) {
        state.SkipWithError("no shipped monster class");
        return;
    }
    std::vector<std::unique_ptr<Sentient>> idle;
    for (int i = 0; i < idleCount; ++i) {
        idle.push_back(std::make_unique<Sentient>());
        idle.back()->setCharacterClass(cls->index, false);
        // Stats are worked out once here, after the class is set, so that this first calculation
        // stays out of the timed thinks.
        idle.back()->recalculateStats(true);
    }
    // One iteration is a think of the whole set, so the reported time is per 4,000 sentients.
    for (auto _ : state)
        for (const auto& sentient : idle)
            sentient->think(frameSeconds);
}
BENCHMARK(BM_SentientIdleThink)->Unit(benchmark::kMillisecond);

} // namespace
