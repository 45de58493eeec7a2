// The widget base: its keywords, geometry with the widescreen factor, text
// placement, hot keys, clicks with their commands, verify procedures and
// sound, and the look-ups by internal name.
#include <gtest/gtest.h>

#include <cmath>
#include <typeinfo>

#include "support/RecordingSoundHooks.h"
#include "ui/MenuRegistry.h"

#include "UiTestSupport.h"

namespace uiwidgettest {

using uitest::UiTest;

// The fixture adds nothing to UiTest and only gives these tests their own suite name. Most of them
// build a widget from a block of menu text with readWidget, call it directly and compare the
// result with a table of cases.
class UIWidgetTest : public UiTest {};

TEST_F(UIWidgetTest, TextPlacementFollowsTheAlignmentAndTheWidgetSize)
{
    // Origin (100, 50), text offset (7, 3), a text of 20 x 10.
    const struct {
        const char* alignment;
        Vector2 size;
        // Centred text starts at origin + (size - text) / 2: x is 100 + (60 - 20) / 2 = 120 and y
        // is 50 + (40 - 10) / 2 = 65. Right-aligned text starts at 100 + 60 - 20 = 140.
        Vector2 expected;
    } cases[] = {
        {"BottomLeft", {60, 40}, {107, 53}}, {"Center", {0, 0}, {107, 53}}, // no size: origin + offset
        {"Center", {60, 40}, {120, 65}},                                    // sized: the offset is ignored
        {"CenterLeft", {60, 40}, {100, 65}}, {"CenterRight", {60, 40}, {140, 65}},
        {"CenterX", {60, 40}, {120, 53}}, // keeps the offset's y
        {"centerx", {60, 0}, {107, 53}},  // a zero height is no size
    };
    for (const auto& c : cases) {
        auto widget = readWidget(std::string("{ textOffset 7 3\n textAlignment ") + c.alignment + " }");
        // The size is set on the field, not in the block, so one alignment can be tried both with
        // and without a size.
        widget->settings.size = c.size;
        const Vector2 at = widget->getTextPosition(Vector2(100, 50), Vector2(20, 10));
        EXPECT_FLOAT_EQ(at.x, c.expected.x) << c.alignment << " " << c.size.x;
        EXPECT_FLOAT_EQ(at.y, c.expected.y) << c.alignment << " " << c.size.x;
    }
}

TEST_F(UIWidgetTest, WidescreenCentringWidensOnlyTheWidgetsThatIgnoreIt)
{
    const struct {
        int width, height;
        bool centred;
        const char* keywords;
        // The numbers fit a 640 by 480 layout scaled by height. At 1920 x 1080 the scale is 1080 /
        // 480 = 2.25, so the screen is 1920 / 2.25 = 853.33 units wide. Half the surplus, 213.33 /
        // 2, gives the shift of -106.67, and 853.33 / 640 widens 100 to 133.33. The partial
        // keyword takes the shift but keeps the width, and an offset of 5 is added unscaled.
        float x, width_;
    } cases[] = {
        {1920, 1080, true, "IgnoreWidescreenCenter 1", -106.6667f, 133.3333f},
        {1920, 1080, true, "PartiallyIgnoreWidescreenCenter 1", -106.6667f, 100.0f},
        {1920, 1080, true, "IgnoreWidescreenCenter 1\n offset 5 2", -101.6667f, 133.3333f},
        {1920, 1080, true, "ignorewidescreencenter 1", -106.6667f, 133.3333f},
        {1920, 1080, true, "", 0.0f, 100.0f},
        {1920, 1080, false, "IgnoreWidescreenCenter 1", 0.0f, 100.0f},
        {640, 480, true, "IgnoreWidescreenCenter 1", 0.0f, 100.0f},
    };
    for (const auto& c : cases) {
        // The adjustment needs a wide screen, the user variable and the keyword together. The rows
        // that lack one of them expect x 0 and width 100.
        setScreen(c.width, c.height);
        gUserVarSystem->setVar("ui_centerWidescreenUI", c.centred ? "1" : "0");
        auto widget = readWidget(std::string("{ size 100 20\n ") + c.keywords + " }");
        EXPECT_NEAR(widget->getScreenPosition(false).x, c.x, 0.01f) << c.keywords << " " << c.width;
        EXPECT_NEAR(widget->getSize().x, c.width_, 0.01f) << c.keywords << " " << c.width;
        EXPECT_FLOAT_EQ(widget->getSize().y, 20.0f);
        // The flag that ignores the adjustment.
        EXPECT_FLOAT_EQ(widget->getScreenPosition(true).x, widget->settings.offset.x);
    }
}

TEST_F(UIWidgetTest, PointsOnEveryEdgeAreInside)
{
    auto widget = readWidget("{ position 10 20\n size 30 40 }");
    const struct {
        int x, y;
        bool inside;
    } cases[] = {
        {10, 20, true}, {40, 20, true},  {10, 60, true},  {40, 60, true},  {25, 40, true},
        {9, 20, false}, {41, 20, false}, {10, 19, false}, {10, 61, false},
    };
    // Both far edges count as inside: 10 + 30 = 40 and 20 + 40 = 60 are hits, while 41 and 61
    // miss. In whole coordinates the area is therefore 31 by 41 points.
    for (const auto& c : cases)
        EXPECT_EQ(widget->containsPoint(c.x, c.y), c.inside) << c.x << "," << c.y;
}

TEST_F(UIWidgetTest, KeywordsSetTheirFieldsAndDefaultsHold)
{
    auto plain = readWidget("{ }");
    EXPECT_EQ(plain->settings.color, getPaletteColor(0));
    EXPECT_EQ(plain->getSelectedColor(), getPaletteColor(1));
    EXPECT_TRUE(plain->settings.ignoreRepeatedKeys);
    EXPECT_FALSE(plain->selected);
    EXPECT_TRUE(plain->verifyProcsPass());

    // The keyword and the field have opposite senses: allowing repeats clears ignoreRepeatedKeys,
    // which is true by default.
    auto repeats = readWidget("{ keysCanRepeat 1 }");
    EXPECT_FALSE(repeats->settings.ignoreRepeatedKeys);

    // startsSelected takes nothing from its line.
    auto selected = readWidget("{ startsSelected drawOrder 3 }");
    EXPECT_TRUE(selected->selected);
    EXPECT_FLOAT_EQ(selected->settings.drawOrder, 3.0f);

    // The block holds a backslash and an n, which the reader turns into a real line break. A
    // colour can be given as quoted numbers or by name.
    auto texts = readWidget("{ text \"one\\ntwo\"\n hoverColor \"0 1 0\"\n selectedColor Red }");
    EXPECT_EQ(texts->settings.text, "one\ntwo");
    EXPECT_TRUE(texts->settings.hasHoverColor);
    EXPECT_EQ(texts->settings.hoverColor, Color(0, 1, 0));
    EXPECT_EQ(texts->getSelectedColor(), getColorByName("Red"));

    engine.log().clear();
    // An unknown keyword doesn't swallow its argument, so the 3 is read as a keyword of its own
    // and the block logs two warnings.
    auto unknown = readWidget("{ Sparkle 3 }");
    EXPECT_EQ(engine.log().countContaining("Unknown widget parm Sparkle"), 1);
    EXPECT_EQ(engine.log().countContaining("Unknown widget parm 3"), 1);
}

TEST_F(UIWidgetTest, LookUpsMatchTheInternalNameOnly)
{
    // The two names differ on purpose: Beta is found, and Alpha is not, although the widget has it
    // as its name.
    readMenu("name Panel\nWidget { name Alpha\n internalName Beta }");
    EXPECT_NE(ui->findWidget("Panel::Beta"), nullptr);
    engine.log().clear();
    EXPECT_EQ(ui->findWidget("Panel::Alpha"), nullptr);
    EXPECT_EQ(engine.log().countContaining("Could not find widget Alpha"), 1);
    EXPECT_EQ(ui->findWidget("Nowhere::Beta"), nullptr);
    // The message tells which half of the path failed: a missing menu is reported as such, not as
    // a missing widget.
    EXPECT_EQ(engine.log().countContaining("Could not find menu Nowhere"), 1);
}

TEST_F(UIWidgetTest, VerifyProceduresAllHaveToPassInOrder)
{
    int asked = 0;
    // Each procedure counts its call before it answers, so asked shows how many of them ran as
    // well as what they returned.
    gCommandSystem->registerVerifyProc("yes", [&asked] { return ++asked, true; });
    gCommandSystem->registerVerifyProc("no", [&asked] { return ++asked, false; });
    const struct {
        const char* procs;
        bool passes;
        int asked;
    } cases[] = {
        {"", true, 0},
        {"verifyProc yes\n verifyProc yes", true, 2},
        {"verifyProc no\n verifyProc yes", false, 1},
        {"verifyProc unregistered", false, 0},
    };
    for (const auto& c : cases) {
        asked = 0;
        auto widget = readWidget(std::string("{ ") + c.procs + " }");
        EXPECT_EQ(widget->verifyProcsPass(), c.passes) << c.procs;
        EXPECT_EQ(asked, c.asked) << c.procs;
    }
}

TEST_F(UIWidgetTest, HotKeysActOnPressesOnly)
{
    const int keyA = 65;
    auto widget = readWidget("{ addCommand \"record hot\" }");
    widget->settings.hotKey = keyA;
    EXPECT_FALSE(widget->matchesHotKey(keyA, false, HotKeyKeyboard));
    EXPECT_TRUE(widget->matchesHotKey(keyA, true, HotKeyKeyboard));
    // A raw key never matches a mouse or joystick button of the same number.
    EXPECT_FALSE(widget->matchesHotKey(keyA, true, HotKeyMouse));

    EXPECT_FALSE(widget->keyButton(keyA, false, false));
    EXPECT_TRUE(ran.empty());
    // This is the same press with the repeat flag set. It is refused because ignoreRepeatedKeys is
    // on by default, and the next line shows that a fresh press is taken.
    EXPECT_FALSE(widget->keyButton(keyA, true, true)); // repeated keys ignored by default
    EXPECT_TRUE(widget->keyButton(keyA, true, false));
    EXPECT_EQ(ran, std::vector<String>{"hot"});

    // With the field off, the repeated press that was refused above now runs the command, which
    // makes two runs. The hidden widget then adds none, so the final count is still 2.
    widget->settings.ignoreRepeatedKeys = false;
    EXPECT_TRUE(widget->keyButton(keyA, true, true));
    widget->shown = false;
    EXPECT_FALSE(widget->keyButton(keyA, true, false));
    EXPECT_EQ(ran.size(), 2u);
}

TEST_F(UIWidgetTest, ClicksRunTheirCommandsOrTheFailCommands)
{
    RecordingSoundHooks sounds;
    gCommandSystem->registerVerifyProc("no", [] { return false; });
    // The string has no closing brace, so a case can append its own keywords. They are read last,
    // which lets "canClick 0" override the 1 given here.
    const std::string base = "{ position 10 10\n size 20 20\n canClick 1\n selectable 1\n"
                             " clickSound Sounds/Click.wav\n addCommand \"record left\"\n"
                             " addRightClickCommand \"record right\"\n addFailCommand \"record failed\"\n";
    const struct {
        const char* extra;
        int button;
        bool pressed;
        // The widget spans 10 to 30, so x 15 hits and 31 misses. The y passed below is 15 in every
        // case.
        int x;
        bool handled;
        std::vector<String> lines;
        bool selected;
        size_t sounds;
    } cases[] = {
        {"", 0, true, 15, true, {"left"}, true, 1},
        {"", 0, false, 15, false, {}, false, 0}, // a release does nothing
        {"", 0, true, 31, false, {}, false, 0},  // outside
        {"verifyProc no", 0, true, 15, true, {"failed"}, false, 0},
        {"", 1, true, 15, true, {"right"}, false, 0}, // never the commands
        {"canClick 0", 0, true, 15, false, {}, false, 0},
    };
    for (const auto& c : cases) {
        // ran and the recorded sounds carry over from one case to the next, so both are emptied
        // first.
        ran.clear();
        sounds.plays.clear();
        auto widget = readWidget(base + c.extra + " }");
        // A failed verify procedure still counts as handled: the fail command runs, but there is
        // no selection and no sound. A right click is handled in the same way, running only its
        // own command.
        EXPECT_EQ(widget->mouseButton(c.button, c.pressed, c.x, 15), c.handled) << c.extra << c.button;
        EXPECT_EQ(ran, c.lines) << c.extra << c.button;
        EXPECT_EQ(widget->selected, c.selected) << c.extra << c.button;
        // This has to be an ASSERT, since the block below reads plays[0] and must not run when the
        // count is wrong.
        ASSERT_EQ(sounds.plays.size(), c.sounds) << c.extra << c.button;
        if (c.sounds) {
            EXPECT_EQ(sounds.plays[0].name, "Sounds/Click.wav");
            EXPECT_EQ(sounds.plays[0].owner, 7);
            EXPECT_EQ(sounds.plays[0].level, -1);
        }
    }
}

TEST_F(UIWidgetTest, AHeldRepeatingButtonIsTheRepeatWidgetUntilReleased)
{
    auto widget = readWidget("{ size 20 20\n canClick 1\n mouseCanRepeat 1 }");
    EXPECT_TRUE(widget->mouseButton(0, true, 5, 5));
    EXPECT_TRUE(widget->mouseRepeating);
    // The press registers the widget and its button in the shared focus state, which holds a plain
    // pointer. The release has to clear it again.
    EXPECT_EQ(ui->focus.repeatWidget, widget.get());
    EXPECT_EQ(ui->focus.repeatButton, 0);
    // The release comes at 50, 50, outside the 20 by 20 widget, and must still end the repeat.
    // Otherwise dragging off the widget would leave it repeating. It returns false all the same.
    EXPECT_FALSE(widget->mouseButton(0, false, 50, 50));
    EXPECT_FALSE(widget->mouseRepeating);
    EXPECT_EQ(ui->focus.repeatWidget, nullptr);
}

TEST_F(UIWidgetTest, ACloneOfAPlainWidgetIsAPlainWidgetWithTheBaseCopied)
{
    UIMenu* menu = readMenu("name Source\nWidget { internalName W\n position 3 4\n addCommand \"record x\"\n"
                            " color Red\n startsSelected }");
    UIWidget* source = menu->findWidget("W");
    ASSERT_NE(source, nullptr);
    // The clone is a separate object that the caller owns, so it goes into a unique_ptr, while
    // source remains a plain pointer into the menu.
    std::unique_ptr<UIWidget> clone(ui->cloneWidget(source));
    ASSERT_NE(clone, nullptr);
    // typeid compares the exact type, where a dynamic_cast would also accept a derived widget.
    EXPECT_EQ(typeid(*clone), typeid(UIWidget));
    EXPECT_EQ(clone->settings.internalName, "W");
    EXPECT_EQ(clone->settings.position, Vector2(3, 4));
    EXPECT_EQ(clone->settings.commands, Array<String>{"record x"});
    EXPECT_EQ(clone->settings.color, getColorByName("Red"));
    EXPECT_TRUE(clone->selected);
    // Settings and the selected state are copied, but the link to the menu is not: the clone
    // belongs to none until it is added to one.
    EXPECT_EQ(clone->getMenu(), nullptr);
    EXPECT_EQ(ui->cloneWidget(nullptr), nullptr);
}

TEST_F(UIWidgetTest, ARingOfHighlightRedirectsEnds)
{
    readMenu(
        "name Ring\nWidget { internalName A\n highlightRedirect Ring::B\n highlightText a\n blocksMouse 0 }\n"
        "Widget { internalName B\n highlightRedirect Ring::A\n blocksMouse 0 }");
    String text, second;
    // A points to B and B back to A, so following redirects without a stop would never return.
    // Only A has a highlight text, and the call must come back with true and that text.
    EXPECT_TRUE(ui->findWidget("Ring::A")->getHighlightInfo(0, 0, text, second));
    EXPECT_EQ(text, "a");
}

} // namespace uiwidgettest
