// The list widget and the list button: the row height, which row a click
// takes while scrolled, what a refresh keeps, what a selection writes, the
// disabled rows, rows that run commands, the double click, the multiple
// selection, folder listings; the button that sends the selected value; and
// copies of lists made for menus built from a template.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <typeinfo>

#include "ui/widgets/UIList.h"
#include "ui/widgets/UIListButton.h"
#include "ui/widgets/UIScrollBar.h"

#include "UiTestSupport.h"

namespace uilisttest {

using uitest::UiTest;

// Drives the list widget and its button through menus read from short texts, with rows supplied by
// the Rows info proc. The proc reads rowCount and disabled when it runs, so a changed value shows
// up after the next fill, refresh or first show of a menu. Clicks go straight to a widget as a
// press and a release. A selection is then read back from the list itself or from the user
// variable Chosen, and commands that ran are read from the ran record.
class UIListTest : public UiTest {
  protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // "Rows" gives rowCount rows "Row<i>" with the value "Value<i>";
        // the rows listed in disabled are disabled.
        gCommandSystem->registerInfoProc("Rows", [this](std::vector<Info>& out) {
            for (int i = 0; i < rowCount; ++i) {
                Info info;
                info.text = formatString("Row%d", i);
                info.value = formatString("Value%d", i);
                info.help = formatString("Help%d", i);
                info.secondText = formatString("Extra%d", i);
                info.enabled = std::find(disabled.begin(), disabled.end(), i) == disabled.end();
                out.push_back(info);
            }
        });
    }
    // A menu "Saves" holding the list "Slots" (at the top left, 100 x 50:
    // five rows of 10) with the extra keywords, shown.
    UIList& makeList(const std::string& keywords)
    {
        // The extra keywords go in before the closing brace, so they are parsed as part of the
        // list's own block.
        UIMenu* menu = readMenu("name Saves\n"
                                "List { internalName Slots\n size 100 50\n canClick 1\n infoProc Rows\n" +
                                keywords + " }");
        // Showing the menu runs Rows and fills the list, so rowCount and disabled must be set
        // before makeList is called.
        menu->setVisible(true, true);
        auto* list = dynamic_cast<UIList*>(menu->findWidget("Slots"));
        EXPECT_NE(list, nullptr);
        return *list;
    }
    // The point is in the menu's coordinates, not the widget's: the button placed at 200 0 is
    // clicked at 210 10. For the list at the top left the two are the same.
    void click(UIWidget& widget, int x, int y)
    {
        widget.mouseButton(0, true, x, y);
        widget.mouseButton(0, false, x, y);
    }
    // The list's variable holds what a selection wrote.
    static String selectedVar() { return gUserVarSystem->getStringVar("Chosen"); }

    int rowCount = 20;
    std::vector<int> disabled;
};

TEST_F(UIListTest, ARowHeightOfZeroOrLessReadsAsTen)
{
    const struct {
        const char* keyword;
        int height;
    } cases[] = {{"", 10}, {"itemHeight 0", 10}, {"itemHeight -5", 10}, {"itemHeight 16", 16}};
    for (const auto& c : cases) {
        std::unique_ptr<UIWidget> widget(ui->createWidget("list"));
        auto* list = dynamic_cast<UIList*>(widget.get());
        ASSERT_NE(list, nullptr);
        // Stored in the fixture, not in a temporary, so the characters passed to setBuffer are
        // still alive while parseBlock reads them.
        texts.push_back(std::string("{ ") + c.keyword + " }");
        Tokenizer tokens;
        tokens.setBuffer(texts.back().data(), static_cast<int>(texts.back().size()), false);
        list->parseBlock(tokens);
        EXPECT_EQ(list->itemHeight, c.height) << c.keyword;
    }
}

