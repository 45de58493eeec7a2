/*
 * Checks Time, which splits a span into days, hours, minutes and seconds, together with its text
 * forms and its packed form. A negative span keeps its sign in the day count while the smaller
 * parts still run forward, so one second before zero is day -1, 23:59:59. Tests either fill the
 * fields directly through makeTime or go through set, setSeconds, addSeconds and the operators,
 * which carry and borrow between the parts. expectFields then compares the whole numbers exactly
 * and the seconds with float tolerance.
 */
#include "core/Time.h"

#include "core/PackedData.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <vector>

namespace {

struct Fields {
    int days;
    int hours;
    int minutes;
    float seconds;
};

// Assigns the fields directly, so nothing is carried or borrowed: what the row says is what the
// comparison or formatter gets to see.
Time makeTime(const Fields& f)
{
    Time t;
    t.days = f.days;
    t.hours = f.hours;
    t.minutes = f.minutes;
    t.seconds = f.seconds;
    return t;
}

// A failure in here is reported at these lines, which is why looping callers add a trace naming
// their row.
void expectFields(const Time& t, const Fields& f)
{
    EXPECT_EQ(t.days, f.days);
    EXPECT_EQ(t.hours, f.hours);
    EXPECT_EQ(t.minutes, f.minutes);
    EXPECT_FLOAT_EQ(t.seconds, f.seconds);
}

} // namespace

TEST(TimeTest, DefaultIsAllZero)
{
    expectFields(Time(), {0, 0, 0, 0.0f});
}

