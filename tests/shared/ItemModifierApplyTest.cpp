// What modifiers do to an item's numbers: the quality rolls, per-modifier
// scaling, and the final step with its requirement scaling.
#include "ItemTestPack.h"

namespace {

// The integer rows show the spread. 10 runs from 8 at quality 0 to 12 at quality 1, a fifth either
// way, while small values still move by a whole point: -3 runs from -4 to -2. For 1 the step up to
// 2 lies between qualities 0.66 and 0.67, so a change in the rounding shows here first.
TEST(ItemQualityRollTest, QualityResolvesEverySpread)
{
    struct IntCase {
        int value;
        float quality;
        int expected;
    } ints[] = {
        {10, 0.0f, 8}, {10, 1.0f, 12}, {10, 0.5f, 10},  {1, 0.0f, 1},   {1, 0.66f, 1},  {1, 0.67f, 2},
        {1, 1.0f, 2},  {-1, 0.0f, -2}, {-1, 0.99f, -1}, {-3, 0.0f, -4}, {-3, 1.0f, -2}, {0, 0.7f, 0},
    };
    for (const IntCase& c : ints) {
        SCOPED_TRACE(testing::Message() << c.value << " at " << c.quality);
        EXPECT_EQ(ItemBase::rollModifierInteger(c.value, c.quality), c.expected);
    }
    // A roll of 0 would turn a penalty of one point into no effect, so the sweep tries 101
    // qualities from 0.00 to 1.00.
    for (int step = 0; step <= 100; ++step)
        EXPECT_NE(ItemBase::rollModifierInteger(-1, step / 100.0f), 0);

    struct FloatCase {
        float value;
        float quality;
        float expected;
    } floats[] = {
        {0.5f, 0.0f, 0.4f}, {0.5f, 1.0f, 0.6f}, {0.5f, 0.5f, 0.5f}, {-0.5f, 1.0f, -0.5f}, {0.0f, 1.0f, 0.0f}};
    // Only the positive value spreads: 0.5 runs from 0.4 to 0.6, but -0.5 at full quality stays
    // -0.5. The comparison allows for rounding because 0.4 and 0.6 have no exact float form.
    for (const FloatCase& c : floats) {
        SCOPED_TRACE(testing::Message() << c.value << " at " << c.quality);
        EXPECT_FLOAT_EQ(ItemBase::rollModifierFloat(c.value, c.quality), c.expected);
    }
}

// Loads the item, adds one modifier at the quality and applies the list.
ItemBase withModifier(const char* item, const char* modifier, float quality)
{
    ItemBase made = loadedItem(item);
    // The modifier is forced, so a type rule cannot keep it off the item. EXPECT is used because
    // gtest's ASSERT macros cannot stand in a function that returns a value.
    EXPECT_TRUE(made.addModifier(itemEntry(modifier), quality, true));
    made.applyModifiers();
    return made;
}

TEST_F(ItemTest, ModifiersTurnIntoTheItemsNumbers)
{
    EXPECT_EQ(withModifier("TestHeadPiece", "TestModPercent", 0.5f).statPercentChanges.get(StatStrength), 5);

    {
        // The armor of a modifier is scaled by the share of the piece it sits on, so 10 armor on a
        // head piece at 0.4 gives 4.
        ScopedValue<float> head(gGameRules->balanceArmorPiecePercent[ItemTypeHead], 0.4f);
        ScopedValue<float> chest(gGameRules->balanceArmorPiecePercent[ItemTypeChest], 1.0f);
        EXPECT_EQ(withModifier("TestHeadPiece", "TestModArmor", 0.5f).getStatChange(StatArmor), 4);
        // Types past the table keep the modifier's armor.
        EXPECT_EQ(withModifier("TestInstall", "TestModArmor", 0.5f).getStatChange(StatArmor), 10);
    }

    // The modifier's damage is per second and the item's is per hit, so the weapon's attack time
    // converts one into the other.
    const ItemBase fire = withModifier("TestFireWeapon", "TestModFire1", 0.5f);
    EXPECT_EQ(fire.minDamage[DamageTypeFire], 15) << "7.5 per second at 2 seconds a hit";
    EXPECT_EQ(fire.minDamage[DamageTypePhysical], 0) << "physical damage is the weapon's own";

    EXPECT_FLOAT_EQ(withModifier("TestHeadPiece", "TestModCovenant", 0.0f)
                        .getCovenantMultiplier(CovenantMultiplierTypeInfluence),
                    1.24f);
    // 1.0 is the neutral multiplier, read when no modifier on the item changes influence.
    EXPECT_FLOAT_EQ(withModifier("TestHeadPiece", "TestModPercent", 0.0f)
                        .getCovenantMultiplier(CovenantMultiplierTypeInfluence),
                    1.0f);
}

TEST_F(ItemTest, TheLaterOnHitSkillWins)
{
    ItemBase item = loadedItem("TestHeadPiece");
    // The list rule keeps a second on-hit skill out; a list rebuilt from a
    // record may still carry two, applied in order.
    item.modifiers.push_back({itemEntry("TestModHitA"), 1.0f});
    // Writing to the list directly goes past addModifier, which refuses a second on-hit skill even
    // when forced.
    item.modifiers.push_back({itemEntry("TestModHitB"), 1.0f});
    item.applyModifiers();
    EXPECT_EQ(item.onHitSkillName, "SkillB");
    // Name and chance are checked together because they have to describe the same skill.
    EXPECT_EQ(item.onHitChance, 0.0f);
}

TEST_F(ItemTest, TheFinalStepScalesRequirements)
{
    {
        // The rule's multiplier has to be in place before withModifier runs, since the
        // requirements are scaled while the list is applied. 10 becomes 15 and 11 becomes 16.5,
        // cut to 16.
        ScopedValue<float> cursedMult(gGameRules->cursedItemRequirementsMult, 1.5f);
        const ItemBase cursed = withModifier("TestRequirements", "TestModCursed", 0.5f);
        EXPECT_TRUE(cursed.cursed);
        EXPECT_EQ(cursed.levelRequirement, 16) << "floor(11 x 1.5)";
        EXPECT_EQ(cursed.attributeRequirements[0], 15);
    }

    // A modifier without RequirementsMult keeps the requirements.
    const ItemBase plain = withModifier("TestRequirements", "TestModSuffix", 0.5f);
    EXPECT_EQ(plain.levelRequirement, 11);
    EXPECT_EQ(plain.attributeRequirements[0], 10);

    // An empty list runs no final step.
    ItemBase empty = loadedItem("TestRequirements");
    empty.cursed = true;
    // The values are set by hand so that a final step run by mistake would show. Half of 11 could
    // not leave the level at 11.
    empty.requirementsMult = 0.5f;
    EXPECT_EQ(empty.applyModifiers(), 0);
    EXPECT_EQ(empty.levelRequirement, 11);
}

TEST_F(ItemTest, RebuildingFromTheSameListGivesTheSameNumbers)
{
    ItemBase made = loadedItem("TestSeeded", 4242);
    ASSERT_TRUE(made.addModifier(itemEntry("TestModArmor"), 0.3f, false));
    made.applyModifiers();
    ASSERT_TRUE(made.validate());

    ItemBase rebuilt;
    // The first two entries are the definition's own modifiers. They come back from the definition
    // and the seed, so only the later ones are handed over; passing the whole list would offer the
    // first two again. The base numbers are passed as well.
    ASSERT_TRUE(rebuilt.setFromRecord(made.getDatabaseId(), made.randomSeed,
                                      Array<ItemModifier>(made.modifiers.begin() + 2, made.modifiers.end()),
                                      made.baseArmor, made.baseDefense, made.minDamage[0], made.maxDamage[0],
                                      made.powerLoad));
    ASSERT_EQ(rebuilt.getNumModifiers(), made.getNumModifiers());
    // The whole stat table is compared, so a modifier that lands on a different stat after the
    // rebuild is caught too.
    for (int stat = 0; stat < StatNum; ++stat)
        ASSERT_EQ(rebuilt.getStatChange(stat), made.getStatChange(stat)) << stat;
    EXPECT_EQ(rebuilt.minDamage[DamageTypeFire], made.minDamage[DamageTypeFire]);
    EXPECT_EQ(rebuilt.rarity, made.rarity);
    EXPECT_EQ(rebuilt.getArmor(), made.getArmor());
}

} // namespace
