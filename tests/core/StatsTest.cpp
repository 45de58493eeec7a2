/*
 * Checks an array of integer values: arithmetic that stops at limits instead of wrapping,
 * resizing, copying, and packing into a data stream. Two helpers build an array from a vector and
 * turn it back into one, so the tests can compare whole contents. Packing tests write, reset the
 * stream position and then read in the same order, since the stream keeps a single position. They
 * also look at what the stream reads next, because a record that takes too few or too many values
 * would spoil whatever follows it.
 */
#include "core/Stats.h"

#include <climits>
#include <vector>

#include <gtest/gtest.h>

#include "../support/LogCapture.h"
#include "core/PackedData.h"

namespace {

// The size is set first because set ignores an index outside the array.
Stats makeStats(const std::vector<int>& values)
{
    Stats stats;
    stats.setSize(static_cast<int>(values.size()));
    for (size_t i = 0; i < values.size(); ++i)
        stats.set(static_cast<int>(i), values[i]);
    return stats;
}

// Copies the values out so that one EXPECT_EQ checks the count and each value together.
std::vector<int> contents(const Stats& stats)
{
    std::vector<int> out;
    for (int i = 0; i < stats.getSize(); ++i)
        out.push_back(stats.get(i));
    return out;
}

TEST(StatsArithmetic, CappedAddition)
{
    // A max of -1 means no cap, while 0 is a real one: 0 + 5 with max 0 stays 0. The cap also
    // lowers a value that was above it, so 150 + 10 with max 100 gives 100. INT_MAX - 5 + 10 must
    // not wrap, or the sum would turn negative and slip under the cap.
    struct Case {
        int value, amount, max, expected;
    } cases[] = {
        {90, 20, 100, 100},
        {90, 20, -1, 110},
        {90, 5, 100, 95},
        {90, 10, 100, 100},
        {150, 10, 100, 100}, // already above the cap
        {10, -20, 100, -10},
        {0, 5, 0, 0},
        {INT_MAX - 5, 10, INT_MAX, INT_MAX},
        {INT_MAX - 5, 10, 1000, 1000},
        // No cap: the sum stops at the end of the int range.
        {INT_MAX - 5, 10, -1, INT_MAX},
        {INT_MIN + 5, -10, -1, INT_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " + " << c.amount << " max " << c.max);
        // The value under test sits at index 1, and the 7 beside it shows that the neighbour is
        // not touched.
        Stats stats = makeStats({7, c.value});
        stats.add(1, c.amount, c.max);
        EXPECT_EQ(stats.get(1), c.expected);
        EXPECT_EQ(stats.get(0), 7);
    }
}

TEST(StatsArithmetic, UncappedAdditionAndSubtraction)
{
    // The third argument of subtract is a floor: 5 - 10 is -5, which stops at 0 or at -3.
    // Subtracting INT_MIN needs care because its negation does not fit in an int; the true result
    // lies above the range and stops at INT_MAX.
    struct Case {
        const char* name;
        void (*apply)(Stats&);
        int value, expected;
    } cases[] = {
        {"add", [](Stats& s) { s.add(0, 25); }, 90, 115},
        {"add negative", [](Stats& s) { s.add(0, -100); }, 90, -10},
        {"add past the range", [](Stats& s) { s.add(0, 10); }, INT_MAX - 1, INT_MAX},
        {"subtract to the floor", [](Stats& s) { s.subtract(0, 10, 0); }, 5, 0},
        {"subtract above the floor", [](Stats& s) { s.subtract(0, 3, 0); }, 5, 2},
        {"subtract with a negative floor", [](Stats& s) { s.subtract(0, 10, -3); }, 5, -3},
        {"subtract a negative amount", [](Stats& s) { s.subtract(0, -4, 0); }, 5, 9},
        {"subtract past the range", [](Stats& s) { s.subtract(0, INT_MIN, 0); }, 5, INT_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stats stats = makeStats({c.value});
        c.apply(stats);
        EXPECT_EQ(stats.get(0), c.expected);
    }
}

TEST(StatsArray, SetSizeKeepsValuesAndZeroesNewOnes)
{
    Stats stats = makeStats({4, 5, 6});
    stats.setSize(5);
    EXPECT_EQ(contents(stats), (std::vector<int>{4, 5, 6, 0, 0}));
    stats.setSize(2);
    EXPECT_EQ(contents(stats), (std::vector<int>{4, 5}));
    // Growing again must give zeros. The 6 dropped earlier may not reappear.
    stats.setSize(4);
    EXPECT_EQ(contents(stats), (std::vector<int>{4, 5, 0, 0}));
    stats.setAll(-3);
    EXPECT_EQ(contents(stats), (std::vector<int>{-3, -3, -3, -3}));
}

TEST(StatsArray, OutOfRangeIndicesAreReportedAndIgnored)
{
    LogCapture log;
    Stats stats = makeStats({1, 2});
    stats.set(2, 9);
    stats.set(-1, 9);
    stats.add(5, 1);
    stats.add(2, 1, 10);
    stats.subtract(-4, 1, 0);
    EXPECT_EQ(stats.get(2), 0);
    EXPECT_EQ(contents(stats), (std::vector<int>{1, 2}));
    // One message for each bad call: two sets, two adds, one subtract and the get, which returns
    // 0.
    EXPECT_EQ(log.countContaining("out of range"), 6);
}

// The target's size decides how much is copied, and it does not change. Extra source values are
// left out; a source that is too short fills what it can, so 8 replaces the 1 while 2 and 3 stay.
TEST(StatsArray, CopyFromTakesThisArraysCount)
{
    Stats source = makeStats({1, 2, 3, 4});
    Stats target = makeStats({0, 0, 0});
    target.copyFrom(source);
    EXPECT_EQ(contents(target), (std::vector<int>{1, 2, 3}));

    // Capturing starts here, so the single message counted belongs to the short copy.
    LogCapture log;
    Stats shortSource = makeStats({8});
    target.copyFrom(shortSource);
    EXPECT_EQ(contents(target), (std::vector<int>{8, 2, 3}));
    EXPECT_EQ(log.size(), 1u);
}

TEST(StatsPacking, ValuesRoundTripInBothModes)
{
    // Takes both ends of the 16-bit range, a value just beyond it and both ends of the int range,
    // so a narrower encoding would show.
    const std::vector<int> values = {0, -1, 32767, -32768, 40000, INT_MAX, INT_MIN};
    for (bool bitMode : {false, true}) {
        SCOPED_TRACE(bitMode ? "bit mode" : "byte mode");
        Stats source = makeStats(values);
        PackedData data;
        data.bitMode = bitMode;
        source.writePacked(data);
        // The second record follows the first directly. Reading it back correctly also shows that
        // the first read stopped at the right place.
        source.writePackedWithCount(data);
        data.resetPosition();

        Stats plain;
        plain.setSize(static_cast<int>(values.size()));
        ASSERT_TRUE(plain.readPacked(data));
        EXPECT_EQ(contents(plain), values);
        Stats counted;
        counted.setSize(static_cast<int>(values.size()));
        ASSERT_TRUE(counted.readPackedWithCount(data));
        EXPECT_EQ(contents(counted), values);
        EXPECT_FALSE(data.hasFailed());
    }
}

TEST(StatsPacking, WritesWithoutCountAreOnlyTheValues)
{
    PackedData data;
    makeStats({5, 6, 7}).writePacked(data);
    // Three values of 32 bits make 12 bytes, so no count is stored and the reader must know the
    // size.
    EXPECT_EQ(data.getSize(), 12);
}

TEST(StatsPacking, EmptyArrayWritesOnlyTheCount)
{
    Stats stats = makeStats({1, 2, 3});
    stats.setSize(0);
    PackedData data;
    stats.writePackedWithCount(data);
    EXPECT_EQ(data.getSize(), 4);
    data.resetPosition();
    EXPECT_EQ(data.readInt(32), 0);
}

TEST(StatsPacking, ReadPackedTakesTheGivenNumberOfValues)
{
    struct Case {
        int n;
        std::vector<int> expected;
        int next; // the value the stream reads next
    } cases[] = {
        {0, {1, 2, 3}, 4},  // 0: all of them
        {2, {1, 2, -9}, 3}, // the rest keep their contents
        {5, {1, 2, 3}, 6},  // extra values are read and dropped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        PackedData data;
        for (int value = 1; value <= 6; ++value)
            data.writeInt(value, 32);
        data.resetPosition();
        // The -9 marks slots that the read did not touch. For n = 5 the array takes 1, 2 and 3,
        // while 4 and 5 are read and dropped, so 6 comes next.
        Stats stats = makeStats({-9, -9, -9});
        ASSERT_TRUE(stats.readPacked(data, c.n));
        EXPECT_EQ(contents(stats), c.expected);
        EXPECT_EQ(data.readInt(32), c.next);
    }
}

// The stored count need not match the array. With 12 stored and room for 10, the last two are
// skipped; with 8 stored, the last two slots keep their -1.
TEST(StatsPacking, StoredCountDifferentFromTheArraysStillLoads)
{
    struct Case {
        int stored;
        std::vector<int> expected;
    } cases[] = {
        {12, {100, 101, 102, 103, 104, 105, 106, 107, 108, 109}},
        {8, {100, 101, 102, 103, 104, 105, 106, 107, -1, -1}},
        {10, {100, 101, 102, 103, 104, 105, 106, 107, 108, 109}},
        {0, {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
    };
    // Differs from the stored values and from the -1 fill, so a read that ends in the wrong place
    // cannot produce it by chance.
    const int sentinel = 424242;
    for (bool bitMode : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.stored << " stored, bit mode " << bitMode);
            PackedData data;
            data.bitMode = bitMode;
            Stats written;
            written.setSize(c.stored);
            for (int i = 0; i < c.stored; ++i)
                written.set(i, 100 + i);
            written.writePackedWithCount(data);
            data.writeInt(sentinel, 32);
            data.resetPosition();

            Stats stats;
            stats.setSize(10);
            stats.setAll(-1);
            ASSERT_TRUE(stats.readPackedWithCount(data));
            EXPECT_EQ(contents(stats), c.expected);
            // The values beyond the array were skipped, not left in the stream.
            EXPECT_EQ(data.readInt(32), sentinel);
            EXPECT_FALSE(data.hasFailed());
        }
    }
}

// A record is taken whole or not at all. In the truncated case the four values present would fill
// the array of three, yet it must keep its contents because the count promises five.
TEST(StatsPacking, DamagedRecordsAreRefusedAndLeaveTheValues)
{
    struct Case {
        const char* name;
        int storedCount;
        int valuesPresent;
    } cases[] = {
        {"negative count", -3, 3},
        {"count beyond the data", 1000000, 3},
        {"largest count", INT_MAX, 3},
        {"truncated values", 5, 4},
    };
    for (bool bitMode : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", bit mode " << bitMode);
            LogCapture log;
            PackedData data;
            data.bitMode = bitMode;
            // The count is written by hand, since writing through an array could not produce one
            // that disagrees with its values.
            data.writeInt(c.storedCount, 32);
            for (int i = 0; i < c.valuesPresent; ++i)
                data.writeInt(50000 + i, 32);
            data.resetPosition();

            Stats stats = makeStats({1, 2, 3});
            EXPECT_FALSE(stats.readPackedWithCount(data));
            // The failure is also left on the stream, so a caller can find it there later.
            EXPECT_TRUE(data.hasFailed());
            EXPECT_EQ(contents(stats), (std::vector<int>{1, 2, 3}));
        }
    }
}

TEST(StatsPacking, NegativeReadCountIsRefused)
{
    LogCapture log;
    PackedData data;
    data.writeInt(1, 32);
    data.resetPosition();
    Stats stats = makeStats({9});
    // 0 asks for as many values as the array holds, but a negative number is an error: nothing is
    // stored and one message is logged.
    EXPECT_FALSE(stats.readPacked(data, -1));
    EXPECT_EQ(stats.get(0), 9);
    EXPECT_EQ(log.size(), 1u);
}

} // namespace
