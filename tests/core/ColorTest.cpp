/*
 * Checks how colours are read from names, numbers and palette indexes, turned into text and packed
 * forms, and calculated with. The ColorTest fixture creates the palette before each of its tests
 * and destroys it afterwards, because the palette is shared global state. The remaining tests run
 * without one: conversions and arithmetic do not need it, and one test checks what reads give in
 * its absence. Channels are compared through expectColor, mostly on a scale of 0 to 1, though the
 * RGB565 checks use 0 to 255.
 */
#include "core/Color.h"

#include <gtest/gtest.h>

#include "core/DebugSystem.h"

#include "../support/LogCapture.h"

namespace {

void expectColor(const Color& actual, float r, float g, float b)
{
    EXPECT_FLOAT_EQ(actual.r, r);
    EXPECT_FLOAT_EQ(actual.g, g);
    EXPECT_FLOAT_EQ(actual.b, b);
}

class ColorTest : public ::testing::Test {
  protected:
    void SetUp() override { createPalette(); }
    void TearDown() override { destroyPalette(); }
};

TEST_F(ColorTest, ColorsByNameOrNumbers)
{
    struct Case {
        const char* text;
        float r, g, b;
    } cases[] = {
        {"", 0, 0, 0},       // black
        {"yellow", 1, 1, 0}, // names ignore case
        {"DarkRed", 0.545f, 0, 0},
        {"0.5 0.25 1", 0.5f, 0.25f, 1},
        {"0.5", 0.5f, 0, 0}, // missing numbers read as 0
        {"None", 0, 0, 0},   // the "no colour" name is read as numbers
        {"not a colour", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        expectColor(getColorByName(c.text), c.r, c.g, c.b);
        // Starts from channels that are not 0, so a channel left unset would show: "0.5" has to
        // turn green from 0.2 to 0.
        Color set(0.1f, 0.2f, 0.3f);
        set.setByName(c.text);
        expectColor(set, c.r, c.g, c.b);
    }
}

TEST_F(ColorTest, PaletteNamesAndCodes)
{
    EXPECT_EQ(colorTypeNameToNum("red"), 1);
    EXPECT_EQ(colorTypeNameToNum("Green"), 2);
    EXPECT_EQ(colorTypeNameToNum("DARKLIMEGREEN"), 154);
    // An unknown name gives PaletteNone, not the index 0, which is White.
    EXPECT_EQ(colorTypeNameToNum("Chartreuse2"), PaletteNone);
    EXPECT_EQ(getPaletteColorName(0), "White");
    EXPECT_EQ(getPaletteColorName(146), "None");
    EXPECT_EQ(getPaletteColorName(155), "");

    EXPECT_EQ(getColorCode(146), "^c146");
    EXPECT_EQ(getColorCode(5), "^c005");
    // An index outside the table falls back to White's code, while an unknown name below gets
    // ^c146, the code of "None".
    EXPECT_EQ(getColorCode(400), "^c000");
    EXPECT_EQ(getColorCodeByName("YELLOW"), "^c005");
    EXPECT_EQ(getColorCodeByName("unheard of"), "^c146");
}

TEST_F(ColorTest, PaletteIndexesOutsideTheTableGiveWhite)
{
    // 155 is the first index past the end, as the last colour is 154.
    for (int index : {155, 200, -1}) {
        SCOPED_TRACE(index);
        expectColor(Color(index), 1, 1, 1);
        expectColor(getPaletteColor(index), 1, 1, 1);
    }
    expectColor(Color(10), 0, 0, 0);
    expectColor(Color(6), 1, 0.647f, 0);
    Color c;
    c.setFromPalette(3);
    expectColor(c, 0, 0, 1);
    createPalette(); // a second call changes nothing
    expectColor(Color(6), 1, 0.647f, 0);
}

TEST(ColorWithoutPalette, ReadsLeaveColoursUnchanged)
{
    // Relies on the fixture's TearDown having removed the palette.
    ASSERT_FALSE(paletteExists());
    LogCapture log;
    expectColor(Color(5), 0, 0, 0);
    Color c(0.1f, 0.2f, 0.3f);
    c.setFromPalette(5);
    expectColor(c, 0.1f, 0.2f, 0.3f);
    c.setByName("yellow");
    expectColor(c, 0.1f, 0.2f, 0.3f);
    // Three reads were tried without a palette, yet one line is logged.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log.lines()[0].first, LogErrorLevel);
    EXPECT_EQ(log.lines()[0].second, "Color system not available yet!");
}

TEST(ColorConversions, HexText)
{
    // Channels are rounded to the nearest step: 0.5 x 255 = 127.5 becomes 80 in hex, and 0.999 x
    // 255 = 254.7 becomes ff.
    struct Case {
        Color color;
        const char* expected;
    } cases[] = {
        {Color(1, 0, 0.5f), "#ff0080"},
        {Color(0, 0.502f, 0), "#008000"},
        {Color(2, -1, 0.999f), "#ff00ff"}, // limited to 0..255
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.color.toHexString(), c.expected);
}

TEST(ColorConversions, PackedForms)
{
    // Red is the lowest byte and alpha the highest. Here 127.5 is cut to 7F, unlike in
    // toHexString, so the two forms can differ by one.
    EXPECT_EQ(Color(1, 0.5f, 0).packRGBA(1), 0xFF007FFFu);
    EXPECT_EQ(Color(1.5f, 0, -0.5f).packRGBA(0), 0x000000FFu);

    // This form takes channels of 0 to 255. Red keeps its upper five bits: 255 >> 3 = 31, shifted
    // by 11 gives 0xF800.
    EXPECT_EQ(Color(255, 255, 255).toRGB565(), 0xFFFF);
    EXPECT_EQ(Color(0, 0, 0).toRGB565(), 0x0000);
    EXPECT_EQ(Color(255, 0, 0).toRGB565(), 0xF800);
    Color c;
    c.setFromRGB565(0xFFFF);
    // The dropped low bits come back as 0: 31 x 8 = 248 and 63 x 4 = 252. Packing again still
    // gives the same value.
    expectColor(c, 248, 252, 248);
    EXPECT_EQ(c.toRGB565(), 0xFFFF);

    uint8_t bytes[4];
    unpackRGB565(0xFFFF, bytes);
    EXPECT_EQ(bytes[0], 248);
    EXPECT_EQ(bytes[1], 252);
    EXPECT_EQ(bytes[2], 248);
    EXPECT_EQ(bytes[3], 255);

    PackedRGBAColor packed;
    packed.set(1, 2, 3, 4);
    EXPECT_EQ(packed.r + packed.g + packed.b + packed.a, 10);
}

TEST(ColorArithmetic, ChannelWise)
{
    Color a(0.5f, 0.25f, 1), b(0.5f, 0.5f, 0.5f);
    expectColor(a + b, 1, 0.75f, 1.5f);
    expectColor(a - b, 0, -0.25f, 0.5f);
    expectColor(a * b, 0.25f, 0.125f, 0.5f);
    expectColor(a * 2.0f, 1, 0.5f, 2);
    expectColor(2.0f * a, 1, 0.5f, 2);
    EXPECT_FLOAT_EQ(a[1], 0.25f);
    EXPECT_TRUE(Color().isBlack());
    EXPECT_FALSE(a.isBlack());
    EXPECT_NE(a, b);

    struct Case {
        Color color;
        bool low, high;
        float r, g, b;
    } clamps[] = {
        {Color(-1, 0.5f, 2), true, true, 0, 0.5f, 1},
        {Color(-1, 0.5f, 2), true, false, 0, 0.5f, 2},
        {Color(-1, 0.5f, 2), false, true, -1, 0.5f, 1},
    };
    // Copied on purpose, since clamp() changes the colour in place.
    for (Case c : clamps) {
        c.color.clamp(c.low, c.high);
        expectColor(c.color, c.r, c.g, c.b);
    }

    // The channels are divided by the largest one, 2, which keeps their proportions. A colour
    // whose largest channel is below 1 is not brightened.
    Color bright(2, 1, 0.5f);
    bright.limitBrightness();
    expectColor(bright, 1, 0.5f, 0.25f);
    Color dim(0.5f, 0.5f, 0.5f);
    dim.limitBrightness();
    expectColor(dim, 0.5f, 0.5f, 0.5f);
}

} // namespace
