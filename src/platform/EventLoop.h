#pragma once
// The main loop: takes the window system's events from SDL's queue, runs the
// frame tick, and ends when the platform says stop. Nothing ticks before the
// loop starts or after it returns.
//
// SIGINT and SIGTERM ask the platform to quit, so the normal shutdown runs.
#include <functional>

union SDL_Event;

void runEventLoop();

// Catches SIGINT and SIGTERM from here on; runEventLoop does it too. Called
// before start-up, a signal during start-up ends the program right after it.
void installStopSignals();
// True while a SIGINT or SIGTERM waits for the loop to turn it into a quit.
bool stopRequested();

// Takes every waiting event from SDL's queue and handles it. Does nothing
// while SDL's event subsystem is down.
void pumpEvents();
// One event: quit and window close end the loop; focus and minimising set
// SystemInfo's active and hidden flags.
void processEvent(const SDL_Event& event);

// Receives every event before the loop's own handling (the input system).
// An empty function removes it.
using SdlEventHandler = std::function<void(const SDL_Event&)>;
void setEventHandler(SdlEventHandler handler);
