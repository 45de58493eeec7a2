#include "platform/EventLoop.h"

#include "core/PlatformSystem.h"
#include "platform/Engine.h"

namespace {

EventPump& eventPump()
{
    static EventPump pump;
    return pump;
}

} // namespace

void setEventPump(EventPump pump) { eventPump() = std::move(pump); }

void pumpEvents()
{
    if (eventPump())
        eventPump()();
}

void runEventLoop()
{
    while (gPlatformSystem && gPlatformSystem->keepRunning()) {
        if (takeStopRequest()) {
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
