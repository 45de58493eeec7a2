/*
 * Checks how Damage stores, reads, scales and rolls damage ranges for several types. Components
 * hold float bounds, while the readers and rolls give ints, so many cases turn on truncation,
 * ordering and saturation between the two. Small helpers turn the out-parameters into one
 * comparable value and build components whose bounds bypass addDamage. The tests that roll in a
 * loop set the random seed first, so a failure can be repeated.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <ostream>

#include "core/RandomGenerator.h"
#include "server/entities/Damage.h"

namespace {

struct Range {
    int min, max;
    bool operator==(const Range& other) const { return min == other.min && max == other.max; }
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of Range.
// Failures then show 2..10 and not raw bytes.
void PrintTo(const Range& range, std::ostream* out)
{
    *out << range.min << ".." << range.max;
}

Range rangeOf(const Damage& damage, DamageType type)
{
    // Starting from -1 makes a reader that leaves its outputs alone show up, since an absent type
    // is expected to read as 0..0.
    Range range{-1, -1};
    damage.getRange(type, range.min, range.max);
    return range;
}

Range totalsOf(const Damage& damage)
{
    Range range{-1, -1};
    damage.getTotals(range.min, range.max);
    return range;
}

// A component with exactly these bounds, which addDamage cannot build.
Damage withBounds(float min, float max, DamageType type)
{
    Damage damage;
    // Passing true creates the component when the type is absent, so the pointer can be written
    // through. Bounds set this way may be inverted or fractional.
    DamageComponent* component = damage.findComponent(type, true);
    component->min = min;
    component->max = max;
    return damage;
}

TEST(DamageTest, AddingKeepsTheRangeAtLeastAsWideAndNeverInverted)
{
    struct Case {
        const char* name;
        Range start, added;
        Range expected;
    };
    // Bounds are added separately and the maximum is then raised to the minimum if it fell behind.
    // 2..4 plus 8..0 gives 10..4, which becomes 10..10. With -5 added the minimum drops to -3 and
    // the maximum stays at 10.
    const Case cases[] = {
        {"both bounds grow", {2, 10}, {5, 3}, {7, 13}},
        {"maximum lifted to the new minimum", {2, 4}, {8, 0}, {10, 10}},
        {"a negative minimum narrows from below only", {2, 10}, {-5, 0}, {-3, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Damage damage(c.start.min, c.start.max, DamageTypeFire);
        damage.addDamage(c.added.min, c.added.max, DamageTypeFire);
        EXPECT_EQ(damage.size(), 1);
        EXPECT_EQ(rangeOf(damage, DamageTypeFire), c.expected);
    }
}

TEST(DamageTest, EachTypeIsHeldOnceInTheOrderItFirstCame)
{
    Damage damage;
    // An empty range creates no component, so it takes no place in the order.
    damage.addDamage(0, 0, DamageTypeFire);
    EXPECT_EQ(damage.size(), 0);
    EXPECT_EQ(damage.findComponent(DamageTypeFire, false), nullptr);

    damage.addDamage(1, 2, DamageTypeCold);
    damage.addDamage(3, 4, DamageTypePhysical);
    // The second cold damage merges into the first, 1..2 plus 1..1 being 2..3, and cold keeps
    // index 0. With physical at 3..4 the totals are 5..7.
    damage.addDamage(1, 1, DamageTypeCold);
    ASSERT_EQ(damage.size(), 2);
    int min = 0, max = 0;
    DamageType type = DamageTypePhysical;
    ASSERT_TRUE(damage.getRangeAt(0, min, max, type));
    EXPECT_EQ(type, DamageTypeCold);
    EXPECT_EQ(min, 2);
    EXPECT_EQ(max, 3);
    ASSERT_TRUE(damage.getRangeAt(1, min, max, type));
    EXPECT_EQ(type, DamageTypePhysical);

    // Outside the list: nothing, and nothing is made up.
    EXPECT_FALSE(damage.getRangeAt(2, min, max, type));
    EXPECT_FALSE(damage.getRangeAt(-1, min, max, type));
    // A failed getRangeAt clears the bounds, so the values read earlier do not survive the call.
    EXPECT_EQ((Range{min, max}), (Range{0, 0}));
    EXPECT_EQ(rangeOf(damage, DamageTypeMagic), (Range{0, 0}));
    EXPECT_EQ(totalsOf(damage), (Range{5, 7}));

    damage.changeType(DamageTypeCold, DamageTypePhysical);
    // Comparing addresses shows that the component changed its type in place at index 0.
    EXPECT_EQ(damage.findComponent(DamageTypePhysical, false), &damage.getComponent(0));
    EXPECT_EQ(damage.findComponent(DamageTypeCold, false), nullptr);
}

TEST(DamageTest, ReadersTruncateAndOrderTheStoredBounds)
{
    Damage damage = withBounds(9.7f, 3.2f, DamageTypePoison);
    // Each bound is cut toward zero and then the pair is put in order: 9.7 and 3.2 become 9 and 3,
    // read as 3..9. The stored floats may stay inverted.
    EXPECT_EQ(rangeOf(damage, DamageTypePoison), (Range{3, 9}));
    EXPECT_EQ(totalsOf(damage), (Range{3, 9}));

    setRandomSeed(0, 77);
    for (int i = 0; i < 200; ++i) {
        // Lies outside the expected range, so a roll that writes nothing fails the checks below.
        int amount = -1;
        DamageType type = DamageTypePhysical;
        damage.rollAt(0, amount, type);
        EXPECT_EQ(type, DamageTypePoison);
        ASSERT_GE(amount, 3);
        ASSERT_LE(amount, 9);
    }
}

TEST(DamageTest, BoundsFromDataBeyondTheIntRangeSaturate)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Damage wild = withBounds(1.0e20f, -1.0e20f, DamageTypeFire);
    wild.findComponent(DamageTypeCold, true)->max = nan;
    // Out-of-range floats clamp to the int limits before the pair is ordered, so the inverted
    // input still reads from lowest to highest. A NaN bound reads as 0.
    EXPECT_EQ(rangeOf(wild, DamageTypeFire), (Range{INT_MIN, INT_MAX}));
    EXPECT_EQ(rangeOf(wild, DamageTypeCold).max, 0);

    Damage huge = withBounds(3.0e9f, 3.0e9f, DamageTypeMagic);
    int amount = 0;
    DamageType type = DamageTypePhysical;
    huge.rollAt(0, amount, type);
    // 3.0e9 does not fit an int, so a roll that wrapped would come out negative or small. Adding
    // INT_MAX on top must leave the total at INT_MAX.
    EXPECT_GT(amount, 2000000000);
    huge.addDamage(INT_MAX, INT_MAX, DamageTypeMagic);
    EXPECT_EQ(totalsOf(huge).max, INT_MAX);
}

TEST(DamageTest, ScalingByExactlyOneChangesNothing)
{
    Damage damage = withBounds(2.5f, 7.25f, DamageTypeCold);
    damage.addDamage(4, 8, DamageTypeFire);
    damage.scale(1.0f);
    EXPECT_EQ(damage.getComponent(0).min, 2.5f);
    EXPECT_EQ(damage.getComponent(0).max, 7.25f);
    // Null means that nothing was scaled. It comes back for a factor of 1 even though fire is
    // present, and further down for a type that is absent.
    EXPECT_EQ(damage.scaleType(1.0f, DamageTypeFire), nullptr);
    EXPECT_EQ(damage.getComponent(1).max, 8.0f);

    damage.scale(0.5f);
    EXPECT_EQ(damage.getComponent(0).min, 1.25f);
    EXPECT_EQ(damage.getComponent(0).max, 3.625f);
    DamageComponent* fire = damage.scaleType(3.0f, DamageTypeFire);
    ASSERT_EQ(fire, &damage.getComponent(1));
    // Fire went from 4..8 to 2..4 with the halving, and three times that is 6..12. These values
    // are exact in binary floating point, so plain equality holds.
    EXPECT_EQ(fire->min, 6.0f);
    EXPECT_EQ(fire->max, 12.0f);
    EXPECT_EQ(damage.scaleType(2.0f, DamageTypeMagic), nullptr);
    EXPECT_EQ(damage.getComponent(0).max, 3.625f);
}

TEST(DamageTest, RollsStayInsideTheirRanges)
{
    Damage fixed(4, 4, DamageTypeLightning);
    fixed.addDamage(10, 20, DamageTypePhysical);
    setRandomSeed(0, 5);
    for (int i = 0; i < 200; ++i) {
        int amount = 0;
        DamageType type = DamageTypePhysical;
        EXPECT_EQ(fixed.rollAt(0, amount, type), 4);
        EXPECT_EQ(amount, 4);
        int total = fixed.rollTotal();
        // The fixed 4 is added to a roll of 10 to 20, so the total lies between 14 and 24.
        ASSERT_GE(total, 14);
        ASSERT_LE(total, 24);
    }
    int amount = 9;
    DamageType type = DamageTypeFire;
    // An index past the end returns 0 and also overwrites the 9 already in amount.
    EXPECT_EQ(fixed.rollAt(5, amount, type), 0);
    EXPECT_EQ(amount, 0);
}

TEST(DamageTest, OnlyAPositiveMaximumCountsAsDamage)
{
    EXPECT_FALSE(Damage().hasDamage());
    EXPECT_FALSE(withBounds(0.0f, 0.0f, DamageTypeFire).hasDamage());
    EXPECT_FALSE(Damage(-5, -2, DamageTypeFire).hasDamage());
    // The check uses the stored float: a maximum of 0.5 counts as damage although an int reader
    // would truncate it to 0.
    EXPECT_TRUE(withBounds(0.0f, 0.5f, DamageTypeFire).hasDamage());
    Damage copy = Damage(1, 3, DamageTypeCold);
    EXPECT_TRUE(copy.hasDamage());
    copy.clear();
    EXPECT_EQ(copy.size(), 0);
    EXPECT_FALSE(copy.hasDamage());
}

} // namespace
