#pragma once
// Binds the engine-core and platform systems to their places in the engine's
// start-up, frame and shutdown order (see Engine.h).
void bindCoreEngineSteps();
