// The interface's start-up, variables and commands, run as menu lines.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "assets/Database.h"
#include "client/Client.h"
#include "client/Systems.h"
#include "client/covenants/PlayerCovenantClient.h"
#include "client/player/PlayerClient.h"
#include "platform/InputSystem.h"
#include "platform/Systems.h"
#include "rules/CharacterClass.h"
#include "support/LogCapture.h"
#include "support/ScopedValue.h"
#include "ui/UICommands.h"

namespace uicommandstest {

// Remembers the lines and clicks it is handed.
class RecordingWidget : public UIWidget {
  public:
    // Keeps each line exactly as it arrives, so the tests can see that widgetCommand strips the
    // widget's address but leaves its own name in front.
    void runCommand(const String& line) override { lines.push_back(line); }
    // Stores the button number and whether it went down, in the order of the calls, so a press can
    // be told from its release.
    void clickAtCenter(int button, bool pressed) override { clicks.emplace_back(button, pressed); }
    std::vector<String> lines;
    std::vector<std::pair<int, bool>> clicks;
};

// The base fixture supplies ui, readMenu() and the list ran, which collects what the menus' record
// commands report.
class UICommandsTest : public uitest::UiTest {
  protected:
    void SetUp() override
    {
        // The base set-up goes first, because the registration after it needs the command system
        // to be running.
        UiTest::SetUp();
        // init() is not called in this fixture, so the commands have to be registered by hand.
        registerUICommands();
    }

    // A menu line, as a widget's command list runs it.
    void run(const String& line) { ui->executeCommand(line); }

    // Reads a menu whose hide sequence records the word hidden and the menu's name. The list ran
    // then shows which menu was hidden and how often. The extra text is appended as further lines
    // of the menu.
    UIMenu* menu(const std::string& name, const std::string& extra = "")
    {
        return readMenu("name " + name + "\naddHideCommand \"record hidden " + name + "\"\n" + extra);
    }

