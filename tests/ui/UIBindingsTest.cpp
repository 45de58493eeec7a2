// The binding vocabularies and a widget's bindings to the game: names and
// numbers of the five tables and their rows, text-source lists, the user
// variable, the AutoClick, the parent link, covenant look-ups and colour.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "client/Client.h"
#include "client/Systems.h"
#include "client/covenants/CovenantClient.h"
#include "client/covenants/PlayerCovenantClient.h"
#include "client/game/GameClient.h"
#include "client/player/PlayerClient.h"
#include "rules/CharacterClass.h"
#include "rules/GameEnums.h"
#include "rules/StatNames.h"
#include "support/LogCapture.h"
#include "support/ScopedValue.h"
#include "ui/BindingKinds.h"
#include "ui/WidgetConditions.h"
#include "ui/TextSources.h"

namespace uibindingstest {

using uitest::UiTest;

// Remembers every click the widget is given at its centre.
class ClickRecorder : public UIWidget {
  public:
    // The base is not called, so a click has no effect beyond its entry. Press and release are
    // separate entries, kept in the order they came.
    void clickAtCenter(int button, bool pressed) override { clicks.emplace_back(button, pressed); }
    std::vector<std::pair<int, bool>> clicks;
};

// Needs the values to run from 0 to count - 1 without gaps. Names are matched ignoring case, so
// two names that differ only in case would fail here: both would map to one number.
template <class T> void expectEveryNameMapsBack(const EnumNames<T>& table)
{
    for (int i = 0; i < table.getCount(); ++i) {
        const String name = table.numToName(static_cast<T>(i));
        EXPECT_FALSE(name.empty()) << table.getTypeName() << " " << i;
        EXPECT_EQ(static_cast<int>(table.nameToNum(name, true)), i) << name;
    }
}

TEST_F(UiTest, TheFiveVocabulariesHaveTheirSizesDefaultsAndNames)
{
    struct Case {
        const char* type;
        int count;
        int typeCount;
        const char* typeName;
    };
    // The type names are kept as bare pointers until the loop below, which relies on getTypeName()
    // handing out a string that outlives this array.
    const Case cases[] = {
        {"UICondition", 231, getUIConditionNames().getCount(), getUIConditionNames().getTypeName().c_str()},
        {"UIEntity", 11, getUIEntityNames().getCount(), getUIEntityNames().getTypeName().c_str()},
        {"UITextSource", 190, getUITextSourceNames().getCount(),
         getUITextSourceNames().getTypeName().c_str()},
        {"UIColorSource", 3, getUIColorSourceNames().getCount(),
         getUIColorSourceNames().getTypeName().c_str()},
        {"UIMode", 2, getUIModeNames().getCount(), getUIModeNames().getTypeName().c_str()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.typeCount, c.count) << c.type;
        EXPECT_STREQ(c.typeName, c.type);
    }
    EXPECT_EQ(getUIConditionNames().numToName(UICondition::None), "None");
    // 230 is the last of the 231 conditions, and 189 below the last of the 190 text sources. A
    // name added or removed anywhere in the table shifts these, so the counts and the numbers have
    // to be changed together.
    EXPECT_EQ(getUIConditionNames().numToName(static_cast<UICondition>(230)), "WinGamePreventedLegend");
    EXPECT_EQ(getUIEntityNames().numToName(UIEntity::PlayerServer), "PlayerServer");
    EXPECT_EQ(getUITextSourceNames().numToName(static_cast<UITextSource>(189)), "GameBlurb");
    EXPECT_EQ(getUIModeNames().numToName(UIMode::IncreaseSkill), "IncreaseSkill");
    // Matched ignoring case, as menu files write them.
    EXPECT_EQ(static_cast<int>(getUIConditionNames().nameToNum("atwar")), 8);
    EXPECT_EQ(getUIEntityNames().nameToNum("enemycovenant"), UIEntity::EnemyCovenant);

    expectEveryNameMapsBack(getUIConditionNames());
    expectEveryNameMapsBack(getUIEntityNames());
    expectEveryNameMapsBack(getUITextSourceNames());
    expectEveryNameMapsBack(getUIColorSourceNames());
    expectEveryNameMapsBack(getUIModeNames());
}

TEST_F(UiTest, AnUnknownNameIsReportedAndGivesTheDefault)
{
    LogCapture log;
    // The default differs by table: an unknown condition becomes None, but an unknown entity
    // becomes PlayerServer, a real entity. The capture is set up before the look-ups, since it has
    // to see their messages.
    EXPECT_EQ(getUIConditionNames().nameToNum("NoSuchCondition"), UICondition::None);
    EXPECT_EQ(getUIEntityNames().nameToNum("NoSuchEntity"), UIEntity::PlayerServer);
    EXPECT_EQ(log.countContaining("Unknown UICondition name NoSuchCondition"), 1);
    EXPECT_EQ(log.countContaining("Unknown UIEntity name NoSuchEntity"), 1);
}

TEST_F(UiTest, EveryKindRowCarriesTheNumberItsTableNames)
{
    for (int i = 0; i < getTextSourceKindCount(); ++i) {
        const TextSourceKind& row = getTextSourceKind(i);
        // A row's position must equal its number, so a kind can be fetched with the enum value as
        // index. A new row therefore goes in the place its number gives, not simply at the end.
        EXPECT_EQ(row.number, i);
        EXPECT_EQ(getUITextSourceNames().numToName(static_cast<UITextSource>(row.number)), row.name);
    }
    for (int i = 0; i < getConditionKindCount(); ++i) {
        const ConditionKind& row = getConditionKind(i);
        EXPECT_EQ(row.number, i);
        EXPECT_EQ(getUIConditionNames().numToName(static_cast<UICondition>(row.number)), row.name);
    }
    // Entity and colour rows are looked up by the number they carry, and their position is not
    // compared with it, so this test leaves their order free.
    for (int i = 0; i < getEntityBindingKindCount(); ++i)
        EXPECT_EQ(getUIEntityNames().numToName(static_cast<UIEntity>(getEntityBindingKind(i).number)),
                  getEntityBindingKind(i).name);
    for (int i = 0; i < getColorSourceKindCount(); ++i)
        EXPECT_EQ(getUIColorSourceNames().numToName(static_cast<UIColorSource>(getColorSourceKind(i).number)),
                  getColorSourceKind(i).name);
    // Counts the sources that take a word as their parameter. A source changed to or from
    // TextSourceParam::Text alters how menu lines are split, and this total shows it.
    int withText = 0;
    for (int i = 0; i < getTextSourceKindCount(); ++i)
        withText += getTextSourceKind(i).param == TextSourceParam::Text ? 1 : 0;
    EXPECT_EQ(withText, 21);
    // With the row numbers checked above, equal counts mean that the rows cover the whole table,
    // with no name left without a row.
    EXPECT_EQ(getTextSourceKindCount(), getUITextSourceNames().getCount());
    EXPECT_EQ(getConditionKindCount(), getUIConditionNames().getCount());
}

TEST_F(UiTest, ATextSourceLineReadsEachSourceWithItsParameter)
{
    // What one source on the line should become. A number of -1 and an empty text stand for a
    // parameter that was not given.
    struct Expected {
        const char* source;
        int number;
        const char* text;
    };
    struct Case {
        const char* line;
        std::vector<Expected> entries;
    };
    // Whether the next word is a parameter depends on the source. Text takes one word, or several
    // in quotes; PlayerStat keeps its 5 as text, with the number left at -1; SkillName and
    // ShelfName take a signed number, so "+2" reads as 2. PlayerLevel takes nothing, and the word
    // after it would be a new source.
    const Case cases[] = {
        {"Text Hello PlayerName", {{"Text", -1, "Hello"}, {"PlayerName", -1, ""}}},
        {"PlayerStat 5", {{"PlayerStat", -1, "5"}}},
        {"SkillName 3 SkillName -1", {{"SkillName", 3, ""}, {"SkillName", -1, ""}}},
        {"ShelfName +2 PlayerLevel", {{"ShelfName", 2, ""}, {"PlayerLevel", -1, ""}}},
        {"Text \"two words\" SpecifiedUserVar Level7",
         {{"Text", -1, "two words"}, {"SpecifiedUserVar", -1, "Level7"}}},
        // A number needs its digit: a lone sign is the next source's name.
        {"SkillName - PlayerName", {{"SkillName", -1, ""}, {"None", -1, ""}, {"PlayerName", -1, ""}}},
    };
    for (const Case& c : cases) {
        // The lone sign in the last case is an unknown source name, which is reported to the log,
        // so a capture is in place while the line is read.
        LogCapture log;
        auto widget = readWidget(std::string("{\ntextSource ") + c.line + "\n}\n");
        const Array<TextSourceData>& got = widget->settings.textSources;
        // Stops the test on a different count, because the loop below uses the index for both
        // lists.
        ASSERT_EQ(got.size(), c.entries.size()) << c.line;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(getUITextSourceNames().numToName(got[i].source), c.entries[i].source) << c.line;
            EXPECT_EQ(got[i].intParam, c.entries[i].number) << c.line;
            EXPECT_EQ(got[i].stringParam, c.entries[i].text) << c.line;
        }
    }
}

