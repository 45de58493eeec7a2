// Whether a skill may be used: equipment, entity states, range and view
// angle, falloff of direct damage, and the use check's order.
#include <gtest/gtest.h>

#include <vector>

#include "app/SkillHooks.h"
#include "rules/SkillDefinition.h"
#include "server/entities/Damage.h"
#include "shared/entities/EntityBase.h"

namespace {

// A ship that answers what the use check asks of it.
class TestShip : public EntityBase {
  public:
    // Starts alive at full health, 100 of 100; a test that wants a dead target sets the health to
    // 0 itself.
    TestShip(float x, float y)
    {
        setPosition(Position(0, Vector2(x, y)));
        setMaxHealth(100);
        setHealth(100);
    }
    // The test on other matters: enemyOf is null by default, so without it a null target would
    // compare equal and count as an enemy.
    bool isEnemy(const EntityBase* other) const override { return other && enemyOf == other; }
    bool isLockable() const override { return lockable; }
    bool hasInfinitePower() const override { return infinitePower; }

    // Not owned, and one-sided: setting it on the user makes that ship the user's enemy but not
    // the reverse. It may point at a local of the test body, so it must not be followed after the
    // body ends.
    const EntityBase* enemyOf = nullptr;
    bool lockable = false;
    bool infinitePower = false;
};

// GoogleTest builds a new fixture object for each test, so changes a test makes to user or stats,
// such as infinitePower, do not reach the next one.
class SkillUseConditionTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // The hooks are process-wide rather than part of the fixture, so TearDown has to take them
        // out again.
        installSkillDefinitionHooks();
        // The size comes first because the two sets below write by statistic index. Power and
        // stamina of 100 are what the costs of 150 in the order test are measured against.
        stats.setSize(StatNum);
        stats.set(StatPower, 100);
        stats.set(StatStamina, 100);
    }
    void TearDown() override { removeSkillDefinitionHooks(); }

    // Fixes the arguments the tests rarely vary. The false before boarding is the flag that, when
    // true, lets a use through without its required entity states; the entity state test calls
    // checkUse directly to set it.
    SkillUseResult check(const SkillDefinition& skill, const EntityBase* target, uint32_t mask = 0,
                         bool boarding = false)
    {
        return skill.checkUse(&user, stats, target, mask, 1, false, boarding, nullptr);
    }

    TestShip user{0.0f, 0.0f};
    Stats stats;
};

// A target at distance 10 from the user, degrees off its facing (0).
Vector2 pointAt(float degrees)
{
    // The unit direction is stretched to length 10, so 0 gives a point straight ahead at (10, 0)
    // and 180 one behind at about (-10, 0).
    Vector2 direction;
    direction.setFromAngle(degrees);
    return Vector2(direction.x * 10.0f, direction.y * 10.0f);
}

TEST_F(SkillUseConditionTest, LineOfSightIsHalfTheAngleEitherSide)
{
    SkillDefinition skill;
    // 90 degrees in total leaves 45 on each side, which the cases at 44 and 46 straddle. No range
    // is set, and a target 10 away still passes, so an unset range does not limit.
    skill.lineOfSightDegrees = 90.0f;
    struct Case {
        float degrees;
        bool inView;
    };
    const Case cases[] = {{0.0f, true},   {44.0f, true},   {-44.0f, true},
                          {46.0f, false}, {-46.0f, false}, {180.0f, false}};
    for (const Case& c : cases) {
        const Vector2 at = pointAt(c.degrees);
        TestShip target(at.x, at.y);
        EXPECT_EQ(skill.isInRangeAndView(&user, &target, nullptr), c.inView) << c.degrees;
    }
    // A skill on oneself never looks.
    skill.self = true;
    // This ship stands 180 degrees off the facing, the direction the table above expects to be
    // refused, so only the self flag can let it pass.
    TestShip behind(-10.0f, 0.0f);
    EXPECT_TRUE(skill.isInRangeAndView(&user, &behind, nullptr));
}

