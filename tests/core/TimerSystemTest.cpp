/*
 * Runs TimerSystem on a clock set by hand, so that frame lengths and the counter's wrap are exact.
 * Each update() takes a reading from now() and adds the milliseconds since the previous one to the
 * running Time. The last test covers the global instance and who deletes it.
 */
#include "core/TimerSystem.h"

#include <gtest/gtest.h>

namespace {

// Counts its own destruction through the pointer, which may be null; the counter must outlive the
// timer.
class FakeTimer : public TimerSystem {
  public:
    explicit FakeTimer(int* deletions = nullptr) : deletions(deletions) {}
    ~FakeTimer() override
    {
        if (deletions)
            ++*deletions;
    }
    uint32_t now() override { return reading; }

    uint32_t reading = 0;
    int* deletions;
};

const uint32_t kWrap = 4294967295u;

} // namespace

// The wrap itself adds no step: from kWrap - 5 to 5 is 5 + 5 = 10, where plain unsigned
// subtraction would give 11.
TEST(TimerSystemTest, ElapsedIsWrapAware)
{
    struct Case {
        uint32_t from;
        uint32_t to;
        uint32_t elapsed;
    } cases[] = {
        {kWrap - 5, 5, 10}, {5, 5, 0}, {100, 350, 250}, {0, kWrap, kWrap}, {kWrap, 0, 0}, {kWrap, kWrap, 0},
    };
    FakeTimer timer;
    for (const Case& c : cases)
        EXPECT_EQ(timer.elapsed(c.from, c.to), c.elapsed) << c.from << " -> " << c.to;
}

TEST(TimerSystemTest, FirstUpdateOnlyStartsTheClock)
{
    FakeTimer timer;
    timer.reading = 123456;
    timer.update();
    EXPECT_EQ(timer.getTime(), Time());
    timer.reading = 125956;
    timer.update();
    EXPECT_FLOAT_EQ(timer.getTime().seconds, 2.5f);
}

TEST(TimerSystemTest, AccumulatesAcrossTheWrap)
{
    FakeTimer timer;
    timer.reading = kWrap - 1000;
    timer.update();
    timer.reading = 59000;
    timer.update();
    // elapsed() counts 59000 + 1000 across the wrap.
    Time expected;
    expected.set(0, 0, 1, 0.0f);
    EXPECT_EQ(timer.getTime(), expected);
}

// Frames are far shorter than a second; their fractions must add up.
TEST(TimerSystemTest, ShortFramesAddUp)
{
    FakeTimer timer;
    timer.update();
    // 4000 frames of 16 ms make 64 seconds; the tolerance below absorbs accumulated float
    // rounding.
    for (int frame = 0; frame < 4000; ++frame) {
        timer.reading += 16;
        timer.update();
    }
    EXPECT_EQ(timer.getTime().minutes, 1);
    EXPECT_NEAR(timer.getTime().seconds, 4.0f, 0.05f);
}

TEST(TimerSystemTest, GlobalSetterReplacesAndDestroyClears)
{
    int deletions = 0;
    setTimerSystem(new FakeTimer(&deletions));
    TimerSystem* second = new FakeTimer(&deletions);
    // The setter owns its timer, so replacing the first one deletes it.
    setTimerSystem(second);
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(gTimerSystem, second);
    destroyTimerSystem();
    EXPECT_EQ(deletions, 2);
    EXPECT_EQ(gTimerSystem, nullptr);
}
