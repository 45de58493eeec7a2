#pragma once
// The desktop backends on SDL2 and OpenGL. Linked only into the program (and
// the platform tests), so no library depends on SDL.
#include "app/engine/Backends.h"

// displayNamed: whether the environment names a display.
Backends sdlBackends(bool displayNamed);
