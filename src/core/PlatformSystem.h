#pragma once
// The engine's view of the operating system: sleeping, ending the program on
// a fatal condition, threads, the clipboard, byte order of file data and the
// local clock. One object exists, made by the platform backend, reached
// through gPlatformSystem; nothing else in the engine calls the OS for these.
//
// File and network data are little-endian ("file order"); the conversions
// below turn file order into host order and back.
#include "core/String.h"
#include "core/Systems.h"

#include <atomic>
#include <cstdint>
#include <ctime>
#include <thread>

// Opaque identity of a thread; a default-constructed id names no thread.
using ThreadId = std::thread::id;
using ThreadFunction = void (*)(void* argument);

class PlatformSystem {
  public:
    PlatformSystem() = default;
    PlatformSystem(const PlatformSystem&) = delete;
    PlatformSystem& operator=(const PlatformSystem&) = delete;
    virtual ~PlatformSystem() = default;

    virtual void init() {}
    virtual void sleep(int ms) = 0;
    // Tells the user and ends the process with exit status 1; never returns.
    [[noreturn]] virtual void fatalError(const String& message);
    virtual bool keepRunning() = 0;
    virtual void quit() = 0;
    virtual void hideApplication() = 0;
    virtual bool hasRegistry() = 0;
    // Starts a detached thread running function(argument); reserved has no
    // effect. The thread ends itself with exitThread (or by returning).
    virtual bool createThread(ThreadFunction function, int reserved, void* argument) = 0;
    [[noreturn]] virtual void exitThread() = 0;
    virtual ThreadId currentThread() = 0;
    // window is the graphics system's native window (may be null).
    virtual bool copyToClipboard(void* window, const String& text, bool isHtml) = 0;
    virtual void pasteFromClipboard(void* window, String& text) = 0;

    virtual bool needsByteSwap() = 0;
    virtual int32_t fromFileInt32(int32_t value);
    virtual uint32_t fromFileUInt32(uint32_t value);
    // The 16-bit forms keep only the low 16 bits of value; Int16 sign-extends
    // the result, UInt16 zero-extends it.
    virtual int fromFileInt16(int value);
    virtual int fromFileUInt16(int value);
    virtual int32_t toFileInt32(int32_t value);
    virtual uint32_t toFileUInt32(uint32_t value);
    virtual int toFileInt16(int value);
    virtual int toFileUInt16(int value);
    // bytes: four (readFloat) or eight (readDouble) bytes in file order.
    virtual float readFloat(const void* bytes);
    virtual int32_t swapInt32(int32_t value);
    virtual double readDouble(const void* bytes);
    virtual int64_t swapInt64(int64_t value);

    virtual bool isWindows() = 0;
    virtual bool isMac() = 0;
    // Local wall-clock time, hour on a 12-hour clock (0 shows as 12). Any
    // pointer may be null.
    virtual void getLocalTime(int* hour, int* minute, int* second);

    void recordLoaderThread();
    bool isLoaderThread();
    // values: three (or four) floats that still hold file-order bytes.
    void readVector3InPlace(float* values);
    void readVector4InPlace(float* values);
    // " 2:05" or, with seconds, " 2:05:09".
    String getClockText(bool withSeconds);

    // The one way the process ends on a fatal condition.
    [[noreturn]] static void exitProcess(int status);

  protected:
    // Local broken-down calendar time now; false when the C library fails.
    virtual bool readLocalClock(std::tm& local);

  private:
    std::atomic<ThreadId> loaderThread{ThreadId()};
};

// Ends the program on a fatal condition: through the platform's alert when
// there is a platform system, else with the message on stderr; exit status 1.
[[noreturn]] void endWithFatalError(const String& message);
void setPlatformSystem(PlatformSystem* system);
void destroyPlatformSystem();
