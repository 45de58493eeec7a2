#pragma once
// The main loop: takes the window system's events through the installed event
// pump, runs the frame tick, and ends when the platform says stop. Nothing
// ticks before the loop starts or after it returns.
//
// A stop signal (see StopSignals.h) asks the platform to quit, so the normal
// shutdown runs.
#include <functional>

#include "platform/StopSignals.h"

void runEventLoop();

// Takes every waiting window-system event and handles it. The backend that
// owns the window installs the pump; without one (no window) there are no
// events. An empty function removes it.
using EventPump = std::function<void()>;
void setEventPump(EventPump pump);
void pumpEvents();
