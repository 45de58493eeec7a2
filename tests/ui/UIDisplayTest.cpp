// A menu on a real window (Xvfb) with the shipped pack: a textured widget
// and a text where the interface space puts them, in a 4:3 window and
// centred on a wide one; a click that runs its command, or its fail command
// when the verify procedure says no, and asks for the click sound; and the
// hot-key label's length limit.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "assets/ResourceManager.h"
#include "core/Color.h"
#include "core/CommandSystem.h"
#include "core/Tokenizer.h"
#include "core/VirtualKeys.h"
#include "render/GraphicsRenderer.h"
#include "ui/Systems.h"
#include "ui/UIMenu.h"
#include "ui/UISystem.h"
#include "ui/UIWidget.h"

#include "../support/DisplayTestSystems.h"
#include "../support/GoldenImage.h"
#include "../support/RecordingSoundHooks.h"
#include "../support/RulesTestSystems.h"

namespace uidisplaytest {

// A widget whose hot-key label may be this many characters long.
class LimitedLabelWidget : public UIWidget {
  public:
    // A limit of 0 means that labels of any length are drawn, as the first case of the hot-key
    // test shows.
    int getKeyNameMaxDisplayLength() override { return limit; }
    int limit = 0;
};

// SetUp only looks for a display. The systems are started by open(), because each test chooses its
// own window size and some want it wide.
class UIDisplayTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // A skip here leaves out the test body, but TearDown still runs, so that has to cope with
        // an interface that was not created.
        if (!displaytest::hasDisplay())
            GTEST_SKIP() << "no display";
    }
    void TearDown() override
    {
        // The global pointer is cleared before the object goes, so nothing can reach a
        // half-destroyed interface through it.
        gUISystem = nullptr;
        ui.reset();
    }

    // Starts the engine in a window of this size and builds the interface on it. It returns false
    // when the systems do not start or there is no live GL context, so callers must assert the
    // result before drawing.
    bool open(int width, int height)
    {
        // An interface from an earlier call is removed before the engine stops, because it uses
        // the engine's systems.
        gUISystem = nullptr;
        ui.reset();
        engine.stop();
        // The size has to be requested before engine.start(), which opens the window.
        displaytest::request() = {width, height};
        if (!engine.start(TestSystem::Display | TestSystem::Resources | TestSystem::Rules | TestSystem::Log |
                              TestSystem::Commands | TestSystem::UserVars,
                          shippedPack()))
            return false;
        createPalette();
        renderer = graphicsRenderer();
        if (!renderer || !renderer->getGLApi().live)
            return false;
        renderer->init(0);
        gGraphicsSystem->lockContext(true);
        ui = std::make_unique<UISystem>();
        gUISystem = ui.get();
        // Collects the first word of each record line, or an empty string for a line without
        // words. CommandInterface is needed for the fixture's widgets to run it.
        gCommandSystem->registerCommand(
            "record", [this](const CommandArgs& args) { ran.push_back(args.empty() ? String() : args[0]); },
            "", "", "", true, CommandUncheckedArgs | CommandInterface);
        // The procedure reads the member at each call, so a test can change the answer after the
        // menu has been read.
        gCommandSystem->registerVerifyProc("fixtureAllowed", [this] { return allowed; });
        return true;
    }

    UIMenu* readFixture()
    {
        std::ifstream file(fixturePack("ui") + "/Fixture.mnu", std::ios::binary);
        std::stringstream bytes;
        bytes << file.rdbuf();
        // The text is stored in a member because the tokenizer is given a pointer into it; the
        // bytes stay in place after this function returns.
        fixtureText = bytes.str();
        UIMenu* menu = ui->createMenu("Menu");
        ui->registry.add(menu);
        Tokenizer tokens;
        tokens.setBuffer(fixtureText.data(), static_cast<int>(fixtureText.size()), false);
        menu->parse(tokens);
        return menu;
    }

    void drawMenu(UIMenu* menu)
    {
        InterfaceSpace& space = renderer->interfaceSpace();
        // A black background lets the tests treat any lit pixel as drawn by the menu.
        space.setClearColor(0, 0, 0, 1);
        space.clearBuffers();
        space.begin2D();
        space.set2DRenderState();
        menu->draw();
    }

    static bool near(int x, int y, int r, int g, int b, int tolerance = 6)
    {
        const displaytest::Rgba p = displaytest::readPixel(x, y);
        // Each colour channel is compared on its own. With the default tolerance of 6, a wanted
        // 200 accepts 194 to 206.
        return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance &&
               std::abs(p.b - b) <= tolerance;
    }
    // Some pixel of the rectangle is lit.
    static bool anyLit(int x0, int y0, int x1, int y1)
    {
        // The right and bottom edges are excluded, and one channel above 60 is enough, so dark
        // blends at a letter's edge do not count.
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const displaytest::Rgba p = displaytest::readPixel(x, y);
                if (p.r > 60 || p.g > 60 || p.b > 60)
                    return true;
            }
        return false;
    }
    static goldenimage::Image crop(int x, int y)
    {
        return goldenimage::Image{64, 64, displaytest::readRgb(x, y, 64, 64)};
    }

    TestEngine engine;
    GraphicsRenderer* renderer = nullptr;
    // Declared after the engine and therefore destroyed before it, should a test end without
    // TearDown's reset.
    std::unique_ptr<UISystem> ui;
    std::string fixtureText;
    std::vector<String> ran;
    bool allowed = true;
};

