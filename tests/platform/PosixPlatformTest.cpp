/*
 * Checks the POSIX platform system, its system info and its timer. The fixture installs a new
 * platform system before each of its tests and destroys it and any system info afterwards, so a
 * test that needs system info installs its own through the global. The thread test hands a probe
 * on its own stack to a second thread and reads it back once a promise is fulfilled. The timer
 * tests stand outside the fixture and build local objects, one on a reading set by hand and one on
 * real time.
 */
#include "platform/posix/PosixPlatformSystem.h"
#include "platform/posix/PosixSystemInfo.h"
#include "platform/posix/PosixTimerSystem.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

namespace {

struct ThreadProbe {
    ThreadId id;
    bool ranPastExit = false;
    // Fulfilled after the thread's last write to the other fields, so a test that has waited on
    // the future reads them without a race.
    std::promise<void> finished;
};

// Signals when the thread's frame is unwound, whichever way it ends.
struct FinishSignal {
    std::promise<void>& promise;
    ~FinishSignal() { promise.set_value(); }
};

void probeThread(void* argument)
{
    ThreadProbe* probe = static_cast<ThreadProbe*>(argument);
    // Stands before exitThread() so that its destructor runs whether that call unwinds the stack
    // or returns. Otherwise the test would sit out its whole wait.
    FinishSignal signal{probe->finished};
    probe->id = gPlatformSystem->currentThread();
    gPlatformSystem->exitThread();
    // Reached only if exitThread() returns, which the test then reports.
    probe->ranPastExit = true;
}

class PosixPlatformTest : public testing::Test {
  protected:
    void SetUp() override { setPlatformSystem(new PosixPlatformSystem()); }
    void TearDown() override
    {
        destroyPlatformSystem();
        destroySystemInfo();
    }
};

// A monotonic clock whose reading the test sets.
class SetClock : public PosixTimerSystem {
  public:
    uint64_t milliseconds = 0;

  protected:
    uint64_t readMilliseconds() override { return milliseconds; }
};

} // namespace

