/*
 * Runs single countdowns and the list that advances many of them per call. The list keeps one bit
 * a timer, and update() visits just the timers whose bit is set. Any change that may start or end
 * a countdown outside the list's own update must therefore reach changed(), or the timer would be
 * skipped.
 */
#include "core/Timer.h"

#include <cmath>

#include "core/PackedData.h"
#include "core/RandomGenerator.h"

namespace {
// Durations are drawn on the general-play stream.
const int kTimerStream = 0;
} // namespace

Timer::Timer(const Timer& other)
    : active(other.active), managed(other.managed), minTime(other.minTime), maxTime(other.maxTime), totalTime(other.totalTime),
      timeLeft(other.timeLeft)
{
}

Timer& Timer::operator=(const Timer& other)
{
    // This timer's own list and slot stay, so changed() has to bring its bit in line with the
    // copied state.
    active = other.active;
    managed = other.managed;
    minTime = other.minTime;
    maxTime = other.maxTime;
    totalTime = other.totalTime;
    timeLeft = other.timeLeft;
    changed();
    return *this;
}

void Timer::changed()
{
    if (list)
        list->setCounting(slot, isCounting());
}

void Timer::setTime(float value)
{
    // Equal ends fix the duration of the next start(); a countdown already running is not
    // affected.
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
    changed();
}

void Timer::stop()
{
    active = false;
    changed();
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
    // Everything goes into locals first, so a failed read leaves the timer as it was.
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
    changed();
    return true;
}

void Timers::add(Timer* timer)
{
    if (!timer)
        return;
    timer->list = this;
    timer->managed = true;
    timer->slot = static_cast<int>(timers.size());
    timers.push_back(timer);
    // The 65th timer adds the first extra word; it must exist before setCounting() writes the bit.
    if ((moreCounting.size() + 1) * 64 < timers.size())
        moreCounting.push_back(0);
    setCounting(timer->slot, timer->isCounting());
}

void Timers::setCounting(int slot, bool on)
{
    std::uint64_t& word = countingWord(static_cast<size_t>(slot) / 64);
    // Slot 70 is bit 6 of word 1.
    const std::uint64_t bit = std::uint64_t(1) << (slot % 64);
    word = on ? (word | bit) : (word & ~bit);
}

void Timers::update(float elapsedSeconds)
{
    // Going back in time would wind a finished timer up again.
    if (elapsedSeconds < 0.0f) {
        for (Timer* timer : timers) {
            timer->update(elapsedSeconds);
            setCounting(timer->slot, timer->isCounting());
        }
        return;
    }
    // Word 0 lies outside moreCounting, hence the <=.
    for (size_t w = 0; w <= moreCounting.size(); ++w) {
        std::uint64_t bits = countingWord(w);
        while (bits) {
            const int slot = static_cast<int>(w * 64) + __builtin_ctzll(bits);
            // Clears the lowest set bit, in the local copy only.
            bits &= bits - 1;
            Timer* timer = timers[static_cast<size_t>(slot)];
            timer->update(elapsedSeconds);
            // A forward update does not call changed(), so a timer reaching zero is dropped here.
            if (!timer->isCounting())
                setCounting(slot, false);
        }
    }
}
