// Status effects on a sentient: the stacking kinds as one table, the dead,
// removal by tag and the frame update.
#include "server/creatures/Inventory.h"

#include "SentientTestWorld.h"

using sentienttests::SteeredSentient;

// A case names an effect kind and the inflicters that add it in turn, so one loop covers
// replacing, discarding, refusing and counting per inflicter. A new kind needs a row here and not
// a new test.
TEST_F(SentientTest, StackingKindsDecideWhatStays)
{
    // Each case adds the effect once per inflicter listed (0 or 1 picks one
    // of two inflicters); then counts the active effects of the group.
    struct Case {
        const char* effect;
        // Indices into the two-element inflicters array built in the loop, so a value other than 0
        // or 1 would read past its end.
        std::vector<int> inflicters;
        int active;
    };
    const Case cases[] = {
        {"SentientTestOnlyOne", {0, 0}, 1},       // the second replaces the first
        {"SentientTestOnlyOne", {0, 1}, 1},
        {"SentientTestKeepOld", {0, 0}, 1},       // the second is discarded
        {"SentientTestResetTime", {0, 0}, 1},
        {"SentientTestPerInflicter", {0, 1}, 2},  // one per inflicter
        {"SentientTestPerInflicter", {0, 0}, 1},
        {"SentientTestMaxCount", {0, 0, 0, 0}, 3}, // the fourth is refused
        {"SentientTestNormal", {0, 0, 0}, 3},
    };
    for (const Case& c : cases) {
        // A fresh target for each case, since effects left by an earlier row would be counted with
        // those of the same group.
        SteeredSentient* target = addSentient();
        Sentient* inflicters[] = {addSentient(), addSentient()};
        for (int who : c.inflicters)
            target->addStatusEffectByName(c.effect, inflicters[who], 1, false);
        // The length of the effect list would not do here, because a replaced effect stays listed
        // until the next update: the only-one kind added twice has two entries, but one active
        // effect.
        EXPECT_EQ(activeCount(*target, c.effect), c.active) << c.effect << " x" << c.inflicters.size();
    }
}

// Replacing works in two steps. The second add marks the first effect as removed, and the next
// update with time passing takes it off the list.
TEST_F(SentientTest, ReplacedEffectLeavesAtTheNextUpdate)
{
    SteeredSentient* target = addSentient();
    target->addStatusEffectByName("SentientTestOnlyOne", target, 1, false);
    target->addStatusEffectByName("SentientTestOnlyOne", target, 1, false);
    // The replaced effect and its successor are both listed, so code that walks this list has to
    // skip removed entries itself.
    EXPECT_EQ(target->getStatusEffectList().size(), 2u);
    target->updateStatusEffects(0.1f);
    EXPECT_EQ(target->getStatusEffectList().size(), 1u);
}

// Both kinds leave a single effect after a second add and differ only in the time left on it.
TEST_F(SentientTest, KeepOldKeepsItsTimeAndResetTimeStartsAgain)
{
    struct Case {
        const char* effect;
        float timeLeft;
    };
    // Both effects run for 10 seconds. After 4 seconds the kept one has 10 - 4 = 6 left, while the
    // reset one is back at 10.
    for (const Case& c : {Case{"SentientTestKeepOld", 6.0f}, Case{"SentientTestResetTime", 10.0f}}) {
        SteeredSentient* target = addSentient();
        target->addStatusEffectByName(c.effect, target, 1, false);
        // Time has to pass between the two adds, or both kinds would show the full 10 seconds and
        // could not be told apart.
        target->updateStatusEffects(4.0f);
        target->addStatusEffectByName(c.effect, target, 1, false);
        // Asserted and not just expected, because the next line reads entry 0. One entry also
        // shows that neither kind leaves a removed effect behind.
        ASSERT_EQ(target->getStatusEffectList().size(), 1u) << c.effect;
        EXPECT_FLOAT_EQ(target->getStatusEffectList()[0]->getTimeLeft(), c.timeLeft) << c.effect;
    }
}

// A cancelling effect that finds a match removes it and does not stay active itself. Without a
// match it is added like any other.
TEST_F(SentientTest, CancelRemovesItsMatchAndNeverStays)
{
    SteeredSentient* target = addSentient();
    target->addStatusEffectByName("SentientTestCancel", target, 1, false);
    EXPECT_EQ(activeCount(*target, "SentientTestCancel"), 1) << "nothing to cancel: it stays as a plain effect";

    SteeredSentient* other = addSentient();
    other->addStatusEffectByName("SentientTestCancel", other, 1, false);
    // The first of the two is the match for the second, so this one call ends both and the active
    // count falls from 1 to 0.
    other->addStatusEffectByName("SentientTestCancel", other, 1, false);
    EXPECT_EQ(activeCount(*other, "SentientTestCancel"), 0);
    // The active count is 0 already. The update is what empties the list.
    other->updateStatusEffects(0.1f);
    EXPECT_TRUE(other->getStatusEffectList().empty());
}

