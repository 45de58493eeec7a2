/*
 * Checks how a copper amount is split into gold, silver and copper, turned back into copper, and
 * written in several text forms. The code under test reads its rates, digit grouping and plural
 * endings through the global gMoneyServices, which the fixture points at a fake whose fields the
 * tests change between cases. Expected texts are built from colour codes looked up by name, so
 * they follow the palette. The final test leaves the global null to check the fallback.
 */
#include "core/Money.h"

#include <climits>

#include <gtest/gtest.h>

#include "core/Color.h"

namespace {

// Stands in for the game rules' rates and the localization's helpers.
class FakeMoneyServices : public MoneyServices {
  public:
    int copperToSilver = 100;
    int silverToGold = 100;
    bool pluralEndings = true;

    int getCopperToSilverConversion() const override { return copperToSilver; }
    int getSilverToGoldConversion() const override { return silverToGold; }
    String formatNumber(int n) const override
    {
        String digits = formatString("%d", n);
        String out;
        for (size_t i = 0; i < digits.size(); ++i) {
            // A comma goes in wherever the digits still to come are a multiple of three: in 1250,
            // three remain at index 1, giving 1,250.
            if (i != 0 && (digits.size() - i) % 3 == 0)
                out += ",";
            out += digits[i];
        }
        return out;
    }
    // Zero takes the ending too; only a count of exactly 1 goes without.
    String getPluralEnding(int count) const override { return pluralEndings && count != 1 ? "s" : ""; }
};

// The global points into the fixture, so TearDown clears it before services is destroyed. The test
// without services also relies on that reset.
class MoneyTest : public ::testing::Test {
  protected:
    void SetUp() override { gMoneyServices = &services; }
    void TearDown() override { gMoneyServices = nullptr; }

    FakeMoneyServices services;
};

// Each coloured run in the expected texts opens with one of the first four codes and is closed by
// P.
const String G = getColorCodeByName("Gold");
const String S = getColorCodeByName("Silver");
const String C = getColorCodeByName("Copper");
const String R = getColorCodeByName("Red");
const String P = getColorCodeByName("Pop");

TEST(MoneyColors, CodesNameTheirPaletteEntries)
{
    // Guards the expected texts below against a palette without these names.
    for (const char* name : {"Gold", "Silver", "Copper", "Red", "Pop"})
        EXPECT_NE(colorTypeNameToNum(name), PaletteNone) << name;
}

TEST_F(MoneyTest, SplitsByTheTwoRates)
{
    // At 100/100, 1234567 gives 12345 silver and 67 copper, then 123 gold and 45 silver. A rate of
    // zero or below switches off that step: at 10/0, 1234 stops at 123 silver and 4 copper, and
    // without a silver rate everything stays copper. A negative amount splits into zeros.
    struct Case {
        int copperToSilver, silverToGold, amount, gold, silver, copper;
    } cases[] = {
        {100, 100, 1234567, 123, 45, 67}, {100, 100, 100, 0, 1, 0},         {100, 100, 10000, 1, 0, 0},
        {100, 100, 99, 0, 0, 99},         {100, 100, 0, 0, 0, 0},           {100, 100, -5, 0, 0, 0},
        {10, 0, 1234, 0, 123, 4},         {0, 100, 1234567, 0, 0, 1234567}, {0, 0, 1234567, 0, 0, 1234567},
        {-5, -5, 1234, 0, 0, 1234},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.amount << " at " << c.copperToSilver << "/" << c.silverToGold);
        services.copperToSilver = c.copperToSilver;
        services.silverToGold = c.silverToGold;
        // Starting at -1 exposes an output that splitMoney leaves unwritten, since zero is a valid
        // result.
        int gold = -1, silver = -1, copper = -1;
        splitMoney(c.amount, gold, silver, copper);
        EXPECT_EQ(gold, c.gold);
        EXPECT_EQ(silver, c.silver);
        EXPECT_EQ(copper, c.copper);
    }
}

TEST_F(MoneyTest, CoinsConvertBackToCopper)
{
    EXPECT_EQ(moneyToCopper(123, 45, 67), 1234567);
    EXPECT_EQ(moneyToCopper(0, 0, 5), 5);
    EXPECT_EQ(moneyToCopper(1, 0, 0), 10000);
    // Results beyond the int range are pinned to its ends instead of wrapping.
    EXPECT_EQ(moneyToCopper(INT_MAX, 0, 0), INT_MAX);
    EXPECT_EQ(moneyToCopper(INT_MIN, 0, 0), INT_MIN);
    // With no silver rate, gold and silver have no copper value, so only the 5 copper count.
    services.copperToSilver = 0;
    EXPECT_EQ(moneyToCopper(3, 4, 5), 5);
}

