/*
 * Checks how magic modifiers turn the keys of their database entry into changes of statistics. A
 * value is its base plus its step per level times the level, kept in separate tables for flat
 * changes and multipliers and for ordinary and dynamic statistics. Small packs pin the arithmetic,
 * the range checks and inheritance through Base. The last test runs over the shipped pack, where a
 * key with a wrong statistic name would otherwise go unnoticed.
 */
#include "rules/MagicModifier.h"

#include <gtest/gtest.h>

#include <vector>

#include "rules/StatNames.h"

#include "RulesPackFixture.h"
#include "../support/TestPaths.h"

namespace {

using Strings = std::vector<String>;

// The keys for Num and None carry a 9 although neither can be modified, so a 9 in a result means a
// marker was read as a statistic.
const char* const modifiers = R"(
Mighty
{
    Type MagicModifier
    StatChangeStrengthBase        2.5
    StatChangeStrengthPerLevel    0.5
    StatChangeBaseStrengthBase    -1.5
    StatMultArmorBase             0.1
    StatMultArmorPerLevel         0.02
    StatChangeItemDpsBase         7
    StatChangeNumBase             9
    StatChangeNoneBase            9
    StatMultNumPerLevel           9
    DynamicStatChangeCriticalHitBase       1.5
    DynamicStatChangeCriticalHitPerLevel   0.25
    DynamicStatMultPopulationGrowthBase    0.5
    DynamicStatMultPopulationGrowthPerLevel 0.125
}

// Level variants inherit their type's values.
MightyGreater
{
    Base Mighty
    StatChangeStrengthBase 10
}
)";

class MagicModifierTest : public RulesPackFixture {
  protected:
    const MagicModifier* modifier(const char* name)
    {
        // The rules look modifiers up by database entry, not by name, so the name is turned into
        // its entry first.
        return gGameRules->findMagicModifier(entry(name));
    }
};

TEST_F(MagicModifierTest, ValuesGrowWithTheLevelAndOnlyTheFlatChangeIsFloored)
{
    createRules({{"Modifiers.gdb", "MagicModifier", modifiers}});
    ASSERT_EQ(gGameRules->magicModifiers.size(), 2u);
    const MagicModifier* mighty = modifier("Mighty");
    ASSERT_NE(mighty, nullptr);
    // The sum is rounded down, not towards zero: Strength at level -10 is 2.5 - 5 = -2.5 and gives
    // -3. BaseStrength has no step per level, so -1.5 gives -2 at level 0 and at 7 alike.
    struct Case {
        int stat, level, change;
    } changes[] = {
        {StatStrength, 1, 3},      // 2.5 + 0.5
        {StatStrength, 0, 2},      // floor of 2.5
        {StatStrength, 2, 3},      // 3.5
        {StatStrength, -10, -3},   // 2.5 - 5
        {StatBaseStrength, 0, -2}, // floor of -1.5
        {StatBaseStrength, 7, -2},
        {StatItemDps, 3, 7},       // the last modifiable statistic
        {StatArmor, 5, 0},
        {StatNum, 0, 0},           // not modifiable, whatever the data says
        {StatNone, 0, 0},
        {-1, 0, 0},
    };
    for (const Case& c : changes)
        EXPECT_EQ(mighty->getStatChange(c.stat, c.level), c.change) << c.stat << " level " << c.level;

    EXPECT_FLOAT_EQ(mighty->getStatMult(StatArmor, 0), 0.1f);
    // 0.1 + 5 * 0.02. Multipliers and dynamic values keep their fraction; only the flat change
    // becomes an int.
    EXPECT_FLOAT_EQ(mighty->getStatMult(StatArmor, 5), 0.2f);
    EXPECT_EQ(mighty->getStatMult(StatNum, 5), 0.0f);
    EXPECT_EQ(mighty->getStatMult(StatStrength, 5), 0.0f);

    EXPECT_FLOAT_EQ(mighty->getDynamicStatChange(DynamicCharacterStatCriticalHit, 0), 1.5f);
    EXPECT_FLOAT_EQ(mighty->getDynamicStatChange(DynamicCharacterStatCriticalHit, 3), 2.25f);
    EXPECT_FLOAT_EQ(mighty->getDynamicStatMult(DynamicCharacterStatPopulationGrowth, 4), 1.0f);
    EXPECT_EQ(mighty->getDynamicStatMult(DynamicCharacterStatCount, 4), 0.0f);
    EXPECT_EQ(mighty->getDynamicStatChange(-1, 4), 0.0f);

    // Written as numbers rather than enum names, so that adding or removing a statistic is noticed
    // here.
    EXPECT_EQ(mighty->statChangeBase.size(), 158u);
    EXPECT_EQ(mighty->dynamicStatMultPerLevel.size(), 35u);

    const MagicModifier* greater = modifier("MightyGreater");
    // The variant replaces the base with 10 but inherits the step of 0.5, so level 2 gives 10 + 2
    // * 0.5 = 11.
    EXPECT_EQ(greater->getStatChange(StatStrength, 2), 11);
    EXPECT_FLOAT_EQ(greater->getStatMult(StatArmor, 5), 0.2f);
    EXPECT_EQ(log.texts(LogErrorLevel), Strings{});
}

