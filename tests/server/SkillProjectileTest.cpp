// The projectiles of a skill: the damage a fired one carries, its carried
// effect, the entry of extra projectiles, the enemy projectiles a
// point-defence skill may aim at, and projectiles turned back or drawn onto
// a decoy.
#include <gtest/gtest.h>

#include "core/RandomGenerator.h"
#include "server/entities/Damage.h"

#include "OpenFloor.h"
#include "SkillUseTestWorld.h"

// Fires shots through skills, or straight from an actor with shoot, and reads back the damage,
// effect, speed, target and attacker they ended up with. Creatures and aims are placed as offsets
// from the centre of an OpenFloor, which must be made after the world has started. Where chance
// could sway a result, the random generator is seeded first. Loops that fire several shots remove
// each before the next, so an old one cannot be mistaken for a new one.
class SkillProjectileTest : public SkillUseTest {
  protected:
    void SetUp() override
    {
        SkillUseTest::SetUp();
        ASSERT_TRUE(floor.make(1));
    }
    Position at(float dx, float dy) const
    {
        return Position(floor.centre.level, Vector2(floor.centre.x + dx, floor.centre.y + dy));
    }
    // A projectile of that entry flying from shooter at target.
    Projectile* shoot(Entity* shooter, Entity* target, const char* entry)
    {
        // The target must not be null, as its present position is read for the aim. A token 1 to 1
        // Physical damage serves every caller, since they look only at who is aimed at whom.
        return shooter->fireProjectile(entry, Damage(1, 1, DamageTypePhysical), false, false, shooter, target,
                                       target->getPosition(), nullptr, 1, 0.0f, Damage(), nullptr, shooter,
                                       0.0f, false, false, nullptr, 1.0f);
    }
    // Returns the upper bound and hands the lower one back through min. Both start at 0, so a
    // damage type that getRange leaves untouched reads as 0 to 0.
    static int rangeOf(const Damage& damage, DamageType type, int& min)
    {
        int max = 0;
        min = 0;
        damage.getRange(type, min, max);
        return max;
    }
    OpenFloor floor;
};

TEST_F(SkillProjectileTest, SetProjectileDamageBeatsTheUsersWeaponAndPhysicalTakesTheSkillsType)
{
    TestPlayer* player = addPlayer(at(0.0f, 0.0f));
    Skill* set = give(player, "SkillUseTestSetDamage", 1, 0);
    Skill* cold = give(player, "SkillUseTestColdShot", 1, 1);
    ASSERT_NE(set, nullptr);
    ASSERT_NE(cold, nullptr);
    Damage own;
    // The yardstick for the cold shot. Its Physical upper bound has to be above 0, or the later
    // comparison of Cold with it could pass on two zeros.
    player->getDamage(cold, nullptr, own);
    int ownMin = 0;
    ASSERT_GT(rangeOf(own, DamageTypePhysical, ownMin), 0) << "the player hits with Physical damage";

    Projectile* fixed = set->fireProjectile(player, nullptr, at(100.0f, 0.0f), false);
    ASSERT_NE(fixed, nullptr);
    int min = 0;
    EXPECT_EQ(rangeOf(fixed->getDamage(), DamageTypePhysical, min), 10);
    EXPECT_EQ(min, 5) << "the skill's own 5 to 10, not the weapon's damage";

    Projectile* retyped = cold->fireProjectile(player, nullptr, at(100.0f, 0.0f), false);
    ASSERT_NE(retyped, nullptr);
    EXPECT_EQ(rangeOf(retyped->getDamage(), DamageTypePhysical, min), 0);
    // The player's Physical range must come out as Cold, with nothing left under Physical. Only
    // the upper bounds are compared here.
    EXPECT_EQ(rangeOf(retyped->getDamage(), DamageTypeCold, min), rangeOf(own, DamageTypePhysical, ownMin));
    EXPECT_EQ(cold->getLastProjectile(), retyped);
}

TEST_F(SkillProjectileTest, TheCarriedEffectFollowsItsChance)
{
    struct Case {
        const char* skill;
        int lowest, highest; // projectiles of 100 without the effect
    };
    // With 60 to 80 of 100 shots bare, the first skill's effect rides on 20 to 40 of them. With 0
    // and 0, every shot of the second must carry it.
    const Case cases[] = {{"SkillUseTestChancyShot", 60, 80}, {"SkillUseTestSureShot", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.skill);
        TestPlayer* player = addPlayer(at(0.0f, 0.0f));
        Skill* skill = give(player, c.skill);
        ASSERT_NE(skill, nullptr);
        // Seeding inside the loop gives both skills the same starting point and makes the count
        // repeatable, so the band cannot be missed by bad luck.
        setRandomSeed(0, 21);
        int without = 0;
        for (int i = 0; i < 100; ++i) {
            Projectile* shot = skill->fireProjectile(player, nullptr, at(100.0f, 0.0f), false);
            ASSERT_NE(shot, nullptr);
            without += shot->getStatusEffect() ? 0 : 1;
            game().getEntityTable().removeEntity(shot, true);
        }
        EXPECT_GE(without, c.lowest);
        EXPECT_LE(without, c.highest);
    }
}

