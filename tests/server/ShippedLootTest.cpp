// The shipped pack's loot: every rarity a roll can ask for makes an item
// at every level band, and what drops is worth something without a few
// modifiers making it worth more than a hundred plain ones. Both are
// samples of thousands of rolls from a fixed seed.
#include <gtest/gtest.h>

#include <memory>

#include "assets/Database.h"
#include "core/RandomGenerator.h"
#include "server/game/SpawnSystem.h"
#include "shared/items/ItemBase.h"

#include "../support/ServerTestWorld.h"
#include "../support/SpawnWorld.h"

class ShippedLootTest : public testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(spawnworld::make(world, shippedPack(), spawns));
        setRandomSeed(0, 4242);
    }
    void TearDown() override { spawnworld::unmake(world); }

    ServerTestWorld world;
    SpawnSystem spawns;
};

namespace {

String describe(const ItemBase& item)
{
    String text = item.getDatabaseEntry()->getName() + " level " + std::to_string(item.level) + " [";
    for (int m = 0; m < item.getNumModifiers(); ++m)
        text += (m ? " " : "") + (item.getModifier(m).entry ? item.getModifier(m).entry->getName() : String("?"));
    return text + "]";
}

} // namespace

TEST_F(ShippedLootTest, EveryRarityMakesAnItemOfThatRarityAtEveryLevelBand)
{
    // 10,000 rolls of each rarity, a quarter at each level.
    const int rollsPerLevel = 2500;
    for (int rarity = ItemRarityNormal; rarity < ItemRarityCount; ++rarity)
        for (int level : {5, 20, 50, 90}) {
            int made = 0;
            int otherRarity = 0;
            for (int i = 0; i < rollsPerLevel; ++i) {
                RandomItemRequest request;
                request.level = level;
                request.startRarity = request.maxRarity = rarity;
                request.allowTechnology = false;
                std::unique_ptr<ItemBase> item(spawns.createRandomItem(request));
                if (!item)
                    continue;
                ++made;
                otherRarity += item->rarity != rarity ? 1 : 0;
            }
            EXPECT_GE(made, rollsPerLevel * 97 / 100) << "rarity " << rarity << " at level " << level;
            EXPECT_EQ(otherRarity, 0) << "rarity " << rarity << " at level " << level;
        }
}

TEST_F(ShippedLootTest, DropsAreWorthSomethingAndAtMostAHundredPlainOnes)
{
    // Technology is left out: a technology item's worth is what a covenant
    // pays for its research, not money.
    for (int level : {10, 30, 60}) {
        int checked = 0;
        for (int i = 0; i < 10000; ++i) {
            RandomItemRequest request;
            request.level = level;
            request.magicFind = (i % 5) * 100;
            request.allowTechnology = false;
            std::unique_ptr<ItemBase> item(spawns.createRandomItem(request));
            if (!item)
                continue;
            ++checked;
            std::unique_ptr<ItemBase> plain(SpawnSystem::newItem(item->getDatabaseEntry()));
            ASSERT_NE(plain, nullptr);
            plain->applyModifiers();
            const int value = item->getValue(false);
            const int plainValue = plain->getValue(false);
            ASSERT_GT(value, 0) << describe(*item) << " at " << level;
            ASSERT_LE(static_cast<double>(value), 100.0 * plainValue)
                << describe(*item) << " at " << level << " plain " << plainValue;
        }
        EXPECT_GT(checked, 9000) << level;
    }
}
