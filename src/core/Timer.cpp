#include "core/Timer.h"

#include <cmath>

#include "core/PackedData.h"
#include "core/RandomGenerator.h"

namespace {
// Durations are drawn on the general-play stream.
const int kTimerStream = 0;
} // namespace

void Timer::setTime(float value)
{
    minTime = maxTime = value;
}

void Timer::setMinMaxTime(float min, float max)
{
    minTime = min;
    maxTime = max;
}

void Timer::setTimeRange(float base, float variance)
{
    minTime = base - base * variance;
    maxTime = base + base * variance;
}

void Timer::copyTimeRange(const Timer& other)
{
    minTime = other.minTime;
    maxTime = other.maxTime;
}

void Timer::start()
{
    start(randomRange(minTime, maxTime, kTimerStream));
}

void Timer::start(float duration)
{
    active = true;
    totalTime = timeLeft = duration;
}

void Timer::stop()
{
    active = false;
}

void Timer::write(PackedData& data) const
{
    data.writeBool(active);
    data.writeFloat(minTime);
    data.writeFloat(maxTime);
    data.writeFloat(totalTime);
    data.writeFloat(timeLeft);
}

bool Timer::read(PackedData& data)
{
    bool readActive = data.readBool();
    float times[4];
    for (float& time : times)
        time = data.readFloat();
    if (data.hasFailed())
        return false;
    // A NaN time would never count down to done.
    for (float time : times) {
        if (!std::isfinite(time)) {
            data.markFailed();
            return false;
        }
    }
    active = readActive;
    minTime = times[0];
    maxTime = times[1];
    totalTime = times[2];
    timeLeft = times[3];
    return true;
}

void Timers::add(Timer* timer)
{
    if (!timer)
        return;
    timers.push_back(timer);
    timer->setManaged();
}

void Timers::update(float elapsedSeconds)
{
    for (Timer* timer : timers)
        timer->update(elapsedSeconds);
}
