// The item slot drawn on a real window (Xvfb) with the shipped pack: the
// stack count appears only for kinds that stack, and a gambler's item that
// allows no modifiers is drawn as the empty slot.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "../support/DisplayTestSystems.h"
#include "../support/ScopedValue.h"
#include "app/Hooks.h"
#include "assets/Database.h"
#include "client/Client.h"
#include "client/entities/EntityClient.h"
#include "client/game/GameClient.h"
#include "client/game/GameClientLink.h"
#include "client/items/InventoryClient.h"
#include "client/items/ItemClient.h"
#include "client/player/PlayerClient.h"
#include "core/Color.h"
#include "render/GraphicsRenderer.h"
#include "render/InterfaceSpace.h"
#include "rules/GameEnums.h"
#include "ui/Systems.h"
#include "ui/UIMenu.h"
#include "ui/UISystem.h"
#include "ui/widgets/UIItemSlot.h"

namespace itemslotdisplaytest {

// Each test gets one loot slot at (100, 100), 32 pixels square, in a menu drawn at 640 by 480,
// where one interface unit is one pixel.
class ItemSlotDisplayTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        if (!displaytest::hasDisplay())
            GTEST_SKIP() << "no display";
        // The window size is requested before the engine starts, since the start opens the window.
        displaytest::request() = {640, 480};
        ASSERT_TRUE(engine.start(TestSystem::Display | TestSystem::Resources | TestSystem::Rules |
                                     TestSystem::Log | TestSystem::Commands | TestSystem::UserVars,
                                 shippedPack()));
        createPalette();
        renderer = graphicsRenderer();
        ASSERT_TRUE(renderer && renderer->getGLApi().live);
        renderer->init(0);
        gGraphicsSystem->lockContext(true);
        game = std::make_unique<GameClient>();
        // These hooks have to be removed again in TearDown, while the game object still exists.
        installGameClientHooks(*game);
        link = std::make_unique<GameClientLink>(*game);
        // The optional lets TearDown put the old global client back at a chosen moment instead of
        // waiting for the fixture's members to be destroyed.
        ownClient.emplace(gClient, &client);
        client.setGameLink(link.get());
        // The link makes the player, so the cast to PlayerClient in the next line fits what was
        // made.
        client.player = link->makePlayer();
        player = static_cast<PlayerClient*>(client.player.get());
        ui = std::make_unique<UISystem>();
        gUISystem = ui.get();
        menu = ui->createMenu("Menu");
        ui->registry.add(menu);
        menu->setVisible(true);
        slot = new UIItemSlot;
        slot->setInventory(InventoryGroupIndexLoot);
        slot->secondIndex = 0;
        slot->settings.position = Vector2(100.0f, 100.0f);
        slot->settings.size = Vector2(32.0f, 32.0f);
        slot->backgroundTextureName = "Textures/UI/ItemSlot";
        slot->setTexture(slot->backgroundTextureName);
        menu->addWidget(slot);
    }
    // Takes things down in the reverse of their use: the interface first, then the player, the
    // global client and last the hooks. The test for game covers a skipped SetUp, which creates
    // none.
    void TearDown() override
    {
        gUISystem = nullptr;
        ui.reset();
        client.player.reset();
        ownClient.reset();
        if (game)
            removeGameClientHooks(*game);
    }

    // Puts a new item made from the named database entry into loot place 0, replacing the one
    // before. The inventory takes the pointer, so the returned reference is good until the next
    // place() call.
    ItemClient& place(const char* entry)
    {
        InventoryClient& inventory = *player->getClientInventory();
        inventory.setInventorySize(InventoryGroupIndexLoot, 1);
        auto* item = new ItemClient();
        item->setDatabaseEntry(gDatabase->findEntry(entry));
        item->applyModifiers();
        item->validate();
        inventory.setItem(InventoryGroupIndexLoot, 0, item, false, true);
        // The item's own record of its place is filled in by hand to match where it was put.
        item->inventoryGroup = InventoryGroupIndexLoot;
        item->inventorySlot = 0;
        return *item;
    }
    void draw()
    {
        // The slot is brought up to date with its inventory once, before both drawing passes.
        slot->update(0.0f);
        // The icon's texture loads on the first draw; the second shows it.
        for (int pass = 0; pass < 2; ++pass) {
            InterfaceSpace& space = renderer->interfaceSpace();
            space.setClearColor(0, 0, 0, 1);
            space.clearBuffers();
            space.begin2D();
            space.set2DRenderState();
            menu->draw();
        }
    }
    // White text pixels in the slot's lower-right quarter, inside the outline.
    static int whitePixelsInCorner()
    {
        int count = 0;
        // The slot covers pixels 100 to 131, so its lower right quarter begins at 116. Reading 117
        // to 128 stays clear of the outline and looks at 144 pixels.
        for (int y = 117; y < 129; ++y)
            for (int x = 117; x < 129; ++x) {
                const displaytest::Rgba p = displaytest::readPixel(x, y);
                // All three channels must be at least 235, so a bright but coloured part of the
                // icon does not pass for the white digits.
                count += p.r >= 235 && p.g >= 235 && p.b >= 235 ? 1 : 0;
            }
        return count;
    }

    TestEngine engine;
    GraphicsRenderer* renderer = nullptr;
    std::unique_ptr<GameClient> game;
    std::unique_ptr<GameClientLink> link;
    Client client;
    std::optional<ScopedValue<Client*>> ownClient;
    PlayerClient* player = nullptr;
    std::unique_ptr<UISystem> ui;
    UIMenu* menu = nullptr;
    UIItemSlot* slot = nullptr;
};

