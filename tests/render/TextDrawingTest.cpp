// Text without a display: the font file reader and its fallback, glyph
// widths between nominal and sharper fonts, the sharper font by screen
// height, measuring, and the glyph quads drawing builds, with every markup
// code. The fixture pack's fonts have plain cells (Default 6 x 10 with a
// 2-wide 'i'), so positions can be counted by hand.
#include <gtest/gtest.h>

#include <vector>

#include "assets/ResourceManager.h"
#include "core/Color.h"
#include "core/UserVarSystem.h"
#include "platform/null/NullGraphicsSystem.h"
#include "render/FontResource.h"
#include "render/GraphicsRenderer.h"
#include "render/TextDrawing.h"
#include "render/TextureResource.h"

#include "../support/GLCallRecorder.h"
#include "../support/RulesTestSystems.h"

namespace textdrawingtest {

// One glyph quad of the batch: its top-left corner in interface units and
// its colour.
struct Quad {
    // Interface units here run from 0 to 640 across and from 0 to 480 down, so bottom is greater
    // than top for an upright glyph.
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    PackedRGBAColor color;
};

// Compares exactly, with no tolerance, so expected colours have to go through packColor to get the
// same rounding as the drawn ones.
bool sameColor(const PackedRGBAColor& a, const PackedRGBAColor& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Builds a real renderer over a null graphics system, so that the tests can read glyph positions
// and colours from the vertex batch instead of from pixels. SetUp makes a new system and renderer
// for each test, so changed heights and font slots don't carry over.
class TextDrawingTest : public testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(engine.start(TestSystem::Resources | TestSystem::Rules | TestSystem::Log, fixturePack("text")));
        createPalette();
        // The system has to be in place first: the renderer is constructed from *gGraphicsSystem
        // and then handed back to it.
        setGraphicsSystem(new NullGraphicsSystem);
        gGraphicsSystem->registerCommands();
        renderer = new GraphicsRenderer(*gGraphicsSystem);
        gGraphicsSystem->setRenderer(renderer);
        renderer->registerCommands();
        // At 480 lines Default is drawn with itself, not with a sharper font, which keeps the
        // hand-counted cell sizes valid.
        gGraphicsSystem->width = 640;
        gGraphicsSystem->height = 480;
        renderer->standardResources().loadAll();
        // Fonts and pages load now, before any test lets calls reach GL.
        ResourceHandle pageless;
        gResourceSystem->requestResource("Fonts/Pageless.fnt", pageless);
        getFontResource(pageless);
        // getPageTexture() is called for its loading alone; its result is dropped, and a font that
        // gives null is passed over.
        for (int h = StandardResources::SmallDefault; h <= StandardResources::VeryLargeDefault4; ++h)
            if (FontResource* loaded = getFontResource(font(StandardResources::Handle(h))))
                loaded->getPageTexture();
    }
    void TearDown() override
    {
        engine.stop();
        destroyGraphicsSystem();
    }

    TextDrawing& text() { return renderer->textDrawing(); }
    // Returns the slot itself, not a copy, so a test can put another font behind a standard
    // handle.
    ResourceHandle& font(StandardResources::Handle handle)
    {
        return renderer->standardResources().get(handle);
    }
    const ResourceHandle& defaultFont() { return font(StandardResources::Default); }

    // The quads of the last batch, in the order they were added.
    std::vector<Quad> quads()
    {
        const VertexBatch& batch = renderer->vertexBatch();
        std::vector<Quad> out;
        // A glyph takes four vertices. Writing v + 3 < size, rather than subtracting from the
        // unsigned size, keeps an empty batch from wrapping round to a huge limit.
        for (size_t v = 0; v + 3 < batch.batchPositions.size(); v += 4) {
            Quad quad;
            // Batch positions run from -1 to 1 with y upwards. An x of -0.6875 gives -220 + 320 =
            // 100, and a y of 1 gives 240 - 240 = 0, the top edge. Vertices v and v + 2 are
            // opposite corners, which is enough for all four edges.
            quad.left = batch.batchPositions[v].x * 320.0f + 320.0f;
            quad.top = 240.0f - batch.batchPositions[v].y * 240.0f;
            quad.right = batch.batchPositions[v + 2].x * 320.0f + 320.0f;
            quad.bottom = 240.0f - batch.batchPositions[v + 2].y * 240.0f;
            quad.color = batch.batchVertexColors[v];
            out.push_back(quad);
        }
        return out;
    }
    // Draws from (100, 50) without a shadow and with alpha 1, so there is one quad per glyph and
    // colours compare with palette(), which also packs alpha 1.
    std::vector<Quad> draw(const String& line, const Color& color = Color(1.0f, 1.0f, 1.0f))
    {
        renderer->vertexBatch().beginBatch(1);
        text().drawText(defaultFont(), line, 100.0f, 50.0f, color, false, 1.0f, 0.0f);
        return quads();
    }
    static PackedRGBAColor palette(int index) { return packColor(getPaletteColor(index), 1.0f); }

