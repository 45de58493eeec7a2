// A quest's frame step: time-outs, the kinds that watch the world every
// frame, and the town attack's wave countdown.
#include <gtest/gtest.h>

#include "assets/LocalizationSystem.h"
#include "rules/QuestDefinition.h"
#include "server/entities/Gate.h"
#include "shared/quests/QuestTextHelpers.h"

#include "../support/ScopedValue.h"
#include "QuestTestWorld.h"

namespace {

// DuplicatesAllowed lets a test open the same entry once per case while the earlier quests are
// still listed. Equal MinCount and MaxCount leave no room for the roll, and values such as the
// waves left are overwritten by the tests that depend on them.
const char* const questEntries = R"(
QuestTKillMonsters
{
    Type                     Quest
    QuestType                KillMonsters
    DuplicatesAllowed        1
    HasWorldLevel            1
    NoPortal                 1
    MinCount                 3
    MaxCount                 3
}
QuestTIncomingObject
{
    Type                     Quest
    QuestType                IncomingObject
    DuplicatesAllowed        1
    HasWorldLevel            1
    NoPortal                 1
}
QuestTDeadlyPoison
{
    Type                     Quest
    QuestType                DeadlyPoison
    DuplicatesAllowed        1
    HasWorldLevel            1
    NoPortal                 1
}
QuestTRecruit
{
    Type                     Quest
    QuestType                Recruit
    DuplicatesAllowed        1
    HasWorldLevel            1
    NoPortal                 1
}
QuestTTownAttack
{
    Type                     Quest
    QuestType                TownAttack
    DuplicatesAllowed        1
    HasWorldLevel            1
    NoPortal                 1
    NumWaves                 3
    MinCount                 1
    MaxCount                 1
}
QuestTDebt
{
    Type                     Quest
    QuestType                Debt
    DuplicatesAllowed        1
    HasWorldLevel            1
    NoPortal                 1
}
QuestTScoutLocation
{
    Type                     Quest
    QuestType                ScoutLocation
    DuplicatesAllowed        1
    HasWorldLevel            1
    NoPortal                 1
}
QuestTLocateAnySystem
{
    Type                     Quest
    QuestType                LocateAnySystem
    DuplicatesAllowed        1
    HasWorldLevel            1
    NoPortal                 1
}
QuestTMonsterHunter
{
    Type                     Quest
    QuestType                MonsterHunter
    DuplicatesAllowed        1
    HasWorldLevel            1
    NoPortal                 1
    FollowPlayer             1
}
QuestTMostPowerfulCovenant
{
    Type                     Quest
    QuestType                MostPowerfulCovenant
    DuplicatesAllowed        1
    HasWorldLevel            1
    NoPortal                 1
}
QuestTNotMostPowerfulCovenant
{
    Type                     Quest
    QuestType                NotMostPowerfulCovenant
    DuplicatesAllowed        1
    HasWorldLevel            1
    NoPortal                 1
}
)";

// Fixture for Quest::update. A test opens a quest that the player holds, sets the state its kind
// watches, runs one or more frames and reads completed, failed and obsolete. A null player stands
// for the world's own frame, a given player for that player's frame. Since the player holds the
// quest, it stays listed after it ends, and the reference returned by open() can still be read.
class QuestUpdateTest : public QuestTestWorld {
  protected:
    void SetUp() override
    {
        makeWorld("quest-update", questEntries);
        // Covenant news reaches the players only through a player's covenant.
        players = addCovenant();
        // The covenant comes first and the player joins it last, because both must exist before
        // they can be linked.
        player = world.addPlayer(Position(1, Vector2(300.0f, 300.0f)));
        ASSERT_NE(player, nullptr);
        player->setCovenant(players);
    }

    // Opening also clears the noted lines and the NPCs the quest's own start had picked. Each case
    // thus counts its lines from zero, and has to assign npc1 or npc2 after this call.
    Quest& open(const char* name) { return addHeldQuest(name, player); }
    // The time the quest had is over.
    void runOutOfTime(Quest& q)
    {
        // The end is set to the present and the clock then moved 5 seconds on, so the end lies in
        // the past whatever time the quest was given at its start.
        q.endTime = game().getClock().getGameTime();
        game().getClock().getGameTime() = game().getClock().getGameTime() + 5.0f;
    }
    std::vector<String> linesWith(const String& text)
    {
        std::vector<String> found;
        // News may go to all clients or to the player alone, so both are searched. Broadcasts come
        // first in the result, which means the order of the lines is not their order in time
        // across the two sources.
        std::vector<String> all = world.connection.toAllClients;
        for (const String& line : world.connection.linesOf(player))
            all.push_back(line);
        for (const String& line : all)
            if (line.find(text.c_str()) != String::npos)
                found.push_back(line);
        return found;
    }

