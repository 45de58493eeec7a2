// The particle effects' frame without a window: 10,000 live particles (50
// emitters of 200, each with fading, spin and acceleration) advanced by one
// update, and queued into the render queue of a headless renderer. The
// counters give the particles and the allocations of a steady frame.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "BenchRun.h"
#include "client/entities/EntityClient.h"
#include "core/RandomGenerator.h"
#include "core/UserVarSystem.h"
#include "platform/null/NullGraphicsSystem.h"
#include "render/GraphicsRenderer.h"
#include "render/effects/EffectSystem.h"
#include "support/AllocationCounter.h"
#include "support/AssetTestSystems.h"
#include "support/ShaderTestSystems.h"

namespace {

// The effects queue into the bench's renderer, or nowhere.
class BenchEffectHooks : public EffectHooks {
  public:
    bool isGamePaused() override { return false; }
    bool isLocalPlayerEntry(const EntityClient*) override { return false; }
    float getEffectsDetail() override { return 1.0f; }
    float getFrameSeconds() override { return 0.016f; }
    RenderQueueSeam* getRenderQueue() override { return queue; }
    // Not owned. It stays null while BM_EffectUpdate runs; BM_EffectDrawIntoQueue sets it after
    // start() and before its first draw().
    RenderQueueSeam* queue = nullptr;
};

// The fixture of both benchmarks. Apart from destruction, nothing may be used until start() has
// returned true, since system and renderer are null before that.
struct EffectBench {
    static constexpr int emitters = 50;

    bool start()
    {
        if (!engine.start(TestSystem::Resources | TestSystem::Random | TestSystem::Log |
                          TestSystem::UserVars | TestSystem::Commands))
            return false;
        shaders.start();
        const std::filesystem::path folder = (engine.dataFolder() + "/Effects").c_str();
        // An ofstream creates no folders, so they come first. The temporary stream below closes at
        // the end of its own statement, which puts the whole file on disk before startEffect names
        // it.
        std::filesystem::create_directories(folder);
        // 200 a second living a second: 200 live particles each.
        std::ofstream(folder / "bench.eff")
            << "spawnRate 200\nmaxAge 1\nsphere 2\nvelocity crand 2 crand 2 4\n"
               "accel 0 0 -2\nfade\nspin 0.5\nadditive\ntexture Textures/white.tga\n";
        std::filesystem::create_directories(folder.parent_path() / "Textures");
        // copy_file without options throws when the target exists, so the data folder must not
        // still hold the texture from an earlier start().
        std::filesystem::copy_file((shippedPack() + "/Textures/White.tga").c_str(),
                                   folder.parent_path() / "Textures/White.tga");
        EffectSystem::registerFileProcessors();
        window.width = 1280;
        window.height = 720;
        window.registerCommands();
        renderer = std::make_unique<GraphicsRenderer>(window);
        // A constant seed, so that the random velocities start from the same point in every run.
        setRandomSeed(0, 1);
        system = std::make_unique<EffectSystem>();
        system->setHooks(&hooks);
        for (int i = 0; i < emitters; ++i) {
            owners.push_back(std::make_unique<EntityClient>());
            owners.back()->setParticleAlpha(1.0f);
            // A grid of ten columns and five rows, 8 units apart; the row relies on integer
            // division. Emitter 37 stands at x = 7 * 8 = 56, y = 3 * 8 = 24.
            owners.back()->setPosition(Position(-1, Vector2(float(i % 10) * 8.0f, float(i / 10) * 8.0f)));
            system->startEffect(owners.back().get(), "bench.eff", "", 1.0f);
        }
        // Two seconds of frames: every emitter at its steady count, the
        // pools grown to it.
        for (int i = 0; i < 120; ++i)
            system->update(1.0f / 60.0f);
        return true;
    }
    // The order matters: the effects were started on raw owner pointers, so the system goes before
    // the owners, and the queue is emptied while its renderer still exists. The renderer is null
    // when the engine did not start.
    ~EffectBench()
    {
        system.reset();
        owners.clear();
        if (renderer)
            renderer->ownRenderQueue().clearRenderSurfaces();
        renderer.reset();
        engine.stop();
        shaders.stop();
    }
    // Sums the emitters' current particle lists, so the result is that of the last update: 50 *
    // 200 = 10,000 once steady.
    long particles() const
    {
        long count = 0;
        for (const Emitter* emitter : system->getEmitters())
            count += long(emitter->getParticles().size());
        return count;
    }

    TestEngine engine;
    ShaderManagerScope shaders;
    NullGraphicsSystem window;
    std::unique_ptr<GraphicsRenderer> renderer;
    BenchEffectHooks hooks;
    // Held by pointer so that the addresses given to startEffect stay valid when the vector grows.
    std::vector<std::unique_ptr<EntityClient>> owners;
    std::unique_ptr<EffectSystem> system;
};

void BM_EffectUpdate(benchmark::State& state)
{
    EffectBench bench;
    if (!bench.start()) {
        state.SkipWithError("no engine");
        return;
    }
    AllocationCounter counter;
    uint64_t steadyAllocations = 0;
    for (auto _ : state) {
        // Reset inside the loop, so only allocations made by update() itself are added.
        counter.reset();
        bench.system->update(1.0f / 60.0f);
        steadyAllocations += counter.allocations();
    }
    state.counters["particles"] = double(bench.particles());
    state.counters["steadyAllocations"] = double(steadyAllocations);
    // Makes the library report a rate in particles per second.
    state.SetItemsProcessed(state.iterations() * bench.particles());
}
BENCHMARK(BM_EffectUpdate)->MinTime(benchrun::minTime(0.5))->Unit(benchmark::kMicrosecond);

void BM_EffectDrawIntoQueue(benchmark::State& state)
{
    EffectBench bench;
    if (!bench.start()) {
        state.SkipWithError("no engine");
        return;
    }
    RenderQueue& queue = bench.renderer->ownRenderQueue();
    bench.hooks.queue = &queue;
    queue.clearRenderSurfaces();
    // One untimed draw first, so that growing the queue's storage does not count as a steady
    // frame's work.
    bench.system->draw();
    AllocationCounter counter;
    uint64_t steadyAllocations = 0;
    for (auto _ : state) {
        // Without this the surfaces of all iterations would pile up. It is inside the timing but
        // before the counter's reset, and it leaves exactly one frame's surfaces for the counter
        // after the loop.
        queue.clearRenderSurfaces();
        counter.reset();
        bench.system->draw();
        steadyAllocations += counter.allocations();
    }
    state.counters["surfaces"] = double(queue.getRenderSurfaces().size());
    state.counters["steadyAllocations"] = double(steadyAllocations);
    state.SetItemsProcessed(state.iterations() * bench.particles());
}
BENCHMARK(BM_EffectDrawIntoQueue)->MinTime(benchrun::minTime(0.5))->Unit(benchmark::kMicrosecond);

} // namespace
