/*
 * Covers Timer, a countdown with a range for its duration, and Timers, a list that advances many
 * of them at once. start() without an argument draws the duration from stream 0 of the global
 * random generator, so the tests that use it run in the TimerTest fixture; those that pass a
 * duration do without. A stopped timer reports zero through its getters, so stored() writes it to
 * a stream and reads the raw fields back. The list tests start, assign and reload timers behind
 * the list's back and check that its next update still reaches them.
 */
#include "core/Timer.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "core/PackedData.h"
#include "core/RandomGenerator.h"

namespace {

// Gives each test a new global generator, so seeds set by one test cannot reach the next.
class TimerTest : public ::testing::Test {
  protected:
    void SetUp() override { createRandomGenerator(); }
    void TearDown() override { destroyRandomGenerator(); }
};

struct StoredTimer {
    bool active;
    float minTime, maxTime, totalTime, timeLeft;
};

// The five written fields, read straight off the stream.
StoredTimer stored(const Timer& timer)
{
    PackedData data;
    timer.write(data);
    data.resetPosition();
    StoredTimer out;
    // The record has no field names, so the reads must follow the order in which write() stores
    // the values.
    out.active = data.readBool();
    out.minTime = data.readFloat();
    out.maxTime = data.readFloat();
    out.totalTime = data.readFloat();
    out.timeLeft = data.readFloat();
    EXPECT_FALSE(data.hasFailed());
    return out;
}

TEST_F(TimerTest, StartDrawsTheDurationFromStreamZero)
{
    const uint32_t seeds[] = {1u, 12345u, 4000000000u};
    for (uint32_t seed : seeds) {
        SCOPED_TRACE(seed);
        setRandomSeed(0, seed);
        // A second stream gets a known seed so that the last check can show start() left it alone.
        setRandomSeed(3, 77u);
        // An independent generator with the same seed predicts the draw without advancing the
        // global one.
        RandomGenerator reference(0);
        reference.setSeed(0, seed);
        // The results are compared exactly, so the calculation has to keep this form; a rearranged
        // one could round differently.
        float expected = 3.0f + (7.0f - 3.0f) * reference.nextFloat(0);

        Timer timer;
        timer.setMinMaxTime(3.0f, 7.0f);
        timer.start();
        EXPECT_TRUE(timer.isActive());
        EXPECT_EQ(timer.getTotalTime(), expected);
        EXPECT_EQ(timer.getTimeLeft(), expected);
        EXPECT_GE(expected, 3.0f);
        EXPECT_LE(expected, 7.0f);
        // Equal seeds afterwards show that start() advanced the stream just as far as the single
        // draw made here.
        EXPECT_EQ(gRandomGenerator->getSeed(0), reference.getSeed(0));
        EXPECT_EQ(gRandomGenerator->getSeed(3), 77u);
    }
}

TEST_F(TimerTest, EqualEndsAlwaysGiveThatDuration)
{
    for (uint32_t seed = 1; seed < 50; ++seed) {
        // The product wraps within 32 bits, which scatters the seeds. Whatever is drawn gets
        // multiplied by a width of zero, so the duration must be exactly 2.
        setRandomSeed(0, seed * 2654435761u);
        Timer timer;
        timer.setMinMaxTime(2.0f, 2.0f);
        timer.start();
        ASSERT_EQ(timer.getTotalTime(), 2.0f) << "seed " << seed;
    }
}

TEST(TimerRange, SettersGiveTheRange)
{
    struct Case {
        const char* name;
        // The lambdas capture nothing, so they convert to plain function pointers.
        void (*apply)(Timer&);
        float min, max;
    } cases[] = {
        {"setTime", [](Timer& t) { t.setTime(4.0f); }, 4.0f, 4.0f},
        {"setMinMaxTime", [](Timer& t) { t.setMinMaxTime(1.5f, 6.0f); }, 1.5f, 6.0f},
        {"setTimeRange half", [](Timer& t) { t.setTimeRange(10.0f, 0.5f); }, 5.0f, 15.0f},
        {"setTimeRange quarter", [](Timer& t) { t.setTimeRange(8.0f, 0.25f); }, 6.0f, 10.0f},
        {"setTimeRange none", [](Timer& t) { t.setTimeRange(3.0f, 0.0f); }, 3.0f, 3.0f},
        {"copyTimeRange",
         [](Timer& t) {
             Timer other;
             other.setMinMaxTime(0.5f, 9.0f);
             t.copyTimeRange(other);
         },
         0.5f, 9.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Timer timer;
        c.apply(timer);
        // setTimeRange takes a middle and a fraction of it: 8 with 0.25 spans 8 - 2 to 8 + 2. The
        // chosen values are exact in binary, which allows comparing without tolerance.
        EXPECT_EQ(timer.getMinTime(), c.min);
        EXPECT_EQ(timer.getMaxTime(), c.max);
        EXPECT_FALSE(timer.isActive());
    }
}

TEST(TimerCountDown, UpdatesStopAtZeroAndStayDone)
{
    Timer timer;
    timer.start(1.0f);
    timer.update(0.25f);
    EXPECT_FLOAT_EQ(timer.getTimeLeft(), 0.75f);
    EXPECT_FALSE(timer.isDone());
    // Far more than the 0.75 left, so the time must stop at 0 and not go negative. Finishing is
    // not stopping: the timer stays active and done until it is stopped or started again.
    timer.update(5.0f);
    EXPECT_EQ(timer.getTimeLeft(), 0.0f);
    EXPECT_TRUE(timer.isDone());
    timer.update(1.0f);
    EXPECT_EQ(timer.getTimeLeft(), 0.0f);
    EXPECT_TRUE(timer.isDone());
    EXPECT_TRUE(timer.isActive());
    EXPECT_EQ(timer.getTotalTime(), 1.0f);
}

TEST(TimerCountDown, StartWithZeroIsDoneAtOnce)
{
    Timer timer;
    timer.start(0.0f);
    EXPECT_TRUE(timer.isActive());
    EXPECT_TRUE(timer.isDone());
}

TEST(TimerCountDown, StartWithDurationKeepsTheRange)
{
    Timer timer;
    timer.setMinMaxTime(1.0f, 2.0f);
    // A duration given directly is neither forced into the range of 1 to 2 nor stored as a new
    // range.
    timer.start(30.0f);
    EXPECT_EQ(timer.getTotalTime(), 30.0f);
    EXPECT_EQ(timer.getMinTime(), 1.0f);
    EXPECT_EQ(timer.getMaxTime(), 2.0f);
}

TEST(TimerCountDown, StartingAgainRestarts)
{
    Timer timer;
    timer.start(2.0f);
    timer.update(3.0f);
    ASSERT_TRUE(timer.isDone());
    timer.start(4.0f);
    EXPECT_FALSE(timer.isDone());
    EXPECT_EQ(timer.getTimeLeft(), 4.0f);
    EXPECT_EQ(timer.getTotalTime(), 4.0f);
}

TEST(TimerCountDown, StoppedTimerReadsZeroButKeepsItsFields)
{
    Timer timer;
    timer.setMinMaxTime(1.0f, 8.0f);
    timer.start(6.0f);
    timer.update(2.0f);
    timer.stop();
    EXPECT_FALSE(timer.isActive());
    EXPECT_EQ(timer.getTimeLeft(), 0.0f);
    EXPECT_EQ(timer.getTotalTime(), 0.0f);
    // The getters answer 0 while the timer is stopped, but 6 - 2 = 4 seconds are still in the
    // fields, and the packed record carries them.
    StoredTimer fields = stored(timer);
    EXPECT_FALSE(fields.active);
    EXPECT_EQ(fields.totalTime, 6.0f);
    EXPECT_EQ(fields.timeLeft, 4.0f);
}

TEST(TimerCountDown, InactiveTimersNeverCountDownOrFinish)
{
    Timer fresh;
    fresh.update(1.0f);
    EXPECT_FALSE(fresh.isDone());

    Timer stopped;
    // No time is left here, yet once stopped the timer is not done: isDone() needs an active timer
    // as well.
    stopped.start(0.0f);
    stopped.stop();
    EXPECT_FALSE(stopped.isDone());

    Timer paused;
    paused.start(5.0f);
    paused.stop();
    paused.update(10.0f);
    // Read through stored(), because getTimeLeft() would give 0 for a stopped timer whether or not
    // the update had counted.
    EXPECT_EQ(stored(paused).timeLeft, 5.0f);
}

TEST(TimerPacking, RoundTripsInBothModesWithoutTheManagedFlag)
{
    for (bool bitMode : {false, true}) {
        SCOPED_TRACE(bitMode ? "bit mode" : "byte mode");
        Timer source;
        source.setMinMaxTime(1.25f, 9.5f);
        source.start(7.3f);
        source.update(0.8f);
        source.setManaged();

        PackedData data;
        data.bitMode = bitMode;
        source.write(data);
        data.resetPosition();
        Timer copy;
        ASSERT_TRUE(copy.read(data));
        EXPECT_TRUE(copy.isActive());
        // The flag tells that a list holds this very object, so it does not travel with the
        // record.
        EXPECT_FALSE(copy.isManaged());
        EXPECT_EQ(copy.getMinTime(), 1.25f);
        EXPECT_EQ(copy.getMaxTime(), 9.5f);
        // Compared with the source and not with 6.5, since 7.3 - 0.8 is rounded in float.
        EXPECT_EQ(copy.getTotalTime(), source.getTotalTime());
        EXPECT_EQ(copy.getTimeLeft(), source.getTimeLeft());
        // Bit mode may leave unused bits in the last byte, but a whole byte left over would mean
        // that read() took less than write() stored.
        EXPECT_LT(data.getRemainingBits(), 8u);
    }
}

TEST(TimerPacking, DamagedRecordsAreRefusedAndLeaveTheTimerAlone)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        // In record order: minimum, maximum, total and time left.
        float times[4];
        int dropBytes;
    } cases[] = {
        {"short record", {1.0f, 2.0f, 3.0f, 4.0f}, 2},
        {"NaN time left", {1.0f, 2.0f, 3.0f, nan}, 0},
        {"infinite total", {1.0f, 2.0f, inf, 1.0f}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PackedData data;
        data.writeBool(true);
        for (float time : c.times)
            data.writeFloat(time);
        // Cutting two bytes leaves the last float incomplete.
        data.resize(data.size() - c.dropBytes);
        data.resetPosition();

        Timer timer;
        timer.setMinMaxTime(0.5f, 0.75f);
        EXPECT_FALSE(timer.read(data));
        // A refused value also marks the stream as failed, even when no bytes were missing, so a
        // caller reading further records can notice. The timer may be changed only after the whole
        // record has passed.
        EXPECT_TRUE(data.hasFailed());
        EXPECT_FALSE(timer.isActive());
        EXPECT_EQ(timer.getMinTime(), 0.5f);
        EXPECT_EQ(timer.getMaxTime(), 0.75f);
    }
}

TEST(TimersList, AddMarksManagedAndUpdateCountsDownActiveTimers)
{
    Timer running, stopped, fresh;
    running.start(3.0f);
    stopped.start(3.0f);
    stopped.stop();

    // The list keeps the addresses of the timers. Being declared after them, it is destroyed
    // before them.
    Timers timers;
    EXPECT_EQ(timers.getCount(), 0);
    timers.add(&running);
    timers.add(&stopped);
    timers.add(&fresh);
    ASSERT_EQ(timers.getCount(), 3);
    EXPECT_EQ(timers.getTimer(0), &running);
    EXPECT_TRUE(running.isManaged() && stopped.isManaged() && fresh.isManaged());

    timers.update(1.0f);
    EXPECT_EQ(running.getTimeLeft(), 2.0f);
    EXPECT_EQ(stored(stopped).timeLeft, 3.0f);
    EXPECT_FALSE(fresh.isActive());
    timers.update(5.0f);
    EXPECT_TRUE(running.isDone());
    EXPECT_EQ(running.getTimeLeft(), 0.0f);
}


// The list passes over stopped and finished timers, so every way a timer can
// start counting again must reach it.
TEST(TimersList, ATimerThatStartsCountingAgainIsCountedWhateverStartedIt)
{
    Timer restarted, assigned, reread, running;
    Timers timers;
    for (Timer* timer : {&restarted, &assigned, &reread, &running})
        timers.add(timer);
    restarted.start(1.0f);
    reread.start(1.0f);
    // Finishes both started timers, so from here on the list has reason to pass them over.
    timers.update(2.0f);
    ASSERT_TRUE(restarted.isDone() && reread.isDone());

    restarted.start(3.0f);
    running.start(5.0f);
    // Copies an active countdown with 5 seconds left into a timer that is already listed. Its
    // membership must survive the assignment, or the next update would miss it.
    assigned = running;
    PackedData data;
    running.write(data);
    data.resetPosition();
    // Loads the same 5 seconds into a finished timer, which makes it count again without any call
    // to start().
    ASSERT_TRUE(reread.read(data));
    timers.update(1.0f);
    EXPECT_EQ(restarted.getTimeLeft(), 2.0f);
    EXPECT_EQ(assigned.getTimeLeft(), 4.0f);
    EXPECT_EQ(reread.getTimeLeft(), 4.0f);

    // A copy belongs to no list: it keeps its time until updated itself.
    Timer copy(running);
    timers.update(1.0f);
    EXPECT_EQ(running.getTimeLeft(), 3.0f);
    EXPECT_EQ(copy.getTimeLeft(), 4.0f);

    // A long list keeps counting its later timers too.
    std::vector<Timer> many(70);
    // The vector got its full size at once; growing it later would move the timers away from the
    // addresses held here.
    Timers longList;
    for (Timer& timer : many)
        longList.add(&timer);
    many[66].start(2.0f);
    many[3].start(2.0f);
    longList.update(0.5f);
    EXPECT_EQ(many[66].getTimeLeft(), 1.5f);
    EXPECT_EQ(many[3].getTimeLeft(), 1.5f);

    // Time going back winds a finished timer up, through the list or alone.
    Timer rewound, alone;
    Timers back;
    back.add(&rewound);
    back.add(&alone);
    rewound.start(1.0f);
    alone.start(1.0f);
    // The time stops at 0 rather than -1, so going back by 1 leaves exactly 1 second.
    back.update(2.0f);
    back.update(-1.0f);
    EXPECT_EQ(rewound.getTimeLeft(), 1.0f);
    back.update(2.0f);
    // Winds the finished timer up to 1 without going through the list, whose next update must
    // still count it down to 0.5.
    alone.update(-1.0f);
    back.update(0.5f);
    EXPECT_EQ(alone.getTimeLeft(), 0.5f);
}

} // namespace