    // The covenant the player belongs to, needed for covenant news to reach the player.
    Covenant* players = nullptr;
    TestPlayer* player = nullptr;
};

TEST_F(QuestUpdateTest, ATimedOutQuestFailsWithTheReasonOfItsKind)
{
    // Each row gives the conditions, then the outcome. A deadly poison with a giver fails because
    // the NPC died and tells of it once; the same quest without a giver fails as given up and
    // names no line to look for. A null line means that the news is not checked.
    const struct {
        const char* entry;
        bool completeOnTimeOut;
        bool withGiver;
        bool heldCompleted;
        bool completes;
        bool fails;
        int reason;
        const char* line;
    } cases[] = {
        {"QuestTKillMonsters", true, false, false, true, false, QuestFailNone, nullptr},
        {"QuestTIncomingObject", false, false, false, false, true, QuestFailTimeOut, nullptr},
        {"QuestTKillMonsters", false, false, false, false, true, QuestFailNpcGaveUp, nullptr},
        {"QuestTDeadlyPoison", false, true, false, false, true, QuestFailNpcDied, "QuestDeadlyPoisonLate"},
        {"QuestTDeadlyPoison", false, false, false, false, true, QuestFailNpcGaveUp, nullptr},
        {"QuestTRecruit", false, true, false, false, true, QuestFailNpcGaveUp, "QuestRecruitLate"},
        // A recruit some player already has is no longer waiting.
        {"QuestTRecruit", false, true, true, false, false, QuestFailNone, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.entry << " completeOnTimeOut " << c.completeOnTimeOut << " giver "
                                        << c.withGiver << " held completed " << c.heldCompleted);
        Quest& q = open(c.entry);
        // Both settings belong to the quest's definition and not to the quest, so they are changed
        // there before the frame is run.
        ScopedValue<float> maxTime(q.definition->maxTime, 10.0f);
        ScopedValue<bool> completeOnTimeOut(q.definition->completeOnTimeOut, c.completeOnTimeOut);
        if (c.withGiver)
            q.npc1 = addActor();
        // The player finishes a share of the quest while the quest itself stays open, which is the
        // state the last row needs: it must neither complete nor fail.
        if (c.heldCompleted)
            player->completeQuest(q.index, 0);
        runOutOfTime(q);
        // The row with a finished holder is exempt, since its quest need not report a time-out
        // although its end has passed.
        EXPECT_TRUE(q.hasTimedOut() || c.heldCompleted);
        q.update(0.05f, nullptr);
        EXPECT_EQ(q.completed, c.completes);
        EXPECT_EQ(q.failed, c.fails);
        EXPECT_EQ(q.failReason, c.reason);
        if (c.fails) {
            // Running out of time is a failure but does not make the quest obsolete, unlike the
            // settled debt further down.
            EXPECT_FALSE(q.obsolete);
        }
        if (c.line) {
            EXPECT_EQ(linesWith(c.line).size(), 1u);
        }
    }
}

TEST_F(QuestUpdateTest, ATownAttackEndsOnceTheLastWaveIsOutAndBeaten)
{
    // Completion needs both conditions at once: no wave left and no attacker left. The second and
    // third rows each break one of them.
    const struct {
        int wavesLeft;
        bool attackerLeft;
        bool completes;
    } cases[] = {{0, false, true}, {1, false, false}, {0, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "waves left " << c.wavesLeft << " attacker " << c.attackerLeft);
        Quest& q = open("QuestTTownAttack");
        q.wavesLeft = c.wavesLeft;
        // Far enough away that the single step of 0.05 seconds cannot bring out the next wave and
        // change wavesLeft during the test.
        q.nextWaveTime = 600.0f;
        if (c.attackerLeft)
            q.addEntity(addActor());
        q.update(0.05f, nullptr);
        EXPECT_EQ(q.completed, c.completes);
        if (!c.completes) {
            // With one wave left and nobody attacking, the quest pauses between waves; with an
            // attacker still there, it does not.
            EXPECT_EQ(q.wavesPaused, !c.attackerLeft) << "waiting between waves while nobody attacks";
        }
    }
}

