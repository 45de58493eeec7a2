/*
 * Checks the generator's arithmetic, and the drawing functions built on it, against exact
 * reference numbers and statistical bounds. The step tests work on a local generator, while the
 * fixture tests go through the global one, which is created before each of them and destroyed
 * after it. Checks on exact draws first set the seed of one stream, so the same numbers come out
 * on each run. Two seeds recur: one gives a first draw of about 0.2557, the other a draw of
 * exactly 1.0, the edge case for scaling a draw to a range.
 */
#include "core/RandomGenerator.h"

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <set>
#include <vector>

#include <gtest/gtest.h>

namespace {
// Reference values below were computed independently from the step
// state * 569813 + 9116991 (mod 2^32) and the two-step float draw.
const uint32_t kSeed = 12345;
// Seed whose next draw rounds up to exactly 1.0 in single precision.
const uint32_t kSeedDrawingOne = 2102405587;

// Gives each test a new global generator. Creation seeds it from the clock, so a test must still
// set a stream's seed before it relies on the numbers drawn.
class RandomGeneratorTest : public ::testing::Test {
  protected:
    void SetUp() override { createRandomGenerator(); }
    void TearDown() override { destroyRandomGenerator(); }
};

TEST(RandomGeneratorStep, FollowsTheLinearCongruentialStep)
{
    // The constructor seeds all streams from its argument, so setSeed must replace that state to
    // start from a true 0. There the product vanishes and the first result is the bare increment,
    // 9116991.
    RandomGenerator generator(0);
    generator.setSeed(0, 0);
    EXPECT_EQ(generator.next(0), 9116991u);
    EXPECT_EQ(generator.next(0), 2373648810u);
    EXPECT_EQ(generator.next(0), 3512338865u);
    // next returns the new state itself, so getSeed reads back the last number drawn.
    EXPECT_EQ(generator.getSeed(0), 3512338865u);
}

TEST(RandomGeneratorStep, AvoidZeroReplacesAZeroState)
{
    RandomGenerator generator(0);
    // From this seed the step wraps to exactly 0 modulo 2^32.
    generator.setSeed(2, 1268184893u);
    EXPECT_EQ(generator.next(2), 0u);
    // The plain draw has moved the state to 0, so the seed is set again to take the same step with
    // the replacement on.
    generator.setSeed(2, 1268184893u);
    EXPECT_EQ(generator.next(2, true), 1u);
    // The 1 is stored as well as returned, so the next step continues from it.
    EXPECT_EQ(generator.getSeed(2), 1u);
}

TEST(RandomGeneratorStep, UniformDrawMatchesReferenceValues)
{
    RandomGenerator generator(0);
    generator.setSeed(4, kSeed);
    // Hexadecimal literals give each float bit for bit, which lets the loop compare with EXPECT_EQ
    // instead of a tolerance.
    const float expected[] = {0x1.05d51ep-2f, 0x1.5cf7ccp-3f, 0x1.d8d3fep-4f, 0x1.eee186p-2f, 0x1.f72af4p-1f};
    for (float value : expected)
        EXPECT_EQ(generator.nextFloat(4), value);
}

TEST(RandomGeneratorStep, UniformDrawCanBeExactlyOne)
{
    RandomGenerator generator(0);
    generator.setSeed(0, kSeedDrawingOne);
    EXPECT_EQ(generator.nextFloat(0), 1.0f);
}

TEST(RandomGeneratorStep, CreationSeedsEveryStreamFromTheTimeThenSixSteps)
{
    // Passing a fixed time makes creation repeatable. All streams start in the same state, so they
    // yield equal sequences until they are reseeded or drawn from differently.
    RandomGenerator generator(kSeed);
    for (int stream = 0; stream < RandomGenerator::kNumStreams; ++stream)
        EXPECT_EQ(generator.getSeed(stream), 2395374703u) << "stream " << stream;
}

TEST(RandomGeneratorStep, InvalidStreamFallsBackToStreamZero)
{
    RandomGenerator generator(0);
    generator.setSeed(0, 7);
    generator.setSeed(1, 7);
    // kNumStreams is one past the last valid index. Stream 1 holds the same seed 7 and must then
    // give the same number, which shows that stream 0 took exactly one step and stream 1 none.
    uint32_t viaBadIndex = generator.next(RandomGenerator::kNumStreams);
    EXPECT_EQ(viaBadIndex, generator.getSeed(0));
    EXPECT_EQ(generator.next(1), viaBadIndex);
    generator.setSeed(-1, 99);
    EXPECT_EQ(generator.getSeed(0), 99u);
}

TEST(RandomGeneratorGlobal, CreateAndDestroy)
{
    // The second may change during creation, so the clock is read on both sides and each time in
    // between is tried below.
    uint32_t before = static_cast<uint32_t>(std::time(nullptr));
    createRandomGenerator();
    uint32_t after = static_cast<uint32_t>(std::time(nullptr));
    ASSERT_NE(gRandomGenerator, nullptr);
    // Seeded from the calendar second of creation, the same for every stream.
    bool matchesClock = false;
    for (uint32_t t = before; t <= after; ++t)
        matchesClock = matchesClock || RandomGenerator(t).getSeed(0) == gRandomGenerator->getSeed(0);
    EXPECT_TRUE(matchesClock);
    for (int stream = 1; stream < RandomGenerator::kNumStreams; ++stream)
        EXPECT_EQ(gRandomGenerator->getSeed(stream), gRandomGenerator->getSeed(0));
    destroyRandomGenerator();
    EXPECT_EQ(gRandomGenerator, nullptr);
    // Drawing before start-up made the generator creates it.
    randomFloat(1.0f, 0);
    EXPECT_NE(gRandomGenerator, nullptr);
    // No fixture owns the generator that the draw created, so the test destroys it itself.
    destroyRandomGenerator();
}

TEST_F(RandomGeneratorTest, ReseedingReproducesEachStreamWhateverOthersDo)
{
    for (int stream = 0; stream < RandomGenerator::kNumStreams; ++stream) {
        // Each stream gets a seed of its own; with equal seeds, reading the wrong stream could go
        // unnoticed.
        setRandomSeed(stream, 777u + stream);
        std::vector<uint32_t> first;
        for (int i = 0; i < 16; ++i)
            first.push_back(randomNext(stream));

        setRandomSeed(stream, 777u + stream);
        std::vector<uint32_t> second;
        for (int i = 0; i < 16; ++i) {
            // Draws on every other stream in between must not disturb this one.
            for (int other = 0; other < RandomGenerator::kNumStreams; ++other)
                if (other != stream)
                    randomFloat(1.0f, other);
            second.push_back(randomNext(stream));
        }
        EXPECT_EQ(first, second) << "stream " << stream;
    }
}

TEST_F(RandomGeneratorTest, DrawingOperationsMatchReferenceValues)
{
    // Each row reseeds stream 5 with kSeed, whose first draw is 0x1.05d51ep-2.
    setRandomSeed(5, kSeed);
    EXPECT_EQ(randomFloat(4.0f, 5), 4.0f * 0x1.05d51ep-2f);
    setRandomSeed(5, kSeed);
    // The draw is scaled over the width of 8: -3 + 8 * 0.2557 is about -0.954.
    EXPECT_EQ(randomRange(-3.0f, 5.0f, 5), -0x1.e8ab88p-1f);
    setRandomSeed(5, kSeed);
    // 100 * 0.2557 is 25.57, cut down to 25.
    EXPECT_EQ(randomInt(100, 5), 25);
    setRandomSeed(5, kSeed);
    // Both ends count, so there are six values: 6 * 0.2557 is 1.53, cut to 1, and adding the lower
    // end gives 2.
    EXPECT_EQ(randomIntRange(1, 6, 5), 2);
    setRandomSeed(5, kSeed);
    EXPECT_TRUE(randomCoinFlip(5));

    // The variance operations always draw from stream 0.
    setRandomSeed(0, kSeed);
    // A spread of 0.5 around 100 runs from 50 to 150, and 50 + 100 * 0.2557 is about 75.57.
    EXPECT_EQ(randomVariance(100.0f, 0.5f), 0x1.2e474p+6f);
    setRandomSeed(0, kSeed);
    // The unrounded value is about 7.557; cutting it off would give 7.
    EXPECT_EQ(randomVarianceInt(10, 0.5f), 8);
}

// Scaling a draw of 1.0 lands one past the last valid result: 10 * 1.0 is 10 for randomInt(10),
// and 2 + 4 * 1.0 is 6 for the range 2 to 5. The expected values show that the top draw falls back
// to the last valid one.
TEST_F(RandomGeneratorTest, TopDrawIsMappedIntoRange)
{
    struct Case {
        const char* name;
        int (*draw)();
        int expected;
    };
    const Case cases[] = {
        {"randomInt(10)", [] { return randomInt(10, 3); }, 9},
        {"randomInt(1)", [] { return randomInt(1, 3); }, 0},
        {"randomIntRange(2, 5)", [] { return randomIntRange(2, 5, 3); }, 5},
        {"randomIntRange(-4, -1)", [] { return randomIntRange(-4, -1, 3); }, -1},
        {"randomCoinFlip", [] { return randomCoinFlip(3) ? 1 : 0; }, 0},
        {"randomDrawOfSelection",
         [] {
             Array<int> out;
             randomSelection(4, 1, out, 3);
             return out.empty() ? -1 : out[0];
         },
         3},
    };
    for (const Case& c : cases) {
        setRandomSeed(3, kSeedDrawingOne);
        EXPECT_EQ(c.draw(), c.expected) << c.name;
    }
}

TEST_F(RandomGeneratorTest, IntegerRangesStayInBounds)
{
    setRandomSeed(0, 42);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        // With no values to choose from the result is -1, so a caller using it as an index must
        // check for that.
        EXPECT_EQ(randomInt(0, 0), -1);
        EXPECT_EQ(randomInt(1, 0), 0);
        EXPECT_EQ(randomIntRange(3, 3, 0), 3);
        int v = randomIntRange(2, 5, 0);
        ASSERT_GE(v, 2);
        ASSERT_LE(v, 5);
        seen.insert(v);
    }
    // Both bounds are inclusive and reachable, so 2 and 5 must turn up along with the values
    // between them.
    EXPECT_EQ(seen, (std::set<int>{2, 3, 4, 5}));
}

