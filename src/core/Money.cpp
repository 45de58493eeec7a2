/*
 * Splits a copper amount into gold, silver and copper, joins them again, and writes amounts and
 * exchange rates as coloured text. The rates, number format and plural endings come from
 * gMoneyServices at each call; without it the rates are 0 and everything stays copper. The three
 * formatters all start from splitMoney and differ in which zero parts they show and in how they
 * mark the coins. The $$ tokens are left in the text as they are.
 */
#include "core/Money.h"

#include <climits>
#include <cstdint>

#include "core/Color.h"

namespace {
int copperPerSilver()
{
    return gMoneyServices ? gMoneyServices->getCopperToSilverConversion() : 0;
}

int silverPerGold()
{
    return gMoneyServices ? gMoneyServices->getSilverToGoldConversion() : 0;
}

String formatCount(int n)
{
    return gMoneyServices ? gMoneyServices->formatNumber(n) : formatString("%d", n);
}

String pluralEnding(int count)
{
    return gMoneyServices ? gMoneyServices->getPluralEnding(count) : String();
}

String code(const char* colorName)
{
    return getColorCodeByName(colorName);
}

// A coloured count followed by its token, e.g. "%s$$GP$$".
String moneyPart(const char* colorName, int count, const char* tokenFormat, bool spaced)
{
    String part = code(colorName);
    // The count is already text from formatCount, so tokenFormat must hold exactly one %s and no
    // %d.
    part += formatString(tokenFormat, formatCount(count).c_str());
    if (spaced)
        part += " ";
    part += code("Pop");
    return part;
}

String moneyLine(const char* colorName, int count, const char* lineFormat)
{
    // lineFormat needs three %s, filled in the order colour code, count, plural ending.
    return formatString(lineFormat, code(colorName).c_str(), formatCount(count).c_str(),
                        pluralEnding(count).c_str());
}
} // namespace

void splitMoney(int amount, int& gold, int& silver, int& copper)
{
    gold = silver = copper = 0;
    if (amount <= 0)
        return;
    int toSilver = copperPerSilver();
    int toGold = silverPerGold();
    // With both rates at 100, 12345 gives 123 silver and 45 copper, then 1 gold and 23 silver. A
    // rate of 0 would divide by zero, so that step is skipped and the amount stays in the smaller
    // coin.
    silver = toSilver > 0 ? amount / toSilver : 0;
    copper = amount - silver * toSilver;
    gold = toGold > 0 ? silver / toGold : 0;
    silver -= gold * toGold;
}

int moneyToCopper(int gold, int silver, int copper)
{
    // The 64-bit sum lets a total beyond the int range be noticed and saturated: at rates of 100,
    // 300000 gold is 3000000000 copper and returns INT_MAX. With rates of 0 only the copper
    // argument counts.
    int64_t total = copper + (static_cast<int64_t>(silver) + static_cast<int64_t>(gold) * silverPerGold()) *
                                 copperPerSilver();
    if (total > INT_MAX)
        return INT_MAX;
    if (total < INT_MIN)
        return INT_MIN;
    return static_cast<int>(total);
}

String formatMoney(int amount, bool spaced)
{
    String text;
    // splitMoney returns zeros for a negative amount, so the sign is written first and the rest
    // works on the magnitude.
    if (amount < 0) {
        text += code("Red");
        text += "-";
        text += code("Pop");
        // The most negative int has no positive counterpart.
        amount = amount == INT_MIN ? INT_MAX : -amount;
    }
    int gold, silver, copper;
    splitMoney(amount, gold, silver, copper);
    if (gold > 0)
        text += moneyPart("Gold", gold, "%s$$GP$$", spaced);
    if (silver > 0)
        text += moneyPart("Silver", silver, "%s$$SP$$", spaced);
    // An amount of zero still prints a copper part, so the text is never empty. Copper comes last
    // and takes no trailing space.
    if (copper > 0 || (gold == 0 && silver == 0))
        text += moneyPart("Copper", copper, "%s$$CP$$", false);
    return text;
}

String formatMoneyLong(int amount)
{
    int gold, silver, copper;
    splitMoney(amount, gold, silver, copper);
    String text;
    if (gold > 0)
        text += moneyLine("Gold", gold, "%s%s $$GoldPiece$$%s\n");
    if (silver > 0)
        text += moneyLine("Silver", silver, "%s%s $$SilverPiece$$%s\n");
    if (copper > 0 || (gold == 0 && silver == 0))
        text += moneyLine("Copper", copper, "%s%s $$CopperPiece$$%s");
    text += code("Pop");
    return text;
}

String formatMoneyShort(int amount)
{
    int gold, silver, copper;
    splitMoney(amount, gold, silver, copper);
    String text;
    if (gold > 0)
        text += formatString("%s%d/", code("Gold").c_str(), gold);
    // Silver is shown even when zero if there is gold, so that the positions stay readable: at
    // rates of 100, 10005 reads 1/0/5 and 5 reads just 5.
    if (gold > 0 || silver > 0)
        text += formatString("%s%d/", code("Silver").c_str(), silver);
    text += formatString("%s%d%s", code("Copper").c_str(), copper, code("Pop").c_str());
    return text;
}

String formatExchangeRates()
{
    String text;
    int toSilver = copperPerSilver();
    int toGold = silverPerGold();
    // A rate that is not positive leaves its line out, so without money services the result is
    // empty.
    if (toSilver > 0)
        text += formatString("%s%d $$CopperPieces$$%s = %s1 $$SilverPiece$$%s\n", code("Copper").c_str(),
                             toSilver, code("Pop").c_str(), code("Silver").c_str(), code("Pop").c_str());
    if (toGold > 0)
        text += formatString("%s%d $$SilverPieces$$%s = %s1 $$GoldPiece$$%s\n", code("Silver").c_str(),
                             toGold, code("Pop").c_str(), code("Gold").c_str(), code("Pop").c_str());
    return text;
}
