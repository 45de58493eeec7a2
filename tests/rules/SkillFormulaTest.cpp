// A skill's values at a level, its damage and the level a statistic buys.
#include <gtest/gtest.h>

#include "rules/SkillDefinition.h"

namespace {

// A skill and its per-level skill, filled field by field.
struct GrowingSkill {
    // The pointer aims at the sibling member, so a copied GrowingSkill would still refer to the
    // original's perLevel; the tests build each one in place.
    GrowingSkill() { skill.perLevel = &perLevel; }
    SkillDefinition skill;
    SkillDefinition perLevel;
};

TEST(SkillFormulaTest, ValuesGrowByThePerLevelSkillAboveLevelOne)
{
    // With no per-level skill attached the level has no influence, not even level 0.
    SkillDefinition plain;
    plain.reuseTime = 10.0f;
    for (int level : {0, 1, 3, 7})
        EXPECT_FLOAT_EQ(plain.getReuseTime(level, nullptr), 10.0f) << level;

    GrowingSkill growing;
    growing.skill.reuseTime = 10.0f;
    growing.perLevel.reuseTime = -0.5f;
    growing.skill.stamina = 4;
    growing.perLevel.stamina = 3;
    // The rule is base + (level - 1) x per-level value: at level 5 the reuse time is 10 + 4 x -0.5
    // = 8 and the stamina 4 + 4 x 3 = 16.
    struct Case {
        int level;
        float reuse;
        int stamina;
    };
    // Level 0 (the skill not held) reads the level-1 values.
    const Case cases[] = {{0, 10.0f, 4}, {1, 10.0f, 4}, {3, 9.0f, 10}, {5, 8.0f, 16}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(growing.skill.getReuseTime(c.level, nullptr), c.reuse) << c.level;
        EXPECT_EQ(growing.skill.getStaminaNeeded(c.level), c.stamina) << c.level;
    }
}

TEST(SkillFormulaTest, DamageGrowsWithThePerLevelInflationOnly)
{
    // The damage first grows by the per-level amount, then by the inflation: (10 + 2 x 2) x (1 + 2
    // x 0.1) = 16.8, cut to 16. At level 0 the amount stays at its level-1 value, while the
    // inflation counts one level down and divides.
    GrowingSkill growing;
    growing.skill.minDamage = 10.0f;
    growing.skill.maxDamage = 20.0f;
    growing.skill.damageInflation = 5.0f; // the base's own inflation is never used
    growing.perLevel.minDamage = 2.0f;
    growing.perLevel.maxDamage = 4.0f;
    growing.perLevel.damageInflation = 0.1f;
    EXPECT_EQ(growing.skill.getMinDamage(3, nullptr), 16); // floor(14 x 1.2)
    EXPECT_EQ(growing.skill.getMaxDamage(3, nullptr), 33); // floor(28 x 1.2)
    EXPECT_EQ(growing.skill.getMinDamage(1, nullptr), 10);
    // Level 0 counts one level below 1: 10 / 1.1.
    EXPECT_EQ(growing.skill.getMinDamage(0, nullptr), 9);

    // Without a per-level skill the inflation of 0.5 has no effect at level 4, and 7.9 is cut to
    // 7, not rounded to 8.
    SkillDefinition flat;
    flat.projMinDamage = 7.9f;
    flat.projDamageInflation = 0.5f;
    EXPECT_EQ(flat.getProjMinDamage(4, nullptr), 7);
}

TEST(SkillFormulaTest, NegativeInflationDividesInsteadOfGoingNegative)
{
    GrowingSkill growing;
    // Multiplying by 1 + (-1) would wipe out the damage at level 3 and turn it negative above
    // that, so a negative sum becomes a divisor.
    growing.skill.projRadiusMaxDamage = 100.0f;
    growing.perLevel.projRadiusDamageInflation = -0.5f;
    // (3 - 1) x -0.5 = -1: 1 / (1 + 1) = 0.5.
    EXPECT_EQ(growing.skill.getRadiusMaxDamage(3, nullptr), 50);
    EXPECT_EQ(growing.skill.getRadiusMaxDamage(1, nullptr), 100);
}

TEST(SkillFormulaTest, StatMultIsOneWhenNotHeldAndZeroWhenUnset)
{
    // The multipliers are stored in thousandths: at level 3 strength gives (250 + 2 x 50) / 1000 =
    // 0.35. Attack exists only in the per-level skill, so it is 0 at level 1 and 0.1 at level 2.
    GrowingSkill growing;
    growing.skill.statMult.set(StatStrength, 250);
    growing.perLevel.statMult.set(StatStrength, 50);
    growing.perLevel.statMult.set(StatAttack, 100);
    struct Case {
        int level;
        int stat;
        float mult;
    };
    const Case cases[] = {
        {0, StatStrength, 1.0f},  {1, StatStrength, 0.25f}, {3, StatStrength, 0.35f},
        {1, StatDexterity, 0.0f}, {1, StatAttack, 0.0f},    {2, StatAttack, 0.1f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(growing.skill.getStatMult(c.level, c.stat), c.mult) << c.level << " " << c.stat;
}

TEST(SkillFormulaTest, HitStrengthChanceIsClampedAroundAnEvenFight)
{
    SkillDefinition skill;
    // Equal strengths give 0.5, and a gap of 10 either way already reaches the ends 0 and 1.
    skill.hitStrength = 10.0f;
    EXPECT_FLOAT_EQ(skill.getHitStrengthChance(1, 20.0f), 0.0f);
    EXPECT_FLOAT_EQ(skill.getHitStrengthChance(1, 10.0f), 0.5f);
    EXPECT_FLOAT_EQ(skill.getHitStrengthChance(1, 0.0f), 1.0f);
}

TEST(SkillFormulaTest, LevelFromAStatisticFollowsThePointsRequired)
{
    // Level 1 costs 20 points and each further level 5. A value of 40 would buy 1 + 20 / 5 = 5
    // levels, which maxSkillLevel cuts to 4.
    GrowingSkill growing;
    growing.skill.statReq = StatStrength;
    growing.skill.pointsReq = 20;
    growing.skill.maxSkillLevel = 4;
    growing.perLevel.pointsReq = 5;
    struct Case {
        int value;
        int level;
    };
    const Case cases[] = {{19, 0}, {20, 1}, {24, 1}, {25, 2}, {40, 4}};
    for (const Case& c : cases)
        EXPECT_EQ(growing.skill.getLevelFromStatValue(c.value), c.level) << c.value;

    Stats statistics;
    statistics.setSize(StatNum);
    statistics.set(StatStrength, 31);
    // The level comes from the skill's own statReq, strength, although StatSkill1 is passed: 1 +
    // floor(11 / 5) = 3.
    EXPECT_EQ(growing.skill.getLevelFromStats(statistics, StatSkill1), 3);
    // The level passed is the one already held, so the answer is for the next one: level 4 needs
    // 20 + 3 x 5 = 35. When the points suffice the result is 0, not a negative number.
    EXPECT_EQ(growing.skill.getStatPointsStillNeeded(statistics, 3), 4); // 20 + 15 - 31
    EXPECT_EQ(growing.skill.getStatPointsStillNeeded(statistics, 1), 0);
}

TEST(SkillFormulaTest, LevelFromAStatisticWithoutAUsableRequirementIsZero)
{
    // statReq is left unset, so even 100 points against a requirement of 10 buy nothing.
    SkillDefinition noStat;
    noStat.pointsReq = 10;
    EXPECT_EQ(noStat.getLevelFromStatValue(100), 0);

    // A requirement of 0 or less buys no level and never divides by it.
    for (int points : {0, -5}) {
        GrowingSkill growing;
        growing.skill.statReq = StatStrength;
        growing.skill.pointsReq = points;
        growing.perLevel.pointsReq = points;
        EXPECT_EQ(growing.skill.getLevelFromStatValue(50), 0) << points;
    }

    // Without a per-level skill any value at the requirement is level 1;
    // a per-level step of 0 falls back to the requirement itself.
    SkillDefinition single;
    single.statReq = StatStrength;
    single.pointsReq = 10;
    EXPECT_EQ(single.getLevelFromStatValue(35), 1);
    // The step becomes 10, so 35 points give 1 + floor(25 / 10) = 3, until basicSkill holds the
    // level at 1.
    GrowingSkill noStep;
    noStep.skill.statReq = StatStrength;
    noStep.skill.pointsReq = 10;
    EXPECT_EQ(noStep.skill.getLevelFromStatValue(35), 3);
    noStep.skill.basicSkill = true;
    EXPECT_EQ(noStep.skill.getLevelFromStatValue(35), 1);
}

TEST(SkillFormulaTest, CountAffordableStepsPaysRisingCosts)
{
    // Each step costs `step` more than the one before. With 4 and -3 the costs 4 and 1 are paid,
    // and the count ends with the third step, whose cost would be -2.
    struct Case {
        int first;
        int step;
        int points;
        int steps;
    };
    const Case cases[] = {
        {3, 2, 10, 2}, // 3 + 5 = 8 fits, 7 more does not
        {3, 2, 2, 0},   {1, 0, 4, 4},
        {0, 1, 3, 3},   {0, 0, 5, 1}, // free steps stop instead of counting forever
        {4, -3, 10, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SkillDefinition::countAffordableSteps(c.first, c.step, c.points), c.steps)
            << c.first << " " << c.step << " " << c.points;
}

TEST(SkillFormulaTest, DamagePerSecondAddsEveryDamageOverTheReuseTime)
{
    // The changes below build on each other, so their order matters. Two shots double the direct
    // damage as well as the projectile's: (5 + 3) x 2 / 2 = 8. Detonating the last projectile
    // counts one shot again, and a reuse time of 0 gives 0 instead of a division by zero.
    SkillDefinition skill;
    skill.minDamage = 4.0f;
    skill.maxDamage = 6.0f;
    skill.projMinDamage = 2.0f;
    skill.projMaxDamage = 4.0f;
    skill.reuseTime = 2.0f;
    EXPECT_FLOAT_EQ(skill.getDamagePerSecond(1, nullptr), 4.0f); // (6 + 10) / 2 / 2
    skill.projExtras = 1.5f;                                     // two shots each
    EXPECT_FLOAT_EQ(skill.getDamagePerSecond(1, nullptr), 8.0f);
    skill.detonatesLastProjectile = true;
    EXPECT_FLOAT_EQ(skill.getDamagePerSecond(1, nullptr), 4.0f);
    skill.reuseTime = 0.0f;
    EXPECT_FLOAT_EQ(skill.getDamagePerSecond(1, nullptr), 0.0f);
}

TEST(SkillFormulaTest, SmallRulesOfTheLevelValues)
{
    GrowingSkill growing;
    growing.skill.basicSkill = true;
    growing.skill.maxSkillLevel = 7;
    EXPECT_EQ(growing.skill.getMaxSkillLevel(), 1);
    growing.skill.basicSkill = false;
    EXPECT_EQ(growing.skill.getMaxSkillLevel(), 7);

    growing.skill.damageMult[DamageTypeFire] = 0.2f;
    growing.perLevel.damageMult[DamageTypeFire] = 0.1f;
    EXPECT_FLOAT_EQ(growing.skill.getDamageMult(DamageTypeFire, 3), 0.4f);
    // The common multiplier is neither added to the fire value of 0.2 (0.7) nor multiplied with it
    // (0.1).
    growing.skill.damageMultAll = 0.5f;
    EXPECT_FLOAT_EQ(growing.skill.getDamageMult(DamageTypeFire, 1), 0.5f);

    growing.skill.monsterLevel = 2.0f;
    growing.perLevel.monsterLevel = 1.0f;
    growing.skill.monsterLevelPerUserLevel = 0.5f;
    EXPECT_EQ(growing.skill.getMonsterLevel(3, 5), 6); // 2 + 2 + 4 x 0.5

    // Direct damage decides the type first, then projectile damage, and physical is the fallback.
    // The maxima are therefore filled in from the lowest priority up, so that each line changes
    // the answer.
    SkillDefinition mainType;
    mainType.damageType = DamageTypeCold;
    mainType.projDamageType = DamageTypePoison;
    EXPECT_EQ(mainType.getMainDamageType(), DamageTypePhysical);
    mainType.projMaxDamage = 3.0f;
    EXPECT_EQ(mainType.getMainDamageType(), DamageTypePoison);
    mainType.maxDamage = 3.0f;
    EXPECT_EQ(mainType.getMainDamageType(), DamageTypeCold);
}

} // namespace
