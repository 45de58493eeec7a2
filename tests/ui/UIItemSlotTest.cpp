// The item slot on fixture inventories of a local player: what it shows,
// its tests, the lines its presses and drags queue for the server and the
// refusals it shows, and the bag menu that clones a template per bag size.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "../support/ScopedValue.h"
#include "app/Hooks.h"
#include "assets/Database.h"
#include "client/Client.h"
#include "client/ClientHooks.h"
#include "client/ClientPlayer.h"
#include "client/covenants/CovenantClient.h"
#include "client/entities/EntityClient.h"
#include "client/game/GameClient.h"
#include "client/game/GameClientLink.h"
#include "client/items/InventoryClient.h"
#include "client/items/ItemClient.h"
#include "client/player/PlayerClient.h"
#include "client/quests/QuestClient.h"
#include "rules/QuestDefinition.h"
#include "core/Tokenizer.h"
#include "platform/GraphicsSystem.h"
#include "platform/null/NullGraphicsSystem.h"
#include "platform/null/NullInputSystem.h"
#include "platform/Systems.h"
#include "rules/GameEnums.h"
#include "rules/GameRules.h"
#include "rules/StatNames.h"
#include "support/TestEngine.h"
#include "ui/Systems.h"
#include "ui/UICommands.h"
#include "ui/UIMenu.h"
#include "ui/UISystem.h"
#include "ui/widgets/UIBagMenu.h"
#include "ui/widgets/UIItemSlot.h"

namespace itemslottest {

const int playerIndex = 12;
const int vendorIndex = 40;

// The refusals shown in the middle of the screen.
class TextHooks : public ClientHooks {
  public:
    // Keeps the text alone; where, how long and in what colour it would appear is ignored by these
    // tests.
    void addTextMessage(const String& text, int, int, float, int, bool, bool) override { shown.push_back(text); }
    std::vector<String> shown;
};

// Keys a test holds and the mouse it places.
class HeldKeys : public NullInputSystem {
  public:
    // Writes the held state straight into the input system, so a key stays down until the test
    // lets it go.
    void hold(int key, bool down) { keyHeld[key] = down; }
    void moveMouse(int x, int y)
    {
        mouseX = x;
        mouseY = y;
    }
};

// The player's covenant, index 0.
class CovenantZero : public ClientPlayerCovenant {
  public:
    // The same index as the covenant the tests fetch with getCovenant(0, true), so the two stand
    // for one covenant.
    int getIndex() override { return 0; }
};

// A local player with a target vendor and a visible cargo menu. Nothing answers the queued lines,
// so a press changes the command queue, the shown texts or the held widget, while the inventory
// stays as the test filled it.
class ItemSlotTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(engine.start(TestSystem::Rules | TestSystem::UserVars | TestSystem::Commands, shippedPack()));
        keys = new HeldKeys;
        // Each key starts released, so a held shift is there because a test line pressed it.
        for (int key = 0; key < InputSystem::keyCount; ++key)
            keys->hold(key, false);
        setInputSystem(keys);
        game = std::make_unique<GameClient>();
        installGameClientHooks(*game);
        link = std::make_unique<GameClientLink>(*game);
        ownClient.emplace(gClient, &client);
        // The client reports its messages to texts, and the refusal tests read them there.
        client.setHooks(&texts);
        client.setGameLink(link.get());
        client.player = link->makePlayer();
        player = static_cast<PlayerClient*>(client.player.get());
        player->setEntityNumber(playerIndex);
        player->setPosition(Position(0, Vector2(100.0f, 100.0f)));
        player->stats.set(StatLevel, 50);
        player->stats.set(StatMoney, 100000);
        // Six stats that follow one another from StatStrength are all set to 500, which relies on
        // their order in the enumeration.
        for (int i = 0; i < 6; ++i)
            player->stats.set(static_cast<CharacterStat>(StatStrength + i), 500);
        ui = std::make_unique<UISystem>();
        gUISystem = ui.get();
        // sellHighlightedItem, clearSlot and showHistory are run through the command system in the
        // tests below, so they must be registered.
        registerUICommands();
        menu = addMenu("Cargo");
        menu->setVisible(true);
        vendor.setEntityNumber(vendorIndex);
        vendor.isVendor = true;
        vendor.setMaxHealth(10);
        vendor.setHealth(10);
    }
    // The interface goes before the player whose inventory its slots show, and the hooks go while
    // the game they belong to still exists.
    void TearDown() override
    {
        gUISystem = nullptr;
        ui.reset();
        client.player.reset();
        ownClient.reset();
        if (game)
            removeGameClientHooks(*game);
        setInputSystem(nullptr);
    }

    UIMenu* addMenu(const String& name)
    {
        UIMenu* made = ui->createMenu("Menu");
        // The name is set before the menu is registered, so that later lookups by name can find
        // it.
        made->name = name;
        ui->registry.add(made);
        return made;
    }
    // A slot of the cargo menu, 20 units square, one beside the other.
    UIItemSlot& slot(int group, int index, int type = ItemSlotTypeGeneral)
    {
        auto* made = new UIItemSlot;
        made->setInventory(group);
        made->secondIndex = index;
        made->setItemSlotType(type);
        made->settings.size = Vector2(20.0f, 20.0f);
        // Slots stand 24 units apart and are 20 wide: the first at 0, the second at 24, the third
        // at 48. A mouse five units to the right of a slot's position therefore hits that slot and
        // no neighbour.
        made->settings.position = Vector2(24.0f * static_cast<float>(menu->getWidgets().size()), 0.0f);
        menu->addWidget(made);
        return *made;
    }
    UIItemSlot& vendorSlot(int index)
    {
        // Vendor goods lie in the loot group, which appears as group 15 in the queued lines.
        UIItemSlot& made = slot(InventoryGroupIndexLoot, index);
        made.vendorSlot = true;
        return made;
    }
    // Builds an item from a database entry without putting it anywhere; the caller hands it to an
    // inventory. The checks make a misspelt entry name show up here, not in a later comparison.
    ItemClient* make(const char* entry)
    {
        auto* item = new ItemClient();
        DatabaseEntry* found = gDatabase->findEntry(entry);
        EXPECT_NE(found, nullptr) << entry;
        item->setDatabaseEntry(found);
        item->applyModifiers();
        EXPECT_TRUE(item->validate());
        return item;
    }
    ItemClient& place(int group, int index, const char* entry)
    {
        InventoryClient& inventory = *player->getClientInventory();
        // The group grows when the place lies beyond its end, to index + 1, and is not shrunk:
        // placing at 3 in an empty group gives it four places.
        if (inventory.getInventorySize(group) <= index)
            inventory.setInventorySize(group, index + 1);
        ItemClient* item = make(entry);
        inventory.setItem(group, index, item, false, true);
        // The item must know its own group and place as well, so both are written by hand to agree
        // with the inventory.
        item->inventoryGroup = group;
        item->inventorySlot = index;
        return *item;
    }
    void target(EntityClient& entity) { player->setTarget(&entity, false); }
    // The first call creates the menu and later calls reuse it, so a second menu of that name is
    // not registered.
    void showBuySell(bool shown) { (buySell ? buySell : (buySell = addMenu("Buy-sell")))->setVisible(shown); }
    // Sends the press alone, without a release; button 0 is the left and 1 the right.
    static void press(UIItemSlot& at, int button = 0) { at.activate(button, true, 0, 0); }
    // A drag is two presses: the first picks the item up, the second drops it on the other slot.
    static void drag(UIItemSlot& from, UIItemSlot& to)
    {
        press(from);
        press(to);
    }
    // Takes the text of the queued commands in the order in which they would be sent.
    std::vector<String> queued() const
    {
        std::vector<String> lines;
        for (const SavedCommand& command : client.commandQueue)
            lines.push_back(command.command);
        return lines;
    }
    void clear()
    {
        // Empties the queue and the texts, but leaves items, modes and a held widget as they are.
        client.commandQueue.clear();
        texts.shown.clear();
    }

    TestEngine engine;
    HeldKeys* keys = nullptr;
    TextHooks texts;
    std::unique_ptr<GameClient> game;
    std::unique_ptr<GameClientLink> link;
    Client client;
    // Declared after the client, so that the old global pointer is back before the client itself
    // is destroyed.
    std::optional<ScopedValue<Client*>> ownClient;
    PlayerClient* player = nullptr;
    std::unique_ptr<UISystem> ui;
    UIMenu* menu = nullptr;
    UIMenu* buySell = nullptr;
    EntityClient vendor;
};