    // The internal name is the part a command line gives after the two colons, as in Panel::List.
    // The widget is handed to the menu, and the pointer returned is for looking at it; no test
    // deletes it.
    RecordingWidget* addRecorder(UIMenu* owner, const String& name)
    {
        auto* widget = new RecordingWidget;
        widget->settings.internalName = name;
        owner->addWidget(widget);
        return widget;
    }
};

// The first test walks this table, so a name listed here is checked for its flags, its visibility
// in the console and its refusal of server lines.
const char* const commandNames[] = {
    "showMenu",
    "hideMenu",
    "pushMenu",
    "popMenu",
    "toggleMenu",
    "pushPopMenu",
    "refreshWidget",
    "selectWidget",
    "setCovenantDir",
    "widgetCommand",
    "sendCommandToMenu",
    "reloadMenus",
    "setUIMode",
    "showHistory",
    "toggleWorldHistory",
    "showCharHistory",
    "showRescueText",
    "sellHighlightedItem",
    "clearSlot",
    "setFocus",
    "moveWidgetY",
    "calculateUserVar",
    "addHelpTopic",
    "readHelpTopic",
    "hideHelpTopicButton",
    "readAllHelpTopics",
    "resetAllHelpTopics",
    "repositionHelpTopics",
    "uiBusy",
    "conditionalShowWidget",
    "clickRandomWidget",
    "showHelp",
};

TEST_F(UICommandsTest, EveryCommandIsForMenusAndNoneMayComeFromAServer)
{
    // The fixed count catches a name dropped from the table by mistake. A new command needs a new
    // row and a new number here.
    ASSERT_EQ(sizeof commandNames / sizeof commandNames[0], 32u);
    LogCapture log;
    for (const char* name : commandNames) {
        const CommandInfo* info = gCommandSystem->findCommand(name);
        // This one is an assertion rather than an expectation, because the pointer is dereferenced
        // in the lines that follow.
        ASSERT_NE(info, nullptr) << name;
        // CommandInterface is the flag that lets a menu line run the command; CommandFromServer
        // must be absent, and the call at the end of the loop checks the same rule by really
        // sending a line with the server as its origin.
        EXPECT_TRUE(info->flags & CommandInterface) << name;
        EXPECT_FALSE(info->flags & CommandFromServer) << name;
        // The console may list only the three a player types.
        const String shown(name);
        const bool typed =
            shown == "reloadMenus" || shown == "readAllHelpTopics" || shown == "resetAllHelpTopics";
        // The hidden flag must be the exact opposite of typed: a command missing from the console
        // list is hidden, and one of the three listed names is not.
        EXPECT_EQ(info->hidden, !typed) << name;
        EXPECT_FALSE(gCommandSystem->execute(shown + " Anything::Widget 1 2 x", true, CommandOrigin::Server))
            << name;
    }
    // A menu line runs them: the refused server line changed nothing.
    UIMenu* options = menu("Options");
    run("showMenu Options");
    EXPECT_TRUE(options->visible);
}

TEST_F(UICommandsTest, ThePopAndHideCommandsWorkTheStack)
{
    UIMenu* first = menu("First");
    UIMenu* second = menu("Second");
    // Popping with nothing on the stack must be harmless, so this runs before the first push.
    run("popMenu");
    EXPECT_TRUE(ui->stacks.getMenuStack().empty());

    run("pushMenu First");
    run("pushMenu Second");
    // Without a name the top menu goes: First and Second are stacked, Second leaves and First
    // remains.
    run("popMenu");
    EXPECT_EQ(ui->stacks.getMenuStack(), Array<UIMenu*>{first});
    run("pushMenu Second");
    // With a name the menu is taken from wherever it lies. The stack is First, Second; First is
    // removed from underneath and Second stays.
    run("popMenu First");
    EXPECT_EQ(ui->stacks.getMenuStack(), Array<UIMenu*>{second});

    // Hiding a stacked menu pops it, its hide sequence running once.
    ran.clear();
    run("hideMenu Second");
    EXPECT_TRUE(ui->stacks.getMenuStack().empty());
    // The pops above ran hide sequences too, which is why ran was emptied first. A sequence that
    // ran twice would leave two entries here.
    EXPECT_EQ(ran, std::vector<String>{"hidden Second"});

    // Showing a stacked menu sets its flag and leaves the stack alone.
    run("pushMenu First");
    run("showMenu First");
    EXPECT_TRUE(first->visible);
    EXPECT_EQ(ui->stacks.getMenuStack(), Array<UIMenu*>{first});

    // The same command pushes a menu that is off the stack and pops one that is on it, so two
    // calls bring Second back to where it was.
    run("pushPopMenu Second");
    EXPECT_TRUE(second->isVisible());
    run("pushPopMenu Second");
    EXPECT_FALSE(second->onStack);
    // toggleMenu is checked through the visible flag, whereas pushPopMenu above was checked
    // through the stack.
    run("toggleMenu Second");
    EXPECT_TRUE(second->visible);
    run("toggleMenu Second");
    EXPECT_FALSE(second->visible);
    // A menu that does not exist changes nothing.
    run("pushMenu Nowhere");
    run("hideMenu Nowhere");
    // First is still stacked from the push further up, so this also shows that the toggles of
    // Second did not disturb it.
    EXPECT_EQ(ui->stacks.getMenuStack(), Array<UIMenu*>{first});
}

TEST_F(UICommandsTest, WidgetAndMenuCommandsPassTheirWords)
{
    UIMenu* panel = menu("Panel");
    RecordingWidget* list = addRecorder(panel, "List");
    run("widgetCommand Panel::List select 3");
    // The address Panel::List is used to find the widget and is not passed on; the remaining words
    // follow the command's name.
    EXPECT_EQ(list->lines, std::vector<String>{"widgetCommand select 3"});

    // The menu is shown first, so that the hide sent to it in the next line has something to
    // change.
    run("showMenu Panel");
    run("sendCommandToMenu Panel menuCommand hide");
    EXPECT_FALSE(panel->visible);

    run("selectWidget Panel::List 1");
    EXPECT_TRUE(list->selected);
    // A word that is not a number counts as not selected. The widget was selected just before, so
    // the false below proves that the line had an effect.
    run("selectWidget Panel::List zero");
    EXPECT_FALSE(list->selected);

    run("setFocus Panel::List");
    EXPECT_TRUE(ui->hasKeyboardFocus(list));

    LogCapture log;
    run("widgetCommand Panel::Missing select");
    // The message names the widget without its menu, and it must appear once, not once per lookup
    // step.
    EXPECT_EQ(log.countContaining("Could not find widget Missing"), 1);
}

TEST_F(UICommandsTest, ConditionalShowWidgetShowsTheWidgetInsideItsRange)
{
    UIMenu* panel = menu("Panel");
    RecordingWidget* widget = addRecorder(panel, "Badge");
    // The range 1 to 3 includes both of its ends: 1 and 3 show the widget, 0 and 4 do not. The
    // values rise in order, so the last row also checks that a widget already shown is hidden
    // again.
    const struct {
        int value;
        bool shown;
    } cases[] = {{0, false}, {1, true}, {2, true}, {3, true}, {4, false}};
    for (const auto& c : cases) {
        gUserVarSystem->setIntVar("ui_testCount", c.value);
        run("conditionalShowWidget Panel::Badge ui_testCount 1 3");
        EXPECT_EQ(widget->shown, c.shown) << c.value;
    }
}

TEST_F(UICommandsTest, TheCharacterLevelPlacesWidgetsAndRaisesVariables)
{
    UIMenu* panel = menu("Panel");
    RecordingWidget* marker = addRecorder(panel, "Marker");
    marker->settings.position = Vector2(30, 0);

    gUserVarSystem->setIntVar("ParsedCharacterLevel", 50);
    // Level 50 lies halfway between the two heights, 100 and 300, and gives 200. The x of 30 has
    // to survive, because the command moves the widget vertically.
    run("moveWidgetY Panel::Marker 100 300 ParsedCharacterLevel");
    EXPECT_EQ(marker->settings.position, Vector2(30, 200));
    // Any other word in the place of the variable gives the first height, 100, even though the
    // marker stood at 200.
    run("moveWidgetY Panel::Marker 100 300 SomethingElse");
    EXPECT_EQ(marker->settings.position, Vector2(30, 100));

    struct Case {
        int level;
        const char* method;
        int before;
        int after;
    };
    // The level counts one less, so 15 gives 14. ParsedCharacterLevel raises the variable but does
    // not lower it: 3 becomes 14, while 20 stays. The NewMin form also lowers, 20 to 14, and a
    // level of -3 ends at 0 instead of -4. An unknown method leaves the 3 alone.
    const Case cases[] = {
        {15, "ParsedCharacterLevel", 3, 14},
        {15, "ParsedCharacterLevel", 20, 20},
        {15, "parsedcharacterlevel", 14, 14},
        {15, "ParsedCharacterLevelNewMin", 20, 14},
        {15, "ParsedCharacterLevelModified", 0, 14},
        {-3, "ParsedCharacterLevelNewMin", 8, 0},
        {15, "SomethingElse", 3, 3},
    };
    for (const Case& c : cases) {
        gUserVarSystem->setIntVar("ParsedCharacterLevel", c.level);
        // The variable is set anew for each row, because the result may depend on the value it had
        // before.
        gUserVarSystem->setIntVar("ui_testMinLevel", c.before);
        run(String("calculateUserVar ui_testMinLevel ") + c.method);
        EXPECT_EQ(gUserVarSystem->getIntVar("ui_testMinLevel"), c.after) << c.level << " " << c.method;
    }
}

TEST_F(UICommandsTest, ClickRandomWidgetPressesAndReleasesTheChosenWidget)
{
    UIMenu* panel = menu("Panel");
    RecordingWidget* only = addRecorder(panel, "Only");
    // One click is a press followed by a release of button 0, in that order.
    const std::vector<std::pair<int, bool>> click = {{0, true}, {0, false}};
    // The letters ask for two names: one widget named twice, and an empty
    // optional name, which is no choice.
    for (int i = 0; i < 5; ++i) {
        only->clicks.clear();
        // The choice is random, so a single run could miss the empty name by luck; it is repeated
        // five times.
        run("clickRandomWidget Panel::Only Panel::Only \"\"");
        EXPECT_EQ(only->clicks, click);
    }
    RecordingWidget* other = addRecorder(panel, "Other");
    only->clicks.clear();
    for (int i = 0; i < 20; ++i)
        run("clickRandomWidget Panel::Only Panel::Other");
    // Twenty runs with two events each make 40, however they are shared out. With an even choice,
    // the chance that all twenty fall on one widget is about two in a million, so the two checks
    // below hardly ever fail by accident.
    EXPECT_EQ(only->clicks.size() + other->clicks.size(), 40u);
    EXPECT_FALSE(only->clicks.empty());
    EXPECT_FALSE(other->clicks.empty());
}

TEST_F(UICommandsTest, SetUIModeTakesAModeNameAndFallsBackToNormal)
{
    // The name is written in lower case and still finds IncreaseSkill, so case does not matter
    // here.
    run("setUIMode increaseskill");
    EXPECT_EQ(ui->uiMode, UIMode::IncreaseSkill);
    LogCapture log;
    run("setUIMode Sideways");
    // The mode was IncreaseSkill until now, so Normal is a real fallback and not just the value
    // left from before.
    EXPECT_EQ(ui->uiMode, UIMode::Normal);
    EXPECT_EQ(log.countContaining("Unknown UIMode name Sideways"), 1);
}

TEST_F(UICommandsTest, TheCovenantFolderStaysInsideTheCharacterFolder)
{
    // The name becomes a folder name, so dots and both kinds of slash are dropped from it:
    // ../../etc leaves etc, and a/b\c leaves abc. A name with nothing left gives the bare chars/
    // folder.
    const struct {
        const char* name;
        const char* folder;
    } cases[] = {
        {"Starwind", "chars/Starwind"},
        {"../../etc", "chars/etc"},
        {"a/b\\c", "chars/abc"},
        {"..", "chars/"},
        {"", "chars/"},
    };
    for (const auto& c : cases) {
        gUserVarSystem->setVar("CovenantName", c.name);
        // The command takes no words; it reads the variable CovenantName and writes its result to
        // CovenantDir.
        run("setCovenantDir");
        EXPECT_EQ(gUserVarSystem->getStringVar("CovenantDir"), c.folder) << c.name;
    }
}

// Remembers where the pointer was moved to.
class PointerInput : public InputSystem {
  public:
    void setCursorPosition(int x, int y) override { moves.emplace_back(x, y); }
    std::vector<std::pair<int, int>> moves;
};

TEST_F(UICommandsTest, ShowingHelpOpensTheHelpMenuAndPointsAtTheWidgetsCentre)
{
    auto* input = new PointerInput;
    // Installing it as the input system sends the pointer moves of showHelp to this object.
    // destroyInputSystem() at the end of the test takes it away again.
    setInputSystem(input);
    UIMenu* help = readMenu("name HelpSystem\n"
                            "Widget { internalName Ships\n position 100 200\n size 40 20 }");
    // The widget's centre is (120, 210) in interface units. At 1280 by 960 both double. At 1280 by
    // 720 the height scales by 1.5, giving 315; across, 120 doubles to 240, or, when centred,
    // becomes 160 + 120 * 1.5 = 340, because the 960-pixel area starts at column 160.
    const struct {
        int width;
        int height;
        bool centred;
        std::pair<int, int> pixel;
    } cases[] = {
        {640, 480, false, {120, 210}},
        {1280, 960, false, {240, 420}},
        // 16:9 with the interface centred: the centre moves towards the
        // middle by the squeeze of the 4:3 area.
        {1280, 720, true, {340, 315}},
        {1280, 720, false, {240, 315}},
    };
    for (const auto& c : cases) {
        // A failure prints the window size as one number: 1280 by 720 gives 12800720.
        SCOPED_TRACE(c.width * 10000 + c.height);
        setScreen(c.width, c.height);
        gUserVarSystem->setVar("ui_centerWidescreenUI", c.centred ? "1" : "0");
        // The menu stays open after showHelp, so it is closed again to let each case prove that
        // the command opens it.
        ui->popMenu(help);
        ASSERT_FALSE(help->isVisible());
        input->moves.clear();
        run("showHelp Ships");
        EXPECT_TRUE(help->isVisible());
        ASSERT_EQ(input->moves.size(), 1u);
        EXPECT_EQ(input->moves[0], c.pixel);
    }

    // A widget the help menu lacks: its line, and nothing moves or opens.
    ui->popMenu(help);
    input->moves.clear();
    // The log is emptied here so that the count below covers this one command.
    engine.log().clear();
    run("showHelp Nowhere");
    EXPECT_EQ(engine.log().countContaining("Could not find widget Nowhere"), 1);
    EXPECT_FALSE(help->isVisible());
    EXPECT_TRUE(input->moves.empty());
    destroyInputSystem();
}

TEST_F(UICommandsTest, TheMouseWheelListOffersZoomAndSkillScrolling)
{
    std::vector<Info> actions;
    gCommandSystem->getInfoList("getMouseWheelActions", actions);
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions[0].text, "$$MouseWheelActionZoom$$");
    EXPECT_EQ(actions[0].value, "0");
    EXPECT_EQ(actions[1].text, "$$MouseWheelActionScrollSkills$$");
    // The value is not the position in the list: the second entry stands for 2, not 1.
    EXPECT_EQ(actions[1].value, "2");
}

