// The fighting behaviours: the shared chase tracking (fleeing, pauses,
// giving up), melee attacks that cannot be cut off, the ranged minimum,
// jump attempts and the retreat's morale rule.
#include <gtest/gtest.h>

#include "assets/Database.h"
#include "server/creatures/Actor.h"
#include "server/creatures/BehaviorPursuit.h"
#include "server/game/Game.h"

#include "../support/ScopedValue.h"
#include "CreatureTestPack.h"

namespace {

// Two actors made from the same entry serve the whole suite: owner runs the behaviour under test,
// and foe is already on its hate list and set as its enemy. Setting owner->enemy by hand gives a
// behaviour its target at once, without waiting for the senses or for enemy selection.
class BehaviorPursuitTest : public CreatureTest {
  protected:
    void SetUp() override
    {
        CreatureTest::SetUp();
        owner = addActor("TestMonsterEmpty");
        foe = addActor("TestMonsterEmpty");
        foe->setPosition(at(200.0f, 100.0f));
        owner->addEnemy(foe);
        owner->enemy = foe;
    }
    static Position at(float x, float y) { return Position(1, Vector2(x, y)); }
    // One 50 ms tick of the world's clock, then the behaviour thinks.
    void tick(BehaviorBase& behavior)
    {
        // The clock's game time, its last step and the argument of think() carry the same 0.05 s,
        // so a behaviour that measures time by any of them gets the same answer.
        game().getClock().getGameTime().addSeconds(0.05f);
        game().getClock().setLastTimeStep(0.05f);
        behavior.think(0.05f);
    }
    // Returns the reference it was given, so a call can be chained as in own(approach).start().
    // The behaviour is not added to owner->behaviors here, and its lifetime stays with the test.
    template <class T> T& own(T& behavior)
    {
        behavior.setOwner(owner);
        return behavior;
    }

    Actor* owner = nullptr;
    Actor* foe = nullptr;
};

TEST_F(BehaviorPursuitTest, FleeingIsAMoveOfOneUnitWithinNinetyDegreesOfTheWayAway)
{
    struct Case {
        Vector2 move;
        bool fleeing;
    };
    const Case cases[] = {
        {Vector2(10.0f, 0.0f), true},   // straight away
        {Vector2(0.0f, 5.0f), true},    // sideways, exactly 90 degrees
        {Vector2(0.0f, -5.0f), true},   // the other side
        {Vector2(0.9f, 0.0f), false},   // under 1 unit
        {Vector2(-10.0f, 0.0f), false}, // toward the owner
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.move.x << "," << c.move.y);
        // Every case starts from the same spot with a fresh tracker. trackEnemy() has to see the
        // foe before the move, because isFleeing() judges the change since that call.
        foe->setPosition(at(200.0f, 100.0f));
        ChaseTracker chase;
        chase.trackEnemy(owner);
        foe->setPosition(at(200.0f, 100.0f) + c.move);
        EXPECT_EQ(chase.isFleeing(owner), c.fleeing);
    }
}

TEST_F(BehaviorPursuitTest, AChaseWithoutALimitNeverGivesUp)
{
    BehaviorApproach& approach = own(*new BehaviorApproach);
    // Owns the object behind the reference, so it is freed when the test ends.
    std::unique_ptr<BehaviorApproach> keep(&approach);
    approach.start();
    // 600 ticks of 0.05 s make 30 s of flight, with the foe gaining 5 units a tick, well over the
    // 1 unit that counts as fleeing. The check for more than 25 s leaves room for the ticks in
    // which the chase begins.
    for (int i = 0; i < 600; ++i) {
        foe->setPosition(foe->getPosition() + Vector2(5.0f, 0.0f));
        tick(approach);
    }
    EXPECT_TRUE(approach.chase.chasing);
    EXPECT_GT(approach.chase.chaseTime, 25.0f);
    EXPECT_FALSE(approach.chase.gaveUp);
    EXPECT_TRUE(approach.shouldContinue());

    // The time already chased stands far above the new limit of 1 s, so a single tick is enough to
    // give up. The foe stands still in that tick, which is too short a pause to end the chase
    // first.
    approach.settings.maxChaseTime = 1.0f;
    tick(approach);
    EXPECT_TRUE(approach.chase.gaveUp);
    EXPECT_FALSE(approach.shouldContinue());
}

