// Text layout with the shipped fonts: measuring and building the batch of a
// 200-character line with colour codes (no GL), in a small and in the
// largest font; and, with a display, a screen of 40 such lines drawn, with
// its draw calls and redundant state changes counted.
#include <benchmark/benchmark.h>

#include "BenchRun.h"
#include "assets/ResourceManager.h"
#include "platform/null/NullGraphicsSystem.h"
#include "render/FontResource.h"
#include "render/GraphicsRenderer.h"
#include "support/AssetTestSystems.h"
#include "support/DisplayTestSystems.h"
#include "support/GLCallRecorder.h"

namespace textbench {

// 200 characters: words in changing palette colours.
String colouredLine(int& glyphs)
{
    String line;
    glyphs = 0;
    // Each pass adds 19 characters: two colour codes of 5 and a word of 9 with its space. Only
    // those 9 count as glyphs, since the codes aren't drawn. Ten passes reach 190 and end the
    // loop, with 90 glyphs.
    for (int word = 0; line.size() < 190; ++word) {
        line += formatString("^c%03d", 2 + word % 12);
        line += "Voidwake ";
        line += "^c145";
        glyphs += 9;
    }
    // Fills up to exactly 200 characters with ten plain letters, which brings the glyph count to
    // 100.
    while (line.size() < 200) {
        line += "x";
        ++glyphs;
    }
    return line;
}

void layout(benchmark::State& state, const char* fontFile)
{
    TestEngine engine;
    if (!engine.start(TestSystem::Resources | TestSystem::Localization, shippedPack())) {
        state.SkipWithError("no pack");
        return;
    }
    setGraphicsSystem(new NullGraphicsSystem);
    gGraphicsSystem->registerCommands();
    auto* renderer = new GraphicsRenderer(*gGraphicsSystem);
    gGraphicsSystem->setRenderer(renderer);
    renderer->registerCommands();
    gGraphicsSystem->width = 1280;
    gGraphicsSystem->height = 720;
    // This is a reference to the renderer's own default font slot, not a local handle. The request
    // below therefore puts the measured font there, and it stays loaded until the slot is cleared.
    ResourceHandle& font = renderer->standardResources().get(StandardResources::Default);
    gResourceSystem->requestResource(fontFile, font);
    FontResource* loaded = getFontResource(font);
    // A font without its page texture is rejected, so that the benchmark doesn't time a font that
    // failed to load fully.
    if (!loaded || !loaded->getPageTexture()) {
        state.SkipWithError("no font");
        return;
    }
    int glyphs = 0;
    const String line = colouredLine(glyphs);
    TextDrawing& text = renderer->textDrawing();
    for (auto _ : state) {
        // Both results are passed to DoNotOptimize, so the compiler can't drop the measuring or
        // the building as unused work.
        float width = 0.0f;
        float height = 0.0f;
        text.getTextSize(font, line, width, height);
        text.drawText(font, line, 10.0f, 10.0f, Color(1, 1, 1), true, 1.0f, 0.0f);
        benchmark::DoNotOptimize(width);
        benchmark::DoNotOptimize(renderer->vertexBatch().batchPositions.data());
    }
    // The rate is per visible glyph: 100 for each pass, not the 200 characters of the line.
    state.SetItemsProcessed(state.iterations() * glyphs);
    // The font is released first, while the resource system still runs; the graphics system, whose
    // renderer holds the slot, goes last.
    font.clear();
    engine.stop();
    destroyGraphicsSystem();
}

void BM_TextLayoutDefault(benchmark::State& state) { layout(state, "Fonts/Default.fnt"); }
BENCHMARK(BM_TextLayoutDefault)->MinTime(benchrun::minTime(0.5))->Unit(benchmark::kMicrosecond);

void BM_TextLayoutVeryLargeDefault4(benchmark::State& state) { layout(state, "Fonts/VeryLargeDefault4.fnt"); }
BENCHMARK(BM_TextLayoutVeryLargeDefault4)->MinTime(benchrun::minTime(0.5))->Unit(benchmark::kMicrosecond);

// 40 lines on a 1280x720 window, each its own text.
void BM_DrawTextScreen(benchmark::State& state)
{
    TestEngine engine;
    displaytest::request() = {1280, 720};
    if (!engine.start(TestSystem::Display | TestSystem::Resources | TestSystem::Localization, shippedPack())) {
        state.SkipWithError("no window");
        return;
    }
    GraphicsRenderer& renderer = *graphicsRenderer();
    ResourceHandle& font = renderer.standardResources().get(StandardResources::Default);
    gResourceSystem->requestResource("Fonts/Default.fnt", font);
    FontResource* loaded = getFontResource(font);
    if (!loaded || !loaded->getPageTexture()) {
        state.SkipWithError("no font");
        return;
    }
    int glyphs = 0;
    const String line = colouredLine(glyphs);
    InterfaceSpace& space = renderer.interfaceSpace();
    // Each row is its own drawText call, 11.5 below the one before; the last starts at 4 + 39 *
    // 11.5 = 452.5.
    auto frame = [&] {
        space.clearBuffers();
        space.begin2D();
        for (int row = 0; row < 40; ++row)
            renderer.textDrawing().drawText(font, line, 4.0f, 4.0f + float(row) * 11.5f, Color(1, 1, 1), true, 1.0f,
                                            0.0f);
    };
    {
        // The first frame does the first-use work unrecorded, so the counters show a repeated
        // frame.
        frame();
        GLCallRecorder recorder(renderer.getGLApi());
        frame();
        state.counters["draws"] = recorder.drawCalls;
        state.counters["redundant"] = recorder.redundantChanges;
    }
    for (auto _ : state) {
        frame();
        // Waits for GL to finish, so that a pass includes the drawing and not just the issuing of
        // the calls.
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * 40 * glyphs);
    // The slot belongs to the renderer, so leaving the function wouldn't clear it in time. It is
    // emptied here, before the engine is destroyed at the end of the scope.
    font.clear();
}

// The lambda runs while this constant is initialised, before main, and registers the benchmark
// only with a display. Its result is true either way and says nothing about the registration.
const bool drawRegistered = [] {
    if (displaytest::hasDisplay())
        benchmark::RegisterBenchmark("BM_DrawTextScreen", BM_DrawTextScreen)
            ->MinTime(benchrun::minTime(0.5))
            ->Unit(benchmark::kMicrosecond);
    return true;
}();

} // namespace textbench
