/*
 * Defines effect entries as database text and a test fixture that turns them into a running server
 * world. SetUp packs the text, makes the world from the pack and picks a character class; only
 * then can the helpers put sentients and inflicters into the entity table and add effects by entry
 * name. Expected numbers in the tests are worked out from the values in the entries, so the two
 * have to change together. The sentients also record the messages shown to them, for a test to
 * read back.
 */
#pragma once
// Status effects of known numbers on steered sentients in the server test
// world. Every entry derives from the shipped StatusEffectDefaults, so the
// enumerations it does not name read their defaults quietly.
#include "SentientTestWorld.h"

namespace effecttests {

// A key left out of a block falls back to the Base. EffectTestNoTime relies on that: it names no
// times, and its test expects a total time of 0. EffectTestChanging and EffectTestChanged share a
// GroupName. EffectTestNoSuchEntry must stay without a block, because EffectTestLostForm needs a
// name that finds nothing.
const char* const entries = R"(
EffectTestForever
{
    Base        StatusEffectDefaults
    Forever     1
    TotalTime   10
    PowerChange 1
}
EffectTestEveryUpdate
{
    Base        StatusEffectDefaults
    TotalTime   100
    PowerChange 1
}
EffectTestNoTime
{
    Base        StatusEffectDefaults
    PowerChange 1
}
EffectTestTwoSeconds
{
    Base        StatusEffectDefaults
    Forever     1
    TickTime    2
    PowerChange 1
}
EffectTestRandomTicks
{
    Base                StatusEffectDefaults
    Forever             1
    TickTime            2
    RandomizeTickTime   0.25
    PowerChange         1
}
EffectTestShortTicks
{
    Base        StatusEffectDefaults
    TickTime    1
    TotalTime   3
    PowerChange 1
}
EffectTestShortTicksDeath
{
    Base            StatusEffectDefaults
    TickTime        1
    TotalTime       3
    PowerChange     1
    RemoveOnDeath   1
}
EffectTestDrain
{
    Base            StatusEffectDefaults
    TickTime        1
    Forever         1
    HealthChange    -2.4
}
EffectTestMend
{
    Base            StatusEffectDefaults
    TickTime        1
    Forever         1
    HealthChange    2.4
}
EffectTestSturdy
{
    Base                StatusEffectDefaults
    Forever             1
    StatChangeMaxHealth 100000
}
EffectTestScorch
{
    Base                StatusEffectDefaults
    TickTime            1
    Forever             1
    HealthChange        -5
    HealthChangePercent -0.5
    DamageOthersRange   200
}
EffectTestPool
{
    Base            StatusEffectDefaults
    Forever         1
    AbsorbDamage    50
}
EffectTestHalfPool
{
    Base                StatusEffectDefaults
    Forever             1
    AbsorbDamagePercent 0.5
    AbsorbDamage        10
}
EffectTestHalf
{
    Base                StatusEffectDefaults
    Forever             1
    AbsorbDamagePercent 0.5
}
EffectTestDot
{
    Base            StatusEffectDefaults
    EffectType      Combine
    GroupName       EffectTestDot
    TickTime        1
    TotalTime       10
    HealthChange    -10
}
EffectTestLostForm
{
    Base                    StatusEffectDefaults
    EffectType              Combine
    GroupName               EffectTestLostForm
    CombinedStatusEffect    EffectTestNoSuchEntry
    TickTime                1
    TotalTime               10
    HealthChange            -3
}
EffectTestChanging
{
    Base                    StatusEffectDefaults
    EffectType              Combine
    GroupName               EffectTestChanging
    CombinedStatusEffect    EffectTestChanged
    TickTime                1
    TotalTime               10
    HealthChange            -3
}
EffectTestChanged
{
    Base                    StatusEffectDefaults
    EffectType              Combine
    GroupName               EffectTestChanging
    TickTime                1
    TotalTime               20
    HealthChange            -8
}
EffectTestHold
{
    Base                StatusEffectDefaults
    EffectType          OnlyOneKeepOldResetTime
    GroupName           EffectTestHold
    TotalTime           10
    StrengthTime        5
    StrengthEffectEasy  1.5
    StrengthEffectHard  0.8
}
EffectTestVenom
{
    Base        StatusEffectDefaults
    EffectType  OnePerInflicter
    GroupName   EffectTestVenom
    TotalTime   10
}
EffectTestStealth
{
    Base                StatusEffectDefaults
    Forever             1
    MustRemainUnknown   1
}
EffectTestStealthTold
{
    Base                StatusEffectDefaults
    Forever             1
    MustRemainUnknown   1
    PrintFailure        1
}
EffectTestStealthTrial
{
    Base                StatusEffectDefaults
    Forever             1
    TickTime            1
    MustRemainUnknown   1
    PrintFailure        1
    CheckSuccess        1
}
EffectTestEmpower
{
    Base                        StatusEffectDefaults
    Forever                     1
    DynamicStatMultGeneralPower 1
    DynamicStatChangeTotalTime  5
}
EffectTestBoon
{
    Base                StatusEffectDefaults
    TotalTime           10
    StatChangeDefense   7
    AbsorbDamage        15
    PowerChange         3
    HealthChange        4
}
EffectTestFragile
{
    Base            StatusEffectDefaults
    Forever         1
    DamageBreaks    1
}
EffectTestFocus
{
    Base            StatusEffectDefaults
    Forever         1
    MustFocus       1
}
EffectTestPartialFocus
{
    Base                StatusEffectDefaults
    Forever             1
    MustPartiallyFocus  1
    DamageBreaks        1
}
EffectTestSkillBreak
{
    Base            StatusEffectDefaults
    Forever         1
    SkillUseBreaks  1
}
EffectTestWary
{
    Base            StatusEffectDefaults
    Forever         1
    AttackedBreaks  1
}
EffectTestUntilMoved
{
    Base            StatusEffectDefaults
    Forever         1
    RemoveOnEvent   Move
}
EffectTestAuraGift
{
    Base            StatusEffectDefaults
    TotalTime       2
}
EffectTestAuraAll
{
    Base                StatusEffectDefaults
    Forever             1
    TickTime            1
    Aura                1
    AuraAll             1
    AuraSentientsOnly   1
    AuraDistance        200
    AuraStatusEffect    EffectTestAuraGift
}
EffectTestAuraAround
{
    Base                StatusEffectDefaults
    Forever             1
    TickTime            1
    Aura                1
    AuraDistance        200
    AuraStatusEffect    EffectTestAuraGift
}
EffectTestLeech
{
    Base                    StatusEffectDefaults
    Forever                 1
    PowerLeechPerHit        4
    PowerBurnPerHitPercent  0.5
}
EffectTestRooted
{
    Base                StatusEffectDefaults
    Forever             1
    CantMove            1
    StatChangeMovement  50
}
)";

