// A status effect's frame on the server: lifetime and tick timers, the dead
// carrier, health ticks rounded at random and damage to others.
#include <cmath>

#include "StatusEffectTestWorld.h"

namespace {

// Compares addresses and never looks into the effect, so a test can ask about one that an update
// has already taken off the list.
bool holds(const Sentient& carrier, const StatusEffect* effect)
{
    for (const StatusEffect* listed : carrier.getStatusEffectList())
        if (listed == effect)
            return true;
    return false;
}

} // namespace

TEST_F(StatusEffectTest, LifetimeAndTickTimersDecideTicksAndTheEnd)
{
    // Ticks are counted by the power each adds (one a tick).
    struct Case {
        const char* effect;
        float dt;
        int updates;
        int ticks;
        bool ended;
    };
    // Thirty updates of 0.5 run for 15 seconds, past the first entry's TotalTime of 10. Eight
    // updates of 0.5 are 4 seconds: a tick time of 2 fits in twice, while the 3-second effect with
    // a tick time of 1 ticks at 1, 2 and 3 and is gone before the eighth update.
    const Case cases[] = {
        {"EffectTestForever", 0.5f, 30, 30, false},    // Forever: time never ends it
        {"EffectTestEveryUpdate", 0.1f, 5, 5, false},  // tick time 0: every update ticks
        {"EffectTestNoTime", 0.1f, 1, 1, true},        // total time 0: one tick, then over
        {"EffectTestTwoSeconds", 0.5f, 8, 2, false},
        {"EffectTestShortTicks", 0.5f, 8, 3, true},    // the last tick comes with the end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.effect);
        Sentient* carrier = addSentient();
        carrier->setStat(StatPower, 0);
        StatusEffect* effect = add(*carrier, c.effect);
        ASSERT_NE(effect, nullptr);
        for (int i = 0; i < c.updates && holds(*carrier, effect); ++i)
            carrier->updateStatusEffects(c.dt);
        EXPECT_EQ(carrier->getStat(StatPower), c.ticks);
        EXPECT_EQ(!holds(*carrier, effect), c.ended);
    }
}

TEST_F(StatusEffectTest, ForeverEffectReportsNoTimeLeft)
{
    Sentient* carrier = addSentient();
    StatusEffect* effect = add(*carrier, "EffectTestForever");
    ASSERT_NE(effect, nullptr);
    // Twice the TotalTime passes, so without a lower limit the time left would read 10 - 20 = -10.
    carrier->updateStatusEffects(20.0f);
    ASSERT_TRUE(holds(*carrier, effect));
    EXPECT_EQ(effect->getTimeLeft(), 0.0f);
}

TEST_F(StatusEffectTest, TickIntervalsVaryWithinTheirRandomRange)
{
    struct Case {
        const char* effect;
        float dt;
        float shortest, longest; // allowed, one step of slack each way
        bool varies;
    };
    const Case cases[] = {
        {"EffectTestTwoSeconds", 0.5f, 2.0f, 2.0f, false},
        {"EffectTestRandomTicks", 0.05f, 1.5f, 2.5f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.effect);
        Sentient* carrier = addSentient();
        ASSERT_NE(add(*carrier, c.effect), nullptr);
        carrier->setStat(StatPower, 0);
        float shortest = 1e9f;
        float longest = 0.0f;
        float sinceTick = 0.0f;
        int ticks = 0;
        for (int i = 0; i < 4000; ++i) {
            const int before = carrier->getStat(StatPower);
            carrier->updateStatusEffects(c.dt);
            sinceTick += c.dt;
            if (carrier->getStat(StatPower) == before)
                continue;
            if (++ticks > 1) { // the first interval starts with the effect
                shortest = std::min(shortest, sinceTick);
                longest = std::max(longest, sinceTick);
            }
            sinceTick = 0.0f;
            // Power goes back to 0 after each tick, so it stays low over the whole run and the
            // next tick shows as a change.
            carrier->setStat(StatPower, 0);
        }
        // Without ticks, the starting values 1e9 and 0 would pass both range checks below. The
        // random case runs 4000 x 0.05 = 200 seconds, which holds about 80 intervals even at the
        // longest, 2.5.
        ASSERT_GT(ticks, 40);
        // Time is seen only in whole updates, so a measured interval can be off by one dt; the
        // extra 1 % covers float rounding in the sum.
        EXPECT_GE(shortest, c.shortest - c.dt * 1.01f);
        EXPECT_LE(longest, c.longest + c.dt * 1.01f);
        if (c.varies) {
            EXPECT_LT(shortest, 1.8f);
            EXPECT_GT(longest, 2.2f);
        } else {
            EXPECT_FLOAT_EQ(shortest, longest);
        }
    }
}

