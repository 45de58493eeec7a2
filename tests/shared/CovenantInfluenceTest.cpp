// Covenant influence: the capped add, transfers, the gain for a destroyed
// covenant, experience and the packed form.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "core/PackedData.h"
#include "rules/GameRules.h"
#include "shared/covenants/CovenantInfluence.h"

#include "../support/RulesTestSystems.h"
#include "../support/ScopedValue.h"

namespace {

// Writes the parts directly, without the cap that add() applies, so a test can start from totals
// above the cap or from negative parts.
CovenantInfluence influenceOf(int adventure, int competition, int world, int transferred)
{
    CovenantInfluence influence;
    influence.amounts[AdventureInfluence] = adventure;
    influence.amounts[CompetitionInfluence] = competition;
    influence.amounts[WorldInfluence] = world;
    influence.amounts[TransferredInfluence] = transferred;
    return influence;
}

// Influence takes its cap and multipliers from the game rules, so these have to be loaded first.
// The tests then override the values they depend on.
class CovenantInfluenceTest : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(engine.start(TestSystem::Rules, shippedPack())); }
    TestEngine engine;
};

TEST_F(CovenantInfluenceTest, AddKeepsTheTotalWithinTheCap)
{
    ScopedValue<int> cap(gGameRules->maxInfluence, 1000);
    struct Case {
        const char* name;
        CovenantInfluence start;
        int component;
        int amount;
        int result;
    } cases[] = {
        {"a gain is cut to the room left", influenceOf(400, 300, 200, 0), WorldInfluence, 250, 300},
        {"past the cap a gain lowers the part", influenceOf(900, 200, 0, 0), AdventureInfluence, 10, 800},
        {"no part above the cap", influenceOf(0, 0, -5000, 0), AdventureInfluence, 3000, 1000},
        {"a loss passes whole", influenceOf(100, 0, 0, 0), AdventureInfluence, -300, -200},
        {"no wrap near the int end", influenceOf(0, 0, 0, 0), CompetitionInfluence, INT_MAX, 1000},
        {"an unknown part changes nothing", influenceOf(1, 2, 3, 4), 4, 10, 0},
    };
    // First case: 400 + 300 + 200 = 900 leaves room for 100, so 200 becomes 300. Second: 1100 is
    // 100 over the cap, so the gain of 10 turns into a loss of 100 and 900 becomes 800. Third: the
    // total has room for 6000, yet a single part stops at 1000. Losses have no floor, so 100 - 300
    // gives -200.
    for (const Case& c : cases) {
        CovenantInfluence influence = c.start;
        influence.add(c.component, c.amount);
        EXPECT_EQ(influence.get(c.component), c.result) << c.name;
        EXPECT_LE(influence.getTotal(), 1000) << c.name;
    }
}

TEST_F(CovenantInfluenceTest, TransferTakesTheWholeAmountFromTheGiver)
{
    ScopedValue<int> cap(gGameRules->maxInfluence, 100);
    CovenantInfluence giver;
    CovenantInfluence receiver = influenceOf(90, 0, 0, 0);
    // The receiver has 90 of 100 and takes only 10, while the giver pays the full 50 and goes
    // below zero. The other 40 are lost.
    CovenantInfluence::transfer(giver, receiver, 50);
    EXPECT_EQ(giver.get(TransferredInfluence), -50);
    EXPECT_EQ(receiver.get(TransferredInfluence), 10) << "the receiver's cap cuts what arrives";
}

TEST_F(CovenantInfluenceTest, DestroyingACovenantCountsWhatItEarned)
{
    ScopedValue<int> cap(gGameRules->maxInfluence, 100000);
    ScopedValue<float> mult(gGameRules->influenceMultDestroyedCovenant, 0.5f);
    CovenantInfluence destroyer;
    // The 500 transferred points are not counted; only the 10 earned ones are, and 10 x 0.5 = 5.
    // The gain goes to the competition part.
    const CovenantInfluence destroyed = influenceOf(10, 0, 0, 500);
    EXPECT_EQ(destroyer.addForDestroyedCovenant(destroyed, 1.0f), 5);
    EXPECT_EQ(destroyer.get(CompetitionInfluence), 5);
    EXPECT_EQ(destroyer.addForDestroyedCovenant(influenceOf(3, 0, 0, 0), 1.0f), 2) << "ceil(1.5)";
}

TEST_F(CovenantInfluenceTest, ExperienceGoesToAdventureOrWorld)
{
    ScopedValue<int> cap(gGameRules->maxInfluence, 100000);
    ScopedValue<float> combat(gGameRules->influenceMultCombatXp, 0.5f);
    ScopedValue<float> quest(gGameRules->influenceMultQuestXp, 0.25f);
    // Taken from the rules, so the expected values below hold whatever percentage the shipped pack
    // sets.
    const float percent = gGameRules->getLevelDifferenceXpPercent(1, 1, true);
    CovenantInfluence influence;
    // Kind 0 feeds adventure with the combat multiplier, kind 2 feeds world with the quest
    // multiplier, and kind 7 adds to neither.
    influence.gainFromXp(1, 0, 100, 2.0f);
    influence.gainFromXp(1, 2, 100, 1.0f);
    influence.gainFromXp(1, 7, 100, 1.0f);
    // Rounding down comes before the last factor is applied: a share of 49.5 would count as 49 x 2
    // = 98 and not 99.
    EXPECT_EQ(influence.get(AdventureInfluence), static_cast<int>(std::floor(percent * 50.0f)) * 2);
    EXPECT_EQ(influence.get(WorldInfluence), static_cast<int>(std::floor(percent * 25.0f)));
    // 7 x 0.5 = 3.5 is rounded down, so 3 are added.
    influence.addAdventure(7, 0.5f);
    EXPECT_EQ(influence.get(AdventureInfluence), static_cast<int>(std::floor(percent * 50.0f)) * 2 + 3);
}

TEST_F(CovenantInfluenceTest, WrittenAmountsReadBackEvenNegative)
{
    // Includes both ends of the int range, so a packed form that lost the sign or the top bits
    // would show.
    const CovenantInfluence written = influenceOf(-7, 12, INT_MIN, INT_MAX);
    PackedData data;
    written.write(data);
    // Reading has to start again from the beginning of what was just written.
    data.resetPosition();
    CovenantInfluence read;
    ASSERT_TRUE(read.read(data));
    for (int part = 0; part < CovenantInfluenceComponentCount; ++part)
        EXPECT_EQ(read.get(part), written.get(part)) << part;

    // Holds one 32-bit value, too few for the four parts. read() has to report the failure without
    // leaving a half-read result behind.
    PackedData shortRecord;
    shortRecord.writeInt(5, 32);
    shortRecord.resetPosition();
    CovenantInfluence untouched = influenceOf(1, 2, 3, 4);
    EXPECT_FALSE(untouched.read(shortRecord));
    EXPECT_EQ(untouched.get(WorldInfluence), 3) << "a short record leaves the amounts";
}

} // namespace