TEST_F(MagicModifierTest, HugeValuesSaturateInsteadOfOverflowing)
{
    createRules({{"Modifiers.gdb", "MagicModifier",
                  "Absurd\n{\n    Type MagicModifier\n    StatChangeStrengthBase 1e30\n    StatChangeDexterityBase -1e30\n}\n"}});
    const MagicModifier* absurd = modifier("Absurd");
    EXPECT_EQ(absurd->getStatChange(StatStrength, 0), 2147483647);
    // Spelled as a subtraction because 2147483648 does not fit an int literal, so its negative
    // would have a wider type.
    EXPECT_EQ(absurd->getStatChange(StatDexterity, 0), -2147483647 - 1);
}

TEST_F(MagicModifierTest, ModifierWithoutEntryReadsZero)
{
    MagicModifier loose;
    // A null entry is accepted and must leave tables that read 0 at any statistic asked for here,
    // even with a level of 10.
    loose.processDatabaseEntry(nullptr);
    EXPECT_EQ(loose.getStatChange(StatStrength, 10), 0);
    EXPECT_EQ(loose.getDynamicStatMult(0, 10), 0.0f);
}

// A misspelt statistic in a key is silently 0: every shipped modifier must
// change something.
TEST_F(MagicModifierTest, EveryShippedModifierChangesSomething)
{
    loadDatabase(VOIDWAKE_SOURCE_DATA);
    GameRules::create();
    ASSERT_FALSE(gGameRules->magicModifiers.empty());
    EXPECT_NE(gGameRules->findMagicModifier(entry("ModifierIntelligenceCursed1")), nullptr);
    for (const MagicModifier* modifier : gGameRules->magicModifiers) {
        bool changes = false;
        // A modifier passes if a single value in one of these eight tables differs from 0.
        for (const Array<float>* values :
             {&modifier->statChangeBase, &modifier->statChangePerLevel, &modifier->statMultBase,
              &modifier->statMultPerLevel, &modifier->dynamicStatChangeBase, &modifier->dynamicStatChangePerLevel,
              &modifier->dynamicStatMultBase, &modifier->dynamicStatMultPerLevel})
            for (float value : *values)
                changes = changes || value != 0.0f;
        // Item modifiers change the item itself: sockets, durability, damage,
        // the ego that grows with kills.
        const DatabaseEntry* own = modifier->getDatabaseEntry();
        // These keys have no place in the tables, so they are looked up in the entry itself. The
        // null test comes first because a modifier can exist without an entry.
        for (const char* key : {"AddsSocket", "Unbreakable", "DurabilityMultBase", "MinFireDamageBase", "Ego"})
            changes = changes || (own && own->hasKey(key));
        EXPECT_TRUE(changes) << modifier->getName();
    }
    // Covers the whole log, so a warning from loading the database or creating the rules fails the
    // test as well.
    for (const auto& line : log.lines())
        EXPECT_LT(line.first, LogWarningLevel) << line.second;
}

} // namespace
