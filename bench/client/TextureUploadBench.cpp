// Texture loading from the file's bytes to a GL name on a real window (Mesa's
// software renderer under Xvfb): a 512 x 512 TGA image, a 256 x 256 RGBA
// ".rtx" chain and the same chain as a DXT5 ".ctx" file, each read, checked,
// uploaded with every level and deleted again. Bytes per second count the
// file's bytes. Registered only when there is a display.
#include <benchmark/benchmark.h>

#include <vector>

#include "BenchRun.h"
#include "render/GraphicsRenderer.h"
#include "render/TextureLoader.h"
#include "render/TextureResource.h"
#include "render/texture/TextureCtx.h"
#include "render/texture/TextureRtx.h"
#include "support/DisplayTestSystems.h"

namespace textureuploadbench {

using Bytes = std::vector<unsigned char>;

Bytes picture(int side, int components)
{
    Bytes pixels(size_t(side) * side * components);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            for (int c = 0; c < components; ++c)
                pixels[(size_t(y) * side + x) * components + c] =
                    static_cast<unsigned char>((x * (c + 1) + y * (3 - c) + ((x ^ y) & 15)) & 255);
    return pixels;
}

Bytes tgaFile(int side)
{
    Bytes file(18, 0);
    file[2] = 2;
    file[12] = static_cast<unsigned char>(side & 255);
    file[13] = static_cast<unsigned char>(side >> 8);
    file[14] = file[12];
    file[15] = file[13];
    file[16] = 32;
    Bytes pixels = picture(side, 4);
    file.insert(file.end(), pixels.begin(), pixels.end());
    return file;
}

Bytes rtxFile(int side)
{
    Bytes pixels = picture(side, 4);
    TextureRtx rtx;
    rtx.setImage(pixels.data(), side, side, 4, false);
    return rtx.encode();
}

Bytes ctxFile(int side)
{
    Bytes pixels = picture(side, 4);
    TextureRtx rtx;
    rtx.setImage(pixels.data(), side, side, 4, false);
    TextureCtx ctx;
    Bytes file;
    ctx.encode(rtx.getChain(), side, side, 4, rtx.getLevelCount(), file);
    return file;
}

enum Form { Tga, Rtx, Ctx };

void BM_TextureUpload(benchmark::State& state)
{
    TestEngine engine;
    displaytest::request() = {640, 480};
    if (!engine.start(TestSystem::Display)) {
        state.SkipWithError("no window");
        return;
    }
    TextureLoader& loader = graphicsRenderer()->textureLoader();
    const Form form = static_cast<Form>(state.range(0));
    const Bytes file = form == Tga ? tgaFile(512) : form == Rtx ? rtxFile(256) : ctxFile(256);
    // The TGA reader turns the pixels around in place, as in the program;
    // a working copy keeps each round's bytes the same.
    Bytes bytes = file;
    for (auto _ : state) {
        state.PauseTiming();
        bytes = file;
        state.ResumeTiming();
        TextureResource* texture =
            form == Tga   ? loader.loadTgaTexture("bench.tga", bytes.data(), int(bytes.size()), 0)
            : form == Rtx ? loader.loadRtxTexture("bench.rtx", bytes.data(), int(bytes.size()), 0)
                          : loader.loadCtxTexture("bench.ctx", bytes.data(), int(bytes.size()), 0);
        // The driver may copy lazily: the texture is complete once drawn from.
        glFinish();
        benchmark::DoNotOptimize(texture->glName);
        delete texture;
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.size()));
    state.counters["file_bytes"] = double(file.size());
}

const bool registered = [] {
    if (displaytest::hasDisplay()) {
        const char* names[] = {"BM_TextureUpload/tga_512", "BM_TextureUpload/rtx_256_rgba",
                               "BM_TextureUpload/ctx_256_dxt5"};
        for (int form = Tga; form <= Ctx; ++form)
            benchmark::RegisterBenchmark(names[form], BM_TextureUpload)
                ->Arg(form)
                ->MinTime(benchrun::minTime(0.5))
                ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace textureuploadbench
