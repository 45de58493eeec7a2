// Bit-mode stream throughput: 10 million values of mixed widths written, then
// read back. Items per second is values per second.
#include "core/PackedData.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

const int kValues = 10000000;

// Widths as game messages use them: flags, kinds, indices, message ids and
// full ints (which take the short form when small).
const int kWidths[] = {1, 4, 13, 8, 32, 3, 32, 16};
const int kWidthCount = sizeof(kWidths) / sizeof(kWidths[0]);

std::vector<uint32_t> makeValues()
{
    std::vector<uint32_t> values(kValues);
    uint32_t state = 1;
    for (uint32_t& value : values) {
        state = state * 1664525u + 1013904223u;
        value = state;
    }
    return values;
}

void writeAll(PackedData& data, const std::vector<uint32_t>& values)
{
    for (int i = 0; i < kValues; ++i)
        data.writeUnsigned(values[i], kWidths[i % kWidthCount], false);
}

// One stream reused, as a sender reuses its message buffer: measures the
// encoder, not the kernel handing out fresh pages.
void BM_PackedDataWrite(benchmark::State& state)
{
    std::vector<uint32_t> values = makeValues();
    PackedData data;
    for (auto _ : state) {
        data.clear();
        data.bitMode = true;
        writeAll(data, values);
        benchmark::DoNotOptimize(data.getData());
    }
    state.SetItemsProcessed(state.iterations() * kValues);
}

// A new stream each time: growth of the buffer included.
void BM_PackedDataWriteFresh(benchmark::State& state)
{
    std::vector<uint32_t> values = makeValues();
    for (auto _ : state) {
        PackedData data;
        data.bitMode = true;
        writeAll(data, values);
        benchmark::DoNotOptimize(data.getData());
    }
    state.SetItemsProcessed(state.iterations() * kValues);
}

void BM_PackedDataRead(benchmark::State& state)
{
    std::vector<uint32_t> values = makeValues();
    PackedData data;
    data.bitMode = true;
    writeAll(data, values);
    for (auto _ : state) {
        data.resetPosition();
        uint32_t sum = 0;
        for (int i = 0; i < kValues; ++i)
            sum += data.readUnsigned(kWidths[i % kWidthCount]);
        benchmark::DoNotOptimize(sum);
        if (data.hasFailed())
            state.SkipWithError("read failed");
    }
    state.SetItemsProcessed(state.iterations() * kValues);
}

} // namespace

BENCHMARK(BM_PackedDataWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PackedDataWriteFresh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PackedDataRead)->Unit(benchmark::kMillisecond);
