#pragma once
// The client half's part of the composition root: the renderer (and, as
// they come, the sound and the interface) bound to the engine's steps. Only
// the program and the client half's test and benchmark programs link it;
// the rest of src/app stays headless.
#include "app/engine/Backends.h"

// Call after bindEngine: rebinds the steps the client half takes over.
void bindClientSteps(const Backends& backends);
