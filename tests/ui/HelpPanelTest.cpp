// The help panel: keywords and copies, measuring, the pop-up's place and
// delay, the second box, widening, stacked item labels and the show-items
// modes. Texts are measured with the fixture pack's Default font.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "UiTestSupport.h"
#include "core/Tokenizer.h"
#include "render/TextDrawing.h"
#include "support/RulesTestSystems.h"
#include "ui/widgets/UIHelp.h"
#include "ui/widgets/UIOutline.h"
#include "ui/widgets/UIText.h"

namespace helppaneltest {

// A panel whose pop-up, keys, settings and (optionally) measuring the test
// decides.
class TestPanel : public UIHelp {
  public:
    // Only the texts and the anchor are filled in. The opacity, width and icons keep what the
    // caller passed.
    void getPopup(String& text, String& secondText, Vector2& anchor, Vector2& anchorSize, float& alpha, float& width,
                  ResourceHandle& firstIcon, ResourceHandle& secondIcon) override
    {
        (void)alpha, (void)width, (void)firstIcon, (void)secondIcon;
        text = popupText;
        secondText = popupSecondText;
        anchor = popupAnchor;
        anchorSize = popupAnchorSize;
    }
    // The two questions have separate answers: keyPressed is the press that flips the labels in
    // toggle mode, keyHeld the state that shows them otherwise.
    bool isShowItemsKeyDown(bool justPressed) override { return justPressed ? keyPressed : keyHeld; }
    bool isToggleMode() override { return toggleMode; }
    float getPopupDelaySetting() override { return delay; }
    // With area set, a text of width w is area / w high: the widening can
    // be followed without a font.
    void measureText(const String& text, float width, UCString& wrapped, Vector2& size) override
    {
        // Noted before either way of measuring, so the list holds the widths in the order they
        // were tried, for the real font as well.
        measuredWidths.push_back(width);
        if (area <= 0.0f) {
            UIHelp::measureText(text, width, wrapped, size);
            return;
        }
        // The text is left unwrapped and its height made up: an area of 250000 at width 200 is
        // 1250 high. A test that sets area must also give a width above zero, as it is the
        // divisor.
        wrapped.setFromString(text);
        size = Vector2(width, area / width);
    }

    String popupText;
    String popupSecondText;
    Vector2 popupAnchor;
    Vector2 popupAnchorSize;
    bool keyPressed = false;
    bool keyHeld = false;
    bool toggleMode = false;
    float delay = 0.0f;
    float area = 0.0f;
    std::vector<float> measuredWidths;
};

class HelpPanelTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // ASSERT leaves SetUp at once, so nothing below runs without a started engine.
        ASSERT_TRUE(engine.start(TestSystem::Commands | TestSystem::UserVars | TestSystem::Log |
                                     TestSystem::Resources | TestSystem::Rules,
                                 fixturePack("text")));
        createPalette();
        setGraphicsSystem(new NullGraphicsSystem);
        gGraphicsSystem->registerCommands();
        auto* renderer = new GraphicsRenderer(*gGraphicsSystem);
        gGraphicsSystem->setRenderer(renderer);
        renderer->registerCommands();
        // The placing cases rely on this screen of 640 x 480 for their edges, their centre and the
        // choice of side.
        gGraphicsSystem->width = 640;
        gGraphicsSystem->height = 480;
        renderer->standardResources().loadAll();
        ui = std::make_unique<UISystem>();
        gUISystem = ui.get();
    }
    void TearDown() override
    {
        // The global is a bare pointer to what ui owns, so it is cleared before the object is
        // destroyed.
        gUISystem = nullptr;
        ui.reset();
        engine.stop();
        destroyGraphicsSystem();
    }
    // One frame of the panel's menu: update, then draw. True when the
    // pop-up was drawn.
    bool frame(TestPanel& panel, float seconds)
    {
        panel.update(seconds);
        // draw fills wideText only when it shows a pop-up. Emptying it between update and draw
        // keeps the text of an earlier frame from counting as drawn in this one.
        panel.wideText.clear();
        panel.draw();
        return !panel.wideText.empty();
    }

    TestEngine engine;
    std::unique_ptr<UISystem> ui;
};