using Lines = std::vector<String>;

// ---- The lines the presses send ----

TEST_F(ItemSlotTest, PressesAndDragsQueueTheServersItemLines)
{
    UIItemSlot& main2 = slot(InventoryGroupIndexMain, 2);
    UIItemSlot& main3 = slot(InventoryGroupIndexMain, 3);
    UIItemSlot& hull5 = slot(InventoryGroupIndexEquipment, 5);
    UIItemSlot& goods4 = vendorSlot(4);
    UIItemSlot& goods2 = vendorSlot(2);
    // Four in the stack, so that the shift cases below have something to split.
    place(InventoryGroupIndexMain, 2, "PotionHealth1").setStackCount(4);
    place(InventoryGroupIndexMain, 3, "ComponentHeavy5");
    place(InventoryGroupIndexLoot, 4, "WeaponSword1");
    target(vendor);

    // The numbers are group and place pairs: moveItem 0 3 1 5 goes from main 3 to equipment place
    // 5, and goods are group 15. Since the lines are only queued, main 3 still holds its component
    // in each later case.
    const struct Case {
        const char* what;
        std::function<void()> act;
        Lines lines;
    } cases[] = {
        {"drag from main 3 to hull slot 5", [&] { drag(main3, hull5); }, {"moveItem 0 3 1 5"}},
        {"shift on main 2",
         [&] {
             // The key is held for the press alone and released at once, or the cases after it
             // would split as well.
             keys->hold(42, true);
             press(main2);
             keys->hold(42, false);
         },
         {"splitItem 0 2"}},
        {"the right shift too",
         [&] {
             keys->hold(54, true);
             press(main2);
             keys->hold(54, false);
         },
         {"splitItem 0 2"}},
        {"shift on a vendor slot does not split",
         [&] {
             keys->hold(42, true);
             press(goods4);
             keys->hold(42, false);
             // With shift on a vendor slot the press starts a drag instead of a split, so the held
             // widget is cleared here to meet the check at the end of the loop.
             ui->clearHeldWidget(nullptr);
         },
         {}},
        {"right click on vendor slot 4", [&] { press(goods4, 1); }, {"buyItem 15 4 37 -1"}},
        {"in gamble mode",
         [&] {
             game->vendorModes.set(VendorModes::Gambling, true);
             // The same right click queues gambleItem while the mode is on. The mode is switched
             // off again, since the next case expects buyItem. Dragged goods name their target, 0
             // 2, where the right click ends in -1.
             press(goods4, 1);
             game->vendorModes.set(VendorModes::Gambling, false);
         },
         {"gambleItem 15 4 37 -1"}},
        {"a vendor's item dragged into the cargo", [&] { drag(goods4, main2); }, {"buyItem 15 4 0 2"}},
        {"main 3 dropped on vendor slot 2 with Buy-sell shown",
         [&] {
             // Dropping cargo on a vendor slot sells it only while the Buy-sell menu is visible;
             // the next case repeats the drag with it hidden and expects no line.
             showBuySell(true);
             drag(main3, goods2);
         },
         {"sellItem 0 3 15 2"}},
        {"with it hidden",
         [&] {
             showBuySell(false);
             // Nothing is queued, yet the drag must still end, which the last check of the loop
             // covers.
             drag(main3, goods2);
         },
         {}},
        {"sellHighlightedItem over main 3",
         [&] {
             showBuySell(true);
             keys->moveMouse(static_cast<int>(main3.settings.position.x) + 5, 5);
             // The command acts on the widget under the mouse, so the test first makes sure that
             // this is main 3: it is the second slot, at 24, and the mouse stands at 29.
             ASSERT_EQ(ui->getWidgetUnderMouse(false), &main3);
             gCommandSystem->execute("sellHighlightedItem", true);
         },
         {"sellItem 0 3 15 -1"}},
        {"clearSlot over main 3",
         [&] {
             keys->moveMouse(static_cast<int>(main3.settings.position.x) + 5, 5);
             gCommandSystem->execute("clearSlot", true);
         },
         {"dropItem 0 3"}},
        {"a dragged item released outside the menus",
         [&] {
             press(main3);
             // The point (600, 400) is far from the row of slots, so the second press meets no
             // widget and the held item is dropped.
             ui->handleMouseButton(0, true, 600, 400);
         },
         {"dropItem 0 3"}},
    };
    for (const Case& c : cases) {
        clear();
        c.act();
        EXPECT_EQ(queued(), c.lines) << c.what;
        // None of these cases is refused, so no message may appear beside the expected line.
        EXPECT_EQ(texts.shown, Lines()) << c.what;
        EXPECT_EQ(ui->getHeldWidget(), nullptr) << c.what << ": the drag ended";
    }
}

