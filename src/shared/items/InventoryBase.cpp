#include "shared/items/InventoryBase.h"

#include <algorithm>

#include "assets/Database.h"
#include "core/LogSystem.h"
#include "rules/GameEnums.h"
#include "shared/items/ItemBase.h"

namespace {

bool isBagGroup(int group)
{
    return group >= InventoryGroupIndexBag1 && group <= InventoryGroupIndexBag4;
}

// Groups where an item that may not leave its owner can still lie.
bool keepsBoundItems(int group)
{
    return (group >= InventoryGroupIndexMain && group <= InventoryGroupIndexBag4) ||
           group == InventoryGroupIndexHouse;
}

const int ExtraParent = 28;

} // namespace

InventoryBase::~InventoryBase()
{
    for (Group& group : groups)
        if (!group.shared)
            for (ItemBase* item : group.slots)
                delete item;
}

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

bool InventoryBase::isSlot(int group, int slot) const
{
    return group >= 0 && group < GroupCount && slot >= 0 &&
           slot < static_cast<int>(groups[group].slots.size());
}

int InventoryBase::getInventorySize(int group) const
{
    return group >= 0 && group < GroupCount ? static_cast<int>(groups[group].slots.size()) : 0;
}

void InventoryBase::setInventorySize(int group, int slots)
{
    if (group < 0 || group >= GroupCount || slots < 0 || slots == getInventorySize(group))
        return;
    Array<ItemBase*>& list = groups[group].slots;
    for (int slot = slots; slot < static_cast<int>(list.size()); ++slot) {
        if (list[slot] && !groups[group].shared) {
            logWarning(
                formatString("Inventory group %d shrinks to %d slots: the item in slot %d is deleted\n",
                             group, slots, slot));
            delete list[slot];
        }
    }
    list.resize(slots, nullptr);
}

ItemBase* InventoryBase::getItem(int group, int slot) const
{
    return isSlot(group, slot) ? groups[group].slots[slot] : nullptr;
}

int InventoryBase::countItems(int group) const
{
    int count = 0;
    for (int slot = 0; slot < getInventorySize(group); ++slot)
        count += groups[group].slots[slot] != nullptr;
    return count;
}

bool InventoryBase::hasFreeSlot(int group) const
{
    return countItems(group) < getInventorySize(group);
}

bool InventoryBase::isInventoryShared(int group) const
{
    return group >= 0 && group < GroupCount && groups[group].shared;
}

void InventoryBase::setInventoryShared(int group, bool shared)
{
    if (group >= 0 && group < GroupCount)
        groups[group].shared = shared;
}

void InventoryBase::setSlot(int group, int slot, ItemBase* item, bool installFlag, bool quiet)
{
    if (!isSlot(group, slot) || groups[group].slots[slot] == item)
        return;
    if (!quiet)
        itemRemoved(group, slot, groups[group].slots[slot]);
    groups[group].slots[slot] = item;
    if (quiet)
        return;
    itemAdded(group, slot, item, installFlag);
    if (item) {
        item->inventoryGroup = group;
        item->inventorySlot = slot;
        item->setOwner(getOwner());
    }
}

void InventoryBase::setItem(int group, int slot, ItemBase* item, bool installFlag, bool quiet)
{
    setSlot(group, slot, item, installFlag, quiet);
    if (group == InventoryGroupIndexMain || group == InventoryGroupIndexStash ||
        group == InventoryGroupIndexLoot || group == ExtraParent)
        updateContainerSizes();
}

void InventoryBase::deleteItem(int group, int slot)
{
    if (!isSlot(group, slot))
        return;
    delete groups[group].slots[slot];
    groups[group].slots[slot] = nullptr;
}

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

bool InventoryBase::holdsBaggedItems(int group, int slot) const
{
    const ItemBase* bag = getItem(group, slot);
    const int contained = getContainedInventory(group, slot);
    return bag && bag->isBag() && contained != NoGroup && getContainerItem(contained) == bag &&
           countItems(contained) > 0;
}

bool InventoryBase::canStack(const ItemBase* target, const ItemBase* source)
{
    return target && source && target != source && target->getDatabaseEntry() == source->getDatabaseEntry() &&
           target->maxStack > 1 && target->stackCount < target->maxStack;
}

void InventoryBase::mergeStacks(ItemBase* target, ItemBase* source, int sourceGroup, int sourceSlot)
{
    if (!target || !source)
        return;
    const long long total = static_cast<long long>(target->stackCount) + source->stackCount;
    const int kept = static_cast<int>(std::min<long long>(total, target->maxStack));
    target->setStackCount(kept);
    source->setStackCount(static_cast<int>(total - kept));
    if (source->stackCount == 0 && sourceGroup != -1 && sourceSlot != -1)
        deleteItem(sourceGroup, sourceSlot);
}