TEST_F(RandomGeneratorTest, RandomRoundKeepsTheMean)
{
    setRandomSeed(0, 9);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(randomRound(2.0f), 2);

    int countMinusTwo = 0;
    const int draws = 20000;
    for (int i = 0; i < draws; ++i) {
        // Rounding goes to one of the two neighbours, weighted by the fraction: -2 a quarter of
        // the time and -1 otherwise averages -1.25. The tolerance of 0.02 is over six standard
        // deviations for 20000 draws.
        int v = randomRound(-1.25f);
        ASSERT_TRUE(v == -1 || v == -2) << v;
        if (v == -2)
            ++countMinusTwo;
    }
    EXPECT_NEAR(countMinusTwo / static_cast<double>(draws), 0.25, 0.02);

    int countFour = 0;
    for (int i = 0; i < draws; ++i) {
        int v = randomRound(3.75f);
        ASSERT_TRUE(v == 3 || v == 4) << v;
        if (v == 4)
            ++countFour;
    }
    EXPECT_NEAR(countFour / static_cast<double>(draws), 0.75, 0.02);
}

TEST_F(RandomGeneratorTest, WeightedIndex)
{
    EXPECT_EQ(randomWeightedIndex(Array<float>(), 0), -1);
    EXPECT_EQ(randomWeightedIndex(Array<float>{0.0f, 0.0f, 0.0f}, 0), -1);

    // The weights sum to 4, so index 1 should take 3/4 of the picks and index 3 the rest. Zero
    // weights sit at the front, middle and end, and must not be picked in any position.
    setRandomSeed(0, 5);
    Array<float> weights{0.0f, 3.0f, 0.0f, 1.0f, 0.0f};
    int counts[5] = {};
    for (int i = 0; i < 8000; ++i) {
        int index = randomWeightedIndex(weights, 0);
        ASSERT_GE(index, 0);
        ASSERT_LT(index, 5);
        ++counts[index];
    }
    EXPECT_EQ(counts[0] + counts[2] + counts[4], 0);
    EXPECT_NEAR(counts[1] / 8000.0, 0.75, 0.03);

    // A draw of exactly 1 still picks the last weighted entry.
    setRandomSeed(0, kSeedDrawingOne);
    EXPECT_EQ(randomWeightedIndex(weights, 0), 3);
}

