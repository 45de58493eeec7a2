// The widget kinds of the menu files: the kind rows (a type name in any case
// makes its class, a clone is the same kind with its fields, an unknown name
// makes nothing), the button's press-and-release, the outline's dividers,
// the scroll bar's range, repeat and drag, and the text panel's wrapping
// and keys.
#include <gtest/gtest.h>

#include <typeinfo>

#include "assets/ResourceManager.h"
#include "render/FontResource.h"
#include "render/TextDrawing.h"
#include "ui/WidgetKinds.h"
#include "ui/widgets/UIArrow.h"
#include "ui/widgets/UIButton.h"
#include "ui/widgets/UIList.h"
#include "ui/widgets/UIListButton.h"
#include "ui/widgets/UIOutline.h"
#include "ui/widgets/UIScrollBar.h"
#include "ui/widgets/UIText.h"

#include "UiTestSupport.h"

namespace widgetkindstest {

using uitest::UiTest;

class WidgetKindsTest : public UiTest {
  protected:
    // Parses one braced block straight into a new widget of type T. No menu is involved, so the
    // widget has no owner but the returned pointer, and mouse events are sent to it directly.
    template <class T> std::unique_ptr<T> read(const std::string& block)
    {
        auto widget = std::make_unique<T>();
        // The fixture keeps the text because the tokenizer works on a raw pointer to its
        // characters.
        texts.push_back(block);
        Tokenizer tokens;
        tokens.setBuffer(texts.back().data(), static_cast<int>(texts.back().size()), false);
        widget->parseBlock(tokens);
        return widget;
    }
};

TEST_F(WidgetKindsTest, EachRowsTypeNameMakesItsClassInAnyCase)
{
    const struct {
        const char* typeName;
        const std::type_info& made;
    } cases[] = {
        {"button", typeid(UIButton)},       {"OUTLINE", typeid(UIOutline)}, {"arrow", typeid(UIArrow)},
        {"scrollbar", typeid(UIScrollBar)}, {"Text", typeid(UIText)},       {"widget", typeid(UIWidget)},
        {"list", typeid(UIList)},           {"LISTBUTTON", typeid(UIListButton)},
    };
    for (const auto& c : cases) {
        // createWidget returns a bare pointer that the caller must free, hence the immediate
        // wrapping.
        std::unique_ptr<UIWidget> widget(ui->createWidget(c.typeName));
        // This has to stop the test on null: typeid on a dereferenced null pointer would throw in
        // the next check.
        ASSERT_NE(widget, nullptr) << c.typeName;
        // typeid looks at the object's dynamic type and wants an exact match. A row that made a
        // plain UIWidget or a derived class would fail, where a dynamic_cast could let a derived
        // class through.
        EXPECT_EQ(typeid(*widget), c.made) << c.typeName;
    }
    // A known name with one letter added must find nothing, so names are matched whole and not by
    // their beginning.
    EXPECT_EQ(ui->createWidget("Buttons"), nullptr);
    EXPECT_EQ(findWidgetKind("NoSuchKind"), nullptr);
}

TEST_F(WidgetKindsTest, ACloneIsTheSameKindWithItsOwnFieldsCopied)
{
    UIMenu* menu =
        readMenu("name Template\n"
                 "Button { internalName B\n ButtonColor Red\n text Go }\n"
                 "Outline { internalName O\n size 100 50\n OutlineWidth 5\n Column 20\n Row 10 0 40 }\n"
                 "Arrow { internalName A\n StartPosition 1 2\n EndPosition 30 40\n Width 6 }\n"
                 "ScrollBar { internalName S\n vertical 0\n hideIfNotNeeded 1 }\n"
                 "Text { internalName T\n keyboardControl 1\n onlyUpdateOnShow 1 }");
    // The clone is not put into a menu. The wrapper frees it when the test ends, and the original
    // stays with its menu.
    auto cloneOf = [&](const char* name) {
        return std::unique_ptr<UIWidget>(ui->cloneWidget(menu->findWidget(name)));
    };

    auto button = cloneOf("B");
    ASSERT_EQ(typeid(*button), typeid(UIButton));
    EXPECT_EQ(static_cast<UIButton&>(*button).buttonColor, getColorByName("Red"));
    EXPECT_EQ(button->settings.text, "Go");

    auto outline = cloneOf("O");
    ASSERT_EQ(typeid(*outline), typeid(UIOutline));
    const auto& o = static_cast<UIOutline&>(*outline);
    EXPECT_EQ(o.outlineWidth, 5.0f);
    ASSERT_EQ(o.columns.size(), 1u);
    // Column 20 gives no span, so its end is the outline's height of 50. Row 10 0 40 states its
    // own end. The clone must carry over both the derived and the explicit value.
    EXPECT_EQ(o.columns[0].end, 50.0f);
    ASSERT_EQ(o.rows.size(), 1u);
    EXPECT_EQ(o.rows[0].end, 40.0f);

    auto arrow = cloneOf("A");
    ASSERT_EQ(typeid(*arrow), typeid(UIArrow));
    EXPECT_EQ(static_cast<UIArrow&>(*arrow).endPosition, Vector2(30, 40));
    EXPECT_EQ(static_cast<UIArrow&>(*arrow).width, 6.0f);

    auto bar = cloneOf("S");
    ASSERT_EQ(typeid(*bar), typeid(UIScrollBar));
    EXPECT_FALSE(static_cast<UIScrollBar&>(*bar).vertical);
    EXPECT_TRUE(static_cast<UIScrollBar&>(*bar).hideIfNotNeeded);

    auto text = cloneOf("T");
    ASSERT_EQ(typeid(*text), typeid(UIText));
    EXPECT_TRUE(static_cast<UIText&>(*text).keyboardControl);
    EXPECT_TRUE(static_cast<UIText&>(*text).onlyUpdateOnShow);
    // The copy makes its own bar when a menu takes it.
    EXPECT_EQ(static_cast<UIText&>(*text).scrollBar, nullptr);
}

TEST_F(WidgetKindsTest, ACopiedMenuGivesEachTextPanelOneBarOfItsOwn)
{
    UIMenu* source = readMenu("name Source\nText { internalName T\n size 100 40 }");
    UIMenu* copy = readMenu("name Copy\n");
    copy->copyWidgetsFrom(source);
    // Two widgets means the panel and one bar. If the source's bar were copied and the panel then
    // made another, there would be three.
    ASSERT_EQ(copy->getWidgets().size(), 2u);
    auto* text = dynamic_cast<UIText*>(copy->findWidget("T"));
    ASSERT_NE(text, nullptr);
    ASSERT_NE(text->scrollBar, nullptr);
    // The bar must point at the copied panel and the copied menu. A link back to the source would
    // tie it to widgets of another menu.
    EXPECT_EQ(text->scrollBar->settings.parentWidget, text);
    EXPECT_EQ(text->scrollBar->getMenu(), copy);
}

TEST_F(WidgetKindsTest, AButtonActsOnAReleaseOverItAfterAPressOnIt)
{
    const struct {
        // The button covers x 10 to 70 and y 10 to 30. All events use y 15, so x alone decides: 20
        // to 30 is inside and 200 is outside.
        const char* name;
        std::vector<std::pair<bool, int>> events; // pressed, x
        size_t runs;
    } cases[] = {
        {"press and release inside", {{true, 20}, {false, 25}}, 1},
        {"release outside", {{true, 20}, {false, 200}}, 0},
        {"out and back in", {{true, 20}, {false, 200}, {true, 20}, {false, 22}}, 1},
        {"release without a press on it", {{false, 20}}, 0},
        {"press outside, release inside", {{true, 200}, {false, 20}}, 0},
    };
    for (const auto& c : cases) {
        // The record command adds to ran, so it is emptied before each case to keep earlier runs
        // out of the count.
        ran.clear();
        auto button = read<UIButton>("{ position 10 10\n size 60 20\n addCommand \"record pushed\" }");
        for (const auto& event : c.events)
            button->mouseButton(0, event.first, event.second, 15);
        EXPECT_EQ(ran.size(), c.runs) << c.name;
        // Whatever the sequence, the last event is a release, and no held state may survive it.
        EXPECT_FALSE(button->mouseRepeating) << c.name;
    }
    // Moving out while held and back in before the release acts once.
    ran.clear();
    auto button = read<UIButton>("{ position 10 10\n size 60 20\n addCommand \"record pushed\" }");
    EXPECT_TRUE(button->mouseButton(0, true, 20, 15));
    EXPECT_TRUE(button->mouseRepeating);
    EXPECT_TRUE(button->mouseButton(0, false, 30, 15));
    EXPECT_EQ(ran, std::vector<String>{"pushed"});
    // Right clicks are not the button's.
    EXPECT_FALSE(button->mouseButton(1, true, 20, 15));
}

TEST_F(WidgetKindsTest, ADisabledButtonTakesNoClicksAndOffersNoHover)
{
    auto plain = read<UIButton>("{ }");
    // DisabledButton comes first in the block, so the position, size and command read after it
    // must not make the button clickable again.
    auto disabled =
        read<UIButton>("{ DisabledButton\n position 0 0\n size 60 20\n addCommand \"record pushed\" }");
    EXPECT_TRUE(plain->settings.canClick);
    EXPECT_FALSE(disabled->settings.canClick);
    EXPECT_TRUE(disabled->settings.hoverSound.isEmpty());
    disabled->mouseButton(0, true, 10, 10);
    // The press lies inside the button's 60 by 20 area, so only the disabled state can explain why
    // the release is refused and the command doesn't run.
    EXPECT_FALSE(disabled->mouseButton(0, false, 10, 10));
    EXPECT_TRUE(ran.empty());
}

TEST_F(WidgetKindsTest, ADividerWithoutItsSpanTakesTheSizeKnownWhenRead)
{
    // Column 30 and Row 20 are read while the size is 120 by 80, so they end at 80 and 120. The
    // second size doesn't stretch them. Column 60 names its span of 5 to 70, and the last column,
    // in lower case, ends at the new height of 200.
    auto outline = read<UIOutline>("{ size 120 80\n Column 30\n Row 20\n size 200 200\n Column 60 5 70\n"
                                   " column 90 }");
    ASSERT_EQ(outline->columns.size(), 3u);
    EXPECT_EQ(outline->columns[0].start, 0.0f);
    EXPECT_EQ(outline->columns[0].end, 80.0f);
    EXPECT_EQ(outline->columns[1].start, 5.0f);
    EXPECT_EQ(outline->columns[1].end, 70.0f);
    EXPECT_EQ(outline->columns[2].end, 200.0f);
    ASSERT_EQ(outline->rows.size(), 1u);
    EXPECT_EQ(outline->rows[0].end, 120.0f);
    // The frame's tint and clicks are the outline's own defaults.
    EXPECT_EQ(outline->settings.color, Color(0.35f, 0.5f, 0.65f));
    EXPECT_TRUE(outline->settings.canClick);
}

// A 16 x 100 bar at the menu's corner: buttons of 16, a track of 68.
class ScrollBarTest : public WidgetKindsTest {
  protected:
    // Extra keywords go inside the ScrollBar block after basicSetup, so they are read once the bar
    // has its geometry. The menu owns the bar, and each call makes a new menu with a fresh bar.
    UIScrollBar* makeBar(const char* extra = "")
    {
        UIMenu* menu = readMenu(
            std::string("name Bars\nScrollBar { internalName S\n basicSetup 0 0 16 100\n") + extra + " }");
        menu->setVisible(true);
        return static_cast<UIScrollBar*>(menu->findWidget("S"));
    }
};

TEST_F(ScrollBarTest, TheRangeSizesTheThumbAndDecidesWhetherTheBarIsNeeded)
{
    // The thumb takes the visible share of the 68-unit track: 5 of 10 entries gives 34. When
    // everything fits it fills the track and the bar isn't needed. The rows with no entries check
    // that a zero count doesn't upset the division.
    const struct {
        int count, visible;
        float thumb;
        bool needed;
    } cases[] = {
        {10, 5, 34.0f, true}, {4, 5, 68.0f, false}, {5, 5, 68.0f, false},
        {0, 0, 68.0f, false}, {0, 5, 68.0f, false},
    };
    for (const auto& c : cases) {
        UIScrollBar* bar = makeBar("hideIfNotNeeded 1");
        bar->setRange(c.count, c.visible);
        EXPECT_FLOAT_EQ(bar->thumbLength, c.thumb) << c.count << " " << c.visible;
        EXPECT_EQ(bar->isNeeded(), c.needed) << c.count << " " << c.visible;
        // With hideIfNotNeeded set, visibility has to follow isNeeded even though the menu itself
        // is shown.
        EXPECT_EQ(bar->isVisible(true), c.needed) << c.count << " " << c.visible;
    }
}

TEST_F(ScrollBarTest, ANewRangeResetsThePositionAndTheSameOneKeepsIt)
{
    UIScrollBar* bar = makeBar();
    bar->setRange(20, 5);
    bar->setScrollPosition(8);
    // Repeating the same range must not disturb the reader's place. A panel may set its range
    // again without its content having changed.
    bar->setRange(20, 5);
    EXPECT_EQ(bar->getScrollPosition(), 8);
    // One entry more counts as a new range, and by default that returns the bar to the top.
    bar->setRange(21, 5);
    EXPECT_EQ(bar->getScrollPosition(), 0);
    // With the reset off, the old position is kept but limited to the new range: 12 entries with 5
    // shown allow at most 7, so 14 becomes 7.
    bar->resetOnRangeChange = false;
    bar->setScrollPosition(14);
    bar->setRange(12, 5);
    EXPECT_EQ(bar->getScrollPosition(), 7);
    bar->scrollToEnd();
    EXPECT_EQ(bar->getScrollPosition(), 7);
    // Scrolling far past the top stops at 0 and never goes negative.
    bar->scrollBy(-100);
    EXPECT_EQ(bar->getScrollPosition(), 0);
}

TEST_F(ScrollBarTest, AHeldArrowScrollsAtOnceAfterAQuarterSecondThenEveryTwentiethSecond)
{
    UIScrollBar* bar = makeBar();
    bar->setRange(100, 5);
    // The lower arrow.
    EXPECT_TRUE(bar->mouseButton(0, true, 8, 95));
    // The press itself scrolls one entry, before any update has run.
    EXPECT_EQ(bar->getScrollPosition(), 1);
    // The first repeat falls at 0.25 seconds and the next at 0.30. The checks sit between those
    // moments: at 0.20 only the press has counted, at 0.29 one repeat has, and at 0.34 two have.
    const struct {
        float until;
        int position;
    } checks[] = {{0.20f, 1}, {0.29f, 2}, {0.34f, 3}};
    float now = 0.0f;
    for (const auto& check : checks) {
        // Half a step of slack keeps rounding in the summed time from adding or losing an update.
        // The time carries over between checks, giving 20, 29 and 34 updates in total.
        while (now + 0.005f < check.until) {
            bar->update(0.01f);
            now += 0.01f;
        }
        EXPECT_EQ(bar->getScrollPosition(), check.position) << check.until;
    }
    EXPECT_TRUE(bar->mouseButton(0, false, 8, 95));
    EXPECT_FALSE(bar->mouseRepeating);
    const int released = bar->getScrollPosition();
    // These 0.3 seconds are longer than the quarter-second delay, so a repeat that outlived the
    // release would show up here.
    for (int i = 0; i < 30; ++i)
        bar->update(0.01f);
    EXPECT_EQ(bar->getScrollPosition(), released);
}

TEST_F(ScrollBarTest, ADragMovesWholeStepsAndStopsAtTheLastPage)
{
    // Ten entries, five shown: a thumb of 34, a step of 3.4 units.
    const struct {
        // Each value is an offset from the anchor, not an addition to the last one. In the third
        // case 6 / 3.4 is 1.76, so one step is taken; adding 3 and 6 would give 2.65 and take two.
        // A single 7 is 2.06 steps, and 500 stops at 10 - 5 = 5.
        std::vector<float> drags;
        int position;
    } cases[] = {
        {{3.0f}, 0},
        {{-3.0f}, 0},
        // The offset is measured from the anchor, which stays put until a
        // whole step is taken.
        {{3.0f, 6.0f}, 1},
        {{7.0f}, 2},
        {{500.0f}, 5},
    };
    for (const auto& c : cases) {
        UIScrollBar* bar = makeBar();
        bar->setRange(10, 5);
        for (float pixels : c.drags)
            bar->dragBy(pixels, false);
        EXPECT_EQ(bar->getScrollPosition(), c.position) << c.drags.size() << " " << c.drags[0];
    }
}

TEST_F(ScrollBarTest, ABarWithNoEntriesNeverScrolls)
{
    UIScrollBar* bar = makeBar();
    bar->setRange(0, 0);
    // The step is zero here, so the drag below must not divide by it.
    EXPECT_EQ(bar->step, 0.0f);
    bar->dragBy(40.0f, true);
    bar->scrollBy(3);
    bar->scrollToEnd();
    // The bar still takes the click on its arrow. Holding it for the 0.4 seconds that follow runs
    // past the repeat delay, and still nothing may move.
    EXPECT_TRUE(bar->mouseButton(0, true, 8, 95));
    for (int i = 0; i < 40; ++i)
        bar->update(0.01f);
    EXPECT_EQ(bar->getScrollPosition(), 0);
    EXPECT_FLOAT_EQ(bar->thumbPosition, bar->trackStart);
}

// Text panels measured with the fixture pack's Default font: 6 x 10 cells,
// one unit between glyphs.
class TextPanelTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(engine.start(TestSystem::Commands | TestSystem::UserVars | TestSystem::Log |
                                     TestSystem::Resources | TestSystem::Rules,
                                 fixturePack("text")));
        createPalette();
        // The null graphics system stands in for a window, so these tests need no display.
        // TearDown takes it down again.
        setGraphicsSystem(new NullGraphicsSystem);
        gGraphicsSystem->registerCommands();
        auto* renderer = new GraphicsRenderer(*gGraphicsSystem);
        gGraphicsSystem->setRenderer(renderer);
        renderer->registerCommands();
        // There is no window to supply a size, so the screen size is set by hand.
        gGraphicsSystem->width = 640;
        gGraphicsSystem->height = 480;
        // Wrapping measures glyphs, so the standard resources have to be loaded before a panel is
        // read.
        renderer->standardResources().loadAll();
        ui = std::make_unique<UISystem>();
        gUISystem = ui.get();
    }
    void TearDown() override
    {
        // The UI goes first, while the engine and graphics system that its widgets may use still
        // exist. The graphics system goes last.
        gUISystem = nullptr;
        ui.reset();
        engine.stop();
        destroyGraphicsSystem();
    }

    // The keywords are placed inside the Text block in the order given, which lets a test choose
    // whether the text or the size is read first. The returned panel belongs to its menu.
    UIText* readPanel(const std::string& keywords)
    {
        texts.push_back("name Panel\nText { internalName T\n " + keywords + " }");
        UIMenu* menu = ui->createMenu("Menu");
        ui->registry.add(menu);
        Tokenizer tokens;
        tokens.setBuffer(texts.back().data(), static_cast<int>(texts.back().size()), false);
        menu->parse(tokens);
        menu->setVisible(true);
        return static_cast<UIText*>(menu->findWidget("T"));
    }
    // Measures a line with the renderer and the panel's own font, giving a check that doesn't rely
    // on the panel's line breaking.
    float widthOf(const UIText& panel, const UCString& line)
    {
        float width = 0.0f, height = 0.0f;
        graphicsRenderer()->textDrawing().getTextSizeWide(panel.settings.font, line, width, height);
        return width;
    }
    // Each wide character is cut down to one byte, which is only right for plain ASCII text such
    // as these tests use.
    static std::vector<std::string> narrow(const Array<UCString>& lines)
    {
        std::vector<std::string> out;
        for (const UCString& line : lines)
            out.emplace_back(line.begin(), line.end());
        return out;
    }

    TestEngine engine;
    std::unique_ptr<UISystem> ui;
    std::vector<std::string> texts;
};

