// The starter armour the town is outfitted with, made from the shipped pack:
// every name the game draws must be a list with a piece under it, or the
// town gets nothing.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

#include "assets/Database.h"
#include "rules/GameEnums.h"
#include "server/game/Game.h"
#include "server/game/SpawnSystem.h"
#include "shared/items/ItemBase.h"

#include "../support/SpawnWorld.h"

namespace {

struct Kind {
    int itemType;
    int requirement;
};

// What each list holds.
const std::map<String, Kind> starterKinds = {
    {"ChestCloth1", {ItemTypeChest, ItemRequirementArmorCloth}},
    {"GreavesCloth1", {ItemTypeLegs, ItemRequirementArmorCloth}},
    {"GlovesCloth1", {ItemTypeHands, ItemRequirementArmorCloth}},
    {"BootsCloth1", {ItemTypeFeet, ItemRequirementArmorCloth}},
    {"ChestLeather1", {ItemTypeChest, ItemRequirementArmorLeather}},
    {"GreavesLeather1", {ItemTypeLegs, ItemRequirementArmorLeather}},
    {"GlovesLeather1", {ItemTypeHands, ItemRequirementArmorLeather}},
    {"BootsLeather1", {ItemTypeFeet, ItemRequirementArmorLeather}},
};

class StarterArmorTest : public testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(spawnworld::make(world, shippedPack(), spawns)); }
    void TearDown() override { spawnworld::unmake(world); }

    SpawnSystem spawns;
    ServerTestWorld world;
};

} // namespace

// Each name drawn makes a piece of armour of its list, both at the first
// level and for a quest far above it.
TEST_F(StarterArmorTest, EveryDrawnNameMakesAPieceOfItsKind)
{
    std::set<String> drawn;
    for (int i = 0; i < 400 && drawn.size() < starterKinds.size(); ++i)
        drawn.insert(world.game().getPlayerEvents().getRandomStarterArmor());
    ASSERT_EQ(drawn.size(), starterKinds.size());

    for (const String& name : drawn) {
        SCOPED_TRACE(name.c_str());
        const auto kind = starterKinds.find(name);
        ASSERT_NE(kind, starterKinds.end()) << "an unknown name was drawn";
        DatabaseEntry* list = gDatabase->findEntry(name);
        ASSERT_NE(list, nullptr);
        for (int level : {1, 40}) {
            // The town's gear is rolled up to very rare: each of those
            // rarities must find the modifiers it asks for.
            for (int rarity = ItemRarityNormal; rarity <= ItemRarityVeryRare; ++rarity) {
                SCOPED_TRACE(testing::Message() << "level " << level << ", rarity " << rarity);
                std::unique_ptr<ItemBase> item(spawns.createItemFromSpawnList(level, list, rarity));
                ASSERT_NE(item, nullptr);
                EXPECT_TRUE(item->getDatabaseEntry()->isDerivedFrom(list));
                EXPECT_EQ(item->itemType, kind->second.itemType);
                EXPECT_EQ(item->requirement, kind->second.requirement);
                EXPECT_GT(item->getArmor(), 0);
                EXPECT_FALSE(item->getDisplayName(false, false).empty());
            }
        }
    }
}
