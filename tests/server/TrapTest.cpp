// Traps, ground traps and triggers: the trigger chance, disarming, traps
// that go off again and again, duds, delays, the victim's range, projectile
// traps, deleted traps, trigger names, random links, deeper gates and the
// saved states.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/ClassInfo.h"
#include "core/PackedData.h"
#include "rules/SkillDefinition.h"
#include "server/entities/Projectile.h"
#include "server/entities/Trap.h"
#include "server/entities/TrapGround.h"
#include "server/entities/Trigger.h"

#include "ScriptedEntityWorld.h"

namespace {

// Base takes over another entry's values, so each variant states only what differs: TestRepeating
// adds MultipleTriggers, has CanBeDisarmed from TestDisarmable and its sounds from TestSpringTrap.
// The chances are 0 or 1, which keeps luck out of the tests, and the click, the bang and the
// disarming have sounds of their own, so a test can tell by ear how far a trap got.
const char* const trapEntries = R"(
TestSpringTrap
{
    Type                    Trap
    ModelName               Traps/mine.mdl
    TriggerChance           1
    TriggerSound            TestClick
    TrapSound               TestBang
    DisarmSound             TestDisarm
    GroundTrapDelayMult     1
}

TestNeverTrap
{
    Base                    TestSpringTrap
    TriggerChance           0
}

TestDisarmable
{
    Base                    TestSpringTrap
    CanBeDisarmed           1
}

TestRepeating
{
    Base                    TestDisarmable
    MultipleTriggers        1
}

TestDud
{
    Base                    TestSpringTrap
    DudChance               1
}

TestDelayed
{
    Base                    TestSpringTrap
    ShortDelayMin           0.5
    ShortDelayMax           0.5
    GroundTrapDelayMult     2
}

TestRanged
{
    Base                    TestSpringTrap
    ShortDelayMin           0.5
    ShortDelayMax           0.5
    MaxVictimRange          50
}

TestProximity
{
    Base                    TestNeverTrap
    TriggerDistance         10
}

TestTrapShot
{
    Type                    Projectile
    ProjectileType          Normal
    Speed                   40
}

TestTrapSkill
{
    Type                    Skill
    Projectile              TestTrapShot
}

TestMissileTrap
{
    Base                    TestSpringTrap
    Skill                   TestTrapSkill
}

TestNamedTrap
{
    Base                    TestSpringTrap
    TriggerName             Gate7
}

TestOtherTrap
{
    Base                    TestSpringTrap
    TriggerName             Other
}

TestLinkTrigger
{
    Type                    Object
    TriggerName             Gate7
}

TestRandomTrigger
{
    Type                    Object
    RandomTriggerDistance   100
}

TestGateTrigger
{
    Type                    Object
    TriggerName             Deeper
    UnlockGateMinOffset     1
    UnlockGateMaxOffset     3
}

TestFadingTrigger
{
    Type                    Object
    ModelName               Triggers/lever.mdl
    TriggerName             Faded
    FadeTime                1
}
)";

// Each test starts with a player standing 5 units from place on level 1, and makes its traps and
// triggers through the two helpers. What a trap did is read from its state and from the sounds the
// connection recorded. A spent ground trap is removed as the world runs, so tests that tick past
// that point watch it through a SafePtr instead of the raw pointer.
class TrapTest : public ScriptedEntityTest {
  protected:
    void SetUp() override
    {
        ScriptedEntityTest::SetUp();
        addEntries(trapEntries);
        place = Position(1, Vector2(100.0f, 100.0f));
        victim = world.addPlayer(place + Vector2(5.0f, 0.0f));
        ASSERT_NE(victim, nullptr);
    }
    void TearDown() override
    {
        // Tests set these hooks to lambdas that capture their locals by reference. Those locals
        // are gone by now, so a hook left in place would reach dead storage if it were called
        // again.
        game().getHooks().placeRandomGroundTrap = nullptr;
        game().getHooks().tellQuestsOfTrigger = nullptr;
    }

