// The computer-run covenants' turn on a galaxy founded from a fixed seed
// with the shipped races, every covenant having met every other (as after a
// long game, the heaviest diplomacy): one frame of think for every covenant
// with no periodic step due (goal under 0.5 ms), the frame in which every
// covenant's diplomacy step falls due (goal under 10 ms), and balancing a
// typical trade proposal with completeOffer (goal under 50 µs).
//
// Argument 0 founds as many covenants as the world allows (it draws each
// race once, so the shipped races cap it); argument 1 then fills the
// covenant table the way the world founds, races repeating, as splits fill
// it in a long game. "covenants" counts the standing computer-run ones.
#include <benchmark/benchmark.h>

#include "BenchRun.h"

#include <algorithm>

#include "core/RandomGenerator.h"
#include "platform/AdventureSettings.h"
#include "rules/CovenantDefinition.h"
#include "rules/GameRules.h"
#include "server/covenants/ActorCovenant.h"
#include "server/game/Game.h"
#include "shared/World.h"
#include "shared/items/InventoryBase.h"

#include "../tests/support/SpawnWorld.h"
#include "WorldBenchSupport.h"

namespace {

const float frameSeconds = 0.05f;
const uint32_t galaxySeed = 2026;
const int startingLevel = 20;
const int covenantDifficulty = 1;
const int warmUpFrames = 20;
// Far beyond any timed run: a timer restarted with it never falls due.
const float quietSeconds = 1.0e6f;

Array<ActorCovenant*> standingCovenants(Game& game)
{
    Array<ActorCovenant*> out;
    for (Covenant* covenant : game.getCovenants())
        if (auto* computerRun = dynamic_cast<ActorCovenant*>(covenant); computerRun && !computerRun->destroyed)
            out.push_back(computerRun);
    return out;
}

// Further covenants founded with the world's own steps, the starting races
// in turn, until the table is full.
void fillCovenantTable(Game& game)
{
    Array<const CovenantDefinition*> races;
    for (int i = 0; i < gGameRules->getNumCovenantDefinitions(); ++i) {
        const CovenantDefinition* definition = gGameRules->getCovenantDefinition(i);
        if (definition && definition->canStart && definition->minDifficultyLevel <= 0)
            races.push_back(definition);
    }
    if (races.empty())
        return;
    const int level = std::max(gWorld->getMinMonsterLevel(), startingLevel);
    for (size_t r = 0; game.getCovenants().size() < CovenantBase::MaxCovenants; ++r) {
        auto* covenant = new ActorCovenant;
        game.getCovenants().addCovenant(covenant);
        CovenantPlanets::setCovenantDefinition(*covenant, races[r % races.size()]);
        const Position home = game.getCovenantPlanets().chooseHomePosition(true, covenant);
        covenant->setupInWorld(level, covenantDifficulty, home, false, false);
        covenant->recalculateStats();
    }
    game.getCovenants().markWorldCovenants();
    for (ActorCovenant* covenant : standingCovenants(game))
        covenant->setStartingRelations();
}

// The shipped galaxy founded from the fixed seed, the covenants planning
// (as once a player has left the first level), every pair met, and a few
// untimed frames behind. False, with the benchmark skipped, on failure.
bool foundGalaxy(ServerTestWorld& world, SpawnSystem& spawns, bool fillTable, benchmark::State& state)
{
    if (!worldbench::makeSpawnWorld(world, spawns, state))
        return false;
    worldbench::neverEnd(*gGameRules);
    world.reset();
    setRandomSeed(0, galaxySeed);
    Game& game = world.game();
    AdventureSettings settings;
    settings.worldName = "World";
    settings.involvement = "Minimal";
    settings.numCovenants = std::min(CovenantBase::MaxCovenants, gGameRules->maxAiCovenants);
    settings.covenantStartingLevel = startingLevel;
    settings.covenantDifficulty = covenantDifficulty;
    settings.monsterStartingLevel = 1;
    if (!game.startAdventure(settings)) {
        spawnworld::unmake(world);
        state.SkipWithError("the galaxy was not founded");
        return false;
    }
    const size_t founded = standingCovenants(game).size();
    if (fillTable)
        fillCovenantTable(game);
    game.getCovenantRelations().covenantActivity = true;
    const Array<ActorCovenant*> covenants = standingCovenants(game);
    if (covenants.size() < 2) {
        spawnworld::unmake(world);
        state.SkipWithError("fewer than two covenants");
        return false;
    }
    for (size_t a = 0; a < covenants.size(); ++a)
        for (size_t b = a + 1; b < covenants.size(); ++b)
            game.getCovenantRelations().makeContact(covenants[a], covenants[b]);
    // The turns draw from a fixed stream whatever the founding drew.
    setRandomSeed(0, galaxySeed);
    for (int frame = 0; frame < warmUpFrames; ++frame)
        for (ActorCovenant* covenant : covenants)
            covenant->think(frameSeconds);
    state.counters["covenants"] = static_cast<double>(covenants.size());
    state.counters["world_founded"] = static_cast<double>(founded);
    return true;
}

// Every running timer of the turn, and every kept offer's repeat timer,
// pushed out of reach. A stopped one belongs to a step not under way (a
// battle adventure, a raid); the warm-up has started those of every turn.
void quietTimers(Game& game)
{
    for (ActorCovenant* covenant : standingCovenants(game)) {
        for (int i = 0; i < covenant->timers.getCount(); ++i)
            if (Timer* timer = covenant->timers.getTimer(i); timer->isActive())
                timer->start(quietSeconds);
        for (int i = 0; i < game.getCovenants().size(); ++i)
            if (OutstandingTrade* trade = covenant->getOutstandingTrade(i); trade && trade->timer.isActive())
                trade->timer.start(quietSeconds);
    }
}

int countDueTimers(Game& game)
{
    int due = 0;
    for (ActorCovenant* covenant : standingCovenants(game))
        for (int i = 0; i < covenant->timers.getCount(); ++i)
            due += covenant->timers.getTimer(i)->isDone() ? 1 : 0;
    return due;
}

// One frame of the world's covenant loop: each covenant in the table thinks.
void thinkFrame(Game& game)
{
    for (Covenant* covenant : game.getCovenants())
        if (covenant)
            covenant->think(frameSeconds);
}

const char* sizeLabel(int64_t fillTable)
{
    return fillTable ? "covenant table filled" : "as the world founds";
}

void BM_CovenantQuietFrame(benchmark::State& state)
{
    ServerTestWorld world;
    SpawnSystem spawns;
    if (!foundGalaxy(world, spawns, state.range(0) != 0, state))
        return;
    state.SetLabel(sizeLabel(state.range(0)));
    Game& game = world.game();
    quietTimers(game);
    for (auto _ : state)
        thinkFrame(game);
    // A step that fell due during the run would have restarted its timer.
    state.counters["timers_due_after"] = countDueTimers(game);
    spawnworld::unmake(world);
}
BENCHMARK(BM_CovenantQuietFrame)
    ->DenseRange(0, 1)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(benchrun::iterations(500))
    ->Repetitions(benchrun::repetitions(5))
    ->ReportAggregatesOnly(true);

// The treaties of every ordered pair (each pair twice), to count what a
// frame changed.
Array<int> treatyTable(const Array<ActorCovenant*>& covenants)
{
    Array<int> table;
    for (const ActorCovenant* a : covenants)
        for (const ActorCovenant* b : covenants)
            table.push_back(a->getTreaty(b->covenantIndex));
    return table;
}

// Each iteration is the next diplomacy step of the same galaxy: offers,
// treaties and raids of the earlier ones stand, as in play.
void BM_CovenantDiplomacyFrame(benchmark::State& state)
{
    ServerTestWorld world;
    SpawnSystem spawns;
    if (!foundGalaxy(world, spawns, state.range(0) != 0, state))
        return;
    state.SetLabel(sizeLabel(state.range(0)));
    Game& game = world.game();
    const Array<ActorCovenant*> covenants = standingCovenants(game);
    int64_t steps = 0;
    int64_t treatyChanges = 0;
    // The steps come a relation period apart in play; treaties age by it.
    const Timer& period = covenants[0]->relationChangeTimer;
    const float periodSeconds = (period.getMinTime() + period.getMaxTime()) / 2.0f;
    for (auto _ : state) {
        state.PauseTiming();
        game.getClock().getGameTime().addSeconds(periodSeconds);
        quietTimers(game);
        for (ActorCovenant* covenant : covenants)
            covenant->relationChangeTimer.start(0.0f);
        const Array<int> before = treatyTable(covenants);
        state.ResumeTiming();
        thinkFrame(game);
        state.PauseTiming();
        // The step restarts its timer with a period far below the quiet one.
        for (const ActorCovenant* covenant : covenants)
            steps += covenant->relationChangeTimer.getTimeLeft() < quietSeconds / 2 ? 1 : 0;
        const Array<int> after = treatyTable(covenants);
        for (size_t i = 0; i < before.size(); ++i)
            treatyChanges += before[i] != after[i] ? 1 : 0;
        state.ResumeTiming();
    }
    const double frames = static_cast<double>(std::max<int64_t>(1, state.iterations()));
    state.counters["diplomacy_steps_per_frame"] = static_cast<double>(steps) / frames;
    state.counters["treaty_changes_per_frame"] = static_cast<double>(treatyChanges) / frames;
    spawnworld::unmake(world);
}
BENCHMARK(BM_CovenantDiplomacyFrame)
    ->DenseRange(0, 1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(benchrun::iterations(20))
    ->Repetitions(benchrun::repetitions(5))
    ->ReportAggregatesOnly(true);

// The first filled stash slot; -1 for an empty stash.
int firstStashSlot(const ActorCovenant& covenant)
{
    if (!covenant.inventory)
        return -1;
    for (int slot = 0; slot < covenant.inventory->getInventorySize(InventoryGroupIndexStash); ++slot)
        if (covenant.getTradeableItem(InventoryGroupIndexStash, slot))
            return slot;
    return -1;
}

// A proposal of the first founded covenant to the second, a stash item and
// 1,000 influence going one way: argument 0 gives its own, so the other has
// the gap to fill; argument 1 asks for the other's, so it fills the gap from
// its own purse. A founded covenant holds no influence yet; both get 3,000,
// as after some play.
void BM_CompleteTypicalOffer(benchmark::State& state)
{
    ServerTestWorld world;
    SpawnSystem spawns;
    if (!foundGalaxy(world, spawns, false, state))
        return;
    const Array<ActorCovenant*> covenants = standingCovenants(world.game());
    ActorCovenant* own = covenants[0];
    ActorCovenant* other = covenants[1];
    const bool ownGoods = state.range(0) == 0;
    const int side = ownGoods ? 0 : 1;
    const int slot = firstStashSlot(ownGoods ? *own : *other);
    if (slot == -1) {
        spawnworld::unmake(world);
        state.SkipWithError("no stash item to offer");
        return;
    }
    state.SetLabel(ownGoods ? "the other pays" : "it pays");
    for (ActorCovenant* covenant : {own, other})
        covenant->influence.add(WorldInfluence, 3000);
    TradeOffer proposal;
    proposal.addItem(TradeInventoryItem, side, TradeItem::pack(InventoryGroupIndexStash, slot));
    proposal.addItem(TradeInfluence, side, 1000);
    int response = CovenantResponseNone;
    size_t items = 0;
    for (auto _ : state) {
        // The copy is two items against the valuation's searches.
        TradeOffer offer = proposal;
        response = own->completeOffer(other, nullptr, offer, 1.0f, false);
        items = offer.items.size();
        benchmark::DoNotOptimize(offer.items.data());
    }
    state.counters["offer_good"] = response == CovenantResponseOfferGood ? 1 : 0;
    state.counters["items_added"] = static_cast<double>(items - proposal.items.size());
    spawnworld::unmake(world);
}
BENCHMARK(BM_CompleteTypicalOffer)
    ->DenseRange(0, 1)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(benchrun::repetitions(5))
    ->ReportAggregatesOnly(true);

} // namespace
