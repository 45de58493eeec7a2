/*
 * Loads four parallel lists from one database entry and serves them as rows. read turns slot names
 * into numbers and entry names into gDatabase pointers; get checks its index against size before
 * touching a list.
 */
#include "server/game/ItemEffectTable.h"

#include <algorithm>

#include "assets/Database.h"
#include "rules/GameEnums.h"

void ItemEffectTable::read(const DatabaseEntry& entry)
{
    Array<String> texts;
    entry.getStringList("ItemEffectItemSlot", texts);
    // assign resizes and refills, so nothing from an earlier read stays.
    slots.assign(texts.size(), 0);
    for (size_t i = 0; i < texts.size(); ++i)
        slots[i] = equipedLocationNameToNum(texts[i]);
    entry.getStringList("ItemEffectModifier", texts);
    modifiers.assign(texts.size(), nullptr);
    for (size_t i = 0; i < texts.size(); ++i)
        modifiers[i] = gDatabase->findEntry(texts[i]);
    entry.getStringList("ItemEffectStatusEffect", texts);
    statusEffects.assign(texts.size(), nullptr);
    for (size_t i = 0; i < texts.size(); ++i)
        statusEffects[i] = gDatabase->findEntry(texts[i]);
    entry.getIntList("ItemEffectBatch", batches);
}

int ItemEffectTable::size() const
{
    // The shortest list decides: lengths 3, 3, 2 and 3 give two rows, so get refuses index 2.
    size_t n = slots.size();
    n = std::min(n, modifiers.size());
    n = std::min(n, statusEffects.size());
    n = std::min(n, batches.size());
    return static_cast<int>(n);
}

bool ItemEffectTable::get(int i, int& slot, DatabaseEntry*& modifier, DatabaseEntry*& statusEffect,
                          int& batch) const
{
    if (i < 0 || i >= size())
        return false;
    slot = slots[i];
    modifier = modifiers[i];
    statusEffect = statusEffects[i];
    batch = batches[i];
    return true;
}
