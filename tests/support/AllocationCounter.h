#pragma once
// Counts the heap allocations the calling thread makes, so that a test or a
// benchmark can show a steady frame allocates nothing:
//
//     AllocationCounter counter;
//     frame();
//     EXPECT_EQ(counter.allocations(), 0);
//
// Linking a program that uses it replaces the global operator new of that
// program (AllocationCounter.cpp); programs that do not use it keep the
// library's own.
#include <cstdint>

namespace allocationcount {
// Allocations made by this thread since it started.
uint64_t thisThread();
} // namespace allocationcount

class AllocationCounter {
  public:
    AllocationCounter() : start(allocationcount::thisThread()) {}
    uint64_t allocations() const { return allocationcount::thisThread() - start; }
    void reset() { start = allocationcount::thisThread(); }

  private:
    uint64_t start;
};