    TestEngine engine;
    GraphicsRenderer* renderer = nullptr;
};

TEST_F(TextDrawingTest, FontFileGivesItsIndexesRecordsAndPage)
{
    FontResource* loaded = getFontResource(defaultFont());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->name, "Default");
    EXPECT_EQ(loaded->size, 16);
    EXPECT_EQ(loaded->getCharIndex('A'), 'A');
    EXPECT_EQ(loaded->getCharIndex(200), -1);
    EXPECT_EQ(loaded->getWidth('i'), 2);
    EXPECT_EQ(loaded->getHeight('A'), 10);
    // The page is a 16 x 16 grid of cells. 'A' is 65, so its column is 65 % 16 = 1 and its left
    // edge 1/16; its row is 65 / 16 = 4 in whole numbers, which puts the bottom edge at 5/16.
    EXPECT_FLOAT_EQ(loaded->charData['A'].left, float('A' % 16) / 16.0f);
    EXPECT_FLOAT_EQ(loaded->charData['A'].bottom, float('A' / 16 + 1) / 16.0f);
    EXPECT_EQ(loaded->getHeight(0), 10) << "record 0 holds the line height";
    ASSERT_NE(loaded->getPageTexture(), nullptr);
    EXPECT_EQ(loaded->getPageTexture()->getWidth(), 16);
    EXPECT_EQ(engine.log().countContaining("Default"), 0);
}

TEST_F(TextDrawingTest, IndexesOutsideTheRecordsReadAsNoGlyphWithOneLine)
{
    // Builds a file with all 256 indexes and 256 records, so the index values are the one thing
    // out of order: 300 and -5 lie outside the records, -1 is the ordinary mark for no glyph, and
    // 255 is the last valid record.
    String file = "size 14\ncharIndexes\n{\n";
    for (int b = 0; b < 256; ++b)
        file += b == 'a' ? "300 " : b == 'b' ? "-5 " : b == 'c' ? "-1 " : b == 'd' ? "255 " : "7 ";
    file += "}\ncharData\n{\n";
    for (int i = 0; i < 256; ++i)
        file += "0 0 1 1 5 9\n";
    file += "}\n";
    engine.log().clear();
    std::unique_ptr<FontResource> parsed(FontResource::read(
        "Fonts/Hostile.fnt", reinterpret_cast<const unsigned char*>(file.data()), int(file.size())));
    EXPECT_EQ(parsed->size, 14);
    EXPECT_EQ(parsed->getCharIndex('a'), -1);
    EXPECT_EQ(parsed->getCharIndex('b'), -1);
    EXPECT_EQ(parsed->getCharIndex('c'), -1);
    EXPECT_EQ(parsed->getCharIndex('d'), 255);
    EXPECT_EQ(parsed->getCharIndex('e'), 7);
    // Two bad indexes still give a single log line for the file.
    EXPECT_EQ(engine.log().countContaining("Fonts/Hostile.fnt"), 1);
}

TEST_F(TextDrawingTest, KeywordsAreCaseSensitiveAndInOrder)
{
    const String file = "Size 14\n";
    engine.log().clear();
    std::unique_ptr<FontResource> parsed(FontResource::read(
        "Fonts/Shouting.fnt", reinterpret_cast<const unsigned char*>(file.data()), int(file.size())));
    // "Size" does not match the keyword, so the 14 is not taken. The font keeps size 12 and has no
    // glyph for 'A', unlike the fallback font for a missing file, which maps its bytes to
    // themselves.
    EXPECT_EQ(parsed->size, 12);
    EXPECT_EQ(parsed->getCharIndex('A'), -1);
    EXPECT_EQ(engine.log().countContaining("Fonts/Shouting.fnt"), 1);
}

TEST_F(TextDrawingTest, MissingFontFileGivesTheFallbackFont)
{
    ResourceHandle handle;
    gResourceSystem->requestResource("Fonts/Absent.fnt", handle);
    FontResource* fallback = getFontResource(handle);
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->size, 12);
    for (int b : {0, 65, 255}) {
        EXPECT_EQ(fallback->getCharIndex(b), b);
        EXPECT_EQ(fallback->getWidth(b), 6);
        EXPECT_EQ(fallback->getHeight(b), 12);
        // A right edge of 1 means that the glyph reaches the far side of the page instead of
        // ending at a grid cell.
        EXPECT_FLOAT_EQ(fallback->charData[b].right, 1.0f);
    }
}

