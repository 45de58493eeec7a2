// The values a quest rolls from its seed: the same on the server's and the
// client's side, the counts and rewards by quest type, the end time, and
// the guard on random stream 3.
#include <gtest/gtest.h>

#include <cmath>

#include "rules/GameRules.h"
#include "rules/QuestDefinition.h"

#include "QuestTestQuests.h"

namespace {

// Checks rolled quest values against ranges worked out from the multipliers and money averages in
// gGameRules, so the tests hold no reward table of their own. Many tests call start(), which takes
// a quest from its definition to finished goals in one go. Others run setUp(), rollFromSeed() and
// buildGoals() in that order, because goals, target, rewards or the frozen flag have to be put in
// after the roll and before the build. The last two tests watch a counter kept by QuestBase itself
// instead of a quest's values.
class QuestGoalTest : public QuestTestFixture {
  protected:
    float xpMult(int rarity) const { return gGameRules->xpMultMonster[rarity]; }
    float money(int level) const { return gGameRules->getAverageMoneyDrop(level); }
};

// What a quest derives from its facts; nothing of it is sent or saved.
struct Derived {
    int subjectIndex, textIndex, recruitLevel, required, xpReward, moneyReward, cost;
    float positionFraction;
    double endSeconds;
    // One entry per goal in goal order, so comparing the lists also catches a side that built more
    // or fewer goals.
    std::vector<int> goalRequired;