TEST_F(SentientTest, DeadTargetTakesOnlyEffectsMeantForTheDead)
{
    SteeredSentient* target = addSentient();
    target->setHealth(0);
    // If zero health did not count as dead, the checks below would be testing a living target.
    ASSERT_TRUE(target->isDead());
    target->addStatusEffectByName("SentientTestNormal", target, 1, false);
    target->addStatusEffectByName("SentientTestForDead", target, 1, false);
    EXPECT_EQ(activeCount(*target, "SentientTestNormal"), 0);
    EXPECT_EQ(activeCount(*target, "SentientTestForDead"), 1);
}

// Tag 0 marks an effect that belongs to no tag. Removing by 0 must therefore leave untagged
// effects alone instead of clearing them all.
TEST_F(SentientTest, TagZeroRemovesNothingAndATagRemovesItsEffects)
{
    SteeredSentient* target = addSentient();
    target->addStatusEffect(entry("SentientTestNormal"), target, 1, 0);
    target->addStatusEffect(entry("SentientTestForDead"), target, 1, 4);
    // With tags 0 and 4 in use the next one is 4 + 1 = 5, so a new tag does not meet one already
    // on the sentient.
    EXPECT_EQ(target->getNextEffectTag(), 5);
    target->removeStatusEffectsWithTag(0);
    EXPECT_EQ(activeCount(*target, "SentientTestNormal"), 1);
    EXPECT_EQ(activeCount(*target, "SentientTestForDead"), 1);
    target->removeStatusEffectsWithTag(4);
    EXPECT_EQ(activeCount(*target, "SentientTestNormal"), 1);
    EXPECT_EQ(activeCount(*target, "SentientTestForDead"), 0);
}

// An update with no time passing leaves removed effects in the list. It takes a step above zero to
// drop them.
TEST_F(SentientTest, UpdateOfZeroOnlyMarksEndedEffects)
{
    SteeredSentient* target = addSentient();
    target->addStatusEffectByName("SentientTestNormal", target, 1, false);
    target->addStatusEffectByName("SentientTestFlat", target, 1, false);
    target->updateStatusEffects(2.0f);
    // The one-second effect ended and went; the lasting one stays.
    EXPECT_EQ(activeCount(*target, "SentientTestNormal"), 0);
    // The list length is checked as well as the active count, because the update that ended the
    // effect must also have taken it off the list.
    EXPECT_EQ(target->getStatusEffectList().size(), 1u);

    target->removeStatusEffectByName("SentientTestFlat", false);
    target->updateStatusEffects(0.0f);
    // The flat effect is marked as removed but still listed, since no time has passed.
    EXPECT_EQ(target->getStatusEffectList().size(), 1u);
    target->updateStatusEffects(0.05f);
    EXPECT_TRUE(target->getStatusEffectList().empty());
}

// The question is answered without adding anything, and a name with no definition behind it gives
// false.
TEST_F(SentientTest, CanAddByNameAsksTheNamedDefinition)
{
    SteeredSentient* target = addSentient();
    EXPECT_TRUE(target->canAddStatusEffectByName("SentientTestOnlyOne", target));
    EXPECT_FALSE(target->canAddStatusEffectByName("SentientTestNoSuchEffect", target));
    EXPECT_FALSE(target->canAddStatusEffectByName("", target));
    // One of the group is on it already: a second would replace it.
    target->addStatusEffectByName("SentientTestOnlyOne", target, 1, false);
    // False does not mean that an add would do nothing: adding this kind a second time still
    // replaces the effect that is there.
    EXPECT_FALSE(target->canAddStatusEffectByName("SentientTestOnlyOne", target));
}

// A cure adds its amount to the health change, then the level is worked out again from what is
// left at -10 a level. Halves go up: -15 is 1.5 levels and gives 2, -5 is 0.5 and gives 1, and +15
// is -1.5 and gives -1.
TEST_F(SentientTest, CuresShrinkTheHealthLossOfTheirGroupOrType)
{
    // A level-3 effect of -30 loses 10 per level; each case cures it once.
    struct Case {
        bool byGroup;
        float amount;
        // What is left of the health change after the cure. Negative is still a loss, and from 0
        // upwards the effect is marked as removed.
        float change;
        int level;
        bool removed;
    };
    const Case cases[] = {
        {true, 15.0f, -15.0f, 2, false},  // -15 of -10 a level: level 2
        {false, 15.0f, -15.0f, 2, false},
        {true, 30.0f, 0.0f, 0, true},     // the loss is gone: so is the effect
        {false, 45.0f, 15.0f, -1, true},  // cured past it: the level follows, the effect goes
        {true, 25.0f, -5.0f, 1, false},
    };
    for (const Case& c : cases) {
        SteeredSentient* target = addSentient();
        target->addStatusEffectByName("SentientTestPoison", target, 3, false);
        // The control: it has another group and another damage type, so a cure that reached too
        // far would show in entry 1.
        target->addStatusEffectByName("SentientTestBurn", target, 3, false);
        if (c.byGroup)
            target->reduceDamageOverTimeByGroup("Venom", c.amount);
        else
            target->reduceDamageOverTimeByType(damageTypeNameToNum("Poison"), c.amount);
        const auto& list = target->getStatusEffectList();
        // Both entries are expected even where the cure ends the poison, because a removed effect
        // remains listed until an update.
        ASSERT_EQ(list.size(), 2u);
        EXPECT_FLOAT_EQ(list[0]->getHealthChange(), c.change) << c.amount;
        EXPECT_EQ(list[0]->getLevel(), c.level) << c.amount;
        EXPECT_EQ(list[0]->isRemoved(), c.removed) << c.amount;
        // The other group and type are untouched.
        EXPECT_FLOAT_EQ(list[1]->getHealthChange(), -30.0f);
        EXPECT_EQ(list[1]->getLevel(), 3);
    }
}