TEST_F(TextDrawingTest, GlyphWidthIsTheDrawnWidthAtTheNominalHeight)
{
    FontResource* nominal = getFontResource(defaultFont());
    FontResource* sharp = getFontResource(font(StandardResources::VeryLargeDefault4));
    ASSERT_TRUE(nominal && sharp);
    // The sharp glyph is scaled by nominal height over its own height: 10 / 20 * 12 = 6, which is
    // Default's own width for 'A'. Layout therefore stays the same whichever font is drawn.
    EXPECT_FLOAT_EQ(TextDrawing::getGlyphWidth(*nominal, *sharp, 'A'), 10.0f / 20.0f * 12.0f);
    EXPECT_FLOAT_EQ(TextDrawing::getGlyphWidth(*nominal, *nominal, 'i'), 2.0f);
}

TEST_F(TextDrawingTest, ScaledFontFollowsTheScreenHeight)
{
    struct Case {
        StandardResources::Handle asked;
        int screenHeight;
        StandardResources::Handle expected;
    };
    using S = StandardResources;
    // The choice goes both ways: Default stays itself at 480 lines, moves to a larger font at 960
    // and to a smaller one at 200.
    const Case cases[] = {
        {S::Default, 480, S::Default},         {S::Default, 960, S::VeryLargeDefault2},
        {S::SmallDefault, 480, S::SmallDefault}, {S::SmallDefault, 1200, S::VeryLargeDefault},
        {S::VeryLargeDefault, 1000, S::VeryLargeDefault4}, {S::LargeDefault, 768, S::VeryLargeDefault2},
        {S::Default, 200, S::SmallDefault},
    };
    // Every standard handle its own slot, so that the answers can be told apart.
    for (int h = S::SmallDefault; h <= S::VeryLargeDefault4; ++h)
        gResourceSystem->requestResource(formatString("Fonts/Scale%d.fnt", h), font(S::Handle(h)));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "font " << c.asked << " at " << c.screenHeight << " lines");
        gGraphicsSystem->height = c.screenHeight;
        EXPECT_EQ(text().getScaledFont(font(c.asked)), font(c.expected));
    }
    // Other fonts are never scaled.
    ResourceHandle other;
    gResourceSystem->requestResource("Fonts/Pageless.fnt", other);
    // Taller than any case above, so a font outside the standard slots is checked where scaling
    // would be strongest.
    gGraphicsSystem->height = 1440;
    EXPECT_EQ(text().getScaledFont(other), other);
}

