// The spawn system's rolls: rarity steps with magic find, the level roll,
// random modifiers, enhancement tiers and the console commands.
#include <gtest/gtest.h>

#include "core/CommandSystem.h"
#include "rules/GameRules.h"
#include "server/game/SpawnSystem.h"

#include "../support/ScopedValue.h"
#include "SpawnTestPack.h"

using spawntests::entry;
using spawntests::SpawnTest;

TEST(SpawnRarityTest, MagicFindRaisesTheCommonStepAndCarriesTheRest)
{
    struct Case {
        int common, uncommon, rare;
        int magicFind;
        float expectCommon, expectUncommon, expectRare;
    };
    // In the second row 10 x 11 is 110. Common stops at 75 and the surplus factor 110 / 75 raises
    // Uncommon from 40 to about 58.7, which is below 75, so Rare stays at 20. In the third, Common
    // is already above 75 and stays at 90, and the whole factor of 1.5 lifts Uncommon to 60.
    // Negative magic find only lowers Common: 40 x 0.5 is 20.
    const Case cases[] = {
        {30, 40, 20, 0, 30.0f, 40.0f, 20.0f},
        {10, 40, 20, 1000, 75.0f, 40.0f * 110.0f / 75.0f, 20.0f},
        {90, 40, 20, 50, 90.0f, 60.0f, 20.0f},
        // Uncommon at 40 x 4 passes its cap of 75: the rest goes on to Rare.
        {50, 40, 20, 500, 75.0f, 75.0f, 20.0f * (40.0f * 4.0f / 75.0f)},
        {40, 40, 20, -50, 20.0f, 40.0f, 20.0f},
    };
    for (const Case& c : cases) {
        // A new system without loaded settings is enough, since the chances come only from the
        // fields set here.
        SpawnSystem spawns;
        spawns.itemRarityChance[ItemRarityCommon] = c.common;
        spawns.itemRarityChance[ItemRarityUncommon] = c.uncommon;
        spawns.itemRarityChance[ItemRarityRare] = c.rare;
        // Indexed by rarity, so it needs room for all of them although only three are compared.
        float chances[ItemRarityCount];
        spawns.getItemRarityChances(c.magicFind, chances);
        EXPECT_FLOAT_EQ(chances[ItemRarityCommon], c.expectCommon) << c.common << " mf " << c.magicFind;
        EXPECT_FLOAT_EQ(chances[ItemRarityUncommon], c.expectUncommon) << c.common << " mf " << c.magicFind;
        EXPECT_FLOAT_EQ(chances[ItemRarityRare], c.expectRare) << c.common << " mf " << c.magicFind;
    }
}

TEST(SpawnRarityTest, EachStepMustBeWonInTurn)
{
    SpawnSystem spawns;
    // A chance is stored under the rarity it leads to, so index 0 has no step to win and is left
    // out.
    for (int r = 1; r < ItemRarityCount; ++r)
        spawns.itemRarityChance[r] = 100;
    setRandomSeed(0, 5);
    EXPECT_EQ(spawns.rollItemRarity(0, ItemRarityNormal, ItemRarityLegendary), ItemRarityLegendary);
    // The climb begins at the given start and ends at the maximum, even though the next step would
    // be certain too.
    EXPECT_EQ(spawns.rollItemRarity(0, ItemRarityUncommon, ItemRarityRare), ItemRarityRare);
    // Start equal to the maximum draws nothing.
    const uint32_t before = gRandomGenerator->getSeed(0);
    EXPECT_EQ(spawns.rollItemRarity(0, ItemRaritySet, ItemRaritySet), ItemRaritySet);
    // A draw would move the seed on, so an unchanged seed proves that none was made.
    EXPECT_EQ(gRandomGenerator->getSeed(0), before);
    // A lost step stops the climb even when later steps are certain.
    spawns.itemRarityChance[ItemRarityUncommon] = 0;
    // Common is the highest rarity that can be reached, because the step from it to Uncommon now
    // has a chance of 0.
    for (int i = 0; i < 20; ++i)
        EXPECT_LE(spawns.rollItemRarity(0, ItemRarityNormal, ItemRarityLegendary), ItemRarityCommon);
}

