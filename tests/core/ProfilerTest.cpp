/*
 * Drives a frame profiler with a clock moved by hand, so that durations and printed lines come out
 * as exact numbers. The "profile" user variable, kept in a global system that SetUp installs,
 * selects whether frames are measured and how much is logged. A test starts a frame, advances the
 * clock inside or between sections and ends the frame, then compares the captured log and the
 * profiler's counters.
 */
#include "core/Profiler.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/DebugSystem.h"
#include "core/UserVarSystem.h"

#include "../support/LogCapture.h"

namespace {

// A profiler on a fake millisecond clock that the test moves by hand.
class ProfilerTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // setProfile() writes through the global system, so it has to exist before a test sets the
        // variable.
        UserVarSystemBase::setInstance(new UserVarSystemBase);
        profiler.init();
        // The lambda reads the member through this, so a change to clock is seen at the profiler's
        // next reading.
        profiler.setClock([this] { return clock; });
    }
    void TearDown() override { destroyUserVarSystem(); }

    void setProfile(const char* value) { gUserVarSystem->setVar("profile", value); }

    // One frame of the given length with no sections.
    void frame(uint32_t ms)
    {
        profiler.startFrame();
        clock += ms;
        profiler.endFrame();
    }

    void section(int index, uint32_t ms)
    {
        profiler.startSection(index);
        clock += ms;
        profiler.endSection(index);
    }

    std::vector<String> texts() const
    {
        std::vector<String> out;
        for (const auto& line : log.lines()) {
            // ASSERT can't be used in a function that returns a value. With EXPECT, a line of
            // another kind fails the test but is still collected.
            EXPECT_EQ(line.first, LogPlain);
            out.push_back(line.second);
        }
        return out;
    }

    LogCapture log;
    Profiler profiler;
    uint32_t clock = 1000;
};

TEST_F(ProfilerTest, ProfileZeroMeasuresNothing)
{
    frame(10);
    EXPECT_FALSE(profiler.isProfilingThisFrame());
    EXPECT_EQ(profiler.getFrameCount(), 0);
    profiler.printOverall();
    EXPECT_TRUE(log.empty());
}

TEST_F(ProfilerTest, ProfileOneMeasuresAndSummarisesWithoutFrameLines)
{
    setProfile("1");
    for (uint32_t ms : {10u, 20u}) {
        profiler.startFrame();
        // Sections of 5 and 10 ms give an average of 7.5 and a highest of 10. At level 1 nothing
        // is logged before printOverall().
        section(ProfileRend, ms / 2);
        clock += ms / 2;
        profiler.endFrame();
    }
    EXPECT_EQ(profiler.getFrameCount(), 2);
    EXPECT_EQ(profiler.getTotalFrameTime(), 30u);
    EXPECT_TRUE(log.empty());

    profiler.printOverall();
    std::vector<String> expected = {"Overall Profiling Data\n", "  Average Frame time - 15.0\n",
                                    "  Rend average - 7.5\n", "  Rend highest - 10\n"};
    EXPECT_EQ(texts(), expected);
}

