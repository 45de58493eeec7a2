#include "server/creatures/Inventory.h"

#include "core/PackedData.h"
#include "core/PackedDataHelpers.h"
#include "shared/items/ItemBase.h"

void Inventory::writeItemRecord(PackedData& data, const ItemBase& item)
{
    writeDatabaseEntryId(data, item.entry);
    data.writeInt(item.itemType, 32);
    data.writeInt(item.requirement, 32);
    data.writeInt(item.equipLocation, 32);
    data.writeInt(item.value, 32);
    data.writeInt(item.sellPrice, 32);
    data.writeInt(item.level, 32);
    data.writeString(item.displayName);
    data.writeBool(item.identified);
    data.writeInt(item.rarity, 32);
}

ItemBase* Inventory::readItemRecord(PackedData& data)
{
    auto* item = new ItemBase;
    item->entry = readDatabaseEntryId(data);
    item->itemType = data.readInt(32);
    item->requirement = data.readInt(32);
    item->equipLocation = data.readInt(32);
    item->value = data.readInt(32);
    item->sellPrice = data.readInt(32);
    item->level = data.readInt(32);
    item->displayName = data.readString();
    item->identified = data.readBool();
    item->rarity = data.readInt(32);
    if (data.hasFailed()) {
        delete item;
        return nullptr;
    }
    return item;
}

namespace {

void deleteAll(Array<ItemBase*>* groups)
{
    for (int group = 0; group < Inventory::GroupCount; ++group)
        for (ItemBase*& item : groups[group]) {
            delete item;
            item = nullptr;
        }
}

} // namespace

Inventory::~Inventory()
{
    clear();
}

bool Inventory::isSlot(int group, int slot) const
{
    return group >= 0 && group < GroupCount && slot >= 0 && slot < static_cast<int>(groups[group].size());
}

void Inventory::setInventorySize(int group, int slots)
{
    if (group < 0 || group >= GroupCount || slots < 0)
        return;
    Array<ItemBase*>& list = groups[group];
    for (int slot = slots; slot < static_cast<int>(list.size()); ++slot)
        delete list[slot];
    list.resize(slots, nullptr);
}

int Inventory::getInventorySize(int group) const
{
    return group >= 0 && group < GroupCount ? static_cast<int>(groups[group].size()) : 0;
}

ItemBase* Inventory::getItem(int group, int slot) const
{
    return isSlot(group, slot) ? groups[group][slot] : nullptr;
}

ItemBase* Inventory::setItem(int group, int slot, ItemBase* item)
{
    if (!isSlot(group, slot))
        return nullptr;
    ItemBase* previous = groups[group][slot];
    groups[group][slot] = item;
    return previous;
}

ItemBase* Inventory::removeItem(int group, int slot)
{
    return setItem(group, slot, nullptr);
}

void Inventory::deleteItem(int group, int slot)
{
    delete removeItem(group, slot);
}

bool Inventory::hasFreeSlot(int group) const
{
    for (int slot = 0; slot < getInventorySize(group); ++slot)
        if (!groups[group][slot])
            return true;
    return false;
}

void Inventory::clear()
{
    deleteAll(groups);
}

void Inventory::swapContents(Inventory& other)
{
    for (int group = 0; group < GroupCount; ++group)
        groups[group].swap(other.groups[group]);
}

void Inventory::writeData(PackedData& data) const
{
    data.writeInt(GroupCount, 32, false);
    for (const Array<ItemBase*>& list : groups) {
        data.writeInt(static_cast<int>(list.size()), 32, true);
        for (const ItemBase* item : list) {
            data.writeBool(item != nullptr);
            if (item)
                writeItemRecord(data, *item);
        }
    }
}

bool Inventory::readData(PackedData& data)
{
    const int count = data.readInt(32);
    if (data.hasFailed() || count < 0 || count > GroupCount) {
        data.markFailed();
        return false;
    }
    // Every slot costs at least its presence flag.
    const uint32_t bitsPerSlot = data.bitMode ? 1 : 8;
    Array<ItemBase*> read[GroupCount];
    bool good = true;
    for (int group = 0; group < count && good; ++group) {
        const int size = data.readInt(32);
        if (data.hasFailed() || size < 0 || size > MaxGroupSize ||
            static_cast<uint64_t>(size) * bitsPerSlot > data.getRemainingBits()) {
            good = false;
            break;
        }
        read[group].resize(size, nullptr);
        for (int slot = 0; slot < size && good; ++slot) {
            if (data.readBool())
                read[group][slot] = readItemRecord(data);
            good = !data.hasFailed();
        }
    }
    if (!good) {
        data.markFailed();
        deleteAll(read);
        return false;
    }
    clear();
    for (int group = 0; group < GroupCount; ++group)
        if (group < count)
            groups[group].swap(read[group]);
    return true;
}