TEST_F(QuestUpdateTest, TheWaveCountdownIsAnnouncedOncePerWholeMinute)
{
    Quest& q = open("QuestTTownAttack");
    q.wavesLeft = 2;
    // Two and a half minutes, so the countdown does not start on a whole minute and passes two of
    // them, at 120 and at 60 seconds.
    q.nextWaveTime = 150.0f;
    std::vector<float> announcedAt;
    // Runs 149 steps of one second and stops with 1 second left, just before the wave. Whole
    // seconds are exact in a float, so the times can be compared for equality below.
    for (int second = 1; second < 150; ++second) {
        // The number of lines before and after a step tells whether that step made an
        // announcement; the time it left is then noted.
        const size_t before = linesWith("QuestInvasionWaveTime").size();
        q.update(1.0f, nullptr);
        if (linesWith("QuestInvasionWaveTime").size() != before)
            announcedAt.push_back(q.nextWaveTime);
    }
    EXPECT_EQ(announcedAt, (std::vector<float>{120.0f, 60.0f}));
    const std::vector<String> lines = linesWith("QuestInvasionWaveTime");
    ASSERT_EQ(lines.size(), 2u);
    // The first line speaks of two minutes (120 / 60) and the second of one. The plural part is
    // built for each number, so the singular form is checked as well.
    EXPECT_NE(lines[0].find(LocalizationSystem::makeKey("QuestInvasionWaveTime", "%d %s", 2, questtext::plural(2).c_str()).c_str()),
              String::npos);
    EXPECT_NE(lines[1].find(LocalizationSystem::makeKey("QuestInvasionWaveTime", "%d %s", 1, questtext::plural(1).c_str()).c_str()),
              String::npos);

    // The 150th second brings the countdown to zero and sends the wave, taking wavesLeft from 2 to
    // 1.
    q.update(1.0f, nullptr);
    EXPECT_EQ(q.wavesLeft, 1) << "the next wave came";
    EXPECT_EQ(linesWith("QuestInvasionWaveTime").size(), 2u) << "the wave itself is not counted down";
}

TEST_F(QuestUpdateTest, ADebtEndsOnceTheDebtorHasNoDebt)
{
    // Debt is negative money. At -5 the quest goes on; exactly 0 already counts as settled, just
    // as 7 does.
    const struct {
        int money;
        bool settled;
    } cases[] = {{-5, false}, {0, true}, {7, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "money " << c.money);
        Quest& q = open("QuestTDebt");
        Actor* debtor = addActor();
        debtor->setStat(StatMoney, c.money);
        q.npc1 = debtor;
        q.update(0.05f, nullptr);
        EXPECT_EQ(q.failed, c.settled);
        // A debt settled this way ends the quest as failed and obsolete together, so the two flags
        // have to agree in every row.
        EXPECT_EQ(q.obsolete, c.settled);
    }
}

TEST_F(QuestUpdateTest, ArrivalQuestsCompleteOnlyThroughAPlayersFrame)
{
    for (const char* name : {"QuestTScoutLocation", "QuestTLocateAnySystem"}) {
        SCOPED_TRACE(name);
        Quest& q = open(name);
        const bool scout = q.questType == QuestTypeScoutLocation;
        // A scouting quest has a place of its own to reach. For locating any system a level other
        // than the start will do, so the one after it is taken.
        int arrival = scout ? q.getLevelIndex(false) : game().getWorldServices().getStartPosition().level + 1;
        ASSERT_GE(arrival, 0);
        // The player arrives before the world's frame is run, so if that frame does not complete
        // the quest, the missing player argument is the reason and not the position.
        player->setPosition(Position(arrival, Vector2(300.0f, 300.0f)));

        q.update(0.05f, nullptr);
        EXPECT_FALSE(q.completed) << "the world's frame has no player to arrive";

        // The player's frame runs on a copy, yet the completion is expected on q: the copy has to
        // pass its result on to the quest in the world's list.
        Quest copy(true);
        copy.copyFrom(q);
        copy.update(0.05f, player);
        EXPECT_TRUE(q.completed);
    }
}

