// The interface's settings entry and its help: every key read by its type,
// the waypoint colours, the missing entries, the help topics and quick
// tips, the row of help-topic buttons and what offering a topic does, and
// where a tooltip comes from.
#include <gtest/gtest.h>

#include <cstring>

#include "assets/Database.h"
#include "core/Systems.h"
#include "core/TimerSystem.h"
#include "render/StandardResources.h"
#include "render/TextDrawing.h"
#include "render/TextMessages.h"
#include "ui/UIEnums.h"
#include "ui/widgets/UIButton.h"
#include "ui/widgets/WidgetSettings.h"

#include "../support/RecordingSoundHooks.h"
#include "../support/ScopedValue.h"
#include "app/client/AppRenderHooks.h"
#include "app/client/InterfaceHooks.h"
#include "client/Client.h"
#include "client/Systems.h"
#include "client/player/PlayerClient.h"
#include "UiTestSupport.h"

namespace uisettingstest {

using uitest::UiTest;

// The world map's state as a test sets it.
class MapHooks : public uitest::SettableUIHooks {
  public:
    // The getter reads the flag at every call, so a test can change worldMapShown between two
    // calls on the same UI and see the difference at once.
    bool isWorldMapShown() override { return worldMapShown; }
    bool worldMapShown = false;
};

// Each test writes its own database text, feeds it through parse and then calls loadSettings or
// loadHelpTopics itself. The two steps are kept apart because some tests look at widgets between
// them, when the entry exists but the settings have not been read.
class UISettingsTest : public UiTest {
  protected:
    void SetUp() override
    {
        // The base set-up has to come first, since the database is started on the engine that the
        // base class provides. The log is emptied last, so that a test can require it to be empty,
        // or to hold exactly one line, without counting what the start wrote.
        UiTest::SetUp();
        ASSERT_TRUE(engine.start(TestSystem::Database));
        engine.log().clear();
    }
    void parse(const char* text)
    {
        // The length leaves out the terminating zero. Since strlen stops at the first zero byte,
        // the text must not contain one of its own.
        gDatabase->parseText(reinterpret_cast<const unsigned char*>(text), static_cast<int>(std::strlen(text)));
        gDatabase->finishLoading();
    }
    // Three topics, the first leading to the second; three quick tips.
    void parseHelpTopics()
    {
        parse(R"(
HelpTopics
{
    Type                Info
    StartHelpTopic      First
    HelpTopic           First
    HelpTopic           Second
    HelpTopic           Third
    NextHelpTopicFirst  Second
    QuickTip            TipZero
    QuickTip            TipOne
    QuickTip            TipTwo
}
)");
        // Unlike parse, this helper also loads the lists, so topics 0 to 2 and the three tips are
        // ready when it returns.
        ui->loadHelpTopics();
    }
    void placeButtonRow()
    {
        // With three buttons the row is 3 * 40 = 120 wide and starts at 320 - 60 = 260. The
        // distance between neighbours is the offset of 40 and not the size of 32, which leaves a
        // gap of 8.
        ui->settings.helpTopicBasePosition = Vector2(320.0f, 400.0f);
        ui->settings.helpTopicButtonOffset = 40.0f;
        ui->settings.helpTopicButtonSize = 32.0f;
    }
    // A topic's menu is found by the topic's name with "Button" added, so "Second" gives
    // "SecondButton". The result is null until addHelpTopicButton has made that menu, which is why
    // the tests assert on it before they use it.
    UIMenu* buttonMenu(const char* topic) { return ui->findMenu(String(topic) + "Button"); }

