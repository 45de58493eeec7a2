// Actor thinking: behaviour selection and the routing of simple events, the
// activity test and its pacing, the level factor of the aggression range and
// the morale bounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "rules/MonsterArchetype.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/creatures/BehaviorBase.h"
#include "server/creatures/Player.h"
#include "server/game/Game.h"
#include "shared/Level.h"
#include "shared/World.h"

#include "CreatureTestPack.h"

namespace {

// A behaviour whose answers the test sets and whose calls it counts.
class ScriptedBehavior : public BehaviorBase {
  public:
    explicit ScriptedBehavior(ActorBehavior kind = ActorBehaviorIdle) : kind(kind) {}
    void copyFrom(const BehaviorBase*) override {}
    ActorBehavior getType() const override { return kind; }
    bool shouldRun() override { return wantsToRun; }
    bool shouldContinue() override { return wantsToContinue; }
    bool mustContinue() override { return mustGoOn; }
    void start() override { ++starts; }
    void end() override { ++ends; }
    void think(float) override { ++thinks; }
    // The two event entry points record into separate lists, so a test can tell the behaviour that
    // was asked to handle an event from those that were only told of it.
    void processSimpleEvent(SimpleEvent event, Entity*) override { handled.push_back(event); }
    void simpleEventNotification(SimpleEvent event, Entity*) override { notified.push_back(event); }