TEST_F(MoneyTest, StandardForm)
{
    // Coins with a zero count are left out, so 10001 shows gold and copper only, but an amount of
    // 0 still prints zero copper. Spacing adds a blank after gold and silver, inside the colour
    // run, and none after copper. INT_MIN has no positive int counterpart; its expected coins add
    // up to 2147483647, one less than its true size.
    struct Case {
        int amount;
        bool spaced;
        String expected;
    } cases[] = {
        {1234567, true, G + "123$$GP$$ " + P + S + "45$$SP$$ " + P + C + "67$$CP$$" + P},
        {1234567, false, G + "123$$GP$$" + P + S + "45$$SP$$" + P + C + "67$$CP$$" + P},
        {0, true, C + "0$$CP$$" + P},
        {-250, false, R + "-" + P + S + "2$$SP$$" + P + C + "50$$CP$$" + P},
        {100, true, S + "1$$SP$$ " + P},
        {12500000, true, G + "1,250$$GP$$ " + P},
        {10001, false, G + "1$$GP$$" + P + C + "1$$CP$$" + P},
        {INT_MIN, false, R + "-" + P + G + "214,748$$GP$$" + P + S + "36$$SP$$" + P + C + "47$$CP$$" + P},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.amount << (c.spaced ? " spaced" : ""));
        EXPECT_EQ(formatMoney(c.amount, c.spaced), c.expected);
    }
}

TEST_F(MoneyTest, ShortForm)
{
    // Once a higher coin appears, the lower ones are kept even at zero, so 10000 reads 1/0/0.
    // Digits are not grouped here, negative amounts read as 0, and a single P closes the whole
    // text.
    struct Case {
        int amount;
        String expected;
        const char* plain;
    } cases[] = {
        {1234567, G + "123/" + S + "45/" + C + "67" + P, "123/45/67"},
        {100, S + "1/" + C + "0" + P, "1/0"},
        {10000, G + "1/" + S + "0/" + C + "0" + P, "1/0/0"},
        {5, C + "5" + P, "5"},
        {0, C + "0" + P, "0"},
        {-300, C + "0" + P, "0"},
        {123456789, G + "12345/" + S + "67/" + C + "89" + P, "12345/67/89"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        String text = formatMoneyShort(c.amount);
        EXPECT_EQ(text, c.expected);
        // Stripping changes text in place, so the coloured form has to be compared first.
        stripTextCodes(text);
        EXPECT_EQ(text, c.plain);
    }
}

TEST_F(MoneyTest, LongForm)
{
    // Gold and silver each end their line with a newline and copper does not, so 10100, which has
    // no copper, ends in a newline before P. The plural ending follows the closing $$ because it
    // is not part of the key.
    struct Case {
        int amount;
        bool pluralEndings;
        String expected;
    } cases[] = {
        {1, true, C + "1 $$CopperPiece$$" + P},
        {2, true, C + "2 $$CopperPiece$$s" + P},
        {2, false, C + "2 $$CopperPiece$$" + P},
        {0, true, C + "0 $$CopperPiece$$s" + P},
        {-7, true, C + "0 $$CopperPiece$$s" + P},
        {10100, true, G + "1 $$GoldPiece$$\n" + S + "1 $$SilverPiece$$\n" + P},
        {1234567, true,
         G + "123 $$GoldPiece$$s\n" + S + "45 $$SilverPiece$$s\n" + C + "67 $$CopperPiece$$s" + P},
        {12500000, true, G + "1,250 $$GoldPiece$$s\n" + P},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.amount << (c.pluralEndings ? "" : " without plurals"));
        services.pluralEndings = c.pluralEndings;
        EXPECT_EQ(formatMoneyLong(c.amount), c.expected);
    }
}

TEST_F(MoneyTest, ExchangeRates)
{
    // Each rate has its own line, which disappears when that rate is zero. The silver-to-gold line
    // does not depend on the other rate, as the 0/20 case shows.
    struct Case {
        int copperToSilver, silverToGold;
        String expected;
    } cases[] = {
        {100, 100,
         C + "100 $$CopperPieces$$" + P + " = " + S + "1 $$SilverPiece$$" + P + "\n" + S +
             "100 $$SilverPieces$$" + P + " = " + G + "1 $$GoldPiece$$" + P + "\n"},
        {10, 0, C + "10 $$CopperPieces$$" + P + " = " + S + "1 $$SilverPiece$$" + P + "\n"},
        {0, 20, S + "20 $$SilverPieces$$" + P + " = " + G + "1 $$GoldPiece$$" + P + "\n"},
        {0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.copperToSilver << "/" << c.silverToGold);
        services.copperToSilver = c.copperToSilver;
        services.silverToGold = c.silverToGold;
        EXPECT_EQ(formatExchangeRates(), c.expected);
    }
}

// Uses TEST instead of the fixture so that nothing installs the fake services.
TEST(MoneyWithoutServices, EverythingStaysCopperInPlainDigits)
{
    ASSERT_EQ(gMoneyServices, nullptr);
    int gold, silver, copper;
    splitMoney(1234567, gold, silver, copper);
    EXPECT_EQ(copper, 1234567);
    EXPECT_EQ(gold + silver, 0);
    // Without services the digits are not grouped and, in the next check, 2 gets no plural ending.
    EXPECT_EQ(formatMoney(1234567, true), C + "1234567$$CP$$" + P);
    EXPECT_EQ(formatMoneyLong(2), C + "2 $$CopperPiece$$" + P);
    EXPECT_EQ(formatExchangeRates(), "");
}

} // namespace