    MapHooks mapHooks;
};

TEST_F(UISettingsTest, EveryKeyIsReadByItsTypeAndAMissingKeyLeavesItUnset)
{
    parse(R"(
UISystem
{
    Type                    Info
    CenterTextPosition      "12 34"
    HelpTopicButtonOffset   40
    MinBusyFrames           3
    ShowRankWidget          1
    ScrollbarUp             Textures/UI/Up.tga
    WorldMapKeyFontName     Small
    DefaultHoverColor       Yellow
    GameMenu                Hud
    GameMenu                Chat
    StartGameCommand        "nextQuickTip"
    HealthBarWidth          40
}
)");
    ui->loadSettings();
    const UISettings& s = ui->settings;
    EXPECT_EQ(s.centerTextPosition, Vector2(12.0f, 34.0f));
    EXPECT_EQ(s.helpTopicButtonOffset, 40.0f);
    EXPECT_EQ(s.minBusyFrames, 3);
    EXPECT_TRUE(s.showRankWidget);
    EXPECT_EQ(s.scrollbarUp, "Textures/UI/Up.tga");
    // A font is given by its bare name and gets its folder and extension while it is read, whereas
    // the texture path above is kept exactly as written.
    EXPECT_EQ(s.worldMapKeyFontName, "Fonts/Small.fnt");
    EXPECT_EQ(s.defaultHoverColor, getColorByName("Yellow"));
    EXPECT_EQ(ui->getDefaultHoverColor(), getColorByName("Yellow"));
    // A key that occurs several times fills its list in the order of the file. A list key that
    // occurs once, as StartGameCommand does, still gives a list, with one element.
    EXPECT_EQ(s.gameMenu, (Array<String>{"Hud", "Chat"}));
    EXPECT_EQ(s.startGameCommand, (Array<String>{"nextQuickTip"}));
    EXPECT_EQ(s.healthBarWidth, 40.0f);

    // Keys the entry does not name.
    EXPECT_EQ(s.eventsTextPosition, Vector2(0.0f, 0.0f));
    // Unset keys come out as zero, false or empty, and none of them is reported: the log has to
    // stay empty to the end of the test.
    EXPECT_EQ(s.loadingScreenScale, 0.0f);
    EXPECT_FALSE(s.eventTextOnTopOfUI);
    EXPECT_TRUE(s.scrollbarDown.empty());
    EXPECT_TRUE(s.wayPointColors.empty());
    EXPECT_TRUE(engine.log().empty());
}

TEST_F(UISettingsTest, WidgetsTakeTheReadSettingsAndReadTheEntryOnlyBeforeThem)
{
    parse(R"(
UISystem
{
    Type                    Info
    DefaultSelectedColor    Red
    SpaceBetweenTextLines   3
}
)");
    // Before the settings are read a widget looks at the entry itself.
    EXPECT_EQ(UIButton().settings.selectedColor, getColorByName("Red"));
    // loadSettings has not run yet, so this 3 can only come from the database entry itself.
    EXPECT_EQ(widgetsettings::getSpaceBetweenTextLines(), 3.0f);

    ui->loadSettings();
    // The entry still says Red and 3 while the loaded settings now say Cyan and 5, so the checks
    // below can tell which of the two a widget asks. A new button is built for the check, so that
    // its colour is taken after the change.
    ui->settings.defaultSelectedColor = getColorByName("Cyan");
    ui->settings.spaceBetweenTextLines = 5.0f;
    EXPECT_EQ(UIButton().settings.selectedColor, getColorByName("Cyan")) << "the read settings, not the entry";
    EXPECT_EQ(widgetsettings::getSpaceBetweenTextLines(), 5.0f);
}

TEST_F(UISettingsTest, WaypointColoursTakeTheirNamesAndAnUnknownNameOrNumberGivesItsStandIn)
{
    parse(R"(
UISystem
{
    Type            Info
    WayPointColor   Red
    WayPointColor   NoSuchColour
    WayPointColor   Cyan
}
)");
    ui->loadSettings();
    EXPECT_EQ(ui->getWayPointColorCount(), 3);
    // An unknown colour name keeps its place in the list: NoSuchColour gives PaletteNone at number
    // 1, and Cyan stays at 2 instead of moving up. Numbers outside the list, here 3 and -1, give
    // 0, which is a different answer from PaletteNone.
    const struct {
        int number;
        int color;
    } cases[] = {
        {0, colorTypeNameToNum("Red")}, {1, PaletteNone}, {2, colorTypeNameToNum("Cyan")}, {3, 0}, {-1, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ui->getWayPointColor(c.number), c.color) << c.number;
    EXPECT_EQ(PaletteNone, 146);
}

TEST_F(UISettingsTest, AMissingSettingsEntryIsSilentAndAMissingHelpTopicsEntryLogsItsLine)
{
    // The 9 gives the load something to overwrite. Without an entry the settings go back to zero,
    // so a value from an earlier load does not survive. The help lists below behave the other way
    // round and keep their content.
    ui->settings.minBusyFrames = 9;
    ui->loadSettings();
    EXPECT_EQ(ui->settings.minBusyFrames, 0);
    EXPECT_TRUE(engine.log().empty());

    ui->quickTips = {"kept"};
    ui->loadHelpTopics();
    EXPECT_EQ(engine.log().countContaining("HelpTopics database entry not found!"), 1);
    EXPECT_EQ(ui->quickTips, (Array<String>{"kept"})) << "the lists keep what they held";
}

TEST_F(UISettingsTest, TopicsAreFoundIgnoringCaseAndATopicWithoutItsNextKeyLeadsNowhere)
{
    parseHelpTopics();
    EXPECT_EQ(ui->getNumHelpTopics(), 3);
    EXPECT_EQ(ui->getStartHelpTopic(), "First");
    // Only First has a key of the form NextHelpTopic plus its name, so only it leads on. An
    // unknown or empty name gives -1, and that -1 is passed straight to getNextHelpTopic, which
    // must therefore accept it and answer with an empty string.
    const struct {
        const char* name;
        int topic;
        const char* next;
    } cases[] = {
        {"first", 0, "Second"}, {"SECOND", 1, ""}, {"Third", 2, ""}, {"Fourth", -1, ""}, {"", -1, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ui->findHelpTopic(c.name), c.topic) << c.name;
        // The name that marking the topic read hands on to the player's hints.
        EXPECT_EQ(ui->getNextHelpTopic(c.topic), c.next) << c.name;
    }
}

TEST_F(UISettingsTest, QuickTipsComeInTurnFromTheFirstAndAReloadKeepsThePlace)
{
    // Asking while the list is empty must not move the position on: after the topics are parsed,
    // the first tip handed out is still TipZero.
    EXPECT_EQ(ui->getNextQuickTip(), "") << "no tips yet";
    EXPECT_EQ(ui->getRandomQuickTip(), "");
    parseHelpTopics();
    const char* const expected[] = {"TipZero", "TipOne", "TipTwo", "TipZero"};
    for (const char* tip : expected)
        EXPECT_EQ(ui->getNextQuickTip(), tip);
    // Four tips were taken from a list of three, so the position has wrapped round to 1. The
    // reload fills the list again but leaves that position alone, hence TipOne and not TipZero.
    ui->loadHelpTopics();
    EXPECT_EQ(ui->getNextQuickTip(), "TipOne");
    // The pick is random, so the test can only require that it is one of the three tips.
    const String random = ui->getRandomQuickTip();
    EXPECT_TRUE(random == "TipZero" || random == "TipOne" || random == "TipTwo") << random;
}

TEST_F(UISettingsTest, VisibleButtonsStandInARowCentredOnTheBaseAndHiddenOnesTakeNoPlace)
{
    parseHelpTopics();
    placeButtonRow();
    for (int topic = 0; topic < 3; ++topic)
        ui->addHelpTopicButton(topic);
    // The positions follow from the base of 320 and the offset of 40: 320 - 60 = 260 for the first
    // button, then 300 and 340.
    const struct {
        const char* topic;
        float x;
    } row[] = {{"First", 260.0f}, {"Second", 300.0f}, {"Third", 340.0f}};
    for (const auto& c : row) {
        UIMenu* menu = buttonMenu(c.topic);
        ASSERT_NE(menu, nullptr) << c.topic;
        EXPECT_TRUE(menu->isVisible()) << c.topic;
        EXPECT_EQ(menu->getPosition(), Vector2(c.x, 400.0f)) << c.topic;
    }

    // Hiding a button is followed by an explicit layout call. Two visible buttons make a row 80
    // wide, which starts at 320 - 40 = 280 and puts the second one at 320. The hidden button keeps
    // its old 300, although that now lies between them.
    buttonMenu("Second")->setVisible(false, false);
    ui->layoutHelpTopicButtons();
    EXPECT_EQ(buttonMenu("First")->getPosition(), Vector2(280.0f, 400.0f));
    EXPECT_EQ(buttonMenu("Third")->getPosition(), Vector2(320.0f, 400.0f));
    EXPECT_EQ(buttonMenu("Second")->getPosition(), Vector2(300.0f, 400.0f)) << "a hidden button stays put";

    // Out of the list: nothing.
    ui->addHelpTopicButton(3);
    ui->addHelpTopicButton(-1);
    EXPECT_EQ(ui->stacks.getHelpTopicButtons().size(), 3u);
}

TEST_F(UISettingsTest, ANewTopicIsAnnouncedOnceAndAHiddenButtonReturnsQuietly)
{
    RecordingSoundHooks sounds;
    // The sound is loaded into the handle that the UI plays for a new topic, so the recorder can
    // report it by its file name.
    sounds.loadSound("Sounds/Interface/newHelpTopic.wav", ui->newHelpTopicSound);
    parseHelpTopics();
    placeButtonRow();
    TextMessages& messages = graphicsRenderer()->textMessages();
    // The time is taken before the button is added, so that the message's end can be checked as a
    // duration. The tolerance of 0.1 seconds allows for the clock running on in between.
    const double before = gTimerSystem ? gTimerSystem->getTime().totalSeconds() : 0.0;

    ui->addHelpTopicButton(1);
    ASSERT_EQ(sounds.plays.size(), 1u);
    EXPECT_EQ(sounds.plays[0].name, "Sounds/Interface/newHelpTopic.wav");
    EXPECT_EQ(sounds.plays[0].owner, 7) << "the local player's entity";
    EXPECT_EQ(sounds.plays[0].soundId, 0);
    EXPECT_FALSE(sounds.plays[0].looped);
    TextMessage* message = messages.findTextMessage(8);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text, "$$NewHelpTopic$$");
    EXPECT_EQ(message->orientation, static_cast<int>(TextCenter));
    float width = 0.0f, height = 0.0f;
    // The message stores the corner of its text, not the centre. Measuring the same text in the
    // default font and adding half its size gives the centre, which has to be at 320, 120 whatever
    // the font's measurements are.
    graphicsRenderer()->textDrawing().getTextSize(
        graphicsRenderer()->standardResources().get(StandardResources::Default), "$$NewHelpTopic$$", width, height);
    EXPECT_FLOAT_EQ(message->x + width / 2.0f, 320.0f);
    EXPECT_FLOAT_EQ(message->y + height / 2.0f, 120.0f);
    EXPECT_NEAR(message->showUntil.totalSeconds() - before, 5.0, 0.1);

    // The button: blinking, with the topic's title and what a click does.
    UIMenu* menu = buttonMenu("Second");
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->getWidgets().size(), 1u);
    const UIWidget& button = *menu->getWidgets()[0];
    EXPECT_EQ(button.settings.size, Vector2(32.0f, 32.0f));
    EXPECT_EQ(button.settings.textureName, "Textures/Icons/questAvailable.tga");
    EXPECT_EQ(button.settings.highlightText, "$$HelpTopic$$ - $$HelpTitleSecond$$\n^c008$$LeftClickToRead$$");
    EXPECT_TRUE(button.settings.canClick);
    EXPECT_EQ(button.settings.blinkCondition, UICondition::AlwaysTrue);
    // The order matters: the variable names the topic before the menu that shows it is pushed.
    EXPECT_EQ(button.settings.commands, (Array<String>{"setUserVar helpTopic Second", "pushMenu helpTopic"}));

