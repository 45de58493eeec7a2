/*
 * Builds a complete server world for each test from a pack extended with the skill entries below,
 * so that skills run through the real database, rules and entity table. SetUp writes the pack,
 * makes the world from it and only then changes the rules and installs the skills, because the
 * rules are reached through a global that the world must have filled. Tests then add players or
 * steered creatures, hand them skills by name with give, and read the outcome from statistics,
 * status effects and the lines recorded by the world's connection. The autoAttack rule is the
 * shared setting changed here, and TearDown puts it back.
 */
#pragma once
// The server test world with a handful of test skills and effects, the
// server's skills installed, and a player and creatures whose hostility a
// test steers.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "assets/Database.h"
#include "rules/GameRules.h"
#include "rules/SkillDefinition.h"
#include "server/creatures/Actor.h"
#include "server/creatures/SkillList.h"
#include "server/creatures/StatusEffect.h"
#include "server/skills/Skill.h"
#include "server/skills/SkillProvider.h"
#include "server/entities/Projectile.h"

#include "../support/PackOverlay.h"
#include "../support/ServerTestWorld.h"
#include "../support/SkillTestEntries.h"

namespace skilltests {

// Database text, parsed when the world is made, so a mistyped key or name shows up only at run
// time. An entry takes the values of its Base and overrides what it lists itself:
// SkillUseTestFastBolt has Speed 400 of its own, HealthBase 10 from SkillUseTestArmouredBolt and
// Life 5 from SkillUseTestBolt. Changing a base therefore changes each entry built on it. Tests
// rely on the exact numbers, such as Power 5 leaving 95 of 100. As a constant at namespace scope
// it exists once per source file that includes this header, without clashing at link time.
const std::string entries =
    skillTestBaseEntry("SkillUseTestBase", "    Type Skill\n    MaxSkillLevel 10\n") + R"(
SkillUseTestAura
{
    Base            StatusEffectDefaults
    EffectType      OnlyOne
    Forever         1
    StatChangeDefense 1
}
SkillUseTestMark
{
    Base            StatusEffectDefaults
    Forever         1
}
SkillUseTestNoSkills
{
    Base            StatusEffectDefaults
    Forever         1
    CantUseSkills   1
}
SkillUseTestNoSpells
{
    Base            StatusEffectDefaults
    Forever         1
    CantUseSpells   1
}
SkillUseTestNoAttacks
{
    Base            StatusEffectDefaults
    Forever         1
    CantAttack      1
}
SkillUseTestPlain
{
    Type            Skill
    Base            SkillUseTestBase
    AlwaysWorks     1
    Power           5
}
SkillUseTestSpell
{
    Type            Skill
    Base            SkillUseTestBase
    AlwaysWorks     1
    Spell           1
}
SkillUseTestBasic
{
    Type            Skill
    Base            SkillUseTestBase
    AlwaysWorks     1
    BasicAttack     1
}
SkillUseTestCast
{
    Type            Skill
    Base            SkillUseTestBase
    AlwaysWorks     1
    Power           5
    TotalTime       1
    CastingAnimation cast
}
SkillUseTestRage
{
    Type            Skill
    Base            SkillUseTestBase
    AlwaysWorks     1
    Power           3
    UseAllRage      1
}
SkillUseTestChecked
{
    Type            Skill
    Base            SkillUseTestBase
    AlwaysWorks     1
    UseCheckTime    5
    UseCheckChance  0
}
SkillUseTestSteady
{
    Type            Skill
    Base            SkillUseTestBase
    AlwaysWorks     1
    StandStillToCast 1
    TotalTime       0.49
}
SkillUseTestQuick
{
    Type            Skill
    Base            SkillUseTestBase
    AlwaysWorks     1
    StandStillToCast 1
    TotalTime       0.04
}
SkillUseTestPassive
{
    Type            Skill
    Base            SkillUseTestBase
    Passive         1
    StatusEffect    SkillUseTestAura
}
SkillUseTestStrikeAndMend
{
    Type            Skill
    Base            SkillUseTestBase
    Power           4
    NeedsEnemy      1
    Self            1
    Attack          1
    Heal            5
}
SkillUseTestTurn
{
    Type            Skill
    Base            SkillUseTestBase
    AlwaysWorks     1
    TurnLeft        1
    TurnRight       1
}
SkillUseTestBolt
{
    Type            Projectile
    ProjectileType  Straight
    Speed           100
    Life            5
}
SkillUseTestBoltExtra
{
    Type            Projectile
    Base            SkillUseTestBolt
    Speed           150
}
SkillUseTestVolley
{
    Type            Skill
    Base            SkillUseTestBase
    Projectile      SkillUseTestBolt
    ProjectileExtra SkillUseTestBoltExtra
    AlwaysWorks     1
    ProjExtras      2
}
SkillUseTestMarkMany
{
    Type            Skill
    Base            SkillUseTestBase
    NeedsEnemy      1
    ExtraEnemies    2
    MaxRange        1000
    StatusEffect    SkillUseTestMark
}
SkillUseTestMarkOne
{
    Type            Skill
    Base            SkillUseTestBase
    NeedsEnemy      1
    StatusEffect    SkillUseTestMark
}
SkillUseTestMarkAny
{
    Type            Skill
    Base            SkillUseTestBase
    AlwaysWorks     1
    NeedsFriend     1
    StatusEffect    SkillUseTestMark
}
SkillUseTestShare
{
    Type            Skill
    Base            SkillUseTestBase
    AlwaysWorks     1
    NeedsFriend     1
    ShareHealth     1
}
SkillUseTestCostlyMend
{
    Type            Skill
    Base            SkillUseTestBase
    AlwaysWorks     1
    NeedsFriend     1
    MinDamage       5
    MaxDamage       5
}
SkillUseTestDrain
{
    Type            Skill
    Base            SkillUseTestBase
    NeedsEnemy      1
    MinDamage       1000
    MaxDamage       1000
    PowerAdded      7
    PowerAddedOnKill 1
}
SkillUseTestBlow
{
    Type            Skill
    Base            SkillUseTestBase
    NeedsEnemy      1
    MinDamage       1000
    MaxDamage       1000
}
SkillUseTestWeakBlow
{
    Type            Skill
    Base            SkillUseTestBase
    NeedsEnemy      1
    HitStrength     10
    StatusEffect    SkillUseTestMark
    PowerAdded      7
    TargetEffect    SkillUseTestSpark
}
SkillUseTestLoudBlow
{
    Type            Skill
    Base            SkillUseTestBase
    NeedsEnemy      1
    NoiseRange      60
}
SkillUseTestAlarm
{
    Type            Skill
    Base            SkillUseTestBase
    AlwaysWorks     1
    AlertFaction    all
    MaxRange        100
}
SkillUseTestRally
{
    Type            Skill
    Base            SkillUseTestBase
    AlwaysWorks     1
    MoraleEveryone  1
    MoraleSelf      1
    MoraleChange    3
    MaxRange        100
}
SkillUseTestPlanetOnly
{
    Type            Skill
    Base            SkillUseTestBase
    AlwaysWorks     1
    Power           5
    PlanetOnly      1
}
SkillUseTestSureMend
{
    Type            Skill
    Base            SkillUseTestBase
    Power           5
    Self            1
    Heal            5
    UseHitStrengthForBasicSuccess 1
    HitStrength     10
}
SkillUseTestPotionLore
{
    Type            Skill
    Base            SkillUseTestBase
    UpgradeItemType Potion
}
SkillUseTestTraining
{
    Type            Skill
    Base            SkillUseTestBase
    ApplyStatsOnIncrease 1
    StatChangeStrength 2
    StatChangeDexterity -1
}
SkillUseTestArmouredBolt
{
    Type            Projectile
    Base            SkillUseTestBolt
    HealthBase      10
}
SkillUseTestFastBolt
{
    Type            Projectile
    Base            SkillUseTestArmouredBolt
    Speed           400
}
SkillUseTestSetDamage
{
    Type            Skill
    Base            SkillUseTestBase
    Projectile      SkillUseTestBolt
    ProjectileDamage 1
    ProjMinDamage   5
    ProjMaxDamage   10
}
SkillUseTestColdShot
{
    Type            Skill
    Base            SkillUseTestBase
    Projectile      SkillUseTestBolt
    ProjectileDamage 1
    ProjDamageType  Cold
}
SkillUseTestChancyShot
{
    Type            Skill
    Base            SkillUseTestBase
    Projectile      SkillUseTestBolt
    StatusEffect    SkillUseTestMark
    ProjStatusEffect 1
    ProjStatusEffectChance 0.3
}
SkillUseTestSureShot
{
    Type            Skill
    Base            SkillUseTestChancyShot
    ProjStatusEffectChance 0
}
SkillUseTestPointDefence
{
    Type            Skill
    Base            SkillUseTestBase
    TargetProjectileMaxSpeed 300
    MaxRange        500
}
SkillUseTestDecoy
{
    Type            Skill
    Base            SkillUseTestBase
    AlwaysWorks     1
    ReverseProjectileDecoy 1
    MaxRange        500
}
SkillUseTestReverse
{
    Type            Skill
    Base            SkillUseTestBase
    AlwaysWorks     1
    ReverseProjectile 1
    MaxRange        500
}
SkillUseTestPush
{
    Type            Skill
    Base            SkillUseTestBase
    NeedsEnemy      1
    TeleportAway    40
}
SkillUseTestPull
{
    Type            Skill
    Base            SkillUseTestBase
    NeedsEnemy      1
    TeleportAway    -40
}
SkillUseTestFall
{
    Type            Skill
    Base            SkillUseTestBase
    NeedsEnemy      1
    TeleportDown    1
    TeleportDownMinLevels 2
    TeleportDownMaxLevels 3
}
SkillUseTestScatter
{
    Type            Skill
    Base            SkillUseTestBase
    NeedsEnemy      1
    TeleportRandom  1
}
SkillUseTestSling
{
    Type            Skill
    Base            SkillUseTestBase
    NeedsEnemy      1
    TeleportRandomLevel 1
}
SkillUseTestJump
{
    Type            Skill
    Base            SkillUseTestBase
    AlwaysWorks     1
    Self            1
    Teleport        1
}
SkillUseTestSummon
{
    Type            Skill
    Base            SkillUseTestBase
    AlwaysWorks     1
    Power           5
    MonsterType     MonsterDroneCutter
    MonstersToSpawn 2
    MonsterMaxCount 3
    MonsterAddAsFollower 1
}
SkillUseTestSummonKeep
{
    Type            Skill
    Base            SkillUseTestSummon
    DontReplaceSpawns 1
}
SkillUseTestSummonSome
{
    Type            Skill
    Base            SkillUseTestSummon
    MonsterMaxCount 0
    MonsterNoSave   1
    MinMonstersToSpawn 1
    MaxMonstersToSpawn 3
}
SkillUseTestSummonFollow
{
    Type            Skill
    Base            SkillUseTestSummon
    MonsterMaxCount 0
    MinMonstersToSpawn 1
    MaxMonstersToSpawn 1
    MonsterSyncVelocity 1
}
SkillUseTestSummonCrew
{
    Type            Skill
    Base            SkillUseTestSummon
    MonsterCountPerItem 1
}
SkillUseTestRaise
{
    Type            Skill
    Base            SkillUseTestBase
    Power           5
    NeedsDeadBody   1
    MonsterResurrect 1
    SpawnFromBaseItemType BaseWeaponDagger
}
SkillUseTestWall
{
    Type            Skill
    Base            SkillUseTestBase
    AlwaysWorks     1
    NeedsEnemy      1
    SpawnObject     ObjectCrate
    SpawnObjectDistToEnemy 0.5
}
SkillUseTestBoard
{
    Type            Skill
    Base            SkillUseTestBase
    NeedsEnemy      1
    BoardEnemy      1
}
SkillUseTestBoardingCrew
{
    Type            Item
    Base            BaseCrew
    Name            "Test Marines"
    ItemLevel       2
    Covenant        RacePlayer
    OnUseSkill      SkillUseTestBoard
}
SkillUseTestSummonCrewItem
{
    Type            Item
    Base            BaseCrew
    Name            "Test Drone Bay"
    ItemLevel       1
    OnUseSkill      SkillUseTestSummonCrew
}
SkillUseTestBlastAtAim
{
    Type            Skill
    Base            SkillUseTestBase
    AlwaysWorks     1
    AllEnemies      1
    UseMousePosition 1
    MaxRange        40
    StatusEffect    SkillUseTestMark
}
SkillUseTestRallyKin
{
    Type            Skill
    Base            SkillUseTestBase
    AlwaysWorks     1
    MoraleEveryone  1
    MoraleFaction   SkillUseTestKin
    MoraleChange    3
    MaxRange        100
}
)";