TEST_F(ItemSlotTest, AnItemDroppedOnAPartyMembersWidgetIsGivenToIt)
{
    UIItemSlot& main3 = slot(InventoryGroupIndexMain, 3);
    // The item may be given to others only because of this flag, which the second half of the test
    // takes away.
    place(InventoryGroupIndexMain, 3, "PotionHealth1").canForceUse = true;
    EntityClient member;
    member.setEntityNumber(77);
    game->setEntity(&member, 77);
    // The party is a list of entity numbers. The widget's index 0 picks the first, 77, and the
    // game finds the member under that number; the assertion below checks the whole chain.
    player->setPartyMembers({77});
    UIWidget portrait;
    portrait.settings.entityType = UIEntity::PartyMember;
    portrait.settings.entityIndex = 0;
    ASSERT_EQ(portrait.getEntityClient(), &member);

    press(main3);
    ASSERT_EQ(ui->getHeldWidget(), &main3);
    EXPECT_TRUE(main3.droppedOnWidget(&portrait));
    // The line names the receiver first and then the item's group and place.
    EXPECT_EQ(queued(), Lines{"forceUse 77 0 3"});
    EXPECT_EQ(ui->getHeldWidget(), nullptr);

    // An item that cannot be given goes on to the menus instead.
    clear();
    player->getClientInventory()->getItem(0, 3)->canForceUse = false;
    press(main3);
    // The result false tells the caller that the drop is still open, so the item must remain held
    // and no line may be queued.
    EXPECT_FALSE(main3.droppedOnWidget(&portrait));
    EXPECT_EQ(queued(), Lines());
    EXPECT_EQ(ui->getHeldWidget(), &main3);
    // The member is a local, so the game forgets it before it is destroyed.
    game->setEntity(nullptr, 77);
}

TEST_F(ItemSlotTest, WithTheShippedRulesALeftPressOnCargoStartsADrag)
{
    // The test rests on this rule being off in the shipped data; if that changes, it stops here
    // with a clear reason.
    ASSERT_FALSE(gGameRules->eitherButtonToUseItem);
    UIItemSlot& main5 = slot(InventoryGroupIndexMain, 5);
    place(InventoryGroupIndexMain, 5, "PotionHealth1");
    press(main5);
    EXPECT_EQ(ui->getHeldWidget(), &main5);
    EXPECT_EQ(queued(), Lines()) << "no useItem line";

    // With the rule set, the same press uses the item.
    ui->clearHeldWidget(nullptr);
    // The shipped value comes back when the test ends, so other tests see the rules unchanged.
    ScopedValue<bool> either(gGameRules->eitherButtonToUseItem, true);
    press(main5);
    EXPECT_EQ(ui->getHeldWidget(), nullptr);
    ASSERT_EQ(queued().size(), 1u);
    // The first ten characters are compared, which fixes the command and the group and leaves the
    // rest of the line open.
    EXPECT_EQ(queued()[0].substr(0, 10), "useItem 0 ");
}

// ---- Refusals, in their order ----