TEST_F(SkillProjectileTest, ExtrasUseTheirOwnEntryOrThePlainOne)
{
    TestPlayer* player = addPlayer(at(0.0f, 0.0f));
    Skill* volley = give(player, "SkillUseTestVolley", 1, 0);
    Skill* plain = give(player, "SkillUseTestSetDamage", 1, 1);
    ASSERT_NE(volley, nullptr);
    ASSERT_NE(plain, nullptr);
    // The last argument asks for an extra projectile. Speed tells the entries apart: 150 for the
    // volley's extra, 100 for the plain one.
    Projectile* extra = volley->fireProjectile(player, nullptr, at(100.0f, 0.0f), true);
    ASSERT_NE(extra, nullptr);
    EXPECT_FLOAT_EQ(extra->getSpeed(), 150.0f) << "the extra entry";
    Projectile* fallback = plain->fireProjectile(player, nullptr, at(100.0f, 0.0f), true);
    ASSERT_NE(fallback, nullptr);
    EXPECT_FLOAT_EQ(fallback->getSpeed(), 100.0f) << "no ProjectileExtra: the plain entry";
    // Nowhere to fly: nothing fired, and the last projectile forgotten.
    EXPECT_EQ(plain->fireProjectile(player, nullptr, Position(), false), nullptr);
    EXPECT_EQ(plain->getLastProjectile(), nullptr);
}

TEST_F(SkillProjectileTest, PointDefenceAimsOnlyAtSlowDestructibleEnemyProjectiles)
{
    skilltests::SteeredActor* defender = addActor(at(0.0f, 0.0f));
    Skill* skill = give(defender, "SkillUseTestPointDefence");
    ASSERT_NE(skill, nullptr);
    skilltests::SteeredActor* enemy = addActor(at(200.0f, 0.0f));
    // The shots fly from enemy to this third actor, so the defender has to pick them without being
    // their target.
    skilltests::SteeredActor* beyond = addActor(at(0.0f, 300.0f));

    struct Case {
        const char* entry;
        bool chosen;
    };
    // Shooter, target and seed are the same for all three, so the entry alone decides whether the
    // shot is chosen or null comes back.
    const Case cases[] = {
        {"SkillUseTestFastBolt", false},
        {"SkillUseTestBolt", false},
        {"SkillUseTestArmouredBolt", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        Projectile* shot = shoot(enemy, beyond, c.entry);
        ASSERT_NE(shot, nullptr);
        setRandomSeed(0, 3);
        EXPECT_EQ(skill->findTargetProjectile(defender, false), c.chosen ? shot : nullptr);
        game().getEntityTable().removeEntity(shot, true);
    }
    EXPECT_EQ(skill->findTargetProjectile(nullptr, false), nullptr);
}

TEST_F(SkillProjectileTest, ADecoyDrawsShotsAtItsLeaderAndAReversalTurnsShotsAtItself)
{
    TestPlayer* leader = addPlayer(at(0.0f, 0.0f));
    skilltests::SteeredActor* decoy = addActor(at(20.0f, 0.0f));
    // The decoy finds whom to protect through its leader, so this link must stand before the lure
    // is used.
    leader->addFollower(decoy, -1);
    ASSERT_EQ(decoy->getLeader(), leader);
    skilltests::SteeredActor* shooter = addActor(at(200.0f, 0.0f));
    Skill* lure = give(decoy, "SkillUseTestDecoy", 1, 0);
    Skill* mirror = give(decoy, "SkillUseTestReverse", 1, 1);
    ASSERT_NE(lure, nullptr);
    ASSERT_NE(mirror, nullptr);

    Projectile* atLeader = shoot(shooter, leader, "SkillUseTestBolt");
    Projectile* atDecoy = shoot(shooter, decoy, "SkillUseTestBolt");
    ASSERT_NE(atLeader, nullptr);
    ASSERT_NE(atDecoy, nullptr);

    EXPECT_TRUE(lure->reverseProjectiles(decoy));
    EXPECT_EQ(atLeader->getTarget(), decoy) << "drawn onto the decoy";
    EXPECT_EQ(atDecoy->getTarget(), decoy) << "a decoy leaves a shot at itself alone";
    EXPECT_EQ(atDecoy->getAttacker(), shooter);

    // The lure has to be checked first, because this call changes atDecoy: its target goes from
    // decoy to shooter and its attacker from shooter to decoy.
    EXPECT_TRUE(mirror->reverseProjectiles(decoy));
    EXPECT_EQ(atDecoy->getTarget(), shooter) << "turned back at its shooter";
    EXPECT_EQ(atDecoy->getAttacker(), decoy);

    // Both shots must go before the last call, which is to find nothing and return false.
    game().getEntityTable().removeEntity(atLeader, true);
    game().getEntityTable().removeEntity(atDecoy, true);
    EXPECT_FALSE(mirror->reverseProjectiles(decoy)) << "nothing left to turn";
}