TEST_F(SkillUseConditionTest, RangeIsMeasuredEdgeToEdge)
{
    SkillDefinition skill;
    // With the radii taken off, the cases lie at edge distances 1, 2.5, 8 and 8.5. The third shows
    // that the upper bound is inclusive: 10 - 2 = 8 equals maxRange and is accepted.
    skill.minRange = 2.0f;
    skill.maxRange = 8.0f;
    struct Case {
        float x;
        bool inRange;
    };
    // Both ships have radius 1: edge distance is x - 2.
    const Case cases[] = {{3.0f, false}, {4.5f, true}, {10.0f, true}, {10.5f, false}};
    user.setRadius(1.0f);
    for (const Case& c : cases) {
        TestShip target(c.x, 0.0f);
        target.setRadius(1.0f);
        EXPECT_EQ(skill.isInRangeAndView(&user, &target, nullptr), c.inRange) << c.x;
    }
    // Without a target there is no distance to measure, and the answer is a refusal rather than a
    // pass.
    EXPECT_FALSE(skill.isInRangeAndView(&user, nullptr, nullptr));
    // Skills aimed at projectiles may go without a target.
    skill.targetProjectileMaxSpeed = 5.0f;
    EXPECT_TRUE(skill.isInRangeAndView(&user, nullptr, nullptr));
}

TEST_F(SkillUseConditionTest, DirectDamageFallsOffPastTheFullDamageRange)
{
    SkillDefinition skill;
    skill.minDamage = 40.0f;
    skill.maxDamage = 80.0f;
    skill.damageType = DamageTypeFire;
    // Up to fullDamageRange the damage is whole; from there to maxRange the factor slides evenly
    // from 1 to maxRangeDamageMult. At 200 with 0.5 the way is (200 - 100) / (300 - 100) = 0.5, so
    // the factor is 1 - 0.5 * 0.5 = 0.75 and 40 to 80 becomes 30 to 60. At 300 the factor is 0.5
    // itself.
    skill.fullDamageRange = 100.0f;
    skill.maxRange = 300.0f;
    struct Case {
        float rangeMult;
        float distance;
        int low;
        int high;
    };
    const Case cases[] = {
        {0.5f, 200.0f, 30, 60}, // factor 0.75
        {0.5f, 50.0f, 40, 80},
        {0.5f, 300.0f, 20, 40},
        {1.0f, 200.0f, 40, 80}, // no falloff
    };
    for (const Case& c : cases) {
        skill.maxRangeDamageMult = c.rangeMult;
        // A fresh Damage for each case keeps one case's component out of the next one's check.
        Damage damage;
        skill.addDirectDamage(1, &damage, c.distance, nullptr);
        const DamageComponent* fire = damage.findComponent(DamageTypeFire, false);
        // A fatal assertion, because the lines below read through the pointer.
        ASSERT_NE(fire, nullptr);
        EXPECT_FLOAT_EQ(fire->min, static_cast<float>(c.low)) << c.distance;
        EXPECT_FLOAT_EQ(fire->max, static_cast<float>(c.high)) << c.distance;
    }
}