TEST_F(ItemSlotTest, DropsAreRefusedInTheirOrder)
{
    // The bag lies in main place 1 and its contents are group Bag2, so dragging from here into
    // inBag would put the bag into itself.
    UIItemSlot& bagPlace = slot(InventoryGroupIndexMain, 1, ItemSlotTypeBag);
    UIItemSlot& inBag = slot(InventoryGroupIndexBag2, 0);
    UIItemSlot& main5 = slot(InventoryGroupIndexMain, 5);
    UIItemSlot& main6 = slot(InventoryGroupIndexMain, 6);
    UIItemSlot& main7 = slot(InventoryGroupIndexMain, 7);
    UIItemSlot& stash0 = slot(InventoryGroupIndexStash, 0);
    UIItemSlot& stashBag0 = slot(InventoryGroupIndexStashBag1, 0);
    UIItemSlot& hull2 = slot(InventoryGroupIndexEquipment, 2);
    UIItemSlot& hull12 = slot(InventoryGroupIndexEquipment, 12);
    place(InventoryGroupIndexMain, 1, "Bag1");
    // Gives the group of the bag's contents its size now that a bag lies in its place.
    player->getClientInventory()->updateContainerSizes();

    auto put = [&](int index, const char* entry) -> ItemClient& {
        return place(InventoryGroupIndexMain, index, entry);
    };
    // The cases share one inventory and build on each other: the item without drop rights in main
    // 7 serves two of them, and so does the unidentified component. Moving a row can change what
    // the next one tests.
    const struct Case {
        const char* what;
        std::function<void()> act;
        Lines lines;
        Lines shown;
    } cases[] = {
        {"a bag into itself", [&] { drag(bagPlace, inBag); }, {}, {"$$CantMoveItemHere$$"}},
        {"cargo into a bag that has room", [&] {
             // The line names the bag's own place, 0 1, as the target, although that place is
             // taken.
             put(6, "PotionHealth1");
             drag(main6, bagPlace);
         },
         {"moveItem 0 6 0 1"}, {}},
        // Only Main's four bag places hold bags: place 5 is no bag of group 7.
        {"cargo onto a stash bag's place is no bag into itself",
         [&] {
             put(5, "PotionHealth1");
             drag(main5, stashBag0);
         },
         {"moveItem 0 5 7 0"}, {}},
        {"a no-drop item into the stash",
         [&] {
             // The same item may be moved about within the cargo, as the case after this one
             // shows; it is the stash that is refused.
             put(7, "PotionHealth1").noDrop = true;
             drag(main7, stash0);
         },
         {}, {"$$ItemMustStayInInventory$$"}},
        {"a no-drop item among the cargo",
         [&] { drag(main7, main6); }, {"moveItem 0 7 0 6"}, {}},
        {"an unidentified component into its hull slot",
         [&] {
             ItemClient& item = put(7, "ComponentHeavy5");
             // All three flags are set, so the item counts as unidentified whatever its database
             // entry says.
             item.needToIdentify = true;
             item.identified = false;
             item.alwaysIdentified = false;
             drag(main7, hull2);
         },
         {}, {"$$CantInstallUnidentifiedItem$$"}},
        {"the same into a slot of another kind: the type first",
         [&] { drag(main7, hull12); }, {}, {"$$SlotCanOnlyHold$$ $$MediumOnlyHold$$!"}},
        {"a chip onto an item of a slot that takes no chips",
         [&] {
             put(7, "Chip5");
             put(6, "ComponentHeavy5");
             // Two drags in one case: the hull slot refuses the chip because of its type, which
             // gives the message, and the component lying in main 6 accepts the drop, which gives
             // the line.
             drag(main7, hull2);
             drag(main7, main6);
         },
         {"moveItem 0 7 0 6"}, {"$$SlotCanOnlyHold$$ $$HeavyOnlyHold$$!"}},
    };
    for (const Case& c : cases) {
        // Clears the lines and messages of the case before; the items stay where they are.
        clear();
        c.act();
        EXPECT_EQ(queued(), c.lines) << c.what;
        EXPECT_EQ(texts.shown, c.shown) << c.what;
        EXPECT_EQ(ui->getHeldWidget(), nullptr) << c.what;
    }
}

