// The entity's scripted events at the world's 50 ms step: fades and their
// replacement rules, removal after a fade, moves, growth, spreading onto
// free floor, the timed removals of "MaxLife" and "DisappearOnDeath", and the
// trigger event.
#include <gtest/gtest.h>

#include <utility>

#include "core/EventSystem.h"

#include "ScriptedEntityWorld.h"

namespace {

// TestPatch has a Scale of 2, which the spread copy must grow to, and no DisappearOnDeath, which
// makes it the counterexample to TestBreakable.
const char* const timedEntries = R"(
TestPatch
{
    Type        Object
    Radius      0.4
    Solid       1
    SolidType   Liquid
    Scale       2
}

TestShortLived
{
    Type        Object
    MaxLife     10
}

TestBreakable
{
    Type                Object
    DisappearOnDeath    1
}
)";

// Remembers how it was set off.
class TriggerRecorder : public Entity {
  public:
    bool canBeTriggered() const override { return true; }
    void trigger(Entity* source, const String& how) override { calls.emplace_back(source, how); }
    // Source and text of each call, in the order the calls came.
    std::vector<std::pair<Entity*, String>> calls;
};

class EntityTimedChangesTest : public ScriptedEntityTest {
  protected:
    void SetUp() override
    {
        // This override replaces the base version, so the base set-up has to be called by hand.
        ScriptedEntityTest::SetUp();
        addEntries(timedEntries);
    }

    // The entity is made with new and handed to the entity table. The tests take it out again
    // through the table or let its own timed events do so; they do not delete it themselves.
    Entity* addEntity(const Position& where = Position(1, Vector2(20.0f, 20.0f)))
    {
        auto* entity = new Entity;
        entity->setPosition(where);
        EXPECT_NE(game().getEntityTable().addEntity(entity), -1);
        return entity;
    }

    // Queued, not cancelled events of that type for the entity.
    int countQueued(Entity* entity, const char* eventName)
    {
        // Cancelled events can still sit in the queue, so they are left out; otherwise a replaced
        // fade would be counted beside its successor.
        Event* type = gEventSystem->findEvent(eventName);
        int count = 0;
        for (Event* event : game().getTimedEvents().queued())
            if (event->target.get() == entity && !event->cancelled && Event::isType(event, type))
                ++count;
        return count;
    }
};

TEST_F(EntityTimedChangesTest, AFadeStepsEveryTickAndEndsExactlyOnItsTarget)
{
    Entity* entity = addEntity();
    entity->fadeTo(0.5f, 1.0f);
    EXPECT_FLOAT_EQ(entity->getAlpha(), 1.0f) << "nothing changes before the first step";
    int steps = 0;
    float previous = entity->getAlpha();
    // The limit of 40 steps, twice what the fade needs, keeps a fade that never ends from hanging
    // the test.
    while (isQueued(entity, "fadeTo") && steps < 40) {
        world.tick();
        ++steps;
        // From 1.0 to 0.5 over 1 s takes 20 steps of 50 ms, so each one lowers the alpha by 0.5 /
        // 20 = 0.025. The step that lands on the target is exempt, as it may be shorter.
        if (entity->getAlpha() != 0.5f) {
            EXPECT_NEAR(previous - entity->getAlpha(), 0.025f, 1e-5f) << "step " << steps;
        }
        previous = entity->getAlpha();
    }
    EXPECT_EQ(entity->getAlpha(), 0.5f) << "the last step sets the target itself";
    // Rounding can leave a tiny rest after 20 steps, which then needs one more.
    EXPECT_GE(steps, 20);
    EXPECT_LE(steps, 21);
}

TEST_F(EntityTimedChangesTest, ASecondFadeKeepsTheRunningOneOnlyForTheSameTargetOverTime)
{
    struct Case {
        const char* name;
        float target, time;
        float alphaAtOnce;  // right after the second call
        float alphaAfterStep;
        bool fading;
    } cases[] = {
        // Running from 1.0 to 0.5 in steps of 0.025, at 0.9 now.
        {"same target: the running fade goes on", 0.5f, 1.0f, 0.9f, 0.875f, true},
        {"same target from now would step 0.02", 0.5f, 2.0f, 0.9f, 0.875f, true},
        {"another target replaces it", 0.0f, 1.0f, 0.9f, 0.855f, true},
        {"time 0 cancels it and sets the alpha", 0.5f, 0.0f, 0.5f, 0.5f, false},
    };
    // The first fade runs 4 steps in 0.2 s and stands at 1.0 - 4 * 0.025 = 0.9. In the first row a
    // fresh fade would step 0.4 / 20 = 0.02 to 0.88, so 0.875 proves that the old one still runs.
    // Toward 0 the new fade steps 0.9 / 20 = 0.045 to 0.855.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Entity* entity = addEntity();
        entity->fadeTo(0.5f, 1.0f);
        runFor(0.2f);
        ASSERT_NEAR(entity->getAlpha(), 0.9f, 1e-5f);
        entity->fadeTo(c.target, c.time);
        EXPECT_NEAR(entity->getAlpha(), c.alphaAtOnce, 1e-5f);
        // One queued event, not two, shows that the old fade and the new one never run side by
        // side.
        EXPECT_EQ(countQueued(entity, "fadeTo"), c.fading ? 1 : 0);
        world.tick();
        EXPECT_NEAR(entity->getAlpha(), c.alphaAfterStep, 1e-5f);
        game().getEntityTable().removeEntity(entity, true);
    }
}

