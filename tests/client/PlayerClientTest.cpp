// The local player's core: range answers of items, timers and quest slots,
// the covenant screens' cursors, trade finalizing, log lines, radar, the
// action type, equipment choice, open containers, the hot-bar stream and
// the forwarding to the world entity.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../support/RulesTestSystems.h"
#include "../support/ScopedValue.h"
#include "assets/Database.h"
#include "client/items/InventoryClient.h"
#include "client/items/ItemClient.h"
#include "client/player/PlayerClient.h"
#include "client/quests/QuestClient.h"
#include "core/PackedData.h"
#include "core/UserVarSystem.h"
#include "core/VirtualKeys.h"
#include "rules/GameRules.h"
#include "rules/QuestDefinition.h"
#include "rules/StatNames.h"
#include "shared/GateInfoList.h"
#include "shared/covenants/CovenantBase.h"

namespace {

using Events = std::vector<String>;

// Recruit slots as the covenant screens see them.
class SlotCovenant : public ClientPlayerCovenant {
  public:
    explicit SlotCovenant(std::vector<bool> filled) : filled(std::move(filled)) {}
    int getRecruitSlotCount() override { return static_cast<int>(filled.size()); }
    // There is no range check, so callers must keep the slot between 0 and the slot count minus
    // one.
    bool isRecruitSlotEmpty(int slot) override { return !filled[static_cast<size_t>(slot)]; }
    // Recruits are the entities from 100 up: 102 is recruit 2, while 55 is no recruit and gives
    // -1.
    int findRecruitIndex(int entityIndex) override { return entityIndex >= 100 ? entityIndex - 100 : -1; }

    std::vector<bool> filled;
};

// A player whose outside calls are written down.
class TestPlayer : public PlayerClient {
  public:
    void sendServerCommand(const String& line) override { events.push_back(line); }
    void playSound(int sound, bool, bool, int id) override
    {
        // The two flags are left out of the note, so tests can compare only the sound number and
        // its id.
        events.push_back(formatString("sound %d id %d", sound, id));
    }
    void stopSound(int id) override { events.push_back(formatString("stop %d", id)); }
    bool isMenuVisible(const String& menu) const override
    {
        // Noted even though the method is const, hence the mutable list. Since each menu is
        // reported as visible, a false answer from the player means that it did not ask for one.
        askedMenus.push_back(menu);
        return true;
    }
    ClientPlayerCovenant* getPlayerCovenant() const override { return covenant; }

    mutable Events askedMenus;
    Events events;
    ClientPlayerCovenant* covenant = nullptr;
};

// An item that notes its drop sound.
class SoundItem : public ItemClient {
  public:
    // The counter belongs to the test and is touched only when a drop sound plays, so it must be
    // alive whenever that can happen.
    explicit SoundItem(int& plays) : plays(plays) {}
    void playDropSound() override { ++plays; }
    int& plays;
};

// A client game as far as the player asks it: the entity table and the
// player's covenant.
class TableHost : public EntityClientHost {
  public:
    // Registers itself as the host that entities are looked up through, and its destructor takes
    // the registration back. In the fixture this happens before SetUp starts the engine.
    TableHost() : table(EntityClient::tableSize, nullptr) { setEntityClientHost(this); }
    ~TableHost() override { setEntityClientHost(nullptr); }

    EntityClient* getEntity(int index) override
    {
        // Indexes outside the table answer null like empty places do, so -1 can be passed for "no
        // entity".
        return index >= 0 && index < static_cast<int>(table.size()) ? table[static_cast<size_t>(index)]
                                                                    : nullptr;
    }
    int getPlayerCovenantIndex() override { return playerCovenant; }
    int getPlayerEntityIndex() override { return playerIndex; }

    // The host owns the entity, and the table only points to it. References stay valid as more are
    // added, because the vector moves its pointers and not the entities. The index must lie within
    // the table, as it is not checked here.
    EntityClient& add(int index)
    {
        owned.push_back(std::make_unique<EntityClient>());
        EntityClient& entity = *owned.back();
        entity.setEntityNumber(index);
        table[static_cast<size_t>(index)] = &entity;
        return entity;
    }

    Array<EntityClient*> table;
    std::vector<std::unique_ptr<EntityClient>> owned;
    int playerCovenant = -1;
    int playerIndex = -1;
};

// Members are destroyed in reverse order, so the host goes before the engine. The player is
// released earlier still, in TearDown, while both the host and the engine are there to answer it.
class PlayerClientTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(engine.start(TestSystem::Rules | TestSystem::UserVars, shippedPack()));
        player = std::make_unique<TestPlayer>();
    }
    void TearDown() override { player.reset(); }

    // A plain item of the test's making in the player's inventory.
    ItemClient* place(int group, int slot, ItemClient* item = nullptr)
    {
        InventoryClient& inventory = *player->getClientInventory();
        // The group is only ever enlarged, so placing an item in a low slot does not cut off items
        // placed higher up before.
        if (inventory.getInventorySize(group) <= slot)
            inventory.setInventorySize(group, slot + 1);
        if (!item)
            item = new ItemClient();
        inventory.setItem(group, slot, item, false, true);
        return item;
    }

    TestEngine engine;
    TableHost host;
    std::unique_ptr<TestPlayer> player;
};