// A computer-run creature whose enemy and hostility the test decides.
class SteeredActor : public Actor {
  public:
    // Null until a test sets steeredEnemy, so a new creature has no current enemy even though it
    // is hostile by default.
    Entity* getEnemy() const override { return steeredEnemy.get(); }
    // Only the test's own creatures: whatever the generated world placed
    // nearby stays out of it.
    bool isEnemy(const EntityBase* other) const override { return enemies && isSteered(other); }
    // Follows the same switch as isEnemy but also leaves out the creature itself. A null other is
    // refused, since both casts in isSteered then yield null.
    bool canAttack(const Entity* other) const override
    {
        return enemies && other != this && isSteered(other);
    }
    // Decided by the dynamic type, so players count along with the test's creatures, while an
    // ordinary Actor from the generated world fails both casts.
    static bool isSteered(const EntityBase* other)
    {
        return dynamic_cast<const SteeredActor*>(other) || dynamic_cast<const Player*>(other);
    }
    // Answers getEnemy alone. isEnemy and canAttack do not look at it, so a creature can be
    // hostile to a target without having it as its current enemy, which is the case the auto
    // attack test needs.
    SafePtr<Entity> steeredEnemy;
    // One switch for all hostility of this creature: false makes it peaceful towards players and
    // other steered creatures alike. It is not mutual, as the other side answers from its own
    // flag.
    bool enemies = true;
};

} // namespace skilltests