TEST_F(HelpPanelTest, KeywordsSetTheFieldsAndACopyHasItsOwnParts)
{
    std::unique_ptr<UIWidget> made(ui->createWidget("Help"));
    auto* panel = dynamic_cast<UIHelp*>(made.get());
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->settings.useTextBackdrop);
    EXPECT_FALSE(panel->settings.hoverable);
    const std::string block = "{ basePosition 10 20 baseSize 3 4 showPopupHelp 0 showItemsHelp 0 }";
    Tokenizer tokens;
    tokens.setBuffer(block.data(), static_cast<int>(block.size()), false);
    panel->parseBlock(tokens);
    EXPECT_EQ(panel->basePosition, Vector2(10, 20));
    EXPECT_EQ(panel->baseSize, Vector2(3, 4));
    EXPECT_FALSE(panel->showPopupHelp);
    EXPECT_FALSE(panel->showItemsHelp);
    // The margin and the gap are not in the block and keep their defaults. The placing tests below
    // count on these values.
    EXPECT_EQ(panel->textMargin, Vector2(5, 5));
    EXPECT_EQ(panel->anchorGap, Vector2(20, 24));

    // Set to values other than a new panel's, to show that a copy takes over the state gathered
    // while running and not just the keywords.
    panel->lastTopic = "Shown";
    panel->popupDelay = 0.25f;
    panel->showItems = false;
    std::unique_ptr<UIWidget> copied(ui->cloneWidget(panel));
    auto* copy = dynamic_cast<UIHelp*>(copied.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->basePosition, Vector2(10, 20));
    EXPECT_FALSE(copy->showItemsHelp);
    EXPECT_FALSE(copy->showItems);
    EXPECT_EQ(copy->lastTopic, "Shown");
    EXPECT_EQ(copy->popupDelay, 0.25f);
    // The measuring widget and the outline belong to one panel each. The copy must have its own,
    // neither shared with the source nor left null.
    EXPECT_NE(copy->measureWidget.get(), panel->measureWidget.get());
    EXPECT_NE(copy->outline.get(), panel->outline.get());
    ASSERT_NE(copy->measureWidget.get(), nullptr);
    ASSERT_NE(copy->outline.get(), nullptr);
}

TEST_F(HelpPanelTest, ATextIsWrappedToTheWidthAndMeasuredWhole)
{
    UIHelp panel;
    const String text = "one two three four five six seven eight nine ten";
    UCString wide, narrow;
    Vector2 wideSize, narrowSize;
    // A width of 0 means no limit, so the text stays on one line. With a limit the wrapping puts
    // line breaks into the text itself, which is why they can be counted.
    panel.measureText(text, 0.0f, wide, wideSize);
    panel.measureText(text, 100.0f, narrow, narrowSize);
    EXPECT_GT(wideSize.x, 100.0f) << "without a width the text keeps one line";
    EXPECT_EQ(std::count(wide.begin(), wide.end(), U'\n'), 0);
    EXPECT_LE(narrowSize.x, 100.0f);
    EXPECT_GT(std::count(narrow.begin(), narrow.end(), U'\n'), 0);
    EXPECT_GT(narrowSize.y, wideSize.y);
}

