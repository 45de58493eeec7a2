// Status effects: reading an entry at a level, the shared calculations
// (strength, weakening, stacking, whom an effect can affect), the
// descriptions as golden token texts, and the shipped effects.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "assets/Database.h"
#include "assets/LocalizationSystem.h"
#include "rules/CharacterClass.h"
#include "rules/GameRules.h"
#include "rules/ItemStatNames.h"
#include "shared/entities/EntityBase.h"
#include "shared/skills/StatusEffectBase.h"

#include "../support/PackOverlay.h"
#include "../support/RulesTestSystems.h"
#include "../support/ScopedValue.h"

namespace {

// Every test entry derives from the base, which names every enumeration,
// as the shipped effects do; entries that leave it test the refusals.
const std::string effectTestText = R"(
EffectTestBase
{
    Type            StatusEffect
    BaseOnly        1
    EffectType      Normal
    StatusType      Normal
    RemoveOnEvent   None
    DamageType      Physical
    Alpha           1
}
EffectTestDotPerLevel
{
    Base            EffectTestBase
    HealthChange    -5
    StatChangeStrength 2
}
EffectTestDot
{
    Base            EffectTestBase
    PerLevel        EffectTestDotPerLevel
    HealthChange    -20
    TotalTime       10
    StatChangeStrength 4
}
EffectTestFractions
{
    Base            EffectTestBase
    StatMultStrength  0.0015
    StatMultDexterity -0.0015
    LifeSteal       25
}
EffectTestStrength
{
    Base            EffectTestBase
    Strength        10
    StrengthEffectEasy 1.5
    StrengthEffectHard 0.8
}
EffectTestPoison
{
    Base            EffectTestBase
    DamageType      Poison
    HealthChange    -50
}
EffectTestRegen
{
    Base            EffectTestBase
    HealthChange    5
}
EffectTestOnlyOneA
{
    Base            EffectTestBase
    EffectType      OnlyOne
}
EffectTestOnlyOneB
{
    Base            EffectTestBase
    EffectType      OnlyOne
}
EffectTestOnlyOneGroup
{
    Base            EffectTestBase
    EffectType      OnlyOne
    GroupName       Shields
}
EffectTestExactA
{
    Base            EffectTestBase
    EffectType      OnlyOneExact
    GroupName       Shields
}
EffectTestExactB
{
    Base            EffectTestBase
    EffectType      OnlyOneExact
    GroupName       Shields
}
EffectTestStun
{
    Base            EffectTestBase
    CantAttack      1
    CantUseSkills   1
    CantMove        1
    CantUseSpells   1
}
EffectTestGround
{
    Base            EffectTestBase
    GroundMovementOnly 1
}
EffectTestAnimate
{
    Base            EffectTestBase
    AnimateOnly     1
}
EffectTestSelfAura
{
    Base            EffectTestBase
    Aura            1
    AuraDistance    160
    AuraStatusEffect EffectTestSelfAura
}
EffectTestAura
{
    Base            EffectTestBase
    Aura            1
    AuraDistance    160
    AuraStatusEffect EffectTestDot
}
EffectTestRingA
{
    Base            EffectTestBase
    Aura            1
    AuraStatusEffect EffectTestRingB
}
EffectTestRingB
{
    Base            EffectTestBase
    Aura            1
    AuraStatusEffect EffectTestRingA
}
EffectTestNoAlpha
{
    Type            StatusEffect
    EffectType      Normal
    StatusType      Normal
    RemoveOnEvent   None
    DamageType      Physical
}
EffectTestFaded
{
    Base            EffectTestBase
    Alpha           0.4
}
EffectTestBadNames
{
    Type            StatusEffect
    EffectType      Sometimes
    StatusType      Normal
    RemoveOnEvent   None
    DamageType      Physical
    EntityState     Stealthed
    EntityState     Hovering
}
EffectTestModels
{
    Base            EffectTestBase
    EffectModelName Effects/a.mdl
    EffectModelName Effects/b.mdl
    EffectTagName   tag_a
}
EffectTestWorth
{
    Base            EffectTestBase
    HealthChange    -2
    TickTime        1
    TotalTime       10
    StatChangeStrength 3
}
EffectTestDamage
{
    Base            EffectTestBase
    DamageMultFire  0.5
    StatMultMaxDamage 0.2
}
EffectTestDistraction
{
    Base            EffectTestBase
    EntityState     DecentDistraction
}

EffectTestTextForever
{
    Base            EffectTestBase
    Forever         1
    TotalTime       10
    TickTime        2
    PowerChange     3
}
EffectTestTextHeal
{
    Base            EffectTestBase
    TotalTime       10
    TickTime        2
    HealthChange    5
}
EffectTestTextDotPerLevel
{
    Base            EffectTestBase
    HealthChange    -3
}
EffectTestTextDot
{
    Base            EffectTestBase
    PerLevel        EffectTestTextDotPerLevel
    TickTime        1
    HealthChange    -10
}
EffectTestTextBurn
{
    Base            EffectTestBase
    DamageType      Fire
    TickTime        1
    HealthChange    -10
}
EffectTestTextBoost
{
    Base            EffectTestBase
    StatMultStrength 0.25
}
EffectTestTextDrain
{
    Base            EffectTestBase
    StatMultStrength -0.2
}
EffectTestTextDescribed
{
    Base            EffectTestBase
    Desc            "$$TestShieldDesc$$"
    TotalTime       10
    StatChangeDefense 4
}
EffectTestTextAura
{
    Base            EffectTestBase
    Aura            1
    AuraDistance    160
    AuraStatusEffect EffectTestTextHeal
}
)";

