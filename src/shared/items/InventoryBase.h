#pragma once
// InventoryBase: the 37 inventory groups of an item owner and the rules of
// placing, moving, stacking and streaming items in them, shared by client
// and server. Main, Stash, Loot and group 28 carry bags whose contents live
// in the bag groups after them. A non-shared group owns its items; a shared
// group is a window on another owner's group, which the side's subclass
// finds (getInventory).
//
// The side's subclass adds the owner, item creation and the game; the
// owner's notifications go to the owning entity.
#include "core/Containers.h"

class DatabaseEntry;
class EntityBase;
class GameBase;
class InventoryBase;
class ItemBase;
class PackedData;

class InventoryGroup {
  public:
    int getSize() const { return static_cast<int>(slots.size()); }
    bool isShared() const { return shared; }
    // Null for an empty slot or one outside the group.
    ItemBase* getSlot(int slot) const;
    // Places with the owner's notifications unless quiet (quiet serves
    // trial moves and changes only the slot). The former item is not
    // deleted.
    void setSlot(int slot, ItemBase* item, bool installFlag, bool quiet);
    // Deletes the item and empties the slot; nothing else.
    void deleteSlot(int slot);
    // 0 placed, 1 no room. count 0: up to the end of the group.
    int addToFreeSlot(ItemBase* item, int first, int count, bool installFlag);
    // True when the item was used up onto the group's stacks; the item
    // itself is never deleted here.
    bool stackInto(ItemBase* item);
    // The first slot whose item is of the entry or derives from it; -1.
    int findDefinition(const DatabaseEntry* entry) const;

    // How many slots hold an item, kept by every write here, so that a
    // creature's per-frame look at its equipment need not walk the slots.
    int countItems() const { return itemCount; }
    // Slots cut off by a smaller size are only dropped, never deleted.
    void resize(int size);

    Array<ItemBase*> slots;
    bool shared = false;
    int groupIndex = 0;
    InventoryBase* inventory = nullptr;

  private:
    int itemCount = 0;
};

class InventoryBase {
  public:
    static constexpr int GroupCount = 37;
    static constexpr int NoGroup = 37;
    static constexpr int NoEquipSlot = 34;
    // The snapshot form carries this many slots of every group.
    static constexpr int SnapshotSlots = 34;
    // A stream may name no larger group: no group the game makes comes
    // near it, and a larger one is damage.
    static constexpr int MaxGroupSize = 1024;

    InventoryBase();
    InventoryBase(const InventoryBase&) = delete;
    InventoryBase& operator=(const InventoryBase&) = delete;
    virtual ~InventoryBase();

    // ---- The side's operations ----
    // The record of a group; the base answers its own (null above 36).
    virtual InventoryGroup* getInventory(int group) const { return getOwnGroup(group); }
    virtual void setOwner(EntityBase*) {}
    virtual EntityBase* getOwner() const { return nullptr; }
    // A new, empty item of the side's item class.
    virtual ItemBase* createItem() const;
    virtual GameBase* getGame() const { return nullptr; }
    // The owner's notifications (the owning entity's by default).
    virtual void itemRemoved(int group, int slot, ItemBase* item);
    virtual void itemAdded(int group, int slot, ItemBase* item, bool installFlag);
    virtual int chooseEquipmentSlot(const ItemBase* item) const;

    // This inventory's own record, never redirected.
    InventoryGroup* getOwnGroup(int group) const;

    // The group bagged by the item in (group, slot); NoGroup for none.
    static int getContainedInventory(int group, int slot);
    // The item holding bag group group; null for a group no bag holds.
    ItemBase* getContainerItem(int group) const;

    int getNumInventories() const { return GroupCount; }
    int getInventorySize(int group) const;
    // Cut-off items are deleted with a log line: callers move only empty
    // bags, and a kept pointer would be lost.
    void setInventorySize(int group, int slots);
    ItemBase* getItem(int group, int slot) const;
    int countItems(int group) const;
    bool hasFreeSlot(int group) const;
    bool isInventoryShared(int group) const;
    void setInventoryShared(int group, bool shared);

    // Places with the owner's notifications unless quiet; a parent group
    // then resizes its bag groups. The slot's former item is not deleted.
    void setItem(int group, int slot, ItemBase* item, bool installFlag, bool quiet);
    // Takes the item out with notification; the caller owns it. Null when
    // the slot is empty, or (with a log line, nothing changed) when it holds
    // a bag whose group still holds items.
    ItemBase* removeItem(int group, int slot);
    // Deletes the item, no notification and no bag resize.
    void deleteItem(int group, int slot);
    void updateContainerSizes();

    static bool canStack(const ItemBase* target, const ItemBase* source);
    // The target fills up to its MaxStack; an emptied source is deleted
    // when its place is given (group and slot not -1).
    void mergeStacks(ItemBase* target, ItemBase* source, int sourceGroup, int sourceSlot);
    // True when the item was used up onto stacks of the group (Bag1..Bag3
    // go on into the next bags). The item itself is never deleted here.
    bool stackItem(ItemBase* item, int group);

    bool canPlaceItem(const ItemBase* item, int group, int slot) const;
    // 0 placed, 1 not; Bag1..Bag3 spill into the next bags.
    int addItem(ItemBase* item, int group, int first, int count, bool installFlag);
    bool moveItemToInventory(ItemBase* item, int group, bool installFlag);
    // A swap (or a merge onto a stack, or a drop into a bag); a swap that
    // fails its trial, or would move a bag that holds items, changes and
    // notifies nothing.
    bool moveItem(int sourceGroup, int sourceSlot, int targetGroup, int targetSlot);
    // The slot holds a bag whose group still holds items: such a bag may
    // not leave its slot.
    bool holdsBaggedItems(int group, int slot) const;
    // (group, slot) of the item; (0, -1) when absent.
    void findItem(const ItemBase* item, int& group, int& slot) const;
    // (group, slot) of the first item of the entry or one deriving from it.
    void findItemByDefinition(const DatabaseEntry* entry, int& group, int& slot) const;

    // Copies of the source's items (createItem, then ItemBase::copyFrom);
    // the items already here are deleted. A shared group takes only the size.
    void copyInventoryFrom(int group, const InventoryBase& source);
    void copyFrom(const InventoryBase& source);

    // ---- The inventory stream (InventoryStream.cpp) ----
    // Every group's size, then its slots (all of them when full, else
    // exactly SnapshotSlots), each an optional object holding the item's
    // record, by name when full.
    void writeData(PackedData& data, bool full) const;
    // Reads a stream of writeData. A stream that is short or damaged is
    // refused whole (false, a log line, the stream marked failed, nothing
    // changed) before anything is allocated. A shared group's records are
    // read and dropped unless readShared. version is the save version of
    // the enclosing file (by-name records).
    bool readData(PackedData& data, bool readShared, bool full, int version);
    // One group of that stream: its size, then its slots (the shared stash
    // file holds groups 28 to 36 this way).
    void writeGroup(PackedData& data, int group, bool full) const;
    // count groups from first, each as writeGroup wrote it, all or nothing
    // like readData.
    bool readGroups(PackedData& data, int first, int count, bool readShared, bool full, int version);

  protected:
    // The record a group argument means, or null.
    InventoryGroup* group(int index) const { return getInventory(index); }

    InventoryGroup groups[GroupCount];
};
