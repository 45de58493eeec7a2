#pragma once
// A creature that keeps items for sale in its stock slots (inventory group
// 15 of the real vendor).
//
// Stand-in until the creatures and items subsystems: a stock item is only
// its entry and item level, stocking takes the first empty slot and does not
// roll an item, and nothing restocks. That issue replaces it with the real
// Vendor (an Actor whose stock lives in its inventory).
#include "core/Containers.h"
#include "server/creatures/Actor.h"

class DatabaseEntry;

struct VendorStockItem {
    DatabaseEntry* entry = nullptr; // null: the slot is empty
    int itemLevel = 0;
};

class Vendor : public Actor {
  public:
    static const int StockSlotCount = 25;

    Vendor() : stock(StockSlotCount) {}

    bool isVendor() const override { return true; }

    int getNumStockSlots() const { return static_cast<int>(stock.size()); }
    // Null for an empty slot or one outside the stock.
    const VendorStockItem* getStockItem(int slot) const
    {
        if (slot < 0 || slot >= getNumStockSlots() || !stock[slot].entry)
            return nullptr;
        return &stock[slot];
    }
    // An item of the entry at the level goes into the first empty slot;
    // false without an entry or an empty slot. setEgoLevel has no meaning
    // until items exist.
    bool stockItem(DatabaseEntry* definition, int level, bool /*setEgoLevel*/)
    {
        if (!definition)
            return false;
        for (VendorStockItem& slot : stock) {
            if (slot.entry)
                continue;
            slot.entry = definition;
            slot.itemLevel = level;
            return true;
        }
        return false;
    }
    void removeStockItem(int slot)
    {
        if (slot >= 0 && slot < getNumStockSlots())
            stock[slot] = VendorStockItem();
    }

    Array<VendorStockItem> stock;
};