bool InventoryBase::stackItem(ItemBase* item, int group)
{
    if (!item || group < 0 || group >= GroupCount)
        return false;
    for (;;) {
        for (int slot = 0; slot < getInventorySize(group); ++slot) {
            ItemBase* held = groups[group].slots[slot];
            if (canStack(held, item)) {
                mergeStacks(held, item, 0, -1);
                if (item->stackCount == 0)
                    return true;
            }
        }
        if (group < InventoryGroupIndexBag1 || group >= InventoryGroupIndexBag4)
            return false;
        ++group;
    }
}

bool InventoryBase::canPlaceItem(const ItemBase* item, int group, int slot) const
{
    if (!item)
        return true;
    if (!item->canPlaceAt(group, slot, getOwner()))
        return false;
    if ((item->isNoDrop() || item->noStash) && !keepsBoundItems(group))
        return false;
    if (item->exclusiveItemGroup > 0 && group == InventoryGroupIndexEquipment)
        for (int held = 0; held <= NoEquipSlot; ++held) {
            const ItemBase* worn = getItem(InventoryGroupIndexEquipment, held);
            if (worn && worn != item && worn->exclusiveItemGroup == item->exclusiveItemGroup)
                return false;
        }
    return true;
}

int InventoryBase::addToFreeSlot(ItemBase* item, int group, int first, int count, bool installFlag)
{
    const int end = count > 0 ? first + count : getInventorySize(group);
    for (int slot = std::max(first, 0); slot < end && slot < getInventorySize(group); ++slot)
        if (!groups[group].slots[slot] && canPlaceItem(item, group, slot)) {
            setItem(group, slot, item, installFlag, false);
            return 0;
        }
    return 1;
}

int InventoryBase::addItem(ItemBase* item, int group, int first, int count, bool installFlag)
{
    if (!item || !item->getDatabaseEntry() || group < 0 || group >= GroupCount)
        return 1;
    int result = addToFreeSlot(item, group, first, count, installFlag);
    while (result == 1 && group >= InventoryGroupIndexBag1 && group < InventoryGroupIndexBag4)
        result = addToFreeSlot(item, ++group, 0, 0, false);
    return result;
}

void InventoryBase::findItem(const ItemBase* item, int& group, int& slot) const
{
    for (group = 0; group < GroupCount; ++group)
        for (slot = 0; slot < getInventorySize(group); ++slot)
            if (item && groups[group].slots[slot] == item)
                return;
    group = 0;
    slot = -1;
}

bool InventoryBase::moveItemToInventory(ItemBase* item, int group, bool installFlag)
{
    int oldGroup = 0, oldSlot = -1;
    findItem(item, oldGroup, oldSlot);
    if (oldSlot != -1 && holdsBaggedItems(oldGroup, oldSlot))
        return false;
    if (addItem(item, group, 0, 0, installFlag) == 0) {
        if (oldSlot != -1)
            setItem(oldGroup, oldSlot, nullptr, false, false);
        return true;
    }
    if (group != InventoryGroupIndexEquipment || !item)
        return false;
    int location = item->getEquipLocation();
    if (location == NoEquipSlot)
        location = chooseEquipmentSlot(item);
    if (location == NoEquipSlot || location < 0 || !getOwner())
        return false;
    return moveItem(oldGroup, oldSlot, InventoryGroupIndexEquipment, location);
}

bool InventoryBase::moveItem(int sourceGroup, int sourceSlot, int targetGroup, int targetSlot)
{
    if (sourceGroup == targetGroup && sourceSlot == targetSlot)
        return true;
    if (!isSlot(sourceGroup, sourceSlot) || !isSlot(targetGroup, targetSlot))
        return false;
    ItemBase* target = groups[targetGroup].slots[targetSlot];
    ItemBase* source = groups[sourceGroup].slots[sourceSlot];
    if (canStack(target, source)) {
        mergeStacks(target, source, sourceGroup, sourceSlot);
        return true;
    }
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
    setSlot(sourceGroup, sourceSlot, nullptr, false, true);
    setSlot(targetGroup, targetSlot, nullptr, false, true);
    const bool fits =
        canPlaceItem(source, targetGroup, targetSlot) && canPlaceItem(target, sourceGroup, sourceSlot);
    setSlot(sourceGroup, sourceSlot, source, false, true);
    setSlot(targetGroup, targetSlot, target, false, true);
    if (!fits)
        return false;
    setItem(targetGroup, targetSlot, source, true, false);
    setItem(sourceGroup, sourceSlot, target, true, false);
    return true;
}