// The second argument is an exclusive end index, not a length: start 4 with count 4 tries nothing
// and returns 4. Returning count therefore means that no try succeeded.
TEST_F(RandomGeneratorTest, FirstSuccess)
{
    struct Case {
        const char* name;
        int start;
        int count;
        float chance;
        int expected;
        int draws;
    };
    const Case cases[] = {
        {"certain success stops at start", 2, 10, 1.5f, 2, 1},
        {"no chance runs to count", 0, 6, 0.0f, 6, 6},
        {"empty span draws nothing", 4, 4, 1.0f, 4, 0},
    };
    for (const Case& c : cases) {
        setRandomSeed(6, kSeed);
        EXPECT_EQ(randomFirstSuccess(c.start, c.count, c.chance, 6), c.expected) << c.name;
        // A second generator with the same seed takes the expected number of draws. Equal states
        // afterwards show that the search stopped drawing at the first success.
        RandomGenerator reference(0);
        reference.setSeed(6, kSeed);
        for (int i = 0; i < c.draws; ++i)
            reference.nextFloat(6);
        EXPECT_EQ(gRandomGenerator->getSeed(6), reference.getSeed(6)) << c.name;
    }
}

TEST_F(RandomGeneratorTest, SelectionGivesDistinctIndices)
{
    setRandomSeed(1, 31);
    Array<int> out{99};
    // Asking for 8 of 5 indices is cut to all 5, and the old content 99 is replaced, not added to.
    randomSelection(5, 8, out, 1);
    ASSERT_EQ(out.size(), 5u);
    std::vector<int> sorted(out.begin(), out.end());
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4}));

    for (int i = 0; i < 200; ++i) {
        randomSelection(20, 6, out, 1);
        ASSERT_EQ(out.size(), 6u);
        std::set<int> distinct(out.begin(), out.end());
        EXPECT_EQ(distinct.size(), 6u);
        EXPECT_GE(*distinct.begin(), 0);
        EXPECT_LT(*distinct.rbegin(), 20);
    }
}