TEST_F(ItemSlotTest, SalesAndPurchasesAskWhatTheyCost)
{
    UIItemSlot& main3 = slot(InventoryGroupIndexMain, 3);
    UIItemSlot& goods0 = vendorSlot(0);
    UIItemSlot& goods1 = vendorSlot(1);
    showBuySell(true);
    target(vendor);
    CovenantClient* own = game->getCovenant(0, true);
    ASSERT_NE(own, nullptr);

    const struct Case {
        const char* what;
        std::function<void()> act;
        Lines lines;
        Lines shown;
    } cases[] = {
        {"a creature-made item to an ordinary vendor",
         [&] {
             ItemClient& item = place(0, 3, "WeaponSword1");
             // Both the source entry and the archetype are filled in, which makes the sword count
             // as made from a creature and keeps it from an ordinary vendor.
             item.sourceEntry = gDatabase->findEntry("MonsterMothDrifter");
             item.sourceArchetype = gGameRules->getMonsterArchetype(0);
             drag(main3, goods0);
         },
         {}, {"$$CanOnlySellGuardsToGuardVendor$$"}},
        {"an ordinary item to a guard vendor",
         [&] {
             place(0, 3, "WeaponSword1");
             // The flag is on for this one drag. Left on, it would change the reason for the
             // refusals that follow.
             vendor.isGuardVendor = true;
             drag(main3, goods0);
             vendor.isGuardVendor = false;
         },
         {}, {"$$CanOnlySellItemsToVendor$$"}},
        {"a no-drop item",
         [&] {
             place(0, 3, "WeaponSword1").noDrop = true;
             drag(main3, goods0);
         },
         {}, {"$$CantSellItem$$"}},
        {"a repurchase asks the sell price: enough for it, not for the value",
         [&] {
             const ItemClient& item = place(15, 1, "WeaponSword30");
             goods1.repurchaseSlot = true;
             const float value = static_cast<float>(item.getValue(false));
             // The price is the item's value times the selling share for that value, cut to a
             // whole number. The assertion below demands that it is less than the value, or the
             // two cases could not be told apart.
             const int price = static_cast<int>(value * gGameRules->getSellPercent(value));
             ASSERT_LT(price, item.getValue(false));
             // The player gets exactly the repurchase price, so asking for any more would be
             // refused. The next case keeps this sum.
             player->stats.set(StatMoney, price);
             press(goods1, 1);
         },
         {"buyItem 15 1 37 -1"}, {}},
        {"the same as plain goods is beyond the money",
         [&] {
             // The same item and the same money as before; turning off the repurchase flag alone
             // makes the full value due.
             goods1.repurchaseSlot = false;
             press(goods1, 1);
         },
         {}, {"$$CantAffordItem$$"}},
        {"a BuyWithCrystals item asks the covenant's money, which it lacks",
         [&] {
             // The player has plenty again, so the refusal cannot come from the player's own
             // money.
             player->stats.set(StatMoney, 100000);
             place(15, 1, "WeaponSword1").buyWithCrystals = true;
             press(goods1, 1);
         },
         {}, {"$$CantAffordItem$$"}},
    };
    for (const Case& c : cases) {
        clear();
        c.act();
        EXPECT_EQ(queued(), c.lines) << c.what;
        EXPECT_EQ(texts.shown, c.shown) << c.what;
    }
}

TEST_F(ItemSlotTest, RepairAndPayCrewEndAfterOneClickTheOtherModesStay)
{
    UIItemSlot& main3 = slot(InventoryGroupIndexMain, 3);
    UIItemSlot& main4 = slot(InventoryGroupIndexMain, 4);
    place(InventoryGroupIndexMain, 3, "WeaponSword1");
    // The first two modes serve one click and switch themselves off. The other four stay on until
    // they are ended some other way.
    const struct Case {
        VendorModes::Mode mode;
        bool staysOn;
    } cases[] = {
        {VendorModes::RepairItem, false},          {VendorModes::PayCrew, false},
        {VendorModes::ReduceItemPowerLoad, true},  {VendorModes::EnhanceItem, true},
        {VendorModes::IncreaseItemDurability, true}, {VendorModes::CustomOrder, true},
    };
    for (const Case& c : cases)
        for (UIItemSlot* at : {&main3, &main4}) {
            clear();
            game->vendorModes.clear();
            game->vendorModes.set(c.mode, true);
            press(*at);
            EXPECT_EQ(game->vendorModes.isOn(c.mode), c.staysOn) << VendorModes::rows[c.mode].command;
            EXPECT_EQ(ui->getHeldWidget(), nullptr) << "a service click picks nothing up";
        }
}

// ---- What the slot shows ----

TEST_F(ItemSlotTest, AHullSlotTakesWhatItsLocationAllows)
{
    UIItemSlot& hull3 = slot(InventoryGroupIndexEquipment, 3, ItemSlotTypeLight);
    UIItemSlot& main0 = slot(InventoryGroupIndexMain, 8);
    // The slot was set up as light, but in the equipment group the location decides, and place 3
    // is a heavy one.
    EXPECT_EQ(hull3.getEffectiveSlotType(), ItemSlotTypeHeavy);
    place(0, 8, "ComponentHeavy5");
    // acceptsHeldItem() judges the item being dragged, so the component must be picked up before
    // the question is asked.
    press(main0);
    EXPECT_TRUE(hull3.acceptsHeldItem());
    // The drag is ended before the item under it is replaced by another.
    ui->clearHeldWidget(nullptr);
    place(0, 8, "ComponentLight5");
    press(main0);
    EXPECT_FALSE(hull3.acceptsHeldItem());
}

TEST_F(ItemSlotTest, LootBagsShowTheBagsOfTheStashInUse)
{
    UIItemSlot& lootBag = slot(InventoryGroupIndexLootBag3, 0);
    EntityClient stash;
    stash.setEntityNumber(60);
    stash.isStash = true;
    stash.setMaxHealth(10);
    stash.setHealth(10);
    // Three stashes each get a different item: the player's own here, the shared one in group 31,
    // and the covenant's further down. The pointer returned then tells which stash was read.
    ItemClient& own = place(InventoryGroupIndexStashBag3, 0, "PotionHealth1");
    ItemClient& shared = place(31, 0, "PotionMana1");
    CovenantClient* covenant = game->getCovenant(0, true);
    ASSERT_NE(covenant, nullptr);
    // Ties the client to covenant 0, whose inventory was fetched above.
    client.playerCovenant = std::make_unique<CovenantZero>();
    ASSERT_NE(covenant->inventory, nullptr);
    // place() fills the player's inventory, so the covenant's group has to be sized and filled by
    // hand.
    covenant->inventory->setInventorySize(InventoryGroupIndexStashBag3, 1);
    ItemClient* covenants = make("Food1");
    covenant->inventory->setItem(InventoryGroupIndexStashBag3, 0, covenants, false, true);
    EXPECT_EQ(lootBag.getItem(), nullptr) << "no stash targeted";
    target(stash);
    // One flag selects the personal stash and the other the shared one; with neither set, the
    // stash is the covenant's.
    const struct Case {
        bool personal;
        bool sharedStash;
        const ItemClient* shown;
    } cases[] = {{true, false, &own}, {false, true, &shared}, {false, false, covenants}};
    for (const Case& c : cases) {
        stash.isPlayerStash = c.personal;
        stash.isSharedStashEntity = c.sharedStash;
        EXPECT_EQ(lootBag.getItem(), c.shown) << c.personal << c.sharedStash;
    }
}

