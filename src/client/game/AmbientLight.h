#pragma once
// AmbientLight: the level's ambient colour as the scene is lit by it. The
// colour follows the world's colour of the player's level at the hour of
// the day, scaled by the world modifiers' lighting; a change fades in over
// the level's fade time, but the first colour of a level applies at once.
// The weather then darkens it (or a lightning flash brightens it). Part of
// the client game object, which adds the result as the frame's ambient
// light.
#include "core/Color.h"

class WeatherClient;

class AmbientLight {
  public:
    // One step of the frame: frameTime is the whole frame's time, so every
    // step of a frame moves the colour by the frame's share. Returns the
    // colour to light the scene with (black: no ambient light).
    Color update(const Color& target, float fadeTime, float frameTime, const WeatherClient* weather);
    Color ambientColor{1.0f, 1.0f, 1.0f};
    float ambientFadeTime = 0.0f;
};