TEST_F(UICommandsTest, TheCharacterHistoryShowsTheClassStoryInItsMenu)
{
    UIMenu* story = menu("StoryCharacter");
    // No client with a player is installed yet, so there is no class to tell of, and neither the
    // text file nor the stack may change.
    run("showCharHistory");
    EXPECT_EQ(ui->storyTextFile, "");
    EXPECT_TRUE(ui->stacks.getMenuStack().empty());

    Client client;
    ScopedValue<Client*> installed(gClient, &client);
    client.player = std::make_unique<PlayerClient>();
    DatabaseEntry entry(nullptr, "ClassPilot");
    // The story's file name comes from this key of the class's database entry and should arrive in
    // storyTextFile unchanged.
    entry.setKey("TextFile", "Stories/Pilot");
    CharacterClass pilot;
    pilot.setDatabaseEntry(&entry);
    static_cast<PlayerClient*>(client.player.get())->characterClass = &pilot;
    run("showCharHistory");
    EXPECT_EQ(ui->storyTextFile, "Stories/Pilot");
    EXPECT_EQ(ui->stacks.getMenuStack(), Array<UIMenu*>{story});
    // The class is a local declared after the client and is destroyed before it, so the pointer is
    // cleared while both still exist.
    static_cast<PlayerClient*>(client.player.get())->characterClass = nullptr;
}

