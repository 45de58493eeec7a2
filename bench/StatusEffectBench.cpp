// Status effects on the server, on the shipped pack.
//
//   BM_StatusEffectFrame   one frame of effect updates for 4,000 creatures
//                          that carry three ticking effects each: a heal,
//                          a power gain and a burn (goal under 2 ms)
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "rules/CharacterClass.h"
#include "rules/GameRules.h"
#include "server/creatures/Sentient.h"
#include "server/creatures/StatusEffect.h"

#include "../tests/support/PackOverlay.h"
#include "../tests/support/ServerTestWorld.h"

namespace {

const float frameSeconds = 0.05f;
const int creatureCount = 4000;

const char* const benchEffects = R"(
BenchTickMend
{
    Base            StatusEffectDefaults
    Forever         1
    TickTime        0.5
    HealthChange    2
}
BenchTickPower
{
    Base            StatusEffectDefaults
    Forever         1
    TickTime        1
    RandomizeTickTime 0.2
    PowerChange     1
}
BenchTickBurn
{
    Base            StatusEffectDefaults
    Forever         1
    TickTime        1
    DamageType      Fire
    HealthChange    -1
}
)";

void BM_StatusEffectFrame(benchmark::State& state)
{
    ServerTestWorld world;
    const String pack = packWithDatabaseFile("effectbench", "EffectBench.gdb", "StatusEffect", benchEffects);
    if (pack.empty() || !world.make(pack)) {
        state.SkipWithError("no world");
        return;
    }
    const CharacterClass* cls = gGameRules->findCharacterClass("ClassMonster");
    if (!cls) {
        state.SkipWithError("no shipped monster class");
        return;
    }
    std::vector<std::unique_ptr<Sentient>> creatures;
    for (int i = 0; i < creatureCount; ++i) {
        auto sentient = std::make_unique<Sentient>();
        sentient->setCharacterClass(cls->index, false);
        sentient->recalculateStats(true);
        for (const char* name : {"BenchTickMend", "BenchTickPower", "BenchTickBurn"})
            sentient->addStatusEffectByName(name, sentient.get(), 1, false);
        // Spread the ticks over the frames, as effects added at different
        // times are.
        for (int frame = 0; frame < i % 20; ++frame)
            sentient->updateStatusEffects(frameSeconds);
        creatures.push_back(std::move(sentient));
    }
    for (auto _ : state)
        for (const auto& sentient : creatures)
            sentient->updateStatusEffects(frameSeconds);
    size_t effects = 0;
    for (const auto& sentient : creatures)
        effects += sentient->getStatusEffectList().size();
    state.counters["effects"] = static_cast<double>(effects);
}
BENCHMARK(BM_StatusEffectFrame)->Unit(benchmark::kMillisecond);

} // namespace