TEST_F(TextPanelTest, LinesWrapAtTheWidthAndLineFeedsEndThem)
{
    // A doubled backslash in the source reaches the panel as a backslash and the letter n, which
    // it must treat as a line feed. The carriage return case holds the real characters, and the
    // return must vanish from the line. An empty text gives no lines at all, while two feeds in a
    // row give an empty line between.
    const struct {
        const char* text;
        std::vector<std::string> lines;
    } cases[] = {
        {"one line", {"one line"}},
        {"", {}},
        {"first\\n\\nsecond", {"first", "", "second"}},
        {"carriage\r\nreturn", {"carriage", "return"}},
        // 200 units less the bar's 18 leave room for 26 glyphs.
        {"aaaa bbbb cccc dddd eeee ffff", {"aaaa bbbb cccc dddd eeee ", "ffff"}},
    };
    for (const auto& c : cases) {
        UIText* panel = readPanel("size 200 100");
        panel->setWrappedText(c.text);
        EXPECT_EQ(narrow(panel->lines), c.lines) << c.text;
    }
}

TEST_F(TextPanelTest, ATextReadBeforeTheSizeIsNotBrokenIntoLetters)
{
    UIText* panel = readPanel("text \"Hello there\"\n size 200 100");
    // The text is read while the block's size is still unknown. Once the size arrives the lines
    // must be worked out again; eleven glyphs take only 76 units and fit on one.
    EXPECT_EQ(narrow(panel->lines), std::vector<std::string>{"Hello there"});
}