TEST_F(TextDrawingTest, MeasuringCountsLinesAndOnlyTheFontAndLockCodes)
{
    struct Case {
        const char* text;
        float width;
        float height;
    };
    // A glyph advances by its width plus 1, so "AB" is 7 + 7 and "Ai" is 7 + 3. The "\\n" here is
    // a backslash and an n, not a newline character. Width is that of the longest line; a break at
    // the end adds no height, while one at the start does. After ^l the font code no longer
    // applies, so "AB" keeps Default's 14.
    const Case cases[] = {
        {"", 0, 0},
        {"AB", 14, 10},
        {"A\\nB", 7, 20},
        {"A\\n", 7, 10},
        {"\\nA", 7, 20},
        {"Ai", 10, 10},
        {"^c002A^h005B^v010^g000", 14, 10},
        {"A\tB", 7 + 31 + 7, 10},
        {"^q001", 5 * 7, 10},
        {"A^f002B", 7 + 5, 10},
        {"^l^f002AB", 14, 10},
        {"AB^l", 14, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Starting at -1, which no case expects, makes an output that was never written fail.
        float width = -1.0f;
        float height = -1.0f;
        text().getTextSize(defaultFont(), c.text, width, height);
        EXPECT_FLOAT_EQ(width, c.width);
        EXPECT_FLOAT_EQ(height, c.height);
    }
    float width = -1.0f;
    float height = -1.0f;
    text().getTextSize(ResourceHandle(), "AB", width, height);
    EXPECT_EQ(width, 0.0f);
    EXPECT_EQ(height, 0.0f);
}

TEST_F(TextDrawingTest, MarkupCodesColourAndPlaceTheGlyphs)
{
    const Color caller(0.0f, 1.0f, 0.0f);
    const PackedRGBAColor callerPacked = packColor(caller, 1.0f);
    struct Case {
        const char* text;
        std::vector<PackedRGBAColor> colors;
    };
    // Colours nest: ^c145 goes back to the colour before the last change, so c in the third case
    // returns to 2 and d to the caller's colour. With nothing to go back to, the caller's colour
    // stays. After ^l a colour code has no effect but still draws no glyph.
    const Case cases[] = {
        {"^c002Hello^c145world",
         {palette(2), palette(2), palette(2), palette(2), palette(2), callerPacked, callerPacked, callerPacked,
          callerPacked, callerPacked}},
        {"^c145x", {callerPacked}},
        {"^c002a^c003b^c145c^c145d", {palette(2), palette(3), palette(2), callerPacked}},
        {"^l^c001x", {callerPacked}},
        {"^q001", {callerPacked, callerPacked, callerPacked, callerPacked, callerPacked}},
        // Values made from characters that are no digits stay inside the palette.
        {"^c9zzx", {palette(0)}},
        {"^c!!!x", {palette(0)}},
        {"^c155x", {palette(0)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::vector<Quad> drawn = draw(c.text, caller);
        // Has to stop on a mismatch, since the loop indexes c.colors by the number of quads. It
        // also shows that the codes themselves add no quads.
        ASSERT_EQ(drawn.size(), c.colors.size());
        for (size_t i = 0; i < drawn.size(); ++i)
            EXPECT_TRUE(sameColor(drawn[i].color, c.colors[i])) << "glyph " << i;
    }
}

TEST_F(TextDrawingTest, OffsetCodesShiftTheGlyphsAfterThem)
{
    struct Case {
        const char* text;
        float secondLeft;
        float secondTop;
    };
    // The first digit is the sign, with 1 for minus. The second glyph starts at 100 + 7 = 107, so
    // h105 gives 102 and h005 gives 112; v103 likewise gives 50 - 3 = 47. A line break returns to
    // x = 100 and goes down by the line height of 10.
    const Case cases[] = {
        {"ab", 107, 50},
        {"a^h105b", 102, 50},
        {"a^h005b", 112, 50},
        {"a^v003b", 107, 53},
        {"a^v103b", 107, 47},
        {"a\\nb", 100, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::vector<Quad> drawn = draw(c.text);
        ASSERT_EQ(drawn.size(), 2u);
        EXPECT_FLOAT_EQ(drawn[0].left, 100.0f);
        EXPECT_FLOAT_EQ(drawn[1].left, c.secondLeft);
        EXPECT_FLOAT_EQ(drawn[1].top, c.secondTop);
        EXPECT_FLOAT_EQ(drawn[1].bottom - drawn[1].top, 10.0f);
    }
}

TEST_F(TextDrawingTest, ShadowGoesUnderEachGlyphInBlack)
{
    renderer->vertexBatch().beginBatch(1);
    text().drawText(defaultFont(), "ab", 10.0f, 20.0f, Color(1.0f, 1.0f, 1.0f), true, 0.5f, 0.0f);
    const std::vector<Quad> drawn = quads();
    ASSERT_EQ(drawn.size(), 4u);
    // Quads alternate shadow, glyph, shadow, glyph. The shadow lies 1 unit right and down and
    // takes the text's alpha, so the second one starts at 10 + 7 + 1 = 18.
    EXPECT_TRUE(sameColor(drawn[0].color, packColor(getPaletteColor(PaletteBlack), 0.5f)));
    EXPECT_FLOAT_EQ(drawn[0].left, 11.0f);
    EXPECT_FLOAT_EQ(drawn[0].top, 21.0f);
    EXPECT_TRUE(sameColor(drawn[1].color, packColor(Color(1.0f, 1.0f, 1.0f), 0.5f)));
    EXPECT_FLOAT_EQ(drawn[1].left, 10.0f);
    EXPECT_FLOAT_EQ(drawn[2].left, 18.0f);
}

TEST_F(TextDrawingTest, FontCodeDrawsEachPageOnceAndStopsAtAMissingPage)
{
    GLApi& gl = renderer->getGLApi();
    // Draw calls are counted through the recorder while live is set. Use EXPECT checks until it is
    // cleared again: a failing ASSERT would return and leave it set for TearDown.
    gl.live = true;
    {
        GLCallRecorder recorder(gl, false);
        text().drawText(defaultFont(), "ab^f002cd^f001ef", 0.0f, 0.0f, Color(1.0f, 1.0f, 1.0f), true, 1.0f, 0.0f);
        EXPECT_EQ(recorder.drawCalls, 3) << "one batch per run of a page, shadows included";
        recorder.reset();
        // Font 7 has no page: "ab" is drawn, nothing after the code.
        text().drawText(defaultFont(), "ab^f007cd", 0.0f, 0.0f, Color(1.0f, 1.0f, 1.0f), false, 1.0f, 0.0f);
        EXPECT_EQ(recorder.drawCalls, 1);
        // The vertices can still be read after the draw, which shows that the one call held "ab"
        // alone.
        EXPECT_EQ(quads().size(), 2u);
        recorder.reset();
        text().drawText(ResourceHandle(), "ab", 0.0f, 0.0f, Color(1.0f, 1.0f, 1.0f), false, 1.0f, 0.0f);
        EXPECT_EQ(recorder.drawCalls, 0);
    }
    gl.live = false;
}

} // namespace textdrawingtest
