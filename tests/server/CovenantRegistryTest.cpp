// The world's covenant list: the run of covenants the world founded is read
// against the list, and taking covenants out keeps the other indices.
#include <gtest/gtest.h>

#include "server/covenants/Covenant.h"
#include "server/covenants/CovenantRegistry.h"

TEST(CovenantRegistryTest, TheWorldsRunNeverReachesPastTheListAndLaterCovenantsAreOutsideIt)
{
    CovenantRegistry registry;
    auto* first = new Covenant;
    auto* second = new Covenant;
    registry.push_back(first);
    registry.push_back(second);
    registry.markWorldCovenants();
    auto* players = new Covenant;
    registry.push_back(players);
    EXPECT_EQ(registry.getWorldCovenantCount(), 2);
    EXPECT_EQ(registry.at(2), players);
    EXPECT_EQ(registry.at(3), nullptr);
    EXPECT_EQ(registry.at(-1), nullptr);

    // Only the newest entry goes from the list; another stays listed.
    EXPECT_FALSE(registry.destroyIfNewest(second));
    EXPECT_TRUE(registry.destroyIfNewest(players));
    EXPECT_TRUE(registry.destroyIfNewest(second));
    EXPECT_EQ(registry.size(), 1);
    EXPECT_EQ(registry.getWorldCovenantCount(), 1);

    // A released covenant leaves its index taken and is the caller's.
    registry.release(first);
    ASSERT_EQ(registry.size(), 1);
    EXPECT_EQ(registry[0], nullptr);
    delete first;

    registry.forgetWorldCovenants();
    EXPECT_EQ(registry.getWorldCovenantCount(), 0);
}
