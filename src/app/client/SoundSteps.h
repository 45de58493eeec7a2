#pragma once
// The sound system bound to the engine's steps, with the client's sound
// hooks answered by it. Part of the client half's composition.

void bindSoundSteps();
