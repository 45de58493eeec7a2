// An item's definition and instance: the load from its entry, the seed of
// its own draws, validate's spreads and the refusal of an item without
// definition; and the shipped item pack.
#include <algorithm>
#include <set>

#include "core/RandomGenerator.h"

#include "ItemTestPack.h"

namespace {

// Items are loaded from test definitions and their fields compared with values worked out by hand,
// for the load, the modifiers, validate and copying. The modifiers an item draws for itself depend
// on its definition and seed alone, which is what lets a record rebuild it. The last tests run the
// same load, applyModifiers and validate over the shipped pack and use the engine's error log as a
// second check.
TEST_F(ItemTest, TheSameDefinitionAndSeedGiveTheSameModifiers)
{
    const ItemBase first = loadedItem("TestSeeded", 12345);
    randomNext(0); // other draws in between change nothing
    const ItemBase second = loadedItem("TestSeeded", 12345);
    ASSERT_EQ(first.getNumModifiers(), 2);
    ASSERT_EQ(second.getNumModifiers(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(first.getModifier(i).entry, second.getModifier(i).entry);
        EXPECT_EQ(first.getModifier(i).quality, second.getModifier(i).quality);
    }
    EXPECT_NE(first.getModifier(0).quality, first.getModifier(1).quality);

    const ItemBase other = loadedItem("TestSeeded", 999);
    EXPECT_NE(other.getModifier(0).quality, first.getModifier(0).quality) << "another seed, other qualities";

    const ItemBase unseeded = loadedItem("TestSeeded", 0);
    EXPECT_NE(unseeded.randomSeed, 0u) << "seed 0 draws a seed first";
    // The drawn seed is kept in the item, so loading with it gives the same modifiers again.
    const ItemBase again = loadedItem("TestSeeded", unseeded.randomSeed);
    EXPECT_EQ(again.getModifier(1).quality, unseeded.getModifier(1).quality);
}

TEST_F(ItemTest, TheLoadReadsEveryValueAsTheDefinitionGivesIt)
{
    const ItemBase weapon = loadedItem("TestWeapon");
    EXPECT_EQ(weapon.minDamage[DamageTypePhysical], 15) << "floor((4 + 6 x 1) x 1.5)";
    // The maximum is below the minimum of 15, and the load keeps both as they come out without
    // putting them in order.
    EXPECT_EQ(weapon.maxDamage[DamageTypePhysical], 9);
    EXPECT_EQ(weapon.itemType, ItemTypeHandPrimary);
    EXPECT_EQ(weapon.requirement, ItemRequirementWeaponSword);
    EXPECT_TRUE(weapon.meetsMagicRequirement(MagicRequirementWeapon));

    // Absent keys overwrite what the clear set.
    const ItemBase bare = loadedItem("TestBare");
    EXPECT_FALSE(bare.modifiersAllowed);
    EXPECT_FALSE(bare.canSpawnOnVendor);
    EXPECT_EQ(bare.maxStack, 0);
    EXPECT_EQ(bare.speed, 0.0f);
    EXPECT_EQ(bare.minDamage[DamageTypePhysical], 0);

    EXPECT_EQ(loadedItem("TestLevelDiff").levelRequirement, 0) << "3 - 5 is not below 0";
    EXPECT_EQ(loadedItem("TestUniqueLegendary").rarity, ItemRarityLegendary);
    const ItemBase piece = loadedItem("TestSetPiece");
    EXPECT_EQ(piece.rarity, ItemRaritySet) << "a set entry wins over Unique";
    EXPECT_EQ(piece.partialBonusCount, 2);
    EXPECT_EQ(piece.setPieceCount, 2);
}

TEST_F(ItemTest, AutomaticArmorTakesThePieceShareOfTheBalance)
{
    // The rules are shared by the whole engine, so the values are set through scoped objects and
    // hold only for this test.
    ScopedValue<float> base(gGameRules->balanceBase[ItemRequirementArmorPlate], 5.0f);
    ScopedValue<float> perLevel(gGameRules->balancePerLevel[ItemRequirementArmorPlate], 1.0f);
    ScopedValue<float> chest(gGameRules->balanceArmorPiecePercent[ItemTypeChest], 0.5f);
    EXPECT_EQ(loadedItem("TestAutoChest").baseArmor, 8) << "ceil(0.5 x (5 + 10 x 1))";
    // Here the share is 1, so the result is the full balance: 5 + 10 x 1 = 15.
    EXPECT_EQ(loadedItem("TestAutoHeavy").baseArmor, 15) << "types past the rules' table take the whole";
    EXPECT_EQ(engine.log().count(LogErrorLevel), 0);
}

TEST_F(ItemTest, ValidateSpreadsBaseValuesWithinTheHalfSpread)
{
    struct Case {
        // A half spread of 0.1 on 10 gives 9 to 11. On 1, a half spread of 0.5 never gives less
        // than 1, a value of 0 stays 0, and a zero or negative spread leaves the value alone.
        float halfSpread;
        int value;
        int low;
        int high;
    } cases[] = {{0.1f, 10, 9, 11}, {0.5f, 1, 1, 2}, {0.1f, 0, 0, 0}, {0.0f, 7, 7, 7}, {-0.5f, 10, 10, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.halfSpread << " on " << c.value);
        std::set<int> seen;
        for (int draw = 0; draw < 200; ++draw) {
            // The item is loaded afresh for each draw, because validate overwrites baseArmor and a
            // second call would spread the spread value.
            ItemBase item = loadedItem("TestSpread");
            item.randomHalfSpread = c.halfSpread;
            item.baseArmor = c.value;
            ASSERT_TRUE(item.validate());
            seen.insert(item.baseArmor);
        }
        // The set is sorted, so its first and last elements are the extremes. Both must be met
        // exactly, which is why 200 draws are made.
        EXPECT_EQ(*seen.begin(), c.low);
        EXPECT_EQ(*seen.rbegin(), c.high);
    }
}

TEST_F(ItemTest, AnItemWithoutDefinitionFailsValidateAndTheProgramGoesOn)
{
    ItemBase item;
    item.baseArmor = 10;
    EXPECT_FALSE(item.validate());
    EXPECT_EQ(item.baseArmor, 10) << "nothing rolled";
    EXPECT_EQ(
        engine.log().countContaining("Bad item, erroring out now to prevent character corruption later!"), 1);

    // A record naming no definition is refused the same way.
    ItemBase rebuilt;
    EXPECT_FALSE(rebuilt.setFromRecord(-1, 77, {}, 1, 2, 3, 4, 5));
    // The log keeps counting over the whole test, so the second refusal brings the total to 2.
    EXPECT_EQ(engine.log().countContaining("Bad item"), 2);

    ItemBase good;
    ASSERT_TRUE(good.setFromRecord(itemEntry("TestWeapon")->getId(), 77, {}, 1, 2, 3, 4, 5));
    EXPECT_EQ(good.baseArmor, 1);
    EXPECT_EQ(good.minDamage[DamageTypePhysical], 3) << "the record's rolled values replace the load's";
    EXPECT_EQ(good.randomSeed, 77u);
}

TEST_F(ItemTest, ACopyOwnsItsOwnSetEffectsAndDefinition)
{
    // The original is on the heap so that it can be deleted before the copy is looked at. A copy
    // that merely pointed at its effect would then hold a dangling pointer.
    ItemBase* piece = new ItemBase(loadedItem("TestSetPiece"));
    const ItemBase copy(*piece);
    delete piece;
    EXPECT_EQ(copy.rarity, ItemRaritySet);
    EXPECT_EQ(copy.getDatabaseEntry(), itemEntry("TestSetPiece"));
    ASSERT_TRUE(copy.partialBonusEffect);
    // The effect is looked up by its address in the copy, so the copy has to know its own effect
    // object and not the original's.
    EXPECT_EQ(copy.getSetBonusPieces(copy.partialBonusEffect.get()), 2);
    EXPECT_EQ(copy.partialBonusEffect->getDatabaseEntry(), itemEntry("StatusEffectDeepWound"));
}

// The shipped pack: every item loads and validates with no error line, the
// named bases exist, and each rarity that takes random modifiers takes its
// own number of them.
class ShippedItemsTest : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(engine.start(TestSystem::Rules | TestSystem::Log, shippedPack())); }
    TestEngine engine;
};

