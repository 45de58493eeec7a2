// The item slots in a single-player game over the in-process connection,
// with the shipped rules and the shipped menus: a shipped weapon dragged
// from the cargo onto its hull slot is fitted once the next snapshots
// arrive; talking to a vendor opens its counter, and the weapon dragged onto
// the counter's goods is sold for the price its tool-tip showed, to a town
// trader as to a trader of the player's own covenant.
#include <gtest/gtest.h>

#include <ostream>

#include "../support/SinglePlayerWorld.h"
#include "../support/SpawnWorld.h"
#include "app/client/InterfaceHooks.h"
#include "assets/Database.h"
#include "client/entities/EntityClient.h"
#include "client/items/InventoryClient.h"
#include "client/items/ItemClient.h"
#include "client/player/PlayerClient.h"
#include "core/Money.h"
#include "rules/GameEnums.h"
#include "rules/GameRules.h"
#include "rules/MonsterType.h"
#include "rules/Hull.h"
#include "rules/StatNames.h"
#include "server/creatures/Inventory.h"
#include "server/creatures/Player.h"
#include "server/creatures/Vendor.h"
#include "shared/entities/InteractionMode.h"
#include "server/game/Game.h"
#include "server/covenants/Covenant.h"
#include "server/game/SpawnSystem.h"
#include "shared/World.h"
#include "ui/Systems.h"
#include "ui/UIMenu.h"
#include "ui/UISystem.h"
#include "ui/widgets/UIItemSlot.h"

namespace itemslotgametest {

// Whom the weapon is sold to.
struct Trader {
    const char* what;
    // A trader of the player's covenant, which pays from its treasury;
    // otherwise a town trader of no covenant, which pays from its own purse.
    bool ownCovenant;
};

void PrintTo(const Trader& trader, std::ostream* out) { *out << trader.what; }

const Trader traders[] = {
    {"a town trader", false},
    {"a trader of the player's covenant", true},
};

class ItemSlotGameTest : public ::testing::TestWithParam<Trader>, protected SinglePlayerWorld {
  protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(startGame());
        startInterface();
        ui->loadMenus(false);
        useInterfaceHooks();
        menu = addMenu("Hold");
        menu->setVisible(true);
    }
    void TearDown() override { endInterface(); }
    UIMenu* addMenu(const String& name)
    {
        UIMenu* made = ui->createMenu("Menu");
        made->name = name;
        ui->registry.add(made);
        return made;
    }
    UIItemSlot& slot(int group, int index)
    {
        auto* made = new UIItemSlot;
        made->setInventory(group);
        made->secondIndex = index;
        made->settings.size = Vector2(24.0f, 24.0f);
        menu->addWidget(made);
        return *made;
    }
    static void press(UIItemSlot& at) { at.activate(0, true, 0, 0); }

    UIMenu* menu = nullptr;
};

