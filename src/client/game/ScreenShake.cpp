/*
 * Stores a shake as its strength plus a steady loss per second: 6 over 2 seconds fades by 3.
 */
#include "client/game/ScreenShake.h"

#include <cmath>

bool ScreenShake::start(float newStrength, float seconds)
{
    if (!std::isfinite(newStrength) || !std::isfinite(seconds))
        return false;
    if (seconds <= 0.0f) {
        strength = 0.0f;
        return true;
    }
    const float rate = newStrength / seconds;
    // A tiny time can overflow the division.
    if (!std::isfinite(rate))
        return false;
    strength = newStrength;
    decay = rate;
    return true;
}