TEST_F(ShippedItemsTest, EveryItemLoadsAndValidatesWithoutAnErrorLine)
{
    // Checked before the loop, so that errors from the start are not blamed on an item.
    EXPECT_EQ(engine.log().count(LogErrorLevel), 0) << "a fresh start";
    int items = 0;
    for (DatabaseEntry* definition = gDatabase->getFirstEntryOfType(DbTypeItem); definition;
         definition = gDatabase->getNextEntryOfType(definition)) {
        SCOPED_TRACE(definition->getName());
        ItemBase item;
        item.setDatabaseEntry(definition);
        item.applyModifiers();
        EXPECT_TRUE(item.validate());
        // An absent key reads as 0 or false instead of a default, so each definition has to carry
        // these four itself.
        EXPECT_TRUE(definition->hasKey("MaxStack") && definition->hasKey("Speed") &&
                    definition->hasKey("ModifiersAllowed") && definition->hasKey("CanSpawnOnVendor"));
        ++items;
    }
    // A lower bound keeps the test from passing on a pack whose walk finds few items or none.
    EXPECT_GE(items, 60);
    for (const char* name :
         {"BasePotionHealth", "BasePotionMana", "BaseFood", "BaseDrink", "BaseConsumableHealthBoost",
          "BaseConsumableThrustBoost", "BaseConsumableShieldBoost", "BaseConsumableEnergyBoost", "BaseBag",
          "BaseWeaponBeam", "ModifierIntelligenceCursed1", "ModifierChipSocket1"})
        EXPECT_NE(gDatabase->findEntry(name), nullptr) << name;
    EXPECT_EQ(engine.log().count(LogErrorLevel), 0);
}

