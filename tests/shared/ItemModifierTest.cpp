// The modifier list: which modifiers an item takes, the prefix and suffix
// words, the rarity from the count, the level requirement of special items
// and the required-modifier chain.
#include "ItemTestPack.h"

namespace {

TEST_F(ItemTest, AModifierIsRefusedByTheRuleItBreaks)
{
    struct Case {
        const char* name;
        const char* item;
        const char* first; // already on the item, forced
        const char* second;
        // Force overrides the same-type rule and the item-type rule. It does not override the bar
        // on a second on-hit skill or on a socket in a chip, so those two hold for callers that
        // force as well.
        bool force;
        bool added;
    } cases[] = {
        {"same type", "TestHeadPiece", "TestModStrength1", "TestModStrength2", false, false},
        {"same type, forced", "TestHeadPiece", "TestModStrength1", "TestModStrength2", true, true},
        {"two durability modifiers of different types", "TestHeadPiece", "TestModUnbreakable",
         "TestModDurable", false, false},
        {"a second on-hit skill, even forced", "TestHeadPiece", "TestModHitA", "TestModHitB", true, false},
        {"another item type", "TestFireWeapon", nullptr, "TestModHeadOnly", false, false},
        {"another item type, forced", "TestFireWeapon", nullptr, "TestModHeadOnly", true, true},
        {"its item type", "TestHeadPiece", nullptr, "TestModHeadOnly", false, true},
        {"modifiers not allowed", "TestBare", nullptr, "TestModSuffix", false, false},
        {"a socket on a chip, even forced", "TestChipItem", nullptr, "TestModSocket", true, false},
        {"a magic requirement the item lacks", "TestHeadPiece", nullptr, "TestModWeaponOnly", false, false},
        {"a magic requirement the item has", "TestWeapon", nullptr, "TestModWeaponOnly", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ItemBase item = loadedItem(c.item);
        if (c.first) {
            // The first modifier is forced so that only the second one is under test. If it were
            // refused, the row would pass or fail for the wrong reason.
            ASSERT_TRUE(item.addModifier(itemEntry(c.first), 0.5f, true));
        }
        // The count is compared with the one before the call because a refusal must leave the list
        // untouched, not only return false.
        const int before = item.getNumModifiers();
        EXPECT_EQ(item.addModifier(itemEntry(c.second), 0.5f, c.force), c.added);
        EXPECT_EQ(item.getNumModifiers(), before + (c.added ? 1 : 0));
    }
}

TEST_F(ItemTest, AThirdModifierClearsBothWordsForGood)
{
    ItemBase item = loadedItem("TestHeadPiece");
    ASSERT_TRUE(item.addModifier(itemEntry("TestModStrength1"), 0.5f, false));
    ASSERT_TRUE(item.addModifier(itemEntry("TestModSuffix"), 0.5f, false));
    EXPECT_EQ(item.prefixName, "StrongWord");
    EXPECT_EQ(item.suffixName, "SuffixWord");
    // The first modifier supplies the prefix word and the second the suffix word. The third
    // empties both names, although it replaces neither modifier.
    ASSERT_TRUE(item.addModifier(itemEntry("TestModThird"), 0.5f, false));
    EXPECT_EQ(item.prefixName, "");
    EXPECT_EQ(item.suffixName, "");
    item.removeModifier(2);
    // The counts and the words are separate state. After the removal the counts again say two
    // affixes while both names stay empty, so a count above zero does not prove that there is a
    // word to show.
    EXPECT_EQ(item.prefixCount + item.suffixCount, 2);
    EXPECT_EQ(item.prefixName, "") << "removing one does not bring them back";
}

TEST_F(ItemTest, QualityBelowZeroDrawsOneAndZeroStays)
{
    ItemBase item = loadedItem("TestHeadPiece");
    ASSERT_TRUE(item.addModifier(itemEntry("TestModStrength1"), 0.0f, false));
    // A negative quality asks addModifier to draw one. Zero is a real quality, the lowest roll,
    // and must not be taken for "not given".
    ASSERT_TRUE(item.addModifier(itemEntry("TestModSuffix"), -1.0f, false));
    EXPECT_EQ(item.getModifier(0).quality, 0.0f);
    // The drawn value is random, so only its range can be tested.
    EXPECT_GE(item.getModifier(1).quality, 0.0f);
    EXPECT_LE(item.getModifier(1).quality, 1.0f);
}

TEST_F(ItemTest, RarityFollowsTheCountOfRandomModifiers)
{
    // Test counts: Uncommon 1, Rare 3, VeryRare 4, Set 5; nothing takes 2.
    ScopedValue<int> common(gGameRules->itemRandomMagicModifiers[ItemRarityCommon], 0);
    ScopedValue<int> uncommon(gGameRules->itemRandomMagicModifiers[ItemRarityUncommon], 1);
    ScopedValue<int> rare(gGameRules->itemRandomMagicModifiers[ItemRarityRare], 3);
    ScopedValue<int> veryRare(gGameRules->itemRandomMagicModifiers[ItemRarityVeryRare], 4);
    ScopedValue<int> set(gGameRules->itemRandomMagicModifiers[ItemRaritySet], 5);
    ItemBase item = loadedItem("TestHeadPiece");
    // With three modifiers the count matches Rare exactly. Rarity is looked up again on each add
    // and remove, so it passes through the counts 1, 2 and 3 on the way up.
    for (const char* modifier : {"TestModStrength1", "TestModSuffix", "TestModThird"})
        ASSERT_TRUE(item.addModifier(itemEntry(modifier), 0.5f, false));
    EXPECT_EQ(item.rarity, ItemRarityRare);
    // Removal goes from the end so that the indexes of the remaining modifiers stay the same. The
    // count then falls from 3 to 2, which matches no rarity and keeps the last one, then to 1,
    // which is Uncommon, and then to 0.
    item.removeModifier(2);
    EXPECT_EQ(item.rarity, ItemRarityRare) << "no rarity takes two";
    item.removeModifier(1);
    EXPECT_EQ(item.rarity, ItemRarityUncommon);
    item.removeModifier(0);
    // Common is set to 0 modifiers above, yet a count of 0 does not select it. The item keeps the
    // rarity it had.
    EXPECT_EQ(item.rarity, ItemRarityUncommon) << "extra 0 leaves it";

    // The definition's own modifiers do not count.
    const ItemBase seeded = loadedItem("TestSeeded");
    // TestSeeded brings two modifiers of its own. They are left out of the count, so the item
    // stays Normal.
    EXPECT_EQ(seeded.rarity, ItemRarityNormal);
}

TEST_F(ItemTest, MinLevelRaisesTheRequirementOfSpecialItemsOnly)
{
    ItemBase unique = loadedItem("TestUniqueLevel");
    // The requirement rises inside addModifier; applyModifiers is not called here.
    ASSERT_TRUE(unique.addModifier(itemEntry("TestModMinLevel"), 0.5f, false));
    EXPECT_EQ(unique.levelRequirement, 30);

    // With one modifier for Rare and none for the two rarities below it, a single add makes the
    // item Rare. The modifier is the same as above, but the requirement stays at 5.
    ScopedValue<int> common(gGameRules->itemRandomMagicModifiers[ItemRarityCommon], 0);
    ScopedValue<int> uncommon(gGameRules->itemRandomMagicModifiers[ItemRarityUncommon], 0);
    ScopedValue<int> rare(gGameRules->itemRandomMagicModifiers[ItemRarityRare], 1);
    ItemBase rareItem = loadedItem("TestRareLevel");
    ASSERT_TRUE(rareItem.addModifier(itemEntry("TestModMinLevel"), 0.5f, false));
    EXPECT_EQ(rareItem.rarity, ItemRarityRare);
    EXPECT_EQ(rareItem.levelRequirement, 5);
}

TEST_F(ItemTest, TheRequiredModifierChainEndsAtTheLastVariantWithinTheLevel)
{
    // One item serves all the rows, since the lookup works on a const item and depends on the
    // level passed in. Level 5 already finds TestChain5 and level 4 finds nothing, so the limit is
    // inclusive. Level 10 gets as far as TestChain9, and level 50 ends at TestChain12.
    const ItemBase item = loadedItem("TestChained");
    struct Case {
        int level;
        const char* expected;
    } cases[] = {{10, "TestChain9"}, {4, nullptr}, {5, "TestChain5"}, {50, "TestChain12"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        DatabaseEntry* found = item.getRequiredModifierForLevel(c.level);
        // The entries are compared by address: the lookup has to return the database's own entry,
        // not an equal one.
        EXPECT_EQ(found, c.expected ? itemEntry(c.expected) : nullptr);
    }
    // An item that requires no modifier gives null, the same answer as a level too low for the
    // chain, so callers cannot tell the two apart.
    EXPECT_EQ(loadedItem("TestBare").getRequiredModifierForLevel(10), nullptr);
}

} // namespace