TEST_F(EntityTimedChangesTest, FadingOutAndRemovingTwiceRemovesOnce)
{
    for (float time : {1.0f, 0.0f}) {
        SCOPED_TRACE(testing::Message() << "over " << time << " s");
        // The SafePtr turns empty once the entity is deleted, so the test can ask about it
        // afterwards without touching freed memory.
        SafePtr<Entity> entity(addEntity());
        entity->setSolid(true);
        entity->fadeRemove(time);
        // The repeated call must not queue a second delete event, and the entity stops being solid
        // at once rather than when the fade ends.
        entity->fadeRemove(time);
        EXPECT_TRUE(entity->isBeingRemoved());
        EXPECT_FALSE(entity->isSolid());
        EXPECT_EQ(countQueued(entity.get(), "delete"), 1);
        EXPECT_EQ(entity->getAlpha(), time > 0.0f ? 1.0f : 0.0f);
        const int number = entity->getEntityNumber();

        // For time 0 this runs for no time at all, so the entity is still there even though its
        // alpha is already 0: removal waits for a later world step.
        runFor(time * 0.9f);
        EXPECT_TRUE(entity) << "kept until the world's next steps";
        // Together the two runs cover 1.1 times the fade plus one tick, which is 1.15 s for the
        // long fade and a single tick for time 0.
        runFor(time * 0.2f + ServerTestWorld::tickSeconds);
        EXPECT_FALSE(entity) << "deleted once the fade has run";
        EXPECT_EQ(game().getEntityTable().getEntity(number), nullptr);
        EXPECT_TRUE(game().getTimedEvents().queued().empty()) << "the rest of its fade was dropped";
    }
}

TEST_F(EntityTimedChangesTest, MovesAndGrowthRunLinearlyToTheirTargets)
{
    Entity* entity = addEntity(Position(1, Vector2(20.0f, 20.0f)));

    entity->moveTo(entity->getPosition(), 1.0f);
    EXPECT_EQ(countQueued(entity, "moveTo"), 0) << "already there";

    const Position target(1, Vector2(23.0f, 24.0f)); // 5 away: 0.25 a step over 1 s
    entity->moveTo(target, 1.0f);
    world.tick();
    // The way of 3 by 4 is split over 20 steps, so one step adds 3 / 20 = 0.15 to x and 4 / 20 =
    // 0.2 to y.
    EXPECT_NEAR(entity->getPosition().x, 20.15f, 1e-4f);
    EXPECT_NEAR(entity->getPosition().y, 20.2f, 1e-4f);
    runFor(1.0f);
    EXPECT_EQ(entity->getPosition().x, 23.0f) << "arrives exactly";
    EXPECT_EQ(entity->getPosition().y, 24.0f);
    EXPECT_EQ(countQueued(entity, "moveTo"), 0);

    entity->moveTo(Position(1, Vector2(5.0f, 6.0f)), 0.0f);
    EXPECT_EQ(entity->getPosition().x, 5.0f) << "time 0 moves at once";

    entity->setScale(2.0f);
    // growIn takes the current scale as its target and starts from 0. Reaching 2.0 in 0.5 s takes
    // 10 steps of 0.2.
    entity->growIn(0.5f);
    EXPECT_EQ(entity->getScale(), 0.0f);
    world.tick();
    EXPECT_NEAR(entity->getScale(), 0.2f, 1e-5f);
    runFor(0.5f);
    EXPECT_EQ(entity->getScale(), 2.0f);
    entity->scaleTo(3.0f, 0.0f);
    EXPECT_EQ(entity->getScale(), 3.0f);
}

TEST_F(EntityTimedChangesTest, SpreadingNeedsFreeFloorOneCellAway)
{
    struct Case {
        const char* name;
        int pocketHalfWidth;
        size_t patches;
    } cases[] = {
        {"walls on every side", 0, 1},
        {"open cells around it", 1, 2},
    };
    int level = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case cuts its pocket on a level of its own, so the walls of one cannot affect the
        // other. A half width of 0 opens only the centre cell, and 1 opens its neighbours too.
        const Position centre = cutPocket(level++, c.pocketHalfWidth);
        Entity* patch = game().getLevelSpawning().spawnObjectByName("TestPatch", centre, false);
        ASSERT_NE(patch, nullptr);
        // With all times at 0 the copy stands in its final cell as soon as the call returns, so no
        // ticks are needed.
        patch->spread(0.0f, 0.0f, 0.0f);
        // The original is in this list as well, so 1 means that no copy was made.
        std::vector<Entity*> patches = entitiesOf("TestPatch");
        ASSERT_EQ(patches.size(), c.patches);
        for (Entity* other : patches) {
            EXPECT_FALSE(gWorld->isPositionBlocked(other->getPosition()));
            if (other != patch) {
                EXPECT_NEAR(other->getPosition().getDistanceTo(centre), 1.0f, 1e-4f) << "one cell away";
            }
        }
        // Clears the patches so that the next case counts only its own.
        for (Entity* other : patches)
            game().getEntityTable().removeEntity(other, true);
    }
}