TEST_F(UIDisplayTest, TheFixtureMenuDrawsItsPictureAndTextAtTheirInterfacePositions)
{
    ASSERT_TRUE(open(640, 480));
    UIMenu* menu = readFixture();
    drawMenu(menu);
    // The panel covers (110, 80) to (174, 144): frame, then fill.
    EXPECT_TRUE(near(110, 80, 200, 200, 220));
    EXPECT_TRUE(near(140, 110, 30, 40, 70));
    // Two pixels outside the panel's upper left corner, and in the next line two beyond its right
    // edge at 174, the screen must still be black.
    EXPECT_TRUE(near(108, 78, 0, 0, 0));
    EXPECT_TRUE(near(176, 110, 0, 0, 0));
    // The text starts at (110, 160).
    EXPECT_TRUE(anyLit(110, 160, 180, 180));
    // The strip to the left of the text must stay dark, which shows that the text does not start
    // too early.
    EXPECT_FALSE(anyLit(20, 160, 100, 180));
    goldenimage::expectMatches("ui_fixture_640_panel", crop(110, 80));
    goldenimage::expectMatches("ui_fixture_640_label", crop(108, 156));
}

TEST_F(UIDisplayTest, TheFixtureMenuIsCentredOnAWideScreen)
{
    ASSERT_TRUE(open(1280, 720));
    // The variable is set after open(), which starts the variable system, and before the menu is
    // drawn.
    gUserVarSystem->setVar("ui_centerWidescreenUI", "1");
    UIMenu* menu = readFixture();
    drawMenu(menu);
    // A 960-pixel 4:3 area from column 160, 1.5 pixels to the unit.
    EXPECT_TRUE(near(372, 168, 30, 40, 70));
    // The panel's corner lands at 160 + 110 * 1.5 = 325 and 80 * 1.5 = 120, so (320, 115) lies
    // five pixels outside it.
    EXPECT_TRUE(near(320, 115, 0, 0, 0));
    EXPECT_TRUE(anyLit(325, 240, 420, 270));
    goldenimage::expectMatches("ui_fixture_1280_panel_corner", crop(320, 115));
}