TEST_F(QuestUpdateTest, AHunterFollowsThroughAGateOnlyTowardsThePlayers)
{
    // Levels of the player and the hunter, with a level nearer to the
    // player than the hunter's and one farther from it.
    int playerLevel = -1;
    int hunterLevel = -1;
    int nearLevel = -1;
    int farLevel = -1;
    const int levels = gWorld->getNumLevels();
    for (int p = 0; p < levels && hunterLevel == -1; ++p) {
        for (int h = 0; h < levels && hunterLevel == -1; ++h) {
            if (h == p)
                continue;
            // Reset for every pair, or a level found for an earlier pair could be taken for this
            // one.
            nearLevel = farLevel = -1;
            const int hunterJumps = gWorld->getJumpDistance(p, h);
            for (int level = 0; level < levels; ++level) {
                const int jumps = gWorld->getJumpDistance(p, level);
                // Distances are counted from the player's level. In a chain 0-1-2 with the player
                // on 0 and the hunter on 1, level 0 is nearer and level 2 farther. The nearer
                // level may thus be the player's own, as the hunter's level alone is ruled out.
                if (level != h && jumps < hunterJumps && nearLevel == -1)
                    nearLevel = level;
                if (level != h && jumps > hunterJumps && farLevel == -1)
                    farLevel = level;
            }
            if (nearLevel != -1 && farLevel != -1) {
                // Setting hunterLevel ends both outer loops at once, which keeps nearLevel and
                // farLevel at the values that belong to this pair.
                playerLevel = p;
                hunterLevel = h;
            }
        }
    }
    ASSERT_NE(hunterLevel, -1) << "a world with levels on both sides of the hunter";

    // The hunter takes the gate when it leads nearer to the player. It stays when the gate leads
    // away, and also when the player is already on its level, even though the gate is the same as
    // in the first row.
    const struct {
        int destination;
        bool playerOnHuntersLevel;
        bool moves;
    } cases[] = {{nearLevel, false, true}, {farLevel, false, false}, {nearLevel, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "to level " << c.destination << " player there "
                                        << c.playerOnHuntersLevel);
        player->setPosition(Position(c.playerOnHuntersLevel ? hunterLevel : playerLevel, Vector2(300.0f, 300.0f)));
        Quest& q = open("QuestTMonsterHunter");
        Actor* hunter = addActor(Position(hunterLevel, Vector2(200.0f, 200.0f)));
        q.npc2 = hunter;
        auto* gate = new Gate;
        gate->setPosition(Position(hunterLevel, Vector2(250.0f, 200.0f)));
        ASSERT_NE(game().getEntityTable().addEntity(gate), -1);
        auto* farEnd = new Gate;
        farEnd->setPosition(Position(c.destination, Vector2(400.0f, 400.0f)));
        ASSERT_NE(game().getEntityTable().addEntity(farEnd), -1);
        // The link is set on the near gate alone; the far end gives the level where the hunter
        // should come out.
        gate->setTarget(farEnd);

        q.update(0.05f, nullptr);
        EXPECT_EQ(hunter->getPosition().level, c.moves ? c.destination : hunterLevel);
        // All three are removed so that the next case finds a single gate on the hunter's level,
        // with the destination of its own row.
        game().getEntityTable().removeEntity(gate, true);
        game().getEntityTable().removeEntity(farEnd, true);
        game().getEntityTable().removeEntity(hunter, true);
    }
}

TEST_F(QuestUpdateTest, PowerRankingQuestsWaitForASurvivingCovenant)
{
    // The first row is the reason for the test's name: with no other covenant the players'
    // covenant does not complete the quest. The rows after it show that the other covenant ranks
    // as the most powerful, so being the target completes one kind and blocks the other.
    const struct {
        const char* entry;
        bool otherCovenant;
        bool otherIsTarget;
        bool completes;
    } cases[] = {
        {"QuestTNotMostPowerfulCovenant", false, false, false},
        {"QuestTNotMostPowerfulCovenant", true, false, true},
        {"QuestTNotMostPowerfulCovenant", true, true, false},
        {"QuestTMostPowerfulCovenant", true, true, true},
        {"QuestTMostPowerfulCovenant", true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.entry << " other " << c.otherCovenant << " target "
                                        << c.otherIsTarget);
        Covenant* other = c.otherCovenant ? addCovenant() : nullptr;
        Quest& q = open(c.entry);
        // Without another covenant, or when it is not meant to be the target, the quest is about
        // the players' own covenant.
        q.targetCovenant = other && c.otherIsTarget ? other->covenantIndex : players->covenantIndex;
        q.update(0.05f, nullptr);
        EXPECT_EQ(q.completed, c.completes);
        // Marking it destroyed takes it out of the ranking, so each later case has one surviving
        // rival, the one it adds itself.
        if (other)
            other->destroyed = true;
    }
}

} // namespace
