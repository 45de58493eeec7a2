#include "ui/TextFormats.h"

#include "assets/LocalizationSystem.h"
#include "core/Color.h"
#include "core/Money.h"
#include "core/Time.h"

namespace text_formats {

namespace {

// Palette entry 1: what the player cannot pay.
constexpr int red = 1;
// Times of day shown by the interface tolerate this much rounding.
constexpr float clockTolerance = 0.05f;

} // namespace

String formatWhole(int n)
{
    return LocalizationSystem::formatNumber(n);
}

String formatMoneyText(int amount)
{
    return formatMoney(amount);
}

String formatDecimal(float value, int places)
{
    return LocalizationSystem::formatFloat(value, places);
}

String formatClockSeconds(float seconds, float secondsHiddenFrom)
{
    return formatSeconds(seconds, true, clockTolerance, secondsHiddenFrom);
}

String formatMultiplierChange(float multiplier)
{
    return formatString("%.0f", (multiplier - 1.0f) * 100.0f);
}

String formatMultiplierPercent(float multiplier)
{
    return formatString("%+.0f%%", (multiplier - 1.0f) * 100.0f);
}

String priceColorCode(int price, int money)
{
    return price > money ? getColorCode(red) : String();
}

} // namespace text_formats
