// A covenant valuing trade offers on the shipped pack: a six-item mixed
// offer (influence, gold, an item, a pact, a route, an agreement), and the
// longest diminishing-returns walk (a 1 % chunk, the rules' maximum
// influence against the comparison minimum).
#include <benchmark/benchmark.h>

#include "rules/CovenantDefinition.h"
#include "rules/GameRules.h"
#include "server/covenants/Covenant.h"
#include "server/game/Game.h"

#include "../tests/support/ServerTestWorld.h"
#include "../tests/support/TestPaths.h"

namespace {

// The shipped world with two computer-run covenants that have met.
bool makeCovenants(ServerTestWorld& world, Covenant*& own, Covenant*& other, benchmark::State& state)
{
    // On failure own and other keep the null their callers gave them, so a caller must return
    // before using either.
    if (!world.make(String(VOIDWAKE_SOURCE_DATA))) {
        state.SkipWithError("no world");
        return false;
    }
    Game& game = world.game();
    own = new Covenant;
    other = new Covenant;
    auto* third = new Covenant;
    // All three join the table before the relations and treaty are set, because those calls
    // address the other covenant by its covenantIndex.
    for (Covenant* covenant : {own, other, third})
        game.getCovenants().addCovenant(covenant);
    game.getCovenants().markWorldCovenants();
    own->setDefinition("RaceMeravin");
    other->setDefinition("RaceHraskeld");
    third->setDefinition("RaceOphiran");
    own->setStat(CovenantStatMoney, 5000);
    own->influence.add(WorldInfluence, 3000);
    // Only own's side is filled in: both benchmarks call the valuation on own, and other serves
    // just as the partner it is handed.
    own->setRelation(other->covenantIndex, 60.0f);
    own->setRelation(third->covenantIndex, 30.0f);
    own->setTreaty(other->covenantIndex, CovenantTreatyPeace);
    return true;
}

void BM_ValueSixItemOffer(benchmark::State& state)
{
    ServerTestWorld world;
    Covenant* own = nullptr;
    Covenant* other = nullptr;
    if (!makeCovenants(world, own, other, state))
        return;
    TradeOffer offer;
    // The first number of each entry is the side of the deal. Five items stand on side 1 and the
    // inventory item alone on side 0, so the offer runs both ways.
    offer.items.push_back({1, TradeInfluence, 800});
    offer.items.push_back({1, TradeGold, 1500});
    offer.items.push_back({0, TradeInventoryItem, TradeItem::pack(2, 0)});
    offer.items.push_back({1, TradeNonAggressionPact, 0});
    offer.items.push_back({1, TradeNewRoute, TradeRouteMedium});
    offer.items.push_back({1, TradeAgreement, TradeItem::pack(CovenantTreatyPeace, 2)});
    float gains = 0.0f, losses = 0.0f;
    for (auto _ : state) {
        // The offer is built once outside the loop, so an iteration times the valuation alone.
        // Both results go through DoNotOptimize to stop the compiler dropping the work.
        own->valueOffer(offer, other, 0, 0, gains, losses);
        benchmark::DoNotOptimize(gains);
        benchmark::DoNotOptimize(losses);
    }
    world.reset();
}
BENCHMARK(BM_ValueSixItemOffer);

void BM_WorstChunkedValue(benchmark::State& state)
{
    ServerTestWorld world;
    Covenant* own = nullptr;
    Covenant* other = nullptr;
    if (!makeCovenants(world, own, other, state))
        return;
    // The definition is rules data reached through a const pointer, not a copy owned by this
    // covenant. A change here therefore shows to whatever else reads the same definition, and the
    // old figure is saved first.
    auto* definition = const_cast<CovenantDefinition*>(own->definition);
    const float shipped = definition->genericValueChunkPercent;
    // The field holds a fraction despite its name: 0.01 is one percent.
    definition->genericValueChunkPercent = 0.01f;
    const long long minimum = definition->getMinComparisionInfluence(own->getLevel());
    const long long amount = gGameRules->maxInfluence;
    float value = 0.0f;
    for (auto _ : state) {
        value = own->chunkedValue(amount, 0, minimum, 1.0f, 1e9f);
        benchmark::DoNotOptimize(value);
    }
    state.counters["value"] = value;
    // Leaving the loop early with a return would skip this and leave the altered chunk in the
    // rules for later users.
    definition->genericValueChunkPercent = shipped;
    world.reset();
}
BENCHMARK(BM_WorstChunkedValue);

} // namespace