// A fixture without registered commands or bound variables, so each test performs the start-up
// step it is about.
class UISystemStartTest : public uitest::UiTest {};

TEST_F(UISystemStartTest, StartUpBindsTheVariablesAndOpensTheMainMenu)
{
    writeMenuFile("Main", "name Main\n");
    writeMenuFile("Help", "name Help\n");
    writeMenuFile("Shown", "name Shown\nvisible 1\n");
    // Before start-up the getters answer with zero and false, since no variable is bound yet.
    EXPECT_EQ(ui->variables.getMaxTextEventsShown(), 0);
    EXPECT_FALSE(ui->variables.getInGameHealthBars());

    gUserVarSystem->setVar("ui_playerHealthBar", "1");
    ui->init();
    EXPECT_TRUE(ui->initialised);
    EXPECT_TRUE(ui->findMenu("Main")->visible);
    EXPECT_TRUE(ui->findMenu("Help")->visible);
    // The file asks for visible 1, but after start-up just the main and help menus are open.
    EXPECT_FALSE(ui->findMenu("Shown")->visible);
    EXPECT_EQ(ui->variables.getMaxTextEventsShown(), 10);
    EXPECT_FLOAT_EQ(ui->variables.getEventTextAlpha(), 1.0f);
    EXPECT_TRUE(ui->variables.getInGameHealthBars());
    EXPECT_TRUE(ui->variables.getShowDamageNumbers());
    // A value set before start-up is kept.
    EXPECT_TRUE(ui->variables.getPlayerHealthBar());
    // Automatic attacks need the game rules' switch as well.
    EXPECT_FALSE(ui->variables.getAutoAttack());
    EXPECT_NE(gCommandSystem->findCommand("showHelp"), nullptr);
}

