// The UI system: which menus take part in drawing and input and in which
// order, the stack, the input routing (the UI mode, Escape's pointer modes,
// the held widget), the hover sound, the mouse auto-repeat, the cursor
// choice and placing, and the menu lines it runs.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "support/RecordingSoundHooks.h"
#include "ui/UICursor.h"
#include "ui/UIInputRouting.h"

namespace uisystemtest {

using uitest::UiTest;

// A widget that notes what the held-widget routing asks of it.
class HeldProbe : public UIWidget {
  public:
    // Neither method makes the UI system let go of the probe. It stays held after a drop, so a
    // test has to call setHeldWidget(nullptr) before its local probe goes out of scope, unless the
    // UI system has already released it.
    void dropHeldObject() override { ++drops; }
    bool droppedOnWidget(UIWidget* target) override
    {
        (void)target;
        ++dropOntos;
        // The answer false means that the target did not take the object.
        return false;
    }
    int drops = 0;
    int dropOntos = 0;
};

// The game side the routing and the cursor consult.
class PointerHooks : public uitest::SettableUIHooks {
  public:
    bool isThrowModeOn() override { return throwMode; }
    void endThrowMode() override { throwMode = false; }
    bool isFillModeOn() override { return fillMode; }
    void endFillMode() override { fillMode = false; }
    // Throw mode comes before fill mode when both are on, and 0 means that no mode asks for a
    // cursor of its own.
    int getModeCursor() override { return throwMode ? 10 : fillMode ? 11 : 0; }
    int getHoveredInteraction() override { return interaction; }
    bool throwMode = false;
    bool fillMode = false;
    int interaction = 0;
};

// Most menus here are built in code by the menu helper, and the tests compare their order as a
// string of names. Where commands matter, readMenu parses a menu text instead, and what its
// commands record ends up in ran.
class UISystemTest : public UiTest {
  protected:
    void SetUp() override
    {
        // The base set-up has to run first, because the command registered below needs the command
        // system and reads the mode from ui. It reads the mode when it runs, not when it is
        // registered, so it notes the state in the middle of a click.
        UiTest::SetUp();
        // The UI mode each click's command saw.
        gCommandSystem->registerCommand(
            "recordMode", [this](const CommandArgs&) { ran.push_back(getUIModeNames().numToName(ui->getUIMode())); },
            "", "", "", true, CommandInterface);
    }

    // A menu with flags given as letters: v visible, t alwaysOnTop, b
    // alwaysOnBottom, f fullScreen, s subMenu, h alwaysHandleInput.
    UIMenu* menu(const String& name, const std::string& flags)
    {
        UIMenu* made = ui->createMenu("Menu");
        made->name = name;
        made->alwaysOnTop = flags.find('t') != std::string::npos;
        made->alwaysOnBottom = flags.find('b') != std::string::npos;
        made->fullScreen = flags.find('f') != std::string::npos;
        made->subMenu = flags.find('s') != std::string::npos;
        made->alwaysHandleInput = flags.find('h') != std::string::npos;
        // The menu is registered before it is made visible, and its flags are all set by then.
        // Without the letter v it stays hidden until a test pushes it or shows it.
        ui->registry.add(made);
        if (flags.find('v') != std::string::npos)
            made->setVisible(true, true);
        return made;
    }

    // The names are joined with single spaces in list order. A menu that stands in the list twice
    // is named twice, and an empty list gives an empty string.
    static std::string names(const Array<UIMenu*>& list)
    {
        std::string out;
        for (const UIMenu* m : list)
            out += (out.empty() ? "" : " ") + std::string(m->name.c_str());
        return out;
    }

    std::string inputOrder()
    {
        Array<UIMenu*> list;
        // The input and the drawing order differ only in the second argument, which is true for
        // input. That is what brings in the hidden menus with alwaysHandleInput.
        ui->buildVisibleMenuList(true, true, list);
        return names(list);
    }
    std::string drawOrder()
    {
        Array<UIMenu*> list;
        ui->buildVisibleMenuList(true, false, list);
        return names(list);
    }

