// The skill screens' slots and the hot bar over the local player of the
// shipped pilot class: what a skill slot draws (the level window, the cost
// and its colour, a basic skill's missing numbers), its presses (the
// IncreaseSkill mode sends the raise and never drags), the decrease and
// increase buttons, and the use slots: a drag from a skill slot and on to
// another use slot, the stored records, the sound, the tool-tips, clearing
// and the hot key's use.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../support/PackOverlay.h"
#include "../support/RecordingSoundHooks.h"
#include "../support/ScopedValue.h"
#include "UiTestSupport.h"
#include "client/Client.h"
#include "client/ClientHooks.h"
#include "client/Systems.h"
#include "client/game/GameClient.h"
#include "client/items/InventoryClient.h"
#include "client/items/ItemClient.h"
#include "assets/Database.h"
#include "assets/Systems.h"
#include "client/player/PlayerClient.h"
#include "client/skills/SkillClient.h"
#include "rules/GameRules.h"
#include "rules/SkillDefinition.h"
#include "rules/StatNames.h"
#include "rules/Systems.h"
#include "platform/InputSystem.h"
#include "platform/Systems.h"
#include "platform/null/NullInputSystem.h"
#include "core/Systems.h"
#include "core/VirtualKeys.h"
#include "ui/TextSources.h"
#include "ui/UIMenu.h"
#include "ui/widgets/UIItemSlot.h"
#include "ui/widgets/UISkillSlot.h"
#include "ui/widgets/UISkillSlotButtons.h"
#include "ui/widgets/UIUseSlot.h"

namespace skillslotstest {

// The lines the player sends, the hints it offers; no entity under the mouse.
class RecordingPlayer : public PlayerClient {
  public:
    // Lines stop here and reach no server, so a press changes no level or points by an answer;
    // tests set the stats themselves and read the lines from sent.
    void sendServerCommand(const String& line) override { sent.push_back(line); }
    void showHint(const String& name, bool) override { hints.push_back(name); }
    void getMousePoint(int& x, int& y) const override { x = y = 0; }
    EntityClient* pickEntityAt(int, int, const EntityClient*) override { return nullptr; }
    std::vector<String> sent;
    std::vector<String> hints;
};

// A change of the player rebuilds the menus' use slots, as in the program.
class PlayerChangeHooks : public ClientHooks {
  public:
    // This is how a record stored with setUseSlot reaches the widgets: the player reports the
    // change, and the UI system passes it on to the use slots of its menus. The test for gUISystem
    // covers changes reported while no UI system is installed.
    void playerChanged() override
    {
        ++changes;
        if (gUISystem)
            gUISystem->notifyPlayerChanged(false);
    }
    int changes = 0;
};

// Each test gets a fresh engine, UI system and player. SetUp builds them in order of need: the
// rules must be loaded before the class can be looked up, and the class must be set before
// updateSkills() can fill the skill list. Tests then read menus from text, set stats directly and
// call update() so that the slots take the new values.
class SkillSlotsTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(engine.start(TestSystem::Commands | TestSystem::UserVars | TestSystem::Log |
                                     TestSystem::FileSystem | TestSystem::Resources | TestSystem::Rules,
                                 pack()));
        ui = std::make_unique<UISystem>();
        gUISystem = ui.get();
        client.setHooks(&hooks);
        client.player = std::make_unique<RecordingPlayer>();
        player = static_cast<RecordingPlayer*>(client.player.get());
        player->setClass(gGameRules->getCharacterClassIndex(className()));
        player->updateSkills();
        // Tree 0, index 3 is the skill most tests work with, so a class without it stops the test
        // here and not in a later null pointer.
        ASSERT_NE(player->getSkill(0, 3), nullptr);
    }
    // The pack and the class are virtual so that a derived fixture can swap them without repeating
    // SetUp, as BasicAttackSlotTest does.
    virtual String pack() { return shippedPack(); }
    virtual const char* className() { return "ClassFighterPilot"; }
    void TearDown() override
    {
        // The player goes while the UI system still stands, since a change it reports is passed on
        // to gUISystem. The global is cleared before the system is destroyed, so nothing can reach
        // it through a dead pointer.
        menus.clear();
        client.player.reset();
        gUISystem = nullptr;
        ui.reset();
    }
    // A menu of the UI system holding the widgets of text.
    UIMenu* readMenu(const std::string& text)
    {
        texts.push_back(text);
        UIMenu* menu = ui->createMenu("Menu");
        // The menu is registered with the UI system, which is how widget() finds its parts by name
        // and how a change of the player gets to its use slots. Menus used together in one test
        // therefore need different names in their text.
        ui->registry.add(menu);
        Tokenizer tokens;
        tokens.setBuffer(texts.back().data(), static_cast<int>(texts.back().size()), false);
        menu->parse(tokens);
        return menu;
    }
    template <class T> T* widget(UIMenu* menu, const char* name)
    {
        // Gives null both when no widget has that name and when it is of another type, so a wrong
        // type shows up as a null pointer in the test.
        return dynamic_cast<T*>(ui->findWidgetIn(menu->name, name));
    }
    // Each tree takes 20 stats in a row: tree 0, index 3 is StatSkill1 + 3, and tree 1, index 0
    // would be StatSkill1 + 20. The value goes straight into the client's stats.
    void setLevel(int tree, int index, int level) { player->stats.set(StatSkill1 + 20 * tree + index, level); }
    bool holdsHint(const UIWidget* widget) const
    {
        // Only the pointers are compared and the widget is never touched, so the question may also
        // be asked about a widget that has been deleted.
        for (const UseHint& hint : player->useHintIcons.useHints)
            if (hint.widget == widget)
                return true;
        return false;
    }
    // Reads the player's stored entry, not what the widget shows. For a skill, first and second
    // are the tree and the index and third is -1; for an item they are the group, the slot and the
    // database id. An entry equal to UseSlotInfo() is empty.
    UseSlotInfo record(int index)
    {
        UseSlotInfo slot;
        player->getUseSlot(index, slot.kind, slot.first, slot.second, slot.third, slot.flag);
        return slot;
    }

    // Members are destroyed in reverse order, so the engine, declared first, outlives all the
    // others. For the same reason installed comes after client: gClient gets its old value back
    // before the client is gone.
    TestEngine engine;
    std::unique_ptr<UISystem> ui;
    PlayerChangeHooks hooks;
    RecordingSoundHooks sounds;
    Client client;
    ScopedValue<Client*> installed{gClient, &client};
    GameClient game;
    RecordingPlayer* player = nullptr;
    std::vector<std::string> texts;
    std::vector<UIMenu*> menus;
};

