// Lists drawn on a real window (Xvfb) with the shipped pack: a selected row
// in the selected colour whatever colours its text asks for, a disabled row
// in grey, a row's own colours otherwise; and a menu built from a template
// drawing like the template, also once the template is gone.
#include <gtest/gtest.h>

#include "assets/ResourceManager.h"
#include "core/CommandSystem.h"
#include "core/Tokenizer.h"
#include "render/GraphicsRenderer.h"
#include "ui/Systems.h"
#include "ui/UIMenu.h"
#include "ui/UISystem.h"
#include "ui/UIWidget.h"
#include "ui/widgets/UIList.h"

#include "../support/DisplayTestSystems.h"
#include "../support/GoldenImage.h"
#include "../support/RulesTestSystems.h"

namespace uilistdisplaytest {

// Fixture that runs the list widget against the real renderer. SetUp starts the engine, creates
// the UISystem and registers the rows; each test then parses a menu with readMenu, draws it
// between begin and a pixel read-back, and judges it by tally or crop. The menus depend on the
// engine, the renderer and the gUISystem global, so SetUp must have succeeded before readMenu or
// begin is called.
class UIListDisplayTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // Skipping here leaves SetUp early and the test body does not run, but TearDown still
        // does, with ui still null.
        if (!displaytest::hasDisplay())
            GTEST_SKIP() << "no display";
        displaytest::request() = {640, 480};
        ASSERT_TRUE(engine.start(TestSystem::Display | TestSystem::Resources | TestSystem::Rules |
                                     TestSystem::Log | TestSystem::Commands | TestSystem::UserVars,
                                 shippedPack()));
        createPalette();
        renderer = graphicsRenderer();
        ASSERT_TRUE(renderer && renderer->getGLApi().live);
        renderer->init(0);
        gGraphicsSystem->lockContext(true);
        ui = std::make_unique<UISystem>();
        gUISystem = ui.get();
        // Four rows whose texts carry colour codes of their own; the third
        // is disabled.
        gCommandSystem->registerInfoProc("ColouredRows", [](std::vector<Info>& out) {
            const char* const texts[] = {"^c002Green row", "^c002Green^c003Blue", "Disabled row", "^c003Blue row"};
            for (int i = 0; i < 4; ++i) {
                Info info;
                info.text = texts[i];
                info.value = formatString("%d", i);
                // Index 2 is the disabled row; its text carries no colour code, so any tint in it
                // would come from the list.
                info.enabled = i != 2;
                out.push_back(info);
            }
        });
    }
    void TearDown() override
    {
        // The global is cleared first so that it never points at a destroyed UISystem.
        gUISystem = nullptr;
        ui.reset();
    }

    UIMenu* readMenu(const std::string& text)
    {
        // The tokenizer is given a pointer into the string, so the text is kept in the fixture and
        // outlives this call.
        texts.push_back(text);
        UIMenu* menu = ui->createMenu("Menu");
        ui->registry.add(menu);
        Tokenizer tokens;
        tokens.setBuffer(texts.back().data(), static_cast<int>(texts.back().size()), false);
        menu->parse(tokens);
        return menu;
    }
    void begin()
    {
        InterfaceSpace& space = renderer->interfaceSpace();
        // Black background: unlit pixels fall under the threshold in tally, and nothing from an
        // earlier draw survives into the next read-back.
        space.setClearColor(0, 0, 0, 1);
        space.clearBuffers();
        space.begin2D();
        space.set2DRenderState();
    }
    // Lit pixels of a band, by the channel that rules them.
    struct Tally {
        int red = 0, green = 0, blue = 0, grey = 0;
    };
    // Counts pixels in a half-open rectangle, so bands that share an edge never count a pixel
    // twice. A channel wins only when it is more than double both others: (200, 90, 90) is red,
    // while (200, 100, 0) counts as grey because 200 is not more than 2 * 100.
    static Tally tally(int x0, int y0, int x1, int y1)
    {
        Tally t;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const displaytest::Rgba p = displaytest::readPixel(x, y);
                // Skips the background and faint glyph edges, where the ratios below would mean
                // little.
                if (p.r < 80 && p.g < 80 && p.b < 80)
                    continue;
                if (p.r > 2 * p.g && p.r > 2 * p.b)
                    ++t.red;
                else if (p.g > 2 * p.r && p.g > 2 * p.b)
                    ++t.green;
                else if (p.b > 2 * p.r && p.b > 2 * p.g)
                    ++t.blue;
                else
                    ++t.grey;
            }
        return t;
    }
    static goldenimage::Image crop(int x, int y)
    {
        return goldenimage::Image{64, 64, displaytest::readRgb(x, y, 64, 64)};
    }

    TestEngine engine;
    GraphicsRenderer* renderer = nullptr;
    std::unique_ptr<UISystem> ui;
    std::vector<std::string> texts;
};

