/*
 * Reads a wave's numbers from a script line and samples it at the running clock, or at second 0
 * without a timer.
 */
#include "render/Wave.h"

#include <cmath>

#include "core/TimerSystem.h"
#include "core/Tokenizer.h"

void Wave::read(Tokenizer& tokenizer)
{
    base = tokenizer.readFloat(false);
    amplitude = tokenizer.readFloat(false);
    frequency = tokenizer.readFloat(false);
    float value = 0.0f;
    phase = tokenizer.readFloat(value, false) ? value : 0.0f;
}

float Wave::evaluate(float x) const
{
    const float seconds = gTimerSystem ? gTimerSystem->getTime().seconds : 0.0f;
    const float twoPi = 6.2831853f;
    // At frequency 30, one second advances the wave by half a cycle.
    return base + amplitude * std::sin(twoPi * (seconds / 60.0f * frequency + x + phase));
}