// Volley is the skill the two buttons name as their parent, Burst a basic skill, and Shown a slot
// with a level window from 1 to 3. The menu's size of 400 by 300 enters into the expected slot
// positions.
const char* const skillScreen = R"(
name Skills
size 400 300
SkillSlot {
    internalName Volley
    size 32 32
    skillIndex 0 3
}
SkillSlot {
    internalName Burst
    size 32 32
    skillIndex 0 0
}
SkillSlot {
    internalName Shown
    size 32 32
    skillIndex 0 1
    minPointsToShow 1
    maxPointsToShow 3
}
SkillSlotDecrease {
    internalName VolleyDown
    parentWidget Skills::Volley
    size 10 10
}
SkillSlotIncrease {
    internalName VolleyUp
    parentWidget Skills::Volley
    size 10 10
}
)";

TEST_F(SkillSlotsTest, TheLevelWindowTheCostAndABasicSkillsNumbers)
{
    UIMenu* menu = readMenu(skillScreen);
    auto* volley = widget<UISkillSlot>(menu, "Volley");
    auto* burst = widget<UISkillSlot>(menu, "Burst");
    auto* shown = widget<UISkillSlot>(menu, "Shown");
    ASSERT_TRUE(volley && burst && shown);
    // The rows walk around the edge where points meet the cost. At level 2 the cost is 2 + 2 = 4:
    // 3 points give colour 1 and 4 points give colour 2, so equal is enough. At level 10 there is
    // no next level and so no cost.
    const struct {
        const char* name;
        int level;     // of the skill at 0 3 (cost 2 + level)
        int points;    // SkillPointsLeft
        // -1 means that no level number is drawn, as for a skill not yet learnt.
        int shownLevel;
        bool costShown;
        int cost;
        int colour;
    } cases[] = {
        {"not learnt, points enough", 0, 5, -1, true, 2, 2},
        {"learnt, points below the cost", 2, 3, 2, true, 4, 1},
        {"points equal to the cost", 2, 4, 2, true, 4, 2},
        {"at the maximum level", 10, 50, 10, false, 0, 0},
    };
    for (const auto& c : cases) {
        setLevel(0, 3, c.level);
        player->stats.set(StatSkillPointsLeft, c.points);
        // The slot takes over the new level and points in update(), so this has to come before the
        // shown values are asked for.
        volley->update(0.0f);
        EXPECT_EQ(volley->getShownLevel(), c.shownLevel) << c.name;
        int cost = 0, colour = 0;
        EXPECT_EQ(volley->getShownCost(cost, colour), c.costShown) << c.name;
        if (c.costShown) {
            EXPECT_EQ(cost, c.cost) << c.name;
            EXPECT_EQ(colour, c.colour) << c.name;
        }
        volley->draw();
    }

    burst->update(0.0f);
    // The player has a basic skill without any level being set for it here, so the slot counts it
    // as owned but shows neither a level nor a cost.
    ASSERT_TRUE(burst->getSkill()->getDefinition()->basicSkill);
    EXPECT_TRUE(burst->hasSkill());
    int cost = 0, colour = 0;
    EXPECT_EQ(burst->getShownLevel(), -1);
    EXPECT_FALSE(burst->getShownCost(cost, colour));

    // One level on each side of both ends of the window: 0 and 4 lie outside, 1 and 3 are the ends
    // themselves and count as inside.
    for (int level : {0, 1, 3, 4}) {
        setLevel(0, 1, level);
        shown->update(0.0f);
        EXPECT_EQ(shown->isLevelShown(), level >= 1 && level <= 3) << level;
    }
}

TEST_F(SkillSlotsTest, SlotsStandWhereTheSkillListLaysThemOut)
{
    UIMenu* menu = readMenu(skillScreen);
    auto* volley = widget<UISkillSlot>(menu, "Volley");
    volley->update(0.0f);
    const SkillClient* skill = player->getSkill(0, 3);
    // Column and row are fractions of the menu's width and height and give the slot's centre; half
    // of the 32 units of its size is taken off to get the corner. A column of 0.5 would give 200 -
    // 16 = 184.
    EXPECT_FLOAT_EQ(volley->settings.position.x, 400.0f * skill->column - 16.0f);
    EXPECT_FLOAT_EQ(volley->settings.position.y, 300.0f * skill->row - 16.0f);
    EXPECT_TRUE(volley->isVisible(false));

    auto* nowhere = widget<UISkillSlot>(readMenu("name Other\nSkillSlot { internalName Lost\n skillIndex 2 19 }"),
                                        "Lost");
    nowhere->update(0.0f);
    EXPECT_FALSE(nowhere->isVisible(false)) << "no skill at that place";
}

