/*
 * Drains SDL's event queue and turns quit and window events into engine state. pumpSdlEvents
 * passes each event to processEvent, which shows it to the installed handler and then acts on it,
 * whatever the handler did. Losing focus clears only the active flag; gaining it sets active,
 * clears hidden and tells the graphics system.
 */
#include "platform/sdl/SdlEvents.h"

#include "core/PlatformSystem.h"
#include "core/SystemInfo.h"
#include "platform/GraphicsSystem.h"

namespace {

// A function-local static is built on first use, so a handler can be set even during another
// file's static initialisation.
SdlEventHandler& eventHandler()
{
    static SdlEventHandler handler;
    return handler;
}

void activate()
{
    // The flags come first because the SDL graphics system's applyActivation reads active to
    // decide whether to take the screen back.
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

void pumpSdlEvents()
{
    if (!SDL_WasInit(SDL_INIT_EVENTS))
        return;
    SDL_Event event;
    while (SDL_PollEvent(&event))
        processEvent(event);
}
