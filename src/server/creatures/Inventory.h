#pragma once
// Inventory: the 37 inventory groups of a creature, each an array of slots
// that own the items placed in them (InventoryGroupIndex names the groups:
// 0 Main, 1 Equipment, 15 Loot...).
//
// The least form a creature stands on until the items subsystem: no bags,
// stacking, shared groups or placement rules, and an item's record in the
// stream is the stand-in ItemBase's plain fields. That issue replaces it
// with the real Inventory.
#include "core/Containers.h"

class Entity;
class ItemBase;
class PackedData;

class Inventory {
  public:
    static constexpr int GroupCount = 37;
    // A stream may name no larger group: slots past it cannot be real.
    static constexpr int MaxGroupSize = 1024;

    // One item's saved form, which chests use too. The read answers null
    // when the stream fails (a short record or an unknown entry).
    static void writeItemRecord(PackedData& data, const ItemBase& item);
    static ItemBase* readItemRecord(PackedData& data);

    explicit Inventory(Entity* owner) : owner(owner) {}
    Inventory(const Inventory&) = delete;
    Inventory& operator=(const Inventory&) = delete;
    ~Inventory();

    // Slots cut off are dropped with their items; new slots are empty.
    void setInventorySize(int group, int slots);
    int getInventorySize(int group) const;
    // Null for an empty slot or a group or slot outside the inventory.
    ItemBase* getItem(int group, int slot) const;
    // The item that was there (the caller owns it); the new one is owned.
    // Nothing (null answered, item not taken) outside the inventory.
    ItemBase* setItem(int group, int slot, ItemBase* item);
    // Takes the item out; the caller owns it. Null when there was none.
    ItemBase* removeItem(int group, int slot);
    void deleteItem(int group, int slot);
    bool hasFreeSlot(int group) const;
    // The slot exists and the item is one (no placement rules yet).
    bool canPlaceItem(const ItemBase* item, int group, int slot) const { return item && isSlot(group, slot); }
    // Every item of every group is deleted; the sizes stay.
    void clear();
    // The two inventories trade their groups and items.
    void swapContents(Inventory& other);

    // Every group: its size, then per slot a presence flag and the item.
    void writeData(PackedData& data) const;
    // False, with nothing changed, when the record is short, damaged or
    // names more groups or slots than an inventory has.
    bool readData(PackedData& data);

    Entity* getOwner() const { return owner; }

  private:
    bool isSlot(int group, int slot) const;

    Entity* owner = nullptr;
    Array<ItemBase*> groups[GroupCount];
};
