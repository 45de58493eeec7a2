#pragma once
// GameClock: the world's time. The game clock runs with every world update;
// the hour of day follows it at the rules' pace and wraps into a new day.
// The Game owns the one clock of its world; it is saved with the world and
// sent in the world state. The day of the year lives in the world's shared
// half (GameBase), which the clients read too.
#include "core/Time.h"

class GameClock {
  public:
    // The step the world is taking (or took last), in seconds; movement and
    // pursuit read it between updates.
    float getLastTimeStep() const { return lastTimeStep; }
    void setLastTimeStep(float seconds) { lastTimeStep = seconds; }
    Time& getGameTime() { return gameTime; }
    const Time& getGameTime() const { return gameTime; }
    float getFrameTime() const { return frameTime; }
    double getHourOfDay() const { return hourOfDay; }
    void setHourOfDay(double hour) { hourOfDay = hour; }
    // Before sunrise or after sunset by the rules; never without rules.
    bool isNight() const;
    // Moves the hour of day on; true when it passed midnight (the caller
    // turns the calendar).
    bool advanceHours(double hours);
    // A new world's clock: midnight of day 0, no time run. The last step is
    // kept.
    void reset();

  private:
    Time gameTime;
    double hourOfDay = 0.0;
    float frameTime = 0.0f;
    float lastTimeStep = 0.0f;
};

// The running world's clock; null while no server world runs.
GameClock* gameClock();
