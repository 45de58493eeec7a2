// The local player's frame: the menu a death opens, the action sounds, the
// quest countdown, the low-health alarm, the far target, declining a failed
// quest, the warning hints and steering by a held button.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "../support/RulesTestSystems.h"
#include "../support/ScopedValue.h"
#include "PlayerFrameSupport.h"
#include "client/quests/QuestClient.h"
#include "core/UserVarSystem.h"
#include "rules/GameRules.h"
#include "rules/QuestDefinition.h"
#include "rules/StatNames.h"

namespace player_think_test {

using player_frame_support::FramePlayer;
using player_frame_support::FrameTable;

// Each test arranges one input of the frame, be it the own entity's health or timer, a target, a
// quest slot or the mouse. It then runs single frames through the fixture's think() and compares
// the sounds, hints and player fields that come out. The fixture builds player, entity table and
// engine anew for each test, so state carries over between the frames of one test and not between
// tests. Many tables here rely on that carry-over and must be read from top to bottom: a loop
// started in one row has to stay silent in the next.
const int ownIndex = 12;
const float frame = 0.05f;

class PlayerThinkTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // The rules and variables have to stand before the rest of SetUp and the tests use them. A
        // fatal failure here makes googletest skip the test body.
        ASSERT_TRUE(engine.start(TestSystem::Rules | TestSystem::UserVars, shippedPack()));
        player = std::make_unique<FramePlayer>();
        player->stats.set(StatMovement, 10);
        player->warpTo(here);
        own = &table.add(ownIndex, here);
        own->setMaxHealth(100);
        own->setHealth(100);
        // The player finds its entity through this index, and the assertion below proves that the
        // lookup ends at the entity just added.
        player->setEntityIndex(ownIndex);
        ASSERT_EQ(player->getWorldEntity(), own);
    }
    // Releases the player while the table and the engine it works with still stand.
    void TearDown() override { player.reset(); }

    // The events of one frame.
    std::vector<String> think()
    {
        // Both records are emptied first, so what is returned, and what hinted() sees afterwards,
        // belongs to this frame alone.
        player->events.clear();
        player->hints.clear();
        player->think(frame);
        return player->events;
    }
    bool hinted(const char* name) const
    {
        return std::find(player->hints.begin(), player->hints.end(), String(name)) != player->hints.end();
    }

    TestEngine engine;
    FrameTable table;
    std::unique_ptr<FramePlayer> player;
    // Borrowed: the entity lives in the table.
    EntityClient* own = nullptr;
    const Position here{0, Vector2(50.0f, 50.0f)};
};

TEST_F(PlayerThinkTest, NothingButAPendingSaveHappensBeforeTheOwnEntityIsKnown)
{
    // With index -1 there is no own entity. Something is put under the mouse on purpose, so a pick
    // made too early would show in the pick count and the hover.
    player->setEntityIndex(-1);
    player->underMouse = own;
    EXPECT_TRUE(think().empty());
    EXPECT_EQ(player->picks, 0);
    EXPECT_EQ(player->hoveredEntity.get(), nullptr);
}

TEST_F(PlayerThinkTest, ADeathOpensThePlayerDeadMenuInTheSameFrameUnlessTheGameIsLost)
{
    // Both rounds use the same player, so the first must end with the menu closed. Otherwise the 0
    // expected in the lost round would prove nothing.
    for (bool lost : {false, true}) {
        SCOPED_TRACE(lost);
        player->lost = lost;
        own->setHealth(0);
        think();
        EXPECT_EQ(player->interactionMode, lost ? 0 : 1);
        EXPECT_TRUE(hinted("Death"));
        // Health above zero closes the menu again in the next frame.
        own->setHealth(100);
        think();
        EXPECT_EQ(player->interactionMode, 0);
    }
}