TEST_F(UiTest, TextSourceLinesAppendAndAnUnknownSourceIsNone)
{
    LogCapture log;
    // The second textSource line adds to the first instead of replacing it, and Bogus still takes
    // up an entry. The highlight line fills a list of its own, so the main list holds two entries,
    // not three.
    auto widget = readWidget("{\ntextSource Text Level\ntextSource Bogus\nhighlightTextSource Text Tip\n}\n");
    ASSERT_EQ(widget->settings.textSources.size(), 2u);
    EXPECT_EQ(widget->settings.textSources[1].source, UITextSource::None);
    EXPECT_EQ(log.countContaining("Unknown UITextSource name Bogus"), 1);
    // The main source is the first entry of the list, so the None that follows it does not matter
    // here.
    EXPECT_EQ(widget->getMainTextSource(), UITextSource::Text);
    EXPECT_EQ(widget->getTextSourceString(), "Level");
    EXPECT_TRUE(widget->hasHighlightTextSource());
    EXPECT_EQ(widget->getHighlightSourceText(), "Tip");

    // With no sources at all the getters must cope with an empty list: they give None, false or an
    // empty string.
    UIWidget empty;
    EXPECT_EQ(empty.getMainTextSource(), UITextSource::None);
    EXPECT_FALSE(empty.hasHighlightTextSource());
    EXPECT_EQ(empty.getTextSourceString(), "");
    EXPECT_EQ(empty.getSourceText(), "");
}