TEST_F(SkillSlotsTest, PressesRaiseInTheIncreaseModeElsePickUpAndUse)
{
    UIMenu* menu = readMenu(skillScreen);
    auto* volley = widget<UISkillSlot>(menu, "Volley");
    volley->update(0.0f);

    // The mode belongs to the UI system, not to the slot, so the same left press means a raise
    // here and a pick-up once the mode is Normal again.
    ui->setUIMode(UIMode::IncreaseSkill);
    volley->activate(0, true, 0, 0);
    EXPECT_EQ(player->sent, std::vector<String>{"increaseSkill 0 3 "});
    EXPECT_EQ(ui->getHeldWidget(), nullptr) << "no drag in the increase mode";

    ui->setUIMode(UIMode::Normal);
    volley->activate(0, true, 0, 0);
    EXPECT_EQ(ui->getHeldWidget(), volley);
    // Burst is not picked up in Volley's place: the press is used up by ending the drag.
    widget<UISkillSlot>(menu, "Burst")->activate(0, true, 0, 0);
    EXPECT_EQ(ui->getHeldWidget(), nullptr) << "a press on another skill slot only drops it";

    // A right press uses a skill the player has; one it lacks sends nothing.
    player->sent.clear();
    auto* burst = widget<UISkillSlot>(menu, "Burst");
    // Burst needs an update first so that it holds its skill. Volley's level is put to 0 below, so
    // of the two right presses only the one on Burst may leave a line.
    burst->update(0.0f);
    burst->activate(1, true, 0, 0);
    setLevel(0, 3, 0);
    volley->activate(1, true, 0, 0);
    ASSERT_EQ(player->sent.size(), 1u);
    // The first 11 characters are the command and tree 0 with the space after it; the rest of the
    // line is not checked.
    EXPECT_EQ(player->sent[0].substr(0, 11), "useSkill 0 ");
}

TEST_F(SkillSlotsTest, TheDecreaseButtonWaitsAboveTheStartingLevelAndTheIncreaseForPoints)
{
    UIMenu* menu = readMenu(skillScreen);
    auto* volley = widget<UISkillSlot>(menu, "Volley");
    auto* down = widget<UISkillSlotDecrease>(menu, "VolleyDown");
    auto* up = widget<UISkillSlotIncrease>(menu, "VolleyUp");
    ASSERT_TRUE(down && up);
    // Taken from the definition, so the rows stay right if the data gives the skill another
    // starting level.
    const int starting = player->getSkill(0, 3)->getDefinition()->startingSkillLevel;
    // The two buttons have separate limits. A decrease needs a level above the starting one and
    // does not look at the points; an increase needs points for the cost and a level below the
    // maximum, so 99 points do not help at level 10.
    const struct {
        const char* name;
        int level;
        int points;
        bool canDecrease;
        bool canIncrease;
    } cases[] = {
        {"at the starting level", starting, 10, false, true},
        {"one above", starting + 1, 10, true, true},
        {"points short of the cost", starting + 1, 1, true, false},
        {"at the maximum", 10, 99, true, false},
    };
    for (const auto& c : cases) {
        setLevel(0, 3, c.level);
        player->stats.set(StatSkillPointsLeft, c.points);
        volley->update(0.0f);
        player->sent.clear();
        EXPECT_EQ(down->canDecrease(), c.canDecrease) << c.name;
        EXPECT_EQ(up->canIncrease(), c.canIncrease) << c.name;
        // Both buttons are pressed in every row, allowed or not, and the lines are compared as a
        // whole. The row "one above" must give the decrease and then the increase, while the row
        // at the starting level gives the increase alone.
        down->activate(0, true, 0, 0);
        up->activate(0, true, 0, 0);
        std::vector<String> expected;
        if (c.canDecrease)
            expected.push_back("decreaseSkill 0 3 ");
        if (c.canIncrease)
            expected.push_back("increaseSkill 0 3 ");
        EXPECT_EQ(player->sent, expected) << c.name;
        String text, second;
        // A button that cannot act offers no tool-tip either, so the return value follows
        // canDecrease.
        EXPECT_EQ(down->getHighlightInfo(0, 0, text, second), c.canDecrease) << c.name;
        if (c.canDecrease) {
            EXPECT_EQ(text.find("$$SkillDecreaseClick"), 0u) << text;
        }
    }
    // A parent that is no skill slot leaves the buttons inert.
    auto* orphan = widget<UISkillSlotIncrease>(
        readMenu("name Orphan\nWidget { internalName Plain }\nSkillSlotIncrease { internalName Up\n"
                 "parentWidget Orphan::Plain }"),
        "Up");
    player->sent.clear();
    EXPECT_FALSE(orphan->canIncrease());
    orphan->activate(0, true, 0, 0);
    EXPECT_TRUE(player->sent.empty());
}

const char* const hotBar = R"(
name HotBar
UseSlot { internalName Slot0
 index 0
 size 32 32 }
UseSlot { internalName Slot1
 index 1
 size 32 32 }
UseSlot { internalName Slot3
 index 3
 size 32 32 }
UseSlot { internalName Slot5
 index 5
 size 32 32 }
)";