TEST_F(PlayerThinkTest, ActionLoopsStartOnceAndOnlyIdentifyingEndsWithItsDoneSound)
{
    // With a level of 0 no health lies strictly between zero and the level, so the alarm cannot
    // add events to the lists compared here.
    ScopedValue<int> alarmLevel(gGameRules->lowHealthSoundWarningLevel, 0);
    using Frames = std::vector<std::pair<int, std::vector<String>>>;
    // Each row is a timer type and the exact events of its frame. The second row repeats type 2
    // and expects silence, as a running loop is not started again; going to 0 stops it and plays
    // sound 1.
    const Frames identifying = {
        {2, {"play 0 here loop id 23"}},
        {2, {}},
        {0, {"stop id 23", "play 1 id 0"}},
        {0, {}},
    };
    // Going straight from 2 to 3 starts the new loop under the same id, with no stop and no done
    // sound between. Ending type 3 gives the stop alone.
    const Frames switching = {
        {2, {"play 0 here loop id 23"}},
        {3, {"play 2 here loop id 23"}},
        {0, {"stop id 23"}},
        {1, {}}, // a skill in use has no sound
    };
    // The sequences share one player, so each has to end with its loop stopped.
    for (const Frames* frames : {&identifying, &switching}) {
        for (const auto& f : *frames) {
            SCOPED_TRACE(f.first);
            own->timerType = f.first;
            EXPECT_EQ(think(), f.second);
        }
    }
}

TEST_F(PlayerThinkTest, ATimedQuestTicksOncePerSecondInItsLastMinute)
{
    ScopedValue<int> alarmLevel(gGameRules->lowHealthSoundWarningLevel, 0);
    QuestDefinition timed;
    timed.maxTime = 600.0f;
    QuestClient& quest = *player->questSlots[0];
    quest.definition = &timed;
    quest.questLevel = 1;
    quest.required = 1;
    // Equal values mean there is no progress change to report.
    quest.lastProgress = quest.progress;
    // The last minute starts below 60, so 60.0 is silent. 59.0 ticks once and not when repeated,
    // 58.5 still belongs to the same second, and 58.0 begins the next.
    const struct {
        float secondsLeft;
        bool ticks;
    } frames[] = {{61.0f, false}, {60.0f, false}, {59.0f, true}, {59.0f, false},
                  {58.5f, false}, {58.0f, true},  {1.0f, true}};
    for (const auto& f : frames) {
        SCOPED_TRACE(f.secondsLeft);
        quest.endTime = Time();
        quest.endTime.setSeconds(f.secondsLeft);
        const std::vector<String> events = think();
        // Counts this one sound instead of comparing the whole list, so other events of the frame
        // do not matter.
        EXPECT_EQ(std::count(events.begin(), events.end(), String("play 22 id 0")), f.ticks ? 1 : 0);
    }
    // The definition is a local of this test and the player outlives it until TearDown, so the
    // slot must let go of the pointer.
    quest.definition = nullptr;
}

TEST_F(PlayerThinkTest, TheLowHealthAlarmSoundsStrictlyBetweenZeroAndTheLevel)
{
    ScopedValue<int> alarmLevel(gGameRules->lowHealthSoundWarningLevel, 20);
    // With the level at 20, both 20 and 0 are silent. 19 starts the loop, 5 leaves it running, 20
    // stops it, and 1 shows that it can start again.
    const struct {
        int health;
        std::vector<String> events;
    } frames[] = {
        {20, {}},
        {0, {}},
        {19, {"play 23 loop id 0"}},
        {5, {}},
        {20, {"stop 23"}},
        {1, {"play 23 loop id 0"}},
    };
    for (const auto& f : frames) {
        SCOPED_TRACE(f.health);
        own->setHealth(f.health);
        EXPECT_EQ(think(), f.events);
    }
}

TEST_F(PlayerThinkTest, AFarTargetIsDroppedUnlessItIsAnNpcOfTheOwnCovenant)
{
    const float reach = gGameRules->maxSelectedEntityDistance;
    ASSERT_GT(reach, 0.0f);
    table.playerCovenant = 4;
    // The distance is the reach plus beyond, so 1 lies just outside and -1 just inside. Of the two
    // far NPCs, the one whose covenant equals playerCovenant, 4, is kept.
    const struct {
        float beyond;
        bool npc;
        int covenant;
        bool kept;
    } cases[] = {
        {1.0f, false, -1, false},
        {-1.0f, false, -1, true},
        {1.0f, true, 4, true},
        {1.0f, true, 5, false},
    };
    // A new index per case keeps the earlier entities in the table undisturbed and stays clear of
    // ownIndex.
    int index = 30;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.beyond << " npc " << c.npc << " covenant " << c.covenant);
        Position at = here;
        at += Vector2(reach + c.beyond, 0.0f);
        EntityClient& other = table.add(index++, at);
        other.isNpc = c.npc;
        other.setCovenantIndex(c.covenant);
        player->target = &other;
        think();
        EXPECT_EQ(player->target.get() != nullptr, c.kept);
    }
}

