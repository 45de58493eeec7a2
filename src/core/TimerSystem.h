#pragma once
// The engine's real-time clock. A backend supplies a wrapping millisecond
// counter; the base takes wrap-aware differences between frame updates and
// accumulates the real time since the first update.
#include "core/Systems.h"
#include "core/Time.h"

#include <cstdint>

class TimerSystem {
  public:
    virtual ~TimerSystem() = default;

    // The counter in milliseconds; wraps to 0 after wrapValue.
    virtual uint32_t now() = 0;

    uint32_t elapsed(uint32_t from, uint32_t to) const;
    // Once per frame tick.
    void update();
    const Time& getTime() const { return time; }

  protected:
    uint32_t wrapValue = 4294967295u;
    uint32_t lastTime = 0;
    uint32_t nowTime = 0;
    Time time;
    bool started = false;
};

void setTimerSystem(TimerSystem* system);
void destroyTimerSystem();
