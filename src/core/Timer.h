#pragma once
// The count-down the game rules use for cooldowns, effect durations and
// delays. A timer holds a duration range; starting it draws a duration from
// that range (general-play random stream 0) or takes a given one, and updates
// count it down to zero. Timers are plain values inside their owners and
// travel in saves and messages through PackedData.
#include "core/Containers.h"

class PackedData;

class Timer {
  public:
    Timer() = default;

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
    bool active = false;
    bool managed = false;
    float minTime = 0.0f;
    float maxTime = 0.0f;
    float totalTime = 0.0f;
    float timeLeft = 0.0f;
};

// Counts many timers down with one call. It holds pointers only: the owner
// keeps every added timer alive as long as the list.
class Timers {
  public:
    Timers() = default;

    void add(Timer* timer);
    void update(float elapsedSeconds);

    int getCount() const { return static_cast<int>(timers.size()); }
    Timer* getTimer(int index) const { return timers[index]; }

  private:
    Array<Timer*> timers;
};