TEST_F(StatusEffectTest, DeadCarrierKeepsItsEffectsWithoutTicksOrExpiry)
{
    struct Case {
        const char* effect;
        bool kept;
    };
    // Ten updates of 0.5 are 5 seconds, more than the 3 both effects would last on a living
    // carrier. The two entries differ only in RemoveOnDeath, so that key alone decides which one
    // is still listed.
    for (const Case& c : {Case{"EffectTestShortTicks", true}, Case{"EffectTestShortTicksDeath", false}}) {
        SCOPED_TRACE(c.effect);
        Sentient* carrier = addSentient();
        makeSturdy(*carrier);
        StatusEffect* effect = add(*carrier, c.effect);
        ASSERT_NE(effect, nullptr);
        carrier->setStat(StatPower, 0);
        carrier->setHealth(0);
        ASSERT_TRUE(carrier->isDead());
        for (int i = 0; i < 10; ++i)
            carrier->updateStatusEffects(0.5f);
        EXPECT_EQ(holds(*carrier, effect), c.kept);
        EXPECT_EQ(carrier->getStat(StatPower), 0) << "no tick while dead";
    }
}

TEST_F(StatusEffectTest, FractionalHealthTicksRoundAtRandom)
{
    // 2.4 a tick is 2 or 3, 3 in about 40 % of the ticks, lost or healed.
    struct Case {
        const char* effect;
        int sign;
    };
    for (const Case& c : {Case{"EffectTestDrain", -1}, Case{"EffectTestMend", 1}}) {
        SCOPED_TRACE(c.effect);
        Sentient* carrier = addSentient();
        makeSturdy(*carrier);
        ASSERT_NE(add(*carrier, c.effect, 1, addPlainSource()), nullptr);
        // Half a second is less than the tick time, so nothing ticks yet; from here each
        // one-second update carries the effect over one tick.
        carrier->updateStatusEffects(0.5f);
        const int ticks = 1000;
        int threes = 0;
        for (int i = 0; i < ticks; ++i) {
            // Half of the maximum leaves room in both directions: a heal is not cut off at the
            // top, and a thousand losses do not add up to a death.
            carrier->setHealth(carrier->getMaxHealth() / 2);
            const int before = carrier->getHealth();
            carrier->updateStatusEffects(1.0f);
            const int change = (carrier->getHealth() - before) * c.sign;
            ASSERT_TRUE(change == 2 || change == 3) << change;
            threes += change == 3 ? 1 : 0;
        }
        // Rounding 2.4 up four times in ten keeps the mean at 2.4. Over 1000 ticks the share has a
        // standard deviation of about 0.015, so the tolerance is a little over three of them.
        EXPECT_NEAR(static_cast<double>(threes) / ticks, 0.4, 0.05);
    }
}

TEST_F(StatusEffectTest, DamageToOthersLeavesTheCarrierAndItsPercentAlone)
{
    Sentient* carrier = addSentient();
    makeSturdy(*carrier);
    // This one stands 50 from the carrier, inside the effect's range of 200; the other stands 800
    // away.
    Sentient* near = addSentient(Position(1, Vector2(150.0f, 100.0f)));
    makeSturdy(*near);
    Sentient* far = addSentient(Position(1, Vector2(900.0f, 100.0f)));
    makeSturdy(*far);
    ASSERT_NE(add(*carrier, "EffectTestScorch", 1, addPlainSource()), nullptr);
    const int carrierHealth = carrier->getHealth();
    const int nearHealth = near->getHealth();
    const int farHealth = far->getHealth();
    for (int i = 0; i < 3; ++i)
        carrier->updateStatusEffects(1.0f);
    EXPECT_EQ(carrier->getHealth(), carrierHealth);
    EXPECT_EQ(near->getHealth(), nearHealth - 15) << "5 a tick; the percent of health is not used";
    EXPECT_EQ(far->getHealth(), farHealth);
}