TEST_F(UiTest, UserVariableSourcesShowNothingOfASecretVariable)
{
    gUserVarSystem->setVar("ui_testShown", "Nova");
    gUserVarSystem->setVar("ui_testPassword", "hunter2");
    gUserVarSystem->setSecret("ui_testPassword", true);
    struct Case {
        const char* block;
        const char* expected;
    };
    // The texts of the sources are joined without a separator: "Pilot" and "Nova" give
    // "PilotNova". A secret variable adds nothing but leaves the rest of the line alone, whether
    // it is reached through the widget's userVar or by name. An unknown variable, and UserVar on a
    // widget that names none, give an empty text too.
    const Case cases[] = {
        {"{\nuserVar ui_testShown\ntextSource Text Pilot UserVar\n}\n", "PilotNova"},
        {"{\nuserVar ui_testPassword\ntextSource Text Pilot UserVar\n}\n", "Pilot"},
        {"{\ntextSource SpecifiedUserVar ui_testShown\n}\n", "Nova"},
        {"{\ntextSource SpecifiedUserVar ui_testPassword\n}\n", ""},
        {"{\ntextSource SpecifiedUserVar ui_noSuchVariable\n}\n", ""},
        {"{\ntextSource UserVar\n}\n", ""},
    };
    for (const Case& c : cases) {
        auto widget = readWidget(c.block);
        EXPECT_EQ(widget->getSourceText(), c.expected) << c.block;
    }
}

