/*
 * Checks the PlatformSystem code that converts file byte order, turns the local time into
 * twelve-hour values and text, and remembers the loader thread. A fake subclass answers
 * needsByteSwap and readLocalClock from fields, which a test sets before it calls the base's
 * methods through the fake. Each test builds its own fake, so no settings carry over. One test
 * brings the real clock back and can only check ranges.
 */
#include "core/PlatformSystem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

namespace {

// The base's own behaviour, with byte order and the local clock under the
// test's control.
class FakePlatform : public PlatformSystem {
  public:
    bool swap = false;
    bool clockWorks = true;
    std::tm clock{};

    void setClock(int hour, int minute, int second)
    {
        clock = std::tm{};
        clock.tm_hour = hour;
        clock.tm_min = minute;
        clock.tm_sec = second;
    }

    void sleep(int) override {}
    bool keepRunning() override { return true; }
    void quit() override {}
    void hideApplication() override {}
    bool hasRegistry() override { return false; }
    bool createThread(ThreadFunction, int, void*) override { return false; }
    // Must not return, so a call ends the process.
    [[noreturn]] void exitThread() override { std::abort(); }
    // Gives the true id of the calling thread, unlike the fixed answers around it.
    ThreadId currentThread() override { return std::this_thread::get_id(); }
    bool copyToClipboard(void*, const String&, bool) override { return true; }
    void pasteFromClipboard(void*, String&) override {}
    bool needsByteSwap() override { return swap; }
    bool isWindows() override { return false; }
    bool isMac() override { return false; }

  protected:
    bool readLocalClock(std::tm& local) override
    {
        // The time is copied out even when the read is reported as failed, so a caller that
        // overlooked the result would show it.
        local = clock;
        return clockWorks;
    }
};

} // namespace

// Only the low 16 bits count: 0x12345 becomes 0x2345. 0x8000 becomes -32768 where the sign is
// extended and 32768 where it is not.
TEST(PlatformSystemTest, SixteenBitConversionsReduceAndExtend)
{
    struct Case {
        int in;
        int signedOut;
        int unsignedOut;
    } cases[] = {
        {0xFFFF, -1, 65535},    {0x12345, 0x2345, 0x2345}, {0x8000, -32768, 32768},
        {0x7FFF, 32767, 32767}, {-1, -1, 65535},           {0, 0, 0},
    };
    FakePlatform platform;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(platform.fromFileInt16(c.in), c.signedOut);
        EXPECT_EQ(platform.toFileInt16(c.in), c.signedOut);
        EXPECT_EQ(platform.fromFileUInt16(c.in), c.unsignedOut);
        EXPECT_EQ(platform.toFileUInt16(c.in), c.unsignedOut);
    }
}

TEST(PlatformSystemTest, WithoutSwapConversionsAreIdentity)
{
    FakePlatform platform;
    const int32_t values[] = {0, 1, -1, 0x01020304, INT32_MIN, INT32_MAX};
    for (int32_t v : values) {
        EXPECT_EQ(platform.fromFileInt32(v), v);
        EXPECT_EQ(platform.toFileInt32(v), v);
        EXPECT_EQ(platform.fromFileUInt32(uint32_t(v)), uint32_t(v));
        EXPECT_EQ(platform.toFileUInt32(uint32_t(v)), uint32_t(v));
        // The plain swap methods follow needsByteSwap as well and return their input while it is
        // false.
        EXPECT_EQ(platform.swapInt32(v), v);
    }
    EXPECT_EQ(platform.swapInt64(0x0102030405060708LL), 0x0102030405060708LL);
}

TEST(PlatformSystemTest, WithSwapBytesAreReversed)
{
    FakePlatform platform;
    platform.swap = true;
    EXPECT_EQ(platform.fromFileInt32(0x01020304), 0x04030201);
    EXPECT_EQ(platform.toFileInt32(0x01020304), 0x04030201);
    EXPECT_EQ(platform.fromFileUInt32(0xAABBCCDDu), 0xDDCCBBAAu);
    EXPECT_EQ(platform.toFileUInt32(0xAABBCCDDu), 0xDDCCBBAAu);
    EXPECT_EQ(platform.swapInt32(0x01020304), 0x04030201);
    EXPECT_EQ(platform.swapInt64(0x0102030405060708LL), 0x0807060504030201LL);
    // Reduced to 16 bits before the swap, extended after it.
    EXPECT_EQ(platform.fromFileInt16(0x12345), 0x4523);
    // 0x0080 swaps to 0x8000, whose top bit makes the signed result -32768. Extending the sign
    // before the swap would miss that bit.
    EXPECT_EQ(platform.fromFileInt16(0x0080), -32768);
    EXPECT_EQ(platform.fromFileUInt16(0x0080), 0x8000);
    EXPECT_EQ(platform.toFileUInt16(0x1234), 0x3412);
}

TEST(PlatformSystemTest, FloatsAndDoublesReadFromFileOrder)
{
    // 1.5f is 0x3FC00000 and 1.5 is 0x3FF8000000000000, written little-endian.
    const unsigned char floatBytes[4] = {0x00, 0x00, 0xC0, 0x3F};
    const unsigned char doubleBytes[8] = {0, 0, 0, 0, 0, 0, 0xF8, 0x3F};
    const unsigned char floatBytesSwapped[4] = {0x3F, 0xC0, 0x00, 0x00};
    const unsigned char doubleBytesSwapped[8] = {0x3F, 0xF8, 0, 0, 0, 0, 0, 0};

    FakePlatform platform;
    EXPECT_EQ(platform.readFloat(floatBytes), 1.5f);
    EXPECT_EQ(platform.readDouble(doubleBytes), 1.5);
    platform.swap = true;
    EXPECT_EQ(platform.readFloat(floatBytesSwapped), 1.5f);
    EXPECT_EQ(platform.readDouble(doubleBytesSwapped), 1.5);
}

