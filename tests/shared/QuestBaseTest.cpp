// The shared quest's set-up and state: what setUp keeps and resets, the
// forced level, progress and completion, failure, clear and copyFrom, the
// solved bits, win blocking and the small queries and dialog texts.
#include <gtest/gtest.h>

#include "assets/LocalizationSystem.h"
#include "core/Money.h"
#include "rules/GameRules.h"
#include "rules/QuestDefinition.h"

#include "QuestTestQuests.h"

namespace {

// Most tests bring a quest to life with start, write its public fields directly to reach the state
// they need, then call one method and compare the fields. The definitions come from the test pack
// by name, and the game object and start time are shared through the fixture. Completion is the
// thread through many of them: progress or goal counts decide whether a quest could be complete, a
// separate flag records that it is, and failure overrules both.
class QuestBaseTest : public QuestTestFixture {};

TEST_F(QuestBaseTest, ANewQuestIsEmpty)
{
    // The indices start at -1 because 0 is a real level, text or covenant.
    ServerTestQuest q(&game);
    EXPECT_FALSE(q.isValid());
    EXPECT_EQ(q.questLevel, -1);
    EXPECT_EQ(q.textIndex, -1);
    EXPECT_EQ(q.levelIndex, -1);
    EXPECT_EQ(q.giverCovenant, -1);
    EXPECT_EQ(q.getDefinitionId(), -1);
    EXPECT_EQ(q.getName(), nullptr);
    EXPECT_FALSE(q.isInLevel(0));
    // Nothing to build without a definition.
    q.buildGoals(false);
    EXPECT_EQ(q.required, 0);
}

TEST_F(QuestBaseTest, SetUpWithTheSameFactsKeepsEverything)
{
    ClientTestQuest q(&game);
    q.start(4, 5u, quest("QtKillFive"), startTime, 2, nullptr);
    ASSERT_TRUE(q.isValid());
    EXPECT_EQ(q.seenProgress, 2);
    EXPECT_FALSE(q.seenFromRecord);
    // These values differ from what a set-up would leave, so any reset below would show.
    q.goals.resize(1);
    q.goals[0].count = 3;
    q.progress = 4;
    q.failed = true;
    const int resets = q.resets;
    // The return value tells whether the quest was set up afresh. With level, seed and definition
    // unchanged it is false, and the progress of 0 passed here is ignored: the quest keeps its 4.
    EXPECT_FALSE(q.setUp(4, 5u, quest("QtKillFive"), startTime, 0));
    EXPECT_EQ(q.progress, 4);
    ASSERT_EQ(q.goals.size(), 1u);
    EXPECT_EQ(q.goals[0].count, 3);
    EXPECT_TRUE(q.failed);
    EXPECT_EQ(q.resets, resets);

    // A pending rebuild sets it up again from the same facts.
    q.needsRebuild = true;
    // The same facts as before, yet now the passed progress of 1 replaces the 4, the goals and the
    // failure are gone, and exactly one reset has run.
    EXPECT_TRUE(q.setUp(4, 5u, quest("QtKillFive"), startTime, 1));
    EXPECT_EQ(q.progress, 1);
    EXPECT_TRUE(q.goals.empty());
    EXPECT_FALSE(q.failed);
    EXPECT_FALSE(q.needsRebuild);
    EXPECT_EQ(q.resets, resets + 1);
}

// The last field serves twice: it is the expected return value of setUp and also whether the quest
// is valid afterwards.
struct SetUpCase {
    const char* name;
    int level;
    uint32_t seed;
    const char* definition;
    bool changed;
};

TEST_F(QuestBaseTest, SetUpStartsAfreshWhenAFactDiffers)
{
    // The last two rows show that false has a second meaning: without a level or a definition
    // nothing can be set up, but the old state is cleared all the same. Only unchanged facts leave
    // the progress alone.
    const SetUpCase cases[] = {
        {"other level", 5, 5u, "QtKillFive", true},   {"other seed", 4, 6u, "QtKillFive", true},
        {"other definition", 4, 5u, "QtTimed", true}, {"no level", -1, 5u, "QtKillFive", false},
        {"no definition", 4, 5u, nullptr, false},
    };
    for (const SetUpCase& c : cases) {
        SCOPED_TRACE(c.name);
        ServerTestQuest q(&game);
        q.start(4, 5u, quest("QtKillFive"), startTime, 0, nullptr);
        q.progress = 3;
        DatabaseEntry* entry = c.definition ? quest(c.definition) : nullptr;
        EXPECT_EQ(q.setUp(c.level, c.seed, entry, startTime, 0), c.changed);
        EXPECT_EQ(q.progress, 0) << "cleared";
        EXPECT_EQ(q.isValid(), c.changed);
    }
}

TEST_F(QuestBaseTest, AForcedLevelWinsOverTheAskedOne)
{
    // Asked below, at and above the forced level of 12, so that neither a minimum nor a maximum
    // could pass for it.
    for (int asked : {1, 12, 30}) {
        ServerTestQuest q(&game);
        q.start(asked, 5u, quest("QtForced"), startTime, 0, nullptr);
        EXPECT_EQ(q.questLevel, 12) << asked;
        EXPECT_EQ(q.questType, QuestTypeKillMonsters);
    }
}

TEST_F(QuestBaseTest, AnEntryWithoutDefinitionLeavesTheQuestInvalid)
{
    ServerTestQuest q(&game);
    // A database entry that is not a quest definition.
    DatabaseEntry* notAQuest = gDatabase->findEntry("GameSystem");
    ASSERT_NE(notAQuest, nullptr);
    // The entry exists but has no quest definition behind it. Level and seed are stored before
    // that matters, so they can be read although the quest is invalid.
    q.start(4, 5u, notAQuest, startTime, 0, nullptr);
    EXPECT_FALSE(q.isValid());
    EXPECT_EQ(q.questLevel, 4);
    EXPECT_EQ(q.seed, 5u);
    EXPECT_EQ(q.required, 0) << "nothing rolled";
}

// ---- Progress and completion ----

struct AddCase {
    const char* name;
    int progress;
    int required;
    int add;
    int expected;
    bool completed;
};

TEST_F(QuestBaseTest, AddProgressStopsAtTheRequirement)
{
    // The requirement is not a cap: 3 + 5 gives 8 of 4 and completes the quest. Once it is
    // reached, further additions are ignored, and the completion check with them, so the row that
    // begins at 4 of 4 stays uncompleted. Zero and negative amounts change nothing.
    const AddCase cases[] = {
        {"nothing added", 1, 4, 0, 1, false}, {"negative", 1, 4, -2, 1, false},
        {"already there", 4, 4, 2, 4, false}, {"passes the mark", 3, 4, 5, 8, true},
        {"short of it", 1, 4, 2, 3, false},
    };
    for (const AddCase& c : cases) {
        SCOPED_TRACE(c.name);
        ServerTestQuest q(&game);
        q.start(4, 5u, quest("QtKillFive"), startTime, 0, nullptr);
        // With goals present the progress would not decide completion, so they are removed before
        // the numbers are set.
        q.goals.clear();
        q.progress = c.progress;
        q.required = c.required;
        q.addProgress(c.add);
        EXPECT_EQ(q.progress, c.expected);
        EXPECT_EQ(q.completed, c.completed);
    }
}

TEST_F(QuestBaseTest, SetProgressChecksCompletionUnlessTold)
{
    ServerTestQuest q(&game);
    q.start(4, 5u, quest("QtScored"), startTime, 0, nullptr);
    q.required = 4;
    // True as the second argument stores the number without the completion check, which leaves the
    // flag to a later updateCompleted. The second quest passes false and is completed at once.
    q.setProgress(4, true);
    EXPECT_EQ(q.progress, 4);
    EXPECT_FALSE(q.completed);
    EXPECT_TRUE(q.updateCompleted());
    EXPECT_TRUE(q.completed);

    ServerTestQuest checked(&game);
    checked.start(4, 5u, quest("QtScored"), startTime, 0, nullptr);
    checked.required = 4;
    checked.setProgress(4, false);
    EXPECT_TRUE(checked.completed);
}

TEST_F(QuestBaseTest, GoalsDecideCompletionWhenThereAreAny)
{
    ServerTestQuest q(&game);
    q.start(4, 5u, quest("QtGroup"), startTime, 0, nullptr);
    q.goals.resize(2);
    // The fields are count, required number, monster type and rarity. The first goal is met at 1
    // of 1 and the second is open at 0 of 1, while the progress of 5 would be well past the
    // required 1.
    q.goals[0] = {1, 1, nullptr, 0};
    q.goals[1] = {0, 1, nullptr, 0};
    q.required = 1;
    q.progress = 5;
    EXPECT_FALSE(q.isComplete(true)) << "progress does not count beside goals";
    q.goals[1].count = 1;
    // True asks for a verdict from the counts as they stand, false reads only the stored completed
    // flag. Nothing has updated that flag here, so the two answers differ.
    EXPECT_TRUE(q.isComplete(true));
    EXPECT_FALSE(q.isComplete(false)) << "the flag is not set yet";
    // After a failure both forms answer false, even though the goals are still met.
    q.fail(false);
    EXPECT_FALSE(q.isComplete(true));
    EXPECT_FALSE(q.isComplete(false));
}

TEST_F(QuestBaseTest, CompleteFillsEveryCount)
{
    ServerTestQuest withGoals(&game);
    withGoals.start(4, 5u, quest("QtGroup"), startTime, 0, nullptr);
    withGoals.goals.resize(2);
    withGoals.goals[0].required = 3;
    withGoals.goals[1].required = 1;
    // Completing raises each goal's count to its required number, here 0 to 3 and 0 to 1. A quest
    // without goals has its progress raised instead, below from 0 to 5.
    withGoals.complete();
    EXPECT_EQ(withGoals.goals[0].count, 3);
    EXPECT_EQ(withGoals.goals[1].count, 1);
    EXPECT_TRUE(withGoals.completed);

    ServerTestQuest plain(&game);
    plain.start(4, 5u, quest("QtKillFive"), startTime, 0, nullptr);
    plain.complete();
    EXPECT_EQ(plain.progress, 5);
    EXPECT_TRUE(plain.isComplete(false));
}

TEST_F(QuestBaseTest, FailKeepsTheReason)
{
    ServerTestQuest q(&game);
    q.start(4, 5u, quest("QtKillFive"), startTime, 0, nullptr);
    // The reason is written before the call, and fail must not overwrite it. The argument true
    // also marks the quest obsolete.
    q.failReason = QuestFailTimeOut;
    q.fail(true);
    EXPECT_TRUE(q.failed);
    EXPECT_TRUE(q.obsolete);
    EXPECT_EQ(q.failReason, QuestFailTimeOut);
    EXPECT_TRUE(q.hasProgress()) << "a failed quest shows";
}

TEST_F(QuestBaseTest, MergeProgressTakesTheLargerCounts)
{
    ServerTestQuest a(&game);
    ServerTestQuest b(&game);
    a.start(4, 5u, quest("QtGroup"), startTime, 0, nullptr);
    b.start(4, 5u, quest("QtGroup"), startTime, 0, nullptr);
    a.progress = 1;
    b.progress = 3;
    // The larger count is taken goal by goal, not from one quest as a whole: 2 and 0 against 1 and
    // 2 give 2 and 2.
    a.goals = {{2, 3, nullptr, 0}, {0, 3, nullptr, 0}};
    b.goals = {{1, 3, nullptr, 0}, {2, 3, nullptr, 0}};
    a.mergeProgress(&b);
    EXPECT_EQ(a.progress, 3);
    EXPECT_EQ(a.goals[0].count, 2);
    EXPECT_EQ(a.goals[1].count, 2);

    b.goals.resize(1);
    // A 3 would win over the 2 if the lists were merged, so the unchanged 2 proves that lists of
    // different length are left alone.
    b.goals[0].count = 3;
    a.mergeProgress(&b);
    EXPECT_EQ(a.goals[0].count, 2) << "different goal lists are not merged";
    // A null quest is accepted, and the call only has to return.
    a.mergeProgress(nullptr);
}

// ---- clear and copyFrom ----

TEST_F(QuestBaseTest, ClearKeepsTypeIndexSeedsAndTheThirdName)
{
    ClientTestQuest q(&game);
    q.start(4, 5u, quest("QtDelivery"), startTime, 0, nullptr);
    q.questIndex = 9;
    // All three slots are filled alike, so what differs after the clear is due to the slot. The
    // seeds 100, 101 and 102 would also reveal a swap.
    for (int slot = 0; slot < 3; ++slot) {
        q.nameSeeds[slot] = 100 + slot;
        q.names[slot] = "Name";
        q.nameIsMale[slot] = true;
    }
    // Cost and end time are results of the set-up, so they are remembered here to be compared
    // after the clear.
    const int cost = q.cost;
    const Time end = q.endTime;
    q.giverCovenant = 2;
    q.autoGiveShown = true;
    q.parentText = "parent";
    const int resets = q.resets;
    q.clear();
    EXPECT_EQ(q.resets, resets + 1);
    // The definition is gone although the type below stays, so a kept type does not mean a valid
    // quest.
    EXPECT_FALSE(q.isValid());
    EXPECT_EQ(q.questType, QuestTypeDelivery);
    EXPECT_EQ(q.questIndex, 9);
    EXPECT_EQ(q.cost, cost);
    EXPECT_EQ(q.startTime, startTime);
    EXPECT_EQ(q.endTime, end);
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_EQ(q.nameSeeds[slot], 100u + slot);
    EXPECT_TRUE(q.names[0].empty());
    EXPECT_TRUE(q.names[1].empty());
    EXPECT_EQ(q.names[2], "Name");
    EXPECT_FALSE(q.nameIsMale[0]);
    EXPECT_FALSE(q.nameIsMale[1]);
    EXPECT_TRUE(q.nameIsMale[2]);
    EXPECT_EQ(q.giverCovenant, -1);
    EXPECT_FALSE(q.autoGiveShown);
    EXPECT_TRUE(q.parentText.empty());
    EXPECT_EQ(q.xpReward, 0);
}

TEST_F(QuestBaseTest, CopyFromTakesTheFactsAndRollsTheRest)
{
    ServerTestQuest source(&game);
    source.start(6, 31u, quest("QtGroup"), startTime, 0, nullptr);
    source.questIndex = 4;
    // The goals are in place before buildGoals runs because the rewards are rolled from them. The
    // copy can only reach the same rewards if it has the same goals when it rolls.
    source.goals = {{1, 0, nullptr, 0}, {0, 0, nullptr, MonsterRarityUnique}};
    source.buildGoals(false);
    source.progress = 2;
    source.setNameSeed(11u, 0);
    source.setNameSeed(12u, 1);
    source.setNameSeed(13u, 2);
    // Set for the second and third slot, so that one has to arrive in the copy and the other must
    // not.
    source.nameIsMale[1] = true;
    source.nameIsMale[2] = true;
    source.sourceLevelIndex = 3;
    source.giverCovenant = 1;
    source.targetCovenant = 2;
    source.parentNameSeed = 77u;

    ClientTestQuest copy(&game);
    // The copy sets itself up from the level, seed and definition and rolls its own rewards, so
    // equal rewards below check the roll on both sides and not just a copied number.
    copy.copyFrom(&source);
    EXPECT_EQ(copy.questLevel, 6);
    EXPECT_EQ(copy.seed, 31u);
    EXPECT_EQ(copy.definition, source.definition);
    EXPECT_EQ(copy.questIndex, 4);
    EXPECT_EQ(copy.progress, 2);
    EXPECT_EQ(copy.nameSeeds[0], 11u);
    EXPECT_EQ(copy.nameSeeds[1], 12u);
    EXPECT_EQ(copy.nameSeeds[2], 0u) << "the third slot is not copied";
    EXPECT_TRUE(copy.nameIsMale[1]);
    EXPECT_FALSE(copy.nameIsMale[2]);
    EXPECT_EQ(copy.sourceLevelIndex, 3);
    EXPECT_EQ(copy.giverCovenant, 1);
    EXPECT_EQ(copy.targetCovenant, 2);
    EXPECT_EQ(copy.parentNameSeed, 77u);
    ASSERT_EQ(copy.goals.size(), 2u);
    EXPECT_EQ(copy.goals[0].count, 1);
    EXPECT_EQ(copy.goals[1].rarity, MonsterRarityUnique);
    EXPECT_EQ(copy.xpReward, source.xpReward) << "rewards rolled from the same goals";
    EXPECT_EQ(copy.moneyReward, source.moneyReward);
    EXPECT_FALSE(copy.completed);

    // Completion travels too: the copy has its flag set and its goal counts filled up to the
    // required numbers.
    source.complete();
    ClientTestQuest done(&game);
    done.copyFrom(&source);
    EXPECT_TRUE(done.completed);
    EXPECT_EQ(done.goals[1].count, done.goals[1].required);

    ClientTestQuest untouched(&game);
    untouched.copyFrom(nullptr);
    EXPECT_FALSE(untouched.isValid());
}

TEST_F(QuestBaseTest, ANewNameSeedEmptiesOnlyThatCachedName)
{
    ServerTestQuest q(&game);
    q.names[0] = "Ava";
    q.names[1] = "Bram";
    // A fresh quest has seed 0 in each slot, so passing 0 is no change and the cached name
    // survives. A different seed makes the cached name stale, and it is emptied.
    q.setNameSeed(0u, 0);
    EXPECT_EQ(q.names[0], "Ava") << "the same seed keeps the name";
    q.setNameSeed(42u, 0);
    EXPECT_TRUE(q.names[0].empty());
    EXPECT_EQ(q.names[1], "Bram");
    // The slots run from 0 to 2. Slot 3 is ignored, and its neighbour keeps seed 0.
    q.setNameSeed(42u, 3);
    EXPECT_EQ(q.nameSeeds[2], 0u) << "no such slot";
}

// ---- Queries ----

struct SolvedBitCase {
    const char* definition;
    int expected;
};

TEST_F(QuestBaseTest, SolvedBitsPreferTheExactOne)
{
    const SolvedBitCase cases[] = {{"QtSolvedExact", 7}, {"QtSolvedNone", -1}, {"QtSolvedOffset", 5}};
    for (const SolvedBitCase& c : cases) {
        SCOPED_TRACE(c.definition);
        ServerTestQuest q(&game);
        q.start(4, 5u, quest(c.definition), startTime, 0, nullptr);
        // No solved bit is reported as -1, since 0 is a bit of its own, and hasSolvedBit has to
        // agree with that.
        EXPECT_EQ(q.getQuestSolvedBit(2), c.expected);
        EXPECT_EQ(q.hasSolvedBit(), c.expected != -1);
    }
}

TEST_F(QuestBaseTest, OnlyTheFiveWinKindsCanBeBlocked)
{
    ServerTestQuest q(&game);
    q.start(4, 5u, quest("QtWinStopper"), startTime, 0, nullptr);
    // The range reaches past both ends, so 37 and 43 are checked as not blocked next to 38 and 42,
    // which are.
    for (int kind = 30; kind <= 50; ++kind)
        EXPECT_EQ(q.preventsWin(kind), kind >= 38 && kind <= 42) << kind;
    ServerTestQuest other(&game);
    other.start(4, 5u, quest("QtKillFive"), startTime, 0, nullptr);
    // The same five kinds on a quest whose definition does not block wins: being one of them is
    // not enough.
    for (int kind = 38; kind <= 42; ++kind)
        EXPECT_FALSE(other.preventsWin(kind)) << kind;
}

TEST_F(QuestBaseTest, SmallQueriesReadTheDefinition)
{
    ServerTestQuest q(&game);
    q.start(6, 5u, quest("QtScored"), startTime, 0, nullptr);
    // The score grows with the required number, here 10 + 3 * 4 = 22, so that number is fixed by
    // hand instead of left to the set-up.
    q.required = 4;
    EXPECT_EQ(q.getScore(), 10 + 3 * 4);
    EXPECT_TRUE(q.isReturnNpcType(NpcTypeApothecary));
    EXPECT_FALSE(q.isReturnNpcType(NpcTypeWarmaster));
    EXPECT_FALSE(q.isReturnNpcType(NpcTypeNone));
    EXPECT_TRUE(q.followsPlayer());
    // The name is the database entry itself, not a text, which is why it is compared by pointer.
    EXPECT_EQ(q.getName(), quest("QtScored"));
    EXPECT_EQ(q.getDefinitionId(), gDatabase->getEntryId(quest("QtScored")));
    EXPECT_FALSE(q.isBoss());
    // An ordinary quest of level 6 gives its own level as the minimum, while the recruit quest of
    // the same level below gives 5, with a maximum of 9.
    EXPECT_EQ(q.getMinFollowUpLevel(), 6);
    EXPECT_EQ(q.getItemLevel(), 0);
    EXPECT_EQ(q.getDefaultItemName(), "");

    ServerTestQuest recruit(&game);
    recruit.start(6, 5u, quest("QtRecruit"), startTime, 0, nullptr);
    EXPECT_EQ(recruit.getMinFollowUpLevel(), 5);
    EXPECT_EQ(recruit.getMaxFollowUpLevel(), 9);
}

TEST_F(QuestBaseTest, TargetsPerGoalOnlyForGroupKinds)
{
    MonsterType* main = spawningMonster();
    ASSERT_NE(main, nullptr);
    // Takes the first monster type, or the second if the first is already the main target, so the
    // two always differ and the answers below can be told apart.
    MonsterType* other =
        gGameRules->getMonsterType(0) == main ? gGameRules->getMonsterType(1) : gGameRules->getMonsterType(0);
    ServerTestQuest group(&game);
    group.start(4, 5u, quest("QtGroup"), startTime, 0, nullptr);
    group.setTargetMonsterType(main);
    group.goals = {{0, 1, other, 0}};
    EXPECT_EQ(group.getTargetMonsterType(0), other);
    EXPECT_EQ(group.getTargetMonsterType(1), main) << "outside the goals: the main target";
    EXPECT_EQ(group.getTargetMonsterType(-1), main);

    ServerTestQuest kill(&game);
    kill.start(4, 5u, quest("QtKillFive"), startTime, 0, nullptr);
    kill.setTargetMonsterType(main);
    // The same goal as in the group quest, but this kind ignores the goal's monster and answers
    // with the main target.
    kill.goals = {{0, 1, other, 0}};
    EXPECT_EQ(kill.getTargetMonsterType(0), main);
}

TEST_F(QuestBaseTest, DeadlinesOnlyForGatheringAndDebts)
{
    ServerTestQuest q(&game);
    q.start(4, 5u, quest("QtKillFive"), startTime, 0, nullptr);
    EXPECT_FALSE(q.isPastDeadline(10.0f, startTime + 100.0f));
    // The quest points at the loaded definition and reads the chance when asked, so this change
    // takes effect without another set-up. At 100 after the start a limit of 10 has passed, while
    // one of 200 has not.
    q.definition->npcGatherSuccessChance = 0.5f;
    EXPECT_TRUE(q.isPastDeadline(10.0f, startTime + 100.0f));
    EXPECT_FALSE(q.isPastDeadline(200.0f, startTime + 100.0f));
}

TEST_F(QuestBaseTest, DialogTextsOfAKidnappingNameTheVictimAndRansom)
{
    ServerTestQuest q(&game);
    q.start(7, 21u, quest("QtKidnap"), startTime, 0, nullptr);
    q.names[0] = "Ava";
    // The ransom is the rolled cost, so the expected text is built from the quest's own number.
    const String money = formatMoney(q.cost, true);
    EXPECT_EQ(q.getQuestionText(),
              LocalizationSystem::makeKey("QtRansomQuestion", "%s %s", "Ava", money.c_str()));
    // Answers are counted from 0, so 1 is the second and last one, and indices outside the list
    // give an empty text.
    EXPECT_EQ(q.getAnswerText(1), LocalizationSystem::makeKey("QtRefuse", "%s %s", "Ava", money.c_str()));
    EXPECT_EQ(q.getAnswerText(2), "") << "past the answers";
    EXPECT_EQ(q.getAnswerText(-1), "");

    ServerTestQuest plain(&game);
    plain.start(7, 21u, quest("QtKillFive"), startTime, 0, nullptr);
    EXPECT_EQ(plain.getQuestionText(), "") << "no question key";
    // For a quest that is no kidnapping the key is used alone, without a name or a sum of money.
    plain.definition->questionFormat = "QtAsk";
    EXPECT_EQ(plain.getQuestionText(), LocalizationSystem::makeKey("QtAsk"));
}

} // namespace