TEST_F(HelpPanelTest, ANewPopupWaitsForTheDelayAndTheSameTextDoesNotWaitAgain)
{
    TestPanel panel;
    panel.delay = 0.5f;
    panel.popupAnchor = Vector2(100, 200);
    panel.popupAnchorSize = Vector2(32, 32);
    panel.popupText = "Alpha";
    // The frame that first sees a text starts the wait without adding its own time: after four
    // frames of 0.125 only 0.375 have passed, and the fifth reaches the delay of 0.5. Eighths are
    // exact in binary, so the sum meets the delay without rounding.
    EXPECT_FALSE(frame(panel, 0.125f)) << "a new text waits";
    EXPECT_FALSE(frame(panel, 0.125f));
    EXPECT_FALSE(frame(panel, 0.125f));
    EXPECT_FALSE(frame(panel, 0.125f)) << "three eighths of a second";
    EXPECT_TRUE(frame(panel, 0.125f)) << "half a second after it changed";

    // Another spot with the same text: still shown at once.
    panel.popupAnchor = Vector2(300, 300);
    EXPECT_TRUE(frame(panel, 0.125f));

    // The wait belongs to the text and not to the place: moving the anchor did not start it again,
    // a different text does.
    panel.popupText = "Beta";
    EXPECT_FALSE(frame(panel, 0.125f));
    panel.popupText = "";
    EXPECT_FALSE(frame(panel, 0.125f)) << "an empty text shows nothing";

    TestPanel quick;
    quick.popupText = "Alpha";
    EXPECT_TRUE(frame(quick, 0.0f)) << "without a delay a text shows at once";
}

TEST_F(HelpPanelTest, ABoxGoesAboveItsAnchorElseBelowElseBesideIt)
{
    struct Case {
        const char* what;
        Vector2 anchor;
        Vector2 anchorSize;
        Vector2 textSize;
        // Off, the box keeps its place above the anchor even past the screen's edge: 30 - 24 - 60
        // puts its top at -54, and the text 5 lower at -49. On, the same box goes below the
        // anchor.
        bool clamp;
        // The place of the text, 5 inside the box on each side. For the first case the box ends 24
        // above the anchor, at 176, so it starts at 116 and the text at 121; across, the text is
        // centred on the anchor's x, 300 - 50 = 250.
        Vector2 textPosition;
    };
    // Margins 5, gaps 20 and 24: a 100 x 50 text makes a 110 x 60 box.
    const Case cases[] = {
        {"above", Vector2(300, 200), Vector2(32, 32), Vector2(100, 50), true, Vector2(250, 121)},
        {"below a high anchor", Vector2(300, 30), Vector2(32, 32), Vector2(100, 50), true, Vector2(250, 91)},
        {"above and off the screen without clamp", Vector2(300, 30), Vector2(32, 32), Vector2(100, 50), false,
         Vector2(250, -49)},
        {"centred beside, to the left", Vector2(300, 200), Vector2(32, 32), Vector2(100, 400), true,
         Vector2(175, 40)},
        {"centred beside, to the right", Vector2(50, 200), Vector2(32, 32), Vector2(100, 400), true,
         Vector2(107, 40)},
        {"kept off the left edge", Vector2(10, 300), Vector2(32, 32), Vector2(100, 20), true, Vector2(10, 251)},
        {"kept off the right edge", Vector2(630, 300), Vector2(32, 32), Vector2(100, 20), true, Vector2(530, 251)},
        {"no anchor: the base position", Vector2(300, 30), Vector2(0, 0), Vector2(100, 20), true, Vector2(320, 400)},
        {"no anchor, too wide", Vector2(300, 30), Vector2(0, 0), Vector2(400, 20), true, Vector2(225, 400)},
    };
    for (const Case& c : cases) {
        UIHelp panel;
        panel.basePosition = Vector2(320, 400);
        // A box 410 high fits neither above nor below the anchor, so it goes beside it, centred on
        // the screen: (480 - 410) / 2 = 35, the text at 40. The left side is tried first, ending
        // 20 before the anchor; from x 50 that leaves no room, and the box starts at 50 + 32 + 20
        // = 102 instead.
        panel.placeBox(c.anchor, c.anchorSize, c.textSize, false, c.clamp);
        EXPECT_EQ(panel.settings.position, c.textPosition) << c.what;
        EXPECT_EQ(panel.settings.size, c.textSize) << c.what;
        // The fourth argument of placeBox was false, so this box is no item label, and its
        // rectangle must not be kept for later labels to avoid.
        EXPECT_TRUE(panel.labelTopLeft.empty()) << c.what;
    }
}

