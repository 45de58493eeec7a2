// Whole frames on a real window at 1280x720: a frame without a game, the
// shipped main menu over it with the software cursor, and a frame of the
// shipped town level seen from its middle, with the time of each world pass
// and, per frame, the GL draw calls, state changes and redundant changes.
// Only with a display.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "BenchRun.h"
#include "assets/Model.h"
#include "render/GraphicsRenderer.h"
#include "rules/GameRules.h"
#include "shared/Area.h"
#include "shared/Level.h"
#include "support/DisplayTestSystems.h"
#include "support/GLCallRecorder.h"
#include "support/ShaderTestSystems.h"
#include "support/WorldTestSystems.h"
#include "ui/Systems.h"
#include "ui/UISystem.h"

namespace framebench {

// Measures drawn frames by driving the renderer directly, with hooks that answer its questions
// about player and level in place of a running game. The three benchmarks share one path: start an
// engine with a window, attach the hooks, let countOneFrame record the GL calls of one frame, then
// time the loop. The hooks are local objects, so they are detached before they or what they point
// to goes away. Timed frames end in glFinish, so the time includes the GL work and not just its
// submission. A static initializer at the end registers the benchmarks.
class BenchHooks : public RenderHooks {
  public:
    Position getPlayerPosition() override { return player; }
    // The level pointer alone decides this: left null, the frame is one without a game.
    bool isGameShown() override { return level != nullptr; }
    Level* getCurrentLevel() override { return level; }
    Position player{0, Vector2(0.0f, 0.0f)};
    Level* level = nullptr;
};

// Draws one frame unrecorded, so that first-use work stays out of the figures, then records a
// second. The recorder is local and is gone before the caller's timed loop begins.
void countOneFrame(benchmark::State& state, GraphicsRenderer& renderer)
{
    renderer.frame().drawFrame(0.016f);
    GLCallRecorder recorder(renderer.getGLApi());
    renderer.frame().drawFrame(0.016f);
    state.counters["draws"] = recorder.drawCalls;
    state.counters["stateChanges"] = recorder.stateChanges;
    state.counters["redundant"] = recorder.redundantChanges;
}

void BM_FrameWithoutGame(benchmark::State& state)
{
    TestEngine engine;
    // Must be set before start(), which opens the window.
    displaytest::request() = {1280, 720};
    if (!engine.start(TestSystem::Display | TestSystem::Resources | TestSystem::Rules | TestSystem::Log,
                      shippedPack())) {
        state.SkipWithError("no window");
        return;
    }
    GraphicsRenderer& renderer = *graphicsRenderer();
    renderer.init(0);
    BenchHooks hooks;
    renderer.setHooks(&hooks);
    countOneFrame(state, renderer);
    for (auto _ : state) {
        renderer.frame().drawFrame(0.016f);
        glFinish();
    }
    // hooks is declared after engine and is destroyed first, so the renderer must drop its pointer
    // here.
    renderer.setHooks(nullptr);
}

// The interface drawn by the UI system, as the program's hooks do it.
class MenuHooks : public BenchHooks {
  public:
    // These calls use gUISystem unchecked: frames may be drawn with these hooks only between
    // UISystem::create() and destroy().
    void drawInterface(float dt) override { gUISystem->frame(dt); }
    void drawHelpBottom(float dt) override { gUISystem->drawHelpBottom(dt); }
    void drawHelpTop(float dt) override { gUISystem->drawHelpTop(dt); }
    void drawCursor() override { gUISystem->drawCursor(); }
    bool isBusy() override { return gUISystem->isBusy(); }
};

void BM_MainMenuFrame(benchmark::State& state)
{
    TestEngine engine;
    displaytest::request() = {1280, 720};
    if (!engine.start(TestSystem::Display | TestSystem::Resources | TestSystem::Rules | TestSystem::Log,
                      shippedPack())) {
        state.SkipWithError("no window");
        return;
    }
    ShaderManagerScope shaders;
    shaders.start();
    GraphicsRenderer& renderer = *graphicsRenderer();
    renderer.init(0);
    gUserVarSystem->setVar("ui_hardwareCursor", "0");
    UISystem::create();
    gUISystem->init();
    MenuHooks hooks;
    renderer.setHooks(&hooks);
    countOneFrame(state, renderer);
    for (auto _ : state) {
        renderer.frame().drawFrame(0.016f);
        glFinish();
    }
    // Detached before the UI system is destroyed, because the hooks forward to it.
    renderer.setHooks(nullptr);
    UISystem::destroy();
}

void BM_TownLevelFrame(benchmark::State& state)
{
    TestEngine engine;
    displaytest::request() = {1280, 720};
    if (!engine.start(TestSystem::Display | TestSystem::Resources | TestSystem::Rules | TestSystem::AreaFiles |
                          TestSystem::Models | TestSystem::Log,
                      shippedPack())) {
        state.SkipWithError("no window");
        return;
    }
    ShaderManagerScope shaders;
    shaders.start();
    GraphicsRenderer& renderer = *graphicsRenderer();
    renderer.init(0);
    // The level keeps a pointer to this object, so it is declared first and outlives the level.
    Area area;
    area.areaFileName = "Levels/Town.ara";
    auto level = std::make_unique<Level>();
    level->index = 0;
    level->area = &area;
    // One closed entry for each block edge. This and the fields above are filled in before
    // acquire() and prepare() run.
    level->edgeTypes.assign(BlockEdgeCount, LevelEdgeTypeClosed);
    level->acquire(-1);
    level->prepare();
    BenchHooks hooks;
    hooks.level = level.get();
    // Half the level's width in world units: 64 tiles of size 4 would give 128. It serves for both
    // x and y, which is the middle of a square level.
    const float middle = gGameRules->levelTileWidth * gGameRules->tileSize * 0.5f;
    hooks.player = Position(0, Vector2(middle, middle));
    renderer.setHooks(&hooks);
    countOneFrame(state, renderer);

    // The world passes one by one, as the frame runs them.
    using Clock = std::chrono::steady_clock;
    double layers = 0.0, tiles = 0.0, queue = 0.0;
    auto since = [](Clock::time_point start) {
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    FrameDrawing& frame = renderer.frame();
    for (auto _ : state) {
        // The passes are called here without drawFrame, so the camera and the emptied buffers have
        // to be set up by hand. This costs frame time but is in none of the three sums.
        renderer.camera().setCamera(hooks.player, Position3(hooks.player) + renderer.camera().defaultOffset, 1.0f,
                                    false);
        renderer.interfaceSpace().clearBuffers();
        renderer.renderQueue().clearRenderSurfaces();
        Clock::time_point start = Clock::now();
        frame.drawBackground();
        frame.drawLayers(false);
        layers += since(start);
        start = Clock::now();
        frame.drawLevelTiles(*level, 0.016f);
        tiles += since(start);
        start = Clock::now();
        renderer.renderQueue().drawRenderSurfaces(true);
        frame.drawFrontLayers();
        // The clock is read before glFinish, so the wait for outstanding GL work shows in the
        // frame's time only, not in a pass.
        queue += since(start);
        glFinish();
    }
    // Turns the sums into a mean per frame: 300 ms over 200 iterations reads as 1.5.
    const double n = static_cast<double>(state.iterations());
    state.counters["layersMs"] = layers / n;
    state.counters["tilesMs"] = tiles / n;
    state.counters["queueMs"] = queue / n;
    renderer.setHooks(nullptr);
    // Released after the hooks, which pointed to it, and before the area it points to.
    level.reset();
}

// The variable exists only to run the lambda at program start. Registering by call and not by
// macro lets the display check decide, so without a display the benchmarks are not listed at all.
[[maybe_unused]] const bool registered = [] {
    if (displaytest::hasDisplay()) {
        benchmark::RegisterBenchmark("BM_FrameWithoutGame", BM_FrameWithoutGame)
            ->Iterations(benchrun::iterations(200))
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_MainMenuFrame", BM_MainMenuFrame)
            ->Iterations(benchrun::iterations(200))
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_TownLevelFrame", BM_TownLevelFrame)
            ->Iterations(benchrun::iterations(200))
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace framebench