// Carries run from seconds upwards: 125.5 seconds are 2 minutes and 5.5, and 59 + 2 = 61 minutes
// are 1 hour and 1. A negative part adds one unit from above, so -1 second ends as 59 with the
// borrow passed up to the day. With one borrow per part, -150 minutes stop at -90.
TEST(TimeTest, SetNormalises)
{
    struct Case {
        Fields in;
        Fields out;
    } cases[] = {
        {{0, 0, 59, 125.5f}, {0, 1, 1, 5.5f}},
        {{0, 0, 0, -1.0f}, {-1, 23, 59, 59.0f}},
        {{0, 23, 59, 60.0f}, {1, 0, 0, 0.0f}},
        {{0, 0, 0, 86401.0f}, {1, 0, 0, 1.0f}},
        {{0, 25, 130, 0.0f}, {1, 3, 10, 0.0f}},
        {{0, 0, -1, 30.0f}, {-1, 23, 59, 30.0f}},
        {{2, 0, 0, -0.5f}, {1, 23, 59, 59.5f}},
        {{3, 4, 5, 6.25f}, {3, 4, 5, 6.25f}},
        // Each part borrows only once.
        {{0, 0, -150, 0.0f}, {-1, 23, -90, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.in.days << " " << c.in.hours << " " << c.in.minutes << " " << c.in.seconds);
        Time t;
        t.set(c.in.days, c.in.hours, c.in.minutes, c.in.seconds);
        expectFields(t, c.out);
    }
}

TEST(TimeTest, SecondsSetAndAdded)
{
    Time t;
    t.setSeconds(3725.0f);
    expectFields(t, {0, 1, 2, 5.0f});
    t.addSeconds(55.0f);
    expectFields(t, {0, 1, 3, 0.0f});
    t.addSeconds(-1.0f);
    expectFields(t, {0, 1, 2, 59.0f});
    // The sum is a new value: 59 + 61.5 = 120.5 seconds carry two minutes. The next check shows
    // that t itself has not moved.
    expectFields(t + 61.5f, {0, 1, 4, 0.5f});
    expectFields(t, {0, 1, 2, 59.0f});
}

// A hair below zero plus 60 rounds to 60 as a float; the clock must not show ":60".
TEST(TimeTest, TinyNegativeSecondsDoNotBecomeSixty)
{
    Time t;
    t.set(0, 0, 1, -1e-7f);
    // The minute borrowed for the negative seconds has to be given back when they round up to 60,
    // so the minute reads 1 and not 0.
    expectFields(t, {0, 0, 1, 0.0f});
    EXPECT_EQ(t.toString(true, 0.0f, 0.0f), " 1:00");
}

TEST(TimeTest, OutOfRangeSecondsStayDefined)
{
    Time t;
    t.set(0, 0, 0, std::numeric_limits<float>::infinity());
    expectFields(t, {0, 0, 0, 0.0f});
    t.set(0, 0, 0, std::numeric_limits<float>::quiet_NaN());
    expectFields(t, {0, 0, 0, 0.0f});
    // Converting a float beyond the integer range is undefined in C++, so the day count has to be
    // capped before the conversion. The seconds must still land in their normal range.
    t.set(0, 0, 0, 1e30f);
    EXPECT_EQ(t.days, INT_MAX);
    EXPECT_GE(t.seconds, 0.0f);
    EXPECT_LT(t.seconds, 60.0f);
}

TEST(TimeTest, Comparisons)
{
    struct Case {
        Fields a;
        Fields b;
        bool equal;
        bool less;
    } cases[] = {
        {{1, 2, 3, 4.0f}, {1, 2, 3, 4.0f}, true, false},
        {{0, 23, 59, 59.0f}, {1, 0, 0, 0.0f}, false, true},
        {{1, 0, 0, 0.0f}, {0, 23, 59, 59.0f}, false, false},
        {{0, 5, 59, 0.0f}, {0, 6, 0, 0.0f}, false, true},
        {{0, 5, 10, 59.5f}, {0, 5, 11, 0.0f}, false, true},
        {{0, 5, 10, 1.5f}, {0, 5, 10, 1.25f}, false, false},
        {{-1, 23, 0, 0.0f}, {0, 0, 0, 0.0f}, false, true},
    };
    for (const Case& c : cases) {
        const Time a = makeTime(c.a);
        const Time b = makeTime(c.b);
        SCOPED_TRACE(a.toString(true, 0.0f, 0.0f) + " vs " + b.toString(true, 0.0f, 0.0f));
        EXPECT_EQ(a == b, c.equal);
        EXPECT_EQ(a < b, c.less);
        // The table stores two answers, and the other operators follow from them: for ordinary
        // numbers exactly one of less, equal and greater holds.
        EXPECT_EQ(a > b, !c.less && !c.equal);
        EXPECT_EQ(a >= b, !c.less);
    }
}

// The last row borrows through all parts: 20.5 - 50 gives 30.5, the minutes 30 - 40 - 1 give 49,
// the hours 10 - 20 - 1 give 13, and the days 2 - 1 - 1 give 0.
TEST(TimeTest, SumAndDifferenceNormalise)
{
    struct Case {
        Fields a;
        Fields b;
        Fields sum;
        Fields difference;
    } cases[] = {
        {{0, 23, 59, 30.0f}, {0, 0, 0, 45.0f}, {1, 0, 0, 15.0f}, {0, 23, 58, 45.0f}},
        {{1, 0, 0, 0.0f}, {0, 0, 0, 1.0f}, {1, 0, 0, 1.0f}, {0, 23, 59, 59.0f}},
        {{0, 0, 0, 0.0f}, {0, 0, 0, 1.0f}, {0, 0, 0, 1.0f}, {-1, 23, 59, 59.0f}},
        {{2, 10, 30, 20.5f}, {1, 20, 40, 50.0f}, {4, 7, 11, 10.5f}, {0, 13, 49, 30.5f}},
    };
    for (const Case& c : cases) {
        const Time a = makeTime(c.a);
        const Time b = makeTime(c.b);
        SCOPED_TRACE(a.toString(true, 0.0f, 0.0f) + " and " + b.toString(true, 0.0f, 0.0f));
        expectFields(a + b, c.sum);
        expectFields(a - b, c.difference);
    }
}

TEST(TimeTest, ClockText)
{
    struct Case {
        Fields time;
        // Total seconds from which the seconds are shown as 00; 0 turns this off. With a limit of
        // 100, 99 seconds read " 1:39" and 100 seconds read " 1:00".
        float limit;
        const char* text;
    } cases[] = {
        {{0, 0, 5, 7.9f}, 0.0f, " 5:07"},       {{0, 2, 5, 7.0f}, 0.0f, " 2:05:07"},
        {{1, 2, 5, 7.0f}, 0.0f, " 1:02:05:07"}, {{1, 2, 5, 7.0f}, 100.0f, " 1:02:05:00"},
        {{0, 0, 1, 39.0f}, 100.0f, " 1:39"},    {{0, 0, 1, 40.0f}, 100.0f, " 1:00"},
        {{0, 0, 0, 0.0f}, 0.0f, " 0:00"},       {{12, 0, 0, 0.0f}, 0.0f, "12:00:00:00"},
        {{0, 10, 0, 3.0f}, 0.0f, "10:00:03"},
    };
    // Leading zero units above the minutes are left out, but a unit below a shown one stays, as in
    // "12:00:00:00". The first number is padded with a blank, later ones with a zero, and
    // fractions of a second are cut off.
    for (const Case& c : cases)
        EXPECT_EQ(makeTime(c.time).toString(true, 0.0f, c.limit), c.text);
}

TEST(TimeTest, SpokenText)
{
    struct Case {
        float seconds;
        const char* text;
    } cases[] = {
        {1.0f, "1 $$Second$$"},       {30.0f, "30 $$Seconds$$"}, {2.5f, "2.50 $$Seconds$$"},
        {90.0f, "1.5 $$Minutes$$"},   {120.0f, "2 $$Minutes$$"}, {60.0f, "1 $$Minute$$"},
        {0.0f, "0 $$Seconds$$"},      {1.005f, "1 $$Second$$"},  {3600.0f, "60 $$Minutes$$"},
        {59.5f, "59.50 $$Seconds$$"},
    };
    for (const Case& c : cases) {
        Time t;
        t.setSeconds(c.seconds);
        // The 0.01 is how far a value may be from a whole number and still print as one, so 1.005
        // becomes "1" with the singular word. From 60 seconds on the text counts in minutes and
        // does not move on to hours.
        EXPECT_EQ(t.toString(false, 0.01f, 0.0f), c.text) << c.seconds;
    }
}

TEST(TimeTest, FormatSecondsCountsNegativeAsZero)
{
    EXPECT_EQ(formatSeconds(-5.0f, true, 0.05f, 0.0f), " 0:00");
    EXPECT_EQ(formatSeconds(-5.0f, false, 0.05f, 0.0f), "0 $$Seconds$$");
    EXPECT_EQ(formatSeconds(3725.0f, true, 0.05f, 0.0f), " 1:02:05");
    // The limit of 300 seconds is passed, so the 5 seconds show as 00.
    EXPECT_EQ(formatSeconds(3725.0f, true, 0.05f, 300.0f), " 1:02:00");
    EXPECT_EQ(formatSeconds(150.0f, false, 0.05f, 0.0f), "2.5 $$Minutes$$");
}

// Units that are zero are skipped, and each unit above the seconds brings its own trailing blank,
// so "2 $$Hours$$ " ends in one. Milliseconds are cut, not rounded: 1999 gives one second and 999
// gives nothing. The short form uses the same word for one and for many.
TEST(TimeTest, FormatDuration)
{
    const int hms = (3600 + 2 * 60 + 3) * 1000;
    const int dayMs = 24 * 3600 * 1000;
    struct Case {
        int days;
        int milliseconds;
        const char* longText;
        const char* shortText;
    } cases[] = {
        {0, hms, "1 $$Hour$$ 2 $$Minutes$$ 3 $$Seconds$$",
         "1$$HoursAbrev$$ 2$$MinutesAbrev$$ 3$$SecondsAbrev$$"},
        {1, (3600 + 60 + 1) * 1000, "1 $$Day$$ 1 $$Hour$$ 1 $$Minute$$ 1 $$Second$$",
         "1$$DaysAbrev$$ 1$$HoursAbrev$$ 1$$MinutesAbrev$$ 1$$SecondsAbrev$$"},
        // Milliseconds beyond a day add to the day count.
        {1, dayMs + 5000, "2 $$Days$$ 5 $$Seconds$$", "2$$DaysAbrev$$ 5$$SecondsAbrev$$"},
        {0, 2 * 3600 * 1000, "2 $$Hours$$ ", "2$$HoursAbrev$$ "},
        {0, 1999, "1 $$Second$$", "1$$SecondsAbrev$$"},
        {0, 999, "", ""},
        {0, 0, "", ""},
        {3, 0, "3 $$Days$$ ", "3$$DaysAbrev$$ "},
        // A damaged negative count shows as nothing, not as "23 hours 59 minutes".
        {0, -1000, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.days << " days " << c.milliseconds << " ms");
        EXPECT_EQ(formatDuration(c.days, c.milliseconds, true), c.longText);
        EXPECT_EQ(formatDuration(c.days, c.milliseconds, false), c.shortText);
    }
}

TEST(TimeTest, PackedRoundTripInBothModes)
{
    // Whole seconds take the short float form, fractions the long one;
    // 40000 days needs a long int.
    const std::vector<Fields> cases = {{0, 0, 0, 0.0f}, {3, 23, 59, 59.5f}, {40000, 1, 2, 7.0f}, {-1, 23, 59, 59.0f}};
    for (bool bitMode : {false, true}) {
        for (const Fields& f : cases) {
            SCOPED_TRACE(testing::Message() << f.days << " " << f.seconds << " bit " << bitMode);
            PackedData data;
            // Has to be set before writing, since the same stream object is then read back in that
            // mode.
            data.bitMode = bitMode;
            makeTime(f).writePacked(data);
            // A marker behind the record: if readPacked took more or less than writePacked stored,
            // this value would be misread or the stream would fail.
            data.writeBool(true);
            data.resetPosition();
            Time t;
            t.readPacked(data);
            expectFields(t, f);
            EXPECT_TRUE(data.readBool());
            EXPECT_FALSE(data.hasFailed());
        }
    }
}
