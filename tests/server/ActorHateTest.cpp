// The actor's hate list: how the current enemy is chosen, who may be hated,
// how hate is gained, and how often the costly reach test runs.
#include <gtest/gtest.h>

#include "rules/GameRules.h"
#include "rules/MonsterArchetype.h"
#include "rules/MonsterType.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Player.h"

#include "../support/PackOverlay.h"
#include "../support/ScopedValue.h"
#include "../support/ServerTestWorld.h"

namespace {

// Small monsters of one made-up type are placed along a line, and the first of them, the hunter,
// is asked whom it hates and whom it would fight. The entries below go into a test pack, which
// must be written before the world is made from it. Most tests add hate, call chooseEnemy and read
// getEnemy or getHate; the others look at a gain, a sound or a pet's answer directly. Path finding
// is off for the fixture, and the last test switches it on to count the reach checks.
const char* const hateEntries = R"(
HateTestStack
{
    Type        BehaviorStack
    Behavior    Sleep
}
HateTestArchetype
{
    Type            MonsterArchetype
    Class           ClassMonster
    BehaviorStack   HateTestStack
    BaseSpeed       10
    Radius          2
    HealthMult      1
    DefenseMult     1
    AttackMult      1
    CanBeAttacked   1
}
HateTestMonster
{
    Type        MonsterType
    Archetype   HateTestArchetype
    MinLevel    0
    MaxLevel    10
}
HateTestShield
{
    Type            StatusEffect
    AbsorbAllDamage 1
    TotalTime       100
}
)";

class ActorHateTest : public testing::Test {
  protected:
    void SetUp() override
    {
        const String pack = packWithDatabaseFile("hate", "HateTests.gdb", "MonsterType", hateEntries);
        ASSERT_FALSE(pack.empty());
        ASSERT_TRUE(world.make(pack));
        // Set after the world is made, since the rules come with the pack. It is held by pointer
        // because gGameRules cannot be read yet when the fixture is constructed.
        pathfinding = std::make_unique<ScopedValue<bool>>(gGameRules->usePathfinding, false);
        hunter = addMonster(100.0f);
    }
    // Puts the rule back while the world member still exists.
    void TearDown() override { pathfinding.reset(); }

    // All monsters stand on level 1 at the same height, so the difference in x is their distance:
    // the hunter is at 100, and one at 150 is 50 away.
    Actor* addMonster(float x)
    {
        auto* actor = new Actor;
        actor->setMonsterType(gGameRules->findMonsterType("HateTestMonster"), 1, false);
        actor->setPosition(Position(1, Vector2(x, 100.0f)));
        // The function returns a value, so an ASSERT, which returns without one, would not compile
        // here. A refused entity, shown by -1, is reported and the test goes on.
        EXPECT_NE(world.game().getEntityTable().addEntity(actor), -1);
        return actor;
    }
    // Given by reference so that a ScopedValue can change a field in place and put it back at the
    // end of its scope.
    MonsterArchetype& archetype() { return *hunter->archetype; }
    int countSounds(const char* name) const
    {
        int count = 0;
        for (const String& sound : world.connection.sounds)
            count += sound == name ? 1 : 0;
        return count;
    }

    ServerTestWorld world;
    std::unique_ptr<ScopedValue<bool>> pathfinding;
    Actor* hunter = nullptr;
};