    // Level and entry are set before createTrap, which passes them on to the trap: the disarm test
    // relies on the trap having the level given here. Before createTrap has run, the ground trap
    // has no trap to ask for.
    TrapGround* groundTrap(const char* entry, const Position& where, int level = 1)
    {
        auto* trap = new TrapGround;
        trap->setLevel(level);
        trap->setDatabaseEntry(gDatabase->findEntry(entry));
        trap->setPosition(where);
        EXPECT_NE(game().getEntityTable().addEntity(trap), -1);
        trap->createTrap();
        return trap;
    }
    // Like groundTrap, but a trigger is complete once it has its entry, position and entity
    // number.
    Trigger* trigger(const char* entry, const Position& where)
    {
        auto* made = new Trigger;
        made->setDatabaseEntry(gDatabase->findEntry(entry));
        made->setPosition(where);
        EXPECT_NE(game().getEntityTable().addEntity(made), -1);
        return made;
    }
    // Counts exact matches in all that was recorded since the connection was last cleared, so a
    // test that loops over cases has to clear it between them.
    int heard(const char* sound) const
    {
        const std::vector<String>& sounds = world.connection.sounds;
        return static_cast<int>(std::count(sounds.begin(), sounds.end(), String(sound)));
    }
    // Ticks until the sound is heard; the number of ticks, or -1.
    int ticksUntil(const char* sound, int limit)
    {
        // The first look comes after one tick, so a sound that was already heard before the call
        // gives 1, not 0.
        for (int tick = 1; tick <= limit; ++tick) {
            world.tick();
            if (heard(sound) > 0)
                return tick;
        }
        return -1;
    }

    Position place;
    Player* victim = nullptr;
};

// ---- Setting off, disarming, duds ----

TEST_F(TrapTest, TrapIsAListenerOfItsOwnClass)
{
    ClassInfo* info = findClassInfo("Trap");
    ASSERT_NE(info, nullptr);
    ASSERT_NE(info->getBase(), nullptr);
    EXPECT_EQ(info->getBase()->getName(), "Listener");
}

TEST_F(TrapTest, TriggerChanceZeroNeverSetsItOffAndOneAlways)
{
    Trap* never = groundTrap("TestNeverTrap", place)->getTrap();
    // A single try could miss a small wrong chance by luck; fifty make it likely to show.
    for (int attempt = 0; attempt < 50; ++attempt)
        never->trigger(0.0f, victim);
    EXPECT_FALSE(never->isTriggered());
    EXPECT_EQ(heard("TestClick"), 0);

    Trap* always = groundTrap("TestSpringTrap", place)->getTrap();
    always->trigger(0.0f, victim);
    EXPECT_TRUE(always->isTriggered());
    EXPECT_EQ(heard("TestClick"), 1);
    EXPECT_EQ(heard("TestBang"), 1) << "no delay: it acts at once";
    EXPECT_TRUE(always->isInactive());
    always->trigger(0.0f, victim);
    EXPECT_EQ(heard("TestClick"), 1) << "an inactive trap is not set off again";
}

TEST_F(TrapTest, GroundTrapHasOneChanceEvenWhenItsTrapDoesNotGoOff)
{
    // TestProximity reacts within 10 units and the player stands 5 away, so the first tick uses up
    // its chance; the TriggerChance of 0 from TestNeverTrap keeps the trap itself from going off.
    TrapGround* trap = groundTrap("TestProximity", place);
    ASSERT_TRUE(trap->shouldSave());
    world.tick();
    EXPECT_TRUE(trap->isDone());
    EXPECT_FALSE(trap->getTrap()->isTriggered());
    // A ground trap that has had its chance is left out of the save, although its trap never
    // sprang.
    EXPECT_FALSE(trap->shouldSave());
    runFor(0.5f);
    EXPECT_EQ(game().getEntityTable().getEntity(trap->getEntityNumber()), trap) << "it stays, inert";
}

TEST_F(TrapTest, DisarmChanceFollowsTrapLevelAgainstRating)
{
    struct Case {
        int trapLevel;
        int rating;
        float chance;
    };
    // Rating 14 against level 10 gives 0.7. A trap of level 0 is certain to be disarmed, even at
    // rating 1, and rating 30 gives no more than certainty. A rating of 0 never succeeds.
    const Case cases[] = {{10, 14, 0.7f}, {0, 1, 1.0f}, {0, 30, 1.0f}, {10, 0, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.trapLevel << ", rating " << c.rating);
        TrapGround* owner = groundTrap("TestDisarmable", place, c.trapLevel);
        ASSERT_EQ(owner->getTrap()->getLevel(), c.trapLevel);
        victim->setStat(StatDisarmTrap, c.rating);
        const int trials = 2000;
        int disarmed = 0;
        // All tries go to one trap, which keeps rolling after the first success has spent it. With
        // a chance of 0.7 about 1400 of 2000 succeed; the tolerance of 0.03 allows 1340 to 1460,
        // roughly three standard deviations.
        for (int i = 0; i < trials; ++i)
            disarmed += owner->getTrap()->tryDisarm(victim) ? 1 : 0;
        EXPECT_NEAR(static_cast<float>(disarmed) / trials, c.chance, 0.03f);
        EXPECT_EQ(heard("TestDisarm"), disarmed);
        EXPECT_EQ(owner->getTrap()->isSpent(), disarmed > 0);
        // The sounds are compared with this case's successes alone, so they must not carry over to
        // the next.
        world.connection.clear();
    }
}

