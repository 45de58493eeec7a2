/*
 * Keeps items in numbered groups of slots and places, stacks, finds, moves and copies them. An
 * item in a parent group's slot can be a bag, whose size sets the slot count of a group of its
 * own. Placement searches a group, asks canPlaceItem, then writes through setItem to setSlot,
 * which tells the owner and the item; after a change in a parent group setItem also resizes the
 * bag groups. Resizing deletes what no longer fits, so the moving methods first refuse a bag that
 * still holds items. An inventory frees the items of its groups except those marked shared.
 */
#include "shared/items/InventoryBase.h"

#include <algorithm>

#include "assets/Database.h"
#include "core/LogSystem.h"
#include "rules/GameEnums.h"
#include "rules/GameRules.h"
#include "shared/entities/EntityBase.h"
#include "shared/items/ItemBase.h"

namespace {

bool isBagGroup(int group)
{
    return group >= InventoryGroupIndexBag1 && group <= InventoryGroupIndexBag4;
}

// Groups where an item that may not leave its owner can still lie.
bool keepsBoundItems(int group)
{
    // A range test, so any group numbered between Main and Bag4 counts; a group inserted there
    // would take bound items too.
    return (group >= InventoryGroupIndexMain && group <= InventoryGroupIndexBag4) ||
           group == InventoryGroupIndexHouse;
}

// These must be the groups getContainedInventory maps: setItem resizes bag groups only after a
// change in one of them.
bool isParentGroup(int group)
{
    return group == InventoryGroupIndexMain || group == InventoryGroupIndexStash ||
           group == InventoryGroupIndexLoot || group == 28;
}

const int ExtraParent = 28;

bool inRange(int slot, int first, int count)
{
    return count > 0 && slot >= first && slot < first + count;
}

// Main's temporary, key and powerup slots are plain slots that never hold a
// bag.
bool isReservedMainSlot(int slot)
{
    if (!gGameRules)
        return false;
    const GameRules& rules = *gGameRules;
    return slot == rules.inventoryTempSlot ||
           inRange(slot, rules.inventoryKeysStart, rules.inventoryNumKeys) ||
           inRange(slot, rules.inventoryPowerupsStart, rules.inventoryNumPowerups);
}

bool derivesFrom(const DatabaseEntry* item, const DatabaseEntry* entry)
{
    for (const DatabaseEntry* at = item; at; at = at->getBase())
        if (at == entry)
            return true;
    return false;
}

} // namespace

// ---- InventoryGroup ----

ItemBase* InventoryGroup::getSlot(int slot) const
{
    return slot >= 0 && slot < getSize() ? slots[slot] : nullptr;
}

// A quiet call changes just the pointer and the count: no owner callbacks, and the item keeps its
// recorded place. The displaced item is not freed here.
void InventoryGroup::setSlot(int slot, ItemBase* item, bool installFlag, bool quiet)
{
    if (slot < 0 || slot >= getSize() || slots[slot] == item)
        return;
    // Runs while the old item still lies in its slot. Filling an empty slot passes null here, as
    // emptying one passes null to itemAdded.
    if (!quiet && inventory)
        inventory->itemRemoved(groupIndex, slot, slots[slot]);
    itemCount += (item ? 1 : 0) - (slots[slot] ? 1 : 0);
    slots[slot] = item;
    if (quiet)
        return;
    if (inventory)
        inventory->itemAdded(groupIndex, slot, item, installFlag);
    // The displaced item's own fields stay untouched, so a move can fill the new slot first and
    // clear the old one after without losing the new place.
    if (item) {
        item->inventoryGroup = groupIndex;
        item->inventorySlot = slot;
        item->setOwner(inventory ? inventory->getOwner() : nullptr);
    }
}

void InventoryGroup::deleteSlot(int slot)
{
    if (slot < 0 || slot >= getSize())
        return;
    if (slots[slot])
        --itemCount;
    delete slots[slot];
    slots[slot] = nullptr;
}

// Drops cut pointers without deleting them; whoever shrinks a group it owns must delete those
// items first. New slots start empty.
void InventoryGroup::resize(int size)
{
    for (int slot = size; slot < getSize(); ++slot)
        if (slots[slot])
            --itemCount;
    slots.resize(static_cast<size_t>(size), nullptr);
}

