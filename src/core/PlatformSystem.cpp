/*
 * Supplies the shared behaviour of the platform object, on top of the few answers a backend must
 * give. Byte-order conversion hangs on needsByteSwap: values pass through unchanged or have their
 * bytes reversed, and the float and double readers do this on the integer bit pattern. Clock text
 * is built in steps, from readLocalClock through getLocalTime to getClockText. The fatal paths
 * here print to stderr and finish in exitProcess, which is static so that it works without a
 * platform object.
 */
#include "core/PlatformSystem.h"

#include "core/SystemPointer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

void setPlatformSystem(PlatformSystem* system)
{
    replaceSystem(gPlatformSystem, system);
}
void destroyPlatformSystem()
{
    destroySystem(gPlatformSystem);
}

void PlatformSystem::fatalError(const String& message)
{
    std::fputs("Critical Error: ", stderr);
    // Written by length, so a null character inside the message does not cut it short.
    std::fwrite(message.data(), 1, message.size(), stderr);
    if (message.empty() || message.back() != '\n')
        std::fputc('\n', stderr);
    std::fflush(stderr);
    exitProcess(1);
}

void PlatformSystem::exitProcess(int status)
{
    // std::exit runs static destructors and atexit handlers, but objects still on the calling
    // stacks are not destroyed.
    std::exit(status);
}

namespace {

// The swap must come before the widening, because it decides which bit is the sign: 0x0180 swapped
// is 0x8001, which gives -32767 signed and 32769 unsigned.
int reduceTo16(int value, bool swap, bool isSigned)
{
    uint16_t bits = static_cast<uint16_t>(value & 0xFFFF);
    if (swap)
        bits = __builtin_bswap16(bits);
    return isSigned ? static_cast<int>(static_cast<int16_t>(bits)) : static_cast<int>(bits);
}

} // namespace

int32_t PlatformSystem::fromFileInt32(int32_t value)
{
    return swapInt32(value);
}

uint32_t PlatformSystem::fromFileUInt32(uint32_t value)
{
    // Swaps directly, so an override of swapInt32 changes fromFileInt32 and readFloat but not
    // this.
    return needsByteSwap() ? __builtin_bswap32(value) : value;
}

int PlatformSystem::fromFileInt16(int value)
{
    return reduceTo16(value, needsByteSwap(), true);
}
int PlatformSystem::fromFileUInt16(int value)
{
    return reduceTo16(value, needsByteSwap(), false);
}

// Swapping is its own inverse, so the way out is the way in.
int32_t PlatformSystem::toFileInt32(int32_t value)
{
    return fromFileInt32(value);
}
uint32_t PlatformSystem::toFileUInt32(uint32_t value)
{
    return fromFileUInt32(value);
}
int PlatformSystem::toFileInt16(int value)
{
    return fromFileInt16(value);
}
int PlatformSystem::toFileUInt16(int value)
{
    return fromFileUInt16(value);
}

float PlatformSystem::readFloat(const void* bytes)
{
    // The bytes stay in an integer until they are in host order, since loading swapped bytes as a
    // float could alter a NaN pattern. memcpy also lets bytes be unaligned.
    int32_t bits;
    std::memcpy(&bits, bytes, sizeof bits);
    bits = swapInt32(bits);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

int32_t PlatformSystem::swapInt32(int32_t value)
{
    if (!needsByteSwap())
        return value;
    return static_cast<int32_t>(__builtin_bswap32(static_cast<uint32_t>(value)));
}

double PlatformSystem::readDouble(const void* bytes)
{
    int64_t bits;
    std::memcpy(&bits, bytes, sizeof bits);
    bits = swapInt64(bits);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

int64_t PlatformSystem::swapInt64(int64_t value)
{
    if (!needsByteSwap())
        return value;
    return static_cast<int64_t>(__builtin_bswap64(static_cast<uint64_t>(value)));
}

bool PlatformSystem::readLocalClock(std::tm& local)
{
    const std::time_t now = std::time(nullptr);
    // localtime_r fills the caller's struct, so threads do not share a static result buffer.
    return localtime_r(&now, &local) != nullptr;
}

void PlatformSystem::getLocalTime(int* hour, int* minute, int* second)
{
    std::tm local{};
    // A failed clock read leaves all fields zero, which comes out as 12:00:00.
    if (!readLocalClock(local))
        local = std::tm{};
    // Hours 0 and 12 both give 12, 13 gives 1 and 23 gives 11; the zero test therefore covers
    // midnight.
    int twelveHour = local.tm_hour;
    if (twelveHour > 12)
        twelveHour -= 12;
    if (twelveHour == 0)
        twelveHour = 12;
    if (hour)
        *hour = twelveHour;
    if (minute)
        *minute = local.tm_min;
    if (second)
        *second = local.tm_sec;
}

void PlatformSystem::recordLoaderThread()
{
    loaderThread.store(currentThread());
}

bool PlatformSystem::isLoaderThread()
{
    // Before recordLoaderThread has run, the stored id names no thread, so a running thread does
    // not match it.
    return currentThread() == loaderThread.load();
}

void PlatformSystem::readVector3InPlace(float* values)
{
    // readFloat copies the bytes out before the result is stored, so source and target may be the
    // same float. On a swapping host a second call would undo the first.
    for (int i = 0; i < 3; ++i)
        values[i] = readFloat(&values[i]);
}

void PlatformSystem::readVector4InPlace(float* values)
{
    for (int i = 0; i < 4; ++i)
        values[i] = readFloat(&values[i]);
}

String PlatformSystem::getClockText(bool withSeconds)
{
    int hour = 0;
    int minute = 0;
    int second = 0;
    getLocalTime(&hour, &minute, &second);
    String text = formatString("%2d:%02d", hour, minute);
    if (withSeconds)
        text += formatString(":%02d", second);
    return text;
}

void endWithFatalError(const String& message)
{
    // fatalError does not return, so the lines after it run only when no platform system is set.
    if (gPlatformSystem)
        gPlatformSystem->fatalError(message);
    std::fprintf(stderr, "Critical Error: %s\n", message.c_str());
    std::fflush(stderr);
    PlatformSystem::exitProcess(1);
}