TEST_F(PlayerClientTest, OutOfRangePlacesAnswerNothing)
{
    // With one item in a group of two slots, slot 1 is free and slot 2 is the first beyond the
    // end.
    place(InventoryGroupIndexEquipment, 0);
    player->getClientInventory()->setInventorySize(InventoryGroupIndexEquipment, 2);
    ASSERT_NE(player->getItem(InventoryGroupIndexEquipment, 0), nullptr);
    EXPECT_TRUE(player->hasFreeSlot(InventoryGroupIndexEquipment));

    const struct {
        int group;
        int slot;
    } noItem[] = {{1, -1}, {1, 2}, {-1, 0}, {37, 0}, {1000, 0}};
    for (const auto& c : noItem)
        EXPECT_EQ(player->getItem(c.group, c.slot), nullptr) << c.group << "," << c.slot;
    for (int group : {-1, 37, 1000})
        EXPECT_FALSE(player->hasFreeSlot(group)) << group;
    for (int slot : {-1, 10, 11})
        EXPECT_FALSE(player->hasQuestInSlot(slot)) << slot;
    EXPECT_EQ(player->getQuestIndexInSlot(10), -1);
    // No party has been set, so even the first position is out of range and answers -1.
    EXPECT_EQ(player->getPartyMember(0), -1);
}

TEST_F(PlayerClientTest, TimersRunOnlyForIndexesOneToSeven)
{
    for (int i = 1; i <= 7; ++i) {
        player->startTimer(i, 2.0f + i);
        EXPECT_FLOAT_EQ(player->getTimerTimeLeft(i), 2.0f + i) << i;
    }
    // Index 0 and anything outside the seven reach no timer, not even the
    // alarm timers that follow the eight.
    for (int i : {0, 8, 9, -1}) {
        // A start that is ignored and a read that is refused both look like 0 here. That is why
        // the timers next to the valid ones are also inspected directly below.
        player->startTimer(i, 5.0f);
        EXPECT_EQ(player->getTimerTimeLeft(i), 0.0f) << i;
    }
    EXPECT_FALSE(player->itemTimers[0].isActive());
    EXPECT_FALSE(player->shieldsDownSoundTimer.isActive());
    EXPECT_FALSE(player->armorDestroyedSoundTimer.isActive());

    // A finished timer reads 0.
    player->startTimer(3, 1.0f);
    // The update overshoots the one second by another, and the time left still stops at 0 instead
    // of going to -1.
    player->itemTimers[3].update(2.0f);
    EXPECT_EQ(player->getTimerTimeLeft(3), 0.0f);
}

TEST_F(PlayerClientTest, CycleSelectionMovesTheCursorOfTheScreen)
{
    // Slots 0 and 2 hold recruits; 1 and 3 are empty.
    SlotCovenant covenant({true, false, true, false});
    // In mode 0 the cursor visits filled slots only and passes through -1 at either end: from 2 a
    // step forward skips the empty 3 and ends at -1. Modes 19 and 20 count 0 to 3 and wrap without
    // looking at the slots, so 0 minus 1 gives 3 although slot 3 is empty.
    const struct {
        int uiMode;
        int start;
        int step;
        int cursor; // recruitCursor, or the four-value cursor of the mode
        int expected;
    } cases[] = {
        {0, 2, 1, 0, -1},                                       // past the last filled slot: no selection
        {0, -1, -1, 0, 2},                                      // from none backwards: the last filled slot
        {0, -1, 1, 0, 0},  {0, 0, 1, 0, 2},                     // the empty slot 1 is skipped
        {0, 2, -1, 0, 0},  {0, 0, -1, 0, -1}, {19, 3, 1, 1, 0}, // the four-value cursors wrap
        {19, 0, -1, 1, 3}, {20, 3, 1, 2, 0},  {20, 1, 1, 2, 2},
    };
    for (const auto& c : cases) {
        player->covenant = &covenant;
        player->uiMode = c.uiMode;
        // The value 7 is not among the expected results, so a step that moved the wrong cursor
        // would show.
        player->recruitCursor = 7;
        player->recruitCursorA = 7;
        player->recruitCursorB = 7;
        // Mode 19 steers cursor A, mode 20 cursor B, and the remaining mode the recruit cursor.
        // The reference lets one loop set and read whichever applies.
        int& cursor = c.uiMode == 19   ? player->recruitCursorA
                      : c.uiMode == 20 ? player->recruitCursorB
                                       : player->recruitCursor;
        cursor = c.start;
        player->cycleSelection(c.step);
        EXPECT_EQ(cursor, c.expected) << "mode " << c.uiMode << " from " << c.start << " step " << c.step;
        if (c.uiMode != 0) {
            EXPECT_EQ(player->recruitCursor, 7) << "mode " << c.uiMode;
        }
    }

    // With no filled slot the search has to come to an end by itself and leave the selection at
    // none.
    SlotCovenant empty({false, false, false});
    player->covenant = &empty;
    player->uiMode = 0;
    player->recruitCursor = -1;
    player->selectNextRecruit();
    EXPECT_EQ(player->recruitCursor, -1);

    // Without a covenant there is nothing to move through, so the old cursor stays at 1 and is not
    // reset.
    player->covenant = nullptr;
    player->recruitCursor = 1;
    player->selectPreviousRecruit();
    EXPECT_EQ(player->recruitCursor, 1);
}