TEST_F(ItemSlotTest, RelationsDecideWhichGoodsAreClassified)
{
    UIItemSlot& weapon = slot(InventoryGroupIndexLoot, 0);
    UIItemSlot& potion = slot(InventoryGroupIndexLoot, 1);
    // Both slots look at relations, so a difference between them comes from the kind of goods.
    weapon.checkRelations = potion.checkRelations = true;
    place(15, 0, "WeaponSword1");
    place(15, 1, "PotionHealth1");
    client.playerCovenant = std::make_unique<CovenantZero>();
    ASSERT_NE(game->getCovenant(0, true), nullptr);
    CovenantClient* theirs = game->getCovenant(1, true);
    ASSERT_NE(theirs, nullptr);
    // The vendor belongs to covenant 1 and the player to covenant 0, so the treaty between these
    // two decides.
    vendor.setCovenantIndex(1);
    target(vendor);
    // A non-aggression pact opens the potion but not the weapon, an alliance opens both, and war
    // closes both.
    const struct Case {
        int treaty;
        bool weaponShown;
        bool potionShown;
    } cases[] = {
        {CovenantTreatyNonAggressionPact, false, true},
        {CovenantTreatyAlliance, true, true},
        {CovenantTreatyWar, false, false},
    };
    for (const Case& c : cases) {
        theirs->setTreaty(client.getPlayerCovenantIndex(), c.treaty);
        EXPECT_EQ(weapon.relationsAllow(), c.weaponShown) << c.treaty;
        EXPECT_EQ(potion.relationsAllow(), c.potionShown) << c.treaty;
    }
    String text, second;
    // The last row left the two at war, so the weapon is still classified here. The tool-tip
    // appears all the same, with a notice in the place of the item's lines.
    EXPECT_TRUE(weapon.getHighlightInfo(0, 0, text, second));
    EXPECT_EQ(text, "^c005$$ComponentStatusClassified$$^c145");
}

TEST_F(ItemSlotTest, AnUngambleableItemLooksEmptyAndHasNoToolTip)
{
    UIItemSlot& goods = vendorSlot(0);
    place(15, 0, "Bag1");
    target(vendor);
    vendor.isGambler = true;
    // Checked first, because the item can be unfit for gambling only in a slot that is used for
    // gambling.
    ASSERT_TRUE(goods.isGambleSlot());
    EXPECT_TRUE(goods.isUngambleable());
    String text, second;
    EXPECT_FALSE(goods.getHighlightInfo(0, 0, text, second));
    EXPECT_EQ(text, "");
    // A right click on goods normally queues a purchase; here it must do nothing.
    press(goods, 1);
    EXPECT_EQ(queued(), Lines()) << "nothing is bought";
    vendor.isGambler = false;
    // The item and the slot are the same as before, so the vendor's flag alone made the item look
    // like an empty place.
    EXPECT_FALSE(goods.isUngambleable());
    EXPECT_TRUE(goods.getHighlightInfo(0, 0, text, second));
    EXPECT_NE(text, "");
}

TEST_F(ItemSlotTest, EmptySlotsNameTheirKind)
{
    UIItemSlot& hull12 = slot(InventoryGroupIndexEquipment, 12);
    UIItemSlot& loot = slot(InventoryGroupIndexLoot, 3, ItemSlotTypeBag);
    UIItemSlot& cargo = slot(InventoryGroupIndexMain, 9);
    String text, second;
    EXPECT_TRUE(hull12.getHighlightInfo(0, 0, text, second));
    EXPECT_EQ(text, "$$MediumItemSlot$$");
    // The string is used again, and the next check expects it to be empty, so the earlier text
    // must not be left in it.
    text.clear();
    // A bag place answers true with an empty text: there is a tip to show, but no name for the
    // kind.
    EXPECT_TRUE(loot.getHighlightInfo(0, 0, text, second));
    EXPECT_EQ(text, "");
    EXPECT_FALSE(cargo.getHighlightInfo(0, 0, text, second)) << "plain cargo without simple tips";
}

