#pragma once
// How long the benchmarks run. The tests run every benchmark once for a
// moment, to show that each still starts and ends without an error
// (VOIDWAKE_BENCH_QUICK set): then a benchmark's own minimum time,
// repetitions and fixed iteration count shrink to one short pass.
#include <cstdlib>

namespace benchrun {

inline bool quick()
{
    static const bool on = std::getenv("VOIDWAKE_BENCH_QUICK") != nullptr;
    return on;
}
inline double minTime(double seconds) { return quick() ? 0.001 : seconds; }
inline int repetitions(int count) { return quick() ? 1 : count; }
inline int iterations(int count) { return quick() ? 1 : count; }

} // namespace benchrun