    // The first announcement is removed here, so a message 8 found after the second call could
    // only come from that call.
    messages.clearTextMessages();
    menu->setVisible(false, false);
    ui->addHelpTopicButton(1);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(sounds.plays.size(), 1u) << "no second sound";
    EXPECT_EQ(messages.findTextMessage(8), nullptr) << "no second message";
    EXPECT_EQ(ui->stacks.getHelpTopicButtons().size(), 1u);
}

TEST_F(UISettingsTest, TheWorldMapAnswersTooltipsOnlyWhileNoHelpMenuCoversIt)
{
    // The hud's widget covers 0 to 50 in both directions and the guide's only 100 to 110. The
    // guide therefore never supplies the tooltip itself, and in the table below the help menu
    // matters only by being visible.
    readMenu("name Hud\nvisible 1\n"
             "Widget { internalName Tip\n size 50 50\n highlightText \"From the hud\" }");
    UIMenu* help = readMenu("name HelpSystem\n"
                            "Widget { internalName Guide\n position 100 100\n size 10 10 }");
    const struct {
        bool mapShown;
        bool helpShown;
        const char* text;
    } cases[] = {
        {false, false, "From the hud"},
        {true, false, ""},
        {true, true, "From the hud"},
    };
    for (const auto& c : cases) {
        mapHooks.worldMapShown = c.mapShown;
        help->setVisible(c.helpShown, true);
        // Both texts start out filled, so the case that expects an empty string also proves that
        // the call clears what it was given.
        String text = "stale", second = "stale";
        Vector2 position, size;
        float alpha = 0.0f, wrap = 0.0f;
        ui->getToolTip(text, second, position, size, alpha, wrap);
        EXPECT_EQ(text, c.text) << c.mapShown << c.helpShown;
    }
    // The state of the last case still holds here, with the map and the help menu both shown. The
    // hud's tooltip has text but no image.
    ResourceHandle first, secondImage;
    ui->getToolTipImages(first, secondImage);
    EXPECT_TRUE(first.isEmpty());
    EXPECT_FALSE(ui->isShowingItems());
}