TEST_F(SkillSlotsTest, ASkillDraggedOntoSlotThreeThenOnToFiveMovesTheEntry)
{
    UIMenu* skills = readMenu(skillScreen);
    UIMenu* bar = readMenu(hotBar);
    auto* volley = widget<UISkillSlot>(skills, "Volley");
    auto* three = widget<UIUseSlot>(bar, "Slot3");
    auto* five = widget<UIUseSlot>(bar, "Slot5");
    // With level 1 the skill is one the player has. Placing a skill at level 0 also works but
    // plays one sound more, which another test counts.
    setLevel(0, 3, 1);
    volley->update(0.0f);

    volley->activate(0, true, 0, 0);
    three->activate(0, true, 0, 0);
    // Tree 0 and index 3 are stored; the -1 is the place where an item would have its database id.
    EXPECT_EQ(record(3), (UseSlotInfo{UseSlotInfo::KindSkill, 0, 3, -1, false}));
    EXPECT_EQ(ui->getHeldWidget(), nullptr);
    ASSERT_NE(three->getContents(), nullptr);
    // The use slot holds a skill slot of its own as a copy, with itself as the parent and the full
    // display off. The slot on the skill screen keeps its place and is not moved.
    EXPECT_FALSE(three->getContents()->fullDisplay);
    EXPECT_TRUE(three->getContents()->notifyWhenReady);
    EXPECT_EQ(three->getContents()->settings.parentWidget, three);

    // Counted after the first drop, so only the way from slot 3 to slot 5 is measured: the pick-up
    // and the drop together make one sound.
    const size_t soundsBefore = sounds.plays.size();
    three->activate(0, true, 0, 0);
    EXPECT_EQ(ui->getHeldWidget(), three) << "the entry is picked up";
    five->activate(0, true, 0, 0);
    EXPECT_EQ(record(5), (UseSlotInfo{UseSlotInfo::KindSkill, 0, 3, -1, false}));
    // Between use slots an entry moves and is not copied, so the source is empty both in the
    // record and in its contents.
    EXPECT_EQ(record(3), UseSlotInfo());
    EXPECT_EQ(three->getContents(), nullptr);
    ASSERT_NE(five->getContents(), nullptr);
    EXPECT_EQ(dynamic_cast<UISkillSlot*>(five->getContents())->getIndex(), 3);
    EXPECT_EQ(ui->getHeldWidget(), nullptr);
    EXPECT_EQ(sounds.plays.size(), soundsBefore + 1) << "one sound for the move";

    // Dropped back onto itself, the entry stays.
    five->activate(0, true, 0, 0);
    five->activate(0, true, 0, 0);
    EXPECT_EQ(record(5), (UseSlotInfo{UseSlotInfo::KindSkill, 0, 3, -1, false}));
    ASSERT_NE(five->getContents(), nullptr);
    EXPECT_EQ(ui->getHeldWidget(), nullptr);
}

TEST_F(SkillSlotsTest, ARecordChangedElsewhereRebuildsTheSlotAndClearSlotEmptiesIt)
{
    UIMenu* bar = readMenu(hotBar);
    auto* one = widget<UIUseSlot>(bar, "Slot1");
    // No press and no update() come in between: storing the record reports a change of the player,
    // and that alone makes the slot build its contents.
    player->setUseSlot(1, UseSlotInfo::KindSkill, 0, 0, -1, true);
    ASSERT_NE(one->getContents(), nullptr) << "every use slot rebuilds when the player changes";
    EXPECT_TRUE(one->getContents()->useSlotFlag) << "the flag is carried";
    EXPECT_EQ(one->getRecord(), record(1));

    // clear() has to empty the stored record along with the widget, or the next change of the
    // player would bring the entry back.
    one->clear();
    EXPECT_EQ(one->getContents(), nullptr);
    EXPECT_EQ(record(1), UseSlotInfo());
}

TEST_F(SkillSlotsTest, ToolTipsOfEmptyAndFilledUseSlots)
{
    UIMenu* bar = readMenu(hotBar);
    auto* one = widget<UIUseSlot>(bar, "Slot1");
    String text, second;
    EXPECT_TRUE(one->getHighlightInfo(0, 0, text, second));
    EXPECT_EQ(text, "$$PutSkillsOrItemsHere$$");

    auto* named = widget<UIUseSlot>(readMenu("name Named\nUseSlot { internalName S\n index 7\n"
                                             "highlightText \"Mine\" }"),
                                    "S");
    // Emptied before each call, so that the text found is surely from that call and not left over
    // from the last.
    text.clear();
    EXPECT_TRUE(named->getHighlightInfo(0, 0, text, second));
    EXPECT_EQ(text, "Mine");

    player->setUseSlot(1, UseSlotInfo::KindSkill, 0, 3, -1, false);
    setLevel(0, 3, 1);
    // The skill is learnt but the power is 0, so the tool-tip has to give the reason it cannot be
    // used. The line on removing it comes last, after an empty line, and is added by the use slot.
    player->stats.set(StatPower, 0);
    one->update(0.0f);
    text.clear();
    EXPECT_TRUE(one->getHighlightInfo(0, 0, text, second));
    EXPECT_NE(text.find("NotEnoughPower"), String::npos) << text;
    EXPECT_NE(text.find("\n\n$$ToRemoveFromSlotPressDelete$$"), String::npos) << text;
}

TEST_F(SkillSlotsTest, ACopyOfASkillThePlayerLacksSaysSoWhenPlaced)
{
    UIMenu* skills = readMenu(skillScreen);
    UIMenu* bar = readMenu(hotBar);
    auto* volley = widget<UISkillSlot>(skills, "Volley");
    setLevel(0, 3, 0);
    volley->update(0.0f);
    volley->activate(0, true, 0, 0);
    // Counted after the pick-up, so only the sounds of the drop are in the difference.
    const size_t before = sounds.plays.size();
    widget<UIUseSlot>(bar, "Slot1")->activate(0, true, 0, 0);
    EXPECT_EQ(record(1).kind, UseSlotInfo::KindSkill) << "it is placed all the same";
    // The refused-action sound, then the use-slot sound.
    EXPECT_EQ(sounds.plays.size(), before + 2);
}