TEST_F(PlayerClientTest, QuestSlotsAnswerByIndexAndTheMostUrgentTimedQuest)
{
    QuestDefinition untimed;
    QuestDefinition timed;
    // The time limit is the only thing that sets this definition apart from the untimed one.
    timed.maxTime = 600.0f;
    QuestDefinition leadership;
    leadership.maxTime = 600.0f;
    leadership.leadership = true;
    // For the most urgent quest only slots 2 and 4 qualify, with end times 300 and 100, so slot 4
    // wins. Slots 5, 6 and 7 end sooner, at 50, 10 and 20, but are completed, a leadership quest
    // and failed.
    const struct {
        int slot;
        QuestDefinition* definition;
        int questIndex;
        float endSeconds;
        bool completed;
        bool failed;
    } held[] = {
        {0, &untimed, 10, 0.0f, false, false},     {2, &timed, 11, 300.0f, false, false},
        {4, &timed, 12, 100.0f, false, false},     {5, &timed, 13, 50.0f, true, false},
        {6, &leadership, 14, 10.0f, false, false}, {7, &timed, 15, 20.0f, false, true},
    };
    for (const auto& h : held) {
        QuestClient& quest = *player->questSlots[h.slot];
        quest.definition = h.definition;
        quest.questLevel = 1;
        quest.questIndex = h.questIndex;
        quest.endTime.setSeconds(h.endSeconds);
        quest.completed = h.completed;
        quest.failed = h.failed;
    }
    // Completed and failed quests still occupy their slots, so all six rows count.
    EXPECT_EQ(player->getNumQuests(), 6);
    // Quest index and slot are separate numberings: quest 12 sits in slot 4. An unknown quest
    // index gives -1 here and null from findQuest.
    EXPECT_EQ(player->getQuestSlot(12), 4);
    EXPECT_EQ(player->getQuestSlot(99), -1);
    EXPECT_EQ(player->findQuest(13), player->questSlots[5]);
    EXPECT_EQ(player->findQuest(99), nullptr);
    EXPECT_EQ(player->getQuestIndexInSlot(1), -1);
    EXPECT_TRUE(player->hasCompletedQuest());
    // Completed, failed and leadership quests do not count, however close.
    EXPECT_EQ(player->getMostUrgentTimedQuest(), player->questSlots[4]);

    QuestClient& delivery = *player->questSlots[8];
    delivery.definition = &untimed;
    delivery.questLevel = 1;
    delivery.questType = static_cast<QuestType>(14);
    // The receiver is recognised by its random seed, which must equal this second name seed, and
    // by standing on the quest's level. Moving it from level 3 to 4 is enough to lose the match.
    delivery.nameSeeds[1] = 77;
    delivery.levelIndex = 3;
    EntityClient& receiver = host.add(40);
    receiver.setRandomSeed(77);
    receiver.setPosition(Position(3, Vector2(1.0f, 1.0f)));
    EXPECT_TRUE(player->hasDeliveryQuestFor(&receiver));
    // The same entity does not answer for the other kind of quest, although seed and level fit.
    EXPECT_FALSE(player->hasColonizeQuestFor(&receiver));
    EXPECT_FALSE(player->hasDeliveryQuestFor(nullptr));
    receiver.setPosition(Position(4, Vector2(1.0f, 1.0f)));
    EXPECT_FALSE(player->hasDeliveryQuestFor(&receiver)) << "another level";
}

TEST_F(PlayerClientTest, PartyRecruitsAndOwnCovenantTargets)
{
    SlotCovenant covenant({true, true, true});
    player->covenant = &covenant;
    // Party members are entity indexes. SlotCovenant turns 102 into recruit 2 and 100 into recruit
    // 0 and refuses 55, so the list becomes 2, 0 in party order.
    player->setPartyMembers({102, 55, 100});
    player->rebuildRecruitIndices();
    EXPECT_EQ(player->recruitIndices, (Array<int>{2, 0})) << "members that are no recruits are skipped";
    player->covenant = nullptr;
    // Losing the covenant empties the list; keeping the old indexes would point at recruits of a
    // covenant that is gone.
    player->rebuildRecruitIndices();
    EXPECT_TRUE(player->recruitIndices.empty());

    host.add(55).isPetEntity = true;
    host.add(100);
    // Member 102 has no entity in the table and is passed over, and 100 is no pet, which leaves
    // 55.
    EXPECT_EQ(player->countPets(), 1);
    EXPECT_TRUE(player->isPartyMember(host.getEntity(55)));
    EXPECT_FALSE(player->isPartyMember(nullptr));

    host.playerCovenant = 2;
    // Both conditions are needed: the entity must be an NPC and carry the player's covenant index,
    // here 2.
    const struct {
        bool npc;
        int covenant;
        bool own;
    } cases[] = {{true, 2, true}, {false, 2, false}, {true, 3, false}, {true, -1, false}};
    for (const auto& c : cases) {
        EntityClient entity;
        entity.isNpc = c.npc;
        entity.setCovenantIndex(c.covenant);
        EXPECT_EQ(player->isTargetInOwnCovenant(&entity), c.own) << c.npc << " " << c.covenant;
    }
    // Here -1 stands for no covenant on both sides. Comparing the two indexes alone would call
    // them equal, so this case must be ruled out separately.
    host.playerCovenant = -1;
    EntityClient stray;
    stray.isNpc = true;
    EXPECT_FALSE(player->isTargetInOwnCovenant(&stray)) << "no covenant on either side";
}

