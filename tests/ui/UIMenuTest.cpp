// Menus: the draw order of their widgets, the two visibility flags with
// their show and hide sequences, sub-menus and tabs, input topmost first,
// the menuCommand lines and the user-variable snapshots.
#include <gtest/gtest.h>

#include "UiTestSupport.h"

namespace uimenutest {

using uitest::UiTest;

// Reads menus from short texts, drives them through show, push, mouse, key and command calls, and
// checks what they leave behind. Commands that reach the command system are collected in ran, in
// the order they run. Reading a menu can already run commands, so tests clear ran before the step
// they want to observe. Game state comes from the fixture's hooks, and variables live in the
// global user-variable system.
class UIMenuTest : public UiTest {
  protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // Both a command line's name spelled differently from menuCommand
        // and vidRestart reach the command system.
        for (const char* name : {"MenuCommand", "vidRestart"})
            gCommandSystem->registerCommand(
                name,
                [this, name](const CommandArgs& args) { ran.push_back(String(name) + " " + join(args)); }, "",
                "", "", true, CommandUncheckedArgs | CommandInterface);
    }
    static String join(const CommandArgs& args)
    {
        String out;
        // The space goes in front of an argument once there is text before it, so "a" and "b" give
        // "a b" with no space at either end.
        for (const String& arg : args)
            out += (out.empty() ? "" : " ") + arg;
        return out;
    }
};

TEST_F(UIMenuTest, EqualDrawOrdersPutTheLaterWidgetFirstSoTheEarlierIsOnTop)
{
    UIMenu* menu = readMenu("name M\n"
                            "Widget { internalName A\n drawOrder 5\n size 50 50\n canClick 1 }\n"
                            "Widget { internalName B\n drawOrder 5\n size 50 50\n canClick 1 }\n"
                            "Widget { internalName Low\n drawOrder 1\n size 50 50\n canClick 1 }\n"
                            "visible 1");
    // The array runs from the bottom to the top, so its last widget is the one a point finds
    // first. This is a reference to the menu's own array and shows the new order after
    // setDrawOrder.
    const Array<UIWidget*>& widgets = menu->getWidgets();
    ASSERT_EQ(widgets.size(), 3u);
    EXPECT_EQ(widgets[0]->settings.internalName, "Low");
    EXPECT_EQ(widgets[1]->settings.internalName, "B");
    EXPECT_EQ(widgets[2]->settings.internalName, "A");
    EXPECT_EQ(menu->getWidgetAt(10, 10, false), menu->findWidget("A"));

    // Moving a widget's draw order re-sorts it.
    menu->findWidget("Low")->setDrawOrder(9);
    EXPECT_EQ(menu->getWidgets().back()->settings.internalName, "Low");
}

TEST_F(UIMenuTest, WidgetAtAPointIsAlwaysClickable)
{
    UIMenu* menu = readMenu("name M\nvisible 1\n"
                            "Widget { internalName Under\n size 50 50\n canClick 1 }\n"
                            "Widget { internalName Over\n drawOrder 2\n size 50 50 }");
    // Over is drawn on top but has no canClick, so the search passes through it to the widget
    // beneath.
    EXPECT_EQ(menu->getWidgetAt(10, 10, false), menu->findWidget("Under"));
    // With true as the last argument the search also skips widgets that do not block the world
    // highlight, which leaves nothing at this point.
    menu->findWidget("Under")->settings.blocksWorldHighlight = false;
    EXPECT_EQ(menu->getWidgetAt(10, 10, true), nullptr);
    EXPECT_EQ(menu->getWidgetAt(60, 10, false), nullptr);
}