// The amount is taken from an effect's full strength and not from what is left of it, so the same
// weakening twice does not add up on one effect.
TEST_F(SentientTest, WeakeningStopsAtTheFirstEffectItLowers)
{
    SteeredSentient* target = addSentient();
    const int defense = target->getStat(StatDefense);
    target->addStatusEffectByName("SentientTestShield", target, 1, false);
    target->addStatusEffectByName("SentientTestShield", target, 1, false);
    const auto& effects = target->getStatusEffectList();
    ASSERT_EQ(effects.size(), 2u);

    // Strength 10 each: 4 lowers the first to 6; 4 again cannot lower it
    // further, so the second goes to 6; 12 takes the first to nothing.
    struct Step {
        const char* group;
        int amount;
        // Strength left on the two effects after the step.
        int first, second;
        bool firstRemoved;
    };
    const Step steps[] = {
        {"Shielding", 4, 6, 10, false},
        {"Shielding", 4, 6, 6, false},
        {"Elsewhere", 20, 6, 6, false},
        {"Shielding", 12, 0, 6, true},
    };
    // The steps share one target and must run in this order, as each starts from what the one
    // before left. In the last, 10 - 12 stops at 0 and removes the first effect, and the second
    // keeps its 6 because one effect has been lowered already.
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.group << " " << s.amount);
        target->weakenEffectGroup(s.group, s.amount);
        EXPECT_EQ(effects[0]->getStrengthLeft(), s.first);
        EXPECT_EQ(effects[1]->getStrengthLeft(), s.second);
        EXPECT_EQ(effects[0]->isRemoved(), s.firstRemoved);
    }
    // Only the second shield still counts. It gives its full 5 although its strength is down to 6.
    EXPECT_EQ(target->getStat(StatDefense), defense + 5) << "the removed effect adds nothing any more";
}

// Statistics follow a removal immediately, while the list entry waits for the next update. The two
// must not be taken for the same moment.
TEST_F(SentientTest, RemovedEffectsStopCountingAtOnce)
{
    SteeredSentient* target = addSentient();
    const int defense = target->getStat(StatDefense);
    target->addStatusEffectByName("SentientTestFlat", target, 1, false);
    ASSERT_EQ(target->getStat(StatDefense), defense + 7);
    target->removeStatusEffectByName("SentientTestFlat", true);
    ASSERT_EQ(target->getStatusEffectList().size(), 1u) << "still listed until the next update";
    EXPECT_EQ(target->getStat(StatDefense), defense);
}

// Releasing goes from the boarder effect to its inflicter, then to the boarding item that
// inflicter has equipped, and ends as a call on the skills provider. The provider records the call
// for the checks below.
TEST_F(SentientTest, BoardersAreReleasedThroughTheirInflicters)
{
    setItemSkillProvider(&skills);
    SteeredSentient* ship = addSentient();
    SteeredSentient* boarder = addSentient();
    SteeredSentient* emptyHanded = addSentient();
    Item* grapple = sentienttests::makeItem("SentientTestGrapple");
    ASSERT_NE(grapple, nullptr);
    // The equipment group gets its size before the grapple goes into slot 3.
    boarder->getInventory()->setInventorySize(InventoryGroupIndexEquipment, 35);
    boarder->getInventory()->setItem(InventoryGroupIndexEquipment, 3, grapple);
    ship->addStatusEffectByName("SentientTestBoarder", boarder, 1, false);
    ship->addStatusEffectByName("SentientTestBoarder", boarder, 1, false);
    ship->addStatusEffectByName("SentientTestBoarder", emptyHanded, 1, false);
    ship->addStatusEffectByName("SentientTestNormal", boarder, 1, false);
    const auto& effects = ship->getStatusEffectList();
    // The tags tell the two effects of the same boarder apart: a recorded 4 comes from the active
    // one, a 6 would come from the removed one.
    effects[0]->setTag(4);
    effects[1]->setTag(6);
    effects[1]->markRemoved();
    // Four effects are listed. The removed boarder and the normal effect do not count, which
    // leaves entries 0 and 2.
    ASSERT_EQ(ship->countBoarderEffects(), 2);

    ship->releaseBoarders();
    // Entry 2 is active too, but its inflicter has no boarding item, so one call is recorded for
    // two counted effects.
    ASSERT_EQ(skills.boardings.size(), 1u) << "the active boarder of an inflicter with a boarding item";
    EXPECT_EQ(skills.boardings[0].target, ship);
    EXPECT_EQ(skills.boardings[0].tag, 4);
}