TEST_F(PlayerClientTest, NearestEnemyIsTheClosestLivingVisibleMonster)
{
    host.playerIndex = 1;
    player->setEntityNumber(1);
    player->setPosition(Position(0, Vector2(50.0f, 50.0f)));
    // With no entity added yet, the search answers null.
    EXPECT_EQ(player->findNearestEnemy(true), nullptr);

    // Each nearer entity fails for one reason: 11 is hidden, 12 dead, 14 no monster. Entity 13 is
    // inanimate and counts only when the argument is true, where its distance of 1 wins. Otherwise
    // 10 and 15 tie at distance 5.
    const struct {
        int index;
        float distance;
        bool monster;
        bool hidden;
        bool dead;
        bool inanimate;
    } entities[] = {
        {10, 5.0f, true, false, false, false},  {11, 3.0f, true, true, false, false},
        {12, 2.0f, true, false, true, false},   {13, 1.0f, true, false, false, true},
        {14, 0.5f, false, false, false, false}, {15, 5.0f, true, false, false, false},
    };
    for (const auto& e : entities) {
        EntityClient& entity = host.add(e.index);
        if (e.monster)
            entity.setDatabaseEntry(gDatabase->findEntry("MonsterMothDrifter"));
        // Set for all of them, so being attackable cannot be what decides between the rows.
        entity.canAttack = true;
        entity.isInanimateEntity = e.inanimate;
        entity.setMaxHealth(10);
        entity.setHealth(e.dead ? 0 : 10);
        entity.setFlags(e.hidden ? EntityFlagHidden : 0);
        entity.stopFadeIn();
        entity.setPosition(Position(0, Vector2(50.0f + e.distance, 50.0f)));
    }
    // Makes sure the database entry really gives a monster; otherwise the searches below would
    // fail for a reason that has nothing to do with distance.
    ASSERT_TRUE(host.getEntity(10)->isMonsterType());
    // On equal distance the lower index stays.
    EXPECT_EQ(player->findNearestEnemy(false), host.getEntity(10));
    EXPECT_EQ(player->findNearestEnemy(true), host.getEntity(13));
}

TEST_F(PlayerClientTest, UnfinalizeSendsOnlyForTheTradeThatWasFinalized)
{
    // Finalizing remembers the current trade id and sends it; taking it back sends -1 and forgets
    // it.
    player->tradeId = 5;
    player->finalizeTrade();
    EXPECT_EQ(player->finalizedTradeId, 5);
    player->unfinalizeTrade();
    EXPECT_EQ(player->finalizedTradeId, -1);
    EXPECT_EQ(player->events, (Events{"finalizeTrade 5", "finalizeTrade -1"}));

    player->events.clear();
    player->finalizeTrade();
    // The finalized id 5 no longer equals the trade id 6, so taking it back sends nothing and
    // leaves 5 in place. The only event is the one from finalizing.
    player->tradeId = 6; // the other side changed the offer
    player->unfinalizeTrade();
    EXPECT_EQ(player->events, (Events{"finalizeTrade 5"}));
    EXPECT_EQ(player->finalizedTradeId, 5);
}

TEST_F(PlayerClientTest, TradeRequestSoundsOnlyForANewRequester)
{
    player->setTradeRequest(4);
    player->setTradeRequest(4);
    player->setTradeRequest(-1);
    // Three calls give one sound: the repeated requester 4 is no news, and -1 withdraws the
    // request silently.
    EXPECT_EQ(player->events, (Events{formatString("sound %d id -1", PlayerSoundTradeRequest)}));
    EXPECT_FALSE(player->hasTradeRequest());
}

TEST_F(PlayerClientTest, LogLinesAreStampedAndLoseTheirMarkup)
{
    // A text that is empty once its markup is removed gives no line at all. A backslash followed
    // by n, two characters in the text, becomes a real line break, and a text that already ends in
    // a line break does not get a second one.
    const struct {
        const char* text;
        const char* line; // null: no line
    } cases[] = {
        {"", nullptr},
        {"^c145", nullptr},
        {"^c145^f001", nullptr},
        {"Found a ^c145gate", "00:00:00 - Found a gate\n"},
        {"two\\nlines", "00:00:00 - two\nlines\n"},
        {"ends\n", "00:00:00 - ends\n"},
    };
    for (const auto& c : cases) {
        player->logLines.clear();
        player->addLogLine(c.text);
        if (!c.line) {
            EXPECT_TRUE(player->logLines.empty()) << c.text;
            continue;
        }
        // The line is read by index below, so the test must stop if none was added.
        ASSERT_EQ(player->logLines.size(), 1u) << c.text;
        EXPECT_EQ(player->logLines[0], c.line);
    }
}

