#pragma once
// The backends a program runs on, chosen by value: each field makes one
// system. The program's entry picks the SDL set (app/sdl/SdlBackends.h); a
// server, a test or a benchmark takes the null set, which needs no display.
#include <functional>

#include "platform/EventLoop.h"

class GraphicsSystem;
class InputSystem;
class PlatformSystem;
class SystemInfo;

struct Backends {
    std::function<PlatformSystem*()> platform;
    std::function<GraphicsSystem*()> graphics;
    std::function<SystemInfo*()> systemInfo;
    // Makes the input system and connects it to the window's events.
    std::function<InputSystem*()> input;
    // Disconnects the input system from the events before it goes; may be empty.
    std::function<void()> releaseInput;
    // Takes the window system's events; empty when there is no window.
    EventPump eventPump;
};

// POSIX platform and system information, null graphics and input, no events.
Backends nullBackends();
