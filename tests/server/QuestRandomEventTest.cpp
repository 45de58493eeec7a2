// A world quest's random event pass: when it runs, what stops it, and the
// events whose outcome decides whether the quest goes on.
#include <gtest/gtest.h>

#include "rules/QuestDefinition.h"
#include "server/entities/FactionSystem.h"

#include "../support/ScopedValue.h"
#include "../support/SpawnWorld.h"
#include "server/game/SpawnSystem.h"
#include "QuestTestWorld.h"

// Its own namespace: this file shares a compile unit with other tests.
namespace quest_random_event_test {

namespace {

// Builds one database entry as text: the name, then a braced block of properties. The compiler
// joins adjacent literals, so both arguments must be string literals, not variables. The shortest
// and longest event time are both 10, which makes a freshly started timer show exactly 10 seconds.
// No event chance is set here; a test raises the one it is about.
#define EVENT_QUEST(name, kind)                                                                              \
    name "\n{\n    Type Quest\n    QuestType " kind "\n    DuplicatesAllowed 1\n    HasWorldLevel 1\n"         \
         "    NoPortal 1\n    MinCount 1\n    MaxCount 1\n    MinEventTime 10\n    MaxEventTime 10\n"         \
         "    MinEventLevelDiff -1000\n    MaxEventLevelDiff 1000\n}\n"

// With nothing between the macros they join into a single text. The newline that closes each block
// keeps the next entry's name on a line of its own.
const char* const questEntries = EVENT_QUEST("QuestEvKill", "KillMonsters") EVENT_QUEST("QuestEvGroup", "KillMonsterGroup")
    EVENT_QUEST("QuestEvRescue", "RescueNpc") EVENT_QUEST("QuestEvItem", "LevelQuestItem")
        EVENT_QUEST("QuestEvVendor", "WanderingVendor") EVENT_QUEST("QuestEvBoss", "Boss")
            EVENT_QUEST("QuestEvDebt", "Debt") EVENT_QUEST("QuestEvScout", "MonsterScout")
                    EVENT_QUEST("QuestEvRenegade", "Renegade") EVENT_QUEST("QuestEvRenegadeAttack", "RenegadeAttack")
                        EVENT_QUEST("QuestEvTownAttack", "TownAttack");

// Tests take a quest from open(), force the chance they care about to 1 on its definition, and run
// one pass. The changes are made through ScopedValue, which puts the old value back at the end of
// its block, so loop rounds and later quests of the same entry start from the entry's own values.
class QuestRandomEventTest : public QuestTestWorld {
  protected:
    void SetUp() override
    {
        // The world has to exist before a covenant or a player can be added to it.
        makeWorld("quest-random-events", questEntries);
        players = addCovenant();
        player = world.addPlayer(Position(1, Vector2(300.0f, 300.0f)));
        // A fatal failure in SetUp keeps the test body from running, so tests can use the player
        // without checking it again.
        ASSERT_NE(player, nullptr);
        player->setCovenant(players);
    }

    // A held world quest of the entry, shown, its own start forgotten.
    Quest& open(const char* name)
    {
        Quest& quest = addHeldQuest(name, player);
        // A hidden quest runs its timer at double speed and is announced by its first pass;
        // showing it here keeps both effects out of tests that are about something else.
        quest.hidden = false;
        return quest;
    }
    // One pass now: the timer is armed and has run out.
    bool pass(Quest& q)
    {
        // The first call on an idle timer only arms it and runs no event, so that call has to be
        // spent before the real pass.
        if (!q.eventTimer.isActive())
            q.updateEvents(0.0f);
        // Replaces the 10 seconds by zero, so the next call runs the pass with no time elapsed.
        q.eventTimer.start(0.0f);
        // The result is true when the pass stopped the quest.
        return q.updateEvents(0.0f);
    }
    int linesWith(const char* text) { return world.connection.linesWith(player, text); }