    // Floats and doubles are compared exactly on purpose: both sides should make the same draws
    // and the same arithmetic, and a tolerance would hide a small drift between them.
    bool operator==(const Derived& o) const
    {
        return subjectIndex == o.subjectIndex && textIndex == o.textIndex && recruitLevel == o.recruitLevel &&
               required == o.required && xpReward == o.xpReward && moneyReward == o.moneyReward &&
               cost == o.cost && positionFraction == o.positionFraction && endSeconds == o.endSeconds &&
               goalRequired == o.goalRequired;
    }
};

// Takes the base class so that one function reads the server's and the client's quest alike.
Derived derivedOf(const QuestBase& q)
{
    Derived d{
        q.subjectIndex, q.textIndex,        q.recruitLevel,           q.required, q.xpReward, q.moneyReward,
        q.cost,         q.positionFraction, q.endTime.totalSeconds(), {}};
    for (const QuestGoal& goal : q.goals)
        d.goalRequired.push_back(goal.required);
    return d;
}

TEST_F(QuestGoalTest, BothSidesDeriveTheSameValuesFromTheSameFacts)
{
    const char* const definitions[] = {"QtKillFive", "QtKillBare", "QtBarbarians", "QtDelivery", "QtKidnap",
                                       "QtRecruit",  "QtBoss",     "QtItems",      "QtPoison",   "QtSiege",
                                       "QtClear",    "QtTraps",    "QtColonize",   "QtTimedHard"};
    const uint32_t seeds[] = {1u, 77u, 0x9e3779b9u};
    for (const char* name : definitions)
        for (uint32_t seed : seeds) {
            SCOPED_TRACE(testing::Message() << name << " seed " << seed);
            ServerTestQuest server(&game);
            ClientTestQuest client(&game);
            server.start(4, seed, quest(name), startTime, 0, nullptr);
            // Something else draws on stream 3 between the two sides' rolls.
            setRandomSeed(QuestBase::kQuestStream, seed ^ 0x5555u);
            // The stream has just been reseeded with another value. A roll that carried on from
            // the stream's state instead of seeding it from the quest's own seed would now give
            // the client other values.
            client.start(4, seed, quest(name), startTime, 0, nullptr);
            // Without this, two quests that both failed to start could compare equal and pass.
            ASSERT_TRUE(server.isValid());
            EXPECT_EQ(derivedOf(server), derivedOf(client));
        }
}

TEST_F(QuestGoalTest, RollsDependOnTheSeed)
{
    ServerTestQuest a(&game);
    ServerTestQuest b(&game);
    a.start(4, 1u, quest("QtDelivery"), startTime, 0, nullptr);
    b.start(4, 2u, quest("QtDelivery"), startTime, 0, nullptr);
    // The fraction serves as the probe because it is a float: two seeds are far less likely to
    // meet on it by chance than on a small count.
    EXPECT_NE(a.positionFraction, b.positionFraction);
}

// Both bounds are inclusive, so equal ones demand an exact count.
struct CountCase {
    const char* definition;
    int min;
    int max;
};

TEST_F(QuestGoalTest, CountsFollowTheDefinition)
{
    const CountCase cases[] = {
        {"QtKillFive", 5, 5}, // Count fixes it
        {"QtKillBare", 2, 2}, // no target, no counts: two
        {"QtTraps", 2, 6},    // rolled with the seed-derived values
        {"QtSiege", 4, 9},    // likewise, and kept by the goals
        {"QtClear", 10, 20},  //
        {"QtItems", 3, 7},    // item quests: MinCount..MaxCount
        {"QtDelivery", 1, 1}, //
        {"QtColonize", 1, 1}, //
        {"QtScored", 1, 1},   // Thief
    };
    // Each definition is tried with forty seeds. The test shows that no count leaves its range,
    // not that both ends are reached.
    for (const CountCase& c : cases)
        for (uint32_t seed = 1; seed <= 40; ++seed) {
            SCOPED_TRACE(testing::Message() << c.definition << " seed " << seed);
            ServerTestQuest q(&game);
            q.start(3, seed, quest(c.definition), startTime, 0, nullptr);
            EXPECT_GE(q.required, c.min);
            EXPECT_LE(q.required, c.max);
        }
}

TEST_F(QuestGoalTest, RewardsOfAKillQuestFollowItsCount)
{
    ServerTestQuest q(&game);
    q.start(6, 11u, quest("QtKillFive"), startTime, 0, nullptr);
    ASSERT_EQ(q.required, 5);
    const float m = money(6);
    // Five kills at 10 to 20 experience each give 50 to 100, scaled by the multiplier of rarity 0.
    EXPECT_GE(q.xpReward, static_cast<int>(50 * xpMult(0)));
    EXPECT_LE(q.xpReward, static_cast<int>(100 * xpMult(0)));
    // The lower bound gives way by one because the reward is a whole number: a product that lands
    // just under an integer is cut to the one below.
    EXPECT_GE(q.moneyReward, static_cast<int>(m * 5 * 1) - 1);
    EXPECT_LE(q.moneyReward, static_cast<int>(m * 5 * 2));
    EXPECT_EQ(q.cost, 0);
}

TEST_F(QuestGoalTest, BarbarianRewardsAreThoseOfOneKillWhateverCountFollows)
{
    MonsterType* target = spawningMonster();
    ASSERT_NE(target, nullptr);
    const float chance = target->getSpawnChance();
    // The count runs from three to six times the spawn chance, cut to whole numbers and held
    // within 1 and 100. A chance of 2.5 gives 7 to 15, a chance of 0.2 gives 1 to 1, and a chance
    // of 50 gives 100 to 100.
    const int min = std::min(100, std::max(1, static_cast<int>(chance * 3)));
    const int max = std::min(100, std::max(min, static_cast<int>(chance * 6)));
    for (uint32_t seed = 1; seed <= 10; ++seed) {
        SCOPED_TRACE(seed);
        ServerTestQuest q(&game);
        q.setUp(5, seed, quest("QtBarbarians"), startTime, 0);
        q.rollFromSeed(false);
        // The target goes in between roll and build because the build takes the count from its
        // spawn chance; start() would leave no room for it.
        q.setTargetMonsterType(target);
        q.buildGoals(false);
        EXPECT_GE(q.required, min);
        EXPECT_LE(q.required, max);
        // An exact value and not a range: the reward stays that of one kill even when the count
        // above is larger.
        EXPECT_EQ(q.xpReward, static_cast<int>(10 * xpMult(0)));
        EXPECT_EQ(q.moneyReward, static_cast<int>(money(5)));
        EXPECT_FALSE(q.hasProgress()) << "a barbarian war never shows progress";
    }
}

TEST_F(QuestGoalTest, TreasureMapsAddTheirRewardsToWhatIsThere)
{
    ServerTestQuest q(&game);
    q.setUp(5, 9u, quest("QtTreasure"), startTime, 0);
    q.rollFromSeed(false);
    // Set after the roll and right before the build, so the sums below show what the build alone
    // adds.
    q.xpReward = 100;
    q.moneyReward = 40;
    q.buildGoals(false);
    EXPECT_EQ(q.xpReward, 100 + static_cast<int>(10 * xpMult(0)));
    EXPECT_EQ(q.moneyReward, 40 + static_cast<int>(money(5)));
    // Built again without a new roll. The cast applies to each addition: with a multiplier of 1.25
    // each build adds 12, so two add 24 and not 25.
    q.buildGoals(false);
    EXPECT_EQ(q.xpReward, 100 + 2 * static_cast<int>(10 * xpMult(0))) << "each build adds once more";
}

TEST_F(QuestGoalTest, BossRewardsUseTheBossMultiplier)
{
    ServerTestQuest q(&game);
    q.start(5, 3u, quest("QtBoss"), startTime, 0, nullptr);
    EXPECT_EQ(q.required, 1);
    EXPECT_GE(q.xpReward, static_cast<int>(40 * xpMult(MonsterRarityBoss)));
    EXPECT_LE(q.xpReward, static_cast<int>(80 * xpMult(MonsterRarityBoss)));
}

TEST_F(QuestGoalTest, GroupGoalsEachNeedOneAndCarryTheirRarity)
{
    ServerTestQuest q(&game);
    q.setUp(5, 3u, quest("QtGroup"), startTime, 0);
    q.rollFromSeed(false);
    // The goals are made by hand. Goals 0 and 2 keep the rarity of a new goal, while goal 1 gets a
    // different one, so a reward using one rarity for the whole group can fall outside the bounds.
    q.goals.resize(3);
    q.goals[1].rarity = MonsterRarityUnique;
    q.buildGoals(false);
    int xpMin = 0;
    int xpMax = 0;
    for (const QuestGoal& goal : q.goals) {
        EXPECT_EQ(goal.required, 1);
        // Cut to an integer per goal and then summed. With a multiplier of 1.2, three goals give 4
        // + 4 + 4 = 12, while cutting the sum 14.4 once would give 14.
        xpMin += static_cast<int>(4 * xpMult(goal.rarity));
        xpMax += static_cast<int>(8 * xpMult(goal.rarity));
    }
    EXPECT_GE(q.xpReward, xpMin);
    EXPECT_LE(q.xpReward, xpMax);
}

TEST_F(QuestGoalTest, CostQuestsRollACost)
{
    ServerTestQuest q(&game);
    q.start(7, 21u, quest("QtKidnap"), startTime, 0, nullptr);
    EXPECT_EQ(q.cost, static_cast<int>(2 * money(7)));
    // If the average money were so low that the product is cut to 0, the check above would also
    // pass for a quest without any cost.
    EXPECT_GT(q.cost, 0);
}

TEST_F(QuestGoalTest, SeedDerivedIndexesStayInsideTheirLists)
{
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE(seed);
        ServerTestQuest kidnap(&game);
        kidnap.start(4, seed, quest("QtKidnap"), startTime, 0, nullptr);
        EXPECT_GE(kidnap.subjectIndex, 0);
        // List indexes stop below the list's size, so five subjects allow 0 to 4; the recruit
        // level further down is a value and includes both its ends.
        EXPECT_LT(kidnap.subjectIndex, 5);
        EXPECT_GE(kidnap.textIndex, 0);
        EXPECT_LT(kidnap.textIndex, 2);
        ServerTestQuest poison(&game);
        poison.start(4, seed, quest("QtPoison"), startTime, 0, nullptr);
        EXPECT_GE(poison.subjectIndex, 0);
        EXPECT_LT(poison.subjectIndex, 3);
        ServerTestQuest recruit(&game);
        recruit.start(4, seed, quest("QtRecruit"), startTime, 0, nullptr);
        EXPECT_GE(recruit.recruitLevel, 3);
        EXPECT_LE(recruit.recruitLevel, 7);
        ServerTestQuest plain(&game);
        plain.start(4, seed, quest("QtKillFive"), startTime, 0, nullptr);
        EXPECT_EQ(plain.textIndex, -1) << "no text list, no variant";
    }
}

