#include "shared/LevelRouteCache.h"

#include <algorithm>

namespace {

const size_t firstSlotCount = 64;

// Fibonacci hashing: the top bits of the product spread neighbouring level
// pairs over the table of 2^bits slots.
size_t slotIndex(uint32_t key, unsigned bits)
{
    const uint64_t product = static_cast<uint64_t>(key) * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(product >> (64 - bits));
}

} // namespace

LevelRouteCache::LevelRouteCache(size_t limit) : generationLimit(std::max<size_t>(limit, 1)) {}

LevelRouteCache::Slot* LevelRouteCache::Table::find(uint32_t key)
{
    if (slots.empty())
        return nullptr;
    const size_t mask = slots.size() - 1;
    for (size_t i = slotIndex(key, bits);; i = (i + 1) & mask)
        if (slots[i].key == key || slots[i].key == emptyKey)
            return &slots[i];
}

void LevelRouteCache::Table::clear()
{
    std::fill(slots.begin(), slots.end(), Slot{emptyKey, -1});
    count = 0;
}

int LevelRouteCache::get(int fromLevel, int toLevel)
{
    if (!isValid(fromLevel) || !isValid(toLevel))
        return -1;
    const uint32_t key = keyOf(fromLevel, toLevel);
    if (const Slot* slot = newer.find(key); slot && slot->key == key)
        return slot->next;
    const Slot* slot = older.find(key);
    if (!slot || slot->key != key)
        return -1;
    // Still in use: it moves to the generation that stays.
    const int next = slot->next;
    insert(key, next);
    return next;
}

void LevelRouteCache::set(int fromLevel, int toLevel, int next)
{
    if (isValid(fromLevel) && isValid(toLevel))
        insert(keyOf(fromLevel, toLevel), next);
}

void LevelRouteCache::insert(uint32_t key, int next)
{
    Slot* slot = newer.find(key);
    if (slot && slot->key == key) {
        slot->next = next;
        return;
    }
    if (newer.count >= generationLimit) {
        // The older generation goes; its tables are reused for the new one.
        std::swap(newer, older);
        newer.clear();
    }
    if ((newer.count + 1) * 2 > newer.slots.size())
        grow();
    slot = newer.find(key);
    slot->key = key;
    slot->next = next;
    ++newer.count;
}

void LevelRouteCache::grow()
{
    const size_t size = std::max(firstSlotCount, newer.slots.size() * 2);
    std::vector<Slot> old;
    old.swap(newer.slots);
    newer.slots.assign(size, Slot{emptyKey, -1});
    newer.bits = 0;
    while ((size_t(1) << newer.bits) < size)
        ++newer.bits;
    for (const Slot& slot : old)
        if (slot.key != emptyKey)
            *newer.find(slot.key) = slot;
}

void LevelRouteCache::clear()
{
    // The memory goes too: a new world may be much smaller.
    newer = Table();
    older = Table();
}

size_t LevelRouteCache::getMemoryBytes() const
{
    return (newer.slots.capacity() + older.slots.capacity()) * sizeof(Slot);
}
