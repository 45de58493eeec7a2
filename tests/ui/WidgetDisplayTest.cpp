// Widgets drawn on a real window (Xvfb) with the shipped pack: the button,
// outline and text kinds as golden crops; the base's colour rules (a
// texture without a colour is drawn white, a texture with a text draws only
// the text, a blinking widget vanishes or dims in its off half-second); the
// button's disabled and important slices.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "assets/ResourceManager.h"
#include "core/CommandSystem.h"
#include "core/TimerSystem.h"
#include "core/Tokenizer.h"
#include "render/GraphicsRenderer.h"
#include "ui/Systems.h"
#include "ui/UIHooks.h"
#include "ui/UIMenu.h"
#include "ui/UISystem.h"
#include "ui/UIWidget.h"
#include "ui/widgets/UIButton.h"

#include "../support/DisplayTestSystems.h"
#include "../support/GoldenImage.h"
#include "../support/RulesTestSystems.h"

namespace widgetdisplaytest {

// A clock the test sets.
class SetClock : public TimerSystem {
  public:
    // Time stands still until a test writes milliseconds, so the half-second blink cases don't
    // depend on how long the drawing takes.
    uint32_t now() override { return milliseconds; }
    uint32_t milliseconds = 0;
};

// The blink condition AlwaysTrue holds in the base hooks.
class WidgetDisplayTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // The skip leaves SetUp at once, but TearDown still runs, so TearDown has to cope with a
        // fixture that was only partly set up.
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
        // The fixture owns the UI system. The global is a plain pointer to the same object and has
        // to be set before the menus are read and drawn.
        ui = std::make_unique<UISystem>();
        gUISystem = ui.get();
        previousClock = gTimerSystem;
        gTimerSystem = &clock;
        clockInstalled = true;
        clock.update();
    }
    void TearDown() override
    {
        // After a skip or a failed start the clock was never swapped and previousClock is still
        // null. Restoring it then would overwrite the global with null.
        if (clockInstalled)
            gTimerSystem = previousClock;
        // The global is cleared before the object is destroyed, so nothing can reach a dead UI
        // system through it.
        gUISystem = nullptr;
        ui.reset();
    }

    UIMenu* readMenu(const std::string& text)
    {
        // The tokenizer gets a raw pointer and a length. The text is therefore stored in the
        // fixture first, and the stored copy is parsed instead of the caller's temporary string.
        texts.push_back(text);
        UIMenu* menu = ui->createMenu("Menu");
        ui->registry.add(menu);
        Tokenizer tokens;
        tokens.setBuffer(texts.back().data(), static_cast<int>(texts.back().size()), false);
        menu->parse(tokens);
        return menu;
    }
    UIMenu* readFixture()
    {
        // Binary mode hands the menu file's bytes to the tokenizer unchanged, line endings
        // included.
        std::ifstream file(fixturePack("ui") + "/WidgetKinds.mnu", std::ios::binary);
        std::stringstream bytes;
        bytes << file.rdbuf();
        return readMenu(bytes.str());
    }
    // Clears to opaque black before setting up 2D drawing. The dark checks rely on this: a pixel
    // that no widget touched must read 0, with nothing left over from the previous case.
    void begin()
    {
        InterfaceSpace& space = renderer->interfaceSpace();
        space.setClearColor(0, 0, 0, 1);
        space.clearBuffers();
        space.begin2D();
        space.set2DRenderState();
    }
    void setSeconds(float seconds)
    {
        // The cast drops fractions of a millisecond. The update that follows makes the clock take
        // the new reading.
        clock.milliseconds = static_cast<uint32_t>(seconds * 1000.0f);
        clock.update();
    }
    static displaytest::Rgba at(int x, int y) { return displaytest::readPixel(x, y); }
    // The right and bottom edges are exclusive, and one channel above 60 is enough. The margin
    // keeps faint edge pixels from counting as drawn.
    static bool anyLit(int x0, int y0, int x1, int y1)
    {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const displaytest::Rgba p = at(x, y);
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
    std::unique_ptr<UISystem> ui;
    std::vector<std::string> texts;
    SetClock clock;
    TimerSystem* previousClock = nullptr;
    // Set only once the global clock has been replaced. It tells TearDown whether previousClock
    // holds a real value.
    bool clockInstalled = false;
};

