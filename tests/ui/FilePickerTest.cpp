// The file picker on a folder tree of the temporary pack: the listing's
// order, double clicks, Ok, Back and Cancel, the typed name, a list
// provider's rows, clicks beside the rows, names that would leave the base
// folder, and the copy a menu built from a template makes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/TimerSystem.h"
#include "ui/UICommands.h"
#include "ui/widgets/UIFilePicker.h"
#include "ui/widgets/UIScrollBar.h"
#include "ui/widgets/UITextInput.h"

#include "UiTestSupport.h"

namespace filepickertest {

// A clock that moves only when told.
class SteppedTimer : public TimerSystem {
  public:
    uint32_t now() override { return milliseconds; }
    // Moves the clock before calling update(), so whatever update() reads through now() is already
    // the new time.
    void advance(uint32_t step)
    {
        milliseconds += step;
        update();
    }
    uint32_t milliseconds = 1000;
};

// Each makePicker call points menu and picker at the newest pair, and command() follows picker. A
// test that makes a second picker therefore has to check the first one through its own reference
// before that call.
class FilePickerTest : public uitest::UiTest {
  protected:
    void SetUp() override
    {
        UiTest::SetUp();
        registerUICommands();
        timer = new SteppedTimer;
        setTimerSystem(timer);
        // The clock reads 1000 at the first update and 11000 at the second, both before a picker
        // exists. From here on time passes when a test clicks a row or calls advance() itself.
        timer->advance(0);
        timer->advance(10000);
        // Areas/ holds the folders "sub" (with "inner" and "b.ara") and
        // "Zeta", the files "c.ara", "A.ara" and "notes.txt".
        for (const char* file : {"Areas/sub/inner/deep.ara", "Areas/sub/b.ara", "Areas/Zeta/z.ara", "Areas/c.ara",
                                 "Areas/A.ara", "Areas/notes.txt"})
            writePackFile(file);
    }
    void TearDown() override
    {
        setTimerSystem(nullptr);
        UiTest::TearDown();
    }
    // Creates the parent folders first, so the names may come in any order. The temporary stream
    // closes at the end of its statement, so the file is on disk when the method returns. One byte
    // is enough, as the tests look at names and never at contents.
    void writePackFile(const char* name)
    {
        const std::filesystem::path path = std::filesystem::path(engine.dataFolder().c_str()) / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << "x";
    }
    // The shown menu "Open" holding the picker "Picker" (200 x 200 at the
    // top left: nine rows from y 30) with the extra keywords.
    UIFilePicker& makePicker(const std::string& keywords)
    {
        // The extra keywords land inside the FilePicker braces, after the common ones. Each line
        // of them but the last needs its own line break, as in "textBox 1\n tempUserVar Typed".
        menu = readMenu("name Open\n"
                        "FilePicker { internalName Picker\n size 200 200\n baseDirectory \"Areas/\"\n"
                        " addExtension ara\n userVar Picked \"unset\"\n successCommand \"record done\"\n" +
                        keywords + " }");
        menu->setVisible(true, true);
        // The picker's showing rebuilds its listing only: the variable is
        // set here.
        gUserVarSystem->setVar("Picked", "unset");
        picker = dynamic_cast<UIFilePicker*>(menu->findWidget("Picker"));
        EXPECT_NE(picker, nullptr);
        return *picker;
    }
    // A point 5 units down into a 15-unit row. Under a 30-unit heading row 1 gives 30 + 15 + 5 =
    // 50; without a heading it gives 20.
    static int rowY(const UIFilePicker& picker, int row)
    {
        return static_cast<int>(picker.headerHeight()) + row * 15 + 5;
    }
    // The clock moves 100 ms after the release, so two calls in a row are presses 100 ms apart,
    // which the picker takes as a double click if they hit the same row.
    void clickRow(UIFilePicker& picker, int row)
    {
        picker.mouseButton(0, true, 20, rowY(picker, row));
        picker.mouseButton(0, false, 20, rowY(picker, row));
        timer->advance(100);
    }
    void doubleClickRow(UIFilePicker& picker, int row)
    {
        clickRow(picker, row);
        clickRow(picker, row);
    }
    // Folders get a trailing slash, so one comparison checks the order and the kind of each entry.
    static std::vector<String> names(const UIFilePicker& picker)
    {
        std::vector<String> out;
        for (const FileDesc& entry : picker.entries)
            out.push_back(entry.name + (entry.isDirectory ? "/" : ""));
        return out;
    }
    // The word as the picker's buttons send it, to the picker made last.
    void command(const char* word) { picker->runCommand(formatString("widgetCommand %s", word)); }
    // The same through the command system, which finds the first "Open".
    void commandLine(const char* word)
    {
        gCommandSystem->execute(formatString("widgetCommand Open::Picker %s", word), true, CommandOrigin::Interface);
    }
    static String picked() { return gUserVarSystem->getStringVar("Picked"); }