TEST_F(UIListTest, AClickWhileScrolledTakesTheRowUnderItPlusTheScrollPosition)
{
    UIList& list = makeList("userVar Chosen \"\"");
    ASSERT_NE(list.scrollBar, nullptr) << "made when the list joined its menu";
    EXPECT_EQ(list.scrollBar->settings.parentWidget, &list);
    EXPECT_EQ(list.getRowCount(), 20);
    // The scroll position counts rows, not units: 3 puts row 3 at the top.
    list.scrollBar->setScrollPosition(3);
    // With rows of 10 the row is y / 10 plus the scroll position: 25 gives 2 + 3 = 5, and 49 gives
    // 4 + 3 = 7. At 51 the point is below the list's height of 50, so the answer is -1.
    const struct {
        int y;
        int row;
    } cases[] = {{0, 3}, {25, 5}, {49, 7}, {51, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(list.rowAt(5, c.y), c.row) << c.y;
    click(list, 5, 25);
    EXPECT_EQ(list.selectedIndex, 5);
    // Chosen receives the row's name, as userVarHoldsName is on unless a list turns it off.
    EXPECT_EQ(selectedVar(), "Row5");
    // The row the mouse is over is the one drawn bold.
    EXPECT_EQ(list.rowAt(5, 25), list.selectedIndex);
}

TEST_F(UIListTest, ARefreshKeepsTheSelectionWithinTheRowsAndTheFlagsInTheirPlaces)
{
    UIList& list = makeList("userVar Chosen \"\"");
    list.select(15);
    rowCount = 10;
    // The refresh asks Rows again and gets 10 rows. Index 15 no longer exists, so it is pulled
    // back to 9 and the variable is written anew.
    list.refreshContents();
    EXPECT_EQ(list.selectedIndex, 9) << "the last row";
    EXPECT_EQ(selectedVar(), "Row9");

    rowCount = 0;
    list.refreshContents();
    EXPECT_EQ(list.selectedIndex, -1) << "no row left to name";
    EXPECT_EQ(selectedVar(), "");

    UIList& multiple = makeList("canSelectMultiple 1");
    rowCount = 6;
    multiple.refreshContents();
    // At 10 per row, y 15 is row 1 and y 35 is row 3. The second click adds to the first, as
    // multiple selection is on.
    click(multiple, 5, 15);
    click(multiple, 5, 35);
    rowCount = 5;
    multiple.refreshContents();
    // The flags belong to positions, one for each row: going from six rows to five drops the last
    // flag and leaves 1 and 3 set.
    EXPECT_EQ(multiple.multiSelected, (Array<bool>{false, true, false, true, false}));
    Array<String> values;
    multiple.getSelectedValues(values);
    EXPECT_EQ(values, (Array<String>{"Value1", "Value3"}));
}

TEST_F(UIListTest, ASelectionWritesTheNameOrTheValueAndTheSelectedFlag)
{
    const struct {
        const char* keywords;
        const char* written;
    } cases[] = {
        {"userVar Chosen \"\"\n ItemSelectedUserVar Picked", "Row2"},
        {"userVar Chosen \"\"\n ItemSelectedUserVar Picked\n userVarHoldsName 0", "Value2"},
    };
    for (const auto& c : cases) {
        UIList& list = makeList(c.keywords);
        // Clearing first brings Picked to 0, also after an earlier case left it at 1, so the 1
        // below must come from the click.
        list.clearSelection();
        EXPECT_EQ(gUserVarSystem->getStringVar("Picked"), "0");
        click(list, 5, 25);
        EXPECT_EQ(selectedVar(), c.written) << c.keywords;
        EXPECT_EQ(gUserVarSystem->getStringVar("Picked"), "1");
        String value;
        // The value is Value2 in both cases: userVarHoldsName changes what the variable gets, not
        // what this call returns.
        EXPECT_TRUE(list.getSelectedValue(value));
        EXPECT_EQ(value, "Value2");
    }
}

TEST_F(UIListTest, ADisabledRowTakesNoClick)
{
    disabled = {2};
    UIList& list = makeList("userVar Chosen \"\"");
    // Row 1 is selected beforehand so that an ignored click on row 2 can be told from a click that
    // clears the selection.
    list.select(1);
    click(list, 5, 25);
    EXPECT_EQ(list.selectedIndex, 1);
    EXPECT_EQ(selectedVar(), "Row1");
}

TEST_F(UIListTest, ARowThatRunsItsValueLeavesTheSelectionAlone)
{
    rowCount = 3;
    UIList& list = makeList("runCommandOnSelect 1");
    // The row's value is itself the command line, so a command named like the value of row 1 shows
    // whether the click ran it.
    gCommandSystem->registerCommand(
        "Value1", [this](const CommandArgs&) { ran.push_back("Value1"); }, "", "", "", true, CommandInterface);
    // Starting on row 0 makes a moved selection visible: a plain click at y 15 would have changed
    // the index to 1.
    list.select(0);
    click(list, 5, 15);
    EXPECT_EQ(ran, (std::vector<String>{"Value1"}));
    EXPECT_EQ(list.selectedIndex, 0);
}

TEST_F(UIListTest, TwoClicksOnOneRowClickTheRedirectOnceAndOnTwoRowsNot)
{
    // The redirect is written as menu::widget and names a button that is read after the list, so
    // it cannot be resolved while the list's own block is being parsed.
    UIMenu* menu = readMenu("name Saves\n"
                            "List { internalName Slots\n size 100 50\n canClick 1\n infoProc Rows\n"
                            " doubleClickRedirect Saves::Load }\n"
                            "Button { internalName Load\n position 200 0\n size 60 20\n addCommand \"record load\" }");
    menu->setVisible(true, true);
    auto& list = dynamic_cast<UIList&>(*menu->findWidget("Slots"));
    // Without a running clock every click falls within the interval.
    click(list, 5, 25);
    EXPECT_TRUE(ran.empty());
    click(list, 5, 25);
    EXPECT_EQ(ran, (std::vector<String>{"load"}));
    ran.clear();
    // These clicks are just as quick but fall on rows 3 and 4, so the time between clicks is not
    // enough: the row must match too.
    click(list, 5, 35);
    click(list, 5, 45);
    EXPECT_TRUE(ran.empty());
}

TEST_F(UIListTest, TheListButtonSendsItsCommandWithTheSelectedValueOnly)
{
    UIMenu* menu = readMenu("name Saves\n"
                            "List { internalName Slots\n size 100 50\n canClick 1\n infoProc Rows }\n"
                            "ListButton { internalName Load\n position 200 0\n size 60 20\n list Saves::Slots\n"
                            " listCommand \"record loadGame\" }\n"
                            "ListButton { internalName Stray\n position 200 30\n size 60 20\n list Saves::Nothing\n"
                            " listCommand \"record stray\" }");
    menu->setVisible(true, true);
    auto& list = dynamic_cast<UIList&>(*menu->findWidget("Slots"));
    auto& button = dynamic_cast<UIListButton&>(*menu->findWidget("Load"));
    // The button found its list by the name Saves::Slots. Stray names a widget the menu does not
    // have and is left with a null list.
    EXPECT_EQ(button.list, &list);
    EXPECT_EQ(dynamic_cast<UIListButton&>(*menu->findWidget("Stray")).list, nullptr);

    click(button, 210, 10);
    EXPECT_TRUE(ran.empty()) << "no selection";
    // Written into the row directly, so nothing may refill the list before the click: a refresh
    // would bring back Value2. The button puts the value after its command, which gives "loadGame
    // Slot2".
    list.rows[2]->value = "Slot2";
    list.select(2);
    click(button, 210, 10);
    EXPECT_EQ(ran, (std::vector<String>{"loadGame Slot2"}));
    // A button without a list ignores the click, so the count stays at the one command from above.
    click(*menu->findWidget("Stray"), 210, 40);
    EXPECT_EQ(ran.size(), 1u);
}

TEST_F(UIListTest, ASingleListWithoutSelectionGivesOneEmptyValue)
{
    UIList& list = makeList("");
    Array<String> values;
    // The array has one entry even with nothing selected, so its size does not tell whether a row
    // is chosen. The result of getSelectedValue does.
    list.getSelectedValues(values);
    EXPECT_EQ(values, (Array<String>{""}));
    String value = "untouched";
    EXPECT_FALSE(list.getSelectedValue(value));
}

TEST_F(UIListTest, AUserFolderListingShowsItsFilesWithoutExtensions)
{
    // With fileType user the directory keyword is relative to the user folder, so the files must
    // be created there before the rows are filled.
    const std::filesystem::path saves = std::filesystem::path(engine.userFolder().c_str()) / "Saves";
    std::filesystem::create_directories(saves);
    for (const char* name : {"Nova.sav", "Orion.sav", "notes.txt"})
        std::ofstream(saves / name) << "x";
    UIMenu* menu = readMenu("name Files\n"
                            "List { internalName Slots\n size 100 50\n directory Saves\n extension sav\n"
                            " fileType user }");
    auto& list = dynamic_cast<UIList&>(*menu->findWidget("Slots"));
    // This menu is not shown, so the rows are filled by hand.
    list.fillRows();
    std::vector<String> names;
    for (const auto& row : list.rows)
        names.push_back(row->text);
    // A folder is listed in no guaranteed order, so the names are sorted before the comparison.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<String>{"Nova", "Orion"}));

    list.directory = "NoSuchFolder";
    // Filling from a missing folder also drops the two rows of the earlier listing.
    list.fillRows();
    EXPECT_EQ(list.getRowCount(), 0);
}

TEST_F(UIListTest, ARowsHighlightTextIsItsHelpAndExtraText)
{
    UIList& list = makeList("");
    String text, second;
    // y 15 is row 1, hence Help1 and Extra1.
    ASSERT_TRUE(list.getHighlightInfo(5, 15, text, second));
    EXPECT_EQ(text, "Help1");
    EXPECT_EQ(second, "Extra1");
    EXPECT_FALSE(list.getHighlightInfo(95, 15, text, second)) << "over the scroll bar";
    rowCount = 2;
    list.refreshContents();
    EXPECT_FALSE(list.getHighlightInfo(5, 35, text, second)) << "past the last row";
}

// ---- Copies for menus built from a template ----

TEST_F(UIListTest, ACopiedListOwnsItsRowsAndMakesItsOwnScrollBar)
{
    UIMenu* source = readMenu("name Template\n"
                              "List { internalName Slots\n size 100 50\n canClick 1\n infoProc Rows\n"
                              " userVar Chosen \"\"\n userVarHoldsName 0 }\n"
                              "ListButton { internalName Load\n position 200 0\n size 60 20\n"
                              " list Template::Slots\n listCommand \"record loadGame\" }");
    // Shown before copying, so the template has rows and the copy can be checked for rows of its
    // own.
    source->setVisible(true, true);
    auto& original = dynamic_cast<UIList&>(*source->findWidget("Slots"));
    ASSERT_EQ(original.getRowCount(), 20);

    UIMenu* copyMenu = readMenu("name Copy");
    copyMenu->copyWidgetsFrom(source);
    auto* copy = dynamic_cast<UIList*>(copyMenu->findWidget("Slots"));
    ASSERT_NE(copy, nullptr);
    const UIWidget* copiedButton = copyMenu->findWidget("Load");
    ASSERT_NE(copiedButton, nullptr);
    // Compares the exact dynamic type: a clone made as a plain base widget would still be found by
    // name but would fail here.
    EXPECT_EQ(typeid(*copiedButton), typeid(UIListButton));
    ASSERT_NE(copy->scrollBar, nullptr);
    EXPECT_NE(copy->scrollBar, original.scrollBar);
    EXPECT_EQ(copy->scrollBar->getMenu(), copyMenu);
    EXPECT_EQ(copy->scrollBar->settings.parentWidget, copy);
    // A clone of the template's scroll bar next to the copy's new one would make four.
    EXPECT_EQ(copyMenu->getWidgets().size(), 3u) << "the list, its own bar and the button";
    ASSERT_EQ(copy->getRowCount(), 20);
    EXPECT_NE(copy->rows[0].get(), original.rows[0].get());

    // The first show fills the copy's rows; the template's stay.
    rowCount = 4;
    copyMenu->setVisible(true, true);
    EXPECT_EQ(copy->getRowCount(), 4);
    EXPECT_EQ(original.getRowCount(), 20);

    // Both write the same variable.
    copy->select(3);
    // The value, not the name, is written: the copy took over userVarHoldsName 0 along with the
    // variable.
    EXPECT_EQ(selectedVar(), "Value3");
    original.select(7);
    EXPECT_EQ(selectedVar(), "Value7");

    // The template goes: the copy's rows stay whole.
    ui->forgetMenu(source);
    // Taken out of the registry before the delete, so no entry is left pointing at a freed menu.
    ui->registry.remove(source);
    delete source;
    EXPECT_EQ(copy->getRowCount(), 4);
    EXPECT_EQ(copy->rows[3]->value, "Value3");
    // The copied button still refers to Template::Slots. It does not switch to the copied list,
    // although that has the same internal name.
    EXPECT_EQ(dynamic_cast<UIListButton&>(*copyMenu->findWidget("Load")).list, nullptr)
        << "the template's list is gone";
}

} // namespace uilisttest
