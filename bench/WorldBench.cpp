// World generation speed: a new game's galaxy from the shipped "World" at
// each shipped size, and the same world with about two and four times the
// systems of "Standard", to see how the time grows with the galaxy.
//
// The shipped pack is copied to /tmp/voidwake_world_bench with two extra
// size presets and a "BenchWorld" offering them appended to Worlds.gdb; the
// shipped entries are untouched. Every iteration generates a new world (its
// secret levels included) from the next of a fixed set of seeds.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "assets/Database.h"
#include "assets/DatabaseEntryAccess.h"
#include "assets/NameGeneratorSystem.h"
#include "core/CommandSystem.h"
#include "core/FileSystem.h"
#include "core/PlatformSystem.h"
#include "core/RandomGenerator.h"
#include "core/UserVarSystem.h"
#include "platform/posix/PosixFileSystem.h"
#include "platform/posix/PosixPlatformSystem.h"
#include "rules/GameRules.h"
#include "shared/World.h"
#include "../tests/support/TestPaths.h"

namespace {

const char* const benchRoot = "/tmp/voidwake_world_bench";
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

// The services world generation reads, started once for the whole run.
bool startServices()
{
    static const bool started = [] {
        namespace fs = std::filesystem;
        std::error_code error;
        fs::remove_all(benchRoot, error);
        const fs::path data = fs::path(benchRoot) / "data";
        fs::create_directories(data, error);
        fs::copy(VOIDWAKE_SOURCE_DATA, data, fs::copy_options::recursive, error);
        if (error)
            return false;
        std::ofstream(data / "Database" / "Worlds.gdb", std::ios::app) << syntheticEntries;

        setenv("VOIDWAKE_DATA", data.c_str(), 1);
        setenv("VOIDWAKE_USER", (fs::path(benchRoot) / "user").c_str(), 1);
        setPlatformSystem(new PosixPlatformSystem);
        UserVarSystemBase::setInstance(new UserVarSystemBase);
        createCommandSystem();
        setFileSystem(new PosixFileSystem);
        createDatabase();
        gDatabase->load();
        setDatabaseEntryAccess(new TextDatabaseEntryAccess);
        GameRules::create();
        createNameGeneratorSystem();
        setRandomSeed(0, 99);
        return true;
    }();
    return started;
}

void generateWorld(benchmark::State& state, const char* worldName, const char* sizeName,
                   bool useSystemIndex = true)
{
    if (!startServices()) {
        state.SkipWithError("could not copy the shipped pack");
        return;
    }
    World world;
    world.useSystemIndex = useSystemIndex;
    gLevelWorldLink = &world;
    uint32_t seed = 0;
    double levels = 0.0;
    for (auto _ : state) {
        seed = seed % seedCount + 1;
        world.setSeed(seed);
        world.worldSizeEntryId = -1; // select by name every time
        if (!world.create(worldName, 0, 0, sizeName, 0)) {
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
    gLevelWorldLink = nullptr;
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