    Covenant* players = nullptr;
    TestPlayer* player = nullptr;
};

TEST_F(QuestRandomEventTest, TheTimerArmsFirstAndNeverWithoutAnEventTime)
{
    Quest& q = open("QuestEvKill");
    // With a certain end, a pass that runs shows up as a failed quest, so the flag tells whether
    // one ran.
    ScopedValue<float> end(q.definition->endChance, 1.0f);
    {
        // A longest event time of 0 turns events off: even 100 seconds neither arm the timer nor
        // end the quest. The block ends the override before the next step.
        ScopedValue<float> off(q.definition->maxEventTime, 0.0f);
        EXPECT_FALSE(q.updateEvents(100.0f));
        EXPECT_FALSE(q.eventTimer.isActive()) << "events are off";
    }
    // The 100 seconds handed to the arming call are not charged to the new timer, which still has
    // its full 10 left.
    EXPECT_FALSE(q.updateEvents(100.0f));
    EXPECT_TRUE(q.eventTimer.isActive());
    EXPECT_FLOAT_EQ(q.eventTimer.getTimeLeft(), 10.0f) << "the first call only arms the timer";
    EXPECT_FALSE(q.failed);

    // 9 of the 10 seconds leave 1, so no pass yet; the next call supplies that last second.
    EXPECT_FALSE(q.updateEvents(9.0f));
    EXPECT_FALSE(q.failed);
    EXPECT_TRUE(q.updateEvents(1.0f)) << "the pass ends the quest";
    EXPECT_TRUE(q.failed);
}

TEST_F(QuestRandomEventTest, AHiddenQuestIsFoundByItsFirstPassUnlessItStaysHidden)
{
    for (bool stayHidden : {false, true}) {
        SCOPED_TRACE(stayHidden ? "stays hidden" : "found");
        Quest& q = open("QuestEvKill");
        ScopedValue<bool> stay(q.definition->stayHidden, stayHidden);
        // Set after open(), which has just shown the quest.
        q.hidden = true;
        q.updateEvents(0.0f);
        // Twice as fast while hidden: 5 seconds use up the 10.
        q.updateEvents(5.0f);
        // At normal speed 5 seconds would leave 5 on the timer. A full 10 means the doubled time
        // ran it out and the pass started it afresh.
        EXPECT_FLOAT_EQ(q.eventTimer.getTimeLeft(), 10.0f) << "the pass ran and restarted the timer";
        EXPECT_EQ(q.hidden, stayHidden);
        EXPECT_EQ(linesWith("DiscoveredQuestLate"), stayHidden ? 0 : 1);
    }
}

TEST_F(QuestRandomEventTest, NoEventChanceKeepsTheTimerCyclingWithoutEvents)
{
    Quest& q = open("QuestEvKill");
    // Both chances are certain here, so the quest can survive only if the no-event draw is settled
    // before the end draw.
    ScopedValue<float> none(q.definition->noEventChance, 1.0f);
    ScopedValue<float> end(q.definition->endChance, 1.0f);
    // Several rounds show that a pass without an event starts the timer again instead of letting
    // it stop.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(pass(q));
        EXPECT_FLOAT_EQ(q.eventTimer.getTimeLeft(), 10.0f);
    }
    EXPECT_FALSE(q.failed);
}

TEST_F(QuestRandomEventTest, ACertainSplitOfACovenantThatCannotSplitEndsTheQuest)
{
    Quest& q = open("QuestEvKill");
    ScopedValue<float> split(q.definition->covenantSplitChance, 1.0f);
    Covenant* giverCovenant = addCovenant();
    // The giver's covenant gets no planet besides this one, so there is nothing to split off.
    q.npc1 = addPlanet(giverCovenant);
    EXPECT_TRUE(pass(q));
    EXPECT_TRUE(q.failed);
    // The quest fails outright and is not marked obsolete, unlike the renegade quest that starts
    // an attack.
    EXPECT_FALSE(q.obsolete);
}

TEST_F(QuestRandomEventTest, OnlyARenegadeEndsWhenItStartsATownAttack)
{
    ScopedValue<int> tries(settingsOf(game()).createQuestTries, 5);
    for (const char* name : {"QuestEvRenegade", "QuestEvKill"}) {
        SCOPED_TRACE(name);
        Quest& q = open(name);
        ScopedValue<float> attack(q.definition->townAttackChance, 1.0f);
        // A least level of 0 keeps the level requirement from blocking the attack.
        ScopedValue<int> least(q.definition->townAttackMinLevel, 0);
        const bool renegade = q.questType == QuestTypeRenegade;
        const size_t before = game().getQuestBoard().quests.size();
        EXPECT_EQ(pass(q), renegade);
        ASSERT_GT(game().getQuestBoard().quests.size(), before) << "the attack quest was made";
        // The new quest is looked for at the end of the list, and its kind depends on who started
        // it: a renegade makes a renegade attack, any other quest here a town attack.
        EXPECT_EQ(game().getQuestBoard().quests.back()->questType,
                  renegade ? QuestTypeRenegadeAttack : QuestTypeTownAttack);
        EXPECT_EQ(q.failed, renegade);
        EXPECT_EQ(q.obsolete, renegade);
    }
}

TEST_F(QuestRandomEventTest, NoBossComesWhileABossQuestIsListed)
{
    Quest& boss = open("QuestEvBoss");
    // Even a failed boss quest blocks a new boss for as long as it is in the list.
    boss.failed = true;
    Quest& q = open("QuestEvKill");
    ScopedValue<float> bossChance(q.definition->bossChance, 1.0f);
    EXPECT_FALSE(pass(q));
    EXPECT_FALSE(q.failed);
}

TEST_F(QuestRandomEventTest, AnEscapeEndsEveryKindAsSolvedByTheNpc)
{
    for (const char* name : {"QuestEvKill", "QuestEvRescue"}) {
        SCOPED_TRACE(name);
        Quest& q = open(name);
        ScopedValue<float> escape(q.definition->npcEscapeRescueChance, 1.0f);
        Actor* rescued = addActor();
        const bool rescue = q.questType == QuestTypeRescueNpc;
        // Only the rescue quest is given the captive. The kill quest runs the same event with no
        // second NPC, and so ends without the message.
        if (rescue)
            q.npc2 = rescued;
        EXPECT_TRUE(pass(q));
        EXPECT_TRUE(q.failed);
        EXPECT_EQ(q.failReason, QuestFailSolvedByNpc);
        EXPECT_EQ(linesWith("QuestEventEscapeRescue"), rescue ? 1 : 0);
        if (rescue) {
            // The quest must let go of the escaped NPC.
            EXPECT_EQ(q.npc2.get(), nullptr);
        }
        world.connection.clear();
    }
}

TEST_F(QuestRandomEventTest, AWanderingVendorWhoStaysKeepsTheQuest)
{
    // Read from the rules so that the cases stay on either side of the mark if the rules change.
    const int threshold = gGameRules->localHeroMinHappiness;
    for (bool stays : {true, false}) {
        SCOPED_TRACE(stays ? "stays" : "leaves");
        Quest& q = open("QuestEvVendor");
        ScopedValue<float> end(q.definition->endChance, 1.0f);
        ScopedValue<bool> inTown(q.definition->inTown, true);
        // A fresh start below the local-hero mark makes the vendor stay.
        const int start = stays ? threshold - 1 : threshold;
        // Equal lower and upper bounds take the chance out of the drawn happiness.
        ScopedValue<int> low(gGameRules->happinessStartMin, start);
        ScopedValue<int> high(gGameRules->happinessStartMax, start);
        Actor* vendor = addActor();
        // The vendor's present happiness is at the mark in both rounds, so only the freshly drawn
        // start can make the outcomes differ.
        vendor->setStat(StatHappiness, threshold);
        q.npc1 = vendor;
        // The end event is certain in both rounds; a vendor who stays cancels it.
        EXPECT_EQ(pass(q), !stays);
        EXPECT_EQ(q.failed, !stays);
        EXPECT_EQ(linesWith("QuestAnnounceWanderingVendorStayedInTown"), stays ? 1 : 0);
        EXPECT_EQ(linesWith("QuestAnnounceWanderingVendorInTownLeft"), stays ? 0 : 1);
        world.connection.clear();
    }
}

TEST_F(QuestRandomEventTest, EndOnSuccessEndsOnceTheQuestHasSuccessPoints)
{
    for (int counter : {0, 1}) {
        SCOPED_TRACE(counter);
        Quest& q = open("QuestEvScout");
        ScopedValue<bool> end(q.definition->endOnSuccess, true);
        // The counter holds the success points. With 0 the option has no effect, with 1 the pass
        // ends the quest as the enemy reaching its objective.
        q.counter = counter;
        EXPECT_EQ(pass(q), counter > 0);
        EXPECT_EQ(q.failed, counter > 0);
        EXPECT_EQ(q.failReason, counter > 0 ? QuestFailEnemyObjective : QuestFailNone);
        EXPECT_EQ(linesWith("QuestEndOnSuccessScout"), counter > 0 ? 1 : 0);
    }
}

TEST_F(QuestRandomEventTest, APassThatStopsTheQuestSkipsTheRestOfItsFrame)
{
    // The debtor has no debt: the frame would settle the quest, unless the
    // pass stops it first.
    for (bool stops : {false, true}) {
        SCOPED_TRACE(stops ? "pass stops" : "no pass");
        Quest& q = open("QuestEvDebt");
        // The certain overthrow is what stops the pass in one round; at 0 the frame carries on to
        // the debt check.
        ScopedValue<float> overthrow(q.definition->covenantOverthrowChance, stops ? 1.0f : 0.0f);
        Actor* debtor = addActor();
        debtor->setStat(StatMoney, 0);
        q.npc1 = debtor;
        // Arms the timer first, as pass() does, but the run itself goes through update() so that
        // the rest of the frame is covered too.
        q.updateEvents(0.0f);
        q.eventTimer.start(0.0f);
        q.update(0.0f, nullptr);
        // A settled debt shows as a failed quest here, so an unfailed one proves that the frame
        // ended with the pass.
        EXPECT_EQ(q.failed, !stops);
    }
}

// With the spawn system, which places the newcomers.
class QuestGroupMemberTest : public QuestRandomEventTest {
  protected:
    // Stands in for the parent's SetUp and does not call it: the world is made from the pack
    // together with the spawn system, then given the same covenant and player.
    void SetUp() override
    {
        const String pack = packWithDatabaseFile("quest-group-members", "Quests.gdb", "Quest", questEntries);
        ASSERT_FALSE(pack.empty());
        ASSERT_TRUE(spawnworld::make(world, pack, spawns));
        players = addCovenant();
        player = world.addPlayer(Position(1, Vector2(300.0f, 300.0f)));
        ASSERT_NE(player, nullptr);
        player->setCovenant(players);
    }
    // TearDown runs before the fixture is destroyed, so the world and the spawn system both still
    // exist when they are taken apart.
    void TearDown() override { spawnworld::unmake(world); }