    ActorBehavior kind;
    // By default a behaviour wants to run and to go on but does not insist, so a test changes just
    // the answer it is about. The answers can be switched between two calls of chooseBehavior.
    bool wantsToRun = true;
    bool wantsToContinue = true;
    bool mustGoOn = false;
    int starts = 0;
    int ends = 0;
    int thinks = 0;
    std::vector<SimpleEvent> handled;
    std::vector<SimpleEvent> notified;
};

class ActorThinkTest : public CreatureTest {
  protected:
    // An actor whose stack is the given scripted behaviours, in order; the
    // actor owns them.
    Actor* actorWith(std::initializer_list<ScriptedBehavior*> stack)
    {
        // The stack holds raw pointers, so the behaviours the actor came with are deleted before
        // the vector is cleared; clearing alone would leak them. The new ones are pushed straight
        // into the vector, so their owner is set by hand. Their order is their priority, first
        // before last.
        Actor* actor = addActor("TestMonsterEmpty");
        for (BehaviorBase* behavior : actor->behaviors)
            delete behavior;
        actor->behaviors.clear();
        for (ScriptedBehavior* behavior : stack) {
            behavior->setOwner(actor);
            actor->behaviors.push_back(behavior);
        }
        return actor;
    }
    // All these positions share level 1 and y = 100, so distances are plain differences of x. With
    // the actor at x = 100, at(300) is 200 away and at(401) is 301 away.
    static Position at(float x) { return Position(1, Vector2(x, 100.0f)); }
};

TEST_F(ActorThinkTest, MustContinueKeepsTheCurrentBehaviourAheadOfHigherOnes)
{
    auto* high = new ScriptedBehavior;
    auto* low = new ScriptedBehavior;
    Actor* actor = actorWith({high, low});
    low->mustGoOn = true;
    // The lower behaviour is made current directly; a selection would have picked the higher one,
    // since both want to run.
    actor->setBehavior(low);

    actor->chooseBehavior();
    EXPECT_EQ(actor->getCurrentBehavior(), low);
    EXPECT_EQ(high->starts, 0);

    // Once it may stop, the higher behaviour takes over.
    low->mustGoOn = false;
    actor->chooseBehavior();
    EXPECT_EQ(actor->getCurrentBehavior(), high);
    EXPECT_EQ(low->ends, 1);
    EXPECT_EQ(high->starts, 1);
}

TEST_F(ActorThinkTest, AnEndedBehaviourSitsOutOneSelection)
{
    auto* only = new ScriptedBehavior;
    Actor* actor = actorWith({only});
    actor->chooseBehavior();
    ASSERT_EQ(actor->getCurrentBehavior(), only);

    // wantsToRun stays true, so without the pause the behaviour could end and start again in the
    // same call. starts is still 1 after this selection and becomes 2 with the next.
    only->wantsToContinue = false;
    actor->chooseBehavior();
    EXPECT_EQ(actor->getCurrentBehavior(), nullptr);
    EXPECT_EQ(only->ends, 1);
    EXPECT_EQ(only->starts, 1);

    actor->chooseBehavior();
    EXPECT_EQ(actor->getCurrentBehavior(), only);
    EXPECT_EQ(only->starts, 2);
}

TEST_F(ActorThinkTest, AnEndedBehaviourGivesWayToTheNextThatWantsToRun)
{
    auto* first = new ScriptedBehavior;
    auto* quiet = new ScriptedBehavior;
    auto* fallback = new ScriptedBehavior(ActorBehaviorSleep);
    quiet->wantsToRun = false;
    Actor* actor = actorWith({first, quiet, fallback});
    actor->chooseBehavior();
    // first still wants to run but has just ended and sits out, and quiet declines, so the choice
    // falls to the third. Its kind is sleep, which isCurrentBehaviorIdle counts as idle only when
    // its argument is true.
    first->wantsToContinue = false;

    actor->chooseBehavior();
    EXPECT_EQ(actor->getCurrentBehavior(), fallback);
    EXPECT_EQ(quiet->starts, 0);
    EXPECT_FALSE(actor->isCurrentBehaviorIdle(false));
    EXPECT_TRUE(actor->isCurrentBehaviorIdle(true));
}

TEST_F(ActorThinkTest, NothingRunsWhenNoBehaviourWantsTo)
{
    auto* quiet = new ScriptedBehavior;
    quiet->wantsToRun = false;
    Actor* actor = actorWith({quiet});
    actor->updateBehaviors(0.1f);
    EXPECT_EQ(actor->getCurrentBehavior(), nullptr);
    EXPECT_EQ(quiet->thinks, 0);
}

TEST_F(ActorThinkTest, TheRunningBehaviourHandlesAnEventAndTheOthersAreNotified)
{
    auto* running = new ScriptedBehavior;
    auto* waiting = new ScriptedBehavior;
    waiting->wantsToRun = false;
    Actor* actor = actorWith({waiting, running});
    actor->chooseBehavior();
    ASSERT_EQ(actor->getCurrentBehavior(), running);

    actor->processSimpleEvent(SimpleEventPathFindingFailed, nullptr);
    EXPECT_EQ(running->handled, std::vector<SimpleEvent>{SimpleEventPathFindingFailed});
    EXPECT_TRUE(running->notified.empty());
    EXPECT_EQ(waiting->notified, std::vector<SimpleEvent>{SimpleEventPathFindingFailed});
    EXPECT_TRUE(waiting->handled.empty());
}

TEST_F(ActorThinkTest, AnActorThatMayNotSleepStaysAwakeWithNoPlayer)
{
    struct Case {
        bool allowedToSleep;
        bool active;
    };
    // Forty frames of 0.05 s make 2 s, longer than the 1.2 s that the pacing test below allows
    // between two activity tests, so the loop gives one time to fall due. The actor that may sleep
    // must show no think at all, not merely fewer.
    for (const Case& c : {Case{false, true}, Case{true, false}}) {
        auto* behavior = new ScriptedBehavior;
        Actor* actor = actorWith({behavior});
        actor->sleepAllowed = c.allowedToSleep;
        actor->idleDistance = 300.0f;
        for (int frame = 0; frame < 40; ++frame)
            actor->think(0.05f);
        EXPECT_EQ(actor->isActive(), c.active) << "allowed to sleep " << c.allowedToSleep;
        // Only an active actor's behaviours think.
        EXPECT_EQ(behavior->thinks > 0, c.active) << "allowed to sleep " << c.allowedToSleep;
    }
}

TEST_F(ActorThinkTest, APlayerWithinTheIdleDistanceWakesTheActorAndLeavingPutsItToSleep)
{
    Actor* actor = actorWith({new ScriptedBehavior(ActorBehaviorSleep)});
    // A player at x = 300 is 200 away, inside the limit, and at x = 900 the distance is 800.
    // updateActivity is called directly, so no timer has to run out first.
    actor->idleDistance = 300.0f;
    Player* player = world.addPlayer(at(300.0f));
    ASSERT_NE(player, nullptr);
    actor->updateActivity();
    ASSERT_TRUE(actor->isActive());
    actor->chooseBehavior();

    Actor* other = addActor("TestMonsterEmpty");
    // The hate list gets an entry while the actor is awake, so that the last check shows that
    // falling asleep empties it.
    actor->addEnemy(other);
    player->setPosition(at(900.0f));
    actor->updateActivity();
    EXPECT_FALSE(actor->isActive());
    EXPECT_TRUE(actor->getHateList().empty());
}

// Something that wakes sleeping actors around it, as a covenant's crew does.
class WorldActivator : public Entity {
  public:
    bool activatesWorld() const override { return true; }
};

TEST_F(ActorThinkTest, OnlyAWorldActivatorWithinTheIdleDistanceWakesASleepingActor)
{
    // The actor stands at x = 100 with an idle distance of 300; no player
    // is near. A crowd of plain entities and sleeping actors stands closer
    // than the one that may wake it.
    struct Case {
        const char* what;
        bool activator;
        float x;
        bool awake;
    };
    // The distances from x = 100 are 150, 300, 301 and 50, so the limit itself still counts and
    // one unit more does not. The last is the nearest of the four, which shows that closeness
    // alone wakes nobody.
    for (const Case& c : {Case{"an activator well inside", true, 250.0f, true},
                          Case{"an activator at the idle distance itself", true, 400.0f, true},
                          Case{"an activator just beyond", true, 401.0f, false},
                          Case{"a plain entity close by", false, 150.0f, false}}) {
        Actor* actor = actorWith({new ScriptedBehavior(ActorBehaviorSleep)});
        actor->idleDistance = 300.0f;
        std::vector<Entity*> added;
        for (int i = 0; i < 20; ++i) {
            Entity* crowd = i % 2 == 0 ? new Entity : addActor("TestMonsterEmpty");
            if (i % 2 == 0) {
                ASSERT_NE(game().getEntityTable().addEntity(crowd), -1);
            }
            crowd->setPosition(at(110.0f + static_cast<float>(i)));
            added.push_back(crowd);
        }
        Entity* other = c.activator ? new WorldActivator : new Entity;
        ASSERT_NE(game().getEntityTable().addEntity(other), -1);
        other->setPosition(at(c.x));
        added.push_back(other);

        actor->updateActivity();
        EXPECT_EQ(actor->isActive(), c.awake) << c.what;

        // The cases share one table. An activator left at x = 250 would stand within reach of the
        // next actor and wake it in the cases that expect sleep.
        for (Entity* entity : added)
            game().getEntityTable().removeEntity(entity, true);
        game().getEntityTable().removeEntity(actor, true);
    }
}

// The wake-up test reads each level's short list of possible activators;
// here a covenant ship passes through every change that list or the
// activator rule depends on, and after each the sleeping actor wakes exactly
// when the search over everything within its idle distance finds an
// activator.
TEST_F(ActorThinkTest, TheWakeUpTestFollowsEveryChangeOfAPossibleActivator)
{
    Actor* actor = actorWith({new ScriptedBehavior(ActorBehaviorSleep)});
    actor->idleDistance = 300.0f;
    ASSERT_TRUE(gWorld);

    // Level 2 lies west of the actor's level 1 (the generated world links
    // none), and level 3 is no neighbour.
    ASSERT_EQ(actor->getPosition().level, 1);
    ASSERT_GE(game().getWorldServices().getNumLevels(), 4);
    // Both link tables are first filled with -1, no neighbour, which removes the links they had.
    // The link is then entered from both sides, slot 7 on level 1 and slot 3 on level 2.
    for (int i : {1, 2})
        gWorld->getLevel(i)->neighbors.assign(8, -1);
    gWorld->getLevel(1)->neighbors[7] = 2;
    gWorld->getLevel(2)->neighbors[3] = 1;
    const int farLevel = 3;
    // The point of level 2 nearest to the actor.
    Position there = actor->getPosition();
    // The actor's position is expressed in level 2's frame and clamped to that level, which gives
    // its closest point. The bound of 250 keeps the crossing step inside the idle distance of 300.
    there.toLevelFrame(2);
    there.clampToLevel();
    const Position across(2, Vector2(there.x, there.y));
    ASSERT_LT((across - actor->getPosition()).length(), 250.0f);

    auto* covenant = new Covenant;
    game().getCovenants().addCovenant(covenant);
    // The ship enters the table far away, so that its own level's list is
    // another one than the actor's.
    auto* ship = new Actor;
    ship->setMonsterType(type("TestMonsterEmpty"), 1, false);
    ship->setPosition(Position(farLevel, Vector2(100, 100)));
    ASSERT_NE(game().getEntityTable().addEntity(ship), -1);
    Actor* leader = addActor("TestMonsterEmpty");
    // At 1900 units the leader is too far away to wake the actor itself, so a change of outcome is
    // due to the ship that follows it.
    leader->setPosition(at(2000.0f));
    Player* player = nullptr;

    // The yardstick for the short list: it takes everything found within the idle distance and
    // asks each entity directly, leaving out the actor itself. Both ways must give the same answer
    // after every step.
    const auto searchFindsAnActivator = [&] {
        Array<Entity*> near;
        game().getEntityTable().findEntitiesNear(actor, actor->idleDistance,
                                                 EntitySearchFlags::SearchHostileTargets, false, near);
        return std::any_of(near.begin(), near.end(),
                           [&](Entity* other) { return other != actor && other->activatesWorld(); });
    };
    struct Step {
        const char* what;
        std::function<void()> change;
        bool awake;
    };
    // The steps build on one another and cannot be reordered. Taking the world role again wakes
    // the actor, for example, only because the ship still stands at x = 250 and its leader is
    // gone. The lambdas refer to the local pointers, so leader and ship must not be used after the
    // steps that remove them.
    const Step steps[] = {
        {"a creature with no covenant or role", [] {}, false},
        {"a world role without a covenant", [&] { ship->setCovenantRole(CovenantShipRoleScout); }, false},
        {"joins the covenant on a level that is no neighbour",
         [&] { ship->setCovenantIndex(covenant->covenantIndex); }, false},
        {"flies in within the idle distance", [&] { ship->setPosition(at(250.0f)); }, true},
        {"follows a leader that is a ship", [&] { ship->setLeader(leader); }, false},
        {"its leader is destroyed", [&] { game().getEntityTable().removeEntity(leader, true); }, true},
        {"a role that stays at home", [&] { ship->setCovenantRole(CovenantShipRolePlanetGuard); }, false},
        {"the world role again", [&] { ship->setCovenantRole(CovenantShipRoleScout); }, true},
        {"leaves the covenant", [&] { ship->setCovenantIndex(-1); }, false},
        {"joins again", [&] { ship->setCovenantIndex(covenant->covenantIndex); }, true},
        {"flies away to the other level", [&] { ship->setPosition(Position(farLevel, Vector2(100, 100))); },
         false},
        {"comes back beyond the idle distance", [&] { ship->setPosition(at(401.0f)); }, false},
        {"and within it", [&] { ship->setPosition(at(399.0f)); }, true},
        {"crosses to the neighbouring level within reach", [&] { ship->setPosition(across); }, true},
        {"leaves the table", [&] { game().getEntityTable().removeEntity(ship, true); }, false},
        {"a player exactly at the idle distance", [&] { player = world.addPlayer(at(400.0f)); }, true},
        {"the player moves one unit beyond", [&] { player->setPosition(at(401.0f)); }, false},
    };
    for (const Step& step : steps) {
        step.change();
        actor->updateActivity();
        EXPECT_EQ(actor->isActive(), step.awake) << step.what;
        EXPECT_EQ(searchFindsAnActivator(), step.awake) << step.what;
    }
}

TEST_F(ActorThinkTest, BeyondAThousandUnitsTheActivityTestRunsHalfAsOften)
{
    Actor* actor = addActor("TestMonsterEmpty");
    Player* player = world.addPlayer(at(600.0f));
    ASSERT_NE(player, nullptr);
    struct Case {
        float playerX;
        float minTime;
        float maxTime;
    };
    // The player distances are 500, 1050 and 4900: the interval doubles past 1000 and does not
    // grow further at 4900. Each case runs twenty times because the interval may lie anywhere in
    // its band, such as 0.5 to 0.6.
    for (const Case& c : {Case{600.0f, 0.5f, 0.6f}, Case{1150.0f, 1.0f, 1.2f}, Case{5000.0f, 1.0f, 1.2f}}) {
        player->setPosition(at(c.playerX));
        for (int run = 0; run < 20; ++run) {
            actor->updateActivity();
            EXPECT_GE(actor->activityTimer.getTotalTime(), c.minTime) << c.playerX;
            EXPECT_LE(actor->activityTimer.getTotalTime(), c.maxTime) << c.playerX;
        }
    }
}

TEST_F(ActorThinkTest, AggressionLevelFactorFollowsTheLevelDifference)
{
    Actor* actor = addActor("TestMonsterEmpty");
    actor->setStat(StatLevel, 10);
    Player* player = world.addPlayer(at(200.0f));
    ASSERT_NE(player, nullptr);
    struct Case {
        int playerLevel;
        float factor;
    };
    // The values fit 1 plus a tenth for each level the actor is ahead, kept between 0.25 and 2.
    // Against level 1 that is 1 + 0.9 = 1.9, against 15 it is 1 - 0.5 = 0.5, and against 30 it
    // would be -1 but stops at 0.25. Level 60 against 1 would give 6.9 and stops at 2.
    for (const Case& c : {Case{30, 0.25f}, Case{1, 1.9f}, Case{10, 1.0f}, Case{15, 0.5f}, Case{100, 0.25f}}) {
        player->setStat(StatLevel, c.playerLevel);
        EXPECT_FLOAT_EQ(actor->getAggressionLevelFactor(player), c.factor) << c.playerLevel;
    }
    actor->setStat(StatLevel, 60);
    player->setStat(StatLevel, 1);
    EXPECT_FLOAT_EQ(actor->getAggressionLevelFactor(player), 2.0f);
    // A quest monster is never scaled by level.
    actor->questMonster = true;
    EXPECT_FLOAT_EQ(actor->getAggressionLevelFactor(player), 1.0f);
}

TEST_F(ActorThinkTest, MoraleBoundsOfZeroLeaveMoraleUnbounded)
{
    Actor* actor = addActor("TestMonsterEmpty");
    MonsterArchetype bounds;
    // The actor points at a local archetype during the test, so its own pointer is kept and put
    // back at the end; otherwise the actor would be left with the address of a dead stack object.
    MonsterArchetype* shipped = actor->archetype;
    actor->archetype = &bounds;
    struct Case {
        float min;
        float max;
        float amount;
        float morale;
    };
    // Zero switches off its own bound only: with -20 and 0 the morale rises freely to 500. Morale
    // restarts from 0 in each case, so the amounts do not add up.
    for (const Case& c : {Case{0.0f, 0.0f, 500.0f, 500.0f}, Case{0.0f, 0.0f, -500.0f, -500.0f},
                          Case{-20.0f, 30.0f, 500.0f, 30.0f}, Case{-20.0f, 30.0f, -500.0f, -20.0f},
                          Case{-20.0f, 0.0f, 500.0f, 500.0f}}) {
        bounds.moraleMin = c.min;
        bounds.moraleMax = c.max;
        actor->morale = 0.0f;
        actor->changeMorale(c.amount);
        EXPECT_FLOAT_EQ(actor->morale, c.morale) << c.min << " " << c.max << " " << c.amount;
    }
    actor->archetype = shipped;
}

TEST_F(ActorThinkTest, MoraleDriftsTowardItsBaseWithoutPassingIt)
{
    Actor* actor = addActor("TestMonsterEmpty");
    MonsterArchetype settings;
    MonsterArchetype* shipped = actor->archetype;
    settings.moraleBase = 10.0f;
    settings.moraleChangePerSec = 4.0f;
    actor->archetype = &settings;
    actor->morale = 0.0f;
    actor->updateMorale(1.0f);
    // The first call reads the base after the step.
    EXPECT_FLOAT_EQ(actor->baseMorale, 10.0f);
    // The first step left morale at 0 and only fetched the new base. Now it moves by 4 a second: 0
    // + 4 = 4, then two more seconds would give 12 but stop at 10. From 11 a step of 4 would reach
    // 7 and stops at 10 as well.
    actor->updateMorale(1.0f);
    EXPECT_FLOAT_EQ(actor->morale, 4.0f);
    actor->updateMorale(2.0f);
    EXPECT_FLOAT_EQ(actor->morale, 10.0f);
    actor->morale = 11.0f;
    actor->updateMorale(1.0f);
    EXPECT_FLOAT_EQ(actor->morale, 10.0f);
    actor->archetype = shipped;
}

} // namespace

