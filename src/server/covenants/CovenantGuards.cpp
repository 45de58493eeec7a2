// The covenant's house group (inventory group 24): guard items in slots
// 0..3 backed by guard monsters at the home, relic items in slots 4..7
// shown on the four pedestals.
#include "assets/Database.h"
#include "core/LogSystem.h"
#include "rules/GameRules.h"
#include "rules/MonsterType.h"
#include "server/Systems.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Inventory.h"
#include "server/entities/EntityWorld.h"
#include "server/entities/ItemGround.h"
#include "server/game/GameSettings.h"
#include "shared/items/ItemBase.h"

namespace {

// Ties the items of the house group to what stands around the covenant's home: guard monsters for
// the first slots, pedestal displays for the relic slots. A guard's index equals its slot, while a
// relic's index is its slot less firstRelicSlot. The inventory owns the items, and the guards,
// pedestals and displays are world entities reached through handles kept here. Pedestals must
// exist before a relic can be shown, since each display is attached to one.
const int houseGroup = InventoryGroupIndexHouse;
// Must stay equal to GuardCount, which addRelicStatBonus uses as the start of the same slots.
const int firstRelicSlot = 4;
const float guardFadeSeconds = 5.0f;

bool inGuardRange(int i)
{
    return i >= 0 && i < Covenant::GuardCount;
}

// A broken item no longer stands for a guard, so its slot counts as open to a new one.
bool isLiveGuardItem(const ItemBase* item)
{
    return item && item->hasSourceArchetype() && !item->isBroken();
}

} // namespace

ItemBase* Covenant::getHouseItem(int slot) const
{
    return inventory ? inventory->getItem(houseGroup, slot) : nullptr;
}

Actor* Covenant::getGuard(int i) const
{
    return inGuardRange(i) ? guards[i].get() : nullptr;
}

void Covenant::spawnGuard(ItemBase* item, int i)
{
    if (!item || !item->sourceEntry || destroyed || !inGuardRange(i) || !gEntityWorld)
        return;
    // The guard's monster type is looked up through the database entry the item was made from.
    MonsterType* type = gGameRules ? gGameRules->findMonsterTypeByEntry(gDatabase->getEntryId(item->sourceEntry)) : nullptr;
    if (!type || !type->archetype)
        return;
    auto* monster = new Actor();
    monster->setMonsterType(type, std::max(type->minLevel, 1), false);
    monster->setCovenantIndex(covenantIndex);
    monster->setGuard(true);
    monster->setSharesEffects(false);
    const Position place = getGuardPosition(i);
    monster->setPosition(place);
    monster->setHomePosition(place);
    // Type and level must be set by now, and the maximum health compared below comes from this
    // calculation.
    monster->recalculateStats(true);
    // The item's stack count carries the guard's health: a count of 60 against a maximum of 100
    // starts it at 60, while a count of 150 leaves the health as calculated.
    if (item->stackCount < monster->getMaxHealth())
        monster->setHealth(item->stackCount);
    // On -1 the world has not taken the monster, so it is deleted here and the slot's handle stays
    // as it was.
    if (gEntityWorld->addEntity(monster) == -1) {
        delete monster;
        return;
    }
    guards[i] = monster;
}

void Covenant::removeGuard(int i)
{
    if (Actor* guard = getGuard(i))
        if (gEntityWorld)
            gEntityWorld->removeEntity(guard, true);
    if (inGuardRange(i))
        guards[i] = nullptr;
}

void Covenant::removeAllGuards()
{
    for (int i = 0; i < GuardCount; ++i) {
        deleteItem(houseGroup, i);
        removeGuard(i);
    }
}

void Covenant::fadeOutGuard(int i)
{
    if (Actor* guard = getGuard(i))
        guard->fadeRemove(guardFadeSeconds);
    // The handle is dropped at once, while the body is still fading, so getGuard no longer finds
    // it.
    if (inGuardRange(i))
        guards[i] = nullptr;
}

void Covenant::fadeOutAllGuards()
{
    for (int i = 0; i < GuardCount; ++i) {
        deleteItem(houseGroup, i);
        fadeOutGuard(i);
    }
}

// Only the health is set to zero; the handle and the house item are left in place.
void Covenant::killGuard(int i)
{
    if (Actor* guard = getGuard(i))
        guard->setHealth(0);
}

// Lets the guard live on without a covenant. Its item stays in the slot but is marked broken, so
// getGuardSlotToFill can offer that slot again.
void Covenant::releaseGuard(int i)
{
    Actor* guard = getGuard(i);
    if (!guard)
        return;
    guard->setCovenantIndex(-1);
    guard->setGuard(false);
    if (ItemBase* item = getHouseItem(i))
        item->setBrokenFlag(true);
    guards[i] = nullptr;
}

Position Covenant::getGuardPosition(int i) const
{
    // Offsets in tiles from the home, one corner per guard. With a tile size of 2, guard 0 stands
    // 4 below the home's x and 6 above its y.
    static const int steps[GuardCount][2] = {{-2, 3}, {3, 3}, {-2, -3}, {3, -3}};
    if (!inGuardRange(i))
        return position;
    const float tile = gGameRules ? gGameRules->tileSize : 0.0f;
    Position place = position;
    place.x += steps[i][0] * tile;
    place.y += steps[i][1] * tile;
    return place;
}