TEST_F(UISystemStartTest, DamageAndExperienceNumbersHideDuringARaidWhenAsked)
{
    // Binding the variables alone is enough here, so the test needs no menu files and does not
    // call init().
    ui->variables.registerAll();
    Client client;
    ScopedValue<Client*> installed(gClient, &client);
    client.playerCovenant = std::make_unique<PlayerCovenantClient>();
    auto* covenant = static_cast<PlayerCovenantClient*>(client.playerCovenant.get());
    struct Case {
        bool hideDuringRaids;
        bool raided;
        bool raiding;
        bool shown;
    };
    // The numbers disappear when the option is set and the covenant is raided or raiding; either
    // one suffices. Without the option a raid on both sides changes nothing, and the relation
    // numbers stay in every row.
    const Case cases[] = {
        {false, true, true, true},
        {true, false, false, true},
        {true, true, false, false},
        {true, false, true, false},
    };
    for (const Case& c : cases) {
        gUserVarSystem->setIntVar("ui_hideNumbersDuringRaids", c.hideDuringRaids ? 1 : 0);
        covenant->raided = c.raided;
        covenant->raiding = c.raiding;
        EXPECT_EQ(ui->variables.getShowDamageNumbers(), c.shown);
        EXPECT_EQ(ui->variables.getShowXpNumbers(), c.shown);
        EXPECT_TRUE(ui->variables.getShowRelationNumbers());
    }
}

} // namespace uicommandstest