TEST_F(PlayerClientTest, RadarShowsOwnCovenantAndLandmarksAtAnyDistance)
{
    EXPECT_FALSE(player->isOnRadar(nullptr));
    host.playerCovenant = 3;
    player->setPosition(Position(0, Vector2(10.0f, 10.0f)));
    // Far beyond the radar's reach, so whatever shows up from here is shown because of what it is
    // and not because it is near.
    const Position far(0, Vector2(10000.0f, 10000.0f));

    EntityClient& own = host.add(20);
    own.setCovenantIndex(3);
    own.setPosition(far);
    EXPECT_TRUE(player->isOnRadar(&own));

    EntityClient& gate = host.add(21);
    gate.isGate = true;
    gate.setPosition(far);
    EXPECT_TRUE(player->isOnRadar(&gate));

    // An entity of another covenant depends on distance alone: absent from far away, shown at half
    // a unit from the player.
    EntityClient& stranger = host.add(22);
    stranger.setCovenantIndex(4);
    stranger.setPosition(far);
    EXPECT_FALSE(player->isOnRadar(&stranger));
    stranger.setPosition(Position(0, Vector2(10.5f, 10.0f)));
    EXPECT_TRUE(player->isOnRadar(&stranger));
}

TEST_F(PlayerClientTest, SmallMovesAreIgnored)
{
    player->setPosition(Position(2, Vector2(5.0f, 5.0f)));
    // Offsets of 0.005 on both axes are dropped, while 0.02 on either axis is enough to move. A
    // change of level counts even when the coordinates stay the same.
    const struct {
        Position to;
        bool moves;
    } cases[] = {
        {Position(2, Vector2(5.005f, 4.995f)), false},
        {Position(2, Vector2(5.02f, 5.0f)), true},
        {Position(2, Vector2(5.0f, 4.98f)), true},
        {Position(3, Vector2(5.0f, 5.0f)), true},
    };
    for (const auto& c : cases) {
        // This reset is subject to the same rule it prepares for. It works because an accepted row
        // leaves the player 0.02 away or on another level, and an ignored row leaves it in place.
        // A new row that ends closer than the limit would not be reset.
        player->setPosition(Position(2, Vector2(5.0f, 5.0f)));
        player->setPosition(c.to);
        const Position& now = player->getPosition();
        // Exact comparison is fine here, because an ignored move leaves the very values that were
        // set before.
        const bool moved = now.level != 2 || now.x != 5.0f || now.y != 5.0f;
        EXPECT_EQ(moved, c.moves) << c.to.level << " " << c.to.x << "," << c.to.y;
    }
}

TEST_F(PlayerClientTest, ActionTypeAutoAttacksTheHoveredEntity)
{
    ScopedValue<bool> autoAttack(gGameRules->autoAttack, true);
    // Automatic attack replaces only action type 0, and only while an entity is hovered, the
    // player has not moved this frame and the user setting is on. Each middle row takes away one
    // of these; the last shows that an action already chosen, 7, is kept.
    const struct {
        int actionType;
        int hover;
        bool moved;
        const char* uiAutoAttack;
        int expected;
    } cases[] = {
        {0, 5, false, "1", InteractionAttackingAuto},
        {0, 5, true, "1", 0},
        {0, -1, false, "1", 0},
        {0, 5, false, "0", 0},
        {7, 5, false, "1", 7},
    };
    EntityClient hovered;
    for (const auto& c : cases) {
        gUserVarSystem->setVar("ui_autoAttack", c.uiAutoAttack);
        player->actionType = c.actionType;
        // The hover number only says whether there is a hovered entity; it is not looked up
        // anywhere.
        player->hoveredEntity = c.hover == -1 ? nullptr : &hovered;
        player->movedThisFrame = c.moved;
        EXPECT_EQ(player->getActionType(), c.expected)
            << c.actionType << " hover " << c.hover << " moved " << c.moved << " var " << c.uiAutoAttack;
    }
    // The rule is now off while the other conditions still hold, which shows that the user's
    // setting alone does not turn automatic attack on.
    ScopedValue<bool> noAutoAttack(gGameRules->autoAttack, false);
    gUserVarSystem->setVar("ui_autoAttack", "1");
    player->actionType = 0;
    player->movedThisFrame = false;
    EXPECT_EQ(player->getActionType(), 0);
}

