// The vendor gambles answer whether a roll was made: refusals change and
// charge nothing.
#include <gtest/gtest.h>

#include <memory>

#include "rules/GameRules.h"
#include "server/items/Item.h"
#include "server/spawn/ItemGambles.h"

#include "../support/ScopedValue.h"
#include "SpawnTestPack.h"

using spawntests::entry;
using spawntests::SpawnTest;

namespace {

// The cast is unchecked, so the name must belong to a definition that builds an Item. A null from
// newItem comes through as an empty pointer, which is why the tests assert on the result before
// using it.
std::unique_ptr<Item> made(const char* name)
{
    return std::unique_ptr<Item>(static_cast<Item*>(SpawnSystem::newItem(entry(name))));
}

using spawntests::anyLineHas;

} // namespace

TEST_F(SpawnTest, RefusedGamblesReportNoRoll)
{
    TestPlayer* player = world.addPlayer(Position(1, Vector2(100.0f, 100.0f)));
    ASSERT_NE(player, nullptr);

    std::unique_ptr<Item> sword = made("WeaponSword30");
    ASSERT_NE(sword, nullptr);
    // With no player, each gamble has to answer false before it uses the pointer for a charge or a
    // message.
    EXPECT_FALSE(gambleReducePowerLoad(*sword, nullptr));
    EXPECT_FALSE(gambleEnhance(*sword, nullptr));
    EXPECT_FALSE(gambleIncreaseDurability(*sword, nullptr));

    // No power load to lower.
    ASSERT_LE(sword->getStatChange(StatPowerLoad), 0);
    // The player is valid this time, so the refusal can only come from the sword, and the reason
    // must reach the player as a line.
    EXPECT_FALSE(gambleReducePowerLoad(*sword, player));
    EXPECT_TRUE(anyLineHas(world.connection.linesOf(player), "CantReducePowerLoadMore"));

    // Legendary items and those without modifiers take no socket.
    std::unique_ptr<Item> plain = made("TestFixedPlain");
    ASSERT_NE(plain, nullptr);
    // Counted beforehand, because the definition decides how many modifiers the item starts with.
    const int modifiers = plain->getNumModifiers();
    EXPECT_FALSE(gambleEnhance(*plain, player));
    EXPECT_EQ(plain->getNumModifiers(), modifiers);
    EXPECT_TRUE(anyLineHas(world.connection.linesOf(player), "CantEnhanceItemMore"));

    // Crew are not repaired this way.
    std::unique_ptr<Item> crew = made("Crew15");
    ASSERT_NE(crew, nullptr);
    if (crew->getMaxDurability() > 0) {
        // The crew message is only demanded of crew that have durability at all.
        EXPECT_FALSE(gambleIncreaseDurability(*crew, player));
        EXPECT_TRUE(anyLineHas(world.connection.linesOf(player), "CantIncreaseDurabilityCrew"));
    }
}

TEST_F(SpawnTest, AGambleThatNeitherWinsNorDamagesStillCountsAsRolled)
{
    TestPlayer* player = world.addPlayer(Position(1, Vector2(100.0f, 100.0f)));
    ASSERT_NE(player, nullptr);
    // With the chance to win and the chance to damage both at 0, a roll can be made but cannot
    // change the item.
    ScopedValue<float> enhance(gGameRules->enhanceItemChanceMult, 0.0f);
    ScopedValue<float> enhanceDamage(gGameRules->enhanceItemDamageChance, 0.0f);
    ScopedValue<float> durabilityMax(gGameRules->increaseDurabilityMaxMult, 10.0f);
    ScopedValue<float> durabilityChance(gGameRules->increaseDurabilityChanceMult, 0.0f);
    ScopedValue<float> durabilityDamage(gGameRules->increaseDurabilityDamageChance, 0.0f);
    std::unique_ptr<Item> sword = made("WeaponSword30");
    ASSERT_NE(sword, nullptr);
    const int modifiers = sword->getNumModifiers();
    const int maxDurability = sword->getMaxDurability();
    ASSERT_GT(maxDurability, 0);
    // True means only that the roll took place. The comparisons below show that neither the
    // modifiers nor the maximum durability moved.
    EXPECT_TRUE(gambleEnhance(*sword, player));
    EXPECT_TRUE(gambleIncreaseDurability(*sword, player));
    EXPECT_EQ(sword->getNumModifiers(), modifiers);
    EXPECT_EQ(sword->getMaxDurability(), maxDurability);
}
