// The renderer's hot paths: filling the vertex batch with interface
// rectangles and beams (no GL), and drawing a screen of rectangles through
// the state cache on a real window, when there is a display.
#include <benchmark/benchmark.h>

#include "BenchRun.h"
#include "core/RandomGenerator.h"
#include "platform/null/NullGraphicsSystem.h"
#include "render/GraphicsRenderer.h"
#include "support/DisplayTestSystems.h"
#include "support/GLCallRecorder.h"

namespace {

// A renderer with no window: the builders alone.
struct Headless {
    Headless()
    {
        window.width = 1280;
        window.height = 720;
    }
    NullGraphicsSystem window;
    GraphicsRenderer renderer{window};
};

void BM_Batch2DRects(benchmark::State& state)
{
    Headless headless;
    VertexBatch& batch = headless.renderer.vertexBatch();
    const int rects = static_cast<int>(state.range(0));
    for (auto _ : state) {
        batch.beginBatch(1);
        for (int i = 0; i < rects; ++i) {
            const float x = static_cast<float>(i % 40) * 16.0f;
            const float y = static_cast<float>(i / 40) * 12.0f;
            batch.add2DTexturedRect(x, y, x + 16.0f, y + 12.0f, Color(1, 1, 1), 1.0f, 0, 0, 1, 1);
        }
        benchmark::DoNotOptimize(batch.batchPositions.data());
    }
    state.SetItemsProcessed(state.iterations() * rects);
}
BENCHMARK(BM_Batch2DRects)->Arg(1000)->MinTime(benchrun::minTime(0.5));

void BM_BeamGeometry(benchmark::State& state)
{
    createRandomGenerator();
    Headless headless;
    VertexBatch& batch = headless.renderer.vertexBatch();
    batch.camera.eye = Vector3(0, 0, 500);
    for (auto _ : state) {
        batch.beginBatch(1);
        for (int beam = 0; beam < 50; ++beam)
            batch.addBeamGeometry(Position3(-1, Vector3(0, 0, 0)), Position3(-1, Vector3(200, 50, 10)), 8, 2.0f,
                                  1.0f, 4.0f, 1.0f, 1.0f, Color(1, 1, 1), 1.0f, static_cast<uint32_t>(beam));
        benchmark::DoNotOptimize(batch.batchPositions.data());
    }
    state.SetItemsProcessed(state.iterations() * 50 * 8);
    destroyRandomGenerator();
}
BENCHMARK(BM_BeamGeometry)->MinTime(benchrun::minTime(0.5));

// A screen of 1,000 small rectangles drawn in one batch with the 2D state,
// at 1280x720; the counters show the draw calls and redundant state changes
// of one frame.
void BM_DrawInterfaceRects(benchmark::State& state)
{
    TestEngine engine;
    displaytest::request() = {1280, 720};
    if (!engine.start(TestSystem::Display)) {
        state.SkipWithError("no window");
        return;
    }
    GraphicsRenderer& renderer = *graphicsRenderer();
    GLApi& gl = renderer.getGLApi();
    InterfaceSpace& space = renderer.interfaceSpace();
    GLStateCache& cache = renderer.stateCache();
    VertexBatch& batch = renderer.vertexBatch();
    auto frame = [&] {
        space.clearBuffers();
        space.begin2D();
        space.set2DRenderState();
        cache.setBlend(true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        batch.beginBatch(1);
        for (int i = 0; i < 1000; ++i) {
            const float x = static_cast<float>(i % 40) * 16.0f;
            const float y = static_cast<float>(i / 40) * 19.0f;
            batch.add2DRect(x, y, x + 14.0f, y + 17.0f, Color(0.5f, 0.75f, 1.0f), 0.5f);
        }
        cache.setVertexArray(true);
        cache.setColorArray(true);
        gl.vertexPointer(3, GL_FLOAT, sizeof(Vector3), batch.batchPositions.data());
        gl.colorPointer(4, GL_UNSIGNED_BYTE, 0, batch.batchVertexColors.data());
        gl.drawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.batchIndices.size()), GL_UNSIGNED_INT,
                        batch.batchIndices.data());
    };
    {
        frame();
        GLCallRecorder recorder(gl);
        frame();
        state.counters["draws"] = recorder.drawCalls;
        state.counters["redundant"] = recorder.redundantChanges;
    }
    for (auto _ : state) {
        frame();
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // The drawing needs a window: only with a display.
    if (displaytest::hasDisplay())
        benchmark::RegisterBenchmark("BM_DrawInterfaceRects", BM_DrawInterfaceRects)
            ->MinTime(benchrun::minTime(0.5))
            ->Unit(benchmark::kMicrosecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