TEST_F(UISettingsTest, TheClientAndTheRendererTakeTheirSizesPlacesAndWaypointColoursFromTheEntry)
{
    parse(R"(
UISystem
{
    Type                        Info
    CenterTextPosition          "300 200"
    EventsTextPosition          "10 380"
    HealthBarWidth              40
    HealthBarHeight             4
    HealthBarSpacing            1
    SelectedTargetTextureSize   48
    MinBusyFrames               2
    LoadingScreenScale          5
    WayPointColor               Red
    WayPointColor               Cyan
}
)");
    ui->loadSettings();
    InterfaceClientHooks clientHooks;
    EXPECT_EQ(clientHooks.getHealthBarWidth(), 40.0f);
    EXPECT_EQ(clientHooks.getHealthBarHeight(), 4.0f);
    EXPECT_EQ(clientHooks.getHealthBarSpacing(), 1.0f);
    EXPECT_EQ(clientHooks.getSelectedTargetSize(), 48.0f);
    int x = 0, y = 0;
    clientHooks.getCenterTextPosition(x, y);
    EXPECT_EQ(x, 300);
    EXPECT_EQ(y, 200);
    AppRenderHooks renderHooks;
    EXPECT_EQ(renderHooks.getMinBusyFrames(), 2);
    EXPECT_EQ(renderHooks.getLoadingScreenScale(), 5.0f);
    EXPECT_EQ(renderHooks.getEventsTextPosition(), Vector2(10.0f, 380.0f));

    // One level holds a waypoint per colour; each takes one of the entry's.
    Client client;
    // gClient points at the local client only within this test. The scoped value is declared after
    // the client and so is destroyed before it, which keeps the global from pointing at a dead
    // object.
    ScopedValue<Client*> current(gClient, &client);
    client.setHooks(&clientHooks);
    PlayerClient player;
    const Position home(2, Vector2(10.0f, 10.0f));
    ASSERT_TRUE(player.addWaypoint(home, "Home", -1));
    ASSERT_TRUE(player.addWaypoint(Position(2, Vector2(50.0f, 10.0f)), "Mine", -1));
    // The entry names two colours and both are taken by waypoints on level 2, so a third one on
    // that level is refused.
    EXPECT_FALSE(player.addWaypoint(Position(2, Vector2(90.0f, 10.0f)), "Third", -1));
    std::vector<int> colours;
    // Used slots are recognised by their level, which is 2 for both waypoints placed above. Both
    // lists are then sorted, because the test does not fix which waypoint gets which colour, only
    // that each colour is used once.
    for (int i = 0; i < 64; ++i)
        if (player.getWaypointPosition(i).level == 2)
            colours.push_back(clientHooks.getWaypointColor(player.getWaypointColor(i)));
    std::sort(colours.begin(), colours.end());
    std::vector<int> expected = {colorTypeNameToNum("Red"), colorTypeNameToNum("Cyan")};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(colours, expected);
}

} // namespace uisettingstest