// Adds the entry text above to a pack as a status effect file of its own, so the tests read it
// through the same database as other entries. An empty result means that no pack could be made,
// and SetUp stops on it.
String effectTestPack()
{
    return packWithDatabaseFile("effects", "EffectTest.gdb", "StatusEffect", effectTestText);
}

// Looks an entry up by name. With no database or an unknown name it records a failure that names
// the entry and returns null, but the test runs on, so a misspelt name shows up here before any
// odd values that follow from it.
DatabaseEntry* effectEntry(const char* name)
{
    DatabaseEntry* found = gDatabase ? gDatabase->findEntry(name) : nullptr;
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Reads the entry into a new effect. This matters because setup on an effect that already holds
// the same entry does not read the values again, so each case needs an object without a past.
StatusEffectBase effectAt(const char* name, int level)
{
    StatusEffectBase effect;
    effect.setup(effectEntry(name), level, nullptr);
    return effect;
}

// A creature whose answers the test sets.
class Creature : public EntityBase {
  public:
    // The four answers are what the test of canAffect varies. They come from the public fields
    // below, so a table row can be copied straight into a creature.
    bool canMove() const override { return moves; }
    bool canFly() const override { return flies; }
    bool isInanimate() const override { return inanimate; }
    bool canBeStunned() const override { return stunnable; }

    // The defaults describe an ordinary living creature: it walks, does not fly and can be
    // stunned. No restriction tested here refuses it.
    bool moves = true;
    bool flies = false;
    bool inanimate = false;
    bool stunnable = true;
};

// Each test gets an engine of its own with the test entries loaded, so neither log counts nor
// changed rules data pass from one test to the next.
class StatusEffectTest : public testing::Test {
  protected:
    // The assertions are fatal, so a pack that fails to build or load ends the test here, and the
    // body never runs against a missing database or missing rules.
    void SetUp() override
    {
        const String pack = effectTestPack();
        ASSERT_FALSE(pack.empty());
        ASSERT_TRUE(engine.start(TestSystem::Rules | TestSystem::Log, pack));
        // Loading may log lines of its own. Clearing them means errorCount and countContaining see
        // only what the test body causes.
        engine.log().clear();
    }
    int errorCount() { return engine.log().count(LogErrorLevel); }
    TestEngine engine;
};

// ---- Reading ----

TEST_F(StatusEffectTest, PerLevelValuesAddTheCompanionOncePerLevelAboveOne)
{
    // The expected values are the entry's own plus the companion's times (level - 1). Level 3
    // gives -20 + 2 * -5 = -30 health and 4 + 2 * 2 = 8 strength; level 5 gives -40 and 12. Level
    // 0 counts as level 1, so the companion is never subtracted. TotalTime stands only in the main
    // entry and stays 10 at each level.
    struct Case {
        int level;
        float healthChange;
        int strengthChange;
    };
    for (const Case& c : {Case{3, -30.0f, 8}, Case{1, -20.0f, 4}, Case{0, -20.0f, 4}, Case{5, -40.0f, 12}}) {
        StatusEffectBase effect = effectAt("EffectTestDot", c.level);
        EXPECT_FLOAT_EQ(effect.healthChange, c.healthChange) << "level " << c.level;
        EXPECT_EQ(effect.statChange.get(StatStrength), c.strengthChange) << "level " << c.level;
        EXPECT_FLOAT_EQ(effect.totalTime, 10.0f) << "a key the companion lacks adds nothing";
    }
    EXPECT_EQ(errorCount(), 0);
}

// Setup with the entry the effect already holds takes the new level but does not read the values
// again. A fresh read at level 3 would give -30 health; here it stays at the -20 of level 1.
// Callers that need the values of another level must start from a new effect.
TEST_F(StatusEffectTest, ASecondSetupWithTheSameEntryChangesOnlyTheLevel)
{
    StatusEffectBase effect = effectAt("EffectTestDot", 1);
    effect.setup(effectEntry("EffectTestDot"), 3, nullptr);
    EXPECT_EQ(effect.getLevel(), 3);
    EXPECT_FLOAT_EQ(effect.healthChange, -20.0f) << "the values of the first level stay";
}

// Stat multipliers are kept as whole thousandths, cut towards zero: 0.0015 is 1.5 thousandths and
// becomes 1, and -0.0015 becomes -1. Rounding would give 2 and flooring would give -2, so the pair
// tells the three apart. LifeSteal is written in percent and kept as a fraction, so 25 becomes
// 0.25.
TEST_F(StatusEffectTest, FractionsAreStoredAsTheRulesSay)
{
    const StatusEffectBase effect = effectAt("EffectTestFractions", 1);
    EXPECT_EQ(effect.statMult.get(StatStrength), 1) << "0.0015 is one thousandth, truncated";
    EXPECT_EQ(effect.statMult.get(StatDexterity), -1);
    EXPECT_FLOAT_EQ(effect.lifeSteal, 0.25f);
}

// EffectTestNoAlpha does not derive from the base entry, which sets Alpha to 1, so the key is
// really absent there. The value then has to come from the default, and a missing key must not be
// logged as an error.
TEST_F(StatusEffectTest, AlphaIsFullUnlessTheEntryFadesIt)
{
    EXPECT_FLOAT_EQ(effectAt("EffectTestNoAlpha", 1).alpha, 1.0f) << "absent: the carrier stays visible";
    EXPECT_FLOAT_EQ(effectAt("EffectTestFaded", 1).alpha, 0.4f);
    EXPECT_EQ(errorCount(), 0);
}

// A different entry makes setup start over, unlike a repeat of the same one. The second entry has
// no strength change, health change or companion, so whatever the first read left behind would
// show in these fields.
TEST_F(StatusEffectTest, ReadingAnotherEntryKeepsNothingOfTheFirst)
{
    StatusEffectBase effect = effectAt("EffectTestDot", 3);
    ASSERT_EQ(effect.statChange.get(StatStrength), 8);
    effect.setup(effectEntry("EffectTestFractions"), 3, nullptr);
    EXPECT_EQ(effect.statChange.get(StatStrength), 0);
    EXPECT_EQ(effect.statMult.get(StatStrength), 1);
    EXPECT_FLOAT_EQ(effect.healthChange, 0.0f);
    EXPECT_EQ(effect.getPerLevelEntry(), nullptr);

    // The aura description is an object of its own that setup creates, so it needs its own check:
    // an effect that changes from an aura to a plain entry must let go of it.
    effect.setup(effectEntry("EffectTestAura"), 1, nullptr);
    ASSERT_NE(effect.getAuraEffect(), nullptr);
    effect.setup(effectEntry("EffectTestDot"), 1, nullptr);
    EXPECT_EQ(effect.getAuraEffect(), nullptr) << "no aura description is left over";
}

// A bad name does not stop the read; it is logged once and replaced by a default. Entity states
// are collected as bits of one mask, so the known name Stealthed keeps its bit and the unknown
// Hovering adds the bit of Parry beside it.
TEST_F(StatusEffectTest, UnknownNamesAreReportedAndGiveTheDefaults)
{
    const StatusEffectBase effect = effectAt("EffectTestBadNames", 1);
    EXPECT_EQ(effect.effectType, StatusEffectTypeNormal);
    EXPECT_EQ(engine.log().countContaining("Unknown StatusEffectType name Sometimes"), 1);
    EXPECT_EQ(engine.log().countContaining("Unknown EntityState name Hovering"), 1);
    EXPECT_EQ(effect.entityStates, (1u << EntityStateStealthed) | (1u << EntityStateParry))
        << "an unknown state counts as Parry";
}

// Models and tags belong together by position. With two models and one tag the pairing is unclear,
// so both lists are emptied, the matching first pair included, and the message names the entry to
// correct.
TEST_F(StatusEffectTest, ModelsWithoutATagEachAreDropped)
{
    const StatusEffectBase effect = effectAt("EffectTestModels", 1);
    EXPECT_TRUE(effect.effectModelNames.empty());
    EXPECT_TRUE(effect.effectTagNames.empty());
    EXPECT_EQ(engine.log().countContaining("Effect name count doesn't match tag count in EffectTestModels"),
              1);
}

// An aura holds a description of the effect it hands out, and one of that effect's per level
// companion. An aura that hands out itself gets neither, since building them would never end, yet
// its other values such as the distance are still read.
TEST_F(StatusEffectTest, AurasDescribeWhatTheyHandOutButNeverThemselves)
{
    const StatusEffectBase self = effectAt("EffectTestSelfAura", 1);
    EXPECT_EQ(self.getAuraEffect(), nullptr);
    EXPECT_EQ(self.getAuraEffectPerLevel(), nullptr);
    EXPECT_FLOAT_EQ(self.auraDistance, 160.0f);

    const StatusEffectBase aura = effectAt("EffectTestAura", 1);
    ASSERT_NE(aura.getAuraEffect(), nullptr);
    ASSERT_NE(aura.getAuraEffectPerLevel(), nullptr);
    EXPECT_EQ(aura.getAuraEffect()->getDatabaseEntry(), effectEntry("EffectTestDot"));
    EXPECT_EQ(aura.getAuraEffectPerLevel()->getDatabaseEntry(), effectEntry("EffectTestDotPerLevel"));

    // Two auras handing out each other: the chain is cut, not followed.
    const StatusEffectBase ring = effectAt("EffectTestRingA", 1);
    // Ring A describes ring B, which hands out ring A again. The first step is still built, so the
    // result is not null, and the place where the chain is cut logs a single message.
    EXPECT_NE(ring.getAuraEffect(), nullptr);
    EXPECT_EQ(engine.log().countContaining("nest deeper"), 1);
}

// The aura description is copied and not shared, so each effect can drop its own. The timers must
// be separate as well: updating the copy's list has to advance the copy's own lifetime from 5 to 3
// seconds, while the original was never started and still reads 0.
TEST_F(StatusEffectTest, ACopyOwnsItsAuraAndCountsDownItsOwnTimers)
{
    StatusEffectBase original = effectAt("EffectTestAura", 1);
    StatusEffectBase copy = original;
    ASSERT_NE(copy.getAuraEffect(), nullptr);
    EXPECT_NE(copy.getAuraEffect(), original.getAuraEffect());

    copy.timers.lifetime.start(5.0f);
    copy.timers.list.update(2.0f);
    EXPECT_FLOAT_EQ(copy.getTimeLeft(), 3.0f);
    EXPECT_FLOAT_EQ(original.getTimeLeft(), 0.0f);
}

// ---- Calculations ----

TEST_F(StatusEffectTest, StrengthMultiplierScalesByLevelsAboveAndBelow)
{
    // The first argument is the strength used, not the entry's Strength of 10. Above the level the
    // factor grows by 0.5 a level without compounding: 5 against 3 gives 1 + 2 * 0.5 = 2. Below
    // it, the expected values work out as 0.8 for each whole level times an easy part for the
    // rest: 3 against 5 is 0.8 * 0.8 * 1.5 = 0.96, 2.5 against 5 is 0.8 * 0.8 * 1.25 = 0.8, and
    // 4.5 against 5 is just 1.25.
    const StatusEffectBase effect = effectAt("EffectTestStrength", 1);
    struct Case {
        float strength;
        int level;
        float expected;
    };
    for (const Case& c : {Case{5.0f, 3, 2.0f}, Case{5.0f, 5, 1.0f}, Case{3.0f, 5, 0.96f},
                          Case{4.5f, 5, 1.25f}, Case{2.5f, 5, 0.8f}})
        EXPECT_NEAR(effect.getStrengthMultiplier(c.strength, c.level), c.expected, 1e-5f)
            << c.strength << " against " << c.level;
    // With a billion levels to go down, a loop that takes one level at a time would not end in
    // useful time. The result has to settle at 0.
    EXPECT_FLOAT_EQ(effect.getStrengthMultiplier(-1.0e9f, 5), 0.0f) << "far below: no endless loop";
}

// The value is multiplied by currentStrength / strength, so 8 at 3 of 4 becomes 6. A full strength
// of 0 cannot be divided by and has two answers: an effect with no strength at all leaves the
// value as it is, while one with only a current strength gives 0.
TEST_F(StatusEffectTest, ScalingFollowsTheStrengthLeft)
{
    StatusEffectBase effect;
    EXPECT_FLOAT_EQ(effect.scaleByStrength(7.0f), 7.0f) << "both strengths 0";
    effect.currentStrength = 3;
    EXPECT_FLOAT_EQ(effect.scaleByStrength(7.0f), 0.0f) << "no full strength";
    effect.strength = 4;
    EXPECT_FLOAT_EQ(effect.scaleByStrength(8.0f), 6.0f);
}

// An amount sets a ceiling of full strength minus amount and does not add to earlier ones. From
// 10, a first 4 lowers the strength to 6; a second 4 asks for 6 again and takes nothing; 10 asks
// for 0 and takes the 6 that are left. An amount of 12 stops at 0 too. The return value is the
// actual fall, and reaching 0 marks the effect removed.
TEST_F(StatusEffectTest, WeakeningCountsFromTheFullStrength)
{
    struct Case {
        std::vector<int> amounts;
        std::vector<int> falls;
        int left;
        bool removed;
    };
    const Case cases[] = {
        {{4}, {4}, 6, false},
        {{4, 4}, {4, 0}, 6, false},
        {{4, 4, 10}, {4, 0, 6}, 0, true},
        {{4, 4, 12}, {4, 0, 6}, 0, true},
    };
    for (const Case& c : cases) {
        StatusEffectBase effect = effectAt("EffectTestStrength", 1);
        // Setup has to fill the current strength from the entry's full strength, or the falls
        // below would start from the wrong number.
        ASSERT_EQ(effect.currentStrength, 10);
        for (size_t i = 0; i < c.amounts.size(); ++i)
            EXPECT_EQ(effect.reduceStrength(c.amounts[i]), c.falls[i]) << "step " << i;
        EXPECT_EQ(effect.currentStrength, c.left);
        EXPECT_EQ(effect.isRemoved(), c.removed);
    }
}

// The level falls in proportion to the loss. At level 5 a loss of 50 is 10 a level, so a cure of
// 20 leaves -30 and level 3, and one of 50 leaves nothing and removes the effect. Neither number
// is held at 0: a cure of 60 gives +10 health and level -1, so the removed mark is what tells that
// the effect is over.
TEST_F(StatusEffectTest, CuresLowerTheLossAndTheLevelWithIt)
{
    struct Case {
        float amount;
        float healthChange;
        int level;
        bool removed;
    };
    for (const Case& c :
         {Case{20.0f, -30.0f, 3, false}, Case{50.0f, 0.0f, 0, true}, Case{60.0f, 10.0f, -1, true}}) {
        StatusEffectBase effect = effectAt("EffectTestPoison", 5);
        effect.weakenDamageOverTime(c.amount);
        EXPECT_FLOAT_EQ(effect.healthChange, c.healthChange) << c.amount;
        EXPECT_EQ(effect.getLevel(), c.level) << c.amount;
        EXPECT_EQ(effect.isRemoved(), c.removed) << c.amount;
    }

    StatusEffectBase heal = effectAt("EffectTestRegen", 2);
    heal.weakenDamageOverTime(20.0f);
    EXPECT_FLOAT_EQ(heal.healthChange, 5.0f) << "a healing effect is no damage to cure";
    EXPECT_EQ(heal.getLevel(), 2);

    // The typed form first compares damage types. Fire leaves the poison alone, and the matching
    // type then does the same as the plain form, from -50 to -30.
    StatusEffectBase poison = effectAt("EffectTestPoison", 5);
    poison.weakenDamageOverTimeOfType(DamageTypeFire, 20.0f);
    EXPECT_FLOAT_EQ(poison.healthChange, -50.0f) << "another damage type";
    poison.weakenDamageOverTimeOfType(DamageTypePoison, 20.0f);
    EXPECT_FLOAT_EQ(poison.healthChange, -30.0f);
}

// Both effects must have the same stacking rule. OnlyOne then compares group names, while
// OnlyOneExact compares the entries themselves and ignores a shared group. Each pair is asked in
// both directions, because the answer must not depend on which effect was there first, even when
// one of them has been removed.
TEST_F(StatusEffectTest, StackingMatchesByRuleGroupOrEntry)
{
    struct Case {
        const char* first;
        const char* second;
        bool removeFirst;
        bool match;
    };
    const Case cases[] = {
        {"EffectTestOnlyOneA", "EffectTestOnlyOneB", false, true},      // two empty groups are one group
        {"EffectTestOnlyOneA", "EffectTestOnlyOneGroup", false, false}, // other group
        {"EffectTestExactA", "EffectTestExactB", false, false},         // the same group is not enough
        {"EffectTestExactA", "EffectTestExactA", false, true},
        {"EffectTestOnlyOneGroup", "EffectTestExactA", false, false}, // other rule, same group
        {"EffectTestOnlyOneA", "EffectTestOnlyOneA", true, false},    // a removed effect matches nothing
    };
    for (const Case& c : cases) {
        StatusEffectBase first = effectAt(c.first, 1);
        const StatusEffectBase second = effectAt(c.second, 1);
        if (c.removeFirst)
            first.markRemoved();
        EXPECT_EQ(second.isSameKind(&first), c.match) << c.first << " / " << c.second;
        EXPECT_EQ(first.isSameKind(&second), c.match) << c.second << " / " << c.first;
    }
    EXPECT_FALSE(effectAt("EffectTestOnlyOneA", 1).isSameKind(nullptr));
}

// Each refusal has its own condition: a stun needs a creature that can be stunned, a ground effect
// one that can move and does not fly, and an animate effect one that is not inanimate. The stun
// entry sets all four Cant keys, so its rows do not tell which of them asks for canBeStunned. The
// last row has no restriction and takes hold of a creature that would fail the others.
TEST_F(StatusEffectTest, WhatAnEffectCanTakeHoldOn)
{
    struct Case {
        const char* effect;
        bool moves, flies, inanimate, stunnable;
        bool affects;
    };
    const Case cases[] = {
        {"EffectTestStun", true, false, false, true, true},
        {"EffectTestStun", true, false, false, false, false}, // cannot be stunned
        {"EffectTestGround", true, false, false, true, true},
        {"EffectTestGround", true, true, false, true, false},   // flies
        {"EffectTestGround", false, false, false, true, false}, // cannot move
        {"EffectTestAnimate", true, false, true, true, false},
        {"EffectTestRegen", false, true, true, false, true},
    };
    for (const Case& c : cases) {
        Creature creature;
        creature.moves = c.moves;
        creature.flies = c.flies;
        creature.inanimate = c.inanimate;
        creature.stunnable = c.stunnable;
        EXPECT_EQ(effectAt(c.effect, 1).canAffect(&creature), c.affects) << c.effect;
    }
    // No creature at all is refused, even by an effect without restrictions.
    EXPECT_FALSE(effectAt("EffectTestRegen", 1).canAffect(nullptr));
}

// Physical damage takes the MaxDamage multiplier of 0.2. Fire takes only its own 0.5 and not the
// sum of 0.7, so the general multiplier does not spread to it.
TEST_F(StatusEffectTest, ContributionsStopWhenTheEffectIsRemoved)
{
    StatusEffectBase effect = effectAt("EffectTestDamage", 1);
    EXPECT_NEAR(effect.getDamageMult(DamageTypePhysical), 0.2f, 1e-6f) << "the MaxDamage multiplier";
    EXPECT_FLOAT_EQ(effect.getDamageMult(DamageTypeFire), 0.5f);
    // The change is set directly on the effect. Phase 0 adds it to the running value, 1 + 2 = 3,
    // and phase 1 must leave that value alone, or the change would count twice.
    effect.dynamicStatChange[DynamicCharacterStatCriticalHit] = 2.0f;
    float value = 1.0f;
    effect.addDynamicStatChange(0, DynamicCharacterStatCriticalHit, value);
    effect.addDynamicStatChange(1, DynamicCharacterStatCriticalHit, value);
    EXPECT_FLOAT_EQ(value, 3.0f) << "only the additive phase adds";
    EXPECT_TRUE(effect.allowsDamage());

    // A removed effect may still be held by its owner, so each contribution has to check the mark
    // itself: the multiplier drops to 0 and the value passed in stays at 3.
    effect.markRemoved();
    EXPECT_FLOAT_EQ(effect.getDamageMult(DamageTypeFire), 0.0f);
    effect.addDynamicStatChange(0, DynamicCharacterStatCriticalHit, value);
    EXPECT_FLOAT_EQ(value, 3.0f);

    EXPECT_TRUE(effectAt("EffectTestDistraction", 1).isDistraction());
    EXPECT_FALSE(effectAt("EffectTestDamage", 1).isDistraction());
}

// A health change is worth its price times the number of ticks, here 10 seconds at 1 second each.
// Stat changes are priced as temporary attributes per minute, so 10 seconds count as 10 / 60. The
// prices are taken from the loaded rules, which keeps the test true when those numbers are tuned.
TEST_F(StatusEffectTest, WorthCountsTicksAndMinutes)
{
    const StatusEffectBase effect = effectAt("EffectTestWorth", 1);
    const float expected = gGameRules->getItemStatValue(ItemStatHealthChangeOverTime, -2.0f) * 10.0f +
                           10.0f / 60.0f * gGameRules->getItemStatValue(ItemStatTemporaryAttribute, 3);
    EXPECT_FLOAT_EQ(effect.getValue(), expected);
}

// ---- Texts ----

class StatusEffectTextTest : public StatusEffectTest {
  protected:
    // The effect is always read at level 1, and the wanted level and the companion go to
    // buildDescription, which does the adding itself. Reading the effect at that level as well
    // would count the companion twice. Without a companion name the function passes null.
    std::string describe(const char* name, int level = 1, const char* perLevelName = nullptr)
    {
        const StatusEffectBase effect = effectAt(name, 1);
        StatusEffectBase perLevel;
        if (perLevelName)
            perLevel.setup(effectEntry(perLevelName), 1, nullptr);
        return effect.buildDescription(perLevelName ? &perLevel : nullptr, level, 0, nullptr, nullptr)
            .c_str();
    }
};

TEST_F(StatusEffectTextTest, DescriptionsAreTheGoldenTokenTexts)
{
    ScopedValue<bool> details(gGameRules->showStatusEffectDetails, true);
    struct Case {
        const char* effect;
        int level;
        const char* perLevel;
        const char* text;
    };
    // Some numbers are worked out. Healing 5 every 2 seconds for 10 seconds is 5 ticks, so +25.
    // The dot at level 4 is 10 + 3 * 3 = 19. A multiplier of -0.2 divides by 1.2, which leaves 83
    // percent and reads as -17%. An aura distance of 160 reads as 10 feet, and the text of the
    // handed out effect follows it. One second takes the singular key, and physical damage leaves
    // its type unnamed while fire names it.
    const Case cases[] = {
        // Forever: no duration, power per tick.
        {"EffectTestTextForever", 1, nullptr, "$$XPowerEveryY~<3.0@@$$Power$$@@2 $$Seconds$$@@>~$$\n"},
        {"EffectTestTextHeal", 1, nullptr,
         "$$Duration$$: 10 $$Seconds$$\n$$XHealthOverY~<+25.0@@10 $$Seconds$$@@>~$$\n"},
        {"EffectTestTextDot", 4, "EffectTestTextDotPerLevel", "$$XDamageEveryY~<19.0@@1 $$Second$$@@>~$$\n"},
        {"EffectTestTextDot", 1, "EffectTestTextDotPerLevel", "$$XDamageEveryY~<10.0@@1 $$Second$$@@>~$$\n"},
        {"EffectTestTextBurn", 1, nullptr, "$$XDamageEveryYTypeZ~<10.0@@1 $$Second$$@@$$Fire$$@@>~$$\n"},
        {"EffectTestTextBoost", 1, nullptr, "+25% $$Strength$$\n"},
        {"EffectTestTextDrain", 1, nullptr, "-17% $$Strength$$\n"},
        {"EffectTestStun", 1, nullptr, "$$FreezesTarget$$\n"},
        {"EffectTestTextAura", 1, nullptr,
         "$$AuraRangeInFeet~<10@@>~$$\n$$Duration$$: 10 $$Seconds$$\n$$XHealthOverY~<+25.0@@10 "
         "$$Seconds$$@@>~$$\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(describe(c.effect, c.level, c.perLevel), c.text) << c.effect << " at " << c.level;
}

// Desc replaces the generated stat lines, not the duration, which stands in both texts. With the
// details switched on, the +4 line follows the described text.
TEST_F(StatusEffectTextTest, ADescribedEffectHidesItsDetailsUnlessTheyAreSwitchedOn)
{
    {
        // The inner block ends this override before the next one begins, so the two settings do
        // not overlap.
        ScopedValue<bool> details(gGameRules->showStatusEffectDetails, false);
        EXPECT_EQ(describe("EffectTestTextDescribed"), "$$Duration$$: 10 $$Seconds$$\n$$TestShieldDesc$$\n");
    }
    ScopedValue<bool> details(gGameRules->showStatusEffectDetails, true);
    EXPECT_EQ(describe("EffectTestTextDescribed"),
              "$$Duration$$: 10 $$Seconds$$\n$$TestShieldDesc$$\n+4 $$Defense$$\n");
}

TEST_F(StatusEffectTextTest, TheClassNamesThePowerAndTheTimeLeftShows)
{
    // The class's powerName takes the place of the general Power key inside the argument block, so
    // it is a key to translate and not finished text.
    StatusEffectBase effect = effectAt("EffectTestTextForever", 1);
    CharacterClass engineer;
    engineer.powerName = "PowerNameReactor";
    EXPECT_EQ(std::string(effect.getDescription(&engineer).c_str()),
              "$$XPowerEveryY~<3.0@@$$PowerNameReactor$$@@2 $$Seconds$$@@>~$$\n");

    StatusEffectBase heal = effectAt("EffectTestTextHeal", 1);
    // A running lifetime adds a line for the time left. The duration of 10 and the total of +25
    // still describe the whole effect and do not shrink with the 4 seconds that remain.
    heal.timers.lifetime.start(4.0f);
    EXPECT_EQ(std::string(heal.getDescription(nullptr).c_str()),
              "$$Duration$$: 10 $$Seconds$$\n$$TimeLeft$$: 4 $$Seconds$$\n"
              "$$XHealthOverY~<+25.0@@10 $$Seconds$$@@>~$$\n");
}

// ---- The shipped effects ----

// The names other parts of the game look up; none may be missing.
std::vector<std::string> namedEffects()
{
    std::vector<std::string> names = {"StatusEffectStandStill", "StatusEffectTeleportSurprise",
                                      "EnhancementNewUndead"};
    // The names are put together from fixed parts, for example StatusEffectBoardEnemyRacePlayer,
    // so a race added to the game needs its part here as well.
    for (const char* race : {"RacePlayer", "RaceMeravin", "RaceHraskeld", "RaceOphiran", "RaceAltheme",
                             "RaceBrundak", "RaceSkarrith"})
        names.push_back(std::string("StatusEffectBoardEnemy") + race);
    // Two kinds times six titles give twelve names, for example
    // EnhancementRecruitHeroClassPlayerName.
    for (const char* kind : {"Hero", "Basic"})
        for (const char* title : {"ClassPlayerName", "ClassFighterPilotName", "ClassEngineerName",
                                  "ClassEnvoyName", "ClassMonsterName", "ClassNpcName"})
            names.push_back(std::string("EnhancementRecruit") + kind + title);
    return names;
}

// Every "$$key" of a text, arguments included.
std::set<std::string> tokenKeys(const std::string& text)
{
    std::set<std::string> keys;
    size_t at = 0;
    while ((at = text.find("$$", at)) != std::string::npos) {
        // Stepping over the marker moves the scan forward on every pass, so the loop ends even on
        // markers with nothing between them.
        at += 2;
        size_t end = at;
        // The cast is needed because isalnum is undefined for negative values, which a plain char
        // can hold for bytes outside ASCII.
        while (end < text.size() && (isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_'))
            ++end;
        // The marker that closes a block has no key characters after it in these texts, only a
        // line break or the end, so it gives an empty key and is not stored.
        if (end > at)
            keys.insert(text.substr(at, end - at));
        // In "$$Seconds$$" the next marker stands right at the end of the key and is skipped, or
        // it would be taken for the start of another key. In "$$XHealthOverY~<+25.0@@10
        // $$Seconds$$@@>~$$" the key ends at the tilde, so the scan goes on from there and finds
        // Seconds inside the arguments.
        const size_t close = text.find("$$", end);
        // A key without a block closes at once; one with a block holds its
        // arguments, which the scan then reads as text of their own.
        at = close == end ? close + 2 : end;
    }
    return keys;
}

// Goes through the real pack and not the test entries, with localization started as well, and
// collects problems instead of stopping at the first, so one run lists everything that is missing.
TEST(StatusEffectPackTest, EveryShippedEffectLoadsAndDescribesItselfInKnownWords)
{
    TestEngine engine;
    ASSERT_TRUE(engine.start(TestSystem::Rules | TestSystem::Localization | TestSystem::Log, shippedPack()));
    engine.log().clear();
    // With the details hidden, a described effect would leave out its stat lines, and their keys
    // would go unchecked.
    ScopedValue<bool> details(gGameRules->showStatusEffectDetails, true);
    // A set, because the same key usually turns up at both levels and should be reported once for
    // each entry.
    std::set<std::string> missing;
    int effects = 0;
    for (DatabaseEntryType type : {DbTypeStatusEffect, DbTypeMonsterEnhancement}) {
        for (DatabaseEntry* entry = gDatabase->getFirstEntryOfType(type); entry;
             entry = gDatabase->getNextEntryOfType(entry)) {
            // These entries exist only for others to derive from and need not make a complete
            // effect.
            if (entry->isBaseOnly())
                continue;
            ++effects;
            // Level 1 shows the entry alone and level 5 brings in the companion, which can change
            // the lines. Only the keys of the text are checked, not its numbers.
            for (int level : {1, 5}) {
                StatusEffectBase effect;
                effect.setup(entry, level, nullptr);
                StatusEffectBase perLevel;
                if (effect.getPerLevelEntry())
                    perLevel.setup(effect.getPerLevelEntry(), 1, nullptr);
                const String text = effect.buildDescription(effect.getPerLevelEntry() ? &perLevel : nullptr,
                                                            level, level, nullptr, nullptr);
                for (const std::string& key : tokenKeys(text.c_str()))
                    if (!gLocalizationSystem->hasTranslation(String(key)))
                        missing.insert(key + " (" + entry->getName().c_str() + ")");
                // The effect files' names are keys; older files name their
                // enhancements in plain words.
                const SubDatabase* file = gDatabase->getSubDatabase(entry);
                const bool namesAreKeys = file && (file->name.compareNoCase("StatusEffects.gdb") == 0 ||
                                                   file->name.compareNoCase("Enhancements.gdb") == 0);
                if (namesAreKeys && !effect.name.empty() && !gLocalizationSystem->hasTranslation(effect.name))
                    missing.insert(std::string(effect.name.c_str()) + " (name)");
            }
        }
    }
    // Without a lower bound, a pack whose effects failed to load would pass, since the loops above
    // would have nothing to check.
    EXPECT_GT(effects, 40);
    // The log was cleared after loading, so these are errors from reading and describing the
    // entries, such as unknown names.
    for (const String& line : engine.log().texts(LogErrorLevel))
        ADD_FAILURE() << line.c_str();
    for (const std::string& key : missing)
        ADD_FAILURE() << "no English text for " << key;
    for (const std::string& name : namedEffects())
        EXPECT_NE(gDatabase->findEntry(String(name)), nullptr) << name;
}

} // namespace
