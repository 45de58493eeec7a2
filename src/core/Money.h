#pragma once
// Money is one int of copper pieces. For display it splits into gold, silver
// and copper by the two exchange rates of the game rules and becomes coloured
// text holding localization tokens ("$$GP$$" and the like), which its users
// translate and draw.
//
// Core cannot reach the game rules or the localization, so both come in
// through MoneyServices, installed at start-up. Without it the rates are 0
// (everything stays copper), numbers are plain digits and there are no
// plural endings.
#include "core/String.h"
#include "core/Systems.h"

class MoneyServices {
  public:
    virtual ~MoneyServices() = default;
    // The "CopperToSilverConversion" and "SilverToGoldConversion" rates.
    virtual int getCopperToSilverConversion() const = 0;
    virtual int getSilverToGoldConversion() const = 0;
    // A count with the language's thousands separators.
    virtual String formatNumber(int n) const = 0;
    virtual String getPluralEnding(int count) const = 0;
};

// All three are 0 for an amount of 0 or less.
void splitMoney(int amount, int& gold, int& silver, int& copper);
// Past the int range the result stops at its end.
int moneyToCopper(int gold, int silver, int copper);

// Up to three coloured parts, gold and silver followed by a blank when
// spaced; a negative amount starts with a red minus sign.
String formatMoney(int amount, bool spaced = false);
// One line per denomination with the coin names; a negative amount counts
// as 0.
String formatMoneyLong(int amount);
// "gold/silver/copper" counts in their colours, without separators.
String formatMoneyShort(int amount);
// What one silver and one gold piece are worth, one line each.
String formatExchangeRates();
