// A status effect in a fight: absorbing damage, stealth that breaks when
// seen, and holding the carrier in place.
#include "core/EventSystem.h"

#include "StatusEffectTestWorld.h"

TEST_F(StatusEffectTest, AbsorptionPoolsAndPercentsCutIncomingDamage)
{
    // hits and taken run in parallel and must have the same length, since the loop counts by hits
    // and indexes both.
    struct Case {
        const char* effect;
        std::vector<int> hits;
        std::vector<int> taken;
        bool removedAfter;
    };
    const Case cases[] = {
        // Pool 50: the first hit is absorbed (20 left), the second empties
        // the pool and ends the effect, the third passes whole.
        {"EffectTestPool", {30, 30, 30}, {0, 10, 30}, true},
        // Half of 30 is 15, the pool of 10 leaves 5 and runs dry.
        {"EffectTestHalfPool", {30}, {5}, true},
        {"EffectTestHalf", {40, 0}, {20, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.effect);
        // A new carrier for each case keeps one effect's absorption from cutting the next one's
        // hits.
        Sentient* carrier = addSentient();
        StatusEffect* effect = add(*carrier, c.effect, 1, addPlainSource());
        ASSERT_NE(effect, nullptr);
        // The order of the hits matters, because the pool left by one hit is what the next one
        // meets.
        for (size_t i = 0; i < c.hits.size(); ++i)
            EXPECT_EQ(carrier->modifyIncomingDamage(nullptr, c.hits[i], DamageTypePhysical), c.taken[i]) << i;
        // Asked after the hits, so a spent effect must still exist, marked as removed, at this
        // point.
        EXPECT_EQ(effect->isRemoved(), c.removedAfter);
    }
}

// Half of 5 is 2.5, which has to come out as 2 or 3 by chance. With even odds 200 rolls give about
// 100 of each, so asking for more than 50 leaves a wide margin against an unlucky run.
TEST_F(StatusEffectTest, HalvedOddDamageRoundsEitherWay)
{
    Sentient* carrier = addSentient();
    ASSERT_NE(add(*carrier, "EffectTestHalf", 1, addPlainSource()), nullptr);
    int twos = 0;
    int threes = 0;
    for (int i = 0; i < 200; ++i) {
        const int taken = carrier->modifyIncomingDamage(nullptr, 5, DamageTypePhysical);
        // Stops on any other value, which the next line would otherwise count as a three.
        ASSERT_TRUE(taken == 2 || taken == 3) << taken;
        (taken == 2 ? twos : threes) += 1;
    }
    EXPECT_GT(twos, 50);
    EXPECT_GT(threes, 50);
}

TEST_F(StatusEffectTest, StealthEndsWhenSeenAndSaysWhyOnlyWhenAsked)
{
    // A null told means that stealth must end without a message.
    struct Case {
        const char* effect;
        float tickFirst; // seconds unseen before the enemy looks
        const char* told;
    };
    // The trial effect appears twice because its message depends on how long it lasted unseen: the
    // 0.5 row ends before a first tick, the 1.5 row after one.
    const Case cases[] = {
        {"EffectTestStealth", 0.0f, nullptr},
        {"EffectTestStealthTold", 0.0f, "$$SpottedByEnemy$$"},
        {"EffectTestStealthTrial", 0.5f, "$$InViewOfEnemies$$"}, // no tick completed yet
        {"EffectTestStealthTrial", 1.5f, "$$SpottedByEnemy$$"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.effect << " after " << c.tickFirst);
        effecttests::ToldSentient* carrier = addSentient();
        StatusEffect* effect = add(*carrier, c.effect);
        ASSERT_NE(effect, nullptr);
        // Runs before the enemy exists, so this time passes unseen.
        if (c.tickFirst > 0.0f)
            carrier->updateStatusEffects(c.tickFirst);
        ASSERT_EQ(carrier->getStatusEffectList().size(), 1u) << "unseen, it lasts";

        Sentient* enemy = addSentient(Position(1, Vector2(180.0f, 100.0f)));
        carrier->addEngagedBy(enemy);
        // A short step, so the time unseen still decides the message: the 0.5 row reaches only 0.6
        // in all and is still told the text for no completed tick.
        carrier->updateStatusEffects(0.1f);
        EXPECT_TRUE(carrier->getStatusEffectList().empty());
        if (!c.told) {
            EXPECT_TRUE(carrier->told.empty());
            // Goes on to the next case; a return would skip the remaining rows.
            continue;
        }
        ASSERT_EQ(carrier->told.size(), 1u);
        EXPECT_EQ(carrier->told[0].text, c.told);
        EXPECT_EQ(carrier->told[0].type, 5);
    }
}

TEST_F(StatusEffectTest, CantMoveHoldsMovementAtZeroInEveryPhase)
{
    // The subclass sets Movement in the phase given; the effect still wins.
    for (int phase : {StatCalcBase, StatCalcFinal}) {
        SCOPED_TRACE(phase);
        effecttests::ToldSentient* carrier = addSentient();
        // Forces 250 into Movement during the given phase. Covering the final phase as well shows
        // that a late value cannot get past the effect.
        carrier->forced.push_back({StatMovement, phase, 250});
        carrier->recalculateStats(false);
        // Makes sure there is movement to lose, or the zero below would prove nothing.
        ASSERT_GT(carrier->getStat(StatMovement), 0);
        // No recalculation is asked for after adding or removing the effect, so both have to bring
        // the stat up to date themselves.
        ASSERT_NE(add(*carrier, "EffectTestRooted"), nullptr);
        EXPECT_EQ(carrier->getStat(StatMovement), 0);
        carrier->removeStatusEffectByName("EffectTestRooted", true);
        EXPECT_GT(carrier->getStat(StatMovement), 0) << "a removed effect holds nothing";
    }
}

// Each effect has at least one event that ends it and one that leaves it alone, so an effect that
// broke on everything, or on nothing, would fail. EffectTestPartialFocus is the reverse of
// EffectTestFocus for moving and being hit, while using a skill ends both.
TEST_F(StatusEffectTest, CarrierEventsBreakTheEffectsThatAskForIt)
{
    struct Case {
        const char* effect;
        SimpleEvent event;
        bool removed;
    };
    const Case cases[] = {
        {"EffectTestFragile", SimpleEventHit, true},
        {"EffectTestFragile", SimpleEventDamageOverTime, true},
        {"EffectTestFragile", SimpleEventAttacked, false},
        {"EffectTestFocus", SimpleEventMove, true},
        {"EffectTestFocus", SimpleEventUseSkill, true},
        {"EffectTestFocus", SimpleEventHit, false},
        {"EffectTestPartialFocus", SimpleEventMove, false},
        {"EffectTestPartialFocus", SimpleEventUseSkill, true},
        {"EffectTestPartialFocus", SimpleEventHit, true},
        {"EffectTestSkillBreak", SimpleEventSkillFinished, true},
        {"EffectTestSkillBreak", SimpleEventUseSkill, false},
        {"EffectTestWary", SimpleEventAttacked, true},
        {"EffectTestWary", SimpleEventHit, false},
        {"EffectTestUntilMoved", SimpleEventMove, true},
        {"EffectTestUntilMoved", SimpleEventUseSkill, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.effect << " event " << c.event);
        // A fresh carrier per row, since an effect that has been removed cannot show how it takes
        // another event.
        Sentient* carrier = addSentient();
        StatusEffect* effect = add(*carrier, c.effect);
        ASSERT_NE(effect, nullptr);
        carrier->processSimpleEvent(c.event, nullptr);
        EXPECT_EQ(effect->isRemoved(), c.removed);
    }
}

// The two auras differ only in whether the carrier receives the gift too. In both cases the
// sentient at 150 gets it and the one at 900 is out of reach.
TEST_F(StatusEffectTest, AuraPulseHandsItsEffectToItsTargets)
{
    struct Case {
        const char* aura;
        bool carrierGets;
    };
    for (const Case& c : {Case{"EffectTestAuraAll", true}, Case{"EffectTestAuraAround", false}}) {
        SCOPED_TRACE(c.aura);
        Sentient* carrier = addSentient();
        Sentient* near = addSentient(Position(1, Vector2(150.0f, 100.0f)));
        Sentient* far = addSentient(Position(1, Vector2(900.0f, 100.0f)));
        ASSERT_NE(add(*carrier, c.aura), nullptr);
        // Only the carrier is updated, and this one step must be enough for a pulse.
        carrier->updateStatusEffects(1.0f);
        EXPECT_EQ(carrier->hasStatusEffect(String("EffectTestAuraGift")), c.carrierGets);
        EXPECT_TRUE(near->hasStatusEffect(String("EffectTestAuraGift")));
        EXPECT_FALSE(far->hasStatusEffect(String("EffectTestAuraGift")));
        // An empty list would pass this loop unnoticed, but the check above has already shown that
        // the gift is there.
        for (const StatusEffect* effect : near->getStatusEffectList())
            EXPECT_EQ(effect->getInflicter(), carrier) << "given by the aura's carrier";
    }
}

// A direct hit of 10 should give the carrier 4 power and take the victim from 50 to 25. The same
// hit marked as damage over time should change neither.
TEST_F(StatusEffectTest, SuccessfulHitsLeechAndBurnPowerUnlessOverTime)
{
    struct Case {
        bool overTime;
        int carrierPower;
        int victimPower;
    };
    for (const Case& c : {Case{false, 4, 25}, Case{true, 0, 50}}) {
        SCOPED_TRACE(c.overTime);
        Sentient* carrier = addSentient();
        Sentient* victim = addSentient(Position(1, Vector2(150.0f, 100.0f)));
        ASSERT_NE(add(*carrier, "EffectTestLeech"), nullptr);
        // Starting from zero makes the final figure the amount gained.
        carrier->setStat(StatPower, 0);
        ASSERT_EQ(victim->getStat(StatMaxPower), 50);
        victim->setStat(StatPower, 50);
        Event* event = gEventSystem->createEvent(Sentient::eventType("SuccessfulHit"));
        ASSERT_NE(event, nullptr);
        // The event carries no field names, so the order and the 32-bit width written here must
        // match what the receiver reads: victim, damage, a flag, then whether it was over time.
        event->writeObject(victim);
        event->writeInt(10, 32);
        event->writeBool(true);
        event->writeBool(c.overTime);
        carrier->notifyEvent(event, true);
        EXPECT_EQ(carrier->getStat(StatPower), c.carrierPower);
        EXPECT_EQ(victim->getStat(StatPower), c.victimPower);
    }
}