TEST_F(TrapTest, TrapSetOffAgainAndAgainCanNeitherBeDisarmedNorBecomeInactive)
{
    // TestRepeating inherits CanBeDisarmed 1, and a rating of 100 stands against level 1, so the
    // refusal comes from MultipleTriggers and not from a failed roll.
    Trap* trap = groundTrap("TestRepeating", place)->getTrap();
    victim->setStat(StatDisarmTrap, 100);
    EXPECT_FALSE(trap->tryDisarm(victim));
    for (int time = 0; time < 5; ++time)
        trap->trigger(0.0f, victim);
    EXPECT_EQ(heard("TestBang"), 5) << "it springs each time";
    EXPECT_EQ(heard("TestDisarm"), 0);
    // A repeating trap drops its triggered state after each spring, which is what lets the next
    // one through.
    EXPECT_FALSE(trap->isTriggered());
    EXPECT_FALSE(trap->isInactive());
}

TEST_F(TrapTest, DudOnlyClicks)
{
    // TriggerChance 1 makes it click and DudChance 1 holds back the effect. The dud is spent all
    // the same, so it gets no second go.
    Trap* trap = groundTrap("TestDud", place)->getTrap();
    trap->trigger(0.0f, victim);
    EXPECT_EQ(heard("TestClick"), 1);
    EXPECT_EQ(heard("TestBang"), 0);
    EXPECT_TRUE(trap->isSpent());
}

// ---- Timing and range ----

TEST_F(TrapTest, DelayRunsOnTheWorldsStepsAndDoublesOnTheGround)
{
    struct Case {
        const char* entry;
        bool onGround;
        int ticks; // when it acts
    };
    // A delay of 0.5 seconds takes 10 ticks of 0.05 seconds. On the ground GroundTrapDelayMult 2
    // stretches it to 1 second, or 20 ticks. Without a delay the trap acts inside trigger()
    // itself, before any tick.
    const Case cases[] = {{"TestSpringTrap", true, 0}, {"TestDelayed", false, 10}, {"TestDelayed", true, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.entry << (c.onGround ? " on the ground" : " on an object"));
        world.connection.clear();
        TrapGround* owner = groundTrap(c.entry, place);
        // Both kinds use the same ground trap entity; only this flag decides whether the
        // multiplier applies.
        owner->getTrap()->setGroundTrap(c.onGround);
        owner->getTrap()->trigger(0.0f, victim);
        if (c.ticks == 0) {
            EXPECT_EQ(heard("TestBang"), 1) << "in the same frame";
            continue;
        }
        EXPECT_EQ(heard("TestBang"), 0);
        const int acted = ticksUntil("TestBang", 40);
        EXPECT_GE(acted, c.ticks);
        // One tick of slack, as the delay may be found to have run out on the step after.
        EXPECT_LE(acted, c.ticks + 1);
    }
}

TEST_F(TrapTest, VictimThatWalkedOutOfRangeSpendsTheTrapWithoutEffect)
{
    struct Case {
        float distance;
        bool acts;
    };
    // MaxVictimRange is 50, so 40 units lie inside it and 60 outside.
    for (const Case& c : {Case{40.0f, true}, Case{60.0f, false}}) {
        SCOPED_TRACE(c.distance);
        world.connection.clear();
        // The case before left the player elsewhere, so each one starts again from 5 units.
        victim->setPosition(place + Vector2(5.0f, 0.0f));
        TrapGround* owner = groundTrap("TestRanged", place);
        // The ground trap is deleted during the run; the SafePtr turns null then, while owner
        // would dangle.
        SafePtr<Entity> ground = owner;
        owner->getTrap()->trigger(0.0f, victim);
        // The player moves only after the trap was set off: the range is judged when the delay of
        // 0.5 seconds ends, not when it starts. The 0.7 seconds below leave time for the removal
        // too.
        victim->setPosition(place + Vector2(c.distance, 0.0f));
        runFor(0.7f);
        EXPECT_EQ(heard("TestBang"), c.acts ? 1 : 0);
        EXPECT_EQ(ground.get(), nullptr) << "spent either way, so the ground trap went";
    }
}