TEST_F(UIListDisplayTest, ASelectedRowTakesTheSelectedColourOverItsOwnCodes)
{
    // With the list at y 100 and items 15 high, row i covers y 100 + 15 * i up to 115 + 15 * i;
    // the four rows fill the height of 60 exactly. The bands tallied below follow from this.
    UIMenu* menu = readMenu("name Rows\n"
                            "List { internalName Rows\n position 100 100\n size 120 60\n itemHeight 15\n"
                            " infoProc ColouredRows }");
    menu->setVisible(true, true);
    auto& list = dynamic_cast<UIList&>(*menu->findWidget("Rows"));
    // Row 1 is chosen because its text asks for both green and blue, so either code leaking
    // through would show.
    list.select(1);
    begin();
    menu->draw();

    // Palette colour 1 is red, 2 green, 3 blue, 4 grey.
    const Tally own = tally(100, 100, 220, 115);
    EXPECT_GT(own.green, 0) << "an unselected row keeps its own colours";
    const Tally selected = tally(100, 115, 220, 130);
    EXPECT_GT(selected.red, 0);
    // Counts are never negative, so a zero sum means both are zero.
    EXPECT_EQ(selected.green + selected.blue, 0) << "the row's own codes are locked out";
    const Tally dimmed = tally(100, 130, 220, 145);
    EXPECT_GT(dimmed.grey, 0);
    EXPECT_EQ(dimmed.red + dimmed.green + dimmed.blue, 0);
    goldenimage::expectMatches("list_coloured_rows", crop(100, 100));
}

TEST_F(UIListDisplayTest, AMenuCopiedFromATemplateDrawsLikeItEvenOnceTheTemplateIsGone)
{
    UIMenu* source = readMenu("name Template\n"
                              "Widget { internalName Panel\n position 0 0\n size 64 64\n"
                              " texture Textures/UI/MenuPanel }\n"
                              "List { internalName Rows\n position 4 4\n size 56 56\n drawOrder 1\n itemHeight 14\n"
                              " infoProc ColouredRows\n SelectedTexture Textures/UI/ListSelected\n"
                              " SelectedTextureSize 56 14 }");
    source->setVisible(true, true);
    dynamic_cast<UIList&>(*source->findWidget("Rows")).select(0);
    begin();
    source->draw();
    // Read back before the second begin clears the buffer, and before the template is deleted.
    const goldenimage::Image fromTemplate = crop(0, 0);

    // This menu is parsed with a name only, so the widgets found in it below come from
    // copyWidgetsFrom.
    UIMenu* copy = readMenu("name Copy");
    copy->copyWidgetsFrom(source);
    copy->setVisible(true, true);
    // The same row is selected as in the template, since the two images are compared exactly.
    dynamic_cast<UIList&>(*copy->findWidget("Rows")).select(0);
    const ResourceHandle panel = copy->findWidget("Panel")->settings.texture;
    ASSERT_FALSE(panel.isEmpty());
    const ResourceHandle font = copy->findWidget("Rows")->settings.font;
    ASSERT_FALSE(font.isEmpty());
    // Counted while both menus exist. The checks after the delete ask only for a drop, not for a
    // fixed number, so other holders of the same resource do not matter.
    const int held = gResourceSystem->getReferenceCount(panel.getIndex());
    const int fontHeld = gResourceSystem->getReferenceCount(font.getIndex());
    source->setVisible(false, true);
    // The menu is taken out of the UI system and its registry before the delete, so neither is
    // left with a pointer to it.
    ui->forgetMenu(source);
    ui->registry.remove(source);
    delete source;
    EXPECT_LT(gResourceSystem->getReferenceCount(panel.getIndex()), held) << "the template let go of its own";
    EXPECT_TRUE(gResourceSystem->isLoaded(panel)) << "the copy holds its own reference";
    EXPECT_LT(gResourceSystem->getReferenceCount(font.getIndex()), fontHeld);
    EXPECT_TRUE(gResourceSystem->isLoaded(font)) << "and of its font";

    begin();
    copy->draw();
    const goldenimage::Image fromCopy = crop(0, 0);
    // Byte for byte, with no tolerance: both images come from the same renderer in the same run.
    EXPECT_EQ(fromCopy.rgb, fromTemplate.rgb);
    goldenimage::expectMatches("list_template_copy", fromCopy);
}

} // namespace uilistdisplaytest