TEST_F(SkillSlotsTest, TheHotBarSurvivesASaveAndALoadAndAWidgetsChangeIsSaved)
{
    EntityClient ship;
    // The player points to a local object from here on. The pointer is taken back at the end of
    // the test, because the ship is gone before TearDown destroys the player.
    player->worldEntity = &ship;
    player->setEntityName("Rook");
    // The two records differ in kind, in flag and in the third value, and slot 1 between them
    // stays empty, so a field or a gap lost in the file would show.
    player->setUseSlot(0, UseSlotInfo::KindSkill, 0, 0, -1, true);
    player->setUseSlot(2, UseSlotInfo::KindItem, 1, 4, 77, false);
    player->saveCharacter(nullptr);
    // A new player loads the character by name, so what comes back is from the saved file and not
    // from the first player's memory.
    auto readBack = [] {
        RecordingPlayer reader;
        EXPECT_EQ(reader.loadCharacter("Rook", nullptr, true), CharacterLoad::Loaded);
        return reader.hotBar.useSlots;
    };
    EXPECT_EQ(readBack(), player->hotBar.useSlots);

    // A skill dragged onto slot 3: in the file after the next save.
    UIMenu* skills = readMenu(skillScreen);
    UIMenu* bar = readMenu(hotBar);
    auto* volley = widget<UISkillSlot>(skills, "Volley");
    setLevel(0, 3, 1);
    volley->update(0.0f);
    volley->activate(0, true, 0, 0);
    widget<UIUseSlot>(bar, "Slot3")->activate(0, true, 0, 0);
    player->saveCharacter(nullptr);
    const Array<UseSlotInfo> saved = readBack();
    // Has to stop the test, as saved[3] below needs at least four entries.
    ASSERT_GT(saved.size(), 3u);
    EXPECT_EQ(saved[3], (UseSlotInfo{UseSlotInfo::KindSkill, 0, 3, -1, false}));
    EXPECT_EQ(saved, player->hotBar.useSlots);
    player->worldEntity = nullptr;
}

TEST_F(SkillSlotsTest, TheScreensNamesAreTextKeys)
{
    UIWidget widget;
    // The source's number is looked up by its name. The answer is a key between $$ marks and not a
    // translated text, and a tree the class does not have, such as 7, gives an empty string.
    EXPECT_EQ(getTextSourceText(widget, getUITextSourceNames().nameToNum("SkillTreeName", false), 0, ""), "$$SkillTreeGunneryName$$");
    EXPECT_EQ(getTextSourceText(widget, getUITextSourceNames().nameToNum("SkillName", false), 1, ""), "$$SkillPilotPiercingShotName$$");
    EXPECT_EQ(getTextSourceText(widget, getUITextSourceNames().nameToNum("SkillTreeName", false), 7, ""), "");
}

TEST_F(SkillSlotsTest, ParentSkillIsPassiveAsksTheParentSlot)
{
    UIMenu* menu = readMenu("name Passive\nSkillSlot { internalName Marksman\n skillIndex 0 4 }\n"
                            "SkillSlot { internalName Volley\n skillIndex 0 3 }\n"
                            "Widget { internalName OnMarksman\n parentWidget Passive::Marksman }\n"
                            "Widget { internalName OnVolley\n parentWidget Passive::Volley }");
    // The condition is answered from the skill the parent slot holds, so both slots need an update
    // before the widgets on them are asked.
    for (const char* name : {"Marksman", "Volley"})
        widget<UISkillSlot>(menu, name)->update(0.0f);
    // Guards the data the test rests on: if index 4 were not passive, the next check would fail
    // for a reason outside the condition.
    ASSERT_TRUE(player->getSkill(0, 4)->getDefinition()->passive);
    const UICondition passive = getUIConditionNames().nameToNum("ParentSkillIsPassive", false);
    EXPECT_TRUE(widget<UIWidget>(menu, "OnMarksman")->evaluateCondition(passive));
    EXPECT_FALSE(widget<UIWidget>(menu, "OnVolley")->evaluateCondition(passive));
}

TEST_F(SkillSlotsTest, IndexesAMenuGivesOutsideTheListsChangeNothing)
{
    UIMenu* skills = readMenu(skillScreen);
    // Three kinds of bad place: an index far above the limit, a use slot with no index line at
    // all, and a skill slot with negative numbers.
    UIMenu* far = readMenu("name Far\nUseSlot { internalName Beyond\n index 500 }\n"
                           "UseSlot { internalName None }\n"
                           "SkillSlot { internalName Nowhere\n skillIndex -1 -1 }");
    auto* volley = widget<UISkillSlot>(skills, "Volley");
    setLevel(0, 3, 1);
    volley->update(0.0f);
    for (const char* name : {"Beyond", "None"}) {
        // The skill is picked up anew for each target, since a drop ends the drag even when
        // nothing can be stored.
        volley->activate(0, true, 0, 0);
        widget<UIUseSlot>(far, name)->activate(0, true, 0, 0);
        EXPECT_EQ(ui->getHeldWidget(), nullptr) << name;
        EXPECT_EQ(widget<UIUseSlot>(far, name)->getContents(), nullptr) << name;
    }
    // The list must not grow to fit an index such as 500; maxSlots stays its upper limit.
    EXPECT_LE(player->hotBar.useSlots.size(), static_cast<size_t>(PlayerUseSlots::maxSlots));
    for (const UseSlotInfo& slot : player->hotBar.useSlots)
        EXPECT_NE(slot.kind, UseSlotInfo::KindSkill) << "nothing stored";

    auto* nowhere = widget<UISkillSlot>(far, "Nowhere");
    nowhere->update(0.0f);
    // A left press in this mode would send a raise and a right press in the normal mode a use;
    // both ways are tried on the slot without a skill.
    ui->setUIMode(UIMode::IncreaseSkill);
    nowhere->activate(0, true, 0, 0);
    ui->setUIMode(UIMode::Normal);
    nowhere->activate(1, true, 0, 0);
    EXPECT_TRUE(player->sent.empty()) << "no line for a place without a skill";
}