TEST_F(PosixPlatformTest, ThreadRunsItsFunctionAndEndsItself)
{
    ThreadProbe probe;
    std::future<void> finished = probe.finished.get_future();
    ASSERT_TRUE(gPlatformSystem->createThread(probeThread, 0, &probe));
    // The limit turns a thread that never ends into a failure instead of a hang.
    ASSERT_EQ(finished.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_NE(probe.id, ThreadId());
    EXPECT_NE(probe.id, gPlatformSystem->currentThread());
    EXPECT_FALSE(probe.ranPastExit);
}

TEST_F(PosixPlatformTest, ThreadWithoutFunctionIsRefused)
{
    EXPECT_FALSE(gPlatformSystem->createThread(nullptr, 0, nullptr));
}

TEST_F(PosixPlatformTest, SleepWaitsAtLeastTheTime)
{
    const auto start = std::chrono::steady_clock::now();
    gPlatformSystem->sleep(30);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
    // Zero and negative waits return.
    gPlatformSystem->sleep(0);
    gPlatformSystem->sleep(-5);
}

TEST_F(PosixPlatformTest, FatalErrorEndsWithStatusOne)
{
    // In this style the child process runs the test binary afresh instead of going on from a bare
    // fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The expected text is a regular expression matched against stderr, hence the escaped dot.
    EXPECT_EXIT(gPlatformSystem->fatalError("Could not find Database/database.dbl\n"),
                testing::ExitedWithCode(1), "Critical Error: Could not find Database/database\\.dbl");
    // An empty pattern matches whatever is printed, so only the exit status counts here.
    EXPECT_EXIT(PlatformSystem::exitProcess(1), testing::ExitedWithCode(1), "");
}

TEST_F(PosixPlatformTest, KeepsRunningUntilQuit)
{
    EXPECT_TRUE(gPlatformSystem->keepRunning());
    gPlatformSystem->quit();
    EXPECT_FALSE(gPlatformSystem->keepRunning());
}

TEST_F(PosixPlatformTest, HostFacts)
{
    EXPECT_FALSE(gPlatformSystem->isWindows());
    EXPECT_FALSE(gPlatformSystem->isMac());
    EXPECT_FALSE(gPlatformSystem->hasRegistry());
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    EXPECT_FALSE(gPlatformSystem->needsByteSwap());
    // On a little-endian host the value passes through with its bytes in the same order.
    EXPECT_EQ(gPlatformSystem->fromFileInt32(0x01020304), 0x01020304);
#endif
}

TEST_F(PosixPlatformTest, ClipboardStandInIsEmpty)
{
    EXPECT_TRUE(gPlatformSystem->copyToClipboard(nullptr, "text", false));
    String pasted;
    gPlatformSystem->pasteFromClipboard(nullptr, pasted);
    EXPECT_TRUE(pasted.empty());
}

TEST_F(PosixPlatformTest, ActiveAndShownAtStartWhateverTheSettings)
{
    setSystemInfo(new PosixSystemInfo());
    EXPECT_TRUE(gSystemInfo->active);
    EXPECT_FALSE(gSystemInfo->hidden);
    // Reading the settings must leave both flags as construction set them.
    gSystemInfo->readSettings();
    EXPECT_TRUE(gSystemInfo->active);
    EXPECT_FALSE(gSystemInfo->hidden);
    EXPECT_FLOAT_EQ(gSystemInfo->keyRepeatDelay, 0.5f);
    EXPECT_FLOAT_EQ(gSystemInfo->keyRepeatInterval, 0.05f);
}

TEST_F(PosixPlatformTest, HidingTwiceChangesNothingTheSecondTime)
{
    gPlatformSystem->hideApplication(); // no SystemInfo yet: nothing to do
    setSystemInfo(new PosixSystemInfo());
    gPlatformSystem->hideApplication();
    EXPECT_FALSE(gSystemInfo->active);
    EXPECT_TRUE(gSystemInfo->hidden);
    gPlatformSystem->hideApplication();
    EXPECT_FALSE(gSystemInfo->active);
    EXPECT_TRUE(gSystemInfo->hidden);
    // Already hidden: the active flag is left as it is.
    gSystemInfo->active = true;
    // A hide that did its work again would clear the flag just set by hand.
    gPlatformSystem->hideApplication();
    EXPECT_TRUE(gSystemInfo->active);
}

TEST(PosixTimerSystemTest, ReadingsAreMillisecondsAndWrap)
{
    const uint64_t wrap = uint64_t(1) << 32;
    struct Case {
        uint64_t first;
        uint64_t second;
        uint32_t firstReading;
        uint32_t elapsed;
    } cases[] = {
        {5000, 6000, 5000, 1000},
        // Across the 32-bit wrap; elapsed() counts the wrap step as one short.
        {wrap - 500, wrap + 500, uint32_t(wrap - 500), 999},
        {3 * wrap + 10, 3 * wrap + 1010, 10, 1000},
    };
    for (const Case& c : cases) {
        SetClock clock;
        clock.milliseconds = c.first;
        // In the second case the readings are 4294966796 and 500: 499 steps up to the largest
        // 32-bit value plus 500 gives 999. In the third both readings lie on the same side of a
        // wrap, 10 and 1010, so the plain difference of 1000 holds.
        const uint32_t from = clock.now();
        clock.milliseconds = c.second;
        const uint32_t to = clock.now();
        EXPECT_EQ(from, c.firstReading);
        EXPECT_EQ(clock.elapsed(from, to), c.elapsed) << c.first;
    }
}

TEST(PosixTimerSystemTest, RealClockMovesForward)
{
    PosixTimerSystem timer;
    PosixPlatformSystem platform;
    const uint32_t before = timer.now();
    platform.sleep(20);
    // Only a lower bound is checked, as the scheduler may stretch the sleep.
    EXPECT_GE(timer.elapsed(before, timer.now()), 20u);
}