// With nothing to select, the output keeps its old content instead of being cleared, and no number
// is drawn, so the seed is still 31. Callers that reuse an array cannot take its size as the count
// selected.
TEST_F(RandomGeneratorTest, EmptySelectionLeavesOutputUntouched)
{
    struct Case {
        int n;
        int k;
    };
    const Case cases[] = {{5, 0}, {5, -2}, {0, 3}};
    for (const Case& c : cases) {
        setRandomSeed(1, 31);
        Array<int> out{7, 8};
        randomSelection(c.n, c.k, out, 1);
        EXPECT_EQ(out, (Array<int>{7, 8})) << "n " << c.n << " k " << c.k;
        EXPECT_EQ(gRandomGenerator->getSeed(1), 31u);
    }
}

TEST_F(RandomGeneratorTest, VarianceStaysWithinItsSpread)
{
    setRandomSeed(0, 11);
    // A spread of 0.2 is relative to the value: 50 * 0.2 is 10 either way, hence 40 to 60 with
    // both ends allowed.
    for (int i = 0; i < 1000; ++i) {
        float v = randomVariance(50.0f, 0.2f);
        ASSERT_GE(v, 40.0f);
        ASSERT_LE(v, 60.0f);
        int n = randomVarianceInt(50, 0.2f);
        ASSERT_GE(n, 40);
        ASSERT_LE(n, 60);
    }
    EXPECT_EQ(randomVariance(50.0f, 0.0f), 50.0f);
    EXPECT_EQ(randomVarianceInt(50, 0.0f), 50);
}
} // namespace
