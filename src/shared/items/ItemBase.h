#pragma once
// An item as the world's rules read it.
//
// Stand-in until the items subsystem: the facts the server world reads of
// an item (its entry, type, requirement, equipment location, value with
// its stack, sell price, level, display name, identified flag) as plain
// fields. That issue replaces it with the real ItemBase.
#include "core/String.h"

class DatabaseEntry;

class ItemBase {
  public:
    virtual ~ItemBase() = default;

    int getEquipLocation() const { return equipLocation; }
    // With its stack.
    int getValue() const { return value; }
    int getSellPrice() const { return sellPrice; }
    const String& getDisplayName() const { return displayName; }

    DatabaseEntry* entry = nullptr;
    int itemType = 0;    // an ItemType
    int requirement = 0; // an ItemRequirement
    int equipLocation = -1;
    int value = 0;
    int sellPrice = 0;
    int level = 0;
    String displayName;
    bool identified = false;
};