TEST_F(UiTest, AUserVariablesInitialValueIsWrittenAtTheFirstShowOnly)
{
    // After the variable's name come its initial value, 5, and a 1 that marks it to be saved.
    UIMenu* menu = readMenu("name Options\nWidget {\ninternalName Choice\nuserVar ui_testChoice 5 1\n}\n");
    UIWidget* widget = ui->findWidget("Options::Choice");
    ASSERT_NE(widget, nullptr);
    // Reading the menu makes the variable but does not yet write the 5; that waits for the menu to
    // be shown.
    EXPECT_EQ(widget->getUserVarValue(), "");
    EXPECT_TRUE(gUserVarSystem->findOrCreate("ui_testChoice", String(), false)->getSave());

    menu->setVisible(true);
    EXPECT_EQ(gUserVarSystem->getStringVar("ui_testChoice"), "5");
    // Changes the value between two showings. If the second one wrote the initial value again, the
    // 7 would be lost and 5 would come back.
    widget->setUserVarValue("7");
    menu->setVisible(false);
    menu->setVisible(true);
    EXPECT_EQ(widget->getUserVarValue(), "7");

    // Without a userVar there is nowhere to store the value: the write is dropped and the read
    // gives an empty string.
    UIWidget unbound;
    unbound.setUserVarValue("9");
    EXPECT_EQ(unbound.getUserVarValue(), "");
}

TEST_F(UiTest, AutoClickClicksOnceItsTimeIsUpAndAtEveryUpdateWhileItsVariableHolds)
{
    gUserVarSystem->setVar("ui_testAuto", "1");
    // The block is parsed by hand here because it has to be read into a ClickRecorder, which keeps
    // the clicks.
    ClickRecorder widget;
    Tokenizer tokens;
    const std::string block = "{\nAutoClick ui_testAuto 2\n}\n";
    tokens.setBuffer(block.data(), static_cast<int>(block.size()), false);
    widget.parseBlock(tokens);
    // One automatic click is a press and then a release of button 0.
    const std::vector<std::pair<int, bool>> click = {{0, true}, {0, false}};

    widget.onShow(true);
    // The delay is 2 seconds. After 1.5 nothing happens; 1.5 + 0.5 reaches 2 exactly, which is
    // enough. Both steps are exact in binary, so no rounding blurs the limit.
    widget.update(1.5f);
    EXPECT_TRUE(widget.clicks.empty());
    widget.update(0.5f);
    EXPECT_EQ(widget.clicks, click);
    widget.clicks.clear();
    // The time is not started again after a click, so even a step of 0.1 clicks once more.
    widget.update(0.1f);
    EXPECT_EQ(widget.clicks, click);

    widget.clicks.clear();
    // Two ways to hold the click back once the time is up: the variable at 0 with the widget
    // shown, then the variable at 1 with the widget hidden. The list is not cleared in between, so
    // the one check covers both updates.
    gUserVarSystem->setVar("ui_testAuto", "0");
    widget.update(0.1f);
    gUserVarSystem->setVar("ui_testAuto", "1");
    widget.setShown(false);
    widget.update(0.1f);
    EXPECT_TRUE(widget.clicks.empty());

    // Showing the menu again gives the full delay again.
    widget.setShown(true);
    // Passing false restarts the delay just as true did at the first showing. Without the restart
    // the update of 1.5 would already click.
    widget.onShow(false);
    widget.update(1.5f);
    EXPECT_TRUE(widget.clicks.empty());
    widget.update(0.5f);
    EXPECT_EQ(widget.clicks, click);

    // With a delay of 0 the time is up at once, so it is the missing variable alone that prevents
    // the click.
    ClickRecorder missing;
    const std::string other = "{\nAutoClick ui_noSuchSwitch 0\n}\n";
    tokens.setBuffer(other.data(), static_cast<int>(other.size()), false);
    missing.parseBlock(tokens);
    missing.onShow(true);
    missing.update(1.0f);
    EXPECT_TRUE(missing.clicks.empty());
}