TEST_F(ActorHateTest, TheMostHatedReachableEnemyIsChosenAndTheCloserOnATie)
{
    struct Case {
        const char* name;
        float nearHate, farHate;
        bool nearWins;
    };
    const Case cases[] = {
        {"equal hate: the closer", 5.0f, 5.0f, true},
        {"more hate wins though farther", 5.0f, 6.0f, false},
        {"more hate and closer", 6.0f, 5.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Monsters of earlier cases stay in the world, so emptying the list is what leaves just
        // this case's two to choose from.
        hunter->clearEnemies();
        Actor* far = addMonster(400.0f);
        Actor* near = addMonster(150.0f);
        // The far one is listed first, so list order cannot decide a tie.
        hunter->addHate(far, c.farHate, 0);
        hunter->addHate(near, c.nearHate, 0);
        hunter->chooseEnemy(0.1f);
        EXPECT_EQ(hunter->getEnemy(), c.nearWins ? near : far);
    }
}

// The spoiled enemy starts with 9 against 1 and would win. While it is invalid chooseEnemy sets
// its hate to -1 and takes the other; once valid again it restarts at 0, still below 1, so the
// other is kept. The old 9 does not come back.
TEST_F(ActorHateTest, AnInvalidEnemyGetsMinusOneAndStartsAtZeroWhenValidAgain)
{
    struct Case {
        const char* name;
        void (*spoil)(Actor&);
        void (*mend)(Actor&);
    };
    const Case cases[] = {
        {"hidden", [](Actor& a) { a.setFlag(EntityFlagHidden, true); },
         [](Actor& a) { a.setFlag(EntityFlagHidden, false); }},
        {"dead", [](Actor& a) { a.setHealth(0); }, [](Actor& a) { a.setHealth(a.getMaxHealth()); }},
        {"AbsorbAllDamage", [](Actor& a) { a.addStatusEffectByName("HateTestShield", &a, 1, false); },
         [](Actor& a) {
             a.removeStatusEffectByName("HateTestShield", true);
             // An update of zero seconds lets the removal take effect without any time passing for
             // the actor.
             a.updateStatusEffects(0.0f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hunter->clearEnemies();
        Actor* spoiled = addMonster(150.0f);
        Actor* other = addMonster(300.0f);
        hunter->addHate(spoiled, 9.0f, 0);
        hunter->addHate(other, 1.0f, 0);
        c.spoil(*spoiled);
        // Checks that the spoiling really worked, as otherwise the results below would say nothing
        // about invalid enemies.
        ASSERT_FALSE(hunter->isValidEnemy(hunter->findEnemyInfo(spoiled)));
        hunter->chooseEnemy(0.1f);
        EXPECT_FLOAT_EQ(hunter->getHate(spoiled), -1.0f);
        EXPECT_EQ(hunter->getEnemy(), other);
        c.mend(*spoiled);
        ASSERT_TRUE(hunter->isValidEnemy(hunter->findEnemyInfo(spoiled)));
        hunter->chooseEnemy(0.1f);
        EXPECT_FLOAT_EQ(hunter->getHate(spoiled), 0.0f);
        EXPECT_EQ(hunter->getEnemy(), other);
    }
}

// The flags are tested one after the other on the same two enemies, so hate adds up over the whole
// test. The first flag holds only inside the inner block; after it the second enemy wins with 10
// against 1.
TEST_F(ActorHateTest, NeverChangeEnemiesKeepsAValidEnemyAndEveryGainSwitchesWithChangeEveryHateChange)
{
    Actor* first = addMonster(150.0f);
    Actor* second = addMonster(200.0f);
    {
        ScopedValue<bool> never(archetype().neverChangeEnemies, true);
        hunter->addHate(first, 1.0f, 0);
        hunter->chooseEnemy(0.1f);
        ASSERT_EQ(hunter->getEnemy(), first);
        hunter->addHate(second, 10.0f, 0);
        hunter->chooseEnemy(0.1f);
        EXPECT_EQ(hunter->getEnemy(), first) << "it keeps its enemy";
    }
    hunter->chooseEnemy(0.1f);
    EXPECT_EQ(hunter->getEnemy(), second) << "without the flag the most hated";

    ScopedValue<bool> every(archetype().changeEnemyEveryHateChange, true);
    // The first enemy now has 1.5 against 10 and is taken all the same, and without a call of
    // chooseEnemy: with this flag addHate itself switches.
    hunter->addHate(first, 0.5f, 0);
    EXPECT_EQ(hunter->getEnemy(), first) << "a gain switches at once, whatever the totals";
    hunter->addHate(second, 0.5f, 0);
    EXPECT_EQ(hunter->getEnemy(), second);
    first->setHealth(0);
    hunter->addHate(first, 0.5f, 0);
    EXPECT_EQ(hunter->getEnemy(), second) << "never to an invalid enemy";
}

// The amount passed in does not matter for a guard. Both 40 and 1 add the rule's 3.5, so two hits
// make 7.
TEST_F(ActorHateTest, AGuardsHitAddsExactlyGuardHateMult)
{
    ScopedValue<float> mult(gGameRules->guardHateMult, 3.5f);
    Actor* guard = addMonster(150.0f);
    guard->setGuard(true);
    hunter->addHate(guard, 40.0f, 1);
    EXPECT_FLOAT_EQ(hunter->getHate(guard), 3.5f);
    hunter->addHate(guard, 1.0f, 1);
    EXPECT_FLOAT_EQ(hunter->getHate(guard), 7.0f);
}

// With no enemy to measure against, the target gets a hate of 1. Later that target has 1 + 9 = 10,
// so the next one is set to 1.1 * 10 = 11, just enough to come out on top.
TEST_F(ActorHateTest, MakeTopEnemyWithoutAnEnemyAddsOneAndTakesIt)
{
    Actor* target = addMonster(150.0f);
    ASSERT_EQ(hunter->getEnemy(), nullptr);
    hunter->makeTopEnemy(target, 0);
    EXPECT_FLOAT_EQ(hunter->getHate(target), 1.0f);
    EXPECT_EQ(hunter->getEnemy(), target);

    // With an enemy: 1.1 times its hate.
    Actor* other = addMonster(200.0f);
    hunter->addHate(target, 9.0f, 0);
    hunter->makeTopEnemy(other, 0);
    EXPECT_FLOAT_EQ(hunter->getHate(other), 11.0f);
    EXPECT_EQ(hunter->getEnemy(), other);
}

TEST_F(ActorHateTest, TheHateSoundPlaysOnTheFirstGainOnlyAndAnEntityIsListedOnce)
{
    ScopedValue<String> sound(archetype().onHateSound, String("hate.wav"));
    Actor* target = addMonster(150.0f);
    hunter->addEnemy(target);
    hunter->addEnemy(target);
    EXPECT_EQ(hunter->getHateList().size(), 1u);
    // Being listed, or gaining zero, is not yet a gain. The sound must wait for the 2 that follows
    // and stay silent for the 3 after it.
    hunter->addHate(target, 0.0f, 0);
    EXPECT_EQ(countSounds("hate.wav"), 0) << "no gain";
    hunter->addHate(target, 2.0f, 0);
    hunter->addHate(target, 3.0f, 0);
    EXPECT_EQ(countSounds("hate.wav"), 1);
    EXPECT_EQ(hunter->getHateList().size(), 1u);
}

// Three reasons to fight are tried one at a time for each stance. Stance 2 answers to none of
// them, stance 1 attacks even an idle monster, and stance 0 joins in only when the monster hates
// the player or another follower is after it.
TEST_F(ActorHateTest, APetFollowsItsPlayersStance)
{
    TestPlayer* owner = world.addPlayer(Position(1, Vector2(300.0f, 100.0f)));
    ASSERT_NE(owner, nullptr);
    Actor* pet = addMonster(320.0f);
    Actor* packmate = addMonster(340.0f);
    owner->addFollower(pet, -1);
    owner->addFollower(packmate, -1);
    ASSERT_EQ(pet->getLeader(false), owner);
    ASSERT_EQ(packmate->getLeader(false), owner);
    Actor* monster = hunter;
    struct Case {
        int stance;
        bool idle, monsterHatesPlayer, groupTargetsMonster;
    };
    const Case cases[] = {{2, false, false, false}, {1, true, true, true}, {0, false, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stance " << c.stance);
        owner->petStance = c.stance;
        // Both reasons left by the case before are removed, so the first question is about a
        // monster that has done nothing.
        monster->clearEnemies();
        packmate->enemy = nullptr;
        EXPECT_EQ(pet->isEnemy(monster), c.idle) << "the monster leaves the group alone";
        monster->addEnemy(owner);
        ASSERT_TRUE(monster->countsAsEnemy(owner));
        EXPECT_EQ(pet->isEnemy(monster), c.monsterHatesPlayer) << "the monster hates the player";
        // The hate for the player is taken away again, which leaves the packmate's target as the
        // only reason for the last answer.
        monster->clearEnemies();
        packmate->enemy = monster;
        EXPECT_EQ(pet->isEnemy(monster), c.groupTargetsMonster) << "another of the group is after it";
    }
    EXPECT_FALSE(pet->isEnemy(owner)) << "a pet never takes a player";
}

TEST_F(ActorHateTest, ThePathTestRunsOncePerCheckPeriodPerEntry)
{
    // Overrides the fixture's setting for this test, because the timed check belongs to the path
    // test.
    ScopedValue<bool> paths(gGameRules->usePathfinding, true);
    Actor* first = addMonster(600.0f);
    Actor* second = addMonster(700.0f);
    hunter->addHate(first, 5.0f, 0);
    hunter->addHate(second, 5.0f, 0);
    // Frames of 0.1 s over 20 s: each entry's check restarts its own timer,
    // every 0.9 to 1.1 s (a frame late at most).
    for (Actor* hated : {first, second}) {
        SCOPED_TRACE(hated == first ? "first" : "second");
        EnemyInfo* info = hunter->findEnemyInfo(hated);
        ASSERT_NE(info, nullptr);
        int checks = 0;
        float sinceCheck = 0.0f;
        // The time left falls from frame to frame and rises only when a check restarts the timer,
        // so a rise is counted as one check.
        float left = info->reachTimer.getTimeLeft();
        for (int frame = 0; frame < 200; ++frame) {
            hunter->chooseEnemy(0.1f);
            // The current enemy is asked every frame; the other entry only
            // while it could take over, so ask it too.
            hunter->isEnemyReachable(*info);
            sinceCheck += 0.1f;
            const float now = info->reachTimer.getTimeLeft();
            if (now > left) {
                ++checks;
                // The first check is not measured, since the timer may already have been part way
                // through when counting began. The longest gap is 1.1 seconds plus one frame of
                // 0.1, and the 0.001 allows for rounding in the added frame times.
                if (checks > 1) {
                    EXPECT_GE(sinceCheck, 0.9f - 0.001f);
                    EXPECT_LE(sinceCheck, 1.2f + 0.001f);
                }
                sinceCheck = 0.0f;
            }
            left = now;
        }
        // Over 20 seconds, gaps of at most 1.2 give at least 20 / 1.2, so 16 checks. Gaps of at
        // least 0.9 give at most 22, and the unmeasured first one makes 23.
        EXPECT_GE(checks, 16);
        EXPECT_LE(checks, 23);
    }
}

} // namespace