// Returns the first slot without a live guard item, or else the slot of the cheapest guard, to be
// replaced. On equal values the lower slot wins.
int Covenant::getGuardSlotToFill() const
{
    int cheapest = -1;
    for (int slot = 0; slot < GuardCount; ++slot) {
        const ItemBase* item = getHouseItem(slot);
        if (!isLiveGuardItem(item))
            return slot;
        // Both items are non-null here: a slot without a live item has already returned.
        if (cheapest == -1 || item->getValue(true) < getHouseItem(cheapest)->getValue(true))
            cheapest = slot;
    }
    return cheapest;
}

// Gives -1 when no slot holds a live guard item; on equal values the lower slot wins.
int Covenant::getMostValuableGuardSlot() const
{
    int best = -1;
    for (int slot = 0; slot < GuardCount; ++slot) {
        const ItemBase* item = getHouseItem(slot);
        if (isLiveGuardItem(item) && (best == -1 || item->getValue(true) > getHouseItem(best)->getValue(true)))
            best = slot;
    }
    return best;
}

void Covenant::addRelicStatBonus(int stat, int& total, int mode) const
{
    // In other modes the total is left untouched, so relics don't count in those passes.
    if (mode != StatCalcAttributes && mode != StatCalcBase)
        return;
    for (int slot = GuardCount; slot < GuardCount + RelicCount; ++slot) {
        const ItemBase* item = getHouseItem(slot);
        if (item && item->itemType == ItemTypeRelic && !item->isBroken())
            total += item->getStatChange(stat);
    }
}

int Covenant::getRelicSlotToFill() const
{
    int cheapest = -1;
    for (int slot = firstRelicSlot; slot < firstRelicSlot + RelicCount; ++slot) {
        const ItemBase* item = getHouseItem(slot);
        // Unlike a guard slot, a relic slot is open only when empty; a broken relic still fills it
        // and competes on value.
        if (!item)
            return slot;
        if (cheapest == -1 || item->getValue(true) < getHouseItem(cheapest)->getValue(true))
            cheapest = slot;
    }
    return cheapest;
}

int Covenant::getGuardAndRelicValue(bool guardsOnly) const
{
    int total = 0;
    for (int slot = 0; slot < firstRelicSlot + RelicCount; ++slot) {
        const ItemBase* item = getHouseItem(slot);
        // Guards are told apart by their source archetype and not by slot, and broken items count
        // too.
        if (item && (!guardsOnly || item->hasSourceArchetype()))
            total += item->getValue(true);
    }
    return total;
}

void Covenant::createPedestals()
{
    DatabaseEntry* entry = gDatabase ? gDatabase->findEntry("ObjectPedestal") : nullptr;
    if (!entry || !gEntityWorld || !gameSettings())
        return;
    for (int i = 0; i < RelicCount; ++i) {
        auto* pedestal = new Entity();
        pedestal->setDatabaseEntry(entry);
        const Vector2 offset = gameSettings()->getPedestalOffset(i);
        Position place = position;
        place.x += offset.x;
        place.y += offset.y;
        pedestal->setPosition(place);
        pedestal->setCovenantIndex(covenantIndex);
        // The covenant's record makes them again on every load; saved too,
        // each load would leave another set of solid stands around its home.
        pedestal->setDontSave(true);
        // A failure ends the loop; pedestals already added stay, and the remaining handles are not
        // set.
        if (gEntityWorld->addEntity(pedestal) == -1) {
            delete pedestal;
            return;
        }
        pedestals[i] = pedestal;
    }
}

void Covenant::placeRelic(ItemBase* item, int slot)
{
    // Slot 6 becomes index 2, which selects both the pedestal and the display handle.
    const int i = slot - firstRelicSlot;
    if (!item || destroyed || i < 0 || i >= RelicCount || !pedestals[i] || !gEntityWorld)
        return;
    // The display only shows the item: the covenant's inventory keeps it.
    auto* display = new ItemGround(item);
    display->setKeepItem(true);
    display->setDatabaseEntry(item->getDatabaseEntry());
    display->setPosition(pedestals[i]->getPosition());
    if (gEntityWorld->addEntity(display) == -1) {
        delete display;
        return;
    }
    // Attached only once the world has accepted the display, so a refused one can be deleted
    // without undoing anything.
    display->attachTo(pedestals[i].get(), "tag_relic");
    relicDisplays[i] = display;
}

// Takes away only the display; the relic itself stays in the house group.
void Covenant::removeRelicDisplay(int slot)
{
    const int i = slot - firstRelicSlot;
    if (i < 0 || i >= RelicCount)
        return;
    if (Entity* display = relicDisplays[i].get())
        if (gEntityWorld)
            gEntityWorld->removeEntity(display, true);
    relicDisplays[i] = nullptr;
}

void Covenant::findSellableGuardItem(int& group, int& slot) const
{
    // The result when nothing is found: a group past the last valid one and slot -1.
    group = InventoryGroupIndexCount;
    slot = -1;
    const Entity* leader = getLeader();
    const Inventory* carried = leader ? leader->getInventory() : nullptr;
    // Bags are searched in order and the first guard item wins, whatever its value. Without a
    // leader or an inventory the loop doesn't run.
    for (int bag = InventoryGroupIndexBag1; carried && bag <= InventoryGroupIndexBag4; ++bag)
        for (int place = 0; place < carried->getInventorySize(bag); ++place) {
            const ItemBase* item = carried->getItem(bag, place);
            if (item && item->hasSourceArchetype()) {
                group = bag;
                slot = place;
                return;
            }
        }
}