TEST_F(UIMenuTest, ShowAndHideSequencesFollowBothFlags)
{
    const std::string commands = "addShowCommand \"record start\"\naddShowEndCommand \"record end\"\n"
                                 "addHideCommand \"record hide\"\n";
    // The keyword visible runs the show sequence while the file is read.
    UIMenu* menu = readMenu("name M\n" + commands + "visible 1");
    EXPECT_EQ(ran, (std::vector<String>{"start", "end"}));
    EXPECT_TRUE(menu->isVisible());

    // Pushed while visible: the show sequence runs again; popped: the hide
    // sequence runs, the visible flag stays.
    ran.clear();
    ui->pushMenu(menu);
    EXPECT_EQ(ran, (std::vector<String>{"start", "end"}));
    ran.clear();
    ui->popMenu(menu);
    // The hide commands run on popping even though the menu stays on screen through its visible
    // flag, so they do not prove that it has gone.
    EXPECT_EQ(ran, std::vector<String>{"hide"});
    EXPECT_TRUE(menu->visible);
    EXPECT_TRUE(menu->isVisible());

    // A hidden menu pushed and popped runs each sequence once.
    UIMenu* dialog = readMenu("name D\n" + commands);
    ran.clear();
    ui->pushMenu(dialog);
    EXPECT_TRUE(dialog->isVisible());
    dialog->close();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(ran, (std::vector<String>{"start", "end", "hide"}));
}

TEST_F(UIMenuTest, GameStateHidesMenus)
{
    UIMenu* inGame = readMenu("name G\nvisible 1\ninGameOnly");
    UIMenu* pausable = readMenu("name P\nvisible 1\nhideWhenPaused 1");
    EXPECT_FALSE(inGame->isVisible());
    EXPECT_TRUE(pausable->isVisible());
    // The menus are not told about the change: isVisible works out its answer from the hooks when
    // it is asked.
    hooks.gameStarted = true;
    hooks.gamePaused = true;
    EXPECT_TRUE(inGame->isVisible());
    EXPECT_FALSE(pausable->isVisible());
}

TEST_F(UIMenuTest, MenuCommandLines)
{
    UIMenu* menu = readMenu("name M\nvisible 1\nMusic Calm");
    // An unquoted ##name## is replaced by the variable's text, so music becomes Rain. In quotes it
    // stays as written, and a secret variable leaves the music at Calm. A line spelled MenuCommand
    // goes to the command system instead, so it lands in ran and the menu stays visible.
    const struct {
        const char* line;
        bool visible;
        const char* music;
        std::vector<String> ran;
    } cases[] = {
        {"menuCommand music Storm", true, "Storm", {}},
        {"menuCommand MUSIC", true, "Calm", {}}, // no argument: nothing
        {"menuCommand", true, "Calm", {}},
        {"menuCommand sparkle", true, "Calm", {}},
        {"MenuCommand Hide", true, "Calm", {"MenuCommand Hide"}}, // not the menu's own
        {"menuCommand music ##ui_testMusic##", true, "Rain", {}},
        {"menuCommand music \"##ui_testMusic##\"", true, "##ui_testMusic##", {}}, // quoted: literal
        {"menuCommand music ##ui_testSecret##", true, "Calm", {}},                // refused
        {"menuCommand Hide", false, "Calm", {}},
    };
    gUserVarSystem->setVar("ui_testMusic", "Rain");
    gUserVarSystem->setVar("ui_testSecret", "Hush");
    gUserVarSystem->findOrCreate("ui_testSecret", String(), false)->setSecret(true);
    for (const auto& c : cases) {
        // Visibility, music and ran are reset for each case, so one that hides the menu or changes
        // the music does not affect the next.
        menu->setVisible(true);
        menu->music = "Calm";
        ran.clear();
        menu->runCommand(c.line);
        EXPECT_EQ(menu->visible, c.visible) << c.line;
        EXPECT_EQ(menu->music, c.music) << c.line;
        EXPECT_EQ(ran, c.ran) << c.line;
    }
}

