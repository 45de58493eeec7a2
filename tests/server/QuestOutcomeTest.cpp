// How a quest ends: the failure's reputation and announcement, copies that
// change nothing in the world, follow-on lists (order, only-one, the forced
// start, the start sound), the Recruit solve message and the bound on quest
// starts that start themselves.
#include <gtest/gtest.h>

#include <algorithm>

#include "assets/LocalizationSystem.h"
#include "rules/QuestDefinition.h"
#include "server/covenants/ActorCovenant.h"

#include "../support/ScopedValue.h"
#include "PlayerTestHelpers.h"
#include "QuestTestWorld.h"

// Its own namespace: this file shares a compile unit with other tests.
namespace quest_outcome_test {

namespace {

// OutcomeChained names OutcomeFollowA as its NextQuest and OutcomeFollowB in its completion list
// with chance 1. The tests can therefore tell which path ran by counting the follow-on quests: A
// after a failure, B after a completion. OutcomeSelfStarting names itself with chance 1, so each
// start asks for another one.
const char* const questEntries = R"(
OutcomeFailing
{
    Type                     Quest
    QuestType                KillMonsters
    DuplicatesAllowed        1
    ReputationChangeFail     -10
    TitleText                OutcomeFailingTitle
}
OutcomeOptional
{
    Type                     Quest
    QuestType                KillMonsters
    DuplicatesAllowed        1
    ReputationChangeFail     -10
    Optional                 1
    TitleText                OutcomeFailingTitle
}
OutcomeChained
{
    Type                     Quest
    QuestType                KillMonsters
    DuplicatesAllowed        1
    ReputationChangeFail     -10
    NextQuest                OutcomeFollowA
    OnCompleteQuestName      OutcomeFollowB
    OnCompleteQuestChance    1
    StartQuestSound          Sounds/questStart.wav
}
OutcomeFollowA
{
    Type                     Quest
    QuestType                KillMonsters
    DuplicatesAllowed        1
}
OutcomeFollowB
{
    Type                     Quest
    QuestType                KillMonsters
    DuplicatesAllowed        1
}
OutcomeFollowC
{
    Type                     Quest
    QuestType                KillMonsters
    DuplicatesAllowed        1
}
OutcomeRecruit
{
    Type                     Quest
    QuestType                Recruit
    DuplicatesAllowed        1
    TitleText                OutcomeRecruitTitle
}
OutcomePlain
{
    Type                     Quest
    QuestType                KillMonsters
    DuplicatesAllowed        1
    TitleText                OutcomePlainTitle
}
OutcomeLeadership
{
    Type                     Quest
    QuestType                KillMonsters
    DuplicatesAllowed        1
    Leadership               1
}
OutcomeEvidence
{
    Type                     Quest
    QuestType                Evidence
    DuplicatesAllowed        1
}
OutcomeSelfStarting
{
    Type                     Quest
    QuestType                KillMonsters
    DuplicatesAllowed        1
    OnStartQuestName         OutcomeSelfStarting
    OnStartQuestChance       1
}
)";

// Each test gets a new world with the entries above and one player in a player-run covenant. The
// helpers read results from what the world recorded: quests on the board, sounds sent and lines
// shown to a player. Those records add up within a test, so the looping tests clear the connection
// before each case.
class QuestOutcomeTest : public QuestTestWorld {
  protected:
    void SetUp() override
    {
        // The world has to exist first, because the settings and the player below belong to it.
        makeWorld("quest-failure-and-solving", questEntries);
        settingsOf(game()).createQuestTries = 20;
        player = addPlayerOfCovenant();
        ASSERT_NE(player, nullptr);
    }

    // Adds a player to the one covenant that all players of a test share. The first call creates
    // that covenant and later calls reuse it, which is how the solving test gets a second player
    // on the same side. Returns null, with no covenant made, if the world adds no player.
    TestPlayer* addPlayerOfCovenant()
    {
        TestPlayer* added = world.addPlayer(Position(1, Vector2(200.0f, 200.0f)), questLevel);
        if (!added)
            return nullptr;
        if (!players) {
            players = addCovenant();
            players->playerControlled = true;
        }
        added->setCovenantIndex(players->covenantIndex);
        return added;
    }

    // A world quest of the entry in the list, without its kind's start.
    Quest* place(const char* name) { return world.placeQuest(name, 2, questLevel); }

