// The widget base's input and per-frame behaviour: what a click, a right
// click, a hot key or a failing verification runs and calls, keyword
// spellings that mean the same setting, the hover colour the text keyword
// brings, the auto click, the user variable's first value, the highlight
// redirect, and the hot-key hint.
#include <gtest/gtest.h>

#include "core/Color.h"
#include "core/TimerSystem.h"
#include "core/VirtualKeys.h"
#include "support/RecordingSoundHooks.h"
#include "ui/widgets/WidgetSettings.h"

#include "UiTestSupport.h"

namespace widgetbasebehaviourtest {

using uitest::UiTest;

// Counts what the base calls on its kinds.
class CountingWidget : public UIWidget {
  public:
    // Counts and deliberately does not call the base handler, unlike activate below, so nothing
    // the base does in clicked() takes part in these tests.
    void clicked() override { ++clicks; }
    void activate(int button, bool pressed, int x, int y) override
    {
        // The button is noted first and the call then goes on to the base, so counting does not
        // replace the behaviour under test.
        activations.push_back(button);
        UIWidget::activate(button, pressed, x, y);
    }
    int clicks = 0;
    std::vector<int> activations;
};

// A clock the test moves by hand.
class HandClock : public TimerSystem {
  public:
    // Time is whatever the test has set; the real clock is never read, so the blink results do not
    // depend on how fast the test runs.
    uint32_t now() override { return milliseconds; }
    void advance(uint32_t step)
    {
        // Moving the time is not enough: update() must follow, so that what the timer system
        // derives from now() is refreshed before a test asks for it.
        milliseconds += step;
        update();
    }
    uint32_t milliseconds = 0;
};

class WidgetBaseBehaviourTest : public UiTest {
  protected:
    // Like readWidget of the fixture, but yields the counting kind. The tokenizer is given the
    // copy kept in texts and not the argument, because callers pass temporaries such as base +
    // extra.
    std::unique_ptr<CountingWidget> readCounting(const std::string& block)
    {
        auto widget = std::make_unique<CountingWidget>();
        Tokenizer tokens;
        texts.push_back(block);
        tokens.setBuffer(texts.back().data(), static_cast<int>(texts.back().size()), false);
        widget->parseBlock(tokens);
        return widget;
    }
};

TEST_F(WidgetBaseBehaviourTest, ClicksRunOnlyWhatTheirButtonAndVerificationAllow)
{
    RecordingSoundHooks sounds;
    // A verification that refuses every time; the cases select it by name with "verifyProc no".
    gCommandSystem->registerVerifyProc("no", [] { return false; });
    // The square covers 10 to 30 on both axes, so the click at 15, 15 lands inside. The block is
    // left open on purpose: each case appends its extra keyword and then the closing brace.
    const std::string base = "{ position 10 10\n size 20 20\n canClick 1\n selectable 1\n"
                             " clickSound Sounds/Click.wav\n addCommand \"record left\"\n"
                             " addRightClickCommand \"record right\"\n addFailCommand \"record failed\"\n";
    // Each row gives the extra keyword and the button, then everything that may result: lines run,
    // clicked() calls, buttons passed to activate(), the selected flag and the number of sounds.
    // Button 0 is the left one, 1 the right one.
    const struct {
        const char* extra;
        int button;
        std::vector<String> lines;
        int clicks;
        std::vector<int> activations;
        bool selected;
        size_t sounds;
    } cases[] = {
        {"", 0, {"left"}, 1, {0}, true, 1},
        // A failing verification: the fail commands and nothing else.
        {"verifyProc no", 0, {"failed"}, 0, {}, false, 0},
        // A right click on a left-click widget: never the commands.
        {"", 1, {"right"}, 0, {1}, false, 0},
        {"verifyProc no", 1, {"right"}, 0, {1}, false, 0},
    };
    for (const auto& c : cases) {
        // The recorded lines and sounds outlive a case, so they are emptied here; the click counts
        // and the selected flag start afresh with the new widget.
        ran.clear();
        sounds.plays.clear();
        auto widget = readCounting(base + c.extra + " }");
        // The answer is true in all four rows: a click whose verification fails is still taken by
        // the widget, although only its fail command runs.
        EXPECT_TRUE(widget->mouseButton(c.button, true, 15, 15)) << c.extra << c.button;
        EXPECT_EQ(ran, c.lines) << c.extra << c.button;
        EXPECT_EQ(widget->clicks, c.clicks) << c.extra << c.button;
        EXPECT_EQ(widget->activations, c.activations) << c.extra << c.button;
        EXPECT_EQ(widget->selected, c.selected) << c.extra << c.button;
        EXPECT_EQ(sounds.plays.size(), c.sounds) << c.extra << c.button;
    }
}

TEST_F(WidgetBaseBehaviourTest, AMouseButtonHotKeyFiresAnywhereOnPressesWhileVisible)
{
    VirtualKeys keys;
    VirtualKeys* previous = gVirtualKeys;
    // The global is pointed at a local table, so the old pointer has to be put back before this
    // function ends.
    gVirtualKeys = &keys;
    // The mapping is made before the widget is read, so that the name after the hotKey keyword is
    // already known.
    VirtualKeyMapping* mapping = keys.findOrCreate("FixtureMouse", true);
    mapping->inputType = InputMouseButton;
    mapping->keyCode = 2;
    auto widget =
        readCounting("{ position 10 10\n size 20 20\n hotKey FixtureMouse\n addCommand \"record hot\" }");
    // 600, 400 is far outside the 20 by 20 square, and the block has no canClick: the hot key
    // alone makes the widget answer. The release that follows is not taken and runs nothing, which
    // leaves one line and one click.
    EXPECT_TRUE(widget->mouseButton(2, true, 600, 400));
    EXPECT_FALSE(widget->mouseButton(2, false, 600, 400));
    EXPECT_EQ(ran, std::vector<String>{"hot"});
    EXPECT_EQ(widget->clicks, 1);
    // A hidden widget refuses the same button even at 15, 15, inside its own square.
    widget->shown = false;
    EXPECT_FALSE(widget->mouseButton(2, true, 15, 15));
    EXPECT_EQ(ran.size(), 1u);
    gVirtualKeys = previous;
}

TEST_F(WidgetBaseBehaviourTest, KeywordsThatNameTheSameSettingAgree)
{
    const Color given = getColorByName("Green");
    // Yellow differs both from the Green written in the blocks and from the white an untouched
    // widget has, so the result tells which of the three sources won.
    ui->settings.defaultHoverColor = getColorByName("Yellow");
    // keysCanRepeat is the inverse of ignoreRepeatedKeys: 1 there equals 0 here. Keywords are
    // matched without regard to case, and for the hover colour their order in the block decides.
    const struct {
        const char* block;
        bool ignoreRepeatedKeys;
        bool hasHoverColor;
        Color hoverColor;
    } cases[] = {
        {"{ }", true, false, Color(1.0f, 1.0f, 1.0f)},
        {"{ keysCanRepeat 1 }", false, false, Color(1.0f, 1.0f, 1.0f)},
        {"{ ignoreRepeatedKeys 0 }", false, false, Color(1.0f, 1.0f, 1.0f)},
        {"{ KEYSCANREPEAT 0 }", true, false, Color(1.0f, 1.0f, 1.0f)},
        // text brings the default hover colour; a later hoverColor wins.
        {"{ hoverColor Green\n text Hello }", true, true, getColorByName("Yellow")},
        {"{ text Hello\n hoverColor Green }", true, true, given},
    };
    for (const auto& c : cases) {
        auto widget = readWidget(c.block);
        EXPECT_EQ(widget->settings.ignoreRepeatedKeys, c.ignoreRepeatedKeys) << c.block;
        EXPECT_EQ(widget->settings.hasHoverColor, c.hasHoverColor) << c.block;
        EXPECT_EQ(widget->settings.hoverColor, c.hoverColor) << c.block;
    }
}

TEST_F(WidgetBaseBehaviourTest, TheAutoClickRepeatsOnEveryUpdateOnceItsDelayRanOut)
{
    gUserVarSystem->setVar("autoGo", "1");
    UIMenu* menu = readMenu("name Auto\nWidget { internalName A\n size 20 20\n canClick 1\n"
                            " AutoClick autoGo 0.5\n addCommand \"record auto\" }");
    UIWidget* widget = menu->findWidget("A");
    ASSERT_NE(widget, nullptr);
    // The first showing starts the delay of 0.5 seconds that the updates below use up.
    widget->onShow(true);
    // After 0.3 seconds nothing has run; at 0.6 the delay is over and the first click comes. From
    // then on each update clicks once, however short it is, so two steps of 0.1 bring the count to
    // 3.
    const struct {
        float seconds;
        size_t clicks;
    } steps[] = {{0.3f, 0}, {0.3f, 1}, {0.1f, 2}, {0.1f, 3}};
    for (const auto& step : steps) {
        widget->update(step.seconds);
        EXPECT_EQ(ran.size(), step.clicks);
    }
    // Clearing the variable stops the clicks at once, even though the delay has already run out.
    gUserVarSystem->setVar("autoGo", "0");
    widget->update(0.1f);
    EXPECT_EQ(ran.size(), 3u);
    // A new showing waits the delay again.
    gUserVarSystem->setVar("autoGo", "1");
    // The argument false marks a later showing, not the first. It starts the delay again, so 0.3
    // seconds are too few for a click and the count stays at 3.
    widget->onShow(false);
    widget->update(0.3f);
    EXPECT_EQ(ran.size(), 3u);
}

TEST_F(WidgetBaseBehaviourTest, AUserVariablesInitialValueIsAppliedAtTheFirstShowOnly)
{
    const struct {
        const char* block;
        const char* afterFirst;
    } cases[] = {
        {"{ userVar fixtureVar 3 }", "3"},
        {"{ userVar fixtureVar \"\" }", "7"},
    };
    for (const auto& c : cases) {
        gUserVarSystem->setVar("fixtureVar", "7");
        auto widget = readWidget(c.block);
        widget->onShow(true);
        EXPECT_EQ(gUserVarSystem->getStringVar("fixtureVar"), c.afterFirst) << c.block;
        // 9 is neither the initial value nor the earlier one, so a second application at the next
        // showing would be noticed.
        gUserVarSystem->setVar("fixtureVar", "9");
        widget->onShow(false);
        EXPECT_EQ(gUserVarSystem->getStringVar("fixtureVar"), "9") << c.block;
    }
}

TEST_F(WidgetBaseBehaviourTest, ARedirectThatAnswersFalseLeavesTheOwnText)
{
    // Redirects name their target as menu and widget, "Tips::Quiet". Quiet has no text and does
    // not block the mouse, so it answers false and ToQuiet keeps "own"; Loud answers with a text,
    // which replaces ToLoud's.
    readMenu("name Tips\nWidget { internalName Quiet\n blocksMouse 0 }\n"
             "Widget { internalName Loud\n highlightText \"from loud\" }\n"
             "Widget { internalName ToQuiet\n highlightRedirect Tips::Quiet\n highlightText own }\n"
             "Widget { internalName ToLoud\n highlightRedirect Tips::Loud\n highlightText own }\n"
             "Widget { internalName Silent\n blocksMouse 0 }\n"
             "Widget { internalName Blocking }");
    const struct {
        const char* name;
        bool answers;
        const char* text;
    } cases[] = {
        {"Tips::ToQuiet", true, "own"},
        {"Tips::ToLoud", true, "from loud"},
        {"Tips::Silent", false, ""},
        // Blocking the mouse answers without a text.
        {"Tips::Blocking", true, ""},
    };
    for (const auto& c : cases) {
        String text, second;
        EXPECT_EQ(ui->findWidget(c.name)->getHighlightInfo(0, 0, text, second), c.answers) << c.name;
        EXPECT_EQ(text, c.text) << c.name;
        EXPECT_TRUE(second.empty()) << c.name;
    }
}

TEST_F(WidgetBaseBehaviourTest, TheHotKeyHintNamesTheKeyInCyan)
{
    // Without a hot key there is no hint, even when an action is given.
    auto widget = readWidget("{ }");
    EXPECT_EQ(widget->getHotKeyHint("open"), "");
    VirtualKeys keys;
    VirtualKeys* previous = gVirtualKeys;
    gVirtualKeys = &keys;
    keys.findOrCreate("FixtureHint", true)->keyText = "Tab";
    widget->settings.hotKey = keys.findByName("FixtureHint", true);
    const String withAction = widget->getHotKeyHint("open");
    // The hint opens with colour code 8 and closes with code 145. The comparison of the last five
    // characters relies on a colour code being five characters long.
    EXPECT_EQ(withAction.find(getColorCode(8)), 0u);
    EXPECT_NE(withAction.find("PressHotKeyAction"), String::npos);
    EXPECT_NE(withAction.find("Tab"), String::npos);
    EXPECT_NE(withAction.find("open"), String::npos);
    EXPECT_EQ(withAction.substr(withAction.size() - 5), getColorCode(145));
    // With no action another message is used. Its name is the beginning of "PressHotKeyAction", so
    // finding it proves nothing until the longer name is ruled out as well.
    const String plain = widget->getHotKeyHint("");
    EXPECT_NE(plain.find("$$PressHotKey"), String::npos);
    EXPECT_EQ(plain.find("PressHotKeyAction"), String::npos);
    gVirtualKeys = previous;
}

TEST_F(WidgetBaseBehaviourTest, TheBlinkClockIsOnForTheFirstOfEveryTwoPeriods)
{
    HandClock clock;
    TimerSystem* previous = gTimerSystem;
    // The clock becomes the global one and is updated once at time 0, so that the first step
    // starts from a known state.
    gTimerSystem = &clock;
    clock.update();
    // The steps reach 100, 600, 1100, 1600 and 2100 milliseconds. With a period of half a second
    // these fall into periods 0, 1, 2, 3 and 4, with one second into 0, 0, 1, 1 and 2; even
    // periods are on.
    const struct {
        uint32_t advance;
        bool halfSecond;
        bool second;
    } steps[] = {
        {100, true, true}, {500, false, true}, {500, true, false}, {500, false, false}, {500, true, true}};
    for (const auto& step : steps) {
        clock.advance(step.advance);
        EXPECT_EQ(widgetsettings::isBlinkOn(0.5f), step.halfSecond) << clock.milliseconds;
        EXPECT_EQ(widgetsettings::isBlinkOn(1.0f), step.second) << clock.milliseconds;
    }
    // A period of zero has no phases to count and answers off.
    EXPECT_FALSE(widgetsettings::isBlinkOn(0.0f));
    gTimerSystem = previous;
}

} // namespace widgetbasebehaviourtest
