// Attribute names and the better-item test.
#include <gtest/gtest.h>

#include "../support/LogCapture.h"
#include "ItemTestPack.h"
#include "shared/items/ItemAttributes.h"

namespace {

// Attribute names are looked up in both directions, and isBetterThan is tried on pairs of items.
// The pairs are loaded from the same definition and then changed field by field, so only the
// values set here can decide a comparison. An unknown name yields ItemStatBagSlot, and the
// captured log line is what tells it from a real match.
TEST(ItemAttributeNameTest, NamesIgnoreCaseAndAnUnknownOneIsReported)
{
    LogCapture log;
    EXPECT_EQ(itemAttributeNameToNum("dps"), ItemStatDps);
    EXPECT_EQ(itemAttributeNameToNum("ARMORPLATINGREPAIRPERKILL"), ItemStatArmorPlatingRepairPerKill);
    EXPECT_TRUE(log.texts().empty());
    EXPECT_EQ(itemAttributeNameToNum("Dpsx"), ItemStatBagSlot);
    ASSERT_EQ(log.texts().size(), 1u);
    EXPECT_EQ(log.texts()[0], String("Unknown ItemAttribute name Dpsx\n"));
    EXPECT_EQ(itemAttributeNumToName(ItemStatCrewPay), String("CrewPay"));
}

TEST_F(ItemTest, TheBetterItemTest)
{
    ItemBase low = loadedItem("TestBare");
    ItemBase high = loadedItem("TestBare");
    low.powerLoad = 3;
    high.powerLoad = 8;
    EXPECT_TRUE(low.isBetterThan(nullptr, false));
    EXPECT_TRUE(low.isBetterThan(&high, false)) << "the lower power load";
    EXPECT_FALSE(high.isBetterThan(&low, false));
    // With both loads at 3 neither item is better, so a tie gives false in both directions.
    high.powerLoad = 3;
    EXPECT_FALSE(low.isBetterThan(&high, false)) << "equal values never decide";
    EXPECT_FALSE(high.isBetterThan(&low, false));
    high.level = low.level + 1;
    high.powerLoad = 8;
    EXPECT_TRUE(high.isBetterThan(&low, false)) << "level before power load";

    // By price, a cheaper item whose highlighted statistic is higher still
    // wins; without highlights, price alone decides.
    ItemBase cheap = loadedItem("TestBare");
    ItemBase dear = loadedItem("TestBare");
    cheap.cachedValue = 10;
    dear.cachedValue = 50;
    EXPECT_TRUE(dear.isBetterThan(&cheap, true));
    EXPECT_FALSE(cheap.isBetterThan(&dear, true));
    // The highlighted strength of 4 against none outweighs the price of 10 against 50.
    cheap.highlightStats.push_back(StatStrength);
    cheap.statChanges.set(StatStrength, 4);
    EXPECT_TRUE(cheap.isBetterThan(&dear, true));

    // A crew item sums its highlighted statistics and skips item attributes.
    ItemBase crewA = loadedItem("TestBare");
    ItemBase crewB = loadedItem("TestBare");
    crewA.crew = crewB.crew = true;
    // The sums run over both statistics: 5 + 0 for the first item beats 0 + 4 for the second.
    crewA.highlightStats = {StatStrength, StatLevel};
    crewA.statChanges.set(StatStrength, 5);
    crewB.statChanges.set(StatLevel, 4);
    EXPECT_TRUE(crewA.isBetterThan(&crewB, false));
    // Now the sums tie at 4, so the attribute's 9 would decide if it were counted; false shows it
    // is not.
    crewA.statChanges.set(StatStrength, 4);
    crewA.highlightItemAttributes.push_back(ItemStatLifeStealPerKill);
    crewA.rewards[ItemRewardLifeStealPerKill] = 9.0f;
    EXPECT_FALSE(crewA.isBetterThan(&crewB, false));
}

} // namespace
