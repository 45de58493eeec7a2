#pragma once
// TimerSystem on POSIX: milliseconds of the monotonic clock, low 32 bits, so
// the counter wraps after about 49.7 days like the engine expects.
#include "core/TimerSystem.h"

class PosixTimerSystem : public TimerSystem {
  public:
    uint32_t now() override;

  protected:
    // Full-width milliseconds of the monotonic clock.
    virtual uint64_t readMilliseconds();
};