// Two armour pieces of one kind: the stat the kind highlights decides which
// is better.
class EquipChoiceTest : public PlayerClientTest {
  protected:
    // Gives the item the shared kind and a single highlighted stat, so two pieces differ only in
    // their armour value. The caller gets a bare pointer and must either place it in the inventory
    // or keep it in a unique_ptr.
    ItemClient* armour(int value)
    {
        ItemClient* item = new ItemClient();
        item->compareBase = kind();
        item->highlightStats.push_back(StatArmor);
        // The stat list needs its full size before a value can be set by stat number.
        item->statChanges.setSize(StatNum);
        item->statChanges.set(StatArmor, value);
        item->equipLocation = EquipSlotNone;
        return item;
    }
    // The tests need only one existing entry that the items share as their kind; what the entry
    // describes does not matter.
    DatabaseEntry* kind() { return gDatabase->findEntry("GameSystem"); }
};

TEST_F(EquipChoiceTest, ChooseEquipSlotReplacesTheWorseOfItsKind)
{
    // A null kind would leave the items with nothing in common to compare, so the test stops here.
    ASSERT_NE(kind(), nullptr);
    EXPECT_EQ(player->chooseEquipSlot(nullptr), EquipSlotNone);

    std::unique_ptr<ItemClient> loose(armour(5));
    EXPECT_EQ(player->chooseEquipSlot(loose.get()), EquipSlotNone) << "nothing of the kind equipped";

    // The equipped values are 8, 2 and 4, so the weakest piece is the 2 in slot 6, and that is the
    // slot to give up for the new 5.
    place(InventoryGroupIndexEquipment, 3, armour(8));
    place(InventoryGroupIndexEquipment, 6, armour(2));
    place(InventoryGroupIndexEquipment, 9, armour(4));
    EXPECT_EQ(player->chooseEquipSlot(loose.get()), 6);

    // Slot 12 is returned although nothing is equipped there, so the fixed location is taken
    // before any comparison.
    loose->equipLocation = 12;
    EXPECT_EQ(player->chooseEquipSlot(loose.get()), 12) << "a fixed location wins";
}

TEST_F(EquipChoiceTest, BetterThanEquippedComparesItsKindAndBagSlots)
{
    EXPECT_FALSE(player->isBetterThanEquipped(nullptr, false));
    // The equipped 5 is the measure: 7 is better, 3 is not.
    place(InventoryGroupIndexEquipment, 4, armour(5));
    std::unique_ptr<ItemClient> better(armour(7));
    std::unique_ptr<ItemClient> worse(armour(3));
    EXPECT_TRUE(player->isBetterThanEquipped(better.get(), false));
    EXPECT_FALSE(player->isBetterThanEquipped(worse.get(), false));

    std::unique_ptr<ItemClient> bag(new ItemClient());
    bag->itemType = ItemTypeBag;
    bag->size = 6;
    // The four slots of the main group are the ones that hold bags, and all are empty here, so a
    // bag is an improvement without any comparison of sizes.
    player->getClientInventory()->setInventorySize(InventoryGroupIndexMain, 4);
    EXPECT_TRUE(player->isBetterThanEquipped(bag.get(), false)) << "an empty bag slot";
}

TEST_F(PlayerClientTest, ContainerOpenAsksTheMenuOfTheBagGroup)
{
    // In the main group only slots 0 to 3 have a bag menu, so slot 4 has none. The stash, the loot
    // group and group 28 share the stashBag names, and the equipment group has no menus.
    const struct {
        int group;
        int slot;
        const char* menu; // null: no menu, false
    } cases[] = {
        {InventoryGroupIndexMain, 0, "bag0"},
        {InventoryGroupIndexMain, 3, "bag3"},
        {InventoryGroupIndexMain, 4, nullptr},
        {InventoryGroupIndexStash, 0, "stashBag0"},
        {InventoryGroupIndexStash, 7, "stashBag7"},
        {InventoryGroupIndexLoot, 2, "stashBag2"},
        {28, 5, "stashBag5"},
        {InventoryGroupIndexEquipment, 0, nullptr},
        {InventoryGroupIndexMain, -1, nullptr},
    };
    for (const auto& c : cases) {
        player->askedMenus.clear();
        const bool open = player->isContainerOpen(c.group, c.slot);
        // TestPlayer reports each menu as visible, so the answer is true exactly when a menu was
        // asked for. The check after this one makes sure it was the right one, and that rows
        // without a menu asked for none.
        EXPECT_EQ(open, c.menu != nullptr) << c.group << "," << c.slot;
        EXPECT_EQ(player->askedMenus, c.menu ? Events{c.menu} : Events{}) << c.group << "," << c.slot;
    }
}

TEST_F(PlayerClientTest, SwitchItemSetSoundsTheFirstBackupItem)
{
    int plays = 0;
    // The set changes from 0 to 1 even with an empty backup group; there is just no item to make a
    // sound.
    player->switchItemSet();
    EXPECT_EQ(player->itemSet, 1);
    EXPECT_EQ(plays, 0);

    // Slot 0 stays empty, so the sound comes from the first item found and not from the first
    // slot.
    place(InventoryGroupIndexBackup, 1, new SoundItem(plays));
    player->switchItemSet();
    EXPECT_EQ(player->itemSet, 0);
    EXPECT_EQ(plays, 1);
}

