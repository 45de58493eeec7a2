// The densest item screen at 1280x720: the shipped hold with its four bags
// open, every cargo, bag and hull slot of the largest hull filled with
// shipped items, and the pointer on a fitted component so that its tool-tip
// and the comparison show. One frame of the interface (update and draw, up to
// glFinish), without the buffer swap. Only with a display.
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>

#include "BenchRun.h"
#include "app/Hooks.h"
#include "assets/Database.h"
#include "client/Client.h"
#include "client/game/GameClient.h"
#include "client/game/GameClientLink.h"
#include "client/items/InventoryClient.h"
#include "client/items/ItemClient.h"
#include "client/player/PlayerClient.h"
#include "platform/null/NullInputSystem.h"
#include "platform/Systems.h"
#include "render/GraphicsRenderer.h"
#include "rules/GameEnums.h"
#include "rules/GameRules.h"
#include "rules/Hull.h"
#include "rules/StatNames.h"
#include "support/AllocationCounter.h"
#include "support/DisplayTestSystems.h"
#include "support/GLCallRecorder.h"
#include "support/ScopedValue.h"
#include "support/ShaderTestSystems.h"
#include "ui/Systems.h"
#include "ui/UISystem.h"
#include "ui/widgets/UIItemSlot.h"

namespace inventoryframebench {

// Times the interface alone, on a player put together by hand with no server and no game loop. The
// set-up runs in a fixed order: window and renderer, placed mouse, client and player, hull and
// items, then the UI system, whose menus show that inventory. Two updates with a pointer move
// between them bring up the tool-tip before anything is counted. The timed loop then repeats an
// unchanging screen, and the teardown at the end takes the interface down before the player it
// shows.
class PlacedMouse : public NullInputSystem {
  public:
    void moveMouse(int x, int y)
    {
        mouseX = x;
        mouseY = y;
    }
};

// Returns null for a name the database does not hold; otherwise the caller takes over the new
// item.
ItemClient* make(const char* name)
{
    DatabaseEntry* entry = gDatabase->findEntry(name);
    if (!entry)
        return nullptr;
    auto* item = new ItemClient();
    item->setDatabaseEntry(entry);
    item->applyModifiers();
    item->validate();
    return item;
}

void put(InventoryClient& inventory, int group, int slot, const char* name)
{
    // Grows the group only when needed: slot 5 in a group of 4 makes it 6. This happens even if
    // the name turns out to be unknown, which leaves the slot without a new item.
    if (inventory.getInventorySize(group) <= slot)
        inventory.setInventorySize(group, slot + 1);
    if (ItemClient* item = make(name)) {
        inventory.setItem(group, slot, item, false, true);
        // The item records its own place too, and it must agree with the slot it was put in.
        item->inventoryGroup = group;
        item->inventorySlot = slot;
    }
}

void BM_InventoryFrame(benchmark::State& state)
{
    TestEngine engine;
    displaytest::request() = {1280, 720};
    if (!engine.start(TestSystem::Display | TestSystem::Resources | TestSystem::Rules | TestSystem::Log,
                      shippedPack())) {
        state.SkipWithError("no window");
        return;
    }
    ShaderManagerScope shaders;
    shaders.start();
    GraphicsRenderer& renderer = *graphicsRenderer();
    renderer.init(0);
    // The pointer is placed by hand: the window's input gives way to it.
    auto* mouse = new PlacedMouse;
    setInputSystem(mouse);

    GameClient game;
    installGameClientHooks(game);
    GameClientLink link(game);
    Client client;
    std::optional<ScopedValue<Client*>> ownClient;
    // Held in an optional so that the teardown can end it at a chosen point, before the client
    // itself is destroyed.
    ownClient.emplace(gClient, &client);
    client.setGameLink(&link);
    client.player = link.makePlayer();
    auto* player = static_cast<PlayerClient*>(client.player.get());
    player->setEntityNumber(1);
    player->stats.set(StatLevel, 60);
    // Relies on six stats following one another in the enum from StatStrength on.
    for (int i = 0; i < 6; ++i)
        player->stats.set(static_cast<CharacterStat>(StatStrength + i), 500);
    // The hull with the most slots: the last one.
    const Hull* hull = nullptr;
    // Hull indices run without gaps until getHull gives null. With no hulls at all, hull stays
    // null, which the equipment loop below tests for.
    for (int i = 0; gGameRules->getHull(i); ++i)
        hull = gGameRules->getHull(i);
    player->hull = hull;

    InventoryClient& inventory = *player->getClientInventory();
    const char* componentOf[] = {"ComponentHeavy25", "ComponentMedium25", "ComponentLight25"};
    for (int location = 0; location < EquipedLocationCount; ++location) {
        if (!hull || !hull->hasEquipLocation(1, location))
            continue;
        const int type = getEquipedLocationSlotType(location);
        // The index relies on the heavy, medium and light slot types being consecutive, in the
        // order of componentOf: a type one above ItemSlotTypeHeavy picks ComponentMedium25. Any
        // other type would read outside the array.
        put(inventory, InventoryGroupIndexEquipment, location, componentOf[type - ItemSlotTypeHeavy]);
    }
    const char* cargo[] = {"WeaponSword30", "ComponentHeavy5", "PotionHealth1", "Shield30", "Chip5",
                           "WeaponBallistics32", "Engine36", "Armor34", "Food1", "Crew15"};
    for (int slot = 0; slot < 4; ++slot)
        put(inventory, InventoryGroupIndexMain, slot, "Bag15");
    // Sizes the bag groups from the four bags just placed. It has to precede the loop over the
    // bags, which takes its slot counts from getInventorySize.
    inventory.updateContainerSizes();
    for (int slot = 4; slot < 33; ++slot)
        put(inventory, InventoryGroupIndexMain, slot, cargo[slot % 10]);
    // Must name a slot that holds a component: 11 % 10 = 1 gives ComponentHeavy5.
    const int hoveredCargo = 11;
    // Adding the bag's index shifts the list by one from bag to bag, so the same slot holds
    // different items in neighbouring bags.
    for (int bag = InventoryGroupIndexBag1; bag <= InventoryGroupIndexBag4; ++bag)
        for (int slot = 0; slot < inventory.getInventorySize(bag); ++slot)
            put(inventory, bag, slot, cargo[(slot + bag) % 10]);

    gUserVarSystem->setVar("ui_hardwareCursor", "0");
    UISystem::create();
    gUISystem->init();
    gUISystem->pushMenuByName("Inventory");
    for (int bag = 0; bag < 4; ++bag)
        gUISystem->pushMenuByName(formatString("bag%d", bag));
    // One update lays the hull slots out; then the pointer goes on the first.
    gUISystem->update(0.016f);
    // A component in the cargo: its tool-tip compares it with the fitted one.
    if (UIWidget* cargoSlot = gUISystem->findSlotWidget(InventoryGroupIndexMain, hoveredCargo)) {
        // The slot's centre, passed on without scaling: a slot at (100, 200) of size (30, 30) puts
        // the pointer at (115, 215).
        const Vector2 at = cargoSlot->getScreenPosition(false) + cargoSlot->getSize() * 0.5f;
        mouse->moveMouse(static_cast<int>(at.x), static_cast<int>(at.y));
    }
    // The pointer moved after the first update, so the interface needs another to notice it.
    gUISystem->update(0.016f);
    String tip, comparison;
    Vector2 boxPosition, boxSize;
    float alpha = 0.0f, wrap = 0.0f;
    gUISystem->getToolTip(tip, comparison, boxPosition, boxSize, alpha, wrap);
    // A check on the workload: zero here means that no tool-tip was up and the timings cover a
    // lighter screen.
    state.counters["tipChars"] = static_cast<double>(tip.size());
    state.counters["comparisonChars"] = static_cast<double>(comparison.size());

    {
        // The inner block ends the recorder before the timed loop starts.
        GLCallRecorder recorder(renderer.getGLApi());
        gUISystem->frame(0.016f);
        gUISystem->drawHelpTop(0.016f);
        state.counters["draws"] = recorder.drawCalls;
    }
    // Created after all set-up and not reset in the loop, so its total is divided by the
    // iterations afterwards.
    AllocationCounter allocations;
    for (auto _ : state) {
        gUISystem->frame(0.016f);
        gUISystem->drawHelpTop(0.016f);
        glFinish();
    }
    state.counters["allocationsPerFrame"] =
        static_cast<double>(allocations.allocations()) / static_cast<double>(state.iterations());

    // The interface goes first, since its slots show the player's items. The player follows while
    // gClient still points to this client, and the hooks are removed while game still exists.
    UISystem::destroy();
    client.player.reset();
    ownClient.reset();
    removeGameClientHooks(game);
    setInputSystem(nullptr);
}

// Five repetitions with aggregates only: the report gives mean, median and deviation instead of
// the single runs.
[[maybe_unused]] const bool registered = [] {
    if (displaytest::hasDisplay())
        benchmark::RegisterBenchmark("BM_InventoryFrame", BM_InventoryFrame)
            ->Iterations(benchrun::iterations(200))
            ->Repetitions(benchrun::repetitions(5))
            ->ReportAggregatesOnly(true)
            ->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace inventoryframebench