// Returns 0 when placed, 1 when nothing fits. First 4 with count 3 tries slots 4 to 6; a count of
// 0 searches from first to the group's end.
int InventoryGroup::addToFreeSlot(ItemBase* item, int first, int count, bool installFlag)
{
    const int end = count > 0 ? first + count : getSize();
    for (int slot = std::max(first, 0); slot < end && slot < getSize(); ++slot)
        if (!slots[slot] && inventory && inventory->canPlaceItem(item, groupIndex, slot)) {
            inventory->setItem(groupIndex, slot, item, installFlag, false);
            return 0;
        }
    return 1;
}

// True once the whole stack is absorbed. A stack of 30 meeting 15 of 20 and 10 of 20 gives away 5
// and 10, so false comes back with 15 left in the item.
bool InventoryGroup::stackInto(ItemBase* item)
{
    if (!item)
        return false;
    for (int slot = 0; slot < getSize(); ++slot) {
        ItemBase* held = slots[slot];
        if (InventoryBase::canStack(held, item)) {
            if (inventory)
                inventory->mergeStacks(held, item, 0, -1);
            if (item->stackCount == 0)
                return true;
        }
    }
    return false;
}

int InventoryGroup::findDefinition(const DatabaseEntry* entry) const
{
    if (!entry)
        return -1;
    for (int slot = 0; slot < getSize(); ++slot)
        if (slots[slot] && derivesFrom(slots[slot]->getDatabaseEntry(), entry))
            return slot;
    return -1;
}

// ---- InventoryBase ----

InventoryBase::InventoryBase()
{
    for (int index = 0; index < GroupCount; ++index) {
        groups[index].groupIndex = index;
        groups[index].inventory = this;
    }
}

InventoryBase::~InventoryBase()
{
    for (int index = GroupCount - 1; index >= 0; --index)
        if (!groups[index].shared)
            for (ItemBase* item : groups[index].slots)
                delete item;
}

ItemBase* InventoryBase::createItem() const
{
    return new ItemBase;
}

void InventoryBase::itemRemoved(int group, int slot, ItemBase* item)
{
    if (EntityBase* owner = getOwner())
        owner->onItemRemoved(group, slot, item);
}

void InventoryBase::itemAdded(int group, int slot, ItemBase* item, bool installFlag)
{
    if (EntityBase* owner = getOwner())
        owner->onItemPlaced(group, slot, item, installFlag);
}

int InventoryBase::chooseEquipmentSlot(const ItemBase* item) const
{
    const EntityBase* owner = getOwner();
    return owner ? owner->getEquipSlotFor(item) : NoEquipSlot;
}

InventoryGroup* InventoryBase::getOwnGroup(int group) const
{
    if (group < 0 || group >= GroupCount)
        return nullptr;
    return const_cast<InventoryGroup*>(&groups[group]);
}

// Maps a parent slot to the group its bag opens: Main slot 2 gives Bag1 + 2. Slots that open
// nothing give NoGroup. getContainerItem is the reverse and must change with it.
int InventoryBase::getContainedInventory(int group, int slot)
{
    if (slot < 0)
        return NoGroup;
    switch (group) {
    case InventoryGroupIndexMain:
        return slot <= 3 ? slot + InventoryGroupIndexBag1 : NoGroup;
    case InventoryGroupIndexStash:
        return slot <= 7 ? slot + InventoryGroupIndexStashBag1 : NoGroup;
    case InventoryGroupIndexLoot:
        return slot + InventoryGroupIndexLootBag1 <= InventoryGroupIndexLootBag8
                   ? slot + InventoryGroupIndexLootBag1
                   : NoGroup;
    case ExtraParent:
        return slot <= 7 ? slot + ExtraParent + 1 : NoGroup;
    default:
        return NoGroup;
    }
}

ItemBase* InventoryBase::getContainerItem(int group) const
{
    if (isBagGroup(group))
        return getItem(InventoryGroupIndexMain, group - InventoryGroupIndexBag1);
    if (group >= InventoryGroupIndexLootBag1 && group <= InventoryGroupIndexLootBag8)
        return getItem(InventoryGroupIndexLoot, group - InventoryGroupIndexLootBag1);
    if (group >= InventoryGroupIndexStashBag1 && group <= InventoryGroupIndexStashBag8)
        return getItem(InventoryGroupIndexStash, group - InventoryGroupIndexStashBag1);
    if (group > ExtraParent && group < GroupCount)
        return getItem(ExtraParent, group - ExtraParent - 1);
    return nullptr;
}

