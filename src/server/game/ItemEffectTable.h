#pragma once
// ItemEffectTable: the status effects that items worn in a slot give, from
// the world settings' "ItemEffect..." lists. The four lists are read apart;
// an unknown slot or entry name keeps its place, so that they stay aligned
// by index, and a row exists only where all four have one.
#include "core/Containers.h"

class DatabaseEntry;

struct ItemEffectTable {
    // Replaces the lists with the entry's.
    void read(const DatabaseEntry& entry);
    int size() const;
    // False, nothing set, outside the rows.
    bool get(int i, int& slot, DatabaseEntry*& modifier, DatabaseEntry*& statusEffect, int& batch) const;

    Array<int> slots;
    Array<DatabaseEntry*> modifiers;
    Array<DatabaseEntry*> statusEffects;
    Array<int> batches;
};