TEST_F(UiTest, AParentLinkedWidgetFollowsItsParentAndStaysPutWithoutOne)
{
    UIWidget parent;
    parent.settings.position = Vector2(10, 20);
    UIWidget child;
    child.settings.parentLinked = true;
    child.settings.parentLinkOffset = Vector2(5, 6);
    child.settings.parentWidget = &parent;
    // The position is the parent's plus the offset: 10 + 5 and 20 + 6 give (15, 26). It is worked
    // out afresh from the parent at the next update, giving (105, 206); adding the offset to the
    // child's own position would make it drift.
    child.update(0.0f);
    EXPECT_EQ(child.settings.position, Vector2(15, 26));
    parent.settings.position = Vector2(100, 200);
    child.update(0.0f);
    EXPECT_EQ(child.settings.position, Vector2(105, 206));

    // Linked but with no parent set: the offset is not applied, so (7, 8) stays.
    UIWidget orphan;
    orphan.settings.parentLinked = true;
    orphan.settings.parentLinkOffset = Vector2(5, 6);
    orphan.settings.position = Vector2(7, 8);
    orphan.update(0.0f);
    EXPECT_EQ(orphan.settings.position, Vector2(7, 8));
}

TEST_F(UiTest, ACovenantLookUpShowsAnExistingCovenantAndCreatesNone)
{
    GameClient game;
    // The second argument asks for the covenant to be created, so 0 to 3 exist. With false, as
    // used in the checks below, a missing one gives null.
    for (int i = 0; i < 4; ++i)
        game.getCovenant(i, true);
    struct Case {
        int index;
        bool found;
    };
    // 5 and -1 were not created. The widget still reports the index it was given, and only the
    // covenant comes back as null.
    for (const Case c : {Case{3, true}, Case{0, true}, Case{5, false}, Case{-1, false}}) {
        UIWidget widget;
        widget.settings.entityType = UIEntity::EnemyCovenant;
        widget.settings.entityIndex = c.index;
        EXPECT_EQ(widget.getCovenantIndex(), c.index);
        CovenantBase* covenant = widget.getCovenant(true);
        EXPECT_EQ(covenant, c.found ? static_cast<CovenantBase*>(game.getCovenant(c.index, false)) : nullptr);
        // A covenant is not an entity, so this is null even where the covenant was found.
        EXPECT_EQ(widget.getEntityClient(), nullptr);
    }
    // Asked after the loop, in which a widget looked up 5: that look-up must not have left a new
    // covenant behind.
    EXPECT_EQ(game.getCovenant(4, false), nullptr);
    EXPECT_EQ(game.getCovenant(5, false), nullptr);

    // The selected covenant, and no entity to go through for the others.
    UIWidget selected;
    selected.settings.entityType = UIEntity::SelectedCovenant;
    EXPECT_EQ(selected.getCovenant(true), nullptr);
    // A plain widget with no entity behind it must not fail: it has no covenant, and both level
    // figures are 0.
    UIWidget player;
    EXPECT_EQ(player.getCovenant(true), nullptr);
    EXPECT_EQ(player.getEntityLevel(), 0);
    EXPECT_EQ(player.getLevelDifference(), 0);
}