int InventoryBase::getInventorySize(int index) const
{
    const InventoryGroup* record = group(index);
    return record ? record->getSize() : 0;
}

// Shrinking an unshared group from 8 to 6 deletes the items in slots 6 and 7; resize then corrects
// itemCount.
void InventoryBase::setInventorySize(int index, int slots)
{
    InventoryGroup* record = group(index);
    if (!record || slots < 0 || slots == record->getSize())
        return;
    Array<ItemBase*>& list = record->slots;
    for (int slot = slots; slot < static_cast<int>(list.size()); ++slot) {
        if (list[slot] && !record->shared) {
            logWarning(
                formatString("Inventory group %d shrinks to %d slots: the item in slot %d is deleted\n",
                             index, slots, slot));
            delete list[slot];
        }
    }
    record->resize(slots);
}

ItemBase* InventoryBase::getItem(int index, int slot) const
{
    const InventoryGroup* record = group(index);
    return record ? record->getSlot(slot) : nullptr;
}

int InventoryBase::countItems(int index) const
{
    const InventoryGroup* record = group(index);
    if (!record)
        return 0;
    return static_cast<int>(
        std::count_if(record->slots.begin(), record->slots.end(), [](const ItemBase* item) { return item; }));
}

bool InventoryBase::hasFreeSlot(int index) const
{
    return countItems(index) < getInventorySize(index);
}

bool InventoryBase::isInventoryShared(int index) const
{
    const InventoryGroup* record = group(index);
    return record && record->shared;
}

// The flag decides who frees the items: changing it while the group is filled changes whether the
// destructor, a shrink or a copy deletes them.
void InventoryBase::setInventoryShared(int index, bool shared)
{
    if (InventoryGroup* record = group(index))
        record->shared = shared;
}

// Emptying a bag's parent slot can shrink its group to 0 slots and delete the contents at once,
// hence the holdsBaggedItems tests before a bag is taken or moved.
void InventoryBase::setItem(int index, int slot, ItemBase* item, bool installFlag, bool quiet)
{
    InventoryGroup* record = group(index);
    if (!record)
        return;
    record->setSlot(slot, item, installFlag, quiet);
    // The bags belong to the inventory that holds the record.
    if (isParentGroup(index) && record->inventory)
        record->inventory->updateContainerSizes();
}

// The caller takes over the returned item and must place or delete it. Null means an empty slot or
// a bag that still holds items.
ItemBase* InventoryBase::removeItem(int index, int slot)
{
    ItemBase* item = getItem(index, slot);
    if (!item)
        return nullptr;
    if (holdsBaggedItems(index, slot)) {
        logWarning(
            formatString("The bag in inventory group %d slot %d still holds items; it stays\n", index, slot));
        return nullptr;
    }
    setItem(index, slot, nullptr, false, false);
    return item;
}

void InventoryBase::deleteItem(int index, int slot)
{
    if (InventoryGroup* record = group(index))
        record->deleteSlot(slot);
}

// A bag of size 12 in Main slot 1 gives group Bag1 + 1 twelve slots; an empty parent slot gives
// its group none.
void InventoryBase::updateContainerSizes()
{
    auto sizeBags = [this](int parent, int last) {
        for (int slot = 0; slot <= last && slot < getInventorySize(parent); ++slot) {
            const ItemBase* bag = getItem(parent, slot);
            setInventorySize(getContainedInventory(parent, slot), bag ? bag->size : 0);
        }
    };
    sizeBags(InventoryGroupIndexMain, 3);
    if (groups[InventoryGroupIndexLoot].shared)
        sizeBags(InventoryGroupIndexLoot, 7);
    sizeBags(InventoryGroupIndexStash, 7);
    sizeBags(ExtraParent, 7);
}

bool InventoryBase::holdsBaggedItems(int index, int slot) const
{
    const ItemBase* bag = getItem(index, slot);
    const int contained = getContainedInventory(index, slot);
    return bag && bag->isBag() && contained != NoGroup && getContainerItem(contained) == bag &&
           countItems(contained) > 0;
}