TEST_F(HelpPanelTest, TheSecondBoxTouchesTheMainBoxOnTheSideWithRoom)
{
    struct Case {
        Vector2 mainPosition;
        Vector2 mainSize;
        Vector2 secondSize;
        Vector2 textPosition;
    };
    // Positions and sizes are those of the texts. In the first case the main box ends at 100 + 200
    // + 5 = 305, where the second begins, so its text is at 310. From x 400 the right side has no
    // room, and the second text ends at 390 to the left. With room on neither side it takes the
    // main text's x.
    const Case cases[] = {
        {Vector2(100, 100), Vector2(200, 50), Vector2(100, 40), Vector2(310, 137)},
        {Vector2(400, 100), Vector2(200, 50), Vector2(100, 40), Vector2(290, 137)},
        {Vector2(100, 430), Vector2(200, 50), Vector2(100, 40), Vector2(310, 220)},
        {Vector2(10, 100), Vector2(600, 50), Vector2(100, 40), Vector2(10, 137)},
    };
    for (const Case& c : cases) {
        UIHelp panel;
        panel.placeSecondBox(c.mainPosition, c.mainSize, c.secondSize);
        EXPECT_EQ(panel.settings.position, c.textPosition) << c.mainPosition.x << " " << c.mainPosition.y;
        EXPECT_EQ(panel.settings.size, c.secondSize);
    }
}

TEST_F(HelpPanelTest, TheWidthNarrowsForASecondTextAndWidensATallText)
{
    const ResourceHandle none;
    // widths lists each expected call of measureText: one for the main text, one for a second
    // text, and one more for each widening.
    struct Case {
        const char* what;
        const char* secondText;
        float width;
        float area;
        std::vector<float> widths;
    };
    const Case cases[] = {
        {"a second text wraps at 315", "Second", 400.0f, 0.0f, {315.0f, 315.0f}},
        {"alone it keeps its width", "", 400.0f, 0.0f, {400.0f}},
        {"a narrow width stays", "Second", 300.0f, 0.0f, {300.0f, 300.0f}},
        {"widened until it fits", "", 200.0f, 250000.0f,
         {200.0f, 250.0f, 312.5f, 390.625f, 488.28125f, 610.3515625f}},
        {"never past 640", "", 200.0f, 1.0e9f,
         {200.0f, 250.0f, 312.5f, 390.625f, 488.28125f, 610.3515625f, 640.0f}},
        {"no width, no widening", "", 0.0f, 0.0f, {0.0f}},
    };
    for (const Case& c : cases) {
        TestPanel panel;
        // Zero measures with the real font. With 250000 each step widens by a quarter until the
        // height fits the screen: 488.28 wide is still 512 high, 610.35 wide is 409.6. The next
        // step would be 762.9, which the limit cuts to 640, and there the widening ends however
        // tall the text is.
        panel.area = c.area;
        panel.drawHelp("Main text", c.secondText, Vector2(300, 300), Vector2(32, 32), 0.75f, c.width, false, false,
                       true, none, none);
        // Stops the test when the counts differ, as the loop below indexes both lists with one
        // counter.
        ASSERT_EQ(panel.measuredWidths.size(), c.widths.size()) << c.what;
        for (size_t i = 0; i < c.widths.size(); ++i)
            EXPECT_FLOAT_EQ(panel.measuredWidths[i], c.widths[i]) << c.what << " " << i;
    }
}