    PointerHooks pointer;
};

TEST_F(UISystemTest, VisibleMenusComeInLayersAndStopAtAFullScreenMenu)
{
    // The lists run from the front to the back, so the first name is asked first for input. Each
    // case builds its menus from nothing, and the order of the menu calls matters, because
    // ordinary menus are listed in the order they were registered.
    const struct {
        const char* what;
        std::function<void()> build;
        const char* input;
        const char* drawn;
    } cases[] = {
        {"stack A under full-screen B",
         [this] {
             // B is full-screen and on top of the stack, so A, Plain and even Bottom are left out.
             // Top comes before the stack and is not affected.
             menu("Top", "vt");
             menu("Plain", "v");
             menu("Bottom", "vb");
             ui->pushMenu(menu("A", ""));
             ui->pushMenu(menu("B", "f"));
         },
         "Top B", "Top B"},
        {"ordinary full-screen F",
         [this] {
             // An ordinary full-screen menu ends only its own layer: After is left out, but Bottom
             // is still listed. The stack comes before the ordinary menus with its latest menu
             // first, hence S2 before S1.
             menu("Top", "vt");
             menu("Before", "v");
             menu("F", "vf");
             menu("After", "v");
             menu("Bottom", "vb");
             ui->pushMenu(menu("S1", ""));
             ui->pushMenu(menu("S2", ""));
         },
         "Top S2 S1 Before F Bottom", "Top S2 S1 Before F Bottom"},
        {"a menu on top and bottom stands twice",
         [this] {
             menu("Both", "vtb");
             menu("Plain", "v");
         },
         "Both Plain Both", "Both Plain Both"},
        {"a sub-menu off the stack never appears",
         [this] {
             // Being visible does not help a sub-menu that is not on the stack, and neither does
             // alwaysOnTop, as Tab shows.
             menu("Tab", "vts");
             menu("Page", "vs");
             menu("Plain", "v");
         },
         "Plain", "Plain"},
        {"always-handle-input menus take input while hidden",
         [this] {
             menu("Keys", "h");
             menu("Plain", "v");
             menu("Hidden", "");
         },
         "Keys Plain", "Plain"},
    };
    for (const auto& c : cases) {
        // The stack is emptied before the registry is cleared, so that it does not go on listing
        // menus the registry has dropped.
        while (!ui->stacks.getMenuStack().empty())
            ui->popTopMenu();
        ui->registry.clear();
        c.build();
        EXPECT_EQ(inputOrder(), c.input) << c.what;
        EXPECT_EQ(drawOrder(), c.drawn) << c.what;
    }
}

TEST_F(UISystemTest, PoppingKeepsTheOrderAboveAndPushingTwiceStandsTwice)
{
    UIMenu* a = readMenu("name A\naddHideCommand \"record hide A\"");
    UIMenu* b = readMenu("name B\naddHideCommand \"record hide B\"");
    UIMenu* c = readMenu("name C");
    UIMenu* loose = readMenu("name Loose\nvisible 1\naddHideCommand \"record hide Loose\"");
    ui->pushMenu(a);
    ui->pushMenu(b);
    ui->pushMenu(c);
    // Whatever the pushes recorded is thrown away, so that ran shows only what popping B causes. B
    // is taken out of the middle, and its hide command runs while those of the others do not.
    ran.clear();
    ui->popMenu(b);
    EXPECT_EQ(names(ui->stacks.getMenuStack()), "A C");
    EXPECT_EQ(ran, std::vector<String>{"hide B"});

    // Not on the stack: nothing changes, no hide sequence.
    ran.clear();
    // Loose is visible and has a hide command, so a pop that went ahead without looking at the
    // stack would show up in ran. A null menu is accepted as well.
    ui->popMenu(loose);
    ui->popMenu(nullptr);
    EXPECT_EQ(names(ui->stacks.getMenuStack()), "A C");
    EXPECT_TRUE(ran.empty());

    // The stack lists its menus from the bottom up, while the input order starts at the top. A C A
    // reads the same both ways, and Loose follows because it is an ordinary menu.
    ui->pushMenu(a);
    EXPECT_EQ(names(ui->stacks.getMenuStack()), "A C A");
    EXPECT_EQ(inputOrder(), "A C A Loose");
}

TEST_F(UISystemTest, AClickInAUIModeSeesTheModeAndAPressEndsIt)
{
    readMenu("name M\nvisible 1\n"
             "Widget { internalName Slot\n size 40 40\n canClick 1\n addCommand recordMode }");
    ui->setUIMode(UIMode::IncreaseSkill);
    // A release goes by without changing the mode.
    ui->handleMouseButton(0, false, 10, 10);
    EXPECT_EQ(ui->getUIMode(), UIMode::IncreaseSkill);
    // The command has to see IncreaseSkill, so the mode may only be reset after the click has been
    // passed to the widget. Resetting it first would record Normal.
    EXPECT_TRUE(ui->handleMouseButton(0, true, 10, 10));
    EXPECT_EQ(ran, std::vector<String>{"IncreaseSkill"});
    EXPECT_EQ(ui->getUIMode(), UIMode::Normal);
    // A press nowhere ends it too.
    ui->setUIMode(UIMode::IncreaseSkill);
    // The result false says that no widget took the press, yet the mode ends all the same.
    EXPECT_FALSE(ui->handleMouseButton(0, true, 300, 300));
    EXPECT_EQ(ui->getUIMode(), UIMode::Normal);
}

TEST_F(UISystemTest, EscapeEndsTheThrowModeThenItsReleaseTheFillMode)
{
    readMenu("name M\nvisible 1\nWidget { internalName Esc\n addCommand \"record escape\" }");
    ui->findMenu("M")->findWidget("Esc")->settings.hotKey = UIInputRouting::EscapeKey;
    // With both modes on, one stroke of Escape ends them in two steps: the press ends throw mode
    // and the release ends fill mode. Both calls return true and nothing is recorded, so the
    // widget with the Escape hot key sees neither.
    pointer.throwMode = pointer.fillMode = true;
    EXPECT_TRUE(ui->handleKey(UIInputRouting::EscapeKey, true, false));
    EXPECT_FALSE(pointer.throwMode);
    EXPECT_TRUE(pointer.fillMode);
    EXPECT_TRUE(ui->handleKey(UIInputRouting::EscapeKey, false, false));
    EXPECT_FALSE(pointer.fillMode);
    EXPECT_TRUE(ran.empty());
    // With both off, the menus have the key.
    EXPECT_TRUE(ui->handleKey(UIInputRouting::EscapeKey, true, false));
    EXPECT_EQ(ran, std::vector<String>{"escape"});
}

// The box typed in has the letters a screen's hot key would take; Escape
// leaves it, and from then on the hot key works again.
TEST_F(UISystemTest, ATextBoxWithTheFocusTakesKeysBeforeHotKeys)
{
    readMenu("name M\nvisible 1\nTextInput { internalName Box\n userVar TypedLine \"\"\n}\n", "UI/m.mnu");
    readMenu("name Bar\nvisible 1\nalwaysOnTop 1\nWidget { internalName Opener\n addCommand \"record opened\" }",
             "UI/bar.mnu");
    // Bar has to stand before M in the input order. Otherwise the box would be asked first anyway,
    // and the test would not show that the focus outranks the order.
    ASSERT_EQ(inputOrder(), "Bar M");
    const int keyR = 19;
    ui->findMenu("Bar")->findWidget("Opener")->settings.hotKey = keyR;
    UIWidget* box = ui->findMenu("M")->findWidget("Box");
    ASSERT_NE(box, nullptr);
    ui->setKeyboardFocus(box);
    EXPECT_TRUE(ui->handleKey(keyR, true, false));
    EXPECT_TRUE(ui->handleKey(keyR, false, false));
    EXPECT_TRUE(ran.empty()) << "the hot key took a typed letter";
    // Escape is used up by leaving the box. The same letter that was typed into it before now
    // reaches the hot key.
    EXPECT_TRUE(ui->handleKey(UIInputRouting::EscapeKey, true, false));
    EXPECT_FALSE(ui->hasKeyboardFocus(box));
    EXPECT_TRUE(ui->handleKey(keyR, true, false));
    EXPECT_EQ(ran, std::vector<String>{"opened"});
}

TEST_F(UISystemTest, APressOutsideEveryMenuDropsTheHeldWidgetUnlessAFullScreenMenuIsUp)
{
    readMenu("name M\nvisible 1\nWidget { internalName Box\n size 40 40\n canClick 1 }");
    HeldProbe held;
    ui->setHeldWidget(&held);
    // A release keeps it held.
    EXPECT_FALSE(ui->handleMouseButton(0, false, 300, 300));
    EXPECT_EQ(held.drops, 0);
    // The point lies outside the 40 by 40 box, and no full-screen menu is up. The single press
    // reaches both droppedOnWidget, which answers false, and dropHeldObject.
    EXPECT_TRUE(ui->handleMouseButton(0, true, 300, 300));
    EXPECT_EQ(held.drops, 1);
    EXPECT_EQ(held.dropOntos, 1);

    // With a visible full-screen menu the same press is not taken and the counts stand still. The
    // probe is also still the held widget, so it is released by hand before it goes out of scope.
    menu("Cover", "vf");
    EXPECT_FALSE(ui->handleMouseButton(0, true, 300, 300));
    EXPECT_EQ(held.drops, 1);
    EXPECT_EQ(ui->getHeldWidget(), &held);
    ui->setHeldWidget(nullptr);
}

TEST_F(UISystemTest, TheHoverSoundIsAskedOnceOnArrival)
{
    RecordingSoundHooks sounds;
    // The mouse stays at (0, 0); the widget moves under it and away.
    UIMenu* m = readMenu("name M\nvisible 1\n"
                         "Widget { internalName Hover\n size 40 40\n canClick 1\n hoverSound Sounds/UI/Click.wav }");
    UIWidget* widget = m->findWidget("Hover");
    ASSERT_FALSE(widget->settings.hoverSound.isEmpty());
    // The second update finds the mouse on the same widget and stays silent. Moving the widget
    // away and back counts as a new arrival and brings the second play.
    ui->update(0.1f);
    ui->update(0.1f);
    EXPECT_EQ(sounds.countPlays("Sounds/UI/Click.wav"), 1);
    EXPECT_TRUE(ui->isHighlightedWidget(widget));
    widget->settings.position = Vector2(100.0f, 100.0f);
    ui->update(0.1f);
    EXPECT_FALSE(ui->isHighlightedWidget(widget));
    widget->settings.position = Vector2(0.0f, 0.0f);
    ui->update(0.1f);
    EXPECT_EQ(sounds.countPlays("Sounds/UI/Click.wav"), 2);
}

TEST_F(UISystemTest, TheFirstRepeatComesAfterTheFirstDelayThenOnePerFrame)
{
    UIMenu* m = readMenu("name M\nvisible 1\n"
                         "Widget { internalName Arrow\n position 200 200\n size 20 20\n canClick 1\n"
                         " addCommand \"record click\" }");
    // With frames of 0.25 seconds the time reaches 0.5 at the end of frame 2, which is not yet
    // past the first delay, so the first click comes in frame 3. After that each frame gives one
    // click, although 0.25 seconds would hold two delays of 0.1.
    ui->settings.mouseFirstRepeatTime = 0.5f;
    ui->settings.mouseOtherRepeatTime = 0.1f;
    ui->setMouseRepeatWidget(m->findWidget("Arrow"), 0);
    std::vector<size_t> clicksAfterFrame;
    for (int frame = 1; frame <= 5; ++frame) {
        ui->update(0.25f);
        clicksAfterFrame.push_back(ran.size());
    }
    EXPECT_EQ(clicksAfterFrame, (std::vector<size_t>{0, 0, 1, 2, 3}));
    // The same widget again keeps the count going; another starts over.
    ui->setMouseRepeatWidget(m->findWidget("Arrow"), 0);
    EXPECT_EQ(ui->focus.repeatCount, 3);
    // Once the widget is cleared, a further frame adds no click and the total stays at 3.
    ui->clearMouseRepeatWidget(m->findWidget("Arrow"));
    ui->update(0.25f);
    EXPECT_EQ(ran.size(), 3u);
}

// Notes each value the interface hands the platform for the pointer.
class ConstrainRecorder : public NullGraphicsSystem {
  public:
    void platformHook(bool constrainMouse) override { calls.push_back(constrainMouse); }
    std::vector<bool> calls;
};

TEST_F(UISystemTest, TheConstrainSettingReachesThePlatformOnceAfterEachChange)
{
    // The plain pointer is kept to read the recorded calls after the object has been installed as
    // the graphics system. The renderer is attached before that.
    auto* graphics = new ConstrainRecorder;
    graphics->setRenderer(new GraphicsRenderer(*graphics));
    setGraphicsSystem(graphics);
    ui->variables.registerAll();
    ui->update(0.1f);
    // The first update may already report the starting value, so the record is emptied before the
    // changes that count.
    graphics->calls.clear();

    gUserVarSystem->setVar("ui_constrainMouse", "1");
    ui->update(0.1f);
    ui->update(0.1f);
    // Writing the value it already has is not a change. Four updates therefore give two calls,
    // true for the 1 and false for the 0.
    gUserVarSystem->setVar("ui_constrainMouse", "1");
    ui->update(0.1f);
    gUserVarSystem->setVar("ui_constrainMouse", "0");
    ui->update(0.1f);
    EXPECT_EQ(graphics->calls, (std::vector<bool>{true, false}));
}

TEST_F(UISystemTest, TheCursorFollowsWhatTheMouseHoldsAndPointsAt)
{
    // Several interactions share a cursor, such as 10 and 23 with cursor 3. Numbers without a
    // cursor of their own, here 6 and 31, get the same cursor 1 as no interaction at all.
    const struct {
        int interaction;
        int kind;
    } byInteraction[] = {{0, 1}, {2, 2}, {10, 3}, {23, 3}, {12, 4}, {21, 4}, {5, 6}, {28, 6}, {30, 6}, {6, 1}, {31, 1}};
    for (const auto& c : byInteraction) {
        pointer.interaction = c.interaction;
        EXPECT_EQ(ui->chooseCursor(), c.kind) << c.interaction;
    }
    // A mode outranks the entity; a widget under the mouse outranks both
    // but the mode; what the mouse holds outranks everything.
    pointer.interaction = 2;
    // Interaction 2 alone would give cursor 2, so the 10 shows that the mode wins. The box read
    // below lies under the mouse and brings back the normal cursor, although the interaction is
    // still 2.
    pointer.throwMode = true;
    EXPECT_EQ(ui->chooseCursor(), 10);
    pointer.throwMode = false;
    readMenu("name M\nvisible 1\nWidget { internalName Box\n size 40 40\n canClick 1 }");
    EXPECT_EQ(ui->chooseCursor(), UICursor::Normal);
    HeldProbe held;
    ui->setHeldWidget(&held);
    EXPECT_EQ(ui->chooseCursor(), UICursor::None);
    ui->setHeldWidget(nullptr);

    // The talk cursor is centred on the pointer, the others hang from it.
    float left = 0.0f, top = 0.0f;
    // The corner lies 16 to the left of the pointer and 16 above it: 100 - 16 = 84 and 50 - 16 =
    // 34.
    UICursor::imageCorner(UICursor::Talk, 100.0f, 50.0f, left, top);
    EXPECT_EQ(left, 84.0f);
    EXPECT_EQ(top, 34.0f);
    UICursor::imageCorner(UICursor::Normal, 100.0f, 50.0f, left, top);
    EXPECT_EQ(left, 100.0f);
    EXPECT_EQ(top, 50.0f);
}

TEST_F(UISystemTest, HelpMenusShowOnlyWhileTheirOwnPassDrawsThem)
{
    writeMenuFile("HelpBottom", "name HelpBottom\naddShowCommand \"record bottom shown\"\n"
                                "addHideCommand \"record bottom hidden\"\nHelp { internalName Help }");
    writeMenuFile("Main", "name Main\n");
    // Only the bottom help menu has a file here, so the load finds that one and leaves the top
    // pass without a menu.
    ui->loadMenus(false);
    ASSERT_NE(ui->helpBottomMenu, nullptr);
    ran.clear();
    // One pass shows the menu, draws it and hides it again, and its show and hide commands run
    // each time. Outside the pass it is not visible and so does not appear in the drawing order.
    ui->drawHelpBottom(0.1f);
    EXPECT_EQ(ran, (std::vector<String>{"bottom shown", "bottom hidden"}));
    EXPECT_FALSE(ui->helpBottomMenu->isVisible());
    EXPECT_EQ(drawOrder(), "");
    // Without its menu the top pass does nothing.
    ui->drawHelpTop(0.1f);
}

TEST_F(UISystemTest, MenuLinesRunOnlyInterfaceCommandsAndNoSecret)
{
    int consoleRuns = 0;
    // This command is registered without the interface flag that the next one has, so a menu line
    // may not run it. It counts into a local variable by reference and must not be run after the
    // test has ended.
    gCommandSystem->registerCommand(
        "consoleOnly", [&consoleRuns](const CommandArgs&) { ++consoleRuns; }, "", "", "", false, 0);
    gCommandSystem->registerCommand(
        "pushMenu", [this](const CommandArgs& args) { ui->pushMenuByName(args[0]); }, "s", "menuName", "", true,
        CommandInterface);
    gUserVarSystem->setVar("Password", "hunter2");
    gUserVarSystem->findOrCreate("Password", String(), false)->setSecret(true);
    gUserVarSystem->setVar("ui_shown", "plain");

    UIMenu* m = readMenu("name M\nvisible 1\n"
                         "Widget { internalName Go\n size 40 40\n canClick 1\n addCommand consoleOnly\n"
                         " addCommand \"record ##ui_shown##\"\n addCommand \"record ##Password##\" }");
    engine.log().clear();
    ran.clear();
    // The click tries all three lines. The console command is refused with one log line, the
    // ordinary variable is replaced by its value, and the line naming the secret variable records
    // nothing, not even an empty text.
    m->findWidget("Go")->clickAtCenter(0, true);
    EXPECT_EQ(consoleRuns, 0);
    EXPECT_EQ(ran, std::vector<String>{"plain"});
    EXPECT_EQ(engine.log().countContaining("consoleOnly"), 1);

    // The story text pushes its menu through a menu line of its own.
    UIMenu* story = readMenu("name Story");
    ui->showStoryText("Text/Story.txt", "Story");
    EXPECT_EQ(ui->getStoryTextFile(), "Text/Story.txt");
    EXPECT_TRUE(story->onStack);
    // An empty file name pushes no menu, even though M exists, so the stack still holds Story
    // alone.
    ui->showStoryText("", "M");
    EXPECT_EQ(names(ui->stacks.getMenuStack()), "Story");
}

TEST_F(UISystemTest, ReturningToTheMainMenuClosesEverythingButSubMenus)
{
    menu("Main", "");
    menu("Help", "");
    UIMenu* game = menu("Game", "v");
    UIMenu* tab = menu("Tab", "vs");
    UIMenu* dialog = menu("Dialog", "");
    // Dialog stands for the stacked menus and Game for the ordinary visible ones: both have to
    // close, and the held widget is let go as well. Main and Help start hidden and are shown by
    // the return.
    ui->pushMenu(dialog);
    HeldProbe held;
    ui->setHeldWidget(&held);
    ui->returnToMainMenu();
    EXPECT_FALSE(game->isVisible());
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(tab->visible);
    EXPECT_TRUE(ui->stacks.getMenuStack().empty());
    EXPECT_EQ(ui->getHeldWidget(), nullptr);
    EXPECT_TRUE(ui->isMenuVisible("Main"));
    EXPECT_TRUE(ui->isMenuVisible("Help"));
    EXPECT_FALSE(ui->isMenuVisible("Nowhere"));
}

TEST_F(UISystemTest, SideStackMenusStackUpwardsAndFillColumnsToTheLeft)
{
    // Menus grow upwards from y 400. Bag0 is 150 high and lands at 250, and Bag2 at 250 - 5 - 150
    // = 95. Bag1 has no height and takes no place, not even a gap, otherwise Bag2 would be at 90.
    // Bag3 would need 95 - 5 - 150 = -60, so it starts a new column.
    ui->settings.sideStackStart = Vector2(600.0f, 400.0f);
    ui->settings.sideStackSpace = Vector2(10.0f, 5.0f);
    UIMenu* bags[4];
    const float heights[4] = {150.0f, 0.0f, 150.0f, 150.0f};
    for (int i = 0; i < 4; ++i) {
        bags[i] = menu(formatString("Bag%d", i), "");
        bags[i]->setSize(Vector2(100.0f + 20.0f * i, heights[i]));
        ui->addSideStackMenu(bags[i]);
    }
    EXPECT_EQ(bags[0]->getPosition(), Vector2(600.0f, 250.0f));
    EXPECT_EQ(bags[2]->getPosition(), Vector2(600.0f, 95.0f));
    // No room below 0: a new column left of the widest so far.
    EXPECT_EQ(bags[3]->getPosition(), Vector2(600.0f - 140.0f - 10.0f, 250.0f));
    // Removing a menu moves the others at once, without a separate layout call: Bag2 drops into
    // the place of Bag0.
    ui->removeSideStackMenu(bags[0]);
    EXPECT_EQ(bags[2]->getPosition(), Vector2(600.0f, 250.0f));
}

TEST_F(UISystemTest, BlinkAndDoubleClickGoByTheClock)
{
    Time t;
    // The clock is divided into periods, and the blink is on in the first, third and so on: 0.2
    // lies in the first half second, 0.7 in the second and 1.2 in the third. A period of zero,
    // below zero or NaN gives off.
    const struct {
        float seconds;
        float period;
        bool on;
    } cases[] = {{0.2f, 0.5f, true}, {0.7f, 0.5f, false}, {1.2f, 0.5f, true}, {3.0f, 0.0f, false},
                 {3.0f, -1.0f, false}, {3.0f, NAN, false}};
    for (const auto& c : cases) {
        t.setSeconds(c.seconds);
        EXPECT_EQ(UIInputRouting::isBlinkOn(c.period, t), c.on) << c.seconds << " " << c.period;
    }
    Time last, now;
    last.setSeconds(10.0f);
    // A gap of 0.4 seconds still counts as a double click and one of 0.5 no longer does.
    now.setSeconds(10.4f);
    EXPECT_TRUE(ui->isDoubleClick(now, last));
    now.setSeconds(10.5f);
    EXPECT_FALSE(ui->isDoubleClick(now, last));
}

} // namespace uisystemtest
