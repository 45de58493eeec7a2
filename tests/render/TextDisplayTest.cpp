// Text on a real window (Xvfb): the markup codes as pixels inside each
// glyph's cell, with the text fixture pack's fonts, whose page is plain white
// so that a glyph's pixels are its colour; one draw per font page; and the
// program's standard fonts and textures through a restart.
#include <gtest/gtest.h>

#include <vector>

#include "assets/ResourceManager.h"
#include "core/Color.h"
#include "render/FontResource.h"
#include "render/GraphicsRenderer.h"
#include "render/ShaderLoading.h"
#include "render/TextDrawing.h"
#include "render/TextureResource.h"

#include "../support/DisplayTestSystems.h"
#include "../support/GLCallRecorder.h"
#include "../support/RulesTestSystems.h"

namespace textdisplaytest {

class TextDisplayTest : public testing::Test {
  protected:
    void SetUp() override
    {
        if (!displaytest::hasDisplay())
            GTEST_SKIP() << "no display";
        displaytest::request() = {640, 480};
        ASSERT_TRUE(engine.start(TestSystem::Display | TestSystem::Resources | TestSystem::Rules | TestSystem::Log,
                                 fixturePack("text")));
        createPalette();
        renderer = graphicsRenderer();
        ASSERT_TRUE(renderer && renderer->getGLApi().live);
        renderer->init(0);
        // Start-up hands the context to the loader; the test draws with it.
        gGraphicsSystem->lockContext(true);
    }
    const ResourceHandle& defaultFont() { return renderer->standardResources().get(StandardResources::Default); }
    void clear()
    {
        InterfaceSpace& space = renderer->interfaceSpace();
        space.setClearColor(0, 0, 0, 1);
        space.clearBuffers();
        space.begin2D();
    }
    static bool near(const displaytest::Rgba& pixel, const Color& color)
    {
        auto close = [](int a, float b) { return std::abs(a - int(b * 255.0f)) <= 2; };
        return close(pixel.r, color.r) && close(pixel.g, color.g) && close(pixel.b, color.b);
    }

    TestEngine engine;
    GraphicsRenderer* renderer = nullptr;
};

TEST_F(TextDisplayTest, MarkupColoursEachGlyphAndDrawsNoCodes)
{
    const Color caller(0.0f, 1.0f, 0.0f);
    const Color black(0.0f, 0.0f, 0.0f);
    struct Case {
        const char* text;
        // The colour inside each 7-unit step from x = 100; black past the text.
        std::vector<Color> cells;
    };
    const Case cases[] = {
        {"^c002Hello^c145world",
         {getPaletteColor(2), getPaletteColor(2), getPaletteColor(2), getPaletteColor(2), getPaletteColor(2), caller,
          caller, caller, caller, caller, black}},
        {"^c145x", {caller, black}},
        {"^l^c001x", {caller, black}},
        {"^q001", {caller, caller, caller, caller, caller, black}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        clear();
        renderer->textDrawing().drawText(defaultFont(), c.text, 100.0f, 50.0f, caller, false, 1.0f, 0.0f);
        for (size_t i = 0; i < c.cells.size(); ++i) {
            const displaytest::Rgba pixel = displaytest::readPixel(100 + int(i) * 7 + 3, 55);
            EXPECT_TRUE(near(pixel, c.cells[i])) << "cell " << i << ": " << int(pixel.r) << " " << int(pixel.g)
                                                 << " " << int(pixel.b);
        }
    }
}

TEST_F(TextDisplayTest, OffsetsMoveTheGlyphsAfterThem)
{
    const Color white(1.0f, 1.0f, 1.0f);
    struct Case {
        const char* text;
        int litX; // inside the second glyph
        int darkX; // where it would be without the code
    };
    const Case cases[] = {{"a^h105b", 103, 112}, {"a^h005b", 115, 108}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        clear();
        renderer->textDrawing().drawText(defaultFont(), c.text, 100.0f, 50.0f, white, false, 1.0f, 0.0f);
        EXPECT_TRUE(near(displaytest::readPixel(c.litX, 55), white));
        EXPECT_TRUE(near(displaytest::readPixel(c.darkX, 55), Color(0.0f, 0.0f, 0.0f)));
    }
}

TEST_F(TextDisplayTest, ScreenOfLinesIsOneDrawPerLineWithoutRedundantState)
{
    String line;
    for (int i = 0; i < 20; ++i)
        line += formatString("^c%03dab^c145cdefgh", i % 20);
    clear();
    // The first line settles the state.
    renderer->textDrawing().drawText(defaultFont(), line, 0.0f, 0.0f, Color(1, 1, 1), true, 1.0f, 0.0f);
    GLCallRecorder recorder(renderer->getGLApi());
    for (int row = 0; row < 40; ++row)
        renderer->textDrawing().drawText(defaultFont(), line, 0.0f, float(row) * 12.0f, Color(1, 1, 1), true, 1.0f,
                                         0.0f);
    EXPECT_EQ(recorder.drawCalls, 40);
    EXPECT_EQ(recorder.redundantChanges, 0);
    EXPECT_EQ(recorder.stateChanges, 0) << "every line draws with the state the one before left";
}

} // namespace textdisplaytest
