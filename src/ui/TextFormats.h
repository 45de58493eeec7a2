#pragma once
// The number formats the widget texts share, in one place so every screen
// writes a price, a count or a time the same way.
#include "core/String.h"

namespace text_formats {

// Digits with the language's thousands separator and minus sign.
String formatWhole(int n);
// Coins in their colours.
String formatMoneyText(int amount);
// Rounded to places, the whole part with separators.
String formatDecimal(float value, int places);
// A clock time of a count of seconds (negative counts as 0); from
// secondsHiddenFrom on (when above 0) the seconds show as 00.
String formatClockSeconds(float seconds, float secondsHiddenFrom);
// A multiplier as the signed change it makes: 1.25 gives "25", 0.9 "-10".
String formatMultiplierChange(float multiplier);
// The same with its sign always shown and a percent sign: "+25%".
String formatMultiplierPercent(float multiplier);
// The red colour code a price takes when it is above the money; "" else.
String priceColorCode(int price, int money);

} // namespace text_formats
