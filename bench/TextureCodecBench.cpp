// The texture codec's hot paths: decoding a 1024 x 1024 level of DXT1 and
// of DXT5 blocks with our own decoder (goal: at least 100 M pixels per
// second for DXT1, warm), and compressing one 256 x 256 RGBA image with its
// mip chain at compression quality 1 and 2 (goal: quality 1 under 100 ms).
#include <benchmark/benchmark.h>

#include "BenchRun.h"

#include <vector>

#include "render/texture/TextureCtx.h"
#include "render/texture/TextureRtx.h"

namespace texturebench {

// A smooth colour field with a little grain, so the encoder meets both
// flat and busy blocks.
std::vector<unsigned char> makeImage(int side, int components)
{
    std::vector<unsigned char> pixels(size_t(side) * side * components);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            unsigned char* p = &pixels[(size_t(y) * side + x) * components];
            unsigned grain = (unsigned(x) * 2654435761u ^ unsigned(y) * 40503u) >> 27;
            p[0] = static_cast<unsigned char>((x * 255 / (side - 1) + grain) & 255);
            p[1] = static_cast<unsigned char>((y * 255 / (side - 1)) & 255);
            p[2] = static_cast<unsigned char>(((x + y) * 127 / (side - 1) + grain * 2) & 255);
            if (components == 4)
                p[3] = static_cast<unsigned char>(255 - (x * 255 / (side - 1)));
        }
    return pixels;
}

void decodeLevel(benchmark::State& state, int components)
{
    const int side = 1024;
    std::vector<unsigned char> pixels = makeImage(side, components);
    std::vector<unsigned char> file;
    TextureCtx codec;
    if (!codec.encode(pixels.data(), side, side, components, 1, file)) {
        state.SkipWithError("encode failed");
        return;
    }
    String why;
    for (auto _ : state) {
        bool ok = codec.decode(file.data(), file.size(), why);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(codec.getPixels().data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(side) * side);
}

void BM_Dxt1Decode1024(benchmark::State& state) { decodeLevel(state, 3); }
void BM_Dxt5Decode1024(benchmark::State& state) { decodeLevel(state, 4); }

void BM_CompressRgba256(benchmark::State& state)
{
    const int side = 256;
    std::vector<unsigned char> pixels = makeImage(side, 4);
    TextureRtx chain;
    chain.setImage(pixels.data(), side, side, 4, false);
    TextureCtx codec;
    codec.setCompressionQualityLevel(int(state.range(0)));
    std::vector<unsigned char> file;
    for (auto _ : state) {
        bool ok = codec.encode(chain.getChain(), side, side, 4, chain.getLevelCount(), file);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(file.data());
    }
}

} // namespace texturebench

using namespace texturebench;

BENCHMARK(BM_Dxt1Decode1024)->Unit(benchmark::kMillisecond)->MinTime(benchrun::minTime(0.5));
BENCHMARK(BM_Dxt5Decode1024)->Unit(benchmark::kMillisecond)->MinTime(benchrun::minTime(0.5));
BENCHMARK(BM_CompressRgba256)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(benchrun::minTime(0.5));
