#pragma once
// The effect system bound to the engine's steps: made with the renderer,
// its file kinds registered with the data, and the client's effect
// requests answered by it. Part of the client half's composition.
void bindEffectSteps();
