// Reading the menu files: their order, the menu types and the widget kinds,
// files that merge into others, reloads that keep what they should and
// forget what they delete, and links between menus that would loop.
#include <gtest/gtest.h>

#include "client/Client.h"
#include "client/Systems.h"
#include "support/RecordingSoundHooks.h"
#include "ui/WidgetKinds.h"

#include "UiTestSupport.h"

namespace menuloadertest {

using uitest::UiTest;

// Each test writes small menu texts with writeMenuFile, runs loadMenus or reloadMenus over them,
// and then checks the registry, the stacks, the focus state and the counts of log lines. Menu
// lines that use the record command leave their argument in ran, so the order of entries there
// shows which commands ran and when. File names are chosen for their place in the descending load
// order, because what a file can merge with or link to depends on what was read before it. A
// reload replaces menu objects, so the tests look menus up again by name and keep old pointers
// just where identity itself is being checked.
class MenuLoaderTest : public UiTest {
  protected:
    // The registry keeps menus in the order they were read, so their file names in registry order
    // are the load order.
    std::vector<String> loadedFiles() const
    {
        std::vector<String> out;
        for (UIMenu* menu : ui->registry.getMenus())
            out.push_back(menu->fileName);
        return out;
    }
};

TEST_F(MenuLoaderTest, FilesLoadInDescendingOrderIgnoringCase)
{
    // The capital B tells the two sort rules apart: comparing raw character codes would put B (66)
    // after a (97) and give c, a, B instead of c, B, a.
    writeMenuFile("a", "name Shared\nexternalName fromA");
    writeMenuFile("B", "name Other");
    writeMenuFile("c", "name Shared\nexternalName fromC");
    ui->loadMenus(false);
    EXPECT_EQ(loadedFiles(), (std::vector<String>{"UI/c.mnu", "UI/B.mnu", "UI/a.mnu"}));
    // Both menus named Shared stay registered. Lookup by name gives the one loaded first, from
    // c.mnu, and the other can still be reached by its file.
    EXPECT_EQ(ui->findMenu("Shared")->externalName, "fromC");
    EXPECT_EQ(ui->findMenuByFile("UI/a.mnu")->externalName, "fromA");
}

TEST_F(MenuLoaderTest, MenuTypesAndWidgetKindsIgnoreCase)
{
    // The lookup ignores case, but the entry it finds carries the proper spelling of the type
    // name.
    EXPECT_STREQ(findMenuKind("bagmenu")->typeName, "BagMenu");
    EXPECT_STREQ(findWidgetKind("button")->typeName, "Button");
    EXPECT_EQ(findWidgetKind("Sparkle"), nullptr);

    writeMenuFile("bag", "menutype bagmenu\nname Bag\nbutton { internalName Ok }");
    writeMenuFile("plain", "name Plain");
    writeMenuFile("bogus", "MenuType Sparkle\nname Bogus");
    writeMenuFile("empty", "");
    ui->loadMenus(false);
    ASSERT_NE(ui->findMenu("Bag"), nullptr);
    EXPECT_NE(ui->findWidget("Bag::Ok"), nullptr);
    // Without MenuType the first token is the menu's own.
    EXPECT_NE(ui->findMenu("Plain"), nullptr);
    // An unknown type drops the whole menu, so its name line registers nothing.
    EXPECT_EQ(ui->findMenu("Bogus"), nullptr);
    EXPECT_EQ(engine.log().countContaining("Unknown menu type Sparkle"), 1);
    EXPECT_EQ(engine.log().countContaining("Couldn't load menu UI/empty.mnu"), 1);
    // A skipped file must not have its remaining tokens reported one by one: bogus gives its
    // single type warning and no parameter warnings.
    EXPECT_EQ(engine.log().countContaining("Unknown menu parm"), 0);
    // Four files were written, but bogus and empty leave no menu behind, so Bag and Plain make
    // two.
    EXPECT_EQ(ui->registry.getMenus().size(), 2u);
}

TEST_F(MenuLoaderTest, AMergingFileFeedsAMenuLoadedBeforeIt)
{
    // The load order is zbase, mextra, blost, alate. Base therefore exists when mextra asks for
    // it, while Late is not there yet when blost does.
    writeMenuFile("zbase", "name Base\nWidget { internalName Own }");
    writeMenuFile("mextra",
                  "mergeWith Base\nWidget { internalName Extra }\naddShowCommand \"record merged\"");
    writeMenuFile("alate", "name Late");
    writeMenuFile("blost", "mergeWith Late\nWidget { internalName Lost }");
    ui->loadMenus(false);
    UIMenu* base = ui->findMenu("Base");
    ASSERT_NE(base, nullptr);
    EXPECT_NE(base->findWidget("Own"), nullptr);
    EXPECT_NE(base->findWidget("Extra"), nullptr);
    EXPECT_EQ(base->showStartCommands, Array<String>{"record merged"});
    // A merging file never becomes a menu of its own, whether its target was found (mextra) or not
    // (blost).
    EXPECT_EQ(ui->findMenuByFile("UI/mextra.mnu"), nullptr);
    EXPECT_EQ(ui->findMenuByFile("UI/blost.mnu"), nullptr);
    // Widgets of a failed merge are dropped, not held back until the target loads.
    EXPECT_EQ(ui->findMenu("Late")->findWidget("Lost"), nullptr);
}

TEST_F(MenuLoaderTest, AReloadKeepsVisibilityTheStackAndUnreloadableMenus)
{
    writeMenuFile("a", "name A\naddShowCommand \"record showA\"\naddHideCommand \"record hideA\"");
    writeMenuFile("b", "name B\naddShowCommand \"record showB\"\naddHideCommand \"record hideB\"");
    writeMenuFile("shown", "name Shown\naddShowCommand \"record showShown\"");
    writeMenuFile("hidden", "name Hidden");
    writeMenuFile("fixed", "name Fixed\nallowedToReload 0\nWidget { internalName Kept }");
    ui->loadMenus(false);
    ui->findMenu("Shown")->setVisible(true);
    ui->pushMenu(ui->findMenu("A"));
    ui->pushMenu(ui->findMenu("B"));
    UIMenu* fixed = ui->findMenu("Fixed");
    UIWidget* kept = fixed->findWidget("Kept");
    // The new text names another widget and leaves out allowedToReload, so reading it would show.
    // The flag that counts is the one on the menu already loaded.
    writeMenuFile("fixed", "name Fixed\nWidget { internalName Changed }");

    // Setting up the stack has already recorded lines; clearing them leaves just what the reload
    // itself runs.
    ran.clear();
    ui->reloadMenus();
    // Popped top first, pushed bottom first; the visible menu is shown
    // before its file is read, so its own show line does not run.
    EXPECT_EQ(ran, (std::vector<String>{"hideB", "hideA", "showA", "showB"}));
    // The stack has to hold the menus found by name after the reload, in the old order with A at
    // the bottom, and not pointers to the ones they replace.
    EXPECT_EQ(ui->stacks.getMenuStack(), (Array<UIMenu*>{ui->findMenu("A"), ui->findMenu("B")}));
    EXPECT_TRUE(ui->findMenu("Shown")->isVisible());
    EXPECT_FALSE(ui->findMenu("Hidden")->isVisible());
    // Comparing pointers proves that the menu and its widget are the same objects, not equal
    // copies read again.
    EXPECT_EQ(ui->findMenu("Fixed"), fixed);
    EXPECT_EQ(fixed->findWidget("Kept"), kept);
}

TEST_F(MenuLoaderTest, AReloadForgetsEveryWidgetItDeletes)
{
    Client client;
    gClient = &client;
    // Sub is read before Fixed, so Sub::Held can be resolved when Child names it as its parent.
    // Fixed then survives the reload holding links into a menu that does not.
    writeMenuFile("sub", "name Sub\nWidget { internalName Held }\nWidget { internalName Focus }\n"
                         "Widget { internalName Repeat\n size 10 10\n canClick 1\n mouseCanRepeat 1 }");
    writeMenuFile("fixed", "name Fixed\nallowedToReload 0\naddSubMenu Sub\n"
                           "Widget { internalName Child\n parentWidget Sub::Held\n parentLinked 0 0 }");
    ui->loadMenus(false);
    UIMenu* fixed = ui->findMenu("Fixed");
    ui->setHeldWidget(ui->findWidget("Sub::Held"));
    ui->setKeyboardFocus(ui->findWidget("Sub::Focus"));
    ui->setHighlightedWidget(ui->findWidget("Sub::Held"));
    // The click at (5, 5) falls inside the 10 x 10 widget, and mouseCanRepeat makes the press
    // register it with the client as the repeating widget.
    ASSERT_TRUE(ui->findWidget("Sub::Repeat")->mouseButton(0, true, 5, 5));
    ASSERT_EQ(client.getRepeatWidget(), ui->findWidget("Sub::Repeat"));
    client.setRepeatWidget(ui->findWidget("Sub::Repeat"));

    ui->reloadMenus();
    // These references become null; they are not moved over to the new widgets of the same names.
    EXPECT_EQ(ui->focus.heldWidget, nullptr);
    EXPECT_EQ(ui->focus.keyboardFocus, nullptr);
    EXPECT_EQ(ui->focus.highlightedWidget, nullptr);
    EXPECT_EQ(ui->focus.repeatWidget, nullptr);
    EXPECT_EQ(client.getRepeatWidget(), nullptr);
    // The menu left in place finds its links again by name.
    EXPECT_EQ(fixed->getSubMenu(0), ui->findMenu("Sub"));
    EXPECT_EQ(ui->findMenu("Sub")->getParent(), fixed);
    // A widget's parent in another menu is restored too, so Child is placed against the new Held
    // and not the replaced one.
    EXPECT_EQ(fixed->findWidget("Child")->settings.parentWidget, ui->findWidget("Sub::Held"));
    // Drawing and running a command use the kept menu after its links were renewed, where a
    // pointer left over from before the reload would be followed.
    fixed->draw();
    fixed->runCommand("record done");
    EXPECT_EQ(ran, std::vector<String>{"done"});
    gClient = nullptr;
}

TEST_F(MenuLoaderTest, AClickThatReloadsTheMenusFinishesOnTheOldWidget)
{
    RecordingSoundHooks sounds;
    // CommandInterface registers the command for menus; without it the widget's line would be
    // refused and no reload would happen.
    gCommandSystem->registerCommand(
        "reloadNow", [this](const CommandArgs&) { ui->reloadMenus(); }, "", "", "", true, CommandInterface);
    // The reload is the first of two commands on the same click, so the second command, the click
    // sound and the selection all have to finish on a widget that has already been replaced.
    writeMenuFile("dev",
                  "name Dev\nvisible 1\n"
                  "Widget { internalName Reload\n size 20 20\n canClick 1\n selectable 1\n"
                  " clickSound Sounds/Click.wav\n addCommand reloadNow\n addCommand \"record after\" }");
    ui->loadMenus(false);
    // This pointer is read again after the reload. It stays valid because replaced menus are
    // retired and not freed until deleteRetiredMenus at the end.
    UIWidget* old = ui->findWidget("Dev::Reload");
    EXPECT_TRUE(ui->findMenu("Dev")->mouseButton(0, true, 5, 5));
    EXPECT_EQ(ran, std::vector<String>{"after"});
    EXPECT_TRUE(old->selected);
    EXPECT_EQ(sounds.plays.size(), 1u);
    // The old widget is still allocated here, so the new one cannot have been given the same
    // address and the comparison is reliable.
    EXPECT_NE(ui->findWidget("Dev::Reload"), old);
    EXPECT_FALSE(ui->findWidget("Dev::Reload")->selected);
    ui->deleteRetiredMenus();
}

TEST_F(MenuLoaderTest, LinksThatWouldLoopAreRefused)
{
    // Self accounts for two of the three refusals, one as its own submenu and one as its own
    // parent.
    writeMenuFile("self", "name Self\nvisible 1\naddSubMenu Self\nparent Self\n"
                          "Widget { addCommand \"record self\" }");
    writeMenuFile("mate", "name Mate");
    // Mate is loaded before this file, so both links find their target. The submenu link comes
    // first and is accepted; the parent link would then close the circle and is the third refusal.
    writeMenuFile("apair", "name Pair\nvisible 1\naddSubMenu Mate\nparent Mate");
    ui->loadMenus(false);
    EXPECT_EQ(engine.log().countContaining("the link would make a loop"), 3);
    UIMenu* self = ui->findMenu("Self");
    UIMenu* pair = ui->findMenu("Pair");
    EXPECT_EQ(self->getSubMenu(0), nullptr);
    EXPECT_EQ(self->getParent(), nullptr);
    EXPECT_EQ(pair->getSubMenu(0), ui->findMenu("Mate"));
    EXPECT_EQ(pair->getParent(), nullptr);
    // These calls travel along menu links, so a loop that had slipped in would keep them from
    // returning.
    self->draw();
    self->update(0.1f);
    pair->draw();
    self->runCommand("record self");
    ui->findMenu("Mate")->runCommand("record mate");
    EXPECT_EQ(ran, (std::vector<String>{"self", "mate"}));
}

TEST_F(MenuLoaderTest, AMenuLeftInPlaceTakesNoLinkBackThatWouldLoop)
{
    // First is read before Second, so Second's submenu link resolves on the first load.
    writeMenuFile("zfirst", "name First");
    writeMenuFile("second", "name Second\nallowedToReload 0\naddSubMenu First");
    ui->loadMenus(false);
    UIMenu* second = ui->findMenu("Second");
    ASSERT_EQ(second->getSubMenu(0), ui->findMenu("First"));

    // Now First claims Second as its submenu, the reverse of the link Second already holds by
    // name.
    writeMenuFile("zfirst", "name First\naddSubMenu Second");
    ui->reloadMenus();
    UIMenu* first = ui->findMenu("First");
    // The freshly read file wins. Renewing the kept menu's old link would give First, Second,
    // First, so that slot stays null.
    EXPECT_EQ(first->getSubMenu(0), second);
    EXPECT_EQ(second->getSubMenu(0), nullptr);
    first->setVisible(true);
    // With Second selected, drawing and refreshing go down from First into it, which would not end
    // if Second led back to First.
    first->selectSubMenu(0);
    first->draw();
    first->refreshWidgets();
}

} // namespace menuloadertest
