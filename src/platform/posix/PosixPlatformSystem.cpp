/*
 * Gives the engine its operating-system services on POSIX: sleeping, the quit flag, thread start
 * and exit, and fixed answers for what the platform lacks. quit only sets an atomic flag that
 * keepRunning reads, so a loop has to poll it to end. createThread passes the function and its
 * argument to the new thread in a heap block, which runThread frees.
 */
#include "platform/posix/PosixPlatformSystem.h"

#include "core/LogSystem.h"
#include "core/SystemInfo.h"

#include <chrono>
#include <cstring>
#include <pthread.h>

void PosixPlatformSystem::sleep(int ms)
{
    // A zero sleep still gives up the processor: shutdown spins on it while
    // waiting for the loader thread.
    if (ms <= 0) {
        std::this_thread::yield();
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool PosixPlatformSystem::keepRunning()
{
    return !quitRequested.load();
}

void PosixPlatformSystem::quit()
{
    quitRequested.store(true);
}

void PosixPlatformSystem::hideApplication()
{
    if (!gSystemInfo || gSystemInfo->hidden)
        return;
    gSystemInfo->active = false;
    gSystemInfo->hidden = true;
}

bool PosixPlatformSystem::hasRegistry()
{
    return false;
}

namespace {

struct ThreadStart {
    ThreadFunction function;
    void* argument;
};

void* runThread(void* data)
{
    // Copied to the stack and freed before the call, so the block is not leaked when the function
    // leaves through exitThread and never returns here.
    const ThreadStart start = *static_cast<ThreadStart*>(data);
    delete static_cast<ThreadStart*>(data);
    start.function(start.argument);
    return nullptr;
}

} // namespace

bool PosixPlatformSystem::createThread(ThreadFunction function, int /*reserved*/, void* argument)
{
    if (!function)
        return false;
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0)
        return false;
    // Detached because the handle is dropped on return and nobody could join the thread; its
    // resources are released when it ends.
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    ThreadStart* start = new ThreadStart{function, argument};
    pthread_t thread;
    const int result = pthread_create(&thread, &attributes, runThread, start);
    pthread_attr_destroy(&attributes);
    if (result != 0) {
        // No thread took over the block, so it is still ours to free.
        delete start;
        // pthread_create returns its error code and does not set errno, so the text comes from the
        // result.
        logError(formatString("Could not start a thread: %s\n", std::strerror(result)));
        return false;
    }
    return true;
}

void PosixPlatformSystem::exitThread()
{
    pthread_exit(nullptr);
}

ThreadId PosixPlatformSystem::currentThread()
{
    return std::this_thread::get_id();
}

bool PosixPlatformSystem::copyToClipboard(void* /*window*/, const String& /*text*/, bool /*isHtml*/)
{
    return true;
}

void PosixPlatformSystem::pasteFromClipboard(void* /*window*/, String& /*text*/) {}

bool PosixPlatformSystem::needsByteSwap()
{
    return __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__;
}

bool PosixPlatformSystem::isWindows()
{
    return false;
}

bool PosixPlatformSystem::isMac()
{
    return false;
}
