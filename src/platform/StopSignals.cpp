#include "platform/StopSignals.h"

#include <atomic>
#include <csignal>
#include <unistd.h>

namespace {

std::atomic<bool> gStopPending{false};
std::atomic<int> gStopSignals{0};

static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "the signal handler needs lock-free atomics");

void onStopSignal(int signal)
{
    if (gStopSignals.fetch_add(1) > 0) {
        static const char message[] = "Second stop signal: exiting at once\n";
        ssize_t ignored = write(STDERR_FILENO, message, sizeof message - 1);
        (void)ignored;
        _exit(128 + signal);
    }
    gStopPending.store(true);
}

} // namespace

void installStopSignals()
{
    gStopPending.store(false);
    gStopSignals.store(0);
    struct sigaction action = {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool stopRequested() { return gStopPending.load(); }

bool takeStopRequest() { return gStopPending.exchange(false); }