TEST_F(ShippedItemsTest, EachRarityTakesItsOwnNumberOfRandomModifiers)
{
    std::set<int> counts;
    for (int rarity = 0; rarity < ItemRarityCount; ++rarity) {
        const int count = gGameRules->getItemRandomMagicModifiers(rarity);
        if (count > 0) {
            // insert reports false for a count already in the set. Counts have to differ because
            // the number of random modifiers decides the rarity, as the sword below shows;
            // rarities with a count of 0 are left out.
            EXPECT_TRUE(counts.insert(count).second) << "rarity " << rarity << " shares count " << count;
        }
    }

    ItemBase sword;
    sword.setDatabaseEntry(gDatabase->findEntry("WeaponSword1"));
    ASSERT_TRUE(sword.addModifier(gDatabase->findEntry("ModifierStrength1"), 0.5f, false));
    ASSERT_TRUE(sword.addModifier(gDatabase->findEntry("ModifierDamage1"), 0.5f, false));
    EXPECT_EQ(sword.rarity, ItemRarityUncommon) << "two random modifiers";
    ASSERT_TRUE(sword.addModifier(gDatabase->findEntry("ModifierVitality1"), 0.5f, false));
    ASSERT_TRUE(sword.addModifier(gDatabase->findEntry("ModifierDexterity1"), 0.5f, false));
    EXPECT_EQ(sword.rarity, ItemRarityVeryRare) << "four random modifiers, never Set";
    // Removing from the highest index down keeps the lower indices valid, and the modifier at
    // index 0 remains.
    sword.removeModifier(3);
    sword.removeModifier(2);
    sword.removeModifier(1);
    EXPECT_EQ(sword.rarity, ItemRarityCommon) << "one random modifier";
}

} // namespace