TEST_F(WidgetDisplayTest, AButtonAnOutlineAndATextDrawAsTheirGoldenPictures)
{
    UIMenu* menu = readFixture();
    menu->update(0.05f);
    begin();
    menu->draw();
    goldenimage::expectMatches("widget_kinds_button", crop(0, 0));
    goldenimage::expectMatches("widget_kinds_outline", crop(72, 0));
    goldenimage::expectMatches("widget_kinds_text", crop(144, 0));
    // The button's middle slice, away from its text.
    const displaytest::Rgba middle = at(16, 22);
    // The golden crops compare whole pictures, while this states one property directly: the slice
    // is bluer than it is red.
    EXPECT_GT(middle.b, middle.r);
    // The text wraps onto a second line inside its 64 units.
    EXPECT_TRUE(anyLit(144, 0, 208, 14));
    EXPECT_TRUE(anyLit(144, 16, 208, 30));
    // Columns 210 to 259 lie to the right of the text's crop, which ends at 208. A line that
    // failed to wrap would light them.
    EXPECT_FALSE(anyLit(210, 0, 260, 64));
}

TEST_F(WidgetDisplayTest, TheBaseDrawsItsTextureOrItsTextInTheColourRules)
{
    const struct {
        const char* keywords;
        float seconds;
        int centre; // expected grey level at the centre, -1 for "not checked"
        bool textLit;
    } cases[] = {
        // No colour keyword: white.
        {"", 0.1f, 255, false},
        {"color \"0.5 0.5 0.5\"", 0.1f, 128, false},
        // A text wins over the texture: the texture's middle stays dark.
        {"text \"A\"", 0.1f, 0, true},
        // Blinking: on in the first half second, off in the second.
        {"blinkCondition AlwaysTrue\n blinkIntensity 0", 0.1f, 255, false},
        {"blinkCondition AlwaysTrue\n blinkIntensity 0", 0.6f, 0, false},
        {"blinkCondition AlwaysTrue\n blinkIntensity 0.5", 0.6f, 128, false},
    };
    for (const auto& c : cases) {
        // The time is set before the menu is read and drawn, so both see the same half second: 0.1
        // falls in the first, 0.6 in the second.
        setSeconds(c.seconds);
        UIMenu* menu =
            readMenu(std::string("name Base\nWidget { internalName W\n position 100 100\n size 64 64\n"
                                 " texture Textures/White\n ") +
                     c.keywords + " }");
        begin();
        // The widget is drawn directly, without the menu's own draw or an update, so the result
        // comes from the widget's draw alone.
        menu->findWidget("W")->draw();
        // The widget spans 100 to 164 on both axes. This point is well inside it and clear of the
        // corner where the text is looked for.
        const displaytest::Rgba p = at(140, 140);
        // The tolerance of 8 absorbs rounding: half intensity is 127.5 of 255 and the table says
        // 128.
        EXPECT_NEAR(p.r, c.centre, 8) << c.keywords << " at " << c.seconds;
        EXPECT_NEAR(p.g, c.centre, 8) << c.keywords << " at " << c.seconds;
        // The top left corner is lit either by a letter or by the texture. The text case has a
        // dark centre but a lit corner, and the blink at intensity 0 leaves both dark.
        EXPECT_EQ(anyLit(100, 100, 112, 112), c.textLit || c.centre > 60)
            << c.keywords << " at " << c.seconds;
    }
}

TEST_F(WidgetDisplayTest, DisabledAndImportantButtonsSwapOnlyTheirNormalSlices)
{
    auto nameOf = [](const ResourceHandle& handle) { return gResourceSystem->getResourceName(handle); };
    UIMenu* menu =
        readMenu("name Buttons\nButton { internalName Plain }\nButton { internalName Off\n DisabledButton }\n"
                 "Button { internalName Big\n ImportantButton }");
    // The cast is unchecked, so the name passed in must belong to a Button block. The result is
    // indexed by state first and slice second.
    auto slices = [&](const char* name) { return static_cast<UIButton*>(menu->findWidget(name))->slices; };
    // The dot after the name matters: without it, buttonLeftDisabled would match as well.
    EXPECT_NE(nameOf(slices("Plain")[UIButton::Normal][UIButton::Left]).find("buttonLeft."), String::npos);
    EXPECT_NE(nameOf(slices("Off")[UIButton::Normal][UIButton::Middle]).find("buttonMiddleDisabled"),
              String::npos);
    EXPECT_NE(nameOf(slices("Big")[UIButton::Normal][UIButton::Right]).find("buttonRightImportant"),
              String::npos);
    for (const char* name : {"Off", "Big"})
        for (int slice = 0; slice < UIButton::SliceCount; ++slice) {
            // Handles are compared here, not names: the special buttons must hold the same
            // resources as the plain one in these two states.
            EXPECT_EQ(slices(name)[UIButton::Highlighted][slice],
                      slices("Plain")[UIButton::Highlighted][slice]);
            EXPECT_EQ(slices(name)[UIButton::Down][slice], slices("Plain")[UIButton::Down][slice]);
        }
}

} // namespace widgetdisplaytest
