// A ground item's label in a single-player game over the in-process
// connection: a left click on it picks the item up as a click on the item
// would, a right click is left to others.
#include <gtest/gtest.h>

#include "../support/SinglePlayerWorld.h"
#include "../support/SpawnWorld.h"
#include "assets/Database.h"
#include "assets/Systems.h"
#include "client/entities/EntityClient.h"
#include "client/items/InventoryClient.h"
#include "client/player/PlayerClient.h"
#include "server/creatures/Player.h"
#include "server/entities/ItemGround.h"
#include "server/game/SpawnSystem.h"
#include "shared/Level.h"
#include "shared/World.h"
#include "ui/widgets/UIHelp.h"

namespace helplabelgametest {

// The show-items key is held.
class HeldPanel : public UIHelp {
  protected:
    bool isShowItemsKeyDown(bool) override { return true; }
    bool isToggleMode() override { return false; }
};

class HelpLabelGameTest : public ::testing::Test, protected SinglePlayerWorld {
  protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(startGame()); }
};

TEST_F(HelpLabelGameTest, AClickOnAGroundItemsLabelPicksTheItemUp)
{
    DatabaseEntry* sword = gDatabase->findEntry("WeaponSword1");
    ASSERT_NE(sword, nullptr);
    ItemBase* item = SpawnSystem::newItem(sword);
    ASSERT_NE(item, nullptr);
    // Within reach of the ship, so the click picks it up where it stands.
    spawnworld::prepareLevel(*gWorld->getLevel(serverPlayer->getPosition().level));
    ItemGround* dropped =
        ItemGround::dropItem(serverPlayer->getPosition() + Vector2(1.0f, 0.0f), item, true, true, false, false);
    ASSERT_NE(dropped, nullptr);
    const int number = dropped->getEntityNumber();
    for (int i = 0; i < framesPerSecond; ++i)
        frame();
    EntityClient* mirror = game->getEntity(number);
    ASSERT_NE(mirror, nullptr);
    ASSERT_TRUE(mirror->showsItemLabel());

    HeldPanel panel;
    ASSERT_TRUE(panel.showingItemLabels());
    EXPECT_EQ(panel.getLabelledEntityAt(-100, -100), nullptr);
    ASSERT_FALSE(panel.labelTopLeft.empty()) << "the labels were laid out";
    // The mirror's label: the one whose frame its own look-up finds.
    Vector2 centre;
    bool found = false;
    for (size_t i = 0; i < panel.labelTopLeft.size() && !found; ++i) {
        centre = (panel.labelTopLeft[i] + panel.labelBottomRight[i]) * 0.5f;
        found = panel.getLabelledEntityAt(static_cast<int>(centre.x), static_cast<int>(centre.y)) == mirror;
    }
    ASSERT_TRUE(found);
    const int x = static_cast<int>(centre.x);
    const int y = static_cast<int>(centre.y);

    InventoryClient* inventory = player()->getClientInventory();
    ASSERT_NE(inventory, nullptr);
    int group = -1, slot = -1;
    inventory->findItemByDefinition(sword, group, slot);
    ASSERT_EQ(slot, -1) << "the player starts without the sword";

    EXPECT_FALSE(panel.mouseButton(1, true, x, y)) << "a right click is not the label's";
    EXPECT_FALSE(panel.mouseButton(0, false, x, y)) << "nor a release";
    ASSERT_TRUE(panel.mouseButton(0, true, x, y));
    for (int i = 0; i < 10 * framesPerSecond && slot == -1; ++i) {
        frame();
        inventory->findItemByDefinition(sword, group, slot);
    }
    EXPECT_NE(slot, -1) << "the inventory mirror holds the sword";
    EXPECT_EQ(game->getEntity(number), nullptr) << "no longer on the ground";
}

} // namespace helplabelgametest
