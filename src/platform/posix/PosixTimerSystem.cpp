/*
 * Reads the monotonic clock, which setting the wall clock does not move, as milliseconds cut to 32
 * bits.
 */
#include "platform/posix/PosixTimerSystem.h"

#include <time.h>

uint64_t PosixTimerSystem::readMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // 2 s and 345678901 ns give 2000 + 345 = 2345; the fraction is dropped.
    return static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
}

uint32_t PosixTimerSystem::now()
{
    return static_cast<uint32_t>(readMilliseconds() & 0xFFFFFFFFu);
}