// An open quest that needs the item: the tool-tip says which planet wants
// it, after the item's own lines; an item no quest wants has no such line.
TEST_F(ItemSlotTest, AnItemAQuestNeedsSaysWhoNeedsIt)
{
    ItemClient& potion = place(InventoryGroupIndexMain, 2, "PotionHealth1");
    place(InventoryGroupIndexMain, 3, "WeaponSword1");
    QuestDefinition* definition = gGameRules->questDefinitions[0];
    // The quest definition belongs to the shared rules, so its wanted item is replaced for this
    // test and restored afterwards.
    ScopedValue<DatabaseEntry*> wanted(definition->defaultItem, potion.getDatabaseEntry());
    auto* quest = new QuestClient;
    quest->definition = definition;
    quest->questType = QuestTypeNeededItem;
    // The quest takes the potion's own level, so a difference in level cannot keep the two from
    // matching.
    quest->questLevel = potion.level;
    quest->levelIndex = 4;
    game->quests.push_back(quest);
    String text, second;
    ASSERT_TRUE(slot(InventoryGroupIndexMain, 2).getHighlightInfo(0, 0, text, second));
    const size_t key = text.find("XPlanetInYNeedsItem");
    ASSERT_NE(key, String::npos) << text;
    // The position of the quest line must be greater than that of the item's name, which puts it
    // after the name in the finished text.
    EXPECT_GT(key, text.find(potion.getDisplayName(true, false))) << "after the item's own lines";
    text.clear();
    ASSERT_TRUE(slot(InventoryGroupIndexMain, 3).getHighlightInfo(0, 0, text, second));
    // The sword lies beside the potion with the same quest open, so the line depends on the item
    // and not on the quest being there.
    EXPECT_EQ(text.find("XPlanetInYNeedsItem"), String::npos) << text;
}

// ---- The bag menu ----

class BagMenuTest : public ItemSlotTest {
  protected:
    UIBagMenu* readBagMenu(const std::string& text)
    {
        // The tokenizer gets a pointer into this string, so it is kept in a member that outlives
        // the call.
        texts.push_back(text);
        auto* made = static_cast<UIBagMenu*>(ui->createMenu("BagMenu"));
        made->name = "bag2";
        ui->registry.add(made);
        Tokenizer tokens;
        tokens.setBuffer(texts.back().data(), static_cast<int>(texts.back().size()), false);
        made->parse(tokens);
        return made;
    }
    // A template of count item slots, each holding its index.
    void addTemplate(const String& name, int count, float width)
    {
        UIMenu* made = addMenu(name);
        made->setSize(Vector2(width, 40.0f));
        for (int i = 0; i < count; ++i) {
            auto* at = new UIItemSlot;
            // Template slots name the main group. A clone must take over the bag's group, and
            // slotCount() recognises the clones by that.
            at->setInventory(InventoryGroupIndexMain);
            at->secondIndex = i;
            made->addWidget(at);
        }
    }
    // Counts the item slots that show group Bag3, leaving out other widgets. With shownOnly set,
    // hidden ones are left out too.
    int slotCount(UIMenu& of, bool shownOnly)
    {
        int n = 0;
        for (UIWidget* widget : of.getWidgets())
            if (auto* at = dynamic_cast<UIItemSlot*>(widget))
                n += (!shownOnly || at->shown) && at->getInventory() == InventoryGroupIndexBag3 ? 1 : 0;
        return n;
    }
    // Hides the base fixture's member of the same name; clear() there still empties the hooks and
    // not this list.
    std::vector<std::string> texts;
};

TEST_F(BagMenuTest, TheTemplateOfTheBagsSizeIsClonedAndSlotsBeyondItHidden)
{
    addTemplate("BagTemplate4", 4, 100.0f);
    // Twelve slots for a size of 8, so four must be hidden. The four templates have different
    // widths, and the menu's width shows which one was cloned.
    addTemplate("BagTemplate8", 12, 200.0f);
    addTemplate("BagTemplate8b", 2, 50.0f);
    addTemplate("BagTemplate12", 12, 300.0f);
    UIBagMenu* bag = readBagMenu("group Bag3\nbagTemplate 4 BagTemplate4\nbagTemplate 8 BagTemplate8\n"
                                 "bagTemplate 8 BagTemplate8b\nbagTemplate 12 BagTemplate12\n");
    ASSERT_EQ(bag->bagGroup, InventoryGroupIndexBag3);
    ItemClient& satchel = place(InventoryGroupIndexMain, 2, "Bag1");
    // The shipped bag's size is overruled here, which makes the menu look for a template of 8.
    satchel.size = 8;

    ui->pushMenu(bag);
    ASSERT_TRUE(bag->isVisible());
    // The template's effects are checked after one update, which brings the menu into line with
    // its bag.
    bag->update(0.05f);
    EXPECT_EQ(bag->currentTemplate, "BagTemplate8") << "the first template of a size wins";
    EXPECT_EQ(bag->getSize().x, 200.0f);
    EXPECT_EQ(slotCount(*bag, false), 12) << "every slot shows the bag's group";
    // Places 0 to 7 fit into the bag, so 8 of the 12 cloned slots remain visible.
    EXPECT_EQ(slotCount(*bag, true), 8) << "slots 8 and up are hidden";
    EXPECT_EQ(ui->stacks.sideStack().size(), 1u);

    player->getClientInventory()->setItem(InventoryGroupIndexMain, 2, nullptr, false, true);
    // Removing the bag does not close the menu by itself; the next update notices that it is gone.
    bag->update(0.05f);
    EXPECT_FALSE(bag->isVisible()) << "a bag gone closes its menu";
    EXPECT_TRUE(ui->stacks.sideStack().empty());
}

TEST_F(BagMenuTest, AnEmptyBagPlacePopsAtOnce)
{
    addTemplate("BagTemplate6", 6, 100.0f);
    UIBagMenu* bag = readBagMenu("group Bag3\nbagTemplate 6 BagTemplate6\n");
    // No bag was placed, so the push itself must end with the menu closed, without waiting for an
    // update.
    ui->pushMenu(bag);
    EXPECT_FALSE(bag->isVisible());
    EXPECT_TRUE(ui->stacks.sideStack().empty());
}

} // namespace itemslottest