TEST_F(SkillSlotsTest, AHeldHotKeyUsesASkillEveryFrameUntilReleased)
{
    // The slot's update() has to learn whether the key is still down, so an input system is
    // installed that the test can feed with key events.
    setInputSystem(new NullInputSystem);
    VirtualKeys keys;
    ScopedValue<VirtualKeys*> bound(gVirtualKeys, &keys);
    VirtualKeyMapping* mapping = keys.findOrCreate("VirtualUseSlot3", true);
    mapping->keyCode = 4;
    mapping->keyText = "3";
    auto* slot =
        widget<UIUseSlot>(readMenu("name Bar\nUseSlot { internalName S\n index 2\n hotKey VirtualUseSlot3 }"), "S");
    ASSERT_NE(slot->settings.hotKey, -1);
    player->setUseSlot(2, UseSlotInfo::KindSkill, 0, 0, -1, false);
    ASSERT_NE(slot->getContents(), nullptr);
    // The key is marked as down before the slot hears of the press; otherwise the next update
    // would find it released and end the repeating.
    gInputSystem->onKeyDown(4);
    EXPECT_TRUE(slot->keyButton(4, true, false));
    EXPECT_TRUE(slot->repeating);
    EXPECT_EQ(player->sent.size(), 1u);
    // The press itself sent the first line and each of the three frames sends one more, which
    // makes 4.
    for (int frame = 0; frame < 3; ++frame)
        slot->update(0.05f);
    EXPECT_EQ(player->sent.size(), 4u) << "one use a frame while held";
    gInputSystem->onKeyUp(4);
    // The first update after the release only ends the repeating and sends nothing; the second
    // shows that it stays ended.
    slot->update(0.05f);
    EXPECT_FALSE(slot->repeating);
    slot->update(0.05f);
    EXPECT_EQ(player->sent.size(), 4u);
    setInputSystem(nullptr);
}

TEST_F(SkillSlotsTest, ADeletedSlotLeavesNoUseHintBehind)
{
    player->initHints();
    ASSERT_FALSE(player->useHintIcons.useHints.empty());
    // A plain skill slot is deleted directly, while the copy in a use slot goes along with its
    // owner. The hint has to be dropped on both ways.
    for (bool inUseSlot : {false, true}) {
        UIWidget* hinted = nullptr;
        if (inUseSlot) {
            auto slot = std::make_unique<UIUseSlot>();
            slot->index = 6;
            player->setUseSlot(6, UseSlotInfo::KindSkill, 0, 3, -1, false);
            // The slot was made by hand and is in no menu, so the report of the changed record
            // does not reach it and is given here.
            slot->playerChanged(true);
            ASSERT_NE(slot->getContents(), nullptr);
            hinted = slot->getContents();
            player->addHint(hinted);
            ASSERT_TRUE(holdsHint(hinted));
        } else {
            auto slot = std::make_unique<UISkillSlot>();
            hinted = slot.get();
            player->addHint(hinted);
            ASSERT_TRUE(holdsHint(hinted));
        }
        // The slot was destroyed at the end of its branch, so hinted now points to nothing and may
        // only be compared.
        EXPECT_FALSE(holdsHint(hinted)) << inUseSlot;
    }
}

// ---- Item copies on the hot bar ----

class ItemUseSlotTest : public SkillSlotsTest {
  protected:
    // A shipped item at a place of the player's inventory.
    ItemClient& place(int group, int slot, const char* entry, int count = 1)
    {
        InventoryClient& inventory = *player->getClientInventory();
        // The group grows only when the slot lies beyond its end: slot 4 needs a size of 5.
        if (inventory.getInventorySize(group) <= slot)
            inventory.setInventorySize(group, slot + 1);
        DatabaseEntry* found = gDatabase->findEntry(entry);
        // An EXPECT and not an ASSERT, because GoogleTest's ASSERT macros can be used only in
        // functions that return void.
        EXPECT_NE(found, nullptr) << entry;
        auto* item = new ItemClient();
        item->setDatabaseEntry(found);
        item->applyModifiers();
        item->setStackCount(count);
        inventory.setItem(group, slot, item, false, true);
        // The item is told its own place as well, so that the inventory and the item agree on
        // where it is. take() later deletes the item that removeItem hands back.
        item->inventoryGroup = group;
        item->inventorySlot = slot;
        return *item;
    }
    // The item leaves its place (used up, or moved by the server).
    void take(int group, int slot) { delete player->getClientInventory()->removeItem(group, slot); }
    // Ids come from the loaded database, so they are looked up by name and not written into the
    // tests. The entry has to exist.
    static int idOf(const char* entry) { return gDatabase->findEntry(entry)->getId(); }
    // Null when the slot is empty and also when it holds the copy of a skill.
    static UIItemSlot* itemCopy(UIUseSlot* slot) { return dynamic_cast<UIItemSlot*>(slot->getContents()); }
    UIUseSlot* useSlot(int index)
    {
        // The index is part of the menu's name, as in "Bar3", so use slots made for different
        // indexes in one test are found apart.
        const std::string text = "name Bar" + std::to_string(index) + "\nUseSlot { internalName S\n index " +
                                 std::to_string(index) + "\n size 32 32 }";
        return widget<UIUseSlot>(readMenu(text), "S");
    }
};