TEST(PlatformSystemTest, VectorsReadInPlace)
{
    const float expected[4] = {1.5f, -2.0f, 0.25f, 100.0f};
    float values[4];
    FakePlatform platform;
    platform.swap = true;
    // Store each float as its bytes reversed, as a file from the other byte order.
    for (int i = 0; i < 4; ++i) {
        uint32_t bits;
        // The reversed pattern is built in an integer and moved with memcpy, which avoids reaching
        // a float's storage through another type.
        std::memcpy(&bits, &expected[i], 4);
        bits = __builtin_bswap32(bits);
        std::memcpy(&values[i], &bits, 4);
    }
    // Has room for a fourth float so that an overrun shows. Reversed, 100.0f is stored as
    // 0x0000C842, a tiny number, and must not turn back into 100.
    float vector3[4];
    std::memcpy(vector3, values, sizeof values);
    platform.readVector3InPlace(vector3);
    platform.readVector4InPlace(values);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(values[i], expected[i]) << i;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(vector3[i], expected[i]) << i;
    // The fourth float is not part of a three-vector and stays as stored.
    EXPECT_NE(vector3[3], expected[3]);
}

// The hour is taken modulo 12 and 0 is given as 12, so midnight and noon both read 12 and 13 reads
// 1.
TEST(PlatformSystemTest, LocalTimeIsOnTwelveHourClock)
{
    struct Case {
        int hour24;
        int minute;
        int second;
        int hour12;
    } cases[] = {
        {0, 30, 0, 12}, {12, 30, 0, 12}, {13, 30, 0, 1}, {23, 59, 59, 11}, {1, 0, 5, 1}, {11, 45, 30, 11},
    };
    FakePlatform platform;
    for (const Case& c : cases) {
        platform.setClock(c.hour24, c.minute, c.second);
        int hour = -1;
        int minute = -1;
        int second = -1;
        platform.getLocalTime(&hour, &minute, &second);
        EXPECT_EQ(hour, c.hour12) << c.hour24;
        EXPECT_EQ(minute, c.minute);
        EXPECT_EQ(second, c.second);
    }
}

// Each result pointer is optional, and a null one must not keep the others from being filled.
TEST(PlatformSystemTest, LocalTimeAcceptsNullPointers)
{
    FakePlatform platform;
    platform.setClock(14, 5, 9);
    platform.getLocalTime(nullptr, nullptr, nullptr);
    int minute = -1;
    platform.getLocalTime(nullptr, &minute, nullptr);
    EXPECT_EQ(minute, 5);
}

// A failed read counts as midnight, which this clock shows as 12. The 14:05:09 that the fake still
// hands over must not appear.
TEST(PlatformSystemTest, LocalTimeWhenClockFails)
{
    FakePlatform platform;
    platform.setClock(14, 5, 9);
    platform.clockWorks = false;
    EXPECT_EQ(platform.getClockText(true), "12:00:00");
}

// The hour is padded with a space and the rest with zeros, so the text keeps a width of 5
// characters, or 8 with seconds.
TEST(PlatformSystemTest, ClockText)
{
    struct Case {
        int hour;
        int minute;
        int second;
        const char* shortText;
        const char* longText;
    } cases[] = {
        {14, 5, 9, " 2:05", " 2:05:09"},
        {22, 30, 0, "10:30", "10:30:00"},
        {0, 0, 0, "12:00", "12:00:00"},
    };
    FakePlatform platform;
    for (const Case& c : cases) {
        platform.setClock(c.hour, c.minute, c.second);
        EXPECT_EQ(platform.getClockText(false), c.shortText);
        EXPECT_EQ(platform.getClockText(true), c.longText);
    }
}

TEST(PlatformSystemTest, RealLocalClockIsInRange)
{
    // The base's clock, not the fake's.
    class RealClock : public FakePlatform {
      protected:
        // Names the base explicitly, because the fake's override would otherwise answer.
        bool readLocalClock(std::tm& local) override { return PlatformSystem::readLocalClock(local); }
    } platform;
    // Starts outside 1 to 12, so an hour that is left unwritten fails.
    int hour = 0;
    int minute = -1;
    int second = -1;
    platform.getLocalTime(&hour, &minute, &second);
    EXPECT_GE(hour, 1);
    EXPECT_LE(hour, 12);
    EXPECT_GE(minute, 0);
    EXPECT_LE(minute, 59);
    EXPECT_GE(second, 0);
    // The C library allows 60 for a leap second.
    EXPECT_LE(second, 60);
}

// The recorded identity is that of the thread making the call. Before any recording the answer is
// false, and afterwards it is true on the loader and still false here.
TEST(PlatformSystemTest, LoaderThreadIsTheOneThatRecorded)
{
    FakePlatform platform;
    EXPECT_FALSE(platform.isLoaderThread());
    bool seenInside = false;
    std::thread loader([&] {
        platform.recordLoaderThread();
        seenInside = platform.isLoaderThread();
    });
    // join makes the write to seenInside visible to this thread, so a plain bool is enough.
    loader.join();
    EXPECT_TRUE(seenInside);
    EXPECT_FALSE(platform.isLoaderThread());
}
