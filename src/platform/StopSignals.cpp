#include "platform/StopSignals.h"

#include <atomic>
#include <csignal>
#include <unistd.h>

namespace {

// What the handler and the frame loop share: a stop asked for and the
// signals seen (a second one exits at once).
struct StopState {
    std::atomic<bool> pending{false};
    std::atomic<int> signals{0};
};
StopState stops;

static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "the signal handler needs lock-free atomics");

void onStopSignal(int signal)
{
    if (stops.signals.fetch_add(1) > 0) {
        static const char message[] = "Second stop signal: exiting at once\n";
        ssize_t ignored = write(STDERR_FILENO, message, sizeof message - 1);
        (void)ignored;
        _exit(128 + signal);
    }
    stops.pending.store(true);
}

} // namespace

void installStopSignals()
{
    stops.pending.store(false);
    stops.signals.store(0);
    struct sigaction action = {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool stopRequested()
{
    return stops.pending.load();
}

bool takeStopRequest()
{
    return stops.pending.exchange(false);
}
