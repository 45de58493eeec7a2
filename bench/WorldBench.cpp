// World generation speed: a new game's galaxy from the shipped "World" at
// each shipped size, and the same world with about two and four times the
// systems of "Standard", to see how the time grows with the galaxy.
//
// The systems run on a copy of the shipped pack with one more database
// file: two extra size presets and a "BenchWorld" offering them; the
// shipped entries are untouched. Every iteration generates a new world (its
// secret levels included) from the next of a fixed set of seeds.
#include <benchmark/benchmark.h>

#include "core/RandomGenerator.h"
#include "shared/World.h"

#include "../tests/support/PackOverlay.h"
#include "../tests/support/TestPaths.h"
#include "../tests/support/WorldSettings.h"
#include "../tests/support/WorldTestSystems.h"

namespace {

const uint32_t seedCount = 20;

// Standard scaled up: more main-path rows and more levels per section, on a
// grid wide and tall enough to hold them.
const char* const syntheticEntries = R"(

WorldSizeBenchDouble
{
    Type                            Info
    Name                            BenchDouble
    Width                           15
    Height                          64
    SectionLevelDepth               12
    SectionMinLevelsMult            2
    NumSecretLevelsMult             2
    DepthMult                       1
    QuestTimeMult                   1
}

WorldSizeBenchQuadruple
{
    Type                            Info
    Name                            BenchQuadruple
    Width                           21
    Height                          128
    SectionLevelDepth               24
    SectionMinLevelsMult            4
    NumSecretLevelsMult             4
    DepthMult                       1
    QuestTimeMult                   1
}

BenchWorld
{
    Base                            World
    WorldSize                       WorldSizeBenchDouble
    WorldSize                       WorldSizeBenchQuadruple
}
)";

void generateWorld(benchmark::State& state, const char* worldName, const char* sizeName,
                   bool useSystemIndex = true)
{
    // The systems world generation reads, on the pack with the bench's sizes.
    TestEngine engine;
    const String pack = packWithDatabaseFile("worldbench", "BenchWorlds.gdb", "Info", syntheticEntries);
    if (pack.empty() || !engine.start(TestSystem::World | TestSystem::Random, pack)) {
        state.SkipWithError("no world systems on the bench pack");
        return;
    }
    setRandomSeed(0, 99);
    World& world = *gWorld;
    world.useSystemIndex = useSystemIndex;
    uint32_t seed = 0;
    double levels = 0.0;
    for (auto _ : state) {
        seed = seed % seedCount + 1;
        if (!world.create(worldsettings::of(worldName, seed, sizeName))) {
            state.SkipWithError("world generation failed");
            break;
        }
        if (world.usesStarLanes() && world.getComponentCount() != 1) {
            state.SkipWithError("star lanes left the galaxy split");
            break;
        }
        world.setSecretSeed(seed);
        levels += world.getNumLevels();
    }
    if (world.getWorldSizeName() != sizeName)
        state.SkipWithError("size preset not found");
    // Levels per world, secret levels included, averaged over the seeds.
    state.counters["levels"] = benchmark::Counter(levels, benchmark::Counter::kAvgIterations);
}

void BM_WorldGenerateSmall(benchmark::State& state) { generateWorld(state, "World", "Small"); }
void BM_WorldGenerateStandard(benchmark::State& state) { generateWorld(state, "World", "Standard"); }
void BM_WorldGenerateLarge(benchmark::State& state) { generateWorld(state, "World", "Large"); }
void BM_WorldGenerateDoubleStandard(benchmark::State& state)
{
    generateWorld(state, "BenchWorld", "BenchDouble");
}
void BM_WorldGenerateQuadrupleStandard(benchmark::State& state)
{
    generateWorld(state, "BenchWorld", "BenchQuadruple");
}
// The quadruple world with every nearest-system search a full scan, for
// comparison with the indexed one.
void BM_WorldGenerateQuadrupleStandardScan(benchmark::State& state)
{
    generateWorld(state, "BenchWorld", "BenchQuadruple", false);
}

BENCHMARK(BM_WorldGenerateSmall)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorldGenerateStandard)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorldGenerateLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorldGenerateDoubleStandard)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorldGenerateQuadrupleStandard)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorldGenerateQuadrupleStandardScan)->Unit(benchmark::kMillisecond);

} // namespace
