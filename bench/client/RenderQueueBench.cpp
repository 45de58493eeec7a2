// The render queue's frame and the skinning of models, without a window:
// a frame of 5,000 surfaces (tiles of eight shaders, particles, 50
// instances of two shipped models) added, sorted and drawn into batches;
// and 50 instances of a 2,000-vertex, 30-bone model posed and skinned.
// The counters give the batches (draw calls per shader stage), the runs of
// equal key and shader the sorted queue holds, and the allocations of a
// steady frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>

#include "BenchRun.h"
#include "assets/Model.h"
#include "assets/ResourceManager.h"
#include "core/MemoryStats.h"
#include "core/UserVarSystem.h"
#include "platform/null/NullGraphicsSystem.h"
#include "render/GraphicsRenderer.h"
#include "render/shader/Shader.h"
#include "render/shader/ShaderManager.h"
#include "support/AllocationCounter.h"
#include "support/AssetTestSystems.h"
#include "support/DisplayTestSystems.h"
#include "support/GLCallRecorder.h"
#include "support/ShaderTestSystems.h"
#include "tools/ModelGenerator.h"

namespace {

// Counts the batches and empties the vertex batch as the drawing would.
class CountingTarget : public RenderBatchTarget {
  public:
    explicit CountingTarget(VertexBatch& batch) : batch(batch) {}
    void beginBatch(Shader* shader) override
    {
        // A null shader counts as no stages. The stage count is kept until drawBatch, which isn't
        // given the shader.
        batch.beginBatch(shader ? static_cast<int>(shader->stages.size()) : 0);
        stages = shader ? static_cast<int>(shader->stages.size()) : 0;
    }
    void drawBatch(RenderSurface* surface, bool) override
    {
        // One batch costs one draw call per stage: a shader with two stages adds 1 to batches and
        // 2 to drawCalls. The vertex count is read before surface->end() finishes the batch.
        ++batches;
        drawCalls += stages;
        vertices += batch.getVertexCount();
        surface->end();
    }
    VertexBatch& batch;
    int stages = 0;
    long batches = 0;
    long drawCalls = 0;
    long vertices = 0;
};

// A pack (empty: the engine's own folder) with its shaders, a headless
// renderer and its queue.
struct QueueBench {
    bool start(const String& pack)
    {
        // The engine comes first, because the shaders, file processors and user variables set up
        // below need its systems. On failure nothing else is created and renderer stays null,
        // which the destructor checks.
        ready = engine.start(TestSystem::Resources | TestSystem::Models | TestSystem::Log | TestSystem::UserVars |
                                 TestSystem::Commands,
                             pack);
        if (!ready)
            return false;
        shaders.start();
        // Files with these two extensions are loaded as plain text resources, so shaders that
        // refer to them can load without a window.
        for (const char* extension : {"rtx", "ctx"})
            gResourceSystem->registerFileProcessor(
                extension, [](const String&, unsigned char*, int, int) -> Resource* { return new TextResource(); },
                nullptr, MemoryGraphics, false);
        window.width = 1280;
        window.height = 720;
        window.registerCommands();
        renderer = std::make_unique<GraphicsRenderer>(window);
        renderer->registerCommands();
        // With culling off, the number of surfaces in a frame doesn't depend on the camera, which
        // the headless frames never set.
        gUserVarSystem->setVar("r_CullTiles", "0");
        gUserVarSystem->setVar("r_CullModels", "0");
        target = std::make_unique<CountingTarget>(renderer->vertexBatch());
        // The queue gets a bare pointer. The target outlives it because the destructor resets the
        // renderer in its body, before the members are destroyed.
        queue().setBatchTarget(target.get());
        return true;
    }
    ~QueueBench()
    {
        // After a failed start there is no renderer, and queue() would dereference null. The
        // surfaces are dropped while the shaders and models they refer to are still loaded, then
        // the renderer goes before the engine and the shaders.
        if (renderer)
            queue().clearRenderSurfaces();
        renderer.reset();
        engine.stop();
        shaders.stop();
    }
    // Valid only after start() has returned true, as the renderer is created there.
    RenderQueue& queue() { return renderer->ownRenderQueue(); }