// An item must not stack with itself: mergeStacks would set its count to the sum and then to the
// rest, often 0.
bool InventoryBase::canStack(const ItemBase* target, const ItemBase* source)
{
    return target && source && target != source && target->getDatabaseEntry() == source->getDatabaseEntry() &&
           target->maxStack > 1 && target->stackCount < target->maxStack;
}

void InventoryBase::mergeStacks(ItemBase* target, ItemBase* source, int sourceGroup, int sourceSlot)
{
    if (!target || !source)
        return;
    // 15 of 20 plus 10 leaves 20 in the target and 5 in the source. The sum is 64-bit so that two
    // large counts cannot overflow.
    const long long total = static_cast<long long>(target->stackCount) + source->stackCount;
    const int kept = static_cast<int>(std::min<long long>(total, target->maxStack));
    target->setStackCount(kept);
    source->setStackCount(static_cast<int>(total - kept));
    if (source->stackCount == 0 && sourceGroup != -1 && sourceSlot != -1)
        deleteItem(sourceGroup, sourceSlot);
}

// From Bag2 it goes on through Bag3 and Bag4; from a group that is no bag it tries that one alone.
// A false result can still have lowered the item's count.
bool InventoryBase::stackItem(ItemBase* item, int index)
{
    if (!item || !group(index))
        return false;
    for (;;) {
        InventoryGroup* record = group(index);
        if (record && record->stackInto(item))
            return true;
        if (!isBagGroup(index) || index == InventoryGroupIndexBag4)
            return false;
        ++index;
    }
}

// Tests the rules only, not whether the slot is taken. Null fits everywhere, which lets moveItem
// test the empty side of a swap.
bool InventoryBase::canPlaceItem(const ItemBase* item, int index, int slot) const
{
    if (!item)
        return true;
    if (!item->canPlaceAt(index, slot, getOwner()))
        return false;
    if ((item->isNoDrop() || item->noStash) && !keepsBoundItems(index))
        return false;
    if (item->isBag() && index == InventoryGroupIndexMain && isReservedMainSlot(slot))
        return false;
    // One worn item per exclusive group. The item itself is skipped so it can change equipment
    // slots, and slots past the group's end read as empty.
    if (item->exclusiveItemGroup > 0 && index == InventoryGroupIndexEquipment)
        for (int held = 0; held <= NoEquipSlot; ++held) {
            const ItemBase* worn = getItem(InventoryGroupIndexEquipment, held);
            if (worn && worn != item && worn->exclusiveItemGroup == item->exclusiveItemGroup)
                return false;
        }
    return true;
}

// Returns 0 when placed and 1 when not. A full bag group passes the item on, up to Bag4; first,
// count and installFlag apply to the starting group only. The item's old slot is not cleared.
int InventoryBase::addItem(ItemBase* item, int index, int first, int count, bool installFlag)
{
    InventoryGroup* record = group(index);
    if (!item || !item->getDatabaseEntry() || !record)
        return 1;
    int result = record->addToFreeSlot(item, first, count, installFlag);
    while (result == 1 && isBagGroup(index) && index < InventoryGroupIndexBag4) {
        record = group(++index);
        result = record ? record->addToFreeSlot(item, 0, 0, false) : 1;
    }
    return result;
}

// Matches the pointer, not the definition. Not found gives group 0 with slot -1; only the slot
// tells, as 0 is a valid group.
void InventoryBase::findItem(const ItemBase* item, int& index, int& slot) const
{
    if (item)
        for (index = 0; index < GroupCount; ++index)
            for (slot = 0; slot < getInventorySize(index); ++slot)
                if (getItem(index, slot) == item)
                    return;
    index = 0;
    slot = -1;
}

void InventoryBase::findItemByDefinition(const DatabaseEntry* entry, int& index, int& slot) const
{
    for (index = 0; index < GroupCount; ++index) {
        const InventoryGroup* record = group(index);
        slot = record ? record->findDefinition(entry) : -1;
        if (slot != -1)
            return;
    }
    index = 0;
    slot = -1;
}

