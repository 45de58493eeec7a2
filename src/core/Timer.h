#pragma once
// The count-down the game rules use for cooldowns, effect durations and
// delays. A timer holds a duration range; starting it draws a duration from
// that range (general-play random stream 0) or takes a given one, and updates
// count it down to zero. Timers are plain values inside their owners and
// travel in saves and messages through PackedData.
#include <cstdint>

#include "core/Containers.h"

class PackedData;
class Timers;

class Timer {
  public:
    Timer() = default;
    // A copy takes the times and the running state; the list a timer is
    // counted in stays its own (a copy starts in none).
    Timer(const Timer& other);
    Timer& operator=(const Timer& other);

    void setTime(float value);
    void setMinMaxTime(float min, float max);
    // base +- base * variance; 0.25 gives plus or minus a quarter.
    void setTimeRange(float base, float variance);
    void copyTimeRange(const Timer& other);

    // Draws the duration from the range; restarts a running timer.
    void start();
    // Runs for the given duration; the range stays as it was.
    void start(float duration);
    // The times stay; only the active flag goes.
    void stop();
    // In the header: every entity counts a dozen timers down every frame.
    void update(float elapsedSeconds)
    {
        if (!active)
            return;
        timeLeft -= elapsedSeconds;
        if (timeLeft < 0.0f)
            timeLeft = 0.0f;
        else if (elapsedSeconds < 0.0f)
            changed();
    }

    // A finished timer stays done until it is started again or stopped.
    bool isDone() const { return active && timeLeft <= 0.0f; }
    bool isActive() const { return active; }
    bool isManaged() const { return managed; }
    // Both read 0 while the timer is stopped.
    float getTimeLeft() const { return active ? timeLeft : 0.0f; }
    float getTotalTime() const { return active ? totalTime : 0.0f; }
    float getMinTime() const { return minTime; }
    float getMaxTime() const { return maxTime; }

    void setManaged() { managed = true; }

    // The managed flag belongs to the owner's set-up and is not written.
    void write(PackedData& data) const;
    // False, with the stream marked failed and the timer unchanged, when the
    // record is short or holds a time that is not a finite number.
    bool read(PackedData& data);

  private:
    friend class Timers;

    // Whether an update would change the timer: a finished one holds at 0.
    bool isCounting() const { return active && timeLeft != 0.0f; }
    // Tells the list this timer is counted in that it may count again.
    void changed();

    Timers* list = nullptr;
    int slot = -1;
    bool active = false;
    bool managed = false;
    float minTime = 0.0f;
    float maxTime = 0.0f;
    float totalTime = 0.0f;
    float timeLeft = 0.0f;
};

// Counts many timers down with one call. It holds pointers only: the owner
// keeps every added timer alive as long as the list.
//
// Only the timers still counting are visited: a stopped or finished timer
// is not touched, which matters as every entity's list is walked every frame
// and the timers live scattered through their owners.
class Timers {
  public:
    Timers() = default;
    // The list points into its owner; a copy would count another's timers.
    Timers(const Timers&) = delete;
    Timers& operator=(const Timers&) = delete;

    void add(Timer* timer);
    void update(float elapsedSeconds);

    int getCount() const { return static_cast<int>(timers.size()); }
    Timer* getTimer(int index) const { return timers[index]; }

  private:
    friend class Timer;

    void setCounting(int slot, bool on);

    std::uint64_t& countingWord(size_t index) { return index == 0 ? firstCounting : moreCounting[index - 1]; }

    // One bit a timer, set while it is counting down; the first 64 in the
    // list itself, so a list is read without another allocation's miss.
    std::uint64_t firstCounting = 0;
    Array<std::uint64_t> moreCounting;
    Array<Timer*> timers;
};
