#include "platform/EventLoop.h"

#include <csignal>

#include "core/PlatformSystem.h"
#include "platform/Engine.h"

namespace {

volatile std::sig_atomic_t gStopSignal = 0;

void onStopSignal(int) { gStopSignal = 1; }

} // namespace

bool stopRequested() { return gStopSignal != 0; }

void runEventLoop()
{
    struct sigaction action = {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);

    while (gPlatformSystem && gPlatformSystem->keepRunning()) {
        if (stopRequested()) {
            gPlatformSystem->quit();
            continue;
        }
        tickFrame();
    }
}