namespace {

// Each live member of its own covenant within range raises the base by the
// source's change; actors of no covenant or out of range do not count.
TEST_F(ActorThinkTest, CovenantMembersNearbyRaiseTheMoraleBase)
{
    auto* covenant = new Covenant;
    game().getCovenants().addCovenant(covenant);
    Actor* actor = addActor("TestMonsterEmpty");
    MonsterArchetype settings;
    MonsterArchetype* shipped = actor->archetype;
    settings.moraleBase = 10.0f;
    settings.moraleSourceType.push_back(MoraleSourceTypeFaction);
    settings.moraleSourceChange.push_back(2.5f);
    settings.moraleSourceRange = 50.0f;
    actor->archetype = &settings;
    actor->setCovenantIndex(covenant->covenantIndex);
    // The members stand 20, 30 and 300 units away with a range of 50, so two count: 10 + 2 * 2.5 =
    // 15. The actor does not count itself, which would give 17.5, and neither does the stranger 10
    // units away.
    for (float x : {120.0f, 130.0f, 400.0f}) {
        Actor* member = addActor("TestMonsterEmpty");
        member->setPosition(at(x));
        member->setCovenantIndex(covenant->covenantIndex);
    }
    addActor("TestMonsterEmpty")->setPosition(at(110.0f));

    // A step of zero seconds is enough, because the base is worked out even when morale has no
    // time to move.
    actor->updateMorale(0.0f);
    EXPECT_FLOAT_EQ(actor->baseMorale, 15.0f);
    actor->archetype = shipped;
}

} // namespace