TEST_F(ProfilerTest, FrameLineListsSectionsByProfileLevel)
{
    struct Case {
        const char* profile;
        const char* line;
    };
    // Section i lasts i + 1 ms, so the total is 1 + 2 + ... + 13 = 91. Level 2 leaves the first
    // six sections off the line, but their time still counts in the total.
    const Case cases[] = {
        {"2", "  Total - 91, Rend-7, Gm-8, User1-9, User2-10, User3-11, User4-12, User5-13\n"},
        {"3", "  Total - 91, ClSt-1, ClRn-2, ClEnd-3, SrvSt-4, SrvRn-5, SrvEnd-6, Rend-7, Gm-8, "
              "User1-9, User2-10, User3-11, User4-12, User5-13\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile);
        Profiler fresh;
        fresh.setClock([this] { return clock; });
        fresh.init();
        setProfile(c.profile);
        log.clear();

        fresh.startFrame();
        for (int i = 0; i < ProfileSectionCount; ++i) {
            fresh.startSection(i);
            clock += uint32_t(i + 1);
            fresh.endSection(i);
        }
        fresh.endFrame();
        std::vector<String> expected = {"Profiling Frame Data\n", c.line};
        EXPECT_EQ(texts(), expected);
    }
}

TEST_F(ProfilerTest, SectionsNotEndedThisFrameOrWithoutTimeAreLeftOut)
{
    setProfile("3");
    profiler.startFrame();
    // These 4 ms belong to the first frame and must not show up in the second frame's line.
    section(ProfileGm, 4);
    profiler.endFrame();

    log.clear();
    profiler.startFrame();
    section(ProfileRend, 0);            // ran, took no time
    profiler.startSection(ProfileClRn); // started, never ended
    clock += 6;
    profiler.endFrame();
    std::vector<String> expected = {"Profiling Frame Data\n", "  Total - 6\n"};
    EXPECT_EQ(texts(), expected);

    // Only sections that ever ended reach the summary.
    log.clear();
    profiler.printOverall();
    // Averages divide by the number of profiled frames, not by the frames a section ran in: Gm is
    // 4 / 2 = 2.0. Rend is listed with zeros because it ended once, and ClRn is absent because it
    // never did.
    expected = {"Overall Profiling Data\n", "  Average Frame time - 5.0\n", "  Rend average - 0.0\n",
                "  Rend highest - 0\n",     "  Gm average - 2.0\n",         "  Gm highest - 4\n"};
    EXPECT_EQ(texts(), expected);
}

TEST_F(ProfilerTest, SlowFrameAfterSteadyOnesIsASpike)
{
    setProfile("2");
    // The average includes the slow frame: after nine 10 ms frames it is a
    // spike from 39 ms on (39 > 3 * 12.9), not at 38 (38 < 3 * 12.8).
    struct Case {
        uint32_t slowFrame;
        const char* line;
    };
    const Case cases[] = {{38, "  Total - 38\n"}, {39, "SPIKE  Total - 39\n"}, {40, "SPIKE  Total - 40\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slowFrame);
        // A new profiler for each case keeps the previous case's slow frame out of the average.
        Profiler fresh;
        fresh.setClock([this] { return clock; });
        fresh.init();
        auto run = [&](uint32_t ms) {
            fresh.startFrame();
            clock += ms;
            fresh.endFrame();
        };
        run(10);
        // The first frame is its own average and cannot be a spike.
        EXPECT_EQ(texts().back(), "  Total - 10\n");
        for (int i = 0; i < 8; ++i)
            run(10);
        run(c.slowFrame);
        EXPECT_EQ(texts().back(), c.line);
    }
}

TEST_F(ProfilerTest, FirstFrameIsNeverASpikeHoweverLong)
{
    setProfile("2");
    // The average is then 5000 as well, and 5000 isn't above three times itself.
    frame(5000);
    EXPECT_EQ(texts().back(), "  Total - 5000\n");
}

TEST_F(ProfilerTest, SectionRunTwiceInAFrameAddsUp)
{
    setProfile("2");
    profiler.startFrame();
    section(ProfileRend, 3);
    section(ProfileRend, 4);
    profiler.endFrame();
    EXPECT_EQ(texts().back(), "  Total - 7, Rend-7\n");
    const ProfileSection* rend = profiler.getSection(ProfileRend);
    ASSERT_NE(rend, nullptr);
    EXPECT_EQ(rend->frameTime, 7u);
    // The highest value follows the frame's sum, 3 + 4 = 7, not the longest single run.
    EXPECT_EQ(rend->highest, 7u);

    // The next frame starts the section's frame time afresh.
    profiler.startFrame();
    section(ProfileRend, 2);
    profiler.endFrame();
    EXPECT_EQ(texts().back(), "  Total - 2, Rend-2\n");
    EXPECT_EQ(rend->highest, 7u);
    EXPECT_EQ(rend->totalTime, 9u);
}

TEST_F(ProfilerTest, SwitchingOnMidRunCountsFromThatFrame)
{
    frame(100);
    frame(100);
    setProfile("2");
    frame(10);
    frame(20);
    // The two 100 ms frames ran with profiling off; counting them would make the average 230 / 4 =
    // 57.5 instead of 15.0.
    EXPECT_EQ(profiler.getFrameCount(), 2);
    EXPECT_EQ(profiler.getTotalFrameTime(), 30u);

    log.clear();
    profiler.printOverall();
    EXPECT_EQ(texts().at(1), "  Average Frame time - 15.0\n");
}

TEST_F(ProfilerTest, DurationsAreWrapAware)
{
    setProfile("1");
    clock = 4294967290u;
    profiler.startFrame();
    clock = 5;
    profiler.endFrame();
    EXPECT_EQ(profiler.getLastFrameTime(), 10u);
}

TEST_F(ProfilerTest, SectionCallsOutsideAProfiledFrameOrRangeAreIgnored)
{
    profiler.startSection(ProfileRend);
    clock += 5;
    profiler.endSection(ProfileRend);
    // Still -1, because the section ran with no profiled frame open.
    EXPECT_EQ(profiler.getSection(ProfileRend)->lastFrame, -1);

    setProfile("3");
    profiler.startFrame();
    // Indexes -1 and ProfileSectionCount lie just outside the range on either side and must have
    // no effect.
    profiler.startSection(-1);
    profiler.endSection(ProfileSectionCount);
    profiler.endSection(ProfileGm); // never started: nothing to measure
    clock += 5;
    profiler.endFrame();
    EXPECT_EQ(texts().back(), "  Total - 5\n");
    EXPECT_EQ(profiler.getSection(ProfileSectionCount), nullptr);
}

} // namespace
