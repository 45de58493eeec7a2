// The form controls read from menu text: the drop-down box's rows, scroll
// bar, shown text and choice; the drop-down menu's open size and presses
// beside its choices; the check box's square and toggle; the slider's
// limits, notch and drag; the text input's keys, redirects and masking of
// a secret variable; and copies of them made for menus built from a
// template.
#include <gtest/gtest.h>

#include <memory>

#include "core/UserVarSystem.h"
#include "platform/InputSystem.h"
#include "platform/Systems.h"
#include "platform/null/NullInputSystem.h"
#include "ui/UICommands.h"
#include "ui/widgets/UICheckBox.h"
#include "ui/widgets/UIDropDownBox.h"
#include "ui/widgets/UIDropDownMenu.h"
#include "ui/widgets/UIScrollBar.h"
#include "ui/widgets/UISlider.h"
#include "ui/widgets/UITextInput.h"

#include "UiTestSupport.h"

namespace formcontrolstest {

// The keys the tests type: "a" (30), "7" (8), Tab (15), Return (28),
// Backspace (14), Escape (1).
class TestKeyboard : public KeyboardLanguage {
  public:
    // Raw key numbers pass through unchanged, so the number a test gives to keyInput is the one
    // getKeyChar switches on.
    int mapKey(int rawKey) override { return rawKey; }
    String getKeyName(int key) const override { return formatString("Key%d", key); }
    int getKeyFromName(const String&, bool fallback) const override { return fallback ? 2 : -1; }
    // Shift changes only key 30. Zero means that the key types no character: Backspace (14) and
    // Escape (1) return it as well as an unknown key such as 59, so a text input has to tell those
    // two by their key number.
    int getKeyChar(int key, bool shifted) const override
    {
        switch (key) {
        case 30:
            return shifted ? 'A' : 'a';
        case 8:
            return '7';
        case 15:
            return '\t';
        case 28:
            return '\r';
        default:
            return 0;
        }
    }
    int getNumKeyboardTypes() const override { return 1; }
    String getKeyboardTypeName(int) const override { return "Test"; }
};

// Gives each test an input system without hardware, the interface commands and an info proc
// "Choices" that the drop-down box reads its entries from. A test fills the two choice vectors,
// builds its menu with makeForm, then sends presses straight to a widget and looks at the user
// variables and at ran, the list of what the "record" commands noted.
class FormControlsTest : public uitest::UiTest {
  protected:
    void SetUp() override
    {
        UiTest::SetUp();
        setInputSystem(new NullInputSystem);
        // Has to follow setInputSystem, since the keyboard language is handed to the system that
        // gInputSystem points to.
        gInputSystem->setKeyboardLanguage(std::make_unique<TestKeyboard>());
        registerUICommands();
        // The proc captures the fixture and reads the vectors anew at each call, so a test can
        // change them later and have the box ask again with refreshContents. Both are read with
        // the same index: choiceValues must have at least as many elements as choiceTexts.
        gCommandSystem->registerInfoProc("Choices", [this](std::vector<Info>& out) {
            for (size_t i = 0; i < choiceTexts.size(); ++i) {
                Info info;
                info.text = choiceTexts[i];
                info.value = choiceValues[i];
                out.push_back(info);
            }
        });
    }
    void TearDown() override
    {
        setInputSystem(nullptr);
        UiTest::TearDown();
    }
    // A shown menu "Form" of the given widget blocks.
    UIMenu* makeForm(const std::string& widgets)
    {
        // The fixed menu name is what lets redirects in the tests address widgets as Form::Go or
        // Form::Other. Showing the menu is also what fills a drop-down box's entries, so the
        // choices must be set before this call.
        UIMenu* menu = readMenu("name Form\n" + widgets);
        menu->setVisible(true, true);
        return menu;
    }
    template <class T> T* widget(UIMenu* menu, const char* name)
    {
        // dynamic_cast makes a widget of the wrong type null, just like a missing name. The ASSERT
        // macros need a function returning void, so this one can only record the failure and still
        // hands the null to its caller.
        auto* found = dynamic_cast<T*>(menu->findWidget(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // A slider's update takes no coordinates and follows the input system's mouse instead, so a
    // drag is tested by moving the mouse here and then calling update.
    void moveMouse(int x, int y) { gInputSystem->setMousePositionFromWindow(x, y); }
    // A press and a release at a point, the mouse there.
    void click(UIWidget& target, int x, int y)
    {
        moveMouse(x, y);
        target.mouseButton(0, true, x, y);
        target.mouseButton(0, false, x, y);
    }
    // Sets seven entries, two more than the five rows the open box has room for, so that the list
    // has to scroll.
    void setFiveChoices()
    {
        choiceTexts = {"One", "Two", "Three", "Four", "Five", "Six", "Seven"};
        choiceValues = {"1", "2", "3", "4", "5", "6", "7"};
    }
    static String var(const char* name) { return gUserVarSystem->getStringVar(name); }

    // Parallel by index: the text is what a row shows, the value is what a choice of it stores. An
    // empty value makes the box use the text instead.
    std::vector<String> choiceTexts, choiceValues;
};

// Closed, the box covers x 10 to 130 and y 20 to 36. Open, it grows to its maxSize height of 96
// and reaches y 116; less the top row of 16 that leaves 80, which is five rows of 16. The
// coordinates in the box tests follow from these numbers.
const char* const boxBlock = "DropDownBox { internalName Box\n position 10 20\n baseSize 120 16\n maxSize 120 96\n"
                             " infoProc Choices\n userVar Picked \"\"\n addSelectCommand \"record chosen\" }";

TEST_F(FormControlsTest, TheOpenBoxShowsFiveRowsBelowItsTopRowWithABarAtTheRight)
{
    setFiveChoices();
    auto* box = widget<UIDropDownBox>(makeForm(boxBlock), "Box");
    ASSERT_NE(box->scrollBar, nullptr) << "made when the box joined its menu";
    EXPECT_EQ(box->visibleRowCount(), 5);
    EXPECT_EQ(box->entries.size(), 7u) << "filled when the menu showed";
    EXPECT_EQ(box->getSize().y, 16.0f) << "closed";
    // The bar lies inside the box's right edge, 10 + 120 - 16 = 114, and starts at y 36 under the
    // top row, as high as the five rows together.
    EXPECT_EQ(box->scrollBar->settings.position.x, 10.0f + 120.0f - 16.0f);
    EXPECT_EQ(box->scrollBar->settings.position.y, 20.0f + 16.0f);
    EXPECT_EQ(box->scrollBar->settings.size.x, 16.0f);
    EXPECT_EQ(box->scrollBar->settings.size.y, 80.0f);
    EXPECT_FALSE(box->scrollBar->isVisible(false)) << "hidden while closed";

    click(*box, 20, 25);
    ASSERT_TRUE(box->isOpen());
    EXPECT_EQ(box->getSize().y, 96.0f);
    EXPECT_TRUE(box->scrollBar->isVisible(false)) << "seven entries in five rows scroll";
    // Row 0 starts at y 36, and each row is 16 high: 51 is 15 below that start and still row 0, 53
    // is 17 below and row 1, 100 is 64 below and row 4. The top row at 30 and the point at 117,
    // past the end at 116, give -1.
    const struct {
        int y;
        int row;
    } cases[] = {{30, -1}, {36, 0}, {51, 0}, {53, 1}, {100, 4}, {117, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(box->rowAt(20, c.y), c.row) << c.y;
    EXPECT_EQ(box->rowAt(135, 40), -1) << "beside the rows";
    // Scrolling moves the entries under fixed rows: the first row now stands for entry 2, and the
    // fifth for 2 + 5 - 1 = 6, the last of the seven.
    box->scrollBar->setScrollPosition(2);
    EXPECT_EQ(box->rowAt(20, 36), 2);
    EXPECT_EQ(box->lastVisibleRow(), 6);

    choiceTexts = {"One", "Two", "Three"};
    choiceValues = {"1", "2", "3"};
    // Asks the info proc again while the box is open and scrolled. With three entries the last
    // visible row is 2, bounded by the entries and not by the five rows, and the bar goes away
    // although the box stays open.
    box->refreshContents();
    EXPECT_EQ(box->lastVisibleRow(), 2);
    EXPECT_FALSE(box->scrollBar->isNeeded());
    EXPECT_FALSE(box->scrollBar->isVisible(false)) << "nothing to scroll";
}

TEST_F(FormControlsTest, TheBoxShowsTheEntryOfItsValueIgnoringCaseAndAChoiceStoresTheValue)
{
    choiceTexts = {"Low", "High", "Ultra"};
    choiceValues = {"lo", "HI", ""};
    auto* box = widget<UIDropDownBox>(makeForm(boxBlock), "Box");
    // The variable is compared with the entries' values and not with their texts, and case does
    // not count: "hi" finds the value "HI" and shows "High". A value that no entry has, such as
    // "medium", shows an empty text.
    const struct {
        const char* value;
        const char* shown;
    } cases[] = {{"hi", "High"}, {"LO", "Low"}, {"medium", ""}, {"Ultra", "Ultra"}};
    for (const auto& c : cases) {
        gUserVarSystem->setVar("Picked", c.value);
        EXPECT_EQ(box->getShownText(), c.shown) << c.value;
    }
    EXPECT_EQ(box->entries[2].value, "Ultra") << "an empty value takes the text";

    click(*box, 20, 25);
    // The rows start at 36, so 36 + 2 * 16 + 4 = 72 is four units into the third row, entry 2.
    // Choosing it stores the value, runs the select command once and closes the box.
    click(*box, 20, 36 + 2 * 16 + 4);
    EXPECT_EQ(var("Picked"), "Ultra");
    EXPECT_EQ(ran, (std::vector<String>{"chosen"}));
    EXPECT_FALSE(box->isOpen());
    EXPECT_FALSE(box->selected);
    EXPECT_EQ(box->getSize().y, 16.0f);

    // A press beside the rows while open chooses nothing and closes.
    ran.clear();
    click(*box, 20, 25);
    click(*box, 300, 300);
    EXPECT_EQ(var("Picked"), "Ultra");
    EXPECT_TRUE(ran.empty());
    EXPECT_FALSE(box->isOpen());
}

TEST_F(FormControlsTest, AnOpenBoxWhoseMenuHidesClosesAtTheNextPress)
{
    setFiveChoices();
    UIMenu* menu = makeForm(boxBlock);
    auto* box = widget<UIDropDownBox>(menu, "Box");
    click(*box, 20, 25);
    ASSERT_TRUE(box->isOpen());
    // Hides the box without closing it. The press that follows is at y 40, over row 0 of the open
    // list, and still must choose nothing: the box only closes and returns false, which leaves the
    // press to others.
    box->setShown(false);
    EXPECT_FALSE(box->mouseButton(0, true, 20, 40)) << "not handled";
    EXPECT_FALSE(box->isOpen());
    EXPECT_EQ(var("Picked"), "");
}

TEST_F(FormControlsTest, TheDropDownMenuGrowsByItsChoicesAndAPressBesideThemRunsNothing)
{
    UIMenu* menu = makeForm("DropDownMenu { internalName Actions\n position 50 50\n text \"File\"\n"
                            " baseSize 100 20\n choiceSize 100 20\n"
                            " addChoice \"New\" \"record new\"\n addChoice \"Open\" \"record open\"\n"
                            " addChoice \"Quit\" \"record quit\" }");
    auto* actions = widget<UIDropDownMenu>(menu, "Actions");
    ASSERT_EQ(actions->choices.size(), 3u);
    EXPECT_EQ(actions->getSize().y, 20.0f);
    click(*actions, 60, 55);
    ASSERT_TRUE(actions->isOpen());
    // The menu's own row of 20 plus three choices of 20 each.
    EXPECT_EQ(actions->getSize().y, 80.0f);

    // The own row runs from 50 to 70, and a choice includes its lower edge but not its upper one:
    // 70 still belongs to the own row, 71 to 90 is choice 0, 91 starts choice 1 and 130 is the
    // last point of choice 2. The drop-down box differs here, as its row 0 includes its upper edge
    // at 36.
    const struct {
        int y;
        int choice;
    } cases[] = {{60, -1}, {70, -1}, {71, 0}, {90, 0}, {91, 1}, {130, 2}, {131, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(actions->choiceAt(60, c.y), c.choice) << c.y;

    click(*actions, 60, 60);
    EXPECT_TRUE(ran.empty()) << "10 below the top is the widget's own row";
    EXPECT_FALSE(actions->isOpen());
    EXPECT_EQ(actions->getSize().y, 20.0f);

    click(*actions, 60, 55);
    // The point y 100 lies in choice 1, from 91 to 110, so only "record open" runs, and the menu
    // closes after it.
    click(*actions, 60, 100);
    EXPECT_EQ(ran, (std::vector<String>{"open"}));
    EXPECT_FALSE(actions->isOpen());
}

TEST_F(FormControlsTest, TheDropDownMenuRunsItsChoicesAsInterfaceLinesOnly)
{
    bool ranOutside = false;
    // Registered with 0 as its last argument, where the clearTyped command that a button may run
    // has CommandInterface. The choice's line therefore does not reach the command, although the
    // click at y 30 lands on the choice below the 20 high own row.
    gCommandSystem->registerCommand(
        "consoleOnly", [&ranOutside](const CommandArgs&) { ranOutside = true; }, "", "", "", true, 0);
    auto* actions = widget<UIDropDownMenu>(
        makeForm("DropDownMenu { internalName Actions\n baseSize 100 20\n choiceSize 100 20\n"
                 " addChoice \"Bad\" \"consoleOnly\" }"),
        "Actions");
    click(*actions, 10, 5);
    click(*actions, 10, 30);
    EXPECT_FALSE(ranOutside);
}

TEST_F(FormControlsTest, TheCheckBoxSquareIsAtMostSixteenAndAClickTogglesItsVariable)
{
    UIMenu* menu = makeForm("CheckBox { internalName Tall\n size 100 30\n userVar Flag \"0\"\n }\n"
                            "CheckBox { internalName Short\n position 0 40\n size 100 12 }");
    auto* tall = widget<UICheckBox>(menu, "Tall");
    auto* shortBox = widget<UICheckBox>(menu, "Short");
    // The square is as high as the widget up to a limit of 16: a height of 30 gives 16, one of 12
    // gives 12.
    EXPECT_EQ(tall->boxSide(), 16.0f);
    EXPECT_EQ(shortBox->boxSide(), 12.0f);
    click(*tall, 5, 5);
    EXPECT_EQ(var("Flag"), "1");
    click(*tall, 5, 5);
    EXPECT_EQ(var("Flag"), "0");
    click(*shortBox, 5, 45);
    EXPECT_EQ(var("Flag"), "0") << "a box without a variable changes nothing";
    tall->setShown(false);
    // Calls activate directly, past the press handling in mouseButton, so the variable must stay
    // as it is through activate's own regard for a hidden box.
    tall->activate(0, true, 5, 5);
    EXPECT_EQ(var("Flag"), "0") << "hidden";
}

TEST_F(FormControlsTest, TheSliderStoresWithinItsLimitsAndItsNotchFollowsTheValue)
{
    auto* slider =
        widget<UISlider>(makeForm("Slider { internalName Level\n position 100 100\n size 200 20\n"
                                  " minValue 0.2\n maxValue 0.8\n userVar Level \"0.5\"\n }"),
                         "Level");
    // The bar runs from x 100 to 300 for values from 0.2 to 0.8, so x 200 stores 0.2 + 0.6 * 100 /
    // 200 = 0.5. Points at 50 and 350 store the nearer limit. The variable receives text with six
    // decimals.
    const struct {
        int x;
        const char* stored;
    } cases[] = {{300, "0.800000"}, {350, "0.800000"}, {100, "0.200000"}, {50, "0.200000"}, {200, "0.500000"}};
    // As the base's press handling hands it on; a press beyond the ends
    // stores the limit.
    for (const auto& c : cases) {
        // Puts the notch near x 117, away from all the pressed points, because a press on the
        // notch starts a drag and stores nothing by itself. It also makes sure that the stored
        // value comes from this case's own press.
        gUserVarSystem->setVar("Level", "0.25");
        slider->activate(0, true, c.x, 110);
        slider->activate(0, false, c.x, 110);
        EXPECT_EQ(var("Level"), c.stored) << c.x;
    }
    gUserVarSystem->setVar("Level", "0.25");
    click(*slider, 300, 110);
    EXPECT_EQ(var("Level"), "0.800000") << "a click at the right end";
    // The limits hold for what the slider stores, not for what it reads: a variable set from
    // elsewhere to 1.0, above the maximum of 0.8, puts the notch beyond the bar.
    gUserVarSystem->setVar("Level", "1.0");
    EXPECT_GT(slider->getNotchPosition().x, 300.0f) << "beyond the bar's right end";
    gUserVarSystem->setVar("Level", "0.5");
    // The value 0.5 is halfway between the limits, so the notch is centred at (200, 110). The
    // position returned is its top left corner, 4 to the left and 10 above.
    EXPECT_FLOAT_EQ(slider->getNotchPosition().x, 200.0f - 4.0f);
    EXPECT_FLOAT_EQ(slider->getNotchPosition().y, 110.0f - 10.0f);
}

TEST_F(FormControlsTest, ThePressedNotchDragsUntilTheRelease)
{
    auto* slider = widget<UISlider>(
        makeForm("Slider { internalName Level\n position 100 100\n size 200 20\n userVar Level \"0.5\"\n }"), "Level");
    moveMouse(200, 110);
    slider->mouseButton(0, true, 200, 110);
    ASSERT_TRUE(slider->isDragging());
    EXPECT_EQ(var("Level"), "0.5") << "a press on the notch stores nothing yet";
    // Without limits in the block the slider runs from 0 to 1, so x 250 gives (250 - 100) / 200 =
    // 0.75. The mouse is far below the bar here: only x counts during a drag.
    moveMouse(250, 300);
    slider->update(0.05f);
    EXPECT_EQ(var("Level"), "0.750000");
    moveMouse(900, 300);
    slider->update(0.05f);
    EXPECT_EQ(var("Level"), "1.000000");
    EXPECT_TRUE(slider->mouseButton(0, false, 900, 300)) << "the release comes to the dragging slider";
    EXPECT_FALSE(slider->isDragging());
    // Over the bar again, where a drag still going on would store 0.25.
    moveMouse(150, 110);
    slider->update(0.05f);
    EXPECT_EQ(var("Level"), "1.000000");
}

TEST_F(FormControlsTest, AnUnboundSliderSitsInTheMiddleAndStoresNothing)
{
    auto* slider =
        widget<UISlider>(makeForm("Slider { internalName Free\n position 0 0\n size 100 20 }"), "Free");
    // Without a variable there is nowhere to keep a value, so the fraction stays at one half, even
    // after a click near the right end.
    EXPECT_FLOAT_EQ(slider->getFraction(), 0.5f);
    click(*slider, 90, 10);
    EXPECT_FLOAT_EQ(slider->getFraction(), 0.5f);
}

// Adds a form with the text input under test and the two targets its redirects can name: the
// button Go, which records "go" when clicked, and a second input, Other, to receive the focus.
class TextInputTest : public FormControlsTest {
  protected:
    UITextInput* makeInput(const std::string& keywords)
    {
        // The given keywords are placed inside the first input's block, so a test can set its
        // limits or redirects without writing out the whole form.
        UIMenu* menu = makeForm("TextInput { internalName Name\n size 100 20\n userVar Typed \"\"\n" + keywords +
                                " }\n"
                                "Button { internalName Go\n position 200 0\n size 60 20\n addCommand \"record go\" }\n"
                                "TextInput { internalName Other\n position 0 40\n size 100 20 }");
        return widget<UITextInput>(menu, "Name");
    }
    // The text after the keys, from a start value.
    String typed(UITextInput& input, const char* start, std::initializer_list<int> keys)
    {
        gUserVarSystem->setVar("Typed", start);
        // The update takes the variable's new value over into the input's own text. Without it the
        // keys would edit whatever text the input held before.
        input.update(0.0f);
        for (int key : keys) {
            input.keyInput(key, true);
            input.keyInput(key, false);
        }
        // Reads the variable and not the input's text, so the result also shows that the edits
        // were stored.
        return var("Typed");
    }
};

TEST_F(TextInputTest, TheKeysEditTheTextWithinItsRules)
{
    // At the limit of 3 a further character is dropped, so one Backspace after it leaves "ab"; a
    // limit of 0 means none. Letters are dropped when only numbers are allowed, and Tab unless
    // tabs are. Backspace on an empty text and a key without a character (59) change nothing.
    const struct {
        const char* keywords;
        const char* start;
        std::initializer_list<int> keys;
        const char* result;
    } cases[] = {
        {"maxCharacters 3", "abc", {30}, "abc"},
        {"maxCharacters 3", "abc", {30, 14}, "ab"},
        {"maxCharacters 3", "ab", {30, 30}, "aba"},
        {"maxCharacters 0", "abc", {30}, "abca"},
        {"onlyAllowNumbers 1", "", {30, 8}, "7"},
        {"", "x", {15}, "x"},
        {"allowTabs 1", "x", {15}, "x\t"},
        {"", "", {14, 14}, ""},
        {"", "x", {59}, "x"},
    };
    for (const auto& c : cases) {
        UITextInput* input = makeInput(c.keywords);
        EXPECT_EQ(typed(*input, c.start, c.keys), c.result) << c.keywords << " from " << c.start;
    }
}

TEST_F(TextInputTest, ReturnClicksTheEnterRedirectOnceAndTabMovesTheFocus)
{
    UITextInput* input = makeInput("enterRedirect Form::Go\n tabRedirect Form::Other");
    click(*input, 5, 5);
    EXPECT_TRUE(ui->hasKeyboardFocus(input));
    // The text stays "ab", so Return adds no character of its own. Both the key's press and its
    // release are sent, yet the button is clicked once.
    EXPECT_EQ(typed(*input, "ab", {28}), "ab");
    EXPECT_EQ(ran, (std::vector<String>{"go"})) << "a press and a release at its centre";
    typed(*input, "ab", {15});
    EXPECT_TRUE(ui->hasKeyboardFocus(ui->findWidget("Form::Other")));
    EXPECT_FALSE(input->keyInput(1, true)) << "Escape goes on to other handlers";

    ran.clear();
    UITextInput* stray = makeInput("enterRedirect Form::Nothing\n tabRedirect Form::Nothing");
    gUserVarSystem->setVar("Typed", "");
    stray->update(0.0f);
    // Written past the variable, which is still empty, so that storing by Return can be seen even
    // when its redirect names no widget.
    stray->text = "kept";
    stray->keyInput(28, true);
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(var("Typed"), "kept") << "Return only stores";
    // The focus was left on the first form's Other. It is given to this input so that a Tab whose
    // target does not exist can be seen to leave it there.
    ui->setKeyboardFocus(stray);
    stray->keyInput(15, true);
    EXPECT_TRUE(ui->hasKeyboardFocus(stray));
}

// A line sent by Return and cleared by the button it clicks stays cleared.
TEST_F(TextInputTest, WhatTheEnterRedirectDoesToTheVariableStays)
{
    gCommandSystem->registerCommand(
        "clearTyped", [](const CommandArgs&) { gUserVarSystem->setVar("Typed", ""); }, "", "", "", true,
        CommandInterface);
    UIMenu* menu = makeForm("TextInput { internalName Line\n size 100 20\n userVar Typed \"\"\n"
                            " enterRedirect Form::Send }\n"
                            "Button { internalName Send\n position 200 0\n size 60 20\n"
                            " addCommand \"record sent ##Typed##\"\n addCommand \"clearTyped\" }");
    auto* line = widget<UITextInput>(menu, "Line");
    gUserVarSystem->setVar("Typed", "");
    line->update(0.0f);
    line->text = "hi";
    // The order matters: the text is stored before the button is clicked, as "sent hi" shows, and
    // must not be stored again afterwards, or "hi" would return to the variable that clearTyped
    // has just emptied.
    line->keyInput(28, true);
    EXPECT_EQ(ran, (std::vector<String>{"sent hi"}));
    EXPECT_EQ(var("Typed"), "");
    line->update(0.0f);
    EXPECT_EQ(line->text, "") << "the box shows the cleared line";
}

TEST_F(TextInputTest, ASecretVariableIsStoredButDrawnAsOneStarACharacter)
{
    UITextInput* input = makeInput("");
    gUserVarSystem->findOrCreate("Typed", "", false)->setSecret(true);
    EXPECT_EQ(typed(*input, "ab", {30}), "aba");
    input->update(0.0f);
    // The masking applies to settings.text, the text that is drawn, while the input's own text and
    // the variable keep the real characters. The update is what builds the drawn text.
    EXPECT_EQ(input->settings.text, "***");
    EXPECT_EQ(input->text, "aba");
}

TEST_F(FormControlsTest, CopiesOwnTheirChoicesAndMakeTheirOwnScrollBar)
{
    setFiveChoices();
    UIMenu* source =
        makeForm(std::string(boxBlock) +
                 "\nDropDownMenu { internalName Actions\n baseSize 100 20\n choiceSize 100 20\n"
                 " addChoice \"New\" \"record new\" }\n"
                 "Slider { internalName Level\n minValue 2\n maxValue 4 }\n"
                 "TextInput { internalName Name\n maxCharacters 4\n enterRedirect Form::Go }\n"
                 "CheckBox { internalName Flag }");
    UIMenu* copy = ui->createMenu("Menu");
    ui->registry.add(copy);
    copy->name = "Copy";
    copy->copyWidgetsFrom(source);
    // Copying the source's bar and then making another when the copied box joins its menu would
    // leave the copy with one widget too many.
    EXPECT_EQ(copy->getWidgets().size(), source->getWidgets().size()) << "one bar, the copy's own";
    auto* box = widget<UIDropDownBox>(copy, "Box");
    ASSERT_NE(box->scrollBar, nullptr);
    EXPECT_NE(box->scrollBar, widget<UIDropDownBox>(source, "Box")->scrollBar);
    EXPECT_EQ(box->infoProc, "Choices");
    EXPECT_EQ(box->selectCommands, (Array<String>{"record chosen"}));
    auto* actions = widget<UIDropDownMenu>(copy, "Actions");
    ASSERT_EQ(actions->choices.size(), 1u);
    // The choices are held through owning pointers, so a copy needs objects of its own with the
    // same contents. The command line is compared next for that reason.
    EXPECT_NE(actions->choices[0].get(), widget<UIDropDownMenu>(source, "Actions")->choices[0].get());
    EXPECT_EQ(actions->choices[0]->commandLine, "record new");
    EXPECT_EQ(widget<UISlider>(copy, "Level")->maxValue, 4.0f);
    EXPECT_EQ(widget<UITextInput>(copy, "Name")->maxCharacters, 4);
    EXPECT_EQ(widget<UITextInput>(copy, "Name")->enterRedirect, "Form::Go");
    EXPECT_NE(widget<UICheckBox>(copy, "Flag"), nullptr);
}

} // namespace formcontrolstest