TEST_F(BehaviorPursuitTest, APauseUnderTwoSecondsKeepsTheChaseALongerOneEndsIt)
{
    BehaviorApproach approach;
    own(approach).start();
    // The foe moves before each think, so the tracker finds it 5 units away from where it last saw
    // it.
    auto flee = [&](int ticks) {
        for (int i = 0; i < ticks; ++i) {
            foe->setPosition(foe->getPosition() + Vector2(5.0f, 0.0f));
            tick(approach);
        }
    };
    auto stand = [&](int ticks) {
        for (int i = 0; i < ticks; ++i)
            tick(approach);
    };
    flee(20);
    stand(30); // 1.5 s
    EXPECT_TRUE(approach.chase.chasing);
    // The pause counts toward the chase: 20 ticks of flight are 1 s, 30 ticks of standing are 1.5
    // s, together 2.5 s. The tolerance is a little more than one tick.
    EXPECT_NEAR(approach.chase.chaseTime, 2.5f, 0.06f);

    stand(20); // now past 2 s since the last flight
    EXPECT_FALSE(approach.chase.chasing);
    flee(2);
    EXPECT_TRUE(approach.chase.chasing);
    // Two ticks are 0.1 s. The new chase counts from zero and does not carry on from the 2.5 s of
    // the one before.
    EXPECT_NEAR(approach.chase.chaseTime, 0.1f, 0.06f);
}

TEST_F(BehaviorPursuitTest, AMeleeAttackUnderWayIsNotCutOff)
{
    // The behaviours the actor came with would compete in chooseBehavior(), so they are deleted
    // and the list cleared before the two under test go in. Nothing may use the old pointers
    // between these steps.
    for (BehaviorBase* behavior : owner->behaviors)
        delete behavior;
    owner->behaviors.clear();
    auto* approach = new BehaviorApproach;
    auto* melee = new BehaviorMelee;
    // The order matters: approach stands ahead of melee, and it is the one chosen once no attack
    // holds melee in place. The casts give the braced list a single element type.
    for (BehaviorBase* behavior : {static_cast<BehaviorBase*>(approach), static_cast<BehaviorBase*>(melee)}) {
        behavior->setOwner(owner);
        owner->behaviors.push_back(behavior);
    }
    // Without a rival that wants to run, melee staying current would prove nothing.
    ASSERT_TRUE(approach->shouldRun());
    owner->setBehavior(melee);
    // The flag is set by hand, so no real blow has to be timed. It is the only thing that changes
    // between the two selections.
    melee->attacking = true;
    owner->chooseBehavior();
    EXPECT_EQ(owner->getCurrentBehavior(), melee);
    melee->attacking = false;
    owner->chooseBehavior();
    EXPECT_EQ(owner->getCurrentBehavior(), approach);
}

TEST_F(BehaviorPursuitTest, GivingUpForgetsEveryEnemyAndBlindsUntilTheNextSelection)
{
    BehaviorMelee melee;
    own(melee).start();
    melee.settings.chaseTimeLimit = 1.0f;
    // 30 ticks are 1.5 s of flight, half a second past the limit of 1 s.
    for (int i = 0; i < 30; ++i) {
        foe->setPosition(foe->getPosition() + Vector2(5.0f, 0.0f));
        tick(melee);
    }
    ASSERT_TRUE(melee.chase.gaveUp);
    EXPECT_FALSE(melee.shouldContinue());
    // The hate list, the enemy and the blindness are checked only after end(), the call that
    // follows a behaviour which may not continue.
    melee.end();
    EXPECT_TRUE(owner->getHateList().empty());
    EXPECT_EQ(owner->getEnemy(), nullptr);
    EXPECT_TRUE(owner->cantSee());
    // Blind, the senses add no enemy.
    owner->sensesTimer.start(0.0f);
    // The senses timer was just started with zero seconds, so it is the blindness and not a
    // running interval that keeps the list empty.
    owner->updateSenses();
    EXPECT_TRUE(owner->getHateList().empty());
    // The stack has no way home, so the next selection ends the blindness.
    owner->chooseBehavior();
    EXPECT_FALSE(owner->cantSee());
}

TEST_F(BehaviorPursuitTest, RangedShootsOnlyWithinItsRange)
{
    struct Case {
        float distance;
        bool fires;
    };
    // The distances lie below the minimum of 100, exactly on it, inside the range, and 1 unit past
    // the maximum of 300. The minimum itself still counts as in range.
    for (const Case& c : {Case{50.0f, false}, Case{100.0f, true}, Case{150.0f, true}, Case{301.0f, false}}) {
        SCOPED_TRACE(c.distance);
        BehaviorRanged ranged;
        own(ranged);
        ranged.settings.minFireRange = 100.0f;
        ranged.settings.maxFireRange = 300.0f;
        ranged.settings.projAttackSpeed = 1.0f;
        foe->setPosition(owner->getPosition() + Vector2(c.distance, 0.0f));
        EXPECT_EQ(ranged.shouldRun(), c.fires);
        // think() is called even where shouldRun() refused, so the range must hold there too. A
        // running fire timer is the sign that a shot was made.
        ranged.think(0.05f);
        EXPECT_EQ(ranged.fireTimer.isActive(), c.fires);
    }
}