    SteppedTimer* timer = nullptr;
    UIMenu* menu = nullptr;
    UIFilePicker* picker = nullptr;
};

TEST_F(FilePickerTest, TheListingHoldsTheFoldersThenTheFilesEachSortedWithoutCase)
{
    UIFilePicker& picker = makePicker("");
    // "sub" ahead of "Zeta" is what proves the sorting ignores case: by character code the capital
    // Z would come first. "notes.txt" is missing because ara is the one extension added.
    EXPECT_EQ(names(picker), (std::vector<String>{"sub/", "Zeta/", "A.ara", "c.ara"}));
    // Nine rows of 15 below the heading end at 30 + 135 = 165, clear of the buttons at 185.
    EXPECT_EQ(picker.visibleRowCount(), 9);
    ASSERT_NE(picker.backButton, nullptr);
    ASSERT_NE(picker.okButton, nullptr);
    ASSERT_NE(picker.cancelButton, nullptr);
    EXPECT_EQ(picker.fileNameInput, nullptr);
    EXPECT_EQ(picker.okButton->settings.commands, (Array<String>{"widgetCommand Open::Picker ok"}));
    EXPECT_EQ(picker.backButton->settings.position, Vector2(10.0f, 185.0f));
    EXPECT_EQ(picker.okButton->settings.position, Vector2(150.0f, 185.0f));
}

TEST_F(FilePickerTest, ADoubleClickEntersAFolderAndFinishesWithAFileOnlyWhenPickingFiles)
{
    UIFilePicker& picker = makePicker("");
    clickRow(picker, 0);
    EXPECT_EQ(picker.okButton->settings.text, "Open");
    // The second press on the same row comes 100 ms after the first and enters the folder, which
    // also drops the selection and gives the button its "Ok" back.
    clickRow(picker, 0);
    EXPECT_EQ(picker.currentDirectory, "sub");
    EXPECT_EQ(names(picker), (std::vector<String>{"inner/", "b.ara"}));
    EXPECT_EQ(picker.okButton->settings.text, "Ok");
    EXPECT_EQ(picker.selectedEntry, -1);

    // Row 1 is "b.ara", since the folder "inner" takes row 0. The stored result is relative to the
    // base directory, so it starts with "sub/" and not with "Areas/".
    doubleClickRow(picker, 1);
    EXPECT_EQ(picked(), "sub/b.ara");
    EXPECT_EQ(ran, (std::vector<String>{"done"}));
    EXPECT_FALSE(menu->isVisible()) << "the menu hid itself";
    EXPECT_EQ(picker.currentDirectory, "") << "reset";

    ran.clear();
    UIFilePicker& folders = makePicker("pickingFile 0");
    // Row 2 of the base is "A.ara": files stay listed while a folder is being picked, but a double
    // click on one must neither finish nor hide the menu.
    doubleClickRow(folders, 2);
    EXPECT_TRUE(ran.empty());
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(folders.selectedEntry, 2) << "a single click";
}

TEST_F(FilePickerTest, TwoClicksTooFarApartAreNoDoubleClick)
{
    UIFilePicker& picker = makePicker("");
    clickRow(picker, 0);
    // With the 100 ms that clickRow adds, the presses are 700 ms apart, so the second one just
    // selects the row again.
    timer->advance(600);
    clickRow(picker, 0);
    EXPECT_EQ(picker.currentDirectory, "");
    EXPECT_EQ(picker.selectedEntry, 0);
}

TEST_F(FilePickerTest, OkWhilePickingAFolderStoresTheCurrentFolderAndOverAFolderEntersIt)
{
    makePicker("pickingFile 0");
    command("ok");
    // An empty result differs from the "unset" put there by makePicker, so this shows that the
    // variable was really written.
    EXPECT_EQ(picked(), "") << "the base itself";
    EXPECT_FALSE(menu->isVisible());
    ran.clear();

    UIFilePicker& again = makePicker("pickingFile 0");
    clickRow(again, 0);
    command("ok");
    EXPECT_EQ(again.currentDirectory, "sub") << "entered";
    EXPECT_TRUE(menu->isVisible());
    // Entering "sub" cleared the selection, so this second ok means the current folder. The single
    // "done" checked below shows that entering did not run the success command.
    command("ok");
    EXPECT_EQ(picked(), "sub");
    EXPECT_EQ(ran, (std::vector<String>{"done"}));
}

TEST_F(FilePickerTest, OkOverAFolderWhilePickingAFileEntersItAsTheButtonSays)
{
    UIFilePicker& picker = makePicker("");
    clickRow(picker, 1);
    ASSERT_EQ(picker.okButton->settings.text, "Open");
    // Goes through the button itself, press and release, where the other tests send the word
    // straight to the picker.
    picker.okButton->clickAtCenter(0, true);
    picker.okButton->clickAtCenter(0, false);
    EXPECT_EQ(picker.currentDirectory, "Zeta");
    EXPECT_EQ(names(picker), (std::vector<String>{"z.ara"}));
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(picked(), "unset");

    // Nothing chosen: refused, nothing changes.
    command("ok");
    // Entering "Zeta" left no row selected, and while picking a file the current folder is no
    // answer, unlike with "pickingFile 0".
    EXPECT_EQ(picked(), "unset");
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(picker.currentDirectory, "Zeta");
}

TEST_F(FilePickerTest, BackClimbsOneLevelAndFromTheFirstLevelReachesTheBase)
{
    UIFilePicker& picker = makePicker("");
    doubleClickRow(picker, 0);
    // The same call goes one level deeper, because row 0 is "sub" in the base and "inner" inside
    // "sub".
    doubleClickRow(picker, 0);
    ASSERT_EQ(picker.currentDirectory, "sub/inner");
    picker.backButton->clickAtCenter(0, true);
    EXPECT_EQ(picker.currentDirectory, "sub");
    EXPECT_EQ(names(picker), (std::vector<String>{"inner/", "b.ara"}));
    commandLine("back");
    EXPECT_EQ(picker.currentDirectory, "");
    EXPECT_EQ(names(picker), (std::vector<String>{"sub/", "Zeta/", "A.ara", "c.ara"}));
    // Back in the base has nowhere to climb and must leave the folder empty.
    command("back");
    EXPECT_EQ(picker.currentDirectory, "");
}

TEST_F(FilePickerTest, CancelForgetsTheFolderAndHides)
{
    UIFilePicker& picker = makePicker("");
    doubleClickRow(picker, 0);
    commandLine("cancel");
    EXPECT_EQ(picker.currentDirectory, "");
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(picked(), "unset");
    EXPECT_TRUE(ran.empty());
}

TEST_F(FilePickerTest, ATypedNameIsValidByItsExtensionInAnyCaseAndJoinsTheFolder)
{
    UIFilePicker& picker = makePicker("textBox 1\n tempUserVar Typed");
    ASSERT_NE(picker.fileNameInput, nullptr);
    EXPECT_EQ(picker.fileNameInput->settings.userVar.getName(), "Typed");
    EXPECT_EQ(picker.okButton->settings.position.y, 185.0f) << "the row moved back down";
    EXPECT_EQ(picker.fileNameInput->settings.position, Vector2(80.0f, 170.0f));
    const struct {
        const char* typed;
        bool valid;
    } cases[] = {{"new.ARA", true}, {"new.ara", true}, {"new.txt", false}, {"new", false}, {"", false}};
    for (const auto& c : cases) {
        gUserVarSystem->setVar("Typed", c.typed);
        // The check reads the variable as it stands, with no update in between. "new" and the
        // empty name fail for want of an extension.
        EXPECT_EQ(picker.hasValidChoice(), c.valid) << c.typed;
    }
    gUserVarSystem->setVar("Typed", "top.ara");
    EXPECT_EQ(picker.getResult(), "top.ara");

    doubleClickRow(picker, 0);
    clickRow(picker, 1);
    EXPECT_EQ(gUserVarSystem->getStringVar("Typed"), "b.ara") << "a click fills the box";
    gUserVarSystem->setVar("Typed", "new.ARA");
    // This update lets the picker see that the text no longer matches the selected "b.ara". Were
    // the row still selected, ok could return its name instead of the typed one.
    picker.update(0.0f);
    EXPECT_EQ(picker.selectedEntry, -1) << "another name was typed";
    command("ok");
    EXPECT_EQ(picked(), "sub/new.ARA");
}

TEST_F(FilePickerTest, ANameThatWouldLeaveTheBaseIsNeverAChoice)
{
    UIFilePicker& picker = makePicker("textBox 1\n tempUserVar Typed");
    // All five end in .ara, so it is the path that rules them out. "sub/b.ara" is an existing file
    // inside the base and is refused too: a typed name may not contain a folder at all.
    for (const char* typed : {"../x.ara", "/x.ara", "a/../../x.ara", "a\\..\\x.ara", "sub/b.ara"}) {
        gUserVarSystem->setVar("Typed", typed);
        EXPECT_FALSE(picker.hasValidChoice()) << typed;
        command("ok");
        EXPECT_EQ(picked(), "unset") << typed;
        EXPECT_TRUE(menu->isVisible()) << typed;
    }

    // A list provider's name is held to the same rule.
    gCommandSystem->registerInfoProc("Escaping", [](std::vector<Info>& out) {
        Info info;
        info.text = "../../user.cfg";
        out.push_back(info);
    });
    UIFilePicker& listed = makePicker("infoProc Escaping");
    clickRow(listed, 0);
    EXPECT_EQ(listed.selectedEntry, 0);
    EXPECT_FALSE(listed.hasValidChoice());
    command("ok");
    EXPECT_EQ(picked(), "unset");
    // Called directly, since no row of the listing leads to "..". The picker must stay in the
    // base.
    listed.enterDirectory("..");
    EXPECT_EQ(listed.currentDirectory, "");
}

TEST_F(FilePickerTest, AListProviderGivesRowsFromTheTopWithoutHeadingOrBack)
{
    gCommandSystem->registerInfoProc("Saved", [](std::vector<Info>& out) {
        for (const char* text : {"First", "Second"}) {
            Info info;
            info.text = text;
            info.value = String(text) + ".ara";
            out.push_back(info);
        }
    });
    UIFilePicker& picker = makePicker("infoProc Saved\n useIdentifier");
    EXPECT_EQ(picker.headerHeight(), 0.0f);
    EXPECT_EQ(picker.backButton, nullptr);
    // Without the heading the rows start at 0, and eleven of them end at the same 165 as nine rows
    // below a heading.
    EXPECT_EQ(picker.visibleRowCount(), 11);
    EXPECT_EQ(picker.entryAt(20, 5), 0);
    EXPECT_EQ(picker.entryAt(20, 20), 1);
    ASSERT_NE(picker.cancelButton, nullptr);
    EXPECT_EQ(picker.cancelButton->settings.position.x, 80.0f);
    doubleClickRow(picker, 1);
    // The row shows "Second", but useIdentifier makes the picker store the entry's value.
    EXPECT_EQ(picked(), "Second.ara") << "the identifier";
}

TEST_F(FilePickerTest, AClickBesideTheRowsSelectsNothingAndRestartsTheClock)
{
    UIFilePicker& picker = makePicker("");
    const struct {
        int y;
        int entry;
    } cases[] = {{10, -1}, {29, -1}, {30, 0}, {89, 3}, {90, -1}, {164, -1}, {170, -1}};
    // Four entries fill y 30 to 89, so 90 is already an empty row. 164 is the last line of the
    // ninth row and 170 lies below the list.
    for (const auto& c : cases)
        EXPECT_EQ(picker.entryAt(20, c.y), c.entry) << c.y;
    clickRow(picker, 2);
    const Time before = picker.lastClickTime;
    // This press above the rows comes 100 ms after the one on row 2, so a restarted clock must
    // show a strictly later time.
    picker.mouseButton(0, true, 20, 10);
    EXPECT_EQ(picker.selectedEntry, -1);
    EXPECT_GT((picker.lastClickTime - before).totalSeconds(), 0.0) << "restarted";
}

TEST_F(FilePickerTest, ACopyMakesItsOwnButtonsOnce)
{
    UIFilePicker& picker = makePicker("textBox 1\n tempUserVar Typed");
    UIMenu* copy = ui->createMenu("Menu");
    ui->registry.add(copy);
    // Named before the widgets are copied, because the copied picker's buttons carry the menu's
    // name in their commands.
    copy->name = "Copy";
    copy->copyWidgetsFrom(menu);
    // Equal counts show that the buttons were not both copied from the template and made again by
    // the new picker.
    EXPECT_EQ(copy->getWidgets().size(), menu->getWidgets().size());
    auto* copied = dynamic_cast<UIFilePicker*>(copy->findWidget("Picker"));
    ASSERT_NE(copied, nullptr);
    ASSERT_NE(copied->okButton, nullptr);
    EXPECT_NE(copied->okButton, picker.okButton);
    EXPECT_EQ(copied->okButton->settings.commands, (Array<String>{"widgetCommand Copy::Picker ok"}));
    EXPECT_EQ(copied->baseDirectory, "Areas/");
}

} // namespace filepickertest