TEST_F(TextPanelTest, AWordWiderThanThePanelIsBrokenAtItsWidth)
{
    UIText* panel = readPanel("size 60 100");
    const std::string word = "abcdefghijklmnopqrstuvwxyz";
    panel->setWrappedText("go " + word + " on");
    // The same allowance as in the panel: 2 units and the bar's width come off. Taking 18 from 60
    // leaves 42, enough for six glyphs at 41 units but not seven at 48.
    const float available = 60.0f - 2.0f - panel->scrollBar->getSize().x;
    std::string joined;
    for (const UCString& line : panel->lines) {
        EXPECT_LE(widthOf(*panel, line), available);
        // An empty line would mean that a break was made without taking a glyph, which for an
        // overlong word could go on forever.
        EXPECT_FALSE(line.empty());
        joined += std::string(line.begin(), line.end());
    }
    // Joining the lines must give back the input exactly, so a break neither drops a space nor
    // repeats a letter.
    EXPECT_EQ(joined, "go " + word + " on");
}

TEST_F(TextPanelTest, KeysScrollOnlyWithKeyboardControlAndStopAtTheLastPage)
{
    std::string text;
    // Every line ends in a feed, the last one too. That final feed must not count as a 21st line,
    // since the last position below is worked out from 20.
    for (int i = 0; i < 20; ++i)
        text += "line\\n";
    UIText* panel = readPanel("size 200 60\n keyboardControl 1");
    panel->setWrappedText(text);
    panel->refreshText();
    // The page keys move by one line less than is visible, so with a single visible line they
    // wouldn't move and the table would prove nothing.
    ASSERT_GT(panel->visibleLines, 1);
    const int last = 20 - panel->visibleLines;
    // The presses run in sequence on one panel, each starting where the last ended. 208 and 200
    // move one line down and up, 209 and 201 move a page, and 207 and 199 jump to the end and the
    // start. For example, 209 from position 1 adds visibleLines - 1 and lands on visibleLines.
    const struct {
        int key;
        int position;
    } presses[] = {{208, 1},        {209, panel->visibleLines},        {207, last}, {209, last}, {208, last},
                   {200, last - 1}, {201, last - panel->visibleLines}, {199, 0},    {200, 0}};
    for (const auto& press : presses) {
        // The key counts as handled even when the bar is already at its end and the position can't
        // change.
        EXPECT_TRUE(panel->keyInput(press.key, true)) << press.key;
        EXPECT_EQ(panel->scrollBar->getScrollPosition(), press.position) << press.key;
    }
    // Releasing a scroll key and pressing an unrelated one are both left for others to handle.
    EXPECT_FALSE(panel->keyInput(208, false));
    EXPECT_FALSE(panel->keyInput(65, true));

    // The same text without keyboardControl: the key is refused and the bar stays put, though
    // there is plenty to scroll.
    UIText* still = readPanel("size 200 60");
    still->setWrappedText(text);
    still->refreshText();
    EXPECT_FALSE(still->keyInput(208, true));
    EXPECT_EQ(still->scrollBar->getScrollPosition(), 0);
}