    SpawnSystem spawns;
};

TEST_F(QuestGroupMemberTest, ANewGroupMemberMustGetOnWithTheGroup)
{
    MonsterType* leader = gGameRules->findMonsterType("MonsterDroneCutter");
    ASSERT_NE(leader, nullptr);
    for (bool disliked : {true, false}) {
        SCOPED_TRACE(disliked ? "every candidate disliked" : "candidates welcome");
        Quest& q = open("QuestEvGroup");
        // Room for three members with one present, so a refusal in the first round comes from
        // dislike and not from a full group.
        ScopedValue<int> most(q.definition->maxCount, 3);
        // The wide level range keeps level from ruling out candidates.
        ScopedValue<int> low(q.definition->minLevelChange, -1000);
        ScopedValue<int> high(q.definition->maxLevelChange, 1000);
        // A limit of 1000 makes every candidate count as disliked, one of -1 none of them.
        ScopedValue<float> dislike(gFactionSystem->maxDislikeReputation, disliked ? 1000.0f : -1.0f);
        q.goals.resize(1);
        q.goals[0].monsterType = leader;
        q.goals[0].required = 1;
        q.addGroupMember();
        ASSERT_EQ(q.goals.size(), disliked ? 1u : 2u);
        EXPECT_EQ(linesWith("QuestEventGroupAddedTo"), disliked ? 0 : 1);
        if (!disliked) {
            // The newcomer gets a goal of its own, with one kill required and none counted yet.
            EXPECT_EQ(q.goals[1].count, 0);
            EXPECT_EQ(q.goals[1].required, 1);
            EXPECT_TRUE(q.goals[1].rarity == 5 || q.goals[1].rarity == 6);
            EXPECT_NE(q.goals[1].monsterType, leader);
        }
        // A full group takes no one.
        ScopedValue<int> full(q.definition->maxCount, static_cast<int>(q.goals.size()));
        // The limit now equals the current size, 1 or 2. The second round is the telling one,
        // since there a candidate had just been accepted.
        const size_t before = q.goals.size();
        q.addGroupMember();
        EXPECT_EQ(q.goals.size(), before);
    }
}

} // namespace

#undef EVENT_QUEST

}  // namespace quest_random_event_test