bool InventoryBase::moveItemToInventory(ItemBase* item, int index, bool installFlag)
{
    int oldGroup = 0, oldSlot = -1;
    findItem(item, oldGroup, oldSlot);
    if (oldSlot != -1 && holdsBaggedItems(oldGroup, oldSlot))
        return false;
    // The old slot is cleared only after a successful placement, so a failed one leaves the item
    // where it was.
    if (addItem(item, index, 0, 0, installFlag) == 0) {
        if (oldSlot != -1)
            setItem(oldGroup, oldSlot, nullptr, false, false);
        return true;
    }
    if (index != InventoryGroupIndexEquipment || !item)
        return false;
    int location = item->getEquipLocation();
    if (location == NoEquipSlot)
        location = chooseEquipmentSlot(item);
    if (location == NoEquipSlot || location < 0 || !getOwner())
        return false;
    // An item found in no group arrives with slot -1, which moveItem rejects.
    return moveItem(oldGroup, oldSlot, InventoryGroupIndexEquipment, location);
}

// Tries in order: merge stacks, drop into a bag, swap. A merge returns true even when part of the
// stack stays in the source slot.
bool InventoryBase::moveItem(int sourceGroup, int sourceSlot, int targetGroup, int targetSlot)
{
    if (sourceGroup == targetGroup && sourceSlot == targetSlot)
        return true;
    InventoryGroup* from = group(sourceGroup);
    InventoryGroup* to = group(targetGroup);
    if (!from || !to || sourceSlot < 0 || sourceSlot >= from->getSize() || targetSlot < 0 ||
        targetSlot >= to->getSize())
        return false;
    ItemBase* target = to->slots[targetSlot];
    ItemBase* source = from->slots[sourceSlot];
    if (canStack(target, source)) {
        mergeStacks(target, source, sourceGroup, sourceSlot);
        return true;
    }
    // Dropping onto a bag sends the item to the bag's group. With no free slot there the item
    // stays, and the result is true all the same.
    const int bagGroup = getContainedInventory(targetGroup, targetSlot);
    if (bagGroup != NoGroup && target && target->isBag()) {
        if (hasFreeSlot(bagGroup))
            moveItemToInventory(source, bagGroup, true);
        return true;
    }
    // A bag that leaves its parent slot would cut its group's items off.
    if (holdsBaggedItems(sourceGroup, sourceSlot) || holdsBaggedItems(targetGroup, targetSlot))
        return false;
    // The trial empties both places so neither item blocks the other's test.
    from->setSlot(sourceSlot, nullptr, false, true);
    // Quiet setSlot calls skip callbacks and bag resizing. Both items go back before the real
    // swap, so that its callbacks see the true old contents.
    to->setSlot(targetSlot, nullptr, false, true);
    const bool fits =
        canPlaceItem(source, targetGroup, targetSlot) && canPlaceItem(target, sourceGroup, sourceSlot);
    from->setSlot(sourceSlot, source, false, true);
    to->setSlot(targetSlot, target, false, true);
    if (!fits)
        return false;
    setItem(targetGroup, targetSlot, source, true, false);
    setItem(sourceGroup, sourceSlot, target, true, false);
    return true;
}

// Replaces this group's items by fresh copies; a shared group follows only in size. The source
// must be another inventory, as each slot is emptied before the source is read.
void InventoryBase::copyInventoryFrom(int index, const InventoryBase& source)
{
    InventoryGroup* record = group(index);
    if (!record)
        return;
    const int size = source.getInventorySize(index);
    // Straight to the record: a copy must not delete what a shorter size
    // would cut, as the slots are emptied below anyway.
    for (int slot = size; slot < record->getSize(); ++slot)
        if (!record->shared)
            record->deleteSlot(slot);
    record->resize(size);
    for (int slot = 0; slot < size; ++slot) {
        if (!record->shared)
            record->deleteSlot(slot);
        const ItemBase* original = source.getItem(index, slot);
        if (record->shared || !original)
            continue;
        ItemBase* copy = createItem();
        if (!copy->copyFrom(*original)) {
            delete copy;
            continue;
        }
        // setSlot rather than setItem leaves the bag groups' sizes alone; copyFrom takes each from
        // the source.
        record->setSlot(slot, copy, false, false);
    }
}

void InventoryBase::copyFrom(const InventoryBase& source)
{
    for (int index = 0; index < GroupCount; ++index)
        copyInventoryFrom(index, source);
}