// Each test gets its own fixture object and with it its own world. Entities, skills and effects
// that the helpers return belong to that world, so a test must not keep such pointers across
// restart.
class SkillUseTest : public testing::Test {
  protected:
    void SetUp() override
    {
        // The path is kept in a member because restart makes its second world from the same pack.
        pack = packWithDatabaseFile("skilluse", "SkillUseTests.gdb", "Skill", skilltests::entries);
        // A failed ASSERT leaves only this function, yet GoogleTest then skips the test body and
        // still calls TearDown. TearDown must therefore cope with a setup that stopped at any of
        // these lines.
        ASSERT_FALSE(pack.empty());
        ASSERT_TRUE(world.make(pack));
        // The checks read the given target, not the user's current enemy.
        savedAutoAttack = gGameRules->autoAttack;
        // Comes after world.make, which has to succeed before the rules can be read. With the flag
        // on, the target handed to tryToUse would not count, and tests that pass one would be
        // refused for lack of an enemy.
        gGameRules->autoAttack = false;
        installServerSkills();
    }
    void TearDown() override
    {
        // The rules may be absent if SetUp stopped early, hence the check. The value goes back
        // before the world is reset, while the rules are still there to take it.
        if (gGameRules)
            gGameRules->autoAttack = savedAutoAttack;
        // Undoes SetUp in reverse order: the skills were installed last and so leave before the
        // world does.
        removeServerSkills();
        world.reset();
    }
    Game& game() { return world.game(); }
    // A fresh world on the same pack, for cases that must not meet.
    void restart()
    {
        // The old world goes first, so the two never exist side by side. Players, creatures and
        // skills obtained earlier must be created again, and lines recorded before should not be
        // counted on.
        world.reset();
        // A failure here returns from restart only; the calling test goes on unless it checks for
        // a fatal failure itself.
        ASSERT_TRUE(world.make(pack));
    }
    // Lines are kept per player, so tests with several players can count them separately. Clearing
    // the connection between two steps limits a count to the later one.
    const std::vector<String>& linesOf(const Player* player) { return world.connection.linesOf(player); }

