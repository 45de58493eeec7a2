/*
 * Adds hours to the day's clock, taking one day off past 24 (23.5 + 1 gives 0.5 and true), and
 * tells night by the rules' sun hours.
 */
#include "server/game/GameClock.h"

#include "rules/GameRules.h"

bool GameClock::isNight() const
{
    if (!gGameRules)
        return false;
    return hourOfDay < gGameRules->sunriseStart || hourOfDay > gGameRules->sunsetEnd;
}

bool GameClock::advanceHours(double hours)
{
    hourOfDay += hours;
    if (hourOfDay <= 24.0)
        return false;
    hourOfDay -= 24.0;
    return true;
}

void GameClock::reset()
{
    gameTime = Time();
    hourOfDay = 0.0;
    frameTime = 0.0f;
}
