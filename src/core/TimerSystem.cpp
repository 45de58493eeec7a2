/*
 * Installs and destroys the global clock, and adds the counter's advance between updates to a
 * running Time.
 */
#include "core/TimerSystem.h"

#include "core/SystemPointer.h"

void setTimerSystem(TimerSystem* system)
{
    replaceSystem(gTimerSystem, system);
}
void destroyTimerSystem()
{
    destroySystem(gTimerSystem);
}

uint32_t TimerSystem::elapsed(uint32_t from, uint32_t to) const
{
    if (to >= from)
        return to - from;
    return to + wrapValue - from;
}

void TimerSystem::update()
{
    // The first call only takes a starting point, so the total begins at zero.
    if (!started) {
        nowTime = now();
        started = true;
        return;
    }
    lastTime = nowTime;
    nowTime = now();
    // Milliseconds to fractional seconds: whole-second steps would drop every frame.
    time.addSeconds(static_cast<float>(elapsed(lastTime, nowTime)) / 1000.0f);
}
