#include "platform/EventLoop.h"

#include <SDL2/SDL.h>

#include <csignal>

#include "core/PlatformSystem.h"
#include "core/SystemInfo.h"
#include "platform/Engine.h"
#include "platform/GraphicsSystem.h"

namespace {

volatile std::sig_atomic_t gStopSignal = 0;

void onStopSignal(int) { gStopSignal = 1; }

SdlEventHandler& eventHandler()
{
    static SdlEventHandler handler;
    return handler;
}

void activate()
{
    if (gSystemInfo) {
        gSystemInfo->active = true;
        gSystemInfo->hidden = false;
    }
    if (gGraphicsSystem)
        gGraphicsSystem->applyActivation();
}

void processWindowEvent(const SDL_WindowEvent& event)
{
    switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
        if (gPlatformSystem)
            gPlatformSystem->quit();
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        activate();
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        if (gSystemInfo)
            gSystemInfo->active = false;
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
        if (gPlatformSystem)
            gPlatformSystem->hideApplication();
        break;
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
        // Back on screen; whether it is also frontmost comes with the focus.
        if (gSystemInfo)
            gSystemInfo->hidden = false;
        break;
    default:
        break;
    }
}

} // namespace

void installStopSignals()
{
    struct sigaction action = {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool stopRequested() { return gStopSignal != 0; }

void setEventHandler(SdlEventHandler handler) { eventHandler() = std::move(handler); }

void processEvent(const SDL_Event& event)
{
    if (eventHandler())
        eventHandler()(event);
    if (event.type == SDL_QUIT) {
        if (gPlatformSystem)
            gPlatformSystem->quit();
    } else if (event.type == SDL_WINDOWEVENT) {
        processWindowEvent(event.window);
    }
}

void pumpEvents()
{
    if (!SDL_WasInit(SDL_INIT_EVENTS))
        return;
    SDL_Event event;
    while (SDL_PollEvent(&event))
        processEvent(event);
}

void runEventLoop()
{
    installStopSignals();
    while (gPlatformSystem && gPlatformSystem->keepRunning()) {
        if (stopRequested()) {
            gStopSignal = 0;
            gPlatformSystem->quit();
            continue;
        }
        pumpEvents();
        // An event may have ended the program; the frame after it must not run.
        if (!gPlatformSystem->keepRunning())
            break;
        tickFrame();
    }
}
