#include "app/sdl/SdlBackends.h"

#include "platform/sdl/SdlEvents.h"
#include "platform/sdl/SdlGraphicsSystem.h"
#include "platform/sdl/SdlInputSystem.h"
#include "platform/sdl/SdlPlatformSystem.h"
#include "platform/sdl/SdlSystemInfo.h"

Backends sdlBackends(bool displayNamed)
{
    Backends backends;
    backends.platform = [displayNamed] {
        // Lives as long as the program; pages open through SDL_OpenURL.
        static SdlWebPageOpener webPageOpener;
        gWebPageOpener = &webPageOpener;
        return new SdlPlatformSystem(displayNamed);
    };
    backends.graphics = [] { return new SdlGraphicsSystem; };
    backends.systemInfo = [] { return new SdlSystemInfo; };
    backends.input = [] {
        auto* input = new SdlInputSystem;
        // The handler asks for the current input system at each event, so a
        // replaced one is never reached through a stale pointer.
        setEventHandler([](const SDL_Event& event) {
            if (auto* sdlInput = dynamic_cast<SdlInputSystem*>(gInputSystem))
                sdlInput->handleEvent(event);
        });
        return input;
    };
    backends.releaseInput = [] { setEventHandler(SdlEventHandler()); };
    backends.eventPump = pumpSdlEvents;
    return backends;
}
