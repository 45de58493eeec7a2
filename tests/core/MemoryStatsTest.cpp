/*
 * Checks the counters that MemoryStats keeps per category and in total, along with its memory
 * limit, its printed report and its global object. Most tests allocate a block, read a category
 * snapshot before or after the release, and compare the byte and event counts. A charge is
 * expected twice, once in the block's own category and once in MemoryTotal. Fixture tests start
 * from a fresh MemoryStats and can expect absolute numbers, while the global object may already
 * have been used and is compared by difference.
 */
#include "core/MemoryStats.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

#include "core/CommandSystem.h"
#include "core/DebugSystem.h"

#include "../support/LogCapture.h"

namespace {

// GoogleTest builds a new fixture for each test, so counts never carry over. The log member is
// declared first, so it is constructed before stats and destroyed after it.
class MemoryStatsTest : public ::testing::Test {
  protected:
    LogCapture log;
    MemoryStats stats;
};

TEST_F(MemoryStatsTest, BlockSizeIsRequestPlusHeaderRoundedToFour)
{
    struct Case {
        size_t request;
        int64_t block;
    };
    // The table amounts to rounding the request up to a multiple of four and adding 8 bytes. A
    // request of 5 becomes 8 + 8 = 16, and an empty request still costs 8.
    const Case cases[] = {{0, 8}, {1, 12}, {4, 12}, {5, 16}, {8, 16}, {9, 20}, {1000, 1008}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        MemoryCategorySnapshot totalBefore = stats.getCategory(MemoryTotal);
        MemoryCategorySnapshot soundBefore = stats.getCategory(MemorySound);
        void* block = stats.allocate(c.request, MemorySound);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(stats.getCategory(MemoryTotal).bytes - totalBefore.bytes, c.block);
        EXPECT_EQ(stats.getCategory(MemorySound).bytes - soundBefore.bytes, c.block);
        EXPECT_EQ(stats.getCategory(MemoryGeneral).bytes, 0);
        stats.free(block);
    }
}

TEST_F(MemoryStatsTest, ReleaseRestoresLiveCountsAndKeepsHistory)
{
    // A block that stays live keeps the baseline at 108 bytes, so the release has to restore the
    // earlier value and not merely reset it to zero.
    void* kept = stats.allocate(100, MemoryGeneral);
    MemoryCategorySnapshot totalBefore = stats.getCategory(MemoryTotal);
    MemoryCategorySnapshot generalBefore = stats.getCategory(MemoryGeneral);

    void* block = stats.allocate(1, MemoryGeneral);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(stats.getCategory(MemoryGeneral).blocks, generalBefore.blocks + 1);
    stats.free(block);

    // The same changes must show in both the total and the category, because a block is charged to
    // both.
    for (int index : {int(MemoryTotal), int(MemoryGeneral)}) {
        SCOPED_TRACE(index);
        MemoryCategorySnapshot before = index == MemoryTotal ? totalBefore : generalBefore;
        MemoryCategorySnapshot after = stats.getCategory(index);
        EXPECT_EQ(after.bytes, before.bytes);
        EXPECT_EQ(after.blocks, before.blocks);
        EXPECT_EQ(after.allocations, before.allocations + 1);
        EXPECT_EQ(after.deallocations, before.deallocations + 1);
        // The peak survives the release: 108 bytes were live and 12 more were added, so it must be
        // at least 120.
        EXPECT_GE(after.maxBytes, before.bytes + 12);
    }
    MemoryCategorySnapshot graphics = stats.getCategory(MemoryGraphics);
    EXPECT_EQ(graphics.allocations, 0);
    EXPECT_EQ(graphics.deallocations, 0);
    stats.free(kept);
}

TEST_F(MemoryStatsTest, BlocksAreUsableAndNullReleaseIsIgnored)
{
    unsigned char* block = static_cast<unsigned char*>(stats.allocate(64, MemoryMusic));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 8, 0u);
    for (int i = 0; i < 64; ++i)
        block[i] = static_cast<unsigned char>(i);
    EXPECT_EQ(block[63], 63);
    stats.free(block);

    // The one deallocation expected next comes from the 64-byte block above, so the null release
    // must not add to it.
    stats.free(nullptr);
    EXPECT_EQ(stats.getCategory(MemoryTotal).deallocations, 1);
}

TEST_F(MemoryStatsTest, UnknownCategoryIsCountedAsGeneral)
{
    // Category 7 falls back to MemoryGeneral, and the release must find the same category again
    // for its bytes to return to zero.
    void* block = stats.allocate(4, 7);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(stats.getCategory(MemoryGeneral).bytes, 12);
    EXPECT_EQ(stats.getCategory(MemoryTotal).bytes, 12);
    stats.free(block);
    EXPECT_EQ(stats.getCategory(MemoryGeneral).bytes, 0);
    // Asserted rather than expected, so the test stops before indexing an empty list.
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.lines()[0].first, LogWarningLevel);
}

TEST_F(MemoryStatsTest, RequestTooLargeForTheHeaderFailsWithAnError)
{
    // The cast comes before the shift because shifting a plain int by 40 is undefined. The refusal
    // must leave the counters alone and log exactly one error.
    EXPECT_EQ(stats.allocate(size_t(1) << 40, MemoryGraphics), nullptr);
    EXPECT_EQ(stats.getCategory(MemoryTotal).allocations, 0);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log.lines()[0].first, LogErrorLevel);
}