namespace itemslottest {

// The shipped hold and bag menus: a right click on a bag place opens the
// bag's menu with the template of the shipped bag's size.
TEST_F(ItemSlotTest, TheShippedBagMenusOpenFromTheHoldsBagPlaces)
{
    ui->loadMenus(false);
    place(InventoryGroupIndexMain, 0, "Bag1");
    player->getClientInventory()->updateContainerSizes();
    ui->toggleMenu("Inventory");
    // The slot is looked up by the group and place it shows, so the test does not depend on widget
    // names in the shipped menu.
    auto* bagPlace = dynamic_cast<UIItemSlot*>(ui->findSlotWidget(InventoryGroupIndexMain, 0));
    ASSERT_NE(bagPlace, nullptr);
    // The menu opened belongs to the place clicked: main place 0 leads to the menu bag0, with the
    // contents group Bag1.
    press(*bagPlace, 1);
    auto* bag = dynamic_cast<UIBagMenu*>(ui->findMenu("bag0"));
    ASSERT_NE(bag, nullptr);
    EXPECT_TRUE(bag->isVisible());
    bag->update(0.05f);
    EXPECT_EQ(bag->currentTemplate, "BagTemplate6");
    int shown = 0;
    for (UIWidget* widget : bag->getWidgets())
        if (auto* at = dynamic_cast<UIItemSlot*>(widget))
            shown += at->shown && at->getInventory() == InventoryGroupIndexBag1 ? 1 : 0;
    EXPECT_EQ(shown, 6);
    press(*bagPlace, 1);
    EXPECT_FALSE(bag->isVisible()) << "the second right click closes it";
}

} // namespace itemslottest

namespace itemslottest {

// The history of the item under the mouse, but not of goods still for sale;
// a right click on a tome reads it in the story menu.
TEST_F(ItemSlotTest, HistoriesAreShownForOwnItemsAndNotForGoods)
{
    UIItemSlot& cargo = slot(InventoryGroupIndexMain, 4);
    UIItemSlot& goods = vendorSlot(0);
    // The two tomes name different texts, so the file that is read shows which item it came from.
    place(InventoryGroupIndexMain, 4, "TomeOfStars").textFile = "Text/Own.txt";
    place(InventoryGroupIndexLoot, 0, "TomeOfStars").textFile = "Text/Goods.txt";
    target(vendor);
    addMenu("Story");

    // The goods slot is the second one made, so it stands at 24 and the mouse goes to 29, inside
    // its 20 units.
    keys->moveMouse(static_cast<int>(goods.settings.position.x) + 5, 5);
    gCommandSystem->execute("showHistory", true);
    EXPECT_EQ(ui->getStoryTextFile(), "");
    // The refusal is reported through the result as well, and the story file stays empty.
    EXPECT_FALSE(goods.use(false)) << "a tome for sale is not read";
    EXPECT_EQ(ui->getStoryTextFile(), "");

    keys->moveMouse(static_cast<int>(cargo.settings.position.x) + 5, 5);
    gCommandSystem->execute("showHistory", true);
    EXPECT_EQ(ui->getStoryTextFile(), "Text/Own.txt");
    // The command above has already set this text. It is emptied so that the next check proves the
    // right click set it again.
    ui->storyTextFile.clear();
    press(cargo, 1);
    EXPECT_EQ(ui->getStoryTextFile(), "Text/Own.txt");
    EXPECT_EQ(queued(), Lines()) << "reading sends nothing";
}

} // namespace itemslottest

namespace itemslottest {

// What a menu file names is checked before use: a group or place that no
// inventory has shows nothing and sends nothing, and an unknown name gives
// the table's default with its error line.
TEST_F(ItemSlotTest, PlacesNoInventoryHasShowAndSendNothing)
{
    // The potion lies in main 4, and the first two cases ask for place 4 of a group that does not
    // exist. A fallback to the main group would find the potion and fail the test.
    place(InventoryGroupIndexMain, 4, "PotionHealth1");
    const struct Case {
        int group;
        int index;
    } cases[] = {{99, 4}, {-3, 4}, {InventoryGroupIndexMain, 5000}, {InventoryGroupIndexMain, -7},
                 {InventoryGroupIndexEquipment, 40}, {InventoryGroupIndexLootBag8 + 20, 0}};
    for (const Case& c : cases) {
        UIItemSlot& odd = slot(c.group, c.index);
        EXPECT_EQ(odd.getItem(), nullptr) << c.group << " " << c.index;
        // An impossible place must not be taken for a bag place either, and -1 says that it leads
        // to no contents.
        EXPECT_EQ(odd.getContainerGroup(), -1) << c.group << " " << c.index;
        // Both buttons are tried, since the left one starts drags and the right one uses or buys.
        press(odd);
        press(odd, 1);
        EXPECT_EQ(ui->getHeldWidget(), nullptr);
        EXPECT_EQ(queued(), Lines()) << c.group << " " << c.index;
    }
    const std::string block = "{ inventorySlot NoSuchGroup NoSuchPlace itemSlotType NoSuchType }";
    UIItemSlot read;
    Tokenizer tokens;
    tokens.setBuffer(block.data(), static_cast<int>(block.size()), false);
    read.parseBlock(tokens);
    // The unknown group falls back to the main group, the unknown place to the last equipment
    // location and the unknown type to none.
    EXPECT_EQ(read.getInventory(), InventoryGroupIndexMain);
    EXPECT_EQ(read.getSlotIndex(), EquipedLocationCount - 1);
    EXPECT_EQ(read.getItemSlotType(), ItemSlotTypeNone);
}

} // namespace itemslottest