TEST_F(BehaviorPursuitTest, AJumpIsTriedOnlyWithinItsRangeAndARefusalStillWaits)
{
    owner->setStat(StatMovement, 10);
    struct Case {
        float distance;
        bool attempted;
    };
    // No range is set, so the built-in one applies: 99 and 301 fall outside it and 200 inside.
    for (const Case& c : {Case{99.0f, false}, Case{301.0f, false}, Case{200.0f, true}}) {
        SCOPED_TRACE(c.distance);
        BehaviorJump jump;
        own(jump);
        jump.settings.attemptChance = 0.0f; // every attempt is refused
        foe->setPosition(owner->getPosition() + Vector2(c.distance, 0.0f));
        EXPECT_FALSE(jump.shouldRun());
        // shouldRun() is false in all three cases, so only the attempt timer tells a refused
        // attempt, which starts the wait, from a foe out of range, which does not.
        EXPECT_EQ(jump.attemptTimer.isActive(), c.attempted);
    }
}

TEST_F(BehaviorPursuitTest, AJumpWithoutItsMarkersDoesNotMove)
{
    BehaviorJump jump;
    own(jump);
    foe->setPosition(owner->getPosition() + Vector2(200.0f, 0.0f));
    const Position before = owner->getPosition();
    // activate() is called directly, without asking shouldRun(). The position is compared after
    // end(), so a move made by any of the three calls would show.
    jump.activate();
    jump.think(0.05f);
    jump.end();
    EXPECT_TRUE(jump.isDone());
    EXPECT_FALSE(jump.landingSet);
    EXPECT_FLOAT_EQ(owner->getPosition().x, before.x);
    EXPECT_FLOAT_EQ(owner->getPosition().y, before.y);
}

TEST_F(BehaviorPursuitTest, MoraleRetreatsEvenDuringTheCoolDown)
{
    BehaviorRetreat retreat;
    own(retreat);
    // The running timer is the cool-down, and a minimum range of 1000 puts the foe well inside the
    // distance that calls for a retreat. The cool-down is then what holds the first shouldRun()
    // back.
    retreat.retreatTimer.start(10.0f);
    retreat.settings.minRange = 1000.0f;
    // Lowers the floor of the owner's morale for this test, so that the change of -50 can take it
    // below zero.
    ScopedValue<float> low(owner->archetype->moraleMin, -100.0f);
    owner->changeMorale(-50.0f);
    ASSERT_LT(owner->getMorale(), 0.0f);
    EXPECT_FALSE(retreat.shouldRun());
    retreat.settings.useMorale = true;
    EXPECT_TRUE(retreat.shouldRun());
}

TEST_F(BehaviorPursuitTest, SettingsReadFromDataAndSurviveCloning)
{
    // An entry without the jump keys gives 0, not the built-in ranges.
    BehaviorJump jump;
    jump.processBehaviorData(gDatabase->findEntry("TestIdleDataOwn"));
    EXPECT_EQ(jump.settings.minRange, 0.0f);
    EXPECT_EQ(jump.settings.maxRange, 0.0f);

    // The numbers differ from one another, so a clone that mixed up two fields would fail as well
    // as one that dropped a field.
    BehaviorRetreat retreat;
    retreat.settings.minRange = 5.0f;
    retreat.settings.retreatDistance = 7.0f;
    retreat.settings.lowHealth = 0.25f;
    retreat.settings.useMorale = retreat.settings.sprint = retreat.settings.onHit =
        retreat.settings.whenHidden = true;
    retreat.settings.dontRunWhenTargeted = retreat.settings.dontRunWhenHateEnemy = true;
    // cloneBehavior() returns a base pointer that the test has to free. The cast checks that the
    // copy kept its real type.
    std::unique_ptr<BehaviorBase> copy(cloneBehavior(&retreat));
    auto* cloned = dynamic_cast<BehaviorRetreat*>(copy.get());
    ASSERT_NE(cloned, nullptr);
    EXPECT_EQ(cloned->settings.minRange, 5.0f);
    EXPECT_EQ(cloned->settings.retreatDistance, 7.0f);
    EXPECT_EQ(cloned->settings.lowHealth, 0.25f);
    EXPECT_TRUE(cloned->settings.useMorale && cloned->settings.sprint && cloned->settings.onHit &&
                cloned->settings.whenHidden && cloned->settings.dontRunWhenTargeted &&
                cloned->settings.dontRunWhenHateEnemy);

    BehaviorMelee melee;
    melee.settings.chaseTimeLimit = 3.0f;
    melee.settings.chaseGiveUpSound = "GiveUp";
    melee.settings.sprintChance = 0.5f;
    std::unique_ptr<BehaviorBase> meleeCopy(cloneBehavior(&melee));
    auto* clonedMelee = dynamic_cast<BehaviorMelee*>(meleeCopy.get());
    ASSERT_NE(clonedMelee, nullptr);
    EXPECT_EQ(clonedMelee->settings.chaseTimeLimit, 3.0f);
    EXPECT_EQ(clonedMelee->settings.chaseGiveUpSound, "GiveUp");
    EXPECT_EQ(clonedMelee->settings.sprintChance, 0.5f);
}

} // namespace
