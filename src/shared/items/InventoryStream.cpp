// The inventory stream: how inventories travel in snapshots, character
// files, world saves and recruit records. Streams arrive from clients and
// files, so the reader takes the whole stream into a staging copy first and
// changes the inventory only once every group and record has been read.
#include <memory>

#include "core/LogSystem.h"
#include "core/PackedData.h"
#include "shared/game/GameBase.h"
#include "shared/items/InventoryBase.h"
#include "shared/items/ItemBase.h"

namespace {

// Network object type of items: their baseline in the object mode.
const int itemObjectType = 1;

// What one group of the stream holds, before it reaches the inventory.
struct StagedGroup {
    int size = 0;  // the size the group takes
    int slots = 0; // slots in the stream
    bool apply = false;
    Array<char> present;
    Array<ItemBase*> items; // owned until placed
};

struct Staging {
    int first = 0; // the groups first..last-1 are in the stream
    int last = 0;
    StagedGroup groups[InventoryBase::GroupCount];
    ~Staging()
    {
        for (StagedGroup& group : groups)
            for (ItemBase* item : group.items)
                delete item;
    }
};

// Every caller reports the refusal of its own record in one line; the
// reason is a detail for developers.
bool refuse(PackedData& data, const char* why)
{
    logDeveloper(String("Inventory stream refused: ") + why + "\n");
    data.markFailed();
    return false;
}

} // namespace

void InventoryBase::writeData(PackedData& data, bool full) const
{
    data.writeInt(GroupCount, 32, false);
    for (int index = 0; index < GroupCount; ++index)
        writeGroup(data, index, full);
}

void InventoryBase::writeGroup(PackedData& data, int index, bool full) const
{
    PackedDataObject* baseline = getGame() ? getGame()->getBaseline(itemObjectType) : nullptr;
    const int size = getInventorySize(index);
    data.writeInt(size, 32, true);
    const int slots = full ? size : SnapshotSlots;
    for (int slot = 0; slot < slots; ++slot) {
        const ItemBase* item = getItem(index, slot);
        data.writeOptionalObjectStart(item != nullptr, baseline);
        if (item)
            item->writeRecord(data, full);
        data.writeOptionalObjectEnd();
    }
}

bool InventoryBase::readData(PackedData& data, bool readShared, bool full, int version)
{
    const int count = data.readInt(32);
    if (data.hasFailed())
        return refuse(data, "short");
    if (count < 0 || count > GroupCount)
        return refuse(data, "a bad group count");
    return readGroups(data, 0, count, readShared, full, version);
}

bool InventoryBase::readGroups(PackedData& data, int first, int count, bool readShared, bool full,
                               int version)
{
    if (first < 0 || count < 0 || first + count > GroupCount)
        return refuse(data, "a bad group range");
    PackedDataObject* baseline = getGame() ? getGame()->getBaseline(itemObjectType) : nullptr;
    // The least a slot costs outside the object mode: its present flag.
    const uint32_t slotBits = data.bitMode ? 1 : 32;
    auto staging = std::make_unique<Staging>();
    Staging& staged = *staging;
    staged.first = first;
    staged.last = first + count;

    // The item a parent slot will hold once the stream is applied.
    auto finalItem = [&](int parent, int slot) -> const ItemBase* {
        if (parent >= staged.first && parent < staged.last) {
            const StagedGroup& group = staged.groups[parent];
            if (group.apply && slot < group.slots)
                return slot < group.size && group.present[slot] ? group.items[slot] : nullptr;
        }
        return getItem(parent, slot);
    };

    for (int index = staged.first; index < staged.last; ++index) {
        StagedGroup& group = staged.groups[index];
        const int size = data.readInt(32);
        if (data.hasFailed())
            return refuse(data, "short");
        if (size < 0 || size > MaxGroupSize)
            return refuse(data, "a bad group size");
        group.slots = full ? size : SnapshotSlots;
        if (!data.deltaMode && static_cast<uint64_t>(group.slots) * slotBits > data.getRemainingBits())
            return refuse(data, "short");
        // A shared group is judged by this inventory's own record: the
        // group it leads to is another owner's.
        group.apply = getInventory(index) && (readShared || !getOwnGroup(index)->isShared());
        // A bag group is as large as its bag (parents come first).
        group.size = size;
        for (int parent :
             {int(InventoryGroupIndexMain), int(InventoryGroupIndexStash), int(InventoryGroupIndexLoot), 28})
            for (int slot = 0; slot < 8; ++slot)
                if (getContainedInventory(parent, slot) == index) {
                    const ItemBase* bag = finalItem(parent, slot);
                    if (bag && bag->isBag())
                        group.size = bag->size;
                }
        group.present.assign(group.slots, 0);
        group.items.assign(group.slots, nullptr);
        for (int slot = 0; slot < group.slots; ++slot) {
            group.present[slot] = data.readOptionalObjectStart(baseline);
            if (data.hasFailed())
                return refuse(data, "short");
            if (group.present[slot]) {
                // Even a record that is dropped (a shared group, a slot past
                // the group) is read whole, so the stream stays aligned.
                group.items[slot] = createItem();
                if (!group.items[slot]->readRecord(data, full, version, true))
                    return refuse(data, "a damaged item record");
            }
            data.readOptionalObjectEnd();
        }
    }

    for (int index = staged.first; index < staged.last; ++index) {
        StagedGroup& group = staged.groups[index];
        if (!group.apply)
            continue;
        setInventorySize(index, group.size);
        for (int slot = 0; slot < group.slots && slot < group.size; ++slot) {
            ItemBase*& incoming = group.items[slot];
            ItemBase* held = getItem(index, slot);
            if (!group.present[slot]) {
                deleteItem(index, slot);
            } else if (held && !full) {
                // The snapshot updates the item in place.
                held->copyFrom(*incoming);
                delete incoming;
                incoming = nullptr;
            } else {
                deleteItem(index, slot);
                setItem(index, slot, incoming, false, false);
                incoming = nullptr;
            }
        }
    }
    return true;
}
