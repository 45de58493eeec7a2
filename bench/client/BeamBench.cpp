// Beams and swipes without a window: 200 live beams of 16 segments and 100
// swipes keeping 10 segments each, advanced by one update and queued into
// the render queue of a headless renderer, then the queue sorted and built
// into batches. The counters give the draw calls after sorting and the
// allocations of a steady frame.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "BenchRun.h"
#include "client/entities/EntityClient.h"
#include "core/RandomGenerator.h"
#include "platform/null/NullGraphicsSystem.h"
#include "render/GraphicsRenderer.h"
#include "render/effects/EffectSystem.h"
#include "render/shader/Shader.h"
#include "support/AllocationCounter.h"
#include "support/AssetTestSystems.h"
#include "support/ShaderTestSystems.h"

namespace beam_bench {

class Hooks : public EffectHooks {
  public:
    bool isGamePaused() override { return false; }
    bool isLocalPlayerEntry(const EntityClient*) override { return false; }
    float getEffectsDetail() override { return 1.0f; }
    float getFrameSeconds() override { return 0.016f; }
    RenderQueueSeam* getRenderQueue() override { return queue; }
    RenderQueueSeam* queue = nullptr;
};

// Builds every batch's geometry and counts the draw calls, one a stage.
class CountingTarget : public RenderBatchTarget {
  public:
    explicit CountingTarget(VertexBatch& batch) : batch(batch) {}
    void beginBatch(Shader* shader) override
    {
        stages = shader ? static_cast<int>(shader->stages.size()) : 0;
        batch.beginBatch(stages);
    }
    void drawBatch(RenderSurface* surface, bool) override
    {
        drawCalls += stages;
        surface->end();
    }
    VertexBatch& batch;
    int stages = 0;
    long drawCalls = 0;
};

struct BeamBench {
    static constexpr int beams = 200;
    static constexpr int swipes = 100;

    bool start()
    {
        if (!engine.start(TestSystem::Models | TestSystem::Random | TestSystem::Log | TestSystem::UserVars |
                          TestSystem::Commands))
            return false;
        shaders.start();
        const std::filesystem::path pack = engine.dataFolder().c_str();
        std::filesystem::create_directories(pack / "Effects");
        std::filesystem::create_directories(pack / "Textures");
        std::filesystem::create_directories(pack / "Models");
        std::filesystem::copy_file((shippedPack() + "/Textures/White.tga").c_str(), pack / "Textures/White.tga");
        std::filesystem::copy((shippedPack() + "/Models/Ship").c_str(), pack / "Models/Ship",
                              std::filesystem::copy_options::recursive);
        std::ofstream(pack / "Effects/bench.bem") << "texture white.tga\nadditive\nsize 0.3\nnumSegments 16\n"
                                                     "minOffset 0.1\nmaxOffset 0.5\nchangeTime 0.05\nmaxAge 0\n";
        // One segment every 0.05 s fading over half a second: ten kept.
        std::ofstream(pack / "Effects/bench.swp") << "texture white.tga\nadditive\nmaxAge 0.5\nupdateTime 0.05\n";
        EffectSystem::registerFileProcessors();
        window.width = 1280;
        window.height = 720;
        window.registerCommands();
        renderer = std::make_unique<GraphicsRenderer>(window);
        setRandomSeed(0, 1);
        system = std::make_unique<EffectSystem>();
        system->setHooks(&hooks);
        for (int i = 0; i < beams; ++i) {
            owners.push_back(std::make_unique<EntityClient>());
            EntityClient& owner = *owners.back();
            owner.setParticleAlpha(1.0f);
            owner.setPosition(Position(-1, Vector2(float(i % 20) * 4.0f, float(i / 20) * 4.0f)));
            owner.setModel("Models/Ship/ship.mdl");
            system->startBeam(&owner, "bench.bem", "muzzle");
            if (i < swipes)
                system->startSwipe(&owner, "bench.swp", "exhaust_l", "exhaust_r", Swipe::noLocation);
        }
        // Steps of 0.05 s: one segment each; a second of them fills every trail.
        for (int i = 0; i < 20; ++i)
            system->update(0.05f);
        return true;
    }
    ~BeamBench()
    {
        system.reset();
        owners.clear();
        if (renderer)
            renderer->ownRenderQueue().clearRenderSurfaces();
        renderer.reset();
        engine.stop();
        shaders.stop();
    }
    long segments() const
    {
        long count = 0;
        for (const Swipe* swipe : system->getSwipes())
            count += long(swipe->getSegments().size());
        return count;
    }

    TestEngine engine;
    ShaderManagerScope shaders;
    NullGraphicsSystem window;
    std::unique_ptr<GraphicsRenderer> renderer;
    Hooks hooks;
    std::vector<std::unique_ptr<EntityClient>> owners;
    std::unique_ptr<EffectSystem> system;
};

// One update and one draw into the queue, as a frame does them.
void BM_BeamsAndSwipesUpdateAndQueue(benchmark::State& state)
{
    BeamBench bench;
    if (!bench.start()) {
        state.SkipWithError("no engine");
        return;
    }
    RenderQueue& queue = bench.renderer->ownRenderQueue();
    bench.hooks.queue = &queue;
    // One frame first: the queue's surface pools grow to the frame's size.
    queue.clearRenderSurfaces();
    bench.system->update(0.05f);
    bench.system->draw();
    AllocationCounter counter;
    uint64_t steadyAllocations = 0;
    for (auto _ : state) {
        queue.clearRenderSurfaces();
        counter.reset();
        bench.system->update(0.05f);
        bench.system->draw();
        steadyAllocations += counter.allocations();
    }
    CountingTarget target(bench.renderer->vertexBatch());
    queue.setBatchTarget(&target);
    queue.drawRenderSurfaces(true);
    queue.setBatchTarget(nullptr);
    state.counters["beams"] = double(bench.system->getBeams().size());
    state.counters["swipeSegments"] = double(bench.segments());
    state.counters["surfaces"] = double(queue.getRenderSurfaces().size());
    state.counters["drawCallsSorted"] = double(target.drawCalls);
    state.counters["steadyAllocations"] = double(steadyAllocations);
}
BENCHMARK(BM_BeamsAndSwipesUpdateAndQueue)->MinTime(benchrun::minTime(0.5))->Unit(benchmark::kMicrosecond);

} // namespace beam_bench
