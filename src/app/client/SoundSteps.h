#pragma once
// The sound system bound to the engine's steps, with the client's sound
// hooks answered by it. Part of the client half's composition.

void bindSoundSteps();

// The sound system's start with the OpenAL driver: without a usable device
// it logs so once and sound stays off; the game goes on either way.
void startSoundSystem();
