/*
 * Keeps a span of time in mixed units and turns it into text or packed data. Setting, adding and
 * subtracting all end in normalise(), which carries excess upwards and then borrows for negative
 * parts. The comparisons and text forms read the parts as they stand, so they count on that having
 * run. Sums of the whole-number parts are formed in a wider type and saturated, so extreme values
 * stick at the int limits.
 */
#include "core/Time.h"

#include "core/PackedData.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <tuple>

namespace {

// Beyond this many seconds the days would not fit an int anyway; clamping
// first keeps every conversion below defined.
constexpr double kMaxSeconds = 1.0e15;

int saturateToInt(long long value)
{
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// floor() of a seconds value as an int, safe for values a raw record may hold.
int wholeSeconds(double seconds)
{
    // NaN would pass through the clamp, and converting it to an integer is undefined.
    if (!std::isfinite(seconds))
        return 0;
    return saturateToInt(static_cast<long long>(std::floor(std::clamp(seconds, -kMaxSeconds, kMaxSeconds))));
}

} // namespace

void Time::normalise()
{
    double s = std::isfinite(seconds) ? std::clamp<double>(seconds, -kMaxSeconds, kMaxSeconds) : 0.0;
    long long m = minutes;
    long long h = hours;
    long long d = days;

    // Carries run from seconds up to days: 3725.5 seconds gives 62 minutes and 5.5 seconds, then 1
    // hour and 2 minutes.
    if (s >= 60.0) {
        const double n = std::floor(std::trunc(s) / 60.0);
        m += static_cast<long long>(n);
        s -= 60.0 * n;
    }
    if (m >= 60) {
        h += m / 60;
        m %= 60;
    }
    if (h > 23) {
        d += h / 24;
        h %= 24;
    }
    // Borrows follow the carries and also work upwards, as each may push the next part to -1. For
    // 1 hour and -1 seconds, seconds become 59, minutes -1 and then 59, hours 0.
    if (s < 0.0) {
        s += 60.0;
        // A tiny negative value rounds to 60 as a float: it was really zero.
        if (static_cast<float>(s) >= 60.0f)
            s = 0.0;
        else
            m -= 1;
    }
    if (m < 0) {
        h -= 1;
        m += 60;
    }
    if (h < 0) {
        d -= 1;
        h += 24;
    }

    seconds = static_cast<float>(s);
    minutes = saturateToInt(m);
    hours = saturateToInt(h);
    days = saturateToInt(d);
}

void Time::set(int newDays, int newHours, int newMinutes, float newSeconds)
{
    days = newDays;
    hours = newHours;
    minutes = newMinutes;
    seconds = newSeconds;
    normalise();
}

void Time::setSeconds(float s)
{
    seconds = s;
    normalise();
}

void Time::addSeconds(float s)
{
    // Whole minutes are carried out after each step, so small frame steps are not lost in a large
    // float.
    seconds += s;
    normalise();
}

bool Time::operator==(const Time& other) const
{
    return days == other.days && hours == other.hours && minutes == other.minutes && seconds == other.seconds;
}

bool Time::operator<(const Time& other) const
{
    // Comparing from days down to seconds gives the order in time only while both sides are
    // normalised.
    return std::tie(days, hours, minutes, seconds) <
           std::tie(other.days, other.hours, other.minutes, other.seconds);
}

bool Time::operator>(const Time& other) const
{
    return other < *this;
}

bool Time::operator>=(const Time& other) const
{
    return !(*this < other);
}

Time Time::operator+(const Time& other) const
{
    Time sum;
    sum.set(saturateToInt(static_cast<long long>(days) + other.days),
            saturateToInt(static_cast<long long>(hours) + other.hours),
            saturateToInt(static_cast<long long>(minutes) + other.minutes), seconds + other.seconds);
    return sum;
}

Time Time::operator-(const Time& other) const
{
    Time difference;
    // With normalised operands one borrow a part is enough. Zero minus one second gives day -1,
    // 23:59:59, which totalSeconds() still counts as -1.
    difference.set(saturateToInt(static_cast<long long>(days) - other.days),
                   saturateToInt(static_cast<long long>(hours) - other.hours),
                   saturateToInt(static_cast<long long>(minutes) - other.minutes), seconds - other.seconds);
    return difference;
}

Time Time::operator+(float s) const
{
    Time sum = *this;
    sum.addSeconds(s);
    return sum;
}

double Time::totalSeconds() const
{
    // Converting days first keeps the whole sum in double, where large day counts cannot overflow
    // an int.
    return ((static_cast<double>(days) * 24.0 + hours) * 60.0 + minutes) * 60.0 + seconds;
}

String Time::toString(bool clockForm, float tolerance, float limit) const
{
    const double total = totalSeconds();
    if (clockForm) {
        const int shown = (limit > 0.0f && total >= limit) ? 0 : wholeSeconds(seconds);
        if (days > 0)
            return formatString("%2d:%02d:%02d:%02d", days, hours, minutes, shown);
        if (hours > 0)
            return formatString("%2d:%02d:%02d", hours, minutes, shown);
        return formatString("%2d:%02d", minutes, shown);
    }

    const bool inSeconds = total < 60.0;
    const double value = inSeconds ? total : total / 60.0;
    // Both tests are strict, so a tolerance of 0 takes no value as whole. With 0.05, 62 seconds is
    // 1.03 minutes and reads as one minute, while 90 seconds reads as 1.5.
    if (1.0 - tolerance < value && value < 1.0 + tolerance)
        return formatString(inSeconds ? "%.0f $$Second$$" : "%.0f $$Minute$$", value);
    const double fraction = value - std::trunc(value);
    if (-tolerance < fraction && fraction < tolerance)
        return formatString(inSeconds ? "%.0f $$Seconds$$" : "%.0f $$Minutes$$", value);
    return formatString(inSeconds ? "%.2f $$Seconds$$" : "%.1f $$Minutes$$", value);
}

String formatSeconds(float seconds, bool clockForm, float tolerance, float limit)
{
    Time time;
    // NaN fails the comparison too and becomes 0.
    time.setSeconds(seconds > 0.0f ? seconds : 0.0f);
    return time.toString(clockForm, tolerance, limit);
}

String formatDuration(int days, int milliseconds, bool longForm)
{
    // A negative count (a damaged statistic) would borrow into "23 hours".
    Time time;
    // The integer division drops the part second, so 3999 ms counts as 3 and the seconds below are
    // whole numbers.
    time.set(0, 0, 0, static_cast<float>(std::max(milliseconds, 0) / 1000));
    // Milliseconds can add days of their own: 1 day plus 90061000 ms gives 2 days, 1 hour, 1
    // minute and 1 second.
    const int allDays = saturateToInt(static_cast<long long>(days) + time.days);
    const int wholeSecs = wholeSeconds(time.seconds);

    String text;
    if (longForm) {
        if (allDays >= 1)
            text += formatString(allDays > 1 ? "%d $$Days$$ " : "%d $$Day$$ ", allDays);
        if (time.hours >= 1)
            text += formatString(time.hours > 1 ? "%d $$Hours$$ " : "%d $$Hour$$ ", time.hours);
        if (time.minutes >= 1)
            text += formatString(time.minutes > 1 ? "%d $$Minutes$$ " : "%d $$Minute$$ ", time.minutes);
        if (time.seconds > 1.0f)
            text += formatString("%d $$Seconds$$", wholeSecs);
        else if (time.seconds == 1.0f)
            text += formatString("%d $$Second$$", 1);
        // Parts that are zero are left out, so a zero duration gives an empty text.
        return text;
    }

    if (allDays > 0)
        text += formatString("%d$$DaysAbrev$$ ", allDays);
    if (time.hours > 0)
        text += formatString("%d$$HoursAbrev$$ ", time.hours);
    if (time.minutes > 0)
        text += formatString("%d$$MinutesAbrev$$ ", time.minutes);
    if (wholeSecs > 0)
        text += formatString("%d$$SecondsAbrev$$", wholeSecs);
    return text;
}

void Time::writePacked(PackedData& packed) const
{
    packed.writeInt(days, 32, true);
    packed.writeInt(hours, 32, true);
    packed.writeInt(minutes, 32, true);
    packed.writeFloat(seconds, false);
}

void Time::readPacked(PackedData& packed)
{
    // Same order as writePacked(). The parts are stored as read, without normalise().
    days = packed.readInt(32);
    hours = packed.readInt(32);
    minutes = packed.readInt(32);
    seconds = packed.readFloat();
}