TEST_P(ItemSlotGameTest, AWeaponDraggedOntoItsHullSlotIsFittedAndSoldForItsToolTipsPrice)
{
    const Trader& trader = GetParam();
    DatabaseEntry* entry = gDatabase->findEntry("WeaponBallistics2");
    ASSERT_NE(entry, nullptr);
    ItemBase* made = SpawnSystem::newItem(entry);
    ASSERT_NE(made, nullptr);
    const int cargo = 10;
    serverPlayer->getInventory()->setItem(InventoryGroupIndexMain, cargo, made);
    ASSERT_TRUE(runUntil([&] { return player()->getItem(InventoryGroupIndexMain, cargo) != nullptr; }));

    // A light slot of the ship's hull that is free.
    const Hull* hull = player()->hull;
    ASSERT_NE(hull, nullptr) << "the player's hull reached the client";
    int location = -1;
    for (int i = 0; i < EquipedLocationCount && location == -1; ++i)
        if (getEquipedLocationSlotType(i) == ItemSlotTypeLight && hull->hasEquipLocation(1, i) &&
            !player()->getItem(InventoryGroupIndexEquipment, i))
            location = i;
    ASSERT_NE(location, -1);

    UIItemSlot& from = slot(InventoryGroupIndexMain, cargo);
    UIItemSlot& fitted = slot(InventoryGroupIndexEquipment, location);
    press(from);
    ASSERT_EQ(ui->getHeldWidget(), &from);
    press(fitted);
    EXPECT_EQ(ui->getHeldWidget(), nullptr);
    ASSERT_TRUE(runUntil([&] { return fitted.getItem() != nullptr; })) << "fitted after the snapshots";
    EXPECT_EQ(fitted.getItem()->getDatabaseEntry(), entry);
    EXPECT_EQ(from.getItem(), nullptr);

    // A trader beside the ship.
    MonsterType* type = gGameRules->findMonsterType("MonsterTownVendorBasic");
    ASSERT_NE(type, nullptr);
    auto* vendor = dynamic_cast<Vendor*>(
        spawns.spawnMonster(serverPlayer->getPosition() + Vector2(2.0f, 0.0f), type, 1, 0, 0));
    ASSERT_NE(vendor, nullptr);
    vendor->npc = true;
    // With the money to pay for the weapon.
    if (trader.ownCovenant) {
        vendor->setCovenantIndex(serverPlayer->getCovenantIndex());
        ASSERT_NE(vendor->getCovenant(), nullptr);
        vendor->getCovenant()->setStat(CovenantStatMoney, 100000);
    } else {
        ASSERT_EQ(vendor->getCovenant(), nullptr);
        vendor->setStat(StatMoney, 100000);
    }
    ASSERT_FALSE(serverPlayer->isEnemy(vendor));
    const int vendorNumber = vendor->getEntityNumber();
    ASSERT_TRUE(runUntil([&] { return game->getEntity(vendorNumber) != nullptr; }));
    EntityClient* mirror = game->getEntity(vendorNumber);
    ASSERT_TRUE(mirror->isVendor);

    // As a click on it would: the counter opens, and the target and the trade
    // go to the server with the next input.
    UIMenu* counter = ui->findMenu("Buy-sell");
    ASSERT_NE(counter, nullptr);
    ASSERT_FALSE(counter->isVisible());
    player()->setTarget(mirror, false);
    player()->setInteraction(InteractionVendor, true);
    EXPECT_EQ(player()->getInteractionMode(), InteractionVendor);
    ASSERT_TRUE(counter->isVisible()) << "talking to the vendor opens its counter";
    ASSERT_TRUE(runUntil([&] { return serverPlayer->getCurrentTarget() == vendor; }));
    auto* goods = dynamic_cast<UIItemSlot*>(counter->findWidget("Goods0"));
    ASSERT_NE(goods, nullptr);

    String tip, comparison;
    ASSERT_TRUE(fitted.getHighlightInfo(0, 0, tip, comparison));
    const int price = fitted.getItem()->getSellPrice();
    ASSERT_GT(price, 0);
    EXPECT_NE(tip.find("$$SellValue$$: " + formatMoney(price, true)), String::npos) << tip;
    const int before = player()->getStat(StatMoney);
    press(fitted);
    press(*goods);
    EXPECT_TRUE(w.client->isCommandQueued(formatString("sellItem 1 %d 15 0", location)));
    ASSERT_TRUE(runUntil([&] { return fitted.getItem() == nullptr; })) << "sold";
    EXPECT_TRUE(runUntil([&] { return player()->getStat(StatMoney) == before + price; }))
        << player()->getStat(StatMoney) << " after " << before;

    // Leaving the trade closes the counter.
    player()->setInteraction(InteractionNone, false);
    EXPECT_FALSE(counter->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Traders, ItemSlotGameTest, ::testing::ValuesIn(traders),
                         [](const ::testing::TestParamInfo<Trader>& info) {
                             return info.param.ownCovenant ? "OwnCovenant" : "Town";
                         });

} // namespace itemslotgametest