TEST_F(TrapTest, DeletedTrapNeverFires)
{
    TrapGround* owner = groundTrap("TestDelayed", place);
    owner->getTrap()->trigger(0.0f, victim);
    EXPECT_EQ(heard("TestClick"), 1);
    // The removal falls inside the delay, be it 0.5 seconds or the doubled 1 second, and the 1.5
    // seconds that follow go well past its end.
    runFor(0.3f);
    game().getEntityTable().removeEntity(owner, true);
    runFor(1.5f);
    EXPECT_EQ(heard("TestBang"), 0);
}

TEST_F(TrapTest, ProjectileTrapStaysActiveUntilItsProjectileIsGone)
{
    auto* skill = new SkillDefinition; // the rules own it from here on
    skill->setDatabaseEntry(gDatabase->findEntry("TestTrapSkill"));
    // The definition has to be in the rules before the ground trap is made, as the trap finds its
    // skill there by the name in its entry.
    gGameRules->skillDefinitions.push_back(skill);
    // At a speed of 40 the shot needs about 0.75 seconds for 30 units, so after 0.5 seconds it is
    // still some 10 units short.
    victim->setPosition(place + Vector2(30.0f, 0.0f));
    TrapGround* owner = groundTrap("TestMissileTrap", place);
    SafePtr<Entity> ground = owner;
    Trap* trap = owner->getTrap();
    ASSERT_EQ(trap->getSkill(), skill);
    trap->trigger(0.0f, victim);
    ASSERT_NE(trap->getProjectile(), nullptr);
    EXPECT_EQ(heard("TestBang"), 1);
    EXPECT_TRUE(trap->isWaiting());
    EXPECT_FALSE(trap->isInactive());
    runFor(0.5f);
    EXPECT_FALSE(trap->isInactive()) << "the shot is still on its way";
    int ticks = 0;
    // The limit of 40 ticks turns a shot that never ends into a failure instead of a hang. The
    // ground trap is checked after each tick because trap goes with it and could not be read any
    // more.
    while (trap->getProjectile() && ticks++ < 40) {
        world.tick();
        ASSERT_NE(ground.get(), nullptr);
    }
    EXPECT_TRUE(trap->isInactive()) << "the shot is gone";
    // The ground trap outlives its projectile by one step: it is still there on the tick that ends
    // the shot and goes on the next.
    world.tick();
    EXPECT_EQ(ground.get(), nullptr) << "the ground trap goes with it";
}

// ---- Triggers ----

TEST_F(TrapTest, TriggerSetsOffEveryGroundTrapOfItsNameWhereverItLies)
{
    std::vector<TrapGround*> named;
    // One trap on each of levels 0 to 2, all well away from the lever, so only the shared name can
    // link them.
    for (int level = 0; level < 3; ++level)
        named.push_back(groundTrap("TestNamedTrap", Position(level, Vector2(30.0f, 40.0f))));
    // This one lies on the very spot of the lever but has another name, so nearness alone must not
    // set it off.
    TrapGround* other = groundTrap("TestOtherTrap", place);
    std::vector<String> told;
    game().getHooks().tellQuestsOfTrigger = [&](Entity* activator, Entity*, const String& name) {
        EXPECT_EQ(activator, victim);
        told.push_back(name);
    };
    Trigger* lever = trigger("TestLinkTrigger", place);
    lever->activate(victim);
    EXPECT_TRUE(lever->isTriggered());
    for (TrapGround* trap : named) {
        EXPECT_TRUE(trap->isDone());
        EXPECT_TRUE(trap->getTrap()->isSpent());
    }
    EXPECT_FALSE(other->getTrap()->isTriggered());
    EXPECT_EQ(heard("TestBang"), 3);
    // Three traps went off, but the quests are told of the trigger's name once.
    EXPECT_EQ(told, std::vector<String>{"Gate7"});

    // fire() is called directly here, past activate(), and still does nothing the second time.
    lever->fire(victim);
    EXPECT_EQ(told.size(), 1u) << "a trigger fires once";
}