TEST_F(UiTest, ARankedCovenantIsShownOnlyWhenMetAndTheLastOnlyForAFullPlayerCovenant)
{
    Client client;
    // Declared after client, so it is destroyed first and gClient is put back before the client it
    // points to goes away.
    ScopedValue<Client*> installed(gClient, &client);
    client.playerCovenant = std::make_unique<PlayerCovenantClient>();
    // Covenant 0 is the player's own, which is why the treaties below are set on 1 to 3 and
    // towards 0.
    static_cast<PlayerCovenantClient*>(client.playerCovenant.get())->covenantIndex = 0;
    GameClient game;
    for (int i = 0; i < 4; ++i)
        game.getCovenant(i, true);
    game.covenantCount = 4;

    // One covenant met besides the player's own: the first of the ranking.
    struct Case {
        int met;
        bool shown;
    };
    // With four covenants, index 3 is the last. Covenant 2 is shown once met; covenant 3, though
    // met and ranked first, is held back because the player's covenant is not full.
    for (const Case c : {Case{2, true}, Case{3, false}}) {
        // Sets all three treaties on each round, so covenant 2, met in the first round, is unknown
        // again in the second. The order is then rebuilt, as it depends on who has been met.
        for (int i = 1; i < 4; ++i)
            game.getCovenant(i, false)->setTreaty(0, i == c.met ? CovenantTreatyPeace : CovenantTreatyUnknown,
                                                  Time(), true);
        game.updatePowerOrder();
        UIWidget widget;
        widget.settings.entityType = UIEntity::SortedCovenantByPower;
        widget.settings.entityIndex = 0;
        // The ranking itself still gives the index, even for the covenant that is held back; the
        // refusal comes in getCovenant().
        EXPECT_EQ(widget.getCovenantIndex(), c.met);
        EXPECT_EQ(widget.getCovenant(true), c.shown ? game.getCovenant(c.met, false) : nullptr) << c.met;
        // Only one other covenant has been met, so the second place of the ranking is empty.
        widget.settings.entityIndex = 1;
        EXPECT_EQ(widget.getCovenant(true), nullptr);
    }
    EXPECT_EQ(game.getCovenant(4, false), nullptr);
}

TEST_F(UiTest, AClassColourSourceTakesTheFirstColourWhilePowerRisesAndTheSecondOtherwise)
{
    Client client;
    ScopedValue<Client*> installed(gClient, &client);
    client.player = std::make_unique<PlayerClient>();
    auto* player = static_cast<PlayerClient*>(client.player.get());
    CharacterClass ship;
    ship.powerColor = Color(1, 0, 0);
    ship.decreasingPowerColor = Color(0, 0, 1);
    // Differs from both class colours, so it shows whether an update wrote the colour. It is put
    // back before each case, or the colour from the case before could pass for a new one.
    const Color grey(0.5f, 0.5f, 0.5f);

    UIWidget widget;
    widget.settings.entityType = UIEntity::PlayerClient;
    widget.settings.colorSource = UIColorSource::EntityClass;
    widget.settings.color = grey;
    widget.update(0.0f);
    EXPECT_EQ(widget.settings.color, grey) << "no class: the colour stays";

    player->characterClass = &ship;
    struct Case {
        int powerRising;
        Color expected;
    };
    // A power rising stat of 0 picks the decreasing colour, blue, and 1 picks the power colour,
    // red.
    for (const Case& c : {Case{0, ship.decreasingPowerColor}, Case{1, ship.powerColor}}) {
        player->stats.set(StatPowerRising, c.powerRising);
        widget.settings.color = grey;
        widget.update(0.0f);
        EXPECT_EQ(widget.settings.color, c.expected) << c.powerRising;
    }
    // The level is set in the stat and in the member alike. The widget's entity is the client's
    // own player, so the expected difference is 0.
    player->stats.set(StatLevel, 12);
    player->level = 12;
    EXPECT_EQ(widget.getEntityLevel(), 12);
    EXPECT_EQ(widget.getLevelDifference(), 0);
}

} // namespace uibindingstest
