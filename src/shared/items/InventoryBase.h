#pragma once
// InventoryBase: the 37 inventory groups of an item owner and the rules of
// placing, moving and stacking items in them, shared by client and server.
// Main, Stash, Loot and group 28 carry bags whose contents live in the bag
// groups after them. A non-shared group owns its items.
//
// The side's subclass adds the owner, item creation and the owner's
// notifications (the hooks below do nothing here). Not yet here: shared
// groups' redirection and the inventory stream.
#include "core/Containers.h"

class EntityBase;
class ItemBase;

class InventoryBase {
  public:
    static constexpr int GroupCount = 37;
    static constexpr int NoGroup = 37;
    static constexpr int NoEquipSlot = 34;

    InventoryBase() = default;
    InventoryBase(const InventoryBase&) = delete;
    InventoryBase& operator=(const InventoryBase&) = delete;
    virtual ~InventoryBase();

    // The group bagged by the item in (group, slot); NoGroup for none.
    static int getContainedInventory(int group, int slot);
    // The item holding bag group group; null for a group no bag holds.
    ItemBase* getContainerItem(int group) const;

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
    void removeItem(int group, int slot) { setItem(group, slot, nullptr, false, false); }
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
    // (group, slot) of the item; slot -1 when absent.
    void findItem(const ItemBase* item, int& group, int& slot) const;

    // ---- The side's hooks ----
    virtual EntityBase* getOwner() const { return nullptr; }
    virtual void itemRemoved(int, int, ItemBase*) {}
    virtual void itemAdded(int, int, ItemBase*, bool) {}
    virtual int chooseEquipmentSlot(const ItemBase*) const { return NoEquipSlot; }

  protected:
    struct Group {
        Array<ItemBase*> slots;
        bool shared = false;
    };
    bool isSlot(int group, int slot) const;
    int addToFreeSlot(ItemBase* item, int group, int first, int count, bool installFlag);
    void setSlot(int group, int slot, ItemBase* item, bool installFlag, bool quiet);

    Group groups[GroupCount];
};
