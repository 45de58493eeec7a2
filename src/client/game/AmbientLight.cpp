/*
 * Fades the ambient colour toward a target frame by frame and returns it with the weather applied.
 */
#include "client/game/AmbientLight.h"

#include <algorithm>

#include "client/game/WeatherClient.h"

namespace {

float moveToward(float value, float target, float amount)
{
    // The min and max stop the step at the target, so it cannot overshoot.
    return value < target ? std::min(value + amount, target) : std::max(value - amount, target);
}

} // namespace

Color AmbientLight::update(const Color& target, float fadeTime, float frameTime, const WeatherClient* weather)
{
    if (target.r != ambientColor.r || target.g != ambientColor.g || target.b != ambientColor.b) {
        if (fadeTime > 0.0f && ambientFadeTime > 0.0f) {
            // A two second fade and a half second frame move each channel by 0.25.
            const float amount = frameTime / fadeTime;
            ambientColor.r = moveToward(ambientColor.r, target.r, amount);
            ambientColor.g = moveToward(ambientColor.g, target.g, amount);
            ambientColor.b = moveToward(ambientColor.b, target.b, amount);
        } else {
            ambientColor = target;
        }
        ambientFadeTime = fadeTime;
    }
    // Weather changes a copy, keeping the fade's own state untouched.
    Color lit = ambientColor;
    if (weather)
        weather->applyToLight(lit);
    return lit;
}