TEST_F(TrapTest, UnnamedTriggerLinksANearbyTrapOrPlacesOneWithinHalfItsDistance)
{
    std::vector<Position> placed;
    // Takes the place of the random spawn: it notes the position asked for and supplies a plain
    // trap for the trigger to name.
    game().getHooks().placeRandomGroundTrap = [&](int, const Position& where) -> Entity* {
        placed.push_back(where);
        return groundTrap("TestSpringTrap", where);
    };
    Trigger* lonely = trigger("TestRandomTrigger", place);
    victim->setPosition(place + Vector2(50.0f, 0.0f));
    world.tick();
    // The name is made from the trigger's own entity number, so two live triggers cannot share it.
    // It is given during the tick, not when the trigger is made.
    const String name = formatString("random%d", lonely->getEntityNumber());
    EXPECT_EQ(lonely->getTriggerName(), name);
    ASSERT_EQ(placed.size(), 1u);
    // Half of RandomTriggerDistance 100 is 50; the small extra allows for float rounding.
    EXPECT_LE(placed[0].getDistanceTo(place), 50.0f + 1e-3f);
    std::vector<TrapGround*> linked;
    // An empty slot holds a null entity, and dynamic_cast of null gives null, so such slots are
    // passed over.
    for (const GameEntityData& slot : game().getEntityTable().getSlots())
        if (auto* trap = dynamic_cast<TrapGround*>(slot.entity))
            if (trap->getTriggerName() == name)
                linked.push_back(trap);
    EXPECT_EQ(linked.size(), 1u);

    // With a trap in reach it takes that one and places none.
    const Position elsewhere(2, Vector2(60.0f, 60.0f));
    // On level 2 and 20 units from the second trigger, so it is within the distance of 100, while
    // the first pair lies on another level.
    TrapGround* near = groundTrap("TestSpringTrap", elsewhere + Vector2(20.0f, 0.0f));
    Trigger* linker = trigger("TestRandomTrigger", elsewhere);
    victim->setPosition(elsewhere + Vector2(10.0f, 0.0f));
    world.tick();
    EXPECT_EQ(near->getTriggerName(), formatString("random%d", linker->getEntityNumber()));
    EXPECT_EQ(placed.size(), 1u);
}

TEST_F(TrapTest, GateOffsetStopsAtTheLastLevel)
{
    const int last = gWorld->getNumLevels() - 1;
    // The triggers stand on the level before the last, which has to be a level above 0 here.
    ASSERT_GT(last, 1);
    // Offsets run from 1 to 3, so from last - 1 they point at last, last + 1 or last + 2, and the
    // latter two must be held at last. Six goes make it likely that a larger offset is drawn, and
    // each needs a new trigger because one fires only once.
    for (int attempt = 0; attempt < 6; ++attempt)
        trigger("TestGateTrigger", Position(last - 1, Vector2(50.0f, 50.0f)))->fire(victim);
    int known = 0;
    for (const GateInfo* record : victim->knownGates.records)
        if (record->known) {
            ++known;
            EXPECT_EQ(record->levelIndex, last);
        }
    // Several triggers may reveal the same gate, so the test asks for at least one and not for
    // six.
    EXPECT_GT(known, 0);
}

// ---- Saved states ----

TEST_F(TrapTest, SavedStatesRoundTripAndShortRecordsAreRefused)
{
    Trigger* fired = trigger("TestLinkTrigger", place);
    fired->fire(victim);
    TrapGround* named = groundTrap("TestOtherTrap", place);
    // Replaces the name "Other" from the entry, so finding "random12" after loading proves that it
    // came from the record.
    named->setTriggerName("random12");
    PackedData triggerData, trapData;
    fired->writeState(triggerData);
    named->writeState(trapData);

    for (bool whole : {true, false}) {
        SCOPED_TRACE(whole ? "whole" : "cut short");
        PackedData triggerCopy, trapCopy;
        const int cut = whole ? 0 : 1;
        // The end is size - 1 for the whole record and one less for the short one, so the second
        // pass lacks no more than the tail.
        triggerCopy.appendData(triggerData, 0, triggerData.getSize() - 1 - cut);
        trapCopy.appendData(trapData, 0, trapData.getSize() - 1 - cut);
        // Reading has to begin at the start of the copy that was just filled.
        triggerCopy.resetPosition();
        trapCopy.resetPosition();
        // The targets come from entries other than the saved ones: "Faded" and an empty name show
        // whether the state was taken over. A refused record must leave both name and triggered
        // state as they were.
        Trigger* loaded = trigger("TestFadingTrigger", place);
        TrapGround* loadedTrap = groundTrap("TestSpringTrap", place);
        EXPECT_EQ(loaded->readState(triggerCopy, GameRules::saveVersion), whole);
        EXPECT_EQ(loadedTrap->readState(trapCopy, GameRules::saveVersion), whole);
        EXPECT_EQ(loaded->isTriggered(), whole);
        EXPECT_EQ(loaded->getTriggerName(), whole ? String("Gate7") : String("Faded"));
        EXPECT_EQ(loadedTrap->getTriggerName(), whole ? String("random12") : String());
        // A fading trigger that has fired is not saved again.
        EXPECT_EQ(loaded->shouldSave(), !whole);
    }
}

} // namespace