TEST_F(EntityTimedChangesTest, ASpreadCopyFadesGrowsAndGlidesOutFromItsSource)
{
    const Position centre = cutPocket(1, 1);
    Entity* patch = game().getLevelSpawning().spawnObjectByName("TestPatch", centre, false);
    ASSERT_NE(patch, nullptr);
    patch->setDirection(90.0f, false);
    patch->spread(1.0f, 0.5f, 0.25f);
    std::vector<Entity*> patches = entitiesOf("TestPatch");
    ASSERT_EQ(patches.size(), 2u);
    // The test does not rely on the order in which the two are listed.
    Entity* copy = patches[0] == patch ? patches[1] : patches[0];
    EXPECT_EQ(copy->getAlpha(), 0.0f);
    EXPECT_EQ(copy->getScale(), 0.0f);
    EXPECT_EQ(copy->getPosition().getDistanceTo(centre), 0.0f) << "starts on its source";
    EXPECT_EQ(copy->getDirection(), 90.0f);
    // Runs past the longest of the three times, 1 s, plus one tick, so every change has ended
    // before the final values are compared.
    runFor(1.0f + ServerTestWorld::tickSeconds);
    EXPECT_EQ(copy->getAlpha(), 1.0f);
    EXPECT_EQ(copy->getScale(), 2.0f);
    EXPECT_NEAR(copy->getPosition().getDistanceTo(centre), 1.0f, 1e-4f);
}

TEST_F(EntityTimedChangesTest, MaxLifeFadesAfterItsTimeAndDeletesWhenTheFadeEnds)
{
    SafePtr<Entity> entity(game().getLevelSpawning().spawnObjectByName("TestShortLived", Position(1, Vector2(20, 20)), false));
    ASSERT_TRUE(entity);
    // The runs add up to 9.9, 10.1, 10.9 and 11.2 s: untouched, fading, still there, gone. The
    // fade therefore starts around 10 s and the deletion falls between 10.9 and 11.2 s.
    runFor(9.9f);
    EXPECT_EQ(entity->getAlpha(), 1.0f);
    EXPECT_FALSE(entity->isBeingRemoved());
    runFor(0.2f);
    ASSERT_TRUE(entity);
    EXPECT_LT(entity->getAlpha(), 1.0f) << "fading from 10 s";
    EXPECT_TRUE(entity->isBeingRemoved());
    runFor(0.8f);
    EXPECT_TRUE(entity) << "still fading";
    runFor(0.3f);
    EXPECT_FALSE(entity);
}

TEST_F(EntityTimedChangesTest, DisappearOnDeathDeletesFiveSecondsAfterDeath)
{
    struct Case {
        const char* entry;
        bool disappears;
    } cases[] = {{"TestBreakable", true}, {"TestPatch", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        SafePtr<Entity> entity(game().getLevelSpawning().spawnObjectByName(c.entry, Position(1, Vector2(20, 20)), false));
        ASSERT_TRUE(entity);
        entity->setMaxHealth(10);
        entity->setHealth(10);
        entity->takeDamage(20, nullptr, false, false, false, false, false, false, false, false);
        ASSERT_TRUE(entity->isDead());
        // The two runs look 0.1 s before and 0.1 s after the five-second mark.
        runFor(4.9f);
        ASSERT_TRUE(entity);
        runFor(0.2f);
        // An empty pointer means deleted. TestPatch stays behind as a dead entity and is removed
        // by hand.
        EXPECT_EQ(!entity, c.disappears);
        if (entity)
            game().getEntityTable().removeEntity(entity.get(), true);
    }
}

TEST_F(EntityTimedChangesTest, TheTriggerEventSetsOffTheEntityForTheNearestPlayer)
{
    // The distant player, 40 away, is added before the one 5 away, so simply taking the first
    // player would fail the test.
    Player* far = world.addPlayer(Position(1, Vector2(60.0f, 20.0f)));
    Player* near = world.addPlayer(Position(1, Vector2(25.0f, 20.0f)));
    ASSERT_TRUE(far && near);
    auto* recorder = new TriggerRecorder;
    recorder->setPosition(Position(1, Vector2(20.0f, 20.0f)));
    ASSERT_NE(game().getEntityTable().addEntity(recorder), -1);
    // A delay of 0.1 s spans two ticks: after one tick nothing may have happened, and the run that
    // follows goes past the due time.
    recorder->queueEvent(gEventSystem->createEventByName("trigger"), 0.1f);
    world.tick();
    EXPECT_TRUE(recorder->calls.empty());
    runFor(0.1f);
    ASSERT_EQ(recorder->calls.size(), 1u);
    EXPECT_EQ(recorder->calls[0].first, near);
    EXPECT_EQ(recorder->calls[0].second, "TriggeredByEvent");
}

} // namespace
