// Setting up a status effect from its source, and the stacking operations:
// combining, restarting the lifetime, one effect per inflicter.
#include "StatusEffectTestWorld.h"

// The empowering effect must be on the source before the boon is added, because the boon's numbers
// are checked straight after the add, with no update between. Each case has its own source and
// carrier, so nothing carries over from the plain row to the doubled one.
TEST_F(StatusEffectTest, SourceStatisticsAdjustTheFreshValues)
{
    // An empowered source doubles what the effect gives (GeneralPower 1 +
    // a multiplier term of 1) and lengthens it by 5 seconds.
    struct Case {
        bool empowered;
        float totalTime;
        int defense;
        int absorb;
        float power;
        float health;
    };
    for (const Case& c : {Case{false, 10.0f, 7, 15, 3.0f, 4.0f}, Case{true, 15.0f, 14, 30, 6.0f, 8.0f}}) {
        SCOPED_TRACE(c.empowered);
        Sentient* source = addSentient();
        if (c.empowered) {
            ASSERT_NE(add(*source, "EffectTestEmpower"), nullptr);
        }
        Sentient* carrier = addSentient();
        StatusEffect* effect = add(*carrier, "EffectTestBoon", 1, source);
        ASSERT_NE(effect, nullptr);
        EXPECT_FLOAT_EQ(effect->totalTime, c.totalTime);
        EXPECT_FLOAT_EQ(effect->getTimeLeft(), c.totalTime);
        EXPECT_EQ(effect->getStatChange(StatDefense), c.defense);
        EXPECT_EQ(effect->StatusEffectBase::absorbDamage, c.absorb);
        EXPECT_FLOAT_EQ(effect->powerChange, c.power);
        EXPECT_FLOAT_EQ(effect->getHealthChange(), c.health);
    }
}

TEST_F(StatusEffectTest, CombinedDamageOverTimeWeighsWhatIsLeftAgainstTheNewEffect)
{
    Sentient* carrier = addSentient();
    // The six seconds before the merge cost health, and a dead carrier's effects stop running
    // down, so the 4 seconds asserted below need a carrier that survives.
    makeSturdy(*carrier);
    Entity* source = addPlainSource();
    StatusEffect* effect = add(*carrier, "EffectTestDot", 2, source);
    ASSERT_NE(effect, nullptr);
    carrier->updateStatusEffects(6.0f);
    ASSERT_FLOAT_EQ(effect->getTimeLeft(), 4.0f);

    // The sturdy effect is in the list too, so the size is compared with its earlier value and not
    // with 1. The second add goes to the carrier directly, because the fixture's add returns null
    // when the list does not grow.
    const size_t count = carrier->getStatusEffectList().size();
    carrier->addStatusEffectByName("EffectTestDot", source, 2, false);
    EXPECT_EQ(carrier->getStatusEffectList().size(), count) << "the new effect joins the old one";
    // (4 x -10 + 10 x -10) / 10 and floor(1.4 x 2 + 0.5).
    EXPECT_FLOAT_EQ(effect->getHealthChange(), -14.0f);
    // The level follows the same ratio as the damage: -14 / -10 is 1.4, 1.4 x 2 + 0.5 is 3.3, and
    // the floor of that is 3.
    EXPECT_EQ(effect->getLevel(), 3);
    EXPECT_FLOAT_EQ(effect->getTimeLeft(), 10.0f);
    EXPECT_FLOAT_EQ(effect->timers.tick.getTimeLeft(), 1.0f);
}

// Both effects merge with their full 10 seconds left. Weighed as in the test above, -3 would
// become (10 x -3 + 10 x -3) / 10 = -6 and level 2 would become 4. The expected -8 or -3 and the
// unchanged level show that naming a combined entry replaces the weighing, even when the name
// finds nothing.
TEST_F(StatusEffectTest, CombineIntoAnotherEntryTakesItsValuesOrKeepsItsOwn)
{
    struct Case {
        const char* effect;
        const char* entryAfter;
        float healthChange;
        float totalTime;
    };
    const Case cases[] = {
        {"EffectTestChanging", "EffectTestChanged", -8.0f, 20.0f},
        // A name that finds no entry: the effect stays what it was.
        {"EffectTestLostForm", "EffectTestLostForm", -3.0f, 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.effect);
        Sentient* carrier = addSentient();
        Entity* source = addPlainSource();
        StatusEffect* effect = add(*carrier, c.effect, 2, source);
        ASSERT_NE(effect, nullptr);
        carrier->addStatusEffectByName(c.effect, source, 2, false);
        ASSERT_EQ(carrier->getStatusEffectList().size(), 1u);
        ASSERT_NE(effect->getDefinition(), nullptr);
        EXPECT_EQ(effect->getDefinition()->getName(), c.entryAfter);
        EXPECT_FLOAT_EQ(effect->getHealthChange(), c.healthChange);
        EXPECT_FLOAT_EQ(effect->totalTime, c.totalTime);
        EXPECT_EQ(effect->getLevel(), 2);
        EXPECT_FALSE(effect->isRemoved());
        carrier->updateStatusEffects(0.5f);
        EXPECT_EQ(carrier->getStatusEffectList().size(), 1u) << "still carried after the next update";
    }
}

TEST_F(StatusEffectTest, RestartsScaleTheLifetimeByStrengthOnceEach)
{
    // Strength 5 against level 3 with StrengthEffectEasy 1.5: a factor of 2.
    Sentient* carrier = addSentient();
    carrier->setStat(StatLevel, 3);
    StatusEffect* effect = add(*carrier, "EffectTestHold");
    ASSERT_NE(effect, nullptr);
    EXPECT_FLOAT_EQ(effect->getTimeLeft(), 20.0f);
    // Five seconds leave 15 of the 20, and a restart must bring back exactly 20. If the factor of
    // 2 were applied to the already scaled total, the three restarts would give 40, 80 and 160.
    for (int restart = 1; restart <= 3; ++restart) {
        carrier->updateStatusEffects(5.0f);
        carrier->addStatusEffectByName("EffectTestHold", carrier, 1, false);
        ASSERT_EQ(carrier->getStatusEffectList().size(), 1u);
        EXPECT_FLOAT_EQ(effect->totalTime, 20.0f) << "restart " << restart;
        EXPECT_FLOAT_EQ(effect->getTimeLeft(), 20.0f) << "restart " << restart;
    }
}

TEST_F(StatusEffectTest, OnePerInflicterKeepsInflictersApart)
{
    struct Case {
        int secondInflicter; // 0: the same as the first
        int active;
    };
    for (const Case& c : {Case{1, 2}, Case{0, 1}}) {
        SCOPED_TRACE(c.secondInflicter);
        Sentient* victim = addSentient();
        Entity* inflicters[] = {addPlainSource(), addPlainSource()};
        StatusEffect* first = add(*victim, "EffectTestVenom", 1, inflicters[0]);
        ASSERT_NE(first, nullptr);
        // The list grows even when the inflicter is the same, or add would return null here. The
        // replaced effect therefore stays listed, marked as removed, and the loop below counts
        // only the effects without that mark.
        StatusEffect* second = add(*victim, "EffectTestVenom", 1, inflicters[c.secondInflicter]);
        ASSERT_NE(second, nullptr);
        int active = 0;
        for (const StatusEffect* effect : victim->getStatusEffectList())
            active += effect->isRemoved() ? 0 : 1;
        EXPECT_EQ(active, c.active);
        EXPECT_FALSE(second->isRemoved()) << "the newest always stays";
    }
}