TEST_F(PlayerClientTest, HealthAndTargetsFollowTheWorldEntity)
{
    // No world entity is linked yet, so these are the player's own values. They are kept beside
    // the linked entity's 80 and 90, and come back below when index 8 has no entity.
    player->setMaxHealth(50);
    player->setHealth(40);
    EXPECT_EQ(player->getHealth(), 40);

    EntityClient& mirror = host.add(7);
    mirror.setMaxHealth(90);
    mirror.setHealth(80);
    player->setEntityIndex(7);
    EXPECT_EQ(player->getEntityNumber(), 7);
    EXPECT_EQ(player->getHealth(), 80);
    EXPECT_EQ(player->getMaxHealth(), 90);
    player->setEntityIndex(8); // no mirror there yet
    EXPECT_EQ(player->getHealth(), 40);

    EntityClient& first = host.add(30);
    EntityClient& second = host.add(31);
    EntityClient& hovered = host.add(32);
    // A maximum of 10 with 0 left makes this target dead, which is what the next checks need.
    first.setMaxHealth(10);
    first.setHealth(0);
    player->target = &first;
    player->hoveredEntity = &hovered;
    EXPECT_EQ(player->getTarget(true), &hovered) << "a dead target gives way";
    // With false, only the main target is considered. A dead one gives null, and neither the
    // secondary nor the hovered entity steps in.
    EXPECT_EQ(player->getTarget(false), nullptr);
    EXPECT_EQ(player->getTargetIndex(true), 32);
    EXPECT_EQ(player->getTargetIndex(false), -1);
    // The secondary target comes before the hovered entity when the main target is dead.
    player->secondaryTarget = &second;
    EXPECT_EQ(player->getTarget(true), &second);
    first.setMaxHealth(0); // no health at all: never dead
    EXPECT_EQ(player->getTarget(false), &first);

    // Picking passes over the player unless the target is a peaceful NPC.
    const struct {
        bool npc;
        bool canAttack;
        bool excludesPlayer;
    } picking[] = {{false, false, true}, {true, false, false}, {true, true, true}};
    // Null here means that picking passes over nobody, so the player can be picked too. That
    // happens only for a target that is an NPC and cannot be attacked.
    for (const auto& c : picking) {
        first.isNpc = c.npc;
        first.canAttack = c.canAttack;
        EXPECT_EQ(player->getPickingExclusion(), c.excludesPlayer ? player.get() : nullptr)
            << "npc " << c.npc << " attackable " << c.canAttack;
    }
    player->target = nullptr;
    player->secondaryTarget = nullptr;
    EXPECT_EQ(player->getPickingExclusion(), player.get());
}

TEST_F(PlayerClientTest, UseSlotStreamKeepsFlagsFromVersion116)
{
    player->hotBar.useSlots = {{UseSlotInfo::KindSkill, 0, 3, -1, true}, {UseSlotInfo::KindItem, 1, 4, -1, true}};
    // Version 116 is the first with the flag and 115 the last without it, so the limit is tested
    // on both sides.
    for (int version : {150, 116, 115}) {
        PackedData data;
        // An older file has no flag: write it as such.
        data.writeInt(2, 32);
        // Written by hand because writeUseSlots takes no version and so cannot produce the older
        // layout. The order kind, first, second, third, flag must stay the one readUseSlots
        // expects.
        for (const UseSlotInfo& slot : player->hotBar.useSlots) {
            data.writeInt(slot.kind, 32);
            data.writeInt(slot.first, 32);
            data.writeInt(slot.second, 32);
            data.writeInt(slot.third, 32);
            if (version >= 116)
                data.writeBool(slot.flag);
        }
        // Writing leaves the position at the end, so it must go back to the start before anything
        // can be read.
        data.resetPosition();
        TestPlayer reader;
        ASSERT_TRUE(reader.readUseSlots(version, data)) << version;
        ASSERT_EQ(reader.hotBar.useSlots.size(), 2u);
        // The second slot is checked on purpose: if a flag were read from the 115 stream, or left
        // unread in a newer one, this slot's numbers would be shifted.
        EXPECT_EQ(reader.hotBar.useSlots[1].second, 4);
        // Both slots were written with the flag set, so false for 115 shows that a missing flag
        // reads as off.
        EXPECT_EQ(reader.hotBar.useSlots[0].flag, version >= 116) << version;
    }

    PackedData written;
    player->writeUseSlots(written);
    written.resetPosition();
    TestPlayer copy;
    ASSERT_TRUE(copy.readUseSlots(GameRules::saveVersion, written));
    EXPECT_EQ(copy.hotBar.useSlots, player->hotBar.useSlots);
}