TEST_F(SkillUseConditionTest, OneHandedWeaponKindsAcceptTheirTwoHandedKinds)
{
    SkillDefinition skill;
    // The widening goes one way only: listing the one-handed sword admits the two-handed sword,
    // while listing the two-handed mace does not admit the one-handed mace.
    skill.weaponTypes = {ItemRequirementWeaponSword, ItemRequirementWeaponMaceTwoHanded};
    // Kept apart from weaponTypes: the shield is found by hasItemRequirement but is no allowed
    // weapon, and the sword the other way round.
    skill.itemRequirements = {ItemRequirementShield};
    struct Case {
        int requirement;
        bool allowed;
    };
    const Case cases[] = {
        {ItemRequirementWeaponSword, true},         {ItemRequirementWeaponSwordTwoHanded, true},
        {ItemRequirementWeaponMaceTwoHanded, true}, {ItemRequirementWeaponMace, false},
        {ItemRequirementWeaponAxeTwoHanded, false}, {ItemRequirementShield, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(skill.allowsWeapon(c.requirement), c.allowed) << c.requirement;
    EXPECT_TRUE(skill.hasItemRequirement(ItemRequirementShield));
    EXPECT_FALSE(skill.hasItemRequirement(ItemRequirementWeaponSword));
}

TEST_F(SkillUseConditionTest, EntityStatesNeedOneOfTheFirstAndAllOfTheSecond)
{
    SkillDefinition skill;
    skill.self = true;
    // Each state is one bit, at the position of its enum value. With both bits required, a mask
    // holding Block alone is refused and only the pair together passes.
    skill.requiredEntityStatesAll = (1u << EntityStateBlock) | (1u << EntityStateParry);
    EXPECT_EQ(check(skill, nullptr, 1u << EntityStateBlock), SkillUseResult::MissingRequirement);
    EXPECT_EQ(check(skill, nullptr, (1u << EntityStateBlock) | (1u << EntityStateParry)),
              SkillUseResult::Usable);
    // The same requirement with an empty mask: the sixth argument, true here, waives the entity
    // states.
    EXPECT_EQ(skill.checkUse(&user, stats, nullptr, 0, 1, true, false, nullptr), SkillUseResult::Usable);

    skill.requiredEntityStatesAll = 0;
    // Here a single shared bit is enough, so Evade alone passes and Block, which is in neither
    // place, fails. With both masks at 0, as in a default definition, even an empty state mask
    // matches.
    skill.requiredEntityStatesOne = (1u << EntityStateDodge) | (1u << EntityStateEvade);
    EXPECT_FALSE(skill.matchesEntityStates(1u << EntityStateBlock));
    EXPECT_TRUE(skill.matchesEntityStates(1u << EntityStateEvade));
    EXPECT_TRUE(SkillDefinition().matchesEntityStates(0));
}

TEST_F(SkillUseConditionTest, UseCheckRefusesInItsOrder)
{
    TestShip enemy(5.0f, 0.0f);
    user.enemyOf = &enemy;
    TestShip friendly(5.0f, 0.0f);

    SkillDefinition skill;
    // Every cost and condition is set up to fail at once. The test then repairs them one at a
    // time, so each expected result names the next check in line; moving a check in checkUse shows
    // up as a different refusal.
    skill.power = 150.0f;
    skill.stamina = 150;
    skill.needsEnemy = true;
    skill.maxRange = 2.0f;
    // Power first, even when everything else fails too.
    EXPECT_EQ(check(skill, &friendly), SkillUseResult::NotEnoughPower);
    // Infinite power lifts only the power check; the stamina cost of 150 against 100 is still
    // refused.
    user.infinitePower = true;
    EXPECT_EQ(check(skill, &friendly), SkillUseResult::NotEnoughStamina);
    skill.stamina = 10;
    EXPECT_EQ(check(skill, &friendly), SkillUseResult::NeedAnEnemy);
    // With a projectile speed limit set, a null target gets a different answer from the plain
    // enemy refusal, so the reason sent to the user changes with the kind of skill.
    skill.targetProjectileMaxSpeed = 3.0f;
    EXPECT_EQ(check(skill, nullptr), SkillUseResult::NeedAValidTarget);
    skill.targetProjectileMaxSpeed = 0.0f;
    // A dead enemy no longer satisfies needsEnemy, and this is decided before the range, which is
    // still too short here.
    enemy.setHealth(0);
    EXPECT_EQ(check(skill, &enemy), SkillUseResult::NeedAnEnemy);
    enemy.setHealth(100);
    EXPECT_EQ(check(skill, &enemy), SkillUseResult::OutOfRange);
    // Boarding skips the enemy test; the range still counts.
    EXPECT_EQ(check(skill, &friendly, 0, true), SkillUseResult::OutOfRange);
    skill.maxRange = 10.0f;
    EXPECT_EQ(check(skill, &enemy), SkillUseResult::Usable);

    SkillDefinition salvage;
    salvage.needsDeadBody = true;
    // The enemy is alive again at this point, so the salvage skill refuses it; setting its health
    // to 0 makes the same ship acceptable.
    EXPECT_EQ(check(salvage, &enemy), SkillUseResult::NeedsDeadBody);
    enemy.setHealth(0);
    EXPECT_EQ(check(salvage, &enemy), SkillUseResult::Usable);

    SkillDefinition lockSkill;
    lockSkill.needsLockAbleObject = true;
    friendly.lockable = true;
    EXPECT_EQ(check(lockSkill, &friendly), SkillUseResult::Usable);
    // Being lockable is not enough: once dead, the same ship is refused just as a null target is.
    friendly.setHealth(0);
    EXPECT_EQ(check(lockSkill, &friendly), SkillUseResult::NeedsLockableObject);
    EXPECT_EQ(check(lockSkill, nullptr), SkillUseResult::NeedsLockableObject);

    SkillDefinition combat;
    combat.combatOnly = true;
    EXPECT_EQ(check(combat, nullptr), SkillUseResult::CanOnlyUseInCombat);
}

TEST_F(SkillUseConditionTest, MoraleAndHealthBoundsApplyOnlyWhenSet)
{
    SkillDefinition skill;
    EXPECT_TRUE(skill.isMoraleInRange(-50.0f));
    EXPECT_TRUE(skill.isHealthInRange(1.0f, 100.0f));
    // A maximum health of 0 is refused even with no bounds set, since no share of it can be
    // formed.
    EXPECT_FALSE(skill.isHealthInRange(1.0f, 0.0f));
    skill.minMorale = 10.0f;
    skill.maxMorale = 20.0f;
    // The bounds are fractions of the maximum, not points: 20 of 100 is 0.2 and too low, 40 is 0.4
    // and fits, 60 is 0.6 and too high.
    skill.minHealthPercent = 0.25f;
    skill.maxHealthPercent = 0.5f;
    EXPECT_FALSE(skill.isMoraleInRange(5.0f));
    EXPECT_TRUE(skill.isMoraleInRange(15.0f));
    EXPECT_FALSE(skill.isMoraleInRange(25.0f));
    EXPECT_FALSE(skill.isHealthInRange(20.0f, 100.0f));
    EXPECT_TRUE(skill.isHealthInRange(40.0f, 100.0f));
    EXPECT_FALSE(skill.isHealthInRange(60.0f, 100.0f));
}

TEST_F(SkillUseConditionTest, EnhancesEverythingOnlyWithoutAListWhenNoneIsRequired)
{
    SkillDefinition booster;
    SkillDefinition other;
    // An empty list means everything, even a null skill, but only while the last argument is
    // false. When a list is required, empty means nothing.
    EXPECT_TRUE(booster.enhances(nullptr, nullptr, false));
    EXPECT_FALSE(booster.enhances(&other, nullptr, true));
    booster.enhancedSkills.push_back(&other);
    EXPECT_TRUE(booster.enhances(&other, nullptr, true));
    // One entry in the list ends the open rule: from then on an unlisted or null skill is refused
    // even with false.
    EXPECT_FALSE(booster.enhances(&booster, nullptr, false));
    EXPECT_FALSE(booster.enhances(nullptr, nullptr, false));
}

TEST_F(SkillUseConditionTest, HealAddsAShareOfTheTargetsMaximum)
{
    SkillDefinition skill;
    skill.heal = 20;
    EXPECT_EQ(skill.getHealAmount(1, nullptr), 20);
    skill.healPercent = 0.1f;
    TestShip target(0.0f, 0.0f);
    // The flat part and the share add up: 20 + 0.1 * 100 = 30.
    EXPECT_EQ(skill.getHealAmount(1, &target), 30);
}

} // namespace