// A steered sentient that keeps the messages its player would be shown.
class ToldSentient : public sentienttests::SteeredSentient {
  public:
    // Does not call the base class, so a message ends up only in this record.
    void showMessage(const String& text, int type) override { told.push_back({text, type}); }
    struct Told {
        String text;
        int type;
    };
    // Oldest first and never emptied here, so a test that watches a single step has to note the
    // size before it or clear the list itself.
    Array<Told> told;
};

} // namespace effecttests

class StatusEffectTest : public testing::Test {
  protected:
    // A failed ASSERT here ends SetUp and keeps the test body from running, so the helpers can
    // count on a made world and a valid class index.
    void SetUp() override
    {
        // The pack brings the entries into the world, so it has to exist before make is called
        // with it; an empty result counts as a failure.
        const String pack = packWithDatabaseFile("effects", "EffectTests.gdb", "StatusEffect", effecttests::entries);
        ASSERT_FALSE(pack.empty());
        ASSERT_TRUE(world.make(pack));
        // A class with power to count ticks by.
        const CharacterClass* found = gGameRules->findCharacterClass("ClassMonster");
        ASSERT_NE(found, nullptr);
        testClass = found->index;
        // The fixed seed lets random tick times and rounding repeat from run to run. It is set
        // last, so numbers drawn while the world is being made do not shift them.
        setRandomSeed(0, 1234u);
    }
    // googletest also calls this after a SetUp that stopped early, so reset can meet a world that
    // was never made.
    void TearDown() override { world.reset(); }
    Game& game() { return world.game(); }

    effecttests::ToldSentient* addSentient(const Position& at = Position(1, Vector2(100.0f, 100.0f)))
    {
        // The pointer is handed to the entity table and nothing here deletes it. Class, position
        // and stats are in place before the sentient enters the table. The function returns a
        // value, which rules out ASSERT, so a refused entry (-1) is reported without ending the
        // test.
        auto* sentient = new effecttests::ToldSentient;
        sentient->setCharacterClass(testClass, false);
        sentient->setPosition(at);
        sentient->recalculateStats(true);
        EXPECT_NE(game().getEntityTable().addEntity(sentient), -1);
        return sentient;
    }
    // An inflicter that is no creature: its effects keep their numbers.
    Entity* addPlainSource()
    {
        auto* source = new Entity;
        // About 424 from the default place of the sentients, outside the 200 that the ranged
        // entries reach.
        source->setPosition(Position(1, Vector2(400.0f, 400.0f)));
        EXPECT_NE(game().getEntityTable().addEntity(source), -1);
        return source;
    }
    // The effect the add made (the last of the list), or null.
    static StatusEffect* add(Sentient& target, const char* name, int level = 1, Entity* source = nullptr)
    {
        // Growth of the list is the sign of a new effect. An add that merges into an old effect
        // leaves the size alone and gives null, so tests of merging call addStatusEffectByName
        // directly. Without a source, the target is its own inflicter.
        const size_t before = target.getStatusEffectList().size();
        target.addStatusEffectByName(name, source ? source : &target, level, false);
        const auto& list = target.getStatusEffectList();
        return list.size() > before ? list.back() : nullptr;
    }
    // Health enough for any test's damage, filled.
    static void makeSturdy(Sentient& target)
    {
        // The raised maximum takes hold with the recalculation that follows. The effect is a
        // Forever one and stays in the list, so sizes taken afterwards include it.
        target.addStatusEffectByName("EffectTestSturdy", &target, 1, false);
        target.recalculateStats(true);
    }

    int testClass = -1;
    ServerTestWorld world;
};