TEST_F(TextPanelTest, ATextFileNameOfAnyKindNeverEndsTheProgram)
{
    const struct {
        const char* name;
        std::vector<std::string> lines;
    } cases[] = {
        {"Text/Missing.txt", {}},
        {"Text/Missing.story", {}},
        {"Text/NoExtension", {}},
    };
    for (const auto& c : cases) {
        UIText* panel = readPanel("size 200 100\n text \"kept\"");
        panel->loadTextFile(c.name);
        // The name is remembered even though nothing could be loaded from it.
        EXPECT_EQ(panel->fileName, c.name);
        std::vector<std::string> lines = narrow(panel->lines);
        // Two outcomes are accepted, an emptied panel or the earlier text left in place. The test
        // pins down that the call returns, not which of the two happens.
        EXPECT_TRUE(lines == c.lines || lines == std::vector<std::string>{"kept"}) << c.name;
    }
}

TEST_F(TextPanelTest, TheShownTextFollowsTheBarsPosition)
{
    UIText* panel = readPanel("size 200 25\n text \"a\\nb\\nc\\nd\"");
    // The height of 25 holds two whole 10-unit rows, and the remaining part of a row isn't
    // counted.
    ASSERT_EQ(panel->visibleLines, 2);
    panel->refreshText();
    EXPECT_EQ(panel->wideText, UCString(U"a\nb\n"));
    // Four lines with two shown allow a last position of 2, so scrolling by 5 stops there and c
    // and d are the lines on show.
    panel->scrollBar->scrollBy(5);
    // The shown text is rebuilt from the bar's position by this call, with a feed after each line,
    // the last included.
    panel->refreshText();
    EXPECT_EQ(panel->wideText, UCString(U"c\nd\n"));
}

} // namespace widgetkindstest
