#pragma once
// PlatformSystem on POSIX: pthreads, the C library clock, host byte order.
// The clipboard and hiding the application are minimal here; a windowing
// backend derives from this class and replaces them.
#include "core/PlatformSystem.h"

#include <atomic>

class PosixPlatformSystem : public PlatformSystem {
  public:
    void sleep(int ms) override;
    bool keepRunning() override;
    void quit() override;
    void hideApplication() override;
    bool hasRegistry() override;
    bool createThread(ThreadFunction function, int reserved, void* argument) override;
    [[noreturn]] void exitThread() override;
    ThreadId currentThread() override;
    bool copyToClipboard(void* window, const String& text, bool isHtml) override;
    void pasteFromClipboard(void* window, String& text) override;
    bool needsByteSwap() override;
    bool isWindows() override;
    bool isMac() override;

  private:
    std::atomic<bool> quitRequested{false};
};