    // Counts quests by their definition entry, skipping empty slots on the board. A quest placed
    // by the test itself counts too, so tests that look for follow-ons ask for a different entry
    // than the one they placed.
    int questsOf(const char* name)
    {
        DatabaseEntry* wanted = entry(name);
        return static_cast<int>(
            std::count_if(game().getQuestBoard().quests.begin(), game().getQuestBoard().quests.end(),
                          [&](const Quest* q) { return q && q->definitionEntry == wanted; }));
    }
    // Counts only sounds whose whole name equals the given one.
    int soundsNamed(const char* name) const
    {
        const auto& sounds = world.connection.sounds;
        return static_cast<int>(std::count(sounds.begin(), sounds.end(), String(name)));
    }
    int linesWith(const Player* who, const char* text) { return world.connection.linesWith(who, text); }

    static constexpr int questLevel = 5;
    TestPlayer* player = nullptr;
    // Null until addPlayerOfCovenant first succeeds.
    Covenant* players = nullptr;
};

// Each case starts again from 100 points, so the difference afterwards is the change from that one
// failure. A real failure takes the entry's full -10. An obsolete one takes -10 * 0.5 = -5 and is
// still marked failed, but shows no line. An optional one keeps the points at 100 although its
// entry also says -10, and it is still announced.
TEST_F(QuestOutcomeTest, FailureCostsReputationByItsShareAndAnnouncesOnlyARealFailure)
{
    struct Case {
        const char* what;
        const char* entry;
        bool obsolete;
        int expectedChange;
        bool announced;
    };
    const Case cases[] = {
        {"a real failure", "OutcomeFailing", false, -10, true},
        {"an obsolete one pays the share, rounded up", "OutcomeFailing", true, -5, false},
        {"an optional one costs nothing", "OutcomeOptional", false, 0, true},
    };
    // The share is set here so that the expected -5 does not depend on the loaded game rules.
    ScopedValue<float> share(gGameRules->obsoleteReputationPercent, 0.5f);
    for (const Case& c : cases) {
        player->setStat(StatReputationPoints, 100);
        world.connection.clear();
        Quest* quest = place(c.entry);
        quest->fail(c.obsolete);
        EXPECT_TRUE(quest->failed) << c.what;
        EXPECT_EQ(quest->obsolete, c.obsolete) << c.what;
        EXPECT_EQ(player->getStat(StatReputationPoints) - 100, c.expectedChange) << c.what;
        EXPECT_EQ(linesWith(player, "QuestXFailed"), c.announced ? 1 : 0) << c.what;
    }
}

// The order matters: both quests fail in the same game, so the check that the Evidence failure
// leaves the game running must come before the Leadership failure ends it.
TEST_F(QuestOutcomeTest, FailureEndsWhatTheQuestHeld)
{
    Quest* evidence = place("OutcomeEvidence");
    Actor* chest = addActor();
    evidence->chest = chest;
    evidence->fail(false);
    EXPECT_EQ(evidence->chest.get(), nullptr) << "the Evidence chest fades out and is let go";
    EXPECT_FALSE(game().getVictory().gameOver);

    place("OutcomeLeadership")->fail(false);
    EXPECT_TRUE(game().getVictory().gameOver) << "a failed Leadership quest loses the game";
    EXPECT_EQ(game().getVictory().loseKind, 43);
}

// One failure gives 100 - 10 = 90; a second one that counted would give 80 and a second
// OutcomeFollowA.
TEST_F(QuestOutcomeTest, FailingTwiceChangesNothingMore)
{
    player->setStat(StatReputationPoints, 100);
    Quest* quest = place("OutcomeChained");
    quest->fail(false);
    quest->fail(false);
    EXPECT_EQ(player->getStat(StatReputationPoints), 90);
    EXPECT_EQ(questsOf("OutcomeFollowA"), 1) << "the next quest starts once";
}

TEST_F(QuestOutcomeTest, ACopyFailsAndCompletesWithoutTouchingTheWorld)
{
    player->setStat(StatReputationPoints, 100);
    Quest* worldQuest = place("OutcomeChained");
    for (bool failing : {true, false}) {
        // A new copy for each pass, so the failure of the first does not carry into the completion
        // of the second.
        Quest copy(true);
        copy.copyFrom(*worldQuest);
        copy.definition = worldQuest->definition;
        // Hidden beforehand so that the two endings can be told apart: completing clears the flag,
        // failing leaves it set.
        copy.hidden = true;
        if (failing)
            copy.fail(false);
        else
            copy.complete();
        EXPECT_EQ(copy.failed, failing);
        EXPECT_EQ(copy.completed, !failing);
        EXPECT_EQ(copy.hidden, failing) << "a completed copy is shown";
    }
    EXPECT_FALSE(worldQuest->failed);
    EXPECT_EQ(player->getStat(StatReputationPoints), 100);
    // The source entry would start OutcomeFollowA on failure and OutcomeFollowB on completion, so
    // a sum of zero covers both passes.
    EXPECT_EQ(questsOf("OutcomeFollowA") + questsOf("OutcomeFollowB"), 0);
    EXPECT_EQ(linesWith(player, "QuestXFailed"), 0);
}

TEST_F(QuestOutcomeTest, CompletionStartsItsListAndShowsAHiddenQuest)
{
    Quest* quest = place("OutcomeChained");
    quest->hidden = true;
    quest->complete();
    EXPECT_TRUE(quest->completed);
    EXPECT_FALSE(quest->hidden);
    EXPECT_EQ(questsOf("OutcomeFollowB"), 1);
    EXPECT_EQ(soundsNamed("Sounds/questStart.wav"), 1);
}

// Calls startQuestsFromList directly with lists made for each case, so the entry's own follow-on
// names play no part.
TEST_F(QuestOutcomeTest, FollowOnListsStartByTheirRules)
{
    struct Case {
        const char* what;
        // Names and chances are paired by index; a chance of 1 is a sure hit and 0 a sure miss,
        // which keeps the results free of luck.
        Array<String> names;
        Array<float> chances;
        bool onlyOne;
        bool alwaysOne;
        int a, b, c; // quests of each entry started
    };
    // The forced start needs both flags and a list where all trials missed. With A, B and C at
    // chance 0 it begins at index 2 and starts C. With the unknown name at index 2 that try fails,
    // so it steps back to index 1 and starts B, then stops, leaving A at 0.
    const Case cases[] = {
        {"every hit starts",
         {"OutcomeFollowA", "OutcomeFollowB", "OutcomeFollowC"},
         {1, 1, 1},
         false,
         false,
         1,
         1,
         1},
        {"only one stops at the first", {"OutcomeFollowA", "OutcomeFollowB"}, {1, 1}, true, false, 1, 0, 0},
        {"a miss starts nothing", {"OutcomeFollowA", "OutcomeFollowB"}, {0, 0}, true, false, 0, 0, 0},
        {"all miss: the forced start tries from the last index back",
         {"OutcomeFollowA", "OutcomeFollowB", "OutcomeFollowC"},
         {0, 0, 0},
         true,
         true,
         0,
         0,
         1},
        {"a name that is no quest is a failed trial",
         {"OutcomeFollowA", "OutcomeFollowB", "OutcomeNoSuchQuest"},
         {0, 0, 0},
         true,
         true,
         0,
         1,
         0},
        {"always-one without only-one never forces",
         {"OutcomeFollowA", "OutcomeFollowB"},
         {0, 0},
         false,
         true,
         0,
         0,
         0},
        {"lists of different length start nothing",
         {"OutcomeFollowA", "OutcomeFollowB"},
         {1},
         false,
         false,
         0,
         0,
         0},
    };
    for (const Case& c : cases) {
        // Quests of earlier cases would spoil the counts, so the board is emptied first. The index
        // moves on after each deletion, which reaches every quest only while a deleted one leaves
        // its slot in place; the null check passes over such slots.
        for (size_t i = 0; i < game().getQuestBoard().quests.size(); ++i)
            if (game().getQuestBoard().quests[i])
                game().getQuestBoard().deleteQuestAt(static_cast<int>(i));
        world.connection.clear();
        // This entry is used because it carries the StartQuestSound that is counted below.
        Quest* quest = place("OutcomeChained");
        quest->startQuestsFromList(c.names, c.chances, c.onlyOne, c.alwaysOne);
        EXPECT_EQ(questsOf("OutcomeFollowA"), c.a) << c.what;
        EXPECT_EQ(questsOf("OutcomeFollowB"), c.b) << c.what;
        EXPECT_EQ(questsOf("OutcomeFollowC"), c.c) << c.what;
        const int started = c.a + c.b + c.c;
        EXPECT_EQ(soundsNamed("Sounds/questStart.wav"), started > 0 ? 1 : 0)
            << c.what << ": one sound per list";
    }
}

// The second player shares the solver's covenant, so a Recruit line missing there shows that the
// message goes to the solver alone and not to the whole side.
TEST_F(QuestOutcomeTest, SolvingARecruitQuestTellsOnlyTheSolver)
{
    TestPlayer* other = addPlayerOfCovenant();
    ASSERT_NE(other, nullptr);
    struct Case {
        const char* entry;
        int solverLines; // "QuestSolvedRecruit"
        int broadcast;   // "QuestSolved" lines each player sees, Recruit ones aside
    };
    const Case cases[] = {{"OutcomeRecruit", 1, 0}, {"OutcomePlain", 0, 1}};
    for (const Case& c : cases) {
        world.connection.clear();
        Quest* quest = place(c.entry);
        quest->npc1 = addActor();
        quest->solve(player);
        EXPECT_TRUE(quest->solved);
        EXPECT_EQ(linesWith(player, "QuestSolvedRecruit"), c.solverLines) << c.entry;
        EXPECT_EQ(linesWith(other, "QuestSolvedRecruit"), 0) << c.entry;
        // A search for "QuestSolved" also finds "QuestSolvedRecruit", so the Recruit lines are
        // subtracted. For the Recruit quest the solver has 1 - 1 = 0 left; for the plain quest
        // both players have 1 - 0 = 1.
        for (const Player* who : {static_cast<const Player*>(player), static_cast<const Player*>(other)})
            EXPECT_EQ(linesWith(who, "QuestSolved") - linesWith(who, "QuestSolvedRecruit"), c.broadcast)
                << c.entry;
    }
}

// A computer-run giver covenant learns the technology its solved technology
// quest was about; a covenant run by players, or another kind, learns nothing.
TEST_F(QuestOutcomeTest, AComputerRunGiverLearnsTheTechnologyOfItsSolvedQuest)
{
    DatabaseEntry* technology = gDatabase->findEntry("WeaponDagger12");
    ASSERT_NE(technology, nullptr);
    struct Case {
        QuestType type;
        bool computerRun;
        bool learns;
    } cases[] = {
        {QuestTypeTechnologyKnowledge, true, true},
        {QuestTypeTechnologyKnowledge, false, false},
        {QuestTypeKillMonsters, true, false},
    };
    for (const Case& c : cases) {
        const String name = gQuestTypeNames.numToName(c.type);
        // A new covenant for each case, so what the first one learns cannot show up in the next.
        auto* giverCovenant = new ActorCovenant;
        giverCovenant->setDefinition("RaceMeravin");
        world.addCovenant(giverCovenant);
        giverCovenant->level = 5;
        giverCovenant->playerControlled = !c.computerRun;
        // Shows that the covenant could take the technology, so a case that learns nothing does so
        // because of the quest type or who runs the covenant.
        ASSERT_TRUE(giverCovenant->canResearch(technology));
        Quest* quest = place("OutcomePlain");
        // The type is replaced after placing, so one plain entry serves all the cases.
        quest->questType = c.type;
        Actor* giver = addActor();
        // The giver is tied to its covenant through the index, so the covenant has to be in the
        // world before this line.
        giver->setCovenantIndex(giverCovenant->covenantIndex);
        quest->npc1 = giver;
        quest->itemEntry = technology;
        quest->solve(player);
        EXPECT_EQ(giverCovenant->knowsTechnology(technology), c.learns) << name;
    }
}

// Uses addQuest because place skips the start that sets off the chain. The first quest is the 1 in
// the expected count, and each allowed nested start adds one more. As the list holds a single
// name, the chain never branches and is cut exactly once, leaving one log line.
TEST_F(QuestOutcomeTest, ADefinitionThatStartsItselfStopsAtTheBound)
{
    const size_t logBefore = world.log().size();
    ASSERT_NE(addQuest("OutcomeSelfStarting"), nullptr);
    EXPECT_EQ(questsOf("OutcomeSelfStarting"), 1 + QuestStartGuard::kMaxQuestStartDepth);
    // A depth left above zero would count against later quest starts.
    EXPECT_EQ(QuestStartGuard::getDepth(), 0) << "every start left its guard";
    EXPECT_GT(world.log().size(), logBefore);
    EXPECT_EQ(world.log().countContaining("OutcomeSelfStarting\" cut"), 1);
}

} // namespace

}  // namespace quest_outcome_test