TEST_F(UIMenuTest, SubMenusTakeMouseButtonsButNeverKeysAndSendCommandsToTheirParent)
{
    // The sub-menus are read before the parent, whose addSubMenu lines look them up by name.
    readMenu("name First\nsubMenu 1");
    readMenu(
        "name Second\nsubMenu 1\n"
        "Widget { internalName Tab\n size 40 40\n canClick 1\n addCommand \"menuCommand selectSubMenu 0\"\n"
        " addCommand \"record second\" }\n"
        "Widget { internalName Key\n addCommand \"record key\" }");
    // Draw orders 1 and 2 keep T0 ahead of T1 in the widget list. With equal orders the later
    // widget would come first and the tabs would be swapped.
    UIMenu* parent = readMenu("name Parent\nvisible 1\naddSubMenu First\naddSubMenu Second\n"
                              "Widget { internalName T0\n subMenuTab 1\n drawOrder 1 }\n"
                              "Widget { internalName T1\n subMenuTab 1\n drawOrder 2 }");
    UIMenu* second = ui->findMenu("Second");
    second->findWidget("Key")->settings.hotKey = 65;
    ASSERT_EQ(parent->getSubMenu(1), second);
    EXPECT_EQ(second->getParent(), parent);
    EXPECT_EQ(parent->currentSubMenu, 0);

    parent->runCommand("menuCommand selectSubMenu 1");
    EXPECT_EQ(parent->currentSubMenu, 1);
    EXPECT_FALSE(parent->findWidget("T0")->selected);
    EXPECT_TRUE(parent->findWidget("T1")->selected);
    // The parent has two sub-menus, so valid indexes are 0 and 1.
    parent->runCommand("menuCommand selectSubMenu 5"); // out of range: nothing
    EXPECT_EQ(parent->currentSubMenu, 1);

    // Second is the current sub-menu and its Key widget has hot key 65, yet the parent reports the
    // key as unused and nothing runs.
    EXPECT_FALSE(parent->keyPressed(65, true, false));
    EXPECT_TRUE(ran.empty());
    // The sub-menu's widget selects a sub-menu of the parent.
    EXPECT_TRUE(parent->mouseButton(0, true, 20, 20));
    EXPECT_EQ(parent->currentSubMenu, 0);
    // The widget's second command still runs after its first has switched the parent away from
    // this sub-menu.
    EXPECT_EQ(ran, std::vector<String>{"second"});
}

TEST_F(UIMenuTest, ApplyingUserVariablesRestartsOnlyForAChangedRestartVariable)
{
    UIMenu* menu =
        readMenu("name Options\nWidget { userVar ui_testPlain 1\n}\nWidget { userVar ui_testVideo 2\n}");
    // The mark sits on the variable, not on the widget or the menu, so it is set after reading the
    // menu has created the variable.
    gUserVarSystem->findOrCreate("ui_testVideo", String(), false)->setVidRestart(true);
    const struct {
        const char* var;
        const char* value;
        std::vector<String> ran;
    } cases[] = {
        {"ui_testPlain", "5", {}},
        {"ui_testVideo", "", {}}, // unchanged
        {"ui_testVideo", "5", {"vidRestart "}},
    };
    for (const auto& c : cases) {
        // The snapshot that applyUserVars compares with: ui_testVideo is 2 here, so setting it to
        // 5 asks for a restart, while leaving it alone does not.
        menu->runCommand("menuCommand saveUserVars");
        if (*c.value)
            gUserVarSystem->setVar(c.var, c.value);
        ran.clear();
        menu->runCommand("menuCommand applyUserVars");
        EXPECT_EQ(ran, c.ran) << c.var << " " << c.value;
        menu->runCommand("menuCommand restoreUserVars");
    }
    // Restoring puts back what the last save saw.
    gUserVarSystem->setVar("ui_testPlain", "8");
    // This save replaces the snapshots taken in the loop. The value 8 was not used before, so
    // getting it back proves that the latest save is the one restored.
    menu->runCommand("menuCommand saveUserVars");
    gUserVarSystem->setVar("ui_testPlain", "9");
    menu->runCommand("menuCommand restoreUserVars");
    EXPECT_EQ(gUserVarSystem->findOrCreate("ui_testPlain", String(), false)->getText(), "8");
}

TEST_F(UIMenuTest, CopyingWidgetsReplacesTheOwnWithClones)
{
    UIMenu* source =
        readMenu("name Template\nWidget { internalName A\n drawOrder 2 }\nWidget { internalName B }");
    UIMenu* bag = readMenu("name Bag\nWidget { internalName Old }");
    bag->copyWidgetsFrom(source);
    ASSERT_EQ(bag->getWidgets().size(), 2u);
    EXPECT_EQ(bag->findWidget("Old"), nullptr);
    EXPECT_NE(bag->findWidget("A"), source->findWidget("A"));
    // The clones must name the bag as their menu, not the template they came from.
    EXPECT_EQ(bag->findWidget("A")->getMenu(), bag);
    // The draw orders are copied as well: A keeps its 2 and so stays above B.
    EXPECT_EQ(bag->getWidgets()[0]->settings.internalName, "B");
}

} // namespace uimenutest