    // A player with power to spare, on level 1. Without its regeneration,
    // whose random power steps would blur what a use costs.
    TestPlayer* addPlayer(const Position& at = Position(1, Vector2(100.0f, 100.0f)))
    {
        TestPlayer* player = world.addPlayer(at);
        // If the world could not add the player, the null is passed on to the caller instead of
        // being used here.
        if (player) {
            player->removeStatusEffectByName("StatusEffectBasicRegen", true);
            player->setMaxHealth(100);
            player->setHealth(100);
            // The maximum is set before the current value, as with health above, so the value
            // never exceeds its limit. The round 100 makes costs easy to read: after a use with
            // Power 5 the tests expect 95.
            player->setStat(StatMaxPower, 100);
            player->setStat(StatPower, 100);
        }
        return player;
    }
    // By default 50 units from where addPlayer puts the player, on the same level. The creature's
    // power is not set here, so a test whose skill costs power gives it some first, as the
    // readiness test does.
    skilltests::SteeredActor* addActor(const Position& at = Position(1, Vector2(150.0f, 100.0f)),
                                       int health = 100)
    {
        auto* actor = new skilltests::SteeredActor;
        // Health and position are complete before the creature enters the entity table, so nothing
        // in the world meets it half set up.
        actor->setMaxHealth(health);
        actor->setHealth(health);
        actor->setPosition(at);
        // The table answers -1 when it does not take the entity. EXPECT records that as a failure
        // but goes on, because ASSERT cannot be used in a function that returns a value.
        EXPECT_NE(game().getEntityTable().addEntity(actor), -1);
        return actor;
    }
    // The skill of that definition at tree 0, place index, with the level
    // statistic set to level (0: the creature lacks it).
    Skill* give(Sentient* owner, const char* name, int level = 1, int index = 0)
    {
        // An unknown name is reported here and then returned as null, which is why tests follow
        // give with a fatal check before using the skill.
        SkillDefinition* definition = gGameRules->findSkillDefinition(name);
        EXPECT_NE(definition, nullptr) << name;
        if (!definition)
            return nullptr;
        // The level lives in the owner, one statistic per place: index 1 uses StatSkill1 + 1. Two
        // skills for the same owner therefore need different indexes, or the second call would
        // overwrite the level of the first. Setting the statistic before adding the skill means
        // the level is already in place when the list takes it in.
        owner->setStat(static_cast<CharacterStat>(StatSkill1 + index), level);
        // Added by name, so the list is never rebuilt for a class under it.
        return owner->getSkillList()->addSkillByName(name, owner, 0, index, -1);
    }
    // The projectiles in flight that shooter fired, in entity order.
    std::vector<Projectile*> projectilesOf(const Entity* shooter)
    {
        std::vector<Projectile*> found;
        // Walks the whole table, empty slots included: a null entity or one of another type fails
        // the cast and is skipped. Projectiles already marked for removal may still hold a slot,
        // so they are filtered out. The result holds plain pointers, to be used before the world
        // ticks again.
        for (int i = 0; i < MaxGameEntities; ++i)
            if (auto* projectile = dynamic_cast<Projectile*>(game().getEntityTable().getEntity(i)))
                if (projectile->getAttacker() == shooter && !projectile->isBeingRemoved())
                    found.push_back(projectile);
        return found;
    }
    static int activeCount(const Sentient& sentient, const char* name)
    {
        // An effect marked as removed can still be in the list, so it is skipped; otherwise an
        // aura just replaced would count twice.
        int count = 0;
        for (const StatusEffect* effect : sentient.getStatusEffectList())
            if (!effect->isRemoved() && effect->getName() == name)
                ++count;
        return count;
    }
    static int levelOf(const Sentient& sentient, const char* name)
    {
        // Returns the level of the first effect of that name still in force, and 0 when there is
        // none, which lets a test expect absence with a plain number. Further effects of the same
        // name go unseen, so activeCount is the one to ask whether there is exactly one.
        for (const StatusEffect* effect : sentient.getStatusEffectList())
            if (!effect->isRemoved() && effect->getName() == name)
                return effect->getLevel();
        return 0;
    }

    // Empty means the pack could not be written, which SetUp treats as fatal.
    String pack;
    // The rule as it was before SetUp changed it, read only by TearDown.
    bool savedAutoAttack = false;
    ServerTestWorld world;
};