TEST_F(ItemUseSlotTest, AnItemSlotDraggedOntoAUseSlotIsCopiedWithItsKind)
{
    place(InventoryGroupIndexMain, 4, "PotionHealth1", 3);
    auto* cargo = widget<UIItemSlot>(readMenu("name Cargo\nItemSlot { internalName Four\n"
                                              " inventorySlot Main 4\n size 32 32 }"),
                                     "Four");
    ASSERT_NE(cargo, nullptr);
    UIUseSlot* three = useSlot(3);
    // The drag is started by setting the held widget directly, so only the drop is tested and
    // counted.
    ui->setHeldWidget(cargo);
    const size_t before = sounds.plays.size();
    three->activate(0, true, 0, 0);
    EXPECT_EQ(record(3), (UseSlotInfo{UseSlotInfo::KindItem, 0, 4, idOf("PotionHealth1"), false}));
    ASSERT_NE(itemCopy(three), nullptr);
    EXPECT_FALSE(itemCopy(three)->fullDisplay);
    EXPECT_TRUE(itemCopy(three)->notifyWhenReady);
    EXPECT_EQ(itemCopy(three)->settings.parentWidget, three);
    // The copy has no item of its own: it shows the very object that lies in the inventory.
    EXPECT_EQ(itemCopy(three)->getItem(), player->getItem(InventoryGroupIndexMain, 4));
    EXPECT_EQ(ui->getHeldWidget(), nullptr);
    EXPECT_EQ(sounds.plays.size(), before + 1);
}

// The last potion used up: the kind stays, dimmed, with its icon; a new
// stack in groups 0-5 brings it back, except on slot 0, which never searches.
TEST_F(ItemUseSlotTest, TheLastPotionKeepsItsKindDimmedUntilANewStackComes)
{
    const int potion = idOf("PotionHealth1");
    for (int index : {1, 0}) {
        SCOPED_TRACE(index);
        place(InventoryGroupIndexMain, 4, "PotionHealth1");
        UIUseSlot* slot = useSlot(index);
        player->setUseSlot(index, UseSlotInfo::KindItem, InventoryGroupIndexMain, 4, potion, false);
        ASSERT_NE(itemCopy(slot), nullptr);
        slot->update(0.0f);
        EXPECT_EQ(slot->getUsedUpItem(), nullptr);

        take(InventoryGroupIndexMain, 4);
        slot->update(0.0f);
        // The record keeps the group and the database id, and only the slot turns to -1. The id is
        // what a later search for a new stack and the dimmed icon go by.
        EXPECT_EQ(record(index), (UseSlotInfo{UseSlotInfo::KindItem, InventoryGroupIndexMain, -1, potion, false}));
        ASSERT_NE(slot->getUsedUpItem(), nullptr) << "the kind stays";
        EXPECT_EQ(slot->getUsedUpItem()->settings.textureName,
                  gDatabase->getEntry(potion)->getString("TextureName"));
        String text, second;
        EXPECT_TRUE(slot->getHighlightInfo(0, 0, text, second));
        EXPECT_EQ(text.find("^c001$$RanOutOfThisItem$$^c145"), 0u) << text;
        // A second update with still no stack must leave the record as it is and not empty it.
        slot->update(0.0f);
        EXPECT_EQ(record(index).second, -1) << "no stack: stored unchanged";

        place(InventoryGroupIndexBag2, 1, "PotionHealth1", 2);
        slot->update(0.0f);
        if (index == 0) {
            EXPECT_NE(slot->getUsedUpItem(), nullptr) << "slot 0 never moves to a new stack";
        } else {
            EXPECT_EQ(slot->getUsedUpItem(), nullptr) << "the new stack is found";
            EXPECT_EQ(itemCopy(slot)->getItem(), player->getItem(InventoryGroupIndexBag2, 1));
        }
        // The bag and the record are cleared so that the second round, for slot 0, starts without
        // a potion to find.
        take(InventoryGroupIndexBag2, 1);
        player->setUseSlot(index, UseSlotInfo::KindEmpty, -1, -1, -1, false);
    }
}

TEST_F(ItemUseSlotTest, ASwordMovedAwayEmptiesItsEntry)
{
    place(InventoryGroupIndexMain, 3, "WeaponSword1");
    UIUseSlot* slot = useSlot(2);
    player->setUseSlot(2, UseSlotInfo::KindItem, InventoryGroupIndexMain, 3, idOf("WeaponSword1"), false);
    slot->update(0.0f);
    ASSERT_NE(itemCopy(slot), nullptr);
    take(InventoryGroupIndexMain, 3);
    // A sword of the same kind lies in the same group again, yet the entry goes: the search by
    // kind that saves a potion's entry is only for items that stack.
    place(InventoryGroupIndexMain, 6, "WeaponSword1");
    slot->update(0.0f);
    EXPECT_EQ(record(2), UseSlotInfo()) << "not stackable: no search, the entry goes";
    EXPECT_EQ(slot->getContents(), nullptr);
}

