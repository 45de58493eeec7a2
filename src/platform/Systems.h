#pragma once
// Every process-wide pointer of the platform library, in one place: the
// systems the backends provide, made by the system factory and null before
// and after, and the hook slot the composition root installs.
#include <cstdint>

class GraphicsSystem;
class InputSystem;
class WebPageOpener;

// The frame clock: timer readings of the previous and current tick and the
// wrap-aware milliseconds between them. Other systems read elapsed as the
// length of the last frame (Engine.h).
struct FrameClock {
    uint32_t previousTime = 0;
    uint32_t currentTime = 0;
    uint32_t elapsed = 0;
};

// What initEngine was given, for the steps that pass it on
// (the input system takes the window, the graphics system the mode).
struct EngineStartArgs {
    void* window = nullptr;
    int mode = 0;
};

// All of them live in one object, gPlatformSystems; each name below is a fixed
// alias of its field (constant-initialised, so a read is one load, as it was
// for a variable of its own).
struct PlatformSystems {
    // ---- Systems ----
    GraphicsSystem* graphicsSystem = nullptr;
    InputSystem* inputSystem = nullptr;

    // ---- Hook slots ----
    // Opens a web page in the desktop's browser; not owned, null when there is
    // none (WebPageOpener.h).
    WebPageOpener* webPageOpener = nullptr;

    // ---- The engine's frame ----
    FrameClock frameClock;
    EngineStartArgs engineStartArgs;
};
extern PlatformSystems gPlatformSystems;

inline GraphicsSystem*& gGraphicsSystem = gPlatformSystems.graphicsSystem;
inline InputSystem*& gInputSystem = gPlatformSystems.inputSystem;
inline WebPageOpener*& gWebPageOpener = gPlatformSystems.webPageOpener;
inline FrameClock& gFrameClock = gPlatformSystems.frameClock;
inline EngineStartArgs& gEngineStartArgs = gPlatformSystems.engineStartArgs;