    TestEngine engine;
    ShaderManagerScope shaders;
    NullGraphicsSystem window;
    std::unique_ptr<GraphicsRenderer> renderer;
    std::unique_ptr<CountingTarget> target;
    bool ready = false;
};

// Runs of neighbours with equal key and shader in the queue as it stands.
long countRuns(const Array<RenderSurface*>& surfaces)
{
    // A new run starts at the first surface, at a change of key or shader, and at every surface
    // whose shader can't merge. Shaders A A B A with equal keys give 3 runs; if A can't merge,
    // they give 4. The result depends on the order, so the queue must be sorted already.
    long runs = 0;
    const RenderSurface* previous = nullptr;
    for (const RenderSurface* surface : surfaces) {
        if (!previous || previous->sortKey != surface->sortKey || previous->shader != surface->shader ||
            !previous->shader->canMergeSurfaces())
            ++runs;
        previous = surface;
    }
    return runs;
}

void BM_RenderQueueFrame(benchmark::State& state)
{
    QueueBench bench;
    if (!bench.start(shippedPack())) {
        state.SkipWithError("no pack");
        return;
    }
    const char* const groundNames[8] = {
        "Shaders/Ground/townPlating", "Shaders/Ground/townPlatingWorn", "Shaders/Ground/townRim",
        "Shaders/Ground/townPlaza",   "Shaders/Ground/townStreet",      "Shaders/Ground/spaceDeep",
        "Shaders/Ground/spaceDust",   "Shaders/Ground/spaceRim"};
    // The handles are declared after bench and so are destroyed before it, while the resource
    // system still runs.
    ResourceHandle ground[8];
    for (int i = 0; i < 8; ++i)
        gShaderManager->loadShader(groundNames[i], ground[i], 0);
    ResourceHandle spark;
    gShaderManager->loadShader("Shaders/Models/glow", spark, 0);
    ResourceHandle models[2];
    gResourceSystem->requestResource("Models/Ship/ship.mdl", models[0]);
    gResourceSystem->requestResource("Models/Station/station.mdl", models[1]);
    Matrix3x3 upright;
    upright.setIdentity();
    RenderQueue& queue = bench.queue();

    // The queue is cleared at the start of a frame and not at its end, so after a call it still
    // holds that frame's surfaces in sorted order. countRuns and the surface counter rely on this.
    auto frame = [&] {
        queue.clearRenderSurfaces();
        // 3,850 tiles, 1,000 particles, 50 model instances of three surfaces.
        for (int i = 0; i < 3850; ++i) {
            // A grid of 70 columns and 55 rows of tiles, each 4 units wide. The last one, i =
            // 3849, is column 69 of row 54 and starts at 276, 216.
            const float x = float(i % 70) * 4.0f, y = float(i / 70) * 4.0f;
            // Stepping by 7 modulo 8 gives the shaders 0, 7, 6, 5 and so on, so neighbouring tiles
            // never share one and all eight are used. The sort has to bring equal shaders
            // together.
            queue.addTileRenderSurface(Vector3(x, y, 0), Vector3(x + 4, y + 4, 0), ground[(i * 7) % 8], false,
                                       false, Color(1, 1, 1), 1.0f);
        }
        for (int i = 0; i < 1000; ++i)
            queue.addParticleRenderSurface(Position3(-1, Vector3(float(i % 50), float(i / 50), 2)), 0.0f, 1.0f, 1.0f,
                                           Color(1, 1, 1), 1.0f, spark, 0.0f, 1, nullptr);
        // The models alternate, 25 instances of each. The value i % 10 * 0.5 runs from 0 to 4.5;
        // even instances get 0, 1, 2, 3, 4 and odd ones 0.5 to 4.5, so each model appears with
        // five different values.
        for (int i = 0; i < 50; ++i)
            queue.addModelRenderSurfaces(nullptr, models[i % 2], nullptr, 0, float(i % 10) * 0.5f,
                                         Position3(-1, Vector3(float(i) * 5.0f, 10, 0)), upright, 1.0f, false, 1.0f,
                                         false, Position3(-1, Vector3()), ResourceHandle(), nullptr);
        queue.drawRenderSurfaces(true);
    };
    // Two frames first, so that buffers have grown and first-use work is done before anything is
    // counted.
    frame();
    frame();
    long runs = countRuns(queue.getRenderSurfaces());
    // The target adds up over all frames, so it is zeroed here to make the counters describe
    // exactly one frame.
    bench.target->batches = bench.target->drawCalls = bench.target->vertices = 0;
    AllocationCounter counter;
    frame();
    // Read straight after the frame, because filling state.counters below allocates memory itself
    // and would be counted.
    const uint64_t steadyAllocations = counter.allocations();
    state.counters["surfaces"] = double(queue.getRenderSurfaces().size());
    state.counters["runs"] = double(runs);
    state.counters["batches"] = double(bench.target->batches);
    state.counters["drawCalls"] = double(bench.target->drawCalls);
    state.counters["steadyAllocations"] = double(steadyAllocations);
    for (auto _ : state) {
        frame();
        benchmark::DoNotOptimize(bench.renderer->vertexBatch().batchPositions.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(queue.getRenderSurfaces().size()));
}
BENCHMARK(BM_RenderQueueFrame)->MinTime(benchrun::minTime(0.5))->Unit(benchmark::kMicrosecond);

// The same frame drawn on a window (the queue's own batch drawing), after
// sorting: the GL calls of one frame, recorded.
void BM_RenderQueueFrameDrawn(benchmark::State& state)
{
    TestEngine engine;
    // The window size has to be requested before engine.start, which opens the window.
    displaytest::request() = {1280, 720};
    if (!engine.start(TestSystem::Display | TestSystem::Resources | TestSystem::Models | TestSystem::Log,
                      shippedPack())) {
        state.SkipWithError("no window");
        return;
    }
    ShaderManagerScope shaders;
    shaders.start();
    GraphicsRenderer& renderer = *graphicsRenderer();
    gUserVarSystem->setVar("r_CullTiles", "0");
    gUserVarSystem->setVar("r_CullModels", "0");
    const char* const groundNames[8] = {
        "Shaders/Ground/townPlating", "Shaders/Ground/townPlatingWorn", "Shaders/Ground/townRim",
        "Shaders/Ground/townPlaza",   "Shaders/Ground/townStreet",      "Shaders/Ground/spaceDeep",
        "Shaders/Ground/spaceDust",   "Shaders/Ground/spaceRim"};
    {
        // The inner block ends before engine.stop(), so these handles are released while the
        // resource system still exists. A handle moved out of the block would outlive it.
        ResourceHandle ground[8];
        for (int i = 0; i < 8; ++i)
            gShaderManager->loadShader(groundNames[i], ground[i], 0);
        ResourceHandle spark;
        gShaderManager->loadShader("Shaders/Models/glow", spark, 0);
        ResourceHandle models[2];
        gResourceSystem->requestResource("Models/Ship/ship.mdl", models[0]);
        gResourceSystem->requestResource("Models/Station/station.mdl", models[1]);
        Matrix3x3 upright;
        upright.setIdentity();
        RenderQueue& queue = renderer.ownRenderQueue();
        Camera& camera = renderer.camera();
        auto frame = [&] {
            // The tiles cover 280 by 220 units, so 140, 110 is the centre of the field.
            camera.setCamera(Position(-1, Vector2(140, 110)), Position3(-1, Vector3(140, 110, 0) + camera.defaultOffset),
                             1.0f, true);
            queue.clearRenderSurfaces();
            for (int i = 0; i < 3850; ++i) {
                const float x = float(i % 70) * 4.0f, y = float(i / 70) * 4.0f;
                queue.addTileRenderSurface(Vector3(x, y, 0), Vector3(x + 4, y + 4, 0), ground[(i * 7) % 8], false,
                                           false, Color(1, 1, 1), 1.0f);
            }
            for (int i = 0; i < 1000; ++i)
                queue.addParticleRenderSurface(Position3(-1, Vector3(float(i % 50), float(i / 50), 2)), 0.0f, 1.0f,
                                               1.0f, Color(1, 1, 1), 1.0f, spark, 0.0f, 1, nullptr);
            for (int i = 0; i < 50; ++i)
                queue.addModelRenderSurfaces(nullptr, models[i % 2], nullptr, 0, float(i % 10) * 0.5f,
                                             Position3(-1, Vector3(float(i) * 5.0f, 10, 0)), upright, 1.0f, false,
                                             1.0f, false, Position3(-1, Vector3()), ResourceHandle(), nullptr);
            queue.drawRenderSurfaces(true);
        };
        // One frame before the recorder starts keeps first-use GL calls out of the counts. The
        // recorder's block closes before the timed loop, so recording doesn't slow the measured
        // frames.
        frame();
        {
            GLCallRecorder recorder(renderer.getGLApi());
            frame();
            state.counters["draws"] = recorder.drawCalls;
            state.counters["stateChanges"] = recorder.stateChanges;
            state.counters["redundant"] = recorder.redundantChanges;
        }
        for (auto _ : state) {
            frame();
            // GL may return before the drawing is done. Waiting here puts the whole cost of a
            // frame into its own pass.
            glFinish();
        }
        // The surfaces refer to the shaders and models above, so they are dropped before the
        // handles are released.
        queue.clearRenderSurfaces();
    }
    engine.stop();
    shaders.stop();
}
// Registration happens while this constant is initialised, before main. Without a display the &&
// stops early and the benchmark is never registered.
const bool frameDrawnRegistered =
    displaytest::hasDisplay() && benchmark::RegisterBenchmark("BM_RenderQueueFrameDrawn", BM_RenderQueueFrameDrawn)
                                         ->MinTime(benchrun::minTime(0.5))
                                         ->Unit(benchmark::kMicrosecond);

// A chain of 30 bones and 2,000 vertices spread over them, in two surfaces
// so that the static cache of single-surface models never serves them.
void writeSkinningModel(const std::filesystem::path& data)
{
    Array<modelgen::Bone> bones;
    // Bone 0 is the root, with parent -1; each later bone hangs on the one before it, 0.2 further
    // along x. The last one thus rests at 29 * 0.2 = 5.8.
    for (int b = 0; b < 30; ++b)
        bones.push_back({formatString("b%d", b), b - 1, Vector3(b ? 0.2f : 0.0f, 0.0f, 0.0f)});
    Array<modelgen::Surface> surfaces(2);
    const int columns = 50, rows = 20;
    for (int s = 0; s < 2; ++s) {
        modelgen::Surface& surface = surfaces[size_t(s)];
        surface.id = s;
        // Each surface is a grid of 50 by 20 vertices, and the second continues in y where the
        // first ends, at 1.0. The column picks the bone lying at about the same x: column 10 is at
        // 1.2 and gets bone 6, also at 1.2; column 49 gets bone 29, the last.
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                surface.vertices.push_back({Vector3(float(c) * 0.12f, float(r + s * rows) * 0.05f, 0.0f),
                                            Vector3(0, 0, 1), float(c) / columns, float(r) / rows,
                                            (c * 30) / columns});
        for (int r = 0; r + 1 < rows; ++r)
            for (int c = 0; c + 1 < columns; ++c) {
                // The vertices are stored row by row, so a + columns is the one in the next row.
                // The cell at a = 0 becomes the triangles 0, 1, 50 and 1, 51, 50. The loops stop
                // one short of the last row and column, which have no further neighbour.
                const int a = r * columns + c;
                surface.indices.insert(surface.indices.end(),
                                       {a, a + 1, a + columns, a + 1, a + columns + 1, a + columns});
            }
    }
    Array<modelgen::Frame> frames;
    for (int f = 0; f < 4; ++f) {
        modelgen::Frame frame;
        for (int b = 0; b < 30; ++b) {
            // The quaternion holds the sine and cosine of half the turn, so a bone turns about z
            // by twice this angle. Frame 1, bone 3 gives 0.08, a turn of 0.16 radians. The angle
            // differs between frames, so the poses do too.
            const float angle = 0.02f * float(f + b);
            frame.rotations.push_back(Quaternion(0, 0, std::sin(angle), std::cos(angle)));
            frame.positions.push_back(bones[size_t(b)].restPosition);
        }
        frame.boundsMin = Vector3(-10, -10, -10);
        frame.boundsMax = Vector3(10, 10, 10);
        frame.radius = 20.0f;
        frames.push_back(frame);
    }
    const std::filesystem::path folder = data / "Bench";
    std::filesystem::create_directories(folder);
    std::filesystem::create_directories(data / "Shaders");
    // The skin file below binds both surfaces to the shader name Hull, so the two names must stay
    // the same.
    std::ofstream(data / "Shaders" / "bench.sdr") << "Hull { { texture Textures/hull } }\n";
    auto write = [&](const char* name, const std::vector<unsigned char>& bytes) {
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before the engine reads it. Binary mode keeps the bytes from being changed as
        // line ends.
        std::ofstream(folder / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                              std::streamsize(bytes.size()));
    };
    write("skinned.mds", modelgen::writeSkeletonFile(bones));
    write("skinned.mdm", modelgen::writeMeshFile(bones, surfaces, 3));
    write("skinned.mda", modelgen::writeAnimationFile(frames, 30, 2));
    std::ofstream(folder / "skinned.skn") << "surface 0 Hull\nsurface 1 Hull\n";
    std::ofstream(folder / "skinned.mdl") << "type 3d\ndir Bench\nskeleton skinned.mds\nmesh skinned.mdm\n"
                                             "skin skinned.skn\nanimations\n{\n  idle skinned.mda\n  {\n  }\n}\n";
}

void BM_SkinFiftyInstances(benchmark::State& state)
{
    QueueBench bench;
    // The model is written between creating the bench, which provides the data folder, and
    // starting it with an empty pack name, so that the engine finds the files in its own folder.
    writeSkinningModel(std::filesystem::path(bench.engine.dataFolder().c_str()));
    if (!bench.start(String())) {
        state.SkipWithError("no engine");
        return;
    }
    ResourceHandle model;
    gResourceSystem->requestResource("Bench/skinned.mdl", model);
    // The cast gives null for a missing resource or one of another type. The mesh is checked as
    // well, so that a model with nothing to skin isn't timed.
    auto* loaded = dynamic_cast<ModelResource*>(gResourceSystem->getResource(model));
    if (!loaded || !loaded->getMesh()) {
        state.SkipWithError("model not loaded");
        return;
    }
    Matrix3x3 upright;
    upright.setIdentity();
    RenderQueue& queue = bench.queue();
    auto frame = [&] {
        queue.clearRenderSurfaces();
        // The instances cycle through four values, 1.0, 1.5, 2.0 and 2.5, so neighbours differ in
        // pose time and not only in position.
        for (int i = 0; i < 50; ++i)
            queue.addModelRenderSurfaces(nullptr, model, nullptr, 0, 1.0f + float(i % 4) * 0.5f,
                                         Position3(-1, Vector3(float(i), 0, 0)), upright, 1.0f, false, 1.0f, false,
                                         Position3(-1, Vector3()), ResourceHandle(), nullptr);
        queue.drawRenderSurfaces(true);
    };
    frame();
    // Zeroed after the warm-up frame, so the counter covers one frame. Fifty instances of two
    // surfaces with 1,000 vertices make 100,000, the figure to compare it with.
    bench.target->vertices = 0;
    frame();
    state.counters["verticesPerFrame"] = double(bench.target->vertices);
    for (auto _ : state)
        frame();
    state.SetItemsProcessed(state.iterations() * 50 * 2000);
}
BENCHMARK(BM_SkinFiftyInstances)->MinTime(benchrun::minTime(0.5))->Unit(benchmark::kMicrosecond);

} // namespace
