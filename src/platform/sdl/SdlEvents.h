#pragma once
// The window system's events from SDL's queue: quit and window close end the
// loop; focus and minimising set SystemInfo's active and hidden flags. The
// event loop reaches this through its event pump (setEventPump(pumpSdlEvents)).
#include <SDL2/SDL.h>

#include <functional>

// Takes every waiting event from SDL's queue and handles it. Does nothing
// while SDL's event subsystem is down.
void pumpSdlEvents();
// One event, after the handler has seen it.
void processEvent(const SDL_Event& event);

// Receives every event before the loop's own handling (the input system).
// An empty function removes it.
using SdlEventHandler = std::function<void(const SDL_Event&)>;
void setEventHandler(SdlEventHandler handler);