TEST_F(QuestGoalTest, EndTimeFollowsTheDuration)
{
    ServerTestQuest timed(&game);
    timed.start(4, 5u, quest("QtTimed"), startTime, 0, nullptr);
    EXPECT_DOUBLE_EQ(timed.endTime.totalSeconds() - startTime.totalSeconds(), 600.0);
    EXPECT_FLOAT_EQ(timed.getTimeLeft(startTime), 600.0f);
    EXPECT_FLOAT_EQ(timed.getTimeLeft(startTime + 450.0f), 150.0f);
    // The time left stops at zero: at 1000 seconds a quest of 600 is 400 past its end, yet the
    // answer is 0 and not -400.
    EXPECT_EQ(timed.getTimeLeft(timed.endTime), 0.0f);
    EXPECT_EQ(timed.getTimeLeft(startTime + 1000.0f), 0.0f);

    ServerTestQuest untimed(&game);
    // A recognisable end time is put in before start(), so that leaving it alone can be told from
    // writing a default over it.
    Time before;
    before.set(1, 0, 0, 0.0f);
    untimed.endTime = before;
    untimed.start(4, 5u, quest("QtKillFive"), startTime, 0, nullptr);
    EXPECT_EQ(untimed.endTime, before) << "MaxTime 0 leaves the end time alone";
}