TEST(SpawnLevelTest, LevelsStayInsideOneToOneHundred)
{
    SpawnSystem spawns;
    spawns.minLevelSpread = 5;
    spawns.maxNormalItemLevel = 100;
    // Multipliers of 1 leave the spread unscaled, so the bounds below can be worked out from the
    // arguments.
    for (float& mult : spawns.levelSpreadMult)
        mult = 1.0f;
    setRandomSeed(0, 11);
    for (int i = 0; i < 300; ++i) {
        // Both ends of the scale are tried. From level 1 a bonus of 8 reaches 9 at most, and a
        // lower roll stops at 1. From 100 the lowest result is 100 - 5 - 30 = 65, where 5 is
        // minLevelSpread, and a higher roll stops at 100.
        const int low = spawns.rollItemLevel(1, 10, 40, ItemRarityRare, 30.0f, 8, false);
        const int high = spawns.rollItemLevel(100, 10, 40, ItemRarityRare, 30.0f, 8, false);
        EXPECT_GE(low, 1);
        EXPECT_LE(low, 9);
        EXPECT_GE(high, 100 - 5 - 30);
        EXPECT_LE(high, 100);
    }
    // Always above, by a bonus of 0: the level after the base.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(spawns.rollItemLevel(30, 0, 0, ItemRarityRare, 100.0f, 0, false), 31);
    // Normal items add their own above chance and bonus.
    spawns.normalItemAboveLevelChance = 100.0f;
    spawns.normalItemAboveLevelBonus = 0;
    // The chance passed in the call is 0, so the step from 30 to 31 can only come from the two
    // fields for normal items.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(spawns.rollItemLevel(30, 0, 0, ItemRarityNormal, 0.0f, 0, false), 31);
}

TEST_F(SpawnTest, RandomModifiersMatchTheRarity)
{
    struct Case {
        const char* definition;
        int rarity;
        int expected;
    };
    // Normal rarity adds nothing, and a definition that allows no modifiers gets none even at Very
    // Rare.
    const Case cases[] = {
        {"WeaponSword30", ItemRarityNormal, 0},
        {"WeaponSword30", ItemRarityUncommon, gGameRules->itemRandomMagicModifiers[ItemRarityUncommon]},
        {"WeaponSword30", ItemRarityVeryRare, gGameRules->itemRandomMagicModifiers[ItemRarityVeryRare]},
        {"TestNoModifiers", ItemRarityVeryRare, 0},
    };
    for (const Case& c : cases) {
        std::unique_ptr<ItemBase> item(SpawnSystem::newItem(entry(c.definition)));
        ASSERT_NE(item, nullptr) << c.definition;
        // An item may start with modifiers from its definition, so only the difference counts as
        // added.
        const int before = item->getNumModifiers();
        // True is also the answer when there was nothing to add, as in the first and last cases.
        EXPECT_TRUE(spawns->addRandomModifiers(*item, c.rarity, 30)) << c.definition << " rarity " << c.rarity;
        EXPECT_EQ(item->getNumModifiers() - before, c.expected) << c.definition << " rarity " << c.rarity;
    }
}

TEST_F(SpawnTest, CommonEnhancementsAreMinorWithoutTierDraws)
{
    // For a rarer monster a chance of 0 would rule Minor out. Minor on every pick shows that a
    // Common monster does not consult it.
    ScopedValue<int> normal(spawns->monsterEnchantmentNormalChance, 0);
    for (int i = 0; i < 30; ++i) {
        DatabaseEntry* picked = spawns->pickEnhancement(MonsterRarityCommon, nullptr, 30, -1);
        ASSERT_NE(picked, nullptr);
        EXPECT_EQ(picked->getString("EnhancementType").compareNoCase("Minor"), 0) << picked->getName();
    }
    // Tiers for rarer monsters: below the normal chance Minor, then the
    // major chance splits normal from major.
    ScopedValue<int> major(spawns->monsterEnchantmentMajorChance, 0);
    // No roll is below 0, so with both chances at 0 the first test passes over Minor and the
    // second passes over normal. Major is all that remains.
    for (int i = 0; i < 30; ++i) {
        DatabaseEntry* picked = spawns->pickEnhancement(MonsterRarityRare, nullptr, 30, -1);
        ASSERT_NE(picked, nullptr);
        EXPECT_EQ(picked->getString("EnhancementType").compareNoCase("Major"), 0) << picked->getName();
    }
}

TEST_F(SpawnTest, TheConsoleCommandsPrintOneLinePerPick)
{
    struct Case {
        const char* line;
        const char* found;
        const char* missing;
        int lines;
    };
    // The first argument is the level and the second the number of picks, which is 1 when left
    // out.
    const Case cases[] = {
        {"randomModifier 30", "\tMagicModifier\t", "Couldn't find a modifier!", 1},
        {"randomModifier 30 4", "\tMagicModifier\t", "Couldn't find a modifier!", 4},
        {"randomEnchantment 40 3", "\tEnhancement\t", "Couldn't find an enchantment!", 3},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so that lines from the previous command are not counted again.
        world.log().clear();
        EXPECT_TRUE(gCommandSystem->execute(c.line, false)) << c.line;
        // A pick may find nothing and still has to print its line, so both texts are added up.
        EXPECT_EQ(world.log().countContaining(c.found) + world.log().countContaining(c.missing), c.lines)
            << c.line;
    }
    // Level 30 has modifiers in the shipped pack.
    world.log().clear();
    gCommandSystem->execute("randomModifier 30", false);
    // Stricter than the loop above, which would also pass if every pick came back empty.
    EXPECT_EQ(world.log().countContaining("\tMagicModifier\t"), 1);
}