TEST_F(MemoryStatsTest, NothingIsCountedWhileTrackingIsOff)
{
    // Ten bytes make a 20-byte block (12 + 8). Its release happens with tracking off, so those 20
    // bytes stay on the books below.
    void* trackedBlock = stats.allocate(10, MemorySound);
    stats.setTracking(false);
    void* untracked = stats.allocate(10, MemorySound);
    stats.free(untracked);
    // A block from before the switch released afterwards touches nothing either.
    stats.free(trackedBlock);
    MemoryCategorySnapshot sound = stats.getCategory(MemorySound);
    EXPECT_EQ(sound.allocations, 1);
    EXPECT_EQ(sound.deallocations, 0);
    EXPECT_EQ(sound.bytes, 20);
}

TEST_F(MemoryStatsTest, CountersStayExactUnderTwoThreads)
{
    constexpr int rounds = 20000;
    // Requests run from 0 to 31 bytes, so block sizes vary from 8 to 40 and a mismatch between
    // charge and release would leave bytes behind.
    auto work = [this](int category) {
        for (int i = 0; i < rounds; ++i)
            stats.free(stats.allocate(size_t(i % 32), category));
    };
    // The threads use different categories but share MemoryTotal, where a lost update would show.
    // The join must come before the counters are read.
    std::thread loader(work, MemoryGraphics);
    work(MemoryGeneral);
    loader.join();

    MemoryCategorySnapshot total = stats.getCategory(MemoryTotal);
    EXPECT_EQ(total.allocations, 2 * rounds);
    EXPECT_EQ(total.deallocations, 2 * rounds);
    EXPECT_EQ(total.bytes, 0);
    EXPECT_EQ(total.blocks, 0);
    EXPECT_EQ(stats.getCategory(MemoryGraphics).allocations, rounds);
}

TEST_F(MemoryStatsTest, MemoryLimitIsClampedAndZeroDisablesIt)
{
    struct Case {
        int megabytes;
        int64_t bytes;
    };
    // Megabytes are multiplied by 1048576 after capping at 2000, so 3000 and 2000 give the same
    // limit.
    const Case cases[] = {{3000, 2097152000}, {2000, 2097152000}, {128, 134217728}, {1, 1048576}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.megabytes);
        stats.setMemoryLimit(c.megabytes);
        EXPECT_EQ(stats.getMemoryLimit(), c.bytes);
    }
    // The loop's last case left the limit at 0, which means no limit and not a limit that is
    // always exceeded.
    EXPECT_FALSE(stats.isOverMemoryLimit());

    // Any running process holds more than one megabyte.
    ASSERT_GT(getResidentMemory(), 1048576);
    stats.setMemoryLimit(1);
    EXPECT_TRUE(stats.isOverMemoryLimit());
    stats.setMemoryLimit(2000);
    EXPECT_FALSE(stats.isOverMemoryLimit());
}

TEST_F(MemoryStatsTest, PrintmemReportsEveryCategoryInOrder)
{
    // The command system has to exist before registerCommands, since the command is then run
    // through gCommandSystem.
    createCommandSystem();
    stats.registerCommands();
    void* block = stats.allocate(1, MemorySound);
    EXPECT_TRUE(gCommandSystem->execute("printmem", false));
    stats.free(block);
    destroyCommandSystem();

    std::vector<String> texts;
    for (const auto& line : log.lines()) {
        EXPECT_EQ(line.first, LogDeveloperLevel);
        texts.push_back(line.second);
    }
    // Two heading lines, five categories of six lines each and two closing lines make 34. The
    // section for category i starts at 2 + i * 6, so Sound, at i = 2, starts at 14.
    ASSERT_EQ(texts.size(), 2u + 5u * 6u + 2u);
    EXPECT_EQ(texts[0], "\nMemory System Stats\n");
    EXPECT_EQ(texts[1], "-----------------\n");
    const char* names[] = {"Total", "General", "Sound", "Graphics", "Music"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(texts[2 + i * 6], formatString("Type - %s\n", names[i]));
    // Sound's block: one 12-byte block.
    EXPECT_EQ(texts[2 + 2 * 6 + 1], "Bytes allocated : 12\n");
    EXPECT_EQ(texts[2 + 2 * 6 + 2], "Max bytes allocated : 12\n");
    EXPECT_EQ(texts[2 + 2 * 6 + 3], "Total allocations : 1\n");
    EXPECT_EQ(texts[2 + 2 * 6 + 4], "Total deallocations : 0\n");
    EXPECT_EQ(texts[2 + 2 * 6 + 5], "# blocks : 1\n\n");
    EXPECT_EQ(texts[32], "-----------------\n");
    // Searching backwards from position 0 can only match at the start, so this tests the prefix
    // and ignores the figures after it, which vary by machine.
    EXPECT_EQ(texts[33].rfind("total memory - ", 0), 0u);
}

TEST(MemoryStatsGlobal, TheGlobalObjectTracksFromTheStart)
{
    EXPECT_TRUE(gMemoryStats.isTracking());
    MemoryCategorySnapshot before = gMemoryStats.getCategory(MemoryGeneral);
    void* block = gMemoryStats.allocate(16, MemoryGeneral);
    EXPECT_EQ(gMemoryStats.getCategory(MemoryGeneral).allocations, before.allocations + 1);
    gMemoryStats.free(block);
    EXPECT_EQ(gMemoryStats.getCategory(MemoryGeneral).bytes, before.bytes);
}

} // namespace