TEST_F(UIDisplayTest, AClickRunsTheCommandOrTheFailCommandAndAsksForTheSound)
{
    ASSERT_TRUE(open(640, 480));
    // The recorder must be there before the menu is read, because reading the menu already loads
    // the click sound, as the assertion below checks.
    RecordingSoundHooks sounds;
    UIMenu* menu = readFixture();
    ASSERT_EQ(sounds.loaded, std::vector<String>{"Sounds/UI/Click.wav"});
    EXPECT_TRUE(menu->mouseButton(0, true, 140, 110));
    EXPECT_EQ(ran, std::vector<String>{"clicked"});
    ASSERT_EQ(sounds.plays.size(), 1u);
    EXPECT_EQ(sounds.plays[0].name, "Sounds/UI/Click.wav");
    // No widget lies at (300, 300), so the menu reports the press as not handled.
    EXPECT_FALSE(menu->mouseButton(0, true, 300, 300));

    allowed = false;
    ran.clear();
    // A refused press still counts as handled. It runs the fail command instead, and the number of
    // sounds played stays at one.
    EXPECT_TRUE(menu->mouseButton(0, true, 140, 110));
    EXPECT_EQ(ran, std::vector<String>{"refused"});
    EXPECT_EQ(sounds.plays.size(), 1u);
}

TEST_F(UIDisplayTest, AHotKeyLabelLongerThanTheLimitIsNotDrawn)
{
    ASSERT_TRUE(open(640, 480));
    VirtualKeys keys;
    VirtualKeys* previous = gVirtualKeys;
    gVirtualKeys = &keys;
    // The text is ten characters with the colour code and five without it; counting the code would
    // make the row with limit 5 fail.
    keys.findOrCreate("VirtualFixture", true)->keyText = "^c002Space";
    const int hotKey = keys.findByName("VirtualFixture", true);
    // Five visible characters: the colour code does not count.
    const struct {
        int limit;
        bool drawn;
    } cases[] = {{0, true}, {5, true}, {4, false}};
    for (const auto& c : cases) {
        LimitedLabelWidget widget;
        widget.limit = c.limit;
        widget.settings.position = Vector2(200, 200);
        widget.settings.size = Vector2(64, 64);
        widget.settings.hotKey = hotKey;
        widget.settings.showHotKey = true;
        // The widget's own picture adds no lit pixels, so whatever anyLit() finds in the upper 30
        // rows belongs to the label.
        widget.setTexture("Textures/UIBlack");
        InterfaceSpace& space = renderer->interfaceSpace();
        space.setClearColor(0, 0, 0, 1);
        space.clearBuffers();
        space.begin2D();
        space.set2DRenderState();
        widget.draw();
        EXPECT_EQ(anyLit(200, 200, 264, 230), c.drawn) << c.limit;
    }
    // The global must not keep pointing at the local keys after the test.
    gVirtualKeys = previous;
}

TEST_F(UIDisplayTest, ADeletedWidgetLetsGoOfItsPicturesAndFont)
{
    ASSERT_TRUE(open(640, 480));
    ResourceHandle panel, font;
    auto widget = std::make_unique<UIWidget>();
    widget->setTexture("Textures/UI/MenuPanel");
    widget->setHoverTexture("Textures/UI/MenuPanel");
    widget->setGlowTexture("Textures/UI/MenuPanel");
    widget->setFont("Default");
    panel = widget->settings.texture;
    font = widget->settings.font;
    ASSERT_FALSE(panel.isEmpty());
    ASSERT_FALSE(font.isEmpty());
    // The counts are taken after the two local handles were filled, so the checks compare
    // differences and do not depend on who else holds the picture or the font.
    const int panelHeld = gResourceSystem->getReferenceCount(panel.getIndex());
    const int fontHeld = gResourceSystem->getReferenceCount(font.getIndex());
    widget.reset();
    // The same picture was set as normal, hover and glow texture, and each use held one reference,
    // so three are given back. The font was set once.
    EXPECT_EQ(gResourceSystem->getReferenceCount(panel.getIndex()), panelHeld - 3);
    EXPECT_EQ(gResourceSystem->getReferenceCount(font.getIndex()), fontHeld - 1);
}

} // namespace uidisplaytest
