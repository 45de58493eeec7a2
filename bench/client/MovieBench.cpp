// One frame of the shipped intro movie decoded, converted to RGBA,
// uploaded and drawn letterboxed on a real window at 1280x720, with its
// swap. The counter "intervalMs" is the movie's frame interval, which the
// time per frame must stay under. Only with a display.
#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <memory>

#include "BenchRun.h"
#include "sound/MoviePlayer.h"
#include "support/AssetTestSystems.h"
#include "support/DisplayTestSystems.h"

namespace moviebench {

void BM_IntroMovieFrame(benchmark::State& state)
{
    TestEngine engine;
    displaytest::request() = {1280, 720};
    if (!engine.start(TestSystem::Display | TestSystem::Resources | TestSystem::Log | TestSystem::Database,
                      shippedPack())) {
        state.SkipWithError("no window");
        return;
    }
    graphicsRenderer()->init(0);
    DatabaseEntry* game = gDatabase->findEntry("GameSystem");
    const String intro = game ? game->getString("IntroMovie") : String();
    auto player = std::make_unique<MoviePlayer>();
    player->playMovie(intro);
    if (!player->hasTheora()) {
        state.SkipWithError("the shipped intro did not start");
        return;
    }
    const double interval = player->getFrameInterval();
    for (auto _ : state) {
        if (!player->decodeNextFrame()) {
            state.PauseTiming();
            player->playMovie(intro);
            player->decodeNextFrame();
            state.ResumeTiming();
        }
        player->drawFrame();
        glFinish();
    }
    state.counters["intervalMs"] = 1000.0 * interval;
    state.counters["textureSize"] = player->getTextureSize();
}

[[maybe_unused]] const bool registered = [] {
    if (displaytest::hasDisplay())
        benchmark::RegisterBenchmark("BM_IntroMovieFrame", BM_IntroMovieFrame)
            ->Iterations(benchrun::iterations(300))
            ->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace moviebench