// With the shipped rules, whatever the server still sends may be clicked and
// flown to: a trader near the corner of the send box stays the target.
TEST_F(PlayerThinkTest, AnEntityTheServerStillSendsStaysTheTarget)
{
    // The third point is the farthest: with equal send distances D it lies about 1.4 D away. A
    // selection distance that merely covers the two axes would drop the target there.
    const Vector2 corners[] = {{gGameRules->entitySendDistX, 0.0f},
                               {0.0f, gGameRules->entitySendDistY},
                               {gGameRules->entitySendDistX * 0.99f, gGameRules->entitySendDistY * 0.99f}};
    int index = 40;
    for (const Vector2& corner : corners) {
        SCOPED_TRACE(testing::Message() << corner.x << " " << corner.y);
        Position at = here;
        at += corner;
        EntityClient& trader = table.add(index++, at);
        player->target = &trader;
        think();
        EXPECT_EQ(player->target.get(), &trader);
    }
}

TEST_F(PlayerThinkTest, AFailedQuestKeepsOneDeclineOutstandingUntilTheServerDropsIt)
{
    gUserVarSystem->setVar("ui_declineFailedQuests", "1");
    QuestDefinition definition;
    QuestClient& quest = *player->questSlots[3];
    quest.definition = &definition;
    quest.questLevel = 1;
    quest.failed = true;
    // The failure counts as already announced, which leaves the decline as the business of these
    // frames.
    quest.announced = true;
    quest.lastProgress = quest.progress;
    // Runs one frame per call and counts declines that name slot 3.
    auto declines = [&] {
        const std::vector<String> events = think();
        return std::count(events.begin(), events.end(), String("declineQuest 3"));
    };
    EXPECT_EQ(declines(), 1);
    EXPECT_EQ(declines(), 0) << "the first still waits for the server";
    player->unacknowledged.clear();
    EXPECT_EQ(declines(), 1) << "acknowledged but still failed: asked again";
    // The outstanding command is cleared as well, so the 0 that follows comes from the emptied
    // slot and not from a wait.
    quest.clear();
    player->unacknowledged.clear();
    EXPECT_EQ(declines(), 0);
    gUserVarSystem->setVar("ui_declineFailedQuests", "0");
}

TEST_F(PlayerThinkTest, TheLowHealthHintComparesAgainstThreeQuartersOfTheMaximum)
{
    // Three quarters of 100 is 75: 74 lies below and hints, 75 does not. With a maximum of 0 the
    // threshold is 0 too, and 0 is not below it.
    const struct {
        int health;
        int maxHealth;
        bool hint;
    } cases[] = {{74, 100, true}, {75, 100, false}, {0, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.health << " of " << c.maxHealth);
        own->setMaxHealth(c.maxHealth);
        own->setHealth(c.health);
        think();
        EXPECT_EQ(hinted("LowHealth"), c.hint);
    }
}

TEST_F(PlayerThinkTest, AHeldButtonSteersTowardTheMouseEveryFrameAndTheHoverFollowsIt)
{
    // Without pathfinding the destination can be compared with the mouse point itself.
    ScopedValue<bool> flight(gGameRules->usePathfinding, false);
    EntityClient& hovered = table.add(40, here);
    player->underMouse = &hovered;
    player->leftButtonHeld = true;
    // The button stays down over both frames, so the second must move the destination from 70 to
    // 80 without a new press.
    for (float x : {70.0f, 80.0f}) {
        player->mouseWorld = Position(0, Vector2(x, 50.0f));
        think();
        EXPECT_TRUE(player->pathPlan.moving);
        EXPECT_NEAR(player->movement.moveRawDestination.x, x, 1e-4f);
        EXPECT_EQ(player->hoveredEntity.get(), &hovered);
    }
    // The button is still held; the hover is looked up anew and falls back to null.
    player->underMouse = nullptr;
    think();
    EXPECT_EQ(player->hoveredEntity.get(), nullptr);
}

} // namespace player_think_test