TEST_F(QuestGoalTest, TheDifficultyMultipliesTheDuration)
{
    for (int difficulty = 0; difficulty < 4; ++difficulty) {
        SCOPED_TRACE(difficulty);
        // Has to be set before start(), which works out the end time; a later change would not
        // show in it.
        game.covenantDifficulty = difficulty;
        ServerTestQuest q(&game);
        q.start(4, 5u, quest("QtTimedHard"), startTime, 0, nullptr);
        const float expected = 600.0f * gGameRules->getDifficultyTimeMult(difficulty);
        // Allows for rounding, since the expected value is a float product and the end time is
        // read as a double.
        EXPECT_NEAR(q.endTime.totalSeconds() - startTime.totalSeconds(), expected, 0.01);
    }
}

TEST_F(QuestGoalTest, FrozenGoalsAreLeftAlone)
{
    ServerTestQuest q(&game);
    q.setUp(4, 5u, quest("QtKillFive"), startTime, 0);
    q.rollFromSeed(false);
    q.goalsFrozen = true;
    q.buildGoals(false);
    // The definition asks for five kills, so a build that ignored the flag would leave 5 here and
    // a reward below.
    EXPECT_EQ(q.required, 1) << "only the roll's default";
    EXPECT_EQ(q.xpReward, 0);
}

TEST_F(QuestGoalTest, MonsterQuestsCountTheirFirstGoalOnly)
{
    MonsterType* target = spawningMonster();
    ASSERT_NE(target, nullptr);
    ServerTestQuest q(&game);
    QuestDefinition* definition = gGameRules->findQuestDefinition(quest("QtGroup"));
    ASSERT_NE(definition, nullptr);
    // The definition is changed in place, so the second quest further down, set up from the same
    // entry, is a monster quest as well.
    definition->questType = QuestTypeMonsterQuest;
    definition->minCountMult = 1.0f;
    definition->maxCountMult = 2.0f;
    q.setUp(4, 5u, quest("QtGroup"), startTime, 0);
    q.rollFromSeed(false);
    q.goals.resize(2);
    q.goals[0].monsterType = target;
    // A value no build would leave by accident, so that the zero expected below must have been
    // written by the build.
    q.goals[1].required = 9;
    q.buildGoals(false);
    EXPECT_GE(q.goals[0].required, 1);
    EXPECT_EQ(q.goals[1].required, 0);

    ServerTestQuest short1(&game);
    short1.setUp(4, 5u, quest("QtGroup"), startTime, 0);
    short1.rollFromSeed(false);
    short1.goals.resize(1);
    short1.goals[0].required = 9;
    short1.buildGoals(false);
    EXPECT_EQ(short1.goals[0].required, 9) << "fewer than two goals: nothing to count";
}

// ---- Random stream 3 belongs to the rolls ----

TEST_F(QuestGoalTest, AForeignDrawDuringARollIsReported)
{
    // The counter is shared by the quests of the whole run and keeps growing, so tests compare it
    // with its value at their start and not with zero.
    const int before = QuestBase::foreignDrawCount();
    ServerTestQuest honest(&game);
    honest.start(4, 5u, quest("QtKidnap"), startTime, 0, nullptr);
    EXPECT_EQ(QuestBase::foreignDrawCount(), before);

    MeddlingTestQuest meddling;
    meddling.start(4, 5u, quest("QtKidnap"), startTime, 0, nullptr);
    // The same definition and seed as the quest above, so the one extra count comes from what the
    // meddling quest does during its roll.
    EXPECT_EQ(QuestBase::foreignDrawCount(), before + 1);
}

TEST_F(QuestGoalTest, DrawsOutsideARollAreNotReported)
{
    const int before = QuestBase::foreignDrawCount();
    ServerTestQuest q(&game);
    q.start(4, 5u, quest("QtDelivery"), startTime, 0, nullptr);
    randomNext(QuestBase::kQuestStream);
    q.seedFromFirstName();
    // A further roll follows the two draws, so a guard that charged earlier draws to the next roll
    // would be caught as well.
    ServerTestQuest next(&game);
    next.start(4, 6u, quest("QtDelivery"), startTime, 0, nullptr);
    EXPECT_EQ(QuestBase::foreignDrawCount(), before);
}

} // namespace
