// The texture build a start of the game runs: every shipped ".tga" image
// compressed into an empty texture cache (compressionQualityLevel 1, the
// default), and a second start that finds every compressed file up to date
// and only lists the folders and compares their times. The quick run of the
// tests builds a four-image copy of the pack instead of the whole of it.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "BenchRun.h"
#include "core/FileSystem.h"
#include "render/TextureBuilder.h"
#include "support/TestEngine.h"
#include "support/TestPaths.h"

namespace texturebuildbench {

namespace fs = std::filesystem;

// The pack the build reads: the shipped data, or a few of its images.
String packFolder(TestEngine& engine)
{
    if (!benchrun::quick())
        return VOIDWAKE_SOURCE_DATA;
    const fs::path pack = fs::path(engine.root().c_str()) / "pack";
    int copied = 0;
    for (const auto& entry : fs::recursive_directory_iterator(VOIDWAKE_SOURCE_DATA)) {
        if (copied == 4)
            break;
        if (entry.is_regular_file() && entry.path().extension() == ".tga" && entry.file_size() < 100000) {
            const fs::path target = pack / fs::relative(entry.path(), VOIDWAKE_SOURCE_DATA);
            fs::create_directories(target.parent_path());
            fs::copy_file(entry.path(), target);
            ++copied;
        }
    }
    return pack.string().c_str();
}

void BM_TextureBuild(benchmark::State& state)
{
    const bool secondStart = state.range(0) != 0;
    TestEngine engine;
    const String pack = packFolder(engine);
    if (!engine.start(TestSystem::FileSystem | TestSystem::Log | TestSystem::UserVars, pack)) {
        state.SkipWithError("no file system");
        return;
    }
    const String cache = engine.root() + "/TextureCache";
    gFileSystem->setDirectory(DirAssetWritable, cache);
    TextureBuilder builder;
    builder.bindUserVars();
    if (secondStart)
        builder.buildTextures(true);
    int files = 0;
    for (auto _ : state) {
        if (!secondStart) {
            state.PauseTiming();
            fs::remove_all(cache.c_str());
            state.ResumeTiming();
        }
        builder.buildTextures(true);
    }
    for (const auto& entry : fs::recursive_directory_iterator(cache.c_str()))
        files += entry.is_regular_file() ? 1 : 0;
    if (files == 0)
        state.SkipWithError("nothing was built");
    state.counters["files"] = double(files);
}

BENCHMARK(BM_TextureBuild)
    ->ArgName("second_start")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(benchrun::iterations(3))
    ->Unit(benchmark::kMillisecond);

} // namespace texturebuildbench