TEST_F(HelpPanelTest, LabelsAtOnePointStackOneUnitApartTowardsTheNearerSide)
{
    UIHelp panel;
    const Vector2 text(60, 10);
    // Labels are kept as whole boxes, margins included: 10 + 2 * 5 = 20.
    const float height = text.y + 2 * panel.textMargin.y;
    for (int i = 0; i < 3; ++i)
        panel.placeBox(Vector2(300, 300), Vector2(32, 32), text, true, false);
    ASSERT_EQ(panel.labelTopLeft.size(), 3u);
    ASSERT_EQ(panel.labelBottomRight.size(), 3u);
    // In numbers, the first label lies 24 above the anchor at y 256 to 276, the second at 235 to
    // 255 and the third at 277 to 297. For the third, going up would mean a move of 42, going down
    // one of 21.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(panel.labelTopLeft[i].x, panel.labelTopLeft[0].x);
        EXPECT_FLOAT_EQ(panel.labelBottomRight[i].y - panel.labelTopLeft[i].y, height);
    }
    // The second above the first (a tie goes up), the third below it: the
    // space above is now one label further away.
    EXPECT_FLOAT_EQ(panel.labelBottomRight[1].y + 1.0f, panel.labelTopLeft[0].y);
    EXPECT_FLOAT_EQ(panel.labelTopLeft[2].y, panel.labelBottomRight[0].y + 1.0f);
    // The panel takes the last label's text place.
    EXPECT_EQ(panel.settings.position, panel.labelTopLeft[2] + panel.textMargin);

    // A label with no room above the screen's top is placed off it rather
    // than over the other.
    UIHelp top;
    for (int i = 0; i < 2; ++i)
        top.placeBox(Vector2(300, 44), Vector2(32, 32), text, true, false);
    ASSERT_EQ(top.labelTopLeft.size(), 2u);
    // The anchor at 44 leaves just enough room, 44 - 24 - 20 = 0. The second label then goes one
    // unit above that, from -21 to -1, since labels are placed without the clamp.
    EXPECT_FLOAT_EQ(top.labelTopLeft[0].y, 0.0f);
    EXPECT_FLOAT_EQ(top.labelTopLeft[1].y, -height - 1.0f);

    // A rectangle clear of every label stays where it is.
    Vector2 clear(0, 0);
    // The position is passed by reference and changed only when the rectangle meets a label.
    panel.findFreeSpot(Vector2(10, 10), clear, false, false);
    EXPECT_EQ(clear, Vector2(0, 0));
}

TEST_F(HelpPanelTest, TheLabelsShowByToggleOrWhileHeldAndNeverUnderAFullScreenMenu)
{
    TestPanel toggle;
    toggle.toggleMode = true;
    struct Step {
        bool pressed;
        bool showing;
    };
    // The labels start out shown. A press flips them once, and they keep that state in the
    // following steps, where no press is reported.
    const Step steps[] = {{false, true}, {true, false}, {false, false}, {false, false}, {true, true}, {false, true}};
    for (const Step& s : steps) {
        toggle.keyPressed = s.pressed;
        toggle.update(0.05f);
        EXPECT_EQ(toggle.showingItemLabels(), s.showing);
    }

    UIMenu* full = ui->createMenu("Menu");
    ui->registry.add(full);
    full->fullScreen = true;
    full->setVisible(true);
    toggle.keyPressed = false;
    toggle.update(0.05f);
    EXPECT_FALSE(toggle.showingItemLabels()) << "hidden under a full-screen menu";
    full->setVisible(false);
    // Asked without another update or key press: the full-screen menu only covers the toggled
    // state, which is still on once the menu is gone.
    EXPECT_TRUE(toggle.showingItemLabels());

    TestPanel hold;
    for (const bool held : {false, true, true, false}) {
        hold.keyHeld = held;
        // The press is reported together with the held key, to show that outside toggle mode it
        // flips nothing and the labels follow the held key alone.
        hold.keyPressed = held;
        hold.update(0.05f);
        EXPECT_EQ(hold.showingItemLabels(), held);
    }
    hold.keyHeld = true;
    hold.showItemsHelp = false;
    EXPECT_FALSE(hold.showingItemLabels()) << "a panel without item help never shows labels";
}

TEST_F(HelpPanelTest, OnlyALeftPressOnALabelIsHandled)
{
    TestPanel panel;
    // The key alone would show the labels, but without a game there is no item to lay one out for,
    // so even a left press finds nothing and is left to others.
    panel.keyHeld = true;
    for (const int button : {0, 1})
        for (const bool pressed : {true, false})
            EXPECT_FALSE(panel.mouseButton(button, pressed, 300, 300)) << "no player, no labels";
}

} // namespace helppaneltest