TEST_F(PlayerClientTest, DamagedUseSlotStreamChangesNothing)
{
    player->hotBar.useSlots = {{UseSlotInfo::KindSkill, 0, 3, -1, true}};
    // A huge count and a negative one must be refused, and 2 is a believable count whose data ends
    // within the first slot.
    for (int count : {1000000, -1, 2}) {
        PackedData data;
        data.writeInt(count, 32);
        data.writeInt(UseSlotInfo::KindItem, 32); // one slot's start, no more
        data.resetPosition();
        // The player's own slots may be replaced only after the whole stream has been read. The
        // checks below find the old skill slot, not the item slot the stream began with.
        EXPECT_FALSE(player->readUseSlots(GameRules::saveVersion, data)) << count;
        EXPECT_TRUE(data.hasFailed()) << count;
        ASSERT_EQ(player->hotBar.useSlots.size(), 1u) << count;
        EXPECT_EQ(player->hotBar.useSlots[0].kind, UseSlotInfo::KindSkill);
    }
}

TEST_F(PlayerClientTest, ThrusterKeysFollowTheToggleSetting)
{
    // The key table has to exist before keys can be bound in it, and it is destroyed again at the
    // end. The checks in the loop are EXPECTs, so a failed one does not skip that cleanup.
    createVirtualKeys();
    gVirtualKeys->findOrCreate("VirtualThrusterOn", true)->keyCode = 40;
    gVirtualKeys->findOrCreate("VirtualThrusterOff", true)->keyCode = 41;
    // With the setting at 0 the on key always switches on; with 1 it flips the state, so a held
    // thruster goes off. Key 41 switches off, and 42 is bound to nothing and is left for others to
    // handle.
    const struct {
        const char* toggle;
        bool before;
        int key;
        bool down;
        bool repeat;
        bool handled;
        bool after;
    } cases[] = {
        {"0", false, 40, true, false, true, true},
        {"0", true, 40, true, true, true, true},
        {"1", false, 40, true, false, true, true},
        {"1", true, 40, true, false, true, false},
        {"1", true, 40, true, true, true, true}, // a repeat does not toggle
        {"0", true, 41, true, false, true, false},
        {"0", true, 40, false, false, false, true}, // releases are not taken
        {"0", true, 42, true, false, false, true},
    };
    for (const auto& c : cases) {
        gUserVarSystem->setVar("ui_usingThrusterToggle", c.toggle);
        player->thrusterOn = c.before;
        EXPECT_EQ(player->handleThrusterKey(c.key, c.down, c.repeat), c.handled)
            << c.key << " toggle " << c.toggle;
        EXPECT_EQ(player->thrusterOn, c.after) << c.key << " toggle " << c.toggle << " before " << c.before;
    }
    destroyVirtualKeys();
}

TEST_F(PlayerClientTest, ComponentSoundLoopsUntilNoTimerIsLeft)
{
    player->onComponentTimerStarted();
    // The second start finds the loop already running and must not begin another one, so the
    // events hold a single installing sound.
    player->onComponentTimerStarted();
    EXPECT_TRUE(player->componentTimerActive);
    player->onComponentTimerEnded();
    EXPECT_FALSE(player->componentTimerActive);
    const int id = PlayerClient::componentSoundId;
    // The order matters as well: the finished sound is played first, then the loop is stopped by
    // the id it was started with.
    EXPECT_EQ(player->events, (Events{formatString("sound %d id %d", PlayerSoundComponentInstalling, id),
                                      formatString("sound %d id -1", PlayerSoundComponentInstalled),
                                      formatString("stop %d", id)}));
}

TEST_F(PlayerClientTest, AFreshPlayerStartsEmpty)
{
    // The arrays have their full size from the start, so code may index them by stat or flag
    // number without enlarging them first.
    EXPECT_EQ(player->stats.getSize(), StatNum);
    EXPECT_EQ(player->funStats.getSize(), PlayerClient::funStatCount);
    EXPECT_EQ(player->playerFlags.size(), static_cast<size_t>(PlayerFlagCount));
    EXPECT_EQ(player->getNumQuests(), 0);
    EXPECT_EQ(player->getWorldEntity(), nullptr);
    EXPECT_EQ(player->petMode, 1);
    EXPECT_EQ(player->boundGateLevel, -1);
    EXPECT_EQ(player->getClientInventory()->getOwner(), player.get());
    // Two gate lists work in section mode and the third does not, although they are members of the
    // same player; the mode must be set when the player is built.
    EXPECT_TRUE(player->knownSectionGates->sectionMode);
    EXPECT_TRUE(player->loadedSectionGates->sectionMode);
    EXPECT_FALSE(player->knownGates->sectionMode);
    // One hint for each offset in the rules, so the two lists can be walked by the same index.
    EXPECT_EQ(player->useHintIcons.useHints.size(), gGameRules->useHintOffset.size());
    EXPECT_EQ(player->getPosition().level, gGameRules->getStartPosition().level);

    // The hardcore flag alone is enough to make this a challenge character, and it does not stop
    // saving. Being in the escape pod does.
    player->playerFlags[PlayerFlagHardcore] = true;
    EXPECT_TRUE(player->isHardcore());
    EXPECT_TRUE(player->isChallengeCharacter());
    EXPECT_TRUE(player->isSavingAllowed());
    player->playerFlags[PlayerFlagInEscapePod] = true;
    EXPECT_FALSE(player->isSavingAllowed());
}

} // namespace
