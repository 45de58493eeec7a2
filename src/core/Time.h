#pragma once
// A duration or time of day as days, hours, minutes and seconds, kept
// normalised: 0 <= seconds < 60, 0 <= minutes < 60, 0 <= hours < 24, with a
// part that is at most one unit below zero borrowing from the next; days may
// go negative. Game clocks, key-repeat deadlines and many durations use it.
#include "core/String.h"

class PackedData;

class Time {
  public:
    int days = 0;
    int hours = 0;
    int minutes = 0;
    float seconds = 0.0f;

    void set(int newDays, int newHours, int newMinutes, float newSeconds);
    void setSeconds(float s);
    void addSeconds(float s);

    bool operator==(const Time& other) const;
    bool operator<(const Time& other) const;
    bool operator>(const Time& other) const;
    bool operator>=(const Time& other) const;

    Time operator+(const Time& other) const;
    Time operator-(const Time& other) const;
    Time operator+(float s) const;

    // clockForm: " 5:07", " 2:05:07" or " 1:02:05:07"; seconds show as 00
    // once the whole time is at least limit seconds (limit > 0).
    // Otherwise the spoken form in seconds or minutes with "$$Second$$"-style
    // tokens; tolerance decides when a value counts as whole.
    String toString(bool clockForm, float tolerance, float limit) const;

    // Days, hours and minutes as 32-bit ints, then the seconds as a float.
    void writePacked(PackedData& packed) const;
    void readPacked(PackedData& packed);

    // ((days * 24 + hours) * 60 + minutes) * 60 + seconds
    double totalSeconds() const;

  private:
    void normalise();
};

// Seconds (negative counts as 0) as a normalised Time's text.
String formatSeconds(float seconds, bool clockForm, float tolerance, float limit);
// Days plus milliseconds as "1 $$Hour$$ 2 $$Minutes$$ 3 $$Seconds$$" (long
// form) or "1$$HoursAbrev$$ 2$$MinutesAbrev$$ 3$$SecondsAbrev$$".
String formatDuration(int days, int milliseconds, bool longForm);
