/*
 * Tests the conversions between enum values and their text names, both in the tables that
 * fillGameEnumNames() fills and in free functions such as damageTypeNameToNum(). Counts, defaults
 * and many exact numbers are pinned, so inserting, removing or reordering a value shows up here.
 * An unknown name gives a fallback value and, except for colours, an error line, so the tests
 * check both the result and the captured log. Error lines pile up within a test, which is why the
 * log is cleared between groups of checks. The last tests cover character statistics and their
 * link to damage types.
 */
#include "rules/GameEnums.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/Color.h"
#include "rules/StatNames.h"

#include "../support/LogCapture.h"

namespace {

using Strings = std::vector<String>;

class GameEnumsTest : public ::testing::Test {
  protected:
    // Runs before each test, so in one process the tables are filled again and again. A fill that
    // appended to the old names would give quest type 84 a name, which RulesTablesEdgeCases
    // forbids.
    void SetUp() override { fillGameEnumNames(); }

    // Returns the error lines in the order they were logged since the last clear. Comparing with
    // an empty Strings checks that there were none and prints them if there were.
    std::vector<String> errors() const { return log.texts(LogErrorLevel); }

    LogCapture log;
};

// Every value's name leads back to the value: no table repeats a name, so
// nothing stored by name can come back as another value.
template <class T> void expectRoundTrip(const EnumNames<T>& table)
{
    // Values must run from 0 to count - 1 without gaps, since each index is cast to the enum. A
    // failed ASSERT leaves only this call, so the caller's other tables are still checked.
    for (int i = 0; i < table.getCount(); ++i) {
        String name = table.numToName(static_cast<T>(i));
        ASSERT_FALSE(name.empty()) << table.getTypeName().c_str() << " " << i;
        EXPECT_EQ(table.nameToNum(name), static_cast<T>(i)) << table.getTypeName().c_str() << " " << name;
    }
}

// ---- Tables filled by the game rules ----

TEST_F(GameEnumsTest, RulesTablesCarryTheirTypeNamesCountsAndDefaults)
{
    // Holds enum values as int, so that tables of different enum types can share one array.
    struct Case {
        String typeName;
        int count;
        int defaultValue;
        String first;
        String last;
    };
    // Takes the enum type from the table's default value and reads the names at 0 and count - 1,
    // so the table must hold at least one name.
    auto describe = [](const auto& table) {
        int count = table.getCount();
        using T = decltype(table.getDefaultValue());
        return Case{table.getTypeName(), count, static_cast<int>(table.getDefaultValue()),
                    table.numToName(static_cast<T>(0)), table.numToName(static_cast<T>(count - 1))};
    };
    struct Expected {
        Case actual;
        Case expected;
    } cases[] = {
        {describe(gItemTimerNames), {"ItemTimer", 8, 0, "None", "Beacon"}},
        {describe(gQuestTypeNames), {"QuestType", 84, 0, "None", "ActivateAllGates"}},
        {describe(gCovenantTreatyNames), {"CovenantTreaty", 13, 0, "Unknown", "BreakTradeRoute"}},
        {describe(gTradeRouteNames), {"TradeRoute", 6, 0, "None", "Huge"}},
        {describe(gCovenantResponseNames), {"CovenantResponse", 21, 0, "None", "GiftAccepted"}},
        {describe(gAttackSoundTypeNames), {"AttackSoundType", 14, 0, "DeadlyHit", "HitComponentBig"}},
        {describe(gCovenantMultiplierTypeNames), {"CovenantMultiplier", 32, 0, "None", "ColonyShipCost"}},
        {describe(gFontTypeNames), {"FontType", 11, 0, "None", "VeryLargeDefault4"}},
        {describe(gObjectTypeNames), {"ObjectType", 11, 0, "Normal", "SimpleAnimating"}},
        {describe(gNpcTypeNames), {"NpcType", 15, 0, "None", "Avatar"}},
        {describe(gSimpleDirectionNames), {"Direction", 8, 0, "North", "NorthWest"}},
        {describe(gSolidTypeNames), {"SolidType", 6, 0, "Normal", "Pet"}},
        {describe(gCovenantPowerNames), {"CovenantPower", 5, 0, "House", "Lifestone"}},
        {describe(gRumorPlanningNames), {"RumorPlanning", 3, 0, "Quick", "WellCrafted"}},
        {describe(gRumorFailureTypeNames), {"RumorFailureType", 5, 0, "Partial", "CompleteBackfire"}},
        {describe(gCompareFunctionNames), {"CompareFunction", 5, 5, ">", "<="}},
        {describe(gMoraleSourceTypeNames), {"MoraleSourceType", 3, 0, "None", "Hazard"}},
        {describe(gLightTypeNames), {"LightType", 6, 0, "Normal", "Planet"}},
        {describe(gGateTypeNames), {"GateType", 11, 0, "World", "JumpGate"}},
        {describe(gWorldShapeNames), {"WorldShape", 15, 0, "Disc", "Random"}},
        {describe(gLeadershipInvolvementNames), {"LeadershipInvolvement", 5, 0, "Minimal", "Random"}},
    };
    for (const Expected& c : cases) {
        SCOPED_TRACE(c.expected.typeName.c_str());
        EXPECT_EQ(c.actual.typeName, c.expected.typeName);
        EXPECT_EQ(c.actual.count, c.expected.count);
        // CompareFunction is the row to watch: its default is 5, equal to its count, so it lies
        // outside the valid values 0 to 4. The other tables default to 0.
        EXPECT_EQ(c.actual.defaultValue, c.expected.defaultValue);
        EXPECT_EQ(c.actual.first, c.expected.first);
        EXPECT_EQ(c.actual.last, c.expected.last);
    }

    // Each table has its own enum type, so the calls are written out one by one instead of looping
    // over the array above. A new table needs a line here as well as a row there.
    expectRoundTrip(gItemTimerNames);
    expectRoundTrip(gQuestTypeNames);
    expectRoundTrip(gCovenantTreatyNames);
    expectRoundTrip(gTradeRouteNames);
    expectRoundTrip(gCovenantResponseNames);
    expectRoundTrip(gAttackSoundTypeNames);
    expectRoundTrip(gCovenantMultiplierTypeNames);
    expectRoundTrip(gFontTypeNames);
    expectRoundTrip(gObjectTypeNames);
    expectRoundTrip(gNpcTypeNames);
    expectRoundTrip(gSimpleDirectionNames);
    expectRoundTrip(gSolidTypeNames);
    expectRoundTrip(gCovenantPowerNames);
    expectRoundTrip(gRumorPlanningNames);
    expectRoundTrip(gRumorFailureTypeNames);
    expectRoundTrip(gCompareFunctionNames);
    expectRoundTrip(gMoraleSourceTypeNames);
    expectRoundTrip(gLightTypeNames);
    expectRoundTrip(gGateTypeNames);
    expectRoundTrip(gWorldShapeNames);
    expectRoundTrip(gLeadershipInvolvementNames);
    EXPECT_EQ(errors(), Strings{});
}

TEST_F(GameEnumsTest, RulesTablesEdgeCases)
{
    // An unknown comparison names no comparison at all.
    EXPECT_EQ(gCompareFunctionNames.nameToNum("!="), CompareFunctionCount);
    // The logged line carries the table's type name, the name as it was given and a line break.
    EXPECT_EQ(errors(), Strings{"Unknown CompareFunction name !=\n"});
    EXPECT_EQ(gCompareFunctionNames.numToName(CompareFunctionCount), "");
    EXPECT_EQ(gCompareFunctionNames.nameToNum(">="), CompareGreaterEqual);

    // Stored treaty 0 is "Unknown", not "None".
    EXPECT_EQ(gCovenantTreatyNames.numToName(static_cast<CovenantTreaty>(0)), "Unknown");
    // None is 1 in this enum, so a treaty value that was merely zeroed reads as Unknown and does
    // not equal CovenantTreatyNone.
    EXPECT_EQ(gCovenantTreatyNames.nameToNum("None"), CovenantTreatyNone);
    EXPECT_EQ(CovenantTreatyNone, 1);

    // Clears the line left by the "!=" lookup, so that the next check sees only the error for Up.
    log.clear();
    EXPECT_EQ(gSimpleDirectionNames.nameToNum("northeast"), NorthEast);
    // An unknown direction comes back as North, a real direction. The value alone cannot show the
    // failure; only the log does.
    EXPECT_EQ(gSimpleDirectionNames.nameToNum("Up"), North);
    EXPECT_EQ(errors(), Strings{"Unknown Direction name Up\n"});

    // The table has 84 names, so 83 is the last valid value and 84 gives an empty name.
    EXPECT_EQ(gQuestTypeNames.numToName(static_cast<QuestType>(83)), "ActivateAllGates");
    EXPECT_EQ(gQuestTypeNames.numToName(static_cast<QuestType>(84)), "");

    // The numbered large fonts come after Item.
    EXPECT_EQ(gFontTypeNames.numToName(FontTypeItem), "Item");
    EXPECT_EQ(gFontTypeNames.nameToNum("VeryLargeDefault2"), 8);
    EXPECT_EQ(gFontTypeNames.nameToNum("VeryLargeDefault4"), 10);
    // The plain VeryLargeDefault sits at 4, apart from its numbered relatives at 8 to 10, so a
    // font's value cannot be worked out from the number in its name.
    EXPECT_EQ(gFontTypeNames.nameToNum("VeryLargeDefault"), 4);

    log.clear();
    EXPECT_EQ(gCovenantMultiplierTypeNames.nameToNum("Bribes"), CovenantMultiplierTypeNone);
    EXPECT_EQ(errors(), Strings{"Unknown CovenantMultiplier name Bribes\n"});
}

// ---- Static tables ----

TEST_F(GameEnumsTest, NameLookupsIgnoreCaseAndReportUnknownNames)
{
    for (const char* fire : {"Fire", "fire", "FIRE", "fIrE"})
        EXPECT_EQ(damageTypeNameToNum(fire), DamageTypeFire) << fire;
    EXPECT_EQ(errors(), Strings{});

    // The fallback is a usable damage type, so a misspelt name behaves as Physical apart from the
    // error line.
    EXPECT_EQ(damageTypeNameToNum("Plasma"), DamageTypePhysical);
    EXPECT_EQ(errors(), Strings{"Unknown DamageType name Plasma\n"});

    // Colours are looked up quietly.
    log.clear();
    // An unmatched colour gives 146 and no message at any level, which is why the check below
    // reads all the lines and not just the errors.
    EXPECT_EQ(colorTypeNameToNum("Plasma"), 146);
    EXPECT_EQ(colorTypeNameToNum("darkorange"), 39);
    EXPECT_TRUE(log.lines().empty());

    // Tables whose unmatched names give something other than their first value.
    struct Case {
        // The lookups run while the array is being initialised. Braced initialisers are evaluated
        // left to right, so the errors are logged in row order, and the list built below can be
        // compared with them directly.
        int actual;
        int expected;
        const char* error;
    } cases[] = {
        {skillTypeNameToNum("Nuke"), SkillTypeDirectDamage, "Unknown SkillType name Nuke\n"},
        {entityStateNameToNum("Asleep"), EntityStateParry, "Unknown EntityState name Asleep\n"},
        {itemTypeNameToNum("Hat"), ItemTypeOther, "Unknown ItemType name Hat\n"},
        {itemSlotTypeNameToNum("Hat"), ItemSlotTypeNone, "Unknown ItemSlotType name Hat\n"},
        {inventoryGroupIndexNameToNum("Bag9"), InventoryGroupIndexMain,
         "Unknown InventoryGroupIndex name Bag9\n"},
        {worldDifficultyLevelNameToNum("Ultimate5"), WorldDifficultyLevelNormal,
         "Unknown WorldDifficultyLevel name Ultimate5\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.actual, c.expected) << c.error;
    }
    Strings expectedErrors;
    for (const Case& c : cases)
        expectedErrors.push_back(c.error);
    EXPECT_EQ(errors(), expectedErrors);

    // Ultimate2 is a known level and is found in any case, whereas Ultimate5 above fell back to
    // Normal.
    EXPECT_EQ(worldDifficultyLevelNameToNum("ultimate2"), WorldDifficultyLevelUltimate2);
    EXPECT_EQ(inventoryGroupIndexNameToNum("Crafting"), 27);
}

// The numbering runs None 0, Heavy 1 to 9, Medium 10 to 19 and Light 20 to 29, then the extras 30
// to 33 and NoSlot 34. Heavy has nine places where the others have ten, so Medium10 is 10 + 9 =
// 19.
TEST_F(GameEnumsTest, EquipedLocationsHaveOneNameEachBySizeAndPlace)
{
    EXPECT_EQ(equipedLocationNameToNum("None"), 0);
    EXPECT_EQ(equipedLocationNameToNum("none"), 0);
    const struct {
        const char* name;
        int location;
    } names[] = {{"Heavy1", 1},   {"Heavy9", 9},        {"Medium1", 10},      {"Medium10", 19},
                 {"Light1", 20},  {"Light10", 29},      {"Heavy1Extra", 30},  {"Medium1Extra", 31},
                 {"Light1Extra", 32}, {"Light2Extra", 33}, {"NoSlot", 34}};
    for (const auto& n : names) {
        // Checks both directions, so each name and number in the list must lead to the other.
        EXPECT_EQ(equipedLocationNameToNum(n.name), n.location) << n.name;
        EXPECT_EQ(equipedLocationNumToName(n.location), n.name);
    }
    EXPECT_EQ(errors(), Strings{});
    // No location answers to an empty name any more.
    EXPECT_EQ(equipedLocationNameToNum(""), 34);
    // Unknown names give 34, which is NoSlot, not the 0 of None. Code that tests for a missing
    // location must not treat the two as the same.
    EXPECT_EQ(equipedLocationNameToNum("Turret"), 34);
    EXPECT_EQ(errors(), (Strings{"Unknown EquipedLocation name \n", "Unknown EquipedLocation name Turret\n"}));
    // Just past the end, far past it and below zero: the name is empty in each case.
    for (int value : {35, 40, -1, -1000})
        EXPECT_EQ(equipedLocationNumToName(value), "") << value;

    // Covers both ends of each range, then the extras one by one, since 30 to 33 do not continue
    // the Light range. Location 0 counts as Heavy although its name is None, while 34 and values
    // outside the table give no slot type.
    struct Case {
        int location;
        int slotType;
    } slots[] = {
        {0, ItemSlotTypeHeavy},  {9, ItemSlotTypeHeavy},  {10, ItemSlotTypeMedium}, {19, ItemSlotTypeMedium},
        {20, ItemSlotTypeLight}, {29, ItemSlotTypeLight}, {30, ItemSlotTypeHeavy},  {31, ItemSlotTypeMedium},
        {32, ItemSlotTypeLight}, {33, ItemSlotTypeLight}, {34, ItemSlotTypeNone},   {35, ItemSlotTypeNone},
        {-1, ItemSlotTypeNone},
    };
    for (const Case& c : slots)
        EXPECT_EQ(getEquipedLocationSlotType(c.location), c.slotType) << c.location;
    EXPECT_EQ(itemSlotTypeNumToName(getEquipedLocationSlotType(30)), "Heavy");
    EXPECT_EQ(itemSlotTypeNumToName(getEquipedLocationSlotType(33)), "Light");
}

// The second argument chooses between the plain name and the same name wrapped in $$ marks.
TEST_F(GameEnumsTest, ValueNamesAndLocalizedNames)
{
    EXPECT_EQ(itemRarityNumToName(ItemRarityVeryRare, true), "$$VeryRare$$");
    EXPECT_EQ(itemRarityNumToName(ItemRarityVeryRare, false), "VeryRare");
    // A value outside the table gives an empty string even when the marks are asked for, not a
    // pair of empty marks.
    EXPECT_EQ(itemRarityNumToName(ItemRarityCount, true), "");
    EXPECT_EQ(timedActionNumToName(TimedActionDefusingBomb, false), "DefusingBomb");
    EXPECT_EQ(dynamicCharacterStatNumToName(DynamicCharacterStatPopulationGrowth, true),
              "$$PopulationGrowth$$");
    EXPECT_EQ(characterFunStatNumToName(CharacterFunStatGamesWonQuests, false), "GamesWonQuests");
    EXPECT_EQ(entityStateNumToName(EntityStateHasEnemies, false), "HasEnemies");
    EXPECT_EQ(speakerTypeNumToName(SpeakerTypeStereo), "Stereo");
    EXPECT_EQ(hitAvoidanceTypeNumToName(HitAvoidanceTypeDodge), "Dodge");
    EXPECT_EQ(hitAvoidanceTypeNumToName(5), "");
    EXPECT_EQ(monsterRarityNumToName(MonsterRarityBoss), "Boss");
    EXPECT_EQ(actorBehaviorNumToName(ActorBehaviorTransfer), "Transfer");
    EXPECT_EQ(covenantDifficultyLevelNumToName(CovenantDifficultyLevelVeryHard), "VeryHard");
    EXPECT_EQ(damageTypeNumToName(-1), "");
    // Asking for the name of an invalid number, such as damage type -1, logs nothing, unlike
    // looking up an unknown name.
    EXPECT_EQ(errors(), Strings{});
}

// ---- Character statistics ----

TEST_F(GameEnumsTest, CharacterStatNames)
{
    // No two statistics may share a name, even in different case, because lookups ignore case and
    // one of them would come back as the other.
    for (int stat = 0; stat < CharacterStatCount; ++stat)
        EXPECT_EQ(characterStatNameToNum(characterStatNumToName(stat, false)), stat) << stat;
    EXPECT_EQ(errors(), Strings{});

    // Skills are numbered from Skill1 at 12, so Skill60 is 12 + 59 = 71. Adding a skill would
    // shift the statistics after it, and the numbers below would no longer hold.
    EXPECT_EQ(characterStatNameToNum("skill60"), 71);
    EXPECT_EQ(characterStatNameToNum("Skill1"), 12);
    EXPECT_EQ(characterStatNameToNum("mAxHeAlTh"), 84);
    EXPECT_EQ(characterStatNameToNum("ResistancePhysical"), 99);
    EXPECT_EQ(characterStatNameToNum("ItemDps"), 157);
    // Num is itself a name in the table, at 158, so looking it up succeeds without an error.
    EXPECT_EQ(characterStatNameToNum("Num"), StatNum);
    EXPECT_EQ(StatNum, 158);
    EXPECT_EQ(errors(), Strings{});

    EXPECT_EQ(characterStatNameToNum("Skill61"), StatNone);
    EXPECT_EQ(errors(), Strings{"Unknown CharacterStat name Skill61\n"});

    EXPECT_EQ(characterStatNumToName(84, true), "$$MaxHealth$$");
    // None is the last name, at 159, right after Num; 160 is already outside the table.
    EXPECT_EQ(characterStatNumToName(159, false), "None");
    EXPECT_EQ(characterStatNumToName(160, false), "");
    EXPECT_EQ(characterStatNumToName(-1, true), "");
}

// Each damage type pairs with the statistic named "Resistance" plus its own name, so Cold pairs
// with ResistanceCold. A new damage type needs a matching statistic, or this loop fails.
TEST_F(GameEnumsTest, ResistancesConvertToDamageTypesAndBack)
{
    for (int type = 0; type < DamageTypeCount; ++type) {
        int stat = damageTypeToStat(type);
        EXPECT_EQ(characterStatNumToName(stat, false), "Resistance" + damageTypeNumToName(type));
        EXPECT_EQ(statToDamageType(stat), type);
    }
    EXPECT_EQ(statToDamageType(StatResistanceCold), DamageTypeCold);
    EXPECT_EQ(damageTypeToStat(DamageTypeMagic), 104);
    EXPECT_EQ(errors(), Strings{});

    // StatMoney is 98, just below ResistancePhysical at 99, so it tests the lower edge of the
    // resistances. Values that cannot be converted fall back to Physical in both directions.
    EXPECT_EQ(statToDamageType(StatMoney), DamageTypePhysical);
    EXPECT_EQ(damageTypeToStat(6), StatResistancePhysical);
    EXPECT_EQ(damageTypeToStat(-1), StatResistancePhysical);
    // The messages quote the number that was passed in and, unlike those of the name lookups, end
    // without a line break.
    EXPECT_EQ(errors(),
              (Strings{"Can't convert Stat 98 to a DamageType", "Can't convert DamageType 6 to a stat",
                       "Can't convert DamageType -1 to a stat"}));
}

} // namespace