// Held down, the key of a weapon uses it every frame; a potion once.
TEST_F(ItemUseSlotTest, AHeldKeyRepeatsAWeaponsUseAndAPotionsOnce)
{
    setInputSystem(new NullInputSystem);
    VirtualKeys keys;
    ScopedValue<VirtualKeys*> bound(gVirtualKeys, &keys);
    VirtualKeyMapping* mapping = keys.findOrCreate("VirtualUseSlot3", true);
    mapping->keyCode = 4;
    mapping->keyText = "3";
    struct Case {
        const char* entry;
        size_t lines;
    };
    // The sword's 4 lines are the press and three frames; the potion gets the same press and
    // frames but sends only the first.
    for (const Case& c : {Case{"WeaponSword1", 4u}, Case{"PotionHealth1", 1u}}) {
        SCOPED_TRACE(c.entry);
        player->sent.clear();
        place(InventoryGroupIndexBag1, 0, c.entry);
        auto* slot = widget<UIUseSlot>(
            readMenu(std::string("name Bar") + c.entry + "\nUseSlot { internalName S\n index 2\n hotKey VirtualUseSlot3 }"),
            "S");
        player->setUseSlot(2, UseSlotInfo::KindItem, InventoryGroupIndexBag1, 0, idOf(c.entry), false);
        ASSERT_NE(itemCopy(slot), nullptr);
        gInputSystem->onKeyDown(4);
        EXPECT_TRUE(slot->keyButton(4, true, false));
        for (int frame = 0; frame < 3; ++frame)
            slot->update(0.05f);
        gInputSystem->onKeyUp(4);
        slot->update(0.05f);
        EXPECT_FALSE(slot->repeating);
        ASSERT_EQ(player->sent.size(), c.lines);
        EXPECT_EQ(player->sent[0].find("useItem 2 0 "), 0u) << player->sent[0];
        // Bag place 0 and use slot 2 are used again in the next round, so both are emptied here.
        take(InventoryGroupIndexBag1, 0);
        player->setUseSlot(2, UseSlotInfo::KindEmpty, -1, -1, -1, false);
    }
    setInputSystem(nullptr);
}

// A class whose second tree's basic attack wants a bow.
const char* const bowClass = R"(
TestSkillBowShot
{
    Base                SkillPilotGunBurst
    WeaponType          WeaponBow
}
TestTreeBow
{
    Type                SkillTree
    Name                SkillTreeEvasionName
    Skill               TestSkillBowShot
    StartingSkills      0
}
TestClassArcher
{
    Base                ClassPlayer
    SkillTree           SkillTreeGunnery
    SkillTree           TestTreeBow
    SkillTree           SkillTreeDogfighting
    Name                ClassFighterPilotName
    ItemRequirement     WeaponBow
    PlayerClass         0
}
)";

// Runs on a pack with the class above added. Its second tree, tree 1, has the bow shot at index 0,
// so the basic attack for a bow is tree 1, index 0, and the one without a bow is tree 0, index 0.
class BasicAttackSlotTest : public SkillSlotsTest {
  protected:
    String pack() override { return packWithDatabaseFile("skill_slots_bow", "SkillSlotFixtures.gdb", "Info", bowClass); }
    const char* className() override { return "TestClassArcher"; }
};

TEST_F(BasicAttackSlotTest, AHotBarCopyOfTheBasicAttackFollowsTheEquippedWeapon)
{
    ASSERT_NE(player->getSkill(1, 0), nullptr);
    ASSERT_TRUE(player->getSkill(1, 0)->getDefinition()->basicAttack);
    UIMenu* bar = readMenu(hotBar);
    auto* four = widget<UIUseSlot>(readMenu("name Four\nUseSlot { internalName S\n index 4 }"), "S");
    (void)bar;
    // The stored entry is the first tree's attack. From here the record is changed by update()
    // alone, as the weapon comes and goes.
    player->setUseSlot(4, UseSlotInfo::KindSkill, 0, 0, -1, false);
    ASSERT_NE(four->getContents(), nullptr);
    four->update(0.0f);
    EXPECT_EQ(record(4), (UseSlotInfo{UseSlotInfo::KindSkill, 0, 0, -1, false})) << "no bow: the first tree's";

    DatabaseEntry* bow = gDatabase->findEntry("WeaponBow1");
    ASSERT_NE(bow, nullptr);
    auto* item = new ItemClient();
    item->processDatabaseEntry(bow);
    InventoryClient& inventory = *player->getClientInventory();
    // The equipment group may still be empty, and place 0 has to exist before an item can be put
    // there.
    if (inventory.getInventorySize(InventoryGroupIndexEquipment) < 1)
        inventory.setInventorySize(InventoryGroupIndexEquipment, 35);
    inventory.setItem(InventoryGroupIndexEquipment, 0, item, false, true);
    ASSERT_EQ(player->getItem(InventoryGroupIndexEquipment, 0), item);
    four->update(0.0f);
    // The tree went from 0 to 1 in the player's record too, so the new attack is what a save would
    // write and not just what the slot shows.
    EXPECT_EQ(record(4), (UseSlotInfo{UseSlotInfo::KindSkill, 1, 0, -1, false})) << "the bow's attack, stored";
    ASSERT_NE(four->getContents(), nullptr);
    EXPECT_EQ(dynamic_cast<UISkillSlot*>(four->getContents())->getTree(), 1);

    // The place is emptied first and the item deleted after, so the inventory never points to a
    // deleted item when the slot looks for the weapon.
    inventory.setItem(InventoryGroupIndexEquipment, 0, nullptr, false, true);
    delete item;
    four->update(0.0f);
    four->update(0.0f);
    EXPECT_EQ(record(4), (UseSlotInfo{UseSlotInfo::KindSkill, 0, 0, -1, false})) << "back with the bow gone";
}

} // namespace skillslotstest