TEST_F(ItemSlotDisplayTest, TheStackCountIsDrawnOnlyForKindsThatStack)
{
    const struct Case {
        const char* entry;
        int stack;
        bool counted;
    } cases[] = {
        {"ComponentHeavy5", 1, false}, // MaxStack 1: never a "1"
        {"PotionHealth1", 1, true},    // MaxStack 10: even a single one
        {"PotionHealth1", 7, true},
    };
    for (const Case& c : cases) {
        // Each row replaces the item of the row before it, so one slot serves for all the cases.
        place(c.entry).setStackCount(c.stack);
        draw();
        // The test asks whether digits are there, not which number they form.
        EXPECT_EQ(whitePixelsInCorner() > 0, c.counted) << c.entry << " " << c.stack;
    }
}

TEST_F(ItemSlotDisplayTest, AGamblersItemWithoutModifiersLooksLikeTheEmptySlot)
{
    // The target is an ordinary one at first; the flags that make it a gambler are set later, so
    // the same item can be drawn both ways.
    EntityClient gambler;
    gambler.setEntityNumber(40);
    gambler.setMaxHealth(10);
    gambler.setHealth(10);
    player->setTarget(&gambler, false);
    // The empty slot first.
    draw();
    // This pixel, four in from the slot's corner, is the reference that the two later readings are
    // compared with.
    const displaytest::Rgba empty = displaytest::readPixel(104, 104);

    place("Bag1");
    draw();
    const displaytest::Rgba icon = displaytest::readPixel(104, 104);
    // The three channel differences are added up. The sum must exceed 30 here, because otherwise
    // the last check could pass just by reading a pixel where icon and background look alike.
    EXPECT_GT(std::abs(icon.r - empty.r) + std::abs(icon.g - empty.g) + std::abs(icon.b - empty.b), 30)
        << "an ordinary target's goods show their icon";

    // The item stays in place and only the target changes, so the icon's disappearance is due to
    // these flags.
    gambler.isGambler = true;
    gambler.isVendor = true;
    draw();
    const displaytest::Rgba hidden = displaytest::readPixel(104, 104);
    // A total difference of up to 6 allows for rounding in the colours.
    EXPECT_LE(std::abs(hidden.r - empty.r) + std::abs(hidden.g - empty.g) + std::abs(hidden.b - empty.b), 6);
    // The gambler is a local, so the player lets go of it before it is destroyed.
    player->setTarget(nullptr, false);
}

} // namespace itemslotdisplaytest
